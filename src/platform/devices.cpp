#include "platform/devices.h"

#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

namespace devices {

std::string devicePath(const char* variablePrefix, int n, const char* defaultPrefix) {
  const std::string variable = variablePrefix + std::to_string(n);
  if (const char* named = std::getenv(variable.c_str()); named != nullptr && *named != '\0') return named;
  return defaultPrefix + std::to_string(n - 1);
}

bool waitWritable(int fd, int milliseconds) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd pfd{fd, POLLOUT, 0};
    const int r = ::poll(&pfd, 1, static_cast<int>(left.count()));
    if (r > 0) return (pfd.revents & POLLOUT) != 0;
    if (r < 0 && errno != EINTR) return false;
  }
}

}  // namespace devices
