// The program's entry: start-up, the main loop until the exit is confirmed,
// and the exit text.
#pragma once
#include <string>

#include "platform/outcome.h"

// startFile: a picture to open once the editing screen is up ("telmix FILE");
// empty for none. A failure when the editor could not start (no resource
// file, no display, no mouse), after the designed text on the console; the
// programs say the reason on standard error and end with status 1.
Outcome<> runTelmix(const std::string& startFile = {});

// Start-up's pieces: every setting to its value at start, and the editing
// screen as the start-up builds it after the title: cleared, the palette
// set, the button faces read, and every part drawn piece by piece.
void setInitialValues();
void drawEditingScreen();
