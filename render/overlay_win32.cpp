// GDI half of the overlay passes: the memory device context of a view gets
// the rectangles and lines through the primitives of render/dc.h and the
// texts and label boxes through GDI; every call leaves the device context's
// objects, colours and modes as it found them.
#include <windows.h>

#include "platform/osui.h"
#include "render/dc.h"
#include "render/map.h"
#include "render/overlay.h"
#include "render/pal.h"

// Map_FillRect takes the colour before the far corner, as y2 then x2; this wrapper gives overlay
// callers the plain x1, y1, x2, y2 order.
void Map_OverlayFillRect(void* dc, i32 x1, i32 y1, i32 x2, i32 y2, u32 colour) {
  Map_FillRect(dc, x1, y1, colour, y2, x2);
}

void Map_OverlayFrameRect(void* dc, i32 x1, i32 y1, i32 x2, i32 y2, u32 colour) {
  Map_FrameRect(dc, x1, y1, colour, y2, x2);
}

void Map_OverlayLine(void* dc, i32 x1, i32 y1, i32 x2, i32 y2, u32 colour) {
  // Equal y values give a horizontal line from x1 to x2; any other pair gives a vertical line at
  // x1 from y1 to y2, so x2 is not read.
  if (y1 == y2)
    Map_HLine(dc, x1, y1, 1, colour, x2);
  else
    Map_VLine(dc, x1, y1, 1, colour, y2);
}

void Map_OverlaySetPixel(void* dc, i32 x, i32 y, u32 colour) { Map_SetPixel(dc, x, y, colour); }

void Map_OverlayDrawBox(void* dc, i32 left, i32 top, i32 right, i32 bottom, u32 brush) {
  if (!dc) return;
  HDC d = static_cast<HDC>(dc);
  // Only the low 24 colour bits reach GDI, so any flag byte above them is dropped.
  HBRUSH b = Os_CreateSolidBrush(COLORREF(brush & 0xFFFFFFu));
  if (!b) return;
  // RestoreDC puts the earlier pen and brush back, so the brush is no longer selected when it is
  // deleted; GDI does not delete a selected object.
  const int saved = SaveDC(d);
  Os_SelectObject(d, Os_GetStockObject(BLACK_PEN));
  Os_SelectObject(d, b);
  Rectangle(d, left, top, right, bottom);
  RestoreDC(d, saved);
  Os_DeleteObject(b);
}

void Map_OverlayDrawText(void* dc, i32 x, i32 y, FontHandle font, u32 colour, const wch* text, int n) {
  if (!dc || !text || n <= 0) return;
  HDC d = static_cast<HDC>(dc);
  const int saved = SaveDC(d);
  if (font) Os_SelectObject(d, static_cast<HFONT>(font));
  Os_SetBkMode(d, TRANSPARENT);
  // x becomes the centre of the text, y its top.
  Os_SetTextAlign(d, TA_CENTER | TA_TOP);
  Os_SetTextColor(d, COLORREF(colour & 0xFFFFFFu));
  Os_TextOut(d, x, y, text, n);
  RestoreDC(d, saved);
}

void Map_OverlayMeasureText(void* dc, FontHandle font, const wch* text, int n, i32* width, i32* height) {
  *width = *height = 0;
  if (!dc || !text) return;
  HDC d = static_cast<HDC>(dc);
  HGDIOBJ old = font ? Os_SelectObject(d, static_cast<HFONT>(font)) : nullptr;
  SIZE size = {};
  // A negative n measures an empty string.
  if (Os_GetTextExtentPoint32(d, text, n > 0 ? n : 0, &size)) {
    *width = size.cx;
    *height = size.cy;
  }
  if (old) Os_SelectObject(d, old);
}

void Map_ClearAllWindows(void) {
  for (int v = 0; v < MAP_VIEWS; ++v) {
    HWND w = static_cast<HWND>(g_mapViews[v].window);
    // Slots without a window, or whose window was destroyed, are skipped.
    if (!w || !IsWindow(w)) continue;
    HDC dc = Os_GetDC(w);
    if (!dc) continue;
    RECT r;
    Os_GetClientRect(w, &r);
    // The client rectangle's right and bottom lie one past the last pixel, hence the -1.
    Map_FillRect(dc, r.left, r.top, Pal_GetColour(PAL_BACKGROUND), r.bottom - 1, r.right - 1);
    Os_ReleaseDC(w, dc);
  }
}
