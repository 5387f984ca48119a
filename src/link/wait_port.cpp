#include "link/wait_port.h"

#include <algorithm>

namespace calclink {

namespace {

// A wait for an answer shorter than this shows nothing: an answer on a
// sound line comes well within it.
constexpr int kSliceMs = 1000;

}  // namespace

int WaitPort::receive(int timeoutMs) {
  if (!progress_) return line_.receive(timeoutMs);  // nobody to tell: one wait
  for (int left = timeoutMs, waited = 0;;) {
    const int slice = std::min(left, kSliceMs);
    const int c = line_.receive(slice);
    if (c != kTimedOut) {
      endWait();
      return c;
    }
    left -= slice;
    waited += slice;
    // A long wait shows from its first second on; a receive's first wait
    // (in short reads while it sends its start characters) at once.
    const int shownLeft = totalLeftMs_ >= 0 ? totalLeftMs_ - waited : left;
    if (shownLeft > 0) show(shownLeft);
    if (left <= 0) {
      if (totalLeftMs_ >= 0) totalLeftMs_ = std::max(0, totalLeftMs_ - waited);
      return kTimedOut;
    }
  }
}

void WaitPort::show(int leftMs) {
  const Wait now{true, (std::max(0, leftMs) + 999) / 1000, retry_, limit_};
  Wait& shown = done_.wait;
  if (shown.active && shown.secondsLeft == now.secondsLeft && shown.retry == now.retry &&
      shown.retryLimit == now.retryLimit)
    return;
  shown = now;
  if (progress_) progress_(done_);
}

void WaitPort::endWait() {
  if (!done_.wait.active) return;
  done_.wait = Wait{};
  if (progress_) progress_(done_);
}

}  // namespace calclink
