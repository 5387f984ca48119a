#include "image/picture_history.h"

#include <cstring>
#include <string>

#include "image/canvas.h"
#include "ui/screen_fixture.h"

namespace {

class PictureHistoryTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    forgetPictureHistory();
  }
  // A step of the whole picture, as an inversion notes it.
  static void noteWholePicture() {
    for (int i = 0; i < kGrobBytes; ++i) notePixelFlip(i);
    endPictureStep();
  }
};

// Writes that cancel out, or that write what is there, leave no step.
TEST_F(PictureHistoryTest, OnlyChangesMakeSteps) {
  plotCell(3, 3, 0);
  endPictureStep();
  plotCell(4, 4, 1);
  plotCell(4, 4, 0);
  endPictureStep();
  EXPECT_EQ(historyLength(), 0);
  plotCell(4, 4, 1);
  plotCell(5, 4, 1);
  endPictureStep();
  EXPECT_EQ(historyLength(), 1);
  const std::vector<uint16_t> cells = takeUndoStep();
  EXPECT_EQ(cells, (std::vector<uint16_t>{4 * 64 + 4, 5 * 64 + 4}));
}

// Every step of a long session, the whole picture each time, holds about a
// kilobyte; only the last 256 stay.
TEST_F(PictureHistoryTest, MemoryStaysBoundedOverALongSession) {
  for (int i = 0; i < 1000; ++i) noteWholePicture();
  EXPECT_EQ(historyLength(), 256);
  EXPECT_EQ(historyPosition(), 256);
  EXPECT_LE(historyBytes(), size_t{256} * 1200);
  EXPECT_EQ(takeUndoStep().size(), static_cast<size_t>(kGrobBytes));
  EXPECT_EQ(historyPosition(), 255);
}

// Steps 1, 2, 3; two undone; a new step 4 drops 2 and 3: nothing comes back
// with a redo, and the undos take 4, then 1.
TEST_F(PictureHistoryTest, ANewStepAfterAnUndoDropsTheUndoneSteps) {
  for (uint16_t cell : {1, 2, 3}) {
    notePixelFlip(cell);
    endPictureStep();
  }
  EXPECT_EQ(takeUndoStep(), std::vector<uint16_t>{3});
  EXPECT_EQ(takeUndoStep(), std::vector<uint16_t>{2});
  notePixelFlip(4);
  endPictureStep();
  EXPECT_EQ(historyLength(), 2);
  EXPECT_EQ(historyPosition(), 2);
  EXPECT_TRUE(takeRedoStep().empty());
  EXPECT_EQ(takeUndoStep(), std::vector<uint16_t>{4});
  EXPECT_EQ(takeUndoStep(), std::vector<uint16_t>{1});
  EXPECT_TRUE(takeUndoStep().empty());
}

// Arrow scrolls in a row are one step; anything else between two scrolls
// parts them, a Ctrl+Y with nothing to redo too. Each command runs between two step ends, as the main loop
// runs a key's: s a scroll that changes the picture, e one that changes
// nothing (an empty picture), p a pen stroke, u Ctrl+Z, r Ctrl+Y.
TEST_F(PictureHistoryTest, ScrollsInARowAreOneStep) {
  struct Case {
    const char* commands;
    int steps;                  // kept afterwards
    std::vector<size_t> undos;  // the pixels each undo then takes back
  };
  const Case cases[] = {
      {"ss", 1, {2}},         {"sss", 1, {3}},        {"ses", 1, {2}},
      {"sps", 3, {1, 1, 1}},  {"eps", 2, {1, 1}},     {"srs", 2, {1, 1}},
      {"sus", 1, {1}},
  };
  for (const Case& c : cases) {
    forgetPictureHistory();
    uint16_t cell = 0;
    for (const char* k = c.commands; *k != '\0'; ++k) {
      endPictureStep();
      if (*k == 's' || *k == 'e') continueScrollRun();
      if (*k == 's' || *k == 'p') notePixelFlip(cell++);
      if (*k == 'u') takeUndoStep();
      if (*k == 'r') takeRedoStep();
      endPictureStep();
    }
    EXPECT_EQ(historyLength(), c.steps) << c.commands;
    std::vector<size_t> undos;
    for (std::vector<uint16_t> cells; !(cells = takeUndoStep()).empty();) undos.push_back(cells.size());
    EXPECT_EQ(undos, c.undos) << c.commands;
    EXPECT_EQ(historyPosition(), 0) << c.commands;
  }
}

// The picture the editor starts with is drawn, then the history forgotten:
// its pixels, not yet a step, go with it.
TEST_F(PictureHistoryTest, AForgottenHistoryTakesTheChangesNotYetAStep) {
  plotCell(1, 1, 1);
  endPictureStep();
  plotCell(2, 2, 1);
  forgetPictureHistory();
  endPictureStep();
  EXPECT_EQ(historyLength(), 0);
  EXPECT_TRUE(takeUndoStep().empty());
}

// Whether the picture has changes the file has not, after each command: p a
// step of its own, o a change not yet a step (a stroke under way), s an
// arrow scroll, u Ctrl+Z, r Ctrl+Y, S a save (or a load of the file).
TEST_F(PictureHistoryTest, UnsavedChangesFollowTheHistory) {
  struct Case {
    const char* commands;
    const char* changed;  // after each command, 1 for changed
  };
  const Case cases[] = {
      {"pSpuur", "101010"},  // undo and redo across the save
      {"pSupur", "101111"},  // the saved state undone and replaced is gone
      {"pSo", "101"},        // a stroke under way is a change
      {"pSuS", "1010"},      // saved again below the first save
      {"sSsu", "1010"},      // a save parts a run of scrolls
      {"pu", "10"},          // back to the picture the editor started with
  };
  for (const Case& c : cases) {
    forgetPictureHistory();
    EXPECT_FALSE(pictureChangedSinceSaved()) << c.commands;
    uint16_t cell = 0;
    std::string changed;
    for (const char* k = c.commands; *k != '\0'; ++k) {
      if (*k != 'o') endPictureStep();
      if (*k == 's') continueScrollRun();
      if (*k == 'p' || *k == 'o' || *k == 's') notePixelFlip(cell++);
      if (*k == 'u') takeUndoStep();
      if (*k == 'r') takeRedoStep();
      if (*k == 'S') markPictureSaved();
      if (*k != 'o') endPictureStep();
      changed += pictureChangedSinceSaved() ? '1' : '0';
    }
    EXPECT_EQ(changed, c.changed) << c.commands;
  }
}

// The steps the history no longer keeps still name their states: undoing
// all that is kept comes back to a save made before them, and never to the
// start that went out of reach.
TEST_F(PictureHistoryTest, UnsavedChangesSurviveTheOldestStepsGoing) {
  notePixelFlip(0);
  endPictureStep();
  markPictureSaved();
  for (int i = 0; i < kHistorySteps; ++i) noteWholePicture();
  while (!takeUndoStep().empty()) {}
  EXPECT_FALSE(pictureChangedSinceSaved());
  forgetPictureHistory();
  for (int i = 0; i <= kHistorySteps; ++i) noteWholePicture();
  while (!takeUndoStep().empty()) {}
  EXPECT_TRUE(pictureChangedSinceSaved());
}

}  // namespace
