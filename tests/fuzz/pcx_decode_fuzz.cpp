// The PCX run decoder over any bytes as a file: it never gives the sink an
// address outside a plane, and a file read in pieces decodes as in one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "pcx/pcx_import.h"
#include "pcx/unpack_runs.h"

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
  return 0;
}
