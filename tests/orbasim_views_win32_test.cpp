// The view's scroll bars, the keys of the about box's ticker, F1 with its
// modifiers in a dialog and the help windows at exit, in the real program:
// the bars move the cursor as the keys do and Backspace goes back over
// them; while the ticker runs Enter and Escape only stop it; Ctrl+F1 asks
// the dialog for its own help and Shift+F1 opens the index; the goodbye
// box comes with no help window left over it; behind a dialog a view's
// caption refuses the mouse as the panel does; "*" typed on the main
// keyboard zooms in and places nothing.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "resources/resid.h"
#include "tests/e2e_win32.h"

namespace {

// The cursor of the active view as the go-to dialog shows it.
POINT Cursor(const Program& p, HWND view) {
  const std::wstring cell = CursorCell(p, view);
  POINT c = {-1, -1};
  const size_t comma = cell.find(L',');
  if (comma != std::wstring::npos) c = {std::stol(cell.substr(0, comma)), std::stol(cell.substr(comma + 1))};
  return c;
}

// Waits until the active view's cursor stands at x, y; false when it does not come.
bool WaitCursor(const Program& p, HWND view, LONG x, LONG y, POINT* seen) {
  return WaitFor(10000, [&] {
    *seen = Cursor(p, view);
    return seen->x == x && seen->y == y;
  });
}

bool Visible(const std::vector<HWND>& windows) {
  for (HWND w : windows)
    if (IsWindowVisible(w)) return true;
  return false;
}

// The tab the help window's navigation pane shows: 0 the contents (a
// topic), 1 the index; -1 without a pane.
int HelpTab(HWND help) {
  HWND tabs = FindWindowExW(FindWindowExW(help, nullptr, L"HH Child", nullptr), nullptr, L"SysTabControl32", nullptr);
  return tabs ? int(SendMessageW(tabs, TCM_GETCURSEL, 0, 0)) : -1;
}

HWND WaitHelp(const Program& p) {
  HWND help = nullptr;
  WaitFor(20000, [&] {
    for (HWND w : Windows(p, L"HH Parent"))
      if (IsWindowVisible(w)) help = w;
    return help != nullptr;
  });
  return help;
}

void CloseHelp(const Program& p, HWND help) {
  PostMessageW(help, WM_CLOSE, 0, 0);
  WaitFor(10000, [&] { return !Visible(Windows(p, L"HH Parent")); });
}

}  // namespace

// A page of the horizontal bar moves cursor and view by the view's width
// less a cell; Backspace goes back over it; a line of the vertical bar
// moves the cursor a cell, the thumb puts it where the thumb stands.
TEST(OrbasimViews, ScrollBarsMoveTheCursorAndBackspaceGoesBack) {
  const std::wstring dir = CopyProgramFolder(nullptr);
  Program p;
  HWND view = StartWithActiveView(p, dir);
  ASSERT_NE(nullptr, view);
  const POINT start = Cursor(p, view);
  ASSERT_GE(start.x, 0);
  RECT client;
  GetClientRect(view, &client);
  const LONG cols = (client.right + 31) / 32;  // the first view shows scale 1 pictures

  POINT seen;
  PostMessageW(view, WM_HSCROLL, SB_PAGEDOWN, 0);
  EXPECT_TRUE(WaitCursor(p, view, start.x + cols - 1, start.y, &seen))
      << "a page of the bar moved the cursor to " << seen.x << "," << seen.y << " from " << start.x << "," << start.y
      << " (" << cols << " cells across)";
  ShotAfter(1000, "views_bar_page");
  Key(view, VK_BACK);
  EXPECT_TRUE(WaitCursor(p, view, start.x, start.y, &seen)) << "Backspace after the page: " << seen.x << "," << seen.y;

  PostMessageW(view, WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_TRUE(WaitCursor(p, view, start.x, start.y + 1, &seen)) << "a line down: " << seen.x << "," << seen.y;
  PostMessageW(view, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 20000), 0);
  EXPECT_TRUE(WaitCursor(p, view, 20000, start.y + 1, &seen)) << "the thumb: " << seen.x << "," << seen.y;
  CloseProgram(p);
}

// "*" typed on the main keyboard (Shift with the 8 key) zooms the view in
// and changes nothing in the layout: the 8 key's own key-down placed the
// palette's piece 8 at the cursor before, at every step of the zoom.
TEST(OrbasimViews, StarOnTheMainKeyboardZoomsInAndPlacesNothing) {
  const std::wstring dir = CopyProgramFolder(nullptr);
  Program p;
  HWND view = StartWithActiveView(p, dir);
  ASSERT_NE(nullptr, view);
  ASSERT_NE(std::wstring::npos, Caption(view).find(L"1:1")) << "the first view at scale 1: " << Caption(view).c_str();
  const POINT start = Cursor(p, view);
  PressKeys({VK_SHIFT, '8'});
  EXPECT_TRUE(WaitFor(10000, [&] { return Caption(view).find(L"2:1") != std::wstring::npos; }))
      << "not zoomed in: " << Caption(view).c_str();
  ShotAfter(1000, "views_star_zoom");
  EXPECT_EQ(std::wstring::npos, Caption(view).find(L"(changed)")) << "the layout changed: " << Caption(view).c_str();
  POINT seen = Cursor(p, view);
  EXPECT_TRUE(seen.x == start.x && seen.y == start.y) << "the cursor moved to " << seen.x << "," << seen.y;
  CloseProgram(p);
}

// While the ticker runs, Escape and Enter stop it and the box stays open;
// once stopped, Enter closes the box as its default button.
TEST(OrbasimViews, KeysStopTheTickerAndNothingElse) {
  const std::wstring dir = CopyProgramFolder(nullptr);
  Program p;
  HWND view = StartWithActiveView(p, dir);
  ASSERT_NE(nullptr, view);
  HWND d = OpenDialog(p, view, CMD_ABOUT, L"About ORBA");
  ASSERT_NE(nullptr, d);
  SetForegroundWindow(d);
  WaitFor(5000, [&] { return GetForegroundWindow() == d; });
  WaitScreenStill(10000);
  int w = 0, h = 0;
  const std::vector<unsigned> still = Pixels(d, &w, &h);
  for (WORD key : {WORD(VK_ESCAPE), WORD(VK_RETURN)}) {
    PressKeys({VK_CONTROL, VK_F11});
    ASSERT_TRUE(WaitFor(10000, [&] { return Differences(Pixels(d, &w, &h), still) > still.size() / 4; }))
        << "the ticker does not scroll the box";
    ShotAfter(1000, "views_ticker");
    PressKeys({key});
    EXPECT_TRUE(WaitFor(10000, [&] { return !IsWindow(d) || Differences(Pixels(d, &w, &h), still) < still.size() / 10; }))
        << "key " << key << " did not stop the ticker";
    ASSERT_TRUE(IsWindow(d) && IsWindowVisible(d)) << "key " << key << " closed the box while the ticker ran";
  }
  PressKeys({VK_RETURN});
  EXPECT_TRUE(WaitFor(10000, [&] { return !IsWindow(d); })) << "Enter does not close the box once the ticker stopped";
  CloseProgram(p);
}

// In the about box (no help of its own): Ctrl+F1 opens nothing, Shift+F1
// the index (the window with the navigation pane), F1 the box's page
// (without it).
TEST(OrbasimViews, F1InADialogFollowsItsModifiers) {
  const std::wstring dir = CopyProgramFolder(nullptr);
  Program p;
  HWND view = StartWithActiveView(p, dir);
  ASSERT_NE(nullptr, view);
  HWND d = OpenDialog(p, view, CMD_ABOUT, L"About ORBA");
  ASSERT_NE(nullptr, d);
  SetForegroundWindow(d);
  WaitFor(5000, [&] { return GetForegroundWindow() == d; });

  PressKeys({VK_F1});
  HWND help = WaitHelp(p);
  ASSERT_NE(nullptr, help) << "F1 opened no help window";
  EXPECT_TRUE(WaitFor(5000, [&] { return HelpTab(help) == 0; })) << "F1: tab " << HelpTab(help);
  ShotAfter(1000, "views_help_topic");
  CloseHelp(p, help);

  SetForegroundWindow(d);
  WaitFor(5000, [&] { return GetForegroundWindow() == d; });
  PressKeys({VK_CONTROL, VK_F1});
  PressKeys({VK_SHIFT, VK_F1});
  help = WaitHelp(p);
  ASSERT_NE(nullptr, help) << "Shift+F1 opened no help window";
  EXPECT_TRUE(WaitFor(5000, [&] { return HelpTab(help) == 1; }))
      << "Ctrl+F1 then Shift+F1: the window shows tab " << HelpTab(help) << ", not the index";
  ShotAfter(1000, "views_help_index");
  CloseHelp(p, help);
  ASSERT_TRUE(Press(d, IDOK));
  CloseProgram(p);
}

// The cursor the mouse shows at a screen point once it rests there.
HCURSOR CursorAt(POINT at) {
  SetCursorPos(at.x + 1, at.y);
  SetCursorPos(at.x, at.y);
  HCURSOR shown = nullptr;
  WaitFor(3000, [&] {
    CURSORINFO ci = {};
    ci.cbSize = sizeof ci;
    if (!GetCursorInfo(&ci)) return false;
    const bool same = shown == ci.hCursor;
    shown = ci.hCursor;
    return same && shown != nullptr;
  });
  return shown;
}

// Behind an open dialog the view's caption shows the refusal cursor the
// panel shows, not the arrow.
TEST(OrbasimViews, AViewsCaptionRefusesTheMouseBehindADialog) {
  const std::wstring dir = CopyProgramFolder(nullptr);
  Program p;
  HWND view = StartWithActiveView(p, dir);
  ASSERT_NE(nullptr, view);
  HWND frame = Windows(p, kFrameClass)[0];
  RECT vr;
  GetWindowRect(view, &vr);
  const POINT caption = {vr.left + 40, vr.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2};
  ASSERT_EQ(HTCAPTION, SendMessageW(view, WM_NCHITTEST, 0, MAKELPARAM(caption.x, caption.y)));
  const HCURSOR free = CursorAt(caption);
  HWND d = OpenDialog(p, view, CMD_ABOUT, L"About ORBA");
  ASSERT_NE(nullptr, d);
  RECT dr, fr;
  GetWindowRect(d, &dr);
  GetWindowRect(frame, &fr);
  ASSERT_FALSE(PtInRect(&dr, caption)) << "the box covers the view's caption";
  POINT panel = {fr.left + 10, fr.bottom - 10};
  ASSERT_EQ(frame, WindowFromPoint(panel));
  const HCURSOR refused = CursorAt(panel);
  ASSERT_NE(free, refused) << "the panel shows the arrow behind the box";
  EXPECT_EQ(refused, CursorAt(caption)) << "the view's caption does not refuse the mouse behind the box";
  ASSERT_TRUE(Press(d, IDOK));
  CloseProgram(p);
}

// With the running-time notice on, closing the program closes the help
// windows before the notice comes.
TEST(OrbasimViews, TheExitNoticeComesWithNoHelpWindowOpen) {
  const std::wstring dir = CopyProgramFolder(nullptr);
  WriteSettings(dir, "[ORBA_385]\r\nEndeF=E\r\n");
  Program p;
  HWND view = StartWithActiveView(p, dir);
  ASSERT_NE(nullptr, view);
  // F1 with the panel active: the help window is the frame's, which stays
  // until after the notice (a view's goes with the view).
  HWND frame = Windows(p, kFrameClass)[0];
  SendMessageW(frame, WM_COMMAND, CMD_ACTIVATE_FRAME, 0);
  SetForegroundWindow(frame);
  WaitFor(5000, [&] { return GetForegroundWindow() == frame; });
  PressKeys({VK_F1});
  ASSERT_NE(nullptr, WaitHelp(p)) << "F1 in the panel opened no help window";
  PostMessageW(frame, WM_CLOSE, 0, 0);
  HWND box = nullptr;
  ASSERT_TRUE(WaitFor(20000, [&] {
    for (HWND w : Windows(p, L"#32770"))
      if (IsWindowVisible(w)) box = w;
    return box != nullptr;
  })) << "no exit notice";
  ShotAfter(1000, "views_exit_notice");
  EXPECT_FALSE(Visible(Windows(p, L"HH Parent"))) << "a help window stands over the exit notice";
  Press(box, IDOK);
  EXPECT_EQ(0u, p.WaitExit(20000));
}
