#include <windows.h>

#include "platform/dfw_win32.h"
#include "dialogs/dwxdlg.h"

// The timetable point and Dwx lists are the framework's keyed pick list.
INT_PTR CALLBACK DlgF_TpDwxListe(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return DlgF_PickList(dialog, message, wParam, lParam);
}
