/*
 * Checks how a dragged box becomes an ellipse and how the tool draws it. ellipseShape turns two
 * corners into a centre, a long half axis R and a ratio k, and ellipseCells visits the cells. The
 * resulting sets are compared with figures written by hand, with circles and with what a scripted
 * drag leaves in the picture. Because of rounding a shape can leave its box by a row or a column,
 * and several expectations depend on that.
 */
#include "tools/ellipse_tool.h"

#include "tools/circle_tool.h"
#include "tools/shape_fixture.h"

namespace {

constexpr int kEllipseIcon = 12, kFilledEllipseIcon = 20;

using EllipseTest = ShapeToolTest;

CellSet ellipse(Cell from, Cell to, bool filled) {
  const EllipseShape shape = ellipseShape(from, to);
  return cellsOf([&](const auto& visit) { ellipseCells(shape, filled, visit); });
}

CellSet circle(int x, int y, int r, bool filled) {
  return cellsOf([&](const auto& visit) { circleCells(x, y, r, filled, visit); });
}

struct Extent {
  int x0, x1, y0, y1;
  bool operator==(const Extent&) const = default;
};

Extent extentOf(const CellSet& cells) {
  // The start values lie beyond the coordinates used here, so the first cell replaces all four. An
  // empty set would keep x0 above x1 and match no case.
  Extent e{1000, -1000, 1000, -1000};
  for (const auto& [x, y] : cells) {
    e.x0 = std::min(e.x0, x);
    e.x1 = std::max(e.x1, x);
    e.y0 = std::min(e.y0, y);
    e.y1 = std::max(e.y1, y);
  }
  return e;
}

TEST_F(EllipseTest, ShapesOfTheWorkedExamples) {
  struct Case {
    Cell from, to;
    Cell centre;
    int R;
    double k;
    bool vertical;
    size_t outline, filled;
    Extent extent;
  };
  // In the fourth case the half sides are 2 and 1.5, so R is 2, k is 1.5 / 2 = 0.75 and the centre
  // row 11.5 becomes 11. The short half rounds up to 2 and gives rows 9 to 13, one above the box.
  // The fifth case swaps the axes, and a single cell has k 1 instead of 0 / 0.
  const Case cases[] = {
      {{10, 10}, {20, 10}, {15, 10}, 5, 0.0, false, 11, 11, {10, 20, 10, 10}},
      {{10, 10}, {16, 16}, {13, 13}, 3, 1.0, false, 16, 37, {10, 16, 10, 16}},
      {{10, 10}, {30, 20}, {20, 15}, 10, 0.5, false, 52, 195, {10, 30, 10, 20}},
      {{10, 10}, {14, 13}, {12, 11}, 2, 0.75, false, 12, 21, {10, 14, 9, 13}},
      {{10, 10}, {13, 14}, {11, 12}, 2, 0.75, true, 12, 21, {9, 13, 10, 14}},
      {{10, 10}, {10, 10}, {10, 10}, 0, 1.0, false, 1, 1, {10, 10, 10, 10}},
  };
  for (const Case& c : cases) {
    const EllipseShape shape = ellipseShape(c.from, c.to);
    EXPECT_EQ(shape.centre, c.centre);
    EXPECT_EQ(shape.R, c.R);
    EXPECT_DOUBLE_EQ(shape.k, c.k);
    EXPECT_EQ(shape.vertical, c.vertical);
    const CellSet outline = ellipse(c.from, c.to, false), filled = ellipse(c.from, c.to, true);
    EXPECT_EQ(outline.size(), c.outline) << "to " << testing::PrintToString(c.to);
    EXPECT_EQ(filled.size(), c.filled) << "to " << testing::PrintToString(c.to);
    EXPECT_EQ(extentOf(outline), c.extent) << "to " << testing::PrintToString(c.to);
    for (const auto& cell : outline) EXPECT_TRUE(filled.count(cell)) << "the fill covers its outline";
  }
  // A square box is the circle of its half side.
  EXPECT_EQ(ellipse({10, 10}, {16, 16}, false), circle(13, 13, 3, false));
  EXPECT_EQ(ellipse({10, 10}, {16, 16}, true), circle(13, 13, 3, true));
  // Halves go upwards: 2 x 0.75 = 1.5 becomes 2.
  EXPECT_EQ(nearestUp(1.5), 2);
  EXPECT_EQ(nearestUp(2.5), 3);
  EXPECT_EQ(nearestUp(0.49), 0);
}

TEST_F(EllipseTest, TheToolDrawsTheBoxFromItsTopLeftCorner) {
  struct Case {
    int icon;
    Cell from, to;
    CellSet cells;
  };
  CellSet corner = ellipse({10, 10}, {14, 13}, false), cornerFilled = ellipse({10, 10}, {14, 13}, true);
  // The same shape at the top left corner loses its three cells in row -1.
  CellSet shifted, shiftedFilled;
  // Moving the box to (0, 0) turns its rows 9 to 13 into -1 to 3, and the asserts below make sure
  // the clipped cases do lose cells.
  for (const auto& [x, y] : corner) shifted.insert({x - 10, y - 10});
  for (const auto& [x, y] : cornerFilled) shiftedFilled.insert({x - 10, y - 10});
  ASSERT_EQ(shifted.size() - inPicture(shifted).size(), 3u);
  ASSERT_EQ(shiftedFilled.size() - inPicture(shiftedFilled).size(), 3u);
  const Case cases[] = {
      {kEllipseIcon, {10, 10}, {30, 20}, ellipse({10, 10}, {30, 20}, false)},
      {kFilledEllipseIcon, {10, 10}, {30, 20}, ellipse({10, 10}, {30, 20}, true)},
      {kEllipseIcon, {0, 0}, {4, 3}, inPicture(shifted)},
      {kFilledEllipseIcon, {0, 0}, {4, 3}, inPicture(shiftedFilled)},
      {kFilledEllipseIcon, {100, 40}, {111, 60}, ellipse({100, 40}, {111, 60}, true)},
  };
  int frameDamaged = 0;
  probe.onPoll = [&] { frameDamaged += !canvasFrameIntact(); };
  for (const Case& c : cases) {
    clearPicture();
    drawShape(c.icon, c.from, c.to);
    EXPECT_EQ(inkedCells(), c.cells) << "icon " << c.icon << " to " << testing::PrintToString(c.to);
    EXPECT_TRUE(cellsOffPicture().empty()) << "no band and no mark left";
  }
  EXPECT_EQ(frameDamaged, 0);
}

// The pointer stays right of and below the anchor: a drag up and to the left
// holds it on the anchor's cell.
TEST_F(EllipseTest, TheDragCannotGoAboveOrLeftOfTheAnchor) {
  play(startTool(kEllipseIcon) + dragSteps({40, 30}, {{20, 10}}));
  EXPECT_EQ(inkedCells(), (CellSet{{40, 30}}));
  clearPicture();
  // Row 20 is held at 30 and column 20 at 40, so the pen ends on (40, 36).
  play(startTool(kFilledEllipseIcon) + dragSteps({40, 30}, {{50, 20}, {20, 36}}, "right"));
  EXPECT_TRUE(inkedCells().empty()) << "the right button wrote paper";
  EXPECT_EQ(leftPenCell, (Cell{40, 36}));
  for (int x = 30; x < 60; ++x)
    for (int y = 25; y < 45; ++y) plotCell(x, y, 1);
  play(startTool(kFilledEllipseIcon) + dragSteps({40, 30}, {{46, 34}}, "right"));
  // The ellipse spans columns 40 to 46 and rows 30 to 34, inside the 30 by 20 block, so each of
  // its cells takes one from the 600.
  EXPECT_EQ(inkedCells().size(), 600u - ellipse({40, 30}, {46, 34}, true).size());
}

}  // namespace
