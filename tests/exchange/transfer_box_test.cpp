// What the Kermit/XModem box takes from the protocols: the largest file an
// editor's receive accepts, and the second line of its message box.
#include "exchange/transfer_box.h"

#include <gtest/gtest.h>

#include <string>

#include "exchange/grob_object.h"
#include "exchange/grob_text.h"

namespace {

// The text form a calculator may send: a header line, then the keyword and
// the digits with a line end after every row.
std::string textGrobWithRowEnds() {
  std::string text = "%%HP: T(3)A(R)F(.);\r\nGROB 131 64 ";
  for (int row = 0; row < 64; ++row) text += std::string(34, '0') + "\r\n";
  return text;
}

TEST(TransferBox, AReceiveTakesTheLargestGrobAndLittleMore) {
  const size_t most = editorReceiveOptions().maxFileBytes;
  const std::string text = textGrobWithRowEnds();
  // The receive keeps the file, padding of the last XModem block included.
  EXPECT_GE(most, (text.size() + 127) / 128 * 128);
  EXPECT_GE(most, (binaryGrobSize(131, 64) + 127) / 128 * 128);
  EXPECT_EQ(most % 128, 0u);
  EXPECT_LT(most, 2 * static_cast<size_t>(kGrobFileBytes)) << "a peer that floods is stopped soon";
}

TEST(TransferBox, TheSecondLineIsTheWaitWhileTheCalculatorIsWaitedFor) {
  calclink::Progress p;
  EXPECT_EQ(transferStatusLine(p, "5 packets, 240 bytes"), "5 packets, 240 bytes");
  p.wait = {true, 12, 2, 10};
  EXPECT_EQ(transferStatusLine(p, "5 packets, 240 bytes"), "waiting for the calculator: 12 s, retry 2 of 10");
  p.wait = {true, 118, 0, 0};
  EXPECT_EQ(transferStatusLine(p, ""), "waiting for the calculator: 118 s");
}

}  // namespace
