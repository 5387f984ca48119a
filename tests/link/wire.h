// The tests' own view of the bytes on the line, written from the protocols'
// descriptions apart from src/link: Kermit's block checks and framing, and
// the reading of what the code under test sent.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace linktest {

using Bytes = std::vector<uint8_t>;

inline char tochar(int n) { return static_cast<char>(n + 32); }

inline uint16_t crcKermit(const uint8_t* data, size_t size) {
  // Bit by bit, the CCITT polynomial reflected, from 0.
  uint16_t crc = 0;
  for (size_t i = 0; i < size; ++i)
    for (int bit = 0; bit < 8; ++bit) {
      const bool mix = ((crc ^ (data[i] >> bit)) & 1) != 0;
      crc >>= 1;
      if (mix) crc ^= 0x8408;
    }
  return crc;
}

inline std::string blockCheckOf(const Bytes& chars, int type) {
  if (type == 3) {
    const uint16_t c = crcKermit(chars.data(), chars.size());
    return {tochar((c >> 12) & 15), tochar((c >> 6) & 63), tochar(c & 63)};
  }
  int s = 0;
  for (uint8_t b : chars) s += b;
  if (type == 2) return {tochar((s >> 6) & 63), tochar(s & 63)};
  return {tochar((s + ((s & 192) / 64)) & 63)};
}

// SOH, LEN, SEQ, TYPE, the data, the check, CR.
inline Bytes kermitFrame(char type, int seq, const std::string& data, int checkType) {
  Bytes b = {static_cast<uint8_t>(tochar(static_cast<int>(2 + data.size()) + checkType)),
             static_cast<uint8_t>(tochar(seq)), static_cast<uint8_t>(type)};
  b.insert(b.end(), data.begin(), data.end());
  const std::string c = blockCheckOf(b, checkType);
  b.insert(b.end(), c.begin(), c.end());
  b.insert(b.begin(), 0x01);
  b.push_back('\r');
  return b;
}

// One packet the code under test sent, as the peer reads it.
struct SentPacket {
  int pads = 0;     // bytes before the SOH
  uint8_t padChar = 0;
  int len = -1;     // -1: no packet at all
  char type = 0;
  int seq = -1;
  int check = 0;    // the block check type that fits, 0 when none does
  std::string data;
  int eol = -1;     // what follows the check, -1 when nothing does
};

// Reads the packet with the check in force, else (an init or error packet)
// with type 1.
inline SentPacket readSent(const Bytes& b, int checkInForce) {
  SentPacket p;
  size_t i = 0;
  while (i < b.size() && b[i] != 0x01) ++i;
  p.pads = static_cast<int>(i);
  if (i > 0) p.padChar = b[0];
  if (i + 4 > b.size()) return p;
  p.len = b[i + 1] - 32;
  const size_t end = i + 2 + static_cast<size_t>(p.len);  // one past the check
  if (p.len < 3 || end > b.size()) return p;
  p.seq = b[i + 2] - 32;
  p.type = static_cast<char>(b[i + 3]);
  if (end < b.size()) p.eol = b[end];
  const auto stop = b.begin() + static_cast<long>(end);
  auto fits = [&](int t) {
    if (p.len < 2 + t) return false;
    const Bytes chars(b.begin() + static_cast<long>(i) + 1, stop - t);
    return blockCheckOf(chars, t) == std::string(stop - t, stop);
  };
  const std::string initTypes = "SIRE";
  if (fits(checkInForce)) p.check = checkInForce;
  else if (initTypes.find(p.type) != std::string::npos && fits(1)) p.check = 1;
  const int used = p.check ? p.check : checkInForce;
  p.data.assign(b.begin() + static_cast<long>(i) + 4, b.begin() + static_cast<long>(end) - used);
  return p;
}

// "D5" for a data packet of sequence 5; "D5?" when its check is wrong; an
// error packet with its text: "E5(Cancelled)".
inline std::string token(const SentPacket& p) {
  if (p.len < 0 || p.seq < 0) return "junk";
  std::string t = std::string(1, p.type) + std::to_string(p.seq);
  if (p.check == 0) t += '?';
  if (p.type == 'E') t += "(" + p.data + ")";
  return t;
}

inline std::string joined(const std::vector<std::string>& tokens) {
  std::string s;
  for (const std::string& t : tokens) s += (s.empty() ? "" : " ") + t;
  return s;
}

// "N3 N3 N3" for repeated("N3", 3).
inline std::string repeated(const std::string& token, int n) {
  std::vector<std::string> t(static_cast<size_t>(n), token);
  return joined(t);
}

}  // namespace linktest
