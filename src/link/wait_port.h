// The byte port as the protocols use it: a wait for the peer goes in
// slices of a second, and one that lasts past its first slice is reported
// with the seconds it may still last and the try it belongs to, so that
// the user never watches a silent wait.
#pragma once
#include "link/link.h"

namespace calclink {

class WaitPort : public BytePort {
 public:
  WaitPort(BytePort& line, Progress& done, const ProgressFn& progress)
      : line_(line), done_(done), progress_(progress) {}

  // The waits that follow answer a packet's or block's try: retry of limit
  // (0 for the first try).
  void awaitAnswer(int retry, int limit) {
    retry_ = retry;
    limit_ = limit;
    totalLeftMs_ = -1;
  }
  // The waits that follow are part of one that has leftMs in all (a
  // receive's wait for the first packet, a sender's for the start).
  void awaitFirst(int leftMs) {
    retry_ = limit_ = 0;
    totalLeftMs_ = leftMs;
  }

  bool send(const uint8_t* data, size_t size) override { return line_.send(data, size); }
  int receive(int timeoutMs) override;
  void discardInput() override { line_.discardInput(); }
  bool pause(int ms) override { return line_.pause(ms); }

 private:
  void show(int leftMs);
  void endWait();

  BytePort& line_;
  Progress& done_;
  const ProgressFn& progress_;
  int retry_ = 0, limit_ = 0;
  int totalLeftMs_ = -1;  // -1: each wait is its own
};

}  // namespace calclink
