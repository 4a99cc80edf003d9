// The windows half of the operating-system layer under Windows: the cut
// lengths callers rely on (259 units in list strings, 31999 and 32000 in
// window texts), the refusals, menus, profile files, fonts, mutexes, threads
// and pointer-sized window values, each checked on what the system shows.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "platform/os.h"
#include "platform/osui.h"
#include "platform/str.h"

namespace {

enum { ID_LIST = 101, ID_EDIT = 102, ID_MISSING = 199 };

// A plain parent with a list box and an edit field as its numbered children,
// standing in for a dialog.
class OsUiWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    parent = Os_CreateWindow(L"static", u"", WS_OVERLAPPED, 0, 0, 300, 200, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, parent);
    list = Os_CreateWindowEx(0, L"listbox", u"", WS_CHILD, 0, 0, 200, 100, parent,
                             reinterpret_cast<HMENU>(INT_PTR(ID_LIST)), nullptr);
    edit = Os_CreateWindowEx(0, L"edit", u"", WS_CHILD | ES_AUTOHSCROLL, 0, 0, 200, 20, parent,
                             reinterpret_cast<HMENU>(INT_PTR(ID_EDIT)), nullptr);
    ASSERT_NE(nullptr, list);
    ASSERT_NE(nullptr, edit);
    Os_SendMessage(edit, EM_LIMITTEXT, 0, 0);
  }
  void TearDown() override {
    if (parent) Os_DestroyWindow(parent);
  }
  HWND parent = nullptr, list = nullptr, edit = nullptr;
};

// Text of a list item read straight from the control.
std::u16string ItemText(HWND list, int item) {
  const LRESULT n = Os_SendMessage(list, LB_GETTEXTLEN, WPARAM(item), 0);
  if (n < 0) return u"<none>";
  std::u16string s(size_t(n) + 1, u'\0');
  Os_SendMessage(list, LB_GETTEXT, WPARAM(item), reinterpret_cast<LPARAM>(&s[0]));
  s.resize(size_t(n));
  return s;
}

TEST_F(OsUiWindows, ListStringsAreCutAt259UnitsOnACopy) {
  const std::u16string item(300, u'x');
  std::u16string caller = item;
  ASSERT_EQ(0, Os_SendDlgItemMessage(parent, ID_LIST, LB_ADDSTRING, reinterpret_cast<LPARAM>(caller.c_str()), 0));
  EXPECT_EQ(std::u16string(259, u'x'), ItemText(list, 0));
  EXPECT_EQ(item, caller) << "the caller's string is left whole";
  // Short strings and the other messages pass unchanged, with lParam and
  // wParam in the layer's order.
  Os_SendDlgItemMessage(parent, ID_LIST, LB_INSERTSTRING, reinterpret_cast<LPARAM>(u"first"), 0);
  EXPECT_EQ(u"first", ItemText(list, 0));
  Os_SendDlgItemMessage(parent, ID_LIST, LB_SETCURSEL, 0, 1);
  EXPECT_EQ(1, Os_SendDlgItemMessage(parent, ID_LIST, LB_GETCURSEL, 0, 0));
  wch buf[300] = {u'?'};
  EXPECT_EQ(0, Os_SendDlgItemMessage(parent, ID_LIST, LB_GETTEXT, reinterpret_cast<LPARAM>(buf), 0));
  EXPECT_EQ(u'?', buf[0]) << "reading an item through the layer is not supported";
}

// An owner-drawn list without strings keeps numbers as its items: the layer
// hands them on unread.
TEST_F(OsUiWindows, ListsWithoutStringsKeepTheirItemNumbers) {
  HWND drawn = Os_CreateWindowEx(0, L"listbox", u"", WS_CHILD | LBS_OWNERDRAWFIXED, 0, 0, 200, 100, parent,
                                 reinterpret_cast<HMENU>(INT_PTR(ID_MISSING - 1)), nullptr);
  ASSERT_NE(nullptr, drawn);
  for (LPARAM id : {LPARAM(7), LPARAM(0x12345)})
    Os_SendDlgItemMessage(parent, ID_MISSING - 1, LB_ADDSTRING, id, 0);
  ASSERT_EQ(2, Os_SendDlgItemMessage(parent, ID_MISSING - 1, LB_GETCOUNT, 0, 0));
  EXPECT_EQ(7, Os_SendDlgItemMessage(parent, ID_MISSING - 1, LB_GETITEMDATA, 0, 0));
  EXPECT_EQ(0x12345, Os_SendDlgItemMessage(parent, ID_MISSING - 1, LB_GETITEMDATA, 0, 1));
}

TEST_F(OsUiWindows, WindowTextsKeepTheirLimits) {
  // 300 units are set in full; 40000 are cut at 31999.
  const std::u16string title(300, u't');
  ASSERT_TRUE(Os_SetWindowText(edit, title.c_str()));
  wch buf[400];
  EXPECT_EQ(300u, Os_GetDlgItemText(parent, ID_EDIT, buf, 400));
  EXPECT_EQ(title, std::u16string(buf));

  const std::u16string huge(40000, u'h');
  ASSERT_TRUE(Os_SetDlgItemText(parent, ID_EDIT, huge.c_str()));
  EXPECT_EQ(31999, Os_SendMessage(edit, WM_GETTEXTLENGTH, 0, 0));
  // A read asking for more than 32000 units gets at most 31999 and the zero.
  std::u16string big(40000, u'?');
  EXPECT_EQ(31999, Os_SendMessage(edit, WM_GETTEXT, WPARAM(big.size()), reinterpret_cast<LPARAM>(&big[0])));
  EXPECT_EQ(u'\0', big[31999]);
  EXPECT_EQ(u'?', big[32000]) << "nothing written past the capped maximum";

  EXPECT_FALSE(Os_SetDlgItemText(parent, ID_EDIT, nullptr));
  EXPECT_FALSE(Os_SetDlgItemText(parent, ID_MISSING, u"x"));
  EXPECT_FALSE(Os_SetWindowText(edit, nullptr));
  EXPECT_EQ(0u, Os_GetDlgItemText(parent, ID_MISSING, buf, 400));
}

TEST_F(OsUiWindows, WindowValuesKeepWholePointers) {
  static int anchor;
  const LONG_PTR value = reinterpret_cast<LONG_PTR>(&anchor);
  Os_SetWindowLong(parent, GWLP_USERDATA, value);
  EXPECT_EQ(value, Os_GetWindowLong(parent, GWLP_USERDATA));
  RECT r;
  ASSERT_TRUE(Os_MoveWindow(parent, 10, 20, 250, 150, FALSE));
  ASSERT_TRUE(Os_GetWindowRect(parent, &r));
  EXPECT_EQ(250, r.right - r.left);
  POINT p = {0, 0};
  ASSERT_TRUE(Os_ClientToScreen(list, &p));
  ASSERT_TRUE(Os_ScreenToClient(list, &p));
  EXPECT_EQ(0, p.x);
  EXPECT_EQ(0, p.y);
}

TEST(OsUiMenus, ItemsAreAddedChangedCheckedAndGreyed) {
  HMENU m = CreatePopupMenu();
  ASSERT_NE(nullptr, m);
  ASSERT_TRUE(Os_AppendMenu(m, MF_STRING, 10, u"One"));
  ASSERT_TRUE(Os_AppendMenu(m, MF_STRING, 11, u"Two"));
  ASSERT_TRUE(Os_ModifyMenu(m, 11, MF_BYCOMMAND | MF_STRING, 12, u"Three"));
  wchar_t text[32] = {};
  GetMenuStringW(m, 12, text, 32, MF_BYCOMMAND);
  EXPECT_EQ(std::wstring(L"Three"), text);
  EXPECT_EQ(DWORD(MF_UNCHECKED), Os_CheckMenuItem(m, 10, MF_BYCOMMAND | MF_CHECKED)) << "the state before";
  Os_EnableMenuItem(m, 12, MF_BYCOMMAND | MF_GRAYED);
  EXPECT_TRUE(GetMenuState(m, 10, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_TRUE(GetMenuState(m, 12, MF_BYCOMMAND) & MF_GRAYED);
  MENUITEMINFOW info = {};
  info.cbSize = sizeof info;
  info.fMask = MIIM_STRING;
  info.dwTypeData = const_cast<wchar_t*>(L"Renamed");
  ASSERT_TRUE(Os_SetMenuItemInfo(m, 10, FALSE, &info));
  GetMenuStringW(m, 10, text, 32, MF_BYCOMMAND);
  EXPECT_EQ(std::wstring(L"Renamed"), text);
  ASSERT_TRUE(Os_RemoveMenu(m, 0, MF_BYPOSITION));
  EXPECT_EQ(1, GetMenuItemCount(m));
  EXPECT_TRUE(Os_DestroyMenu(m));
}

// A private profile written and read back; a result buffer of 600 units
// works on this (wide) build.
TEST(OsUiProfile, PrivateProfileRoundTrip) {
  wch folder[OS_MAX_PATH], file[OS_MAX_PATH];
  ASSERT_EQ(0, Os_GetTempFolder(folder, OS_MAX_PATH));
  Str_Copy(file, folder);
  Str_Append(file, u"osui_profile_test.ini");
  Os_Remove(file);
  const std::u16string value(500, u'v');
  ASSERT_TRUE(Os_WritePrivateProfileString(u"Section", u"Text", value.c_str(), file));
  ASSERT_TRUE(Os_WritePrivateProfileString(u"Section", u"Number", u"42", file));
  wch buf[600];
  EXPECT_EQ(500u, Os_GetPrivateProfileString(u"Section", u"Text", u"", buf, 600, file));
  EXPECT_EQ(value, std::u16string(buf));
  EXPECT_EQ(3u, Os_GetPrivateProfileString(u"Section", u"Missing", u"def", buf, 600, file));
  EXPECT_EQ(std::u16string(u"def"), std::u16string(buf));
  EXPECT_EQ(42u, Os_GetPrivateProfileInt(u"Section", u"Number", 7, file));
  EXPECT_EQ(7u, Os_GetPrivateProfileInt(u"Section", u"Missing", 7, file));
  EXPECT_EQ(0, Os_Remove(file));
}

TEST(OsUiPainting, FontsMeasureTextOnAMemoryDc) {
  HDC screen = Os_GetDC(nullptr);
  ASSERT_NE(nullptr, screen);
  HDC mem = Os_CreateCompatibleDC(screen);
  HBITMAP bmp = Os_CreateCompatibleBitmap(screen, 64, 16);
  HFONT font = Os_CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Tahoma");
  ASSERT_NE(nullptr, mem);
  ASSERT_NE(nullptr, font);
  HGDIOBJ oldBmp = Os_SelectObject(mem, bmp);
  HGDIOBJ oldFont = Os_SelectObject(mem, font);
  SIZE one, three;
  ASSERT_TRUE(Os_GetTextExtentPoint32(mem, u"W", 1, &one));
  ASSERT_TRUE(Os_GetTextExtentPoint32(mem, u"WWW", 3, &three));
  EXPECT_GT(one.cx, 0);
  EXPECT_EQ(3 * one.cx, three.cx);
  // Text drawn opaque on white changes pixels in the box it names.
  RECT all = {0, 0, 64, 16};
  Os_SetBkColor(mem, RGB(255, 255, 255));
  Os_ExtTextOut(mem, 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);
  EXPECT_EQ(RGB(255, 255, 255), GetPixel(mem, 5, 5));
  Os_SetTextColor(mem, RGB(0, 0, 0));
  Os_SetTextAlign(mem, TA_LEFT | TA_TOP);
  Os_ExtTextOut(mem, 0, 0, ETO_OPAQUE, &all, u"WWW", 3, nullptr);
  int dark = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 64; ++x) dark += GetPixel(mem, x, y) == RGB(0, 0, 0);
  EXPECT_GT(dark, 0);
  Os_SelectObject(mem, oldFont);
  Os_SelectObject(mem, oldBmp);
  Os_DeleteObject(font);
  Os_DeleteObject(bmp);
  Os_DeleteDC(mem);
  Os_ReleaseDC(nullptr, screen);
}

// The pixels of a top-down bitmap are its words in order: the first is the
// top-left pixel, the last row the bottom one, blue in the low byte; a
// size no bitmap can have gives none.
TEST(OsUiPainting, TopDownBitmapPixelsAreItsWordsInOrder) {
  HDC mem = Os_CreateCompatibleDC(nullptr);
  ASSERT_NE(nullptr, mem);
  void* bits = nullptr;
  HBITMAP bmp = Os_CreateTopDownBitmap(mem, 5, 3, &bits);
  ASSERT_NE(nullptr, bmp);
  ASSERT_NE(nullptr, bits);
  u32* px = static_cast<u32*>(bits);
  for (int i = 0; i < 15; ++i) px[i] = 0x00FFFFFFu;
  px[0] = 0x00112233u;
  px[2 * 5 + 4] = 0x00445566u;
  HGDIOBJ old = Os_SelectObject(mem, bmp);
  EXPECT_EQ(RGB(0x11, 0x22, 0x33), GetPixel(mem, 0, 0));
  EXPECT_EQ(RGB(0x44, 0x55, 0x66), GetPixel(mem, 4, 2));
  EXPECT_EQ(RGB(255, 255, 255), GetPixel(mem, 4, 0));
  // Drawn by the system, read as words.
  SetPixel(mem, 1, 2, RGB(0x77, 0x88, 0x99));
  GdiFlush();
  EXPECT_EQ(0x778899u, px[2 * 5 + 1] & 0xFFFFFFu);
  Os_SelectObject(mem, old);
  Os_DeleteObject(bmp);
  for (const int w : {0, -4}) {
    bits = &bits;
    EXPECT_EQ(nullptr, Os_CreateTopDownBitmap(mem, w, 3, &bits)) << w;
    EXPECT_EQ(nullptr, bits) << w;
  }
  Os_DeleteDC(mem);
}

unsigned Spin(void* arg) {
  static_cast<std::atomic<int>*>(arg)->store(1);
  for (;;) Os_Sleep(10);
}

TEST(OsUiThreads, NamedMutexAndTerminatedThread) {
  OsHandle a = Os_CreateMutex(FALSE, u"orba_osui_test_mutex");
  ASSERT_NE(nullptr, a);
  EXPECT_NE(DWORD(ERROR_ALREADY_EXISTS), Os_GetLastError());
  OsHandle b = Os_CreateMutex(FALSE, u"orba_osui_test_mutex");
  ASSERT_NE(nullptr, b);
  EXPECT_EQ(DWORD(ERROR_ALREADY_EXISTS), Os_GetLastError()) << "a second start finds the first";
  EXPECT_EQ(OS_WAIT_OBJECT_0, Os_WaitForSingleObject(a, 1000));
  EXPECT_TRUE(Os_ReleaseMutex(a));
  EXPECT_FALSE(Os_ReleaseMutex(a)) << "not owned any more";
  Os_CloseHandle(b);
  Os_CloseHandle(a);

  std::atomic<int> started{0};
  OsHandle t = Os_StartThread(Spin, &started, 1);
  ASSERT_NE(nullptr, t);
  EXPECT_TRUE(Os_SetThreadPriority(t, THREAD_PRIORITY_BELOW_NORMAL));
  for (int i = 0; i < 1000 && !started; ++i) Os_Sleep(10);
  EXPECT_EQ(OS_WAIT_TIMEOUT, Os_WaitForSingleObject(t, 0));
  ASSERT_TRUE(Os_TerminateThread(t));
  EXPECT_EQ(OS_WAIT_OBJECT_0, Os_WaitForSingleObject(t, 10000));
  DWORD code = 99;
  GetExitCodeThread(static_cast<HANDLE>(t), &code);
  EXPECT_EQ(0u, code);
  Os_CloseHandle(t);
}

TEST(OsUiSystem, SmallQueries) {
  struct {
    int n, num, den, want;
  } cases[] = {{5, 1, 2, 3}, {-5, 1, 2, -3}, {100, 96, 72, 133}, {1, 1, 0, -1}};
  for (const auto& c : cases) EXPECT_EQ(c.want, Os_MulDiv(c.n, c.num, c.den)) << c.n << "*" << c.num << "/" << c.den;
  const char16_t text[] = u"Plain text in UTF-16";
  EXPECT_TRUE(Os_IsTextUnicode(text, int(sizeof text - 2), nullptr));
  wch sep[8];
  EXPECT_GE(Os_GetLocaleInfo(Os_GetUserDefaultLCID(), LOCALE_SDECIMAL, sep, 8), 2);
  EXPECT_EQ(0, Os_GetLocaleInfo(Os_GetUserDefaultLCID(), LOCALE_SENGLANGUAGE, sep, 1));
  EXPECT_EQ(DWORD(ERROR_INSUFFICIENT_BUFFER), Os_GetLastError());
  const wch* line = Os_GetCommandLine();
  ASSERT_NE(nullptr, line);
  EXPECT_GT(Str_Len(line), 0);
  SYSTEM_INFO si;
  Os_GetSystemInfo(&si);
  EXPECT_GE(si.dwNumberOfProcessors, 1u);
  RECT work;
  ASSERT_TRUE(Os_SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_GT(work.right, work.left);
  EXPECT_EQ(nullptr, Os_LoadMenu(0xFFF0)) << "no such menu";
  EXPECT_NE(nullptr, Os_LoadCursor(nullptr, MAKEINTRESOURCEW(32512)));
}

// Framed top-level windows as a program has them: a frame, a view and a
// dialog it owns (the dialog owned by the view), and a window of its own.
// Destroying a shown window takes it and everything it owns, and nothing
// else; a window of another thread is refused and left as it was.
LRESULT CALLBACK PlainProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcW(w, msg, wp, lp); }

HWND Framed(HWND owner) {
  static ATOM cls = 0;
  if (!cls) {
    WNDCLASSW c = {};
    c.lpfnWndProc = PlainProc;
    c.hInstance = GetModuleHandleW(nullptr);
    c.lpszClassName = L"OrbaOsUiFramed";
    cls = RegisterClassW(&c);
  }
  HWND w = Os_CreateWindow(L"OrbaOsUiFramed", u"", WS_OVERLAPPEDWINDOW, 0, 0, 200, 150, owner, nullptr, nullptr);
  if (w) Os_ShowWindow(w, SW_SHOW);
  return w;
}

TEST(OsUiDestroy, ShownWindowGoesWithWhatItOwnsAndNothingElse) {
  HWND frame = Framed(nullptr), other = Framed(nullptr);
  HWND view = Framed(frame);
  HWND box = Framed(view);
  HWND child = Os_CreateWindowEx(0, L"static", u"", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, view, nullptr, nullptr);
  ASSERT_TRUE(frame && other && view && box && child);

  // A child on its own: its parent stays shown.
  ASSERT_TRUE(Os_DestroyWindow(child));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_TRUE(IsWindowVisible(view));

  // The view with its dialog; another window of the program is active.
  Os_SetActiveWindow(view);
  ASSERT_TRUE(Os_DestroyWindow(view));
  EXPECT_FALSE(IsWindow(view));
  EXPECT_FALSE(IsWindow(box));
  EXPECT_TRUE(IsWindowVisible(frame));
  EXPECT_TRUE(IsWindowVisible(other));
  const HWND active = GetActiveWindow();
  EXPECT_TRUE(active == frame || active == other) << active;

  // A hidden owner takes its shown owned window too.
  HWND late = Framed(frame);
  ASSERT_NE(nullptr, late);
  Os_ShowWindow(frame, SW_HIDE);
  ASSERT_TRUE(Os_DestroyWindow(frame));
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_FALSE(IsWindow(late));
  EXPECT_TRUE(IsWindowVisible(other)) << "a window the destroyed one does not own stays shown";
  Os_DestroyWindow(other);
}

struct Foreign {
  HWND window = nullptr;
  HANDLE made = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
};

DWORD WINAPI ForeignThread(void* arg) {
  Foreign* f = static_cast<Foreign*>(arg);
  f->window = Framed(nullptr);
  SetEvent(f->made);
  // Serves its window's messages until told to end.
  while (MsgWaitForMultipleObjects(1, &f->done, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
  }
  DestroyWindow(f->window);
  return 0;
}

TEST(OsUiDestroy, AnotherThreadsWindowIsRefusedAndStaysShown) {
  Foreign f;
  HANDLE t = CreateThread(nullptr, 0, ForeignThread, &f, 0, nullptr);
  ASSERT_NE(nullptr, t);
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(f.made, 30000));
  ASSERT_NE(nullptr, f.window);
  EXPECT_FALSE(Os_DestroyWindow(f.window));
  EXPECT_TRUE(IsWindow(f.window));
  EXPECT_TRUE(IsWindowVisible(f.window));
  SetEvent(f.done);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(t, 30000));
  CloseHandle(t);
  CloseHandle(f.made);
  CloseHandle(f.done);
}

}  // namespace
