// The receivers of both protocols as state machines: where a receive is, what
// can come next, and where that takes it. Pure functions, so that the whole
// of each protocol's course reads (and is tested) as one table; the steps of
// kermit.cpp and xmodem.cpp do the reading, the answering and the counting.
#pragma once

namespace calclink {

// --- Kermit ---------------------------------------------------------------------

enum class KermitState {
  waitingForInit,  // for the peer's S
  waitingForFile,  // for an F (or the B that ends the transfer)
  inFile,          // between an F and its Z: the D packets
  done,            // the B answered, or an idle server heard
};

// What a packet of the sequence number we wait for is to the receiver. An
// error packet, whatever its number, ends the receive before it gets here.
enum class KermitArrival {
  sendInit,          // S
  fileHeader,        // F
  data,              // D
  endOfFile,         // Z
  endOfTransfer,     // B
  attributesOrText,  // A or X: answered, nothing kept
  idleServerNak,     // an N while an idle server is listened for (any number)
  other,             // a type a receiver does not answer
};

struct KermitMove {
  KermitState next;
  bool acked;  // answered with an ACK; a packet not answered is asked for again on a time-out
};

constexpr KermitMove kermitReceiveMove(KermitState state, KermitArrival arrival) {
  using S = KermitState;
  switch (arrival) {
    case KermitArrival::sendInit:  // settles the parameters again wherever it comes
      return {state == S::waitingForInit ? S::waitingForFile : state, true};
    case KermitArrival::fileHeader:
      if (state == S::waitingForInit) return {state, false};
      return {S::inFile, true};
    case KermitArrival::data:
      return {state, state == S::inFile};
    case KermitArrival::endOfFile:
      return {state == S::inFile ? S::waitingForFile : state, true};
    case KermitArrival::endOfTransfer:
      return {S::done, true};
    case KermitArrival::attributesOrText:
      return {state, true};
    case KermitArrival::idleServerNak:  // a peer that waits to be asked: the receive gives way
      if (state == S::waitingForInit) return {S::done, false};
      return {state, false};
    case KermitArrival::other:
      break;
  }
  return {state, false};
}

// --- XModem ---------------------------------------------------------------------

enum class XmodemState {
  starting,  // the start characters in turn, until the first whole block
  inBlocks,  // block after block
  ending,    // an EOT came: the end, if the line stays quiet after it
  done,      // the end acknowledged
};

// What one read of the line gave: in starting and inBlocks a block, an EOT,
// a CAN or a stray byte; in ending, whether anything followed the EOT
// (silence, or noise for any byte).
enum class XmodemEvent { silence, wholeBlock, spoiltBlock, endOfFile, cancel, noise };

enum class XmodemAction {
  nextStartCharacter,  // the start went unanswered: the next start character, in turn
  takeBlock,           // kept when it is the one expected, acknowledged again when it came again
  askAgain,            // a block spoilt: counted, shown, asked for again
  askAgainAfterSilence,  // nothing came: counted, asked for again
  countCancel,         // two CANs in a row end the receive
  ignore,              // noise between blocks (an EOT before any block is noise)
  awaitQuiet,          // an EOT: the next read says whether it was the end
  acknowledgeEnd,      // the line stayed quiet after the EOT
  resumeBlocks,        // more came after the EOT: it was a block's byte whose SOH was lost
};

struct XmodemMove {
  XmodemState next;
  XmodemAction action;
};

constexpr XmodemMove xmodemReceiveMove(XmodemState state, XmodemEvent event) {
  using S = XmodemState;
  using A = XmodemAction;
  if (state == S::ending)
    return event == XmodemEvent::silence ? XmodemMove{S::done, A::acknowledgeEnd} : XmodemMove{S::inBlocks, A::resumeBlocks};
  const bool started = state == S::inBlocks;
  switch (event) {
    case XmodemEvent::silence:
      return started ? XmodemMove{state, A::askAgainAfterSilence} : XmodemMove{state, A::nextStartCharacter};
    case XmodemEvent::wholeBlock:
      return {S::inBlocks, A::takeBlock};
    case XmodemEvent::spoiltBlock:
      return {state, A::askAgain};
    case XmodemEvent::endOfFile:
      return started ? XmodemMove{S::ending, A::awaitQuiet} : XmodemMove{state, A::ignore};
    case XmodemEvent::cancel:
      return {state, A::countCancel};
    case XmodemEvent::noise:
      break;
  }
  return {state, A::ignore};
}

}  // namespace calclink
