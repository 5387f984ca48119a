/*
 * Shortens a failure's reason to one message line and holds a box of likely causes on the screen
 * until a key or mouse button ends the wait.
 */
#include "exchange/io_error_box.h"

#include "editor/mouse.h"
#include "ui/message_box.h"
#include "ui/window.h"

std::string fitMessageLine(const std::string& text) {
  constexpr size_t kLine = 58;  // 8-pixel characters from x 5 inside the frame at 471
  if (text.size() <= kLine) return text;
  std::string fitted = text;
  // "/home/me/pics/PIC.GRB: no such file" keeps "PIC.GRB: no such file".
  const size_t colon = fitted.find(": ");
  // The search for the slash runs back from the first ": ", so a slash in the reason after it is
  // not mistaken for part of the path.
  if (colon != std::string::npos) {
    const size_t slash = fitted.find_last_of("/\\", colon);
    if (slash != std::string::npos) fitted.erase(0, slash + 1);
  }
  if (fitted.size() <= kLine) return fitted;
  // Three dots and the last 55 characters make exactly 58, so a text of 70 characters loses its
  // first 15.
  return "..." + fitted.substr(fitted.size() - (kLine - 3));
}

void showIoErrorBox(const GrobIoError& grobIoError) {
  const std::string& reason = grobIoError.reason();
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
  if (!reason.empty()) messageBoxLine1(fitMessageLine(reason));
  window.confineAndShow(311, 200);
  do {
    pollMouse();
  } while (!keyWaiting() && !anyButtonHeld());
  flushKeys();
  hidePointer();
  // Gives the pointer the whole 640 x 480 screen again.
  confinePointer(0, 0, 639, 479);
  window.restore();
  if (!reason.empty()) removeMessageBox();
  flushKeys();
}
