#include "settings/zoom.h"

#include <algorithm>

#include "editor/editor_state.h"
#include "editor/mouse.h"
#include "editor/screen_layout.h"
#include "image/canvas.h"
#include "image/grob_image.h"
#include "platform/graphics.h"
#include "platform/mouse_driver.h"
#include "ui/buttons.h"

namespace {

constexpr int kButtonBits = 0x3;  // left and right; a driver may report more

int blockLeft(int i) { return 202 + 11 * i; }
int blockTop(int j) { return 52 + 11 * j; }

// The 76 canvas cells of the square's outline, in one colour or repainted
// from the picture.
void drawAreaOutline(ZoomArea a, bool shown) {
  for (int k = 0; k < kZoomSide; ++k) {
    const int16_t cells[4][2] = {{int16_t(a.x + k), a.y},
                                 {int16_t(a.x + k), int16_t(a.y + kZoomSide - 1)},
                                 {a.x, int16_t(a.y + k)},
                                 {int16_t(a.x + kZoomSide - 1), int16_t(a.y + k)}};
    for (const auto& c : cells) {
      if (shown)
        paintCell(c[0], c[1], markerColour);
      else
        redrawCell(c[0], c[1]);
    }
  }
}

// The block of picture cell c, which lies in the area.
void fillBlock(const ZoomState& s, Cell c, uint8_t colour) {
  const int i = c.x - s.area.x, j = c.y - s.area.y;
  gfx::setFillColour(colour);
  gfx::bar(blockLeft(i), blockTop(j), blockLeft(i) + 9, blockTop(j) + 9);
}

void repaintBlock(const ZoomState& s, Cell c) {
  if (c.none()) return;
  fillBlock(s, c, canvasColours[workImage.at(c.x, c.y) != 0 ? 1 : 0]);
}

// The canvas cell waits for the closing; the picture and the preview change now.
void writeZoomPixel(const ZoomState& s, Cell c, uint8_t v) {
  storePixel(c.x, c.y, v);
  gfx::putPixel(kWorkPreviewLeft + c.x, kPreviewTop + c.y, previewColours[v]);
  fillBlock(s, c, canvasColours[v]);
}

void frameBlock(const ZoomState& s, Cell c) {
  const int i = c.x - s.area.x, j = c.y - s.area.y;
  gfx::setColour(markerColour);
  gfx::rectangle(blockLeft(i), blockTop(j), blockLeft(i) + 9, blockTop(j) + 9);
  gfx::rectangle(blockLeft(i) + 1, blockTop(j) + 1, blockLeft(i) + 8, blockTop(j) + 8);
}

void drawWindowFrame() {
  gfx::setFillColour(0);
  gfx::bar(200, 50, 422, 312);
  gfx::setColour(3);
  gfx::rectangle(200, 50, 422, 272);
  gfx::rectangle(201, 51, 421, 271);
  gfx::rectangle(200, 271, 422, 312);
  gfx::rectangle(201, 272, 421, 311);
  gfx::setColour(8);
  for (int i = 0; i <= 18; ++i) {
    gfx::line(212 + 11 * i, 52, 212 + 11 * i, 270);
    gfx::line(202, 62 + 11 * i, 420, 62 + 11 * i);
  }
  drawButton(2, 289, 278);
}

void readDriver(uint16_t& buttons, int16_t& px, int16_t& py) {
  mousedrv::getState(buttons, px, py);
  buttons &= kButtonBits;
}

}  // namespace

ZoomArea zoomAreaAround(int cellX, int cellY) {
  return ZoomArea{static_cast<int16_t>(std::clamp(cellX - 9, 0, kZoomMaxX)),
                  static_cast<int16_t>(std::clamp(cellY - 9, 0, kZoomMaxY))};
}

Cell zoomCellAt(int px, int py, ZoomArea area) {
  // The grid's columns and rows as the window maps them; outside it there is
  // no cell, whatever position the driver reports.
  if (px < 200 || px > 419 || py < 50 || py >= 270) return Cell{};
  return Cell{static_cast<int16_t>((px - 200) / 11 + area.x),
              static_cast<int16_t>((py - 50) / 11 + area.y)};
}

ZoomArea placeZoomArea() {
  hidePointer();
  confinePointer(82, 92, 526, 268);
  placePointer(320, 180);
  pollMouse();
  int16_t cellX = mouseState.cellX, cellY = mouseState.cellY;
  ZoomArea area = zoomAreaAround(cellX, cellY);
  drawAreaOutline(area, true);
  updateReadout(area.x, area.y);
  while (!anyButtonHeld()) {
    pollMouse();
    if (mouseState.cellX == cellX && mouseState.cellY == cellY) continue;
    cellX = mouseState.cellX;
    cellY = mouseState.cellY;
    drawAreaOutline(area, false);
    area = zoomAreaAround(cellX, cellY);
    updateReadout(area.x, area.y);
    drawAreaOutline(area, true);
  }
  drawAreaOutline(area, false);
  confinePointer(0, 0, 639, 479);
  showPointer();
  return area;
}

void openZoomWindow(ZoomState& s) {
  // The press that placed the area is not a drawing press.
  waitRelease();
  s.saved.save(200, 50, 422, 312);
  drawWindowFrame();
  for (int i = 0; i < kZoomSide; ++i)
    for (int j = 0; j < kZoomSide; ++j)
      repaintBlock(s, Cell{static_cast<int16_t>(s.area.x + i), static_cast<int16_t>(s.area.y + j)});
  confinePointer(202, 51, 419, 312);
  placePointer(310, 160);
  waitRelease();
  uint16_t buttons = 0;
  int16_t px = 0, py = 0;
  readDriver(buttons, px, py);
  pointerShown = false;
  s.cursor = zoomCellAt(px, py, s.area);
  if (!s.cursor.none()) fillBlock(s, s.cursor, markerColour);
  s.cursorShown = true;
  s.lastLeft = Cell{};
  s.lastRight = Cell{};
  s.leave = false;
}

void runZoomPass(ZoomState& s) {
  uint16_t buttons = 0;
  int16_t px = 0, py = 0;
  readDriver(buttons, px, py);
  const Cell here = zoomCellAt(px, py, s.area);
  if (here.none()) {
    if (s.cursorShown) {
      repaintBlock(s, s.cursor);
      s.cursorShown = false;
    }
    showPointerOnce();
    if (buttons != 0 && px >= 289 && px <= 333 && py >= 278 && py <= 306) s.leave = true;
    return;
  }
  hidePointerOnce();
  s.cursorShown = true;
  if (!(here == s.cursor)) {
    repaintBlock(s, s.cursor);
    s.cursor = here;
    updateReadout(here.x, here.y);
    fillBlock(s, here, markerColour);
  }
  // Each button writes only on a cell other than its own last one, and
  // forgets the other button's: both held on one cell alternate.
  if ((buttons & 1) != 0 && !(here == s.lastLeft)) {
    writeZoomPixel(s, here, inkValue != 0 ? 1 : 0);
    s.lastLeft = here;
    s.lastRight = Cell{};
  }
  if ((buttons & 2) != 0 && !(here == s.lastRight)) {
    writeZoomPixel(s, here, inkValue != 0 ? 0 : 1);
    s.lastRight = here;
    s.lastLeft = Cell{};
  }
  if (buttons != 0) frameBlock(s, here);
}

void closeZoomWindow(ZoomState& s) {
  // Not ScreenWindow::close: its plain hide would upset the once-bookkeeping.
  waitRelease();
  hidePointerOnce();
  confinePointer(0, 0, 639, 479);
  s.saved.restore();
  for (int i = 0; i < kZoomSide; ++i)
    for (int j = 0; j < kZoomSide; ++j)
      redrawCell(static_cast<int16_t>(s.area.x + i), static_cast<int16_t>(s.area.y + j));
}

void runZoom() {
  ZoomState state;
  state.area = placeZoomArea();
  openZoomWindow(state);
  while (!state.leave) runZoomPass(state);
  closeZoomWindow(state);
}
