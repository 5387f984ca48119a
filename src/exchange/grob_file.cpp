#include "exchange/grob_file.h"

#include "exchange/io_error_box.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "exchange/grob_object.h"

#include "exchange/calculator_link.h"
#include "exchange/serial_link.h"
#include "exchange/transfer_box.h"
#include "image/picture_history.h"
#include "platform/capture_policy.h"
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

std::string sizeText(long width, long height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

// The bytes as a 131 x 64 GROB into picture, or why they are none, in the
// words of a file refused.
Outcome<> grobOfFile(const std::vector<uint8_t>& bytes, MonoPicture& picture) {
  const GrobForm form = grobFormOf(bytes.data(), bytes.size());
  if (form == GrobForm::binary48 || form == GrobForm::binary49) {
    if (const Outcome<> parsed = parseGrobBinary(bytes.data(), bytes.size(), picture); !parsed) {
      const std::string& error = parsed.reason();
      if (error.find("not a GROB") != std::string::npos) return failure("a calculator object that is no GROB");
      if (error.find("truncated") != std::string::npos) return failure("a binary GROB cut short");
      if (error.find("length") != std::string::npos) return failure("a damaged binary GROB");
      return parsed;
    }
  } else if (const Outcome<> parsed = parseGrobText(bytes.data(), bytes.size(), picture); !parsed) {
    const std::string& error = parsed.reason();
    GrobTextHeader header;
    (void)readGrobTextHeader(bytes.data(), bytes.size(), header);  // only for the sides it read
    if (header.sides && (header.width != kGrobWidth || header.height != kGrobHeight))
      return failure("a GROB of " + sizeText(header.width, header.height) + ", not 131 x 64");
    if (error.find("too few digits") != std::string::npos) return failure("a GROB of 131 x 64 cut short");
    if (error.find("bad digits") != std::string::npos) return failure("a GROB with a bad digit");
    return parsed;
  }
  if (picture.width != kGrobWidth || picture.height != kGrobHeight)
    return failure("a GROB of " + sizeText(picture.width, picture.height) + ", not 131 x 64");
  return {};
}

Outcome<> readOpened(dosfiles::DosFile& file, char* stream) {
  const long size = file.size();
  if (size < 0) return failure("cannot be read");
  if (size > kGrobFileLimit) return failure("too large for a GROB of 131 x 64");
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (!file.seek(0) || file.read(bytes.data(), size) != size) return failure("cannot be read");
  file.close();  // nothing was written: a failed close loses nothing
  MonoPicture picture;
  if (const Outcome<> grob = grobOfFile(bytes, picture); !grob) return grob;
  const GrobDigits digits = encodeGrobDigits(grobImageOf(picture));
  std::memcpy(stream, grobKeyword.data(), grobKeyword.size());
  std::memcpy(stream + grobKeyword.size(), digits.data(), digits.size());
  return {};
}

// The PID in a name of DosFile::createBeside's, ".NAME.PID.SERIAL.tmp" for
// the file NAME; 0 when name is no such name of NAME's.
long temporaryOwner(const std::string& name, const std::string& target) {
  const std::string start = "." + target + ".";
  const std::string end = ".tmp";
  if (name.size() <= start.size() + end.size() || name.compare(0, start.size(), start) != 0 ||
      name.compare(name.size() - end.size(), end.size(), end) != 0)
    return 0;
  const std::string middle = name.substr(start.size(), name.size() - start.size() - end.size());
  const size_t dot = middle.find('.');
  if (dot == 0 || dot == std::string::npos || dot + 1 == middle.size()) return 0;
  for (size_t i = 0; i < middle.size(); ++i)
    if (i != dot && !std::isdigit(static_cast<unsigned char>(middle[i]))) return 0;
  if (dot > 9) return 0;  // longer than any PID
  return std::stol(middle.substr(0, dot));
}

// A save that was killed (kill -9, a power cut) leaves its temporary file
// beside the target: the next save of the same file removes it (mended: they
// piled up). Only a regular file of ours by that name whose process has
// ended goes; a save of another editor still running keeps its own.
void removeStaleTemporaries(const std::string& target) {
  const std::filesystem::path path(target);
  const std::filesystem::path folder = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const long owner = temporaryOwner(entry.path().filename().string(), path.filename().string());
    if (owner <= 0) continue;
    struct stat info {};
    if (::lstat(entry.path().c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) continue;
    const bool ended = owner == ::getpid() || (::kill(static_cast<pid_t>(owner), 0) != 0 && errno == ESRCH);
    if (ended) dosfiles::removeFile(entry.path().string());
  }
}

// The target must exist already when exists says so; a file that exists
// must be one we may write: a read-only file stays.
Outcome<> writeTarget(const std::string& target, bool exists, const GrobDigits& digits) {
  if (exists) {
    dosfiles::DosFile existing;
    if (!existing.openHostPath(target, dosfiles::Mode::update)) return failure(existing.failure());
  }
  removeStaleTemporaries(target);
  dosfiles::DosFile file;
  std::string temporary;
  if (!file.createBeside(target, temporary))
    return failure(file.failure().empty() ? "cannot be created" : file.failure());
  const std::string text = grobFileText(digits);
  bool written = file.write(text.data(), static_cast<long>(text.size()));
  written = file.close() && written;
  if (written && dosfiles::replaceFile(temporary, target)) return {};
  const Failure unwritten = failure(file.failure().empty() ? "cannot be written" : file.failure());
  dosfiles::removeFile(temporary);
  return unwritten;
}

}  // namespace

std::string grobSaveBackPath;  // the file Ctrl+S saves to; empty when none

Outcome<> writeGrobFile(const std::string& dosName, const GrobDigits& digits) {
  const std::string target = dosfiles::fileBehind(dosfiles::hostPath(dosName, true));
  if (target.empty()) {
    dosfiles::DosFile probe;
    probe.open(dosName, dosfiles::Mode::write);  // only for the words of the failure
    return failure(probe.failure().empty() ? "no such folder" : probe.failure());
  }
  return writeTarget(target, !dosfiles::hostPath(dosName, false).empty(), digits);
}

Outcome<> writeGrobFileAt(const std::string& hostPath, const GrobDigits& digits) {
  const std::string target = dosfiles::fileBehind(hostPath);
  std::error_code ec;
  return writeTarget(target, std::filesystem::exists(target, ec), digits);
}

Outcome<> readGrobFile(const std::string& dosName, char* stream) {
  dosfiles::DosFile file;
  if (!file.open(dosName, dosfiles::Mode::update)) return failure(file.failure());
  return readOpened(file, stream);
}

Outcome<> readGrobFileAt(const std::string& hostPath, char* stream) {
  dosfiles::DosFile file;
  if (!file.openHostPath(hostPath, dosfiles::Mode::update)) return failure(file.failure());
  return readOpened(file, stream);
}

namespace {

// The picture written to name by write while the transfer box flashes; a
// failure's reason names the file.
GrobIoError savePicture(const std::string& name, Outcome<> (*write)(const std::string&, const GrobDigits&)) {
  ScreenWindow box;
  showTransferBox(box, false);
  const Outcome<> written = write(name, encodeGrobDigits());
  box.restore();
  if (!written) return failure(name + ": " + written.reason());
  return {};
}

}  // namespace

GrobIoError exportGrob(bool toCalculator) {
  if (toCalculator) {
    // The raw link is the designed one; the settings may choose Kermit or XModem.
    // Both say their faults in the transfer box while they run.
    if (calculatorProtocolChosen()) sendByProtocol(grobFileText(encodeGrobDigits()));
    else sendToCalculator();
    return {};
  }
  const GrobIoError saved = savePicture(grobFileName, writeGrobFile);
  if (saved) {
    grobSaveBackPath = dosfiles::fileBehind(dosfiles::hostPath(grobFileName, false));
    if (!grobSaveBackPath.empty()) markPictureSaved();
  }
  return saved;
}

GrobIoError exportGrobToSaveBack() {
  const GrobIoError saved = savePicture(grobSaveBackPath, writeGrobFileAt);
  if (saved) markPictureSaved();
  return saved;
}

GrobIoError importGrob(bool fromCalculator) {
  if (fromCalculator) {
    if (calculatorProtocolChosen()) return receiveByProtocol();
    receiveFromCalculator();
    return {};
  }
  ScreenWindow box;
  showTransferBox(box, true);
  char stream[kGrobStreamBytes];
  const Outcome<> read = readGrobFile(grobFileName, stream);
  box.restore();
  if (!read) return failure(grobFileName + ": " + read.reason());
  decodeGrobDigits(stream + 12);
  // The file the picture came from, for Ctrl+S; undoing the load gives
  // back the file of before.
  const std::string loaded = dosfiles::hostPath(grobFileName, false);
  if (!loaded.empty()) {
    notePictureFile(grobSaveBackPath);
    grobSaveBackPath = dosfiles::fileBehind(loaded);
    markPictureSaved();
  }
  return {};
}

void showSaveBackInTitle() {
  const std::string_view path = grobSaveBackPath;
  const size_t slash = path.find_last_of('/');
  capture::setDocument(slash == std::string_view::npos ? path : path.substr(slash + 1),
                       pictureChangedSinceSaved());
}
