// The calculator's graphics objects, ASCII or binary, of any size, read a
// row at a time so that a large one costs no more memory than a photo. They
// take exactly what the exchange's parseGrobText and parseGrobBinary take,
// with the same faults in the same words (the fuzz driver holds the two to
// it), so the converter and the editor's L read the same files.
#include <cctype>
#include <string>

#include "convert/picture.h"
#include "exchange/grob_object.h"

namespace {

size_t rowBytesOf(long width) { return static_cast<size_t>((width + 7) / 8); }

int hexValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The text form's header: the keyword and the two sides; c is left on the
// byte after the height.
Outcome<> readTextSize(ByteSource& source, int& c, long (&side)[2]) {
  c = source.get();
  if (c == '%') {  // the "%%HP:" line, up to its end
    while (c >= 0 && c != '\n' && c != '\r') c = source.get();
  }
  auto skipBlanks = [&] {
    while (c >= 0 && std::isspace(c)) c = source.get();
  };
  skipBlanks();
  for (const char k : {'G', 'R', 'O', 'B'}) {
    if (c != k) return failure("not a GROB file");
    c = source.get();
  }
  for (long& value : side) {
    skipBlanks();
    if (c < 0 || !std::isdigit(c)) return failure("a GROB with a bad size");
    while (c >= 0 && std::isdigit(c)) {
      value = value * 10 + (c - '0');
      c = source.get();
      if (value > kGrobMaxSide) break;
    }
    if (value == 0 || value > kGrobMaxSide) return failure("a GROB with a bad size");
  }
  return {};
}

Outcome<> readText(ByteSource& source, RowSink& sink) {
  int c = 0;
  long side[2] = {0, 0};
  if (Outcome<> size = readTextSize(source, c, side); !size) return size;
  const long width = side[0], height = side[1];
  const size_t rowNibbles = 2 * rowBytesOf(width);
  std::vector<unsigned char> nibbles(rowNibbles);
  std::vector<float> grey(static_cast<size_t>(width));
  sink.begin(static_cast<int>(width), static_cast<int>(height));
  for (long y = 0; y < height; ++y) {
    for (size_t n = 0; n < rowNibbles; c = source.get()) {
      if (c < 0)
        return failure("a GROB with too few digits for " + std::to_string(width) + " x " + std::to_string(height));
      if (std::isspace(c)) continue;
      const int v = hexValue(c);
      if (v < 0) return failure("a GROB with bad digits");
      nibbles[n++] = static_cast<unsigned char>(v);
    }
    for (long x = 0; x < width; ++x) grey[x] = (nibbles[x / 4] >> (x % 4)) & 1 ? 0.0f : 255.0f;
    sink.row(static_cast<int>(y), grey.data());
  }
  return {};
}

Outcome<> readBinary(ByteSource& source, RowSink& sink) {
  unsigned char head[kBinaryGrobFieldBytes];  // "HPHP48-" and the letter, then 20 nibbles of fields
  const size_t got = source.read(head, sizeof head);
  if (got < sizeof head) return failure("a binary calculator object that is not a GROB");
  BinaryGrobFields fields;
  if (const Outcome<> read = readBinaryGrobFields(head, fields); !read) return read.failure();
  const unsigned long width = fields.width, height = fields.height;
  const size_t rowBytes = rowBytesOf(static_cast<long>(width));
  // A truncated object is called so even when its length is wrong as well:
  // the rows are read to the end before the length is judged.
  const bool lengthMatches = fields.lengthMatches;
  std::vector<unsigned char> row(rowBytes);
  std::vector<float> grey(width);
  if (lengthMatches) sink.begin(static_cast<int>(width), static_cast<int>(height));
  for (unsigned long y = 0; y < height; ++y) {
    if (source.read(row.data(), rowBytes) != rowBytes) return failure("a truncated GROB object");
    if (!lengthMatches) continue;
    for (unsigned long x = 0; x < width; ++x) grey[x] = (row[x / 8] >> (x % 8)) & 1 ? 0.0f : 255.0f;
    sink.row(static_cast<int>(y), grey.data());
  }
  if (!lengthMatches) return failure("a GROB object whose length does not match its size");
  return {};
}

}  // namespace

Outcome<> readGrob(ByteSource& source, RowSink& sink) {
  unsigned char head[8];  // "HPHP48-" and the letter tell a binary object
  const size_t n = source.peek(head, sizeof head);
  const GrobForm form = grobFormOf(head, n);
  const bool binary = form == GrobForm::binary48 || form == GrobForm::binary49;
  return binary ? readBinary(source, sink) : readText(source, sink);
}
