// The time shift of a weekday's schedule page (template 44): every time of
// the 24 hour lines moved by a span, wrapped into the day and filed into the
// line of its new hour. The timetable point and signal installation dialogs
// use it on the hour lines they show.
//
// The shift and the form are portable; the framework runs the template.
// Natively no dialog runs unless a native answer is installed
// (platform/dfw.h). Main thread only.
#pragma once

// Control ids of the template, shared with resources/dialogs.rc (plain
// defines, since windres reads this block).
#define TSH_ID_HOUR_LABEL 190
#define TSH_ID_HOUR 140
#define TSH_ID_MINUTE_LABEL 191
#define TSH_ID_MINUTE 141
#define TSH_ID_SECOND_LABEL 192
#define TSH_ID_SECOND 142
#define TSH_ID_EARLIER 400
#define TSH_ID_LATER 401

#ifndef RC_INVOKED
#include "platform/dfw.h"
#include "model/sched.h"
#include "platform/types.h"

enum { TSH_DLG = 44 };
enum { TSH_MSG_RANGE = 774, TSH_MSG_FULL = 775 };

// Moves every time of lines (RULE_HOUR_LINES slots of RULE_HOUR_LINE units)
// by span seconds. 0 done or nothing to do (a span of 0); 1 the span lies
// outside -86400..86400; 1 + h when hour line h does not parse or would
// reach RULE_HOUR_LINE characters (message 775): the lines are then as
// they were.
int Dlg_ShiftScheduleTimes(wch* lines, i32 span);
// The dialog's form: the three fields, later or earlier, the title's mode
// and the span OK read.
struct TshForm {
  wch hour[8], minute[8], second[8];
  int later, mode;
  i32 focus, span;
};
// The span the dialog's fields give: hour, minute and second (an unreadable
// field counts as 0), negative when earlier. 0 with *span, or the control
// of the first field outside its range (message 774 shown).
int Tsh_ReadSpan(const wch* hour, const wch* minute, const wch* second, int earlier, i32* span);
// Asks for the span (mode 0 titles it 21540, else 21550; a field outside its
// range asks again) and shifts the lines. The shift's result; 0 also when
// cancelled.
int Dlg_EditTimeEntry(int mode, wch* lines);
#endif  // RC_INVOKED
