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
