#include <windows.h>

#include "platform/dfw_win32.h"
#include "dialogs/searchdlg.h"
#include "platform/osui.h"

// The text search: the history fills the drop-down list of the combo box
// before the framework fills the dialog, which puts entry 0 into its edit
// field; everything else is the framework's.
INT_PTR CALLBACK DlgF_SuchText(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    for (i32 i = 0; i < SRCH_HISTORY; ++i) {
      const wch* e = Dlg_SearchHistoryEntry(i);
      if (e && e[0]) Os_SendDlgItemMessage(dialog, SRCH_TX_FIND, CB_ADDSTRING, reinterpret_cast<LPARAM>(e), 0);
    }
  }
  return DlgF_Einfach(dialog, message, wParam, lParam);
}
