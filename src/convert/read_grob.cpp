// The calculator's graphics objects: as ASCII transfer text ("%%HP:" line,
// then "GROB w h" and the digits), of any size, and as the binary object
// that transfer programs store ("HPHP48-" then the object's nibbles). In
// both, a row is padded to whole bytes and the leftmost pixel of each
// nibble is its least significant bit.
#include <cctype>
#include <string>

#include "convert/picture.h"

namespace {

constexpr long kMaxSide = 8192;

int hexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Pixels from a stream of nibbles, rows of 2 * ceil(w / 8) nibbles.
template <typename NibbleAt>
void nibblesToPicture(long width, long height, NibbleAt nibbleAt, GreyPicture& picture) {
  const long rowNibbles = 2 * ((width + 7) / 8);
  std::vector<unsigned char> ink(static_cast<size_t>(width) * height);
  for (long y = 0; y < height; ++y)
    for (long x = 0; x < width; ++x)
      ink[y * width + x] = (nibbleAt(y * rowNibbles + x / 4) >> (x % 4)) & 1;
  monoToGrey(static_cast<int>(width), static_cast<int>(height), ink, picture);
}

}  // namespace

bool readGrobText(const std::vector<unsigned char>& bytes, GreyPicture& picture,
                  std::string& error) {
  size_t at = 0;
  if (bytes.size() >= 4 && bytes[0] == '%' && bytes[1] == '%') {
    while (at < bytes.size() && bytes[at] != '\n') ++at;
  }
  auto skipBlanks = [&] {
    while (at < bytes.size() && std::isspace(bytes[at])) ++at;
  };
  skipBlanks();
  if (bytes.size() - at < 4 || std::string(bytes.begin() + at, bytes.begin() + at + 4) != "GROB") {
    error = "not a GROB text (no GROB keyword)";
    return false;
  }
  at += 4;
  long size[2] = {0, 0};
  for (long& value : size) {
    skipBlanks();
    if (at >= bytes.size() || !std::isdigit(bytes[at])) {
      error = "a GROB with a bad size";
      return false;
    }
    while (at < bytes.size() && std::isdigit(bytes[at])) {
      value = value * 10 + (bytes[at++] - '0');
      if (value > kMaxSide) break;
    }
    if (value == 0 || value > kMaxSide) {
      error = "a GROB with a bad size";
      return false;
    }
  }
  const long width = size[0], height = size[1];
  const size_t count = static_cast<size_t>(height) * 2 * ((width + 7) / 8);
  std::vector<unsigned char> nibbles;
  nibbles.reserve(count);
  for (; at < bytes.size() && nibbles.size() < count; ++at) {
    if (std::isspace(bytes[at])) continue;
    const int v = hexValue(bytes[at]);
    if (v < 0) {
      error = "a GROB with bad digits";
      return false;
    }
    nibbles.push_back(static_cast<unsigned char>(v));
  }
  if (nibbles.size() < count) {
    error = "a GROB with too few digits for " + std::to_string(width) + " x " +
            std::to_string(height);
    return false;
  }
  nibblesToPicture(width, height, [&](long n) { return nibbles[n]; }, picture);
  return true;
}

bool readGrobBinary(const std::vector<unsigned char>& bytes, GreyPicture& picture,
                    std::string& error) {
  const size_t start = 8;  // "HPHP48-" and the version letter
  const size_t total = bytes.size() > start ? 2 * (bytes.size() - start) : 0;
  auto nibble = [&](size_t n) -> unsigned {
    const unsigned char b = bytes[start + n / 2];
    return n % 2 == 0 ? b & 0x0F : b >> 4;
  };
  auto field = [&](size_t n) {
    unsigned long value = 0;
    for (int k = 4; k >= 0; --k) value = value << 4 | nibble(n + k);
    return value;
  };
  if (total < 20 || field(0) != 0x02B1E) {
    error = "a binary calculator object that is not a GROB";
    return false;
  }
  const unsigned long height = field(10), width = field(15);
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) {
    error = "a GROB with a bad size";
    return false;
  }
  const size_t need = 20 + height * 2 * ((width + 7) / 8);
  if (total < need) {
    error = "a truncated GROB object";
    return false;
  }
  nibblesToPicture(static_cast<long>(width), static_cast<long>(height),
                   [&](long n) { return nibble(20 + static_cast<size_t>(n)); }, picture);
  return true;
}
