// Commands whose windows and tools are not part of the editor yet. Each is
// reached from its key, icon or panel, which highlights as usual, and returns
// at once without touching the picture. A command moves out of this file when
// it is built in its own folder.
#include "app/commands.h"


void runZoom() {}
void runBackupPanel() {}
void runLookSmallPanel() {}
