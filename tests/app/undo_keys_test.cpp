// Ctrl+Z and Ctrl+Y through the main loop: what the message box says and
// how long it stays.
#include <gtest/gtest.h>

#include "app/editor_fixture.h"
#include "app/message_line.h"

namespace {

class UndoKeysTest : public EditorFixture {
 protected:
  // Two pen clicks: two steps.
  void twoSteps() {
    play("move " + at(3, 3) + "\nclick left\nwait 5\nmove " + at(5, 3) + "\nclick left\nwait 5\n");
    ASSERT_EQ(workImage.at(3, 3) + workImage.at(5, 3), 2);
  }
};

const std::string kUndo = "key code:26\nwait 5\n";
const std::string kRedo = "key code:25\nwait 5\n";
// The message box is up (its frame) or gone (black).
const std::string kBoxUp = "expect-pixel 0 423 15\n";
const std::string kBoxGone = "expect-pixel 0 423 0\nexpect-pixel 2 430 0\n";

// "Undo: steps in force of steps kept", for a second or until a key or a
// button comes first.
TEST_F(UndoKeysTest, TheMessageSaysWhereTheHistoryStandsForASecond) {
  twoSteps();
  play(kUndo + messageLineReads(430, "Undo: 1 of 2") + "wait 900\n" + kBoxUp + "wait 200\n" + kBoxGone);
  EXPECT_EQ(workImage.at(5, 3), 0);
  // The press off the canvas, the icons and the panels.
  play("move 300 400\nwait 5\n" + kRedo + messageLineReads(430, "Redo: 2 of 2") + "press right\nwait 5\n" + kBoxGone + "release right\nwait 5\n");
  EXPECT_EQ(workImage.at(5, 3), 1);
  play(kUndo + kUndo + kUndo + messageLineReads(430, "Undo: 0 of 2") + "key q\nwait 5\n" + kBoxGone);
  EXPECT_EQ(workImage.at(3, 3), 0);
}

// Shown just before midnight, the message goes all the same when the clock
// starts again from 0.
TEST_F(UndoKeysTest, TheMessageGoesAcrossMidnight) {
  twoSteps();
  host.setStartTime(24 * 3600 - 0.5);
  play(kUndo + kBoxUp + "wait 1100\n" + kBoxGone);
}

}  // namespace
