// A screen for the tools that run their own polling loops (the selection, the
// paste, the effects and their menu), driven by a script of mouse and keys.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ui/screen_fixture.h"

class SelectionTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // A failed expectation ends the script, and the loop under test would
    // then wait for ever for the release or key that never comes.
    host.setEndHandler([](bool failed, const std::string& message) {
      if (!failed) return;
      std::fprintf(stderr, "%s\n", message.c_str());
      std::abort();
    });
  }

  // The pointer over cell (x, y) in a script; also that cell's top-left
  // pixel, for expect-pixel.
  static std::string at(int x, int y) {
    return std::to_string(43 + 4 * x) + " " + std::to_string(54 + 4 * y);
  }

  // Screen rows 0..419: everything but the message box and the readout.
  static std::vector<uint8_t> upperScreen() {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 420; ++y)
      for (int x = 0; x < vga::kWidth; ++x) pixels.push_back(vga::pixel(x, y));
    return pixels;
  }

  static bool fullRange() {
    return mousedrv::minX() == 0 && mousedrv::maxX() == 639 && mousedrv::minY() == 0 && mousedrv::maxY() == 479;
  }
};
