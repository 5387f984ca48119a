// The text tool's cost per typed character: one glyph's 5 x 5 box written
// into the picture, the canvas and the preview.
#include <benchmark/benchmark.h>

#include "app/editor_state.h"
#include "app/resource.h"
#include "app/screen_layout.h"
#include "app/startup.h"
#include "platform/graphics.h"
#include "platform/headless/headless_host.h"
#include "text/text_font.h"
#include "text/text_tool.h"
#include "ui/mouse.h"

namespace {

headless::HeadlessHost host;  // no script: nothing but the drawing

void prepareEditor() {
  static bool ready = false;
  if (ready) return;
  ready = true;
  platform::installHost(&host);
  host.setEndHandler([](bool, const std::string&) {});
  openResourceFileAt(TELMIX_RESOURCE_FILE);
  setInitialValues();
  gfx::initGraph();
  gfx::getPalette(savedPalette);
  drawEditingScreen();
  resetMouse();
  loadTextFont();
}

void BM_DrawGlyph(benchmark::State& state) {
  prepareEditor();
  uint8_t code = 32;
  for (auto _ : state) {
    drawGlyph(60, 30, code);
    code = static_cast<uint8_t>(code == 255 ? 32 : code + 1);
  }
}
BENCHMARK(BM_DrawGlyph)->Unit(benchmark::kMicrosecond);

void BM_LoadTextFont(benchmark::State& state) {
  prepareEditor();
  for (auto _ : state) loadTextFont();
}
BENCHMARK(BM_LoadTextFont)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
