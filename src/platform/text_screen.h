// The 80 x 25 colour text mode: 2000 cells of (character, attribute), the
// memory the program writes straight into. While text mode is on the hosts
// show this screen in place of the graphics screen.
#pragma once
#include <cstdint>

namespace textscreen {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr int kBytes = kColumns * kRows * 2;

void setTextMode(bool on);
bool textMode();

// Byte offset in the B800h window: even bytes characters, odd bytes
// attributes (low nibble foreground, high nibble background).
void poke(uint32_t offset, uint8_t value);
uint8_t peek(uint32_t offset);
// Fills every cell with a blank in the given attribute.
void clear(uint8_t attribute);

}  // namespace textscreen
