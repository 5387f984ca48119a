#include "exchange/grob_object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The extent that cuts an XModem block's padding: counted here by hand.
TEST(GrobObjectExtent, TextThroughItsLastDigitBinaryByItsLength) {
  struct Case {
    const char* what;
    std::string bytes;
    size_t extent;
  };
  // A 3 x 2 GROB has 2 rows of 2 digits.
  const std::string header = "%%HP: T(1)A(D)F(.);\r\n";
  const Case cases[] = {
      {"text with header, padding after", header + "GROB 3 2 5020\r\n\x1a\x1a junk", header.size() + 13},
      {"text with blanks between the digits", "GROB 3 2 50\r\n20   ", 15},
      {"text one digit short", "GROB 3 2 502", 0},
      {"text with a bad digit", "GROB 3 2 50G0", 0},
      {"not a GROB", "HELLO WORLD", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(grobObjectExtent(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()), c.extent)
        << c.what;
  // The binary object: 8 header bytes, prolog and three fields (20 nibbles),
  // then 2 x 1 bytes: 20 bytes in all, whatever follows.
  MonoPicture p;
  p.width = 3;
  p.height = 2;
  p.ink = {1, 0, 1, 0, 1, 0};
  std::vector<uint8_t> object = binaryGrobObject(p, false, 'R');
  ASSERT_EQ(object.size(), 20u);
  object.insert(object.end(), {0x1A, 0xFF, 0x00, 0x42});
  EXPECT_EQ(grobObjectExtent(object.data(), object.size()), 20u);
  EXPECT_EQ(grobObjectExtent(object.data(), 19), 0u) << "cut short";
}

}  // namespace
