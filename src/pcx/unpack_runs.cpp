#include "pcx/unpack_runs.h"

#include "platform/vga.h"

bool unpackFinished(const RunState& s, int bytesPerLine) {
  if (bytesPerLine <= 0 || s.linesDone >= kUnpackLines) return true;
  // At the start of a line past the planes' end nothing can land any more.
  return s.plane == 0 && s.linePosition == 0 && s.address >= kUnpackPlaneBytes;
}

bool unpackRuns(RunState& s, const uint8_t* data, uint32_t count, int bytesPerLine, PlaneSink& sink) {
  if (unpackFinished(s, bytesPerLine)) return true;
  const uint32_t lineBytes = static_cast<uint32_t>(bytesPerLine);
  // Emits one byte; false once the last line is complete.
  auto emit = [&](uint8_t b) {
    if (s.address < kUnpackPlaneBytes) sink.putPlaneByte(s.plane, s.address, b);
    ++s.address;
    if (++s.linePosition < bytesPerLine) return true;
    s.linePosition = 0;
    if (s.plane == 3) {
      s.plane = 0;
      ++s.linesDone;
      return !unpackFinished(s, bytesPerLine);
    }
    ++s.plane;
    s.address -= lineBytes;
    return true;
  };
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t b = data[i];
    if (s.pending > 0) {
      for (; s.pending > 0; --s.pending)
        if (!emit(b)) {
          s.pending = 0;
          return true;
        }
    } else if (b >= 0xC0) {
      s.pending = b - 0xC0;  // a run of 0 emits nothing: the next byte is a new code
    } else if (!emit(b)) {
      return true;
    }
  }
  return false;
}

void VgaPlaneSink::putPlaneByte(int plane, uint32_t address, uint8_t value) {
  if (plane != maskedPlane_) {
    vga::setMapMask(static_cast<uint8_t>(1 << plane));
    maskedPlane_ = plane;
  }
  vga::writeByte(address, value);
}
