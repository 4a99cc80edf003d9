// The LFST point dialog: the full form (template 21) with the point's three
// tables of ten values, one row per train category and one column per
// train type, and the compact form (template 22) with one value for all
// thirty; the rule with the choice of the trains it names or the others,
// the two options that send trains to table 3, the directions and the
// display style.
//
// The portable half fills the form from the LFST module, checks it with
// its numbered messages and stores through Lfst_Set; the framework runs
// the templates. Natively no dialog runs unless a native answer is
// installed (platform/dfw.h). Main thread only.
#pragma once

// Control ids of both templates, shared with resources/points.rc (plain
// defines, since windres reads this block). The compact form has the first
// value alone, no row and column labels and neither option 471 nor 472.
#define LFD_ID_VALUE 140      // 140..169: table k, type t at 140 + 10 k + t
#define LFD_ID_RULE 170
#define LFD_ID_DIRECTION 400  // 400..402
#define LFD_ID_LINES_NOT 470
#define LFD_ID_AT_PLACE 471
#define LFD_ID_SERVICE 472
#define LFD_BTN_INFO 103
#define LFD_BTN_EMPTY 120
// Labels: the values, the rule, the directions, the style; the rows and
// the columns of the full form.
#define LFD_ID_VALUES_LABEL 190
#define LFD_ID_RULE_LABEL 191
#define LFD_ID_DIRECTION_LABEL 192
#define LFD_ID_STYLE_LABEL 193
#define LFD_ID_ROW_LABEL 194     // 194..196
#define LFD_ID_COLUMN_LABEL 200  // 200..209

#ifndef RC_INVOKED
#include "dialogs/eldlg.h"
#include "platform/dfw.h"
#include "model/lfst.h"
#include "model/rule.h"
#include "platform/types.h"

enum { LFD_DLG_FULL = 21, LFD_DLG_COMPACT = 22 };
enum { LFD_VALUES = 3 * LFST_TYPES, LFD_VALUE_SIZE = 12, LFD_VALUE_MAX = 600000 };

struct LfstForm : EldCellForm {
  int compact;
  u32 flags, dirMask, kind;
  // Table k, type t at k * LFST_TYPES + t; the compact form shows value 0.
  wch value[LFD_VALUES][LFD_VALUE_SIZE];
  wch rule[RULE_TEXT_SIZE];
};
// A value in thousandths as the fields show it: whole seconds as "%u", else
// with the decimal separator; empty for none (0xFFFFFFFF).
void Lfd_FormatValue(wch* out, u32 value);
// A field back into thousandths: 0 with *value (0xFFFFFFFF for an empty
// field), 1 not a number of 0 to 600.
int Lfd_ParseValue(const wch* text, u32* value);
// The form of the cell's point, or of a new one (no values, both
// directions, the remembered style); the compact form when all thirty
// values are equal and the flags hold no option of the full form. 1 when a
// point is there.
int Lfd_FillForm(LfstForm* f, i32 x, i32 y, i32 level, u32 code);
// Button 120: every value field emptied; the compact form gives way to the
// full one, where the values are set one by one.
void Lfd_EmptyValues(LfstForm* f);
// The form's steps for Dfw_RunForm (its descriptor, the read-back, OK).
// OK: the values in field order (377, focus on the field), the rule (its
// parser's message, focus on it), then the store when anything differs
// (refused 378). A DFW_FORM_* result.
extern const DfwForm<LfstForm> g_lfdForm;
// The LFST point dialog of the cell: 1 after OK (stored, or nothing
// changed), 0 after Cancel or a refused store (a placement stops on 0).
int Dlg_EditLfstPoint(i32 x, i32 y, i32 level, u32 code);

// The LFST point dialog for start-up (shell/modreg).
struct ModReg;
const ModReg* LfstDlg_Registration(void);

#endif  // RC_INVOKED
