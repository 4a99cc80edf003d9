#include <windows.h>

#include "platform/dfw_win32.h"
#include "dialogs/tpdlg.h"

// Template 42's own procedure. Its keys F2 to F8 come as the form's key
// table, which the generic procedure ends the dialog on (131 to 137); all
// else is the generic procedure's too.
INT_PTR CALLBACK DlgF_EditTp(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return DlgF_Einfach(dialog, message, wParam, lParam);
}
