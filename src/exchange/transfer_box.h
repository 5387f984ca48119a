// The box that stands over the screen while a picture goes out or comes in,
// at (200,150)-(422,250), and the two lines it shows when a serial device
// fails.
#pragma once
#include <string>

#include "ui/window.h"

// Saves the rectangle and draws the box; withAbortLine adds "Press any key
// to abort". The pointer must be hidden.
void showTransferBox(ScreenWindow& box, bool withAbortLine);
// Writes, in the open box, a port ("COM2"), its device and what went wrong
// with it, then waits for a key or a mouse button (both taken, neither
// passed on). advice and fix, when given, stand meanwhile in the message box.
void showTransferFault(const std::string& port, const std::string& device, const std::string& trouble,
                       const std::string& advice = {}, const std::string& fix = {});
