// A host for the fuzz drivers: no screen to show, virtual time, and a hook
// at every input poll through which a driver feeds keys and watches the
// program. Keeps no real time, so a driver runs as fast as the logic.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "platform/host.h"

class FuzzHost : public platform::Host {
 public:
  bool openDisplay() override { return true; }
  void closeDisplay() override {}
  bool mouseAttached() override { return true; }
  void poll(platform::Poll kind) override {
    now_ += 0.001;
    if (++polls_ > pollLimit && pollLimit > 0) {
      // The driver's input is long used up: the program hangs.
      std::fprintf(stderr, "fuzz: the program still polls after %lu polls\n", polls_);
      std::abort();
    }
    if (hook) hook(kind);
  }
  void delay(unsigned milliseconds) override {
    now_ += milliseconds / 1000.0;
    poll(platform::Poll::delay);
  }
  double secondsSinceMidnight() override { return now_; }

  // Starts the count for one input; limit 0 for none.
  void startInput(unsigned long limit) {
    polls_ = 0;
    pollLimit = limit;
  }

  std::function<void(platform::Poll)> hook;
  unsigned long pollLimit = 0;

 private:
  double now_ = 12 * 3600.0;
  unsigned long polls_ = 0;
};
