// The desktop's clipboard of the tests: what was offered last is what is
// taken, and a test puts there what another program would have.
#pragma once
#include "platform/desktop_clipboard.h"

namespace platform {

class MemoryClipboard final : public DesktopClipboard {
 public:
  Outcome<> offer(DesktopOffer offer) override {
    offered = offer;
    held = offer.png.empty() ? DesktopContent{false, {offer.text.begin(), offer.text.end()}}
                             : DesktopContent{true, offer.png};
    return {};
  }
  Outcome<DesktopContent> take() override {
    if (held.bytes.empty()) return failure("the desktop's clipboard is empty");
    return held;
  }

  DesktopOffer offered;  // the last offer
  DesktopContent held;   // what take gives
};

}  // namespace platform
