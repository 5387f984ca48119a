// The text tool: the user picks a start cell on the canvas with the mouse,
// then types into workImage with the calculator font, one byte at a time.
#pragma once
#include <array>
#include <cstdint>
#include <string>

struct TextPosition {
  uint8_t x = 0, y = 0;
};

constexpr int kTextHistorySize = 1000;

// The tool's state while it runs; nothing of it outlives the run.
struct TextToolState {
  uint8_t x = 0, y = 0;         // cell of the next glyph's top-left corner
  uint8_t cursorColour = 10;    // palette index of the cursor bar
  uint8_t lastKey = 0;          // the code read last; 27 ends the tool
  bool cursorShown = false;     // the bar is on the canvas at (x, y)
  std::array<TextPosition, kTextHistorySize> history{};  // one per glyph, most recent last
  uint16_t historyCount = 0;
};

// Writes the glyph's whole 5 x 5 box at cell (x, y): ink inkValue, paper
// 1 - inkValue; cells outside the picture are skipped.
void drawGlyph(int x, int y, uint8_t code);
// Writes paper over the 5 x 5 box at (x, y).
void eraseGlyphBox(int x, int y);
// The five-cell bar (x, y)-(x, y + 4) on the canvas only, and its removal
// (the cells repainted from workImage).
void drawTextCursor(TextToolState& state);
void removeTextCursor(TextToolState& state);

// Column 0, six rows down; below row 58 the tool ends (lastKey becomes 27).
void startTextLine(TextToolState& state);
// One byte from the keyboard while typing. Font loaded, cursor drawn.
void typeTextByte(TextToolState& state, uint8_t code);

// The message box's words for a typed character the calculator's set has not
// ("U+20AC is not in the HP48's characters"): it is not drawn as another.
std::string refusalText(char32_t character);

// Typing from the start cell (x, y) until Esc or the bottom; the message box
// and the pointer range as the choosing left them.
void runTextTyping(uint8_t x, uint8_t y);

// Key T, t, icon 22.
void runTextTool();
