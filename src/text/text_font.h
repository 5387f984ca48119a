// The calculator's character set: 224 glyphs of 5 x 5 pixels for the codes
// 32..255, each with its own advance width. The text tool and the file name
// dialog draw with it.
#pragma once
#include <array>
#include <cstdint>

struct TextFont {
  // Entry 25g + 5c + r is the pixel in column c, row r of glyph g (code - 32):
  // stored column by column, like GrobImage. Each entry is 0 or 1.
  std::array<uint8_t, 5600> bits{};
  std::array<uint8_t, 224> widths{};  // width[g]; the pen advances width + 1
};

extern TextFont textFont;  // filled by loadTextFont; zeros until then

// Fills textFont from its block of the resource file (700 packed bytes, most
// significant bit first, then the 224 widths).
void loadTextFont();

// The pixel (c, r) of the glyph for a character code; codes below 32 have none.
inline uint8_t glyphBit(uint8_t code, int c, int r) {
  if (code < 32 || c < 0 || c > 4 || r < 0 || r > 4) return 0;
  return textFont.bits[25 * (code - 32) + 5 * c + r];
}
inline int glyphWidth(uint8_t code) { return code < 32 ? 0 : textFont.widths[code - 32]; }
