// Kermit's transactions as tables of cases: from a state (the packets
// already taken), what arrives from a peer scripted byte for byte, and what
// we send from there on, as "D5" for the data packet of sequence 5 ("D5?"
// when its block check is wrong, "E5(text)" for an error packet). Every
// packet we send must carry the block check in force.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/link.h"
#include "link/scripted_line.h"
#include "link/wire.h"

namespace {

using namespace linktest;

// The calculator's send-init with block check type check.
std::string init(int check) { return std::string("~( @-#N") + static_cast<char>('0' + check) + ' '; }
Arrival pk(char type, int seq, const std::string& data = "", int check = 1) {
  return bytes(kermitFrame(type, seq & 63, data, check));
}
Arrival garbled(Arrival a) {
  a[a.size() - 2] ^= 1;  // the check's last character
  return a;
}
Arrival cut(Arrival a) {
  a.resize(a.size() / 2);
  return a;
}

// Each packet we sent, read with the check in force; our ACK of a
// send-init (which carries our answer) goes with type 1.
std::vector<SentPacket> readAll(const ScriptedLine& line, int check) {
  std::vector<SentPacket> out;
  for (const Bytes& b : line.sent) {
    SentPacket p = readSent(b, check);
    if (!p.check && p.type == 'Y' && p.seq == 0) {
      const SentPacket q = readSent(b, 1);
      if (q.check && q.data.size() >= 9) p = q;
    }
    out.push_back(p);
  }
  return out;
}

std::string tokensFrom(const std::vector<SentPacket>& sent, size_t from) {
  std::vector<std::string> t;
  for (size_t i = from; i < sent.size(); ++i) t.push_back(token(sent[i]));
  return joined(t);
}

// The whole trace for a failure (nothing more may go), its start for a
// success (the peer then answers as it should).
void expectTrace(const std::string& trace, const std::string& want, bool whole, const char* what) {
  if (whole) {
    EXPECT_EQ(trace, want) << what;
  } else {
    EXPECT_TRUE(trace == want || trace.rfind(want + " ", 0) == 0) << what << ": " << want << "\n sent: " << trace;
  }
}

// --- Sender ------------------------------------------------------------------

// With the calculator's send-init and check 1, 91 characters a packet: the
// file goes in D2 .. D71, the Z is packet 72 (sequence 8), the B 73.
const Bytes kLongFile(91 * 70, 'A');

struct SendRow {
  const char* what;
  int at;  // packets acknowledged before the replies: 0 the S, 1 the F, 2.. the Ds
  std::vector<Arrival> replies;  // after each packet we send from there
  std::string sent;              // what we send from there
  std::string message;           // "" when the send succeeds
  int check = 1;
  std::string peerAck = "";  // the peer's answer to our S ("": its send-init of type check)
  char offer = '3';          // our Options: the block check offered ...
  bool repeats = true;       // ... and the repeat counts
  Bytes file = kLongFile;
  std::string firstData = "";  // the data of D2, when given
  int pads = 0, padChar = 0, eol = 13;  // the framing of the packets after the S
  int abortInPause = -1;                // the user's key during this pause (from 0)
};

void runSend(const SendRow& row) {
  std::vector<Arrival> script;
  const std::string peerAck = row.peerAck.empty() ? init(row.check) : row.peerAck;
  for (int k = 0; k < row.at; ++k) script.push_back(k == 0 ? pk('Y', 0, peerAck) : pk('Y', k, "", row.check));
  ScriptedLine line(script + row.replies, false);
  line.pausesBeforeAbort = row.abortInPause;
  const bool fails = !row.message.empty();
  if (!fails)  // a peer that answers as it should
    line.otherwise = [&](const Bytes& b) { return pk('Y', readSent(b, row.check).seq, "", row.check); };
  calclink::Options options;
  options.blockCheck = row.offer;
  options.offerRepeats = row.repeats;
  const Outcome<> r = calclink::kermitSend(line, "PIC", row.file, nullptr, options);
  expectOutcome(r, line.runaway, row.message, row.what);
  const std::vector<SentPacket> sent = readAll(line, row.check);
  expectTrace(tokensFrom(sent, static_cast<size_t>(row.at)), row.sent, fails, row.what);
  for (const SentPacket& p : sent) {
    const bool init = p.type == 'S';
    EXPECT_EQ(p.pads, init ? 0 : row.pads) << row.what << ": " << token(p);
    if (p.pads) {
      EXPECT_EQ(p.padChar, row.padChar) << row.what;
    }
    EXPECT_EQ(p.eol, init ? 13 : row.eol) << row.what << ": " << token(p);
  }
  if (!row.firstData.empty()) {
    bool found = false;
    for (const SentPacket& p : sent)
      if (p.type == 'D' && p.seq == 2 && !found) {
        EXPECT_EQ(p.data, row.firstData) << row.what;
        found = true;
      }
    EXPECT_TRUE(found) << row.what;
  }
}

TEST(KermitSendTable, EachStateAndWhatArrives) {
  const std::string retries = "Too many retries, the calculator stopped answering";
  const SendRow rows[] = {
      {"the S acked: the F follows", 0, {pk('Y', 0, init(1))}, "S0 F1 D2", ""},
      {"the S timed out: sent again", 0, {kSilence, pk('Y', 0, init(1))}, "S0 S0 F1", ""},
      {"the S NAKed: sent again", 0, {pk('N', 0), pk('Y', 0, init(1))}, "S0 S0 F1", ""},
      {"a NAK of packet 1 is no ACK of the S", 0, {pk('N', 1), pk('Y', 0, init(1))}, "S0 S0 F1", ""},
      {"the S's ACK garbled: sent again", 0, {garbled(pk('Y', 0, init(1))), pk('Y', 0, init(1))}, "S0 S0 F1", ""},
      {"an ACK of another sequence for the S is waited past", 0, {pk('Y', 1, init(1)) + pk('Y', 0, init(1))},
       "S0 F1 D2", ""},
      {"the S never answered", 0, {}, repeated("S0", 11), "No answer from the calculator"},
      {"an error packet for the S", 0, {pk('E', 0, "Busy")}, "S0", "The calculator says: Busy"},
      {"the user's key at the S", 0, {kUserAbort}, "S0 E0(Cancelled)", "Transfer cancelled"},
      {"the user's key before the S", 0, {}, "E0(Cancelled)", "Transfer cancelled", 1, "", '3', true, kLongFile, "",
       0, 0, 13, 0},
      {"the F NAKed: sent again", 1, {pk('N', 1)}, "F1 F1 D2", ""},
      {"a NAK of the next packet acks the F", 1, {pk('N', 2)}, "F1 D2 D3", ""},
      {"a D NAKed: sent again", 3, {pk('N', 3)}, "D3 D3 D4", ""},
      {"a NAK of the next packet acks the D", 3, {pk('N', 4)}, "D3 D4 D5", ""},
      {"a NAK of an earlier packet is waited past", 3, {pk('N', 2) + pk('Y', 3)}, "D3 D4", ""},
      {"a stale ACK is waited past", 3, {pk('Y', 2) + pk('Y', 3)}, "D3 D4", ""},
      {"an ACK of another sequence is waited past", 3, {pk('Y', 40) + pk('Y', 3)}, "D3 D4", ""},
      {"eight stray packets count as a try", 3, {times(8, pk('Y', 2)), pk('Y', 3)}, "D3 D3 D4", ""},
      {"the ACK garbled: sent again", 3, {garbled(pk('Y', 3))}, "D3 D3 D4", ""},
      {"the ACK cut short: sent again", 3, {cut(pk('Y', 3))}, "D3 D3 D4", ""},
      {"a time-out: sent again", 3, {kSilence}, "D3 D3 D4", ""},
      {"10 time-outs in a row pass", 3, turns(10, kSilence), repeated("D3", 11) + " D4", ""},
      {"the 11th time-out ends it", 3, {}, repeated("D3", 11), retries},
      {"an error packet", 3, {pk('E', 3, "Memory full")}, "D3", "The calculator says: Memory full"},
      {"an error packet of another sequence", 3, {pk('E', 9, "Memory full")}, "D3", "The calculator says: Memory full"},
      {"an empty error packet", 3, {pk('E', 3)}, "D3", "The calculator stopped the transfer"},
      {"the user's key: our error packet", 3, {kUserAbort}, "D3 E3(Cancelled)", "Transfer cancelled"},
      {"the line gone", 3, {kGone}, "D3", "The line to the calculator is gone"},
      {"the sequence wraps after 63", 63, {}, "D63 D0 D1", ""},
      {"a NAK of 0 acks D63", 63, {pk('N', 0)}, "D63 D0 D1", ""},
      {"at 0 a stale ACK of 63 is waited past", 64, {pk('Y', 63) + pk('Y', 0)}, "D0 D1", ""},
      {"the last D acked: the Z", 71, {}, "D7 Z8 B9", ""},
      {"the Z NAKed: sent again", 72, {pk('N', 8)}, "Z8 Z8 B9", ""},
      {"the B never answered", 73, {}, repeated("B9", 11), retries},
      {"check 3: an ACK of type 1 is garbled", 1, {pk('Y', 1)}, "F1 F1 D2", "", 3},
      {"check 3: an error packet of type 1 is read", 3, {pk('E', 3, "Memory full")}, "D3",
       "The calculator says: Memory full", 3},
      {"check 3: our error packet", 3, {kUserAbort}, "D3 E3(Cancelled)", "Transfer cancelled", 3},
  };
  for (const SendRow& row : rows) runSend(row);
}

// What the S exchange settles, as it shows in the packets that follow: the
// block check, repeat counts, the prefixes (a sender never asks for 8th-bit
// prefixing), the peer's padding and EOL.
TEST(KermitSendTable, WhatTheSendInitExchangeSettles) {
  const Bytes file = {'A', 'A', 'A', 'A', 'A', 0x01, 0xC1, '~', '#'};
  const std::string plain = "AAAAA#A\xC1~##";
  const SendRow rows[] = {
      {"the calculator's answer", 1, {}, "F1 D2 Z3 B4", "", 1, init(1), '3', true, file, plain},
      {"check 3 agreed", 1, {}, "F1 D2 Z3 B4", "", 3, init(3), '3', true, file, plain},
      {"check 2 answered to our 3: type 1", 1, {}, "F1 D2 Z3 B4", "", 1, init(2), '3', true, file, plain},
      {"check 2 agreed", 1, {}, "F1 D2 Z3 B4", "", 2, init(2), '2', true, file, plain},
      {"repeat counts agreed", 1, {}, "F1 D2 Z3 B4", "", 1, "~( @-#N1~", '3', true, file, "~%A#A\xC1#~##"},
      {"repeat counts offered by the peer only", 1, {}, "F1 D2 Z3 B4", "", 1, "~( @-#N1~", '3', false, file, plain},
      {"the peer names an 8th-bit prefix", 1, {}, "F1 D2 Z3 B4", "", 1, "~( @-#&1 ", '3', true, file, plain},
      {"the peer would prefix if asked", 1, {}, "F1 D2 Z3 B4", "", 1, "~( @-#Y1 ", '3', true, file, plain},
      {"the peer's control prefix: ours stays #", 1, {}, "F1 D2 Z3 B4", "", 1, "~( @-!N1 ", '3', true, file, plain},
      {"the peer's padding and EOL", 1, {}, "F1 D2 Z3 B4", "", 1, "~(\"C+#N1 ", '3', true, file, plain, 2, 3, 11},
      {"blank fields: the defaults", 1, {}, "F1 D2 Z3 B4", "", 1, std::string(9, ' '), '3', true, file, plain},
  };
  for (const SendRow& row : rows) runSend(row);
}

// --- Receiver ----------------------------------------------------------------

struct ReceiveRow {
  const char* what;
  int at;  // packets taken before the arrivals: the S, the F "PIC", then Ds of "x" from D2
  std::vector<Arrival> arrivals;  // the first, then one after each packet we send
  std::string sent;               // what we send from there
  std::string message;            // "" when the receive succeeds
  std::string file = "";          // then: what came after the x's of the Ds before
  int check = 1;
  std::string peerInit = "";  // the peer's S ("": its send-init of type check)
  char offer = '3';
  bool repeats = true;
  std::string answer = "";  // our ACK's data for the S, when given
  int pads = 0, padChar = 0, eol = 13;
};

void runReceive(const ReceiveRow& row) {
  std::vector<Arrival> script;
  const std::string peerInit = row.peerInit.empty() ? init(row.check) : row.peerInit;
  for (int k = 0; k < row.at; ++k)
    script.push_back(k == 0 ? pk('S', 0, peerInit) : pk(k == 1 ? 'F' : 'D', k, k == 1 ? "PIC" : "x", row.check));
  ScriptedLine line(script + row.arrivals, true);
  calclink::Options options;
  options.blockCheck = row.offer;
  options.offerRepeats = row.repeats;
  Bytes file;
  std::string name;
  const Outcome<calclink::KermitReceived> r = calclink::kermitReceive(line, file, name, nullptr, options);
  if (expectOutcome(r, line.runaway, row.message, row.what)) {
    EXPECT_EQ(r.value(), calclink::KermitReceived::file) << row.what;
    EXPECT_EQ(std::string(file.begin(), file.end()), std::string(row.at > 2 ? row.at - 2 : 0, 'x') + row.file)
        << row.what;
    EXPECT_EQ(name, "PIC") << row.what;
  }
  const std::vector<SentPacket> sent = readAll(line, row.check);
  EXPECT_EQ(tokensFrom(sent, static_cast<size_t>(row.at)), row.sent) << row.what;
  bool answered = false;
  for (const SentPacket& p : sent) {
    const bool initAck = p.type == 'Y' && p.seq == 0 && p.data.size() >= 9;
    if (initAck && !row.answer.empty()) {
      EXPECT_EQ(p.data, row.answer) << row.what;
    }
    if (!answered) {  // before the S, the defaults
      answered = initAck;
      if (!answered) continue;
    }
    EXPECT_EQ(p.pads, row.pads) << row.what << ": " << token(p);
    if (p.pads) {
      EXPECT_EQ(p.padChar, row.padChar) << row.what;
    }
    EXPECT_EQ(p.eol, row.eol) << row.what << ": " << token(p);
  }
}

Arrival D(int seq, const std::string& data, int check = 1) { return pk('D', seq, data, check); }
Arrival Z(int seq, int check = 1) { return pk('Z', seq, "", check); }
Arrival B(int seq, int check = 1) { return pk('B', seq, "", check); }

TEST(KermitReceiveTable, EachStateAndWhatArrives) {
  const std::string retries = "Too many retries, the calculator stopped sending";
  const std::string noFile = "The calculator sent no file";
  const Arrival S = pk('S', 0, init(1)), F = pk('F', 1, "PIC");
  const Arrival bad3 = garbled(D(3, "a"));
  const ReceiveRow rows[] = {
      {"the S answered, then the F, D, Z and B", 0, {S, F, D(2, "abc"), Z(3), B(4)}, "Y0 Y1 Y2 Y3 Y4", "", "abc"},
      {"nothing at first: a NAK of 0", 0, {kSilence, S, F, Z(2), B(3)}, "N0 Y0 Y1 Y2 Y3", ""},
      {"the first wait ends", 0, {}, repeated("N0", 11), "Nothing came from the calculator"},
      {"a garbled S: a NAK of 0", 0, {garbled(S), S, F, Z(2), B(3)}, "N0 Y0 Y1 Y2 Y3", ""},
      {"an F before the S is not answered", 0, {pk('F', 0, "PIC"), S, F, Z(2), B(3)}, "N0 Y0 Y1 Y2 Y3", ""},
      {"the S again (our ACK lost): the same ACK", 1, {S, F, Z(2), B(3)}, "Y0 Y1 Y2 Y3", ""},
      {"a D before the F is not answered", 1, {D(1, "zz"), F, D(2, "a"), Z(3), B(4)}, "N1 Y1 Y2 Y3 Y4", "", "a"},
      {"a D again (our ACK lost): acked, not kept", 3, {D(2, "x"), D(3, "a"), Z(4), B(5)}, "Y2 Y3 Y4 Y5", "", "a"},
      {"a D of another sequence is not answered", 3, {D(5, "zz"), D(3, "a"), Z(4), B(5)}, "N3 Y3 Y4 Y5", "", "a"},
      {"a garbled D: a NAK", 3, {bad3, D(3, "a"), Z(4), B(5)}, "N3 Y3 Y4 Y5", "", "a"},
      {"a D cut short: a NAK", 3, {cut(D(3, "a")), D(3, "a"), Z(4), B(5)}, "N3 Y3 Y4 Y5", "", "a"},
      {"a time-out: a NAK", 3, {kSilence, D(3, "a"), Z(4), B(5)}, "N3 Y3 Y4 Y5", "", "a"},
      {"a packet of an unknown type is not answered", 3, {pk('Q', 3), D(3, "a"), Z(4), B(5)}, "N3 Y3 Y4 Y5", "", "a"},
      {"10 bad in a row pass", 3, turns(10, bad3) + std::vector<Arrival>{D(3, "a"), Z(4), B(5)},
       repeated("N3", 10) + " Y3 Y4 Y5", "", "a"},
      {"the 11th bad in a row ends it", 3, turns(11, bad3), repeated("N3", 10), retries},
      {"a good packet starts the count again", 3,
       turns(10, bad3) + std::vector<Arrival>{D(3, "a")} + turns(10, garbled(D(4, "b"))) +
           std::vector<Arrival>{D(4, "b"), Z(5), B(6)},
       repeated("N3", 10) + " Y3 " + repeated("N4", 10) + " Y4 Y5 Y6", "", "ab"},
      {"the sequence wraps after 63", 63, {D(63, "a"), D(0, "b"), Z(1), B(2)}, "Y63 Y0 Y1 Y2", "", "ab"},
      {"D63 again at 0: acked, not kept", 64, {D(63, "x"), D(0, "b"), Z(1), B(2)}, "Y63 Y0 Y1 Y2", "", "b"},
      {"an error packet", 3, {pk('E', 3, "Memory full")}, "", "The calculator says: Memory full"},
      {"an error packet of another sequence", 3, {pk('E', 9, "Memory full")}, "", "The calculator says: Memory full"},
      {"the user's key: our error packet", 3, {kUserAbort}, "E3(Cancelled)", "Transfer cancelled"},
      {"the line gone", 3, {kGone}, "", "The line to the calculator is gone"},
      {"a Z that says discard: no file", 3, {pk('Z', 3, "D"), B(4)}, "Y3 Y4", noFile},
      {"a B before any file", 2, {B(2)}, "Y2", noFile},
      {"a second file is acked and thrown away", 3, {Z(3), pk('F', 4, "OTHER"), D(5, "zz"), Z(6), B(7)},
       "Y3 Y4 Y5 Y6 Y7", ""},
      {"A and X packets are acked", 3, {pk('A', 3), pk('X', 4), Z(5), B(6)}, "Y3 Y4 Y5 Y6", ""},
      {"check 3: NAKs and ACKs of type 3", 3, {garbled(D(3, "a", 3)), D(3, "a", 3), Z(4, 3), B(5, 3)}, "N3 Y3 Y4 Y5",
       "", "a", 3},
      {"check 3: a D of type 1 is garbled", 3, {D(3, "a"), D(3, "a", 3), Z(4, 3), B(5, 3)}, "N3 Y3 Y4 Y5", "", "a", 3},
      {"check 3: an error packet of type 1 is read", 3, {pk('E', 3, "Memory full")}, "",
       "The calculator says: Memory full", "", 3},
      {"check 3: our error packet", 3, {kUserAbort}, "E3(Cancelled)", "Transfer cancelled", "", 3},
  };
  for (const ReceiveRow& row : rows) runReceive(row);
}

// A receive that listens for an idle server (the editor's) ends at its NAK
// before any S, and sends nothing back; once the S came an N is a packet a
// receiver does not answer. Not listening, the NAK is waited past.
TEST(KermitReceiveTable, AnIdleServersNak) {
  const Arrival S = pk('S', 0, init(1)), F = pk('F', 1, "PIC");
  const struct {
    const char* what;
    bool listening;
    std::vector<Arrival> arrivals;
    std::string sent;
    bool idleServer;  // else a file
  } rows[] = {
      {"an idle server's NAK before the S", true, {pk('N', 0)}, "", true},
      {"an idle server's NAK of another number", true, {pk('N', 5)}, "", true},
      {"after a time-out", true, {kSilence, pk('N', 0)}, "N0", true},
      {"a garbled NAK is a bad packet", true, {garbled(pk('N', 0)), pk('N', 0)}, "N0", true},
      {"an N after the S is not answered", true, {S, pk('N', 1) + F, Z(2), B(3)}, "Y0 Y1 Y2 Y3", false},
      {"not listening: the NAK is waited past", false, {pk('N', 0), S, F, Z(2), B(3)}, "N0 Y0 Y1 Y2 Y3", false},
  };
  for (const auto& row : rows) {
    ScriptedLine line(row.arrivals, true);
    calclink::Options options;
    options.endAtIdleServer = row.listening;
    Bytes file;
    std::string name;
    const Outcome<calclink::KermitReceived> r = calclink::kermitReceive(line, file, name, nullptr, options);
    if (!expectOutcome(r, line.runaway, "", row.what)) continue;
    EXPECT_EQ(r.value(), row.idleServer ? calclink::KermitReceived::peerIsIdleServer : calclink::KermitReceived::file)
        << row.what;
    EXPECT_EQ(tokensFrom(readAll(line, 1), 0), row.sent) << row.what;
  }
}

// What the peer's S settles: our answer to it, and how its data packets
// are read and our packets framed after it.
TEST(KermitReceiveTable, WhatTheSendInitExchangeSettles) {
  auto rest = [](const std::string& data, int check) {
    return std::vector<Arrival>{pk('F', 1, "PIC", check), D(2, data, check), Z(3, check), B(4, check)};
  };
  const std::string sent = "Y0 Y1 Y2 Y3 Y4";
  const ReceiveRow rows[] = {
      {"an 8th-bit prefix named: agreed", 1, rest("&A&#J", 1), sent, "", "\xC1\x8A", 1, "~( @-#&1 ", '3', true,
       "~* @-#Y1 "},
      {"8th-bit prefixing if asked: refused", 1, rest("&A", 1), sent, "", "&A", 1, "~( @-#Y1 ", '3', true,
       "~* @-#N1 "},
      {"repeat counts agreed", 1, rest("~%A", 1), sent, "", "AAAAA", 1, "~( @-#N1~", '3', true, "~* @-#N1~"},
      {"repeat counts not offered by us", 1, rest("~%A", 1), sent, "", "~%A", 1, "~( @-#N1~", '3', false,
       "~* @-#N1 "},
      {"check 3 agreed", 1, rest("a", 3), sent, "", "a", 3, "~( @-#N3 ", '3', true, "~* @-#N3 "},
      {"check 2 agreed", 1, rest("a", 2), sent, "", "a", 2, "~( @-#N2 ", '3', true, "~* @-#N2 "},
      {"check 3 asked, 1 offered", 1, rest("a", 1), sent, "", "a", 1, "~( @-#N3 ", '1', true, "~* @-#N1 "},
      {"the peer's control prefix", 1, rest("!J#J!!", 1), sent, "", "\n#J!", 1, "~( @-!N1 ", '3', true,
       "~* @-#N1 "},
      {"the peer's padding and EOL", 1, rest("a", 1), sent, "", "a", 1, "~(\"C+#N1 ", '3', true, "~* @-#N1 ", 2, 3,
       11},
  };
  for (ReceiveRow row : rows) {
    row.at = 0;  // the S is the row's own
    row.arrivals.insert(row.arrivals.begin(), pk('S', 0, row.peerInit));
    runReceive(row);
  }
}

// --- Get from a server ----------------------------------------------------------

struct GetRow {
  const char* what;
  std::vector<Arrival> replies;  // after each packet we send
  std::string sent;
  std::string message = "";
  int check = 1;
  int abortInPause = -1;  // the user's key during this pause (from 0)
};

TEST(KermitGetTable, EachStateAndWhatArrives) {
  const Arrival I = pk('Y', 0, init(1)), S = pk('S', 0, init(1));
  const std::vector<Arrival> serve = {pk('F', 1, "PIC"), D(2, "abc"), Z(3), B(4)};
  const std::string got = "Y0 Y1 Y2 Y3 Y4";
  const std::string noAnswer = "No answer from the calculator";
  const GetRow rows[] = {
      {"the I acked: the R, then the server's S", std::vector<Arrival>{I, S} + serve, "I0 R0 " + got},
      {"a server that knows no I: the R all the same", std::vector<Arrival>{pk('E', 0, "Unknown packet"), S} + serve,
       "I0 R0 " + got},
      {"the I NAKed: sent again", std::vector<Arrival>{pk('N', 0), I, S} + serve, "I0 I0 R0 " + got},
      {"a NAK of packet 1 is no ACK of the I", std::vector<Arrival>{pk('N', 1), I, S} + serve, "I0 I0 R0 " + got},
      {"the I never answered", {}, repeated("I0", 11), noAnswer},
      {"leftovers after the I's ACK are thrown away", std::vector<Arrival>{I + pk('E', 0, "stale"), S} + serve,
       "I0 R0 " + got},
      {"the R timed out: sent again", std::vector<Arrival>{I, kSilence, S} + serve, "I0 R0 R0 " + got},
      {"an idle server's NAK is waited past", std::vector<Arrival>{I, pk('N', 0) + S} + serve, "I0 R0 " + got},
      {"an S of another sequence is waited past", std::vector<Arrival>{I, pk('S', 1, init(1)) + S} + serve,
       "I0 R0 " + got},
      {"eight stray packets count as a try", std::vector<Arrival>{I, times(8, pk('N', 0)), S} + serve,
       "I0 R0 R0 " + got},
      {"the R refused", {I, pk('E', 0, "No such variable")}, "I0 R0", "The calculator says: No such variable"},
      {"the R never answered", {I}, "I0 " + repeated("R0", 11), noAnswer},
      {"the server's S again (our ACK lost): the same ACK", std::vector<Arrival>{I, S, S} + serve,
       "I0 R0 Y0 " + got},
      {"check 3 from the server's S", {pk('Y', 0, init(3)), pk('S', 0, init(3)), pk('F', 1, "PIC", 3),
                                       D(2, "abc", 3), Z(3, 3), B(4, 3)},
       "I0 R0 " + got, "", 3},
      {"the user's key before the I", {}, "E0(Cancelled)", "Transfer cancelled", 1, 0},
      {"the user's key before the R", {I}, "I0 E0(Cancelled)", "Transfer cancelled", 1, 1},
      {"the user's key waiting for the server's S", {I, kUserAbort}, "I0 R0 E0(Cancelled)", "Transfer cancelled"},
      {"the line gone", {I, kGone}, "I0 R0", "The line to the calculator is gone"},
  };
  for (const GetRow& row : rows) {
    ScriptedLine line(row.replies, false);
    line.pausesBeforeAbort = row.abortInPause;
    Bytes file;
    const Outcome<> r = calclink::kermitGet(line, "PIC", file, nullptr);
    if (expectOutcome(r, line.runaway, row.message, row.what)) {
      EXPECT_EQ(std::string(file.begin(), file.end()), "abc") << row.what;
    }
    const std::vector<SentPacket> sent = readAll(line, row.check);
    EXPECT_EQ(tokensFrom(sent, 0), row.sent) << row.what;
    for (const SentPacket& p : sent) {
      if (p.type == 'R') {
        EXPECT_EQ(p.data, "PIC") << row.what;
      }
    }
  }
}

}  // namespace
