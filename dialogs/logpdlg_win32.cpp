#include <windows.h>

#include "platform/dfw_win32.h"
#include "dialogs/logpdlg.h"
#include "platform/osui.h"

namespace {

// OK and a double click take the selected row's point.
void Choose(HWND dialog, INT_PTR code) {
  DlgDesc* desc = Dfw_DialogDesc(dialog);
  const u8* r = desc ? Dfw_FindDescItem(desc, DLG_ID_LIST) : nullptr;
  const LRESULT item = Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_GETCURSEL, 0, 0);
  // The control keeps each item by its address in the block.
  const wch* row =
      item >= 0
          ? reinterpret_cast<const wch*>(Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_GETITEMDATA, 0, WPARAM(item)))
          : nullptr;
  Lpd_SetListChoice(r && row && row != reinterpret_cast<const wch*>(LB_ERR) ? Lpd_RowOrdinal(row) : 0);
  Dfw_EndDialog(dialog, code);
}

}  // namespace

INT_PTR CALLBACK DlgF_LogPunktListe(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    if (id == DLG_ID_LIST && HIWORD(wParam) == LBN_DBLCLK) {
      Choose(dialog, DLG_ID_LIST);
      return TRUE;
    }
    if (id == DLG_ID_OK) {
      Choose(dialog, DLG_ID_OK);
      return TRUE;
    }
  }
  return DlgF_Einfach(dialog, message, wParam, lParam);
}

int Lpd_RunDialog(u32 templateId, DlgDesc* desc) {
  return Dfw_RunModal(nullptr, templateId, templateId == LPD_DLG_LIST ? DlgF_LogPunktListe : DlgF_Einfach, desc);
}
