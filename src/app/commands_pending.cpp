// Commands whose windows and tools are not part of the editor yet. Each is
// reached from its key, icon or panel, which highlights as usual, and returns
// at once without touching the picture. A command moves out of this file when
// it is built in its own folder.
#include "app/commands.h"

std::string grobFileName;  // file name of the last save or load dialog
uint8_t grobIoError = 0;   // non-zero after a failed GROB file operation
uint8_t pcxStatus = 0;     // 255 when the PCX import was cancelled

void runPrintDialog() {}
int runTransferMenu() { return 0; }
void runConfigMenu() {}
int runEffectsMenu() { return 255; }
void applyEffect(int) {}
void importPcx() { pcxStatus = 255; }
void runHelpScreen() {}
void runInfoPages() {}
void runCurveTool() {}
void runLineBoxTool(int) {}
void runCircleTool(int) {}
void runEllipseTool(int) {}
void copySelection() {}
void pasteClip() {}
void runTextTool() {}
std::string fileNameDialog(FileDialogMode) { return {}; }
void exportGrob(bool) {}
void importGrob(bool) {}
void showIoErrorBox() {}
