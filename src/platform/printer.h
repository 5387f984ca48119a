// The parallel printers LPT1 and LPT2 through the BIOS printer service.
// LPT1/LPT2 are /dev/usb/lp0 and /dev/usb/lp1 unless TELMIX_LPT1/TELMIX_LPT2
// name another device or a file (a file gets each job appended). The status
// byte is the BIOS one: "selected" means the device is open and the last
// write succeeded.
#pragma once
#include <cstdint>
#include <string>

#include "platform/devices.h"
#include "platform/outcome.h"

namespace printer {

enum Status : uint8_t {
  kTimeOut = 0x01,
  kIoError = 0x08,
  kSelected = 0x10,
  kOutOfPaper = 0x20,
  kAcknowledge = 0x40,
  kNotBusy = 0x80,
};

std::string devicePath(int port);  // port 1 or 2 (others act as 1)
// Function 1: opens the device (a new job) and returns the status.
uint8_t initialise(int port);
// Why the last initialise could not open the device or file (cause empty
// when it opened).
devices::OpenTrouble openFailure(int port);
// Function 0: sends one byte and returns the status.
uint8_t printByte(int port, uint8_t value);
// Function 2: the status without sending.
uint8_t status(int port);
// Ends the current job (closes the device); the next initialise opens it anew.
// A CUPS queue (a device "cups:QUEUE", "cups:" or "cups:QUEUE:raw") gets the
// job's bytes here, as one job.
void endJob(int port);
// Whether the last job of the port was taken: a failure with CUPS's reason
// when CUPS refused it, or its queue did not exist at initialise, and then
// queue is set to the queue's name. A device or file never refuses here.
Outcome<> lastJobTaken(int port, std::string& queue);
void closeAll();

}  // namespace printer
