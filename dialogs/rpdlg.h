// The shunting point dialog (template 39) with its sub-dialog of what a
// taken train undergoes (template 40), the list of the shunting points
// (template 47), and the question a shunting point puts to the user who
// drives a train (template 120).
//
// The portable half fills the forms from the shunting point module, checks
// them in the dialog's order with their numbered messages, stores through
// Rp_Set and Rp_Edit, moves the lists through the clipboard and builds the
// list's rows; the framework runs every template, the list with the window
// half's procedure, which draws its rows.
// Natively no dialog runs unless a native answer is installed
// (platform/dfw.h). Main thread only.
#pragma once

// Control ids of the question (template 120), shared with
// resources/dialogs.rc (plain defines, since windres reads this block): the
// question, then the answers in the order of operation/rprun's: let the
// train pass, take it, take it as the point is set, stop or start
// following, stop the simulation.
#define RPD_ASK_TEXT 190
#define RPD_ASK_PASS 120
#define RPD_ASK_TAKE 121
#define RPD_ASK_AS_SET 122
#define RPD_ASK_UNFOLLOW 123
#define RPD_ASK_FOLLOW 124
#define RPD_ASK_STOP 125

// Control ids of the templates, shared with resources/points.rc (plain
// defines, since windres reads this block). Rows of like controls are
// named by their first control.
// Template 39: the four lists, the type and direction radios, the flag,
// the buttons and the labels.
#define RPD_ID_LIST1 140
#define RPD_ID_LIST2 141
#define RPD_ID_LIST3 142
#define RPD_ID_LIST4 143
#define RPD_ID_TYPE 400       // 400, 401
#define RPD_ID_DIRECTION 402  // 402..404
#define RPD_ID_FLAGGED 471
#define RPD_BTN_INFO 103
#define RPD_BTN_COPY 104
#define RPD_BTN_PASTE 105
#define RPD_BTN_ACTION 120
#define RPD_ID_TYPE_LABEL 190
#define RPD_ID_DIRECTION_LABEL 191
#define RPD_ID_STYLE_LABEL 192
#define RPD_ID_LIST_LABEL 193  // 193..196
// Template 40: the numbers, the action and keeper radios, the options and
// the labels.
#define RPA_ID_POSITION 140
#define RPA_ID_PARK_WAIT 141
#define RPA_ID_SPLIT_VALUE 142
#define RPA_ID_REVERSE_WAIT 143
#define RPA_ID_ACTION 400  // 400..402
#define RPA_ID_KEEPER 405  // 405, 406
#define RPA_ID_GO_ON 470
#define RPA_ID_PARK_REVERSED 471
#define RPA_ID_ACTION_LABEL 190
#define RPA_ID_KEEPER_LABEL 191
#define RPA_ID_NUMBER_LABEL 192  // 192..195

#ifndef RC_INVOKED
#include "dialogs/eldlg.h"
#include "platform/dfw.h"
#include "model/rule.h"
#include "operation/rprun.h"
#include "platform/types.h"

enum { RPD_DLG = 39, RPD_DLG_ACTION = 40, RPD_DLG_LIST = 47 };
// The result value's bits the sub-dialog sets (those the train side reads).
enum : u32 {
  RPD_RV_TAKEN = 1, RPD_RV_REAR_KEEPS = 8, RPD_RV_GO_ON = 32, RPD_RV_SPLIT = 64, RPD_RV_PARK = 128,
  RPD_RV_PARK_REVERSED = 256
};
enum { RPD_NUMBER_SIZE = 12, RPD_POSITION_MAX = 199, RPD_WAIT_MAX = 600 };

struct RpForm : EldCellForm {
  u32 type, dirMask, kind, flags, result;
  i32 value2;
  u32 value3, value4, value5;
  wch list[4][RULE_TEXT_SIZE];
};
// The form of the cell's point, or of a new one (type 31, both directions
// of the element, the remembered style, the values of a new point). 1 when
// a point is there.
int Rpd_FillForm(RpForm* f, i32 x, i32 y, i32 level, u32 code);
// The form's steps for Dfw_RunForm (its descriptor, the read-back, OK).
// OK: list 1 (rule, strict), list 2 (rule with a line to switch to), the
// depot places of list 3, those of list 4 (none of list 3's), each failure
// with the focus on its field; then the store when anything differs: a
// point that cannot be made 820, lists that cannot be stored 758. A
// DFW_FORM_* result.
extern const DfwForm<RpForm> g_rpdForm;

// Copy (104): the four lists, the type, the result value ("%u") and the
// values 2, 4, 3 and 5 ("%i,%u,%u,%u") as clipboard lines. Paste (105)
// reads them back; a missing result value becomes 1 and missing values 0,
// 15, 30 and 0. 0 done, 1 failed.
int Rpd_CopyForm(const RpForm* f);
int Rpd_PasteForm(RpForm* f);

// The sub-dialog's fields, and the form OK takes them into.
struct RpActionForm {
  RpForm* form;
  u32 result;
  wch position[RPD_NUMBER_SIZE], wait[3][RPD_NUMBER_SIZE];
  i32 focus;
};
void Rpd_FillAction(RpActionForm* a, RpForm* f);
int Rpd_BuildActionDesc(DlgBuild* b, RpActionForm* a);
void Rpd_ReadActionDesc(const DlgDesc* desc, RpActionForm* a);
// OK of the sub-dialog: each number field in turn (not a number 893, out of
// range 898, focus on it); a split at position 0 warns with 891.
// DFW_FORM_STORED taken into the form, DFW_FORM_AGAIN shown again.
int Rpd_ApplyAction(RpActionForm* a);

// The shunting point dialog of the cell: 2 after OK (stored or unchanged),
// 1 after Cancel or a refused store (a placement stops on 1).
int Dlg_EditRp(i32 x, i32 y, i32 level, u32 code);

// ---------------------------------------------------------------- the list
// Every shunting point's cell (x, y, level each) in the module's order, at
// most room points; the number of points.
i32 Dlg_FillRpList(i32* cells, i32 room);
// A row as a symbol string (room for RPD_ROW_UNITS): the highlighted
// "**** ", the cell's picture, a blank and the mark of text 21185:
// character 2 with flag 64, 3 with the top flag bit (take the next train
// once), else 1.
enum { RPD_ROW_UNITS = 20 };
void Dlg_DrawRpRow(const i32* cell, wch* row);
// The height of a row: the point's picture height plus 2.
i32 Rpd_RowHeight(const i32* cell);
// The list of the shunting points, a pick list (platform/dfw.h) whose rows
// the window half fills, each keyed by its index + 1: 1 with the chosen
// cell (the active view, when there is one, is centred on it), 0 none.
int Dlg_PickRp(i32* x, i32* y, i32* level);
// The cells of the open list's rows, for the window half.
const i32* Rpd_ListCells(i32* count);

// ---------------------------------------------------------------- the question
enum { RPD_DLG_ASK = 120, RPD_ASK_DESC_SIZE = 128 };
enum : u16 { RPD_ASK_TXT_TITLE = 15522, RPD_ASK_TXT_ANSWERS = 15525 };  // 15525 + answer - 120: the buttons
// The descriptor of the question: title, question text, the six answer
// buttons (the take answer disabled when not offered; one of the following
// answers, by whether a train is followed), Help. 0 ok, 1 too small. The
// descriptor and the view centring are portable; the framework runs the
// template (natively the test's stand-in user answers, else it is closed).
int Rpd_BuildAskDesc(const RpQuestion* q, int following, u8* bytes, u32 size);
// The hook of the shunting points: centres the following view on the cell
// when it shows another level, then asks. The answer (120..125), or 0 when
// the dialog was closed.
int Rpd_Ask(const RpQuestion* q);

// The shunting point list command and the point dialog for start-up (shell/modreg).
struct ModReg;
const ModReg* RpDlg_Registration(void);
#endif  // RC_INVOKED
