// The program's entry: start-up, the main loop until the exit is confirmed,
// and the exit text. Returns the exit status.
#pragma once
#include <string>

// startFile: a picture to open once the editing screen is up ("telmix FILE");
// empty for none.
int runTelmix(const std::string& startFile = {});

// Start-up's pieces: every setting to its value at start, and the editing
// screen as the start-up builds it after the title: cleared, the palette
// set, the button faces read, and every part drawn piece by piece.
void setInitialValues();
void drawEditingScreen();
