// The help screen: the keyboard summary in a window over the editor.
#pragma once
#include <array>

constexpr int kHelpLineCount = 19;
// Drawn in light grey from (70, 88), 11 pixels apart; code page 437.
extern const std::array<const char*, kHelpLineCount> helpLines;

// Key F1, icon 6.
void runHelpScreen();
