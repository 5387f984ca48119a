#include "settings/config_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "image/canvas.h"
#include "print/dialog_fixture.h"
#include "print/pcl_output.h"
#include "print/scripted_printer.h"
#include "ui/message_box.h"

namespace {

struct Settings {
  bool saver;
  double speed;
  int marker, port, resolution;
  bool operator==(const Settings&) const = default;
};

Settings current() { return {screenSaverEnabled, mouseSpeed, markerColour, printerPortNumber, resolutionChoice}; }

const Settings kAtStart = {false, 1.5, 12, 1, 2};

std::string centre(const MenuRect& r) {
  return std::to_string((r.x1 + r.x2) / 2) + " " + std::to_string((r.y1 + r.y2) / 2);
}

enum class Field { saver, speed, marker, port, resolution };

// The menu's fourteen choices: the setting, the value a click sets, where it
// is clicked and the rectangle marked while it is chosen.
struct Choice {
  Field field;
  double value;
  MenuRect click, mark;
};
const Choice kChoices[] = {
    {Field::saver, 1, {356, 109, 400, 137}, {357, 110, 399, 136}},
    {Field::saver, 0, {406, 109, 450, 137}, {407, 110, 449, 138}},
    {Field::speed, 1.0, {366, 148, 389, 171}, {367, 149, 389, 171}},
    {Field::speed, 1.5, {392, 148, 415, 171}, {393, 149, 415, 171}},
    {Field::speed, 2.0, {418, 148, 441, 171}, {419, 149, 441, 171}},
    {Field::marker, 12, {366, 184, 389, 207}, {367, 185, 389, 207}},
    {Field::marker, 2, {392, 184, 415, 207}, {393, 185, 415, 207}},
    {Field::marker, 9, {418, 184, 441, 207}, {419, 185, 441, 207}},
    {Field::port, 1, {392, 220, 415, 243}, {393, 221, 415, 243}},
    {Field::port, 2, {418, 220, 441, 243}, {419, 221, 441, 243}},
    {Field::resolution, 0, {340, 256, 363, 279}, {341, 257, 364, 280}},
    {Field::resolution, 1, {366, 256, 389, 279}, {367, 257, 390, 280}},
    {Field::resolution, 2, {392, 256, 415, 279}, {393, 257, 416, 280}},
    {Field::resolution, 3, {418, 256, 441, 279}, {419, 257, 442, 280}},
};

double valueOf(const Settings& s, Field f) {
  switch (f) {
    case Field::saver: return s.saver;
    case Field::speed: return s.speed;
    case Field::marker: return s.marker;
    case Field::port: return s.port;
    case Field::resolution: return s.resolution;
  }
  return -1;
}

Settings with(Settings s, const Choice& c) {
  switch (c.field) {
    case Field::saver: s.saver = c.value != 0; break;
    case Field::speed: s.speed = c.value; break;
    case Field::marker: s.marker = static_cast<int>(c.value); break;
    case Field::port: s.port = static_cast<int>(c.value); break;
    case Field::resolution: s.resolution = static_cast<int>(c.value); break;
  }
  return s;
}

// A pixel of the choice's box that is light grey (7) unmarked and cyan (3) marked.
std::string markPixel(const Choice& c) {
  return std::to_string(c.mark.x1 + 1) + " " + std::to_string(c.mark.y1 + 1);
}

// Expectations that exactly the choices holding their setting's value are marked.
std::string marksAre(const Settings& s) {
  std::string lines;
  for (const Choice& c : kChoices)
    lines += "expect-pixel " + markPixel(c) + (valueOf(s, c.field) == c.value ? " 3\n" : " 7\n");
  return lines;
}

const char* kLeave = "move 250 270\nclick left\nwait 20\n";

class ConfigMenuTest : public DialogFixture {
 protected:
  // The screen apart from the readout, which follows the pointer.
  static std::vector<uint8_t> screenButReadout() {
    std::vector<uint8_t> s = screen();
    for (int y = 430; y < vga::kHeight; ++y)
      for (int x = 480; x < vga::kWidth; ++x) s[y * vga::kWidth + x] = 0;
    return s;
  }
};

TEST_F(ConfigMenuTest, EveryChoiceSetsItsValueAndMovesTheMark) {
  for (const Choice& c : kChoices) {
    setInitialValues();
    applyMouseSpeed();
    const Settings expected = with(kAtStart, c);
    play("key c\nwait 20\n" + marksAre(kAtStart) + "move " + centre(c.click) + "\nclick left\nwait 20\n" +
         marksAre(expected) + kLeave);
    EXPECT_EQ(current(), expected) << centre(c.click);
    // The speed is felt at once: ratios 8 / 16, 12 / 24, 16 / 32.
    EXPECT_EQ(mousedrv::horizontalRatio(), static_cast<int>(8 * expected.speed));
    EXPECT_EQ(mousedrv::verticalRatio(), static_cast<int>(16 * expected.speed));
  }
}

TEST_F(ConfigMenuTest, TheChosenResolutionIsTheOneThePrintCarries) {
  struct Case {
    const char* at;  // inside the choice's click rectangle
    const char* sent;
  };
  const Case cases[] = {
      {"351 267", "\x1b*t300R"}, {"377 267", "\x1b*t150R"}, {"403 267", "\x1b*t100R"}, {"429 267", "\x1b*t75R"}};
  ScriptedPrinter printer;
  usePrinterService(&printer);
  for (const Case& c : cases) {
    printer = ScriptedPrinter{};
    play("key c\nwait 20\nmove " + std::string(c.at) + "\nclick left\nwait 20\n" + kLeave +
         "key p\nwait 20\nclick left\nwait 20\n");
    EXPECT_NE(printer.taken.find(c.sent), std::string::npos) << c.sent + 1;
  }
  usePrinterService(nullptr);
}

TEST_F(ConfigMenuTest, OnlyAPressOnAChoiceChangesAnything) {
  // The current choice again, between boxes, on a label, the LPT box, the
  // grey, the outline of the exit button's neighbours; and a drag from
  // speed 1 across speed 2 and 3 to a marker colour box.
  play("key c\nwait 20\n"
       "move 403 159\nclick left\nmove 390 160\nclick left\nmove 416 195\nclick left\n"
       "move 250 124\nclick left\nmove 360 230\nclick left\nmove 330 150\nclick left\n"
       "move 340 245\nclick left\nmove 405 120\nclick left\nwait 20\n" +
       marksAre({false, 1.5, 12, 1, 2}) +
       "move 377 159\npress left\nwait 20\nmove 403 159\nwait 20\nmove 429 159\nwait 20\nmove 429 195\n"
       "wait 20\nrelease left\nwait 20\n" +
       marksAre({false, 1.0, 12, 1, 2}) + kLeave);
  EXPECT_EQ(current(), (Settings{false, 1.0, 12, 1, 2}));
}

TEST_F(ConfigMenuTest, KeysAreNotReadAndTheMenuShowsCurrentValuesWhenReopened) {
  const std::vector<uint8_t> before = screenButReadout();
  play("key c\nwait 20\ntype 123\nkey Esc\nkey Enter\nkey c\nwait 20\n"
       "expect-pixel 177 101 8\n"  // still open
       "move 378 120\nclick left\nmove 429 159\nclick left\nmove 403 195\nclick left\n"
       "move 429 231\nclick left\nmove 429 267\nclick left\n" + std::string(kLeave));
  const Settings chosen = {true, 2.0, 2, 2, 3};
  EXPECT_EQ(current(), chosen);
  EXPECT_FALSE(exitRequested);
  EXPECT_FALSE(kbd::keyPressed());
  EXPECT_EQ(screenButReadout(), before);
  EXPECT_EQ(mousedrv::minX(), 0);
  EXPECT_EQ(mousedrv::maxX(), 639);
  EXPECT_EQ(mousedrv::maxY(), 479);
  play("key c\nwait 20\n" + marksAre(chosen) + kLeave);
}

TEST_F(ConfigMenuTest, DrawsItsPicturesAndMessage) {
  play("key c\nwait 20\n" + snapshotStep() + kLeave);
  ASSERT_FALSE(snapshot.empty());
  // Each of the nine pictures puts black on its light grey box, and nothing
  // else in the box is black but the option numbers.
  const MenuRect pictures[9] = {{199, 119, 313, 128}, {196, 155, 317, 164}, {204, 190, 307, 199},
                                {203, 227, 306, 239}, {346, 226, 377, 235}, {343, 260, 359, 276},
                                {369, 260, 385, 276}, {395, 260, 411, 276}, {421, 260, 437, 276}};
  for (const MenuRect& r : pictures) {
    int black = 0;
    for (int y = r.y1; y <= r.y2; ++y)
      for (int x = r.x1; x <= r.x2; ++x) black += snapshotPixel(x, y) == 0;
    EXPECT_GT(black, 20) << centre(r);
  }
  EXPECT_EQ(snapshotPixel(196, 113), 7);
  EXPECT_EQ(snapshotPixel(176, 100), 15);
  EXPECT_EQ(snapshotPixel(180, 290), 8);
  // The message, as the message box writes it.
  const std::vector<uint8_t> menu = snapshot;
  messageBoxLine1("The screen saver is not recommended for slow PC");
  messageBoxLine2("(if set, it works after 60 seconds of inactivity)");
  for (int y = 423; y <= 471; ++y)
    for (int x = 0; x <= 471; ++x) ASSERT_EQ(menu[y * vga::kWidth + x], vga::pixel(x, y)) << x << "," << y;
}

TEST_F(ConfigMenuTest, SettingsTakeEffectAtOnce) {
  // The screen saver armed blanks after 60 s without activity.
  play("wait 61000\nexpect-display on\nkey c\nwait 20\nmove 378 120\nclick left\n" + std::string(kLeave) +
       "move 300 400\nwait 61000\nexpect-display off\nmove 310 400\nwait 50\nexpect-display on\n");
  EXPECT_TRUE(screenSaverEnabled);
  // A new marker colour is used by the next cross-hair.
  play("key c\nwait 20\nmove 429 195\nclick left\n" + std::string(kLeave));
  drawCrossHair(10, 10);
  EXPECT_EQ(vga::pixel(43 + 4 * 10, 54 + 4 * 20), 9);
  eraseCrossHair(10, 10);
  // Off again: no blanking.
  play("key c\nwait 20\nmove 428 120\nclick left\n" + std::string(kLeave) +
       "move 300 400\nwait 61000\nexpect-display on\n");
}

}  // namespace
