// The port of comPortNumber as the calculator's protocols see it, a
// calclink::BytePort over the serial layer.
#pragma once
#include <cstddef>
#include <cstdint>

#include "link/link.h"

// A wait keeps the window alive; a key waiting turns it into calclink::kAborted
// (the key stays for the main loop to throw away). The keyboard is looked at
// before every byte, so a line that never falls quiet cannot hold a key back. Sending is never stopped
// by a key, so the error packet of an abort still goes out.
class EditorSerialPort : public calclink::BytePort {
 public:
  explicit EditorSerialPort(int port) : port_(port) {}
  bool send(const uint8_t* data, size_t size) override;
  int receive(int timeoutMs) override;
  void discardInput() override;
  bool pause(int ms) override;
  bool aborted() const { return aborted_; }

 private:
  int port_;
  bool aborted_ = false;
};
