// The tram line of the help page "Build a tram line", run tick by tick: two
// lines on one row of road track with a shared stop, a timetable point and a
// signal; at the west end two depot places, one per line; at the east end a
// stop where the trams turn. Each tram of the road track kind is put on its
// place by its B time, leaves, serves the stops, waits at the timetable
// point, runs to the far end, turns, and goes into service for its home
// place by its A time, so that it comes home and no other place takes it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/dep.h"
#include "model/grid.h"
#include "model/hst.h"
#include "model/layfile.h"
#include "model/line.h"
#include "model/rule.h"
#include "model/tp.h"
#include "operation/clock.h"
#include "operation/dmsg.h"
#include "operation/sig.h"
#include "operation/tprun.h"
#include "operation/trn.h"
#include "operation/trnlist.h"
#include "operation/trnmove.h"
#include "operation/trnstep.h"
#include "platform/fio.h"
#include "shell/palette.h"
#include "shell/wire.h"
#include "tests/point_fields.h"
#include "tests/test_util.h"

namespace {

// Road ground "road 1" (codes from 8192), what the palette's ground variant
// 14 lays; trams of the road track kind run on it.
enum : u32 { kRoad = 16u << 9, kTramKind = 4 };
enum : i32 { kY = 10, kPlaceA = 10, kPlaceB = 11, kStopEast = 14, kStopWest = 15, kTp = 18, kSignal = 21,
             kEnd = 30 };

// The first road code with the shape range and the class whose way for a
// tram running (dx, 0) is that of the plain straight.
CellCode RoadCode(u32 firstShape, u32 lastShape, int wantClass, i32 dx) {
  int cls = 0;
  const int plain = Trn_TrackConnection(dx, 0, kRoad, &cls, kTramKind) & 0xFF;
  for (u32 shape = firstShape; shape <= lastShape; ++shape) {
    const u32 code = kRoad | shape;
    const int r = Trn_TrackConnection(dx, 0, code, &cls, kTramKind);
    if (cls == wantClass && (r & 0xFF) == plain) return CellCode(code);
  }
  return CELL_EMPTY;
}

class TramScenarioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, Test_FreshProgram());
    Clk_SetLayoutScale(64);
    Rnd_SetLayoutSeed(4711);
  }
  void TearDown() override { Test_EmptyLayout(); }

  void Put(i32 x, CellCode code) { ASSERT_EQ(1, Grid_SetCell(x, kY, 0, code)) << x; }

  void Build() {
    const CellCode depot = RoadCode(136, 151, TRK_CLASS_DEPOT, 1);
    const CellCode stopEast = RoadCode(264, 271, TRK_CLASS_STOP, 1);
    const CellCode stopWest = RoadCode(264, 271, TRK_CLASS_STOP, -1);
    const CellCode turn = RoadCode(264, 271, TRK_CLASS_STOP_REVERSE, 1);
    const CellCode tp = RoadCode(152, 159, TRK_CLASS_TP, 1);
    ASSERT_NE(CELL_EMPTY, depot);
    ASSERT_NE(CELL_EMPTY, stopEast);
    ASSERT_NE(CELL_EMPTY, stopWest);
    ASSERT_NE(CELL_EMPTY, turn) << "no stop where a tram running east turns";
    ASSERT_NE(CELL_EMPTY, tp);
    // The plain straight as the palette lays it under "variant 14: road 1".
    ASSERT_EQ(u32(kRoad), Ewin_SlotCodeWith(0, 0, 2, 1u << 14, 0));
    for (i32 x = kPlaceA; x <= kEnd; ++x) Put(x, kRoad);
    Put(kPlaceA, depot);
    Put(kPlaceB, depot);
    Put(kStopEast, stopEast);
    Put(kStopWest, stopWest);
    Put(kEnd, turn);
    Put(kTp, tp);
    // A main signal for trams running east, as its dialog makes it.
    const CellCode signal = CellCode(kRoad | 443);
    Put(kSignal, signal);
    ASSERT_EQ(0, Sig_CreateElement(kSignal, kY, 0, 0, signal));
    ASSERT_EQ(0, Lin_Create(u"A", 0, 0, &lineA));
    ASSERT_EQ(0, Lin_Create(u"B", lineA, 0, &lineB));
    // Both places leave east and take only the tram in service bound for them:
    // tram A passes place B on its way out and home.
    for (int k = 0; k < 2; ++k) {
      DepotPlace place;
      std::memset(&place, 0, sizeof place);
      place.X = k ? kPlaceB : kPlaceA;
      place.Y = kY;
      place.Number = u32(k + 1);
      place.Directions = 8;
      place.Options = 0x2000;
      ASSERT_EQ(0, Dep_InsertPlace(1, u"Depot", u"D", &place));
    }
    // The shared stop, one cell for each way, and the far end, where trams
    // running east stop and turn: each for trains of type A, as the trams are.
    ASSERT_EQ(0, Hst_Create(kStopEast, kY, 0, StopFieldsOf().DirMask(8).TypeMask(1)));
    ASSERT_EQ(0, Hst_Create(kStopWest, kY, 0, StopFieldsOf().DirMask(4).TypeMask(1)));
    ASSERT_EQ(0, Hst_Create(kEnd, kY, 0, StopFieldsOf().DirMask(8).TypeMask(1)));
    // The timetable point holds trams running east to its departures, 6:01
    // and 6:21 every day for both lines: the trams' A times. A held tram
    // whose own A time came before the point's departure would leave at its
    // own time, and the point's unused departure would be handed late to the
    // next tram (messages 13 and 26).
    const PackedWeekTime none[TP_RESET_TIMES] = {0, 0, 0, 0, 0, 0};
    ASSERT_EQ(TP_OK, Tp_Create(kTp, kY, 0, 0, none, 1, 0, 1, 8, 0, u"Market"));
    const u8 schedule[] = {127, 6, 1, 21, 254, 255, 0};
    // The rule as the help page has it typed.
    u32 rules[RULE_WORDS_MAX];
    const i32 words = Rule_Parse(u"A+B", 2, rules);
    ASSERT_GT(words, 0);
    ASSERT_EQ(0, Tp_SetListsRaw(kTp, kY, 0, schedule, sizeof schedule, rules, u32(words)));
  }

  // A tram of one vehicle at its home place, B (insertion) and A (service
  // for the home place) on Monday, hh << 16 | mm << 8.
  TrainRec* AddTram(LineId line, u32 place, u32 timeB, u32 timeA) {
    TrainRec tmpl;
    std::memset(&tmpl, 0, sizeof tmpl);
    tmpl.Line = tmpl.CurLine = line;
    tmpl.Number = 1;
    tmpl.LastCell = 1;
    tmpl.VehicleCount = 1;
    tmpl.MaxSpeed = 20000;
    tmpl.Accel = 50;
    tmpl.Brake = 100;
    tmpl.HomeDepot = 1;
    tmpl.HomePlace = u16(place);
    tmpl.Type = tmpl.HomeType = 1;
    tmpl.Category = tmpl.HomeCategory = 1;
    tmpl.PathOption = kTramKind;
    tmpl.StopTimeMin = 10;
    tmpl.StopTimeMax = 10;
    tmpl.TimeB[0] = 1u << 24 | timeB;
    tmpl.DepotB[0] = 1;
    tmpl.PlaceB[0] = u16(place);
    tmpl.TimeA[0] = 1u << 24 | timeA;
    tmpl.DepotA[0] = 1;
    tmpl.PlaceA[0] = u16(place);
    const TrainCompositionEntry comp[1] = {{TRN_MISSING_VEHICLE | 32, 0}};
    EXPECT_EQ(TRN_CREATE_OK,
              TrnList_Create(comp, &tmpl, nullptr, place == 1 ? kPlaceA : kPlaceB, kY, 0));
    return TrnList_Find(line, 1);
  }

  LineId lineA = 0, lineB = 0;
};

// What one tram did: minutes it came onto and left the track, the cells it
// stopped at, whether it was held, the farthest cell east and where it
// went in.
struct TramTrace {
  std::vector<int> onTrack, offTrack;
  std::vector<i32> stops;
  bool held = false;
  i32 east = 0;
  i32 inAt = -1;
  u32 was = TRN_OFF_TRACK;
  void Observe(const TrainRec* t) {
    const u32 now = t->StateFlags;
    const int minute = g_simClock.hour * 60 + g_simClock.minute;
    const TrainCell& h = Trn_Cells(t)[0];
    if ((was & TRN_OFF_TRACK) && !(now & TRN_OFF_TRACK)) onTrack.push_back(minute);
    if (!(was & TRN_OFF_TRACK) && (now & TRN_OFF_TRACK)) {
      offTrack.push_back(minute);
      inAt = h.X;
    }
    if (!(was & TRN_AT_STOP) && (now & TRN_AT_STOP)) stops.push_back(h.X);
    if (now & TRN_HELD) held = true;
    if (!(now & (TRN_OFF_TRACK | TRN_DEPOT_WAIT)) && h.X > east) east = h.X;
    was = now;
  }
};

TEST_F(TramScenarioTest, BothTramsServeTheLineAndComeHome) {
  Build();
  if (HasFatalFailure()) return;
  TrainRec* a = AddTram(lineA, 1, 6 << 16, 6 << 16 | 1 << 8);
  TrainRec* b = AddTram(lineB, 2, 6 << 16 | 20 << 8, 6 << 16 | 21 << 8);
  ASSERT_TRUE(a && b);
  g_simClock.weekday = 1;
  g_simClock.hour = 5;
  g_simClock.minute = 59;
  g_simClock.second = 0;
  Tp_RecomputeNextTimes();
  TramTrace ta, tb;
  for (i64 tick = 1; tick <= 100 * 60 * 45; ++tick) {  // to 6:44
    Clk_Tick();
    ta.Observe(a);
    tb.Observe(b);
  }
  for (const TramTrace* t : {&ta, &tb}) {
    SCOPED_TRACE(t == &ta ? "tram A" : "tram B");
    EXPECT_EQ(std::vector<int>{t == &ta ? 6 * 60 : 6 * 60 + 20}, t->onTrack) << "onto the track at its B time";
    EXPECT_TRUE(t->held) << "waited at the timetable point";
    EXPECT_EQ(kEnd, t->east) << "ran to the far end";
    EXPECT_EQ((std::vector<i32>{kStopEast, kEnd, kStopWest}), t->stops);
    ASSERT_EQ(1u, t->offTrack.size()) << "came off the track once";
    EXPECT_EQ(t == &ta ? kPlaceA : kPlaceB, t->inAt) << "in its home place";
  }
  for (const TrainRec* t : {a, b}) {
    EXPECT_TRUE(t->StateFlags & TRN_OFF_TRACK);
    EXPECT_EQ(1u, t->CurDepot);
  }
  // Saved and read back: both trams off the track at their home places,
  // with their times.
  const wstr folder = Test_MakeTempFolder();
  ASSERT_FALSE(folder.empty());
  Fio_InitBuffers();
  const wstr name = W16("tram.nt3");
  for (size_t i = 0; i <= name.size(); ++i) LayoutFileName[i] = i < name.size() ? name[i] : 0;
  ASSERT_EQ(0, Lay_WriteFile(folder.c_str(), nullptr));
  const int loaded = Lay_LoadFile(u"tram.nt3");
  ASSERT_TRUE(loaded == 0 || loaded == 6) << loaded;  // 6: the test's vehicles are missing
  const struct {
    LineId line;
    u16 place;
    u32 timeB, timeA;
  } saved[] = {{lineA, 1, 6 << 16, 6 << 16 | 1 << 8}, {lineB, 2, 6 << 16 | 20 << 8, 6 << 16 | 21 << 8}};
  for (const auto& w : saved) {
    const TrainRec* t = TrnList_Find(w.line, 1);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->StateFlags & TRN_OFF_TRACK);
    EXPECT_EQ(Trn_Cells(t)[0].X, w.place == 1 ? kPlaceA : kPlaceB);
    EXPECT_EQ(w.place, t->HomePlace);
    EXPECT_EQ(kTramKind, t->PathOption);
    EXPECT_EQ(1u << 24 | w.timeB, t->TimeB[0]);
    EXPECT_EQ(1u << 24 | w.timeA, t->TimeA[0]);
  }
  // No foreign place, no track kind refused, no departure missed.
  for (u32 i = 0; i < Dmsg_Count(); ++i) ADD_FAILURE() << "message " << Dmsg_Get(i)->Kind << " data " << Dmsg_Get(i)->Data << " at " << Dmsg_Get(i)->Hour << ":" << Dmsg_Get(i)->Minute << ":" << Dmsg_Get(i)->Second;
}

}  // namespace
