// The signal dialogs: the installation manager (list template 97, runner,
// name prompt 98), the installation dialog (template 95), the element list
// (template 99) and the element dialog of each signal type (templates 90 to
// 94), with the picture styles of the element's chooser and their
// description.
//
// The forms, their checks in order with the numbered messages, the rows of
// the lists, the id-list compaction, the filters and the picture tables are
// portable; the framework runs the templates, with the window half's
// procedures (sigdlg_win32) for the lists' selection and the F4/F7 keys and
// the picture description.
// Natively the test's stand-in user answers every dialog.
//
// Owns the current installation and list mode between runs, the picture
// setting and the display style of each signal type, and the flags new
// elements take. Main thread only.
#pragma once

// Control ids of the signal templates, shared with resources/signals.rc and
// resources/sigtimes.rc (plain defines, since windres reads this block).
// Rows of like controls are named by their first control.
// The element dialog (templates 90..94): fields, their labels in the order
// of the element labels' texts, options, styles, the chooser's
// description and the buttons.
#define SIGDLG_EL_NAME 140
#define SIGDLG_EL_CONDITION 141
#define SIGDLG_EL_LIST1 142
#define SIGDLG_EL_LIST2 143
#define SIGDLG_EL_SWITCH_TIME 144
#define SIGDLG_EL_RULES 145
#define SIGDLG_EL_PLACES 146
#define SIGDLG_EL_PASS_SPEED 147
#define SIGDLG_EL_BOUND 160
#define SIGDLG_EL_SPEED 161
#define SIGDLG_EL_NAME_LABEL 200
#define SIGDLG_EL_CONDITION_LABEL 201
#define SIGDLG_EL_LIST1_LABEL 202
#define SIGDLG_EL_LIST2_LABEL 203
#define SIGDLG_EL_SWITCH_TIME_LABEL 204
#define SIGDLG_EL_PASS_SPEED_LABEL 205
#define SIGDLG_EL_BOUND_LABEL 206
#define SIGDLG_EL_SPEED_LABEL 207
#define SIGDLG_EL_RULES_LABEL 208
#define SIGDLG_EL_PLACES_LABEL 209
#define SIGDLG_EL_STYLE_LABEL 210
#define SIGDLG_EL_PICTURE_LABEL 211
#define SIGDLG_EL_BLINK_INVERTED 470
#define SIGDLG_EL_COUNT_AMOUNT 471
#define SIGDLG_EL_RULES_INVERTED 472
#define SIGDLG_EL_PLACES_INVERTED 473
#define SIGDLG_EL_FIXED 478
#define SIGDLG_EL_STYLE_FIRST 410     // 410..412: display styles 0..2
#define SIGDLG_EL_PICTURE_GROUP 193
#define SIGDLG_EL_PICTURE_NAME 194
#define SIGDLG_EL_PICTURE_TEXT 195
#define SIGDLG_EL_INFO 103
#define SIGDLG_EL_OWN_INSTALLATIONS 120
#define SIGDLG_EL_ALL_INSTALLATIONS 121
#define SIGDLG_EL_INSTALLATION_ELEMENTS 122
#define SIGDLG_EL_GO_TO_BOUND 127
// The installation dialog (templates 95 and 96): name, limits, uses and
// the labels of both in order; with the switching times the hour lines of
// the shown weekday and their labels, the weekdays sharing the page, the
// switching kind and its duration.
#define SIGDLG_IN_NAME 170
#define SIGDLG_IN_FIRST_LIMIT 171
#define SIGDLG_IN_SECOND_LIMIT 172
#define SIGDLG_IN_THIRD_LIMIT 173
#define SIGDLG_IN_NAME_LABEL 190
#define SIGDLG_IN_FIRST_LIMIT_LABEL 191
#define SIGDLG_IN_SECOND_LIMIT_LABEL 192
#define SIGDLG_IN_THIRD_LIMIT_LABEL 193
#define SIGDLG_IN_USES_LABEL_FIRST 194  // 194..197
#define SIGDLG_IN_USES_FIRST 226        // 226..229
#define SIGDLG_IN_HOUR_FIRST 140        // 140..163: hours 0..23
#define SIGDLG_IN_HOUR_LABEL_FIRST 230  // 230..253
#define SIGDLG_IN_WEEKDAY_FIRST 470     // 470..476: weekdays 1..7
#define SIGDLG_IN_KIND_FREE 400
#define SIGDLG_IN_KIND_FULL 401
#define SIGDLG_IN_DURATION_LABEL 198
#define SIGDLG_IN_DURATION 164
#define SIGDLG_IN_INFO 103
#define SIGDLG_IN_COPY 104
#define SIGDLG_IN_PASTE 105
#define SIGDLG_IN_ELEMENTS 122
// Buttons and end codes of the installation dialog. F2..F8 end it with
// SIGDLG_END_WEEKDAY + the weekday (131..137).
#define SIGDLG_END_TIME_SHIFT 120
#define SIGDLG_END_TOGGLE_TIMES 123
#define SIGDLG_END_NEXT_DAY 124
#define SIGDLG_END_WEEKDAY 130
// The installation list (template 97): its label and buttons, which are its
// end codes.
#define SIGDLG_MANAGER_LABEL 190
#define SIGDLG_END_ELEMENTS 120
#define SIGDLG_END_EDIT 121
#define SIGDLG_END_NEW 122
#define SIGDLG_END_DELETE 123
#define SIGDLG_END_SWITCH 124
#define SIGDLG_END_MODE 125
#define SIGDLG_END_INFO 126
// The name prompt (template 98).
#define SIGDLG_PROMPT_LABEL 190
#define SIGDLG_PROMPT_NAME 140
// The element list (template 99): its summary and filter buttons, which are
// its end codes.
#define SIGDLG_ELEMENTS_SUMMARY 190
#define SIGDLG_FILTER_NONE 0
#define SIGDLG_FILTER_ALL 120
#define SIGDLG_FILTER_MAIN 121      // types 1 and 4
#define SIGDLG_FILTER_TYPE2 122
#define SIGDLG_FILTER_TYPE3 123
#define SIGDLG_FILTER_TYPE10 124
#define SIGDLG_FILTER_PLAIN 125     // no condition, no bound element, not type 10
#define SIGDLG_FILTER_NO_LISTS 126

#ifndef RC_INVOKED
#include "platform/dfw.h"
#include "operation/sig.h"
#include "model/sched.h"
#include "platform/tim.h"
#include "platform/lng.h"
#include "platform/types.h"

enum {
  SIGDLG_ELEMENT_TYPE10 = 90,
  SIGDLG_ELEMENT_OTHER = 91,
  SIGDLG_ELEMENT_TYPE4 = 92,
  SIGDLG_ELEMENT_TYPE2 = 93,
  SIGDLG_ELEMENT_TYPE3 = 94,
  SIGDLG_INSTALLATION = 95,
  SIGDLG_INSTALLATION_TIMES = 96,
  SIGDLG_INSTALLATION_LIST = 97,
  SIGDLG_NAME_PROMPT = 98,
  SIGDLG_ELEMENT_LIST = 99
};
// Texts of the signal dialogs (language text numbers).
enum : TextId {
  SIGDLG_TEXT_INFO_EDIT = 2200,
  SIGDLG_TEXT_INFO_NEW = 2201,
  SIGDLG_TEXT_SWITCH_RANGE = 22004,
  SIGDLG_TEXT_INSTALLATION_NAME = 22005,
  SIGDLG_TEXT_DELETE_REFUSED = 22006,
  SIGDLG_TEXT_SPEED_RANGE = 22007,
  SIGDLG_TEXT_CREATE_FAILED = 22008,
  SIGDLG_TEXT_SWITCH_NO_LIST = 22009,
  SIGDLG_TEXT_FIRST_RANGE = 22012,
  SIGDLG_TEXT_SECOND_RANGE = 22013,
  SIGDLG_TEXT_SECOND_ABOVE = 22014,
  SIGDLG_TEXT_THIRD_ABOVE = 22015,
  SIGDLG_TEXT_BAD_ELEMENT_NAME = 22020,
  SIGDLG_TEXT_CELL_HAS_ELEMENT = 22027,
  SIGDLG_TEXT_NOT_ELEMENT = 22021,
  SIGDLG_TEXT_WRONG_BOUND = 22022,
  SIGDLG_TEXT_PASS_SPEED_RANGE = 22025,
  SIGDLG_TEXT_NARROW = 22050,
  SIGDLG_TEXT_CROSSING_ON = 22051,
  SIGDLG_TEXT_CROSSING_OFF = 22052,
  SIGDLG_TEXT_PLAIN = 22053,
  SIGDLG_TEXT_DISTANT = 22054,
  SIGDLG_TEXT_SHUNT = 22056,
  SIGDLG_TEXT_REPEATER = 22057,
  SIGDLG_TEXT_SPEED = 22058,
  SIGDLG_TEXT_ROUTE = 22059,
  SIGDLG_TEXT_GROUP_MAIN = 22061,
  SIGDLG_TEXT_GROUP_DISTANT = 22062,
  SIGDLG_TEXT_GROUP_COMBINED = 22063,
  SIGDLG_TEXT_NO_PICTURE_NAME = 22064,
  SIGDLG_TEXT_FAMILY_FIRST = 22070,
  SIGDLG_TEXT_FAMILY_SECOND = 22071,
  SIGDLG_TEXT_NO_ELEMENTS = 22099,
  SIGDLG_TEXT_LIST_OF = 22100,
  SIGDLG_TEXT_ALL_ELEMENTS = 22101,
  SIGDLG_TEXT_BOUND_TO = 22102,
  SIGDLG_TEXT_ROW_MARKS = 22103,
  SIGDLG_TEXT_SUMMARY_ELEMENTS = 22112,
  SIGDLG_TEXT_SUMMARY_TYPE10 = 22113,
  SIGDLG_TEXT_LIST_ALL = 22160,
  SIGDLG_TEXT_LIST_OF_ELEMENT = 22161,
  SIGDLG_TEXT_LIST_COUNT = 22162,
  SIGDLG_TEXT_NO_INSTALLATIONS = 22164,
  SIGDLG_TEXT_LABEL_IDS = 22185,
  SIGDLG_TEXT_LABEL_ALL = 22187,
  SIGDLG_TEXT_LIST_FREE = 22188,
  SIGDLG_TEXT_INSTALLATION_TITLE = 22200,
  SIGDLG_TEXT_KIND_FREE = 22203,
  SIGDLG_TEXT_KIND_FULL = 22204,
  SIGDLG_TEXT_DURATION = 22213,
  SIGDLG_TEXT_TIME_SHIFT = 22214,
  SIGDLG_TEXT_SHOW_TIMES = 22215,
  SIGDLG_TEXT_HIDE_TIMES = 22216,
  SIGDLG_TEXT_NEXT_DAY = 22217,
  SIGDLG_TEXT_DURATION_RANGE = 22016,
  SIGDLG_TEXT_COPY_FAILED = 22026,
  SIGDLG_TEXT_HOURS = 18100,     // 18100..18123
  SIGDLG_TEXT_INSTALLATION_LABELS = 22205,  // 22205..22212: the fields' labels
  SIGDLG_TEXT_ELEMENTS_BUTTON = 22227,
  SIGDLG_TEXT_ELEMENT_TITLE = 22300,       // 22300 type 4, 22301 other, 22302 type 2, 22303 type 10, 22304 type 3
  SIGDLG_TEXT_ELEMENT_LABELS = 22310,      // 22310..22321: the fields' labels
  SIGDLG_TEXT_STYLE_FIRST = 21323,         // the turnouts' style names 1..3
  SIGDLG_TEXT_PROMPT_TITLE = 22330,
  SIGDLG_TEXT_PROMPT_LABEL = 22331,
  SIGDLG_TEXT_MANAGER_BUTTONS = 22170,  // 22170..22176: the installation list's buttons 120..126
  SIGDLG_TEXT_FILTER_BUTTONS = 22104,   // 22104..22110: the element list's filter buttons 120..126
  SIGDLG_TEXT_BLINK_INVERTED = 22323,
  SIGDLG_TEXT_COUNT_AMOUNT = 22324,
  SIGDLG_TEXT_RULES_INVERTED = 22325,
  SIGDLG_TEXT_PLACES_INVERTED = 22326,
  SIGDLG_TEXT_FIXED = 22327,
  SIGDLG_TEXT_OWN_INSTALLATIONS = 22332,
  SIGDLG_TEXT_ALL_INSTALLATIONS = 22333,
  SIGDLG_TEXT_INSTALLATION_ELEMENTS = 22334,
  SIGDLG_TEXT_GO_TO_BOUND = 22335
};
// Help topics.
enum {
  SIGDLG_HELP_LIST = 41100,
  SIGDLG_HELP_PROMPT = 41101,
  SIGDLG_HELP_ELEMENTS = 41103,
  SIGDLG_HELP_TYPE10 = 41104,
  SIGDLG_HELP_TYPE4 = 41105,
  SIGDLG_HELP_TYPE2 = 41106,
  SIGDLG_HELP_INSTALLATION = 41107,
  SIGDLG_HELP_INSTALLATION_TIMES = 41108,
  SIGDLG_HELP_OTHER = 41109,
  SIGDLG_HELP_TYPE3 = 41110
};
// Message numbers.
enum {
  SIGDLG_MSG_PASS_SPEED = 939,       // a warning: the speed is taken as none
  SIGDLG_MSG_ELEMENT_STORE = 941,
  SIGDLG_MSG_NAME_TAKEN = 942,
  SIGDLG_MSG_UNKNOWN = 943,
  SIGDLG_MSG_TIMES_MEMORY = 944,
  SIGDLG_MSG_ELEMENTS_MEMORY = 945,
  SIGDLG_MSG_LIST_FULL = 947,
  SIGDLG_MSG_SPEED = 949,
  SIGDLG_MSG_INSTALLATION_STORE = 952,
  SIGDLG_MSG_CREATE = 953,
  SIGDLG_MSG_NOT_A_NUMBER = 960,     // 960..962: the three limits
  SIGDLG_MSG_FIRST_RANGE = 963,
  SIGDLG_MSG_SECOND_RANGE = 964,
  SIGDLG_MSG_SECOND_ABOVE = 965,
  SIGDLG_MSG_THIRD_ABOVE = 966,
  SIGDLG_MSG_DELETE = 969,
  SIGDLG_MSG_COPY = 970,
  SIGDLG_MSG_DURATION_NUMBER = 971,
  SIGDLG_MSG_DURATION_RANGE = 972,
  SIGDLG_MSG_SWITCH_RANGE = 973,     // a warning: the time is taken as none
  SIGDLG_MSG_SWITCH_NO_LIST = 974,   // a warning: the time is taken as none
  SIGDLG_MSG_BAD_NAME = 975,
  SIGDLG_MSG_INSTALLATION_NAME = 976,
  SIGDLG_MSG_ELEMENT_NAME = 977,
  SIGDLG_MSG_NOT_ELEMENT = 978,
  SIGDLG_MSG_WRONG_BOUND = 979,
  SIGDLG_MSG_TEXT_STORE = 1945,
  SIGDLG_MSG_CELL_HAS_ELEMENT = 1946
};
// Room of the lists' titles with their zero.
enum { SIGDLG_TITLE_UNITS = 120 };
// The most rows the element list shows (its keys are 16 bits, never 0).
enum { SIGDLG_LIST_ROWS_MAX = 65534 };
// List modes of the manager.
enum { SIGDLG_MODE_ALL = 0, SIGDLG_MODE_IDS = 1, SIGDLG_MODE_FREE = 2 };

// ---------------------------------------------------------------- types and pictures
// The signal type of a code: 1, 2, 3, 4 or 10; 0 for a code that is no
// signal shape (types other than these count as 1).
u32 SigDlg_TypeOfCode(u32 code);
// The picture setting of the code's type (its ini key's value).
u32 SigDlg_GetBauform(u32 code);
// The settings of types 1, 2, 3, 4 and 10 (the ini keys BauformHSig,
// BauformVSig, BauformKSig, BauformBUESig and BauformSK). A setter: 0 ok, 1
// out of range (the value is kept).
u32 SigDlg_GetBauformHSig(void);
u32 SigDlg_GetBauformVSig(void);
u32 SigDlg_GetBauformKSig(void);
u32 SigDlg_GetBauformBUESig(void);
u32 SigDlg_GetBauformSK(void);
int SigDlg_SetBauformHSig(u32 value);
int SigDlg_SetBauformVSig(u32 value);
int SigDlg_SetBauformKSig(u32 value);
int SigDlg_SetBauformBUESig(u32 value);
int SigDlg_SetBauformSK(u32 value);
// The display style (0..2) remembered for a type.
u32 SigDlg_GetStyle(u32 type);
void SigDlg_SetStyle(u32 type, u32 style);
// The style of a picture from its class (bit 4 style 1, bit 8 style 2).
u32 SigDlg_StyleOfPicture(u32 type, u32 picture);
// The chooser's entries for the style: (picture << 16) | code each, within
// the shape's picture range; *outSelected the entry whose picture group
// holds current. The entries written; 0 without list or out, or for a code
// that is no signal shape. list has room for 64 entries.
enum { SIGDLG_PICTURES_MAX = 64 };
i32 SigDlg_StylePictures(u32 code, u32 current, u32* list, i32* outSelected);
// The three description texts of a picture (language text numbers, 0 for
// none) and the group number shown with field 193's text (-1 none).
struct SigDlgPictureInfo {
  u32 text193, text194, text195;
  i32 group;
  int named;  // field 194 shows the picture's own name
};
SigDlgPictureInfo SigDlg_PictureTexts(u32 type, u32 code, u32 picture);

// ---------------------------------------------------------------- installation list
// Compacts a zero-ended id list in place: ids outside 1..0x3FFFF and repeats
// are dropped. The ids kept.
i32 SigDlg_CompactIdList(u32* list);
// 1 when the installation is listed in the mode (list: the compacted ids of
// mode 1).
int SigDlg_InstallationListed(const SignalInstallation* a, int mode, const u32* list);
// The row of an installation (symbol string, SIGDLG_ROW_UNITS units).
enum { SIGDLG_ROW_UNITS = 100 };
void SigDlg_FormatInstallationRow(wch* row, const SignalInstallation* a);
// The installations the mode lists, in id order: their ids into
// ids (room entries; may be null to count only) and the row of the current
// installation into *currentRow (0 when it is not listed). The number
// listed; 0 also in mode 1 without an id list.
i32 SigDlg_ListedInstallations(int mode, const u32* list, u32* ids, i32 room, i32* currentRow);
// The text of the list row of an installation id: 0 the empty list's row,
// an id that names no installation "???".
void SigDlg_ListRowText(wch* row, u32 id);
// The row that typing the letter selects: the next one after selected,
// cyclically, whose installation's name starts with the letter (case
// blind); -1 when none.
i32 SigDlg_NextRowByLetter(const u32* ids, i32 count, i32 selected, wch letter);
// The window half's list of the installation list dialog: fills control
// 106 with the installations of the running list's mode (item data their
// ids; the one empty row has 0) and returns the current installation's
// row; draws one row (a DRAWITEMSTRUCT).
i32 SigDlg_FillList(void* dialog);
// The mode and id list of the installation list that runs now.
void SigDlg_RunningList(int* mode, const u32** list);
void SigDlg_DrawListRow(const void* item);
// The current installation (0 none).
u32 SigDlg_CurrentInstallation(void);
void SigDlg_SetCurrentInstallation(u32 id);
// Deletes the current installation (message 969 when refused): the one
// after it in the list becomes current, after the last the one before it,
// after the only one none. 0 deleted, 1 not.
int SigDlg_DeleteCurrentInstallation(void);
// Runs the manager; list: zero-ended ids for mode 1 (null: mode 0) titled
// with the element. The current installation.
u32 SigDlg_Manage(u32* list, u32 elementId);
int SigDlg_RunInstallationList(int* mode, u32* list, u32 elementId);
// The information text of the installation in the info text dialog; a
// changed text is stored with the other fields as they are (message 1945
// when refused). 0, 1 not stored.
int SigDlg_EditInstallationText(u32 id);
// Asks for an installation's name and opens its dialog.
void SigDlg_GoToByName(void);

// ---------------------------------------------------------------- installation dialog
// The ranges of the limit values and of the switching duration (seconds).
enum { SIGDLG_LIMIT_MAX = 500, SIGDLG_DURATION_MAX = 36000 };
// The fields' sizes with their zero; the labels from SIGDLG_IN_NAME_LABEL on.
enum { SIGDLG_LIMIT_UNITS = 5, SIGDLG_DURATION_UNITS = 6, SIGDLG_IN_LABELS = 8 };
// The weekly switching times: the seven weekday schedules, the page of the
// shown weekday as 24 hour lines, the weekdays that share the page.
struct SigScheduleForm {
  u8 (*days)[TIM_DAY_SIZE];
  wch* lines;      // RULE_HOUR_LINES x RULE_HOUR_LINE units
  u8* scratch;     // TIM_DAY_SIZE bytes, a page parsed on trial
  u8* merged;      // TIM_SCHEDULE_MAX bytes, what is stored
  int weekday;     // 1..7
  u32 mask;        // bit d - 1 for weekday d
  wch duration[8];
  int counted;     // radio 400: kind 2, else kind 1
  i32 seconds;     // the duration checked
  i32 mergedBytes; // 0: no switching time at all
};
struct SigInstallationForm {
  u32 id;  // 0 new
  wch name[SIG_NAME_UNITS + 4];
  wch limits[3][8];
  wch counts[4][8];
  wch title[64];
  int hasText;
  wch* text;  // the information text as edited (Heap), null none
  int withTimes;  // template 96
  SigScheduleForm times;
  // Fields of the installation that the dialog does not show, kept as they are.
  SignalInstallationData data;
  // The form's run: the field to focus (-1 none), the one the last showing
  // started on, the code that ended it (SigDlg_EditInstallation's answer).
  i32 focus, shownFocus;
  int end;
};
// The installation form's steps for Dfw_RunForm: the template with or
// without the switching times, OK's checks and store, the page buttons.
extern const DfwForm<SigInstallationForm> g_sigInstallationForm;
// Fills the form; with the switching times' working memory (message 944
// and 1 when it cannot be had, the form then to be freed all the same).
int SigDlg_FillInstallation(SigInstallationForm* f, u32 id);
void SigDlg_FreeInstallation(SigInstallationForm* f);
// The page of weekday d (1..7) into the hour lines and the weekdays that
// share it into the mask.
void SigDlg_ShowWeekday(SigInstallationForm* f, int d);
// Parses the page into every weekday of the mask: 0, else 1 with *focus on
// the hour line that does not parse (its message shown).
int SigDlg_TakePage(SigInstallationForm* f, i32* focus);
// What the page keys do after the page was taken: the next weekday that
// is not in the mask after the shown one (key 124, 0 when every weekday
// is), or weekday d (1..7) unless it is in the mask (0).
int SigDlg_NextWeekday(const SigInstallationForm* f);
int SigDlg_WeekdayOfKey(const SigInstallationForm* f, i32 end);
// The checks of OK in order: 0 with the limit values in *values (and the
// switching times merged into times.merged when shown), 1 an error was
// shown (*focus).
int SigDlg_CheckInstallation(SigInstallationForm* f, i32 values[3], i32* focus);
// Stores the form: 0 stored (f->id set), 1 a message was shown.
int SigDlg_StoreInstallation(SigInstallationForm* f, const i32 values[3]);
int SigDlg_EditInstallation(u32 id);

// ---------------------------------------------------------------- element list
int SigDlg_ElementPasses(const SignalElement* e, int filter);
// The element's row (symbol string of SIGDLG_ROW_UNITS units with its zero).
void SigDlg_FormatElementRow(wch* row, const SignalElement* e);
// The element list of an installation (selector above 0), of every element
// (0) or of the elements bound to an element (its id negated); not shown
// when nothing would be listed (an installation nothing uses).
void SigDlg_ElementList(i32 selector);
// The element list's row last taken (OK, a double click or a filter
// button); the list opens on it, clamped to its last row.
i32 SigDlg_ElementListRow(void);
// The rows of a depot place and of a turnout controller that use an
// installation, in the same form.
struct DepotPlaceInfo;
struct TurnoutController;
void SigDlg_FormatPlaceRow(wch* row, u32 depot, u32 place, const DepotPlaceInfo* info);
void SigDlg_FormatControllerRow(wch* row, const TurnoutController* c);

// ---------------------------------------------------------------- element dialog
enum { SIGDLG_CONDITION_UNITS = 1260, SIGDLG_LIST_UNITS = 881, SIGDLG_RULE_UNITS = 4001 };
// The fields' sizes with their zero and the ranges their spin keys step in.
enum {
  SIGDLG_SWITCH_TIME_UNITS = 7,
  SIGDLG_SWITCH_TIME_MAX = 36000,  // seconds
  SIGDLG_SPEED_UNITS = 5,
  SIGDLG_SPEED_MAX = 600,          // km/h
  SIGDLG_EL_LABELS = 12            // the labels from SIGDLG_EL_NAME_LABEL on
};
// Where the picture chooser stands, in dialog units.
enum { SIGDLG_CHOOSER_X = 362, SIGDLG_CHOOSER_Y = 10, SIGDLG_CHOOSER_HEIGHT = 40 };
// The installations the element refers to, for the manager's list: the
// ids of its condition and its two lists and those of its bound element,
// zero-ended (room SIGDLG_ID_LIST_MAX); repeats are the runner's to drop.
// The ids written.
enum { SIGDLG_ID_LIST_MAX = 2 * (SIG_TOKENS_MAX + 2 * SIG_LIST_MAX) + 1 };
i32 SigDlg_ElementIdList(const SignalElementData* d, u32* out);
struct SigElementForm {
  i32 x, y, level;
  u32 code, type;
  int exists;
  wch name[SIG_NAME_UNITS + 4];
  wch condition[SIGDLG_CONDITION_UNITS];
  wch list1[SIGDLG_LIST_UNITS], list2[SIGDLG_LIST_UNITS];
  wch switchTime[8], passSpeed[8], bound[SIG_NAME_UNITS + 4], speed[8];  // speeds in km/h
  wch rules[SIGDLG_RULE_UNITS], places[SIGDLG_RULE_UNITS];
  u32 flags;  // the check boxes as element flags (32, 0x100, 2, 8, 0x200)
  u32 picture;
  SignalElementData data;  // the element as read
  // The form's run: the field to focus (-1 none) and the one the last
  // showing started on, the display style it started with, whether its
  // input was read back, SigDlg_EditElementAt's answer.
  i32 focus, shownFocus;
  u32 shownStyle;
  int readBack, result;
  // The chooser's pictures and the installations of the last showing.
  u32 pictures[SIGDLG_PICTURES_MAX];
  i32 pictureCount;
  u32 ids[SIGDLG_ID_LIST_MAX];
};
// The element form's steps for Dfw_RunForm: the template of its type, OK's
// checks and store, the information text, the manager, the bound elements.
extern const DfwForm<SigElementForm> g_sigElementForm;
// Fills the form of the element at the cell (or of a new one). 1 for a
// code that is no signal shape.
int SigDlg_FillElement(SigElementForm* f, i32 x, i32 y, i32 level, u32 code);
// The checks of OK in order with their warnings; 0 ok with the element's
// data in *out, 1 an error was shown (*focus).
int SigDlg_CheckElement(const SigElementForm* f, SignalElementData* out, i32* focus);
// Stores: 0 stored, 1 a message was shown (*focus).
int SigDlg_StoreElement(SigElementForm* f, const SignalElementData* d, i32* focus);
// The flags new elements take from the last element stored: none unless
// remembered (the remembered defaults setting is on).
u32 SigDlg_NewElementFlags(u32 type, int remembered);
int SigDlg_EditElementAt(i32 x, i32 y, i32 level, u32 code);

// The steppers of installation and element name fields (spin keys): 0
// stepped, 1 nothing to step to.
int SigDlg_StepInstallationField(wch* field, i32 step, i32 size);
int SigDlg_StepElementField(wch* field, i32 step, i32 size);

// Writes the description texts (SIGDLG_EL_PICTURE_GROUP..TEXT) of the chooser's
// current picture into the open element dialog.
void SigDlg_ShowPictureInfo(void* dialog, DlgDesc* desc);

// The signal commands, the element's dialogs, the steppers and the remembered display styles for start-up (shell/modreg).
struct ModReg;
const ModReg* SigDlg_Registration(void);

#endif  // RC_INVOKED
