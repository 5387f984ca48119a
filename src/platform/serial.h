// The serial ports COM1-COM4 as the program drives them: the BIOS line
// setting and the UART's registers, polled. COM1-COM4 are /dev/ttyS0-3 unless
// TELMIX_COM1-TELMIX_COM4 or the settings file name another device (a USB
// adapter, a pseudo-terminal). A device that cannot be opened, or that stops taking
// bytes, is reported to the caller (setLine, writeByte), which says so to the
// user; until the next setLine such a port drops bytes at once and never
// receives, so nothing waits on it for long.
#pragma once
#include <cstdint>
#include <string>

#include "platform/devices.h"

namespace serial {

// The host device behind a port number 1..4 (other numbers act as 1).
std::string devicePath(int port);

// BIOS line setting: opens the device when it is not open yet and sets it to
// 9600 baud, 8 data bits, no parity, 1 stop bit, raw. False when the device
// cannot be opened or set. From here until endTransfer a transfer is under
// way (transferInProgress).
bool setLine(int port);
// Why the last setLine of the port failed (devices::openTrouble).
devices::OpenTrouble openFailure(int port);
// The same at another speed, for the calculators' own protocols (Kermit,
// XModem): 1200, 2400, 4800, 9600, 19200, 38400, 57600 or 115200 baud; any
// other speed is refused (false, the port not set).
bool setLine(int port, long baud);
// The transfer started by setLine is over; the port stays open with its
// modem lines as they are.
void endTransfer(int port);
// True between setLine and endTransfer of any port: hosts keep real time
// then, so the device at the other end sees the pauses as they are meant.
bool transferInProgress();
// Modem control: DTR and RTS (ignored where the device has none).
void setModemLines(int port, bool dtr, bool rts);
// Waits for the bytes written so far to leave, one sleep at a time: true
// when nothing waits in the output queue (line status bit 5, the transmitter
// empty). When bytes wait, it sleeps until they should have gone to the UART
// and answers false, so a caller repeats it until it holds without spinning.
// A queue that has not moved for a while (the device stopped taking bytes)
// marks the port stalled and answers true, so that the next writeByte
// reports it; a port not open answers true at once.
bool awaitTransmitted(int port);
// False when the byte was not taken: the port is not open or its device
// stopped taking bytes (after a bounded wait).
bool writeByte(int port, uint8_t value);
// Line status bit 0: a received byte is ready.
bool byteReceived(int port);
// The device went away: a read gave an input/output error or the line hung
// up (a USB adapter pulled out, the far end of a pseudo-terminal closed).
// No byte comes any more; the next setLine opens the device afresh.
bool lineDropped(int port);
// The received byte (0 when none is ready).
uint8_t readByte(int port);
// Waits up to milliseconds for a received byte without reading it; true when
// one is ready (byteReceived then says so too). Returns early when the device
// has gone.
bool waitForByte(int port, int milliseconds);
// The device hung up or failed on a read since setLine (a pseudo-terminal
// whose other end closed, an adapter pulled out).
bool deviceGone(int port);
// Throws away every received byte not read yet, the one held for
// byteReceived included.
void discardInput(int port);
// Closes every open port (end of program, tests).
void closeAll();
// Bumped for every byte sent or received on any port: hosts count it as
// activity, so a program polling for bytes is not taken for an idle one.
uint64_t activityCount();
// The descriptor of the port whose last byte test found nothing, while that
// port's transfer is under way; -1 otherwise. A host blocks on it together
// with its own events, so a program polling for the next byte sleeps until
// the byte or a key comes.
int awaitedDescriptor();

}  // namespace serial
