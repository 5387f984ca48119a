// The cross-hair loop that the shape tools share, and the one way their
// shapes reach the canvas: as a rubber band, restored, or committed.
#pragma once
#include <cstdint>
#include <functional>

#include "tools/pen.h"

// One button's drag for a shape tool: returns at once (false) when the button
// (0 left, 1 right) is not held, otherwise runs the drag to its commit and
// returns true.
using DragStep = std::function<bool(int button)>;

// The loop up to the committed shape: the pointer confined to the canvas and
// hidden, the cross-hair standing in for it, the left button's drag first.
// No key is read and there is no cancel; it ends only with a shape.
void runShapeToolLoop(const DragStep& dragStep);

// The loop with the usual ending: the pen cell redrawn, the pointer shown
// and given the whole screen.
void runShapeTool(const DragStep& dragStep);

// What a shape does to one of its cells.
enum class CellWrite {
  band,     // painted in markerColour on the canvas only
  restore,  // the canvas shows workImage again
  commit,   // written into workImage and both views
};

// Writes one cell of a shape; a cell outside the picture is skipped.
void writeShapeCell(int x, int y, CellWrite how, uint8_t value);

// The value a button writes: inkValue for the left, its opposite for the right.
uint8_t buttonValue(int button);

// The pointer's cell as last polled.
Cell pointerCell();
