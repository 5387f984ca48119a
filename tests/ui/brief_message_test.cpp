// How a brief message ("Sent PIC (2211 bytes) by Kermit") leaves the message
// box through the main loop: after a second, at a key, at a press.
#include "ui/brief_message.h"

#include <gtest/gtest.h>

#include "app/editor_fixture.h"
#include "app/message_line.h"
#include "editor/mouse.h"

namespace {

// The message box is up (its frame) or gone (black).
const std::string kBoxUp = "expect-pixel 0 423 15\n";
const std::string kBoxGone = "expect-pixel 0 423 0\nexpect-pixel 2 430 0\n";

class BriefMessageTest : public EditorFixture {
 protected:
  void show() {
    hidePointer();
    showBriefMessage("Received CIRCLE.GRB (2209 bytes)");
    showPointer();
  }
};

TEST_F(BriefMessageTest, StaysASecondOrUntilAKeyOrAPress) {
  const std::string cases[] = {
      "wait 900\n" + kBoxUp + "wait 200\n" + kBoxGone,
      "wait 5\nkey q\nwait 5\n" + kBoxGone,
      "move 300 400\nwait 5\npress right\nwait 5\n" + kBoxGone + "release right\nwait 5\n",
  };
  for (const std::string& script : cases) {
    show();
    play(messageLineReads(430, "Received CIRCLE.GRB (2209 bytes)") + script);
    EXPECT_FALSE(briefMessageShown()) << script;
  }
}

}  // namespace
