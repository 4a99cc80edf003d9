// The palette's dialogs under Windows, run in this process over the
// program's templates: the page picker chooses a page and its variant
// buttons rebuild the list; the generic cell dialog shows the code; the
// junction, empty-cell and tunnel-portal dialogs write the chosen code; the
// user symbol dialog recomputes its code from the set and place fields.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>

#include "platform/dfw_win32.h"
#include "dialogs/paldlg.h"
#include "model/grid.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/osui.h"
#include "shell/app.h"
#include "shell/ewin.h"
#include "platform/msgbox.h"
#include "shell/palette.h"
#include "shell/shell_win32.h"
#include "shell/wire.h"
#include "tests/dlgwindow_win32.h"

namespace {

std::wstring TextOf(HWND d, int id) {
  wchar_t buf[512] = {};
  GetDlgItemTextW(d, id, buf, 512);
  return buf;
}

void Click(HWND d, int id) { SendMessageW(GetDlgItem(d, id), BM_CLICK, 0, 0); }
void Press(HWND d, int id) { PostMessageW(d, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(d, id))); }

struct PalDlgWindow : DlgWindow {
  void SetUp() override {
    DlgWindow::SetUp();
    Wire_InstallHooks();
    Ewin_ResetPalette();
  }
  void TearDown() override {
    DlgWindow::TearDown();
    Ewin_ResetPalette();
  }
};

TEST_F(PalDlgWindow, PickerChoosesAPageAndItsButtonsRebuildTheList) {
  int before = 0, afterButton = 0;
  Test_DriveDialog([&](HWND d) {
    HWND list = GetDlgItem(d, DLG_ID_LIST);
    before = int(SendMessageW(list, LB_GETCOUNT, 0, 0));
    EXPECT_EQ(std::wstring(L"Track: straights and curves"), TextOf(d, PAL_PICKER_NAME));
    Click(d, 130);  // variant 8: pages 11..13 drop out
    afterButton = int(SendMessageW(list, LB_GETCOUNT, 0, 0));
    // The line under the list names the ground the track pieces now lie on.
    EXPECT_EQ(std::wstring(L"Track: straights and curves - variant 8: ballast"), TextOf(d, PAL_PICKER_NAME));
    // A typed key letter selects its page.
    SendMessageW(list, WM_CHAR, WPARAM(L'w'), 0);
    EXPECT_EQ(std::wstring(L"Ways"), TextOf(d, PAL_PICKER_NAME));
    Press(d, IDOK);
  });
  EXPECT_EQ(DLG_RESULT_OK, Sym_CmdPicker());
  EXPECT_EQ(38 + 4 + 83 + 550, before);
  EXPECT_EQ(35 + 4 + 83 + 550, afterButton);
  i32 page;
  u32 mask;
  EXPECT_EQ(1, Ewin_GetPaletteState(&page, &mask, nullptr));
  EXPECT_EQ(0, page);
  EXPECT_EQ(1u, mask);  // variant 8 has no form in group 1
}

TEST_F(PalDlgWindow, CellDialogsWriteTheChosenCode) {
  struct Case {
    const char* what;
    u32 code;
    int (*open)(i32, i32, i32);
    int radio;
    u32 want;
  } cases[] = {
      {"junction: the level crossing", 1, Ewin_CellInfoDialog, 404, 260},
      {"junction: the bridge", 2048, Ewin_CellInfoDialog, 403, 2048 + 256},
      {"empty cell: the second code", 49152, Ewin_CellInfoDialog, 401, 49154},
      {"tunnel portal: style 2", 216, Ewin_TunnelStyleDialog, 402, 232},
  };
  for (const Case& c : cases) {
    Grid_Clear();
    if (c.code != 49152) {
      ASSERT_EQ(1, Grid_SetCell(5, 5, 0, CellCode(c.code)));
    }
    Test_DriveDialog([&](HWND d) {
      EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(d, 400)) << c.what;
      Click(d, c.radio);
      Press(d, IDOK);
    });
    EXPECT_EQ(DLG_RESULT_OK, c.open(5, 5, 0)) << c.what;
    EXPECT_EQ(c.want, Grid_GetCell(5, 5, 0)) << c.what;
  }
  EXPECT_EQ(2, Ewin_GetTunnelStyle());
  // The generic dialog shows the code; Cancel changes nothing.
  ASSERT_EQ(1, Grid_SetCell(6, 5, 0, 10));
  Test_DriveDialog([&](HWND d) {
    EXPECT_EQ(std::wstring(L"10"), TextOf(d, 191));
    EXPECT_EQ(std::wstring(L"Track element"), TextOf(d, 190));
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(DLG_RESULT_CANCEL, Ewin_CellInfoDialog(6, 5, 0));
  EXPECT_EQ(10u, Grid_GetCell(6, 5, 0));
  // Its picture code button passes its code through.
  Test_DriveDialog([&](HWND d) { Press(d, PAL_BTN_PICTURE_CODE); });
  EXPECT_EQ(PAL_BTN_PICTURE_CODE, Ewin_CellInfoDialog(6, 5, 0));
}

TEST_F(PalDlgWindow, UserSymbolDialogRecomputesItsCode) {
  ASSERT_EQ(1, Grid_SetCell(7, 7, 0, CellCode(55552 + 90 + 5)));
  Test_DriveDialog([&](HWND d) {
    EXPECT_EQ(std::wstring(L"1"), TextOf(d, PAL_USER_SET));
    EXPECT_EQ(std::wstring(L"5"), TextOf(d, PAL_USER_PLACE));
    EXPECT_EQ(std::wstring(L"(this set has no user graphics file)"), TextOf(d, PAL_USER_SET_NAME));
    SetDlgItemTextW(d, PAL_USER_PLACE, L"95");
    EXPECT_EQ(std::wstring(L"(no such user symbol)"), TextOf(d, PAL_USER_SET_NAME));
    SetDlgItemTextW(d, PAL_USER_SET, L"2");
    SetDlgItemTextW(d, PAL_USER_PLACE, L"7");
    Press(d, IDOK);
  });
  EXPECT_EQ(DLG_RESULT_OK, Ewin_UserSymbolInfo(7, 7, 0));
  const u32 code = 55552 + 180 + 7;
  EXPECT_EQ(code, Grid_GetCell(7, 7, 0));
  i32 page;
  int flag;
  EXPECT_EQ(3, Ewin_GetPaletteState(&page, nullptr, &flag));
  EXPECT_EQ(i32((code - 55552) / 2 / 9), page);
  EXPECT_EQ(1, flag);
}

}  // namespace
