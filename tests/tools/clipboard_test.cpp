/*
 * Drives copySelection and pasteClip with scripted mouse and key input and checks the places that
 * must agree: the stored image, the canvas and the small previews. The clipboard extents and the
 * paste mode are globals, so SetUp resets them before each test, and fillClip supplies a known
 * clipboard where a test pastes without copying. Each paste script ends in a click or Esc, which
 * commits or aborts the paste and lets pasteClip return.
 */
#include "tools/clipboard.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "image/canvas.h"
#include "tools/selection_fixture.h"

namespace {

class ClipboardTest : public SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    clipExtentX = 0;
    clipExtentY = 0;
    pasteMode = kPasteFast;
    frameCanvas(3);
    // The driver's ratios at each probe line of a script.
    host.setPictureSource([this](int, int) -> uint8_t {
      ratios.emplace_back(mousedrv::horizontalRatio(), mousedrv::verticalRatio());
      // Zero is what the expect-cell line in kProbe asks for, so a probe records the ratios
      // without failing the script.
      return 0;
    });
  }

  // A script line that records the driver's ratios.
  static constexpr const char* kProbe = "expect-cell 0 0 0\n";

  // A clipboard of extent (2, 1): ink, paper, ink / paper, ink, ink.
  static void fillClip() {
    std::memset(clipImage.pixels, 0, sizeof clipImage.pixels);
    clipImage.at(0, 0) = 1;
    clipImage.at(2, 0) = 1;
    clipImage.at(1, 1) = 1;
    clipImage.at(2, 1) = 1;
    // Extents are last indexes, not sizes: 2 and 1 stand for 3 columns and 2 rows.
    clipExtentX = 2;
    clipExtentY = 1;
  }

  void paste(const std::string& script) {
    // The script must be in place before pasteClip, which takes its moves, keys and clicks from it
    // while it runs.
    play(script);
    hidePointer();
    pasteClip();
    showPointer();
    EXPECT_TRUE(host.scriptDone()) << "the paste ended before its script";
  }

  std::vector<std::pair<int, int>> ratios;
};

TEST_F(ClipboardTest, CopyAlignsTheAreaAtTheTopLeftAndShowsItInThePanel) {
  for (int x = 10; x <= 12; ++x)
    for (int y = 5; y <= 6; ++y) plotCell(static_cast<int16_t>(x), static_cast<int16_t>(y), (x + y) % 2);
  plotCell(13, 5, 1);  // just outside
  const GrobImage pictureBefore = workImage;
  for (const auto& [from, to] : {std::pair{at(10, 5), at(12, 6)}, std::pair{at(12, 6), at(10, 5)}}) {
    // Leftovers of an earlier copy are cleared first.
    clipImage.at(100, 50) = 1;
    gfx::putPixel(305 + 100, 326 + 50, 15);
    play("move " + from + "\npress left\nmove " + to + "\nwait 5\nrelease left\n");
    copySelection();
    EXPECT_EQ(clipExtentX, 2);
    EXPECT_EQ(clipExtentY, 1);
    int wrong = 0;
    for (int x = 0; x < kGrobWidth; ++x)
      for (int y = 0; y < kGrobHeight; ++y) {
        // Clipboard cell (x, y) comes from picture cell (10 + x, 5 + y), whose value is the parity
        // of x + y + 15; (0, 0) is therefore 1. Cells beyond the area must be 0, which also
        // catches the leftover at (100, 50).
        const uint8_t want = x <= 2 && y <= 1 ? (x + y + 15) % 2 : 0;
        wrong += clipImage.at(x, y) != want;
        wrong += vga::pixel(305 + x, 326 + y) != previewColours[want];
      }
    EXPECT_EQ(wrong, 0) << "clipboard and its preview from " << from;
    EXPECT_EQ(std::memcmp(workImage.pixels, pictureBefore.pixels, kGrobBytes), 0);
  }
}

TEST_F(ClipboardTest, OneCellCopyLeavesNothingToPaste) {
  plotCell(40, 20, 1);
  fillClip();
  play("move " + at(40, 20) + "\nclick left\n");
  copySelection();
  // One cell has last indexes 0 and 0, the same as no clipboard, though its value is stored at (0,
  // 0).
  EXPECT_EQ(clipExtentX, 0);
  EXPECT_EQ(clipExtentY, 0);
  EXPECT_EQ(clipImage.at(0, 0), 1);
  EXPECT_EQ(clipImage.at(2, 0), 0);
  EXPECT_EQ(vga::pixel(305, 326), 15);
  EXPECT_EQ(count(305, 326, 435, 389, 0), 131 * 64 - 1);
}

TEST_F(ClipboardTest, PasteKeepsTheWholeRectangleInsideAndWritesItOpaque) {
  // Ink under the whole landing place makes the two paper cells of the clipboard visible: they
  // must turn ink into paper.
  for (int x = 120; x < kGrobWidth; ++x)
    for (int y = 50; y < kGrobHeight; ++y) plotCell(static_cast<int16_t>(x), static_cast<int16_t>(y), 1);
  fillClip();
  inkValue = 0;  // the clipboard's values are written, not the ink
  // The pointer goes to the far corner of the screen, and the rectangle stops with its top left
  // cell at column 130 - 2 = 128 and row 63 - 1 = 62.
  paste("move 639 479\nwait 5\n"
        "expect-pixel " + at(128, 62) + " 12\n"  // the frame's corners
        "expect-pixel " + at(130, 63) + " 12\n"
        "expect-pixel " + at(129, 62) + " 12\n"
        "expect-pixel " + at(127, 62) + " 14\n"
        "expect-pixel " + at(129, 61) + " 14\n"
        "click right\n");
  const char* const rows[2] = {"#.#", ".##"};
  for (int b = 0; b < 2; ++b)
    for (int a = 0; a < 3; ++a) {
      const int x = 128 + a, y = 62 + b;
      const uint8_t want = rows[b][a] == '#';
      EXPECT_EQ(workImage.at(x, y), want) << x << "," << y;
      EXPECT_EQ(cellColour(x, y), canvasColours[want]) << x << "," << y;
      EXPECT_EQ(vga::pixel(160 + x, 326 + y), previewColours[want]) << x << "," << y;
    }
  EXPECT_EQ(workImage.at(127, 62), 1);
  EXPECT_EQ(workImage.at(128, 61), 1);
  EXPECT_TRUE(fullRange());
  EXPECT_EQ(mousedrv::pointerX(), 319);
  EXPECT_EQ(mousedrv::pointerY(), 239);
  EXPECT_TRUE(filled(0, 423, 471, 471, 0)) << "the message box is removed";
}

TEST_F(ClipboardTest, PasteShowsItsKeysAndStartsAtTheTopLeftCell) {
  fillClip();
  paste("wait 5\n"
        "expect-pixel " + at(0, 0) + " 12\n"
        "expect-pixel " + at(2, 1) + " 12\n"
        "expect-pixel 2 426 7\n"  // the message box is up
        "click left\n");
  EXPECT_EQ(workImage.at(0, 0), 1);
  EXPECT_EQ(workImage.at(1, 0), 0);
  EXPECT_EQ(workImage.at(2, 1), 1);
}

TEST_F(ClipboardTest, FollowModeShowsTheContentSlowlyAndF1EscLeaveAllAsItWas) {
  for (int x = 0; x < kGrobWidth; x += 2)
    for (int y = 0; y < kGrobHeight; ++y) plotCell(static_cast<int16_t>(x), y, 1);
  fillClip();
  mouseSpeed = 2.0;
  applyMouseSpeed();
  const GrobImage pictureBefore = workImage;
  const auto screenBefore = upperScreen();
  paste(std::string(kProbe) +
        "move " + at(20, 10) + "\nwait 5\n"
        "key F2\nwait 5\n" + kProbe +
        "expect-pixel " + at(20, 10) + " 12\n"  // clipboard ink
        "expect-pixel " + at(21, 10) + " 0\n"   // clipboard paper over ink
        "expect-pixel " + at(22, 11) + " 12\n"
        "move " + at(30, 10) + "\nwait 5\n"
        "expect-pixel " + at(20, 10) + " 14\n"  // the old place is restored
        "expect-pixel " + at(31, 10) + " 0\n"
        "expect-pixel " + at(32, 11) + " 12\n"
        "key q\nwait 5\n" + kProbe +             // other keys change nothing
        "key F1\nwait 5\n" + kProbe +
        "expect-pixel " + at(31, 10) + " 12\n"  // the frame again, over the paper
        "key Esc\n");
  EXPECT_EQ(std::memcmp(workImage.pixels, pictureBefore.pixels, kGrobBytes), 0);
  EXPECT_EQ(upperScreen(), screenBefore);
  // The probes fall before F2, after F2, after q and after F1. Follow mode gives 28 and 56 both at
  // speed 2.0 here and at 1.5 in the next test; outside it, speed 2.0 gives 16 and 32.
  const std::vector<std::pair<int, int>> expected = {{16, 32}, {28, 56}, {28, 56}, {16, 32}};
  EXPECT_EQ(ratios, expected);
  EXPECT_EQ(mousedrv::horizontalRatio(), 16);
  EXPECT_EQ(mousedrv::verticalRatio(), 32);
  EXPECT_DOUBLE_EQ(mouseSpeed, 2.0);
  EXPECT_EQ(pasteMode, kPasteAborted);
}

TEST_F(ClipboardTest, FollowModeCommitGivesThePointerItsSpeedBack) {
  fillClip();
  paste("move " + at(50, 30) + "\nwait 5\nkey F2\nwait 5\n" + std::string(kProbe) + "click left\n");
  EXPECT_EQ(ratios, (std::vector<std::pair<int, int>>{{28, 56}}));
  // Speed 1.5 gives 12 and 24, which is 8 and 16 for each unit of speed, as in the test above. The
  // commit must bring the ratios back just as Esc does.
  EXPECT_EQ(mousedrv::horizontalRatio(), 12);
  EXPECT_EQ(mousedrv::verticalRatio(), 24);
  EXPECT_DOUBLE_EQ(mouseSpeed, 1.5);
  EXPECT_EQ(workImage.at(50, 30), 1);
  EXPECT_EQ(workImage.at(52, 31), 1);
}

}  // namespace
