// The graphic editor in the running program: opened from the cell command
// on a scenery symbol, painted with the mouse, undone and redone, stored, and
// the stored picture shown in the layout view (at scale 1 and at zoom 2);
// the smoke and clock options, and copy and paste by their keys. Opened from
// the vehicle list on the start train's locomotive, the stored vehicle shows
// on the train in the view at zoom 2.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/fzged.h"
#include "dialogs/fzgset.h"
#include "tests/e2e_win32.h"

namespace {

// The dialog point of element pixel (x, y) in view 282 (placed at 8, 8;
// two screen pixels a buffer pixel, y upwards) scrolled by scroll rows.
POINT ElementPoint(int x, int y, int scroll) { return POINT{8 + 2 + 2 * (x + 128) + 1, 8 + 2 + 2 * (383 - scroll - y) + 1}; }

bool Enabled(HWND d, int id) { return IsWindowEnabled(GetDlgItem(d, id)) != 0; }

// Pixels once the view has finished repainting them (two reads apart that
// agree), so that what a closed dialog left behind is not taken for the
// layout's picture.
template <class F>
std::vector<unsigned> Settled(F read) {
  std::vector<unsigned> now = read(), last;
  WaitFor(10000, [&] {
    last = now;
    Sleep(300);
    now = read();
    return Differences(last, now) == 0;
  });
  return now;
}

std::vector<unsigned> SettledCell(HWND view, POINT cell) {
  return Settled([&] { return CellPixels(view, cell); });
}

// The program started in a folder of its own, its first view's cursor on the
// scenery symbol above the centre (track pieces are drawn from the base
// pictures and have no graphic of their own).
HWND StartOnTheSymbol(Program& p, std::wstring* dir) {
  *dir = CopyProgramFolder(nullptr);
  if (!p.Start(*dir, L"/Q /STOP")) return nullptr;
  HWND view = FirstPaintedView(p, 60000);
  if (view)
    for (int i = 0; i < 4; ++i) Key(view, VK_UP);
  return view;
}

// The clipboard's text, or empty.
std::wstring ClipboardText() {
  std::wstring text;
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
    if (const wchar_t* p = static_cast<const wchar_t*>(GlobalLock(h))) {
      text = p;
      GlobalUnlock(h);
    }
  }
  CloseClipboard();
  return text;
}

// A button's command, the dialog staying open.
void Command(HWND d, int id) { PostMessageW(d, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(d, id))); }

TEST(OrbasimGfxEdit, ElementEditedStoredAndShownInTheLayout) {
  std::wstring dir;
  Program p;
  HWND view = StartOnTheSymbol(p, &dir);
  ASSERT_NE(nullptr, view);
  const POINT cell = CellPixel(view, 16384, 16380);
  const std::vector<unsigned> before = SettledCell(view, cell);

  PostMessageW(view, WM_COMMAND, CMD_CELL_GRAPHIC_EDITOR, 0);
  HWND d = WaitDialog(p, L"Graphic editor");
  ASSERT_NE(nullptr, d);
  EXPECT_FALSE(Enabled(d, FZG_ID_UNDO)) << "nothing to undo yet";
  ShotAfter(1500, "graphic_editor_element");

  // Scrolled to the bottom, the cell's rows stand in the view.
  SendMessageW(d, WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), LPARAM(GetDlgItem(d, FZG_BAR_SCROLL)));
  const int scroll = 448 - (520 - 4) / 2;
  const std::wstring clean = Caption(d);
  // A short band of black graphic pixels (4 buffer pixels each at zoom 1),
  // two rows across the middle of the cell: enough pixels of the small
  // zoom-1 picture to tell.
  for (int y : {32, 28})
    for (int x = 40; x < 88; x += 4) Click(d, WM_LBUTTONDOWN, WM_LBUTTONUP, ElementPoint(x, y, scroll), MK_LBUTTON);
  EXPECT_TRUE(WaitFor(5000, [&] { return Enabled(d, FZG_ID_UNDO); })) << "painting can be undone";
  EXPECT_FALSE(Enabled(d, FZG_ID_REDO));
  EXPECT_TRUE(WaitFor(10000, [&] { return Caption(d) != clean; })) << "the title shows the change";
  ShotAfter(1000, "graphic_editor_painted");

  Command(d, FZG_ID_UNDO);
  EXPECT_TRUE(WaitFor(3000, [&] { return Enabled(d, FZG_ID_REDO); })) << "an undone step can be redone";
  Command(d, FZG_ID_REDO);
  EXPECT_TRUE(WaitFor(10000, [&] { return !Enabled(d, FZG_ID_REDO); }));

  // The picture's single file in the zoom-1 folder of single files.
  auto stored = [&] {
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW((dir + L"zoom1f\\*.gz1").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return false;
    FindClose(h);
    return true;
  };
  EXPECT_FALSE(stored());
  Command(d, FZG_ID_STORE);
  EXPECT_TRUE(WaitFor(10000, stored)) << "the picture's single file";
  EXPECT_TRUE(WaitFor(3000, [&] { return Caption(d) == clean; })) << "stored: no longer changed";

  // Closing the stored graphic asks nothing; the layout shows the new picture.
  PostMessageW(d, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(WaitFor(5000, [&] { return !IsWindow(d); }));
  EXPECT_TRUE(CellChanges(view, cell, before)) << "the layout view does not show the edited picture";
  Shot("graphic_editor_layout");

  // Opened again, a change left unstored is asked about: Yes stores it and
  // ends, No ends without storing.
  for (int answer : {IDYES, IDNO}) {
    const std::vector<unsigned> shown = SettledCell(view, cell);  // before the dialog covers it
    PostMessageW(view, WM_COMMAND, CMD_CELL_GRAPHIC_EDITOR, 0);
    HWND again = WaitDialog(p, L"Graphic editor", d);
    ASSERT_NE(nullptr, again);
    d = again;
    SendMessageW(d, WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), LPARAM(GetDlgItem(d, FZG_BAR_SCROLL)));
    // A line of transparent graphic pixels through the picture.
    for (int x = 20; x < 108; x += 4)
      Click(d, WM_RBUTTONDOWN, WM_RBUTTONUP, ElementPoint(x, answer == IDYES ? 24 : 40, scroll), MK_RBUTTON);
    EXPECT_TRUE(WaitFor(5000, [&] { return Enabled(d, FZG_ID_UNDO); }));
    PostMessageW(d, WM_COMMAND, IDOK, 0);
    HWND box = WaitCaption(p, L"593", 10000);
    ASSERT_NE(nullptr, box) << "closing a changed graphic asks first";
    EXPECT_TRUE(Press(box, answer));
    EXPECT_TRUE(WaitFor(5000, [&] { return !IsWindow(d); })) << answer;
    if (answer == IDYES)
      EXPECT_TRUE(CellChanges(view, cell, shown)) << "Yes stores the change";
    else
      EXPECT_LE(Differences(shown, SettledCell(view, cell)), 16u) << "No drops the change";
  }
  CloseProgram(p);
}

TEST(OrbasimGfxEdit, ElementAtZoomTwoWithOptionsAndKeys) {
  std::wstring dir;
  Program p;
  HWND view = StartOnTheSymbol(p, &dir);
  ASSERT_NE(nullptr, view);
  // The picture view at scale 2: the editor opens at zoom 2.
  int w, h;
  const std::vector<unsigned> scale1 = Pixels(view, &w, &h);
  PostMessageW(view, WM_COMMAND, CMD_ZOOM_IN, 0);
  ASSERT_TRUE(WaitFor(10000, [&] { return Differences(scale1, Pixels(view, &w, &h)) > 1000; })) << "zoomed in";
  const std::vector<unsigned> before = Settled([&] { return Pixels(view, &w, &h); });

  PostMessageW(view, WM_COMMAND, CMD_CELL_GRAPHIC_EDITOR, 0);
  HWND d = WaitDialog(p, L"Graphic editor");
  ASSERT_NE(nullptr, d);
  EXPECT_TRUE(Contains(Caption(d), L"zoom 2")) << Caption(d);
  SendMessageW(d, WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), LPARAM(GetDlgItem(d, FZG_BAR_SCROLL)));
  const int scroll = 448 - (520 - 4) / 2;

  // Smoke and clock: off at first, their bars and values with them.
  EXPECT_TRUE(Checked(d, FZG_ID_SMOKE_FIRST));
  EXPECT_TRUE(Checked(d, FZG_ID_CLOCK_FIRST));
  EXPECT_FALSE(Enabled(d, FZG_ID_HANDS_FIRST)) << "the hands wait for a clock";
  EXPECT_FALSE(Enabled(d, FZG_BAR_CLOCK));
  EXPECT_EQ(L"---", ItemText(d, FZG_ID_OPTION_TEXT + 3));
  Click(d, FZG_ID_CLOCK_FIRST + 1);
  EXPECT_TRUE(WaitFor(3000, [&] { return Enabled(d, FZG_ID_HANDS_FIRST) && Enabled(d, FZG_BAR_CLOCK); }));
  EXPECT_TRUE(Checked(d, FZG_ID_HANDS_FIRST));
  EXPECT_NE(L"---", ItemText(d, FZG_ID_OPTION_TEXT + 3)) << "the clock's place is shown";
  Click(d, FZG_ID_SMOKE_FIRST + 2);
  EXPECT_TRUE(WaitFor(3000, [&] { return ItemText(d, FZG_ID_OPTION_TEXT) != L"---"; }));
  Settled([&] {
    int dw, dh;
    return Pixels(d, &dw, &dh);
  });  // painted, for the picture
  Shot("graphic_editor_options");
  // Back off: the stored picture is then the painted one alone.
  Click(d, FZG_ID_SMOKE_FIRST);
  Click(d, FZG_ID_CLOCK_FIRST);
  EXPECT_TRUE(WaitFor(3000, [&] { return !Enabled(d, FZG_BAR_CLOCK) && ItemText(d, FZG_ID_OPTION_TEXT) == L"---"; }));

  // Paint two lines of graphic pixels (2 buffer pixels each at zoom 2).
  for (int y : {30, 26})
    for (int x = 40; x < 88; x += 2) Click(d, WM_LBUTTONDOWN, WM_LBUTTONUP, ElementPoint(x, y, scroll), MK_LBUTTON);
  EXPECT_TRUE(WaitFor(5000, [&] { return Enabled(d, FZG_ID_UNDO); }));
  Command(d, FZG_ID_UNDO);
  EXPECT_TRUE(WaitFor(10000, [&] { return Enabled(d, FZG_ID_REDO); }));
  Command(d, FZG_ID_REDO);
  EXPECT_TRUE(WaitFor(10000, [&] { return !Enabled(d, FZG_ID_REDO); }));

  // A selection with Shift, copied by Ctrl+C (the character it types).
  Click(d, WM_LBUTTONDOWN, WM_LBUTTONUP, ElementPoint(40, 34, scroll), MK_LBUTTON | MK_SHIFT);
  Click(d, WM_RBUTTONDOWN, WM_RBUTTONUP, ElementPoint(49, 28, scroll), MK_RBUTTON | MK_SHIFT);
  EXPECT_TRUE(WaitFor(3000, [&] { return Enabled(d, FZG_ID_COPY); })) << "a selection can be copied";
  EXPECT_EQ(std::wstring::npos, ClipboardText().find(L"VQORBACOPYZOOMX")) << "nothing copied yet";
  PostMessageW(GetDlgItem(d, FZG_ID_STORE), WM_CHAR, 3, 1);
  // Looked at seldom: while this process holds the clipboard open the
  // program cannot write it.
  EXPECT_TRUE(WaitFor(10000, [] {
    Sleep(500);
    return ClipboardText().rfind(L"VQORBACOPYZOOMX-3851,", 0) == 0;
  })) << "Ctrl+C copies the selection";
  // Ctrl+V pastes it: a new change, so what was undone can no longer be redone.
  Command(d, FZG_ID_UNDO);
  EXPECT_TRUE(WaitFor(10000, [&] { return Enabled(d, FZG_ID_REDO); }));
  PostMessageW(GetDlgItem(d, FZG_ID_STORE), WM_CHAR, 22, 1);
  EXPECT_TRUE(WaitFor(5000, [&] { return !Enabled(d, FZG_ID_REDO); })) << "Ctrl+V pastes";

  Command(d, FZG_ID_STORE);
  EXPECT_TRUE(WaitFor(10000, [&] { return !Contains(Caption(d), L"(changed)"); })) << "stored";
  PostMessageW(d, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(WaitFor(5000, [&] { return !IsWindow(d); }));
  // The view at scale 2 shows the stored picture.
  std::vector<unsigned> after;
  EXPECT_TRUE(WaitFor(10000, [&] {
    int w2, h2;
    after = Pixels(view, &w2, &h2);
    return w2 == w && h2 == h && Differences(before, after) > 20;
  })) << "the view at zoom 2 does not show the stored picture";
  Shot("graphic_editor_layout_zoom2");
  CloseProgram(p);
}

// The dialog point of buffer pixel (x, y) of a vehicle view (two screen
// pixels a buffer pixel inside a border of two, not scrolled).
POINT VehiclePoint(HWND d, int view, int x, int y) {
  RECT r;
  GetWindowRect(GetDlgItem(d, view), &r);
  MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&r), 2);
  return POINT{r.left + 2 + 2 * x + 1, r.top + 2 + 2 * y + 1};
}

// The graphic pixels a measurement line ("Length = 40 (= ...)") gives.
int Measure(HWND d, int id) {
  const std::wstring text = ItemText(d, id);
  const size_t eq = text.find(L'=');
  return eq == std::wstring::npos ? 0 : _wtoi(text.c_str() + eq + 1);
}

// The box of the pixels that differ between two pictures of a window w
// pixels wide; false when none do.
bool ChangedBox(const std::vector<unsigned>& a, const std::vector<unsigned>& b, int w, RECT* box) {
  *box = RECT{w, int(a.size()), -1, -1};
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i] == b[i]) continue;
    const int x = int(i % size_t(w)), y = int(i / size_t(w));
    box->left = x < box->left ? x : box->left;
    box->top = y < box->top ? y : box->top;
    box->right = x + 1 > box->right ? x + 1 : box->right;
    box->bottom = y + 1 > box->bottom ? y + 1 : box->bottom;
  }
  return box->right > 0;
}

TEST(OrbasimGfxEdit, VehicleFromTheListEditedStoredAndShownAtZoomTwo) {
  const std::wstring dir = CopyProgramFolder(nullptr);
  Program p;
  ASSERT_TRUE(p.Start(dir, L"/Q /STOP"));
  HWND view = FirstPaintedView(p, 60000);
  ASSERT_NE(nullptr, view);
  int w, h;
  const std::vector<unsigned> scale1 = Pixels(view, &w, &h);
  PostMessageW(view, WM_COMMAND, CMD_ZOOM_IN, 0);
  ASSERT_TRUE(WaitFor(10000, [&] { return Differences(scale1, Pixels(view, &w, &h)) > 1000; })) << "zoomed in";
  // The start train waits in its depot; run until it stands out on the
  // track, then stop so that the view stays still.
  const std::vector<unsigned> empty = Settled([&] { return Pixels(view, &w, &h); });
  ToggleRun(view);
  ASSERT_TRUE(WaitFor(120000, [&] { return Differences(empty, Pixels(view, &w, &h)) > 6000; })) << "the train came out";
  ToggleRun(view);
  const std::vector<unsigned> before = Settled([&] { return Pixels(view, &w, &h); });
  RECT train;
  ASSERT_TRUE(ChangedBox(empty, before, w, &train));
  Shot("graphic_editor_vehicle_layout_before");

  // The vehicle list with only the vehicles that trains use: those of the
  // start train. Its locomotive (set 40321, vehicle 0) leads and is out on
  // the track: each row is opened at zoom 2 until the editor names its file.
  PostMessageW(view, WM_COMMAND, CMD_VEHICLE_LIST, 0);
  HWND list = WaitDialog(p, L"Vehicle list");
  ASSERT_NE(nullptr, list);
  Click(list, FZG_VEHICLES_IN_USE);
  list = WaitDialog(p, L"Vehicle list", list);
  ASSERT_NE(nullptr, list);
  const int rows = int(SendDlgItemMessageW(list, DLG_ID_LIST, LB_GETCOUNT, 0, 0));
  EXPECT_EQ(4, rows) << "the start train's four vehicles";
  ShotAfter(800, "vehicle_list");
  HWND d = nullptr;
  for (int row = 0; row < rows; ++row) {
    SendDlgItemMessageW(list, DLG_ID_LIST, LB_SETCURSEL, WPARAM(row), 0);
    SendMessageW(list, WM_COMMAND, MAKEWPARAM(DLG_ID_LIST, LBN_SELCHANGE), LPARAM(GetDlgItem(list, DLG_ID_LIST)));
    ASSERT_TRUE(WaitFor(3000, [&] { return Enabled(list, FZG_VEHICLES_EDIT_ZOOM2); })) << "a zoom-2 picture to edit";
    ASSERT_TRUE(Press(list, FZG_VEHICLES_EDIT_ZOOM2));
    d = WaitDialog(p, L"Graphic editor", d);
    ASSERT_NE(nullptr, d);
    EXPECT_TRUE(Contains(Caption(d), L"zoom 2 vehicle")) << Caption(d);
    if (Contains(Caption(d), L"\"40321-00.fz2\"")) break;
    // Another vehicle, left unchanged: closed without a question.
    PostMessageW(d, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor(5000, [&] { return !IsWindow(d); }));
    list = WaitDialog(p, L"Vehicle list", list);
    ASSERT_NE(nullptr, list);
  }
  ASSERT_TRUE(IsWindow(d) && Contains(Caption(d), L"40321-00")) << "the locomotive is listed";
  EXPECT_FALSE(Enabled(d, FZG_ID_UNDO)) << "nothing to undo yet";
  const int length = Measure(d, FZG_ID_MEASURE_FIRST), width = Measure(d, FZG_ID_MEASURE_FIRST + 2);
  const std::wstring lengthText = ItemText(d, FZG_ID_MEASURE_FIRST);
  ASSERT_GE(length, 8) << std::string(lengthText.begin(), lengthText.end());
  ASSERT_GE(width, 4);
  const std::wstring clean = Caption(d);

  // A black band of 32 graphic pixels along the middle of each side view's
  // body and down the middle of each top view, and a short one in each end
  // view (the train shows some of them as it stands); two buffer pixels a
  // graphic pixel at zoom 2. Each click repaints its view and is a step of
  // its own: the last pixel, read from the screen, tells when all are done
  // and what undo and redo do.
  const int middle = 56 - Measure(d, FZG_ID_MEASURE_FIRST + 1);
  POINT last = {};
  for (int side : {FZG_VIEW_SIDE, FZG_VIEW_SIDE_UPPER})
    for (int y : {middle, middle + 2})
      for (int x = 16; x < 80; x += 2) Click(d, WM_LBUTTONDOWN, WM_LBUTTONUP, VehiclePoint(d, side, x, y), MK_LBUTTON);
  for (int end : {FZG_VIEW_END, FZG_VIEW_END + 1})
    for (int x : {width - 2, width})
      for (int y = 8; y < 24; y += 2) Click(d, WM_LBUTTONDOWN, WM_LBUTTONUP, VehiclePoint(d, end, x, y), MK_LBUTTON);
  for (int top : {FZG_VIEW_TOP, FZG_VIEW_TOP + 1})
    for (int x : {width - 2, width})
      for (int y = 16; y < 80; y += 2) {
        Click(d, WM_LBUTTONDOWN, WM_LBUTTONUP, VehiclePoint(d, top, x, y), MK_LBUTTON);
        last = POINT{x, y};
      }
  const POINT lastAt = VehiclePoint(d, FZG_VIEW_TOP + 1, last.x, last.y);
  auto lastBlack = [&] {
    int dw, dh;
    const std::vector<unsigned> px = Pixels(d, &dw, &dh);
    return px.size() == size_t(dw) * size_t(dh) && px[size_t(lastAt.y) * size_t(dw) + size_t(lastAt.x)] == 0;
  };
  EXPECT_TRUE(WaitFor(120000, lastBlack)) << "every click reached the editor";
  EXPECT_TRUE(WaitFor(5000, [&] { return Enabled(d, FZG_ID_UNDO); })) << "painting can be undone";
  EXPECT_FALSE(Enabled(d, FZG_ID_REDO));
  EXPECT_TRUE(WaitFor(10000, [&] { return Caption(d) != clean; })) << "the title shows the change";
  Settled([&] {
    int dw, dh;
    return Pixels(d, &dw, &dh);
  });
  Shot("graphic_editor_vehicle_painted");

  Command(d, FZG_ID_UNDO);
  EXPECT_TRUE(WaitFor(5000, [&] { return Enabled(d, FZG_ID_REDO) && !lastBlack(); })) << "undo takes the last pixel back";
  Command(d, FZG_ID_REDO);
  EXPECT_TRUE(WaitFor(5000, [&] { return !Enabled(d, FZG_ID_REDO) && lastBlack(); })) << "redo paints it again";

  Command(d, FZG_ID_STORE);
  EXPECT_TRUE(WaitFor(10000, [&] { return Caption(d) == clean; })) << "stored: no longer changed";
  PostMessageW(d, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(WaitFor(5000, [&] { return !IsWindow(d); })) << "a stored vehicle closes without a question";
  list = WaitDialog(p, L"Vehicle list", list);
  ASSERT_NE(nullptr, list) << "the list shows again";
  ASSERT_TRUE(Press(list, IDCANCEL));

  // The view at zoom 2 shows the stored locomotive where the train stands,
  // and nothing else changes.
  std::vector<unsigned> after;
  EXPECT_TRUE(WaitFor(10000, [&] {
    int w2, h2;
    after = Settled([&] { return Pixels(view, &w2, &h2); });
    return w2 == w && h2 == h && Differences(before, after) > 16;
  })) << "the view at zoom 2 does not show the stored vehicle";
  Shot("graphic_editor_vehicle_layout_zoom2");
  RECT changed;
  ASSERT_TRUE(ChangedBox(before, after, w, &changed));
  EXPECT_TRUE(changed.left >= train.left && changed.right <= train.right && changed.top >= train.top &&
              changed.bottom <= train.bottom)
      << "changed " << changed.left << "," << changed.top << " - " << changed.right << "," << changed.bottom
      << " outside the train's " << train.left << "," << train.top << " - " << train.right << "," << train.bottom;
  CloseProgram(p);
}

// Without zoom-4 vehicle pictures (their combined file removed), the
// locomotive opened at zoom 4 begins from its zoom-2 picture, stays at zoom 4
// and stores a zoom-4 file. (That the store then shows it at zoom 4 is the
// native editor test's; here the train runs out of a zoom-4 view.)
TEST(OrbasimGfxEdit, ZoomFourVehicleMadeFromTheLowerZoomIsStoredAtZoomFour) {
  const std::wstring dir = CopyProgramFolder(nullptr);
  ASSERT_TRUE(DeleteFileW((dir + L"orba.fz4").c_str()));
  Program p;
  ASSERT_TRUE(p.Start(dir, L"/Q /STOP"));
  HWND view = FirstPaintedView(p, 60000);
  ASSERT_NE(nullptr, view);
  // The missing zoom-4 pictures are reported; the program goes on.
  if (HWND box = WaitCaption(p, L"620", 3000)) Press(box, IDOK);

  PostMessageW(view, WM_COMMAND, CMD_VEHICLE_LIST, 0);
  HWND list = WaitDialog(p, L"Vehicle list");
  ASSERT_NE(nullptr, list);
  Click(list, FZG_VEHICLES_IN_USE);
  list = WaitDialog(p, L"Vehicle list", list);
  ASSERT_NE(nullptr, list);
  const int rows = int(SendDlgItemMessageW(list, DLG_ID_LIST, LB_GETCOUNT, 0, 0));
  HWND d = nullptr;
  for (int row = 0; row < rows; ++row) {
    SendDlgItemMessageW(list, DLG_ID_LIST, LB_SETCURSEL, WPARAM(row), 0);
    SendMessageW(list, WM_COMMAND, MAKEWPARAM(DLG_ID_LIST, LBN_SELCHANGE), LPARAM(GetDlgItem(list, DLG_ID_LIST)));
    ASSERT_TRUE(WaitFor(3000, [&] { return Enabled(list, FZG_VEHICLES_EDIT_ZOOM4); })) << "zoom 4 is offered";
    ASSERT_TRUE(Press(list, FZG_VEHICLES_EDIT_ZOOM4));
    d = WaitDialog(p, L"Graphic editor", d);
    ASSERT_NE(nullptr, d);
    EXPECT_TRUE(Contains(Caption(d), L"zoom 4 vehicle")) << "it stays at zoom 4";
    if (Contains(Caption(d), L"\"40321-00.fz4\"")) break;
    PostMessageW(d, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor(5000, [&] { return !IsWindow(d); }));
    list = WaitDialog(p, L"Vehicle list", list);
    ASSERT_NE(nullptr, list);
  }
  ASSERT_TRUE(IsWindow(d) && Contains(Caption(d), L"40321-00")) << "the locomotive is listed";
  const std::wstring clean = Caption(d);
  // A black band, one buffer pixel a graphic pixel at zoom 4, along the
  // middle of both side views and down the middle of both top views.
  const int middle = 56 - Measure(d, FZG_ID_MEASURE_FIRST + 1) / 2, across = Measure(d, FZG_ID_MEASURE_FIRST + 2) / 2;
  for (int side : {FZG_VIEW_SIDE, FZG_VIEW_SIDE_UPPER})
    for (int y : {middle, middle + 1})
      for (int x = 16; x < 80; ++x) Click(d, WM_LBUTTONDOWN, WM_LBUTTONUP, VehiclePoint(d, side, x, y), MK_LBUTTON);
  POINT last = {};
  for (int top : {FZG_VIEW_TOP, FZG_VIEW_TOP + 1})
    for (int x : {across - 1, across})
      for (int y = 16; y < 80; ++y) {
        Click(d, WM_LBUTTONDOWN, WM_LBUTTONUP, VehiclePoint(d, top, x, y), MK_LBUTTON);
        last = POINT{x, y};
      }
  const POINT lastAt = VehiclePoint(d, FZG_VIEW_TOP + 1, last.x, last.y);
  EXPECT_TRUE(WaitFor(120000, [&] {
    int dw, dh;
    const std::vector<unsigned> px = Pixels(d, &dw, &dh);
    return px.size() == size_t(dw) * size_t(dh) && px[size_t(lastAt.y) * size_t(dw) + size_t(lastAt.x)] == 0;
  })) << "every click reached the editor";
  Settled([&] {
    int dw, dh;
    return Pixels(d, &dw, &dh);
  });
  Shot("graphic_editor_vehicle_zoom4");
  Command(d, FZG_ID_STORE);
  EXPECT_TRUE(WaitFor(10000, [&] { return Caption(d) == clean; })) << "stored";
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((dir + L"zoom4\\40321-00.fz4").c_str()))
      << "the zoom-4 file";
  PostMessageW(d, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(WaitFor(5000, [&] { return !IsWindow(d); }));
  list = WaitDialog(p, L"Vehicle list", list);
  ASSERT_NE(nullptr, list);
  ASSERT_TRUE(Press(list, IDCANCEL));
  CloseProgram(p);
}

}  // namespace
