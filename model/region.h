// The one region interface of the object stores: every store whose records
// sit at grid cells registers its move, scale and delete of a box here (from
// start-up, shell/wire), and the region commands walk the stores in the one
// fixed order each operation has. A box is a normalised RegionBox, a growth
// a RegionScale record (both declared in model/grid beside CellPos, so that
// the grid's cell mapping and the point stores take them too), so no store
// can take the ratios the wrong way round.
//
// The shared point stores (model/pointobj) register only their store and
// their delete; the walk moves, scales and deletes their records itself.
// Main thread only.
#pragma once
#include "model/grid.h"
#include "model/pointobj.h"

// The box of two corners in any order.
RegionBox Reg_Normalise(i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2);
// 1 when the cell lies in the box.
int Reg_Contains(const RegionBox* box, i32 x, i32 y, i32 level);
// Where the growth puts a position of the box (the plain mapping; cells of
// trains keep their train's shape through Grid_ScaleRegionPos).
i32 Reg_ScaleX(const RegionBox* box, const RegionScale* scale, i32 x);
i32 Reg_ScaleY(const RegionBox* box, const RegionScale* scale, i32 y);

// The stores, named by the walk orders below.
enum RegionStore {
  REG_TRAINS,
  REG_TURNOUTS,
  REG_SHUNTING,
  REG_DEPOTS,
  REG_TIMETABLE,
  REG_DWX,
  REG_SIGNALS,
  REG_STOPS,
  REG_LFST,
  REG_INFO,
  REG_LOG,
  REG_BUFFERS,
  REG_SOUNDS,
  REG_TEXTS,
  REG_MESSAGES,
  REG_MARKS,
  REG_STORES
};

// A store's region operations; each member may be missing (the store then
// has nothing to do there, or a point store's own record walk runs).
// Results: 0 done, else the store's failure.
struct RegionOps {
  PointStore* points;                        // a shared point store, or null
  int sorted;                                // its list is kept sorted
  int (*removeAt)(i32 x, i32 y, i32 level);  // the point store's delete
  int (*move)(const RegionBox* box, i32 dx, i32 dy, i32 dlevel);
  int (*scale)(const RegionBox* box, const RegionScale* scale);
  int (*remove)(const RegionBox* box);
};
// Registers (or with null removes) the store's operations.
void Reg_Register(int store, const RegionOps* ops);

// The walks, in the fixed orders of the region commands:
// move: trains, turnout controllers, shunting points, depot places,
//   timetable points, Dwx points, signal elements, stops, LFST points, info
//   points, log points, buffer stops, sound points, texts, dispatcher
//   messages, position marks;
// scale: the same without trains first, and trains after the dispatcher
//   messages (just before texts and marks);
// delete: turnout controllers .. texts as for move without trains and depot
//   places, then dispatcher messages.
// The result is the texts' result (the only store whose failure the
// commands report); the others run regardless.
int Reg_MoveAll(const RegionBox* box, i32 dx, i32 dy, i32 dlevel);
int Reg_ScaleAll(const RegionBox* box, const RegionScale* scale);
int Reg_DeleteAll(const RegionBox* box);
// One store's delete alone (the depot places, which the walk keeps, when a
// failed paste is undone).
int Reg_DeleteIn(int store, const RegionBox* box);
// The step of the walks for one store's operations (registered or not): its
// own member, else for a shared point store the walk over its records.
int Reg_MoveWith(const RegionOps* ops, const RegionBox* box, i32 dx, i32 dy, i32 dlevel);
int Reg_ScaleWith(const RegionOps* ops, const RegionBox* box, const RegionScale* scale);
int Reg_DeleteWith(const RegionOps* ops, const RegionBox* box);
