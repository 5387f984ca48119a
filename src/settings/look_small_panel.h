// The look-small panel over the middle preview: four arrows, each shifting
// the whole picture by one pixel its way. See settings/backup_panel.h.
#pragma once
#include "settings/backup_panel.h"

void openLookSmallPanel(PanelState& state);
// One poll; the choice is a scrollPicture direction (0 up, 1 down, 2 left,
// 3 right) or none.
void pollLookSmallPanel(PanelState& state);

void runLookSmallPanel();
