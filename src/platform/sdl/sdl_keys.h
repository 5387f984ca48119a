// What the SDL host makes of SDL's buttons, keys and text: the mouse
// driver's button bits, the PC scan codes of the extended keys, keypad digits
// for Alt codes, and the code points of typed text.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace platform {

// Bit 0 left, bit 1 right, 0 for other buttons.
uint16_t buttonBit(uint8_t sdlButton);
// The PC scan code of an extended key, 0 for other keys. F-keys with Shift,
// Ctrl or Alt have their own codes, as on the PC.
uint8_t extendedScan(const SDL_Keysym& k);
// 0..9 for a keypad digit, -1 for any other key.
int keypadDigit(SDL_Scancode s);
// The code points of a UTF-8 string (malformed bytes are skipped).
std::vector<char32_t> codePoints(const char* s);

}  // namespace platform
