#include "image/picture_history.h"

#include <deque>
#include <string>

#include "image/grob_image.h"

namespace {

constexpr int kMaskBytes = (kGrobBytes + 7) / 8;  // 1048
// Up to this many pixels a list of indices is no larger than the bit map.
constexpr int kListLimit = kMaskBytes / 2;

// Each state of the picture the history can bring back is named by the step
// that made it: a fresh number a step, never used again.
using StateId = uint64_t;

struct HistoryStep {
  StateId id = 0;
  std::vector<uint16_t> cells;  // the flipped pixels, when few
  std::vector<uint8_t> mask;    // or a bit a pixel, when many
  bool scroll = false;          // an arrow scroll, which the next one may join
  // A load, an open: the picture's file and the state it holds, on each
  // side of the step. Each side is brought up to date as the step is
  // crossed, so a save made meanwhile is what a later crossing gives back.
  bool changesFile = false;
  std::string fileBefore, fileAfter;
  StateId savedBefore = 0, savedAfter = 0;
};

struct History {
  std::deque<HistoryStep> steps;
  size_t position = 0;  // steps in force: those below it
  uint8_t open[kMaskBytes] = {};
  int openCount = 0;    // pixels flipped an odd number of times since the boundary
  bool openIsScroll = false;
  bool scrollRunOpen = false;  // the top step is a scroll the next one may join
  StateId lastId = 0;
  StateId baseId = 0;   // the state below the first kept step
  StateId savedId = 0;  // the state the file holds
  // The open changes replace the picture's file (notePictureFile).
  bool openChangesFile = false;
  std::string openFileBefore;
  StateId openSavedBefore = 0;
};

History history;

bool bitOf(const uint8_t* mask, int i) { return (mask[i >> 3] >> (i & 7)) & 1; }

std::vector<uint16_t> cellsOf(const HistoryStep& s) {
  if (s.mask.empty()) return s.cells;
  std::vector<uint16_t> cells;
  for (int i = 0; i < kGrobBytes; ++i)
    if (bitOf(s.mask.data(), i)) cells.push_back(static_cast<uint16_t>(i));
  return cells;
}

HistoryStep packOpenStep() {
  HistoryStep s;
  if (history.openCount <= kListLimit) {
    s.cells.reserve(static_cast<size_t>(history.openCount));
    for (int i = 0; i < kGrobBytes; ++i)
      if (bitOf(history.open, i)) s.cells.push_back(static_cast<uint16_t>(i));
  } else {
    s.mask.assign(history.open, history.open + kMaskBytes);
  }
  return s;
}

StateId currentState() {
  return history.position == 0 ? history.baseId : history.steps[history.position - 1].id;
}

void clearOpenStep() {
  for (uint8_t& b : history.open) b = 0;
  history.openCount = 0;
  history.openIsScroll = false;
  history.openChangesFile = false;
}

// Crossing a step that changed the picture's file, in either direction: the
// side left behind keeps the file in force now (and the state it holds),
// the side reached gives its own back.
void crossFileStep(std::string& fileLeft, StateId& savedLeft, const std::string& fileReached,
                   StateId savedReached, std::string* file) {
  if (file == nullptr) return;
  fileLeft = *file;
  savedLeft = history.savedId;
  *file = fileReached;
  history.savedId = savedReached;
}

}  // namespace

void notePixelFlip(int index) {
  if (index < 0 || index >= kGrobBytes) return;
  uint8_t& byte = history.open[index >> 3];
  const uint8_t bit = static_cast<uint8_t>(1u << (index & 7));
  byte ^= bit;
  history.openCount += (byte & bit) != 0 ? 1 : -1;
}

void endPictureStep() {
  if (history.openCount == 0) {
    history.openIsScroll = false;
    history.openChangesFile = false;  // a load of the picture as it is: no step to carry the file
    return;
  }
  HistoryStep s = packOpenStep();
  s.id = ++history.lastId;
  s.scroll = history.openIsScroll;
  if (history.openChangesFile) {
    s.changesFile = true;
    s.fileBefore = history.openFileBefore;
    s.savedBefore = history.openSavedBefore;
  }
  history.scrollRunOpen = s.scroll;
  clearOpenStep();
  history.steps.resize(history.position);
  history.steps.push_back(std::move(s));
  if (history.steps.size() > static_cast<size_t>(kHistorySteps)) {
    history.baseId = history.steps.front().id;
    history.steps.pop_front();
  }
  history.position = history.steps.size();
}

void continueScrollRun() {
  endPictureStep();
  history.openIsScroll = true;
  if (!history.scrollRunOpen || history.position != history.steps.size() || history.steps.empty()) return;
  for (uint16_t i : cellsOf(history.steps.back())) notePixelFlip(i);
  history.steps.pop_back();
  history.position = history.steps.size();
  history.scrollRunOpen = false;
}

std::vector<uint16_t> takeUndoStep(std::string* file) {
  endPictureStep();
  history.scrollRunOpen = false;
  if (history.position == 0) return {};
  HistoryStep& s = history.steps[--history.position];
  if (s.changesFile) crossFileStep(s.fileAfter, s.savedAfter, s.fileBefore, s.savedBefore, file);
  return cellsOf(s);
}

std::vector<uint16_t> takeRedoStep(std::string* file) {
  endPictureStep();
  history.scrollRunOpen = false;
  if (history.position == history.steps.size()) return {};
  HistoryStep& s = history.steps[history.position++];
  if (s.changesFile) crossFileStep(s.fileBefore, s.savedBefore, s.fileAfter, s.savedAfter, file);
  return cellsOf(s);
}

void notePictureFile(const std::string& before) {
  if (history.openChangesFile) return;  // the step's first file is the one it replaced
  history.openChangesFile = true;
  history.openFileBefore = before;
  history.openSavedBefore = history.savedId;
}

int historyPosition() { return static_cast<int>(history.position); }

int historyLength() { return static_cast<int>(history.steps.size()); }

void forgetPictureHistory() {
  history.steps.clear();
  history.position = 0;
  history.scrollRunOpen = false;
  clearOpenStep();
  history.baseId = history.savedId = ++history.lastId;
}

void markPictureSaved() {
  endPictureStep();
  // A scroll after the save is a step of its own, so undo comes back to
  // the saved picture.
  history.scrollRunOpen = false;
  history.savedId = currentState();
}

bool pictureChangedSinceSaved() { return history.openCount != 0 || currentState() != history.savedId; }

size_t historyBytes() {
  size_t n = 0;
  for (const HistoryStep& s : history.steps)
    n += sizeof s + s.cells.capacity() * sizeof(uint16_t) + s.mask.capacity();
  return n;
}
