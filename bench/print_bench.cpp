// One print job of the print dialog's picture area, built from the screen and
// sent byte by byte to a file through the machine's printer.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/resource.h"
#include "app/screen_layout.h"
#include "app/startup.h"
#include "image/canvas.h"
#include "image/grob_image.h"
#include "platform/graphics.h"
#include "platform/headless/headless_host.h"
#include "print/pcl_output.h"

namespace {

headless::HeadlessHost host;  // no script: nothing but the print runs

std::filesystem::path jobFile() { return std::filesystem::temp_directory_path() / "telmix-print-bench.pcl"; }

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
  for (int16_t x = 0; x < kGrobWidth; ++x)
    for (int16_t y = 0; y < kGrobHeight; ++y) plotCell(x, y, static_cast<uint8_t>((x ^ y) & 1));
  ::setenv("TELMIX_LPT1", jobFile().c_str(), 1);
}

void BM_PrintJobToFile(benchmark::State& state) {
  prepareEditor();
  setPrinterPort(1);
  setPrintResolution(100);
  setPrintPosition(6, 9);
  setPrintColour(15);
  for (auto _ : state) {
    printScreenArea(160, 326, 300, 389);
    if (printJobFailed()) state.SkipWithError("the job did not reach the file whole");
  }
  state.SetBytesProcessed(state.iterations() * 1589);
  std::filesystem::remove(jobFile());
}
BENCHMARK(BM_PrintJobToFile)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
