// The VGA adapter in its 640 x 480 16-colour mode: four bit planes, the
// sequencer map mask, 16 palette registers, a 16-entry DAC of 6-bit levels and
// the display-enable flag. Everything the program shows lives here; the hosts
// only read it to present a frame.
#pragma once
#include <cstdint>

namespace vga {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kBytesPerLine = 80;
constexpr int kPlaneBytes = kBytesPerLine * kHeight;  // 38400

// Sequencer register 2: which planes a CPU write lands in (bit n = plane n).
void setMapMask(uint8_t planes);
uint8_t mapMask();

// A CPU write at a byte address of the A000h window: lands in every plane the
// map mask enables. Addresses outside the 38400 bytes of a plane are ignored.
void writeByte(uint32_t address, uint8_t value);
uint8_t planeByte(int plane, uint32_t address);

// Colour index 0..15 of one pixel, and a direct write of one (all planes).
// Outside the screen: reads 0, writes nothing.
uint8_t pixel(int x, int y);
void setPixel(int x, int y, uint8_t colour);
// One horizontal run of pixels in one colour, clipped to the screen.
void fillSpan(int x1, int x2, int y, uint8_t colour);
// The box x1..x2 by y1..y2 (corners in any order, clipped) in one colour: each
// line's ragged ends by mask, whole plane bytes between them.
void fillBox(int x1, int y1, int x2, int y2, uint8_t colour);
// Pixel x of the lines y1..y2 (either order, clipped): one bit mask for the
// whole column, the address stepping a line at a time.
void fillColumn(int x, int y1, int y2, uint8_t colour);
// Up to 8 pixels of line y from x on take the colour where bits has a 1, bit
// 7 being pixel x (a glyph's row); clipped.
void paintBits(int x, int y, uint8_t bits, uint8_t colour);

// Up to 32 pixels of line y from x on in two colours: the n low bits of bits,
// most significant first, give colour on where 1 and colour off where 0;
// clipped.
void paintRun(int x, int y, uint32_t bits, int n, uint8_t on, uint8_t off);

// Some pixels of one line, a bit each, laid out as a plane holds them: pixel
// x is bit 7 - x % 8 of byte x / 8. first..last are the bytes that hold any.
struct LineMask {
  uint8_t bytes[kBytesPerLine] = {};
  int first = kBytesPerLine;
  int last = -1;
  // Adds the bits of byte b (0 <= b < kBytesPerLine).
  void addByte(int b, uint8_t bits) {
    bytes[b] |= bits;
    if (b < first) first = b;
    if (b > last) last = b;
  }
  void add(int x) {
    if (x >= 0 && x < kWidth) addByte(x >> 3, static_cast<uint8_t>(0x80 >> (x & 7)));
  }
  // Up to 8 pixels from x on where bits has a 1, bit 7 being pixel x; those
  // off the line are dropped.
  void addBits(int x, uint8_t bits);
};
// The pixels of mask take the colour on each of the lines y1..y2 (either
// order, clipped): a picture of many same-coloured pixels in one pass.
void paintMask(const LineMask& mask, int y1, int y2, uint8_t colour);
// Two masks that share no pixel, each in its colour, in one pass: a
// two-coloured picture (ink and paper) a line at a time.
void paintMasks(const LineMask& first, uint8_t firstColour, const LineMask& second, uint8_t secondColour,
                int y1, int y2);

// Attribute (palette) registers: colour index -> DAC entry. Identity after
// reset, as the graphics driver leaves them for the standard palette.
void setPaletteRegister(int colour, uint8_t dacIndex);
uint8_t paletteRegister(int colour);

// DAC entries, 6-bit levels 0..63 (larger values are masked to 6 bits).
void setDac(int index, uint8_t red, uint8_t green, uint8_t blue);
void dac(int index, uint8_t& red, uint8_t& green, uint8_t& blue);

// What colour index c looks like on the screen, as 0xRRGGBB with each 6-bit
// level v shown as the 8-bit value (v << 2) | (v >> 4).
uint32_t rgbOf(int colour);
inline uint8_t level8(uint8_t v6) { return static_cast<uint8_t>((v6 << 2) | (v6 >> 4)); }

// Video refresh control: the display shows black while disabled; memory is
// kept and may be drawn meanwhile.
void setDisplayEnabled(bool on);
bool displayEnabled();

// Clears the four planes, map mask to all planes, palette registers to the
// identity, DAC to the standard 16-colour palette, display enabled.
void reset();

// Bumped on every change that can alter what is presented (memory, palette,
// blanking, text mode); the hosts present only when it moved.
uint64_t changeCount();
void noteChange();
// Bumped on every write to the planes (each also bumps changeCount): while
// it stands still, a frame made from the planes needs no new look at them.
uint64_t memoryChangeCount();

// Raw plane storage for the frame conversion.
const uint8_t* planeData(int plane);

}  // namespace vga
