#include <windows.h>

#include "dialogs/blddlg.h"
#include "platform/dfw_win32.h"
#include "platform/osui.h"

namespace {

// Rows of the code lists: the cell pictures (up to two cells high) rise
// above the text line, which the list centres in the row.
const UINT kCodeRowHeight = 48;

// The extent choice checked in the area dialog, 1..10 (0 none).
int AreaChoice(HWND dialog) {
  for (int c = 0; c < 10; ++c)
    if (Os_IsDlgButtonChecked(dialog, BLD_AREA_CHOICE_FIRST + c) == BST_CHECKED) return c + 1;
  return 0;
}

// The amount serves every choice but one patch at the cursor, the typed
// area only its own choice.
void EnableAreaFields(HWND dialog) {
  const int used = Bld_AreaFieldsUsed(AreaChoice(dialog));
  Os_EnableWindow(Os_GetDlgItem(dialog, BLD_AREA_AMOUNT), (used & BLD_AREA_USES_AMOUNT) != 0);
  for (int f = 0; f < 4; ++f)
    Os_EnableWindow(Os_GetDlgItem(dialog, BLD_AREA_FIELD_FIRST + f), (used & BLD_AREA_USES_AREA) != 0);
}

void FillCodeList(HWND dialog) {
  HWND list = Os_GetDlgItem(dialog, DLG_ID_LIST);
  Os_SendMessage(list, WM_SETREDRAW, FALSE, 0);
  for (i32 i = 0; i < g_bldCodeList.count; ++i)
    Os_SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(g_bldCodeList.items + i * BLD_CODE_ITEM_UNITS));
  Os_SendMessage(list, LB_SETCURSEL, WPARAM(g_bldCodeList.chosen), 0);
  Os_SendMessage(list, WM_SETREDRAW, TRUE, 0);
  Os_InvalidateRect(list, nullptr, TRUE);
}

void NoteChosen(HWND dialog) {
  const LRESULT n = Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_GETCURSEL, 0, 0);
  if (n != LB_ERR) g_bldCodeList.chosen = i32(n);
}

}  // namespace

INT_PTR CALLBACK DlgF_BauFlaeche(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      const INT_PTR r = Dfw_InitFromDesc(dialog, reinterpret_cast<DlgDesc*>(lParam));
      EnableAreaFields(dialog);
      return r;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id >= BLD_AREA_CHOICE_FIRST && id < BLD_AREA_CHOICE_FIRST + 10 && HIWORD(wParam) == BN_CLICKED) {
        EnableAreaFields(dialog);
        return TRUE;
      }
      if (id == BLD_AREA_WEIGHTS_BUTTON) {
        Bld_WeightsDialog();
        return TRUE;
      }
      break;
    }
  }
  return DlgF_Einfach(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK DlgF_BldCodeList(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      const INT_PTR r = Dfw_InitFromDesc(dialog, reinterpret_cast<DlgDesc*>(lParam));
      FillCodeList(dialog);
      return r;
    }
    case WM_MEASUREITEM: {
      MEASUREITEMSTRUCT* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (mi->CtlID != DLG_ID_LIST) break;
      mi->itemHeight = kCodeRowHeight;
      return TRUE;
    }
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* di = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (di->CtlID != DLG_ID_LIST) break;
      // A plain list record: no indent, the items are the control's own.
      static const u8 plainList[12] = {DLG_LIST};
      Dfw_DrawListItem(di, plainList);
      return TRUE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id == DLG_ID_LIST && HIWORD(wParam) == LBN_DBLCLK) {
        NoteChosen(dialog);
        Dfw_EndDialog(dialog, DLG_ID_OK);
        return TRUE;
      }
      if (id == DLG_ID_OK || id == BLD_IN_AREA) NoteChosen(dialog);
      break;
    }
  }
  return DlgF_Einfach(dialog, message, wParam, lParam);
}
