/*
 * Holds one RegionOps entry per store and runs box moves, scales and deletes over every store in
 * one fixed order per operation. Each step goes through Reg_MoveWith, Reg_ScaleWith or
 * Reg_DeleteWith, which prefer a store's own function and otherwise walk its shared point store.
 * Entries that were never registered stay zero and do nothing.
 */
#include "model/region.h"

#include "model/grid.h"

// Zero-initialised as a static, so a store that never registered has every member null.
static RegionOps s_stores[REG_STORES];

// Each axis is ordered on its own: corners (5,2,-1) and (3,7,0) give x 3..5, y 2..7 and levels
// -1..0.
RegionBox Reg_Normalise(i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2) {
  RegionBox b;
  b.x1 = x1 < x2 ? x1 : x2;
  b.x2 = x1 < x2 ? x2 : x1;
  b.y1 = y1 < y2 ? y1 : y2;
  b.y2 = y1 < y2 ? y2 : y1;
  b.level1 = level1 < level2 ? level1 : level2;
  b.level2 = level1 < level2 ? level2 : level1;
  return b;
}

int Reg_Contains(const RegionBox* box, i32 x, i32 y, i32 level) {
  return x >= box->x1 && x <= box->x2 && y >= box->y1 && y <= box->y2 && level >= box->level1 && level <= box->level2;
}

static i32 Reg_Map(i32 p, i32 origin, i32 mul, i32 div) {
  if (div < 1) div = 1;
  // Scaled from the box's low corner in 64 bits, so the product cannot overflow, with a divisor
  // below 1 taken as 1. Example: x 12 in a box starting at 10, at 3/2, gives (2*3)/2 + 10 = 13.
  return i32(i64(p - origin) * mul / div) + origin;
}

i32 Reg_ScaleX(const RegionBox* box, const RegionScale* scale, i32 x) {
  return Reg_Map(x, box->x1, scale->mulX, scale->divX);
}

i32 Reg_ScaleY(const RegionBox* box, const RegionScale* scale, i32 y) {
  return Reg_Map(y, box->y1, scale->mulY, scale->divY);
}

void Reg_Register(int store, const RegionOps* ops) {
  if (store < 0 || store >= REG_STORES) return;
  // The record is copied, so the caller's copy need not outlive the call; null clears the entry.
  s_stores[store] = ops ? *ops : RegionOps{};
}

int Reg_MoveWith(const RegionOps* ops, const RegionBox* b, i32 dx, i32 dy, i32 dlevel) {
  const RegionOps& s = *ops;
  // A store's own function wins; only without it does the point-store walk run, sorted or not.
  if (s.move) return s.move(b, dx, dy, dlevel);
  if (s.points && s.sorted)
    Pobj_MoveInBoxSorted(s.points, b, dx, dy, dlevel);
  else if (s.points)
    Pobj_MoveInBox(s.points, b, dx, dy, dlevel);
  return 0;
}

int Reg_ScaleWith(const RegionOps* ops, const RegionBox* b, const RegionScale* k) {
  const RegionOps& s = *ops;
  if (s.scale) return s.scale(b, k);
  if (s.points && s.sorted)
    Pobj_TransformInBoxSorted(s.points, b, k);
  else if (s.points)
    Pobj_TransformInBox(s.points, b, k);
  return 0;
}

int Reg_DeleteWith(const RegionOps* ops, const RegionBox* b) {
  const RegionOps& s = *ops;
  if (s.remove) return s.remove(b);
  // The point-store delete also needs the store's per-record delete.
  if (s.points && s.removeAt) Pobj_DeleteInBox(s.points, s.removeAt, b);
  return 0;
}

static const int s_moveOrder[] = {REG_TRAINS,  REG_TURNOUTS, REG_SHUNTING, REG_DEPOTS, REG_TIMETABLE, REG_DWX,
                                  REG_SIGNALS, REG_STOPS,    REG_LFST,     REG_INFO,   REG_LOG,       REG_BUFFERS,
                                  REG_SOUNDS,  REG_TEXTS,    REG_MESSAGES, REG_MARKS};
static const int s_scaleOrder[] = {REG_TURNOUTS, REG_SHUNTING, REG_DEPOTS, REG_TIMETABLE, REG_DWX,     REG_SIGNALS,
                                   REG_STOPS,    REG_LFST,     REG_INFO,   REG_LOG,       REG_BUFFERS, REG_SOUNDS,
                                   REG_MESSAGES, REG_TRAINS,   REG_TEXTS,  REG_MARKS};
static const int s_deleteOrder[] = {REG_TURNOUTS, REG_SHUNTING, REG_TIMETABLE, REG_DWX, REG_SIGNALS,
                                    REG_STOPS,    REG_LFST,     REG_INFO,      REG_LOG, REG_BUFFERS,
                                    REG_SOUNDS,   REG_TEXTS,    REG_MESSAGES};

int Reg_MoveAll(const RegionBox* box, i32 dx, i32 dy, i32 dlevel) {
  int result = 0;
  for (int store : s_moveOrder) {
    const int r = Reg_MoveWith(&s_stores[store], box, dx, dy, dlevel);
    // Only the texts' result is kept; failures of other stores are ignored and the walk goes on.
    if (store == REG_TEXTS) result = r;
  }
  return result;
}

int Reg_ScaleAll(const RegionBox* box, const RegionScale* scale) {
  // A ratio member below 1 stops the scale before any store is touched, and the answer is 0.
  if (scale->divX < 1 || scale->divY < 1 || scale->mulX < 1 || scale->mulY < 1) return 0;
  int result = 0;
  for (int store : s_scaleOrder) {
    const int r = Reg_ScaleWith(&s_stores[store], box, scale);
    if (store == REG_TEXTS) result = r;
  }
  return result;
}

int Reg_DeleteAll(const RegionBox* box) {
  int result = 0;
  for (int store : s_deleteOrder) {
    const int r = Reg_DeleteWith(&s_stores[store], box);
    if (store == REG_TEXTS) result = r;
  }
  return result;
}

int Reg_DeleteIn(int store, const RegionBox* box) {
  // A store number out of range does nothing and answers 0.
  if (store < 0 || store >= REG_STORES) return 0;
  return Reg_DeleteWith(&s_stores[store], box);
}
