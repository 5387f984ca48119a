/*
 * Puts a modal box over the editing screen and returns the number of the effect chosen there, or
 * kEffectsMenuLeave; carrying out the effect is left to the caller. One button table supplies the
 * faces, the labels and the hit test, so a changed row affects all three. The screen below is
 * saved first and put back once a press hits a live button.
 */
#include "effects/effects_menu.h"

#include "editor/mouse.h"
#include "editor/resource.h"
#include "effects/effects.h"
#include "platform/graphics.h"
#include "ui/buttons.h"
#include "ui/label_stream.h"
#include "ui/message_box.h"
#include "ui/window.h"

namespace {

constexpr int kNoResult = -1;  // the button that only shows a label

struct EffectButton {
  int x1, y1, x2, y2;
  int result;
  int labelX, labelY, labelW, labelH;
};

// In the order of the labels in the resource block.
constexpr EffectButton kButtons[] = {
    {192, 113, 315, 136, kInvert, 225, 119, 53, 10},
    {192, 151, 315, 174, kRotate90, 207, 156, 87, 12},
    {192, 189, 315, 212, kRotate180, 207, 193, 97, 13},
    {192, 227, 315, 250, kNoResult, 199, 233, 112, 13},  // rotation by any angle
    {327, 113, 450, 136, kFlipX, 360, 120, 56, 13},
    {327, 151, 450, 174, kFlipY, 360, 158, 55, 13},
    {327, 189, 450, 212, kFlipDiagonal, 349, 195, 84, 13},
};

constexpr int kLeaveX = 371, kLeaveY = 224;

void drawMenu() {
  gfx::setFillColour(8);
  gfx::bar(181, 101, 459, 262);
  gfx::setFillColour(7);
  for (const EffectButton& b : kButtons) gfx::bar(b.x1 + 1, b.y1 + 1, b.x2 - 1, b.y2 - 1);
  gfx::setColour(15);
  gfx::rectangle(180, 100, 460, 263);
  for (const EffectButton& b : kButtons) gfx::rectangle(b.x1, b.y1, b.x2, b.y2);
  LabelStream labels = openLabelStream(resource::kEffectsMenuOffset, resource::kEffectsMenuLength);
  // The label of the inert button is drawn as well, which keeps the stream in step with the table
  // for the three flips after it.
  for (const EffectButton& b : kButtons) drawLabel(labels, b.labelX, b.labelY, b.labelW, b.labelH);
  drawButton(2, kLeaveX, kLeaveY);
}

// The button under a pressed pointer, or kNoResult.
int chosenResult() {
  if (pointerIn(kLeaveX, kLeaveY, kLeaveX + 44, kLeaveY + 28)) return kEffectsMenuLeave;
  // The inert button is passed over, so a press on it gives kNoResult and the loop in
  // runEffectsMenu goes on.
  for (const EffectButton& b : kButtons)
    if (b.result != kNoResult && pointerIn(b.x1, b.y1, b.x2, b.y2)) return b.result;
  return kNoResult;
}

}  // namespace

int runEffectsMenu() {
  ScreenWindow window;
  window.save(180, 100, 460, 263);
  drawMenu();
  confinePointer(180, 100, 460, 263);
  placePointer(320, 180);
  clearMessageBox();
  messageBoxLine1("\"Rotate any angle\" is not yet in use.");
  messageBoxLine2("Because sometime it doesn't work well (a small bug).");
  messageBoxLine3("Soory, it 'll be for the next realease...");
  showPointer();
  // Keys are left in the buffer for the main loop.
  int result = kNoResult;
  // Ends on the press, not the release, so the button may still be down on return; applyEffect
  // waits for the release before the area is selected.
  while (result == kNoResult) {
    pollMouse();
    if (anyButtonHeld()) result = chosenResult();
  }
  hidePointer();
  removeMessageBox();
  window.restore();
  // Gives the pointer the whole 640 x 480 screen again; otherwise it would stay shut in the box's
  // rectangle.
  confinePointer(0, 0, 639, 479);
  return result;
}
