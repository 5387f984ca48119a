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

}  // namespace

Result xmodemSend(BytePort& port, const std::vector<uint8_t>& file, const ProgressFn& progress,
                  const Options& options) {
  Progress done;
  done.bytesTotal = file.size();
  auto report = [&] {
    if (progress) progress(done);
  };
  // The receiver's start character says which check it wants.
  Check check = Check::sum;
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
    break;
  }
  const size_t blocks = (file.size() + kBlock - 1) / kBlock;
  for (size_t b = 0; b < blocks; ++b) {
    std::vector<uint8_t> frame = {kSoh, static_cast<uint8_t>((b + 1) & 0xFF), static_cast<uint8_t>(~(b + 1) & 0xFF)};
    const size_t from = b * kBlock, to = std::min(file.size(), from + kBlock);
    frame.insert(frame.end(), file.begin() + static_cast<long>(from), file.begin() + static_cast<long>(to));
    frame.resize(3 + kBlock, options.xmodemPad);
    const std::vector<uint8_t> chk = checkBytes(frame.data() + 3, kBlock, check);
    frame.insert(frame.end(), chk.begin(), chk.end());
    bool acked = false;
    int cans = 0;
    for (int attempt = 0; attempt <= options.retries && !acked; ++attempt) {
      if (attempt > 0) {
        ++done.retries;
        report();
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
        if (c == kAck) {
          acked = true;
          break;
        }
        if (c == kCan && ++cans >= 2) return {false, "The calculator cancelled the transfer"};
      }
    }
    if (!acked) {
      cancel(port);
      return {false, "Too many retries, the calculator stopped answering"};
    }
    ++done.packets;
    done.bytesDone = to;
    report();
  }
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

Result xmodemReceive(BytePort& port, std::vector<uint8_t>& file, const ProgressFn& progress,
                     const Options& options) {
  Progress done;
  auto report = [&] {
    if (progress) progress(done);
  };
  file.clear();
  const std::string starts = options.xmodemStarts.empty() ? std::string(1, static_cast<char>(kNak)) : options.xmodemStarts;
  auto checkOf = [](uint8_t start) { return start == 'C' ? Check::crc : start == 'D' ? Check::hpCrc : Check::sum; };
  // Until the first block, each timeout sends the next start character; a
  // short wait, so that a sender deaf to one character soon hears the next.
  const int startWaitMs = std::min(options.timeoutMs, 1000);
  size_t startIndex = 0;
  Check check = checkOf(static_cast<uint8_t>(starts[0]));
  bool started = false, sendStart = true;
  int waited = 0, failures = 0, cans = 0;
  uint8_t expected = 1;
  // After a fault: let the line fall quiet, then ask for the block again.
  // kTimedOut once the NAK went, else what ended the wait.
  auto nak = [&]() -> int {
    for (int n = 0; n < 4096; ++n) {
      const int c = port.receive(300);
      if (c == kTimedOut) break;
      if (c < 0) return c;
    }
    const uint8_t b = kNak;
    return port.send(&b, 1) ? kTimedOut : kLineGone;
  };
  // A key while the line falls quiet cancels, as a key at any other wait.
  auto cut = [&](int why) -> Result {
    if (why != kAborted) return {false, kGone};
    cancel(port);
    return {false, "Transfer cancelled"};
  };
  for (;;) {
    if (!started && sendStart) {
      sendStart = false;
      const uint8_t s = static_cast<uint8_t>(starts[startIndex % starts.size()]);
      check = checkOf(s);
      if (!port.send(&s, 1)) return {false, kGone};
    }
    const int c = port.receive(started ? options.timeoutMs : startWaitMs);
    if (c == kAborted) {
      cancel(port);
      return {false, "Transfer cancelled"};
    }
    if (c == kLineGone) return {false, kGone};
    if (c == kTimedOut) {
      if (!started) {
        waited += startWaitMs;
        ++startIndex;
        sendStart = true;
        if (waited >= options.firstWaitMs) {
          cancel(port);
          return {false, "Nothing came from the calculator"};
        }
        continue;
      }
      if (++failures > options.retries) {
        cancel(port);
        return {false, "Too many retries, the calculator stopped sending"};
      }
      ++done.retries;
      if (const int why = nak(); why != kTimedOut) return cut(why);
      continue;
    }
    if (c == kEot && started) {
      // A true end comes alone; an EOT with more bytes after it was a
      // block's byte whose SOH was lost on the line.
      const int after = port.receive(300);
      if (after == kAborted) {
        cancel(port);
        return {false, "Transfer cancelled"};
      }
      if (after == kLineGone) return {false, kGone};
      if (after != kTimedOut) {
        ++done.retries;
        if (const int why = nak(); why != kTimedOut) return cut(why);
        continue;
      }
      const uint8_t ack = kAck;
      if (!port.send(&ack, 1)) return {false, kGone};
      return {true, ""};
    }
    if (c == kCan) {
      if (++cans >= 2) return {false, "The calculator cancelled the transfer"};
      continue;
    }
    cans = 0;
    if (c != kSoh && c != kStx) continue;  // noise between blocks
    const size_t size = c == kStx ? 1024 : kBlock;
    std::vector<uint8_t> frame;
    const size_t want = 2 + size + checkSize(check);
    int r = 0;
    while (frame.size() < want && (r = port.receive(1000)) >= 0) frame.push_back(static_cast<uint8_t>(r));
    if (r == kAborted) {
      cancel(port);
      return {false, "Transfer cancelled"};
    }
    if (r == kLineGone) return {false, kGone};
    auto fits = [&](Check k) {
      return frame.size() == 2 + size + checkSize(k) && static_cast<uint8_t>(frame[0] + frame[1]) == 0xFF &&
             checkBytes(frame.data() + 2, size, k) ==
                 std::vector<uint8_t>(frame.begin() + 2 + static_cast<long>(size), frame.end());
    };
    bool whole = fits(check);
    if (!whole && !started) {
      // The sender may have answered an earlier start character and chosen
      // another check: a sum is one byte shorter, a CRC one longer.
      if (check != Check::sum && frame.size() == want - 1 && fits(Check::sum)) {
        check = Check::sum;
        whole = true;
      } else if (check == Check::sum && frame.size() == want) {
        const int extra = port.receive(1000);
        if (extra >= 0) {
          frame.push_back(static_cast<uint8_t>(extra));
          for (Check k : {Check::hpCrc, Check::crc})
            if (!whole && fits(k)) {
              check = k;
              whole = true;
            }
        }
      }
    }
    if (!whole) {
      if (++failures > options.retries) {
        cancel(port);
        return {false, "Too many retries, the calculator stopped sending"};
      }
      ++done.retries;
      report();
      if (const int why = nak(); why != kTimedOut) return cut(why);
      continue;
    }
    started = true;
    failures = 0;
    const uint8_t ack = kAck;
    if (frame[0] == expected) {
      file.insert(file.end(), frame.begin() + 2, frame.begin() + 2 + static_cast<long>(size));
      ++expected;
      ++done.packets;
      done.bytesDone = file.size();
      report();
    } else if (frame[0] != static_cast<uint8_t>(expected - 1) || file.empty()) {
      // A block sent again is acknowledged and dropped; before block 1 came
      // there is none to send again.
      cancel(port);
      return {false, "The calculator's blocks came out of order"};
    }
    if (!port.send(&ack, 1)) return {false, kGone};
  }
}

}  // namespace calclink
