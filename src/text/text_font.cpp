/*
 * Unpacks the resource file's font block into one byte per pixel, so that glyph lookups need no
 * bit arithmetic: 700 bytes give 5600 entries.
 */
#include "text/text_font.h"

#include "editor/resource.h"

TextFont textFont;  // the calculator's character set, as last loaded

void loadTextFont() {
  const std::vector<uint8_t> block =
      readResourceBlock(resource::kFontOffset, resource::kFontLength);
  for (size_t n = 0; n < textFont.bits.size(); ++n)
    textFont.bits[n] = (block[n / 8] & (0x80 >> (n % 8))) != 0 ? 1 : 0;
  for (size_t g = 0; g < textFont.widths.size(); ++g) textFont.widths[g] = block[700 + g];
}
