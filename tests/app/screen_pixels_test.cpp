// The editing screen as the start-up draws it, pixel for pixel against the
// asset sources, the font and the colour table, not against the drawing code.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/editor_fixture.h"
#include "platform/font8x8.h"
#include "platform/present.h"

namespace {

// The pictures of a .bits asset, in file order, as rows of '#' and '.'.
std::vector<std::vector<std::string>> readBitsArt(const std::string& name) {
  // A file that cannot be opened yields no lines, so the result is an empty list and the size
  // check in the calling test fails before anything is indexed.
  std::ifstream in(std::string(TELMIX_SOURCE_DIR) + "/assets/" + name);
  std::vector<std::vector<std::string>> pictures;
  // Rows still owed to the picture being read. While it is above zero a line is taken as art
  // whatever it holds, so even an empty row keeps its place.
  int rowsLeft = 0;
  for (std::string line; std::getline(in, line);) {
    // A file with CR LF line ends would otherwise give rows one character too wide.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (rowsLeft > 0) {
      pictures.back().push_back(line);
      --rowsLeft;
    } else if (line.rfind("picture ", 0) == 0) {
      std::istringstream words(line);
      std::string verb, title;
      int width = 0;
      // The width is read just to reach the row count behind it; the rows keep whatever length
      // they have in the file.
      words >> verb >> title >> width >> rowsLeft;
      pictures.emplace_back();
    }
  }
  return pictures;
}

using ScreenPixelsTest = EditorFixture;

TEST_F(ScreenPixelsTest, IconsAreTheirArtWithOutlinesAndTheFirstIconsWhiteMarks) {
  const auto icons = readBitsArt("icons.bits");
  ASSERT_EQ(icons.size(), 24u);
  // Over icon 1: three runs and nine single pixels in white.
  std::vector<std::pair<int, int>> marks = {{18, 63}, {23, 63}, {24, 63}, {17, 65}, {22, 65},
                                            {23, 65}, {20, 72}, {21, 72}, {22, 72}};
  for (int x = 18; x <= 24; ++x) marks.push_back({x, 62});
  for (int x = 17; x <= 23; ++x) marks.push_back({x, 64});
  for (int x = 16; x <= 22; ++x) marks.push_back({x, 66});
  auto isMark = [&](int x, int y) {
    for (const auto& m : marks)
      if (m.first == x && m.second == y) return true;
    return false;
  };
  int wrong = 0;
  for (int i = 1; i <= 24; ++i) {
    // Three columns of eight icons, 32 pixels apart from y 56. Icon 16 is the last of the second
    // column: x0 = 576, y0 = 56 + 32 * 7 = 280.
    const int x0 = i <= 8 ? 8 : i <= 16 ? 576 : 608;
    const int y0 = 56 + 32 * ((i - 1) % 8);
    ASSERT_EQ(icons[i - 1].size(), 23u) << "icon " << i;
    for (int y = y0; y <= y0 + 24; ++y)
      for (int x = x0; x <= x0 + 24; ++x) {
        int want = 15;  // the outline
        // The 25 x 25 square is a one-pixel outline around 23 x 23 of art, so art row 0, column 0
        // lies at (x0 + 1, y0 + 1).
        if (x > x0 && x < x0 + 24 && y > y0 && y < y0 + 24)
          want = icons[i - 1][y - y0 - 1][x - x0 - 1] == '#' ? 0 : 7;
        if (i == 1 && isMark(x, y)) want = 15;
        // The increment runs on a mismatch alone: the first five wrong pixels are printed, while
        // the count goes on for the check at the end.
        if (vga::pixel(x, y) != want && wrong++ < 5)
          ADD_FAILURE() << "icon " << i << " pixel (" << x << "," << y << ") is " << int(vga::pixel(x, y))
                        << ", expected " << want;
      }
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(ScreenPixelsTest, PanelLabelsAreTheFontsGlyphsInColourThree) {
  struct Label {
    int x, y;
    const char* text;
  };
  const Label labels[] = {{17, 395, "Backup / Restore"}, {185, 395, "Look Small"}, {332, 395, "Clipboard"},
                          {453, 390, "Colour"},          {520, 390, "Shape"},      {575, 390, "Char Set"}};
  for (const Label& l : labels) {
    int wrong = 0;
    const std::string text = l.text;
    for (size_t k = 0; k < text.size(); ++k)
      for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
          // Bit 7 of a glyph row is its leftmost pixel. Clear bits are compared too, so stray ink
          // inside a letter's cell fails as well.
          const bool set = platform::kFont8x8[static_cast<uint8_t>(text[k])][r] & (0x80 >> c);
          wrong += vga::pixel(l.x + 8 * static_cast<int>(k) + c, l.y + r) != (set ? 3 : 0);
        }
    EXPECT_EQ(wrong, 0) << l.text;
  }
}

TEST_F(ScreenPixelsTest, ReadoutLabelsAreTheirArtInDarkGreyOnTheBox) {
  const auto labels = readBitsArt("readout-labels.bits");
  ASSERT_EQ(labels.size(), 2u);
  // The columns in front of the digits (which start at x = 520 and 583).
  const int left[2] = {492, 556};
  // The widths end right before the digits: 492 + 28 = 520 and 556 + 27 = 583.
  const int columns[2] = {28, 27};
  for (int n = 0; n < 2; ++n) {
    int wrong = 0, dots = 0;
    for (int r = 0; r < 17; ++r)
      for (int c = 0; c < columns[n]; ++c) {
        const bool set = labels[n][r][c] == '#';
        dots += set;
        wrong += vga::pixel(left[n] + c, 444 + r) != (set ? 8 : 7);
      }
    EXPECT_EQ(wrong, 0) << "label " << n;
    // Blank art would match an empty box, so each label must hold at least one dot for the
    // comparison to mean anything.
    EXPECT_GT(dots, 0) << "label " << n;
  }
}

TEST_F(ScreenPixelsTest, SetPaletteShowsTheSixteenStandardColours) {
  // Something else in every register and DAC entry first, as the title leaves it.
  for (int i = 0; i < 16; ++i) {
    // Register i now points to entry 63 - i, and both that entry and entry i get levels that do
    // not occur in the table below. A colour that setPalette leaves alone therefore cannot match
    // by chance.
    vga::setPaletteRegister(i, static_cast<uint8_t>(63 - i));
    vga::setDac(i, 1, 2, 3);
    vga::setDac(63 - i, 4, 5, 6);
  }
  setPalette();
  const uint8_t levels[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                 {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                 {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                 {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  // Widens the 6-bit levels to 8 bits: 21 is a third of 63 and becomes 0x55, 42 becomes 0xAA. The
  // last branch stands for 63, the one other level in the table.
  auto eight = [](uint8_t v) -> uint32_t { return v == 0 ? 0x00 : v == 21 ? 0x55 : v == 42 ? 0xAA : 0xFF; };
  for (int c = 0; c < 16; ++c) vga::setPixel(10 + c, 470, static_cast<uint8_t>(c));
  std::vector<uint32_t> frame(vga::kWidth * vga::kHeight);
  platform::renderFrame(frame.data(), false);
  for (int c = 0; c < 16; ++c) {
    // The frame holds opaque pixels with red in bits 16 to 23. Colour 6 with levels 42, 21, 0 must
    // come out as 0xFFAA5500.
    const uint32_t want = 0xFF000000u | eight(levels[c][0]) << 16 | eight(levels[c][1]) << 8 | eight(levels[c][2]);
    EXPECT_EQ(frame[470 * vga::kWidth + 10 + c], want) << "colour " << c;
  }
}

}  // namespace
