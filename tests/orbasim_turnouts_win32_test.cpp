// Trains at turnout controllers in the real program, on the start example:
// a train the user drives is asked which branch to take, and a cyclic
// controller set up through its dialog sends the running train the way it
// says.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/ptsdlg.h"
#include "dialogs/zugtab.h"
#include "tests/e2e_win32.h"

namespace {

// The start example's upper turnout: branch 1 on down the left side of the
// oval, branch 2 into the depot siding beside it.
const int kTurnoutX = 16380, kTurnoutY = 16382;

// The start train can need a long time to come round to a turnout on a
// loaded machine; the bound is generous, the wait ends when it comes.
const DWORD kTrainArrives = 240000;

// Follows the first train of the table, driven by hand (Yes) or by its
// timetable (No).
bool FollowFirstTrain(const Program& p, HWND view, int answer) {
  PostMessageW(view, WM_COMMAND, CMD_TRAIN_TABLE, 0);
  HWND filter = WaitDialog(p, L"Train table");
  if (!filter || !Press(filter, IDOK)) return false;
  HWND table = WaitDialog(p, L"Train table (");
  if (!table) return false;
  SendDlgItemMessageW(table, DLG_ID_LIST, LB_SETCURSEL, 0, 0);
  SendMessageW(table, WM_COMMAND, MAKEWPARAM(DLG_ID_LIST, LBN_SELCHANGE), LPARAM(GetDlgItem(table, DLG_ID_LIST)));
  if (!Press(table, ZUG_TABLE_FOLLOW)) return false;
  HWND ask = WaitCaption(p, L"458", 10000);
  return ask && Press(ask, answer);
}

// The question of a turnout controller (its caption is the word alone),
// other than the one given.
HWND WaitQuestion(const Program& p, DWORD ms, HWND old = nullptr) {
  HWND found = nullptr;
  WaitFor(ms, [&] {
    for (HWND w : Windows(p, L"#32770"))
      if (w != old && Caption(w) == L"Turnout") {
        found = w;
        return true;
      }
    return false;
  });
  return found;
}

// The distinct colours of the band above the branch buttons of the
// question, where the turnout is pictured set to each branch; the plain
// dialog face alone gives one or two.
size_t BranchPictureColours(HWND ask) {
  RECT window, first, last;
  GetWindowRect(ask, &window);
  GetWindowRect(GetDlgItem(ask, PTSDLG_ASK_BRANCH1), &first);
  GetWindowRect(GetDlgItem(ask, PTSDLG_ASK_BRANCH3), &last);
  POINT client = {0, 0};
  ClientToScreen(ask, &client);
  const int top = client.y + (first.top - client.y) / 3;
  RECT band = {first.left - window.left, top - window.top, last.right - window.left, first.top - 2 - window.top};
  return Colours(WindowPixels(ask, band));
}

// The state letter (the last character) of train 1's row in the train
// table: "O" off the track, "M" moving; blank when the table did not come.
// The table is modal: the simulation waits while it is open.
wchar_t FirstTrainState(const Program& p, HWND view) {
  PostMessageW(view, WM_COMMAND, CMD_TRAIN_TABLE, 0);
  HWND filter = WaitDialog(p, L"Train table");
  if (!filter || !Press(filter, IDOK)) return L' ';
  HWND table = WaitDialog(p, L"Train table (");
  if (!table) return L' ';
  const std::wstring row = ListText(table, 0);
  Press(table, IDCANCEL);
  return TrainRowState(row)[1];
}

// The cyclic dialog of the turnout, opened by its cell action through the
// kind chooser, which must name controller 7 with the cyclic kind as its
// default.
HWND OpenCyclicAgain(const Program& p, HWND view) {
  DoubleClick(view, CellPixel(view, kTurnoutX, kTurnoutY));
  HWND chooser = WaitDialog(p, L"Turnout controller");
  if (!chooser) return nullptr;
  EXPECT_TRUE(Contains(ItemText(chooser, PTSDLG_CHOOSER_NUMBER), L"7"));
  EXPECT_EQ(PTSDLG_BTN_KIND_FIRST + 5, LOWORD(SendMessageW(chooser, DM_GETDEFID, 0, 0))) << "the cyclic kind is not the default";
  if (!Press(chooser, PTSDLG_BTN_KIND_FIRST + 5)) return nullptr;
  return WaitDialog(p, L"Cyclic turnout controller");
}

}  // namespace

TEST(OrbasimTurnouts, ATrainDrivenByHandIsAskedAtEachControllerItReaches) {
  const std::wstring dir = CopyProgramFolder(nullptr);
  Program p;
  ASSERT_TRUE(p.Start(dir, L"/Q"));
  HWND view = FirstPaintedView(p, 60000);
  ASSERT_NE(nullptr, view);
  ToggleRun(view);
  ASSERT_TRUE(FollowFirstTrain(p, view, IDYES));

  HWND ask = WaitQuestion(p, kTrainArrives);
  ASSERT_NE(nullptr, ask) << "no question at the turnout";
  ShotAfter(1500, "turnout_question");
  // A two-branch turnout: branches 1 and 2 can be taken, branch 3 not.
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(ask, PTSDLG_ASK_BRANCH1)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(ask, PTSDLG_ASK_BRANCH1 + 1)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(ask, PTSDLG_ASK_BRANCH3)));
  for (int id : {PTSDLG_ASK_STOP_FOLLOWING, PTSDLG_ASK_FOLLOW, PTSDLG_ASK_STOP_SIMULATION}) EXPECT_TRUE(IsWindowEnabled(GetDlgItem(ask, id))) << id;
  EXPECT_TRUE(WaitFor(10000, [&] { return BranchPictureColours(ask) > 4; })) << "the branches are not pictured";
  // Branch 1 answered: the train goes on and the question does not come
  // back for the same arrival.
  ASSERT_TRUE(Press(ask, PTSDLG_ASK_BRANCH1));
  EXPECT_EQ(nullptr, WaitQuestion(p, 3000, ask)) << "asked twice";

  // Followed by its timetable, it is asked no more.
  // (Stop following at the next question, then it runs on unasked.)
  ask = WaitQuestion(p, kTrainArrives, ask);
  ASSERT_NE(nullptr, ask) << "no question at the next turnout";
  ASSERT_TRUE(Press(ask, PTSDLG_ASK_STOP_FOLLOWING));
  EXPECT_EQ(nullptr, WaitQuestion(p, 20000, ask)) << "asked once no longer driven";
  CloseBoxes(p);
}

// The upper turnout's branch 2 leads into the siding, where a train ends
// its run at the depot place and leaves the layout for good (the start
// train has no timetable to bring it back). A controller that sends one
// train down branch 1 and then two into the siding therefore has the start
// train come round once and then end its run, having counted two trains:
// states that last, which the test can wait for however slowly a loaded
// machine runs the program, where a train passing a cell is seen or missed
// by chance.
TEST(OrbasimTurnouts, ACyclicControllerSetInItsDialogSendsTheTrainTheWayItSays) {
  const std::wstring dir = CopyProgramFolder(nullptr);
  Program p;
  HWND view = StartWithActiveView(p, dir);
  ASSERT_NE(nullptr, view);

  // The kind chooser at the upper turnout; first the number (7) and style.
  DoubleClick(view, CellPixel(view, kTurnoutX, kTurnoutY));
  HWND chooser = WaitDialog(p, L"Turnout controller");
  ASSERT_NE(nullptr, chooser);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(chooser, PTSDLG_BTN_KIND_FIRST + 3))) << "a two-branch turnout offers no branch 3";
  ASSERT_TRUE(Press(chooser, PTSDLG_BTN_NUMBER));
  HWND number = WaitDialog(p, L"Turnout controller number");
  ASSERT_NE(nullptr, number);
  SetDlgItemTextW(number, PTSDLG_NUM_FIELD, L"7");
  ShotAfter(1500, "turnout_number");
  ASSERT_TRUE(Press(number, IDOK));
  chooser = WaitDialog(p, L"Turnout controller", chooser);
  ASSERT_NE(nullptr, chooser);
  EXPECT_TRUE(Contains(ItemText(chooser, PTSDLG_CHOOSER_NUMBER), L"7")) << "the chooser shows the new number";
  ASSERT_TRUE(Press(chooser, PTSDLG_BTN_KIND_FIRST + 5));

  // One train to branch 1, then two to branch 2, from the start.
  HWND cyclic = WaitDialog(p, L"Cyclic turnout controller");
  ASSERT_NE(nullptr, cyclic);
  EXPECT_TRUE(Contains(Caption(cyclic), L"7)")) << "the cyclic dialog names the number given";
  SetDlgItemTextW(cyclic, PTSDLG_CYC_COUNT_FIRST, L"1");
  SetDlgItemTextW(cyclic, PTSDLG_CYC_COUNT_FIRST + 1, L"2");
  SetDlgItemTextW(cyclic, PTSDLG_CYC_START, L"0");
  ShotAfter(1500, "turnout_cyclic");
  ASSERT_TRUE(Press(cyclic, IDOK));
  EXPECT_TRUE(CloseBoxes(p).empty()) << "the controller was refused";
  ASSERT_TRUE(WaitFor(10000, [&] { return Windows(p, L"#32770").empty(); }));

  // The cell action opens the chooser again, on the controller stored.
  cyclic = OpenCyclicAgain(p, view);
  ASSERT_NE(nullptr, cyclic);
  EXPECT_EQ(L"1", ItemText(cyclic, PTSDLG_CYC_COUNT_FIRST));
  EXPECT_EQ(L"2", ItemText(cyclic, PTSDLG_CYC_COUNT_FIRST + 1));
  EXPECT_EQ(L"0", ItemText(cyclic, PTSDLG_CYC_START));
  ASSERT_TRUE(Press(cyclic, IDCANCEL));
  ASSERT_TRUE(WaitFor(10000, [&] { return Windows(p, L"#32770").empty(); }));

  // Run: the train leaves the siding, comes round to the turnout from
  // above, goes on down the left side, comes round again and ends its run
  // in the siding. The table is looked at every few seconds.
  ToggleRun(view);
  DWORD looked = 0;
  EXPECT_TRUE(WaitFor(2 * kTrainArrives, [&] {
    if (GetTickCount() - looked < 5000) return false;
    looked = GetTickCount();
    return FirstTrainState(p, view) == L'O';
  })) << "the train never ended its run in the siding";
  ToggleRun(view);
  Shot("turnout_cyclic_done");

  // Two trains were counted: the first went down branch 1 (else it would
  // have ended its run then), the second into the siding.
  cyclic = OpenCyclicAgain(p, view);
  ASSERT_NE(nullptr, cyclic);
  EXPECT_EQ(L"2", ItemText(cyclic, PTSDLG_CYC_START)) << "the trains counted";
  Press(cyclic, IDCANCEL);
  CloseBoxes(p);
}
