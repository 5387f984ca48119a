#include "platform/keyboard.h"

#include <algorithm>
#include <cstddef>
#include <deque>

#include "platform/calculator_charset.h"
#include "platform/host.h"

namespace kbd {
namespace {

// One thing the buffer holds: a byte, or a typed character the calculator
// has not (refused, no byte).
struct Entry {
  uint8_t byte = 0;
  uint8_t place = 0;      // the digit-row key's digit, or 0
  char32_t refused = 0;
};

constexpr size_t kCapacity = 32;  // entries; the BIOS buffer holds about 15 keys
std::deque<Entry> buffer;         // oldest first
uint8_t lastPlace = 0;

bool byteWaiting() {
  return std::any_of(buffer.begin(), buffer.end(), [](const Entry& e) { return e.refused == 0; });
}

void push(const Entry& entry) {
  // A full buffer drops the key, as the BIOS does (it beeps).
  if (buffer.size() + 1 > kCapacity) return;
  buffer.push_back(entry);
}

}  // namespace

bool keyPressed() {
  platform::host().poll(platform::Poll::key);
  return byteWaiting();
}

uint8_t readChar() {
  while (!byteWaiting()) platform::host().poll(platform::Poll::key);
  // Refusals ahead of the byte were for the text tool, which is not reading.
  while (buffer.front().refused != 0) buffer.pop_front();
  const Entry e = buffer.front();
  buffer.pop_front();
  lastPlace = e.place;
  return e.byte;
}

uint8_t placeOfLastRead() { return lastPlace; }

char32_t takeRefused() {
  if (buffer.empty() || buffer.front().refused == 0) return 0;
  const char32_t c = buffer.front().refused;
  buffer.pop_front();
  return c;
}

void pushChar(uint8_t code) { push(Entry{code, 0, 0}); }

void pushExtended(uint8_t scan) {
  if (buffer.size() + 2 > kCapacity) return;
  buffer.push_back(Entry{0, 0, 0});
  buffer.push_back(Entry{scan, 0, 0});
}

void pushTyped(char32_t character, uint8_t place) {
  if (character == charset::kCombiningMacron && !buffer.empty() && buffer.back().byte == 'x' &&
      buffer.back().refused == 0) {
    buffer.back().byte = charset::kXBar;
    return;
  }
  if (const std::optional<uint8_t> code = charset::calculatorCodeOf(character))
    push(Entry{*code, place, 0});
  else
    push(Entry{0, place, character});
}

void clearBuffer() {
  buffer.clear();
  lastPlace = 0;
}

int waitingBytes() {
  return static_cast<int>(std::count_if(buffer.begin(), buffer.end(), [](const Entry& e) { return e.refused == 0; }));
}

}  // namespace kbd
