// The ellipse tool: variant 0 an outline, 1 filled, inside the box dragged
// from its top-left corner to its bottom-right one. The ellipse is the circle
// of the longer side's radius with the shorter axis scaled.
#pragma once
#include <cstdint>
#include <functional>

#include "tools/shape_tool.h"

enum EllipseVariant : int { kEllipseOutline = 0, kFilledEllipse = 1 };

struct EllipseShape {
  Cell centre;
  int R = 0;            // the radius along the longer side
  double k = 1.0;       // the scale of the shorter side, 0..1
  bool vertical = false;  // taller than wide
};

// The shape in the box from the anchor to the pointer's cell (right of and
// below the anchor).
EllipseShape ellipseShape(Cell anchor, Cell pointer);
// The integer nearest to v >= 0, halves going up.
int nearestUp(double v);
// The outline's cells (filled false) or the filled spans, in writing order;
// cells may repeat and may lie outside the picture.
void ellipseCells(const EllipseShape& shape, bool filled, const std::function<void(int, int)>& visit);

// mode as drawCircle's: 0 band, 1 restore, 2 commit.
void drawEllipse(const EllipseShape& shape, int mode, uint8_t value);
void fillEllipse(const EllipseShape& shape, uint8_t value);

void runEllipseTool(int variant);
