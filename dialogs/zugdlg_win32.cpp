#include <windows.h>

#include <vector>

#include "platform/dfw_win32.h"
#include "dialogs/zugdlg.h"
#include "dialogs/zugtab.h"
#include "dialogs/zugpic_win32.h"
#include "model/zugtext.h"
#include "operation/trnlist.h"
#include "operation/snd.h"
#include "platform/lng.h"
#include "platform/osui.h"
#include "platform/print.h"
#include "platform/str.h"
#include "render/dc.h"
#include "render/font.h"
#include "render/pal.h"
#include "render/preview.h"
#include "render/symstr.h"
#include "render/vehicles.h"
#include "shell/shell_win32.h"

namespace {

enum { COMPOSE_TEXT = 128 };

u32 ZugDlgWin_Colour(int index) { return Pal_GetColour(index) & 0xFFFFFFu; }
u32 CodeColour(u32 code) { return Pal_ColourCodeToRgb(code) & 0xFFFFFFu; }

// A text in the vehicle font, opaque in ink on paper, placed by the
// alignment at x, y.
void VehicleFontText(HDC dc, i32 x, i32 y, UINT align, u32 ink, u32 paper, const wch* text) {
  HGDIOBJ old = Os_SelectObject(dc, static_cast<HFONT>(Font_GetVar0Font()));
  Os_SetTextAlign(dc, align);
  Os_SetBkMode(dc, OPAQUE);
  Os_SetTextColor(dc, ink);
  Os_SetBkColor(dc, paper);
  Os_TextOut(dc, x, y, text, int(Str_Len(text)));
  Os_SetTextAlign(dc, TA_LEFT | TA_TOP);
  Os_SelectObject(dc, old);
}

// The note that a train or vehicle is longer than what is shown, ending at
// x.
void TooLongNote(HDC dc, i32 x, i32 y, UINT vertical) {
  VehicleFontText(dc, x, y, TA_RIGHT | vertical, CodeColour(15), CodeColour(4), Lng_GetText(ZUG_TXT_TOO_LONG));
}

// A row mark in palette colour 8 on 9.
void RowMark(SchBuf* buf, i32 x, i32 y, u32 glyph) {
  Map_DrawGlyph(buf, x, y, Map_RgbToBuf(ZugDlgWin_Colour(9)), Map_RgbToBuf(ZugDlgWin_Colour(8)), glyph);
}

// A composition in two rows into the control: the upper row from the left
// facing right, the lower row from the right end facing left, each vehicle
// with its own turned bit, each row marked by its glyph; the note when the
// train is longer than the frame shows.
void Zug_DrawTrainComposition(HWND dialog, int control, const ZugComposition* c) {
  ZugFramePicture f;
  if (!f.Open(dialog, control)) return;
  const RECT& rc = f.rc;
  SchBuf& buf = f.buf;
  const i32 w = f.w;
  if (c->count) {
    TrainCompositionEntry list[ZUG_MAX_ENTRIES + 1];
    for (u32 i = 0; i < c->count; ++i) list[i] = c->entries[i];
    list[c->count] = TrainCompositionEntry{0, 0};
    const i32 cells = (w - 12) / ZUG_CELL_PIXELS;
    // The buffer starts a pixel inside the frame.
    RowMark(&buf, -1, 1, ZUG_GLYPH_UPPER_ROW);
    RowMark(&buf, -1, 1 + 18, ZUG_GLYPH_LOWER_ROW);
    Map_DrawVehicleList(&buf, 11, -1, MAP_VEH_RIGHT, list, 0, cells);
    Map_DrawVehicleList(&buf, 11, -1 + 16 + 3, MAP_VEH_LEFT, list, 0, cells);
  }
  HDC dc = Os_GetDC(dialog);
  f.Put(dc);
  if (!c->count) VehicleFontText(dc, rc.left + 32, rc.top + 8, TA_LEFT | TA_TOP, ZugDlgWin_Colour(46), ZugDlgWin_Colour(0), Lng_GetText(ZUG_TXT_NO_VEHICLES));
  else if (Zug_StripTooLong(c, rc.right - rc.left)) TooLongNote(dc, rc.right - 8, rc.top - 16, TA_TOP);
  Os_ReleaseDC(dialog, dc);
}

void ShowCounter(HWND dialog, const ZugComposition* c) {
  u32 needed = 0;
  for (u32 i = 0; i < c->count; ++i)
    if (c->entries[i].Flags & ZUG_VEH_NEEDED) ++needed;
  wch text[32];
  Fmt_Print(text, 32, u"%3u/%3u", c->count, needed);
  Os_SetDlgItemText(dialog, ZUG_COMPOSE_COUNTER, text);
}

// The train list of a form, emptied first when one of its vehicles went
// missing.
void DrawTrainList(HWND dialog) {
  if (Zug_CheckVehiclesPresent(g_zugTrain.entries, g_zugTrain.count) == 1) g_zugTrain.count = 0;
  Zug_DrawTrainComposition(dialog, ZUG_TRAIN_STRIP, &g_zugTrain);
}

}  // namespace

// A vehicle at the scale: its two end views at the top with the text of
// its kind, the ways it runs and its coupling ends beside them; below, the
// vehicle facing right and, lower, facing left, each row marked.
void Zug_DrawPreview(HWND dialog, u32 v, int scale, int turnedFlag) {
  ZugFramePicture f;
  if (!f.Open(dialog, ZUG_COMPOSE_PREVIEW)) return;
  // The frame's edges in the buffer's coordinates (it starts a pixel in).
  const i32 x0 = -1, y0 = -1, x1 = f.w;
  const i32 s = scale, c = 32 * s;
  const i32 row1 = y0 + 22 + 16 * s, row2 = row1 + 16 * s + 3;
  const i32 fit = (x1 - x0 - 16) / c;
  const i32 textX = x0 + 24 + 64 * s, textY = y0 + 2;
  ZugPreviewPlan plan{};
  if (v) {
    Zug_PlanPreview(Gfx_GetVehicleLength(v), Gfx_GetVehicleFlags(v), turnedFlag, fit, &plan);
    const u32 turned = turnedFlag ? MAP_VEH_TURNED : 0;
    RowMark(&f.buf, x0 + 2, row1 + (16 * s - 16) / 2, ZUG_GLYPH_UPPER_ROW);
    RowMark(&f.buf, x0 + 2, row2 + (16 * s - 16) / 2, ZUG_GLYPH_LOWER_ROW);
    RowMark(&f.buf, x0 + 16 + 16 * s - 4, y0 + 2 + 16 * s, ZUG_GLYPH_END_1);
    RowMark(&f.buf, x0 + 16 + c + 16 * s - 4, y0 + 2 + 16 * s, ZUG_GLYPH_END_2);
    for (int i = 0; i < 2; ++i)
      Map_DrawGlyph(&f.buf, textX + 8 * i, textY + 16, Map_RgbToBuf(ZugDlgWin_Colour(0)), Map_RgbToBuf(ZugDlgWin_Colour(46)), plan.glyphs[i]);
    Map_DrawVehicleImage(&f.buf, x0 + 16, row1, MAP_VEH_RIGHT | turned, v, s, plan.cells);
    Map_DrawVehicleImage(&f.buf, x0 + 16, row2, MAP_VEH_LEFT | turned, v, s, plan.cells);
    Map_DrawVehicleImageEnd(&f.buf, x0 + 16 + c, y0, MAP_VEH_REAR_END | turned, v, s);
    Map_DrawVehicleImageEnd(&f.buf, x0 + 16, y0, MAP_VEH_FRONT_END | turned, v, s);
  }
  HDC dc = Os_GetDC(dialog);
  f.Put(dc);
  if (v) {
    const i32 left = f.rc.left + 1, top = f.rc.top + 1;
    VehicleFontText(dc, left + textX, top + textY, TA_LEFT | TA_TOP, ZugDlgWin_Colour(46), ZugDlgWin_Colour(0), Lng_GetText(plan.kindText));
    if (plan.couplingText)
      VehicleFontText(dc, left + textX + 24, top + textY + 16, TA_LEFT | TA_TOP, ZugDlgWin_Colour(46), ZugDlgWin_Colour(0),
                      Lng_GetText(plan.couplingText));
    if (plan.tooLong) TooLongNote(dc, left + x0 + 16 + fit * c, top + row1, TA_BOTTOM);
  }
  Os_ReleaseDC(dialog, dc);
}

// F5, F6 and F7 press the split, set aside and information buttons when
// they are there and enabled.
const DfwEvent kTrainEvents[] = {
    {DFW_ON_KEY, DFW_EVENT_IF_ENABLED, VK_F5, VK_F7, ZUG_EDIT_SPLIT, nullptr}, {0, 0, 0, 0, 0, nullptr}};

// The train properties: the framework's form with the stored composition.
INT_PTR CALLBACK DlgF_EditZug(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  const INT_PTR r = Dfw_HandleWithEvents(dialog, message, wParam, lParam, kTrainEvents);
  if (message == WM_PAINT) DrawTrainList(dialog);
  return r;
}

// The split dialog shows the composition it splits.
INT_PTR CALLBACK DlgF_ZugTrennen(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  const INT_PTR r = DlgF_Einfach(dialog, message, wParam, lParam);
  if (message == WM_PAINT) DrawTrainList(dialog);
  return r;
}

// The split of a train driven by hand: the train between the lines of the
// two choices; the proposed choice is the default button.
INT_PTR CALLBACK DlgF_ZugHandStrgTrennen(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  const INT_PTR r = DlgF_Einfach(dialog, message, wParam, lParam);
  if (message == WM_INITDIALOG) {
    const DlgDesc* desc = reinterpret_cast<const DlgDesc*>(lParam);
    if (desc && desc[0] == DLG_TITLE) Os_SendMessage(dialog, DM_SETDEFID, WPARAM(Dfw_Get32(desc, 12)), 0);
  }
  if (message == WM_PAINT) DrawTrainList(dialog);
  return r;
}

namespace {

void ComposeRefresh(HWND dialog) {
  Zug_DrawTrainComposition(dialog, ZUG_COMPOSE_STRIP, &g_zugWorking);
  ShowCounter(dialog, &g_zugWorking);
}

void ComposeSelect(HWND dialog) {
  const i32 row = i32(Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_GETCURSEL, 0, 0));
  if (row >= 0) Zug_SetListRow(row);
  Zug_DrawPreview(dialog, Zug_SelectedVehicle(), 2, Zug_PreviewTurned());
  HDC dc = Os_GetDC(dialog);
  Zug_DrawVehicleTexts(dc, dialog, Zug_SelectedVehicle());
  Os_ReleaseDC(dialog, dc);
}

// A row of the vehicle list: the vehicle's first two cells, then its text.
void DrawVehicleRow(const DRAWITEMSTRUCT* di) {
  if (di->itemID == UINT(-1)) return;
  const RECT& rc = di->rcItem;
  const i32 w = rc.right - rc.left, h = rc.bottom - rc.top;
  if (w <= 0 || h <= 0) return;
  const int selected = (di->itemState & ODS_SELECTED) != 0;
  const u32 back = selected ? GetSysColor(COLOR_HIGHLIGHT) : ZugDlgWin_Colour(18);
  std::vector<u32> px(size_t(w) * size_t(h), Map_RgbToBuf(back));
  SchBuf buf = {px.data(), w, h};
  Zug_DrawCutStrip(&buf, 2, (h - 16) / 2, MAP_VEH_RIGHT, Zug_ListVehicle(i32(di->itemID)), 1, 2);
  for (u32& p : px)
    if (p & 0x80000000u) p = Map_RgbToBuf(back);
  Map_BlitToDC(di->hDC, rc.left, rc.top, w, h, &buf);
  wch text[COMPOSE_TEXT];
  const LRESULT n = Os_SendMessage(di->hwndItem, LB_GETTEXTLEN, di->itemID, 0);
  if (n > 0 && n < COMPOSE_TEXT) {
    Os_SendMessage(di->hwndItem, LB_GETTEXT, di->itemID, reinterpret_cast<LPARAM>(text));
    Os_SetBkMode(di->hDC, TRANSPARENT);
    Os_SetTextColor(di->hDC, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : ZugDlgWin_Colour(16));
    Os_TextOut(di->hDC, rc.left + 72, rc.top + (h - 13) / 2, text, int(n));
  }
  if (di->itemState & ODS_FOCUS) Dfw_DrawDottedFrame(di->hDC, &rc);
}

int ComposeSelectRow(void* dialog, i32) {
  ComposeSelect(static_cast<HWND>(dialog));
  return 1;
}

int ComposeAppend(void* dialog, i32) {
  if (Zug_AppendVehicle() != ZUG_APPEND_OK) Snd_RequestEvent0();
  ComposeRefresh(static_cast<HWND>(dialog));
  return 1;
}

int ComposeRemoveLast(void* dialog, i32) {
  if (g_zugWorking.count) g_zugWorking.count--;
  else Snd_RequestEvent0();
  ComposeRefresh(static_cast<HWND>(dialog));
  return 1;
}

int ComposeClear(void* dialog, i32) {
  g_zugWorking.count = 0;
  ComposeRefresh(static_cast<HWND>(dialog));
  return 1;
}

int ComposeReverse(void* dialog, i32) {
  if (Zug_ReverseComposition(&g_zugWorking)) Snd_RequestEvent0();
  ComposeRefresh(static_cast<HWND>(dialog));
  return 1;
}

int ComposeRestore(void* dialog, i32) {
  if (g_zugTrain.count) g_zugWorking = g_zugTrain;
  else Snd_RequestEvent0();
  ComposeRefresh(static_cast<HWND>(dialog));
  return 1;
}

int ComposeTurn(void* dialog, i32) {
  Zug_SelectVehicle(Zug_SelectedVehicle(), !Zug_PreviewTurned());
  Zug_DrawPreview(static_cast<HWND>(dialog), Zug_SelectedVehicle(), 2, Zug_PreviewTurned());
  return 1;
}

// The vehicle list's row shows in the preview, a double click, Insert and
// the append button append it; Delete removes the last vehicle, F9 turns
// the preview.
const DfwEvent kComposeEvents[] = {
    {DFW_ON_SELECT, 0, DLG_ID_LIST, DLG_ID_LIST, 0, ComposeSelectRow},
    {DFW_ON_DOUBLE_CLICK, 0, DLG_ID_LIST, DLG_ID_LIST, 0, ComposeAppend},
    {DFW_ON_CLICK, 0, ZUG_COMPOSE_APPEND, ZUG_COMPOSE_APPEND, 0, ComposeAppend},
    {DFW_ON_CLICK, 0, ZUG_COMPOSE_REMOVE_LAST, ZUG_COMPOSE_REMOVE_LAST, 0, ComposeRemoveLast},
    {DFW_ON_CLICK, 0, ZUG_COMPOSE_CLEAR, ZUG_COMPOSE_CLEAR, 0, ComposeClear},
    {DFW_ON_CLICK, 0, ZUG_COMPOSE_REVERSE, ZUG_COMPOSE_REVERSE, 0, ComposeReverse},
    {DFW_ON_CLICK, 0, ZUG_COMPOSE_RESTORE, ZUG_COMPOSE_RESTORE, 0, ComposeRestore},
    {DFW_ON_CLICK, 0, ZUG_COMPOSE_TURN, ZUG_COMPOSE_TURN, 0, ComposeTurn},
    {DFW_ON_KEY, 0, VK_INSERT, VK_INSERT, 0, ComposeAppend},
    {DFW_ON_KEY, 0, VK_DELETE, VK_DELETE, 0, ComposeRemoveLast},
    {DFW_ON_KEY, 0, VK_F9, VK_F9, 0, ComposeTurn},
    {0, 0, 0, 0, 0, nullptr}};

}  // namespace

// The composition: the vehicle list, the preview and the working list.
INT_PTR CALLBACK DlgF_EditZugg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      const INT_PTR r = Dfw_HandleWithEvents(dialog, message, wParam, lParam, kComposeEvents);
      Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_SETCURSEL, 0, WPARAM(Zug_ListRow()));
      ShowCounter(dialog, &g_zugWorking);
      return r;
    }
    case WM_PAINT: {
      const INT_PTR r = DlgF_Einfach(dialog, message, wParam, lParam);
      ComposeRefresh(dialog);
      Zug_DrawPreview(dialog, Zug_SelectedVehicle(), 2, Zug_PreviewTurned());
      HDC dc = Os_GetDC(dialog);
      Zug_DrawVehicleTexts(dc, dialog, Zug_SelectedVehicle());
      Os_ReleaseDC(dialog, dc);
      return r;
    }
    case WM_DRAWITEM:
      if (wParam != DLG_ID_LIST) break;
      DrawVehicleRow(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
  }
  return DlgF_Einfach(dialog, message, wParam, lParam);
}

namespace {

enum { TABLE_LINE = 18, TABLE_PICTURE_CELLS = 6, TABLE_TEXT = 160 };

int TwoLineRows(void) { return (Zug_GetTableOptions() & ZUG_TABLE_TWO_LINES) != 0; }

// The second heading belongs to the second line of the rows.
void ShowRowForm(HWND dialog) {
  Os_ShowWindow(Os_GetDlgItem(dialog, ZUG_TABLE_HEADING2), TwoLineRows() ? SW_SHOW : SW_HIDE);
  Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_SETITEMHEIGHT, TwoLineRows() ? 2 * TABLE_LINE : TABLE_LINE, 0);
  Os_InvalidateRect(Os_GetDlgItem(dialog, DLG_ID_LIST), nullptr, TRUE);
}

// A train's row: its text with the state letters in their colours; in the
// two-line form below it the train's first vehicles and its second text.
void DrawTableRow(const DRAWITEMSTRUCT* di) {
  if (di->itemID == UINT(-1)) return;
  const TrainRec* t = TrnList_AtIndex(Zug_TableTrain(i32(di->itemID)));
  const RECT& rc = di->rcItem;
  const i32 w = rc.right - rc.left, h = rc.bottom - rc.top;
  if (!t || w <= 0 || h <= 0) return;
  const int selected = (di->itemState & ODS_SELECTED) != 0;
  const u32 back = selected ? GetSysColor(COLOR_HIGHLIGHT) : ZugDlgWin_Colour(18);
  std::vector<u32> px(size_t(w) * size_t(h), Map_RgbToBuf(back));
  SchBuf buf = {px.data(), w, h};
  const int two = h >= 2 * TABLE_LINE;
  i32 pictureWidth = 0;
  if (two && t->VehicleCount) {
    TrainCompositionEntry list[TABLE_PICTURE_CELLS * 2 + 1];
    const TrainVehicle* v = Trn_Vehicles(t);
    u32 n = 0;
    for (; n < t->VehicleCount && n < TABLE_PICTURE_CELLS * 2; ++n) list[n] = TrainCompositionEntry{v[n].Vehicle, v[n].VehFlags};
    list[n] = TrainCompositionEntry{0, 0};
    // Drawn into a strip of its own, so that a long train ends where the
    // text begins.
    const i32 pw = TABLE_PICTURE_CELLS * ZUG_CELL_PIXELS, ph = 16;
    std::vector<u32> strip(size_t(pw) * size_t(ph), Map_RgbToBuf(back));
    SchBuf picture = {strip.data(), pw, ph};
    Map_DrawVehicleList(&picture, 0, 0, MAP_VEH_RIGHT, list, 0, TABLE_PICTURE_CELLS);
    for (i32 y = 0; y < ph && TABLE_LINE + 1 + y < h; ++y)
      for (i32 x = 0; x < pw && 2 + x < w; ++x) px[size_t(TABLE_LINE + 1 + y) * size_t(w) + size_t(2 + x)] = strip[size_t(y) * size_t(pw) + size_t(x)];
    pictureWidth = 2 + pw + 6;
  }
  for (u32& p : px)
    if (p & 0x80000000u) p = Map_RgbToBuf(back);
  Map_BlitToDC(di->hDC, rc.left, rc.top, w, h, &buf);
  HGDIOBJ font = Os_SelectObject(di->hDC, Os_GetStockObject(ANSI_FIXED_FONT));
  Os_SetBkMode(di->hDC, TRANSPARENT);
  const u32 ink = selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : ZugDlgWin_Colour(16);
  wch text[TABLE_TEXT];
  const i32 lettersAt = Zug_TableRowText(t, text, TABLE_TEXT);
  Os_SetTextColor(di->hDC, ink);
  Os_TextOut(di->hDC, rc.left + 2, rc.top + 2, text, int(Str_Len(text)));
  if (lettersAt >= 0) {
    wch letters[2];
    u32 colours[2];
    Zug_StateLetters(t->StateFlags, letters, colours);
    Os_SetBkMode(di->hDC, OPAQUE);
    Os_SetBkColor(di->hDC, back);
    for (int i = 0; i < 2; ++i) {
      SIZE one{};
      Os_GetTextExtentPoint32(di->hDC, text, lettersAt + i, &one);
      Os_SetTextColor(di->hDC, ZugDlgWin_Colour(int(colours[i])));
      Os_TextOut(di->hDC, rc.left + 2 + one.cx, rc.top + 2, &letters[i], 1);
    }
  }
  if (two) {
    Zug_TableRowText2(t, text, TABLE_TEXT);
    Os_SetBkMode(di->hDC, TRANSPARENT);
    Os_SetTextColor(di->hDC, ink);
    Os_TextOut(di->hDC, rc.left + 2 + pictureWidth, rc.top + TABLE_LINE + 2, text, int(Str_Len(text)));
  }
  Os_SelectObject(di->hDC, font);
  if (di->itemState & ODS_FOCUS) Dfw_DrawDottedFrame(di->hDC, &rc);
}

int SwitchRowForm(void* dialog, i32) {
  Zug_ToggleTableRows();
  ShowRowForm(static_cast<HWND>(dialog));
  return 1;
}

int NoteTableRow(void* dialog, i32) {
  Zug_SetTableRow(i32(Os_SendDlgItemMessage(static_cast<HWND>(dialog), DLG_ID_LIST, LB_GETCURSEL, 0, 0)));
  return 1;
}

// The selected row is remembered, a double click takes it; the row form's
// button and the Insert key switch the form.
const DfwEvent kTableEvents[] = {
    {DFW_ON_SELECT, 0, DLG_ID_LIST, DLG_ID_LIST, 0, NoteTableRow},
    {DFW_ON_DOUBLE_CLICK, 0, DLG_ID_LIST, DLG_ID_LIST, DLG_ID_LIST, NoteTableRow},
    {DFW_ON_CLICK, 0, ZUG_TABLE_ROW_FORM, ZUG_TABLE_ROW_FORM, 0, SwitchRowForm},
    {DFW_ON_KEY, 0, VK_INSERT, VK_INSERT, 0, SwitchRowForm},
    {0, 0, 0, 0, 0, nullptr}};

}  // namespace

// The train table: owner-drawn rows of one or two lines; the row form's
// button and the Insert key switch the form; the selected row is remembered.
INT_PTR CALLBACK DlgF_ZugTabelle(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MEASUREITEM:
      if (!Dfw_MeasureListRows(lParam, 0, TwoLineRows() ? 2 * TABLE_LINE : TABLE_LINE)) break;
      return TRUE;
    case WM_INITDIALOG: {
      const INT_PTR r = Dfw_HandleWithEvents(dialog, message, wParam, lParam, kTableEvents);
      // The headings in columns of one width, as the rows are drawn.
      for (int id : {ZUG_TABLE_HEADING, ZUG_TABLE_HEADING2})
        Os_SendDlgItemMessage(dialog, id, WM_SETFONT, TRUE, WPARAM(Os_GetStockObject(ANSI_FIXED_FONT)));
      ShowRowForm(dialog);
      const i32 row = Zug_TableRow() < 0 ? 0 : Zug_TableRow();
      Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_SETCURSEL, 0, WPARAM(row));
      Zug_SetTableRow(i32(Os_SendDlgItemMessage(dialog, DLG_ID_LIST, LB_GETCURSEL, 0, 0)));
      return r;
    }
    case WM_DRAWITEM:
      if (wParam != DLG_ID_LIST) break;
      DrawTableRow(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
  }
  return DlgF_Einfach(dialog, message, wParam, lParam);
}
