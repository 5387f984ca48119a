// The calculator's ASCII GROB text for the one picture size, 131 x 64: the
// keyword, the file header and the 2176 hexadecimal pixel digits shared by the
// file and the serial stream.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "image/grob_image.h"

constexpr int kGrobRowDigits = 34;                        // 136 pixels, 17 bytes of the calculator
constexpr int kGrobDigitCount = kGrobRowDigits * 64;      // 2176
constexpr int kGrobStreamBytes = 12 + kGrobDigitCount;    // keyword and digits, 2188
constexpr int kGrobFileBytes = 33 + kGrobDigitCount + 2;  // 2211

using GrobDigits = std::array<char, kGrobDigitCount>;

extern const char hexDigits[17];               // "0123456789ABCDEF"
extern const uint8_t nibblePatterns[16][4];    // entry v: bits 0..3 of v, leftmost pixel first
constexpr std::string_view grobKeyword = "GROB 131 64 ";
constexpr std::string_view grobHeader = "%%HP: T(1)A(D)F(.);\r\nGROB 131 64 ";

// The digits of workImage. Digit 32 of a row always has bit 3 set (column
// 131 outside the picture); digit 33 is always "0".
GrobDigits encodeGrobDigits();
// The same for any picture (the converter writes pictures it never edits).
GrobDigits encodeGrobDigits(const GrobImage& image);
// Writes all 131 x 64 pixels of workImage through plotCell, row by row from
// the top. A byte other than "0"-"9" or "A"-"F" is taken as 0.
void decodeGrobDigits(const char* digits);
// The value of one digit character; 0 for anything that is not an upper-case
// hexadecimal digit.
uint8_t grobDigitValue(char c);
// True when every one of the 2176 bytes is "0"-"9" or "A"-"F".
bool isGrobDigitText(const char* digits);
