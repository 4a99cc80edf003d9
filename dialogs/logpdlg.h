// The log point dialogs: the properties of the log point at a cell
// (template 51: name, switched off, the four log options, the eight directions)
// and the list of all log points (template 158), which brings the chosen
// one into the active view.
//
// The portable half fills the form, checks it in order with its numbered
// messages, stores through the log point module and builds the list rows;
// the framework runs both templates, the list with its window half's
// procedure. Natively the stand-in user answers (Dfw_RunNative),
// cancelling when there is none.
// Main thread only.
#pragma once

// Control ids of the templates, shared with resources/dialogs.rc (plain
// defines, since windres reads this block).
// Template 51: the name, switched off, the option and direction boxes, the
// info button and the labels.
#define LPD_ID_NAME 140
#define LPD_ID_OFF 470
#define LPD_ID_OPTION 471     // 471..474
#define LPD_ID_DIRECTION 475  // 475..482
#define LPD_BTN_INFO 103
#define LPD_ID_NAME_LABEL 190
#define LPD_ID_OPTIONS_LABEL 191
#define LPD_ID_DIRECTIONS_LABEL 192
// Template 158: the caption, the column heads and the legend lines.
#define LPD_ID_LIST_CAPTION 190
#define LPD_ID_LIST_HEAD 191    // 191..194
#define LPD_ID_LIST_LEGEND 195  // 195..199

#ifndef RC_INVOKED
#include "platform/dfw.h"
#include "model/logp.h"
#include "platform/types.h"

enum { LPD_DLG_POINT = 51, LPD_DLG_LIST = 158 };
enum : u16 { LPD_HELP_POINT = 41015, LPD_HELP_LIST = 41017 };
// The texts: the point's form (title, labels, the four options from
// LPD_TEXT_OPTION_FIRST, the eight directions from LPD_TEXT_DIRECTION_FIRST),
// its checks' messages, and the list (title parts, caption, legend, the
// four column heads from LPD_TEXT_LIST_HEAD_FIRST).
enum : u32 {
  LPD_TEXT_BAD_CHAR = 18002,
  LPD_TEXT_NO_OPTION = 18010,
  LPD_TEXT_NO_DIRECTION = 18040,
  LPD_TEXT_TITLE = 18780,
  LPD_TEXT_NAME = 18781,
  LPD_TEXT_OPTIONS = 18782,
  LPD_TEXT_OPTION_FIRST = 18783,
  LPD_TEXT_OFF = 18787,
  LPD_TEXT_DIRECTIONS = 18788,
  LPD_TEXT_DIRECTION_FIRST = 18790,
  LPD_TEXT_LIST_TITLE = 18900,
  LPD_TEXT_LIST_CAPTION = 18901,
  LPD_TEXT_LIST_LEGEND = 18902,
  LPD_TEXT_LIST_HEAD_FIRST = 18903,
  LPD_TEXT_LIST_OFF = 18907,
  LPD_TEXT_LIST_POINTS = 18908
};
enum {
  LPD_MSG_BAD_CHAR = 362,
  LPD_MSG_NO_DIRECTION = 360,
  LPD_MSG_NO_OPTION = 365,
  LPD_MSG_STORE = 363,
  LPD_MSG_LIST_MEMORY = 321
};
// The name field holds what the user may type; the name keeps LOGP_NAME_MAX.
enum { LPD_NAME_TYPED = 65 };
// Each direction box has the picture of a one-way track piece running that
// way (shape LPD_ONE_WAY_SHAPE + direction) beside it, a symbol string of
// one cell item: the code 1, the piece's code as two units, a reserved unit
// and the end. Its place in dialog units, before the box.
enum {
  LPD_ONE_WAY_SHAPE = 160,
  LPD_PICTURE_UNITS = 5,
  LPD_PICTURE_X = 7,
  LPD_PICTURE_Y = 91,
  LPD_PICTURE_COLUMN = 70,
  LPD_PICTURE_ROW = 14
};

struct LogpForm {
  i32 x, y, level;
  int exists;
  wch name[LPD_NAME_TYPED + 1];
  u32 directions, flags;  // bit k: direction k; LOGP_F_* bits
  // What was read, to tell an unchanged form.
  wch oldName[LOGP_NAME_MAX + 1];
  u32 oldDirections, oldFlags;
  i32 focus;              // control that gets the focus, -1 none
  wch pictures[8][LPD_PICTURE_UNITS];  // the direction boxes' pictures
};
// The picture of direction k (0..7): a symbol string of LPD_PICTURE_UNITS.
void Lpd_DirectionPicture(wch* out, u32 direction);
// The form of the cell's point, or of a new one: no name, the four options
// (logging, not switched off) and the directions of the cell's track piece (all eight when
// it has none). 1 when a point stands there.
int Lpd_FillForm(LogpForm* f, i32 x, i32 y, i32 level);
// The form's steps for Dfw_RunForm (its descriptor, the read-back, OK).
// OK's checks and store, in this order: the name (a bad character 362; an
// empty name deletes the point), the directions (none: 360), the options
// (none of the four: 365), then the store (refused: 363). A DFW_FORM_*
// result (DFW_FORM_DELETED for an emptied name).
extern const DfwForm<LogpForm> g_lpdForm;
// The property dialog of the log point at the cell. 1 when something was
// stored or deleted, else 0.
int Dlg_EditLogPoint(i32 x, i32 y, i32 level);

// ---------------------------------------------------------------- the list
// One row per point in (y, x, level) order, LPD_ROW_UNITS units each, every
// row ended by 0 and the rows by a second 0, so the rows are the list's item
// block: the opening highlight mark 2 with the point's ordinal (1, 2, ...)
// in its parameters, the name padded to 32 and a blank, the closing mark 2,
// a blank and one mark per option 1, 2, 4, 8 ("X" set on a switched-off point,
// "+" set on a logging one, "-" not set), two blanks apart. The ordinal is
// kept as two 15-bit halves with the top bit set and the third parameter is
// a blank, since a zero unit would end the item. The rows written.
enum { LPD_ROW_UNITS = 62, LPD_ROW_KEY = 4 };
i32 Dlg_FillLogPointRows(wch* buffer);
// The ordinal kept in a row's key; 0 when the row has none.
u32 Lpd_RowOrdinal(const wch* row);
// Sorts the packed rows by their text behind the key (case and leading
// blanks ignored); rows keep their keys.
void Lpd_SortRows(wch* rows);
// The point of the ordinal in (y, x, level) order; 1 found.
int Lpd_FindOrdinal(u32 ordinal, i32* x, i32* y, i32* level);
// The list of all log points, a pick list (platform/dfw.h) of the sorted
// rows keyed by their place: needs an active view and a point. The chosen
// point's ordinal (0 none); the active view is centred on it.
u32 Dlg_LogPointList(void);

// The log point commands and dialog for start-up (shell/modreg).
struct ModReg;
const ModReg* LogpDlg_Registration(void);

#endif  // RC_INVOKED
