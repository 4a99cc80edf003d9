// The Dwx point dialog (template 41): the point's name (spin keys step
// through the Dwx names), the directions it acts in, its rule, copy and
// paste of name and rule through the clipboard, and the info text.
//
// The portable half fills the form, checks and stores in the dialog's order
// with its numbered messages; the framework runs the template. Natively
// no dialog runs unless a native answer is installed (platform/dfw.h). Main
// thread only.
#pragma once

// Control ids of template 41, shared with resources/dialogs.rc (plain
// defines, since windres reads this block).
#define DWD_ID_NAME 140
#define DWD_ID_RULE 141
#define DWD_ID_DIRECTION 400  // 400..402
#define DWD_BTN_INFO 103
#define DWD_BTN_COPY 104
#define DWD_BTN_PASTE 105
#define DWD_ID_NAME_LABEL 190
#define DWD_ID_RULE_LABEL 191
#define DWD_ID_STYLE_LABEL 192

#ifndef RC_INVOKED
#include "dialogs/eldlg.h"
#include "platform/dfw.h"
#include "model/dwx.h"
#include "model/rule.h"
#include "platform/types.h"

enum { DWD_DLG = 41, DWD_DLG_LIST = 49 };
// The name field takes more than a name holds, so that a long name is told.
enum { DWD_NAME_FIELD = 40 };

struct DwxForm : EldCellForm {
  u32 value, mask;
  wch name[DWD_NAME_FIELD];
  wch rule[RULE_TEXT_SIZE];
  int stored;  // name and directions were stored by an OK of this form
};
// The form of the cell's point, or of a new one (a free name, both
// directions of the element, the remembered style). 1 when a point is there.
int Dwd_FillForm(DwxForm* f, i32 x, i32 y, i32 level, u32 code);
// The form's steps for Dfw_RunForm (its descriptor, the read-back, OK).
// OK: the rule (strict parse, mode 3), then name, style and directions
// (811 empty name, 812 a character that cannot stand in a name, 813 full,
// 815 the name is taken, 814 else), then the rule (860). When the stored
// point already holds all of it, nothing is stored (DFW_FORM_UNCHANGED);
// out of memory DFW_FORM_REFUSED. A rule refused after the name was stored
// answers DFW_FORM_AGAIN with the form's stored set.
extern const DfwForm<DwxForm> g_dwdForm;
// Copy (104) and paste (105): name and rule as object clipboard lines. 0
// done; the copy's failure shows 800.
int Dwd_CopyForm(const DwxForm* f);
int Dwd_PasteForm(DwxForm* f);
// The Dwx point dialog of the cell: 2 once name and directions were stored,
// else 1 (a placement stops on 1).
int Dlg_EditDwx(i32 x, i32 y, i32 level, u32 code);
// The spin keys' stepper of Dwx name fields.
int Dwd_StepNameField(wch* field, i32 step, i32 size);

// ---------------------------------------------------------------- the list
// The Dwx points in name order as a keyed item block (key: the row + 1):
// the opening highlight mark 6 (its five parameter units blanks), the name
// in 16 places, the closing mark 6, two blanks and a mark: character 1 of
// text 21148 when the point has a rule, else character 2. DWD_ROW_UNITS
// units a point; the point of each row into positions (3 values each: x,
// y, level). A full block ends the filling with warning 844. The rows
// written.
enum { DWD_ROW_UNITS = 34 };
i32 Dlg_FillDwxListText(wch* block, i32 units, i32* positions);
// The pick list (platform/dfw.h) the timetable and Dwx points share, each
// row keyed by its index + 1: rows rows of rowUnits
// units that fill writes (with each row's cell into positions), under the
// title text followed by the count, on the template with its help topic;
// no memory for the rows gives warning fullMessage. 1 with the chosen
// row's cell (the active view is centred on it), else 0.
struct DwdPickList {
  u32 rows, count;
  i32 rowUnits;
  i32 (*fill)(wch* block, i32 units, i32* positions);
  u32 titleText, templateId;
  u16 help;
  u32 fullMessage;
};
int Dwd_PickFromList(const DwdPickList* list, i32* x, i32* y, i32* level);
// The list of the Dwx points (template 49; needs an active view and a
// point): 1 with the chosen point's cell (the active view is centred on
// it), 0 none.
int Dlg_PickDwx(i32* x, i32* y, i32* level);

// The Dwx point list command, the point dialog and the name stepper for start-up (shell/modreg).
struct ModReg;
const ModReg* DwxDlg_Registration(void);

#endif  // RC_INVOKED
