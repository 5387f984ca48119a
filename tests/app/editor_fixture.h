// The editor as the start-up leaves it, on the headless host, with scripted
// input played through passes of the main loop.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/startup.h"
#include "editor/editor_state.h"
#include "editor/mouse.h"
#include "editor/resource.h"
#include "editor/screen_layout.h"
#include "image/grob_image.h"
#include "platform/graphics.h"
#include "platform/headless/headless_host.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/vga.h"
#include "ui/buttons.h"
#include "platform/script_steps.h"

class EditorFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::installHost(&host);
    host.setEndHandler([this](bool failed, const std::string& message) {
      if (failed) ADD_FAILURE() << message;
      scriptEnded = true;
      // Called at every poll once the script is used up: a loop that goes on
      // polling that long waits for input that will never come.
      if (++pollsAfterEnd > 1000000) {
        std::fprintf(stderr, "the program still waits for input long after the script ended\n");
        std::_Exit(1);
      }
    });
    ASSERT_EQ(openResourceFileAt(TELMIX_RESOURCE_FILE), ResourceCheck::ok);
    kbd::clearBuffer();
    mousedrv::notifyButtons(0);
    setInitialValues();
    gfx::initGraph();
    gfx::getPalette(savedPalette);
    drawEditingScreen();
    ASSERT_TRUE(resetMouse());
    showPointer();
    applyMouseSpeed();
    pollMouse();
    readoutPointerX = mouseState.pointerX;
    readoutPointerY = mouseState.pointerY;
    updateReadout();
    readoutCellX = mouseState.cellX;
    readoutCellY = mouseState.cellY;
  }

  void TearDown() override {
    mousedrv::notifyButtons(0);
    platform::installHost(nullptr);
  }

  // Plays a script through the main loop until it is used up, then a few
  // passes more so that its last step has been acted on.
  void play(const std::string& script) {
    std::vector<headless::Step> steps = scriptSteps(script);
    scriptEnded = false;
    pollsAfterEnd = 0;
    host.setScript(std::move(steps), "test");
    for (int guard = 0; !scriptEnded && guard < 2000000; ++guard) runMainLoopPass();
    for (int i = 0; i < 5; ++i) runMainLoopPass();
    ASSERT_TRUE(scriptEnded) << "the script was not used up";
  }

  // Every pixel of the screen, for comparing two moments.
  static std::vector<uint8_t> screen() {
    std::vector<uint8_t> pixels(vga::kWidth * vga::kHeight);
    for (int y = 0; y < vga::kHeight; ++y)
      for (int x = 0; x < vga::kWidth; ++x) pixels[y * vga::kWidth + x] = vga::pixel(x, y);
    return pixels;
  }

  // The pointer position over cell (x, y).
  static std::string at(int x, int y) { return std::to_string(43 + 4 * x) + " " + std::to_string(54 + 4 * y); }

  headless::HeadlessHost host;
  bool scriptEnded = false;
  long pollsAfterEnd = 0;
};
