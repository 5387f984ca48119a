// The text tool: choosing the start cell, typing with the calculator font,
// the wrap, the end at the bottom, Backspace through the history.
#include <gtest/gtest.h>

#include "app/editor_fixture.h"
#include "image/canvas.h"
#include "text/text_font.h"
#include "text/text_tool.h"
#include "platform/script_steps.h"

namespace {

class TextToolTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    loadTextFont();
  }

  // Runs the tool with the script as the user: a click on cell (x, y), then
  // the rest.
  void typeAt(int x, int y, const std::string& rest) {
    const std::string script = "move " + at(x, y) + "\nwait 5\nclick left\nwait 5\n" + rest;
    std::vector<headless::Step> steps = scriptSteps(script);
    host.setScript(std::move(steps), "text");
    hidePointer();
    runTextTool();
    showPointer();
    EXPECT_TRUE(host.scriptDone());
  }

  // The glyph's box at (x, y) as drawn with ink `ink`: all five columns, or
  // those left of the next glyph.
  static void expectGlyph(int x, int y, uint8_t code, uint8_t ink = 1, int columns = 5) {
    for (int c = 0; c < columns; ++c)
      for (int r = 0; r < 5; ++r) {
        if (x + c > 130 || y + r > 63) continue;
        EXPECT_EQ(workImage.at(x + c, y + r), glyphBit(code, c, r) ? ink : 1 - ink)
            << "glyph " << int(code) << " at (" << x << "," << y << ") column " << c << " row " << r;
      }
  }
  static void expectBox(int x, int y, uint8_t value) {
    for (int c = 0; c < 5; ++c)
      for (int r = 0; r < 5; ++r)
        if (x + c <= 130 && y + r <= 63) {
          EXPECT_EQ(workImage.at(x + c, y + r), value) << x + c << "," << y + r;
        }
  }
  static int glyphInk(uint8_t code) {
    int n = 0;
    for (int c = 0; c < 5; ++c)
      for (int r = 0; r < 5; ++r) n += glyphBit(code, c, r);
    return n;
  }
  static int inkCount() {
    int n = 0;
    for (uint8_t v : workImage.pixels) n += v;
    return n;
  }
  static void fillPicture(uint8_t v) {
    for (int x = 0; x < 131; ++x)
      for (int y = 0; y < 64; ++y) plotCell(static_cast<int16_t>(x), static_cast<int16_t>(y), v);
  }
  // The colour of canvas cell (x, y) on the screen.
  static int cellColour(int x, int y) { return vga::pixel(cellLeft(x) + 1, cellTop(y) + 1); }
};

TEST_F(TextToolTest, GlyphsAreOpaqueAndAdvanceByTheirWidthAndOne) {
  fillPicture(1);
  // The cursor bar stands after the glyphs in light green while typing.
  typeAt(10, 10, "type AM\nwait 5\nexpect-pixel " + std::to_string(cellLeft(20)) + " " +
                     std::to_string(cellTop(14)) + " 10\nkey Esc\n");
  ASSERT_EQ(glyphWidth('A'), 3);
  ASSERT_EQ(glyphWidth('M'), 5);
  // 'M' at 10 + 3 + 1 overwrites the paper columns of the box of 'A'.
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(workImage.at(10 + c, 10 + r), glyphBit('A', c, r));
  expectGlyph(14, 10, 'M');
  EXPECT_EQ(workImage.at(19, 10), 1);  // untouched picture right of the last box
  EXPECT_EQ(workImage.at(10, 15), 1);  // and below
  // The cursor is gone and the canvas shows the picture again.
  for (int r = 0; r < 5; ++r) EXPECT_EQ(cellColour(20, 10 + r), workImage.at(20, 10 + r) ? 14 : 0);
  EXPECT_EQ(mousedrv::maxY(), 439);
  EXPECT_EQ(kbd::waitingBytes(), 0);
}

TEST_F(TextToolTest, WrapsWhenTheWidthWouldPassColumn128) {
  struct Case {
    int startX;
    char code;
    int drawnX, drawnY;
  } cases[] = {
      {125, 'A', 125, 20},  // 125 + 3 = 128: still on the line
      {126, 'A', 0, 26},    // 129: a new line first
      {127, '.', 127, 20},
      {128, '.', 0, 26},    // a start cell in column 128 wraps at once
  };
  for (const Case& c : cases) {
    clearPicture();
    typeAt(c.startX, 20, std::string("key ") + c.code + "\nkey Esc\n");
    expectGlyph(c.drawnX, c.drawnY, static_cast<uint8_t>(c.code));
    EXPECT_EQ(inkCount(), glyphInk(static_cast<uint8_t>(c.code))) << "start " << c.startX;
  }
}

TEST_F(TextToolTest, EndsBelowRow58WithoutDrawingTheWrappingCharacter) {
  // Row 52: Enter gives row 58, the last line; the next Enter ends.
  typeAt(0, 52, "key Enter\nkey A\nkey Enter\n");
  expectGlyph(0, 58, 'A');
  EXPECT_EQ(inkCount(), glyphInk('A'));
  EXPECT_EQ(kbd::waitingBytes(), 0);
  // Row 53: the wrap itself ends the tool and its character is not drawn.
  clearPicture();
  typeAt(126, 53, "key A\n");
  EXPECT_EQ(inkCount(), 0);
  for (int r = 0; r < 5; ++r) EXPECT_EQ(cellColour(126, 53 + r), 0);
}

TEST_F(TextToolTest, AStartInRow59LeavesNoCursorBehind) {
  typeAt(5, 59, "key A\nwait 5\nexpect-pixel " + std::to_string(cellLeft(9)) + " " +
                    std::to_string(cellTop(60)) + " 10\nkey Esc\n");
  expectGlyph(5, 59, 'A');  // clipped at the bottom row
  for (int r = 59; r < 64; ++r) EXPECT_EQ(cellColour(9, r), 0) << "row " << r;
}

TEST_F(TextToolTest, BackspaceTakesGlyphsBackThroughLinesAndWraps) {
  // Nothing to take back: the picture stays.
  fillPicture(1);
  typeAt(10, 10, "key Backspace\nkey Esc\n");
  EXPECT_EQ(inkCount(), 131 * 64);
  // Over a drawing, the whole box goes to paper, also what the glyph left.
  typeAt(10, 10, "key .\nkey Backspace\nkey Esc\n");
  expectBox(10, 10, 0);
  EXPECT_EQ(workImage.at(15, 10), 1);
  // After Enter, and across a wrap, the cursor goes back to where the last
  // glyph began; the next glyph is drawn there.
  clearPicture();
  typeAt(0, 0, "key A\nkey Enter\nkey Backspace\nkey B\nkey Esc\n");
  expectGlyph(0, 0, 'B');
  EXPECT_EQ(inkCount(), glyphInk('B'));
  clearPicture();
  typeAt(125, 0, "key A\nkey A\nkey Backspace\nkey Backspace\nkey Esc\n");
  EXPECT_EQ(inkCount(), 0);
}

TEST_F(TextToolTest, InkZeroInvertsGlyphsAndBackspaceErasesToOne) {
  inkValue = 0;
  typeAt(10, 10, "key H\nkey i\nkey Backspace\nkey Esc\n");
  expectGlyph(10, 10, 'H', 0);
  expectBox(14, 10, 1);
  inkValue = 1;
}

TEST_F(TextToolTest, ScanCodesAndExtendedCodesAreTypedControlCodesIgnored) {
  // Left delivers 0 then 75: the 0 is ignored and 75 types 'K'. Tab does
  // nothing; code 225 is typed as Alt and its number.
  typeAt(0, 0, "key Left\nkey Tab\nkey code:1\nkey code:225\nkey Esc\n");
  expectGlyph(0, 0, 'K', 1, glyphWidth('K') + 1);
  expectGlyph(glyphWidth('K') + 1, 0, 225);
}

TEST_F(TextToolTest, KeysTypedWhileChoosingAreTypedFirst) {
  // The marker colour cursor follows the pointer's cell while choosing.
  const std::string script = "move " + at(30, 30) + "\ntype Hi\nwait 5\nexpect-pixel " +
                             std::to_string(cellLeft(30)) + " " + std::to_string(cellTop(31)) +
                             " 12\nmove " + at(40, 40) + "\nwait 5\nexpect-pixel " +
                             std::to_string(cellLeft(30)) + " " + std::to_string(cellTop(31)) +
                             " 0\nexpect-pixel " + std::to_string(cellLeft(40)) + " " +
                             std::to_string(cellTop(44)) + " 12\nclick left\nwait 5\nkey Esc\n";
  std::vector<headless::Step> steps = scriptSteps(script);
  host.setScript(std::move(steps), "text");
  hidePointer();
  runTextTool();
  showPointer();
  EXPECT_TRUE(host.scriptDone());
  expectGlyph(40, 40, 'H', 1, glyphWidth('H') + 1);
  expectGlyph(40 + glyphWidth('H') + 1, 40, 'i');
}

TEST_F(TextToolTest, HistoryAndWidthsHoldWithAForeignFont) {
  // Width-0 glyphs advance one column: ten lines hold more than the history.
  // The oldest 50 positions are given up, Backspace stops at the 51st.
  TextToolState state;
  state.x = 3;
  state.y = 4;
  textFont.widths['#' - 32] = 0;
  for (int i = 0; i < kTextHistorySize + 50; ++i) typeTextByte(state, '#');
  EXPECT_EQ(state.historyCount, kTextHistorySize);
  for (int i = 0; i < kTextHistorySize + 50; ++i) typeTextByte(state, 8);
  EXPECT_EQ(state.historyCount, 0);
  EXPECT_EQ(state.x, 3 + 50);
  EXPECT_EQ(state.y, 4);
  // A width of 255 wraps from column 10: byte arithmetic would give 9.
  textFont.widths['W' - 32] = 255;
  state = TextToolState{};
  state.x = 10;
  state.y = 4;
  typeTextByte(state, 'W');
  EXPECT_EQ(state.y, 10);
  EXPECT_EQ(state.history[0].x, 0);
}

}  // namespace
