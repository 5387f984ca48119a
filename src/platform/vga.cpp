#include "platform/vga.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace vga {
namespace {

// The standard 16-colour palette in 6-bit levels.
constexpr uint8_t kStandardDac[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};

struct VgaState {
  uint8_t planes[4][kPlaneBytes];
  uint8_t mapMask = 0x0F;
  uint8_t paletteRegisters[16];
  uint8_t dac[16][3];
  bool displayOn = true;
  uint64_t changes = 1;
  uint64_t memoryWrites = 1;  // the part of changes that wrote display memory
};

VgaState state;  // the adapter: display memory and registers

void noteMemoryWrite() {
  ++state.changes;
  ++state.memoryWrites;
}

// Defined after state in this file, so the reset at program start works on an adapter that already
// exists.
struct Init {
  Init() { reset(); }
} init;

}  // namespace

void reset() {
  std::memset(state.planes, 0, sizeof state.planes);
  state.mapMask = 0x0F;
  for (int i = 0; i < 16; ++i) {
    state.paletteRegisters[i] = static_cast<uint8_t>(i);
    for (int c = 0; c < 3; ++c) state.dac[i][c] = kStandardDac[i][c];
  }
  state.displayOn = true;
  noteMemoryWrite();
}

// Does not raise the change counter, since the mask affects later writes only and nothing already
// shown.
void setMapMask(uint8_t planes) { state.mapMask = planes & 0x0F; }
uint8_t mapMask() { return state.mapMask; }

void writeByte(uint32_t address, uint8_t value) {
  if (address >= static_cast<uint32_t>(kPlaneBytes)) return;
  for (int p = 0; p < 4; ++p)
    if (state.mapMask & (1 << p)) state.planes[p][address] = value;
  noteMemoryWrite();
}

uint8_t planeByte(int plane, uint32_t address) {
  if (plane < 0 || plane > 3 || address >= static_cast<uint32_t>(kPlaneBytes)) return 0;
  return state.planes[plane][address];
}

uint8_t pixel(int x, int y) {
  if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return 0;
  // Eight pixels share a byte, the leftmost in bit 7. Pixel (10, 2) is in byte 2 * 80 + 1 = 161 at
  // shift 7 - 2 = 5.
  const int address = y * kBytesPerLine + (x >> 3);
  const int shift = 7 - (x & 7);
  uint8_t c = 0;
  for (int p = 0; p < 4; ++p) c |= static_cast<uint8_t>(((state.planes[p][address] >> shift) & 1) << p);
  return c;
}

namespace {

// What a colour puts in each plane's byte: all ones where its bit is set.
constexpr uint8_t planeFill(uint8_t colour, int plane) { return (colour >> plane) & 1 ? 0xFF : 0x00; }

// The bits of mask in one byte of every plane take the colour.
inline void putBits(int address, uint8_t mask, uint8_t colour) {
  const uint8_t keep = static_cast<uint8_t>(~mask);
  for (int p = 0; p < 4; ++p) {
    uint8_t& byte = state.planes[p][address];
    byte = static_cast<uint8_t>((byte & keep) | (planeFill(colour, p) & mask));
  }
}

}  // namespace

void setPixel(int x, int y, uint8_t colour) {
  if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
  putBits(y * kBytesPerLine + (x >> 3), static_cast<uint8_t>(0x80 >> (x & 7)), colour);
  noteMemoryWrite();
}

namespace {

// Clips a run of pixels to the screen's width; false when nothing is left.
bool clipRun(int& a, int& b, int limit) {
  if (a > b) std::swap(a, b);
  a = std::max(a, 0);
  b = std::min(b, limit - 1);
  return a <= b;
}

// The pixels x1..x2 (already clipped) of the lines y1..y2: the ragged ends
// take the bits they cover of their bytes, whole bytes in between.
void fillRuns(int x1, int x2, int y1, int y2, uint8_t colour) {
  const int first = x1 >> 3, last = x2 >> 3;
  auto leftMask = static_cast<uint8_t>(0xFF >> (x1 & 7));
  const auto rightMask = static_cast<uint8_t>(0xFF << (7 - (x2 & 7)));
  if (first == last) leftMask &= rightMask;
  for (int p = 0; p < 4; ++p) {
    const uint8_t fill = planeFill(colour, p);
    for (int y = y1; y <= y2; ++y) {
      uint8_t* row = state.planes[p] + y * kBytesPerLine;
      row[first] = static_cast<uint8_t>((row[first] & ~leftMask) | (fill & leftMask));
      if (first == last) continue;
      if (last > first + 1) std::memset(row + first + 1, fill, static_cast<size_t>(last - first - 1));
      row[last] = static_cast<uint8_t>((row[last] & ~rightMask) | (fill & rightMask));
    }
  }
  noteMemoryWrite();
}

}  // namespace

void fillSpan(int x1, int x2, int y, uint8_t colour) {
  if (y < 0 || y >= kHeight || !clipRun(x1, x2, kWidth)) return;
  fillRuns(x1, x2, y, y, colour);
}

void fillBox(int x1, int y1, int x2, int y2, uint8_t colour) {
  if (!clipRun(x1, x2, kWidth) || !clipRun(y1, y2, kHeight)) return;
  fillRuns(x1, x2, y1, y2, colour);
}

void fillColumn(int x, int y1, int y2, uint8_t colour) {
  if (x < 0 || x >= kWidth || !clipRun(y1, y2, kHeight)) return;
  const auto mask = static_cast<uint8_t>(0x80 >> (x & 7));
  const auto keep = static_cast<uint8_t>(~mask);
  uint8_t bits[4];
  for (int p = 0; p < 4; ++p) bits[p] = planeFill(colour, p) & mask;
  for (int at = y1 * kBytesPerLine + (x >> 3), end = y2 * kBytesPerLine + (x >> 3); at <= end;
       at += kBytesPerLine)
    for (int p = 0; p < 4; ++p)
      state.planes[p][at] = static_cast<uint8_t>((state.planes[p][at] & keep) | bits[p]);
  noteMemoryWrite();
}

namespace {

// The pixels of 8 bits from x on that lie on the line, split over the two
// bytes they straddle; false when none does.
struct ByteSplit {
  int byte;
  uint8_t left, right;  // right is for byte + 1, 0 when there is none
};

bool splitBits(int x, uint8_t bits, ByteSplit& split) {
  if (x <= -8 || x >= kWidth) return false;
  if (x < 0) {
    bits = static_cast<uint8_t>(bits << -x);
    x = 0;
  }
  if (x > kWidth - 8) bits &= static_cast<uint8_t>(0xFF << (x - (kWidth - 8)));
  const int shift = x & 7;
  split.byte = x >> 3;
  split.left = static_cast<uint8_t>(bits >> shift);
  split.right = shift != 0 && split.byte + 1 < kBytesPerLine ? static_cast<uint8_t>(bits << (8 - shift)) : 0;
  return true;
}

}  // namespace

void LineMask::addBits(int x, uint8_t bits) {
  ByteSplit split{};
  if (bits == 0 || !splitBits(x, bits, split)) return;
  addByte(split.byte, split.left);
  if (split.right != 0) addByte(split.byte + 1, split.right);
}

void paintBits(int x, int y, uint8_t bits, uint8_t colour) {
  ByteSplit split{};
  if (y < 0 || y >= kHeight || !splitBits(x, bits, split)) return;
  const int address = y * kBytesPerLine + split.byte;
  putBits(address, split.left, colour);
  if (split.right != 0) putBits(address + 1, split.right, colour);
  noteMemoryWrite();
}

void paintRun(int x, int y, uint32_t bits, int n, uint8_t on, uint8_t off) {
  if (y < 0 || y >= kHeight || n <= 0 || n > 32) return;
  // The run laid out from the top bit of a word that starts at pixel x's
  // byte: at most 5 bytes, those off the line skipped (x >> 3 rounds down for
  // a run that starts left of the screen).
  const int shift = x & 7, firstByte = x >> 3;
  const uint64_t area = (~uint64_t{0} << (64 - n)) >> shift;
  const uint64_t ones = (uint64_t{bits} << (64 - n)) >> shift & area;
  uint8_t fillOn[4], fillOff[4];
  for (int p = 0; p < 4; ++p) fillOn[p] = planeFill(on, p), fillOff[p] = planeFill(off, p);
  for (int k = 0; k < 5; ++k) {
    const int byte = firstByte + k;
    const auto picked = static_cast<uint8_t>(area >> (56 - 8 * k));
    if (picked == 0 || byte < 0 || byte >= kBytesPerLine) continue;
    const auto set = static_cast<uint8_t>(ones >> (56 - 8 * k));
    const auto clear = static_cast<uint8_t>(picked & ~set), keep = static_cast<uint8_t>(~picked);
    const int at = y * kBytesPerLine + byte;
    for (int p = 0; p < 4; ++p) {
      uint8_t& plane = state.planes[p][at];
      plane = static_cast<uint8_t>((plane & keep) | (set & fillOn[p]) | (clear & fillOff[p]));
    }
  }
  noteMemoryWrite();
}

void paintMask(const LineMask& mask, int y1, int y2, uint8_t colour) {
  paintMasks(mask, colour, LineMask{}, 0, y1, y2);
}

void paintMasks(const LineMask& first, uint8_t firstColour, const LineMask& second, uint8_t secondColour,
                int y1, int y2) {
  const int from = std::min(first.first, second.first), to = std::max(first.last, second.last);
  if (from > to || !clipRun(y1, y2, kHeight)) return;
  const int count = to - from + 1;
  for (int p = 0; p < 4; ++p) {
    // Each plane byte keeps the bits no mask picks and takes the colours'
    // bits where one does; worked out once for all the lines.
    uint8_t keep[kBytesPerLine], put[kBytesPerLine];
    const uint8_t fillFirst = planeFill(firstColour, p), fillSecond = planeFill(secondColour, p);
    for (int b = 0; b < count; ++b) {
      const uint8_t a = first.bytes[from + b], c = second.bytes[from + b];
      keep[b] = static_cast<uint8_t>(~(a | c));
      put[b] = static_cast<uint8_t>((a & fillFirst) | (c & fillSecond));
    }
    for (int y = y1; y <= y2; ++y) {
      uint8_t* row = state.planes[p] + y * kBytesPerLine + from;
      for (int b = 0; b < count; ++b) row[b] = static_cast<uint8_t>((row[b] & keep[b]) | put[b]);
    }
  }
  noteMemoryWrite();
}

void setPaletteRegister(int colour, uint8_t dacIndex) {
  if (colour < 0 || colour > 15) return;
  state.paletteRegisters[colour] = dacIndex & 0x0F;
  noteChange();
}

uint8_t paletteRegister(int colour) {
  if (colour < 0 || colour > 15) return 0;
  return state.paletteRegisters[colour];
}

void setDac(int index, uint8_t red, uint8_t green, uint8_t blue) {
  if (index < 0 || index > 15) return;
  state.dac[index][0] = red & 63;
  state.dac[index][1] = green & 63;
  state.dac[index][2] = blue & 63;
  noteChange();
}

void dac(int index, uint8_t& red, uint8_t& green, uint8_t& blue) {
  if (index < 0 || index > 15) {
    red = green = blue = 0;
    return;
  }
  red = state.dac[index][0];
  green = state.dac[index][1];
  blue = state.dac[index][2];
}

uint32_t rgbOf(int colour) {
  // The index wraps at 16. With the registers after reset, colour 6 has levels 42, 21, 0 and gives
  // 0xAA5500.
  const uint8_t* d = state.dac[state.paletteRegisters[colour & 15]];
  return (uint32_t{level8(d[0])} << 16) | (uint32_t{level8(d[1])} << 8) | level8(d[2]);
}

void setDisplayEnabled(bool on) {
  // Setting the same state again is no change, so it does not make the hosts present a new frame.
  if (state.displayOn != on) {
    state.displayOn = on;
    noteChange();
  }
}
bool displayEnabled() { return state.displayOn; }

uint64_t changeCount() { return state.changes; }
uint64_t memoryChangeCount() { return state.memoryWrites; }
void noteChange() { ++state.changes; }

// The plane number wraps, so 4 gives plane 0. The pointer is to live memory, and later drawing
// shows through it.
const uint8_t* planeData(int plane) { return state.planes[plane & 3]; }

}  // namespace vga
