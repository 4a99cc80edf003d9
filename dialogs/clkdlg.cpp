/*
 * Runs the five clock dialogs as forms and provides the control panel's alarm text and the alarm
 * action. Each menu command calls RunForm with a template id, a fill function and an apply
 * function. Fill copies the clock, rate or daylight globals into text fields and check bits.
 * Dfw_RunForm then builds the descriptor from that template's row in kTemplates, reads the check
 * boxes back through ReadForm, and calls apply. Apply either stores the values and answers
 * DFW_FORM_STORED, or names the first bad field through Dfw_FormAgain so the dialog reopens with
 * the focus there. Changes that belong to the layout call Ewin_SetModified.
 */
#include "dialogs/clkdlg.h"
#include "shell/modreg.h"

#include "model/genl.h"
#include "model/sched.h"
#include "model/tp.h"
#include "operation/clock.h"
#include "operation/sigtime.h"
#include "operation/snd.h"
#include "operation/sndcat.h"
#include "operation/trn.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/print.h"
#include "platform/str.h"
#include "render/clkpaint.h"
#include "render/daylight.h"
#include "render/map.h"
#include "shell/ewin.h"

namespace {

// Weekday names are the texts WEEKDAY_NAMES+1 to WEEKDAY_NAMES+7.
enum { WEEKDAY_NAMES = LNG_TEXT_WEEKDAY };
enum {
  TXT_DAYLIGHT_ORDER = 18001, TXT_DELAY_RANGE = 18005,
  TXT_SPEED_RANGE = 18052, TXT_SCALE_RANGE = 18053, TXT_SIZE_RANGE = 18054, TXT_STOPPED = 18486,
  TXT_ALARM_TITLE = 18490, TXT_ALARM_TEXT = 18491
};

// Zeroing leaves every field an empty string and every check bit clear, so fill functions only
// print what they show; a focus of -1 means no control.
void Clear(ClkForm* f) {
  Mem_Fill(f, 0, sizeof *f);
  f->focus = -1;
}

// The weekday's name as the time fields show and read it; empty for 0.
void WeekdayName(wch* out, u32 weekday) {
  // Any weekday outside 1..7, not only 0, also gives an empty name.
  out[0] = 0;
  if (weekday >= 1 && weekday <= 7) Fmt_Print(out, CLK_FORM_UNITS, u"%s", Lng_GetText(TextId(WEEKDAY_NAMES + weekday)));
}

// A packed time of every day from hour << 8 | minute.
u32 EveryDay(u16 hm) { return 127u << 24 | u32(hm >> 8) << 16 | u32(hm & 0xFF) << 8; }

}  // namespace

// ---------------------------------------------------------------- speed

void Dlg_FillSpeedForm(ClkForm* f) {
  Clear(f);
  Fmt_Print(f->field[0], CLK_FORM_UNITS, u"%2u", Clk_GetSpeed());
  Fmt_Print(f->field[1], CLK_FORM_UNITS, u"%2u", Clk_GetDelayFactor());
  // Bit 0 is the inverse of ViaTimer: the box is checked when ViaTimer is 0, and
  // Dlg_ApplySpeedForm stores it back inverted.
  if (!ViaTimer) f->checks |= 1;
}

int Dlg_ApplySpeedForm(ClkForm* f) {
  i32 speed = 0, delay = 0;
  // The setters take negative steps as commands (one up, one down, the
  // default); a typed number must be a step itself.
  const DfwFieldCheck checks[] = {{CLK_ID_FIELD_FIRST, f->field[0], 1, CLK_SPEED_MAX, CLK_MSG_SPEED_RANGE,
                                   TXT_SPEED_RANGE, 0, &speed, CLK_MSG_SPEED_NOT_A_NUMBER, MSG_TEXT_NOT_A_NUMBER},
                                  {CLK_ID_FIELD_FIRST + 1, f->field[1], 1, CLK_DELAY_MAX, CLK_MSG_DELAY_RANGE,
                                   TXT_DELAY_RANGE, 0, &delay, CLK_MSG_DELAY_NOT_A_NUMBER, MSG_TEXT_NOT_A_NUMBER}};
  // Dfw_CheckFields answers the id of the first bad field, or 0 when both are good. The setters
  // are called only after both checks pass.
  if (const i32 bad = Dfw_CheckFields(checks, 2)) return Dfw_FormAgain(&f->focus, bad);
  Clk_SetSpeed(speed);
  Clk_SetDelayFactor(delay);
  ViaTimer = (f->checks & 1) ? 0 : 1;
  // Repaints the speed shown in the panel.
  Clk_PaintSpeed(nullptr);
  return DFW_FORM_STORED;
}

// ---------------------------------------------------------------- rate settings

void Dlg_FillRateForm(ClkForm* f) {
  Clear(f);
  Fmt_Print(f->field[0], CLK_FORM_UNITS, u"%2u", g_simRate.scale);
  // Fields 1 and 2 hold the two position values, printed 5 wide; fields 3 to 6 hold the four
  // sizes, printed 3 wide.
  for (int i = 0; i < 6; ++i) Fmt_Print(f->field[1 + i], CLK_FORM_UNITS, i < 2 ? u"%5u" : u"%3u", g_simRate.values[i]);
  if (g_simRate.displaySwitch) f->checks |= 1;
}

// The checks run in a fixed order: every field must read as a number, then the scale must be
// 2..90, the positions 0..32767 and the sizes 2..512. The first failure shows its message and
// focuses that field.
int Dlg_ApplyRateForm(ClkForm* f) {
  i32 v[7];
  for (int i = 0; i < 7; ++i)
    if (!Dfw_ReadNumber(f->field[i], &v[i])) {
      Msg_ErrorId(CLK_MSG_FIELD_NOT_A_NUMBER, MSG_TEXT_NOT_A_NUMBER);
      return Dfw_FormAgain(&f->focus, CLK_ID_FIELD_FIRST + i);
    }
  if (v[0] < 2 || v[0] > 90) {
    Msg_ErrorId(CLK_MSG_SCALE_RANGE, TXT_SCALE_RANGE);
    return Dfw_FormAgain(&f->focus, CLK_ID_FIELD_FIRST);
  }
  for (int i = 1; i <= 2; ++i)
    if (v[i] < 0 || v[i] > 32767) {
      Msg_ErrorId(CLK_MSG_POSITION_RANGE, MSG_TEXT_OUT_OF_RANGE);
      return Dfw_FormAgain(&f->focus, CLK_ID_FIELD_FIRST + i);
    }
  for (int i = 3; i <= 6; ++i)
    if (v[i] < 2 || v[i] > 512) {
      Msg_ErrorId(CLK_MSG_SIZE_RANGE, TXT_SIZE_RANGE);
      return Dfw_FormAgain(&f->focus, CLK_ID_FIELD_FIRST + i);
    }
  const int on = (f->checks & 1) ? 1 : 0;
  // Compared before anything is stored, so the save question sees a change of any value or of the
  // display switch.
  int changed = u32(v[0]) != g_simRate.scale || on != g_simRate.displaySwitch;
  for (int i = 0; i < 6; ++i) changed |= g_simRate.values[i] != u32(v[1 + i]);
  // The values are the layout's: a change has to reach the save question.
  if (changed) Ewin_SetModified();
  // The scale goes through Clk_SetLayoutScale, and only when it differs.
  if (u32(v[0]) != g_simRate.scale) Clk_SetLayoutScale(u32(v[0]));
  for (int i = 0; i < 6; ++i) g_simRate.values[i] = u16(v[1 + i]);
  // The views are redrawn while the display is on, and also when it is switched off. For example,
  // an old value of 1 and a new value of 0 gives on 0, and 0 differs from 1, so the views are
  // redrawn.
  const int redraw = on || on != g_simRate.displaySwitch;
  g_simRate.displaySwitch = on;
  if (redraw) Map_InvalidateViews(MAP_INVALIDATE_VIEWS);
  return DFW_FORM_STORED;
}

// ---------------------------------------------------------------- the clock

void Dlg_FillClockForm(ClkForm* f) {
  Clear(f);
  Fmt_Print(f->field[0], CLK_FORM_UNITS, u"%2u", g_simClock.hour);
  Fmt_Print(f->field[1], CLK_FORM_UNITS, u"%02u", g_simClock.minute);
  Fmt_Print(f->field[2], CLK_FORM_UNITS, u"%02u", g_simClock.second);
  WeekdayName(f->field[3], g_simClock.weekday);
  if (g_simClock.weekdayFrozen) f->checks |= 1;
}

int Dlg_ApplyClockForm(ClkForm* f) {
  u32 t = 0;
  // A positive result is the 1-based index of the bad time field: 1 hour, 2 minute, 3 second.
  // Adding it to CLK_ID_FIELD_FIRST - 1 gives the control id, so 2 gives 141. The time comes back
  // packed, with the hour in bits 16..23, the minute in 8..15 and the second in 0..7.
  const int r = Dlg_ParseWeekTime(f->field[0], f->field[1], f->field[2], 1, 1, nullptr, &t);
  if (r > 0) return Dfw_FormAgain(&f->focus, CLK_ID_FIELD_FIRST - 1 + r);
  // Unlike the alarm, the clock needs a weekday. An empty or unknown name gives a value outside
  // 1..7 and focuses field 143.
  const int weekday = Rule_CheckNameList(f->field[3], 1);
  if (weekday < 1 || weekday > 7) return Dfw_FormAgain(&f->focus, CLK_ID_FIELD_FIRST + 3);
  g_simClock.weekday = u8(weekday);
  g_simClock.hour = u8(t >> 16);
  g_simClock.minute = u8(t >> 8);
  g_simClock.second = u8(t);
  // The sub-second count restarts from the new time.
  g_simClock.tick = 0;
  // The frozen weekday is stored with the layout; the time itself is not a
  // change of the layout.
  const int frozen = (f->checks & 1) ? 1 : 0;
  if (frozen != g_simClock.weekdayFrozen) Ewin_SetModified();
  g_simClock.weekdayFrozen = frozen;
  // Exactly what a jump of the clock needs: the turnout controllers' clock
  // hook is not called, since it would reset their counters.
  Clk_RedrawAll(nullptr);
  Disp_UpdateDaylightPhase();
  Map_InvalidateViews(MAP_INVALIDATE_PICTURE);
  Tp_RecomputeNextTimes();
  Sig_RecalcNextSwitchTimes();
  Trn_MarkFollowedMoved();
  return DFW_FORM_STORED;
}

// ---------------------------------------------------------------- the alarm

void Dlg_FillAlarmForm(ClkForm* f) {
  Clear(f);
  // An alarm hour of 255 means no alarm, and the form opens empty.
  if (g_simClock.alarmHour == 255) return;
  Fmt_Print(f->field[0], CLK_FORM_UNITS, u"%2u", g_simClock.alarmHour);
  Fmt_Print(f->field[1], CLK_FORM_UNITS, u"%02u", g_simClock.alarmMinute);
  WeekdayName(f->field[2], g_simClock.alarmWeekday);
  // A repeat count of 0 leaves the field empty.
  if (g_simClock.alarmRepeat > 0) Fmt_Print(f->field[3], CLK_FORM_UNITS, u"%3u", g_simClock.alarmRepeat);
}

int Dlg_ApplyAlarmForm(ClkForm* f) {
  // Only an empty hour switches the alarm off; a hour that cannot be read is
  // refused with its message like every other time field.
  if (Dfw_FieldEmpty(f->field[0])) {
    // Hour and minute 255 clear the alarm, and the panel text then shows dashes.
    Clk_SetAlarm(255, 255, 0, 0);
    Dlg_ShowClockText(nullptr);
    return DFW_FORM_STORED;
  }
  u32 t = 0;
  // Only hour and minute are read, so r can be 1 or 2, focusing control 140 or 141.
  const int r = Dlg_ParseWeekTime(f->field[0], f->field[1], nullptr, 0, 1, nullptr, &t);
  if (r > 0) return Dfw_FormAgain(&f->focus, CLK_ID_FIELD_FIRST - 1 + r);
  int weekday = 0;
  // The weekday is optional; leaving it empty stores 0, which Dlg_ClockText shows as a blank day.
  if (!Dfw_FieldEmpty(f->field[2])) {
    weekday = Rule_CheckNameList(f->field[2], 1);
    if (weekday < 1 || weekday > 7) return Dfw_FormAgain(&f->focus, CLK_ID_FIELD_FIRST + 2);
  }
  i32 skip = 0;
  // An unreadable skip count, or one outside 0..999, becomes 0 without a message.
  if (!Dfw_ReadNumber(f->field[3], &skip) || skip < 0 || skip > 999) skip = 0;
  Clk_SetAlarm(u8(t >> 16), u8(t >> 8), u8(weekday), skip);
  Dlg_ShowClockText(nullptr);
  return DFW_FORM_STORED;
}

// ---------------------------------------------------------------- daylight

// The fields hold the times in the order T3, T0, T1, T2.
static const int kDaylightOrder[4] = {3, 0, 1, 2};

// Field pair i shows times[kDaylightOrder[i]], so fields 0 and 1 hold T3, fields 2 and 3 hold T0,
// and so on.
void Dlg_FillDaylightForm(ClkForm* f) {
  Clear(f);
  for (int i = 0; i < 4; ++i) {
    const u16 hm = g_daylight.times[kDaylightOrder[i]];
    Fmt_Print(f->field[2 * i], CLK_FORM_UNITS, u"%2u", u32(hm >> 8));
    Fmt_Print(f->field[2 * i + 1], CLK_FORM_UNITS, u"%02u", u32(hm & 0xFF));
  }
  // Bit 0 is the daylight switch; bit 1 mirrors GENL_FLAG_DAYLIGHT_VARIANT in the kept flags.
  f->checks = g_daylight.enabled ? 1 : 0;
  if (Genl_GetKeptFlags() & GENL_FLAG_DAYLIGHT_VARIANT) f->checks |= 2;
}

int Dlg_ApplyDaylightForm(ClkForm* f) {
  u16 times[4];
  for (int i = 0; i < 4; ++i) {
    u32 t = 0;
    const int r = Dlg_ParseWeekTime(f->field[2 * i], f->field[2 * i + 1], nullptr, 0, 1, nullptr, &t);
    // r 1 focuses the pair's hour field and r 2 its minute field. For example, pair 2 with r 2
    // gives 140 + 4 + 1 = 145.
    if (r > 0) return Dfw_FormAgain(&f->focus, CLK_ID_FIELD_FIRST + 2 * i + r - 1);
    // Stored as hour << 8 | minute at its T index, the same format g_daylight.times holds.
    times[kDaylightOrder[i]] = u16(((t >> 16) & 0xFF) << 8 | ((t >> 8) & 0xFF));
  }
  int ok = 1;
  // Two equal times are refused whatever their order.
  for (int a = 0; a < 4; ++a)
    for (int b = a + 1; b < 4; ++b)
      if (times[a] == times[b]) ok = 0;
  // Each time lies between its neighbours around the day: T3, T0, T1, T2.
  for (int k = 0; ok && k < 3; ++k) {
    const u16 before = times[(k + 3) % 4], after = times[k + 1];
    // Each of T0, T1 and T2 is tested against the window from its predecessor to its successor.
    // All three values are packed by EveryDay with the seven weekday bits 127 in the top byte, the
    // hour in bits 16..23 and the minute in bits 8..15; 7:18 gives 0x7F071200.
    if (!Clk_InWindow(EveryDay(times[k]), EveryDay(before), EveryDay(after))) ok = 0;
  }
  if (!ok) {
    Msg_ErrorId(CLK_MSG_DAYLIGHT_ORDER, TXT_DAYLIGHT_ORDER);
    // An order error always focuses the first field, whichever time caused it.
    return Dfw_FormAgain(&f->focus, CLK_ID_FIELD_FIRST);
  }
  int changed = 0;
  for (int k = 0; k < 4; ++k)
    if (g_daylight.times[k] != times[k]) changed = 1;
  // The times are written only when one differs; the switch and the flag below are compared
  // separately.
  if (changed) {
    Ewin_SetModified();
    for (int k = 0; k < 4; ++k) g_daylight.times[k] = times[k];
  }
  const int enabled = int(f->checks & 1);
  const u32 flags = Genl_GetKeptFlags();
  const u32 newFlags = (f->checks & 2) ? (flags | GENL_FLAG_DAYLIGHT_VARIANT) : (flags & ~u32(GENL_FLAG_DAYLIGHT_VARIANT));
  if (enabled != g_daylight.enabled || newFlags != flags) Ewin_SetModified();
  g_daylight.enabled = enabled;
  Genl_SetKeptFlags(newFlags);
  Disp_UpdateDaylightPhase();
  Map_InvalidateViews(MAP_INVALIDATE_PICTURE);
  return DFW_FORM_STORED;
}

// ---------------------------------------------------------------- descriptors

namespace {

// One row per dialog. Labels take consecutive texts from firstLabel, and the check box captions
// continue after the labels. Each field's lo/hi is its spin range, and DFW_SPIN_WEEKDAY in both
// marks a weekday field.
struct ClkTemplate {
  u32 id;
  u16 title, help;
  u8 fields;
  u8 checks;
  u16 firstLabel;  // the labels of the statics in text order
  u8 labels;
  struct Range {
    i32 lo, hi;
  } ranges[CLK_FORM_FIELDS];
};

// The field and check counts must match what each fill and apply function uses: for example 7
// fields for the rate form, and 8 fields with 2 checks for daylight.
const ClkTemplate kTemplates[] = {
    {CLK_DLG_SPEED, CLK_TEXT_SPEED_TITLE, CLK_HELP_SPEED, 2, 1, CLK_TEXT_SPEED_LABELS, 2, {{1, 20}, {1, 5000}}},
    {CLK_DLG_RATE,
     CLK_TEXT_RATE_TITLE,
     CLK_HELP_RATE,
     7,
     1,
     CLK_TEXT_RATE_LABELS,
     3,
     {{2, 90}, {0, 32767}, {0, 32767}, {2, 512}, {2, 512}, {2, 512}, {2, 512}}},
    {CLK_DLG_SET,
     CLK_TEXT_SET_TITLE,
     CLK_HELP_SET,
     4,
     1,
     CLK_TEXT_SET_LABELS,
     4,
     {{0, 23}, {0, 59}, {0, 59}, {DFW_SPIN_WEEKDAY, DFW_SPIN_WEEKDAY}}},
    {CLK_DLG_ALARM,
     CLK_TEXT_ALARM_TITLE,
     CLK_HELP_ALARM,
     4,
     0,
     CLK_TEXT_ALARM_LABELS,
     4,
     {{0, 23}, {0, 59}, {DFW_SPIN_WEEKDAY, DFW_SPIN_WEEKDAY}, {0, 999}}},
    {CLK_DLG_DAYLIGHT,
     CLK_TEXT_DAYLIGHT_TITLE,
     CLK_HELP_DAYLIGHT,
     8,
     2,
     CLK_TEXT_DAYLIGHT_LABELS,
     6,
     {{0, 23}, {0, 59}, {0, 23}, {0, 59}, {0, 23}, {0, 59}, {0, 23}, {0, 59}}},
};

// Linear search by template id; an unknown id gives nullptr, and the build then fails with 1.
const ClkTemplate* TemplateOf(u32 id) {
  for (const ClkTemplate& t : kTemplates)
    if (t.id == id) return &t;
  return nullptr;
}

}  // namespace

int Dlg_BuildClockDesc(DlgBuild* b, u32 templateId, ClkForm* f) {
  const ClkTemplate* t = TemplateOf(templateId);
  if (!t) return 1;
  Dfw_AddTitle(b, t->title, t->help, f->focus);
  // Label i gets control id 190+i and text firstLabel+i. For daylight that means 6 labels with
  // texts 18501..18506.
  for (u16 i = 0; i < t->labels; ++i) Dfw_AddStatic(b, u16(CLK_ID_LABEL_FIRST + i), u16(t->firstLabel + i));
  for (u16 i = 0; i < t->fields; ++i)
    Dfw_AddEdit(b, u16(CLK_ID_FIELD_FIRST + i), f->field[i], CLK_FORM_UNITS, DLG_EDIT_SPIN | DLG_EDIT_TRIM,
                t->ranges[i].lo, t->ranges[i].hi);
  // Check i gets id 470+i, its caption text is firstLabel + labels + i (18507 and 18508 for
  // daylight), and its initial state comes from bit i of the form.
  for (u16 i = 0; i < t->checks; ++i)
    Dfw_AddCheck(b, u16(CLK_ID_CHECK_FIRST + i), u16(t->firstLabel + t->labels + i),
                 (f->checks >> i & 1) ? DLG_BUTTON_CHECKED : 0);
  return Dfw_BuildEndOkCancelHelp(b);
}

namespace {

int BuildForm(DlgBuild* b, ClkForm* f) { return Dlg_BuildClockDesc(b, f->templateId, f); }

// Only the check boxes are read here. Bits are cleared first, and ids 470 and 471 are read for
// every template.
void ReadForm(const DlgDesc* desc, ClkForm* f) {
  f->checks = 0;
  for (int i = 0; i < 2; ++i)
    if (Dfw_IsChecked(desc, CLK_ID_CHECK_FIRST + i)) f->checks |= 1u << i;
}

// Every clock dialog is shown, checked and shown again at the first bad
// field, until stored or cancelled.
void RunForm(u32 templateId, void (*fill)(ClkForm*), int (*apply)(ClkForm*)) {
  ClkForm f;
  // The fill functions start with Clear, so the uninitialised form is fully set here.
  fill(&f);
  // Set after fill because Clear zeroes templateId, and BuildForm needs it to find the row.
  f.templateId = templateId;
  const DfwForm<ClkForm> steps = {templateId, nullptr, BuildForm, ReadForm, apply, nullptr, nullptr};
  // The result is unused; each apply function stores its own values before answering
  // DFW_FORM_STORED.
  Dfw_RunForm(&steps, &f);
}

}  // namespace

void Dlg_SimSpeed(void) { RunForm(CLK_DLG_SPEED, Dlg_FillSpeedForm, Dlg_ApplySpeedForm); }
void Dlg_SimRateSettings(void) { RunForm(CLK_DLG_RATE, Dlg_FillRateForm, Dlg_ApplyRateForm); }
void Dlg_SetClock(void) { RunForm(CLK_DLG_SET, Dlg_FillClockForm, Dlg_ApplyClockForm); }
void Dlg_AlarmSettings(void) { RunForm(CLK_DLG_ALARM, Dlg_FillAlarmForm, Dlg_ApplyAlarmForm); }
void Dlg_DaylightTimes(void) { RunForm(CLK_DLG_DAYLIGHT, Dlg_FillDaylightForm, Dlg_ApplyDaylightForm); }

// ---------------------------------------------------------------- the panel and the alarm action

void Dlg_ClockText(wch* buf, int size, int running) {
  if (!running) {
    Fmt_Print(buf, size, u"%s", Lng_GetText(TXT_STOPPED));
    return;
  }
  const SimClock& c = g_simClock;
  // An alarm hour of 255 means no alarm, shown as dashes in the shape of the full text.
  if (c.alarmHour == 255) {
    Fmt_Print(buf, size, u"---:---:--:--");
    return;
  }
  wch skip[8], day[CLK_FORM_UNITS];
  if (c.alarmRepeat > 0) Fmt_Print(skip, 8, u"%3u", c.alarmRepeat);
  else Fmt_Print(skip, 8, u"---");
  WeekdayName(day, c.alarmWeekday);
  Fmt_Print(buf, size, u"%s:%3s:%2u:%02u", skip, day, u32(c.alarmHour), u32(c.alarmMinute));
}

// The field is redrawn and the run stopped before the question is shown. The sound is requested
// only when output is on and the alarm option is set, and Yes opens the alarm dialog.
void Dlg_ClockAlarm(void) {
  Dlg_ShowClockText(nullptr);
  Ewin_RunStop(EWIN_RUN_STOP);
  wch text[200];
  Fmt_Print(text, 200, Lng_GetFormat(TXT_ALARM_TEXT, "ii"), u32(g_simClock.alarmHour), u32(g_simClock.alarmMinute));
  if (Snd_OutputOn() && (Snd_GetOptions() & SND_OPT_ALARM)) Snd_PostRequest(SND_SLOT_ALARM, SND_REQ_SLOT);
  if (Msg_Box(text, Lng_GetText(TXT_ALARM_TITLE), CLK_MSG_ALARM_ASK, MSG_FLAG_YESNO | 2) == DLG_RESULT_YES)
    Dlg_AlarmSettings();
}

void Dlg_ShowClockText(void* dc) {
  wch text[40];
  // The simulation's run flag chooses between the stopped text and the alarm text.
  Dlg_ClockText(text, 40, SimRunFlag);
  Ewin_PlatformDrawField(dc, 27, text, 0);
}

// ---------------------------------------------------------------- registration

const ModReg* ClkDlg_Registration(void) {
  // The five menu commands map directly onto the five form runners.
  static const CmdEntry commands[] = {
      {CMD_SIM_SPEED, Dlg_SimSpeed},
      {CMD_RATE_SETTINGS, Dlg_SimRateSettings},
      {CMD_SET_CLOCK, Dlg_SetClock},
      {CMD_CLOCK_ALARM, Dlg_AlarmSettings},
      {CMD_DAYLIGHT_TIMES, Dlg_DaylightTimes},
  };
  // Commands are the only table this module registers.
  static const ModReg table = {"clkdlg", MODREG_LINES(commands), nullptr, 0, nullptr, 0, nullptr, 0};
  return &table;
}
