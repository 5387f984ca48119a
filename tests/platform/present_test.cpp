// Turning the machine's state into the picture the window shows: palette,
// blanking, the text screen, and the pointer on top.
#include "platform/present.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/font8x8.h"
#include "platform/graphics.h"
#include "platform/headless/headless_host.h"
#include "platform/mouse_driver.h"
#include "platform/text_screen.h"
#include "platform/vga.h"

namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

class Present : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::installHost(&host_);
    host_.setEndHandler([](bool, const std::string&) {});
    gfx::initGraph();
    mousedrv::reset();
  }
  void TearDown() override {
    textscreen::setTextMode(false);
    textscreen::clear(0x07);
    mousedrv::reset();
    vga::reset();
    platform::installHost(nullptr);
  }

  static std::vector<uint32_t> frame(bool withPointer) {
    std::vector<uint32_t> out(vga::kWidth * vga::kHeight, 0x12345678u);
    platform::renderFrame(out.data(), withPointer);
    return out;
  }
  static uint32_t at(const std::vector<uint32_t>& f, int x, int y) { return f[y * vga::kWidth + x]; }

  // The same moment with and without the pointer.
  static void pointerFrames(std::vector<uint32_t>& with, std::vector<uint32_t>& without) {
    with = frame(true);
    without = frame(false);
  }

  headless::HeadlessHost host_;
};

TEST_F(Present, PixelsShowTheirPaletteColour) {
  for (int c = 0; c < 16; ++c) vga::setPixel(8 * c + c % 8, 3, static_cast<uint8_t>(c));
  std::vector<uint32_t> f = frame(false);
  for (int c = 0; c < 16; ++c) EXPECT_EQ(at(f, 8 * c + c % 8, 3), kBlack | vga::rgbOf(c)) << c;
  EXPECT_EQ(at(f, 8 * 4 + 4, 3), 0xFFAA0000u);
  EXPECT_EQ(at(f, 8 * 4 + 3, 3), kBlack);
  EXPECT_EQ(at(f, 639, 479), kBlack);

  // Through the palette register and the DAC.
  vga::setPaletteRegister(4, 1);
  vga::setDac(1, 63, 42, 21);
  f = frame(false);
  EXPECT_EQ(at(f, 8 * 4 + 4, 3), 0xFFFFAA55u);
  EXPECT_EQ(at(f, 8 * 1 + 1, 3), 0xFFFFAA55u);
}

TEST_F(Present, EveryPixelOfTheScreenIsConverted) {
  // Distinct colours for distinct DAC entries, then a pattern over the whole
  // screen: each frame pixel must be its own pixel's colour.
  for (int c = 0; c < 16; ++c) vga::setDac(c, static_cast<uint8_t>(c * 4), static_cast<uint8_t>(63 - c), 7);
  for (int y = 0; y < vga::kHeight; ++y)
    for (int x = 0; x < vga::kWidth; ++x) vga::setPixel(x, y, static_cast<uint8_t>((x * 7 + y * 3) & 15));
  const std::vector<uint32_t> f = frame(false);
  int wrong = 0;
  for (int y = 0; y < vga::kHeight; ++y)
    for (int x = 0; x < vga::kWidth; ++x)
      if (at(f, x, y) != (kBlack | vga::rgbOf((x * 7 + y * 3) & 15)) && ++wrong <= 5)
        ADD_FAILURE() << "pixel " << x << "," << y;
}

TEST_F(Present, BlankedDisplayShowsBlack) {
  gfx::setFillColour(15);
  gfx::bar(0, 0, 639, 479);
  vga::setDisplayEnabled(false);
  const std::vector<uint32_t> f = frame(false);
  for (size_t i = 0; i < f.size(); ++i) ASSERT_EQ(f[i], kBlack) << i;
  vga::setDisplayEnabled(true);
  EXPECT_EQ(at(frame(false), 100, 100), kWhite);
}

TEST_F(Present, TextModeShowsTheTextScreen) {
  gfx::setFillColour(4);
  gfx::bar(0, 0, 639, 479);  // the graphics underneath must not show
  textscreen::clear(0x07);
  // 'A' white on blue in the top-left cell, 'B' yellow on red in the last.
  textscreen::poke(0, 'A');
  textscreen::poke(1, 0x1F);
  const uint32_t last = (24 * 80 + 79) * 2;
  textscreen::poke(last, 'B');
  textscreen::poke(last + 1, 0x4E);
  textscreen::setTextMode(true);
  mousedrv::show();
  const std::vector<uint32_t> f = frame(true);

  // 25 rows of 16 lines, centred: 40 black lines above and below.
  const int top = 40;
  for (int x = 0; x < 640; x += 37) {
    EXPECT_EQ(at(f, x, 0), kBlack);
    EXPECT_EQ(at(f, x, top - 1), kBlack);
    EXPECT_EQ(at(f, x, top + 400), kBlack);
    EXPECT_EQ(at(f, x, 479), kBlack);
  }
  const auto checkCell = [&](int col, int row, uint8_t ch, uint32_t fg, uint32_t bg) {
    for (int r = 0; r < 16; ++r)
      for (int b = 0; b < 8; ++b) {
        const bool ink = platform::kFont8x8[ch][r / 2] & (0x80 >> b);
        EXPECT_EQ(at(f, col * 8 + b, top + row * 16 + r), ink ? fg : bg) << int(ch) << " " << b << "," << r;
      }
  };
  checkCell(0, 0, 'A', 0xFFFFFFFFu, 0xFF0000AAu);
  checkCell(79, 24, 'B', 0xFFFFFF55u, 0xFFAA0000u);
  checkCell(1, 0, ' ', 0xFFAAAAAAu, kBlack);
}

TEST_F(Present, PointerOnlyWhenVisible) {
  gfx::setFillColour(4);
  gfx::bar(0, 0, 639, 479);
  const uint32_t red = 0xFFAA0000u;
  mousedrv::notifyPosition(100, 50);
  std::vector<uint32_t> with, without;

  // Hidden after reset: no pointer even when asked for.
  pointerFrames(with, without);
  EXPECT_EQ(with, without);

  mousedrv::show();
  pointerFrames(with, without);
  EXPECT_EQ(at(without, 100, 50), red);
  // The arrow's shape over the picture, from its hot spot at the top-left.
  for (int r = 0; r < 19; ++r)
    for (int c = 0; c < 12; ++c) {
      const char s = platform::kPointerShape[r][c];
      const uint32_t want = s == '#' ? kBlack : s == '.' ? kWhite : red;
      EXPECT_EQ(at(with, 100 + c, 50 + r), want) << c << "," << r;
    }
  EXPECT_EQ(at(with, 99, 50), red);
  EXPECT_EQ(at(with, 100, 49), red);
  EXPECT_EQ(at(with, 112, 55), red);
  EXPECT_EQ(at(with, 100, 69), red);
  // The pointer never lands in VGA memory.
  EXPECT_EQ(vga::pixel(101, 52), 4);

  mousedrv::hide();
  pointerFrames(with, without);
  EXPECT_EQ(with, without);

  mousedrv::show();
  vga::setDisplayEnabled(false);
  pointerFrames(with, without);
  for (size_t i = 0; i < with.size(); ++i) ASSERT_EQ(with[i], kBlack) << i;
}

TEST_F(Present, PointerAtTheCornerIsClipped) {
  gfx::setFillColour(4);
  gfx::bar(0, 0, 639, 479);
  mousedrv::show();
  mousedrv::notifyPosition(639, 479);
  const std::vector<uint32_t> f = frame(true);
  EXPECT_EQ(at(f, 639, 479), kBlack);  // the arrow's tip, outline colour
  // Everything else untouched (and nothing written past the frame: ASan).
  int changed = 0;
  for (uint32_t p : f) changed += p != 0xFFAA0000u;
  EXPECT_EQ(changed, 1);
}

}  // namespace
