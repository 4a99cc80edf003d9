#include <windows.h>

#include <vector>

#include "platform/dfw_win32.h"
#include "dialogs/fzgset.h"
#include "dialogs/zugpic_win32.h"
#include "dialogs/zugtab.h"
#include "operation/trnops.h"
#include "platform/lng.h"
#include "platform/osui.h"
#include "platform/print.h"
#include "platform/str.h"
#include "render/font.h"
#include "render/gfx.h"
#include "render/preview.h"
#include "render/vehicles.h"
#include "shell/shell_win32.h"

namespace {

enum { SET_PICTURE = 280, TEXT_BOX = 281, ZOOM2_BOX = 282, ZOOM4_BOX = 283, IN_USE_BOX = 470 };

u32 FzgSetWin_Colour(int index) { return Pal_GetColour(index) & 0xFFFFFFu; }

// The owner-drawn list holds the address of each row; the framework draws
// the row's symbol string from it.
void FillRows(HWND dialog, const wch* rows) {
  Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_RESETCONTENT, 0, 0);
  for (const wch* r = rows; r && *r; r += Zug_RowUnits(r))
    Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_ADDSTRING, reinterpret_cast<LPARAM>(r), 0);
}

i32 ListSelection(HWND dialog) { return i32(Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_GETCURSEL, 0, 0)); }

// Selects the remembered row, clamped to the last; a negative one selects
// nothing. The row.
i32 SelectRemembered(HWND dialog, i32 row) {
  const i32 count = i32(Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_GETCOUNT, 0, 0));
  if (row >= count) row = count - 1;
  Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_SETCURSEL, 0, WPARAM(row < 0 ? -1 : row));
  return row;
}

// A line of text centred in the box, clipped to it.
// A line wider than the box starts at its left edge instead: centred, it
// would lose its beginning and its end, and the beginning says what it is.
void CentredLine(HDC dc, const RECT& box, i32 y, const wch* text) {
  RECT clip = box;
  const i32 length = Str_Len(text);
  SIZE size = {0, 0};
  const int fits = !Os_GetTextExtentPoint32(dc, text, length, &size) || size.cx <= box.right - box.left - 4;
  Os_SetTextAlign(dc, fits ? TA_CENTER | TA_TOP : TA_LEFT | TA_TOP);
  Os_ExtTextOut(dc, fits ? (box.left + box.right) / 2 : box.left + 2, y, ETO_CLIPPED, &clip, text, UINT(length),
                nullptr);
}

// A text box: the control's rectangle shrunk by a pixel, on palette colour
// 0, with `count` lines each `pitch` of its height apart.
struct TextBox {
  HDC dc;
  RECT box;
  HGDIOBJ oldFont;
  bool Open(HDC d, HWND dialog, int control) {
    dc = d;
    if (Dfw_ControlRect(dialog, control, &box)) return false;
    InflateRect(&box, -1, -1);
    HBRUSH back = Os_CreateSolidBrush(FzgSetWin_Colour(0));
    FillRect(dc, &box, back);
    Os_DeleteObject(back);
    oldFont = Os_SelectObject(dc, static_cast<HFONT>(Font_GetVar0Font()));
    Os_SetTextAlign(dc, TA_CENTER | TA_TOP);
    Os_SetTextColor(dc, FzgSetWin_Colour(54));
    Os_SetBkColor(dc, FzgSetWin_Colour(0));
    Os_SetBkMode(dc, OPAQUE);
    return true;
  }
  void Line(i32 index, i32 lines, const wch* text) {
    CentredLine(dc, box, box.top + (box.bottom - box.top) * index / lines, text);
  }
  void Close() {
    Os_SelectObject(dc, oldFont);
    Os_SetTextAlign(dc, TA_LEFT | TA_TOP);
  }
};

// The picture of set rows and of the vehicle list follow the selection.
void ShowSelectedSet(HWND dialog, int scale) {
  const i32 row = ListSelection(dialog);
  if (row >= 0) Zug_SetSetRow(row);
  Zug_SetShownSet(row >= 0 ? Zug_RowKey(Zug_RowAt(Zug_OpenSetRows(), row)) : 0);
  Zug_DrawSetPicture(dialog, Zug_ShownSet(), scale);
}

// The next row after the selection whose name begins with the typed
// letter; -1 when none.
i32 RowByLetter(HWND dialog, wch typed) {
  const i32 count = Zug_RowCount(Zug_OpenSetRows());
  const i32 current = ListSelection(dialog);
  for (i32 k = 1; k <= count; ++k) {
    const i32 n = (current + k + count) % count;
    const wch* r = Zug_RowAt(Zug_OpenSetRows(), n);
    if (r && r[0] == 2 && Chr_Upper(r[4]) == Chr_Upper(typed)) return n;
  }
  return -1;
}

// A typed letter selects the next set whose name begins with it.
int FzgSetWin_SelectByLetter(void* window, i32 letter) {
  HWND dialog = static_cast<HWND>(window);
  const i32 n = RowByLetter(dialog, wch(letter));
  if (n >= 0) Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_SETCURSEL, 0, WPARAM(n));
  return 1;
}

int ShowSetAtScale2(void* dialog, i32) {
  ShowSelectedSet(static_cast<HWND>(dialog), 2);
  return 1;
}

int ShowSetAtScale1(void* dialog, i32) {
  ShowSelectedSet(static_cast<HWND>(dialog), 1);
  return 1;
}

// The sets found: the selected set's picture at scale 2; a double click
// takes it.
const DfwEvent kChooseSetEvents[] = {
    {DFW_ON_SELECT, 0, DLG_ID_LIST, DLG_ID_LIST, 0, ShowSetAtScale2},
    {DFW_ON_DOUBLE_CLICK, 0, DLG_ID_LIST, DLG_ID_LIST, DLG_ID_LIST, nullptr},
    {DFW_ON_LETTER, 0, 0, 0xFFFF, 0, FzgSetWin_SelectByLetter},
    {0, 0, 0, 0, 0, nullptr}};

// The sets to delete: the picture at scale 1; the Delete key ends with 120.
const DfwEvent kDeleteSetEvents[] = {
    {DFW_ON_SELECT, 0, DLG_ID_LIST, DLG_ID_LIST, 0, ShowSetAtScale1},
    {DFW_ON_DOUBLE_CLICK, 0, DLG_ID_LIST, DLG_ID_LIST, DLG_ID_LIST, nullptr},
    {DFW_ON_KEY, 0, VK_DELETE, VK_DELETE, FZG_DELETE_ONE, nullptr},
    {DFW_ON_LETTER, 0, 0, 0xFFFF, 0, FzgSetWin_SelectByLetter},
    {0, 0, 0, 0, 0, nullptr}};

// The set lists of templates 111 (scale 2) and 113 (scale 1).
INT_PTR SetListProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, int scale) {
  const DfwEvent* events = scale == 1 ? kDeleteSetEvents : kChooseSetEvents;
  switch (message) {
    case WM_INITDIALOG: {
      const INT_PTR r = Dfw_HandleWithEvents(dialog, message, wParam, lParam, events);
      HCURSOR old = Os_SetCursor(Os_LoadCursor(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT)));
      FillRows(dialog, Zug_OpenSetRows());
      const i32 row = SelectRemembered(dialog, Zug_SetRow());
      Zug_SetSetRow(row);
      Zug_SetShownSet(row >= 0 ? Zug_RowKey(Zug_RowAt(Zug_OpenSetRows(), row)) : 0);
      Os_SetCursor(old);
      return r;
    }
    case WM_PAINT: {
      const INT_PTR r = DlgF_Einfach(dialog, message, wParam, lParam);
      Zug_DrawSetPicture(dialog, Zug_ShownSet(), scale);
      return r;
    }
  }
  return DlgF_Einfach(dialog, message, wParam, lParam);
}

void ShowSelectedVehicle(HWND dialog) {
  const i32 row = ListSelection(dialog);
  const i32 top = i32(Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_GETTOPINDEX, 0, 0));
  if (row >= 0) Zug_SetVehicleRows(row, top);
  const u32 vehicle = Zug_RowKey(Zug_RowAt(Zug_OpenSetRows(), Zug_VehicleRow()));
  HDC dc = Os_GetDC(dialog);
  Zug_ShowVehicleInfo(dc, dialog, vehicle);
  Os_ReleaseDC(dialog, dc);
}

int ShowVehicle(void* dialog, i32) {
  ShowSelectedVehicle(static_cast<HWND>(dialog));
  return 1;
}

// A double click takes a vehicle only when a train uses it.
int VehicleInUse(void*, i32) { return TrnList_CountVehicleUse(Zug_ShownVehicle()) > 0; }

// The vehicles: the selected one's pictures and texts; a double click on
// one in use and the in-use box end the list.
const DfwEvent kVehicleEvents[] = {
    {DFW_ON_SELECT, 0, DLG_ID_LIST, DLG_ID_LIST, 0, ShowVehicle},
    {DFW_ON_DOUBLE_CLICK, 0, DLG_ID_LIST, DLG_ID_LIST, DLG_ID_LIST, VehicleInUse},
    {DFW_ON_CLICK, 0, IN_USE_BOX, IN_USE_BOX, FZG_VEHICLES_IN_USE_CHANGED, nullptr},
    {DFW_ON_LETTER, 0, 0, 0xFFFF, 0, nullptr},  // letters do not move the list
    {0, 0, 0, 0, 0, nullptr}};

}  // namespace

// ---------------------------------------------------------------- pictures

// A vehicle strip of `cells` pieces cut to that width, so that a long
// vehicle does not run into the picture beside it.
void Zug_DrawCutStrip(SchBuf* target, i32 x, i32 y, u32 flags, u32 vehicle, int scale, i32 cells) {
  const i32 w = 32 * scale * cells, h = 16 * scale;
  std::vector<u32> px(size_t(w) * 2 * size_t(h), 0x80000000u);
  SchBuf strip = {px.data(), w * 2, h};
  const i32 length = i32(Gfx_GetVehicleLength(vehicle));
  const i32 pieces = (length + 31) / 32;
  // Facing left the strip ends at its right edge: the vehicle's front shows.
  const i32 at = (flags & MAP_VEH_LEFT) && pieces > cells ? -(pieces - cells) * 32 * scale : 0;
  Map_DrawVehicleImage(&strip, at < -w ? -w : at, 0, flags, vehicle, scale, cells);
  for (i32 row = 0; row < h; ++row)
    for (i32 col = 0; col < w; ++col) {
      const i32 tx = x + col, ty = y + row;
      if (tx < 0 || ty < 0 || tx >= target->width || ty >= target->height) continue;
      target->pixels[i64(ty) * target->width + tx] = px[size_t(row) * size_t(w * 2) + size_t(col)];
    }
}


void Zug_DrawSetPicture(HWND dialog, u32 set, int scale) {
  if (scale != 2) scale = 1;
  if (!set) return;
  int borrowed = 0;
  if (!Gfx_IsVehicleSetCached(set)) {
    if (Gfx_LoadVehicleSet(set, 1) != VEH_LOAD_OK) return;
    for (int zoom : {2, 4})
      if (Gfx_GetZoomSet() >= zoom) Gfx_LoadAllVehicleSetsZoom(zoom, set, 0);
    borrowed = 1;
  }
  u32 count = 0;
  ZugFramePicture f;
  if (Gfx_GetVehicleSetName(set, &count, nullptr, nullptr) && f.Open(dialog, SET_PICTURE)) {
    f.Back(Pal_ColourCodeToRgb(127));
    // Sixteen rows, each at least as high as a strip.
    const i32 strip = 16 * scale;
    const i32 pitch = f.h / 16 > strip + 2 ? f.h / 16 : strip + 2;
    const int letters = Gfx_GetZoomSet() >= 2;
    wch letter[16];
    i32 rows = 0;
    for (u32 i = 0; i < count && i < 16; ++i) {
      const i32 y = i32(i) * pitch + 1;
      if (y + strip > f.h) break;
      const u32 v = Gfx_GetCachedVehicleId(set, i);
      Zug_DrawCutStrip(&f.buf, 0, y, MAP_VEH_LEFT, v, scale, 2);
      Zug_DrawCutStrip(&f.buf, 64 * scale + 8, y, MAP_VEH_RIGHT, v, scale, 2);
      letter[rows++] = Zug_ZoomLetter(v);
    }
    HDC dc = Os_GetDC(dialog);
    f.Put(dc);
    for (i32 i = 0; letters && i < rows; ++i)
      Map_DrawGlyph(dc, f.rc.left + 1 + 128 * scale + 16, f.rc.top + 1 + i * pitch + 1 + (scale - 1) * 8,
                    Map_RgbToBuf(FzgSetWin_Colour(0)), Map_RgbToBuf(FzgSetWin_Colour(54)), letter[i]);
    Os_ReleaseDC(dialog, dc);
  }
  if (borrowed) Gfx_FreeVehicleSet(set, 0);
}

void Zug_DrawVehicleTexts(HDC dc, HWND dialog, u32 vehicle) {
  TextBox t;
  if (t.Open(dc, dialog, TEXT_BOX)) {
    const wch* texts[5] = {};
    if (vehicle && !(vehicle & VEH_LENGTH_BIT) && Gfx_GetVehicleTexts(vehicle, texts) != 0)
      for (const wch*& s : texts) s = nullptr;
    for (int i = 0; i < 5; ++i) t.Line(i, 6, texts[i] ? texts[i] : u"");
    wch source[300];
    Zug_VehicleSourceLine(vehicle, source, 300);
    if (vehicle) t.Line(5, 6, source);
    t.Close();
  }
  const int boxes[2] = {ZOOM2_BOX, ZOOM4_BOX};
  for (int k = 0; k < 2; ++k) {
    if (!t.Open(dc, dialog, boxes[k])) continue;
    wch first[128], second[128];
    if (vehicle) {
      Zug_ZoomBoxLines(vehicle, k == 0 ? 2 : 4, first, second, 128);
      t.Line(0, 2, first);
      t.Line(1, 2, second);
    }
    t.Close();
  }
}

void Zug_ShowVehicleInfo(HDC dc, HWND dialog, u32 vehicle) {
  Zug_SetShownVehicle(vehicle);
  Zug_DrawPreview(dialog, vehicle, 2, 0);
  Zug_DrawVehicleTexts(dc, dialog, vehicle);
  const int placeholder = (vehicle & VEH_LENGTH_BIT) != 0;
  const int zoom = Gfx_GetZoomSet();
  Os_EnableWindow(Os_GetDlgItem(dialog, FZG_VEHICLES_TRAINS), vehicle && TrnList_CountVehicleUse(vehicle) > 0);
  Os_EnableWindow(Os_GetDlgItem(dialog, FZG_VEHICLES_EDIT_ZOOM2), vehicle && zoom >= 2 && !placeholder);
  Os_EnableWindow(Os_GetDlgItem(dialog, FZG_VEHICLES_EDIT_ZOOM4), vehicle && zoom >= 4 && !placeholder);
}

// ---------------------------------------------------------------- procedures

// The sets found: choosing one loads it.
INT_PTR CALLBACK DlgF_FzgSatzWahl(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return SetListProc(dialog, message, wParam, lParam, 2);
}

// The cached sets that no train uses: Delete frees the selected one.
INT_PTR CALLBACK DlgF_FzgSatzDel(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return SetListProc(dialog, message, wParam, lParam, 1);
}

// The vehicles of the cached sets with what is known of each.
INT_PTR CALLBACK DlgF_Fahrzeugliste(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      const INT_PTR r = Dfw_HandleWithEvents(dialog, message, wParam, lParam, kVehicleEvents);
      HCURSOR old = Os_SetCursor(Os_LoadCursor(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT)));
      FillRows(dialog, Zug_OpenSetRows());
      const i32 row = SelectRemembered(dialog, Zug_VehicleRow());
      Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_SETTOPINDEX, 0, WPARAM(Zug_VehicleTopRow()));
      Zug_SetVehicleRows(row, Zug_VehicleTopRow());
      Zug_SetShownVehicle(Zug_RowKey(Zug_RowAt(Zug_OpenSetRows(), row)));
      Os_SetCursor(old);
      return r;
    }
    case WM_PAINT: {
      const INT_PTR r = DlgF_Einfach(dialog, message, wParam, lParam);
      ShowSelectedVehicle(dialog);
      return r;
    }
  }
  return DlgF_Einfach(dialog, message, wParam, lParam);
}
