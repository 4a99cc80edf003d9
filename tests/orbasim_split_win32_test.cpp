// A train driven by hand is split where the railway asks its driver: the
// start example with a shunting point on the top row of the oval, the start
// train followed and driven by hand from the follow command, the shunting
// question and the split question answered as the user would, and the two
// trains that result found in the train table and in the saved layout.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "dialogs/rpdlg.h"
#include "dialogs/zugdlg.h"
#include "model/grid.h"
#include "model/layfile.h"
#include "model/line.h"
#include "model/rngp.h"
#include "operation/clock.h"
#include "operation/trn.h"
#include "operation/trnlist.h"
#include "operation/trnmove.h"
#include "platform/fio.h"
#include "platform/heap.h"
#include "render/vehicles.h"
#include "shell/app.h"
#include "shell/filedlg.h"
#include "shell/wire.h"
#include "tests/e2e_win32.h"
#include "tests/startexample.h"
#include "tests/test_util.h"

namespace {

// On the top row of the oval, which the start train runs west along; the
// point takes trains both ways and splits them behind the tender.
const i32 kShuntX = 16385, kShuntY = 16375;
const u32 kBothWays = 4 | 8, kSplit = 0x41, kBehindTender = 2;

// The shunting-point element a train running along a row passes straight.
CellCode RowShuntCode() {
  for (u32 s = 192; s < 200; ++s) {
    int cls = -1;
    if (Trn_TrackConnection(1, 0, s, &cls, 1) == 1 && cls == TRK_CLASS_SHUNT) return CellCode(s);
  }
  return 0xFFFF;
}

// The start example as start-up builds it, with the shunting point, saved
// into the program folder.
void WriteLayout(const std::wstring& dir, const wchar_t* name) {
  ASSERT_NO_FATAL_FAILURE(StartExample_Build());
  const CellCode shunt = RowShuntCode();
  ASSERT_NE(0xFFFF, shunt);
  ASSERT_EQ(1, Grid_SetCell(kShuntX, kShuntY, 0, shunt));
  ASSERT_EQ(0, Rp_Set(kShuntX, kShuntY, 0, 0, kBothWays, RP_TYPE_TAKE));
  ASSERT_EQ(0, Rp_Edit(kShuntX, kShuntY, 0, nullptr, 0, 30, 15, 0, kBehindTender, kSplit, 0, 0, 0, 0));
  ASSERT_EQ(0, WriteTestLayout(dir, name));
  Lay_ClearLayout();
  StartExample_Clear();
  Grid_Exit();
}

// Drives on until the railway asks about the shunting point: every turnout
// the driven train meets on the way is answered with the branch it proposes.
HWND RunToShuntingQuestion(const Program& p) {
  HWND found = nullptr;
  WaitFor(300000, [&] {
    for (HWND w : Windows(p, L"#32770")) {
      const std::wstring caption = Caption(w);
      if (Contains(caption, L"Shunting point")) {
        found = w;
        return true;
      }
      if (Contains(caption, L"Turnout")) Press(w, DefaultButton(w));
    }
    return false;
  });
  return found;
}

}  // namespace

TEST(OrbasimSplit, TheDriverOfAHandDrivenTrainChoosesWhereItSplits) {
  const std::wstring dir = CopyProgramFolder(nullptr);
  WriteLayout(dir, L"split_in.nt3");
  if (HasFatalFailure()) return;
  Program p;
  ASSERT_TRUE(p.Start(dir, L"/Q split_in.nt3"));
  HWND view = WaitView(p);
  ASSERT_NE(nullptr, view);
  SendMessageW(Windows(p, kFrameClass)[0], WM_COMMAND, CMD_ACTIVATE_FRAME + 1, 0);  // view 1 active
  ToggleRun(view);

  // The start train followed and driven by hand from the follow command.
  PostMessageW(view, WM_COMMAND, CMD_FOLLOW_TRAIN, 0);
  HWND follow = WaitDialog(p, L"Follow a train");
  ASSERT_NE(nullptr, follow);
  SetDlgItemTextW(follow, ZUG_CMD_LINE, L"Demo");
  SetDlgItemTextW(follow, ZUG_CMD_NUMBER, L"1");
  Click(follow, ZUG_FOLLOW_USER);
  ASSERT_TRUE(Press(follow, IDOK));
  // Faster, so that the train reaches the point soon.
  for (int i = 0; i < 5; ++i) PostMessageW(view, WM_CHAR, '=', 1);

  // The shunting point asks first; as set, it splits.
  HWND ask = RunToShuntingQuestion(p);
  ASSERT_NE(nullptr, ask);
  ASSERT_TRUE(Press(ask, RPD_ASK_AS_SET));

  // Then where: the point's position (behind the tender) is proposed, the
  // train's own (0: none stored) splits nothing, and the two lines say so.
  HWND split = WaitDialog(p, L"A train driven by hand is split");
  ASSERT_NE(nullptr, split);
  EXPECT_EQ(ZUG_HAND_POINT, DefaultButton(split));
  EXPECT_EQ(L"At the point's position 2: 2 + 2 vehicles", ItemText(split, ZUG_HAND_UPPER));
  EXPECT_EQ(L"At the train's own position 0: 0 + 0 vehicles", ItemText(split, ZUG_HAND_LOWER));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(split, ZUG_HAND_POINT)));
  ShotAfter(1500, "split_hand");
  ASSERT_TRUE(Press(split, ZUG_HAND_POINT));
  // The run stops, so that the front part, still driven by hand, does not
  // come round to the point again while the trains are looked at.
  ToggleRun(view);

  // Two trains of the line: the front part keeps number 1, the rear part
  // takes the line's highest free number.
  PostMessageW(view, WM_COMMAND, CMD_TRAIN_TABLE, 0);
  HWND filter = WaitDialog(p, L"Train table");
  ASSERT_NE(nullptr, filter);
  ASSERT_TRUE(Press(filter, IDOK));
  HWND table = WaitDialog(p, L"Train table (");
  ASSERT_NE(nullptr, table);
  ASSERT_EQ(2, Rows(table));
  const std::wstring front = ListText(table, 0), rear = ListText(table, 1);
  EXPECT_TRUE(Contains(front, L"  1.     Demo")) << std::string(front.begin(), front.end());
  EXPECT_TRUE(Contains(rear, L"999.     Demo")) << std::string(rear.begin(), rear.end());
  Shot("split_table");
  ASSERT_TRUE(Press(table, IDCANCEL));

  // Saved, to look at the parts' vehicles once the program has ended.
  const std::wstring file = dir + L"split.nt3";
  PostMessageW(view, WM_COMMAND, CMD_SAVE_AS, 0);
  ASSERT_TRUE(AnswerFileDialog(p, L"Save layout as", file, nullptr));
  ASSERT_TRUE(WaitFor(10000, [&] { return Exists(file); }));
  // The title names the file once the save is done.
  WaitFor(1000, [&] { return Contains(Caption(view), file); });

  // Closing ends the program; a dispatcher message the run posted (298)
  // and the save question (299) are answered on the way.
  PostMessageW(Windows(p, kFrameClass)[0], WM_CLOSE, 0, 0);
  DWORD code = STILL_ACTIVE;
  WaitFor(30000, [&] {
    if (HWND pending = WaitCaption(p, L"298", 1)) Press(pending, FILE_PENDING_GO_ON);
    if (HWND save = WaitCaption(p, L"299", 1)) Press(save, IDNO);
    code = p.WaitExit(0);
    return code != STILL_ACTIVE;
  });
  EXPECT_EQ(0u, code);

  // The front part is the locomotive and its tender, the rear part the two
  // coaches.
  Lin_Clear();
  Gfx_EmptyVehicleSets();
  ASSERT_TRUE(LayoutLoads(dir, u"split.nt3"));
  const i32 line = Lin_FindByName(u"Demo");
  ASSERT_GT(line, 0);
  const struct {
    i32 number;
    u32 set;
  } parts[] = {{1, 40321}, {999, 40320}};
  for (const auto& part : parts) {
    const TrainRec* t = TrnList_Find(u32(line), part.number);
    ASSERT_NE(nullptr, t) << part.number;
    ASSERT_EQ(2u, t->VehicleCount) << part.number;
    for (u32 i = 0; i < t->VehicleCount; ++i) EXPECT_EQ(part.set, Trn_Vehicles(t)[i].Vehicle >> 4) << part.number;
  }
  Lay_ClearLayout();
  Gfx_EmptyVehicleSets();
  Grid_Exit();
}
