// The vehicle editor's window, run in this process over the program's
// template and the build's pictures (no command of the program opens it
// yet): painted with the mouse, undone and redone, its help button with F2
// held switching double-length mode, and the close question of a changed
// vehicle answered No.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/dfw.h"
#include "platform/dfw_win32.h"
#include "dialogs/fzged.h"
#include "platform/msg.h"
#include "platform/osui.h"
#include "render/vehicles.h"
#include "shell/app.h"
#include "shell/shell_win32.h"
#include "shell/wire.h"
#include "tests/dlgwindow_win32.h"

// With ORBA_SHOT_DIR set, the screen as a BMP (the end-to-end helpers'; their
// header's names clash with the compositor's).
void Shot(const char* name);

namespace {

// Every question is answered No; the numbers asked are kept.
std::vector<u32> g_asked;
int AnswerNo(const wch*, const wch*, u32 number, int) {
  g_asked.push_back(number);
  return DLG_RESULT_NO;
}
const MsgFrontEnd kAnswerNo = {AnswerNo, nullptr, nullptr, nullptr, nullptr, nullptr};

// The dialog point of buffer pixel (x, y) of the side view 283 (placed at 8, 8).
LPARAM SidePoint(int x, int y) { return MAKELPARAM(8 + 2 + 2 * x + 1, 8 + 2 + 2 * y + 1); }

bool Enabled(HWND d, int id) { return IsWindowEnabled(GetDlgItem(d, id)) != 0; }

void Button(HWND d, int id) { SendMessageW(d, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(d, id))); }

struct FzgEdWindow : DlgWindow {
  void SetUp() override {
    DlgWindow::SetUp();
    Wire_InstallFrameworkHooks();
    g_asked.clear();
    Msg_SetFrontEnd(&kAnswerNo);
  }
};

// A vehicle of the first set the store always loads.
VehicleId CachedVehicle() {
  for (u32 i = 0; i < 16; ++i)
    if (Gfx_FindVehicleRecord(kRequiredVehicleSets[0] | i) && Gfx_GetVehicleLength(kRequiredVehicleSets[0] | i) > 0)
      return kRequiredVehicleSets[0] | i;
  return 0;
}

TEST_F(FzgEdWindow, VehicleEditorPaintsUndoesAndAsksBeforeClosing) {
  const VehicleId vehicle = CachedVehicle();
  ASSERT_NE(0u, vehicle);
  int painted = 0, undone = 0, redone = 0, held = 0, doubled = 0;
  std::wstring title;
  Test_DriveDialog([&](HWND d) {
    wchar_t caption[256] = {};
    GetWindowTextW(d, caption, 256);
    title = caption;
    EXPECT_FALSE(Enabled(d, FZG_ID_UNDO));
    // A pixel in the side view's rows, painted with the primary colour.
    const i32 y = 55;
    g_fzg.primary = 0x00FF00FF;
    SendMessageW(d, WM_LBUTTONDOWN, MK_LBUTTON, SidePoint(3, y));
    SendMessageW(d, WM_LBUTTONUP, 0, SidePoint(3, y));
    painted = FzgEd_GetPixel(283, 3, y, 0) == 0x00FF00FFu && Enabled(d, FZG_ID_UNDO);
    Button(d, FZG_ID_UNDO);
    undone = FzgEd_GetPixel(283, 3, y, 0) != 0x00FF00FFu && Enabled(d, FZG_ID_REDO);
    Button(d, FZG_ID_REDO);
    redone = FzgEd_GetPixel(283, 3, y, 0) == 0x00FF00FFu && !Enabled(d, FZG_ID_REDO);
    // The help button with F2 held switches double-length mode (where this
    // desktop lets the key be held: else the button would show the help).
    keybd_event(VK_F2, 0, 0, 0);
    for (int i = 0; i < 40 && GetAsyncKeyState(VK_F2) >= 0; ++i) Sleep(50);
    held = GetAsyncKeyState(VK_F2) < 0;
    if (held) Button(d, FZG_ID_HELP);
    keybd_event(VK_F2, 0, KEYEVENTF_KEYUP, 0);
    doubled = g_fzg.doubleLength;
    UpdateWindow(d);
    Shot("graphic_editor_vehicle");
    PostMessageW(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(d, IDOK)));
  });
  EXPECT_EQ(DLG_RESULT_OK, FzgEd_OpenVehicle(vehicle, 2));
  EXPECT_NE(std::wstring::npos, title.find(L"zoom 2 vehicle")) << std::string(title.begin(), title.end());
  EXPECT_TRUE(painted);
  EXPECT_TRUE(undone);
  EXPECT_TRUE(redone);
  if (held) {
    EXPECT_TRUE(doubled) << "F2 held with the help button";
  }
  ASSERT_EQ(1u, g_asked.size()) << "a changed vehicle is asked about";
  EXPECT_EQ(595u, g_asked[0]);
  EXPECT_EQ(nullptr, g_fzg.buffer) << "the buffer goes with the editor";
}

}  // namespace
