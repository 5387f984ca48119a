// The box that stands over the screen while a picture goes out or comes in,
// at (200,150)-(422,250), and the two lines it shows when a serial device
// fails.
#pragma once
#include <string>

#include "link/link.h"
#include "ui/window.h"

// Saves the rectangle and draws the box; withAbortLine adds "Press any key
// to abort". The pointer must be hidden.
void showTransferBox(ScreenWindow& box, bool withAbortLine);
// Writes, in the open box, a port ("COM2"), its device and what went wrong
// with it, then waits for a key or a mouse button (both taken, neither
// passed on). advice and fix, when given, stand meanwhile in the message box.
void showTransferFault(const std::string& port, const std::string& device, const std::string& trouble,
                       const std::string& advice = {}, const std::string& fix = {});

// The protocols' options for the editor's receives: the largest file taken
// is the largest 131 x 64 GROB the editor loads (the text form with a line
// end to every row and a header line, or the binary object), to a whole
// XModem block, so that a peer that sends without end is stopped at once.
calclink::Options editorReceiveOptions();
// Line 2 of the message box during a transfer: its progress, or while the
// calculator is waited for, what for and how long ("waiting for the
// calculator: 12 s, retry 2 of 10"; the box says any key stops it).
std::string transferStatusLine(const calclink::Progress& progress, const std::string& counts);
