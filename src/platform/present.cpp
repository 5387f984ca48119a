#include "platform/present.h"

#include <cstring>

#include "platform/font8x8.h"
#include "platform/mouse_driver.h"
#include "platform/text_screen.h"
#include "platform/vga.h"

namespace platform {

constexpr int kPointerRows = 19;
const char* const kPointerShape[kPointerRows] = {
    "#           ", "##          ", "#.#         ", "#..#        ", "#...#       ",
    "#....#      ", "#.....#     ", "#......#    ", "#.......#   ", "#........#  ",
    "#.........# ", "#..........#", "#......#####", "#...#..#    ", "#..# #..#   ",
    "#.#  #..#   ", "##    #..#  ", "      #..#  ", "       ##   ",
};

namespace {

// Each plane byte spread out to one bit in each of eight nibbles, leftmost
// pixel in the top nibble.
struct SpreadTable {
  uint32_t v[256];
  constexpr SpreadTable() : v() {
    for (int b = 0; b < 256; ++b) {
      uint32_t s = 0;
      for (int i = 0; i < 8; ++i)
        if (b & (0x80 >> i)) s |= 1u << (4 * (7 - i));
      v[b] = s;
    }
  }
};
constexpr SpreadTable kSpread;

// The colours of the text mode (the standard palette, 8-bit).
constexpr uint32_t kTextColours[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// A text cell on the screen: an 8 x 8 glyph with each of its rows doubled.
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
constexpr int kGlyphRows = 8;

void renderText(uint32_t* out) {
  for (int i = 0; i < vga::kWidth * vga::kHeight; ++i) out[i] = 0xFF000000u;
  // 8 x 8 glyphs shown 8 x 16 give 640 x 400, centred in the 480 lines.
  const int top = (vga::kHeight - textscreen::kRows * kCellHeight) / 2;
  for (int row = 0; row < textscreen::kRows; ++row) {
    for (int col = 0; col < textscreen::kColumns; ++col) {
      const uint32_t offset = static_cast<uint32_t>((row * textscreen::kColumns + col) * 2);
      const uint8_t ch = textscreen::peek(offset);
      const uint8_t attr = textscreen::peek(offset + 1);
      const uint32_t fg = 0xFF000000u | kTextColours[attr & 15];
      const uint32_t bg = 0xFF000000u | kTextColours[(attr >> 4) & 15];
      const uint8_t* glyph = kFont8x8[ch];
      for (int r = 0; r < kCellHeight; ++r) {
        uint32_t* line = out + (top + row * kCellHeight + r) * vga::kWidth + col * kCellWidth;
        const uint8_t bits = glyph[r * kGlyphRows / kCellHeight];
        for (int b = 0; b < kCellWidth; ++b) line[b] = (bits & (0x80 >> b)) ? fg : bg;
      }
    }
  }
}

void renderPointer(uint32_t* out) {
  if (!mousedrv::pointerVisible()) return;
  const int px = mousedrv::pointerX(), py = mousedrv::pointerY();
  for (int r = 0; r < kPointerRows; ++r) {
    const int y = py + r;
    if (y < 0 || y >= vga::kHeight) continue;
    for (int c = 0; kPointerShape[r][c]; ++c) {
      const int x = px + c;
      if (x < 0 || x >= vga::kWidth) continue;
      const char s = kPointerShape[r][c];
      if (s == '#') out[y * vga::kWidth + x] = 0xFF000000u;
      if (s == '.') out[y * vga::kWidth + x] = 0xFFFFFFFFu;
    }
  }
}

}  // namespace

void renderFrame(uint32_t* out, bool withPointer) {
  if (textscreen::textMode()) {
    renderText(out);
    return;
  }
  if (!vga::displayEnabled()) {
    for (int i = 0; i < vga::kWidth * vga::kHeight; ++i) out[i] = 0xFF000000u;
  } else {
    uint32_t colours[16];
    for (int c = 0; c < 16; ++c) colours[c] = 0xFF000000u | vga::rgbOf(c);
    // Two neighbouring pixels at a time: the byte of their two nibbles gives
    // both colours, left one first in memory.
    uint32_t pairs[256][2];
    for (int b = 0; b < 256; ++b) {
      pairs[b][0] = colours[b >> 4];
      pairs[b][1] = colours[b & 15];
    }
    const uint8_t* p0 = vga::planeData(0);
    const uint8_t* p1 = vga::planeData(1);
    const uint8_t* p2 = vga::planeData(2);
    const uint8_t* p3 = vga::planeData(3);
    for (int a = 0; a < vga::kPlaneBytes; ++a) {
      const uint32_t nibbles =
          kSpread.v[p0[a]] | (kSpread.v[p1[a]] << 1) | (kSpread.v[p2[a]] << 2) | (kSpread.v[p3[a]] << 3);
      uint32_t* o = out + a * 8;
      for (int i = 0; i < 4; ++i) std::memcpy(o + 2 * i, pairs[(nibbles >> (8 * (3 - i))) & 0xFF], 8);
    }
  }
  if (withPointer && vga::displayEnabled()) renderPointer(out);
}

}  // namespace platform
