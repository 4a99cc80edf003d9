#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "tests/loosetrains.h"
#include "tests/test_util.h"
#include "tests/trn_fixture.h"
#include "operation/trnfile.h"
#include "operation/trnops.h"
#include "model/grid.h"
#include "operation/clock.h"
#include "operation/trn.h"
#include "operation/trnlist.h"
#include "operation/trnmove.h"
#include "operation/trnstep.h"

namespace {

// The moving list's array is checked against the list after every change.
class TrnMovingTest : public LooseTrainsTest {
 protected:
  TrainRec* Make(i32 number) {
    TrainRec* t = Trn_AllocRecord(0, 0);
    t->Number = number;
    t->AtStop = TRN_NONE;
    made.push_back(t);
    return t;
  }
  // The moving list by its links.
  static std::vector<TrainRec*> Moving() {
    std::vector<TrainRec*> out;
    for (TrainRec* t = TrnList_StateHead(TRN_LIST_MOVING); t; t = t->NextInState) out.push_back(t);
    return out;
  }
};

// Trains join at both ends, far beyond the spare room the array keeps, and
// leave from the head, the tail and the middle, to other lists and to none:
// the array holds the list's trains in its order throughout, before and
// after a walk packs it.
TEST_F(TrnMovingTest, ArrayFollowsTheListThroughEveryChange) {
  std::vector<TrainRec*> want;  // the moving list as it should be
  for (i32 i = 0; i < 400; ++i) {
    TrainRec* t = Make(i + 1);
    if (i % 3 == 0) {
      TrnList_PushMoving(t);
      want.insert(want.begin(), t);
    } else {
      TrnList_AppendMoving(t);
      want.push_back(t);
    }
    ASSERT_TRUE(TrnList_CheckMoving()) << i;
  }
  ASSERT_EQ(want, Moving());
  ASSERT_EQ(1, TrnList_PrepareMoving());
  ASSERT_TRUE(TrnList_CheckMoving());
  EXPECT_EQ(400u, g_trnMoving.live);

  struct Step {
    const char* what;
    size_t at;  // index in want; past the end: the tail
    int how;    // 0 unlinked, 1 off-track list, 2 held list, 3 pushed back at the head, 4 appended
  } steps[] = {{"the head unlinked", 0, 0},       {"the tail unlinked", 9999, 0},
               {"a middle train held", 200, 2},   {"the head off the track", 0, 1},
               {"a middle train to the head", 150, 3}, {"the head to the tail", 0, 4},
               {"the tail to the head", 9999, 3}, {"a train beside the last one gone", 199, 0}};
  for (const Step& s : steps) {
    const size_t at = s.at < want.size() ? s.at : want.size() - 1;
    TrainRec* t = want[at];
    want.erase(want.begin() + long(at));
    switch (s.how) {
      case 0: TrnList_UnlinkMoving(t); break;
      case 1: TrnList_PushOffTrack(t); break;
      case 2: TrnList_PushHeld(t); break;
      case 3:
        TrnList_PushMoving(t);
        want.insert(want.begin(), t);
        break;
      default:
        TrnList_AppendMoving(t);
        want.push_back(t);
        break;
    }
    ASSERT_TRUE(TrnList_CheckMoving()) << s.what;
    ASSERT_EQ(want, Moving()) << s.what;
  }

  // Most trains leave: the walk's preparation packs the array, which then
  // still follows the list.
  for (size_t i = 0; i + 20 < want.size(); ++i) TrnList_UnlinkMoving(want[i]);
  want.erase(want.begin(), want.end() - 20);
  ASSERT_TRUE(TrnList_CheckMoving());
  ASSERT_EQ(1, TrnList_PrepareMoving());
  ASSERT_TRUE(TrnList_CheckMoving());
  EXPECT_LE(g_trnMoving.end - g_trnMoving.begin, 20u);
  for (i32 i = 0; i < 100; ++i) TrnList_PushMoving(want[size_t(i) % want.size()]);
  ASSERT_TRUE(TrnList_CheckMoving());
  EXPECT_EQ(want.size(), Moving().size());
}

// What a tick does to each train: its countdown, its sub-steps, and for a
// train that meets no track ahead the retry list it goes to.
struct TrainState {
  i32 number, countdown, subCell;
  u32 speed, interval, list;
  bool operator==(const TrainState& o) const {
    return number == o.number && countdown == o.countdown && subCell == o.subCell && speed == o.speed &&
           interval == o.interval && list == o.list;
  }
};

// 120 trains at different speeds and offsets in their cells, on an empty
// grid: each that reaches the end of its cell finds no track and leaves the
// moving list in the middle of a walk.
void MakeRunners(std::vector<TrainRec*>* made) {
  for (i32 i = 0; i < 120; ++i) {
    TrainRec* t = Trn_AllocRecord(0, 0);
    t->Number = i + 1;
    t->AtStop = TRN_NONE;
    made->push_back(t);
    t->MaxSpeed = 20000 + u32(i % 7) * 10000;
    t->Accel = i % 3 == 0 ? 0 : 4000;
    t->Brake = 100;
    Trn_SetAccelSteps(t);
    Trn_UpdateTargetSpeed(t);
    t->StepDecrement = i % 5 == 0 ? 7 : 10;
    t->SubCellOffset = 4 * (i % 9);
    t->DirX = 1;
    TrainCell& c = Trn_Cells(t)[0];
    c.X = 100 + 3 * i;
    c.Y = 100;
    if (i % 4 == 0) TrnList_PushMoving(t);
    else TrnList_AppendMoving(t);
  }
}

// What each train holds after every tick, its countdown as every tick had
// visited it.
std::vector<TrainState> StatesOf(const std::vector<TrainRec*>& made) {
  std::vector<TrainState> s;
  for (const TrainRec* t : made)
    s.push_back({t->Number, TrnList_ExactCountdown(t), TrnList_ExactSubCell(t), t->Speed, t->StepInterval, t->StateList});
  return s;
}

// The walk by the array steps the same trains in the same order as the walk
// by the links, tick by tick.
TEST_F(TrnMovingTest, ArrayWalkStepsWhatTheLinkWalkSteps) {
  auto run = [this](int byArray) {
    MakeRunners(&made);
    std::vector<std::vector<TrainState>> ticks;
    for (int k = 0; k < 1500; ++k) {
      if (byArray) Trn_StepAll();
      else Trn_StepTrain(TrnList_StateHead(TRN_LIST_MOVING));
      EXPECT_TRUE(TrnList_CheckMoving()) << k;
      ticks.push_back(StatesOf(made));
    }
    FreeMade();
    return ticks;
  };
  const auto byLinks = run(0);
  const auto byArray = run(1);
  ASSERT_EQ(byLinks.size(), byArray.size());
  for (size_t k = 0; k < byLinks.size(); ++k) ASSERT_TRUE(byLinks[k] == byArray[k]) << "tick " << k;
  // Every train ran out of track at last.
  for (const TrainState& s : byArray.back()) EXPECT_NE(u32(TRN_LIST_MOVING), s.list) << s.number;
  // And some still moved halfway through.
  int movingHalfway = 0;
  for (const TrainState& s : byArray[40]) movingHalfway += s.list == TRN_LIST_MOVING;
  EXPECT_GT(movingHalfway, 0);
}

// The walk by the array visits a train at its target speed only when its
// countdown runs out. Between ticks its speed caps change, the layout scale
// changes every interval, a countdown is set and a speed is taken away as a
// reversal does, and records are read: the trains run exactly as under the
// walk that visits every train every tick.
TEST_F(TrnMovingTest, TrainsPassedOverMeetEveryChangeMadeBetweenTicks) {
  auto run = [this](int byArray) {
    MakeRunners(&made);
    std::vector<std::vector<TrainState>> ticks;
    for (int k = 0; k < 700; ++k) {
      if (k % 7 == 3) {
        TrainRec* t = made[size_t(k * 13) % made.size()];
        t->SpeedCapB = k % 21 == 3 ? 0 : 15000 + u32(k % 5) * 10000;
        Trn_UpdateTargetSpeed(t);
      }
      if (k == 120) Clk_SetLayoutScale(80);
      if (k == 260) Clk_SetLayoutScale(40);
      if (k % 50 == 20) {
        TrainRec* t = made[size_t(k) % made.size()];
        t->StepCountdown = 25;
        TrnList_MarkCountdownExact(t);
      }
      if (k % 50 == 45) {
        TrainRec* t = made[size_t(k * 7) % made.size()];
        t->Speed = 0;
        t->StepInterval = 0;
        t->StepCountdown = 0;
        TrnList_MarkCountdownExact(t);
      }
      if (k % 90 == 60)
        for (TrainRec* t : made) TrnList_SyncCountdown(t);
      if (byArray) Trn_StepAll();
      else Trn_StepTrain(TrnList_StateHead(TRN_LIST_MOVING));
      ticks.push_back(StatesOf(made));
    }
    FreeMade();
    Clk_SetLayoutScale(64);
    return ticks;
  };
  const auto everyTick = run(0);
  const auto whenDue = run(1);
  ASSERT_EQ(everyTick.size(), whenDue.size());
  for (size_t k = 0; k < everyTick.size(); ++k) ASSERT_TRUE(everyTick[k] == whenDue[k]) << "tick " << k;
  int movingHalfway = 0;
  for (const TrainState& s : whenDue[300]) movingHalfway += s.list == TRN_LIST_MOVING;
  EXPECT_GT(movingHalfway, 0);
}

// Trains of four cells on straight track whose last vehicles end at many
// points of a cell: the walk by the array passes a train over only up to the
// sub-step that gives its last cell back, so tick by tick each train is at
// the offset, and holds the cells, that the walk visiting every train every
// tick gives it.
TEST_F(TrnMovingTest, TrainsPassedOverGiveTheirLastCellBackInItsTick) {
  enum : i32 { kTrains = 12, kFirstX = 10, kEndX = 400 };
  auto run = [this](int byArray) {
    Grid_Clear();
    for (i32 i = 0; i < kTrains; ++i) {
      const i32 y = 10 + 2 * i;
      for (i32 x = kFirstX; x < kEndX; ++x) Grid_SetCell(x, y, 0, 0);  // straight track
      TrainRec* t = Trn_AllocRecord(3, 0);
      t->Number = i + 1;
      t->AtStop = TRN_NONE;
      made.push_back(t);
      t->MarkerCode = u16(CELL_TRAIN_FIRST + i);
      t->PathOption = 1;
      t->DirX = 1;
      t->TailOffset = u32(33 + 3 * i);  // 33 .. 66: the tail ends in the third or the fourth cell
      t->SubCellOffset = 4 * (i % 7);
      t->StepDecrement = 10;
      t->MaxSpeed = 90000 + u32(i % 3) * 15000;
      Trn_SetAccelSteps(t);
      Trn_UpdateTargetSpeed(t);
      TrainCell* c = Trn_Cells(t);
      for (u32 k = 0; k < Trn_CoveredAt(t, t->SubCellOffset); ++k) {
        c[k].X = 60 - i32(k);
        c[k].Y = y;
        c[k].SavedCode = 0;
        c[k].GridWord = Grid_CellPtr(c[k].X, y, 0);
        Grid_SetCell(c[k].X, y, 0, t->MarkerCode);
      }
      TrnList_AppendMoving(t);
    }
    // Per tick and train: the offset, then the columns holding its marker.
    std::vector<std::vector<i32>> ticks;
    for (int k = 0; k < 700; ++k) {
      if (byArray) Trn_StepAll();
      else Trn_StepTrain(TrnList_StateHead(TRN_LIST_MOVING));
      std::vector<i32> held;
      for (const TrainRec* t : made) {
        held.push_back(TrnList_ExactSubCell(t));
        for (i32 x = kFirstX; x < kEndX; ++x)
          if (Grid_GetCell(x, Trn_Cells(t)[0].Y, 0) == t->MarkerCode) held.push_back(x);
      }
      ticks.push_back(held);
    }
    FreeMade();
    return ticks;
  };
  const auto everyTick = run(0);
  const auto whenDue = run(1);
  ASSERT_EQ(everyTick.size(), whenDue.size());
  for (size_t k = 0; k < everyTick.size(); ++k) ASSERT_EQ(everyTick[k], whenDue[k]) << "tick " << k;
  // The trains ran on for several cells.
  EXPECT_GT(whenDue.back()[whenDue.back().size() - 1], 60 + 5);
}

// A train at its target speed is passed over until its countdown runs out:
// its record lags, and what it would hold is given and brought up to date.
TEST_F(TrnMovingTest, APassedOverTrainsCountdownIsGivenAsIfVisited) {
  TrainRec* t = Trn_AllocRecord(0, 0);
  t->Number = 1;
  made.push_back(t);
  t->MaxSpeed = 36000;  // interval 195: a sub-step every 19.5 ticks
  Trn_UpdateTargetSpeed(t);
  t->StepDecrement = 10;
  t->SubCellOffset = 28;
  TrnList_AppendMoving(t);
  Trn_StepAll();  // reaches its speed at once
  ASSERT_EQ(195u, t->StepInterval);
  const i32 after = t->StepCountdown;
  for (int k = 0; k < 5; ++k) Trn_StepAll();
  EXPECT_EQ(after, t->StepCountdown);  // not visited
  EXPECT_EQ(after - 50, TrnList_ExactCountdown(t));
  TrnList_SyncCountdown(t);
  EXPECT_EQ(after - 50, t->StepCountdown);
  EXPECT_EQ(after - 50, TrnList_ExactCountdown(t));
}

// The box of the open views the tests below give, and the redraws asked for
// by column.
GridViewBox g_testBox;
std::map<i32, u32> g_asked;
void TestViewBox(GridViewBox* out) { *out = g_testBox; }
void TestQueueRedraw(i32 x, i32, i32) { g_asked[x]++; }

// Two trains alike, one where a view shows it and one outside every view.
// The one in view takes every sub-step, each asking for its redraw; the other
// is passed over between the sub-steps that do more, and is where every
// sub-step would have left it. A view moved onto it has it take every
// sub-step from the next tick on, and the one left behind is passed over.
TEST_F(TrnMovingTest, TrainsWhereAViewShowsThemTakeEverySubStep) {
  static const GridViewHooks hooks = {nullptr, TestQueueRedraw, nullptr, nullptr, nullptr, TestViewBox, nullptr, nullptr};
  Grid_SetViewHooks(&hooks);
  g_asked.clear();
  g_testBox = GridViewBox{90, 90, 0, 20, 20};
  enum : i32 { kFar = 4 * 100000 };
  TrainRec* pair[2];
  for (int i = 0; i < 2; ++i) {
    TrainRec* t = pair[i] = Make(i + 1);
    t->MaxSpeed = 36000;  // interval 195: a sub-step every 19.5 ticks
    Trn_UpdateTargetSpeed(t);
    t->StepDecrement = 10;
    t->SubCellOffset = kFar;
    TrainCell& c = Trn_Cells(t)[0];
    c.X = 100 + 200 * i;
    c.Y = 100;
    c.SavedCode = 0;
    Grid_SetCell(c.X, c.Y, 0, t->MarkerCode);
    TrnList_AppendMoving(t);
  }
  auto subSteps = [](const TrainRec* t) { return u32(kFar - TrnList_ExactSubCell(t)) / 4; };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round ? "the view moved onto the second" : "the first in view");
    TrainRec* seen = pair[round];
    TrainRec* unseen = pair[1 - round];
    const u32 before = subSteps(seen);
    g_asked.clear();
    for (int k = 0; k < 800; ++k) {
      Trn_StepAll();
      ASSERT_EQ(TrnList_ExactSubCell(seen), TrnList_ExactSubCell(unseen)) << k;
      ASSERT_EQ(TrnList_ExactCountdown(seen), TrnList_ExactCountdown(unseen)) << k;
    }
    const u32 taken = subSteps(seen) - before;
    EXPECT_GE(taken, 40u);
    EXPECT_EQ(taken, g_asked[Trn_Cells(seen)[0].X]);
    EXPECT_LT(g_asked[Trn_Cells(unseen)[0].X], taken / 4) << "passed over";
    g_testBox.x += 200;
  }
  Grid_SetViewHooks(nullptr);
}

// The flush a step asks for: at some ticks it changes the speed cap of the
// last train of the moving list, as a step's effect on another train would.
u32 g_wakeTick, g_wakeDone;
void WakeTheLastTrain(int) {
  if (g_wakeDone == g_wakeTick || g_wakeTick % 3 == 0) return;
  g_wakeDone = g_wakeTick;
  TrainRec* last = TrnList_StateHead(TRN_LIST_MOVING);
  while (last && last->NextInState) last = last->NextInState;
  if (!last) return;
  last->SpeedCapB = g_wakeTick % 2 ? 12000 : 0;
  Trn_UpdateTargetSpeed(last);
}

// A step may ask for a visit of a train further on in the list, in the same
// tick, after the walk's scan ahead found that train not due: the walk that
// visits trains when due steps it in that tick, as the walk that visits
// every train does. Every train is in view, so both take the same sub-steps.
TEST_F(TrnMovingTest, AVisitAskedForDuringAWalkIsMadeInThatTick) {
  static const GridViewHooks hooks = {nullptr, nullptr, WakeTheLastTrain, nullptr, nullptr, TestViewBox, nullptr, nullptr};
  Grid_SetViewHooks(&hooks);
  g_testBox = GridViewBox{0, 0, 0, 1000, 1000};
  auto run = [this](int byArray) {
    for (i32 i = 0; i < 40; ++i) {
      TrainRec* t = Make(i + 1);
      t->MaxSpeed = 30000 + u32(i % 5) * 9000;
      t->Accel = 4000;
      t->Brake = 4000;
      Trn_SetAccelSteps(t);
      Trn_UpdateTargetSpeed(t);
      t->StepDecrement = 10;
      t->SubCellOffset = 4 * 100000;
      TrainCell& c = Trn_Cells(t)[0];
      c.X = 100 + i;
      c.Y = 100;
      c.SavedCode = 0;
      Grid_SetCell(c.X, c.Y, 0, t->MarkerCode);
      TrnList_AppendMoving(t);
    }
    std::vector<std::vector<TrainState>> ticks;
    g_wakeDone = ~0u;
    for (g_wakeTick = 0; g_wakeTick < 600; ++g_wakeTick) {
      if (byArray) Trn_StepAll();
      else Trn_StepTrain(TrnList_StateHead(TRN_LIST_MOVING));
      ticks.push_back(StatesOf(made));
    }
    FreeMade();
    return ticks;
  };
  const auto everyTick = run(0);
  const auto whenDue = run(1);
  Grid_SetViewHooks(nullptr);
  ASSERT_EQ(everyTick.size(), whenDue.size());
  for (size_t k = 0; k < everyTick.size(); ++k) ASSERT_TRUE(everyTick[k] == whenDue[k]) << "tick " << k;
  EXPECT_NE(everyTick[100].back().speed, everyTick[300].back().speed) << "the last train's speed was changed";
}

// Trains on track, run by the walk that passes trains over and by the one
// that visits every train every tick: the train section written while they
// run is the same, and so is a train looked up by line and number, which
// holds what every tick would have left it, and reversed.
class TrnMovingTrackTest : public TrnFixture {};

TEST_F(TrnMovingTrackTest, AFileAndALookupFindPassedOverTrainsWhereEveryTickLeftThem) {
  auto run = [this](int byArray, int* lagged) {
    TrnList_FreeAll();
    Grid_Clear();
    Row(10, 400, 5);
    Row(10, 400, 9);
    for (TrainRec* t : {Place(1, {32, 32}, Line(100, 5, -1, 0, 3), 1, 0), Place(2, {48}, Line(200, 9, -1, 0, 3), 1, 0)}) {
      t->Accel = t->Brake = 500;  // at speed within 223 ticks
      Trn_SetAccelSteps(t);
      Trn_UpdateTargetSpeed(t);
      t->StepDecrement = 10;
    }
    auto step = [byArray] {
      if (byArray) Trn_StepAll();
      else Trn_StepTrain(TrnList_StateHead(TRN_LIST_MOVING));
    };
    std::vector<std::vector<u8>> out;
    for (int k = 0; k < 1200; ++k) {
      step();
      for (const TrainRec* t = TrnList_GetFirst(); t; t = t->Next)
        *lagged += TrnList_ExactSubCell(t) != t->SubCellOffset;
      if (k % 100 == 50) out.push_back(Test_SaveSection(TrnList_SaveSection));
      if (k == 533) {
        const TrainRec* t = TrnList_Find(1, 1);
        EXPECT_EQ(TrnList_ExactSubCell(t), t->SubCellOffset);
        EXPECT_EQ(TrnList_ExactCountdown(t), t->StepCountdown);
        out.push_back({u8(t->SubCellOffset), u8(t->StepCountdown), u8(t->StepCountdown >> 8)});
        EXPECT_EQ(1, TrnList_ReverseTrain(1, 2));
      }
    }
    CheckMarkers();
    return out;
  };
  int lagged = 0;
  const auto everyTick = run(0, &lagged);
  EXPECT_EQ(0, lagged);
  const auto whenDue = run(1, &lagged);
  EXPECT_GT(lagged, 100) << "the trains were passed over";
  ASSERT_EQ(everyTick.size(), whenDue.size());
  for (size_t i = 0; i < everyTick.size(); ++i) EXPECT_TRUE(everyTick[i] == whenDue[i]) << i;
}

}  // namespace
