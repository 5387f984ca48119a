#include "ui/message_box.h"

#include <bit>
#include <string_view>

#include "ui/screen_fixture.h"

namespace {

class MessageBoxTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    gfx::setFillColour(4);  // something under the box that is neither black nor grey
    gfx::bar(0, 400, 639, 479);
  }

  // Adds up the set bits of the glyphs, which is the number of black pixels the text leaves when
  // its characters do not overlap.
  static int glyphBits(std::string_view text) {
    int n = 0;
    for (unsigned char c : text)
      for (int r = 0; r < 8; ++r) n += std::popcount(gfx::glyph8x8(c)[r]);
    return n;
  }
};

TEST_F(MessageBoxTest, FirstLineOverAnOldMessageLeavesOnlyTheNewLine) {
  messageBoxLine1("Transfer in progress");
  messageBoxLine2("a second line of the old message, long");
  messageBoxLine3("and a third one");
  messageBoxLine1("New");

  EXPECT_TRUE(filled(1, 438, 470, 470, 7)) << "lines 2 and 3 are gone";
  EXPECT_EQ(count(1, 424, 470, 437, 0), glyphBits("New"));
  // Three characters of 8 pixels cover x 5 to 28, so nothing black may appear from 29 on.
  EXPECT_EQ(count(5 + 24, 424, 470, 437, 0), 0) << "the text starts at (5,430)";
  EXPECT_TRUE(filled(0, 423, 471, 423, 15) && filled(0, 471, 471, 471, 15) &&
              filled(0, 423, 0, 471, 15) && filled(471, 423, 471, 471, 15))
      << "outline";
  EXPECT_EQ(vga::pixel(472, 423), 4) << "nothing outside the box";
}

TEST_F(MessageBoxTest, LinesTwoAndThreeWriteOverWhatIsThere) {
  messageBoxLine1("");
  messageBoxLine2("X");
  EXPECT_EQ(count(1, 424, 470, 470, 0), glyphBits("X"));
  messageBoxLine2("I");
  for (int r = 0; r < 8; ++r)
    for (int b = 0; b < 8; ++b)
      if (gfx::glyph8x8('X')[r] & (0x80 >> b)) {
        EXPECT_EQ(vga::pixel(5 + b, 443 + r), 0);
      }
  messageBoxLine3("Z");
  EXPECT_EQ(count(5, 456, 12, 463, 0), glyphBits("Z"));
}

TEST_F(MessageBoxTest, ClearKeepsTheOutlineRemoveLeavesBlack) {
  messageBoxLine1("Some text");
  messageBoxLine3("More text");
  clearMessageBox();
  EXPECT_TRUE(filled(1, 424, 470, 470, 7));
  EXPECT_EQ(vga::pixel(0, 423), 15);
  EXPECT_EQ(vga::pixel(471, 471), 15);

  removeMessageBox();
  EXPECT_TRUE(filled(0, 423, 471, 471, 0));
  EXPECT_EQ(vga::pixel(472, 471), 4);
  EXPECT_EQ(vga::pixel(0, 422), 4);
  EXPECT_EQ(vga::pixel(0, 472), 4);
}

}  // namespace
