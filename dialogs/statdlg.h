// The status information dialog (template 64, procedure DlgF_StatusInfo): a
// read-only list of the state of the layout, the simulation, the memory and
// the system, one line a row, with a button that copies the lines to the
// clipboard.
//
// The lines are built portably into a buffer whose size bounds every line:
// a line that does not fit is cut and the lines after it dropped. The
// language texts are labels, never formats, so a translation cannot make a
// line read past its values. The operating system, the memory and the
// display come from the platform (Os_GetSystemInfo); the window half only
// copies the lines. Main thread only.
#pragma once

// Control ids of template 64, shared with resources/dialogs.rc (plain
// defines, since windres reads this block): the copy button beside the
// list.
#define STAT_BTN_COPY 104

#ifndef RC_INVOKED
#include "platform/dfw.h"
#include "platform/types.h"

enum { STAT_DLG = 64, STAT_TEXT_UNITS = 4080 };

// The lines as zero-ended strings one after another, ended by an empty
// string, in a buffer of size units (STAT_TEXT_UNITS in the dialog). The
// units used with the final zero.
u32 Dlg_BuildStatusText(wch* buffer, u32 size);
// "%s %s" of a layout information text cut for the list: texts of 60
// characters or more are cut after 59 and ".." is appended; an empty text
// is one blank.
void Stat_InfoLine(const wch* text, wch* out, i32 size);

// Menu command 417.
void Dlg_StatusInfo(void);

// The lines after the layout's: the operating system, the memory, the
// display; each appends its lines through the writer. Natively none (no
// system to describe).
struct StatWriter {
  wch* at;
  u32 left;  // units still free, the final zero of the list kept aside
  int full;
};
void Stat_Line(StatWriter* w, const wch* fmt, ...);
void Stat_SystemLines(StatWriter* w);

// The status information command for start-up (shell/modreg).
struct ModReg;
const ModReg* StatDlg_Registration(void);

#endif  // RC_INVOKED
