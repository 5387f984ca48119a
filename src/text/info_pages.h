// The information pages: a text from the resource file typed out page by
// page in a window over the editor.
#pragma once
#include <cstdint>
#include <vector>

constexpr uint8_t kInfoTextEnd = 250;
constexpr uint8_t kInfoLineEnd = 13;
constexpr int kInfoPageLines = 16;

struct InfoPagesState {
  std::vector<uint8_t> text;  // unmasked; the block's end reads as the text's end
  uint32_t position = 0;      // index of the next character
  uint8_t page = 1;
  int penX = 59, penY = 90;
  int cursorX = 59, cursorY = 88;
  bool leave = false;
  // A press seen while the page was typed, acted on once it is complete.
  bool clickKept = false;
  int16_t clickX = 0, clickY = 0;
};

// The character at i, or the end of the text past the block.
uint8_t infoCharAt(const InfoPagesState& state, uint32_t i);

// The block read and unmasked.
std::vector<uint8_t> readInfoText();

// Types one page (nothing when the text has ended).
void showInfoPage(InfoPagesState& state);
// The pointer shown until next, leave, Enter, Space or Esc.
void waitAfterInfoPage(InfoPagesState& state);

// Icon 7.
void runInfoPages();
