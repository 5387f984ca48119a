#include "platform/letterbox.h"

#include <algorithm>

namespace letterbox {

Fit fit(Size drawable, Size window, Size picture) {
  const int whole = std::min(drawable.w / picture.w, drawable.h / picture.h);
  int w = picture.w * whole;
  int h = picture.h * whole;
  if (whole < 1) {  // smaller than the logical screen: shrink, aspect kept
    const double s = std::min(double(drawable.w) / picture.w, double(drawable.h) / picture.h);
    w = std::max(1, int(picture.w * s));
    h = std::max(1, int(picture.h * s));
  }
  Fit fit;
  fit.viewport = {(drawable.w - w) / 2, (drawable.h - h) / 2, w, h};
  fit.mouseScale = (double(w) / picture.w) * (drawable.w > 0 ? double(window.w) / drawable.w : 1.0);
  if (fit.mouseScale <= 0) fit.mouseScale = 1;
  return fit;
}

Point toPicture(const Fit& fit, Size picture, Point drawable) {
  const Rect& v = fit.viewport;
  return {(drawable.x - v.x) * picture.w / v.w, (drawable.y - v.y) * picture.h / v.h};
}

Point toDrawable(const Fit& fit, Size picture, Point pixel) {
  const Rect& v = fit.viewport;
  // The least offset whose picture pixel is not left of (above) this one.
  return {v.x + (pixel.x * v.w + picture.w - 1) / picture.w, v.y + (pixel.y * v.h + picture.h - 1) / picture.h};
}

}  // namespace letterbox
