#include "tools/pen.h"

#include <array>
#include <cstdlib>
#include <span>

#include "editor/editor_state.h"
#include "editor/mouse.h"
#include "image/canvas.h"
#include "platform/graphics.h"

uint8_t brushNumber = 0;  // the pen's brush: 0 single cell, 1 plus, 2 square, 3 disc
Cell leftPenCell;         // the cell last written by the left button, or none
Cell rightPenCell;        // the cell last written by the right button, or none

namespace {

struct Offset {
  int dx;
  int dy;
};

constexpr Offset kSingle[] = {{0, 0}};
constexpr Offset kPlus[] = {{0, 0}, {-1, 0}, {1, 0}, {0, 1}, {0, -1}};
constexpr Offset kSquare[] = {{0, 0},  {-1, 0}, {1, 0},  {0, 1}, {0, -1},
                              {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};

// The disc, row by row from the top, each row from the left.
constexpr std::array<Offset, 37> makeDisc() {
  constexpr int halfWidth[7] = {1, 2, 3, 3, 3, 2, 1};
  std::array<Offset, 37> cells{};
  int n = 0;
  for (int dy = -3; dy <= 3; ++dy)
    for (int dx = -halfWidth[dy + 3]; dx <= halfWidth[dy + 3]; ++dx) cells[n++] = {dx, dy};
  return cells;
}
constexpr std::array<Offset, 37> kDisc = makeDisc();

// The order of the offsets is the order in which the stamp writes its cells.
std::span<const Offset> brushShape(uint8_t brush) {
  switch (brush & 3) {
    case 1: return kPlus;
    case 2: return kSquare;
    case 3: return kDisc;
    default: return kSingle;
  }
}

}  // namespace

void stampBrush(int16_t x, int16_t y, uint8_t value) {
  for (const Offset& o : brushShape(brushNumber)) {
    const int cx = x + o.dx, cy = y + o.dy;  // in int: no wrap near the 16-bit limits
    if (cx < 0 || cx > 130 || cy < 0 || cy > 63) continue;
    plotCell(static_cast<int16_t>(cx), static_cast<int16_t>(cy), value);
  }
}

void drawBrushIndicator() {
  gfx::setFillColour(0);
  gfx::bar(513, 331, 567, 385);
  gfx::setFillColour(14);
  for (const Offset& o : brushShape(brushNumber)) {
    const int i = 3 + o.dx, j = 3 + o.dy;
    gfx::bar(527 + 4 * i, 345 + 4 * j, 529 + 4 * i, 347 + 4 * j);
  }
}

void cycleBrush() {
  hidePointer();
  brushNumber = static_cast<uint8_t>((brushNumber + 1) % 4);
  drawBrushIndicator();
  showPointer();
}

void joinPenStroke() {
  hidePointer();
  const Cell pointer{mouseState.cellX, mouseState.cellY};
  // Off the canvas there is nothing to join.
  if (!pointer.none()) {
    const bool left = buttonHeld(0);
    const Cell last = left ? leftPenCell : rightPenCell;
    const uint8_t value = left ? inkValue : static_cast<uint8_t>(1 - inkValue);
    if ((left || buttonHeld(1)) && !last.none()) {
      stepLine(pointer, last, [value](Cell c) { plotCell(c.x, c.y, value); });
      plotCell(pointer.x, pointer.y, value);
    }
  }
  showPointer();
}

void stepLine(Cell a, Cell b, const std::function<void(Cell)>& visit) {
  const int sx = a.x > b.x ? -1 : 1;
  const int sy = a.y > b.y ? -1 : 1;
  const int dx = std::abs(b.x - a.x);
  const int dy = std::abs(b.y - a.y);
  // e < 0 steps along y, otherwise along x; a tie goes along x first.
  int e = dx == 0 ? -1 : 0;
  int x = a.x, y = a.y;
  while (x != b.x || y != b.y) {
    visit(Cell{static_cast<int16_t>(x), static_cast<int16_t>(y)});
    if (e < 0) {
      y += sy;
      e += dx;
    } else {
      x += sx;
      e -= dy;
    }
  }
}
