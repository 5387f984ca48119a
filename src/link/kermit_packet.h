// Kermit's packets as they go on the line: framing, block checks, the
// send-init parameters and the quoting of the data field.
//
// A packet is SOH, LEN, SEQ, TYPE, the data, the block check and the
// peer's end-of-line. LEN counts from SEQ through the block check; every
// count is sent as tochar (n + 32), so a packet is printable after its SOH.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "link/link.h"
#include "platform/outcome.h"

namespace calclink {

constexpr uint8_t kSoh = 0x01;
constexpr int kMaxBasicLen = 94;  // the largest LEN of a basic (short) packet

inline uint8_t toChar(int n) { return static_cast<uint8_t>(n + 32); }
inline int unChar(uint8_t c) { return c - 32; }

struct KermitPacket {
  char type = 0;
  int seq = 0;
  std::string data;  // the data field as on the line (still quoted)
};

// What both sides settled on in the send-init exchange.
struct KermitParams {
  int maxLen = 80;     // the peer's MAXL: the largest LEN it takes
  int eol = 13;        // what ends each packet we send
  int padCount = 0;    // the peer's padding before each packet
  uint8_t padChar = 0;
  uint8_t qctl = '#';  // the control prefix the peer sends
  uint8_t qbin = 0;    // the 8th-bit prefix, 0 when not used
  uint8_t rept = 0;    // the repeat prefix, 0 when not used
  int check = 1;       // the block check for all but the send-init exchange
};

// Length in characters of block check type 1, 2 or 3.
inline int checkLength(int type) { return type; }
// The block check over the characters from LEN through the data.
std::string blockCheck(const uint8_t* data, size_t size, int type);

// The packet's bytes: padding, SOH through the block check, then the EOL.
std::vector<uint8_t> framePacket(const KermitPacket& packet, int checkType, const KermitParams& params);

enum class ReadStatus { ok, timedOut, bad, lineGone, aborted };
// Reads one packet: skips whatever comes before a SOH, takes LEN, reads the
// rest and checks it with checkType (a send-init kind of packet, S, I, R, G,
// C or E, is also tried with type 1; the ACK of a send-init is read with
// type 1 by the caller, which knows it waits for one).
ReadStatus readPacket(BytePort& port, int timeoutMs, int checkType, KermitPacket& packet);

// Our send-init parameters: as a sender (S, I), or as an answer to the
// peer's (its ACK), agreeing on what both can do.
std::string ourSendInit(const Options& options);
std::string answerSendInit(const std::string& theirs, const Options& options);
// The settled parameters from the peer's fields and what we offered.
KermitParams settleParams(const std::string& theirs, const std::string& ours);

// The quoted form of the bytes from at, as many as fit in room characters;
// at moves past them.
std::string encodeData(const std::vector<uint8_t>& bytes, size_t& at, size_t room,
                       const KermitParams& params);
std::string encodeText(const std::string& text, size_t room, const KermitParams& params);
// The bytes of a quoted data field.
std::vector<uint8_t> decodeData(const std::string& data, const KermitParams& params);
// The same, refused when a repeat count says more than Kermit's 94 (a
// count byte past '~'), which no sound peer sends.
Outcome<std::vector<uint8_t>> decodeChecked(const std::string& data, const KermitParams& params);

}  // namespace calclink
