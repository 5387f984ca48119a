// What the zoom window and the two bottom-strip panels cost: opening and
// closing each (save, draw, restore, and for zoom the 400 blocks and the 400
// canvas cells repainted), and one pass of the zoom loop with nothing
// happening, which is what the window spends while the user rests.
#include <benchmark/benchmark.h>

#include "app/startup.h"
#include "bench_editor.h"
#include "editor/editor_state.h"
#include "editor/mouse.h"
#include "editor/resource.h"
#include "editor/screen_layout.h"
#include "image/grob_image.h"
#include "platform/graphics.h"
#include "platform/mouse_driver.h"
#include "settings/backup_panel.h"
#include "settings/look_small_panel.h"
#include "settings/zoom.h"

namespace {

void prepareEditor() { prepareBenchEditor(); }

void BM_ZoomOpenAndClose(benchmark::State& state) {
  prepareEditor();
  for (auto _ : state) {
    ZoomState zoom;
    zoom.area = ZoomArea{40, 20};
    openZoomWindow(zoom);
    closeZoomWindow(zoom);
  }
}
BENCHMARK(BM_ZoomOpenAndClose)->Unit(benchmark::kMicrosecond);

void BM_ZoomIdlePass(benchmark::State& state) {
  prepareEditor();
  ZoomState zoom;
  zoom.area = ZoomArea{40, 20};
  openZoomWindow(zoom);
  for (auto _ : state) runZoomPass(zoom);
  closeZoomWindow(zoom);
}
BENCHMARK(BM_ZoomIdlePass)->Unit(benchmark::kNanosecond);

void BM_BackupPanelOpenAndClose(benchmark::State& state) {
  prepareEditor();
  for (auto _ : state) {
    PanelState panel;
    openBackupPanel(panel);
    closePanel(panel);
  }
}
BENCHMARK(BM_BackupPanelOpenAndClose)->Unit(benchmark::kMicrosecond);

void BM_LookSmallPanelOpenAndClose(benchmark::State& state) {
  prepareEditor();
  for (auto _ : state) {
    PanelState panel;
    openLookSmallPanel(panel);
    closePanel(panel);
  }
}
BENCHMARK(BM_LookSmallPanelOpenAndClose)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
