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
// The second line: the port, its device or file and what went wrong with it
// ("LPT1: /dev/usb/lp0 permission denied"); the third: what helps, or how
// the box goes.
std::string printerDeviceText();
std::string printerAdviceText();

// The wait for a CUPS server that is slow to answer, in the message box
// from its first second on ("Waiting for CUPS at 127.0.0.1:631", "12 s of
// 30; press a key to stop"); false when a key came, which stops the print.
// The box goes when the print ends.
bool showCupsWait(const std::string& server, int secondsWaited, int secondsAllowed);

// Key P, icon 1.
void runPrintDialog();
