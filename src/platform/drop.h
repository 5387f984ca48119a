// Files dropped on the window from the desktop (a file manager's drag and
// drop). A drop is the files of one gesture: the host adds them one by one
// and ends the drop. It stays pending until the editing screen takes it;
// every dialog and tool leaves it alone, so a drop made while one runs waits
// until the editing screen is back. A later drop replaces one still waiting:
// it is what the user did last.
#pragma once
#include <optional>
#include <string>

namespace platform {

// One file of the drop under way, a path on this machine.
void addDroppedFile(std::string path);
// The drop under way is complete and waits to be taken; nothing when it
// brought no file.
void endDrop();

struct Drop {
  std::string firstPath;  // the file that opens
  int fileCount = 0;      // how many files the drop brought, the first among them
};
bool dropPending();
// The waiting drop, which is no longer pending; none when nothing waits.
std::optional<Drop> takeDrop();

}  // namespace platform
