// orba_render: renders a region of a layout into a BMP through the same
// redraw path the layout views use (view slot 0 and its back buffer).
//
//   orba_render OUT.bmp [--layout FILE] [--mode 1|2|3] [--scale N]
//               [--level L] [--x X] [--y Y] [--width W] [--height H]
//               [--zoomset 1|2|4] [--night] [--dusk] [--grid] [--data DIR]
//               [--start [TICKS]] [--portals] [--save DIR NAME]
//
// Without --layout the demo layout built in code is drawn (origin 100, 100)
// together with the scene (origin 300, 100, 64 x 40 cells); with --start the
// program's start layout and train instead (the train run on for TICKS
// simulation steps), the view at the layout unless --x and --y say otherwise;
// with --portals every tunnel portal and ramp shape alone and side by side
// (origin 100, 100). --save also writes the layout drawn as NAME in the
// folder DIR, so the demo scene can be opened in the programs themselves.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "model/grid.h"
#include "model/layfile.h"
#include "model/line.h"
#include "operation/clock.h"
#include "platform/lng.h"
#include "shell/app.h"
#include "platform/fio.h"
#include "platform/heap.h"
#include "render/compose.h"
#include "render/terrain.h"
#include "render/daylight.h"
#include "render/font.h"
#include "render/gfx.h"
#include "render/map.h"
#include "shell/wire.h"
#include "tools/render/demo_layout.h"
#include "tools/render/demo_portals.h"
#include "tools/render/demo_scene.h"
#include "tools/render/demo_vehicles.h"

static std::u16string Widen(const std::string& s) {
  std::u16string w;
  for (unsigned char c : s) w += char16_t(c);
  return w;
}

static void Put32(std::vector<unsigned char>& b, u32 v) {
  for (int i = 0; i < 4; ++i) b.push_back((unsigned char)(v >> (8 * i)));
}

static int WriteBmp(const char* path, const u32* px, i32 w, i32 h) {
  std::vector<unsigned char> b;
  u32 size = 54 + u32(w) * u32(h) * 4;
  b.push_back('B');
  b.push_back('M');
  Put32(b, size);
  Put32(b, 0);
  Put32(b, 54);
  Put32(b, 40);
  Put32(b, u32(w));
  Put32(b, u32(-h));  // top-down
  Put32(b, 1 | (32 << 16));
  Put32(b, 0);
  Put32(b, u32(w) * u32(h) * 4);
  Put32(b, 2835);
  Put32(b, 2835);
  Put32(b, 0);
  Put32(b, 0);
  for (i32 i = 0; i < w * h; ++i) Put32(b, px[i] & 0xFFFFFF);
  FILE* f = fopen(path, "wb");
  if (!f) return 1;
  size_t n = fwrite(b.data(), 1, b.size(), f);
  fclose(f);
  return n == b.size() ? 0 : 1;
}

// The layout in memory as `name` in the folder `dir`.
static int SaveLayout(const std::string& dir, const std::string& name) {
  const std::u16string file = Widen(name), folder = Widen(dir.empty() || dir.back() == '/' ? dir : dir + "/");
  if (file.size() >= OS_MAX_PATH) return 1;
  for (size_t i = 0; i <= file.size(); ++i) LayoutFileName[i] = i < file.size() ? wch(file[i]) : 0;
  Fio_SetFolderPath(FOLDER_LAYOUTS, folder.c_str());
  return Lay_WriteFile(folder.c_str(), nullptr);
}

int main(int argc, char** argv) {
  // An option in place of the output name is a request for help, not a
  // file to write.
  if (argc < 2 || argv[1][0] == '-') {
    fprintf(stderr,
            "usage: orba_render OUT.bmp [--layout FILE] [--mode 1|2|3] [--scale N] [--level L] [--x X] [--y Y]\n"
            "       [--width W] [--height H] [--zoomset 1|2|4] [--night] [--dusk] [--grid] [--data DIR]\n"
            "       [--start [TICKS]] [--portals] [--save DIR NAME]\n");
    return 2;
  }
  std::string out = argv[1], layout, data = ORBA_DATA_DIR, saveDir, saveName;
  int mode = 1, scale = 1, zoomSet = 4, night = 0, dusk = 0, grid = 0, start = 0, placed = 0, portals = 0;
  long startTicks = 0;
  i32 level = 0, x = 100, y = 100, width = 1024, height = 768;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : "0";
    if (a == "--layout") layout = v, ++i;
    else if (a == "--mode") mode = atoi(v), ++i;
    else if (a == "--scale") scale = atoi(v), ++i;
    else if (a == "--level") level = atoi(v), ++i;
    else if (a == "--x") x = atoi(v), ++i, placed = 1;
    else if (a == "--y") y = atoi(v), ++i, placed = 1;
    else if (a == "--start") {
      start = 1;
      if (i + 1 < argc && argv[i + 1][0] != '-') startTicks = atol(argv[++i]);
    }
    else if (a == "--width") width = atoi(v), ++i;
    else if (a == "--height") height = atoi(v), ++i;
    else if (a == "--zoomset") zoomSet = atoi(v), ++i;
    else if (a == "--data") data = v, ++i;
    else if (a == "--night") night = 1;
    else if (a == "--dusk") dusk = 1;
    else if (a == "--grid") grid = 1;
    else if (a == "--portals") portals = 1;
    else if (a == "--save" && i + 2 < argc) saveDir = argv[i + 1], saveName = argv[i + 2], i += 2;
    else {
      fprintf(stderr, "unknown option %s\n", a.c_str());
      return 2;
    }
  }
  // The view's origin must be a cell of the grid: the views read the cells
  // from there on without checking.
  if (x < 0 || y < 0 || x >= GRID_SIZE || y >= GRID_SIZE) {
    fprintf(stderr, "the view's corner %d, %d lies outside the grid (0 to %d)\n", x, y, GRID_SIZE - 1);
    return 2;
  }
  Wire_InstallHooks();
  Heap_Init();
  Fio_InitBuffers();
  if (!data.empty() && data.back() != '/') data += '/';
  Fio_SetFolderPath(0, Widen(data).c_str());
  Disp_SetNativeScreen(32, 0);
  int r = Gfx_Init();
  if (r != GFX_INIT_OK && r != GFX_INIT_LOW_COLOUR) {
    fprintf(stderr, "graphics store: %d\n", r);
    return 1;
  }
  if (zoomSet != 1) Gfx_SetZoomSet(zoomSet, 0);
  Spr_LoadTerrainMasks();
  if (Grid_Init() != 0) return 1;
  if (!layout.empty()) {
    // A layout file is named relative to the layouts folder: its own.
    const size_t slash = layout.find_last_of('/');
    if (slash != std::string::npos) {
      Fio_SetFolderPath(FOLDER_LAYOUTS, Widen(layout.substr(0, slash + 1)).c_str());
      layout.erase(0, slash + 1);
    }
    r = Lay_LoadFile(Widen(layout).c_str());
    if (r != 0) {
      fprintf(stderr, "layout: %d\n", r);
      return 1;
    }
  } else if (start) {
    Lng_Init();
    Lin_Init();
    Clk_Reset();
    Clk_ResetPhases();
    Clk_SetLayoutScale(64);
    Fio_SetFolderPath(0, Widen(data).c_str());
    const int lng = Lng_LoadFile(u"orba.lng", 1), lay = lng ? -1 : App_BuildStartLayout(),
              train = lay ? -1 : App_BuildStartTrain();
    if (lng || lay || train) {
      fprintf(stderr, "start layout refused: texts %d, layout %d, train %d\n", lng, lay, train);
      return 1;
    }
    for (long t = 0; t < startTicks; ++t) Clk_Tick();
    if (!placed) x = 16376, y = 16371;  // the station building reaches up over its row
  } else if (portals) {
    demo::BuildPortalShowcase(100, 100);
  } else {
    int n = demo::BuildLayout(100, 100, 645136);
    demo::BuildVehicleShowcase(56, 100);
    demo::BuildScene(300, 100);
    fprintf(stderr, "demo layout: %d element pictures\n", n);
  }
  if (night || dusk) {
    g_daylight.enabled = 1;
    g_daylight.phase = night ? (DAYLIGHT_NIGHT | DAYLIGHT_LAMPS | DAYLIGHT_WINDOWS_0 | DAYLIGHT_WINDOWS_1) : DAYLIGHT_DUSK;
    g_daylight.elapsed = night ? 0 : 40;
    g_daylight.span = night ? 600 : 60;
  }
  if (grid) {
    g_sprGrid = SprGrid{1, 0, 0, 10, 10, 2, 2};
    g_sprBox = SprBox{1, x + 2, y + 2, x + 6, y + 5, -4, 0};
  }
  if (!saveName.empty() && SaveLayout(saveDir, saveName) != 0) {
    fprintf(stderr, "cannot save %s in %s\n", saveName.c_str(), saveDir.c_str());
    return 1;
  }
  static int window;
  r = Map_OpenView(0, &window, mode, scale, x, y, level, width, height);
  if (r != 0) {
    fprintf(stderr, "view: %d\n", r);
    return 1;
  }
  Map_RedrawView(0);
  const MapView& v = g_mapViews[0];
  if (WriteBmp(out.c_str(), v.back, v.backWidth, v.backHeight) != 0) {
    fprintf(stderr, "cannot write %s\n", out.c_str());
    return 1;
  }
  Map_CloseView(0);
  return 0;
}
