// The layout text, buffer stop, font and about dialogs in the real
// program: each opens from its menu command (the buffer stop from its cell
// action), a refused value shows its numbered message, F1 opens the help
// file at the dialog's page (and in a view at the view's), the palette keys
// and the panel's palette scroll bars turn the palette, and what was
// changed is in the saved layout, the settings file or the dialog opened
// again.
#include <windows.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "dialogs/fontdlg.h"
#include "dialogs/posdlg.h"
#include "dialogs/prelldlg.h"
#include "dialogs/txtdlg.h"
#include "model/grid.h"
#include "model/layfile.h"
#include "model/prlb.h"
#include "model/txt.h"
#include "platform/fio.h"
#include "render/map.h"
#include "resources/resid.h"
#include "shell/wire.h"
#include "tests/e2e_win32.h"
#include "tests/test_util.h"

namespace {

// Collects the scroll bars among a window's children (an enumeration
// callback: the 32-bit build needs its calling convention, which a lambda
// does not have).
BOOL CALLBACK AddScrollBar(HWND c, LPARAM out) {
  wchar_t cls[32];
  GetClassNameW(c, cls, 32);
  if (_wcsicmp(cls, L"ScrollBar") == 0) reinterpret_cast<std::vector<HWND>*>(out)->push_back(c);
  return TRUE;
}

// A visible window of the program of the class, other than the given ones.
HWND WaitWindowOf(const Program& p, const wchar_t* cls, DWORD ms) {
  HWND found = nullptr;
  WaitFor(ms, [&] {
    const std::vector<HWND> w = Windows(p, cls);
    found = w.empty() ? nullptr : w[0];
    return found != nullptr;
  });
  return found;
}

// A layout with a buffer stop (kinds 0..11) under the cursor and empty
// cells to its right, written into the program folder.
const int kRow = 16390, kStopX = 16384, kTextX = 16386;
void WriteLayout(const std::wstring& dir, const wchar_t* name) {
  ASSERT_EQ(0, StartTestLayout());
  ASSERT_EQ(1, Grid_SetCell(kStopX, kRow, 0, 4096 + 168));
  MapView& v = g_mapViews[0];
  v.originX = kStopX - 8, v.originY = kRow - 8, v.cursorX = kStopX, v.cursorY = kRow, v.level = 0;
  ASSERT_EQ(0, WriteTestLayout(dir, name));
  v = MapView{};
  Grid_Clear();
}

// In the open font list d: the first font's button opens the system's
// chooser, where the size is confirmed; the list that opens again, once it
// shows that size (null when it does not).
HWND ChooseFirstFontSize(const Program& p, HWND d, const wchar_t* points) {
  PostMessageW(d, WM_COMMAND, FND_BTN_FIRST + 1, 0);
  // The system's chooser: the dialog that is not the list.
  HWND chooser = nullptr;
  std::wstring seen;
  WaitFor(20000, [&] {
    seen.clear();
    for (HWND w : Windows(p, L"#32770")) {
      seen += Caption(w) + L"|";
      if (!Contains(Caption(w), L"Fonts")) chooser = w;
    }
    return chooser != nullptr;
  });
  EXPECT_NE(nullptr, chooser) << "no font chooser: " << testing::PrintToString(seen);
  if (!chooser) return nullptr;
  ShotAfter(500, "misc_font_chooser");
  HWND size = GetDlgItem(chooser, cmb3);  // the size box
  SendMessageW(size, CB_SELECTSTRING, WPARAM(-1), LPARAM(points));
  SendMessageW(chooser, WM_COMMAND, MAKEWPARAM(cmb3, CBN_SELCHANGE), LPARAM(size));
  PostMessageW(chooser, WM_COMMAND, IDOK, 0);
  d = WaitDialog(p, L"Fonts");
  if (!d) return nullptr;
  const std::wstring shown = std::wstring(points) + L" pt";
  WaitFor(5000, [&] { return Contains(ItemText(d, FND_ID_SAMPLE + 1), shown); });
  EXPECT_TRUE(Contains(ItemText(d, FND_ID_SAMPLE + 1), shown)) << testing::PrintToString(ItemText(d, FND_ID_SAMPLE + 1));
  return d;
}

bool SameRect(HWND w, const RECT& r) {
  RECT now;
  return GetWindowRect(w, &now) && EqualRect(&now, &r);
}

}  // namespace

// A view left in the track-only look (flag letter N) opens in it again: the
// first CMD_TOGGLE_OVERLAY shows the ground detail, the second the start's look.
TEST(OrbasimMisc, AViewOpensInTheTrackOnlyLookItWasLeftIn) {
  const std::wstring dir = CopyProgramFolder(nullptr);
  WriteSettings(dir, "[ORBA_385]\r\nEndeF=q\r\nFenster1=90,180,520,360,N,101,N\r\n");
  Program p;
  HWND view = StartWithActiveView(p, dir);
  ASSERT_NE(nullptr, view);
  ASSERT_TRUE(WaitScreenStill(5000));
  int w, h;
  const std::vector<unsigned> trackOnly = Pixels(view, &w, &h);
  Shot("trackonly_restored");
  PostMessageW(view, WM_COMMAND, CMD_TOGGLE_OVERLAY, 0);
  EXPECT_TRUE(WaitFor(10000, [&] { return Differences(Pixels(view, &w, &h), trackOnly) > 0; }))
      << "the first overlay command changes nothing: the view showed full detail";
  Shot("trackonly_off");
  PostMessageW(view, WM_COMMAND, CMD_TOGGLE_OVERLAY, 0);
  EXPECT_TRUE(WaitFor(10000, [&] { return Differences(Pixels(view, &w, &h), trackOnly) == 0; }))
      << "the second overlay command does not give the start's look back";
  CloseProgram(p);
}

// While a dialog is open a click on another view is refused: the dialog
// keeps the keyboard, so a key typed after the click lands in its field.
TEST(OrbasimMisc, AClickOnAViewBehindADialogIsRefused) {
  const std::wstring dir = CopyProgramFolder(nullptr);
  Program p;
  HWND first = StartWithActiveView(p, dir);
  ASSERT_NE(nullptr, first);
  SendMessageW(first, WM_COMMAND, CMD_NEW_VIEW, 0);
  ASSERT_TRUE(WaitFor(10000, [&] { return Windows(p, kViewClass).size() == 2; }));
  HWND second = nullptr;
  for (HWND v : Windows(p, kViewClass))
    if (v != first) second = v;
  ASSERT_NE(nullptr, second);
  SetForegroundWindow(second);
  ASSERT_TRUE(WaitFor(5000, [&] { return GetForegroundWindow() == second; }));
  HWND d = OpenDialog(p, second, CMD_GOTO_POSITION, L"Go to a position");
  ASSERT_NE(nullptr, d);
  ASSERT_TRUE(WaitFor(5000, [&] { return GetForegroundWindow() == d; }));
  HWND field = GetDlgItem(d, POS_GO_X);
  SetWindowTextW(field, L"");
  SetFocus(field);
  RECT r;
  GetWindowRect(first, &r);
  // Inside the first view's client, away from the dialog.
  POINT at = {r.left + 40, r.bottom - 60};
  RECT dr;
  GetWindowRect(d, &dr);
  if (PtInRect(&dr, at)) at = {r.left + 40, r.top + 60};
  SetCursorPos(at.x, at.y);
  mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
  mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
  keybd_event('7', 0, 0, 0);
  keybd_event('7', 0, KEYEVENTF_KEYUP, 0);
  EXPECT_TRUE(WaitFor(10000, [&] { return ItemText(d, POS_GO_X) == L"7"; }))
      << "the key after the click did not reach the dialog: the click activated the view";
  EXPECT_NE(first, GetForegroundWindow());
  Press(d, IDCANCEL);
  CloseProgram(p);
}

// What a user arranged comes back at the next start: the view's place and
// size, the clock window shown where it was left, a font chosen; a language
// file that failed to load is not named again.
TEST(OrbasimMisc, WindowPlacesTheClockAndAFontComeBackAfterARestart) {
  const std::wstring dir = CopyProgramFolder(nullptr);
  // A language file that cannot be loaded: the default's name comes back.
  WriteSettings(dir, "[ORBA_385]\r\nEndeF=q\r\nSprache_P=nosuch.lng\r\n");
  const RECT viewRect = {90, 180, 610, 540}, clockRect = {640, 60, 790, 130};
  {
    Program p;
    HWND view = StartWithActiveView(p, dir);
    ASSERT_NE(nullptr, view);
    MoveWindow(view, viewRect.left, viewRect.top, viewRect.right - viewRect.left, viewRect.bottom - viewRect.top, TRUE);
    ASSERT_TRUE(WaitFor(5000, [&] { return SameRect(view, viewRect); }));
    PostMessageW(view, WM_COMMAND, CMD_CLOCK_WINDOW, 0);
    HWND clock = WaitWindowOf(p, kClockClass, 10000);
    ASSERT_TRUE(clock && IsWindowVisible(clock)) << "the clock window does not open";
    MoveWindow(clock, clockRect.left, clockRect.top, clockRect.right - clockRect.left,
               clockRect.bottom - clockRect.top, TRUE);
    ASSERT_TRUE(WaitFor(5000, [&] { return SameRect(clock, clockRect); }));
    HWND d = OpenDialog(p, view, CMD_FONTS, L"Fonts");
    ASSERT_NE(nullptr, d);
    d = ChooseFirstFontSize(p, d, L"14");
    ASSERT_NE(nullptr, d);
    ASSERT_TRUE(Press(d, IDOK));
    Shot("restart_before");
    CloseProgram(p);
  }
  const std::wstring settings = SettingsText(dir);
  EXPECT_TRUE(Contains(settings, L"\r\nFenster1=90,180,520,360,N,101,M\r\n")) << std::string(settings.begin(), settings.end());
  EXPECT_TRUE(Contains(settings, L"\r\nFensterU=E,640,60,150,70\r\n"));
  EXPECT_TRUE(Contains(settings, L"\r\nSprache_P=orba.lng\r\n"));

  Program p;
  HWND view = StartWithActiveView(p, dir);
  ASSERT_NE(nullptr, view);
  EXPECT_TRUE(SameRect(view, viewRect)) << "the view is not where it was left";
  HWND clock = WaitWindowOf(p, kClockClass, 10000);
  EXPECT_TRUE(clock && IsWindowVisible(clock)) << "the clock window shown at exit is not shown again";
  if (clock) {
    EXPECT_TRUE(SameRect(clock, clockRect)) << "the clock window is not where it was left";
  }
  HWND d = OpenDialog(p, view, CMD_FONTS, L"Fonts");
  ASSERT_NE(nullptr, d);
  WaitFor(5000, [&] { return Contains(ItemText(d, FND_ID_SAMPLE + 1), L"14 pt"); });
  EXPECT_TRUE(Contains(ItemText(d, FND_ID_SAMPLE + 1), L"14 pt")) << "the chosen font: " << testing::PrintToString(ItemText(d, FND_ID_SAMPLE + 1));
  Shot("restart_after");
  ASSERT_TRUE(Press(d, IDCANCEL));
  CloseProgram(p);
}

// The viewer keeps settings of its own, "orbaview.ini". Where it has none
// yet it starts on the simulator's "orba.ini" of its folder, which it never
// writes: what it read there comes back in its own file at exit.
TEST(OrbasimMisc, TheViewerStartsOnTheSimulatorsSettingsAndWritesOnlyItsOwn) {
  const std::wstring dir = CopyProgramFolder(nullptr);
  ASSERT_FALSE(Exists(dir + L"orbaview.ini"));
  WriteSettings(dir, "[ORBA_385]\r\nEndeF=q\r\nDateiZahl=7\r\nZeitTrenn=2e\r\n");
  const std::string simulators = ReadBytes(dir + L"orba.ini");
  {
    Program p;
    ASSERT_TRUE(p.Start(dir, L"/Q /STOP", L"orbaview.exe"));
    ASSERT_TRUE(WaitFor(60000, [&] { return !Windows(p, kFrameClass).empty(); })) << "the viewer shows no window";
    WaitScreenStill(1000);
    Shot("viewer_settings");
    CloseProgram(p);
  }
  EXPECT_EQ(simulators, ReadBytes(dir + L"orba.ini")) << "the viewer wrote the simulator's settings";
  const std::wstring own = SettingsText(dir, L"orbaview.ini");
  EXPECT_TRUE(Contains(own, L"\r\nDateiZahl=7\r\n")) << std::string(own.begin(), own.end());
  EXPECT_TRUE(Contains(own, L"\r\nZeitTrenn=2e\r\n")) << std::string(own.begin(), own.end());
}

TEST(OrbasimMisc, TextBufferStopFontAndAboutDialogsOpenCheckAndKeepTheirValues) {
  const std::wstring dir = CopyProgramFolder(nullptr);
  const std::wstring file = dir + L"misc.nt3";
  WriteLayout(dir, L"misc_in.nt3");
  if (HasFatalFailure()) return;
  Program p;
  ASSERT_TRUE(p.Start(dir, L"/Q /STOP misc_in.nt3"));
  HWND view = WaitView(p);
  ASSERT_NE(nullptr, view);
  SendMessageW(Windows(p, kFrameClass)[0], WM_COMMAND, CMD_ACTIVATE_FRAME + 1, 0);  // view 1 active
  WaitScreenStill(2000);

  // The buffer stop under the cursor, from the cell action: a wait of 601
  // is refused with 385; 90 seconds and the next kind are stored.
  Key(view, VK_RETURN);
  HWND d = WaitDialog(p, L"Buffer stop");
  ASSERT_NE(nullptr, d) << "the cell action opens no buffer stop dialog";
  ShotAfter(500, "misc_buffer_stop");
  SetDlgItemTextW(d, PRD_ID_VALUE, L"601");
  PostMessageW(d, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(AcknowledgeBox(p, L"385"));
  HWND again = WaitDialog(p, L"Buffer stop", d);
  ASSERT_NE(nullptr, again) << "the dialog does not open again";
  EXPECT_EQ(L"601", ItemText(again, PRD_ID_VALUE)) << "the typed wait is kept";
  SetDlgItemTextW(again, PRD_ID_VALUE, L"90");
  SendMessageW(again, WM_VSCROLL, SB_LINEDOWN, LPARAM(GetDlgItem(again, IDC_RANGE_BAR)));
  ASSERT_TRUE(Press(again, IDOK));

  // F1 in a dialog opens the help file at the dialog's page.
  d = OpenDialog(p, view, CMD_ABOUT, L"About ORBA");
  ASSERT_NE(nullptr, d);
  ShotAfter(500, "misc_about");
  PostMessageW(GetDlgItem(d, IDOK), WM_KEYDOWN, VK_F1, 0);
  HWND help = WaitWindowOf(p, L"HH Parent", 20000);
  ASSERT_NE(nullptr, help) << "F1 opened no help window";
  ShotAfter(1500, "misc_help");
  EXPECT_TRUE(WaitFor(1500, [&] { return Contains(Caption(help), L"ORBA Help"); })) << "caption: " << testing::PrintToString(Caption(help));
  PostMessageW(help, WM_CLOSE, 0, 0);
  WaitFor(10000, [&] { return Windows(p, L"HH Parent").empty(); });

  // Ctrl+F11 starts the ticker: the box scrolls; a click stops it and the
  // picture comes back.
  SetForegroundWindow(d);
  WaitFor(5000, [&] { return GetForegroundWindow() == d; });
  int w = 0, h = 0;
  // The box as it stands once the closed help window's area is painted
  // again.
  WaitScreenStill(10000);
  const std::vector<unsigned> still = Pixels(d, &w, &h);
  PressKeys({VK_CONTROL, VK_F11});
  EXPECT_TRUE(WaitFor(10000, [&] { return Differences(Pixels(d, &w, &h), still) > still.size() / 4; }))
      << "the ticker does not scroll the box";
  ShotAfter(3000, "misc_about_ticker");
  PostMessageW(d, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
  EXPECT_TRUE(WaitFor(10000, [&] { return Differences(Pixels(d, &w, &h), still) < still.size() / 10; }))
      << "the box is not drawn again after the ticker";
  ASSERT_TRUE(Press(d, IDOK));

  // The layout text two cells right of the stop: "Quay" on a background.
  Key(view, VK_RIGHT);
  Key(view, VK_RIGHT);
  d = OpenDialog(p, view, CMD_TEXT_AT_CURSOR, L"Layout text");
  ASSERT_NE(nullptr, d);
  EXPECT_EQ(L"", ItemText(d, TXD_ID_TEXT));
  EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(d, TXD_ID_BACK_NONE)) << "no background yet";
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, TXD_BTN_BACK_COLOUR)));
  SetDlgItemTextW(d, TXD_ID_TEXT, L"Quay");
  Click(d, TXD_ID_BACK_NONE + 1);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, TXD_BTN_BACK_COLOUR))) << "a background colour can be chosen now";
  ShotAfter(500, "misc_layout_text");
  ASSERT_TRUE(Press(d, IDOK));
  d = OpenDialog(p, view, CMD_TEXT_AT_CURSOR, L"Layout text");
  ASSERT_NE(nullptr, d);
  EXPECT_EQ(L"Quay", ItemText(d, TXD_ID_TEXT)) << "the text was not written at the cursor";
  EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(d, TXD_ID_BACK_NONE + 1));
  ASSERT_TRUE(Press(d, IDCANCEL));

  // The fonts: the defaults button opens the list again; a font's button
  // opens the system's chooser, where a size of 12 is confirmed.
  d = OpenDialog(p, view, CMD_FONTS, L"Fonts");
  ASSERT_NE(nullptr, d);
  ShotAfter(500, "misc_fonts");
  ASSERT_TRUE(Press(d, FND_BTN_DEFAULTS));
  d = WaitDialog(p, L"Fonts", d);
  ASSERT_NE(nullptr, d) << "the list does not open again after the defaults";
  d = ChooseFirstFontSize(p, d, L"12");
  ASSERT_NE(nullptr, d);
  ASSERT_TRUE(Press(d, IDOK));

  // F1 in an open menu of the view shows help too.
  SetForegroundWindow(view);
  WaitFor(5000, [&] { return GetForegroundWindow() == view; });
  WaitScreenStill(500);
  PressKeys({VK_MENU, 'F'});
  WaitScreenStill(1000);
  PressKeys({VK_F1});
  help = WaitWindowOf(p, L"HH Parent", 20000);
  EXPECT_NE(nullptr, help) << "F1 in the File menu opened no help window";
  if (help) {
    PostMessageW(help, WM_CLOSE, 0, 0);
    WaitFor(10000, [&] { return Windows(p, L"HH Parent").empty(); });
  }
  // The menu is closed as a click elsewhere would.
  PostMessageW(view, WM_CANCELMODE, 0, 0);
  EXPECT_TRUE(WaitFor(10000, [&] { return Windows(p, L"#32768").empty(); })) << "the menu stays open";

  // The palette keys in the view and the frame's palette scroll bars turn
  // the palette bar's page and variant on the screen.
  HWND frame = Windows(p, kFrameClass)[0];
  SetForegroundWindow(view);
  WaitFor(5000, [&] { return GetForegroundWindow() == view; });
  int fw = 0, fh = 0;
  auto changes = [&](const std::function<void()>& act, const char* what) {
    const std::vector<unsigned> before = Pixels(frame, &fw, &fh);
    act();
    EXPECT_TRUE(WaitFor(5000, [&] { return Differences(Pixels(frame, &fw, &fh), before) > 0; }))
        << what << " does not change the palette bar";
  };
  changes([] { PressKeys({VK_F8}); }, "F8");
  Shot("misc_palette_f8");
  changes([] { PressKeys({VK_F7}); }, "F7");
  changes([] { PressKeys({VK_F9}); }, "F9");
  Shot("misc_palette_f9");
  // F10 switches the bar option and leaves no menu active: the next key
  // reaches the palette again.
  PressKeys({VK_F10});
  changes([] { PressKeys({VK_F8}); }, "F8 after F10");
  // The scroll bars of fields 3 (the page) and 6 (the variant), clicked on
  // their arrows.
  std::vector<HWND> bars;
  EnumChildWindows(frame, AddScrollBar, LPARAM(&bars));
  // The page bar is the vertical one right of the level bar.
  HWND pageBar = nullptr, variantBar = nullptr;
  LONG pageLeft = 0;
  for (HWND b : bars) {
    RECT r;
    GetWindowRect(b, &r);
    if (!(GetWindowLongW(b, GWL_STYLE) & SBS_VERT)) {
      variantBar = b;
    } else if (!pageBar || r.left > pageLeft) {
      pageBar = b;
      pageLeft = r.left;
    }
  }
  ASSERT_NE(nullptr, pageBar);
  ASSERT_NE(nullptr, variantBar);
  // A click on an arrow given to the bar itself, the button's press and
  // release queued together: the bar cannot see the press held past its
  // repeat delay, as a press through the system's input on a loaded machine
  // can be, and step twice.
  auto clickAt = [](HWND bar, int x, int y) { Click(bar, WM_LBUTTONDOWN, WM_LBUTTONUP, POINT{x, y}, MK_LBUTTON); };
  RECT pr, vr;
  GetClientRect(pageBar, &pr);
  GetClientRect(variantBar, &vr);
  changes([&] { clickAt(pageBar, pr.right / 2, 3); }, "the page bar's up arrow");
  Shot("misc_palette_page_bar");
  changes([&] { clickAt(variantBar, vr.right - 3, vr.bottom / 2); }, "the variant bar's right arrow");
  changes([&] { clickAt(variantBar, 3, vr.bottom / 2); }, "the variant bar's left arrow");
  Shot("misc_palette_variant_bar");

  // F1 in a view opens the help window (at the picture view's topic).
  SetForegroundWindow(view);
  WaitFor(5000, [&] { return GetForegroundWindow() == view; });
  PressKeys({VK_F1});
  help = WaitWindowOf(p, L"HH Parent", 20000);
  EXPECT_NE(nullptr, help) << "F1 in the view opened no help window";
  if (help) {
    ShotAfter(1000, "misc_view_help");
    PostMessageW(help, WM_CLOSE, 0, 0);
    WaitFor(10000, [&] { return Windows(p, L"HH Parent").empty(); });
  }

  // Saved, then read back here.
  PostMessageW(view, WM_COMMAND, CMD_SAVE_AS, 0);
  ASSERT_TRUE(AnswerFileDialog(p, L"Save layout as", file, nullptr));
  ASSERT_TRUE(WaitFor(10000, [&] { return Exists(file); }));
  CloseProgram(p);
  const std::wstring settings = SettingsText(dir);
  EXPECT_TRUE(Contains(settings, L"\r\nBauformPrell=1\r\n")) << "the remembered kind";
  // F8, F7, F9, F10, F8, the page bar up, the variant bar right and left:
  // group 0, page 2, variant 1 (mask 2), the graphic bar.
  EXPECT_TRUE(Contains(settings, L"\r\nN=0,2,2,k\r\n")) << "the palette's page and variant";
  EXPECT_TRUE(Contains(settings, L"\r\nF=Graph\r\n")) << "F10 switched the bar option";

  ASSERT_TRUE(LayoutLoads(dir, u"misc.nt3"));
  EXPECT_EQ(90, Prell_GetValue(kStopX, kRow, 0));
  EXPECT_EQ(1u, Prell_GetKind(kStopX, kRow, 0));
  TxtCell cell;
  ASSERT_EQ(0, Txt_GetRunAt(kTextX, kRow, 0, &cell));
  EXPECT_EQ(wstr(u"Quay"), wstr(cell.Chars, 4));
  EXPECT_NE(TXT_DEFAULT_COLOUR, cell.BackColour);
  EXPECT_EQ(TXT_DEFAULT_COLOUR, cell.TextColour);
  Lay_ClearLayout();
}
