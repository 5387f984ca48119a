// What the SDL host makes of SDL's buttons, keys and text: the mouse
// driver's button bits, the PC scan codes of the extended keys, keypad digits
// for Alt codes, and the places of the digit row.
#pragma once
#include <SDL.h>

#include <cstdint>

namespace platform {

// Bit 0 left, bit 1 right, 0 for other buttons.
uint16_t buttonBit(uint8_t sdlButton);
// The PC scan code of an extended key, 0 for other keys. F-keys with Shift,
// Ctrl or Alt have their own codes, as on the PC.
uint8_t extendedScan(const SDL_Keysym& k);
// 0..9 for a keypad digit, -1 for any other key.
int keypadDigit(SDL_Scancode s);
// The digit ('1'..'9', '0') of a key of the digit row pressed alone (no
// Shift, Ctrl, Alt or AltGr), by its place, whatever the layout types on it;
// 0 for any other key or chord.
uint8_t digitRowPlace(const SDL_Keysym& k);

}  // namespace platform
