// The compositor over whole views: BM_ComposeView recomposes every cell of
// a 1920 x 1080 picture view of a dense layout (track on every row, element
// pictures, symbols, 50 trains in view) at zoom 1, 2 and 4, beside
// BM_GroundViewFloor, the same view over the ground alone, and
// BM_CopyViewFloor, one copy of a picture that size; BM_OverviewMap
// paints an overview map of a 4096 x 4096-cell area. The picture files are
// those the build generates into its data folder.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/benchdata.h"
#include "model/grid.h"
#include "platform/fio.h"
#include "platform/heap.h"
#include "render/compose.h"
#include "render/terrain.h"
#include "render/font.h"
#include "render/gfx.h"
#include "render/map.h"
#include "render/ovw.h"
#include "tools/render/demo_layout.h"

namespace {

int g_window;
enum { kGroundX = 3000 };

bool Prepare() {
  static int done = 0;
  if (done) return done > 0;
  done = -1;
  if (!Bench_LoadPictures()) return false;
  if (Gfx_SetZoomSet(4, 0) != 0 || Spr_LoadTerrainMasks() != 0 || Grid_Init() != 0) return false;
  // Dense: horizontal track on every other row of ballast, an element or
  // symbol every few cells, and 50 trains of 6 cells standing in view.
  std::vector<u32> elements;
  for (u32 bank : {0u, 4096u, 7168u, 8192u})
    for (u32 s = 96; s < 512; ++s)
      if (Gfx_GetSubPicture(bank + s, 0, 0, 0)) elements.push_back(bank + s);
  for (i32 y = 0; y < 80; ++y)
    for (i32 x = 0; x < 70; ++x) {
      u32 code = (y % 2 == 0) ? 4096 : ((x * 7 + y) % 5 == 0 && !elements.empty()) ? elements[(x + y * 3) % elements.size()]
                                                                                   : 0;
      Grid_SetCell(1000 + x, 1000 + y, 0, CellCode(code));
    }
  int trains = 0;
  for (i32 y = 0; y < 68 && trains < 50; y += 4)
    for (i32 x = 8; x < 60 && trains < 50; x += 16)
      if (demo::PlaceTrain(1000 + x, 1000 + y, 0, 1, 0, 6, 4, 645136, trains + 1)) ++trains;
  // The same ground without element pictures, symbols or trains: the
  // ground floor's area.
  for (i32 y = 0; y < 80; ++y)
    for (i32 x = 0; x < 70; ++x) Grid_SetCell(kGroundX + x, 1000 + y, 0, CellCode(y % 2 == 0 ? 4096 : 0));
  // The overview area: 4096 x 4096 cells with track every fourth row.
  for (i32 y = 0; y < 4096; y += 4)
    for (i32 x = 0; x < 4096; ++x) Grid_SetCell(8192 + x, 8192 + y, 0, CellCode((x & 255) ? 4096 : 8192 + 300));
  done = trains == 50 ? 1 : -1;
  return done > 0;
}

void BM_ComposeView(benchmark::State& state) {
  if (!Prepare()) {
    state.SkipWithError("graphics or layout set-up failed");
    return;
  }
  int scale = int(state.range(0));
  Map_OpenView(0, &g_window, MAP_MODE_PICTURE, scale, 1000, 1000, 0, 1920, 1080);
  for (auto _ : state) {
    Map_RedrawView(0);
    benchmark::DoNotOptimize(g_mapViews[0].back[0]);
  }
  state.counters["cells"] = double((1920 / (32 * scale) + 1) * (1080 / (16 * scale) + 1));
  Map_CloseView(0);
}
BENCHMARK(BM_ComposeView)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

// The floor the pictures stand on: the same view over the same ground
// (track on every other row, plain ground between) without any element
// picture, symbol or train. What it takes is the ground of every cell made
// or taken from the kept grounds, and transferred into the view; the
// layers over it cost the rest of BM_ComposeView.
void BM_GroundViewFloor(benchmark::State& state) {
  if (!Prepare()) {
    state.SkipWithError("graphics or layout set-up failed");
    return;
  }
  Map_OpenView(0, &g_window, MAP_MODE_PICTURE, int(state.range(0)), kGroundX, 1000, 0, 1920, 1080);
  for (auto _ : state) {
    Map_RedrawView(0);
    benchmark::DoNotOptimize(g_mapViews[0].back[0]);
  }
  Map_CloseView(0);
}
BENCHMARK(BM_GroundViewFloor)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

// The floor of a redraw: the 1920 x 1080 picture copied once from one
// buffer into another, every pixel read and written as a composition
// writes it at least once. Measured in the same run as BM_ComposeView, its
// ratio holds under any load.
void BM_CopyViewFloor(benchmark::State& state) {
  std::vector<u32> from(size_t(1920) * 1080, 0x00406080u), to(from.size());
  for (auto _ : state) {
    memcpy(to.data(), from.data(), from.size() * sizeof(u32));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CopyViewFloor)->Unit(benchmark::kMillisecond);

void BM_OverviewMap(benchmark::State& state) {
  if (!Prepare()) {
    state.SkipWithError("graphics or layout set-up failed");
    return;
  }
  Map_OpenView(0, &g_window, MAP_MODE_OVERVIEW, 4, 8192, 8192, 0, 1024, 1024);
  for (auto _ : state) {
    Map_RedrawView(0);
    benchmark::DoNotOptimize(g_mapViews[0].back[0]);
  }
  Map_CloseView(0);
}
BENCHMARK(BM_OverviewMap)->Unit(benchmark::kMillisecond);

}  // namespace
