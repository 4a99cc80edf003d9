// A cyclic turnout controller at the start example's upper turnout, as its
// dialog stores it, with the start train running: the branches it takes in
// turn, where the train ends up, and what the cell action on the turnout
// opens while the train passes it.
#include <gtest/gtest.h>

#include <vector>

#include "model/cellcode.h"
#include "model/dep.h"
#include "model/grid.h"
#include "model/hst.h"
#include "model/line.h"
#include "model/txt.h"
#include "operation/clock.h"
#include "operation/dmsg.h"
#include "operation/pts.h"
#include "operation/trn.h"
#include "operation/trnlist.h"
#include "platform/msg.h"
#include "render/map.h"
#include "render/vehicles.h"
#include "shell/app.h"
#include "shell/celledit.h"
#include "shell/vwin.h"
#include "shell/wire.h"
#include "tests/startexample.h"
#include "tests/test_util.h"

namespace {

// The upper turnout: branch 1 on down the left side, branch 2 into the
// siding, whose depot place lies three cells further on.
const CellPos kTurnout = {16380, 16382, 0};
const CellPos kBranch1 = {16380, 16383, 0}, kBranch2 = {16379, 16383, 0};
const CellPos kPlace = {16379, 16386, 0};
const i64 kTenMinutes = 100 * 60 * 10;

int g_window;
std::vector<int> g_opened;  // the kinds whose cell dialog the action opened

int OpenedTrain(i32, i32, i32, u32, const i32*) {
  g_opened.push_back(EWIN_KIND_TRAIN);
  return 0;
}
int OpenedTurnout(i32, i32, i32, u32, const i32*) {
  g_opened.push_back(EWIN_KIND_TURNOUT);
  return 0;
}

class TurnoutRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartExample_EmptyLayout());
    ASSERT_EQ(0, App_BuildStartLayout());
    ASSERT_EQ(0, App_BuildStartTrain());
    // What the cyclic dialog stores for counts 1 and 2 from the start: one
    // train down branch 1, then two into the siding.
    const TurnoutController* c = Pts_Find(kTurnout.x, kTurnout.y, 0, 0);
    ASSERT_TRUE(c);
    ASSERT_EQ(PTS_OK, Pts_SetById(kTurnout.x, kTurnout.y, 0, c->Option, c->EntryDir, c->Exit1, c->Exit2, c->Exit3, 7,
                                  PTS_KIND_CYCLIC, 0));
    const u32 counts[3] = {1, 2, 0}, none[3] = {0, 0, 0};
    ASSERT_EQ(PTS_OK, Pts_SetCyclic(kTurnout.x, kTurnout.y, 0, counts, 0, none, none, 0));
  }
  void TearDown() override {
    g_mapViews[0] = savedView_;
    g_activeViewSlot = savedSlot_;
    Wire_InstallHooks();  // the real dialogs again
    StartExample_Clear();
  }
  // Runs the clock until the head has entered the next cell or the train
  // left the track; false after ten simulated minutes without either.
  static bool NextCell(TrainRec* t) {
    const TrainCell before = Trn_Cells(t)[0];
    for (i64 tick = 0; tick < kTenMinutes; ++tick) {
      Clk_Tick();
      const TrainCell& h = Trn_Cells(t)[0];
      if ((t->StateFlags & TRN_OFF_TRACK) || h.X != before.X || h.Y != before.Y) return true;
    }
    return false;
  }
  static bool HeadAt(const TrainRec* t, const CellPos& p) {
    return Trn_Cells(t)[0].X == p.x && Trn_Cells(t)[0].Y == p.y;
  }
  static u32 Counted() {
    u32 start = 99;
    Pts_GetCyclic(kTurnout.x, kTurnout.y, 0, nullptr, &start, nullptr, nullptr, 0);
    return start;
  }
  MapView savedView_ = g_mapViews[0];
  i32 savedSlot_ = g_activeViewSlot;
};

}  // namespace

// The train is sent down branch 1 first and comes round again; the second
// time it goes into the siding and ends its run at the depot place, as any
// train entering a depot place does: it leaves the layout for good, since
// it has no timetable to bring it back. That is where the start train went
// when it was "gone" in the end-to-end test.
TEST_F(TurnoutRun, ACyclicControllerSendsTheStartTrainDownEachBranchInTurn) {
  TrainRec* t = TrnList_GetFirst();
  ASSERT_TRUE(t);
  std::vector<int> branches;
  while (!(t->StateFlags & TRN_OFF_TRACK)) {
    const bool onTurnout = HeadAt(t, kTurnout);
    ASSERT_TRUE(NextCell(t)) << "the train stands still, " << branches.size() << " passes";
    if (!onTurnout) continue;
    branches.push_back(HeadAt(t, kBranch1) ? 1 : HeadAt(t, kBranch2) ? 2 : 0);
    EXPECT_EQ(branches.size() == 1 ? 1u : 2u, Counted()) << "a pass counts once";
  }
  EXPECT_EQ((std::vector<int>{1, 2}), branches);
  EXPECT_TRUE(HeadAt(t, kPlace)) << "off the track at the depot place";
  EXPECT_FALSE(t->StateFlags & TRN_IN_SERVICE);
  for (i64 tick = 0; tick < kTenMinutes; ++tick) Clk_Tick();
  EXPECT_TRUE(t->StateFlags & TRN_OFF_TRACK) << "a train without a timetable stays in the depot";
  EXPECT_EQ(2u, Counted());
  EXPECT_EQ(0u, Dmsg_Count());
}

// The cell action on the turnout opens the train's dialog while the train
// covers the cell, as on every cell a train covers, and the kind chooser
// again once it has passed: a double-click just after the train went by
// still finds its tail there.
TEST_F(TurnoutRun, TheCellActionOpensTheTrainOnTheTurnoutAndTheChooserOnceItPassed) {
  g_mapViews[0].window = &g_window;
  g_mapViews[0].cursorX = kTurnout.x;
  g_mapViews[0].cursorY = kTurnout.y;
  g_mapViews[0].level = 0;
  g_activeViewSlot = 0;
  Ewin_RegisterKindDialogs(EWIN_KIND_TRAIN, OpenedTrain, nullptr);
  Ewin_RegisterKindDialogs(EWIN_KIND_TURNOUT, OpenedTurnout, nullptr);
  TrainRec* t = TrnList_GetFirst();
  ASSERT_TRUE(t);
  while (!HeadAt(t, kBranch1)) ASSERT_TRUE(NextCell(t));
  ASSERT_TRUE(Cell_IsTrainMarker(Grid_GetCell(kTurnout.x, kTurnout.y, 0)));
  g_opened.clear();
  Ewin_CellAction(1);
  EXPECT_EQ(std::vector<int>{EWIN_KIND_TRAIN}, g_opened);
  while (Cell_IsTrainMarker(Grid_GetCell(kTurnout.x, kTurnout.y, 0))) ASSERT_TRUE(NextCell(t));
  g_opened.clear();
  Ewin_CellAction(1);
  EXPECT_EQ(std::vector<int>{EWIN_KIND_TURNOUT}, g_opened);
}
