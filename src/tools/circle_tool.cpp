/*
 * Draws circles and discs by dragging from the centre to the rim. runCircleTool hands circleDrag
 * to the shared shape loop; circleDrag turns two cells into a radius, and drawCircle walks
 * circleCells in band, restore or commit mode. leftPenCell holds the band's current rim cell
 * between polls, so a restore computes the same radius and visits the same cells.
 */
#include "tools/circle_tool.h"

#include <cmath>

#include "editor/mouse.h"
#include "editor/screen_layout.h"
#include "image/canvas.h"

namespace {

constexpr uint8_t kCircleMarkColour = 11;  // the centre's and the pointer's marks

// Neither the square root of an integer nor r * sqrt(2) / 2 falls on a half,
// so the rounding rule for ties never matters here.
int nearestRoot(long n) { return static_cast<int>(std::lround(std::sqrt(static_cast<double>(n)))); }

// Returns false, with nothing drawn, unless the button is down on the canvas; true means a
// finished shape.
bool circleDrag(int variant, int button) {
  if (!buttonHeld(button) || pointerCell().none()) return false;
  eraseCrossHair(leftPenCell.x, leftPenCell.y);
  const Cell centre = pointerCell();
  pollMouse();
  leftPenCell = pointerCell();
  drawCircle(centre.x, centre.y, circleRadius(centre, leftPenCell), kCircleBand, 0, false);
  paintCell(centre.x, centre.y, kCircleMarkColour);
  do {
    pollMouse();
    const Cell here = pointerCell();
    if (!here.none() && !(here == leftPenCell)) {
      drawCircle(centre.x, centre.y, circleRadius(centre, leftPenCell), kCircleRestore, 0, false);
      // The pointer's mark can lie off the outline and needs its own redraw: one cell right and
      // one down gives radius 1, which takes only the centre's four direct neighbours.
      redrawCell(leftPenCell.x, leftPenCell.y);
      leftPenCell = here;
      drawCircle(centre.x, centre.y, circleRadius(centre, leftPenCell), kCircleBand, 0, false);
      paintCell(here.x, here.y, kCircleMarkColour);
      updateReadout();
    }
  } while (buttonHeld(button));
  redrawCell(leftPenCell.x, leftPenCell.y);
  // The band is always the outline; only the commit fills.
  const bool filled = variant == kDisc;
  // No restore comes first: the commit visits every band cell again, since the disc's spans end on
  // the outline's cells.
  drawCircle(centre.x, centre.y, circleRadius(centre, leftPenCell), kCircleCommit,
             buttonValue(button), filled);
  waitRelease();
  redrawCell(centre.x, centre.y);
  return true;
}

}  // namespace

// A mode other than band and restore counts as a commit.
CellWrite circleModeWrite(int mode) {
  switch (mode) {
    case kCircleBand: return CellWrite::band;
    case kCircleRestore: return CellWrite::restore;
    default: return CellWrite::commit;
  }
}

int circleRadius(Cell centre, Cell pointer) {
  const long dx = centre.x - pointer.x, dy = centre.y - pointer.y;
  return nearestRoot(dx * dx + dy * dy);
}

int octantLimit(int r) { return static_cast<int>(std::lround(std::sqrt(2.0) * r / 2.0)); }

void visitEightCells(int x, int y, int p, int q, int s, int t, const std::function<void(int, int)>& visit) {
  visit(x + p, y + q);
  visit(x + s, y + t);
  visit(x + p, y - q);
  visit(x + s, y - t);
  visit(x - p, y + q);
  visit(x - s, y + t);
  visit(x - p, y - q);
  visit(x - s, y - t);
}

void circleCells(int x, int y, int r, bool filled, const std::function<void(int, int)>& visit) {
  const int limit = octantLimit(r);
  // For r = 5 the limit is 4 and j runs 5, 5, 5, 4, 3. In a disc, row y + 5 is thus written at
  // half-widths 0, 1 and 2, each step widening the last.
  for (int i = 0; i <= limit; ++i) {
    // r^2 - i^2 as an exact integer: never negative, since i <= L.
    const int j = nearestRoot(static_cast<long>(r) * r - static_cast<long>(i) * i);
    if (!filled) {
      visitEightCells(x, y, i, j, j, i, visit);
    } else {
      for (int t = x - i; t <= x + i; ++t) visit(t, y + j);
      for (int t = x - i; t <= x + i; ++t) visit(t, y - j);
      for (int t = x - j; t <= x + j; ++t) visit(t, y + i);
      for (int t = x - j; t <= x + j; ++t) visit(t, y - i);
    }
  }
}

void drawCircle(int16_t x, int16_t y, int r, int mode, uint8_t value, bool filled) {
  const CellWrite how = circleModeWrite(mode);
  circleCells(x, y, r, filled, [how, value](int cx, int cy) { writeShapeCell(cx, cy, how, value); });
}

void runCircleTool(int variant) {
  runShapeTool([variant](int button) { return circleDrag(variant, button); });
}
