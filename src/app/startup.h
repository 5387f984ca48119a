// The program's entry: start-up, the main loop until the exit is confirmed,
// and the exit text. Returns the exit status.
#pragma once

int runTelmix();

// Start-up's pieces: every setting to its value at start, and the editing
// screen drawn piece by piece as the start-up draws it.
void setInitialValues();
void drawEditingScreen();
