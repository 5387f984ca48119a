// Netpbm pictures, plain (P1-P3) and raw (P4-P6), any maxval up to 65535,
// read a row at a time.
#include <cctype>

#include "convert/picture.h"

namespace {

// Holds one byte of lookahead: c has already been taken from in but not yet used. Each method
// leaves c on the first byte it did not consume, so the next call goes on from there, and the end
// of the input shows as -1.
struct PnmCursor {
  ByteSource& in;
  int c;  // the byte under the cursor, -1 at the end

  void next() { c = in.get(); }
  void skipBlanks() {
    while (c >= 0) {
      // A comment stops at its newline without consuming it; the next turn of the loop then skips
      // that newline as a blank.
      if (c == '#') {
        while (c >= 0 && c != '\n') next();
      } else if (std::isspace(c)) {
        next();
      } else {
        return;
      }
    }
  }
  // Reads one unsigned decimal number and leaves the cursor on the byte after its last digit. The
  // limit is tested after each digit, so with a limit of 65535 value never passes 655359 and
  // cannot overflow a long, however many digits follow.
  bool number(long& value, long limit) {
    skipBlanks();
    if (c < 0 || !std::isdigit(c)) return false;
    value = 0;
    while (c >= 0 && std::isdigit(c)) {
      value = value * 10 + (c - '0');
      next();
      if (value > limit) return false;
    }
    return true;
  }
  // A plain PBM may run its 0s and 1s together.
  bool bit(long& value) {
    skipBlanks();
    if (c != '0' && c != '1') return false;
    value = c - '0';
    next();
    return true;
  }
};

constexpr long kMaxPnmSide = 65535;
constexpr long kMaxPnmMaxval = 65535;
constexpr const char* kDamaged = "a truncated or damaged netpbm file";

// What the header says: the kind (the digit after 'P') and the size.
struct PnmHeader {
  int kind = 0;
  long width = 0, height = 0, maxval = 1;
  bool bitmap() const { return kind == 1 || kind == 4; }
  bool raw() const { return kind >= 4; }
  int channels() const { return (kind == 3 || kind == 6) ? 3 : 1; }
  size_t sampleBytes() const { return maxval > 255 ? 2 : 1; }
  size_t rawRowBytes() const {
    return kind == 4 ? static_cast<size_t>(width + 7) / 8 : static_cast<size_t>(width) * channels() * sampleBytes();
  }
};

Outcome<PnmHeader> readHeader(PnmCursor& in, int kind) {
  PnmHeader header;
  header.kind = kind;
  if (!in.number(header.width, kMaxPnmSide) || !in.number(header.height, kMaxPnmSide) || header.width == 0 ||
      header.height == 0)
    return failure("a netpbm file with a bad size");
  if (static_cast<size_t>(header.width) * header.height > kMaxPicturePixels)
    return failure("a netpbm picture too large to convert");
  if (!header.bitmap() && (!in.number(header.maxval, kMaxPnmMaxval) || header.maxval == 0))
    return failure("a netpbm file with a bad maximum value");
  return header;
}

// Sample c of pixel x as the file gives it: from the text, or from the raw
// row in bytes. False when the text has no more samples.
bool readSample(PnmCursor& in, const PnmHeader& header, const std::vector<unsigned char>& bytes, long x, int c,
                long& value) {
  if (header.kind == 1) return in.bit(value);
  if (header.kind == 4) {
    value = (bytes[x / 8] >> (7 - x % 8)) & 1;
    return true;
  }
  if (!header.raw()) return in.number(value, header.maxval);
  const long maxval = header.maxval;
  const size_t sampleBytes = header.sampleBytes();
  const size_t pos = (static_cast<size_t>(x) * header.channels() + c) * sampleBytes;
  value = sampleBytes == 2 ? bytes[pos] << 8 | bytes[pos + 1] : bytes[pos];
  if (value > maxval) value = maxval;
  return true;
}

}  // namespace

Outcome<> readPnm(ByteSource& source, RowSink& sink) {
  unsigned char magic[2];
  source.read(magic, 2);
  PnmCursor in{source, source.get()};
  const Outcome<PnmHeader> read = readHeader(in, magic[1] - '0');
  if (!read) return read.failure();
  const PnmHeader& header = read.value();
  // Raw: the byte under the cursor is the single blank after the header,
  // and the samples follow it.
  const int channels = header.channels();
  const size_t rawRowBytes = header.rawRowBytes();
  std::vector<unsigned char> bytes(header.raw() ? rawRowBytes : 0);
  std::vector<float> grey(static_cast<size_t>(header.width));
  sink.begin(static_cast<int>(header.width), static_cast<int>(header.height));
  for (long y = 0; y < header.height; ++y) {
    if (header.raw() && source.read(bytes.data(), rawRowBytes) != rawRowBytes) return failure(kDamaged);
    for (long x = 0; x < header.width; ++x) {
      double sample[3] = {0, 0, 0};
      for (int c = 0; c < channels; ++c) {
        long value = 0;
        if (!readSample(in, header, bytes, x, c, value)) return failure(kDamaged);
        sample[c] = header.bitmap() ? (value ? 0.0 : 255.0) : 255.0 * value / header.maxval;
      }
      grey[x] = static_cast<float>(channels == 3 ? luminance(sample[0], sample[1], sample[2]) : sample[0]);
    }
    sink.row(static_cast<int>(y), grey.data());
  }
  return {};
}
