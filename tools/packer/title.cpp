/*
 * Reads the 16 colours of the title picture and builds its block from picture and palette.
 * buildTitleBlock has planeLines enlarge the picture and split it into four bit planes, then
 * packRuns shorten the result, and writes header and data once both sizes fit. packedSize is set
 * even when the picture turns out too large, while the block is then left alone.
 */
#include "title.h"

namespace packer {

bool parsePalette(const std::string& text, Palette& palette, std::string& error) {
  std::array<bool, 16> seen{};
  std::vector<std::string> lines = splitLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string where = "line " + std::to_string(i + 1) + ": ";
    // Without a ';' find returns npos and substr keeps the whole line. A line holding only a
    // comment ends up with no words and is skipped.
    std::vector<std::string> words = splitWords(lines[i].substr(0, lines[i].find(';')));
    if (words.empty()) continue;
    uint32_t colour, red, green, blue;
    // The limit of 15 keeps the colour within seen and palette: colour 5 fills entries 15 to 17.
    if (words.size() != 4 || !parseNumber(words[0], 15, colour) ||
        !parseNumber(words[1], 255, red) || !parseNumber(words[2], 255, green) ||
        !parseNumber(words[3], 255, blue)) {
      error = where + "expected 'COLOUR RED GREEN BLUE' (colour 0-15, levels 0-255)";
      return false;
    }
    if (seen[colour]) {
      error = where + "colour " + std::to_string(colour) + " is given twice";
      return false;
    }
    seen[colour] = true;
    palette[colour * 3] = static_cast<uint8_t>(red);
    palette[colour * 3 + 1] = static_cast<uint8_t>(green);
    palette[colour * 3 + 2] = static_cast<uint8_t>(blue);
  }
  for (uint32_t colour = 0; colour < 16; ++colour) {
    if (!seen[colour]) {
      error = "colour " + std::to_string(colour) + " is missing";
      return false;
    }
  }
  return true;
}

bool planeLines(const Picture& picture, Bytes& lines, std::string& error) {
  uint32_t scale = kScreenWidth / picture.width;
  // The division rounds down, so the product shows whether the factor is whole: width 320 gives 2
  // and passes, width 200 gives 3 and 600, which fails. A picture wider than the screen gives 0.
  if (scale == 0 || picture.width * scale != kScreenWidth ||
      picture.height * scale != kScreenHeight) {
    error = "picture '" + picture.name + "' is " + std::to_string(picture.width) + " x " +
            std::to_string(picture.height) + ", which does not scale to 640 x 480";
    return false;
  }
  lines.assign(kScreenHeight * 4 * kPlaneLineBytes, 0);
  for (uint32_t y = 0; y < kScreenHeight; ++y) {
    const uint8_t* row = &picture.pixels[(y / scale) * picture.width];
    for (uint32_t plane = 0; plane < 4; ++plane) {
      uint8_t* out = &lines[(y * 4 + plane) * kPlaneLineBytes];
      for (uint32_t x = 0; x < kScreenWidth; ++x) {
        // Colour 5 sets its bit in planes 0 and 2. Pixel x = 10 lies in byte 1 at 0x80 >> 2 =
        // 0x20.
        if ((row[x / scale] >> plane) & 1u) out[x / 8] = static_cast<uint8_t>(out[x / 8] | (0x80u >> (x % 8)));
      }
    }
  }
  return true;
}

Bytes packRuns(const Bytes& data) {
  // 0xC0 + 63 is 0xFF, the highest code byte, so longer runs are split: 100 zeros become FF 00 E5
  // 00.
  constexpr size_t kLongestRun = 63;
  Bytes packed;
  for (size_t i = 0; i < data.size();) {
    uint8_t value = data[i];
    size_t run = 1;
    while (i + run < data.size() && run < kLongestRun && data[i + run] == value) ++run;
    // A lone 0xC5 has to be written as C1 C5, since a reader would take it for a code byte.
    if (run > 1 || value >= 0xC0) packed.push_back(static_cast<uint8_t>(0xC0 + run));
    packed.push_back(value);
    i += run;
  }
  return packed;
}

bool buildTitleBlock(const Picture& picture, const Palette& palette, uint32_t blockLength,
                     uint32_t maxData, Bytes& block, size_t& packedSize, std::string& error) {
  constexpr uint32_t kHeaderLength = 128;
  Bytes lines;
  if (!planeLines(picture, lines, error)) return false;
  Bytes packed = packRuns(lines);
  packedSize = packed.size();
  if (packed.size() > maxData) {
    error = "the packed picture takes " + std::to_string(packed.size()) + " bytes, only " +
            std::to_string(maxData) + " fit: use larger flat areas";
    return false;
  }
  if (kHeaderLength + packed.size() > blockLength) {
    error = "the block is too short for its header and picture";
    return false;
  }
  block.assign(blockLength, 0);
  // Stores the low byte first: 639 = 0x27F becomes 7F 02.
  auto put16 = [&block](size_t at, uint32_t value) {
    block[at] = static_cast<uint8_t>(value & 0xFF);
    block[at + 1] = static_cast<uint8_t>(value >> 8);
  };
  block[0] = 0x0A;  // PCX signature, version 5, run-length coded, 1 bit per plane
  block[1] = 5;
  block[2] = 1;
  block[3] = 1;
  // The header holds the last column and row, 639 and 479, not the size.
  put16(8, kScreenWidth - 1);
  put16(10, kScreenHeight - 1);
  for (size_t i = 0; i < palette.size(); ++i) block[16 + i] = palette[i];
  block[65] = 4;
  put16(66, kPlaneLineBytes);
  put16(68, 1);
  for (size_t i = 0; i < packed.size(); ++i) block[kHeaderLength + i] = packed[i];
  return true;
}

}  // namespace packer
