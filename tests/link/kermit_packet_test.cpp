// Kermit's packets on their own: the block checks against worked examples,
// the reading of a packet off the line, the quoting of the data field and
// the settling of the send-init parameters, each with the bytes written out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/checks.h"
#include "link/kermit_packet.h"
#include "link/scripted_line.h"
#include "link/wire.h"

namespace {

using namespace linktest;
using calclink::KermitPacket;
using calclink::KermitParams;
using calclink::ReadStatus;

// Takes a std::string so that expected packets can be written as literals; a literal must hold no
// NUL, as its conversion to std::string ends at the first one.
Bytes asBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The catalogue's check values, the CRC of "123456789": 0x2189 for the
// reflected CRC-16 from 0 (Kermit's type 3, the HP CRC), 0x31C3 for the
// straight one (XModem's CRC-16).
TEST(LinkChecks, CrcsGiveTheCatalogueCheckValues) {
  const Bytes digits = asBytes("123456789");
  EXPECT_EQ(calclink::crc16Kermit(digits.data(), digits.size()), 0x2189);
  EXPECT_EQ(calclink::crc16Xmodem(digits.data(), digits.size()), 0x31C3);
  // Length 0 returns the starting register untouched, which shows that the CRC starts at 0 and has
  // no final XOR.
  EXPECT_EQ(calclink::crc16Kermit(digits.data(), 0), 0);
}

// Each check worked by hand, for a packet we frame and for the same bytes
// read off the line; the check's characters in another order are bad.
TEST(KermitPacket, BlockChecksOfTheThreeTypesAsWorkedByHand) {
  struct Case {
    const char* what;
    int type;
    KermitPacket packet;
    std::string line;  // SOH through the check, then CR
    // It must be as long as the real check, because it is written over it in place. Type 1 has a
    // single character, so its row uses a wrong one instead.
    std::string badCheck;  // the check's characters in another order
  };
  const Case cases[] = {
      // LEN 2 + 4 + 1 = 7: "'". The characters from LEN through the data,
      // "'!DHP48", sum 39+33+68+72+80+52+56 = 400 = 0x190; the top two of
      // its low eight bits fold in, (0x190 & 0xC0) >> 6 = 2; (400 + 2) & 63
      // = 18: '2'.
      {"type 1", 1, {'D', 1, "HP48"}, "\x01'!DHP482\r", "3"},
      // LEN 8: "(". "(!DHP48" sums to 401 = 6 * 64 + 17: bits 11-6 first,
      // 6 = '&', then bits 5-0, 17 = '1'.
      {"type 2", 2, {'D', 1, "HP48"}, "\x01(!DHP48&1\r", "1&"},
      // LEN 5: "%". The CRC of "% Y" a nibble at a time (q = (crc ^ nibble)
      // & 15, crc = (crc >> 4) ^ q * 0x1081), low nibble first:
      // '%' 0x25: q 5, crc 0x5285; q 7, crc 0x76AF.
      // ' ' 0x20: q F, crc 0xF0E5; q 7, crc 0x7C89.
      // 'Y' 0x59: q 0, crc 0x07C8; q D, crc 0xD6F1.
      // 0xD6F1 as bits 15-12, 11-6, 5-0: 13, 27, 49: '-', ';', 'Q'.
      {"type 3", 3, {'Y', 0, ""}, "\x01% Y-;Q\r", "Q;-"},
  };
  for (const Case& c : cases) {
    // Default KermitParams mean no padding and a CR as EOL, so the framed bytes equal the row's
    // line from SOH to CR.
    EXPECT_EQ(calclink::framePacket(c.packet, c.type, KermitParams{}), asBytes(c.line)) << c.what;
    ScriptedLine good({bytes(c.line)}, true);
    KermitPacket read;
    // An ASSERT, as the fields compared below mean something only after an ok read.
    ASSERT_EQ(calclink::readPacket(good, 1000, c.type, read), ReadStatus::ok) << c.what;
    EXPECT_EQ(read.type, c.packet.type) << c.what;
    EXPECT_EQ(read.seq, c.packet.seq) << c.what;
    EXPECT_EQ(read.data, c.packet.data) << c.what;
    std::string swapped = c.line;
    // The 1 skips the CR at the end. For type 2 the line has 11 characters and the check 2, so the
    // replacement starts at 11 - 1 - 2 = 8, the '&', and "&1" becomes "1&". LEN and data stay
    // valid, so only the check can make the read bad.
    swapped.replace(swapped.size() - 1 - c.badCheck.size(), c.badCheck.size(), c.badCheck);
    ScriptedLine bad({bytes(swapped)}, true);
    EXPECT_EQ(calclink::readPacket(bad, 1000, c.type, read), ReadStatus::bad) << c.what;
  }
  // Over "123456789" type 3 is the catalogue's 0x2189: 2, 6, 9.
  const Bytes digits = asBytes("123456789");
  // Each of the three values is sent with 32 added to make it printable: 34 is '"', 38 is '&' and
  // 41 is ')'.
  EXPECT_EQ(calclink::blockCheck(digits.data(), digits.size(), 3), "\"&)");
}

// The framing the peer asked for: its padding before the SOH, its EOL after
// the check; the sequence number taken modulo 64.
TEST(KermitPacket, FramingWithThePeersPaddingAndEol) {
  KermitParams params;
  params.padCount = 2;
  params.padChar = 0x07;
  params.eol = 10;
  // "#\"Y" sums to 35+34+89 = 158 = 0x9E; (158 + 2) & 63 = 32: '@'.
  EXPECT_EQ(calclink::framePacket({'Y', 64 + 2, ""}, 1, params), asBytes("\x07\x07\x01#\"Y@\n"));
}

// The sequence number is passed on unmasked, so that rows can ask for -1 and 64 and get a SEQ
// character outside the valid range. The check is the one the sender used, which may differ from
// the one the reader has in force.
Arrival packet(char type, int seq, const std::string& data, int check) {
  return bytes(kermitFrame(type, seq, data, check));
}
// Works on its own copy and leaves LEN as it was. In a D packet with data "abc", index 5 is the
// 'b' (SOH, LEN, SEQ, TYPE, 'a', 'b'), so the packet still has the right length and fails on its
// check alone.
Arrival changed(Arrival a, size_t at, int to) {
  a[at] = to;
  return a;
}

// Pins which status each kind of input gives. Silence before any packet is timedOut, but a
// time-out after the SOH is bad; a lost line and the user's key keep their own status wherever
// they fall. A SOH restarts the packet, while a LEN out of range ends the read as bad even with a
// good packet right behind it.
TEST(KermitPacket, ReadPacketOffTheLine) {
  struct Case {
    const char* what;
    Arrival line;
    // The reader goes by this type except for S, I, R, G, C and E packets, which the rows show
    // read with type 1 under type 3. D, ACK and NAK packets get no such exception.
    int check;  // in force
    ReadStatus status;
    KermitPacket packet;  // for ok: what was read
  };
  // LEN is sent as 95 + 32 = 127. With type 3 the check takes two more characters, so the row for
  // it drops two of data: 2 + 90 + 3 = 95 again.
  const std::string len95(92, 'a');  // LEN 2 + 92 + 1 = 95, a DEL
  const Case cases[] = {
      {"a packet", packet('D', 5, "abc", 3), 3, ReadStatus::ok, {'D', 5, "abc"}},
      {"noise before the SOH", bytes("xyz\r\n") + packet('D', 5, "abc", 3), 3, ReadStatus::ok, {'D', 5, "abc"}},
      {"a SOH inside a packet starts it again", bytes("\x01+%Dab") + packet('D', 6, "abc", 3), 3, ReadStatus::ok,
       {'D', 6, "abc"}},
      {"a SOH right after a SOH", bytes("\x01") + packet('Y', 7, "", 1), 1, ReadStatus::ok, {'Y', 7, ""}},
      {"LEN 2, below the least", bytes("\x01\"%Y") + packet('Y', 7, "", 1), 1, ReadStatus::bad, {}},
      {"LEN 96, past the DEL", bytes("\x01\x80%Y") + packet('Y', 7, "", 1), 1, ReadStatus::bad, {}},
      {"LEN too short for the check in force", packet('Y', 7, "", 1), 3, ReadStatus::bad, {}},
      {"LEN 95 as C-Kermit sends it", packet('D', 3, len95, 1), 1, ReadStatus::ok, {'D', 3, len95}},
      {"LEN 95 with type 3", packet('D', 3, len95.substr(2), 3), 3, ReadStatus::ok, {'D', 3, len95.substr(2)}},
      {"a send-init with type 1 under type 3", packet('S', 0, "~(", 1), 3, ReadStatus::ok, {'S', 0, "~("}},
      {"an I with type 1 under type 3", packet('I', 0, "~(", 1), 3, ReadStatus::ok, {'I', 0, "~("}},
      {"an R with type 1 under type 3", packet('R', 0, "PIC", 1), 3, ReadStatus::ok, {'R', 0, "PIC"}},
      {"a G with type 1 under type 3", packet('G', 0, "F", 1), 3, ReadStatus::ok, {'G', 0, "F"}},
      {"a C with type 1 under type 3", packet('C', 0, "x", 1), 3, ReadStatus::ok, {'C', 0, "x"}},
      {"an E with type 1 under type 3", packet('E', 9, "Memory full", 1), 3, ReadStatus::ok, {'E', 9, "Memory full"}},
      {"a D with type 1 under type 3", packet('D', 9, "abc", 1), 3, ReadStatus::bad, {}},
      {"an ACK with type 1 under type 2", packet('Y', 9, "", 1), 2, ReadStatus::bad, {}},
      {"a NAK with type 1 under type 3", packet('N', 9, "", 1), 3, ReadStatus::bad, {}},
      {"a changed byte", changed(packet('D', 5, "abc", 3), 5, 'x'), 3, ReadStatus::bad, {}},
      {"a SEQ below 32", packet('Y', -1, "", 1), 1, ReadStatus::bad, {}},
      {"a SEQ above 63", packet('Y', 64, "", 1), 1, ReadStatus::bad, {}},
      {"nothing comes", kSilence, 3, ReadStatus::timedOut, {}},
      {"a time-out inside the packet", Arrival{1, '%', '%', 'D', calclink::kTimedOut} + packet('D', 5, "", 1), 1,
       ReadStatus::bad, {}},
      {"the line gone inside the packet", Arrival{1, '%', '%'} + kGone, 1, ReadStatus::lineGone, {}},
      {"the user's key inside the packet", Arrival{1, '%', '%'} + kUserAbort, 1, ReadStatus::aborted, {}},
      {"the line gone before", kGone, 1, ReadStatus::lineGone, {}},
      {"the user's key before", bytes("xx") + kUserAbort, 1, ReadStatus::aborted, {}},
  };
  for (const Case& c : cases) {
    // A fresh line for each row, so that bytes left unread, such as the good packet after a bad
    // LEN, can't reach the next row.
    ScriptedLine line({c.line}, true);
    KermitPacket p;
    EXPECT_EQ(calclink::readPacket(line, 1000, c.check, p), c.status) << c.what;
    // What the packet holds after a failed read is left unchecked; callers can't count on it.
    if (c.status != ReadStatus::ok) continue;
    EXPECT_EQ(p.type, c.packet.type) << c.what;
    EXPECT_EQ(p.seq, c.packet.seq) << c.what;
    EXPECT_EQ(p.data, c.packet.data) << c.what;
  }
}

// A line whose noise never stops, with SOHs in it or without: the read
// ends as timed out, after a bounded number of bytes.
TEST(KermitPacket, ReadPacketEndsOnNoiseThatNeverStops) {
  // Answers every read at once and ignores the time-out, so no wait ever runs out here: readPacket
  // can only end by limiting the bytes it takes. The pattern repeats without end and must not be
  // empty, as its size is a divisor.
  struct NoisePort : calclink::BytePort {
    std::string pattern;
    long receives = 0;
    bool send(const uint8_t*, size_t) override { return true; }
    int receive(int) override {
      // Turns an endless loop into a failed test: the read then ends with lineGone instead of the
      // expected timedOut.
      if (++receives > 100000) return calclink::kLineGone;  // the read would never end
      // The counter has already gone up, hence the 1 taken off. The cast keeps bytes above 127
      // from turning negative where char is signed.
      return static_cast<uint8_t>(pattern[static_cast<size_t>(receives - 1) % pattern.size()]);
    }
    void discardInput() override {}
    bool pause(int) override { return true; }
  };
  // None of these ever completes a packet: no SOH at all; nothing but SOHs; a LEN of 3 ('#') cut
  // short by the next SOH; and a mix where LENs of 94 ('~') and 5 ('%') are each broken off by a
  // later SOH. A limit that started again at each SOH would never be reached by the last three.
  for (const std::string& pattern : {std::string("x"), std::string("\x01"), std::string("\x01#"),
                                    std::string("ab\x01~\x01\x01%Y")}) {
    NoisePort port;
    port.pattern = pattern;
    KermitPacket p;
    EXPECT_EQ(calclink::readPacket(port, 1000, 1, p), ReadStatus::timedOut) << testing::PrintToString(pattern);
    EXPECT_LT(port.receives, 2000) << testing::PrintToString(pattern);
  }
}

// Sets the three prefixes in the order control, 8th-bit, repeat, and leaves the other parameters
// at their defaults. A 0 for the 8th-bit or repeat prefix means it was not agreed, and its
// character is then plain data.
KermitParams quoting(uint8_t qctl, uint8_t qbin, uint8_t rept) {
  KermitParams p;
  p.qctl = qctl;
  p.qbin = qbin;
  p.rept = rept;
  return p;
}

// Groups are read outside in: repeat prefix and count, then 8th-bit prefix, then control prefix. A
// group cut off by the end of the field yields nothing, not even its prefix.
TEST(KermitPacket, DecodeDataField) {
  struct Case {
    const char* what;
    KermitParams params;
    std::string data;
    std::string bytes;
  };
  const KermitParams plain = quoting('#', 0, 0), all = quoting('#', '&', '~');
  // A quoted control is its character XOR 0x40: 'J' 0x4A gives 0x0A, '?' 0x3F gives 0x7F, and 0xC1
  // gives 0x81 with the 8th bit kept. The 8th-bit prefix adds 0x80: 'A' 0x41 gives 0xC1. A count
  // is its character less 32, so '%' is 5, and in "~#&A" the '#' is the count 3, not a control
  // prefix.
  const Case cases[] = {
      {"control prefix", plain, "#J#@#_#A", std::string("\n\0\x1F\x01", 4)},
      {"DEL as #?", plain, "#?", "\x7F"},
      {"the prefix itself", plain, "##", "#"},
      {"a prefixed printable stays", plain, "#a#&#~", "a&~"},
      {"controls with the 8th bit", plain, "#\xC1#\xBF", "\x81\xFF"},
      {"8-bit bytes as they come", plain, "\xC1\xFE", "\xC1\xFE"},
      {"8th-bit prefix", all, "&A&#J&&", "\xC1\x8A\xA6"},
      {"8th-bit prefix unagreed", plain, "&A", "&A"},
      {"repeat count", all, "~%A", "AAAAA"},
      {"repeat of a control", all, "~%#J", "\n\n\n\n\n"},
      {"repeat of an 8th-bit byte", all, "~#&A", "\xC1\xC1\xC1"},
      {"repeat count 0 and 1", all, "~ A~!B", "B"},
      {"repeat count unagreed", plain, "~%A", "~%A"},
      {"another control prefix", quoting('!', 0, 0), "!J#J!!", "\n#J!"},
      {"control prefix at the very end", all, "AB#", "AB"},
      {"8th-bit prefix at the very end", all, "A&", "A"},
      {"repeat prefix at the very end", all, "A~", "A"},
      {"repeat count at the very end", all, "A~%", "A"},
      {"a repeat's 8th-bit prefix at the very end", all, "A~%&", "A"},
  };
  for (const Case& c : cases) {
    const Bytes got = calclink::decodeData(c.data, c.params);
    // Compared as strings of known length, so NUL bytes count too.
    EXPECT_EQ(std::string(got.begin(), got.end()), c.bytes) << c.what;
  }
}

// The encoder never splits a group between packets: what doesn't fit whole is left for the next
// one, and the position tells where that starts. If even the first group doesn't fit, the result
// is empty and the position stays put, so a caller that loops needs room for the longest group, 5
// characters as in "~%&#A".
TEST(KermitPacket, EncodeDataFillsTheRoomWithWholeGroups) {
  struct Case {
    const char* what;
    KermitParams params;
    std::string bytes;
    // Characters the data field may take, counted after quoting.
    size_t room;
    std::string data;
    size_t at;  // where the next packet starts
  };
  const KermitParams plain = quoting('#', 0, 0), all = quoting('#', '&', '~');
  // A run pays only from 3 bytes on, since prefix, count and byte take 3 characters. Counts stop
  // at 94, sent as 94 + 32 = 126 '~'; the 6 left of 100 go as '&' (38). In "BAAAAA" with room 3
  // the run needs 3 and has 2, so the packet ends after the B and isn't filled with two plain A's.
  const Case cases[] = {
      {"plain bytes fill the room", plain, "ABCDE", 3, "ABC", 3},
      {"a control that does not fit waits", plain, "AB\x01", 3, "AB", 2},
      {"a control that just fits", plain, "AB\x01", 4, "AB#A", 3},
      {"the prefix quoted", plain, "#", 2, "##", 1},
      {"no room for a pair", plain, "#", 1, "", 0},
      {"DEL and the 8th bit without a prefix", plain, "\x7F\x81\xFF\xC1", 7, "#?#\xC1#\xBF\xC1", 4},
      {"8th-bit prefix", all, "\xC1\x81\xA6&", 10, "&A&#A&#&#&", 4},
      {"8th-bit control that does not fit", all, "A\x81", 3, "A", 1},
      {"a run of 5", all, "AAAAAB", 4, "~%AB", 6},
      {"runs under 3 go plain", all, "AAB", 3, "AAB", 3},
      {"a run of 3", all, "AAA", 3, "~#A", 3},
      {"the repeat prefix quoted", all, "~", 2, "#~", 1},
      {"a run of the repeat prefix", all, "~~~", 4, "~##~", 3},
      {"a run of 100 splits at 94", all, std::string(100, 'A'), 6, "~~A~&A", 100},
      {"a run that does not fit waits", all, "BAAAAA", 3, "B", 1},
      {"a run of 8th-bit controls", all, "\x81\x81\x81\x81\x81", 5, "~%&#A", 5},
      {"repeat and 8th-bit prefixes unagreed", plain, "~~~&", 4, "~~~&", 4},
  };
  for (const Case& c : cases) {
    const Bytes bytes(c.bytes.begin(), c.bytes.end());
    // Passed by reference: it goes in as the first byte to encode and comes back just past the
    // last one taken.
    size_t at = 0;
    EXPECT_EQ(calclink::encodeData(bytes, at, c.room, c.params), c.data) << c.what;
    EXPECT_EQ(at, c.at) << c.what;
  }
}

// Our send-init, field by field: MAXL, TIME, NPAD, PADC, EOL, QCTL, QBIN,
// CHKT, REPT.
TEST(KermitPacket, OurSendInitAndOurAnswerToTheirs) {
  calclink::Options other;
  other.timeoutMs = 5000;
  other.blockCheck = '1';
  other.offerRepeats = false;
  // '~' is MAXL 94, '*' a TIME of 10 s, the space no padding, '@' a pad character of 0 (64 XOR 64)
  // and '-' EOL 13. Below, 5000 ms gives '%', 5 + 32, and a REPT of space offers no repeats.
  EXPECT_EQ(calclink::ourSendInit({}), "~* @-#N3~");
  EXPECT_EQ(calclink::ourSendInit(other), "~% @-#N1 ");
  // TIME says 94 s at most: a longer timeout (telmix-link takes up to 600 s)
  // is no character of the field.
  for (int seconds : {94, 95, 200, 600}) {
    // 94 s is the last value that fits without the cap, 94 + 32 = 126 '~'; 95 would already give a
    // DEL.
    calclink::Options slow;
    slow.timeoutMs = seconds * 1000;
    EXPECT_EQ(calclink::ourSendInit(slow), "~~ @-#N3~") << seconds << " s";
  }

  struct Case {
    const char* what;
    std::string theirs;
    char blockCheck;
    bool offerRepeats;
    std::string answer;
  };
  // The first six fields are our own whatever the peer sent; only QBIN, CHKT and REPT react to it.
  // A check we can't match falls to 1, not to our own highest: 3 asked against 2 offered gives 1.
  // A usable repeat prefix is echoed, even '*' in place of our '~'. Fields the peer left out count
  // as check 1 and no repeats.
  const Case cases[] = {
      {"the calculator's", "~( @-#N3 ", '3', true, "~* @-#N3 "},
      {"an 8th-bit prefix named: yes", "~( @-#&3 ", '3', true, "~* @-#Y3 "},
      {"8th-bit prefixing if asked: no", "~( @-#Y3 ", '3', true, "~* @-#N3 "},
      {"check 2 asked, 3 offered", "~( @-#N2 ", '3', true, "~* @-#N2 "},
      {"check 3 asked, 2 offered", "~( @-#N3 ", '2', true, "~* @-#N1 "},
      {"check 3 asked, 1 offered", "~( @-#N3 ", '1', true, "~* @-#N1 "},
      {"an unknown check", "~( @-#N5 ", '3', true, "~* @-#N1 "},
      {"repeats offered", "~( @-#N3~", '3', true, "~* @-#N3~"},
      {"another repeat prefix", "~( @-#N3*", '3', true, "~* @-#N3*"},
      {"repeats offered, none of ours", "~( @-#N3~", '3', false, "~* @-#N3 "},
      {"the control prefix as repeat prefix", "~( @-#N3#", '3', true, "~* @-#N3 "},
      {"a short send-init", "~(", '3', true, "~* @-#N1 "},
      {"an empty one", "", '3', true, "~* @-#N1 "},
  };
  for (const Case& c : cases) {
    calclink::Options options;
    options.blockCheck = c.blockCheck;
    options.offerRepeats = c.offerRepeats;
    EXPECT_EQ(calclink::answerSendInit(c.theirs, options), c.answer) << c.what;
  }
}

// MAXL, padding, EOL and control prefix are taken from the peer's string, with a default for a
// value out of range. The 8th-bit prefix, check and repeat prefix need both strings to agree, or
// they fall back to none, 1 and none.
TEST(KermitPacket, SettleParamsFieldByField) {
  struct Case {
    const char* what;
    std::string theirs, ours;
    int maxLen, eol, padCount, padChar;
    char qctl;
    int qbin, rept, check;
  };
  // The same string that ourSendInit gives for default options, so most rows settle against what a
  // transfer would really offer.
  const std::string ours = "~* @-#N3~";
  // Number fields are the character less 32: 'J' is MAXL 42, ')' is 9 and below the least of 10,
  // so 80 is used. PADC is XOR 64, so "#C" is three pads of 3. A letter can't be a prefix, as its
  // quoted form would read as a control: "#A" is 0x01. A repeat prefix equal to the control or
  // 8th-bit prefix is dropped for the same kind of clash.
  const Case cases[] = {
      {"the calculator's answer", "~( @-#N3 ", ours, 94, 13, 0, 0, '#', 0, 0, 3},
      {"an empty send-init: the defaults", "", ours, 80, 13, 0, 0, '#', 0, 0, 1},
      {"MAXL and TIME only", "J(", ours, 42, 13, 0, 0, '#', 0, 0, 1},
      {"MAXL 95 taken as 94", "\x7F( @-#N3 ", ours, 94, 13, 0, 0, '#', 0, 0, 3},
      {"MAXL 10 kept", "*( @-#N3 ", ours, 10, 13, 0, 0, '#', 0, 0, 3},
      {"MAXL 9: the default", ")( @-#N3 ", ours, 80, 13, 0, 0, '#', 0, 0, 3},
      {"padding", "~(#C-#N3 ", ours, 94, 13, 3, 3, '#', 0, 0, 3},
      {"NPAD below 0", "~(\x10@-#N3 ", ours, 94, 13, 0, 0, '#', 0, 0, 3},
      {"EOL 11", "~( @+#N3 ", ours, 94, 11, 0, 0, '#', 0, 0, 3},
      {"EOL 32: the default", "~( @@#N3 ", ours, 94, 13, 0, 0, '#', 0, 0, 3},
      {"EOL 0: the default", "~( @ #N3 ", ours, 94, 13, 0, 0, '#', 0, 0, 3},
      {"control prefix '!'", "~( @-!N3 ", ours, 94, 13, 0, 0, '!', 0, 0, 3},
      {"a letter as control prefix", "~( @-AN3 ", ours, 94, 13, 0, 0, '#', 0, 0, 3},
      {"8th bit: they name it, we said Y", "~( @-#&3 ", "~* @-#Y3~", 94, 13, 0, 0, '#', '&', 0, 3},
      {"8th bit: they name it, we said N", "~( @-#&3 ", ours, 94, 13, 0, 0, '#', 0, 0, 3},
      {"8th bit: we name it, they said Y", "~( @-#Y3 ", "~* @-#&3~", 94, 13, 0, 0, '#', '&', 0, 3},
      {"8th bit: both Y", "~( @-#Y3 ", "~* @-#Y3~", 94, 13, 0, 0, '#', 0, 0, 3},
      {"8th bit: both the same", "~( @-#&3 ", "~* @-#&3~", 94, 13, 0, 0, '#', '&', 0, 3},
      {"8th bit: two different", "~( @-#&3 ", "~* @-#%3~", 94, 13, 0, 0, '#', 0, 0, 3},
      {"check: they 1, we 3", "~( @-#N1 ", ours, 94, 13, 0, 0, '#', 0, 0, 1},
      {"check: they 3, we 1", "~( @-#N3 ", "~* @-#N1~", 94, 13, 0, 0, '#', 0, 0, 1},
      {"check: both 2", "~( @-#N2 ", "~* @-#N2~", 94, 13, 0, 0, '#', 0, 0, 2},
      {"check: both 4", "~( @-#N4 ", "~* @-#N4~", 94, 13, 0, 0, '#', 0, 0, 1},
      {"repeats: both ~", "~( @-#N3~", ours, 94, 13, 0, 0, '#', 0, '~', 3},
      {"repeats: they none", "~( @-#N3 ", ours, 94, 13, 0, 0, '#', 0, 0, 3},
      {"repeats: both the control prefix", "~( @-#N3#", "~* @-#N3#", 94, 13, 0, 0, '#', 0, 0, 3},
      {"repeats: both the 8th-bit prefix", "~( @-#&3&", "~* @-#Y3&", 94, 13, 0, 0, '#', '&', 0, 3},
      {"repeats: both a letter", "~( @-#N3A", "~* @-#N3A", 94, 13, 0, 0, '#', 0, 0, 3},
  };
  for (const Case& c : cases) {
    // Their string comes first; swapped, our own MAXL, padding and EOL would be taken for the
    // peer's.
    const KermitParams p = calclink::settleParams(c.theirs, c.ours);
    EXPECT_EQ(p.maxLen, c.maxLen) << c.what;
    EXPECT_EQ(p.eol, c.eol) << c.what;
    EXPECT_EQ(p.padCount, c.padCount) << c.what;
    EXPECT_EQ(p.padChar, c.padChar) << c.what;
    EXPECT_EQ(p.qctl, static_cast<uint8_t>(c.qctl)) << c.what;
    EXPECT_EQ(p.qbin, c.qbin) << c.what;
    EXPECT_EQ(p.rept, c.rept) << c.what;
    EXPECT_EQ(p.check, c.check) << c.what;
  }
}

}  // namespace
