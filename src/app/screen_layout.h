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

void initIconTable();
void setPalette();
void drawScreen();
void drawIcons();
void drawColourIndicator();
void drawCharSetIndicator();
void drawGrid(bool shown);
void updateReadout();
void fullRedraw();
void highlightIcon(int i);
// Told of every highlightIcon, after its swap; tests follow the icons with it.
extern void (*highlightObserver)(int icon);

// The palette registers as the graphics mode set them (start-up).
extern gfx::PaletteType savedPalette;
