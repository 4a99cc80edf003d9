#include <windows.h>

#include "platform/dfw_win32.h"
#include "dialogs/ptsdlg.h"

// The kind chooser: its buttons end it with their own numbers and its
// branch pictures come from the descriptor, as in every framework dialog.
INT_PTR CALLBACK DlgF_EditWeiTyp(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return DlgF_Einfach(dialog, message, wParam, lParam);
}
