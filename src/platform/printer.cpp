// The printers over a device or a file. initialise opens the target for a new
// job: a regular file (or a path that does not exist yet) is opened for
// appending, so every job lands after the previous ones; anything else (a
// printer device) is opened for writing. A device that takes no bytes for a
// while times the byte out, and the rest of the job is refused at once until
// the next initialise, so an absent printer never holds the program for long.
#include "platform/printer.h"

#include "platform/cups_queue.h"
#include "platform/devices.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace printer {
namespace {

constexpr int kTimeOutMilliseconds = 5000;
constexpr uint8_t kReady = kSelected | kNotBusy;
constexpr uint8_t kAbsent = kIoError;

struct Port {
  int fd = -1;
  uint8_t status = kAbsent;  // of the last operation
  // A CUPS queue instead of a device: the job is gathered and sent whole.
  bool queued = false;
  cupsqueue::Target target;
  std::vector<uint8_t> job;
  std::string refusedQueue, refusal;  // of the last job, when CUPS refused it
};

Port ports[2];  // LPT1, LPT2
int openErrors[2] = {};  // errno of each port's last failed open, 0 when it opened

int indexOf(int port) { return port == 2 ? 1 : 0; }

Port& portOf(int port) { return ports[indexOf(port)]; }

void closePort(Port& p) {
  if (p.fd >= 0) ::close(p.fd);
  p.fd = -1;
  p.queued = false;
  p.job.clear();
}

void refuse(Port& p, const std::string& reason) {
  p.refusedQueue = cupsqueue::queueName(p.target);
  p.refusal = reason;
}

uint8_t openQueue(Port& p) {
  if (const Outcome<> exists = cupsqueue::queueExists(p.target); !exists) {
    refuse(p, exists.reason());
    return kAbsent;
  }
  p.queued = true;
  return kReady;
}

int openTarget(const std::string& path) {
  struct stat st {};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (!exists || S_ISREG(st.st_mode)) {
    return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  }
  return ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

// Waits until fd can take a byte, at most the given milliseconds.
uint8_t writeOne(int fd, uint8_t value) {
  for (;;) {
    const ssize_t n = ::write(fd, &value, 1);
    const int error = errno;
    if (n == 1) return kReady;
    if (n < 0 && error == EINTR) continue;
    if (n < 0 && (error == EAGAIN || error == EWOULDBLOCK)) {
      if (devices::waitWritable(fd, kTimeOutMilliseconds)) continue;
      return kTimeOut | kIoError;
    }
    if (n < 0 && error == ENOSPC) return kOutOfPaper | kIoError;
    return kIoError;
  }
}

}  // namespace

std::string devicePath(int port) { return devices::devicePath("TELMIX_LPT", indexOf(port) + 1, "/dev/usb/lp"); }

uint8_t initialise(int port) {
  Port& p = portOf(port);
  closePort(p);
  p.refusedQueue.clear();
  p.refusal.clear();
  openErrors[indexOf(port)] = 0;
  const std::string device = devicePath(port);
  if (cupsqueue::parseDevice(device, p.target)) return p.status = openQueue(p);
  p.fd = openTarget(device);
  openErrors[indexOf(port)] = p.fd >= 0 ? 0 : errno;
  p.status = p.fd >= 0 ? kReady : kAbsent;
  return p.status;
}

devices::OpenTrouble openFailure(int port) {
  const int error = openErrors[indexOf(port)];
  if (error == 0) return {};
  return devices::openTrouble(devicePath(port), error, "TELMIX_LPT" + std::to_string(indexOf(port) + 1));
}

uint8_t printByte(int port, uint8_t value) {
  Port& p = portOf(port);
  if (p.queued) {
    p.job.push_back(value);
    return p.status = kReady;
  }
  if (p.fd < 0) return p.status = kAbsent;
  // A timed-out device refuses the rest of its job.
  if ((p.status & kTimeOut) != 0) return p.status;
  p.status = writeOne(p.fd, value);
  return p.status;
}

uint8_t status(int port) {
  const Port& p = portOf(port);
  return p.fd >= 0 || p.queued ? p.status : kAbsent;
}

void endJob(int port) {
  Port& p = portOf(port);
  if (p.queued) {
    if (const Outcome<> sent = cupsqueue::submitJob(p.target, p.job); !sent) refuse(p, sent.reason());
  }
  closePort(p);
  p.status = kAbsent;
}

Outcome<> lastJobTaken(int port, std::string& queue) {
  const Port& p = portOf(port);
  if (p.refusal.empty()) return {};
  queue = p.refusedQueue;
  return failure(p.refusal);
}

void closeAll() {
  endJob(1);
  endJob(2);
}

}  // namespace printer
