/*
 * Turns GROBs in their text and binary forms into a MonoPicture with one ink entry per pixel, and
 * a picture back into a binary object. Each parser reads the header, checks that the data is all
 * there and only then fills the picture, so a refused input leaves it as it was. Both forms share
 * nibblesToPicture, since their rows are laid out alike, with the leftmost pixel in the lowest bit
 * of a nibble. The parsers ignore bytes after the last row, and grobObjectExtent tells where the
 * object ends.
 */
#include "exchange/grob_object.h"

#include <cctype>
#include <cstring>

namespace {

// Below this a side may take one more digit and stay within nine.
constexpr long kNineDigits = 100'000'000;

int hexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Rows are padded to whole bytes: a width of 131 gives 138 / 8 = 17 bytes, or 34 nibbles.
size_t rowBytes(long width) { return static_cast<size_t>((width + 7) / 8); }

// Pixels from a stream of nibbles, rows of 2 * ceil(w / 8) nibbles.
template <typename NibbleAt>
void nibblesToPicture(long width, long height, NibbleAt nibbleAt, MonoPicture& picture) {
  // Pixel x is bit x % 4 of nibble x / 4 in its row. At width 131 the last pixel, x = 130, is bit
  // 2 of nibble 32, and nibble 33 is padding that is not read.
  const size_t rowNibbles = 2 * rowBytes(width);
  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  picture.ink.assign(static_cast<size_t>(width) * height, 0);
  for (long y = 0; y < height; ++y)
    for (long x = 0; x < width; ++x)
      picture.ink[y * width + x] = (nibbleAt(y * rowNibbles + x / 4) >> (x % 4)) & 1;
}

bool startsWith(const uint8_t* data, size_t size, const char* text) {
  const size_t n = std::strlen(text);
  return size >= n && std::memcmp(data, text, n) == 0;
}

}  // namespace

// Only the very first bytes count: text with blanks before "GROB" is none here, although
// readGrobTextHeader would read it.
GrobForm grobFormOf(const uint8_t* data, size_t size) {
  if (startsWith(data, size, "HPHP48-")) return GrobForm::binary48;
  if (startsWith(data, size, "HPHP49-")) return GrobForm::binary49;
  if (startsWith(data, size, "%%HP") || startsWith(data, size, "GROB")) return GrobForm::text;
  return GrobForm::none;
}

Outcome<> readGrobTextHeader(const uint8_t* data, size_t size, GrobTextHeader& header) {
  header = GrobTextHeader{};
  size_t at = 0;
  if (size >= 4 && data[0] == '%' && data[1] == '%') {
    while (at < size && data[at] != '\n' && data[at] != '\r') ++at;
  }
  auto skipBlanks = [&] {
    while (at < size && std::isspace(data[at])) ++at;
  };
  skipBlanks();
  if (size - at < 4 || std::memcmp(data + at, "GROB", 4) != 0) {
    return failure("not a GROB file");
  }
  at += 4;
  long* sides[2] = {&header.width, &header.height};
  for (long* side : sides) {
    skipBlanks();
    if (at >= size || !std::isdigit(data[at])) {
      return failure("a GROB with a bad size");
    }
    // A side is all its digits, however many (the next side never starts
    // inside them); nine significant ones are kept, enough to say what a
    // wrong size was.
    for (; at < size && std::isdigit(data[at]); ++at)
      if (*side < kNineDigits) *side = *side * 10 + (data[at] - '0');
  }
  // Set before the range check, so that a caller can still name the sides after a failure, as
  // grobOfFile does for its message.
  header.sides = true;
  header.digitsAt = at;
  for (long side : {header.width, header.height})
    if (side == 0 || side > kGrobMaxSide) {
      return failure("a GROB with a bad size");
    }
  return {};
}

Outcome<> parseGrobText(const uint8_t* data, size_t size, MonoPicture& picture) {
  GrobTextHeader header;
  if (const Outcome<> read = readGrobTextHeader(data, size, header); !read) return read;
  size_t at = header.digitsAt;
  const long width = header.width, height = header.height;
  // For 131 x 64 this is 64 * 2 * 17 = 2176 digits. The loop stops at that count, so a bad
  // character after the last digit does no harm.
  const size_t count = static_cast<size_t>(height) * 2 * rowBytes(width);
  std::vector<uint8_t> nibbles;
  nibbles.reserve(count);
  for (; at < size && nibbles.size() < count; ++at) {
    if (std::isspace(data[at])) continue;
    const int v = hexValue(data[at]);
    if (v < 0) {
      return failure("a GROB with bad digits");
    }
    nibbles.push_back(static_cast<uint8_t>(v));
  }
  if (nibbles.size() < count) {
    return failure("a GROB with too few digits for " + std::to_string(width) + " x " + std::to_string(height));
  }
  nibblesToPicture(width, height, [&](size_t n) { return nibbles[n]; }, picture);
  return {};
}

// Reads bytes 8 to 17 of head with no size to check against, so the caller must make sure they are
// there, as parseGrobBinary does.
Outcome<> readBinaryGrobFields(const uint8_t* head, BinaryGrobFields& fields) {
  fields = BinaryGrobFields{};
  auto field = [&](size_t n) {
    unsigned long value = 0;
    // A field is five nibbles, lowest first, so it is gathered from the last one down. 0x02B1E
    // lies as E, 1, B, 2, 0: the bytes 1E and 2B, then the low half of the next byte.
    for (int k = 4; k >= 0; --k) {
      const uint8_t b = head[8 + (n + k) / 2];
      value = value << 4 | ((n + k) % 2 == 0 ? b & 0x0F : b >> 4);
    }
    return value;
  };
  if (field(0) != 0x02B1E) {
    return failure("a binary calculator object that is not a GROB");
  }
  const unsigned long length = field(5), height = field(10), width = field(15);
  if (width == 0 || height == 0 || width > kGrobMaxSide || height > kGrobMaxSide) {
    return failure("a GROB with a bad size");
  }
  fields.width = width;
  fields.height = height;
  // The length counts its own five nibbles, those of the height and width, and the rows: 15 + 2176
  // = 2191 for 131 x 64. A mismatch is only noted here, which lets parseGrobBinary report a
  // truncated object first.
  fields.lengthMatches = length == 15 + height * 2 * rowBytes(static_cast<long>(width));
  return {};
}

Outcome<> parseGrobBinary(const uint8_t* data, size_t size, MonoPicture& picture) {
  const size_t start = 8;  // "HPHP48-" and the letter
  const size_t total = size > start ? 2 * (size - start) : 0;
  auto nibble = [&](size_t n) -> unsigned {
    const uint8_t b = data[start + n / 2];
    return n % 2 == 0 ? b & 0x0F : b >> 4;
  };
  if (grobFormOf(data, size) != GrobForm::binary48 && grobFormOf(data, size) != GrobForm::binary49) {
    return failure("not a binary calculator object");
  }
  if (size < kBinaryGrobFieldBytes) {
    return failure("a binary calculator object that is not a GROB");
  }
  BinaryGrobFields fields;
  if (const Outcome<> read = readBinaryGrobFields(data, fields); !read) return read;
  const unsigned long width = fields.width, height = fields.height;
  const size_t dataNibbles = height * 2 * rowBytes(static_cast<long>(width));
  // The four fields take 20 nibbles, so 131 x 64 needs 2196 nibbles after the eight header bytes.
  if (total < 20 + dataNibbles) {
    return failure("a truncated GROB object");
  }
  if (!fields.lengthMatches) {
    return failure("a GROB object whose length does not match its size");
  }
  nibblesToPicture(static_cast<long>(width), static_cast<long>(height),
                   [&](size_t n) { return nibble(20 + n); }, picture);
  return {};
}

// For 131 x 64 this is 8 + 2196 / 2 = 1106 bytes.
size_t binaryGrobSize(int width, int height) {
  // 8 header bytes, then 5 + 15 nibbles of fields and the rows.
  return 8 + (20 + static_cast<size_t>(height) * 2 * rowBytes(width)) / 2;
}

// The picture's ink must hold width * height entries, as they are read without a check.
std::vector<uint8_t> binaryGrobObject(const MonoPicture& picture, bool hp49, char romLetter) {
  const long w = picture.width, h = picture.height;
  const size_t bpr = rowBytes(w);
  std::vector<uint8_t> out(hp49 ? "HPHP49-" : "HPHP48-", (hp49 ? "HPHP49-" : "HPHP48-") + 7);
  out.push_back(static_cast<uint8_t>(romLetter));
  std::vector<uint8_t> nibbles;
  auto put20 = [&](unsigned long v) {
    for (int k = 0; k < 5; ++k) nibbles.push_back(static_cast<uint8_t>((v >> (4 * k)) & 0xF));
  };
  put20(0x02B1E);
  put20(15 + 2 * bpr * h);
  put20(static_cast<unsigned long>(h));
  put20(static_cast<unsigned long>(w));
  for (long y = 0; y < h; ++y)
    for (size_t n = 0; n < 2 * bpr; ++n) {
      uint8_t v = 0;
      for (int k = 0; k < 4; ++k) {
        const long x = static_cast<long>(4 * n) + k;
        // Positions past the width stay 0, which fills the padding at the end of each row.
        if (x < w && picture.ink[y * w + x]) v |= static_cast<uint8_t>(1 << k);
      }
      nibbles.push_back(v);
    }
  // The first nibble of a pair goes into the low half of the byte, the order in which
  // parseGrobBinary reads them back.
  for (size_t i = 0; i < nibbles.size(); i += 2)
    out.push_back(static_cast<uint8_t>(nibbles[i] | (i + 1 < nibbles.size() ? nibbles[i + 1] << 4 : 0)));
  return out;
}

// Gives the bytes the object takes at the start of data, or 0 when no complete GROB begins there.
// A text form ends right after its last digit: of the 2211 bytes of grobFileText it counts 2209,
// without the CR LF.
size_t grobObjectExtent(const uint8_t* data, size_t size) {
  const GrobForm form = grobFormOf(data, size);
  if (form == GrobForm::binary48 || form == GrobForm::binary49) {
    MonoPicture picture;
    if (!parseGrobBinary(data, size, picture)) return 0;
    return binaryGrobSize(picture.width, picture.height);
  }
  if (form != GrobForm::text) return 0;
  GrobTextHeader header;
  if (!readGrobTextHeader(data, size, header)) return 0;
  size_t at = header.digitsAt;
  const size_t count = static_cast<size_t>(header.height) * 2 * rowBytes(header.width);
  size_t digits = 0;
  for (; at < size && digits < count; ++at) {
    if (std::isspace(data[at])) continue;
    if (hexValue(data[at]) < 0) return 0;
    ++digits;
  }
  return digits == count ? at : 0;
}

MonoPicture monoPictureOf(const GrobImage& image) {
  MonoPicture mono;
  mono.width = kGrobWidth;
  mono.height = kGrobHeight;
  mono.ink.resize(kGrobBytes);
  for (int y = 0; y < kGrobHeight; ++y)
    for (int x = 0; x < kGrobWidth; ++x) mono.ink[static_cast<size_t>(y) * kGrobWidth + x] = image.at(x, y);
  return mono;
}

// The picture must already be 131 x 64: the index uses the fixed sides, so another width would
// shift the rows and a smaller picture would be read past its end. grobOfFile refuses other sizes
// before readOpened calls this.
GrobImage grobImageOf(const MonoPicture& picture) {
  GrobImage image{};
  for (int y = 0; y < kGrobHeight; ++y)
    for (int x = 0; x < kGrobWidth; ++x) image.at(x, y) = picture.ink[static_cast<size_t>(y) * kGrobWidth + x];
  return image;
}
