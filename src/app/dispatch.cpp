/*
 * Keys are looked up by code in one table; clicks are tested against the icon squares and then the
 * panel rectangles. Both routes end in the same sequences for saving, loading, PCX, transfers and
 * effects, and differ in the highlighting, flushing and waiting around them. A command's highlight
 * takes two highlightIcon calls, one before and one after: key functions give both, icon functions
 * only the second, because scanIcons has given the first. Commands report back through shared
 * editor state such as exitRequested, gridOn and inkValue.
 */
#include "app/dispatch.h"

#include "app/desktop_clip.h"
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
#include "platform/keyboard.h"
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

// Swaps 0 and 1. The indicator is drawn straight onto the screen, so both callers have the pointer
// hidden first: keyColour does it itself, dispatchClick does it for the panel.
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
    // Only the cancelled path needs the second highlightIcon; after a full redraw the icons have
    // been drawn afresh.
    highlightIcon(kIconPcx);
  } else {
    fullRedraw();
    setPalette();
  }
}

// A GROB file operation or transfer that failed is said in the error box
// as soon as it returns.
void sayIfFailed(const GrobIoError& grobIoError) {
  if (!grobIoError.ok()) showIoErrorBox(grobIoError);
}

// A name left empty in the dialog saves or loads nothing, and is no failure.
void runSaveSequence() {
  // The shared name is replaced even when the dialog comes back empty, so an abandoned dialog
  // leaves grobFileName empty.
  grobFileName = fileNameDialog(FileDialogMode::save);
  if (grobFileName.empty()) return;
  const GrobIoError saved = exportGrob(false);
  sayIfFailed(saved);
  if (saved) showSavedMessage(grobFileName);
}

// Unlike a save, a load that worked shows no message.
void runLoadSequence() {
  grobFileName = fileNameDialog(FileDialogMode::load);
  if (!grobFileName.empty()) sayIfFailed(importGrob(false));
}

// Ctrl+S: back to the file the picture came from or went to last; with none
// yet, the save sequence of S.
void runSaveBackSequence() {
  if (grobSaveBackPath.empty()) {
    runSaveSequence();
    return;
  }
  const GrobIoError saved = exportGrobToSaveBack();
  sayIfFailed(saved);
  if (saved) showSavedMessage(grobSaveBackPath);
}

// A menu left without a choice gives some other result and does nothing.
void runTransferResult(int result) {
  if (result == kTransferSend) sayIfFailed(exportGrob(true));
  else if (result == kTransferReceive) sayIfFailed(importGrob(true));
}

void runChosenEffect() {
  const int kind = runEffectsMenu();
  // Leaving the menu gives a value outside the effect kinds. The test relies on kRotate90 being
  // the lowest kind and kInvert the highest, so a new kind must lie between them or move a bound.
  if (kind >= kRotate90 && kind <= kInvert) applyEffect(kind);
}

// Guards the two one-axis locks, which take the pointer's own position as a limit: off the canvas
// that position would be no sensible line to hold it to.
bool canvasHasPointer() { return pointerIn(kCanvasLeft, kCanvasTop, kCanvasRight - 1, kCanvasBottom); }

// --- the key table ----------------------------------------------------------

void keySend() { flushKeys(); highlightIcon(kIconTransfer); sayIfFailed(exportGrob(true)); highlightIcon(kIconTransfer); flushKeys(); }
// The first flush keeps earlier keystrokes from reaching the transfer, the last one keeps those
// typed during it from running as commands afterwards.
void keyReceive() { flushKeys(); highlightIcon(kIconTransfer); sayIfFailed(importGrob(true)); highlightIcon(kIconTransfer); flushKeys(); }
// A run of arrow scrolls is one step of the history.
void keyUp() { continueScrollRun(); scrollPicture(kScrollUp); }
void keyDown() { continueScrollRun(); scrollPicture(kScrollDown); }
void keyLeft() { continueScrollRun(); scrollPicture(kScrollLeft); }
void keyRight() { continueScrollRun(); scrollPicture(kScrollRight); }
void keyHelp() { flushKeys(); highlightIcon(kIconHelp); runHelpScreen(); highlightIcon(kIconHelp); flushKeys(); }
void keyPcx() { flushKeys(); highlightIcon(kIconPcx); runPcxSequence(); flushKeys(); }
void keyRedraw() { flushKeys(); fullRedraw(); flushKeys(); }
// gridOn is flipped before drawGrid, which is given the new state.
void keyGrid() {
  flushKeys();
  highlightIcon(kIconGrid);
  gridOn = !gridOn;
  drawGrid(gridOn);
  highlightIcon(kIconGrid);
  flushKeys();
}
void keyColour() { flushKeys(); hidePointer(); toggleInk(); showPointer(); flushKeys(); }
void keyBrush() { flushKeys(); cycleBrush(); flushKeys(); }
// F7 has a row so that it counts as found, and dispatchKey does not go on to look up the key's
// place.
void keyNothing() {}
void keyBlank() { runScreenSaver(); }
void keyBackup() { backupPicture(); }
void keyRestore() { restorePicture(); }
void keyPrint() { flushKeys(); highlightIcon(kIconPrint); runPrintDialog(); highlightIcon(kIconPrint); waitRelease(); flushKeys(); }
void keyConfig() { flushKeys(); highlightIcon(kIconConfig); runConfigMenu(); highlightIcon(kIconConfig); waitRelease(); flushKeys(); }
void keyZoom() { flushKeys(); waitRelease(); highlightIcon(kIconZoom); runZoom(); highlightIcon(kIconZoom); flushKeys(); waitRelease(); }
// The icon stays highlighted through both the menu and the transfer it starts.
void keyTransferMenu() {
  highlightIcon(kIconTransfer);
  runTransferResult(runTransferMenu());
  highlightIcon(kIconTransfer);
  flushKeys();
  waitRelease();
}
void keySave() { waitRelease(); flushKeys(); highlightIcon(kIconSave); runSaveSequence(); highlightIcon(kIconSave); flushKeys(); waitRelease(); }
constexpr uint16_t kKeyCtrlS = 19;  // the control code of Ctrl+S
void keySaveBack() { waitRelease(); flushKeys(); highlightIcon(kIconSave); runSaveBackSequence(); highlightIcon(kIconSave); flushKeys(); waitRelease(); }
void keyLoad() { waitRelease(); flushKeys(); highlightIcon(kIconLoad); runLoadSequence(); highlightIcon(kIconLoad); flushKeys(); waitRelease(); }
// Nothing ends here: the answer is only stored. It is stored either way, so a refusal also takes
// back an earlier request.
void keyExit() { highlightIcon(kIconExit); exitRequested = confirmAction(kConfirmExit); highlightIcon(kIconExit); waitRelease(); }
void keyClear() {
  highlightIcon(kIconClear);
  if (confirmAction(kConfirmClear)) clearPicture();
  highlightIcon(kIconClear);
  waitRelease();
  flushKeys();
}
void keyText() { highlightIcon(kIconText); runTextTool(); highlightIcon(kIconText); waitRelease(); flushKeys(); }
void keyEffects() { highlightIcon(kIconEffects); waitRelease(); flushKeys(); runChosenEffect(); flushKeys(); highlightIcon(kIconEffects); }
// The digit keys apply an effect at once, with neither the menu nor the icon's highlight.
void keyRotate90() { applyEffect(kRotate90); }
void keyRotate180() { applyEffect(kRotate180); }
void keyFlipX() { applyEffect(kFlipX); }
void keyFlipY() { applyEffect(kFlipY); }
void keyFlipDiagonal() { applyEffect(kFlipDiagonal); }
void keyInvert() { applyEffect(kInvert); }
void keySnap() { snapMode = true; }
void keyDefaultLock() {
  snapMode = false;
  specialMode = false;
  confinePointer(0, 0, 639, 439);
}
void keyVerticalOnly() {
  // Equal left and right limits pin the column: with the pointer at x = 300 it can move only up
  // and down, between the canvas edges.
  if (canvasHasPointer()) confinePointer(mouseState.pointerX, kCanvasTop, mouseState.pointerX, kCanvasBottom);
}
void keyHorizontalOnly() {
  if (canvasHasPointer()) confinePointer(kCanvasLeft, mouseState.pointerY, kCanvasRight - 1, mouseState.pointerY);
}
void keyCanvasLock() { confinePointer(kCanvasLeft, kCanvasTop, kCanvasRight, kCanvasBottom); }
void keySpecial() { specialMode = true; }

// The desktop's clipboard. The pointer is hidden (the key dispatch hides it);
// what happened stays in the message box until a key or a click.
void sayDesktopClipboard(const std::string& words) {
  // The words can be a failure's reason of any length, so they are fitted to the line first.
  messageBoxLine1(fitMessageLine(words));
  messageBoxLine2("(press a key or click to go on)");
  holdMessageUntilKeyOrClick();
}
constexpr uint16_t kKeyCtrlC = 3;   // the control codes of Ctrl+C and Ctrl+V
constexpr uint16_t kKeyCtrlV = 22;
// A copy changes nothing on the screen: only a failure is said.
void keyDesktopCopy() {
  flushKeys();
  if (const Outcome<> copied = copyToDesktop(); !copied) sayDesktopClipboard(copied.reason());
  flushKeys();
}
void keyDesktopPaste() {
  flushKeys();
  const Outcome<std::string> pasted = pasteFromDesktop();
  // Success and failure both end in the message box; the paste's own words give the size taken.
  sayDesktopClipboard(pasted ? pasted.value() : pasted.reason());
}

struct KeyRow {
  uint16_t code;
  void (*run)();
};

// Codes are compared exactly, so a letter needs a row for each case, and the first match wins: a
// second row for the same code would never run. The effect digits count from '0', so '1' is the
// half turn and '5' the inversion. The control codes are numbers of their own, which keeps Ctrl+C
// (3) apart from 'C' and 'c'.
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
    {kKeyCtrlC, keyDesktopCopy}, {kKeyCtrlV, keyDesktopPaste},
};

// --- the icon table -----------------------------------------------------------
// Each row runs after the first highlightIcon of its icon and gives the second
// one itself (icon 5 leaves it to the PCX sequence).

void iconPrint() { waitRelease(); runPrintDialog(); highlightIcon(kIconPrint); waitRelease(); flushKeys(); }
// The button that chose from the menu is let go before the transfer starts.
void iconTransfer() {
  const int result = runTransferMenu();
  waitRelease();
  runTransferResult(result);
  highlightIcon(kIconTransfer);
}
void iconConfig() { waitRelease(); runConfigMenu(); highlightIcon(kIconConfig); }
void iconEffects() { waitRelease(); runChosenEffect(); highlightIcon(kIconEffects); }
void iconPcx() { waitRelease(); runPcxSequence(); flushKeys(); }
void iconHelp() { waitRelease(); runHelpScreen(); highlightIcon(kIconHelp); }
void iconInfo() { runInfoPages(); highlightIcon(kIconInfo); }
void iconExit() { exitRequested = confirmAction(kConfirmExit); highlightIcon(kIconExit); }
void iconCurve() { waitRelease(); runCurveTool(); highlightIcon(kIconCurve); waitRelease(); }
void iconBox() { waitRelease(); runLineBoxTool(kBoxOutline); highlightIcon(kIconBox); }
void iconCircle() { waitRelease(); runCircleTool(kCircleOutline); highlightIcon(kIconCircle); }
void iconEllipse() { waitRelease(); runEllipseTool(kEllipseOutline); highlightIcon(kIconEllipse); }
void iconLoad() { waitRelease(); runLoadSequence(); highlightIcon(kIconLoad); }
void iconZoom() { waitRelease(); runZoom(); highlightIcon(kIconZoom); }
void iconCopy() { waitRelease(); copySelection(); highlightIcon(kIconCopy); }
void iconGrid() { gridOn = !gridOn; drawGrid(gridOn); highlightIcon(kIconGrid); }
void iconLine() { waitRelease(); runLineBoxTool(kLine); highlightIcon(kIconLine); }
void iconFilledBox() { waitRelease(); runLineBoxTool(kFilledBox); highlightIcon(kIconFilledBox); }
void iconDisc() { waitRelease(); runCircleTool(kDisc); highlightIcon(kIconDisc); }
void iconFilledEllipse() { waitRelease(); runEllipseTool(kFilledEllipse); highlightIcon(kIconFilledEllipse); }
void iconSave() { waitRelease(); runSaveSequence(); highlightIcon(kIconSave); }
void iconText() { waitRelease(); runTextTool(); highlightIcon(kIconText); }
void iconPaste() {
  waitRelease();
  // Either extent is enough: a clip one cell wide and six high has extents 0 and 5 and is pasted.
  // With both at zero the clipboard is empty and the click only flashes the icon.
  if (clipExtentX != 0 || clipExtentY != 0) pasteClip();
  highlightIcon(kIconPaste);
}
void iconClear() {
  if (confirmAction(kConfirmClear)) clearPicture();
  highlightIcon(kIconClear);
}

// Indexed by icon number, which starts at 1, hence the null first entry. scanIcons uses the same
// index for iconTable, highlightIcon and this array, so an icon added or moved must change in all
// of them together.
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

// The rectangles do not overlap, so one pointer position matches at most one row.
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
  // The loop goes on after a command and tests the later icons against the pointer as the command
  // left it.
  for (int i = first; i <= last; ++i) {
    const IconCorner& c = iconTable[i];
    // Each icon answers on a square reaching 24 pixels right and down from its corner.
    if (!pointerIn(c.x, c.y, c.x + 24, c.y + 24)) continue;
    hidePointer();
    highlightIcon(i);
    iconCommands[i]();
    showPointer();
    waitRelease();
    flushKeys();
    // The stamp is taken after the command, so time spent inside a tool or a help page does not
    // count towards the screen saver's limit.
    if (screenSaverEnabled) resetIdleTimer();
    // The curve icon is the first of the right-hand range, so none of the others there is tested
    // after it. dispatchClick does not read the result and goes on to its panel test.
    if (i == kIconCurve) return false;
  }
  return true;
}

// True means that a row was found, whatever its function did.
bool runKeyRow(uint16_t code) {
  for (const KeyRow& row : keyTable) {
    if (row.code == code) {
      row.run();
      return true;
    }
  }
  return false;
}

}  // namespace

void dispatchKey(uint16_t code) {
  // The character is tried first and the key's place only when it has no row: "&" on the 1 key
  // falls back to '1' and turns the picture by 180 degrees.
  if (runKeyRow(code)) return;
  // Mended: a digit-row key whose character has no row ("&", "é" on AZERTY)
  // runs the row of its place's digit.
  if (const uint8_t place = kbd::placeOfLastRead(); place != 0) runKeyRow(place);
}

// The three tests are separate, not alternatives, because the strips overlap. A click at (40, 350)
// first scans the left icons, since 40 < 80, and if none is hit it still reaches the backup panel,
// whose rectangle runs from (13, 324) to (147, 391). The button is asked for anew each time, and
// scanIcons waits for its release after a command, so a click that ran an icon does not normally
// go on to a panel.
void dispatchClick() {
  if (mouseState.pointerX < 80 && anyButtonHeld()) scanIcons(kIconPrint, kIconExit);
  if (mouseState.pointerX > 575 && anyButtonHeld()) scanIcons(kIconCurve, kIconClear);
  if (mouseState.pointerY > 319 && anyButtonHeld()) {
    for (const PanelRow& panel : panelTable) {
      if (!pointerIn(panel.x1, panel.y1, panel.x2, panel.y2)) continue;
      hidePointer();
      panel.run();
      showPointer();
    }
    // This tail runs even when no panel was hit, as on the Char Set panel, so such a click still
    // counts as activity and is waited out.
    if (screenSaverEnabled) resetIdleTimer();
    waitRelease();
    flushKeys();
  }
}
