#include "image/picture_history.h"

#include <cstring>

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
// kilobyte; only the last kHistorySteps stay.
TEST_F(PictureHistoryTest, MemoryStaysBoundedOverALongSession) {
  for (int i = 0; i < 1000; ++i) noteWholePicture();
  EXPECT_EQ(historyLength(), kHistorySteps);
  EXPECT_EQ(historyPosition(), kHistorySteps);
  EXPECT_LE(historyBytes(), static_cast<size_t>(kHistorySteps) * 1200);
  EXPECT_EQ(takeUndoStep().size(), static_cast<size_t>(kGrobBytes));
  EXPECT_EQ(historyPosition(), kHistorySteps - 1);
}

}  // namespace
