// The turnout controller dialogs: the kind chooser (template 30), the
// number and display style (31), and one dialog per kind: cyclic (33),
// weighted random (34), signal-element states (35), train properties (36)
// with its group dialog (37), line and depot-place lists (38). Dlg_EditTurnout runs them as a chain from the
// cell action of a turnout and stores through operation/pts. Also the
// question a turnout controller puts to the user who drives a train (the
// shunting question's template 120), the turnout store's askBranch hook.
//
// The forms, their checks in order with the numbered messages and the mask
// arithmetic are portable; the framework runs the templates (the chooser's
// branch pictures come from its descriptor), natively through the test's
// stand-in user.
//
// Owns the display style remembered for new controllers. Main thread only.
#pragma once
// Control ids of the templates, shared with resources/turnouts.rc (plain
// defines, since windres reads this block). Rows of like controls are named
// by their first control.
// The kind chooser (template 30): the kind buttons, the number button, the
// number of branches and the controller number.
#define PTSDLG_BTN_KIND_FIRST 120   // 120..128: the kinds, in PtsDlg_KindOfButton's order
#define PTSDLG_BTN_KIND_LAST 128
#define PTSDLG_BTN_NUMBER 129
#define PTSDLG_CHOOSER_BRANCHES 192
#define PTSDLG_CHOOSER_NUMBER 194
// Every kind dialog's info text button.
#define PTSDLG_BTN_INFO 103
// The number and display style (template 31).
#define PTSDLG_NUM_FIELD 140
#define PTSDLG_NUM_LABEL 190
#define PTSDLG_NUM_STYLE_LABEL 191
#define PTSDLG_NUM_STYLE_FIRST 400  // 400..402: styles 0..2
// Cyclic (template 33): the three counts, the start, and each restart's time
// of day and position (time i at PTSDLG_CYC_TIME_FIRST + 2i, its position
// one after), with the six labels.
#define PTSDLG_CYC_COUNT_FIRST 140
#define PTSDLG_CYC_START 143
#define PTSDLG_CYC_TIME_FIRST 144
#define PTSDLG_CYC_POS_FIRST 145
#define PTSDLG_CYC_LABEL_FIRST 190
// Weighted random (template 34): the three weights and their labels.
#define PTSDLG_WEI_FIRST 140
#define PTSDLG_WEI_LABEL_FIRST 190
// The heads of the branch columns (templates 35..37): none, branches 1..3
// and, in template 36, individual.
#define PTSDLG_HEAD_FIRST 200
// By signal states (template 35): the three conditions and their five
// labels, the preferred branch rows (none, branches 1..3).
#define PTSDLG_COND_FIRST 140
#define PTSDLG_COND_LABEL_FIRST 190
#define PTSDLG_COND_ROW1_FIRST 400
#define PTSDLG_COND_ROW2_FIRST 404
// By train properties (template 36): the labels of the three group rows and
// the four state rows, the group rows' radios (5 each: none, branches 1..3,
// individual), the state rows' (4 each) and the groups' own buttons.
#define PTSDLG_CLS_LABEL_FIRST 190
#define PTSDLG_CLS_GROUP_FIRST 400
#define PTSDLG_CLS_STATE_FIRST 415
#define PTSDLG_CLS_BTN_GROUP_FIRST 120
// One group's types (template 37): the value labels and 4 radios a value.
#define PTSDLG_GRP_LABEL_FIRST 190
#define PTSDLG_GRP_RADIO_FIRST 400
// By lines and depot places (template 38): the line and place lists of the
// three branches, their heads, the branch otherwise, copy and paste.
#define PTSDLG_LINES_LINE_FIRST 140
#define PTSDLG_LINES_PLACE_FIRST 143
#define PTSDLG_LINES_LINE_HEAD 190
#define PTSDLG_LINES_PLACE_HEAD 191
#define PTSDLG_LINES_OTHERWISE_FIRST 400
#define PTSDLG_BTN_COPY 104
#define PTSDLG_BTN_PASTE 105
// The question at a turnout controller (template 120, the shunting
// question's, resources/dialogs.rc): its text.
#define PTSDLG_ASK_TEXT 190

#ifndef RC_INVOKED
#include "platform/dfw.h"
#include "model/depref.h"
#include "model/line.h"
#include "operation/pts.h"
#include "platform/types.h"

// Numbered messages, the texts the module shows and its help topics.
enum { PTSDLG_HELP_ASK_BRANCH = 50641 };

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
// Results of the chain (a kind dialog answers as its form: DFW_FORM_STORED,
// DFW_FORM_REFUSED or DFW_FORM_CANCELLED).
enum { PTSDLG_NOTHING = 0, PTSDLG_CANCELLED = 1, PTSDLG_STORED = 2 };

// The turnout a chain works on.
struct PtsDlgCell {
  i32 x, y, level;
  u32 code;
  i32 part;      // the controller's part (0 single)
  u32 words[4];  // entry and the three exits; exit 3 is 0 on a two-branch turnout
  u32 id;        // controller number (the next free one for a new controller)
  u32 kind;      // the kind chosen, 0 none
  u32 style, styleLow, styleHigh;
};
// The cell's turnout and controller (part -1: the lowest part there). 1
// when the code is no turnout piece.
int PtsDlg_ReadCell(PtsDlgCell* cell, i32 x, i32 y, i32 level, u32 code, i32 part);
inline int PtsDlg_HasThird(const PtsDlgCell* cell) { return cell->words[3] != 0; }
// The small picture of branch 1..3: the cell's own piece with the branch's
// number at the edge its exit leaves by, so that a user sees which arm is
// which branch.
u8* PtsDlg_AddBranchPicture(DlgBuild* b, i16 x, i16 y, u32 cellCode, const u32 words[4], int branch);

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
// Reads the number field: 0 with *id, else the field after its message.
i32 PtsDlg_CheckNumber(const PtsDlgCell* cell, const wch* text, u32* id);
// 0 OK (number and style taken into the cell), 1 cancelled.
int Dlg_EditTurnoutNumber(PtsDlgCell* cell);

// ---------------------------------------------------------------- cyclic
// Every kind form knows its cell, whether the turnout has a third branch,
// the control to get the focus (-1 none) and the one the showing had, which
// the form keeps when a button shows it again.
enum { PTSDLG_COUNT_UNITS = 8, PTSDLG_TIME_UNITS = 25 };
struct PtsCyclicForm {
  const PtsDlgCell* cell;
  int three;
  i32 focus, shownFocus;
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
// The checks of OK in order: 0, else the failing field after its message.
i32 PtsDlg_CheckCyclic(const PtsCyclicForm* f, int three, PtsCyclicValues* v);
int Dlg_EditTurnoutCyclic(PtsDlgCell* cell);

// ---------------------------------------------------------------- weights
struct PtsWeightsForm {
  const PtsDlgCell* cell;
  int three;
  i32 focus, shownFocus;
  wch weight[3][PTSDLG_COUNT_UNITS];
};
void PtsDlg_FillWeights(PtsWeightsForm* f, const PtsDlgCell* cell);
i32 PtsDlg_CheckWeights(const PtsWeightsForm* f, int three, u32 weights[3]);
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
  const PtsDlgCell* cell;
  int three;
  i32 focus, shownFocus;
  wch text[3][PTSDLG_CONDITION_UNITS];
  u32 priority;
  int first, second;  // the preferred branch rows (0 none, 1..3)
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
  const PtsDlgCell* cell;
  int three;
  i32 focus, shownFocus;
  int refused;  // a store was refused: a cancel from here on puts the earlier controller back
  u32* words;   // PTSDLG_LIST_WORDS, the parsed lists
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
// their fields, branch 3's only on a three-branch turnout. 0 with the words
// one list after the other and the six counts, else the failing field after
// its message.
i32 PtsDlg_CheckLineLists(PtsLineListsForm* f, int three, u32* words, u32 counts[6]);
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

// ---------------------------------------------------------------- the question
// The descriptor, the answers and the view centring are portable; the
// framework runs the template (natively the test's stand-in user answers,
// else it is closed).
enum { PTSDLG_ASK = 120, PTSDLG_ASK_DESC_SIZE = 200 };
enum : u16 { PTSDLG_ASK_TXT_TITLE = 15020, PTSDLG_ASK_TXT_QUESTION = 15021, PTSDLG_ASK_TXT_ANSWERS = 15028 };
// The answers: branches 1..3, stop following, follow, stop the simulation.
enum { PTSDLG_ASK_BRANCH1 = 120, PTSDLG_ASK_BRANCH3 = 122, PTSDLG_ASK_STOP_FOLLOWING = 123, PTSDLG_ASK_FOLLOW = 124,
       PTSDLG_ASK_STOP_SIMULATION = 125 };

// The descriptor: title, question, the three branch buttons (branch 3
// disabled on a two-branch turnout) with the turnout's picture set to each
// branch above them, the turnout's piece in the controller's style (its
// option word), the cell as it stands, the other answers and Help; the focus
// on the proposed branch. 0 ok, 1 too small.
int PtsDlg_BuildAskDesc(const TurnoutController* c, u32 proposed, u32 cellCode, u8* bytes, u32 size);
// The branch an answer gives (1..3, or PTS_USER_STOPPED), after doing what
// the answer asks; a closed dialog (0) and the following answers take the
// proposed branch.
u32 PtsDlg_AskAnswer(int answer, u32 proposed);
// A question about a cell to the driving user: the view that follows trains,
// when it shows another level, is centred on the cell. The level to put it
// back to afterwards (view option TRN_VIEW_KEEP_LEVEL), or PTSDLG_NO_LEVEL.
enum { PTSDLG_NO_LEVEL = 1 };
i32 PtsDlg_CentreFollowedView(i32 x, i32 y, i32 level);
// After the question: the view back at that level (nothing for PTSDLG_NO_LEVEL).
void PtsDlg_ReturnFollowedView(i32 x, i32 y, i32 back);
// The askBranch hook: centres the following view on the turnout when it
// shows another level, asks, answers, and puts the view back.
u32 PtsDlg_Ask(TrainRec* t, const TurnoutController* c, u32 proposed);

// The turnout's dialogs and its remembered display style for start-up (shell/modreg).
struct ModReg;
const ModReg* PtsDlg_Registration(void);
#endif  // RC_INVOKED
