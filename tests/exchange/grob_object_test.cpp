#include "exchange/grob_object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// A 3 x 2 GROB written out by hand from the object's layout: ink at (0, 0),
// (2, 0) and (1, 1).
const std::vector<uint8_t> kSmallObject = {
    'H', 'P', 'H', 'P', '4', '8', '-', 'R',
    0x1E, 0x2B, 0x30,  // prolog 02B1E, then the length's first nibble (3)
    0x01, 0x00,        // length 0x00013 = 15 + 2 x 1 x 2
    0x02, 0x00, 0x30,  // height 2, then the width's first nibble (3)
    0x00, 0x00,        // width 3
    0x05, 0x02,        // row 0: 101, row 1: 010
};

MonoPicture smallPicture() {
  MonoPicture p;
  p.width = 3;
  p.height = 2;
  p.ink = {1, 0, 1, 0, 1, 0};
  return p;
}

}  // namespace

TEST(GrobObject, BinaryMatchesTheHandMadeObjectBothWays) {
  EXPECT_EQ(binaryGrobObject(smallPicture(), false, 'R'), kSmallObject);
  EXPECT_EQ(binaryGrobSize(3, 2), kSmallObject.size());
  MonoPicture read;
  const Outcome<> parsed = parseGrobBinary(kSmallObject.data(), kSmallObject.size(), read);
  ASSERT_TRUE(parsed.ok()) << parsed.reason();
  EXPECT_EQ(read.width, 3);
  EXPECT_EQ(read.height, 2);
  EXPECT_EQ(read.ink, smallPicture().ink);
  // The screen-sized object of the calculators.
  EXPECT_EQ(binaryGrobSize(131, 64), 1106u);
}

TEST(GrobObject, BinaryLengthFieldMustMatchTheSize) {
  std::vector<uint8_t> wrong = kSmallObject;
  wrong[11] = 0x02;  // length 0x00023
  MonoPicture read;
  const Outcome<> parsed = parseGrobBinary(wrong.data(), wrong.size(), read);
  EXPECT_FALSE(parsed.ok());
  EXPECT_NE(parsed.reason().find("length"), std::string::npos) << parsed.reason();
}

TEST(GrobObject, TextOfEveryLineEndAndCaseReadsTheSame) {
  const std::vector<std::string> forms = {
      "%%HP: T(3)A(R)F(.);\r\nGROB 3 2 5020",
      "%%HP: T(3)A(R)F(.);\nGROB 3 2 50\n20\n",
      "GROB 3 2 50 20\x1a",
      "GROB\t3 2\r\n50\r\n20\r\n\r\n",
  };
  for (const std::string& form : forms) {
    MonoPicture read;
    const auto bytes = bytesOf(form);
    const Outcome<> parsed = parseGrobText(bytes.data(), bytes.size(), read);
    ASSERT_TRUE(parsed.ok()) << form << ": " << parsed.reason();
    EXPECT_EQ(read.ink, smallPicture().ink) << form;
  }
}
