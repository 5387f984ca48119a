// The help screen and the information pages: what they draw where, how they
// are left, and the screen they leave behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/editor_fixture.h"
#include "editor/scramble.h"
#include "text/help_screen.h"
#include "text/info_pages.h"
#include "ui/window.h"
#include "platform/script_steps.h"

namespace {

// Runs the help screen and the information pages under scripted users and checks pixels, the
// closing input and the screen left behind. A test builds script text, with `expectText` turning
// strings into pixel checks, and `runWith` plays it while the command polls. Tests that need a
// known text first put a changed copy of the resource file in use through `useInfoText`. The
// checks share one screen and one mouse, so anything a command leaves changed also shows in the
// cases after it.
class TextWindowsTest : public EditorFixture {
 protected:
  void TearDown() override {
    if (!foreignFile.empty()) std::filesystem::remove(foreignFile);
    EditorFixture::TearDown();
  }

  // The script moves on while the command polls, so a command that returns too early leaves steps
  // over and fails the last check.
  void runWith(void (*command)(), const std::string& script) {
    std::vector<headless::Step> steps = scriptSteps(script);
    host.setScript(std::move(steps), "window");
    hidePointer();
    command();
    showPointer();
    EXPECT_TRUE(host.scriptDone()) << script;
  }

  // Script steps that check a text in the 8 x 8 font at (x, y): for every
  // character its first set pixel in `colour`, its first clear one in
  // `paper`; `pitch` pixels from one character to the next.
  static std::string expectText(int x, int y, const std::string& text, int colour, int paper,
                                int pitch = 8) {
    std::string steps;
    for (size_t i = 0; i < text.size(); ++i) {
      const uint8_t* rows = gfx::glyph8x8(static_cast<uint8_t>(text[i]));
      bool set = false, clear = false;
      for (int r = 0; r < 8; ++r)
        for (int b = 0; b < 8; ++b) {
          const bool on = rows[r] & (0x80 >> b);
          // At most two checks a character: once a set and a clear pixel are found the rest is
          // skipped. A blank such as the space has no set pixel and gives only the paper check.
          if ((on && set) || (!on && clear)) continue;
          (on ? set : clear) = true;
          steps += "expect-pixel " + std::to_string(x + pitch * static_cast<int>(i) + b) + " " +
                   std::to_string(y + r) + " " + std::to_string(on ? colour : paper) + "\n";
        }
    }
    return steps;
  }

  // The resource file with another information text (plain; masked here).
  void useInfoText(const std::vector<uint8_t>& plain) {
    std::ifstream in(TELMIX_RESOURCE_FILE, std::ios::binary);
    std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only the information block is replaced. A shorter text is filled up with masked zeros, a
    // longer one is cut at the block's length. The mask depends on the position, counted from the
    // start of the block and not of the file.
    for (uint32_t i = 0; i < resource::kInfoTextLength; ++i) {
      const uint8_t byte = i < plain.size() ? plain[i] : 0;
      file[resource::kInfoTextOffset + i] = static_cast<char>(scrambleByte(byte, i));
    }
    foreignFile = testing::TempDir() + "/info-pages-test.tlx";
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is opened below.
    std::ofstream(foreignFile, std::ios::binary).write(file.data(), static_cast<std::streamsize>(file.size()));
    ASSERT_EQ(openResourceFileAt(foreignFile), ResourceCheck::ok);
  }

  // Pages of 16 lines "page P line L", ended by 250.
  static std::vector<uint8_t> pagesText(int pages) {
    std::string text;
    for (int p = 1; p <= pages; ++p)
      for (int l = 1; l <= 16; ++l)
        text += "page " + std::to_string(p) + " line " + std::to_string(l) + "\r";
    // The end mark takes the place of the last line end, so the last page has 15 line ends. Needs
    // at least one page, as `back()` of an empty string is undefined.
    text.back() = static_cast<char>(250);
    return {text.begin(), text.end()};
  }

  // The wait must outlast the typing. A page of `pagesText` has 215 characters and up to 16 line
  // ends: at 40 ms and 200 ms that is 8.6 + 3.2 = 11.8 s. After a click ahead at 1 s, the rest of
  // page 1 and all of page 2 take about 22.6 s, still under 30. The total shown stays 7 even for a
  // text of three pages.
  static std::string pageShown(int page) {
    return "wait 30000\n" + expectText(350, 290, "Page " + std::to_string(page) + "/7", 11, 8) +
           expectText(59, 90, "page " + std::to_string(page) + " line 1", 7, 8, 9) +
           expectText(59, 90 + 15 * 12, "page " + std::to_string(page) + " line 16", 7, 8, 9);
  }

  // Empty until `useInfoText` writes its file; `TearDown` removes only what was written.
  std::string foreignFile;
};

TEST_F(TextWindowsTest, HelpShowsItsLinesAndTheF7Notice) {
  for (const char* line : helpLines) {
    const std::string text = line;
    if (text.size() > 31 && text[2] != 'A') {
      EXPECT_NE(text[31], ' ') << text;  // the second key
      EXPECT_EQ(text[30], ' ') << text;
      EXPECT_NE(text[37], ' ') << text;  // its meaning
    }
  }
  EXPECT_NE(std::string(helpLines[10]).find("90\xF8"), std::string::npos);
  std::string script = "wait 5\n";
  for (int k = 0; k < kHelpLineCount; ++k) script += expectText(70, 88 + 11 * k, helpLines[k], 7, 8);
  script += expectText(5, 430, "Sorry... Others character set weren't ready for this", 0, 7);
  script += expectText(5, 443, "release. Thus the F7 key is not in use...", 0, 7);
  script += expectText(57, 68, "Telmix v1.0", 12, 8);
  // The key comes last because it closes the window, and every pixel check needs the window open.
  script += "expect-pixel 53 64 15\nexpect-pixel 554 309 15\nexpect-pixel 300 79 12\nkey x\n";
  runWith(runHelpScreen, script);
  EXPECT_EQ(kbd::waitingBytes(), 0);  // the closing key is swallowed
}

TEST_F(TextWindowsTest, HelpClosesOnTheLeaveButtonOrAKeyOnly) {
  play("move 300 400\nwait 5\n");
  const std::vector<uint8_t> before = screen();
  const char* closers[] = {"move 510 280\nclick left\n", "move 551 305\nclick left\n", "key Esc\n",
                           "key F7\n"};
  for (const char* closer : closers) {
    // A click beside the button, inside the window, does nothing.
    runWith(runHelpScreen, std::string("move 505 280\nclick left\nwait 20\nexpect-pixel 53 64 15\n") + closer);
    // Each pass starts from what the last one left, so a window not fully restored would also
    // spoil the following closer.
    EXPECT_EQ(screen(), before) << closer;
    EXPECT_EQ(mousedrv::minX(), 0);
    EXPECT_EQ(mousedrv::maxX(), 639);
    EXPECT_EQ(mousedrv::maxY(), 479);
  }
}

TEST_F(TextWindowsTest, F1OpensTheHelpAndF7DoesNothing) {
  play("move 300 400\nwait 5\n");
  const std::vector<uint8_t> before = screen();
  // Goes through the editor's own key handling, unlike the tests that call the command directly.
  play("key F7\nwait 20\n");
  EXPECT_EQ(screen(), before);
  // The help places the pointer in its window; the readout follows it back.
  play("key F1\nwait 20\nexpect-pixel 53 64 15\nkey Space\nwait 20\nexpect-pixel 53 64 0\n"
       "move 300 400\nwait 20\n");
  EXPECT_EQ(screen(), before);
}

TEST_F(TextWindowsTest, InfoPagesGoOnAndCloseAsTheUserSays) {
  useInfoText(pagesText(3));
  struct Case {
    const char* what;
    std::string script;
  } cases[] = {
      {"Enter, Space, next", pageShown(1) + "key Enter\n" + pageShown(2) + "key Space\n" + pageShown(3) +
                                 "move 460 290\nclick left\n"},
      {"Esc on the first page", pageShown(1) + "key Esc\n"},
      {"leave on the first page", pageShown(1) + "move 520 290\nclick left\n"},
      {"next then leave", pageShown(1) + "move 499 305\nclick left\n" + pageShown(2) +
                              "move 507 277\nclick left\n"},
      {"Enter on the last page", pageShown(1) + "key Enter\n" + pageShown(2) + "key Enter\n" +
                                     pageShown(3) + "key Enter\n"},
      {"other keys and clicks", pageShown(1) + "key x\nkey Tab\nmove 300 200\nclick left\nwait 100\n" +
                                    expectText(350, 290, "Page 1/7", 11, 8) + "key Esc\n"},
      // Keys and clicks given while a page is typed wait for its end.
      {"keys ahead", "key Space\nkey Space\nkey Space\n"},
      {"a click ahead", "wait 1000\nmove 460 290\npress left\nwait 50\nrelease left\n" + pageShown(2) + "key Esc\n"},
      {"a click ahead beside the bar", "wait 1000\nmove 300 200\npress left\nwait 50\nrelease left\n" + pageShown(1) + "key Esc\n"},
  };
  play("move 300 400\nwait 5\n");
  const std::vector<uint8_t> before = screen();
  for (const Case& c : cases) {
    // Each script must hold just enough input to close the pages: with three pages, "keys ahead"
    // needs two Spaces to turn and a third to leave.
    runWith(runInfoPages, c.script);
    EXPECT_EQ(screen(), before) << c.what;
    EXPECT_EQ(mousedrv::maxY(), 479) << c.what;
    EXPECT_EQ(kbd::waitingBytes(), 0) << c.what;
  }
}

TEST_F(TextWindowsTest, InfoPageTypesItsCharactersWithTheCursorAndTheDelays) {
  InfoPagesState state;
  const std::string text = "AB\rCD\xFA";
  state.text.assign(text.begin(), text.end());
  state.page = 3;
  const double start = host.now();
  showInfoPage(state);
  // Four characters of 40 ms and one line end of 200 ms, in virtual time.
  EXPECT_GE(host.now() - start, 0.360);
  // Below 0.360 + 0.040 s, so the end mark itself may not cost another character's delay.
  EXPECT_LT(host.now() - start, 0.400);
  EXPECT_EQ(state.position, 5u);  // on the 250
  // Colour 3 is the typing cursor's; the scan covers the text area, since the cursor could be left
  // behind at any place it passed.
  for (int x = 55; x <= 553; ++x)
    for (int y = 82; y <= 270; ++y) EXPECT_NE(vga::pixel(x, y), 3) << "cursor left at " << x << "," << y;
  std::vector<headless::Step> steps = scriptSteps(expectText(59, 90, "AB", 7, 8, 9) +
                                                  expectText(59, 102, "CD", 7, 8, 9) +
                                                  expectText(350, 290, "Page 3/7", 11, 8));
  // No command is running to read input here, so the loop below polls the keyboard to move the
  // script on.
  host.setScript(std::move(steps), "page");
  while (!host.scriptDone()) keyWaiting();
}

TEST_F(TextWindowsTest, AForeignTextEndsAtTheBlockAndStaysInsideTheWindow) {
  // No 250 and no line end: one line of 4336 characters.
  useInfoText(std::vector<uint8_t>(resource::kInfoTextLength, 'W'));
  const std::vector<uint8_t> before = screen();
  ScreenWindow window;
  // The page is drawn without `runInfoPages`, so the test opens the window itself. The corners are
  // the same as in the exclusion below.
  openTitledWindow(window, 53, 64, 555, 310);
  InfoPagesState state;
  state.text = readInfoText();
  showInfoPage(state);
  // Stops one past the last byte, where `infoCharAt` answers with the end mark instead of reading
  // beyond the text.
  EXPECT_EQ(state.position, resource::kInfoTextLength);
  EXPECT_EQ(infoCharAt(state, state.position), kInfoTextEnd);
  const std::vector<uint8_t> after = screen();
  for (int y = 0; y < vga::kHeight; ++y)
    for (int x = 0; x < vga::kWidth; ++x) {
      if (x >= 53 && x <= 555 && y >= 64 && y <= 310) continue;
      ASSERT_EQ(after[y * vga::kWidth + x], before[y * vga::kWidth + x]) << x << "," << y;
    }
  // The frame lies inside the skipped rectangle and needs its own check, here at the height of the
  // overlong line.
  EXPECT_EQ(vga::pixel(554, 90), 15);  // the frame
  window.restore();
  // Stops the test on a difference, since the run below is compared with the same picture.
  ASSERT_EQ(screen(), before);
  // The whole run ends after the one page.
  runWith(runInfoPages, "wait 5000\nkey Enter\n");
  EXPECT_EQ(screen(), before);
}

}  // namespace
