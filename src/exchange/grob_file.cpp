#include "exchange/grob_file.h"

#include "exchange/io_error_box.h"

#include <algorithm>

#include "exchange/calculator_link.h"
#include "exchange/serial_link.h"
#include "exchange/transfer_box.h"
#include "platform/dos_files.h"
#include "ui/window.h"

std::string grobFileName;  // the DOS name of the file of the last save or load dialog

std::string grobFileText(const GrobDigits& digits) {
  // The last digit is always "0": the header, the first 2175 digits, then
  // "0" CR LF, exactly 2211 bytes.
  std::string text(grobHeader);
  text.append(digits.data(), kGrobDigitCount - 1);
  text += "0\r\n";
  return text;
}

bool writeGrobFile(const std::string& dosName, const GrobDigits& digits) {
  const std::string target = dosfiles::fileBehind(dosfiles::hostPath(dosName, true));
  if (target.empty()) return false;
  {
    // A file that exists must be one we may write: a read-only file stays.
    dosfiles::DosFile existing;
    if (!dosfiles::hostPath(dosName, false).empty() && !existing.openHostPath(target, dosfiles::Mode::update))
      return false;
  }
  dosfiles::DosFile file;
  std::string temporary;
  if (!file.createBeside(target, temporary)) return false;
  const std::string text = grobFileText(digits);
  bool written = file.write(text.data(), static_cast<long>(text.size()));
  written = file.close() && written;
  if (written && dosfiles::replaceFile(temporary, target)) return true;
  dosfiles::removeFile(temporary);
  return false;
}

int readGrobFile(const std::string& dosName, char* stream) {
  dosfiles::DosFile file;
  if (!file.open(dosName, dosfiles::Mode::update)) return 1;
  if (file.size() != kGrobFileBytes) return 1;
  char head[33];
  if (!file.seek(0) || file.read(head, 33) != 33) return 1;
  int failures = 0;
  constexpr char kStart[] = "%%HP:";
  constexpr char kKeywordLine[] = "\nGROB 131 64 ";
  for (int i = 0; i < 5; ++i) failures += head[i] != kStart[i];
  for (int i = 0; i < 13; ++i) failures += head[20 + i] != kKeywordLine[i];
  if (failures != 0) return failures;
  if (!file.seek(21) || file.read(stream, kGrobStreamBytes) != kGrobStreamBytes) return 1;
  file.close();  // nothing was written: a failed close loses nothing
  // A byte that is no digit means a damaged file; it must not half-replace
  // the picture.
  return isGrobDigitText(stream + 12) ? 0 : 1;
}

void exportGrob(bool toCalculator) {
  if (toCalculator) {
    // The raw link is the designed one; the settings may choose Kermit or XModem.
    if (calculatorProtocolChosen()) sendByProtocol(grobFileText(encodeGrobDigits()));
    else sendToCalculator();
    return;
  }
  ScreenWindow box;
  showTransferBox(box, false);
  const GrobDigits digits = encodeGrobDigits();
  grobIoError = 0;
  if (!writeGrobFile(grobFileName, digits)) ++grobIoError;
  box.restore();
}

void importGrob(bool fromCalculator) {
  if (fromCalculator) {
    if (calculatorProtocolChosen()) receiveByProtocol();
    else receiveFromCalculator();
    return;
  }
  ScreenWindow box;
  showTransferBox(box, true);
  grobIoError = 0;
  char stream[kGrobStreamBytes];
  grobIoError = static_cast<uint8_t>(std::min(readGrobFile(grobFileName, stream), 255));
  box.restore();
  if (grobIoError == 0) decodeGrobDigits(stream + 12);
}
