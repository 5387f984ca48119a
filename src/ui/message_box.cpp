/*
 * Draws and removes the message box; messageBoxLine1 must come first, since it clears the box and
 * frames it, while the other two only add text.
 */
#include "ui/message_box.h"

#include "editor/mouse.h"
#include "platform/graphics.h"

namespace {
void writeAt(int y, std::string_view text) {
  gfx::setColour(0);
  gfx::outTextXY(5, y, text);
}
}  // namespace

void messageBoxLine1(std::string_view text) {
  clearMessageBox();
  gfx::setColour(15);
  gfx::rectangle(0, 423, 471, 471);
  writeAt(430, text);
}

void messageBoxLine2(std::string_view text) { writeAt(443, text); }

void messageBoxLine3(std::string_view text) { writeAt(456, text); }

void clearMessageBox() {
  gfx::setFillColour(7);
  // One pixel inside the frame, which therefore survives.
  gfx::bar(1, 424, 470, 470);
}

void removeMessageBox() {
  gfx::setFillColour(0);
  gfx::bar(0, 423, 471, 471);
}

void holdMessageUntilKeyOrClick() {
  showPointer();
  for (;;) {
    pollMouse();
    if (anyButtonHeld()) break;
    if (keyWaiting()) {
      readKey();
      break;
    }
  }
  hidePointer();
  removeMessageBox();
  // Waiting before the flush also discards keys typed while the button was still down.
  waitRelease();
  flushKeys();
}
