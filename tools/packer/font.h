// The calculator font: its text form and its packing into the font block.
//
// A font file is a sequence of lines:
//   ; a comment                 (lines starting with ';'; blank lines are ignored)
//   glyph CODE WIDTH [NAME]     followed by exactly 5 rows of 5 pixels, '#' or '.'
// Every code from 32 to 255 is drawn exactly once; WIDTH (1..5) is the number
// of columns the glyph takes before its one column of space, and no ink may
// lie right of it. NAME is free text for the reader of the file.
//
// The block holds the 5600 glyph pixels, glyph by glyph (code 32 first), each
// glyph column by column (entry 25g + 5c + r), 8 to a byte from bit 0x80 down,
// then the 224 widths.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "common.h"

namespace packer {

constexpr int kFirstGlyphCode = 32;
constexpr int kGlyphCount = 224;

struct FontGlyph {
  int width = 0;
  std::array<std::array<uint8_t, 5>, 5> rows{};  // rows[r][c], 0 or 1
  int line = 0;                                  // of its header in the file
};

// All 224 glyphs, index code - 32.
using FontArt = std::array<FontGlyph, kGlyphCount>;

// Reads a font file; on failure error names the line and the fault (a bad
// header, a wrong box, a width outside 1..5, ink right of the width, a code
// drawn twice, a code missing).
bool parseFontArt(const std::string& text, FontArt& font, std::string& error);

// The columns a text takes when drawn with the font: its glyphs' widths and
// the one-column gaps between them.
int textColumns(const FontArt& font, const std::string& text);

// A dialog text drawn with the font, with the columns it must fit in.
struct FontFitRule {
  std::string text;
  int maxColumns;
  std::string where;  // what would be overrun
};
const std::vector<FontFitRule>& fontFitRules();

// Checks the rules above, then packs the block (700 + 224 bytes).
bool buildFontBlock(const FontArt& font, uint32_t blockLength, Bytes& block, std::string& error);

}  // namespace packer
