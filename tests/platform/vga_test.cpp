// The VGA adapter: planes under the map mask, pixels made of four plane bits,
// palette registers and DAC levels as the screen shows them, blanking.
#include "platform/vga.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/headless/headless_host.h"

namespace {

// The adapter is one shared state behind free functions, so each test starts it through
// `initGraph` and puts it back with `reset`. Otherwise planes, palette and blanking would leak
// from one test to the next.
class Vga : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::installHost(&host_);
    gfx::initGraph();
  }
  void TearDown() override {
    vga::reset();
    platform::installHost(nullptr);
  }

  // All four planes, for checking that nothing else moved.
  static std::vector<uint8_t> memory() {
    std::vector<uint8_t> all(4 * vga::kPlaneBytes);
    // Plane p starts at p * kPlaneBytes in the copy, so comparing two copies compares all four
    // planes at once.
    for (int p = 0; p < 4; ++p) std::memcpy(all.data() + p * vga::kPlaneBytes, vga::planeData(p), vga::kPlaneBytes);
    return all;
  }

  // The installed pointer refers to this member, which is why `TearDown` has to uninstall it
  // before the fixture is destroyed.
  headless::HeadlessHost host_;
};

TEST_F(Vga, ByteLandsInEveryPlaneTheMapMaskEnables) {
  const uint32_t address = 80 * 100 + 7;
  for (int mask = 0; mask < 16; ++mask) {
    // Clears the byte left by the former mask, which would otherwise show in planes that this mask
    // has switched off.
    vga::reset();
    vga::setMapMask(static_cast<uint8_t>(mask));
    vga::writeByte(address, 0xA5);
    for (int p = 0; p < 4; ++p) {
      // Bit p of the mask enables plane p: mask 5 writes planes 0 and 2 and leaves 1 and 3 at
      // zero.
      EXPECT_EQ(vga::planeByte(p, address), (mask & (1 << p)) ? 0xA5 : 0x00) << "mask " << mask << " plane " << p;
      EXPECT_EQ(vga::planeByte(p, address + 1), 0) << "mask " << mask << " plane " << p;
    }
  }
  // A later write with fewer planes leaves the others as they were.
  vga::setMapMask(0x0F);
  vga::writeByte(address, 0xFF);
  // Only plane 1 is enabled now, so its byte is replaced and the other three keep 0xFF.
  vga::setMapMask(0x02);
  vga::writeByte(address, 0x0F);
  EXPECT_EQ(vga::planeByte(0, address), 0xFF);
  EXPECT_EQ(vga::planeByte(1, address), 0x0F);
  EXPECT_EQ(vga::planeByte(2, address), 0xFF);
  EXPECT_EQ(vga::planeByte(3, address), 0xFF);
}

TEST_F(Vga, MapMaskKeepsOnlyFourBits) {
  vga::setMapMask(0xF3);
  EXPECT_EQ(vga::mapMask(), 0x03);
}

TEST_F(Vga, PixelColourIsPlaneBitsWithMostSignificantBitLeftmost) {
  // Plane p contributes 2^p; bit 7 of a byte is the leftmost of its 8 pixels.
  struct Case {
    uint8_t mask;
    uint32_t address;
    uint8_t value;
  };
  // The three writes to address 0 build on each other because each goes to a different plane. In
  // the last row, address 80 * 3 + 2 covers x 16 to 23 and 0x10 is 0x80 >> 3, so the pixel is x =
  // 19.
  const Case writes[] = {
      {0x01, 0, 0x80},           // (0,0): plane 0
      {0x02, 0, 0x40},           // (1,0): plane 1
      {0x04, 0, 0x01},           // (7,0): plane 2
      {0x0B, 1, 0x01},           // (15,0): planes 0, 1, 3
      {0x0F, 80 * 479 + 79, 0x01},  // (639,479): all planes
      {0x08, 80 * 3 + 2, 0x10},  // (19,3): plane 3
  };
  for (const Case& w : writes) {
    vga::setMapMask(w.mask);
    vga::writeByte(w.address, w.value);
  }
  struct Expect {
    int x, y;
    uint8_t colour;
  };
  // Mask 0x0B adds up to 1 + 2 + 8 = 11 at (15,0). The pixels expected to be 0 lie beside the
  // written ones and would catch a shift by one bit or one line.
  const Expect pixels[] = {
      {0, 0, 1}, {1, 0, 2}, {2, 0, 0}, {7, 0, 4}, {8, 0, 0}, {15, 0, 11},
      {14, 0, 0}, {639, 479, 15}, {638, 479, 0}, {19, 3, 8}, {19, 2, 0}, {19, 4, 0},
  };
  for (const Expect& e : pixels) EXPECT_EQ(vga::pixel(e.x, e.y), e.colour) << e.x << "," << e.y;
}

TEST_F(Vga, SetPixelWritesEachPlaneBit) {
  vga::setPixel(10, 2, 0x0F);
  vga::setPixel(10, 2, 0x05);  // overwrites: planes 1 and 3 cleared again
  vga::setPixel(13, 2, 0x0A);
  // Within this byte x = 10 is 0x80 >> 2 = 0x20 and x = 13 is 0x80 >> 5 = 0x04. Colour 5 sets
  // planes 0 and 2, colour 10 sets planes 1 and 3, so each plane holds just one of the two bits.
  const uint32_t address = 2 * 80 + 1;  // x 8..15
  EXPECT_EQ(vga::planeByte(0, address), 0x20);
  EXPECT_EQ(vga::planeByte(1, address), 0x04);
  EXPECT_EQ(vga::planeByte(2, address), 0x20);
  EXPECT_EQ(vga::planeByte(3, address), 0x04);
  EXPECT_EQ(vga::pixel(10, 2), 5);
  EXPECT_EQ(vga::pixel(13, 2), 10);
}

TEST_F(Vga, SixBitLevelsShowAsEightBit) {
  struct Case {
    uint8_t v6, v8;
  };
  // The expected values equal v * 4 + v / 16 in whole numbers: 21 gives 84 + 1 = 85 and 62 gives
  // 248 + 3 = 251. A plain times four would stop at 252 and never reach full white.
  const Case cases[] = {{0, 0}, {1, 4}, {21, 85}, {42, 170}, {62, 251}, {63, 255}};
  for (const Case& c : cases) EXPECT_EQ(vga::level8(c.v6), c.v8) << int(c.v6);
}

TEST_F(Vga, StandardPaletteAfterReset) {
  // Every part is one of the levels 0, 21, 42 or 63 widened to eight bits: 00, 55, AA or FF.
  // Colour 6 breaks the pattern of the dark half with green at 55, which makes it brown.
  const uint32_t expected[16] = {
      0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
      0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
  };
  for (int c = 0; c < 16; ++c) {
    EXPECT_EQ(vga::paletteRegister(c), c);
    EXPECT_EQ(vga::rgbOf(c), expected[c]) << c;
  }
}

TEST_F(Vga, ColourShowsTheDacEntryItsPaletteRegisterNames) {
  // A colour is looked up in two steps, first its palette register and then the DAC entry named
  // there. Colour 2 now shows entry 12, so the later change to that entry reaches colours 2 and 12
  // alike.
  vga::setPaletteRegister(2, 12);
  EXPECT_EQ(vga::rgbOf(2), 0xFF5555u);
  vga::setDac(12, 63, 42, 0);
  EXPECT_EQ(vga::rgbOf(2), 0xFFAA00u);
  EXPECT_EQ(vga::rgbOf(12), 0xFFAA00u);
  EXPECT_EQ(vga::rgbOf(3), 0x00AAAAu);  // others untouched

  // Levels above 63 keep their six low bits; register values their four.
  vga::setDac(4, 64 + 42, 128 + 1, 255);
  uint8_t r, g, b;
  vga::dac(4, r, g, b);
  EXPECT_EQ(r, 42);
  EXPECT_EQ(g, 1);
  EXPECT_EQ(b, 63);
  vga::setPaletteRegister(5, 0x14);
  // 0x14 loses its upper bits: 0x14 & 0x0F = 4.
  EXPECT_EQ(vga::paletteRegister(5), 4);
}

TEST_F(Vga, RegistersOutOfRangeAreIgnored) {
  vga::setPaletteRegister(16, 3);
  vga::setPaletteRegister(-1, 3);
  vga::setDac(16, 63, 63, 63);
  vga::setDac(-1, 63, 63, 63);
  for (int c = 0; c < 16; ++c) EXPECT_EQ(vga::paletteRegister(c), c);
  EXPECT_EQ(vga::rgbOf(0), 0x000000u);
  EXPECT_EQ(vga::paletteRegister(16), 0);
  // The values start at 1 so that the zeros below prove `dac` writes all three even for an entry
  // that does not exist.
  uint8_t r = 1, g = 1, b = 1;
  vga::dac(99, r, g, b);
  // The bytes are added as int, so the sum cannot wrap and is 0 only if each of them is 0.
  EXPECT_EQ(r + g + b, 0);
}

TEST_F(Vga, BlankingKeepsMemoryAndRegisters) {
  vga::setPixel(5, 5, 9);
  const uint64_t before = vga::changeCount();
  vga::setDisplayEnabled(false);
  EXPECT_FALSE(vga::displayEnabled());
  // Blanking alters what the screen shows though no plane byte moves, so it has to count as a
  // change.
  EXPECT_GT(vga::changeCount(), before);
  vga::setPixel(6, 5, 3);  // drawing goes on meanwhile
  vga::setDisplayEnabled(true);
  EXPECT_TRUE(vga::displayEnabled());
  EXPECT_EQ(vga::pixel(5, 5), 9);
  EXPECT_EQ(vga::pixel(6, 5), 3);
}

TEST_F(Vga, AddressesOutsideTheScreenAreIgnored) {
  vga::setPixel(0, 1, 7);
  const std::vector<uint8_t> before = memory();
  // The first address past a plane, then the largest possible one, which would wrap round to a
  // small address if anything were added to it before the range check.
  vga::writeByte(vga::kPlaneBytes, 0xFF);
  vga::writeByte(0xFFFFFFFFu, 0xFF);
  // Off-screen pixels must not wrap onto a neighbouring line.
  const int outside[][2] = {{-1, 0}, {640, 0}, {0, -1}, {0, 480}, {-1, 480}, {640, -1}, {100000, 3}, {3, -100000}};
  for (const auto& p : outside) {
    vga::setPixel(p[0], p[1], 15);
    vga::fillSpan(p[0], p[0], p[1], 15);
    EXPECT_EQ(vga::pixel(p[0], p[1]), 0);
  }
  // These spans lie wholly to one side of a valid line. Clamping their ends to the screen without
  // checking for an empty result would paint pixel 0 or 639.
  vga::fillSpan(-50, -1, 10, 15);
  vga::fillSpan(640, 2000, 10, 15);
  EXPECT_EQ(memory(), before);
  EXPECT_EQ(vga::planeByte(0, vga::kPlaneBytes), 0);
  EXPECT_EQ(vga::planeByte(4, 0), 0);
  EXPECT_EQ(vga::planeByte(-1, 0), 0);
}

TEST_F(Vga, FillSpanCoversBothEndsInEitherOrder) {
  // Ends inside bytes, so the ragged parts and the whole bytes are all used.
  vga::fillSpan(29, 3, 7, 6);
  // The span 3 to 29 takes the last five pixels of byte 0, the whole of bytes 1 and 2, and the
  // first six pixels of byte 3.
  for (int x = 0; x < 40; ++x) EXPECT_EQ(vga::pixel(x, 7), (x >= 3 && x <= 29) ? 6 : 0) << x;
  vga::fillSpan(-10, 700, 8, 13);
  for (int x = 0; x < 640; ++x) ASSERT_EQ(vga::pixel(x, 8), 13) << x;
  // A span cut off at the right edge must not run on into the next line.
  EXPECT_EQ(vga::pixel(0, 9), 0);
}

TEST_F(Vga, FillSpanLeavesTheBitsAroundItsEnds) {
  struct Case {
    int x1, x2;
  };
  // The ends fall inside one byte (10 to 12), on both its borders (8 to 15), on a single first or
  // last bit, and across several bytes; 17 to 40 ends on the first bit of byte 5.
  const Case cases[] = {{10, 12}, {8, 15}, {8, 8}, {15, 15}, {3, 20}, {0, 639}, {630, 639}, {17, 40}};
  for (const Case& c : cases) {
    // Colours 9 (1001) and 6 (0110) differ in all four planes, so a bit wrongly kept or wrongly
    // written shows whichever plane it is in.
    vga::fillSpan(0, 639, 7, 9);
    vga::fillSpan(c.x1, c.x2, 7, 6);
    for (int x = 0; x < vga::kWidth; ++x)
      ASSERT_EQ(vga::pixel(x, 7), (x >= c.x1 && x <= c.x2) ? 6 : 9) << c.x1 << ".." << c.x2 << " at " << x;
  }
}

TEST_F(Vga, ResetClearsEverything) {
  // Each value set here differs from what `reset` must restore, so a register it forgot would fail
  // below. The mask leaves only plane 0 enabled, which is why the byte is checked there.
  vga::setMapMask(1);
  vga::writeByte(10, 0xFF);
  vga::setPaletteRegister(1, 7);
  vga::setDac(0, 63, 0, 0);
  vga::setDisplayEnabled(false);
  vga::reset();
  EXPECT_EQ(vga::mapMask(), 0x0F);
  EXPECT_EQ(vga::planeByte(0, 10), 0);
  EXPECT_EQ(vga::paletteRegister(1), 1);
  EXPECT_EQ(vga::rgbOf(0), 0u);
  EXPECT_TRUE(vga::displayEnabled());
}

TEST_F(Vga, ChangesAreCounted) {
  uint64_t last = vga::changeCount();
  // Tells whether the count has changed since the last call and then takes the new count as its
  // mark, so each check covers only the call just before it.
  const auto moved = [&] {
    const bool m = vga::changeCount() != last;
    last = vga::changeCount();
    return m;
  };
  vga::writeByte(0, 1);
  EXPECT_TRUE(moved());
  vga::setPixel(1, 1, 2);
  EXPECT_TRUE(moved());
  vga::fillSpan(0, 10, 2, 3);
  EXPECT_TRUE(moved());
  vga::setPaletteRegister(1, 2);
  EXPECT_TRUE(moved());
  vga::setDac(1, 2, 3, 4);
  EXPECT_TRUE(moved());
  vga::setDisplayEnabled(false);
  EXPECT_TRUE(moved());
  // The display is off already, so nothing on the screen changes and the count must stand still.
  vga::setDisplayEnabled(false);
  EXPECT_FALSE(moved());
}

// The bulk writes against the pixel-by-pixel writes they stand for: each case
// runs both on the same patterned screen (so a bit wrongly kept or wrongly
// cleared shows) and the planes must come out the same.
class BulkWrites : public Vga {
 protected:
  using Draw = std::function<void()>;

  void expectSameAsPixels(const Draw& bulk, const Draw& pixels, const std::string& what) {
    drawBackground();
    // Taken after the background is drawn, because those pixels move the count too.
    const uint64_t before = vga::changeCount();
    bulk();
    const std::vector<uint8_t> got = memory();
    const bool moved = vga::changeCount() != before;
    drawBackground();
    const std::vector<uint8_t> untouched = memory();
    pixels();
    const std::vector<uint8_t> want = memory();
    // Comparing with == inside EXPECT_TRUE makes a failure print the name of the case instead of
    // plane bytes.
    EXPECT_TRUE(got == want) << what;
    // A case wholly off the screen leaves the planes as they were. Then the count may move or not,
    // and neither is held against the bulk write.
    if (want != untouched) {
      EXPECT_TRUE(moved) << what << ": a write that changed the screen must be counted";
    }
  }

  // Neighbouring pixels differ, and every colour has both bits of each plane
  // around it.
  static void drawBackground() {
    // Along a line the colours run 0, 7, 14, 5 and so on; since 7 is odd, all sixteen come up
    // within any 16 pixels.
    for (int y = 0; y < vga::kHeight; ++y)
      for (int x = 0; x < vga::kWidth; ++x) vga::setPixel(x, y, static_cast<uint8_t>((x * 7 + y * 3) % 16));
  }

  static void pixelsOf(int x1, int y1, int x2, int y2, uint8_t colour) {
    // Takes the corners in either order and does no clipping: `setPixel` drops what is off the
    // screen, and that is the behaviour the bulk writes have to match.
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
      for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) vga::setPixel(x, y, colour);
  }
};

TEST_F(BulkWrites, BoxesAndColumnsAreTheirPixels) {
  struct Case {
    int x1, y1, x2, y2;
  };
  // Inside, reversed, one byte, ragged and aligned ends, across and beyond
  // every edge, wholly off the screen.
  const Case cases[] = {{10, 20, 30, 40}, {30, 40, 10, 20}, {8, 3, 15, 3},        {9, 0, 14, 479},
                        {0, 0, 639, 479}, {-5, -5, 3, 3},   {630, 470, 700, 900}, {-100000, 7, 100000, 9},
                        {16, 16, 16, 16}, {640, 0, 700, 5}, {0, -9, 5, -1},       {7, 100, 8, 90}};
  for (const Case& c : cases) {
    const std::string box = std::to_string(c.x1) + "," + std::to_string(c.y1) + " - " + std::to_string(c.x2) +
                            "," + std::to_string(c.y2);
    expectSameAsPixels([&] { vga::fillBox(c.x1, c.y1, c.x2, c.y2, 5); },
                       [&] { pixelsOf(c.x1, c.y1, c.x2, c.y2, 5); }, "box " + box);
    // A column uses only x1, so the same table gives it different edges: the box from -100000 to
    // 100000 crosses the screen, but its column lies off it.
    expectSameAsPixels([&] { vga::fillColumn(c.x1, c.y1, c.y2, 10); },
                       [&] { pixelsOf(c.x1, c.y1, c.x1, c.y2, 10); }, "column " + box);
  }
}

TEST_F(BulkWrites, BitsAndRunsAreTheirPixels) {
  struct Case {
    int x, y;
  };
  // Byte-aligned and not, half off each side, just off, and off the lines.
  const Case cases[] = {{0, 0},   {5, 9},   {8, 479}, {-3, 4},  {-8, 4},  {-40, 4},  {-31, 4},
                        {631, 2}, {632, 2}, {636, 2}, {639, 2}, {640, 2}, {100, -1}, {100, 480}};
  const uint32_t bits = 0xB38F0F5Au;  // both values in every byte
  for (const Case& c : cases) {
    const std::string at = std::to_string(c.x) + "," + std::to_string(c.y);
    // 0xA7 is 10100111, so pixels 0, 2, 5, 6 and 7 of the group are painted. The clear bits must
    // leave the background alone, unlike those of a run.
    expectSameAsPixels([&] { vga::paintBits(c.x, c.y, 0xA7, 9); },
                       [&] {
                         for (int i = 0; i < 8; ++i)
                           if (0xA7 & (0x80 >> i)) vga::setPixel(c.x + i, c.y, 9);
                       },
                       "bits at " + at);
    // Lengths below, at and above one byte, up to the full 32 bits. At x = -31 a run of 32 reaches
    // the screen with its last pixel only, and at -40 not at all.
    for (int n : {1, 7, 8, 23, 32}) {
      // A run takes the low n bits with bit n - 1 leftmost and paints both values, 0 for a set bit
      // and 7 for a clear one. For n = 8 the bits are 0x5A, which gives 7 0 7 0 0 7 0 7.
      expectSameAsPixels([&] { vga::paintRun(c.x, c.y, bits, n, 0, 7); },
                         [&] {
                           for (int i = 0; i < n; ++i)
                             vga::setPixel(c.x + i, c.y, (bits >> (n - 1 - i)) & 1 ? 0 : 7);
                         },
                         "run of " + std::to_string(n) + " at " + at);
    }
  }
}

TEST_F(BulkWrites, MasksAreTheirPixelsOnEveryLine) {
  // Two masks that share no pixel: every third pixel, and the pixels beside
  // them in a band, with 8-pixel groups laid at and over both edges.
  vga::LineMask thirds, band;
  for (int x = 0; x < vga::kWidth; x += 3) thirds.add(x);
  for (int x = 100; x < 300; ++x)
    if (x % 3 != 0) band.add(x);
  // 0xC3 sets pixels 0, 1, 6 and 7 of a group. From -4 only x = 2 and 3 are on the screen, from
  // 639 only x = 639, and the groups at -9 and 640 add nothing.
  const int groups[] = {-9, -4, 0, 300, 636, 639, 640};
  vga::LineMask edges;
  for (int x : groups) edges.addBits(x, 0xC3);
  // Rebuilds the expected pixels from the mask's own bytes, so this checks the painting only.
  // Whether `addBits` filled those bytes rightly is checked at the end of the test.
  const auto expectLines = [&](const vga::LineMask& mask, int y1, int y2, const std::string& what) {
    expectSameAsPixels([&] { vga::paintMask(mask, y1, y2, 12); },
                       [&] {
                         for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
                           for (int x = 0; x < vga::kWidth; ++x)
                             if (mask.bytes[x >> 3] & (0x80 >> (x & 7))) vga::setPixel(x, y, 12);
                       },
                       what);
  };
  expectLines(thirds, 10, 20, "every third pixel");
  expectLines(thirds, 470, 900, "over the bottom edge");
  expectLines(edges, 3, -4, "groups at the edges, over the top");
  expectLines(vga::LineMask{}, 0, 479, "an empty mask");
  expectSameAsPixels([&] { vga::paintMasks(thirds, 15, band, 1, 40, 42); },
                     [&] {
                       for (int y = 40; y <= 42; ++y)
                         for (int x = 0; x < vga::kWidth; ++x) {
                           // The plain else is enough because the band leaves out every multiple
                           // of 3. If the masks overlapped, this order would decide the colour.
                           if (x % 3 == 0) vga::setPixel(x, y, 15);
                           else if (x >= 100 && x < 300) vga::setPixel(x, y, 1);
                         }
                     },
                     "two masks, two colours");
  const vga::LineMask& picked = edges;
  for (int x = 0; x < vga::kWidth; ++x) {
    // Works out from the group positions alone whether a pixel belongs to the mask, without
    // reading the mask.
    const bool in = [&] {
      for (int from : groups)
        if (x >= from && x < from + 8 && (0xC3 & (0x80 >> (x - from)))) return true;
      return false;
    }();
    ASSERT_EQ((picked.bytes[x >> 3] & (0x80 >> (x & 7))) != 0, in) << "addBits at pixel " << x;
  }
  // `first` and `last` are byte positions, not pixels. Pixel 0 lies in the first byte of a line
  // and 639 in the last, and the groups that start off the screen must not push either bound
  // beyond them.
  EXPECT_EQ(picked.first, 0);
  EXPECT_EQ(picked.last, vga::kBytesPerLine - 1);
}

}  // namespace
