/*
 * Draws labels from hand-made bits and from a resource block, then checks both the painted pixels
 * and where the stream stands afterwards. The position lives in the stream and carries over from
 * one label to the next, so the order of the drawing calls decides which bits a label gets.
 */
#include "ui/label_stream.h"

#include "ui/screen_fixture.h"

namespace {

using LabelStreamTest = ScreenTest;

TEST_F(LabelStreamTest, PicturesFollowEachOtherBitByBitAcrossBytes) {
  gfx::setFillColour(6);
  gfx::bar(0, 0, 99, 29);
  LabelStream s;
  s.data = {0b10110000, 0b11000001, 0b10000000};

  drawLabel(s, 10, 10, 3, 2);  // bits 0-5:   101 / 100
  drawLabel(s, 20, 10, 2, 3);  // bits 6-11:  00 / 11 / 00
  drawLabel(s, 30, 10, 1, 6);  // bits 12-17: 0 0 0 1 1 0
  drawLabel(s, 40, 10, 8, 1);  // bits 18-25: past the end, all clear
  // 6 + 6 + 6 + 8 = 26 bits read, which is 3 bytes and 2 bits: the position moves on even past the
  // data.
  EXPECT_EQ(s.byteIndex, 3u);
  EXPECT_EQ(s.bitIndex, 2);

  const int painted[][2] = {{10, 10}, {12, 10}, {10, 11}, {20, 11}, {21, 11}, {30, 13}, {30, 14}};
  for (const auto& p : painted) EXPECT_EQ(vga::pixel(p[0], p[1]), 0) << p[0] << "," << p[1];
  EXPECT_EQ(count(0, 0, 99, 29, 0), 7) << "clear bits leave the screen alone";
}

TEST_F(LabelStreamTest, OpensItsBlockFromTheResourceFile) {
  useResource(resource::kBackupPanelOffset, {0xF0});
  LabelStream s = openLabelStream(resource::kBackupPanelOffset, resource::kBackupPanelLength);
  ASSERT_EQ(s.data.size(), resource::kBackupPanelLength);
  drawLabel(s, 0, 0, 8, 1);
  EXPECT_TRUE(filled(0, 0, 3, 0, 0));
  EXPECT_EQ(s.byteIndex, 1u);
  EXPECT_EQ(s.bitIndex, 0);
}

}  // namespace
