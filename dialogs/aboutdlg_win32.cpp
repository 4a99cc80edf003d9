#include <windows.h>

#include "dialogs/aboutdlg.h"
#include "dialogs/dfw_win32.h"
#include "render/title.h"

namespace {

// The title picture in the frame of control 281; read when the start left
// none.
void PaintPicture(HWND dialog) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(dialog, &ps);
  RECT r;
  if (dc && Dfw_ControlRect(dialog, ABD_ID_PICTURE, &r) == 0) {
    if (!Disp_TitlePixels(nullptr, nullptr)) Disp_LoadTitlePicture(0);
    // A picture larger than the frame shows its top left part.
    InflateRect(&r, -1, -1);
    IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
    Disp_DrawTitlePicture(dc, r.left, r.top, r.right - r.left, r.bottom - r.top);
  }
  EndPaint(dialog, &ps);
}

}  // namespace

INT_PTR CALLBACK DlgF_About(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: PaintPicture(dialog); return TRUE;
    case WM_COMMAND:
      if (const u32 topic = Abd_TopicOfButton(LOWORD(wParam))) {
        Dfw_ShowHelp(topic);
        return TRUE;
      }
      break;
  }
  return DlgF_Einfach(dialog, message, wParam, lParam);
}

int Abd_RunDialog(DlgDesc* desc) { return Dfw_RunModal(nullptr, ABD_DLG, DlgF_About, desc); }
