// The transfer menu: four port cells, a send and a receive button, leave.
#pragma once

struct CellRect {
  int x1, y1, x2, y2;
};

extern const CellRect comCells[4];     // the port cells COM1..COM4
extern const char* const comDigits[10];  // "1 2" (rows 0-4) and "3 4" (rows 5-9), '#' a dot

// Key H, icon 2: 1 send, 2 receive, other: nothing.
int runTransferMenu();
