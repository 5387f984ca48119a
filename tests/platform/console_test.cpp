// The console: code page 437 to UTF-8 and back, the transcript, and colours as
// ANSI sequences only when asked for.
#include "platform/console.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Colours, the ANSI switch and the transcript are shared by the whole process, so each test starts
// from grey on black with an empty transcript. SetUp leaves the ANSI switch alone; TearDown is
// what hands it on turned off.
class Console : public ::testing::Test {
 protected:
  void SetUp() override {
    console::setTextColour(7);
    console::setTextBackground(0);
    console::clearTranscript();
  }
  void TearDown() override {
    console::setAnsi(false);
    console::setTextColour(7);
    console::setTextBackground(0);
    console::clearTranscript();
  }

  // What the body writes to standard output.
  template <typename Body>
  static std::string output(Body body) {
    // Sends out text still waiting from before, which would otherwise land in the capture.
    console::flush();
    ::testing::internal::CaptureStdout();
    body();
    // Without this flush, text still buffered would be missing from the captured string.
    console::flush();
    return ::testing::internal::GetCapturedStdout();
  }
};

TEST_F(Console, CodePage437AndUtf8) {
  struct Case {
    uint8_t cp437;
    const char* utf8;
  };
  const Case cases[] = {
      {'A', "A"},           {' ', " "},           {'~', "~"},
      {175, "\xC2\xBB"},    // »
      {248, "\xC2\xB0"},    // °
      {219, "\xE2\x96\x88"},  // █
      {128, "\xC3\x87"},    // Ç
      {130, "\xC3\xA9"},    // é
      {196, "\xE2\x94\x80"},  // ─
      {225, "\xC3\x9F"},    // ß
      {255, "\xC2\xA0"},    // no-break space
  };
  for (const Case& c : cases) {
    EXPECT_EQ(console::utf8Of(c.cp437), c.utf8) << int(c.cp437);
  }
  EXPECT_EQ(console::cp437Of(U'\u00BB'), 175);
  EXPECT_EQ(console::cp437Of(U'\u00B0'), 248);
  EXPECT_EQ(console::cp437Of(U'\u2588'), 219);
  EXPECT_EQ(console::cp437Of(U'z'), 'z');
  // 0 is the answer for a character that the code page lacks.
  EXPECT_EQ(console::cp437Of(U'\u20AC'), 0);  // the euro sign has no byte
}

TEST_F(Console, EveryByteComesBackFromItsCharacter) {
  // A round trip over all 256 values finds two bytes that share a character, since one of them
  // would come back as the other. Byte 0 proves less, because 0 also means "no byte".
  for (int b = 0; b < 256; ++b) {
    const std::string s = console::utf8Of(static_cast<uint8_t>(b));
    // Decode the UTF-8 again.
    char32_t c = 0;
    const auto u = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    // The string's length picks the form. Byte 219 gives E2 96 88: 2000h from the first byte, 580h
    // from the second and 8 from the third make 2588h, the full block.
    if (s.size() == 1) c = u(0);
    else if (s.size() == 2) c = ((u(0) & 0x1F) << 6) | (u(1) & 0x3F);
    else if (s.size() == 3) c = ((u(0) & 0x0F) << 12) | ((u(1) & 0x3F) << 6) | (u(2) & 0x3F);
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(console::cp437Of(c), b) << b;
  }
}

TEST_F(Console, TranscriptIsUtf8WithoutColours) {
  console::setAnsi(true);
  const std::string out = output([] {
    console::setTextColour(12);
    console::writeText("Hi \xAF");
    console::newLine();
    console::setTextColour(3);
    console::writeLine("\xF8\xDB");
  });
  EXPECT_EQ(console::transcript(), "Hi \xC2\xBB\n\xC2\xB0\xE2\x96\x88\n");
  // Only the difference is checked here; the exact sequences have a test of their own.
  EXPECT_NE(out, console::transcript());  // the terminal got colours too
  console::clearTranscript();
  EXPECT_EQ(console::transcript(), "");
}

TEST_F(Console, ColoursBecomeAnsiSequencesWhenAskedFor) {
  console::setAnsi(true);
  const std::string out = output([] {
    console::setTextColour(12);  // bright red on black
    console::writeText("ab");
    console::setTextColour(3);  // cyan
    console::setTextBackground(1);  // on blue
    // Both colours were set before this character, yet one sequence carries them: it is due when
    // text is written, not when a colour is set.
    console::writeChar('c');
    console::setTextColour(3);  // unchanged: no new sequence
    console::writeChar('d');
    console::setTextColour(15);
    console::setTextBackground(7);
    console::writeChar('e');
    console::setTextColour(8);
    console::setTextBackground(6);
    console::writeChar('f');
  });
  // The PC's colour numbers have red and blue swapped against ANSI. Colour 12 is bright (8) plus
  // red (4), and red is 1 in ANSI, hence 91; background 1 is blue, 4 in ANSI, hence 44. Background
  // 6 becomes 43 in the same way.
  EXPECT_EQ(out,
            "\x1b[91;40mab"
            "\x1b[36;44mcd"
            "\x1b[97;47me"
            "\x1b[90;43mf");
}

TEST_F(Console, PlainTextWhenColoursAreOff) {
  console::setAnsi(false);
  const std::string out = output([] {
    console::setTextColour(12);
    console::setTextBackground(1);
    console::clearScreen();
    console::writeText("plain \xAF");
    console::newLine();
  });
  // The screen clearing leaves no trace here, so redirected output stays plain text.
  EXPECT_EQ(out, "plain \xC2\xBB\n");
}

TEST_F(Console, ClearScreenInColour) {
  console::setAnsi(true);
  const std::string out = output([] {
    console::setTextColour(7);
    console::setTextBackground(0);
    console::clearScreen();
    console::writeChar('x');
  });
  // The colours go out before the erase, since many terminals fill the cleared screen with the
  // current background. The x needs no second sequence.
  EXPECT_EQ(out, "\x1b[37;40m\x1b[2J\x1b[Hx");
}

}  // namespace
