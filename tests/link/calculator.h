// A scripted calculator of our own over an in-memory line with virtual time,
// written from the protocols' descriptions apart from src/link: its Kermit
// (MAXL 94, timeout 8 s, prefix '#', no 8th-bit prefixing, no repeat counts
// unless a test asks for them) in RECV, SERVER and SEND, and its XModem
// (XRECV asks with 'D' for the HP CRC, XSEND pads its last block with
// whatever its memory holds). It refuses what the real one refuses (a packet
// longer than its MAXL, an unquoted control byte) and plays the faults of a
// noisy cable. A wait costs nothing, so a peer that stops is seen through in
// microseconds, and a hang shows as a runaway clock.
#pragma once
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "link/link.h"
#include "link/wire.h"

namespace linktest {

// A fault played on the nth packet or block the calculator receives (from 1).
struct Faults {
  int drop = 0;       // not seen at all
  int badCheck = 0;   // arrives with a bad check (or the answer to it does)
  int duplicate = 0;  // the answer to it goes twice (XSEND: the block goes twice)
  int nakFrom = 0;    // from it, NAKs instead of answers ...
  int nakCount = 0;   // ... this many
  int stopAt = 0;     // from it, silence
  int errorAt = 0;    // answered with an error packet (XModem: CAN CAN)
  int lostSoh = 0;    // XSEND: that block goes without its SOH
};

enum class Role { recv, server, send, xrecv, xsend };

struct Calculator;

struct Line : calclink::BytePort {
  Calculator* calc = nullptr;
  std::deque<uint8_t> inbox;  // on the way to the code under test
  long clockMs = 0;
  long receives = 0;
  long abortAt = -1;  // the user's key from this receive on
  bool runaway = false;
  bool send(const uint8_t* data, size_t size) override;
  int receive(int timeoutMs) override;
  void discardInput() override { inbox.clear(); }
  bool pause(int ms) override {
    clockMs += ms;
    return !(abortAt >= 0 && receives >= abortAt);
  }
  void put(const Bytes& b) { inbox.insert(inbox.end(), b.begin(), b.end()); }
};

struct Calculator {
  Role role;
  Faults faults;
  char blockCheck = '3';  // in its send-init
  int maxl = 94;          // in its send-init: the longest LEN it takes
  int sendLen = 94;       // the LEN it fills its own data packets to (C-Kermit told MAXL 94: 95)
  char qbin = 'N';        // its send-init's 8th-bit field: 'N', 'Y' or a prefix
  char rept = ' ';        // its send-init's repeat prefix, ' ' for none
  std::set<int> garbled;  // its transmissions (from 1, resends counted) that go with a bad check
  Bytes file;             // what SEND, XSEND or the server gives
  Bytes junk;             // XSEND's padding: what its memory holds

  Bytes stored;  // the file it took (after Z or EOT)
  std::string storedName, requested, errorText;
  std::vector<std::string> refusals;  // what the real calculator would refuse
  int seen = 0;                       // packets or blocks received
  int retriesSent = 0;
  int transmissions = 0;
  int longest = 0;  // the largest LEN it received
  bool done = false;

  explicit Calculator(Role r) : role(r) {}

  // Kermit state.
  Bytes rx;
  int check = 1;
  uint8_t useQbin = 0, useRept = 0;  // as settled in the send-init exchange
  int lastSeq = -1;
  Bytes lastAnswer, current, lastSent;
  int nakLeft = -1;
  long waitSince = -1;
  int seq = 0, stage = 0;
  size_t at = 0;
  // XModem state.
  int block = 1;
  bool xstarted = false;
  char xmode = 0;
  long lastStartMs = -100000;
  bool duplicated = false;

  std::string sendInit() const { return {tochar(maxl), '(', ' ', '@', '-', '#', qbin, blockCheck, rept}; }
  static bool isPrefix(char c) { return (c >= 33 && c <= 62) || (c >= 96 && c <= 126); }
  // What the other side's send-init and ours settle.
  void settle(const std::string& theirs) {
    auto field = [&](size_t i) { return i < theirs.size() ? theirs[i] : ' '; };
    check = field(7) == blockCheck ? blockCheck - '0' : 1;
    useRept = rept != ' ' && field(8) == rept ? static_cast<uint8_t>(rept) : 0;
    useQbin = 0;
    if (isPrefix(qbin) && (field(6) == 'Y' || field(6) == qbin)) useQbin = static_cast<uint8_t>(qbin);
    if (qbin == 'Y' && isPrefix(field(6))) useQbin = static_cast<uint8_t>(field(6));
  }

  Bytes decode(const std::string& d) const {
    Bytes out;
    for (size_t i = 0; i < d.size(); ++i) {
      uint8_t c = static_cast<uint8_t>(d[i]);
      int count = 1;
      if (useRept && c == useRept && i + 2 < d.size()) {
        count = static_cast<uint8_t>(d[++i]) - 32;
        c = static_cast<uint8_t>(d[++i]);
      }
      uint8_t high = 0;
      if (useQbin && c == useQbin && i + 1 < d.size()) {
        high = 0x80;
        c = static_cast<uint8_t>(d[++i]);
      }
      if (c == '#' && i + 1 < d.size()) {
        c = static_cast<uint8_t>(d[++i]);
        if ((c & 0x7F) >= 0x3F && (c & 0x7F) <= 0x5F && (c & 0x7F) != '#') c ^= 0x40;
      }
      out.insert(out.end(), static_cast<size_t>(count), static_cast<uint8_t>(c | high));
    }
    return out;
  }
  std::string quote(uint8_t b) const {
    std::string one;
    if (useQbin && (b & 0x80)) {
      one += static_cast<char>(useQbin);
      b &= 0x7F;
    }
    if ((b & 0x7F) < 32 || (b & 0x7F) == 127) one += {'#', static_cast<char>(b ^ 0x40)};
    else if (b == '#' || (useQbin && b == useQbin) || (useRept && b == useRept)) one += {'#', static_cast<char>(b)};
    else one += static_cast<char>(b);
    return one;
  }
  std::string encode(const Bytes& bytes, size_t& from, size_t room) const {
    std::string out;
    while (from < bytes.size()) {
      size_t run = 1;
      while (useRept && from + run < bytes.size() && bytes[from + run] == bytes[from] && run < 60) ++run;
      std::string group = quote(bytes[from]);
      if (run >= 4) group = std::string{static_cast<char>(useRept), tochar(static_cast<int>(run))} + group;
      else run = 1;
      if (out.size() + group.size() > room) break;
      out += group;
      from += run;
    }
    return out;
  }
  void emit(Line& line, const Bytes& b, bool remember = true) {
    line.put(b);
    if (remember) lastAnswer = b;
  }
  // A packet or block on its way out, perhaps garbled by the cable.
  void transmit(Line& line, Bytes b) {
    if (garbled.count(++transmissions)) b[b.size() - 2] ^= 1;
    line.put(b);
  }

  void start(Line& line) {
    if (role == Role::send) sendNext(line);
  }

  // The sender's next packet: S, F, D..., Z, B.
  void sendNext(Line& line) {
    std::string data;
    char type = 'S';
    int use = check;
    if (stage == 0) {
      data = sendInit();
      use = 1;
    } else if (stage == 1) {
      type = 'F';
      data = "PIC";
    } else if (stage == 2) {
      type = 'D';
      data = encode(file, at, static_cast<size_t>(sendLen - 2 - check));
    } else if (stage == 3) {
      type = 'Z';
    } else if (stage == 4) {
      type = 'B';
    } else {
      done = true;
      waitSince = -1;
      return;
    }
    lastSent = kermitFrame(type, seq, data, use);
    if (faults.badCheck && seen + 1 == faults.badCheck && stage == 2) {
      Bytes bad = lastSent;
      bad[bad.size() - 2] ^= 1;
      line.put(bad);
    } else if (!(faults.drop && seen + 1 == faults.drop)) {
      transmit(line, lastSent);
    }
    waitSince = line.clockMs;
  }

  void onIdle(Line& line) {
    if (role == Role::send && waitSince >= 0 && line.clockMs - waitSince >= 8000 &&
        !(faults.stopAt && seen + 1 >= faults.stopAt)) {
      ++retriesSent;
      transmit(line, lastSent);
      waitSince = line.clockMs;
    }
    if (role == Role::xrecv && !xstarted && line.clockMs - lastStartMs >= 3000) {
      line.put({'D'});
      lastStartMs = line.clockMs;
    }
  }

  void onBytes(Line& line, const uint8_t* data, size_t size) {
    if (role == Role::xrecv || role == Role::xsend) return xmodem(line, data, size);
    for (size_t i = 0; i < size; ++i) {
      const uint8_t b = data[i];
      if (b == 0x01) {
        rx = {0x01};
        continue;
      }
      if (rx.empty()) continue;
      rx.push_back(b);
      if (rx.size() >= 2 && rx.size() == static_cast<size_t>(rx[1] - 32) + 2) {
        const Bytes body(rx.begin() + 1, rx.end());
        rx.clear();
        packet(line, body);
      }
    }
  }

  void packet(Line& line, const Bytes& body) {
    ++seen;
    const int len = body[0] - 32;
    const int pseq = body[1] - 32;
    const char type = static_cast<char>(body[2]);
    const bool init = type == 'S' || type == 'I' || type == 'R';
    // The send-init exchange comes before either side knows the other's MAXL.
    if (!(init || (role == Role::send && stage == 0))) {
      if (len > longest) longest = len;
      if (len > maxl) {
        refusals.push_back("LEN " + std::to_string(len) + " above MAXL " + std::to_string(maxl));
        return;
      }
    }
    if (faults.drop == seen || (faults.stopAt && seen >= faults.stopAt)) return;
    const int use = init ? 1 : check;
    if (len < 2 + use) return;
    const Bytes chars(body.begin(), body.end() - use);
    const std::string got(body.end() - use, body.end()), want = blockCheckOf(chars, use);
    const std::string data(body.begin() + 3, body.end() - use);
    if (got != want || faults.badCheck == seen) {
      emit(line, kermitFrame('N', pseq, "", use), false);
      return;
    }
    for (uint8_t c : data)
      if ((c & 0x7F) < 32 || (c & 0x7F) == 127) refusals.push_back("an unquoted control byte");
    if (type == 'E') {
      for (uint8_t c : decode(data)) errorText += static_cast<char>(c);
      done = true;
      waitSince = -1;
      return;
    }
    if (faults.errorAt == seen) {
      emit(line, kermitFrame('E', pseq, "Memory full", use));
      waitSince = -1;
      return;
    }
    if (faults.nakFrom && seen >= faults.nakFrom) {
      if (nakLeft < 0) nakLeft = faults.nakCount;
      if (nakLeft > 0) {
        --nakLeft;
        emit(line, kermitFrame('N', pseq, "", use), false);
        return;
      }
    }
    if (role == Role::send) return sender(line, type, pseq, data);
    if (pseq == lastSeq && !lastAnswer.empty()) {  // our ACK was lost
      emit(line, lastAnswer, false);
      return;
    }
    receiver(line, type, pseq, data);
  }

  // SEND (or a server answering an R): the answers to our packets.
  void sender(Line& line, char type, int pseq, const std::string& data) {
    if ((type == 'Y' && pseq == seq) || (type == 'N' && pseq == ((seq + 1) & 63) && stage > 0)) {
      if (stage == 0) settle(data);
      if (stage != 2 || at >= file.size()) ++stage;
      seq = (seq + 1) & 63;
      sendNext(line);
    } else if (type == 'N' && pseq == seq) {
      transmit(line, lastSent);
    }
  }

  // RECV and SERVER: the answer to each packet.
  void receiver(Line& line, char type, int pseq, const std::string& data) {
    Bytes answer;
    switch (type) {
      case 'S':
      case 'I':
        answer = kermitFrame('Y', pseq, sendInit(), 1);
        settle(data);
        if (type == 'I') {
          // A transaction of its own: the R that follows comes at the same
          // sequence number, with type 1.
          check = 1;
          emit(line, answer);
          lastSeq = -1;
          return;
        }
        break;
      case 'R':
        for (uint8_t c : decode(data)) requested += static_cast<char>(c);
        role = Role::send;
        seq = pseq;
        stage = 0;
        check = 1;
        lastSeq = -1;
        sendNext(line);
        return;
      case 'F':
        for (uint8_t c : decode(data)) storedName += static_cast<char>(c);
        answer = kermitFrame('Y', pseq, "", check);
        break;
      case 'D': {
        const Bytes b = decode(data);
        current.insert(current.end(), b.begin(), b.end());
        answer = kermitFrame('Y', pseq, "", check);
        break;
      }
      case 'Z':
        stored = current;
        answer = kermitFrame('Y', pseq, "", check);
        break;
      case 'B':
        done = true;
        answer = kermitFrame('Y', pseq, "", check);
        break;
      default:
        answer = kermitFrame('E', pseq, "Unknown packet", check);
    }
    lastSeq = pseq;
    emit(line, answer);
    if (faults.duplicate == seen) emit(line, answer);
  }

  // --- XModem -------------------------------------------------------------

  Bytes xframe(int n) const {
    Bytes b = {0x01, static_cast<uint8_t>(n), static_cast<uint8_t>(255 - n)};
    for (size_t i = 0; i < 128; ++i) {
      const size_t k = static_cast<size_t>(n - 1) * 128 + i;
      b.push_back(k < file.size() ? file[k] : junk[k % junk.size()]);
    }
    if (xmode == 'D') {
      const uint16_t c = crcKermit(b.data() + 3, 128);
      b.push_back(static_cast<uint8_t>(c >> 8));
      b.push_back(static_cast<uint8_t>(c & 0xFF));
    } else {
      int s = 0;
      for (size_t i = 3; i < 131; ++i) s += b[i];
      b.push_back(static_cast<uint8_t>(s & 0xFF));
    }
    return b;
  }
  int blocks() const { return static_cast<int>((file.size() + 127) / 128); }

  void xsendBlock(Line& line) {
    ++seen;
    if (faults.stopAt && seen >= faults.stopAt) return;
    if (faults.errorAt == seen) return line.put({0x18, 0x18});
    if (block > blocks()) return line.put({0x04});
    if (faults.drop == seen) return;
    Bytes b = xframe(block);
    if (faults.badCheck == seen || garbled.count(++transmissions)) b.back() ^= 0x55;
    if (faults.lostSoh == seen) b.erase(b.begin());
    line.put(b);
  }

  void xsend(Line& line, uint8_t c) {
    if (!xstarted) {
      if (c != 'D' && c != 0x15) return;  // XSEND is deaf to 'C'
      xstarted = true;
      xmode = static_cast<char>(c);
      xsendBlock(line);
    } else if (c == 0x06) {
      if (done) return;
      if (block > blocks()) {
        done = true;
        return;
      }
      if (faults.duplicate == block && !duplicated) {
        duplicated = true;  // the same block again, as if our ACK were lost
      } else {
        ++block;
      }
      xsendBlock(line);
    } else if (c == 0x15) {
      ++retriesSent;
      xsendBlock(line);
    } else if (c == 0x18) {
      done = true;
    }
  }

  void xmodem(Line& line, const uint8_t* data, size_t size) {
    if (role == Role::xsend) {
      for (size_t i = 0; i < size; ++i) xsend(line, data[i]);
      return;
    }
    for (size_t i = 0; i < size; ++i) {
      rx.push_back(data[i]);
      if (rx[0] == 0x04) {
        rx.clear();
        stored = current;
        done = true;
        line.put({0x06});
        continue;
      }
      if (rx[0] == 0x18) {
        rx.clear();
        errorText = "cancelled";
        continue;
      }
      if (rx[0] != 0x01) {
        rx.clear();
        continue;
      }
      if (rx.size() < 133) continue;
      xstarted = true;
      ++seen;
      const Bytes b = rx;
      rx.clear();
      if (faults.drop == seen || (faults.stopAt && seen >= faults.stopAt)) continue;
      if (faults.errorAt == seen) {
        line.put({0x18, 0x18});
        continue;
      }
      const uint16_t c = crcKermit(b.data() + 3, 128);
      const bool good = b[1] + b[2] == 255 && b[131] == (c >> 8) && b[132] == (c & 0xFF);
      if (!good || faults.badCheck == seen || (faults.nakFrom && seen >= faults.nakFrom &&
                                               seen < faults.nakFrom + faults.nakCount)) {
        line.put({0x15});
        continue;
      }
      if (b[1] == (block & 0xFF)) {
        current.insert(current.end(), b.begin() + 3, b.begin() + 131);
        ++block;
      }
      line.put({0x06});
    }
  }
};

inline bool Line::send(const uint8_t* data, size_t size) {
  calc->onBytes(*this, data, size);
  return true;
}

inline int Line::receive(int timeoutMs) {
  ++receives;
  if (abortAt >= 0 && receives >= abortAt) return calclink::kAborted;
  if (inbox.empty()) {
    clockMs += timeoutMs;
    calc->onIdle(*this);
  }
  if (clockMs > 3600 * 1000L) {
    runaway = true;
    return calclink::kLineGone;
  }
  if (inbox.empty()) return calclink::kTimedOut;
  const int b = inbox.front();
  inbox.pop_front();
  return b;
}

// A file with every byte value, so that every quoting rule is used.
inline Bytes everyByte() {
  Bytes b;
  for (int round = 0; round < 9; ++round)
    for (int v = 0; v < 256; ++v) b.push_back(static_cast<uint8_t>((v * 7 + round) & 0xFF));
  return b;
}

struct Transfer {
  Calculator calc;
  Line line;
  explicit Transfer(Role r) : calc(r) { line.calc = &calc; }
};

// A plain receive's outcome, a success only when a file came (a
// calculator here never idles as a server before a receive).
inline Outcome<> withFile(const Outcome<calclink::KermitReceived>& r) {
  if (!r) return r.failure();
  if (r.value() != calclink::KermitReceived::file) return failure("ended at an idle server");
  return {};
}

}  // namespace linktest
