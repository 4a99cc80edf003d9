#include <windows.h>

#include "platform/dfw_win32.h"
#include "dialogs/sigdlg.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/osui.h"
#include "platform/print.h"
#include "shell/shell_win32.h"

namespace {

// The element list takes the selected row's key (platform/dfw.h's pick
// list note) with every code that ends it.
int SigDlgWin_Choose(void* dialog, i32) {
  Dfw_PickListChoose(Dfw_SelectedItemKey(static_cast<HWND>(dialog), DLG_ID_LIST));
  return 1;
}

// The element list: OK, a double click (ending with the list's id) and the
// filter buttons take the selection; the extra button ends as Cancel.
const DfwEvent kElementListEvents[] = {
    {DFW_ON_DOUBLE_CLICK, 0, DLG_ID_LIST, DLG_ID_LIST, DLG_ID_LIST, SigDlgWin_Choose},
    {DFW_ON_CLICK, 0, DLG_ID_OK, DLG_ID_OK, DLG_ID_OK, SigDlgWin_Choose},
    {DFW_ON_CLICK, 0, SIGDLG_FILTER_ALL, SIGDLG_FILTER_NO_LISTS, DFW_END_OWN_ID, SigDlgWin_Choose},
    {DFW_ON_CLICK, 0, DLG_ID_EXTRA, DLG_ID_EXTRA, DLG_ID_CANCEL, nullptr},
    {0, 0, 0, 0, 0, nullptr}};

// The element list opens on the row last taken, or its last row when the
// list became shorter (the framework fills it on its first row).
INT_PTR ListDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  const INT_PTR r = Dfw_HandleWithEvents(dialog, message, wParam, lParam, kElementListEvents);
  if (message == WM_INITDIALOG) {
    const i32 count = i32(Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_GETCOUNT, 0, 0));
    const i32 row = SigDlg_ElementListRow();
    if (count > 0) Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_SETCURSEL, 0, WPARAM(row < count ? row : count - 1));
  }
  return r;
}

u8* Chooser(HWND dialog) {
  DlgDesc* desc = Dfw_DialogDesc(dialog);
  return desc ? Dfw_FindDescType(desc, DLG_PICTURE_CHOOSER) : nullptr;
}

// A style radio: the chooser shows that style's pictures, keeping the
// current picture's group.
void ChooseStyle(HWND dialog, u32 style) {
  u8* ch = Chooser(dialog);
  u32* table = ch ? static_cast<u32*>(Dfw_GetPtr(ch, 24)) : nullptr;
  const u32 count = ch ? Dfw_Get32(ch, 12) : 0;
  if (!table || count == 0) return;
  const i32 cur = i32(Dfw_Get32(ch, 16));
  const u32 entry = table[cur >= 0 && u32(cur) < count ? cur : 0];
  const u32 code = entry & 0xFFFF;
  SigDlg_SetStyle(SigDlg_TypeOfCode(code), style);
  i32 selected = 0;
  const i32 n = SigDlg_StylePictures(code, entry >> 16, table, &selected);
  if (n <= 0) return;
  Dfw_Set32(ch, 12, u32(n));
  Dfw_Set32(ch, 16, u32(selected));
  Dfw_InitRangeBar(dialog, Dfw_DialogDesc(dialog));
  Dfw_RepaintDescPictures(dialog, Dfw_DialogDesc(dialog));
  SigDlg_ShowPictureInfo(dialog, Dfw_DialogDesc(dialog));
}

// The installation list: its rows carry installation ids as item data,
// which the list's own filler and row builder turn into rows.
u32 SelectedInstallation(HWND dialog) {
  const LRESULT row = Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_GETCURSEL, 0, 0);
  if (row == LB_ERR) return 0;
  return u32(Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_GETITEMDATA, 0, WPARAM(row)));
}

// Typing a letter moves to the next installation whose name starts with it.
int SigDlgWin_SelectByLetter(void* window, i32 letter) {
  HWND dialog = static_cast<HWND>(window);
  const i32 count = i32(Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_GETCOUNT, 0, 0));
  if (count <= 0) return 1;
  u32* ids = new u32[size_t(count)];
  for (i32 i = 0; i < count; ++i)
    ids[i] = u32(Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_GETITEMDATA, 0, WPARAM(i)));
  const i32 selected = i32(Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_GETCURSEL, 0, 0));
  const i32 row = SigDlg_NextRowByLetter(ids, count, selected, wch(letter));
  delete[] ids;
  if (row >= 0) Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_SETCURSEL, 0, WPARAM(row));
  return 1;
}

int ChooseInstallation(void* dialog, i32) {
  SigDlg_SetCurrentInstallation(SelectedInstallation(static_cast<HWND>(dialog)));
  return 1;
}

// The installation list: OK, a double click and the buttons take the
// selected installation, and so do F4 (switch) and F7 (information) in the
// list; the extra button ends as Cancel.
const DfwEvent kInstallationListEvents[] = {
    {DFW_ON_DOUBLE_CLICK, 0, DLG_ID_LIST, DLG_ID_LIST, DLG_ID_LIST, ChooseInstallation},
    {DFW_ON_CLICK, 0, DLG_ID_OK, DLG_ID_OK, DLG_ID_OK, ChooseInstallation},
    {DFW_ON_CLICK, 0, SIGDLG_END_ELEMENTS, SIGDLG_END_INFO, DFW_END_OWN_ID, ChooseInstallation},
    {DFW_ON_CLICK, 0, DLG_ID_EXTRA, DLG_ID_EXTRA, DLG_ID_CANCEL, nullptr},
    {DFW_ON_LIST_KEY, 0, VK_F4, VK_F4, SIGDLG_END_SWITCH, ChooseInstallation},
    {DFW_ON_LIST_KEY, 0, VK_F7, VK_F7, SIGDLG_END_INFO, ChooseInstallation},
    {DFW_ON_LETTER, 0, 0, 0xFFFF, 0, SigDlgWin_SelectByLetter},
    {0, 0, 0, 0, 0, nullptr}};

int ShowPictureInfo(void* dialog, i32) {
  SigDlg_ShowPictureInfo(dialog, Dfw_DialogDesc(static_cast<HWND>(dialog)));
  return 1;
}

int ChooseStyleOf(void* dialog, i32 control) {
  ChooseStyle(static_cast<HWND>(dialog), u32(control - SIGDLG_EL_STYLE_FIRST));
  return 1;
}

// A signal element: F7 opens the cell's information text, as its button
// does; the picture's texts follow the chooser (from the start); a style
// radio shows that style's pictures.
const DfwEvent kElementEvents[] = {
    {DFW_ON_OPEN, 0, 0, 0, 0, ShowPictureInfo},
    {DFW_ON_KEY, 0, VK_F7, VK_F7, SIGDLG_EL_INFO, nullptr},
    {DFW_ON_SCROLL, 0, DLG_ID_SPIN_FIRST, DLG_ID_RANGE_BAR, 0, ShowPictureInfo},
    {DFW_ON_CLICK, 0, SIGDLG_EL_STYLE_FIRST, SIGDLG_EL_STYLE_FIRST + 2, 0, ChooseStyleOf},
    {0, 0, 0, 0, 0, nullptr}};

// The installation with its switching times: F2..F8 show weekday 1..7.
const DfwEvent kTimesEvents[] = {{DFW_ON_KEY, 0, VK_F2, VK_F8, SIGDLG_END_WEEKDAY + 1, nullptr}, {0, 0, 0, 0, 0, nullptr}};

}  // namespace

void SigDlg_ShowPictureInfo(void* window, DlgDesc* desc) {
  HWND dialog = static_cast<HWND>(window);
  const u8* ch = desc ? Dfw_FindDescType(desc, DLG_PICTURE_CHOOSER) : nullptr;
  const u32* table = ch ? static_cast<const u32*>(Dfw_GetPtr(ch, 24)) : nullptr;
  const u32 count = ch ? Dfw_Get32(ch, 12) : 0;
  if (!table || count == 0) return;
  const i32 cur = i32(Dfw_Get32(ch, 16));
  const u32 entry = table[cur >= 0 && u32(cur) < count ? cur : 0];
  const u32 code = entry & 0xFFFF;
  const SigDlgPictureInfo info = SigDlg_PictureTexts(SigDlg_TypeOfCode(code), code, entry >> 16);
  wch text[120] = {0};
  if (info.text193 && info.group >= 0) Fmt_Print(text, 120, u"%s %i", Lng_GetText(info.text193), info.group);
  Os_SetDlgItemText(dialog, SIGDLG_EL_PICTURE_GROUP, text);
  Os_SetDlgItemText(dialog, SIGDLG_EL_PICTURE_NAME, info.text194 ? Lng_GetText(info.text194) : u"");
  Os_SetDlgItemText(dialog, SIGDLG_EL_PICTURE_TEXT, info.text195 ? Lng_GetText(info.text195) : u"");
}

i32 SigDlg_FillList(void* window) {
  HWND dialog = static_cast<HWND>(window);
  Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_RESETCONTENT, 0, 0);
  int mode = SIGDLG_MODE_ALL;
  const u32* list = nullptr;
  SigDlg_RunningList(&mode, &list);
  i32 current = 0;
  const i32 count = SigDlg_ListedInstallations(mode, list, nullptr, 0, nullptr);
  u32* ids = count > 0 ? new u32[size_t(count)] : nullptr;
  const i32 n = ids ? SigDlg_ListedInstallations(mode, list, ids, count, &current) : 0;
  if (n == 0) {
    Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_ADDSTRING, 0, 0);
    delete[] ids;
    return 0;
  }
  HCURSOR before = Os_SetCursor(Os_LoadCursor(nullptr, IDC_WAIT));
  for (i32 i = 0; i < n; ++i) {
    const LRESULT r = Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_ADDSTRING, LPARAM(ids[i]), 0);
    if (r == LB_ERR || r == LB_ERRSPACE) {
      Msg_ErrorId(SIGDLG_MSG_LIST_FULL, MSG_TEXT_NO_MEMORY);
      break;
    }
  }
  Os_SetCursor(before);
  delete[] ids;
  return current;
}

void SigDlg_DrawListRow(const void* item) {
  const DRAWITEMSTRUCT* di = static_cast<const DRAWITEMSTRUCT*>(item);
  if (di->itemID == UINT(-1)) return;
  wch row[SIGDLG_ROW_UNITS + 4];
  SigDlg_ListRowText(row, u32(di->itemData));
  // The framework draws the row as a symbol string held by the item.
  DRAWITEMSTRUCT drawn = *di;
  drawn.itemData = ULONG_PTR(row);
  const DlgDesc* desc = Dfw_DialogDesc(GetParent(di->hwndItem));
  const u8* rec = desc ? Dfw_FindDescItem(desc, DLG_ID_LIST) : nullptr;
  if (rec) Dfw_DrawListItem(&drawn, rec);
}

INT_PTR CALLBACK DlgF_SigAnlListe(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      const INT_PTR r = Dfw_HandleWithEvents(dialog, message, wParam, lParam, kInstallationListEvents);
      const i32 current = SigDlg_FillList(dialog);
      const i32 count = i32(Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_GETCOUNT, 0, 0));
      if (count > 0)
        Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_SETCURSEL, 0, WPARAM(current < count ? current : count - 1));
      return r;
    }
    case WM_DRAWITEM:
      if (reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->CtlID != DLG_ID_LIST) break;
      SigDlg_DrawListRow(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
  }
  return DlgF_Einfach(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK DlgF_SigaElemente(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return ListDialog(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK DlgF_EditSigElem(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return Dfw_HandleWithEvents(dialog, message, wParam, lParam, kElementEvents);
}

// The installation with its switching times: its weekday keys are events.
INT_PTR CALLBACK DlgF_EditSaZeiten(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return Dfw_HandleWithEvents(dialog, message, wParam, lParam, kTimesEvents);
}
