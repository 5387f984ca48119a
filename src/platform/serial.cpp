// The serial ports over termios. Each port keeps its open descriptor and a
// one-byte lookahead, which stands in for the UART's receiver buffer register.
#include "platform/serial.h"

#include "platform/devices.h"
#include "platform/line_speed.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>

namespace serial {
namespace {

// How long a write, or an output queue that does not drain, waits for a device
// that takes no bytes before the port counts as stalled; a stalled port drops
// bytes at once until the next setLine, so a stuck line never holds the
// program for long.
constexpr int kStallMilliseconds = 2000;
// The longest a drain sleeps at once, however many bytes wait.
constexpr auto kLongestDrainSleep = std::chrono::milliseconds(50);
// A byte on the line: start bit, 8 data bits, stop bit.
constexpr long kBitsPerByte = 10;
constexpr long kNanosecondsPerSecond = 1000000000L;

using Clock = std::chrono::steady_clock;

struct Port {
  int fd = -1;
  std::string path;     // the device fd was opened on
  bool hasByte = false;  // lookahead holds a received byte
  uint8_t byte = 0;
  bool stalled = false;  // the device stopped taking bytes; cleared by setLine
  bool dropped = false;  // the device went away (EIO, hang-up); setLine reopens it
  bool inTransfer = false;
  int lastQueued = 0;           // output queue at the last look
  Clock::time_point queueSince;  // when the queue last moved
  Clock::time_point lineFree;    // when the bytes written so far should be off the line
};

Port ports[4];               // COM1..COM4
int openErrors[4] = {};      // errno of each port's last failed open
uint64_t activity = 0;       // bytes moved on any port
int awaited = -1;            // the port whose last byte test found nothing, -1 if none

int indexOf(int port) { return port >= 1 && port <= 4 ? port - 1 : 0; }

Port& portOf(int port) { return ports[indexOf(port)]; }

void closePort(Port& p) {
  if (p.fd >= 0) ::close(p.fd);
  p = Port{};
  if (awaited >= 0 && &ports[awaited] == &p) awaited = -1;  // nothing waits on a closed port
}

// The time one byte takes on the line (start bit, 8 data bits, stop bit) at
// the speed the device is set to; 9600 baud when it cannot be told.
long byteNanoseconds(int fd) {
  termios tio{};
  const long baud = ::tcgetattr(fd, &tio) == 0 ? linespeed::baudOf(::cfgetospeed(&tio)) : linespeed::kDesignedBaud;
  return kBitsPerByte * kNanosecondsPerSecond / baud;
}

// True when the open descriptor is still the device that path names, alive:
// a pseudo-terminal made again by socat, or a USB adapter plugged back, is a
// new device at the same path (another inode, or the same number on a device
// whose old descriptor has hung up), and the old descriptor would write into
// nothing or into the device the path named before.
bool stillTheDevice(const Port& p, const std::string& path) {
  struct stat named {};
  struct stat open {};
  if (::stat(path.c_str(), &named) != 0 || ::fstat(p.fd, &open) != 0) return false;
  if (named.st_dev != open.st_dev || named.st_ino != open.st_ino || named.st_rdev != open.st_rdev) return false;
  pollfd pfd{p.fd, 0, 0};
  return ::poll(&pfd, 1, 0) == 0;  // any event here is a hang-up or an error
}

// The port's device opened afresh; false with errno set when it cannot be.
bool openDevice(Port& p, const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  p.fd = fd;
  p.path = path;
  return true;
}

}  // namespace

std::string devicePath(int port) { return devices::devicePath("TELMIX_COM", indexOf(port) + 1, "/dev/ttyS"); }

bool setLine(int port) { return setLine(port, linespeed::kDesignedBaud); }

bool setLine(int port, long baud) {
  if (!linespeed::supported(baud)) return false;
  Port& p = portOf(port);
  const std::string path = devicePath(port);
  // Mended: the device is looked at anew for every transfer, so one made
  // again at the same path works at the first try.
  if (p.fd >= 0 && (p.path != path || p.dropped || !stillTheDevice(p, path))) closePort(p);
  if (p.fd < 0 && !openDevice(p, path)) {
    openErrors[indexOf(port)] = errno;
    return false;
  }
  p.stalled = false;
  p.dropped = false;
  p.lastQueued = 0;
  if (!linespeed::setRaw(p.fd, baud)) {
    openErrors[indexOf(port)] = errno;
    closePort(p);
    return false;
  }
  p.inTransfer = true;
  return true;
}

devices::OpenTrouble openFailure(int port) {
  return devices::openTrouble(devicePath(port), openErrors[indexOf(port)],
                              "TELMIX_COM" + std::to_string(indexOf(port) + 1));
}

void endTransfer(int port) { portOf(port).inTransfer = false; }

bool transferInProgress() {
  for (const Port& p : ports)
    if (p.inTransfer) return true;
  return false;
}

void setModemLines(int port, bool dtr, bool rts) {
  Port& p = portOf(port);
  if (p.fd < 0) return;
  int on = 0;
  int off = 0;
  (dtr ? on : off) |= TIOCM_DTR;
  (rts ? on : off) |= TIOCM_RTS;
  // Pseudo-terminals and some adapters have no modem lines: not an error here.
  if (on != 0) (void)::ioctl(p.fd, TIOCMBIS, &on);
  if (off != 0) (void)::ioctl(p.fd, TIOCMBIC, &off);
}

bool awaitTransmitted(int port) {
  Port& p = portOf(port);
  if (p.fd < 0 || p.stalled) return true;
  int queued = 0;
  if (::ioctl(p.fd, TIOCOUTQ, &queued) != 0 || queued == 0) {
    p.lastQueued = 0;
    return true;
  }
  const auto now = Clock::now();
  if (p.lastQueued == 0 || queued < p.lastQueued) p.queueSince = now;
  p.lastQueued = queued;
  if (now - p.queueSince > std::chrono::milliseconds(kStallMilliseconds)) {
    p.stalled = true;  // a queue that does not drain: the line is held up
    return true;
  }
  // The kernel moves the queued bytes to the UART one line time each: sleep
  // rather than spin on the test, until the last of them should have gone to
  // the UART (a quarter of a byte time when that moment has passed). The byte
  // on the wire then keeps the line busy for one byte time more, so even a
  // late wake-up finds it there and the next write follows without a gap.
  const auto byte = std::chrono::nanoseconds(byteNanoseconds(p.fd));
  const Clock::duration longest = std::min<Clock::duration>(queued * byte, kLongestDrainSleep);
  const auto pause = std::clamp<Clock::duration>(p.lineFree - byte - now, byte / 4, longest);
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(pause).count();
  const timespec length{static_cast<time_t>(ns / kNanosecondsPerSecond), static_cast<long>(ns % kNanosecondsPerSecond)};
  ::nanosleep(&length, nullptr);
  return false;
}

bool writeByte(int port, uint8_t value) {
  Port& p = portOf(port);
  if (p.fd < 0 || p.stalled) return false;
  for (;;) {
    const ssize_t n = ::write(p.fd, &value, 1);
    const int error = errno;
    if (n == 1) {
      ++activity;
      const auto now = Clock::now();
      p.lineFree = std::max(p.lineFree, now) + std::chrono::nanoseconds(byteNanoseconds(p.fd));
      return true;
    }
    if (n < 0 && error == EINTR) continue;
    const bool full = n < 0 && (error == EAGAIN || error == EWOULDBLOCK);
    if (full && devices::waitWritable(p.fd, kStallMilliseconds)) continue;
    // The device does not take bytes (or failed): this one is lost.
    p.stalled = true;
    return false;
  }
}

bool byteReceived(int port) {
  Port& p = portOf(port);
  if (p.hasByte) return true;
  if (p.fd < 0 || p.dropped) {
    awaited = -1;  // nothing will come on it to wake a wait
    return false;
  }
  // A raw line with no byte reads as 0 bytes, as a hung-up one does: the
  // poll tells them apart.
  pollfd pfd{p.fd, POLLIN, 0};
  if (::poll(&pfd, 1, 0) <= 0) {
    awaited = indexOf(port);
    return false;
  }
  uint8_t b = 0;
  const ssize_t n = (pfd.revents & POLLIN) != 0 ? ::read(p.fd, &b, 1) : 0;
  if (n == 1) {
    p.byte = b;
    p.hasByte = true;
    ++activity;
  } else if ((n < 0 && errno == EIO) || (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
    p.dropped = true;
  }
  awaited = p.hasByte || p.dropped ? -1 : indexOf(port);
  return p.hasByte;
}

bool lineDropped(int port) { return portOf(port).dropped; }

bool waitForByte(int port, int milliseconds) {
  Port& p = portOf(port);
  if (byteReceived(port)) return true;
  if (p.fd < 0 || p.dropped) return false;
  pollfd pfd{p.fd, POLLIN, 0};
  const int r = ::poll(&pfd, 1, milliseconds);
  if (byteReceived(port)) return true;
  // A hang-up with nothing left to read: the other end has closed.
  if (r > 0 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) p.dropped = true;
  return false;
}

bool deviceGone(int port) {
  const Port& p = portOf(port);
  return p.fd < 0 || p.dropped;
}

void discardInput(int port) {
  Port& p = portOf(port);
  p.hasByte = false;
  if (p.fd < 0) return;
  ::tcflush(p.fd, TCIFLUSH);
  uint8_t buffer[256];
  while (::read(p.fd, buffer, sizeof buffer) > 0) {
  }
}

uint8_t readByte(int port) {
  Port& p = portOf(port);
  if (!p.hasByte && !byteReceived(port)) return 0;
  p.hasByte = false;
  return p.byte;
}

void closeAll() {
  for (Port& p : ports) closePort(p);
}

uint64_t activityCount() { return activity; }

int awaitedDescriptor() {
  if (awaited < 0) return -1;
  const Port& p = ports[awaited];
  return p.inTransfer && !p.hasByte ? p.fd : -1;
}

}  // namespace serial
