// A layout holding one of every kind of object, each field set away from its
// default, saved, loaded and saved again gives the same bytes, and the loaded
// objects carry the values given. What each object sets is listed where it
// is made.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/dep.h"
#include "model/dwx.h"
#include "model/genl.h"
#include "model/grid.h"
#include "model/hst.h"
#include "model/infp.h"
#include "model/layfile.h"
#include "model/lfst.h"
#include "model/line.h"
#include "model/logp.h"
#include "model/prlb.h"
#include "model/rngp.h"
#include "model/tp.h"
#include "model/txt.h"
#include "operation/clock.h"
#include "operation/dmsg.h"
#include "operation/pts.h"
#include "operation/ptsfile.h"
#include "operation/sig.h"
#include "operation/sigfile.h"
#include "operation/snd.h"
#include "operation/trn.h"
#include "operation/trnfile.h"
#include "operation/trnlist.h"
#include "platform/fio.h"
#include "platform/msg.h"
#include "platform/os.h"
#include "render/vehicles.h"
#include "shell/app.h"
#include "shell/wire.h"
#include "tests/startexample.h"
#include "tests/test_util.h"

namespace {

typedef std::vector<u8> Bytes;

// The first code below 0x4000 that the kind's test takes, with its range.
CellCode FirstCode(int (*isCode)(u32, u32*, u32*)) {
  for (u32 c = 0; c < 0x4000; ++c) {
    u32 lo = 0, hi = 0;
    if (isCode(c, &lo, &hi)) return CellCode(c);
  }
  return CELL_EMPTY;
}

// Each section as its writer gives it, in the file's order.
struct Section {
  const char* tag;
  int (*save)(void);
};
const Section kSections[] = {
    {"GENL", Genl_SaveSection}, {"NETZ", Grid_SaveSection}, {"ZUGD", TrnList_SaveSection},
    {"WEIN", Pts_SaveSection},  {"RNGP", Rp_SaveSection},   {"DEPO", Dep_SaveSection},
    {"TKTP", Tp_SaveSection},   {"DWXP", Dwx_SaveSection},  {"SIGS", Sig_SaveSection},
    {"ZKTN", Txt_SaveSection},  {"HSTP", Hst_SaveSection},  {"LFST", Lfst_SaveSection},
    {"LIND", Lin_SaveSection},  {"LOGP", Logp_Save},        {"PRLB", Prell_SaveSection},
    {"INFO", Info_SaveSection}, {"SNDP", Snd_SaveSection},
};
std::vector<Bytes> SectionBytes() {
  std::vector<Bytes> out;
  for (const Section& s : kSections) out.push_back(Test_SaveSection(s.save));
  return out;
}

CellCode SignalCode(u32 type) {
  for (u32 c = 0; c < 0x4000; ++c)
    if (Sig_ShapeTypeRange(c, nullptr, nullptr) == type) return CellCode(c);
  return CELL_EMPTY;
}

class LayFieldsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Fio_InitBuffers(); }
  static void TearDownTestSuite() { Fio_FreeBuffers(); }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartExample_EmptyLayout());
    folder = Test_MakeTempFolder();
    ASSERT_FALSE(folder.empty());
    LayoutFileVersion = 0;
  }
  void TearDown() override {
    Lay_ClearLayout();
    StartExample_Clear();
    Grid_Exit();
  }
  int SaveAs(const char* name) {
    const wstr w = W16(name);
    for (size_t i = 0; i <= w.size(); ++i) LayoutFileName[i] = i < w.size() ? w[i] : 0;
    return Lay_WriteFile(folder.c_str(), nullptr);
  }
  Bytes Read(const char* name) { return Test_ReadFile(folder + W16(name)); }
  void Cell(i32 x, i32 y, CellCode code) { ASSERT_EQ(1, Grid_SetCell(x, y, 0, code)) << x << "," << y; }

  void BuildEverything();
  wstr folder;
  LineId lineA = 0, lineB = 0;
};

enum : i32 { kRow = 16420 };  // a row of objects below the start example

void LayFieldsTest::BuildEverything() {
  // The start example: cells, stops, turnout controllers (one with a place
  // list), its depot place and its text run.
  ASSERT_EQ(0, App_BuildStartLayout());
  ASSERT_EQ(0, Lin_Create(u"A", 0, 0, &lineA));
  ASSERT_EQ(0, Lin_Create(u"B", lineA, 0, &lineB));
  // A train of line A off the track, of two vehicles the catalogue lacks.
  TrainRec tmpl = {};
  tmpl.Line = tmpl.CurLine = lineA;
  tmpl.Number = 4;
  tmpl.LastCell = 2;
  tmpl.VehicleCount = 2;
  tmpl.Category = tmpl.HomeCategory = 1;
  tmpl.Type = tmpl.HomeType = 1;
  const TrainCompositionEntry composition[2] = {{TRN_MISSING_VEHICLE | 20, 0}, {TRN_MISSING_VEHICLE | 24, 0}};
  ASSERT_EQ(TRN_CREATE_OK, TrnList_Create(composition, &tmpl, nullptr, 16400, kRow + 2, 0));
  ASSERT_EQ(0, Lin_SetText(lineA, u"line text"));
  const u32 rule[] = {1, lineA, 0};
  const u32 dwxRule[] = {1, lineA, LIN_OPT_SWITCH_LINE | LIN_OPT_RANGE, lineB, (90u << 16) | 30};

  // A depot of two places: options, exits, a condition, both lists, a wait.
  DepotPlace p = {};
  p.X = 16400, p.Y = kRow, p.Number = 3, p.Options = 0x4002, p.Directions = 8, p.WaitMs = 45000;
  p.ListACount = 0;
  ASSERT_EQ(0, Dep_InsertPlace(9, u"Hafen", u"HF", &p));

  // A stop: weighted numbers, a rule, kind, extra value, directions, flags,
  // type mask.
  const CellCode stopCode = FirstCode(Hst_IsCode);
  ASSERT_NE(CELL_EMPTY, stopCode);
  Cell(16402, kRow, stopCode);
  const StopPair pairs[] = {{5, 2}, {7, 1}};
  u32 lo = 0, hi = 0;
  Hst_IsCode(stopCode, &lo, &hi);
  ASSERT_EQ(0, Hst_Set(16402, kRow, 0, 2, pairs, 3, rule, hi, 77, 0x0C, 0x10, 0x3F));

  // An LFST point: rule, kind, directions, flags and its three tables.
  const CellCode lfstCode = FirstCode(Lfst_IsCode);
  ASSERT_NE(CELL_EMPTY, lfstCode);
  Cell(16404, kRow, lfstCode);
  u32 tables[3][10];
  for (int t = 0; t < 3; ++t)
    for (int i = 0; i < 10; ++i) tables[t][i] = u32(1000 * (t + 1) + i);
  Lfst_IsCode(lfstCode, &lo, &hi);
  ASSERT_EQ(0, Lfst_Set(16404, kRow, 0, 3, rule, hi, 0x03, 0x2, tables[2], tables[1], tables[0]));

  // A shunting point of type 32 with a list, flags and every value.
  const CellCode rpCode = FirstCode(Rp_IsCode);
  ASSERT_NE(CELL_EMPTY, rpCode);
  Cell(16406, kRow, rpCode);
  Rp_IsCode(rpCode, &lo, &hi);
  ASSERT_EQ(0, Rp_Set(16406, kRow, 0, hi, 0x0C, 32));
  ASSERT_EQ(0, Rp_Edit(16406, kRow, 0, rule, 0x5, 11, 12, 13, 14, 0x80, 0, 0, 0, 3));

  // A Dwx point: value, directions and a rule with actions.
  const CellCode dwxCode = FirstCode(Dwx_IsCode);
  ASSERT_NE(CELL_EMPTY, dwxCode);
  Cell(16408, kRow, dwxCode);
  ASSERT_EQ(0, Dwx_Set(16408, kRow, 0, 1, 0x0C, u"DWX"));
  ASSERT_EQ(0, Dwx_SetRule(16408, kRow, 0, dwxRule, 5));

  // A timetable point: extra value, reset times, queue, kind, directions,
  // flags, a schedule and a rule.
  const CellCode tpCode = FirstCode(Tp_IsCode);
  ASSERT_NE(CELL_EMPTY, tpCode);
  Cell(16410, kRow, tpCode);
  const PackedWeekTime resets[TP_RESET_TIMES] = {0x7F060000u, 0x01120000u, 0, 0, 0, 0};
  Tp_IsCode(tpCode, &lo, &hi);
  ASSERT_EQ(TP_OK, Tp_Create(16410, kRow, 0, 42000, resets, 3, 0, hi, 0x0C, 0x10 | 0x8 | 0x4, u"TP1"));
  const u8 schedule[] = {127, 8, 0, 30, 254, 255, 0};
  ASSERT_EQ(0, Tp_SetListsRaw(16410, kRow, 0, schedule, sizeof schedule, rule, 3));

  // Info, log and bounce points, texts on the grid.
  ASSERT_EQ(0, Info_Set(16412, kRow, 0, 12));
  ASSERT_EQ(0, Info_SetText(16412, kRow, 0, u"platform 1"));
  ASSERT_EQ(0, Logp_Set(16414, kRow, 0, 0x0C, u"East end", LOGP_F_ENTER | LOGP_F_ARRIVE));
  const CellCode prellCode = FirstCode(Prell_IsCode);
  ASSERT_NE(CELL_EMPTY, prellCode);
  Cell(16416, kRow, prellCode);
  Prell_IsCode(prellCode, &lo, &hi);
  ASSERT_EQ(0, Prell_Set(16416, kRow, 0, hi, 30));
  const TxtCell text = {{u'T', u'o', u'w', u'n', 0}, 0x0000FF, 0x00FF00};
  ASSERT_EQ(TXT_SET_ADDED, Txt_Set(16418, kRow, 0, &text));

  // A signal installation with a schedule and a text, a main signal whose
  // condition names it with both lists, a rule list, a depot-place list,
  // delays, a value and an extra value.
  const u32 inst = Sig_CreateInstallation(0);
  ASSERT_NE(0u, inst);
  SignalInstallationData a = {};
  std::memcpy(a.Name, u"Block", sizeof u"Block");
  const u8 signalSchedule[] = {127, 9, 0, 254, 255, 0};
  a.Flags = 1;
  a.Schedule = signalSchedule;
  a.ScheduleBytes = sizeof signalSchedule;
  a.Duration = 120;
  a.Kind = 1;
  a.Text = u"note";
  a.TextLength = 5;
  a.Limit = 2, a.Maximum = 3, a.Count = 1;
  ASSERT_EQ(0, Sig_SetInstallation(inst, &a));
  const CellCode mainCode = SignalCode(1);
  ASSERT_NE(CELL_EMPTY, mainCode);
  Cell(16420, kRow, mainCode);
  ASSERT_EQ(0, Sig_CreateElement(16420, kRow, 0, 2, mainCode));
  SignalElementData e = {};
  std::memcpy(e.Name, u"Main", sizeof u"Main");
  e.Type = SIG_TYPE_MAIN;
  e.TokenCount = 1;
  e.Tokens[0] = inst;
  e.List1Count = 1, e.List1[0] = i32(inst);
  e.List2Count = 1, e.List2[0] = -i32(inst);
  e.Value = 60000;
  e.ExtraValue = 30000;
  e.RuleCount = 3, e.Rules = rule;
  const u32 depotPairs[] = {9, 3};
  e.PairCount = 2, e.Pairs = depotPairs;
  e.Delay = 5;
  e.Flags = 0x1 | 0x4 | 0x10 | 0x100 | 0x400;
  ASSERT_EQ(0, Sig_SetElement(16420, kRow, 0, &e));

  // A sound point with a line list, style, directions and flags.
  ASSERT_EQ(0, Snd_CreatePoint(16422, kRow, 0, 3, rule, 2, 0x0F, SND_F_HORN | SND_F_LINES_ONLY));

  // The start train with fields away from their defaults.
  TrainRec* t = TrnList_GetFirst();
  ASSERT_NE(nullptr, t);
  t->SplitPos = -1;
  t->PropFlags = TRN_PROP_NEVER_SPLIT;
  t->PathOption = 2;
  t->TimeA[0] = 0x7F080000u, t->DepotA[0] = 9, t->PlaceA[0] = 0x8003;
  t->TimeB[1] = 0x01091E00u, t->DepotB[1] = 9, t->PlaceB[1] = 3;
  t->MaxSpeed = 70000;
  t->Accel = 120, t->Brake = 80;
  Trn_SetAccelSteps(t);
  t->StopTimeMin = 12, t->StopTimeMax = 34;
  t->RetryLimit = 600;
  Grid_UpdateExtent(0, 0, 0, 0);
}

TEST_F(LayFieldsTest, EveryFieldOfEveryKindOfObjectSavesLoadsAndSavesAsTheSameBytes) {
  BuildEverything();
  if (HasFatalFailure()) return;
  const std::vector<Bytes> before = SectionBytes();
  ASSERT_EQ(0, SaveAs("every.nt3"));
  Lay_ClearLayout();
  const int loaded = Lay_LoadFile(u"every.nt3");
  ASSERT_TRUE(loaded == 0 || loaded == 6) << loaded;
  // The stops come back in reverse order (the list order is another
  // matter); a second round puts them back, and every field must come
  // back the same.
  ASSERT_EQ(0, SaveAs("order.nt3"));
  Lay_ClearLayout();
  const int reloaded = Lay_LoadFile(u"order.nt3");
  ASSERT_TRUE(reloaded == 0 || reloaded == 6) << reloaded;
  const std::vector<Bytes> after = SectionBytes();
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_FALSE(before[i].empty()) << kSections[i].tag;
    EXPECT_EQ(before[i], after[i]) << "section " << kSections[i].tag;
  }
  ASSERT_EQ(0, SaveAs("again.nt3"));
  const Bytes first = Read("every.nt3");
  const Bytes again = Read("again.nt3");
  ASSERT_FALSE(first.empty());
  size_t at = 0;
  while (at < first.size() && at < again.size() && first[at] == again[at]) ++at;
  EXPECT_EQ(first.size(), again.size());
  EXPECT_EQ(first.size(), at) << "the first difference";

  // The loaded objects carry what was given.
  EXPECT_EQ(77u, Hst_Find(16402, kRow, 0)->Extra);
  EXPECT_EQ(3u, Tp_FindAtCell(16410, kRow, 0)->Capacity);
  EXPECT_EQ(42000u, Tp_FindAtCell(16410, kRow, 0)->Extra);
  EXPECT_EQ(30, Prell_GetValue(16416, kRow, 0));
  const SignalElement* main = Sig_FindElementAt(16420, kRow, 0, 0);
  ASSERT_NE(nullptr, main);
  EXPECT_EQ(30000u, main->ExtraValue);
  EXPECT_EQ(1, main->List1Count);
  const TrainRec* t = TrnList_GetFirst();
  ASSERT_NE(nullptr, t);
  EXPECT_EQ(600, t->RetryLimit);
  EXPECT_EQ(-1, t->SplitPos);
  EXPECT_EQ(0x8003u, t->PlaceA[0]);
}

}  // namespace
