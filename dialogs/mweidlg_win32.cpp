#include <windows.h>

#include "platform/dfw_win32.h"
#include "dialogs/mweidlg.h"
#include "platform/osui.h"

// The template has four part lines; a tile of two parts hides the others.
INT_PTR CALLBACK DlgF_MultiWei(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  const INT_PTR r = DlgF_Einfach(dialog, message, wParam, lParam);
  if (message == WM_INITDIALOG) {
    const DlgDesc* desc = Dfw_DialogDesc(dialog);
    for (int k = 0; k < MWD_MAX_PARTS; ++k)
      if (!desc || !Dfw_FindDescItem(desc, MWD_BTN_PART + k)) {
        Os_ShowWindow(Os_GetDlgItem(dialog, MWD_BTN_PART + k), SW_HIDE);
        Os_ShowWindow(Os_GetDlgItem(dialog, MWD_ID_KIND + k), SW_HIDE);
      }
  }
  return r;
}
