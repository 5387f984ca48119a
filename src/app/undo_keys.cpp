#include "app/undo_keys.h"

#include <string>

#include "app/idle.h"
#include "editor/mouse.h"
#include "exchange/grob_file.h"
#include "exchange/io_error_box.h"
#include "image/canvas.h"
#include "image/picture_history.h"
#include "ui/message_box.h"

namespace {

constexpr double kMessageSeconds = 1.0;

bool messageShown = false;
double messageStamp = 0.0;

// The caller (the key dispatch) has hidden the pointer.
void showHistoryMessage(const char* verb) {
  showPassingMessage(std::string(verb) + ": " + std::to_string(historyPosition()) + " of " +
                     std::to_string(historyLength()));
}

}  // namespace

void showPassingMessage(const std::string& text) {
  messageBoxLine1(text);
  messageShown = true;
  messageStamp = timeOfDaySeconds();
}

void showSavedMessage(const std::string& file) {
  const size_t folder = file.find_last_of("/\\");
  hidePointer();
  showPassingMessage(fitMessageLine("Saved " + (folder == std::string::npos ? file : file.substr(folder + 1))));
  showPointer();
}

// Undoing a load (or an open) gives back the file Ctrl+S writes before it.
void undoPictureStep() {
  flipCells(takeUndoStep(&grobSaveBackPath));
  showHistoryMessage("Undo");
}

void redoPictureStep() {
  flipCells(takeRedoStep(&grobSaveBackPath));
  showHistoryMessage("Redo");
}

void expireHistoryMessage() {
  if (!messageShown) return;
  const double elapsed = timeOfDaySeconds() - messageStamp;
  // Across midnight the difference is negative: the box goes then too.
  if (!anyButtonHeld() && elapsed >= 0.0 && elapsed < kMessageSeconds) return;
  hidePointer();
  dropHistoryMessage();
  showPointer();
}

void dropHistoryMessage() {
  if (!messageShown) return;
  removeMessageBox();
  messageShown = false;
}
