// Windows and OS/2 bitmaps: 1, 4 and 8 bits through a palette (8 and 4 also
// run-length coded), 16 and 32 bits through masks, 24 bits. Rows are read
// where they lie, so a picture stored bottom up (the usual way) is still
// handed on from the top, a row at a time; a run-length coded one, whose
// runs may jump anywhere, is decoded whole first, up to kMaxRunCodedPixels.
#include <array>
#include <cstdint>
#include <vector>

#include "convert/picture.h"

namespace {

constexpr const char* kTruncated = "a truncated BMP file";
constexpr size_t kFileHeaderBytes = 14;
constexpr uint32_t kCoreHeaderBytes = 12;  // OS/2's: sides of 16 bits, 3-byte palette entries
constexpr uint32_t kInfoHeaderBytes = 40;
// The values as the header stores them, compared directly with the field that was read;
// knownLayout refuses the rest.
enum Compression : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3, kAlphaBitfields = 6 };
// A run-length coded picture is kept whole, two bytes a pixel.
constexpr size_t kMaxRunCodedPixels = size_t{16} << 20;
// A run gives samples of at most 255, so this can't be mistaken for a palette index.
constexpr uint16_t kUnset = 0xFFFF;  // a pixel the runs skipped: paper

// Bytes are put together one by one, so the result doesn't depend on the machine's byte order or
// on alignment. The top byte is widened before its shift, as shifting it as an int could reach the
// sign bit.
uint32_t le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

struct Bmp {
  long width = 0, height = 0;
  // Set from a negative height in the header; height itself is made positive afterwards.
  bool topDown = false;
  unsigned bits = 0;
  uint32_t compression = kRgb;
  uint32_t dataOffset = 0;
  std::array<uint32_t, 4> masks{};  // red, green, blue, alpha
  std::vector<std::array<unsigned char, 3>> palette;  // red, green, blue
  // Bytes in a stored row, which is padded to a multiple of four. Five pixels of 24 bits are 120
  // bits: (120 + 31) / 32 = 4 words, or 16 bytes, one of them padding.
  size_t stride() const { return (static_cast<size_t>(width) * bits + 31) / 32 * 4; }
};

// The masks of 16 and 32 bits without any: 5-5-5 and 8-8-8.
void defaultMasks(Bmp& b) {
  if (b.bits == 16) b.masks = {0x7C00, 0x03E0, 0x001F, 0};
  else b.masks = {0xFF0000, 0x00FF00, 0x0000FF, 0};
}

Outcome<> readPalette(ByteSource& source, Bmp& b, uint32_t coloursUsed, size_t entryBytes) {
  // With more than 8 bits the pixels hold colours themselves, so nothing is read; readRows finds
  // the pixels by their offset whether or not a palette lies between.
  if (b.bits > 8) return {};
  const uint32_t most = 1u << b.bits;
  // Zero means a full palette, and a count beyond what the bits can index is cut to that: at 4
  // bits, both 0 and 300 give 16 entries.
  const uint32_t colours = coloursUsed == 0 || coloursUsed > most ? most : coloursUsed;
  b.palette.resize(colours);
  unsigned char entry[4];
  for (auto& colour : b.palette) {
    if (source.read(entry, entryBytes) != entryBytes) return failure(kTruncated);
    // The file stores blue first. The fourth byte of the longer entries is read to keep in step
    // and then dropped.
    colour = {entry[2], entry[1], entry[0]};
  }
  return {};
}

// Pairs each compression with the depths it can have. Later code divides by the bits and shifts by
// them, so it relies on this having refused 0 and other odd depths.
bool knownLayout(const Bmp& b) {
  switch (b.compression) {
    case kRgb: return b.bits == 1 || b.bits == 4 || b.bits == 8 || b.bits == 16 || b.bits == 24 || b.bits == 32;
    case kRle8: return b.bits == 8;
    case kRle4: return b.bits == 4;
    case kBitfields:
    case kAlphaBitfields: return b.bits == 16 || b.bits == 32;
    default: return false;
  }
}

Outcome<Bmp> readHeaders(ByteSource& source) {
  // Room for the file header and the largest info header accepted, 4 + 124 bytes being more than
  // enough. It is zeroed because a header shorter than 40 bytes leaves later fields unread: they
  // then count as no compression and a full palette.
  unsigned char head[kFileHeaderBytes + 4 + 124] = {};
  if (source.read(head, kFileHeaderBytes + 4) != kFileHeaderBytes + 4) return failure(kTruncated);
  Bmp b;
  b.dataOffset = le32(head + 10);
  const uint32_t infoBytes = le32(head + kFileHeaderBytes);
  unsigned char* info = head + kFileHeaderBytes;
  // The length comes from the file, so it is bounded before it decides how much is read into head.
  // The lower bound also keeps infoBytes - 4 from wrapping.
  if (infoBytes < kCoreHeaderBytes || infoBytes > 124) return failure("a BMP file of an unknown kind");
  if (source.read(info + 4, infoBytes - 4) != infoBytes - 4) return failure(kTruncated);
  uint32_t coloursUsed = 0;
  if (infoBytes == kCoreHeaderBytes) {
    // The sides are unsigned 16-bit values here, so such a picture can't be top down.
    b.width = le16(info + 4), b.height = le16(info + 6), b.bits = le16(info + 10);
  } else {
    // The cast through int32_t brings back the sign, which for the height tells the order of the
    // rows.
    b.width = static_cast<int32_t>(le32(info + 4)), b.height = static_cast<int32_t>(le32(info + 8));
    b.bits = le16(info + 14), b.compression = le32(info + 16), coloursUsed = le32(info + 32);
  }
  b.topDown = b.height < 0;
  if (b.topDown) b.height = -b.height;
  if (b.width <= 0 || b.height <= 0 || !knownLayout(b)) return failure("a BMP file of an unknown kind");
  // Both sides are positive by now, so the product is a true pixel count; it is checked before any
  // buffer is sized from it.
  if (static_cast<size_t>(b.width) * b.height > kMaxPicturePixels) return failure("a BMP of an unusable size");
  // Defaults go in first and are overwritten only where the file brings masks of its own. Their
  // alpha mask is 0, which rgbaOfRow takes as opaque.
  defaultMasks(b);
  const bool masked = b.compression == kBitfields || b.compression == kAlphaBitfields;
  // These masks lie between the header and the palette, so they must be read before readPalette
  // for the source to stand at the right place.
  if (masked && infoBytes == kInfoHeaderBytes) {  // the masks follow the header
    unsigned char more[16];
    const size_t n = b.compression == kAlphaBitfields ? 16 : 12;
    if (source.read(more, n) != n) return failure(kTruncated);
    for (size_t k = 0; k < n / 4; ++k) b.masks[k] = le32(more + 4 * k);
  } else if (masked && infoBytes >= 52) {
    // Longer headers hold the masks at byte 40, with the alpha mask only from 56 bytes on; at 52
    // it stays 0.
    for (size_t k = 0; k < (infoBytes >= 56 ? 4u : 3u); ++k) b.masks[k] = le32(info + 40 + 4 * k);
  }
  if (Outcome<> read = readPalette(source, b, coloursUsed, infoBytes == kCoreHeaderBytes ? 3 : 4); !read)
    return read.failure();
  return b;
}

// A sample through its mask, to 0-255.
unsigned char masked(uint32_t pixel, uint32_t mask) {
  // A mask of 0 has no lowest set bit, and the loop below would never find one.
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1u) == 0) ++shift;
  // The largest value the mask can give, which is scaled to 255. For 0x7C00 the shift is 10 and
  // this is 31, so a sample of 16 becomes 16 * 255 / 31 = 131.
  const uint32_t most = mask >> shift;
  return static_cast<unsigned char>(((pixel & mask) >> shift) * 255u / most);
}

// One stored row as red, green, blue and alpha.
void rgbaOfRow(const Bmp& b, const unsigned char* row, std::vector<unsigned char>& rgba) {
  const uint8_t none = 0;
  for (long x = 0; x < b.width; ++x) {
    unsigned char* out = &rgba[4 * static_cast<size_t>(x)];
    out[3] = 255;
    if (b.bits <= 8) {
      // The leftmost pixel is in the highest bits. At 4 bits, x = 3 gives per = 2 and shift = 8 -
      // 4 * (1 + 1) = 0: the low half of byte 1.
      const unsigned per = 8 / b.bits, shift = 8 - b.bits * (1 + x % per);
      const unsigned index = (row[x / per] >> shift) & ((1u << b.bits) - 1);
      // The palette may be shorter than the bits allow, so the index is checked; one past its end
      // gives black.
      const auto& colour = index < b.palette.size() ? b.palette[index] : std::array<unsigned char, 3>{none, none, none};
      out[0] = colour[0], out[1] = colour[1], out[2] = colour[2];
    } else if (b.bits == 24) {
      out[0] = row[3 * x + 2], out[1] = row[3 * x + 1], out[2] = row[3 * x];
    } else {
      const uint32_t pixel = b.bits == 16 ? le16(row + 2 * x) : le32(row + 4 * x);
      for (int c = 0; c < 3; ++c) out[c] = masked(pixel, b.masks[c]);
      if (b.masks[3] != 0) out[3] = masked(pixel, b.masks[3]);
    }
  }
}

Outcome<> readRows(ByteSource& source, const Bmp& b, RowSink& sink) {
  const size_t stride = b.stride();
  std::vector<unsigned char> row(stride), rgba(4 * static_cast<size_t>(b.width));
  std::vector<float> grey(static_cast<size_t>(b.width));
  sink.begin(static_cast<int>(b.width), static_cast<int>(b.height));
  for (long y = 0; y < b.height; ++y) {
    // In a bottom-up picture 3 rows high, row 0 is stored row 2. The sink gets its rows from the
    // top either way.
    const long stored = b.topDown ? y : b.height - 1 - y;
    // Each row is read at its own offset, so padding or unused bytes before the pixels don't
    // matter. A short read fails even if earlier rows have already gone to the sink.
    const Outcome<size_t> read = source.readAt(b.dataOffset + static_cast<size_t>(stored) * stride, row.data(), stride);
    if (!read) return read.failure();
    if (read.value() != stride) return failure(kTruncated);
    rgbaOfRow(b, row.data(), rgba);
    greyOfPixels(rgba.data(), 4, static_cast<int>(b.width), grey.data());
    sink.row(static_cast<int>(y), grey.data());
  }
  return {};
}

// Where the runs put their pixels: the whole picture, as stored.
struct RunCanvas {
  const Bmp& b;
  std::vector<uint16_t> index;
  long x = 0, y = 0;  // y counts stored rows
  // Pixels outside the picture are dropped, but x still moves on: a run past the right edge
  // doesn't wrap to the next row, and only an end of line brings x back to 0.
  void put(unsigned value) {
    if (x < b.width && y < b.height) index[static_cast<size_t>(y) * b.width + x] = static_cast<uint16_t>(value);
    ++x;
  }
};

// The runs of RLE8 or RLE4 until the end of the bitmap or of the file.
void decodeRuns(ByteSource& source, RunCanvas& canvas, bool nibbles) {
  for (;;) {
    // The two reads are separate declarators, so the count is surely read before the value. If
    // either meets the end of the file, decoding stops and what was drawn so far is kept.
    const int count = source.get(), value = source.get();
    if (count < 0 || value < 0) return;
    if (count > 0) {
      // In RLE4 the value holds two colours used in turn: count 5 with value 0x12 puts 1, 2, 1, 2,
      // 1.
      for (int k = 0; k < count; ++k) canvas.put(nibbles ? (k % 2 == 0 ? value >> 4 : value & 15) : value);
    } else if (value == 0) {
      canvas.x = 0, ++canvas.y;
    } else if (value == 1) {
      return;
    } else if (value == 2) {
      // A jump to the right and on in stored rows, never back. The pixels passed over stay kUnset.
      const int dx = source.get(), dy = source.get();
      if (dx < 0 || dy < 0) return;
      canvas.x += dx, canvas.y += dy;
    } else {
      // From 3 on, the value counts pixels given literally. Five of 4 bits take (5 + 1) / 2 = 3
      // bytes; the low half of the third is filler, which the test 2 * 2 + 1 < 5 leaves out, and a
      // padding byte follows as 3 is odd.
      const int bytes = nibbles ? (value + 1) / 2 : value;
      for (int k = 0, c = 0; k < bytes; ++k) {
        if ((c = source.get()) < 0) return;
        if (nibbles) {
          canvas.put(c >> 4);
          if (2 * k + 1 < value) canvas.put(c & 15);
        } else {
          canvas.put(static_cast<unsigned>(c));
        }
      }
      if (bytes % 2 == 1 && source.get() < 0) return;  // runs keep to 16-bit words
    }
    // Nothing after the last row can be drawn, so decoding ends even without an end-of-bitmap
    // code.
    if (canvas.y >= canvas.b.height) return;
  }
}

Outcome<> readRunCoded(ByteSource& source, const Bmp& b, RowSink& sink) {
  // Checked before the canvas is allocated, since its size comes straight from the header.
  if (static_cast<size_t>(b.width) * b.height > kMaxRunCodedPixels) return failure("a run-length coded BMP too large to convert");
  const size_t at = source.position();
  // The runs are read forwards from where the headers ended, so an offset before that point can't
  // be reached, and the subtraction below would wrap.
  if (b.dataOffset < at) return failure("a damaged BMP file");
  for (size_t skip = b.dataOffset - at; skip > 0; --skip)
    if (source.get() < 0) return failure(kTruncated);
  RunCanvas canvas{b, std::vector<uint16_t>(static_cast<size_t>(b.width) * b.height, kUnset)};
  decodeRuns(source, canvas, b.compression == kRle4);
  std::vector<unsigned char> rgba(4 * static_cast<size_t>(b.width));
  std::vector<float> grey(static_cast<size_t>(b.width));
  sink.begin(static_cast<int>(b.width), static_cast<int>(b.height));
  for (long y = 0; y < b.height; ++y) {
    // The canvas keeps the stored order, and the flip to top first happens only here, as in
    // readRows.
    const uint16_t* stored = &canvas.index[static_cast<size_t>(b.topDown ? y : b.height - 1 - y) * b.width];
    for (long x = 0; x < b.width; ++x) {
      unsigned char* out = &rgba[4 * static_cast<size_t>(x)];
      // Skipped pixels and indexes beyond the palette both become white. The test for the
      // palette's size also guards the lookup on the next line.
      const bool paper = stored[x] == kUnset || stored[x] >= b.palette.size();
      for (int c = 0; c < 3; ++c) out[c] = paper ? 255 : b.palette[stored[x]][c];
      out[3] = 255;
    }
    greyOfPixels(rgba.data(), 4, static_cast<int>(b.width), grey.data());
    sink.row(static_cast<int>(y), grey.data());
  }
  return {};
}

}  // namespace

Outcome<> readBmp(ByteSource& source, RowSink& sink) {
  // The header is kept here for the whole read, because the run canvas only refers to it. No row
  // reaches the sink unless it was accepted.
  const Outcome<Bmp> header = readHeaders(source);
  if (!header) return header.failure();
  const Bmp& b = header.value();
  if (b.compression == kRle8 || b.compression == kRle4) return readRunCoded(source, b, sink);
  return readRows(source, b, sink);
}
