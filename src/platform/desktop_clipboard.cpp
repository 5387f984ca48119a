/*
 * Passes offers, takes and serving on to the one clipboard installed, held by a bare pointer. With
 * none installed, offering and taking fail with the same reason and serving does nothing. The
 * pointer is not owned, so install nullptr before destroying the clipboard.
 */
#include "platform/desktop_clipboard.h"

#include <utility>

namespace platform {
namespace {

DesktopClipboard* installed = nullptr;
constexpr const char* kNoClipboard = "this display has no clipboard";

}  // namespace

void installDesktopClipboard(DesktopClipboard* clipboard) { installed = clipboard; }

Outcome<> offerToDesktop(DesktopOffer offer) {
  if (!installed) return failure(kNoClipboard);
  return installed->offer(std::move(offer));
}

Outcome<DesktopContent> takeFromDesktop() {
  if (!installed) return failure(kNoClipboard);
  return installed->take();
}

void serveDesktopClipboard() {
  if (installed) installed->serve();
}

}  // namespace platform
