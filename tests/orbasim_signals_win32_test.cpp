// The turnout controller and signal dialogs in the real program: opened
// from the cell action and the menu command, filled in and confirmed, and
// what they stored read back from the saved layout: the cyclic and the
// line-list controllers, an installation with its weekly switching times,
// an element with a condition and the installations it names.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/ptsdlg.h"
#include "dialogs/sigdlg.h"
#include "model/grid.h"
#include "model/layfile.h"
#include "model/line.h"
#include "operation/pts.h"
#include "operation/sig.h"
#include "platform/fio.h"
#include "platform/tim.h"
#include "resources/resid.h"
#include "shell/wire.h"
#include "tests/e2e_win32.h"
#include "tests/test_util.h"

namespace {

// A two-branch turnout and a main signal side by side near the corner that
// a new layout's view opens on.
const int kTurnoutX = 4, kSignalX = 6, kRow = 4;
const CellCode kTurnout = 48, kSignal = 440, kMainStop = 448;

void WriteLayout(const std::wstring& dir, const wchar_t* name) {
  ASSERT_EQ(0, StartTestLayout());
  ASSERT_EQ(1, Grid_SetCell(kTurnoutX, kRow, 0, kTurnout));
  ASSERT_EQ(1, Grid_SetCell(kSignalX, kRow, 0, kSignal));
  // A line for the turnout's line lists.
  Lin_Init();
  ASSERT_EQ(0, Lin_Create(u"IC", 0, 0));
  ASSERT_EQ(0, WriteTestLayout(dir, name));
  Grid_Clear();
}

// The pixels of one cell of the view and of the cell above it, where a
// signal's lamps stand.
std::vector<unsigned> CellPixels(HWND view, int x, int y) {
  int width = 0, height = 0;
  const std::vector<unsigned> all = Pixels(view, &width, &height);
  std::vector<unsigned> cell;
  for (int py = (y - 1) * 16; py < (y + 1) * 16 && py < height; ++py)
    for (int px = x * 32; px < (x + 1) * 32 && px < width; ++px) cell.push_back(all[size_t(py) * size_t(width) + size_t(px)]);
  return cell;
}

// Saves the layout, ends the program and loads what it wrote here.
void SaveAndLoad(Program& p, HWND view, const std::wstring& dir, const char16_t* name) {
  // The close is handled after the save it follows.
  PostMessageW(view, WM_COMMAND, CMD_SAVE, 0);
  CloseProgram(p);
  ASSERT_TRUE(LayoutLoads(dir, name));
}

}  // namespace

TEST(OrbasimSignals, TurnoutAndSignalDialogsStoreWhatTheyShow) {
  const std::wstring dir = CopyProgramFolder(nullptr);
  WriteLayout(dir, L"signals.nt3");
  Program p;
  ASSERT_TRUE(p.Start(dir, L"/Q /STOP signals.nt3"));
  // Two cells on an empty layout paint too few colours for FirstPaintedView.
  HWND view = WaitView(p);
  ShotAfter(1500, "signals_start");
  ASSERT_NE(nullptr, view);
  SendMessageW(Windows(p, kFrameClass)[0], WM_COMMAND, CMD_ACTIVATE_FRAME + 1, 0);  // view 1 active
  Settle();

  // The turnout: the kind chooser, then the cyclic controller's dialog.
  DoubleClick(view, At(kTurnoutX, kRow));
  HWND chooser = WaitDialog(p, L"Turnout controller");
  ASSERT_NE(nullptr, chooser);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(chooser, PTSDLG_BTN_KIND_FIRST + 3))) << "a two-branch turnout offers no branch 3";
  ShotAfter(1500, "turnout_chooser");
  ASSERT_TRUE(Press(chooser, PTSDLG_BTN_KIND_FIRST + 5));
  HWND cyclic = WaitDialog(p, L"Cyclic turnout controller");
  ASSERT_NE(nullptr, cyclic);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(cyclic, PTSDLG_CYC_COUNT_FIRST + 2)));
  // Counts that are all zero are refused with message 837.
  for (int id : {PTSDLG_CYC_COUNT_FIRST, PTSDLG_CYC_COUNT_FIRST + 1}) SetDlgItemTextW(cyclic, id, L"0");
  ASSERT_TRUE(Press(cyclic, IDOK));
  ASSERT_TRUE(AcknowledgeBox(p, L"837"));
  cyclic = WaitDialog(p, L"Cyclic turnout controller", cyclic);
  ASSERT_NE(nullptr, cyclic);
  SetDlgItemTextW(cyclic, PTSDLG_CYC_COUNT_FIRST, L"2");
  SetDlgItemTextW(cyclic, PTSDLG_CYC_COUNT_FIRST + 1, L"3");
  SetDlgItemTextW(cyclic, PTSDLG_CYC_START, L"1");
  SetDlgItemTextW(cyclic, PTSDLG_CYC_TIME_FIRST, L"6:30");
  SetDlgItemTextW(cyclic, PTSDLG_CYC_POS_FIRST, L"4");
  ShotAfter(1500, "turnout_cyclic");
  ASSERT_TRUE(Press(cyclic, IDOK));

  // A new installation from the manager.
  PostMessageW(view, WM_COMMAND, CMD_SIGNAL_INSTALLATION, 0);
  HWND list = WaitDialog(p, L"Signal installations");
  ASSERT_NE(nullptr, list);
  ShotAfter(1500, "signal_installations_empty");
  ASSERT_TRUE(Press(list, SIGDLG_END_NEW));
  HWND inst = WaitDialog(p, L"Signal installation");
  ASSERT_NE(nullptr, inst);
  SetDlgItemTextW(inst, SIGDLG_IN_NAME, L"Block1");
  SetDlgItemTextW(inst, SIGDLG_IN_SECOND_LIMIT, L"9");  // the limit above the maximum: message 965
  ASSERT_TRUE(Press(inst, IDOK));
  ASSERT_TRUE(AcknowledgeBox(p, L"965"));
  inst = WaitDialog(p, L"Signal installation", inst);
  ASSERT_NE(nullptr, inst);
  SetDlgItemTextW(inst, SIGDLG_IN_SECOND_LIMIT, L"1");
  ShotAfter(1500, "signal_installation");
  ASSERT_TRUE(Press(inst, IDOK));
  list = WaitDialog(p, L"Signal installations", list);
  ASSERT_NE(nullptr, list);
  EXPECT_EQ(1, int(SendDlgItemMessageW(list, IDC_LIST, LB_GETCOUNT, 0, 0)));
  ShotAfter(1500, "signal_installations");
  ASSERT_TRUE(Press(list, IDOK));

  // The signal element with a condition on the installation.
  const POINT signal = At(kSignalX, kRow);
  DoubleClick(view, signal);
  HWND element = WaitDialog(p, L"Main signal element");
  ASSERT_NE(nullptr, element);
  SetDlgItemTextW(element, SIGDLG_EL_NAME, L"Home");
  SetDlgItemTextW(element, SIGDLG_EL_CONDITION, L"Block1");
  ShotAfter(1500, "signal_element");
  ASSERT_TRUE(Press(element, IDOK));
  Settle();

  // Switching the installation from the list (F4's command) counts it
  // full: the signal that names it shows stop.
  const std::vector<unsigned> clear = CellPixels(view, kSignalX, kRow);
  PostMessageW(view, WM_COMMAND, CMD_SIGNAL_INSTALLATION, 0);
  list = WaitDialog(p, L"Signal installations", list);
  ASSERT_NE(nullptr, list);
  ASSERT_TRUE(Press(list, SIGDLG_END_SWITCH));
  list = WaitDialog(p, L"Signal installations", list);
  ASSERT_NE(nullptr, list);
  ASSERT_TRUE(Press(list, IDOK));
  EXPECT_TRUE(WaitFor(10000, [&] { return Differences(clear, CellPixels(view, kSignalX, kRow)) > 0; }))
      << "the aspect follows the installation";
  ShotAfter(1500, "signal_switched");

  // The element list of all signals.
  PostMessageW(view, WM_COMMAND, CMD_LIST_SIGNALS, 0);
  HWND elements = WaitDialog(p, L"All signal elements");
  ASSERT_NE(nullptr, elements);
  EXPECT_EQ(1, int(SendDlgItemMessageW(elements, IDC_LIST, LB_GETCOUNT, 0, 0)));
  ShotAfter(1500, "signal_elements");
  ASSERT_TRUE(Press(elements, IDCANCEL));

  // The name prompt asks again after a name that is no installation
  // (message 943) and opens the installation it names.
  PostMessageW(view, WM_COMMAND, CMD_SIGNAL_BY_NAME, 0);
  HWND prompt = WaitDialog(p, L"Go to signal installation");
  ASSERT_NE(nullptr, prompt);
  SetDlgItemTextW(prompt, SIGDLG_PROMPT_NAME, L"Home");
  ShotAfter(1500, "signal_name_prompt");
  ASSERT_TRUE(Press(prompt, IDOK));
  ASSERT_TRUE(AcknowledgeBox(p, L"943"));
  prompt = WaitDialog(p, L"Go to signal installation", prompt);
  ASSERT_NE(nullptr, prompt);
  SetDlgItemTextW(prompt, SIGDLG_PROMPT_NAME, L"block1");
  ASSERT_TRUE(Press(prompt, IDOK));
  inst = WaitDialog(p, L"Signal installation", inst);
  ASSERT_NE(nullptr, inst);
  wchar_t named[32] = {};
  GetDlgItemTextW(inst, SIGDLG_IN_NAME, named, 32);
  EXPECT_EQ(std::wstring(L"Block1"), std::wstring(named));
  ASSERT_TRUE(Press(inst, IDCANCEL));
  Settle();

  // What the dialogs stored.
  SaveAndLoad(p, view, dir, u"signals.nt3");
  if (HasFatalFailure()) return;
  u32 counts[3], start, times[3], starts[3];
  ASSERT_EQ(0, Pts_GetCyclic(kTurnoutX, kRow, 0, counts, &start, times, starts, -1));
  EXPECT_EQ(2u, counts[0]);
  EXPECT_EQ(3u, counts[1]);
  EXPECT_EQ(1u, start);
  EXPECT_EQ(0x7F060000u | (30u << 8), times[0]);
  EXPECT_EQ(4u, starts[0]);
  const i32 block = Sig_FindByName(u"Block1");
  ASSERT_GT(block, 0);
  const SignalInstallation* a = Sig_FindInstallation(u32(block));
  EXPECT_EQ(a->Maximum, a->Count) << "the switch did not count the installation full";
  EXPECT_EQ(CellCode(kMainStop), Grid_GetCell(kSignalX, kRow, 0)) << "the stored aspect is stop";
  const SignalElement* e = Sig_FindElementAt(kSignalX, kRow, 0, 0);
  ASSERT_NE(nullptr, e);
  EXPECT_EQ(wstr(u"Home"), wstr(e->Name));
  ASSERT_EQ(1, e->TokenCount);
  EXPECT_EQ(u32(block), e->Tokens[0]);
  Lay_ClearLayout();
}

TEST(OrbasimSignals, LineListsSwitchingTimesAndTheElementsInstallations) {
  const std::wstring dir = CopyProgramFolder(nullptr);
  WriteLayout(dir, L"lists.nt3");
  Program p;
  ASSERT_TRUE(p.Start(dir, L"/Q /STOP lists.nt3"));
  HWND view = WaitView(p);
  Settle();
  ASSERT_NE(nullptr, view);
  SendMessageW(Windows(p, kFrameClass)[0], WM_COMMAND, CMD_ACTIVATE_FRAME + 1, 0);
  Settle();

  // The turnout by lines: the chooser's by-lines button, then the lists.
  DoubleClick(view, At(kTurnoutX, kRow));
  HWND chooser = WaitDialog(p, L"Turnout controller");
  ASSERT_NE(nullptr, chooser);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(chooser, PTSDLG_BTN_KIND_FIRST + 4)));
  ASSERT_TRUE(Press(chooser, PTSDLG_BTN_KIND_FIRST + 4));
  HWND lines = WaitDialog(p, L"Turnout controller by lines");
  ASSERT_NE(nullptr, lines);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(lines, PTSDLG_LINES_LINE_FIRST + 2))) << "a two-branch turnout has no branch 3";
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(lines, PTSDLG_LINES_OTHERWISE_FIRST + 2)));
  SetDlgItemTextW(lines, PTSDLG_LINES_LINE_FIRST, L"IC");
  Click(lines, PTSDLG_LINES_OTHERWISE_FIRST + 1);
  ShotAfter(1500, "turnout_lines");
  ASSERT_TRUE(Press(lines, IDOK));
  Settle();

  // A new installation, its switching times shown (its toggle button).
  PostMessageW(view, WM_COMMAND, CMD_SIGNAL_INSTALLATION, 0);
  HWND list = WaitDialog(p, L"Signal installations");
  ASSERT_NE(nullptr, list);
  ASSERT_TRUE(Press(list, SIGDLG_END_NEW));
  HWND inst = WaitDialog(p, L"Signal installation");
  ASSERT_NE(nullptr, inst);
  EXPECT_EQ(nullptr, GetDlgItem(inst, SIGDLG_IN_HOUR_FIRST + 8)) << "opens without the switching times";
  SetDlgItemTextW(inst, SIGDLG_IN_NAME, L"Block2");
  ASSERT_TRUE(Press(inst, SIGDLG_END_TOGGLE_TIMES));
  inst = WaitDialog(p, L"Signal installation", inst);
  ASSERT_NE(nullptr, inst);
  ASSERT_NE(nullptr, GetDlgItem(inst, SIGDLG_IN_HOUR_FIRST + 8));
  wchar_t name[32];
  GetDlgItemTextW(inst, SIGDLG_IN_NAME, name, 32);
  EXPECT_EQ(std::wstring(L"Block2"), name) << "the name typed survives the switch of forms";
  SetDlgItemTextW(inst, SIGDLG_IN_HOUR_FIRST + 8, L"15,45");
  // A fresh week is alike on every day: Monday's page goes to Monday and
  // Tuesday only.
  for (int day = 2; day < 7; ++day) Click(inst, SIGDLG_IN_WEEKDAY_FIRST + day);
  Click(inst, SIGDLG_IN_KIND_FREE);
  SetDlgItemTextW(inst, SIGDLG_IN_DURATION, L"90");
  ShotAfter(1500, "signal_installation_times");
  // F5 shows Thursday, whose page is empty.
  PostMessageW(inst, 1027, VK_F5, 0);
  inst = WaitDialog(p, L"Signal installation", inst);
  ASSERT_NE(nullptr, inst);
  ASSERT_NE(nullptr, GetDlgItem(inst, SIGDLG_IN_HOUR_FIRST + 8));
  wchar_t hour[64];
  GetDlgItemTextW(inst, SIGDLG_IN_HOUR_FIRST + 8, hour, 64);
  EXPECT_EQ(std::wstring(), hour);
  EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(inst, SIGDLG_IN_WEEKDAY_FIRST + 3));
  EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(inst, SIGDLG_IN_WEEKDAY_FIRST));
  ASSERT_TRUE(Press(inst, IDOK));
  list = WaitDialog(p, L"Signal installations", list);
  ASSERT_NE(nullptr, list);
  ASSERT_TRUE(Press(list, IDOK));

  // The element with a condition on it; opened again, its own installations button lists the
  // installation it names.
  DoubleClick(view, At(kSignalX, kRow));
  HWND element = WaitDialog(p, L"Main signal element");
  ASSERT_NE(nullptr, element);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(element, SIGDLG_EL_OWN_INSTALLATIONS))) << "a new element names none yet";
  SetDlgItemTextW(element, SIGDLG_EL_NAME, L"Gate");
  SetDlgItemTextW(element, SIGDLG_EL_CONDITION, L"Block2");
  ASSERT_TRUE(Press(element, IDOK));
  Settle();
  DoubleClick(view, At(kSignalX, kRow));
  element = WaitDialog(p, L"Main signal element", element);
  ASSERT_NE(nullptr, element);
  ASSERT_TRUE(IsWindowEnabled(GetDlgItem(element, SIGDLG_EL_OWN_INSTALLATIONS)));
  ASSERT_TRUE(Press(element, SIGDLG_EL_OWN_INSTALLATIONS));
  HWND named = WaitDialog(p, L"Signal installations of Gate");
  ASSERT_NE(nullptr, named);
  EXPECT_EQ(1, int(SendDlgItemMessageW(named, IDC_LIST, LB_GETCOUNT, 0, 0)));
  ShotAfter(1500, "signal_installations_of_element");
  ASSERT_TRUE(Press(named, IDOK));
  element = WaitDialog(p, L"Main signal element", element);
  ASSERT_NE(nullptr, element);
  ASSERT_TRUE(Press(element, IDCANCEL));

  SaveAndLoad(p, view, dir, u"lists.nt3");
  if (HasFatalFailure()) return;
  const TurnoutController* c = Pts_Find(kTurnoutX, kRow, 0, -1);
  ASSERT_NE(nullptr, c);
  EXPECT_EQ(u32(PTS_KIND_BY_LINE2), c->Kind);
  u32 count = 0;
  const u32* words = nullptr;
  ASSERT_EQ(0, Pts_GetPositionList(kTurnoutX, kRow, 0, 1, &count, &words, -1));
  EXPECT_GT(count, 0u) << "branch 1's line list";
  const i32 block = Sig_FindByName(u"Block2");
  ASSERT_GT(block, 0);
  const SignalInstallation* a = Sig_FindInstallation(u32(block));
  ASSERT_NE(nullptr, a->Schedule);
  EXPECT_EQ(2u, a->Schedule->Kind);
  EXPECT_EQ(90u, a->Schedule->Duration);
  // Monday's page went to Tuesday too; Thursday has none.
  EXPECT_TRUE(Tim_ScheduleContains(a->Schedule->Bytes, 1, 8, 0, 15));
  EXPECT_TRUE(Tim_ScheduleContains(a->Schedule->Bytes, 2, 8, 0, 45));
  EXPECT_FALSE(Tim_ScheduleContains(a->Schedule->Bytes, 8, 8, 0, 15));
  Lay_ClearLayout();
}
