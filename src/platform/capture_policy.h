// Who owns the host mouse. While captured, the host pointer is held in the
// window in relative mode and its motion and buttons drive the mouse driver;
// while released, the host pointer is the desktop's and the program sees no
// motion or buttons. The window captures when it first gets the focus; losing
// the focus or the release hotkey (Ctrl+F10, never passed to the program)
// releases; a click into the released window captures again, and that click
// is not passed to the program.
#pragma once
#include <cstdint>
#include <string>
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

// What the title says of the picture, as desktop editors do: the name of the
// file Ctrl+S writes (empty: none yet) and whether the picture has changes
// not saved there.
struct Document {
  std::string fileName;
  bool changed = false;
};

// The window title: "*PIC.GRB - Telmix" (or "Telmix", "*Telmix" without a
// file), then the capture state, saying how to change it.
std::string windowTitle(State state, const Document& document);

// The editor says what the picture is; the host shows it in the title the
// next time it pumps its events, noticing a change by the serial.
void setDocument(std::string_view fileName, bool changed);
const Document& document();
uint64_t documentSerial();  // grows at every change of document()

}  // namespace capture
