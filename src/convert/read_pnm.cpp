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

}  // namespace

bool readPnm(ByteSource& source, RowSink& sink, std::string& error) {
  unsigned char magic[2];
  source.read(magic, 2);
  const int kind = magic[1] - '0';
  PnmCursor in{source, source.get()};
  long width = 0, height = 0, maxval = 1;
  if (!in.number(width, 65535) || !in.number(height, 65535) || width == 0 || height == 0) {
    error = "a netpbm file with a bad size";
    return false;
  }
  // Both sides are at most 65535 here, so the product fits even a 32-bit size_t.
  if (static_cast<size_t>(width) * height > kMaxPicturePixels) {
    error = "a netpbm picture too large to convert";
    return false;
  }
  const bool bitmap = kind == 1 || kind == 4;
  // Bitmaps carry no maximum value, so theirs stays 1. Zero is refused because the samples are
  // divided by it.
  if (!bitmap && (!in.number(maxval, 65535) || maxval == 0)) {
    error = "a netpbm file with a bad maximum value";
    return false;
  }
  // Raw: the byte under the cursor is the single blank after the header,
  // and the samples follow it.
  const bool raw = kind >= 4;
  const int channels = (kind == 3 || kind == 6) ? 3 : 1;
  const size_t sampleBytes = maxval > 255 ? 2 : 1;
  // A raw bitmap packs eight pixels to a byte and pads each row: a width of 10 takes (10 + 7) / 8
  // = 2 bytes.
  const size_t rawRowBytes = kind == 4 ? static_cast<size_t>(width + 7) / 8
                                       : static_cast<size_t>(width) * channels * sampleBytes;
  std::vector<unsigned char> bytes(raw ? rawRowBytes : 0);
  std::vector<float> grey(static_cast<size_t>(width));
  sink.begin(static_cast<int>(width), static_cast<int>(height));
  for (long y = 0; y < height; ++y) {
    if (raw && source.read(bytes.data(), rawRowBytes) != rawRowBytes) {
      error = "a truncated or damaged netpbm file";
      return false;
    }
    for (long x = 0; x < width; ++x) {
      double sample[3] = {0, 0, 0};
      for (int c = 0; c < channels; ++c) {
        long value = 0;
        bool ok = true;
        if (kind == 1) {
          ok = in.bit(value);
        } else if (kind == 4) {
          // The leftmost pixel is the highest bit: x = 10 is bit 5 of byte 1.
          value = (bytes[x / 8] >> (7 - x % 8)) & 1;
        } else if (!raw) {
          ok = in.number(value, maxval);
        } else {
          const size_t pos = (static_cast<size_t>(x) * channels + c) * sampleBytes;
          // Two-byte samples come high byte first: 1 then 2 gives 258. A raw sample above maxval
          // is lowered to it, while a plain one makes number fail.
          value = sampleBytes == 2 ? bytes[pos] << 8 | bytes[pos + 1] : bytes[pos];
          if (value > maxval) value = maxval;
        }
        if (!ok) {
          error = "a truncated or damaged netpbm file";
          return false;
        }
        // A bitmap's 1 is black, the reverse of the other kinds, where maxval is white: 7 of 15
        // gives 255 * 7 / 15 = 119.
        sample[c] = bitmap ? (value ? 0.0 : 255.0) : 255.0 * value / maxval;
      }
      grey[x] = static_cast<float>(
          channels == 3 ? 0.299 * sample[0] + 0.587 * sample[1] + 0.114 * sample[2] : sample[0]);
    }
    sink.row(static_cast<int>(y), grey.data());
  }
  return true;
}
