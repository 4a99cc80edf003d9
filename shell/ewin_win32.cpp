// The control panel's cursor coordinates and mode indicators on Windows:
// a field filled with the panel colour and its text drawn in the status
// font. What the fields show is decided in ewin.cpp.
#include <windows.h>

#include "platform/osui.h"
#include "platform/str.h"
#include "render/dc.h"
#include "render/font.h"
#include "render/pal.h"
#include "render/status.h"
#include "shell/ewin.h"

void Ewin_PlatformDrawField(void* given, int field, const wch* text, int centred) {
  HWND frame = static_cast<HWND>(Map_GetStatusWindow());
  HDC dc = static_cast<HDC>(given);
  if (!dc) {
    if (!frame || !IsWindow(frame)) return;
    dc = Os_GetDC(frame);
    if (!dc) return;
  }
  i32 y = 0, w = 0, h = 0;
  const i32 x = Map_GetFieldRect(field, &y, &w, &h);
  if (x >= 0 && w > 0 && h > 0) {
    const int saved = SaveDC(dc);
    Map_FillRect(dc, x, y, Pal_GetColour(PAL_STRIP), y + h - 1, x + w - 1);
    HFONT font = static_cast<HFONT>(Font_GetStatusFont());
    if (font) Os_SelectObject(dc, font);
    Os_SetBkMode(dc, TRANSPARENT);
    Os_SetTextColor(dc, Pal_GetColour(PAL_STRIP_VALUE) & 0xFFFFFFu);
    Os_SetTextAlign(dc, (centred ? TA_CENTER : TA_LEFT) | TA_TOP);
    RECT clip = {x, y, x + w, y + h};
    Os_ExtTextOut(dc, centred ? x + w / 2 : x, y, ETO_CLIPPED, &clip, text, UINT(Str_Len(text)), nullptr);
    RestoreDC(dc, saved);
  }
  if (!given) Os_ReleaseDC(frame, dc);
}
