#include "editor/mouse.h"

#include <cmath>

#include "platform/keyboard.h"
#include "platform/mouse_driver.h"

MouseState mouseState;     // the last poll of the mouse, read by every loop
double mouseSpeed = 1.5;   // pointer slowness; the mickey ratio is 8 and 16 times it
bool pointerShown = false; // whether showPointerOnce has shown the pointer

namespace {
constexpr uint16_t kButtonBits = 0x3;  // left and right; the driver may report more
}

bool resetMouse() { return mousedrv::reset(); }
void showPointer() { mousedrv::show(); }
void hidePointer() { mousedrv::hide(); }

void pointerToCell(int16_t px, int16_t py, int16_t& cellX, int16_t& cellY) {
  cellX = kNoCell;
  cellY = kNoCell;
  // Columns take the gap to the right of a cell, rows the gap above it.
  if (px > 42 && px < 566 && py > 53 && py < 308) {
    cellX = static_cast<int16_t>((px - 43) / 4);
    cellY = static_cast<int16_t>((py - 53) / 4);
  }
}

void pollMouse() {
  mousedrv::getState(mouseState.buttons, mouseState.pointerX, mouseState.pointerY);
  pointerToCell(mouseState.pointerX, mouseState.pointerY, mouseState.cellX, mouseState.cellY);
}

void placePointer(int x, int y) { mousedrv::setPosition(x, y); }

void confinePointer(int x1, int y1, int x2, int y2) {
  mousedrv::setHorizontalRange(x1, x2);
  mousedrv::setVerticalRange(y1, y2);
}

void applyMouseSpeed() {
  // lround takes halves away from zero.
  mousedrv::setMickeyRatio(static_cast<int>(std::lround(8.0 * mouseSpeed)),
                           static_cast<int>(std::lround(16.0 * mouseSpeed)));
}

void waitRelease() {
  waitReleaseKeepState();
  mouseState.buttons = 0;
}

void waitReleaseKeepState() {
  while (buttonDownNow()) {
  }
}

bool buttonDownNow() {
  uint16_t buttons = 0;
  int16_t x = 0, y = 0;
  mousedrv::getState(buttons, x, y);
  return (buttons & kButtonBits) != 0;
}

bool buttonHeld(int selector) { return (mouseState.buttons & (1u << (selector & 1))) != 0; }

bool anyButtonHeld() { return (mouseState.buttons & kButtonBits) != 0; }

bool pointerIn(int x1, int y1, int x2, int y2) {
  const auto u = [](int v) { return static_cast<uint16_t>(v); };
  const uint16_t px = u(mouseState.pointerX), py = u(mouseState.pointerY);
  return u(x1) <= px && px <= u(x2) && u(y1) <= py && py <= u(y2);
}

void showPointerOnce() {
  if (pointerShown) return;
  pointerShown = true;
  showPointer();
}

void hidePointerOnce() {
  if (!pointerShown) return;
  pointerShown = false;
  hidePointer();
}

bool keyWaiting() { return kbd::keyPressed(); }

uint8_t readKeyByte() { return kbd::readChar(); }

uint16_t readKey() {
  const uint8_t c = kbd::readChar();
  if (c != 0) return c;
  return static_cast<uint16_t>(256 + kbd::readChar());
}

void flushKeys() {
  while (kbd::keyPressed()) kbd::readChar();
}
