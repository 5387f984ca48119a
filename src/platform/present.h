// Turning the VGA state into a picture: planes and palette to 0xAARRGGBB
// pixels, black while the display is blanked, the text screen while text mode
// is on, and optionally the mouse pointer on top.
#pragma once
#include <cstdint>

namespace platform {

// out holds 640 x 480 pixels. withPointer draws the driver's arrow when it is
// visible.
void renderFrame(uint32_t* out, bool withPointer);

// The arrow pointer: 12 x 19, '#' black outline, '.' white fill.
extern const char* const kPointerShape[19];

}  // namespace platform
