#include <gtest/gtest.h>

#include "app/editor_fixture.h"
#include "app/full_redraw.h"
#include "app/title_picture.h"
#include "image/canvas.h"
#include "tools/pen.h"

using ScreenLayoutTest = EditorFixture;

TEST_F(ScreenLayoutTest, HighlightSwapsGreyAndGreenAndTwiceRestores) {
  const std::vector<uint8_t> before = screen();
  int grey = 0;
  for (int y = 56; y <= 78; ++y)
    for (int x = 8; x <= 30; ++x) grey += vga::pixel(x, y) == 7;
  highlightIcon(1);
  int green = 0;
  for (int y = 56; y <= 78; ++y)
    for (int x = 8; x <= 30; ++x) green += vga::pixel(x, y) == 2;
  EXPECT_EQ(green, grey);
  EXPECT_GT(green, 0);
  EXPECT_EQ(vga::pixel(8, 56), 15);  // the outline is left alone
  highlightIcon(1);
  EXPECT_EQ(screen(), before);
}

TEST_F(ScreenLayoutTest, GridOffLeavesBlackGapsAndCellsUnchanged) {
  plotCell(0, 0, 1);
  drawGrid(false);
  EXPECT_EQ(vga::pixel(46, 54), 0);
  EXPECT_EQ(vga::pixel(43, 57), 0);
  EXPECT_EQ(vga::pixel(45, 56), 14);
  drawGrid(true);
  EXPECT_EQ(vga::pixel(46, 54), 8);
}

TEST_F(ScreenLayoutTest, ReadoutDigitsWithLeadingZeros) {
  mouseState.cellX = 7;
  mouseState.cellY = 130;
  updateReadout();
  // Digit dot (c, r) of the number is the square at (520 + 3c, 446 + 3r).
  auto dot = [](int c, int r) { return vga::pixel(520 + 3 * c + 1, 446 + 3 * r + 1); };
  // 0 at columns 0-2: middle top on, corners off.
  EXPECT_EQ(dot(1, 0), 9);
  EXPECT_EQ(dot(0, 0), 7);
  // 7 at columns 8-10: the whole top row on, bottom-right off.
  EXPECT_EQ(dot(8, 0), 9);
  EXPECT_EQ(dot(10, 0), 9);
  EXPECT_EQ(dot(10, 4), 7);
  // 1 of 130 at columns 21-23: bottom row all on.
  EXPECT_EQ(dot(21, 4), 9);
  EXPECT_EQ(dot(23, 4), 9);
  EXPECT_EQ(dot(23, 0), 7);
}

TEST_F(ScreenLayoutTest, FullRedrawRebuildsTheScreenExactly) {
  // Some state in every part of the screen.
  plotCell(3, 4, 1);
  plotCell(130, 63, 1);
  backupPicture();
  plotCell(10, 10, 1);
  clipImage.at(2, 2) = 1;
  gfx::putPixel(kClipPreviewLeft + 2, kPreviewTop + 2, 15);
  gridOn = false;
  drawGrid(false);
  cycleBrush();
  cycleBrush();
  inkValue = 0;
  drawColourIndicator();
  const std::vector<uint8_t> before = screen();
  fullRedraw();
  EXPECT_EQ(screen(), before);
  EXPECT_TRUE(vga::displayEnabled());
}

TEST_F(ScreenLayoutTest, F3AfterTheStartUpRedrawsIdentically) {
  play("move 300 400\nwait 5\n");
  const std::vector<uint8_t> before = screen();
  play("key F3\nwait 20\n");
  EXPECT_EQ(screen(), before);
}

TEST_F(ScreenLayoutTest, HeaderPicturesLandInTheirPlanes) {
  // Banner bits show colour 3 (planes 0 and 1), emblem bits colour 9 (0 and 3).
  int banner = 0, emblem = 0, other = 0;
  for (int y = 7; y <= 40; ++y)
    for (int x = 72; x <= 567; ++x) {
      const int c = vga::pixel(x, y);
      banner += c == 3;
      other += c != 3 && c != 0;
    }
  for (int y = 4; y <= 47; ++y)
    for (int x = 568; x <= 631; ++x) {
      const int c = vga::pixel(x, y);
      emblem += c == 9;
      other += c != 9 && c != 0;
    }
  EXPECT_GT(banner, 0);
  EXPECT_GT(emblem, 0);
  EXPECT_EQ(other, 0);
}
