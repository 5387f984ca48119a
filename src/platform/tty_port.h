// A terminal device opened raw for a transfer protocol: 8 data bits, no
// parity, 1 stop bit, no flow control, at one of the speeds of line_speed.h. The link
// tool and the tests carry the protocols over it; the editor uses its own
// serial layer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/outcome.h"

namespace tty {

// What readByte gives besides a byte 0..255.
constexpr int kTimedOut = -1;
constexpr int kGone = -2;  // EIO, hang-up: the device went away

struct Device {
  int fd = -1;
};

// Opens path raw 8N1 at baud, one of linespeed::kRates; a failure says why
// (the system's words, or "not a serial device" for a file, a pipe, a
// folder or another device that is no terminal).
Outcome<> openDevice(const std::string& path, long baud, Device& device);
void closeDevice(Device& device);
// Writes all of the bytes (waiting while the device is full); false when
// the device went away.
bool writeBytes(Device& device, const uint8_t* data, size_t size);
// One byte within timeoutMs, kTimedOut or kGone.
int readByte(Device& device, int timeoutMs);
// Throws away what has arrived and not been read.
void discardInput(Device& device);
// Waits until what was written has left (the last ACK must not be lost
// when the program ends right after it).
void drainOutput(Device& device);
void sleepMs(int ms);
// Ctrl-C and SIGTERM from here on only set a flag that interrupted() reads,
// so that a transfer can end with its goodbye.
void catchInterrupts();
bool interrupted();
// True when the file descriptor is a terminal (the progress bar's choice).
bool isTerminal(int fd);

}  // namespace tty
