// The resources of the built programs, read from orbasim.exe and
// orbaview.exe as data files: the view menu filled from the language file
// with its grey marks, the accelerator table, the message-box templates,
// the icons and the version; and the window titles put into real windows.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/fio.h"
#include "platform/lng.h"
#include "render/map.h"
#include "resources/resid.h"
#include "shell/app.h"
#include "shell/cmd.h"
#include "shell/ewin.h"
#include "shell/file.h"
#include "shell/menu.h"
#include "tests/test_util.h"

namespace {

std::wstring Wide(const wstr& s) { return std::wstring(s.begin(), s.end()); }
std::wstring Wide(const wch* s) { return Wide(wstr(s)); }

// Programs are looked up in the test data folder; the path is built as a wstr and widened for the
// W functions.
std::wstring ProgramPath(const char* exe) { return Wide(Test_DataFolder() + W16(exe)); }

// A program's module mapped as a data file (its resources only).
struct Program {
  // Null when the executable could not be mapped; every test asserts on it before reading
  // resources.
  HMODULE module;
  explicit Program(const char* exe) {
    // LOAD_LIBRARY_AS_DATAFILE maps the file for resource lookups only: no entry point runs and no
    // imports are resolved, so the programs' resources can be read without starting them.
    module = LoadLibraryExW(ProgramPath(exe).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  }
  ~Program() {
    // Only a module that was actually mapped is released.
    if (module) FreeLibrary(module);
  }
  // Finds a resource by integer id and type and returns a pointer into the mapped image, or null
  // if it is absent; size is written only when the resource exists. The pointer is valid only
  // while this Program lives, since the destructor unmaps the image.
  const void* Resource(int id, LPCWSTR type, DWORD* size = nullptr) const {
    HRSRC r = FindResourceW(module, MAKEINTRESOURCEW(id), type);
    if (!r) return nullptr;
    if (size) *size = SizeofResource(module, r);
    HGLOBAL g = LoadResource(module, r);
    return g ? LockResource(g) : nullptr;
  }
};

// The buffer starts zeroed, so the result is always terminated and holds at most 255 characters.
std::wstring MenuText(HMENU menu, UINT item, UINT flags) {
  wchar_t buf[256] = {};
  GetMenuStringW(menu, item, buf, 256, flags);
  return buf;
}

// A path packs two one-based positions: the high byte picks a top-level popup of the bar (0 means
// the bar itself), the low byte a popup within that parent. For example, 0x0203 is the third popup
// of the second top-level popup, and 0x0001 is the first popup of the bar. Null comes back when
// either position is missing.
HMENU PopupOfPath(HMENU bar, int path) {
  HMENU parent = (path >> 8) ? GetSubMenu(bar, (path >> 8) - 1) : bar;
  return parent ? GetSubMenu(parent, (path & 0xFF) - 1) : nullptr;
}

// Top-level windows standing in for the view windows of slots, each with
// its own copy of the view menu of orbasim.exe.
class MenuWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    // Texts are loaded first because the filling and the checks both read them through
    // Lng_GetText.
    ASSERT_EQ(0, Test_LoadTexts());
    ASSERT_TRUE(program.module) << "orbasim.exe not found beside the data files";
    for (int s = 0; s < 2; ++s) {
      // Each slot loads its own copy from the resource, so a change made to one slot's bar can be
      // checked against the other.
      HMENU menu = LoadMenuW(program.module, MAKEINTRESOURCEW(IDM_VIEW_MENU));
      ASSERT_TRUE(menu);
      // A STATIC window is enough: as a top-level window it takes a menu, and the test needs no
      // class of its own.
      windows[s] = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 400, 200, nullptr, menu,
                                   GetModuleHandleW(nullptr), nullptr);
      ASSERT_TRUE(windows[s]);
      // Registering the window in the view table lets the Menu_ functions under test reach this
      // slot's menu.
      g_mapViews[s].window = windows[s];
    }
  }
  void TearDown() override {
    for (int s = 0; s < 2; ++s) {
      g_mapViews[s].window = nullptr;
      if (windows[s]) DestroyWindow(windows[s]);  // destroys its menu too
    }
    // Globals that single tests set are reset here, so a frame or instance flag from one test does
    // not carry over into the next.
    g_appFrame = nullptr;
    SecondInstanceFlag = 0;
    Fio_FreeBuffers();
  }
  HMENU Bar(int slot) { return GetMenu(windows[slot]); }
  Program program{"orbasim.exe"};
  // Zeroed so that TearDown skips any slot whose window SetUp never created after a failed
  // assertion.
  HWND windows[2] = {};
};

TEST_F(MenuWindows, FillSetsEveryTextAndGreysCommandsWithoutOwner) {
  // Only slot 0 is filled; slot 1 keeps its placeholders and serves as the control at the end of
  // the test.
  Menu_FillViewMenu(0);
  HMENU bar = Bar(0);
  for (int i = 0; i < g_menuItemCount; ++i) {
    const MenuItemText& m = g_menuItems[i];
    HMENU popup = PopupOfPath(bar, m.path);
    ASSERT_TRUE(popup) << "no popup " << std::hex << m.path;
    // Each table entry names a popup path, a command id and a language text id; the item must show
    // exactly that language text.
    EXPECT_EQ(Wide(Lng_GetText(m.text)), MenuText(popup, m.id, MF_BYCOMMAND)) << "command " << m.id;
    // For a command that is not in the popup, GetMenuState returns -1 as a UINT. The next line
    // reports that case before any grey bit is read from the value.
    UINT state = GetMenuState(popup, m.id, MF_BYCOMMAND);
    ASSERT_NE(UINT(-1), state) << "command " << m.id << " not in popup " << std::hex << m.path;
    // A command that has no owner according to Cmd_HasOwner must be greyed, and any other command
    // must be enabled.
    EXPECT_EQ(Cmd_HasOwner(m.id) ? 0u : UINT(MF_GRAYED), state & MF_GRAYED) << "command " << m.id;
  }
  // Popups have no command id, so their titles are read by position in their parent; the low byte
  // is one-based, hence the minus one.
  for (int i = 0; i < g_menuPopupCount; ++i) {
    int path = g_menuPopups[i].path;
    HMENU parent = (path >> 8) ? GetSubMenu(bar, (path >> 8) - 1) : bar;
    EXPECT_EQ(Wide(Lng_GetText(g_menuPopups[i].text)), MenuText(parent, (path & 0xFF) - 1, MF_BYPOSITION));
  }
  // The other slot's menu is untouched: still its placeholders.
  EXPECT_EQ(L"F", MenuText(Bar(1), 0, MF_BYPOSITION));
}

// No item of the filled menu keeps its placeholder: every command item of
// the resource, at any depth, has a text with its access key.
TEST_F(MenuWindows, NoPlaceholderIsLeft) {
  Menu_FillViewMenu(0);
  int seen = 0;
  // Depth-first walk over the bar and every submenu reachable from it, using an explicit stack.
  std::vector<HMENU> open = {Bar(0)};
  while (!open.empty()) {
    HMENU m = open.back();
    open.pop_back();
    for (int i = 0; i < GetMenuItemCount(m); ++i) {
      MENUITEMINFOW mi = {};
      mi.cbSize = sizeof mi;
      mi.fMask = MIIM_FTYPE | MIIM_SUBMENU;
      // Reads by position (TRUE) the item type and submenu handle, so separators can be skipped
      // and popups descended into.
      ASSERT_TRUE(GetMenuItemInfoW(m, i, TRUE, &mi));
      if (mi.fType & MFT_SEPARATOR) continue;
      std::wstring text = MenuText(m, i, MF_BYPOSITION);
      // Only command items with ids 349 through 359 may lack an access-key mark.
      bool zoomWithoutKey = !mi.hSubMenu && GetMenuItemID(m, i) >= 349 && GetMenuItemID(m, i) <= 359;
      EXPECT_TRUE(zoomWithoutKey || text.find(L'&') != std::wstring::npos) << "item " << GetMenuItemID(m, i);
      // More than two characters rules out short placeholders such as the "F" that the unfilled
      // bar shows.
      EXPECT_GT(text.size(), 2u);
      if (mi.hSubMenu) open.push_back(mi.hSubMenu);
      ++seen;
    }
  }
  // Each non-separator item is counted once, so the total must equal the command texts plus the
  // popup titles: nothing left unfilled and nothing extra.
  EXPECT_EQ(g_menuItemCount + g_menuPopupCount, seen);
}

// The recent files at the end of the File popup, as many as the setting
// shows, rebuilt without doubles in every view.
TEST_F(MenuWindows, RecentFilesFollowTheListAndTheSetting) {
  Menu_FillViewMenu(0);
  // Both slots are filled so that the rebuild can be checked in each of them.
  Menu_FillViewMenu(1);
  HMENU file = GetSubMenu(Bar(0), 0);
  // The File popup's item count before any recent entries; this is the base for every count below.
  const int plain = GetMenuItemCount(file);
  Menu_RecentAdd(nullptr);
  // Paths are added from f11 down to f0, so f0, added last, appears as entry 0.
  for (int i = 11; i >= 0; --i) {
    // Entry 3 contains an ampersand, which must be doubled in the menu so that it shows literally
    // instead of marking an access key.
    const std::string p = i == 3 ? "C:\\R&D\\three.nt3" : "C:\\maps\\f" + std::to_string(i) + ".nt3";
    Menu_RecentAdd(W16(p.c_str()).c_str());
  }
  // The setting read here is put back at the end, so later tests see it unchanged.
  const int saved = File_OptRecentFiles(-1);
  File_OptRecentFiles(12);
  // Built twice over all slots: the second build must replace the first build's entries, not add
  // to them, as the item counts show.
  Menu_RecentBuild(MENU_ALL_SLOTS);
  Menu_RecentBuild(MENU_ALL_SLOTS);
  for (int s = 0; s < 2; ++s) {
    HMENU f = GetSubMenu(Bar(s), 0);
    EXPECT_EQ(plain + 1 + 12, GetMenuItemCount(f)) << s;  // a separator and twelve entries
    // Entries are numbered from 0, most recent first; numbers 0 to 9 get an access-key mark, while
    // 10 and above are plain.
    EXPECT_EQ(L"&0 C:\\maps\\f0.nt3", MenuText(f, CMD_RECENT_FIRST, MF_BYCOMMAND));
    EXPECT_EQ(L"&3 C:\\R&&D\\three.nt3", MenuText(f, CMD_RECENT_FIRST + 3, MF_BYCOMMAND));
    EXPECT_EQ(L"10 C:\\maps\\f10.nt3", MenuText(f, CMD_RECENT_FIRST + 10, MF_BYCOMMAND));
    // The separator sits at the first position after the plain items.
    EXPECT_EQ(UINT(MF_SEPARATOR), GetMenuState(f, UINT(plain), MF_BYPOSITION) & MF_SEPARATOR);
  }
  // With the setting at 3, a rebuild of slot 0 drops entry 3 and every later one, so the command
  // id of entry 3 is gone and GetMenuState returns -1 for it.
  File_OptRecentFiles(3);
  Menu_RecentBuild(0);
  EXPECT_EQ(plain + 1 + 3, GetMenuItemCount(file));
  EXPECT_EQ(UINT(-1), GetMenuState(file, CMD_RECENT_FIRST + 3, MF_BYCOMMAND));
  // At 0 the separator goes as well, and the popup is back to its plain items.
  File_OptRecentFiles(0);
  Menu_RecentBuild(0);
  EXPECT_EQ(plain, GetMenuItemCount(file));
  File_OptRecentFiles(saved);
  Menu_RecentAdd(nullptr);
}

TEST_F(MenuWindows, ItemTextGoesOnlyIntoThePopupOfItsPath) {
  HMENU file = GetSubMenu(Bar(0), 0);
  // Edit holds no CMD_OPEN, so File keeps its placeholder "o": text goes only into the popup that
  // the path names, never to the same command found elsewhere in the bar.
  Menu_SetItemText(0, MENU_PATH_EDIT, CMD_OPEN, 33770);  // not in Edit: nothing changes
  EXPECT_EQ(L"o", MenuText(file, CMD_OPEN, MF_BYCOMMAND));
  // MENU_NO_REDRAW is ORed into the text id, and the text still arrives intact.
  Menu_SetItemText(0, MENU_PATH_FILE, CMD_OPEN, 33770 | MENU_NO_REDRAW);
  EXPECT_EQ(Wide(Lng_GetText(33770)), MenuText(file, CMD_OPEN, MF_BYCOMMAND));
  // Every slot with a window; slots without one are skipped.
  Menu_SetItemText(MENU_ALL_SLOTS_TEXT, MENU_PATH_SEARCH, CMD_SEARCH, 33950);
  for (int s = 0; s < 2; ++s)
    EXPECT_EQ(Wide(Lng_GetText(33950)), MenuText(PopupOfPath(Bar(s), MENU_PATH_SEARCH), CMD_SEARCH, MF_BYCOMMAND));
  // Slot 7 has no window, so slot 0 must keep the text that was set before.
  Menu_SetItemText(7, MENU_PATH_FILE, CMD_OPEN, 33771);  // no such slot
  EXPECT_EQ(Wide(Lng_GetText(33770)), MenuText(file, CMD_OPEN, MF_BYCOMMAND));
  // The flag is no part of the text, whose numbers reach past 32767.
  Menu_SetItemText(0, MENU_PATH_VIEW, CMD_TOGGLE_OVERLAY, 33991 | MENU_NO_REDRAW);
  // The View popup is the third popup of the bar.
  EXPECT_EQ(Wide(Lng_GetText(33991)), MenuText(GetSubMenu(Bar(0), 2), CMD_TOGGLE_OVERLAY, MF_BYCOMMAND));
}

TEST_F(MenuWindows, EnableAndCheckOneSlotOrAll) {
  // A third argument of 1 greys the command in the given slot only; slot 0 stays enabled.
  Menu_Enable(CMD_ZOOM_IN, 1, 1);
  EXPECT_EQ(0u, GetMenuState(Bar(0), CMD_ZOOM_IN, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_EQ(UINT(MF_GRAYED), GetMenuState(Bar(1), CMD_ZOOM_IN, MF_BYCOMMAND) & MF_GRAYED);
  Menu_Enable(CMD_ZOOM_IN, MENU_ALL_SLOTS, 1);
  // Checking 347 in all slots and then clearing it in slot 0 leaves only slot 1 checked.
  Menu_Check(347, MENU_ALL_SLOTS, 1);
  Menu_Check(347, 0, 0);
  for (int s = 0; s < 2; ++s) {
    EXPECT_EQ(UINT(MF_GRAYED), GetMenuState(Bar(s), CMD_ZOOM_IN, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_EQ(s == 1 ? UINT(MF_CHECKED) : 0u, GetMenuState(Bar(s), 347, MF_BYCOMMAND) & MF_CHECKED);
  }
  // A third argument of 0 removes the grey again, here in every slot.
  Menu_Enable(CMD_ZOOM_IN, MENU_ALL_SLOTS, 0);
  EXPECT_EQ(0u, GetMenuState(Bar(1), CMD_ZOOM_IN, MF_BYCOMMAND) & MF_GRAYED);
}

// Starting and stopping the run shows in every view's menu: the check mark
// and the item's text follow the run flag.
TEST_F(MenuWindows, RunCommandShowsTheRunState) {
  HMENU op[2] = {PopupOfPath(Bar(0), MENU_PATH_OPERATION), PopupOfPath(Bar(1), MENU_PATH_OPERATION)};
  ASSERT_TRUE(op[0] && op[1]);
  // Stopping first means the loop's start always leaves a known stopped state.
  Ewin_RunStop(EWIN_RUN_STOP);
  for (int start = 1; start >= 0; --start) {
    Ewin_RunStop(start ? EWIN_RUN_START : EWIN_RUN_STOP);
    ASSERT_EQ(start, SimRunFlag);
    for (int s = 0; s < 2; ++s) {
      EXPECT_EQ(start ? UINT(MF_CHECKED) : 0u, GetMenuState(op[s], CMD_RUN_TOGGLE, MF_BYCOMMAND) & MF_CHECKED)
          << "slot " << s;
      // Menu_ItemTextId gives the command's text id for a run state; the item's text must follow
      // that id in both slots.
      EXPECT_EQ(Wide(Lng_GetText(Menu_ItemTextId(CMD_RUN_TOGGLE, start))),
                MenuText(op[s], CMD_RUN_TOGGLE, MF_BYCOMMAND))
          << "slot " << s;
    }
  }
  // The two states must use different texts, or the text checks above would pass without any
  // change taking place.
  EXPECT_NE(Menu_ItemTextId(CMD_RUN_TOGGLE, 1), Menu_ItemTextId(CMD_RUN_TOGGLE, 0));
}

std::wstring WindowText(HWND w) {
  wchar_t buf[400] = {};
  GetWindowTextW(w, buf, 400);
  return buf;
}

// The first argument is one-based: 1 matches slot 0's window and 2 matches slot 1's, as the checks
// below pair them. Comparing against this composition avoids hard-coding the view titles.
std::wstring Composed(int which) {
  wch buf[400];
  Menu_ComposeTitle(which, 0, buf, 400);
  return Wide(buf);
}

TEST_F(MenuWindows, TitlesGoIntoTheFrameAndTheViews) {
  // A bare window serves as the application frame, whose title is set together with the views'
  // titles.
  HWND frame = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPED, 0, 0, 100, 50, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  g_appFrame = frame;
  // Slot 1 is put in overview mode at scale 4; its title must then contain " 1:128".
  g_mapViews[1].mode = MAP_MODE_OVERVIEW;
  g_mapViews[1].scale = 4;
  // With -1, the frame and both views all get new titles.
  Menu_SetWindowTitles(-1);
  EXPECT_EQ(L"ORBA Control panel", WindowText(frame));
  EXPECT_EQ(Composed(1), WindowText(windows[0]));
  EXPECT_EQ(Composed(2), WindowText(windows[1]));
  EXPECT_NE(std::wstring::npos, WindowText(windows[1]).find(L" 1:128"));
  // One view only, then the frame only.
  SecondInstanceFlag = 1;
  // Titles made with SecondInstanceFlag set carry "ORBA(2)". The argument 2 renews only slot 1's
  // view, so slot 0 and the frame keep their earlier titles.
  Menu_SetWindowTitles(2);
  EXPECT_EQ(0u, WindowText(windows[1]).find(L"ORBA(2) "));
  EXPECT_EQ(0u, WindowText(windows[0]).find(L"ORBA "));
  EXPECT_EQ(L"ORBA Control panel", WindowText(frame));
  // MENU_TITLE_FRAME renews the frame alone.
  Menu_SetWindowTitles(MENU_TITLE_FRAME);
  EXPECT_EQ(L"ORBA(2) Control panel", WindowText(frame));
  EXPECT_EQ(0u, WindowText(windows[0]).find(L"ORBA "));
  // Only the window is destroyed here; TearDown clears g_appFrame.
  DestroyWindow(frame);
}

// ---------------------------------------------------------------- accelerators
TEST(MenuResources, AcceleratorTableOfTheFrame) {
  Program program("orbasim.exe");
  ASSERT_TRUE(program.module);
  HACCEL table = LoadAcceleratorsW(program.module, MAKEINTRESOURCEW(IDA_FRAME));
  ASSERT_TRUE(table);
  // A first call with no buffer returns the entry count, and the second call fills the vector.
  std::vector<ACCEL> entries(CopyAcceleratorTableW(table, nullptr, 0));
  CopyAcceleratorTableW(table, entries.data(), int(entries.size()));
  std::set<std::tuple<int, int, int>> got;  // (modifier flags, key, command)
  // fVirt is masked to the modifier and virtual-key bits, so any other flag bits stored in the
  // entries do not affect the comparison.
  for (const ACCEL& a : entries) got.insert({a.fVirt & (FVIRTKEY | FCONTROL | FSHIFT | FALT), a.key, a.cmd});
  const int V = FVIRTKEY, C = FCONTROL, S = FSHIFT, A = FALT;
  // Sets are compared, so order does not matter, while a missing or extra entry fails. The space
  // entry lacks FVIRTKEY, so it matches a character code.
  std::set<std::tuple<int, int, int>> want = {
      {0, ' ', 308},           {V, VK_F2, 258},         {V, VK_F3, 257},         {V | C, VK_F3, 400},
      {V | A, VK_F3, 401},     {V, VK_F5, 311},         {V | C, VK_F5, 312},     {V, VK_F6, 402},
      {V | C, VK_TAB, 402},    {V | C, VK_F6, 403},     {V | C | S, VK_TAB, 403}, {V | S, VK_F6, 404},
      {V | A, VK_RETURN, 497}, {V | S, VK_DELETE, 321}, {V | C, VK_INSERT, 322}, {V | S, VK_INSERT, 323},
      {V | C, VK_DELETE, 324}, {V | A, 'X', 266},
  };
  // Alt with the digits 0 to 6, from the main row and from the numeric keypad alike, gives
  // commands 512 to 518.
  for (int n = 0; n <= 6; ++n) {
    want.insert({V | A, '0' + n, 512 + n});
    want.insert({V | A, VK_NUMPAD0 + n, 512 + n});
  }
  EXPECT_EQ(want, got);
  DestroyAcceleratorTable(table);
}

// ---------------------------------------------------------------- message-box templates
struct Template {
  // Stays 0 when the template has no font block.
  u16 pointSize = 0;
  std::wstring face;
  DWORD style = 0;
};

// The header of an extended dialog template up to its font.
Template ReadTemplateHeader(const void* data) {
  const u16* w = static_cast<const u16*>(data);
  Template t;
  // An extended template starts with its version word, followed by this signature word.
  EXPECT_EQ(0xFFFF, w[1]) << "not an extended template";
  // The style is the DWORD at words 6 and 7, low word first, after the version, signature, help id
  // and extended style.
  t.style = DWORD(w[6]) | DWORD(w[7]) << 16;
  const u16* p = w + 13;  // past the item count and the rectangle
  for (int k = 0; k < 3; ++k) {  // menu, class, title
    // Each field is either 0xFFFF followed by an ordinal word (two words in all) or a
    // null-terminated string, which is skipped up to and including its terminator.
    if (*p == 0xFFFF)
      p += 2;
    else
      while (*p++) {
      }
  }
  // The font block exists only with DS_SETFONT; without it the size stays 0 and the face stays
  // empty, and both fail the test's checks.
  if (t.style & DS_SETFONT) {
    t.pointSize = p[0];
    p += 3;  // size, weight, italic and charset
    while (*p) t.face += wchar_t(*p++);
  }
  return t;
}

// Handles no message, so the dialog only gets default handling while it is measured.
INT_PTR CALLBACK QuietDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

TEST(MenuResources, MessageBoxTemplatesLaidOutByTheStyleGuide) {
  Program program("orbasim.exe");
  ASSERT_TRUE(program.module);
  struct Case {
    int id;
    std::vector<int> buttons;  // left to right
  } cases[] = {{IDD_MSG_OK, {IDOK, IDC_HELP_BUTTON}}, {IDD_MSG_YESNO, {IDYES, IDNO, IDCANCEL, IDC_HELP_BUTTON}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const void* data = program.Resource(c.id, MAKEINTRESOURCEW(5));  // RT_DIALOG
    ASSERT_TRUE(data);
    Template t = ReadTemplateHeader(data);
    EXPECT_EQ(8, t.pointSize);
    EXPECT_EQ(L"MS Shell Dlg 2", t.face);
    // DS_SHELLFONT combines DS_SETFONT and DS_FIXEDSYS, so both bits must be set.
    EXPECT_EQ(DWORD(DS_SHELLFONT), t.style & DS_SHELLFONT);

    // Created from the template in memory, with no owner, so it can be laid out and measured.
    HWND dlg = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), static_cast<LPCDLGTEMPLATEW>(data), nullptr,
                                          QuietDialog, 0);
    ASSERT_TRUE(dlg);
    RECT unit = {7, 7, 50, 14};  // margin, margin, button width, button height
    // MapDialogRect converts these dialog units to pixels using the dialog's own font, so the
    // expected sizes follow whatever font the template sets.
    MapDialogRect(dlg, &unit);
    RECT client;
    GetClientRect(dlg, &client);
    // Takes a control's screen rectangle into dialog client coordinates; MapWindowPoints with a
    // count of 2 converts both corners.
    auto rectOf = [&](int id) {
      RECT r = {};
      HWND w = GetDlgItem(dlg, id);
      EXPECT_TRUE(w) << "control " << id;
      GetWindowRect(w, &r);
      MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&r), 2);
      return r;
    };
    RECT text = rectOf(IDC_MSG_TEXT);
    // Dialog units become pixels position by position: a pixel of rounding.
    EXPECT_NEAR(unit.left, text.left, 1);
    EXPECT_NEAR(unit.top, text.top, 1);
    // The text spans the client width less one margin on each side.
    EXPECT_NEAR(client.right - unit.left, text.right, 1);
    // The text must be at least three button heights tall: with a mapped button height of 23
    // pixels, 6 * 23 / 2 gives 69.
    EXPECT_GE(text.bottom - text.top, 6 * unit.bottom / 2) << "room for several lines";
    LONG x = 0;
    // Each button has the standard size, the bottom margin, sits below the text and has a left
    // edge strictly to the right of the previous button's.
    for (int id : c.buttons) {
      RECT b = rectOf(id);
      EXPECT_NEAR(unit.right, b.right - b.left, 1);
      EXPECT_NEAR(unit.bottom, b.bottom - b.top, 1);
      EXPECT_NEAR(client.bottom - unit.top, b.bottom, 1) << "bottom margin";
      EXPECT_GE(b.top, text.bottom);
      EXPECT_GT(b.left, x) << "buttons in the order of the table";
      x = b.left;
      // Only the last button is pinned to the right margin; the others are only checked for order.
      if (id == c.buttons.back()) {
        EXPECT_NEAR(client.right - unit.left, b.right, 1) << "right margin";
      }
    }
    DestroyWindow(dlg);
  }
}

// ---------------------------------------------------------------- icons and version
#pragma pack(push, 2)
struct GroupIconEntry {
  // One entry of an icon group directory. Packing to 2 makes each entry 14 bytes, as stored, and
  // id names an icon resource rather than a file offset.
  BYTE width, height, colours, reserved;
  WORD planes, bits;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)

TEST(MenuResources, IconsCarryTheirSizesWithAlphaAndMasks) {
  for (const char* exe : {"orbasim.exe", "orbaview.exe"}) {
    SCOPED_TRACE(exe);
    Program program(exe);
    ASSERT_TRUE(program.module);
    struct Case {
      int id;
      std::set<int> sizes;
    } cases[] = {{IDI_ORBA_LARGE, {16, 32, 48}}, {IDI_ORBA_SMALL, {16, 32}}};
    for (const Case& c : cases) {
      const u16* dir = static_cast<const u16*>(program.Resource(c.id, MAKEINTRESOURCEW(14)));  // RT_GROUP_ICON
      ASSERT_TRUE(dir) << c.id;
      // The directory begins with three words (reserved, type and count, so dir[2] is the entry
      // count), and its entries follow.
      const GroupIconEntry* e = reinterpret_cast<const GroupIconEntry*>(dir + 3);
      std::set<int> sizes;
      for (int i = 0; i < dir[2]; ++i) {
        // The collected widths must equal the expected set exactly, so a missing or extra size
        // fails.
        sizes.insert(e[i].width);
        // 32 bits per pixel, the format that carries an alpha channel.
        EXPECT_EQ(32, e[i].bits);
        // Drawn over white: the corner stays white (transparent by alpha and
        // by mask), the middle is the picture.
        DWORD size = 0;
        const void* image = program.Resource(e[i].id, MAKEINTRESOURCEW(3), &size);  // RT_ICON
        ASSERT_TRUE(image);
        int n = e[i].width;
        // 0x00030000 is the format version that this call requires for icon resources; asking for
        // the image's own size avoids any scaling.
        HICON icon = CreateIconFromResourceEx(static_cast<PBYTE>(const_cast<void*>(image)), size, TRUE, 0x00030000,
                                              n, n, 0);
        ASSERT_TRUE(icon);
        HDC screen = GetDC(nullptr);
        // The bitmap is made compatible with the screen, so the icon is drawn at the screen's
        // colour depth.
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bmp = CreateCompatibleBitmap(screen, n, n);
        ReleaseDC(nullptr, screen);
        HGDIOBJ old = SelectObject(dc, bmp);
        RECT all = {0, 0, n, n};
        // White is painted first, so any pixel the icon leaves transparent reads as white.
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        DrawIconEx(dc, 0, 0, icon, n, n, 0, nullptr, DI_NORMAL);
        // Only the RGB bits are compared.
        EXPECT_EQ(RGB(255, 255, 255), GetPixel(dc, 0, 0) & 0xFFFFFF);
        EXPECT_NE(RGB(255, 255, 255), GetPixel(dc, n / 2, n / 2) & 0xFFFFFF);
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
        DestroyIcon(icon);
      }
      EXPECT_EQ(c.sizes, sizes);
    }
  }
}

// Reads a named string from the string table under the key's block, or returns empty when the key
// is missing. The value points into info, so it is copied into the returned string while info is
// still alive.
std::wstring VersionString(const std::vector<BYTE>& info, const wchar_t* name) {
  wchar_t* value = nullptr;
  UINT len = 0;
  std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
  if (!VerQueryValueW(info.data(), key.c_str(), reinterpret_cast<void**>(&value), &len) || !value) return L"";
  return value;
}

TEST(MenuResources, VersionNamesTheProductAndEachProgram) {
  struct Case {
    const char* exe;
    const wchar_t* internal;
  } cases[] = {{"orbasim.exe", L"orbasim"}, {"orbaview.exe", L"orbaview"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exe);
    std::wstring path = ProgramPath(c.exe);
    // A size of 0 means that the file has no version resource.
    DWORD handle = 0, size = GetFileVersionInfoSizeW(path.c_str(), &handle);
    ASSERT_GT(size, 0u);
    std::vector<BYTE> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, info.data()));
    EXPECT_EQ(L"ORBA", VersionString(info, L"ProductName"));
    EXPECT_EQ(L"3.85", VersionString(info, L"ProductVersion"));
    EXPECT_EQ(L"3.85", VersionString(info, L"FileVersion"));
    EXPECT_EQ(c.internal, VersionString(info, L"InternalName"));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT len = 0;
    // The root key "\\" gives the fixed VS_FIXEDFILEINFO block.
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &len));
    // MAKELONG puts 85 in the low word and 3 in the high word, matching the "3.85" strings.
    EXPECT_EQ(DWORD(MAKELONG(85, 3)), fixed->dwFileVersionMS);
    EXPECT_EQ(DWORD(MAKELONG(85, 3)), fixed->dwProductVersionMS);
  }
}

}  // namespace
