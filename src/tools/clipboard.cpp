/*
 * Moves rectangles of cells between pictures by way of clipImage. copySelection and takeIntoClip
 * fill clipImage and its extents; pasteClip moves a preview with the pointer until a button writes
 * the cells or Esc drops them. The extents are inclusive, one less than width and height. During a
 * paste, leftPenCell and pasteMode record where and how the preview was drawn, and its removal
 * depends on both.
 */
#include "tools/clipboard.h"

#include <cstring>

#include "editor/editor_state.h"
#include "editor/mouse.h"
#include "editor/screen_layout.h"
#include "image/canvas.h"
#include "image/grob_image.h"
#include "platform/graphics.h"
#include "tools/select_area.h"
#include "ui/message_box.h"

PasteMode pasteMode = kPasteFast;  // preview of the running paste

namespace {

bool inPicture(int x, int y) { return x >= 0 && x < kGrobWidth && y >= 0 && y < kGrobHeight; }

int extentX() { return clipExtentX; }
int extentY() { return clipExtentY; }

// Every cell of the rectangle at `at`, column by column, with its clipboard
// value; cells that would fall outside the picture are left out.
template <typename Visit>
void visitPasteArea(Cell at, Visit visit) {
  for (int a = 0; a <= extentX(); ++a)
    for (int b = 0; b <= extentY(); ++b) {
      const int x = at.x + a, y = at.y + b;
      if (inPicture(x, y)) visit(static_cast<int16_t>(x), static_cast<int16_t>(y), clipImage.at(a, b));
    }
}

void redrawPasteArea(Cell at) {
  visitPasteArea(at, [](int16_t x, int16_t y, uint8_t) { redrawCell(x, y); });
}

// Off the canvas this falls back to the preview's last cell, so the preview stays put and the
// paste loop needs no test for none.
Cell pointerCell() {
  if (mouseState.cellX == kNoCell || mouseState.cellY == kNoCell) return leftPenCell;
  return Cell{mouseState.cellX, mouseState.cellY};
}

// The keys of a running paste; any other key is read and ignored.
void pasteKey(uint16_t key, double speedBefore) {
  const Cell here = pointerCell();
  if (key == kKeyF1) {
    mouseSpeed = speedBefore;
    applyMouseSpeed();
    // Follow mode painted the whole rectangle, so all of it is redrawn before the frame goes on.
    redrawPasteArea(leftPenCell);
    pasteMode = kPasteFast;
    drawPastePreview(here, kPasteFast);
  } else if (key == kKeyF2) {
    mouseSpeed = kFollowMouseSpeed;
    applyMouseSpeed();
    drawPastePreview(here, kPasteFollow);
    pasteMode = kPasteFollow;
  } else if (key == kKeyEsc) {
    // This only sets the mode; the loop in pasteClip ends on it and takes the preview off.
    pasteMode = kPasteAborted;
  }
}

}  // namespace

void drawPastePreview(Cell at, PasteMode mode) {
  if (mode == kPasteFollow) {
    // Zeros are painted too, in colour 0, so the preview is as opaque as the paste.
    visitPasteArea(at, [](int16_t x, int16_t y, uint8_t v) { paintCell(x, y, v ? markerColour : 0); });
  } else {
    drawAreaFrame(at.x, at.y, at.x + extentX(), at.y + extentY(), markerColour);
  }
}

// Both arguments must be those the preview was drawn with. Fast mode restores just the frame;
// follow mode redraws every cell, 200 of them for extents 19 and 9.
void removePastePreview(Cell at, PasteMode mode) {
  if (mode == kPasteFollow) {
    redrawPasteArea(at);
  } else {
    restoreAreaFrame(at.x, at.y, at.x + extentX(), at.y + extentY());
  }
}

void copySelection() {
  // The old content goes before the user has chosen the new area.
  std::memset(clipImage.pixels, 0, sizeof clipImage.pixels);
  clipExtentX = 0;
  clipExtentY = 0;
  gfx::setFillColour(0);
  gfx::bar(kClipPreviewLeft, kPreviewTop, kClipPreviewLeft + kGrobWidth - 1, kPreviewTop + kGrobHeight - 1);
  hidePointer();
  const CellArea area = selectArea(false);
  for (int y = area.y0; y <= area.y1; ++y)
    for (int x = area.x0; x <= area.x1; ++x) {
      // Reduced to 0 or 1, as v also indexes previewColours.
      const uint8_t v = workImage.at(x, y) ? 1 : 0;
      clipImage.at(x - area.x0, y - area.y0) = v;
      gfx::putPixel(kClipPreviewLeft + x - area.x0, kPreviewTop + y - area.y0, previewColours[v]);
    }
  // Columns 10 to 14 give extent 4, which is five columns.
  clipExtentX = static_cast<int16_t>(area.x1 - area.x0);
  clipExtentY = static_cast<int16_t>(area.y1 - area.y0);
  showPointer();
}

// Width and height must be at least 1 and fit the picture, and picture must not be clipImage
// itself, which is cleared first.
void takeIntoClip(const GrobImage& picture, int width, int height) {
  std::memset(clipImage.pixels, 0, sizeof clipImage.pixels);
  gfx::setFillColour(0);
  gfx::bar(kClipPreviewLeft, kPreviewTop, kClipPreviewLeft + kGrobWidth - 1, kPreviewTop + kGrobHeight - 1);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint8_t v = picture.at(x, y) ? 1 : 0;
      clipImage.at(x, y) = v;
      gfx::putPixel(kClipPreviewLeft + x, kPreviewTop + y, previewColours[v]);
    }
  clipExtentX = static_cast<int16_t>(width - 1);
  clipExtentY = static_cast<int16_t>(height - 1);
}

void pasteClip() {
  const double speedBefore = mouseSpeed;
  pasteMode = kPasteFast;
  hidePointer();
  messageBoxLine1("Press  F1: Fast mode  F2: Follow it ! (for fast PC..)");
  messageBoxLine3("Press Esc to abort");
  // Every reachable top-left cell keeps the whole rectangle inside the picture.
  confinePointer(kCanvasLeft, kCanvasTop, kCanvasRight - 4 * extentX(), kCanvasBottom - 4 * extentY());
  placePointer(45, 56);
  pollMouse();
  leftPenCell = pointerCell();
  if (leftPenCell.none()) leftPenCell = Cell{0, 0};
  drawPastePreview(leftPenCell, pasteMode);
  while (!anyButtonHeld() && pasteMode != kPasteAborted) {
    pollMouse();
    const Cell here = pointerCell();
    if (!(here == leftPenCell)) {
      updateReadout();
      // The removal needs the old cell, so it precedes the update of leftPenCell.
      removePastePreview(leftPenCell, pasteMode);
      leftPenCell = here;
      drawPastePreview(here, pasteMode);
    }
    if (keyWaiting()) pasteKey(readKey(), speedBefore);
  }
  if (pasteMode == kPasteAborted) {
    // pasteMode no longer tells which preview was showing, so the whole rectangle is redrawn,
    // which clears either.
    redrawPasteArea(leftPenCell);
  } else {
    // Opaque: the clipboard's zeros are written too, whichever button it was.
    const Cell at = pointerCell();
    // No inPicture test is needed: with extentX 4 the pointer stops 16 pixels, four cells, short
    // of the right limit. Writing every cell also replaces the preview.
    for (int b = 0; b <= extentY(); ++b)
      for (int a = 0; a <= extentX(); ++a)
        plotCell(static_cast<int16_t>(at.x + a), static_cast<int16_t>(at.y + b), clipImage.at(a, b));
  }
  removeMessageBox();
  // F2 may have left the slower speed on, so both endings put the saved one back.
  mouseSpeed = speedBefore;
  applyMouseSpeed();
  confinePointer(0, 0, 639, 479);
  placePointer(319, 239);
  showPointer();
}
