// The mouse driver: pointer position in screen pixels, buttons, the show/hide
// counter, the pointer's range, set position and the mickey-to-pixel ratio.
// The program calls the service side; the hosts feed motion and buttons in
// through the notify side. The pointer is drawn by the host, never into VGA
// memory.
#pragma once
#include <cstdint>

namespace mousedrv {

// A ratio counts the mickeys that move the pointer this many pixels.
constexpr int kRatioPixels = 8;
// The ratios after a reset: a mickey a pixel across, two a pixel down.
constexpr int kResetRatioX = 8;
constexpr int kResetRatioY = 16;

// --- services the program calls ---------------------------------------------

// Function 00h: true when a mouse is attached. Hides the pointer (counter -1),
// centres it, sets the full-screen range and the ratio 8 / 16.
bool reset();
void show();  // 01h: the counter goes up, never above 0 (shown)
void hide();  // 02h: the counter goes down
// 03h: buttons (bit 0 left, bit 1 right) and position. Pumps the host.
void getState(uint16_t& buttons, int16_t& x, int16_t& y);
void setPosition(int x, int y);                   // 04h, held in the range
void setHorizontalRange(int minimum, int maximum);  // 07h, either order
void setVerticalRange(int minimum, int maximum);    // 08h, either order
void setMickeyRatio(int horizontal, int vertical);  // 0Fh, mickeys per 8 pixels

// --- state, for the hosts ---------------------------------------------------

bool pointerVisible();  // counter back at 0
int pointerX();
int pointerY();
uint16_t buttons();
int horizontalRatio();
int verticalRatio();
int minX();
int maxX();
int minY();
int maxY();

// Relative motion in mickeys; the pointer moves by mickeys * 8 / ratio,
// keeping the fraction, held in the range.
void notifyMotion(double mickeysX, double mickeysY);
// Absolute placement (scripted input), held in the range.
void notifyPosition(int x, int y);
void notifyButtons(uint16_t buttons);

// Bumped when the pointer's look on screen changes (moved, shown, hidden).
uint64_t changeCount();

}  // namespace mousedrv
