#include "platform/calculator_charset.h"

#include <iterator>

namespace charset {
namespace {

constexpr char32_t kLastAscii = 126;
constexpr char32_t kFirstLatin1 = 160;
constexpr char32_t kLastLatin1 = 255;

// Codes 128..159 in order.
constexpr char32_t kSymbols[] = {
    0x2221,  // measured angle
    0x0078,  // x-bar (x with a combining macron; see calculatorCodeOf)
    0x2207,  // nabla
    0x221A,  // square root
    0x222B,  // integral
    0x03A3,  // sigma (sum)
    0x25B6,  // black right-pointing triangle
    0x03C0,  // pi
    0x2202,  // partial differential
    0x2264,  // less-than or equal
    0x2265,  // greater-than or equal
    0x2260,  // not equal
    0x03B1,  // alpha
    0x2192,  // right arrow
    0x2190,  // left arrow
    0x2193,  // down arrow
    0x2191,  // up arrow
    0x03B3,  // gamma
    0x03B4,  // delta
    0x03B5,  // epsilon
    0x03B7,  // eta
    0x03B8,  // theta
    0x03BB,  // lambda
    0x03C1,  // rho
    0x03C3,  // sigma
    0x03C4,  // tau
    0x03C9,  // omega
    0x0394,  // capital delta
    0x03A0,  // capital pi
    0x03A9,  // capital omega
    0x25A0,  // black square
    0x221E,  // infinity
};
static_assert(std::size(kSymbols) == 32, "the symbols fill codes 128..159");

// Characters a keyboard or a compose table types for the same symbols.
struct Alias {
  char32_t character;
  uint8_t code;
};
constexpr Alias kAliases[] = {
    {0x2211, 133},  // n-ary summation for sigma
    {0x25BA, 134},  // black right-pointing pointer for the triangle
    {0x2206, 155},  // increment for capital delta
    {0x220F, 156},  // n-ary product for capital pi
    {0x2126, 157},  // ohm sign for capital omega
};

}  // namespace

std::optional<uint8_t> calculatorCodeOf(char32_t character) {
  if (character >= ' ' && character <= kLastAscii) return static_cast<uint8_t>(character);
  if (character >= kFirstLatin1 && character <= kLastLatin1) return static_cast<uint8_t>(character);
  for (size_t i = 0; i < std::size(kSymbols); ++i) {
    // x-bar comes as two characters; the x alone is ASCII's.
    if (i + kFirstSymbol == kXBar) continue;
    if (kSymbols[i] == character) return static_cast<uint8_t>(kFirstSymbol + i);
  }
  for (const Alias& alias : kAliases)
    if (alias.character == character) return alias.code;
  return std::nullopt;
}

std::vector<char32_t> codePoints(std::string_view utf8) {
  std::vector<char32_t> out;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* const end = p + utf8.size();
  while (p < end) {
    int extra = 0;
    char32_t cp = *p;
    if (cp >= 0xF0) { extra = 3; cp &= 0x07; }
    else if (cp >= 0xE0) { extra = 2; cp &= 0x0F; }
    else if (cp >= 0xC0) { extra = 1; cp &= 0x1F; }
    else if (cp >= 0x80) { ++p; continue; }
    ++p;
    bool ok = true;
    for (int i = 0; i < extra; ++i, ++p) {
      if (p == end || (*p & 0xC0) != 0x80) { ok = false; break; }
      cp = (cp << 6) | (*p & 0x3F);
    }
    if (ok) out.push_back(cp);
  }
  return out;
}

}  // namespace charset
