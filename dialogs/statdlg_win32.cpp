#include <windows.h>

#include "platform/dfw_win32.h"
#include "dialogs/statdlg.h"
#include "platform/clip.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/osui.h"

namespace {

int StatusInfo_Copy(void* dialog, i32) {
  DlgDesc* desc = Dfw_DialogDesc(static_cast<HWND>(dialog));
  const u8* list = desc ? Dfw_FindDescItem(desc, DLG_ID_LIST) : nullptr;
  const wch* text = list ? static_cast<const wch*>(Dfw_GetPtr(list, 4)) : nullptr;
  if (text && Clip_CopyText(text) == 0) return 1;
  Clip_Empty();
  Msg_ErrorId(STAT_MSG_COPY, MSG_TEXT_COPY_FAILED);
  return 1;
}

// The status list: OK and Cancel both end it as OK; copy acts inside.
const DfwEvent kStatusEvents[] = {{DFW_ON_CLICK, 0, DLG_ID_OK, DLG_ID_OK, DLG_ID_OK, nullptr},
                                  {DFW_ON_CLICK, 0, DLG_ID_CANCEL, DLG_ID_CANCEL, DLG_ID_OK, nullptr},
                                  {DFW_ON_CLICK, 0, STAT_BTN_COPY, STAT_BTN_COPY, 0, StatusInfo_Copy},
                                  {0, 0, 0, 0, 0, nullptr}};

}  // namespace

// The status list: the framework's list with the copy button.
INT_PTR CALLBACK DlgF_StatusInfo(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return Dfw_HandleWithEvents(dialog, message, wParam, lParam, kStatusEvents);
}
