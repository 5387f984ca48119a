// The transfer menu: four port cells, a send and a receive button, leave.
#pragma once

struct CellRect {
  int x1, y1, x2, y2;
};

extern const CellRect comCells[4];     // the port cells COM1..COM4
extern const char* const comDigits[10];  // "1 2" (rows 0-4) and "3 4" (rows 5-9), '#' a dot

enum TransferChoice : int { kTransferLeft = 0, kTransferSend = 1, kTransferReceive = 2 };

// Key H, icon 2: the button chosen, kTransferLeft when the menu was left.
// Meanwhile the message box names the chosen port's device and the link.
int runTransferMenu();
