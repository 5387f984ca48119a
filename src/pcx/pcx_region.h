// The second half of the PCX import: a frame of the calculator picture's size
// moved over the PCX picture, and the conversion of the framed pixels into
// the edited picture through the colours the user marks as ink.
#pragma once
#include <array>
#include <cstdint>

#include "image/grob_image.h"
#include "pcx/pcx_header.h"
#include "platform/vga.h"

constexpr int kPcxFrameFirstColour = 12;  // light red, at the start of every import

struct PcxFrame {
  int x = 0, y = 0;                   // top-left corner; the outline is (x, y)-(x + 131, y + 63)
  int colour = kPcxFrameFirstColour;  // a colour number of the file's palette
};

extern PcxFrame pcxFrame;                               // the region frame of the running import
extern std::array<bool, kPcxHeaderColours> inkColours;  // the colours that become ink

// The frame's corner stays where the whole frame is on the screen.
constexpr int kPcxFrameMaxX = vga::kWidth - kGrobWidth - 1;  // 508
constexpr int kPcxFrameMaxY = vga::kHeight - kGrobHeight;    // 416

// Lets the user move the frame; true when a region was taken, its corner in
// pcxFrame. The screen is left as it was found.
bool choosePcxRegion();

// Shows the region at (fx, fy) enlarged, lets the user mark the ink colours
// and writes workImage from them.
void convertPcxRegion(int fx, int fy);

// Swatch k of the colour choice under pointer column x, or -1.
int swatchAt(int x);
