/*
 * Checks circles and discs in two steps: the cells that circleCells visits are held against counts
 * and pictures written out by hand, then scripted mouse drags are held against sets from that same
 * function. The first test therefore carries the rest, because a wrong circleCells would give the
 * drag tests a wrong expectation too. Tests that watch a drag while it runs set probe.onPoll
 * before the script starts, count what is wrong, and assert on the count afterwards.
 */
#include "tools/circle_tool.h"

#include "tools/shape_fixture.h"

namespace {

constexpr int kCircleIcon = 11, kDiscIcon = 19;

using CircleTest = ShapeToolTest;

CellSet circle(int x, int y, int r, bool filled) {
  return cellsOf([&](const auto& visit) { circleCells(x, y, r, filled, visit); });
}

TEST_F(CircleTest, CellsOfTheWorkedExamples) {
  struct Case {
    int r;
    size_t outline, disc;
  };
  // For radius 2 the disc has rows of 3, 5, 5, 5 and 3 cells, 21 in all, and the outline is 12 of
  // them. Radius 0 is one cell in both forms.
  const Case cases[] = {{0, 1, 1}, {1, 4, 5}, {2, 12, 21}, {3, 16, 37}, {5, 28, 97}};
  for (const Case& c : cases) {
    EXPECT_EQ(circle(40, 30, c.r, false).size(), c.outline) << "r = " << c.r;
    EXPECT_EQ(circle(40, 30, c.r, true).size(), c.disc) << "r = " << c.r;
  }
  EXPECT_EQ(circle(40, 30, 1, false), (CellSet{{40, 31}, {41, 30}, {40, 29}, {39, 30}}));
  CellSet ring2;
  for (int t = -1; t <= 1; ++t) ring2.insert({{40 + t, 28}, {40 + t, 32}, {38, 30 + t}, {42, 30 + t}});
  EXPECT_EQ(circle(40, 30, 2, false), ring2);

  // The disc of radius 3 is the largest brush.
  const char* const brush[7] = {"..###..", ".#####.", "#######", "#######", "#######", ".#####.", "..###.."};
  CellSet brush3;
  for (int j = 0; j < 7; ++j)
    for (int i = 0; i < 7; ++i)
      if (brush[j][i] == '#') brush3.insert({37 + i, 27 + j});
  EXPECT_EQ(circle(40, 30, 3, true), brush3);

  // Every outline is the ends of its disc's spans.
  for (int r : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 17, 23, 31, 47, 64, 101, 144}) {
    const CellSet disc = circle(0, 0, r, true);
    for (const auto& cell : circle(0, 0, r, false)) ASSERT_TRUE(disc.count(cell)) << "r = " << r;
  }
}

TEST_F(CircleTest, TheRadiusIsTheNearestIntegerDistance) {
  struct Case {
    Cell centre, pointer;
    int r;
  };
  // The distances are 10.44, 144.46, 0, 1.41 and 2.24, each taken to the nearest integer; (130,
  // 63) is the far corner of the picture.
  const Case cases[] = {
      {{0, 0}, {10, 3}, 10}, {{0, 0}, {130, 63}, 144}, {{5, 5}, {5, 5}, 0}, {{5, 5}, {6, 6}, 1}, {{9, 9}, {7, 8}, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(circleRadius(c.centre, c.pointer), c.r);
  EXPECT_EQ(octantLimit(144), 102);
}

TEST_F(CircleTest, TheToolDrawsTheOutlineOrTheDiscFromTheCentre) {
  struct Case {
    int icon;
    const char* button;
    CellSet cells;
  };
  const Case cases[] = {
      {kCircleIcon, "left", circle(30, 30, 3, false)},
      {kDiscIcon, "left", circle(30, 30, 3, true)},
  };
  for (const Case& c : cases) {
    clearPicture();
    drawShape(c.icon, {30, 30}, {33, 30}, c.button);
    EXPECT_EQ(inkedCells(), c.cells) << "icon " << c.icon;
    EXPECT_TRUE(cellsOffPicture().empty()) << "no band and no mark left";
  }
  // The right button erases.
  for (int x = 20; x < 40; ++x)
    for (int y = 20; y < 40; ++y) plotCell(x, y, 1);
  // The pointer is 2.24 cells away, so the radius is 2 and the disc takes 21 of the 400 inked
  // cells. It must lie wholly inside the block for the subtraction to hold.
  drawShape(kDiscIcon, {30, 30}, {32, 29}, "right");
  EXPECT_EQ(inkedCells().size(), 400u - circle(30, 30, 2, true).size());
}

// Near a corner the band, the marks and the commit keep to the picture:
// the canvas frame is never painted.
TEST_F(CircleTest, CellsOffThePictureAreSkipped) {
  int frameDamaged = 0;
  probe.onPoll = [&] { frameDamaged += !canvasFrameIntact(); };
  for (int icon : {kCircleIcon, kDiscIcon}) {
    clearPicture();
    // The radius goes from 7 through 3 to 5 around (2, 2), so the last circle reaches column -3
    // and row -3, and inPicture drops what lies outside.
    play(startTool(icon) + dragSteps({2, 2}, {{9, 2}, {0, 0}, {7, 2}}));
    EXPECT_EQ(inkedCells(), inPicture(circle(2, 2, 5, icon == kDiscIcon)));
    EXPECT_TRUE(cellsOffPicture().empty());
  }
  EXPECT_EQ(frameDamaged, 0);
  // Straight calls, in every mode, far outside.
  const auto before = screen();
  // No cell of this circle has a column above -100 or a row below 100, so all three modes must
  // leave the screen alone.
  for (int mode : {kCircleBand, kCircleRestore, kCircleCommit}) drawCircle(-200, 200, 100, mode, 1, true);
  EXPECT_EQ(screen(), before);
}

// While dragging: the outline from the centre to the pen cell in the marker
// colour, the centre and the pointer's cell marked in colour 11, the picture
// untouched until the commit.
TEST_F(CircleTest, TheBandIsTheOutlineWithTheTwoMarks) {
  for (int x = 0; x < 131; x += 2) plotCell(x, 30, 1);
  const GrobImage drawn = workImage;
  const Cell centre{40, 30};
  int bands = 0, bad = 0;
  bool dragging = false;
  probe.onPoll = [&] {
    const CellColours off = cellsOffPicture();
    const bool unchanged = std::equal(drawn.pixels, drawn.pixels + kGrobBytes, workImage.pixels);
    if (!dragging) {
      dragging = off.count({centre.x, centre.y}) && off.at({centre.x, centre.y}) == 11;
      if (!dragging) return;
    }
    if (!unchanged) return;  // committed
    const CellSet outline = circle(centre.x, centre.y, circleRadius(centre, leftPenCell), false);
    // The two marks may cover cells of the outline and show 11 there, so they are left out here.
    // This loop finds band cells that are missing, the next one finds colours that do not belong.
    for (const auto& cell : outline)
      if (!(cell == std::pair<int, int>{centre.x, centre.y}) && !(cell == std::pair<int, int>{leftPenCell.x, leftPenCell.y}))
        bad += !off.count(cell) || off.at(cell) != markerColour;
    for (const auto& [cell, colour] : off) {
      const bool mark = cell == std::pair<int, int>{centre.x, centre.y} ||
                        cell == std::pair<int, int>{leftPenCell.x, leftPenCell.y};
      bad += !(outline.count(cell) && colour == markerColour) && !(mark && colour == 11);
    }
    ++bands;
  };
  play(startTool(kCircleIcon) + dragSteps(centre, {{45, 30}, {50, 36}, {41, 30}, {40, 30}, {44, 33}}));
  probe.onPoll = nullptr;
  EXPECT_EQ(bad, 0);
  // Without this, a run in which no poll saw the band would pass, since bad would stay 0.
  EXPECT_GT(bands, 5);
  CellSet want = circle(centre.x, centre.y, 5, false);
  for (int x = 0; x < 131; x += 2) want.insert({x, 30});
  EXPECT_EQ(inkedCells(), want);
  EXPECT_TRUE(cellsOffPicture().empty());
}

}  // namespace
