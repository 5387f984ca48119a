// The GROB text file: 2211 bytes, the "%%HP:" line, the keyword and the
// digits in 64 rows of 34 with no line ends between them, then CR LF.
#pragma once
#include <string>

#include "exchange/grob_text.h"
#include "exchange/io_error_box.h"
#include "platform/outcome.h"

// The 2211 bytes of the file: the header line and keyword, the digits, CR LF.
std::string grobFileText(const GrobDigits& digits);
// Writes digits to the file named like a DOS name. The file is written under
// a fresh name beside it and takes the target's place only when all of it
// has been written and closed, so a failure leaves the old file as it was.
// A failure (nothing is left behind then) says why in a few words
// ("permission denied", "no such folder").
Outcome<> writeGrobFile(const std::string& dosName, const GrobDigits& digits);
// The same for a host path (the file of "telmix FILE").
Outcome<> writeGrobFileAt(const std::string& hostPath, const GrobDigits& digits);
// Reads the file into stream (keyword and digits, kGrobStreamBytes) when it
// holds a 131 x 64 GROB, in any text form the calculator and its transfer
// programs write (the "%%HP:" line optional, any line ends, blanks between
// the digits, lower-case digits, anything after the last digit) or as a
// binary object. A failure says why it was refused ("no such file", "a GROB
// of 16 x 8, not 131 x 64").
Outcome<> readGrobFile(const std::string& dosName, char* stream);
// The same for a host path.
Outcome<> readGrobFileAt(const std::string& hostPath, char* stream);

extern std::string grobFileName;  // file name of the last save or load dialog
// Host path of the file the picture last came from or went to: a GROB that
// "telmix FILE" opened, or the last file S saved or L loaded; empty when
// none. Ctrl+S saves back to it.
extern std::string grobSaveBackPath;

// S, + and icon 21: the picture to a file or to the calculator. A failure is
// for showIoErrorBox.
GrobIoError exportGrob(bool toCalculator);
// L, - and icon 13: the picture from a file or from the calculator. A failure
// (the picture is kept then) is for showIoErrorBox.
GrobIoError importGrob(bool fromCalculator);
// Ctrl+S: the picture to grobSaveBackPath, with the transfer box; fails as a
// save does.
GrobIoError exportGrobToSaveBack();
// A save to grobSaveBackPath, or a load that makes it the picture's file,
// marks the picture saved in its history. The window title names that file
// and whether the picture has changed since (called by the main loop).
void showSaveBackInTitle();
