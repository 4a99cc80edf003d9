#include <windows.h>

#include "platform/dfw_win32.h"
#include "dialogs/infotext.h"
#include "platform/clip.h"
#include "platform/heap.h"
#include "platform/msg.h"
#include "platform/osui.h"

namespace {

int ShowFree(void* window, i32) {
  HWND dialog = static_cast<HWND>(window);
  Dfw_ShowRemainingChars(dialog, Dfw_DialogDesc(dialog), INFD_ID_EDIT, INFD_ID_FREE);
  return 1;
}

// Copy: the field's text as clipboard lines; paste can then take it back.
int Copy(void* window, i32) {
  HWND dialog = static_cast<HWND>(window);
  wch* text = static_cast<wch*>(Heap_Alloc(INFD_BUFFER * sizeof(wch)));
  if (!text) return 1;
  Os_GetDlgItemText(dialog, INFD_ID_EDIT, text, INFD_BUFFER);
  if (Dlg_ClipWriteLines(text, 1) == 0) {
    Os_EnableWindow(Os_GetDlgItem(dialog, INFD_BTN_PASTE), TRUE);
  } else {
    Msg_ErrorId(INFD_MSG_COPY, MSG_TEXT_COPY_FAILED);
    Clip_Empty();
  }
  Heap_Free(text);
  return 1;
}

// InfoText_Paste: every clipboard line from the first, as much as the editor holds.
int InfoText_Paste(void* window, i32) {
  HWND dialog = static_cast<HWND>(window);
  wch* text = static_cast<wch*>(Heap_Alloc(INFD_BUFFER * sizeof(wch)));
  if (!text) return 1;
  Dlg_ClipReadLines(text, INFD_BUFFER, 0, 0);
  Os_SetDlgItemText(dialog, INFD_ID_EDIT, text);
  Heap_Free(text);
  return ShowFree(dialog, 0);
}

// The characters still free follow the text; copy and paste act inside the
// open editor.
const DfwEvent kEvents[] = {{DFW_ON_OPEN, 0, 0, 0, 0, ShowFree},
                            {DFW_ON_CHANGE, 0, INFD_ID_EDIT, INFD_ID_EDIT, 0, ShowFree},
                            {DFW_ON_CLICK, 0, INFD_BTN_COPY, INFD_BTN_COPY, 0, Copy},
                            {DFW_ON_CLICK, 0, INFD_BTN_PASTE, INFD_BTN_PASTE, 0, InfoText_Paste},
                            {0, 0, 0, 0, 0, nullptr}};

}  // namespace

INT_PTR CALLBACK DlgF_EditInfo(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return Dfw_HandleWithEvents(dialog, message, wParam, lParam, kEvents);
}
