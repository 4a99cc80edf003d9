// One pass of the program's main loop (App_IdleStep: the simulation tick
// with the views' redraws, the clock fields, the side steps and the overlay
// upkeep) with 1,000 and 10,000 moving trains, each round its own loop, and a
// 1280 x 640 picture view open on the first loops; beside it the bare tick of
// the same trains without a view. The difference is the work beside the
// train step.
#include <benchmark/benchmark.h>

#include "bench/benchdata.h"
#include "bench/loopnet.h"
#include "model/clkstate.h"
#include "model/line.h"
#include "render/map.h"
#include "render/terrain.h"
#include "shell/app.h"
#include "shell/ewin.h"
#include "shell/wire.h"

namespace {

enum : i32 { kLoops = 10000 };

int g_window;

bool Prepare() {
  static int done = 0;
  if (done) return done > 0;
  done = -1;
  Wire_InstallHooks();
  if (!Bench_LoadPictures() || Spr_LoadTerrainMasks() != 0 || Grid_Init() != 0) return false;
  Lin_Init();
  for (i32 i = 0; i < kLoops; ++i) LoopNet_DrawLoop(i);
  done = 1;
  return true;
}

// n trains running; with a view, view 0 open on the first loops.
bool StartRun(benchmark::State& state, i32 n, bool view) {
  if (!Prepare()) {
    state.SkipWithError("the data folder's pictures could not be read");
    return false;
  }
  Clk_Reset();
  Clk_ResetPhases();
  Clk_SetLayoutScale(64);
  LoopNet_StartTrains(n);
  if (LoopNet_CountMoving() != n) {
    state.SkipWithError("not every train is moving");
    return false;
  }
  Clk_SetSpeed(CLK_SPEED_MAX);
  if (view && Map_OpenView(0, &g_window, MAP_MODE_PICTURE, 1, 8, 8, 0, 1280, 640) != 0) {
    state.SkipWithError("no view");
    return false;
  }
  return true;
}

void EndRun(benchmark::State& state, i32 n) {
  state.counters["moving"] = double(LoopNet_CountMoving());
  state.counters["ns_per_train"] =
      benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  Map_CloseView(0);
  TrnList_FreeAll();
  Dep_Clear();
}

void BM_MainLoopPass(benchmark::State& state) {
  const i32 n = i32(state.range(0));
  if (!StartRun(state, n, true)) return;
  SimRunFlag = 1;
  for (auto _ : state) App_IdleStep();
  SimRunFlag = 0;
  EndRun(state, n);
}
BENCHMARK(BM_MainLoopPass)->Arg(1000)->Arg(10000);

void BM_TickWithoutViews(benchmark::State& state) {
  const i32 n = i32(state.range(0));
  if (!StartRun(state, n, false)) return;
  for (auto _ : state) Clk_Tick();
  EndRun(state, n);
}
BENCHMARK(BM_TickWithoutViews)->Arg(1000)->Arg(10000);

}  // namespace
