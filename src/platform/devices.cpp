/*
 * Finds the device path behind a port number, waits with a deadline until a descriptor takes
 * bytes, and puts the error number of a failed open into words. The path is found in layers:
 * devicePath adds the default to namedDevice, which weighs the settings against the environment.
 */
#include "platform/devices.h"

#include <grp.h>
#include <poll.h>
#include <sys/stat.h>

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

std::string namedDevice(const char* variablePrefix, int n) {
  bool fromOptions = false;
  // The settings are asked first although the variable outranks the file: fromOptions tells that
  // the value came from the command line, which alone beats the variable.
  const std::string setting = settingsfile::deviceSetting(settingsKey(variablePrefix, n), fromOptions);
  if (fromOptions) return setting;
  const std::string variable = variablePrefix + std::to_string(n);
  if (const char* named = std::getenv(variable.c_str()); named != nullptr && *named != '\0') return named;
  return setting;
}

std::string devicePath(const char* variablePrefix, int n, const char* defaultPrefix) {
  const std::string named = namedDevice(variablePrefix, n);
  // Ports count from 1 but default devices from 0: with the prefix "/dev/ttyS", port 2 gives
  // "/dev/ttyS1".
  return named.empty() ? defaultPrefix + std::to_string(n - 1) : named;
}

bool waitWritable(int fd, int milliseconds) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    // The time left is worked out anew on each pass, so a signal that interrupts poll does not
    // lengthen the wait. Less than a whole millisecond left counts as over.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd pfd{fd, POLLOUT, 0};
    const int r = ::poll(&pfd, 1, static_cast<int>(left.count()));
    // poll also wakes for an error or a hangup, which it reports unasked; without POLLOUT that is
    // not writable.
    if (r > 0) return (pfd.revents & POLLOUT) != 0;
    if (r < 0 && errno != EINTR) return false;
  }
}

OpenTrouble openTrouble(const std::string& path, int error, const std::string& variable) {
  OpenTrouble t;
  if (error == EACCES || error == EPERM) {
    t.cause = "permission denied";
    struct stat st {};
    // Joining the group helps only if it may both read and write; group 0 is never suggested.
    if (::stat(path.c_str(), &st) == 0 && (st.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP) &&
        st.st_gid != 0) {
      const group* g = ::getgrgid(st.st_gid);
      const std::string name = g != nullptr ? g->gr_name : std::to_string(st.st_gid);
      t.advice = "permission denied: add your user to the group " + name;
      t.fix = "(sudo usermod -aG " + name + " $USER, then log in again)";
    } else {
      t.advice = "permission denied: the device is not open to your user";
    }
  } else if (error == ENOENT || error == ENXIO || error == ENODEV) {
    t.cause = "cannot be opened";
    t.advice = "no such device or folder; " + variable + " names another";
  } else if (error == ENOTTY || error == EISDIR) {
    // Mended: a file, a pipe or /dev/zero opens but is no terminal; it was
    // said as a device that cannot be opened.
    t.cause = "not a serial device";
    t.advice = "the device is no terminal; " + variable + " names another";
  } else {
    t.cause = "cannot be opened";
  }
  return t;
}

}  // namespace devices
