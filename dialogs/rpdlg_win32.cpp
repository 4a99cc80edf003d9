#include <windows.h>

#include "platform/dfw_win32.h"
#include "dialogs/rpdlg.h"
#include "platform/msg.h"
#include "platform/osui.h"

namespace {

enum { RPDWIN_MSG_LIST_FULL = 829 };

// Each row's item data, its key in the pick list, is its index into the
// list's cells + 1.
void RpdWin_Fill(HWND dialog) {
  HWND list = Os_GetDlgItem(dialog, DLG_ID_LIST);
  i32 count = 0;
  Rpd_ListCells(&count);
  for (i32 i = 0; i < count; ++i)
    if (Os_SendMessage(list, LB_ADDSTRING, 0, LPARAM(i + 1)) < 0) {
      Msg_WarnId(RPDWIN_MSG_LIST_FULL, MSG_TEXT_NO_MEMORY);
      break;
    }
  Os_SendMessage(list, LB_SETCURSEL, 0, 0);
}

const i32* CellOf(ULONG_PTR data) {
  i32 count = 0;
  const i32* cells = Rpd_ListCells(&count);
  return cells && i32(data) >= 1 && i32(data) <= count ? cells + (data - 1) * 3 : nullptr;
}

void RpdWin_Draw(const DRAWITEMSTRUCT* di) {
  // A list record of no flags for the framework's row drawer.
  u8 listRec[12] = {DLG_LIST};
  wch row[RPD_ROW_UNITS];
  DRAWITEMSTRUCT d = *di;
  const i32* cell = di->itemID != UINT(-1) ? CellOf(di->itemData) : nullptr;
  if (cell) {
    Dlg_DrawRpRow(cell, row);
    d.itemData = reinterpret_cast<ULONG_PTR>(row);
  }
  Dfw_DrawListItem(&d, listRec);
}

}  // namespace

// The shunting point list: the framework's pick list with owner-drawn rows
// as high as each point's picture.
INT_PTR CALLBACK DlgF_RpListe(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      DlgF_Einfach(dialog, message, wParam, lParam);
      RpdWin_Fill(dialog);
      Os_SetFocus(Os_GetDlgItem(dialog, DLG_ID_LIST));
      return FALSE;
    case WM_MEASUREITEM: {
      MEASUREITEMSTRUCT* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (mi->CtlType != ODT_LISTBOX) break;
      const i32* cell = CellOf(mi->itemData);
      const i32 h = cell ? Rpd_RowHeight(cell) : 18;
      mi->itemHeight = UINT(h < 18 ? 18 : h > 255 ? 255 : h);
      return TRUE;
    }
    case WM_DRAWITEM:
      if (wParam != DLG_ID_LIST) break;
      RpdWin_Draw(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
  }
  return DlgF_PickList(dialog, message, wParam, lParam);
}
