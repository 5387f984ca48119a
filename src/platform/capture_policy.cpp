/*
 * Maps a state and an event to the next state and whether the program sees the event; it stores
 * nothing, so the caller keeps the state.
 */
#include "platform/capture_policy.h"

namespace capture {

Decision decide(State current, Event event) {
  switch (event) {
    case Event::focusGained:
      return {current == State::initial ? State::captured : current, false};
    case Event::focusLost:
      // A window still in the initial state stays there, so its next focus captures.
      return {current == State::captured ? State::released : current, false};
    case Event::click:
      return {State::captured, current == State::captured};
    case Event::releaseHotkey:
      return {State::released, false};
  }
  return {current, false};
}

std::string_view windowTitle(State state) {
  return state == State::captured ? "Telmix - mouse captured (Ctrl+F10 releases)"
                                  : "Telmix - click in the window to capture the mouse";
}

}  // namespace capture
