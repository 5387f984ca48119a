/*
 * Lets the user mark a rectangle or square of cells with the mouse and returns its sorted corners.
 * selectArea moves a cross-hair with the pointer until a button is held, then one of the two drag
 * functions polls in a loop of its own until the release and fills a Drag. Throughout, leftPenCell
 * is the position last drawn, so the old marks must be erased before it takes a new cell.
 */
#include "tools/select_area.h"

#include <algorithm>

#include "editor/editor_state.h"
#include "editor/mouse.h"
#include "editor/screen_layout.h"
#include "image/canvas.h"
#include "image/grob_image.h"
#include "tools/pen.h"

namespace {

constexpr uint8_t kSquareMarkColour = 11;  // the pointer's cell during a square drag

bool inPicture(int x, int y) { return x >= 0 && x < kGrobWidth && y >= 0 && y < kGrobHeight; }

// The pointer is confined to the canvas, so it always has a cell; should a
// host ever report none, the cross-hair's cell stands in for it.
Cell pointerCell() {
  if (mouseState.cellX == kNoCell || mouseState.cellY == kNoCell) return leftPenCell;
  return Cell{mouseState.cellX, mouseState.cellY};
}

// Corners are visited twice and a single cell four times, so visit must be harmless when repeated.
template <typename Visit>
void visitFrame(int ax, int ay, int bx, int by, Visit visit) {
  const int x0 = std::min(ax, bx), x1 = std::max(ax, bx);
  const int y0 = std::min(ay, by), y1 = std::max(ay, by);
  for (int x = x0; x <= x1; ++x) {
    visit(x, y0);
    visit(x, y1);
  }
  for (int y = y0; y <= y1; ++y) {
    visit(x0, y);
    visit(x1, y);
  }
}

void moveCrossHair(Cell to) {
  eraseCrossHair(leftPenCell.x, leftPenCell.y);
  drawCrossHair(to.x, to.y);
  leftPenCell = to;
  updateReadout();
}

// start and end count only once done is true; end may lie left of or above start.
struct Drag {
  bool done = false;
  Cell start;
  Cell end;
};

void rectangleDrag(int button, Drag& drag) {
  if (!buttonHeld(button)) return;
  eraseCrossHair(leftPenCell.x, leftPenCell.y);
  const Cell start = leftPenCell;
  pollMouse();
  leftPenCell = pointerCell();
  drawAreaFrame(start.x, start.y, leftPenCell.x, leftPenCell.y, markerColour);
  do {
    pollMouse();
    const Cell here = pointerCell();
    // Here continue goes on to the buttonHeld test, so a resting pointer still notices the
    // release.
    if (here == leftPenCell) continue;
    restoreAreaFrame(start.x, start.y, leftPenCell.x, leftPenCell.y);
    leftPenCell = here;
    drawAreaFrame(start.x, start.y, here.x, here.y, markerColour);
    updateReadout();
  } while (buttonHeld(button));
  restoreAreaFrame(start.x, start.y, leftPenCell.x, leftPenCell.y);
  leftPenCell = pointerCell();
  waitRelease();
  drag = Drag{true, start, leftPenCell};
}

void squareDrag(int button, Drag& drag) {
  if (!buttonHeld(button)) return;
  eraseCrossHair(leftPenCell.x, leftPenCell.y);
  const int sx = leftPenCell.x, sy = leftPenCell.y;
  // Largest offset that keeps the square inside the picture: from (120, 10) it is min(10, 53) =
  // 10, so the far corner can reach (130, 20).
  const int d = std::min(130 - sx, 63 - sy);
  confinePointer(cellLeft(sx), cellTop(sy), cellLeft(sx) + 4 * d, cellTop(sy) + 4 * d);
  paintCell(static_cast<int16_t>(sx), static_cast<int16_t>(sy), kSquareMarkColour);
  // In the last column or row there is no room for a side of 1: the square
  // is then the start cell alone.
  int s = std::min(1, d);
  do {
    pollMouse();
    const Cell here = pointerCell();
    if (here == leftPenCell) continue;
    restoreAreaFrame(sx, sy, sx + s, sy + s);
    leftPenCell = here;
    // The larger offset wins: 3 right and 7 down gives s = 7, a square of 8 x 8 cells. The
    // pointer's cell is thus on the right column or bottom row, and restoring the frame also
    // removes its mark.
    s = std::clamp(std::max(here.x - sx, here.y - sy), 0, d);
    drawAreaFrame(sx, sy, sx + s, sy + s, markerColour);
    paintCell(here.x, here.y, kSquareMarkColour);
    updateReadout();
  } while (buttonHeld(button));
  restoreAreaFrame(sx, sy, sx + s, sy + s);
  leftPenCell = pointerCell();
  waitRelease();
  // A press released without moving keeps the first s, so where there is room it selects 2 x 2
  // cells.
  drag = Drag{true, Cell{static_cast<int16_t>(sx), static_cast<int16_t>(sy)},
              Cell{static_cast<int16_t>(sx + s), static_cast<int16_t>(sy + s)}};
}

}  // namespace

void drawAreaFrame(int ax, int ay, int bx, int by, uint8_t colour) {
  visitFrame(ax, ay, bx, by, [colour](int x, int y) {
    if (inPicture(x, y)) paintCell(static_cast<int16_t>(x), static_cast<int16_t>(y), colour);
  });
}

// Needs the corners the frame was drawn with, since nothing records which cells were painted.
void restoreAreaFrame(int ax, int ay, int bx, int by) {
  visitFrame(ax, ay, bx, by, [](int x, int y) {
    if (inPicture(x, y)) redrawCell(static_cast<int16_t>(x), static_cast<int16_t>(y));
  });
}

CellArea selectArea(bool square) {
  confinePointer(kCanvasLeft, kCanvasTop, kCanvasRight, kCanvasBottom);
  placePointer(304, 181);
  pollMouse();
  leftPenCell = Cell{mouseState.cellX, mouseState.cellY};
  if (leftPenCell.none()) leftPenCell = Cell{65, 32};  // the cell under (304, 181)
  drawCrossHair(leftPenCell.x, leftPenCell.y);
  updateReadout();
  const auto dragStep = square ? squareDrag : rectangleDrag;
  Drag drag;
  while (!drag.done) {
    pollMouse();
    const Cell here = pointerCell();
    if (!(here == leftPenCell)) moveCrossHair(here);
    dragStep(0, drag);
    // Skipped once the left button's drag is done, or a held right button could start another and
    // replace the result.
    if (!drag.done) dragStep(1, drag);
  }
  redrawCell(leftPenCell.x, leftPenCell.y);
  confinePointer(0, 0, 639, 479);
  CellArea area;
  // A rectangle can be dragged in any direction: (40, 20) to (10, 30) gives x 10..40 and y 20..30.
  area.x0 = static_cast<uint16_t>(std::min(drag.start.x, drag.end.x));
  area.x1 = static_cast<uint16_t>(std::max(drag.start.x, drag.end.x));
  area.y0 = static_cast<uint16_t>(std::min(drag.start.y, drag.end.y));
  area.y1 = static_cast<uint16_t>(std::max(drag.start.y, drag.end.y));
  return area;
}
