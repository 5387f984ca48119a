/*
 * Lets the user pick a start cell on the canvas and types HP48 glyphs from it straight into the
 * picture. The placing loop moves a cursor bar until a button goes down, then hands its cell to
 * the typing loop, which feeds one key byte at a time to the state. The field lastKey doubles as
 * the stop signal: the value 27 ends typing, whether Esc set it or a new line ran out of rows.
 */
#include "text/text_tool.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "editor/editor_state.h"
#include "editor/mouse.h"
#include "editor/screen_layout.h"
#include "image/canvas.h"
#include "image/grob_image.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "text/text_font.h"
#include "ui/message_box.h"

namespace {

constexpr int kWrapColumn = 128;  // a glyph's width may reach it; its box may reach 130
// A line starting at row 58 fills rows 58 to 62 of the 64.
constexpr int kLastLineRow = 58;
constexpr int kLinePitch = 6;

void paintBar(int x, int y, uint8_t colour, bool fromPicture) {
  for (int r = 0; r < 5; ++r) {
    // The pen can stand past the right edge, since x is only capped at 255, so cells outside the
    // picture are skipped.
    if (x >= kGrobWidth || y + r >= kGrobHeight) continue;
    if (fromPicture)
      redrawCell(static_cast<int16_t>(x), static_cast<int16_t>(y + r));
    else
      paintCell(static_cast<int16_t>(x), static_cast<int16_t>(y + r), colour);
  }
}

void recordPosition(TextToolState& state) {
  // Only a font with glyphs of width 0 can fill the history; the oldest
  // position is then given up, so Backspace takes back the latest 1000.
  if (state.historyCount == kTextHistorySize) {
    std::copy(state.history.begin() + 1, state.history.end(), state.history.begin());
    --state.historyCount;
  }
  state.history[state.historyCount++] = TextPosition{state.x, state.y};
}

// The third line of the message box, free while the tool runs, says why a
// typed character is not drawn; the next key takes the words away.
constexpr int kRefusalTop = 456, kRefusalBottom = 464;
constexpr uint8_t kMessageBoxPaper = 7;

void clearRefusal() {
  gfx::setFillColour(kMessageBoxPaper);
  gfx::bar(1, kRefusalTop, 470, kRefusalBottom);
}

void sayRefused(char32_t character) {
  clearRefusal();
  messageBoxLine3(refusalText(character));
}

}  // namespace

// At least four hex digits: 0x20AC gives "U+20AC".
std::string refusalText(char32_t character) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(character));
  return std::string(hex) + " is not in the HP48's characters";
}

// The glyph's blank pixels are written too, in the opposite of the ink, so the whole 5 x 5 box
// replaces what was there, even for a narrow glyph.
void drawGlyph(int x, int y, uint8_t code) {
  for (int c = 0; c < 5; ++c)
    for (int r = 0; r < 5; ++r)
      plotCellClipped(static_cast<int16_t>(x + c), static_cast<int16_t>(y + r),
                      glyphBit(code, c, r) ? inkValue : static_cast<uint8_t>(1 - inkValue));
}

// Blanks the box; the picture that lay under the glyph does not come back.
void eraseGlyphBox(int x, int y) {
  for (int c = 0; c < 5; ++c)
    for (int r = 0; r < 5; ++r)
      plotCellClipped(static_cast<int16_t>(x + c), static_cast<int16_t>(y + r),
                      static_cast<uint8_t>(1 - inkValue));
}

void drawTextCursor(TextToolState& state) {
  paintBar(state.x, state.y, state.cursorColour, false);
  state.cursorShown = true;
}

void removeTextCursor(TextToolState& state) {
  paintBar(state.x, state.y, 0, true);
  state.cursorShown = false;
}

// The old cursor must go before x and y change, because its removal repaints the column they name.
// From row 52 the next line is 58 and typing goes on; from 53 it would be 59, so typing stops with
// no cursor drawn.
void startTextLine(TextToolState& state) {
  removeTextCursor(state);
  const int y = state.y + kLinePitch;
  state.x = 0;
  state.y = static_cast<uint8_t>(std::min(y, 255));
  if (y <= kLastLineRow)
    drawTextCursor(state);
  else
    state.lastKey = 27;
}

void typeTextByte(TextToolState& state, uint8_t code) {
  state.lastKey = code;
  if (code >= 32) {
    // In full integers: a foreign font's width must not wrap around.
    const int width = glyphWidth(code);
    // At x 124 a width of 4 reaches 128 and stays; a width of 5 wraps.
    if (state.x + width > kWrapColumn) startTextLine(state);
    if (state.lastKey == 27) return;
    removeTextCursor(state);
    // Recorded after any wrap, so Backspace returns to where the glyph was really drawn. Enter
    // records nothing, so Backspace after it jumps back to the last glyph.
    recordPosition(state);
    drawGlyph(state.x, state.y, code);
    state.x = static_cast<uint8_t>(std::min(state.x + width + 1, 255));
    drawTextCursor(state);
  } else if (code == 8) {
    if (state.historyCount == 0) return;
    removeTextCursor(state);
    const TextPosition back = state.history[--state.historyCount];
    state.x = back.x;
    state.y = back.y;
    eraseGlyphBox(state.x, state.y);
    drawTextCursor(state);
  } else if (code == 13) {
    startTextLine(state);
  }
}

void runTextTyping(uint8_t x, uint8_t y) {
  TextToolState state;
  state.x = x;
  state.y = y;
  // The caller has already drawn the cursor at this cell.
  state.cursorShown = true;
  loadTextFont();
  bool refusalShown = false;
  while (state.lastKey != 27) {
    if (const char32_t refused = kbd::takeRefused()) {
      sayRefused(refused);
      refusalShown = true;
    } else if (keyWaiting()) {
      if (refusalShown) clearRefusal();
      refusalShown = false;
      typeTextByte(state, readKeyByte());
    }
  }
  // The cursor comes off wherever it stands, also on a start row below 58.
  if (state.cursorShown) removeTextCursor(state);
}

void runTextTool() {
  confinePointer(43, 54, 557, 291);
  messageBoxLine1("TEXT - Where would you begin ??");
  // A button still held from before would end the placing loop at once.
  waitRelease();
  pollMouse();
  TextToolState choosing;
  choosing.cursorColour = markerColour;
  choosing.x = static_cast<uint8_t>(std::clamp<int>(mouseState.cellX, 0, 128));
  // Row 59 is the lowest start whose five rows fit, 59 to 63.
  choosing.y = static_cast<uint8_t>(std::clamp<int>(mouseState.cellY, 0, 59));
  drawTextCursor(choosing);
  // Keys typed now wait in the buffer and are typed first.
  while (!anyButtonHeld()) {
    pollMouse();
    const int cellX = std::clamp<int>(mouseState.cellX, 0, 128);
    const int cellY = std::clamp<int>(mouseState.cellY, 0, 59);
    if (cellX != choosing.x || cellY != choosing.y) {
      updateReadout();
      removeTextCursor(choosing);
      choosing.x = static_cast<uint8_t>(cellX);
      choosing.y = static_cast<uint8_t>(cellY);
      drawTextCursor(choosing);
    }
  }
  clearMessageBox();
  messageBoxLine1("Press Esc to exit...");
  messageBoxLine2("(Use the ASCII table of your HP48 for extended char...)");
  removeTextCursor(choosing);
  choosing.cursorColour = 10;
  drawTextCursor(choosing);
  confinePointer(0, 0, 639, 439);

  runTextTyping(choosing.x, choosing.y);
  removeMessageBox();
  // Typing may end at the last row with keys still waiting; they are dropped here.
  flushKeys();
}
