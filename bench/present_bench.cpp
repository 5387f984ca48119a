// The cost of turning the VGA state into one full presented frame, and of
// keeping a frame up to date as the title's palette animation changes two
// entries, beside the floors of the job: filling a 640 x 480 ARGB frame and
// copying one (1.2 MB). Prints each against its floor at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/full_redraw.h"
#include "bench_editor.h"
#include "platform/graphics.h"
#include "platform/mouse_driver.h"
#include "platform/present.h"
#include "platform/text_screen.h"
#include "platform/vga.h"

namespace {

constexpr size_t kFramePixels = vga::kWidth * vga::kHeight;

// Every pixel set, in all sixteen colours, so no plane is uniform.
void drawGraphicsScreen() {
  textscreen::setTextMode(false);
  vga::reset();
  for (int y = 0; y < vga::kHeight; ++y) {
    // The colour rises by one every 3 pixels across and every 5 rows down, and the mask wraps it:
    // on row 0, x = 47 gives 15 and x = 48 gives 0 again.
    for (int x = 0; x < vga::kWidth; ++x) vga::setPixel(x, y, static_cast<uint8_t>((x / 3 + y / 5) & 15));
  }
  mousedrv::reset();
  mousedrv::show();
}

void drawTextScreen() {
  textscreen::setTextMode(true);
  for (uint32_t i = 0; i < textscreen::kBytes; i += 2) {
    // Offsets are even but 95 is odd, so the codes can reach both odd and even characters from 32
    // to 126: i = 94 gives 126, i = 96 gives 33.
    textscreen::poke(i, static_cast<uint8_t>(32 + i % 95));
    // An even i keeps the attribute at 126 or less, so bit 7 stays clear.
    textscreen::poke(i + 1, static_cast<uint8_t>(i % 128));
  }
}

void renderLoop(benchmark::State& state, bool withPointer) {
  std::vector<uint32_t> frame(kFramePixels);
  for (auto _ : state) {
    platform::renderFrame(frame.data(), withPointer);
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
}

void BM_RenderGraphicsWithPointer(benchmark::State& state) {
  drawGraphicsScreen();
  renderLoop(state, true);
}
BENCHMARK(BM_RenderGraphicsWithPointer)->Unit(benchmark::kMicrosecond);

void BM_RenderTextMode(benchmark::State& state) {
  drawTextScreen();
  renderLoop(state, false);
  // The mode outlives this benchmark, so it is put back to graphics.
  textscreen::setTextMode(false);
}
BENCHMARK(BM_RenderTextMode)->Unit(benchmark::kMicrosecond);

// The editing screen after F3, whole.
void BM_RenderEditingScreen(benchmark::State& state) {
  prepareBenchEditor();
  fullRedraw();
  mousedrv::show();
  renderLoop(state, true);
}
BENCHMARK(BM_RenderEditingScreen)->Unit(benchmark::kMicrosecond);

// One step of the title's animation: colours 10 and 14 change, and the kept
// frame is brought up to date. The screen shows them in a band of rows, as
// the title picture does.
void BM_PaletteStepKeptFrame(benchmark::State& state) {
  drawGraphicsScreen();
  for (int y = 0; y < vga::kHeight; ++y)
    for (int x = 0; x < vga::kWidth; ++x) {
      const bool band = y >= 200 && y < 260 && x % 7 == 0;
      vga::setPixel(x, y, static_cast<uint8_t>(band ? (x % 2 ? 10 : 14) : (x / 3 + y / 5) % 8));
    }
  platform::FrameRows frame;
  frame.update(true);
  int t = 0;
  for (auto _ : state) {
    t = (t + 1) % 20;
    vga::setDac(10, 10, static_cast<uint8_t>(42 + t), static_cast<uint8_t>(21 + t));
    vga::setDac(14, 0, 61, static_cast<uint8_t>(15 + t));
    frame.update(true);
    benchmark::DoNotOptimize(frame.pixels());
  }
}
BENCHMARK(BM_PaletteStepKeptFrame)->Unit(benchmark::kMicrosecond);

// F3 on the editing screen, beside the fill of a frame below.
void BM_FullRedrawF3(benchmark::State& state) {
  prepareBenchEditor();
  for (auto _ : state) fullRedraw();
}
BENCHMARK(BM_FullRedrawF3)->Unit(benchmark::kMicrosecond);

// The floors: a frame filled with one colour, and one copied.
void BM_FillArgbFrame(benchmark::State& state) {
  std::vector<uint32_t> frame(kFramePixels);
  uint32_t colour = 0xFF000000u;
  for (auto _ : state) {
    std::fill(frame.begin(), frame.end(), colour++);
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FillArgbFrame)->Unit(benchmark::kMicrosecond);

void BM_CopyArgbFrame(benchmark::State& state) {
  std::vector<uint32_t> from(kFramePixels, 0xFF123456u), to(kFramePixels);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kFramePixels * sizeof(uint32_t));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CopyArgbFrame)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's time a run, for the ratios after them; with
// --benchmark_repetitions the median of the runs, under the plain name.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Iteration || median)
        seconds[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> seconds;
};

void printRatio(const RatioReporter& r, const char* what, const char* name, const char* floor, const char* floorName) {
  const auto a = r.seconds.find(name), b = r.seconds.find(floor);
  if (a == r.seconds.end() || b == r.seconds.end() || b->second <= 0) return;
  std::printf("%-44s %5.2fx %s\n", what, a->second / b->second, floorName);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;  // plain text: the figures go to a log
  benchmark::RunSpecifiedBenchmarks(&reporter);
  printRatio(reporter, "renderFrame (graphics, pointer)", "BM_RenderGraphicsWithPointer", "BM_CopyArgbFrame",
             "a 1.2 MB copy");
  printRatio(reporter, "renderFrame (text mode)", "BM_RenderTextMode", "BM_CopyArgbFrame", "a 1.2 MB copy");
  printRatio(reporter, "renderFrame (the editing screen)", "BM_RenderEditingScreen", "BM_CopyArgbFrame",
             "a 1.2 MB copy");
  printRatio(reporter, "a full redraw (F3)", "BM_FullRedrawF3", "BM_FillArgbFrame", "filling a 640 x 480 ARGB frame");
  printRatio(reporter, "a palette step, kept frame", "BM_PaletteStepKeptFrame", "BM_CopyArgbFrame",
             "a 1.2 MB copy");
  benchmark::Shutdown();
  return 0;
}
