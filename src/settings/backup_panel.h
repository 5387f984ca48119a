// The two panels that open over the previews of the bottom strip: the backup
// panel (back the picture up, or bring the backup back) and the look-small
// panel (shift the picture by one pixel). Each closes after one choice, and
// its action runs once the panel has gone. The phases are open for the tests
// and the bench; runBackupPanel and runLookSmallPanel are the commands.
#pragma once
#include "ui/window.h"

// What a panel keeps while it is open.
struct PanelState {
  ScreenWindow saved;  // the screen under the panel
  bool done = false;   // a box or the close button was pressed
  int chosen = -1;     // the action chosen; -1 none
};

enum BackupChoice { kBackupNone = -1, kBackupTake = 0, kBackupRestore = 1 };

void openBackupPanel(PanelState& state);
// One poll: a press on the close button or a box ends the panel.
void pollBackupPanel(PanelState& state);
// Puts the screen back; the action is left to the caller.
void closePanel(PanelState& state);

void runBackupPanel();
