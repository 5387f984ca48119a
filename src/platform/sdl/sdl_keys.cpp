/*
 * Stateless lookups from SDL's button, key and scancode values to the host's own codes, where a
 * key that has no match yields 0, or -1 from the keypad lookup because 0 is a digit there.
 */
#include "platform/sdl/sdl_keys.h"

#include "platform/keyboard.h"

namespace platform {

uint16_t buttonBit(uint8_t sdlButton) {
  if (sdlButton == SDL_BUTTON_LEFT) return 1;
  if (sdlButton == SDL_BUTTON_RIGHT) return 2;
  return 0;
}

uint8_t extendedScan(const SDL_Keysym& k) {
  if (k.sym >= SDLK_F1 && k.sym <= SDLK_F10) {
    const int n = k.sym - SDLK_F1;
    // The order of these tests decides chords: Alt wins over Ctrl, and Ctrl over Shift, so
    // Ctrl+Alt+F3 (n = 2) gives 106.
    if (k.mod & KMOD_ALT) return static_cast<uint8_t>(104 + n);
    if (k.mod & KMOD_CTRL) return static_cast<uint8_t>(94 + n);
    if (k.mod & KMOD_SHIFT) return static_cast<uint8_t>(84 + n);
    return static_cast<uint8_t>(kbd::kF1 + n);
  }
  switch (k.sym) {
    case SDLK_HOME: return kbd::kHome;
    case SDLK_UP: return kbd::kUp;
    case SDLK_PAGEUP: return kbd::kPgUp;
    case SDLK_LEFT: return kbd::kLeft;
    case SDLK_RIGHT: return kbd::kRight;
    case SDLK_END: return kbd::kEnd;
    case SDLK_DOWN: return kbd::kDown;
    case SDLK_PAGEDOWN: return kbd::kPgDn;
    case SDLK_INSERT: return kbd::kIns;
    case SDLK_DELETE: return kbd::kDel;
    default: break;
  }
  // Tested only after the dedicated navigation keys, so Num Lock never takes their codes away.
  if (k.mod & KMOD_NUM) return 0;  // the keypad types digits
  switch (k.sym) {
    case SDLK_KP_7: return kbd::kHome;
    case SDLK_KP_8: return kbd::kUp;
    case SDLK_KP_9: return kbd::kPgUp;
    case SDLK_KP_4: return kbd::kLeft;
    case SDLK_KP_6: return kbd::kRight;
    case SDLK_KP_1: return kbd::kEnd;
    case SDLK_KP_2: return kbd::kDown;
    case SDLK_KP_3: return kbd::kPgDn;
    case SDLK_KP_0: return kbd::kIns;
    case SDLK_KP_PERIOD: return kbd::kDel;
    default: return 0;
  }
}

int keypadDigit(SDL_Scancode s) {
  if (s == SDL_SCANCODE_KP_0) return 0;
  // SDL numbers keypad 0 after 9, hence its own test above; KP_7 gives 6 + 1 = 7.
  if (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_9) return s - SDL_SCANCODE_KP_1 + 1;
  return -1;
}

uint8_t digitRowPlace(const SDL_Keysym& k) {
  // Caps Lock and Num Lock are not in this mask, so they do not stop a match.
  if (k.mod & (KMOD_SHIFT | KMOD_CTRL | KMOD_ALT | KMOD_MODE | KMOD_GUI)) return 0;
  if (k.scancode == SDL_SCANCODE_0) return '0';
  if (k.scancode >= SDL_SCANCODE_1 && k.scancode <= SDL_SCANCODE_9)
    return static_cast<uint8_t>('1' + (k.scancode - SDL_SCANCODE_1));
  return 0;
}

}  // namespace platform
