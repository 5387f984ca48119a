#include "pcx/pcx_region.h"

#include <vector>

#include "editor/mouse.h"
#include "image/canvas.h"
#include "image/grob_image.h"
#include "pcx/pcx_header.h"
#include "platform/graphics.h"
#include "platform/mouse_driver.h"
#include "platform/vga.h"

PcxFrame pcxFrame;                // the region frame of the running import
std::array<bool, kPcxHeaderColours> inkColours;  // the colours that become ink, cleared at every import

namespace {

// The frame's outline runs from its corner to kFrameRight, kFrameBottom
// further: the region's columns and one more, the region's rows.
constexpr int kFrameRight = kGrobWidth;
constexpr int kFrameBottom = kGrobHeight - 1;

// The colour choice: 16 swatches of 40 pixels side by side along a strip
// at the foot of the screen.
constexpr int kSwatchWidth = 40;
constexpr int kSwatchTop = 435, kSwatchBottom = 475;
constexpr int kSwatchMiddleY = 455;

// The enlarged region: each pixel a 3 x 3 block on a grid of 4.
constexpr int kEnlargedLeft = 43, kEnlargedTop = 54, kEnlargedStep = 4;

constexpr int kScreenRight = vga::kWidth - 1, kScreenBottom = vga::kHeight - 1;

// The region choice reads only the pointer and the buttons: there is no
// canvas under the picture.
void pollPointer() { mousedrv::getState(mouseState.buttons, mouseState.pointerX, mouseState.pointerY); }

// The screen under the four sides of the frame, taken before it is drawn.
struct FrameEdges {
  std::vector<uint8_t> top, bottom, left, right;

  void save(int fx, int fy) {
    take(top, fx, fy, fx + kFrameRight, fy);
    take(bottom, fx, fy + kFrameBottom, fx + kFrameRight, fy + kFrameBottom);
    take(left, fx, fy, fx, fy + kFrameBottom);
    take(right, fx + kFrameRight, fy, fx + kFrameRight, fy + kFrameBottom);
  }
  void restore(int fx, int fy) const {
    gfx::putImage(fx, fy, top.data());
    gfx::putImage(fx, fy + kFrameBottom, bottom.data());
    gfx::putImage(fx, fy, left.data());
    gfx::putImage(fx + kFrameRight, fy, right.data());
  }
  static void take(std::vector<uint8_t>& strip, int x1, int y1, int x2, int y2) {
    strip.resize(gfx::imageSize(x1, y1, x2, y2));
    gfx::getImage(x1, y1, x2, y2, strip.data());
  }
};

void drawFrame() {
  gfx::setColour(pcxFrame.colour);
  gfx::rectangle(pcxFrame.x, pcxFrame.y, pcxFrame.x + kFrameRight, pcxFrame.y + kFrameBottom);
}

void drawSwatch(int k) {
  gfx::setFillColour(k);
  gfx::bar(kSwatchWidth * k, kSwatchTop, kSwatchWidth * (k + 1) - 1, kSwatchBottom);
}

// Rings of every colour, so that the mark shows on any swatch.
void drawMark(int k) {
  for (int i = 0; i < kPcxHeaderColours; ++i) {
    gfx::setColour(i);
    gfx::circle(kSwatchWidth * k + kSwatchWidth / 2, kSwatchMiddleY, i + 3);
  }
}

int markedCount() {
  int n = 0;
  for (bool marked : inkColours) n += marked;
  return n;
}

}  // namespace

int swatchAt(int x) {
  for (int k = 0; k < kPcxHeaderColours; ++k)
    if (kSwatchWidth * k < x && x < kSwatchWidth * (k + 1)) return k;
  return -1;
}

bool choosePcxRegion() {
  FrameEdges edges;
  pcxFrame.colour = kPcxFrameFirstColour;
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
        const int step = key == kKeyF1 ? 1 : kPcxHeaderColours - 1;  // one colour on or back
        pcxFrame.colour = (pcxFrame.colour + step) % kPcxHeaderColours;
        drawFrame();
      }
      flushKeys();
    }
  }
  flushKeys();
  edges.restore(pcxFrame.x, pcxFrame.y);
  confinePointer(0, 0, kScreenRight, kScreenBottom);
  return taken;
}

void convertPcxRegion(int fx, int fy) {
  GrobImage captured;
  for (int x = 0; x < kGrobWidth; ++x)
    for (int y = 0; y < kGrobHeight; ++y) captured.at(x, y) = static_cast<uint8_t>(gfx::getPixel(fx + x, fy + y));
  gfx::clearDevice();
  for (int x = 0; x < kGrobWidth; ++x)
    for (int y = 0; y < kGrobHeight; ++y) {
      gfx::setFillColour(captured.at(x, y));
      const int left = kEnlargedLeft + kEnlargedStep * x, top = kEnlargedTop + kEnlargedStep * y;
      gfx::bar(left, top, left + 2, top + 2);
    }
  for (int k = 0; k < kPcxHeaderColours; ++k) drawSwatch(k);
  confinePointer(0, kSwatchTop, kScreenRight, kSwatchBottom);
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
      waitRelease();
    }
    if (buttonHeld(1)) {
      const int n = markedCount();
      // Some colours ink and some paper, or the picture would be one level.
      if (n >= 1 && n < kPcxHeaderColours) break;
    }
    if (keyWaiting()) break;
  }
  hidePointer();
  for (int x = 0; x < kGrobWidth; ++x)
    for (int y = 0; y < kGrobHeight; ++y)
      storePixel(static_cast<int16_t>(x), static_cast<int16_t>(y), inkColours[captured.at(x, y)] ? 1 : 0);
  confinePointer(0, 0, kScreenRight, kScreenBottom);
}
