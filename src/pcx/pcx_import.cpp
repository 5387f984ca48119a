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

uint8_t pcxStatus = 0;         // 255 when the PCX import was cancelled, 1 without a picture
std::string pcxFileName;       // the name typed for the PCX import
uint8_t pcxPalette[16][3] = {};  // the file's palette in 6-bit levels

namespace {

constexpr int kBytesPerLineOffset = 66;
constexpr int kPaletteOffset = 16;

// Reads the header; false unless all of it came.
bool readHeader(dosfiles::DosFile& file, uint8_t (&header)[kPcxHeaderBytes]) {
  return file.read(header, kPcxHeaderBytes) == static_cast<long>(kPcxHeaderBytes);
}

void waitButtonOrKey() {
  while (!buttonDownNow() && !keyWaiting()) {
  }
}

}  // namespace

void importPcx() {
  pcxStatus = 0;
  inkColours.fill(false);
  clearMessageBox();
  messageBoxLine1("Advice: Make a backup or save your work, before execute");
  messageBoxLine2("this function ! A bug is always possible for this function");
  messageBoxLine3("(After this, use F1/F2 to change the color of the frame)");
  pcxFileName.clear();
  pcxFileName = fileNameDialog(FileDialogMode::loadPcx);
  removeMessageBox();
  importNamedPcx();
}

bool pcxFileUsable(const std::string& name) { return pcxFileTrouble(name).empty(); }

std::string pcxKindTrouble(const uint8_t* header) {
  auto word = [&](int at) { return header[at] | header[at + 1] << 8; };
  const int bits = header[3], planes = header[65], bytesPerLine = word(kBytesPerLineOffset);
  const int width = word(8) - word(4) + 1, height = word(10) - word(6) + 1;
  const std::string size = std::to_string(width) + " x " + std::to_string(height);
  if (header[0] != 0x0A) return "not a PCX file";
  if (bits == 1 && planes == 4) {
    if (width != 640 || height != 480) return "a 16-colour PCX of " + size + ", not 640 x 480";
    if (bytesPerLine != 80) return "a 16-colour PCX with lines of " + std::to_string(bytesPerLine) + " bytes";
    return {};
  }
  if (bits == 1 && planes == 1) return "a 1-bit PCX";
  if (bits == 1 && (planes == 2 || planes == 3)) return "a " + std::to_string(1 << planes) + "-colour PCX";
  if ((bits == 2 || bits == 4) && planes == 1) return "a " + std::to_string(1 << bits) + "-colour packed PCX";
  if (bits == 8 && planes == 1) return "a 256-colour PCX";
  if (bits == 8 && planes == 3) return "a 24-bit PCX";
  return "a PCX of " + std::to_string(bits) + " bits in " + std::to_string(planes) + " planes";
}

std::string pcxFileTrouble(const std::string& name) {
  dosfiles::DosFile file;
  if (!file.open(name, dosfiles::Mode::update)) return file.failure().empty() ? "cannot be opened" : file.failure();
  // A file without a whole header, or of another kind or size, has no
  // picture to show here: it is refused before the screen is touched.
  uint8_t header[kPcxHeaderBytes];
  if (!readHeader(file, header)) return "too short for a PCX file";
  return pcxKindTrouble(header);
}

void importNamedPcx() {
  if (pcxFileName.empty()) {
    pcxStatus = 255;
    return;
  }
  // The import draws with the pointer hidden whichever way it was started,
  // and gives it back as it found it.
  const bool pointerWasShown = mousedrv::pointerVisible();
  if (pointerWasShown) hidePointer();
  const std::string trouble = pcxFileTrouble(pcxFileName);
  if (!trouble.empty()) {
    pcxStatus = 255;
    showPcxRefusal(trouble);
    if (pointerWasShown) showPointer();
    return;
  }
  flushKeys();
  gfx::clearDevice();
  decodePcxToScreen();
  if (pcxStatus != 1) {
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
}

void showPcxRefusal(const std::string& trouble) {
  // What the file is, and, for a kind the converter reads, how to open it.
  std::string line1 = pcxFileName + ": " + trouble, line2;
  const bool otherPcx = trouble.rfind("a ", 0) == 0 && trouble.find("PCX") != std::string::npos &&
                        trouble.find("bits in") == std::string::npos;
  if (otherPcx) {
    const std::string host = dosfiles::hostPath(pcxFileName, false);
    line2 = "open it with telmix " + (host.empty() ? pcxFileName : host);
    if (line1.size() + 2 + line2.size() <= 58) {
      line1 += "; " + line2;
      line2.clear();
    } else {
      line1 += ";";
    }
  }
  messageBoxLine1(line1.substr(0, 58));
  if (!line2.empty()) messageBoxLine2(line2.substr(0, 58));
  showPcxErrorBox();
  removeMessageBox();
}

void showPcxPalette() {
  for (int i = 0; i < 16; ++i) vga::setDac(i, pcxPalette[i][0], pcxPalette[i][1], pcxPalette[i][2]);
  gfx::PaletteType identity;
  for (int i = 0; i < 16; ++i) identity.colors[i] = static_cast<int8_t>(i);
  gfx::setAllPalette(identity);
}

void decodePcxToScreen() {
  blankDisplay(true);
  dosfiles::DosFile file;
  if (!file.open(pcxFileName, dosfiles::Mode::update)) {
    pcxStatus = 1;
    blankDisplay(false);
    return;
  }
  pcxStatus = 0;
  std::vector<uint8_t> buffer(static_cast<size_t>(kPcxReadChunk));
  uint8_t header[kPcxHeaderBytes] = {};
  const bool whole = readHeader(file, header);
  const int bytesPerLine = header[kBytesPerLineOffset];
  if (!whole || bytesPerLine == 0) {
    // The file has changed since it was tested: there is no picture.
    pcxStatus = 1;
    blankDisplay(false);
    return;
  }
  vga::setMapMask(0x01);
  for (int i = 0; i < 16; ++i)
    for (int c = 0; c < 3; ++c) pcxPalette[i][c] = static_cast<uint8_t>(header[kPaletteOffset + 3 * i + c] >> 2);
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
  vga::setMapMask(0x0F);
  blankDisplay(false);
}
