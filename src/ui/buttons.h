// Buttons with the three faces of the resource file: 0 cancel or close,
// 1 accept or next, 2 leave a menu. The click area is (x, y)-(x + 44, y + 28).
#pragma once
#include <cstdint>

constexpr int kButtonFacesBytes = 2500;
extern uint8_t buttonFaces[kButtonFacesBytes];  // read once at start-up

void loadButtonFaces();
void drawButton(int face, int x, int y);
