#include <windows.h>

#include "dialogs/blddlg.h"
#include "platform/dfw_win32.h"
#include "platform/osui.h"

namespace {

// Rows of the code lists: the cell pictures (up to two cells high) rise
// above the text line, which the list centres in the row.
const UINT kCodeRowHeight = 48;

// The extent choice checked in the area dialog, 1..10 (0 none).
int AreaChoice(HWND dialog) {
  for (int c = 0; c < 10; ++c)
    if (Os_IsDlgButtonChecked(dialog, BLD_AREA_CHOICE_FIRST + c) == BST_CHECKED) return c + 1;
  return 0;
}

// The amount serves every choice but one patch at the cursor, the typed
// area only its own choice.
int EnableAreaFields(void* window, i32) {
  HWND dialog = static_cast<HWND>(window);
  const int used = Bld_AreaFieldsUsed(AreaChoice(dialog));
  Os_EnableWindow(Os_GetDlgItem(dialog, BLD_AREA_AMOUNT), (used & BLD_AREA_USES_AMOUNT) != 0);
  for (int f = 0; f < 4; ++f)
    Os_EnableWindow(Os_GetDlgItem(dialog, BLD_AREA_FIELD_FIRST + f), (used & BLD_AREA_USES_AREA) != 0);
  return 1;
}

int BldDlgWin_FillCodeList(void* dialog, i32) {
  HWND list = Os_GetDlgItem(static_cast<HWND>(dialog), DLG_ID_LIST);
  Os_SendMessage(list, WM_SETREDRAW, FALSE, 0);
  for (i32 i = 0; i < g_bldCodeList.count; ++i)
    Os_SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(g_bldCodeList.items + i * BLD_CODE_ITEM_UNITS));
  Os_SendMessage(list, LB_SETCURSEL, WPARAM(g_bldCodeList.chosen), 0);
  Os_SendMessage(list, WM_SETREDRAW, TRUE, 0);
  Os_InvalidateRect(list, nullptr, TRUE);
  return 1;
}

int NoteChosen(void* dialog, i32) {
  const LRESULT n = Os_SendDlgItemMessage(static_cast<HWND>(dialog), DLG_ID_LIST, LB_GETCURSEL, 0, 0);
  if (n != LB_ERR) g_bldCodeList.chosen = i32(n);
  return 1;
}

int OpenWeights(void*, i32) {
  Bld_WeightsDialog();
  return 1;
}

// The area: the choice of extent (as it opens and as it changes) enables
// the fields it uses; the weights button opens their dialog over it.
const DfwEvent kAreaEvents[] = {
    {DFW_ON_OPEN, 0, 0, 0, 0, EnableAreaFields},
    {DFW_ON_CLICK, 0, BLD_AREA_CHOICE_FIRST, BLD_AREA_CHOICE_FIRST + 9, 0, EnableAreaFields},
    {DFW_ON_CLICK, 0, BLD_AREA_WEIGHTS_BUTTON, BLD_AREA_WEIGHTS_BUTTON, 0, OpenWeights},
    {0, 0, 0, 0, 0, nullptr}};

// The code lists: filled with the rows the framework cannot hold; the row
// taken by OK, the area button or a double click (which ends as OK) is
// noted.
const DfwEvent kCodeListEvents[] = {
    {DFW_ON_OPEN, 0, 0, 0, 0, BldDlgWin_FillCodeList},
    {DFW_ON_DOUBLE_CLICK, 0, DLG_ID_LIST, DLG_ID_LIST, DLG_ID_OK, NoteChosen},
    {DFW_ON_CLICK, 0, DLG_ID_OK, DLG_ID_OK, DLG_ID_OK, NoteChosen},
    {DFW_ON_CLICK, 0, BLD_IN_AREA, BLD_IN_AREA, BLD_IN_AREA, NoteChosen},
    {0, 0, 0, 0, 0, nullptr}};

}  // namespace

INT_PTR CALLBACK DlgF_BauFlaeche(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return Dfw_HandleWithEvents(dialog, message, wParam, lParam, kAreaEvents);
}

INT_PTR CALLBACK DlgF_BldCodeList(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MEASUREITEM:
      if (!Dfw_MeasureListRows(lParam, DLG_ID_LIST, kCodeRowHeight)) break;
      return TRUE;
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* di = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (di->CtlID != DLG_ID_LIST) break;
      // A plain list record: no indent, the items are the control's own.
      static const u8 plainList[12] = {DLG_LIST};
      Dfw_DrawListItem(di, plainList);
      return TRUE;
    }
  }
  return Dfw_HandleWithEvents(dialog, message, wParam, lParam, kCodeListEvents);
}
