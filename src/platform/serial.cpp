// The serial ports over termios. Each port keeps its open descriptor and a
// one-byte lookahead, which stands in for the UART's receiver buffer register.
#include "platform/serial.h"

#include "platform/devices.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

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
};

Port ports[4];               // COM1..COM4
int openErrors[4] = {};      // errno of each port's last failed open
uint64_t activity = 0;       // bytes moved on any port

int indexOf(int port) { return port >= 1 && port <= 4 ? port - 1 : 0; }

Port& portOf(int port) { return ports[indexOf(port)]; }

void closePort(Port& p) {
  if (p.fd >= 0) ::close(p.fd);
  p = Port{};
}

bool speedOf(long baud, speed_t& speed) {
  switch (baud) {
    case 1200: speed = B1200; return true;
    case 2400: speed = B2400; return true;
    case 4800: speed = B4800; return true;
    case 9600: speed = B9600; return true;
    case 19200: speed = B19200; return true;
    case 38400: speed = B38400; return true;
    case 57600: speed = B57600; return true;
    case 115200: speed = B115200; return true;
    default: return false;
  }
}

bool configure(int fd, speed_t speed) {
  termios tio{};
  if (::tcgetattr(fd, &tio) != 0) return false;
  ::cfmakeraw(&tio);
  ::cfsetispeed(&tio, speed);
  ::cfsetospeed(&tio, speed);
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
  tio.c_cflag |= CS8 | CLOCAL | CREAD;
  tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  return ::tcsetattr(fd, TCSANOW, &tio) == 0;
}

}  // namespace

std::string devicePath(int port) { return devices::devicePath("TELMIX_COM", indexOf(port) + 1, "/dev/ttyS"); }

bool setLine(int port) { return setLine(port, 9600); }

bool setLine(int port, long baud) {
  speed_t speed = B9600;
  if (!speedOf(baud, speed)) return false;
  Port& p = portOf(port);
  const std::string path = devicePath(port);
  if (p.fd >= 0 && (p.path != path || p.dropped)) closePort(p);
  if (p.fd < 0) {
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
      openErrors[indexOf(port)] = errno;
      return false;
    }
    p.fd = fd;
    p.path = path;
  }
  p.stalled = false;
  p.dropped = false;
  p.lastQueued = 0;
  if (!configure(p.fd, speed)) {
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

bool transmitterEmpty(int port) {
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
  if (p.fd < 0 || p.dropped) return false;
  // A raw line with no byte reads as 0 bytes, as a hung-up one does: the
  // poll tells them apart.
  pollfd pfd{p.fd, POLLIN, 0};
  if (::poll(&pfd, 1, 0) <= 0) return false;
  uint8_t b = 0;
  const ssize_t n = (pfd.revents & POLLIN) != 0 ? ::read(p.fd, &b, 1) : 0;
  if (n == 1) {
    p.byte = b;
    p.hasByte = true;
    ++activity;
  } else if ((n < 0 && errno == EIO) || (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
    p.dropped = true;
  }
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

}  // namespace serial
