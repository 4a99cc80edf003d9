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
void Choose(HWND dialog, INT_PTR code) {
  Dfw_PickListChoose(Dfw_SelectedItemKey(dialog, DLG_ID_LIST));
  Dfw_EndDialog(dialog, code);
}

// The commands of both list dialogs: a double click (ending with the list's
// id), OK and the buttons first..last take the selection; the extra button
// ends as Cancel. 1 handled.
int ListCommand(HWND dialog, WPARAM wParam, void (*choose)(HWND, INT_PTR), int first, int last) {
  const int id = LOWORD(wParam);
  if (id == DLG_ID_LIST && HIWORD(wParam) == LBN_DBLCLK) {
    choose(dialog, DLG_ID_LIST);
    return 1;
  }
  if (id == DLG_ID_OK || (id >= first && id <= last)) {
    choose(dialog, id);
    return 1;
  }
  if (id == DLG_ID_EXTRA) {
    Dfw_EndDialog(dialog, DLG_ID_CANCEL);
    return 1;
  }
  return 0;
}

// The element list (opening on its first row, as the framework fills it):
// OK, a double click and the filter buttons take the selection.
INT_PTR ListDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && ListCommand(dialog, wParam, Choose, SIGDLG_FILTER_ALL, SIGDLG_FILTER_NO_LISTS))
    return TRUE;
  return DlgF_Einfach(dialog, message, wParam, lParam);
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

void ChooseInstallation(HWND dialog, INT_PTR code) {
  SigDlg_SetCurrentInstallation(SelectedInstallation(dialog));
  Dfw_EndDialog(dialog, code);
}

// Typing a letter moves to the next installation whose name starts with it.
void SelectByLetter(HWND dialog, wch letter) {
  const i32 count = i32(Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_GETCOUNT, 0, 0));
  if (count <= 0) return;
  u32* ids = new u32[size_t(count)];
  for (i32 i = 0; i < count; ++i)
    ids[i] = u32(Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_GETITEMDATA, 0, WPARAM(i)));
  const i32 selected = i32(Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_GETCURSEL, 0, 0));
  const i32 row = SigDlg_NextRowByLetter(ids, count, selected, letter);
  delete[] ids;
  if (row >= 0) Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_SETCURSEL, 0, WPARAM(row));
}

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
      Msg_ErrorId(947, 8005);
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
      const INT_PTR r = DlgF_Einfach(dialog, message, wParam, lParam);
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
    // The list's key messages take their answer as the procedure's result:
    // -2, the list has nothing more to do.
    case WM_CHARTOITEM:
      SelectByLetter(dialog, wch(LOWORD(wParam)));
      return -2;
    case WM_VKEYTOITEM:
      if (LOWORD(wParam) == VK_F4 || LOWORD(wParam) == VK_F7) {
        ChooseInstallation(dialog, LOWORD(wParam) == VK_F4 ? SIGDLG_END_SWITCH : SIGDLG_END_INFO);
        return -2;
      }
      break;
    case WM_COMMAND:
      if (ListCommand(dialog, wParam, ChooseInstallation, SIGDLG_END_ELEMENTS, SIGDLG_END_INFO)) return TRUE;
      break;
  }
  return DlgF_Einfach(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK DlgF_SigaElemente(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return ListDialog(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK DlgF_EditSigElem(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_APP_DLGKEY2:
      // F7 opens the cell's information text, as its button does.
      if (wParam != VK_F7) break;
      Dfw_EndDialog(dialog, SIGDLG_EL_INFO);
      Os_SetWindowLong(dialog, DWLP_MSGRESULT, 1);
      return TRUE;
    case WM_INITDIALOG: {
      const INT_PTR r = DlgF_Einfach(dialog, message, wParam, lParam);
      SigDlg_ShowPictureInfo(dialog, Dfw_DialogDesc(dialog));
      return r;
    }
    case WM_VSCROLL: {
      const INT_PTR r = DlgF_Einfach(dialog, message, wParam, lParam);
      SigDlg_ShowPictureInfo(dialog, Dfw_DialogDesc(dialog));
      return r;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id >= SIGDLG_EL_STYLE_FIRST && id <= SIGDLG_EL_STYLE_FIRST + 2 && HIWORD(wParam) == BN_CLICKED) {
        ChooseStyle(dialog, u32(id - SIGDLG_EL_STYLE_FIRST));
        return TRUE;
      }
      break;
    }
  }
  return DlgF_Einfach(dialog, message, wParam, lParam);
}

// The installation with its switching times: F2..F8 show weekday 1..7.
INT_PTR CALLBACK DlgF_EditSaZeiten(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if ((message == WM_APP_DLGKEY || message == WM_APP_DLGKEY2) && wParam >= VK_F2 && wParam <= VK_F8) {
    Dfw_EndDialog(dialog, INT_PTR(SIGDLG_END_WEEKDAY + 1 + (wParam - VK_F2)));
    Os_SetWindowLong(dialog, DWLP_MSGRESULT, 1);
    return TRUE;
  }
  return DlgF_Einfach(dialog, message, wParam, lParam);
}
