// Netpbm pictures, plain (P1-P3) and raw (P4-P6), any maxval up to 65535.
#include <cctype>

#include "convert/picture.h"

namespace {

struct PnmCursor {
  const std::vector<unsigned char>& bytes;
  size_t at = 2;

  void skipBlanks() {
    while (at < bytes.size()) {
      if (bytes[at] == '#') {
        while (at < bytes.size() && bytes[at] != '\n') ++at;
      } else if (std::isspace(bytes[at])) {
        ++at;
      } else {
        return;
      }
    }
  }
  bool number(long& value, long limit) {
    skipBlanks();
    if (at >= bytes.size() || !std::isdigit(bytes[at])) return false;
    value = 0;
    while (at < bytes.size() && std::isdigit(bytes[at])) {
      value = value * 10 + (bytes[at++] - '0');
      if (value > limit) return false;
    }
    return true;
  }
  // A plain PBM may run its 0s and 1s together.
  bool bit(long& value) {
    skipBlanks();
    if (at >= bytes.size() || (bytes[at] != '0' && bytes[at] != '1')) return false;
    value = bytes[at++] - '0';
    return true;
  }
};

}  // namespace

bool readPnm(const std::vector<unsigned char>& bytes, GreyPicture& picture, std::string& error) {
  const int kind = bytes[1] - '0';
  PnmCursor in{bytes};
  long width = 0, height = 0, maxval = 1;
  if (!in.number(width, 65535) || !in.number(height, 65535) || width == 0 || height == 0) {
    error = "a netpbm file with a bad size";
    return false;
  }
  if (static_cast<size_t>(width) * height > kMaxPicturePixels) {
    error = "a netpbm picture too large to convert";
    return false;
  }
  const bool bitmap = kind == 1 || kind == 4;
  if (!bitmap && (!in.number(maxval, 65535) || maxval == 0)) {
    error = "a netpbm file with a bad maximum value";
    return false;
  }
  const bool raw = kind >= 4;
  if (raw) ++in.at;  // the single blank after the header
  const int channels = (kind == 3 || kind == 6) ? 3 : 1;
  const size_t count = static_cast<size_t>(width) * height;
  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  picture.grey.resize(count);
  const size_t sampleBytes = maxval > 255 ? 2 : 1;
  const size_t rowBytes = static_cast<size_t>(width + 7) / 8;
  for (size_t i = 0; i < count; ++i) {
    double sample[3] = {0, 0, 0};
    for (int c = 0; c < channels; ++c) {
      long value = 0;
      bool ok = true;
      if (kind == 1) {
        ok = in.bit(value);
      } else if (kind == 4) {
        const size_t x = i % width, y = i / width;
        const size_t byte = in.at + y * rowBytes + x / 8;
        ok = byte < bytes.size();
        if (ok) value = (bytes[byte] >> (7 - x % 8)) & 1;
      } else if (!raw) {
        ok = in.number(value, maxval);
      } else {
        const size_t pos = in.at + (i * channels + c) * sampleBytes;
        ok = pos + sampleBytes <= bytes.size();
        if (ok) value = sampleBytes == 2 ? bytes[pos] << 8 | bytes[pos + 1] : bytes[pos];
        if (value > maxval) value = maxval;
      }
      if (!ok) {
        error = "a truncated or damaged netpbm file";
        return false;
      }
      sample[c] = bitmap ? (value ? 0.0 : 255.0) : 255.0 * value / maxval;
    }
    picture.grey[i] = static_cast<float>(
        channels == 3 ? 0.299 * sample[0] + 0.587 * sample[1] + 0.114 * sample[2] : sample[0]);
  }
  return true;
}
