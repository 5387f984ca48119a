// The BIOS keyboard buffer: bytes as the console library reads them, extended
// keys as 0 followed by the PC scan code.
#pragma once
#include <cstdint>

namespace kbd {

// Scan codes of the extended keys the program knows.
enum Scan : uint8_t {
  kF1 = 59, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10,
  kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77,
  kEnd = 79, kDown = 80, kPgDn = 81, kIns = 82, kDel = 83,
};

// True when a key is waiting. Pumps the host.
bool keyPressed();
// The next byte of the buffer; waits (pumping the host) while it is empty.
uint8_t readChar();

// --- host side ---
void pushChar(uint8_t code);    // an ordinary key
void pushExtended(uint8_t scan);  // 0 then the scan code
void clearBuffer();
int waitingBytes();

}  // namespace kbd
