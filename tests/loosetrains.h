// A fixture for tests that make train records by hand, outside the list of
// all trains: each record made is kept in `made` and freed one by one, after
// being taken out of its state list, so no record outlives its test.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "model/grid.h"
#include "operation/clock.h"
#include "operation/trn.h"
#include "operation/trnlist.h"

class LooseTrainsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, Grid_Init());
    TrnList_FreeAll();
    Clk_SetLayoutScale(64);
  }
  void TearDown() override {
    FreeMade();
    Clk_ResetRate();
  }
  void FreeMade() {
    for (TrainRec* t : made) {
      TrnList_UnlinkState(t);
      Trn_FreeRecord(t);
    }
    made.clear();
    TrnList_FreeAll();
  }
  std::vector<TrainRec*> made;
};
