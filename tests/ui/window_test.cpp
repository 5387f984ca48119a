/*
 * Covers part of the screen with a window and checks that closing or restoring brings back the
 * former pixels. Closing also hides the pointer and gives it the whole screen again, whereas
 * restoring alone leaves its limits untouched.
 */
#include "ui/window.h"

#include "ui/screen_fixture.h"

namespace {

using WindowTest = ScreenTest;

TEST_F(WindowTest, ClosingPutsBackExactlyWhatTheWindowCovered) {
  // Slanted lines in changing colours make the background uneven, so pixels put back in the wrong
  // place would show.
  for (int y = 0; y < 480; y += 3) {
    gfx::setColour(y % 16);
    gfx::line(0, y, 639, 479 - y);
  }
  const auto before = screen();

  ScreenWindow w;
  w.save(150, 100, 400, 250);
  EXPECT_TRUE(w.isOpen());
  gfx::setFillColour(8);
  gfx::bar(150, 100, 400, 250);
  gfx::setColour(15);
  gfx::rectangle(151, 101, 399, 249);

  // The button is still down when the window opens, so confineAndShow has to wait for the release.
  play("press left\nwait 10\nrelease left\n");
  w.confineAndShow(200, 180);
  EXPECT_EQ(mousedrv::buttons(), 0) << "the opening click is released first";
  EXPECT_TRUE(mousedrv::pointerVisible());
  EXPECT_EQ(mousedrv::pointerX(), 200);
  EXPECT_EQ(mousedrv::pointerY(), 180);
  EXPECT_EQ(mousedrv::minX(), 150);
  EXPECT_EQ(mousedrv::maxX(), 400);
  EXPECT_EQ(mousedrv::minY(), 100);
  EXPECT_EQ(mousedrv::maxY(), 250);

  w.close();
  EXPECT_FALSE(w.isOpen());
  EXPECT_FALSE(mousedrv::pointerVisible());
  EXPECT_EQ(mousedrv::minX(), 0);
  EXPECT_EQ(mousedrv::maxX(), 639);
  EXPECT_EQ(mousedrv::minY(), 0);
  EXPECT_EQ(mousedrv::maxY(), 479);
  EXPECT_EQ(screen(), before);
}

TEST_F(WindowTest, RestoreAloneLeavesThePointerAsItWas) {
  gfx::setFillColour(3);
  gfx::bar(0, 0, 100, 100);
  const auto before = screen();
  ScreenWindow w;
  w.save(53, 64, 555, 310);  // the largest window of the program
  gfx::setFillColour(8);
  gfx::bar(53, 64, 555, 310);
  confinePointer(60, 70, 80, 90);
  w.restore();
  EXPECT_EQ(screen(), before);
  // The limit set by confinePointer still holds, where close would have put back 639.
  EXPECT_EQ(mousedrv::maxX(), 80);
  w.restore();  // a second restore has nothing left to put back
  EXPECT_EQ(screen(), before);
}

}  // namespace
