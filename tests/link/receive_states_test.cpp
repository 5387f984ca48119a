// The receivers' state machines as decision tables: every state and every
// event that can come in it, one row each, with where it leads.
#include <gtest/gtest.h>

#include <string>

#include "link/receive_states.h"

namespace {

using calclink::KermitArrival;
using calclink::KermitState;
using calclink::XmodemAction;
using calclink::XmodemEvent;
using calclink::XmodemState;

// Feeds each row's state and arrival to kermitReceiveMove and compares both halves of the move
// that comes back. The 24 rows are three starting states by eight arrivals; done appears only as a
// result. An S, a Z, a B and an A or X are acked in all three states, an N or an unknown type in
// none. The loop checks just what is listed, so a new state or arrival needs its rows added by
// hand.
TEST(KermitReceiveStates, EachStateAndWhatArrives) {
  using S = KermitState;
  using A = KermitArrival;
  const struct {
    S from;
    A arrival;
    S next;
    // Checked apart from next because a move that stays put can go either way: in waitingForFile a
    // repeated S is acked and a D is not, yet both lead back to waitingForFile.
    bool acked;
    const char* what;
  } rows[] = {
      {S::waitingForInit, A::sendInit, S::waitingForFile, true, "the S settles the parameters"},
      {S::waitingForInit, A::fileHeader, S::waitingForInit, false, "an F before the S"},
      {S::waitingForInit, A::data, S::waitingForInit, false, "a D before the S"},
      {S::waitingForInit, A::endOfFile, S::waitingForInit, true, "a Z before the S"},
      {S::waitingForInit, A::endOfTransfer, S::done, true, "a B before the S"},
      {S::waitingForInit, A::attributesOrText, S::waitingForInit, true, "an A or X before the S"},
      {S::waitingForInit, A::idleServerNak, S::done, false, "an idle server before the S"},
      {S::waitingForInit, A::other, S::waitingForInit, false, "an unknown type before the S"},
      {S::waitingForFile, A::sendInit, S::waitingForFile, true, "the S again"},
      {S::waitingForFile, A::fileHeader, S::inFile, true, "the F"},
      {S::waitingForFile, A::data, S::waitingForFile, false, "a D before the F"},
      {S::waitingForFile, A::endOfFile, S::waitingForFile, true, "a Z before the F"},
      {S::waitingForFile, A::endOfTransfer, S::done, true, "the B"},
      {S::waitingForFile, A::attributesOrText, S::waitingForFile, true, "an A or X before the F"},
      {S::waitingForFile, A::idleServerNak, S::waitingForFile, false, "an N after the S"},
      {S::waitingForFile, A::other, S::waitingForFile, false, "an unknown type before the F"},
      {S::inFile, A::sendInit, S::inFile, true, "an S in a file"},
      {S::inFile, A::fileHeader, S::inFile, true, "an F in a file starts it again"},
      {S::inFile, A::data, S::inFile, true, "a D"},
      {S::inFile, A::endOfFile, S::waitingForFile, true, "the Z"},
      {S::inFile, A::endOfTransfer, S::done, true, "a B in a file"},
      {S::inFile, A::attributesOrText, S::inFile, true, "an A or X in a file"},
      {S::inFile, A::idleServerNak, S::inFile, false, "an N in a file"},
      {S::inFile, A::other, S::inFile, false, "an unknown type in a file"},
  };
  for (const auto& row : rows) {
    const calclink::KermitMove move = calclink::kermitReceiveMove(row.from, row.arrival);
    // EXPECT rather than ASSERT, so a wrong next state hides neither a wrong ack nor the rows
    // after it; row.what tells which row failed.
    EXPECT_EQ(move.next, row.next) << row.what;
    EXPECT_EQ(move.acked, row.acked) << row.what;
  }
}

// Does the same for xmodemReceiveMove, whose moves carry an action instead of a yes or no. The
// states starting and inBlocks have a row for each of six events, ending only for silence and
// noise. The end therefore takes two moves: the EOT leads from inBlocks to ending, and silence
// then leads to done, while noise leads back to inBlocks.
TEST(XmodemReceiveStates, EachStateAndWhatArrives) {
  using S = XmodemState;
  using E = XmodemEvent;
  using A = XmodemAction;
  const struct {
    S from;
    E event;
    S next;
    // Tells apart moves with the same next state: a spoilt block, silence, a CAN and noise all
    // stay in inBlocks, but with four different actions.
    A action;
    const char* what;
  } rows[] = {
      {S::starting, E::silence, S::starting, A::nextStartCharacter, "a start character unanswered"},
      {S::starting, E::wholeBlock, S::inBlocks, A::takeBlock, "the first block"},
      {S::starting, E::spoiltBlock, S::starting, A::askAgain, "the first block spoilt"},
      {S::starting, E::endOfFile, S::starting, A::ignore, "an EOT before any block"},
      {S::starting, E::cancel, S::starting, A::countCancel, "a CAN before any block"},
      {S::starting, E::noise, S::starting, A::ignore, "noise before any block"},
      {S::inBlocks, E::silence, S::inBlocks, A::askAgainAfterSilence, "a block missed"},
      {S::inBlocks, E::wholeBlock, S::inBlocks, A::takeBlock, "a block"},
      {S::inBlocks, E::spoiltBlock, S::inBlocks, A::askAgain, "a block spoilt"},
      {S::inBlocks, E::endOfFile, S::ending, A::awaitQuiet, "an EOT"},
      {S::inBlocks, E::cancel, S::inBlocks, A::countCancel, "a CAN"},
      {S::inBlocks, E::noise, S::inBlocks, A::ignore, "noise between blocks"},
      {S::ending, E::silence, S::done, A::acknowledgeEnd, "the line quiet after the EOT"},
      {S::ending, E::noise, S::inBlocks, A::resumeBlocks, "more after the EOT"},
  };
  for (const auto& row : rows) {
    const calclink::XmodemMove move = calclink::xmodemReceiveMove(row.from, row.event);
    EXPECT_EQ(move.next, row.next) << row.what;
    EXPECT_EQ(move.action, row.action) << row.what;
  }
}

}  // namespace
