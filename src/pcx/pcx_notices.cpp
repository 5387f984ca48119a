// The two messages of the PCX import: the box for a file that cannot be used,
// and the text-mode notice shown while the editing screen waits to be drawn.
#include <string_view>

#include "editor/mouse.h"
#include "pcx/pcx_import.h"
#include "platform/graphics.h"
#include "platform/text_screen.h"
#include "ui/window.h"

void showPcxErrorBox() {
  ScreenWindow box;
  openErrorBox(box, {
                        {12, 100, 160, "Error"},
                        {7, 100, 175, "  Causes should be:"},
                        {7, 100, 195, "     unable to find, or to locate the PCX file..."},
                        {7, 100, 220, "Syntax: c:\\TELMIX\\IMAGE.PCX  Use the correct path !!!"},
                        {3, 465, 233, "Click..."},
                    });
  box.confineAndShow(311, 200);
  for (;;) {
    pollMouse();
    if (keyWaiting() || anyButtonHeld()) break;
  }
  flushKeys();
  box.close();
  flushKeys();
}

void showRedrawNotice() {
  constexpr uint8_t kLightGreyOnBlack = 0x07;
  textscreen::clear(kLightGreyOnBlack);
  auto centred = [&](int row, std::string_view text) {
    const int column = (textscreen::kColumns - static_cast<int>(text.size())) / 2 + 1;
    uint32_t offset = static_cast<uint32_t>(((row - 1) * textscreen::kColumns + column - 1) * 2);
    for (unsigned char c : text) {
      textscreen::poke(offset++, c);
      textscreen::poke(offset++, kLightGreyOnBlack);
    }
  };
  centred(10, "Dont't be afraid... After this, I must redraw the screen.");
  centred(11, "It takes some seconds...");
  centred(13, "Press any key or click");
}
