// The region commands and the drawing-script import in the real program:
// the start example (stops, turnout controllers, a depot place and a train)
// marked with the cell context menu's corners, copied, and pasted beside
// itself through the paste dialog; a drawing script imported through the
// File menu's command and its lines enlarged by 2 along x; the track line
// and move dialogs opened from their commands; the layout saved
// and read back here, where the copy must hold every cell and object of the
// original but no train.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/blddlg.h"
#include "dialogs/blkdlg.h"
#include "model/cellcode.h"
#include "model/grid.h"
#include "model/hst.h"
#include "model/layfile.h"
#include "operation/pts.h"
#include "platform/fio.h"
#include "shell/wire.h"
#include "tests/e2e_win32.h"
#include "tests/test_util.h"

namespace {

// The start example's box and where its copy goes.
const int kX1 = 16379, kY1 = 16375, kX2 = 16389, kY2 = 16392, kDx = 41;

void Keys(HWND view, WPARAM key, int n) {
  for (int i = 0; i < n; ++i) Key(view, key);
}

}  // namespace

TEST(OrbasimRegions, CopiesAndPastesTheStartExampleAndImportsAScript) {
  const std::wstring dir = CopyProgramFolder(nullptr);
  const std::wstring file = dir + L"regions.nt3";
  const std::wstring script = dir + L"throat.bna";
  {
    const std::string text =
        "; a station throat\r\nBNAFILEVERSION 3840\r\nORIGIN 16380,16360,0\r\nLINEMODE T0\r\n"
        "SETPOSABS 0,0,0\r\nLINEABS 10,0\r\nSETPOSABS 0,2,0\r\nLINEREL 10,0\r\nEND\r\n";
    HANDLE h = CreateFileW(script.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    DWORD written = 0;
    WriteFile(h, text.data(), DWORD(text.size()), &written, nullptr);
    CloseHandle(h);
  }
  Program p;
  HWND view = StartWithActiveView(p, dir);
  ASSERT_NE(nullptr, view);

  // The box: the cursor from the centre (16384, 16384) to each corner.
  Keys(view, VK_LEFT, 16384 - kX1);
  Keys(view, VK_UP, 16384 - kY1);
  PostMessageW(view, WM_COMMAND, CMD_CELL_BOX_CORNER1, 0);
  Keys(view, VK_RIGHT, kX2 - kX1);
  Keys(view, VK_DOWN, kY2 - kY1);
  PostMessageW(view, WM_COMMAND, CMD_CELL_BOX_CORNER2, 0);
  ShotAfter(1000, "regions_marked_box");

  PostMessageW(view, WM_COMMAND, CMD_COPY, 0);  // copy
  ASSERT_TRUE(AcknowledgeBox(p, L"550")) << "the copy did not report its end";

  // The paste corner: the cursor, at the copy's place; the dialog opened
  // from its command, prefilled with it.
  Keys(view, VK_RIGHT, kX1 + kDx - kX2);
  Keys(view, VK_UP, kY2 - kY1);
  PostMessageW(view, WM_COMMAND, CMD_PASTE, 0);
  HWND d = WaitDialog(p, L"Paste region");
  ASSERT_NE(nullptr, d) << "no paste dialog";
  EXPECT_TRUE(Contains(Caption(d), L"11 x 18 x 1")) << Caption(d).c_str();
  wchar_t field[32] = {};
  GetDlgItemTextW(d, BLKDLG_X, field, 32);
  EXPECT_EQ(std::to_wstring(kX1 + kDx), std::wstring(field).substr(std::wstring(field).find_first_not_of(L' ')));
  ShotAfter(1000, "regions_paste_dialog");
  ASSERT_TRUE(Press(d, IDOK));
  // The depot place exists in its depot already: its warning comes; no
  // other may follow.
  EXPECT_TRUE(AcknowledgeBox(p, L"983")) << "no warning for the depot place";
  for (const std::wstring& b : CloseBoxes(p)) ADD_FAILURE() << "after the paste: " << std::string(b.begin(), b.end());
  ShotAfter(1500, "regions_pasted");

  // The drawing script, from the File menu's command.
  PostMessageW(view, WM_COMMAND, CMD_IMPORT_SCRIPT, 0);
  ASSERT_TRUE(AnswerFileDialog(p, L"Import drawing script", script, "regions_script_dialog"));
  // The file dialog goes first; then no box may follow.
  WaitFor(10000, [&] {
    for (HWND w : Windows(p, L"#32770"))
      if (IsWindowVisible(w) && Contains(Caption(w), L"Import drawing script")) return false;
    return true;
  });
  for (const std::wstring& b : CloseBoxes(p)) ADD_FAILURE() << "the script reported: " << std::string(b.begin(), b.end());
  ShotAfter(1500, "regions_script");

  // The script's lines marked and enlarged by 2 along x: the cursor from
  // the paste corner to the lines' corners.
  Keys(view, VK_LEFT, kX1 + kDx - 16380);
  Keys(view, VK_UP, kY1 - 16360);
  PostMessageW(view, WM_COMMAND, CMD_CELL_BOX_CORNER1, 0);
  Keys(view, VK_RIGHT, 10);
  Keys(view, VK_DOWN, 2);
  PostMessageW(view, WM_COMMAND, CMD_CELL_BOX_CORNER2, 0);
  PostMessageW(view, WM_COMMAND, CMD_ENLARGE_BOX, 0);
  d = WaitDialog(p, L"Enlarge");
  ASSERT_NE(nullptr, d) << "no enlarge dialog";
  SetDlgItemTextW(d, BLD_FIELD_FIRST + 2, L"1");  // y stays
  ShotAfter(1000, "regions_enlarge_dialog");
  ASSERT_TRUE(Press(d, IDOK));
  HWND ask = WaitDialog(p, L"86");
  ASSERT_NE(nullptr, ask) << "no confirmation";
  ASSERT_TRUE(Press(ask, IDYES));
  for (const std::wstring& b : CloseBoxes(p)) ADD_FAILURE() << "the enlargement reported: " << std::string(b.begin(), b.end());
  ShotAfter(1500, "regions_enlarged");

  // The track line and move dialogs, opened from their commands and
  // closed without a change.
  PostMessageW(view, WM_COMMAND, CMD_TRACK_LINE, 0);
  d = WaitDialog(p, L"Track line");
  ASSERT_NE(nullptr, d) << "no track line dialog";
  ShotAfter(1000, "regions_track_line_dialog");
  ASSERT_TRUE(Press(d, IDCANCEL));
  PostMessageW(view, WM_COMMAND, CMD_MOVE_BOX, 0);
  d = WaitDialog(p, L"Move");
  ASSERT_NE(nullptr, d) << "no move dialog";
  ShotAfter(1000, "regions_move_dialog");
  ASSERT_TRUE(Press(d, IDCANCEL));

  ASSERT_TRUE(SaveAsAndClose(p, view, file));

  // The vehicle sets of the train are not loaded here: a warning at most.
  ASSERT_TRUE(LayoutLoads(dir, u"regions.nt3"));
  int cells = 0;
  for (int y = kY1; y <= kY2; ++y)
    for (int x = kX1; x <= kX2; ++x) {
      const u32 copy = Grid_GetCell(x + kDx, y, 0);
      EXPECT_FALSE(Cell_IsTrainMarker(copy)) << "a train in the copy at " << x + kDx << "," << y;
      EXPECT_EQ(Grid_GetCellNorm(x, y, 0), copy) << x << "," << y;
      cells += copy != CELL_EMPTY;
    }
  EXPECT_GT(cells, 40);
  EXPECT_NE(nullptr, Hst_Find(16389 + kDx, 16379, 0)) << "the stop did not come along";
  EXPECT_NE(nullptr, Pts_Find(16380 + kDx, 16382, 0, -1)) << "the turnout controller did not come along";
  EXPECT_NE(nullptr, Pts_Find(16380 + kDx, 16389, 0, -1));
  // The script's lines, every cell moved to twice its distance from x 16380.
  for (int x = 16380; x <= 16400; ++x) {
    const u32 want = (x - 16380) % 2 ? u32(CELL_EMPTY) : 4096u;
    EXPECT_EQ(want, Grid_GetCell(x, 16360, 0)) << x;
    EXPECT_EQ(want, Grid_GetCell(x, 16362, 0)) << x;
  }
  Grid_Clear();
}
