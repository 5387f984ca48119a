// The printer output: a rectangle of the screen as one A4 page of PCL raster
// graphics, sent byte by byte through the BIOS printer service of LPT1 or
// LPT2. The print dialog fills in the settings just before every print.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/outcome.h"

// The BIOS printer service: two operations, each returning the status byte
// (bit 4 selected, bit 5 out of paper). Printers are numbered from 0 (LPT1).
class PrinterService {
 public:
  virtual ~PrinterService() = default;
  virtual uint8_t initialise(int printer) = 0;
  virtual uint8_t printByte(int printer, uint8_t value) = 0;
  // After the job: a device or file is closed, so that the job is complete.
  virtual void endJob(int /*printer*/) {}
  // A failure with CUPS's reason when a CUPS queue refused the job (or did
  // not exist); queue is then set to its name.
  virtual Outcome<> jobTaken(int /*printer*/, std::string& /*queue*/) { return {}; }
};

constexpr uint8_t kPrinterSelected = 0x10;
constexpr uint8_t kPrinterOutOfPaper = 0x20;

// Outcomes in printSettings.result.
enum PrinterResult : uint8_t {
  kPrintAccepted = 0,
  kPrintNoPaper = 1,      // not selected and out of paper
  kPrintNotSelected = 2,
  kPrintInitFailed = 3,   // nothing was sent
};

struct PrintSettings {
  uint16_t port = 0;         // BIOS printer number: 0 LPT1, 1 LPT2
  uint16_t resolution = 150; // dots per inch
  uint16_t positionX = 10;   // millimetres from the page's left edge
  uint16_t positionY = 10;   // millimetres from the page's top
  uint8_t colour = 7;        // the screen colour printed as a black dot
  uint8_t result = 0;        // of the last printer operation
  uint16_t rowLength = 0;    // raster bytes per row, less one
  bool bytesAbandoned = false;  // some string or row of the last job was cut short
  bool refused = false;         // a CUPS queue refused the last job
  std::string refusedQueue, refusal;  // its name and CUPS's reason
};

extern PrintSettings printSettings;  // the printer module's settings and outcome

void initPrintSettings();
void setPrintResolution(int dotsPerInch);
void setPrintPosition(int xMillimetres, int yMillimetres);
void setPrinterPort(int number);  // counted from 1
void setPrintColour(int colour);

// The service printScreenArea sends through; nullptr restores the machine's
// own printer (platform/printer).
void usePrinterService(PrinterService* service);

// Sends one control string or raster row; the result follows the last status.
void sendPrinterBytes(const uint8_t* bytes, size_t count);
// Prints the screen rectangle with these corners, in either order; the
// outcome is left in printSettings.result and printSettings.bytesAbandoned.
void printScreenArea(int x1, int y1, int x2, int y2);
// True when the last print did not reach the printer whole.
bool printJobFailed();
