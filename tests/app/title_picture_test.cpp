#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/resource.h"
#include "app/title_picture.h"
#include "platform/graphics.h"
#include "platform/headless/headless_host.h"
#include "platform/host.h"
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

// The 6-bit levels of colours 10 and 14 at animation step k, from the rules:
// t rises 0..20, falls to -20 and rises again (80 steps); s rises 0..47 and
// falls to 0 (94 steps).
int stepT(int k) {
  const int m = k % 80;
  return m <= 20 ? m : m <= 60 ? 40 - m : m - 80;
}
int stepS(int k) {
  const int m = k % 94;
  return m <= 47 ? m : 94 - m;
}
uint32_t rgb6(int r, int g, int b) {
  return (uint32_t{vga::level8(static_cast<uint8_t>(r))} << 16) |
         (uint32_t{vga::level8(static_cast<uint8_t>(g))} << 8) | vga::level8(static_cast<uint8_t>(b));
}

TEST_F(UnpackRunsTest, TitleShowsItsHeaderPaletteAndAnimatesTwoColoursUntilAKey) {
  ASSERT_EQ(openResourceFileAt(TELMIX_RESOURCE_FILE), ResourceCheck::ok);
  // The header's palette, read from the file here: 8-bit levels at 2526 + 16.
  std::ifstream file(TELMIX_RESOURCE_FILE, std::ios::binary);
  std::vector<char> header(48);
  file.seekg(2526 + 16);
  file.read(header.data(), 48);
  ASSERT_TRUE(file);
  auto entry = [&](int i, int c) { return static_cast<uint8_t>(header[3 * i + c]) >> 2; };

  // Each delay of the animation is one step: colours 10 and 14 as the step
  // set them, and the other fourteen as the header gave them.
  constexpr int kSteps = 2 * 94 + 5;
  std::vector<uint32_t> c10, c14;
  int paletteWrong = 0;
  host.setEndHandler([](bool, const std::string&) {});
  host.setPollHook([&](platform::Poll kind) {
    if (kind != platform::Poll::delay) return;
    if (!vga::displayEnabled()) ADD_FAILURE() << "the title animates unseen";
    c10.push_back(vga::rgbOf(10));
    c14.push_back(vga::rgbOf(14));
    for (int i = 0; i < 16; ++i)
      if (i != 10 && i != 14 && vga::rgbOf(i) != rgb6(entry(i, 0), entry(i, 1), entry(i, 2)) && paletteWrong++ < 3)
        ADD_FAILURE() << "colour " << i << " is not the header's";
    if (c10.size() == kSteps) kbd::pushChar('Z');
  });
  showTitlePicture();
  host.setPollHook(nullptr);

  EXPECT_FALSE(vga::displayEnabled());
  EXPECT_EQ(kbd::waitingBytes(), 0);  // the key is discarded
  ASSERT_EQ(c10.size(), static_cast<size_t>(kSteps));
  for (int k = 0; k < kSteps; ++k) {
    ASSERT_EQ(c10[k], rgb6(10, 42 + stepT(k), 21 + stepT(k))) << "colour 10, step " << k;
    ASSERT_EQ(c14[k], rgb6(0, 61, 15 + stepS(k))) << "colour 14, step " << k;
  }
  // The turns themselves: 20 and -20, 47 and 0.
  EXPECT_EQ(c10[20], rgb6(10, 62, 41));
  EXPECT_EQ(c10[60], rgb6(10, 22, 1));
  EXPECT_EQ(c14[47], rgb6(0, 61, 62));
  EXPECT_EQ(c14[94], rgb6(0, 61, 15));
}

TEST_F(UnpackRunsTest, TheCloseButtonEndsTheTitleAndStaysPending) {
  ASSERT_EQ(openResourceFileAt(TELMIX_RESOURCE_FILE), ResourceCheck::ok);
  std::vector<headless::Step> steps;
  std::string error;
  ASSERT_TRUE(headless::parseScript("wait 400\nclose\n", steps, error));
  host.setScript(steps, "title");
  host.setEndHandler([](bool, const std::string&) {});
  showTitlePicture();
  EXPECT_FALSE(vga::displayEnabled());
  EXPECT_TRUE(platform::takeCloseRequest());
}

}  // namespace
