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

#include "exchange/io_error_box.h"
#include "platform/outcome.h"

// True when the settings ask for Kermit or XModem in place of the raw link.
bool calculatorProtocolChosen();

// A file from the calculator into workImage when it is a GROB (text or
// binary) of 131 x 64; anything else leaves the picture as it is and fails
// with why ("the calculator sent a GROB of 64 x 64, not 131 x 64").
Outcome<> loadCalculatorFile(const std::vector<uint8_t>& file);

// exportGrob (true) and importGrob (true) by the protocol of the settings.
// A send puts fileText on the calculator, the GROB file that S would save
// (2211 bytes), or with mode = binary the "HPHP48-" object of the picture.
// The faults of the line and of the protocol are said while the transfer
// box is up; a whole file that is no 131 x 64 GROB is refused as L refuses
// one, by the receive's GrobIoError.
void sendByProtocol(const std::string& fileText);
GrobIoError receiveByProtocol();
