#include "exchange/grob_file.h"

#include "exchange/io_error_box.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <vector>

#include "exchange/grob_object.h"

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

namespace {

// More than any 131 x 64 GROB text takes, blanks and line ends included.
constexpr long kGrobFileLimit = 1L << 20;

void say(std::string* trouble, const std::string& words) {
  if (trouble) *trouble = words;
}

std::string sizeText(long width, long height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

// Why the bytes are no 131 x 64 GROB; empty when they are one, with its
// picture in picture.
std::string grobTrouble(const std::vector<uint8_t>& bytes, MonoPicture& picture) {
  const GrobForm form = grobFormOf(bytes.data(), bytes.size());
  std::string error;
  if (form == GrobForm::binary48 || form == GrobForm::binary49) {
    if (!parseGrobBinary(bytes.data(), bytes.size(), picture, error)) {
      if (error.find("not a GROB") != std::string::npos) return "a calculator object that is no GROB";
      if (error.find("truncated") != std::string::npos) return "a binary GROB cut short";
      if (error.find("length") != std::string::npos) return "a damaged binary GROB";
      return error;
    }
  } else if (!parseGrobText(bytes.data(), bytes.size(), picture, error)) {
    GrobTextHeader header;
    std::string ignored;
    readGrobTextHeader(bytes.data(), bytes.size(), header, ignored);
    if (header.sides && (header.width != kGrobWidth || header.height != kGrobHeight))
      return "a GROB of " + sizeText(header.width, header.height) + ", not 131 x 64";
    if (error.find("too few digits") != std::string::npos) return "a GROB of 131 x 64 cut short";
    if (error.find("bad digits") != std::string::npos) return "a GROB with a bad digit";
    return error;
  }
  if (picture.width != kGrobWidth || picture.height != kGrobHeight)
    return "a GROB of " + sizeText(picture.width, picture.height) + ", not 131 x 64";
  return {};
}

int readOpened(dosfiles::DosFile& file, char* stream, std::string* trouble) {
  const long size = file.size();
  if (size < 0) {
    say(trouble, "cannot be read");
    return 1;
  }
  if (size > kGrobFileLimit) {
    say(trouble, "too large for a GROB of 131 x 64");
    return 1;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (!file.seek(0) || file.read(bytes.data(), size) != size) {
    say(trouble, "cannot be read");
    return 1;
  }
  file.close();  // nothing was written: a failed close loses nothing
  MonoPicture picture;
  const std::string why = grobTrouble(bytes, picture);
  if (!why.empty()) {
    say(trouble, why);
    return 1;
  }
  GrobImage image{};
  for (int y = 0; y < kGrobHeight; ++y)
    for (int x = 0; x < kGrobWidth; ++x) image.at(x, y) = picture.ink[static_cast<size_t>(y) * kGrobWidth + x];
  const GrobDigits digits = encodeGrobDigits(image);
  std::memcpy(stream, grobKeyword.data(), grobKeyword.size());
  std::memcpy(stream + grobKeyword.size(), digits.data(), digits.size());
  return 0;
}

// The target must exist already when exists says so; a file that exists
// must be one we may write: a read-only file stays.
bool writeTarget(const std::string& target, bool exists, const GrobDigits& digits, std::string* trouble) {
  if (exists) {
    dosfiles::DosFile existing;
    if (!existing.openHostPath(target, dosfiles::Mode::update)) {
      say(trouble, existing.failure());
      return false;
    }
  }
  dosfiles::DosFile file;
  std::string temporary;
  if (!file.createBeside(target, temporary)) {
    say(trouble, file.failure().empty() ? "cannot be created" : file.failure());
    return false;
  }
  const std::string text = grobFileText(digits);
  bool written = file.write(text.data(), static_cast<long>(text.size()));
  written = file.close() && written;
  if (written && dosfiles::replaceFile(temporary, target)) return true;
  say(trouble, file.failure().empty() ? "cannot be written" : file.failure());
  dosfiles::removeFile(temporary);
  return false;
}

}  // namespace

std::string grobSaveBackPath;  // the file Ctrl+S saves to; empty when none

bool writeGrobFile(const std::string& dosName, const GrobDigits& digits, std::string* trouble) {
  const std::string target = dosfiles::fileBehind(dosfiles::hostPath(dosName, true));
  if (target.empty()) {
    dosfiles::DosFile probe;
    probe.open(dosName, dosfiles::Mode::write);  // only for the words of the failure
    say(trouble, probe.failure().empty() ? "no such folder" : probe.failure());
    return false;
  }
  return writeTarget(target, !dosfiles::hostPath(dosName, false).empty(), digits, trouble);
}

bool writeGrobFileAt(const std::string& hostPath, const GrobDigits& digits, std::string* trouble) {
  const std::string target = dosfiles::fileBehind(hostPath);
  std::error_code ec;
  return writeTarget(target, std::filesystem::exists(target, ec), digits, trouble);
}

int readGrobFile(const std::string& dosName, char* stream, std::string* trouble) {
  dosfiles::DosFile file;
  if (!file.open(dosName, dosfiles::Mode::update)) {
    say(trouble, file.failure());
    return 1;
  }
  return readOpened(file, stream, trouble);
}

int readGrobFileAt(const std::string& hostPath, char* stream, std::string* trouble) {
  dosfiles::DosFile file;
  if (!file.openHostPath(hostPath, dosfiles::Mode::update)) {
    say(trouble, file.failure());
    return 1;
  }
  return readOpened(file, stream, trouble);
}

namespace {

// The picture written to name by write while the transfer box flashes; a
// failure leaves grobIoError and the reason, which names the file.
bool savePicture(const std::string& name, bool (*write)(const std::string&, const GrobDigits&, std::string*)) {
  ScreenWindow box;
  showTransferBox(box, false);
  grobIoError = 0;
  grobIoReason.clear();
  std::string trouble;
  const bool written = write(name, encodeGrobDigits(), &trouble);
  if (!written) {
    ++grobIoError;
    grobIoReason = name + ": " + trouble;
  }
  box.restore();
  return written;
}

}  // namespace

void exportGrob(bool toCalculator) {
  if (toCalculator) {
    // The raw link is the designed one; the settings may choose Kermit or XModem.
    if (calculatorProtocolChosen()) sendByProtocol(grobFileText(encodeGrobDigits()));
    else sendToCalculator();
    return;
  }
  if (savePicture(grobFileName, writeGrobFile))
    grobSaveBackPath = dosfiles::fileBehind(dosfiles::hostPath(grobFileName, false));
}

void exportGrobToSaveBack() { savePicture(grobSaveBackPath, writeGrobFileAt); }

void importGrob(bool fromCalculator) {
  if (fromCalculator) {
    if (calculatorProtocolChosen()) receiveByProtocol();
    else receiveFromCalculator();
    return;
  }
  ScreenWindow box;
  showTransferBox(box, true);
  grobIoError = 0;
  grobIoReason.clear();
  char stream[kGrobStreamBytes];
  std::string trouble;
  grobIoError = static_cast<uint8_t>(std::min(readGrobFile(grobFileName, stream, &trouble), 255));
  box.restore();
  if (grobIoError != 0) {
    grobIoReason = grobFileName + ": " + trouble;
    return;
  }
  decodeGrobDigits(stream + 12);
  // The file the picture came from, for Ctrl+S.
  const std::string loaded = dosfiles::hostPath(grobFileName, false);
  if (!loaded.empty()) grobSaveBackPath = dosfiles::fileBehind(loaded);
}
