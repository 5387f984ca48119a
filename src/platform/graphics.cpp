/*
 * Turns rectangles, lines, circles, text and saved images into pixel, span and mask writes on the
 * VGA memory, and passes palette changes on to its registers. The two current colours in graphics
 * are the state kept here: the setters reduce them to 0..15, the drawing operations read them, and
 * initGraph puts them back to 15. Colours must therefore be set after entering the graphics mode,
 * not before.
 */
#include "platform/graphics.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/font8x8.h"
#include "platform/host.h"
#include "platform/text_screen.h"
#include "platform/vga.h"

namespace gfx {
namespace {

struct GraphicsState {
  int colour = 15;      // drawing colour of rectangle, line and text
  int fillColour = 15;  // solid fill colour of bar
};

GraphicsState graphics;  // the library's current colours

// Keeps the low four bits instead of stopping at the ends of the range: 17 becomes 1 and -1
// becomes 15.
int clampColour(int c) { return c & 15; }

}  // namespace

bool registerDriver() { return platform::host().openDisplay(); }

void initGraph() {
  vga::reset();
  textscreen::setTextMode(false);
  graphics = GraphicsState{};
}

void closeGraph() {
  platform::host().closeDisplay();
  textscreen::setTextMode(true);
}

void restoreCrtMode() { textscreen::setTextMode(true); }

void setGraphMode() { initGraph(); }

void clearDevice() { vga::fillBox(0, 0, vga::kWidth - 1, vga::kHeight - 1, 0); }

void getPalette(PaletteType& palette) {
  palette.size = 16;
  for (int i = 0; i < 16; ++i) palette.colors[i] = static_cast<int8_t>(vga::paletteRegister(i));
}

void setAllPalette(const PaletteType& palette) {
  for (int i = 0; i < 16 && i < palette.size; ++i)
    if (palette.colors[i] >= 0) vga::setPaletteRegister(i, static_cast<uint8_t>(palette.colors[i]));
}

void setRgbPalette(int colour, int red, int green, int blue) {
  // The colour's palette register picks the DAC entry, so colours that share a register value
  // change together. Levels wrap at 64: 64 gives 0, not 63.
  vga::setDac(vga::paletteRegister(clampColour(colour)), static_cast<uint8_t>(red & 63),
              static_cast<uint8_t>(green & 63), static_cast<uint8_t>(blue & 63));
}

void setColour(int c) { graphics.colour = clampColour(c); }
int colour() { return graphics.colour; }
void setFillColour(int c) { graphics.fillColour = clampColour(c); }
int fillColour() { return graphics.fillColour; }

void bar(int x1, int y1, int x2, int y2) {
  vga::fillBox(x1, y1, x2, y2, static_cast<uint8_t>(graphics.fillColour));
}

void rectangle(int x1, int y1, int x2, int y2) {
  line(x1, y1, x2, y1);
  line(x2, y1, x2, y2);
  line(x2, y2, x1, y2);
  line(x1, y2, x1, y1);
}

void line(int x1, int y1, int x2, int y2) {
  const uint8_t c = static_cast<uint8_t>(graphics.colour);
  if (y1 == y2) {
    vga::fillSpan(x1, x2, y1, c);
    return;
  }
  // A vertical line is the same pixels as the walk below, one mask a line.
  if (x1 == x2) {
    vga::fillColumn(x1, y1, y2, c);
    return;
  }
  // Bresenham; every pixel is clipped by setPixel.
  const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  // dy is held negative so that one error term serves both axes. From (0,0) to (3,1), dx is 3, dy
  // is -1 and err starts at 2; the walk sets (0,0), (1,0), (2,1) and (3,1).
  int err = dx + dy;
  for (;;) {
    vga::setPixel(x1, y1, c);
    if (x1 == x2 && y1 == y2) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

void circle(int cx, int cy, int r) {
  if (r < 0) return;
  const uint8_t c = static_cast<uint8_t>(graphics.colour);
  // Walks one eighth of the circle, from the axis to the diagonal, and mirrors it eight ways. With
  // r = 3 the points are (3,0), (3,1) and (2,2); r = 0 sets just the centre.
  int x = r, y = 0, err = 1 - r;
  while (x >= y) {
    const int points[8][2] = {{x, y}, {y, x}, {-y, x}, {-x, y}, {-x, -y}, {-y, -x}, {y, -x}, {x, -y}};
    for (const auto& p : points) vga::setPixel(cx + p[0], cy + p[1], c);
    ++y;
    if (err < 0) {
      err += 2 * y + 1;
    } else {
      --x;
      err += 2 * (y - x) + 1;
    }
  }
}

void putPixel(int x, int y, int c) { vga::setPixel(x, y, static_cast<uint8_t>(clampColour(c))); }
int getPixel(int x, int y) { return vga::pixel(x, y); }

namespace {

// n bits (1..32) of a packed string from bit at on, the first one highest;
// only the bytes they lie in are read.
uint32_t bitsAt(const uint8_t* bits, uint32_t at, int n) {
  // With at = 5 and n = 6, skip is 5 and two bytes are read; shifting right by 16 - 5 - 6 = 5
  // leaves the six bits lowest. A run of 32 bits can touch five bytes, hence the 64-bit word.
  const uint32_t skip = at & 7, bytes = (skip + static_cast<uint32_t>(n) + 7) / 8;
  uint64_t word = 0;
  for (uint32_t k = 0; k < bytes; ++k) word = (word << 8) | bits[(at >> 3) + k];
  return static_cast<uint32_t>((word >> (8 * bytes - skip - static_cast<uint32_t>(n))) &
                               ((uint64_t{1} << n) - 1));
}

}  // namespace

void putBitImage(int x, int y, const uint8_t* bits, uint32_t firstBit, int width, int height, int on,
                 int off) {
  const auto onColour = static_cast<uint8_t>(clampColour(on)),
             offColour = static_cast<uint8_t>(clampColour(off));
  constexpr int kRunBits = 32;  // the widest run vga::paintRun takes
  // Rows are not padded to whole bytes: at runs on from one row into the next. A width of 40 is
  // painted as runs of 32 and 8, and the next row starts 40 bits further on.
  uint32_t at = firstBit;
  for (int r = 0; r < height; ++r)
    for (int i = 0; i < width; i += kRunBits) {
      const int n = std::min(kRunBits, width - i);
      vga::paintRun(x + i, y + r, bitsAt(bits, at, n), n, onColour, offColour);
      at += static_cast<uint32_t>(n);
    }
}

const uint8_t* glyph8x8(uint8_t code) { return platform::kFont8x8[code]; }

void outTextXY(int x, int y, std::string_view text) {
  const uint8_t c = static_cast<uint8_t>(graphics.colour);
  for (unsigned char ch : text) {
    const uint8_t* rows = glyph8x8(ch);
    for (int r = 0; r < 8; ++r) vga::paintBits(x, y + r, rows[r], c);
    x += 8;
  }
}

uint32_t imageSize(int x1, int y1, int x2, int y2) {
  const int w = std::abs(x2 - x1) + 1, h = std::abs(y2 - y1) + 1;
  return 4u + static_cast<uint32_t>(w) * static_cast<uint32_t>(h);
}

void getImage(int x1, int y1, int x2, int y2, uint8_t* buffer) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const int w = x2 - x1 + 1, h = y2 - y1 + 1;
  // The header is low byte first, as putImage reads it: a width of 300 is stored as 44, 1.
  buffer[0] = static_cast<uint8_t>(w & 0xFF);
  buffer[1] = static_cast<uint8_t>(w >> 8);
  buffer[2] = static_cast<uint8_t>(h & 0xFF);
  buffer[3] = static_cast<uint8_t>(h >> 8);
  uint8_t* out = buffer + 4;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) *out++ = vga::pixel(x, y);
}

void putImage(int x, int y, const uint8_t* buffer) {
  const int w = buffer[0] | (buffer[1] << 8), h = buffer[2] | (buffer[3] << 8);
  const uint8_t* in = buffer + 4;
  // in moves on for clipped pixels as well, so the rows stay in step when part of the image is off
  // the screen.
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) vga::setPixel(x + c, y + r, *in++);
}

}  // namespace gfx
