// Importing a 16-colour PCX picture: it is shown full screen in its own
// colours, the user frames a region of it and marks the colours that become
// ink, and the region replaces the edited picture. importPcx
// asks for the name first; importNamedPcx does the rest, for pcxFileName.
#pragma once
#include <cstdint>
#include <string>

extern std::string pcxFileName;   // the name typed for the PCX import
extern uint8_t pcxPalette[16][3];  // the file's palette in 6-bit levels

constexpr uint32_t kPcxHeaderBytes = 128;
constexpr long kPcxReadChunk = 50000;  // the read buffer of the decoding

// Everything after the name dialog: the file tests, the picture, the region,
// the colours and the notice. pcxStatus and the ink flags are as importPcx
// leaves them before the dialog (0 and clear).
void importNamedPcx();

// The first test of a name: the file opens for reading and writing (a folder
// or a read-only file does not) and holds the header of a 640 x 480 picture
// of 4 planes of 1 bit with lines of 80 bytes.
bool pcxFileUsable(const std::string& name);
// Why the file cannot be imported, in a few words ("no such file", "a 24-bit
// PCX"); empty when it can.
std::string pcxFileTrouble(const std::string& name);
// What a PCX header is when it is not the kind the import shows ("a 24-bit
// PCX", "a 16-colour PCX of 320 x 200, not 640 x 480"); empty for that kind.
std::string pcxKindTrouble(const uint8_t* header);
// The PCX error box, with the file's name and trouble in the message box
// meanwhile; for another kind of PCX, how to open it instead.
void showPcxRefusal(const std::string& trouble);

// Decodes pcxFileName onto the display, blanked meanwhile, and fills
// pcxPalette; pcxStatus 1 when there is no picture (the file cannot be opened
// or has no header any more), else 0.
void decodePcxToScreen();

// Colour number i shows entry i of pcxPalette: the DAC loaded, the palette
// registers 0..15 set to the identity.
void showPcxPalette();

// The box that says the file cannot be used; returns after a key or a button.
void showPcxErrorBox();

// The text-mode notice before the editing screen is drawn again.
void showRedrawNotice();

extern uint8_t pcxStatus;  // 255 when the PCX import was cancelled

// Key F2, icon 5: the name dialog, then importNamedPcx.
void importPcx();
