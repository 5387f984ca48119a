// The calculator's graphics objects, ASCII or binary, of any size: read by
// the exchange's own parsers, so the converter and the editor's L take the
// same files.
#include <string>

#include "convert/picture.h"
#include "exchange/grob_object.h"

bool readGrob(ByteSource& source, RowSink& sink, std::string& error) {
  std::vector<unsigned char> bytes;
  unsigned char block[65536];
  for (size_t n; (n = source.read(block, sizeof block)) > 0;) bytes.insert(bytes.end(), block, block + n);
  if (source.tooLarge()) return false;  // said by the caller
  MonoPicture mono;
  const bool binary = grobFormOf(bytes.data(), bytes.size()) != GrobForm::text;
  if (binary ? !parseGrobBinary(bytes.data(), bytes.size(), mono, error)
             : !parseGrobText(bytes.data(), bytes.size(), mono, error))
    return false;
  sink.begin(mono.width, mono.height);
  std::vector<float> grey(static_cast<size_t>(mono.width));
  for (int y = 0; y < mono.height; ++y) {
    for (int x = 0; x < mono.width; ++x)
      grey[x] = mono.ink[static_cast<size_t>(y) * mono.width + x] ? 0.0f : 255.0f;
    sink.row(y, grey.data());
  }
  return true;
}
