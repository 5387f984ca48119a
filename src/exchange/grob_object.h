// The calculator's graphics object of any size, in both of the forms the
// calculators exchange: the ASCII transfer text ("%%HP:" line, then
// "GROB w h" and the digits) and the binary object of a binary transfer
// ("HPHP48-" or "HPHP49-" and a letter, then the object's nibbles, low nibble
// of each byte first). In both, a row is padded to whole bytes and the
// leftmost pixel of each nibble is its least significant bit.
//
// The binary object: the GROB prolog 0x02B1E, the length field, the height
// and the width (20-bit fields of 5 nibbles, low nibble first), then the rows.
// The length counts the nibbles from the length field to the end:
// 15 + 2 x bytes per row x height. A 131 x 64 object is 1106 bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "image/grob_image.h"
#include "platform/outcome.h"

// Sides past this are refused by both readers.
constexpr long kGrobMaxSide = 8192;

// A monochrome picture, row by row: ink[y * width + x] is 1 for ink, 0 paper.
struct MonoPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> ink;
};

// The editor's picture as a MonoPicture of 131 x 64, and a MonoPicture of
// that size as the editor's picture.
MonoPicture monoPictureOf(const GrobImage& image);
GrobImage grobImageOf(const MonoPicture& picture);

enum class GrobForm { none, text, binary48, binary49 };

// The form the first bytes announce ("%%HP" or "GROB": text; "HPHP48-",
// "HPHP49-": binary), none otherwise.
GrobForm grobFormOf(const uint8_t* data, size_t size);

// The text form's header: the "%%HP:" line if any, the keyword "GROB" and
// the two sides; digitsAt is where the digits begin. A failure when there is
// no keyword, no two numbers or a side outside 1..kGrobMaxSide; sides then
// says whether two numbers were read (width and height hold them).
struct GrobTextHeader {
  long width = 0;
  long height = 0;
  bool sides = false;
  size_t digitsAt = 0;
};
Outcome<> readGrobTextHeader(const uint8_t* data, size_t size, GrobTextHeader& header);

// The binary form's fields, from its first 18 bytes (header, prolog, length,
// height and width). A failure when it is no GROB or a side lies outside
// 1..kGrobMaxSide; lengthMatches tells whether the length field fits.
struct BinaryGrobFields {
  unsigned long width = 0;
  unsigned long height = 0;
  bool lengthMatches = false;
};
constexpr size_t kBinaryGrobFieldBytes = 18;
Outcome<> readBinaryGrobFields(const uint8_t* head, BinaryGrobFields& fields);

// The text form as the calculator and its transfer programs write it: the
// "%%HP:" line optional, any line ends, white space between the digits,
// upper or lower case digits; bytes after the last digit are ignored (a
// trailing Ctrl-Z, blank lines). A failure (a short phrase such as "not a
// GROB file") when it is not a whole GROB.
Outcome<> parseGrobText(const uint8_t* data, size_t size, MonoPicture& picture);
// The binary form, 48 or 49; the length field must match the width and
// height. Bytes past the object (a block's padding) are ignored.
Outcome<> parseGrobBinary(const uint8_t* data, size_t size, MonoPicture& picture);

// The number of bytes the binary object of this size takes, header included.
size_t binaryGrobSize(int width, int height);
// The binary object, "HPHP48-" + romLetter (hp49 false) or "HPHP49-" + romLetter.
std::vector<uint8_t> binaryGrobObject(const MonoPicture& picture, bool hp49, char romLetter);

// The extent in bytes of the GROB object at the start of data: the text form
// through its last digit, the binary form by its length field. 0 when data
// does not start with a whole GROB. Cuts the padding a transfer adds (an
// XModem block's, whatever the calculator's memory held).
size_t grobObjectExtent(const uint8_t* data, size_t size);
