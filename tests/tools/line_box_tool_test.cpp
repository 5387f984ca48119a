#include "tools/line_box_tool.h"

#include "tools/shape_fixture.h"

namespace {

constexpr int kBoxIcon = 10, kFilledBoxIcon = 18, kLineIcon = 17;

using LineBoxTest = ShapeToolTest;

// What the band shows from a to b: the box's outline, or the line's cells.
CellSet bandCells(int variant, Cell a, Cell b) {
  CellSet cells;
  if (variant == kLine) {
    stepLine(a, b, [&cells](Cell c) { cells.insert({c.x, c.y}); });
    cells.insert({a.x, a.y});
    cells.insert({b.x, b.y});
    return cells;
  }
  for (int x = std::min(a.x, b.x); x <= std::max(a.x, b.x); ++x)
    for (int y = std::min(a.y, b.y); y <= std::max(a.y, b.y); ++y)
      if (x == a.x || x == b.x || y == a.y || y == b.y) cells.insert({x, y});
  return cells;
}

CellSet filledCells(Cell a, Cell b) {
  CellSet cells;
  for (int x = std::min(a.x, b.x); x <= std::max(a.x, b.x); ++x)
    for (int y = std::min(a.y, b.y); y <= std::max(a.y, b.y); ++y) cells.insert({x, y});
  return cells;
}

TEST_F(LineBoxTest, LinesWalkFromThePressTowardsTheRelease) {
  struct Case {
    Cell from, to;
    CellSet cells;
  };
  const Case cases[] = {
      {{0, 0}, {3, 2}, {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {3, 2}}},
      {{0, 0}, {4, 1}, {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
      {{4, 1}, {0, 0}, {{4, 1}, {3, 1}, {3, 0}, {2, 0}, {1, 0}, {0, 0}}},
      {{0, 0}, {2, 5}, {{0, 0}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 3}, {2, 4}, {2, 5}}},
      {{130, 63}, {127, 63}, {{130, 63}, {129, 63}, {128, 63}, {127, 63}}},
  };
  for (const Case& c : cases) {
    clearPicture();
    drawShape(kLineIcon, c.from, c.to);
    EXPECT_EQ(inkedCells(), c.cells) << "from " << testing::PrintToString(c.from) << " to "
                                     << testing::PrintToString(c.to);
  }
}

TEST_F(LineBoxTest, BoxesSortTheirCornersAndOneRowBoxesAreTheSameInBothVariants) {
  struct Case {
    int icon;
    Cell from, to;
    size_t cells;
  };
  const Case cases[] = {
      {kBoxIcon, {2, 3}, {6, 8}, 18},       {kBoxIcon, {6, 8}, {2, 3}, 18},
      {kFilledBoxIcon, {6, 3}, {2, 8}, 30}, {kFilledBoxIcon, {2, 8}, {6, 3}, 30},
      {kBoxIcon, {5, 7}, {20, 7}, 16},      {kFilledBoxIcon, {20, 7}, {5, 7}, 16},
      {kBoxIcon, {9, 40}, {9, 30}, 11},     {kFilledBoxIcon, {9, 30}, {9, 40}, 11},
  };
  for (const Case& c : cases) {
    clearPicture();
    drawShape(c.icon, c.from, c.to);
    const int x0 = std::min(c.from.x, c.to.x), x1 = std::max(c.from.x, c.to.x);
    const int y0 = std::min(c.from.y, c.to.y), y1 = std::max(c.from.y, c.to.y);
    CellSet want;
    for (int x = x0; x <= x1; ++x)
      for (int y = y0; y <= y1; ++y)
        if (c.icon == kFilledBoxIcon || x == x0 || x == x1 || y == y0 || y == y1) want.insert({x, y});
    ASSERT_EQ(want.size(), c.cells);
    EXPECT_EQ(inkedCells(), want) << "icon " << c.icon;
  }
}

TEST_F(LineBoxTest, TheRightButtonWritesTheOppositeOfTheInk) {
  for (int x = 0; x < 40; ++x)
    for (int y = 0; y < 20; ++y) plotCell(x, y, 1);
  drawShape(kFilledBoxIcon, {5, 5}, {9, 7}, "right");
  EXPECT_EQ(inkedCells().size(), 800u - 15);
  EXPECT_EQ(workImage.at(7, 6), 0);
  EXPECT_EQ(vga::pixel(cellLeft(7), cellTop(6)), 0) << "erased cells show black";
  // With the ink at 0 the left button erases and the right one draws.
  inkValue = 0;
  drawShape(kLineIcon, {30, 2}, {30, 4});
  EXPECT_EQ(workImage.at(30, 3), 0);
  drawShape(kLineIcon, {60, 2}, {60, 4}, "right");
  EXPECT_EQ(workImage.at(60, 3), 1);
  EXPECT_TRUE(previewShowsPicture());
}

// At every input poll the canvas shows the picture and exactly one of: the
// cross-hair, the rubber band from the press to the pen cell, or nothing;
// workImage and the preview keep the picture until the commit.
TEST_F(LineBoxTest, TheRubberBandNeverDamagesThePicture) {
  for (int variant : {kBoxOutline, kFilledBox, kLine}) {
    clearPicture();
    for (int y = 5; y < 45; ++y) plotCell(20, y, 1);
    for (int x = 0; x < 131; x += 3) plotCell(x, 26, 1);
    const GrobImage drawn = workImage;
    const Cell start{10, 20};
    int bands = 0, bad = 0;
    bool committed = false;
    probe.onPoll = [&] {
      if (!previewShowsPicture()) ++bad;
      const bool unchanged = std::equal(drawn.pixels, drawn.pixels + kGrobBytes, workImage.pixels);
      if (!unchanged) committed = true;
      if (committed && unchanged) ++bad;  // the picture went back
      const CellColours off = cellsOffPicture();
      CellSet shown;
      for (const auto& [cell, colour] : off) {
        if (colour != markerColour) ++bad;
        shown.insert(cell);
      }
      if (shown.empty()) return;
      if (committed) {
        ++bad;  // nothing of the band is left after the commit
        return;
      }
      if (!leftPenCell.none() && shown == crossHair(leftPenCell)) return;
      if (shown == bandCells(variant, start, leftPenCell)) {
        ++bands;
        return;
      }
      ++bad;
    };
    // Across the drawn bar, back over it and away, then released.
    play(startTool(variant == kLine ? kLineIcon : variant == kFilledBox ? kFilledBoxIcon : kBoxIcon) +
         dragSteps(start, {{30, 30}, {40, 28}, {25, 26}, {15, 21}, {10, 20}, {50, 10}, {60, 50}}));
    probe.onPoll = nullptr;
    EXPECT_EQ(bad, 0) << "variant " << variant;
    EXPECT_GT(bands, 7) << "the band was seen at every cell of the way";
    EXPECT_TRUE(committed);
    // The picture is what was drawn plus the shape from the press to the release.
    const Cell end{60, 50};
    CellSet want = variant == kFilledBox ? filledCells(start, end) : bandCells(variant, start, end);
    for (int x = 0; x < kGrobWidth; ++x)
      for (int y = 0; y < kGrobHeight; ++y)
        if (drawn.at(x, y)) want.insert({x, y});
    EXPECT_EQ(inkedCells(), want);
    EXPECT_TRUE(cellsOffPicture().empty());
  }
}

}  // namespace
