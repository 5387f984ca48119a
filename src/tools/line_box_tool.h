// The line and box tool: variant 0 a box outline, 1 a filled box, 2 a line,
// dragged from one corner or end to the other.
#pragma once
#include <cstdint>

#include "tools/shape_tool.h"

enum LineBoxVariant : int { kBoxOutline = 0, kFilledBox = 1, kLine = 2 };

// The rubber band from a to b: the box's outline for both box variants, the
// line's cells for the line.
void drawLineBoxBand(int variant, Cell a, Cell b, CellWrite how);
// The shape from a to b written into the picture with value.
void commitLineBox(int variant, Cell a, Cell b, uint8_t value);

void runLineBoxTool(int variant);
