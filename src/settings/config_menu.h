// The config menu: five settings set with the mouse, each taking effect at
// once: the screen saver, the pointer speed, the marker colour, the printer
// port and the print resolution.
#pragma once

struct MenuRect {
  int x1, y1, x2, y2;
};

enum class ConfigSetting { screenSaver, pointerSpeed, markerColour, printerPort, resolution };

// One choice of the menu: where it is clicked, the value it sets and the
// rectangle whose colours 7 and 3 are swapped while it is chosen.
struct ConfigChoice {
  ConfigSetting setting;
  MenuRect click;
  double value;
  MenuRect mark;
};

constexpr int kConfigChoices = 14;
extern const ConfigChoice configChoices[kConfigChoices];

// True when the setting currently holds this choice's value.
bool choiceIsCurrent(const ConfigChoice& choice);

// Key C, icon 3.
void runConfigMenu();
