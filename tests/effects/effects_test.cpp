/*
 * Runs the picture effects on known cell patterns and compares the outcome with patterns written
 * out by hand. The fixture lays a 4 x 4 figure inside a ring of ink, and most tests change an area
 * through transformArea. The helpers then compare the cells inside the area, the cells outside it,
 * and the canvas and preview against workImage. The pictures are shared state, so a test that
 * needs the plain figure again has to draw it again first. The last test goes through applyEffect
 * instead, with the area dragged by scripted mouse input.
 */
#include "effects/effects.h"

#include <cstring>
#include <string>
#include <vector>

#include "image/canvas.h"
#include "tools/selection_fixture.h"

namespace {

// A 4 x 4 "F" at (20, 10), symmetric under none of the effects.
constexpr int kLeft = 20, kTop = 10;
const std::vector<std::string> kFixture = {"###.", "#...", "##..", "#..."};
// Both corners belong to the area: columns 20 to 23 and rows 10 to 13.
constexpr CellArea kSquare{kLeft, kTop, kLeft + 3, kTop + 3};

class EffectsTest : public SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    frameCanvas(3);
    // Ink all around the fixture, and something in the other pictures.
    for (int x = kLeft - 2; x <= kLeft + 5; ++x)
      for (int y = kTop - 2; y <= kTop + 5; ++y) plotCell(static_cast<int16_t>(x), static_cast<int16_t>(y), 1);
    // Must come after the loop, because draw also clears the cells marked with a dot. The 8 x 8
    // block of ink becomes a ring two cells wide, in which a write past the area shows.
    draw(kFixture, kLeft, kTop);
    backupImage.at(3, 4) = 1;
    clipImage.at(5, 6) = 1;
  }

  static void draw(const std::vector<std::string>& rows, int left, int top) {
    for (size_t b = 0; b < rows.size(); ++b)
      for (size_t a = 0; a < rows[b].size(); ++a)
        plotCell(static_cast<int16_t>(left + a), static_cast<int16_t>(top + b), rows[b][a] == '#');
  }

  static std::vector<std::string> read(int left, int top, int w, int h) {
    std::vector<std::string> rows(h, std::string(w, '.'));
    for (int b = 0; b < h; ++b)
      for (int a = 0; a < w; ++a)
        if (workImage.at(left + a, top + b)) rows[b][a] = '#';
    return rows;
  }

  // Cells whose canvas cell or preview pixel does not show workImage.
  static int staleViews() {
    int n = 0;
    for (int x = 0; x < kGrobWidth; ++x)
      for (int y = 0; y < kGrobHeight; ++y) {
        const uint8_t v = workImage.at(x, y);
        n += cellColour(x, y) != canvasColours[v] || vga::pixel(160 + x, 326 + y) != previewColours[v];
      }
    return n;
  }

  static int changedOutside(const GrobImage& before, const CellArea& area) {
    int n = 0;
    for (int x = 0; x < kGrobWidth; ++x)
      for (int y = 0; y < kGrobHeight; ++y) {
        const bool inside = x >= area.x0 && x <= area.x1 && y >= area.y0 && y <= area.y1;
        n += !inside && workImage.at(x, y) != before.at(x, y);
      }
    return n;
  }
};

TEST_F(EffectsTest, EachKindTransformsTheAreaAndNothingElse) {
  struct Case {
    int kind;
    std::vector<std::string> result;
  };
  // Each row list is the F after one application. In the quarter turn the top row "###." becomes
  // the left column read from bottom to top, and the empty right column becomes the top row.
  const Case cases[] = {
      {kRotate90, {"....", "#...", "#.#.", "####"}},  // counter-clockwise
      {kRotate180, {"...#", "..##", "...#", ".###"}},
      {kFlipX, {"#...", "##..", "#...", "###."}},
      {kFlipY, {".###", "...#", "..##", "...#"}},
      {kFlipDiagonal, {"####", "#.#.", "#...", "...."}},
      {kInvert, {"...#", ".###", "..##", ".###"}},
  };
  for (const Case& c : cases) {
    draw(kFixture, kLeft, kTop);
    // Copied after the redraw, so before holds the plain F and not the previous kind's result.
    const GrobImage before = workImage, backup = backupImage, clip = clipImage;
    transformArea(c.kind, kSquare);
    EXPECT_EQ(read(kLeft, kTop, 4, 4), c.result) << "kind " << c.kind;
    EXPECT_EQ(changedOutside(before, kSquare), 0) << "kind " << c.kind;
    EXPECT_EQ(staleViews(), 0) << "kind " << c.kind;
    EXPECT_EQ(std::memcmp(backupImage.pixels, backup.pixels, kGrobBytes), 0);
    EXPECT_EQ(std::memcmp(clipImage.pixels, clip.pixels, kGrobBytes), 0);
  }
}

TEST_F(EffectsTest, RepeatsGiveThePictureBack) {
  struct Case {
    int kind;
    int times;
    CellArea area;
  };
  // The flip areas are 5 x 3 and 3 x 5 cells: not square, and with a middle row or column that
  // must map to itself.
  const Case cases[] = {
      {kRotate90, 4, kSquare},
      {kRotate180, 2, kSquare},
      {kFlipDiagonal, 2, kSquare},
      {kFlipX, 2, {kLeft - 1, kTop, kLeft + 3, kTop + 2}},
      {kFlipY, 2, {kLeft, kTop - 1, kLeft + 2, kTop + 3}},
      {kInvert, 2, {0, 0, 130, 63}},
  };
  for (const Case& c : cases) {
    const GrobImage before = workImage;
    for (int i = 0; i < c.times; ++i) transformArea(c.kind, c.area);
    EXPECT_EQ(std::memcmp(workImage.pixels, before.pixels, kGrobBytes), 0) << "kind " << c.kind;
  }
  EXPECT_EQ(staleViews(), 0);
}

TEST_F(EffectsTest, QuarterTurnMovesTheCornersCounterClockwise) {
  draw({"......", "......", "......", "......", "......", "......"}, 60, 20);
  plotCell(65, 20, 1);  // top right
  // The ink goes from (65, 20) to (60, 20), and with the second turn to (60, 25). A clockwise turn
  // would send it to (65, 25) first.
  transformArea(kRotate90, {60, 20, 65, 25});
  EXPECT_EQ(read(60, 20, 6, 6), (std::vector<std::string>{"#.....", "......", "......", "......", "......", "......"}));
  transformArea(kRotate90, {60, 20, 65, 25});
  EXPECT_EQ(read(60, 20, 6, 6), (std::vector<std::string>{"......", "......", "......", "......", "......", "#....."}));
}

TEST_F(EffectsTest, DiagonalFlipKeepsTheDiagonal) {
  const std::vector<std::string> rows = {"#.##.", ".#..#", "#.#..", "...##", "##..."};
  draw(rows, 70, 30);
  transformArea(kFlipDiagonal, {70, 30, 74, 34});
  const auto after = read(70, 30, 5, 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(after[i][i], rows[i][i]);
  // Without this an effect that changed nothing would pass, since the diagonal stays put then too.
  EXPECT_NE(after, rows);
}

TEST_F(EffectsTest, OnOneCellOnlyTheInversionChangesAnything) {
  // The second cell of the F's top row, which holds ink, so the inversion must leave 0.
  const CellArea cell{kLeft + 1, kTop, kLeft + 1, kTop};
  // Relies on the effect values being consecutive, with kRotate90 the lowest and kInvert the
  // highest.
  for (int kind = kRotate90; kind <= kInvert; ++kind) {
    draw(kFixture, kLeft, kTop);
    const GrobImage before = workImage;
    transformArea(kind, cell);
    EXPECT_EQ(workImage.at(kLeft + 1, kTop), kind == kInvert ? 0 : 1) << "kind " << kind;
    EXPECT_EQ(changedOutside(before, cell), 0) << "kind " << kind;
  }
}

TEST_F(EffectsTest, AreasTheSelectionCannotGiveAreRefused) {
  const GrobImage before = workImage;
  transformArea(kRotate90, {kLeft, kTop, kLeft + 3, kTop + 1});  // not a square
  transformArea(kInvert, {120, 0, 131, 5});                     // past the last column
  transformArea(kFlipX, {10, 10, 5, 5});                        // corners not sorted
  transformArea(6, kSquare);                                    // no such effect
  EXPECT_EQ(std::memcmp(workImage.pixels, before.pixels, kGrobBytes), 0);
}

TEST_F(EffectsTest, ApplyEffectSelectsTheRightFormAndFramesTheCanvasAgain) {
  // Rotate 90 takes a square from its start cell, whatever the pointer's
  // direction; flip y takes the rectangle as dragged.
  play("press left\nwait 5\nrelease left\n"  // the click that chose the effect
       "move " + at(kLeft, kTop) + "\npress left\nmove " + at(kLeft + 3, kTop + 1) +
       "\nwait 5\nrelease left\n");
  applyEffect(kRotate90);
  // The drag spans four columns but only two rows, so the square takes its side from the longer
  // distance.
  EXPECT_EQ(read(kLeft, kTop, 4, 4), (std::vector<std::string>{"....", "#...", "#.#.", "####"}));
  EXPECT_EQ(vga::pixel(42, 52), 3);
  EXPECT_EQ(vga::pixel(41, 53), 3);

  draw(kFixture, kLeft, kTop);
  play("press left\nwait 5\nrelease left\nmove " + at(kLeft + 3, kTop) + "\npress right\nmove " + at(kLeft, kTop + 1) + "\nwait 5\nrelease right\n");
  applyEffect(kFlipY);
  // The leftward drag covers rows 10 and 11 only: "###." becomes ".###" and "#..." becomes "...#",
  // while the lower two rows stay.
  EXPECT_EQ(read(kLeft, kTop, 4, 4), (std::vector<std::string>{".###", "...#", "##..", "#..."}));
  EXPECT_EQ(staleViews(), 0);
  EXPECT_TRUE(fullRange());
}

}  // namespace
