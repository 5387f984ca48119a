/*
 * Draws text as square dots from the font's glyph bits; both functions read the shared dotPitch,
 * so it must be set before either is called.
 */
#include "exchange/dot_text.h"

#include "platform/graphics.h"
#include "text/text_font.h"

int dotPitch = 4;  // the dot text's pitch, set by its callers before drawing

void drawDotGlyph(int x0, int y0, int k, unsigned char code, int offColour, int onColour, int lastX) {
  for (int c = 0; c < 5; ++c) {
    const int x = x0 + dotPitch * (k + c);
    // Columns further right would overrun too, so the loop ends here.
    if (x + 2 > lastX) break;
    for (int r = 0; r < 5; ++r) {
      const int y = y0 + dotPitch * r;
      gfx::setFillColour(glyphBit(code, c, r) ? onColour : offColour);
      gfx::bar(x, y, x + 2, y + 2);
    }
  }
}

int drawDotText(int x0, int y0, std::string_view text, int offColour, int onColour, int lastX) {
  int column = 0;
  for (const char ch : text) {
    const auto code = static_cast<unsigned char>(ch);
    if (code < 32) continue;
    drawDotGlyph(x0, y0, column, code, offColour, onColour, lastX);
    column += glyphWidth(code) + 1;
  }
  return column;
}
