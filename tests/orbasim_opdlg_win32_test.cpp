// The clock, option, position and layout information dialogs of the real
// program: each opens from its menu command, refuses a bad field with its
// numbered message and opens again, and what is changed reaches the program
// (seen when the dialog opens again) or the settings file.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/infodlg.h"
#include "dialogs/optdlg.h"
#include "dialogs/posdlg.h"
#include "dialogs/progdlg.h"
#include "resources/resid.h"
#include "tests/e2e_win32.h"

namespace {

// OK with a bad field: the message, then the dialog again.
HWND Refused(const Program& p, HWND d, const wchar_t* number, const wchar_t* title) {
  PostMessageW(d, WM_COMMAND, IDOK, 0);
  if (!AcknowledgeBox(p, number)) return nullptr;
  return WaitDialog(p, title, d);
}

struct Field {
  int id;
  const wchar_t* text;
};

// One dialog opened from its command: what it shows as it opens, a bad
// entry refused with its numbered message (none when refusal is null),
// what is entered then and confirmed with OK, and what it shows when it
// opens again (not opened again when both are empty).
struct DialogCase {
  const char* name;
  int command;
  const wchar_t* title;
  std::vector<Field> shown;
  std::vector<int> shownTicked;
  std::vector<Field> bad;
  const wchar_t* refusal;
  std::vector<Field> entered;
  std::vector<int> clicked;
  std::vector<int> ticked;
  std::vector<Field> kept;
  std::vector<int> keptTicked;
};

void SetFields(HWND d, const std::vector<Field>& fields) {
  for (const Field& f : fields) SetDlgItemTextW(d, f.id, f.text);
}

void ExpectFields(HWND d, const std::vector<Field>& fields, const std::vector<int>& ticked) {
  for (const Field& f : fields) EXPECT_EQ(std::wstring(f.text), ItemText(d, f.id)) << "field " << f.id;
  for (int id : ticked) EXPECT_TRUE(Checked(d, id)) << "box " << id;
}

void RunCase(const Program& p, HWND view, const DialogCase& c) {
  SCOPED_TRACE(c.name);
  HWND d = OpenDialog(p, view, c.command, c.title);
  ASSERT_NE(nullptr, d);
  ExpectFields(d, c.shown, c.shownTicked);
  ShotAfter(800, c.name);
  if (c.refusal) {
    SetFields(d, c.bad);
    d = Refused(p, d, c.refusal, c.title);
    ASSERT_NE(nullptr, d) << "no message " << std::string(c.refusal, c.refusal + wcslen(c.refusal))
                          << " or the dialog does not open again";
  }
  SetFields(d, c.entered);
  for (int id : c.clicked) Click(d, id);
  for (int id : c.ticked) CheckDlgButton(d, id, BST_CHECKED);
  ASSERT_TRUE(Press(d, IDOK));
  if (c.kept.empty() && c.keptTicked.empty()) return;
  d = OpenDialog(p, view, c.command, c.title);
  ASSERT_NE(nullptr, d) << "the dialog does not open again";
  ExpectFields(d, c.kept, c.keptTicked);
  ASSERT_TRUE(Press(d, IDCANCEL));
}

// In the order a user might go through them: the clock and simulation
// dialogs, the options and the go-to dialog.
const DialogCase kFirstCases[] = {
    // Step 21 refused, step 3 and a delay factor taken.
    {"opdlg_speed", CMD_SIM_SPEED, L"Simulation speed", {}, {}, {{140, L"21"}}, L"332",
     {{140, L"3"}, {141, L"300"}}, {}, {}, {{140, L"3"}, {141, L"300"}}, {}},
    // Minute 60 refused.
    {"opdlg_set_clock", CMD_SET_CLOCK, L"Set the clock", {}, {}, {{140, L"17"}, {141, L"60"}}, L"344",
     {{141, L"45"}, {143, L"Fri"}}, {}, {}, {{140, L"17"}, {141, L"45"}, {143, L"Fri"}}, {}},
    // No alarm set at first; an unreadable hour refused; 7:30 on Sundays,
    // two times to let pass.
    {"opdlg_alarm", CMD_CLOCK_ALARM, L"Clock alarm", {{140, L""}}, {}, {{140, L"seven"}}, L"341",
     {{140, L"7"}, {141, L"30"}, {142, L"Sun"}, {143, L"2"}}, {}, {}, {{140, L"7"}, {142, L"Sun"}, {143, L"2"}}, {}},
    // Scale 91 refused, 32 taken.
    {"opdlg_rate", CMD_RATE_SETTINGS, L"Rate settings", {}, {}, {{140, L"91"}}, L"339", {{140, L"32"}}, {}, {},
     {{140, L"32"}}, {}},
    // Times out of their order around the day refused, then in it with the
    // variant shading below ground.
    {"opdlg_daylight", CMD_DAYLIGHT_TIMES, L"Daylight times", {}, {},
     {{140, L"7"}, {141, L"00"}, {142, L"5"}, {143, L"00"}, {144, L"19"}, {145, L"00"}, {146, L"21"}, {147, L"00"}},
     L"340", {{140, L"4"}}, {}, {471}, {{140, L"4"}}, {471}},
    // Speed 70 and the system's arrow (read from the settings file).
    {"opdlg_mouse", CMD_MOUSE_OPTIONS, L"Mouse options", {}, {}, {}, nullptr, {{143, L"70"}}, {403}, {}, {}, {}},
    // Times without a separator.
    {"opdlg_editing", CMD_EDITING_OPTIONS, L"Editing options", {}, {476}, {}, nullptr, {}, {476}, {}, {}, {}},
    // Only the followed train sounds.
    {"opdlg_sound", CMD_SOUND_OPTIONS, L"Sound options", {}, {}, {}, nullptr, {}, {401}, {}, {}, {}},
    // Frame rate 12.
    {"opdlg_display", CMD_DISPLAY_OPTIONS, L"Display options", {}, {}, {}, nullptr, {{140, L"12"}}, {}, {}, {}, {}},
    // Level 1 refused; the cursor moved to 16390, 16380, level 0.
    {"opdlg_goto", CMD_GOTO_POSITION, L"Go to a position", {}, {}, {{POS_GO_LEVEL, L"1"}}, L"373",
     {{POS_GO_X, L"16390"}, {POS_GO_Y, L"16380"}, {POS_GO_LEVEL, L"0"}}, {}, {},
     {{POS_GO_X, L"16390"}, {POS_GO_Y, L"16380"}}, {}},
};

// After the position marks: the layout's title kept for the next opening;
// 1001 backups refused, none taken.
const DialogCase kLaterCases[] = {
    {"opdlg_layout_info", CMD_LAYOUT_INFO, L"Layout information", {}, {}, {}, nullptr,
     {{INFO_TITLE, L"Harbour line"}, {INFO_DESCRIPTION, L"Two stations\r\nand a depot"}}, {}, {},
     {{INFO_TITLE, L"Harbour line"}}, {}},
    {"opdlg_program_settings", CMD_PROGRAM_SETTINGS, L"Program settings", {}, {}, {{PROG_BACKUPS, L"1001"}}, L"319",
     {{PROG_BACKUPS, L"0"}}, {}, {}, {}, {}},
};

TEST(OrbasimOpDlg, ClockOptionPositionAndInformationDialogsOpenCheckAndKeepTheirValues) {
  const std::wstring dir = CopyProgramFolder(nullptr);
  Program p;
  ASSERT_TRUE(p.Start(dir, L"/Q /STOP"));
  HWND view = FirstPaintedView(p, 60000);
  ASSERT_NE(nullptr, view);

  for (const DialogCase& c : kFirstCases) ASSERT_NO_FATAL_FAILURE(RunCase(p, view, c));

  HWND d = nullptr;
  // Position marks: the cursor stored into mark 5, named in the mark
  // editor, then gone to.
  d = OpenDialog(p, view, CMD_POSITION_MARKS, L"Position marks");
  ASSERT_NE(nullptr, d);
  EXPECT_EQ(204, int(SendDlgItemMessageW(d, IDC_LIST, LB_GETCOUNT, 0, 0)));
  SendDlgItemMessageW(d, IDC_LIST, LB_SETCURSEL, 5, 0);
  PostMessageW(d, WM_COMMAND, MAKEWPARAM(IDC_LIST, LBN_SELCHANGE), LPARAM(GetDlgItem(d, IDC_LIST)));
  ShotAfter(800, "opdlg_marks");
  ASSERT_TRUE(Press(d, POS_BTN_STORE));
  d = WaitDialog(p, L"Position marks", d);
  ASSERT_NE(nullptr, d) << "the list does not open again";
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, POS_BTN_GO))) << "row 5 is the cursor now";
  ASSERT_TRUE(Press(d, POS_BTN_EDIT));
  HWND e = WaitDialog(p, L"Position mark 5");
  ASSERT_NE(nullptr, e);
  ShotAfter(800, "opdlg_mark_edit");
  SetDlgItemTextW(e, POS_ED_NAME, L"Harbour");
  SetDlgItemTextW(e, POS_ED_HOUR, L"8");
  SetDlgItemTextW(e, POS_ED_MINUTE, L"15");
  ASSERT_TRUE(Press(e, IDOK));
  d = WaitDialog(p, L"Position marks", d);
  ASSERT_NE(nullptr, d);
  ASSERT_TRUE(Press(d, IDC_EXTRA_BUTTON));

  for (const DialogCase& c : kLaterCases) ASSERT_NO_FATAL_FAILURE(RunCase(p, view, c));

  // Status information: the lines of the layout, the trains, the system.
  d = OpenDialog(p, view, CMD_STATUS_INFO, L"Status information");
  ASSERT_NE(nullptr, d);
  EXPECT_GT(int(SendDlgItemMessageW(d, DLG_ID_LIST, LB_GETCOUNT, 0, 0)), 50);
  ShotAfter(800, "opdlg_status");
  ASSERT_TRUE(Press(d, IDOK));

  // The embed option is the layout's own flag: a layout saved without
  // add-on files opens with the option ticked, and then shows it off.
  const std::wstring plain = dir + L"plain.nt3";
  PostMessageW(view, WM_COMMAND, CMD_SAVE_AS, 0);
  ASSERT_TRUE(AnswerFileDialog(p, L"Save layout as", plain, nullptr));
  ASSERT_TRUE(WaitFor(10000, [&] { return Contains(Caption(view), L"plain.nt3"); })) << Caption(view).c_str();
  d = OpenDialog(p, view, CMD_PROGRAM_SETTINGS, L"Program settings");
  ASSERT_NE(nullptr, d);
  EXPECT_EQ(UINT(BST_UNCHECKED), IsDlgButtonChecked(d, PROG_EMBED_ADD_ONS));
  CheckDlgButton(d, PROG_EMBED_ADD_ONS, BST_CHECKED);
  ASSERT_TRUE(Press(d, IDOK));
  EXPECT_TRUE(WaitFor(5000, [&] { return Contains(Caption(view), L"(changed)"); })) << Caption(view).c_str();
  ShotAfter(800, "opdlg_title_changed");
  PostMessageW(view, WM_COMMAND, CMD_OPEN, 0);
  ASSERT_TRUE(AnswerFileDialog(p, L"Open layout", plain, nullptr));
  HWND ask = WaitCaption(p, L"299", 20000);
  ASSERT_NE(nullptr, ask) << "ticking the option changed the layout: its save question";
  ASSERT_TRUE(Press(ask, IDNO));
  // A refused load would keep the changed layout and its mark.
  EXPECT_TRUE(WaitFor(10000, [&] { return !Contains(Caption(view), L"(changed)"); }))
      << "the layout without add-on files was refused";
  d = OpenDialog(p, view, CMD_PROGRAM_SETTINGS, L"Program settings");
  ASSERT_NE(nullptr, d);
  EXPECT_EQ(UINT(BST_UNCHECKED), IsDlgButtonChecked(d, PROG_EMBED_ADD_ONS)) << "the option is the opened layout's";
  CheckDlgButton(d, PROG_EMBED_ADD_ONS, BST_CHECKED);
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
