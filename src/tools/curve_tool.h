// The curve tool: a base line dragged as with the line tool, which then bends
// into a quadratic Bezier curve towards the pointer until the next press.
#pragma once
#include <cstdint>

#include "tools/shape_tool.h"

// Curve points are canvas cells plus this offset, so that control points up
// to 11 cells left of and 14 above the picture stay non-negative bytes.
constexpr int kCurveSpaceX = 11;
constexpr int kCurveSpaceY = 14;

struct CurvePoint {  // a control point in curveSpace
  uint8_t x = 0;
  uint8_t y = 0;
};

struct CurveSample {  // a sample of the curve, in curveSpace
  int16_t x = 0;
  int16_t y = 0;
};

constexpr int kMaxControlPoints = 26;
constexpr int kMaxSamples = 102;
constexpr int kCurveSamples = 99;  // what the tool takes

// Modes of drawCurve and the segment drawer; not the circle's.
enum CurveMode : int { kCurveCommit = 0, kCurveBand = 1, kCurveRestore = 2 };

CurvePoint toCurveSpace(Cell c);
// Fills samples[0..b-1] with b points of the curve of the c control points
// (1 <= c <= 26, 2 <= b <= 102); the first sample is the first control point,
// the last the last one.
void bezierPoints(const CurvePoint* control, int c, int b, CurveSample* samples);
// The cells stepLine walks from one point to the other, then both points,
// written in mode after taking off the curveSpace offset.
void drawCurveSegment(CurveSample from, CurveSample to, int mode, uint8_t value);
// The polyline through the odd samples of 99.
void drawCurve(CurvePoint p0, CurvePoint p1, CurvePoint p2, int mode, uint8_t value);
// The control point under a pointer position: ((x + 1) div 4, (y + 1) div 4)
// capped at (152, 92).
CurvePoint controlPointAt(int pointerX, int pointerY);

void runCurveTool();
