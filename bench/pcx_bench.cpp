// The PCX import's own costs: decoding a 640 x 480 16-colour file of about
// 100 kB onto the screen in 50000-byte reads, set against netpbm's pcxtoppm
// on the same file, and the conversion of a region with its enlarged view.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../tests/pcx/pcx_encoder.h"
#include "editor/mouse.h"
#include "pcx/pcx_import.h"
#include "pcx/pcx_region.h"
#include "platform/graphics.h"
#include "platform/headless/headless_host.h"
#include "platform/keyboard.h"
#include "platform/vga.h"

namespace {

headless::HeadlessHost host;  // no script: the program sees no input
std::string benchFile;        // the PCX file every benchmark reads

// The test picture with fine detail over most of it: about 100 kB packed.
void prepare() {
  if (!benchFile.empty()) return;
  platform::installHost(&host);
  host.setEndHandler([](bool, const std::string&) {});
  gfx::initGraph();
  resetMouse();
  pcxfixture::Picture p = pcxfixture::designedPicture();
  for (int y = 110; y < 300; ++y)
    for (int x = 0; x < 640; ++x)
      if ((y < 190 || y > 270) && ((x * 5 + y * 11) ^ (x * y)) % 3 == 0)
        p.colours[static_cast<size_t>(y) * 640 + x] = static_cast<uint8_t>((x / 8 + y / 2) % 16);
  const std::vector<uint8_t> bytes = pcxfixture::encode(p);
  benchFile = (std::filesystem::temp_directory_path() / ("telmix-bench-" + std::to_string(::getpid()) + ".pcx")).string();
  std::ofstream(benchFile, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                   static_cast<std::streamsize>(bytes.size()));
  std::printf("PCX file: %zu bytes\n", bytes.size());
}

void BM_DecodePcxToScreen(benchmark::State& state) {
  prepare();
  pcxFileName = benchFile;
  for (auto _ : state) {
    decodePcxToScreen();
    benchmark::DoNotOptimize(vga::planeData(3)[100]);
  }
}
BENCHMARK(BM_DecodePcxToScreen)->Unit(benchmark::kMillisecond);

void BM_ConvertPcxRegion(benchmark::State& state) {
  prepare();
  pcxFileName = benchFile;
  decodePcxToScreen();
  inkColours.fill(false);
  inkColours[15] = true;
  for (auto _ : state) {
    state.PauseTiming();
    decodePcxToScreen();
    kbd::clearBuffer();
    kbd::pushChar('A');  // the key that ends the colour choice at once
    state.ResumeTiming();
    convertPcxRegion(200, 200);
  }
  kbd::clearBuffer();
}
BENCHMARK(BM_ConvertPcxRegion)->Unit(benchmark::kMillisecond);

// Milliseconds per run of f, over n runs.
template <typename F>
double millisecondsEach(int n, F f) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < n; ++i) f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / n;
}

void compareWithNetpbm() {
  prepare();
  pcxFileName = benchFile;
  const std::string command = "pcxtoppm '" + benchFile + "' > /dev/null 2>&1";
  if (std::system(command.c_str()) != 0) {
    std::printf("pcxtoppm is not installed: no comparison\n");
    return;
  }
  constexpr int kRuns = 40;
  const double ours = millisecondsEach(kRuns, [] { decodePcxToScreen(); });
  const double theirs = millisecondsEach(kRuns, [&] { (void)std::system(command.c_str()); });
  std::printf("decode %.3f ms, pcxtoppm %.3f ms (a process each, to /dev/null): ratio %.3f (at most 0.5 wanted)\n",
              ours, theirs, ours / theirs);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  compareWithNetpbm();
  benchmark::Shutdown();
  std::filesystem::remove(benchFile);
  return 0;
}
