// The undo history: a full-picture change (an inversion of every pixel)
// against its undo, which flips the same pixels back and repaints them, so
// the two should cost about the same; and the memory the history holds
// after 10,000 such steps, which the step limit keeps bounded.
#include <benchmark/benchmark.h>

#include "bench_editor.h"
#include "image/canvas.h"
#include "image/grob_image.h"
#include "image/picture_history.h"

namespace {

void invertPicture() {
  for (int16_t x = 0; x < kGrobWidth; ++x)
    for (int16_t y = 0; y < kGrobHeight; ++y) plotCell(x, y, workImage.at(x, y) ? 0 : 1);
  endPictureStep();
}

void BM_InvertWholePicture(benchmark::State& state) {
  prepareBenchEditor();
  forgetPictureHistory();
  for (auto _ : state) invertPicture();
}
BENCHMARK(BM_InvertWholePicture)->Unit(benchmark::kMicrosecond);

// Undo and redo in turn, so every round flips the whole picture.
void BM_UndoWholePicture(benchmark::State& state) {
  prepareBenchEditor();
  forgetPictureHistory();
  invertPicture();
  bool undo = true;
  for (auto _ : state) {
    flipCells(undo ? takeUndoStep() : takeRedoStep());
    undo = !undo;
  }
}
BENCHMARK(BM_UndoWholePicture)->Unit(benchmark::kMicrosecond);

void BM_HistoryMemoryAfterTenThousandSteps(benchmark::State& state) {
  prepareBenchEditor();
  for (auto _ : state) {
    forgetPictureHistory();
    for (int i = 0; i < 10000; ++i) {
      // Steps of both kinds: a full picture, and a few cells.
      if (i % 2 == 0) {
        for (int p = 0; p < kGrobBytes; ++p) notePixelFlip(p);
      } else {
        for (int p = 0; p < 40; ++p) notePixelFlip(p * 97 % kGrobBytes);
      }
      endPictureStep();
    }
  }
  state.counters["steps_kept"] = historyLength();
  state.counters["history_KiB"] = static_cast<double>(historyBytes()) / 1024.0;
}
BENCHMARK(BM_HistoryMemoryAfterTenThousandSteps)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
