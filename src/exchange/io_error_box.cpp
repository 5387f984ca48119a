#include "exchange/io_error_box.h"

#include "editor/mouse.h"
#include "ui/window.h"

uint8_t grobIoError = 0;

void showIoErrorBox() {
  ScreenWindow window;
  // Byte 248 is the degree sign of the PC character set.
  openErrorBox(window, {
                           {12, 240, 160, "Error READ/WRITE"},
                           {7, 130, 175, "Causes should be:"},
                           {7, 100, 190, "1\xF8) unable to find, to create or to append the file"},
                           {7, 100, 205, "2\xF8) If you try to load, it's not a HP file whith a"},
                           {7, 100, 220, "    GROB (only Graphic 131 x 64) in ASCII mode"},
                           {3, 465, 233, "Click..."},
                       });
  window.confineAndShow(311, 200);
  do {
    pollMouse();
  } while (!keyWaiting() && !anyButtonHeld());
  flushKeys();
  hidePointer();
  confinePointer(0, 0, 639, 479);
  window.restore();
  flushKeys();
}
