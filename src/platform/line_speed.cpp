#include "platform/line_speed.h"

#include <cerrno>
#include <cstring>

namespace linespeed {
namespace {

// The failure of the call that has just set errno: the words given, or the
// system's for errno, which is left as the call set it.
Failure callFailed(const char* words) {
  const int cause = errno;
  Failure failed = failure(words != nullptr ? words : std::strerror(cause));
  errno = cause;
  return failed;
}

}  // namespace

bool supported(long baud) { return speedOf(baud) != B0; }

speed_t speedOf(long baud) {
  for (const Rate& rate : kRates)
    if (rate.baud == baud) return rate.speed;
  return B0;
}

long baudOf(speed_t speed) {
  for (const Rate& rate : kRates)
    if (rate.speed == speed) return rate.baud;
  return kDesignedBaud;
}

std::string spelledOut(std::string_view between, std::string_view beforeLast) {
  std::string words;
  for (const Rate& rate : kRates) {
    if (!words.empty()) words += &rate == &kRates[std::size(kRates) - 1] ? beforeLast : between;
    words += std::to_string(rate.baud);
  }
  return words;
}

Outcome<> setRaw(int fd, long baud) {
  termios tio{};
  if (::tcgetattr(fd, &tio) != 0) return callFailed("not a terminal device");
  ::cfmakeraw(&tio);
  ::cfsetispeed(&tio, speedOf(baud));
  ::cfsetospeed(&tio, speedOf(baud));
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
  tio.c_cflag |= CS8 | CLOCAL | CREAD;
  tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  if (::tcsetattr(fd, TCSANOW, &tio) != 0) return callFailed(nullptr);
  return {};
}

}  // namespace linespeed
