// The calculator's own character set, which its font draws: ASCII in 32..126,
// its symbols in 128..159 (the angle, x-bar, nabla, root, integral, ...),
// ISO 8859-1 in 160..255. What the keyboard types is put in it before the text
// tool draws it.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace charset {

// The first of the calculator's symbols, and the x-bar among them: Unicode
// writes x-bar as x followed by a combining macron.
inline constexpr uint8_t kFirstSymbol = 128;
inline constexpr uint8_t kXBar = 129;
inline constexpr char32_t kCombiningMacron = 0x0304;

// The calculator's code of a Unicode character; none when the calculator has
// not the character (the euro sign, a box-drawing line, a control code).
std::optional<uint8_t> calculatorCodeOf(char32_t character);

// The code points of a UTF-8 string (malformed bytes are skipped).
std::vector<char32_t> codePoints(std::string_view utf8);

}  // namespace charset
