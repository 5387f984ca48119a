/*
 * Rebuilds the display from the stored state alone, the pictures, the grid flag and the
 * indicators, so it can follow anything that cleared the screen.
 */
#include "app/full_redraw.h"

#include "app/title_picture.h"
#include "editor/editor_state.h"
#include "editor/screen_layout.h"
#include "image/canvas.h"
#include "image/grob_image.h"
#include "platform/graphics.h"
#include "text/readout_labels.h"
#include "tools/pen.h"

// The device is cleared first, and the grid is drawn before the cells.
void fullRedraw() {
  blankDisplay(true);
  gfx::clearDevice();
  drawHeaderPictures();
  drawScreen();
  drawGrid(gridOn);
  for (int16_t x = 0; x < kGrobWidth; ++x)
    for (int16_t y = 0; y < kGrobHeight; ++y) showCell(x, y);
  // Previews take one pixel per cell, its value being the index into previewColours.
  for (int x = 0; x < kGrobWidth; ++x)
    for (int y = 0; y < kGrobHeight; ++y)
      gfx::putPixel(kClipPreviewLeft + x, kPreviewTop + y, previewColours[clipImage.at(x, y)]);
  for (int y = 0; y < kGrobHeight; ++y)
    for (int x = 0; x < kGrobWidth; ++x)
      gfx::putPixel(kBackupPreviewLeft + x, kPreviewTop + y, previewColours[backupImage.at(x, y)]);
  drawColourIndicator();
  drawReadoutLabels();
  drawCharSetIndicator();
  drawBrushIndicator();
  updateReadout();
  blankDisplay(false);
}
