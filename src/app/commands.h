// The commands that the dispatch tables reach in the other subsystems, and
// the results they pass back to the main loop.
#pragma once
#include <cstdint>
#include <string>

extern std::string grobFileName;  // file name of the last save or load dialog
extern uint8_t grobIoError;       // non-zero after a failed GROB file operation
extern uint8_t pcxStatus;         // 255 when the PCX import was cancelled

enum class FileDialogMode { save, load, loadPcx };

void runPrintDialog();
int runTransferMenu();  // 1 send, 2 receive, other: nothing
void runConfigMenu();
int runEffectsMenu();   // an effect kind 0..5, other: nothing
void applyEffect(int kind);
void importPcx();
void runHelpScreen();
void runInfoPages();
void runCurveTool();
void runLineBoxTool(int variant);
void runCircleTool(int variant);
void runEllipseTool(int variant);
void runZoom();
void copySelection();
void pasteClip();
void runTextTool();
void runBackupPanel();
void runLookSmallPanel();
std::string fileNameDialog(FileDialogMode mode);
void exportGrob(bool toCalculator);
void importGrob(bool fromCalculator);
void showIoErrorBox();
