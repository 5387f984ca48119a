#include "settings/zoom.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "image/canvas.h"
#include "settings/modal_fixture.h"

namespace {

TEST(ZoomMapping, PointerToPictureCell) {
  struct Case {
    int px, py;
    int col, row;  // relative to the area; -1 for no cell
  };
  const Case cases[] = {
      {202, 51, 0, 0},      // the range's top-left
      {310, 160, 10, 10},   // where the window places the pointer
      {419, 269, 19, 19},   // the last pixel with a cell
      {210, 60, 0, 0},      // one pixel short of block (0, 0)'s last column and row
      {211, 60, 1, 0},      // the block's last column and row already map to the next
      {210, 61, 0, 1},
      {222, 72, 2, 2},
      {300, 270, -1, -1},   // the button strip
      {310, 312, -1, -1},
      {199, 100, -1, -1},   // off the grid: no cell, whatever the host says
      {420, 100, -1, -1},
      {300, 49, -1, -1},
      {-5, -5, -1, -1},
  };
  const ZoomArea area{111, 44};
  for (const Case& c : cases) {
    const Cell cell = zoomCellAt(c.px, c.py, area);
    if (c.col < 0) {
      EXPECT_TRUE(cell.none()) << c.px << "," << c.py;
    } else {
      EXPECT_EQ(cell, (Cell{int16_t(111 + c.col), int16_t(44 + c.row)})) << c.px << "," << c.py;
    }
  }
}

TEST(ZoomMapping, AreaStaysInsideThePicture) {
  struct Case {
    int cellX, cellY, ax, ay;
  };
  const Case cases[] = {
      {69, 31, 60, 22},     // the start place (320, 180)
      {9, 9, 0, 0},         // the range's top-left (82, 92)
      {120, 53, 111, 44},   // the range's bottom-right (526, 268)
      {0, 0, 0, 0},         // beyond the range, still inside
      {130, 63, 111, 44},
      {500, 500, 111, 44},  // no cell at all
  };
  for (const Case& c : cases) {
    const ZoomArea a = zoomAreaAround(c.cellX, c.cellY);
    EXPECT_EQ(a.x, c.ax) << c.cellX;
    EXPECT_EQ(a.y, c.ay) << c.cellY;
  }
}

class ZoomTest : public ModalTest {
 protected:
  // Runs the whole command with the script as the user.
  void zoom(const std::string& text) {
    script(text, "zoom");
    runZoom();
    EXPECT_TRUE(host.scriptDone());
  }

  // Opens the window on an area as the placing would leave it, with the
  // pointer hidden as the main loop hands it over.
  void open(ZoomArea area) {
    hidePointer();
    state.area = area;
    openZoomWindow(state);
  }

  // One pass with the pointer at (x, y) and these buttons.
  void pass(int x, int y, uint16_t buttons = 0) {
    mousedrv::notifyPosition(x, y);
    mousedrv::notifyButtons(buttons);
    runZoomPass(state);
  }

  static int pix(int x, int y) { return vga::pixel(x, y); }
  static int blockX(int i) { return 202 + 11 * i; }
  static int blockY(int j) { return 52 + 11 * j; }

  ZoomState state;
};

TEST_F(ZoomTest, PlacingFollowsThePointerWithinItsLimits) {
  // Canvas cell (x, y) shows at (44 + 4x, 55 + 4y); marker colour 12.
  zoom(
      // The start place: the square's top-left at (60, 22), its inside clear.
      "wait 5\nexpect-pixel 284 143 12\nexpect-pixel 360 219 12\nexpect-pixel 288 147 0\n"
      // Beyond the range: the square at column 0 and row 0.
      "move 0 0\nwait 5\nexpect-pixel 44 55 12\nexpect-pixel 120 131 12\nexpect-pixel 284 143 0\n"
      // The other corner: the square ends at column 130, row 63.
      "move 639 479\nwait 5\nexpect-pixel 564 307 12\nexpect-pixel 488 231 12\nexpect-pixel 44 55 0\n"
      // The press that places it draws nothing, held as long as it may be.
      "press left\nwait 50\nexpect-pixel 212 52 3\nrelease left\nwait 5\n"
      // The grid, the block under the pointer as the cursor, the leave button.
      "expect-pixel 200 50 3\nexpect-pixel 201 271 3\nexpect-pixel 421 311 3\nexpect-pixel 212 52 8\n"
      "expect-pixel 420 62 8\nexpect-pixel 312 162 12\nexpect-pixel 202 52 0\n"
      "move 300 290\nclick left\n");
  for (const uint8_t v : workImage.pixels) ASSERT_EQ(v, 0);
}

TEST_F(ZoomTest, ClosingWithoutEditsLeavesTheScreenAsItWas) {
  for (int x = 0; x < kGrobWidth; ++x)
    for (int y = 0; y < kGrobHeight; ++y) plotCell(int16_t(x), int16_t(y), uint8_t((x * 7 + y) % 3 == 0));
  const std::vector<uint8_t> before = screen();
  hidePointer();
  zoom("move 150 120\nwait 5\nclick left\nwait 5\nmove 310 300\nclick left\n");
  // All but the readout, which shows the zoom's own numbers.
  const std::vector<uint8_t> after = screen();
  for (int y = 0; y < vga::kHeight; ++y)
    for (int x = 0; x < vga::kWidth; ++x)
      if (y < 440 || x < 480) {
        ASSERT_EQ(after[y * 640 + x], before[y * 640 + x]) << x << "," << y;
      }
  EXPECT_EQ(mousedrv::minX(), 0);
  EXPECT_EQ(mousedrv::maxY(), 479);
}

TEST_F(ZoomTest, BlocksShowTheAreaAndWritesReachPicturePreviewAndBlock) {
  plotCell(5, 6, 1);
  open(ZoomArea{5, 6});
  EXPECT_EQ(pix(blockX(0), blockY(0)), 14);
  EXPECT_EQ(pix(blockX(1), blockY(0)), 0);
  EXPECT_EQ(pix(blockX(10) + 5, blockY(10) + 5), 12);  // the cursor under (310, 160)
  pass(blockX(3) + 4, blockY(2) + 4, 1);               // cell (8, 8)
  EXPECT_EQ(workImage.at(8, 8), 1);
  EXPECT_EQ(pix(160 + 8, 326 + 8), 15);
  EXPECT_EQ(pix(blockX(3) + 4, blockY(2) + 4), 14);  // inside the frame
  EXPECT_EQ(pix(blockX(3), blockY(2)), 12);          // the two-ring frame
  EXPECT_EQ(pix(blockX(3) + 1, blockY(2) + 1), 12);
  EXPECT_EQ(pix(blockX(3) + 2, blockY(2) + 2), 14);
  EXPECT_EQ(pix(cellLeft(8), cellTop(8)), 0);  // the canvas waits for the closing
  pass(blockX(3) + 4, blockY(2) + 4, 2);
  EXPECT_EQ(workImage.at(8, 8), 0);
  EXPECT_EQ(pix(160 + 8, 326 + 8), 0);
  pass(blockX(4) + 4, blockY(2) + 4, 1);  // cell (9, 8), left for the closing
  pass(300, 290);
  mousedrv::notifyPosition(310, 290);
  mousedrv::notifyButtons(1);
  runZoomPass(state);
  ASSERT_TRUE(state.leave);
  mousedrv::notifyButtons(0);
  closeZoomWindow(state);
  EXPECT_EQ(pix(cellLeft(9), cellTop(8)), 14);
  EXPECT_EQ(pix(cellLeft(8), cellTop(8)), 0);
  EXPECT_EQ(pix(cellLeft(5), cellTop(6)), 14);
}

TEST_F(ZoomTest, EachButtonWritesACellOnceUntilItMovesOrTheOtherWrites) {
  open(ZoomArea{0, 0});
  const int x = blockX(1) + 3, y = blockY(1) + 3;  // cell (1, 1)
  pass(x, y, 1);
  ASSERT_EQ(workImage.at(1, 1), 1);
  workImage.at(1, 1) = 0;  // a second write would show
  pass(x, y, 1);
  pass(x, y, 1);
  EXPECT_EQ(workImage.at(1, 1), 0);
  pass(blockX(2) + 3, y, 1);  // another cell, and back
  pass(x, y, 1);
  EXPECT_EQ(workImage.at(1, 1), 1);

  // Both held: the two alternate, and the one let go last decides.
  struct Case {
    uint16_t keptButton;
    uint8_t left;
  };
  for (const Case c : {Case{1, 1}, Case{2, 0}}) {
    pass(blockX(5) + 3, y, 1);  // each button last on another cell
    pass(blockX(5) + 3, y, 2);
    for (int i = 0; i < 3; ++i) pass(x, y, 3);
    EXPECT_EQ(workImage.at(1, 1), 0);
    pass(x, y, c.keptButton);
    pass(x, y, c.keptButton);
    EXPECT_EQ(workImage.at(1, 1), c.left) << "kept " << c.keptButton;
  }
}

TEST_F(ZoomTest, TheStripShowsThePointerAndOnlyTheLeaveButtonCloses) {
  open(ZoomArea{20, 10});
  EXPECT_FALSE(mousedrv::pointerVisible());
  const int x = blockX(10) + 5, y = blockY(10) + 5;
  pass(x, y);
  EXPECT_EQ(pix(x, y), 12);
  pass(300, 290);
  EXPECT_TRUE(mousedrv::pointerVisible());
  EXPECT_EQ(pix(x, y), 0);  // the cursor is gone
  pass(x, y);  // back on the same cell: hidden again, no cursor yet
  EXPECT_FALSE(mousedrv::pointerVisible());
  EXPECT_EQ(pix(x, y), 0);
  pass(x + 11, y);  // the next cell brings it back
  EXPECT_EQ(pix(x + 11, y), 12);
  EXPECT_EQ(pix(x, y), 0);

  const struct {
    int x, y;
    bool leaves;
  } presses[] = {{210, 300, false}, {288, 290, false}, {334, 290, false}, {310, 307, false},
                 {289, 278, true},  {333, 306, true}};
  for (const auto& p : presses) {
    state.leave = false;
    pass(p.x, p.y, 1);
    EXPECT_EQ(state.leave, p.leaves) << p.x << "," << p.y;
    pass(p.x, p.y, 0);
  }
  // Dragging onto it with a button held from the grid closes as well.
  state.leave = false;
  pass(x, y, 2);
  pass(300, 290, 2);
  EXPECT_TRUE(state.leave);
}

TEST_F(ZoomTest, PositionsOffTheGridNeverWrite) {
  open(ZoomArea{111, 44});
  // A host that ignores the range may report anything.
  confinePointer(0, 0, 639, 479);
  const std::vector<uint8_t> before = screen();
  GrobImage picture;
  std::memcpy(picture.pixels, workImage.pixels, sizeof picture.pixels);
  for (const auto& p : {std::pair{100, 100}, std::pair{199, 60}, std::pair{430, 60}, std::pair{300, 20},
                        std::pair{600, 400}, std::pair{0, 479}})
    pass(p.first, p.second, 3);
  EXPECT_EQ(std::memcmp(picture.pixels, workImage.pixels, sizeof picture.pixels), 0);
  // Only the cursor block may have changed, inside the window.
  const std::vector<uint8_t> after = screen();
  for (int y = 0; y < vga::kHeight; ++y)
    for (int x = 0; x < vga::kWidth; ++x)
      if (x < 200 || x > 422 || y < 50 || y > 312) {
        ASSERT_EQ(after[y * 640 + x], before[y * 640 + x]) << x << "," << y;
      }
}

TEST_F(ZoomTest, ThePointerCountIsTheSameAfterwardsOnBothRoads) {
  // Handed over hidden, as the main loop does, it comes back hidden once.
  hidePointer();
  zoom("move 150 120\nclick left\nwait 5\nmove 300 300\nwait 5\nmove 310 160\nwait 5\nmove 310 300\nclick left\n");
  EXPECT_FALSE(mousedrv::pointerVisible());
  showPointer();
  EXPECT_TRUE(mousedrv::pointerVisible());

  // Through the main loop, by key and by icon 14; the pointer left in the strip.
  for (const char* road : {"key z\nwait 5\n", "move 588 228\nclick left\nwait 5\n"}) {
    play(std::string(road) + "move 150 120\nclick left\nwait 5\nmove 310 300\nwait 5\nclick left\nwait 5\n");
    EXPECT_TRUE(mousedrv::pointerVisible()) << road;
    EXPECT_EQ(vga::pixel(578, 218), 7) << road;  // icon 14 no longer lit
  }
}

}  // namespace
