// Rotate, flip and invert a selected area of workImage.
#pragma once
#include <cstdint>

#include "tools/select_area.h"

enum EffectKind : uint8_t {
  kRotate90 = 0,   // a quarter turn counter-clockwise
  kRotate180 = 1,
  kFlipX = 2,      // rows in reverse order
  kFlipY = 3,      // columns in reverse order
  kFlipDiagonal = 4,
  kInvert = 5,
};

// Kinds that need a square area.
inline bool effectNeedsSquare(int kind) { return kind == kRotate90 || kind == kRotate180 || kind == kFlipDiagonal; }

// The effect on an area already chosen, canvas and preview repainted as it
// goes. The square kinds expect x1 - x0 == y1 - y0.
void transformArea(int kind, const CellArea& area);

// Keys 0..5: the area dragged, then the effect of that kind.
void applyEffect(int kind);
