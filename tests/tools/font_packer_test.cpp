// The calculator font: its art file, the packer's checks and the block the
// program unpacks.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "editor/resource.h"
#include "font.h"
#include "text/text_font.h"

namespace {

std::string shippedFontArt() {
  std::ifstream in(std::string(TELMIX_SOURCE_DIR) + "/assets/calculator-font.glyphs",
                   std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A complete font whose glyphs are all one column of ink, `width` wide.
std::string plainFont(int width = 1, int skipCode = -1) {
  std::string text = "; test font\n";
  // Codes 32 to 255 make the 224 glyphs of a complete font; the default skipCode of -1 matches
  // none of them.
  for (int code = 32; code <= 255; ++code) {
    if (code == skipCode) continue;
    text += "glyph " + std::to_string(code) + " " + std::to_string(width) + "\n";
    for (int r = 0; r < 5; ++r) text += "#....\n";
  }
  return text;
}

// Replaces the first match only. When nothing matches it records a failure and returns the text
// unchanged, so a case whose pattern no longer fits the test font cannot pass unnoticed.
// ADD_FAILURE works here where the ASSERT macros would not compile, since those need a function
// that returns void.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  if (at == std::string::npos) ADD_FAILURE() << "no '" << from << "' in the test font";
  else text.replace(at, from.size(), to);
  return text;
}

TEST(FontPacker, ShippedFontUnpacksToItsArtAtEveryEntry) {
  packer::FontArt art;
  std::string error;
  ASSERT_TRUE(packer::parseFontArt(shippedFontArt(), art, error)) << error;
  // The resource file has to be open before loadTextFont, which unpacks the font that glyphWidth,
  // glyphBit and textFont show below.
  ASSERT_EQ(openResourceFileAt(TELMIX_RESOURCE_FILE), ResourceCheck::ok);
  loadTextFont();
  // Glyph g stands for code g + 32. The art is indexed by row and then column, while glyphBit
  // takes column and then row.
  for (int g = 0; g < 224; ++g) {
    EXPECT_GE(art[g].width, 1);
    EXPECT_LE(art[g].width, 5);
    EXPECT_EQ(glyphWidth(static_cast<uint8_t>(g + 32)), art[g].width) << "code " << g + 32;
    for (int c = 0; c < 5; ++c)
      for (int r = 0; r < 5; ++r)
        ASSERT_EQ(glyphBit(static_cast<uint8_t>(g + 32), c, r), art[g].rows[r][c])
            << "code " << g + 32 << " column " << c << " row " << r;
  }
  // Entry 25g + 5c + r: 'L' (g 44) has its stem in column 0 and its foot on
  // row 4; the bits fall at every position of their bytes.
  for (int r = 0; r < 5; ++r) EXPECT_EQ(textFont.bits[25 * 44 + r], 1);
  // Row 4 of columns 0, 1 and 2 is entries 1104, 1109 and 1114, since glyph 44 starts at 25 x 44 =
  // 1100.
  for (int c = 0; c < 3; ++c) EXPECT_EQ(textFont.bits[25 * 44 + 5 * c + 4], 1);
  EXPECT_EQ(textFont.bits[25 * 44 + 5 * 1 + 0], 0);
}

TEST(FontPacker, PacksColumnByColumnFromTheHighBitDown) {
  packer::FontArt art;
  std::string error;
  // Glyph 32: ink only at column 0 row 1 (entry 1, mask 0x40) and column 1
  // row 2 (entry 7, mask 0x01); glyph 33: column 0 row 0 (entry 25, byte 3 mask 0x40).
  std::string text = replaced(plainFont(2), "glyph 32 2\n#....\n#....\n#....\n#....\n#....\n",
                              "glyph 32 2\n.....\n#....\n.#...\n.....\n.....\n");
  // Parsing must succeed and yield width 5 in spite of the extra word after it.
  text = replaced(text, "glyph 33 2\n#....\n#....\n#....\n#....\n#....\n",
                  "glyph 33 5 wide\n#....\n.....\n.....\n.....\n.....\n");
  ASSERT_TRUE(packer::parseFontArt(text, art, error)) << error;
  packer::Bytes block;
  // The bits of 224 glyphs of 25 cells take 5600 / 8 = 700 bytes, and one width byte for each
  // glyph follows, 924 in all.
  ASSERT_TRUE(packer::buildFontBlock(art, 924, block, error)) << error;
  ASSERT_EQ(block.size(), 924u);
  // Entry e is in byte e / 8 under mask 0x80 >> (e % 8). Entries 1 and 7 share byte 0 and give
  // 0x40 + 0x01 = 0x41; entry 25 is the second bit of byte 3.
  EXPECT_EQ(block[0], 0x41);
  EXPECT_EQ(block[3], 0x40);
  EXPECT_EQ(block[700], 2);
  EXPECT_EQ(block[701], 5);
  EXPECT_EQ(block[923], 2);
}

TEST(FontPacker, RefusesBadArt) {
  // This has to equal what plainFont writes for code 65, character for character, because replaced
  // searches for it.
  const std::string one = "glyph 65 1\n#....\n#....\n#....\n#....\n#....\n";
  // Each case spoils one thing in a font that would otherwise parse. The message is a fragment
  // that the error must contain, so the wording around it may change.
  struct Case {
    const char* what;
    std::string text;
    const char* message;
  } cases[] = {
      {"a missing glyph", plainFont(1, 200), "glyph 200 is missing"},
      {"a glyph drawn twice", plainFont() + one, "already drawn"},
      {"a row too narrow", replaced(plainFont(), one, "glyph 65 1\n#....\n#...\n#....\n#....\n#....\n"),
       "row of 4 pixels"},
      {"a row too wide", replaced(plainFont(), one, "glyph 65 1\n#....\n#.....\n#....\n#....\n#....\n"),
       "row of 6 pixels"},
      {"four rows", replaced(plainFont(), one, "glyph 65 1\n#....\n#....\n#....\n#....\n"),
       "only 4 of its 5 rows"},
      {"six rows", replaced(plainFont(), one, one + "#....\n"), "more than 5 rows"},
      {"width 0", replaced(plainFont(), "glyph 65 1", "glyph 65 0"), "widths are 1..5"},
      {"width 6", replaced(plainFont(), "glyph 65 1", "glyph 65 6"), "widths are 1..5"},
      {"ink right of the width", replaced(plainFont(), one, "glyph 65 1\n##...\n#....\n#....\n#....\n#....\n"),
       "right of its width"},
      {"a stray character", replaced(plainFont(), one, "glyph 65 1\n#...x\n#....\n#....\n#....\n#....\n"),
       "is not a pixel"},
      {"code 31", replaced(plainFont(), "glyph 32 1", "glyph 31 1"), "outside 32..255"},
      {"no width", replaced(plainFont(), "glyph 65 1", "glyph 65"), "expected 'glyph CODE WIDTH"},
  };
  for (const Case& c : cases) {
    packer::FontArt art;
    std::string error;
    EXPECT_FALSE(packer::parseFontArt(c.text, art, error)) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
  }
}

TEST(FontPacker, RefusesGlyphsTooWideForTheFileNameDialog) {
  packer::FontArt art;
  packer::Bytes block;
  std::string error;
  // All 4 wide: "FILENAME:" takes 9 x 4 + 8 = 44 columns.
  ASSERT_TRUE(packer::parseFontArt(plainFont(4), art, error)) << error;
  // Parsing accepts these widths; it is the block builder that measures the texts, as the glyph
  // widths plus one column between neighbours.
  EXPECT_FALSE(packer::buildFontBlock(art, 924, block, error));
  EXPECT_NE(error.find("\"FILENAME:\" takes 44 columns"), std::string::npos) << error;
  // All 3 wide: "FILENAME:" takes exactly 35, the PCX title 29 x 3 + 28 = 115.
  ASSERT_TRUE(packer::parseFontArt(plainFont(3), art, error)) << error;
  EXPECT_EQ(packer::textColumns(art, "FILENAME:"), 35);
  // 35 columns are still within the limit, so the name label passes and the refusal comes from the
  // title.
  EXPECT_FALSE(packer::buildFontBlock(art, 924, block, error));
  EXPECT_NE(error.find("takes 115 columns, more than 109"), std::string::npos) << error;
  // The shipped font fits both.
  ASSERT_TRUE(packer::parseFontArt(shippedFontArt(), art, error)) << error;
  EXPECT_LE(packer::textColumns(art, "FILENAME:"), 35);
  EXPECT_LE(packer::textColumns(art, "LOAD PCX (VGA 16 COLORS ONLY)"), 109);
  EXPECT_TRUE(packer::buildFontBlock(art, 924, block, error)) << error;
}

}  // namespace
