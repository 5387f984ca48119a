#include "app/commands.h"
#include "platform/graphics.h"
#include "ui/mouse.h"
#include "ui/window.h"

namespace {

struct BoxLine {
  int colour, x, y;
  const char* text;
};

// Byte 248 is the degree sign of the PC character set.
constexpr BoxLine kIoErrorLines[] = {
    {12, 240, 160, "Error READ/WRITE"},
    {7, 130, 175, "Causes should be:"},
    {7, 100, 190, "1\xF8) unable to find, to create or to append the file"},
    {7, 100, 205, "2\xF8) If you try to load, it's not a HP file whith a"},
    {7, 100, 220, "    GROB (only Graphic 131 x 64) in ASCII mode"},
    {3, 465, 233, "Click..."},
};

}  // namespace

void showIoErrorBox() {
  ScreenWindow window;
  window.save(80, 150, 542, 250);
  gfx::setFillColour(8);
  gfx::bar(80, 150, 542, 250);
  gfx::setColour(15);
  gfx::rectangle(80, 150, 542, 250);
  gfx::rectangle(81, 151, 541, 249);
  for (const BoxLine& line : kIoErrorLines) {
    gfx::setColour(line.colour);
    gfx::outTextXY(line.x, line.y, line.text);
  }
  confinePointer(80, 150, 542, 250);
  placePointer(311, 200);
  waitRelease();
  showPointer();
  do {
    pollMouse();
  } while (!keyWaiting() && !anyButtonHeld());
  flushKeys();
  hidePointer();
  confinePointer(0, 0, 639, 479);
  window.restore();
  flushKeys();
}
