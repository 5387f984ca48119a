/*
 * Checks when the window takes and gives up the mouse, and what its title says meanwhile. The
 * decision is a function of a state and an event, and answers with the next state and whether the
 * event goes on to the program. The title is built from such a state and a document, both passed
 * in. The document the editor reports is different: it is kept between calls with a serial number,
 * so a test that sets it has to put it back.
 */
#include "platform/capture_policy.h"

#include <gtest/gtest.h>

namespace {

using capture::Event;
using capture::State;

TEST(CapturePolicy, Transitions) {
  struct Case {
    State from;
    Event event;
    State to;
    bool passOn;
  };
  // Three states by four events make twelve rows, so each pair is settled here. One row alone
  // passes its event on: a click while already captured.
  const Case cases[] = {
      {State::initial, Event::focusGained, State::captured, false},
      {State::initial, Event::focusLost, State::initial, false},
      {State::initial, Event::click, State::captured, false},
      {State::initial, Event::releaseHotkey, State::released, false},
      {State::captured, Event::focusGained, State::captured, false},
      {State::captured, Event::focusLost, State::released, false},
      {State::captured, Event::click, State::captured, true},
      {State::captured, Event::releaseHotkey, State::released, false},
      // Coming back to the window (focus) does not capture: the focusing
      // click does, and is swallowed.
      {State::released, Event::focusGained, State::released, false},
      {State::released, Event::focusLost, State::released, false},
      {State::released, Event::click, State::captured, false},
      {State::released, Event::releaseHotkey, State::released, false},
  };
  for (const Case& c : cases) {
    const auto d = capture::decide(c.from, c.event);
    EXPECT_EQ(d.next, c.to) << static_cast<int>(c.from) << " " << static_cast<int>(c.event);
    EXPECT_EQ(d.passOn, c.passOn) << static_cast<int>(c.from) << " " << static_cast<int>(c.event);
  }
}

TEST(CapturePolicy, TitleTellsHowToChangeState) {
  const capture::Document none;
  EXPECT_NE(capture::windowTitle(State::captured, none).find("Ctrl+F10"), std::string::npos);
  EXPECT_NE(capture::windowTitle(State::released, none).find("click"), std::string::npos);
  // The two states share a title but are not the same state: gaining focus captures from initial
  // and leaves released as it is.
  EXPECT_EQ(capture::windowTitle(State::initial, none), capture::windowTitle(State::released, none));
}

// The file Ctrl+S writes leads, marked when the picture has changed since,
// and the capture words follow.
TEST(CapturePolicy, TitleNamesTheFileAndItsUnsavedChanges) {
  struct Case {
    capture::Document document;
    State state;
    const char* title;
  };
  // The star leads whether or not there is a name, and an empty name takes its " - " separator
  // away with it.
  const Case cases[] = {
      {{"", false}, State::captured, "Telmix - mouse captured (Ctrl+F10 releases)"},
      {{"", true}, State::captured, "*Telmix - mouse captured (Ctrl+F10 releases)"},
      {{"PIC.GRB", false}, State::captured, "PIC.GRB - Telmix - mouse captured (Ctrl+F10 releases)"},
      {{"PIC.GRB", true}, State::released, "*PIC.GRB - Telmix - click in the window to capture the mouse"},
  };
  for (const Case& c : cases) EXPECT_EQ(capture::windowTitle(c.state, c.document), c.title);
}

// The host retitles only when the editor's document changed.
TEST(CapturePolicy, DocumentSerialGrowsOnlyOnAChange) {
  capture::setDocument("A.GRB", false);
  // Read after the first call, so whatever document an earlier test left behind cannot affect the
  // comparisons.
  const uint64_t before = capture::documentSerial();
  capture::setDocument("A.GRB", false);
  EXPECT_EQ(capture::documentSerial(), before);
  capture::setDocument("A.GRB", true);
  EXPECT_GT(capture::documentSerial(), before);
  EXPECT_TRUE(capture::document().changed);
  const uint64_t renamed = capture::documentSerial();
  // The changed mark stays true here, so the name by itself must be enough to raise the serial.
  capture::setDocument("B.GRB", true);
  EXPECT_GT(capture::documentSerial(), renamed);
  EXPECT_EQ(capture::document().fileName, "B.GRB");
  // The document outlives the test; clearing it keeps "B.GRB" out of those that run later in the
  // same process.
  capture::setDocument("", false);
}

}  // namespace
