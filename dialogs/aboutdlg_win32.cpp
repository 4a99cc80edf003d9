#include <windows.h>

#include "dialogs/aboutdlg.h"
#include "platform/dfw_win32.h"
#include "platform/osui.h"
#include "platform/str.h"
#include "render/pal.h"
#include "render/title.h"
#include "shell/app.h"
#include "shell/shell_win32.h"

namespace {

// The ticker of the open about box (there is one at a time).
AbdTicker s_ticker;

// The title picture in the frame of control ABD_ID_PICTURE; read when the start left
// none.
void PaintPicture(HWND dialog) {
  PAINTSTRUCT ps;
  HDC dc = Os_BeginPaint(dialog, &ps);
  RECT r;
  if (dc && !s_ticker.running && Dfw_ControlRect(dialog, ABD_ID_PICTURE, &r) == 0) {
    if (!Disp_TitlePixels(nullptr, nullptr)) Disp_LoadTitlePicture(0);
    // A picture larger than the frame shows its top left part.
    InflateRect(&r, -1, -1);
    IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
    Disp_DrawTitlePicture(dc, r.left, r.top, r.right - r.left, r.bottom - r.top);
  }
  Os_EndPaint(dialog, &ps);
}

void StartTicker(HWND dialog) {
  if (s_ticker.running) return;
  Abd_TickerStart(&s_ticker);
  g_appTickerRunning = 1;
  Os_SetTimer(dialog, ABD_TICKER_TIMER, ABD_TICKER_MS, nullptr);
  Os_SetCapture(dialog);
  Os_SetFocus(dialog);
}

void StopTicker(HWND dialog) {
  if (!s_ticker.running) return;
  Abd_TickerStop(&s_ticker);
  g_appTickerRunning = 0;
  Os_ReleaseCapture();
  Os_KillTimer(dialog, ABD_TICKER_TIMER);
  Os_InvalidateRect(dialog, nullptr, TRUE);
  RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// One tick: the whole client area up by two pixels, the freed rows in
// colour code 0 with the slice of the row's line that scrolls in there.
void Tick(HWND dialog) {
  RECT c;
  Os_GetClientRect(dialog, &c);
  HDC dc = GetDCEx(dialog, nullptr, DCX_CACHE);
  if (!dc) return;
  ScrollDC(dc, 0, -ABD_TICKER_STEP, &c, &c, nullptr, nullptr);
  RECT freed = {c.left, c.bottom - ABD_TICKER_STEP, c.right, c.bottom};
  HBRUSH back = Os_CreateSolidBrush(Pal_ColourCodeToRgb(0) & 0xFFFFFF);
  FillRect(dc, &freed, back);
  Os_DeleteObject(back);
  i32 slice = 0;
  const i32 line = Abd_TickerTick(&s_ticker, &slice);
  if (line >= 0) {
    const wch* text = Abd_TickerLine(line);
    const int n = int(Str_Len(text));
    HGDIOBJ oldFont = Os_SelectObject(dc, reinterpret_cast<HGDIOBJ>(Os_SendMessage(dialog, WM_GETFONT, 0, 0)));
    SIZE size = {};
    Os_GetTextExtentPoint32(dc, text, n, &size);
    Os_SetBkMode(dc, TRANSPARENT);
    Os_SetTextColor(dc, Pal_ColourCodeToRgb(Abd_TickerColourCode()) & 0xFFFFFF);
    IntersectClipRect(dc, freed.left, freed.top, freed.right, freed.bottom);
    // The row's top stands (slice + 1) steps above the bottom now.
    const int top = c.bottom - (slice + 1) * ABD_TICKER_STEP;
    Os_TextOut(dc, Abd_TickerLineX(size.cx, c.right - c.left), top, text, n);
    Os_SelectObject(dc, oldFont);
  }
  Os_ReleaseDC(dialog, dc);
}

// Keys the frame forwards from the dialog's loop: Ctrl+F11 starts the
// ticker, any other key stops it. While it runs the frame sends every key
// here and none reaches the box's buttons (Enter and Escape do not close it).
INT_PTR OnKey(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (wParam == VK_F11 && (Os_GetKeyState(VK_CONTROL) & 0x8000)) {
    StartTicker(dialog);
    Os_SetWindowLong(dialog, DWLP_MSGRESULT, 1);
    return TRUE;
  }
  if (s_ticker.running) {
    StopTicker(dialog);
    Os_SetWindowLong(dialog, DWLP_MSGRESULT, 1);
    return TRUE;
  }
  return DlgF_Einfach(dialog, message, wParam, lParam);
}

// A button with a help topic shows it and the box stays; the others end it
// with their codes.
int ShowTopic(void*, i32 button) {
  const u32 topic = Abd_TopicOfButton(button);
  if (!topic) return 1;
  Dfw_ShowHelp(topic);
  return 0;
}

const DfwEvent kAboutEvents[] = {{DFW_ON_CLICK, 0, ABD_BTN_FIRST, ABD_BTN_LAST, DFW_END_OWN_ID, ShowTopic},
                                 {0, 0, 0, 0, 0, nullptr}};

}  // namespace

INT_PTR CALLBACK DlgF_About(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: PaintPicture(dialog); return TRUE;
    case WM_TIMER:
      if (wParam != ABD_TICKER_TIMER || !s_ticker.running) break;
      Tick(dialog);
      return TRUE;
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
      if (!s_ticker.running) break;
      StopTicker(dialog);
      return TRUE;
    case WM_APP_DLGKEY: case WM_APP_DLGKEY2: return OnKey(dialog, message, wParam, lParam);
    case WM_DESTROY: StopTicker(dialog); break;
  }
  return Dfw_HandleWithEvents(dialog, message, wParam, lParam, kAboutEvents);
}
