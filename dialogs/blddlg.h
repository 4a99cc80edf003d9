// The build commands' dialogs: replacing one class of track element by
// another over the marked box or the whole layout (template 88).
// The descriptors, the reading of the choice and the acting on it are
// portable; blddlg_win32 runs the templates. Natively no dialog runs: every
// one ends as cancelled.
//
// Owns nothing: the remembered choices are the build parameters (shell/bld).
// Main thread only.
#pragma once
#include "dialogs/dfw.h"
#include "platform/types.h"

enum { BLD_DLG_REPLACE_CLASS = 88 };
// The replace dialog's radios: the from kinds 400..413, the to kinds
// 420..433, which cells (both, first form, second form) 440..442 and the
// form of the results (kept, first, second) 443..445.
enum { BLD_FROM_FIRST = 400, BLD_TO_FIRST = 420, BLD_CELLS_FIRST = 440, BLD_RESULT_FIRST = 443 };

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

// The window half: runs a template with DlgF_Einfach (natively cancelled).
int BldDlg_Run(u32 templateId, DlgDesc* desc);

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
enum { BLD_DLG_LINE = 80, BLD_LINE_TYPE_FIRST = 400, BLD_LINE_CONTINUE = 440 };
int Bld_CmdTrackLine(void);
