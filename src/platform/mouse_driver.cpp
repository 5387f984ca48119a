#include "platform/mouse_driver.h"

#include <algorithm>
#include <cmath>

#include "platform/host.h"

namespace mousedrv {
namespace {

struct Driver {
  int counter = -1;  // 0 shown, below 0 hidden; hides and shows nest
  double x = 320, y = 240;  // kept with the fraction of relative motion
  uint16_t buttons = 0;
  int minX = 0, maxX = 639, minY = 0, maxY = 479;
  int ratioX = 8, ratioY = 16;  // mickeys per 8 pixels
  uint64_t changes = 1;
};

Driver driver;  // the mouse driver's state

void hold() {
  const double oldX = driver.x, oldY = driver.y;
  driver.x = std::clamp(driver.x, double(driver.minX), double(driver.maxX));
  driver.y = std::clamp(driver.y, double(driver.minY), double(driver.maxY));
  if (oldX != driver.x || oldY != driver.y) ++driver.changes;
}

int whole(double v) { return static_cast<int>(std::floor(v)); }

}  // namespace

bool reset() {
  const bool attached = platform::host().mouseAttached();
  driver.counter = -1;
  driver.minX = 0;
  driver.maxX = 639;
  driver.minY = 0;
  driver.maxY = 479;
  driver.x = 320;
  driver.y = 240;
  driver.ratioX = 8;
  driver.ratioY = 16;
  ++driver.changes;
  return attached;
}

void show() {
  if (driver.counter < 0) {
    ++driver.counter;
    if (driver.counter == 0) ++driver.changes;
  }
}

void hide() {
  if (driver.counter == 0) ++driver.changes;
  --driver.counter;
}

void getState(uint16_t& buttons, int16_t& x, int16_t& y) {
  platform::host().poll(platform::Poll::mouse);
  buttons = driver.buttons;
  x = static_cast<int16_t>(whole(driver.x));
  y = static_cast<int16_t>(whole(driver.y));
}

void setPosition(int x, int y) {
  driver.x = x;
  driver.y = y;
  hold();
  ++driver.changes;
}

void setHorizontalRange(int minimum, int maximum) {
  if (minimum > maximum) std::swap(minimum, maximum);
  driver.minX = std::clamp(minimum, 0, 639);
  driver.maxX = std::clamp(maximum, 0, 639);
  hold();
}

void setVerticalRange(int minimum, int maximum) {
  if (minimum > maximum) std::swap(minimum, maximum);
  driver.minY = std::clamp(minimum, 0, 479);
  driver.maxY = std::clamp(maximum, 0, 479);
  hold();
}

void setMickeyRatio(int horizontal, int vertical) {
  // A ratio of 0 would stop the pointer for good; the driver keeps at least 1.
  driver.ratioX = std::max(1, horizontal);
  driver.ratioY = std::max(1, vertical);
}

bool pointerVisible() { return driver.counter == 0; }
int pointerX() { return whole(driver.x); }
int pointerY() { return whole(driver.y); }
uint16_t buttons() { return driver.buttons; }
int horizontalRatio() { return driver.ratioX; }
int verticalRatio() { return driver.ratioY; }
int minX() { return driver.minX; }
int maxX() { return driver.maxX; }
int minY() { return driver.minY; }
int maxY() { return driver.maxY; }

void notifyMotion(double mickeysX, double mickeysY) {
  const int oldX = pointerX(), oldY = pointerY();
  driver.x += mickeysX * 8.0 / driver.ratioX;
  driver.y += mickeysY * 8.0 / driver.ratioY;
  hold();
  if (pointerX() != oldX || pointerY() != oldY) ++driver.changes;
}

void notifyPosition(int x, int y) {
  driver.x = x;
  driver.y = y;
  hold();
  ++driver.changes;
}

void notifyButtons(uint16_t buttons) { driver.buttons = buttons & 3; }

uint64_t changeCount() { return driver.changes; }

}  // namespace mousedrv
