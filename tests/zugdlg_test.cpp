// The train dialogs' rules: composing a train (coupling ends, limits,
// reversing), the properties form's ranges, storing a changed composition,
// the results of the train commands, placing trains, the train table's
// options, patterns and rows, the set rows and the trains chapter of the
// text listing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialogs/zugdlg.h"
#include "dialogs/zugtab.h"
#include "model/dep.h"
#include "model/grid.h"
#include "model/layfile.h"
#include "model/line.h"
#include "operation/trn.h"
#include "operation/trndepart.h"
#include "operation/trnexport.h"
#include "operation/trnlist.h"
#include "operation/trnops.h"
#include "platform/fio.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/str.h"
#include "render/disp.h"
#include "render/vehicles.h"
#include "shell/ewin.h"
#include "shell/wire.h"
#include "tests/test_util.h"

namespace {

// A small vehicle catalogue: id -> length and flags.
struct FakeVehicle {
  u32 id, length, flags;
};
const FakeVehicle kVehicles[] = {
    {0x100, 64, 0x10},  // locomotive, needed kind
    {0x101, 48, 0},     // coach
    {0x102, 40, 0x4},   // rear end refuses coupling
    {0x103, 40, 0x2},   // front end refuses coupling
    {0x104, 8, 0},      // very short wagon
    {0x105, 32 * 100, 0},
};
u32 FakeLength(u32 id) {
  if (id & TRN_MISSING_VEHICLE) return id & 0xFFFF;
  for (const FakeVehicle& v : kVehicles)
    if (v.id == id) return v.length;
  return 0;
}
u32 FakeFlags(u32 id) {
  for (const FakeVehicle& v : kVehicles)
    if (v.id == id) return v.flags;
  return 65535;
}

class ZugDlgTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Wire_InstallHooks();
    ASSERT_EQ(0, Test_LoadTexts());
  }
  void SetUp() override {
    ASSERT_EQ(0, Test_FreshProgram());
    static const TrnHooks hooks = {FakeLength, FakeFlags, nullptr, nullptr, nullptr};
    Trn_SetHooks(&hooks);
    g_zugWorking = ZugComposition{};
    g_zugTrain = ZugComposition{};
    Msg_ResetLast();
  }
  void TearDown() override {
    Test_EmptyLayout();
    Wire_InstallHooks();
    Grid_Exit();
  }
  static LineId MakeLine(const char16_t* name) {
    LineId id = 0;
    EXPECT_EQ(0, Lin_Create(name, 0, 0, &id));
    return id;
  }
  static void AddPlace(u32 depot, u32 place, i32 x, i32 y) {
    DepotPlace p = {};
    p.X = x;
    p.Y = y;
    p.Number = place;
    ASSERT_EQ(0, Dep_InsertPlace(depot, u"Nord", u"N", &p));
  }
  static void Compose(std::initializer_list<u32> ids) {
    g_zugTrain = ZugComposition{};
    for (u32 id : ids) ASSERT_EQ(ZUG_APPEND_OK, Zug_AppendTo(&g_zugTrain, id, 0));
  }
  // A form for line S1 at depot place Nord:1 with the train list composed.
  ZugTrainForm Form() {
    ZugTrainForm f;
    Zug_DefaultForm(&f);
    Str_Copy(f.line, u"S1");
    Str_Copy(f.curLine, u"S1");
    Str_Copy(f.number, u"7");
    Str_Copy(f.home, u"Nord:1");
    return f;
  }
  // Line S1, its depot place and a locomotive with a coach: the record the
  // form for train 7 gives.
  TrainRec CheckedForm(LineId* line) {
    *line = MakeLine(u"S1");
    AddPlace(1, 1, 30, 40);
    Compose({0x100, 0x101});
    ZugTrainForm f = Form();
    TrainRec rec{};
    EXPECT_EQ(0, Zug_CheckTrainForm(&f, 1, &rec));
    return rec;
  }
  // Trains 7 and 8 of line S1 of one locomotive each, off the track, at home
  // on depot place Nord:1.
  void TwoTrainsOffTheTrack(LineId* line) {
    *line = MakeLine(u"S1");
    AddPlace(1, 1, 30, 40);
    Compose({0x100});
    ZugTrainForm f = Form();
    TrainRec rec{};
    ASSERT_EQ(0, Zug_CheckTrainForm(&f, 1, &rec));
    ASSERT_EQ(0, TrnList_Create(g_zugTrain.entries, &rec, nullptr, -1, 0, 0));
    rec.Number = 8;
    ASSERT_EQ(0, TrnList_Create(g_zugTrain.entries, &rec, nullptr, -1, 0, 0));
  }
};

TEST_F(ZugDlgTest, AppendingTestsTheFacingEndsAndTheLimits) {
  const struct {
    u32 last;
    int lastTurned;
    u32 next;
    int nextTurned;
    int want;
  } cases[] = {
      {0x101, 0, 0x101, 0, ZUG_APPEND_OK},
      {0x102, 0, 0x101, 0, ZUG_APPEND_LAST_REFUSES},  // its rear faces the new one
      {0x102, 1, 0x101, 0, ZUG_APPEND_OK},            // turned, its front faces it
      {0x103, 1, 0x101, 0, ZUG_APPEND_LAST_REFUSES},
      {0x101, 0, 0x103, 0, ZUG_APPEND_NEW_REFUSES},   // the new one's front faces the train
      {0x101, 0, 0x103, 1, ZUG_APPEND_OK},
      {0x101, 0, 0x102, 0, ZUG_APPEND_OK},
      {0x101, 0, 0x102, 1, ZUG_APPEND_NEW_REFUSES},
  };
  for (const auto& c : cases) {
    ZugComposition comp{};
    ASSERT_EQ(ZUG_APPEND_OK, Zug_AppendTo(&comp, c.last, c.lastTurned));
    EXPECT_EQ(c.want, Zug_AppendTo(&comp, c.next, c.nextTurned)) << std::hex << c.last << " " << c.next;
    EXPECT_EQ(c.want == ZUG_APPEND_OK ? 2u : 1u, comp.count);
  }
  // 200 short wagons fill the entries although cells remain.
  ZugComposition shortOnes{};
  for (int i = 0; i < ZUG_MAX_ENTRIES; ++i) ASSERT_EQ(ZUG_APPEND_OK, Zug_AppendTo(&shortOnes, 0x104, 0));
  EXPECT_EQ(ZUG_APPEND_FULL, Zug_AppendTo(&shortOnes, 0x104, 0));
  EXPECT_EQ(50u, Zug_CompositionCells(shortOnes.entries, shortOnes.count));
  // Two vehicles of 100 cells fill the cells.
  ZugComposition longOnes{};
  ASSERT_EQ(ZUG_APPEND_OK, Zug_AppendTo(&longOnes, 0x105, 0));
  ASSERT_EQ(ZUG_APPEND_OK, Zug_AppendTo(&longOnes, 0x105, 0));
  EXPECT_EQ(ZUG_APPEND_TOO_LONG, Zug_AppendTo(&longOnes, 0x104, 0));
  EXPECT_EQ(2u, longOnes.count);
}

TEST_F(ZugDlgTest, ReversingTurnsEveryVehicleAndTwiceGivesTheListBack) {
  ZugComposition c{};
  ASSERT_EQ(0, Zug_AppendTo(&c, 0x100, 0));
  ASSERT_EQ(0, Zug_AppendTo(&c, 0x101, 1));
  ASSERT_EQ(0, Zug_AppendTo(&c, 0x104, 0));
  const ZugComposition before = c;
  ASSERT_EQ(0, Zug_ReverseComposition(&c));
  EXPECT_EQ(0x104u, c.entries[0].Vehicle);
  EXPECT_EQ(0x101u, c.entries[1].Vehicle);
  EXPECT_EQ(0x100u, c.entries[2].Vehicle);
  EXPECT_EQ(u32(ZUG_TURNED), c.entries[0].Flags & ZUG_TURNED);
  EXPECT_EQ(0u, c.entries[1].Flags & ZUG_TURNED);
  EXPECT_EQ(u32(ZUG_TURNED | 0x10), c.entries[2].Flags);
  ASSERT_EQ(0, Zug_ReverseComposition(&c));
  EXPECT_EQ(0, std::memcmp(&before, &c, sizeof c));
  ZugComposition empty{};
  EXPECT_EQ(1, Zug_ReverseComposition(&empty));
  // One entry only turns.
  ZugComposition one{};
  ASSERT_EQ(0, Zug_AppendTo(&one, 0x101, 0));
  Zug_ReverseComposition(&one);
  EXPECT_EQ(u32(ZUG_TURNED), one.entries[0].Flags);
}

TEST_F(ZugDlgTest, LengthsCellsPresenceAndTheNeededKind) {
  const struct {
    std::vector<u32> ids;
    u32 length, cells;
    int present;
  } cases[] = {
      {{}, 0, 0, 0},
      {{0x100, 0x101}, 112, 4, 0},
      {{0x104}, 8, 1, 0},
      {{0x101, 0x999}, 48, 2, 1},                              // a vehicle without graphic
      {{0x101, TRN_MISSING_VEHICLE | 40}, 88, 3, 2},          // a placeholder
      {{0x999, TRN_MISSING_VEHICLE | 40}, 40, 2, 1},          // missing wins
  };
  for (const auto& c : cases) {
    std::vector<TrainCompositionEntry> list;
    for (u32 id : c.ids) list.push_back({id, 0});
    EXPECT_EQ(c.length, Zug_CompositionLength(list.data(), u32(list.size())));
    EXPECT_EQ(c.cells, Zug_CompositionCells(list.data(), u32(list.size())));
    EXPECT_EQ(c.present, Zug_CheckVehiclesPresent(list.data(), u32(list.size())));
  }
  ASSERT_EQ(0, Zug_AppendTo(&g_zugWorking, 0x100, 0));
  ASSERT_EQ(0, Zug_AppendTo(&g_zugWorking, 0x101, 0));
  ASSERT_EQ(0, Zug_AppendTo(&g_zugWorking, 0x100, 1));
  EXPECT_EQ(2u, Zug_CountFlaggedVehicles());
  Zug_SelectVehicle(0x103, 1);
  EXPECT_EQ(ZUG_APPEND_OK, Zug_AppendVehicle());
  EXPECT_EQ(u32(0x2 | ZUG_TURNED), g_zugWorking.entries[3].Flags);
}

// The preview says which end refuses coupling as the vehicle is turned, the
// ways a one-way vehicle runs, its kind, and cuts a long vehicle to the
// cells that fit with the note.
TEST_F(ZugDlgTest, ThePreviewTellsTheRefusingEndTheWaysAndTheKind) {
  const struct {
    u32 length, flags;
    int turned;
    i32 fit;
    i32 cells;
    int tooLong;
    u16 kind, coupling;
    u32 glyph0, glyph1;
  } cases[] = {
      {64, 0x10, 0, 5, 2, 0, ZUG_TXT_NEEDED_KIND, 0, ZUG_GLYPH_UPPER_ROW, ZUG_GLYPH_LOWER_ROW},
      {40, 0x2, 0, 5, 2, 0, ZUG_TXT_OTHER_KIND, ZUG_TXT_HEAD_REFUSES, ZUG_GLYPH_UPPER_ROW, ZUG_GLYPH_LOWER_ROW},
      {40, 0x2, 1, 5, 2, 0, ZUG_TXT_OTHER_KIND, ZUG_TXT_TAIL_REFUSES, ZUG_GLYPH_UPPER_ROW, ZUG_GLYPH_LOWER_ROW},
      {40, 0x4, 0, 5, 2, 0, ZUG_TXT_OTHER_KIND, ZUG_TXT_TAIL_REFUSES, ZUG_GLYPH_UPPER_ROW, ZUG_GLYPH_LOWER_ROW},
      {40, 0x4, 1, 5, 2, 0, ZUG_TXT_OTHER_KIND, ZUG_TXT_HEAD_REFUSES, ZUG_GLYPH_UPPER_ROW, ZUG_GLYPH_LOWER_ROW},
      {48, 0x18, 0, 5, 2, 0, ZUG_TXT_NEEDED_KIND, 0, ZUG_GLYPH_UPPER_ROW, ZUG_GLYPH_BLANK},
      {48, 0x18, 1, 5, 2, 0, ZUG_TXT_NEEDED_KIND, 0, ZUG_GLYPH_LOWER_ROW, ZUG_GLYPH_BLANK},
      {256, 0, 0, 5, 5, 1, ZUG_TXT_OTHER_KIND, 0, ZUG_GLYPH_UPPER_ROW, ZUG_GLYPH_LOWER_ROW},
      {160, 0, 0, 5, 5, 0, ZUG_TXT_OTHER_KIND, 0, ZUG_GLYPH_UPPER_ROW, ZUG_GLYPH_LOWER_ROW},
  };
  for (const auto& c : cases) {
    ZugPreviewPlan p{};
    Zug_PlanPreview(c.length, c.flags, c.turned, c.fit, &p);
    SCOPED_TRACE(testing::Message() << c.length << " flags " << c.flags << " turned " << c.turned);
    EXPECT_EQ(c.cells, p.cells);
    EXPECT_EQ(c.tooLong, p.tooLong);
    EXPECT_EQ(c.kind, p.kindText);
    EXPECT_EQ(c.coupling, p.couplingText);
    EXPECT_EQ(c.glyph0, p.glyphs[0]);
    EXPECT_EQ(c.glyph1, p.glyphs[1]);
  }
  // The strip of a frame 12 + 4 cells wide takes four cells of train.
  Compose({0x100, 0x100});
  EXPECT_FALSE(Zug_StripTooLong(&g_zugTrain, 12 + 4 * 32));
  ASSERT_EQ(ZUG_APPEND_OK, Zug_AppendTo(&g_zugTrain, 0x104, 0));
  EXPECT_TRUE(Zug_StripTooLong(&g_zugTrain, 12 + 4 * 32));
  EXPECT_FALSE(Zug_StripTooLong(&g_zugTrain, 12 + 5 * 32));
}

TEST_F(ZugDlgTest, TheFormChecksItsRangesAndFillsTheRecord) {
  ASSERT_NE(0u, MakeLine(u"S1"));
  AddPlace(1, 1, 30, 40);
  Compose({0x100, 0x101, 0x101, 0x101});
  const struct {
    const char16_t* field;
    const char16_t* text;
    int code;
    u32 message;
  } cases[] = {
      {u"length", u"600.000", 0, 0},     {u"length", u"600.001", ZUG_FORM_LENGTH, 427},
      {u"length", u"0", ZUG_FORM_LENGTH, 427}, {u"length", u"abc", ZUG_FORM_LENGTH, 426},
      {u"number", u"0", ZUG_FORM_NUMBER, 403}, {u"number", u"x", ZUG_FORM_NUMBER, 402},
      {u"h1", u"0.04", ZUG_FORM_HUNDREDTHS1, 450}, {u"h1", u"0.05", 0, 0},
      {u"h1", u"3.00", 0, 0},            {u"h2", u"3.01", ZUG_FORM_HUNDREDTHS2, 451},
      {u"h1", u"", 0, 0},                {u"count1", u"0", ZUG_FORM_COUNT1, 437},
      {u"count2", u"961", ZUG_FORM_COUNT2, 439}, {u"count2", u"10", ZUG_FORM_COUNT1, 440},
      {u"line", u"S9", ZUG_FORM_LINE, 0},  {u"home", u"", ZUG_FORM_HOME, 0},
      {u"wait", u"24:00:00", 0, 0},      {u"wait", u"24:00:01", ZUG_FORM_BLOCKED_WAIT, 436},
      {u"wait", u"0:00", 0, 0},          {u"wait", u"soon", ZUG_FORM_BLOCKED_WAIT, 436},
      {u"wait", u"1:30x", ZUG_FORM_BLOCKED_WAIT, 436},
  };
  for (const auto& c : cases) {
    ZugTrainForm f = Form();
    const std::u16string field(c.field);
    wch* target = field == u"length" ? f.length : field == u"number" ? f.number : field == u"h1" ? f.hundredths1
                  : field == u"h2" ? f.hundredths2 : field == u"count1" ? f.count1 : field == u"count2" ? f.count2
                  : field == u"line" ? f.line : field == u"wait" ? f.blockedWait : f.home;
    Str_Copy(target, c.text);
    TrainRec rec{};
    Msg_ResetLast();
    EXPECT_EQ(c.code, Zug_CheckTrainForm(&f, 1, &rec)) << U8(c.field) << "=" << U8(c.text);
    if (c.message) {
      EXPECT_EQ(c.message, Msg_LastNumber()) << U8(c.field) << "=" << U8(c.text);
    }
  }
  // A sound form fills the record.
  ZugTrainForm f = Form();
  Str_Copy(f.hundredths1, u"1.50");
  Str_Copy(f.blockedWait, u"1:30:15");
  f.category2 = 2;
  Str_Copy(f.count1, u"0");
  Str_Copy(f.count2, u"0");
  TrainRec rec{};
  ASSERT_EQ(0, Zug_CheckTrainForm(&f, 1, &rec));
  EXPECT_EQ(7, rec.Number);
  EXPECT_EQ(30000u, rec.MaxSpeed);
  EXPECT_EQ(150u, rec.Accel);
  EXPECT_EQ(5415, rec.RetryLimit);
  EXPECT_EQ(1u, rec.HomeDepot);
  EXPECT_EQ(1u, rec.HomePlace);
  EXPECT_EQ(4u, rec.VehicleCount);
  EXPECT_EQ(1u, rec.StopTimeMin);  // out of range with the second category 2: 1 without a message
  EXPECT_EQ(1u, rec.StopTimeMax);
  // The record's slots are the cells the train covers on cell borders (the
  // spare slot is the record's own): one more would stay empty on the track.
  EXPECT_EQ(Zug_CompositionCells(g_zugTrain.entries, g_zugTrain.count), rec.LastCell);
  // The form of the stored train passes its own checks and gives the same
  // record back (an edit that changes nothing stores nothing new).
  ASSERT_EQ(0, TrnList_Create(g_zugTrain.entries, &rec, nullptr, -1, 0, 0));
  const TrainRec* stored = TrnList_Find(rec.Line, rec.Number);
  ASSERT_NE(nullptr, stored);
  for (u32 accel : {0u, 150u}) {
    TrainRec copy = *stored;
    copy.Accel = accel;
    ZugTrainForm again;
    Zug_FormFromRecord(&copy, &again);
    TrainRec back = copy;
    ASSERT_EQ(0, Zug_CheckTrainForm(&again, 0, &back)) << accel << " " << Msg_LastNumber();
    EXPECT_EQ(accel, back.Accel);
    EXPECT_EQ(copy.MaxSpeed, back.MaxSpeed);
    EXPECT_EQ(copy.StopTimeMax, back.StopTimeMax);
    EXPECT_EQ(copy.RetryLimit, back.RetryLimit);
    EXPECT_EQ(copy.HomeDepot, back.HomeDepot);
    // Stored once, the form of a train off the track has cleared its second
    // value; from then on an unchanged form changes nothing.
    ZugTrainForm third;
    Zug_FormFromRecord(&back, &third);
    TrainRec again2 = back;
    ASSERT_EQ(0, Zug_CheckTrainForm(&third, 0, &again2));
    EXPECT_EQ(0, Zug_RecordChanged(&back, &again2)) << "an unchanged form changes nothing";
    again2.TimeA[2] = 1;
    EXPECT_EQ(1, Zug_RecordChanged(&back, &again2));
  }
  // No vehicles: nothing else is looked at.
  g_zugTrain = ZugComposition{};
  EXPECT_EQ(ZUG_FORM_NO_CELLS, Zug_CheckTrainForm(&f, 1, &rec));
  EXPECT_EQ(401u, Msg_LastNumber());
}

// A route point's time is kept in one form from the form's text through
// the record, the layout file and the form again to the departure test:
// the minutes survive a save and a reload and the train leaves at them.
TEST_F(ZugDlgTest, RoutePointTimesSurviveTheFileAndMeetTheirDeparture) {
  ASSERT_NE(0u, MakeLine(u"S1"));
  AddPlace(1, 1, 30, 40);
  Compose({0x100, 0x101});
  const struct {
    const char16_t* text;
    u32 days, hour, minute;
  } cases[] = {
      {u"8:40", 127, 8, 40}, {u"0:35", 127, 0, 35}, {u"23:59", 127, 23, 59}, {u"Wed:6:05", 4, 6, 5},
  };
  const wstr folder = Test_MakeTempFolder();
  ASSERT_FALSE(folder.empty());
  Str_Copy(LayoutFileName, u"times.nt3");
  for (const auto& c : cases) {
    TrnList_Clear();
    ZugTrainForm f = Form();
    Str_Copy(f.timeText[0][0], c.text);
    TrainRec rec{};
    ASSERT_EQ(0, Zug_CheckTrainForm(&f, 1, &rec)) << U8(c.text);
    const u32 packed = c.days << 24 | c.hour << 16 | c.minute << 8;
    EXPECT_EQ(packed, rec.TimeA[0]) << U8(c.text);
    ASSERT_EQ(0, TrnList_Create(g_zugTrain.entries, &rec, nullptr, -1, 0, 0));
    ASSERT_EQ(0, Lay_WriteFile(folder.c_str(), nullptr)) << U8(c.text);
    TrnList_Clear();
    ASSERT_LE(Lay_LoadFile(u"times.nt3"), LAY_LOAD_WARNINGS) << U8(c.text);
    const TrainRec* t = TrnList_Find(rec.Line, 7);
    ASSERT_NE(nullptr, t) << U8(c.text);
    EXPECT_EQ(packed, t->TimeA[0]) << U8(c.text);
    // The form shows the time as it was typed.
    ZugTrainForm back;
    Zug_FormFromRecord(t, &back);
    EXPECT_EQ(std::u16string(c.text), std::u16string(back.timeText[0][0])) << U8(c.text);
    // It leaves at second 0 of that minute on one of its days, not a minute
    // before, nor on a day it does not run.
    const u32 day = c.days & 4;
    EXPECT_EQ(1, Trn_MatchDeparture(t, day << 24 | c.hour << 16 | c.minute << 8)) << U8(c.text);
    EXPECT_EQ(0, Trn_MatchDeparture(t, day << 24 | c.hour << 16 | (c.minute - 1) << 8)) << U8(c.text);
    if (!(c.days & 1)) {
      EXPECT_EQ(0, Trn_MatchDeparture(t, 1u << 24 | c.hour << 16 | c.minute << 8)) << U8(c.text);
    }
  }
  Test_EndTest(false);
}

// The second value of an edited train on the track: typed, it raises the
// limits below it; left unreadable, the railway operation's default, the
// length under the limits set.
TEST_F(ZugDlgTest, TheSecondValueDefaultsUnderTheLimits) {
  MakeLine(u"S1");
  AddPlace(1, 1, 30, 40);
  Compose({0x100, 0x101});
  const struct {
    const char16_t* typed;
    u32 capA, capB, wantSecond, wantCapA, wantCapB;
  } cases[] = {
      {u"", 20000, 0, 20000, 20000, 0},         // under limit A
      {u"", 0, 0, 30000, 0, 0},                 // no limit: the length
      {u"x", 25000, 22000, 22000, 25000, 22000},
      {u"24.000", 20000, 26000, 24000, 24000, 26000},  // a smaller limit is raised to it
      {u"0.001", 0, 0, 1, 0, 0},                       // the least a typed value may be
  };
  for (const auto& c : cases) {
    ZugTrainForm f = Form();
    Str_Copy(f.second, c.typed);
    TrainRec rec{};
    rec.Line = rec.CurLine = 1;
    rec.Number = 7;
    rec.SpeedCapA = c.capA;
    rec.SpeedCapB = c.capB;
    ASSERT_EQ(0, Zug_CheckTrainForm(&f, 0, &rec)) << U8(c.typed);
    EXPECT_EQ(c.wantSecond, rec.TargetSpeed) << U8(c.typed) << " " << c.capA;
    EXPECT_EQ(c.wantCapA, rec.SpeedCapA) << U8(c.typed);
    EXPECT_EQ(c.wantCapB, rec.SpeedCapB) << U8(c.typed);
  }
  // Above the maximum speed, or below 0.001: refused.
  for (const char16_t* typed : {u"30.001", u"0.000", u"0"}) {
    ZugTrainForm f = Form();
    Str_Copy(f.second, typed);
    TrainRec rec{};
    Msg_ResetLast();
    EXPECT_EQ(ZUG_FORM_SECOND, Zug_CheckTrainForm(&f, 0, &rec)) << U8(typed);
    EXPECT_EQ(428u, Msg_LastNumber()) << U8(typed);
  }
}

TEST_F(ZugDlgTest, AChangedCompositionNeverLosesTheTrain) {
  LineId line = 0;
  TrainRec rec = CheckedForm(&line);
  const ZugTrainForm f = Form();
  ASSERT_EQ(TRN_CREATE_OK, TrnList_Create(g_zugTrain.entries, &rec, nullptr, -1, 0, 0));
  const i32 index = TrnList_IndexOf(line, 7);
  ASSERT_GE(index, 0);
  // A composition the railway operation refuses: the old train stays whole.
  Compose({0x100, 0x101, 0x101, 0x101});
  TrainRec bad = rec;
  bad.LastCell = TRN_MAX_CELLS;
  EXPECT_EQ(1, Zug_StoreEdit(index, &bad, nullptr, 1));
  ASSERT_EQ(1u, Trn_GetCount());
  TrainRec* t = TrnList_Find(line, 7);
  ASSERT_NE(nullptr, t);
  EXPECT_EQ(2u, t->VehicleCount);
  // A sound one replaces it under the same line and number.
  ASSERT_EQ(0, Zug_CheckTrainForm(&f, 1, &rec));
  EXPECT_EQ(0, Zug_StoreEdit(index, &rec, nullptr, 1));
  ASSERT_EQ(1u, Trn_GetCount());
  t = TrnList_Find(line, 7);
  ASSERT_NE(nullptr, t);
  EXPECT_EQ(4u, t->VehicleCount);
  EXPECT_EQ(0x101u, Trn_Vehicles(t)[3].Vehicle);
  // Without a change of composition the record is updated in place.
  rec.MaxSpeed = 45000;
  EXPECT_EQ(0, Zug_StoreEdit(TrnList_IndexOf(line, 7), &rec, nullptr, 0));
  EXPECT_EQ(45000u, TrnList_Find(line, 7)->MaxSpeed);
}

TEST_F(ZugDlgTest, ANewTrainIsOfferedAFreeNumberOrToldThatNoneIsLeft) {
  LineId line = 0;
  TrainRec rec = CheckedForm(&line);
  // Every number but 998 taken: the gap is offered.
  for (i32 n = 1; n <= TRN_MAX_NUMBER; ++n) {
    if (n == 998) continue;
    rec.Number = n;
    ASSERT_EQ(TRN_CREATE_OK, TrnList_Create(g_zugTrain.entries, &rec, nullptr, -1, 0, 0)) << n;
  }
  wch number[ZUG_NUMBER_SIZE];
  EXPECT_EQ(0, Zug_OfferNumber(line, number));
  EXPECT_EQ(std::u16string(u"998"), std::u16string(number));
  EXPECT_EQ(0u, Msg_LastNumber());
  // The last one taken: no "0" in the field, and the user learns why.
  rec.Number = 998;
  ASSERT_EQ(TRN_CREATE_OK, TrnList_Create(g_zugTrain.entries, &rec, nullptr, -1, 0, 0));
  EXPECT_EQ(1, Zug_OfferNumber(line, number));
  EXPECT_EQ(u'\0', number[0]);
  EXPECT_EQ(414u, Msg_LastNumber());
  EXPECT_NE(std::u16string::npos, std::u16string(Msg_LastText()).find(u"1 to 999"));
}

TEST_F(ZugDlgTest, CommandResultsGiveTheirMessages) {
  const struct {
    int op, result;
    u32 number, text;
    int warning, again;
  } cases[] = {
      {ZUG_OP_PLACE, 0, 0, 0, 0, 0},          {ZUG_OP_PLACE, 1, 423, 19048, 0, 1},
      {ZUG_OP_PLACE, 2, 424, 19050, 0, 1},    {ZUG_OP_PLACE, 3, 425, 19051, 0, 1},
      {ZUG_OP_PLACE, 4, 430, 19052, 1, 0},    {ZUG_OP_START, 3, 434, 19054, 1, 1},
      {ZUG_OP_START, 4, 435, 19055, 0, 1},    {ZUG_OP_START, 5, 470, 19051, 0, 1},
      {ZUG_OP_DELETE_ONE, 2, 444, 19064, 0, 1}, {ZUG_OP_DELETE_ALL, 2, 445, 19065, 1, 0},
      {ZUG_OP_FOLLOW, 2, 455, 19066, 1, 1},
  };
  for (const auto& c : cases) {
    u32 number, text;
    int warning;
    EXPECT_EQ(c.again, Zug_ResultMessage(c.op, c.result, &number, &text, &warning)) << c.op << "/" << c.result;
    EXPECT_EQ(c.number, number) << c.op << "/" << c.result;
    EXPECT_EQ(c.text, text);
    EXPECT_EQ(c.warning, warning);
  }
  EXPECT_EQ(1, Zug_AllLines(u"  *"));
  EXPECT_EQ(0, Zug_AllLines(u"S1"));
}

TEST_F(ZugDlgTest, PlacingTrainsReportsEachRefusal) {
  LineId line = 0;
  ASSERT_NO_FATAL_FAILURE(TwoTrainsOffTheTrack(&line));
  EXPECT_EQ(TRN_PLACE_NONE, TrnList_PlaceTrains(line, 9, 0));
  EXPECT_EQ(TRN_PLACE_NONE, TrnList_PlaceTrains(line + 1, 0, 0));
  TrnList_PauseTrain(line, 8);
  EXPECT_EQ(TRN_PLACE_PAUSED, TrnList_PlaceTrains(line, 8, 0));
  // The whole line: the paused train is refused, and so the line.
  EXPECT_EQ(TRN_PLACE_REFUSED, TrnList_PlaceTrains(line, 0, 0));
  EXPECT_NE(0u, TrnList_Find(line, 8)->StateFlags & TRN_OFF_TRACK);
}

// The train commands mark the layout modified (and redraw) only when they
// changed the trains: refusals and commands that find nothing leave the
// mark alone.
TEST_F(ZugDlgTest, TrainCommandsMarkTheLayoutOnlyWhenTheyChangedSomething) {
  LineId line = 0;
  ASSERT_NO_FATAL_FAILURE(TwoTrainsOffTheTrack(&line));
  struct Case {
    const char* what;
    void (*command)(u32 line);
    int changed;
  } cases[] = {
      {"placing a number with no train", [](u32 l) { TrnList_PlaceTrains(l, 9, 0); }, 0},
      {"deleting a number with no train", [](u32 l) { TrnList_DeleteTrains(l, 9); }, 0},
      {"pausing", [](u32 l) { TrnList_PauseTrain(l, 8); }, 1},
      {"placing a paused train: refused", [](u32 l) { TrnList_PlaceTrains(l, 8, 0); }, 0},
      {"going on", [](u32 l) { TrnList_ResumeTrain(l, 8); }, 1},
      {"deleting a train", [](u32 l) { TrnList_DeleteTrains(l, 8); }, 1},
  };
  for (const Case& c : cases) {
    Ewin_ClearModified();
    const u32 before = Zug_TrainsDigest();
    c.command(line);
    EXPECT_EQ(c.changed, Zug_AfterTrainCommand(before)) << c.what;
    EXPECT_EQ(c.changed, Ewin_IsModified()) << c.what;
  }
  Ewin_ClearModified();
}

TEST_F(ZugDlgTest, TableOptionsPatternsAndRows) {
  const u32 old = Zug_GetTableOptions();
  const struct {
    u32 word;
    int refused;
  } options[] = {{1 | 4, 0}, {2 | 8, 0}, {1 | 2 | 4, 1}, {4, 1}, {1, 1}, {2 | 4 | 8, 0}};
  for (const auto& c : options) {
    ASSERT_EQ(0, Zug_SetTableOptions(1 | 4));
    EXPECT_EQ(c.refused, Zug_SetTableOptions(c.word)) << c.word;
    EXPECT_EQ(c.refused ? u32(1 | 4) : c.word, Zug_GetTableOptions());
  }
  const struct {
    const char16_t* typed;
    const char16_t* pattern;
  } patterns[] = {
      {u"S1*", u"S1??????"}, {u"  S1", u"      S1"}, {u"", u"????????"}, {u"*", u"????????"}, {u"ABCDEFGHIJ", u"ABCDEFGH"},
  };
  for (const auto& c : patterns) {
    wch p[ZUG_PATTERN_LEN + 1];
    Zug_NormalizeLinePattern(c.typed, p);
    EXPECT_EQ(std::u16string(c.pattern), std::u16string(p)) << U8(c.typed);
  }
  const struct {
    const char16_t* pattern;
    const char16_t* name;
    int match;
  } matches[] = {
      {u"      S1", u"      S1", 1}, {u"      s1", u"      S1", 1}, {u"S1??????", u"      S1", 1},
      {u"S1??????", u"     S12", 1}, {u"S2??????", u"      S1", 0}, {u"      S1", u"     S12", 0},
      {u"????????", u"       X", 1},
  };
  for (const auto& c : matches)
    EXPECT_EQ(c.match, Zug_MatchLinePattern(c.pattern, c.name)) << U8(c.pattern) << "|" << U8(c.name);

  // Rows: the line test by the options, the depot test, the vehicle test.
  const LineId s1 = MakeLine(u"S1");
  const LineId s2 = MakeLine(u"S2");
  AddPlace(1, 1, 30, 40);
  AddPlace(2, 1, 50, 40);
  Compose({0x100, 0x101});
  ZugTrainForm f = Form();
  TrainRec rec{};
  ASSERT_EQ(0, Zug_CheckTrainForm(&f, 1, &rec));
  ASSERT_EQ(0, TrnList_Create(g_zugTrain.entries, &rec, nullptr, -1, 0, 0));
  rec.Line = s2;
  rec.HomeDepot = 2;
  ASSERT_EQ(0, TrnList_Create(g_zugTrain.entries, &rec, nullptr, -1, 0, 0));
  ASSERT_EQ(0, Zug_SetTableOptions(1 | 4));
  const struct {
    const char16_t* pattern;
    u32 depot, vehicle;
    std::vector<i32> rows;
  } tables[] = {
      {u"*", 0, 0, {0, 1}}, {u"S1", 0, 0, {0}}, {u"S*", 2, 0, {1}}, {u"*", 0, 0x101, {0, 1}}, {u"*", 0, 0x103, {}},
  };
  for (const auto& c : tables) {
    ZugTableFilter filter{};
    Zug_NormalizeLinePattern(c.pattern, filter.pattern);
    filter.depot = c.depot;
    filter.weekdays = 127;
    filter.vehicle = c.vehicle;
    i32 rows[8];
    const u32 n = Zug_TableRows(&filter, rows, 8);
    EXPECT_EQ(c.rows, std::vector<i32>(rows, rows + n)) << U8(c.pattern) << " " << c.depot;
  }
  wch text[200];
  Zug_TableRowText(TrnList_Find(s1, 7), text, 200);
  EXPECT_EQ(0u, U8(text).find("  7.       S1       S1"));
  ASSERT_EQ(0, Zug_SetTableOptions(old));
}

// The composition's vehicle list has a row for every vehicle of the cached
// sets, however many (here 2,080); only a text block too small for them
// ends it early, and says so with warning 492.
TEST_F(ZugDlgTest, TheVehicleListHoldsEveryCachedVehicle) {
  const u32 sets = 130;
  std::vector<VehicleSetRecord> cached(sets);
  for (u32 i = 0; i < sets; ++i) {
    cached[i].id = (i + 1) << 4;
    cached[i].next = i + 1 < sets ? &cached[i + 1] : nullptr;
    cached[i].count = 16;
    for (u32 k = 0; k < 16; ++k) {
      cached[i].vehicles[k].index = u8(k);
      cached[i].vehicles[k].length = 64;
    }
  }
  Gfx_SetVehicleSetList(&cached[0]);
  std::vector<wch> block((sets * 16 + 1) * 64 + 2);
  EXPECT_EQ(sets * 16, Zug_BuildVehicleRows(block.data(), u32(block.size())));
  EXPECT_EQ(0u, Msg_LastNumber()) << "a full list warns";
  EXPECT_EQ(cached[sets - 1].id | 15, Zug_ListVehicle(i32(sets * 16 - 1))) << "the last set's last vehicle";
  EXPECT_EQ(0u, Zug_ListVehicle(i32(sets * 16)));
  std::vector<wch> small(64 * 10);
  const u32 rows = Zug_BuildVehicleRows(small.data(), u32(small.size()));
  EXPECT_GT(rows, 0u);
  EXPECT_LT(rows, 640u / 8) << "rows of at least 8 units";
  EXPECT_EQ(492u, Msg_LastNumber()) << "a block too small ends the list and says so";
  EXPECT_EQ(0u, Zug_ListVehicle(i32(rows)));
  Gfx_SetVehicleSetList(nullptr);
}

TEST_F(ZugDlgTest, SetRowsKeepTheOrderOfNamesAndTheirRoom) {
  wch buffer[4 * ZUG_SET_ROW_UNITS + 3] = {};
  const i32 size = i32(sizeof buffer / sizeof buffer[0]);
  i32 used = 0;
  used = Zug_AddListRow(buffer, size, used, 0x12340, u"Steam");
  used = Zug_AddListRow(buffer, size, used, 0x80000050u, u"coaches");
  used = Zug_AddListRow(buffer, size, used, 0x22220, u"Diesel");
  ASSERT_EQ(3 * ZUG_SET_ROW_UNITS, used);
  EXPECT_EQ(0, buffer[used]);
  const char16_t* order[] = {u"coaches", u"Diesel", u"Steam"};
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(0, std::u16string(buffer + i * ZUG_SET_ROW_UNITS + 4, 32).find(order[i])) << i;
  // The number: a user set in brackets, a standard set padded.
  EXPECT_EQ(u" (0005)", std::u16string(buffer + 37, 7));
  EXPECT_EQ(u"  04660", std::u16string(buffer + 2 * ZUG_SET_ROW_UNITS + 37, 7));
  EXPECT_EQ(u32(0x12340), u32(buffer[2 * ZUG_SET_ROW_UNITS + 1]) | u32(buffer[2 * ZUG_SET_ROW_UNITS + 2]) << 16);
  // A row and the closing units must stay below the size.
  EXPECT_EQ(-1, Zug_AddListRow(buffer, size - 1, used, 0x1, u"Another"));
  EXPECT_EQ(u"coaches", std::u16string(buffer + 4, 7));
  EXPECT_EQ(used + ZUG_SET_ROW_UNITS, Zug_AddListRow(buffer, size, used, 0x1, u"Another"));
  EXPECT_EQ(u"Another", std::u16string(buffer + 4, 7));

  const wch* texts[3] = {u"loco", u"0123456789012345678901234567890123", nullptr};
  FzgSatz_SetFilter(9, texts);
  wch a[ZUG_SEARCH_SIZE], b[ZUG_SEARCH_SIZE], c[ZUG_SEARCH_SIZE];
  wch* out[3] = {a, b, c};
  EXPECT_EQ(9u, FzgSatz_GetFilter(out));
  EXPECT_EQ(u"loco", std::u16string(a));
  EXPECT_EQ(u"", std::u16string(b));  // too long: emptied
  EXPECT_EQ(u"", std::u16string(c));
}

TEST_F(ZugDlgTest, TheTrainsChapterOfTheListing) {
  const LineId s1 = MakeLine(u"S1");
  AddPlace(1, 1, 30, 40);
  Compose({0x100, 0x101});
  ZugTrainForm f = Form();
  Str_Copy(f.timeText[1][0], u"8:15");
  TrainRec rec{};
  ASSERT_EQ(0, Zug_CheckTrainForm(&f, 1, &rec));
  const wch info[] = u"Runs on weekdays";
  rec.TextLen = i32(Str_Len(info));
  ASSERT_EQ(0, TrnList_Create(g_zugTrain.entries, &rec, info, -1, 0, 0));
  ASSERT_NE(nullptr, TrnList_Find(s1, 7));
  const wstr folder = Test_MakeTempFolder();
  Str_Copy(LayoutFileName, u"trains.nt3");
  const LayExportOptions o = {0x4000 | 0x0008 | 0x0400, u';'};
  Lay_SetExportOptions(&o);
  const wstr path = folder + u"list.dat";
  ASSERT_EQ(0, Lay_ExportText(path.c_str()));
  const std::vector<u8> bytes = Test_ReadFile(path);
  const std::string got(bytes.begin(), bytes.end());
  const std::string empty = "           ---; ----:--;";
  std::string rest;
  for (int i = 0; i < 5; ++i) rest += empty;
  const std::string want =
      std::string("\r\nTrains: 1\r\n") + "    Line; No.;  Running;          Home place;Speed; Cat/Typ;St; Stop times; Track\r\n" +
      "          Timetable B (route points 1-6), then timetable A\r\n" +
      "      S1;  7.;      S1;            Nord: 1;   30; PP/AA;  O;  20;  40; Rail\r\n" +
      "        Nord: 1;   8:15;" + rest + "\r\n" + std::string(71, ' ') + empty + rest + "\r\n" +
      "Information: Runs on weekdays\r\n\r\n" + "\r\n------------------------------------------------------------\r\n";
  EXPECT_EQ(want, got);
  Test_EndTest(false);
}

}  // namespace


namespace {

// A route point whose depot text is only the place marker takes the home
// place, marked; the marker after a depot keeps that depot.
TEST_F(ZugDlgTest, ARoutePointOfOnlyThePlaceMarkerTakesTheMarkedHomePlace) {
  ASSERT_NE(0u, MakeLine(u"S1"));
  AddPlace(1, 1, 30, 40);
  AddPlace(1, 2, 31, 40);
  Compose({0x100, 0x101});
  const wch marker = Lng_GetText(19000)[0];
  const std::u16string alone(1, marker), padded = u" " + alone + u" ", after = u"Nord:2" + alone;
  EXPECT_EQ(1, Zug_IsMarkerOnly(alone.c_str()));
  EXPECT_EQ(1, Zug_IsMarkerOnly(padded.c_str()));
  EXPECT_EQ(0, Zug_IsMarkerOnly(after.c_str()));
  EXPECT_EQ(0, Zug_IsMarkerOnly(u""));
  const struct {
    std::u16string place;
    u16 depot, number;
  } cases[] = {{u"", 1, 1}, {alone, 1, 0x8001}, {padded, 1, 0x8001}, {u"Nord:2", 1, 2}, {after, 1, 0x8002}};
  for (const auto& c : cases) {
    ZugTrainForm f = Form();
    Str_Copy(f.timeText[0][0], u"8:40");
    Str_Copy(f.placeRef[0][0], c.place.c_str());
    TrainRec rec{};
    Msg_ResetLast();
    ASSERT_EQ(0, Zug_CheckTrainForm(&f, 1, &rec)) << U8(c.place.c_str()) << " " << Msg_LastNumber();
    EXPECT_EQ(c.depot, rec.DepotA[0]) << U8(c.place.c_str());
    EXPECT_EQ(c.number, rec.PlaceA[0]) << U8(c.place.c_str());
  }
}

// A new train's route points show the places as the list names them: the
// long name for the short one, case and blanks as stored, the marker kept;
// what names no place stays for the check to refuse or resolve.
TEST_F(ZugDlgTest, ANewTrainsRoutePlacesAreShownInTheirListForm) {
  AddPlace(1, 1, 30, 40);
  AddPlace(1, 2, 31, 40);
  const std::u16string marker(1, Lng_GetText(19000)[0]);
  const struct {
    std::u16string typed, shown;
  } cases[] = {{u"n:2", u"Nord:2"},
               {u"  nord : 2", u"Nord:2"},
               {u"N:1" + marker, u"Nord:1" + marker},
               {u"Nord:02", u"Nord:2"},
               {u"Nord", u"Nord"},
               {u"Sued:1", u"Sued:1"},
               {u"Nord:7", u"Nord:7"},
               {marker, marker},
               {u"", u""}};
  ZugTrainForm f;
  Zug_DefaultForm(&f);
  for (size_t i = 0; i < std::size(cases); ++i) Str_Copy(f.placeRef[i % 2][i / 2], cases[i].typed.c_str());
  Zug_CanonicalRoutePlaces(&f);
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(cases[i].shown, std::u16string(f.placeRef[i % 2][i / 2])) << U8(cases[i].typed.c_str());
}

// The follow dialog's boxes are bits 0..2 of the view options; the bits
// above them stay as they were.
TEST_F(ZugDlgTest, TheFollowBoxesAreTheLowThreeViewOptionBits) {
  for (u32 options : {0u, 1u, 2u, 4u, 5u, 7u, 0x18u | 2u}) {
    u8 bytes[200];
    DlgBuild b;
    Dfw_BuildBegin(&b, bytes, sizeof bytes);
    Zug_AddFollowOptions(&b, options);
    ASSERT_EQ(0, Dfw_BuildEnd(&b));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(int((options >> i) & 1), Dfw_IsChecked(bytes, ZUG_FOLLOW_OPTION_FIRST + i)) << options;
    EXPECT_EQ(options, Zug_ReadFollowOptions(bytes, options)) << options;
    EXPECT_EQ((options & 7) | 0x20, Zug_ReadFollowOptions(bytes, 0x27)) << options;
  }
}

// Storing a train marks the layout only when something changed, tells the
// followed view for a train on the track or at its place, and redraws the
// views only while train texts show.
TEST_F(ZugDlgTest, AfterStoringOnlyWhatTheChangeNeeds) {
  u32 oldMode = 0;
  i32 oldRow = 0;
  Disp_GetTrainTextMode(&oldMode, &oldRow);
  const struct {
    u32 flags;
    int changed;
    u32 textMode;
    int want;
  } cases[] = {
      {0, 0, 0, 0},
      {0, 1, 0, ZUG_STORED_MODIFIED},
      {TRN_IN_SERVICE, 0, 0, ZUG_STORED_MOVED},
      {TRN_OFF_TRACK, 1, 0, ZUG_STORED_MODIFIED | ZUG_STORED_MOVED},
      {TRN_PAUSED, 0, 1, ZUG_STORED_REDRAWN},
      {0, 0, 2, ZUG_STORED_REDRAWN},
      {0, 0, 4, 0},
  };
  for (const auto& c : cases) {
    Disp_SetTrainTextMode(c.textMode, 0);
    Ewin_ClearModified();
    Trn_TakeFollowedMoved();
    EXPECT_EQ(c.want, Zug_AfterStore(c.flags, c.changed)) << c.flags << " " << c.changed << " " << c.textMode;
    EXPECT_EQ(c.changed, Ewin_IsModified());
  }
  Disp_SetTrainTextMode(oldMode, oldRow);
  Ewin_ClearModified();
}

// The table's times: a timetable's first time of day and its run from the
// first route point to the last, past midnight when a later point lies
// earlier in the day.
TEST_F(ZugDlgTest, TableTimesAndRuns) {
  auto at = [](u32 h, u32 m) { return (127u << 24) | (h << 16) | (m << 8); };
  const struct {
    std::vector<u32> times;
    i32 start, span;
    const char16_t* startText;
    const char16_t* spanText;
  } cases[] = {
      {{}, -1, -1, u"----", u"---:--"},
      {{at(8, 40)}, 520, -1, u" 8:40", u"---:--"},
      {{at(8, 40), 0, at(9, 5)}, 520, 25, u" 8:40", u"  0:25"},
      {{at(23, 50), at(0, 20), at(1, 0)}, 1430, 70, u"23:50", u"  1:10"},
      {{at(6, 0), at(6, 0)}, 360, 0, u" 6:00", u"  0:00"},
  };
  for (const auto& c : cases) {
    u32 times[TRN_TIMETABLE_ENTRIES] = {};
    for (size_t i = 0; i < c.times.size(); ++i) times[i] = c.times[i];
    i32 start = -2;
    EXPECT_EQ(c.span, Zug_TimetableSpan(times, &start));
    EXPECT_EQ(c.start, start);
    wch a[ZUG_TIME_TEXT], b[ZUG_TIME_TEXT];
    Zug_FormatTimeOfDay(start, a);
    Zug_FormatDuration(c.span, b);
    EXPECT_EQ(std::u16string(c.startText), std::u16string(a));
    EXPECT_EQ(std::u16string(c.spanText), std::u16string(b));
  }
  TrainRec t{};
  t.TimeA[0] = at(8, 0);
  t.TimeA[1] = at(8, 30);
  t.TimeB[3] = at(10, 0);
  t.TimeB[5] = at(12, 15);
  EXPECT_EQ(30u + 135u, Zug_TrainMinutes(&t));
}

// Insert and button 120 switch the row form; the filter opens on the shared
// line's name, else on eight "?"; the title names every filter.
TEST_F(ZugDlgTest, RowFormFilterPatternAndTitle) {
  const u32 old = Zug_GetTableOptions();
  ASSERT_EQ(0, Zug_SetTableOptions(ZUG_TABLE_ONE_LINE | ZUG_TABLE_LINE));
  EXPECT_EQ(u32(ZUG_TABLE_TWO_LINES | ZUG_TABLE_LINE), Zug_ToggleTableRows());
  EXPECT_EQ(u32(ZUG_TABLE_ONE_LINE | ZUG_TABLE_LINE), Zug_ToggleTableRows());
  ASSERT_NE(0u, MakeLine(u"S1"));
  wch pattern[16];
  Zug_FilterPattern(u"S1", pattern);
  EXPECT_EQ(u"      S1", std::u16string(pattern));
  Zug_FilterPattern(u"S9", pattern);
  EXPECT_EQ(u"????????", std::u16string(pattern));
  ZugTableFilter filter{};
  Zug_NormalizeLinePattern(u"S*", filter.pattern);
  filter.weekdays = 127;
  wch title[240];
  Zug_TableTitle(&filter, title, 240);
  const std::string text = U8(title);
  EXPECT_NE(std::string::npos, text.find(U8(Lng_GetText(19620)))) << text;
  EXPECT_NE(std::string::npos, text.find("S???????")) << text;
  EXPECT_NE(std::string::npos, text.find(U8(Lng_GetText(19246)))) << text;
  ASSERT_EQ(0, Zug_SetTableOptions(old));
}

}  // namespace
