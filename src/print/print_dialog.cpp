#include "print/print_dialog.h"

#include "editor/editor_state.h"
#include "editor/mouse.h"
#include "editor/screen_layout.h"
#include "platform/cups_wait.h"
#include "platform/graphics.h"
#include "platform/printer.h"
#include "print/pcl_output.h"
#include "ui/buttons.h"
#include "ui/message_box.h"
#include "ui/window.h"

namespace {

constexpr PrintFrame kFrames[4] = {{16, 6}, {23, 11}, {34, 17}, {45, 22}};
constexpr int kResolutions[4] = {300, 150, 100, 75};
constexpr size_t kMessageColumns = 57;  // of the 8-pixel font inside the message box

// A choice outside 0..3 cannot come from the config menu; it is read as 100 dpi.
int choiceIndex(int choice) { return choice >= 0 && choice <= 3 ? choice : 2; }

struct PrintDialog {
  PrintFrame frame{};
  int fx = 220, fy = 110;  // the frame's top-left corner on the screen
  bool done = false;
  bool print = false;

  int positionX() const { return fx - 214; }
  int positionY() const { return fy - 101; }
  bool pointerInPlacingArea() const { return pointerIn(218, 104, 420 - frame.w, 385 - frame.h); }
};

void drawFrame(const PrintDialog& d, int colour) {
  gfx::setColour(colour);
  gfx::rectangle(d.fx, d.fy, d.fx + d.frame.w, d.fy + d.frame.h);
}

// Three digits of the readout's font at display column `column`, cells of 3 x 3 pixels.
void drawPositionNumber(int value, int column) { drawDigitNumber(value, 320, 70, column, 3, 8); }

// The shown X is four more than the X sent.
void showPosition(const PrintDialog& d) {
  drawPositionNumber(d.positionX() + 4, 0);
  drawPositionNumber(d.positionY(), 21);
}

void openDialog(PrintDialog& d, ScreenWindow& window) {
  window.save(200, 60, 440, 410);
  gfx::setFillColour(8);
  gfx::bar(201, 61, 439, 409);
  gfx::setColour(15);
  gfx::rectangle(200, 60, 440, 410);
  drawButton(0, 231, 65);
  gfx::setFillColour(15);
  gfx::bar(215, 100, 425, 397);
  gfx::setColour(7);
  gfx::outTextXY(300, 75, "X:      Y: ");
  confinePointer(200, 60, 440, 410);
  waitRelease();
  placePointer(220, 110);
  d.frame = printFrameSize(resolutionChoice);
  drawFrame(d, 0);
  showPosition(d);
  pointerShown = true;
  showPointer();
}

// Over the placing area the frame stands in for the pointer and follows it.
void dialogStep(PrintDialog& d) {
  pollMouse();
  const bool placing = d.pointerInPlacingArea();
  if (placing) {
    hidePointerOnce();
    if (mouseState.pointerX != d.fx || mouseState.pointerY != d.fy) {
      drawFrame(d, 15);
      d.fx = mouseState.pointerX;
      d.fy = mouseState.pointerY;
      drawFrame(d, 0);
      showPosition(d);
    }
  } else {
    showPointerOnce();
  }
  if (!anyButtonHeld()) return;
  if (pointerIn(231, 65, 275, 93)) d.done = true;
  if (placing) d.done = d.print = true;
}

void closeDialog(ScreenWindow& window) {
  waitRelease();
  hidePointerOnce();
  confinePointer(0, 0, 639, 479);
  window.restore();
}

void printPicture(const PrintDialog& d) {
  setPrintResolution(printResolutionOf(resolutionChoice));
  setPrinterPort(printerPortNumber);
  setPrintPosition(d.positionX(), d.positionY());
  setPrintColour(15);
  printScreenArea(160, 326, 300, 389);
}

// A job that did not reach the printer whole is said, until the next key or
// click; the box then goes and the screen is as before.
void showPrinterFailure() {
  flushKeys();
  waitRelease();
  if (printSettings.refused) {
    // The queue's name and CUPS's own words, each cut to the box's width.
    messageBoxLine1(printerFailureText().substr(0, kMessageColumns));
    messageBoxLine2(printSettings.refusal.substr(0, kMessageColumns));
    messageBoxLine3("(press a key or click to go on)");
  } else {
    messageBoxLine1(printerFailureText());
    messageBoxLine2(printerDeviceText());
    messageBoxLine3(printerAdviceText());
  }
  holdMessageUntilKeyOrClick();
}

// A healthy CUPS answers within a second: only a longer wait is shown.
constexpr int kCupsWaitShownAfter = 1;
bool cupsWaitShown = false;

void clearCupsWait() {
  if (!cupsWaitShown) return;
  removeMessageBox();
  cupsWaitShown = false;
}

// Prints with the wait for CUPS shown, and a key to stop it.
void printWithCupsWaitShown(const PrintDialog& d) {
  flushKeys();
  cupswait::watchWaits(showCupsWait);
  printPicture(d);
  cupswait::watchWaits(nullptr);
  clearCupsWait();
}

}  // namespace

bool showCupsWait(const std::string& server, int secondsWaited, int secondsAllowed) {
  if (keyWaiting()) {
    flushKeys();
    return false;
  }
  static int secondsShown = -1;
  if (secondsWaited < kCupsWaitShownAfter || (cupsWaitShown && secondsWaited == secondsShown)) return true;
  clearMessageBox();
  messageBoxLine1(("Waiting for CUPS at " + server).substr(0, kMessageColumns));
  messageBoxLine2(std::to_string(secondsWaited) + " s of " + std::to_string(secondsAllowed) +
                  "; press a key to stop");
  cupsWaitShown = true;
  secondsShown = secondsWaited;
  return true;
}

PrintFrame printFrameSize(int choice) { return kFrames[choiceIndex(choice)]; }

int printResolutionOf(int choice) { return kResolutions[choiceIndex(choice)]; }

std::string printerFailureText() {
  if (!printJobFailed()) return {};
  const std::string port = "LPT" + std::to_string(printSettings.port + 1);
  if (printSettings.refused) return "Printer " + port + ", CUPS queue " + printSettings.refusedQueue + ":";
  if (printSettings.result == kPrintInitFailed) return "Printer " + port + " is not ready: nothing was printed.";
  return "Printer " + port + " stopped: the page is not complete.";
}

std::string printerDeviceText() {
  if (!printJobFailed()) return {};
  const int port = printSettings.port + 1;
  std::string device = printer::devicePath(port);
  std::string trouble = " stopped taking bytes";
  if (printSettings.result == kPrintInitFailed) {
    const devices::OpenTrouble t = printer::openFailure(port);
    trouble = " " + (t.cause.empty() ? std::string("is not ready") : t.cause);
  }
  // A long file name keeps its end, which names the file.
  const size_t room = 58 - 6 - trouble.size();
  if (device.size() > room) device = "..." + device.substr(device.size() - (room - 3));
  return "LPT" + std::to_string(port) + ": " + device + trouble;
}

std::string printerAdviceText() {
  if (printJobFailed() && printSettings.result == kPrintInitFailed) {
    const devices::OpenTrouble t = printer::openFailure(printSettings.port + 1);
    if (!t.advice.empty()) return t.advice;
  }
  return "(press a key or click to go on)";
}

void runPrintDialog() {
  PrintDialog d;
  ScreenWindow window;
  openDialog(d, window);
  while (!d.done) dialogStep(d);
  closeDialog(window);
  if (!d.print) return;
  printWithCupsWaitShown(d);
  if (printJobFailed()) showPrinterFailure();
}
