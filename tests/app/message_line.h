// Script expectations that a line of the message box reads a text: black
// 8 x 8 glyphs on light grey from x 5.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "platform/graphics.h"
#include "platform/vga.h"

// Text in 8 x 8 glyphs from (x, y), ink on paper.
inline std::string textReads(int x, int y, const std::string& text, int ink, int paper) {
  std::string lines;
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t* rows = gfx::glyph8x8(static_cast<uint8_t>(text[i]));
    for (int r = 0; r < 8; ++r)
      for (int b = 0; b < 8; ++b)
        lines += "expect-pixel " + std::to_string(x + 8 * static_cast<int>(i) + b) + " " + std::to_string(y + r) + " " +
                 std::to_string((rows[r] & (0x80 >> b)) ? ink : paper) + "\n";
  }
  return lines;
}

inline std::string messageLineReads(int y, const std::string& text) {
  std::string lines = textReads(5, y, text, 0, 7);
  // Nothing more on the line.
  for (int x = 5 + 8 * static_cast<int>(text.size()); x < 470; x += 3)
    lines += "expect-pixel " + std::to_string(x) + " " + std::to_string(y + 3) + " 7\n";
  return lines;
}

// What a line of the message box says now, read back from its glyphs (ink
// on light grey from x 5, 58 places); a place that holds no glyph reads "?".
inline std::string messageLineText(int y) {
  static const std::map<uint64_t, char> glyphs = [] {
    std::map<uint64_t, char> m;
    for (int c = 126; c >= 32; --c) {
      uint64_t bits = 0;
      const uint8_t* rows = gfx::glyph8x8(static_cast<uint8_t>(c));
      for (int r = 0; r < 8; ++r) bits = bits << 8 | rows[r];
      m[bits] = static_cast<char>(c);
    }
    return m;
  }();
  std::string text;
  for (int place = 0; place < 58; ++place) {
    uint64_t bits = 0;
    for (int r = 0; r < 8; ++r)
      for (int b = 0; b < 8; ++b) bits = bits << 1 | (vga::pixel(5 + 8 * place + b, y + r) == 0 ? 1 : 0);
    const auto found = glyphs.find(bits);
    text += found != glyphs.end() ? found->second : '?';
  }
  return text.substr(0, text.find_last_not_of(' ') + 1);
}
