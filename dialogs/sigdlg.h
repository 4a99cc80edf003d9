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
// List modes of the manager.
enum { SIGDLG_MODE_ALL = 0, SIGDLG_MODE_IDS = 1, SIGDLG_MODE_FREE = 2 };
// The element list's help, its filter buttons' captions (one text each from
// the first) and the message when its rows find no memory.
enum { SIGDLG_ELEMENT_LIST_HELP = 41103, SIGDLG_TEXT_FILTER_FIRST = 22104, SIGDLG_MSG_LIST_MEMORY = 945 };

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
};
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
};
// Fills the form of the element at the cell (or of a new one). 1 for a
// code that is no signal shape.
int SigDlg_FillElement(SigElementForm* f, i32 x, i32 y, i32 level, u32 code);
// The checks of OK in order with their warnings; 0 ok with the element's
// data in *out, 1 an error was shown (*focus).
int SigDlg_CheckElement(const SigElementForm* f, SignalElementData* out, i32* focus);
// Stores: 0 stored, 1 a message was shown (*focus).
int SigDlg_StoreElement(SigElementForm* f, const SignalElementData* d, i32* focus);
// The installations the element refers to, for the manager's list: the
// ids of its condition and its two lists and those of its bound element,
// zero-ended (room SIGDLG_ID_LIST_MAX); repeats are the runner's to drop.
// The ids written.
enum { SIGDLG_ID_LIST_MAX = 2 * (SIG_TOKENS_MAX + 2 * SIG_LIST_MAX) + 1 };
i32 SigDlg_ElementIdList(const SignalElementData* d, u32* out);
// The flags new elements take from the last element stored.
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
