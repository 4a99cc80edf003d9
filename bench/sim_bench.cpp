// One simulation tick with 100, 1,000, 10,000 and 100,000 moving trains, each
// running round its own loop of a network of 100,000 loops: the cost of a
// tick per moving train (goal: at most 10 ns). A simulated second is 100
// ticks, so a tick of 100,000 trains runs 10 times faster than real time when
// it takes at most 1 ms; x_real_time gives that multiple. BM_TrainTickLoaded
// steps the same trains after a save and a load, as the program has them.
//
// Beside it, the memory floor of the tick (BM_TrainTickFloor): the reads a
// tick of as many trains makes for the trains it visits, without the train
// logic, measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "bench/loopnet.h"
#include "model/layfile.h"
#include "model/line.h"
#include "model/mcs.h"
#include "platform/fio.h"
#include "platform/heap.h"
#include "platform/os.h"
#include "platform/print.h"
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

// Steps that many ticks, counting the trains due in each (the visits of a
// tick's walk, which passes over the others): the visits a tick, on average.
u32 CountVisits(i32 ticks) {
  const TrnMovingArray& m = g_trnMoving;
  u64 visits = 0;
  for (i32 i = 0; i < ticks; ++i) {
    for (u32 k = m.begin; k < m.end; ++k)
      if (m.slots[k] && i32(m.due[k] - (m.tick + 1)) <= 0) ++visits;
    Clk_Tick();
  }
  return u32(visits / u32(ticks));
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
  // The time of a visit: the tick's time over the visits it makes.
  const u32 visits = CountVisits(1000);
  state.counters["visits_per_tick"] = double(visits);
  state.counters["ns_per_visit"] =
      benchmark::Counter(double(visits), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["ns_per_train"] =
      benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  // Simulated seconds per second of this core's time: a tick is 10 ms of
  // simulated time, the budget the tick is measured against.
  state.counters["x_real_time"] = benchmark::Counter(0.01, benchmark::Counter::kIsIterationInvariantRate);
  TrnList_FreeAll();
  Dep_Clear();
}
BENCHMARK(BM_TrainTick)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000);

// The tick of the same trains as the program has them: the network saved
// as the measuring layout (bench/mkloops.cpp) and read back. The set-up
// leaves the moving list in the order the trains left their depot places,
// the trains of a tick's departures side by side, and as they run at one
// speed, the trains due in a tick lie in one run of the array; a load lists
// them as the file does, by number, and then every tenth train is due, each
// a few slots after the last: the walk's scan finds them one by one. The
// records and grid blocks also lie where a load puts them.
void BM_TrainTickLoaded(benchmark::State& state) {
  BuildNetwork();
  Fio_InitBuffers();
  const i32 n = i32(state.range(0));
  Clk_Reset();
  Clk_ResetPhases();
  Clk_SetLayoutScale(64);
  LoopNet_StartTrains(n);
  wch tmp[OS_MAX_PATH], folder[OS_MAX_PATH];
  Os_GetTempFolder(tmp, OS_MAX_PATH);
  Fmt_Print(folder, OS_MAX_PATH, u"%sorba_sim_bench", tmp);
  Os_CreateFolder(folder);
  Fmt_Print(tmp, OS_MAX_PATH, u"%s\\", folder);
  Fio_SetFolderPath(FOLDER_LAYOUTS, tmp);
  const wch name[] = u"loops.nt3";
  for (int i = 0; i < int(sizeof name / sizeof name[0]); ++i) LayoutFileName[i] = name[i];
  const int saved = Lay_WriteFile(u"", nullptr);
  // The load lays out a grid of its own: the network is drawn again for
  // the benchmarks after this one.
  const int loaded = saved == LAY_SAVE_OK ? Lay_LoadFile(name) : LAY_LOAD_NO_FILE;
  g_built = false;
  Fio_DeleteFile(name, FOLDER_LAYOUTS);
  if (loaded > LAY_LOAD_WARNINGS) {
    state.SkipWithError("the layout was not saved and read back");
    return;
  }
  if (LoopNet_CountMoving() != n) state.SkipWithError("not every train is moving");
  for (auto _ : state) Clk_Tick();
  state.counters["moving"] = double(LoopNet_CountMoving());
  state.counters["visits_per_tick"] = double(CountVisits(1000));
  state.counters["x_real_time"] = benchmark::Counter(0.01, benchmark::Counter::kIsIterationInvariantRate);
  TrnList_FreeAll();
  Dep_Clear();
}
BENCHMARK(BM_TrainTickLoaded)->Arg(100000);

// The tick as the program runs it with the multi-cell symbols on (their
// definitions read, trains followed by their symbol objects) and a picture
// view over the first loops: every train entering a cell asks whether a
// view shows the cell, and the trains in the view carry their objects along.
int ShownViews(McsView* out, int max) {
  if (max < 1) return 0;
  out[0] = McsView{0, 0, 0, 80, 70, 0};
  return 1;
}

void BM_TrainTickFollowed(benchmark::State& state) {
  BuildNetwork();
  Fio_InitBuffers();
  const std::string d = ORBA_DATA_DIR;
  std::u16string folder(d.begin(), d.end());
  folder += u'/';
  Fio_SetFolderPath(0, folder.c_str());
  McsHooks hooks = {};
  hooks.pictureViews = ShownViews;
  Mcs_SetHooks(&hooks);
  Mcs_SetAnimationWord(MCS_ANIM_ALL);
  if (Mcs_Init() != 0 || !Mcs_FollowsTrains()) state.SkipWithError("the symbols do not follow the trains");
  const i32 n = i32(state.range(0));
  Clk_Reset();
  Clk_ResetPhases();
  Clk_SetLayoutScale(64);
  LoopNet_StartTrains(n);
  for (auto _ : state) Clk_Tick();
  state.counters["objects"] = double(Mcs_Count());
  state.counters["x_real_time"] = benchmark::Counter(0.01, benchmark::Counter::kIsIterationInvariantRate);
  TrnList_FreeAll();
  Dep_Clear();
  Mcs_Exit();
  Wire_InstallHooks();
}
BENCHMARK(BM_TrainTickFollowed)->Arg(100000);

// The floor of a tick: what it reads for the trains it visits, without the
// train logic. A tick visits the trains due, from the due array: for each it
// reads the first line of the record, the cell slots and the grid words of
// the cells the train holds and of the cell ahead. The floor reads the same
// for as many trains a pass as a tick visits, the trains in the order of
// their next visits, so that a train is read about as often as the tick
// visits it and the passes go round every train. Two ways: train by train,
// each read waiting on the one before as in a visit (record, slots, grid), and
// all of a pass's records, then all slots, then all grid words, so that the
// reads of different trains overlap as far as memory allows.
struct FloorPlan {
  std::vector<const TrainRec*> order;  // the trains by next visit, then by slot
  u32 perTick;                         // the trains a tick visits, on average
};

FloorPlan PlanFloor(i32 ticks) {
  FloorPlan plan;
  const TrnMovingArray& m = g_trnMoving;
  plan.perTick = CountVisits(ticks);
  std::vector<std::pair<u32, u32>> keyed;
  for (u32 k = m.begin; k < m.end; ++k)
    if (m.slots[k]) keyed.push_back({m.due[k] - m.tick, k});
  std::sort(keyed.begin(), keyed.end());
  for (const auto& e : keyed) plan.order.push_back(m.slots[e.second]);
  return plan;
}

inline u32 ReadCells(const TrainRec* t, const TrainCell* c) {
  u32 sum = 0;
  for (u32 i = 0; i <= t->LastCell; ++i)
    if (c[i].SavedCode != TRN_NO_CODE && c[i].GridWord) sum += *c[i].GridWord;
  const CellCode* ahead = Grid_StepInBlock(c[0].GridWord, c[0].X, c[0].Y, t->DirX, t->DirY);
  return ahead ? sum + *ahead : sum;
}

u32 ReadInTurn(const TrainRec* const* trains, u32 count) {
  u32 sum = 0;
  for (u32 i = 0; i < count; ++i) {
    const TrainRec* t = trains[i];
    sum += t->StateFlags + t->Speed + u32(t->StepCountdown) + ReadCells(t, Trn_Cells(t));
  }
  return sum;
}

u32 ReadBatch(const TrainRec* const* trains, u32 count, const TrainCell** cells) {
  u32 sum = 0;
  for (u32 i = 0; i < count; ++i) Heap_Prefetch(trains[i]);
  for (u32 i = 0; i < count; ++i) {
    const TrainRec* t = trains[i];
    const TrainCell* c = Trn_Cells(t);
    cells[i] = c;
    sum += t->StateFlags + t->Speed + u32(t->StepCountdown);
    const char* r = reinterpret_cast<const char*>(t);
    for (const char* p = reinterpret_cast<const char*>(c); p < r; p += 64) Heap_Prefetch(p);
  }
  for (u32 i = 0; i < count; ++i) {
    const TrainCell* c = cells[i];
    for (u32 k = 0; k <= trains[i]->LastCell; ++k)
      if (c[k].GridWord) Heap_Prefetch(c[k].GridWord);
  }
  for (u32 i = 0; i < count; ++i) sum += ReadCells(trains[i], cells[i]);
  return sum;
}

// A few dozen trains at a time: the lines asked for stay in the nearest cache
// until read.
u32 ReadBatched(const TrainRec* const* trains, u32 count) {
  enum : u32 { kBatch = 32 };
  const TrainCell* cells[kBatch];
  u32 sum = 0;
  for (u32 i = 0; i < count; i += kBatch) sum += ReadBatch(trains + i, std::min(u32(kBatch), count - i), cells);
  return sum;
}

void BM_TrainTickFloor(benchmark::State& state) {
  BuildNetwork();
  const i32 n = i32(state.range(0));
  const bool batched = state.range(1) != 0;
  Clk_Reset();
  Clk_ResetPhases();
  Clk_SetLayoutScale(64);
  LoopNet_StartTrains(n);
  const FloorPlan plan = PlanFloor(1000);
  const u32 total = u32(plan.order.size()), per = plan.perTick;
  // Two rounds end to end, so that a pass near the end reads on unbroken.
  std::vector<const TrainRec*> twice(plan.order);
  twice.insert(twice.end(), plan.order.begin(), plan.order.end());
  u32 at = 0;
  for (auto _ : state) {
    const TrainRec* const* pass = twice.data() + at;
    benchmark::DoNotOptimize(batched ? ReadBatched(pass, per) : ReadInTurn(pass, per));
    at += per;
    if (at >= total) at -= total;
  }
  state.counters["visits_per_tick"] = double(per);
  state.counters["ns_per_visit"] =
      benchmark::Counter(double(per), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["ns_per_train"] =
      benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["x_real_time"] = benchmark::Counter(0.01, benchmark::Counter::kIsIterationInvariantRate);
  TrnList_FreeAll();
  Dep_Clear();
}
BENCHMARK(BM_TrainTickFloor)->ArgNames({"trains", "batched"})->ArgsProduct({{10000, 100000}, {0, 1}});

}  // namespace
