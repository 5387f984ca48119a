// A small PCX writer for the tests and the bench: pictures of 4-bit colour
// numbers as 4-plane, 1-bit PCX files, with the lines of any length and the
// runs either kept within each plane line (as most writers do) or running on
// across plane and line ends, and a way to put a count byte exactly at the
// end of a read chunk.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

namespace pcxfixture {

struct Picture {
  int width = 640;
  int height = 480;
  std::vector<uint8_t> colours;  // width * height colour numbers, row by row
  uint8_t palette[16][3] = {};   // 8-bit levels
  uint8_t colour(int x, int y) const { return colours[static_cast<size_t>(y) * width + x]; }
};

// The 8-bit level that a 6-bit level shows as; palettes made of these come
// back exactly from a screenshot.
inline uint8_t level8(int v6) { return static_cast<uint8_t>((v6 << 2) | (v6 >> 4)); }

// The unpacked plane lines: for every line, bytesPerLine bytes of plane 0,
// then of planes 1, 2 and 3; pixels past the width are 0.
inline std::vector<uint8_t> planeLines(const Picture& p, int bytesPerLine) {
  std::vector<uint8_t> raw;
  raw.reserve(static_cast<size_t>(p.height) * 4 * bytesPerLine);
  for (int y = 0; y < p.height; ++y)
    for (int plane = 0; plane < 4; ++plane)
      for (int b = 0; b < bytesPerLine; ++b) {
        uint8_t v = 0;
        for (int i = 0; i < 8; ++i) {
          const int x = b * 8 + i;
          if (x < p.width && (p.colour(x, y) >> plane) & 1) v |= static_cast<uint8_t>(0x80 >> i);
        }
        raw.push_back(v);
      }
  return raw;
}

// One code of the packed stream: a literal, or a count byte and its byte.
struct Code {
  uint8_t count;  // 0: a literal
  uint8_t value;
};

// Packs raw bytes; with a segment length, no run crosses a segment's end.
inline std::vector<Code> packCodes(const std::vector<uint8_t>& raw, size_t segment) {
  std::vector<Code> codes;
  size_t i = 0;
  while (i < raw.size()) {
    const size_t end = segment ? (i / segment + 1) * segment : raw.size();
    size_t n = 1;
    while (i + n < end && i + n < raw.size() && n < 63 && raw[i + n] == raw[i]) ++n;
    if (n == 1 && raw[i] < 0xC0)
      codes.push_back({0, raw[i]});
    else
      codes.push_back({static_cast<uint8_t>(n), raw[i]});
    i += n;
  }
  return codes;
}

// Writes a code out as a run of one where that puts a count byte at data
// index at (so that it and its byte fall into two chunks read apart).
inline void placeCountAt(std::vector<Code>& codes, size_t at) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    size_t pos = 0, i = 0;
    while (i < codes.size()) {
      const size_t len = codes[i].count ? 2 : 1;
      if (pos + len > at) break;
      pos += len;
      ++i;
    }
    if (i == codes.size()) return;
    if (pos == at) {
      if (codes[i].count) return;
      codes[i].count = 1;  // a literal at the place becomes a run of one
      return;
    }
    // A run starts just before the place: lengthen an earlier literal.
    for (size_t k = i; k-- > 0;)
      if (!codes[k].count) {
        codes[k].count = 1;
        break;
      }
  }
}

inline std::vector<uint8_t> codeBytes(const std::vector<Code>& codes) {
  std::vector<uint8_t> out;
  for (const Code& c : codes) {
    if (c.count) out.push_back(static_cast<uint8_t>(0xC0 | c.count));
    out.push_back(c.value);
  }
  return out;
}

struct Options {
  int bytesPerLine = 80;
  bool runsAcrossLines = false;  // runs go on over plane and line ends
  long countAt = -1;             // data index of a count byte, if >= 0
  uint16_t width = 0, height = 0;  // header window size; 0: the picture's
};

inline std::vector<uint8_t> header(const Picture& p, const Options& o) {
  std::vector<uint8_t> h(128, 0);
  auto put16 = [&](int at, int v) {
    h[at] = static_cast<uint8_t>(v & 0xFF);
    h[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
  };
  h[0] = 0x0A;  // maker
  h[1] = 5;     // version
  h[2] = 1;     // run-length coded
  h[3] = 1;     // bits per pixel and plane
  put16(8, (o.width ? o.width : p.width) - 1);
  put16(10, (o.height ? o.height : p.height) - 1);
  put16(12, 72);
  put16(14, 72);
  for (int i = 0; i < 16; ++i)
    for (int c = 0; c < 3; ++c) h[16 + 3 * i + c] = p.palette[i][c];
  h[65] = 4;  // planes
  put16(66, o.bytesPerLine);
  h[68] = 1;  // colour palette
  return h;
}

inline std::vector<uint8_t> encode(const Picture& p, const Options& o = {}) {
  const std::vector<uint8_t> raw = planeLines(p, o.bytesPerLine);
  std::vector<Code> codes = packCodes(raw, o.runsAcrossLines ? 0 : static_cast<size_t>(o.bytesPerLine));
  if (o.countAt >= 0) placeCountAt(codes, static_cast<size_t>(o.countAt));
  std::vector<uint8_t> file = header(p, o);
  const std::vector<uint8_t> data = codeBytes(codes);
  file.insert(file.end(), data.begin(), data.end());
  return file;
}

// The designed test picture: a dark blue ground, the 16 colours as blocks
// along the top, and a motif of a few colours at (200, 200)-(330, 263), the
// size of a calculator picture.
inline Picture designedPicture() {
  Picture p;
  p.colours.assign(static_cast<size_t>(p.width) * p.height, 1);
  const int levels[16][3] = {{0, 0, 0},    {2, 4, 22},   {10, 40, 12}, {12, 40, 44}, {50, 8, 6},
                             {40, 10, 44}, {44, 26, 4},  {42, 42, 42}, {20, 20, 24}, {16, 28, 63},
                             {24, 63, 30}, {30, 60, 62}, {63, 30, 26}, {60, 24, 60}, {62, 60, 28},
                             {63, 63, 63}};
  for (int i = 0; i < 16; ++i)
    for (int c = 0; c < 3; ++c) p.palette[i][c] = level8(levels[i][c]);
  auto set = [&](int x, int y, uint8_t c) { p.colours[static_cast<size_t>(y) * p.width + x] = c; };
  for (int k = 0; k < 16; ++k)
    for (int y = 20; y < 60; ++y)
      for (int x = 40 * k; x < 40 * k + 40; ++x) set(x, y, static_cast<uint8_t>(k));
  // The motif: a white ring, a red bar and a yellow diagonal on the ground.
  for (int y = 200; y < 264; ++y)
    for (int x = 200; x < 331; ++x) {
      const int dx = x - 265, dy = y - 231, d2 = dx * dx + dy * dy;
      if (d2 >= 22 * 22 && d2 <= 28 * 28) set(x, y, 15);
      else if (y >= 228 && y <= 234 && x < 240) set(x, y, 12);
      else if (x - 200 == (y - 200) * 2) set(x, y, 14);
    }
  // Fine detail elsewhere, so that the file is not all runs.
  for (int y = 300; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (((x * 7 + y * 13) ^ (x * y)) % 3 == 0) set(x, y, static_cast<uint8_t>((x / 8 + y / 4) % 16));
  return p;
}

}  // namespace pcxfixture
