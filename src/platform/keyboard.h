// The BIOS keyboard buffer: bytes as the console library reads them, extended
// keys as 0 followed by the PC scan code. Characters the keyboard types come in
// the calculator's character set (platform/calculator_charset.h), which only
// the text tool draws; every other reader takes ASCII and control codes.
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
// The digit ('0'..'9') of the digit-row key that typed the byte read last, 0
// when it came from any other key: a layout whose digit row types letters
// (AZERTY's "&", "é", ...) still reaches the commands of the digits.
uint8_t placeOfLastRead();
// A typed character the calculator's set has not, when it is the next thing in
// the buffer (it is taken out); 0 otherwise. It takes no byte: the other
// readers never see it.
char32_t takeRefused();

// --- host side ---
void pushChar(uint8_t code);    // an ordinary key, or an Alt + keypad code
void pushExtended(uint8_t scan);  // 0 then the scan code
// A character the keyboard typed (text), place as placeOfLastRead says: its
// calculator code, or a refusal. A combining macron after an x waiting in the
// buffer makes it the x-bar.
void pushTyped(char32_t character, uint8_t place);
void clearBuffer();
int waitingBytes();  // refusals take no byte

}  // namespace kbd
