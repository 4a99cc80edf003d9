// The clock dialogs: the speed step and delay factor (template 60), the
// clock (61), its alarm (62), the layout's rate settings (65) and the four
// daylight times (66); the alarm action the clock calls and the alarm text of
// the control panel.
//
// Every dialog is a form of text fields and check boxes: filled from the
// clock, shown through the generic dialog procedure, and checked after OK
// in a fixed order. The first bad field shows its numbered message and the
// dialog opens again with the focus on it; nothing is stored until every
// field is good, and Cancel stores nothing. Forms and their checks are
// portable; the framework's generic procedure runs the templates. Main thread only.
#pragma once

// Control ids of the five templates, shared with resources/dialogs.rc
// (plain defines, since windres reads this block). Every template is rows
// of like controls, which the forms walk by index: the labels in text
// order, the fields (a field's spin bar is its id + IDC_SPIN_OFFSET) and
// the check boxes.
#define CLK_ID_LABEL_FIRST 190  // 190..195
#define CLK_ID_FIELD_FIRST 140  // 140..147: ClkForm::field[0..7]
#define CLK_ID_CHECK_FIRST 470  // 470, 471: bits 0 and 1 of ClkForm::checks

#ifndef RC_INVOKED
#include "platform/dfw.h"
#include "platform/types.h"

// Numbered messages, the texts the module shows and its help topics.
enum {
  CLK_MSG_FIELD_NOT_A_NUMBER = 338,
  CLK_MSG_SCALE_RANGE = 339,
  CLK_MSG_POSITION_RANGE = 336,
  CLK_MSG_SIZE_RANGE = 337,
  CLK_MSG_DAYLIGHT_ORDER = 340,
  CLK_MSG_ALARM_ASK = 346,
  CLK_MSG_SPEED_RANGE = 332,
  CLK_MSG_SPEED_NOT_A_NUMBER = 331,
  CLK_MSG_DELAY_RANGE = 334,
  CLK_MSG_DELAY_NOT_A_NUMBER = 333
};
enum {
  CLK_TEXT_SPEED_TITLE = 18420,
  CLK_TEXT_RATE_TITLE = 18440,
  CLK_TEXT_SET_TITLE = 18460,
  CLK_TEXT_ALARM_TITLE = 18480,
  CLK_TEXT_DAYLIGHT_TITLE = 18500,
  CLK_TEXT_SPEED_LABELS = 18421,
  CLK_TEXT_RATE_LABELS = 18441,
  CLK_TEXT_SET_LABELS = 18461,  // hour, minute, second, weekday
  CLK_TEXT_HOUR = CLK_TEXT_SET_LABELS,  // the labels other dialogs' time fields borrow
  CLK_TEXT_MINUTE = CLK_TEXT_SET_LABELS + 1,
  CLK_TEXT_ALARM_LABELS = 18481,
  CLK_TEXT_DAYLIGHT_LABELS = 18501
};
enum {
  CLK_HELP_SPEED = 41008,
  CLK_HELP_RATE = 41009,
  CLK_HELP_SET = 41010,
  CLK_HELP_ALARM = 41031,
  CLK_HELP_DAYLIGHT = 41001
};

enum { CLK_DLG_SPEED = 60, CLK_DLG_SET = 61, CLK_DLG_ALARM = 62, CLK_DLG_RATE = 65, CLK_DLG_DAYLIGHT = 66 };
enum { CLK_FORM_FIELDS = 8, CLK_FORM_UNITS = 24 };

// The fields as texts, the check boxes as bits.
struct ClkForm {
  wch field[CLK_FORM_FIELDS][CLK_FORM_UNITS];
  u32 checks;
  i32 focus;  // the control that gets the focus, -1 none
  u32 templateId;
};

// The checks after OK answer DFW_FORM_STORED or DFW_FORM_AGAIN.

void Dlg_FillSpeedForm(ClkForm* f);
int Dlg_ApplySpeedForm(ClkForm* f);
void Dlg_FillRateForm(ClkForm* f);
int Dlg_ApplyRateForm(ClkForm* f);
void Dlg_FillClockForm(ClkForm* f);
int Dlg_ApplyClockForm(ClkForm* f);
void Dlg_FillAlarmForm(ClkForm* f);
int Dlg_ApplyAlarmForm(ClkForm* f);
void Dlg_FillDaylightForm(ClkForm* f);
int Dlg_ApplyDaylightForm(ClkForm* f);
// The descriptor of a template over its form.
int Dlg_BuildClockDesc(DlgBuild* b, u32 templateId, ClkForm* f);

// The menu commands 385, 388, 386, 387 and 433.
void Dlg_SimSpeed(void);
void Dlg_SimRateSettings(void);
void Dlg_SetClock(void);
void Dlg_AlarmSettings(void);
void Dlg_DaylightTimes(void);

// The alarm text of the control panel: text 18486 while the simulation is
// stopped; with an alarm "skip:weekday:hour:minute"; without one dashes.
void Dlg_ClockText(wch* buf, int size, int running);
// Draws the alarm text into the panel's alarm field; dc null: the frame's.
void Dlg_ShowClockText(void* dc);
// The alarm action: the field redrawn, the simulation stopped, the alarm
// sound requested, and question 346, whose Yes opens the alarm dialog.
void Dlg_ClockAlarm(void);

// The clock commands for start-up (shell/modreg).
struct ModReg;
const ModReg* ClkDlg_Registration(void);

#endif  // RC_INVOKED
