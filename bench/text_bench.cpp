// The text tool's cost per typed character: one glyph's 5 x 5 box written
// into the picture, the canvas and the preview.
#include <benchmark/benchmark.h>

#include "app/startup.h"
#include "bench_editor.h"
#include "editor/editor_state.h"
#include "editor/mouse.h"
#include "editor/resource.h"
#include "editor/screen_layout.h"
#include "platform/graphics.h"
#include "text/text_font.h"
#include "text/text_tool.h"

namespace {

void prepareEditor() {
  if (prepareBenchEditor()) loadTextFont();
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
