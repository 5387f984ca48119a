// Where the logical screen sits in a window of any size, as the SDL host
// shows it: the largest whole multiple of the screen that fits, centred on
// black; in a window smaller than the screen, shrunk with its aspect kept.
// Plain arithmetic with no SDL in it, for the host and its tests alike.
#pragma once

namespace letterbox {

struct Size {
  int w = 0, h = 0;
};
struct Point {
  int x = 0, y = 0;
};
struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

struct Fit {
  Rect viewport;          // the screen's place in the drawable's pixels
  double mouseScale = 1;  // window coordinates a logical pixel spans, for the mouse's motion
};

// The screen of `picture` pixels laid into a drawable of `drawable` pixels
// (a renderer's output or a window surface) of a window that measures
// `window` in its own coordinates: the same as the drawable except on a
// display of high density, which makes the drawable larger.
Fit fit(Size drawable, Size window, Size picture);

// The picture pixel that a drawable pixel inside the viewport shows.
Point toPicture(const Fit& fit, Size picture, Point drawable);
// The first (top left) drawable pixel that shows a picture pixel.
Point toDrawable(const Fit& fit, Size picture, Point pixel);

}  // namespace letterbox
