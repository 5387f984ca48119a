// The region frame and the colour conversion: what the frame leaves behind,
// its colour keys, the swatches' boundary columns, the right button's limits
// and the button that took the region.
#include "pcx/pcx_test_support.h"

namespace {

class PcxRegion : public PcxFixture {
 protected:
  void SetUp() override {
    PcxFixture::SetUp();
    picture = pcxfixture::designedPicture();
    path = write("pic.pcx", pcxfixture::encode(picture));
  }
  // workImage as the picture's region at (fx, fy) with the given ink colours.
  void expectRegion(int fx, int fy, std::initializer_list<int> ink, const std::string& what) {
    int wrong = 0;
    for (int x = 0; x < kGrobWidth; ++x)
      for (int y = 0; y < kGrobHeight; ++y) {
        const int c = picture.colour(fx + x, fy + y);
        bool marked = false;
        for (int k : ink) marked |= k == c;
        if (workImage.at(x, y) != (marked ? 1 : 0) && ++wrong <= 3)
          ADD_FAILURE() << what << ": cell " << x << "," << y << " of colour " << c;
      }
  }
  pcxfixture::Picture picture;
  std::string path;
};

TEST_F(PcxRegion, TheRegionIsThePicturesNotTheFrames) {
  // The frame's left, top and bottom edges lie on the region and are light
  // red (12), the bar's colour: marking 12 takes only the bar. The column
  // under the right edge is not in the region.
  const PcxStatus pcxStatus =
      importFile(path,
                 "move 200 200\nwait 20\nexpect-pixel 200 200 12\nexpect-pixel 331 263 12\nkey Enter\nwait 30\n"
                 "move 500 455\nclick left\nwait 20\nclick right\nwait 30\nkey A\n");
  EXPECT_EQ(pcxStatus, PcxStatus::ran);
  expectRegion(200, 200, {12}, "light red");
  EXPECT_EQ(workImage.at(0, 30), 1);
  EXPECT_EQ(workImage.at(0, 0), 0);
  EXPECT_EQ(workImage.at(130, 63), 0);
}

TEST_F(PcxRegion, TheFrameColourTurnsRoundAndTheEdgesComeBack) {
  std::string script = "move 100 100\nwait 20\n";
  // F1 16 times brings 12 back; F2 from 12 gives 11; 0 - 1 is 15.
  for (int i = 1; i <= 16; ++i)
    script += "key F1\nwait 10\nexpect-pixel 150 100 " + std::to_string((12 + i) % 16) + "\n";
  script += "key F2\nwait 10\nexpect-pixel 150 100 11\n";
  for (int i = 0; i < 12; ++i) script += "key F2\nwait 10\n";
  script += "expect-pixel 150 163 15\n";
  // Moving puts the four edges back; the frame keeps its colour.
  script += "move 110 105\nwait 20\nexpect-pixel 150 100 1\nexpect-pixel 100 130 1\nexpect-pixel 231 130 1\n"
            "expect-pixel 150 163 1\nexpect-pixel 150 105 15\n";
  // The pointer is held within (0,0)-(508,416).
  script += "move 639 479\nwait 20\nexpect-pixel 508 416 15\nexpect-pixel 639 479 15\nkey x\nwait 10\n"
            "expect-pixel 600 416 15\nkey Esc\nwait 30\nkey A\n";
  workImage.at(7, 7) = 1;
  importFile(path, script);
  EXPECT_EQ(workImage.at(7, 7), 1);  // Escape keeps the picture
  EXPECT_EQ(pcxFrame.colour, 15);
}

TEST_F(PcxRegion, SwatchesFlipOnTheirOwnColumnsOnly) {
  struct Case {
    int x;
    int swatch;
  };
  const Case cases[] = {{0, -1}, {1, 0}, {39, 0}, {40, -1}, {41, 1}, {600, -1}, {601, 15}, {639, 15}};
  for (const Case& c : cases) EXPECT_EQ(swatchAt(c.x), c.swatch) << c.x;
  // Clicks on 40 and 80 change nothing; 41 marks 1, a second click unmarks
  // it, 81 marks 2; the key ends with colour 2 alone.
  importFile(path,
             "move 200 200\nwait 20\nkey Enter\nwait 30\n"
             "move 40 455\nclick left\nwait 20\nmove 80 455\nclick left\nwait 20\n"
             "expect-pixel 60 455 1\nexpect-pixel 80 455 2\n"
             "move 41 455\nclick left\nwait 20\nexpect-pixel 63 455 0\nexpect-pixel 60 455 1\nexpect-pixel 78 455 15\n"
             "click left\nwait 20\nexpect-pixel 63 455 1\nexpect-pixel 78 455 1\n"
             "move 81 455\nclick left\nwait 20\nexpect-pixel 100 458 0\nexpect-pixel 118 455 15\nkey A\n");
  EXPECT_FALSE(inkColours[1]);
  EXPECT_TRUE(inkColours[2]);
  expectRegion(200, 200, {2}, "colour 2");
}

TEST_F(PcxRegion, TheRightButtonEndsOnlyWithOneToFifteenMarks) {
  // None marked: the right button does nothing, the key gives all paper.
  workImage.at(3, 3) = 1;
  importFile(path, "move 200 200\nwait 20\nclick right\nwait 30\nclick right\nwait 30\nexpect-pixel 44 55 14\nkey A\nwait 30\nkey B\n");
  expectRegion(200, 200, {}, "none");
  // All 16 marked: the same, and the key gives all ink.
  std::string script = "move 200 200\nwait 20\nkey Enter\nwait 30\n";
  for (int k = 0; k < 16; ++k) script += "move " + std::to_string(40 * k + 20) + " 455\nclick left\nwait 20\n";
  script += "click right\nwait 30\nexpect-pixel 44 55 14\nexpect-pixel 643 455 0\nkey A\nwait 30\nkey B\n";
  importFile(path, script);
  expectRegion(200, 200, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, "all");
}

TEST_F(PcxRegion, TheButtonThatTookTheRegionMarksNothing) {
  // The left button takes the region and stays down while the swatches
  // appear under the pointer; when it comes up no swatch has been marked.
  importFile(path, "move 300 430\nwait 20\npress left\nwait 50\nexpect-pixel 300 455 7\nrelease left\nwait 30\n"
                   "expect-pixel 303 455 7\nkey A\nwait 30\nkey B\n");
  for (bool marked : inkColours) EXPECT_FALSE(marked);
  expectRegion(300, 416, {}, "nothing marked");
}

}  // namespace
