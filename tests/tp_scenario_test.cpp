// Two lines round a loop through a station with a timetable point, run tick
// by tick: every train leaves the point at a scheduled second, a departure
// with nobody waiting is queued and the train that takes it late is
// reported, and every cell keeps its marker invariant.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "model/grid.h"
#include "model/hst.h"
#include "model/layfile.h"
#include "model/logp.h"
#include "model/line.h"
#include "model/tp.h"
#include "operation/tprun.h"
#include "operation/clock.h"
#include "operation/dmsg.h"
#include "operation/trnmove.h"
#include "operation/trnlist.h"
#include "operation/trnstep.h"
#include "platform/fio.h"
#include "tests/test_util.h"
#include "shell/wire.h"
#include "tests/trn_fixture.h"

namespace {

enum : i32 { kLeft = 10, kRight = 30, kTop = 10, kBottom = 20, kStationX = 20 };

// A timetable element for trains running east: the first code of the
// element shapes whose way east is that of the plain track, with the
// timetable class.
CellCode EastboundTimetableCode(void) {
  int cls = 0;
  const int plain = Trn_TrackConnection(1, 0, kFixH, &cls, 1) & 0xFF;
  for (u32 code = 0; code < 0x4000; ++code) {
    const u32 shape = code & 0x1FF;
    if (shape < 152 || shape > 159) continue;
    const int r = Trn_TrackConnection(1, 0, code, &cls, 1);
    if (cls == TRK_CLASS_TP && (r & 0xFF) == plain) return CellCode(code);
  }
  return CELL_EMPTY;
}

// A stop element for trains running west the way the plain track does.
CellCode WestboundStopCode(void) {
  int cls = 0;
  const int plain = Trn_TrackConnection(-1, 0, kFixH, &cls, 1) & 0xFF;
  for (u32 code = 0; code < 0x4000; ++code) {
    if (!Hst_IsCode(code, nullptr, nullptr)) continue;
    const int r = Trn_TrackConnection(-1, 0, code, &cls, 1);
    if (cls == TRK_CLASS_STOP && (r & 0xFF) == plain) return CellCode(code);
  }
  return CELL_EMPTY;
}

class TpScenarioTest : public TrnFixture {
 protected:
  void SetUp() override {
    Wire_InstallHooks();
    TrnFixture::SetUp();
    Lin_Init();
    Tp_Clear();
    Dmsg_Init();
    Clk_Reset();
    Clk_ResetPhases();
    Clk_SetLayoutScale(64);
    ViaTimer = 0;
  }
  void TearDown() override {
    Logp_Clear();
    Tp_Clear();
    Lin_Exit();
    TrnFixture::TearDown();
  }

  void SetUpFolders() {
    folder = Test_MakeTempFolder();
    ASSERT_FALSE(folder.empty());
    Fio_InitBuffers();
  }
  void SaveAs(const char* name) {
    const wstr w = W16(name);
    for (size_t i = 0; i <= w.size(); ++i) LayoutFileName[i] = i < w.size() ? w[i] : 0;
    ASSERT_EQ(0, Lay_WriteFile(folder.c_str(), nullptr));
  }

  // Runs the ticks; the second of the day at which a train leaves the hold
  // of the timetable point goes into departures.
  void Run(i64 ticks, std::vector<u32>& departures) {
    for (i64 tick = 1; tick <= ticks; ++tick) {
      std::vector<const TrainRec*> held;
      for (const TrainRec* t = TrnList_GetFirst(); t; t = t->Next)
        if (t->StateFlags & TRN_HELD) held.push_back(t);
      Clk_Tick();
      for (const TrainRec* t : held)
        if (!(t->StateFlags & TRN_HELD))
          departures.push_back(u32(g_simClock.hour) * 3600 + g_simClock.minute * 60 + g_simClock.second);
      CheckCells(tick);
      if (HasFatalFailure()) return;
    }
  }

  // The dispatcher messages: kind, data, cell and time.
  static std::vector<u64> Messages() {
    std::vector<u64> out;
    for (u32 i = 0; i < Dmsg_Count(); ++i) {
      const DispatcherMessage* e = Dmsg_Get(i);
      out.push_back(u64(e->Kind) << 56 | u64(e->Data) << 24 | u64(e->X) << 12 | u64(e->Y));
      out.push_back(u64(e->Hour) << 16 | u64(e->Minute) << 8 | e->Second);
    }
    return out;
  }

  wstr folder;
  std::vector<u32> departures0;
  bool lateReported = false;

  void BuildLoop(CellCode station) {
    for (i32 x = kLeft + 1; x < kRight; ++x) {
      Put(x, kTop, x == kStationX ? station : CellCode(kFixH));
      Put(x, kBottom, kFixH);
    }
    Column(kLeft, kTop + 1, kBottom - 1);
    Column(kRight, kTop + 1, kBottom - 1);
    Put(kRight, kTop, kFixCornerTopRight);
    Put(kRight, kBottom, kFixCornerBottomRight);
    Put(kLeft, kBottom, kFixCornerBottomLeft);
    Put(kLeft, kTop, kFixCornerTopLeft);
  }

  TrainRec* Start(i32 number, i32 headX, LineId line) {
    TrainRec* t = Place(number, {20}, Line(headX, kBottom, 1, 0, 2), -1, 0, line);
    t->Accel = 50;
    t->Brake = 100;
    Trn_SetAccelSteps(t);
    t->StopTimeMin = 20;
    t->StopTimeMax = 20;
    Trn_UpdateTargetSpeed(t);
    return t;
  }

  // The marker invariant: a cell shows a train's marker exactly when one
  // train covers it, and that train keeps the cell's own code.
  void CheckCells(i64 tick) {
    for (const TrnFixtureCell& cell : cells) {
      const CellCode now = Grid_GetCell(cell.x, cell.y, 0);
      int owners = 0;
      for (const TrainRec* t = TrnList_GetFirst(); t; t = t->Next) {
        const TrainCell* c = Trn_Cells(t);
        for (u32 k = 0; k <= t->LastCell; ++k)
          if (c[k].SavedCode != TRN_NO_CODE && c[k].X == cell.x && c[k].Y == cell.y && c[k].Level == 0) {
            ++owners;
            ASSERT_EQ(now, t->MarkerCode) << "tick " << tick << " cell " << cell.x << "," << cell.y;
          }
      }
      ASSERT_LE(owners, 1) << "tick " << tick;
      if (!owners) {
        ASSERT_FALSE(now >= CELL_TRAIN_FIRST && now <= CELL_TRAIN_LAST) << "tick " << tick;
      }
    }
  }
};

// The loop's station and schedule (lines L1 and L2), two trains, the clock
// at 7:55 on a Monday.
class TpLoopTest : public TpScenarioTest {
 protected:
  void Build() {
    const CellCode station = EastboundTimetableCode();
    ASSERT_NE(CELL_EMPTY, station) << "no timetable element for trains running east";
    BuildLoop(station);
    ASSERT_EQ(0, Lin_Create(u"L1", 0, 0, &l1));
    ASSERT_EQ(0, Lin_Create(u"L2", l1, 0, &l2));
    const PackedWeekTime none[TP_RESET_TIMES] = {0, 0, 0, 0, 0, 0};
    ASSERT_EQ(TP_OK, Tp_Create(kStationX, kTop, 0, 0, none, 1, 0, 1, 8, 0, u"ST"));
    // Every day at 8:00, 8:00:40, 8:01, then every five minutes to 8:55.
    std::vector<u8> schedule = {127, 8, 0, 0x80, 0x80 | 40, 1};
    for (u8 m = 5; m < 60; m = u8(m + 5)) schedule.push_back(m);
    schedule.insert(schedule.end(), {254, 255, 0});
    const u32 rules[6] = {1, l1, 0, 1, l2, 0};
    ASSERT_EQ(0, Tp_SetListsRaw(kStationX, kTop, 0, schedule.data(), u32(schedule.size()), rules, 6));
    SetUpFolders();
    a = Start(1, 20, l1);
    b = Start(2, 14, l2);
    g_simClock.weekday = 1;
    g_simClock.hour = 7;
    g_simClock.minute = 55;
    Tp_RecomputeNextTimes();
  }
  LineId l1 = 0, l2 = 0;
  TrainRec* a = nullptr;
  TrainRec* b = nullptr;
};

TEST_F(TpLoopTest, DeparturesAtTheirSecondsAndALateTrainReported) {
  Build();
  if (HasFatalFailure()) return;
  Run(100 * 60 * 5, departures0);
  if (HasFatalFailure()) return;

  (void)a, (void)b;
  // To 8:10, then saved; the run goes on to 8:30.
  std::vector<u32> departures = departures0;
  Run(100 * 60 * 10, departures);
  if (HasFatalFailure()) return;
  ASSERT_EQ(10, g_simClock.minute);
  for (u32 i = 0; i < Dmsg_Count(); ++i)
    if (Dmsg_Get(i)->Kind == 26 && Dmsg_Get(i)->Data == 8u * 3600 + 60) lateReported = true;
  Clk_ResetPhases();
  SaveAs("tp.nt3");
  Dmsg_Clear();
  std::vector<u32> after;
  Run(100 * 60 * 20, after);
  if (HasFatalFailure()) return;
  const std::vector<u64> messages = Messages();
  departures.insert(departures.end(), after.begin(), after.end());
  // The saved layout, loaded, runs on identically.
  // 6: loaded, with the warning that the fixture's vehicles are missing.
  const int loaded = Lay_LoadFile(u"tp.nt3");
  ASSERT_TRUE(loaded == 0 || loaded == 6) << loaded;
  Clk_ResetPhases();
  Dmsg_Clear();
  std::vector<u32> again;
  Run(100 * 60 * 20, again);
  if (HasFatalFailure()) return;
  EXPECT_EQ(after, again);
  EXPECT_EQ(messages, Messages());
  EXPECT_GE(after.size(), 4u);
  ASSERT_GE(departures.size(), 4u);
  for (u32 d : departures) {
    const u32 m = d / 60 % 60, s = d % 60;
    EXPECT_EQ(8u, d / 3600);
    EXPECT_TRUE((s == 0 && (m == 0 || m == 1 || m % 5 == 0)) || (m == 0 && s == 40)) << d;
  }
  // At 8:01 nobody waited: the slot was queued, and the train that took it
  // later was reported late (message 26 in place of the point's 13).
  EXPECT_TRUE(lateReported);
}

// A train held at the point with departure times of its own answers the
// point's question for it from them, when one comes before the schedule's.
TEST_F(TpLoopTest, AHeldTrainsOwnTimesAnswerTheQuery) {
  Build();
  if (HasFatalFailure()) return;
  TrainRec* held = nullptr;
  for (int tick = 0; tick < 100 * 60 * 5 && !held; ++tick) {
    Clk_Tick();
    for (TrainRec* t = TrnList_GetFirst(); t; t = t->Next)
      if (t->StateFlags & TRN_HELD) held = t;
  }
  ASSERT_NE(nullptr, held) << "no train came to the point";
  const TrainCell h = Trn_Cells(held)[0];
  int source = -1;
  const PackedWeekTime scheduled = Tp_Query(h.X, h.Y, h.Level, &source);
  ASSERT_NE(0u, scheduled);
  EXPECT_EQ(0, source);
  // One of its times lies before the scheduled one, another after it.
  const PackedWeekTime now = Clk_Now();
  held->TimeA[1] = (scheduled & 0xFF000000u) | ((scheduled & 0xFFFFFF) + 1);
  held->TimeA[3] = (now & 0xFF000000u) | ((now & 0xFFFF00) + 0x100);
  ASSERT_LT(held->TimeA[3] & 0xFFFFFF, scheduled & 0xFFFFFF);
  EXPECT_EQ(held->TimeA[3], Tp_Query(h.X, h.Y, h.Level, &source));
  EXPECT_EQ(1, source);
}

// The fields of a log line.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> out(1);
  for (char c : line) {
    if (c == ',') out.emplace_back();
    else out.back() += c;
  }
  return out;
}

// The run log of the loop with a halt on the lower track and log points at
// the station and the halt: every kind of event, the followed train's
// distance and its vehicle lines.
TEST_F(TpLoopTest, TheRunLogOfTheLoop) {
  Build();
  if (HasFatalFailure()) return;
  const CellCode halt = WestboundStopCode();
  ASSERT_NE(CELL_EMPTY, halt);
  Put(25, kBottom, halt);
  ASSERT_EQ(0, Hst_Set(25, kBottom, 0, 0, nullptr, 0, nullptr, 1, 0, 0xFF, 0, 0xFFFFFFFF));
  ASSERT_EQ(0, Test_LoadTexts());
  const u32 all = LOGP_F_ENTER | LOGP_F_LEAVE | LOGP_F_ARRIVE | LOGP_F_DEPART;
  ASSERT_EQ(0, Logp_Set(kStationX, kTop, 0, 0xFF, u"ST", all));
  ASSERT_EQ(0, Logp_Set(25, kBottom, 0, 0xFF, u"Halt", all));
  ASSERT_EQ(0, Logp_SetSettings(LOGP_OPT_POINTS | LOGP_OPT_VEHICLES | LOGP_OPT_ANSI, u',', u';'));
  Trn_SetFollowed(a);
  a->StateFlags |= TRN_FOLLOWED;
  ASSERT_EQ(0, Logp_StartRunLog());
  Run(100 * 60 * 10, departures0);
  if (HasFatalFailure()) return;
  Logp_StopRunLog();
  const std::vector<u8> log = Test_ReadFile(folder + u"orba_00.log");
  std::vector<std::string> lines(1);
  for (u8 c : log) {
    if (c == '\n') lines.emplace_back();
    else if (c != '\r') lines.back() += char(c);
  }
  std::map<std::string, int> events;
  bool distance = false, vehicles = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::vector<std::string> f = Fields(lines[i]);
    if (f.size() != 12 || lines[i][0] == ';') continue;
    SCOPED_TRACE(lines[i]);
    events[f[0]]++;
    const bool followed = f[6] == "   1";
    if (!followed) {
      EXPECT_EQ("    0.000", f[10]) << "only the followed train keeps a distance";
      continue;
    }
    if (f[10] != "    0.000") distance = true;
    EXPECT_EQ(9u, f[10].size());
    EXPECT_EQ('.', f[10][5]);
    // Its vehicle lines follow: the train, then its one vehicle.
    ASSERT_LT(i + 2, lines.size());
    EXPECT_EQ(0u, lines[i + 1].find("vehicles,1,length,20,turned,")) << lines[i + 1];
    EXPECT_EQ(0u, lines[i + 2].find("vehicle,1,number,256,length,20,turned,")) << lines[i + 2];
    vehicles = true;
  }
  EXPECT_TRUE(distance);
  EXPECT_TRUE(vehicles);
  // enters/leaves both points; at the halt a stop (1) and its end (0); at
  // the station held (3) and released (2), the late train's stop (5) and
  // its end with the slot's time (6).
  for (const char* e : {"enters", "leaves", "departs", "arrives", "departs on time", "arrives on time", "starts", "stops"})
    EXPECT_GT(events[e], 0) << e;
  bool slotTime = false;
  for (const std::string& l : lines)
    if (l.find("stops,") == 0 && Fields(l)[3] == "08:01:00") slotTime = true;
  EXPECT_TRUE(slotTime) << "the late train's stop ends with its slot's time";
}

}  // namespace
