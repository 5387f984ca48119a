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
// True when fd can take a byte within the given time.
bool waitWritable(int fd, int milliseconds);

}  // namespace devices
