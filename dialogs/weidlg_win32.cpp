#include <windows.h>

#include "platform/dfw_win32.h"
#include "dialogs/weidlg.h"
#include "platform/heap.h"
#include "platform/msg.h"
#include "platform/osui.h"

namespace {

// The items of the open list, in the shown order; each is its row's item
// data, the key the pick list takes.
u32* g_items;
i32 g_wedWinCount;

int WedWin_Fill(void* dialog, i32) {
  HWND list = Os_GetDlgItem(static_cast<HWND>(dialog), DLG_ID_LIST);
  Os_SendMessage(list, LB_RESETCONTENT, 0, 0);
  Heap_Free(g_items);
  g_wedWinCount = Dlg_FillTurnoutList(nullptr, 0, Wed_ListOrder());
  g_items = static_cast<u32*>(Heap_Alloc(u32(g_wedWinCount > 0 ? g_wedWinCount : 1) * sizeof(u32)));
  if (!g_items) {
    g_wedWinCount = 0;
    return 1;
  }
  Dlg_FillTurnoutList(g_items, g_wedWinCount, Wed_ListOrder());
  for (i32 i = 0; i < g_wedWinCount; ++i)
    if (Os_SendMessage(list, LB_ADDSTRING, 0, LPARAM(g_items[i])) < 0) {
      Msg_WarnId(WED_MSG_LIST_FULL, MSG_TEXT_NO_MEMORY);
      break;
    }
  Os_SendMessage(list, LB_SETCURSEL, 0, 0);
  return 1;
}

// The list opens filled, with the focus.
int WedWin_Open(void* dialog, i32) {
  WedWin_Fill(dialog, 0);
  Os_SetFocus(Os_GetDlgItem(static_cast<HWND>(dialog), DLG_ID_LIST));
  return 0;
}

void WedWin_Draw(const DRAWITEMSTRUCT* di) {
  // A list record of no flags for the framework's row drawer.
  u8 listRec[12] = {DLG_LIST};
  wch row[WED_ROW_UNITS];
  DRAWITEMSTRUCT d = *di;
  if (di->itemID != UINT(-1)) {
    Dlg_DrawTurnoutRow(u32(di->itemData), row);
    d.itemData = reinterpret_cast<ULONG_PTR>(row);
  }
  Dfw_DrawListItem(&d, listRec);
}

// Another order: the rows are filled again in it.
int ChooseOrder(void* dialog, i32 radio) {
  Wed_SetListOrder(radio - WED_ID_ORDER);
  return WedWin_Fill(dialog, 0);
}

// A typed letter selects the next turnout whose name begins with it.
int WedWin_SelectByLetter(void* dialog, i32 letter) {
  HWND list = Os_GetDlgItem(static_cast<HWND>(dialog), DLG_ID_LIST);
  const i32 current = i32(Os_SendMessage(list, LB_GETCURSEL, 0, 0));
  const i32 i = Wed_FindByKey(g_items, g_wedWinCount, current, wch(letter));
  if (i >= 0) Os_SendMessage(list, LB_SETCURSEL, WPARAM(i), 0);
  return 1;
}

const DfwEvent kWedWinListEvents[] = {{DFW_ON_OPEN, 0, 0, 0, 0, WedWin_Open},
                                {DFW_ON_CLICK, 0, WED_ID_ORDER, WED_ID_ORDER + WED_ORDERS - 1, 0, ChooseOrder},
                                {DFW_ON_LETTER, 0, 0, 0xFFFF, 0, WedWin_SelectByLetter},
                                {0, 0, 0, 0, 0, nullptr}};

}  // namespace

// The turnout list: the framework's pick list over rows it fills and draws
// itself, refilled when another order is chosen.
INT_PTR CALLBACK DlgF_WeiListe(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: return Dfw_HandleWithEvents(dialog, message, wParam, lParam, kWedWinListEvents);
    case WM_MEASUREITEM:
      if (!Dfw_MeasureListRows(lParam, 0, 20)) break;
      return TRUE;
    case WM_DRAWITEM:
      if (wParam != DLG_ID_LIST) break;
      WedWin_Draw(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_DESTROY:
      Heap_Free(g_items);
      g_items = nullptr;
      g_wedWinCount = 0;
      break;
  }
  return DlgF_PickList(dialog, message, wParam, lParam);
}
