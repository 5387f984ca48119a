// Script expectations that a line of the message box reads a text: black
// 8 x 8 glyphs on light grey from x 5.
#pragma once
#include <string>

#include "platform/graphics.h"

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
