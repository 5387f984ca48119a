// The fixed editing screen: palette, frames, icons, panels, indicators, grid,
// the coordinate readout and the full redraw.
#pragma once
#include "platform/graphics.h"

struct IconCorner {
  int x;
  int y;
};
// Top-left corners of icons 1..24 (index 0 unused).
extern IconCorner iconTable[25];

// The 3 x 5 digits of the coordinate readout, each as 15 flags column by
// column: on[d][c * 5 + r] is the dot at column c, row r of digit d.
struct DigitFlags {
  bool on[10][15];
};
extern const DigitFlags readoutDigits;

void initIconTable();
void setPalette();
void drawScreen();
void drawIcons();
void drawColourIndicator();
void drawCharSetIndicator();
void drawGrid(bool shown);
void updateReadout();
// The readout showing two numbers of the caller's (zoom shows its own cells).
void updateReadout(int x, int y);
void fullRedraw();
void highlightIcon(int i);
// Told of every highlightIcon, after its swap; tests follow the icons with it.
extern void (*highlightObserver)(int icon);

// The palette registers as the graphics mode set them (start-up).
extern gfx::PaletteType savedPalette;
