#include "platform/devices.h"

#include <poll.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "platform/settings_file.h"

namespace devices {

namespace {

// "TELMIX_COM" and 2 give "com2", the settings file's key of that port.
std::string settingsKey(const char* variablePrefix, int n) {
  std::string key(variablePrefix);
  if (key.rfind("TELMIX_", 0) == 0) key.erase(0, 7);
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key + std::to_string(n);
}

}  // namespace

std::string devicePath(const char* variablePrefix, int n, const char* defaultPrefix) {
  bool fromOptions = false;
  const std::string setting = settingsfile::deviceSetting(settingsKey(variablePrefix, n), fromOptions);
  if (fromOptions) return setting;
  const std::string variable = variablePrefix + std::to_string(n);
  if (const char* named = std::getenv(variable.c_str()); named != nullptr && *named != '\0') return named;
  if (!setting.empty()) return setting;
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
