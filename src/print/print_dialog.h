// The print dialog: the picture's frame placed on an A4 sheet, one screen
// pixel a millimetre; a click on the sheet prints, the button closes.
#pragma once
#include <string>

struct PrintFrame {
  int w;  // millimetres; the frame is drawn w + 1 pixels wide
  int h;
};

// The printed picture's size for a resolution choice 0..3 (300, 150, 100, 75 dpi).
PrintFrame printFrameSize(int choice);
int printResolutionOf(int choice);

// What the failure box says about the last print (empty when it went through).
std::string printerFailureText();

// Key P, icon 1.
void runPrintDialog();
