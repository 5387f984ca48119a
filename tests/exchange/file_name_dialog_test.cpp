// The file name dialog, the dot text it writes with and the I/O error box.
#include "exchange/file_name_dialog.h"

#include <gtest/gtest.h>

#include "app/editor_fixture.h"
#include "exchange/dot_text.h"
#include "exchange/io_error_box.h"
#include "text/text_font.h"
#include "platform/script_steps.h"

namespace {

class DialogTest : public EditorFixture {
 protected:
  void setScript(const std::string& script) {
    std::vector<headless::Step> steps = scriptSteps(script);
    host.setScript(std::move(steps), "dialog");
    // A script that fails or runs out while a box still waits ends it with
    // one Esc, so a broken case fails instead of hanging.
    host.setEndHandler([this](bool failed, const std::string& message) {
      if (failed) ADD_FAILURE() << message;
      if (!escapeSent_) kbd::pushChar(27);
      escapeSent_ = true;
    });
    escapeSent_ = false;
  }
  bool escapeSent_ = false;
  std::string typeName(const std::string& script, FileDialogMode mode = FileDialogMode::save) {
    setScript(script);
    return fileNameDialog(mode);
  }
};

TEST_F(DialogTest, TakesTheCharactersOfADosName) {
  struct Case {
    const char* script;
    const char* name;
  };
  const Case cases[] = {
      {"type C:\\PICTURES\\MY_PIC.GRB\nkey Enter\n", "C:\\PICTURES\\MY_PIC."},  // 19 at most
      {"type abcdefghijklmnopqrst\nkey Enter\n", "abcdefghijklmnopqrs"},
      {"type abcdefghijklmnopqrst\nkey Backspace\nkey Enter\n", "abcdefghijklmnopqr"},
      {"type a-b*c d/e\nkey Enter\n", "abcde"},
      {"key Up\nkey F7\nkey Enter\n", "HA"},      // an extended key's scan code types
      {"key Backspace\ntype X.1\nkey Enter\n", "X.1"},
      {"type AB\nkey Backspace\nkey Backspace\nkey Backspace\ntype C\nkey Enter\n", "C"},
      {"key Enter\n", ""},
      {"type AB\nkey Esc\n", ""},
      {"type AB\nmove 300 230\nclick left\n", ""},  // the cancel button
      {"type AB\nmove 333 244\nclick left\n", ""},  // its bottom-right corner
      {"type AB\nmove 340 230\nclick left\nwait 20\nkey Enter\n", "AB"},  // beside it: nothing
  };
  for (const Case& c : cases) EXPECT_EQ(typeName(c.script), c.name) << c.script;
}

TEST_F(DialogTest, LeavesTheScreenAndTheKeysAsTheyWere) {
  const auto before = screen();
  // The pointer cannot leave the button band while the dialog is open.
  EXPECT_EQ(typeName("move 10 10\nwait 20\nexpect-pixel 80 150 15\nkey Enter\ntype xyz\n"
                     "wait 20\nkey Enter\n",
                     FileDialogMode::loadPcx),
            "");
  EXPECT_GE(mouseState.pointerY, 209);
  EXPECT_GE(mouseState.pointerX, 80);
  const auto after = screen();
  for (size_t i = 0; i < after.size(); ++i)
    if (after[i] != before[i]) {
      ADD_FAILURE() << "pixel " << i % vga::kWidth << "," << i / vga::kWidth << " " << int(before[i]) << " -> " << int(after[i]);
      break;
    }
  EXPECT_EQ(kbd::waitingBytes(), 0);
}

TEST_F(DialogTest, DotTextDrawsEveryDotOfAGlyphAtItsPitch) {
  textFont = TextFont{};
  // A glyph for "A" of width 2 with its left column set, one for "B" of
  // width 1 with only dot (0, 4) set.
  for (int r = 0; r < 5; ++r) textFont.bits[25 * ('A' - 32) + r] = 1;
  textFont.widths['A' - 32] = 2;
  textFont.bits[25 * ('B' - 32) + 4] = 1;
  textFont.widths['B' - 32] = 1;
  gfx::setFillColour(0);
  gfx::bar(90, 90, 200, 130);
  dotPitch = 4;
  EXPECT_EQ(drawDotText(100, 100, "A\tB", 8, 12), 5);  // a control code neither draws nor advances
  EXPECT_EQ(vga::pixel(100, 100), 12);
  EXPECT_EQ(vga::pixel(102, 118), 12);
  EXPECT_EQ(vga::pixel(103, 100), 0);  // the gap between dots
  EXPECT_EQ(vga::pixel(104, 100), 8);  // a clear dot
  EXPECT_EQ(vga::pixel(100 + 4 * 3, 100), 8);       // "B" starts at column 3
  EXPECT_EQ(vga::pixel(100 + 4 * 3, 100 + 16), 12);
  EXPECT_EQ(vga::pixel(100 + 4 * 7 + 2, 100 + 18), 8);  // its fifth column is drawn too
  EXPECT_EQ(vga::pixel(100 + 4 * 8, 100), 0);
  dotPitch = 3;
  drawDotText(100, 120, "A", 8, 12);
  EXPECT_EQ(vga::pixel(100, 120 + 3 * 4 + 2), 12);
  EXPECT_EQ(vga::pixel(103, 120), 8);  // small dots touch
  // A right limit leaves out the dots that would pass it.
  gfx::setFillColour(0);
  gfx::bar(90, 90, 200, 130);
  drawDotText(100, 100, "A", 8, 12, 108);
  EXPECT_EQ(vga::pixel(106, 100), 8);
  EXPECT_EQ(vga::pixel(109, 100), 0);
}

TEST_F(DialogTest, IoErrorBoxClosesOnAnyKeyOrButtonAndEatsTheKey) {
  const auto before = screen();
  for (const char* script : {"key L\n", "key F7\n", "move 100 100\nclick left\n", "click right\n"}) {
    setScript(std::string("wait 20\nexpect-pixel 80 150 15\nexpect-pixel 85 155 8\n") + script);
    showIoErrorBox(failure({}));  // nothing known: no message box
    EXPECT_EQ(kbd::waitingBytes(), 0) << script;
    EXPECT_EQ(screen(), before) << script;
  }
}

TEST_F(DialogTest, IoErrorBoxWordsInTheirColours) {
  // The first set pixel of each line's first glyph, in the line's colour.
  struct Line {
    int x, y;
    char first;
    int colour;
  };
  const Line lines[] = {{240, 160, 'E', 12}, {130, 175, 'C', 7}, {100, 190, '1', 7},
                        {100, 205, '2', 7},  {132, 220, 'G', 7}, {465, 233, 'C', 3}};
  std::string script = "wait 20\n";
  for (const Line& line : lines) {
    const uint8_t* rows = gfx::glyph8x8(static_cast<uint8_t>(line.first));
    int r = 0;
    while (r < 8 && rows[r] == 0) ++r;
    ASSERT_LT(r, 8);
    int c = 0;
    while (!(rows[r] & (0x80 >> c))) ++c;
    script += "expect-pixel " + std::to_string(line.x + c) + " " + std::to_string(line.y + r) + " " +
              std::to_string(line.colour) + "\n";
  }
  setScript(script + "key Space\n");
  showIoErrorBox(failure({}));
}

TEST_F(DialogTest, TheTextsFitTheirBands) {
  loadTextFont();
  int widths = 0;
  for (uint8_t w : textFont.widths) widths += w;
  if (widths == 0) GTEST_SKIP() << "the calculator font is not drawn yet";
  // The last pixel of a text in dots: origin + pitch * (last column) + 2.
  auto lastX = [](int x0, int pitch, std::string_view text) {
    int column = 0;
    for (char c : text) column += glyphWidth(static_cast<uint8_t>(c)) + 1;
    return x0 + pitch * (column - 2) + 2;
  };
  EXPECT_LT(lastX(95, 3, "FILENAME:"), 201);
  EXPECT_LT(lastX(104, 4, "LOAD PCX (VGA 16 COLORS ONLY)"), 540);
}

}  // namespace
