// A picture named from outside the editor: "telmix FILE", opened once the
// editing screen is up, and a file dropped on the window.
#pragma once
#include <string>

#include "platform/drop.h"

// Loads the file (an ASCII GROB, or any picture the converter reads, with its
// defaults) into workImage through the cell operations, so the canvas and the
// preview show it; the names of L, S and F2 are then taken in the file's
// folder. A file that cannot be read shows the I/O error box and leaves the
// picture as it was (blank at the start).
void openStartPicture(const std::string& path);
// The first file of a drop, opened as openStartPicture opens it; when the
// drop brought more, the message box says that only the first was opened,
// until a key or a click.
void openDroppedPicture(const platform::Drop& drop);
