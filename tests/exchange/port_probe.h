// EditorSerialPort as a test sees it. The protocols' namespace "link" cannot
// share a file with the system's <unistd.h>, which GoogleTest includes, so
// the port is reached through this file's own small surface (<memory> and
// <thread> bring it in too, so neither is used here).
#pragma once
#include <string>

class EditorSerialPort;

class PortProbe {
 public:
  explicit PortProbe(int port);
  ~PortProbe();
  PortProbe(const PortProbe&) = delete;
  PortProbe& operator=(const PortProbe&) = delete;
  bool send(const std::string& bytes);
  int receive(int timeoutMs);  // a byte 0..255 or one of the three below
  void discardInput();
  bool pause(int ms);
  bool aborted() const;

  static const int kTimedOut, kLineGone, kAborted;

 private:
  EditorSerialPort* port_;
};
