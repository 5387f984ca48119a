/*
 * Runs the mouse loop of the shape tools and writes single cells for them. Each pass polls the
 * mouse, moves the cross-hair and offers both buttons to the DragStep until one reports a shape.
 * leftPenCell carries the cross-hair's position between passes and is the cell redrawn at the end.
 */
#include "tools/shape_tool.h"

#include "editor/editor_state.h"
#include "editor/mouse.h"
#include "editor/screen_layout.h"
#include "image/canvas.h"
#include "image/grob_image.h"

namespace {

bool inPicture(int x, int y) { return x >= 0 && x < kGrobWidth && y >= 0 && y < kGrobHeight; }

}  // namespace

Cell pointerCell() { return Cell{mouseState.cellX, mouseState.cellY}; }

uint8_t buttonValue(int button) {
  // With inkValue 1 the right button writes 0, and with 0 it writes 1.
  return button == 0 ? inkValue : static_cast<uint8_t>(1 - inkValue);
}

void writeShapeCell(int x, int y, CellWrite how, uint8_t value) {
  // Tested before the narrowing to int16_t, which could wrap a far-off coordinate into the
  // picture.
  if (!inPicture(x, y)) return;
  const auto cx = static_cast<int16_t>(x), cy = static_cast<int16_t>(y);
  switch (how) {
    case CellWrite::band: paintCell(cx, cy, markerColour); break;
    case CellWrite::restore: redrawCell(cx, cy); break;
    case CellWrite::commit: plotCell(cx, cy, value); break;
  }
}

void runShapeToolLoop(const DragStep& dragStep) {
  // Every position in this rectangle has a canvas cell.
  confinePointer(kCanvasLeft, kCanvasTop, kCanvasRight, kCanvasBottom);
  hidePointer();
  placePointer(304, 181);
  pollMouse();
  leftPenCell = pointerCell();
  drawCrossHair(leftPenCell.x, leftPenCell.y);
  updateReadout();
  bool done = false;
  while (!done) {
    pollMouse();
    const Cell here = pointerCell();
    if (!here.none() && !(here == leftPenCell)) {
      eraseCrossHair(leftPenCell.x, leftPenCell.y);
      drawCrossHair(here.x, here.y);
      leftPenCell = here;
      updateReadout();
    }
    done = dragStep(0);
    // Asked only if the left button gave no shape, so a false here cannot overwrite a true.
    if (!done) done = dragStep(1);
  }
}

void runShapeTool(const DragStep& dragStep) {
  runShapeToolLoop(dragStep);
  redrawCell(leftPenCell.x, leftPenCell.y);
  showPointer();
  confinePointer(0, 0, 639, 479);
}
