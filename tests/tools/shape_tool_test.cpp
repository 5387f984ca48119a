#include "tools/shape_tool.h"

#include "editor/editor_state.h"
#include "tools/shape_fixture.h"

namespace {

using ShapeToolLoopTest = ShapeToolTest;

// Icons of the tools that take one drag: boxes, line, circles, ellipses.
constexpr int kDragIcons[] = {10, 18, 17, 11, 19, 12, 20};

// Until a press the canvas shows the picture and the cross-hair at the
// pointer's cell, the pointer itself hidden and held over the canvas.
TEST_F(ShapeToolLoopTest, TheCrossHairStandsInForThePointerUntilAPress) {
  for (int x = 0; x < 131; x += 4) plotCell(x, 32, 1);
  bool pressed = false;
  CellSet crossHairsSeen;
  int bad = 0;
  probe.onPoll = [&] {
    // The press that starts the drag, not the click on the icon.
    pressed = pressed || (!crossHairsSeen.empty() && anyButtonHeld());
    CellSet shown;
    for (const auto& [cell, colour] : cellsOffPicture()) {
      shown.insert(cell);
      bad += colour != markerColour;
    }
    if (shown.empty() || pressed) return;
    if (shown != crossHair(leftPenCell)) ++bad;
    crossHairsSeen.insert({leftPenCell.x, leftPenCell.y});
    bad += mousedrv::pointerVisible() || mousedrv::minX() != 43 || mousedrv::maxX() != 565 ||
           mousedrv::minY() != 54 || mousedrv::maxY() != 307;
  };
  // The pointer starts over the middle of the canvas; a move off the canvas
  // is held at its corner.
  play(startTool(10) + "move 600 20\nwait 5\n" + dragSteps({7, 9}, {}));
  probe.onPoll = nullptr;
  EXPECT_EQ(bad, 0);
  EXPECT_EQ(crossHairsSeen, (CellSet{{65, 32}, {130, 0}, {7, 9}}));
  // After the shape the canvas shows the picture, and the pointer is back
  // with the whole screen.
  EXPECT_TRUE(cellsOffPicture().empty());
  EXPECT_TRUE(mousedrv::pointerVisible());
  EXPECT_EQ(mousedrv::minX(), 0);
  EXPECT_EQ(mousedrv::maxX(), 639);
  EXPECT_EQ(mousedrv::maxY(), 479);
  EXPECT_EQ(workImage.at(7, 9), 1);
}

TEST_F(ShapeToolLoopTest, PressAndReleaseOnOneCellDrawsThatCellInEveryTool) {
  for (int icon : kDragIcons) {
    clearPicture();
    play(startTool(icon) + dragSteps({40, 30}, {}));
    EXPECT_EQ(inkedCells(), (CellSet{{40, 30}})) << "icon " << icon;
    EXPECT_TRUE(cellsOffPicture().empty()) << "icon " << icon;
  }
}

TEST_F(ShapeToolLoopTest, EachClickOfAnIconDrawsOneShape) {
  play(startTool(17) + dragSteps({10, 10}, {{20, 10}}) + "move 150 150\nwait 5\npress left\nwait 5\nmove 160 150\nwait 5\nrelease left\nwait 20\n");
  // The second stroke is the pen's, in the main loop: two cells, no line.
  EXPECT_EQ(inkedCells().size(), 11u + 2u);
  EXPECT_EQ(workImage.at(26, 24), 1);
  EXPECT_EQ(workImage.at(29, 24), 1);
}

// No key reaches the editor while a tool runs: Esc does not ask to leave,
// Backspace does not clear, arrows do not scroll, F5 keeps the ink.
TEST_F(ShapeToolLoopTest, KeysInsideAToolDoNothing) {
  for (int x = 0; x < 131; x += 3) plotCell(x, 50, 1);
  const CellSet picture = inkedCells();
  play(startTool(10) + "key Esc\nkey Up\nwait 5\n" + "move " + at(10, 10) +
       "\nwait 5\npress left\nwait 5\nkey Backspace\nkey Left\nkey 5\nkey F5\nkey PgDn\nkey Esc\nwait 5\nmove " +
       at(20, 15) + "\nwait 5\nrelease left\nwait 30\nexpect-keys 0\n");
  EXPECT_FALSE(exitRequested);
  EXPECT_EQ(inkValue, 1);
  EXPECT_FALSE(specialMode);
  EXPECT_NE(vga::pixel(200, 150), 15) << "no confirmation";
  CellSet want = picture;
  for (int x = 10; x <= 20; ++x) want.insert({{x, 10}, {x, 15}});
  for (int y = 10; y <= 15; ++y) want.insert({{10, y}, {20, y}});
  EXPECT_EQ(inkedCells(), want);
}

// After a tool the left pen's cell is the pointer's last cell and the right
// pen's is untouched, so a special-mode press elsewhere joins to it.
TEST_F(ShapeToolLoopTest, TheLeftPenTakesTheToolsLastCell) {
  struct Case {
    int icon;
    Cell from, to;
  };
  const Case cases[] = {{10, {5, 5}, {9, 7}}, {17, {5, 5}, {9, 7}}, {11, {30, 30}, {33, 31}}, {12, {5, 5}, {15, 9}}, {9, {5, 5}, {20, 20}}};
  for (const Case& c : cases) {
    rightPenCell = Cell{100, 50};
    play(startTool(c.icon) + dragSteps(c.from, {c.to}) + (c.icon == 9 ? "click left\nwait 30\n" : ""));
    // The curve's pen cell is the pointer's cell once the pointer is back.
    EXPECT_EQ(leftPenCell, (c.icon == 9 ? Cell{65, 32} : c.to)) << "icon " << c.icon;
    EXPECT_EQ(rightPenCell, (Cell{100, 50})) << "icon " << c.icon;
  }
  clearPicture();
  specialMode = true;
  play("move " + at(90, 32) + "\nwait 5\npress left\nwait 5\nrelease left\nwait 5\n");
  CellSet row;
  for (int x = 66; x <= 90; ++x) row.insert({x, 32});  // the pen's last cell is not written again
  EXPECT_EQ(inkedCells(), row);
}

}  // namespace

namespace {

// A cell off the picture is never written, whatever the write: a marker
// there would land on the canvas frame or an icon.
TEST_F(ShapeToolLoopTest, CellsOffThePictureAreNeverWritten) {
  const auto before = screen();
  const GrobImage picture = workImage;
  const int cells[][2] = {{-1, 0}, {131, 0}, {0, -1}, {0, 64}, {-11, -14}, {141, 78}, {500, 500}, {-32768, 32767}};
  for (const auto& c : cells) {
    paintCell(static_cast<int16_t>(c[0]), static_cast<int16_t>(c[1]), 12);
    for (CellWrite how : {CellWrite::band, CellWrite::restore, CellWrite::commit}) writeShapeCell(c[0], c[1], how, 1);
  }
  EXPECT_EQ(screen(), before);
  EXPECT_TRUE(std::equal(picture.pixels, picture.pixels + kGrobBytes, workImage.pixels));
  EXPECT_TRUE(canvasFrameIntact());
}

}  // namespace
