#include "text/info_pages.h"

#include <string>

#include "editor/mouse.h"
#include "editor/resource.h"
#include "editor/scramble.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "ui/buttons.h"
#include "ui/window.h"

namespace {

constexpr uint8_t kCursorChar = 175;
constexpr int kRightmostTextX = 553 - 7;  // a character must end inside the frame

// A character or the cursor that would cross the window's right edge (only
// a foreign resource file has such lines) is not drawn, so nothing is left
// outside the saved area.
void writeChar(int x, int y, uint8_t code, int colour) {
  if (x > kRightmostTextX) return;
  gfx::setColour(colour);
  const char text[1] = {static_cast<char>(code)};
  gfx::outTextXY(x, y, std::string_view(text, 1));
}

// The mouse driver reports only the buttons held now: a click made and let go
// while a page is typed is noted here so that it is not lost.
void keepClick(InfoPagesState& state) {
  pollMouse();
  if (state.clickKept || !anyButtonHeld()) return;
  state.clickKept = true;
  state.clickX = mouseState.pointerX;
  state.clickY = mouseState.pointerY;
}

bool inside(int x, int y, int x1, int y1, int x2, int y2) {
  return x >= x1 && x <= x2 && y >= y1 && y <= y2;
}

// A click at (x, y) on the page bar: true for leave (the flag set) or next,
// false elsewhere.
bool pageBarClick(InfoPagesState& state, int x, int y) {
  if (inside(x, y, 507, 277, 551, 305)) {
    state.leave = true;
    return true;
  }
  return inside(x, y, 455, 277, 499, 305);
}

void drawPageBar(uint8_t page) {
  drawButton(1, 455, 277);
  drawButton(2, 507, 277);
  gfx::setColour(11);
  gfx::outTextXY(350, 290, std::string("Page ") + std::to_string(page)[0] + "/7");
}

}  // namespace

uint8_t infoCharAt(const InfoPagesState& state, uint32_t i) {
  return i < state.text.size() ? state.text[i] : kInfoTextEnd;
}

std::vector<uint8_t> readInfoText() {
  std::vector<uint8_t> text = readResourceBlock(resource::kInfoTextOffset, resource::kInfoTextLength);
  for (uint32_t i = 0; i < text.size(); ++i) text[i] = scrambleByte(text[i], i);
  return text;
}

void showInfoPage(InfoPagesState& state) {
  if (infoCharAt(state, state.position) == kInfoTextEnd) return;
  gfx::setFillColour(8);
  gfx::bar(55, 82, 553, 308);
  drawPageBar(state.page);
  state.penX = 59;
  state.penY = 90;
  state.cursorX = 59;
  state.cursorY = 88;
  for (int line = 0; line < kInfoPageLines; ++line) {
    uint8_t c = infoCharAt(state, state.position);
    while (c != kInfoLineEnd && c != kInfoTextEnd) {
      writeChar(state.cursorX, state.cursorY, kCursorChar, 8);
      const bool shown = state.penX <= kRightmostTextX;
      writeChar(state.penX, state.penY, c, 7);
      ++state.position;
      state.penX += 9;
      c = infoCharAt(state, state.position);
      if (c == kInfoLineEnd) {
        state.cursorX = 59;
        state.cursorY = state.penY + 12;
      } else {
        state.cursorX = state.penX;
        state.cursorY = state.penY;
      }
      writeChar(state.cursorX, state.cursorY, kCursorChar, 3);
      if (shown) dosclock::delay(40);
      keepClick(state);
    }
    if (c == kInfoLineEnd) dosclock::delay(200);
    keepClick(state);
    if (c == kInfoTextEnd) break;
    ++state.position;
    state.penX = 59;
    state.penY += 12;
  }
  writeChar(state.cursorX, state.cursorY, kCursorChar, 8);
}

void waitAfterInfoPage(InfoPagesState& state) {
  showPointer();
  bool done = false;
  if (state.clickKept) {
    done = pageBarClick(state, state.clickX, state.clickY);
    state.clickKept = false;
    waitReleaseKeepState();
  }
  while (!done) {
    pollMouse();
    if (anyButtonHeld()) {
      done = pageBarClick(state, mouseState.pointerX, mouseState.pointerY);
      waitReleaseKeepState();
    }
    if (!done && keyWaiting()) {
      const uint8_t key = readKeyByte();
      if (key == 27) {
        state.leave = true;
        done = true;
      } else if (key == 13 || key == 32) {
        done = true;
      }
    }
  }
  hidePointer();
}

void runInfoPages() {
  InfoPagesState state;
  state.text = readInfoText();
  ScreenWindow window;
  openTitledWindow(window, 53, 64, 555, 310);
  confinePointer(53, 64, 555, 310);
  placePointer(320, 160);
  do {
    showInfoPage(state);
    ++state.page;
    waitAfterInfoPage(state);
  } while (!state.leave && infoCharAt(state, state.position) != kInfoTextEnd);
  confinePointer(0, 0, 639, 479);
  window.restore();
  flushKeys();
}
