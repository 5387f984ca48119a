#include "platform/host.h"

#include <cstdio>
#include <cstdlib>

#include "platform/console.h"

namespace platform {
namespace {

// Stands in until a real host is installed: no display, no mouse, no input.
class NoHost : public Host {
 public:
  bool openDisplay() override { return false; }
  void closeDisplay() override {}
  bool mouseAttached() override { return false; }
  void poll(Poll) override {}
  void delay(unsigned milliseconds) override { now_ += milliseconds / 1000.0; }
  double secondsSinceMidnight() override { return now_; }

 private:
  double now_ = 0;
};

NoHost noHost;
Host* current = &noHost;      // the machine the services run on
bool closeRequested = false;  // the window's close button was pressed

}  // namespace

void installHost(Host* host) { current = host ? host : &noHost; }
Host& host() { return *current; }

void requestClose() { closeRequested = true; }
bool closePending() { return closeRequested; }
bool takeCloseRequest() {
  const bool was = closeRequested;
  closeRequested = false;
  return was;
}

void runtimeError(int number, const char* what) {
  console::flush();
  std::fprintf(stderr, "Runtime error %d: %s\n", number, what);
  std::fflush(stderr);
  std::exit(number);
}

}  // namespace platform
