// The serial ports COM1-COM4 as the program drives them: the BIOS line
// setting and the UART's registers, polled. COM1-COM4 are /dev/ttyS0-3 unless
// TELMIX_COM1-TELMIX_COM4 name another device (a USB adapter, a
// pseudo-terminal). A device that cannot be opened behaves like a line with no
// calculator: the transmitter is always empty, bytes sent are lost, and no byte
// is ever received.
#pragma once
#include <cstdint>
#include <string>

namespace serial {

// The host device behind a port number 1..4 (other numbers act as 1).
std::string devicePath(int port);

// BIOS line setting: opens the device when it is not open yet and sets it to
// 9600 baud, 8 data bits, no parity, 1 stop bit, raw. False when the device
// cannot be opened (the caller goes on regardless).
bool setLine(int port);
// Modem control: DTR and RTS (ignored where the device has none).
void setModemLines(int port, bool dtr, bool rts);
// Line status bit 5: nothing waits in the output queue.
bool transmitterEmpty(int port);
void writeByte(int port, uint8_t value);
// Line status bit 0: a received byte is ready.
bool byteReceived(int port);
// The received byte (0 when none is ready).
uint8_t readByte(int port);
// Closes every open port (end of program, tests).
void closeAll();
// Bumped for every byte sent or received on any port: hosts count it as
// activity, so a program polling for bytes is not taken for an idle one.
uint64_t activityCount();

}  // namespace serial
