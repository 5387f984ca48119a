// The mouse driver's rules: reset, the show/hide counter, ranges that hold the
// pointer, placement and the mickey-to-pixel ratio.
#include "platform/mouse_driver.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/headless/headless_host.h"

namespace {

// Each test feeds motion, positions or button states to the mouse driver and reads back the
// pointer and settings. The driver's state is global and outlives a test, so SetUp and TearDown
// both clear the buttons and reset it. reset's answer depends on the installed host, which is why
// the host goes in first and comes out last. From there a test starts with a hidden pointer at
// (320,240), the full screen as range and ratios of 8 and 16.
class MouseDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::installHost(&host_);
    host_.setEndHandler([](bool, const std::string&) {});
    mousedrv::notifyButtons(0);
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
    // working driver.
    ASSERT_TRUE(mousedrv::reset());
  }
  void TearDown() override {
    mousedrv::notifyButtons(0);
    mousedrv::reset();
    platform::installHost(nullptr);
  }

  static void expectAt(int x, int y) {
    EXPECT_EQ(mousedrv::pointerX(), x);
    EXPECT_EQ(mousedrv::pointerY(), y);
  }

  headless::HeadlessHost host_;
};

TEST_F(MouseDriver, ResetAnswersWhetherAMouseIsAttached) {
  host_.setMouseAttached(false);
  EXPECT_FALSE(mousedrv::reset());
  host_.setMouseAttached(true);
  EXPECT_TRUE(mousedrv::reset());
}

TEST_F(MouseDriver, ResetHidesCentresAndRestoresRangeAndRatio) {
  // Each setting is moved off its default first. The ranges also drag the pointer away from the
  // centre, to (20,40), so the position check has something to prove.
  mousedrv::show();
  mousedrv::setHorizontalRange(10, 20);
  mousedrv::setVerticalRange(30, 40);
  mousedrv::setMickeyRatio(3, 5);
  mousedrv::reset();
  EXPECT_FALSE(mousedrv::pointerVisible());
  expectAt(320, 240);
  EXPECT_EQ(mousedrv::minX(), 0);
  EXPECT_EQ(mousedrv::maxX(), 639);
  EXPECT_EQ(mousedrv::minY(), 0);
  EXPECT_EQ(mousedrv::maxY(), 479);
  EXPECT_EQ(mousedrv::horizontalRatio(), 8);
  EXPECT_EQ(mousedrv::verticalRatio(), 16);
  // After reset a single show is enough.
  mousedrv::show();
  EXPECT_TRUE(mousedrv::pointerVisible());
}

TEST_F(MouseDriver, HidesAndShowsNest) {
  mousedrv::show();
  ASSERT_TRUE(mousedrv::pointerVisible());
  mousedrv::hide();
  mousedrv::hide();
  // Count the pointer as shown at 0 and hidden below it, with reset leaving -1. The first show
  // gives 0, two hides give -2, and this show gives -1, still hidden. The next one reaches 0.
  mousedrv::show();
  EXPECT_FALSE(mousedrv::pointerVisible());
  mousedrv::show();
  EXPECT_TRUE(mousedrv::pointerVisible());
  // Extra shows do not bank credit: one hide hides again.
  mousedrv::show();
  mousedrv::show();
  EXPECT_TRUE(mousedrv::pointerVisible());
  mousedrv::hide();
  EXPECT_FALSE(mousedrv::pointerVisible());
}

TEST_F(MouseDriver, ShowingAndHidingCountAsChangesOfLook) {
  uint64_t last = mousedrv::changeCount();
  // Compares with the count at the previous call and then remembers the new one, so each check
  // covers just the steps since the last. It asks whether the count changed, not by how much.
  const auto moved = [&] {
    const bool m = mousedrv::changeCount() != last;
    last = mousedrv::changeCount();
    return m;
  };
  mousedrv::show();
  EXPECT_TRUE(moved());
  mousedrv::show();  // already shown
  EXPECT_FALSE(moved());
  mousedrv::hide();
  EXPECT_TRUE(moved());
  mousedrv::hide();  // hidden deeper: looks the same
  EXPECT_FALSE(moved());
  mousedrv::notifyPosition(10, 10);
  EXPECT_TRUE(moved());
}

TEST_F(MouseDriver, RangesHoldThePointer) {
  struct Case {
    int min, max;      // as passed, either order
    int lo, hi;        // the range in force
    int start, after;  // pointer before and after setting the range
  };
  const Case horizontal[] = {
      {100, 200, 100, 200, 150, 150}, {200, 100, 100, 200, 150, 150}, {400, 500, 400, 500, 320, 400},
      {500, 400, 400, 500, 600, 500}, {50, 50, 50, 50, 320, 50},      {-100, 1000, 0, 639, 0, 0},
      {1000, -100, 0, 639, 639, 639},
  };
  for (const Case& c : horizontal) {
    // The range left by the previous case would otherwise hold the pointer and spoil this case's
    // starting position.
    mousedrv::reset();
    mousedrv::setPosition(c.start, 240);
    // The ends are sorted and cut to the screen, then the pointer is pulled to the nearest end if
    // it lies outside. {500, 400} with the pointer at 600 gives 400 to 500 and moves it to 500.
    mousedrv::setHorizontalRange(c.min, c.max);
    EXPECT_EQ(mousedrv::minX(), c.lo) << c.min << " " << c.max;
    EXPECT_EQ(mousedrv::maxX(), c.hi) << c.min << " " << c.max;
    EXPECT_EQ(mousedrv::pointerX(), c.after) << c.min << " " << c.max;
    // Setting one axis must leave the other where it was.
    EXPECT_EQ(mousedrv::pointerY(), 240);
  }
  const Case vertical[] = {
      {100, 200, 100, 200, 150, 150}, {200, 100, 100, 200, 150, 150}, {300, 400, 300, 400, 240, 300},
      {20, 10, 10, 20, 240, 20},      {-5, 2000, 0, 479, 479, 479},
  };
  for (const Case& c : vertical) {
    mousedrv::reset();
    mousedrv::setPosition(320, c.start);
    mousedrv::setVerticalRange(c.min, c.max);
    EXPECT_EQ(mousedrv::minY(), c.lo) << c.min << " " << c.max;
    EXPECT_EQ(mousedrv::maxY(), c.hi) << c.min << " " << c.max;
    EXPECT_EQ(mousedrv::pointerY(), c.after) << c.min << " " << c.max;
    EXPECT_EQ(mousedrv::pointerX(), 320);
  }
}

TEST_F(MouseDriver, EveryWayOfMovingStaysInTheRange) {
  mousedrv::setHorizontalRange(100, 200);
  mousedrv::setVerticalRange(50, 60);
  struct Case {
    int x, y;
    int wantX, wantY;
  };
  const Case placements[] = {
      {150, 55, 150, 55}, {0, 0, 100, 50}, {639, 479, 200, 60}, {-1000, 1000, 100, 60}, {100, 60, 100, 60},
  };
  for (const Case& c : placements) {
    mousedrv::setPosition(c.x, c.y);
    EXPECT_EQ(mousedrv::pointerX(), c.wantX) << "setPosition " << c.x << "," << c.y;
    EXPECT_EQ(mousedrv::pointerY(), c.wantY) << "setPosition " << c.x << "," << c.y;
    // Positions reported by the host obey the same limits as those set by the program.
    mousedrv::notifyPosition(c.x, c.y);
    EXPECT_EQ(mousedrv::pointerX(), c.wantX) << "notifyPosition " << c.x << "," << c.y;
    EXPECT_EQ(mousedrv::pointerY(), c.wantY) << "notifyPosition " << c.x << "," << c.y;
  }
  mousedrv::setPosition(150, 55);
  // Far more than the range is wide, so both axes stop at an edge: right at 200 and top at 50.
  mousedrv::notifyMotion(10000, -10000);
  expectAt(200, 50);
  // Pushing against the edge banks nothing: one step back moves at once.
  mousedrv::notifyMotion(-8, 16);
  // At the default ratios -8 mickeys across are -8 pixels and 16 down are 8. Had the excess motion
  // been kept, the pointer would still sit at (200,50).
  expectAt(192, 58);
}

TEST_F(MouseDriver, MickeysBecomePixelsByTheRatio) {
  struct Case {
    int ratioX, ratioY;
    double mickeysX, mickeysY;
    int dx, dy;
  };
  const Case cases[] = {
      {8, 16, 8, 16, 8, 8},     // the default: 8 mickeys per 8 pixels across, 16 down
      {12, 12, 12, 12, 8, 8},   {12, 12, -12, -24, -8, -16},
      {4, 2, 10, 3, 20, 12},    {16, 32, 40, 64, 20, 16},
      {1, 1, 3, 2, 24, 16},
  };
  for (const Case& c : cases) {
    mousedrv::reset();
    // Has to follow reset, which puts the ratios back to 8 and 16.
    mousedrv::setMickeyRatio(c.ratioX, c.ratioY);
    mousedrv::notifyMotion(c.mickeysX, c.mickeysY);
    // Pixels are mickeys * 8 / ratio, measured from the centre where reset leaves the pointer. 10
    // mickeys at ratio 4 give 20 pixels, and 3 at ratio 2 give 12.
    EXPECT_EQ(mousedrv::pointerX() - 320, c.dx) << c.ratioX << " " << c.mickeysX;
    EXPECT_EQ(mousedrv::pointerY() - 240, c.dy) << c.ratioY << " " << c.mickeysY;
  }
}

TEST_F(MouseDriver, FractionsOfAPixelAreKeptAcrossMotions) {
  mousedrv::setMickeyRatio(12, 16);
  // 3 mickeys at 12 per 8 pixels is 2 pixels; 1 mickey is two thirds of one.
  mousedrv::notifyMotion(1, 1);  // 0.67, 0.5
  // The reported position drops the fraction and does not round: 320.67 reads as 320 and 240.5 as
  // 240. The fraction itself has to survive, or single mickeys at this ratio would never move the
  // pointer.
  expectAt(320, 240);
  mousedrv::notifyMotion(1, 1);  // 1.33, 1.0
  expectAt(321, 241);
  mousedrv::notifyMotion(1, 0);  // 2.0
  expectAt(322, 241);
  for (int i = 0; i < 30; ++i) mousedrv::notifyMotion(1, 1);  // 30 more: 20 px, 15 px
  expectAt(342, 256);
  // 33 mickeys back are 22 pixels across and 16.5 down the scale, so x returns to 320 exactly
  // while y stops half a pixel short of a whole number.
  for (int i = 0; i < 33; ++i) mousedrv::notifyMotion(-1, -1);  // and back
  expectAt(320, 239);  // y: 256.0 -> 239.5
  mousedrv::notifyMotion(0, 1);
  expectAt(320, 240);
}

TEST_F(MouseDriver, MickeysOneAtATimeAddUpExactly) {
  // A host reports motion in small steps; their sum must land on the same
  // pixel as one big motion, in both directions, at every ratio.
  for (int ratio = 1; ratio <= 32; ++ratio) {
    for (int direction : {1, -1}) {
      mousedrv::reset();
      mousedrv::setMickeyRatio(ratio, ratio);
      // 3 * ratio single mickeys come to 24 pixels at any ratio. At ratio 3 that is nine steps of
      // 8/3 pixel.
      for (int i = 0; i < 3 * ratio; ++i) mousedrv::notifyMotion(direction, direction);
      // Fractions are dropped when reading, so a sum that drifted even slightly below 344 would
      // show as 343.
      EXPECT_EQ(mousedrv::pointerX(), 320 + direction * 24) << "ratio " << ratio;
      EXPECT_EQ(mousedrv::pointerY(), 240 + direction * 24) << "ratio " << ratio;
    }
  }
}

TEST_F(MouseDriver, RatioNeverDropsToZero) {
  // The ratio is a divisor in the pixel calculation, so zero has no meaning and a negative value
  // would reverse the motion.
  mousedrv::setMickeyRatio(0, -3);
  EXPECT_GE(mousedrv::horizontalRatio(), 1);
  EXPECT_GE(mousedrv::verticalRatio(), 1);
  mousedrv::notifyMotion(1, 1);
  // One mickey yields a whole pixel just when the ratio is 8 or less, so this also limits how
  // large the replacement value may be.
  EXPECT_GT(mousedrv::pointerX(), 320);
  EXPECT_GT(mousedrv::pointerY(), 240);
}

TEST_F(MouseDriver, GetStateReportsButtonsAndPositionAndPumpsTheHost) {
  mousedrv::notifyPosition(17, 33);
  mousedrv::notifyButtons(2);
  // The host's poll count is compared before and after, since getState must poll exactly once per
  // call.
  const uint64_t polls = host_.polls();
  uint16_t buttons = 0;
  int16_t x = 0, y = 0;
  mousedrv::getState(buttons, x, y);
  EXPECT_EQ(host_.polls(), polls + 1);
  EXPECT_EQ(buttons, 2);
  EXPECT_EQ(x, 17);
  EXPECT_EQ(y, 33);
  mousedrv::notifyButtons(0xFF);  // only the two buttons the driver knows
  mousedrv::getState(buttons, x, y);
  // 0xFF is cut to its two low bits, giving 3.
  EXPECT_EQ(buttons, 3);
}

}  // namespace
