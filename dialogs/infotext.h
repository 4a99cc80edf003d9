// The info text editor: one multi-line text dialog (template 50) that edits
// the text of the info point at a cell and any other long text a caller
// hands over, with copy and paste through the clipboard as text lines. The
// two line helpers are shared with the other text editors.
//
// The portable half fills and reads the descriptor and decides what is
// stored; the window half's procedure (infotext_win32) keeps the free-characters
// display up to date and runs the copy and paste buttons. Natively the
// test's stand-in user answers, else the dialog ends as cancelled.
//
// Promises: no text is written past the caller's buffer; a text longer than
// the editor holds opens cut (with a warning) and is stored only when the
// user changed it, so its tail is never lost by an OK alone. Main thread.
#pragma once

// Control ids of template 50, shared with resources/dialogs.rc (plain
// defines, since windres reads this block): the edit field, its label, the
// characters left, copy and paste.
#define INFD_ID_EDIT 140
#define INFD_ID_LABEL 190
#define INFD_ID_FREE 191
#define INFD_BTN_COPY 104
#define INFD_BTN_PASTE 105

#ifndef RC_INVOKED
#include "platform/dfw.h"
#include "platform/types.h"

enum { INFD_DLG = 50 };
// The editor holds INFD_TEXT_MAX characters and the terminator.
enum { INFD_TEXT_MAX = 10000, INFD_BUFFER = INFD_TEXT_MAX + 1 };
// Messages: the length change refused, the copy failed, a text opened cut
// (each a number no other message has: it names the box and its help page).
enum { INFD_MSG_STORE = 368, INFD_MSG_COPY = 369, INFD_MSG_CUT = 370 };

// Splits text at its line ends (CR LF, a lone CR or a lone LF) and appends
// each piece as one clipboard line, after emptying the clipboard when asked.
// 0 written, 1 failed.
int Dlg_ClipWriteLines(const wch* text, int emptyFirst);
// Reads clipboard line firstLine into buffer (size units); unless single,
// the following lines are appended joined by CR LF until fewer than 2 units
// are left or a line cannot be read. The units used with the terminator
// (1 when nothing could be read).
i32 Dlg_ClipReadLines(wch* buffer, i32 size, i32 firstLine, int single);

// What the dialog shows: its title and help topic, the text and where the
// focus goes (-1 where the template puts it).
struct InfoForm {
  u16 title, help;
  i32 focus;
  wch text[INFD_BUFFER];
};
// The descriptor over the form: title, label, free-characters field, the
// fixed-pitch edit field, copy and paste, OK, Cancel, Help.
int Infd_BuildDesc(DlgBuild* b, InfoForm* f);

// Edits the info text of the cell; focusFirst clear puts the focus on the
// edit field. 1 when something was stored or deleted, else 0. The cell is
// redrawn in every view either way.
int Dlg_EditInfoAt(i32 x, i32 y, i32 level, int focusFirst);
// Edits a caller's text in place: length counts it with its terminator,
// size is the buffer's room in units (the edited text is cut to it). Kind 1
// titles it 18765, 2 18766, others 18767. 1 when the user confirmed a
// changed text (the buffer holds it), 0 cancelled or unchanged.
int Dlg_EditInfoText(u32 length, wch* buffer, u32 size, int kind);

// The info point commands for start-up (shell/modreg).
struct ModReg;
const ModReg* InfoText_Registration(void);

#endif  // RC_INVOKED
