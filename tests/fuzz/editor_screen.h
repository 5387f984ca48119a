// The editing screen as the start-up leaves it, on the fuzz host, for the
// drivers that run a dialog over it.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/startup.h"
#include "editor/mouse.h"
#include "editor/resource.h"
#include "fuzz_host.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/vga.h"

inline FuzzHost& startEditorScreen() {
  static FuzzHost host;
  static bool started = false;
  if (started) return host;
  platform::installHost(&host);
  if (openResourceFileAt(TELMIX_RESOURCE_FILE) != ResourceCheck::ok) {
    std::fprintf(stderr, "fuzz: cannot open %s\n", TELMIX_RESOURCE_FILE);
    std::abort();
  }
  kbd::clearBuffer();
  mousedrv::notifyButtons(0);
  setInitialValues();
  gfx::initGraph();
  drawEditingScreen();
  if (!resetMouse()) std::abort();
  showPointer();
  started = true;
  return host;
}

// Every pixel of the screen's rows top..bottom.
inline std::vector<uint8_t> screenRows(int top, int bottom) {
  std::vector<uint8_t> pixels;
  pixels.reserve(static_cast<size_t>(vga::kWidth) * (bottom - top + 1));
  for (int y = top; y <= bottom; ++y)
    for (int x = 0; x < vga::kWidth; ++x) pixels.push_back(vga::pixel(x, y));
  return pixels;
}
