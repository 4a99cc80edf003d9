#include <windows.h>

#include "platform/dfw_win32.h"
#include "dialogs/dmsgdlg.h"
#include "operation/dmsg.h"
#include "platform/clip.h"
#include "platform/heap.h"
#include "platform/msg.h"
#include "platform/osui.h"
#include "render/dlgpaint.h"
#include "render/symstr.h"
#include "shell/shell_win32.h"

namespace {

// The entry index behind list item n (its key - 1), -1 when none.
i32 EntryOfItem(const u8* listRec, i32 n) {
  u16 key = 0;
  if (n < 0 || !Dfw_ListItemKeyed(listRec, n, &key) || key == 0) return -1;
  return i32(key) - 1;
}

u8* ListRecord(HWND dialog) {
  DlgDesc* desc = Dfw_DialogDesc(dialog);
  return desc ? Dfw_FindDescItem(desc, DLG_ID_LIST) : nullptr;
}

int Disp_Remembers(void* window, i32) {
  HWND dialog = static_cast<HWND>(window);
  const u8* r = ListRecord(dialog);
  const i32 item = i32(Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_GETCURSEL, 0, 0));
  if (r && item >= 0) Dmsg_SetSelection(item, EntryOfItem(r, item));
  return 1;
}

// The column headings stand over the fields of the list's lines, wherever
// the dialog units put the list: each starts at its field's character
// column and reaches to the next heading.
void Disp_AlignHeadings(HWND dialog) {
  HWND list = GetDlgItem(dialog, DLG_ID_LIST);
  if (!list) return;
  POINT origin = {0, 0};
  MapWindowPoints(list, dialog, &origin, 1);
  RECT inside;
  GetClientRect(list, &inside);
  i32 left[DMSG_LIST_FIELDS + 1];
  for (int f = 0; f < DMSG_LIST_FIELDS; ++f)
    left[f] = origin.x + Map_DialogListTextLeft(0) + Dmsg_ListColumn(f) * SYM_CELL;
  left[DMSG_LIST_FIELDS] = origin.x + inside.right;
  for (int f = 0; f < DMSG_LIST_FIELDS; ++f) {
    HWND heading = GetDlgItem(dialog, DMSG_HEAD_FIRST + f);
    if (!heading) continue;
    RECT r;
    GetWindowRect(heading, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    SetWindowPos(heading, nullptr, left[f], r.top, left[f + 1] - left[f], r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// The list opens on the remembered entry; the focus stays where the
// framework put it.
int Disp_Opens(void* window, i32) {
  HWND dialog = static_cast<HWND>(window);
  Disp_AlignHeadings(dialog);
  const u8* r = ListRecord(dialog);
  const i32 count = r ? Dfw_ListItemCount(r) : 0;
  i32 item = 0;
  Dmsg_GetSelection(&item, nullptr);
  if (item >= count) item = count - 1;
  if (item < 0) item = 0;
  Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_SETCURSEL, 0, WPARAM(item));
  Disp_Remembers(dialog, 0);
  return 0;
}

void Disp_CopyList(void) {
  const u32 units = (DMSG_LINE_WIDTH + 1) * DMSG_MAX_ENTRIES + 2;
  wch* text = static_cast<wch*>(Heap_Alloc(units * sizeof(wch)));
  if (!text) return;
  if (Dmsg_BuildListText(text, units) && Clip_CopyText(text) == 0)
    Msg_WarnId(DMSG_MSG_COPY_FAILED, MSG_TEXT_COPY_FAILED);
  Heap_Free(text);
}

// The help of the selected entry's kind.
int Disp_ShowsHelp(void*, i32) {
  i32 entry = -1;
  Dmsg_GetSelection(nullptr, &entry);
  const DispatcherMessage* e = entry >= 0 ? Dmsg_Get(u32(entry)) : nullptr;
  if (e) Dfw_ShowHelp(DMSG_HELP_KIND_FIRST + e->Kind);
  return 1;
}

int Disp_Copies(void*, i32) {
  Disp_CopyList();
  return 1;
}

int Disp_ShowsOptions(void*, i32 button) {
  Dmsg_ShowOptions(DMSG_DLG_OPTIONS + u32(button - DMSG_BTN_OPTIONS));
  return 1;
}

// The list remembers its selection as it changes and as the list ends (OK,
// a double click, delete and clear; the Delete key deletes); the help, copy
// and option buttons act inside the open list.
const DfwEvent kDispEvents[] = {
    {DFW_ON_OPEN, 0, 0, 0, 0, Disp_Opens},
    {DFW_ON_SELECT, 0, DLG_ID_LIST, DLG_ID_LIST, 0, Disp_Remembers},
    {DFW_ON_DOUBLE_CLICK, 0, DLG_ID_LIST, DLG_ID_LIST, DLG_ID_LIST, Disp_Remembers},
    {DFW_ON_CLICK, 0, DLG_ID_OK, DLG_ID_OK, DLG_ID_OK, Disp_Remembers},
    {DFW_ON_CLICK, 0, DLG_ID_OWN_HELP, DLG_ID_OWN_HELP, 0, Disp_ShowsHelp},
    {DFW_ON_CLICK, 0, DMSG_BTN_HELP, DMSG_BTN_HELP, 0, Disp_ShowsHelp},
    {DFW_ON_CLICK, 0, DMSG_BTN_COPY, DMSG_BTN_COPY, 0, Disp_Copies},
    {DFW_ON_CLICK, 0, DMSG_BTN_OPTIONS, DMSG_BTN_KINDS3, 0, Disp_ShowsOptions},
    {DFW_ON_CLICK, 0, DMSG_END_DELETE, DMSG_END_CLEAR, DFW_END_OWN_ID, Disp_Remembers},
    {DFW_ON_KEY, 0, VK_DELETE, VK_DELETE, DMSG_END_DELETE, Disp_Remembers},
    {0, 0, 0, 0, 0, nullptr}};

}  // namespace

// The dispatcher list: the framework's list with the buttons of its own.
INT_PTR CALLBACK DlgF_Disp(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return Dfw_HandleWithEvents(dialog, message, wParam, lParam, kDispEvents);
}
