// The calculator's end of the line for the protocol drivers: a byte port
// that hands out the fuzz input one byte at a time, whatever the code sent,
// and when the input runs out plays how the line ends (silence, the device
// gone, or the user's key, which then stays, as in the editor). Waits cost
// nothing: the clock is virtual. What the code sends is kept for the
// driver's checks.
//
// The drivers of whole transfers start each input with a header byte of
// their choices; its top two bits are the end of the line, so a header 0
// ends in silence.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "link/link.h"

enum class LineEnd { silence, gone, key };

inline LineEnd lineEndOf(uint8_t header) {
  switch (header >> 6) {
    case 1: return LineEnd::gone;
    case 2: return LineEnd::key;
    default: return LineEnd::silence;
  }
}

class FuzzLinkPort : public calclink::BytePort {
 public:
  // waitLimit: the receives past the end of the input a protocol may make
  // before it must have given up; more is a hang.
  FuzzLinkPort(const uint8_t* data, size_t size, LineEnd end, long waitLimit)
      : data_(data), size_(size), end_(end), waitLimit_(waitLimit) {}

  bool send(const uint8_t* data, size_t size) override {
    if (end_ == LineEnd::gone && at_ >= size_) return false;
    sent.insert(sent.end(), data, data + size);
    // A protocol that keeps sending without reading has lost its way.
    if (sent.size() > kSendLimit) fail("sends without end");
    return true;
  }
  int receive(int timeoutMs) override {
    if (timeoutMs <= 0) fail("a receive with no time to wait");
    if (at_ < size_) return data_[at_++];
    if (++waitsAfterEnd > waitLimit_) fail("still waits long after the line fell quiet");
    switch (end_) {
      case LineEnd::gone: return calclink::kLineGone;
      case LineEnd::key: return calclink::kAborted;
      case LineEnd::silence: break;
    }
    clockMs += timeoutMs;
    return calclink::kTimedOut;
  }
  // What has arrived is the input itself, still to be read: nothing goes.
  void discardInput() override {}
  bool pause(int ms) override {
    clockMs += ms;
    if (at_ >= size_ && end_ == LineEnd::key) {
      if (++waitsAfterEnd > waitLimit_) fail("still pauses long after the key");
      return false;
    }
    return true;
  }

  size_t at() const { return at_; }
  bool ended() const { return at_ >= size_ && waitsAfterEnd > 0; }
  LineEnd end() const { return end_; }

  static void fail(const char* what) {
    std::fprintf(stderr, "fuzz: the protocol %s\n", what);
    std::abort();
  }

  std::vector<uint8_t> sent;
  long clockMs = 0;
  long waitsAfterEnd = 0;

 private:
  static constexpr size_t kSendLimit = 1 << 22;
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
  LineEnd end_;
  long waitLimit_;
};

// The result an input whose line ended with the device gone or the key
// must give, once the protocol noticed.
inline void checkLineEnd(const FuzzLinkPort& port, const Outcome<>& result) {
  if (!port.ended() || port.end() == LineEnd::silence) return;
  if (result.ok()) FuzzLinkPort::fail("succeeded on a line that went away");
  const char* want = port.end() == LineEnd::key ? "Transfer cancelled" : "The line to the calculator is gone";
  if (result.reason() != want) {
    std::fprintf(stderr, "fuzz: the message is \"%s\", not \"%s\"\n", result.reason().c_str(), want);
    std::abort();
  }
}
