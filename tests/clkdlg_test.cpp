// The checks of the clock dialogs after OK: which field is refused with
// which message, that nothing is stored before every field is good, and
// what a good form changes; the alarm text of the control panel.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/clkdlg.h"
#include "model/genl.h"
#include "operation/clock.h"
#include "platform/fmt.h"
#include "platform/msg.h"
#include "platform/str.h"
#include "render/daylight.h"
#include "shell/ewin.h"
#include "shell/wire.h"
#include "tests/test_util.h"

namespace {

// Tests the OK step of the clock dialogs: the speed, rate, clock, alarm and daylight forms, plus
// the control panel's alarm text and the alarm's stop of a run. Each case calls SetUp again so the
// clock, rate, speed, delay, timer mode, daylight, modified flag and last message start from their
// defaults. A test fills the form with its Dlg_Fill function first, overwrites leading fields with
// Put, sets the check boxes, then calls Dlg_Apply. It then compares the last message number, the
// return code, the focused field and the stored globals.
class ClkDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Wire_InstallHooks();
    // Every refusal is checked by its message number, so the texts must load or no case means
    // anything.
    ASSERT_EQ(0, Test_LoadTexts());
    Dlg_SetTimeSeparator(u':');
    Clk_Reset();
    Clk_ResetRate();
    Clk_SetSpeed(CLK_SPEED_DEFAULT);
    Clk_SetDelayFactor(-1);
    // Starts at 1 so the speed test can tell that a stored form clears it while a refused one
    // keeps it.
    ViaTimer = 1;
    Disp_ResetDaylight();
    Ewin_ClearModified();
    Msg_ResetLast();
  }
};

// Fills field[0], field[1] and so on in order; fields past the end of the list keep what the fill
// function wrote.
void Put(ClkForm* f, std::initializer_list<const char16_t*> fields) {
  int i = 0;
  for (const char16_t* s : fields) Str_Copy(f->field[i++], s);
}

struct FormCase {
  std::initializer_list<const char16_t*> fields;
  // When 0, the form must be stored and focus must stay -1.
  u32 message;  // 0: stored
  // The focused field id is 140 plus the field index: for example 141 is the second field and 146
  // the seventh.
  i32 focus;
};

TEST_F(ClkDlgTest, SpeedRefusesTheFirstBadFieldAndStoresNothingUntilAllAreGood) {
  // The cases show the bounds: speed must be readable (331) and within 1..20 (332), and the delay
  // must be present (333) and within 1..5000 (334). The first field is checked before the second,
  // and blanks around a number are accepted.
  const FormCase cases[] = {
      {{u"x", u"10"}, 331, 140},  {{u"0", u"10"}, 332, 140},   {{u"21", u"10"}, 332, 140},
      {{u"-1", u"10"}, 332, 140}, {{u"5", u""}, 333, 141},     {{u"5", u"5001"}, 334, 141},
      {{u"5", u"0"}, 334, 141},   {{u" 7", u"12 "}, 0, -1},
  };
  for (const FormCase& c : cases) {
    SetUp();
    ClkForm f;
    Dlg_FillSpeedForm(&f);
    Put(&f, c.fields);
    f.checks = 1;
    const int r = Dlg_ApplySpeedForm(&f);
    // The first field, in UTF-8, tags each failure with its case.
    const std::string name = U8(f.field[0]);
    EXPECT_EQ(c.message, Msg_LastNumber()) << name;
    EXPECT_EQ(c.message ? DFW_FORM_AGAIN : DFW_FORM_STORED, r) << name;
    EXPECT_EQ(c.focus, f.focus) << name;
    // A refusal keeps the SetUp values; the good case's " 7" and "12 " store 7 and 12.
    EXPECT_EQ(c.message ? CLK_SPEED_DEFAULT : 7, Clk_GetSpeed()) << name;
    EXPECT_EQ(c.message ? CLK_DELAY_DEFAULT : 12, Clk_GetDelayFactor()) << name;
    EXPECT_EQ(c.message ? 1 : 0, ViaTimer) << name;
  }
}

TEST_F(ClkDlgTest, RateSettingsCheckEachRangeAndAChangedScaleMarksTheLayout) {
  // A bad field 6 gives 338 even when the others are good. A scale of 1 or 91 gives 339, and 32 is
  // accepted. Fields 1 and 2 reject -1 and 32768 (336); fields 3 and 4 reject 1 and 513 (337),
  // while 2 and 512 pass below.
  const FormCase cases[] = {
      {{u"64", u"0", u"0", u"64", u"64", u"16", u"x"}, 338, 146},
      {{u"1", u"0", u"0", u"64", u"64", u"16", u"16"}, 339, 140},
      {{u"91", u"0", u"0", u"64", u"64", u"16", u"16"}, 339, 140},
      {{u"64", u"0", u"32768", u"64", u"64", u"16", u"16"}, 336, 142},
      {{u"64", u"-1", u"0", u"64", u"64", u"16", u"16"}, 336, 141},
      {{u"64", u"0", u"0", u"64", u"513", u"16", u"16"}, 337, 144},
      {{u"64", u"0", u"0", u"1", u"64", u"16", u"16"}, 337, 143},
  };
  for (const FormCase& c : cases) {
    SetUp();
    ClkForm f;
    Dlg_FillRateForm(&f);
    Put(&f, c.fields);
    EXPECT_EQ(DFW_FORM_AGAIN, Dlg_ApplyRateForm(&f));
    EXPECT_EQ(c.message, Msg_LastNumber());
    EXPECT_EQ(c.focus, f.focus);
    // A refused form touches neither the scale nor the layout's modified flag.
    EXPECT_EQ(u32(CLK_SCALE_DEFAULT), g_simRate.scale);
    EXPECT_EQ(0, Ewin_IsModified());
  }
  ClkForm f;
  Dlg_FillRateForm(&f);
  EXPECT_EQ(std::u16string(u"64"), std::u16string(f.field[0]));
  Put(&f, {u"32", u"100", u"200", u"2", u"512", u"16", u"16"});
  f.checks = 1;
  EXPECT_EQ(DFW_FORM_STORED, Dlg_ApplyRateForm(&f));
  EXPECT_EQ(32u, g_simRate.scale);
  // The tick constant follows the scale: CLK_TICK_NUMERATOR / 32 here.
  EXPECT_EQ(u32(CLK_TICK_NUMERATOR / 32), TickConstant);
  // Field 2 lands in values[1] and field 4 in values[3].
  EXPECT_EQ(200u, g_simRate.values[1]);
  EXPECT_EQ(512u, g_simRate.values[3]);
  EXPECT_EQ(1, g_simRate.displaySwitch);
  EXPECT_EQ(1, Ewin_IsModified());
}

TEST_F(ClkDlgTest, SettingTheClockReadsTheFieldsAndTheWeekday) {
  // Hour 25 gives 342, minute 60 gives 344 and second 60 gives 348. 24:01 is refused on the minute
  // field with 345, an unreadable hour gives 341 and an unknown weekday gives 819.
  const FormCase cases[] = {
      {{u"25", u"00", u"00", u"Mon"}, 342, 140}, {{u"7", u"60", u"00", u"Mon"}, 344, 141},
      {{u"7", u"10", u"60", u"Mon"}, 348, 142},  {{u"24", u"01", u"00", u"Mon"}, 345, 141},
      {{u"x", u"10", u"00", u"Mon"}, 341, 140},  {{u"7", u"10", u"00", u"Moon"}, 819, 143},
  };
  for (const FormCase& c : cases) {
    SetUp();
    ClkForm f;
    Dlg_FillClockForm(&f);
    Put(&f, c.fields);
    EXPECT_EQ(DFW_FORM_AGAIN, Dlg_ApplyClockForm(&f));
    EXPECT_EQ(c.message, Msg_LastNumber());
    EXPECT_EQ(c.focus, f.focus);
    // Clk_Reset's 00 hour and weekday 1 survive every refusal.
    EXPECT_EQ(0, g_simClock.hour);
    EXPECT_EQ(1, g_simClock.weekday);
  }
  ClkForm f;
  Dlg_FillClockForm(&f);
  // The hour is filled two wide with a leading blank, and the minute with a leading zero.
  EXPECT_EQ(std::u16string(u" 0"), std::u16string(f.field[0]));
  EXPECT_EQ(std::u16string(u"00"), std::u16string(f.field[1]));
  EXPECT_EQ(std::u16string(u"Mon"), std::u16string(f.field[3]));
  // The weekday is matched without regard to case, so "fri" stores 5.
  Put(&f, {u"17", u"45", u"30", u"fri"});
  f.checks = 1;
  // A tick that is not zero shows that storing the time restarts the second at tick 0.
  g_simClock.tick = 55;
  EXPECT_EQ(DFW_FORM_STORED, Dlg_ApplyClockForm(&f));
  EXPECT_EQ(5, g_simClock.weekday);
  EXPECT_EQ(17, g_simClock.hour);
  EXPECT_EQ(45, g_simClock.minute);
  EXPECT_EQ(30, g_simClock.second);
  EXPECT_EQ(0, g_simClock.tick);
  EXPECT_EQ(1, g_simClock.weekdayFrozen);
}

TEST_F(ClkDlgTest, AlarmIsOffOnlyForAnEmptyHourAndKeepsItsSkipCount) {
  // Alarm 06:15 on weekday 2 (shown as "Tue") with skip count 4; each case restores it before
  // filling.
  Clk_SetAlarm(6, 15, 2, 4);
  struct {
    std::initializer_list<const char16_t*> fields;
    u32 message;
    i32 focus;
    u8 hour, minute, weekday;
    i32 skip;
  } const cases[] = {
      // An unreadable hour is refused like any time field; the alarm stays.
      {{u"x", u"10", u"", u""}, 341, 140, 6, 15, 2, 4},
      {{u"7", u"61", u"", u""}, 344, 141, 6, 15, 2, 4},
      {{u"7", u"10", u"Someday", u""}, 819, 142, 6, 15, 2, 4},
      {{u"", u"10", u"Tue", u"3"}, 0, -1, 255, 255, 0, 0},
      {{u"  ", u"", u"", u""}, 0, -1, 255, 255, 0, 0},
      {{u"7", u"5", u"", u""}, 0, -1, 7, 5, 0, 0},
      {{u"7", u"5", u"sun", u"2"}, 0, -1, 7, 5, 7, 2},
      {{u"7", u"5", u"", u"1000"}, 0, -1, 7, 5, 0, 0},
      {{u"7", u"5", u"", u"many"}, 0, -1, 7, 5, 0, 0},
  };
  for (const auto& c : cases) {
    // This test does not call SetUp, so the alarm and last message are reset here instead.
    Clk_SetAlarm(6, 15, 2, 4);
    Msg_ResetLast();
    ClkForm f;
    Dlg_FillAlarmForm(&f);
    EXPECT_EQ(std::u16string(u" 6"), std::u16string(f.field[0]));
    EXPECT_EQ(std::u16string(u"Tue"), std::u16string(f.field[2]));
    // The skip count is filled three wide.
    EXPECT_EQ(std::u16string(u"  4"), std::u16string(f.field[3]));
    Put(&f, c.fields);
    EXPECT_EQ(c.message ? DFW_FORM_AGAIN : DFW_FORM_STORED, Dlg_ApplyAlarmForm(&f));
    EXPECT_EQ(c.message, Msg_LastNumber());
    EXPECT_EQ(c.focus, f.focus);
    EXPECT_EQ(c.hour, g_simClock.alarmHour);
    EXPECT_EQ(c.minute, g_simClock.alarmMinute);
    EXPECT_EQ(c.weekday, g_simClock.alarmWeekday);
    EXPECT_EQ(c.skip, g_simClock.alarmRepeat);
  }
  Clk_SetAlarm(255, 255, 0, 0);
  ClkForm f;
  Dlg_FillAlarmForm(&f);
  // A switched-off alarm (hour 255) fills every field empty.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(0, f.field[i][0]) << i;
}

TEST_F(ClkDlgTest, DaylightTimesMustDifferAndFollowAroundTheDay) {
  // Fields: dawn (T3), day (T0), dusk (T1), night (T2).
  struct {
    std::initializer_list<const char16_t*> fields;
    u32 message;
    i32 focus;
  } const cases[] = {
      {{u"5", u"00", u"7", u"00", u"19", u"00", u"21", u"00"}, 0, -1},
      {{u"23", u"00", u"1", u"00", u"3", u"00", u"5", u"00"}, 0, -1},  // wrapping past midnight
      {{u"5", u"00", u"5", u"00", u"19", u"00", u"21", u"00"}, 340, 140},
      {{u"5", u"00", u"19", u"00", u"7", u"00", u"21", u"00"}, 340, 140},
      {{u"7", u"00", u"5", u"00", u"19", u"00", u"21", u"00"}, 340, 140},
      {{u"5", u"00", u"7", u"00", u"19", u"99", u"21", u"00"}, 344, 145},
      {{u"5", u"00", u"7", u"00", u"19", u"00", u"x", u"00"}, 341, 146},
  };
  for (const auto& c : cases) {
    SetUp();
    // Taken so a refused form can be shown to leave all four times as they were.
    const u16 before[4] = {g_daylight.times[0], g_daylight.times[1], g_daylight.times[2], g_daylight.times[3]};
    ClkForm f;
    Dlg_FillDaylightForm(&f);
    Put(&f, c.fields);
    f.checks = 1;
    EXPECT_EQ(c.message ? DFW_FORM_AGAIN : DFW_FORM_STORED, Dlg_ApplyDaylightForm(&f));
    EXPECT_EQ(c.message, Msg_LastNumber());
    EXPECT_EQ(c.focus, f.focus);
    // With the check box set, a stored form also switches daylight on and marks the layout
    // changed.
    EXPECT_EQ(c.message ? 0 : 1, g_daylight.enabled);
    EXPECT_EQ(c.message ? 0 : 1, Ewin_IsModified());
    if (c.message) {
      for (int k = 0; k < 4; ++k) EXPECT_EQ(before[k], g_daylight.times[k]);
    }
  }
  // The fields show the stored times again in their order.
  ClkForm f;
  Dlg_FillDaylightForm(&f);
  Put(&f, {u"23", u"10", u"1", u"00", u"3", u"00", u"5", u"00"});
  ASSERT_EQ(DFW_FORM_STORED, Dlg_ApplyDaylightForm(&f));
  // Times pack as hour << 8 | minute, and storage starts with day, so the form's fourth pair (day,
  // 1:00) is times[0] = 256 and dawn 23:10 is times[3].
  EXPECT_EQ(u16(1 << 8), g_daylight.times[0]);  // day at 1:00
  EXPECT_EQ(u16(23 << 8 | 10), g_daylight.times[3]);
  Dlg_FillDaylightForm(&f);
  EXPECT_EQ(std::u16string(u"23"), std::u16string(f.field[0]));
  EXPECT_EQ(std::u16string(u"10"), std::u16string(f.field[1]));
  EXPECT_EQ(std::u16string(u" 5"), std::u16string(f.field[6]));
}

// Every value these dialogs store with the layout reaches the save
// question on its own; OK without a change leaves the layout unchanged.
TEST_F(ClkDlgTest, EachStoredLayoutValueMarksTheLayoutModified) {
  struct Case {
    const char* what;
    int (*apply)(ClkForm*);
    void (*fill)(ClkForm*);
    // With -1 no text field is edited and only the check box bits in checksXor change.
    int field;       // -1: the check boxes
    const char16_t* value;
    // Bit 1 is the first check box and bit 2 the second, as the daylight cases use them.
    u32 checksXor;
  } const cases[] = {
      {"rate: scale", Dlg_ApplyRateForm, Dlg_FillRateForm, 0, u"32", 0},
      {"rate: first value", Dlg_ApplyRateForm, Dlg_FillRateForm, 1, u"7", 0},
      {"rate: second value", Dlg_ApplyRateForm, Dlg_FillRateForm, 2, u"7", 0},
      {"rate: third value", Dlg_ApplyRateForm, Dlg_FillRateForm, 3, u"99", 0},
      {"rate: sixth value", Dlg_ApplyRateForm, Dlg_FillRateForm, 6, u"99", 0},
      {"rate: display switch", Dlg_ApplyRateForm, Dlg_FillRateForm, -1, nullptr, 1},
      {"clock: frozen weekday", Dlg_ApplyClockForm, Dlg_FillClockForm, -1, nullptr, 1},
      {"daylight: on", Dlg_ApplyDaylightForm, Dlg_FillDaylightForm, -1, nullptr, 1},
      {"daylight: variant below ground", Dlg_ApplyDaylightForm, Dlg_FillDaylightForm, -1, nullptr, 2},
      {"daylight: a time", Dlg_ApplyDaylightForm, Dlg_FillDaylightForm, 1, u"45", 0},
  };
  for (const Case& c : cases) {
    SetUp();
    // Cleared before each case so kept flags from an earlier case cannot make the first OK count
    // as a change.
    Genl_SetKeptFlags(0);
    ClkForm f;
    c.fill(&f);
    ASSERT_EQ(DFW_FORM_STORED, c.apply(&f)) << c.what;
    // Applying the form exactly as filled must not count as a change.
    EXPECT_EQ(0, Ewin_IsModified()) << c.what << ": unchanged";
    c.fill(&f);
    if (c.field >= 0) Str_Copy(f.field[c.field], c.value);
    f.checks ^= c.checksXor;
    ASSERT_EQ(DFW_FORM_STORED, c.apply(&f)) << c.what;
    EXPECT_EQ(1, Ewin_IsModified()) << c.what;
    // The form shows what was stored.
    ClkForm again;
    c.fill(&again);
    EXPECT_EQ(f.checks, again.checks) << c.what;
  }
  // Kept flags are left at 0 for the tests that follow.
  Genl_SetKeptFlags(0);
}

// A new layout's daylight times: 07:00 day, 17:00 dusk, 18:30 night, 05:30
// dawn.
TEST_F(ClkDlgTest, ANewLayoutsDaylightTimes) {
  Disp_ResetDaylight();
  // 0x1E in the low byte is 30 minutes, so 0x121E is 18:30.
  EXPECT_EQ(0x0700, g_daylight.times[0]);
  EXPECT_EQ(0x1100, g_daylight.times[1]);
  EXPECT_EQ(0x121E, g_daylight.times[2]);
  EXPECT_EQ(0x051E, g_daylight.times[3]);
  EXPECT_EQ(0, g_daylight.enabled);
}

TEST_F(ClkDlgTest, PanelAlarmText) {
  wch t[40];
  // With a third argument of 0 the panel shows "stopped" instead of the alarm.
  Dlg_ClockText(t, 40, 0);
  EXPECT_EQ(std::u16string(u"stopped"), std::u16string(t));
  Clk_SetAlarm(255, 255, 0, 0);
  Dlg_ClockText(t, 40, 1);
  // Fields are skip count, weekday, hour and minute; an off alarm shows dashes in every one.
  EXPECT_EQ(std::u16string(u"---:---:--:--"), std::u16string(t));
  Clk_SetAlarm(7, 5, 0, 0);
  Dlg_ClockText(t, 40, 1);
  // Weekday 0 prints blanks and skip count 0 prints dashes.
  EXPECT_EQ(std::u16string(u"---:   : 7:05"), std::u16string(t));
  Clk_SetAlarm(17, 30, 3, 12);
  Dlg_ClockText(t, 40, 1);
  EXPECT_EQ(std::u16string(u" 12:Wed:17:30"), std::u16string(t));
}

TEST_F(ClkDlgTest, TheAlarmStopsTheRunAndFiresAfterItsSkipCount) {
  // Skip count 2: the alarm lets two matching minutes pass and fires on the
  // third.
  Clk_SetAlarm(0, 1, 0, 2);
  // Counts runs the alarm stopped; only the third day may stop.
  int stops = 0;
  for (int day = 0; day < 3; ++day) {
    Ewin_RunStop(EWIN_RUN_START);
    // One tick before 00:01:00, so the minute step comes on the next call.
    g_simClock.hour = 0, g_simClock.minute = 0, g_simClock.second = 59, g_simClock.tick = 99;
    // Speed 1 has no delay gate, so every Clk_Tick call advances the clock.
    Clk_SetSpeed(1);
    // Stops calling once the alarm has cleared the run flag.
    for (int i = 0; i < 5 && SimRunFlag; ++i) Clk_Tick();
    if (!SimRunFlag) ++stops;
    EXPECT_EQ(day < 2 ? 0 : 1, stops) << day;
  }
  EXPECT_EQ(346u, Msg_LastNumber());
  // Leaves the simulation stopped for the tests that follow.
  Ewin_RunStop(EWIN_RUN_STOP);
}

}  // namespace
