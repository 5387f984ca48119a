// The enlarged canvas and the actual-size previews: every write into
// workImage goes through these, so the picture and both views change
// together. Cell (x, y) is the 3 x 3 block (43 + 4x, 54 + 4y)-(45 + 4x, 56 + 4y).
// None of them hides the pointer; the caller does.
#pragma once
#include <cstdint>
#include <vector>

#include "image/grob_image.h"

constexpr int cellLeft(int x) { return 43 + 4 * x; }
constexpr int cellTop(int y) { return 54 + 4 * y; }

// The box the pointer is held in while a tool draws on the canvas: from the
// first cell's corner to the last column's right edge and, as designed, the
// last row's middle line.
constexpr int kCanvasLeft = 43;
constexpr int kCanvasTop = 54;
constexpr int kCanvasRight = 565;
constexpr int kCanvasBottom = 307;

void plotCell(int16_t x, int16_t y, uint8_t v);
void plotCellClipped(int16_t x, int16_t y, uint8_t v);
// The pixel only, noted for the undo history; the caller repaints it.
void storePixel(int16_t x, int16_t y, uint8_t v);
// Flips the pixels (indices into workImage) and repaints their cells and the
// preview: an undo or redo of one step, which is not noted again.
void flipCells(const std::vector<uint16_t>& cells);
void redrawCell(int16_t x, int16_t y);
void redrawCellClipped(int16_t x, int16_t y);
void showCell(int16_t x, int16_t y);
// Every cell and the work preview, the pixels showCell gives each, a line of
// the screen at a time: the full redraw's pass.
void showPicture();
// An actual-size preview of picture with its left edge at left.
void showPreview(const GrobImage& picture, int left);
void paintCell(int16_t x, int16_t y, uint8_t colour);
void drawCrossHair(int16_t x, int16_t y);
void eraseCrossHair(int16_t x, int16_t y);
void frameCanvas(uint8_t colour);
enum ScrollDirection : int { kScrollUp = 0, kScrollDown = 1, kScrollLeft = 2, kScrollRight = 3 };
// The picture one cell towards d; the entering edge takes the right button's value.
void scrollPicture(int d);
void backupPicture();
void restorePicture();
void clearPicture();
// The grid lines between the cells, in grey (shown) or black.
void drawGrid(bool shown);
