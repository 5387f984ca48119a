// The desktop's clipboard: the GROB text and PNG Ctrl+C offers for a
// clipboard of any size, what Ctrl+V makes of a GROB text or a picture, and
// both keys through the main loop with the tests' own desktop clipboard.
#include "app/desktop_clip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "app/editor_fixture.h"
#include "app/message_line.h"
#include "convert/write_picture.h"
#include "exchange/grob_text.h"
#include "platform/headless/memory_clipboard.h"

namespace {

MonoPicture randomPicture(int width, int height, unsigned seed) {
  std::mt19937 random(seed);
  MonoPicture picture{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height)};
  for (uint8_t& ink : picture.ink) ink = random() % 2;
  return picture;
}

platform::DesktopContent textContent(const std::string& text) { return {false, {text.begin(), text.end()}}; }

// Rows of whole bytes, a byte's low nibble first, its leftmost pixel in the
// lowest bit: the calculator's order.
TEST(DesktopClipText, IsTheCalculatorsGrobTextAtTheClipboardsOwnSize) {
  struct Case {
    int width, height;
    std::vector<std::pair<int, int>> ink;
    const char* text;
  };
  const Case cases[] = {
      {8,
       4,
       {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {0, 1}, {7, 3}},
       "GROB 8 4 FF100008"},
      {1, 2, {{0, 1}}, "GROB 1 2 0010"},
      {9, 1, {{8, 0}}, "GROB 9 1 0010"},
      {5, 1, {{4, 0}}, "GROB 5 1 01"},
  };
  for (const Case& c : cases) {
    MonoPicture picture{c.width, c.height, std::vector<uint8_t>(static_cast<size_t>(c.width) * c.height)};
    for (auto [x, y] : c.ink) picture.ink[static_cast<size_t>(y) * c.width + x] = 1;
    EXPECT_EQ(clipGrobText(picture), c.text) << c.width << " x " << c.height;
  }
}

// The whole picture's text is what S writes after its "%%HP:" line, without
// the line end.
TEST(DesktopClipText, OfTheWholePictureIsWhatSWritesAfterItsHeader) {
  const MonoPicture picture = randomPicture(kGrobWidth, kGrobHeight, 7);
  const std::vector<unsigned char> file = grobFileBytes(grobImageOf(picture));
  const std::string written(file.begin(), file.end());
  const std::string afterHeader = written.substr(written.find("GROB"));
  EXPECT_EQ(clipGrobText(picture) + "\r\n", afterHeader);
  EXPECT_EQ(clipGrobText(picture).substr(0, grobKeyword.size()), grobKeyword);
}

// What Ctrl+C offers, Ctrl+V takes back unchanged, as text and as PNG.
TEST(DesktopClipText, ComesBackAsItWentAtAnySize) {
  const std::pair<int, int> sizes[] = {{2, 1},   {3, 5},   {8, 4},    {9, 2},
                                       {17, 64}, {131, 1}, {130, 63}, {131, 64}};
  unsigned seed = 1;
  for (auto [width, height] : sizes) {
    const MonoPicture picture = randomPicture(width, height, seed++);
    const Outcome<platform::DesktopOffer> offer = desktopOfferOf(picture);
    ASSERT_TRUE(offer) << offer.reason();
    for (const platform::DesktopContent& content :
         {textContent(offer->text), platform::DesktopContent{true, offer->png}}) {
      const Outcome<MonoPicture> back = pictureOfDesktop(content);
      ASSERT_TRUE(back) << back.reason();
      EXPECT_EQ(back->width, width);
      EXPECT_EQ(back->height, height);
      EXPECT_EQ(back->ink, picture.ink)
          << width << " x " << height << (content.image ? " as PNG" : " as text");
    }
  }
}

MonoPicture blackLeftHalf(int width, int height) {
  MonoPicture picture{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width / 2; ++x) picture.ink[static_cast<size_t>(y) * width + x] = 1;
  return picture;
}

// A picture up to 131 x 64 keeps its size; a larger one (a GROB or any
// picture) is fitted as the converter fits it, to 131 x 64.
TEST(DesktopClipPaste, FitsOnlyWhatIsLargerThanThePicture) {
  struct Case {
    int width, height;
    bool png;
    int wantWidth, wantHeight;
  };
  const Case cases[] = {
      {20, 10, true, 20, 10},   {131, 64, true, 131, 64},   {262, 128, true, 131, 64},
      {132, 10, true, 131, 64}, {262, 128, false, 131, 64}, {40, 65, false, 131, 64},
  };
  for (const Case& c : cases) {
    const MonoPicture picture = blackLeftHalf(c.width, c.height);
    std::vector<unsigned char> png;
    ASSERT_TRUE(pngBytes(picture, png));
    const Outcome<MonoPicture> taken =
        pictureOfDesktop(c.png ? platform::DesktopContent{true, png} : textContent(clipGrobText(picture)));
    ASSERT_TRUE(taken) << taken.reason();
    EXPECT_EQ(taken->width, c.wantWidth) << c.width << " x " << c.height;
    EXPECT_EQ(taken->height, c.wantHeight) << c.width << " x " << c.height;
    // Either side of the middle, inside the content whatever the padding.
    const int margin = c.wantWidth / 20 + 1;
    const size_t middle = static_cast<size_t>(c.wantHeight / 2) * c.wantWidth + c.wantWidth / 2;
    EXPECT_EQ(taken->ink[middle - margin], 1) << "the black half of " << c.width << " x " << c.height;
    EXPECT_EQ(taken->ink[middle + margin], 0) << "the white half of " << c.width << " x " << c.height;
  }
}

TEST(DesktopClipPaste, TakesATextAsAPostOrAFileGivesIt) {
  for (const char* text : {"GROB 8 4 FF100008", "\n\n  GROB 8 4 FF100008\n",
                           "%%HP: T(1)A(D)F(.);\r\nGROB 8 4 FF1000\r\n08\r\n", "GROB 8 4 ff100008"}) {
    const Outcome<MonoPicture> taken = pictureOfDesktop(textContent(text));
    ASSERT_TRUE(taken) << text << ": " << taken.reason();
    EXPECT_EQ(clipGrobText(taken.value()), "GROB 8 4 FF100008") << text;
  }
}

TEST(DesktopClipPaste, RefusesWhatIsNoGrobAndNoPicture) {
  const std::vector<unsigned char> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0};
  const platform::DesktopContent refused[] = {
      textContent("hello"), textContent("P1\n1 1\n1\n"), textContent("GROB 8 4 FF"), {true, gif}};
  for (const platform::DesktopContent& content : refused) {
    const Outcome<MonoPicture> taken = pictureOfDesktop(content);
    EXPECT_FALSE(taken) << std::string(content.bytes.begin(), content.bytes.end());
    EXPECT_FALSE(taken.reason().empty());
  }
}

class DesktopClipKeysTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    clipExtentX = clipExtentY = 0;
    platform::installDesktopClipboard(&desktop);
  }
  void TearDown() override {
    platform::installDesktopClipboard(nullptr);
    EditorFixture::TearDown();
  }
  platform::MemoryClipboard desktop;
};

const std::string kCtrlC = "key code:3\nwait 5\n";
const std::string kCtrlV = "key code:22\nwait 5\n";
const std::string kGoOn = "key Space\nwait 5\n";

// Ctrl+C with the clipboard empty: the whole picture.
TEST_F(DesktopClipKeysTest, CopyOffersTheWholePictureWhileTheClipboardIsEmpty) {
  play("move " + at(3, 3) + "\nclick left\nwait 5\n");
  ASSERT_EQ(workImage.at(3, 3), 1);
  play(kCtrlC);
  EXPECT_EQ(desktop.offered.text, clipGrobText(monoPictureOf(workImage)));
  EXPECT_EQ(desktop.offered.text.substr(0, 12), "GROB 131 64 ");
  std::vector<unsigned char> png;
  ASSERT_TRUE(pngBytes(monoPictureOf(workImage), png));
  EXPECT_EQ(desktop.offered.png, png);
}

// Ctrl+V: the clipboard and its panel, the message until a key; Ctrl+C
// then offers that clipboard, and icon 23 pastes it as designed.
TEST_F(DesktopClipKeysTest, PasteFillsTheClipboardPanelAndIcon23PastesIt) {
  desktop.held = textContent("GROB 8 4 FF100008");
  play(kCtrlV + messageLineReads(430, "Clipboard: 8 x 4 from the desktop's clipboard") + kGoOn +
       "expect-pixel 0 423 0\n");
  EXPECT_EQ(clipExtentX, 7);
  EXPECT_EQ(clipExtentY, 3);
  int wrong = 0;
  for (int x = 0; x < kGrobWidth; ++x)
    for (int y = 0; y < kGrobHeight; ++y) {
      const uint8_t want = y == 0 ? x < 8 : (x == 0 && y == 1) || (x == 7 && y == 3);
      wrong += clipImage.at(x, y) != want;
      wrong += vga::pixel(kClipPreviewLeft + x, kPreviewTop + y) != previewColours[want];
    }
  EXPECT_EQ(wrong, 0) << "the clipboard and its panel";
  play(kCtrlC);
  EXPECT_EQ(desktop.offered.text, "GROB 8 4 FF100008");

  const IconCorner& paste = iconTable[kIconPaste];
  play("move " + std::to_string(paste.x + 10) + " " + std::to_string(paste.y + 10) +
       "\nclick left\nwait 20\nmove " + at(20, 10) + "\nwait 20\nclick left\nwait 20\n");
  EXPECT_EQ(workImage.at(20, 10) + workImage.at(27, 10) + workImage.at(20, 11) + workImage.at(27, 13), 4);
  EXPECT_EQ(workImage.at(21, 11) + workImage.at(26, 13) + workImage.at(28, 10), 0);
}

// A failure is said, and the clipboard stays as it was.
TEST_F(DesktopClipKeysTest, APasteThatFailsSaysWhyAndKeepsTheClipboard) {
  desktop.held = textContent("GROB 8 4 FF100008");
  play(kCtrlV + kGoOn);
  desktop.held = textContent("hello");
  play(kCtrlV + messageLineReads(430, "the desktop's clipboard holds no GROB text") + kGoOn);
  EXPECT_EQ(clipExtentX, 7);
  platform::installDesktopClipboard(nullptr);
  play(kCtrlV + messageLineReads(430, "this display has no clipboard") + kGoOn + kCtrlC +
       messageLineReads(430, "this display has no clipboard") + kGoOn);
  EXPECT_EQ(clipExtentX, 7);
  EXPECT_EQ(clipImage.at(7, 3), 1);
}

}  // namespace
