/*
 * Shows a menu driven by one table, configChoices, which ties each clickable rectangle to a
 * setting, a value and a rectangle to mark. A press is looked up in the table, the value goes
 * straight into the editor's global settings, and the mark moves by swapping two colours on the
 * screen itself. No record of the marked box is kept: it is worked out from the current setting,
 * so marks and settings must change in step.
 */
#include "settings/config_menu.h"

#include <string_view>

#include "editor/editor_state.h"
#include "editor/mouse.h"
#include "editor/resource.h"
#include "platform/graphics.h"
#include "ui/buttons.h"
#include "ui/label_stream.h"
#include "ui/message_box.h"
#include "ui/window.h"

// Some marked rectangles reach one pixel past their boxes, onto the grey
// background or the white outline; as neither is colour 7 or 3, the swap
// leaves those pixels alone.
const ConfigChoice configChoices[kConfigChoices] = {
    {ConfigSetting::screenSaver, {356, 109, 400, 137}, 1, {357, 110, 399, 136}},
    {ConfigSetting::screenSaver, {406, 109, 450, 137}, 0, {407, 110, 449, 138}},
    {ConfigSetting::pointerSpeed, {366, 148, 389, 171}, 1.0, {367, 149, 389, 171}},
    {ConfigSetting::pointerSpeed, {392, 148, 415, 171}, 1.5, {393, 149, 415, 171}},
    {ConfigSetting::pointerSpeed, {418, 148, 441, 171}, 2.0, {419, 149, 441, 171}},
    {ConfigSetting::markerColour, {366, 184, 389, 207}, 12, {367, 185, 389, 207}},
    {ConfigSetting::markerColour, {392, 184, 415, 207}, 2, {393, 185, 415, 207}},
    {ConfigSetting::markerColour, {418, 184, 441, 207}, 9, {419, 185, 441, 207}},
    {ConfigSetting::printerPort, {392, 220, 415, 243}, 1, {393, 221, 415, 243}},
    {ConfigSetting::printerPort, {418, 220, 441, 243}, 2, {419, 221, 441, 243}},
    {ConfigSetting::resolution, {340, 256, 363, 279}, 0, {341, 257, 364, 280}},
    {ConfigSetting::resolution, {366, 256, 389, 279}, 1, {367, 257, 390, 280}},
    {ConfigSetting::resolution, {392, 256, 415, 279}, 2, {393, 257, 416, 280}},
    {ConfigSetting::resolution, {418, 256, 441, 279}, 3, {419, 257, 442, 280}},
};

namespace {

struct LabelPlace {
  int x, y, w, h;
};

// The nine pictures of the menu's block, in stream order.
constexpr LabelPlace kLabels[9] = {
    {199, 119, 115, 10}, {196, 155, 122, 10}, {204, 190, 104, 10}, {203, 227, 104, 13}, {346, 226, 32, 10},
    {343, 260, 17, 17},  {369, 260, 17, 17},  {395, 260, 17, 17},  {421, 260, 17, 17},
};

// The option boxes, (x, y)-(x + 21, y + 21), and their numbers.
struct OptionBox {
  int x, y;
  char digit;
};
// The digits are only labels: speed box '2' sets 1.5 and marker box '1' sets colour 12, as
// configChoices says.
constexpr OptionBox kOptions[8] = {
    {367, 149, '1'}, {393, 149, '2'}, {419, 149, '3'}, {367, 185, '1'},
    {393, 185, '2'}, {419, 185, '3'}, {393, 221, '1'}, {419, 221, '2'},
};

const MenuRect kExitButton = {233, 256, 277, 284};

double currentValue(ConfigSetting setting) {
  switch (setting) {
    case ConfigSetting::screenSaver: return screenSaverEnabled ? 1 : 0;
    case ConfigSetting::pointerSpeed: return mouseSpeed;
    case ConfigSetting::markerColour: return markerColour;
    case ConfigSetting::printerPort: return printerPortNumber;
    case ConfigSetting::resolution: return resolutionChoice;
  }
  // Reached only by a value outside the enumeration; -1 equals no value in the table, so nothing
  // would be marked.
  return -1;
}

void storeValue(ConfigSetting setting, double value) {
  switch (setting) {
    case ConfigSetting::screenSaver: screenSaverEnabled = value != 0; break;
    case ConfigSetting::pointerSpeed:
      // Stored before applyMouseSpeed is called, as that call is handed no speed of its own.
      mouseSpeed = value;
      applyMouseSpeed();
      break;
    case ConfigSetting::markerColour: markerColour = static_cast<uint8_t>(value); break;
    case ConfigSetting::printerPort: printerPortNumber = static_cast<uint8_t>(value); break;
    case ConfigSetting::resolution: resolutionChoice = static_cast<uint8_t>(value); break;
  }
}

// Colour 7 becomes 3 and 3 becomes 7; twice gives the look back.
void swapMarkColours(const MenuRect& r) {
  for (int y = r.y1; y <= r.y2; ++y)
    for (int x = r.x1; x <= r.x2; ++x) {
      const int c = gfx::getPixel(x, y);
      // The else keeps a pixel just turned from 7 to 3 from being turned back at once.
      if (c == 7) gfx::putPixel(x, y, 3);
      else if (c == 3) gfx::putPixel(x, y, 7);
    }
}

// Works as a toggle: the first call marks the current choice, a second one with the same value
// unmarks it. A setting whose value is not in the table gets no mark.
void markCurrent(ConfigSetting setting) {
  for (const ConfigChoice& choice : configChoices)
    if (choice.setting == setting && choiceIsCurrent(choice)) swapMarkColours(choice.mark);
}

// The old mark must go before the new value is stored, because markCurrent finds it through the
// current value. From speed 1.0 to 2.0, the box at x 367 is swapped back, 2.0 is stored, and the
// box at x 419 is swapped. Choosing the current value again swaps the same box twice and leaves it
// marked.
void choose(const ConfigChoice& choice) {
  markCurrent(choice.setting);
  storeValue(choice.setting, choice.value);
  swapMarkColours(choice.mark);
}

void drawMenu() {
  gfx::setFillColour(8);
  gfx::bar(177, 101, 464, 295);
  gfx::setFillColour(7);
  for (int i = 0; i < 4; ++i) gfx::bar(196, 113 + 36 * i, 318, 135 + 36 * i);
  gfx::bar(341, 221, 383, 242);
  for (int i = 0; i < 4; ++i) gfx::bar(341 + 26 * i, 257, 362 + 26 * i, 278);
  for (const OptionBox& o : kOptions) gfx::bar(o.x, o.y, o.x + 21, o.y + 21);

  gfx::setColour(15);
  gfx::rectangle(176, 100, 465, 296);
  for (int i = 0; i < 4; ++i) gfx::rectangle(195, 112 + 36 * i, 319, 135 + 36 * i);
  gfx::rectangle(340, 220, 384, 243);
  for (int i = 0; i < 4; ++i) gfx::rectangle(340 + 26 * i, 256, 363 + 26 * i, 279);
  for (const OptionBox& o : kOptions) gfx::rectangle(o.x - 1, o.y - 1, o.x + 22, o.y + 22);

  gfx::setColour(0);
  // The digit is a lone char with no terminating zero, hence the explicit length of 1.
  for (const OptionBox& o : kOptions) gfx::outTextXY(o.x + 7, o.y + 7, std::string_view(&o.digit, 1));

  LabelStream labels = openLabelStream(resource::kConfigMenuOffset, resource::kConfigMenuLength);
  for (const LabelPlace& l : kLabels) drawLabel(labels, l.x, l.y, l.w, l.h);

  drawButton(0, 406, 109);
  drawButton(1, 356, 109);
  drawButton(2, 233, 256);

  // Marking comes last since it recolours pixels already drawn; anything painted over a box later
  // would spoil its mark and the swap that removes it.
  for (ConfigSetting s : {ConfigSetting::screenSaver, ConfigSetting::pointerSpeed, ConfigSetting::markerColour,
                          ConfigSetting::printerPort, ConfigSetting::resolution})
    markCurrent(s);
}

bool pointerInRect(const MenuRect& r) { return pointerIn(r.x1, r.y1, r.x2, r.y2); }

}  // namespace

// Exact comparison of doubles works here because the table's values, 1.5 included, have exact
// binary forms.
bool choiceIsCurrent(const ConfigChoice& choice) { return currentValue(choice.setting) == choice.value; }

void runConfigMenu() {
  ScreenWindow window;
  window.save(176, 100, 465, 296);
  drawMenu();
  confinePointer(176, 100, 465, 296);
  placePointer(320, 180);
  clearMessageBox();
  messageBoxLine1("The screen saver is not recommended for slow PC");
  messageBoxLine2("(if set, it works after 60 seconds of inactivity)");
  showPointer();

  // Only the press counts: the choice under the pointer when the button went down.
  for (;;) {
    pollMouse();
    if (!anyButtonHeld()) continue;
    // The swap reads the screen back, so the pointer's own pixels must be out of the way while a
    // choice is marked.
    hidePointer();
    // The click rectangles do not overlap, so one position picks at most one choice even without a
    // break.
    for (const ConfigChoice& choice : configChoices)
      if (pointerInRect(choice.click)) choose(choice);
    showPointer();
    waitRelease();
    // The leave button ends at x 277 and the choices start at x 340, so a press on it sets
    // nothing.
    if (pointerInRect(kExitButton)) break;
  }

  hidePointer();
  removeMessageBox();
  confinePointer(0, 0, 639, 479);
  waitRelease();
  // Only pixels are put back; the settings chosen stay, as the menu has no cancel.
  window.restore();
  waitRelease();
}
