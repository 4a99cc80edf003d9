// The turnout controller dialogs: the kind chooser (template 30), the
// number and display style (31), and one dialog per kind: cyclic (33),
// weighted random (34), signal-element states (35), train properties (36)
// with its group dialog (37), line and depot-place lists (38). Dlg_EditTurnout runs them as a chain from the
// cell action of a turnout and stores through operation/pts.
//
// The forms, their checks in order with the numbered messages and the mask
// arithmetic are portable; the framework runs the templates (the chooser's
// branch pictures come from its descriptor), natively through the test's
// stand-in user.
//
// Owns the display style remembered for new controllers. Main thread only.
#pragma once
#include "platform/dfw.h"
#include "model/depref.h"
#include "model/line.h"
#include "platform/types.h"

enum {
  PTSDLG_CHOOSER = 30,
  PTSDLG_NUMBER = 31,
  PTSDLG_CYCLIC = 33,
  PTSDLG_WEIGHTS = 34,
  PTSDLG_CONDITIONS = 35,
  PTSDLG_CLASSES = 36,
  PTSDLG_CLASS_GROUP = 37,
  PTSDLG_LINES = 38
};
// The chooser's buttons: 120..128 choose a kind, 129 the number dialog.
enum { PTSDLG_BTN_KIND_FIRST = 120, PTSDLG_BTN_KIND_LAST = 128, PTSDLG_BTN_NUMBER = 129, PTSDLG_BTN_INFO = 103 };
// Results of the chain and of each kind dialog.
enum { PTSDLG_NOTHING = 0, PTSDLG_CANCELLED = 1, PTSDLG_STORED = 2 };
enum { PTSDLG_KIND_STORED = 0, PTSDLG_KIND_CANCELLED = 1, PTSDLG_KIND_REFUSED = 2 };
// A form's check: ok, or an error was shown and the dialog opens again.
enum { PTSDLG_OK = 0, PTSDLG_AGAIN = 1 };

// The turnout a chain works on.
struct PtsDlgCell {
  i32 x, y, level;
  u32 code;
  i32 part;      // the controller's part (0 single)
  u32 words[4];  // entry and the three exits; exit 3 is 0 on a two-branch turnout
  u32 id;        // controller number (the next free one for a new controller)
  u32 kind;      // 0 none yet
  u32 style, styleLow, styleHigh;
};
// The cell's turnout and controller (part -1: the lowest part there). 1
// when the code is no turnout piece.
int PtsDlg_ReadCell(PtsDlgCell* cell, i32 x, i32 y, i32 level, u32 code, i32 part);
inline int PtsDlg_HasThird(const PtsDlgCell* cell) { return cell->words[3] != 0; }
// The small picture of branch 1..3: (its exit << 8) | all four words.
u32 PtsDlg_BranchPicture(const u32 words[4], int branch);

// The display style of new controllers (0..2): 0 ok, 1 refused.
u32 Dlg_GetBauformWei(void);
int Dlg_SetBauformWei(u32 style);

// ---------------------------------------------------------------- chooser
// The kind of a chooser button, 0 for another code.
u32 PtsDlg_KindOfButton(i32 button);
// The button that a kind selects first.
i32 PtsDlg_DefaultButton(u32 kind, int three);
int PtsDlg_BuildChooserDesc(DlgBuild* b, const PtsDlgCell* cell, wch* numberText, wch* branchText);
u32 Dlg_ChooseTurnoutKind(PtsDlgCell* cell);

// ---------------------------------------------------------------- number
enum { PTSDLG_NUMBER_UNITS = 8 };
// Reads the number field: PTSDLG_OK with *id, else the error shown.
int PtsDlg_CheckNumber(const PtsDlgCell* cell, const wch* text, u32* id);
// 0 OK (number and style taken into the cell), 1 cancelled.
int Dlg_EditTurnoutNumber(PtsDlgCell* cell);

// ---------------------------------------------------------------- cyclic
enum { PTSDLG_COUNT_UNITS = 8, PTSDLG_TIME_UNITS = 25 };
struct PtsCyclicForm {
  wch count[3][PTSDLG_COUNT_UNITS];
  wch start[PTSDLG_COUNT_UNITS];
  wch time[3][PTSDLG_TIME_UNITS];
  wch pos[3][PTSDLG_COUNT_UNITS];
  u32 oldTime[3];  // the stored reset times, kept while their text is unchanged
  wch title[64];
};
struct PtsCyclicValues {
  u32 counts[3], start, times[3], starts[3];
};
void PtsDlg_FillCyclic(PtsCyclicForm* f, const PtsDlgCell* cell);
// The checks of OK in order; PTSDLG_AGAIN with *focus set after a message.
int PtsDlg_CheckCyclic(const PtsCyclicForm* f, int three, PtsCyclicValues* v, i32* focus);
int Dlg_EditTurnoutCyclic(PtsDlgCell* cell);

// ---------------------------------------------------------------- weights
struct PtsWeightsForm {
  wch weight[3][PTSDLG_COUNT_UNITS];
};
void PtsDlg_FillWeights(PtsWeightsForm* f, const PtsDlgCell* cell);
int PtsDlg_CheckWeights(const PtsWeightsForm* f, int three, u32 weights[3], i32* focus);
int Dlg_EditTurnoutWeights(PtsDlgCell* cell);

// ---------------------------------------------------------------- train properties
// A group row: 0 no rule, 1..3 all to that branch, 4 individual.
enum { PTSDLG_ROW_NONE = 0, PTSDLG_ROW_INDIVIDUAL = 4 };
int PtsDlg_GroupRow(const u32 masks[12], int group);
// The branch (0 none, 1..3) that value k (0..9) of the group goes to.
int PtsDlg_GroupValueBranch(const u32 masks[12], int group, int k);
// The three masks of the group from the branch of each of its ten values.
void PtsDlg_SetGroupBranches(u32 masks[12], int group, const int branches[10]);
// OK's rebuild: a row of all-to-branch-b makes that branch's mask 0x3FF and
// the others 0; no rule clears the three; individual keeps them.
void PtsDlg_ApplyGroupRow(u32 masks[12], int group, int row);
// The state rows (bits 4, 8, 1, 2 of the fourth words): 0 none, 1..3 branch.
int PtsDlg_StateRow(const u32 masks[12], int row);
void PtsDlg_SetStateRow(u32 masks[12], int row, int branch);
int Dlg_EditTurnoutClassGroup(PtsDlgCell* cell, u32 masks[12], int group);
int Dlg_EditTurnoutClassMasks(PtsDlgCell* cell);

// ---------------------------------------------------------------- signal-element states
enum { PTSDLG_CONDITION_UNITS = 1260 };
struct PtsConditionsForm {
  wch text[3][PTSDLG_CONDITION_UNITS];
  u32 priority;
};
void PtsDlg_FillConditions(PtsConditionsForm* f, const PtsDlgCell* cell);
// The priority bits of the two radio rows (0 none, 1..3 branch each).
u32 PtsDlg_PriorityOfRows(int first, int second);
void PtsDlg_RowsOfPriority(u32 priority, int* first, int* second);
int Dlg_EditTurnoutConditions(PtsDlgCell* cell);

// ---------------------------------------------------------------- line and depot-place lists
// Each of the six lists as text; kind 21..23 the branch taken when no list
// matches.
enum { PTSDLG_LIST_UNITS = 4001 };
struct PtsLineListsForm {
  wch lines[3][PTSDLG_LIST_UNITS];
  wch places[3][PTSDLG_LIST_UNITS];
  u32 kind;
};
// Words the six parsed lists may take together.
enum { PTSDLG_LIST_WORDS = 3 * (LINE_LIST_MAX + RULE_PLACE_LIST_MAX) };
// The lists of the cell's controller of kinds 21..23; a cell without a
// controller takes the two line and two place lists of its shunting point.
void PtsDlg_FillLineLists(PtsLineListsForm* f, const PtsDlgCell* cell);
// OK's checks: the line lists as rule texts, the place lists normalised in
// their fields, branch 3's only on a three-branch turnout. PTSDLG_OK with
// the words one list after the other and the six counts, else PTSDLG_AGAIN
// with *focus on the failing field after its message.
int PtsDlg_CheckLineLists(PtsLineListsForm* f, int three, u32* words, u32 counts[6], i32* focus);
// The kind and the six lists as clipboard lines (control characters
// removed): 0, else the clipboard's code. The paste takes them back with a
// kind 21..23 (23 only on a three-branch turnout): 0 taken, 1 the
// clipboard holds no such lines (the form unchanged).
int PtsDlg_CopyLineLists(const PtsLineListsForm* f);
int PtsDlg_PasteLineLists(PtsLineListsForm* f, int three);
int Dlg_EditTurnoutLineLists(PtsDlgCell* cell);

// ---------------------------------------------------------------- the chain
// The chooser and the kind's dialog for the turnout at the cell (part -1:
// the lowest part there): PTSDLG_NOTHING, PTSDLG_CANCELLED or PTSDLG_STORED.
int Dlg_EditTurnout(i32 x, i32 y, i32 level, u32 code, i32 part);

// The turnout's dialogs and its remembered display style for start-up (shell/modreg).
struct ModReg;
const ModReg* PtsDlg_Registration(void);
