// A serial line with a real pace, for the serial bench: preloaded into the
// editor (LD_PRELOAD), it makes the pseudo-terminal named by
// TELMIX_PACE_DEVICE behave as a UART at 9600 baud would, which a
// pseudo-terminal alone does not (it takes any number of bytes at once and
// its output queue always reads empty).
//
// Each byte written goes to the line when the byte before it has gone out,
// and takes 10 bits at 9600 baud there. The output queue (TIOCOUTQ) counts
// the bytes that have not reached the line yet, and tcdrain waits until the
// last one is out, as the kernel's serial driver reports them. The bytes
// themselves pass to the pseudo-terminal at once, so the peer reads them
// unchanged.
//
// TELMIX_PACE_RECORD names a file that the shim keeps, as a Record, the
// number of bytes written, when the first went on the line and the last came
// off it (CLOCK_MONOTONIC), and how long the line stood idle in the pauses and
// between bytes, for the bench to read.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int64_t kByteNanoseconds = 10 * 1000000000LL / 9600;
constexpr int kMaxFd = 4096;

struct Record {
  int64_t bytes;
  int64_t firstStart;  // ns
  int64_t lastEnd;     // ns
  int64_t pauses;      // ns the line stood idle in spells of 100 ms or more
  int64_t gaps;        // ns it stood idle in shorter spells, between two bytes
};
constexpr int64_t kPauseNanoseconds = 100000000;

bool paced[kMaxFd];     // descriptors open on the paced device
int64_t lineFreeAt = 0;  // when the last byte given to the line comes off it
int64_t lastStart = 0;   // when that byte went on the line
Record* record = nullptr;

int64_t now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000000000LL + t.tv_nsec;
}

// The C library's own function, looked up once.
template <typename F>
F real(const char* name, F& cached) {
  if (!cached) cached = reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
  return cached;
}

using OpenFn = int (*)(const char*, int, ...);
using CloseFn = int (*)(int);
using WriteFn = ssize_t (*)(int, const void*, size_t);
using IoctlFn = int (*)(int, unsigned long, void*);
OpenFn realOpen, realOpen64;
CloseFn realClose, realTcdrain;
WriteFn realWrite;
IoctlFn realIoctl;

Record* theRecord() {
  if (record) return record;
  const char* path = std::getenv("TELMIX_PACE_RECORD");
  if (!path || !*path) return nullptr;
  const int fd = real("open", realOpen)(path, O_RDWR | O_CREAT, 0644);
  if (fd < 0) return nullptr;
  if (ftruncate(fd, sizeof(Record)) == 0) {
    void* p = mmap(nullptr, sizeof(Record), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p != MAP_FAILED) record = static_cast<Record*>(p);
  }
  real("close", realClose)(fd);
  return record;
}

void noteOpen(const char* path, int fd) {
  const char* device = std::getenv("TELMIX_PACE_DEVICE");
  if (fd >= 0 && fd < kMaxFd && device && path && std::strcmp(path, device) == 0) paced[fd] = true;
}

bool isPaced(int fd) { return fd >= 0 && fd < kMaxFd && paced[fd]; }

// Bytes written that have not gone on the line yet.
int queued() {
  const int64_t t = now();
  if (lastStart <= t) return 0;
  return static_cast<int>((lastStart - t + kByteNanoseconds - 1) / kByteNanoseconds);
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = static_cast<mode_t>(va_arg(args, int));
  va_end(args);
  const int fd = real("open", realOpen)(path, flags, mode);
  noteOpen(path, fd);
  return fd;
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = static_cast<mode_t>(va_arg(args, int));
  va_end(args);
  const int fd = real("open64", realOpen64)(path, flags, mode);
  noteOpen(path, fd);
  return fd;
}

int close(int fd) {
  if (isPaced(fd)) paced[fd] = false;
  return real("close", realClose)(fd);
}

ssize_t write(int fd, const void* data, size_t count) {
  const ssize_t n = real("write", realWrite)(fd, data, count);
  if (n <= 0 || !isPaced(fd)) return n;
  const int64_t t = now();
  for (ssize_t i = 0; i < n; ++i) {
    const int64_t idle = t > lineFreeAt ? t - lineFreeAt : 0;
    lastStart = lineFreeAt > t ? lineFreeAt : t;
    lineFreeAt = lastStart + kByteNanoseconds;
    if (Record* r = theRecord()) {
      if (r->bytes > 0) (idle >= kPauseNanoseconds ? r->pauses : r->gaps) += idle;
      if (r->bytes == 0) r->firstStart = lastStart;
      ++r->bytes;
      r->lastEnd = lineFreeAt;
    }
  }
  return n;
}

int ioctl(int fd, unsigned long request, ...) {
  va_list args;
  va_start(args, request);
  void* argument = va_arg(args, void*);
  va_end(args);
  if (isPaced(fd) && request == TIOCOUTQ) {
    *static_cast<int*>(argument) = queued();
    return 0;
  }
  return real("ioctl", realIoctl)(fd, request, argument);
}

int tcdrain(int fd) {
  if (isPaced(fd)) {
    const int64_t left = lineFreeAt - now();
    if (left > 0) {
      const timespec pause{static_cast<time_t>(left / 1000000000LL), static_cast<long>(left % 1000000000LL)};
      nanosleep(&pause, nullptr);
    }
  }
  return real("tcdrain", realTcdrain)(fd);
}

}  // extern "C"
