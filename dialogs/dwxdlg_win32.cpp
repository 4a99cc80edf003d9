#include <windows.h>

#include "platform/dfw_win32.h"
#include "dialogs/dwxdlg.h"

// The timetable point and Dwx lists are the framework's keyed pick list.
INT_PTR CALLBACK DlgF_TpDwxListe(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return DlgF_PickList(dialog, message, wParam, lParam);
}

u32 Dwd_RunList(u32 templateId, DlgDesc* desc) {
  return Dfw_PickListResult(Dfw_RunModal(nullptr, templateId, DlgF_TpDwxListe, desc));
}
