// GDI half of the clock painting: the clock fields of the status strip, the
// overview titles and the clock window's face.
#include <windows.h>

#include "operation/clock.h"
#include "platform/osui.h"
#include "platform/print.h"
#include "platform/str.h"
#include "render/clkpaint.h"
#include "render/font.h"
#include "render/map.h"
#include "render/pal.h"
#include "render/status.h"

namespace {

HWND g_clock;

inline const wchar_t* ClkPaint_Wide(const wch* s) { return reinterpret_cast<const wchar_t*>(s); }
inline COLORREF ClkPaint_Colour(int i) { return Pal_GetColour(i) & 0xFFFFFFu; }

// A device context of the frame for the caller's null; released by Done.
struct FrameDC {
  HDC dc;
  HWND frame;
  bool own;
  explicit FrameDC(void* given) : dc(static_cast<HDC>(given)), frame(nullptr), own(false) {
    frame = static_cast<HWND>(Map_GetStatusWindow());
    if (!dc && frame && IsWindow(frame)) {
      dc = Os_GetDC(frame);
      own = true;
    }
  }
  ~FrameDC() {
    if (own && dc) Os_ReleaseDC(frame, dc);
  }
};

// One clock field: x0..x1 from the left of status field 25 (or 24 for the
// speed), the text centred at cx or, with cx < 0, left-aligned; opaque
// fields are drawn on the strip colour, the others after a fill.
void PaintField(void* given, int field, int x0, int x1, int cx, const wch* text, bool opaque) {
  FrameDC f(given);
  if (!f.dc) return;
  i32 y, w, h;
  const i32 fx = Map_GetFieldRect(field, &y, &w, &h);
  if (fx < 0) return;
  RECT r = {fx + x0, y, fx + x1 + 1, y + h};
  const int saved = SaveDC(f.dc);
  HFONT font = static_cast<HFONT>(Font_GetStatusFont());
  if (font) Os_SelectObject(f.dc, font);
  Os_SetTextColor(f.dc, ClkPaint_Colour(PAL_STRIP_VALUE));
  Os_SetBkColor(f.dc, ClkPaint_Colour(PAL_STRIP));
  if (!opaque) {
    HBRUSH b = Os_CreateSolidBrush(ClkPaint_Colour(PAL_STRIP));
    if (b) {
      FillRect(f.dc, &r, b);
      Os_DeleteObject(b);
    }
    Os_SetBkMode(f.dc, TRANSPARENT);
  } else {
    Os_SetBkMode(f.dc, OPAQUE);
  }
  UINT align = cx >= 0 ? TA_CENTER | TA_TOP : TA_LEFT | TA_TOP;
  Os_SetTextAlign(f.dc, align);
  const int x = cx >= 0 ? fx + cx : fx + x0;
  if (text) Os_ExtTextOut(f.dc, x, y, ETO_CLIPPED | (opaque ? ETO_OPAQUE : 0), &r, text, UINT(Str_Len(text)), nullptr);
  RestoreDC(f.dc, saved);
}

}  // namespace

void Clk_SetClockWindow(void* clockWindow) {
  g_clock = static_cast<HWND>(clockWindow);
}

void Clk_PaintWeekday(void* dc) {
  wch t[8];
  Clk_WeekdayText(t, 8);
  PaintField(dc, 25, 64, 95, 80, t, false);
}

// Hours, minutes and seconds as one text over their three fields (104..167
// of field 25): the hour ends and the minutes' colon begins at 120 whatever
// the font's widths, so that the time reads "5:09:01", never "5 :09 :01" as
// three centred parts of a proportional font would show it.
static void Clk_PaintTime(void* given) {
  FrameDC f(given);
  if (!f.dc) return;
  i32 y, w, h;
  const i32 fx = Map_GetFieldRect(25, &y, &w, &h);
  if (fx < 0) return;
  RECT r = {fx + 104, y, fx + 168, y + h};
  wch t[16];
  int hourUnits = 0;
  Clk_PanelTimeText(t, 16, &hourUnits);
  const int saved = SaveDC(f.dc);
  HFONT font = static_cast<HFONT>(Font_GetStatusFont());
  if (font) Os_SelectObject(f.dc, font);
  HBRUSH b = Os_CreateSolidBrush(ClkPaint_Colour(PAL_STRIP));
  if (b) {
    FillRect(f.dc, &r, b);
    Os_DeleteObject(b);
  }
  Os_SetBkMode(f.dc, TRANSPARENT);
  Os_SetTextColor(f.dc, ClkPaint_Colour(PAL_STRIP_VALUE));
  Os_SetTextAlign(f.dc, TA_RIGHT | TA_TOP);
  Os_ExtTextOut(f.dc, fx + 120, y, ETO_CLIPPED, &r, t, UINT(hourUnits), nullptr);
  Os_SetTextAlign(f.dc, TA_LEFT | TA_TOP);
  Os_ExtTextOut(f.dc, fx + 120, y, ETO_CLIPPED, &r, t + hourUnits, UINT(Str_Len(t + hourUnits)), nullptr);
  RestoreDC(f.dc, saved);
}

void Clk_PaintHours(void* dc) { Clk_PaintTime(dc); }

void Clk_PaintMinutes(void* dc) { Clk_PaintTime(dc); }

void Clk_PaintSeconds(void* dc) { Clk_PaintTime(dc); }

void Clk_PaintSpeed(void* dc) {
  wch t[8];
  Fmt_Print(t, 8, u"%2i", int(Clk_GetSpeed()));
  PaintField(dc, 24, 72, 87, -1, t, false);
}

// The clock stands at the right end of each overview's menu bar, drawn
// opaque in the menu's own colours so that each second covers the last.
void Clk_PaintOverviewTitles(void) {
  wch t[32];
  Clk_OverviewTitleText(t, 32);
  for (int v = 0; v < MAP_VIEWS; ++v) {
    const MapView& m = g_mapViews[v];
    if (!m.window || m.mode != MAP_MODE_OVERVIEW) continue;
    HWND w = static_cast<HWND>(m.window);
    // The menu bar's last row lies right over the client area, as wide as
    // it; found from the window's geometry, which every system reports.
    RECT wr, cr;
    POINT origin = {0, 0};
    if (!Os_GetWindowRect(w, &wr) || !Os_GetClientRect(w, &cr) || !Os_ClientToScreen(w, &origin)) continue;
    const i32 left = origin.x - wr.left, top = origin.y - wr.top;
    i32 x, y, bw, bh;
    if (!Clk_OverviewTitleBox(left, top - Os_GetSystemMetrics(SM_CYMENU), left + cr.right, top, &x, &y, &bw, &bh))
      continue;
    HDC dc = Os_GetWindowDC(w);
    if (!dc) continue;
    const int saved = SaveDC(dc);
    HFONT font = static_cast<HFONT>(Font_GetStatusFont());
    if (font) Os_SelectObject(dc, font);
    Os_SetBkColor(dc, GetSysColor(COLOR_MENU));
    Os_SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
    Os_SetBkMode(dc, OPAQUE);
    Os_SetTextAlign(dc, TA_LEFT | TA_TOP);
    RECT box = {x, y, x + bw, y + bh};
    Os_ExtTextOut(dc, x + 2, y, ETO_OPAQUE | ETO_CLIPPED, &box, t, UINT(Str_Len(t)), nullptr);
    RestoreDC(dc, saved);
    Os_ReleaseDC(w, dc);
  }
}

void Clk_PaintClockWindow(void* given) {
  HWND w = g_clock;
  if (!w || !IsWindow(w)) return;
  HDC dc = static_cast<HDC>(given);
  const bool own = !dc;
  if (own) dc = Os_GetDC(w);
  if (!dc) return;
  // The face is drawn once at 80 x 20 and stretched over the whole client,
  // so that it grows with the window.
  HDC mem = Os_CreateCompatibleDC(dc);
  HBITMAP bmp = Os_CreateCompatibleBitmap(dc, 80, 20);
  if (mem && bmp) {
    HGDIOBJ old = Os_SelectObject(mem, bmp);
    RECT all = {0, 0, 80, 20};
    Os_SetBkColor(mem, ClkPaint_Colour(PAL_CLOCK_BACK));
    Os_SetTextColor(mem, ClkPaint_Colour(PAL_CLOCK_TEXT));
    Os_SetBkMode(mem, OPAQUE);
    Os_ExtTextOut(mem, 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);
    HFONT font = static_cast<HFONT>(Font_GetStatusFont());
    HGDIOBJ oldFont = font ? Os_SelectObject(mem, font) : nullptr;
    wch t[32];
    Clk_ClockWindowText(t, 32);
    Os_TextOut(mem, 0, 0, t, Str_Len(t));
    if (oldFont) Os_SelectObject(mem, oldFont);
    RECT c;
    Os_GetClientRect(w, &c);
    SetStretchBltMode(dc, COLORONCOLOR);
    Os_StretchBlt(dc, 0, 0, c.right, c.bottom, mem, 0, 0, 80, 20, SRCCOPY);
    Os_SelectObject(mem, old);
  }
  if (bmp) Os_DeleteObject(bmp);
  if (mem) Os_DeleteDC(mem);
  if (own) Os_ReleaseDC(w, dc);
}

void Clk_RedrawAll(void* dc) {
  Clk_PaintWeekday(dc);
  Clk_PaintHours(dc);
  Clk_PaintMinutes(dc);
  Clk_PaintSeconds(dc);
  Clk_PaintSpeed(dc);
  Clk_PaintOverviewTitles();
  Clk_PaintClockWindow(nullptr);
}
