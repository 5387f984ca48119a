// A fresh 640 x 480 screen on the headless host, with the editor's globals at
// their start-up values, for the tests of the canvas, the user-interface
// services and the pen.
#pragma once
#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "editor/editor_state.h"
#include "editor/mouse.h"
#include "editor/resource.h"
#include "image/grob_image.h"
#include "platform/graphics.h"
#include "platform/headless/headless_host.h"
#include "platform/headless/script.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/vga.h"
#include "tools/pen.h"
#include "platform/script_steps.h"

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An input script that runs out must not end the test program.
    host.setEndHandler([this](bool failed, const std::string& message) {
      if (failed) ADD_FAILURE() << message;
    });
    platform::installHost(&host);
    gfx::initGraph();
    mousedrv::reset();
    mousedrv::notifyButtons(0);  // a test that stopped half-way may have left one down
    kbd::clearBuffer();
    clearAllPictures();
    mouseState = MouseState{};
    mouseSpeed = 1.5;
    pointerShown = false;
    inkValue = 1;
    gridOn = true;
    snapMode = false;
    specialMode = false;
    markerColour = 12;
    brushNumber = 0;
    leftPenCell = Cell{};
    rightPenCell = Cell{};
  }

  void TearDown() override {
    // Leave the real resource file in memory for whoever runs next.
    if (usedOwnResource_) openResourceFileAt(TELMIX_RESOURCE_FILE);
    // No button or key left over for the next test's loops.
    mousedrv::notifyButtons(0);
    kbd::clearBuffer();
    platform::installHost(nullptr);
  }

  // Polls the mouse until done() holds, at most limit times.
  bool pollUntil(const std::function<bool()>& done, int limit = 100) {
    for (int i = 0; i < limit; ++i) {
      pollMouse();
      if (done()) return true;
    }
    return false;
  }

  // Serves a resource file of the right size, all zeros but for block at
  // offset.
  void useResource(uint32_t offset, const std::vector<uint8_t>& block) {
    std::vector<uint8_t> file(kResourceFileSize, 0);
    std::copy(block.begin(), block.end(), file.begin() + offset);
    const std::string name = "telmix-" + std::to_string(::getpid()) + "-" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".tlx";
    const std::filesystem::path path = std::filesystem::temp_directory_path() / name;
    {
      std::ofstream out(path, std::ios::binary);
      out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    usedOwnResource_ = true;
    ASSERT_EQ(openResourceFileAt(path.string()), ResourceCheck::ok);
    std::filesystem::remove(path);
  }

  void play(const std::string& script) {
    std::vector<headless::Step> steps = scriptSteps(script);
    host.setScript(std::move(steps), "test");
  }

  static std::vector<uint8_t> screen() {
    std::vector<uint8_t> pixels;
    pixels.reserve(vga::kWidth * vga::kHeight);
    for (int y = 0; y < vga::kHeight; ++y)
      for (int x = 0; x < vga::kWidth; ++x) pixels.push_back(vga::pixel(x, y));
    return pixels;
  }

  // Every pixel of (x1,y1)-(x2,y2) has colour c.
  static bool filled(int x1, int y1, int x2, int y2, int c) {
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x)
        if (vga::pixel(x, y) != c) return false;
    return true;
  }

  static int count(int x1, int y1, int x2, int y2, int c) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += vga::pixel(x, y) == c;
    return n;
  }

  // The colour of canvas cell (x, y), or -1 when its nine pixels differ.
  static int cellColour(int x, int y) {
    const int left = 43 + 4 * x, top = 54 + 4 * y;
    const int c = vga::pixel(left, top);
    return filled(left, top, left + 2, top + 2, c) ? c : -1;
  }

  headless::HeadlessHost host;

 private:
  bool usedOwnResource_ = false;
};
