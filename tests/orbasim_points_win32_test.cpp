// The point dialogs in the real program: each opened from the cell action
// of its element, filled in and confirmed or cancelled, a refused value
// with its numbered message, the list from its command, and what was
// stored read back from the saved layout.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "dialogs/lfstdlg.h"
#include "dialogs/mweidlg.h"
#include "dialogs/rpdlg.h"
#include "dialogs/sndpdlg.h"
#include "model/grid.h"
#include "model/layfile.h"
#include "model/lfst.h"
#include "model/rngp.h"
#include "operation/pts.h"
#include "operation/snd.h"
#include "platform/fio.h"
#include "resources/resid.h"
#include "shell/wire.h"
#include "tests/e2e_win32.h"
#include "tests/test_util.h"

namespace {

// The elements side by side near the corner that a new layout's view opens
// on; the shunting point is loaded with the layout.
const int kRow = 4, kShuntX = 4, kLfstX = 6, kSoundX = 8, kSlipX = 10;
const CellCode kShunt = 194;  // own direction bit 4, opposite 8
const CellCode kLfst = 178, kSound = 130, kDoubleSlip = 12;

void WriteLayout(const std::wstring& dir, const wchar_t* name) {
  ASSERT_EQ(0, StartTestLayout());
  ASSERT_EQ(1, Grid_SetCell(kShuntX, kRow, 0, kShunt));
  ASSERT_EQ(0, Rp_Set(kShuntX, kRow, 0, 0, 12, RP_TYPE_REFUSE));
  ASSERT_EQ(1, Grid_SetCell(kLfstX, kRow, 0, kLfst));
  ASSERT_EQ(1, Grid_SetCell(kSoundX, kRow, 0, kSound));
  ASSERT_EQ(1, Grid_SetCell(kSlipX, kRow, 0, kDoubleSlip));
  ASSERT_EQ(0, WriteTestLayout(dir, name));
  Rp_Clear();
  Grid_Clear();
}

}  // namespace

TEST(OrbasimPoints, PointDialogsStoreWhatTheyShow) {
  const std::wstring dir = CopyProgramFolder(nullptr);
  const std::wstring file = dir + L"points.nt3";
  WriteLayout(dir, L"points_in.nt3");
  if (HasFatalFailure()) return;
  Program p;
  ASSERT_TRUE(p.Start(dir, L"/Q /STOP points_in.nt3"));
  HWND view = WaitView(p);
  ASSERT_NE(nullptr, view);
  SendMessageW(Windows(p, kFrameClass)[0], WM_COMMAND, CMD_ACTIVATE_FRAME + 1, 0);  // view 1 active
  Settle();

  // The shunting point: what a taken train undergoes refuses a split
  // position of 500 with 898; a split behind vehicle 3 from the end and
  // taking trains are stored.
  DoubleClick(view, At(kShuntX, kRow));
  HWND d = WaitDialog(p, L"Shunting point");
  ASSERT_NE(nullptr, d);
  EXPECT_TRUE(Checked(d, RPD_ID_TYPE));
  EXPECT_TRUE(Checked(d, RPD_ID_DIRECTION + 2));  // both directions
  ShotAfter(1500, "points_shunt");
  ASSERT_TRUE(Press(d, RPD_BTN_ACTION));
  HWND a = WaitDialog(p, L"What the shunting point does");
  ASSERT_NE(nullptr, a);
  EXPECT_TRUE(Checked(a, RPA_ID_ACTION));
  EXPECT_EQ(L"30", ItemText(a, RPA_ID_PARK_WAIT));
  Click(a, RPA_ID_ACTION + 1);
  SetDlgItemTextW(a, RPA_ID_POSITION, L"500");
  ShotAfter(1500, "points_shunt_action");
  PostMessageW(a, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(AcknowledgeBox(p, L"898"));
  HWND again = WaitDialog(p, L"What the shunting point does", a);
  ASSERT_NE(nullptr, again);
  EXPECT_TRUE(Checked(again, RPA_ID_ACTION + 1));
  SetDlgItemTextW(again, RPA_ID_POSITION, L"-3");
  ASSERT_TRUE(Press(again, IDOK));
  d = WaitDialog(p, L"Shunting point", d);
  ASSERT_NE(nullptr, d);
  Click(d, RPD_ID_TYPE + 1);
  SetDlgItemTextW(d, RPD_ID_LIST1, L"(((");  // a rule that does not parse: 856
  PostMessageW(d, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(AcknowledgeBox(p, L"856"));
  again = WaitDialog(p, L"Shunting point", d);
  ASSERT_NE(nullptr, again);
  EXPECT_TRUE(Checked(again, RPD_ID_TYPE + 1));
  EXPECT_EQ(L"(((", ItemText(again, RPD_ID_LIST1));
  SetDlgItemTextW(again, RPD_ID_LIST1, L"");
  ASSERT_TRUE(Press(again, IDOK));
  // Cancel keeps what was stored.
  DoubleClick(view, At(kShuntX, kRow));
  d = WaitDialog(p, L"Shunting point", again);
  ASSERT_NE(nullptr, d);
  EXPECT_TRUE(Checked(d, RPD_ID_TYPE + 1));
  Click(d, RPD_ID_TYPE);
  Click(d, RPD_ID_DIRECTION);
  ASSERT_TRUE(Press(d, IDCANCEL));
  // The list from its command: the one point; OK chooses it, and so does a
  // double click, each bringing the cursor to the point from elsewhere.
  const std::wstring shunt = std::to_wstring(kShuntX) + L"," + std::to_wstring(kRow);
  for (int doubleClick = 0; doubleClick < 2; ++doubleClick) {
    Key(view, VK_RIGHT);
    Key(view, VK_RIGHT);
    ASSERT_NE(shunt, CursorCell(p, view));
    PostMessageW(view, WM_COMMAND, CMD_LIST_SHUNTING_POINTS, 0);
    d = WaitDialog(p, L"Shunting points (number: 1)", doubleClick ? d : nullptr);
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(1, SendDlgItemMessageW(d, DLG_ID_LIST, LB_GETCOUNT, 0, 0));
    if (!doubleClick) {
      ShotAfter(1500, "points_shunt_list");
      ASSERT_TRUE(Press(d, IDOK));
    } else {
      PostMessageW(d, WM_COMMAND, MAKEWPARAM(DLG_ID_LIST, LBN_DBLCLK), LPARAM(GetDlgItem(d, DLG_ID_LIST)));
      ASSERT_TRUE(WaitFor(10000, [&] { return !IsWindow(d); }));
    }
    EXPECT_EQ(shunt, CursorCell(p, view)) << doubleClick;
  }

  // An LFST element without a point: the compact form; 700 is refused with
  // 377, 45 seconds for every train stored. Emptying the values shows the
  // full form, which Cancel leaves.
  DoubleClick(view, At(kLfstX, kRow));
  d = WaitDialog(p, L"LFST point");
  ASSERT_NE(nullptr, d);
  EXPECT_EQ(nullptr, GetDlgItem(d, LFD_ID_VALUE + 1)) << "the compact form";
  SetDlgItemTextW(d, LFD_ID_VALUE, L"700");
  ShotAfter(1500, "points_lfst_compact");
  PostMessageW(d, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(AcknowledgeBox(p, L"377"));
  again = WaitDialog(p, L"LFST point", d);
  ASSERT_NE(nullptr, again);
  SetDlgItemTextW(again, LFD_ID_VALUE, L"45");
  ASSERT_TRUE(Press(again, IDOK));
  DoubleClick(view, At(kLfstX, kRow));
  d = WaitDialog(p, L"LFST point", again);
  ASSERT_NE(nullptr, d);
  EXPECT_EQ(L"45", ItemText(d, LFD_ID_VALUE));
  ASSERT_TRUE(Press(d, LFD_BTN_EMPTY));
  again = WaitDialog(p, L"LFST point", d);
  ASSERT_NE(nullptr, again);
  ASSERT_NE(nullptr, GetDlgItem(again, LFD_ID_VALUE + 29)) << "the full form";
  EXPECT_EQ(L"", ItemText(again, LFD_ID_VALUE));
  SetDlgItemTextW(again, LFD_ID_VALUE + 5, L"12.5");
  ShotAfter(1500, "points_lfst_full");
  ASSERT_TRUE(Press(again, IDCANCEL));

  // A sound element without a point: neither horn nor running sound is
  // refused with 306; a repeating running sound stored.
  DoubleClick(view, At(kSoundX, kRow));
  d = WaitDialog(p, L"Sound point");
  ASSERT_NE(nullptr, d);
  EXPECT_TRUE(Checked(d, SPD_ID_HORN));
  Click(d, SPD_ID_HORN + 2);
  Click(d, SPD_ID_RUN + 3);
  ShotAfter(1500, "points_sound");
  PostMessageW(d, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(AcknowledgeBox(p, L"306"));
  again = WaitDialog(p, L"Sound point", d);
  ASSERT_NE(nullptr, again);
  EXPECT_TRUE(Checked(again, SPD_ID_HORN + 2));
  Click(again, SPD_ID_RUN);
  ASSERT_TRUE(Press(again, IDOK));
  DoubleClick(view, At(kSoundX, kRow));
  d = WaitDialog(p, L"Sound point", again);
  ASSERT_NE(nullptr, d);
  EXPECT_TRUE(Checked(d, SPD_ID_RUN));
  Click(d, SPD_ID_HORN);
  ASSERT_TRUE(Press(d, IDCANCEL));

  // A double slip without controllers: its four parts; a part's editor
  // opens from its button and shows the group again after Cancel.
  DoubleClick(view, At(kSlipX, kRow));
  d = WaitDialog(p, L"Double slip, controller 1 (four parts)");
  ASSERT_NE(nullptr, d);
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(d, MWD_BTN_PART + 3)));
  EXPECT_TRUE(Contains(ChildTexts(d), L"Always one branch")) << ChildTexts(d);
  ShotAfter(1500, "points_multi_turnout");
  ASSERT_TRUE(Press(d, MWD_BTN_PART + 1));
  HWND chooser = WaitDialog(p, L"Turnout controller");
  ASSERT_NE(nullptr, chooser);
  ASSERT_TRUE(Press(chooser, IDCANCEL));
  again = WaitDialog(p, L"Double slip", d);
  ASSERT_NE(nullptr, again);
  ASSERT_TRUE(Press(again, IDOK));
  // Opened again, Cancel keeps the parts the first opening made.
  DoubleClick(view, At(kSlipX, kRow));
  d = WaitDialog(p, L"Double slip, controller 1", again);
  ASSERT_NE(nullptr, d);
  ASSERT_TRUE(Press(d, IDCANCEL));

  // Saved, then read back here.
  PostMessageW(view, WM_COMMAND, CMD_SAVE_AS, 0);
  ASSERT_TRUE(AnswerFileDialog(p, L"Save layout as", file, nullptr));
  ASSERT_TRUE(WaitFor(10000, [&] { return Exists(file); }));
  CloseProgram(p);
  ASSERT_TRUE(LayoutLoads(dir, u"points.nt3"));
  const ShuntPointRec* rp = Rp_Find(kShuntX, kRow, 0);
  ASSERT_NE(nullptr, rp);
  EXPECT_EQ(u32(RP_TYPE_TAKE), rp->Type);
  EXPECT_EQ(12u, rp->DirMask);
  EXPECT_EQ(0x41u, rp->ResultValue);
  EXPECT_EQ(-3, i32(rp->Value[0]));
  EXPECT_EQ(30u, rp->Value[1]);
  const LfstRec* lfst = Lfst_Find(kLfstX, kRow, 0);
  ASSERT_NE(nullptr, lfst);
  for (int t = 0; t < 3; ++t)
    for (int i = 0; i < LFST_TYPES; ++i) EXPECT_EQ(45000u, lfst->Table[t][i]);
  EXPECT_EQ(u32(SND_F_RUN_REPEAT), Snd_GetPointAt(kSoundX, kRow, 0, nullptr, nullptr, nullptr));
  for (int part = 1; part <= 4; ++part) {
    const TurnoutController* c = Pts_Find(kSlipX, kRow, 0, part);
    ASSERT_NE(nullptr, c) << part;
    EXPECT_EQ(1u, c->Id);
  }
  Lay_ClearLayout();
}
