#include <gtest/gtest.h>

#include "app/editor_fixture.h"
#include "app/idle.h"
#include "tools/pen.h"

using MainLoopTest = EditorFixture;

TEST_F(MainLoopTest, BothButtonsOverOneCellAlternateTheirValues) {
  play("move " + at(20, 20) + "\npress left\nwait 5\n");
  const uint8_t afterLeft = workImage.at(20, 20);
  EXPECT_EQ(afterLeft, 1);
  // With both held, each button's last cell is reset by the other: every
  // pass writes ink and then paper.
  mousedrv::notifyButtons(3);
  for (int i = 0; i < 4; ++i) {
    runMainLoopPass();
    EXPECT_EQ(workImage.at(20, 20), 0);
    EXPECT_TRUE(leftPenCell.none());
    EXPECT_EQ(rightPenCell, (Cell{20, 20}));
  }
}

TEST_F(MainLoopTest, AKeyWhileAButtonIsHeldStopsThePenOnThatCell) {
  play("move " + at(30, 30) + "\npress left\nwait 5\n");
  ASSERT_EQ(workImage.at(30, 30), 1);
  workImage.at(30, 30) = 0;  // so a second write would show
  // The key's pass waits for the release, then takes the pointer's cell as
  // both pens' last cell: pressing again there writes nothing.
  play("key F7\nwait 5\nrelease left\nwait 5\npress left\nwait 5\n");
  EXPECT_EQ(leftPenCell, (Cell{30, 30}));
  EXPECT_EQ(workImage.at(30, 30), 0);
  play("move " + at(31, 30) + "\nwait 5\nrelease left\n");
  EXPECT_EQ(workImage.at(31, 30), 1);
}

TEST_F(MainLoopTest, SnapShowsTheSnappedCellOnlyWhileAButtonIsHeld) {
  snapMode = true;
  play("move 71 90\nwait 5\n");
  EXPECT_EQ(mouseState.cellX, 7);
  EXPECT_EQ(readoutCellX, 7);
  play("press left\nmove 72 90\nwait 5\n");
  EXPECT_EQ(readoutCellX, 6);
  EXPECT_EQ(readoutCellY, 8);
  play("release left\n");
}

TEST_F(MainLoopTest, PointerLocks) {
  struct Case {
    const char* keys;
    int moveX, moveY;
    int wantX, wantY;
  };
  const Case cases[] = {
      // Home: vertical only; End: horizontal only; PgUp: over the canvas.
      {"key Home", 400, 100, 300, 100},
      {"key End", 400, 100, 400, 200},
      {"key PgUp", 620, 400, 565, 307},
      // Del confines to rows 0..439.
      {"key Del", 620, 470, 620, 439},
  };
  for (const Case& c : cases) {
    confinePointer(0, 0, 639, 479);
    play("move 300 200\n" + std::string(c.keys) + "\nmove " + std::to_string(c.moveX) + " " +
         std::to_string(c.moveY) + "\nwait 5\n");
    EXPECT_EQ(mouseState.pointerX, c.wantX) << c.keys;
    EXPECT_EQ(mouseState.pointerY, c.wantY) << c.keys;
  }
  // Home and End off the canvas do nothing.
  confinePointer(0, 0, 639, 479);
  play("move 20 400\nkey Home\nkey End\nmove 600 450\nwait 5\n");
  EXPECT_EQ(mouseState.pointerX, 600);
  EXPECT_EQ(mouseState.pointerY, 450);
}

TEST_F(MainLoopTest, IdleBlankingAfterSixtySecondsWhenArmed) {
  screenSaverEnabled = true;
  resetIdleTimer();
  play("move 300 400\nwait 59000\nexpect-display on\nwait 2000\nexpect-display off\n"
       "key F5\nwait 20\nexpect-display on\nexpect-keys 0\n");
  // The key that ended the blanking had no other effect.
  EXPECT_EQ(inkValue, 1);
}

TEST_F(MainLoopTest, KeysIconsAndPanelClicksRestartTheIdleTimer) {
  screenSaverEnabled = true;
  struct Case {
    const char* what;
    int x, y;
    const char* action;
  };
  const Case cases[] = {
      {"a key without a row", 300, 400, "key F7"},
      {"icon 23 with an empty clipboard", 620, 260, "click left"},
      {"the Char Set panel", 600, 360, "click left"},
  };
  for (const Case& c : cases) {
    const std::string at = std::to_string(c.x) + " " + std::to_string(c.y);
    // 50 s after the pointer stopped, the action; 50 s later the display is
    // still on (100 s after the move), 61 s after the action it is blanked.
    play("move " + at + "\nwait 50000\n" + c.action + "\nwait 50000\nexpect-display on\nwait 11000\n"
         "expect-display off\nmove 300 401\nwait 20\nexpect-display on\n");
    EXPECT_FALSE(HasFailure()) << c.what;
  }
}

TEST_F(MainLoopTest, AClickThatEndsTheBlankingDoesNothingElse) {
  screenSaverEnabled = true;
  // Over the Colour panel: the click would swap the ink.
  play("move 470 350\nwait 5\n");
  const std::vector<uint8_t> before = screen();
  play("wait 61000\nexpect-display off\nclick left\nwait 50\nexpect-display on\n");
  EXPECT_EQ(inkValue, 1);
  EXPECT_EQ(screen(), before);
}

// The pixels of a screen rectangle.
std::vector<uint8_t> area(int x1, int y1, int x2, int y2) {
  std::vector<uint8_t> pixels;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) pixels.push_back(vga::pixel(x, y));
  return pixels;
}

TEST_F(MainLoopTest, EachPanelClickChangesItsOwnPanelOnlyAndCharSetNothing) {
  auto colour = [] { return area(448, 330, 504, 386); };
  auto shape = [] { return area(512, 330, 568, 386); };
  auto charSet = [] { return area(576, 330, 632, 386); };
  play("move 300 400\nwait 5\n");
  const std::vector<uint8_t> start = screen();
  const auto colour0 = colour(), shape0 = shape(), charSet0 = charSet();

  play("move 600 360\nclick left\nwait 20\nmove 300 400\nwait 5\n");
  EXPECT_EQ(screen(), start);

  play("move 470 350\nclick left\nwait 20\n");
  EXPECT_EQ(inkValue, 0);
  EXPECT_NE(colour(), colour0);
  EXPECT_EQ(shape(), shape0);
  EXPECT_EQ(charSet(), charSet0);
  const auto colour1 = colour();

  play("move 540 350\nclick left\nwait 20\n");
  EXPECT_EQ(brushNumber, 1);
  EXPECT_NE(shape(), shape0);
  EXPECT_EQ(colour(), colour1);
  EXPECT_EQ(charSet(), charSet0);
}

TEST_F(MainLoopTest, IdleBlankingWaitsWhenTheIdleSpellSpansMidnight) {
  screenSaverEnabled = true;
  host.setStartTime(24 * 3600.0 - 30);
  resetIdleTimer();
  // 30 s before midnight, 90 s of quiet: the clock wrapped, nothing blanks.
  play("move 300 400\nwait 90000\nexpect-display on\n");
  // A move restarts the stamp; 61 s later the display blanks.
  play("move 301 400\nwait 61000\nexpect-display off\nmove 305 400\nwait 10\n");
}

TEST_F(MainLoopTest, WithoutTheFlagTheDisplayStaysOn) {
  play("move 300 400\nwait 70000\nexpect-display on\n");
}

TEST_F(MainLoopTest, TheWindowsCloseButtonAsksLikeEsc) {
  platform::requestClose();
  play("wait 20\nexpect-pixel 200 150 15\nkey Enter\nwait 20\n");
  EXPECT_TRUE(exitRequested);
}

TEST_F(MainLoopTest, EmptyClipboardIconOnlyFlashes) {
  play("move 300 400\nwait 5\n");
  const std::vector<uint8_t> before = screen();
  play("move 620 260\nclick left\nwait 20\nmove 300 400\nwait 5\n");
  EXPECT_EQ(screen(), before);
}

TEST_F(MainLoopTest, IconSixteenSwitchesTheGridAndEndsUnlit) {
  play("move 590 290\nclick left\nwait 20\nmove 300 400\nwait 5\n");
  EXPECT_FALSE(gridOn);
  EXPECT_EQ(vga::pixel(46, 54), 0);
  // Its clear pixels are light grey again, not green.
  int green = 0;
  for (int y = 280; y <= 302; ++y)
    for (int x = 576; x <= 598; ++x) green += vga::pixel(x, y) == 2;
  EXPECT_EQ(green, 0);
}

// A digit-row key whose character has no row of its own (AZERTY's "&" on
// the 5 key's place here, "é" on the 2) runs the row of its place's digit; a
// character with a row, or a key off the digit row, runs no effect.
TEST_F(MainLoopTest, ADigitRowKeyWithoutARowRunsItsPlacesDigit) {
  struct Case {
    const char* how;
    char32_t typed;
    uint8_t place;
    bool inverts;
  };
  const Case cases[] = {
      {"& on the 5 key", U'&', '5', true},
      {"& off the digit row", U'&', 0, false},
      {"a 5 typed on the 1 key keeps its own row", U'5', '1', true},
      {"@ on the 5 key", U'@', '5', true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    workImage.at(30, 20) = 1;
    kbd::pushTyped(c.typed, c.place);
    // Invert takes the cell pressed and released on; without it the click
    // is the pen's, which leaves the ink as it is.
    play("wait 20\nmove " + at(30, 20) + "\nclick left\nwait 20\n");
    EXPECT_EQ(workImage.at(30, 20), c.inverts ? 0 : 1);
  }
}
