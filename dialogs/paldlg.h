// The tile palette's dialogs: the page picker (template 12, procedure
// DlgF_GrSymAuswahl), the user symbol dialog (template 5, DlgF_ShowUserSym),
// and the cell dialogs the cell action opens: the generic cell information
// (template 6), the junction variant (template 8), the empty cell (template
// 9) and the tunnel-portal style (template 7). The page list, the picker's
// variant buttons, the choices of the cell dialogs and the acting on their
// answers are portable; the framework runs every template, the picker and the user
// symbol dialog with paldlg_win32's procedures. Natively the test's stand-in user
// answers every one.
//
// Owns the picker's odd-variant box. Main thread only.
#pragma once

// Control ids of the six templates, shared with resources/dialogs.rc (plain
// defines, since windres reads this block).
// The picker (template 12): the page's name, the variant buttons 120..134
// (the first, PAL_BTN_TURN, keeps the mask and turns the orientation) and
// the odd-variant box.
#define PAL_PICKER_NAME 191
#define PAL_PICKER_ODD 470
#define PAL_BTN_TURN 120
#define PAL_BTN_VARIANT_LAST 134
// The cell dialogs (templates 5 to 9): the info and picture code buttons and
// the choice radios 400.. of the tunnel, junction and empty dialogs.
#define PAL_BTN_INFO 103
#define PAL_BTN_PICTURE_CODE 120
#define PAL_CHOICE_FIRST 400
// The generic cell information (template 6): heading, code and its label.
#define PAL_CELL_HEADING 190
#define PAL_CELL_CODE 191
#define PAL_CELL_CODE_LABEL 192
// The user symbol dialog (template 5): set and place fields, the set's
// graphics file and the code's element file, and the labels of the four.
#define PAL_USER_SET 141
#define PAL_USER_PLACE 142
#define PAL_USER_SET_NAME 192
#define PAL_USER_FILE_NAME 193
#define PAL_USER_SET_LABEL 194
#define PAL_USER_PLACE_LABEL 195
#define PAL_USER_SET_NAME_LABEL 196
#define PAL_USER_FILE_NAME_LABEL 197

#ifndef RC_INVOKED
#include "platform/dfw.h"
#include "platform/types.h"

enum {
  PAL_DLG_USER_SYMBOL = 5,
  PAL_DLG_CELL = 6,
  PAL_DLG_TUNNEL = 7,
  PAL_DLG_JUNCTION = 8,
  PAL_DLG_EMPTY = 9,
  PAL_DLG_PICKER = 12
};
// ---------------------------------------------------------------- the page picker
// One item per listed page, SYM_ITEM_UNITS units: the row height (the
// largest piece picture height of its slots, plus 2), then the symbol
// string 2, page, group, 0, the key letter (a blank glyph for none), 2, and for each
// slot 32, 5, the code's low and high half, its style, 1; a zero; blanks;
// the last unit 0. Groups 0..3 in order: a group 0 page only when it allows
// the variant mask. Two zero units end the list. The items written; the list
// is cut where the next item would not fit (units counts the whole buffer).
enum { SYM_ITEM_UNITS = 68, SYM_LIST_BYTES = 91806, SYM_BLANK_LETTER = 32 };
i32 Sym_BuildPageList(wch* list, i32 units);
// The group and page of an item; 1 when the item is null or the end.
int Sym_ItemPage(const wch* item, int* group, i32* page);
// The string part of an item (what the list draws) and its row height.
inline const wch* Sym_ItemString(const wch* item) { return item + 1; }
inline i32 Sym_ItemHeight(const wch* item) { return i32(item[0]); }
// The item after start (wrapping, up to start) whose key letter is the
// typed one (upper-cased); -1 none.
i32 Sym_FindItemByLetter(const wch* list, i32 count, i32 start, wch typed);
// The palette goes to the item's group and page with the current mask and
// flag and the bar is repainted; 1 for no item.
int Sym_ChooseItem(const wch* item);
// A variant button (120..134) or the odd-variant box (oddBox: its new
// state) changes the mask or flag; 1 when the palette changed (the list is
// then to be built again), 0 for nothing to do.
int Sym_PickerButton(int control, int oddBox);
int Sym_PickerOddBox(int checked);
// The picker's odd-variant box as the picker opens: checked for an odd mask.
int Sym_PickerOddAtStart(void);
// The page picker: needs the list buffer (else warning 508, text 8005).
// The dialog's result (DLG_RESULT_*).
int Sym_CmdPicker(void);

// ---------------------------------------------------------------- the cell dialogs
// The junction variants of a code below 16384 (its high bits kept): 8 or 4
// choices for shapes 0..3, 160..167, 256..263; 3 for the curves 24..31 and
// 496..511; 0 for any other shape.
int Pal_JunctionChoices(u32 code, u32 out[8]);
// The tunnel-portal choices of a class 216 code: 8 or 5; 0 for another code.
int Pal_TunnelChoices(u32 code, u32 out[8]);
// The tunnel-portal style of a chosen shape: (t - 216) / 8, or 207 - t below 216.
int Pal_TunnelStyleOfShape(u32 shape);
// The empty-cell choices 49152, 49154, 49153 for one of them; else 0.
int Pal_EmptyChoices(u32 code, u32 out[3]);
// The heading text and help topic of the generic cell dialog for a code.
void Pal_CellHeading(u32 code, u32* text, u32* help);
// The user symbol of set and place, 49152 outside 0..109 and 0..89.
u32 Pal_UserSymbolCode(i32 set, i32 place);

// Writes a chosen code into the cell (under a train the graphic under it,
// bit 14 of an element code kept) and marks the layout modified; 1 when the
// cell could not be written.
int Pal_WriteCellChoice(i32 x, i32 y, i32 level, u32 code);

// The cell dialogs of the cell action: the user symbol dialog (codes
// 55552..65451), the generic cell information after the junction variant
// and empty-cell dialogs, and the tunnel-portal style. The end code of the
// dialog (DLG_RESULT_*, or the passed-through 103 / 120).
int Ewin_UserSymbolInfo(i32 x, i32 y, i32 level);
int Ewin_CellInfoDialog(i32 x, i32 y, i32 level);
int Ewin_TunnelStyleDialog(i32 x, i32 y, i32 level);

// The texts of the user symbol dialog for a code: set ("%i") and place
// ("%u") (8 units each, left alone for a code out of range), the set's user
// graphics file name and the code's element file name (size units each;
// text 2384 in both out of range, 2383 for a set without a file).
void PalDlg_UserSymbolTexts(u32 code, wch* set, wch* place, wch* fileName, wch* elementName, int size);

// ---------------------------------------------------------------- the open dialogs
// What the picker and the user symbol dialog work on while one is open: the
// commands that run them set it, the window half reads and changes it. The
// picker's page list (count items, room for units units), the code the user
// symbol dialog's fields give.
struct PalDlgOpen {
  wch* list;
  i32 count;
  i32 units;
  u32* code;
};
PalDlgOpen* PalDlg_Open(void);

// The palette picker and the palette's cell dialogs for start-up (shell/modreg).
struct ModReg;
const ModReg* PalDlg_Registration(void);

#endif  // RC_INVOKED
