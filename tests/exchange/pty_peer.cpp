/*
 * Holds the master side of a pseudo-terminal and names the slave side; open() must succeed before
 * anything is read or written.
 */
#include "exchange/pty_peer.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

bool PtyPeer::open() {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return false;
  // Without raw mode the terminal layer could echo bytes or translate line ends.
  termios tio{};
  ::tcgetattr(master_, &tio);
  ::cfmakeraw(&tio);
  ::tcsetattr(master_, TCSANOW, &tio);
  name_ = ::ptsname(master_);
  return true;
}

void PtyPeer::close() {
  // The -1 lets the destructor follow an explicit close harmlessly.
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

bool PtyPeer::write(const std::string& bytes) {
  return ::write(master_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

bool PtyPeer::awaitInput(int waitMs) {
  pollfd pfd{master_, POLLIN, 0};
  // A hang-up alone also wakes poll but is not input.
  return ::poll(&pfd, 1, waitMs) > 0 && (pfd.revents & POLLIN) != 0;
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
