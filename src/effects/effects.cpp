#include "effects/effects.h"

#include "editor/mouse.h"
#include "image/canvas.h"
#include "image/grob_image.h"

namespace {

constexpr uint8_t kFrameBusy = 12;    // canvas frame while the picture changes
constexpr uint8_t kFrameNormal = 3;

bool areaInPicture(const CellArea& area) {
  return area.x0 <= area.x1 && area.y0 <= area.y1 && area.x1 < kGrobWidth && area.y1 < kGrobHeight;
}

// The old cell whose value moves to (x0 + a, y0 + b).
void sourceOf(int kind, const CellArea& r, int a, int b, int& x, int& y) {
  switch (kind) {
    case kRotate90: x = r.x1 - b; y = r.y0 + a; break;
    case kRotate180: x = r.x1 - a; y = r.y1 - b; break;
    case kFlipX: x = r.x0 + a; y = r.y1 - b; break;
    case kFlipY: x = r.x1 - a; y = r.y0 + b; break;
    default: x = r.x0 + b; y = r.y0 + a; break;  // flip diagonal
  }
}

}  // namespace

void transformArea(int kind, const CellArea& area) {
  if (!areaInPicture(area) || kind < kRotate90 || kind > kInvert) return;
  // The turns and the diagonal flip move cells only within a square.
  if (effectNeedsSquare(kind) && area.x1 - area.x0 != area.y1 - area.y0) return;
  if (kind == kInvert) {
    for (int x = area.x0; x <= area.x1; ++x)
      for (int y = area.y0; y <= area.y1; ++y)
        plotCell(static_cast<int16_t>(x), static_cast<int16_t>(y), workImage.at(x, y) ? 0 : 1);
    return;
  }
  // Every new value is computed from the old picture before any is written.
  GrobImage scratch;
  for (int x = area.x0; x <= area.x1; ++x)
    for (int y = area.y0; y <= area.y1; ++y) {
      const int a = x - area.x0, b = y - area.y0;
      int sx = 0, sy = 0;
      sourceOf(kind, area, a, b, sx, sy);
      scratch.at(a, b) = workImage.at(sx, sy);
    }
  for (int x = area.x0; x <= area.x1; ++x)
    for (int y = area.y0; y <= area.y1; ++y)
      plotCell(static_cast<int16_t>(x), static_cast<int16_t>(y), scratch.at(x - area.x0, y - area.y0));
}

void applyEffect(int kind) {
  waitRelease();
  const CellArea area = selectArea(effectNeedsSquare(kind));
  frameCanvas(kFrameBusy);
  transformArea(kind, area);
  frameCanvas(kFrameNormal);
}
