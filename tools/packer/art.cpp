/*
 * Turns art text into the bytes of one resource block in two steps. parseArt checks the syntax and
 * yields items in file order; packArt then writes them through a single bit position that
 * pictures, jumps and raw bytes all move forward. Faults of layout or length come up in the second
 * step, which is why the items keep their line numbers. Both return false at the first fault and
 * leave its description in error.
 */
#include "art.h"

namespace packer {
namespace {

// Gives -1 for a character that is no pixel of this kind, so the caller can name its column.
// Capital and small hexadecimal digits count alike.
int pixelValue(char c, PixelKind kind) {
  if (kind == PixelKind::bits) {
    if (c == '#') return 1;
    if (c == '.') return 0;
    return -1;
  }
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Writes a stream of bits, most significant bit first.
class BitStream {
 public:
  explicit BitStream(uint32_t length) : block_(length, 0) {}

  uint64_t position() const { return bit_; }
  void moveTo(uint64_t bit) { bit_ = bit; }
  // Rounds up to a whole byte: position 13 becomes 16, and 16 stays 16.
  void alignToByte() { bit_ = (bit_ + 7) / 8 * 8; }

  // Writes the low count bits of value; false when a set bit falls past the
  // block's end.
  bool put(uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i, ++bit_) {
      // The block starts out all zero, so a clear bit just moves the position. This test comes
      // before the length check, which is what lets clear bits run past the end.
      if (((value >> i) & 1u) == 0) continue;
      uint64_t byte = bit_ / 8;
      if (byte >= block_.size()) return false;
      // Bit 10 lies in byte 1 with mask 0x80 >> 2 = 0x20. The OR keeps the neighbouring bits of a
      // picture that ended inside this byte.
      block_[byte] = static_cast<uint8_t>(block_[byte] | (0x80u >> (bit_ % 8)));
    }
    return true;
  }

  // Moves the block out, so this comes last in the life of a stream.
  Bytes take() { return std::move(block_); }

 private:
  Bytes block_;
  // Counted from the start of the block; it may pass the block's end, as the block does not grow.
  uint64_t bit_ = 0;
};

}  // namespace

// After a failure items still holds what was read before the faulty line.
bool parseArt(const std::string& text, PixelKind kind, std::vector<ArtItem>& items,
              std::string& error) {
  std::vector<std::string> lines = splitLines(text);
  items.clear();
  for (size_t i = 0; i < lines.size(); ++i) {
    int lineNumber = static_cast<int>(i) + 1;
    if (isIgnored(lines[i])) continue;
    std::vector<std::string> words = splitWords(lines[i]);
    ArtItem item;
    item.line = lineNumber;
    if (words[0] == "picture") {
      Picture& picture = item.picture;
      if (words.size() != 4 || !parseNumber(words[2], 4096, picture.width) ||
          !parseNumber(words[3], 4096, picture.height) || picture.width == 0 ||
          picture.height == 0) {
        error = at(lineNumber) + "expected 'picture NAME WIDTH HEIGHT'";
        return false;
      }
      picture.name = words[1];
      picture.line = lineNumber;
      for (uint32_t row = 0; row < picture.height; ++row) {
        // Moves the outer loop's index on, so the rows are not read again as headers. Inside a
        // picture a line is a row whatever it starts with: comments and blank lines are not
        // skipped here.
        ++i;
        int rowLine = static_cast<int>(i) + 1;
        if (i >= lines.size()) {
          // The missing row has no line to point at, so the message names the picture's header.
          error = at(lineNumber) + "picture '" + picture.name + "' has only " +
                  std::to_string(row) + " of its " + std::to_string(picture.height) + " rows";
          return false;
        }
        std::string pixels = lines[i];
        while (!pixels.empty() && (pixels.back() == ' ' || pixels.back() == '\t')) pixels.pop_back();
        if (pixels.size() != picture.width) {
          error = at(rowLine) + "row of " + std::to_string(pixels.size()) + " pixels, picture '" +
                  picture.name + "' is " + std::to_string(picture.width) + " wide";
          return false;
        }
        for (size_t col = 0; col < pixels.size(); ++col) {
          int value = pixelValue(pixels[col], kind);
          if (value < 0) {
            error = at(rowLine) + "'" + std::string(1, pixels[col]) + "' in column " +
                    std::to_string(col + 1) + " is not a pixel (" +
                    (kind == PixelKind::bits ? "'#' or '.'" : "a hexadecimal digit") + ")";
            return false;
          }
          picture.pixels.push_back(static_cast<uint8_t>(value));
        }
      }
      item.type = ArtItem::Type::picture;
    } else if (words[0] == "at") {
      if (words.size() != 2 || !parseNumber(words[1], 1u << 20, item.at)) {
        error = at(lineNumber) + "expected 'at BYTE'";
        return false;
      }
      item.type = ArtItem::Type::at;
    } else if (words[0] == "bytes") {
      // A line with no values still makes an item, and packing it moves the stream to a whole
      // byte.
      for (size_t w = 1; w < words.size(); ++w) {
        uint32_t value;
        if (!parseNumber(words[w], 255, value)) {
          error = at(lineNumber) + "'" + words[w] + "' is not a byte value";
          return false;
        }
        item.bytes.push_back(static_cast<uint8_t>(value));
      }
      item.type = ArtItem::Type::bytes;
    } else {
      error = at(lineNumber) + "unknown line '" + words[0] + "' (picture, at, bytes or ';')";
      return false;
    }
    items.push_back(std::move(item));
  }
  return true;
}

// The block is assigned only on success; after a failure the caller's block is as it was.
bool packArt(const std::vector<ArtItem>& items, PixelKind kind, const PictureLayout& layout,
             uint32_t blockLength, Bytes& block, std::string& error) {
  const int bitsPerPixel = kind == PixelKind::bits ? 1 : 8;
  BitStream stream(blockLength);
  size_t pictureCount = 0;
  for (const ArtItem& item : items) {
    switch (item.type) {
      case ArtItem::Type::at:
        // The current position itself is allowed. With 13 bits packed, 'at 1' means bit 8 and is
        // refused, while 'at 2' means bit 16 and leaves three clear bits.
        if (uint64_t{item.at} * 8 < stream.position()) {
          error = at(item.line) + "'at " + std::to_string(item.at) +
                  "' goes back over what is already packed";
          return false;
        }
        stream.moveTo(uint64_t{item.at} * 8);
        break;
      case ArtItem::Type::bytes:
        stream.alignToByte();
        for (uint8_t value : item.bytes) {
          if (!stream.put(value, 8)) {
            error = at(item.line) + "the bytes run past the block's " +
                    std::to_string(blockLength) + " bytes";
            return false;
          }
        }
        break;
      case ArtItem::Type::picture: {
        const Picture& picture = item.picture;
        // Sizes are compared in file order, so swapping two pictures of different size is an error
        // even though both would fit.
        if (!layout.pictures.empty()) {
          if (pictureCount >= layout.pictures.size()) {
            error = at(item.line) + "picture '" + picture.name + "' is one more than the " +
                    std::to_string(layout.pictures.size()) + " this block holds";
            return false;
          }
          const PictureSize& expected = layout.pictures[pictureCount];
          if (picture.width != expected.width || picture.height != expected.height) {
            error = at(item.line) + "picture '" + picture.name + "' is " +
                    std::to_string(picture.width) + " x " + std::to_string(picture.height) +
                    ", this block's picture " + std::to_string(pictureCount + 1) + " is " +
                    std::to_string(expected.width) + " x " + std::to_string(expected.height);
            return false;
          }
          // Checked before any pixel of the picture goes in; an 'at' or 'bytes' line ahead of it
          // has to bring the stream to this byte.
          if (pictureCount == 0 && stream.position() != uint64_t{layout.firstByte} * 8) {
            error = at(item.line) + "the first picture must start at byte " +
                    std::to_string(layout.firstByte) + " of the block";
            return false;
          }
        }
        for (uint8_t value : picture.pixels) {
          if (!stream.put(value, bitsPerPixel)) {
            error = at(item.line) + "picture '" + picture.name + "' runs past the block's " +
                    std::to_string(blockLength) + " bytes";
            return false;
          }
        }
        ++pictureCount;
        break;
      }
    }
  }
  // Too many pictures were refused in the loop, so this finds too few. It concerns the whole file
  // and names no line.
  if (!layout.pictures.empty() && pictureCount != layout.pictures.size()) {
    error = std::to_string(pictureCount) + " pictures, this block holds " +
            std::to_string(layout.pictures.size());
    return false;
  }
  block = stream.take();
  return true;
}

}  // namespace packer
