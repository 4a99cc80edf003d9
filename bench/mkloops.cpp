// Writes the large measuring layout: n loops (default 100,000) with one train
// running round each, the clock at a speed step (default the fastest, 20)
// and the first view on the first loops. Build with the benchmarks
// (tools/bench.sh, or cmake -DORBA_BENCH=ON, target orba_mkloops) and run
//   build/bench/orba_mkloops [n] [folder] [name] [speed]
// (defaults: 100000, the working folder, loops.nt3, 20); then start the
// program with the file (copied into its folder: tools/run.sh loops.nt3).
// With 100,000 loops the file (27 MB) is made in a few seconds.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/loopnet.h"
#include "model/clkstate.h"
#include "model/layfile.h"
#include "model/line.h"
#include "platform/fio.h"
#include "render/map.h"
#include "shell/wire.h"

namespace {

std::u16string Widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

}  // namespace

int main(int argc, char** argv) {
  const long n = argc > 1 ? strtol(argv[1], nullptr, 10) : 100000;
  std::string folder = argc > 2 ? argv[2] : ".";
  const std::string name = argc > 3 ? argv[3] : "loops.nt3";
  const long speed = argc > 4 ? strtol(argv[4], nullptr, 10) : long(CLK_SPEED_MAX);
  if (n < 1 || n > LOOPNET_MAX || name.size() >= OS_MAX_PATH || speed < 1 || speed > CLK_SPEED_MAX) {
    fprintf(stderr, "usage: orba_mkloops [1..%d] [folder] [name] [1..%d]\n", int(LOOPNET_MAX), int(CLK_SPEED_MAX));
    return 2;
  }
  if (folder.back() != '/') folder += '/';
  Wire_InstallHooks();
  Fio_InitBuffers();
  if (Grid_Init() != 0) return 1;
  Lin_Init();
  Clk_Reset();
  Clk_ResetPhases();
  Clk_SetLayoutScale(64);
  LoopNet_StartTrains(i32(n));
  const i32 moving = LoopNet_CountMoving();
  Clk_SetSpeed(i32(speed));
  MapView& v = g_mapViews[0];
  v.originX = 8, v.originY = 8, v.cursorX = 16, v.cursorY = 16, v.level = 0;
  const std::u16string file = Widen(name), dir = Widen(folder);
  for (size_t i = 0; i <= file.size(); ++i) LayoutFileName[i] = i < file.size() ? wch(file[i]) : 0;
  Fio_SetFolderPath(FOLDER_LAYOUTS, dir.c_str());
  const int r = Lay_WriteFile(dir.c_str(), nullptr);
  fprintf(stderr, "%ld loops, %d trains moving: %s%s %s (%d)\n", n, int(moving), folder.c_str(), name.c_str(),
          r == LAY_SAVE_OK ? "written" : "not written", r);
  return r == LAY_SAVE_OK && moving == n ? 0 : 1;
}
