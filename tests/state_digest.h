// The state of a running layout as numbers that both builds must agree on:
// a digest of the cells of a box and of every train, taken every 100 ticks
// and chained into one value per simulated minute. A scenario compares its
// minutes with a table written into the test, so the native build and the
// Windows build under Wine check the same cells at the same ticks.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "model/grid.h"
#include "operation/trn.h"
#include "operation/trnlist.h"

struct StateDigest {
  std::vector<u32> minutes;  // one chained value per 6000 ticks
  u32 chain = 2166136261u;
  int samples = 0;

  static void Mix(u32* h, u32 v) {
    for (int i = 0; i < 4; ++i) {
      *h ^= (v >> (8 * i)) & 0xFF;
      *h *= 16777619u;
    }
  }
  // The cells of the box on level 0 and every train in list order.
  static u32 Of(i32 x1, i32 y1, i32 x2, i32 y2) {
    u32 h = 2166136261u;
    for (i32 y = y1; y <= y2; ++y)
      for (i32 x = x1; x <= x2; ++x) Mix(&h, Grid_GetCell(x, y, 0));
    for (const TrainRec* t = TrnList_GetFirst(); t; t = t->Next) {
      Mix(&h, t->Line);
      Mix(&h, u32(t->Number));
      Mix(&h, t->StateFlags);
      Mix(&h, t->Speed);
      Mix(&h, u32(TrnList_ExactSubCell(t)));
      Mix(&h, u32(t->DirX) ^ u32(t->DirY) << 8);
      Mix(&h, t->VehicleCount);
      const TrainCell* c = Trn_Cells(t);
      for (u32 k = 0; k <= t->LastCell; ++k) Mix(&h, u32(c[k].X) << 16 ^ u32(c[k].Y));
    }
    return h;
  }
  // Called after every tick; samples every 100th.
  void Tick(i64 tick, i32 x1, i32 y1, i32 x2, i32 y2) {
    if (tick % 100 != 0) return;
    Mix(&chain, Of(x1, y1, x2, y2));
    if (++samples % 60 == 0) {
      minutes.push_back(chain);
      chain = 2166136261u;
    }
  }
  // The minutes (and the part of a minute begun last) against the table; a
  // difference names the first minute that differs and prints the table as
  // this build sees it.
  void Expect(const std::vector<u32>& want) const {
    std::vector<u32> all = minutes;
    if (samples % 60) all.push_back(chain);
    std::string got;
    char buf[16];
    for (u32 m : all) {
      std::snprintf(buf, sizeof buf, "0x%08Xu, ", unsigned(m));
      got += buf;
    }
    ASSERT_EQ(want.size(), all.size()) << got;
    for (size_t i = 0; i < want.size(); ++i)
      ASSERT_EQ(want[i], all[i]) << "minute " << i << " differs; this build: " << got;
  }
};
