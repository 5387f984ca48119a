// XModem with 128-byte blocks, as the calculators' XSEND and XRECV speak it:
// SOH, the block number, its complement, 128 bytes and the check (a sum
// byte, or a CRC-16 high byte first). The receiver picks the check with its
// start character: NAK the sum, 'C' the CRC-16, 'D' the HP CRC.
#include <algorithm>

#include "link/checks.h"
#include "link/link.h"

namespace calclink {

namespace {

constexpr uint8_t kSoh = 0x01, kStx = 0x02, kEot = 0x04, kAck = 0x06, kNak = 0x15, kCan = 0x18;
constexpr size_t kBlock = 128;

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

const char* kGone = "The line to the calculator is gone";

void report(const ProgressFn& progress, const Progress& done) {
  if (progress) progress(done);
}

// The receiver's start character says which check it wants: {true} once it
// came, with check set to the one it asked for.
Result awaitStart(BytePort& port, const Options& options, Check& check) {
  int waited = 0;
  for (;;) {
    const int c = port.receive(options.timeoutMs);
    if (c == kAborted) {
      cancel(port);
      return {false, "Transfer cancelled"};
    }
    if (c == kLineGone) return {false, kGone};
    if (c == kTimedOut) {
      waited += options.timeoutMs;
      if (waited >= options.firstWaitMs) return {false, "No answer from the calculator"};
      continue;
    }
    if (c == kNak) check = Check::sum;
    else if (c == 'C') check = Check::crc;
    else if (c == 'D') check = Check::hpCrc;
    else if (c == kCan) return {false, "The calculator cancelled the transfer"};
    else continue;
    return {true, ""};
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

// Sends one block until its ACK comes: {true} once it did.
Result sendBlock(BytePort& port, const std::vector<uint8_t>& frame, Progress& done, const ProgressFn& progress,
                 const Options& options) {
  int cans = 0;
  for (int attempt = 0; attempt <= options.retries; ++attempt) {
    if (attempt > 0) {
      ++done.retries;
      report(progress, done);
    }
    if (!port.send(frame.data(), frame.size())) return {false, kGone};
    for (;;) {
      // The receiver drives the retries: after a bad block it waits for
      // the line to fall quiet, then NAKs. Our own timeout is twice its,
      // so that a resend never keeps its line busy; it only covers a lost
      // NAK.
      const int c = port.receive(2 * options.timeoutMs);
      if (c == kAborted) {
        cancel(port);
        return {false, "Transfer cancelled"};
      }
      if (c == kLineGone) return {false, kGone};
      if (c == kTimedOut || c == kNak || c == 'C' || c == 'D') break;
      if (c == kAck) return {true, ""};
      if (c == kCan && ++cans >= 2) return {false, "The calculator cancelled the transfer"};
    }
  }
  cancel(port);
  return {false, "Too many retries, the calculator stopped answering"};
}

// The end of the file: EOT until the receiver acknowledges it.
Result sendEnd(BytePort& port, Progress& done, const Options& options) {
  for (int attempt = 0; attempt <= options.retries; ++attempt) {
    const uint8_t eot = kEot;
    if (!port.send(&eot, 1)) return {false, kGone};
    const int c = port.receive(options.timeoutMs);
    if (c == kAck) return {true, ""};
    if (c == kAborted) {
      cancel(port);
      return {false, "Transfer cancelled"};
    }
    if (c == kLineGone) return {false, kGone};
    ++done.retries;
  }
  return {false, "The calculator did not confirm the end of the file"};
}

Check checkOf(uint8_t start) { return start == 'C' ? Check::crc : start == 'D' ? Check::hpCrc : Check::sum; }

// Whether frame (the block number, its complement, size bytes and a check)
// is whole with check k.
bool fits(const std::vector<uint8_t>& frame, size_t size, Check k) {
  return frame.size() == 2 + size + checkSize(k) && static_cast<uint8_t>(frame[0] + frame[1]) == 0xFF &&
         checkBytes(frame.data() + 2, size, k) ==
             std::vector<uint8_t>(frame.begin() + 2 + static_cast<long>(size), frame.end());
}

// A receive between the bytes of the line. Its steps answer false when the
// receive is over, with its result in outcome.
struct BlockReceiver {
  BytePort& port;
  std::vector<uint8_t>& file;
  const ProgressFn& progress;
  const Options& options;
  const std::string starts;  // the start characters, tried in turn
  // Until the first block, each timeout sends the next start character; a
  // short wait, so that a sender deaf to one character soon hears the next.
  const int startWaitMs;
  Check check;
  Progress done;
  size_t startIndex = 0;
  bool started = false, sendStart = true;
  int waited = 0, failures = 0, cans = 0;
  uint8_t expected = 1;
  Result outcome;

  BlockReceiver(BytePort& p, std::vector<uint8_t>& f, const ProgressFn& pr, const Options& o)
      : port(p), file(f), progress(pr), options(o),
        starts(o.xmodemStarts.empty() ? std::string(1, static_cast<char>(kNak)) : o.xmodemStarts),
        startWaitMs(std::min(o.timeoutMs, 1000)), check(checkOf(static_cast<uint8_t>(starts[0]))) {}

  bool stop(Result r) {
    outcome = std::move(r);
    return false;
  }

  // After a fault: let the line fall quiet, then ask for the block again.
  // kTimedOut once the NAK went, else what ended the wait.
  int nak() {
    for (int n = 0; n < 4096; ++n) {
      const int c = port.receive(300);
      if (c == kTimedOut) break;
      if (c < 0) return c;
    }
    const uint8_t b = kNak;
    return port.send(&b, 1) ? kTimedOut : kLineGone;
  }

  // A key while the line falls quiet cancels, as a key at any other wait.
  bool cut(int why) {
    if (why != kAborted) return stop({false, kGone});
    cancel(port);
    return stop({false, "Transfer cancelled"});
  }

  // The start-character negotiation: the next start character when its
  // turn came, and a turn gone by at each silence before the first block.
  bool sendStartCharacter() {
    sendStart = false;
    const uint8_t s = static_cast<uint8_t>(starts[startIndex % starts.size()]);
    check = checkOf(s);
    return port.send(&s, 1) || stop({false, kGone});
  }
  bool startUnanswered() {
    waited += startWaitMs;
    ++startIndex;
    sendStart = true;
    if (waited < options.firstWaitMs) return true;
    cancel(port);
    return stop({false, "Nothing came from the calculator"});
  }

  // A block missed or spoilt: counted, then asked for again.
  bool askAgain(bool reportRetry) {
    if (++failures > options.retries) {
      cancel(port);
      return stop({false, "Too many retries, the calculator stopped sending"});
    }
    ++done.retries;
    if (reportRetry) report(progress, done);
    if (const int why = nak(); why != kTimedOut) return cut(why);
    return true;
  }

  // A true end comes alone; an EOT with more bytes after it was a block's
  // byte whose SOH was lost on the line.
  bool confirmEnd() {
    const int after = port.receive(300);
    if (after == kAborted || after == kLineGone) return cut(after);
    if (after != kTimedOut) {
      ++done.retries;
      if (const int why = nak(); why != kTimedOut) return cut(why);
      return true;
    }
    const uint8_t ack = kAck;
    if (!port.send(&ack, 1)) return stop({false, kGone});
    return stop({true, ""});
  }

  // One block after its SOH or STX: the rest of it as the check in use
  // makes it long, or what ended the wait for it.
  int readBlock(std::vector<uint8_t>& frame, size_t size) {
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

  // A whole block: kept when it is the one expected, acknowledged again
  // when it came again.
  bool takeBlock(const std::vector<uint8_t>& frame, size_t size) {
    started = true;
    failures = 0;
    const uint8_t ack = kAck;
    if (frame[0] == expected) {
      file.insert(file.end(), frame.begin() + 2, frame.begin() + 2 + static_cast<long>(size));
      ++expected;
      ++done.packets;
      done.bytesDone = file.size();
      report(progress, done);
    } else if (frame[0] != static_cast<uint8_t>(expected - 1) || file.empty()) {
      // A block sent again is acknowledged and dropped; before block 1 came
      // there is none to send again.
      cancel(port);
      return stop({false, "The calculator's blocks came out of order"});
    }
    return port.send(&ack, 1) || stop({false, kGone});
  }

  // What a byte of the line starts: a block, the end, a cancel or noise.
  bool answer(int c) {
    if (c == kEot && started) return confirmEnd();
    if (c == kCan) return ++cans < 2 || stop({false, "The calculator cancelled the transfer"});
    cans = 0;
    if (c != kSoh && c != kStx) return true;  // noise between blocks
    const size_t size = c == kStx ? 1024 : kBlock;
    std::vector<uint8_t> frame;
    if (const int r = readBlock(frame, size); r == kAborted || r == kLineGone) return cut(r);
    const bool whole = fits(frame, size, check) || (!started && guessCheck(frame, size));
    if (!whole) return askAgain(true);
    return takeBlock(frame, size);
  }

  Result run() {
    file.clear();
    for (;;) {
      if (!started && sendStart && !sendStartCharacter()) return outcome;
      const int c = port.receive(started ? options.timeoutMs : startWaitMs);
      bool goOn;
      if (c == kAborted || c == kLineGone) goOn = cut(c);
      else if (c == kTimedOut) goOn = started ? askAgain(false) : startUnanswered();
      else goOn = answer(c);
      if (!goOn) return outcome;
    }
  }
};

}  // namespace

Result xmodemSend(BytePort& port, const std::vector<uint8_t>& file, const ProgressFn& progress,
                  const Options& options) {
  Progress done;
  done.bytesTotal = file.size();
  Check check = Check::sum;
  if (const Result heard = awaitStart(port, options, check); !heard.ok) return heard;
  const size_t blocks = (file.size() + kBlock - 1) / kBlock;
  for (size_t b = 0; b < blocks; ++b) {
    const std::vector<uint8_t> frame = blockFrame(file, b, check, options);
    if (const Result sent = sendBlock(port, frame, done, progress, options); !sent.ok) return sent;
    ++done.packets;
    done.bytesDone = std::min(file.size(), (b + 1) * kBlock);
    report(progress, done);
  }
  return sendEnd(port, done, options);
}

Result xmodemReceive(BytePort& port, std::vector<uint8_t>& file, const ProgressFn& progress,
                     const Options& options) {
  return BlockReceiver(port, file, progress, options).run();
}

}  // namespace calclink
