// The few things that go straight to the VGA hardware: the
// title picture with its palette animation, and the header pictures written
// into the bit planes.
#pragma once
#include <cstdint>
#include <vector>

void showTitlePicture();
void loadTitlePicture();
void putPlanePicture(const uint8_t* buffer, uint32_t start, int rows, int bytesPerRow, int skip,
                     uint8_t planes);
void drawHeaderPictures();
