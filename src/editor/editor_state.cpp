#include "editor/editor_state.h"

bool exitRequested = false;       // the exit was confirmed; ends the main loop
bool snapMode = false;            // the pen writes only even cells
bool specialMode = false;         // the pen joins its cells with lines
bool gridOn = true;               // grid lines shown between the canvas cells
uint8_t inkValue = 1;             // the left button's value; the right writes 1 - inkValue
bool screenSaverEnabled = false;  // idle blanking armed from the config menu
double idleStamp = 0;             // time of the last activity, seconds since midnight
int16_t idlePointerX = 0, idlePointerY = 0;      // pointer at the last idle check
int16_t readoutPointerX = 0, readoutPointerY = 0;  // pointer at the last readout check
int16_t readoutCellX = 500, readoutCellY = 500;  // cell the readout shows
uint8_t markerColour = 12;        // cross-hair and markers on the canvas
int16_t clipExtentX = 0, clipExtentY = 0;  // clipboard content size, (0, 0) when empty
uint8_t comPortNumber = 2;        // COM port of the calculator transfers
uint8_t printerPortNumber = 1;    // LPT port of the printer
uint8_t resolutionChoice = 2;     // print resolution: 2 is 100 dpi
