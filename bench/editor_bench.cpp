// The editor's own costs: repainting every canvas cell, the full redraw (F3)
// and one pass of the main loop with nothing happening.
#include <benchmark/benchmark.h>

#include "app/editor_state.h"
#include "app/main_loop.h"
#include "app/resource.h"
#include "app/screen_layout.h"
#include "app/startup.h"
#include "image/canvas.h"
#include "image/grob_image.h"
#include "platform/graphics.h"
#include "platform/headless/headless_host.h"
#include "ui/buttons.h"
#include "ui/mouse.h"

namespace {

headless::HeadlessHost host;  // no script: the program sees no input at all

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
  showPointer();
  // A picture with something in it.
  for (int x = 0; x < kGrobWidth; ++x)
    for (int y = 0; y < kGrobHeight; ++y) workImage.at(x, y) = static_cast<uint8_t>((x ^ y) & 1);
}

void BM_RepaintAllCells(benchmark::State& state) {
  prepareEditor();
  for (auto _ : state)
    for (int16_t x = 0; x < kGrobWidth; ++x)
      for (int16_t y = 0; y < kGrobHeight; ++y) showCell(x, y);
  state.SetItemsProcessed(state.iterations() * kGrobBytes);
}
BENCHMARK(BM_RepaintAllCells)->Unit(benchmark::kMicrosecond);

void BM_FullRedraw(benchmark::State& state) {
  prepareEditor();
  for (auto _ : state) fullRedraw();
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMicrosecond);

void BM_IdleMainLoopPass(benchmark::State& state) {
  prepareEditor();
  placePointer(300, 400);  // off the canvas, over nothing
  for (auto _ : state) runMainLoopPass();
}
BENCHMARK(BM_IdleMainLoopPass)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
