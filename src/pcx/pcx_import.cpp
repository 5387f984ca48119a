#include "pcx/pcx_import.h"

#include <vector>

#include "editor/mouse.h"
#include "editor/screen_layout.h"
#include "exchange/file_name_dialog.h"
#include "pcx/pcx_region.h"
#include "pcx/unpack_runs.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "platform/mouse_driver.h"
#include "platform/vga.h"
#include "ui/message_box.h"

std::string pcxFileName;       // the name typed for the PCX import
uint8_t pcxPalette[kPcxHeaderColours][3] = {};  // the file's palette in 6-bit levels

namespace {

// The characters of a message box line.
constexpr size_t kMessageLineChars = 58;

// The map mask of plane 0 alone, where the decoding starts, and of all four.
constexpr uint8_t kFirstPlaneOnly = 0x01;
constexpr uint8_t kAllPlanes = 0x0F;

// Reads the header; false unless all of it came.
bool readHeader(dosfiles::DosFile& file, uint8_t (&header)[kPcxHeaderBytes]) {
  return file.read(header, kPcxHeaderBytes) == static_cast<long>(kPcxHeaderBytes);
}

void waitButtonOrKey() {
  while (!buttonDownNow() && !keyWaiting()) {
  }
}

}  // namespace

PcxStatus importPcx() {
  inkColours.fill(false);
  clearMessageBox();
  messageBoxLine1("Advice: Make a backup or save your work, before execute");
  messageBoxLine2("this function ! A bug is always possible for this function");
  messageBoxLine3("(After this, use F1/F2 to change the color of the frame)");
  pcxFileName.clear();
  pcxFileName = fileNameDialog(FileDialogMode::loadPcx);
  removeMessageBox();
  return importNamedPcx();
}

Outcome<> pcxKindUsable(const uint8_t* header) {
  auto word = [&](size_t at) { return static_cast<int>(pcxWord(header, at)); };
  const int bits = header[kPcxBitsOffset], planes = header[kPcxPlanesOffset];
  const int bytesPerLine = word(kPcxBytesPerLineOffset);
  const int width = word(kPcxRightOffset) - word(kPcxLeftOffset) + 1;
  const int height = word(kPcxBottomOffset) - word(kPcxTopOffset) + 1;
  const std::string size = std::to_string(width) + " x " + std::to_string(height);
  if (header[0] != kPcxMaker) return failure("not a PCX file");
  if (bits == 1 && planes == 4) {
    if (width != vga::kWidth || height != vga::kHeight) return failure("a 16-colour PCX of " + size + ", not 640 x 480");
    if (bytesPerLine != vga::kBytesPerLine)
      return failure("a 16-colour PCX with lines of " + std::to_string(bytesPerLine) + " bytes");
    return {};
  }
  if (bits == 1 && planes == 1) return failure("a 1-bit PCX");
  if (bits == 1 && (planes == 2 || planes == 3)) return failure("a " + std::to_string(1 << planes) + "-colour PCX");
  if ((bits == 2 || bits == 4) && planes == 1) return failure("a " + std::to_string(1 << bits) + "-colour packed PCX");
  if (bits == 8 && planes == 1) return failure("a 256-colour PCX");
  if (bits == 8 && planes == 3) return failure("a 24-bit PCX");
  return failure("a PCX of " + std::to_string(bits) + " bits in " + std::to_string(planes) + " planes");
}

Outcome<> pcxFileUsable(const std::string& name) {
  dosfiles::DosFile file;
  if (!file.open(name, dosfiles::Mode::update))
    return failure(file.failure().empty() ? "cannot be opened" : file.failure());
  // A file without a whole header, or of another kind or size, has no
  // picture to show here: it is refused before the screen is touched.
  uint8_t header[kPcxHeaderBytes];
  if (!readHeader(file, header)) return failure("too short for a PCX file");
  return pcxKindUsable(header);
}

PcxStatus importNamedPcx() {
  if (pcxFileName.empty()) return PcxStatus::cancelled;
  // The import draws with the pointer hidden whichever way it was started,
  // and gives it back as it found it.
  const bool pointerWasShown = mousedrv::pointerVisible();
  if (pointerWasShown) hidePointer();
  if (const Outcome<> usable = pcxFileUsable(pcxFileName); !usable) {
    showPcxRefusal(usable.reason());
    if (pointerWasShown) showPointer();
    return PcxStatus::cancelled;
  }
  flushKeys();
  gfx::clearDevice();
  const PcxStatus pcxStatus = decodePcxToScreen();
  if (pcxStatus != PcxStatus::noPicture) {
    showPcxPalette();
    if (choosePcxRegion()) convertPcxRegion(pcxFrame.x, pcxFrame.y);
  }
  gfx::restoreCrtMode();
  flushKeys();
  waitRelease();
  showRedrawNotice();
  waitButtonOrKey();
  gfx::setGraphMode();
  // The click that ended the notice must not reach the editor as a stroke.
  waitRelease();
  if (pointerWasShown) showPointer();
  return pcxStatus;
}

void showPcxRefusal(const std::string& trouble) {
  // What the file is, and, for a kind the converter reads, how to open it.
  std::string line1 = pcxFileName + ": " + trouble, line2;
  const bool otherPcx = trouble.rfind("a ", 0) == 0 && trouble.find("PCX") != std::string::npos &&
                        trouble.find("bits in") == std::string::npos;
  if (otherPcx) {
    const std::string host = dosfiles::hostPath(pcxFileName, false);
    line2 = "open it with telmix " + (host.empty() ? pcxFileName : host);
    if (line1.size() + 2 + line2.size() <= kMessageLineChars) {
      line1 += "; " + line2;
      line2.clear();
    } else {
      line1 += ";";
    }
  }
  messageBoxLine1(line1.substr(0, kMessageLineChars));
  if (!line2.empty()) messageBoxLine2(line2.substr(0, kMessageLineChars));
  showPcxErrorBox();
  removeMessageBox();
}

void showPcxPalette() {
  for (int i = 0; i < kPcxHeaderColours; ++i) vga::setDac(i, pcxPalette[i][0], pcxPalette[i][1], pcxPalette[i][2]);
  gfx::PaletteType identity;
  for (int i = 0; i < kPcxHeaderColours; ++i) identity.colors[i] = static_cast<int8_t>(i);
  gfx::setAllPalette(identity);
}

PcxStatus decodePcxToScreen() {
  blankDisplay(true);
  dosfiles::DosFile file;
  if (!file.open(pcxFileName, dosfiles::Mode::update)) {
    blankDisplay(false);
    return PcxStatus::noPicture;
  }
  std::vector<uint8_t> buffer(static_cast<size_t>(kPcxReadChunk));
  uint8_t header[kPcxHeaderBytes] = {};
  const bool whole = readHeader(file, header);
  // The field's low byte, as designed: the screen's lines are shorter.
  const int bytesPerLine = header[kPcxBytesPerLineOffset];
  if (!whole || bytesPerLine == 0) {
    // The file has changed since it was tested: there is no picture.
    blankDisplay(false);
    return PcxStatus::noPicture;
  }
  vga::setMapMask(kFirstPlaneOnly);
  // The DAC's levels have 6 bits, the file's 8.
  for (int i = 0; i < kPcxHeaderColours; ++i)
    for (int c = 0; c < 3; ++c) pcxPalette[i][c] = static_cast<uint8_t>(header[kPcxPaletteOffset + 3 * i + c] >> 2);
  RunState runs;
  VgaPlaneSink screen;
  // A failed or empty read ends the picture with what it has; once the last
  // screen line is complete the rest of the file is not read.
  for (;;) {
    const long got = file.read(buffer.data(), kPcxReadChunk);
    if (got <= 0) break;
    if (unpackRuns(runs, buffer.data(), static_cast<uint32_t>(got), bytesPerLine, screen)) break;
    if (got < kPcxReadChunk) break;
  }
  file.close();
  vga::setMapMask(kAllPlanes);
  blankDisplay(false);
  return PcxStatus::ran;
}
