// The calculator's own protocols in the editor. With link = kermit or xmodem
// in the settings, + and - and the transfer menu's send and receive come here
// in place of the raw link (serial_link.h), which stays the default: the same
// transfer box, the port of comPortNumber at the settings' speed, and the
// progress in the message box. Any key stops a transfer; the picture changes
// only when a whole 131 x 64 GROB has arrived.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "link/link.h"

// The port of comPortNumber as the protocols see it. A wait keeps the window
// alive; a key waiting turns it into link::kAborted (the key stays for the
// main loop to throw away). Sending is never stopped by a key, so the error
// packet of an abort still goes out.
class EditorSerialPort : public link::BytePort {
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

// True when the settings ask for Kermit or XModem in place of the raw link.
bool calculatorProtocolChosen();

// The file a send puts on the calculator: the GROB text that S saves
// (2211 bytes), or with binary the "HPHP48-" object of the picture.
std::vector<uint8_t> calculatorFile(bool binary);
// A file from the calculator into workImage: true when it is a GROB (text or
// binary) of 131 x 64; anything else leaves the picture as it is.
bool loadCalculatorFile(const std::vector<uint8_t>& file);

// exportGrob (true) and importGrob (true) by the protocol of the settings.
void sendByProtocol();
void receiveByProtocol();
