#include <windows.h>

#include "platform/dfw_win32.h"
#include "dialogs/infotext.h"
#include "platform/clip.h"
#include "platform/heap.h"
#include "platform/msg.h"
#include "platform/osui.h"

namespace {

enum : u32 { TXT_COPY_FAILED = 8007 };

void ShowFree(HWND dialog) {
  Dfw_ShowRemainingChars(dialog, Dfw_DialogDesc(dialog), INFD_ID_EDIT, INFD_ID_FREE);
}

// Copy: the field's text as clipboard lines; paste can then take it back.
void Copy(HWND dialog) {
  wch* text = static_cast<wch*>(Heap_Alloc(INFD_BUFFER * sizeof(wch)));
  if (!text) return;
  Os_GetDlgItemText(dialog, INFD_ID_EDIT, text, INFD_BUFFER);
  if (Dlg_ClipWriteLines(text, 1) == 0) {
    Os_EnableWindow(Os_GetDlgItem(dialog, INFD_BTN_PASTE), TRUE);
  } else {
    Msg_ErrorId(INFD_MSG_COPY, TXT_COPY_FAILED);
    Clip_Empty();
  }
  Heap_Free(text);
}

// Paste: every clipboard line from the first, as much as the editor holds.
void Paste(HWND dialog) {
  wch* text = static_cast<wch*>(Heap_Alloc(INFD_BUFFER * sizeof(wch)));
  if (!text) return;
  Dlg_ClipReadLines(text, INFD_BUFFER, 0, 0);
  Os_SetDlgItemText(dialog, INFD_ID_EDIT, text);
  Heap_Free(text);
  ShowFree(dialog);
}

}  // namespace

INT_PTR CALLBACK DlgF_EditInfo(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      const INT_PTR r = DlgF_Einfach(dialog, message, wParam, lParam);
      ShowFree(dialog);
      return r;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case INFD_ID_EDIT:
          if (HIWORD(wParam) == EN_CHANGE) ShowFree(dialog);
          return TRUE;
        case INFD_BTN_COPY: Copy(dialog); return TRUE;
        case INFD_BTN_PASTE: Paste(dialog); return TRUE;
      }
      break;
  }
  return DlgF_Einfach(dialog, message, wParam, lParam);
}
