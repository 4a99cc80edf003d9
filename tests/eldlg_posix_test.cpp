// What the element dialogs share: the object clipboard lines of a named
// point with its rule and weekly schedule, and the spin step of name fields.
#include <gtest/gtest.h>

#include <vector>

#include "dialogs/dwxdlg.h"
#include "dialogs/eldlg.h"
#include "dialogs/hstdlg.h"
#include "dialogs/lfstdlg.h"
#include "dialogs/rpdlg.h"
#include "dialogs/sndpdlg.h"
#include "dialogs/tpdlg.h"
#include "model/cellcode.h"
#include "model/dwx.h"
#include "model/hst.h"
#include "model/lfst.h"
#include "model/rngp.h"
#include "operation/snd.h"
#include "platform/dfw.h"
#include "model/line.h"
#include "model/rule.h"
#include "model/sched.h"
#include "model/tp.h"
#include "platform/clip.h"
#include "platform/fmt.h"
#include "platform/msg.h"
#include "tests/pointobj_fixture.h"

namespace {

// Only the address of this variable is used: SetUp hands it to the clipboard as its window, and
// TearDown hands back nullptr.
int g_window;

// The two store overrides give the base fixture the timetable point store, which the tests below
// create points in and read back from.
class ElDlg : public PointObjectTest {
 protected:
  void InitStore() override { Tp_Init(); }
  void ClearStore() override { Tp_Clear(); }
  void SetUp() override {
    PointObjectTest::SetUp();
    Clip_SetWindow(&g_window);
    // Later tests read and write schedule times with ':' between hour and minute. A fatal
    // assertion here stops the test before its body runs.
    ASSERT_EQ(0, Dlg_SetTimeSeparator(u':'));
  }
  void TearDown() override {
    // This undoes SetUp in reverse order, so the clipboard loses the window before the base
    // fixture tears down the store.
    Clip_SetWindow(nullptr);
    PointObjectTest::TearDown();
  }
  // Each Day holds one day's schedule. The tests keep seven of them in a row and pass a pointer to
  // the first.
  typedef u8 Day[TIM_DAY_SIZE];
  // Seven empty days, then the page's lines on the weekdays of mask.
  static void Page(Day* days, u32 mask, int hour, const char16_t* text) {
    // The page has RULE_HOUR_LINES hour lines of RULE_HOUR_LINE units each, and all start zeroed.
    // The first call applies this blank page to mask 127, all seven days, which clears every day.
    std::vector<wch> lines(RULE_HOUR_LINES * RULE_HOUR_LINE, 0);
    ASSERT_EQ(RULE_SCHED_OK, Rule_LinesToSchedule(lines.data(), 127, days));
    // The text goes at the start of the hour's line. The zeros after it end the string, so text
    // must be shorter than a line.
    for (int k = 0; text[k]; ++k) lines[size_t(hour * RULE_HOUR_LINE + k)] = text[k];
    // Only the days whose bits are set in mask get the page. For example, mask 1 | 4 fills
    // weekdays 1 and 3, as the first test checks.
    ASSERT_EQ(RULE_SCHED_OK, Rule_LinesToSchedule(lines.data(), mask, days));
  }
  static wstr HourLine(Day* days, int d, int hour) {
    std::vector<wch> lines(RULE_HOUR_LINES * RULE_HOUR_LINE, 0);
    // Renders weekday d (1 to 7) into a zeroed page, then returns one hour's line, read up to its
    // terminator.
    Rule_ScheduleToLines(days, d, nullptr, lines.data());
    return wstr(lines.data() + hour * RULE_HOUR_LINE);
  }
};

TEST_F(ElDlg, ObjectLinesCarryNameRuleScheduleAndExtra) {
  std::vector<Day> days(7), back(7);
  // Mask 1 | 4 puts 0,30 at 8:00 on Monday and Wednesday only.
  Page(days.data(), 1 | 4, 8, u"0,30");
  u32 words[RULE_WORDS_MAX];
  const i32 count = Rule_Parse(u"A", RULE_MODE_STOP, words);
  ASSERT_GT(count, 0);
  ASSERT_EQ(0, Dlg_CopyObjectLines(u"North", words, count, days.data(), u"1,2,3"));
  wch line[RULE_HOUR_LINE];
  ASSERT_EQ(0, Clip_ReadLine(0, RULE_HOUR_LINE, line));
  EXPECT_EQ(wstr(u"North"), wstr(line));
  ASSERT_EQ(0, Clip_ReadLine(1, RULE_HOUR_LINE, line));
  EXPECT_EQ(wstr(u"A"), wstr(line));
  ASSERT_EQ(0, Clip_ReadLine(ELD_LINE_SCHEDULE + 8, RULE_HOUR_LINE, line));  // Monday 8:00
  EXPECT_EQ(wstr(u"0,30"), wstr(line));
  // Each weekday takes 24 clipboard lines, so Tuesday 8:00 sits 24 + 8 past ELD_LINE_SCHEDULE.
  // Tuesday was outside the mask, so its line is empty.
  ASSERT_EQ(0, Clip_ReadLine(ELD_LINE_SCHEDULE + 24 + 8, RULE_HOUR_LINE, line));  // Tuesday
  EXPECT_EQ(wstr(), wstr(line));
  ASSERT_EQ(0, Clip_ReadLine(ELD_LINE_EXTRA, RULE_HOUR_LINE, line));
  EXPECT_EQ(wstr(u"1,2,3"), wstr(line));

  wch name[TP_NAME_MAX + 1], rule[RULE_TEXT_SIZE], extra[40];
  ASSERT_EQ(0, Dlg_PasteObjectLines(name, TP_NAME_MAX + 1, rule, RULE_TEXT_SIZE, back.data(), extra, 40));
  EXPECT_EQ(wstr(u"North"), wstr(name));
  EXPECT_EQ(wstr(u"A"), wstr(rule));
  EXPECT_EQ(wstr(u"1,2,3"), wstr(extra));
  for (int d = 1; d <= 7; ++d)
    EXPECT_EQ(d == 1 || d == 3 ? wstr(u"0,30") : wstr(), HourLine(back.data(), d, 8)) << "weekday " << d;

  // Without its schedule lines the paste fails.
  ASSERT_EQ(0, Dlg_CopyObjectLines(u"South", nullptr, 0, nullptr, nullptr));
  // With a days buffer, the paste needs the schedule lines that this copy left out, so it gives 1.
  // With nullptr days, the same clipboard still yields the name and an empty rule.
  EXPECT_EQ(1, Dlg_PasteObjectLines(name, TP_NAME_MAX + 1, rule, RULE_TEXT_SIZE, back.data(), nullptr, 0));
  EXPECT_EQ(0, Dlg_PasteObjectLines(name, TP_NAME_MAX + 1, rule, RULE_TEXT_SIZE, nullptr, nullptr, 0));
  EXPECT_EQ(wstr(u"South"), wstr(name));
  EXPECT_EQ(wstr(), wstr(rule));
}

TEST_F(ElDlg, TimetablePointNamesStepInTheirFields) {
  ASSERT_EQ(0, Tp_Create(1, 1, 0, 0, nullptr, 0, 0, 0, 1, 0, u"Alpha"));
  ASSERT_EQ(0, Tp_Create(2, 1, 0, 0, nullptr, 0, 0, 0, 1, 0, u"Beta"));
  wch field[TP_NAME_MAX + 1] = u"Alpha";
  ASSERT_EQ(0, Dlg_StepTpNameField(field, 1, TP_NAME_MAX + 1));
  EXPECT_EQ(wstr(u"Beta"), wstr(field));
  ASSERT_EQ(0, Dlg_StepTpNameField(field, -1, TP_NAME_MAX + 1));
  EXPECT_EQ(wstr(u"Alpha"), wstr(field));
  // Stepping succeeds with a capacity of TP_NAME_MAX + 1 and gives 1 with a capacity of 8.
  EXPECT_EQ(1, Dlg_StepTpNameField(field, 1, 8));
}

TEST_F(ElDlg, RuleAndSchedulePageParseInOrderAndStore) {
  ASSERT_EQ(0, Tp_Create(1, 1, 0, 0, nullptr, 0, 0, 0, 1, 0, u"Alpha"));
  struct Case {
    const char16_t* rule;
    int hour;
    const char16_t* line;
    int result;
    i32 badLine;
  } cases[] = {
      {u"A", 8, u"0,30", 0, 0},
      {u"", 8, u"0,30", 0, 0},
      {u"A", 9, u"75", RULE_SCHED_MINUTE, 9},  // the page before the rule
      {u"((", 9, u"75", RULE_SCHED_MINUTE, 9},
      {u"((", 8, u"0", ELD_RULE_BAD, ELD_RULE_LINE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.line));
    std::vector<wch> lines(RULE_HOUR_LINES * RULE_HOUR_LINE, 0);
    for (int k = 0; c.line[k]; ++k) lines[size_t(c.hour * RULE_HOUR_LINE + k)] = c.line[k];
    std::vector<Day> days(7);
    // All days start empty, so after the store only the shown weekday can carry the page's times.
    Page(days.data(), 127, 0, u"");
    // These starting values are not what the parse leaves on success, so the checks show that both
    // outputs were written.
    u32 words[RULE_WORDS_MAX], count = 99;
    i32 bad = -1;
    // Weekday 2 is the page being shown, so the page's lines are applied to Tuesday.
    EXPECT_EQ(c.result, Dlg_ParseRuleAndSchedule(c.rule, lines.data(), 2, days.data(), words, &count, &bad));
    EXPECT_EQ(c.badLine, bad);
    if (c.result) continue;
    // A non-empty rule gives at least one word, and an empty rule gives none.
    EXPECT_EQ(c.rule[0] ? 1u : 0u, count > 0 ? 1u : 0u);
    ASSERT_EQ(0, Dlg_StoreRuleAndSchedule(1, 1, 0, days.data(), words, count));
    std::vector<Day> stored(7);
    u32 storedWords[RULE_WORDS_MAX], storedCount = 0;
    ASSERT_EQ(0, Tp_GetInfo(1, 1, 0, stored.data(), storedWords, &storedCount, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(count, storedCount);
    EXPECT_EQ(wstr(u"0,30"), HourLine(stored.data(), 2, 8));  // Tuesday only
    EXPECT_EQ(wstr(), HourLine(stored.data(), 1, 8));
  }
  Msg_ResetLast();
  std::vector<Day> days(7);
  Page(days.data(), 127, 0, u"");
  // No point was created at 5,5, so the store is refused and raises message 860. The reset
  // beforehand makes sure the number comes from this call.
  EXPECT_EQ(ELD_STORE_REFUSED, Dlg_StoreRuleAndSchedule(5, 5, 0, days.data(), nullptr, 0));
  EXPECT_EQ(860u, Msg_LastNumber());
}

TEST_F(ElDlg, TheStyleBarTakesOnlyAMovedStyleWithinTheRange) {
  struct Case {
    const char* what;
    u32 style, low, high;
    u8 bar;  // where the user left the bar
    u32 shown, result;
  } cases[] = {
      {"moved", 3, 0, 16, 9, 3, 9},
      {"left alone", 3, 0, 16, 3, 3, 3},
      {"outside the range, left alone", 101, 0, 16, 16, 16, 101},
      {"outside the range, moved", 101, 0, 16, 2, 16, 2},
      {"a bar beyond its range", 3, 0, 16, 17, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    u8 bytes[80];
    DlgBuild b;
    Dfw_BuildBegin(&b, bytes, sizeof bytes);
    Eld_AddStyleBar(&b, 196, 17236, 266, c.style, c.low, c.high);
    ASSERT_EQ(0, Dfw_BuildEnd(&b));
    // Byte 16 of the picture-value item holds the bar's position, both as built and as read back.
    u8* bar = Dfw_FindDescType(bytes, DLG_PICTURE_VALUE);
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(c.shown, bar[16]);
    bar[16] = c.bar;
    EXPECT_EQ(c.result, Eld_ReadStyleBar(bytes, c.style, c.low, c.high));
  }
}

TEST_F(ElDlg, TheRuleIsReadAsTimedWhenAnyWeekdayHasTimes) {
  // A rule that names only a line needs departures: with Monday's times it
  // stands while Tuesday's empty page is shown, without any it is refused.
  std::vector<wch> empty(RULE_HOUR_LINES * RULE_HOUR_LINE, 0);
  u32 words[RULE_WORDS_MAX], count = 0;
  i32 bad = -1;
  std::vector<Day> days(7);
  // Only Monday, mask 1, has times. The page passed in is Tuesday's blank one.
  Page(days.data(), 1, 8, u"0,30");
  EXPECT_EQ(0, Dlg_ParseRuleAndSchedule(u"A", empty.data(), 2, days.data(), words, &count, &bad));
  EXPECT_NE(0u, count);
  Page(days.data(), 127, 0, u"");
  EXPECT_EQ(ELD_RULE_BAD, Dlg_ParseRuleAndSchedule(u"A", empty.data(), 2, days.data(), words, &count, &bad));
  EXPECT_EQ(ELD_RULE_LINE, bad);
}

// Every dialog with direction radios shows the element beside the first
// two: in its own direction, then turned to the opposite one.
TEST_F(ElDlg, DirectionRadiosCarryTheirCells) {
  Lfst_Init();
  Snd_Init();
  Rp_Init();
  Dwx_Init();
  Hst_Clear();
  // The vector is static so the lambda can reach it without a capture, which keeps the lambda
  // convertible to a plain function pointer.
  static std::vector<u32> cells;
  Dfw_SetNativeAnswer([](u32, DlgDesc* d) {
    for (const u8* r = d; r; r = Dfw_NextDescItem(r))
      if (r[0] == DLG_CELL_IMAGE) cells.push_back(Dfw_Get32(r, 8));
    // Answering cancel ends each dialog as soon as its descriptor has been scanned.
    return int(DLG_RESULT_CANCEL);
  });
  struct Case {
    const char* what;
    int (*edit)(i32, i32, i32, u32);
    u32 code;
  } cases[] = {
      {"stop", Dlg_EditStop, 266},         {"LFST point", Dlg_EditLfstPoint, 178},
      {"sound point", Dlg_EditSoundPoint, 130}, {"shunting point", Dlg_EditRp, 194},
      {"timetable point", Dlg_EditTp, 154}, {"Dwx point", Dlg_EditDwx, 202},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cells.clear();
    c.edit(1, 1, 0, c.code);
    const u32 shown = Cell_Normalised(c.code);
    // The first radio shows the normalised code itself, and the second shows it with the low bit
    // flipped.
    EXPECT_EQ((std::vector<u32>{shown, shown ^ 1}), cells);
  }
  // Clearing the answer here keeps the captured vector from being filled by later tests.
  Dfw_SetNativeAnswer(nullptr);
}

}  // namespace
