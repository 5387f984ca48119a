// The editor's own costs: repainting every canvas cell, the full redraw (F3)
// and one pass of the main loop with nothing happening.
#include <benchmark/benchmark.h>

#include "app/full_redraw.h"
#include "app/main_loop.h"
#include "app/startup.h"
#include "bench_editor.h"
#include "editor/editor_state.h"
#include "editor/mouse.h"
#include "editor/resource.h"
#include "editor/screen_layout.h"
#include "image/canvas.h"
#include "image/grob_image.h"
#include "platform/graphics.h"
#include "ui/buttons.h"

namespace {

void prepareEditor() {
  if (prepareBenchEditor()) showPointer();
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
