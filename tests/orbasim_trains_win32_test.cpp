// The train dialogs in the real program: a train composed of a locomotive
// and three coaches, put on the track at the start layout's depot place,
// found in the train table, followed, changed, split and deleted.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "dialogs/fzgset.h"
#include "dialogs/zugdlg.h"
#include "dialogs/zugtab.h"
#include "shell/filedlg.h"
#include "tests/e2e_win32.h"

namespace {

// The screen once the dialog has painted all its controls.
void SettledShot(const char* name) { ShotAfter(1500, name); }

// Selects the list row that begins with the text, as the user's click does.
bool SelectRow(HWND d, const wchar_t* text) {
  const LRESULT row = SendDlgItemMessageW(d, DLG_ID_LIST, LB_FINDSTRING, WPARAM(-1), LPARAM(text));
  if (row == LB_ERR) return false;
  SendDlgItemMessageW(d, DLG_ID_LIST, LB_SETCURSEL, WPARAM(row), 0);
  SendMessageW(d, WM_COMMAND, MAKEWPARAM(DLG_ID_LIST, LBN_SELCHANGE), LPARAM(GetDlgItem(d, DLG_ID_LIST)));
  return true;
}

// The train table of every train; the caller closes it.
HWND OpenTable(const Program& p, HWND view) {
  PostMessageW(view, WM_COMMAND, CMD_TRAIN_TABLE, 0);
  HWND filter = WaitDialog(p, L"Train table");
  if (!filter || !Press(filter, IDOK)) return nullptr;
  return WaitDialog(p, L"Train table (");
}

// The properties of table row `row`.
HWND OpenProperties(const Program& p, HWND view, int row) {
  HWND table = OpenTable(p, view);
  if (!table) return nullptr;
  SendDlgItemMessageW(table, DLG_ID_LIST, LB_SETCURSEL, WPARAM(row), 0);
  SendMessageW(table, WM_COMMAND, MAKEWPARAM(DLG_ID_LIST, LBN_SELCHANGE), LPARAM(GetDlgItem(table, DLG_ID_LIST)));
  if (!Press(table, ZUG_TABLE_PROPERTIES)) return nullptr;
  return WaitDialog(p, L"Train properties");
}

// Leaves the table that shows again after a properties dialog.
void CloseTable(const Program& p) {
  HWND table = WaitDialog(p, L"Train table (");
  if (table) Press(table, IDCANCEL);
}

// A table row's position letter: the first of the two state letters, which
// the start time and the run (12 characters) follow after two blanks.
wchar_t PositionLetter(const std::wstring& row) { return row.size() >= 16 ? row[row.size() - 16] : 0; }

// The distinct colours painted over a control of the dialog.
size_t ControlColours(HWND d, int id) {
  RECT dialog, control;
  GetWindowRect(d, &dialog);
  GetWindowRect(GetDlgItem(d, id), &control);
  OffsetRect(&control, -dialog.left, -dialog.top);
  return Colours(WindowPixels(d, control));
}

// The same once the control has nothing left to paint and shows many
// colours (a preview drawn after a new choice), or after 5 s.
size_t PaintedControlColours(HWND d, int id) {
  size_t n = 0;
  WaitFor(5000, [&] {
    if (GetUpdateRect(GetDlgItem(d, id), nullptr, FALSE)) return false;
    n = ControlColours(d, id);
    return n > 8;
  });
  return n;
}

// Selects row n of the main list (DLG_ID_LIST) as the user's click does.
void SelectIndex(HWND d, int n) {
  SendDlgItemMessageW(d, DLG_ID_LIST, LB_SETCURSEL, WPARAM(n), 0);
  SendMessageW(d, WM_COMMAND, MAKEWPARAM(DLG_ID_LIST, LBN_SELCHANGE), LPARAM(GetDlgItem(d, DLG_ID_LIST)));
}

}  // namespace

TEST(OrbasimTrains, ComposePlaceListFollowChangeSplitAndDelete) {
  const std::wstring dir = CopyProgramFolder(nullptr);
  Program p;
  ASSERT_TRUE(p.Start(dir, L"/Q"));
  HWND view = FirstPaintedView(p, 60000);
  ASSERT_NE(nullptr, view);

  // A new train of line Demo, number 2, at the start train's depot place.
  PostMessageW(view, WM_COMMAND, CMD_NEW_TRAIN, 0);
  HWND form = WaitDialog(p, L"New train");
  ASSERT_NE(nullptr, form);
  SetDlgItemTextW(form, ZUG_TRAIN_LINE, L"Demo");
  SetDlgItemTextW(form, ZUG_TRAIN_NUMBER, L"2");
  SetDlgItemTextW(form, ZUG_TRAIN_HOME, L"Demo:1");
  ASSERT_TRUE(Press(form, ZUG_NEW_COMPOSITION));

  // Composed of the goods locomotive and three coaches.
  HWND compose = WaitDialog(p, L"Composition");
  ASSERT_NE(nullptr, compose);
  ASSERT_TRUE(SelectRow(compose, L"Steam locomotives 1 "));
  SendMessageW(compose, WM_COMMAND, ZUG_COMPOSE_APPEND, 0);
  ASSERT_TRUE(SelectRow(compose, L"Passenger coaches 1 "));
  for (int i = 0; i < 3; ++i) SendMessageW(compose, WM_COMMAND, ZUG_COMPOSE_APPEND, 0);
  EXPECT_EQ(L"  4/  1", ItemText(compose, ZUG_COMPOSE_COUNTER));
  SettledShot("trains_compose");
  ASSERT_TRUE(Press(compose, IDOK));

  // Stored and put on the track.
  form = WaitDialog(p, L"New train", form);
  ASSERT_NE(nullptr, form);
  EXPECT_EQ(L"Demo", ItemText(form, ZUG_TRAIN_LINE));
  SettledShot("trains_new");
  ASSERT_TRUE(Press(form, ZUG_NEW_PLACE));

  // The table lists both trains of the line.
  HWND table = OpenTable(p, view);
  ASSERT_NE(nullptr, table);
  ASSERT_EQ(2, int(SendDlgItemMessageW(table, DLG_ID_LIST, LB_GETCOUNT, 0, 0)));
  EXPECT_TRUE(Contains(ListText(table, 1), L"2.     Demo"));
  SettledShot("trains_table");
  // Insert switches to rows of two lines; the second line of the composed
  // train's row shows its first vehicles. The row form's button switches
  // back.
  HWND list = GetDlgItem(table, DLG_ID_LIST);
  auto rowHeight = [&] { return int(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0)); };
  EXPECT_EQ(18, rowHeight());
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(table, ZUG_TABLE_HEADING2)));
  PostMessageW(list, WM_KEYDOWN, VK_INSERT, 0);
  EXPECT_TRUE(WaitFor(5000, [&] { return rowHeight() == 36; }));
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(table, ZUG_TABLE_HEADING2)));
  auto pictureColours = [&] {
    RECT item{}, dialog{};
    SendMessageW(list, LB_GETITEMRECT, 1, LPARAM(&item));
    MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&item), 2);
    GetWindowRect(table, &dialog);
    const RECT picture = {item.left + 2 - dialog.left, item.top + 19 - dialog.top, item.left + 2 + 4 * 32 - dialog.left,
                          item.top + 35 - dialog.top};
    return Colours(WindowPixels(table, picture));
  };
  EXPECT_TRUE(WaitFor(5000, [&] { return pictureColours() >= 8; })) << pictureColours();
  SettledShot("trains_table_two_lines");
  PostMessageW(table, WM_COMMAND, MAKEWPARAM(ZUG_TABLE_ROW_FORM, BN_CLICKED),
               LPARAM(GetDlgItem(table, ZUG_TABLE_ROW_FORM)));
  EXPECT_TRUE(WaitFor(5000, [&] { return rowHeight() == 18; }));
  // It waits at its depot place ("P") until started from its properties;
  // then it is in service ("S").
  const std::wstring placed = ListText(table, 1);
  EXPECT_EQ(L'P', PositionLetter(placed)) << placed;
  ASSERT_TRUE(Press(table, IDCANCEL));
  form = OpenProperties(p, view, 1);
  ASSERT_NE(nullptr, form);
  ASSERT_TRUE(Press(form, ZUG_EDIT_START));
  table = WaitDialog(p, L"Train table (");
  ASSERT_NE(nullptr, table);
  const std::wstring started = ListText(table, 1);
  EXPECT_EQ(L'S', PositionLetter(started)) << started;

  // Followed from the table (driven by its timetable, not by hand).
  SendDlgItemMessageW(table, DLG_ID_LIST, LB_SETCURSEL, 1, 0);
  SendMessageW(table, WM_COMMAND, MAKEWPARAM(DLG_ID_LIST, LBN_SELCHANGE), LPARAM(GetDlgItem(table, DLG_ID_LIST)));
  ASSERT_TRUE(Press(table, ZUG_TABLE_FOLLOW));
  HWND ask = WaitCaption(p, L"458", 10000);
  ASSERT_NE(nullptr, ask);
  ASSERT_TRUE(Press(ask, IDNO));

  // Its maximum speed changed in the properties reaches the record.
  form = OpenProperties(p, view, 1);
  ASSERT_NE(nullptr, form);
  EXPECT_EQ(L"2", ItemText(form, ZUG_TRAIN_NUMBER));
  SetDlgItemTextW(form, ZUG_TRAIN_MAX_SPEED, L"45.000");
  // A blocked wait beyond a day is refused with its message, and the form
  // shows again with what was typed.
  SetDlgItemTextW(form, ZUG_TRAIN_BLOCKED_WAIT, L"24:00:01");
  ASSERT_TRUE(Press(form, IDOK));
  ASSERT_TRUE(AcknowledgeBox(p, L"436"));
  form = WaitDialog(p, L"Train properties", form);
  ASSERT_NE(nullptr, form);
  EXPECT_EQ(L"45.000", ItemText(form, ZUG_TRAIN_MAX_SPEED));
  SetDlgItemTextW(form, ZUG_TRAIN_BLOCKED_WAIT, L"0:10:00");
  SettledShot("trains_properties");
  ASSERT_TRUE(Press(form, IDOK));
  table = WaitDialog(p, L"Train table (");
  ASSERT_NE(nullptr, table);
  EXPECT_TRUE(Contains(ListText(table, 1), L"  45 ")) << ListText(table, 1);
  ASSERT_TRUE(Press(table, IDCANCEL));

  // The follow dialog's three boxes, each turned over, are kept when it
  // stops following (and below, across a restart).
  PostMessageW(view, WM_COMMAND, CMD_FOLLOW_TRAIN, 0);
  HWND follow = WaitDialog(p, L"Follow a train");
  ASSERT_NE(nullptr, follow);
  bool options[3];
  for (int i = 0; i < 3; ++i) {
    options[i] = IsDlgButtonChecked(follow, ZUG_FOLLOW_OPTION_FIRST + i) != BST_CHECKED;
    CheckDlgButton(follow, ZUG_FOLLOW_OPTION_FIRST + i, options[i] ? BST_CHECKED : BST_UNCHECKED);
  }
  SettledShot("trains_follow");
  ASSERT_TRUE(Press(follow, ZUG_FOLLOW_STOP));

  // The start train split behind its tender: the clock stands while dialogs
  // are open, so the train may still wait in its depot place, where the
  // railway operation refuses with its numbered message; no train is lost
  // either way.
  form = OpenProperties(p, view, 0);
  ASSERT_NE(nullptr, form);
  ASSERT_TRUE(Press(form, ZUG_EDIT_SPLIT));
  HWND split = WaitDialog(p, L"Split the train");
  ASSERT_NE(nullptr, split);
  SetDlgItemTextW(split, ZUG_SPLIT_BEHIND, L"2");
  SettledShot("trains_split");
  ASSERT_TRUE(Press(split, IDOK));
  HWND refused = WaitCaption(p, L"48", 3000);
  if (refused) {
    ASSERT_TRUE(Press(refused, IDOK));
    split = WaitDialog(p, L"Split the train", split);
    ASSERT_NE(nullptr, split);
    ASSERT_TRUE(Press(split, IDCANCEL));
  }
  CloseTable(p);
  table = OpenTable(p, view);
  ASSERT_NE(nullptr, table);
  const int trains = int(SendDlgItemMessageW(table, DLG_ID_LIST, LB_GETCOUNT, 0, 0));
  EXPECT_EQ(refused ? 2 : 3, trains);
  ASSERT_TRUE(Press(table, IDCANCEL));

  // The composed train deleted: taken off the track on Yes. Its form shows
  // the blocked wait stored above.
  form = OpenProperties(p, view, 1);
  ASSERT_NE(nullptr, form);
  EXPECT_EQ(L"0:10", ItemText(form, ZUG_TRAIN_BLOCKED_WAIT));
  ASSERT_TRUE(Press(form, ZUG_EDIT_TAKE_OFF));
  ask = WaitCaption(p, L"473", 10000);
  ASSERT_NE(nullptr, ask);
  ASSERT_TRUE(Press(ask, IDYES));
  CloseTable(p);
  table = OpenTable(p, view);
  ASSERT_NE(nullptr, table);
  EXPECT_EQ(trains - 1, int(SendDlgItemMessageW(table, DLG_ID_LIST, LB_GETCOUNT, 0, 0)));
  EXPECT_FALSE(Contains(ListText(table, 1), L"2.     Demo"));
  ASSERT_TRUE(Press(table, IDCANCEL));

  // The layout changed: closing asks to save it; No ends the program.
  PostMessageW(Windows(p, kFrameClass)[0], WM_CLOSE, 0, 0);
  // A dispatcher message the run posted meanwhile is asked about first
  // (298); its first button ends the program all the same.
  HWND pending = nullptr, save = nullptr;
  WaitFor(20000, [&] {
    save = WaitCaption(p, L"299", 1);
    pending = save ? nullptr : WaitCaption(p, L"298", 1);
    return save || pending;
  });
  if (pending) {
    ASSERT_TRUE(Press(pending, FILE_PENDING_GO_ON));
    save = WaitCaption(p, L"299", 20000);
  }
  std::wstring shown;
  for (HWND w : Windows(p, L"#32770")) shown += L"[" + Caption(w) + L"] ";
  ASSERT_NE(nullptr, save) << std::string(shown.begin(), shown.end());
  ASSERT_TRUE(Press(save, IDNO));
  EXPECT_EQ(0u, p.WaitExit(20000));

  // Started again, the follow dialog shows the options as they were left.
  Program again;
  ASSERT_TRUE(again.Start(dir, L"/Q /STOP"));
  view = FirstPaintedView(again, 60000);
  ASSERT_NE(nullptr, view);
  PostMessageW(view, WM_COMMAND, CMD_FOLLOW_TRAIN, 0);
  follow = WaitDialog(again, L"Follow a train");
  ASSERT_NE(nullptr, follow);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(options[i], IsDlgButtonChecked(follow, ZUG_FOLLOW_OPTION_FIRST + i) == BST_CHECKED) << i;
  ASSERT_TRUE(Press(follow, IDCANCEL));
  PostMessageW(Windows(again, kFrameClass)[0], WM_CLOSE, 0, 0);
  if (HWND asked = WaitCaption(again, L"299", 3000)) Press(asked, IDNO);
  EXPECT_EQ(0u, again.WaitExit(20000));
}

TEST(OrbasimTrains, VehicleSetsAreBrowsedCachedListedAndFreed) {
  const std::wstring dir = CopyProgramFolder(nullptr);
  Program p;
  ASSERT_TRUE(p.Start(dir, L"/Q"));
  HWND view = FirstPaintedView(p, 60000);
  ASSERT_NE(nullptr, view);

  // The sets of the first source that are not cached yet, two browsed with
  // their vehicles drawn beside the list, the second one cached.
  PostMessageW(view, WM_COMMAND, CMD_CHOOSE_VEHICLE_SETS, 0);
  HWND source = WaitDialog(p, L"Vehicle sets: source");
  ASSERT_NE(nullptr, source);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(source, FZG_SOURCE_FIRST)));
  SettledShot("vehsets_source");
  ASSERT_TRUE(Press(source, FZG_SOURCE_FIRST));
  HWND sets = WaitDialog(p, L"Vehicle sets to cache");
  ASSERT_NE(nullptr, sets);
  const int offered = Rows(sets);
  ASSERT_GT(offered, 2);
  SelectIndex(sets, 0);
  SettledShot("vehsets_choose_first");
  EXPECT_GT(PaintedControlColours(sets, FZG_SET_PICTURE), 8u);
  SelectIndex(sets, 1);
  SettledShot("vehsets_choose_second");
  EXPECT_GT(PaintedControlColours(sets, FZG_SET_PICTURE), 8u);
  SendMessageW(sets, WM_COMMAND, MAKEWPARAM(DLG_ID_LIST, LBN_DBLCLK), LPARAM(GetDlgItem(sets, DLG_ID_LIST)));
  sets = WaitDialog(p, L"Vehicle sets to cache", sets);
  ASSERT_NE(nullptr, sets);
  EXPECT_EQ(offered - 1, Rows(sets));
  ASSERT_TRUE(Press(sets, IDCANCEL));
  source = WaitDialog(p, L"Vehicle sets: source");
  ASSERT_NE(nullptr, source);

  // The search filter by a range of set numbers finds the two sets.
  ASSERT_TRUE(Press(source, FZG_SOURCE_SEARCH));
  HWND search = WaitDialog(p, L"Search vehicle sets");
  ASSERT_NE(nullptr, search);
  SetDlgItemTextW(search, FZG_SEARCH_TEXT_FIRST, L"#40320-40321");
  // The filter starts by skipping the sets already cached; the second set
  // was cached above, and both are wanted here.
  CheckDlgButton(search, FZG_SEARCH_SKIP_CACHED, BST_UNCHECKED);
  SettledShot("vehsets_search");
  ASSERT_TRUE(Press(search, IDOK));
  sets = WaitDialog(p, L"Vehicle sets to cache");
  ASSERT_NE(nullptr, sets);
  EXPECT_EQ(2, Rows(sets));
  ASSERT_TRUE(Press(sets, IDCANCEL));
  source = WaitDialog(p, L"Vehicle sets: source");
  ASSERT_NE(nullptr, source);
  ASSERT_TRUE(Press(source, IDCANCEL));

  // The vehicle list from its command: the vehicles of the cached sets, the
  // chosen one's trains in the train table.
  PostMessageW(view, WM_COMMAND, CMD_VEHICLE_LIST, 0);
  HWND list = WaitDialog(p, L"Vehicle list");
  ASSERT_NE(nullptr, list);
  ASSERT_GT(Rows(list), 2);
  SelectIndex(list, 1);
  SettledShot("vehsets_vehicle_list");
  EXPECT_GT(PaintedControlColours(list, FZG_SET_PICTURE), 8u);
  EXPECT_TRUE(Contains(ItemText(list, FZG_VEHICLES_COUNT_FIRST + 2), L"Cached sets:"));
  // Only the vehicles of the start train.
  Click(list, FZG_VEHICLES_IN_USE);
  list = WaitDialog(p, L"Vehicle list", list);
  ASSERT_NE(nullptr, list);
  const int used = Rows(list);
  EXPECT_GE(used, 1);
  SelectIndex(list, 0);
  ASSERT_TRUE(Press(list, FZG_VEHICLES_TRAINS));
  HWND table = WaitDialog(p, L"Train table (");
  ASSERT_NE(nullptr, table);
  EXPECT_EQ(1, Rows(table));
  ASSERT_TRUE(Press(table, IDCANCEL));
  list = WaitDialog(p, L"Vehicle list");
  ASSERT_NE(nullptr, list);
  Click(list, FZG_VEHICLES_IN_USE);
  list = WaitDialog(p, L"Vehicle list", list);
  ASSERT_NE(nullptr, list);
  ASSERT_TRUE(Press(list, IDCANCEL));

  // The set cached above is freed; the start train's sets are not offered.
  PostMessageW(view, WM_COMMAND, CMD_DELETE_VEHICLE_SETS, 0);
  HWND del = WaitDialog(p, L"Free cached vehicle sets");
  ASSERT_NE(nullptr, del);
  const int unused = Rows(del);
  ASSERT_GE(unused, 1);
  SelectIndex(del, 0);
  SettledShot("vehsets_delete");
  EXPECT_GT(PaintedControlColours(del, FZG_SET_PICTURE), 8u);
  ASSERT_TRUE(Press(del, FZG_DELETE_ONE));
  if (unused > 1) {
    del = WaitDialog(p, L"Free cached vehicle sets", del);
    ASSERT_NE(nullptr, del);
    EXPECT_EQ(unused - 1, Rows(del));
    ASSERT_TRUE(Press(del, IDCANCEL));
  }
  CloseProgram(p);
}
