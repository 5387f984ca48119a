// The editor as every benchmark starts it: the headless host with no script
// (the program sees no input), the resource file, the start-up values, the
// editing screen, the mouse reset and a patterned picture.
#pragma once

#include <string>

#include "app/startup.h"
#include "editor/editor_state.h"
#include "editor/mouse.h"
#include "editor/resource.h"
#include "editor/screen_layout.h"
#include "image/grob_image.h"
#include "platform/graphics.h"
#include "platform/headless/headless_host.h"

inline headless::HeadlessHost benchHost;  // the machine every benchmark runs on

// Sets the editor up once per process; true the first time, so that a
// benchmark adds its own set-up once.
inline bool prepareBenchEditor() {
  static bool ready = false;
  if (ready) return false;
  ready = true;
  platform::installHost(&benchHost);
  benchHost.setEndHandler([](bool, const std::string&) {});
  openResourceFileAt(TELMIX_RESOURCE_FILE);
  setInitialValues();
  gfx::initGraph();
  gfx::getPalette(savedPalette);
  drawEditingScreen();
  resetMouse();
  for (int x = 0; x < kGrobWidth; ++x)
    for (int y = 0; y < kGrobHeight; ++y) workImage.at(x, y) = static_cast<uint8_t>((x ^ y) & 1);
  return true;
}
