// "telmix FILE": the picture given on the command line, opened once the
// editing screen is up.
#pragma once
#include <string>

// Loads the file (an ASCII GROB, or any picture the converter reads, with its
// defaults) into workImage through the cell operations, so the canvas and the
// preview show it. A file that cannot be read shows the I/O error box and
// leaves the picture blank.
void openStartPicture(const std::string& path);
