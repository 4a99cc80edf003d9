// The timetable point dialogs driven in the real program: a loaded point
// opened by a double click on its cell, a refused name with its numbered
// message, a weekday page typed and another weekday shown with F3, the kept
// departures (a refused count) and the time shift opened from their
// buttons, OK stored and saved; Cancel on a new cell stores nothing; the
// list from its command.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/tpdlg.h"
#include "model/grid.h"
#include "model/layfile.h"
#include "model/sched.h"
#include "model/tp.h"
#include "platform/fio.h"
#include "resources/resid.h"
#include "shell/wire.h"
#include "tests/e2e_win32.h"
#include "tests/test_util.h"

namespace {

// Two timetable point elements on row kRow: a point "Yard" at kYardX, an
// element without a point at kNewX.
const int kRow = 3, kYardX = 2, kNewX = 5;
const CellCode kTpCode = 154;

void WriteLayout(const std::wstring& dir, const wchar_t* name) {
  ASSERT_EQ(0, StartTestLayout());
  Tp_Clear();
  ASSERT_EQ(1, Grid_SetCell(kYardX, kRow, 0, kTpCode));
  ASSERT_EQ(1, Grid_SetCell(kNewX, kRow, 0, kTpCode));
  ASSERT_EQ(0, Tp_Create(kYardX, kRow, 0, 0, nullptr, 0, 0, 0, 4, 0, u"Yard"));
  ASSERT_EQ(0, WriteTestLayout(dir, name));
  Tp_Clear();
  Grid_Clear();
}

}  // namespace

TEST(OrbasimTp, TimetablePointDialogsStoreWhatTheyShow) {
  const std::wstring dir = CopyProgramFolder(nullptr);
  const std::wstring file = dir + L"tp.nt3";
  WriteLayout(dir, L"tp_in.nt3");
  if (HasFatalFailure()) return;
  Program p;
  ASSERT_TRUE(p.Start(dir, L"/Q /STOP tp_in.nt3"));
  HWND view = WaitView(p);
  ASSERT_NE(nullptr, view);
  Settle();
  SendMessageW(Windows(p, kFrameClass)[0], WM_COMMAND, CMD_ACTIVATE_FRAME + 1, 0);  // view 1 active
  Settle();

  // The loaded point: a name a point cannot have is refused with 883.
  DoubleClick(view, At(kYardX, kRow));
  HWND d = WaitDialog(p, L"Timetable point Yard");
  ASSERT_NE(nullptr, d);
  EXPECT_EQ(L"Yard", ItemText(d, TPD_ID_NAME));
  for (int id = TPD_ID_DAY_FIRST; id <= TPD_ID_DAY_FIRST + 6; ++id) EXPECT_TRUE(Checked(d, id)) << id;  // no times: every day alike
  EXPECT_TRUE(Checked(d, TPD_ID_DIRECTION));  // the element's own direction, as it was made
  ShotAfter(1500, "tp_dialog");
  SetDlgItemTextW(d, TPD_ID_NAME, L"Ya:rd");
  PostMessageW(d, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(AcknowledgeBox(p, L"883"));
  HWND again = WaitDialog(p, L"Timetable point Yard", d);
  ASSERT_NE(nullptr, again);
  EXPECT_EQ(L"Ya:rd", ItemText(again, TPD_ID_NAME));
  d = again;

  // Monday's page: 7:15 and 7:45; F3 shows Tuesday, which has none.
  SetDlgItemTextW(d, TPD_ID_NAME, L"Yard");
  for (int id = TPD_ID_DAY_FIRST + 1; id <= TPD_ID_DAY_FIRST + 6; ++id) Click(d, id);
  SetDlgItemTextW(d, TPD_ID_HOUR_FIRST + 7, L"15,45");
  PostMessageW(GetDlgItem(d, TPD_ID_HOUR_FIRST + 7), WM_KEYDOWN, VK_F3, 0);
  again = WaitDialog(p, L"Timetable point Yard", d);
  ASSERT_NE(nullptr, again);
  d = again;
  EXPECT_EQ(L"", ItemText(d, TPD_ID_HOUR_FIRST + 7));
  EXPECT_FALSE(Checked(d, TPD_ID_DAY_FIRST));
  for (int id = TPD_ID_DAY_FIRST + 1; id <= TPD_ID_DAY_FIRST + 6; ++id) EXPECT_TRUE(Checked(d, id)) << id;

  // The kept departures: 3 may be kept.
  ASSERT_TRUE(Press(d, TPD_BTN_SETTINGS));
  HWND sub = WaitDialog(p, L"Timetable point: kept departures");
  ASSERT_NE(nullptr, sub);
  EXPECT_EQ(L"0", ItemText(sub, TPD_ID_CAPACITY));
  EXPECT_TRUE(Checked(sub, TPD_ID_REPORT_IDLE));
  // 61 kept departures are refused with 877 and the dialog shows again.
  SetDlgItemTextW(sub, TPD_ID_CAPACITY, L"61");
  PostMessageW(sub, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(AcknowledgeBox(p, L"877"));
  HWND subAgain = WaitDialog(p, L"Timetable point: kept departures", sub);
  ASSERT_NE(nullptr, subAgain);
  sub = subAgain;
  EXPECT_EQ(L"61", ItemText(sub, TPD_ID_CAPACITY));
  SetDlgItemTextW(sub, TPD_ID_CAPACITY, L"3");
  SetDlgItemTextW(sub, TPD_ID_RESET_FIRST, L"Mon-Fri:4:00");
  ShotAfter(1500, "tp_kept_departures");
  ASSERT_TRUE(Press(sub, IDOK));
  d = WaitDialog(p, L"Timetable point Yard", d);
  ASSERT_NE(nullptr, d);

  // The time shift opens for the shown page; cancelled, it changes nothing.
  ASSERT_TRUE(Press(d, TPD_BTN_SHIFT));
  HWND shift = WaitDialog(p, L"Shift the times");
  ASSERT_NE(nullptr, shift);
  ShotAfter(1500, "tp_time_shift");
  ASSERT_TRUE(Press(shift, IDCANCEL));
  d = WaitDialog(p, L"Timetable point Yard", d);
  ASSERT_NE(nullptr, d);
  ShotAfter(1500, "tp_dialog_tuesday");
  ASSERT_TRUE(Press(d, IDOK));

  // The element without a point: a new point's dialog; Cancel makes none.
  DoubleClick(view, At(kNewX, kRow));
  d = WaitDialog(p, L"Timetable point");
  ASSERT_NE(nullptr, d);
  EXPECT_TRUE(Contains(ItemText(d, TPD_ID_NAME), L"TP_")) << ItemText(d, TPD_ID_NAME);
  SetDlgItemTextW(d, TPD_ID_NAME, L"Other");
  ASSERT_TRUE(Press(d, IDCANCEL));

  // The list from its command: the one point.
  PostMessageW(view, WM_COMMAND, CMD_LIST_TIMETABLE_POINTS, 0);
  d = WaitDialog(p, L"Timetable points (number: 1)");
  ASSERT_NE(nullptr, d);
  EXPECT_EQ(1, SendDlgItemMessageW(d, DLG_ID_LIST, LB_GETCOUNT, 0, 0));
  ShotAfter(1500, "tp_list");
  ASSERT_TRUE(Press(d, IDOK));

  // Saved, then read back here.
  PostMessageW(view, WM_COMMAND, CMD_SAVE_AS, 0);
  ASSERT_TRUE(AnswerFileDialog(p, L"Save layout as", file, nullptr));
  ASSERT_TRUE(WaitFor(10000, [&] { return Exists(file); }));
  CloseProgram(p);
  ASSERT_TRUE(LayoutLoads(dir, u"tp.nt3"));
  EXPECT_EQ(nullptr, Tp_FindAtCell(kNewX, kRow, 0));
  typedef u8 Day[TIM_DAY_SIZE];
  std::vector<Day> days(7);
  u32 capacity = 99;
  PackedWeekTime resets[TP_RESET_TIMES] = {};
  wch name[TP_NAME_MAX + 1] = {0};
  ASSERT_EQ(0, Tp_GetInfo(kYardX, kRow, 0, days.data(), nullptr, nullptr, nullptr, nullptr, nullptr, resets, &capacity,
                          nullptr, nullptr, nullptr, name));
  EXPECT_EQ(wstr(u"Yard"), wstr(name));
  EXPECT_EQ(3u, capacity);
  EXPECT_EQ(0x1F040000u, resets[0]);
  std::vector<wch> lines(RULE_HOUR_LINES * RULE_HOUR_LINE, 0);
  Rule_ScheduleToLines(days.data(), 1, nullptr, lines.data());
  EXPECT_EQ(wstr(u"15,45"), wstr(lines.data() + 7 * RULE_HOUR_LINE));
  std::fill(lines.begin(), lines.end(), 0);
  Rule_ScheduleToLines(days.data(), 2, nullptr, lines.data());
  EXPECT_EQ(wstr(u""), wstr(lines.data() + 7 * RULE_HOUR_LINE));
  Lay_ClearLayout();
}
