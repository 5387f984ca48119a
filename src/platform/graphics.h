// The graphics library's operations over the VGA memory, in the terms the
// program was written against: a current drawing colour, a solid fill colour,
// inclusive rectangles, the 8 x 8 code page 437 text font, and get/put image of
// any rectangle. Every operation is clipped to the screen.
#pragma once
#include <cstdint>
#include <string_view>

namespace gfx {

// Registers the VGA driver: false when the host has no display to show it on.
bool registerDriver();
// Enters the 640 x 480 16-colour mode (cleared screen, standard palette).
void initGraph();
// Leaves the graphics mode; the host shows the text screen again.
void closeGraph();
// Switches to the text mode for a while, the window staying open, and back
// to the 640 x 480 mode (cleared screen, standard palette).
void restoreCrtMode();
void setGraphMode();

void clearDevice();

// The palette record: 16 palette registers (colour -> DAC entry).
struct PaletteType {
  uint8_t size = 16;
  int8_t colors[16] = {};
};
void getPalette(PaletteType& palette);
void setAllPalette(const PaletteType& palette);
// Sets the look of colour c (through its palette register) in 6-bit levels.
void setRgbPalette(int colour, int red, int green, int blue);

void setColour(int colour);  // for rectangle, line and text
int colour();
void setFillColour(int colour);  // solid fill style for bar
int fillColour();

void bar(int x1, int y1, int x2, int y2);  // filled, corners in any order
void rectangle(int x1, int y1, int x2, int y2);
void line(int x1, int y1, int x2, int y2);
// Circle outline of radius r around (cx, cy) in the current colour, the
// midpoint walk: the four axis points (cx +- r, cy), (cx, cy +- r) lie on it.
void circle(int cx, int cy, int r);
void putPixel(int x, int y, int colour);
// A two-coloured picture of width x height pixels with its top-left corner
// at (x, y), its rows one after another in a packed string of bits from bit
// firstBit on (most significant first): a 1 in colour on, a 0 in colour off.
void putBitImage(int x, int y, const uint8_t* bits, uint32_t firstBit, int width, int height, int on,
                 int off);
int getPixel(int x, int y);

// Text in the 8 x 8 font, anchored at its top-left corner, current colour;
// clear font pixels leave the screen as it is. Bytes are code page 437.
void outTextXY(int x, int y, std::string_view text);
// The 8 rows of one glyph, most significant bit leftmost.
const uint8_t* glyph8x8(uint8_t code);

// Bytes needed to save rectangle (x1,y1)-(x2,y2): a 4-byte header (width and
// height) and one byte per pixel.
uint32_t imageSize(int x1, int y1, int x2, int y2);
// Copies the rectangle into buffer (imageSize bytes); pixels off the screen
// read as 0.
void getImage(int x1, int y1, int x2, int y2, uint8_t* buffer);
// Puts a saved rectangle back with its top-left corner at (x, y), clipped.
void putImage(int x, int y, const uint8_t* buffer);

}  // namespace gfx
