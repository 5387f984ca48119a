#include <gtest/gtest.h>

#include <vector>

#include "app/title_picture.h"
#include "platform/graphics.h"
#include "platform/headless/headless_host.h"
#include "platform/keyboard.h"
#include "platform/vga.h"

namespace {

class UnpackRunsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::installHost(&host);
    gfx::initGraph();
    // Something to see overwritten, or not.
    for (int p = 0; p < 4; ++p) {
      vga::setMapMask(static_cast<uint8_t>(1 << p));
      for (uint32_t a = 0; a < 200; ++a) vga::writeByte(a, 0x11);
    }
    vga::setMapMask(0x0F);
  }
  void TearDown() override { platform::installHost(nullptr); }
  headless::HeadlessHost host;
};

TEST_F(UnpackRunsTest, RunsLiteralsAndEmptyRuns) {
  // C5 00: five zeros; C0: nothing, the next byte is a new code; 7F literal.
  const std::vector<uint8_t> data = {0xC5, 0x00, 0xC0, 0x7F, 0xC2, 0xC3};
  unpackRuns(data.data(), static_cast<uint32_t>(data.size()), 80);
  for (uint32_t a = 0; a < 5; ++a) EXPECT_EQ(vga::planeByte(0, a), 0x00) << a;
  EXPECT_EQ(vga::planeByte(0, 5), 0x7F);
  EXPECT_EQ(vga::planeByte(0, 6), 0xC3);
  EXPECT_EQ(vga::planeByte(0, 7), 0xC3);
  EXPECT_EQ(vga::planeByte(0, 8), 0x11);  // the data ended: the rest stays
  EXPECT_EQ(vga::planeByte(1, 0), 0x11);
}

TEST_F(UnpackRunsTest, ARunCrossesIntoTheSameLineOfTheNextPlane) {
  // 78 literals, then a run of 5 starting 2 bytes before the end of the line.
  std::vector<uint8_t> data(78, 0x01);
  data.push_back(0xC5);
  data.push_back(0x22);
  unpackRuns(data.data(), static_cast<uint32_t>(data.size()), 80);
  EXPECT_EQ(vga::planeByte(0, 78), 0x22);
  EXPECT_EQ(vga::planeByte(0, 79), 0x22);
  for (uint32_t a = 0; a < 3; ++a) EXPECT_EQ(vga::planeByte(1, a), 0x22) << a;
  EXPECT_EQ(vga::planeByte(1, 3), 0x11);
  EXPECT_EQ(vga::planeByte(0, 80), 0x11);
}

TEST_F(UnpackRunsTest, AfterPlaneThreeTheNextScreenLineBegins) {
  std::vector<uint8_t> data;
  for (int p = 0; p < 4; ++p)
    for (int i = 0; i < 80; ++i) data.push_back(static_cast<uint8_t>(p + 1));
  data.push_back(0x09);
  unpackRuns(data.data(), static_cast<uint32_t>(data.size()), 80);
  for (int p = 0; p < 4; ++p) EXPECT_EQ(vga::planeByte(p, 79), p + 1);
  EXPECT_EQ(vga::planeByte(0, 80), 0x09);
  EXPECT_EQ(vga::pixel(7, 0), 1 + 0 + 4 + 0);  // the low bit is the rightmost pixel: planes 0 and 2
}

TEST_F(UnpackRunsTest, StopsAfterTheLastScreenLine) {
  // Far more data than the screen holds: nothing is written past its end.
  std::vector<uint8_t> data;
  for (int i = 0; i < 3000; ++i) {
    data.push_back(0xFF);  // a run of 63 ...
    data.push_back(0x5A);  // ... of 5Ah
  }
  unpackRuns(data.data(), static_cast<uint32_t>(data.size()), 80);
  EXPECT_EQ(vga::planeByte(3, vga::kPlaneBytes - 1), 0x5A);
}

TEST_F(UnpackRunsTest, TitleAnimationEndsOnAKeyAndDiscardsIt) {
  std::vector<headless::Step> steps;
  std::string error;
  ASSERT_TRUE(headless::parseScript("wait 400\nkey Z\n", steps, error));
  host.setScript(steps, "title");
  host.setEndHandler([](bool, const std::string&) {});
  showTitlePicture();
  EXPECT_FALSE(vga::displayEnabled());
  EXPECT_EQ(kbd::waitingBytes(), 0);
  // Colours 10 and 14 have been animated away from the picture's own.
  uint8_t r, g, b;
  vga::dac(vga::paletteRegister(14), r, g, b);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(g, 61);
}

}  // namespace
