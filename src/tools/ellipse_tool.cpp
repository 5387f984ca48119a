#include "tools/ellipse_tool.h"

#include <algorithm>
#include <cmath>

#include "editor/editor_state.h"
#include "editor/mouse.h"
#include "editor/screen_layout.h"
#include "image/canvas.h"
#include "tools/circle_tool.h"

namespace {

bool ellipseDrag(int variant, int button) {
  if (!buttonHeld(button) || pointerCell().none()) return false;
  eraseCrossHair(leftPenCell.x, leftPenCell.y);
  const Cell anchor = pointerCell();
  EllipseShape shape;
  shape.centre = anchor;
  // The pointer stays right of and below the anchor.
  confinePointer(cellLeft(anchor.x), cellTop(anchor.y), kCanvasRight, kCanvasBottom);
  pollMouse();
  drawEllipse(shape, kCircleBand, 0);
  paintCell(anchor.x, anchor.y, markerColour);
  leftPenCell = pointerCell();
  do {
    pollMouse();
    const Cell here = pointerCell();
    if (!here.none() && !(here == leftPenCell)) {
      drawEllipse(shape, kCircleRestore, 0);
      redrawCell(leftPenCell.x, leftPenCell.y);
      paintCell(anchor.x, anchor.y, markerColour);
      shape = ellipseShape(anchor, here);
      leftPenCell = here;
      drawEllipse(shape, kCircleBand, 0);
      paintCell(here.x, here.y, markerColour);
      updateReadout();
    }
  } while (buttonHeld(button));
  redrawCell(anchor.x, anchor.y);
  redrawCell(leftPenCell.x, leftPenCell.y);
  // The commit takes the shape last computed, not the pointer's cell now.
  if (variant == kFilledEllipse)
    fillEllipse(shape, buttonValue(button));
  else
    drawEllipse(shape, kCircleCommit, buttonValue(button));
  waitRelease();
  return true;
}

}  // namespace

EllipseShape ellipseShape(Cell anchor, Cell pointer) {
  // The confined pointer never lies left of or above the anchor.
  const int w = std::max(0, pointer.x - anchor.x), h = std::max(0, pointer.y - anchor.y);
  EllipseShape shape;
  shape.centre = Cell{static_cast<int16_t>(anchor.x + w / 2), static_cast<int16_t>(anchor.y + h / 2)};
  // Double precision for k and for the products with it: where a product
  // lies within rounding error of a half, this precision decides the cell.
  if (w >= h) {
    shape.vertical = false;
    shape.R = w / 2;
    shape.k = w == 0 ? 1.0 : static_cast<double>(h) / w;
  } else {
    shape.vertical = true;
    shape.R = h / 2;
    shape.k = static_cast<double>(w) / h;
  }
  return shape;
}

int nearestUp(double v) { return static_cast<int>(std::floor(v + 0.5)); }

void ellipseCells(const EllipseShape& shape, bool filled, const std::function<void(int, int)>& visit) {
  const int cx = shape.centre.x, cy = shape.centre.y, R = shape.R;
  // The spans are named as for a wide ellipse; a tall one swaps the axes.
  const auto cell = [&](int along, int across) {
    if (shape.vertical)
      visit(cx + across, cy + along);
    else
      visit(cx + along, cy + across);
  };
  const int limit = octantLimit(R);
  for (int i = 0; i <= limit; ++i) {
    const int j = static_cast<int>(std::lround(std::sqrt(static_cast<double>(R * R - i * i))));
    // The products in double precision, as k is.
    const int a = nearestUp(j * shape.k), b = nearestUp(i * shape.k);
    if (!filled && !shape.vertical) {
      visitEightCells(cx, cy, i, a, j, b, visit);
    } else if (!filled) {
      visitEightCells(cx, cy, a, i, b, j, visit);
    } else {
      for (int t = -i; t <= i; ++t) {
        cell(t, a);
        cell(t, -a);
      }
      for (int t = -j; t <= j; ++t) {
        cell(t, b);
        cell(t, -b);
      }
    }
  }
}

void drawEllipse(const EllipseShape& shape, int mode, uint8_t value) {
  const CellWrite how = circleModeWrite(mode);
  ellipseCells(shape, false, [how, value](int x, int y) { writeShapeCell(x, y, how, value); });
}

void fillEllipse(const EllipseShape& shape, uint8_t value) {
  ellipseCells(shape, true, [value](int x, int y) { writeShapeCell(x, y, CellWrite::commit, value); });
}

void runEllipseTool(int variant) {
  runShapeTool([variant](int button) { return ellipseDrag(variant, button); });
}
