/*
 * Turns a drawn font into a table of glyphs and packs the table as pixel bits followed by widths.
 * parseFontArt has to succeed first, because it fills the entries that textColumns and
 * buildFontBlock look up by code. buildFontBlock measures the fixed dialog texts against the table
 * before it touches the block, so a font with letters too wide for a dialog is refused.
 */
#include "font.h"

namespace packer {
namespace {

std::string trimRight(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  return text;
}

}  // namespace

bool parseFontArt(const std::string& text, FontArt& font, std::string& error) {
  font = {};
  std::vector<std::string> lines = splitLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    const int lineNumber = static_cast<int>(i) + 1;
    if (isIgnored(lines[i])) continue;
    std::vector<std::string> words = splitWords(lines[i]);
    uint32_t code = 0, width = 0;
    // Words after the third are the name and are not looked at. The limit of 1000 is wider than
    // the real ranges, so that a code such as 300 reaches the more exact message below.
    if (words[0] != "glyph" || words.size() < 3 || !parseNumber(words[1], 1000, code) ||
        !parseNumber(words[2], 1000, width)) {
      error = at(lineNumber) + "expected 'glyph CODE WIDTH [NAME]'";
      return false;
    }
    if (code < kFirstGlyphCode || code >= kFirstGlyphCode + kGlyphCount) {
      error = at(lineNumber) + "code " + std::to_string(code) + " is outside 32..255";
      return false;
    }
    if (width < 1 || width > 5) {
      error = at(lineNumber) + "glyph " + std::to_string(code) + " has width " +
              std::to_string(width) + ", widths are 1..5";
      return false;
    }
    FontGlyph& glyph = font[code - kFirstGlyphCode];
    if (glyph.line != 0) {
      error = at(lineNumber) + "glyph " + std::to_string(code) + " is already drawn at line " +
              std::to_string(glyph.line);
      return false;
    }
    glyph.line = lineNumber;
    glyph.width = static_cast<int>(width);
    for (int r = 0; r < 5; ++r) {
      // The inner loop moves the outer loop's index over the rows, so the next pass starts behind
      // the glyph. A blank line, a comment or a new header inside the box counts as a missing row.
      ++i;
      const int rowLine = static_cast<int>(i) + 1;
      if (i >= lines.size() || isIgnored(lines[i]) || lines[i].rfind("glyph", 0) == 0) {
        error = at(lineNumber) + "glyph " + std::to_string(code) + " has only " +
                std::to_string(r) + " of its 5 rows";
        return false;
      }
      // Blanks are cut at the right end only; one at the left counts as a pixel and is refused
      // below.
      std::string row = trimRight(lines[i]);
      if (row.size() != 5) {
        error = at(rowLine) + "row of " + std::to_string(row.size()) + " pixels, a glyph is 5 wide";
        return false;
      }
      for (int c = 0; c < 5; ++c) {
        if (row[c] != '#' && row[c] != '.') {
          error = at(rowLine) + "'" + std::string(1, row[c]) + "' in column " +
                  std::to_string(c + 1) + " is not a pixel ('#' or '.')";
          return false;
        }
        glyph.rows[r][c] = row[c] == '#' ? 1 : 0;
        // With width 3, a '#' at c = 3 (column 4) fails, while a '.' there is fine.
        if (glyph.rows[r][c] && c >= glyph.width) {
          error = at(rowLine) + "ink in column " + std::to_string(c + 1) + " of glyph " +
                  std::to_string(code) + ", right of its width " + std::to_string(width);
          return false;
        }
      }
    }
    // Looks one line ahead without consuming it, so a sixth row is reported as such and not as a
    // bad header on the next pass.
    if (i + 1 < lines.size() && !isIgnored(lines[i + 1]) &&
        splitWords(lines[i + 1])[0] != "glyph") {
      error = at(static_cast<int>(i) + 2) + "glyph " + std::to_string(code) +
              " has more than 5 rows";
      return false;
    }
  }
  for (int g = 0; g < kGlyphCount; ++g) {
    if (font[g].line == 0) {
      error = "glyph " + std::to_string(g + kFirstGlyphCode) + " is missing (codes 32..255)";
      return false;
    }
  }
  return true;
}

int textColumns(const FontArt& font, const std::string& text) {
  int columns = 0;
  // The unsigned type keeps codes from 128 up positive, so the index stays within 0..223.
  for (unsigned char code : text) {
    if (code < kFirstGlyphCode) continue;
    // Widths are at least 1, so columns is 0 only before the first glyph, which gets no gap.
    // Widths 4, 3 and 5 give 4 + 1 + 3 + 1 + 5 = 14.
    columns += (columns == 0 ? 0 : 1) + font[code - kFirstGlyphCode].width;
  }
  return columns;
}

// Each limit is the free space divided by the pitch, rounded down: (201 - 95) / 3 gives 35 and
// (541 - 104) / 4 gives 109. A changed position or pitch needs a new limit.
const std::vector<FontFitRule>& fontFitRules() {
  // The file name dialog draws its title with pitch 4 from x 104 inside a
  // frame at x 541, and "FILENAME:" with pitch 3 from x 95 before the name
  // at x 201.
  static const std::vector<FontFitRule> rules = {
      {"FILENAME:", 35, "the file name that follows it at x 201"},
      {"LOAD PCX (VGA 16 COLORS ONLY)", 109, "the frame of the file name dialog"},
  };
  return rules;
}

bool buildFontBlock(const FontArt& font, uint32_t blockLength, Bytes& block, std::string& error) {
  if (blockLength != 700 + kGlyphCount) {
    error = "the font block is " + std::to_string(blockLength) + " bytes, not 924";
    return false;
  }
  for (const FontFitRule& rule : fontFitRules()) {
    int columns = textColumns(font, rule.text);
    if (columns > rule.maxColumns) {
      error = "\"" + rule.text + "\" takes " + std::to_string(columns) + " columns, more than " +
              std::to_string(rule.maxColumns) + ": it would run into " + rule.where;
      return false;
    }
  }
  block.assign(blockLength, 0);
  for (int g = 0; g < kGlyphCount; ++g) {
    for (int c = 0; c < 5; ++c) {
      for (int r = 0; r < 5; ++r) {
        // Glyph 1, column 2, row 3 gives n = 25 + 10 + 3 = 38: byte 4, bit 0x80 >> 6 = 0x02. Bits
        // are only ever set here, so the block has to be zeroed first.
        const int n = 25 * g + 5 * c + r;
        if (font[g].rows[r][c]) block[n / 8] = static_cast<uint8_t>(block[n / 8] | (0x80 >> (n % 8)));
      }
    }
    block[700 + g] = static_cast<uint8_t>(font[g].width);
  }
  return true;
}

}  // namespace packer
