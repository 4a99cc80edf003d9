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
#include "dialogs/ptsdlg.h"
#include "operation/clock.h"
#include "operation/dmsg.h"
#include "operation/pts.h"
#include "operation/trn.h"
#include "operation/trnfollow.h"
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
    ASSERT_NO_FATAL_FAILURE(StartExample_Build());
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
    TrnList_StopFollowing();
    Trn_SetViewOptions(savedOptions_);
    g_followedViewSlot = savedFollowed_;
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
  i32 savedFollowed_ = g_followedViewSlot;
  u32 savedOptions_ = Trn_GetViewOptions();
};

// The level of view 0 each time the turnout's question has been answered.
std::vector<i32> g_levelsAfterAsking;
u32 AskAndNote(TrainRec* t, const TurnoutController* c, u32 proposed) {
  const u32 branch = PtsDlg_Ask(t, c, proposed);
  g_levelsAfterAsking.push_back(g_mapViews[0].level);
  return branch;
}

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

// The question is put on the turnout's level; the view that follows the
// train goes back to the level the user chose only with view option 4.
TEST_F(TurnoutRun, TheTurnoutQuestionCentresTheFollowedViewAndPutsItBackWithOption4) {
  const struct {
    const char* what;
    i32 viewLevel;
    int followed;
    u32 options;
    i32 back, during, after;
  } cases[] = {
      {"another level, option 4", -1, 1, TRN_VIEW_KEEP_LEVEL, -1, 0, -1},
      {"another level, no option", -2, 1, 0, PTSDLG_NO_LEVEL, 0, 0},
      {"the turnout's level", 0, 1, TRN_VIEW_KEEP_LEVEL, PTSDLG_NO_LEVEL, 0, 0},
      {"no followed view", -1, 0, TRN_VIEW_KEEP_LEVEL, PTSDLG_NO_LEVEL, -1, -1},
  };
  g_mapViews[0].window = &g_window;
  for (const auto& k : cases) {
    g_mapViews[0].level = k.viewLevel;
    g_mapViews[0].cursorX = g_mapViews[0].cursorY = 100;
    g_followedViewSlot = k.followed ? 0 : -1;
    Trn_SetViewOptions(k.options);
    const i32 back = PtsDlg_CentreFollowedView(kTurnout.x, kTurnout.y, kTurnout.level);
    EXPECT_EQ(k.back, back) << k.what;
    EXPECT_EQ(k.during, g_mapViews[0].level) << k.what;
    if (k.during != k.viewLevel) {
      EXPECT_EQ(kTurnout.x, g_mapViews[0].cursorX) << k.what << ": centred on the turnout";
      EXPECT_EQ(kTurnout.y, g_mapViews[0].cursorY) << k.what;
    }
    PtsDlg_ReturnFollowedView(kTurnout.x, kTurnout.y, back);
    EXPECT_EQ(k.after, g_mapViews[0].level) << k.what;
  }
  // A user driving the followed train on level -1 with option 4: asked at a
  // turnout of kind 1, the train takes the proposed branch 1 and the view is
  // back on its level after the question.
  const TurnoutController* c = Pts_Find(kTurnout.x, kTurnout.y, 0, 0);
  ASSERT_TRUE(c);
  const u32 words[4] = {c->EntryDir, c->Exit1, c->Exit2, c->Exit3};
  ASSERT_EQ(PTS_OK, Pts_SetById(kTurnout.x, kTurnout.y, 0, c->Option, words[0], words[1], words[2], words[3], 7,
                                PTS_KIND_DISPATCH, 0));
  static const PtsHooks noting = {AskAndNote};
  Pts_SetHooks(&noting);
  g_levelsAfterAsking.clear();
  g_activeViewSlot = 0;
  g_mapViews[0].level = -1;
  Trn_SetViewOptions(TRN_VIEW_KEEP_LEVEL);
  TrainRec* t = TrnList_GetFirst();
  ASSERT_TRUE(t);
  ASSERT_EQ(TRN_FOLLOW_OK, TrnList_FollowTrain(t->Line, t->Number, 1, 0, 0));
  ASSERT_EQ(-1, g_mapViews[0].level) << "option 4 keeps the view's level while following";
  while (!HeadAt(t, kTurnout)) ASSERT_TRUE(NextCell(t));
  ASSERT_TRUE(NextCell(t));
  EXPECT_TRUE(HeadAt(t, kBranch1)) << "the proposed branch, as when the question is closed";
  EXPECT_EQ(std::vector<i32>{-1}, g_levelsAfterAsking);
}
