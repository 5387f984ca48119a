// Mouse and keyboard services: the shared MouseState, filled by pollMouse and
// read by everybody, the pointer's visibility, range, position and speed, and
// keys with the extended keys folded into one code (256 + scan code).
#pragma once
#include <cstdint>

constexpr int16_t kNoCell = 500;  // a cell coordinate meaning "no cell"

struct MouseState {
  uint16_t buttons = 0;  // bit 0 left, bit 1 right
  int16_t pointerX = 0;
  int16_t pointerY = 0;
  int16_t cellX = kNoCell;
  int16_t cellY = kNoCell;
};

extern MouseState mouseState;  // the last poll of the mouse
extern double mouseSpeed;      // larger is slower; 1.5 at start
extern bool pointerShown;      // bookkeeping of showPointerOnce / hidePointerOnce

bool resetMouse();
void showPointer();
void hidePointer();
void pollMouse();
void placePointer(int x, int y);
void confinePointer(int x1, int y1, int x2, int y2);
void applyMouseSpeed();
void waitRelease();
void waitReleaseKeepState();
bool buttonDownNow();

bool buttonHeld(int selector);
bool anyButtonHeld();
bool pointerIn(int x1, int y1, int x2, int y2);

void showPointerOnce();
void hidePointerOnce();

// Keyboard.
bool keyWaiting();
uint8_t readKeyByte();  // one byte as the dialogs read it
uint16_t readKey();     // extended keys as 256 + scan code
void flushKeys();

// The cell under a pointer position, as pollMouse computes it.
void pointerToCell(int16_t px, int16_t py, int16_t& cellX, int16_t& cellY);

// Key codes of readKey.
enum KeyCode : uint16_t {
  kKeyBackspace = 8, kKeyEnter = 13, kKeyEsc = 27,
  kKeyF1 = 315, kKeyF2, kKeyF3, kKeyF4, kKeyF5, kKeyF6, kKeyF7, kKeyF8, kKeyF9, kKeyF10,
  kKeyHome = 327, kKeyUp = 328, kKeyPgUp = 329, kKeyLeft = 331, kKeyRight = 333,
  kKeyEnd = 335, kKeyDown = 336, kKeyPgDn = 337, kKeyIns = 338, kKeyDel = 339,
};
