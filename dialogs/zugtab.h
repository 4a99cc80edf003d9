// The train table (template 108) with its filter (template 107), the
// splitting of a train (template 122), the rows of the vehicle-set and
// vehicle lists and the vehicle-set search filter.
//
// The portable half owns the table options (kept in the settings), the
// vehicle-set filter and the table's rows: which trains pass the filter,
// and the text of each row. The framework runs the templates, the table
// with its procedure in the window half (zugdlg_win32). Main thread only.
#pragma once

// Control ids of the templates, shared with resources/dialogs.rc (plain
// defines, since windres reads this block).
// The filter (template 107): the line pattern, depot place and weekday
// with their labels, and what the pattern is matched against.
#define ZUG_FILTER_PATTERN 140
#define ZUG_FILTER_DEPOT 141
#define ZUG_FILTER_WEEKDAY 142
#define ZUG_FILTER_PATTERN_LABEL 190
#define ZUG_FILTER_DEPOT_LABEL 191
#define ZUG_FILTER_WEEKDAY_LABEL 192
#define ZUG_FILTER_MATCH_LINE 400
#define ZUG_FILTER_MATCH_CUR_LINE 401
#define ZUG_FILTER_MATCH_BOTH 402
// The table (template 108): the headings of the rows' two lines, the count
// and the total running time, and the buttons.
#define ZUG_TABLE_HEADING 190
#define ZUG_TABLE_HEADING2 191
#define ZUG_TABLE_COUNT 223
#define ZUG_TABLE_TOTAL 224
#define ZUG_TABLE_ROW_FORM 120     // one or two lines (Insert)
#define ZUG_TABLE_PROPERTIES 121
#define ZUG_TABLE_SHOW 122
#define ZUG_TABLE_FOLLOW 123
#define ZUG_TABLE_NEW 124
// Splitting (template 122): the vehicle to split behind and its label; the
// composition is drawn in ZUG_TRAIN_STRIP.
#define ZUG_SPLIT_BEHIND 140
#define ZUG_SPLIT_BEHIND_LABEL 190

#ifndef RC_INVOKED
#include "platform/dfw.h"
#include "operation/trn.h"
#include "platform/types.h"

// Numbered messages, the texts the module shows and its help topics.
enum {
  ZUGTAB_MSG_SPLIT_POSITION = 481,
  ZUGTAB_MSG_TABLE_FULL = 489,
  ZUGTAB_MSG_TRAIN_NOT_SPLIT = 480
};
enum {
  ZUGTAB_TEXT_WEEKDAY_LETTERS = 19099,
  ZUGTAB_TEXT_SPLIT_POSITION = 19077,
  ZUGTAB_TEXT_EVERY_DAY = 19246,
  ZUGTAB_TEXT_TRAIN_TABLE = 19620,
  ZUGTAB_TEXT_LINE = 19672,
  ZUGTAB_TEXT_DEPOT = 19673,
  ZUGTAB_TEXT_WEEKDAY = 19674,
  ZUGTAB_TEXT_MATCH_FIRST = 19675,
  ZUGTAB_TEXT_TABLE_FULL = 19303,
  ZUGTAB_TEXT_TRAINS = 19670,
  ZUGTAB_TEXT_TOTAL_RUNNING_TIME = 19671,
  ZUGTAB_TEXT_HEAD_LINE1 = 19621,
  ZUGTAB_TEXT_HEAD_LINE2 = 19627,
  ZUGTAB_TEXT_ONE_TWO_LINES = 19626,
  ZUGTAB_TEXT_CAPTION_FIRST = 19622,
  ZUGTAB_TEXT_SPLIT_TRAIN = 19150,
  ZUGTAB_TEXT_SPLIT_BEHIND_VEHICLE = 19151,
  ZUGTAB_TEXT_TRAIN_NOT_SPLIT = 19078
};

enum { ZUG_DLG_TABLE_FILTER = 107, ZUG_DLG_TABLE = 108, ZUG_DLG_SPLIT = 122 };

// ---------------------------------------------------------------- options
// TrainTableOptions: exactly one of bits 1 (one-line rows) and 2 (two-line
// rows); bit 4 matches the pattern against the line, bit 8 against the
// current line, at least one of them.
enum : u32 { ZUG_TABLE_ONE_LINE = 1, ZUG_TABLE_TWO_LINES = 2, ZUG_TABLE_LINE = 4, ZUG_TABLE_CUR_LINE = 8 };
// 1 (the word stays) for a word that breaks the rules, else stored and 0.
int Zug_SetTableOptions(u32 options);
u32 Zug_GetTableOptions(void);

// ---------------------------------------------------------------- the filter
enum { ZUG_PATTERN_LEN = 8 };
// A typed pattern as 8 characters: leading blanks dropped, a "*" fills the
// rest with "?", a shorter pattern right-aligned with blanks; an empty one
// is all "?".
void Zug_NormalizeLinePattern(const wch* typed, wch pattern[ZUG_PATTERN_LEN + 1]);
// The padded name matches the pattern: all 8 characters equal, letters
// without case, "?" matching any character; while the pattern ends in "?"
// it is tried again shifted one place right with a blank in front.
int Zug_MatchLinePattern(const wch* pattern, const wch* name);
struct ZugTableFilter {
  wch pattern[ZUG_PATTERN_LEN + 1];
  u32 depot, place;  // 0: any
  u32 weekdays;      // mask of days, 127 every day
  u32 vehicle;       // 0: any
};
// The train passes the filter (depot, line and vehicle tests, and it runs on
// one of the days).
int Zug_TrainPasses(const TrainRec* t, const ZugTableFilter* filter);
// The list indexes of the trains that pass, in list order, into rows (room
// for max); their number.
u32 Zug_TableRows(const ZugTableFilter* filter, i32* rows, u32 max);
// A row of the table (one line of text) for the train: number, line and
// current line, letters, track kind, values, state letters, then timetable A's
// first time of day and its run (12 characters). The place of the two state
// letters in the
// text (drawn in their colours), -1 when they did not fit.
i32 Zug_TableRowText(const TrainRec* t, wch* out, i32 size);
// The second line of a two-line row (after the picture of the first
// vehicles): home place, timetable B's first time and run, then the time of
// day of each route point of timetable A.
void Zug_TableRowText2(const TrainRec* t, wch* out, i32 size);
// A route point's stored time as minutes of its day, -1 none.
i32 Zug_RouteMinutes(u32 time);
// A timetable's first time of day (*start, -1 none) and the minutes from its
// first route point to its last, each later point past midnight when it lies
// earlier in the day; -1 with fewer than two points.
i32 Zug_TimetableSpan(const u32* times, i32* start);
// The minutes of both timetables' runs: what static 224 sums.
u32 Zug_TrainMinutes(const TrainRec* t);
// "%2i:%02i" ("----" for -1) and "%3u:%02u" ("---:--" for -1).
enum { ZUG_TIME_TEXT = 12 };
void Zug_FormatTimeOfDay(i32 minutes, wch* out);
void Zug_FormatDuration(i32 minutes, wch* out);
// The table's title: "%s (%s: %s  %s: %s  %s: %s  %s)" of text 19620, the
// labels 19672-19674 with the pattern, the depot (or "*") and the weekday
// text (19246 for every day), and the vehicle the table is limited to.
void Zug_TableTitle(const ZugTableFilter* filter, wch* out, i32 size);
// The filter dialog's pattern: the name of the line in the shared line field,
// or "????????" when it names none.
void Zug_FilterPattern(const wch* lineField, wch* out);
// Switches the row form (bits 1 and 2 toggle); the new options.
u32 Zug_ToggleTableRows(void);

// ---------------------------------------------------------------- list rows
// The letter of the larger pictures a vehicle has: a character of text
// 19099 (none, zoom 2 only, zoom 4 only, both); "?" when the text is short.
wch Zug_ZoomLetter(u32 vehicle);
enum { ZUG_SET_ROW_UNITS = 45, ZUG_SET_NAME_LEN = 32 };
// Inserts a set row (2, set id, 0, the name in 32 characters, 2, its number,
// 0) into the list text of buffer (size units; used units in use, without
// the closing 0), in order of the names; the new used length, -1 when it
// does not fit (nothing written).
i32 Zug_AddListRow(wch* buffer, i32 size, i32 used, u32 setId, const wch* name);

// ---------------------------------------------------------------- vehicle-set filter
enum { ZUG_SEARCH_TEXTS = 3, ZUG_SEARCH_SIZE = 33 };
struct VehicleSetFilter {
  u32 flags;
  wch text[ZUG_SEARCH_TEXTS][ZUG_SEARCH_SIZE];
};
// Stores the word and each text shorter than 33 characters (a longer one
// empties that text).
void FzgSatz_SetFilter(u32 flags, const wch* const texts[ZUG_SEARCH_TEXTS]);
// Copies the texts out (each may be null) and returns the word.
u32 FzgSatz_GetFilter(wch* texts[ZUG_SEARCH_TEXTS]);

// ---------------------------------------------------------------- commands
// Train table with the filter dialog (menu 374).
void Zug_TableWithFilter(void);
// Runs the table until the user leaves it.
void Zug_ShowTable(const wch* pattern, u32 depot, u32 place, u32 weekdays, u32 vehicle);
// The split dialog for the train at the list index; 0 split or left.
int Zug_SplitTrain(i32 index);
// The position the split dialog takes: 1 refused with message 481 (the
// bounds shown), else 0 and *position (0 takes the stored vehicle index).
int Zug_CheckSplitPosition(const TrainRec* t, i32 typed, i32* position);
// The message of a result of the railway operation's split: 0 none.
u32 Zug_SplitMessage(int result, u32* text);

// The list index of the train of a table row (-1 none); the selected row,
// kept while the program runs.
i32 Zug_TableTrain(i32 row);
i32 Zug_TableRow(void);
void Zug_SetTableRow(i32 row);
// The train table command for start-up (shell/modreg).
struct ModReg;
const ModReg* ZugTab_Registration(void);

#endif  // RC_INVOKED
