// A network of plain rectangular loops with one train running round each:
// what the simulation benchmarks step and what the large measuring layout
// (bench/mkloops.cpp) is made of. Loop i lies in row i / 100, column i % 100.
#pragma once
#include <cstring>

#include "model/dep.h"
#include "model/grid.h"
#include "operation/clock.h"
#include "operation/trn.h"
#include "operation/trndepart.h"
#include "operation/trnlist.h"

enum : i32 {
  LOOPNET_PER_ROW = 100,
  LOOPNET_WIDTH = 20,
  LOOPNET_HEIGHT = 10,
  LOOPNET_PITCH_X = LOOPNET_WIDTH + 4,
  LOOPNET_PITCH_Y = LOOPNET_HEIGHT + 4,
  // Loops that fit into the grid with the pitch above.
  LOOPNET_MAX = LOOPNET_PER_ROW * ((GRID_SIZE - 32) / LOOPNET_PITCH_Y)
};
enum : CellCode { LOOPNET_H = 0, LOOPNET_V = 1, LOOPNET_TR = 8, LOOPNET_BR = 9, LOOPNET_BL = 10, LOOPNET_TL = 11,
                  LOOPNET_PLACE = 136 };

inline void LoopNet_Origin(i32 i, i32* x, i32* y) {
  *x = 16 + (i % LOOPNET_PER_ROW) * LOOPNET_PITCH_X;
  *y = 16 + (i / LOOPNET_PER_ROW) * LOOPNET_PITCH_Y;
}

// Draws loop i afresh (also over the markers of trains of an earlier run).
inline void LoopNet_DrawLoop(i32 i) {
  i32 x0, y0;
  LoopNet_Origin(i, &x0, &y0);
  const i32 x1 = x0 + LOOPNET_WIDTH, y1 = y0 + LOOPNET_HEIGHT;
  for (i32 x = x0 + 1; x < x1; ++x) {
    Grid_SetCell(x, y0, 0, LOOPNET_H);
    Grid_SetCell(x, y1, 0, LOOPNET_H);
  }
  for (i32 y = y0 + 1; y < y1; ++y) {
    Grid_SetCell(x0, y, 0, LOOPNET_V);
    Grid_SetCell(x1, y, 0, LOOPNET_V);
  }
  Grid_SetCell(x1, y0, 0, LOOPNET_TR);
  Grid_SetCell(x1, y1, 0, LOOPNET_BR);
  Grid_SetCell(x0, y1, 0, LOOPNET_BL);
  Grid_SetCell(x0, y0, 0, LOOPNET_TL);
}

// n trains placed on depot places on the top rows of the first n loops (at
// most LOOPNET_MAX) and run until all have left; the depots are then removed,
// so that the trains run on round their loops for good. The loops are drawn
// here; the trains are of vehicles the catalogue does not know.
//
// The set-up takes time linear in n: the trains are created from the highest
// number down, so that each goes to the head of the sorted list of all trains
// and of the off-track list, and are placed from the lowest number up, each
// then the head of the off-track list. The depots are made and cleared one at
// a time around the placing of their trains: a train that leaves a place
// whose depot is gone just leaves, and a search of every place of every depot
// for each of 100,000 departures would take hours.
inline void LoopNet_StartTrains(i32 n) {
  TrnList_FreeAll();
  Dep_Clear();
  for (i32 i = 0; i < n; ++i) {
    LoopNet_DrawLoop(i);
    i32 x0, y0;
    LoopNet_Origin(i, &x0, &y0);
    Grid_SetCell(x0 + 3, y0, 0, LOOPNET_PLACE);
  }
  for (i32 i = n - 1; i >= 0; --i) {
    TrainRec tmpl;
    std::memset(&tmpl, 0, sizeof tmpl);
    tmpl.Line = tmpl.CurLine = 1;
    tmpl.Number = i + 1;
    tmpl.LastCell = 3;
    tmpl.VehicleCount = 2;
    tmpl.MaxSpeed = 80000;
    tmpl.Accel = 0;
    tmpl.Brake = 100;
    tmpl.Type = tmpl.HomeType = tmpl.Category = tmpl.HomeCategory = 1;
    tmpl.PathOption = 1;
    const TrainCompositionEntry comp[2] = {{TRN_MISSING_VEHICLE | 32, 0}, {TRN_MISSING_VEHICLE | 32, 0}};
    i32 x0, y0;
    LoopNet_Origin(i, &x0, &y0);
    TrnList_Create(comp, &tmpl, nullptr, x0 + 3, y0, 0);
  }
  i32 k = 0;
  for (TrainRec* t = TrnList_GetFirst(); t; t = t->Next, ++k) {
    const u32 depot = u32(k / DEP_MAX_PLACES + 1), number = u32(k % DEP_MAX_PLACES + 1);
    if (number == 1) {
      Dep_Clear();
      const char16_t name[5] = {char16_t(u'0' + depot / 1000 % 10), char16_t(u'0' + depot / 100 % 10),
                                char16_t(u'0' + depot / 10 % 10), char16_t(u'0' + depot % 10), 0};
      for (u32 p = 0; p < DEP_MAX_PLACES && k + i32(p) < n; ++p) {
        i32 x0, y0;
        LoopNet_Origin(k + i32(p), &x0, &y0);
        DepotPlace place;
        std::memset(&place, 0, sizeof place);
        place.X = x0 + 3;
        place.Y = y0;
        place.Number = p + 1;
        place.Directions = 8;
        Dep_InsertPlace(depot, name, name, &place);
      }
    }
    Trn_PlaceAtDepotPlace(t, i32(depot), i32(number), 0);
  }
  // A place cell without its depot is plain track to a passing train.
  Dep_Clear();
  for (int tick = 0; tick < 200; ++tick) Clk_Tick();
}

inline i32 LoopNet_CountMoving(void) {
  i32 n = 0;
  for (TrainRec* t = TrnList_StateHead(TRN_LIST_MOVING); t; t = t->NextInState) n++;
  return n;
}
