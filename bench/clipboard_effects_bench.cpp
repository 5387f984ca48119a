// The clipboard's and the effects' own costs: one move of the paste preview
// of a full clipboard in fast and in follow mode, one quarter turn of the
// largest square (the selection left out), and opening and closing the
// effects menu.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/startup.h"
#include "bench_editor.h"
#include "editor/editor_state.h"
#include "editor/mouse.h"
#include "editor/resource.h"
#include "editor/screen_layout.h"
#include "effects/effects.h"
#include "effects/effects_menu.h"
#include "image/grob_image.h"
#include "platform/graphics.h"
#include "platform/headless/script.h"
#include "platform/mouse_driver.h"
#include "tools/clipboard.h"
#include "ui/buttons.h"

namespace {

void prepareEditor() {
  if (!prepareBenchEditor()) return;
  for (int x = 0; x < kGrobWidth; ++x)
    for (int y = 0; y < kGrobHeight; ++y) clipImage.at(x, y) = static_cast<uint8_t>((x / 3 + y) & 1);
  clipExtentX = kGrobWidth - 1;
  clipExtentY = kGrobHeight - 1;
}

// A full clipboard has only one place, so a move removes and draws there.
void previewMove(benchmark::State& state, PasteMode mode) {
  prepareEditor();
  const Cell at{0, 0};
  drawPastePreview(at, mode);
  for (auto _ : state) {
    removePastePreview(at, mode);
    drawPastePreview(at, mode);
  }
  removePastePreview(at, mode);
}

void BM_PastePreviewMoveFast(benchmark::State& state) { previewMove(state, kPasteFast); }
BENCHMARK(BM_PastePreviewMoveFast)->Unit(benchmark::kMicrosecond);

void BM_PastePreviewMoveFollow(benchmark::State& state) { previewMove(state, kPasteFollow); }
BENCHMARK(BM_PastePreviewMoveFollow)->Unit(benchmark::kMicrosecond);

void BM_Rotate90Square64(benchmark::State& state) {
  prepareEditor();
  for (auto _ : state) transformArea(kRotate90, {0, 0, 63, 63});
}
BENCHMARK(BM_Rotate90Square64)->Unit(benchmark::kMicrosecond);

// The menu opens, sees a press on its leave button at its first polls, and
// closes.
void BM_EffectsMenuOpenClose(benchmark::State& state) {
  prepareEditor();
  const std::vector<headless::Step> leave = headless::parseScript("move 390 240\npress left\n").value();
  for (auto _ : state) {
    benchHost.setScript(leave, "bench");
    benchmark::DoNotOptimize(runEffectsMenu());
    mousedrv::notifyButtons(0);
  }
}
BENCHMARK(BM_EffectsMenuOpenClose)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
