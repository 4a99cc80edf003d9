#include <windows.h>

#include "platform/dfw_win32.h"
#include "dialogs/lindlg.h"
#include "platform/osui.h"

namespace {

i32 LinDlgWin_Selected(HWND dialog) { return i32(Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_GETCURSEL, 0, 0)); }
i32 Top(HWND dialog) { return i32(Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_GETTOPINDEX, 0, 0)); }

// Selects the row, else the first one; the row selected.
i32 SelectRow(HWND dialog, i32 row) {
  if (Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_SETCURSEL, 0, WPARAM(row)) != LB_ERR) return row;
  Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_SETCURSEL, 0, 0);
  return 0;
}

void Enable(HWND dialog, int id, int on) { Os_EnableWindow(Os_GetDlgItem(dialog, id), on ? TRUE : FALSE); }

// The current line follows the selected row; references and delete follow
// the line.
void List_OnSelection(HWND dialog) {
  const LineId line = Dfw_SelectedItemKey(dialog, DLG_ID_LIST);
  LinDlg_SetCurrentLine(line);
  Enable(dialog, LIN_BTN_REFS, LinDlg_HasReferences(line));
  Enable(dialog, LIN_BTN_DELETE, LinDlg_CanDelete(line));
}

// What the list notes as it ends with the code: its rows, and the line the
// code acts on (none for OK, Cancel and the extra button).
void List_NoteEnd(HWND dialog, int code) {
  LinDlg_SetListRows(LinDlgWin_Selected(dialog), Top(dialog));
  if (code == DLG_ID_OK || code == DLG_ID_CANCEL || code == DLG_ID_EXTRA) LinDlg_SetCurrentLine(0);
  else LinDlg_SetCurrentLine(Dfw_SelectedItemKey(dialog, DLG_ID_LIST));
}

int List_Ends(void* dialog, i32 code) {
  List_NoteEnd(static_cast<HWND>(dialog), code);
  return 1;
}

// A double click renames the line of the row, when there is one.
int List_Renames(void* dialog, i32) {
  if (!Dfw_SelectedItemKey(static_cast<HWND>(dialog), DLG_ID_LIST)) return 0;
  List_NoteEnd(static_cast<HWND>(dialog), LIN_BTN_RENAME);
  return 1;
}

// F7 in the list shows the line's text, as its button does.
int List_ShowsText(void* dialog, i32) {
  List_NoteEnd(static_cast<HWND>(dialog), LIN_BTN_TEXT);
  return 1;
}

int List_Selects(void* dialog, i32) {
  List_OnSelection(static_cast<HWND>(dialog));
  return 1;
}

// Up and down: the line moves, the rows are built again and the selection
// follows it.
int List_Move(void* window, i32 button) {
  HWND dialog = static_cast<HWND>(window);
  DlgDesc* desc = Dfw_DialogDesc(dialog);
  u8* list = desc ? Dfw_FindDescItem(desc, DLG_ID_LIST) : nullptr;
  wch* block = list ? static_cast<wch*>(Dfw_GetPtr(list, 4)) : nullptr;
  if (!block) return 1;
  const i32 top = Top(dialog);
  LinDlg_MoveCurrent(button == LIN_BTN_UP ? -1 : -2, block);
  Dfw_FillList(dialog, list);
  i32 selected, ignored;
  LinDlg_GetListRows(&selected, &ignored);
  selected = SelectRow(dialog, selected);
  LinDlg_SetListRows(selected, top);
  Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_SETTOPINDEX, 0, WPARAM(top));
  List_OnSelection(dialog);
  return 1;
}

// The line list: its buttons end it with their codes while they are
// enabled (a double click as rename, F7 in the list as the line text), up
// and down move the line in place.
const DfwEvent kLinDlgWinListEvents[] = {
    {DFW_ON_SELECT, 0, DLG_ID_LIST, DLG_ID_LIST, 0, List_Selects},
    {DFW_ON_DOUBLE_CLICK, 0, DLG_ID_LIST, DLG_ID_LIST, LIN_BTN_RENAME, List_Renames},
    {DFW_ON_CLICK, DFW_EVENT_IF_ENABLED, LIN_BTN_UP, LIN_BTN_DOWN, 0, List_Move},
    {DFW_ON_CLICK, 0, DLG_ID_OK, DLG_ID_CANCEL, DFW_END_OWN_ID, List_Ends},
    {DFW_ON_CLICK, 0, DLG_ID_EXTRA, DLG_ID_EXTRA, DFW_END_OWN_ID, List_Ends},
    {DFW_ON_CLICK, DFW_EVENT_IF_ENABLED, LIN_BTN_RENAME, LIN_BTN_TRAINS, DFW_END_OWN_ID, List_Ends},
    {DFW_ON_LIST_KEY, 0, VK_F7, VK_F7, LIN_BTN_TEXT, List_ShowsText},
    {0, 0, 0, 0, 0, nullptr}};

// The reference chosen as the list ends with the code: the selected row's
// position, none for Cancel and the extra button.
int Refs_Ends(void* window, i32 code) {
  HWND dialog = static_cast<HWND>(window);
  LinDlg_SetRefRows(LinDlgWin_Selected(dialog), Top(dialog));
  const u16 key = Dfw_SelectedItemKey(dialog, DLG_ID_LIST);
  const i32* positions = LinDlg_OpenRefPositions();
  if (code != DLG_ID_CANCEL && code != DLG_ID_EXTRA && key && positions) {
    const i32* p = positions + (key - 1) * 3;
    LinDlg_SetChosenReference(p[0], p[1], p[2]);
  } else {
    LinDlg_SetChosenReference(-1, 0, 0);
  }
  return 1;
}

// The references: OK, button 120 and a double click choose the selected
// row's position.
const DfwEvent kRefsEvents[] = {
    {DFW_ON_DOUBLE_CLICK, 0, DLG_ID_LIST, DLG_ID_LIST, DLG_ID_LIST, Refs_Ends},
    {DFW_ON_CLICK, 0, DLG_ID_OK, DLG_ID_CANCEL, DFW_END_OWN_ID, Refs_Ends},
    {DFW_ON_CLICK, 0, DLG_ID_EXTRA, DLG_ID_EXTRA, DFW_END_OWN_ID, Refs_Ends},
    {DFW_ON_CLICK, 0, LIN_BTN_RENAME, LIN_BTN_RENAME, DFW_END_OWN_ID, Refs_Ends},
    {0, 0, 0, 0, 0, nullptr}};

}  // namespace

INT_PTR CALLBACK DlgF_LinListe(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  const INT_PTR r = Dfw_HandleWithEvents(dialog, message, wParam, lParam, kLinDlgWinListEvents);
  if (message != WM_INITDIALOG) return r;
  i32 selected, top;
  LinDlg_GetListRows(&selected, &top);
  if (SelectRow(dialog, selected) != selected) selected = top = 0;
  LinDlg_SetListRows(selected, top);
  List_OnSelection(dialog);
  Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_SETTOPINDEX, 0, WPARAM(top));
  return FALSE;
}

// The new-line and rename forms: the framework's procedure checks their OK
// where they stand (Dfw_RunFormOpen) and keeps them open on a refused name;
// they paint and do nothing of their own.
INT_PTR CALLBACK DlgF_LinNeu(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return DlgF_Einfach(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK DlgF_LinRename(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return DlgF_Einfach(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK DlgF_LinRefListe(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  const INT_PTR r = Dfw_HandleWithEvents(dialog, message, wParam, lParam, kRefsEvents);
  if (message == WM_INITDIALOG) {
    i32 selected, top;
    LinDlg_GetRefRows(&selected, &top);
    SelectRow(dialog, selected);
    Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_SETTOPINDEX, 0, WPARAM(top));
  }
  return r;
}
