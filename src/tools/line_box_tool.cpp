/*
 * Turns one press, drag and release into a line or a box. The shared cross-hair loop tries
 * lineBoxDrag with each button; a held one fixes the start cell, keeps the moving end in
 * leftPenCell and replaces one rubber band by the next until release. The picture itself changes
 * only in commitLineBox, after the drag.
 */
#include "tools/line_box_tool.h"

#include <algorithm>

#include "editor/mouse.h"
#include "editor/screen_layout.h"
#include "image/canvas.h"

namespace {

// Row y0, row y1, then column x0, column x1, each in ascending order.
void boxOutline(Cell a, Cell b, CellWrite how, uint8_t value) {
  // The drag may go in any direction: from (10, 8) to (4, 3) this gives columns 4 to 10 and rows 3
  // to 8.
  const int x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
  const int y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
  for (int x = x0; x <= x1; ++x) writeShapeCell(x, y0, how, value);
  for (int x = x0; x <= x1; ++x) writeShapeCell(x, y1, how, value);
  for (int y = y0; y <= y1; ++y) writeShapeCell(x0, y, how, value);
  for (int y = y0; y <= y1; ++y) writeShapeCell(x1, y, how, value);
}

// The walk from the press towards the release, then both ends: swapping the
// ends can give other cells.
void lineCells(Cell a, Cell b, CellWrite how, uint8_t value) {
  // stepLine leaves out b and visits nothing when a equals b, so the writes below complete the
  // line. From (0, 0) to (1, 1) the walk passes (1, 0), the other way round (0, 1).
  stepLine(a, b, [how, value](Cell c) { writeShapeCell(c.x, c.y, how, value); });
  writeShapeCell(a.x, a.y, how, value);
  writeShapeCell(b.x, b.y, how, value);
}

void filledBox(Cell a, Cell b, uint8_t value) {
  const int x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
  const int y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
  for (int x = x0; x <= x1; ++x)
    for (int y = y0; y <= y1; ++y) writeShapeCell(x, y, CellWrite::commit, value);
}

bool lineBoxDrag(int variant, int button) {
  if (!buttonHeld(button) || pointerCell().none()) return false;
  eraseCrossHair(leftPenCell.x, leftPenCell.y);
  const Cell start = pointerCell();
  leftPenCell = start;
  pollMouse();
  drawLineBoxBand(variant, start, leftPenCell, CellWrite::band);
  do {
    pollMouse();
    const Cell here = pointerCell();
    if (!here.none() && !(here == leftPenCell)) {
      // Needs the old end, so leftPenCell may change only after this.
      drawLineBoxBand(variant, start, leftPenCell, CellWrite::restore);
      leftPenCell = here;
      drawLineBoxBand(variant, start, leftPenCell, CellWrite::band);
      updateReadout();
    }
  } while (buttonHeld(button));
  // The band is not restored first, because the commit writes each of its cells anyway.
  commitLineBox(variant, start, leftPenCell, buttonValue(button));
  waitRelease();
  return true;
}

}  // namespace

void drawLineBoxBand(int variant, Cell a, Cell b, CellWrite how) {
  if (variant == kLine)
    lineCells(a, b, how, 0);
  else
    boxOutline(a, b, how, 0);
}

void commitLineBox(int variant, Cell a, Cell b, uint8_t value) {
  switch (variant) {
    case kBoxOutline: boxOutline(a, b, CellWrite::commit, value); break;
    case kFilledBox: filledBox(a, b, value); break;
    default: lineCells(a, b, CellWrite::commit, value); break;
  }
}

void runLineBoxTool(int variant) {
  runShapeTool([variant](int button) { return lineBoxDrag(variant, button); });
}
