#include "operation/trnquery.h"

#include <string.h>

#include "model/grid.h"
#include "model/line.h"
#include "operation/trn.h"
#include "operation/trnlist.h"
#include "operation/trndepart.h"
#include "operation/trnmove.h"
#include "operation/tracktab.h"
#include "platform/check.h"
#include "platform/heap.h"
#include "platform/print.h"
#include "platform/str.h"

// Slots of trains further than this from their head cannot hold the cell.
enum { TRN_QUERY_REACH = 201 };
// A train waiting with its stop sound due stands as well.
enum : u32 { TRN_STAND_SOUND = TRN_STOP_SOUND };

static i32 Trn_Abs(i32 v) { return v < 0 ? -v : v; }

static int Trn_SlotAt(TrainRec* t, i32 x, i32 y, i32 level, u32* slot) {
  if (t->StateFlags & (TRN_OFF_TRACK | TRN_DEPOT_WAIT)) return 0;
  const TrainCell* c = Trn_Cells(t);
  if (Trn_Abs(c[0].X - x) >= TRN_QUERY_REACH || Trn_Abs(c[0].Y - y) >= TRN_QUERY_REACH) return 0;
  for (u32 i = 0; i <= t->LastCell; ++i) {
    if (c[i].SavedCode == TRN_NO_CODE || c[i].X != x || c[i].Y != y || c[i].Level != level) continue;
    if (slot) *slot = i;
    return 1;
  }
  return 0;
}

// The first train of the bucket with a slot at the cell.
static TrainRec* Trn_WalkBucket(u32 k, i32 x, i32 y, i32 level, u32* slot) {
  for (TrainRec* t = TrnList_Bucket(k); t; t = t->MarkerLink)
    if (Trn_SlotAt(t, x, y, level, slot)) return t;
  return nullptr;
}

// ---------------------------------------------------------------- cell index
// While the trains stand still, a cell without a marker is answered from an
// index of every slot the walk of all trains could find, keyed by its cell:
// open addressing, the first train of the list and its first slot at a cell
// kept, as the walk finds them.
struct TrnCellEntry {
  i32 X, Y, Level;
  u32 Slot;  // the slot's index; the entry is free while Train is null
  TrainRec* Train;
};

static TrnCellEntry* g_cellIndex;
static u32 g_cellIndexMask;
static int g_cellIndexHeld;

static u32 Trn_CellHash(i32 x, i32 y, i32 level) {
  u32 h = u32(x) * 0x9E3779B1u ^ u32(y) * 0x85EBCA77u ^ u32(level) * 0xC2B2AE3Du;
  return h ^ (h >> 15);
}

// The entry of the cell, or the free entry where it would go.
static TrnCellEntry* Trn_CellEntry(i32 x, i32 y, i32 level) {
  for (u32 i = Trn_CellHash(x, y, level);; ++i) {
    TrnCellEntry* e = &g_cellIndex[i & g_cellIndexMask];
    if (!e->Train || (e->X == x && e->Y == y && e->Level == level)) return e;
  }
}

// The slots the walk could find: those with a saved code, of a train on the
// track, within reach of the train's head.
static int Trn_SlotIndexed(const TrainRec* t, u32 i) {
  const TrainCell* c = Trn_Cells(t);
  return c[i].SavedCode != TRN_NO_CODE && Trn_Abs(c[0].X - c[i].X) < TRN_QUERY_REACH &&
         Trn_Abs(c[0].Y - c[i].Y) < TRN_QUERY_REACH;
}

static void Trn_BuildCellIndex(void) {
  u32 count = 0;
  for (TrainRec* t = TrnList_GetFirst(); t; t = t->Next)
    if (!(t->StateFlags & (TRN_OFF_TRACK | TRN_DEPOT_WAIT)))
      for (u32 i = 0; i <= t->LastCell; ++i) count += u32(Trn_SlotIndexed(t, i));
  u32 size = 16;
  while (size < 2 * count && size < (1u << 26)) size *= 2;
  if (size < 2 * count) return;
  g_cellIndex = static_cast<TrnCellEntry*>(Heap_Alloc(size * u32(sizeof(TrnCellEntry))));
  if (!g_cellIndex) return;
  memset(g_cellIndex, 0, size * sizeof(TrnCellEntry));
  g_cellIndexMask = size - 1;
  for (TrainRec* t = TrnList_GetFirst(); t; t = t->Next) {
    if (t->StateFlags & (TRN_OFF_TRACK | TRN_DEPOT_WAIT)) continue;
    const TrainCell* c = Trn_Cells(t);
    for (u32 i = 0; i <= t->LastCell; ++i) {
      if (!Trn_SlotIndexed(t, i)) continue;
      TrnCellEntry* e = Trn_CellEntry(c[i].X, c[i].Y, c[i].Level);
      if (e->Train) continue;
      *e = {c[i].X, c[i].Y, c[i].Level, i, t};
    }
  }
}

void Trn_HoldCellIndex(int hold) {
  if (g_cellIndex) Heap_Free(g_cellIndex);
  g_cellIndex = nullptr;
  g_cellIndexHeld = hold;
}

static TrainRec* Trn_WalkAll(i32 x, i32 y, i32 level, u32* slot) {
  for (TrainRec* t = TrnList_GetFirst(); t; t = t->Next)
    if (Trn_SlotAt(t, x, y, level, slot)) return t;
  return nullptr;
}

// Every train's slot at the cell: from the index while the trains are held
// (built at the first search; a walk when memory is short), else a walk.
static TrainRec* Trn_FindInAll(i32 x, i32 y, i32 level, u32* slot) {
  if (g_cellIndexHeld && !g_cellIndex) Trn_BuildCellIndex();
  if (!g_cellIndexHeld || !g_cellIndex) return Trn_WalkAll(x, y, level, slot);
  const TrnCellEntry* e = Trn_CellEntry(x, y, level);
  ORBA_CHECK(e->Train == Trn_WalkAll(x, y, level, nullptr));
  if (e->Train && slot) *slot = e->Slot;
  return e->Train;
}

// ---------------------------------------------------------------- queries

TrainRec* Trn_FindAtCell(i32 x, i32 y, i32 level, u32* slot, u16 code) {
  if (code != CELL_EMPTY) {
    // A marked cell is one slot's of one train (the marker invariant): the
    // train last found in the bucket, when it holds the cell, is the one the
    // walk of the bucket finds.
    const u32 k = u32(code) - CELL_TRAIN_FIRST;
    TrainRec* t = TrnList_BucketFound(k);
    if (t && Trn_SlotAt(t, x, y, level, slot)) {
      ORBA_CHECK(Trn_WalkBucket(k, x, y, level, nullptr) == t);
      return t;
    }
    t = Trn_WalkBucket(k, x, y, level, slot);
    if (t) {
      TrnList_SetBucketFound(k, t);
      return t;
    }
  }
  return Trn_FindInAll(x, y, level, slot);
}

u16 Trn_GetCellGraphic(i32 x, i32 y, i32 level, u16 code) {
  u32 slot = 0;
  TrainRec* t = Trn_FindAtCell(x, y, level, &slot, code);
  return t ? u16(Trn_Cells(t)[slot].SavedCode) : u16(CELL_EMPTY);
}

int Trn_SetCellGraphic(i32 x, i32 y, i32 level, u16 newCode, u16 marker) {
  u32 slot = 0;
  TrainRec* t = Trn_FindAtCell(x, y, level, &slot, marker);
  if (!t) return 1;
  Trn_Cells(t)[slot].SavedCode = newCode;
  Grid_RedrawCell(x, y, level, GRID_REDRAW_ALL);
  if (y >= 1) Grid_RedrawCell(x, y - 1, level, GRID_REDRAW_PICTURE);
  if (y >= 2) Grid_RedrawCell(x, y - 2, level, GRID_REDRAW_PICTURE);
  return 0;
}

int Trn_InfoAtCell(i32 x, i32 y, i32 level, u32* flags, i32* number, u32* line, u16 marker) {
  TrainRec* t = Trn_FindAtCell(x, y, level, nullptr, marker);
  if (!t) return 1;
  if (flags) *flags = t->StateFlags;
  if (number) *number = t->Number;
  if (line) *line = t->Line;
  return 0;
}

int Trn_IsFollowedAtCell(i32 x, i32 y, i32 level) {
  TrainRec* t = Trn_GetFollowed();
  if (!t || (t->StateFlags & TRN_OFF_TRACK)) return 0;
  const TrainCell* c = Trn_Cells(t);
  for (u32 i = 0; i <= t->LastCell; ++i)
    if (c[i].SavedCode != TRN_NO_CODE && c[i].X == x && c[i].Y == y && c[i].Level == level) return 1;
  return 0;
}

static i32 Trn_Scale(i32 v, i32 origin, i32 num, i32 den) {
  if (den == 0) den = 1;
  return i32(i64(v - origin) * num / den) + origin;
}

int Trn_ScaleRegionPos(i32 originX, i32 originY, i32 x, i32* newY, i32* newX, i32 denY, i32 numY, i32 denX,
                       i32 numX, i32 level, i32 y) {
  const CellCode code = Grid_GetCellChecked(x, y, level);
  TrainRec* t = nullptr;
  if (Cell_IsTrainMarker(code)) t = Trn_FindAtCell(x, y, level, nullptr, code);
  if (!t) {
    if (newX) *newX = Trn_Scale(x, originX, numX, denX);
    if (newY) *newY = Trn_Scale(y, originY, numY, denY);
    return 0;
  }
  const TrainCell* c = Trn_Cells(t);
  i32 maxX = c[0].X, maxY = c[0].Y;
  for (u32 i = 1; i <= t->LastCell; ++i) {
    if (i == t->LastCell && c[i].SavedCode == TRN_NO_CODE) break;
    if (c[i].X > maxX) maxX = c[i].X;
    if (c[i].Y > maxY) maxY = c[i].Y;
  }
  if (newX) *newX = Trn_Scale(maxX, originX, numX, denX) - (maxX - x);
  if (newY) *newY = Trn_Scale(maxY, originY, numY, denY) - (maxY - y);
  return 1;
}

// ---------------------------------------------------------------- compositor queries

// Part flags of a step of travel (dx, dy): the side of the cell the head
// lies on decides between the two flags of each kind.
static u16 Trn_PartFlags(i32 dx, i32 dy) {
  if (dy == 0) return dx < 0 ? 4 : 8;
  if (dx == 0) return dy < 0 ? 1 : 2;
  if ((dx > 0) == (dy > 0)) return dx > 0 ? 16 : 32;  // falling to the right
  return dx < 0 ? 64 : 128;                            // rising to the right
}

// Where in a cell (pixels from its head side) the vehicles turn from the
// direction they leave the cell by (entry) to the one they came in by
// (exit): 32 for a straight cell; 16 between horizontal and diagonal
// directions; 0 where a vertical direction meets another one.
static i32 Trn_SplitPoint(u16 entry, u16 exit) {
  if (entry >= 4) return entry == exit ? 32 : (exit & (1 | 2)) ? 0 : 16;
  if (entry == 1) return exit != entry && (exit & (4 | 8 | 32 | 128)) ? 0 : 32;
  return exit != entry ? 0 : 32;
}

// A train that has no direction (at a depot place without an exit way all
// its cells lie on the place) is drawn along the track of its cell, the
// first way the track lets a train through it.
static void Trn_TrackAxis(u32 code, i32* dx, i32* dy) {
  static const int kOrder[] = {DIRIDX_E, DIRIDX_S, DIRIDX_SE, DIRIDX_NE};
  for (int d : kOrder) {
    int sx, sy;
    Trk_DirStep(d, &sx, &sy);
    if (Trk_Connection(code, sx, sy) & 0xFF) {
      *dx = sx;
      *dy = sy;
      return;
    }
  }
}

u16 Trn_CellVehicleImage(i32 x, i32 y, i32 level, TrnCellImage* out, u16 code) {
  out->saved = CELL_EMPTY;
  out->count = 0;
  out->seed = 0;
  out->smoke = 0;
  out->alternate = 0;
  u32 slot = 0;
  TrainRec* t = Trn_FindAtCell(x, y, level, &slot, code);
  if (!t) return CELL_EMPTY;
  const TrainCell* c = Trn_Cells(t);
  out->saved = u16(c[slot].SavedCode);
  // The seed follows the train's place: a standing train redraws the same
  // exhaust, a moving one shows it anew with every step.
  out->seed = i32((u32(t->Number) * 7919u + t->Line * 31u + slot * 13u + u32(TrnList_ExactSubCell(t)) * 101u) & 0x7FFFFFFF);
  // A paused train is not active: it shows no exhaust.
  out->smoke = (t->StateFlags & TRN_PAUSED) ? 0 : 1;
  i32 dx, dy;
  if (slot == 0) {
    dx = t->DirX;
    dy = t->DirY;
  } else {
    dx = c[slot - 1].X - c[slot].X;
    dy = c[slot - 1].Y - c[slot].Y;
  }
  if (dx == 0 && dy == 0 && slot < t->LastCell) {
    dx = c[slot].X - c[slot + 1].X;
    dy = c[slot].Y - c[slot + 1].Y;
  }
  if (dx == 0 && dy == 0) Trn_TrackAxis(out->saved, &dx, &dy);
  const u16 entry = Trn_PartFlags(dx, dy);
  // The way the train came into the cell: from the slot behind, when that
  // slot holds a cell of the track.
  u16 exit = entry;
  if (slot < t->LastCell && c[slot + 1].SavedCode != TRN_NO_CODE) {
    const i32 ex = c[slot].X - c[slot + 1].X, ey = c[slot].Y - c[slot + 1].Y;
    if (ex || ey) exit = Trn_PartFlags(ex, ey);
  }
  // A turn where a vertical direction meets another one lies at the
  // cell's middle as well, where the two halves of the track meet: the
  // vertical half covers the rows from the middle line to the cell's edge,
  // the other half the columns from the border to the middle. Turned at the
  // border, the whole cell would show one direction and the vehicle would
  // stand half off the curve.
  i32 split = Trn_SplitPoint(entry, exit);
  if (split == 0) split = 16;
  // Pixels along the train from the head; cell `slot` covers 32 of them.
  i32 cellFrom = i32(slot) * 32, cellTo = cellFrom + 32;
  const i32 at = TrnList_ExactSubCell(t);
  i32 s = at < 0 ? 0 : at;
  const TrainVehicle* v = Trn_Vehicles(t);
  for (u32 j = 0; j < t->VehicleCount && s < cellTo; ++j) {
    // A missing vehicle keeps its length in the train's entry; a vehicle whose
    // set is not cached has no record either, so the entry is the length the
    // compositor can trust.
    u32 len = v[j].Length < 8 ? 8 : v[j].Length;
    i32 e = s + i32(len);
    // A vehicle crossing the split point is drawn as two parts, each in
    // the direction of its half of the cell.
    for (int half = 0; half < 2; ++half) {
      const u16 dir = half ? exit : entry;
      const i32 from = half ? cellFrom + split : cellFrom, to = half ? cellTo : cellFrom + split;
      i32 a = s > from ? s : from, b = e < to ? e : to;
      if (a >= b || out->count >= TRN_CELL_PARTS) continue;
      TrnCellPart& p = out->parts[out->count++];
      p.vehicle = (v[j].VehFlags & TRN_VEH_MISSING) ? (TRN_MISSING_VEHICLE | len) : v[j].Vehicle;
      p.flags = u16(dir | (v[j].VehFlags & TRN_VEH_TURNED));
      p.first = a - s;
      p.last = b - 1 - s;
      p.start = a - cellFrom;
      p.length = len;
    }
    s = e;
  }
  // A standing train shows its alternate pictures when its first part here
  // faces the way it leaves: forward, or back when it reverses after the stop.
  if ((t->StateFlags & (TRN_AT_STOP | TRN_HELD | TRN_STAND_SOUND)) && out->count > 0) {
    u16 d = out->parts[0].flags;
    out->alternate = (t->StateFlags & TRN_STOP_REVERSE) ? (d & (4 | 32 | 64)) != 0 : (d & (8 | 16 | 128)) != 0;
  }
  return out->saved;
}

// The palette entries of a label by the train's state: in service, out of
// service, at its depot place with or without the flagged start.
static void Trn_LabelColours(u32 flags, u32* text, u32* box) {
  u32 first;
  if (flags & TRN_IN_SERVICE) first = (flags & TRN_FLAGGED_START) ? 154 : 127;
  else if (!(flags & TRN_AT_PLACE)) first = 108;
  else first = (flags & TRN_FLAGGED_START) ? 156 : 129;
  *text = first;
  *box = first + 1;
}

int Trn_GetLabelAt(i32 x, i32 y, i32 level, u32 mode, TrnLabel* out, u16 code) {
  if (!(mode & 3)) return 0;
  u32 slot = 0;
  TrainRec* t = Trn_FindAtCell(x, y, level, &slot, code);
  if (!t || slot != 0) return 0;
  wch name[LINE_NAME_SIZE] = {};
  if (mode & 1) Lin_GetName(t->CurLine, name, 0);
  if (mode & 2)
    Fmt_Print(out->text, TRN_LABEL_TEXT, u"%s%s%u.", name, (mode & 1) ? u"/" : u"", unsigned(t->Number));
  else
    Str_Copy(out->text, name);
  Trn_LabelColours(t->StateFlags, &out->textColour, &out->boxColour);
  const TrainCell* c = Trn_Cells(t);
  i32 sx = t->LastCell >= 1 ? c[1].X - c[0].X : 0, sy = t->LastCell >= 1 ? c[1].Y - c[0].Y : 0;
  const i32 at = TrnList_ExactSubCell(t);
  out->offX = sx == -1 ? at : sx == 1 ? 28 - at : 16;
  out->offY = sy == 1 ? -at / 2 : sy == -1 ? at / 2 : 0;
  return 1;
}

int Trn_LabelAtCell(i32 x, i32 y, i32 level, TrnLabel* out) {
  const u32 mode = u32(Trn_LabelsShown());
  const u32 code = Grid_GetCellChecked(x, y, level);
  if (!mode || !Cell_IsTrainMarker(code)) return 0;
  return Trn_GetLabelAt(x, y, level, mode, out, u16(code));
}
