#include "platform/tty_port.h"

#include "platform/devices.h"
#include "platform/line_speed.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace tty {

namespace {

// How long a write waits for a device that takes nothing before it counts
// the device as gone.
constexpr int kFullDeviceWaitMs = 10000;

// volatile sig_atomic_t is a type the language lets a signal handler write. Nothing clears the
// flag again, so one interrupt holds for the rest of the run.
volatile std::sig_atomic_t interruptFlag = 0;
void onInterrupt(int) { interruptFlag = 1; }

}  // namespace

Outcome<> openDevice(const std::string& path, long baud, Device& device) {
  if (!linespeed::supported(baud)) return failure("unsupported speed " + std::to_string(baud));
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    // A serial device belongs to a group (dialout): the user is told which.
    const int cause = errno;
    const devices::OpenTrouble trouble = devices::openTrouble(path, cause, "--port");
    const bool denied = cause == EACCES || cause == EPERM;
    if (cause == EISDIR) return failure(path + ": " + trouble.cause);
    return failure(path + ": " + (denied ? trouble.advice + " " + trouble.fix : std::strerror(cause)));
  }
  if (const Outcome<> raw = linespeed::setRaw(fd, baud); !raw) {
    const bool noTerminal = errno == ENOTTY;
    ::close(fd);
    return failure(path + ": " + (noTerminal ? std::string("not a serial device") : raw.reason()));
  }
  device.fd = fd;
  return {};
}

void closeDevice(Device& device) {
  if (device.fd >= 0) ::close(device.fd);
  device.fd = -1;
}

bool writeBytes(Device& device, const uint8_t* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(device.fd, data + done, size - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return false;
    pollfd p{device.fd, POLLOUT, 0};
    if (::poll(&p, 1, kFullDeviceWaitMs) <= 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL))) return false;
  }
  return true;
}

int readByte(Device& device, int timeoutMs) {
  for (;;) {
    uint8_t b = 0;
    const ssize_t n = ::read(device.fd, &b, 1);
    if (n == 1) return b;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return kGone;
    // Nothing waits (a raw terminal with VMIN 0 reads 0 bytes then): wait
    // for a byte; a hang-up shows in poll.
    pollfd p{device.fd, POLLIN, 0};
    const int r = ::poll(&p, 1, timeoutMs);
    if (r == 0) return kTimedOut;
    if (r < 0) {
      if (errno == EINTR) continue;
      return kGone;
    }
    // Tested before the hang-up bits, so bytes that arrived before the device went away are still
    // delivered.
    if (p.revents & POLLIN) {
      // Read it on the next turn; a zero read here means the device hung up.
      const ssize_t m = ::read(device.fd, &b, 1);
      if (m == 1) return b;
      if (m < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      return kGone;
    }
    if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) return kGone;
  }
}

void discardInput(Device& device) { ::tcflush(device.fd, TCIFLUSH); }

void drainOutput(Device& device) { ::tcdrain(device.fd); }

void sleepMs(int ms) {
  // With no descriptors poll is a plain timer, which a signal can end early.
  if (ms > 0) ::poll(nullptr, 0, ms);
}

void catchInterrupts() {
  std::signal(SIGINT, onInterrupt);
  std::signal(SIGTERM, onInterrupt);
}

bool interrupted() { return interruptFlag != 0; }

bool isTerminal(int fd) { return ::isatty(fd) == 1; }

}  // namespace tty
