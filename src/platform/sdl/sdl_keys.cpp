/*
 * Translates SDL's mouse buttons, keys and text into the codes the mouse driver and BIOS keyboard
 * buffer take. The functions are independent and keep no state. Those that classify a button or
 * key have a value for "not mine" (0, or -1 for a digit), which lets the caller try its next rule.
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
    // With several modifiers held, Alt wins over Ctrl and Ctrl over Shift. Ctrl + F3 has n = 2 and
    // gives 96.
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
  // Tested after the separate cursor keys, so Num Lock affects the keypad alone.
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
  // SDL numbers keypad 0 after 9, so the range below cannot cover it.
  if (s == SDL_SCANCODE_KP_0) return 0;
  if (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_9) return s - SDL_SCANCODE_KP_1 + 1;
  return -1;
}

std::vector<char32_t> codePoints(const char* s) {
  std::vector<char32_t> out;
  const auto* p = reinterpret_cast<const unsigned char*>(s);
  while (*p) {
    int extra = 0;
    char32_t cp = *p;
    if (cp >= 0xF0) { extra = 3; cp &= 0x07; }
    else if (cp >= 0xE0) { extra = 2; cp &= 0x0F; }
    else if (cp >= 0xC0) { extra = 1; cp &= 0x1F; }
    else if (cp >= 0x80) { ++p; continue; }
    ++p;
    bool ok = true;
    for (int i = 0; i < extra; ++i, ++p) {
      // The closing zero fails this test too, so a cut-off sequence never reads past the end. p
      // stays on the offending byte, which the outer loop takes as a new start.
      if ((*p & 0xC0) != 0x80) { ok = false; break; }
      cp = (cp << 6) | (*p & 0x3F);
    }
    if (ok) out.push_back(cp);
  }
  return out;
}

}  // namespace platform
