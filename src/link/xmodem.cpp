// XModem with 128-byte blocks, as the calculators' XSEND and XRECV speak it:
// SOH, the block number, its complement, 128 bytes and the check (a sum
// byte, or a CRC-16 high byte first). The receiver picks the check with its
// start character: NAK the sum, 'C' the CRC-16, 'D' the HP CRC.
#include <algorithm>

#include "link/checks.h"
#include "link/link.h"
#include "link/reasons.h"
#include "link/receive_states.h"
#include "link/wait_port.h"

namespace calclink {

namespace {

constexpr uint8_t kSoh = 0x01, kStx = 0x02, kEot = 0x04, kAck = 0x06, kNak = 0x15, kCan = 0x18;
constexpr size_t kBlock = 128;
constexpr const char* kPeerCancelledReason = "The calculator cancelled the transfer";  // its CANs
// A calculator's XSEND answers the start character it takes at once (its
// XModem is machine code), so a start character unanswered for this long
// went to a sender that does not know it: the next one goes. A sender that
// knows only NAK (lrzsz's sx ignores 'D') then loses no more than this.
constexpr int kStartAnswerMs = 200;
// An EOT alone is the end; one whose block's bytes follow at once was a
// block number whose SOH the line lost. At the slowest line (1200 baud, 8
// ms a byte) the next byte of a block comes well within this.
constexpr int kEndQuietMs = 50;
// The wait for the line to fall quiet after a spoilt block, before its NAK.
constexpr int kQuietBeforeNakMs = 300;

enum class Check { sum, crc, hpCrc };

size_t checkSize(Check c) { return c == Check::sum ? 1 : 2; }

std::vector<uint8_t> checkBytes(const uint8_t* data, size_t size, Check c) {
  if (c == Check::sum) {
    unsigned sum = 0;
    for (size_t i = 0; i < size; ++i) sum += data[i];
    return {static_cast<uint8_t>(sum & 0xFF)};
  }
  const uint16_t crc = c == Check::crc ? crc16Xmodem(data, size) : crc16Kermit(data, size);
  return {static_cast<uint8_t>(crc >> 8), static_cast<uint8_t>(crc & 0xFF)};
}

void cancel(BytePort& port) {
  const uint8_t cans[] = {kCan, kCan, kCan};
  port.send(cans, sizeof cans);
}

void report(const ProgressFn& progress, const Progress& done) {
  if (progress) progress(done);
}

// The user's key: the sender hears of it by the cancel.
Failure cancelled(BytePort& port) {
  cancel(port);
  return failure(kCancelledReason);
}

// The receiver's start character says which check it wants: that check,
// once it came.
Outcome<Check> awaitStart(WaitPort& port, const Options& options) {
  int waited = 0;
  for (;;) {
    port.awaitFirst(options.firstWaitMs - waited);
    const int c = port.receive(options.timeoutMs);
    if (c == kAborted) return cancelled(port);
    if (c == kLineGone) return failure(kLineGoneReason);
    if (c == kTimedOut) {
      waited += options.timeoutMs;
      if (waited >= options.firstWaitMs) return failure(kNoAnswerReason);
      continue;
    }
    if (c == kNak) return Check::sum;
    if (c == 'C') return Check::crc;
    if (c == 'D') return Check::hpCrc;
    if (c == kCan) return failure(kPeerCancelledReason);
  }
}

// Block b of the file as it goes on the line; the last one padded.
std::vector<uint8_t> blockFrame(const std::vector<uint8_t>& file, size_t b, Check check, const Options& options) {
  std::vector<uint8_t> frame = {kSoh, static_cast<uint8_t>((b + 1) & 0xFF), static_cast<uint8_t>(~(b + 1) & 0xFF)};
  const size_t from = b * kBlock, to = std::min(file.size(), from + kBlock);
  frame.insert(frame.end(), file.begin() + static_cast<long>(from), file.begin() + static_cast<long>(to));
  frame.resize(3 + kBlock, options.xmodemPad);
  const std::vector<uint8_t> chk = checkBytes(frame.data() + 3, kBlock, check);
  frame.insert(frame.end(), chk.begin(), chk.end());
  return frame;
}

// Sends one block until its ACK comes.
Outcome<> sendBlock(WaitPort& port, const std::vector<uint8_t>& frame, Progress& done, const ProgressFn& progress,
                    const Options& options) {
  int cans = 0;
  for (int attempt = 0; attempt <= options.retries; ++attempt) {
    if (attempt > 0) {
      ++done.retries;
      report(progress, done);
    }
    if (!port.send(frame.data(), frame.size())) return failure(kLineGoneReason);
    port.awaitAnswer(attempt, options.retries);
    for (;;) {
      // The receiver drives the retries: after a bad block it waits for
      // the line to fall quiet, then NAKs. Our own timeout is twice its,
      // so that a resend never keeps its line busy; it only covers a lost
      // NAK. Such a wait spans two of the receiver's, so it counts as two
      // tries: a receiver gone silent is given up as soon as by Kermit.
      const int c = port.receive(2 * options.timeoutMs);
      if (c == kAborted) return cancelled(port);
      if (c == kLineGone) return failure(kLineGoneReason);
      if (c == kTimedOut) ++attempt;
      if (c == kTimedOut || c == kNak || c == 'C' || c == 'D') break;
      if (c == kAck) return {};
      if (c == kCan && ++cans >= 2) return failure(kPeerCancelledReason);
    }
  }
  cancel(port);
  return failure(kReceiverStoppedReason);
}

// The end of the file: EOT until the receiver acknowledges it.
Outcome<> sendEnd(WaitPort& port, Progress& done, const ProgressFn& progress, const Options& options) {
  for (int attempt = 0; attempt <= options.retries; ++attempt) {
    const uint8_t eot = kEot;
    if (!port.send(&eot, 1)) return failure(kLineGoneReason);
    port.awaitAnswer(attempt, options.retries);
    const int c = port.receive(options.timeoutMs);
    if (c == kAck) return {};
    if (c == kAborted) return cancelled(port);
    if (c == kLineGone) return failure(kLineGoneReason);
    ++done.retries;
    report(progress, done);
  }
  return failure("The calculator did not confirm the end of the file");
}

Check checkOf(uint8_t start) { return start == 'C' ? Check::crc : start == 'D' ? Check::hpCrc : Check::sum; }

// Whether frame (the block number, its complement, size bytes and a check)
// is whole with check k.
bool fits(const std::vector<uint8_t>& frame, size_t size, Check k) {
  return frame.size() == 2 + size + checkSize(k) && static_cast<uint8_t>(frame[0] + frame[1]) == 0xFF &&
         checkBytes(frame.data() + 2, size, k) ==
             std::vector<uint8_t>(frame.begin() + 2 + static_cast<long>(size), frame.end());
}

// One read of the line: what xmodemReceiveMove takes, and the block when
// one came whole.
struct BlockRead {
  XmodemEvent event;
  std::vector<uint8_t> frame = {};  // the block number, its complement, the data and the check
  size_t size = 0;                  // the data's length
};

// A receive: the sequence of blocks (run) over one read of the line at a
// time (readBlock), the states and their moves xmodemReceiveMove's.
struct BlockReceiver {
  std::vector<uint8_t>& file;
  const ProgressFn& progress;
  const Options& options;
  const std::string starts;  // the start characters, tried in turn
  // Until the first block, each timeout sends the next start character; a
  // short wait, so that a sender deaf to one character soon hears the next.
  const int startWaitMs;
  Check check;
  Progress done;
  WaitPort port;
  XmodemState state = XmodemState::starting;
  size_t startIndex = 0;
  bool startDue = true;  // the next start character goes before the next read
  int waited = 0, failures = 0, cans = 0;
  uint8_t expected = 1;

  BlockReceiver(BytePort& p, std::vector<uint8_t>& f, const ProgressFn& pr, const Options& o)
      : file(f), progress(pr), options(o),
        starts(o.xmodemStarts.empty() ? std::string(1, static_cast<char>(kNak)) : o.xmodemStarts),
        startWaitMs(std::min(o.timeoutMs, kStartAnswerMs)), check(checkOf(static_cast<uint8_t>(starts[0]))),
        port(p, done, pr) {}

  // What ended a wait, as the reason: a key cancels, as a key at any
  // other wait.
  Failure cut(int why) {
    if (why != kAborted) return failure(kLineGoneReason);
    return cancelled(port);
  }

  // After a fault: let the line fall quiet, then ask for the block again.
  Outcome<> nak() {
    for (int n = 0; n < 4096; ++n) {
      const int c = port.receive(kQuietBeforeNakMs);
      if (c == kTimedOut) break;
      if (c < 0) return cut(c);
    }
    const uint8_t b = kNak;
    if (!port.send(&b, 1)) return failure(kLineGoneReason);
    return {};
  }

  // The start-character negotiation: the next start character when its
  // turn came, and a turn gone by at each silence before the first block.
  Outcome<> sendStartCharacter() {
    startDue = false;
    const uint8_t s = static_cast<uint8_t>(starts[startIndex % starts.size()]);
    check = checkOf(s);
    if (!port.send(&s, 1)) return failure(kLineGoneReason);
    return {};
  }
  Outcome<> nextStartCharacter() {
    waited += startWaitMs;
    ++startIndex;
    startDue = true;
    if (waited < options.firstWaitMs) return {};
    cancel(port);
    return failure(kNothingCameReason);
  }

  // A block missed or spoilt: counted and shown, then asked for again.
  Outcome<> askAgain() {
    if (++failures > options.retries) {
      cancel(port);
      return failure(kSenderStoppedReason);
    }
    ++done.retries;
    report(progress, done);
    return nak();
  }

  // The rest of a block after its SOH or STX, as the check in use makes it
  // long; 0 or more once it is all there, else what ended the wait for it.
  int readRest(std::vector<uint8_t>& frame, size_t size) {
    const size_t want = 2 + size + checkSize(check);
    int r = 0;
    while (frame.size() < want && (r = port.receive(1000)) >= 0) frame.push_back(static_cast<uint8_t>(r));
    return r;
  }

  // Before the first block the sender may have answered an earlier start
  // character and chosen another check: a sum is one byte shorter, a CRC
  // one longer. Whether the block is whole with one of them.
  bool guessCheck(std::vector<uint8_t>& frame, size_t size) {
    const size_t want = 2 + size + checkSize(check);
    if (check != Check::sum && frame.size() == want - 1 && fits(frame, size, Check::sum)) {
      check = Check::sum;
      return true;
    }
    if (check != Check::sum || frame.size() != want) return false;
    const int extra = port.receive(1000);
    if (extra < 0) return false;
    frame.push_back(static_cast<uint8_t>(extra));
    for (Check k : {Check::hpCrc, Check::crc})
      if (fits(frame, size, k)) {
        check = k;
        return true;
      }
    return false;
  }

  // One read of the line while blocks are waited for: a block (its number,
  // data and check) whole or spoilt, the end, a cancel, a stray byte or
  // silence; a failure when the line went or the user's key came.
  Outcome<BlockRead> readBlock() {
    const bool started = state == XmodemState::inBlocks;
    if (started) port.awaitAnswer(failures, options.retries);
    else port.awaitFirst(options.firstWaitMs - waited);
    const int c = port.receive(started ? options.timeoutMs : startWaitMs);
    if (c == kAborted || c == kLineGone) return cut(c);
    if (c == kTimedOut) return BlockRead{XmodemEvent::silence};
    if (c == kEot) return BlockRead{XmodemEvent::endOfFile};
    if (c == kCan) return BlockRead{XmodemEvent::cancel};
    if (c != kSoh && c != kStx) return BlockRead{XmodemEvent::noise};
    BlockRead read{XmodemEvent::spoiltBlock, {}, c == kStx ? size_t{1024} : kBlock};
    if (const int r = readRest(read.frame, read.size); r == kAborted || r == kLineGone) return cut(r);
    if (fits(read.frame, read.size, check) || (!started && guessCheck(read.frame, read.size)))
      read.event = XmodemEvent::wholeBlock;
    return read;
  }

  // One read of the line after an EOT: a true end comes alone; an EOT with
  // more bytes after it was a block's byte whose SOH was lost on the line.
  Outcome<BlockRead> readAfterEnd() {
    const int after = port.receive(kEndQuietMs);
    if (after == kAborted || after == kLineGone) return cut(after);
    return BlockRead{after == kTimedOut ? XmodemEvent::silence : XmodemEvent::noise};
  }

  // A whole block: kept when it is the one expected, acknowledged again
  // when it came again.
  Outcome<> takeBlock(const BlockRead& read) {
    failures = 0;
    const uint8_t ack = kAck;
    if (read.frame[0] == expected) {
      if (options.maxFileBytes != 0 && file.size() + read.size > options.maxFileBytes + kBlock) {
        // The last block's padding is no part of the file: one block more.
        cancel(port);
        return failure(tooLargeReason(options.maxFileBytes));
      }
      file.insert(file.end(), read.frame.begin() + 2, read.frame.begin() + 2 + static_cast<long>(read.size));
      ++expected;
      ++done.packets;
      done.bytesDone = file.size();
      report(progress, done);
    } else if (read.frame[0] != static_cast<uint8_t>(expected - 1) || file.empty()) {
      // A block sent again is acknowledged and dropped; before block 1 came
      // there is none to send again.
      cancel(port);
      return failure("The calculator's blocks came out of order");
    }
    if (!port.send(&ack, 1)) return failure(kLineGoneReason);
    return {};
  }

  Outcome<> acknowledgeEnd() {
    const uint8_t ack = kAck;
    if (!port.send(&ack, 1)) return failure(kLineGoneReason);
    return {};
  }

  // A run of CANs is broken by any other byte but an EOT taken for the end.
  Outcome<> act(XmodemAction action, const BlockRead& read) {
    using A = XmodemAction;
    if (action == A::takeBlock || action == A::askAgain || action == A::ignore) cans = 0;
    switch (action) {
      case A::nextStartCharacter: return nextStartCharacter();
      case A::takeBlock: return takeBlock(read);
      case A::askAgain:
      case A::askAgainAfterSilence: return askAgain();
      case A::countCancel:
        if (++cans < 2) return {};
        return failure(kPeerCancelledReason);
      case A::ignore:
      case A::awaitQuiet: return {};
      case A::acknowledgeEnd: return acknowledgeEnd();
      case A::resumeBlocks:
        ++done.retries;
        return nak();
    }
    return {};
  }

  Outcome<> run() {
    file.clear();
    while (state != XmodemState::done) {
      if (state == XmodemState::starting && startDue) {
        if (Outcome<> sent = sendStartCharacter(); !sent) return sent;
      }
      Outcome<BlockRead> read = state == XmodemState::ending ? readAfterEnd() : readBlock();
      if (!read) return read.failure();
      const XmodemMove move = xmodemReceiveMove(state, read->event);
      if (Outcome<> acted = act(move.action, read.value()); !acted) return acted;
      state = move.next;
    }
    return {};
  }
};

}  // namespace

Outcome<> xmodemSend(BytePort& port, const std::vector<uint8_t>& file, const ProgressFn& progress,
                     const Options& options) {
  Progress done;
  done.bytesTotal = file.size();
  WaitPort waiting(port, done, progress);
  Outcome<Check> check = awaitStart(waiting, options);
  if (!check) return check.failure();
  const size_t blocks = (file.size() + kBlock - 1) / kBlock;
  for (size_t b = 0; b < blocks; ++b) {
    const std::vector<uint8_t> frame = blockFrame(file, b, check.value(), options);
    if (Outcome<> sent = sendBlock(waiting, frame, done, progress, options); !sent) return sent;
    ++done.packets;
    done.bytesDone = std::min(file.size(), (b + 1) * kBlock);
    report(progress, done);
  }
  return sendEnd(waiting, done, progress, options);
}

Outcome<> xmodemReceive(BytePort& port, std::vector<uint8_t>& file, const ProgressFn& progress,
                        const Options& options) {
  return BlockReceiver(port, file, progress, options).run();
}

}  // namespace calclink
