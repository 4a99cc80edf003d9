// Saving and loading a small layout, as every save, auto-save and undo
// point of a new layout does: the start layout (a few hundred cells, a
// depot, stops, turnout controllers and a train) written through the whole
// save driver into a file, and read back through the load driver.
#include <benchmark/benchmark.h>

#include <string>

#include "model/dep.h"
#include "model/grid.h"
#include "model/hst.h"
#include "model/layfile.h"
#include "model/line.h"
#include "operation/clock.h"
#include "operation/pts.h"
#include "platform/fio.h"
#include "platform/lng.h"
#include "platform/os.h"
#include "shell/app.h"
#include "shell/wire.h"

namespace {

bool Prepare() {
  static int done = 0;
  if (done) return done > 0;
  done = -1;
  Wire_InstallHooks();
  if (Fio_InitBuffers() != 0) return false;
  Lng_Init();
  const std::string d = ORBA_DATA_DIR;
  const std::u16string data = std::u16string(d.begin(), d.end()) + u'/';
  wch tmp[OS_MAX_PATH];
  if (Os_GetTempFolder(tmp, OS_MAX_PATH) != 0) return false;
  std::u16string work = std::u16string(tmp) + u"orbabench_smallsave";
  Os_CreateFolder(work.c_str());
  work += u'/';
  for (int i = 0; i <= 6; ++i) Fio_SetFolderPath(i, work.c_str());
  Fio_SetFolderPath(FOLDER_PROGRAM, data.c_str());
  if (Lng_LoadFile(u"orba.lng", 1) != 0) return false;
  if (Grid_Init() != 0) return false;
  Lin_Init();
  Dep_Init();
  Hst_Init();
  Pts_Init();
  Clk_Reset();
  Clk_SetLayoutScale(64);
  if (App_BuildStartLayout() != 0 || App_BuildStartTrain() != 0) return false;
  const wch name[] = u"small.nt3";
  for (size_t i = 0; i < sizeof name / sizeof name[0]; ++i) LayoutFileName[i] = name[i];
  Fio_SetFolderPath(FOLDER_LAYOUTS, work.c_str());
  done = 1;
  return true;
}

void BM_SmallLayoutSave(benchmark::State& state) {
  if (!Prepare()) {
    state.SkipWithError("the start layout could not be built");
    return;
  }
  for (auto _ : state)
    if (Lay_WriteFile(u"", nullptr) != LAY_SAVE_OK) state.SkipWithError("the save failed");
  state.counters["bytes"] = double(Fio_GetFileSize(u"small.nt3", FOLDER_LAYOUTS));
}
BENCHMARK(BM_SmallLayoutSave)->Unit(benchmark::kMicrosecond);

void BM_SmallLayoutLoad(benchmark::State& state) {
  if (!Prepare() || Lay_WriteFile(u"", nullptr) != LAY_SAVE_OK) {
    state.SkipWithError("the start layout could not be saved");
    return;
  }
  for (auto _ : state) {
    const int r = Lay_LoadFile(u"small.nt3");
    if (r != LAY_LOAD_OK) state.SkipWithError("the load failed");
  }
}
BENCHMARK(BM_SmallLayoutLoad)->Unit(benchmark::kMicrosecond);

}  // namespace
