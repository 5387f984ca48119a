// Freehand drawing: the pen's last cells, the four brushes and their
// indicator, the special-mode line and the line walk stepLine.
#pragma once
#include <cstdint>
#include <functional>

struct Cell {
  int16_t x = 500;  // 500: no cell
  int16_t y = 500;
  bool none() const { return x == 500; }
  bool operator==(const Cell&) const = default;
};

extern uint8_t brushNumber;  // 0 single cell, 1 plus, 2 square, 3 disc
extern Cell leftPenCell;     // the cell last written by the left button
extern Cell rightPenCell;    // the cell last written by the right button

void stampBrush(int16_t x, int16_t y, uint8_t value);
void drawBrushIndicator();
void cycleBrush();
void joinPenStroke();
// Visits every cell from a up to, but not including, b.
void stepLine(Cell a, Cell b, const std::function<void(Cell)>& visit);
