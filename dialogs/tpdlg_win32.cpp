#include <windows.h>

#include "platform/dfw_win32.h"
#include "dialogs/tpdlg.h"
#include "platform/osui.h"
#include "shell/shell_win32.h"

// The timetable point dialog: the framework's procedure, but F2 to F8 end
// it with 131 to 137 so that the caller shows that weekday's page.
INT_PTR CALLBACK DlgF_EditTp(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_APP_DLGKEY2 && wParam >= VK_F2 && wParam <= VK_F8) {
    Dfw_EndDialog(dialog, INT_PTR(TPD_END_DAY_FIRST + (wParam - VK_F2)));
    Os_SetWindowLong(dialog, DWLP_MSGRESULT, 1);
    return TRUE;
  }
  return DlgF_Einfach(dialog, message, wParam, lParam);
}

int Tpd_RunDialog(DlgDesc* desc) { return Dfw_RunModal(nullptr, TPD_DLG, DlgF_EditTp, desc); }
int Tpd_RunSettingsDialog(DlgDesc* desc) { return Dfw_RunModal(nullptr, TPD_DLG_SETTINGS, DlgF_Einfach, desc); }
