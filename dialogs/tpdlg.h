// The timetable point dialog (template 42): the point's name (the spin keys
// step through the point names), the directions of the cell, its display
// style, its rule, and its weekly schedule shown one weekday page at a time
// (keys F2 to F8 show Monday to Sunday; the weekday boxes say which days
// the shown page is for); the kept departures, the times that empty them,
// the two messages and the stop time in a sub-dialog (template 43); copy
// and paste of the whole point through the clipboard; the time shift of the
// shown page; and the list of the timetable points (template 48).
//
// The portable half fills the form from the timetable point module, checks
// it in the dialog's order with its numbered messages and stores through
// the module's operations; the framework runs the templates, template 42
// and the list with the window half's own procedures. Natively no dialog runs unless a
// native answer is installed (platform/dfw.h). Main thread only.
#pragma once

// Control ids of the templates, shared with resources/tpdlg.rc (plain
// defines, since windres reads this block). Rows of like controls are
// named by their first control.
// Template 42: the fields (the 24 hour lines, a line's spin bar its id +
// IDC_SPIN_OFFSET), the direction radios, the weekday boxes, the buttons;
// the labels of name, rule, hours, weekdays and style, and the hour
// numbers beside the hour lines.
#define TPD_ID_NAME 140
#define TPD_ID_RULE 141
#define TPD_ID_HOUR_FIRST 142  // 142..165
#define TPD_ID_DIRECTION 400   // 400..402
#define TPD_ID_DAY_FIRST 470   // 470..476
#define TPD_BTN_INFO 103
#define TPD_BTN_COPY 104
#define TPD_BTN_PASTE 105
#define TPD_BTN_SETTINGS 120
#define TPD_BTN_SHIFT 121
#define TPD_ID_NAME_LABEL 190
#define TPD_ID_RULE_LABEL 191
#define TPD_ID_HOURS_LABEL 192
#define TPD_ID_DAYS_LABEL 193
#define TPD_ID_STYLE_LABEL 194
#define TPD_ID_HOUR_LABEL_FIRST 200  // 200..223
// Template 43: the fields, the two reports, the labels.
#define TPD_ID_CAPACITY 140
#define TPD_ID_QUEUE 141
#define TPD_ID_RESET_FIRST 142  // 142..147
#define TPD_ID_EXTRA 148
#define TPD_ID_REPORT_IDLE 470
#define TPD_ID_REPORT_LATE 471
#define TPD_ID_CAPACITY_LABEL 190
#define TPD_ID_QUEUE_LABEL 191
#define TPD_ID_RESETS_LABEL 192
#define TPD_ID_EXTRA_LABEL 193

#ifndef RC_INVOKED
#include "dialogs/eldlg.h"
#include "platform/dfw.h"
#include "model/rule.h"
#include "model/sched.h"
#include "model/tp.h"
#include "platform/types.h"

enum { TPD_DLG = 42, TPD_DLG_SETTINGS = 43, TPD_DLG_LIST = 48 };
// The end codes of keys F2 to F8 in template 42: the weekday pages.
enum { TPD_END_DAY_FIRST = 131, TPD_END_DAY_LAST = 137 };
// The name field takes more than a name holds, so that a long name is told.
enum { TPD_NAME_FIELD = 40, TPD_NUMBER_FIELD = 8, TPD_TIME_FIELD = 40, TPD_EXTRA_SECONDS_MAX = 600 };
// The flags that pick the answer for a train the rule does not take.
enum : u32 { TPD_REFUSE_FLAGS = TP_F_REFUSE2 | TP_F_REFUSE3 | TP_F_REFUSE4 };

struct TpForm : EldCellForm {
  u32 parts;  // cells of the point, 0 for a new one
  u32 id;
  u32 kind, kindLow, kindHigh, dirMask, flags, capacity, queueCount, extra;
  PackedWeekTime resets[TP_RESET_TIMES];
  wch name[TPD_NAME_FIELD];
  wch rule[RULE_TEXT_SIZE];
  // The shown weekday (1..7), the days its page is for (bit d - 1) and the
  // page's 24 hour lines.
  int day;
  u32 dayMask;
  wch lines[RULE_HOUR_LINES * RULE_HOUR_LINE];
  u8 (*days)[TIM_DAY_SIZE];  // the week as the dialog holds it
  // What was read, to tell whether OK changes anything.
  wch readName[TP_NAME_MAX + 1];
  u32 readKind, readDirMask, readFlags, readCapacity, readQueueCount, readExtra;
  PackedWeekTime readResets[TP_RESET_TIMES];
  u8 (*readDays)[TIM_DAY_SIZE];
  u32* readWords;
  u32 readWordCount;
  int stored;  // an OK of this form stored something
};
// The form of the cell's point, or of a new one (a free name, both
// directions of the element, the remembered style, an empty week); shows
// weekday 1. 1 when a point is there, 0 a new one, -1 out of memory (the
// form is then freed).
int Tpd_FillForm(TpForm* f, i32 x, i32 y, i32 level, u32 code);
void Tpd_FreeForm(TpForm* f);
// The shown page into the week for the checked days, then weekday day
// (1..7) shown with the boxes of every day that has the same times. 0; a
// page that does not parse stays shown with the focus on its bad line
// (message shown) and gives that control.
i32 Tpd_ShowDay(TpForm* f, int day);

// The name as a point's name: a token of at most 16 characters into token.
// 0; else the numbered message (882 none, 883 a character a name cannot
// hold, 884 too long, 885 other) is shown and 1 returned.
int Tpd_CheckName(const wch* field, wch* token);
// The form's steps for Dfw_RunForm (its descriptor, the read-back, OK).
// OK: the name (882..885), the rename questions (887 all parts or this one,
// 888 taken, 889 and 890 join the other point), the rule and the shown page,
// then name, style, directions and settings (816, 817, 818, 876), then rule
// and week (860). Nothing is stored when nothing differs from what was read
// (DFW_FORM_UNCHANGED); out of memory DFW_FORM_REFUSED. A page or lists
// refused after the name was stored answer DFW_FORM_AGAIN with the form's
// stored set.
extern const DfwForm<TpForm> g_tpdForm;

// The clipboard's extra line of a point: refusal kind (0 none, 1..3 for
// flags 1, 32, 64), the two message switches (1 on: flag 4 or 8 clear),
// kept departures, kept now, the six reset times and the stop time (-1
// none).
void Tpd_FormatExtraLine(const TpForm* f, wch* out, i32 size);
// Reads it into the form as the paste takes it; 1 when it is no such line.
int Tpd_ReadExtraLine(const wch* line, TpForm* f);
// Copy (104) and paste (105) of the point through the clipboard: name,
// rule, the week and the extra line. 0 done; the copy's failure shows 880.
int Tpd_CopyForm(TpForm* f);
int Tpd_PasteForm(TpForm* f);

// The sub-dialog's fields checked in order: kept departures and kept now
// 0..60 (877), kept now not above kept departures (878), the six reset
// times (a week time each, empty for none; the time reader's messages,
// 356 for weekdays without a time),
// the stop time 0..600 seconds (786), empty for none. 0 with the form set;
// else the control of the first bad field (its message shown), the form
// unchanged.
struct TpSettingsText {
  wch capacity[TPD_NUMBER_FIELD], queue[TPD_NUMBER_FIELD], extra[TPD_NUMBER_FIELD];
  wch resets[TP_RESET_TIMES][TPD_TIME_FIELD];
};
void Tpd_SettingsText(const TpForm* f, TpSettingsText* t);
i32 Tpd_ReadSettings(const TpSettingsText* t, const TpSettingsText* shown, int reportIdle, int reportLate,
                     TpForm* f);
// The sub-dialog (template 43) over the form; 1 when OK changed it.
int Tpd_EditSettings(TpForm* f);

// The timetable point dialog of the cell: 2 once anything was stored, else
// 1 (a placement stops on 1).
int Dlg_EditTp(i32 x, i32 y, i32 level, u32 code);

// ---------------------------------------------------------------- the list
// The timetable points in name order as a keyed item block (key: the row
// + 1), one row per cell of a point, main cell first: the opening highlight
// mark 6 (its five parameter units blanks), the name in 16 places, the
// closing mark 6, a blank, the cell's style ("%u", a blank for 0), two
// blanks, the departures kept now ("%2u"), else the first two characters of
// text 21251 when the point keeps departures or of 21249, two blanks and
// the mark of the two message switches (texts 21255..21258). At most
// TPD_ROW_UNITS units a row; the cell of each row into positions (3 values:
// x, y, level). A block with fewer than TPD_ROW_UNITS units left ends the
// filling with warning 840. The rows written.
enum { TPD_ROW_UNITS = 38 };
i32 Dlg_FillTpListText(wch* block, i32 units, i32* positions);
// The list of the timetable points (template 48; needs an active view and a
// point): 1 with the chosen cell (the active view is centred on it), 0 none.
int Dlg_PickTp(i32* x, i32* y, i32* level);

// The timetable point list command and the point dialog for start-up (shell/modreg).
struct ModReg;
const ModReg* TpDlg_Registration(void);

#endif  // RC_INVOKED
