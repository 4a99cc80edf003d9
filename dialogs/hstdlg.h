// The stop dialog (template 20): which trains a stop applies to (train
// types, other categories, the two train-flag exclusions, a line rule), in
// which direction, its mode and flag, its stop time and the weighted list
// of stop times; and the text form of that list.
//
// The portable half fills the form from the stop module, checks it in the
// dialog's order with its numbered messages and stores through Hst_Set; the
// framework runs the template. Natively no dialog runs unless a native
// answer is installed (platform/dfw.h). Main thread only.
#pragma once

// Control ids of template 20, shared with resources/dialogs.rc (plain
// defines, since windres reads this block): the fields, the radio and box
// rows, the info button and the labels.
#define HSD_ID_RULE 140
#define HSD_ID_TIME 141
#define HSD_ID_PAIRS 142
#define HSD_ID_MODE 400       // 400..402
#define HSD_ID_DIRECTION 403  // 403..405
#define HSD_ID_TYPE 470       // 470..479
#define HSD_ID_OTHER 480
#define HSD_ID_EXCLUDE 481    // 481, 482
#define HSD_ID_LINES_NOT 483
#define HSD_ID_FLAGGED 484
#define HSD_BTN_INFO 103
#define HSD_ID_TYPES_LABEL 190
#define HSD_ID_RULE_LABEL 191
#define HSD_ID_TIME_LABEL 192
#define HSD_ID_PAIRS_LABEL 193
#define HSD_ID_DIRECTION_LABEL 194
#define HSD_ID_MODE_LABEL 195
#define HSD_ID_STYLE_LABEL 196

#ifndef RC_INVOKED
#include "dialogs/eldlg.h"
#include "platform/dfw.h"
#include "model/hst.h"
#include "model/rule.h"
#include "platform/types.h"

enum { HSD_DLG = 20 };
// The text of the pair list: room for HST_MAX_PAIRS pairs of the longest
// form ("960s:100,") and the edit field's size.
enum { HSD_PAIRS_SIZE = 4001, HSD_TIME_SIZE = 8 };
// Stop pair limits.
enum { HSD_PAIR_FIRST_MAX = 960, HSD_PAIR_SECOND_MAX = 100 };

// The pairs as "a<c>:b" joined by ",", c the first character of text 17180,
// into out (size units with the zero). 0; 1 when the list does not fit:
// the text then ends after the last pair that fits, never past size.
int Hsd_FormatPairs(wch* out, i32 size, const StopPair* pairs, u32 count);
// The text back into at most HST_MAX_PAIRS pairs: items separated by ",",
// leading blanks skipped. The number of pairs, or -1 after the numbered
// message of the first fault: 350 too many, 351 not "a<c>:b", 352 a outside
// 0..960, 353 b outside 1..100, 354 a given twice.
i32 Hsd_ParsePairs(const wch* text, StopPair* out);

struct StopForm : EldCellForm {
  u32 typeMask, flags, kind, extraMs;
  u8 dirMask;
  wch rule[RULE_TEXT_SIZE];
  wch time[HSD_TIME_SIZE];
  wch pairs[HSD_PAIRS_SIZE];
};
// The form of the cell's stop or of a new one (no train type, no flags, both
// directions, the remembered style; with Store_Hst on, the train types,
// flags, rule, time, pairs and direction of the last stop stored). 1 when a
// stop stands there.
int Hsd_FillForm(StopForm* f, i32 x, i32 y, i32 level, u32 code);
// Settings key Store_Hst: 1 while a new stop starts from the last stop
// stored with OK (the default), 0 not. The setter takes 0 or 1 (else 1,
// refused).
u32 Hsd_GetStoreLast(void);
int Hsd_SetStoreLast(u32 on);
// The form's steps for Dfw_RunForm (its descriptor, the read-back, OK).
// OK's checks in order (no train type nor other categories 349, the rule,
// the time 355, the pair list) and the store (refused 347). A DFW_FORM_* result.
extern const DfwForm<StopForm> g_hsdForm;
// The stop dialog of the cell: 1 after OK (stored, or nothing changed), 0
// after Cancel or a refused store.
int Dlg_EditStop(i32 x, i32 y, i32 level, u32 code);

// The stop dialog and its taking over of the last stop for start-up (shell/modreg).
struct ModReg;
const ModReg* HstDlg_Registration(void);

#endif  // RC_INVOKED
