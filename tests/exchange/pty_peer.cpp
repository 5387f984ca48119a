/*
 * Plays the far end of a serial line on the master side of a pseudo-terminal, while the program
 * opens the slave side by name. Opening comes first, since reading, writing and flooding use the
 * descriptor it stores. Reading polls before each read, so silence ends it; flooding polls for
 * room and looks at the stop flag between tries.
 */
#include "exchange/pty_peer.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>
#include <cstdlib>

bool PtyPeer::open() {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return false;
  termios tio{};
  ::tcgetattr(master_, &tio);
  ::cfmakeraw(&tio);
  ::tcsetattr(master_, TCSANOW, &tio);
  name_ = ::ptsname(master_);
  return true;
}

void PtyPeer::close() {
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

bool PtyPeer::write(const std::string& bytes) {
  return ::write(master_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

bool PtyPeer::awaitInput(int waitMs) {
  // While the program has the line closed (between two transfers) the
  // master hangs up at once; that is no answer yet, so the wait goes on.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd pfd{master_, POLLIN, 0};
    const int r = ::poll(&pfd, 1, static_cast<int>(std::max<long>(0, left.count())));
    if (r > 0 && (pfd.revents & POLLIN) != 0) return true;
    // Tested after the poll, so a wait of 0 ms still gets one look at the line.
    if (r == 0 || left.count() <= 0) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));  // hung up: the program has not opened it yet
  }
}

std::string PtyPeer::readAll(int waitMs) {
  std::string got;
  while (awaitInput(waitMs)) {
    char buffer[512];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<size_t>(n));
  }
  return got;
}

size_t PtyPeer::flood(const std::string& pattern, size_t limit, const std::atomic<bool>& stop) {
  std::string chunk;
  while (chunk.size() < 512) chunk += pattern;
  // Without O_NONBLOCK a chunk larger than the room left could block in the write, and stop would
  // go unseen.
  const int flags = ::fcntl(master_, F_GETFL);
  ::fcntl(master_, F_SETFL, flags | O_NONBLOCK);
  size_t written = 0;
  while (written < limit && !stop) {
    pollfd pfd{master_, POLLOUT, 0};
    if (::poll(&pfd, 1, 10) <= 0) continue;  // full: look at stop again
    if ((pfd.revents & POLLOUT) == 0) break;
    // A write may end inside a pattern, so the next starts at the byte that is due: after 100
    // bytes of a 3-byte pattern, at offset 1.
    const size_t at = written % pattern.size();
    const ssize_t n = ::write(master_, chunk.data() + at, chunk.size() - at);
    if (n > 0) written += static_cast<size_t>(n);
    else if (errno != EAGAIN) break;
  }
  ::fcntl(master_, F_SETFL, flags);
  return written;
}
