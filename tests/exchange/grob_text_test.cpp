// The GROB digits of workImage, out and back in through plotCell.
#include "exchange/grob_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/editor_fixture.h"
#include "image/canvas.h"

namespace {

class GrobTextTest : public EditorFixture {
 protected:
  // A row of 131 pixels at four to a digit fills 33 digits, the last only in part; a 34th makes
  // the count even. The whole picture is 34 x 64 = 2176 digits.
  static std::string row(const GrobDigits& digits, int y) { return std::string(digits.data() + 34 * y, 34); }
  static void clearWork() { std::memset(workImage.pixels, 0, sizeof workImage.pixels); }
};

TEST_F(GrobTextTest, FixedTexts) {
  EXPECT_EQ(grobKeyword.size(), 12u);
  EXPECT_EQ(grobHeader, std::string("%%HP: T(1)A(D)F(.);") + "\r\n" + "GROB 131 64 ");
  // 19 characters of the %%HP line, 2 for CR LF and 12 for the keyword.
  EXPECT_EQ(grobHeader.size(), 33u);
  EXPECT_STREQ(hexDigits, "0123456789ABCDEF");
  for (int v = 0; v < 16; ++v)
    for (int m = 0; m < 4; ++m) EXPECT_EQ(nibblePatterns[v][m], (v >> m) & 1) << v << " " << m;
}

TEST_F(GrobTextTest, EncodesRowsLeftmostPixelInTheLowBit) {
  struct Case {
    int x, y;        // the only ink pixel (-1: none)
    int digit;       // the digit of row y that shows it
    char expected;
  };
  // Column 5 falls in digit 5 / 4 = 1 at bit 5 % 4 = 1, hence '2'. Digit 32 already holds 8, so
  // column 128 gives 1 + 8 = '9' and column 130 gives 4 + 8 = 'C'.
  const Case cases[] = {
      {0, 0, 0, '1'}, {3, 0, 0, '8'}, {5, 7, 1, '2'}, {127, 63, 31, '8'},
      {128, 9, 32, '9'}, {129, 9, 32, 'A'}, {130, 40, 32, 'C'},
  };
  for (const Case& c : cases) {
    clearWork();
    workImage.at(c.x, c.y) = 1;
    const GrobDigits digits = encodeGrobDigits();
    // Bit 3 of digit 32 would be column 131, past the picture, and is set even on paper, so a
    // blank row ends "80" and not "00".
    std::string expected = std::string(32, '0') + "80";
    expected[c.digit] = c.expected;
    EXPECT_EQ(row(digits, c.y), expected) << c.x << "," << c.y;
    // The ink must not spill into the next row; after row 63 the check wraps to row 0.
    EXPECT_EQ(row(digits, (c.y + 1) % 64), std::string(32, '0') + "80");
  }
  clearWork();
  const GrobDigits paper = encodeGrobDigits();
  for (int y = 0; y < 64; ++y) EXPECT_EQ(row(paper, y), std::string(32, '0') + "80") << y;
}

TEST_F(GrobTextTest, DecodeGivesThePictureBackAndRedrawsItsViews) {
  for (int x = 0; x < kGrobWidth; ++x)
    for (int y = 0; y < kGrobHeight; ++y) workImage.at(x, y) = static_cast<uint8_t>((x * 7 + y * 13) % 5 < 2);
  GrobImage saved = workImage;
  const GrobDigits digits = encodeGrobDigits();
  clearPicture();
  decodeGrobDigits(digits.data());
  EXPECT_EQ(std::memcmp(workImage.pixels, saved.pixels, sizeof saved.pixels), 0);
  // Mismatches are counted, so a broken view gives one failure and not thousands.
  int wrongViews = 0;
  for (int x = 0; x < kGrobWidth; ++x)
    for (int y = 0; y < kGrobHeight; ++y) {
      const uint8_t v = saved.at(x, y);
      wrongViews += vga::pixel(cellLeft(x) + 1, cellTop(y) + 1) != canvasColours[v];
      wrongViews += vga::pixel(kWorkPreviewLeft + x, kPreviewTop + y) != previewColours[v];
    }
  EXPECT_EQ(wrongViews, 0);
}

TEST_F(GrobTextTest, DecodeIgnoresColumnsPastThePictureAndTakesOtherBytesAsZero) {
  GrobDigits digits;
  digits.fill('0');
  std::memcpy(digits.data(), "F", 1);          // (0..3, 0)
  std::memcpy(digits.data() + 32, "FF", 2);    // row 0 ends "FF": columns 128..130 ink, 131..135 ignored
  std::memcpy(digits.data() + 34, "fGz", 3);   // row 1: lower case and non-digits count as 0
  std::memcpy(digits.data() + 34 + 32, "00", 2);  // a row may end "00"
  // Row 1 starts as ink, so the zeros below pass only if decoding really writes paper.
  for (int x = 0; x < kGrobWidth; ++x) workImage.at(x, 1) = 1;
  decodeGrobDigits(digits.data());
  for (int x = 0; x < 4; ++x) EXPECT_EQ(workImage.at(x, 0), 1) << x;
  for (int x = 128; x <= 130; ++x) EXPECT_EQ(workImage.at(x, 0), 1) << x;
  EXPECT_EQ(workImage.at(4, 0), 0);
  for (int x = 0; x < kGrobWidth; ++x) EXPECT_EQ(workImage.at(x, 1), 0) << x;
  // Refused for the "fGz" still at the start of row 1. Once those three bytes are digits the text
  // passes, whatever the rows end with.
  EXPECT_FALSE(isGrobDigitText(digits.data()));
  digits[34] = 'F';
  digits[35] = '0';
  digits[36] = '9';
  EXPECT_TRUE(isGrobDigitText(digits.data()));
}

}  // namespace
