// The about box (template 67, DlgF_About): the program's title picture, its
// name and version, what it is and its rights, and the buttons of the help
// pages about the program.
//
// The descriptor and the buttons' topics are portable; the window half
// (aboutdlg_win32) paints the title picture. Main thread only.
#pragma once
#include "dialogs/dfw.h"
#include "platform/types.h"

enum { ABD_DLG = 67, ABD_HELP = 41016, ABD_ID_PICTURE = 281 };
enum { ABD_BTN_FIRST = 120, ABD_BTN_LAST = 124, ABD_LINE_UNITS = 80 };

// The help topic of a page button, 0 for any other control.
u32 Abd_TopicOfButton(int control);
// name: the program's name and version (ABD_LINE_UNITS units).
int Abd_BuildDesc(DlgBuild* b, wch* name);

// Command 416.
void Dlg_About(void);

// The window half: runs template 67 over desc; its result. Natively the
// framework's native answer.
int Abd_RunDialog(DlgDesc* desc);
