#include "app/dispatch.h"

#include "app/full_redraw.h"
#include "app/idle.h"
#include "app/undo_keys.h"
#include "editor/editor_state.h"
#include "editor/mouse.h"
#include "editor/screen_layout.h"
#include "effects/effects.h"
#include "effects/effects_menu.h"
#include "exchange/file_name_dialog.h"
#include "exchange/grob_file.h"
#include "exchange/io_error_box.h"
#include "exchange/transfer_menu.h"
#include "image/canvas.h"
#include "image/picture_history.h"
#include "pcx/pcx_import.h"
#include "platform/graphics.h"
#include "print/print_dialog.h"
#include "settings/backup_panel.h"
#include "settings/config_menu.h"
#include "settings/confirm_dialog.h"
#include "settings/look_small_panel.h"
#include "settings/zoom.h"
#include "text/help_screen.h"
#include "text/info_pages.h"
#include "text/text_tool.h"
#include "tools/circle_tool.h"
#include "tools/clipboard.h"
#include "tools/curve_tool.h"
#include "tools/ellipse_tool.h"
#include "tools/line_box_tool.h"
#include "tools/pen.h"
#include "ui/message_box.h"

namespace {

void toggleInk() {
  inkValue = static_cast<uint8_t>(1 - inkValue);
  drawColourIndicator();
}

// --- sequences shared by keys and icons -----------------------------------

// The PCX import either cancels (the screen is as it was, the icon still
// lit) or leaves a cleared screen, which the full redraw rebuilds.
void runPcxSequence() {
  const PcxStatus pcxStatus = importPcx();
  if (pcxStatus == PcxStatus::cancelled) {
    highlightIcon(5);
  } else {
    fullRedraw();
    setPalette();
  }
}

void runSaveSequence() {
  grobFileName = fileNameDialog(FileDialogMode::save);
  grobIoError = 0;
  if (!grobFileName.empty()) exportGrob(false);
  if (grobIoError != 0) showIoErrorBox();
}

void runLoadSequence() {
  grobFileName = fileNameDialog(FileDialogMode::load);
  grobIoError = 0;
  if (!grobFileName.empty()) importGrob(false);
  if (grobIoError != 0) showIoErrorBox();
}

// Ctrl+S: back to the file the picture came from or went to last; with none
// yet, the save sequence of S.
void runSaveBackSequence() {
  if (grobSaveBackPath.empty()) {
    runSaveSequence();
    return;
  }
  exportGrobToSaveBack();
  if (grobIoError != 0) showIoErrorBox();
}

void runTransferResult(int result) {
  if (result == 1) exportGrob(true);
  else if (result == 2) importGrob(true);
}

void runChosenEffect() {
  const int kind = runEffectsMenu();
  if (kind >= 0 && kind <= 5) applyEffect(kind);
}

bool canvasHasPointer() { return pointerIn(43, 54, 564, 307); }

// --- the key table ----------------------------------------------------------

void keySend() { flushKeys(); highlightIcon(2); exportGrob(true); highlightIcon(2); flushKeys(); }
void keyReceive() { flushKeys(); highlightIcon(2); importGrob(true); highlightIcon(2); flushKeys(); }
// A run of arrow scrolls is one step of the history.
void keyUp() { continueScrollRun(); scrollPicture(0); }
void keyDown() { continueScrollRun(); scrollPicture(1); }
void keyLeft() { continueScrollRun(); scrollPicture(2); }
void keyRight() { continueScrollRun(); scrollPicture(3); }
void keyHelp() { flushKeys(); highlightIcon(6); runHelpScreen(); highlightIcon(6); flushKeys(); }
void keyPcx() { flushKeys(); highlightIcon(5); runPcxSequence(); flushKeys(); }
void keyRedraw() { flushKeys(); fullRedraw(); flushKeys(); }
void keyGrid() {
  flushKeys();
  highlightIcon(16);
  gridOn = !gridOn;
  drawGrid(gridOn);
  highlightIcon(16);
  flushKeys();
}
void keyColour() { flushKeys(); hidePointer(); toggleInk(); showPointer(); flushKeys(); }
void keyBrush() { flushKeys(); cycleBrush(); flushKeys(); }
void keyNothing() {}
void keyBlank() { runScreenSaver(); }
void keyBackup() { backupPicture(); }
void keyRestore() { restorePicture(); }
void keyPrint() { flushKeys(); highlightIcon(1); runPrintDialog(); highlightIcon(1); waitRelease(); flushKeys(); }
void keyConfig() { flushKeys(); highlightIcon(3); runConfigMenu(); highlightIcon(3); waitRelease(); flushKeys(); }
void keyZoom() { flushKeys(); waitRelease(); highlightIcon(14); runZoom(); highlightIcon(14); flushKeys(); waitRelease(); }
void keyTransferMenu() {
  highlightIcon(2);
  runTransferResult(runTransferMenu());
  highlightIcon(2);
  flushKeys();
  waitRelease();
}
void keySave() { waitRelease(); flushKeys(); highlightIcon(21); runSaveSequence(); highlightIcon(21); flushKeys(); waitRelease(); }
constexpr uint16_t kKeyCtrlS = 19;  // the control code of Ctrl+S
void keySaveBack() { waitRelease(); flushKeys(); highlightIcon(21); runSaveBackSequence(); highlightIcon(21); flushKeys(); waitRelease(); }
void keyLoad() { waitRelease(); flushKeys(); highlightIcon(13); runLoadSequence(); highlightIcon(13); flushKeys(); waitRelease(); }
void keyExit() { highlightIcon(8); exitRequested = confirmAction(kConfirmExit); highlightIcon(8); waitRelease(); }
void keyClear() {
  highlightIcon(24);
  if (confirmAction(kConfirmClear)) clearPicture();
  highlightIcon(24);
  waitRelease();
  flushKeys();
}
void keyText() { highlightIcon(22); runTextTool(); highlightIcon(22); waitRelease(); flushKeys(); }
void keyEffects() { highlightIcon(4); waitRelease(); flushKeys(); runChosenEffect(); flushKeys(); highlightIcon(4); }
void keyRotate90() { applyEffect(0); }
void keyRotate180() { applyEffect(1); }
void keyFlipX() { applyEffect(2); }
void keyFlipY() { applyEffect(3); }
void keyFlipDiagonal() { applyEffect(4); }
void keyInvert() { applyEffect(5); }
void keySnap() { snapMode = true; }
void keyDefaultLock() {
  snapMode = false;
  specialMode = false;
  confinePointer(0, 0, 639, 439);
}
void keyVerticalOnly() {
  if (canvasHasPointer()) confinePointer(mouseState.pointerX, 54, mouseState.pointerX, 307);
}
void keyHorizontalOnly() {
  if (canvasHasPointer()) confinePointer(43, mouseState.pointerY, 564, mouseState.pointerY);
}
void keyCanvasLock() { confinePointer(43, 54, 565, 307); }
void keySpecial() { specialMode = true; }

struct KeyRow {
  uint16_t code;
  void (*run)();
};

constexpr KeyRow keyTable[] = {
    {'+', keySend},           {'-', keyReceive},
    {kKeyUp, keyUp},          {kKeyDown, keyDown},       {kKeyLeft, keyLeft},   {kKeyRight, keyRight},
    {kKeyF1, keyHelp},        {kKeyF2, keyPcx},          {kKeyF3, keyRedraw},   {kKeyF4, keyGrid},
    {kKeyF5, keyColour},      {kKeyF6, keyBrush},        {kKeyF7, keyNothing},  {kKeyF8, keyBlank},
    {kKeyF9, keyBackup},      {kKeyF10, keyRestore},
    {'P', keyPrint},          {'p', keyPrint},           {'C', keyConfig},      {'c', keyConfig},
    {'Z', keyZoom},           {'z', keyZoom},            {'H', keyTransferMenu}, {'h', keyTransferMenu},
    {'S', keySave},           {'s', keySave},            {'L', keyLoad},        {'l', keyLoad},
    {kKeyEsc, keyExit},       {kKeyBackspace, keyClear}, {'T', keyText},        {'t', keyText},
    {'E', keyEffects},        {'e', keyEffects},
    {'0', keyRotate90},       {'1', keyRotate180},       {'2', keyFlipX},       {'3', keyFlipY},
    {'4', keyFlipDiagonal},   {'5', keyInvert},
    {kKeyIns, keySnap},       {kKeyDel, keyDefaultLock}, {kKeyHome, keyVerticalOnly},
    {kKeyEnd, keyHorizontalOnly}, {kKeyPgUp, keyCanvasLock}, {kKeyPgDn, keySpecial},
    {26, undoPictureStep},    {25, redoPictureStep},     // Ctrl+Z, Ctrl+Y
    {kKeyCtrlS, keySaveBack},
};

// --- the icon table -----------------------------------------------------------
// Each row runs after the first highlightIcon of its icon and gives the second
// one itself (icon 5 leaves it to the PCX sequence).

void iconPrint() { waitRelease(); runPrintDialog(); highlightIcon(1); waitRelease(); flushKeys(); }
void iconTransfer() {
  const int result = runTransferMenu();
  waitRelease();
  runTransferResult(result);
  highlightIcon(2);
}
void iconConfig() { waitRelease(); runConfigMenu(); highlightIcon(3); }
void iconEffects() { waitRelease(); runChosenEffect(); highlightIcon(4); }
void iconPcx() { waitRelease(); runPcxSequence(); flushKeys(); }
void iconHelp() { waitRelease(); runHelpScreen(); highlightIcon(6); }
void iconInfo() { runInfoPages(); highlightIcon(7); }
void iconExit() { exitRequested = confirmAction(kConfirmExit); highlightIcon(8); }
void iconCurve() { waitRelease(); runCurveTool(); highlightIcon(9); waitRelease(); }
void iconBox() { waitRelease(); runLineBoxTool(0); highlightIcon(10); }
void iconCircle() { waitRelease(); runCircleTool(0); highlightIcon(11); }
void iconEllipse() { waitRelease(); runEllipseTool(0); highlightIcon(12); }
void iconLoad() { waitRelease(); runLoadSequence(); highlightIcon(13); }
void iconZoom() { waitRelease(); runZoom(); highlightIcon(14); }
void iconCopy() { waitRelease(); copySelection(); highlightIcon(15); }
void iconGrid() { gridOn = !gridOn; drawGrid(gridOn); highlightIcon(16); }
void iconLine() { waitRelease(); runLineBoxTool(2); highlightIcon(17); }
void iconFilledBox() { waitRelease(); runLineBoxTool(1); highlightIcon(18); }
void iconDisc() { waitRelease(); runCircleTool(1); highlightIcon(19); }
void iconFilledEllipse() { waitRelease(); runEllipseTool(1); highlightIcon(20); }
void iconSave() { waitRelease(); runSaveSequence(); highlightIcon(21); }
void iconText() { waitRelease(); runTextTool(); highlightIcon(22); }
void iconPaste() {
  waitRelease();
  if (clipExtentX != 0 || clipExtentY != 0) pasteClip();
  highlightIcon(23);
}
void iconClear() {
  if (confirmAction(kConfirmClear)) clearPicture();
  highlightIcon(24);
}

void (*const iconCommands[25])() = {
    nullptr,     iconPrint, iconTransfer, iconConfig, iconEffects, iconPcx,       iconHelp,
    iconInfo,    iconExit,  iconCurve,    iconBox,    iconCircle,  iconEllipse,   iconLoad,
    iconZoom,    iconCopy,  iconGrid,     iconLine,   iconFilledBox, iconDisc,    iconFilledEllipse,
    iconSave,    iconText,  iconPaste,    iconClear,
};

// --- the bottom-strip panels -----------------------------------------------------

void panelColour() { toggleInk(); }

struct PanelRow {
  int x1, y1, x2, y2;
  void (*run)();
};

constexpr PanelRow panelTable[] = {
    {13, 324, 147, 391, runBackupPanel},
    {158, 324, 292, 391, runLookSmallPanel},
    {448, 330, 504, 386, panelColour},
    {512, 330, 568, 386, cycleBrush},
};
// The Char Set panel (576,330)-(632,386) has no action.

// Scans icons first..last against the stored pointer; returns false when a
// command ended the scan (the curve tool).
bool scanIcons(int first, int last) {
  for (int i = first; i <= last; ++i) {
    const IconCorner& c = iconTable[i];
    if (!pointerIn(c.x, c.y, c.x + 24, c.y + 24)) continue;
    hidePointer();
    highlightIcon(i);
    iconCommands[i]();
    showPointer();
    waitRelease();
    flushKeys();
    if (screenSaverEnabled) resetIdleTimer();
    if (i == 9) return false;
  }
  return true;
}

}  // namespace

void dispatchKey(uint16_t code) {
  for (const KeyRow& row : keyTable) {
    if (row.code == code) {
      row.run();
      return;
    }
  }
}

void dispatchClick() {
  if (mouseState.pointerX < 80 && anyButtonHeld()) scanIcons(1, 8);
  if (mouseState.pointerX > 575 && anyButtonHeld()) scanIcons(9, 24);
  if (mouseState.pointerY > 319 && anyButtonHeld()) {
    for (const PanelRow& panel : panelTable) {
      if (!pointerIn(panel.x1, panel.y1, panel.x2, panel.y2)) continue;
      hidePointer();
      panel.run();
      showPointer();
    }
    if (screenSaverEnabled) resetIdleTimer();
    waitRelease();
    flushKeys();
  }
}
