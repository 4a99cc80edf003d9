// The dialogs of the region commands and the drawing-script import: the
// corner a copied region is pasted at (template 156), and the question
// after an error of a drawing script (template 176: go on, go on without
// asking again, abort). The descriptors and the checks are portable;
// blkdlg_win32 runs the templates. Natively no dialog runs: the paste
// dialog ends as cancelled and the script question as go on.
//
// Owns nothing. Main thread only.
#pragma once

// Control ids of the templates, shared with resources/dialogs.rc (plain
// defines, since windres reads this block).
// The paste dialog (template 156): the fields x, y and level, their labels
// and their ranges.
#define BLKDLG_X 300
#define BLKDLG_Y 301
#define BLKDLG_LEVEL 302
#define BLKDLG_X_LABEL 194
#define BLKDLG_Y_LABEL 195
#define BLKDLG_LEVEL_LABEL 196
#define BLKDLG_X_RANGE 191
#define BLKDLG_Y_RANGE 192
#define BLKDLG_LEVEL_RANGE 193
// The script's error question (template 176): the text, and the answers.
#define BLKDLG_SCRIPT_TEXT 190
#define BLKDLG_SCRIPT_GO_ON 120
#define BLKDLG_SCRIPT_GO_ON_SILENTLY 121
#define BLKDLG_SCRIPT_ABORT 122

#ifndef RC_INVOKED
#include "platform/dfw.h"
#include "platform/types.h"

// Numbered messages, the texts the module shows and its help topics.
enum { BLKDLG_MSG_BAD_NUMBER = 932 };

enum { BLKDLG_PASTE = 156, BLKDLG_SCRIPT_ERROR = 176 };
enum { BLKDLG_FIELD = 16 };

// The paste dialog's descriptor for a box of w x h x levels cells, the
// fields prefilled (texts of BLKDLG_FIELD units each) and the focus on
// field focus (0..2).
int BlkDlg_BuildPasteDesc(DlgBuild* b, i32 w, i32 h, i32 levels, wch fields[3][BLKDLG_FIELD], int focus);
// The paste corner: the dialog until its fields are good (message 932 or
// 933 names a bad field, which gets the focus), 0 chosen, 1 cancelled.
int BlkDlg_AskPasteCorner(i32 w, i32 h, i32 levels, i32* x, i32* y, i32* level);
// The script's error question; its answer (BLKDLG_SCRIPT_GO_ON,
// BLKDLG_SCRIPT_GO_ON_SILENTLY, else abort).
int BlkDlg_AskScriptError(const wch* text);
int BlkDlg_BuildScriptErrorDesc(DlgBuild* b, const wch* text);

// The drawing script import, whose errors this module asks about, for start-up (shell/modreg).
struct ModReg;
const ModReg* BlkDlg_Registration(void);
#endif  // RC_INVOKED
