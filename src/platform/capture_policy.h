// Who owns the host mouse. While captured, the host pointer is held in the
// window in relative mode and its motion and buttons drive the mouse driver;
// while released, the host pointer is the desktop's and the program sees no
// motion or buttons. The window captures when it first gets the focus; losing
// the focus or the release hotkey (Ctrl+F10, never passed to the program)
// releases; a click into the released window captures again, and that click
// is not passed to the program.
#pragma once
#include <string_view>

namespace capture {

enum class State {
  initial,   // not captured yet: the first focus captures
  captured,
  released,  // only a click captures again
};

enum class Event { focusGained, focusLost, click, releaseHotkey };

struct Decision {
  State next;
  bool passOn;  // the event reaches the program (only a click while captured)
};

Decision decide(State current, Event event);

// The window title for a state, saying how to change it.
std::string_view windowTitle(State state);

}  // namespace capture
