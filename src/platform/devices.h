// What the serial and printer ports share: the device behind a port number
// (an environment variable may name another one) and a bounded wait until a
// device takes bytes again.
#pragma once
#include <string>

namespace devices {

// The device of port n (1-based): the one the command line named for it, else
// $<variablePrefix><n> when it is set and not empty, else the one the settings
// file names (key "com2" for TELMIX_COM and 2), else <defaultPrefix><n - 1>.
std::string devicePath(const char* variablePrefix, int n, const char* defaultPrefix);
// The same without the default: empty when neither the command line, nor the
// variable, nor the settings file names a device for port n.
std::string namedDevice(const char* variablePrefix, int n);
// True when fd can take a byte within the given time.
bool waitWritable(int fd, int milliseconds);

// Why a device could not be opened, in words for the user: cause is short
// ("permission denied", "cannot be opened", "not a serial device" for a
// file, a pipe or another device that is no terminal); advice and fix are message box
// lines (empty when there is nothing to add). A permission failure names the
// device's own group when that group may use it: "permission denied: add
// your user to the group dialout", "(sudo usermod -aG dialout $USER, then log
// in again)".
struct OpenTrouble {
  std::string cause, advice, fix;
};
OpenTrouble openTrouble(const std::string& path, int error, const std::string& variable);

}  // namespace devices
