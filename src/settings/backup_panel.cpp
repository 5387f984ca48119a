/*
 * Runs a modal panel that is drawn over a saved piece of the screen, polled until a press lands in
 * one of its boxes, and taken away before the chosen action starts. PanelState carries the saved
 * pixels, the end flag and the choice between the phases. They must run in the order open, poll,
 * close, since closing restores what opening saved.
 */
#include "settings/backup_panel.h"

#include "editor/mouse.h"
#include "editor/resource.h"
#include "image/canvas.h"
#include "platform/graphics.h"
#include "ui/buttons.h"
#include "ui/label_stream.h"

namespace {

struct ChoiceBox {
  int x1, y1, x2, y2;
  int choice;
};

// Tested in this order; they do not overlap.
constexpr ChoiceBox kBackupBoxes[] = {
    {96, 344, 140, 372, kBackupNone},    // the close button
    {21, 333, 89, 355, kBackupTake},     // upper box
    {21, 363, 89, 385, kBackupRestore},  // lower box
};

}  // namespace

void openBackupPanel(PanelState& s) {
  s.saved.save(13, 324, 147, 391);
  s.done = false;
  s.chosen = kBackupNone;
  gfx::setFillColour(8);
  gfx::bar(14, 325, 146, 390);
  gfx::setFillColour(7);
  gfx::bar(22, 334, 88, 354);
  gfx::bar(22, 364, 88, 384);
  gfx::setColour(15);
  gfx::rectangle(13, 324, 147, 391);
  gfx::rectangle(21, 333, 89, 355);
  gfx::rectangle(21, 363, 89, 385);
  LabelStream labels = openLabelStream(resource::kBackupPanelOffset, resource::kBackupPanelLength);
  drawLabel(labels, 31, 337, 53, 15);
  drawLabel(labels, 31, 367, 53, 15);
  drawButton(0, 96, 344);
  confinePointer(13, 324, 147, 391);
  showPointer();
  // A button still held from before would otherwise count as a choice in the first poll.
  waitRelease();
}

void pollBackupPanel(PanelState& s) {
  pollMouse();
  if (!anyButtonHeld()) return;
  for (const ChoiceBox& box : kBackupBoxes) {
    if (!pointerIn(box.x1, box.y1, box.x2, box.y2)) continue;
    s.chosen = box.choice;
    s.done = true;
    return;
  }
}

void closePanel(PanelState& s) {
  hidePointer();
  s.saved.restore();
  confinePointer(0, 0, 639, 479);
}

void runBackupPanel() {
  PanelState state;
  openBackupPanel(state);
  while (!state.done) pollBackupPanel(state);
  closePanel(state);
  // kBackupNone, -1, matches neither test, so the close button changes nothing.
  if (state.chosen == kBackupTake) backupPicture();
  if (state.chosen == kBackupRestore) restorePicture();
}
