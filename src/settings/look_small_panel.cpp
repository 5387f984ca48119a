#include "settings/look_small_panel.h"

#include "editor/mouse.h"
#include "editor/resource.h"
#include "image/canvas.h"
#include "platform/graphics.h"
#include "ui/buttons.h"
#include "ui/label_stream.h"

namespace {

struct ArrowBox {
  int x1, y1, x2, y2;
  int direction;  // for scrollPicture; -1 the close button
};

// Tested in this order; they do not overlap.
constexpr ArrowBox kArrowBoxes[] = {
    {242, 344, 286, 372, -1},  // the close button
    {189, 333, 211, 355, 0},   // top: up
    {215, 347, 237, 369, 3},   // right
    {189, 360, 211, 382, 1},   // bottom: down
    {163, 347, 185, 369, 2},   // left
};

}  // namespace

void openLookSmallPanel(PanelState& s) {
  s.saved.save(158, 324, 292, 391);
  s.done = false;
  s.chosen = -1;
  gfx::setFillColour(8);
  gfx::bar(159, 325, 291, 390);
  gfx::setFillColour(7);
  gfx::bar(190, 334, 210, 354);
  gfx::bar(216, 348, 236, 368);
  gfx::bar(190, 361, 210, 381);
  gfx::bar(164, 348, 184, 368);
  gfx::setColour(15);
  gfx::rectangle(158, 324, 292, 391);
  gfx::rectangle(189, 333, 211, 355);
  gfx::rectangle(215, 347, 237, 369);
  gfx::rectangle(189, 360, 211, 382);
  gfx::rectangle(163, 347, 185, 369);
  // The block holds the arrows in the order right, top, bottom, left.
  LabelStream arrows = openLabelStream(resource::kLookSmallOffset, resource::kLookSmallLength);
  drawLabel(arrows, 216, 349, 21, 19);
  drawLabel(arrows, 191, 334, 19, 21);
  drawLabel(arrows, 191, 361, 19, 21);
  drawLabel(arrows, 164, 349, 21, 19);
  drawButton(0, 242, 344);
  confinePointer(158, 324, 292, 391);
  showPointer();
  waitRelease();
}

void pollLookSmallPanel(PanelState& s) {
  pollMouse();
  if (!anyButtonHeld()) return;
  for (const ArrowBox& box : kArrowBoxes) {
    if (!pointerIn(box.x1, box.y1, box.x2, box.y2)) continue;
    s.chosen = box.direction;
    s.done = true;
    return;
  }
}

void runLookSmallPanel() {
  PanelState state;
  openLookSmallPanel(state);
  while (!state.done) pollLookSmallPanel(state);
  closePanel(state);
  // One opening shifts at most once.
  if (state.chosen >= 0) scrollPicture(state.chosen);
}
