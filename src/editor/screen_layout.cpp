/*
 * Paints the fixed parts of the editing screen at absolute pixel positions and holds the icon
 * corners and digit shapes that other code shares. initIconTable has to run before the icons are
 * drawn or highlighted, because until then the corners are all (0, 0). drawScreen lays down
 * frames, icons and captions; the two indicators and the readout numbers are separate calls that
 * paint inside its boxes, so they come after it.
 */
#include "editor/screen_layout.h"

#include <vector>

#include "editor/editor_state.h"
#include "editor/mouse.h"
#include "editor/resource.h"
#include "platform/graphics.h"
#include "platform/vga.h"

IconCorner iconTable[25];  // top-left corners of icons 1..24

gfx::PaletteType savedPalette;  // palette registers as the graphics mode set them

namespace {

// The standard 16-colour palette, 6-bit red, green and blue.
constexpr int kPalette[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};

// The readout's digits, 3 x 5 dots, rows top to bottom.
constexpr const char* kReadoutDigits[10][5] = {
    {".#.", "#.#", "#.#", "#.#", ".#."}, {"##.", ".#.", ".#.", ".#.", "###"},
    {"###", "..#", "###", "#..", "###"}, {"###", "..#", "###", "..#", "###"},
    {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},
    {".##", "#..", "###", "#.#", "###"}, {"###", "..#", ".#.", "#..", "#.."},
    {"###", "#.#", "###", "#.#", "###"}, {"###", "#.#", "###", "..#", "###"},
};

constexpr DigitFlags makeDigitFlags() {
  DigitFlags flags{};
  // Turns the row strings into column order: the top dot of the 1, row 0 and column 1, lands at
  // index 1 * 5 + 0 = 5.
  for (int d = 0; d < 10; ++d)
    for (int c = 0; c < 3; ++c)
      for (int r = 0; r < 5; ++r) flags.on[d][c * 5 + r] = kReadoutDigits[d][r][c] == '#';
  return flags;
}

}  // namespace

const DigitFlags readoutDigits = makeDigitFlags();  // the readout's 3 x 5 digits

// Shows the last three decimal digits with leading zeros: 7 gives 007 and 1234 gives 234. value
// must not be negative, since a negative digit would index outside the table.
void drawDigitNumber(int value, int x, int y, int column, int on, int off) {
  const int digits[3] = {value / 100 % 10, value / 10 % 10, value % 10};
  for (int d : digits) {
    for (int i = 0; i < 15; ++i) {
      const int c = column + i / 5, r = i % 5;
      // Unlit dots are painted too, which wipes the number shown before.
      gfx::setFillColour(readoutDigits.on[d][i] ? on : off);
      gfx::bar(x + 3 * c, y + 3 * r, x + 2 + 3 * c, y + 2 + 3 * r);
    }
    // Three dot columns and one left unpainted as the gap between digits.
    column += 4;
  }
}

namespace {

// Column 21 puts the second number at x = 520 + 63 = 583. Colour 7 for unlit dots matches the
// field drawScreen fills.
void drawReadoutNumber(int value, int column) { drawDigitNumber(value, 520, 446, column, 9, 7); }

}  // namespace

void initIconTable() {
  // Eight icons to a column, 32 pixels apart: icon 9 is at (576, 56), icon 16 at (576, 280) and
  // icon 17 at (608, 56).
  for (int i = 1; i <= 24; ++i) {
    iconTable[i].x = i <= 8 ? 8 : i <= 16 ? 576 : 608;
    iconTable[i].y = 56 + 32 * ((i - 1) % 8);
  }
}

void setPalette() {
  gfx::setAllPalette(savedPalette);
  for (int i = 0; i < 16; ++i) gfx::setRgbPalette(i, kPalette[i][0], kPalette[i][1], kPalette[i][2]);
}

void (*highlightObserver)(int icon) = nullptr;  // null in the program

// Swaps colours 2 and 7 and leaves the others alone, so a second call on the same icon undoes the
// first.
void highlightIcon(int i) {
  const int x0 = iconTable[i].x, y0 = iconTable[i].y;
  for (int y = y0; y <= y0 + 22; ++y)
    for (int x = x0; x <= x0 + 22; ++x) {
      const int c = gfx::getPixel(x, y);
      if (c == 7) gfx::putPixel(x, y, 2);
      else if (c == 2) gfx::putPixel(x, y, 7);
    }
  if (highlightObserver) highlightObserver(i);
}

void drawIcons() {
  const std::vector<uint8_t> bits = readResourceBlock(resource::kIconsOffset, resource::kIconsLength);
  uint32_t bit = 0;
  for (int i = 1; i <= 24; ++i) {
    const int x = iconTable[i].x, y = iconTable[i].y;
    gfx::setColour(15);
    gfx::rectangle(x, y, x + 24, y + 24);
    gfx::putBitImage(x + 1, y + 1, bits.data(), bit, 23, 23, 0, 7);
    // The pictures follow one another without padding to whole bytes: icon 2 starts at bit 529,
    // inside byte 66. The 24 pictures take 12696 bits, or 1587 bytes.
    bit += 23 * 23;
  }
}

void drawScreen() {
  gfx::setColour(3);
  gfx::rectangle(42, 52, 566, 310);
  gfx::rectangle(41, 53, 567, 309);
  const int panels[6][4] = {{13, 324, 147, 391},  {14, 325, 146, 390},  {158, 324, 292, 391},
                            {159, 325, 291, 390}, {303, 324, 437, 391}, {304, 325, 436, 390}};
  for (const auto& p : panels) gfx::rectangle(p[0], p[1], p[2], p[3]);

  // Has to come before the white marks, which lie within icon 1's picture and would be painted
  // over.
  drawIcons();

  // White marks over the first icon.
  gfx::setColour(15);
  gfx::line(18, 62, 24, 62);
  gfx::line(17, 64, 23, 64);
  gfx::line(16, 66, 22, 66);
  const int marks[9][2] = {{18, 63}, {23, 63}, {24, 63}, {17, 65}, {22, 65}, {23, 65}, {20, 72}, {21, 72}, {22, 72}};
  for (const auto& m : marks) gfx::putPixel(m[0], m[1], 15);

  gfx::setColour(7);
  gfx::rectangle(448, 330, 504, 386);
  gfx::rectangle(464, 346, 488, 370);
  gfx::rectangle(512, 330, 568, 386);
  gfx::rectangle(576, 330, 632, 386);

  gfx::setColour(15);
  gfx::rectangle(486, 440, 621, 465);

  gfx::setFillColour(7);
  gfx::bar(0, 410, 639, 412);
  gfx::bar(487, 441, 620, 464);

  gfx::setColour(3);
  gfx::outTextXY(17, 395, "Backup / Restore");
  gfx::outTextXY(185, 395, "Look Small");
  gfx::outTextXY(332, 395, "Clipboard");
  gfx::outTextXY(453, 390, "Colour");
  gfx::outTextXY(520, 390, "Shape");
  gfx::outTextXY(575, 390, "Char Set");
}

// The middle square shows what the left button writes and the surround what the right one writes,
// with colour 14 for 1 and 0 for 0. The surround's bar covers the square's outline, so that is
// drawn again last.
void drawColourIndicator() {
  gfx::setFillColour(inkValue == 1 ? 0 : 14);
  gfx::bar(449, 331, 503, 385);
  gfx::setFillColour(inkValue == 1 ? 14 : 0);
  gfx::bar(465, 347, 487, 369);
  gfx::setColour(7);
  gfx::rectangle(464, 346, 488, 370);
}

void drawCharSetIndicator() {
  const int dots[10][2] = {{1, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}, {0, 3}, {2, 3}, {0, 4}, {2, 4}};
  gfx::setFillColour(14);
  for (const auto& d : dots) gfx::bar(599 + 4 * d[0], 350 + 4 * d[1], 601 + 4 * d[0], 352 + 4 * d[1]);
}

// Uses the cell of the last pollMouse; off the canvas both numbers read 500, which is kNoCell.
void updateReadout() { updateReadout(mouseState.cellX, mouseState.cellY); }

void updateReadout(int x, int y) {
  drawReadoutNumber(x, 0);
  drawReadoutNumber(y, 21);
}

void blankDisplay(bool off) { vga::setDisplayEnabled(!off); }
