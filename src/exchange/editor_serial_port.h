// The port of comPortNumber as the calculator's protocols see it, a
// calclink::BytePort over the serial layer.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "link/link.h"

// A wait keeps the window alive; a key waiting turns it into calclink::kAborted
// (the key stays for the main loop to throw away). The keyboard is looked at
// every kKeyLookBytes bytes or kKeyLookInterval at the latest, so a line that
// never falls quiet cannot hold a key back. Sending is never stopped
// by a key, so the error packet of an abort still goes out.
class EditorSerialPort : public calclink::BytePort {
 public:
  explicit EditorSerialPort(int port) : port_(port) {}
  bool send(const uint8_t* data, size_t size) override;
  int receive(int timeoutMs) override;
  void discardInput() override;
  bool pause(int ms) override;
  bool aborted() const { return aborted_; }

  // A key test is a host poll (the window served): one every few bytes keeps
  // a flood from holding it back without a poll for each byte at 115200 baud.
  static constexpr int kKeyLookBytes = 16;
  static constexpr std::chrono::milliseconds kKeyLookInterval{2};

 private:
  // Looks at the keyboard now; true (and aborted) when a key waits.
  bool keyCame();

  int port_;
  bool aborted_ = false;
  std::chrono::steady_clock::time_point lookedAt_{};  // the last key test
  int takenSinceLook_ = 0;                             // bytes handed over since
};
