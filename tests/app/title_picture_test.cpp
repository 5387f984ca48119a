#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/title_picture.h"
#include "platform/graphics.h"
#include "platform/headless/headless_host.h"
#include "platform/keyboard.h"
#include "platform/vga.h"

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

TEST_F(TitlePictureTest, TitleAnimationEndsOnAKeyAndDiscardsIt) {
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
