// What a peer that never answers, or one that sends without end or sends
// what Kermit forbids, makes of a transfer: the waits say how long they
// may still last on the virtual clock of a scripted line, and every
// hostile receive ends with a clear reason and nothing kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/link.h"
#include "link/scripted_line.h"
#include "link/wire.h"

namespace {

using namespace linktest;

std::string init(int check) { return std::string("~( @-#N") + static_cast<char>('0' + check) + ' '; }
Arrival pk(char type, int seq, const std::string& data = "") { return bytes(kermitFrame(type, seq & 63, data, 1)); }

// Each wait line the progress showed, with the virtual time it came at.
struct WaitLog {
  const ScriptedLine* line = nullptr;
  std::vector<std::string> lines;
  calclink::ProgressFn fn() {
    return [this](const calclink::Progress& p) {
      if (!p.wait.active) return;
      const std::string now = std::to_string(line->clockMs / 1000) + " s: " + calclink::waitLine(p.wait);
      if (lines.empty() || lines.back() != now) lines.push_back(now);
    };
  }
  bool has(const std::string& l) const { return std::find(lines.begin(), lines.end(), l) != lines.end(); }
};

TEST(TransferWaits, SayWhatIsAwaitedAndHowLongOnTheVirtualClock) {
  const Bytes file(300, 'A');
  const struct {
    const char* what;
    int run;  // 0 Kermit send, 1 XModem send, 2 Kermit receive, 3 XModem receive
    std::vector<Arrival> script;
    bool peerFirst;
    std::vector<std::string> shown;  // among the lines shown
    long endsAtS;                    // the virtual time the transfer gives up
    std::string reason;
  } rows[] = {
      {"Kermit send: each try's wait, then its retries",
       0, {}, false,
       {"1 s: waiting for the calculator: 9 s", "11 s: waiting for the calculator: 9 s, retry 1 of 10",
        "109 s: waiting for the calculator: 1 s, retry 10 of 10"},
       110, "No answer from the calculator"},
      {"XModem send: the start, then a block's double waits counted as two tries",
       1, {{'D'}}, true,
       {"1 s: waiting for the calculator: 19 s", "21 s: waiting for the calculator: 19 s, retry 2 of 10",
        "119 s: waiting for the calculator: 1 s, retry 10 of 10"},
       120, "Too many retries, the calculator stopped answering"},
      {"XModem send: the wait for the start counts down the whole wait",
       1, {}, true, {"1 s: waiting for the calculator: 119 s", "60 s: waiting for the calculator: 60 s"}, 120,
       "No answer from the calculator"},
      {"Kermit receive: the first wait counts down as a whole",
       2, {}, true, {"1 s: waiting for the calculator: 119 s", "119 s: waiting for the calculator: 1 s"}, 120,
       "Nothing came from the calculator"},
      {"Kermit receive: once the S came, the retries",
       2, {pk('S', 0, init(1))}, true,
       {"1 s: waiting for the calculator: 9 s", "11 s: waiting for the calculator: 9 s, retry 1 of 10"}, 110,
       "Too many retries, the calculator stopped sending"},
      {"XModem receive: the start characters' wait counts down as a whole",
       3, {}, false, {"0 s: waiting for the calculator: 120 s", "60 s: waiting for the calculator: 60 s"}, 120,
       "Nothing came from the calculator"},
  };
  for (const auto& row : rows) {
    ScriptedLine line(row.script, row.peerFirst);
    WaitLog log{&line, {}};
    calclink::Options options;
    Outcome<> r;
    Bytes got;
    std::string name;
    switch (row.run) {
      case 0: r = calclink::kermitSend(line, "PIC", file, log.fn(), options); break;
      case 1: r = calclink::xmodemSend(line, file, log.fn(), options); break;
      case 2: {
        const Outcome<calclink::KermitReceived> k = calclink::kermitReceive(line, got, name, log.fn(), options);
        if (!k) r = k.failure();
        break;
      }
      default: r = calclink::xmodemReceive(line, got, log.fn(), options); break;
    }
    expectOutcome(r, line.runaway, row.reason, row.what);
    for (const std::string& l : row.shown) EXPECT_TRUE(log.has(l)) << row.what << ": " << l;
    // Given up when the figures say, within the last packet's gap.
    EXPECT_GE(line.clockMs, row.endsAtS * 1000) << row.what;
    EXPECT_LE(line.clockMs, row.endsAtS * 1000 + 1500) << row.what;
  }
}

// A Kermit sender that answers, with a NAK, every try of the first packet
// refused it; it did not fail to answer.
TEST(TransferWaits, ANakFloodIsARefusalNotSilence) {
  ScriptedLine line({}, false);
  line.otherwise = [](const Bytes&) { return pk('N', 0); };
  const Outcome<> r = calclink::kermitSend(line, "PIC", Bytes(10, 'A'), nullptr);
  expectOutcome(r, line.runaway, "The calculator refused every packet", "a NAK to every S");
}

// The peer's S, F and then data packets without end: the receive ends as
// soon as the file passes the limit (or at the first repeat count past
// 94), says why in an error packet, and keeps nothing.
TEST(HostilePeer, EndlessDataEndsAtTheLimitOrAtAForbiddenCount) {
  const std::string repeats = "~( @-#N1~";  // the peer's send-init with repeat counts
  std::string counted94, counted223;
  for (int g = 0; g < 30; ++g) {
    counted94 += "~~A";                // 94 A's
    counted223 += std::string("~") + static_cast<char>(255) + "A";  // a count byte of 255: 223
  }
  const struct {
    const char* what;
    std::string data;
    size_t limit;
    std::string reason;
    int mostSent;  // the packets the receive sends at most: ACKs of the S, the F and Ds, then its E
    bool second = false;  // the flood comes as a second file, after a first one of "abc"
  } rows[] = {
      {"counts of 94 up to 8 MB", counted94, 8u << 20,
       "The calculator sent more than 8388608 bytes, the most taken: nothing kept", 2 + (8 << 20) / 2820 + 2},
      {"plain data up to the editor's limit", std::string(88, 'x'), 2560,
       "The calculator sent more than 2560 bytes, the most taken: nothing kept", 2 + 2560 / 88 + 2},
      {"a count of 223", counted223, 8u << 20, "The calculator's data is garbled: a repeat count past 94", 3},
      {"a second file, thrown away, is counted all the same", std::string(88, 'x'), 2560,
       "The calculator sent more than 2560 bytes, the most taken: nothing kept", 5 + 2560 / 88 + 2, true},
  };
  for (const auto& row : rows) {
    ScriptedLine line({pk('S', 0, repeats)}, true);
    int seq = 0;
    line.otherwise = [&](const Bytes&) {
      ++seq;
      if (seq == 1) return pk('F', 1, "BIG");
      if (!row.second) return pk('D', seq, row.data);
      if (seq == 2) return pk('D', 2, "abc");
      if (seq == 3) return pk('Z', 3);
      if (seq == 4) return pk('F', 4, "MORE");
      return pk('D', seq, row.data);
    };
    calclink::Options options;
    options.maxFileBytes = row.limit;
    Bytes file;
    std::string name;
    const Outcome<calclink::KermitReceived> r = calclink::kermitReceive(line, file, name, nullptr, options);
    expectOutcome(r, line.runaway, row.reason, row.what);
    EXPECT_EQ(file.size(), row.second ? 3u : 0u) << row.what;
    EXPECT_LE(static_cast<int>(line.sent.size()), row.mostSent) << row.what;
    const SentPacket last = readSent(line.sent.back(), 1);
    EXPECT_EQ(last.type, 'E') << row.what;
  }
}

TEST(HostilePeer, EndlessXmodemBlocksEndAtTheLimit) {
  ScriptedLine line({}, false);
  int n = 0;
  line.otherwise = [&](const Bytes&) {
    ++n;
    Bytes b = {0x01, static_cast<uint8_t>(n), static_cast<uint8_t>(255 - (n & 255))};
    b.insert(b.end(), 128, 'x');
    const uint16_t crc = crcKermit(b.data() + 3, 128);
    b.push_back(static_cast<uint8_t>(crc >> 8));
    b.push_back(static_cast<uint8_t>(crc & 0xFF));
    return bytes(b);
  };
  calclink::Options options;
  options.maxFileBytes = 64u << 10;  // each block is 133 reads of the scripted line
  Bytes file;
  const Outcome<> r = calclink::xmodemReceive(line, file, nullptr, options);
  expectOutcome(r, line.runaway, "The calculator sent more than 65536 bytes, the most taken: nothing kept",
                "endless blocks");
  EXPECT_LE(file.size(), (64u << 10) + 128);
  EXPECT_EQ(line.sent.back(), (Bytes{0x18, 0x18, 0x18}));
}

// A send-init whose 8th-bit prefix is its control prefix: every quoted
// byte could be read two ways, so it is refused before any file.
TEST(HostilePeer, AnEighthBitPrefixThatIsTheControlPrefixIsRefused) {
  ScriptedLine line({pk('S', 0, "~( @-##1 "), pk('F', 1, "PIC")}, true);
  Bytes file;
  std::string name;
  const Outcome<calclink::KermitReceived> r = calclink::kermitReceive(line, file, name, nullptr);
  expectOutcome(r, line.runaway, "The calculator's send-init is garbled: its 8th-bit prefix is its control prefix",
                "QBIN = QCTL");
  ASSERT_EQ(line.sent.size(), 1u);
  EXPECT_EQ(readSent(line.sent[0], 1).type, 'E');
}

// An error packet's words and a file name are shown escaped and cut: a
// peer's escape sequences never reach a terminal.
TEST(HostilePeer, APeersTextIsEscapedAndCutToALine) {
  const std::string hostile = "\x1b]0;owned\x07\x1b[2J~~Z";  // a title, a clear, and 94 Z's by repeat
  ScriptedLine line({pk('S', 0, "~( @-#N1~"), pk('F', 1, "\x1b[2JBIG"), pk('E', 2, hostile)}, true);
  std::string shownName;
  Bytes file;
  std::string name;
  const Outcome<calclink::KermitReceived> r = calclink::kermitReceive(
      line, file, name, [&](const calclink::Progress& p) { shownName = p.file; });
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.reason().rfind("The calculator says: \\x1b]0;owned\\x07\\x1b[2JZZZ", 0), 0u) << r.reason();
  EXPECT_EQ(r.reason().find('\x1b'), std::string::npos);
  EXPECT_EQ(r.reason().size(), std::string("The calculator says: ").size() + 60);
  EXPECT_EQ(r.reason().substr(r.reason().size() - 3), "...");
  EXPECT_EQ(shownName, "\\x1b[2JBIG");
  EXPECT_EQ(calclink::printableLine("a\\b\x7f\xff", 20), "a\\\\b\\x7f\\xff");
}

}  // namespace
