// One simulation tick with 100, 1,000, 10,000 and 100,000 moving trains, each
// running round its own loop of a network of 100,000 loops: the cost of a
// tick per moving train (goal: at most 10 ns). A simulated second is 100
// ticks, so a tick of 100,000 trains runs 10 times faster than real time when
// it takes at most 1 ms; x_real_time gives that multiple.
#include <benchmark/benchmark.h>

#include "bench/loopnet.h"
#include "model/line.h"
#include "shell/wire.h"

namespace {

enum : i32 { kLoops = 100000 };

bool g_built;

void BuildNetwork(void) {
  if (g_built) return;
  Wire_InstallHooks();
  Grid_Init();
  Lin_Init();
  for (i32 i = 0; i < kLoops; ++i) LoopNet_DrawLoop(i);
  g_built = true;
}

void BM_TrainTick(benchmark::State& state) {
  BuildNetwork();
  const i32 n = i32(state.range(0));
  Clk_Reset();
  Clk_ResetPhases();
  Clk_SetLayoutScale(64);
  LoopNet_StartTrains(n);
  const i32 moving = LoopNet_CountMoving();
  if (moving != n) state.SkipWithError("not every train is moving");
  for (auto _ : state) Clk_Tick();
  state.counters["moving"] = double(LoopNet_CountMoving());
  state.counters["ns_per_train"] =
      benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  // Simulated seconds per second of this core's time: a tick is 10 ms of
  // simulated time, the budget the tick is measured against.
  state.counters["x_real_time"] = benchmark::Counter(0.01, benchmark::Counter::kIsIterationInvariantRate);
  TrnList_FreeAll();
  Dep_Clear();
}
BENCHMARK(BM_TrainTick)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000);

}  // namespace
