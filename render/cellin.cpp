#include "render/cellin.h"

#include "model/dwx.h"
#include "model/hst.h"
#include "model/lfst.h"
#include "model/prlb.h"
#include "model/rngp.h"
#include "model/tp.h"
#include "operation/snd.h"
#include "operation/pts.h"
#include "operation/sigeval.h"
#include "operation/tracktab.h"
#include "operation/trnmove.h"
#include "render/compose.h"
#include "render/gfx.h"
#include "render/terrain.h"

// The element classes of the track connection table that the shape takes in
// any of the eight directions of entry, as a bit set by class. Every cell of
// every redraw asks, so the 512 shapes are worked out once.
static u32 ShapeClasses(u32 code) {
  static u32 table[512];
  static bool built = false;
  if (!built) {
    for (u32 s = 0; s < 512; ++s) {
      u32 set = 0;
      for (int d = 0; d < 8; ++d) set |= 1u << (kTrackConnection[d][Trk_ShapeIndex(s)] >> 8 & 31);
      table[s] = set;
    }
    built = true;
  }
  return table[Cell_Shape(code)];
}

int Map_PieceOwner(u32 code) {
  if (code >= 32767) return MAP_OWNER_NONE;
  if (Hst_IsCode(code, nullptr, nullptr)) return MAP_OWNER_STOP;
  const u32 c = ShapeClasses(code);
  auto has = [c](int cls) { return (c >> cls) & 1; };
  if (has(TRK_CLASS_STOP) || has(TRK_CLASS_STOP_REVERSE)) return MAP_OWNER_STOP;
  if (has(TRK_CLASS_TP) || has(TRK_CLASS_TP_REVERSE)) return MAP_OWNER_TIMETABLE;
  if (has(TRK_CLASS_SHUNT)) return MAP_OWNER_SHUNTING;
  if (has(TRK_CLASS_DWX)) return MAP_OWNER_DWX;
  if (has(TRK_CLASS_LFST)) return MAP_OWNER_LFST;
  if (has(TRK_CLASS_TURNOUT1) || has(TRK_CLASS_TURNOUT2) || has(TRK_CLASS_TURNOUT3) ||
      has(TRK_CLASS_CONTROLLED) || has(TRK_CLASS_CONTROLLED_LEVEL))
    return MAP_OWNER_TURNOUT;
  if (has(TRK_CLASS_BUFFER)) return MAP_OWNER_BUFFER;
  if (has(TRK_CLASS_SOUND)) return MAP_OWNER_SOUND;
  // Signals by the type of their shape: the track classes of shape 49 (the
  // ten-state elements) are those of any marked cell.
  const u32 type = Sig_ShapeTypeRange(Cell_WithoutMark(code), nullptr, nullptr);
  if (type == SIG_TYPE_TEN_STATE) return MAP_OWNER_SIGNAL10;
  if (type >= SIG_TYPE_MAIN && type <= SIG_TYPE_CROSSING) return MAP_OWNER_SIGNAL;
  return MAP_OWNER_NONE;
}

i32 Map_PieceStateAt(i32 x, i32 y, i32 level, int* hasState, u32 code) {
  if (hasState) *hasState = code < 32767 ? 1 : 0;
  switch (Map_PieceOwner(code)) {
    case MAP_OWNER_STOP:
      return i32(Hst_GetKind(x, y, level, 0));
    case MAP_OWNER_TURNOUT:
      return i32(Pts_GetField(x, y, level, -1));
    case MAP_OWNER_TIMETABLE:
      return i32(Tp_GetValue(x, y, level));
    case MAP_OWNER_SHUNTING:
      return i32(Rp_GetKind(x, y, level, 0));
    case MAP_OWNER_DWX:
      return i32(Dwx_GetValue(x, y, level));
    case MAP_OWNER_LFST:
      return i32(Lfst_GetKind(x, y, level, 0));
    case MAP_OWNER_BUFFER:
      return i32(Prell_GetKind(x, y, level));
    case MAP_OWNER_SOUND:
      return i32(Snd_GetPointValue(x, y, level));
    case MAP_OWNER_SIGNAL10:
      return i32(Sig_GetElementField(x, y, level));
    case MAP_OWNER_SIGNAL:
      return i32(Sig_QueryElementState(x, y, level, nullptr, 0, Sig_ShapeKind(Cell_WithoutMark(code))));
  }
  return 0;
}

// A graphic with fewer pictures than the variant still alternates: 3 and 4
// fold onto 2 and 1. Fewer than 2 pictures: nothing to choose (0).
static i32 Map_FoldVariant(i32 variant, i32 pictures) {
  if (pictures < 2) return 0;
  return pictures >= variant ? variant : 5 - variant;
}

i32 Map_CellPictureVariant(i32 x, i32 y, u32 code) {
  if (code < 16384 || code > 65535) return 0;
  const i32 variant = 1 + (x & 1) + 2 * (y & 1);
  if (code == 49152) return variant;
  return Map_FoldVariant(variant, Gfx_PictureFrameCount(code, 0));
}

// Field and forest codes: the first and last of each family.
enum : u32 { FIELD_FIRST = 53504, FIELD_LAST = 53605, FOREST_FIRST = 53760, FOREST_LAST = 53849 };

int Map_WaterCutsCorner(i32 x, i32 y, i32 level, u32 code) {
  const u32 sides = Spr_WaterCornerShore(code);
  if (!sides) return 0;
  // The dry corner lies toward (sx, sy); the shore runs on along the slant
  // through the cells beside the two other corners.
  const i32 sx = sides & SPR_SHORE_LEFT ? -1 : 1, sy = sides & SPR_SHORE_FAR ? -1 : 1;
  return Spr_IsWaterCode(Spr_CellCode(x + sx, y - sy, level)) || Spr_IsWaterCode(Spr_CellCode(x - sx, y + sy, level));
}

static bool IsForestCode(u32 code) { return code >= FOREST_FIRST && code <= FOREST_LAST; }

u32 Map_ForestEdges(i32 x, i32 y, i32 level, u32 code) {
  if (!IsForestCode(code)) return 0;
  auto forest = [&](i32 dx, i32 dy) { return IsForestCode(Spr_CellCode(x + dx, y + dy, level)); };
  const bool left = forest(-1, 0), right = forest(1, 0);
  u32 edges = 0;
  if (!left) edges |= MAP_FOREST_LEFT;
  if (!right) edges |= MAP_FOREST_RIGHT;
  if (!forest(0, -1)) edges |= MAP_FOREST_BACK;
  // Each inner corner has one open cell and two forest cells beside it
  // that meet there; the one in front of the open cell or behind it plants
  // the tree.
  for (i32 dy = 1; dy >= -1; dy -= 2) {
    if (forest(0, dy)) continue;
    const u32 leftCorner = dy > 0 ? MAP_FOREST_CORNER_FRONT_LEFT : MAP_FOREST_CORNER_BACK_LEFT;
    const u32 rightCorner = dy > 0 ? MAP_FOREST_CORNER_FRONT_RIGHT : MAP_FOREST_CORNER_BACK_RIGHT;
    if (left && forest(-1, dy)) edges |= leftCorner;
    if (right && forest(1, dy)) edges |= rightCorner;
  }
  return edges;
}

i32 Map_CellPictureVariantAt(i32 x, i32 y, i32 level, u32 code) {
  const i32 parity = Map_CellPictureVariant(x, y, code);
  if (parity == 0) return 0;
  const bool field = code >= FIELD_FIRST && code <= FIELD_LAST, forest = code >= FOREST_FIRST && code <= FOREST_LAST;
  const i32 pictures = Gfx_PictureFrameCount(code, 0);
  i32 variant;
  if (Spr_WaterCornerShore(code) && pictures >= 4) {
    // Water with shore on two sides that meet at a corner: the corner
    // rounded (1, 2) or cut across (3, 4), by x parity.
    variant = 1 + (x & 1) + 2 * Map_WaterCutsCorner(x, y, level, code);
  } else if (field) {
    // A farm track down the left side where the cell to the left is no
    // field of this crop, a hedge along the far side where the cell behind
    // is none: a field of one crop has no hedges inside it.
    const i32 left = Spr_CellCode(x - 1, y, level) != code, behind = Spr_CellCode(x, y - 1, level) != code;
    variant = 1 + left + 2 * behind;
  } else if (forest) {
    // Forest: the edge toward open ground in front (the cell below is no
    // forest) has shrubs and outlying trees; inside and at the edge two
    // pictures alternate like a chequerboard.
    const i32 open = !IsForestCode(Spr_CellCode(x, y + 1, level));
    variant = 1 + ((x + y) & 1) + 2 * open;
  } else {
    return parity;
  }
  // A user's graphic of two or three pictures folds as the parity does.
  return Map_FoldVariant(variant, pictures);
}
