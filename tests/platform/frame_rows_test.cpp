// The frame a window keeps and brings up to date row by row: after every
// kind of change it holds exactly what a whole conversion makes, and it
// names as changed every row that differs from the frame before, with a span
// that holds every pixel that differs (and, for a palette step, only the
// rows and pixels of its colours).
#include "platform/present.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/headless/headless_host.h"
#include "platform/mouse_driver.h"
#include "platform/text_screen.h"
#include "platform/vga.h"

namespace {

constexpr int kPixels = vga::kWidth * vga::kHeight;

struct Change {
  const char* what;
  std::function<void()> make;
};

class FrameRowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::installHost(&host_);
    host_.setEndHandler([](bool, const std::string&) {});
    gfx::initGraph();
    mousedrv::reset();
    // A screen of stripes in eight colours; colour 10 and 14 only in rows 100..109.
    for (int y = 0; y < vga::kHeight; ++y) vga::fillSpan(0, vga::kWidth - 1, y, static_cast<uint8_t>(y / 7 % 8));
    for (int y = 100; y < 110; ++y) vga::fillSpan(300, 340, y, y % 2 ? 10 : 14);
  }
  void TearDown() override {
    textscreen::setTextMode(false);
    textscreen::clear(0x07);
    mousedrv::reset();
    vga::reset();
    makeNarrowly(false);
    platform::installHost(nullptr);
  }

  // What a whole conversion makes, the widest way this processor has.
  static std::vector<uint32_t> whole() {
    std::vector<uint32_t> out(kPixels);
    platform::allowWideRows(true);
    platform::renderFrame(out.data(), true);
    platform::allowWideRows(!narrow_);
    return out;
  }
  // Frames made a pixel pair at a time, as on a processor without AVX2.
  static void makeNarrowly(bool narrow) {
    narrow_ = narrow;
    platform::allowWideRows(!narrow);
  }
  static inline bool narrow_ = false;

  // After each kind of change the frame holds exactly what a whole
  // conversion makes, and names every row and pixel that changed.
  // keptIn: the caller's memory the frame is kept in, or none.
  static void everyChangeLeavesTheWholeFrame(uint32_t* keptIn = nullptr) {
    const std::vector<Change> changes = {
        {"nothing", [] {}},
        {"a palette step of two entries", [] { vga::setDac(10, 10, 50, 30); vga::setDac(14, 0, 61, 40); }},
        {"a palette register", [] { vga::setPaletteRegister(3, 12); }},
        {"one pixel", [] { vga::setPixel(17, 333, 9); }},
        {"a plane byte through the map mask",
         [] {
           vga::setMapMask(0x04);
           vga::writeByte(80 * 471 + 5, 0x5A);
           vga::setMapMask(0x0F);
         }},
        // Each way of writing the planes, so that none goes unseen.
        {"a box", [] { vga::fillBox(30, 40, 90, 44, 13); }},
        {"a column", [] { vga::fillColumn(611, 200, 260, 6); }},
        {"a glyph row", [] { vga::paintBits(101, 7, 0xA5, 15); }},
        {"a two-coloured run", [] { vga::paintRun(250, 8, 0xF0F0F0F0u, 32, 1, 2); }},
        {"a mask",
         [] {
           vga::LineMask mask;
           mask.addBits(64, 0xC3);
           vga::paintMask(mask, 300, 302, 11);
         }},
        {"two masks",
         [] {
           vga::LineMask ink, paper;
           ink.addBits(400, 0xF0);
           paper.addBits(400, 0x0F);
           vga::paintMasks(ink, 4, paper, 5, 140, 141);
         }},
        {"the pointer shown", [] { mousedrv::show(); }},
        {"the pointer moved", [] { mousedrv::setPosition(400, 300); }},
        {"the pointer over the band", [] { mousedrv::setPosition(305, 98); }},
        {"a palette step under the pointer", [] { vga::setDac(10, 1, 2, 3); vga::setDac(14, 4, 5, 6); }},
        {"the pointer at the corner", [] { mousedrv::setPosition(639, 479); }},
        {"the pointer hidden", [] { mousedrv::hide(); }},
        {"the display blanked", [] { vga::setDisplayEnabled(false); }},
        {"drawing while blanked", [] { vga::fillSpan(0, 639, 5, 15); }},
        {"the display back", [] { vga::setDisplayEnabled(true); }},
        {"text mode", [] { textscreen::setTextMode(true); }},
        {"a character on the text screen", [] { textscreen::poke(2 * (80 * 3 + 4), 'A'); }},
        {"graphics again", [] { textscreen::setTextMode(false); }},
        {"the adapter reset", [] { vga::reset(); }},
    };
    platform::FrameRows frame;
    if (keptIn) frame.keepIn(keptIn);
    frame.update(true);
    if (keptIn) {
      ASSERT_EQ(frame.pixels(), keptIn);
    }
    ASSERT_EQ(std::vector<uint32_t>(frame.pixels(), frame.pixels() + kPixels), whole());
    for (int y = 0; y < vga::kHeight; ++y) ASSERT_TRUE(frame.rowChanged(y)) << "the first update names row " << y;
    for (const Change& change : changes) {
      const std::vector<uint32_t> before(frame.pixels(), frame.pixels() + kPixels);
      change.make();
      frame.update(true);
      const std::vector<uint32_t> now = whole();
      ASSERT_EQ(std::vector<uint32_t>(frame.pixels(), frame.pixels() + kPixels), now) << change.what;
      for (int y = 0; y < vga::kHeight; ++y) {
        for (int x = 0; x < vga::kWidth; ++x) {
          if (now[y * vga::kWidth + x] == before[y * vga::kWidth + x]) continue;
          ASSERT_TRUE(frame.rowChanged(y)) << change.what << ": row " << y;
          EXPECT_GE(x, frame.changedFrom(y)) << change.what << ": row " << y;
          EXPECT_LE(x, frame.changedTo(y)) << change.what << ": row " << y;
        }
      }
    }
  }

  headless::HeadlessHost host_;
};

TEST_F(FrameRowsTest, EveryChangeLeavesTheWholeFrameAndNamesTheRowsItChanged) { everyChangeLeavesTheWholeFrame(); }

TEST_F(FrameRowsTest, RowsMadeAPixelPairAtATimeAreTheSame) {
  makeNarrowly(true);
  everyChangeLeavesTheWholeFrame();
}

// As a window whose server reads the frame keeps it: in memory of its
// own, written past the cache.
TEST_F(FrameRowsTest, AFrameKeptInTheCallersMemoryIsTheSame) {
  struct Free {
    void operator()(uint32_t* p) const { std::free(p); }
  };
  const std::unique_ptr<uint32_t, Free> memory(
      static_cast<uint32_t*>(std::aligned_alloc(64, kPixels * sizeof(uint32_t))));
  everyChangeLeavesTheWholeFrame(memory.get());
}

TEST_F(FrameRowsTest, APaletteStepRemakesOnlyTheRowsShowingItsColours) {
  platform::FrameRows frame;
  frame.update(true);
  vga::setDac(10, 10, 50, 30);
  vga::setDac(14, 0, 61, 40);
  frame.update(true);
  for (int y = 0; y < vga::kHeight; ++y) {
    ASSERT_EQ(frame.rowChanged(y), y >= 100 && y < 110) << "row " << y;
    if (!frame.rowChanged(y)) continue;
    EXPECT_EQ(frame.changedFrom(y), 300) << "row " << y;
    EXPECT_EQ(frame.changedTo(y), 340) << "row " << y;
  }
  frame.update(true);
  EXPECT_FALSE(frame.anyChanged());
}

TEST_F(FrameRowsTest, ForgettingRemakesEveryRow) {
  platform::FrameRows frame;
  frame.update(true);
  frame.forget();
  frame.update(true);
  for (int y = 0; y < vga::kHeight; ++y) ASSERT_TRUE(frame.rowChanged(y)) << "row " << y;
}

}  // namespace
