/*
 * Clears the device and draws everything again from stored state such as gridOn, clipImage and
 * backupImage; anything else that was on the screen is lost, including a highlighted icon.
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

void fullRedraw() {
  blankDisplay(true);
  gfx::clearDevice();
  drawHeaderPictures();
  drawScreen();
  drawGrid(gridOn);
  showPicture();
  showPreview(clipImage, kClipPreviewLeft);
  showPreview(backupImage, kBackupPreviewLeft);
  drawColourIndicator();
  drawReadoutLabels();
  drawCharSetIndicator();
  drawBrushIndicator();
  updateReadout();
  blankDisplay(false);
}
