// The cost of turning the VGA state into one full presented frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/mouse_driver.h"
#include "platform/present.h"
#include "platform/text_screen.h"
#include "platform/vga.h"

namespace {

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
  // Allocated once, outside the timed loop, so only the rendering is measured.
  std::vector<uint32_t> frame(vga::kWidth * vga::kHeight);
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

}  // namespace

BENCHMARK_MAIN();
