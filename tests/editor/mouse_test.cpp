/*
 * Plays scripted mouse moves, presses and key bytes into the editor's input layer and checks the
 * results. The mouse has two views here: the driver's live state, asked through mousedrv, and the
 * copy in mouseState that a poll refreshes. Scripted positions are therefore checked after a poll.
 * Tests that write mouseState by hand do so to show which calls read or replace that copy.
 */
#include "editor/mouse.h"

#include "ui/screen_fixture.h"

namespace {

using MouseTest = ScreenTest;

TEST(PointerToCell, GapColumnsBelongToTheCellOnTheirLeftGapRowsToTheCellBelow) {
  struct Case {
    int16_t px, py, cellX, cellY;
  };
  // The cases fit a grid spanning x 43 to 565 and y 54 to 307 with four pixels to a cell: x 46
  // gives (46 - 43) / 4 = 0, but y 57 gives (57 - 53) / 4 = 1. Being outside on one axis sets both
  // results to 500.
  const Case cases[] = {
      {43, 54, 0, 0},       {45, 56, 0, 0},       {46, 56, 0, 0},       {46, 57, 0, 1},
      {47, 56, 1, 0},       {50, 60, 1, 1},       {563, 305, 130, 63},  {565, 307, 130, 63},
      {42, 100, 500, 500},  {566, 100, 500, 500}, {100, 53, 500, 500},  {100, 308, 500, 500},
      {-5, -5, 500, 500},   {639, 479, 500, 500},
  };
  for (const Case& c : cases) {
    int16_t x = 0, y = 0;
    pointerToCell(c.px, c.py, x, y);
    EXPECT_EQ(x, c.cellX) << "pointer (" << c.px << "," << c.py << ")";
    EXPECT_EQ(y, c.cellY) << "pointer (" << c.px << "," << c.py << ")";
  }
}

TEST_F(MouseTest, PollStoresButtonsPositionAndCellWhateverTheSnapMode) {
  snapMode = true;  // snapping is the main loop's business, never the poll's
  play("move 51 58\npress left\n");
  ASSERT_TRUE(pollUntil([] { return anyButtonHeld(); }));
  EXPECT_EQ(mouseState.pointerX, 51);
  EXPECT_EQ(mouseState.pointerY, 58);
  EXPECT_EQ(mouseState.cellX, 2);
  EXPECT_EQ(mouseState.cellY, 1);
  EXPECT_TRUE(buttonHeld(0));
  EXPECT_FALSE(buttonHeld(1));
  EXPECT_TRUE(anyButtonHeld());
}

TEST_F(MouseTest, WaitReleaseWaitsForTheButtonsAndClearsOnlyThem) {
  play("move 100 100\npress right\nmove 200 200\nwait 20\nrelease right\n");
  ASSERT_TRUE(pollUntil([] { return buttonHeld(1); }));
  waitRelease();
  EXPECT_EQ(mousedrv::buttons(), 0);
  EXPECT_EQ(mouseState.buttons, 0);
  EXPECT_EQ(mouseState.pointerX, 100) << "the position is that of the last poll";
  // Still (100 - 43) / 4 = 14, because the wait takes over the buttons but not the later move to
  // 200.
  EXPECT_EQ(mouseState.cellX, 14);
}

TEST_F(MouseTest, WaitReleaseWithNoButtonHeldReturnsAtOnce) {
  mouseState.buttons = 3;  // a stale state from before the release
  const uint64_t polls = host.polls();
  waitRelease();
  // One poll is enough although the stored buttons say 3, so the wait must go by the driver and
  // not by the copy.
  EXPECT_EQ(host.polls() - polls, 1u);
  EXPECT_EQ(mouseState.buttons, 0);
}

TEST_F(MouseTest, DriverOnlyQuestionsLeaveTheStoredStateAlone) {
  play("press left\nwait 5\nrelease left\n");
  mouseState.buttons = 2;
  EXPECT_TRUE(buttonDownNow());
  waitReleaseKeepState();
  EXPECT_FALSE(buttonDownNow());
  // The release would have stored 0, so a surviving 2 proves that neither call wrote to the copy.
  EXPECT_EQ(mouseState.buttons, 2);
}

TEST_F(MouseTest, PointerInIsInclusiveAndComparesAsUnsigned) {
  mouseState.pointerX = 287;
  mouseState.pointerY = 228;
  EXPECT_TRUE(pointerIn(243, 200, 287, 228));   // the outline's far corner
  EXPECT_FALSE(pointerIn(243, 200, 286, 228));
  EXPECT_FALSE(pointerIn(243, 200, 287, 227));
  mouseState.pointerX = 243;
  mouseState.pointerY = 200;
  EXPECT_TRUE(pointerIn(243, 200, 287, 228));
  // -1 is 65535 to the driver's unsigned words.
  EXPECT_FALSE(pointerIn(-1, 0, 639, 479));
  // As a right edge the same 65535 lies beyond the pointer's 243, so the test passes.
  EXPECT_TRUE(pointerIn(0, 0, -1, 479));
}

TEST_F(MouseTest, OnceCallsChangeTheDriverCountByOneAtMost) {
  ASSERT_FALSE(mousedrv::pointerVisible());
  showPointerOnce();
  showPointerOnce();
  EXPECT_TRUE(mousedrv::pointerVisible());
  hidePointerOnce();
  EXPECT_FALSE(mousedrv::pointerVisible());
  hidePointerOnce();
  showPointer();  // undoes the one hide
  EXPECT_TRUE(mousedrv::pointerVisible());
  // The plain showPointer changes the driver's count without touching this flag, so the two may
  // disagree after mixed use.
  EXPECT_FALSE(pointerShown);
}

TEST_F(MouseTest, SpeedRoundsTheRatioHalvesAwayFromZero) {
  struct Case {
    double speed;
    int horizontal, vertical;
  };
  // The ratios are speed times 8 and times 16. Speed 0.3125 gives 2.5 and must become 3, where
  // rounding halves to even would give 2.
  const Case cases[] = {{1.5, 12, 24}, {1.0, 8, 16}, {0.3125, 3, 5}, {0.1875, 2, 3}, {2.6, 21, 42}};
  for (const Case& c : cases) {
    mouseSpeed = c.speed;
    applyMouseSpeed();
    EXPECT_EQ(mousedrv::horizontalRatio(), c.horizontal) << c.speed;
    EXPECT_EQ(mousedrv::verticalRatio(), c.vertical) << c.speed;
  }
}

TEST_F(MouseTest, ConfinedToAColumnThePointerOnlyMovesVertically) {
  confinePointer(100, 54, 100, 307);
  play("move 300 200\n");
  pollMouse();
  EXPECT_EQ(mouseState.pointerX, 100);
  EXPECT_EQ(mouseState.pointerY, 200);
  placePointer(20, 10);
  pollMouse();
  EXPECT_EQ(mouseState.pointerX, 100);
  EXPECT_EQ(mouseState.pointerY, 54);
}

TEST_F(MouseTest, ReadKeyFoldsExtendedKeysIntoOneCode) {
  kbd::pushExtended(kbd::kF1);
  kbd::pushChar('A');
  kbd::pushChar(27);
  kbd::pushExtended(kbd::kDel);
  ASSERT_TRUE(keyWaiting());
  EXPECT_EQ(readKey(), kKeyF1);
  EXPECT_EQ(readKey(), 65);
  EXPECT_EQ(readKey(), kKeyEsc);
  EXPECT_EQ(readKey(), 339);
  // An extended key occupies two bytes, so an empty buffer after four reads shows that readKey
  // took both.
  EXPECT_FALSE(keyWaiting());

  kbd::pushExtended(kbd::kF10);
  EXPECT_EQ(readKeyByte(), 0) << "the dialogs see the raw bytes";
  EXPECT_EQ(readKeyByte(), kbd::kF10);
}

TEST_F(MouseTest, FlushKeysEmptiesTheBuffer) {
  kbd::pushChar('a');
  kbd::pushExtended(kbd::kUp);
  kbd::pushChar(13);
  flushKeys();
  EXPECT_EQ(kbd::waitingBytes(), 0);
  EXPECT_FALSE(keyWaiting());
}

}  // namespace
