/*
 * Runs one undo or redo step and keeps its message box on screen for a limited time. messageShown
 * and messageStamp link the key handlers, which put the box up, to the main loop, which polls for
 * its expiry.
 */
#include "app/undo_keys.h"

#include <string>

#include "app/idle.h"
#include "editor/mouse.h"
#include "image/canvas.h"
#include "image/picture_history.h"
#include "ui/message_box.h"

namespace {

constexpr double kMessageSeconds = 1.0;

bool messageShown = false;
double messageStamp = 0.0;

// The caller (the key dispatch) has hidden the pointer.
void showHistoryMessage(const char* verb) {
  messageBoxLine1(std::string(verb) + ": " + std::to_string(historyPosition()) + " of " +
                  std::to_string(historyLength()));
  messageShown = true;
  messageStamp = timeOfDaySeconds();
}

}  // namespace

// The step is taken before the message is built, so the position shown is the one after it.
void undoPictureStep() {
  flipCells(takeUndoStep());
  showHistoryMessage("Undo");
}

void redoPictureStep() {
  flipCells(takeRedoStep());
  showHistoryMessage("Redo");
}

void expireHistoryMessage() {
  if (!messageShown) return;
  const double elapsed = timeOfDaySeconds() - messageStamp;
  // Across midnight the difference is negative: the box goes then too.
  if (!anyButtonHeld() && elapsed >= 0.0 && elapsed < kMessageSeconds) return;
  // dropHistoryMessage leaves the pointer alone, so it is hidden around the call here.
  hidePointer();
  dropHistoryMessage();
  showPointer();
}

void dropHistoryMessage() {
  if (!messageShown) return;
  removeMessageBox();
  messageShown = false;
}
