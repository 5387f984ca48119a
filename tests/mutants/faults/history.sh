# The picture's undo history and the keys that walk it (see editor.sh for
# the form).

fault history-new-step-keeps-redo src/image/picture_history.cpp \
  '/history.steps.resize(history.position);/d' \
  "a new step after an undo keeps the undone steps below it"
fault history-keeps-255-steps src/image/picture_history.cpp \
  's/history.steps.size() > static_cast<size_t>(kHistorySteps)/history.steps.size() >= static_cast<size_t>(kHistorySteps)/' \
  "the history keeps one step less than 256"
fault history-keeps-512-steps src/image/picture_history.h \
  's/kHistorySteps = 256;/kHistorySteps = 512;/' \
  "the history keeps the last 512 steps"
fault history-scroll-mark-outlives-empty-step src/image/picture_history.cpp \
  '/if (history.openCount == 0) {/,/return;/{/openIsScroll = false;/d}' \
  "a scroll that changed nothing marks the next change a scroll, which the next scroll joins"
fault history-redo-keeps-scroll-run src/image/picture_history.cpp \
  '/^std::vector<uint16_t> takeRedoStep(std::string\* file) {/,/^}/{/scrollRunOpen = false;/d}' \
  "after an undo and a redo the next scroll joins the scroll redone"
fault history-join-position-kept src/image/picture_history.cpp \
  '/^void continueScrollRun() {/,/^}/{/history.position = history.steps.size();/d}' \
  "a scroll that joins the last step leaves the position one past the steps"
fault history-forget-keeps-open-changes src/image/picture_history.cpp \
  '/^void forgetPictureHistory() {/,/^}/{/clearOpenStep();/d}' \
  "the changes not yet a step outlive a forgotten history (telmix FILE's picture becomes a step)"
fault undo-message-counts-swapped src/app/undo_keys.cpp \
  's/std::to_string(historyPosition()) + " of " +/std::to_string(historyLength()) + " of " +/
s/std::to_string(historyLength()));/std::to_string(historyPosition()));/' \
  "the message says the steps kept first, the steps in force second"
fault redo-says-undo src/app/undo_keys.cpp \
  's/showHistoryMessage("Redo");/showHistoryMessage("Undo");/' \
  "Ctrl+Y's message says Undo"
fault undo-message-half-second src/ui/brief_message.cpp \
  's/kMessageSeconds = 1.0;/kMessageSeconds = 0.5;/' \
  "the message goes after half a second"
fault undo-message-stays-while-held src/ui/brief_message.cpp \
  's/if (!anyButtonHeld() \&\& elapsed/if (elapsed/' \
  "a held button does not take the message away"
fault undo-message-stays-past-midnight src/ui/brief_message.cpp \
  's/elapsed >= 0.0 \&\& elapsed < kMessageSeconds/elapsed < kMessageSeconds/' \
  "a message shown just before midnight stays until a key"
fault undo-keeps-loaded-file src/app/undo_keys.cpp \
  's/flipCells(takeUndoStep(&grobSaveBackPath));/flipCells(takeUndoStep());/' \
  "Ctrl+S after an undone load writes the drawing over the loaded file"
fault history-file-step-forgotten src/image/picture_history.cpp \
  's/    s.changesFile = true;/    s.changesFile = false;/' \
  "a load is a step like any other: undoing it keeps the loaded file"
fault dropped-grob-marked-changed src/app/start_picture.cpp \
  's/^  if (!grobSaveBackPath.empty()) markPictureSaved();$//' \
  "a dropped GROB is marked changed at once: the title shows *DROP.GRB"
