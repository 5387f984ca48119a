/*
 * Runs the two interactive steps on a picture already on the screen: choosePcxRegion moves an
 * outline over it, and convertPcxRegion turns the pixels inside into ink and paper. The outline is
 * drawn straight over the picture, so the pixels beneath its sides are kept and put back before
 * each move. Both steps poll the pointer in a loop with its range narrowed, and widen the range to
 * 640 x 480 at the end. The choice has to come first and leave the picture whole, because the
 * conversion reads its colour numbers back from the screen.
 */
#include "pcx/pcx_region.h"

#include <vector>

#include "editor/mouse.h"
#include "image/canvas.h"
#include "image/grob_image.h"
#include "platform/graphics.h"
#include "platform/mouse_driver.h"

PcxFrame pcxFrame;                // the region frame of the running import
std::array<bool, 16> inkColours;  // the colours that become ink, cleared at every import

namespace {

// The region choice reads only the pointer and the buttons: there is no
// canvas under the picture.
void pollPointer() { mousedrv::getState(mouseState.buttons, mouseState.pointerX, mouseState.pointerY); }

// The screen under the four sides of the frame, taken before it is drawn.
struct FrameEdges {
  std::vector<uint8_t> top, bottom, left, right;

  // Must run before drawFrame at the same corner, or the strips would hold the frame instead of
  // the picture.
  void save(int fx, int fy) {
    take(top, fx, fy, fx + 131, fy);
    take(bottom, fx, fy + 63, fx + 131, fy + 63);
    take(left, fx, fy, fx, fy + 63);
    take(right, fx + 131, fy, fx + 131, fy + 63);
  }
  // Needs the corner last given to save: the four strips do not record where they came from.
  void restore(int fx, int fy) const {
    gfx::putImage(fx, fy, top.data());
    gfx::putImage(fx, fy + 63, bottom.data());
    gfx::putImage(fx, fy, left.data());
    gfx::putImage(fx + 131, fy, right.data());
  }
  static void take(std::vector<uint8_t>& strip, int x1, int y1, int x2, int y2) {
    strip.resize(gfx::imageSize(x1, y1, x2, y2));
    gfx::getImage(x1, y1, x2, y2, strip.data());
  }
};

void drawFrame() {
  gfx::setColour(pcxFrame.colour);
  gfx::rectangle(pcxFrame.x, pcxFrame.y, pcxFrame.x + 131, pcxFrame.y + 63);
}

void drawSwatch(int k) {
  gfx::setFillColour(k);
  gfx::bar(40 * k, 435, 40 * k + 39, 475);
}

// Draws one ring in each colour number. The radii 3 to 18 stay within columns 2 to 38 of the
// swatch and rows 437 to 473, so drawSwatch alone wipes the mark out.
void drawMark(int k) {
  for (int i = 0; i < 16; ++i) {
    gfx::setColour(i);
    gfx::circle(40 * k + 20, 455, i + 3);
  }
}

int markedCount() {
  int n = 0;
  for (bool marked : inkColours) n += marked;
  return n;
}

}  // namespace

// The bounds are strict on both sides: x = 41 to 79 gives swatch 1, while x = 40 lies between two
// swatches and gives -1.
int swatchAt(int x) {
  for (int k = 0; k < 16; ++k)
    if (40 * k < x && x < 40 * k + 40) return k;
  return -1;
}

bool choosePcxRegion() {
  FrameEdges edges;
  pcxFrame.colour = 12;
  // The pointer is the frame's corner, so this range keeps the whole outline on the screen: 508 +
  // 131 = 639 and 416 + 63 = 479.
  confinePointer(0, 0, kPcxFrameMaxX, kPcxFrameMaxY);
  pollPointer();
  pcxFrame.x = mouseState.pointerX;
  pcxFrame.y = mouseState.pointerY;
  int lastX = pcxFrame.x, lastY = pcxFrame.y;
  edges.save(pcxFrame.x, pcxFrame.y);
  drawFrame();
  bool taken = false;
  for (;;) {
    pollPointer();
    if (mouseState.pointerX != lastX || mouseState.pointerY != lastY) {
      // The old corner is restored before pcxFrame changes, and the new edges are saved before
      // drawing; another order would leave a trail on the picture.
      edges.restore(pcxFrame.x, pcxFrame.y);
      pcxFrame.x = lastX = mouseState.pointerX;
      pcxFrame.y = lastY = mouseState.pointerY;
      edges.save(pcxFrame.x, pcxFrame.y);
      drawFrame();
    }
    if (anyButtonHeld()) {
      taken = true;
      break;
    }
    if (keyWaiting()) {
      const uint16_t key = readKey();
      if (key == kKeyEsc) break;
      if (key == kKeyEnter) {
        taken = true;
        break;
      }
      if (key == kKeyF1 || key == kKeyF2) {
        // Adding 15 modulo 16 steps back by one, so F2 takes 0 to 15 and F1 takes 15 to 0. The
        // redraw needs no new save, as the strips still hold the picture.
        pcxFrame.colour = (pcxFrame.colour + (key == kKeyF1 ? 1 : 15)) & 15;
        drawFrame();
      }
      flushKeys();
    }
  }
  flushKeys();
  edges.restore(pcxFrame.x, pcxFrame.y);
  confinePointer(0, 0, 639, 479);
  return taken;
}

void convertPcxRegion(int fx, int fy) {
  GrobImage captured;
  // Colour numbers are copied before the screen is cleared; both the enlargement and the final ink
  // test use this copy.
  for (int x = 0; x < kGrobWidth; ++x)
    for (int y = 0; y < kGrobHeight; ++y) captured.at(x, y) = static_cast<uint8_t>(gfx::getPixel(fx + x, fy + y));
  gfx::clearDevice();
  for (int x = 0; x < kGrobWidth; ++x)
    for (int y = 0; y < kGrobHeight; ++y) {
      gfx::setFillColour(captured.at(x, y));
      // Each pixel becomes a 3 x 3 block on a pitch of 4: pixel (2, 1) fills columns 51 to 53 and
      // rows 58 to 60.
      gfx::bar(43 + 4 * x, 54 + 4 * y, 45 + 4 * x, 56 + 4 * y);
    }
  for (int k = 0; k < 16; ++k) drawSwatch(k);
  confinePointer(0, 435, 639, 475);
  showPointer();
  // The button that took the region may still be down: it must not mark the
  // swatch under the pointer.
  waitRelease();
  for (;;) {
    pollPointer();
    if (buttonHeld(0)) {
      const int k = swatchAt(mouseState.pointerX);
      if (k >= 0) {
        hidePointer();
        inkColours[k] = !inkColours[k];
        if (inkColours[k]) drawMark(k);
        else drawSwatch(k);
        showPointer();
      }
      // Without this wait the next turn of the loop would toggle the swatch again while the button
      // is still down.
      waitRelease();
    }
    if (buttonHeld(1)) {
      const int n = markedCount();
      // With none or all sixteen marked, the result would be flat whatever the picture, so button
      // 1 is ignored then. A key ends the choice at any count.
      if (n >= 1 && n <= 15) break;
    }
    if (keyWaiting()) break;
  }
  hidePointer();
  for (int x = 0; x < kGrobWidth; ++x)
    for (int y = 0; y < kGrobHeight; ++y)
      storePixel(static_cast<int16_t>(x), static_cast<int16_t>(y), inkColours[captured.at(x, y)] ? 1 : 0);
  confinePointer(0, 0, 639, 479);
}
