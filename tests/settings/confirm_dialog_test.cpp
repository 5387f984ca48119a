#include <gtest/gtest.h>

#include "app/editor_fixture.h"
#include "platform/host.h"
#include "settings/confirm_dialog.h"
#include "platform/script_steps.h"

namespace {

class ConfirmDialogTest : public EditorFixture {
 protected:
  // Runs the question with the script as the user's answer.
  bool ask(int kind, const std::string& script) {
    std::vector<headless::Step> steps = scriptSteps(script);
    pollsAfterEnd = 0;
    host.setScript(std::move(steps), "confirm");
    return confirmAction(kind);
  }
};

TEST_F(ConfirmDialogTest, AnswersByKeyAndButton) {
  struct Case {
    const char* script;
    bool yes;
  };
  const Case cases[] = {
      {"key Enter\n", true},
      {"key Esc\n", false},
      {"key y\n", false},
      {"move 250 210\nclick left\n", true},    // the accept button
      {"move 287 228\nclick left\n", true},    // its bottom-right outline pixel
      {"move 340 210\nclick left\n", false},   // the cancel button
  };
  for (const Case& c : cases) EXPECT_EQ(ask(kConfirmExit, c.script), c.yes) << c.script;
}

TEST_F(ConfirmDialogTest, TheWindowsCloseButtonIsItsCancelAndIsTaken) {
  platform::takeCloseRequest();
  EXPECT_FALSE(ask(kConfirmExit, "wait 50\nexpect-pixel 200 150 15\nclose\n"));
  EXPECT_FALSE(platform::closePending());
}

TEST_F(ConfirmDialogTest, AClickOutsideTheButtonsDoesNothing) {
  EXPECT_TRUE(ask(kConfirmClear, "move 210 240\nclick left\nwait 20\nexpect-pixel 200 150 15\nkey Enter\n"));
}

TEST_F(ConfirmDialogTest, RestoresTheScreenAndReleasesTheButtonFirst) {
  play("move 300 400\nwait 5\n");
  const std::vector<uint8_t> before = screen();
  // The accepting press is held a while: the dialog returns only after its release.
  EXPECT_TRUE(ask(kConfirmExit, "move 250 210\npress left\nwait 200\nrelease left\n"));
  EXPECT_TRUE(host.scriptDone());
  EXPECT_EQ(mouseState.buttons, 0);
  EXPECT_EQ(screen(), before);
  // The range is the whole screen again.
  EXPECT_EQ(mousedrv::minX(), 0);
  EXPECT_EQ(mousedrv::maxY(), 479);
}

TEST_F(ConfirmDialogTest, DrawsTheWordOfItsQuestion) {
  // EXIT starts with a dot at (290, 154); CLRSCR with none there but one at (271, 154).
  ask(kConfirmExit, "expect-pixel 290 154 10\nexpect-pixel 271 154 8\nkey Esc\n");
  ask(kConfirmClear, "expect-pixel 271 154 10\nexpect-pixel 267 154 8\nkey Esc\n");
}

}  // namespace
