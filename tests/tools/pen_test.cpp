/*
 * Checks what the pen writes by setting its globals directly (brush number, last cell of each
 * button, mouse state), calling one function and reading the results back. A write is looked for
 * in workImage, on the enlarged canvas and in the preview, and comparing whole screens catches
 * stray pixels. The line walk is tested alone first, since the joining of strokes builds on its
 * rule that the end cell is left out.
 */
#include "tools/pen.h"

#include <set>
#include <utility>
#include <vector>

#include "image/canvas.h"
#include "ui/screen_fixture.h"

// Readable cells in failure messages.
void PrintTo(const Cell& c, std::ostream* os) { *os << "(" << c.x << "," << c.y << ")"; }

namespace {

using CellSet = std::set<std::pair<int, int>>;

// The disc as it looks, row dy = -3 at the top.
const char* const kDisc[7] = {
    "..###..", ".#####.", "#######", "#######", "#######", ".#####.", "..###..",
};

class PenTest : public ScreenTest {
 protected:
  // Reads workImage and not the screen, so a cell that was only painted does not count as inked.
  static CellSet inkedCells() {
    CellSet cells;
    for (int x = 0; x < kGrobWidth; ++x)
      for (int y = 0; y < kGrobHeight; ++y)
        if (workImage.at(x, y)) cells.insert({x, y});
    return cells;
  }

  // Both screens must have the same size: the loop runs over a and indexes b with it.
  static int changedPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
  }

  // Keeps the cells in the order of the visits, repeats included, so the tests can check direction
  // and length as well as coverage.
  static std::vector<Cell> walk(Cell a, Cell b) {
    std::vector<Cell> cells;
    stepLine(a, b, [&](Cell c) { cells.push_back(c); });
    return cells;
  }
};

TEST_F(PenTest, StampWritesTheBrushCellsInsideThePictureOnly) {
  struct Case {
    uint8_t brush;
    int16_t x, y;
    CellSet cells;
  };
  // The expected discs are cut by hand at the picture's edges: in the corner (0,0) only offsets to
  // the right and down remain, in (130,63) only those to the left and up.
  CellSet discAtOrigin, discAtCorner, discInMiddle;
  for (int j = 0; j < 7; ++j)
    for (int i = 0; i < 7; ++i)
      if (kDisc[j][i] == '#') {
        const int dx = i - 3, dy = j - 3;
        if (dx >= 0 && dy >= 0) discAtOrigin.insert({dx, dy});
        if (dx <= 0 && dy <= 0) discAtCorner.insert({130 + dx, 63 + dy});
        discInMiddle.insert({60 + dx, 30 + dy});
      }
  // Guards the drawing above: rows 3 to 6 from the middle column on give 4 + 4 + 3 + 2 = 13 cells,
  // and the whole disc 3 + 5 + 7 + 7 + 7 + 5 + 3 = 37.
  ASSERT_EQ(discAtOrigin.size(), 13u);
  ASSERT_EQ(discInMiddle.size(), 37u);
  const Case cases[] = {
      {3, 0, 0, discAtOrigin},
      {3, 130, 63, discAtCorner},
      {3, 60, 30, discInMiddle},
      {1, 0, 5, {{0, 5}, {1, 5}, {0, 6}, {0, 4}}},
      {2, 10, 0, {{9, 0}, {10, 0}, {11, 0}, {9, 1}, {10, 1}, {11, 1}}},
      {0, 7, 7, {{7, 7}}},
  };
  for (const Case& c : cases) {
    clearAllPictures();
    gfx::clearDevice();
    // Taken after the clearing, so that only the stamp's own pixels count as changes.
    const auto before = screen();
    brushNumber = c.brush;
    stampBrush(c.x, c.y, 1);
    EXPECT_EQ(inkedCells(), c.cells) << "brush " << int(c.brush) << " at " << c.x << "," << c.y;
    int wrongViews = 0;
    for (const auto& [x, y] : c.cells)
      wrongViews += cellColour(x, y) != 14 || vga::pixel(160 + x, 326 + y) != 15;
    EXPECT_EQ(wrongViews, 0);
    // Ten pixels a cell: the 3 x 3 block on the canvas and one pixel in the preview.
    EXPECT_EQ(changedPixels(before, screen()), 10 * static_cast<int>(c.cells.size()))
        << "nothing but the stamped cells and their preview pixels";
  }
}

TEST_F(PenTest, StampWithPaperErases) {
  for (int x = 0; x < 10; ++x)
    for (int y = 0; y < 10; ++y) plotCell(x, y, 1);
  brushNumber = 1;
  // Value 0 clears the plus of five cells in all three views and leaves 95 of the 100.
  stampBrush(5, 5, 0);
  const CellSet gone = {{5, 5}, {4, 5}, {6, 5}, {5, 6}, {5, 4}};
  for (const auto& [x, y] : gone) {
    EXPECT_EQ(workImage.at(x, y), 0);
    EXPECT_EQ(cellColour(x, y), 0);
    EXPECT_EQ(vga::pixel(160 + x, 326 + y), 0);
  }
  EXPECT_EQ(inkedCells().size(), 100u - gone.size());
}

TEST_F(PenTest, IndicatorShowsTheBrushEnlargedAndCyclingReturnsToTheSingleCell) {
  // A grey ground, so that black blocks must really be painted and a pixel just outside the
  // indicator shows whether it was overdrawn.
  gfx::setFillColour(7);
  gfx::bar(500, 320, 580, 400);
  brushNumber = 3;
  drawBrushIndicator();
  int wrong = 0;
  for (int j = 0; j < 7; ++j)
    for (int i = 0; i < 7; ++i) {
      // Blocks are 3 pixels wide at a step of 4; the middle one, i = j = 3, starts at 527 + 12 =
      // 539 and 345 + 12 = 357.
      const int left = 527 + 4 * i, top = 345 + 4 * j;
      wrong += !filled(left, top, left + 2, top + 2, kDisc[j][i] == '#' ? 14 : 0);
    }
  EXPECT_EQ(wrong, 0);
  // The count over the whole field also catches yellow in the gaps between the blocks, which the
  // loop does not look at.
  EXPECT_EQ(count(513, 331, 567, 385, 14), 37 * 9);

  // Four presses lead from brush 3 back to 3, so the fifth gives 0.
  for (int press = 0; press < 4; ++press) cycleBrush();
  EXPECT_EQ(brushNumber, 3);
  cycleBrush();
  EXPECT_EQ(brushNumber, 0);
  EXPECT_EQ(count(513, 331, 567, 385, 14), 9);
  EXPECT_TRUE(filled(539, 357, 541, 359, 14)) << "one yellow block in the middle";
  EXPECT_EQ(count(513, 331, 567, 385, 0), 55 * 55 - 9);
  EXPECT_EQ(vga::pixel(512, 330), 7) << "the panel frame is not the indicator's";
  EXPECT_FALSE(mousedrv::pointerVisible()) << "hides and shows are matched";
}

TEST_F(PenTest, StepLineWalksFourConnectedUpToButNotIncludingTheEnd) {
  struct Case {
    Cell a, b;
    std::vector<Cell> visited;
  };
  const Case cases[] = {
      {{0, 0}, {3, 2}, {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}}},
      {{0, 0}, {2, 5}, {{0, 0}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 3}, {2, 4}}},
      {{14, 11}, {10, 10}, {{14, 11}, {13, 11}, {13, 10}, {12, 10}, {11, 10}}},
      {{4, 4}, {4, 4}, {}},
      {{5, 5}, {2, 5}, {{5, 5}, {4, 5}, {3, 5}}},
      {{0, 3}, {0, 0}, {{0, 3}, {0, 2}, {0, 1}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(walk(c.a, c.b), c.visited) << "(" << c.a.x << "," << c.a.y << ") to (" << c.b.x << "," << c.b.y << ")";

  // Every pair of a neighbourhood: dx + dy cells, one axis a step, ending beside b.
  for (int16_t ax = 0; ax < 7; ++ax)
    for (int16_t ay = 0; ay < 7; ++ay)
      for (int16_t bx = 0; bx < 7; ++bx)
        for (int16_t by = 0; by < 7; ++by) {
          const Cell a{ax, ay}, b{bx, by};
          std::vector<Cell> cells = walk(a, b);
          ASSERT_EQ(cells.size(), static_cast<size_t>(std::abs(bx - ax) + std::abs(by - ay)));
          // Adding b lets the loop below check the last step too, and gives front() an element
          // when a equals b and the walk is empty.
          cells.push_back(b);
          ASSERT_EQ(cells.front(), a);
          for (size_t i = 1; i < cells.size(); ++i)
            ASSERT_EQ(std::abs(cells[i].x - cells[i - 1].x) + std::abs(cells[i].y - cells[i - 1].y), 1);
        }
}

TEST_F(PenTest, SpecialModeJoinsTheJumpWithoutRewritingThePensLastCell) {
  brushNumber = 2;  // the joining line is one cell wide whatever the brush
  leftPenCell = {10, 10};
  paintCell(10, 10, 9);  // a write of (10,10) would show
  mouseState.cellX = 14;
  mouseState.cellY = 11;
  mouseState.buttons = 1;
  const auto before = screen();
  joinPenStroke();
  // The walk from the pointer back to the pen's cell, then the pointer's cell.
  EXPECT_EQ(inkedCells(), (CellSet{{14, 11}, {13, 11}, {13, 10}, {12, 10}, {11, 10}}));
  EXPECT_EQ(cellColour(10, 10), 9);
  // The walk covers 4 + 1 = 5 cells; a sixth, the pen's own, would add to the count.
  EXPECT_EQ(changedPixels(before, screen()), 5 * 10);
  EXPECT_FALSE(mousedrv::pointerVisible()) << "hides and shows are matched";
}

TEST_F(PenTest, SpecialModeRightButtonWritesTheOppositeValue) {
  for (int x = 0; x < 20; ++x)
    for (int y = 0; y < 20; ++y) plotCell(x, y, 1);
  // Button 2 must take the right pen's cell; the left one is set elsewhere so that a mix-up would
  // clear other cells.
  rightPenCell = {2, 2};
  leftPenCell = {0, 0};
  mouseState.cellX = 2;
  mouseState.cellY = 5;
  mouseState.buttons = 2;
  joinPenStroke();
  EXPECT_EQ(workImage.at(2, 5), 0);
  EXPECT_EQ(workImage.at(2, 4), 0);
  EXPECT_EQ(workImage.at(2, 3), 0);
  EXPECT_EQ(workImage.at(2, 2), 1) << "the pen's last cell is not written again";
  EXPECT_EQ(inkedCells().size(), 400u - 3);
}

TEST_F(PenTest, SpecialModeWritesNothingWithoutALastCell) {
  struct Case {
    Cell left, right;
    int16_t cellX, cellY;
    uint16_t buttons;
  };
  const Case cases[] = {
      {{}, {3, 3}, 8, 8, 1},      // the right button drew last: the left has no cell
      {{3, 3}, {}, 8, 8, 2},      // and the other way round
      {{3, 3}, {3, 3}, 500, 500, 1},  // the pointer off the canvas
  };
  for (const Case& c : cases) {
    leftPenCell = c.left;
    rightPenCell = c.right;
    mouseState.cellX = c.cellX;
    mouseState.cellY = c.cellY;
    mouseState.buttons = c.buttons;
    const auto before = screen();
    joinPenStroke();
    EXPECT_TRUE(inkedCells().empty());
    EXPECT_EQ(screen(), before);
  }
}

TEST_F(PenTest, SpecialModeRestingOnThePensCellWritesItAgain) {
  leftPenCell = {14, 11};
  mouseState.cellX = 14;
  mouseState.cellY = 11;
  mouseState.buttons = 1;
  // With pen and pointer on one cell the walk is empty, so only the separate write of the
  // pointer's cell can turn this 9 into 14.
  paintCell(14, 11, 9);
  joinPenStroke();
  EXPECT_EQ(cellColour(14, 11), 14);
  EXPECT_EQ(inkedCells(), (CellSet{{14, 11}}));
}

}  // namespace
