// Reading the settings file at start-up: a file as the program writes it
// (every key of the table, the whole colour table, recent files, windows
// and fonts kept as they were), read from the disk and applied.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/fio.h"
#include "platform/lng.h"
#include "platform/os.h"
#include "render/pal.h"
#include "shell/cfg.h"
#include "shell/menu.h"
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
  Fio_SetFolderPath(FOLDER_PROGRAM, data.c_str());
  if (Lng_LoadFile(u"orba.lng", 1) != 0) return false;
  wch tmp[OS_MAX_PATH];
  if (Os_GetTempFolder(tmp, OS_MAX_PATH) != 0) return false;
  std::u16string work = std::u16string(tmp) + u"orbabench_settings";
  Os_CreateFolder(work.c_str());
  work += u'/';
  Fio_SetFolderPath(FOLDER_SETTINGS, work.c_str());
  Cfg_SetDefaults();
  // Kept keys, recent files and colours away from the defaults, so that the
  // file holds what a user's does.
  const char16_t kUser[] =
      u"[ORBA_385]\r\nFenster0=0,0,800,600,N,1,G\r\nFenster1=1,2,300,200,N,1,G\r\nFontVarSN=Arial\r\n"
      u"FontFixSN=Courier New\r\nSuchText0=depot\r\nSuchText1=yard\r\n";
  if (Cfg_ReadText(kUser, nullptr) != 0) return false;
  for (int i = 0; i < PAL_ENTRIES; i += 3) Pal_SetColour(i, u32(i * 0x010203) & 0xFFFFFF);
  Menu_RecentAdd(u"C:\\layouts\\b.nt3");
  Menu_RecentAdd(u"C:\\layouts\\a.nt3");
  if (Cfg_WriteSettings() != 0) return false;
  done = 1;
  return true;
}

void BM_SettingsRead(benchmark::State& state) {
  if (!Prepare()) {
    state.SkipWithError("the settings file could not be written");
    return;
  }
  for (auto _ : state) {
    int zoom = 0;
    if (Cfg_ReadSettings(&zoom) != 0) state.SkipWithError("the settings file was refused");
    benchmark::DoNotOptimize(zoom);
  }
  state.counters["bytes"] = double(Fio_GetFileSize(Cfg_FileName(), FOLDER_SETTINGS));
}
BENCHMARK(BM_SettingsRead)->Unit(benchmark::kMicrosecond);

}  // namespace
