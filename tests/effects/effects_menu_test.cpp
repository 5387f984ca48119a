#include "effects/effects_menu.h"

#include <algorithm>
#include <string>
#include <vector>

#include "editor/resource.h"
#include "effects/effects.h"
#include "tools/selection_fixture.h"
#include "ui/buttons.h"
#include "ui/message_box.h"

namespace {

struct Label {
  int x, y, w, h;
};
// Where the seven labels stand, in the order of the resource block.
constexpr Label kLabels[] = {
    {225, 119, 53, 10}, {207, 156, 87, 12}, {207, 193, 97, 13}, {199, 233, 112, 13},
    {360, 120, 56, 13}, {360, 158, 55, 13}, {349, 195, 84, 13},
};

class EffectsMenuTest : public SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    ASSERT_EQ(openResourceFileAt(TELMIX_RESOURCE_FILE), ResourceCheck::ok);
    loadButtonFaces();
    // Something under the box, so that its restoring shows.
    for (int y = 0; y < 480; y += 2) {
      gfx::setColour(y % 16);
      gfx::line(0, y, 639, y);
    }
    // At each probe line of a script: the screen and the pointer's range.
    host.setPictureSource([this](int, int) -> uint8_t {
      seen = screen();
      range = {mousedrv::minX(), mousedrv::minY(), mousedrv::maxX(), mousedrv::maxY()};
      return 0;
    });
  }

  int run(const std::string& script) {
    play(script);
    hidePointer();
    const int result = runEffectsMenu();
    waitRelease();  // as the main loop does after the menu
    showPointer();
    EXPECT_TRUE(host.scriptDone()) << "the menu closed before its script";
    return result;
  }

  int seenPixel(int x, int y) const { return seen[y * vga::kWidth + x]; }

  std::vector<uint8_t> seen;
  std::vector<int> range;
};

TEST_F(EffectsMenuTest, DrawsTheBoxTheLabelsAndTheNotice) {
  EXPECT_EQ(run("expect-cell 0 0 0\nmove 390 240\nclick left\n"), kEffectsMenuLeave);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(range, (std::vector<int>{180, 100, 460, 263}));
  EXPECT_EQ(seenPixel(181, 101), 8);
  EXPECT_EQ(seenPixel(459, 262), 8);
  EXPECT_EQ(seenPixel(180, 100), 15);
  EXPECT_EQ(seenPixel(460, 263), 15);
  EXPECT_EQ(seenPixel(192, 250), 15);  // an outline corner
  EXPECT_EQ(seenPixel(193, 114), 7);   // a button's inside
  EXPECT_EQ(seenPixel(449, 211), 7);

  // Every set bit of the block, and nothing else, is black on the buttons.
  const std::vector<uint8_t> block =
      readResourceBlock(resource::kEffectsMenuOffset, resource::kEffectsMenuLength);
  size_t bit = 0;
  int wrong = 0, black = 0;
  for (const Label& l : kLabels)
    for (int r = 0; r < l.h; ++r)
      for (int c = 0; c < l.w; ++c, ++bit) {
        const bool set = bit / 8 < block.size() && (block[bit / 8] & (0x80 >> bit % 8));
        wrong += set != (seenPixel(l.x + c, l.y + r) == 0);
        black += set;
      }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(black, 7 * 40) << "every label has its art";

  // The leave button and the message box, against the services drawing them.
  const std::vector<uint8_t> menu = seen;
  gfx::clearDevice();
  drawButton(2, 371, 224);
  clearMessageBox();
  messageBoxLine1("\"Rotate any angle\" is not yet in use.");
  messageBoxLine2("Because sometime it doesn't work well (a small bug).");
  messageBoxLine3("Soory, it 'll be for the next realease...");
  int differ = 0;
  for (int y = 224; y <= 252; ++y)
    for (int x = 371; x <= 415; ++x) differ += menu[y * vga::kWidth + x] != vga::pixel(x, y);
  for (int y = 424; y <= 470; ++y)
    for (int x = 1; x <= 470; ++x) differ += menu[y * vga::kWidth + x] != vga::pixel(x, y);
  EXPECT_EQ(differ, 0);
  // Line 1 is 37 characters of 8 pixels from x = 5: its last black pixel
  // lies in the 37th cell (its closing full stop), none to the right of it.
  int lastBlack = -1;
  for (int y = 430; y < 438; ++y)
    for (int x = 5; x <= 470; ++x)
      if (seenPixel(x, y) == 0) lastBlack = std::max(lastBlack, x);
  EXPECT_GE(lastBlack, 5 + 8 * 36);
  EXPECT_LT(lastBlack, 5 + 8 * 37);
}

TEST_F(EffectsMenuTest, EachButtonGivesItsEffectAndTheScreenComesBack) {
  struct Case {
    int x, y;
    int result;
  };
  const Case cases[] = {
      {192, 113, kInvert},      {315, 174, kRotate90},      {250, 200, kRotate180},
      {327, 113, kFlipX},       {450, 174, kFlipY},         {400, 189, kFlipDiagonal},
      {371, 224, kEffectsMenuLeave}, {415, 252, kEffectsMenuLeave},
  };
  for (const Case& c : cases) {
    const auto before = upperScreen();
    EXPECT_EQ(run("move " + std::to_string(c.x) + " " + std::to_string(c.y) + "\nclick right\n"), c.result)
        << c.x << "," << c.y;
    EXPECT_EQ(upperScreen(), before);
    EXPECT_TRUE(filled(0, 423, 471, 471, 0)) << "the message box is removed";
    EXPECT_TRUE(fullRange());
    EXPECT_FALSE(mousedrv::pointerVisible());
  }
}

TEST_F(EffectsMenuTest, TheUnusedButtonAndTheBackgroundDoNothingAndKeysWait) {
  EXPECT_EQ(run("type 0a\n"
                "move 250 238\nclick left\nwait 5\n"  // rotation by any angle
                "move 185 105\nclick left\nwait 5\n"  // the box itself
                "move 320 140\nclick left\nwait 5\n"  // between the columns
                "expect-keys 2\n"
                "move 400 240\nclick left\n"),
            kEffectsMenuLeave);
  EXPECT_EQ(kbd::waitingBytes(), 2);
}

}  // namespace
