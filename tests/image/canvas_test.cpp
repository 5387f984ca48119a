/*
 * Checks that operations on the picture keep the bytes of workImage, the enlarged canvas and the
 * small preview in step. The usual course is to draw a known pattern, copy the screen or the
 * picture, run an operation and compare the result cell by cell or as a whole. The pictures,
 * inkValue, gridOn and markerColour are globals shared with the drawing code, so their values must
 * be in place before the call under test.
 */
#include "image/canvas.h"

#include <cstring>

#include "editor/screen_layout.h"
#include "ui/screen_fixture.h"

namespace {

class CanvasTest : public ScreenTest {
 protected:
  // A picture with ink on no regular pitch, so that a shift by one shows.
  static uint8_t pattern(int x, int y) { return (x * 7 + y * 3) % 5 == 0 || (x == 3 && y < 20); }

  static void drawPattern() {
    for (int x = 0; x < kGrobWidth; ++x)
      for (int y = 0; y < kGrobHeight; ++y) plotCell(x, y, pattern(x, y));
  }

  // The canvas and the middle preview show workImage, cell by cell.
  static void expectViewsShowWorkImage() {
    int wrong = 0;
    for (int x = 0; x < kGrobWidth; ++x)
      for (int y = 0; y < kGrobHeight; ++y) {
        // The value indexes the colour tables directly, so this check suits pictures of 0 and 1,
        // such as pattern() gives.
        const uint8_t v = workImage.at(x, y);
        if (cellColour(x, y) != canvasColours[v] ||
            vga::pixel(kWorkPreviewLeft + x, kPreviewTop + y) != previewColours[v])
          ++wrong;
      }
    EXPECT_EQ(wrong, 0) << "cells or preview pixels out of step with workImage";
  }
};

TEST_F(CanvasTest, PlotCellWritesThePictureItsCellAndItsPreviewPixelOnly) {
  const auto before = screen();
  plotCell(5, 7, 1);
  EXPECT_EQ(workImage.at(5, 7), 1);
  EXPECT_EQ(cellColour(5, 7), 14);
  // The preview pixel of cell (5, 7): the work preview starts at (160, 326), one screen pixel to a
  // cell.
  EXPECT_EQ(vga::pixel(165, 333), 15);
  const auto after = screen();
  int changed = 0;
  for (size_t i = 0; i < after.size(); ++i) changed += after[i] != before[i];
  // Nine pixels for the 3 by 3 cell on the canvas, one for the preview.
  EXPECT_EQ(changed, 9 + 1) << "the gaps around the cell must stay as they were";

  plotCell(5, 7, 0);
  EXPECT_EQ(workImage.at(5, 7), 0);
  EXPECT_EQ(screen(), before);
}

TEST_F(CanvasTest, ShowPictureAndShowPreviewDrawWhatTheCellByCellWritesDraw) {
  // Values other than 0 and 1 count as ink, as everywhere on the canvas; the
  // grid and a screen of every colour around the views must stay as they are.
  for (int i = 0; i < kGrobBytes; ++i) {
    // Four bytes in every eleven become ink, with values 1 to 3: i = 8 gives 63352 % 11 = 3, below
    // 4, so 1 + 8 % 3 = 3; i = 1 gives 10, so 0.
    workImage.pixels[i] = static_cast<uint8_t>((i * 7919) % 11 < 4 ? 1 + i % 3 : 0);
    clipImage.pixels[i] = static_cast<uint8_t>((i * 104729) % 5 == 0);
  }
  const auto background = [] {
    for (int y = 0; y < vga::kHeight; ++y)
      for (int x = 0; x < vga::kWidth; ++x) vga::setPixel(x, y, static_cast<uint8_t>((x + 5 * y) % 16));
    drawGrid(true);
  };
  background();
  // The slow way, one cell at a time, makes the reference screen for the whole-picture calls
  // below.
  for (int16_t x = 0; x < kGrobWidth; ++x)
    for (int16_t y = 0; y < kGrobHeight; ++y) showCell(x, y);
  for (int x = 0; x < kGrobWidth; ++x)
    for (int y = 0; y < kGrobHeight; ++y)
      gfx::putPixel(kClipPreviewLeft + x, kPreviewTop + y, previewColours[clipImage.at(x, y) != 0]);
  const auto cellByCell = screen();
  const int fillAfterCells = gfx::fillColour();

  background();
  // A known other colour, so that the last check can't pass on a fill colour merely left over from
  // the first pass.
  gfx::setFillColour(3);
  showPicture();
  showPreview(clipImage, kClipPreviewLeft);
  EXPECT_EQ(screen(), cellByCell);
  EXPECT_EQ(gfx::fillColour(), fillAfterCells) << "the fill colour is left as the last cell's";
}

TEST_F(CanvasTest, ClippedWritesOffThePictureChangeNothing) {
  drawPattern();
  const auto before = screen();
  GrobImage picture = workImage;
  // The first four lie just past each edge of the 131 by 64 picture; the last two are far out, up
  // to the limits of int16_t.
  const int16_t cells[][2] = {{131, 0}, {-1, 5}, {0, 64}, {0, -1}, {500, 500}, {-32768, 32767}};
  for (const auto& c : cells) {
    plotCellClipped(c[0], c[1], 1);
    redrawCellClipped(c[0], c[1]);
  }
  EXPECT_EQ(std::memcmp(picture.pixels, workImage.pixels, kGrobBytes), 0);
  EXPECT_EQ(screen(), before);

  // The far corner is still inside, so a limit one too tight fails here; the pattern leaves this
  // cell blank (1099 % 5 = 4), so the write shows.
  plotCellClipped(130, 63, 1);
  EXPECT_EQ(workImage.at(130, 63), 1);
  EXPECT_EQ(cellColour(130, 63), 14);
}

TEST_F(CanvasTest, CrossHairPaintsRowAndColumnInTheMarkerColourAndErasesToThePicture) {
  drawPattern();
  drawGrid(true);
  const auto before = screen();
  markerColour = 9;
  drawCrossHair(20, 30);
  int wrong = 0;
  for (int x = 0; x < kGrobWidth; ++x)
    for (int y = 0; y < kGrobHeight; ++y) {
      const int expected = (x == 20 || y == 30) ? 9 : canvasColours[workImage.at(x, y)];
      wrong += cellColour(x, y) != expected;
    }
  EXPECT_EQ(wrong, 0);
  // Cells come every 4 pixels, 3 of cell and 1 of gap: column 20 covers x 123 to 125 and its gap
  // is 126. Row 100 is well away from the painted row.
  EXPECT_EQ(vga::pixel(46 + 4 * 20, 100), 8) << "the grid gap beside the column is not painted";

  eraseCrossHair(20, 30);
  EXPECT_EQ(screen(), before);
}

// Directions 0 to 3 move the picture up, down, left and right: up means that (x, y) takes the old
// (x, y + 1), and the bottom row enters.
struct ScrollCase {
  int direction;
  uint8_t ink;
  int fromX, fromY;  // new (x, y) takes old (x + fromX, y + fromY)
};

// GoogleTest calls this to name the case in its output; the cast keeps ink from printing as a
// character.
void PrintTo(const ScrollCase& c, std::ostream* os) {
  *os << "direction " << c.direction << ", ink " << int(c.ink);
}

class ScrollTest : public CanvasTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(ScrollTest, ShiftsByOnePixelAndFillsTheEnteringEdgeWithTheRightButtonValue) {
  const ScrollCase c = GetParam();
  inkValue = c.ink;
  drawPattern();
  // A key left waiting, which the scroll must have taken from the buffer by the time it returns.
  kbd::pushChar('x');
  scrollPicture(c.direction);

  // With ink 0 the entering edge is therefore filled with 1, not left blank.
  const uint8_t n = 1 - c.ink;
  int wrong = 0;
  for (int x = 0; x < kGrobWidth; ++x)
    for (int y = 0; y < kGrobHeight; ++y) {
      const int sx = x + c.fromX, sy = y + c.fromY;
      const bool inside = sx >= 0 && sx < kGrobWidth && sy >= 0 && sy < kGrobHeight;
      wrong += workImage.at(x, y) != (inside ? pattern(sx, sy) : n);
    }
  EXPECT_EQ(wrong, 0);
  expectViewsShowWorkImage();
  EXPECT_EQ(vga::pixel(42, 52), 3) << "the frame is back in colour 3";
  EXPECT_EQ(vga::pixel(41, 53), 3);
  EXPECT_EQ(kbd::waitingBytes(), 0);
}

INSTANTIATE_TEST_SUITE_P(EachDirection, ScrollTest,
                         ::testing::Values(ScrollCase{0, 1, 0, 1}, ScrollCase{1, 1, 0, -1},
                                           ScrollCase{2, 1, 1, 0}, ScrollCase{3, 1, -1, 0},
                                           ScrollCase{0, 0, 0, 1}, ScrollCase{3, 0, -1, 0}));

TEST_F(CanvasTest, FourScrollsLoseTheTopRowAndTheLeftColumn) {
  drawPattern();
  // Up then down pushes out the top row and brings it back blank, while the bottom row returns
  // intact; left then right does the same to the left column. The blank edges need inkValue to be
  // 1 here.
  for (int d = 0; d < 4; ++d) scrollPicture(d);
  int wrong = 0;
  for (int x = 0; x < kGrobWidth; ++x)
    for (int y = 0; y < kGrobHeight; ++y)
      wrong += workImage.at(x, y) != ((x == 0 || y == 0) ? 0 : pattern(x, y));
  EXPECT_EQ(wrong, 0);
  expectViewsShowWorkImage();
}

TEST_F(CanvasTest, RestoreBringsBackThePictureOfTheBackup) {
  drawPattern();
  const GrobImage atBackup = workImage;
  backupPicture();
  int wrong = 0;
  for (int x = 0; x < kGrobWidth; ++x)
    for (int y = 0; y < kGrobHeight; ++y)
      wrong += vga::pixel(kBackupPreviewLeft + x, kPreviewTop + y) != previewColours[pattern(x, y)];
  EXPECT_EQ(wrong, 0) << "backup preview";

  // Changes both single cells and the position of everything, so the restore has to bring back the
  // whole picture.
  for (int x = 0; x < 60; ++x) plotCell(x, 10, 1);
  scrollPicture(1);
  restorePicture();
  EXPECT_EQ(std::memcmp(atBackup.pixels, workImage.pixels, kGrobBytes), 0);
  EXPECT_EQ(std::memcmp(atBackup.pixels, backupImage.pixels, kGrobBytes), 0);
  expectViewsShowWorkImage();
  EXPECT_EQ(vga::pixel(13, 324), 3);
  EXPECT_EQ(vga::pixel(14, 325), 3);
  EXPECT_EQ(vga::pixel(147, 391), 3);
}

class ClearTest : public CanvasTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ClearTest, BlanksCanvasAndPreviewAndRedrawsTheGridOnlyWhenShown) {
  gridOn = GetParam();
  drawPattern();
  backupPicture();
  // Drawn even when gridOn is false, so that the gap lines hold colour 8 and the clear has to
  // remove them.
  drawGrid(true);
  const GrobImage backup = backupImage;
  clearPicture();

  for (int i = 0; i < kGrobBytes; ++i) ASSERT_EQ(workImage.pixels[i], 0) << i;
  EXPECT_EQ(std::memcmp(backup.pixels, backupImage.pixels, kGrobBytes), 0);
  expectViewsShowWorkImage();
  const int gap = gridOn ? 8 : 0;
  EXPECT_EQ(vga::pixel(46, 55), gap) << "vertical gap line";
  EXPECT_EQ(vga::pixel(44, 57), gap) << "horizontal gap line";
  // pattern(10, 0) is ink (70 % 5 = 0), so a backup preview wrongly blanked would show.
  EXPECT_EQ(vga::pixel(kBackupPreviewLeft + 10, kPreviewTop), previewColours[pattern(10, 0)])
      << "the backup preview is untouched";
}

INSTANTIATE_TEST_SUITE_P(GridShownOrNot, ClearTest, ::testing::Bool());

}  // namespace
