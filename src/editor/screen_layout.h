// The fixed editing screen: palette, frames, icons, panels, indicators, the
// coordinate readout and the display's blanking. The full redraw, which
// gathers every room's picture, is the top's (app/full_redraw.h).
#pragma once
#include "editor/screen_layout.h"
#include "platform/graphics.h"

struct IconCorner {
  int x;
  int y;
};
// Top-left corners of icons 1..24 (index 0 unused).
extern IconCorner iconTable[25];

// The icons by their numbers in iconTable: 1..8 down the left side, 9..24 in
// the two columns on the right, each named after the command it starts.
enum IconNumber : int {
  kIconPrint = 1,
  kIconTransfer = 2,
  kIconConfig = 3,
  kIconEffects = 4,
  kIconPcx = 5,
  kIconHelp = 6,
  kIconInfo = 7,
  kIconExit = 8,
  kIconCurve = 9,
  kIconBox = 10,
  kIconCircle = 11,
  kIconEllipse = 12,
  kIconLoad = 13,
  kIconZoom = 14,
  kIconCopy = 15,
  kIconGrid = 16,
  kIconLine = 17,
  kIconFilledBox = 18,
  kIconDisc = 19,
  kIconFilledEllipse = 20,
  kIconSave = 21,
  kIconText = 22,
  kIconPaste = 23,
  kIconClear = 24,
};

// The 3 x 5 digits of the coordinate readout, each as 15 flags column by
// column: on[d][c * 5 + r] is the dot at column c, row r of digit d.
struct DigitFlags {
  bool on[10][15];
};
extern const DigitFlags readoutDigits;

// Three digits of value in the readout's font, each dot a 3 x 3 bar: display
// column c, row r (c counting across the number, 4 a digit) at
// (x + 3c, y + 3r), in colour on or off. The readout and the print dialog
// both show their numbers so.
void drawDigitNumber(int value, int x, int y, int column, int on, int off);

void initIconTable();
void setPalette();
void drawScreen();
void drawIcons();
void drawColourIndicator();
void drawCharSetIndicator();
void updateReadout();
// The readout showing two numbers of the caller's (zoom shows its own cells).
void updateReadout(int x, int y);
void highlightIcon(int i);
// Told of every highlightIcon, after its swap; tests follow the icons with it.
extern void (*highlightObserver)(int icon);

// The palette registers as the graphics mode set them (start-up).
extern gfx::PaletteType savedPalette;

// The display switched off (true) while a picture is built, and on again.
void blankDisplay(bool off);
