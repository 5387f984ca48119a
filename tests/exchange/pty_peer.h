// The calculator's end of a pseudo-terminal: the program opens the other
// end as its serial device.
#pragma once
#include <atomic>
#include <cstddef>
#include <string>

class PtyPeer {
 public:
  // Opens the pair raw; false when the system has no pseudo-terminals.
  bool open();
  void close();
  ~PtyPeer() { close(); }
  // The device the program opens (TELMIX_COMn).
  std::string deviceName() const { return name_; }
  bool write(const std::string& bytes);
  // Everything that comes within waitMs of the last byte (waitMs for the first).
  std::string readAll(int waitMs = 100);
  // Waits up to waitMs for the program to send something.
  bool awaitInput(int waitMs);
  // A hostile calculator: pattern again and again as fast as the line takes
  // it, until stop is set or limit bytes have gone; the bytes written.
  size_t flood(const std::string& pattern, size_t limit, const std::atomic<bool>& stop);

 private:
  int master_ = -1;
  std::string name_;
};
