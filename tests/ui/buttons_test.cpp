/*
 * Draws the picture buttons on the headless screen and judges them by pixel counts, by the area in
 * which the pointer hits them and by the bytes loaded for their faces. The fixture paints marker
 * colours into the global face array, which the drawing test relies on and the loading test
 * overwrites.
 */
#include "ui/buttons.h"

#include "ui/screen_fixture.h"

namespace {

class ButtonTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // Each face in colour 5 with its first pixel in colour 9, so the
    // placement shows.
    std::fill(std::begin(buttonFaces), std::end(buttonFaces), 5);
    // The faces lie end to end: 36 x 25 = 900 pixels put the second at 900, and 38 x 25 = 950 more
    // put the third at 1850.
    buttonFaces[0] = buttonFaces[900] = buttonFaces[1850] = 9;
  }
};

TEST_F(ButtonTest, FacesLandAtTheirOffsetsInsideTheOutline) {
  struct Case {
    int face, left, top, width, height;  // where the face lies, relative to the corner
  };
  const Case cases[] = {{0, 4, 3, 36, 25}, {1, 3, 3, 38, 25}, {2, 11, 2, 26, 25}};
  const int x = 243, y = 200;
  for (const Case& c : cases) {
    gfx::clearDevice();
    drawButton(c.face, x, y);
    EXPECT_EQ(vga::pixel(x + c.left, y + c.top), 9) << "face " << c.face;
    // One less than the area, because the face's first pixel has colour 9.
    EXPECT_EQ(count(x + c.left, y + c.top, x + c.left + c.width - 1, y + c.top + c.height - 1, 5),
              c.width * c.height - 1)
        << "face " << c.face;
    // Two rows of 45 and two columns of 27, so the corners count once: 144 pixels.
    EXPECT_EQ(count(x, y, x + 44, y + 28, 15), 2 * 45 + 2 * 27) << "outline, face " << c.face;
    EXPECT_EQ(count(x + 1, y + 1, x + 43, y + 27, 7), 43 * 27 - c.width * c.height)
        << "grey around the face " << c.face;
    EXPECT_EQ(count(0, 0, 639, 479, 0), 640 * 480 - 45 * 29) << "nothing outside, face " << c.face;
  }
}

TEST_F(ButtonTest, AClickOnTheFarOutlinePixelHitsTheButton) {
  drawButton(1, 243, 200);
  // The right outline column is 243 + 44 = 287, so 288 is the first column outside.
  play("move 287 228\npress left\nmove 288 228\n");
  ASSERT_TRUE(pollUntil([] { return anyButtonHeld(); }));
  EXPECT_TRUE(pointerIn(243, 200, 243 + 44, 200 + 28));
  ASSERT_TRUE(pollUntil([] { return mouseState.pointerX == 288; }));
  EXPECT_FALSE(pointerIn(243, 200, 243 + 44, 200 + 28));
}

TEST_F(ButtonTest, FacesComeFromTheirResourceBlock) {
  std::vector<uint8_t> block(kButtonFacesBytes);
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>((i * 7) % 16);
  useResource(resource::kButtonFacesOffset, block);
  loadButtonFaces();
  EXPECT_TRUE(std::equal(block.begin(), block.end(), buttonFaces));
}

}  // namespace
