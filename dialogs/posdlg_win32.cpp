#include <windows.h>
#include <windowsx.h>

#include "platform/dfw_win32.h"
#include "dialogs/posdlg.h"
#include "platform/lng.h"
#include "platform/osui.h"

namespace {

enum { ROW_HEIGHT = 18, MENU_GO = 496, MENU_STORE = 497, MENU_EDIT = 498 };

// The row behind list item n (its key - 1), -1 when none.
i32 RowOfItem(HWND dialog, i32 n) {
  DlgDesc* desc = Dfw_DialogDesc(dialog);
  const u8* r = desc ? Dfw_FindDescItem(desc, DLG_ID_LIST) : nullptr;
  u16 key = 0;
  if (!r || n < 0 || !Dfw_ListItemKeyed(r, n, &key) || key == 0) return -1;
  return i32(key) - 1;
}

i32 SelectedRow(HWND dialog) {
  return RowOfItem(dialog, i32(Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_GETCURSEL, 0, 0)));
}

// Go to and store the cursor make no sense for the cursor's own position.
void Marks_OnSelection(HWND dialog) {
  const i32 row = SelectedRow(dialog);
  const BOOL on = row >= 0 && !Pos_RowIsCursor(row);
  Os_EnableWindow(Os_GetDlgItem(dialog, POS_BTN_GO), on);
  Os_EnableWindow(Os_GetDlgItem(dialog, POS_BTN_STORE), on);
  Os_EnableWindow(Os_GetDlgItem(dialog, POS_BTN_EDIT), row >= 0 && row < POS_ROW_HOME);
}

void Marks_Remember(HWND dialog) {
  const i32 item = i32(Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_GETCURSEL, 0, 0));
  const i32 top = i32(Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_GETTOPINDEX, 0, 0));
  Pos_SetListRows(item, top);
}

void Marks_End(HWND dialog, int code) {
  Marks_Remember(dialog);
  Dfw_EndDialog(dialog, code);
}

int Marks_Ends(void* dialog, i32) {
  Marks_Remember(static_cast<HWND>(dialog));
  return 1;
}

int Marks_Selects(void* dialog, i32) {
  Marks_OnSelection(static_cast<HWND>(dialog));
  return 1;
}

// The list's rows are remembered as it ends: a double click, Cancel, the
// extra button and the go, store and edit buttons while enabled.
const DfwEvent kMarksEvents[] = {
    {DFW_ON_SELECT, 0, DLG_ID_LIST, DLG_ID_LIST, 0, Marks_Selects},
    {DFW_ON_DOUBLE_CLICK, 0, DLG_ID_LIST, DLG_ID_LIST, DLG_ID_LIST, Marks_Ends},
    {DFW_ON_CLICK, DFW_EVENT_IF_ENABLED, POS_BTN_GO, POS_BTN_EDIT, DFW_END_OWN_ID, Marks_Ends},
    {DFW_ON_CLICK, 0, DLG_ID_CANCEL, DLG_ID_CANCEL, DLG_ID_CANCEL, Marks_Ends},
    {DFW_ON_CLICK, 0, DLG_ID_EXTRA, DLG_ID_EXTRA, DLG_ID_EXTRA, Marks_Ends},
    {0, 0, 0, 0, 0, nullptr}};

void Marks_OnInit(HWND dialog) {
  i32 selected = 0, top = 0;
  Pos_GetListRows(&selected, &top);
  if (Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_SETCURSEL, 0, WPARAM(selected)) == LB_ERR) {
    Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_SETCURSEL, 0, 0);
    selected = top = 0;
  }
  Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_SETTOPINDEX, 0, WPARAM(top));
  Marks_OnSelection(dialog);
}

// The popup menu of the list at a screen point; ends the dialog with the
// button code of the entry chosen.
void Marks_OnContextMenu(HWND dialog, HWND control, LPARAM at) {
  HWND list = Os_GetDlgItem(dialog, DLG_ID_LIST);
  if (control != list) return;
  POINT p = {GET_X_LPARAM(at), GET_Y_LPARAM(at)};
  if (p.x == -1 && p.y == -1) {
    // The menu key: the selected row.
    RECT r;
    const LRESULT item = Os_SendMessage(list, LB_GETCURSEL, 0, 0);
    if (item == LB_ERR || Os_SendMessage(list, LB_GETITEMRECT, WPARAM(item), LPARAM(&r)) == LB_ERR) return;
    p = {r.left + 16, r.top + ROW_HEIGHT / 2};
    Os_ClientToScreen(list, &p);
  } else {
    POINT c = p;
    Os_ScreenToClient(list, &c);
    const LRESULT hit = Os_SendMessage(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(c.x, c.y));
    if (HIWORD(hit)) return;
    Os_SendMessage(list, LB_SETCURSEL, LOWORD(hit), 0);
    Marks_OnSelection(dialog);
  }
  const int code = Dlg_PositionMarksMenu(dialog, SelectedRow(dialog), p.x, p.y);
  if (code) Marks_End(dialog, code);
}

}  // namespace

int Dlg_PositionMarksMenu(void* dialog, i32 row, i32 x, i32 y) {
  if (row < 0) return 0;
  HMENU menu = CreatePopupMenu();
  if (!menu) return 0;
  const UINT goFlags = Pos_RowIsCursor(row) ? MF_GRAYED : MF_ENABLED;
  Os_AppendMenu(menu, MF_STRING | goFlags, MENU_GO, Lng_GetText(POS_TEXT_GO));
  Os_AppendMenu(menu, MF_STRING | goFlags, MENU_STORE, Lng_GetText(POS_TEXT_STORE_CURSOR));
  Os_AppendMenu(menu, MF_STRING | (row < POS_ROW_HOME ? MF_ENABLED : MF_GRAYED), MENU_EDIT, Lng_GetText(POS_TEXT_EDIT));
  const int id = Os_TrackPopupMenuEx(menu, TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, x, y,
                                     static_cast<HWND>(dialog), nullptr);
  Os_DestroyMenu(menu);
  switch (id) {
    case MENU_GO: return POS_BTN_GO;
    case MENU_STORE: return POS_BTN_STORE;
    case MENU_EDIT: return POS_BTN_EDIT;
  }
  return 0;
}

// The position marks: the framework's keyed list with its buttons, double
// click and popup menu.
INT_PTR CALLBACK DlgF_VerwaltePos(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      Dfw_HandleWithEvents(dialog, message, wParam, lParam, kMarksEvents);
      Marks_OnInit(dialog);
      return FALSE;
    case WM_CONTEXTMENU:
      Marks_OnContextMenu(dialog, reinterpret_cast<HWND>(wParam), lParam);
      return TRUE;
  }
  return DlgF_Einfach(dialog, message, wParam, lParam);
}
