// Scripts of user input: parsing every step, and the headless host playing
// them against a program that polls the mouse, tests keys and delays.
#include "platform/headless/script.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/headless/headless_host.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/vga.h"

namespace {

using headless::Step;

// Parses a script that is expected to be good. A parse error is recorded with EXPECT, because
// ASSERT cannot be used in a function that returns a value. The caller then gets an empty vector,
// so it must check the size before it indexes.
std::vector<Step> parse(const std::string& text) {
  Outcome<std::vector<Step>> steps = headless::parseScript(text);
  EXPECT_TRUE(steps.ok()) << steps.reason();
  return steps.ok() ? std::move(steps.value()) : std::vector<Step>{};
}

TEST(ScriptParse, EveryStep) {
  // What one line must parse to. A field its step has no use for is expected to be zero or empty,
  // so the table also catches a parser that leaves stray values in a step.
  struct Case {
    const char* line;
    Step::Kind kind;
    int x, y, value;
    std::vector<uint8_t> bytes;
    const char* text;
  };
  // Buttons are 1 for left and 2 for right. The expect-output row keeps its # as part of the text,
  // while the indented move row drops its comment; the last row shows that a carriage return
  // before the line end is ignored.
  const Case cases[] = {
      {"move 12 345", Step::move, 12, 345, 0, {}, ""},
      {"move -5 700", Step::move, -5, 700, 0, {}, ""},
      {"press left", Step::press, 0, 0, 1, {}, ""},
      {"press right", Step::press, 0, 0, 2, {}, ""},
      {"release left", Step::release, 0, 0, 1, {}, ""},
      {"release right", Step::release, 0, 0, 2, {}, ""},
      {"click left", Step::click, 0, 0, 1, {}, ""},
      {"click right", Step::click, 0, 0, 2, {}, ""},
      {"key a", Step::key, 0, 0, 0, {'a'}, ""},
      {"key Enter", Step::key, 0, 0, 0, {13}, ""},
      {"key Esc", Step::key, 0, 0, 0, {27}, ""},
      {"key Backspace", Step::key, 0, 0, 0, {8}, ""},
      {"key Tab", Step::key, 0, 0, 0, {9}, ""},
      {"key Space", Step::key, 0, 0, 0, {32}, ""},
      {"key code:0", Step::key, 0, 0, 0, {0}, ""},
      {"key code:255", Step::key, 0, 0, 0, {255}, ""},
      {"wait 0", Step::wait, 0, 0, 0, {}, ""},
      {"wait 2500", Step::wait, 0, 0, 2500, {}, ""},
      {"shot out/first.png", Step::shot, 0, 0, 0, {}, "out/first.png"},
      {"picture work.pbm", Step::picture, 0, 0, 0, {}, "work.pbm"},
      {"expect-exit", Step::expectExit, 0, 0, 0, {}, ""},
      {"expect-pixel 639 479 15", Step::expectPixel, 639, 479, 15, {}, ""},
      {"expect-cell 130 63 1", Step::expectCell, 130, 63, 1, {}, ""},
      {"expect-display on", Step::expectDisplay, 0, 0, 1, {}, ""},
      {"expect-display off", Step::expectDisplay, 0, 0, 0, {}, ""},
      {"expect-output Bye # not a comment", Step::expectOutput, 0, 0, 0, {}, "Bye # not a comment"},
      {"expect-keys 3", Step::expectKeys, 0, 0, 3, {}, ""},
      {"expect-only-output Bye !!", Step::expectOnlyOutput, 0, 0, 0, {}, "Bye !!"},
      {"close", Step::close, 0, 0, 0, {}, ""},
      {"machine no-display", Step::machine, 0, 0, 0, {}, "no-display"},
      {"machine no-mouse", Step::machine, 0, 0, 0, {}, "no-mouse"},
      {"machine start-time 3600", Step::machine, 0, 0, 3600, {}, "start-time"},
      {"  move 1 2   # indented, with a comment", Step::move, 1, 2, 0, {}, ""},
      {"click left\r", Step::click, 0, 0, 1, {}, ""},
  };
  for (const Case& c : cases) {
    const std::vector<Step> steps = parse(c.line);
    // Stops the test here, since steps[0] below would read past an empty vector.
    ASSERT_EQ(steps.size(), 1u) << c.line;
    const Step& s = steps[0];
    EXPECT_EQ(s.kind, c.kind) << c.line;
    EXPECT_EQ(s.line, 1) << c.line;
    EXPECT_EQ(s.x, c.x) << c.line;
    EXPECT_EQ(s.y, c.y) << c.line;
    EXPECT_EQ(s.value, c.value) << c.line;
    EXPECT_EQ(s.bytes, c.bytes) << c.line;
    EXPECT_EQ(s.text, c.text) << c.line;
  }
}

TEST(ScriptParse, DropTakesItsFilesInOrder) {
  const std::vector<Step> steps = parse("drop b.grb pics/a.pbm  # two files");
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].kind, Step::drop);
  // The files keep the order they were written in, not a sorted one, and the comment does not turn
  // into further names.
  EXPECT_EQ(steps[0].files, (std::vector<std::string>{"b.grb", "pics/a.pbm"}));
}

TEST(ScriptParse, NamedKeysGiveTheirBufferBytes) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // Function and cursor keys give two bytes, a zero and then the key's code; a plain character or
  // code:n gives one byte.
  const Case cases[] = {
      {"F1", {0, kbd::kF1}},     {"F2", {0, 60}},   {"F9", {0, 67}},   {"F10", {0, kbd::kF10}},
      {"Home", {0, kbd::kHome}}, {"Up", {0, 72}},   {"PgUp", {0, 73}}, {"Left", {0, 75}},
      {"Right", {0, 77}},        {"End", {0, 79}},  {"Down", {0, 80}}, {"PgDn", {0, 81}},
      {"Ins", {0, 82}},          {"Del", {0, 83}},  {"A", {65}},       {"code:27", {27}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(headless::keyBytes(c.name, bytes)) << c.name;
    EXPECT_EQ(bytes, c.bytes) << c.name;
  }
  std::vector<uint8_t> bytes;
  // Key names are case-sensitive (Enter parses, enter does not), a code must be a whole number
  // from 0 to 255 with nothing after it, and a longer word that is no key name is refused.
  for (const char* bad : {"F11", "enter", "code:256", "code:-1", "code:", "code:1x", "", "ab"})
    EXPECT_FALSE(headless::keyBytes(bad, bytes)) << bad;
}

TEST(ScriptParse, TypeKeepsTheRestOfItsLine) {
  const std::vector<Step> steps = parse("type a b#c \nkey z");
  const std::string typed = "a b#c ";
  ASSERT_EQ(steps.size(), typed.size() + 1);
  for (size_t i = 0; i < typed.size(); ++i) {
    EXPECT_EQ(steps[i].kind, Step::key);
    EXPECT_EQ(steps[i].line, 1);
    EXPECT_EQ(steps[i].bytes, std::vector<uint8_t>{static_cast<uint8_t>(typed[i])}) << i;
  }
  EXPECT_EQ(steps.back().line, 2);
}

TEST(ScriptParse, CommentsAndBlankLinesAreSkippedButCounted) {
  const std::vector<Step> steps = parse("# a script\n\n   \n  # indented comment\nwait 5 # five\r\nkey Esc\n");
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].line, 5);
  EXPECT_EQ(steps[0].value, 5);
  EXPECT_EQ(steps[1].line, 6);
}

TEST(ScriptParse, ABadLineIsNamedByItsNumber) {
  const char* bad[] = {
      "move 1",          "move 1 2 3",         "move a b",          "press middle", "click",
      "release",         "key",                "key Foo",           "key a b",      "key code:300",
      "type",            "wait",               "wait -5",           "wait 1.5",     "shot",
      "picture a b",     "expect-exit now",    "expect-pixel 1 2",  "expect-cell x 1 1",
      "expect-display",  "expect-display yes", "expect-output",     "expect-keys",  "expect-keys many",
      "machine",         "machine fast",       "machine start-time -1", "jump 1 2",  "MOVE 1 2",
      "close now",       "expect-only-output", "drop",
  };
  for (const char* line : bad) {
    // The header, the wait and the empty line put the bad line fourth. The good line after it must
    // not hide the error.
    const std::string script = std::string("# header\nwait 1\n\n") + line + "\nwait 2\n";
    const Outcome<std::vector<Step>> steps = headless::parseScript(script);
    EXPECT_FALSE(steps.ok()) << line;
    const std::string& error = steps.reason();
    // A match at position 0 means that the message begins with the line number; the next check
    // wants the offending text quoted in it as well.
    EXPECT_EQ(error.rfind("line 4:", 0), 0u) << line << " -> " << error;
    EXPECT_NE(error.find(line), std::string::npos) << line << " -> " << error;
  }
}

// --- the headless host playing a script ------------------------------------

class HostPlay : public ::testing::Test {
 protected:
  // The host goes in before the graphics and mouse calls, so they run against it. The keyboard
  // buffer, the mouse state and the transcript outlive a test, so they are emptied here to give
  // each test the same start.
  void SetUp() override {
    platform::installHost(&host_);
    host_.setEndHandler([this](bool failed, const std::string& message) {
      ++ends_;
      failed_ = failed;
      message_ = message;
    });
    gfx::initGraph();
    kbd::clearBuffer();
    mousedrv::notifyButtons(0);
    mousedrv::reset();
    console::clearTranscript();
  }
  // Uninstalling comes last, after the resets, and must happen here: host_ is a member of the
  // fixture and is destroyed soon after, when nothing may still point to it.
  void TearDown() override {
    kbd::clearBuffer();
    mousedrv::notifyButtons(0);
    mousedrv::reset();
    console::clearTranscript();
    platform::installHost(nullptr);
  }

  // Hands the host a script, in place of the one before if a test calls this again. "test.play" is
  // the name that failure messages put before the line number. A failed ASSERT leaves this
  // function only, not the test that called it.
  void play(const std::string& text) {
    Outcome<std::vector<Step>> steps = headless::parseScript(text);
    ASSERT_TRUE(steps.ok()) << steps.reason();
    host_.setScript(std::move(steps.value()), "test.play");
  }

  // One poll of the mouse as the program makes it: the buttons it sees.
  static uint16_t pollMouse() {
    uint16_t buttons = 0;
    int16_t x = 0, y = 0;
    mousedrv::getState(buttons, x, y);
    return buttons;
  }

  headless::HeadlessHost host_;
  // A count rather than a flag, so a test can tell that the script ended exactly once; the polling
  // loops also stop on it.
  int ends_ = 0;
  bool failed_ = false;
  std::string message_;
};

TEST_F(HostPlay, AStepActsAtTheNextPollAndTheNextWaitsTwoMore) {
  play("move 10 20\nmove 30 40\nmove 50 60\n");
  // The steps act at polls 1, 3 and 5, so each position is seen twice. The end takes the same gap:
  // six polls do not reach it, the seventh does.
  const int expected[][2] = {{10, 20}, {10, 20}, {30, 40}, {30, 40}, {50, 60}, {50, 60}};
  for (const auto& e : expected) {
    uint16_t buttons = 0;
    int16_t x = 0, y = 0;
    mousedrv::getState(buttons, x, y);
    EXPECT_EQ(x, e[0]);
    EXPECT_EQ(y, e[1]);
  }
  EXPECT_EQ(ends_, 0);
  pollMouse();
  EXPECT_EQ(ends_, 1);
  EXPECT_FALSE(failed_);
  EXPECT_TRUE(host_.scriptDone());
}

TEST_F(HostPlay, MovesAreHeldInTheDriversRange) {
  mousedrv::setHorizontalRange(100, 200);
  mousedrv::setVerticalRange(100, 120);
  play("move 5 500\n");
  uint16_t buttons = 0;
  int16_t x = 0, y = 0;
  mousedrv::getState(buttons, x, y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 120);
}

TEST_F(HostPlay, KeysLandInTheBuffer) {
  play("key F1\nkey A\ntype hi!\nkey code:200\n");
  std::vector<uint8_t> got;
  // The key test is itself the poll that plays the script. The inner loop drains what has arrived;
  // the forty rounds keep a script that never ends from hanging the test.
  for (int i = 0; i < 40 && !ends_; ++i)
    while (kbd::keyPressed()) got.push_back(kbd::readChar());
  EXPECT_EQ(got, (std::vector<uint8_t>{0, 59, 65, 'h', 'i', '!', 200}));
  EXPECT_EQ(ends_, 1);
}

TEST_F(HostPlay, PressAndReleaseHoldTheButtons) {
  play("press left\npress right\nrelease left\nrelease right\n");
  std::vector<uint16_t> seen;
  for (int i = 0; i < 8; ++i) seen.push_back(pollMouse());
  // The value is a bit mask: 1 left, 2 right, 3 both. Each state lasts two polls, the gap between
  // steps.
  EXPECT_EQ(seen, (std::vector<uint16_t>{1, 1, 3, 3, 2, 2, 0, 0}));
}

TEST_F(HostPlay, ClickReleasesOnlyAfterTheProgramSawThePress) {
  play("click left\nkey x\n");
  // A loop that only tests keys never reads the press: the button stays down.
  for (int i = 0; i < 50; ++i) EXPECT_FALSE(kbd::keyPressed());
  // A delay does not count as seeing the press either. Reading buttons() below does not release
  // it: the poll after that still returns 1.
  dosclock::delay(100);
  EXPECT_EQ(mousedrv::buttons(), 1);
  // The first mouse poll sees the press; the next one the release.
  EXPECT_EQ(pollMouse(), 1);
  EXPECT_EQ(pollMouse(), 0);
  // The key keeps its distance from the release, not from the press: the release came at the
  // second mouse poll, and x arrives within the two polls that follow.
  EXPECT_EQ(kbd::waitingBytes(), 0);
  pollMouse();
  pollMouse();
  EXPECT_EQ(kbd::waitingBytes(), 1);
}

TEST_F(HostPlay, ClickSeenAtTheVeryPollThatPressed) {
  play("click right\n");
  EXPECT_EQ(pollMouse(), 2);
  EXPECT_EQ(pollMouse(), 0);
}

TEST_F(HostPlay, WaitPassesInVirtualTime) {
  play("wait 100\nkey A\n");
  const double start = host_.now();
  int polls = 0;
  while (!kbd::keyPressed() && polls < 1000) ++polls;
  // The wait is in milliseconds and a key test moves the virtual clock by about one, so 100 ms
  // take about a hundred polls. now() counts in seconds.
  EXPECT_GE(polls, 95);
  EXPECT_LE(polls, 105);
  EXPECT_GE(host_.now() - start, 0.1);

  // A delay lets the whole wait pass at once, and the next step comes in it.
  kbd::clearBuffer();
  play("wait 500\nkey B\n");
  // One poll lets the script begin its wait before the delay is measured. The 600 ms delay then
  // covers the 500 ms wait, and B arrives inside it without another poll.
  kbd::keyPressed();
  const double before = host_.now();
  dosclock::delay(600);
  EXPECT_NEAR(host_.now() - before, 0.6, 1e-6);
  EXPECT_EQ(kbd::waitingBytes(), 1);
  EXPECT_EQ(kbd::readChar(), 'B');
}

TEST_F(HostPlay, PollsAdvanceTheClock) {
  // 3723 seconds after midnight is 1 h (3600), 2 min (120) and 3 s. The long wait keeps the script
  // from running out during the test.
  play("machine start-time 3723\nwait 100000\n");
  int h, m, s, hundredths;
  dosclock::timeOfDay(h, m, s, hundredths);
  EXPECT_EQ(h, 1);
  EXPECT_EQ(m, 2);
  EXPECT_EQ(s, 3);
  dosclock::delay(1500);
  dosclock::timeOfDay(h, m, s, hundredths);
  EXPECT_EQ(s, 4);
  // 1.5 s after 1:02:03 is 4.50 s; 49 is accepted too, for a fraction cut off just below the half.
  EXPECT_GE(hundredths, 49);
  EXPECT_LE(hundredths, 50);
}

TEST_F(HostPlay, MachineLinesSetUpTheHost) {
  // Machine lines take effect without a mouse or key poll: the two calls below come straight after
  // the script is set.
  play("machine no-display\nmachine no-mouse\n");
  EXPECT_FALSE(gfx::registerDriver());
  EXPECT_FALSE(mousedrv::reset());
}

TEST_F(HostPlay, EndHandlerWhenTheScriptRunsOut) {
  play("key A\n");
  kbd::keyPressed();
  kbd::keyPressed();
  EXPECT_EQ(ends_, 0);
  kbd::keyPressed();
  EXPECT_EQ(ends_, 1);
  EXPECT_FALSE(failed_);
  EXPECT_EQ(message_, "");
}

TEST_F(HostPlay, PassingExpectationsLetTheScriptGoOn) {
  vga::setPixel(3, 4, 12);
  ::testing::internal::CaptureStdout();
  // The transcript that expect-output searches is filled even while the test framework captures
  // standard output. "lo th" is a piece from the middle of this text.
  console::writeText("Hello there");
  console::flush();
  ::testing::internal::GetCapturedStdout();
  host_.setPictureSource([](int x, int y) -> uint8_t { return x == 7 && y == 8; });
  play(
      "expect-pixel 3 4 12\nexpect-pixel 5 5 0\nexpect-cell 7 8 1\nexpect-cell 0 0 0\n"
      "expect-display on\nexpect-output lo th\nkey q\nexpect-keys 1\n");
  // Ten polls are enough for eight steps because expectations do not each take the two-poll gap of
  // an input step; with it the last would come at poll 15. The loop polls the mouse and reads no
  // key, so q is still waiting for expect-keys.
  for (int i = 0; i < 10 && !ends_; ++i) pollMouse();
  EXPECT_EQ(ends_, 1);
  EXPECT_FALSE(failed_) << message_;
}

TEST_F(HostPlay, AFailedExpectationEndsWithTheScriptLine) {
  host_.setPictureSource([](int, int) -> uint8_t { return 0; });
  vga::setDisplayEnabled(false);
  struct Case {
    const char* step;
    const char* says;
  };
  const Case cases[] = {
      {"expect-pixel 10 11 4", "test.play:3 (expect-pixel): pixel (10,11) is colour 0, expected 4"},
      {"expect-cell 1 2 1", "test.play:3 (expect-cell)"},
      {"expect-display on", "test.play:3 (expect-display): the display is off"},
      {"expect-output never printed", "test.play:3 (expect-output)"},
      {"expect-keys 2", "test.play:3 (expect-keys): 0 key bytes wait"},
      {"expect-only-output lo", "test.play:3 (expect-only-output)"},
  };
  for (const Case& c : cases) {
    ends_ = 0;
    play(std::string("# first\nwait 1\n") + c.step + "\nkey z\n");
    for (int i = 0; i < 10 && !ends_; ++i) pollMouse();
    EXPECT_EQ(ends_, 1) << c.step;
    EXPECT_TRUE(failed_) << c.step;
    EXPECT_NE(message_.find(c.says), std::string::npos) << c.step << " -> " << message_;
    // Nothing after the failure is played.
    for (int i = 0; i < 5; ++i) pollMouse();
    EXPECT_EQ(kbd::waitingBytes(), 0) << c.step;
  }
}

TEST_F(HostPlay, OnlyOutputIsTheWholeOutputLessItsLastLineBreak) {
  ::testing::internal::CaptureStdout();
  console::writeLine("Packed !!");
  console::flush();
  ::testing::internal::GetCapturedStdout();
  // writeLine ended the text with a line break, which the step leaves out of the comparison.
  // Unlike expect-output, a mere part of the output would not do.
  play("expect-only-output Packed !!\n");
  for (int i = 0; i < 5 && !ends_; ++i) pollMouse();
  EXPECT_FALSE(failed_) << message_;
}

TEST_F(HostPlay, CloseLeavesOneRequestPendingAndHooksSeeEveryPoll) {
  // Takes any request still pending from before, so that the checks below see this script's own.
  platform::takeCloseRequest();
  std::vector<platform::Poll> seen;
  host_.setPollHook([&](platform::Poll kind) { seen.push_back(kind); });
  play("close\nclose\n");
  pollMouse();
  EXPECT_TRUE(platform::closePending());
  kbd::keyPressed();
  dosclock::delay(5);
  // One entry per call, in order: the whole 5 ms delay is reported as a single poll.
  EXPECT_EQ(seen, (std::vector<platform::Poll>{platform::Poll::mouse, platform::Poll::key, platform::Poll::delay}));
  for (int i = 0; i < 5; ++i) pollMouse();
  // Two presses of the close button ask once.
  EXPECT_TRUE(platform::takeCloseRequest());
  EXPECT_FALSE(platform::closePending());
  EXPECT_FALSE(platform::takeCloseRequest());
  // The hook refers to the local vector seen, so it must be gone before the vector is.
  host_.setPollHook(nullptr);
}

TEST_F(HostPlay, AClickNeverReadFailsNamingWhatWasPolled) {
  play("wait 1\nclick left\n");
  // Delays pass time but never read the mouse, so the click cannot finish. The host gives up
  // within the 200 virtual seconds, and names the kind of poll it did see.
  for (int i = 0; i < 200 && !ends_; ++i) dosclock::delay(1000);
  EXPECT_EQ(ends_, 1);
  EXPECT_TRUE(failed_);
  EXPECT_NE(message_.find("test.play:2 (click)"), std::string::npos) << message_;
  EXPECT_NE(message_.find("delays"), std::string::npos) << message_;
}

TEST_F(HostPlay, ExpectExitFailsWhenTheProgramGoesOnWaiting) {
  play("key A\nexpect-exit\n");
  for (int i = 0; i < 200000 && !ends_; ++i) kbd::keyPressed();
  EXPECT_EQ(ends_, 1);
  EXPECT_TRUE(failed_);
  EXPECT_NE(message_.find("test.play:2 (expect-exit)"), std::string::npos) << message_;
  EXPECT_NE(message_.find("key tests"), std::string::npos) << message_;
}

TEST_F(HostPlay, StepsLeftAfterTheProgramEnded) {
  host_.setPictureSource([](int, int) -> uint8_t { return 0; });
  // The program ends right after the expect-exit was reached.
  play("key A\nexpect-exit\nexpect-keys 1\nwait 10\nexpect-cell 0 0 0\n");
  // The first poll plays A and the third reaches expect-exit. finishAfterExit then runs the
  // remaining steps without a program: A was not read, so expect-keys 1 holds. The outcome is
  // returned, and the end handler is not called.
  for (int i = 0; i < 3; ++i) kbd::keyPressed();
  const Outcome<> finished = host_.finishAfterExit();
  EXPECT_TRUE(finished.ok()) << finished.reason();
  EXPECT_EQ(ends_, 0);

  // An input step cannot be played once the program is gone.
  kbd::clearBuffer();
  play("key A\nkey B\n");
  // One poll plays A and leaves B unplayed. A key needs a running program to receive it, so the
  // leftover step is an error, unlike the leftover expectations above.
  kbd::keyPressed();
  const Outcome<> afterInput = host_.finishAfterExit();
  EXPECT_FALSE(afterInput.ok());
  EXPECT_NE(afterInput.reason().find("test.play:2 (key): the program had already ended"), std::string::npos)
      << afterInput.reason();

  play("expect-keys 5\n");
  const Outcome<> unmet = host_.finishAfterExit();
  EXPECT_FALSE(unmet.ok());
  EXPECT_NE(unmet.reason().find("test.play:1 (expect-keys)"), std::string::npos) << unmet.reason();
}

TEST_F(HostPlay, ShotsAndPicturesAreWritten) {
  // A writable array, because mkdtemp puts the name it chose in place of the X's.
  char pattern[] = "/tmp/telmix-shots-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  gfx::setFillColour(4);
  gfx::bar(0, 0, 9, 9);
  host_.setPictureSource([](int x, int y) -> uint8_t { return x == 130 && y == 0; });
  // The last shot names a folder that does not exist. It is not created, so the step fails and
  // ends the script after the first two files are written.
  play("shot " + dir + "/screen.png\npicture " + dir + "/work.pbm\nshot " + dir + "/no/such/folder.png\n");
  for (int i = 0; i < 5 && !ends_; ++i) pollMouse();

  std::ifstream png(dir + "/screen.png", std::ios::binary);
  std::string head(8, '\0');
  png.read(head.data(), 8);
  EXPECT_EQ(head, "\x89PNG\r\n\x1a\n");

  std::ifstream pbm(dir + "/work.pbm");
  const std::string text{std::istreambuf_iterator<char>(pbm), std::istreambuf_iterator<char>()};
  ASSERT_EQ(text.rfind("P1\n131 64\n", 0), 0u);
  // The header "P1\n131 64\n" is 10 characters long, so the first row starts at 10. Its 131 digits
  // with 130 spaces between them make 261 characters, and the cell set at x = 130 is the last
  // digit.
  const std::string firstRow = text.substr(10, text.find('\n', 10) - 10);
  EXPECT_EQ(firstRow.size(), 131u * 2 - 1);
  EXPECT_EQ(firstRow.substr(0, 4), "0 0 ");
  EXPECT_EQ(firstRow.back(), '1');
  // The count starts after the header, which has ones of its own in P1 and 131.
  const std::string cells = text.substr(10);
  EXPECT_EQ(std::count(cells.begin(), cells.end(), '1'), 1);

  EXPECT_EQ(ends_, 1);
  EXPECT_TRUE(failed_);
  EXPECT_NE(message_.find("test.play:3 (shot): cannot write"), std::string::npos) << message_;
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace
