/*
 * Tests the dispatcher message table: what Dmsg_Post returns and stores, the sound slots, stop
 * calls and indicator look it drives, the texts and fixed-width list lines it formats, its
 * settings keys, region moves and deletes, and the portable half of its dialogs. Each case starts
 * from Dmsg_Init with hooks that record sounds and stops, a reset clock, no Tp points and a fresh
 * grid. The tear-down removes the hooks and clears the table, Tp and Dwx points and the grid.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/dmsgdlg.h"
#include "model/grid.h"
#include "model/line.h"
#include "model/dwx.h"
#include "model/tp.h"
#include "operation/clock.h"
#include "operation/dmsg.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/str.h"
#include "shell/wire.h"
#include "model/region.h"
#include "tests/test_util.h"
#include "tests/region_fields.h"

namespace {

// Sound slots the table asks for, in order, and the number of times it called the stop hook.
std::vector<int> g_sounds;
int g_stops;

void RecordSound(int slot) { g_sounds.push_back(slot); }
void RecordStop(void) { ++g_stops; }

class DmsgTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Wire_InstallHooks();
    ASSERT_EQ(0, Test_LoadTexts());
  }
  void SetUp() override {
    Dmsg_Init();
    // Only the sound and stop hooks are set; the repaint hook and the last one stay null unless a
    // case installs its own.
    const DmsgHooks hooks = {nullptr, RecordSound, RecordStop, nullptr};
    Dmsg_SetHooks(&hooks);
    g_sounds.clear();
    g_stops = 0;
    Clk_Reset();
    Tp_Clear();
    ASSERT_EQ(0, Grid_Init());
  }
  void TearDown() override {
    Dmsg_SetHooks(nullptr);
    Dmsg_Clear();
    Tp_Clear();
    Dwx_Clear();
    Grid_Exit();
  }
};

// The same kind at the same cell is refused as a duplicate, kinds 13 and 14 repeat freely, and
// kinds 0, 30 and the wrapped -3 are off.
TEST_F(DmsgTest, PostingResults) {
  struct Case {
    const char* what;
    u32 kind;
    i32 x, y;
    int result;
  } cases[] = {
      {"first", 5, 10, 10, DMSG_POSTED},
      {"same kind, same cell", 5, 10, 10, DMSG_DUPLICATE},
      {"same kind, other cell", 5, 11, 10, DMSG_POSTED},
      {"other kind, same cell", 6, 10, 10, DMSG_POSTED},
      {"kind 13 repeats", 13, 1, 1, DMSG_POSTED},
      {"kind 13 again", 13, 1, 1, DMSG_POSTED},
      {"kind 14 repeats", 14, 1, 1, DMSG_POSTED},
      {"kind 14 again", 14, 1, 1, DMSG_POSTED},
      {"kind 0", 0, 2, 2, DMSG_KIND_OFF},
      {"kind below 0", u32(-3), 2, 2, DMSG_KIND_OFF},
      {"kind 30", 30, 2, 2, DMSG_KIND_OFF},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, Dmsg_Post(c.kind, c.x, c.y, 0, 0, 1, 0, 0)) << c.what;
  // Seven posted: first, other cell, other kind and two each of kinds 13 and 14; duplicates and
  // kinds that are off add nothing.
  EXPECT_EQ(7u, Dmsg_Count());
  // Once kind 7 is set off, its posts are refused like an unknown kind.
  ASSERT_EQ(0, Dmsg_SetKindEnabled(7, DMSG_OFF));
  EXPECT_EQ(DMSG_KIND_OFF, Dmsg_Post(7, 3, 3, 0, 0, 1, 0, 0));
  // Positions are clamped into the grid.
  ASSERT_EQ(DMSG_POSTED, Dmsg_Post(9, -5, 40000, -1, 0, 0, 0, 0));
  const DispatcherMessage* e = Dmsg_Get(Dmsg_Count() - 1);
  EXPECT_EQ(0, e->X);
  // X -5 became 0 and Y 40000 became 32767, while the level -1 is kept as given.
  EXPECT_EQ(32767, e->Y);
  EXPECT_EQ(-1, e->Level);
}

TEST_F(DmsgTest, EntriesCarryTheClockAndTheTrain) {
  g_simClock.weekday = 3;
  g_simClock.hour = 14;
  g_simClock.minute = 5;
  g_simClock.second = 9;
  // Two whole days plus 14:05, so the entry's Day reads 2 while weekday and time come from the
  // clock fields.
  g_simClock.elapsedMinutes = 2 * 1440 + 14 * 60 + 5;
  // The arguments after the cell are level, data, number, current line and line, as the checks
  // below read them back.
  ASSERT_EQ(DMSG_POSTED, Dmsg_Post(17, 4, 5, -2, 75, 12, 3, 4));
  const DispatcherMessage* e = Dmsg_Get(0);
  EXPECT_EQ(2u, e->Day);
  EXPECT_EQ(3, e->Weekday);
  EXPECT_EQ(14, e->Hour);
  EXPECT_EQ(5, e->Minute);
  EXPECT_EQ(9, e->Second);
  EXPECT_EQ(12u, e->Number);
  EXPECT_EQ(3u, e->CurLine);
  EXPECT_EQ(4u, e->Line);
  EXPECT_EQ(75u, e->Data);
}

TEST_F(DmsgTest, FullTableAndSoundSlots) {
  // Kind 13 repeats, so the same post can fill every slot of the table.
  for (u32 i = 0; i < DMSG_MAX_ENTRIES; ++i) ASSERT_EQ(DMSG_POSTED, Dmsg_Post(13, 1, 1, 0, i, 0, 0, 0)) << i;
  EXPECT_EQ(DMSG_FULL, Dmsg_Post(13, 1, 1, 0, 0, 0, 0, 0));
  // Each accepted post sounded once and the refused one did not; the first used slot 1, the second
  // slot 2 and the last slot 3.
  ASSERT_EQ(size_t(DMSG_MAX_ENTRIES), g_sounds.size());
  EXPECT_EQ(1, g_sounds[0]);
  EXPECT_EQ(2, g_sounds[1]);
  EXPECT_EQ(3, g_sounds.back());
  // Showing the list makes the next message a first one again.
  Dmsg_Remove(0, 1);
  Dmsg_MarkSeen();
  EXPECT_FALSE(Dmsg_HasNew());
  ASSERT_EQ(DMSG_POSTED, Dmsg_Post(13, 1, 1, 0, 0, 0, 0, 0));
  EXPECT_EQ(1, g_sounds.back());
  EXPECT_TRUE(Dmsg_HasNew());
  Dmsg_Remove(500, 1);  // beyond the count: nothing
  // The new post refilled the table to DMSG_MAX_ENTRIES, and the out-of-range remove left it
  // there.
  EXPECT_EQ(u32(DMSG_MAX_ENTRIES), Dmsg_Count());
}

// The indicator: the empty table is quiet, a full one calls whether seen or
// not, unseen messages call, seen ones are quiet in another colour.
TEST(DmsgIndicator, ColourAndCodesByTheTable) {
  // Each case gives the count and the new flag, and expects the colour returned and the first of
  // three consecutive codes.
  struct Case {
    const char* what;
    u32 count;
    int hasNew;
    int colour;
    wch first;
  } cases[] = {
      {"empty", 0, 0, 101, 18},
      {"empty, the flag left from removed entries", 0, 1, 101, 18},
      {"one seen", 1, 0, 102, 18},
      {"one unseen", 1, 1, 103, 21},
      {"199 unseen", DMSG_MAX_ENTRIES - 1, 1, 103, 21},
      {"full, seen", DMSG_MAX_ENTRIES, 0, 104, 21},
      {"full, unseen", DMSG_MAX_ENTRIES, 1, 104, 21},
  };
  for (const Case& c : cases) {
    // Filled with 9, so matching a three-unit string shows that the call wrote three codes and a
    // terminating zero.
    wch codes[4] = {9, 9, 9, 9};
    EXPECT_EQ(c.colour, Dmsg_IndicatorLook(c.count, c.hasNew, codes)) << c.what;
    EXPECT_EQ(wstr({c.first, wch(c.first + 1), wch(c.first + 2)}), wstr(codes)) << c.what;
  }
}

// Every change the indicator shows repaints it, and at that moment the
// table already tells the new look.
std::vector<int> g_looks;
// Runs inside the repaint hook and records the look the table gives at that moment.
void RecordLook(void) {
  wch codes[4];
  g_looks.push_back(Dmsg_IndicatorLook(Dmsg_Count(), Dmsg_HasNew(), codes));
}

TEST_F(DmsgTest, IndicatorRepaintsWithTheTable) {
  const DmsgHooks hooks = {RecordLook, RecordSound, RecordStop, nullptr};
  Dmsg_SetHooks(&hooks);
  g_looks.clear();
  ASSERT_EQ(DMSG_POSTED, Dmsg_Post(13, 1, 1, 0, 0, 0, 0, 0));
  Dmsg_MarkSeen();
  Dmsg_Remove(0, 1);
  for (u32 i = 0; i < DMSG_MAX_ENTRIES; ++i) ASSERT_EQ(DMSG_POSTED, Dmsg_Post(13, 1, 1, 0, i, 0, 0, 0)) << i;
  Dmsg_Clear();
  // One repaint per change: the post, the mark, the remove, each of the DMSG_MAX_ENTRIES posts,
  // and the clear.
  ASSERT_EQ(4u + DMSG_MAX_ENTRIES, g_looks.size());
  // 103 for one unseen entry, 102 once it is seen, 101 once the table is empty.
  EXPECT_EQ((std::vector<int>{103, 102, 101}), std::vector<int>(g_looks.begin(), g_looks.begin() + 3));
  EXPECT_EQ(103, g_looks[3]);
  // The last fill post makes the table full, so 104; the clear brings back 101.
  EXPECT_EQ(104, g_looks[2 + DMSG_MAX_ENTRIES]);
  EXPECT_EQ(101, g_looks.back());
}

// Kind 11 is posted under each option set: no options never stop, STOP_ALL stops for a kind that
// is merely on, STOP_KINDS only for a kind set to DMSG_ON_STOP, and STOP_FULL only when the post
// fills the table.
TEST_F(DmsgTest, StopRules) {
  struct Case {
    int options, setting;
    bool full;
    int stops;
  } cases[] = {
      {0, DMSG_ON_STOP, false, 0},
      {DMSG_OPT_STOP_ALL, DMSG_ON, false, 1},
      {DMSG_OPT_STOP_KINDS, DMSG_ON, false, 0},
      {DMSG_OPT_STOP_KINDS, DMSG_ON_STOP, false, 1},
      {DMSG_OPT_STOP_FULL, DMSG_ON, false, 0},
      {DMSG_OPT_STOP_FULL, DMSG_ON, true, 1},
  };
  for (const Case& c : cases) {
    // Each case clears the table and sets both the options and kind 11's setting again.
    Dmsg_Clear();
    ASSERT_EQ(0, Dmsg_SetOptions(c.options));
    ASSERT_EQ(0, Dmsg_SetKindEnabled(11, c.setting));
    if (c.full) {
      // i + 1 < DMSG_MAX_ENTRIES leaves one free slot, so the kind 11 post is the one that fills
      // the table.
      for (u32 i = 0; i + 1 < DMSG_MAX_ENTRIES; ++i) ASSERT_EQ(DMSG_POSTED, Dmsg_Post(14, 0, 0, 0, 0, 0, 0, 0));
    }
    g_stops = 0;
    ASSERT_EQ(DMSG_POSTED, Dmsg_Post(11, 5, 5, 0, 0, 0, 0, 0));
    EXPECT_EQ(c.stops, g_stops) << c.options << " " << c.setting;
  }
  // Out-of-range options and kinds return 1, a setting of 3 returns 2, and an out-of-range kind
  // reads as 0.
  EXPECT_EQ(1, Dmsg_SetOptions(8));
  EXPECT_EQ(1, Dmsg_SetKindEnabled(0, 1));
  EXPECT_EQ(1, Dmsg_SetKindEnabled(30, 1));
  EXPECT_EQ(2, Dmsg_SetKindEnabled(3, 3));
  EXPECT_EQ(0, Dmsg_KindEnabled(30));
}

TEST_F(DmsgTest, LateTrainReplacesThePointsMessage13) {
  const PackedWeekTime none[TP_RESET_TIMES] = {0, 0, 0, 0, 0, 0};
  ASSERT_EQ(TP_OK, Tp_Create(20, 20, 0, 0, none, 2, 0, 1, 0xFF, 0, u"ST"));
  ASSERT_EQ(TP_OK, Tp_Create(21, 20, 0, 0, none, 2, 0, 1, 0xFF, 0, u"ST"));
  // Two kind 13 entries at cell (20, 20), with data 3600 and 7200.
  ASSERT_EQ(DMSG_POSTED, Dmsg_Post(13, 20, 20, 0, 3600, 0, 0, 0));
  ASSERT_EQ(DMSG_POSTED, Dmsg_Post(13, 20, 20, 0, 7200, 0, 0, 0));
  // The late train arrives at the second cell with the slot of 1:00.
  ASSERT_EQ(DMSG_POSTED, Dmsg_Post(26, 21, 20, 0, 3600, 5, 1, 1));
  // The kind 26 post removed the kind 13 entry with the same data, 3600, although it names cell
  // 21, leaving the 7200 entry first and the new one after it.
  ASSERT_EQ(2u, Dmsg_Count());
  EXPECT_EQ(7200u, Dmsg_Get(0)->Data);
  EXPECT_EQ(26u, Dmsg_Get(1)->Kind);
  // An identical kind 26 post is not refused as a duplicate.
  ASSERT_EQ(DMSG_POSTED, Dmsg_Post(26, 21, 20, 0, 3600, 5, 1, 1));  // kind 26 may repeat
}

TEST_F(DmsgTest, DisplayTexts) {
  // A kind's text is text 4500 plus the kind, and the unknown kind 40 shows text 4500 itself.
  const std::u16string kind13 = Lng_GetText(4513);
  const std::u16string kind26 = Lng_GetText(4526);
  const PackedWeekTime none[TP_RESET_TIMES] = {0, 0, 0, 0, 0, 0};
  ASSERT_EQ(TP_OK, Tp_Create(20, 20, 0, 0, none, 2, 0, 1, 0xFF, 0, u"North"));
  ASSERT_EQ(0, Dwx_Create(30, 20, 0, 1, 0xFF, u"Ring"));
  const std::u16string kind28 = Lng_GetText(4528), kind29 = Lng_GetText(4529);
  struct Case {
    u32 kind;
    i32 x;
    u32 data;
    std::u16string text;
  } cases[] = {
      {13, 20, 0, kind13 + u" North"},
      {13, 99, 0, kind13 + u" ???"},
      // The Dwx point's name, "???" where none stands.
      {28, 30, 0, kind28 + u" Ring"},
      {29, 30, 0, kind29 + u" Ring"},
      {29, 31, 0, kind29 + u" ???"},
      {17, 0, 3725, std::u16string(Lng_GetText(4517)) + u" 1:02:05 "},
      // 26 at 9:30:00 for the slot of 9:00:00: half an hour late.
      {26, 0, 9 * 3600, u" 0:30:00 " + kind26 + u" ( 9:00)"},
      {26, 0, 9 * 3600 + 15, u" 0:29:45 " + kind26 + u" ( 9:00:15)"},
      {26, 0, 0xFFFFFFFFu, u"??:??:?? " + kind26 + u" (?\?:?\?)"},
      {40, 0, 0, Lng_GetText(4500)},
  };
  for (const Case& c : cases) {
    wch text[300];
    // The three arguments before the last give the clock as second, minute and hour, here 9:30:00;
    // the result counts the terminating zero, one more than the text's length.
    const i32 n = Dmsg_FormatText(c.kind, c.x, 20, nullptr, text, 300, c.data, 0, 30, 9, 0);
    EXPECT_EQ(c.text, std::u16string(text)) << c.kind;
    EXPECT_EQ(i32(c.text.size()) + 1, n) << c.kind;
  }
  wch time[9], text[300];
  // Slot 3723 s is 1:02:03 and the clock 2:00:00, so the late time is 0:57:57; the slot goes
  // zero-padded into the separate time buffer instead of the text.
  Dmsg_FormatText(26, 0, 0, time, text, 300, 3600 + 2 * 60 + 3, 0, 0, 2, 0);
  EXPECT_EQ(std::u16string(u"01:02:03"), std::u16string(time));
  EXPECT_EQ(u" 0:57:57 " + kind26, std::u16string(text));
}

TEST_F(DmsgTest, ListLinesAreCutAtTheirWidth) {
  g_simClock.weekday = 2;
  g_simClock.hour = 7;
  g_simClock.minute = 4;
  g_simClock.second = 0;
  // Posted at the reset clock's day 0, with second 0.
  ASSERT_EQ(DMSG_POSTED, Dmsg_Post(5, 1, 1, 0, 0, 0, 0, 0));
  g_simClock.second = 9;
  g_simClock.elapsedMinutes = 3 * 1440 + 7 * 60 + 4;
  // A text longer than the line: every kind, with the longest data.
  for (u32 kind = 1; kind <= DMSG_KINDS; ++kind) Dmsg_Post(kind, 2, 2, 0, 0xFFFFFFFFu, 123, 0, 0);
  wch line[DMSG_LINE_WIDTH + 1];
  for (u32 i = 0; i < Dmsg_Count(); ++i) {
    Dmsg_ListLine(i, line);
    // Every line comes out exactly DMSG_LINE_WIDTH long, whatever its text's length.
    EXPECT_EQ(DMSG_LINE_WIDTH, Str_Len(line)) << i;
  }
  Dmsg_ListLine(0, line);
  const std::u16string first(line);
  const std::u16string weekday = std::u16string(Lng_GetText(17022)).substr(0, 3);
  // Day 0, weekday, 7:04 with the seconds blank since they are 0, dashes in the two fields after
  // it and for number 0, then kind 5's text at column 40.
  EXPECT_EQ(u"  0 " + weekday + u"  7:04    -------- -------- ---- " + Lng_GetText(4505),
            first.substr(0, 40 + std::u16string(Lng_GetText(4505)).size()));
  Dmsg_ListLine(1, line);
  EXPECT_EQ(std::u16string(u"  3 "), std::u16string(line).substr(0, 4));
  // With second 9 the seconds field at column 13 shows :09, and number 123 shows as 123. at column
  // 35.
  EXPECT_EQ(std::u16string(u":09 "), std::u16string(line).substr(13, 4));
  EXPECT_EQ(std::u16string(u"123. "), std::u16string(line).substr(35, 5));
}

// The list's column headings stand over the columns Dmsg_ListColumn gives:
// each field of a line starts there, after the blank that ends the field
// before it.
TEST_F(DmsgTest, EachFieldStartsAtItsHeadingsColumn) {
  g_simClock.weekday = 2;
  g_simClock.hour = 17;
  // Number 123, so the fifth field begins with 123.
  ASSERT_EQ(DMSG_POSTED, Dmsg_Post(5, 1, 1, 0, 0, 123, 0, 0));
  wch line[DMSG_LINE_WIDTH + 1];
  Dmsg_ListLine(0, line);
  const std::u16string l(line);
  const std::u16string weekday = std::u16string(Lng_GetText(17022)).substr(0, 3);
  const std::u16string starts[DMSG_LIST_FIELDS] = {u"  0", weekday, u"--------", u"--------", u"123.",
                                                   std::u16string(Lng_GetText(4505)).substr(0, 5)};
  for (int f = 0; f < DMSG_LIST_FIELDS; ++f) {
    const i32 at = Dmsg_ListColumn(f);
    ASSERT_GE(at, 0) << f;
    EXPECT_EQ(starts[f], l.substr(size_t(at), starts[f].size())) << f;
    if (f > 0) {
      EXPECT_EQ(u' ', l[size_t(at) - 1]) << f;
    }
  }
  // A field index past the last gives -1.
  EXPECT_EQ(-1, Dmsg_ListColumn(DMSG_LIST_FIELDS));
}

// Two-character options keys; a refused key returns 1 and keeps the options of the case before it,
// STOP_FULL from 0V.
TEST_F(DmsgTest, SettingsKeys) {
  struct Case {
    const wch* allg;
    int result, options;
  } cases[] = {
      {u"S0", 0, DMSG_OPT_STOP_ALL},
      {u"XV", 0, DMSG_OPT_STOP_KINDS | DMSG_OPT_STOP_FULL},
      {u"00", 0, 0},
      {u"0V", 0, DMSG_OPT_STOP_FULL},
      {u"Q0", 1, DMSG_OPT_STOP_FULL},  // refused: unchanged
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.result, Dmsg_ParseOptionsKey(c.allg)) << U8(c.allg);
    EXPECT_EQ(c.options, Dmsg_GetOptions()) << U8(c.allg);
  }
  wch text[40];
  Dmsg_SetOptions(DMSG_OPT_STOP_KINDS | DMSG_OPT_STOP_FULL);
  Dmsg_FormatOptionsKey(text);
  EXPECT_EQ(std::u16string(u"XV"), std::u16string(text));
  // A shorter kinds key leaves the kinds behind it as they are.
  ASSERT_EQ(0, Dmsg_SetKindEnabled(29, DMSG_ON_STOP));
  EXPECT_EQ(0, Dmsg_ParseKindsKey(u"jBC"));
  Dmsg_FormatKindsKey(text);
  // Only the first three kinds changed; kind 29, set to DMSG_ON_STOP before, still formats as the
  // final C.
  EXPECT_EQ(std::u16string(u"jBCBBBBBBBBBBBBBBBBBBBBBBBBBC"), std::u16string(text));
  EXPECT_EQ(1, Dmsg_ParseKindsKey(u"jBx"));
  EXPECT_EQ(DMSG_ON, Dmsg_KindEnabled(2));
  EXPECT_EQ(1, Dmsg_ParseKindsKey(u"BBBBBBBBBBBBBBBBBBBBBBBBBBBBBB"));  // 30 kinds
}

TEST_F(DmsgTest, RegionHooks) {
  ASSERT_EQ(DMSG_POSTED, Dmsg_Post(5, 10, 10, 0, 0, 0, 0, 0));
  ASSERT_EQ(DMSG_POSTED, Dmsg_Post(5, 32760, 10, 0, 0, 0, 0, 0));
  ASSERT_EQ(DMSG_POSTED, Dmsg_Post(5, 100, 100, -1, 0, 0, 0, 0));
  // Moving the box (0,0,0)-(20,20,0) by 5 in X carries the first entry from 10 to 15.
  Reg_MoveWith(Dmsg_RegionOps(), CornersOf(0, 0, 0, 20, 20, 0), 5, 0, 0);
  EXPECT_EQ(15, Dmsg_Get(0)->X);
  // Moved off the grid: gone.
  Reg_MoveWith(Dmsg_RegionOps(), CornersOf(32000, 0, 0, 32767, 20, 0), 100, 0, 0);
  EXPECT_EQ(2u, Dmsg_Count());
  // Moving the level -1 box by -4 in the third coordinate takes the level -1 entry away.
  Reg_MoveWith(Dmsg_RegionOps(), CornersOf(0, 0, -1, 200, 200, -1), 0, 0, -4);
  EXPECT_EQ(1u, Dmsg_Count());
  // Deleting the first box removes the one entry left, at X 15.
  Reg_DeleteWith(Dmsg_RegionOps(), CornersOf(0, 0, 0, 20, 20, 0));
  EXPECT_EQ(0u, Dmsg_Count());
}

// ---------------------------------------------------------------- dialogs (portable half)

TEST_F(DmsgTest, KindDialogsCoverEveryKindOnceAndReadBack) {
  // Counts how many of the three kind dialogs list each kind; every kind must appear exactly once.
  int seen[DMSG_KINDS + 1] = {0};
  for (u32 t = DMSG_DLG_KINDS1; t <= DMSG_DLG_KINDS3; ++t) {
    const u32* kinds;
    const u32 n = Dmsg_DialogKinds(t, &kinds);
    ASSERT_LE(n, u32(DMSG_KINDS_MAX_PER_DIALOG));
    for (u32 i = 0; i < n; ++i) ++seen[kinds[i]];
  }
  for (int k = 1; k <= DMSG_KINDS; ++k) EXPECT_EQ(1, seen[k]) << k;
  // The movement dialog: kind 16 first. Its "stop" button checked reads back
  // as setting 2; the others keep theirs.
  ASSERT_EQ(0, Dmsg_SetKindEnabled(18, DMSG_OFF));
  // The description is built into this buffer and read back from the same bytes after its flags
  // are changed.
  u8 bytes[600];
  DlgBuild b;
  Dfw_BuildBegin(&b, bytes, sizeof bytes);
  ASSERT_EQ(0, Dmsg_BuildKindsDesc(&b, DMSG_DLG_KINDS3));
  EXPECT_TRUE(Dfw_ItemFlags(Dfw_FindDescItem(bytes, DMSG_KIND_SETTING_FIRST + 1)) & DLG_BUTTON_CHECKED);  // 16 on
  EXPECT_TRUE(Dfw_ItemFlags(Dfw_FindDescItem(bytes, DMSG_KIND_SETTING_FIRST + 3)) & DLG_BUTTON_CHECKED);  // 18 off
  Dfw_SetItemFlags(Dfw_FindDescItem(bytes, DMSG_KIND_SETTING_FIRST + 1), 0);
  Dfw_SetItemFlags(Dfw_FindDescItem(bytes, DMSG_KIND_SETTING_FIRST + 2), DLG_BUTTON_CHECKED);
  Dmsg_ReadKindsDesc(bytes, DMSG_DLG_KINDS3);
  EXPECT_EQ(DMSG_ON_STOP, Dmsg_KindEnabled(16));
  EXPECT_EQ(DMSG_OFF, Dmsg_KindEnabled(18));
  EXPECT_EQ(DMSG_ON, Dmsg_KindEnabled(19));
}

// Options KINDS and FULL check the button at offset 1 and the full box; checking offset 0 instead
// and clearing the box reads back as STOP_ALL alone.
TEST_F(DmsgTest, OptionsDialogReadsBackTheStopRules) {
  u8 bytes[600];
  DlgBuild b;
  Dfw_BuildBegin(&b, bytes, sizeof bytes);
  ASSERT_EQ(0, Dmsg_SetOptions(DMSG_OPT_STOP_KINDS | DMSG_OPT_STOP_FULL));
  ASSERT_EQ(0, Dmsg_BuildOptionsDesc(&b));
  EXPECT_TRUE(Dfw_ItemFlags(Dfw_FindDescItem(bytes, DMSG_OPTIONS_STOP_FIRST + 1)) & DLG_BUTTON_CHECKED);
  EXPECT_TRUE(Dfw_ItemFlags(Dfw_FindDescItem(bytes, DMSG_OPTIONS_STOP_FULL)) & DLG_BUTTON_CHECKED);
  Dfw_SetItemFlags(Dfw_FindDescItem(bytes, DMSG_OPTIONS_STOP_FIRST + 1), 0);
  Dfw_SetItemFlags(Dfw_FindDescItem(bytes, DMSG_OPTIONS_STOP_FIRST), DLG_BUTTON_CHECKED);
  Dfw_SetItemFlags(Dfw_FindDescItem(bytes, DMSG_OPTIONS_STOP_FULL), 0);
  Dmsg_ReadOptionsDesc(bytes);
  EXPECT_EQ(DMSG_OPT_STOP_ALL, Dmsg_GetOptions());
}

TEST_F(DmsgTest, ListBlockAndEndCodes) {
  ASSERT_EQ(DMSG_POSTED, Dmsg_Post(5, 1, 1, 0, 0, 0, 0, 0));
  ASSERT_EQ(DMSG_POSTED, Dmsg_Post(6, 2, 2, 0, 0, 0, 0, 0));
  // Two lines of DMSG_LINE_WIDTH + 2 units each plus one more; one unit less is refused with 0.
  std::vector<wch> block((DMSG_LINE_WIDTH + 2) * 2 + 1);
  ASSERT_NE(0u, Dmsg_BuildListBlock(block.data(), u32(block.size())));
  EXPECT_EQ(0u, Dmsg_BuildListBlock(block.data(), u32(block.size()) - 1));  // one unit short
  // A list item record built by hand: its type, then the block pointer at offset 4 and the keyed
  // flag at offset 8.
  u8 rec[12] = {DLG_LIST};
  Dfw_SetPtr(rec, 4, block.data());
  Dfw_Set32(rec, 8, DLG_LIST_KEYED);
  ASSERT_EQ(2, Dfw_ListItemCount(rec));
  u16 key = 0;
  const wch* second = Dfw_ListItemKeyed(rec, 1, &key);
  // The second entry's line comes back with key 2 and the full line width.
  EXPECT_EQ(2, key);
  EXPECT_EQ(DMSG_LINE_WIDTH, Str_Len(second));
  // Delete shows the list again while entries are left; clear empties it.
  EXPECT_EQ(1, Dmsg_OnListEnd(DMSG_END_DELETE, 0));
  // Entry 0, kind 5, went first, leaving the kind 6 entry.
  ASSERT_EQ(1u, Dmsg_Count());
  EXPECT_EQ(6u, Dmsg_Get(0)->Kind);
  EXPECT_EQ(0, Dmsg_OnListEnd(DMSG_END_DELETE, 0));
  EXPECT_EQ(0u, Dmsg_Count());
  ASSERT_EQ(DMSG_POSTED, Dmsg_Post(5, 1, 1, 0, 0, 0, 0, 0));
  EXPECT_EQ(0, Dmsg_OnListEnd(DMSG_END_CLEAR, 0));
  EXPECT_EQ(0u, Dmsg_Count());
  // An empty list is not shown: warning 599.
  Msg_ResetLast();
  Dmsg_ShowList();
  EXPECT_EQ(599u, Msg_LastNumber());
}

}  // namespace
