// The serial half of exportGrob and importGrob: the keyword and the 2176
// digits over the port of comPortNumber, 9600 baud, no protocol around them.
#pragma once
#include <cstdint>
#include <string>

#include "exchange/grob_text.h"

// The device behind a port number: 1..4, any other number acts as 1.
std::string portDevicePath(int port);
// Sets the line of comPortNumber; false when its device cannot be opened.
bool openSerialPort();
// Waits for the transmitter, with DTR and RTS on, then sends b; false when
// the device did not take it.
bool sendSerialByte(uint8_t b);
// The keyword, 350 ms, eight times 250 digits and 350 ms, the last 176 digits.
// Stops at the first byte the device does not take (false).
bool sendGrobStream(const GrobDigits& digits);

// The receive buffer: the 2188 bytes of the stream, "G" at position 0.
struct GrobReceive {
  char bytes[kGrobStreamBytes] = {};
  int count = 0;
};
// With DTR on and RTS off, throws bytes away until a "G"; false when a key
// ended the wait.
bool waitForGrobStart(GrobReceive& buffer);
// Waits for one byte (or a key) and stores what the port holds at the next
// position.
void receiveSerialByte(GrobReceive& buffer);

// How far the received keyword is from "GROB 131 64 ": still coming (open),
// right, a GROB of another size (its sides named), or no GROB keyword at all.
enum class KeywordCheck { open, right, otherSize, noGrob };
// A keyword longer than this is no GROB keyword.
constexpr int kKeywordLimit = 24;
KeywordCheck checkGrobKeyword(const GrobReceive& buffer, long& width, long& height);

// The whole of exportGrob (true) and importGrob (true), with the transfer box.
// A receive ends when the device goes away (said as a send's fault is) or
// as soon as a keyword other than "GROB 131 64 " has been read: the rest of
// that stream is drained and the message box says what came. The picture is
// kept in both cases.
void sendToCalculator();
void receiveFromCalculator();
