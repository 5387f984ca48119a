/*
 * Checks the window title and the exit text. For the exit text a scrambled block goes into a
 * resource file, showExitText prints it, and the result is compared twice: the console transcript
 * gives the plain characters, the captured standard output also the colour sequences.
 */
#include "ui/title.h"

#include <string>

#include "editor/scramble.h"
#include "platform/console.h"
#include "ui/screen_fixture.h"

namespace {

class ExitTextTest : public ScreenTest {
 protected:
  // Colour output and transcript are global to the console, so they are reset here for the tests
  // that follow.
  void TearDown() override {
    console::setAnsi(false);
    console::clearTranscript();
    ScreenTest::TearDown();
  }

  // The exit block holding text, scrambled, the rest of its 1295 bytes
  // filled with filler.
  void useExitText(const std::string& text, char filler) {
    std::string plain = text;
    plain.resize(resource::kExitTextLength, filler);
    std::vector<uint8_t> block(plain.size());
    // The scrambling depends on the byte's position, counted from the start of the block.
    for (uint32_t i = 0; i < block.size(); ++i)
      block[i] = scrambleByte(static_cast<uint8_t>(plain[i]), i);
    useResource(resource::kExitTextOffset, block);
  }

  // The text colour is set before capturing begins, so the result holds just what showExitText
  // writes.
  std::string showCapturingStdout() {
    console::clearTranscript();
    console::setTextColour(7);
    ::testing::internal::CaptureStdout();
    showExitText();
    return ::testing::internal::GetCapturedStdout();
  }
};

TEST(Title, IsSixtyTwoCharactersOfTheProgramsName) {
  const std::string title = buildTitle();
  EXPECT_EQ(title.size(), 62u);
  EXPECT_EQ(title.rfind("Telmix", 0), 0u) << title;
  EXPECT_NE(title.find("HP48"), std::string::npos) << title;
  EXPECT_EQ(buildTitle(), title);
}

TEST_F(ExitTextTest, ColoursChangeAfterTheFourthFifthAndEighteenthLineBreak) {
  std::string text;
  // Lines end in a carriage return in the block and come out as line feeds; the twentieth has no
  // break of its own.
  for (int line = 1; line <= 20; ++line) text += "line" + std::to_string(line) + (line < 20 ? "\r" : "");
  useExitText(text, ' ');
  console::setAnsi(true);
  const std::string out = showCapturingStdout();

  std::string expected;
  for (int line = 1; line <= 20; ++line) expected += "line" + std::to_string(line) + (line < 20 ? "\n" : "");
  expected += std::string(resource::kExitTextLength - text.size(), ' ') + "\n";
  EXPECT_EQ(console::transcript(), expected);

  // DOS colour 3 is cyan, 12 light red, 15 white and 7 light grey.
  const struct {
    const char* sequence;
    const char* before;
  } switches[] = {{"\x1b[36;40m", "line1\n"}, {"\x1b[91;40m", "line5\n"}, {"\x1b[97;40m", "line6\n"},
                  {"\x1b[37;40m", "line19\n"}};
  // The search resumes at the last match, so the switches must come in this order.
  size_t from = 0;
  for (const auto& s : switches) {
    const size_t at = out.find(std::string(s.sequence) + s.before, from);
    EXPECT_NE(at, std::string::npos) << "colour switch before " << s.before << " in:\n" << out;
    if (at != std::string::npos) from = at;
  }
  EXPECT_EQ(out.find("\x1b[", out.find("line19")), std::string::npos) << "no switch after line 19";
}

TEST_F(ExitTextTest, ATextWithoutLineEndsIsOneLineAndOneBreak) {
  useExitText("", 'a');
  const std::string out = showCapturingStdout();
  EXPECT_EQ(console::transcript(), std::string(resource::kExitTextLength, 'a') + "\n");
  EXPECT_EQ(out, console::transcript()) << "plain text when colours are off";
}

}  // namespace
