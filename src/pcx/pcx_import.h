// Importing a 16-colour PCX picture: it is shown full screen in its own
// colours, the user frames a region of it and marks the colours that become
// ink, and the region replaces the edited picture. importPcx
// asks for the name first; importNamedPcx does the rest, for pcxFileName.
#pragma once
#include <cstdint>
#include <string>

#include "pcx/pcx_header.h"
#include "platform/outcome.h"

extern std::string pcxFileName;   // the name typed for the PCX import
extern uint8_t pcxPalette[kPcxHeaderColours][3];  // the file's palette in 6-bit levels

constexpr long kPcxReadChunk = 50000;  // the read buffer of the decoding

// How an import ended, for its caller (the values as designed).
enum class PcxStatus : uint8_t {
  ran = 0,          // a region taken or not: graphics mode set again, the caller redraws everything
  noPicture = 1,    // the file failed to open for decoding: the caller redraws as for ran
  cancelled = 255,  // no name, or the file refused at its first test: the screen is untouched
};

// Everything after the name dialog: the file tests, the picture, the region,
// the colours and the notice. The ink flags are as importPcx leaves them
// before the dialog (clear).
PcxStatus importNamedPcx();

// The first test of a name: the file opens for reading and writing (a folder
// or a read-only file does not) and holds the header of a 640 x 480 picture
// of 4 planes of 1 bit with lines of 80 bytes. When it cannot be imported,
// why, in a few words ("no such file", "a 24-bit PCX").
Outcome<> pcxFileUsable(const std::string& name);
// Whether a PCX header is the kind the import shows; when not, what it is
// ("a 24-bit PCX", "a 16-colour PCX of 320 x 200, not 640 x 480").
Outcome<> pcxKindUsable(const uint8_t* header);
// The PCX error box, with the file's name and trouble in the message box
// meanwhile; for another kind of PCX, how to open it instead.
void showPcxRefusal(const std::string& trouble);

// Decodes pcxFileName onto the display, blanked meanwhile, and fills
// pcxPalette; noPicture when there is none (the file cannot be opened or has
// no header any more), else ran.
PcxStatus decodePcxToScreen();

// Colour number i shows entry i of pcxPalette: the DAC loaded, the palette
// registers 0..15 set to the identity.
void showPcxPalette();

// The box that says the file cannot be used; returns after a key or a button.
void showPcxErrorBox();

// The text-mode notice before the editing screen is drawn again.
void showRedrawNotice();

// Key F2, icon 5: the name dialog, then importNamedPcx.
PcxStatus importPcx();
