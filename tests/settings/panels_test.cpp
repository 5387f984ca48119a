#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>

#include "image/canvas.h"
#include "settings/backup_panel.h"
#include "settings/look_small_panel.h"
#include "settings/modal_fixture.h"

namespace {

class PanelsTest : public ModalTest {
 protected:
  void SetUp() override {
    ModalTest::SetUp();
    // Opened from the main loop, with the pointer hidden around the call.
    hidePointer();
  }

  void run(void (*panel)(), const std::string& text) {
    script(text, "panel");
    panel();
    // The panels return on the press; the main loop waits for its release.
    waitRelease();
    EXPECT_TRUE(host.scriptDone());
  }

  // A picture with a mark at (10, 20) and nothing at the edges.
  static void markPicture() {
    plotCell(10, 20, 1);
    plotCell(11, 20, 1);
  }

  static bool pictureIsEmpty() {
    for (const uint8_t v : workImage.pixels)
      if (v != 0) return false;
    return true;
  }
};

TEST_F(PanelsTest, CloseLeavesEverythingAsItWas) {
  markPicture();
  backupPicture();
  const std::vector<uint8_t> before = screen();
  // Beside the boxes first: the frame, the gap between the boxes, the strip
  // beside the close button; every one leaves the panel open.
  run(runBackupPanel,
      "move 15 330\nclick left\nmove 50 359\nclick left\nmove 92 344\nclick right\nmove 141 373\nclick left\n"
      "wait 5\nexpect-pixel 14 325 8\nexpect-pixel 22 334 7\n"
      "move 100 350\nclick left\n");
  EXPECT_EQ(screen(), before);
  EXPECT_EQ(workImage.at(10, 20), 1);
  EXPECT_EQ(backupImage.at(10, 20), 1);
  EXPECT_EQ(mousedrv::maxX(), 639);
  EXPECT_EQ(mousedrv::maxY(), 479);
  EXPECT_FALSE(mousedrv::pointerVisible());

  run(runLookSmallPanel,
      "move 160 330\nclick left\nmove 200 358\nclick left\nmove 188 350\nclick left\nmove 240 350\nclick left\n"
      "wait 5\nexpect-pixel 159 325 8\nexpect-pixel 190 334 7\n"
      "move 286 372\nclick left\n");
  EXPECT_EQ(screen(), before);
  EXPECT_EQ(workImage.at(10, 20), 1);
}

TEST_F(PanelsTest, PanelsDrawTheirPictures) {
  // Set bits paint black into the light grey boxes; the restore label's last
  // pixels, past the block, stay clear.
  const auto black = [](int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += vga::pixel(x, y) == 0;
    return n;
  };
  PanelState state;
  script("move 100 350\nclick left\n", "panel");
  openBackupPanel(state);
  EXPECT_GT(black(22, 334, 88, 354), 50);
  EXPECT_GT(black(22, 364, 88, 384), 50);
  EXPECT_EQ(black(78, 381, 83, 381), 0);
  while (!state.done) pollBackupPanel(state);
  closePanel(state);
  waitRelease();

  script("move 250 350\nclick left\n", "panel");
  openLookSmallPanel(state);
  for (const auto& box : {std::array{190, 334, 210, 354}, std::array{216, 348, 236, 368},
                          std::array{190, 361, 210, 381}, std::array{164, 348, 184, 368}})
    EXPECT_GT(black(box[0], box[1], box[2], box[3]), 40) << box[0] << "," << box[1];
  while (!state.done) pollLookSmallPanel(state);
  closePanel(state);
  EXPECT_EQ(state.chosen, -1);
}

TEST_F(PanelsTest, RestoreBeforeAnyBackupGivesTheEmptyPicture) {
  markPicture();
  run(runBackupPanel, "move 50 370\nclick left\n");
  EXPECT_TRUE(pictureIsEmpty());
  EXPECT_EQ(vga::pixel(cellLeft(10), cellTop(20)), 0);
}

TEST_F(PanelsTest, BackupDamageRestore) {
  markPicture();
  // While the panel is open it covers the backup preview, which shows the
  // new copy only once the panel has gone.
  run(runBackupPanel, "wait 5\nexpect-pixel 25 346 7\nmove 50 340\nclick left\n");
  EXPECT_EQ(backupImage.at(10, 20), 1);
  EXPECT_EQ(vga::pixel(15 + 10, 326 + 20), 15);
  plotCell(10, 20, 0);
  plotCell(100, 50, 1);
  run(runBackupPanel, "move 89 385\nclick right\n");  // the lower box's last pixel
  EXPECT_EQ(workImage.at(10, 20), 1);
  EXPECT_EQ(workImage.at(100, 50), 0);
  EXPECT_EQ(vga::pixel(cellLeft(10), cellTop(20)), 14);
  EXPECT_EQ(vga::pixel(160 + 100, 326 + 50), 0);
}

TEST_F(PanelsTest, EachArrowShiftsOnceAndFillsWithPaper) {
  struct Case {
    const char* where;  // a press in the box
    int dx, dy;         // where the mark goes
    bool column;        // a column came in (else a row)
    int line;           // which one
  };
  const Case cases[] = {
      {"200 334", 0, -1, false, 63},   // top: up; row 63 comes in
      {"236 368", 1, 0, true, 0},      // right; column 0
      {"189 382", 0, 1, false, 0},     // bottom: down; row 0
      {"170 358", -1, 0, true, 130},   // left; column 130
  };
  for (const uint8_t ink : {uint8_t{1}, uint8_t{0}}) {
    for (const Case& c : cases) {
      clearAllPictures();
      inkValue = ink;
      markPicture();
      run(runLookSmallPanel, std::string("move ") + c.where + "\nclick left\n");
      int marks = 0, edge = 0;
      for (int x = 0; x < kGrobWidth; ++x)
        for (int y = 0; y < kGrobHeight; ++y) {
          if ((c.column ? x : y) == c.line)
            edge += workImage.at(x, y) == 1 - ink;
          else
            marks += workImage.at(x, y);
        }
      EXPECT_EQ(edge, c.column ? kGrobHeight : kGrobWidth) << c.where << " ink " << int(ink);
      EXPECT_EQ(marks, 2) << c.where;  // one shift only
      EXPECT_EQ(workImage.at(10 + c.dx, 20 + c.dy), 1) << c.where;
      EXPECT_EQ(workImage.at(11 + c.dx, 20 + c.dy), 1) << c.where;
      EXPECT_EQ(vga::pixel(160 + 10 + c.dx, 326 + 20 + c.dy), 15) << c.where;
    }
  }
}

TEST_F(PanelsTest, TheMainLoopOpensThePanelsFromTheirPreviews) {
  showPointer();
  markPicture();
  play("move 80 350\nclick left\nwait 5\nmove 50 340\nclick left\nwait 5\n"
       "move 225 330\nclick left\nwait 5\nmove 200 340\nclick left\nwait 5\n");
  EXPECT_EQ(backupImage.at(10, 20), 1);
  EXPECT_EQ(workImage.at(10, 19), 1);
  EXPECT_EQ(workImage.at(10, 20), 0);
  EXPECT_TRUE(mousedrv::pointerVisible());
}

}  // namespace
