// One print job of the print dialog's picture area, built from the screen and
// sent byte by byte to a file through the machine's printer.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/startup.h"
#include "bench_editor.h"
#include "editor/resource.h"
#include "editor/screen_layout.h"
#include "image/canvas.h"
#include "image/grob_image.h"
#include "platform/graphics.h"
#include "print/pcl_output.h"

namespace {

std::filesystem::path jobFile() { return std::filesystem::temp_directory_path() / "telmix-print-bench.pcl"; }

void prepareEditor() {
  if (!prepareBenchEditor()) return;
  // The printer reads the screen: the picture goes onto the preview too.
  for (int16_t x = 0; x < kGrobWidth; ++x)
    for (int16_t y = 0; y < kGrobHeight; ++y) plotCell(x, y, workImage.at(x, y));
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
