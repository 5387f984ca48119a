/*
 * Runs a table of state and event pairs through capture::decide and compares the next state and
 * the passOn flag with the expected ones. Three states crossed with four events give twelve rows,
 * so a new state or event needs rows of its own. A second test looks for the words in
 * capture::windowTitle that tell the user how to change the state.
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
  // Only a click while captured is passed on. The first focus captures from initial but not from
  // released, so losing focus must leave initial as it is.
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
  EXPECT_NE(capture::windowTitle(State::captured).find("Ctrl+F10"), std::string_view::npos);
  EXPECT_NE(capture::windowTitle(State::released).find("click"), std::string_view::npos);
  // A click captures from either state, so both can show the same hint.
  EXPECT_EQ(capture::windowTitle(State::initial), capture::windowTitle(State::released));
}

}  // namespace
