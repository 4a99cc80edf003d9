// The graphic editor in the running program: opened from the cell command
// on a scenery symbol, painted with the mouse, undone and redone, stored, and
// the stored picture shown in the layout view.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e_win32.h"

namespace {

// The dialog point of element pixel (x, y) in view 282 (placed at 8, 8;
// two screen pixels a buffer pixel, y upwards) scrolled by scroll rows.
POINT ElementPoint(int x, int y, int scroll) { return POINT{8 + 2 + 2 * (x + 128) + 1, 8 + 2 + 2 * (383 - scroll - y) + 1}; }

bool Enabled(HWND d, int id) { return IsWindowEnabled(GetDlgItem(d, id)) != 0; }

// A button's command, the dialog staying open.
void Command(HWND d, int id) { PostMessageW(d, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(d, id))); }

TEST(OrbasimGfxEdit, ElementEditedStoredAndShownInTheLayout) {
  const std::wstring dir = CopyProgramFolder(nullptr);
  Program p;
  ASSERT_TRUE(p.Start(dir, L"/Q /STOP"));
  HWND view = FirstPaintedView(p, 60000);
  ASSERT_NE(nullptr, view);
  // The cursor to the scenery symbol above the centre (track pieces are
  // drawn from the base pictures and have no graphic of their own).
  for (int i = 0; i < 4; ++i) Key(view, VK_UP);
  const POINT cell = CellPixel(view, 16384, 16380);
  const std::vector<unsigned> before = CellPixels(view, cell);

  PostMessageW(view, WM_COMMAND, 497, 0);
  HWND d = WaitDialog(p, L"Graphic editor");
  ASSERT_NE(nullptr, d);
  EXPECT_FALSE(Enabled(d, 123)) << "nothing to undo yet";
  WaitFor(1500, [] { return false; });
  Shot("graphic_editor_element");

  // Scrolled to the bottom, the cell's rows stand in the view.
  SendMessageW(d, WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), LPARAM(GetDlgItem(d, 292)));
  const int scroll = 448 - (520 - 4) / 2;
  const std::wstring clean = Caption(d);
  // A short line of black graphic pixels (4 buffer pixels each at zoom 1)
  // across the middle of the cell.
  for (int x = 40; x < 88; x += 4) {
    const POINT at = ElementPoint(x, 32, scroll);
    Click(d, WM_LBUTTONDOWN, WM_LBUTTONUP, at, MK_LBUTTON);
  }
  EXPECT_TRUE(WaitFor(5000, [&] { return Enabled(d, 123); })) << "painting can be undone";
  EXPECT_FALSE(Enabled(d, 124));
  EXPECT_NE(clean, Caption(d)) << "the title shows the change";
  WaitFor(1000, [] { return false; });
  Shot("graphic_editor_painted");

  Command(d, 123);
  EXPECT_TRUE(WaitFor(3000, [&] { return Enabled(d, 124); })) << "an undone step can be redone";
  Command(d, 124);
  EXPECT_TRUE(WaitFor(3000, [&] { return !Enabled(d, 124); }));

  // The picture's single file in the zoom-1 folder of single files.
  auto stored = [&] {
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW((dir + L"zoom1f\\*.gz1").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return false;
    FindClose(h);
    return true;
  };
  EXPECT_FALSE(stored());
  Command(d, 121);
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
    // Taken before the dialog covers the cell, once the last store's redraw
    // has settled (a loaded machine paints it late).
    std::vector<unsigned> shown = CellPixels(view, cell);
    WaitFor(10000, [&] {
      WaitFor(300, [] { return false; });
      std::vector<unsigned> now = CellPixels(view, cell);
      const bool still = Differences(shown, now) == 0;
      shown = now;
      return still;
    });
    PostMessageW(view, WM_COMMAND, 497, 0);
    HWND again = WaitDialog(p, L"Graphic editor", d);
    ASSERT_NE(nullptr, again);
    d = again;
    SendMessageW(d, WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), LPARAM(GetDlgItem(d, 292)));
    // A line of transparent graphic pixels through the picture.
    for (int x = 20; x < 108; x += 4)
      Click(d, WM_RBUTTONDOWN, WM_RBUTTONUP, ElementPoint(x, answer == IDYES ? 24 : 40, scroll), MK_RBUTTON);
    EXPECT_TRUE(WaitFor(5000, [&] { return Enabled(d, 123); }));
    PostMessageW(d, WM_COMMAND, IDOK, 0);
    HWND box = WaitCaption(p, L"593", 10000);
    ASSERT_NE(nullptr, box) << "closing a changed graphic asks first";
    EXPECT_TRUE(Press(box, answer));
    EXPECT_TRUE(WaitFor(5000, [&] { return !IsWindow(d); })) << answer;
    if (answer == IDYES)
      EXPECT_TRUE(CellChanges(view, cell, shown)) << "Yes stores the change";
    else {
      // The part the dialog covered is painted again; then the cell shows
      // what it showed before, and goes on showing it.
      EXPECT_TRUE(WaitFor(10000, [&] { return Differences(shown, CellPixels(view, cell)) <= 16; }))
          << "No drops the change";
      EXPECT_FALSE(CellChanges(view, cell, shown)) << "No drops the change";
    }
  }
  CloseProgram(p);
}

}  // namespace
