#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/title_picture.h"
#include "editor/resource.h"
#include "platform/graphics.h"
#include "platform/headless/headless_host.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/vga.h"
#include "platform/script_steps.h"

namespace {

class TitlePictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::installHost(&host);
    gfx::initGraph();
  }
  void TearDown() override { platform::installHost(nullptr); }
  headless::HeadlessHost host;
};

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

TEST_F(TitlePictureTest, TitleShowsItsHeaderPaletteAndAnimatesTwoColoursUntilAKey) {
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

TEST_F(TitlePictureTest, TheCloseButtonEndsTheTitleAndStaysPending) {
  ASSERT_EQ(openResourceFileAt(TELMIX_RESOURCE_FILE), ResourceCheck::ok);
  std::vector<headless::Step> steps = scriptSteps("wait 400\nclose\n");
  host.setScript(steps, "title");
  host.setEndHandler([](bool, const std::string&) {});
  showTitlePicture();
  EXPECT_FALSE(vga::displayEnabled());
  EXPECT_TRUE(platform::takeCloseRequest());
}

}  // namespace
