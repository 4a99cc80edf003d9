// The dialog framework, window half: the runner of every modal dialog
// (Dfw_RunModal), the generic dialog procedure DlgF_Einfach, and the
// operations that dialogs with procedures of their own call: filling a
// dialog from its descriptor and reading the input back, lists, colours,
// spin fields and scroll bars, pictures.
//
// A dialog ends through Dfw_EndDialog, which records its end code: only an
// end that keeps input (Dfw_EndKeepsInput: OK, Yes, No and the passed-
// through codes) copies the fields into the caller's buffers and flags when
// the dialog is destroyed; Cancel, the extra button and a closed dialog
// leave them as they were.
//
// Owns the five brushes (palette colours 0, 18, 11, 73, 9; alive while any
// dialog is open), the descriptor and end code of each open dialog and the
// help hook. Main thread only.
#pragma once
#include <windows.h>

#include "platform/dfw.h"

// Keys that the message filter catches inside dialog and menu loops reach
// the innermost open dialog as these messages (wParam the virtual key); the
// dialog's message result says whether it used the key.
enum { WM_APP_DLGKEY = 1026, WM_APP_DLGKEY2 = 1027 };

// A DlgResult; 1 for template 0, no procedure, no owner (none given, no view,
// no frame), the eleventh nested dialog or a dialog that could not be made.
int Dfw_RunModal(HWND owner, u32 templateId, DLGPROC proc, DlgDesc* desc);
// The generic procedure: fills the dialog from its descriptor, runs the
// events of its table (Dfw_HandleWithEvents), ends it on its buttons,
// paints its pictures, steps its spin fields, shows its help on F1, and
// ends it on the keys Dfw_RunDescKeys gave it (message 1027).
INT_PTR CALLBACK DlgF_Einfach(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The pick list's procedure (platform/dfw.h): OK and a double click on list
// 106 note the selected row's key (its key in a keyed item block, else its
// item data) and end the dialog with their codes; the rest as DlgF_Einfach.
// A pick list with painting of its own passes what it leaves here.
INT_PTR CALLBACK DlgF_PickList(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// DlgF_Einfach for a dialog whose controls' events are the table
// (platform/dfw.h): on WM_INITDIALOG it keeps the table for the dialog, and
// from then on the generic procedure runs the events it turns the messages
// into (clicks, selections, double clicks and changes of WM_COMMAND, the
// forwarded keys, WM_VKEYTOITEM, WM_CHARTOITEM, WM_VSCROLL after its own
// stepping) before its own work; once the dialog is filled, its
// DFW_ON_OPEN row. A procedure with painting of its own passes every
// message it leaves here, WM_INITDIALOG first of all.
INT_PTR Dfw_HandleWithEvents(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, const DfwEvent* events);
// WM_MEASUREITEM of an owner-drawn list whose rows have one height: the
// list control's (any list's when control is 0) rows get height, 1; 0 when
// the message is about another control.
int Dfw_MeasureListRows(LPARAM lParam, i32 control, UINT height);

// ---------------------------------------------------------------- template procedures
// A template with behaviour of its own (painting, events the descriptor
// does not carry) names its window procedure in this table, which start-up
// fills (the composition root names every module's procedures; the
// framework names none). Dfw_RunDesc and Dfw_RunDescKeys run a template
// with its procedure, Dfw_RunPickList with its procedure or DlgF_PickList;
// a template the table does not hold runs with DlgF_Einfach.
struct DfwTemplateProc {
  u32 templateId;
  DLGPROC proc;
};
// Keeps the rows (they must outlive their use; null or count 0: none). A
// later row for the same template wins.
void Dfw_SetTemplateProcs(const DfwTemplateProc* rows, i32 count);
// Ends the dialog with the code (remembered for Dfw_OnDestroy).
void Dfw_EndDialog(HWND dialog, INT_PTR code);

// WM_INITDIALOG work: sets the current level's window, keeps the descriptor
// for the dialog and fills it. 0 when it set the focus itself, else 1.
int Dfw_InitFromDesc(HWND dialog, DlgDesc* desc);
// Copies the fields of the edit, radio and check records into the caller's
// buffers and flags.
void Dfw_ReadBackDesc(HWND dialog, DlgDesc* desc);
// WM_DESTROY work: Dfw_ReadBackDesc when a descriptor is given and the
// dialog ended with a code that keeps input; forgets the dialog.
void Dfw_OnDestroy(HWND dialog, DlgDesc* desc);
// The descriptor kept for an open dialog, null when none.
DlgDesc* Dfw_DialogDesc(HWND dialog);

// Fills the list control of the record from its item block and selects the
// first item. The control keeps each item by its address in the block. A
// refused item: warning 770 (text 8140), no further items. 0 all added, 1 refused.
int Dfw_FillList(HWND dialog, u8* listRec);
// Removes item n from the block and fills the control again (the addresses
// of the items behind it moved); the item now at n, or the last, is
// selected. 1 no such item, else 0.
int Dfw_DeleteListItem(HWND dialog, u8* listRec, i32 n);
// WM_CHARTOITEM: selects the item found by the typed character; the index
// selected, -1 when none (nothing changes).
i32 Dfw_ListSelectByKey(HWND dialog, u8* listRec, wch typed);
void Dfw_DrawListItem(const DRAWITEMSTRUCT* item, const u8* listRec);
// The key of the selected item of the keyed list control; 0 when none.
u16 Dfw_SelectedItemKey(HWND dialog, int control);
void Dfw_DrawDottedFrame(HDC dc, const RECT* rect);
// The brush for a control-colour message (after setting the colours), null
// for the system default.
HBRUSH Dfw_CtlColor(HDC dc, UINT message, HWND control);

void Dfw_InitRangeBar(HWND dialog, DlgDesc* desc);
void Dfw_OnVScroll(HWND dialog, DlgDesc* desc, HWND bar, int code, int position);
// Steps the focused spin field by a key (VK_UP, VK_DOWN, VK_PRIOR, VK_NEXT);
// 1 handled, 0 not (no spin field focused, disabled, nothing to step).
int Dfw_SpinKey(DlgDesc* desc, int virtualKey);
// "%u %s": the characters still free in the edit field and text 8202.
void Dfw_ShowRemainingChars(HWND dialog, DlgDesc* desc, int editControl, int targetControl);
// A control's rectangle in the dialog's client coordinates; 0 ok, 1 no control.
int Dfw_ControlRect(HWND dialog, int control, RECT* rect);
void Dfw_DialogToPixel(HWND dialog, i32 x, i32 y, i32* px, i32* py);

void Dfw_PaintDescPictures(HWND dialog, DlgDesc* desc);
void Dfw_RepaintDescPictures(HWND dialog, DlgDesc* desc);
void Dfw_PaintPictureItem(const u8* rec, HWND dialog, HDC dc);
