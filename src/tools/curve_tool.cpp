#include "tools/curve_tool.h"

#include <algorithm>
#include <cmath>

#include "editor/editor_state.h"
#include "editor/mouse.h"
#include "editor/screen_layout.h"
#include "image/canvas.h"

namespace {

CellWrite curveModeWrite(int mode) {
  switch (mode) {
    case kCurveBand: return CellWrite::band;
    case kCurveRestore: return CellWrite::restore;
    default: return CellWrite::commit;
  }
}

CurveSample sampleOf(CurvePoint p) { return CurveSample{p.x, p.y}; }

// The bending phase: the control point follows the pointer until a press.
CurvePoint bendCurve(CurvePoint p0, CurvePoint p2) {
  CurvePoint p1 = p0;
  // Until the first move the pen cell still holds the base line's end, in
  // canvas cells; from then on it holds the control point, in curveSpace.
  do {
    pollMouse();
    const CurvePoint here = controlPointAt(mouseState.pointerX, mouseState.pointerY);
    const Cell hereCell{here.x, here.y};
    if (!(hereCell == leftPenCell)) {
      drawCurve(p0, p1, p2, kCurveRestore, 0);
      leftPenCell = hereCell;
      p1 = here;
      drawCurve(p0, p1, p2, kCurveBand, 0);
    }
  } while (!anyButtonHeld());
  return p1;
}

bool curveDrag(int button) {
  if (!buttonHeld(button) || pointerCell().none()) return false;
  eraseCrossHair(leftPenCell.x, leftPenCell.y);
  const Cell start = pointerCell();
  pollMouse();
  // The band's end is where the pen cell says, so that its restore takes the
  // same cells.
  leftPenCell = pointerCell().none() ? start : pointerCell();
  drawCurveSegment(sampleOf(toCurveSpace(start)), sampleOf(toCurveSpace(leftPenCell)), kCurveBand, 0);
  do {
    pollMouse();
    const Cell here = pointerCell();
    if (!here.none() && !(here == leftPenCell)) {
      drawCurveSegment(sampleOf(toCurveSpace(start)), sampleOf(toCurveSpace(leftPenCell)), kCurveRestore, 0);
      leftPenCell = here;
      drawCurveSegment(sampleOf(toCurveSpace(start)), sampleOf(toCurveSpace(leftPenCell)), kCurveBand, 0);
    }
    updateReadout();
  } while (buttonHeld(button));
  drawCurveSegment(sampleOf(toCurveSpace(start)), sampleOf(toCurveSpace(leftPenCell)), kCurveRestore, 0);
  waitRelease();

  const Cell end = leftPenCell;
  const CurvePoint p0 = toCurveSpace(start), p2 = toCurveSpace(end);
  confinePointer(0, 0, 609, 368);
  paintCell(start.x, start.y, markerColour);
  paintCell(end.x, end.y, markerColour);
  drawCurve(p0, p0, p2, kCurveBand, 0);
  const CurvePoint p1 = bendCurve(p0, p2);
  // The value is the base line's button's, whichever button ends the bending.
  drawCurve(p0, p1, p2, kCurveCommit, buttonValue(button));
  confinePointer(kCanvasLeft, kCanvasTop, kCanvasRight, kCanvasBottom);
  waitRelease();
  return true;
}

}  // namespace

CurvePoint toCurveSpace(Cell c) {
  return CurvePoint{static_cast<uint8_t>(c.x + kCurveSpaceX), static_cast<uint8_t>(c.y + kCurveSpaceY)};
}

void bezierPoints(const CurvePoint* control, int c, int b, CurveSample* samples) {
  c = std::clamp(c, 1, kMaxControlPoints);
  b = std::clamp(b, 2, kMaxSamples);
  const int n = c - 1;
  double binomial[kMaxControlPoints];
  binomial[0] = 1.0;
  binomial[n] = 1.0;
  for (int i = 0; i <= n - 2; ++i) binomial[i + 1] = binomial[i] * (n - i) / (i + 1);
  const double dt = 1.0 / (b - 1);
  for (int k = 1; k <= b; ++k) {
    const double t = (k - 1) * dt;
    double f = 1.0, x, y;
    // Each branch keeps the ratio s at most 1.
    if (t <= 0.5) {
      for (int i = 0; i < n; ++i) f *= 1 - t;
      const double s = t / (1 - t);
      x = control[n].x;
      y = control[n].y;
      for (int i = n; i >= 1; --i) {
        x = s * x + binomial[i - 1] * control[i - 1].x;
        y = s * y + binomial[i - 1] * control[i - 1].y;
      }
    } else {
      for (int i = 0; i < n; ++i) f *= t;
      const double s = (1 - t) / t;
      x = control[0].x;
      y = control[0].y;
      for (int i = 1; i <= n; ++i) {
        x = s * x + binomial[i] * control[i].x;
        y = s * y + binomial[i] * control[i].y;
      }
    }
    // lround takes halves away from zero.
    samples[k - 1] = CurveSample{static_cast<int16_t>(std::lround(x * f)), static_cast<int16_t>(std::lround(y * f))};
  }
}

void drawCurveSegment(CurveSample from, CurveSample to, int mode, uint8_t value) {
  const CellWrite how = curveModeWrite(mode);
  const auto write = [how, value](int x, int y) {
    writeShapeCell(x - kCurveSpaceX, y - kCurveSpaceY, how, value);
  };
  stepLine(Cell{from.x, from.y}, Cell{to.x, to.y}, [&write](Cell c) { write(c.x, c.y); });
  write(from.x, from.y);
  write(to.x, to.y);
}

void drawCurve(CurvePoint p0, CurvePoint p1, CurvePoint p2, int mode, uint8_t value) {
  const CurvePoint control[3] = {p0, p1, p2};
  CurveSample samples[kMaxSamples];
  bezierPoints(control, 3, kCurveSamples, samples);
  // Samples 1, 3, ..., 99 counted from 1: the 50 points at t = 0, 2/98, ..., 1.
  for (int m = 0; m <= 48; ++m) drawCurveSegment(samples[2 * m], samples[2 * m + 2], mode, value);
}

CurvePoint controlPointAt(int pointerX, int pointerY) {
  // Not the canvas cell under the pointer: the row is one off, and kept so.
  const int x = std::clamp((pointerX + 1) / 4, 0, 152);
  const int y = std::clamp((pointerY + 1) / 4, 0, 92);
  return CurvePoint{static_cast<uint8_t>(x), static_cast<uint8_t>(y)};
}

void runCurveTool() {
  runShapeToolLoop(curveDrag);
  showPointer();
  confinePointer(0, 0, 639, 479);
  placePointer(304, 181);
  pollMouse();
  waitRelease();
  // The bending left a curveSpace point in the pen cell, which a special-mode
  // line would walk outside the picture: the pen takes the pointer's cell.
  leftPenCell = pointerCell();
}
