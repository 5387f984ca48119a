/*
 * Converts the 131 x 64 picture to its 2176 hexadecimal digits and back, four pixels to a digit.
 * Both directions use nibblePatterns: encoding searches it for the matching pixels, decoding
 * indexes it by the digit's value. Encoding reads whichever image it is given, while decoding
 * draws through plotCell.
 */
#include "exchange/grob_text.h"

#include "image/canvas.h"
#include "image/grob_image.h"

const char hexDigits[17] = "0123456789ABCDEF";  // digits as the calculator writes them

const uint8_t nibblePatterns[16][4] = {  // the four pixels of each digit value
    {0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {1, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 1, 0},
    {0, 1, 1, 0}, {1, 1, 1, 0}, {0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {1, 1, 0, 1},
    {0, 0, 1, 1}, {1, 0, 1, 1}, {0, 1, 1, 1}, {1, 1, 1, 1},
};

namespace {

// The entry of nibblePatterns that equals the four values.
int findPattern(const uint8_t (&pixels)[4]) {
  // Pixels must be exactly 0 or 1 to match: {1, 0, 1, 0} gives 5. Other values end in 0, a blank
  // digit.
  for (int v = 0; v < 16; ++v) {
    bool same = true;
    for (int m = 0; m < 4; ++m) same = same && nibblePatterns[v][m] == pixels[m];
    if (same) return v;
  }
  return 0;
}

}  // namespace

GrobDigits encodeGrobDigits(const GrobImage& image) {
  GrobDigits digits;
  // The loops below write digits 0 to 32 of each row, so digit 33 keeps this "0".
  digits.fill('0');
  for (int y = 0; y < 64; ++y) {
    char* row = digits.data() + kGrobRowDigits * y;
    for (int j = 0; j < 32; ++j) {
      const uint8_t four[4] = {image.at(4 * j, y), image.at(4 * j + 1, y), image.at(4 * j + 2, y),
                               image.at(4 * j + 3, y)};
      row[j] = hexDigits[findPattern(four)];
    }
    // Only three columns are left for this digit; the fixed 1 fills column 131, so a blank row
    // ends in "80".
    const uint8_t last[4] = {image.at(128, y), image.at(129, y), image.at(130, y), 1};
    row[32] = hexDigits[findPattern(last)];
  }
  return digits;
}

GrobDigits encodeGrobDigits() { return encodeGrobDigits(workImage); }

uint8_t grobDigitValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
  return 0;
}

bool isGrobDigitText(const char* digits) {
  for (int i = 0; i < kGrobDigitCount; ++i) {
    const char c = digits[i];
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

// digits must point at all 2176 characters, without the keyword.
void decodeGrobDigits(const char* digits) {
  for (int y = 0; y < 64; ++y) {
    for (int j = 0; j < kGrobRowDigits; ++j) {
      const uint8_t v = grobDigitValue(digits[kGrobRowDigits * y + j]);
      for (int m = 0; m < 4; ++m) {
        const int x = 4 * j + m;
        // A row's 34 digits reach column 135. This test drops columns 131 to 135, including the
        // bit the encoder sets at 131.
        if (x <= 130) plotCell(static_cast<int16_t>(x), static_cast<int16_t>(y), nibblePatterns[v][m]);
      }
    }
  }
}
