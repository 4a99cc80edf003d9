#include <windows.h>

#include "platform/dfw_win32.h"
#include "dialogs/statdlg.h"
#include "platform/clip.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/osui.h"

namespace {

void StatusInfo_Copy(HWND dialog) {
  DlgDesc* desc = Dfw_DialogDesc(dialog);
  const u8* list = desc ? Dfw_FindDescItem(desc, DLG_ID_LIST) : nullptr;
  const wch* text = list ? static_cast<const wch*>(Dfw_GetPtr(list, 4)) : nullptr;
  if (text && Clip_CopyText(text) == 0) return;
  Clip_Empty();
  Msg_ErrorId(367, 8007);
}

}  // namespace

// The status list: the framework's list with the copy button.
INT_PTR CALLBACK DlgF_StatusInfo(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    switch (LOWORD(wParam)) {
      case IDOK:
      case IDCANCEL: Dfw_EndDialog(dialog, 1); return TRUE;
      case STAT_BTN_COPY: StatusInfo_Copy(dialog); return TRUE;
    }
  }
  return DlgF_Einfach(dialog, message, wParam, lParam);
}
