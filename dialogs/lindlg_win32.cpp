#include <windows.h>

#include "platform/dfw_win32.h"
#include "dialogs/lindlg.h"
#include "platform/osui.h"

namespace {

i32 Selected(HWND dialog) { return i32(Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_GETCURSEL, 0, 0)); }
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

void List_OnInit(HWND dialog, LPARAM lParam) {
  Dfw_InitFromDesc(dialog, reinterpret_cast<DlgDesc*>(lParam));
  i32 selected, top;
  LinDlg_GetListRows(&selected, &top);
  if (SelectRow(dialog, selected) != selected) selected = top = 0;
  LinDlg_SetListRows(selected, top);
  List_OnSelection(dialog);
  Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_SETTOPINDEX, 0, WPARAM(top));
}

void List_End(HWND dialog, int code) {
  LinDlg_SetListRows(Selected(dialog), Top(dialog));
  if (code == DLG_ID_OK || code == DLG_ID_CANCEL || code == DLG_ID_EXTRA) LinDlg_SetCurrentLine(0);
  else LinDlg_SetCurrentLine(Dfw_SelectedItemKey(dialog, DLG_ID_LIST));
  Dfw_EndDialog(dialog, code);
}

// Up and down: the line moves, the rows are built again and the selection
// follows it.
void List_Move(HWND dialog, i32 where) {
  DlgDesc* desc = Dfw_DialogDesc(dialog);
  u8* list = desc ? Dfw_FindDescItem(desc, DLG_ID_LIST) : nullptr;
  wch* block = list ? static_cast<wch*>(Dfw_GetPtr(list, 4)) : nullptr;
  if (!block) return;
  const i32 top = Top(dialog);
  LinDlg_MoveCurrent(where, block);
  Dfw_FillList(dialog, list);
  i32 selected, ignored;
  LinDlg_GetListRows(&selected, &ignored);
  selected = SelectRow(dialog, selected);
  LinDlg_SetListRows(selected, top);
  Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_SETTOPINDEX, 0, WPARAM(top));
  List_OnSelection(dialog);
}

int List_OnCommand(HWND dialog, int id, int notify) {
  if (id == DLG_ID_LIST) {
    if (notify == LBN_SELCHANGE) List_OnSelection(dialog);
    if (notify == LBN_DBLCLK && Dfw_SelectedItemKey(dialog, DLG_ID_LIST)) List_End(dialog, LIN_BTN_RENAME);
    return 1;
  }
  if (id == LIN_BTN_UP || id == LIN_BTN_DOWN) {
    if (Os_IsWindowEnabled(Os_GetDlgItem(dialog, id))) List_Move(dialog, id == LIN_BTN_UP ? -1 : -2);
    return 1;
  }
  if (id == DLG_ID_OK || id == DLG_ID_CANCEL || id == DLG_ID_EXTRA || (id >= 120 && id <= 137)) {
    if (id < 120 || Os_IsWindowEnabled(Os_GetDlgItem(dialog, id))) List_End(dialog, id);
    return 1;
  }
  return 0;
}

// OK of a form: read back, checked and stored; a refusal keeps the dialog
// open with the focus on the field.
void Form_OnOk(HWND dialog) {
  DlgDesc* desc = Dfw_DialogDesc(dialog);
  const LinNameForm* f = LinDlg_OpenForm();
  if (!desc || !f) return;
  Dfw_ReadBackDesc(dialog, desc);
  if (!LinDlg_ApplyOpenForm()) {
    Dfw_EndDialog(dialog, DLG_ID_OK);
    return;
  }
  HWND field = Os_GetDlgItem(dialog, f->focus);
  if (field) {
    Os_SetFocus(field);
    Os_SendMessage(field, EM_SETSEL, 0, -1);
  }
}

INT_PTR Form(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && LOWORD(wParam) == DLG_ID_OK) {
    Form_OnOk(dialog);
    return TRUE;
  }
  return DlgF_Einfach(dialog, message, wParam, lParam);
}

void Refs_End(HWND dialog, int code) {
  LinDlg_SetRefRows(Selected(dialog), Top(dialog));
  const u16 key = Dfw_SelectedItemKey(dialog, DLG_ID_LIST);
  const i32* positions = LinDlg_OpenRefPositions();
  if (code != DLG_ID_CANCEL && code != DLG_ID_EXTRA && key && positions) {
    const i32* p = positions + (key - 1) * 3;
    LinDlg_SetChosenReference(p[0], p[1], p[2]);
  } else {
    LinDlg_SetChosenReference(-1, 0, 0);
  }
  Dfw_EndDialog(dialog, code);
}

}  // namespace

// The line list: buttons 120..127 end it with their codes (a double click
// as rename, F7 as the line text), up and down move the line in place.
INT_PTR CALLBACK DlgF_LinListe(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      List_OnInit(dialog, lParam);
      return FALSE;
    case WM_COMMAND:
      if (List_OnCommand(dialog, LOWORD(wParam), HIWORD(wParam))) return TRUE;
      break;
    case WM_VKEYTOITEM:
      if (LOWORD(wParam) == VK_F7) {
        List_End(dialog, LIN_BTN_TEXT);
        Os_SetWindowLong(dialog, DWLP_MSGRESULT, -2);
        return TRUE;
      }
      break;
  }
  return DlgF_Einfach(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK DlgF_LinNeu(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return Form(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK DlgF_LinRename(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return Form(dialog, message, wParam, lParam);
}

// The references: OK, button 120 and a double click choose the selected
// row's position.
INT_PTR CALLBACK DlgF_LinRefListe(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      const INT_PTR r = DlgF_Einfach(dialog, message, wParam, lParam);
      i32 selected, top;
      LinDlg_GetRefRows(&selected, &top);
      SelectRow(dialog, selected);
      Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_SETTOPINDEX, 0, WPARAM(top));
      return r;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id == DLG_ID_LIST && HIWORD(wParam) == LBN_DBLCLK) {
        Refs_End(dialog, DLG_ID_LIST);
        return TRUE;
      }
      if (id == DLG_ID_OK || id == LIN_BTN_RENAME || id == DLG_ID_CANCEL || id == DLG_ID_EXTRA) {
        Refs_End(dialog, id);
        return TRUE;
      }
      break;
    }
  }
  return DlgF_Einfach(dialog, message, wParam, lParam);
}
