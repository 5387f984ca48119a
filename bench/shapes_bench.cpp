// The cost of one rubber-band move of the shape tools at their largest: the
// old band restored and the new one painted, cell by cell, nothing else.
#include <benchmark/benchmark.h>

#include "app/startup.h"
#include "bench_editor.h"
#include "editor/editor_state.h"
#include "editor/mouse.h"
#include "editor/resource.h"
#include "editor/screen_layout.h"
#include "image/canvas.h"
#include "image/grob_image.h"
#include "platform/graphics.h"
#include "tools/circle_tool.h"
#include "tools/curve_tool.h"
#include "tools/line_box_tool.h"

namespace {

void prepareEditor() { prepareBenchEditor(); }

// Cells of the outline inside the picture, as the band paints them.
int circleCellCount(int r) {
  int n = 0;
  circleCells(0, 0, r, false, [&n](int x, int y) { n += x >= 0 && x < kGrobWidth && y >= 0 && y < kGrobHeight; });
  return n;
}

// The centre at one corner, the pointer between the opposite corner (r = 144)
// and the cell beside it (r = 143), as the circle's drag step moves it.
void BM_CircleBandMove(benchmark::State& state) {
  prepareEditor();
  const Cell centre{0, 0};
  Cell pointer{130, 63}, other{128, 63};
  drawCircle(0, 0, circleRadius(centre, pointer), kCircleBand, 0, false);
  for (auto _ : state) {
    drawCircle(0, 0, circleRadius(centre, pointer), kCircleRestore, 0, false);
    redrawCell(pointer.x, pointer.y);
    std::swap(pointer, other);
    drawCircle(0, 0, circleRadius(centre, pointer), kCircleBand, 0, false);
    paintCell(pointer.x, pointer.y, 11);
  }
  state.counters["cells"] = circleCellCount(144) + circleCellCount(143) + 2;
}
BENCHMARK(BM_CircleBandMove)->Unit(benchmark::kMicrosecond);

// The full-width box, its far corner moving by one cell and back.
void BM_BoxBandMove(benchmark::State& state) {
  prepareEditor();
  const Cell start{0, 0};
  Cell end{130, 63}, other{130, 62};
  drawLineBoxBand(kFilledBox, start, end, CellWrite::band);
  for (auto _ : state) {
    drawLineBoxBand(kFilledBox, start, end, CellWrite::restore);
    std::swap(end, other);
    drawLineBoxBand(kFilledBox, start, end, CellWrite::band);
  }
  state.counters["cells"] = 2 * (2 * 131 + 2 * 64);  // two outlines, corners twice
}
BENCHMARK(BM_BoxBandMove)->Unit(benchmark::kMicrosecond);

// A curve across the picture whose control point moves by one cell and back.
void BM_CurveBendMove(benchmark::State& state) {
  prepareEditor();
  const CurvePoint p0 = toCurveSpace({0, 63}), p2 = toCurveSpace({130, 63});
  CurvePoint p1{76, 0}, other{77, 0};
  drawCurve(p0, p1, p2, kCurveBand, 0);
  for (auto _ : state) {
    drawCurve(p0, p1, p2, kCurveRestore, 0);
    std::swap(p1, other);
    drawCurve(p0, p1, p2, kCurveBand, 0);
  }
}
BENCHMARK(BM_CurveBendMove)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
