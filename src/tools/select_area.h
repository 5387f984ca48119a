// The area selection on the canvas, shared by the clipboard and the effects,
// and the frame of a rectangle of cells that both show while dragging.
#pragma once
#include <cstdint>

// Inclusive cell corners, x0 <= x1 and y0 <= y1.
struct CellArea {
  uint16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// square false: any rectangle; square true: a square that grows right and
// down from the cell where the button went down. The caller hides the
// pointer around the call; there is no cancel.
CellArea selectArea(bool square);

// The outline of the rectangle spanned by two cells, in any order: rows y0
// and y1, then columns x0 and x1. Cells outside the picture are skipped.
void drawAreaFrame(int ax, int ay, int bx, int by, uint8_t colour);
void restoreAreaFrame(int ax, int ay, int bx, int by);
