// The floor for the start of a Windows program: one window, registered,
// shown and painted with eight bars of colour, nothing else. The start
// benchmark (startexit_win32.cpp) starts it beside the program and times
// both to their first painted window.
//
//   orba_minwin                  a 640 x 480 window, the bars filled by GDI
//   orba_minwin WIDTH HEIGHT     a window whose client is WIDTH x HEIGHT
//                                (the program's first view), the bars
//                                composed into a frame of fresh memory of
//                                that size before the window is shown and
//                                put into the window as one picture: the
//                                least memory such a view touches, one frame
//                                to compose into and the window's surface.
//   orba_minwin WIDTH HEIGHT view
//                                the same in a frame like the view's: both
//                                scroll bars and a menu bar of seven menus.
#include <windows.h>

#include <cwchar>

static int g_width, g_height;
static unsigned* g_frame;

static unsigned Bar(int i) { return RGB(i * 32, 255 - i * 32, (i * 97) & 255); }

// The frame, its top row first, in the order of a 32-bit device-independent
// bitmap (blue in the low byte).
static void ComposeFrame(void) {
  for (int y = 0; y < g_height; ++y)
    for (int x = 0; x < g_width; ++x) {
      const unsigned c = Bar(x * 8 / g_width);
      g_frame[size_t(y) * g_width + x] = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    }
}

static void PaintFrame(HDC dc) {
  // 32 bits a pixel, the top row first.
  BITMAPINFO bi = {{sizeof(BITMAPINFOHEADER), g_width, -g_height, 1, 32, BI_RGB, 0, 0, 0, 0, 0}, {}};
  SetDIBitsToDevice(dc, 0, 0, DWORD(g_width), DWORD(g_height), 0, 0, 0, UINT(g_height), g_frame, &bi, DIB_RGB_COLORS);
}

static void PaintBars(HWND w, HDC dc) {
  RECT r;
  GetClientRect(w, &r);
  for (int i = 0; i < 8; ++i) {
    RECT bar = {r.right * i / 8, 0, r.right * (i + 1) / 8, r.bottom};
    HBRUSH b = CreateSolidBrush(Bar(i));
    FillRect(dc, &bar, b);
    DeleteObject(b);
  }
}

static LRESULT CALLBACK MinWinProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(w, &ps);
      if (g_frame)
        PaintFrame(dc);
      else
        PaintBars(w, dc);
      EndPaint(w, &ps);
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(w, msg, wp, lp);
}

// The menu bar of a view: seven menus of one command each.
static HMENU ViewMenu(void) {
  HMENU bar = CreateMenu();
  for (int i = 0; i < 7; ++i) {
    HMENU sub = CreatePopupMenu();
    AppendMenuW(sub, MF_STRING, UINT_PTR(100 + i), L"Command");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), L"Menu");
  }
  return bar;
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR line, int show) {
  DWORD style = WS_OVERLAPPEDWINDOW;
  HMENU menu = nullptr;
  RECT r = {0, 0, 640, 480};
  wchar_t kind[8] = L"";
  if (swscanf(line, L"%d %d %7ls", &g_width, &g_height, kind) >= 2 && g_width > 0 && g_height > 0) {
    g_frame = static_cast<unsigned*>(VirtualAlloc(nullptr, size_t(g_width) * g_height * 4, MEM_COMMIT, PAGE_READWRITE));
    if (!g_frame) return 1;
    ComposeFrame();
    r = {0, 0, g_width, g_height};
    if (lstrcmpW(kind, L"view") == 0) {
      style |= WS_HSCROLL | WS_VSCROLL;
      menu = ViewMenu();
      r.right += GetSystemMetrics(SM_CXVSCROLL);
      r.bottom += GetSystemMetrics(SM_CYHSCROLL);
    }
    AdjustWindowRect(&r, style, menu != nullptr);
  }
  WNDCLASSW c = {};
  c.lpfnWndProc = MinWinProc;
  c.hInstance = instance;
  c.hCursor = LoadCursor(nullptr, IDC_ARROW);
  c.lpszClassName = L"OrbaMinWin";
  RegisterClassW(&c);
  HWND w = CreateWindowW(L"OrbaMinWin", L"minimal", style, 0, 0, r.right - r.left, r.bottom - r.top, nullptr, menu,
                         instance, nullptr);
  if (menu) {
    SetScrollRange(w, SB_HORZ, 0, 32767, FALSE);
    SetScrollRange(w, SB_VERT, 0, 32767, FALSE);
  }
  ShowWindow(w, show);
  UpdateWindow(w);
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  return 0;
}
