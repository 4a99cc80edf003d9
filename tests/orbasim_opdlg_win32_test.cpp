// The clock, option, position and layout information dialogs of the real
// program: each opens from its menu command, refuses a bad field with its
// numbered message and opens again, and what is changed reaches the program
// (seen when the dialog opens again) or the settings file.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "dialogs/optdlg.h"
#include "resources/resid.h"
#include "tests/e2e_win32.h"

namespace {

// Opens the dialog of the command from the view and waits for it.
HWND Open(const Program& p, HWND view, int command, const wchar_t* title, HWND old = nullptr) {
  PostMessageW(view, WM_COMMAND, command, 0);
  return WaitDialog(p, title, old);
}

// OK with a bad field: the message, then the dialog again.
HWND Refused(const Program& p, HWND d, const wchar_t* number, const wchar_t* title) {
  PostMessageW(d, WM_COMMAND, IDOK, 0);
  if (!AcknowledgeBox(p, number)) return nullptr;
  return WaitDialog(p, title, d);
}

void Look(const char* name) {
  WaitFor(800, [] { return false; });  // painted whole for the picture
  Shot(name);
}

TEST(OrbasimOpDlg, ClockOptionPositionAndInformationDialogsOpenCheckAndKeepTheirValues) {
  const std::wstring dir = CopyProgramFolder(nullptr);
  Program p;
  ASSERT_TRUE(p.Start(dir, L"/Q /STOP"));
  HWND view = FirstPaintedView(p, 60000);
  ASSERT_NE(nullptr, view);

  // Simulation speed: step 21 is refused (332), step 3 is taken.
  HWND d = Open(p, view, CMD_SIM_SPEED, L"Simulation speed");
  ASSERT_NE(nullptr, d);
  Look("opdlg_speed");
  SetDlgItemTextW(d, 140, L"21");
  d = Refused(p, d, L"332", L"Simulation speed");
  ASSERT_NE(nullptr, d) << "the speed dialog does not open again";
  SetDlgItemTextW(d, 140, L"3");
  SetDlgItemTextW(d, 141, L"300");
  ASSERT_TRUE(Press(d, IDOK));
  d = Open(p, view, CMD_SIM_SPEED, L"Simulation speed");
  ASSERT_NE(nullptr, d);
  EXPECT_EQ(L"3", ItemText(d, 140));
  EXPECT_EQ(L"300", ItemText(d, 141));
  ASSERT_TRUE(Press(d, IDCANCEL));

  // The clock: minute 60 is refused (344) with the focus on the minute.
  d = Open(p, view, CMD_SET_CLOCK, L"Set the clock");
  ASSERT_NE(nullptr, d);
  Look("opdlg_set_clock");
  SetDlgItemTextW(d, 140, L"17");
  SetDlgItemTextW(d, 141, L"60");
  d = Refused(p, d, L"344", L"Set the clock");
  ASSERT_NE(nullptr, d);
  SetDlgItemTextW(d, 141, L"45");
  SetDlgItemTextW(d, 143, L"Fri");
  ASSERT_TRUE(Press(d, IDOK));
  d = Open(p, view, CMD_SET_CLOCK, L"Set the clock");
  ASSERT_NE(nullptr, d);
  EXPECT_EQ(L"17", ItemText(d, 140));
  EXPECT_EQ(L"45", ItemText(d, 141));
  EXPECT_EQ(L"Fri", ItemText(d, 143));
  ASSERT_TRUE(Press(d, IDCANCEL));

  // The alarm: an unreadable hour is refused (341); 7:30 on Sundays, two
  // times to let pass.
  d = Open(p, view, CMD_CLOCK_ALARM, L"Clock alarm");
  ASSERT_NE(nullptr, d);
  EXPECT_EQ(L"", ItemText(d, 140)) << "no alarm set";
  Look("opdlg_alarm");
  SetDlgItemTextW(d, 140, L"seven");
  d = Refused(p, d, L"341", L"Clock alarm");
  ASSERT_NE(nullptr, d);
  SetDlgItemTextW(d, 140, L"7");
  SetDlgItemTextW(d, 141, L"30");
  SetDlgItemTextW(d, 142, L"Sun");
  SetDlgItemTextW(d, 143, L"2");
  ASSERT_TRUE(Press(d, IDOK));
  d = Open(p, view, CMD_CLOCK_ALARM, L"Clock alarm");
  ASSERT_NE(nullptr, d);
  EXPECT_EQ(L"7", ItemText(d, 140));
  EXPECT_EQ(L"Sun", ItemText(d, 142));
  EXPECT_EQ(L"2", ItemText(d, 143));
  ASSERT_TRUE(Press(d, IDCANCEL));

  // Rate settings: scale 91 refused (339), 32 taken.
  d = Open(p, view, CMD_RATE_SETTINGS, L"Rate settings");
  ASSERT_NE(nullptr, d);
  Look("opdlg_rate");
  SetDlgItemTextW(d, 140, L"91");
  d = Refused(p, d, L"339", L"Rate settings");
  ASSERT_NE(nullptr, d);
  SetDlgItemTextW(d, 140, L"32");
  ASSERT_TRUE(Press(d, IDOK));
  d = Open(p, view, CMD_RATE_SETTINGS, L"Rate settings");
  ASSERT_NE(nullptr, d);
  EXPECT_EQ(L"32", ItemText(d, 140));
  ASSERT_TRUE(Press(d, IDCANCEL));

  // Daylight times out of their order around the day (340), then in it.
  d = Open(p, view, CMD_DAYLIGHT_TIMES, L"Daylight times");
  ASSERT_NE(nullptr, d);
  Look("opdlg_daylight");
  const wchar_t* bad[8] = {L"7", L"00", L"5", L"00", L"19", L"00", L"21", L"00"};
  for (int i = 0; i < 8; ++i) SetDlgItemTextW(d, 140 + i, bad[i]);
  d = Refused(p, d, L"340", L"Daylight times");
  ASSERT_NE(nullptr, d);
  SetDlgItemTextW(d, 140, L"4");
  CheckDlgButton(d, 471, BST_CHECKED);  // the variant shading below ground
  ASSERT_TRUE(Press(d, IDOK));
  d = Open(p, view, CMD_DAYLIGHT_TIMES, L"Daylight times");
  ASSERT_NE(nullptr, d);
  EXPECT_EQ(L"4", ItemText(d, 140));
  EXPECT_EQ(UINT(BST_CHECKED), IsDlgButtonChecked(d, 471));
  ASSERT_TRUE(Press(d, IDCANCEL));

  // Mouse options: speed 70 and the system's arrow.
  d = Open(p, view, CMD_MOUSE_OPTIONS, L"Mouse options");
  ASSERT_NE(nullptr, d);
  Look("opdlg_mouse");
  SetDlgItemTextW(d, OPT_MOUSE_SPEED, L"70");
  Click(d, OPT_MOUSE_CURSOR_ARROW);
  ASSERT_TRUE(Press(d, IDOK));

  // Editing options: times without a separator.
  d = Open(p, view, CMD_EDITING_OPTIONS, L"Editing options");
  ASSERT_NE(nullptr, d);
  Look("opdlg_editing");
  EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(d, OPT_EDIT_TIME_SEPARATOR));
  Click(d, OPT_EDIT_TIME_SEPARATOR);
  ASSERT_TRUE(Press(d, IDOK));

  // Sound options: only the followed train sounds.
  d = Open(p, view, CMD_SOUND_OPTIONS, L"Sound options");
  ASSERT_NE(nullptr, d);
  Look("opdlg_sound");
  Click(d, OPT_SOUND_TRAINS_FIRST + 1);
  ASSERT_TRUE(Press(d, IDOK));

  // Display options: frame rate 12.
  d = Open(p, view, CMD_DISPLAY_OPTIONS, L"Display options");
  ASSERT_NE(nullptr, d);
  Look("opdlg_display");
  SetDlgItemTextW(d, OPT_SHOW_FRAME_RATE, L"12");
  ASSERT_TRUE(Press(d, IDOK));

  // Go to a position: level 1 refused (373), then 16390, 16380, 0.
  d = Open(p, view, CMD_GOTO_POSITION, L"Go to a position");
  ASSERT_NE(nullptr, d);
  Look("opdlg_goto");
  SetDlgItemTextW(d, 142, L"1");
  d = Refused(p, d, L"373", L"Go to a position");
  ASSERT_NE(nullptr, d);
  SetDlgItemTextW(d, 140, L"16390");
  SetDlgItemTextW(d, 141, L"16380");
  SetDlgItemTextW(d, 142, L"0");
  ASSERT_TRUE(Press(d, IDOK));
  d = Open(p, view, CMD_GOTO_POSITION, L"Go to a position");
  ASSERT_NE(nullptr, d);
  EXPECT_EQ(L"16390", ItemText(d, 140)) << "the cursor did not move";
  EXPECT_EQ(L"16380", ItemText(d, 141));
  ASSERT_TRUE(Press(d, IDCANCEL));

  // Position marks: the cursor stored into mark 5, named in the mark
  // editor, then gone to.
  d = Open(p, view, CMD_POSITION_MARKS, L"Position marks");
  ASSERT_NE(nullptr, d);
  EXPECT_EQ(204, int(SendDlgItemMessageW(d, 106, LB_GETCOUNT, 0, 0)));
  SendDlgItemMessageW(d, 106, LB_SETCURSEL, 5, 0);
  PostMessageW(d, WM_COMMAND, MAKEWPARAM(106, LBN_SELCHANGE), LPARAM(GetDlgItem(d, 106)));
  Look("opdlg_marks");
  ASSERT_TRUE(Press(d, 121));
  d = WaitDialog(p, L"Position marks", d);
  ASSERT_NE(nullptr, d) << "the list does not open again";
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, 120))) << "row 5 is the cursor now";
  ASSERT_TRUE(Press(d, 122));
  HWND e = WaitDialog(p, L"Position mark 5");
  ASSERT_NE(nullptr, e);
  Look("opdlg_mark_edit");
  SetDlgItemTextW(e, 142, L"Harbour");
  SetDlgItemTextW(e, 140, L"8");
  SetDlgItemTextW(e, 141, L"15");
  ASSERT_TRUE(Press(e, IDOK));
  d = WaitDialog(p, L"Position marks", d);
  ASSERT_NE(nullptr, d);
  ASSERT_TRUE(Press(d, 8));

  // Layout information: the title is kept for the next opening.
  d = Open(p, view, CMD_LAYOUT_INFO, L"Layout information");
  ASSERT_NE(nullptr, d);
  SetDlgItemTextW(d, 140, L"Harbour line");
  SetDlgItemTextW(d, 142, L"Two stations\r\nand a depot");
  Look("opdlg_layout_info");
  ASSERT_TRUE(Press(d, IDOK));
  d = Open(p, view, CMD_LAYOUT_INFO, L"Layout information");
  ASSERT_NE(nullptr, d);
  EXPECT_EQ(L"Harbour line", ItemText(d, 140));
  ASSERT_TRUE(Press(d, IDCANCEL));

  // Program settings: 1001 backups refused (319), none taken.
  d = Open(p, view, CMD_PROGRAM_SETTINGS, L"Program settings");
  ASSERT_NE(nullptr, d);
  Look("opdlg_program_settings");
  SetDlgItemTextW(d, 140, L"1001");
  d = Refused(p, d, L"319", L"Program settings");
  ASSERT_NE(nullptr, d);
  SetDlgItemTextW(d, 140, L"0");
  ASSERT_TRUE(Press(d, IDOK));

  // Status information: the lines of the layout, the trains, the system.
  d = Open(p, view, CMD_STATUS_INFO, L"Status information");
  ASSERT_NE(nullptr, d);
  EXPECT_GT(int(SendDlgItemMessageW(d, 106, LB_GETCOUNT, 0, 0)), 50);
  Look("opdlg_status");
  ASSERT_TRUE(Press(d, IDOK));

  // The embed option is the layout's own flag: a layout saved without
  // add-on files opens with the option ticked, and then shows it off.
  const std::wstring plain = dir + L"plain.nt3";
  PostMessageW(view, WM_COMMAND, CMD_SAVE_AS, 0);
  ASSERT_TRUE(AnswerFileDialog(p, L"Save layout as", plain, nullptr));
  ASSERT_TRUE(WaitFor(10000, [&] { return Contains(Caption(view), L"plain.nt3"); })) << Caption(view).c_str();
  d = Open(p, view, CMD_PROGRAM_SETTINGS, L"Program settings");
  ASSERT_NE(nullptr, d);
  EXPECT_EQ(UINT(BST_UNCHECKED), IsDlgButtonChecked(d, 472));
  CheckDlgButton(d, 472, BST_CHECKED);
  ASSERT_TRUE(Press(d, IDOK));
  EXPECT_TRUE(WaitFor(5000, [&] { return Contains(Caption(view), L"(changed)"); })) << Caption(view).c_str();
  Look("opdlg_title_changed");
  PostMessageW(view, WM_COMMAND, CMD_OPEN, 0);
  ASSERT_TRUE(AnswerFileDialog(p, L"Open layout", plain, nullptr));
  HWND ask = WaitCaption(p, L"299", 20000);
  ASSERT_NE(nullptr, ask) << "ticking the option changed the layout: its save question";
  ASSERT_TRUE(Press(ask, IDNO));
  // A refused load would keep the changed layout and its mark.
  EXPECT_TRUE(WaitFor(10000, [&] { return !Contains(Caption(view), L"(changed)"); }))
      << "the layout without add-on files was refused";
  d = Open(p, view, CMD_PROGRAM_SETTINGS, L"Program settings");
  ASSERT_NE(nullptr, d);
  EXPECT_EQ(UINT(BST_UNCHECKED), IsDlgButtonChecked(d, 472)) << "the option is the opened layout's";
  CheckDlgButton(d, 472, BST_CHECKED);
  ASSERT_TRUE(Press(d, IDOK));

  // Closing the last view by its command (Alt+F3) asks to save the changed
  // layout and ends the program, as its close box does: no.
  PostMessageW(view, WM_COMMAND, CMD_CLOSE_VIEW, 0);
  ask = WaitCaption(p, L"299", 20000);
  ASSERT_NE(nullptr, ask) << "closing the last view asked nothing";
  Shot("close_last_view_asks");
  Press(ask, IDNO);
  EXPECT_EQ(0u, p.WaitExit(30000));
  const std::wstring settings = SettingsText(dir);
  EXPECT_TRUE(Contains(settings, L"\r\nMausRBr=70\r\n")) << "mouse speed";
  EXPECT_TRUE(Contains(settings, L"\r\nMausCs=P\r\n")) << "mouse pointer";
  EXPECT_TRUE(Contains(settings, L"\r\nZeitTrenn=0\r\n")) << "time separator";
  EXPECT_TRUE(Contains(settings, L"\r\nFrameRate=12\r\n")) << "frame rate";
  EXPECT_TRUE(Contains(settings, L"\r\nBremsF=300\r\n")) << "delay factor";
  EXPECT_TRUE(Contains(settings, L"\r\nBackup=0\r\n")) << "backups";
}

}  // namespace
