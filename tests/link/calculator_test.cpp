// The protocols against a scripted calculator of our own, over an
// in-memory line with virtual time. The calculator is written here from the
// protocols' descriptions, apart from src/link: its Kermit (MAXL 94, timeout
// 8 s, prefix '#', no 8th-bit prefixing, no repeat counts) in RECV, SERVER
// and SEND, and its XModem (XRECV asks with 'D' for the HP CRC, XSEND pads
// its last block with whatever its memory holds). It refuses what the real
// one refuses (a packet longer than its MAXL, an unquoted control byte) and
// plays the faults of a noisy cable. A wait costs nothing, so a peer that
// stops is seen through in microseconds, and a hang shows as a runaway clock.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "exchange/grob_object.h"
#include "link/link.h"

namespace {

using Bytes = std::vector<uint8_t>;

// --- the calculator's own checks -------------------------------------------

uint16_t crcKermit(const uint8_t* data, size_t size) {
  // Bit by bit, the CCITT polynomial reflected, from 0.
  uint16_t crc = 0;
  // Takes the low bit of each byte first, so the same routine serves the type 3 block check and
  // the HP CRC of XModem. The single byte 1 gives 0x1189.
  for (size_t i = 0; i < size; ++i)
    for (int bit = 0; bit < 8; ++bit) {
      const bool mix = ((crc ^ (data[i] >> bit)) & 1) != 0;
      crc >>= 1;
      if (mix) crc ^= 0x8408;
    }
  return crc;
}

// The type is also the number of check characters, each made printable by adding 32. Type 1 folds
// bits 6 and 7 of the sum onto the low bits: a NAK for packet 0 sums "# N" to 35 + 32 + 78 = 145,
// then (145 + 2) & 63 = 19, sent as character 51, "3".
std::string blockCheckOf(const Bytes& chars, int type) {
  auto tc = [](int n) { return static_cast<char>(n + 32); };
  if (type == 3) {
    const uint16_t c = crcKermit(chars.data(), chars.size());
    return {tc((c >> 12) & 15), tc((c >> 6) & 63), tc(c & 63)};
  }
  int s = 0;
  for (uint8_t b : chars) s += b;
  if (type == 2) return {tc((s >> 6) & 63), tc(s & 63)};
  return {tc((s + ((s & 192) / 64)) & 63)};
}

// A fault played on the nth packet or block the calculator receives (from 1).
struct Faults {
  // A zero turns a fault off, because the counter compared with it is at least 1 by then.
  int drop = 0;       // not seen at all
  int badCheck = 0;   // arrives with a bad check (or the answer to it does)
  // XSEND compares this with the block number, not with the running count.
  int duplicate = 0;  // the answer to it goes twice (XSEND: the block goes twice)
  int nakFrom = 0;    // from it, NAKs instead of answers ...
  int nakCount = 0;   // ... this many
  int stopAt = 0;     // from it, silence
  int errorAt = 0;    // answered with an error packet (XModem: CAN CAN)
  int lostSoh = 0;    // XSEND: that block goes without its SOH
};

// recv and server answer packets, send drives the transfer itself, and server turns into send when
// an R packet asks for a file.
enum class Role { recv, server, send, xrecv, xsend };

struct Calculator;

// Sending runs the calculator inside the call, so its answer is in the inbox before send()
// returns. The clock moves only in pause() or when a receive finds the inbox empty.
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

// Acts only when called: start() opens a SEND, onBytes() takes what the code under test sends, and
// onIdle() lets it notice that time has passed. Kermit bytes are gathered into packets for
// packet(); the XModem roles go through xmodem().
struct Calculator {
  Role role;
  Faults faults;
  char blockCheck = '3';  // in its send-init
  Bytes file;             // what SEND, XSEND or the server gives
  // Must hold at least one byte when the file does not fill its last block, as xframe() takes an
  // index modulo its size.
  Bytes junk;             // XSEND's padding: what its memory holds

  Bytes stored;  // the file it took (after Z or EOT)
  std::string storedName, requested, errorText;
  std::vector<std::string> refusals;  // what the real calculator would refuse
  int seen = 0;                       // packets or blocks received
  int retriesSent = 0;
  bool done = false;

  explicit Calculator(Role r) : role(r) {}

  // Kermit state.
  Bytes rx;
  // Block check type in use: 1 until both send-inits have named the same type.
  int check = 1;
  int lastSeq = -1;
  Bytes lastAnswer, current, lastSent;
  int nakLeft = -1;
  long waitSince = -1;
  // stage runs 0 to 4 for S, F, D, Z and B, and 5 ends the transfer. seq counts modulo 64.
  int seq = 0, stage = 0;
  size_t at = 0;
  // XModem state.
  int block = 1;
  bool xstarted = false;
  char xmode = 0;
  // Far enough back that the first idle moment sends the opening 'D' at once.
  long lastStartMs = -100000;
  bool duplicated = false;

  static Bytes frame(char type, int seq, const std::string& data, int checkType) {
    // LEN counts what follows it: sequence, type, data and check. With no data and check type 1 it
    // is 3, sent as 35. The data must already be quoted by the caller.
    Bytes b = {static_cast<uint8_t>(2 + data.size() + checkType + 32), static_cast<uint8_t>(seq + 32),
               static_cast<uint8_t>(type)};
    b.insert(b.end(), data.begin(), data.end());
    const std::string c = blockCheckOf(b, checkType);
    b.insert(b.end(), c.begin(), c.end());
    b.insert(b.begin(), 0x01);
    b.push_back('\r');
    return b;
  }
  // In order: 94 as '~', 8 seconds as '(', no padding and its unused pad character, CR as '-', the
  // control prefix, no 8th-bit prefix, the check type and no repeat counts. The check type sits at
  // index 7, where settle() looks for it.
  static std::string sendInit(char chk) { return std::string("~( @-#N") + chk + ' '; }
  static Bytes decode(const std::string& d) {
    Bytes out;
    for (size_t i = 0; i < d.size(); ++i) {
      uint8_t c = static_cast<uint8_t>(d[i]);
      if (c == '#' && i + 1 < d.size()) {
        c = static_cast<uint8_t>(d[++i]);
        // Only a quoted 0x3F to 0x5F is turned back, whatever its top bit: "#M" gives 0x0D and
        // "#?" gives 0x7F. In "##" the second character stays as it is.
        if ((c & 0x7F) >= 0x3F && (c & 0x7F) <= 0x5F && (c & 0x7F) != '#') c ^= 0x40;
      }
      out.push_back(c);
    }
    return out;
  }
  static std::string encode(const Bytes& bytes, size_t& from, size_t room) {
    std::string out;
    for (; from < bytes.size(); ++from) {
      const uint8_t b = bytes[from];
      std::string one;
      if ((b & 0x7F) < 32 || (b & 0x7F) == 127) one = {'#', static_cast<char>(b ^ 0x40)};
      else if (b == '#') one = "##";
      else one = {static_cast<char>(b)};
      // Stops before a pair that would not fit whole, leaving from at that byte for the next
      // packet.
      if (out.size() + one.size() > room) break;
      out += one;
    }
    return out;
  }
  void emit(Line& line, const Bytes& b, bool remember = true) {
    line.put(b);
    // NAKs and repeats are sent with remember off, so that lastAnswer keeps the answer to the last
    // packet taken.
    if (remember) lastAnswer = b;
  }
  int settle(const std::string& theirs) {
    // Both sides must name the same type; a short send-init or another type falls back to 1.
    return theirs.size() > 7 && theirs[7] == blockCheck ? blockCheck - '0' : 1;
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
      data = sendInit(blockCheck);
      use = 1;
    } else if (stage == 1) {
      type = 'F';
      data = "PIC";
    } else if (stage == 2) {
      type = 'D';
      // LEN may be 94 and counts sequence, type and check too: with check type 3 that leaves 89
      // characters.
      data = encode(file, at, 94 - 2 - check);
    } else if (stage == 3) {
      type = 'Z';
    } else if (stage == 4) {
      type = 'B';
    } else {
      done = true;
      waitSince = -1;
      return;
    }
    lastSent = frame(type, seq, data, use);
    // A packet goes by the number of the reply it will get, so in a plain SEND S is 1, F is 2 and
    // data starts at 3. The fault spoils a copy: lastSent stays good for the resend.
    if (faults.badCheck && seen + 1 == faults.badCheck && stage == 2) {
      Bytes bad = lastSent;
      bad[bad.size() - 2] ^= 1;
      line.put(bad);
    } else if (!(faults.drop && seen + 1 == faults.drop)) {
      line.put(lastSent);
    }
    waitSince = line.clockMs;
  }

  void onIdle(Line& line) {
    // Reached after a receive has run out its timeout. The wait is measured from waitSince, so
    // several short timeouts add up to the 8 seconds.
    if (role == Role::send && waitSince >= 0 && line.clockMs - waitSince >= 8000 &&
        !(faults.stopAt && seen + 1 >= faults.stopAt)) {
      ++retriesSent;
      line.put(lastSent);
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
      // An SOH starts a packet afresh even inside another one, so a packet cut short costs no more
      // than itself; quoting keeps this byte out of the data.
      if (b == 0x01) {
        rx = {0x01};
        continue;
      }
      if (rx.empty()) continue;
      rx.push_back(b);
      // LEN does not count the SOH or itself, hence 2 more: a NAK with LEN 3 is complete at 5
      // bytes. The CR after it finds rx empty and is passed over.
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
    if (len > 94) {
      refusals.push_back("LEN " + std::to_string(len) + " above MAXL 94");
      return;
    }
    if (faults.drop == seen || (faults.stopAt && seen >= faults.stopAt)) return;
    const int pseq = body[1] - 32;
    const char type = static_cast<char>(body[2]);
    const bool init = type == 'S' || type == 'I' || type == 'R';
    const int use = init ? 1 : check;
    if (len < 2 + use) return;
    const Bytes chars(body.begin(), body.end() - use);
    const std::string got(body.end() - use, body.end()), want = blockCheckOf(chars, use);
    const std::string data(body.begin() + 3, body.end() - use);
    if (got != want || faults.badCheck == seen) {
      emit(line, frame('N', pseq, "", use), false);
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
      emit(line, frame('E', pseq, "Memory full", use));
      waitSince = -1;
      return;
    }
    if (faults.nakFrom && seen >= faults.nakFrom) {
      // Loaded on the first hit. From 6 with 5 NAKs, packets 6 to 10 are refused without being
      // stored and 11 is answered.
      if (nakLeft < 0) nakLeft = faults.nakCount;
      if (nakLeft > 0) {
        --nakLeft;
        emit(line, frame('N', pseq, "", use), false);
        return;
      }
    }
    if (role == Role::send) {
      // A NAK for the next number says that the current packet arrived, so it counts as an ACK.
      // For the S it does not, since the settings come in the ACK's data.
      if ((type == 'Y' && pseq == seq) || (type == 'N' && pseq == ((seq + 1) & 63) && stage > 0)) {
        if (stage == 0) check = settle(data);
        // sendNext() has already moved at past what was sent, so stage 2 repeats until the file is
        // used up.
        if (stage != 2 || at >= file.size()) ++stage;
        seq = (seq + 1) & 63;
        sendNext(line);
      } else if (type == 'N' && pseq == seq) {
        line.put(lastSent);
      }
      return;
    }
    // Repeating the answer without acting on the packet keeps its data from being appended twice.
    if (pseq == lastSeq && !lastAnswer.empty()) {  // our ACK was lost
      emit(line, lastAnswer, false);
      return;
    }
    Bytes answer;
    switch (type) {
      case 'S':
      case 'I':
        // Framed before the new check type is settled: the ACK to a send-init uses type 1, the
        // next packet the settled one.
        answer = frame('Y', pseq, sendInit(blockCheck), 1);
        check = settle(data);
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
        // The S goes out at once as the answer to the R, under the same sequence number.
        seq = pseq;
        stage = 0;
        check = 1;
        lastSeq = -1;
        sendNext(line);
        return;
      case 'F':
        for (uint8_t c : decode(data)) storedName += static_cast<char>(c);
        answer = frame('Y', pseq, "", check);
        break;
      case 'D': {
        const Bytes b = decode(data);
        current.insert(current.end(), b.begin(), b.end());
        answer = frame('Y', pseq, "", check);
        break;
      }
      case 'Z':
        // Filled here and not while data arrives, so a broken transfer leaves stored empty.
        stored = current;
        answer = frame('Y', pseq, "", check);
        break;
      case 'B':
        done = true;
        answer = frame('Y', pseq, "", check);
        break;
      default:
        answer = frame('E', pseq, "Unknown packet", check);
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
      // The 1106-byte object ends 82 bytes into block 9; the other 46 come from junk.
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
    // Counts turns, not blocks: a block spoilt on turn 2 is sent again on turn 3, where the fault
    // no longer matches.
    ++seen;
    if (faults.stopAt && seen >= faults.stopAt) return;
    if (faults.errorAt == seen) return line.put({0x18, 0x18});
    if (block > blocks()) return line.put({0x04});
    if (faults.drop == seen) return;
    Bytes b = xframe(block);
    if (faults.badCheck == seen) b.back() ^= 0x55;
    if (faults.lostSoh == seen) b.erase(b.begin());
    line.put(b);
  }

  void xmodem(Line& line, const uint8_t* data, size_t size) {
    if (role == Role::xsend) {
      for (size_t i = 0; i < size; ++i) {
        const uint8_t c = data[i];
        if (!xstarted) {
          if (c != 'D' && c != 0x15) continue;  // XSEND is deaf to 'C'
          xstarted = true;
          // The opening character fixes the check for the whole transfer: 'D' the CRC, NAK the
          // sum.
          xmode = static_cast<char>(c);
          xsendBlock(line);
        } else if (c == 0x06) {
          if (done) continue;
          if (block > blocks()) {
            done = true;
            continue;
          }
          // Leaving block unchanged sends it again; the flag makes this happen once.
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
      return;
    }
    for (size_t i = 0; i < size; ++i) {
      rx.push_back(data[i]);
      // Control bytes count only at the start of a block, where rx holds one byte, so the same
      // values inside the data do not end the transfer.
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
      // From 4 with 6 NAKs, arrivals 4 to 9 are refused and the tenth passes.
      if (!good || faults.badCheck == seen || (faults.nakFrom && seen >= faults.nakFrom &&
                                               seen < faults.nakFrom + faults.nakCount)) {
        line.put({0x15});
        continue;
      }
      // The number wraps in one byte. A good block with another number is ACKed but not stored, so
      // a repeat does not lengthen the file.
      if (b[1] == (block & 0xFF)) {
        current.insert(current.end(), b.begin() + 3, b.begin() + 131);
        ++block;
      }
      line.put({0x06});
    }
  }
};

bool Line::send(const uint8_t* data, size_t size) {
  calc->onBytes(*this, data, size);
  return true;
}

int Line::receive(int timeoutMs) {
  ++receives;
  // Once reached, the key stays pressed: later receives give kAborted too.
  if (abortAt >= 0 && receives >= abortAt) return calclink::kAborted;
  // An empty inbox spends the whole timeout at once, then the calculator may speak; the first byte
  // it sends is returned by this same call.
  if (inbox.empty()) {
    clockMs += timeoutMs;
    calc->onIdle(*this);
  }
  // One hour of virtual time: a transfer that would wait forever gets an error here, and the test
  // can then fail on runaway.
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
Bytes everyByte() {
  // 9 x 256 = 2304 bytes. Since 7 is odd, each round runs through the 256 values once, shifted by
  // round.
  Bytes b;
  for (int round = 0; round < 9; ++round)
    for (int v = 0; v < 256; ++v) b.push_back(static_cast<uint8_t>((v * 7 + round) & 0xFF));
  return b;
}

struct Transfer {
  Calculator calc;
  Line line;
  // line points into the same object, so a Transfer must not be copied or moved.
  explicit Transfer(Role r) : calc(r) { line.calc = &calc; }
};

calclink::Result send(Transfer& run, const Bytes& file, int* retries = nullptr) {
  calclink::Progress last;
  const calclink::Result r = calclink::kermitSend(run.line, "PIC", file, [&](const calclink::Progress& p) { last = p; });
  if (retries) *retries = last.retries;
  return r;
}

// --- Kermit send -------------------------------------------------------------

TEST(KermitCalculator, SendArrivesWholeWithEveryByteQuotedWithinMaxl) {
  for (char chk : {'1', '3'}) {
    Transfer run(Role::recv);
    run.calc.blockCheck = chk;
    // An idle server's NAKs and a stale ACK wait on the line before the send.
    run.line.put(Calculator::frame('N', 0, "", 1));
    run.line.put(Calculator::frame('Y', 0, Calculator::sendInit('1'), 1));
    const Bytes file = everyByte();
    const calclink::Result r = send(run, file);
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(run.calc.stored, file) << "check " << chk;
    EXPECT_EQ(run.calc.storedName, "PIC");
    EXPECT_TRUE(run.calc.done);
    // front() is evaluated only on failure, when the list is not empty.
    EXPECT_TRUE(run.calc.refusals.empty()) << run.calc.refusals.front();
  }
}

TEST(KermitCalculator, SendFaultsEndInRetriesOrAClearMessage) {
  struct Case {
    const char* what;
    Faults faults;
    bool ok;
    const char* message;  // part of the message on failure
  };
  // Numbers count the packets received: S is 1, F is 2 and data starts at 3. At about 90
  // characters a packet, 2304 bytes need at least 26, so the faults from 3 to 8 fall inside the
  // data.
  const Case cases[] = {
      {"dropped packet", {.drop = 4}, true, ""},
      {"dropped send-init", {.drop = 1}, true, ""},
      {"bad block check", {.badCheck = 5}, true, ""},
      {"bad check on the send-init", {.badCheck = 1}, true, ""},
      {"duplicated answer", {.duplicate = 3}, true, ""},
      {"short NAK storm", {.nakFrom = 6, .nakCount = 5}, true, ""},
      {"endless NAK storm", {.nakFrom = 6, .nakCount = 1000}, false, "retries"},
      {"peer that stops", {.stopAt = 8}, false, "stopped answering"},
      {"peer that never answers", {.stopAt = 1}, false, "No answer"},
      {"error packet", {.errorAt = 7}, false, "Memory full"},
  };
  const Bytes file = everyByte();
  for (const Case& c : cases) {
    Transfer run(Role::recv);
    run.calc.faults = c.faults;
    int retries = 0;
    const calclink::Result r = send(run, file, &retries);
    EXPECT_EQ(r.ok, c.ok) << c.what << ": " << r.message;
    EXPECT_FALSE(run.line.runaway) << c.what;
    if (c.ok) {
      EXPECT_EQ(run.calc.stored, file) << c.what;
      // A second copy of an answer need not cost a retry, so none is demanded for that case.
      if (c.faults.duplicate == 0) {
        EXPECT_GT(retries, 0) << c.what;
      }
    } else {
      EXPECT_NE(r.message.find(c.message), std::string::npos) << c.what << ": " << r.message;
    }
    EXPECT_TRUE(run.calc.refusals.empty()) << c.what;
  }
}

TEST(KermitCalculator, AbortSendsTheErrorPacket) {
  Transfer run(Role::recv);
  // A receive gives one byte and the answer to the send-init alone has 15, so the key comes early,
  // long before the Z that would fill stored.
  run.line.abortAt = 20;
  const calclink::Result r = send(run, everyByte());
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, "Transfer cancelled");
  EXPECT_FALSE(run.calc.errorText.empty());
  EXPECT_TRUE(run.calc.stored.empty());
}

// --- Kermit receive and get ---------------------------------------------------

TEST(KermitCalculator, ReceiveOfTheCalculatorsSend) {
  struct Case {
    const char* what;
    Faults faults;
    char chk;
    bool ok;
    const char* message;
  };
  const Case cases[] = {
      {"clean, check 1", {}, '1', true, ""},
      {"clean, check 3", {}, '3', true, ""},
      {"our ACK lost", {.drop = 5}, '3', true, ""},
      {"bad block check on a data packet", {.badCheck = 4}, '3', true, ""},
      {"calculator stops", {.stopAt = 6}, '3', false, "stopped sending"},
      {"error packet", {.errorAt = 6}, '1', false, "Memory full"},
  };
  for (const Case& c : cases) {
    Transfer run(Role::send);
    run.calc.blockCheck = c.chk;
    run.calc.faults = c.faults;
    run.calc.file = everyByte();
    run.calc.start(run.line);  // the user types SEND
    Bytes got;
    std::string name;
    calclink::Progress last;
    const calclink::Result r =
        calclink::kermitReceive(run.line, got, name, [&](const calclink::Progress& p) { last = p; });
    EXPECT_EQ(r.ok, c.ok) << c.what << ": " << r.message;
    EXPECT_FALSE(run.line.runaway) << c.what;
    if (c.ok) {
      EXPECT_EQ(got, run.calc.file) << c.what;
      EXPECT_EQ(name, "PIC");
      EXPECT_EQ(last.file, "PIC");
      EXPECT_EQ(last.bytesDone, run.calc.file.size());
    } else {
      EXPECT_NE(r.message.find(c.message), std::string::npos) << c.what << ": " << r.message;
    }
  }
}

TEST(KermitCalculator, GetFromTheServer) {
  struct Case {
    const char* what;
    Faults faults;
  };
  const Case cases[] = {
      {"clean", {}},
      {"a server that knows no I", {.errorAt = 1}},
      {"the R lost", {.drop = 2}},
      {"a data packet with a bad check", {.badCheck = 5}},
  };
  for (const Case& c : cases) {
    Transfer run(Role::server);
    run.calc.file = everyByte();
    run.calc.faults = c.faults;
    Bytes got;
    const calclink::Result r = calclink::kermitGet(run.line, "PIC", got, nullptr);
    EXPECT_TRUE(r.ok) << c.what << ": " << r.message;
    EXPECT_EQ(run.calc.requested, "PIC") << c.what;
    EXPECT_EQ(got, run.calc.file) << c.what;
    EXPECT_TRUE(run.calc.refusals.empty()) << c.what;
  }
}

// C-Kermit told MAXL 94 sends packets of LEN 95: the calculator refuses them
// (and the send tests above check that none of ours is refused).
TEST(KermitCalculator, RefusesPacketsLongerThanItsMaxl) {
  Transfer run(Role::recv);
  const std::string data(90, 'A');  // LEN = 2 + 90 + 3 = 95
  const Bytes tooLong = Calculator::frame('D', 1, data, 3);
  run.calc.onBytes(run.line, tooLong.data(), tooLong.size());
  ASSERT_EQ(run.calc.refusals.size(), 1u);
  EXPECT_EQ(run.calc.refusals[0], "LEN 95 above MAXL 94");
  EXPECT_TRUE(run.line.inbox.empty()) << "no answer to it";
}

// --- XModem ---------------------------------------------------------------------

TEST(XmodemCalculator, SendToXrecvWithTheHpCrc) {
  struct Case {
    const char* what;
    Faults faults;
    bool ok;
  };
  const Case cases[] = {
      {"clean", {}, true},
      {"bad block", {.badCheck = 3}, true},
      {"dropped block", {.drop = 2}, true},
      {"NAK storm", {.nakFrom = 4, .nakCount = 6}, true},
      {"calculator stops", {.stopAt = 5}, false},
      {"calculator cancels", {.errorAt = 5}, false},
  };
  // 2304 bytes are 18 full blocks, so the faults at 2 to 5 fall inside the file, and this size
  // leaves nothing to pad.
  const Bytes file = everyByte();
  for (const Case& c : cases) {
    Transfer run(Role::xrecv);
    run.calc.faults = c.faults;
    const calclink::Result r = calclink::xmodemSend(run.line, file, nullptr);
    EXPECT_EQ(r.ok, c.ok) << c.what << ": " << r.message;
    EXPECT_FALSE(run.line.runaway) << c.what;
    if (c.ok) {
      ASSERT_EQ(run.calc.stored.size(), (file.size() + 127) / 128 * 128) << c.what;
      EXPECT_TRUE(std::equal(file.begin(), file.end(), run.calc.stored.begin())) << c.what;
    } else {
      EXPECT_FALSE(r.message.empty());
    }
  }
}

TEST(XmodemCalculator, ReceiveFromXsendCutAtTheObjectsLength) {
  // The binary object of a 131 x 64 picture: 1106 bytes, then the junk of
  // the calculator's memory to the end of the block.
  MonoPicture picture;
  picture.width = 131;
  picture.height = 64;
  for (int i = 0; i < 131 * 64; ++i) picture.ink.push_back(static_cast<uint8_t>((i * 37 / 11) & 1));
  const Bytes object = binaryGrobObject(picture, false, 'R');
  struct Case {
    const char* what;
    Faults faults;
    bool ok;
  };
  const Case cases[] = {
      {"clean", {}, true},
      {"bad check", {.badCheck = 2}, true},
      {"dropped block", {.drop = 3}, true},
      {"duplicated block", {.duplicate = 4}, true},
      {"calculator stops", {.stopAt = 4}, false},
      {"calculator cancels", {.errorAt = 3}, false},
  };
  for (const Case& c : cases) {
    Transfer run(Role::xsend);
    run.calc.file = object;
    run.calc.junk = {0x4F, 0x00, 0x1A, 0xFF, 0x02, 0xB1};
    run.calc.faults = c.faults;
    Bytes got;
    const calclink::Result r = calclink::xmodemReceive(run.line, got, nullptr);
    EXPECT_EQ(r.ok, c.ok) << c.what << ": " << r.message;
    EXPECT_FALSE(run.line.runaway) << c.what;
    if (!c.ok) {
      EXPECT_FALSE(r.message.empty());
      continue;
    }
    EXPECT_EQ(run.calc.xmode, 'D') << "the receiver asks for the HP CRC";
    // The padding is still there: 9 x 128 = 1152 bytes, of which grobObjectExtent() must find the
    // first 1106 to be the object.
    ASSERT_EQ(got.size(), 9u * 128) << c.what;
    ASSERT_EQ(grobObjectExtent(got.data(), got.size()), object.size()) << c.what;
    EXPECT_TRUE(std::equal(object.begin(), object.end(), got.begin())) << c.what;
  }
}

// A block whose SOH is lost holds an EOT byte: it is noise, not the end.
TEST(XmodemCalculator, AnEotInsideABlockIsNotTheEnd) {
  Transfer run(Role::xsend);
  run.calc.file.assign(3 * 128 + 40, 'A');
  run.calc.file[256 + 10] = 0x04;  // in block 3 (block 2 would start with STX)
  run.calc.junk = {0x1A};
  // The third turn sends block 3 without its SOH, so it begins with 0x03; the repeat, on turn 4,
  // goes whole.
  run.calc.faults.lostSoh = 3;
  Bytes got;
  const calclink::Result r = calclink::xmodemReceive(run.line, got, nullptr);
  ASSERT_TRUE(r.ok) << r.message;
  ASSERT_EQ(got.size(), (run.calc.file.size() + 127) / 128 * 128);
  EXPECT_TRUE(std::equal(run.calc.file.begin(), run.calc.file.end(), got.begin()));
}

}  // namespace
