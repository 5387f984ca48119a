// The whole editing screen drawn anew, blanked meanwhile: header pictures,
// frames, icons, grid, canvas, previews, indicators and readout. It lives at
// the top because it gathers the pictures of every room below.
#pragma once

void fullRedraw();
