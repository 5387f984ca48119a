// Every key and every icon of the dispatch tables, through a pass of the main
// loop: the icon the tables name, and no other, is lit while its command runs,
// and no icon is lit after it. Commands that open a window are answered with
// Esc, with presses on the windows' leave buttons, and their button presses
// released, so the check holds whether a command returns at once or runs a
// dialog of its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "app/editor_fixture.h"
#include "exchange/grob_file.h"
#include "platform/headless/script.h"

namespace {

using Lit = std::set<int>;

// The icons showing green: light grey turned colour 2 in their squares.
Lit litIcons() {
  Lit lit;
  for (int i = 1; i <= 24; ++i) {
    const int x0 = i <= 8 ? 8 : i <= 16 ? 576 : 608;
    const int y0 = 56 + 32 * ((i - 1) % 8);
    for (int y = y0; y <= y0 + 22 && !lit.count(i); ++y)
      for (int x = x0; x <= x0 + 22; ++x)
        if (vga::pixel(x, y) == 2) {
          lit.insert(i);
          break;
        }
  }
  return lit;
}

std::string show(const Lit& lit) {
  std::string s = "{";
  for (int i : lit) s += (s.size() > 1 ? "," : "") + std::to_string(i);
  return s + "}";
}

// What one command did to the icons.
struct Record {
  std::vector<int> calls;   // highlightIcon's icons, in order
  std::vector<Lit> after;   // the lit icons after each call
  std::vector<Lit> during;  // the lit icons at each input poll between the first and last call
};

Record* recording = nullptr;  // the record of the command running now

void observeHighlight(int icon) {
  if (!recording) return;
  recording->calls.push_back(icon);
  recording->after.push_back(litIcons());
}

class DispatchHighlightTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    highlightObserver = observeHighlight;
    host.setPollHook([this](platform::Poll kind) { answer(kind); });
  }
  void TearDown() override {
    highlightObserver = nullptr;
    recording = nullptr;
    host.setPollHook(nullptr);
    EditorFixture::TearDown();
  }

  // Inside a command: note the lit icons, release held buttons, and now and
  // then press Esc, which closes every window of the editor.
  void answer(platform::Poll kind) {
    if (!recording) return;
    if (++polls_ > 200000) {
      std::fprintf(stderr, "%s: a command never returned\n", what_.c_str());
      std::_Exit(1);
    }
    const bool between = !recording->calls.empty() && recording->after.back().count(recording->calls.front());
    if (between) recording->during.push_back(litIcons());
    // A press is released once the program has read it.
    if (kind == platform::Poll::mouse && mousedrv::buttons() != 0) {
      if (pressSeen_) mousedrv::notifyButtons(0);
      pressSeen_ = true;
    }
    if (polls_ % 50 == 0 && kbd::waitingBytes() == 0) kbd::pushChar(27);
    // Windows that read no keys close by a button: press, in turn, where each
    // window's leave or close button lies (none of them on an icon or on a
    // yes button).
    static const int kLeaveButtons[][2] = {
        {240, 75},   // print dialog
        {255, 270},  // config menu
        {380, 235},  // effects menu
        {300, 290},  // zoom window
        {300, 255},  // transfer menu
        {105, 355},  // backup panel
        {250, 355},  // look-small panel
        {515, 290},  // help screen, information pages
        {300, 228},  // file name dialog
    };
    constexpr int kCount = sizeof kLeaveButtons / sizeof kLeaveButtons[0];
    if (polls_ % 50 == 25 && kind == platform::Poll::mouse && mousedrv::buttons() == 0) {
      const int* at = kLeaveButtons[(polls_ / 50) % kCount];
      mousedrv::notifyPosition(at[0], at[1]);
      mousedrv::notifyButtons(1);
      pressSeen_ = false;
    }
  }

  // One pass of the main loop with the pointer at (x, y), the buttons and
  // the key bytes given; checks what it did to the icons.
  void check(const std::string& what, int icon, int x, int y, uint16_t buttons, const std::vector<uint8_t>& bytes) {
    kbd::clearBuffer();
    confinePointer(0, 0, 639, 479);
    snapMode = specialMode = false;
    mousedrv::notifyPosition(x, y);
    mousedrv::notifyButtons(buttons);
    if (bytes.size() == 2 && bytes[0] == 0)
      kbd::pushExtended(bytes[1]);
    else
      for (uint8_t b : bytes) kbd::pushChar(b);
    ASSERT_EQ(litIcons(), Lit{}) << what << ": an icon is lit before";

    Record record;
    what_ = what;
    polls_ = 0;
    pressSeen_ = false;
    recording = &record;
    runMainLoopPass();
    recording = nullptr;
    mousedrv::notifyButtons(0);

    EXPECT_FALSE(exitRequested) << what;
    EXPECT_TRUE(mousedrv::pointerVisible()) << what << ": the pointer is left hidden";
    // The lock keys set ranges of their own; the text tool leaves rows 0..439, as designed.
    const bool locks = what == "key Del" || what == "key Home" || what == "key End" || what == "key PgUp";
    const int bottom = what == "key T" || what == "key t" || what == "icon 22" ? 439 : 479;
    if (!locks) {
      EXPECT_TRUE(mousedrv::minX() == 0 && mousedrv::maxX() == 639 && mousedrv::minY() == 0 &&
                  mousedrv::maxY() == bottom)
          << what << ": the pointer is left confined";
    }
    EXPECT_EQ(litIcons(), Lit{}) << what << ": lit after its command";
    if (icon == 0) {
      EXPECT_TRUE(record.calls.empty()) << what << ": highlights icon " << record.calls.front();
      return;
    }
    ASSERT_FALSE(record.calls.empty()) << what << ": icon " << icon << " never lit";
    for (int c : record.calls) EXPECT_EQ(c, icon) << what;
    EXPECT_EQ(record.after.front(), Lit{icon}) << what << ": lit " << show(record.after.front());
    for (const Lit& lit : record.during) EXPECT_EQ(lit, Lit{icon}) << what << ": lit " << show(lit) << " meanwhile";
  }

  std::string what_;
  int polls_ = 0;
  bool pressSeen_ = false;
};

TEST_F(DispatchHighlightTest, EveryKeyLightsTheIconItsRowNames) {
  struct Row {
    const char* key;
    int icon;  // 0: none
  };
  const Row rows[] = {
      {"+", 2},    {"-", 2},    {"Up", 0},   {"Down", 0},  {"Left", 0},  {"Right", 0}, {"F1", 6},
      {"F2", 5},   {"F3", 0},   {"F4", 16},  {"F5", 0},    {"F6", 0},    {"F7", 0},    {"F8", 0},
      {"F9", 0},   {"F10", 0},  {"P", 1},    {"p", 1},     {"C", 3},     {"c", 3},     {"Z", 14},
      {"z", 14},   {"H", 2},    {"h", 2},    {"S", 21},    {"s", 21},    {"L", 13},    {"l", 13},
      {"Esc", 8},  {"Backspace", 24},        {"T", 22},    {"t", 22},    {"E", 4},     {"e", 4},
      {"0", 0},    {"1", 0},    {"2", 0},    {"3", 0},     {"4", 0},     {"5", 0},     {"Ins", 0},
      {"Del", 0},  {"Home", 0}, {"End", 0},  {"PgUp", 0},  {"PgDn", 0},
      // Ctrl+S (with no file to save back to: the dialog of S), Ctrl+Z, Ctrl+Y.
      {"code:19", 21}, {"code:26", 0}, {"code:25", 0},
      // Keys without a row.
      {"q", 0},    {"Enter", 0}, {"Tab", 0},
  };
  grobSaveBackPath.clear();
  for (const Row& row : rows) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(headless::keyBytes(row.key, bytes)) << row.key;
    // The pointer off the canvas and off the icons.
    check(std::string("key ") + row.key, row.icon, 300, 400, 0, bytes);
  }
}

TEST_F(DispatchHighlightTest, EveryIconClickLightsThatIconAndThePanelsNone) {
  for (int i = 1; i <= 24; ++i) {
    const int x = (i <= 8 ? 8 : i <= 16 ? 576 : 608) + 12;
    const int y = 56 + 32 * ((i - 1) % 8) + 12;
    check("icon " + std::to_string(i), i, x, y, 1, {});
  }
  const int panels[][2] = {{50, 350}, {200, 350}, {470, 350}, {540, 350}, {600, 360}};
  for (const auto& p : panels)
    check("panel at " + std::to_string(p[0]) + "," + std::to_string(p[1]), 0, p[0], p[1], 1, {});
}

}  // namespace
