// XModem's sender and receiver as tables of cases: what arrives from a peer
// scripted byte for byte, and what we send, as "B2" for block 2 ("B2?" when
// its complement or check is wrong), "EOT", "CAN" for the three CANs of a
// cancel, and the receiver's single bytes "D", "NAK", "ACK".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/link.h"
#include "link/scripted_line.h"
#include "link/wire.h"

namespace {

using namespace linktest;

// Each is a whole Arrival, so + puts bytes into one turn: CAN + CAN is two bytes after a single
// send, while CAN, CAN in a script would be two turns with a send between them.
const Arrival ACK = {0x06}, NAK = {0x15}, CAN = {0x18}, EOT = {0x04}, START_C = {'C'}, START_D = {'D'};

// The check a receiver asked for: the sum, CRC-16 or the HP CRC.
enum class Kind { sum, crc, hp };

// Works out the check over the data alone; the block's header is not covered. The result is one
// byte for the sum and two for either CRC, so its length also settles how long a block is.
Bytes checkOf(const Bytes& data, Kind kind) {
  if (kind == Kind::sum) {
    unsigned s = 0;
    for (uint8_t b : data) s += b;
    // Only the low 8 bits are kept: a total of 300 gives 44.
    return {static_cast<uint8_t>(s)};
  }
  uint16_t c = 0;
  if (kind == Kind::hp) {
    c = crcKermit(data.data(), data.size());
  } else {
    for (uint8_t b : data)  // CRC-16 with 0x1021, straight, bit by bit from 0
      for (int bit = 7; bit >= 0; --bit) {
        // The top bit has to be compared before the shift below drops it. A single data byte 0x01
        // mixes only at its last bit and gives 0x1021.
        const bool mix = (((c >> 15) ^ (b >> bit)) & 1) != 0;
        c = static_cast<uint16_t>(c << 1);
        if (mix) c ^= 0x1021;
      }
  }
  // Both CRCs go out high byte first, so 0x1021 is sent as 0x10, 0x21.
  return {static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c & 0xFF)};
}

// The bytes of block n of a file made up for the tests.
Bytes blockData(int n, size_t size = 128) {
  Bytes b;
  // The cast wraps at 256. Block 1 starts 31, 38, 45 and block 2 starts 62, 69, 76, so a block
  // stored twice or in the wrong place shows up in a comparison.
  for (size_t i = 0; i < size; ++i) b.push_back(static_cast<uint8_t>(n * 31 + i * 7));
  return b;
}
Bytes fileOf(std::initializer_list<int> blocks) {
  Bytes f;
  for (int n : blocks) {
    const Bytes b = blockData(n);
    f.insert(f.end(), b.begin(), b.end());
  }
  return f;
}

// Builds a block as the peer sends it, with the number, its complement, the data and the check.
// With 128 data bytes that is 132 bytes for the sum and 133 for a CRC; other sizes get the 0x02
// header.
Arrival block(int n, Kind kind = Kind::hp, size_t size = 128) {
  const Bytes data = blockData(n, size);
  Bytes b = {static_cast<uint8_t>(size == 128 ? 0x01 : 0x02), static_cast<uint8_t>(n), static_cast<uint8_t>(255 - n)};
  b.insert(b.end(), data.begin(), data.end());
  const Bytes c = checkOf(data, kind);
  b.insert(b.end(), c.begin(), c.end());
  return bytes(b);
}
// The last byte belongs to the check for every kind, so the length, header and data stay right and
// only the check fails.
Arrival garbled(Arrival a) {
  a.back() ^= 0x55;
  return a;
}
// Index 2 is the complement: for block 2, 253 becomes 252. The check does not cover it, so only
// comparing it with the number can show the damage.
Arrival badComplement(Arrival a) {
  a[2] ^= 1;
  return a;
}
// Takes off the check and the end of the data: a 133-byte block keeps its header and 90 data
// bytes. What is appended afterwards, such as kUserAbort, then arrives inside the block.
Arrival cut(Arrival a) {
  a.resize(a.size() - 40);
  return a;
}

// What one send of the code was.
std::string xtoken(const Bytes& b, Kind kind, const Bytes& file) {
  // The three CANs must come in one send to count as a cancel. A lone 0x18 matches no case below
  // and ends up as junk.
  if (b == Bytes{0x18, 0x18, 0x18}) return "CAN";
  if (b.size() == 1) {
    switch (b[0]) {
      case 0x04: return "EOT";
      case 0x06: return "ACK";
      case 0x15: return "NAK";
      case 'C': return "C";
      case 'D': return "D";
    }
  }
  const size_t checkSize = kind == Kind::sum ? 1 : 2;
  if (b.size() != 3 + 128 + checkSize || b[0] != 0x01) return "junk";
  const int n = b[1];
  const Bytes data(b.begin() + 3, b.begin() + 131);
  // Blocks count from 1, so block 2 is bytes 128 to 255. The clamps keep a short last block inside
  // the file: block 3 of 320 bytes takes 256 to 319.
  Bytes want(file.begin() + std::min(file.size(), static_cast<size_t>(n - 1) * 128),
             file.begin() + std::min(file.size(), static_cast<size_t>(n) * 128));
  // Fills up a short last block with 0x1A, the padding the sender is expected to use.
  want.resize(128, 0x1A);
  const bool good = b[2] == 255 - n && data == want && Bytes(b.begin() + 131, b.end()) == checkOf(data, kind);
  return "B" + std::to_string(n) + (good ? "" : "?");
}

struct Row {
  const char* what;
  std::vector<Arrival> script;  // sender: the first, then one after each send; receiver: one after each send
  std::string sent;
  std::string message = "";  // "" when the transfer succeeds
  // The check xtoken expects on blocks we send; arriving blocks get theirs from the block() calls
  // in the script.
  Kind kind = Kind::hp;
  Bytes file = fileOf({1, 2});  // receiver: what it takes
};

// Compares the outcome first, then all sends in order as one string, so a send too many or too few
// fails as well. The file is the source when sending and what was received when receiving.
void expectRow(const Row& row, const Outcome<>& r, const ScriptedLine& line, const Bytes& file) {
  expectOutcome(r, line.runaway, row.message, row.what);
  std::vector<std::string> tokens;
  for (const Bytes& b : line.sent) tokens.push_back(xtoken(b, row.kind, file));
  EXPECT_EQ(joined(tokens), row.sent) << row.what;
}

// Runs the sender against scripts whose first turn is the receiver's start character.
TEST(XmodemSendTable, EachStateAndWhatArrives) {
  // A file of two blocks and a half: the last is padded.
  Bytes file = fileOf({1, 2});
  const Bytes third = blockData(3, 64);
  file.insert(file.end(), third.begin(), third.end());
  // One ACK for each of the three blocks and one for the EOT. A NAK put in front costs one more
  // B1, after which the same four ACKs finish the transfer.
  const std::vector<Arrival> acks = turns(4, ACK);
  const std::string clean = "B1 B2 B3 EOT";
  const std::string retries = "Too many retries, the calculator stopped answering";
  const std::string cancelled = "The calculator cancelled the transfer";
  // The retry limit is pinned from both sides: ten NAKs make eleven sends of B1 and still succeed,
  // the eleventh ends in a cancel. An unanswered EOT is also sent eleven times, but no CAN
  // follows. Rows with the line gone show no CAN either, as ScriptedLine neither takes nor records
  // sends after that.
  const Row rows[] = {
      {"a NAK to start: the sum", std::vector<Arrival>{NAK} + acks, clean, "", Kind::sum},
      {"a C to start: CRC-16", std::vector<Arrival>{START_C} + acks, clean, "", Kind::crc},
      {"a D to start: the HP CRC", std::vector<Arrival>{START_D} + acks, clean},
      {"noise before the start is skipped", std::vector<Arrival>{bytes("xy\x06") + START_D} + acks, clean},
      {"no start: no answer", {}, "", "No answer from the calculator"},
      {"a CAN at the start", {CAN}, "", cancelled},
      {"the user's key at the start", {kUserAbort}, "CAN", "Transfer cancelled"},
      {"the line gone at the start", {kGone}, "", "The line to the calculator is gone"},
      {"a block NAKed: sent again", std::vector<Arrival>{START_D, NAK} + acks, "B1 " + clean},
      {"a start character again: sent again", std::vector<Arrival>{START_D, START_D} + acks, "B1 " + clean},
      {"a time-out: sent again", std::vector<Arrival>{START_D, kSilence} + acks, "B1 " + clean},
      {"noise is waited past", std::vector<Arrival>{START_D, bytes("zz") + ACK} + turns(3, ACK), clean},
      {"one CAN is waited past", std::vector<Arrival>{START_D, CAN + ACK} + turns(3, ACK), clean},
      {"two CANs end it", {START_D, CAN + CAN}, "B1", cancelled},
      {"10 NAKs in a row pass", std::vector<Arrival>{START_D} + turns(10, NAK) + acks,
       repeated("B1", 10) + " " + clean},
      {"the 11th NAK ends it", std::vector<Arrival>{START_D} + turns(11, NAK), repeated("B1", 11) + " CAN", retries},
      {"the user's key waiting for the ACK", {START_D, kUserAbort}, "B1 CAN", "Transfer cancelled"},
      {"the line gone waiting for the ACK", {START_D, kGone}, "B1", "The line to the calculator is gone"},
      {"the EOT NAKed: sent again", std::vector<Arrival>{START_D} + turns(3, ACK) + std::vector<Arrival>{NAK, ACK},
       clean + " EOT"},
      {"the EOT never acked", std::vector<Arrival>{START_D} + turns(3, ACK), "B1 B2 B3 " + repeated("EOT", 11),
       "The calculator did not confirm the end of the file"},
      {"the user's key waiting for the EOT's ACK",
       std::vector<Arrival>{START_D} + turns(3, ACK) + std::vector<Arrival>{kUserAbort}, clean + " CAN",
       "Transfer cancelled"},
  };
  for (const Row& row : rows) {
    // True puts the first turn on the line before any send, since the sender has to wait for the
    // start character.
    ScriptedLine line(row.script, true);
    const Outcome<> r = calclink::xmodemSend(line, file, nullptr);
    expectRow(row, r, line, file);
  }
}

// Runs the receiver, which speaks first: the first turn of a script answers its D. The final ACK
// comes once the wait after the EOT has timed out on the empty line.
TEST(XmodemReceiveTable, EachStateAndWhatArrives) {
  const Arrival b1 = block(1), b2 = block(2);
  const std::string retries = "Too many retries, the calculator stopped sending";
  // The limit counts bad blocks in a row: ten are NAKed, the eleventh gets the CAN in place of a
  // NAK, and a good block between two runs of ten lets both pass. With nothing arriving, D and NAK
  // alternate for 600 start characters before the cancel.
  const Row rows[] = {
      {"a D to start: blocks and the EOT acked", {b1, b2, EOT}, "D ACK ACK ACK"},
      {"no answer to the D: a NAK to start", {kSilence, block(1, Kind::sum), block(2, Kind::sum), EOT},
       "D NAK ACK ACK ACK", "", Kind::sum},
      {"nothing at all", {}, repeated("D NAK", 300) + " CAN", "Nothing came from the calculator"},
      {"a sum block for the D: taken as a sum", {block(1, Kind::sum), block(2, Kind::sum), EOT}, "D ACK ACK ACK", "",
       Kind::sum},
      {"an HP CRC block for the NAK: taken as the HP CRC", {kSilence, b1, b2, EOT}, "D NAK ACK ACK ACK"},
      {"a CRC-16 block for the NAK: taken as CRC-16", {kSilence, block(1, Kind::crc), block(2, Kind::crc), EOT},
       "D NAK ACK ACK ACK", "", Kind::crc},
      {"a bad first block: a NAK", {garbled(b1), b1, b2, EOT}, "D NAK ACK ACK ACK"},
      {"a bad check: a NAK", {b1, garbled(b2), b2, EOT}, "D ACK NAK ACK ACK"},
      {"a bad complement: a NAK", {b1, badComplement(b2), b2, EOT}, "D ACK NAK ACK ACK"},
      {"a block cut short: a NAK", {b1, cut(b2), b2, EOT}, "D ACK NAK ACK ACK"},
      {"a time-out between blocks: a NAK", {b1, kSilence, b2, EOT}, "D ACK NAK ACK ACK"},
      {"a block again: acked, not kept", {b1, b1, b2, EOT}, "D ACK ACK ACK ACK"},
      {"a block out of order", {b1, block(3)}, "D ACK CAN", "The calculator's blocks came out of order"},
      {"an EOT with bytes after it: a NAK", {b1, EOT + bytes("x"), b2, EOT}, "D ACK NAK ACK ACK"},
      {"an EOT before any block is noise", {EOT + b1, b2, EOT}, "D ACK ACK ACK"},
      {"two CANs end it", {b1, CAN + CAN}, "D ACK", "The calculator cancelled the transfer"},
      {"a CAN and then a block", {b1, CAN + b2, EOT}, "D ACK ACK ACK"},
      {"noise between blocks", {b1, bytes("zz") + b2, EOT}, "D ACK ACK ACK"},
      {"a 1024-byte block", {block(1, Kind::hp, 1024), EOT}, "D ACK ACK", "", Kind::hp, blockData(1, 1024)},
      {"10 bad in a row pass", std::vector<Arrival>{b1} + turns(10, garbled(b2)) + std::vector<Arrival>{b2, EOT},
       "D ACK " + repeated("NAK", 10) + " ACK ACK"},
      {"the 11th bad in a row ends it", std::vector<Arrival>{b1} + turns(11, garbled(b2)),
       "D ACK " + repeated("NAK", 10) + " CAN", retries},
      {"a good block starts the count again",
       std::vector<Arrival>{b1} + turns(10, garbled(b2)) + std::vector<Arrival>{b2} + turns(10, garbled(block(3))) +
           std::vector<Arrival>{block(3), EOT},
       "D ACK " + repeated("NAK", 10) + " ACK " + repeated("NAK", 10) + " ACK ACK", "", Kind::hp, fileOf({1, 2, 3})},
      {"the user's key", {b1, kUserAbort}, "D ACK CAN", "Transfer cancelled"},
      {"the user's key inside a block", {b1, cut(b2) + kUserAbort}, "D ACK CAN", "Transfer cancelled"},
      {"the user's key after the EOT", {b1, b2, EOT + kUserAbort}, "D ACK ACK CAN", "Transfer cancelled"},
      {"the line gone", {b1, kGone}, "D ACK", "The line to the calculator is gone"},
      {"the line gone inside a block", {b1, cut(b2) + kGone}, "D ACK", "The line to the calculator is gone"},
  };
  for (const Row& row : rows) {
    ScriptedLine line(row.script, false);
    Bytes file;
    const Outcome<> r = calclink::xmodemReceive(line, file, nullptr);
    expectRow(row, r, line, file);
    // The contents are compared only for a success; what a failed transfer leaves in the file is
    // not pinned down. This is where a repeated block that was kept would show, since its ACK
    // looks the same.
    if (row.message.empty()) {
      EXPECT_EQ(file, row.file) << row.what;
    }
  }
}

}  // namespace
