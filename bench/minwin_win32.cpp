// The floor for the start of a Windows program: one window, registered,
// shown and painted with eight bars of colour, nothing else. The start
// benchmark (startexit_win32.cpp) starts it beside the program and times
// both to their first painted window.
#include <windows.h>

static LRESULT CALLBACK MinWinProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(w, &ps);
      RECT r;
      GetClientRect(w, &r);
      for (int i = 0; i < 8; ++i) {
        RECT bar = {r.right * i / 8, 0, r.right * (i + 1) / 8, r.bottom};
        HBRUSH b = CreateSolidBrush(RGB(i * 32, 255 - i * 32, (i * 97) & 255));
        FillRect(dc, &bar, b);
        DeleteObject(b);
      }
      EndPaint(w, &ps);
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(w, msg, wp, lp);
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int show) {
  WNDCLASSW c = {};
  c.lpfnWndProc = MinWinProc;
  c.hInstance = instance;
  c.hCursor = LoadCursor(nullptr, IDC_ARROW);
  c.lpszClassName = L"OrbaMinWin";
  RegisterClassW(&c);
  HWND w = CreateWindowW(L"OrbaMinWin", L"minimal", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr, nullptr, instance,
                         nullptr);
  ShowWindow(w, show);
  UpdateWindow(w);
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  return 0;
}
