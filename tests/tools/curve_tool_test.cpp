#include "tools/curve_tool.h"

#include <cmath>

#include "tools/shape_fixture.h"

namespace {

constexpr int kCurveIcon = 9;

using CurveTest = ShapeToolTest;

CurvePoint canvasPoint(int x, int y) { return toCurveSpace(Cell{static_cast<int16_t>(x), static_cast<int16_t>(y)}); }

// The cells the curve commits, on an empty picture.
CellSet curveCells(CurvePoint p0, CurvePoint p1, CurvePoint p2) {
  clearAllPictures();
  drawCurve(p0, p1, p2, kCurveCommit, 1);
  return inkedCells();
}

// A pointer position whose control point is canvas cell (x, y).
std::string bendTo(int x, int y) {
  return std::to_string(4 * (x + kCurveSpaceX)) + " " + std::to_string(4 * (y + kCurveSpaceY));
}

bool fourConnected(const CellSet& cells) {
  CellSet seen, todo{*cells.begin()};
  while (!todo.empty()) {
    const auto c = *todo.begin();
    todo.erase(todo.begin());
    if (!seen.insert(c).second) continue;
    for (const auto& n : {std::pair{c.first + 1, c.second}, std::pair{c.first - 1, c.second},
                          std::pair{c.first, c.second + 1}, std::pair{c.first, c.second - 1}})
      if (cells.count(n) && !seen.count(n)) todo.insert(n);
  }
  return seen.size() == cells.size();
}

TEST_F(CurveTest, BezierPointsRunFromTheFirstControlPointToTheLast) {
  CurveSample s[kMaxSamples];
  // A quadratic at t = 0, 1/2, 1: the middle sample is halfway to the control point.
  const CurvePoint quad[3] = {{0, 0}, {10, 20}, {20, 0}};
  bezierPoints(quad, 3, 3, s);
  EXPECT_EQ((std::vector<int>{s[0].x, s[0].y, s[1].x, s[1].y, s[2].x, s[2].y}),
            (std::vector<int>{0, 0, 10, 10, 20, 0}));
  // Halves go away from zero: the middle of 0..1 is 1.
  const CurvePoint segment[2] = {{0, 0}, {1, 3}};
  bezierPoints(segment, 2, 3, s);
  EXPECT_EQ((std::vector<int>{s[1].x, s[1].y}), (std::vector<int>{1, 2}));
  // A cubic against the Bernstein sum, on both sides of t = 1/2.
  const CurvePoint cubic[4] = {{3, 7}, {90, 150}, {10, 0}, {140, 60}};
  bezierPoints(cubic, 4, 99, s);
  int off = 0;
  for (int k = 0; k < 99; ++k) {
    const double t = k / 98.0, u = 1 - t;
    const double x = u * u * u * 3 + 3 * t * u * u * 90 + 3 * t * t * u * 10 + t * t * t * 140;
    const double y = u * u * u * 7 + 3 * t * u * u * 150 + 3 * t * t * u * 0 + t * t * t * 60;
    off += std::abs(s[k].x - x) > 0.5 + 1e-9 || std::abs(s[k].y - y) > 0.5 + 1e-9;
  }
  EXPECT_EQ(off, 0);
  EXPECT_EQ((std::vector<int>{s[0].x, s[0].y, s[98].x, s[98].y}), (std::vector<int>{3, 7, 140, 60}));
}

TEST_F(CurveTest, CurvesOfTheWorkedExamples) {
  // From (10,10) to (30,10) pulled towards (20,0): the top is row 5.
  const CellSet arch = curveCells(canvasPoint(10, 10), canvasPoint(20, 0), canvasPoint(30, 10));
  int top = 100, left = 200, right = -1, bottom = -1;
  for (const auto& [x, y] : arch) {
    top = std::min(top, y);
    bottom = std::max(bottom, y);
    left = std::min(left, x);
    right = std::max(right, x);
  }
  EXPECT_EQ(top, 5);
  EXPECT_EQ(bottom, 10);
  EXPECT_EQ(left, 10);
  EXPECT_EQ(right, 30);
  EXPECT_TRUE(arch.count({20, 5}));
  EXPECT_TRUE(fourConnected(arch));

  // The control point on an end: the straight base line.
  CellSet row;
  for (int x = 10; x <= 30; ++x) row.insert({x, 10});
  EXPECT_EQ(curveCells(canvasPoint(10, 10), canvasPoint(10, 10), canvasPoint(30, 10)), row);
  const CellSet slope = curveCells(canvasPoint(10, 10), canvasPoint(10, 10), canvasPoint(30, 16));
  EXPECT_TRUE(fourConnected(slope));
  EXPECT_EQ(slope.size(), 27u) << "one cell a step: 20 along x, 6 along y";

  // Pulled to (-11,-14) from (0,0): only the cells of the picture.
  const CellSet pulled = curveCells(canvasPoint(0, 0), CurvePoint{0, 0}, canvasPoint(40, 30));
  EXPECT_TRUE(pulled.count({40, 30}));
  EXPECT_TRUE(pulled.count({0, 0}));
  EXPECT_EQ(inPicture(pulled), pulled);
  const auto before = screen();
  for (int mode : {kCurveBand, kCurveRestore}) drawCurve(canvasPoint(0, 0), CurvePoint{0, 0}, canvasPoint(40, 30), mode, 0);
  EXPECT_EQ(screen(), before) << "the band and its restore leave the canvas as the picture shows it";
  EXPECT_TRUE(canvasFrameIntact());
}

TEST_F(CurveTest, TheControlPointIsTakenFromThePointerAsGiven) {
  struct Case {
    int x, y;
    int cx, cy;
  };
  // Columns match the canvas cells; rows run one short of them.
  const Case cases[] = {{304, 181, 76, 45}, {0, 0, 0, 0}, {3, 3, 1, 1}, {609, 368, 152, 92}, {639, 479, 152, 92}};
  for (const Case& c : cases) {
    const CurvePoint p = controlPointAt(c.x, c.y);
    EXPECT_EQ((std::pair<int, int>{p.x, p.y}), (std::pair<int, int>{c.cx, c.cy})) << c.x << "," << c.y;
  }
}

// The base line, then the bend, then a press with the other button: the
// curve takes the base line's value, and the pen is back on the canvas.
TEST_F(CurveTest, TheToolBendsTheBaseLineUntilTheNextPress) {
  // Ink under the bands, which every restore must bring back.
  for (int x = 0; x < 131; x += 3) plotCell(x, 8, 1);
  CellSet want = inkedCells();
  play(startTool(kCurveIcon) + dragSteps({10, 10}, {{20, 12}, {30, 10}}) + "move " + bendTo(40, 50) +
       "\nwait 10\nmove " + bendTo(-11, -14) + "\nwait 10\nmove " + bendTo(20, 0) +
       "\nwait 10\nclick right\nwait 30\n");
  EXPECT_TRUE(cellsOffPicture().empty()) << "no band and no mark left";
  const CellSet drawn = inkedCells();
  for (const auto& cell : curveCells(canvasPoint(10, 10), canvasPoint(20, 0), canvasPoint(30, 10))) want.insert(cell);
  EXPECT_EQ(drawn, want);
  EXPECT_EQ(leftPenCell, (Cell{65, 32}));
  EXPECT_EQ(mouseState.pointerX, 304);
  EXPECT_EQ(mouseState.pointerY, 181);

  // Drawn with the right button over ink, ended with the left: it erases.
  clearPicture();
  for (int x = 40; x < 100; ++x)
    for (int y = 20; y < 50; ++y) plotCell(x, y, 1);
  play(startTool(kCurveIcon) + dragSteps({50, 40}, {{90, 40}}, "right") + "move " + bendTo(70, 20) +
       "\nwait 10\nclick left\nwait 30\n");
  const CellSet left = inkedCells();
  CellSet unerased;
  for (int x = 40; x < 100; ++x)
    for (int y = 20; y < 50; ++y) unerased.insert({x, y});
  for (const auto& cell : curveCells(canvasPoint(50, 40), canvasPoint(70, 20), canvasPoint(90, 40))) unerased.erase(cell);
  EXPECT_EQ(left, unerased);
}

TEST_F(CurveTest, ASingleCellBaseLineReachesHalfwayToTheControlPoint) {
  play(startTool(kCurveIcon) + dragSteps({50, 30}, {}) + "move " + bendTo(70, 40) + "\nwait 10\nclick left\nwait 30\n");
  const CellSet cells = inkedCells();
  EXPECT_FALSE(cells.empty());
  EXPECT_EQ(cells, curveCells(canvasPoint(50, 30), canvasPoint(70, 40), canvasPoint(50, 30)));
  EXPECT_TRUE(cells.count({50, 30}));
  EXPECT_TRUE(cells.count({60, 35}));
  for (const auto& [x, y] : cells) EXPECT_TRUE(x >= 50 && x <= 60 && y >= 30 && y <= 35);
}

// While bending, the pointer may cross the icons: nothing starts, and the
// press over an icon only commits the curve.
TEST_F(CurveTest, ThePointerOverTheIconsStartsNothing) {
  int frameDamaged = 0;
  probe.onPoll = [&] { frameDamaged += !canvasFrameIntact(); };
  play(startTool(kCurveIcon) + dragSteps({120, 10}, {{128, 60}}) + "move " + icon(16) + "\nwait 10\nmove " +
       icon(24) + "\nwait 10\nclick left\nwait 30\nmove 300 400\nwait 10\n");
  EXPECT_TRUE(gridOn);
  EXPECT_FALSE(inkedCells().empty()) << "the clear icon did not clear the curve";
  EXPECT_TRUE(inkedCells().count({120, 10}));
  EXPECT_TRUE(inkedCells().count({128, 60}));
  EXPECT_NE(vga::pixel(200, 150), 15) << "no confirmation";
  EXPECT_EQ(frameDamaged, 0);
}

}  // namespace
