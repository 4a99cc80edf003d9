// Log points and the run log: the sorted store, the section in its forms,
// the settings, and the log file's naming and lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/grid.h"
#include "operation/logprun.h"
#include "operation/clock.h"
#include "operation/dmsg.h"
#include "operation/trn.h"
#include "platform/fio.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "shell/ewin.h"
#include "shell/wire.h"
#include "model/region.h"
#include "tests/test_util.h"

namespace {

typedef std::vector<u8> Bytes;

// Each test starts from an empty store with the grid set up, a temporary folder, the texts loaded,
// and settings that log points in the UTF-16 form with ',' between fields and ';' opening comment
// lines. TearDown empties the store again before the grid goes.
class LogpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Wire_InstallHooks();
    ASSERT_EQ(0, Grid_Init());
    folder = Test_MakeTempFolder();
    ASSERT_EQ(0, Test_LoadTexts());
    Logp_Clear();
    ASSERT_EQ(0, Logp_SetSettings(LOGP_OPT_POINTS | LOGP_OPT_UTF16, u',', u';'));
  }
  void TearDown() override {
    Logp_Clear();
    Grid_Exit();
  }
  // The order of the list as "x,y,level" items.
  static std::string Order() {
    std::string s;
    // Row -1 sorts before any point on row 0 or more, so the first call yields the first stored
    // point. Without wrap the call fails after the last point, which ends the string.
    i32 x = -1, y = -1, level = 1;
    // The count also bounds the walk, so a list whose next call never fails still ends after one
    // item per point.
    const u32 n = Logp_Count();
    for (u32 i = 0; i < n; ++i) {
      if (!Logp_NextInOrder(&x, &y, &level, 0)) break;
      s += std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(level) + " ";
    }
    return s;
  }
  wstr folder;
};

TEST_F(LogpTest, SortedByRowColumnAndLevelDescending) {
  ASSERT_EQ(0, Logp_Set(5, 7, -2, 255, u"a", 1));
  ASSERT_EQ(0, Logp_Set(5, 7, 0, 255, u"b", 1));
  ASSERT_EQ(0, Logp_Set(4, 7, -1, 255, u"c", 1));
  ASSERT_EQ(0, Logp_Set(9, 2, 0, 255, u"d", 1));
  // Points sort by row first, then column, then level from high to low: row 2 leads, 4,7 comes
  // before 5,7, and at 5,7 level 0 comes before level -2.
  EXPECT_EQ("9,2,0 4,7,-1 5,7,0 5,7,-2 ", Order());
  // A replace keeps one point and the order.
  ASSERT_EQ(0, Logp_Set(5, 7, 0, 3, u"  named", 8));
  EXPECT_EQ(4u, Logp_Count());
  u32 dirs = 0;
  wch name[LOGP_NAME_MAX + 1];
  // The flags come back as the result, here 8, while the directions and the name arrive through
  // the pointers.
  EXPECT_EQ(8u, Logp_GetInfo(5, 7, 0, &dirs, name));
  EXPECT_EQ(wstr(u"named"), wstr(name)) << "leading blanks go";
  EXPECT_EQ(3u, dirs);
  // Moved points keep the list sorted.
  Logp_MoveInBox(9, 2, 0, 9, 2, 0, 0, 10, 0);
  EXPECT_EQ("4,7,-1 5,7,0 5,7,-2 9,12,0 ", Order());
  // Wrap after the last gives the first; without wrap nothing.
  i32 x = 9, y = 12, level = 0;
  // From the last point the call fails without wrap; with wrap it moves on to the first point,
  // 4,7,-1.
  EXPECT_EQ(0, Logp_NextInOrder(&x, &y, &level, 0));
  EXPECT_EQ(1, Logp_NextInOrder(&x, &y, &level, 1));
  EXPECT_EQ(4, x);
  i32 e[6];
  // The six outputs come back as 4, 7, -2, 0, 12, 9: the smallest column and row, the lowest and
  // highest level, then the largest row and column of the four points.
  EXPECT_EQ(0, Logp_GetExtent(&e[0], &e[1], &e[2], &e[3], &e[4], &e[5]));
  EXPECT_EQ(4, e[0]);
  EXPECT_EQ(7, e[1]);
  EXPECT_EQ(-2, e[2]);
  EXPECT_EQ(0, e[3]);
  EXPECT_EQ(12, e[4]);
  EXPECT_EQ(9, e[5]);
  const i32 src[6] = {0, 0, 0, 5, 7, -4}, inside[6] = {0, 0, 0, 5, 7, -4}, small[6] = {0, 0, 0, 4, 7, -4};
  // A target box equal to the source gives 1; a box one column narrower, 4 instead of 5, gives 2.
  EXPECT_EQ(1, Logp_TestInBox(src, inside));
  EXPECT_EQ(2, Logp_TestInBox(src, small));
  // The box from 0,0,0 to 5,7,-4 holds the three points on row 7, at levels 0 to -2. Only 9,12,0
  // lies outside it and stays.
  Logp_DeleteInBox(0, 0, 0, 5, 7, -4);
  EXPECT_EQ(1u, Logp_Count());
}

TEST_F(LogpTest, OnePointIsItsOwnNext) {
  ASSERT_EQ(0, Logp_Set(3, 3, 0, 255, u"x", 1));
  i32 x = 3, y = 3, level = 0;
  // Even without wrap, a lone point comes back as its own next, so the call succeeds and x stays
  // at 3.
  EXPECT_EQ(1, Logp_NextInOrder(&x, &y, &level, 0));
  EXPECT_EQ(3, x);
}

TEST_F(LogpTest, SectionRoundTripAndOlderForms) {
  ASSERT_EQ(0, Logp_Set(1, 2, 0, 0x81, u"North", LOGP_F_ENTER | LOGP_F_OFF));
  ASSERT_EQ(0, Logp_Set(1, 2, -1, 0x02, u"", LOGP_F_LEAVE));
  // Only the first point carries LOGP_F_OFF, so one point counts as switched off.
  EXPECT_EQ(1u, Logp_CountSwitchedOff());
  const Bytes b = Test_SaveSection(Logp_Save);
  ASSERT_EQ(0, Test_LoadSection(b, Logp_Load, 0x3850));
  // Loading with version 0x3850 and saving again must give back exactly the first bytes.
  EXPECT_EQ(b, Test_SaveSection(Logp_Save)) << "a sorted store saves the same bytes";

  // 14350: u16 tag and count, u16 directions, 33 bytes of 8-bit name.
  Bytes old;
  Test_Put16(old, 16730);
  Test_Put16(old, 1);
  Test_Put32(old, 0);
  Test_Put16(old, 7), Test_Put16(old, 8);
  Test_Put16(old, 0x44);
  Test_Put32(old, LOGP_F_ARRIVE);
  // The name is padded with blanks in the file and comes back trimmed to "Depot".
  const char name[33] = "Depot   ";
  old.insert(old.end(), name, name + 33);
  ASSERT_EQ(0, Test_LoadSection(old, Logp_Load, 14350));
  u32 dirs = 0;
  wch got[LOGP_NAME_MAX + 1];
  EXPECT_EQ(u32(LOGP_F_ARRIVE), Logp_GetInfo(7, 8, 0, &dirs, got));
  EXPECT_EQ(0x44u, dirs);
  EXPECT_EQ(wstr(u"Depot"), wstr(got));
  // 14300: no directions in the file: all of them.
  Bytes older(old.begin(), old.begin() + 12);
  Test_Put32(older, 0);
  older.insert(older.end(), name, name + 33);
  ASSERT_EQ(0, Test_LoadSection(older, Logp_Load, 14300));
  // The name pointer may be null when only the directions are wanted.
  Logp_GetInfo(7, 8, 0, &dirs, nullptr);
  EXPECT_EQ(255u, dirs);

  struct Bad {
    Bytes bytes;
    u16 version;
    int result;
  };
  Bytes wrongTag = {'L', 'O', 'G', 'X', 0, 0, 0, 0, 0, 0, 0, 0};
  Bytes notZero = {'L', 'O', 'G', 'P', 0, 0, 0, 0, 1, 0, 0, 0};
  Bytes earlyRecords = {0x5A, 0x41, 1, 0};
  Bytes longName = {'L', 'O', 'G', 'P', 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0};
  Test_Put32(longName, 1), Test_Put32(longName, 1);
  for (int i = 0; i < 33; ++i) Test_Put16(longName, 'a');
  Test_Put16(longName, 0);
  // Each malformed section fails with 3: a tag other than LOGP, the same header with byte 8 set to
  // 1, records given under version 14000, and a name of 33 units before its terminator.
  const Bad bad[] = {{wrongTag, 0x3850, 3}, {notZero, 0x3850, 3}, {earlyRecords, 14000, 3}, {longName, 0x3850, 3}};
  for (const Bad& c : bad) EXPECT_EQ(c.result, Test_LoadSection(c.bytes, Logp_Load, c.version));
}

TEST_F(LogpTest, SettingsAreChecked) {
  struct Case {
    u32 flags;
    wch sep, comment;
    int result;
  } cases[] = {{1, 31, u';', 2}, {1, u',', 10, 3}, {2 | 8, u';', u'#', 0}};
  // The separator is checked before the comment character. Code 31 as the separator gives 2, a
  // line feed as the comment character gives 3, and the third set is taken.
  for (const Case& c : cases) EXPECT_EQ(c.result, Logp_SetSettings(c.flags, c.sep, c.comment)) << c.flags;
  u32 flags;
  wch sep, comment;
  Logp_GetSettings(&flags, &sep, &comment, nullptr);
  // 10 is the accepted 2 | 8.
  EXPECT_EQ(10u, flags);
  EXPECT_EQ(u';', sep);
  EXPECT_EQ(u'#', comment);
}

// The same settings again leave a running log alone; changed ones end it,
// and settings that log nothing (the text form alone) are taken: they are
// how a log is ended.
TEST_F(LogpTest, OnlyChangedSettingsEndARunningLog) {
  struct Case {
    u32 flags;
    wch sep, comment;
    bool running;
  } cases[] = {
      {LOGP_OPT_POINTS | LOGP_OPT_UTF16, u',', u';', true},
      {LOGP_OPT_POINTS | LOGP_OPT_UTF16, u';', u';', false},
      {LOGP_OPT_DISPATCH | LOGP_OPT_UTF16, u',', u';', false},
      {LOGP_OPT_UTF16, u',', u';', false},
      {0, u',', u';', false},
  };
  for (const Case& c : cases) {
    // Every case starts a log under the fixture's settings, so only that case's one change decides
    // whether the log keeps running.
    ASSERT_EQ(0, Logp_SetSettings(LOGP_OPT_POINTS | LOGP_OPT_UTF16, u',', u';'));
    ASSERT_EQ(0, Logp_StartRunLog());
    EXPECT_EQ(0, Logp_SetSettings(c.flags, c.sep, c.comment)) << c.flags;
    EXPECT_EQ(c.running, Logp_IsLogging() != 0) << c.flags << " " << char(c.sep);
    u32 flags;
    Logp_GetSettings(&flags, nullptr, nullptr, nullptr);
    // Every case's settings are stored, including those that end the log or log nothing.
    EXPECT_EQ(c.flags, flags);
    // Stop is called even where the new settings have already ended the log.
    Logp_StopRunLog();
  }
}

TEST_F(LogpTest, RunLogTakesTheFirstFreeName) {
  ASSERT_TRUE(Test_WriteFile(folder + u"orba_00.log", {'x'}));
  ASSERT_EQ(0, Logp_StartRunLog());
  ASSERT_TRUE(Logp_IsLogging());
  // orba_00.log already exists, so the log takes the next number.
  EXPECT_EQ(wstr(u"orba_01.log"), wstr(Logp_GetLogFileName()));
  Logp_StopRunLog();
  EXPECT_FALSE(Logp_IsLogging());
  // With no log running, no file name is reported.
  EXPECT_EQ(nullptr, Logp_GetLogFileName());
  const Bytes f = Test_ReadFile(folder + u"orba_01.log");
  ASSERT_GT(f.size(), 2u);
  // The file opens with FF FE, the byte order mark of little-endian UTF-16, which the fixture's
  // settings choose.
  EXPECT_EQ(0xFF, f[0]);
  EXPECT_EQ(0xFE, f[1]);
  EXPECT_EQ(Bytes({'x'}), Test_ReadFile(folder + u"orba_00.log")) << "a taken name is left alone";
}

TEST_F(LogpTest, AllNamesTakenStartsNothing) {
  for (int n = 0; n < 100; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "orba_%02d.log", n);
    ASSERT_TRUE(Test_WriteFile(folder + W16(name), {'x'}));
  }
  // Names 00 to 99 are all taken, so the start fails with 680 and no log runs.
  EXPECT_EQ(680, Logp_StartRunLog());
  EXPECT_FALSE(Logp_IsLogging());
}

// The lines of an 8-bit log, header lines dropped.
std::vector<std::string> LogLines(const wstr& path, bool keepHeader = false) {
  // Lines end only at a CR LF pair, and bytes after the last pair are dropped. Without keepHeader,
  // a line starting with ';' or '#' is skipped while an empty line is kept. Each byte becomes one
  // char, so this reads only the 8-bit form.
  const Bytes f = Test_ReadFile(path);
  std::vector<std::string> out;
  std::string cur;
  for (size_t i = 0; i < f.size(); ++i) {
    // The bound check stops a CR in the last byte from reading past the end.
    if (f[i] == '\r' && i + 1 < f.size() && f[i + 1] == '\n') {
      if (keepHeader || cur.empty() || (cur[0] != ';' && cur[0] != '#')) out.push_back(cur);
      cur.clear();
      ++i;
    } else {
      cur += char(f[i]);
    }
  }
  return out;
}

TEST_F(LogpTest, AnsiLinesAreCutNotEndingTheLog) {
  ASSERT_EQ(0, Logp_SetSettings(LOGP_OPT_POINTS | LOGP_OPT_ANSI, u',', u';'));
  ASSERT_EQ(0, Logp_StartRunLog());
  const wstr longLine(500, u'a');
  // A line of 500 units is written cut short, not refused, and the log stays open.
  EXPECT_EQ(0, Logp_AppendLine(longLine.c_str()));
  EXPECT_TRUE(Logp_IsLogging());
  EXPECT_EQ(0, Logp_AppendLine(u"next"));
  const std::vector<std::string> lines = LogLines(folder + u"orba_00.log");
  ASSERT_EQ(2u, lines.size());
  // The first line holds exactly LOGP_ANSI_LINE_MAX characters.
  EXPECT_EQ(size_t(LOGP_ANSI_LINE_MAX), lines[0].size());
  EXPECT_EQ("next", lines[1]);
  Logp_StopRunLog();
}

TEST_F(LogpTest, PassingAndEventLines) {
  ASSERT_EQ(0, Logp_SetSettings(LOGP_OPT_POINTS | LOGP_OPT_ANSI, u';', u'#'));
  // A train standing with its head on a cell, travelling east.
  struct Record {
    // The record lives in a struct whose destructor frees it, so it is freed even when an ASSERT
    // returns early.
    TrainRec* rec = Trn_AllocRecord(1, 0);
    ~Record() { Trn_FreeRecord(rec); }
  } t;
  ASSERT_NE(nullptr, t.rec);
  t.rec->Number = 42;
  t.rec->DirX = 1;
  t.rec->DirY = 0;
  TrainCell* cells = Trn_Cells(t.rec);
  cells[0] = TrainCell{10, 5, 0, nullptr, 0, 0};
  const u32 east = Trn_DirectionCode(1, 0), west = Trn_DirectionCode(-1, 0);
  ASSERT_EQ(0, Logp_Set(10, 5, 0, east, u"From", LOGP_F_LEAVE));
  ASSERT_EQ(0, Logp_Set(11, 5, 0, east, u"To", LOGP_F_ENTER | LOGP_F_ARRIVE));
  ASSERT_EQ(0, Logp_Set(12, 5, 0, west, u"Other way", LOGP_F_ENTER));
  // The clock is set before the log starts, so every line below shows 07:05:09.
  g_simClock.hour = 7, g_simClock.minute = 5, g_simClock.second = 9;
  ASSERT_EQ(0, Logp_StartRunLog());
  // Passing from the head's cell 10,5 into 11,5 writes two lines: the leave of From, whose mask
  // holds east, and the enter of To.
  Logp_LogPassing(t.rec, 11, 5, 0);
  cells[0] = TrainCell{11, 5, 0, nullptr, 0, 0};
  // With the head now on 11,5, event 2 writes an arrival at To, whose flags hold LOGP_F_ARRIVE,
  // with both the scheduled time and the clock time at 07:05:09.
  Logp_LogEvent(t.rec, 2, -1);
  Logp_LogEvent(t.rec, 1, -1);  // departure-type: the point has no flag 4
  Logp_LogPassing(t.rec, 12, 5, 0);  // direction not in the mask
  Logp_StopRunLog();
  const std::vector<std::string> lines = LogLines(folder + u"orba_00.log");
  // The lines appear in the order written, with fields split by the ';' chosen above.
  ASSERT_EQ(3u, lines.size());
  EXPECT_EQ("leaves;  0;07:05:09;        ;       *;       *;  42;   10;    5;+0;    0.000;From", lines[0]);
  EXPECT_EQ("enters;  0;07:05:09;        ;       *;       *;  42;   11;    5;+0;    0.000;To", lines[1]);
  EXPECT_EQ("arrives on time;  0;07:05:09;07:05:09;       *;       *;  42;   11;    5;+0;    0.000;To", lines[2]);
  const std::vector<std::string> all = LogLines(folder + u"orba_00.log", true);
  // At least six lines means at least three header lines come before the three records.
  ASSERT_GE(all.size(), 6u);
  EXPECT_EQ('#', all[0][0]) << "header lines start with the comment character";
}

// Dispatcher messages reach the run log through the start-up wiring: one
// line for each message taken, none for a duplicate, and one for the
// message the full table refuses.
TEST_F(LogpTest, DispatcherMessagesReachTheLog) {
  ASSERT_EQ(0, Logp_SetSettings(LOGP_OPT_DISPATCH | LOGP_OPT_ANSI, u',', u';'));
  Dmsg_Init();
  // This entry is posted before the log starts, so it takes one place in the table but writes no
  // line.
  ASSERT_EQ(DMSG_POSTED, Dmsg_Post(5, 3, 4, 0, 0, 0, 0, 0)) << "not logging yet: no line";
  ASSERT_EQ(0, Logp_StartRunLog());
  // Together with the first post, these DMSG_MAX_ENTRIES - 1 posts fill the table, each writing
  // one line.
  for (i32 i = 0; i < DMSG_MAX_ENTRIES - 1; ++i) ASSERT_EQ(DMSG_POSTED, Dmsg_Post(5, 10 + i, 7, -1, 0, 0, 0, 0));
  // A repeat of 5,10,7,-1 is refused as a duplicate and writes nothing.
  EXPECT_EQ(DMSG_DUPLICATE, Dmsg_Post(5, 10, 7, -1, 0, 0, 0, 0));
  // The full table refuses this post yet writes one line, so the log ends with DMSG_MAX_ENTRIES -
  // 1 + 1 lines.
  EXPECT_EQ(DMSG_FULL, Dmsg_Post(6, 500, 8, 0, 0, 0, 0, 0));
  Logp_StopRunLog();
  Dmsg_Clear();
  const std::vector<std::string> lines = LogLines(folder + u"orba_00.log");
  ASSERT_EQ(size_t(DMSG_MAX_ENTRIES), lines.size());
  wch text[200];
  Dmsg_FormatText(5, 10, 7, nullptr, text, 200, 0, 0, 0, 0, -1);
  // The first line starts with text 6054 followed by the separator set above, ','.
  const std::string first = U8(Lng_GetText(6054)) + ",";
  EXPECT_EQ(0u, lines[0].find(first)) << lines[0];
  // The cell, the level and the formatted message text follow in fixed-width fields, with the
  // level written signed as -1.
  EXPECT_NE(std::string::npos, lines[0].find(",   10,    7,-1,    0.000," + U8(text))) << lines[0];
  // The refused message shows level 0 as +0.
  EXPECT_NE(std::string::npos, lines.back().find(",  500,    8,+0,")) << lines.back();
}

}  // namespace
