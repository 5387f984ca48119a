// The 128-byte header of a PCX file: where its fields are, for the editor's
// import and for the converter's reader. Words are little-endian.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr uint32_t kPcxHeaderBytes = 128;

constexpr uint8_t kPcxMaker = 0x0A;         // byte 0 of every PCX file
constexpr uint8_t kPcxRunLengthCoded = 1;   // the encoding byte of a run-length coded one

constexpr size_t kPcxEncodingOffset = 2;
constexpr size_t kPcxBitsOffset = 3;        // bits per pixel in a plane
constexpr size_t kPcxLeftOffset = 4;        // the window, x0 y0 x1 y1, a word each
constexpr size_t kPcxTopOffset = 6;
constexpr size_t kPcxRightOffset = 8;
constexpr size_t kPcxBottomOffset = 10;
constexpr size_t kPcxPaletteOffset = 16;    // 16 colours of red, green, blue
constexpr int kPcxHeaderColours = 16;
constexpr size_t kPcxPlanesOffset = 65;
constexpr size_t kPcxBytesPerLineOffset = 66;  // a word: the bytes of one plane's line

inline unsigned pcxWord(const uint8_t* header, size_t at) {
  return static_cast<unsigned>(header[at] | header[at + 1] << 8);
}
