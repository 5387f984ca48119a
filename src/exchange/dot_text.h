// Text in the calculator's own 5 x 5 glyphs, drawn as square dots: each dot
// a solid 3 x 3 bar, pitch 4 (dots apart) or 3 (dots touching). Every dot of a
// glyph is drawn, in the on or the off colour, so a glyph is opaque.
#pragma once
#include <string_view>

extern int dotPitch;  // distance between dots of the dot text, 4 or 3

// Draws text from glyph column 0 at (x0, y0); a code below 32 is skipped and
// does not advance. Returns the column after the last glyph. Dots that would
// reach past lastX are left out, so a box's frame stays whole.
int drawDotText(int x0, int y0, std::string_view text, int offColour, int onColour, int lastX = 639);
// Draws one glyph with its first column at glyph column k.
void drawDotGlyph(int x0, int y0, int k, unsigned char code, int offColour, int onColour, int lastX = 639);
