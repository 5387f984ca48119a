#include "link/kermit_packet.h"

#include <algorithm>

#include "link/checks.h"

namespace calclink {

namespace {

// Flips bit 6, so the same call quotes and unquotes: 13 becomes 'M' and 'M' becomes 13, 127
// becomes '?'.
uint8_t ctl(uint8_t c) { return c ^ 64; }

// A prefix character must be printable and not a digit or a letter the
// other fields use: 33-62 or 96-126.
bool validPrefix(uint8_t c) { return (c >= 33 && c <= 62) || (c >= 96 && c <= 126); }

// A read counts as timed out once it has skipped this many bytes without a
// packet: a noisy line that never falls quiet must not hold a transfer
// forever, SOHs in the noise (each a packet the next one cuts short)
// included. So a read takes at most these and then the longest packet (SOH,
// LEN and 95 characters).
constexpr int kMaxSkipped = 1200;
constexpr int kMaxRead = kMaxSkipped + 2 + kMaxBasicLen + 1;

// The most a field sent as tochar (n + 32) can say: tochar(94) is '~'.
constexpr int kMaxField = 94;

bool usesInitCheck(char type) {
  return type == 'S' || type == 'I' || type == 'R' || type == 'G' || type == 'C' || type == 'E';
}

}  // namespace

std::string blockCheck(const uint8_t* data, size_t size, int type) {
  std::string out;
  // The 16 bits go out as 4, 6 and 6, high bits first, to keep each character printable: 0x1234
  // gives 1, 8 and 52, sent as "!(T".
  if (type == 3) {
    const uint16_t crc = crc16Kermit(data, size);
    out += static_cast<char>(toChar((crc >> 12) & 0x0F));
    out += static_cast<char>(toChar((crc >> 6) & 0x3F));
    out += static_cast<char>(toChar(crc & 0x3F));
    return out;
  }
  unsigned sum = 0;
  for (size_t i = 0; i < size; ++i) sum += data[i];
  if (type == 2) {
    out += static_cast<char>(toChar((sum >> 6) & 0x3F));
    out += static_cast<char>(toChar(sum & 0x3F));
  } else {
    // Bits 6 and 7 of the sum are folded into the low six, so they still count: a sum of 197 gives
    // (197 + 3) & 63 = 8, sent as '('.
    out += static_cast<char>(toChar((sum + ((sum & 0xC0) >> 6)) & 0x3F));
  }
  return out;
}

std::vector<uint8_t> framePacket(const KermitPacket& packet, int checkType, const KermitParams& params) {
  std::vector<uint8_t> out(static_cast<size_t>(params.padCount), params.padChar);
  out.push_back(kSoh);
  const size_t start = out.size();
  // With 10 data characters and check type 3, LEN is 15. The size isn't tested here, so the caller
  // must keep the data within the peer's maxLen less 2 and the check length.
  out.push_back(toChar(static_cast<int>(2 + packet.data.size()) + checkLength(checkType)));
  out.push_back(toChar(packet.seq & 63));
  out.push_back(static_cast<uint8_t>(packet.type));
  out.insert(out.end(), packet.data.begin(), packet.data.end());
  // Starting at start keeps the padding and the SOH out of the check.
  const std::string check = blockCheck(out.data() + start, out.size() - start, checkType);
  out.insert(out.end(), check.begin(), check.end());
  out.push_back(static_cast<uint8_t>(params.eol));
  return out;
}

ReadStatus readPacket(BytePort& port, int timeoutMs, int checkType, KermitPacket& packet) {
  int read = 0;
  auto next = [&] { return ++read > kMaxRead ? kTimedOut : port.receive(timeoutMs); };
  int c = next();
  for (;;) {
    if (c == kTimedOut) return ReadStatus::timedOut;
    if (c == kLineGone) return ReadStatus::lineGone;
    if (c == kAborted) return ReadStatus::aborted;
    if (c != kSoh) {
      c = next();
      continue;
    }
    // From here a SOH inside the packet starts it over: the packet before
    // it was cut short.
    std::vector<uint8_t> body;
    c = next();
    if (c < 0 || c == kSoh) continue;
    const int len = unChar(static_cast<uint8_t>(c));
    // C-Kermit told MAXL 94 sends LEN 95 (a DEL): taken, as every byte of
    // a packet is, though we never send one.
    if (len < 3 || len > kMaxBasicLen + 1) return ReadStatus::bad;
    body.push_back(static_cast<uint8_t>(c));
    bool restart = false;
    for (int i = 0; i < len; ++i) {
      c = next();
      if (c < 0) break;
      if (c == kSoh) {
        restart = true;
        break;
      }
      body.push_back(static_cast<uint8_t>(c));
    }
    if (restart) continue;
    if (read > kMaxRead) return ReadStatus::timedOut;
    if (c < 0) return c == kTimedOut ? ReadStatus::bad : (c == kLineGone ? ReadStatus::lineGone : ReadStatus::aborted);
    const char type = static_cast<char>(body[2]);
    auto fits = [&](int t) {
      if (len < 2 + checkLength(t)) return false;
      const size_t dataEnd = body.size() - static_cast<size_t>(checkLength(t));
      return blockCheck(body.data(), dataEnd, t) ==
             std::string(body.begin() + static_cast<long>(dataEnd), body.end());
    };
    int used = checkType;
    if (!fits(checkType)) {
      if (checkType != 1 && usesInitCheck(type) && fits(1)) used = 1;
      else return ReadStatus::bad;
    }
    packet.seq = unChar(body[1]);
    packet.type = type;
    packet.data.assign(body.begin() + 3, body.end() - checkLength(used));
    if (packet.seq < 0 || packet.seq > 63) return ReadStatus::bad;
    return ReadStatus::ok;
  }
}

std::string ourSendInit(const Options& options) {
  std::string s;
  s += static_cast<char>(toChar(kMaxBasicLen));               // MAXL
  s += static_cast<char>(toChar(std::min(options.timeoutMs / 1000, kMaxField)));  // TIME, 94 s at most
  s += static_cast<char>(toChar(0));                          // NPAD
  s += static_cast<char>(ctl(0));                             // PADC
  s += static_cast<char>(toChar(13));                         // EOL
  s += '#';                                                   // QCTL
  s += 'N';                                                   // QBIN: no 8th-bit prefixing
  s += options.blockCheck;                                    // CHKT
  s += options.offerRepeats ? '~' : ' ';                      // REPT
  return s;
}

std::string answerSendInit(const std::string& theirs, const Options& options) {
  std::string s = ourSendInit(options);
  // A field the peer left out reads as a space, which is zero as a number and no valid prefix or
  // check.
  auto field = [&](size_t i) -> uint8_t { return i < theirs.size() ? static_cast<uint8_t>(theirs[i]) : ' '; };
  // 8th-bit prefixing only when the peer asks for it with a prefix of its own.
  s[6] = validPrefix(field(6)) ? 'Y' : 'N';
  const uint8_t chk = field(7);
  // There is no middle ground: a peer offering '3' when we allow only '2' gets '1'.
  s[7] = (chk == '1' || chk == '2' || chk == '3') && static_cast<uint8_t>(options.blockCheck) >= chk
             ? static_cast<char>(chk)
             : '1';
  // '#' is refused because it is already our control prefix.
  s[8] = options.offerRepeats && validPrefix(field(8)) && field(8) != '#' ? static_cast<char>(field(8)) : ' ';
  return s;
}

KermitParams settleParams(const std::string& theirs, const std::string& ours) {
  KermitParams p;
  auto field = [&](const std::string& f, size_t i) -> uint8_t {
    return i < f.size() ? static_cast<uint8_t>(f[i]) : ' ';
  };
  const int maxl = unChar(field(theirs, 0));
  // A missing or tiny MAXL gives 80, and one above 94 is cut to 94.
  p.maxLen = maxl >= 10 ? (maxl > kMaxBasicLen ? kMaxBasicLen : maxl) : 80;
  p.padCount = unChar(field(theirs, 2));
  if (p.padCount < 0 || p.padCount > 94) p.padCount = 0;
  p.padChar = ctl(field(theirs, 3));
  // A missing PADC would otherwise come out as ctl(' '), a '`'.
  if (theirs.size() < 4) p.padChar = 0;
  const int eol = unChar(field(theirs, 4));
  p.eol = eol >= 1 && eol <= 31 ? eol : 13;
  p.qctl = validPrefix(field(theirs, 5)) ? field(theirs, 5) : '#';
  // 8th-bit prefix: one side names the character, the other says Y.
  const uint8_t b1 = field(theirs, 6), b2 = field(ours, 6);
  // If neither case holds, qbin stays 0 and bytes keep their high bit.
  if (validPrefix(b1) && (b2 == 'Y' || b2 == b1)) p.qbin = b1;
  else if (validPrefix(b2) && b1 == 'Y') p.qbin = b2;
  const uint8_t c1 = field(theirs, 7), c2 = field(ours, 7);
  p.check = (c1 == c2 && c1 >= '1' && c1 <= '3') ? c1 - '0' : 1;
  const uint8_t r1 = field(theirs, 8), r2 = field(ours, 8);
  // A repeat prefix equal to another prefix would make the data ambiguous, so it is dropped.
  if (r1 == r2 && validPrefix(r1) && r1 != p.qctl && r1 != p.qbin) p.rept = r1;
  return p;
}

namespace {

// The quoted form of one byte.
std::string quoted(uint8_t b, const KermitParams& p) {
  std::string out;
  // The high bit goes first, so the rest is quoted as a 7-bit byte: with '&' as qbin, 0x81 becomes
  // "&#A".
  if (p.qbin && (b & 0x80)) {
    out += static_cast<char>(p.qbin);
    b &= 0x7F;
  }
  const uint8_t a7 = b & 0x7F;
  if (a7 < 32 || a7 == 127) {
    // This is the prefix ourSendInit announces; p.qctl is the peer's and serves decodeData only.
    out += '#';
    out += static_cast<char>(ctl(b));
  } else if (b == '#' || (p.qbin && b == p.qbin) || (p.rept && b == p.rept)) {
    out += '#';
    out += static_cast<char>(b);
  } else {
    out += static_cast<char>(b);
  }
  return out;
}

}  // namespace

std::string encodeData(const std::vector<uint8_t>& bytes, size_t& at, size_t room, const KermitParams& params) {
  std::string out;
  while (at < bytes.size()) {
    const uint8_t b = bytes[at];
    size_t run = 1;
    if (params.rept)
      while (at + run < bytes.size() && bytes[at + run] == b && run < 94) ++run;
    const std::string one = quoted(b, params);
    std::string group;
    size_t taken = 1;
    // Five 'A's with '~' as prefix become "~%A"; a run of two is no shorter that way and goes byte
    // by byte.
    if (params.rept && run >= 3) {
      group = std::string(1, static_cast<char>(params.rept)) + static_cast<char>(toChar(static_cast<int>(run))) + one;
      taken = run;
    } else {
      group = one;
    }
    // A group is never split between packets. If room can't hold even the first one, at doesn't
    // move, so a caller looping on it needs room for five characters, the longest group.
    if (out.size() + group.size() > room) break;
    out += group;
    at += taken;
  }
  return out;
}

std::string encodeText(const std::string& text, size_t room, const KermitParams& params) {
  const std::vector<uint8_t> bytes(text.begin(), text.end());
  size_t at = 0;
  // at is local, so text that doesn't fit in room is left out of the result.
  return encodeData(bytes, at, room, params);
}

namespace {

// The bytes of a quoted data field; countPastField, when given, is set
// when a repeat count says more than 94.
std::vector<uint8_t> decodeField(const std::string& data, const KermitParams& params, bool* countPastField) {
  std::vector<uint8_t> out;
  size_t i = 0;
  auto next = [&]() -> int { return i < data.size() ? static_cast<uint8_t>(data[i++]) : -1; };
  for (;;) {
    int c = next();
    if (c < 0) break;
    int count = 1;
    if (params.rept && c == params.rept) {
      const int n = next();
      if (n < 0) break;
      count = unChar(static_cast<uint8_t>(n));
      if (count < 0) count = 0;
      if (count > kMaxField && countPastField) {
        *countPastField = true;
        break;
      }
      c = next();
      if (c < 0) break;
    }
    uint8_t high = 0;
    if (params.qbin && c == params.qbin) {
      high = 0x80;
      c = next();
      if (c < 0) break;
    }
    if (c == params.qctl) {
      c = next();
      if (c < 0) break;
      const int a7 = c & 0x7F;
      if ((a7 >= 64 && a7 <= 95) || a7 == 63) c = ctl(static_cast<uint8_t>(c));
    }
    out.insert(out.end(), static_cast<size_t>(count), static_cast<uint8_t>(c | high));
  }
  return out;
}

}  // namespace

std::vector<uint8_t> decodeData(const std::string& data, const KermitParams& params) {
  return decodeField(data, params, nullptr);
}

Outcome<std::vector<uint8_t>> decodeChecked(const std::string& data, const KermitParams& params) {
  bool countPastField = false;
  std::vector<uint8_t> bytes = decodeField(data, params, &countPastField);
  if (countPastField) return failure("a repeat count past 94");
  return bytes;
}

}  // namespace calclink
