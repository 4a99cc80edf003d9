// What LFST, Dwx and shunting points do to the trains that pass them: speed
// caps, rules that change the train's data, and shunting aside.
#include <gtest/gtest.h>

#include <vector>

#include "model/dwx.h"
#include "model/lfst.h"
#include "model/line.h"
#include "model/rngp.h"
#include "operation/tprun.h"
#include "operation/trn.h"
#include "operation/trnquery.h"
#include "operation/trnstep.h"
#include "shell/wire.h"
#include "tests/test_util.h"
#include "tests/trn_fixture.h"

namespace {

// The element code of the shape range [first, first + 8) that a train
// running east passes with the element class, or 0xFFFF.
CellCode EastCode(u32 first, int wantClass) {
  for (u32 s = first; s < first + 8; ++s) {
    int cls = -1;
    if (Trn_TrackConnection(1, 0, s, &cls, 1) == 1 && cls == wantClass) return CellCode(s);
  }
  return 0xFFFF;
}

enum : u32 { kEast = 8 };  // the direction bit of a train running east

class PointTrainTest : public TrnFixture {
 protected:
  void SetUp() override {
    TrnFixture::SetUp();
    ASSERT_EQ(0, Lin_Create(u"A", 0, 0, &lineA));
    ASSERT_EQ(0, Lin_Create(u"B", 0, 0, &lineB));
  }
  void TearDown() override {
    TrnFixture::TearDown();
    Lin_Exit();
  }
  // A row from x 0 to 12 at y 3 with the element at x 6, and a train of two
  // 16-pixel vehicles at x 2 running east.
  TrainRec* Layout(CellCode element) {
    Row(0, 12, 3);
    EXPECT_EQ(1, Grid_SetCell(6, 3, 0, element));
    TrainRec* t = Place(1, {16, 16}, Line(2, 3, -1, 0, 3), 1, 0, lineA);
    return t;
  }
  // Sub-steps until the head has entered x 7 or the train stops moving on.
  static void RunPast(TrainRec* t) {
    for (int i = 0; i < 200 && Trn_Cells(t)[0].X < 7; ++i) {
      if (t->StateFlags & (TRN_SET_ASIDE | TRN_BLOCKED)) break;
      if (t->SubCellOffset > 0) {
        t->SubCellOffset -= 4;
        Trn_MoveInCell(t);
      } else {
        Trn_EnterNextCell(t);
      }
    }
  }
  LineId lineA = 0, lineB = 0;
};

TEST_F(PointTrainTest, LfstPointsCapTheSpeedOfTheTrainsTheyServe) {
  const CellCode code = EastCode(176, TRK_CLASS_LFST);
  ASSERT_NE(0xFFFF, code);
  u32 table[3][10];
  for (int t = 0; t < 3; ++t)
    for (int i = 0; i < 10; ++i) table[t][i] = u32(1000 * (10 * (t + 1) + i));
  const u32 onlyB[3] = {1, 0, 0};
  struct Case {
    const char* what;
    u32 mask, flags, type, capBefore, capAfter;
    const u32* words;
  } cases[] = {
      {"a served train takes the value of its type", kEast, 0, 3, 0, 12000, nullptr},
      {"a direction outside the mask changes nothing", 1, 0, 3, 5000, 5000, nullptr},
      {"a value of 0 clears the cap", kEast, 0, 1, 5000, 0, nullptr},
      {"a type beyond the tables changes nothing", kEast, 0, 11, 5000, 5000, nullptr},
      {"a train its list refuses keeps its cap", kEast, LFST_F_LINES_NOT, 3, 5000, 5000, onlyB},
  };
  table[0][0] = 0;
  for (const Case& c : cases) {
    TrnList_FreeAll();
    Lfst_Clear();
    cells.clear();
    TrainRec* t = Layout(code);
    ASSERT_EQ(0, Lfst_Set(6, 3, 0, c.words ? 3 : 0, c.words, 0, c.mask, c.flags, table[2], table[1], table[0]));
    t->Type = c.type;
    t->SpeedCapA = c.capBefore;
    RunPast(t);
    EXPECT_EQ(7, Trn_Cells(t)[0].X) << c.what;
    EXPECT_EQ(c.capAfter, t->SpeedCapA) << c.what;
    CheckMarkers();
  }
}

TEST_F(PointTrainTest, DwxPointsHandTheirRuleToTheTrain) {
  const CellCode code = EastCode(200, TRK_CLASS_DWX);
  ASSERT_NE(0xFFFF, code);
  // Line A trains run on as line B, category 2, number 40.
  const u32 rule[] = {1, lineA, LIN_OPT_SWITCH_LINE | LIN_OPT_CATEGORY | LIN_OPT_NUMBER, lineB, 2, 40};
  LinGroupLayout g;
  ASSERT_EQ(6, Lin_ListGroupLayout(rule, 6, &g)) << "the words are one group";
  TrainRec* t = Layout(code);
  ASSERT_EQ(0, Dwx_Set(6, 3, 0, 0, kEast, u"D"));
  ASSERT_EQ(0, Dwx_SetRule(6, 3, 0, rule, 6));
  RunPast(t);
  EXPECT_EQ(7, Trn_Cells(t)[0].X);
  EXPECT_EQ(lineB, t->CurLine);
  EXPECT_EQ(lineA, t->Line);
  EXPECT_EQ(2u, t->Category);
  EXPECT_EQ(40, t->Number);
  CheckMarkers();
  // A train of another line passes unchanged.
  TrnList_FreeAll();
  cells.clear();
  t = Layout(code);
  t->CurLine = lineB;
  RunPast(t);
  EXPECT_EQ(lineB, t->CurLine);
  EXPECT_EQ(1u, t->Category);
  EXPECT_EQ(1, t->Number);
}

// A rule group naming every option of the train's data (in the order of
// the words): line B, stop times 30-90 s, category 2, type 3, number 40,
// track kind 4, acceleration 1.20 and braking 0.80, property digits 1 and 1,
// timetable A slot 2 at 8:00 from depot 7 place 2, timetable B cleared (slot
// 0), maximum speed 70 km/h, split one vehicle from the end, retry limit
// 600 s.
std::vector<u32> WholeRule(LineId from, LineId to) {
  const u32 f = LIN_OPT_SWITCH_LINE | LIN_OPT_RANGE | LIN_OPT_CATEGORY | LIN_OPT_TYPE | LIN_OPT_NUMBER |
                LIN_OPT_LETTER5 | LIN_OPT_HUNDREDTHS6 | LIN_OPT_HUNDREDTHS7 | LIN_OPT_DIGIT8 | LIN_OPT_DIGIT9 |
                LIN_OPT_TIMETABLE1 | LIN_OPT_TIMETABLE2 | LIN_OPT_THOUSANDTHS | LIN_OPT_SIGNED |
                LIN_OPT_TIME_OF_DAY;
  return {1, from, f, to, (90u << 16) | 30, 2, 3, 40, 4, 120, 80, 1, 1,
          1, 0x7F080000u, 7, 2, 2,
          1, 0x180000u, 0, 0, 0,
          70000, u32(-1), 600};
}

// Property digits 1 and 1 set both property bits.
const u32 kBothProps = TRN_PROP_NEVER_SPLIT | TRN_PROP_NO_RESERVE;

void ExpectWholeRuleTaken(const TrainRec* t, LineId to, const char* what) {
  EXPECT_EQ(to, t->CurLine) << what;
  EXPECT_EQ(2u, t->Category) << what;
  EXPECT_EQ(3u, t->Type) << what;
  EXPECT_EQ(40, t->Number) << what;
  EXPECT_EQ(4u, t->PathOption) << what;
  EXPECT_EQ(kBothProps, t->PropFlags & kBothProps) << what;
  EXPECT_EQ(30u, t->StopTimeMin) << what;
  EXPECT_EQ(90u, t->StopTimeMax) << what;
  EXPECT_EQ(120u, t->Accel) << what;
  EXPECT_EQ(80u, t->Brake) << what;
  EXPECT_EQ(120u * 9 / 25, t->AccelStep) << what;
  EXPECT_EQ(80u * 9 / 25, t->BrakeStep) << what;
  EXPECT_EQ(0x7F080000u, t->TimeA[1]) << what;
  EXPECT_EQ(7u, t->DepotA[1]) << what;
  EXPECT_EQ(2u, t->PlaceA[1]) << what;
  for (int k = 0; k < TRN_TIMETABLE_ENTRIES; ++k) EXPECT_EQ(0u, t->TimeB[k]) << what << " B" << k;
  EXPECT_EQ(70000u, t->MaxSpeed) << what;
  EXPECT_EQ(-1, t->SplitPos) << what;
  EXPECT_EQ(600, t->RetryLimit) << what;
}

TEST_F(PointTrainTest, DwxPointsHandTheWholeMatchedRuleToTheTrain) {
  const CellCode code = EastCode(200, TRK_CLASS_DWX);
  ASSERT_NE(0xFFFF, code);
  const std::vector<u32> rule = WholeRule(lineA, lineB);
  LinGroupLayout g;
  ASSERT_EQ(i32(rule.size()), Lin_ListGroupLayout(rule.data(), i32(rule.size()), &g)) << "one group";
  TrainRec* t = Layout(code);
  t->TimeB[0] = 0x7F090000u;
  t->DepotB[0] = 7;
  t->PlaceB[0] = 1;
  ASSERT_EQ(0, Dwx_Set(6, 3, 0, 0, kEast, u"D"));
  ASSERT_EQ(0, Dwx_SetRule(6, 3, 0, rule.data(), u32(rule.size())));
  RunPast(t);
  EXPECT_EQ(7, Trn_Cells(t)[0].X);
  ExpectWholeRuleTaken(t, lineB, "Dwx");
  CheckMarkers();
}

// A train out of service that a timetable point takes over takes the matched
// group's data as at a Dwx point, and the point's speed (its extra value)
// becomes its speed cap.
TEST_F(PointTrainTest, TimetablePointsHandTheirMatchedRuleAndSpeedToTheTrain) {
  const CellCode code = EastCode(152, TRK_CLASS_TP);
  ASSERT_NE(0xFFFF, code);
  Row(0, 12, 3);
  ASSERT_EQ(1, Grid_SetCell(6, 3, 0, code));
  TrainRec* t = Place(1, {16, 16}, Line(2, 3, -1, 0, 3), 1, 0, lineA);
  const PackedWeekTime none[TP_RESET_TIMES] = {0, 0, 0, 0, 0, 0};
  ASSERT_EQ(TP_OK, Tp_Create(6, 3, 0, 25000, none, 1, 0, 1, kEast, TP_F_EXTRA, u"TP"));
  const std::vector<u32> rule = WholeRule(lineA, lineB);
  const u8 schedule[] = {127, 255, 0};
  ASSERT_EQ(0, Tp_SetListsRaw(6, 3, 0, schedule, 3, rule.data(), u32(rule.size())));
  i32 extra = 0, speed = 0;
  u32 slot = 0;
  EXPECT_EQ(0, Tp_GetDetails(6, 3, 0, &slot, 1, kEast, &extra, &speed, lineA, 1));
  EXPECT_EQ(25000, extra);
  EXPECT_EQ(25000, speed) << "the point names its extra value as the speed";
  for (int i = 0; i < 200 && !(t->StateFlags & TRN_HELD); ++i) {
    if (t->SubCellOffset > 0) {
      t->SubCellOffset -= 4;
      Trn_MoveInCell(t);
    } else {
      Trn_EnterNextCell(t);
    }
  }
  ASSERT_TRUE(t->StateFlags & TRN_HELD) << "the point holds the train until its departure";
  ExpectWholeRuleTaken(t, lineB, "timetable point");
  EXPECT_EQ(25000u, t->SpeedCapA);
}

TEST_F(PointTrainTest, ShuntingPointsTakeTrainsAsideOrLetThemPass) {
  const CellCode code = EastCode(192, TRK_CLASS_SHUNT);
  ASSERT_NE(0xFFFF, code);
  struct Case {
    const char* what;
    u32 type, resultValue, mask;
    bool aside;
  } cases[] = {
      {"type 31 without lists lets the train pass", RP_TYPE_REFUSE, 0x80, kEast, false},
      {"a direction outside the mask lets it pass", RP_TYPE_TAKE, 0x80, 1, false},
      {"type 32 parks the train aside", RP_TYPE_TAKE, 0x80, kEast, true},
  };
  for (const Case& c : cases) {
    TrnList_FreeAll();
    Rp_Clear();
    cells.clear();
    TrainRec* t = Layout(code);
    ASSERT_EQ(0, Rp_Set(6, 3, 0, 0, c.mask, c.type));
    ASSERT_EQ(0, Rp_Edit(6, 3, 0, nullptr, 0, 30, 15, 0, 0, c.resultValue, 0, 0, 0, 0));
    RunPast(t);
    EXPECT_EQ(c.aside, (t->StateFlags & TRN_SET_ASIDE) != 0) << c.what;
    if (c.aside) {
      EXPECT_EQ(30, t->WaitLeft) << c.what;
    } else {
      EXPECT_EQ(7, Trn_Cells(t)[0].X) << c.what;
    }
    CheckMarkers();
  }
}

// The oldest LFST elements are converted under a standing train too: the
// code kept in the train's slot becomes today's element with its point, and
// a slot that kept an empty cell leaves the cell empty once the train goes.
TEST_F(PointTrainTest, OldLfstElementsUnderATrainAreConverted) {
  Row(0, 12, 3);
  Put(2, 3, CellCode(184 + 2));
  Grid_UpdateExtent(0, 0, 0, 0);
  Place(1, {16, 16, 16}, Line(2, 3, -1, 0, 3), 1, 0, lineA);
  const u16 head = u16(Code(2, 3)), second = u16(Code(1, 3));
  ASSERT_TRUE(Cell_IsTrainMarker(head));
  ASSERT_EQ(u16(184 + 2), Trn_GetCellGraphic(2, 3, 0, head));
  ASSERT_EQ(0, Trn_SetCellGraphic(1, 3, 0, u16(CELL_EMPTY), second));
  EXPECT_EQ(1, Lfst_ConvertOldElements());
  EXPECT_EQ(u16(176 + 2), Trn_GetCellGraphic(2, 3, 0, head));
  EXPECT_EQ(head, Code(2, 3));
  EXPECT_EQ(6u, Lfst_GetKind(2, 3, 0, 1));
  EXPECT_EQ(u32(CELL_EMPTY), Code(1, 3));
  EXPECT_EQ(0, Lfst_ConvertOldElements());
}

}  // namespace
