// The line speeds a serial port or terminal device is set to, written here
// once for the ports, the settings file and the link tool's words, and the
// raw 8N1 set-up that the editor's serial ports and the link tool's terminal
// device share.
#pragma once
#include <termios.h>

#include <string>
#include <string_view>

#include "platform/outcome.h"

namespace linespeed {

struct Rate {
  long baud;
  speed_t speed;  // termios's name for it
};

// Slowest first.
inline constexpr Rate kRates[] = {
    {1200, B1200},   {2400, B2400},   {4800, B4800},   {9600, B9600},
    {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
};

// The designed link's speed, and the speed of every line not told otherwise.
inline constexpr long kDesignedBaud = 9600;

bool supported(long baud);
// termios's speed for baud; B0 when the rate is not one of kRates.
speed_t speedOf(long baud);
// The rate of a termios speed; the designed 9600 for any speed not in kRates.
long baudOf(speed_t speed);
// The rates in words, slowest first: between them `between`, before the last
// `beforeLast` ("1200, 2400, ... or 115200").
std::string spelledOut(std::string_view between, std::string_view beforeLast);

// Sets the terminal fd raw at baud (a supported rate): 8 data bits, no
// parity, 1 stop bit, no flow control, reads that never wait. A failure says
// "not a terminal device" when fd is none, else the system's words; errno
// stays that of the call that failed, for a caller that names it its own way.
Outcome<> setRaw(int fd, long baud);

}  // namespace linespeed
