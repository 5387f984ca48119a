// The few things that go straight to the VGA hardware: display blanking, the
// title picture with its palette animation, and the header pictures written
// into the bit planes.
#pragma once
#include <cstdint>
#include <vector>

void blankDisplay(bool off);
void showTitlePicture();
void loadTitlePicture();
// Unpacks run-length coded plane data into screen memory from the top-left
// corner: each screen line as its plane 0, 1, 2 and 3 bytes in turn.
void unpackRuns(const uint8_t* data, uint32_t count, int bytesPerLine);
void putPlanePicture(const uint8_t* buffer, uint32_t start, int rows, int bytesPerRow, int skip,
                     uint8_t planes);
void drawHeaderPictures();
