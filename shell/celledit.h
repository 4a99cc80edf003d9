// Editing at the cell cursor: writing and clearing cells with the layout's
// extent and the views kept up to date, placing palette tiles with their
// ordered checks, the cell action that opens the property dialog of the
// cell's kind, the graphic of a cell, the searches onward, and the display
// style remembered per element kind.
//
// Owns the table of element kinds (EwinKind): how a code is recognised, the
// overwrite question, how the object of a replaced element is deleted, and
// the dialogs that dialog modules register for the kind (the cell action's
// property dialog and the dialog a newly placed element needs). The editor
// names no dialog module; a kind whose dialog is not registered shows the
// numbered message 597 (text 2119) instead. Main thread.
#pragma once
#include "platform/types.h"

// Numbered messages, the texts the module shows and its help topics.
enum {
  EWIN_MSG_CELL_RESERVED = 502,
  EWIN_MSG_DEPOT_PLACE_CELL = 501,
  EWIN_MSG_WRITE_NO_MEMORY = 509,
  EWIN_MSG_RELEASE_ASK = 532,
  EWIN_MSG_LOG_POINT_ASK = 531,
  EWIN_MSG_TURNOUT_RESERVED = 534
};
enum {
  EWIN_TEXT_CELL_RESERVED = 2100,
  EWIN_TEXT_DEPOT_PLACE_CELL = 2107,
  EWIN_TEXT_WRITE_NO_MEMORY = 2106,
  EWIN_TEXT_RELEASE_ASK = 2325,
  EWIN_TEXT_TRAIN = 2327,
  EWIN_TEXT_TRAIN_TEXT = 2328,
  EWIN_TEXT_NO_TRAIN_HOLDS = 2326,
  EWIN_TEXT_LOG_POINT_ASK = 2324,
  EWIN_TEXT_TURNOUT_RESERVED = 2111,
  EWIN_TEXT_SEARCHING_ROW = 2120
};
enum {
  EWIN_MSG_OVERWRITE_TURNOUT = 523,
  EWIN_MSG_OVERWRITE_SHUNTING = 524,
  EWIN_MSG_OVERWRITE_TIMETABLE = 521,
  EWIN_MSG_OVERWRITE_DWX = 522,
  EWIN_MSG_OVERWRITE_SIGNAL = 528,
  EWIN_MSG_OVERWRITE_STOP = 525,
  EWIN_MSG_OVERWRITE_LFST = 526,
  EWIN_MSG_OVERWRITE_BUFFER = 527,
  EWIN_MSG_OVERWRITE_SOUND = 529
};
enum {
  EWIN_TEXT_OVERWRITE_TURNOUT = 2306,
  EWIN_TEXT_OVERWRITE_SHUNTING = 2307,
  EWIN_TEXT_OVERWRITE_TIMETABLE = 2304,
  EWIN_TEXT_OVERWRITE_DWX = 2305,
  EWIN_TEXT_OVERWRITE_SIGNAL = 2303,
  EWIN_TEXT_OVERWRITE_STOP = 2308,
  EWIN_TEXT_OVERWRITE_LFST = 2309,
  EWIN_TEXT_OVERWRITE_BUFFER = 2310,
  EWIN_TEXT_OVERWRITE_SOUND = 2311
};

// Kinds in the cell action's order; EWIN_KIND_GENERIC is the fallback of
// every other cell.
enum EwinKind {
  EWIN_KIND_TURNOUT = 0,
  EWIN_KIND_SHUNTING,
  EWIN_KIND_TIMETABLE,
  EWIN_KIND_DWX,
  EWIN_KIND_SIGNAL,
  EWIN_KIND_STOP,
  EWIN_KIND_DEPOT,
  EWIN_KIND_LFST,
  EWIN_KIND_USER_SYMBOL,
  EWIN_KIND_CROSSING,
  EWIN_KIND_BUFFER,
  EWIN_KIND_SOUND,
  EWIN_KIND_GENERIC,
  // Dialogs beside the kinds of cell codes.
  EWIN_KIND_TRAIN,      // the train on the cell
  EWIN_KIND_LOG_POINT,  // the log point on the cell
  EWIN_KIND_GRAPHIC,    // the graphic editor: code, state, variant, symbol data, zoom
  EWIN_KIND_COUNT
};
// The kind of a code by its class (the code normalised): a depot place
// element is of the depot kind whether or not its place exists, so
// its dialog makes it. EWIN_KIND_GENERIC for the rest.
int Ewin_KindOfCode(u32 code);

// A kind's dialogs. The cell dialog gets the cell and its code (for the
// graphic editor: code, state, variant, symbol data and zoom in args); the
// place dialog gets the new and the old code and answers as the kind's
// placement expects (see Ewin_PlaceCode).
typedef int (*EwinCellDialog)(i32 x, i32 y, i32 level, u32 code, const i32* args);
typedef int (*EwinPlaceDialog)(i32 x, i32 y, i32 level, u32 newCode, u32 oldCode);
// A kind's one dialog for both: the cell action passes the cell's code, a
// placement the new code.
typedef int (*EwinEditDialog)(i32 x, i32 y, i32 level, u32 code);
// Registers (or with null removes) a kind's dialogs; 1 for a bad kind.
// Either form replaces the other.
int Ewin_RegisterKindDialogs(int kind, EwinCellDialog cell, EwinPlaceDialog place);
int Ewin_RegisterKindEditor(int kind, EwinEditDialog edit);
// The message a kind without its dialog shows: 597, text 2119.
enum { EWIN_MSG_NO_DIALOG = 597, EWIN_TEXT_NO_DIALOG = 2119 };

// ---------------------------------------------------------------- cells
// Writes the code (the empty code does nothing and gives 1), redraws around
// the cell when asked, marks the layout modified and grows its extent. 1
// done, 0 the grid refused.
int Ewin_WriteCell(i32 x, i32 y, i32 level, int redraw, u32 code);
// Clears the cell and its placed multi-cell symbol; the extent is computed
// again when the cell lay on its edge. Nothing while the grid is empty.
void Ewin_ClearCell(i32 x, i32 y, i32 level, int redraw);
// The cell in every kind of view, and in the picture views the cells that
// a picture reaching up over neighbours may cover.
void Ewin_RedrawAround(i32 x, i32 y, i32 level);

// ---------------------------------------------------------------- placement
// A digit places that palette slot at the active view's cursor (advance:
// the cursor then moves as the palette says); a character from ':' on goes
// to the palette's key commands upper-cased; smaller ones do nothing.
void Ewin_PlaceTileKey(int ch, int advance);
// The palette's current slot at the cursor, repeat flag set, no advance.
void Ewin_PlaceCurrentSlot(void);
// Placement of code at the cell with its ordered checks. Results: 0 placed,
// 1 a train is there (sound only), 2 protected cell (message 502), 3 depot
// place refused (501 or the dialog), 4 an overwrite question declined, 5
// the new element's dialog declined, 6 the grid refused (509).
int Ewin_PlaceCode(i32 x, i32 y, i32 level, u32 code);
enum {
  EWIN_PLACED = 0,
  EWIN_PLACE_TRAIN = 1,
  EWIN_PLACE_PROTECTED = 2,
  EWIN_PLACE_DEPOT = 3,
  EWIN_PLACE_DECLINED = 4,
  EWIN_PLACE_DIALOG = 5,
  EWIN_PLACE_FAILED = 6
};

// ---------------------------------------------------------------- actions
// Flags: bit 0 ask and delete, bit 2 skip the dialogs. A single click runs
// 5 (asks nothing about protection), a double click 1, Enter 1.
void Ewin_CellAction(int flags);
// The graphic editor for the cell at the cursor (nothing on an empty cell).
void Ewin_EditCellGraphic(void);
// Text search onward: from one level below (wrapping to level 0 of the next
// x, then of the next row) through the texts on the grid. 1 found (the
// position written back), 0 none.
int Ewin_FindNextFrom(i32* x, i32* y, i32* level, int flags, const wch* text);
// Symbol search onward for a pattern of 10 codes (mask bits 0..9 select
// them; 0x1000 this level only; 0x2000 with the display style; 0x4000 the
// lowest bit of codes from 50452 ignored; 0x8000 shapes only). 1 found.
int Ewin_FindSymbolFrom(i32* x, i32* y, i32* level, u32 mask, const u32 pattern[10]);

// The display style remembered for the element kind of a code, or the
// kind's lower bound when the remembered one lies outside its range; 0 for
// a code of no kind. The range as (upper << 16) | lower, 0 for none.
u32 Ewin_CellBauform(u32 code);
u32 Ewin_BauformRange(u32 code);
void Ewin_SetCellBauform(u32 code, u32 style);
// The display style remembered for a kind (EwinKind below EWIN_KIND_GENERIC;
// 0 for any other), as the settings and the property dialogs keep it.
u32 Ewin_GetKindBauform(int kind);
void Ewin_SetKindBauform(int kind, u32 style);
