#include <windows.h>

#include "dialogs/depdlg.h"
#include "platform/dfw_win32.h"
#include "platform/lng.h"

namespace {

// The column heads are drawn as rows of the list are, so that they stand
// over the rows' cells: the line of the column groups, then the heads.
void DrawHeads(HWND dialog, const DRAWITEMSTRUCT* di) {
  DlgDesc* desc = Dfw_DialogDesc(dialog);
  const u8* list = desc ? Dfw_FindDescItem(desc, DLG_ID_LIST) : nullptr;
  const u8* heads = desc ? Dfw_FindDescItem(desc, DEP_LIST_HEADS) : nullptr;
  if (!list || !heads) return;
  const TextId text = Dfw_Get16(heads, 4);
  const LONG middle = (di->rcItem.top + di->rcItem.bottom) / 2;
  DRAWITEMSTRUCT row = *di;
  row.itemID = 0;
  row.itemAction = ODA_DRAWENTIRE;
  row.itemState = 0;
  row.rcItem.bottom = middle;
  row.itemData = reinterpret_cast<ULONG_PTR>(Lng_GetText(text + DEP_HEAD_GROUPS_OFFSET));
  Dfw_DrawListItem(&row, list);
  row.rcItem.top = middle;
  row.rcItem.bottom = di->rcItem.bottom;
  row.itemData = reinterpret_cast<ULONG_PTR>(Lng_GetText(text));
  Dfw_DrawListItem(&row, list);
}

}  // namespace

// The depot list: the framework's pick list with rows 16 pixels high under
// the column heads.
INT_PTR CALLBACK DlgF_DepotListe(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MEASUREITEM:
      if (!Dfw_MeasureListRows(lParam, 0, 16)) break;
      return TRUE;
    case WM_DRAWITEM:
      if (wParam == DEP_LIST_HEADS) {
        DrawHeads(dialog, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
      }
      break;
  }
  return DlgF_PickList(dialog, message, wParam, lParam);
}
