// The editor's global flags and the main loop's bookkeeping.
#pragma once
#include <cstdint>

extern bool exitRequested;       // the exit was confirmed; ends the main loop
extern bool snapMode;            // Ins sets it, Del clears it
extern bool specialMode;         // PgDn sets it, Del clears it
extern bool gridOn;              // grid lines between canvas cells shown
extern uint8_t inkValue;         // what the left button writes (right: 1 - inkValue)
extern bool screenSaverEnabled;  // 60-second idle blanking armed
extern double idleStamp;         // seconds since midnight of the last activity
extern int16_t idlePointerX, idlePointerY;      // pointer seen by the last idle check
extern int16_t readoutPointerX, readoutPointerY;  // pointer at the last readout check
extern int16_t readoutCellX, readoutCellY;      // cell last shown in the readout
extern uint8_t markerColour;     // cross-hair and marker colour on the canvas
extern int16_t clipExtentX, clipExtentY;  // size of the clipboard's content; (0, 0) empty
extern uint8_t comPortNumber;    // serial port 1..4 of the transfers
extern uint8_t printerPortNumber;  // LPT 1 or 2
extern uint8_t resolutionChoice;   // print resolution choice, 2 = 100 dpi
