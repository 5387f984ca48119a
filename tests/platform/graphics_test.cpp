// The graphics operations over VGA memory: clipping at every edge, inclusive
// rectangles, get/put image, the 8 x 8 text and the palette calls.
#include "platform/graphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/headless/headless_host.h"
#include "platform/text_screen.h"
#include "platform/vga.h"

namespace {

using Expected = std::function<int(int x, int y)>;

// A test starts from the state initGraph leaves, a screen of 0 with both colours at 15.
// expectScreen takes the expected picture as a function of (x, y), so stray pixels far from the
// shape count too.
class Graphics : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::installHost(&host_);
    gfx::initGraph();
  }
  // The VGA state sits outside the fixture and would carry over into the next test, so it is reset
  // here. The host pointer is dropped because host_ dies with the fixture.
  void TearDown() override {
    vga::reset();
    platform::installHost(nullptr);
  }

  // Compares every pixel of the screen with what it should hold; reports the
  // first few differences.
  static void expectScreen(const Expected& expected, const std::string& what) {
    int wrong = 0;
    for (int y = 0; y < vga::kHeight; ++y)
      for (int x = 0; x < vga::kWidth; ++x) {
        const int want = expected(x, y), got = vga::pixel(x, y);
        // The count goes up only on a mismatch, and reporting stops after five; a wholly wrong 640
        // x 480 screen would otherwise print 307200 failures.
        if (want != got && ++wrong <= 5)
          ADD_FAILURE() << what << ": pixel (" << x << "," << y << ") is " << got << ", expected " << want;
      }
  }

  // A pattern in which neighbouring pixels differ.
  static int pattern(int x, int y) { return 1 + (x * 3 + y * 5) % 15; }

  headless::HeadlessHost host_;
};

struct Box {
  int x1, y1, x2, y2;
};

// Both corners belong to the box and may come in either order: {30,40,10,20} covers the same 21 x
// 21 pixels as {10,20,30,40}.
bool inside(const Box& b, int x, int y) {
  return x >= std::min(b.x1, b.x2) && x <= std::max(b.x1, b.x2) && y >= std::min(b.y1, b.y2) &&
         y <= std::max(b.y1, b.y2);
}

std::string name(const Box& b) {
  return "(" + std::to_string(b.x1) + "," + std::to_string(b.y1) + ")-(" + std::to_string(b.x2) + "," +
         std::to_string(b.y2) + ")";
}

// Boxes inside, across each edge, far beyond each edge, and wholly outside.
const Box kBoxes[] = {
    {10, 20, 30, 40},           {30, 40, 10, 20},
    {30, 20, 10, 40},           {10, 40, 30, 20},
    {5, 5, 5, 5},               {-100000, 100, 5, 110},
    {630, 100, 100000, 110},    {100, -100000, 110, 3},
    {100, 475, 110, 100000},    {-1000000, -1000000, 1000000, 1000000},
    {-7, -7, 0, 0},             {639, 479, 700, 600},
    {-20, -20, -1, -1},         {640, 0, 700, 10},
    {0, 480, 10, 1000},         {200, -50, 300, -1},
};

TEST_F(Graphics, BarFillsTheVisiblePartOfAnInclusiveBox) {
  gfx::setFillColour(9);
  gfx::setColour(4);  // bar uses the fill colour, not the drawing colour
  for (const Box& b : kBoxes) {
    gfx::clearDevice();
    gfx::bar(b.x1, b.y1, b.x2, b.y2);
    expectScreen([&](int x, int y) { return inside(b, x, y) ? 9 : 0; }, "bar " + name(b));
  }
}

TEST_F(Graphics, RectangleDrawsTheVisiblePartOfAnInclusiveOutline) {
  gfx::setColour(14);
  gfx::setFillColour(2);
  for (const Box& b : kBoxes) {
    gfx::clearDevice();
    gfx::rectangle(b.x1, b.y1, b.x2, b.y2);
    const auto onOutline = [&](int x, int y) {
      // Without this test x == b.x1 would match the whole column, above and below the box as well.
      if (!inside(b, x, y)) return false;
      // Compared with the corners as given, not as clipped: {630,100,100000,110} shows its left,
      // top and bottom sides but must have no side at column 639, where the screen cuts it.
      return x == b.x1 || x == b.x2 || y == b.y1 || y == b.y2;
    };
    expectScreen([&](int x, int y) { return onOutline(x, y) ? 14 : 0; }, "rectangle " + name(b));
  }
}

TEST_F(Graphics, StraightLinesAreClippedAtEveryEdge) {
  gfx::setColour(12);
  // Each line along with the run of pixels that must show.
  struct Case {
    Box line;
    Box visible;  // empty when x1 > x2
  };
  const Case cases[] = {
      {{-1000, 240, 2000, 240}, {0, 240, 639, 240}},
      {{2000, 241, -1000, 241}, {0, 241, 639, 241}},
      {{320, -1000, 320, 2000}, {320, 0, 320, 479}},
      {{321, 2000, 321, -1000}, {321, 0, 321, 479}},
      {{-1000, -1000, 2000, 2000}, {0, 0, 479, 479}},  // diagonal, checked below
      {{5, 0, 5, 0}, {5, 0, 5, 0}},
      {{-5, -3, -1, 500}, {1, 0, 0, 0}},
      {{0, 480, 639, 480}, {1, 0, 0, 0}},
      {{640, 0, 640, 479}, {1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    gfx::clearDevice();
    gfx::line(c.line.x1, c.line.y1, c.line.x2, c.line.y2);
    const Box& v = c.visible;
    const bool diagonal = c.line.x1 != c.line.x2 && c.line.y1 != c.line.y2;
    expectScreen(
        [&](int x, int y) {
          // Must come first: inside() accepts corners in either order, so the empty marker
          // {1,0,0,0} would otherwise count as the two pixels (0,0) and (1,0).
          if (v.x1 > v.x2) return 0;
          if (diagonal) return (x == y && inside(v, x, y)) ? 12 : 0;
          return inside(v, x, y) ? 12 : 0;
        },
        "line " + name(c.line));
  }
}

TEST_F(Graphics, SlopedLinesIncludeBothEndsWithOnePixelPerStep) {
  gfx::setColour(7);
  const Box lines[] = {
      {10, 10, 200, 60}, {200, 60, 10, 10}, {10, 60, 200, 10}, {50, 5, 70, 300},
      {70, 300, 50, 5},  {0, 0, 639, 479},  {639, 0, 0, 479},  {-300, -100, 100, 300},
  };
  for (const Box& l : lines) {
    gfx::clearDevice();
    gfx::line(l.x1, l.y1, l.x2, l.y2);
    // The longer extent picks the axis to walk; at equal extents, as in (-300,-100)-(100,300), x
    // is taken. None of the lines is a single point, so the divisor below is never 0.
    const bool wide = std::abs(l.x2 - l.x1) >= std::abs(l.y2 - l.y1);
    // Along the major axis: exactly one pixel per step, within half a pixel
    // of the ideal line (what Bresenham guarantees).
    const int from = wide ? std::min(l.x1, l.x2) : std::min(l.y1, l.y2);
    const int to = wide ? std::max(l.x1, l.x2) : std::max(l.y1, l.y2);
    int lit = 0;
    for (int m = from; m <= to; ++m) {
      // For (10,10)-(200,60) at m = 105 this gives 10 + 50 * 95 / 190 = 35. Swapping the ends
      // gives the same value.
      const double ideal = wide ? l.y1 + double(l.y2 - l.y1) * (m - l.x1) / (l.x2 - l.x1)
                                : l.x1 + double(l.x2 - l.x1) * (m - l.y1) / (l.y2 - l.y1);
      int hits = 0;
      for (int n = 0; n < (wide ? vga::kHeight : vga::kWidth); ++n) {
        if ((wide ? vga::pixel(m, n) : vga::pixel(n, m)) == 0) continue;
        ++hits;
        EXPECT_LE(std::abs(n - ideal), 0.5 + 1e-9) << "line " << name(l) << " at " << m;
      }
      // Part of a line may run off the screen, so a lit pixel is demanded only where the rounded
      // ideal point is on it.
      const int minor = static_cast<int>(std::lround(ideal));
      const bool onScreen = m >= 0 && m < (wide ? vga::kWidth : vga::kHeight) && minor >= 0 &&
                            minor < (wide ? vga::kHeight : vga::kWidth);
      if (onScreen) {
        EXPECT_EQ(hits, 1) << "line " << name(l) << " at " << m;
      }
      lit += hits;
    }
    if (inside({0, 0, 639, 479}, l.x1, l.y1)) {
      EXPECT_EQ(vga::pixel(l.x1, l.y1), 7) << name(l);
    }
    if (inside({0, 0, 639, 479}, l.x2, l.y2)) {
      EXPECT_EQ(vga::pixel(l.x2, l.y2), 7) << name(l);
    }
    // Nothing lit off the line's span.
    int total = 0;
    // lit covers only the columns or rows between the ends, so a pixel drawn beyond either end
    // makes total the larger.
    for (int y = 0; y < vga::kHeight; ++y)
      for (int x = 0; x < vga::kWidth; ++x) total += vga::pixel(x, y) != 0;
    EXPECT_EQ(total, lit) << name(l);
  }
}

TEST_F(Graphics, PutPixelOnlyOnTheScreen) {
  // Most miss the screen by a single pixel. With 640 pixels to a row, x = 640 on row 0 has the
  // same linear offset as x = 0 on row 1, a pixel that must stay dark.
  const int outside[][2] = {{-1, 0}, {640, 0}, {0, -1}, {0, 480}, {-100000, 5}, {5, 100000}, {640, 479}};
  for (const auto& p : outside) gfx::putPixel(p[0], p[1], 15);
  expectScreen([](int, int) { return 0; }, "putPixel outside");
  const int corners[][2] = {{0, 0}, {639, 0}, {0, 479}, {639, 479}};
  for (const auto& p : corners) gfx::putPixel(p[0], p[1], 6);
  gfx::putPixel(100, 100, 16 + 3);  // colours keep their four bits
  expectScreen(
      [](int x, int y) {
        if ((x == 0 || x == 639) && (y == 0 || y == 479)) return 6;
        return (x == 100 && y == 100) ? 3 : 0;
      },
      "putPixel corners");
  EXPECT_EQ(gfx::getPixel(639, 479), 6);
  EXPECT_EQ(gfx::getPixel(-1, 0), 0);
  EXPECT_EQ(gfx::getPixel(640, 479), 0);
}

TEST_F(Graphics, ImageHeaderAndSize) {
  // A header of four bytes comes before one byte per pixel, and both corners are inclusive, so a
  // box with equal corners holds one pixel.
  EXPECT_EQ(gfx::imageSize(10, 20, 10, 20), 4u + 1u);
  EXPECT_EQ(gfx::imageSize(0, 0, 639, 479), 4u + 640u * 480u);
  EXPECT_EQ(gfx::imageSize(30, 40, 10, 20), gfx::imageSize(10, 20, 30, 40));
  std::vector<uint8_t> buffer(gfx::imageSize(0, 0, 299, 1));
  gfx::getImage(299, 1, 0, 0, buffer.data());
  // Width, then height, as 16-bit values with the low byte first. 300 is 0x012C, so the high byte
  // has to be right too.
  EXPECT_EQ(buffer[0] | (buffer[1] << 8), 300);
  EXPECT_EQ(buffer[2] | (buffer[3] << 8), 2);
}

TEST_F(Graphics, GetAndPutImageRoundTrip) {
  // pattern runs from 1 to 15 and is never 0, so a copied pixel can't be mistaken for a cleared
  // one.
  for (int y = 0; y < vga::kHeight; ++y)
    for (int x = 0; x < vga::kWidth; ++x) vga::setPixel(x, y, static_cast<uint8_t>(pattern(x, y)));
  const Box from{37, 11, 61, 30};  // edges inside bytes
  std::vector<uint8_t> saved(gfx::imageSize(from.x1, from.y1, from.x2, from.y2));
  gfx::getImage(from.x2, from.y1, from.x1, from.y2, saved.data());  // corners in any order
  gfx::clearDevice();
  gfx::putImage(200, 300, saved.data());
  expectScreen(
      [&](int x, int y) {
        const int sx = x - 200 + from.x1, sy = y - 300 + from.y1;
        return inside(from, sx, sy) ? pattern(sx, sy) : 0;
      },
      "put image");
}

TEST_F(Graphics, ImagesPartlyOffTheScreen) {
  for (int y = 0; y < vga::kHeight; ++y)
    for (int x = 0; x < vga::kWidth; ++x) vga::setPixel(x, y, static_cast<uint8_t>(pattern(x, y)));
  // Pixels off the screen read as 0.
  std::vector<uint8_t> corner(gfx::imageSize(-3, -2, 4, 5));
  gfx::getImage(-3, -2, 4, 5, corner.data());
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) {
      const int x = c - 3, y = r - 2;
      // Rows follow the four header bytes at 8 bytes each; screen pixel (0,0) is r = 2, c = 3, so
      // byte 4 + 16 + 3 = 23.
      EXPECT_EQ(corner[4 + r * 8 + c], (x >= 0 && y >= 0) ? pattern(x, y) : 0) << x << "," << y;
    }
  // Put back where it came from: the visible part returns, nothing else.
  gfx::clearDevice();
  gfx::putImage(-3, -2, corner.data());
  expectScreen([](int x, int y) { return (x <= 4 && y <= 5) ? pattern(x, y) : 0; }, "put at top-left");

  // Put across the bottom-right corner: clipped there, no wrap onto the next
  // line or past the end of memory.
  gfx::clearDevice();
  gfx::putImage(636, 476, corner.data());
  expectScreen(
      [](int x, int y) {
        if (x < 636 || y < 476) return 0;
        // Four columns and four rows of the image fit here, but its first three columns and two
        // rows were saved as 0. That leaves column 639 on rows 478 and 479, holding pattern(0,0)
        // and pattern(0,1).
        const int sx = x - 636 - 3, sy = y - 476 - 2;
        return (sx >= 0 && sy >= 0) ? pattern(sx, sy) : 0;
      },
      "put at bottom-right");

  gfx::clearDevice();
  gfx::putImage(-100000, 100000, corner.data());
  gfx::putImage(100000, -100000, corner.data());
  expectScreen([](int, int) { return 0; }, "put far away");
}

TEST_F(Graphics, TextIsAnchoredTopLeftAndAdvancesEightPixels) {
  const std::string text = "A\xAF\xF8g";  // with 175 and 248, and a descender
  // A blank glyph would let the comparison below pass with nothing drawn for it.
  for (unsigned char ch : text) {
    int ink = 0;
    for (int r = 0; r < 8; ++r) ink += gfx::glyph8x8(ch)[r] != 0;
    ASSERT_GT(ink, 0) << "glyph " << int(ch) << " is blank";
  }
  gfx::setFillColour(1);
  // The filled background shows that clear bits of a glyph leave the pixel under them alone.
  gfx::bar(0, 0, 639, 479);
  gfx::setColour(14);
  const int x0 = 101, y0 = 37;  // not on a byte boundary
  gfx::outTextXY(x0, y0, text);
  expectScreen(
      [&](int x, int y) {
        const int dx = x - x0, dy = y - y0;
        if (dx < 0 || dy < 0 || dy >= 8 || dx >= 8 * static_cast<int>(text.size())) return 1;
        // The leftmost pixel of a glyph row is the top bit: at dx = 9 the character is text[1] and
        // the mask 0x80 >> 1. The cast keeps 0xAF and 0xF8 from turning negative where char is
        // signed.
        const uint8_t* rows = gfx::glyph8x8(static_cast<uint8_t>(text[dx / 8]));
        return (rows[dy] & (0x80 >> (dx % 8))) ? 14 : 1;
      },
      "text");
}

TEST_F(Graphics, TextIsClippedAtTheEdges) {
  gfx::setColour(10);
  // The first place shows the right half of A and all of B's columns in rows 5 to 7; the second
  // shows the left half of A in rows 0 to 4. The other two lie wholly off the screen.
  const int places[][2] = {{-4, -5}, {636, 475}, {-100000, 10}, {100, 100000}};
  for (const auto& p : places) gfx::outTextXY(p[0], p[1], "AB");
  const uint8_t* a = gfx::glyph8x8('A');
  const uint8_t* b = gfx::glyph8x8('B');
  const auto lit = [&](int x0, int y0, int x, int y) {
    const int dx = x - x0, dy = y - y0;
    if (dx < 0 || dy < 0 || dy >= 8 || dx >= 16) return false;
    return ((dx < 8 ? a : b)[dy] & (0x80 >> (dx % 8))) != 0;
  };
  expectScreen([&](int x, int y) { return (lit(-4, -5, x, y) || lit(636, 475, x, y)) ? 10 : 0; }, "clipped text");
}

TEST_F(Graphics, BitImagesTakeTheirRowsFromOnePackedString) {
  // Rows that start inside a byte, a row wider than one run, corners off
  // the screen; the string is exactly as long as the pictures need, so a
  // read past it shows under the address sanitizer.
  struct Case {
    int x, y, width, height;
    uint32_t firstBit;
  };
  const Case cases[] = {{9, 56, 23, 23, 0},
                        {100, 200, 23, 5, 3},
                        {200, 300, 45, 4, 5},
                        {-10, -3, 20, 6, 1},
                        {630, 475, 17, 9, 7}};
  for (const Case& c : cases) {
    // Rows are packed without padding, so the length is the start bit plus width times height,
    // rounded up to bytes: 3 + 23 * 5 = 118 bits take 15 bytes.
    const uint32_t bitCount = c.firstBit + static_cast<uint32_t>(c.width * c.height);
    std::vector<uint8_t> bits((bitCount + 7) / 8);
    for (size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<uint8_t>(0x5B ^ (i * 37));
    gfx::setFillColour(4);
    gfx::bar(0, 0, 639, 479);
    gfx::putBitImage(c.x, c.y, bits.data(), c.firstBit, c.width, c.height, 0, 7);
    expectScreen(
        [&](int x, int y) {
          const int dx = x - c.x, dy = y - c.y;
          if (dx < 0 || dy < 0 || dx >= c.width || dy >= c.height) return 4;
          // With 23 columns and firstBit 3, row 1 starts at bit 26, which is byte 3 under mask
          // 0x20. A set bit takes the first colour passed, 0, and a clear one the second, 7.
          const uint32_t bit = c.firstBit + static_cast<uint32_t>(dy * c.width + dx);
          return (bits[bit >> 3] & (0x80 >> (bit & 7))) ? 0 : 7;
        },
        "bit image at " + std::to_string(c.x) + "," + std::to_string(c.y));
  }
}

TEST_F(Graphics, RgbPaletteGoesThroughThePaletteRegister) {
  vga::setPaletteRegister(5, 9);
  gfx::setRgbPalette(5, 63, 0, 42);
  uint8_t r, g, b;
  vga::dac(9, r, g, b);
  EXPECT_EQ(r, 63);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(b, 42);
  vga::dac(5, r, g, b);  // the entry the colour no longer names is untouched
  EXPECT_EQ(r, 42);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(b, 42);
  // The six-bit levels widen to eight: 63 becomes 0xFF and 42 becomes 0xAA. Colours 5 and 9 agree
  // because both registers lead to entry 9.
  EXPECT_EQ(vga::rgbOf(5), 0xFF00AAu);
  EXPECT_EQ(vga::rgbOf(9), 0xFF00AAu);
}

TEST_F(Graphics, PaletteRecordRoundTrip) {
  gfx::PaletteType saved;
  gfx::getPalette(saved);
  EXPECT_EQ(saved.size, 16);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(saved.colors[i], i);

  gfx::PaletteType changed = saved;
  changed.colors[3] = 12;
  changed.colors[4] = -1;  // -1 leaves an entry as it is
  // Changed after the record was taken, so the -1 has to keep 7; had register 4 still held 4,
  // writing the saved value back would look the same.
  vga::setPaletteRegister(4, 7);
  gfx::setAllPalette(changed);
  EXPECT_EQ(vga::paletteRegister(3), 12);
  EXPECT_EQ(vga::paletteRegister(4), 7);
  gfx::setAllPalette(saved);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(vga::paletteRegister(i), i);
}

TEST_F(Graphics, InitGraphStartsClean) {
  gfx::setColour(3);
  gfx::setFillColour(4);
  gfx::putPixel(1, 1, 5);
  vga::setPaletteRegister(1, 2);
  textscreen::setTextMode(true);
  gfx::initGraph();
  EXPECT_EQ(gfx::colour(), 15);
  EXPECT_EQ(gfx::fillColour(), 15);
  EXPECT_EQ(gfx::getPixel(1, 1), 0);
  EXPECT_EQ(vga::paletteRegister(1), 1);
  EXPECT_FALSE(textscreen::textMode());
  gfx::setColour(19);
  EXPECT_EQ(gfx::colour(), 3);
}

TEST_F(Graphics, DriverRegistersOnlyWithADisplay) {
  EXPECT_TRUE(gfx::registerDriver());
  // The display is looked for at the time of the call; the success just above is not remembered.
  host_.setDisplayAvailable(false);
  EXPECT_FALSE(gfx::registerDriver());
}

}  // namespace
