/*
 * Shows a mouse-driven menu that picks the serial port and says whether to send, receive or leave;
 * the transfer itself is up to the caller. The choice of port is written to comPortNumber at the
 * click, so it stays even when the menu is then left. The highlight lives only in the screen's
 * pixels: drawMenu sets it, and runTransferMenu moves it by swapping colours 7 and 9.
 */
#include "exchange/transfer_menu.h"

#include "editor/editor_state.h"
#include "editor/mouse.h"
#include "editor/resource.h"
#include "platform/graphics.h"
#include "platform/serial.h"
#include "platform/settings_file.h"
#include "ui/buttons.h"
#include "ui/message_box.h"
#include "ui/window.h"

const CellRect comCells[4] = {  // port cells in port order
    {250, 182, 269, 207}, {271, 182, 290, 207}, {250, 209, 269, 234}, {271, 209, 290, 234},
};

const char* const comDigits[10] = {  // the digits of the four cells, 8 x 5 dots a pair
    "##...###", ".#.....#", ".#...###", ".#...#..", "###..###",
    "###..###", "..#..#.#", ".##..###", "..#....#", "###....#",
};

namespace {

// Every pixel of colour from in the cell of port becomes colour to.
void recolourCell(int port, int from, int to) {
  // port must be 1..4, as it indexes comCells. The digits have colour 10, so swapping 7 and 9
  // leaves them as they are.
  const CellRect& cell = comCells[port - 1];
  for (int y = cell.y1; y <= cell.y2; ++y)
    for (int x = cell.x1; x <= cell.x2; ++x)
      if (gfx::getPixel(x, y) == from) gfx::putPixel(x, y, to);
}

// 0 means that no cell is highlighted; callers test for it before recolourCell, which would
// otherwise index before the table.
int shownPort() { return comPortNumber >= 1 && comPortNumber <= 4 ? comPortNumber : 0; }

const char* linkName() {
  switch (settingsfile::currentSettings().link) {
    case settingsfile::LinkKind::kermit: return "Kermit";
    case settingsfile::LinkKind::xmodem: return "XModem";
    case settingsfile::LinkKind::raw: break;
  }
  return "the raw link";
}

// While the menu is open the message box says what a transfer would use, the
// menu itself being as designed: "COM2 is /dev/ttyUSB0, Kermit". A long
// device keeps its end, which names it.
void showPortDevice() {
  constexpr size_t kLine = 58;
  // A number outside 1..4 names COM1 here although no cell is lit.
  const int port = shownPort() != 0 ? shownPort() : 1;
  const std::string head = "COM" + std::to_string(port) + " is ";
  const std::string tail = std::string(", ") + linkName();
  std::string device = serial::devicePath(port);
  // "COM2 is " and ", Kermit" take 8 characters each, leaving 42 for the device; a longer one
  // becomes three dots and its last 39.
  const size_t room = kLine - head.size() - tail.size();
  if (device.size() > room) device = "..." + device.substr(device.size() - (room - 3));
  messageBoxLine1(head + device + tail);
}

void drawLabels() {
  const std::vector<uint8_t> bits =
      readResourceBlock(resource::kTransferMenuOffset, resource::kTransferMenuLength);
  // One bitmap of 62 rows by 88 bits, highest bit first, holds both labels: rows 1..31 go to y
  // 161..191, rows 32..62 to y 202..232. Clear bits are skipped, so the button's fill shows
  // through.
  for (int r = 1; r <= 62; ++r) {
    const int y = r <= 31 ? 160 + r : 170 + r;
    for (int c = 0; c < 88; ++c) {
      const size_t n = static_cast<size_t>(r - 1) * 88 + static_cast<size_t>(c);
      if (bits[n / 8] & (0x80 >> (n % 8))) gfx::putPixel(310 + c, y, 0);
    }
  }
}

void drawMenu() {
  gfx::setFillColour(8);
  gfx::bar(201, 151, 421, 279);
  gfx::setFillColour(7);
  gfx::bar(306, 158, 392, 194);
  gfx::bar(306, 199, 392, 235);
  for (const CellRect& cell : comCells) gfx::bar(cell.x1, cell.y1, cell.x2, cell.y2);
  gfx::setColour(15);
  gfx::rectangle(200, 150, 422, 280);
  gfx::rectangle(201, 151, 421, 279);
  gfx::rectangle(306, 158, 392, 194);
  gfx::rectangle(306, 199, 392, 235);
  gfx::rectangle(249, 181, 291, 235);
  // The cells leave column 270 and row 208 free for these two dividing lines.
  gfx::line(270, 182, 270, 234);
  gfx::line(250, 208, 290, 208);
  gfx::setColour(11);
  gfx::outTextXY(255, 168, "COM:");
  drawLabels();
  gfx::setFillColour(10);
  for (int r = 0; r < 10; ++r) {
    // Row 4 starts at y 201 and row 5, moved to 7, at y 213, past the divider at 208.
    const int row = r < 5 ? r : r + 2;  // the second pair sits in the lower cells
    for (int c = 0; c < 8; ++c)
      if (comDigits[r][c] == '#') gfx::bar(255 + 4 * c, 185 + 4 * row, 257 + 4 * c, 187 + 4 * row);
  }
  // Must follow the cell fill, which supplies the colour 7 that is replaced here.
  if (shownPort() != 0) recolourCell(shownPort(), 7, 9);
  drawButton(2, 289, 243);
}

}  // namespace

int runTransferMenu() {
  ScreenWindow window;
  window.save(200, 150, 422, 280);
  drawMenu();
  showPortDevice();
  window.confineAndShow(311, 200);

  int result = kTransferLeft;
  for (bool finished = false; !finished;) {
    pollMouse();
    if (!anyButtonHeld()) continue;
    for (int port = 1; port <= 4; ++port) {
      const CellRect& cell = comCells[port - 1];
      if (!pointerIn(cell.x1, cell.y1, cell.x2, cell.y2)) continue;
      hidePointer();
      // The old cell is reset before comPortNumber changes, since shownPort reads it. The pointer
      // is hidden because recolourCell reads pixels back from the screen.
      if (shownPort() != 0) recolourCell(shownPort(), 9, 7);
      comPortNumber = static_cast<uint8_t>(port);
      recolourCell(port, 7, 9);
      showPortDevice();
      // Holding the button down would otherwise repeat the whole selection on each pass.
      waitRelease();
      showPointer();
    }
    if (pointerIn(306, 158, 392, 194)) {
      result = kTransferSend;
      finished = true;
    } else if (pointerIn(306, 199, 392, 235)) {
      result = kTransferReceive;
      finished = true;
    } else if (pointerIn(289, 243, 333, 271)) {
      // result is still kTransferLeft here.
      finished = true;
    }
  }
  flushKeys();
  hidePointer();
  removeMessageBox();
  confinePointer(0, 0, 639, 479);
  window.restore();
  return result;
}
