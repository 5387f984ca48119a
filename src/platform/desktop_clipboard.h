// The desktop's clipboard, which the editor's own clipboard is traded with
// (Ctrl+C, Ctrl+V): what the other programs of the desktop paste from and
// copy to. The host installs the one its display has (the X selection, or
// SDL's text clipboard elsewhere); without one, both ways fail with a reason.
#pragma once
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/outcome.h"

namespace platform {

// A program that holds the selection answers at once; one that hangs must
// not hang the editor for longer than this (on X11 each INCR piece
// restarts it).
constexpr auto kClipboardAnswerWait = std::chrono::seconds(2);
// Far past any picture worth fitting into 131 x 64; a larger answer is
// refused rather than kept.
constexpr size_t kClipboardMostBytes = size_t{64} << 20;

// What Ctrl+C puts there: the same picture as text and as a PNG file.
struct DesktopOffer {
  std::string text;
  std::vector<unsigned char> png;
};

// What was there: the bytes of a picture file (a PNG, a netpbm or PCX file)
// or text.
struct DesktopContent {
  bool image = false;
  std::vector<unsigned char> bytes;
};

class DesktopClipboard {
 public:
  virtual ~DesktopClipboard() = default;
  virtual Outcome<> offer(DesktopOffer offer) = 0;
  // A picture when one is offered, else the text.
  virtual Outcome<DesktopContent> take() = 0;
  // Answers the other programs' requests for what was offered; the host
  // calls it on each of its pumps.
  virtual void serve() {}
};

// nullptr: none (the reasons then say so). The clipboard stays the caller's.
void installDesktopClipboard(DesktopClipboard* clipboard);
Outcome<> offerToDesktop(DesktopOffer offer);
Outcome<DesktopContent> takeFromDesktop();
void serveDesktopClipboard();

}  // namespace platform
