#include "app/startup.h"

#include "app/idle.h"
#include "app/main_loop.h"
#include "app/start_picture.h"
#include "app/title_picture.h"
#include "editor/editor_state.h"
#include "editor/mouse.h"
#include "editor/resource.h"
#include "editor/screen_layout.h"
#include "image/canvas.h"
#include "image/grob_image.h"
#include "image/picture_history.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "print/pcl_output.h"
#include "text/readout_labels.h"
#include "tools/pen.h"
#include "ui/buttons.h"
#include "ui/title.h"

namespace {

void leave();

}  // namespace

void setInitialValues() {
  exitRequested = false;
  snapMode = false;
  specialMode = false;
  gridOn = true;
  inkValue = 1;
  screenSaverEnabled = false;
  idlePointerX = idlePointerY = 0;
  readoutCellX = readoutCellY = kNoCell;
  leftPenCell = Cell{};
  rightPenCell = Cell{};
  brushNumber = 0;
  clipExtentX = clipExtentY = 0;
  comPortNumber = 2;
  markerColour = 12;
  mouseSpeed = 1.5;
  printerPortNumber = 1;
  resolutionChoice = 2;
  initPrintSettings();
  initIconTable();
  clearAllPictures();
  forgetPictureHistory();
}

void drawEditingScreen() {
  gfx::clearDevice();
  setPalette();
  loadButtonFaces();
  drawScreen();
  drawHeaderPictures();
  drawColourIndicator();
  drawReadoutLabels();
  drawCharSetIndicator();
  drawBrushIndicator();
  drawGrid(true);
}

namespace {

void leave() {
  hidePointer();
  gfx::closeGraph();
  console::setTextColour(7);
  console::setTextBackground(0);
  console::clearScreen();
  showExitText();
  console::flush();
}

}  // namespace

// The designed text of a start that cannot go on is shown as designed; the
// run then also ends as a failure (mended: it ended with status 0, and a
// launcher or a script saw a success).
Outcome<> runTelmix(const std::string& startFile) {
  setInitialValues();

  switch (openResourceFile()) {
    case ResourceCheck::missing:
      console::writeLine(buildTitle());
      console::writeLine("Impossible to find TELMIX.TLX....");
      console::flush();
      return failure("no TELMIX.TLX in this folder, beside the program or in share/telmix");
    case ResourceCheck::wrongSize:
      console::writeLine("Packed file corrupted !!!!!");
      console::flush();
      return failure("TELMIX.TLX is damaged: it is not the size it should be");
    case ResourceCheck::ok:
      break;
  }

  const bool shown = gfx::registerDriver();
  if (!shown || !resetMouse()) {
    console::writeLine(buildTitle());
    console::writeLine("VGA and mouse are obligatory... Sorry...");
    console::flush();
    return failure(shown ? "no mouse" : "no display to open the window on");
  }

  gfx::initGraph();
  gfx::getPalette(savedPalette);
  // A start with a file (what a file manager's double click runs) goes
  // straight to the editing screen with the picture; the title picture is
  // for a start without one.
  if (startFile.empty()) showTitlePicture();
  else blankDisplay(true);
  drawEditingScreen();
  blankDisplay(false);
  if (resetMouse()) showPointer();
  // The click that ended the title is still held: the editing screen is up
  // in well under a millisecond, and the pen would write where the pointer
  // stands.
  waitRelease();

  pollMouse();
  leftPenCell = Cell{};
  rightPenCell = Cell{};
  readoutCellX = readoutCellY = kNoCell;
  readoutPointerX = mouseState.pointerX;
  readoutPointerY = mouseState.pointerY;
  exitRequested = false;
  snapMode = false;
  updateReadout();
  // The readout now shows the pointer's cell; remember it as shown, so that
  // leaving the canvas straight away brings 500 500.
  readoutCellX = mouseState.cellX;
  readoutCellY = mouseState.cellY;
  specialMode = false;
  applyMouseSpeed();
  screenSaverEnabled = false;
  resetIdleTimer();
  if (!startFile.empty()) openStartPicture(startFile);
  // The picture the editor starts with is where the history begins.
  forgetPictureHistory();

  runMainLoop();
  leave();
  return {};
}
