/*
 * Works out who holds the mouse after a host event, and keeps the file name and change mark that
 * the window title can show. A serial lets a caller notice a new name or mark without comparing
 * strings.
 */
#include "platform/capture_policy.h"

namespace capture {

Decision decide(State current, Event event) {
  switch (event) {
    case Event::focusGained:
      return {current == State::initial ? State::captured : current, false};
    case Event::focusLost:
      // Losing the focus before any capture leaves the state at initial, so the next focus still
      // captures.
      return {current == State::captured ? State::released : current, false};
    case Event::click:
      return {State::captured, current == State::captured};
    case Event::releaseHotkey:
      return {State::released, false};
  }
  return {current, false};
}

namespace {

Document shownDocument;
uint64_t serial = 0;

}  // namespace

std::string windowTitle(State state, const Document& document) {
  std::string title = document.changed ? "*" : "";
  if (!document.fileName.empty()) title += document.fileName + " - ";
  title += "Telmix";
  title += state == State::captured ? " - mouse captured (Ctrl+F10 releases)"
                                    : " - click in the window to capture the mouse";
  return title;
}

void setDocument(std::string_view fileName, bool changed) {
  // Equal values return before the serial moves, so repeating a call does not look like a change.
  if (fileName == shownDocument.fileName && changed == shownDocument.changed) return;
  shownDocument.fileName = fileName;
  shownDocument.changed = changed;
  ++serial;
}

const Document& document() { return shownDocument; }

uint64_t documentSerial() { return serial; }

}  // namespace capture
