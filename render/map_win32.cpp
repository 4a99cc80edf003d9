/*
 * Windows half of map view repainting: it marks view windows for repaint, validates regions,
 * paints update rectangles and scrolls. Calls that take a view slot find its window through
 * MapWin_ViewWindow, so a slot out of range or a dead window does nothing.
 */
#include <windows.h>

#include "platform/osui.h"
#include "render/map.h"
#include "render/sprview.h"

void Map_PlatformInvalidate(void* window) {
  HWND w = static_cast<HWND>(window);
  if (!w || !IsWindow(w)) return;
  Os_InvalidateRect(w, nullptr, FALSE);
  Os_UpdateWindow(w);
}

// The window of view v when it is a live window.
static HWND MapWin_ViewWindow(int v) {
  if (v < 0 || v >= MAP_VIEWS) return nullptr;
  HWND w = static_cast<HWND>(g_mapViews[v].window);
  return w && IsWindow(w) ? w : nullptr;
}

void Map_PlatformInvalidateRect(int v, i32 left, i32 top, i32 right, i32 bottom) {
  HWND w = MapWin_ViewWindow(v);
  if (!w) return;
  RECT r = {left, top, right, bottom};
  Os_InvalidateRect(w, &r, FALSE);
}

void Map_PlatformValidateRect(int v, i32 left, i32 top, i32 right, i32 bottom) {
  HWND w = MapWin_ViewWindow(v);
  if (!w) return;
  RECT r = {left, top, right, bottom};
  Os_ValidateRect(w, &r);
}

void Map_PlatformPaint(int v) {
  HWND w = MapWin_ViewWindow(v);
  if (!w) return;
  PAINTSTRUCT ps;
  if (!Os_BeginPaint(w, &ps)) return;
  const RECT& r = ps.rcPaint;
  // rcPaint's right and bottom are exclusive, and the redraw takes them inclusive with bottom
  // before right: an update rectangle of 0,0,64,32 redraws down to bottom 31 and right 63.
  if (r.right > r.left && r.bottom > r.top)
    Spr_RedrawViewRect(v, r.left, r.top, r.bottom - 1, r.right - 1);
  else
    Map_SetReady(v, 1);  // nothing was left to draw: the buffer is whole again
  Os_EndPaint(w, &ps);
}

void Map_PlatformScroll(void* window, int v, i32 left, i32 top, i32 right, i32 bottom, i32 dx, i32 dy) {
  (void)v;
  HWND w = static_cast<HWND>(window);
  if (!w || !IsWindow(w)) return;
  RECT r = {left, top, right, bottom};
  // SW_INVALIDATE marks the strip the scroll uncovers for repaint; r serves as both the scroll
  // rectangle and the clip rectangle.
  ScrollWindowEx(w, dx, dy, &r, &r, nullptr, nullptr, SW_INVALIDATE);
}
