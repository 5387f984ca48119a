// The console font built from assets/font8x8.txt.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/font8x8.h"

namespace {

bool blank(int code) {
  for (uint8_t row : platform::kFont8x8[code])
    if (row != 0) return false;
  return true;
}

TEST(ConsoleFont, DrawsEveryCharacterOurTextsUse) {
  // Of the codes 32 to 126 the space alone has to be empty.
  EXPECT_TRUE(blank(' '));
  for (int code = 33; code <= 126; ++code) EXPECT_FALSE(blank(code)) << "code " << code;
  for (int code : {175, 248, 250, 254}) EXPECT_FALSE(blank(code)) << "code " << code;
  // Code 219 has all 64 pixels set, so neighbouring cells join without a gap.
  for (uint8_t row : platform::kFont8x8[219]) EXPECT_EQ(row, 0xFF);
}

TEST(ConsoleFont, PrintableGlyphsAreAllDifferent) {
  // Each pair is compared once, as b starts above a; the 8 bytes are one glyph, one byte for each
  // row.
  for (int a = 32; a <= 126; ++a) {
    for (int b = a + 1; b <= 126; ++b) {
      EXPECT_NE(std::memcmp(platform::kFont8x8[a], platform::kFont8x8[b], 8), 0)
          << "codes " << a << " and " << b << " look the same";
    }
  }
}

}  // namespace
