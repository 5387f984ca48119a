// The circle tool: variant 0 an outline, 1 a filled disc, dragged from the
// centre outwards. The ellipse tool shares its modes and octant walk.
#pragma once
#include <cstdint>
#include <functional>

#include "tools/shape_tool.h"

enum CircleVariant : int { kCircleOutline = 0, kDisc = 1 };

// Modes of drawCircle and drawEllipse.
enum CircleMode : int { kCircleBand = 0, kCircleRestore = 1, kCircleCommit = 2 };

CellWrite circleModeWrite(int mode);

// The integer nearest to the distance between two cells.
int circleRadius(Cell centre, Cell pointer);
// The integer nearest to r * sqrt(2) / 2: the last step of the octant walk.
int octantLimit(int r);
// The cells of the outline (filled false) or of the disc's four spans per
// step, in the order they are written; cells may repeat and may lie outside
// the picture.
void circleCells(int x, int y, int r, bool filled, const std::function<void(int, int)>& visit);

// The eight cells an outline takes from one step of its octant, in the
// order the circle and the ellipse write them: (x + p, y + q), (x + s, y + t),
// then the same mirrored below, then both mirrored to the left.
void visitEightCells(int x, int y, int p, int q, int s, int t, const std::function<void(int, int)>& visit);

void drawCircle(int16_t x, int16_t y, int r, int mode, uint8_t value, bool filled);

void runCircleTool(int variant);
