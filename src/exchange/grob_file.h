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
// False on any failure (nothing is left behind then).
bool writeGrobFile(const std::string& dosName, const GrobDigits& digits);
// Reads the file into stream (keyword and digits, kGrobStreamBytes) and
// returns the number of failed checks: 0 when the file is a 131 x 64 GROB
// text whose digits may be decoded.
int readGrobFile(const std::string& dosName, char* stream);

extern std::string grobFileName;  // file name of the last save or load dialog

// S, + and icon 21: the picture to a file or to the calculator.
void exportGrob(bool toCalculator);
// L, - and icon 13: the picture from a file or from the calculator.
void importGrob(bool fromCalculator);
