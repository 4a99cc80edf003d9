#include <windows.h>

#include "platform/dfw_win32.h"
#include "dialogs/logpdlg.h"

// The log point list is the framework's keyed pick list.
INT_PTR CALLBACK DlgF_LogPunktListe(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return DlgF_PickList(dialog, message, wParam, lParam);
}
