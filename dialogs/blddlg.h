// The build commands' dialogs: replacing one class of track element by
// another over the marked box or the whole layout (template 88).
// The descriptors, the reading of the choice and the acting on it are
// portable; the framework runs the templates, the area and code lists with
// blddlg_win32's procedures. Natively the test's stand-in user answers,
// else every one ends as cancelled.
//
// Owns nothing: the remembered choices are the build parameters (shell/bld).
// Main thread only.
#pragma once

// Control ids of the templates, shared with resources/dialogs.rc and
// resources/build.rc (plain defines, since windres reads this block). Rows
// of like controls are named by their first control.
// Every template's heading, and the labels of the fields in their order.
#define BLD_HEADING 190
#define BLD_LABEL_FIRST 194
// The replace dialog (template 88): the heads of the two columns, the from
// kinds, the to kinds, which cells (both, first form, second form) and the
// form of the results (kept, first, second).
#define BLD_FROM_LABEL 191
#define BLD_TO_LABEL 192
#define BLD_FROM_FIRST 400
#define BLD_TO_FIRST 420
#define BLD_CELLS_FIRST 440
#define BLD_RESULT_FIRST 443
// The fields of move (template 83: x, y, level), enlarge (85: x multiplier
// and divisor, y multiplier and divisor) and the track line (80: start x,
// y, end x, y, level, width).
#define BLD_FIELD_FIRST 300
// Move: the box's size and the ranges of the three offsets.
#define BLD_MOVE_SIZE 197
#define BLD_MOVE_RANGE_FIRST 191
// The track line: the line types and whether it goes on from the last.
#define BLD_LINE_TYPE_FIRST 400
#define BLD_LINE_CONTINUE 440
// The area (template 81): the extent choices 1..10, the typed area x1, y1,
// x2, y2 and the amount, the family weights button; the weights (template
// 82): the five weights, the patch width and height.
#define BLD_AREA_CHOICE_FIRST 400
#define BLD_AREA_FIELD_FIRST 140
#define BLD_AREA_AMOUNT 144
#define BLD_AREA_WEIGHTS_BUTTON 120
#define BLD_WEIGHTS_FIELD_FIRST 140
// The code lists (templates 10 and 11): in the area; the element value's
// direction radios, exact value check, option radios and option checks.
#define BLD_IN_AREA 120
#define BLD_VALUE_ALL_DIRECTIONS 400
#define BLD_VALUE_THIS_DIRECTION 401
#define BLD_VALUE_ALL_OPTIONS 402
#define BLD_VALUE_THESE_OPTIONS 403
#define BLD_VALUE_EXACT 470
#define BLD_VALUE_OPTION_FIRST 471

#ifndef RC_INVOKED
#include "platform/dfw.h"
#include "platform/types.h"

// Numbered messages, the texts the module shows and its help topics.
enum {
  BLD_MSG_MOVE_BAD_NUMBER = 908,
  BLD_MSG_MOVE_EMPTY_LAYOUT = 907,
  BLD_MSG_MOVE_NO_CELLS = 926,
  BLD_MSG_MOVE_TARGET_TAKEN = 928,
  BLD_MSG_MOVE_ASK = 84,
  BLD_MSG_MOVE_WRITE_FAILED = 910,
  BLD_MSG_MOVE_TEXTS_LEFT = 929,
  BLD_MSG_BAD_FACTORS = 571,
  BLD_MSG_ENLARGE_EMPTY_LAYOUT = 570,
  BLD_MSG_ENLARGE_NO_CELLS = 558,
  BLD_MSG_TOO_LARGE = 572,
  BLD_MSG_ENLARGE_TARGET_TAKEN = 573,
  BLD_MSG_ENLARGE_ASK = 86,
  BLD_MSG_ENLARGE_WRITE_FAILED = 919,
  BLD_MSG_ENLARGE_TEXTS_LEFT = 920,
  BLD_MSG_LINE_POINT = 905,
  BLD_MSG_LINE_WRITE_FAILED = 903,
  BLD_MSG_LINE_SKIPPED = 904,
  BLD_MSG_AREA_WRITE_FAILED = 916,
  BLD_MSG_AREA_BOUNDS = 917
};
enum {
  BLD_HELP_MOVE_BOX = 41208,
  BLD_HELP_ENLARGE_BOX = 41209,
  BLD_HELP_LINE = 41201,
  BLD_HELP_MOVE = 41203,
  BLD_HELP_ENLARGE = 41210
};

enum { BLD_DLG_REPLACE_CLASS = 88 };

// The area a build command works on: the marked box when it is shown, else
// the layout's extent; 1 when there is neither.
int Bld_CommandArea(i32 box[6]);
// The replace choice read back from the dialog's radios (unchanged for a
// group without a checked radio).
void Bld_ReadReplaceDesc(const DlgDesc* desc, i32* from, i32* to, i32* options);
int Bld_BuildReplaceDesc(DlgBuild* b, int boxShown);
// Replaces class: the dialog, then the operation over the area; warning
// 900 (text 20021) when nothing changed. Needs an active view. The result
// of the operation, or -1 when nothing ran.
int Bld_CmdReplaceClass(void);


// Move and enlarge of the marked box (box 1) or the whole layout (box 0):
// templates 83 (the offsets x, y, level: edits 300..302 with their ranges
// in 191..193) and 85 (x multiplier, x divisor, y multiplier, y divisor:
// edits 300..303), each checked and confirmed before anything changes. The
// region operation's result, or -1 when nothing ran.
enum { BLD_DLG_MOVE = 83, BLD_DLG_ENLARGE = 85 };
int Bld_CmdMove(int box);
int Bld_CmdEnlarge(int box);

// The track line (template 80): start (the remembered line end, or
// position mark 0), end and level from the cursor, width, the continue
// flag (check 440) and the line type (radios 400..424); the line is drawn
// by Bld_DrawLine. Its result, or -1 when nothing ran.
enum { BLD_DLG_LINE = 80 };
int Bld_CmdTrackLine(void);

// ---------------------------------------------------------------- area scatter
// The area dialog (template 81, procedure DlgF_BauFlaeche): the extent
// radios 400..409 (choices 1..10), the typed area x1, y1, x2, y2 in edits
// 140..143 and the amount in 144; button 120 opens the family weights
// dialog (template 82: the five weights in edits 140..144, the patch width
// and height in 145, 146).
enum { BLD_DLG_AREA = 81, BLD_DLG_WEIGHTS = 82 };
// Which fields an extent choice uses: bit 0 the amount, bit 1 the area.
enum { BLD_AREA_USES_AMOUNT = 1, BLD_AREA_USES_AREA = 2 };
int Bld_AreaFieldsUsed(i32 choice);
// The weights dialog: the seven values stored on OK when all are valid;
// its result (DLG_RESULT_*).
int Bld_WeightsDialog(void);
// Scatters landscape symbols: the dialog, then Bld_ScatterArea. Its result,
// or -1 when nothing ran.
int Bld_CmdArea(void);

// ---------------------------------------------------------------- picture codes and element values
// Both dialogs (templates 10 and 11, procedure DlgF_BldCodeList) choose one
// entry of a list of cell codes, each entry style (or value) << 16 | code,
// drawn as the code's picture with the style and a number. OK replaces at
// the cursor cell only, button 120 in the marked box or the whole layout.
// The element value dialog adds the direction radios 400, 401, the exact
// value check 470, the option radios 402, 403 and the option checks
// 471..474 (option bits 1, 2, 8, 4).
enum {
  BLD_DLG_PICTURE_CODE = 10,
  BLD_DLG_ELEMENT_VALUE = 11,
  BLD_CODES_MAX = 20000,
  BLD_VALUES_MAX = 5000,
  BLD_CODE_ITEM_UNITS = 16
};
// The open list: its items (BLD_CODE_ITEM_UNITS each: the picture as a
// symbol string, a blank and the number), their count and the chosen item.
struct BldCodeList {
  wch* items;
  i32 count;
  i32 chosen;
};
extern BldCodeList g_bldCodeList;
// One item of an entry: the picture of code (entry AND 0xFFFF) in style
// (entry >> 16), then the number shown (the code, or the value).
void Bld_CodeItem(wch* item, u32 entry, u32 number);
// The entry whose code (with the value: the whole entry) equals want; 0
// when none.
i32 Bld_FindEntry(const u32* entries, i32 count, u32 want, u32 mask);
// The picture code command: the cursor's picture code replaced by the
// chosen one at the cursor or in the area. Bld_ReplaceCode's result, or -1
// when nothing ran.
int Bld_CmdPictureCode(void);
// The element value command: the value of the cursor's object kind replaced
// at the cursor or in the area. The number changed, or -1 when nothing ran.
int Bld_CmdElementValue(void);

// The building commands for start-up (shell/modreg).
struct ModReg;
const ModReg* BldDlg_Registration(void);
#endif  // RC_INVOKED
