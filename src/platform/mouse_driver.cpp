#include "platform/mouse_driver.h"

#include <algorithm>
#include <cmath>

#include "platform/host.h"
#include "platform/vga.h"

namespace mousedrv {
namespace {

constexpr int kRightmost = vga::kWidth - 1;
constexpr int kLowest = vga::kHeight - 1;
constexpr int kCentreX = vga::kWidth / 2;
constexpr int kCentreY = vga::kHeight / 2;

struct Driver {
  int counter = -1;  // 0 shown, below 0 hidden; hides and shows nest
  int x = kCentreX, y = kCentreY;  // pointer position in pixels
  // Mickeys not yet worth a whole pixel. Kept in mickeys, not as a fraction
  // of a pixel, so that motion in whole mickeys adds up exactly.
  double restX = 0, restY = 0;
  uint16_t buttons = 0;
  int minX = 0, maxX = kRightmost, minY = 0, maxY = kLowest;
  int ratioX = kResetRatioX, ratioY = kResetRatioY;  // mickeys per kRatioPixels pixels
  uint64_t changes = 1;
};

Driver driver;  // the mouse driver's state

void hold() {
  const int oldX = driver.x, oldY = driver.y;
  driver.x = std::clamp(driver.x, driver.minX, driver.maxX);
  driver.y = std::clamp(driver.y, driver.minY, driver.maxY);
  // Held at an edge: motion pressed against it is not banked.
  if (oldX != driver.x) driver.restX = 0;
  if (oldY != driver.y) driver.restY = 0;
  if (oldX != driver.x || oldY != driver.y) ++driver.changes;
}

// Turns rest + mickeys into whole pixels at ratio mickeys per kRatioPixels,
// leaving the remainder in rest. Far beyond the screen either way is as good
// as at its edge.
int pixelsOf(double& rest, double mickeys, int ratio) {
  const double total = rest + mickeys;
  const double pixels = std::floor(total * kRatioPixels / ratio);
  rest = total - pixels * ratio / kRatioPixels;
  return static_cast<int>(std::clamp(pixels, -100000.0, 100000.0));
}

void place(int x, int y) {
  driver.x = x;
  driver.y = y;
  driver.restX = driver.restY = 0;
  hold();
  ++driver.changes;
}

}  // namespace

bool reset() {
  const bool attached = platform::host().mouseAttached();
  driver.counter = -1;
  driver.minX = 0;
  driver.maxX = kRightmost;
  driver.minY = 0;
  driver.maxY = kLowest;
  driver.x = kCentreX;
  driver.y = kCentreY;
  driver.restX = driver.restY = 0;
  driver.ratioX = kResetRatioX;
  driver.ratioY = kResetRatioY;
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
  x = static_cast<int16_t>(driver.x);
  y = static_cast<int16_t>(driver.y);
}

void setPosition(int x, int y) { place(x, y); }

void setHorizontalRange(int minimum, int maximum) {
  if (minimum > maximum) std::swap(minimum, maximum);
  driver.minX = std::clamp(minimum, 0, kRightmost);
  driver.maxX = std::clamp(maximum, 0, kRightmost);
  hold();
}

void setVerticalRange(int minimum, int maximum) {
  if (minimum > maximum) std::swap(minimum, maximum);
  driver.minY = std::clamp(minimum, 0, kLowest);
  driver.maxY = std::clamp(maximum, 0, kLowest);
  hold();
}

void setMickeyRatio(int horizontal, int vertical) {
  // A ratio of 0 would stop the pointer for good; the driver keeps at least 1.
  driver.ratioX = std::max(1, horizontal);
  driver.ratioY = std::max(1, vertical);
}

bool pointerVisible() { return driver.counter == 0; }
int pointerX() { return driver.x; }
int pointerY() { return driver.y; }
uint16_t buttons() { return driver.buttons; }
int horizontalRatio() { return driver.ratioX; }
int verticalRatio() { return driver.ratioY; }
int minX() { return driver.minX; }
int maxX() { return driver.maxX; }
int minY() { return driver.minY; }
int maxY() { return driver.maxY; }

void notifyMotion(double mickeysX, double mickeysY) {
  const int oldX = driver.x, oldY = driver.y;
  driver.x += pixelsOf(driver.restX, mickeysX, driver.ratioX);
  driver.y += pixelsOf(driver.restY, mickeysY, driver.ratioY);
  hold();
  if (driver.x != oldX || driver.y != oldY) ++driver.changes;
}

void notifyPosition(int x, int y) { place(x, y); }

void notifyButtons(uint16_t buttons) { driver.buttons = buttons & 3; }

uint64_t changeCount() { return driver.changes; }

}  // namespace mousedrv
