#include "image/picture_history.h"

#include <deque>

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
    return;
  }
  HistoryStep s = packOpenStep();
  s.id = ++history.lastId;
  s.scroll = history.openIsScroll;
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

std::vector<uint16_t> takeUndoStep() {
  endPictureStep();
  history.scrollRunOpen = false;
  if (history.position == 0) return {};
  --history.position;
  return cellsOf(history.steps[history.position]);
}

std::vector<uint16_t> takeRedoStep() {
  endPictureStep();
  history.scrollRunOpen = false;
  if (history.position == history.steps.size()) return {};
  return cellsOf(history.steps[history.position++]);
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
