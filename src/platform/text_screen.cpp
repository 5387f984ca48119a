#include "platform/text_screen.h"

#include "platform/vga.h"

namespace textscreen {
namespace {

struct TextScreen {
  bool on = true;  // the machine starts in text mode, until graphics are set
  uint8_t memory[kBytes] = {};
};

TextScreen screen;  // the B800h window

}  // namespace

void setTextMode(bool on) {
  if (screen.on != on) {
    screen.on = on;
    vga::noteChange();
  }
}
bool textMode() { return screen.on; }

void poke(uint32_t offset, uint8_t value) {
  if (offset >= static_cast<uint32_t>(kBytes)) return;
  screen.memory[offset] = value;
  vga::noteChange();
}

uint8_t peek(uint32_t offset) { return offset < static_cast<uint32_t>(kBytes) ? screen.memory[offset] : 0; }

void clear(uint8_t attribute) {
  for (int i = 0; i < kBytes; i += 2) {
    screen.memory[i] = ' ';
    screen.memory[i + 1] = attribute;
  }
  vga::noteChange();
}

}  // namespace textscreen
