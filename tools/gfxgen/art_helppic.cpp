#include "tools/gfxgen/art_helppic.h"

#include <cstdio>

#include "model/grid.h"
#include "platform/fio.h"
#include "platform/os.h"
#include "render/gfx.h"
#include "render/map.h"
#include "render/terrain.h"
#include "shell/palette.h"
#include "shell/wire.h"

namespace {

// The scene: a picture view of kCols x kRows cells from (kX, kY), with a row
// of landscape above the track so that the ground stands against it.
const i32 kX = 100, kY = 100, kCols = 3, kRows = 3;
const int kScale = 2;
// Cells of 64 x 32 pixels at that scale.
const i32 kCellW = 64, kCellH = 32;
// The palette's first page of track: slot 2 the horizontal straight; the
// second page: slot 0 the falling diagonal.
const int kStraightPage = 0, kStraightSlot = 2, kDiagonalPage = 1, kDiagonalSlot = 0;

std::u16string Widen(const std::string& s) {
  std::u16string w;
  for (unsigned char c : s) w += char16_t(c);
  return w;
}

void LayTrack(int variant) {
  const u32 mask = 1u << variant;
  const CellCode straight = CellCode(Ewin_SlotCodeWith(0, kStraightPage, kStraightSlot, mask, 0));
  const CellCode diagonal = CellCode(Ewin_SlotCodeWith(0, kDiagonalPage, kDiagonalSlot, mask, 0));
  Grid_SetCell(kX, kY + 1, 0, straight);
  Grid_SetCell(kX + 1, kY + 1, 0, straight);
  Grid_SetCell(kX + 2, kY + 2, 0, diagonal);
}

}  // namespace

void Ahp_FileName(int variant, char out[16]) { snprintf(out, 16, "ground%02d.bmp", variant); }

int Ahp_DrawGround(int variant, Sheet* out) {
  Grid_Clear();
  LayTrack(variant);
  // Natively a view slot is open when its window word is set; nothing else
  // reads it.
  static int window;
  const int r = Map_OpenView(0, &window, MAP_MODE_PICTURE, kScale, kX, kY, 0, kCols * kCellW, kRows * kCellH);
  if (r == 0) {
    Map_RedrawView(0);
    const MapView& v = g_mapViews[0];
    out->width = v.backWidth;
    out->height = v.backHeight;
    out->px.assign(v.back, v.back + size_t(v.backWidth) * size_t(v.backHeight));
    for (u32& p : out->px) p &= 0xFFFFFF;
  }
  Map_CloseView(0);
  Grid_Clear();
  return r == 0 ? 0 : int(AHP_NO_VIEW);
}

int Ahp_WriteAll(const std::string& dataFolder, const std::string& outFolder) {
  std::string data = dataFolder, out = outFolder;
  if (!data.empty() && data.back() != '/') data += '/';
  if (!out.empty() && out.back() != '/') out += '/';
  Wire_InstallHooks();
  Fio_SetFolderPath(0, Widen(data).c_str());
  const int g = Gfx_Init();
  if ((g != GFX_INIT_OK && g != GFX_INIT_LOW_COLOUR) || Gfx_SetZoomSet(kScale, 0) != 0 ||
      Spr_LoadTerrainMasks() != 0)
    return AHP_NO_PICTURE_FILES;
  if (Grid_Init() != 0) return AHP_NO_GRID;
  if (Os_CreateFolder(Widen(out).c_str()) != 0) return AHP_NO_FOLDER;
  static Sheet sheet;
  for (int v = 0; v < AHP_VARIANTS; ++v) {
    const int r = Ahp_DrawGround(v, &sheet);
    if (r != 0) return r;
    char name[16];
    Ahp_FileName(v, name);
    if (Ash_SaveBmp(&sheet, Widen(out + name).c_str()) != 0) return AHP_WRITE_FAILED;
  }
  Spr_FreeTerrainMasks();
  Gfx_Free();
  return 0;
}
