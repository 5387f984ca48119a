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

// True when the settings ask for Kermit or XModem in place of the raw link.
bool calculatorProtocolChosen();

// A file from the calculator into workImage: true when it is a GROB (text or
// binary) of 131 x 64; anything else leaves the picture as it is and, when
// refusal is given, says why ("the calculator sent a GROB of 64 x 64, not
// 131 x 64").
bool loadCalculatorFile(const std::vector<uint8_t>& file, std::string* refusal = nullptr);

// exportGrob (true) and importGrob (true) by the protocol of the settings.
// A send puts fileText on the calculator, the GROB file that S would save
// (2211 bytes), or with mode = binary the "HPHP48-" object of the picture.
void sendByProtocol(const std::string& fileText);
void receiveByProtocol();
