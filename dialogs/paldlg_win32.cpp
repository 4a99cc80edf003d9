/*
 * Win32 window procedures of the page picker and the user symbol dialog. The picker's list box is
 * owner-drawn from the shared page list in PalDlg_Open: each row is rendered from its item's
 * symbol string into a pixel buffer and blitted. The variant buttons and odd box call the portable
 * Sym_ functions, then rebuild the list in the same buffer and refill the box. The user symbol
 * dialog turns its set and place fields into a code written through PalDlg_Open()->code and
 * refreshes the file texts and the picture from it. Both procedures register their events at
 * WM_INITDIALOG and pass other messages to DlgF_Einfach.
 */
#include <windows.h>

#include <vector>

#include "platform/dfw_win32.h"
#include "dialogs/paldlg.h"
#include "platform/osui.h"
#include "platform/str.h"
#include "render/dc.h"
#include "render/pal.h"
#include "render/symstr.h"
#include "shell/celledit.h"
#include "shell/palette.h"

namespace {

// The user symbol dialog's fields are being written by the dialog itself.
int g_userFilling;

// The palette colour without its top byte.
u32 PalDlgWin_Colour(int index) { return Pal_GetColour(index) & 0xFFFFFFu; }

// Null outside 0..count-1, which Sym_ItemPage reports as no item.
const wch* ItemAt(i32 n) { return n >= 0 && n < PalDlg_Open()->count ? PalDlg_Open()->list + n * SYM_ITEM_UNITS : nullptr; }

i32 PalDlgWin_Selected(HWND dialog) { return i32(Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_GETCURSEL, 0, 0)); }

// Without a valid selection the name field is cleared.
void ShowItemName(HWND dialog) {
  int group;
  i32 page;
  wch name[200] = {0};
  if (!Sym_ItemPage(ItemAt(PalDlgWin_Selected(dialog)), &group, &page)) {
    u32 mask;
    int flag;
    Ewin_GetPaletteState(nullptr, &mask, &flag);
    Ewin_PageShownName(group, page, mask, flag, name, 200);
  }
  Os_SetDlgItemText(dialog, PAL_PICKER_NAME, name);
}

void FillList(HWND dialog, i32 select) {
  HWND list = Os_GetDlgItem(dialog, DLG_ID_LIST);
  // Redraw is off while the box is emptied and refilled, then the whole box is invalidated once.
  Os_SendMessage(list, WM_SETREDRAW, FALSE, 0);
  Os_SendMessage(list, LB_RESETCONTENT, 0, 0);
  // Each entry carries the item's address in the shared list; DrawItem still looks the item up by
  // index.
  for (i32 i = 0; i < PalDlg_Open()->count; ++i) Os_SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ItemAt(i)));
  // A selection beyond the new count falls back to the first row.
  Os_SendMessage(list, LB_SETCURSEL, WPARAM(select < PalDlg_Open()->count ? select : 0), 0);
  Os_SendMessage(list, WM_SETREDRAW, TRUE, 0);
  Os_InvalidateRect(list, nullptr, TRUE);
  ShowItemName(dialog);
}

// The item of the palette's current group and page, else the first.
i32 CurrentItem(void) {
  i32 page;
  const int group = Ewin_GetPaletteState(&page, nullptr, nullptr);
  for (i32 i = 0; i < PalDlg_Open()->count; ++i) {
    int g;
    i32 p;
    if (!Sym_ItemPage(ItemAt(i), &g, &p) && g == group && p == page) return i;
  }
  return 0;
}

// The selected index, not the page, is kept across the rebuild, so the same row position stays
// selected after the mask changes.
void Rebuild(HWND dialog) {
  const i32 keep = PalDlgWin_Selected(dialog);
  // The list is rebuilt in place from the current palette state, and count follows it.
  PalDlg_Open()->count = Sym_BuildPageList(PalDlg_Open()->list, PalDlg_Open()->units);
  FillList(dialog, keep < 0 ? 0 : keep);
}

// Takes the selected item: 1 when the picker ends with it.
int PalDlgWin_Choose(void* dialog, i32) {
  const i32 n = PalDlgWin_Selected(static_cast<HWND>(dialog));
  // A negative selection takes nothing and returns 0.
  return n >= 0 && !Sym_ChooseItem(ItemAt(n));
}

// A row: the slots' pictures stand on its bottom, the key letter first.
void DrawItem(const DRAWITEMSTRUCT* di) {
  // An empty list box draws with item id -1.
  if (di->itemID == UINT(-1)) return;
  if (di->itemAction == ODA_FOCUS) {
    Dfw_DrawDottedFrame(di->hDC, &di->rcItem);
    return;
  }
  const wch* item = ItemAt(i32(di->itemID));
  if (!item) return;
  const wch* s = Sym_ItemString(item);
  const int selected = (di->itemState & ODS_SELECTED) != 0;
  const u32 back = Map_RgbToBuf(selected ? GetSysColor(COLOR_HIGHLIGHT) : PalDlgWin_Colour(18));
  const u32 ink = Map_RgbToBuf(selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : PalDlgWin_Colour(16));
  const RECT& rc = di->rcItem;
  const i32 w = rc.right - rc.left, h = rc.bottom - rc.top;
  if (w <= 0 || h <= 0) return;
  // The row is composed off-screen at its own size, filled with the background first.
  std::vector<u32> px(size_t(w * h), back);
  SchBuf buf = {px.data(), w, h};
  // The symbol string stands one pixel above the row's bottom, starting 4 pixels in.
  const i32 y = h - SYM_HEIGHT - 1, cells = (w - 4) / SYM_CELL;
  Map_DrawSymbolString(&buf, 4, y, w - 4, cells, back, ink, ink, s);
  // Pixels the draw leaves with the top bit set take the background.
  for (u32& p : px)
    if (p & 0x80000000u) p = back;
  Map_BlitToDC(di->hDC, rc.left, rc.top, w, h, &buf);
  struct Chars {
    HDC dc;
    i32 x, y;
    u32 back, ink;
  } chars = {di->hDC, rc.left + 4, rc.top + y, back, ink};
  // Glyph codes above SYM_BLANK, the key letter among them, are drawn as text over the blitted row
  // at their cell's x.
  Map_WalkSymbolString(s, [](void* p, u32 code, i32 cell, i32, int) {
    const Chars* c = static_cast<const Chars*>(p);
    if (code > SYM_BLANK) Map_DrawGlyph(c->dc, c->x + cell * SYM_CELL, c->y, c->back, c->ink, code);
  }, &chars);
  if (di->itemState & ODS_FOCUS) Dfw_DrawDottedFrame(di->hDC, &rc);
}

int SelectsByLetter(void* window, i32 letter) {
  HWND dialog = static_cast<HWND>(window);
  const i32 n = Sym_FindItemByLetter(PalDlg_Open()->list, PalDlg_Open()->count, PalDlgWin_Selected(dialog), wch(letter));
  if (n >= 0) Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_SETCURSEL, 0, WPARAM(n));
  // Every typed letter is reported handled, found or not.
  return 1;
}

int ShowsItemName(void* dialog, i32) {
  ShowItemName(static_cast<HWND>(dialog));
  return 1;
}

int OddChecked(HWND dialog) { return Os_IsDlgButtonChecked(dialog, PAL_PICKER_ODD) == BST_CHECKED; }

int PressesPickerButton(void* dialog, i32 id) {
  // Only a palette change rebuilds the list; the odd box's current state decides whether a variant
  // takes its odd partner.
  if (Sym_PickerButton(id, OddChecked(static_cast<HWND>(dialog)))) Rebuild(static_cast<HWND>(dialog));
  return 1;
}

int ClicksOddBox(void* dialog, i32) {
  if (Sym_PickerOddBox(OddChecked(static_cast<HWND>(dialog)))) Rebuild(static_cast<HWND>(dialog));
  return 1;
}

// The picker: the selected page's name shows; OK and a double click take
// the page; the turn and variant buttons and the odd box build the pages
// again.
const DfwEvent kPickerEvents[] = {
    {DFW_ON_SELECT, 0, DLG_ID_LIST, DLG_ID_LIST, 0, ShowsItemName},
    {DFW_ON_DOUBLE_CLICK, 0, DLG_ID_LIST, DLG_ID_LIST, DLG_ID_OK, PalDlgWin_Choose},
    {DFW_ON_CLICK, 0, DLG_ID_OK, DLG_ID_OK, DLG_ID_OK, PalDlgWin_Choose},
    {DFW_ON_CLICK, 0, PAL_BTN_TURN, PAL_BTN_VARIANT_LAST, 0, PressesPickerButton},
    {DFW_ON_CLICK, 0, PAL_PICKER_ODD, PAL_PICKER_ODD, 0, ClicksOddBox},
    {DFW_ON_LETTER, 0, 0, 0xFFFF, 0, SelectsByLetter},
    {0, 0, 0, 0, 0, nullptr}};

INT_PTR OnPickerInit(HWND dialog, WPARAM wParam, LPARAM lParam) {
  // Events are registered first, then the list is filled with the palette's current page selected.
  const INT_PTR r = Dfw_HandleWithEvents(dialog, WM_INITDIALOG, wParam, lParam, kPickerEvents);
  FillList(dialog, CurrentItem());
  return r;
}

INT_PTR OnMeasureItem(LPARAM lParam) {
  MEASUREITEMSTRUCT* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
  const wch* item = ItemAt(i32(mi->itemID));
  const i32 h = item ? Sym_ItemHeight(item) : 18;
  // Rows are at least 18 pixels and at most 255, the largest item height a list box takes.
  mi->itemHeight = UINT(h < 18 ? 18 : h > 255 ? 255 : h);
  return TRUE;
}


// ---------------------------------------------------------------- the user symbol dialog
void ShowUserTexts(HWND dialog, int fields) {
  // Bit 1 of fields rewrites the set field, bit 2 the place field.
  wch set[8] = {0}, place[8] = {0}, file[300], element[300];
  PalDlg_UserSymbolTexts(*PalDlg_Open()->code, set, place, file, element, 300);
  // A code out of range leaves the fields as the user typed them.
  if (*PalDlg_Open()->code == 49152) fields = 0;
  // Guards OnUserField against the change notifications these writes send.
  g_userFilling = 1;
  if (fields & 1) Os_SetDlgItemText(dialog, PAL_USER_SET, set);
  if (fields & 2) Os_SetDlgItemText(dialog, PAL_USER_PLACE, place);
  g_userFilling = 0;
  Os_SetDlgItemText(dialog, PAL_USER_SET_NAME, file);
  Os_SetDlgItemText(dialog, PAL_USER_FILE_NAME, element);
  // The picture of the cell image record follows the code.
  DlgDesc* desc = Dfw_DialogDesc(dialog);
  // The cell image record's string, reached at offset 8 of the record, is rewritten in place: kind
  // 4 for the out-of-range code, otherwise kind 5 with the code's halves and style.
  u8* image = desc ? Dfw_FindDescType(desc, DLG_CELL_IMAGE) : nullptr;
  if (wch* s = image ? static_cast<wch*>(Dfw_GetPtr(image, 8)) : nullptr) {
    const u32 code = *PalDlg_Open()->code;
    s[0] = code == 49152 ? 4 : 5;
    s[1] = code == 49152 ? 0 : wch(code & 0xFFFF);
    s[2] = wch(code >> 16);
    s[3] = wch(Ewin_CellBauform(code));
    s[4] = 1;
    s[5] = 0;
    Dfw_RepaintDescPictures(dialog, desc);
  }
}

// A field that is a number recomputes the code and writes the other field.
int OnUserField(void* window, i32 id) {
  HWND dialog = static_cast<HWND>(window);
  if (g_userFilling) return 1;
  wch text[16];
  Os_GetDlgItemText(dialog, id, text, 16);
  i32 value = 0;
  // Text that is not a number changes nothing; the other field reads as 0 when it is not a number.
  if (!Str_ToI32(text, &value)) return 1;
  wch other[16];
  Os_GetDlgItemText(dialog, id == PAL_USER_SET ? PAL_USER_PLACE : PAL_USER_SET, other, 16);
  i32 second = 0;
  Str_ToI32(other, &second);
  *PalDlg_Open()->code = id == PAL_USER_SET ? Pal_UserSymbolCode(value, second) : Pal_UserSymbolCode(second, value);
  // Only the other field is rewritten from the new code, so the field being typed in is left
  // alone.
  ShowUserTexts(dialog, id == PAL_USER_SET ? 2 : 1);
  return 1;
}

static_assert(PAL_USER_PLACE == PAL_USER_SET + 1, "the two fields of the code are one row");
const DfwEvent kUserSymbolEvents[] = {{DFW_ON_CHANGE, 0, PAL_USER_SET, PAL_USER_PLACE, 0, OnUserField},
                                      {0, 0, 0, 0, 0, nullptr}};

}  // namespace

INT_PTR CALLBACK DlgF_GrSymAuswahl(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: return OnPickerInit(dialog, wParam, lParam);
    case WM_MEASUREITEM: return OnMeasureItem(lParam);
    case WM_DRAWITEM:
      // Only the list box is owner-drawn here; other draw items go to DlgF_Einfach.
      if (reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->CtlID != DLG_ID_LIST) break;
      DrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
  }
  return DlgF_Einfach(dialog, message, wParam, lParam);
}

// The user symbol: every end the cell action knows ends the dialog with
// its code, as in every framework dialog.
INT_PTR CALLBACK DlgF_ShowUserSym(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_INITDIALOG) return DlgF_Einfach(dialog, message, wParam, lParam);
  const INT_PTR r = Dfw_HandleWithEvents(dialog, message, wParam, lParam, kUserSymbolEvents);
  // Three digits for the set and two for the place; a set above 109 makes the code CELL_EMPTY, and
  // the fields then stay as typed.
  Os_SendDlgItemMessage(dialog, PAL_USER_SET, EM_LIMITTEXT, 0, 3);
  Os_SendDlgItemMessage(dialog, PAL_USER_PLACE, EM_LIMITTEXT, 0, 2);
  // Both fields are filled from the starting code.
  ShowUserTexts(dialog, 3);
  return r;
}
