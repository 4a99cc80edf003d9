// The line table and the searches of the real program: each opens from its
// menu command; a new line and a renamed one reach the line table (seen
// when the dialogs open again), a refused name keeps its dialog open, a
// search moves the view's cursor, and Cancel changes nothing.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "dialogs/lindlg.h"
#include "dialogs/searchdlg.h"
#include "model/dwx.h"
#include "model/grid.h"
#include "model/layfile.h"
#include "model/line.h"
#include "platform/fio.h"
#include "render/map.h"
#include "resources/resid.h"
#include "shell/wire.h"
#include "tests/e2e_win32.h"
#include "tests/test_util.h"

namespace {

// A layout with the line "Harbour" whose name a Dwx point's rule holds,
// and the cursor away from the point, written into the program folder.
const int kDwxX = 16392, kDwxY = 16386;
void WriteLineLayout(const std::wstring& dir, const wchar_t* name) {
  Wire_InstallHooks();
  ASSERT_EQ(0, Grid_Init());
  Grid_Clear();
  ASSERT_EQ(1, Lin_Init());
  Dwx_Init();
  Fio_InitBuffers();
  LineId line = 0;
  ASSERT_EQ(0, Lin_Create(u"Harbour", 0, 0, &line));
  ASSERT_EQ(1, Grid_SetCell(kDwxX, kDwxY, 0, 200));
  ASSERT_EQ(0, Dwx_Set(kDwxX, kDwxY, 0, 0, 4, u"Quay"));
  const u32 rule[3] = {1, line, 0};
  ASSERT_EQ(0, Dwx_SetRule(kDwxX, kDwxY, 0, rule, 3));
  MapView& v = g_mapViews[0];
  v.originX = 16376, v.originY = 16376, v.cursorX = 16380, v.cursorY = 16380, v.level = 0;
  ASSERT_EQ(0, WriteTestLayout(dir, name));
  v = MapView{};
  Dwx_Clear();
  Lin_Exit();
  Grid_Clear();
}

// Selects a row of the list as a click would tell the dialog.
void SelectRow(HWND d, int row) {
  HWND list = GetDlgItem(d, IDC_LIST);
  SendMessageW(list, LB_SETCURSEL, WPARAM(row), 0);
  SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDC_LIST, LBN_SELCHANGE), LPARAM(list));
}

// A button of the list ends it; the list comes back after its dialog.
HWND ListButton(const Program& p, HWND list, int id, const wchar_t* title) {
  PostMessageW(list, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(list, id)));
  return WaitDialog(p, title, list);
}

TEST(OrbasimLines, LineTableDialogsCreateRenameAndListTheLines) {
  const std::wstring dir = CopyProgramFolder(nullptr);
  Program p;
  ASSERT_TRUE(p.Start(dir, L"/Q /STOP"));
  HWND view = FirstPaintedView(p, 60000);
  ASSERT_NE(nullptr, view);

  // The start layout's one line.
  HWND list = OpenDialog(p, view, CMD_LINES, L"Lines (number: 1)");
  ASSERT_NE(nullptr, list);
  ShotAfter(800, "lines_list");
  EXPECT_EQ(1, Rows(list));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(list, LIN_BTN_UP))) << "one line cannot move";

  // New line: a taken name is refused (381) and the form stays open.
  HWND form = ListButton(p, list, LIN_BTN_NEW, L"New line");
  ASSERT_NE(nullptr, form);
  ShotAfter(800, "lines_new");
  SetDlgItemTextW(form, LIN_NEW_NAME, L"Night");
  SetDlgItemTextW(form, LIN_NEW_POSITION, L"");
  ASSERT_TRUE(Press(form, IDOK));
  list = WaitDialog(p, L"Lines (number: 2)");
  ASSERT_NE(nullptr, list) << "the new line is in the table";
  EXPECT_EQ(2, Rows(list));
  form = ListButton(p, list, LIN_BTN_NEW, L"New line");
  ASSERT_NE(nullptr, form);
  SetDlgItemTextW(form, LIN_NEW_NAME, L"NIGHT");
  PostMessageW(form, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(AcknowledgeBox(p, L"381"));
  EXPECT_TRUE(IsWindow(form)) << "the form stays open";
  ASSERT_TRUE(Press(form, IDCANCEL));
  list = WaitDialog(p, L"Lines (number: 2)");
  ASSERT_NE(nullptr, list) << "Cancel adds nothing";

  // Rename the new line (the current one, selected); the start line then
  // cannot take its name (384).
  form = ListButton(p, list, LIN_BTN_RENAME, L"Rename or move a line");
  ASSERT_NE(nullptr, form);
  ShotAfter(800, "lines_rename");
  EXPECT_EQ(L"Line: Night", ItemText(form, LIN_RN_CURRENT));
  SetDlgItemTextW(form, LIN_RN_NAME, L"Owl");
  ASSERT_TRUE(Press(form, IDOK));
  list = WaitDialog(p, L"Lines (number: 2)");
  ASSERT_NE(nullptr, list);
  form = ListButton(p, list, LIN_BTN_RENAME, L"Rename or move a line");
  ASSERT_NE(nullptr, form);
  EXPECT_EQ(L"Line: Owl", ItemText(form, LIN_RN_CURRENT)) << "the rename reached the line table";
  // Cancel changes nothing.
  SetDlgItemTextW(form, LIN_RN_NAME, L"Zzz");
  ASSERT_TRUE(Press(form, IDCANCEL));
  list = WaitDialog(p, L"Lines (number: 2)");
  ASSERT_NE(nullptr, list);
  SelectRow(list, 0);
  form = ListButton(p, list, LIN_BTN_RENAME, L"Rename or move a line");
  ASSERT_NE(nullptr, form);
  const std::wstring startLine = ItemText(form, LIN_RN_CURRENT).substr(6);
  ASSERT_FALSE(startLine.empty());
  SetDlgItemTextW(form, LIN_RN_NAME, L"owl");
  PostMessageW(form, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(AcknowledgeBox(p, L"384"));
  EXPECT_TRUE(IsWindow(form));
  ASSERT_TRUE(Press(form, IDCANCEL));
  list = WaitDialog(p, L"Lines (number: 2)");
  ASSERT_NE(nullptr, list);

  // Up moves Owl before the start line in the open list.
  SelectRow(list, 1);
  ASSERT_TRUE(IsWindowEnabled(GetDlgItem(list, LIN_BTN_UP)));
  SendMessageW(list, WM_COMMAND, MAKEWPARAM(LIN_BTN_UP, BN_CLICKED), LPARAM(GetDlgItem(list, LIN_BTN_UP)));
  EXPECT_TRUE(IsWindow(list)) << "the list stays open";
  EXPECT_EQ(0, int(SendDlgItemMessageW(list, IDC_LIST, LB_GETCURSEL, 0, 0))) << "the moved line stays selected";
  SelectRow(list, 0);
  form = ListButton(p, list, LIN_BTN_RENAME, L"Rename or move a line");
  ASSERT_NE(nullptr, form);
  EXPECT_EQ(L"Line: Owl", ItemText(form, LIN_RN_CURRENT)) << "Owl is first";
  ASSERT_TRUE(Press(form, IDCANCEL));
  list = WaitDialog(p, L"Lines (number: 2)");
  ASSERT_NE(nullptr, list);
  ASSERT_TRUE(Press(list, 8));

  // Command 422 opens the same list.
  list = OpenDialog(p, view, CMD_LINE_TABLE, L"Lines (number: 2)");
  ASSERT_NE(nullptr, list);
  ASSERT_TRUE(Press(list, IDCANCEL));

  // Search a text: "1" written under the start layout's oval, from the start.
  const std::wstring before = CursorCell(p, view);
  HWND d = OpenDialog(p, view, CMD_SEARCH_TEXT, L"Search for a text");
  ASSERT_NE(nullptr, d);
  ShotAfter(800, "search_text");
  SetDlgItemTextW(d, SRCH_TX_FIND, L"zzz");
  ASSERT_TRUE(Press(d, IDCANCEL));
  EXPECT_EQ(before, CursorCell(p, view)) << "Cancel searches nothing";
  d = OpenDialog(p, view, CMD_SEARCH_TEXT, L"Search for a text");
  ASSERT_NE(nullptr, d);
  SetDlgItemTextW(d, SRCH_TX_FIND, L"1");
  Click(d, SRCH_TX_FROM_START);
  ASSERT_TRUE(Press(d, IDOK));
  EXPECT_EQ(L"16384,16391", CursorCell(p, view)) << "the search moved the cursor to the text";

  // Search again: nothing after it; the question, and No keeps the cursor.
  PostMessageW(view, WM_COMMAND, CMD_SEARCH_AGAIN, 0);
  HWND box = WaitCaption(p, L"374", 20000);
  ASSERT_NE(nullptr, box);
  ASSERT_TRUE(Press(box, IDNO));
  EXPECT_EQ(L"16384,16391", CursorCell(p, view));

  // The history keeps the text: the list of the combo box holds it.
  d = OpenDialog(p, view, CMD_SEARCH_TEXT, L"Search for a text");
  ASSERT_NE(nullptr, d);
  EXPECT_EQ(L"1", ItemText(d, SRCH_TX_FIND));
  EXPECT_GE(SendDlgItemMessageW(d, SRCH_TX_FIND, CB_GETCOUNT, 0, 0), 1);
  ASSERT_TRUE(Press(d, IDCANCEL));

  // Search symbols: the palette page's pieces; Cancel leaves the cursor.
  d = OpenDialog(p, view, CMD_SEARCH, L"Search for symbols");
  ASSERT_NE(nullptr, d);
  ShotAfter(800, "search_symbols");
  ASSERT_TRUE(Press(d, IDCANCEL));
  EXPECT_EQ(L"16384,16391", CursorCell(p, view));

  // The line table changed: closing asks to save the layout; No ends it.
  PostMessageW(Windows(p, kFrameClass)[0], WM_CLOSE, 0, 0);
  HWND save = WaitCaption(p, L"299", 20000);
  ASSERT_NE(nullptr, save);
  ASSERT_TRUE(Press(save, IDNO));
  EXPECT_EQ(0u, p.WaitExit(20000));
}

TEST(OrbasimLines, AChosenReferenceBringsTheObjectIntoTheView) {
  const std::wstring dir = CopyProgramFolder(nullptr);
  WriteLineLayout(dir, L"lines_in.nt3");
  if (HasFatalFailure()) return;
  Program p;
  ASSERT_TRUE(p.Start(dir, L"/Q /STOP lines_in.nt3"));
  HWND view = WaitView(p);
  ASSERT_NE(nullptr, view);
  ASSERT_TRUE(WaitFor(20000, [&] { return Contains(Caption(view), L"lines_in"); }));
  SendMessageW(Windows(p, kFrameClass)[0], WM_COMMAND, CMD_ACTIVATE_FRAME + 1, 0);  // view 1 active
  EXPECT_EQ(L"16380,16380", CursorCell(p, view));

  HWND list = OpenDialog(p, view, CMD_LINES, L"Lines (number: 1)");
  ASSERT_NE(nullptr, list);
  ASSERT_TRUE(IsWindowEnabled(GetDlgItem(list, LIN_BTN_REFS))) << "the Dwx point names the line";
  HWND refs = ListButton(p, list, LIN_BTN_REFS, L"Objects that name the line \"Harbour\" (1 objects)");
  ASSERT_NE(nullptr, refs);
  ShotAfter(800, "lines_references");
  EXPECT_EQ(1, Rows(refs));
  // Cancel: the list again, the view where it was.
  ASSERT_TRUE(Press(refs, IDCANCEL));
  list = WaitDialog(p, L"Lines (number: 1)", list);
  ASSERT_NE(nullptr, list);
  refs = ListButton(p, list, LIN_BTN_REFS, L"Objects that name the line");
  ASSERT_NE(nullptr, refs);
  SendDlgItemMessageW(refs, IDC_LIST, LB_SETCURSEL, 0, 0);
  ASSERT_TRUE(Press(refs, IDOK));
  EXPECT_EQ(std::to_wstring(kDwxX) + L"," + std::to_wstring(kDwxY), CursorCell(p, view))
      << "the view went to the point";
  for (HWND w : Windows(p, L"#32770"))
    EXPECT_FALSE(IsWindowVisible(w) && Contains(Caption(w), L"Lines (")) << "the list is closed";
  CloseProgram(p);
}

}  // namespace
