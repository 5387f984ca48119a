/*
 * Turns a rectangle of the screen into PCL control strings and raster rows and hands them byte by
 * byte to a replaceable printer service. printSettings carries both sides of a print: the setters
 * fill in port, position, resolution and colour beforehand, and the sending code leaves the
 * outcome there for printJobFailed. printScreenArea runs the job in order: initialise, page setup,
 * one raster row per screen line, closing strings, end of job. Control strings and rows alike pass
 * through sendPrinterBytes, which handles retries and status.
 */
#include "print/pcl_output.h"

#include <algorithm>
#include <cstdio>

#include "platform/graphics.h"
#include "platform/printer.h"

PrintSettings printSettings;  // the printer module's settings and outcome

namespace {

constexpr uint8_t kEsc = 27;
constexpr int kMaxBuffer = 255;
constexpr int kCallsPerByte = 10;

// LPT1 and LPT2 of the machine, a device or a file each.
class MachinePrinter : public PrinterService {
 public:
  // Ports count from 0 in printSettings and from 1 in the printer functions, hence the + 1 in
  // these calls.
  uint8_t initialise(int p) override { return printer::initialise(p + 1); }
  uint8_t printByte(int p, uint8_t value) override { return printer::printByte(p + 1, value); }
  void endJob(int p) override { printer::endJob(p + 1); }
  Outcome<> jobTaken(int p, std::string& queue) override { return printer::lastJobTaken(p + 1, queue); }
};

MachinePrinter machinePrinter;
PrinterService* service = &machinePrinter;  // where the bytes go

bool selected(uint8_t status) { return (status & kPrinterSelected) != 0; }

// ESC followed by the text.
void sendControl(const char* text) {
  uint8_t buffer[kMaxBuffer];
  size_t n = 0;
  buffer[n++] = kEsc;
  for (const char* c = text; *c != '\0' && n < sizeof buffer; ++c) buffer[n++] = static_cast<uint8_t>(*c);
  sendPrinterBytes(buffer, n);
}

void sendPosition(int units, char axis) {
  char text[16];
  std::snprintf(text, sizeof text, "*p%04d%c", units % 10000, axis);
  sendControl(text);
}

const char* resolutionString(int dotsPerInch) {
  switch (dotsPerInch) {
    case 75: return "*t75R";
    case 100: return "*t100R";
    case 300: return "*t300R";
    default: return "*t150R";
  }
}

void initialisePrinter() {
  printSettings.result = selected(service->initialise(printSettings.port)) ? kPrintAccepted : kPrintInitFailed;
}

// Off the screen there is only paper.
bool inks(int x, int y) {
  if (x < 0 || x > 639 || y < 0 || y > 479) return false;
  return gfx::getPixel(x, y) == printSettings.colour;
}

void sendRasterRow(int left, int row) {
  // Starts zeroed because the loop below only sets bits.
  uint8_t buffer[kMaxBuffer] = {};
  // A row buffer holds at most 255 bytes, its header included.
  const int count = std::min(printSettings.rowLength + 1, kMaxBuffer - 7);
  char header[16];
  std::snprintf(header, sizeof header, "%c*b%03dW", kEsc, count);
  // The header is exactly 7 characters, as in ESC*b017W for 17 data bytes; the three-digit count
  // holds because count is at most 248.
  std::copy_n(header, 7, buffer);
  uint8_t* data = buffer + 7;
  for (int j = 0; j < count; ++j)
    for (int k = 0; k < 8; ++k)
      if (inks(left + 8 * j + k, row)) data[j] |= static_cast<uint8_t>(0x80 >> k);
  sendPrinterBytes(buffer, 7 + static_cast<size_t>(count));
}

}  // namespace

void initPrintSettings() { printSettings = PrintSettings{}; }

void setPrintResolution(int dotsPerInch) { printSettings.resolution = static_cast<uint16_t>(dotsPerInch); }

void setPrintPosition(int xMillimetres, int yMillimetres) {
  printSettings.positionX = static_cast<uint16_t>(xMillimetres);
  printSettings.positionY = static_cast<uint16_t>(yMillimetres);
}

void setPrinterPort(int number) { printSettings.port = static_cast<uint16_t>(number - 1); }

void setPrintColour(int colour) { printSettings.colour = static_cast<uint8_t>(colour); }

// The pointer is borrowed: the service must outlive its use here.
void usePrinterService(PrinterService* s) { service = s != nullptr ? s : &machinePrinter; }

void sendPrinterBytes(const uint8_t* bytes, size_t count) {
  // Starting as selected lets the loop begin, and makes an empty buffer count as accepted.
  uint8_t status = kPrinterSelected;
  for (size_t i = 0; i < count && selected(status); ++i) {
    int calls = 0;
    do {
      status = service->printByte(printSettings.port, bytes[i]);
    } while (!selected(status) && ++calls < kCallsPerByte);
  }
  // A byte that was refused ten times cuts the rest of this buffer.
  if (!selected(status)) printSettings.bytesAbandoned = true;
  // Each buffer overwrites result, so a later success hides an earlier refusal; bytesAbandoned
  // stays set until the next job. Out of paper counts only when not selected: status 0x20 gives
  // kPrintNoPaper, 0x30 gives kPrintAccepted.
  printSettings.result = selected(status)                         ? kPrintAccepted
                         : (status & kPrinterOutOfPaper) != 0     ? kPrintNoPaper
                                                                   : kPrintNotSelected;
}

namespace {

// A CUPS queue says at the job's end whether it took the job.
void endPrintJob() {
  // The job must be closed before jobTaken can tell its fate. refusal keeps its old text after a
  // job that was taken, so read it only while refused is true.
  service->endJob(printSettings.port);
  const Outcome<> taken = service->jobTaken(printSettings.port, printSettings.refusedQueue);
  printSettings.refused = !taken.ok();
  if (!taken) printSettings.refusal = taken.reason();
}

}  // namespace

void printScreenArea(int x1, int y1, int x2, int y2) {
  printSettings.bytesAbandoned = false;
  initialisePrinter();
  if (printSettings.result == kPrintInitFailed) initialisePrinter();
  if (printSettings.result == kPrintInitFailed) {
    endPrintJob();
    return;
  }
  const int left = std::min(x1, x2), right = std::max(x1, x2);
  const int top = std::min(y1, y2), bottom = std::max(y1, y2);

  // The reset comes first because it would undo the settings that follow.
  sendControl("E");
  sendControl("&l26A");
  sendControl("&l0O");
  sendControl("&l0L");
  sendControl(resolutionString(printSettings.resolution));
  // Multiplying before dividing keeps the precision: 10 mm gives 2000 / 17 = 117, sent as *p0117Y.
  sendPosition(printSettings.positionY * 200 / 17, 'Y');
  sendPosition(printSettings.positionX * 200 / 17, 'X');
  // Raster starts at the cursor, so position and resolution must already be set.
  sendControl("*r1A");

  const int width = right - left + 1;
  printSettings.rowLength = static_cast<uint16_t>((width - 7) / 8);
  for (int row = top; row <= bottom; ++row) sendRasterRow(left, row);

  sendControl("*rbC");
  // This closing reset also ejects the page.
  sendControl("E");
  endPrintJob();
}

bool printJobFailed() {
  // kPrintNoPaper and kPrintNotSelected need no test, as sendPrinterBytes sets bytesAbandoned
  // along with them.
  return printSettings.result == kPrintInitFailed || printSettings.bytesAbandoned || printSettings.refused;
}
