/*
 * Runs the area selection's own polling loop against a script of mouse moves and checks the cells
 * it returns. The script is queued before the call, since the loop does not return until the
 * button is released. Pixels are checked inside the script while the drag is going on, and the
 * screen is compared before and after it. Plain rectangles are covered first, then squares, whose
 * side is limited by the picture's edges.
 */
#include "tools/select_area.h"

#include <string>
#include <vector>

#include "image/canvas.h"
#include "tools/selection_fixture.h"

namespace {

class SelectAreaTest : public SelectionTest {
 protected:
  // The base set-up comes first, as it prepares the screen and the script's end handler; the ink
  // and lines are drawn on top of that.
  void SetUp() override {
    SelectionTest::SetUp();
    // Some ink under the frames, the canvas frame and grid around the cells:
    // all of it must look the same after a selection.
    for (int x = 0; x < kGrobWidth; x += 3)
      for (int y = 0; y < kGrobHeight; y += 2) plotCell(static_cast<int16_t>(x), static_cast<int16_t>(y), 1);
    frameCanvas(3);
    gfx::setColour(8);
    // Cells are 3 pixels wide from 43 on, so 46 + 4 * k is the gap right of column k; 131 columns
    // have 130 gaps.
    for (int k = 0; k <= 129; ++k) gfx::line(46 + 4 * k, 54, 46 + 4 * k, 308);
  }

  // Every selection made through here must also put the screen back, free the pointer's range
  // again and use up its script. The snapshot is taken with the pointer hidden and leaves out the
  // rows below 419.
  CellArea select(bool square, const std::string& script) {
    play(script);
    hidePointer();
    const auto before = upperScreen();
    const CellArea area = selectArea(square);
    showPointer();
    EXPECT_EQ(upperScreen(), before) << "frame, mark or cross-hair left behind";
    EXPECT_TRUE(fullRange());
    EXPECT_TRUE(host.scriptDone()) << "the selection ended before its script";
    return area;
  }
};

void expectArea(const CellArea& a, int x0, int y0, int x1, int y1, const std::string& what) {
  EXPECT_EQ(a.x0, x0) << what;
  EXPECT_EQ(a.y0, y0) << what;
  EXPECT_EQ(a.x1, x1) << what;
  EXPECT_EQ(a.y1, y1) << what;
}

TEST_F(SelectAreaTest, RectangleIsSortedWhicheverWayItWasDragged) {
  struct Case {
    int fromX, fromY, toX, toY;
    int x0, y0, x1, y1;
  };
  const Case cases[] = {
      {10, 5, 12, 6, 10, 5, 12, 6},
      {12, 6, 10, 5, 10, 5, 12, 6},
      {130, 0, 0, 63, 0, 0, 130, 63},
      {40, 20, 40, 20, 40, 20, 40, 20},  // press and release on one cell
  };
  for (const Case& c : cases) {
    const std::string script = "move " + at(c.fromX, c.fromY) + "\npress left\nmove " + at(c.toX, c.toY) +
                               "\nwait 5\nrelease left\n";
    expectArea(select(false, script), c.x0, c.y0, c.x1, c.y1,
               "dragged from " + std::to_string(c.fromX) + "," + std::to_string(c.fromY));
  }
}

TEST_F(SelectAreaTest, CrossHairAndFrameShowInTheMarkerColourWhileDragging) {
  // 13 differs from the 14 of inked cells. The cells expected to be restored, such as (12,4) and
  // (15,8), all lie on ink, so a leftover frame or cross-hair cannot pass for the picture.
  markerColour = 13;
  // Ink lies in every third column and every second row.
  const CellArea area = select(false,
                               "move " + at(9, 4) + "\n"
                               "expect-pixel " + at(9, 40) + " 13\n"   // the cross-hair's column
                               "expect-pixel " + at(100, 4) + " 13\n"  // and its row
                               "press right\n"
                               "move " + at(15, 8) + "\n"
                               "wait 5\n"
                               "expect-pixel " + at(12, 4) + " 13\n"   // top row of the frame
                               "expect-pixel " + at(9, 7) + " 13\n"    // left column
                               "expect-pixel " + at(15, 8) + " 13\n"   // the corner under the pointer
                               "expect-pixel " + at(12, 6) + " 14\n"   // the inside as it is
                               "expect-pixel " + at(9, 40) + " 14\n"   // the cross-hair is gone
                               "move " + at(10, 5) + "\n"
                               "wait 5\n"
                               "expect-pixel " + at(15, 8) + " 14\n"   // the old frame is restored
                               "expect-pixel " + at(12, 4) + " 14\n"
                               "release right\n");
  // The release counts, not the widest extent: the drag had reached (15,8) before it came back to
  // (10,5).
  expectArea(area, 9, 4, 10, 5, "right-button drag");
}

TEST_F(SelectAreaTest, SquareGrowsRightAndDownWithinThePicture) {
  // The side is the larger distance from the start cell, cut to the room left: from (120,10) that
  // is min(130 - 120, 63 - 10) = 10. A pointer that never left the start cell gives side 1 where
  // there is room, but one that left and came back gives side 0.
  struct Case {
    int fromX, fromY;
    // Script steps played between the press and the release; empty for a release on the spot.
    std::string moves;
    int x0, y0, x1, y1;
    const char* what;
  };
  const Case cases[] = {
      {120, 10, "move 639 479\n", 120, 10, 130, 20, "from (120,10) at most side 10"},
      {0, 60, "move 639 479\n", 0, 60, 3, 63, "from (0,60) at most side 3"},
      {5, 5, "", 5, 5, 6, 6, "released without moving: 2 x 2"},
      {20, 20, "move " + at(23, 21) + "\nwait 5\nmove " + at(21, 25) + "\n", 20, 20, 25, 25,
       "the larger of the two distances"},
      {20, 20, "move " + at(10, 10) + "\n", 20, 20, 21, 21, "left and up the pointer stays on the start cell"},
      {20, 20, "move " + at(22, 20) + "\nwait 5\nmove " + at(10, 10) + "\n", 20, 20, 20, 20,
       "back on the start cell: one cell"},
      {130, 20, "move 639 479\n", 130, 20, 130, 20, "last column: the start cell alone"},
      {40, 63, "move 639 479\n", 40, 63, 40, 63, "last row: the start cell alone"},
      {130, 63, "", 130, 63, 130, 63, "last cell"},
  };
  for (const Case& c : cases) {
    const std::string script = "move " + at(c.fromX, c.fromY) + "\npress left\nwait 5\n" + c.moves +
                               "wait 5\nrelease left\n";
    expectArea(select(true, script), c.x0, c.y0, c.x1, c.y1, c.what);
  }
}

// At (33,11) the distances are 3 and 1, so the frame reaches down to (33,13) and the mark lies on
// its right side, where 11 must win over 12. In the second selection the start cell begins at
// pixel 563, so a further column would begin at 43 + 4 * 131 = 567, on the canvas frame.
TEST_F(SelectAreaTest, SquareMarksThePointersCellAndDrawsNothingOutsideTheCanvas) {
  const CellArea area = select(true,
                               "move " + at(30, 10) + "\n"
                               "press left\n"
                               "wait 5\n"
                               "expect-pixel " + at(30, 10) + " 11\n"
                               "expect-pixel " + at(31, 11) + " 0\n"   // no frame before a move
                               "move " + at(33, 11) + "\n"
                               "wait 5\n"
                               "expect-pixel " + at(33, 11) + " 11\n"  // the mark
                               "expect-pixel " + at(33, 13) + " 12\n"  // the frame of side 3
                               "expect-pixel " + at(31, 13) + " 12\n"
                               "expect-pixel " + at(30, 10) + " 12\n"
                               "release left\n");
  expectArea(area, 30, 10, 33, 13, "side 3");

  // In the last column the frame's right side would fall on the canvas frame.
  select(true, "move " + at(130, 30) + "\npress left\nwait 5\nmove 639 479\nwait 5\n"
               "expect-pixel " + at(130, 30) + " 11\n"
               "expect-pixel 567 174 3\nexpect-pixel 568 174 0\nexpect-pixel 567 178 3\n"
               "release left\n");
}

}  // namespace
