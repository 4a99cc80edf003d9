// The position dialogs: go to a typed cell (template 24) and the list of the
// 200 position marks with four further positions (template 25, procedure
// DlgF_VerwaltePos), from which the active view goes to a position, the
// cursor is stored into one, or a mark's name and alarm are edited
// (template 26). Both need an active layout view and end by centring it on
// the chosen cell.
//
// Owns the selected and top row of the mark list between calls. Rows,
// descriptors and checks are portable; the framework runs the templates,
// the list with the window half's procedure (posdlg_win32) for its buttons
// and popup menu. Main thread only.
#pragma once

// Control ids of the three templates, shared with resources/dialogs.rc
// (plain defines, since windres reads this block).
// Go to a position (template 24).
#define POS_GO_X_LABEL 190
#define POS_GO_Y_LABEL 191
#define POS_GO_LEVEL_LABEL 192
#define POS_GO_X 140
#define POS_GO_Y 141
#define POS_GO_LEVEL 142
// The position marks (template 25): the column heads, the cursor's
// position, and the buttons.
#define POS_MK_HEAD_FIRST 190  // 190..193: mark, cell, alarm, name
#define POS_MK_CURSOR_LABEL 194
#define POS_MK_CURSOR 195
#define POS_BTN_GO 120
#define POS_BTN_STORE 121
#define POS_BTN_EDIT 122
// A position mark (template 26).
#define POS_ED_NAME_LABEL 190
#define POS_ED_NAME 142
#define POS_ED_ALARM_LABEL 193
#define POS_ED_HOUR_LABEL 191
#define POS_ED_HOUR 140
#define POS_ED_MINUTE_LABEL 192
#define POS_ED_MINUTE 141
#define POS_ED_INFO 194

#ifndef RC_INVOKED
#include "platform/dfw.h"
#include "platform/types.h"

// Numbered messages, the texts the module shows and its help topics.
enum { POS_MSG_NOT_A_NUMBER = 371, POS_MSG_POSITION_RANGE = 372, POS_MSG_LEVEL_RANGE = 373 };
enum {
  POS_TEXT_GO_TITLE = 17560,
  POS_TEXT_GO_LABEL_FIRST = 17561,
  POS_TEXT_NAME = 18943,
  POS_TEXT_ALARM_NOTE = 18941,
  POS_TEXT_NO_ALARM_NOTE = 18942,
  POS_TEXT_MARK_HEAD_FIRST = 18961,
  POS_TEXT_CURSOR = 18968,
  POS_TEXT_GO = 18965,
  POS_TEXT_STORE_CURSOR = 18966,
  POS_TEXT_EDIT = 18967
};
enum { POS_HELP_GO = 41013, POS_HELP_EDIT_MARK = 41029, POS_HELP_MARKS = 41028 };

enum { POS_DLG_GOTO = 24, POS_DLG_MARKS = 25, POS_DLG_EDIT_MARK = 26 };
// Rows 0..199 are the marks, then the home position, the two corners of the
// marked box and the end of the last drawn track line.
enum { POS_ROW_HOME = 200, POS_ROW_CORNER1 = 201, POS_ROW_CORNER2 = 202, POS_ROW_LINE_END = 203, POS_ROWS = 204 };
enum { POS_ROW_UNITS = 112 };
enum { POS_FIELD_UNITS = 12 };

// The position of a row; level 0 for the line end (it has none). 1 for a
// row outside 0..203.
int Pos_RowPosition(i32 row, i32* x, i32* y, i32* level);
// The list text of a row: label, cell, alarm ("--:--" without one) and name.
void Pos_FormatRow(i32 row, wch* out, i32 size);
// The keyed item block of the 204 rows (key = row + 1); block holds
// POS_ROWS x (POS_ROW_UNITS + 1) + 1 units.
void Pos_BuildRowBlock(wch* block);

// Go to a position: x, y and level as typed.
struct PosGoToForm {
  wch field[3][POS_FIELD_UNITS];
  i32 focus;
  i32 x, y, level;  // the cell after a good check
};
void Pos_FillGoToForm(PosGoToForm* f);
// DFW_FORM_STORED good (x, y, level set); DFW_FORM_AGAIN refused with its
// message, focus set.
int Pos_CheckGoToForm(PosGoToForm* f);

// A mark's name and alarm hour and minute.
struct PosMarkForm {
  wch name[65];
  wch hour[POS_FIELD_UNITS], minute[POS_FIELD_UNITS];
  i32 focus;
  i32 row;
  wch title[80];
};
void Pos_FillMarkForm(PosMarkForm* f, i32 row);
// The form's row: DFW_FORM_STORED stored (the layout marked modified);
// DFW_FORM_AGAIN refused, focus set; DFW_FORM_REFUSED no such mark.
int Pos_ApplyMarkForm(PosMarkForm* f);

// What an end code of the list does with the selected row: 0 the loop
// ends, 1 the list opens again. Go to centres the active view on the row.
int Pos_OnMarksEnd(int code, i32 row);
// Stores the active view's cursor into the row: a mark keeps its alarm and
// name; the home position; a corner of the marked box (the other corner
// kept, the box shown); the line end.
void Pos_StoreCursor(i32 row);
// 1 when the row's position is the active view's cursor (the list then
// disables go to and store).
int Pos_RowIsCursor(i32 row);

// The remembered selected and top rows of the list.
void Pos_GetListRows(i32* selected, i32* top);
void Pos_SetListRows(i32 selected, i32 top);

// Menu commands 312 and 311; the mark editor of one row (0..199).
void Dlg_GoToPosition(void);
void Dlg_PositionMarks(void);
void Dlg_EditPositionMark(i32 row);

// The popup menu of the list for the row at screen point x, y (entries 496
// go to, 497 store the cursor, 498 edit): the button code of the entry
// chosen, 0 none. Natively 0.
int Dlg_PositionMarksMenu(void* dialog, i32 row, i32 x, i32 y);

// The position commands for start-up (shell/modreg).
struct ModReg;
const ModReg* PosDlg_Registration(void);
#endif  // RC_INVOKED
