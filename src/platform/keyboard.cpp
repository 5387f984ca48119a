#include "platform/keyboard.h"

#include <cstddef>
#include <deque>

#include "platform/host.h"

namespace kbd {
namespace {

constexpr size_t kCapacity = 32;  // bytes; the BIOS buffer holds about 15 keys
std::deque<uint8_t> buffer;       // the keyboard buffer, oldest byte first

}  // namespace

bool keyPressed() {
  platform::host().poll(platform::Poll::key);
  return !buffer.empty();
}

uint8_t readChar() {
  while (buffer.empty()) platform::host().poll(platform::Poll::key);
  const uint8_t b = buffer.front();
  buffer.pop_front();
  return b;
}

void pushChar(uint8_t code) {
  // A full buffer drops the key, as the BIOS does (it beeps).
  if (buffer.size() + 1 > kCapacity) return;
  buffer.push_back(code);
}

void pushExtended(uint8_t scan) {
  if (buffer.size() + 2 > kCapacity) return;
  buffer.push_back(0);
  buffer.push_back(scan);
}

void clearBuffer() { buffer.clear(); }
int waitingBytes() { return static_cast<int>(buffer.size()); }

}  // namespace kbd
