#include <windows.h>

#include "platform/dfw_win32.h"
#include "dialogs/dwxdlg.h"
#include "platform/osui.h"

namespace {

// OK and a double click take the selected row.
void Choose(HWND dialog, INT_PTR code) {
  DlgDesc* desc = Dfw_DialogDesc(dialog);
  const u8* r = desc ? Dfw_FindDescItem(desc, DLG_ID_LIST) : nullptr;
  const i32 item = i32(Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_GETCURSEL, 0, 0));
  u16 key = 0;
  if (!r || item < 0 || !Dfw_ListItemKeyed(r, item, &key)) key = 0;
  Dwd_SetListChoice(key);
  Dfw_EndDialog(dialog, code);
}

}  // namespace

// The timetable and Dwx point lists: the framework's owner-drawn keyed list.
INT_PTR CALLBACK DlgF_TpDwxListe(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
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

int Dwd_RunDialog(DlgDesc* desc) { return Dfw_RunModal(nullptr, DWD_DLG, DlgF_Einfach, desc); }
int Dwd_RunPickList(u32 templateId, DlgDesc* desc) { return Dfw_RunModal(nullptr, templateId, DlgF_TpDwxListe, desc); }
