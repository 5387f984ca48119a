/*
 * Saves the screen under a window, ties the pointer to it and puts the pixels back on closing.
 * save must come before any drawing, as it records both the background and the rectangle that the
 * later calls use.
 */
#include "ui/window.h"

#include <algorithm>

#include "editor/mouse.h"
#include "platform/graphics.h"
#include "ui/title.h"

void ScreenWindow::save(int x1, int y1, int x2, int y2) {
  x1_ = x1;
  y1_ = y1;
  x2_ = x2;
  y2_ = y2;
  // A filled buffer is also what isOpen reports.
  saved_.assign(gfx::imageSize(x1, y1, x2, y2), 0);
  gfx::getImage(x1, y1, x2, y2, saved_.data());
}

void ScreenWindow::confineAndShow(int px, int py) {
  confinePointer(x1_, y1_, x2_, y2_);
  placePointer(px, py);
  // Keeps the press that opened the window from acting inside it.
  waitRelease();
  showPointer();
}

void ScreenWindow::close() {
  hidePointer();
  waitRelease();
  confinePointer(0, 0, 639, 479);
  restore();
}

void ScreenWindow::restore() {
  // Makes a second close or restore leave the screen alone.
  if (saved_.empty()) return;
  // putImage takes the top-left corner, whichever order save was given.
  gfx::putImage(std::min(x1_, x2_), std::min(y1_, y2_), saved_.data());
  std::vector<uint8_t>().swap(saved_);  // the buffer is freed, not just emptied
}

void openTitledWindow(ScreenWindow& window, int x1, int y1, int x2, int y2) {
  window.save(x1, y1, x2, y2);
  gfx::setColour(15);
  gfx::rectangle(x1, y1, x2, y2);
  gfx::rectangle(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
  gfx::setFillColour(8);
  gfx::bar(x1 + 2, y1 + 2, x2 - 2, y2 - 2);
  gfx::setColour(12);
  gfx::outTextXY(x1 + 4, y1 + 4, buildTitle());
  gfx::line(x1 + 3, y1 + 15, x2 - 3, y1 + 15);
}

void openErrorBox(ScreenWindow& window, std::initializer_list<BoxText> lines) {
  window.save(80, 150, 542, 250);
  gfx::setFillColour(8);
  gfx::bar(80, 150, 542, 250);
  gfx::setColour(15);
  // Outlined after the fill, which covers the border pixels too.
  gfx::rectangle(80, 150, 542, 250);
  gfx::rectangle(81, 151, 541, 249);
  for (const BoxText& line : lines) {
    gfx::setColour(line.colour);
    gfx::outTextXY(line.x, line.y, line.text);
  }
}
