// The line table dialogs: the list of the lines (template 15) that one loop
// shows again and again, with its buttons to rename or move a line
// (template 14), create one (template 13), move it up or down, delete it,
// edit its text, list the objects that name it (template 16) and show its
// trains; menu commands 305 and 422. Also the question before a pasted
// line the layout lacks is created (template 87), the lines' paste hook.
//
// Owns the current line and the remembered rows of both lists while the
// program runs. Every change of a line goes through the line table
// (model/line); nothing here touches the table itself. Rows, forms, checks
// and the loop are portable. The new-line and rename forms run through the
// framework's form runner checked where they stand (a refused name keeps
// the form open on its field); the lists run with the window half's
// procedures (lindlg_win32), which keep only what the list does while it
// is open. Main thread only.
#pragma once

// Control ids of the templates, shared with resources/lines.rc (plain
// defines, since windres reads this block). Rows of like controls are named
// by their first control.
// A new line (template 13): its name, the line after which it stands and
// the line whose settings it takes.
#define LIN_NEW_NAME_LABEL 190
#define LIN_NEW_NAME 140
#define LIN_NEW_POSITION_LABEL 191
#define LIN_NEW_POSITION 141
#define LIN_NEW_COPY_LABEL 192
#define LIN_NEW_COPY 142
// Rename or move a line (template 14).
#define LIN_RN_CURRENT 193
#define LIN_RN_NAME_LABEL 191
#define LIN_RN_NAME 141
#define LIN_RN_POSITION_LABEL 192
#define LIN_RN_POSITION 142
// The lines (template 15): the column heads and the command buttons.
#define LIN_HEAD_FIRST 190  // 190..198
#define LIN_BTN_RENAME 120
#define LIN_BTN_UP 121
#define LIN_BTN_DOWN 122
#define LIN_BTN_NEW 123
#define LIN_BTN_DELETE 124
#define LIN_BTN_TEXT 125
#define LIN_BTN_REFS 126
#define LIN_BTN_TRAINS 127
// The question before a pasted line is created (template 87): the name with
// the question, create it, create it and every further one, skip it, skip
// it and every further one.
#define LIN_PASTE_TEXT 190
#define LIN_PASTE_CREATE 120
#define LIN_PASTE_CREATE_ALL 121
#define LIN_PASTE_SKIP 122
#define LIN_PASTE_SKIP_ALL 123

#ifndef RC_INVOKED
#include "platform/dfw.h"
#include "model/line.h"
#include "platform/types.h"

enum { LIN_DLG_NEW = 13, LIN_DLG_RENAME = 14, LIN_DLG_LIST = 15, LIN_DLG_REFS = 16, LIN_DLG_PASTE_ASK = 87 };
enum : u16 { LIN_HELP_NEW = 41024, LIN_HELP_RENAME = 41026, LIN_HELP_LIST = 41027 };
// Messages: the references or the list cut short, the new line's settings
// not copied, the table full, a taken name (new, rename), the line text not
// stored, a line with trains not deleted.
enum : u32 {
  LIN_MSG_REFS_INCOMPLETE = 304,
  LIN_MSG_LIST_FULL = 320,
  LIN_MSG_COPY_FAILED = 379,
  LIN_MSG_TABLE_FULL = 380,
  LIN_MSG_NAME_TAKEN = 381,
  LIN_MSG_LINE_IN_USE = 382,
  LIN_MSG_RENAME_TAKEN = 384,
  LIN_MSG_TEXT_FAILED = 387
};
enum : u16 {
  LIN_TEXT_PASTE_ASK = 12125,
  LIN_TEXT_PASTE_FIRST = 12126,  // 12126..12129 the buttons of the paste question
  LIN_TEXT_COPY_FAILED = 18015,
  LIN_TEXT_TABLE_FULL = 18029,
  LIN_TEXT_NAME_TAKEN = 18032,
  LIN_TEXT_LINE_IN_USE = 18074,
  LIN_TEXT_NEW_NAME = 18075,
  LIN_TEXT_CURRENT = 18076,
  LIN_TEXT_RENAME_NAME = 18077,
  LIN_TEXT_POSITION = 18078,
  LIN_TEXT_COPY_FROM = 18081,
  LIN_TEXT_NEW_TITLE = 18300,
  LIN_TEXT_RENAME_TITLE = 18340,
  LIN_TEXT_LIST_TITLE = 18660,
  // The column heads of the list: the line, its trains, the five counts,
  // its use and its text.
  LIN_TEXT_HEAD_LINE = 18661,
  LIN_TEXT_HEAD_TRAINS = 18662,
  LIN_TEXT_HEAD_COUNTS = 18670,  // 18670..18675: all, other, parked, guests, running, used
  LIN_TEXT_HEAD_TEXT = 18679,
  LIN_TEXT_BUTTONS = 18680,  // 18680..18687 the list's buttons from LIN_BTN_RENAME
  LIN_TEXT_CLOSE = 18688,
  LIN_TEXT_USED_MARKS = 18690,
  LIN_TEXT_REFS_TITLE = 18700,
  LIN_TEXT_REFS_OBJECTS = 18701,
  LIN_TEXT_KIND_LETTERS = 18710
};
// Units a list row may take at most; the builder stops when fewer are left.
enum { LIN_ROW_RESERVE = 88, LIN_ROW_ALLOC = 90 };
// A reference row: its key, 86 characters and the zero.
enum { LIN_REF_TEXT = 86, LIN_REF_ROW_UNITS = LIN_REF_TEXT + 2 };
// The name fields take a name of 8 characters and one more, so that a long
// name is told rather than cut.
enum { LIN_FIELD_CHARS = 9, LIN_FIELD_SIZE = LIN_FIELD_CHARS + 1 };
enum { LIN_STACK_UNITS = 5000 };

// ---------------------------------------------------------------- rows
// The line list as a keyed item block (key: the line id), one row per line
// in table order: the highlighted name right-aligned in 8 places, the five
// train counts (the four of the train list and first + fourth - third -
// second) in 4 places each, a mark (character 0 of text 18690 when an
// object names the line, else character 1) and the empty-cell picture when
// the line has a text. The row of the current line becomes the selected
// row. Fewer than LIN_ROW_RESERVE units left stop it with error 320; the
// rows built.
i32 Dlg_FillLineRows(wch* buffer, i32 size);
// The objects that name the line as a keyed item block (key: row + 1), in
// the order timetable points, Dwx points, stops, LFST points, turnout
// controllers, shunting points, signal elements, sound points: a kind
// letter of text 18710, x, y and level, and the name or number of the
// object; each row LIN_REF_TEXT characters wide. positions (may be null)
// receives x, y, level of each row. 0 complete; 1 a row did not fit (the
// rows before it are there), no buffer or a size below LIN_REF_ROW_UNITS.
int Dlg_FillLineRefRows(LineId line, wch* buffer, i32 size, i32* positions);

// ---------------------------------------------------------------- the list's state
LineId LinDlg_CurrentLine(void);
void LinDlg_SetCurrentLine(LineId line);
// The remembered selected and top rows of the line list; a top row below
// the selected one is kept, a greater one becomes the selected one.
void LinDlg_GetListRows(i32* selected, i32* top);
void LinDlg_SetListRows(i32 selected, i32 top);
// Delete is offered only for a line no train belongs to or runs as on the
// track (the first and the fourth count of the train list are 0);
// references only for a line some object names.
int LinDlg_CanDelete(LineId line);
int LinDlg_HasReferences(LineId line);
// Buttons 121 and 122: the current line one place up (-1) or down (-2),
// the rows built again into the buffer of the last build. 0 moved.
int LinDlg_MoveCurrent(i32 where, wch* buffer);

// ---------------------------------------------------------------- new and rename
struct LinNameForm {
  wch current[LINE_NAME_SIZE];   // rename: the current line's name
  wch name[LIN_FIELD_SIZE];      // the new name
  wch position[LIN_FIELD_SIZE];  // the line after which it stands
  wch copyFrom[LIN_FIELD_SIZE];  // new: the line whose settings are copied
  wch label[48];                 // rename: label and current name
  i32 focus;
};
// The forms: new takes the current line as the place; rename shows the
// current line's name.
void LinDlg_FillNewForm(LinNameForm* f);
void LinDlg_FillRenameForm(LinNameForm* f);
int LinDlg_BuildNewDesc(DlgBuild* b, LinNameForm* f);
int LinDlg_BuildRenameDesc(DlgBuild* b, LinNameForm* f);
// OK of the forms: 0 done (the dialog closes), 1 refused with its message
// (the dialog stays, the focus on the field).
int LinDlg_ApplyNew(LinNameForm* f);
int LinDlg_ApplyRename(LinNameForm* f);

// ---------------------------------------------------------------- commands
// Menu commands 305 and 422: the list until it is closed.
void Dlg_Lines(void);
// The references of the line in the buffer (count objects): 0 when a
// position was chosen (the active view is centred on it), 1 to show the
// line list again.
int Dlg_LineReferences(LineId line, i32 count, wch* buffer, i32 size);
// The position chosen last in the references (x -1: none).
void LinDlg_GetChosenReference(i32* x, i32* y, i32* level);
void LinDlg_SetChosenReference(i32 x, i32 y, i32 level);
// The remembered rows of the reference list.
void LinDlg_GetRefRows(i32* selected, i32* top);
void LinDlg_SetRefRows(i32 selected, i32 top);

// ---------------------------------------------------------------- the open dialogs
// What the window half works on: the positions (x, y, level a row, by key
// - 1) of the reference rows shown now (null none).
const i32* LinDlg_OpenRefPositions(void);

// ---------------------------------------------------------------- the paste question
enum { LIN_PASTE_DESC_SIZE = 160 };
// The line paste hook: the button the user ended the question with, 0 when
// the window was closed (the line is skipped).
int LinDlg_AskCreate(const wch* name);

// The line table commands for start-up (shell/modreg).
struct ModReg;
const ModReg* LinDlg_Registration(void);
#endif  // RC_INVOKED
