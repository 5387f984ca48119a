// The GROB file reader over any bytes as a file of any size. A file it takes
// (any text form or binary object of 131 x 64, of whatever length) must give
// back, through the decoder and the writer, the digits it held.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "exchange/grob_file.h"
#include "exchange/grob_text.h"
#include "fuzz_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  enterScratchFolder();
  writeScratchFile("FUZZ.GRB", data, size);
  char stream[kGrobStreamBytes];
  if (!readGrobFile("fuzz.grb", stream).ok()) return 0;
  if (!isGrobDigitText(stream + 12)) std::abort();
  decodeGrobDigits(stream + 12);
  const GrobDigits again = encodeGrobDigits();
  for (int i = 0; i < kGrobDigitCount; ++i) {
    const int column = i % kGrobRowDigits;
    const uint8_t was = grobDigitValue(stream[12 + i]);
    const uint8_t now = grobDigitValue(again[i]);
    // Digit 32 keeps its three pixels inside the picture, digit 33 none.
    const uint8_t kept = column < 32 ? 0xF : column == 32 ? 0x7 : 0;
    if ((was & kept) != (now & kept)) std::abort();
  }
  if (!writeGrobFile("OUT.GRB", again).ok()) std::abort();
  char back[kGrobStreamBytes];
  if (!readGrobFile("OUT.GRB", back).ok() || std::memcmp(back + 12, again.data(), kGrobDigitCount) != 0) std::abort();
  return 0;
}
