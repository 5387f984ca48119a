// Zoom: the user places a 20 x 20 square on the canvas, then edits that area
// of workImage in a window where each pixel is a 10 x 10 block on an 11-pixel
// pitch. The window's phases are open for the tests and the bench; runZoom is
// the command.
#pragma once
#include <cstdint>

#include "image/grob_image.h"
#include "tools/pen.h"
#include "ui/window.h"

constexpr int kZoomSide = 20;                       // pixels of the area each way
constexpr int kZoomMaxX = kGrobWidth - kZoomSide;   // 111: the area stays in the picture
constexpr int kZoomMaxY = kGrobHeight - kZoomSide;  // 44

// Top-left pixel of the zoom area.
struct ZoomArea {
  int16_t x = 0;
  int16_t y = 0;
};

// Everything one run of the window keeps; nothing survives the run.
struct ZoomState {
  ZoomArea area;
  Cell cursor;               // the cell that holds the cursor block
  bool cursorShown = false;  // the cursor block is on the screen
  Cell lastLeft;             // the cell last written by the left button
  Cell lastRight;            // the cell last written by the right button
  bool leave = false;        // the leave button was pressed
  ScreenWindow saved;        // the screen under the window
};

// The area whose square centres on canvas cell (cellX, cellY): the cell less
// 9 each way, held inside the picture.
ZoomArea zoomAreaAround(int cellX, int cellY);

// The picture cell under screen pixel (px, py) in the window of this area;
// none in the button strip and anywhere off the grid.
Cell zoomCellAt(int px, int py, ZoomArea area);

// The placing phase: the square follows the pointer until a button goes down.
ZoomArea placeZoomArea();
// Saves the screen, draws the window and the cursor, and readies the state.
void openZoomWindow(ZoomState& state);
// One pass of the editing loop.
void runZoomPass(ZoomState& state);
// Puts the screen back and brings the area's canvas cells up to date.
void closeZoomWindow(ZoomState& state);

void runZoom();
