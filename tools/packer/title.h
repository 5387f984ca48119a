// The title picture block: a 640 x 480 16-colour picture as the start-up
// unpacks it into the four VGA planes.
//
// The block is a 128-byte header (laid out as a PCX header: the palette of
// 16 x red, green, blue 8-bit levels at byte 16, 4 planes at byte 65, 80 bytes
// per plane line at byte 66) and then the packed picture: for every screen
// line from the top its 80 bytes of plane 0, then of planes 1, 2 and 3, most
// significant bit leftmost, run-length packed (see packRuns).
#pragma once
#include <array>
#include <string>

#include "art.h"
#include "common.h"

namespace packer {

constexpr uint32_t kScreenWidth = 640, kScreenHeight = 480;
constexpr uint32_t kPlaneLineBytes = kScreenWidth / 8;

using Palette = std::array<uint8_t, 48>;

// A palette file: 16 lines "COLOUR RED GREEN BLUE", 8-bit levels, every colour
// 0-15 once; ';' starts a comment, on a line of its own or after the levels.
bool parsePalette(const std::string& text, Palette& palette, std::string& error);

// The unpacked plane lines of a picture whose size divides 640 x 480 by the
// same whole factor (each pixel becomes a square of that many screen pixels).
bool planeLines(const Picture& picture, Bytes& lines, std::string& error);

// Run-length packing: a code byte C0h + n (n = 1..63) repeats the byte after
// it n times; any other byte below C0h stands for itself. A single byte of
// C0h or more is written as a run of one. Runs may cross line and plane ends.
Bytes packRuns(const Bytes& data);

// The whole title block: header and packed data, zero-filled to blockLength.
// Fails when the packed data is longer than maxData bytes.
bool buildTitleBlock(const Picture& picture, const Palette& palette, uint32_t blockLength,
                     uint32_t maxData, Bytes& block, size_t& packedSize, std::string& error);

}  // namespace packer
