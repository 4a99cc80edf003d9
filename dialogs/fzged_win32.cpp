// The graphic editor's window: templates 170 and 171 run by
// DlgF_EditZoom2Fzg. The views are owner-drawn statics (two screen pixels a
// buffer pixel) that let the mouse through to the dialog, which hands each
// press and move to the tools of fzged.cpp.
#include <windows.h>

#include <commdlg.h>

#include <vector>

#include "platform/dfw_win32.h"
#include "dialogs/fzged.h"
#include "platform/clip.h"
#include "platform/lng.h"
#include "platform/osui.h"
#include "platform/print.h"
#include "platform/str.h"
#include "render/compose.h"
#include "render/dc.h"
#include "render/pal.h"
#include "render/preview.h"
#include "shell/help.h"

namespace {

// The editor's help page.
enum : u32 { HELP_GRAPHIC_EDITOR = 41380 };

inline const wchar_t* FzgEdWin_Wide(const wch* s) { return reinterpret_cast<const wchar_t*>(s); }

// Where views and bars stand, in pixels.
struct Place {
  // One control's layout: its dialog item id and the client-pixel rectangle that OnInit passes to
  // Os_MoveWindow.
  int id, x, y, w, h;
};
// The vehicle layout, used when g_fzg.kind is FZG_KIND_VEHICLE. The lowest edge belongs to the
// end-width bar at 540 + 16 = 556, so OnInit wants a client at least 564 pixels tall.
const Place kVehiclePlaces[] = {
    {FZG_VIEW_SIDE_UPPER, 8, 8, 644, 116}, {FZG_BAR_SCROLL + 1, 8, 126, 644, 16}, {FZG_VIEW_SIDE, 8, 150, 644, 116},
    {FZG_BAR_SCROLL, 8, 268, 644, 16}, {FZG_BAR_SIDE_HEIGHT, 656, 8, 16, 258}, {FZG_VIEW_TOP, 8, 292, 132, 244},
    {FZG_BAR_SCROLL + 2, 142, 292, 16, 244}, {FZG_VIEW_TOP + 1, 164, 292, 132, 244},
    {FZG_BAR_SCROLL + 3, 298, 292, 16, 244}, {FZG_VIEW_END, 320, 292, 132, 116}, {FZG_VIEW_END + 1, 458, 292, 132, 116},
    {FZG_VIEW_EXTRA, 320, 420, 132, 116}, {FZG_VIEW_EXTRA + 1, 458, 420, 132, 116},
    {FZG_BAR_END_HEIGHT, 594, 292, 16, 244}, {FZG_BAR_END_WIDTH, 320, 540, 270, 16}};
// The element layout, with one large view and the option bars with their value texts beside them.
// Its lowest edge is 656 + 16 = 672, so the client must reach 680.
const Place kElementPlaces[] = {
    {FZG_VIEW_SIDE, 8, 8, 772, 520}, {FZG_BAR_SCROLL, 782, 8, 16, 520},
    {FZG_BAR_AREA_X, 8, 532, 772, 16}, {FZG_BAR_AREA_WIDTH, 8, 552, 772, 16},
    {FZG_BAR_AREA_Y, 8, 572, 772, 16}, {FZG_BAR_AREA_HEIGHT, 8, 592, 772, 16},
    {FZG_BAR_SMOKE, 8, 616, 250, 16}, {FZG_ID_OPTION_TEXT, 264, 616, 120, 16},
    {FZG_BAR_SMOKE + 1, 8, 636, 250, 16}, {FZG_ID_OPTION_TEXT + 1, 264, 636, 120, 16},
    {FZG_BAR_SMOKE + 2, 8, 656, 250, 16}, {FZG_ID_OPTION_TEXT + 2, 264, 656, 120, 16},
    {FZG_BAR_CLOCK, 400, 616, 250, 16}, {FZG_ID_OPTION_TEXT + 3, 656, 616, 124, 16},
    {FZG_BAR_CLOCK + 1, 400, 636, 250, 16}, {FZG_ID_OPTION_TEXT + 4, 656, 636, 124, 16},
    {FZG_BAR_CLOCK + 2, 400, 656, 250, 16}, {FZG_ID_OPTION_TEXT + 5, 656, 656, 124, 16}};

// The panel's labels: control and language text.
const int kLabels[][2] = {{FZG_ID_COPY, FZGED_TEXT_BTN_COPY},
                          {FZG_ID_PASTE, FZGED_TEXT_BTN_PASTE},
                          {FZG_ID_STORE, FZGED_TEXT_BTN_STORE},
                          {FZG_ID_RELOAD, FZGED_TEXT_BTN_RELOAD},
                          {FZG_ID_UNDO, FZGED_TEXT_BTN_UNDO},
                          {FZG_ID_REDO, FZGED_TEXT_BTN_REDO},
                          {FZG_ID_MIRROR, FZGED_TEXT_BTN_MIRROR},
                          {FZG_ID_FIT, FZGED_TEXT_BTN_FIT},
                          {DLG_ID_OK, FZGED_TEXT_BTN_CLOSE},
                          {FZG_ID_HELP, FZGED_TEXT_BTN_HELP},
                          {FZG_ID_NAME_LABEL, FZGED_TEXT_NAME_LABEL},
                          {FZG_ID_LIGHT_FIRST, FZGED_TEXT_LIGHT_FIRST},
                          {FZG_ID_LIGHT_FIRST + 1, FZGED_TEXT_LIGHT_FIRST + 1},
                          {FZG_ID_LIGHT_FIRST + 2, FZGED_TEXT_LIGHT_FIRST + 2},
                          {FZG_ID_LIGHT_FIRST + 3, FZGED_TEXT_LIGHT_FIRST + 3}};

// Nonzero only while ShowName writes, because the EN_CHANGE that this write sends arrives before
// Os_SetDlgItemText returns.
int g_filling;  // the dialog's own writes into the name field are no edits

// Nonzero for the picture views. WM_DRAWITEM uses it to choose DrawView over DrawColourBar.
int ViewOrder(int id) { return id >= FZG_VIEW_FIRST && id <= FZG_VIEW_LAST; }

// A client rectangle starts at 0,0, so its right and bottom edges are the control's width and
// height.
void ControlSize(HWND dialog, int id, i32* w, i32* h) {
  RECT r = {};
  Os_GetClientRect(Os_GetDlgItem(dialog, id), &r);
  *w = r.right;
  *h = r.bottom;
}

// Buffer pixels a view shows along its bar.
i32 Visible(HWND dialog, int bar) {
  // Indexed by a bar's offset from FZG_BAR_FIRST, it gives the view whose extent that bar scrolls.
  // Ids outside the eight entries fall back to the side view.
  static const int kViewOfBar[8] = {FZG_VIEW_SIDE,       FZG_VIEW_SIDE_UPPER, FZG_VIEW_TOP, FZG_VIEW_TOP + 1,
                                     FZG_VIEW_SIDE,       FZG_VIEW_END,        FZG_VIEW_TOP, FZG_VIEW_END};
  int view = bar >= FZG_BAR_FIRST && bar <= FZG_BAR_FIRST + 7 ? kViewOfBar[bar - FZG_BAR_FIRST] : FZG_VIEW_SIDE;
  // An element has a single picture, so every bar it has measures that view.
  if (g_fzg.kind == FZG_KIND_ELEMENT) view = FZG_VIEW_SIDE;
  i32 w, h;
  ControlSize(dialog, view, &w, &h);
  // Only the two vehicle scroll bars under the side views run along x. Every other bar measures a
  // height.
  const int alongX = g_fzg.kind == FZG_KIND_VEHICLE && (bar == FZG_BAR_SCROLL || bar == FZG_BAR_SCROLL + 1);
  // Two border pixels are dropped on each side and each buffer pixel spans two screen pixels. A
  // 644-pixel-wide side view gives (644 - 4) / 2 = 320.
  return ((alongX ? w : h) - 4) / 2;
}

// Passes the current plane, which FzgEd_SetScrollRanges keeps as it is, so this only refreshes the
// ranges and redraws the bars.
void ShowBars(HWND dialog) { FzgEd_SetScrollRanges(dialog, g_fzg.plane, 1); }

// Visits every bar id. Ids the current template lacks are skipped, since each layout has its own
// bars. Each bar's limits come from FzgEd_BarRange and depend on how much its view shows.
void SetRanges(HWND dialog, int redraw) {
  for (int bar = FZG_BAR_FIRST; bar <= FZG_BAR_LAST; ++bar) {
    i32 low, high, pos;
    HWND w = Os_GetDlgItem(dialog, bar);
    if (!w) continue;
    const int off = FzgEd_BarRange(bar, Visible(dialog, bar), &low, &high, &pos);
    // The smoke's and the clock's bars serve only while those are on.
    if (bar >= FZG_BAR_SMOKE) Os_EnableWindow(w, !off);
    if (off) continue;
    // The range is set without repainting. The position call that follows repaints only when
    // redraw is nonzero.
    Os_SetScrollRange(w, SB_CTL, low, high, FALSE);
    Os_SetScrollPos(w, SB_CTL, pos, redraw);
  }
}

// Shows the colour's low 24 bits as red, green and blue after the language label. 0x00FF8000 reads
// "255, 128, 0". The top byte is ignored here.
void ShowColourText(HWND dialog, int id, u32 colour) {
  wch text[96];
  Fmt_Print(text, 96, u"%s %u, %u, %u", Lng_GetText(FZGED_TEXT_RED_GREEN_BLUE), (colour >> 16) & 0xFF,
            (colour >> 8) & 0xFF, colour & 0xFF);
  Os_SetDlgItemText(dialog, id, text);
}

// Brings the whole panel in line with g_fzg: colour texts, radio groups, option and measure texts,
// selection texts, button states and the title. It runs after each mouse action and within every
// full redraw.
void ShowTexts(HWND dialog) {
  ShowColourText(dialog, FZG_ID_PRIMARY_TEXT, g_fzg.primary);
  ShowColourText(dialog, FZG_ID_SECONDARY_TEXT, g_fzg.secondary);
  // The radio of each colour is worked out from the colour itself. The last argument tells the
  // primary colour (0) from the secondary (1).
  Os_CheckRadioButton(dialog, FZG_ID_CLASS_PRIMARY, FZG_ID_CLASS_PRIMARY + FZG_CLASS_RADIOS - 1,
                      FzgEd_RadioOfColour(g_fzg.kind, g_fzg.primary, 0));
  Os_CheckRadioButton(dialog, FZG_ID_CLASS_SECONDARY, FZG_ID_CLASS_SECONDARY + FZG_CLASS_RADIOS - 1,
                      FzgEd_RadioOfColour(g_fzg.kind, g_fzg.secondary, 1));
  // g_fzg.light, from 0 to 3, picks one of the four light radios.
  Os_CheckRadioButton(dialog, FZG_ID_LIGHT_FIRST, FZG_ID_LIGHT_FIRST + 3, FZG_ID_LIGHT_FIRST + g_fzg.light);
  if (g_fzg.kind == FZG_KIND_VEHICLE) {
    Os_CheckRadioButton(dialog, FZG_ID_MODE_FIRST, FZG_ID_MODE_FIRST + 2, FZG_ID_MODE_FIRST + g_fzg.mode);
  } else {
    // Maps an element plane to its radio. Plane 0 gets the fourth radio, planes 1 to 3 get the
    // first three, and plane 4 gets the last. This is the inverse of kPlaneOfRadio in OnCommand,
    // and g_fzg.plane must be below 5 to index it.
    static const int kRadioOfPlane[5] = {FZG_ID_MODE_FIRST + 3, FZG_ID_MODE_FIRST, FZG_ID_MODE_FIRST + 1,
                                         FZG_ID_MODE_FIRST + 2, FZG_ID_MODE_LAST};
    Os_CheckRadioButton(dialog, FZG_ID_MODE_FIRST, FZG_ID_MODE_LAST, kRadioOfPlane[g_fzg.plane]);
  }
  if (g_fzg.kind == FZG_KIND_ELEMENT) {
    int radios[3];
    // radios[0], radios[1] and radios[2] hold the smoke, clock and hands choices.
    FzgEd_OptionRadios(radios);
    Os_CheckRadioButton(dialog, FZG_ID_SMOKE_FIRST, FZG_ID_SMOKE_FIRST + 2, radios[0]);
    Os_CheckRadioButton(dialog, FZG_ID_CLOCK_FIRST, FZG_ID_CLOCK_FIRST + 2, radios[1]);
    for (int i = 0; i < 3; ++i) {
      HWND r = Os_GetDlgItem(dialog, FZG_ID_HANDS_FIRST + i);
      // Each hands radio is checked only when it is the chosen id. When radios[2] is 0, all three
      // are unchecked and disabled.
      Os_SendMessage(r, BM_SETCHECK, radios[2] == FZG_ID_HANDS_FIRST + i ? BST_CHECKED : BST_UNCHECKED, 0);
      Os_EnableWindow(r, radios[2] != 0);
    }
    wch values[FZG_OPTION_TEXTS][64];
    FzgEd_FormatOptionValues(values);
    for (int i = 0; i < FZG_OPTION_TEXTS; ++i) Os_SetDlgItemText(dialog, FZG_ID_OPTION_TEXT + i, values[i]);
  }
  wch measures[4][96];
  FzgEd_FormatMeasures(measures);
  for (int i = 0; i < 4; ++i) Os_SetDlgItemText(dialog, FZG_ID_MEASURE_FIRST + i, measures[i]);
  wch size[96], corners[96];
  FzgEd_FormatSelection(size, corners, 96);
  Os_SetDlgItemText(dialog, FZG_ID_SELECTION_SIZE, size);
  Os_SetDlgItemText(dialog, FZG_ID_SELECTION_CORNERS, corners);
  FzgRange r;
  // FzgEd_Selection returns 0 when the selection view holds a selection, and only then can Copy
  // and Mirror be used.
  const int selected = FzgEd_Selection(g_fzg.selView, &r) == 0;
  Os_EnableWindow(Os_GetDlgItem(dialog, FZG_ID_COPY), selected);
  Os_EnableWindow(Os_GetDlgItem(dialog, FZG_ID_MIRROR), selected);
  Os_EnableWindow(Os_GetDlgItem(dialog, FZG_ID_UNDO), g_fzg.undoEnabled);
  Os_EnableWindow(Os_GetDlgItem(dialog, FZG_ID_REDO), g_fzg.redoEnabled);
  FzgEd_UpdateTitle(dialog);
}

// Invalidates each existing control with an id from the primary colour bar up to the last view,
// without erasing the background. DrawView and DrawColourBar cover their whole rectangle anyway.
// The bars and the panel are then refreshed too.
void FzgEdWin_RedrawAll(HWND dialog) {
  for (int id = FZG_ID_BAR_PRIMARY; id <= FZG_VIEW_LAST; ++id)
    if (HWND w = Os_GetDlgItem(dialog, id)) Os_InvalidateRect(w, nullptr, FALSE);
  ShowBars(dialog);
  ShowTexts(dialog);
}

// The note, when not empty, takes the field's place before the name. The g_filling bracket keeps
// this write from marking the picture modified.
void ShowName(HWND dialog) {
  g_filling = 1;
  Os_SetDlgItemText(dialog, FZG_ID_NAME, g_fzg.note[0] ? g_fzg.note : g_fzg.name);
  g_filling = 0;
}

// Registers the dialog first, then lays it out, then fills the texts, and only then draws. The
// final full redraw needs the controls placed, because Visible reads their sizes.
void OnInit(HWND dialog) {
  g_fzg.dialog = dialog;
  // The framework's window of this level: message boxes and forwarded keys
  // find the editor through it.
  Dfw_SetCurrentDialog(dialog);
  const Place* places = g_fzg.kind == FZG_KIND_VEHICLE ? kVehiclePlaces : kElementPlaces;
  // Both arrays hold Place, so dividing by the size of *places counts the entries of either one.
  const int count = g_fzg.kind == FZG_KIND_VEHICLE ? int(sizeof kVehiclePlaces / sizeof *places)
                                                   : int(sizeof kElementPlaces / sizeof *places);
  int bottom = 0;
  for (int i = 0; i < count; ++i) {
    // A control the template lacks is not moved, but its rectangle still counts toward the bottom
    // edge.
    if (HWND w = Os_GetDlgItem(dialog, places[i].id))
      Os_MoveWindow(w, places[i].x, places[i].y, places[i].w, places[i].h, FALSE);
    if (places[i].y + places[i].h > bottom) bottom = places[i].y + places[i].h;
  }
  // The pictures are placed in pixels, the panel in dialog units: with a
  // small dialog font the window grows until the last bar shows.
  RECT client;
  Os_GetClientRect(dialog, &client);
  // Keeps 8 pixels below the lowest control. For an element, a 650-pixel client makes the window
  // 672 + 8 - 650 = 30 pixels taller, and its width stays the same.
  if (client.bottom < bottom + 8) {
    RECT frame;
    Os_GetWindowRect(dialog, &frame);
    SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top + bottom + 8 - client.bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  for (const auto& l : kLabels) Os_SetDlgItemText(dialog, l[0], Lng_GetText(TextId(l[1])));
  // Both class groups use the same texts, in the same order.
  for (int i = 0; i < FZG_CLASS_RADIOS; ++i) {
    Os_SetDlgItemText(dialog, FZG_ID_CLASS_PRIMARY + i, Lng_GetText(TextId(FZGED_TEXT_CLASS_FIRST + i)));
    Os_SetDlgItemText(dialog, FZG_ID_CLASS_SECONDARY + i, Lng_GetText(TextId(FZGED_TEXT_CLASS_FIRST + i)));
  }
  // Vehicles have three mode radios labelled as modes, and elements have five labelled as layers,
  // just as ShowTexts checks them.
  if (g_fzg.kind == FZG_KIND_VEHICLE)
    for (int i = 0; i < 3; ++i)
      Os_SetDlgItemText(dialog, FZG_ID_MODE_FIRST + i, Lng_GetText(TextId(FZGED_TEXT_MODE_FIRST + i)));
  else
    for (int i = 0; i < 5; ++i)
      Os_SetDlgItemText(dialog, FZG_ID_MODE_FIRST + i, Lng_GetText(TextId(FZGED_TEXT_LAYER_MODE_FIRST + i)));
  // Smoke, clock and hands radios in the order of their texts, FZGED_TEXT_OPTION_FIRST + 0 through
  // + 8.
  static const int kOptionRadios[9] = {FZG_ID_SMOKE_FIRST, FZG_ID_SMOKE_FIRST + 1, FZG_ID_SMOKE_FIRST + 2,
                                       FZG_ID_CLOCK_FIRST, FZG_ID_CLOCK_FIRST + 1, FZG_ID_CLOCK_FIRST + 2,
                                       FZG_ID_HANDS_FIRST, FZG_ID_HANDS_FIRST + 1, FZG_ID_HANDS_FIRST + 2};
  if (g_fzg.kind == FZG_KIND_ELEMENT)
    for (int i = 0; i < 9; ++i)
      Os_SetDlgItemText(dialog, kOptionRadios[i], Lng_GetText(TextId(FZGED_TEXT_OPTION_FIRST + i)));
  // 80 characters fit the 81-wide buffers that Store and OnCommand read the name into, with room
  // for the terminator.
  Os_SendDlgItemMessage(dialog, FZG_ID_NAME, EM_LIMITTEXT, 0, 80);
  ShowName(dialog);
  // Starts the undo history for this dialog. WM_DESTROY clears it again with a null dialog.
  FzgEd_UndoClear(dialog);
  // The element's own cell lies at the bottom of its picture: shown first.
  if (g_fzg.kind == FZG_KIND_ELEMENT)
    FzgEd_ScrollBar(dialog, FZG_BAR_SCROLL, FZG_SB_BOTTOM, 0, Visible(dialog, FZG_BAR_SCROLL));
  FzgEdWin_RedrawAll(dialog);
}

// Renders a view into a top-down 32-bit bitmap the size of the control, then copies it in one
// blit. Each buffer pixel becomes a 2 by 2 square at even screen coordinates starting at 2.
void DrawView(HWND dialog, const DRAWITEMSTRUCT* di) {
  const int view = int(di->CtlID);
  const i32 w = di->rcItem.right - di->rcItem.left, h = di->rcItem.bottom - di->rcItem.top;
  if (w <= 0 || h <= 0) return;
  void* bits = nullptr;
  HBITMAP bmp = Os_CreateTopDownBitmap(di->hDC, w, h, &bits);
  if (!bmp) return;
  u32* px = static_cast<u32*>(bits);
  // Grey fills the border and every square that falls outside the picture.
  for (i32 i = 0; i < w * h; ++i) px[i] = 0x808080;
  const i32 scroll = FzgEd_ViewScroll(view);
  const int shown = FzgEd_ViewShown(view);
  std::vector<POINT> outline;
  // Nothing is drawn when the view is not shown. The bound keeps the whole square inside and the
  // last row free. With h = 116, sy runs 2, 4, ..., 112, which gives 56 rows, the same as
  // Visible's (116 - 4) / 2.
  for (i32 sy = 2; shown && sy + 1 < h - 1; sy += 2)
    for (i32 sx = 2; sx + 1 < w - 1; sx += 2) {
      i32 x, y;
      // A nonzero result means this screen point lies outside the picture.
      if (FzgEd_ScreenToPixel(view, sx, sy, scroll, w, h, &x, &y)) continue;
      u32 mark;
      // Takes the row before the column. A mark of 0xFFFFFFFF means none. Any other mark colours
      // only the square's top-left pixel, and the other three keep the pixel's colour.
      const u32 c = FzgEd_DrawPixel(dialog, &mark, view, y, x);
      u32* at = px + sy * w + sx;
      at[0] = mark == 0xFFFFFFFFu ? c : mark;
      at[1] = at[w] = at[w + 1] = c;
      i32 dx, dy;
      if (FzgEd_OutlineAt(view, x, y, &dx, &dy)) outline.push_back(POINT{sx + dx, sy + dy});
    }
  HDC mem = Os_CreateCompatibleDC(di->hDC);
  HGDIOBJ old = Os_SelectObject(mem, bmp);
  // The outline goes on once every square is drawn: its pixels lie in the
  // squares beside.
  for (const POINT& p : outline) Map_InvertPixel(mem, p.x, p.y);
  // The glyph number counts down from 31 as the view's offset from FZG_VIEW_FIRST grows. It is
  // drawn at 4,3 in palette colours 9 and 8.
  if (g_fzg.kind == FZG_KIND_VEHICLE && view >= FZG_VIEW_FIRST && view <= FZG_VIEW_TOP + 1) {
    // The side and top views carry the glyphs the composition dialog marks
    // its rows and end views with; a side view says which way the trains
    // and the composition dialog draw its picture.
    Map_DrawGlyph(mem, 4, 3, Map_RgbToBuf(Pal_GetColour(9) & 0xFFFFFFu), Map_RgbToBuf(Pal_GetColour(8) & 0xFFFFFFu),
                  u32(31 - (view - FZG_VIEW_FIRST)));
    // Only the side views that face left or right get a text label, placed right of the glyph at x
    // = 16.
    const int left = FzgEd_SideViewFacing(MAP_VEH_LEFT), right = FzgEd_SideViewFacing(MAP_VEH_RIGHT);
    if (view == left || view == right) {
      const wch* label = Lng_GetText(view == left ? FZGED_TEXT_SIDE_LEFT : FZGED_TEXT_SIDE_RIGHT);
      Os_SetBkMode(mem, OPAQUE);
      Os_SetBkColor(mem, 0xFFFFFF);
      Os_SetTextColor(mem, 0);
      HGDIOBJ oldFont = Os_SelectObject(mem, Os_GetStockObject(DEFAULT_GUI_FONT));
      Os_TextOut(mem, 16, 3, label, Str_Len(label));
      Os_SelectObject(mem, oldFont);
    }
  }
  BitBlt(di->hDC, di->rcItem.left, di->rcItem.top, w, h, mem, 0, 0, SRCCOPY);
  // The bitmap is selected out before the memory DC and the bitmap are deleted, because GDI
  // objects are not to be deleted while selected.
  Os_SelectObject(mem, old);
  Os_DeleteDC(mem);
  Os_DeleteObject(bmp);
}

// Fills the colour bar. A colour whose top byte is 0x80 is not RGB: FZG_DARKEN shows as a fixed
// brown, and other such values show in the palette colour of code 131.
void DrawColourBar(const DRAWITEMSTRUCT* di) {
  const u32 c = di->CtlID == FZG_ID_BAR_PRIMARY ? g_fzg.primary : g_fzg.secondary;
  u32 rgb = c & 0xFFFFFF;
  if ((c >> 24) == 0x80) rgb = c == FZG_DARKEN ? 0x643200 : Pal_ColourCodeToBgr(131) & 0xFFFFFF;
  HBRUSH brush = Os_CreateSolidBrush(RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
  FillRect(di->hDC, &di->rcItem, brush);
  Os_DeleteObject(brush);
}

// Returns the first visible view under a point given in dialog client coordinates. The view's
// screen rectangle is mapped into that space first. The result is 0 when the point falls on a
// border or outside the picture.
int HitView(HWND dialog, POINT pt, i32* x, i32* y) {
  for (int id = FZG_VIEW_FIRST; id <= FZG_VIEW_LAST; ++id) {
    HWND w = Os_GetDlgItem(dialog, id);
    if (!w || !IsWindowVisible(w)) continue;
    RECT r;
    Os_GetWindowRect(w, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    if (!PtInRect(&r, pt)) continue;
    if (FzgEd_ScreenToPixel(id, pt.x - r.left, pt.y - r.top, FzgEd_ViewScroll(id), r.right - r.left,
                            r.bottom - r.top, x, y))
      return 0;
    return id;
  }
  return 0;
}

void ShowPointer(HWND dialog, int view, i32 x, i32 y) {
  wch text[48] = u"---";
  // g_fzg.zoom must lie from 1 to 4 so that s is nonzero. At zoom 2, s is 2, so buffer x = 100
  // shows as 50.
  const i32 s = 4 / g_fzg.zoom;
  if (view) Fmt_Print(text, 48, u"(%i, %i)", x / s, y / s);
  Os_SetDlgItemText(dialog, FZG_ID_POINTER, text);
}

void OnMouse(HWND dialog, UINT message, WPARAM keys, LPARAM lp) {
  // Casting through short keeps positions left of or above the client negative while the mouse is
  // captured.
  POINT pt = {short(LOWORD(lp)), short(HIWORD(lp))};
  i32 x, y;
  const int view = FzgEd_HitView(dialog, g_fzg.kind, pt.x, pt.y, &x, &y);
  ShowPointer(dialog, view, x, y);
  int button = 0;
  // When several buttons are held during a move, the later tests win: middle beats right, and
  // right beats left.
  if (message == WM_LBUTTONDOWN || (message == WM_MOUSEMOVE && (keys & MK_LBUTTON))) button = FZG_LEFT;
  if (message == WM_RBUTTONDOWN || (message == WM_MOUSEMOVE && (keys & MK_RBUTTON))) button = FZG_RIGHT;
  if (message == WM_MBUTTONDOWN || (message == WM_MOUSEMOVE && (keys & MK_MBUTTON))) button = FZG_MIDDLE;
  if (!view || !button) return;
  // Capture on a press keeps moves and the release arriving while the mouse is outside. The
  // WM_*BUTTONUP cases release it.
  if (message != WM_MOUSEMOVE) Os_SetCapture(dialog);
  // Modifiers are tested in order: Ctrl picks a colour, Shift sets a selection corner, and Alt
  // replaces a colour on presses only. Alt is read with Os_GetKeyState because the mouse key flags
  // do not carry it. With no modifier the tool paints.
  if (keys & MK_CONTROL) {
    FzgEd_PickColour(view, x, y, button);
    Os_InvalidateRect(Os_GetDlgItem(dialog, button == FZG_RIGHT ? FZG_ID_BAR_SECONDARY : FZG_ID_BAR_PRIMARY), nullptr,
                      FALSE);
  } else if (keys & MK_SHIFT) {
    FzgEd_SetSelectionCorner(view, x, y, button);
    Os_InvalidateRect(Os_GetDlgItem(dialog, view), nullptr, FALSE);
  } else if (Os_GetKeyState(VK_MENU) < 0) {
    if (message != WM_MOUSEMOVE) FzgEd_ReplaceColour(dialog, view, x, y, button);
  } else {
    FzgEd_Paint(dialog, view, x, y, button);
  }
  ShowTexts(dialog);
}

// A special colour, one with top byte 0x80, is set to black before the chooser opens. It stays
// black even when the chooser is cancelled. The static custom array keeps the user's custom
// colours from one call to the next.
void FzgEdWin_ChooseColour(HWND dialog, int bar) {
  u32& c = bar == FZG_ID_BAR_SECONDARY ? g_fzg.secondary : g_fzg.primary;
  if ((c >> 24) == 0x80) c = 0;
  static COLORREF custom[16];
  CHOOSECOLORW cc = {};
  cc.lStructSize = sizeof cc;
  cc.hwndOwner = dialog;
  cc.rgbResult = RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
  cc.lpCustColors = custom;
  cc.Flags = CC_RGBINIT | CC_FULLOPEN;
  if (Os_ChooseColor(&cc))
    c = (c & 0xFF000000u) | (u32(GetRValue(cc.rgbResult)) << 16) | (u32(GetGValue(cc.rgbResult)) << 8) |
        GetBValue(cc.rgbResult);
  FzgEdWin_RedrawAll(dialog);
}

// Tries the clipboard as text first. Only the results 2 and 3 fall back to a bitmap paste.
void FzgEdWin_Paste(HWND dialog) {
  int view;
  i32 x, y;
  FzgEd_PasteTarget(&view, &x, &y);
  int r = FzgEd_PasteText(dialog, view, x, y);
  if (r == 2 || r == 3) r = FzgEd_PasteBitmap(dialog, view, x, y);
  FzgEdWin_RedrawAll(dialog);
}

void Store(HWND dialog) {
  wch name[81];
  Os_GetDlgItemText(dialog, FZG_ID_NAME, name, 81);
  // The field is taken as the new name unless it still shows the note unchanged, so a displayed
  // note never overwrites the name.
  if (!g_fzg.note[0] || Str_CompareOs(name, g_fzg.note, 0) != 0) Str_Copy(g_fzg.name, name);
  const int r = g_fzg.kind == FZG_KIND_VEHICLE
                    ? FzgEd_StoreVehicle(g_fzg.vehicle, g_fzg.zoom)
                    : FzgEd_StoreElement(g_fzg.code, g_fzg.state, g_fzg.variant, g_fzg.zoom, g_fzg.sub);
  // Only a successful store remembers the stored name, which the name field's change check
  // compares against.
  if (r == 0) {
    Str_Copy(g_fzg.storedName, g_fzg.name);
    FzgEd_ModifiedFlag(dialog, 2);
  }
  FzgEdWin_RedrawAll(dialog);
}

void Reload(HWND dialog) {
  if (g_fzg.kind == FZG_KIND_VEHICLE)
    FzgEd_LoadVehicleFallback(dialog, g_fzg.vehicle, g_fzg.zoom);
  else
    FzgEd_LoadElement(dialog, g_fzg.code, g_fzg.state, g_fzg.sub, g_fzg.variant, g_fzg.zoom);
  // Reloading drops the selection along with the picture.
  g_fzg.selCorners = 0;
  g_fzg.selView = 0;
  FzgEd_ModifiedFlag(dialog, 2);
  ShowName(dialog);
  FzgEdWin_RedrawAll(dialog);
}

// Returns 1 for commands it handled and 0 otherwise, which the dialog procedure turns into TRUE or
// FALSE.
int OnCommand(HWND dialog, int id, int notify) {
  switch (id) {
    case DLG_ID_OK:
    case DLG_ID_CANCEL:
    case DLG_ID_EXTRA: Dfw_EndDialog(dialog, id); return 1;
    case FZG_ID_COPY: FzgEd_CopyToClipboard(); return 1;
    case FZG_ID_PASTE: FzgEdWin_Paste(dialog); return 1;
    case FZG_ID_STORE: Store(dialog); return 1;
    case FZG_ID_RELOAD: Reload(dialog); return 1;
    case FZG_ID_UNDO: FzgEd_Undo(dialog); ShowTexts(dialog); return 1;
    case FZG_ID_REDO: FzgEd_Redo(dialog); ShowTexts(dialog); return 1;
    case FZG_ID_MIRROR: FzgEd_MirrorSelection(dialog); return 1;
    case FZG_ID_FIT:
      // Only elements have plane areas to fit. The picture is marked modified only when the fit
      // reports a change.
      if (g_fzg.kind == FZG_KIND_ELEMENT && FzgEd_FitPlaneAreas()) FzgEd_ModifiedFlag(dialog, 1);
      FzgEdWin_RedrawAll(dialog);
      return 1;
    case FZG_ID_NAME:
      if (notify == EN_CHANGE && !g_filling) {
        wch name[81];
        Os_GetDlgItemText(dialog, FZG_ID_NAME, name, 81);
        // Typing the stored name back in does not clear the flag. It only avoids setting it.
        if (Str_CompareOs(name, g_fzg.storedName, 0) != 0) FzgEd_ModifiedFlag(dialog, 1);
      }
      return 1;
    case FZG_ID_BAR_PRIMARY:
    case FZG_ID_BAR_SECONDARY: FzgEdWin_ChooseColour(dialog, id); return 1;
    case FZG_ID_HELP: {
      // Function keys held while clicking switch what the vehicle editor
      // shows; the state is the keyboard's now, not the queue's.
      const int held = (Os_GetAsyncKeyState(VK_F2) < 0 ? FZG_HELD_F2 : 0) |
                       (Os_GetAsyncKeyState(VK_F10) < 0 ? FZG_HELD_F10 : 0) |
                       (Os_GetAsyncKeyState(VK_F11) < 0 ? FZG_HELD_F11 : 0);
      // A nonzero result means the held keys changed what the editor shows, so it redraws instead
      // of opening help.
      if (FzgEd_HelpButton(dialog, held))
        FzgEdWin_RedrawAll(dialog);
      else
        Help_Show(HELP_GRAPHIC_EDITOR);
      return 1;
    }
  }
  if ((id >= FZG_ID_HANDS_FIRST && id <= FZG_ID_HANDS_FIRST + 2) || (id >= FZG_ID_SMOKE_FIRST && id <= FZG_ID_SMOKE_FIRST + 2) ||
      (id >= FZG_ID_CLOCK_FIRST && id <= FZG_ID_CLOCK_FIRST + 2)) {
    // Vehicles have no option radios, so these ids are left unhandled.
    if (g_fzg.kind != FZG_KIND_ELEMENT) return 0;
    FzgEd_SetOptionRadio(dialog, id);
    FzgEdWin_RedrawAll(dialog);
    return 1;
  }
  if (id >= FZG_ID_LIGHT_FIRST && id <= FZG_ID_LIGHT_FIRST + 3) {
    g_fzg.light = id - FZG_ID_LIGHT_FIRST;
  } else if ((id >= FZG_ID_CLASS_PRIMARY && id < FZG_ID_CLASS_PRIMARY + FZG_CLASS_RADIOS) ||
             (id >= FZG_ID_CLASS_SECONDARY && id < FZG_ID_CLASS_SECONDARY + FZG_CLASS_RADIOS)) {
    FzgEd_SetClassRadio(id);
  } else if (id >= FZG_ID_MODE_FIRST && id <= FZG_ID_MODE_LAST) {
    // Maps radios to planes, the inverse of ShowTexts's kRadioOfPlane: the first three radios give
    // planes 1 to 3, the fourth gives plane 0 and the fifth gives plane 4.
    static const int kPlaneOfRadio[5] = {1, 2, 3, 0, 4};
    if (g_fzg.kind == FZG_KIND_VEHICLE) {
      // Vehicles use only the first three mode radios.
      if (id > FZG_ID_MODE_FIRST + 2) return 0;
      g_fzg.mode = id - FZG_ID_MODE_FIRST;
    } else {
      g_fzg.plane = kPlaneOfRadio[id - FZG_ID_MODE_FIRST];
    }
  } else {
    return 0;
  }
  FzgEdWin_RedrawAll(dialog);
  return 1;
}

void OnScroll(HWND dialog, HWND bar, int code, int thumb) {
  const int id = Os_GetDlgCtrlID(bar);
  // The bar is identified from its handle. The thumb arrives as a signed 16-bit value. Nothing is
  // redrawn unless FzgEd_ScrollBar reports a change.
  if (!FzgEd_ScrollBar(dialog, id, code, thumb, Visible(dialog, id))) return;
  FzgEdWin_RedrawAll(dialog);
}

// Copy and paste keys reach the focused control, not the dialog: a filter of
// the dialog's message loop sees them first.
HHOOK g_keyHook;

LRESULT CALLBACK KeyFilter(int code, WPARAM wParam, LPARAM lParam) {
  const MSG* m = reinterpret_cast<const MSG*>(lParam);
  HWND dialog = static_cast<HWND>(g_fzg.dialog);
  // Acts only on key-down and character messages for the dialog or one of its children, and only
  // while a dialog loop runs and the editor is open.
  if (code == MSGF_DIALOGBOX && dialog && (m->message == WM_KEYDOWN || m->message == WM_CHAR) &&
      (m->hwnd == dialog || IsChild(dialog, m->hwnd))) {
    const int command = FzgEd_KeyCommand(m->message == WM_CHAR ? FZG_KEY_CHAR : FZG_KEY_DOWN, u32(m->wParam),
                                         Os_GetKeyState(VK_CONTROL) < 0, Os_GetKeyState(VK_SHIFT) < 0,
                                         m->hwnd == Os_GetDlgItem(dialog, FZG_ID_NAME));
    if (command) {
      // The key is sent on as a button click on the control with that id, and returning 1 swallows
      // the original message. Any other message goes on down the hook chain.
      Os_SendMessage(dialog, WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), LPARAM(Os_GetDlgItem(dialog, command)));
      return 1;
    }
  }
  return Os_CallNextHook(g_keyHook, code, wParam, lParam);
}

}  // namespace

int FzgEd_HitView(void* dialog, int kind, i32 px, i32 py, i32* x, i32* y) {
  // A call for the other kind of picture hits nothing.
  if (kind != g_fzg.kind) return 0;
  return HitView(static_cast<HWND>(dialog), POINT{px, py}, x, y);
}

void FzgEd_SetScrollRanges(void* dialog, int plane, int redraw) {
  // A plane outside 0 to FZG_PLANES - 1 leaves g_fzg.plane unchanged and only refreshes the
  // ranges.
  if (plane >= 0 && plane < FZG_PLANES) g_fzg.plane = plane;
  SetRanges(static_cast<HWND>(dialog), redraw);
}

INT_PTR CALLBACK DlgF_EditZoom2Fzg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      OnInit(dialog);
      // Only one filter is installed, and WM_DESTROY removes it.
      if (!g_keyHook) g_keyHook = Os_SetWindowsHook(WH_MSGFILTER, KeyFilter);
      return TRUE;
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* di = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (ViewOrder(int(di->CtlID)))
        DrawView(dialog, di);
      else
        DrawColourBar(di);
      return TRUE;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_MOUSEMOVE: OnMouse(dialog, message, wParam, lParam); return TRUE;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: Os_ReleaseCapture(); return TRUE;
    case WM_HSCROLL:
    case WM_VSCROLL: OnScroll(dialog, reinterpret_cast<HWND>(lParam), LOWORD(wParam), short(HIWORD(wParam))); return TRUE;
    case WM_COMMAND: return OnCommand(dialog, LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
    // Closing the window ends the dialog with 2.
    case WM_CLOSE: Dfw_EndDialog(dialog, 2); return TRUE;
    case WM_DESTROY:
      // Clearing g_fzg.dialog stops KeyFilter from acting on a dialog that is gone.
      if (g_keyHook) Os_UnhookWindowsHook(g_keyHook);
      g_keyHook = nullptr;
      FzgEd_UndoClear(nullptr);
      g_fzg.dialog = nullptr;
      return TRUE;
  }
  return FALSE;
}

// Runs the editor's dialog modally from the given template and returns what Dfw_RunModal returns.
int FzgEd_PlatformRun(int templateId) { return Dfw_RunModal(nullptr, u32(templateId), DlgF_EditZoom2Fzg, nullptr); }

// A view of 0 redraws every view and the whole panel, while any other id invalidates just that
// control. Nothing happens once the dialog is gone.
void FzgEd_PlatformRedraw(void* dialog, int view) {
  HWND d = static_cast<HWND>(dialog);
  if (!d) return;
  if (view == 0) {
    FzgEdWin_RedrawAll(d);
    return;
  }
  if (HWND w = Os_GetDlgItem(d, view)) Os_InvalidateRect(w, nullptr, FALSE);
}

void FzgEd_PlatformEnable(void* dialog, int id, int on) {
  if (HWND w = Os_GetDlgItem(static_cast<HWND>(dialog), id)) Os_EnableWindow(w, on);
}

void FzgEd_PlatformSetTitle(void* dialog, const wch* title) { Os_SetWindowText(static_cast<HWND>(dialog), title); }
