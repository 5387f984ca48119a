// The logical screen laid into windows of many sizes: where it sits, the
// mouse's scale, and the mapping between window and picture pixels.
#include "platform/letterbox.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using letterbox::Point;
using letterbox::Size;

constexpr Size kScreen{640, 480};

std::string named(Size drawable, Size window) {
  return std::to_string(drawable.w) + "x" + std::to_string(drawable.h) + " (window " + std::to_string(window.w) + "x" +
         std::to_string(window.h) + ")";
}

TEST(Letterbox, WhereTheScreenSits) {
  struct Case {
    Size drawable, window;
    letterbox::Rect viewport;
    double mouseScale;
  };
  const Case cases[] = {
      {{640, 480}, {640, 480}, {0, 0, 640, 480}, 1},        // the screen's own size
      {{1280, 960}, {1280, 960}, {0, 0, 1280, 960}, 2},     // a whole multiple
      {{1300, 1000}, {1300, 1000}, {10, 20, 1280, 960}, 2},  // a little over: centred
      {{1919, 1080}, {1919, 1080}, {319, 60, 1280, 960}, 2}, // wide: bars at the sides
      {{800, 1400}, {800, 1400}, {80, 460, 640, 480}, 1},   // tall: bars above and below
      {{1279, 959}, {1279, 959}, {319, 239, 640, 480}, 1},  // one short of twice: once
      {{320, 240}, {320, 240}, {0, 0, 320, 240}, 0.5},      // the smallest window: halved
      {{500, 480}, {500, 480}, {0, 52, 500, 375}, 500.0 / 640},  // narrower: shrunk, aspect kept
      {{2560, 1920}, {1280, 960}, {0, 0, 2560, 1920}, 2},   // high density: twice the pixels
      {{1920, 1440}, {1280, 960}, {0, 0, 1920, 1440}, 2},   // ... at a scale of 1.5
      {{0, 0}, {0, 0}, {0, 0, 1, 1}, 1.0 / 640},            // no pixels at all (minimised)
  };
  for (const Case& c : cases) {
    const letterbox::Fit fit = letterbox::fit(c.drawable, c.window, kScreen);
    const std::string what = named(c.drawable, c.window);
    EXPECT_EQ(fit.viewport.x, c.viewport.x) << what;
    EXPECT_EQ(fit.viewport.y, c.viewport.y) << what;
    EXPECT_EQ(fit.viewport.w, c.viewport.w) << what;
    EXPECT_EQ(fit.viewport.h, c.viewport.h) << what;
    EXPECT_DOUBLE_EQ(fit.mouseScale, c.mouseScale) << what;
  }
}

// Going from the finer grid to the coarser one and back lands where it
// began: every picture pixel of an enlarged screen has its own window
// pixels, every window pixel of a shrunk one shows its own picture pixel.
// The corners of the screen are the corners of the viewport.
TEST(Letterbox, WindowAndPicturePixelsRoundTrip) {
  const Size drawables[] = {{640, 480}, {1280, 960}, {1300, 1000}, {1919, 1080}, {800, 1400}, {2000, 1500},
                            {1920, 1440}, {2561, 1000}, {639, 479}, {500, 480}, {320, 240}, {333, 777}};
  for (const Size drawable : drawables) {
    const letterbox::Fit fit = letterbox::fit(drawable, drawable, kScreen);
    const letterbox::Rect& v = fit.viewport;
    const std::string what = named(drawable, drawable);
    ASSERT_GE(v.x, 0) << what;
    ASSERT_GE(v.y, 0) << what;
    ASSERT_LE(v.x + v.w, drawable.w) << what;
    ASSERT_LE(v.y + v.h, drawable.h) << what;
    if (v.w >= kScreen.w) {
      for (int x = 0; x < kScreen.w; ++x)
        for (int y = 0; y < kScreen.h; y += 7) {
          const Point p = letterbox::toPicture(fit, kScreen, letterbox::toDrawable(fit, kScreen, {x, y}));
          ASSERT_EQ(p.x, x) << what << " at " << x << "," << y;
          ASSERT_EQ(p.y, y) << what << " at " << x << "," << y;
        }
    } else {
      for (int x = v.x; x < v.x + v.w; ++x)
        for (int y = v.y; y < v.y + v.h; y += 3) {
          const Point d = letterbox::toDrawable(fit, kScreen, letterbox::toPicture(fit, kScreen, {x, y}));
          ASSERT_EQ(d.x, x) << what << " at " << x << "," << y;
          ASSERT_EQ(d.y, y) << what << " at " << x << "," << y;
        }
    }
    const Point topLeft = letterbox::toDrawable(fit, kScreen, {0, 0});
    EXPECT_EQ(topLeft.x, v.x) << what;
    EXPECT_EQ(topLeft.y, v.y) << what;
    const Point first = letterbox::toPicture(fit, kScreen, {v.x, v.y});
    EXPECT_EQ(first.x, 0) << what;
    EXPECT_EQ(first.y, 0) << what;
    // The last window pixel shows the last picture pixel; shrunk, the one
    // its span begins at, less than one span from the edge.
    const Point last = letterbox::toPicture(fit, kScreen, {v.x + v.w - 1, v.y + v.h - 1});
    const Point span{v.w >= kScreen.w ? 0 : kScreen.w / v.w, v.h >= kScreen.h ? 0 : kScreen.h / v.h};
    EXPECT_LE(kScreen.w - 1 - last.x, span.x) << what;
    EXPECT_LE(kScreen.h - 1 - last.y, span.y) << what;
    EXPECT_LE(last.x, kScreen.w - 1) << what;
    EXPECT_LE(last.y, kScreen.h - 1) << what;
  }
}

}  // namespace
