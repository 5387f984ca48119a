/*
 * Shows a fixed page of text in a window and waits for either a press on its button or any key.
 * The screen is saved on opening and put back on closing, and the message box carries a separate
 * note meanwhile. The key buffer is emptied at both ends, so keys typed outside the help and the
 * one that closes it do not mix.
 */
#include "text/help_screen.h"

#include "editor/mouse.h"
#include "platform/graphics.h"
#include "ui/buttons.h"
#include "ui/message_box.h"
#include "ui/window.h"

// The keyboard summary; 0xF8 is the degree sign.
const std::array<const char*, kHelpLineCount> helpLines = {
    "Keyboard access:",
    "  L:    Load                   S:    Save",
    "  T:    Text                   E:    Effects Menu",
    "  Z:    Zoom                   C:    Config Menu",
    "  P:    Print                  H:    Transfer Menu",
    "  HOME: X mouse Lock           END:  Y mouse Lock",
    "  PGUP: lock HP screen         INS:  Snap mode",
    "  DEL:  Default Lock           PGDW: Special mode",
    "  BKSP: Clear Screen           ESC:  Exit",
    "  +:    Transfer HP-PC         -:    Transfer PC-HP",
    "  0:    Rotate 90\xF8             1:    Rotate 180\xF8",
    "  2:    Flip x                 3:    Flip y",
    "  4:    Flip diag.             5:    Invert",
    "  F1:   This help              F2:   PCX",
    "  F3:   Redraw Screen          F4:   Grid",
    "  F5:   Change colour          F6:   Change ink",
    "  F7:   Char Set               F8:   Screen Saver",
    "  F9:   Backup                 F10:  Restore",
    "  Arrows: Move the screen...",
};

void runHelpScreen() {
  ScreenWindow window;
  openTitledWindow(window, 53, 64, 555, 310);
  drawButton(2, 507, 277);
  clearMessageBox();
  messageBoxLine1("Sorry... Others character set weren't ready for this");
  messageBoxLine2("release. Thus the F7 key is not in use...");
  confinePointer(53, 64, 555, 310);
  placePointer(320, 160);
  // A key left waiting, such as a repeat of the one that opened the help, would close it at once.
  flushKeys();
  gfx::setColour(7);
  // Line k starts at y 88 + 11k: the nineteenth, k = 18, at 286, while k = 20 would start at 308,
  // almost on the window's edge at 310.
  for (int k = 0; k < kHelpLineCount; ++k) gfx::outTextXY(70, 88 + 11 * k, helpLines[k]);

  showPointer();
  for (bool done = false; !done;) {
    pollMouse();
    if (anyButtonHeld()) {
      // Tested before the wait, so the place of the press counts; a press elsewhere leaves the
      // help open.
      done = pointerIn(507, 277, 551, 305);
      waitReleaseKeepState();
    }
    // The key is left in the buffer and swallowed on closing.
    if (keyWaiting()) done = true;
  }
  hidePointer();

  removeMessageBox();
  confinePointer(0, 0, 639, 479);
  window.restore();
  flushKeys();
}
