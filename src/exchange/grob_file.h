// The GROB text file: 2211 bytes, the "%%HP:" line, the keyword and the
// digits in 64 rows of 34 with no line ends between them, then CR LF.
#pragma once
#include <string>

#include "exchange/grob_text.h"

// The 2211 bytes of the file: the header line and keyword, the digits, CR LF.
std::string grobFileText(const GrobDigits& digits);
// Writes digits to the file named like a DOS name. The file is written under
// a fresh name beside it and takes the target's place only when all of it
// has been written and closed, so a failure leaves the old file as it was.
// False on any failure (nothing is left behind then); trouble, when given,
// says why in a few words ("permission denied", "no such folder").
bool writeGrobFile(const std::string& dosName, const GrobDigits& digits, std::string* trouble = nullptr);
// The same for a host path (the file of "telmix FILE").
bool writeGrobFileAt(const std::string& hostPath, const GrobDigits& digits, std::string* trouble = nullptr);
// Reads the file into stream (keyword and digits, kGrobStreamBytes) and
// returns the number of failed checks: 0 when the file holds a 131 x 64 GROB,
// in any text form the calculator and its transfer programs write (the
// "%%HP:" line optional, any line ends, blanks between the digits, lower-case
// digits, anything after the last digit) or as a binary object. trouble, when
// given, says why it was refused ("no such file", "a GROB of 16 x 8, not
// 131 x 64").
int readGrobFile(const std::string& dosName, char* stream, std::string* trouble = nullptr);
// The same for a host path.
int readGrobFileAt(const std::string& hostPath, char* stream, std::string* trouble = nullptr);

extern std::string grobFileName;  // file name of the last save or load dialog
// Host path of the file the picture last came from or went to: a GROB that
// "telmix FILE" opened, or the last file S saved or L loaded; empty when
// none. Ctrl+S saves back to it.
extern std::string grobSaveBackPath;

// S, + and icon 21: the picture to a file or to the calculator.
void exportGrob(bool toCalculator);
// L, - and icon 13: the picture from a file or from the calculator.
void importGrob(bool fromCalculator);
// Ctrl+S: the picture to grobSaveBackPath, with the transfer box; sets
// grobIoError and grobIoReason as a save does.
void exportGrobToSaveBack();
