// The vehicle-set dialogs' rules over the shipped vehicle file: rows that
// carry ids with zero halves, the vehicle list's rows and sums, the rows of
// sets that may be freed, the search filter, and the choice, deletion and
// vehicle-list commands driven through their native answers.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "dialogs/fzgset.h"
#include "dialogs/zugtab.h"
#include "model/line.h"
#include "operation/trn.h"
#include "operation/trnlist.h"
#include "operation/trnops.h"
#include "platform/fio.h"
#include "platform/heap.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/os.h"
#include "platform/str.h"
#include "render/vehicles.h"
#include "shell/wire.h"
#include "tests/test_util.h"

namespace {

const VehicleId kCoaches = 40320u << 4, kSteam = 40321u << 4;

// The native user: a script of answers per template, each run with the
// list block of the dialog when it has one.
struct Answer {
  u32 templateId;
  int result;
  i32 row;  // the row the user selects (-2 leaves it)
};
std::vector<Answer> g_script;
std::vector<u32> g_seen;

int Scripted(u32 templateId, DlgDesc* desc) {
  g_seen.push_back(templateId);
  for (size_t i = 0; i < g_script.size(); ++i) {
    if (g_script[i].templateId != templateId) continue;
    const Answer a = g_script[i];
    g_script.erase(g_script.begin() + long(i));
    if (a.row != -2 && templateId == FZG_DLG_VEHICLES) Zug_SetVehicleRows(a.row, 0);
    else if (a.row != -2) Zug_SetSetRow(a.row);
    (void)desc;
    return a.result;
  }
  return DLG_RESULT_CANCEL;
}

std::u16string Name(const wch* row) { return std::u16string(row + 4, row + 4 + ZUG_SET_NAME_LEN); }

class FzgSetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Heap_Init();
    Fio_InitBuffers();
    Wire_InstallHooks();
    ASSERT_EQ(0, Test_LoadTexts());
  }
  void SetUp() override {
    Fio_SetFolderPath(0, Test_DataFolder().c_str());
    Gfx_EmptyVehicleSets();
    for (int n = 1; n <= VEH_USER_FILES; ++n) Gfx_SetUserVehicleFile(n, nullptr);
    TrnList_Clear();
    ASSERT_EQ(1, Lin_Init());
    Zug_SetVehicleListOption(0);
    g_script.clear();
    g_seen.clear();
    Dfw_SetNativeAnswer(Scripted);
    Msg_ResetLast();
  }
  void TearDown() override {
    Dfw_SetNativeAnswer(nullptr);
    TrnList_Clear();
    Lin_Clear();
    Gfx_EmptyVehicleSets();
  }
  // A train off the track of line S1 holding the vehicles.
  static void MakeTrain(i32 number, std::initializer_list<u32> vehicles) {
    LineId line = Lin_FindByName(u"S1") > 0 ? LineId(Lin_FindByName(u"S1")) : 0;
    if (!line) {
      ASSERT_EQ(0, Lin_Create(u"S1", 0, 0, &line));
    }
    std::vector<TrainCompositionEntry> list;
    u32 length = 0;
    for (u32 v : vehicles) {
      list.push_back({v, 0});
      length += Gfx_GetVehicleLength(v) ? Gfx_GetVehicleLength(v) : (v & 0xFFFF);
    }
    TrainRec rec{};
    rec.Line = rec.CurLine = line;
    rec.Number = number;
    rec.VehicleCount = u32(list.size());
    rec.LastCell = (length + 31) / 32 + 1;
    rec.MaxSpeed = 30000;
    rec.Category = rec.HomeCategory = rec.Type = rec.HomeType = rec.PathOption = 1;
    ASSERT_EQ(TRN_CREATE_OK, TrnList_Create(list.data(), &rec, nullptr, 0, 0, 0));
  }
  static std::vector<u32> Keys(const wch* block) {
    std::vector<u32> keys;
    for (i32 n = 0; Zug_RowAt(block, n); ++n) keys.push_back(Zug_RowKey(Zug_RowAt(block, n)));
    return keys;
  }
};

TEST_F(FzgSetTest, RowsWithZeroHalvesInTheirIdsAreWalkedByTheirCodes) {
  // Set ids whose low or high half is 0, and one that is neither.
  const u32 ids[] = {0x10, 0x10000, 0x80000010u, kSteam};
  wch block[400];
  i32 used = 0;
  block[0] = 0;
  const wch* names[] = {u"Delta", u"Alpha", u"Charlie", u"Bravo"};
  for (int i = 0; i < 4; ++i) used = Zug_AddListRow(block, 400, used, ids[i], names[i]);
  ASSERT_EQ(4 * ZUG_SET_ROW_UNITS, used);
  ASSERT_EQ(4, Zug_RowCount(block));
  EXPECT_EQ((std::vector<u32>{0x10000, kSteam, 0x80000010u, 0x10}), Keys(block)) << "in order of the names";
  EXPECT_EQ(ZUG_SET_ROW_UNITS, Zug_RowUnits(block));
  // Taking a row out keeps the others and the block's end.
  EXPECT_EQ(0, Zug_RemoveRow(block, 1));
  EXPECT_EQ((std::vector<u32>{0x10000, 0x80000010u, 0x10}), Keys(block));
  EXPECT_EQ(0, Zug_RemoveRow(block, 2));
  EXPECT_EQ((std::vector<u32>{0x10000, 0x80000010u}), Keys(block));
  EXPECT_EQ(1, Zug_RemoveRow(block, 2));
  EXPECT_EQ(nullptr, Zug_RowAt(block, -1));
}

TEST_F(FzgSetTest, VehicleRowsListUsesPlaceholdersAndKeepSummingPastTheLimit) {
  ASSERT_EQ(VEH_LOAD_OK, Gfx_LoadVehicleSet(kSteam, 0));
  ASSERT_EQ(VEH_LOAD_OK, Gfx_LoadVehicleSet(kCoaches, 0));
  u32 sets = 0, inUse = 0, vehiclesInUse = 0;
  const u32 cached = Gfx_CountVehicleSets(&sets, &inUse, &vehiclesInUse);
  ASSERT_EQ(2u, sets);
  ASSERT_GE(cached, 2u);
  const VehicleId engine = Gfx_GetCachedVehicleId(kSteam, 0), coach = Gfx_GetCachedVehicleId(kCoaches, 0);
  ASSERT_NE(0u, engine);
  ASSERT_NE(0u, coach);
  // A vehicle whose graphic went missing counts by its length.
  const VehicleId gone = Gfx_GetCachedVehicleId(kSteam, 1);
  const u32 goneLength = Gfx_GetVehicleLength(gone);
  MakeTrain(1, {engine, coach, coach});
  MakeTrain(2, {engine, coach});
  MakeTrain(3, {engine, gone});
  ASSERT_EQ(1u, TrnList_MarkVehicleUnloaded(gone));
  std::vector<wch> buf((cached + 1) * FZG_VEHICLE_ROW_UNITS + 2);
  const struct {
    u32 limit, missing, minimum;
    i32 rows;
    u32 sum;
  } cases[] = {
      {1000, 0, 0, i32(cached), 3 + 3},        // every cached vehicle; the missing one left out
      {1000, 1, 0, i32(cached) + 1, 3 + 3 + 1},
      {1000, 1, 1, 3, 3 + 3 + 1},              // only what trains use
      {1, 1, 1, 1, 3 + 3 + 1},                 // one row written, every use summed
      {1000, 1, 3, 2, 3 + 3},                  // the engine and the coach are in three places each
  };
  for (const auto& c : cases) {
    const u32 sum = Zug_VehicleListRows(buf.data(), c.limit, c.missing, c.minimum);
    EXPECT_EQ(c.sum, sum) << c.limit << " " << c.missing << " " << c.minimum;
    EXPECT_EQ(c.rows, Zug_RowCount(buf.data())) << c.limit << " " << c.missing << " " << c.minimum;
  }
  // Rows in cache order (the coaches' set has the lower number): the
  // picture of the vehicle, then its use count highlighted, then a blank and
  // the vehicle's name; a missing vehicle has no name.
  Zug_VehicleListRows(buf.data(), 1000, 1, 1);
  EXPECT_EQ((std::vector<u32>{coach, engine, VEH_LENGTH_BIT | goneLength}), Keys(buf.data()));
  const wch* first = Zug_RowAt(buf.data(), 0);
  ASSERT_NE(nullptr, first);
  const wch want[] = {3, wch(coach), wch(coach >> 16), 3, 2, wch(coach), wch(coach >> 16), 0,
                      u' ', u' ', u' ', u' ', u'3', 2};
  EXPECT_EQ(std::u16string(want, want + 14), std::u16string(first, first + 14));
  const wch* texts[5];
  ASSERT_EQ(0, Gfx_GetVehicleTexts(coach, texts));
  EXPECT_EQ(u" " + std::u16string(texts[0]), std::u16string(first + 14));
  const wch* missing = Zug_RowAt(buf.data(), 2);
  ASSERT_NE(nullptr, missing);
  EXPECT_EQ(0, missing[14]);
}

TEST_F(FzgSetTest, OnlySetsNoTrainUsesMayBeFreed) {
  ASSERT_EQ(VEH_LOAD_OK, Gfx_LoadVehicleSet(kSteam, 0));
  ASSERT_EQ(VEH_LOAD_OK, Gfx_LoadVehicleSet(kCoaches, 0));
  wch block[300];
  EXPECT_EQ(2 * ZUG_SET_ROW_UNITS, Zug_DeleteListRows(block, 300));
  EXPECT_EQ(2, Zug_RowCount(block));
  MakeTrain(1, {Gfx_GetCachedVehicleId(kSteam, 0)});
  EXPECT_EQ(ZUG_SET_ROW_UNITS, Zug_DeleteListRows(block, 300));
  EXPECT_EQ((std::vector<u32>{kCoaches}), Keys(block));
  // A buffer too small for a row: warning 478 and an empty list.
  Msg_ResetLast();
  EXPECT_EQ(0, Zug_DeleteListRows(block, ZUG_SET_ROW_UNITS));
  EXPECT_EQ(478u, Msg_LastNumber());
}

TEST_F(FzgSetTest, TheSearchFindsNamesTextsAndNumberRanges) {
  u32 low = 0, high = 0;
  EXPECT_EQ(1, Zug_ParseSetRange(u"#20-10", &low, &high));
  EXPECT_EQ(10u, low);
  EXPECT_EQ(20u, high);
  const wch texts[] = u"Tender engine\0Class 38\0\0\0\0";
  const struct {
    const wch* find;
    u32 flags, number;
    int want;
  } cases[] = {
      {u"steam", 0, 5, 1},                        // case ignored
      {u"steam", FZG_FIND_CASE, 5, 0},
      {u"Steam", FZG_FIND_CASE, 5, 1},
      {u"class 38", 0, 5, 1},                     // a vehicle's text
      {u"class 38", FZG_FIND_NAMES_ONLY, 5, 0},
      {u"loco", FZG_FIND_WORDS, 5, 0},            // not a whole word
      {u"locomotives", FZG_FIND_WORDS, 5, 1},
      {u"#4-6", 0, 5, 1},
      {u"#6-4", 0, 5, 1},
      {u"#6-9", 0, 5, 0},
      {u"#6", 0, 5, 0},                           // no range: looked for as a text
      {u"   ", 0, 5, 0},
  };
  for (const auto& c : cases) {
    const wch* const search[3] = {u"", c.find, nullptr};
    EXPECT_EQ(c.want, Zug_SetMatches(c.number, u"Steam locomotives 1", texts, 5, c.flags, search))
        << U8(c.find) << " " << c.flags;
  }
}

TEST_F(FzgSetTest, SourcesListTheSetsNotCachedInOrderOfTheirNames) {
  std::vector<wch> buf(200000);
  const i32 all = Zug_ListSets(FZG_SOURCE_FIRST, buf.data(), i32(buf.size()));
  ASSERT_GT(all, 2 * ZUG_SET_ROW_UNITS);
  const i32 rows = Zug_RowCount(buf.data());
  for (i32 n = 1; n < rows; ++n)
    EXPECT_LE(Str_CompareEx(Name(Zug_RowAt(buf.data(), n - 1)).c_str(), Name(Zug_RowAt(buf.data(), n)).c_str(),
                            STR_CMP_NOCASE | STR_CMP_SKIPBLANK),
              0)
        << n;
  // A set once cached is no longer offered.
  ASSERT_EQ(VEH_LOAD_OK, Gfx_LoadVehicleSet(kSteam, 0));
  Zug_ListSets(FZG_SOURCE_FIRST, buf.data(), i32(buf.size()));
  EXPECT_EQ(rows - 1, Zug_RowCount(buf.data()));
  for (u32 key : Keys(buf.data())) EXPECT_NE(kSteam, key);
  // Each source lists its own kind of set: the steam source no coaches, the
  // electric one its locomotives and the intercity set (also a coach set)
  // but no steam; a source whose bit no set has (ships) nothing.
  for (u32 key : Keys(buf.data())) EXPECT_NE(kCoaches, key);
  const struct {
    int button;
    u32 set;
    bool listed;
  } sources[] = {
      {FZG_SOURCE_FIRST, 40322u << 4, true},      {FZG_SOURCE_FIRST + 1, 40741u << 4, true},
      {FZG_SOURCE_FIRST + 1, 40740u << 4, true},  {FZG_SOURCE_FIRST + 1, 40322u << 4, false},
      {FZG_SOURCE_FIRST + 6, 40740u << 4, true},  {FZG_SOURCE_FIRST + 6, 40741u << 4, false},
      {FZG_SOURCE_FIRST + 8, 40314u << 4, true},  {FZG_SOURCE_FIRST + 7, 40314u << 4, false},
  };
  for (const auto& c : sources) {
    Zug_ListSets(c.button, buf.data(), i32(buf.size()));
    const std::vector<u32> keys = Keys(buf.data());
    EXPECT_EQ(c.listed, std::find(keys.begin(), keys.end(), c.set) != keys.end()) << c.button << " " << (c.set >> 4);
  }
  EXPECT_EQ(0, Zug_ListSets(FZG_SOURCE_FIRST + 13, buf.data(), i32(buf.size())));
  // The search by a range of set numbers, with and without the cached ones.
  const wch* const range[3] = {u"#40320-40321", u"", u""};
  FzgSatz_SetFilter(0, range);
  Zug_ListSets(FZG_SOURCE_SEARCH, buf.data(), i32(buf.size()));
  EXPECT_EQ(2, Zug_RowCount(buf.data()));
  FzgSatz_SetFilter(FZG_FIND_SKIP_CACHED, range);
  Zug_ListSets(FZG_SOURCE_SEARCH, buf.data(), i32(buf.size()));
  EXPECT_EQ((std::vector<u32>{kCoaches}), Keys(buf.data()));
  // A buffer too small for every row: warning 479, the rows that fit.
  Msg_ResetLast();
  const i32 few = Zug_ListSets(FZG_SOURCE_FIRST, buf.data(), 3 * ZUG_SET_ROW_UNITS);
  EXPECT_EQ(479u, Msg_LastNumber());
  EXPECT_EQ(2 * ZUG_SET_ROW_UNITS, few);
}

// The texts of the larger pictures are looked through only when the filter
// asks for that zoom; F12 in the info box stops the listing, and the box
// goes with it.
TEST_F(FzgSetTest, TheSearchLooksThroughTheLargerPicturesTextsAndCanBeStopped) {
  const wstr folder = Test_MakeTempFolder();
  ASSERT_TRUE(Test_WriteFile(folder + u"orba.fzg", Test_ReadFile(Test_DataFolder() + u"orba.fzg")));
  ASSERT_EQ(0, Os_CreateFolder((folder + u"zoom4").c_str()));
  const std::string head = "Drawn by Ada\r\n  in the winter\r\n\x1a" "FZG4";
  ASSERT_TRUE(Test_WriteFile(folder + u"zoom4/40321-02.fz4", std::vector<u8>(head.begin(), head.end())));
  wch text[VEH_ZOOM_TEXT];
  EXPECT_EQ(0, Gfx_ReadVehicleZoomText(kSteam | 2, 4, text, VEH_ZOOM_TEXT));
  EXPECT_EQ(std::u16string(u"Drawn by Ada    in the winter"), std::u16string(text));
  EXPECT_NE(0, Gfx_ReadVehicleZoomText(kSteam | 2, 2, text, VEH_ZOOM_TEXT));
  EXPECT_EQ(0, text[0]);
  std::vector<wch> buf(200000);
  const wch* const find[3] = {u"winter", u"", u""};
  const struct {
    u32 flags;
    bool found;
  } cases[] = {
      {0, false},
      {FZG_FIND_ZOOM2, false},
      {FZG_FIND_ZOOM2 | FZG_FIND_ZOOM4, true},
      {FZG_FIND_NAMES_ONLY | FZG_FIND_ZOOM2 | FZG_FIND_ZOOM4, false},
  };
  for (const auto& c : cases) {
    FzgSatz_SetFilter(c.flags, find);
    ASSERT_GE(Zug_ListSets(FZG_SOURCE_SEARCH, buf.data(), i32(buf.size())), 0);
    EXPECT_EQ(c.found ? std::vector<u32>{kSteam} : std::vector<u32>{}, Keys(buf.data())) << c.flags;
    EXPECT_EQ(0, Zug_ListStopped());
  }
  EXPECT_EQ(0, Msg_InfoDepth());
  static const MsgFrontEnd stop = {nullptr, nullptr, nullptr, nullptr, [] { return 1; }, nullptr};
  Msg_SetFrontEnd(&stop);
  EXPECT_EQ(0, Zug_ListSets(FZG_SOURCE_FIRST, buf.data(), i32(buf.size())));
  Msg_SetFrontEnd(nullptr);
  EXPECT_EQ(1, Zug_ListStopped());
  EXPECT_EQ(0, Msg_InfoDepth());
}

// The source line of a user set names its file, and the companion that
// holds its texts when the file is not an "nfz" file.
TEST_F(FzgSetTest, AUserSetsSourceLineNamesItsFile) {
  const VehicleId user = VEH_USER_BIT | (13u << 4) | 5;
  const struct {
    const wch* path;
    const wch* line;
  } cases[] = {
      {u"/sets/trams.nfz", u"\"trams.nfz\""},
      {u"/sets/trams.NFZ", u"\"trams.NFZ\""},
      {u"/sets/trams.fzu", u"\"trams.fzu\"+\".uzz\""},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(0, Gfx_SetUserVehicleFile(2, c.path));
    wch line[300];
    Zug_VehicleSourceLine(user, line, 300);
    EXPECT_EQ(std::u16string(Lng_GetText(19361)) + u"1 " + c.line, std::u16string(line));
  }
  wch line[300];
  Zug_VehicleSourceLine(kSteam, line, 300);
  EXPECT_EQ(std::u16string(Lng_GetText(19360)) + u": \"orba.fzg\"", std::u16string(line));
}

TEST_F(FzgSetTest, ChoosingASetCachesItAndTakesItOutOfTheList) {
  wch buf[40000];
  // The first source, the sets found: the second row loaded by a double
  // click, then the (new) first row by OK; back at the sources, Cancel.
  g_script = {{FZG_DLG_SOURCE, FZG_SOURCE_FIRST, -2},
              {FZG_DLG_CHOOSE, DLG_ID_LIST, 1},
              {FZG_DLG_CHOOSE, DLG_RESULT_OK, 0}};
  std::vector<wch> before(200000);
  Zug_ListSets(FZG_SOURCE_FIRST, before.data(), i32(before.size()));
  const std::vector<u32> offered = Keys(before.data());
  ASSERT_GE(offered.size(), 3u);
  EXPECT_EQ(1, Zug_ChooseVehicleSetsIn(buf, 40000));
  EXPECT_TRUE(Gfx_IsVehicleSetCached(offered[1]));
  EXPECT_TRUE(Gfx_IsVehicleSetCached(offered[0]));
  EXPECT_FALSE(Gfx_IsVehicleSetCached(offered[2]));
  EXPECT_EQ((std::vector<u32>{FZG_DLG_SOURCE, FZG_DLG_CHOOSE, FZG_DLG_CHOOSE, FZG_DLG_SOURCE}), g_seen);
  // A search that finds nothing: warning 488, the sources again.
  const wch* const none[3] = {u"no such vehicle anywhere", u"", u""};
  FzgSatz_SetFilter(0, none);
  g_script = {{FZG_DLG_SOURCE, FZG_SOURCE_SEARCH, -2}, {FZG_DLG_SEARCH, DLG_RESULT_OK, -2}};
  Msg_ResetLast();
  EXPECT_EQ(0, Zug_ChooseVehicleSetsIn(buf, 40000));
  EXPECT_EQ(488u, Msg_LastNumber());
}

TEST_F(FzgSetTest, DeletingFreesTheChosenThenEveryUnusedSet) {
  Zug_DeleteVehicleSets();
  EXPECT_EQ(496u, Msg_LastNumber()) << "nothing cached";
  for (u32 set : {kSteam, kCoaches, 40740u << 4}) ASSERT_EQ(VEH_LOAD_OK, Gfx_LoadVehicleSet(set, 0));
  MakeTrain(1, {Gfx_GetCachedVehicleId(kSteam, 0)});
  wch block[300];
  Zug_DeleteListRows(block, 300);
  const std::vector<u32> unused = Keys(block);
  ASSERT_EQ(2u, unused.size());
  // Free the second row, then every unused set: the used one stays.
  g_script = {{FZG_DLG_DELETE, 120, 1}, {FZG_DLG_DELETE, 121, -2}};
  Zug_DeleteVehicleSets();
  EXPECT_FALSE(Gfx_IsVehicleSetCached(unused[1]));
  EXPECT_FALSE(Gfx_IsVehicleSetCached(unused[0]));
  EXPECT_TRUE(Gfx_IsVehicleSetCached(kSteam));
  // Only used sets are left: warning 495 and no dialog.
  g_seen.clear();
  Msg_ResetLast();
  Zug_DeleteVehicleSets();
  EXPECT_EQ(495u, Msg_LastNumber());
  EXPECT_TRUE(g_seen.empty());
}

TEST_F(FzgSetTest, TheVehicleListGivesTheChosenVehicle) {
  EXPECT_EQ(0u, Zug_VehicleList()) << "nothing cached, no train";
  EXPECT_TRUE(g_seen.empty());
  ASSERT_EQ(VEH_LOAD_OK, Gfx_LoadVehicleSet(kSteam, 0));
  ASSERT_EQ(VEH_LOAD_OK, Gfx_LoadVehicleSet(kCoaches, 0));
  const VehicleId coach = Gfx_GetCachedVehicleId(kCoaches, 0);
  MakeTrain(1, {coach});
  // Cancel gives nothing; with the option "in use only" row 0 is the coach.
  g_script = {{FZG_DLG_VEHICLES, DLG_RESULT_CANCEL, 1}};
  EXPECT_EQ(0u, Zug_VehicleList());
  g_script = {{FZG_DLG_VEHICLES, 120, 1}, {FZG_DLG_VEHICLES, DLG_RESULT_OK, 0}};
  EXPECT_EQ(coach, Zug_VehicleList());
  EXPECT_EQ(1, Zug_VehicleListOption());
  // A double click and the trains button give the vehicle too.
  for (int code : {int(DLG_ID_LIST), 121}) {
    g_script = {{FZG_DLG_VEHICLES, code, 0}};
    EXPECT_EQ(coach, Zug_VehicleList()) << code;
  }
}

}  // namespace
