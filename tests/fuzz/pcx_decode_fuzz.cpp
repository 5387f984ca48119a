// The PCX decoder over any bytes as a file: the run decoder never gives its
// sink an address outside a plane, a file read in pieces decodes as in one,
// and the import's own decoding onto the screen shows what the runs say.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_folder.h"
#include "fuzz_host.h"
#include "pcx/pcx_import.h"
#include "pcx/unpack_runs.h"
#include "platform/graphics.h"
#include "platform/vga.h"

namespace {

class RecordingSink final : public PlaneSink {
 public:
  RecordingSink() : planes(4 * kUnpackPlaneBytes, 0) {}
  void putPlaneByte(int plane, uint32_t address, uint8_t value) override {
    if (plane < 0 || plane > 3 || address >= kUnpackPlaneBytes) std::abort();
    planes[plane * kUnpackPlaneBytes + address] = value;
  }
  std::vector<uint8_t> planes;
};

// Feeds the data as the import does, in pieces of the given length.
void decode(const uint8_t* data, size_t size, int bytesPerLine, size_t piece, RecordingSink& sink, RunState& state) {
  for (size_t at = 0; at < size; at += piece) {
    const size_t n = size - at < piece ? size - at : piece;
    if (unpackRuns(state, data + at, static_cast<uint32_t>(n), bytesPerLine, sink)) return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kPcxHeaderBytes) return 0;
  const int bytesPerLine = data[66];
  // The piece length comes from the header's first two bytes, which the
  // decoder does not read.
  const size_t piece = 1 + (data[0] | data[1] << 8) % 4096;
  static RecordingSink whole, pieces;
  whole.planes.assign(whole.planes.size(), 0);
  pieces.planes.assign(pieces.planes.size(), 0);
  RunState a, b;
  decode(data + kPcxHeaderBytes, size - kPcxHeaderBytes, bytesPerLine, size, whole, a);
  decode(data + kPcxHeaderBytes, size - kPcxHeaderBytes, bytesPerLine, piece, pieces, b);
  if (whole.planes != pieces.planes || a.linesDone != b.linesDone) std::abort();
  if (a.linesDone > kUnpackLines) std::abort();

  // The file as the import reads it, onto a cleared screen.
  static FuzzHost host;
  platform::installHost(&host);
  enterScratchFolder();
  writeScratchFile("FUZZ.PCX", data, size);
  pcxFileName = "fuzz.pcx";
  // The first test goes by the header alone: the kind and size the import
  // shows. The decoding itself must stay sound for any header with lines.
  if (pcxFileUsable(pcxFileName).ok() != pcxKindUsable(data).ok()) std::abort();
  if (bytesPerLine == 0) return 0;
  // Only the lines compared below need clearing (a whole screen per input
  // would cost more than the decoding).
  gfx::setFillColour(0);
  for (int y = 0; y < 480; y += 8) gfx::bar(0, y, 639, y);
  const PcxStatus pcxStatus = decodePcxToScreen();
  if (pcxStatus != PcxStatus::ran || !vga::displayEnabled()) std::abort();
  // Every eighth screen line, against the planes the runs gave.
  for (int y = 0; y < 480; y += 8) {
    for (int x = 0; x < 640; ++x) {
      const uint32_t address = static_cast<uint32_t>(y * 80 + x / 8);
      int colour = 0;
      for (int p = 0; p < 4; ++p)
        colour |= ((whole.planes[p * kUnpackPlaneBytes + address] >> (7 - x % 8)) & 1) << p;
      if (vga::pixel(x, y) != colour) std::abort();
    }
  }
  return 0;
}
