// The search dialogs: a text in the texts on the grid or in the texts of
// info points (template 17), cells that carry chosen codes of the current
// palette page (template 19), and the search again of the last one; menu
// commands 325, 326 and 327. A found cell is brought into the active view,
// which becomes its cursor; all three need an active view.
//
// Owns the history of the 20 texts searched last (the settings file keeps
// it), the search options word, the remembered symbol-search word and the
// kind of the last search, while the program runs. Forms, the history and
// the search loops are portable; the framework runs the templates, the text
// search with the window half's procedure (searchdlg_win32), which fills the
// history into the combo box. Main thread only.
#pragma once

// Control ids of the two templates, shared with resources/search.rc (plain
// defines, since windres reads this block). Rows of like controls are named
// by their first control.
// Search a text (template 17).
#define SRCH_TX_FIND_LABEL 190
#define SRCH_TX_FIND 110
#define SRCH_TX_IN_LABEL 191
#define SRCH_TX_IN_GRID 400
#define SRCH_TX_IN_INFO 401
#define SRCH_TX_START_LABEL 192
#define SRCH_TX_FROM_CURSOR 402
#define SRCH_TX_FROM_START 403
#define SRCH_TX_CHECK_FIRST 470  // 470..472: match case, folded, whole words
// Search symbols (template 19).
#define SRCH_SY_PAGE_LABEL 190
#define SRCH_SY_POSITION_FIRST 470  // 470..479: the ten palette positions
#define SRCH_SY_START_LABEL 192
#define SRCH_SY_FROM_CURSOR 400
#define SRCH_SY_FROM_START 401
#define SRCH_SY_SHAPES 480
#define SRCH_SY_STYLE 481
#define SRCH_SY_VARIANT 482
#define SRCH_SY_SAME_LEVEL 483

#ifndef RC_INVOKED
#include "platform/dfw.h"
#include "platform/types.h"

enum { SRCH_DLG_TEXT = 17, SRCH_DLG_SYMBOLS = 19 };
enum { SRCH_HISTORY = 20, SRCH_TEXT_MAX = 32, SRCH_ENTRY_SIZE = SRCH_TEXT_MAX + 1 };
// The options word.
enum : u32 {
  SRCH_GRID_TEXTS = 1,    // else the info texts
  SRCH_INFO_TEXTS = 2,
  SRCH_FROM_START = 4,    // else from the cursor
  SRCH_MATCH_CASE = 8,    // check SRCH_TX_CHECK_FIRST
  SRCH_FOLDED = 16,       // check SRCH_TX_CHECK_FIRST + 1
  SRCH_WHOLE_WORDS = 32   // check SRCH_TX_CHECK_FIRST + 2
};
// The symbol-search word: bits 0..9 the palette positions, then these.
enum : u32 {
  SRCH_SYM_POSITIONS = 0x3FF,
  SRCH_SYM_SAME_LEVEL = 0x1000,  // check SRCH_SY_SAME_LEVEL
  SRCH_SYM_STYLE = 0x2000,       // check SRCH_SY_STYLE unticked
  SRCH_SYM_VARIANT = 0x4000,     // check SRCH_SY_VARIANT
  SRCH_SYM_SHAPES = 0x8000       // check SRCH_SY_SHAPES
};
enum { SRCH_NONE = 0, SRCH_TEXT = 1, SRCH_SYMBOLS = 2 };

// ---------------------------------------------------------------- history
// Entry 0..19 (0 the most recent; an empty one is ""); null outside.
const wch* Dlg_SearchHistoryEntry(i32 index);
// Null empties the history. A text loses its leading characters 1..32 in
// place; an empty rest changes nothing; else an equal entry moves to the
// front, or every entry moves one down and the last is dropped, and the
// text (its first 32 characters) becomes entry 0.
void Dlg_SearchHistoryAdd(wch* text);

// ---------------------------------------------------------------- words
u32 Dlg_GetSearchSymbol(void);
void Dlg_SetSearchSymbol(u32 word);
u32 SearchDlg_GetOptions(void);
void SearchDlg_SetOptions(u32 options);
int SearchDlg_LastKind(void);
// The Str_FindEx flags of an options word: 1 (any case) unless bit 3, 2
// with bit 4, 4 with bit 5.
int SearchDlg_TextFlags(u32 options);

// ---------------------------------------------------------------- forms
struct SearchTextForm {
  wch text[SRCH_ENTRY_SIZE];
};
// The text dialog over the form: history entry 0, the radios and checks of
// the options word.
int SearchDlg_BuildTextDesc(DlgBuild* b, SearchTextForm* f);
// After OK: the options word from the radios and checks, the text into the
// history; the last kind becomes the text search.
void SearchDlg_TakeText(const DlgDesc* desc, SearchTextForm* f);

struct SearchSymbolForm {
  u32 codes[10];  // the palette page's codes
};
int SearchDlg_BuildSymbolDesc(DlgBuild* b, SearchSymbolForm* f);
// After OK: the symbol word from the ticked positions whose code is not
// the empty cell and the option checks; bit 2 of the options word from the
// radios; the last kind becomes the symbol search.
void SearchDlg_TakeSymbols(const DlgDesc* desc, const SearchSymbolForm* f);

// ---------------------------------------------------------------- searching
// The searches themselves, from the active view's cursor or the start.
// Found: the view centred on the cell (which takes the cursor) and 1; not
// found from the start: warning 375 or 399 and 0; from the cursor the
// question 374 or 398 whether to search from the start.
int SearchDlg_FindText(const wch* text, u32 options);
int SearchDlg_FindSymbols(u32 word, const u32 codes[10], u32 options);

// ---------------------------------------------------------------- commands
// Mode 1 shows the dialog first, mode 2 searches again without it.
void Dlg_SearchText(int mode);
void Dlg_SearchSymbols(int mode);
// Mode 2 of the last search kind; nothing before the first search.
void Dlg_SearchAgain(void);

// The search commands and the searched symbol and options for start-up (shell/modreg).
struct ModReg;
const ModReg* SearchDlg_Registration(void);
#endif  // RC_INVOKED
