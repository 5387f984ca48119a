// The one key with which the two texts of the resource file and the title
// line are scrambled: each byte is XORed with a key byte that depends only on
// its position. The packer and the program both use this.
#pragma once
#include <cstdint>

constexpr uint8_t scrambleKey(uint32_t position) {
  return static_cast<uint8_t>((position * 73u + 41u) ^ (position >> 3) ^ 0x5Au);
}
constexpr uint8_t scrambleByte(uint8_t value, uint32_t position) {
  return static_cast<uint8_t>(value ^ scrambleKey(position));
}
