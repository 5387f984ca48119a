#include "app/undo_keys.h"

#include <string>

#include "editor/mouse.h"
#include "exchange/grob_file.h"
#include "exchange/io_error_box.h"
#include "image/canvas.h"
#include "image/picture_history.h"
#include "ui/brief_message.h"
#include "ui/message_box.h"

namespace {

// The caller (the key dispatch) has hidden the pointer.
void showHistoryMessage(const char* verb) {
  showBriefMessage(std::string(verb) + ": " + std::to_string(historyPosition()) + " of " +
                   std::to_string(historyLength()));
}

}  // namespace

void showSavedMessage(const std::string& file) {
  const size_t folder = file.find_last_of("/\\");
  hidePointer();
  showBriefMessage(fitMessageLine("Saved " + (folder == std::string::npos ? file : file.substr(folder + 1))));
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
