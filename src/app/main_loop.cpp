#include "app/main_loop.h"

#include "app/dispatch.h"
#include "app/idle.h"
#include "app/start_picture.h"
#include "app/undo_keys.h"
#include "editor/editor_state.h"
#include "editor/mouse.h"
#include "editor/screen_layout.h"
#include "exchange/grob_file.h"
#include "image/canvas.h"
#include "image/picture_history.h"
#include "platform/drop.h"
#include "platform/host.h"
#include "tools/pen.h"
#include "ui/brief_message.h"

namespace {

void idleCheck() {
  if (mouseState.pointerX != idlePointerX || mouseState.pointerY != idlePointerY) {
    idlePointerX = mouseState.pointerX;
    idlePointerY = mouseState.pointerY;
    resetIdleTimer();
  } else if (idleTimeElapsed()) {
    runScreenSaver();
    resetIdleTimer();
  }
}

void readoutCheck() {
  if (mouseState.pointerX == readoutPointerX && mouseState.pointerY == readoutPointerY) return;
  if (mouseState.cellX != readoutCellX || mouseState.cellY != readoutCellY) {
    hidePointer();
    updateReadout();
    showPointer();
  }
  readoutPointerX = mouseState.pointerX;
  readoutPointerY = mouseState.pointerY;
  readoutCellX = mouseState.cellX;
  readoutCellY = mouseState.cellY;
}

void afterKey() {
  flushKeys();
  waitRelease();
  leftPenCell = Cell{mouseState.cellX, mouseState.cellY};
  rightPenCell = leftPenCell;
  if (screenSaverEnabled) resetIdleTimer();
  showPointer();
}

void keyboardStep() {
  // The window's close button asks the same question as Esc.
  if (platform::takeCloseRequest()) {
    hidePointer();
    dropBriefMessage();
    dispatchKey(kKeyEsc);
    afterKey();
    return;
  }
  if (!keyWaiting()) return;
  const uint16_t code = readKey();
  hidePointer();
  dropBriefMessage();
  // Each key's command is a step of the picture's history of its own.
  endPictureStep();
  dispatchKey(code);
  endPictureStep();
  afterKey();
}

// A file dropped on the window opens here, on the editing screen, as one
// step of the picture's history, as L's load is.
void dropStep() {
  if (exitRequested) return;  // the exit question was answered yes: the drop is left
  const std::optional<platform::Drop> drop = platform::takeDrop();
  if (!drop) return;
  hidePointer();
  dropBriefMessage();
  endPictureStep();
  openDroppedPicture(*drop);
  endPictureStep();
  // The next press is the pen's, wherever the pointer stands.
  leftPenCell = Cell{};
  rightPenCell = Cell{};
  showPointer();
}

// One button's write: its value at the cell, with the selected brush.
void penWrite(Cell here, uint8_t value) {
  hidePointer();
  if (brushNumber == 0)
    plotCell(here.x, here.y, value);
  else
    stampBrush(here.x, here.y, value);
  showPointer();
}

// Each button writes only when the pointer reached another cell; a write
// forgets the other button's last cell, so both held alternate.
void penStep() {
  const Cell here{mouseState.cellX, mouseState.cellY};
  if (buttonHeld(0) && !(here == leftPenCell)) {
    penWrite(here, inkValue);
    leftPenCell = here;
    rightPenCell = Cell{};
  }
  if (buttonHeld(1) && !(here == rightPenCell)) {
    penWrite(here, static_cast<uint8_t>(1 - inkValue));
    rightPenCell = here;
    leftPenCell = Cell{};
  }
}

}  // namespace

void runMainLoopPass() {
  pollMouse();
  const bool onCanvas = mouseState.cellX != kNoCell;
  if (snapMode && onCanvas && anyButtonHeld()) {
    mouseState.cellX = static_cast<int16_t>(mouseState.cellX & ~1);
    mouseState.cellY = static_cast<int16_t>(mouseState.cellY & ~1);
  }
  if (specialMode && onCanvas && anyButtonHeld()) joinPenStroke();
  if (screenSaverEnabled) idleCheck();
  readoutCheck();
  expireBriefMessage();
  keyboardStep();
  dropStep();
  // A pen stroke is one step, from the press on the canvas to the release;
  // a click's command off the canvas is one of its own.
  if (mouseState.cellX == kNoCell) {
    endPictureStep();
    dispatchClick();
    endPictureStep();
  } else {
    penStep();
    if (!anyButtonHeld()) endPictureStep();
  }
  showSaveBackInTitle();
}

void runMainLoop() {
  do {
    runMainLoopPass();
  } while (!exitRequested);
}
