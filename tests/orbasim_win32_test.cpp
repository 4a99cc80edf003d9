// The real program, driven from outside: each test copies the program folder
// into a folder of its own, starts orbasim.exe there, finds its windows by
// class, reads what they show and drives them with messages.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/blddlg.h"
#include "dialogs/depdlg.h"
#include "dialogs/dmsgdlg.h"
#include "dialogs/paldlg.h"
#include "model/grid.h"
#include "model/layfile.h"
#include "model/tp.h"
#include "operation/clock.h"
#include "operation/dmsg.h"
#include "platform/fio.h"
#include "render/map.h"
#include "render/status.h"
#include "shell/filedlg.h"
#include "shell/marks.h"
#include "shell/palette.h"
#include "shell/vwin.h"
#include "shell/wire.h"
#include "tests/e2e_win32.h"
#include "tests/test_util.h"


TEST(Orbasim, RunsTheStartLayoutScrollsZoomsOpensAViewAndEnds) {
  const std::wstring dir = CopyProgramFolder(nullptr);
  Program p;
  ASSERT_TRUE(p.Start(dir, L"/Q"));
  HWND view = FirstPaintedView(p, 60000);
  ASSERT_NE(nullptr, view) << "no painted layout view";
  printf("time from process start to the first painted view: %lu ms\n",
         static_cast<unsigned long>(GetTickCount() - p.started));
  ASSERT_EQ(1u, Windows(p, kFrameClass).size());

  // Run: the start train goes around the oval and the picture changes by itself.
  ToggleRun(view);
  int w, h;
  std::vector<unsigned> before = Pixels(view, &w, &h);
  bool moved = WaitFor(20000, [&] {
    int w2, h2;
    return Differences(before, Pixels(view, &w2, &h2)) > 20;
  });
  EXPECT_TRUE(moved) << "the view did not change while the simulation ran";

  // Scrolled four cells to the right by the wheel with Ctrl: the picture
  // moves 128 pixels to the left (scale 1), up to the train that runs
  // meanwhile.
  SendMessageW(Windows(p, kFrameClass)[0], WM_COMMAND, CMD_ACTIVATE_FRAME + 1, 0);  // view 1 becomes the active window
  before = Pixels(view, &w, &h);
  for (int i = 0; i < 4; ++i) SendMessageW(view, WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, -WHEEL_DELTA), 0);
  EXPECT_TRUE(WaitFor(5000, [&] {
    int w2, h2;
    const std::vector<unsigned> after = Pixels(view, &w2, &h2);
    if (w2 != w || h2 != h || Differences(before, after) < 1000) return false;
    size_t same = 0, all = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x + 128 < w; ++x, ++all) same += after[size_t(y) * w + x] == before[size_t(y) * w + x + 128];
    return same > all * 95 / 100;
  })) << "scrolling did not move the picture by four cells";

  // Zoomed to scale 2: the view's title names the new scale.
  wchar_t title1[256], title2[256];
  GetWindowTextW(view, title1, 256);
  SendMessageW(view, WM_COMMAND, Vwin_ZoomMenuId(MAP_MODE_PICTURE, 2), 0);
  EXPECT_TRUE(WaitFor(5000, [&] {
    GetWindowTextW(view, title2, 256);
    return lstrcmpW(title1, title2) != 0;
  })) << "zooming did not change the view";
  EXPECT_TRUE(WaitFor(5000, [&] {
    int w2, h2;
    return Colours(Pixels(view, &w2, &h2)) >= 8;
  })) << "the zoomed view is not painted";

  // A second view opens where the active view looks: on the
  // layout, not on the empty cells at the grid's origin.
  SendMessageW(view, WM_COMMAND, CMD_NEW_VIEW, 0);
  EXPECT_TRUE(WaitFor(10000, [&] { return Windows(p, kViewClass).size() == 2; }));
  EXPECT_TRUE(WaitFor(10000, [&] {
    for (HWND v : Windows(p, kViewClass)) {
      int w2, h2;
      if (v != view && Colours(Pixels(v, &w2, &h2)) < 8) return false;
    }
    return true;
  })) << "the new view does not show the layout";

  // Closing: the control panel goes at once, the program soon after.
  HWND frame = Windows(p, kFrameClass)[0];
  const DWORD closing = GetTickCount();
  PostMessageW(frame, WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitFor(2000, [&] { return !IsWindowVisible(frame); })) << "the panel stays while the program ends";
  EXPECT_EQ(0u, p.WaitExit(10000));
  printf("time from closing to the end of the process: %lu ms\n", static_cast<unsigned long>(GetTickCount() - closing));
}

TEST(Orbasim, MissingElementPicturesStopTheStartWithError21) {
  const std::wstring dir = CopyProgramFolder(L"orba.gzg");
  Program p;
  ASSERT_TRUE(p.Start(dir, L"/Q"));
  HWND box = nullptr;
  ASSERT_TRUE(WaitFor(30000, [&] {
    std::vector<HWND> b = Windows(p, nullptr, L"Initialization error #21:");
    if (b.empty()) return false;
    box = b[0];
    return true;
  })) << "no start-error box";
  EXPECT_NE(std::wstring::npos, ChildTexts(box).find(L"File not found: orba.gzg")) << ChildTexts(box).c_str();
  EXPECT_TRUE(Windows(p, kViewClass).empty());
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  EXPECT_NE(STILL_ACTIVE, p.WaitExit(10000));
}

TEST(Orbasim, ASecondInstanceWarnsAtExitOnlyWhereItWouldWriteAndWritesNoSettings) {
  const std::wstring dir = CopyProgramFolder(nullptr);
  Program first, second;
  ASSERT_TRUE(first.Start(dir, L"/Q /STOP"));
  ASSERT_NE(nullptr, FirstPaintedView(first, 60000));
  ASSERT_TRUE(second.Start(dir, L"/Q /STOP"));
  ASSERT_NE(nullptr, FirstPaintedView(second, 60000));
  PostMessageW(Windows(second, kFrameClass)[0], WM_CLOSE, 0, 0);
  HWND box = nullptr;
  ASSERT_TRUE(WaitFor(10000, [&] {
    for (HWND b : Windows(second, nullptr)) {
      wchar_t caption[256];
      GetWindowTextW(b, caption, 256);
      if (wcsstr(caption, L"211")) {
        box = b;
        return true;
      }
    }
    return false;
  })) << "no warning 211";
  const std::string settings = ReadBytes(dir + L"orba.ini");
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(0u, second.WaitExit(10000));
  EXPECT_EQ(settings, ReadBytes(dir + L"orba.ini"));
  // Settings that are not written at exit (O=0): the second instance would
  // not have written either, so it ends without the warning (a box would
  // hold it open).
  WriteSettings(dir, "[ORBA_385]\r\nEndeF=q\r\nO=0\r\n");
  Program third;
  ASSERT_TRUE(third.Start(dir, L"/Q /STOP"));
  ASSERT_NE(nullptr, FirstPaintedView(third, 60000));
  PostMessageW(Windows(third, kFrameClass)[0], WM_CLOSE, 0, 0);
  EXPECT_EQ(0u, third.WaitExit(10000)) << "a warning 211 without a write at exit";
  PostMessageW(Windows(first, kFrameClass)[0], WM_CLOSE, 0, 0);
  EXPECT_EQ(0u, first.WaitExit(10000));
}

// ---------------------------------------------------------------- file commands

// Save as to a name, open it from the command line, save twice (backups 000
// and 001), save as under another folder, and find the recent files and the
// layouts folder kept in the settings at the next start.
TEST(Orbasim, SavesWithBackupsSavesAsAndKeepsTheSettings) {
  const std::wstring dir = CopyProgramFolder(nullptr);
  WriteSettings(dir, "[ORBA_385]\r\nEndeF=q\r\nBackup=2\r\n");
  const std::wstring first = dir + L"first.nt3";
  const std::wstring maps = dir + L"maps\\";
  CreateDirectoryW(maps.c_str(), nullptr);
  const std::wstring second = maps + L"second.nt3";
  {
    // The start layout, saved under a name.
    Program p;
    ASSERT_TRUE(p.Start(dir, L"/Q /STOP"));
    HWND view = FirstPaintedView(p, 60000);
    ASSERT_NE(nullptr, view);
    PostMessageW(view, WM_COMMAND, CMD_SAVE_AS, 0);
    ASSERT_TRUE(AnswerFileDialog(p, L"Save layout as", first, "save_as_dialog"));
    ASSERT_TRUE(WaitFor(10000, [&] { return Exists(first); }));
    EXPECT_TRUE(WaitFor(5000, [&] { return Contains(Caption(view), L"first.nt3"); })) << Caption(view).c_str();
    CloseProgram(p);
  }
  {
    Program p;
    ASSERT_TRUE(p.Start(dir, L"/Q /STOP first.nt3"));
    HWND view = FirstPaintedView(p, 60000);
    ASSERT_NE(nullptr, view) << "the layout of the command line is not shown";
    EXPECT_TRUE(Contains(Caption(view), first)) << Caption(view).c_str();
    EXPECT_TRUE(Contains(Caption(Windows(p, kFrameClass)[0]), L"ORBA")) << Caption(Windows(p, kFrameClass)[0]).c_str();

    // Save (F2's command) twice: the older files become backups 000 and 001.
    const std::string v1 = ReadBytes(first);
    SendMessageW(view, WM_COMMAND, CMD_SAVE, 0);
    EXPECT_TRUE(Exists(dir + L"first.000.nt2"));
    EXPECT_EQ(v1, ReadBytes(dir + L"first.000.nt2"));
    SendMessageW(view, WM_COMMAND, CMD_SAVE, 0);
    EXPECT_TRUE(Exists(dir + L"first.001.nt2"));
    EXPECT_FALSE(Exists(dir + L"first.002.nt2"));
    EXPECT_TRUE(Exists(first));

    // Save as into another folder: the title follows, both files are listed.
    PostMessageW(view, WM_COMMAND, CMD_SAVE_AS, 0);
    ASSERT_TRUE(AnswerFileDialog(p, L"Save layout as", second, nullptr));
    ASSERT_TRUE(WaitFor(10000, [&] { return Exists(second); }));
    EXPECT_TRUE(WaitFor(5000, [&] { return Contains(Caption(view), second); })) << Caption(view).c_str();
    // Entry 1 is the first file; opening it makes it entry 0.
    EXPECT_TRUE(OpenRecent(view, 1, first)) << Caption(view).c_str();
    EXPECT_TRUE(OpenRecent(view, 1, second)) << Caption(view).c_str();

    // The File menu, open, for a look.
    SetForegroundWindow(view);
    PostMessageW(view, WM_SYSCOMMAND, SC_KEYMENU, 'f');
    ShotAfter(1500, "file_menu");
    PostMessageW(view, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageW(view, WM_KEYDOWN, VK_ESCAPE, 0);
    WaitScreenStill(500);
    CloseProgram(p);
  }
  const std::wstring settings = SettingsText(dir);
  EXPECT_TRUE(Contains(settings, L"\r\nBackup=2\r\n")) << settings.c_str();
  EXPECT_TRUE(Contains(settings, L"\r\nPfad_nt3=" + maps + L"\r\n")) << settings.c_str();
  EXPECT_TRUE(Contains(settings, L"\r\nDName0=" + second + L"\r\n")) << settings.c_str();
  EXPECT_TRUE(Contains(settings, L"\r\nDName1=" + first + L"\r\n")) << settings.c_str();
  {
    // The next start finds them, and the second recent entry opens its file.
    Program p;
    ASSERT_TRUE(p.Start(dir, L"/Q /STOP"));
    HWND view = FirstPaintedView(p, 60000);
    ASSERT_NE(nullptr, view);
    EXPECT_TRUE(OpenRecent(view, 0, second)) << Caption(view).c_str();
    EXPECT_TRUE(OpenRecent(view, 1, first)) << Caption(view).c_str();
    CloseProgram(p);
  }
}

// A refused file leaves the layout shown as it was.
TEST(Orbasim, OpenRefusesADamagedFileAndKeepsTheLayout) {
  const std::wstring dir = CopyProgramFolder(nullptr);
  const std::wstring bad = dir + L"bad.nt3";
  {
    HANDLE f = CreateFileW(bad.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n;
    static const char kJunk[] = "no layout\r\n\x1a\x38junk";  // the version's byte, then no magic
    WriteFile(f, kJunk, sizeof kJunk - 1, &n, nullptr);
    CloseHandle(f);
  }
  Program p;
  ASSERT_TRUE(p.Start(dir, L"/Q /STOP"));
  HWND view = FirstPaintedView(p, 60000);
  ASSERT_NE(nullptr, view);
  const std::wstring title = Caption(view);
  PostMessageW(view, WM_COMMAND, CMD_OPEN, 0);
  ASSERT_TRUE(AnswerFileDialog(p, L"Open layout", bad, "open_dialog"));
  HWND box = WaitCaption(p, L"103", 10000);
  ASSERT_NE(nullptr, box) << "no message for the damaged file";
  Shot("open_refused");
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(WaitFor(5000, [&] { return !IsWindow(box); }));
  EXPECT_EQ(title, Caption(view));
  EXPECT_TRUE(WaitFor(5000, [&] {
    int w, h;
    return Colours(Pixels(view, &w, &h)) >= 8;
  })) << "the layout is no longer shown";
  CloseProgram(p);
}

// One key the program cannot use is named; the others are kept, and so is
// the user's file.
TEST(Orbasim, ASettingsFileWithOneBadKeyKeepsTheOthers) {
  const std::wstring dir = CopyProgramFolder(nullptr);
  const std::wstring listed = dir + L"listed.nt3";
  std::string path;
  for (wchar_t c : listed) path += char(c);
  const std::string text = "[ORBA_385]\r\nEndeF=q\r\nBackup=3\r\nQ=17\r\nDName0=" + path + "\r\n";
  WriteSettings(dir, text);
  Program p;
  ASSERT_TRUE(p.Start(dir, L"/Q /STOP"));
  HWND box = WaitCaption(p, L"212", 60000);
  ASSERT_NE(nullptr, box) << "no report of the bad key";
  EXPECT_TRUE(Contains(ChildTexts(box), L"Q")) << ChildTexts(box).c_str();
  Shot("bad_settings_key");
  EXPECT_EQ(text, ReadBytes(dir + L"orba.ini"));
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  HWND view = FirstPaintedView(p, 60000);
  ASSERT_NE(nullptr, view);
  // The entry read from the settings: its file is missing, which the open
  // reports with its path.
  PostMessageW(view, WM_COMMAND, CMD_RECENT_FIRST, 0);
  HWND missing = WaitCaption(p, L"101", 10000);
  ASSERT_NE(nullptr, missing) << "the recent entry is not there";
  EXPECT_TRUE(Contains(ChildTexts(missing), listed)) << ChildTexts(missing).c_str();
  PostMessageW(missing, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(WaitFor(5000, [&] { return !IsWindow(missing); }));
  CloseProgram(p);
  const std::wstring settings = SettingsText(dir);
  EXPECT_TRUE(Contains(settings, L"\r\nBackup=3\r\n")) << settings.c_str();
  EXPECT_TRUE(Contains(settings, L"\r\nDName0=" + listed + L"\r\n")) << settings.c_str();
}

// ---------------------------------------------------------------- the file commands' dialogs

// Picture and text listing options, colours, background picture and a user
// file list open from their commands; refused entries are reported by number
// and the dialog opens again; the choices are kept in the settings.
TEST(Orbasim, FileCommandDialogsOpenFromTheirCommandsAndKeepTheChoices) {
  const std::wstring dir = CopyProgramFolder(nullptr);
  Program p;
  ASSERT_TRUE(p.Start(dir, L"/Q /STOP"));
  HWND view = FirstPaintedView(p, 60000);
  ASSERT_NE(nullptr, view);

  // Picture options: 256 colours without ground detail, 4 cells per pixel.
  PostMessageW(view, WM_COMMAND, CMD_PICTURE_OPTIONS, 0);
  HWND d = WaitDialog(p, L"Picture options");
  ASSERT_NE(nullptr, d);
  EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(d, FILE_PIC_KIND_FIRST));  // the default word 1
  EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(d, FILE_PIC_SCALE_FIRST));
  ShotAfter(1500, "picture_options");
  Click(d, FILE_PIC_KIND_FIRST + 3);
  Click(d, FILE_PIC_SCALE_FIRST + 2);
  ASSERT_TRUE(Press(d, IDOK));

  // Text listing options: no part chosen is refused (251), then one part
  // and the separator ';' (59) are taken.
  PostMessageW(view, WM_COMMAND, CMD_TEXT_EXPORT_OPTIONS, 0);
  d = WaitDialog(p, L"Text listing options");
  ASSERT_NE(nullptr, d);
  ShotAfter(1500, "text_listing_options");
  for (int id = FILE_TEXT_SECTION_FIRST; id <= FILE_TEXT_SECTION_FIRST + 13; ++id) SendMessageW(GetDlgItem(d, id), BM_SETCHECK, BST_UNCHECKED, 0);
  PostMessageW(d, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(AcknowledgeBox(p, L"251"));
  HWND again = WaitDialog(p, L"Text listing options", d);
  ASSERT_NE(nullptr, again) << "the dialog does not open again";
  EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(again, FILE_TEXT_SECTION_FIRST));
  Click(again, FILE_TEXT_SECTION_FIRST);
  SetDlgItemTextW(again, FILE_TEXT_SEPARATOR, L"59");
  ASSERT_TRUE(Press(again, IDOK));

  wchar_t text[200];
  // Run log options: a separator below 32 is refused (256) with the dialog
  // again; then the folder, the boxes, the encoding and both characters are
  // taken and shown again at the next opening.
  PostMessageW(view, WM_COMMAND, CMD_LOG_OPTIONS, 0);
  d = WaitDialog(p, L"Run log options");
  ASSERT_NE(nullptr, d);
  ShotAfter(1500, "run_log_options");
  SetDlgItemTextW(d, FILE_LOG_SEPARATOR, L"31");
  PostMessageW(d, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(AcknowledgeBox(p, L"256"));
  again = WaitDialog(p, L"Run log options", d);
  ASSERT_NE(nullptr, again) << "the dialog does not open again";
  EXPECT_TRUE(WaitFor(5000, [&] {
    GUITHREADINFO gui = {};
    gui.cbSize = sizeof gui;
    return GetGUIThreadInfo(GetWindowThreadProcessId(again, nullptr), &gui) && gui.hwndFocus == GetDlgItem(again, FILE_LOG_SEPARATOR);
  })) << "the refused field has the focus";
  const std::wstring logs = dir + L"runlogs";
  ASSERT_TRUE(CreateDirectoryW(logs.c_str(), nullptr));
  SetDlgItemTextW(again, FILE_LOG_FOLDER, logs.c_str());
  const int boxes[3] = {BST_CHECKED, BST_UNCHECKED, BST_CHECKED};
  for (int i = 0; i < 3; ++i) SendMessageW(GetDlgItem(again, FILE_LOG_CHECK_FIRST + i), BM_SETCHECK, boxes[i], 0);
  for (int i = 0; i < 3; ++i) SendMessageW(GetDlgItem(again, FILE_LOG_ENCODING_FIRST + i), BM_SETCHECK, i == 1 ? BST_CHECKED : BST_UNCHECKED, 0);
  SetDlgItemTextW(again, FILE_LOG_SEPARATOR, L"59");
  SetDlgItemTextW(again, FILE_LOG_COMMENT, L"35");
  ASSERT_TRUE(Press(again, IDOK));
  // Taking options with something to log starts a run log in the folder:
  // 8-bit text, its header lines begin with the comment character '#'.
  const std::wstring logFile = logs + L"\\orba_00.log";
  std::string logStart;
  EXPECT_TRUE(WaitFor(5000, [&] {
    HANDLE h = CreateFileW(logFile.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    char head[16] = {};
    DWORD got = 0;
    ReadFile(h, head, 8, &got, nullptr);
    CloseHandle(h);
    logStart.assign(head, got);
    return got == 8;
  })) << "no run log was started";
  EXPECT_EQ("#Run log", logStart);
  PostMessageW(view, WM_COMMAND, CMD_LOG_OPTIONS, 0);
  d = WaitDialog(p, L"Run log options", again);
  ASSERT_NE(nullptr, d);
  GetDlgItemTextW(d, FILE_LOG_FOLDER, text, 200);
  EXPECT_EQ(logs + L"\\", std::wstring(text));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(boxes[i], int(IsDlgButtonChecked(d, FILE_LOG_CHECK_FIRST + i))) << i;
  EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(d, FILE_LOG_ENCODING_FIRST + 1));
  GetDlgItemTextW(d, FILE_LOG_SEPARATOR, text, 200);
  EXPECT_EQ(std::wstring(L"59"), std::wstring(text));
  GetDlgItemTextW(d, FILE_LOG_COMMENT, text, 200);
  EXPECT_EQ(std::wstring(L"35"), std::wstring(text));
  ASSERT_TRUE(Press(d, IDCANCEL));

  // Colours: the list holds the slots; cancelled.
  PostMessageW(view, WM_COMMAND, CMD_COLOURS, 0);
  d = WaitDialog(p, L"Colours");
  ASSERT_NE(nullptr, d);
  EXPECT_EQ(137, int(SendMessageW(GetDlgItem(d, DLG_ID_LIST), LB_GETCOUNT, 0, 0)));
  // The background's slot shows its colour and its default.
  SendMessageW(GetDlgItem(d, DLG_ID_LIST), LB_SETCURSEL, 131, 0);
  SendMessageW(d, WM_COMMAND, MAKEWPARAM(DLG_ID_LIST, LBN_SELCHANGE), LPARAM(GetDlgItem(d, DLG_ID_LIST)));
  GetDlgItemTextW(d, FILE_COLOUR_NOW_TEXT, text, 200);
  EXPECT_TRUE(Contains(text, L"176,200,176")) << text;
  GetDlgItemTextW(d, FILE_COLOUR_DEFAULT_TEXT, text, 200);
  EXPECT_TRUE(Contains(text, L"176,200,176")) << text;
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, FILE_COLOUR_TAKE_DEFAULT))) << "the colour is its default";
  ShotAfter(1500, "colours_dialog");
  ASSERT_TRUE(Press(d, IDCANCEL));

  // Background picture: a width of 0 is refused (293) with the dialog again.
  PostMessageW(view, WM_COMMAND, CMD_BACKGROUND_PICTURE, 0);
  d = WaitDialog(p, L"Background picture");
  ASSERT_NE(nullptr, d);
  ShotAfter(1500, "background_picture");
  SetDlgItemTextW(d, FILE_BGP_WIDTH, L"0");
  PostMessageW(d, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(AcknowledgeBox(p, L"293"));
  again = WaitDialog(p, L"Background picture", d);
  ASSERT_NE(nullptr, again);
  ASSERT_TRUE(Press(again, IDCANCEL));

  // User element graphics: 110 rows, the empty button grey on an empty row.
  PostMessageW(view, WM_COMMAND, CMD_LIST_USER_ELEMENTS, 0);
  d = WaitDialog(p, L"User element graphics");
  ASSERT_NE(nullptr, d);
  EXPECT_EQ(110, int(SendMessageW(GetDlgItem(d, DLG_ID_LIST), LB_GETCOUNT, 0, 0)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, FILE_LIST_EMPTY)));
  ShotAfter(1500, "user_file_list");
  ASSERT_TRUE(Press(d, IDCANCEL));

  CloseProgram(p);
  const std::wstring settings = SettingsText(dir);
  EXPECT_TRUE(Contains(settings, L"\r\nP=6\r\n")) << settings.c_str();
  EXPECT_TRUE(Contains(settings, L"\r\nQ=4\r\n")) << settings.c_str();
  EXPECT_TRUE(Contains(settings, L"\r\nStat_Opt=1\r\n")) << settings.c_str();
  EXPECT_TRUE(Contains(settings, L"\r\nStat_Sep=\";\"\r\n")) << settings.c_str();
  EXPECT_TRUE(Contains(settings, (L"Pfad_log=" + logs + L"\\\r\n").c_str())) << settings.c_str();
}

// A code set through its command protects the saved layout: after the next
// start the save asks for it, refuses a wrong one (274) and saves with the
// right one.
TEST(Orbasim, AProtectionCodeIsAskedBeforeTheNextSave) {
  const std::wstring dir = CopyProgramFolder(nullptr);
  WriteSettings(dir, "[ORBA_385]\r\nEndeF=q\r\nBackup=1\r\n");
  const std::wstring file = dir + L"locked.nt3";
  {
    Program p;
    ASSERT_TRUE(p.Start(dir, L"/Q /STOP"));
    HWND view = FirstPaintedView(p, 60000);
    ASSERT_NE(nullptr, view);
    PostMessageW(view, WM_COMMAND, CMD_PROTECTION, 0);
    HWND d = WaitDialog(p, L"Protection code");
    ASSERT_NE(nullptr, d);
    SetDlgItemTextW(d, FILE_CODE_ENTRY, L"abc");
    PostMessageW(d, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(AcknowledgeBox(p, L"275"));
    HWND again = WaitDialog(p, L"Protection code", d);
    ASSERT_NE(nullptr, again);
    SetDlgItemTextW(again, FILE_CODE_ENTRY, L"abcd1234");
    ShotAfter(1500, "protection_code");
    ASSERT_TRUE(Press(again, IDOK));
    PostMessageW(view, WM_COMMAND, CMD_SAVE_AS, 0);
    ASSERT_TRUE(AnswerFileDialog(p, L"Save layout as", file, nullptr));
    ASSERT_TRUE(WaitFor(10000, [&] { return Exists(file); }));
    CloseProgram(p);
  }
  Program p;
  ASSERT_TRUE(p.Start(dir, L"/Q /STOP locked.nt3"));
  HWND view = FirstPaintedView(p, 60000);
  ASSERT_NE(nullptr, view);
  PostMessageW(view, WM_COMMAND, CMD_SAVE, 0);
  HWND d = WaitDialog(p, L"Layout protection code");
  ASSERT_NE(nullptr, d) << "the save does not ask for the code";
  SetDlgItemTextW(d, FILE_CODE_ENTRY, L"ABCD0000");
  PostMessageW(d, WM_COMMAND, IDOK, 0);
  // A code of the right form but the wrong value is told so, not told the form.
  HWND wrong = WaitCaption(p, L"274", 10000);
  ASSERT_NE(nullptr, wrong);
  const std::wstring said = ChildTexts(wrong);
  EXPECT_TRUE(Contains(said, L"not the layout's code")) << std::string(said.begin(), said.end());
  EXPECT_FALSE(Contains(said, L"8 to 16")) << std::string(said.begin(), said.end());
  ASSERT_TRUE(Press(wrong, IDOK));
  HWND again = WaitDialog(p, L"Layout protection code", d);
  ASSERT_NE(nullptr, again);
  EXPECT_FALSE(Exists(dir + L"locked.000.nt2"));
  SetDlgItemTextW(again, FILE_CODE_ENTRY, L"ABCD1234");
  ASSERT_TRUE(Press(again, IDOK));
  EXPECT_TRUE(WaitFor(10000, [&] { return Exists(dir + L"locked.000.nt2"); })) << "not saved after the right code";
  CloseProgram(p);
}

// The depot list opens from its command with one row per place of the start
// layout's depot; cancelled, it chooses nothing; confirmed, the view stays.
TEST(Orbasim, TheDepotListOpensFromItsCommand) {
  const std::wstring dir = CopyProgramFolder(nullptr);
  Program p;
  ASSERT_TRUE(p.Start(dir, L"/Q /STOP"));
  HWND view = FirstPaintedView(p, 60000);
  ASSERT_NE(nullptr, view);
  PostMessageW(view, WM_COMMAND, CMD_LIST_DEPOTS, 0);
  HWND d = WaitDialog(p, L"Depot list");
  ASSERT_NE(nullptr, d);
  HWND list = GetDlgItem(d, DLG_ID_LIST);
  ASSERT_NE(nullptr, list);
  EXPECT_EQ(1, int(SendMessageW(list, LB_GETCOUNT, 0, 0)));
  wchar_t text[200];
  GetDlgItemTextW(d, DEP_LIST_CAPTION, text, 200);
  EXPECT_TRUE(Contains(text, L"depots: 1 places: 1")) << text;
  ShotAfter(1500, "depot_list");
  ASSERT_TRUE(Press(d, IDCANCEL));
  // Opened again and confirmed on its one row: the cursor goes to the place.
  const std::wstring start = CursorCell(p, view);
  PostMessageW(view, WM_COMMAND, CMD_LIST_DEPOTS, 0);
  HWND again = WaitDialog(p, L"Depot list", d);
  ASSERT_NE(nullptr, again);
  SendMessageW(GetDlgItem(again, DLG_ID_LIST), LB_SETCURSEL, 0, 0);
  ASSERT_TRUE(Press(again, IDOK));
  EXPECT_TRUE(IsWindow(view));
  const std::wstring place = CursorCell(p, view);
  EXPECT_NE(start, place);
  // The turnout controllers' list: a double click on a row takes its
  // controller as OK would, and the cursor goes there; Cancel takes none.
  for (WPARAM command : {WPARAM(MAKEWPARAM(DLG_ID_LIST, LBN_DBLCLK)), WPARAM(IDCANCEL)}) {
    const std::wstring before = CursorCell(p, view);
    PostMessageW(view, WM_COMMAND, CMD_LIST_TURNOUT_CONTROLLERS, 0);
    HWND turnouts = WaitDialog(p, L"Turnout controllers (");
    ASSERT_NE(nullptr, turnouts);
    EXPECT_LE(1, SendDlgItemMessageW(turnouts, DLG_ID_LIST, LB_GETCOUNT, 0, 0));
    PostMessageW(turnouts, WM_COMMAND, command, LPARAM(GetDlgItem(turnouts, DLG_ID_LIST)));
    ASSERT_TRUE(WaitFor(10000, [&] { return !IsWindow(turnouts); }));
    if (command == IDCANCEL) {
      EXPECT_EQ(before, CursorCell(p, view));
    } else {
      EXPECT_NE(place, CursorCell(p, view));
    }
  }
  CloseProgram(p);
}

// A layout of one timetable point cell whose schedule has a departure every
// minute of every day and no train to take it: each minute the point posts
// dispatcher message 13.
void WriteTimetableLayout(const std::wstring& dir, const wchar_t* name) {
  ASSERT_EQ(0, StartTestLayout());
  Tp_Clear();
  ASSERT_EQ(1, Grid_SetCell(16384, 16384, 0, 4096 + 152));
  const PackedWeekTime none[TP_RESET_TIMES] = {0, 0, 0, 0, 0, 0};
  ASSERT_EQ(TP_OK, Tp_Create(16384, 16384, 0, 0, none, 0, 0, 1, 0xFF, 0, u"ST"));
  std::vector<u8> schedule = {127, 0, 0x80 | 23};
  for (u8 m = 0; m < 60; ++m) schedule.push_back(m);
  schedule.insert(schedule.end(), {254, 255, 0});
  ASSERT_EQ(0, Tp_SetListsRaw(16384, 16384, 0, schedule.data(), u32(schedule.size()), nullptr, 0));
  ASSERT_EQ(0, WriteTestLayout(dir, name));
  Tp_Clear();
  Grid_Clear();
}

// The dispatcher indicator of the frame's status strip: its symbols turn
// from quiet to calling when a message comes in.
std::vector<unsigned> DispatcherIndicator(const Program& p) {
  const std::vector<HWND> frames = Windows(p, kFrameClass);
  if (frames.empty()) return {};
  i32 y = 0, w = 0, h = 0;
  Map_SetFieldLayout(0, 800);
  const i32 x = Map_GetFieldRect(DMSG_INDICATOR_FIELD, &y, &w, &h);
  HDC dc = GetDC(frames[0]);
  std::vector<unsigned> px = DcPixels(dc, x, y, w, h);
  ReleaseDC(frames[0], dc);
  return px;
}

// Waits until a new dispatcher message has come in since the indicator was
// as given (the list and its warning stand the clock while they are open).
bool WaitNewMessage(const Program& p, const std::vector<unsigned>& indicator, DWORD ms) {
  return WaitFor(ms, [&] { return DispatcherIndicator(p) != indicator; });
}

// The list dialog of the dispatcher messages, once the list holds some: an
// empty list answers with warning 599 instead, which is closed and asked
// again once a message has come in.
HWND OpenDispatcherList(const Program& p, HWND view, DWORD ms) {
  const DWORD until = GetTickCount() + ms;
  while (GetTickCount() < until) {
    PostMessageW(view, WM_COMMAND, CMD_DISPATCHER_LIST, 0);
    HWND found = nullptr;
    WaitFor(10000, [&] {
      for (HWND w : Windows(p, nullptr)) {
        const std::wstring c = Caption(w);
        if (Contains(c, L"Dispatcher messages:") || Contains(c, L"599")) {
          found = w;
          return true;
        }
      }
      return false;
    });
    if (!found) return nullptr;
    if (Contains(Caption(found), L"Dispatcher messages:")) return found;
    PostMessageW(found, WM_COMMAND, IDOK, 0);
    WaitFor(5000, [&] { return !IsWindow(found); });
    const DWORD now = GetTickCount();
    WaitNewMessage(p, DispatcherIndicator(p), until > now ? until - now : 0);
  }
  return nullptr;
}


TEST(Orbasim, DispatcherListShowsDeletesAndClearsTheMessagesOfTheRun) {
  const std::wstring dir = CopyProgramFolder(nullptr);
  WriteTimetableLayout(dir, L"tp.nt3");
  if (HasFatalFailure()) return;
  Program p;
  ASSERT_TRUE(p.Start(dir, L"/Q tp.nt3"));
  HWND view = WaitView(p);
  ASSERT_NE(nullptr, view);
  ToggleRun(view);
  // Two minutes of the running clock give two messages of the point.
  HWND list = nullptr;
  for (int tries = 0; tries < 40; ++tries) {
    list = OpenDispatcherList(p, view, 120000);
    ASSERT_NE(nullptr, list) << "the timetable point posted no message";
    if (SendDlgItemMessageW(list, DLG_ID_LIST, LB_GETCOUNT, 0, 0) >= 2) break;
    PostMessageW(list, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitFor(5000, [&] { return !IsWindow(list); }));
    WaitNewMessage(p, DispatcherIndicator(p), 120000);
  }
  const int count = int(SendDlgItemMessageW(list, DLG_ID_LIST, LB_GETCOUNT, 0, 0));
  ASSERT_GE(count, 2);
  EXPECT_EQ(L"Dispatcher messages: " + std::to_wstring(count), Caption(list));
  Shot("dispatcher_list");
  // The options dialog from the list: stop on kinds set to stop, when full.
  PostMessageW(list, WM_COMMAND, DMSG_BTN_OPTIONS, 0);
  HWND options = WaitCaption(p, L"Dispatcher options", 10000);
  ASSERT_NE(nullptr, options);
  SendDlgItemMessageW(options, DMSG_OPTIONS_STOP_FIRST, BM_SETCHECK, BST_UNCHECKED, 0);
  SendDlgItemMessageW(options, DMSG_OPTIONS_STOP_FIRST + 2, BM_SETCHECK, BST_UNCHECKED, 0);
  SendDlgItemMessageW(options, DMSG_OPTIONS_STOP_FIRST + 1, BM_SETCHECK, BST_CHECKED, 0);
  SendDlgItemMessageW(options, DMSG_OPTIONS_STOP_FULL, BM_SETCHECK, BST_CHECKED, 0);
  PostMessageW(options, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(WaitFor(5000, [&] { return !IsWindow(options); }));
  // Delete the first entry: the list comes back one shorter (the clock
  // stands while it is open).
  PostMessageW(list, WM_COMMAND, DMSG_END_DELETE, 0);
  ASSERT_TRUE(WaitFor(5000, [&] { return !IsWindow(list); }));
  HWND again = WaitCaption(p, L"Dispatcher messages:", 5000);
  ASSERT_NE(nullptr, again);
  EXPECT_EQ(count - 1, int(SendDlgItemMessageW(again, DLG_ID_LIST, LB_GETCOUNT, 0, 0)));
  EXPECT_EQ(L"Dispatcher messages: " + std::to_wstring(count - 1), Caption(again));
  // Clear: the list goes, and the next command finds it empty.
  PostMessageW(again, WM_COMMAND, DMSG_END_CLEAR, 0);
  ASSERT_TRUE(WaitFor(5000, [&] { return !IsWindow(again); }));
  ToggleRun(view);  // stop the clock (sent: stopped on return): no new message comes
  PostMessageW(view, WM_COMMAND, CMD_DISPATCHER_LIST, 0);
  HWND empty = WaitCaption(p, L"599", 10000);
  if (empty) {
    PostMessageW(empty, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor(5000, [&] { return !IsWindow(empty); }));
  } else {
    // A minute may have passed between the clear and the stop: one entry.
    // It is cleared too, or the close would ask about pending messages.
    HWND one = WaitCaption(p, L"Dispatcher messages: 1", 5000);
    ASSERT_NE(nullptr, one) << "neither the empty warning nor one new message";
    PostMessageW(one, WM_COMMAND, DMSG_END_CLEAR, 0);
    ASSERT_TRUE(WaitFor(5000, [&] { return !IsWindow(one); }));
  }
  CloseProgram(p);
  const std::wstring settings = SettingsText(dir);
  EXPECT_TRUE(Contains(settings, L"\r\nDispNAllg=XV\r\n")) << settings.c_str();
}

// ---------------------------------------------------------------- what the views and clocks show

// The running start layout seen in the schematic view (its trains in the
// train colour over the grey track of the ground detail), in the clock window
// (dark figures on a light face) and in an overview's title (the clock drawn
// over itself each time in the menu's colours, never over its last digits).
TEST(Orbasim, SchematicViewClockWindowAndOverviewTitleShowTheRun) {
  const std::wstring dir = CopyProgramFolder(nullptr);
  Program p;
  ASSERT_TRUE(p.Start(dir, L"/Q"));
  HWND view = FirstPaintedView(p, 60000);
  ASSERT_NE(nullptr, view);
  ToggleRun(view);
  HWND frame = Windows(p, kFrameClass)[0];
  SendMessageW(frame, WM_COMMAND, CMD_ACTIVATE_FRAME + 1, 0);  // view 1 active
  // The picture view at scale 2, for a look at the trains.
  SendMessageW(view, WM_COMMAND, Vwin_ZoomMenuId(MAP_MODE_PICTURE, 2), 0);
  ShotAfter(3000, "picture_view");

  // Schematic view, scale 1: the train's cells in palette 49.
  SendMessageW(view, WM_COMMAND, Vwin_ZoomMenuId(MAP_MODE_SCHEMATIC, 1), 0);
  const unsigned train = 0x28A028, track = 0x7C7C84;  // the default palette's 49 and 92
  int w = 0, h = 0;
  EXPECT_TRUE(WaitFor(20000, [&] {
    const std::vector<unsigned> px = Pixels(view, &w, &h);
    return CountColour(px, train) >= 8 && CountColour(px, track) >= 40;
  })) << "no train in the schematic view";
  Shot("schematic_view");

  // The clock window: figures 0x181818 on 0xF0F0F0.
  SendMessageW(view, WM_COMMAND, CMD_CLOCK_WINDOW, 0);
  HWND clock = nullptr;
  ASSERT_TRUE(WaitFor(10000, [&] {
    std::vector<HWND> c = Windows(p, kClockClass);
    if (c.empty()) return false;
    clock = c[0];
    return true;
  }));
  EXPECT_TRUE(WaitFor(10000, [&] {
    const std::vector<unsigned> px = Pixels(clock, &w, &h);
    return CountColour(px, 0x181818) > 20 && CountColour(px, 0xF0F0F0) > size_t(w * h / 3);
  })) << "the clock's figures are not dark on a light face";
  Shot("clock_window");
  SendMessageW(view, WM_COMMAND, CMD_CLOCK_WINDOW, 0);

  // Overview map: its clock at the menu bar's right end. The
  // box's first columns are the menu's own colour (drawn opaque), and the
  // figures are in the menu's text colour, at every minute the clock paints.
  SendMessageW(view, WM_COMMAND, Vwin_ZoomMenuId(MAP_MODE_OVERVIEW, 1), 0);
  RECT wr, cr;
  POINT origin = {0, 0};
  GetWindowRect(view, &wr);
  GetClientRect(view, &cr);
  ClientToScreen(view, &origin);
  const int barH = GetSystemMetrics(SM_CYMENU), boxH = barH < 16 ? barH : 16;
  const int barTop = origin.y - wr.top - barH, right = origin.x - wr.left + cr.right;
  RECT box = {right - 96, barTop + (barH - boxH) / 2, right, barTop + (barH - boxH) / 2 + boxH};
  const unsigned menu = Rgb(GetSysColor(COLOR_MENU)), ink = Rgb(GetSysColor(COLOR_MENUTEXT));
  for (int look = 0; look < 3; ++look) {
    std::vector<unsigned> px;
    EXPECT_TRUE(WaitFor(10000, [&] {
      px = WindowPixels(view, box);
      return CountColour(px, ink) > 10;
    })) << "no clock in the overview's menu bar";
    size_t edge = 0;
    for (int y = 0; y < box.bottom - box.top; ++y) edge += px[size_t(y) * 96] == menu && px[size_t(y) * 96 + 1] == menu;
    EXPECT_EQ(size_t(box.bottom - box.top), edge) << "the clock's box is not drawn in the menu colour";
    EXPECT_LT(CountColour(px, ink), px.size() / 2) << "the digits pile up over the last ones";
    // The next look at the clock's next paint.
    EXPECT_TRUE(WaitFor(10000, [&] { return WindowPixels(view, box) != px; })) << "the clock is not painted again";
  }
  Shot("overview_title");
  CloseProgram(p);
}

// ---------------------------------------------------------------- the editor
namespace {

// ---------------------------------------------------------------- tile palette and build commands
// A layout of three track cells in a shown marked box and one outside it:
// class 0 in the first form, class 0 in the second form, class 0 again.
void WriteTrackLayout(const std::wstring& dir, const wchar_t* name) {
  ASSERT_EQ(0, StartTestLayout());
  const CellCode cells[4] = {1, 512 + 1, 1, 1};
  const i32 xs[4] = {16384, 16385, 16386, 16390};
  for (int i = 0; i < 4; ++i) ASSERT_EQ(1, Grid_SetCell(xs[i], 16384, 0, cells[i]));
  ASSERT_EQ(0, Ewin_SetSelection(16383, 16383, 0, 0, 0, 16385, 16387));
  Ewin_SelectionShown(EWIN_SEL_SHOW);
  ASSERT_EQ(0, WriteTestLayout(dir, name));
  Ewin_SelectionShown(EWIN_SEL_HIDE);
  Grid_Clear();
}

}  // namespace

// Track placed with the keys (a palette slot by its digit) and with the
// mouse (the palette field, then a press in the view), one piece deleted
// again, the context menu shown, a depot place's dialog opened by a double
// click, and the edited layout saved and read back with the same cells.
TEST(Orbasim, EditsCellsWithTheKeysAndTheMouseAndSavesThem) {
  const std::wstring dir = CopyProgramFolder(nullptr);
  const std::wstring file = dir + L"edited.nt3";
  Program p;
  ASSERT_TRUE(p.Start(dir, L"/Q /STOP"));
  HWND view = FirstPaintedView(p, 60000);
  ASSERT_NE(nullptr, view);
  HWND frame = Windows(p, kFrameClass)[0];
  SendMessageW(frame, WM_COMMAND, CMD_ACTIVATE_FRAME + 1, 0);  // view 1 active
  WaitScreenStill(1000);

  // Keys: two cells right of the centre, slot 4 (a straight piece); the
  // cursor then moves on by the palette's direction.
  const POINT keyCell = CellPixel(view, 16386, 16384);
  std::vector<unsigned> before = CellPixels(view, keyCell);
  Key(view, VK_RIGHT);
  Key(view, VK_RIGHT);
  Key(view, '4');
  EXPECT_TRUE(CellChanges(view, keyCell, before)) << "the key placed nothing";
  // The piece placed at the next cell, where the palette's direction for
  // the placed code took the cursor, is deleted again with slot 0.
  const int advance = Ewin_AdvanceDirection(Ewin_SlotCode(0, 0, 4));
  const int adx = (advance & 1) ? 1 : (advance & 2) ? -1 : 0;
  const int ady = (advance & 4) ? 1 : (advance & 8) ? -1 : 0;
  const int nextX = 16386 + adx, nextY = 16384 + ady;
  const POINT nextCell = CellPixel(view, nextX, nextY);
  before = CellPixels(view, nextCell);
  Key(view, '4');
  ASSERT_TRUE(CellChanges(view, nextCell, before));
  before = CellPixels(view, nextCell);
  Key(view, adx > 0 ? VK_LEFT : adx < 0 ? VK_RIGHT : ady > 0 ? VK_UP : VK_DOWN);
  Key(view, '0');
  EXPECT_TRUE(CellChanges(view, nextCell, before)) << "the piece was not deleted";

  // Mouse: the palette field's slot 2 arms placement, a press in the view
  // places it there.
  i32 fieldTop = 0, w = 0, h = 0;
  Map_SetFieldLayout(0, 800);
  const i32 fieldLeft = Map_GetFieldRect(0, &fieldTop, &w, &h);
  Click(frame, WM_LBUTTONDOWN, WM_LBUTTONUP, POINT{fieldLeft + 2 * 36 + 10, fieldTop + 5}, MK_LBUTTON);
  const POINT mouseCell = CellPixel(view, 16385, 16386);
  before = CellPixels(view, mouseCell);
  Click(view, WM_LBUTTONDOWN, WM_LBUTTONUP, mouseCell, MK_LBUTTON);
  EXPECT_TRUE(CellChanges(view, mouseCell, before)) << "the click placed nothing";
  // A right press ends placement; its release opens no menu.
  Click(view, WM_RBUTTONDOWN, WM_RBUTTONUP, mouseCell, MK_RBUTTON);
  ShotAfter(1000, "editor_placed");

  // The context menu on an empty cell, shown and closed.
  PostMessageW(view, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(keyCell.x, keyCell.y + 64));
  PostMessageW(view, WM_RBUTTONUP, 0, MAKELPARAM(keyCell.x, keyCell.y + 64));
  HWND menu = nullptr;
  EXPECT_TRUE(WaitFor(10000, [&] {
    std::vector<HWND> m = Windows(p, L"#32768");
    for (HWND x : m)
      if (IsWindowVisible(x)) menu = x;
    return menu != nullptr;
  })) << "no context menu";
  ShotAfter(1000, "editor_context_menu");
  if (menu) {
    PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageW(view, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(WaitFor(10000, [&] { return !IsWindowVisible(menu); }));
  }

  // A double click on the depot place (the train stands off the track)
  // opens the place's dialog.
  const POINT depot = CellPixel(view, 16379, 16386);
  PostMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(depot.x, depot.y));
  PostMessageW(view, WM_LBUTTONUP, 0, MAKELPARAM(depot.x, depot.y));
  PostMessageW(view, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(depot.x, depot.y));
  PostMessageW(view, WM_LBUTTONUP, 0, MAKELPARAM(depot.x, depot.y));
  HWND d = nullptr;
  WaitFor(20000, [&] {
    std::vector<HWND> all = Windows(p, L"#32770");
    if (!all.empty()) d = all[0];
    return d != nullptr;
  });
  ASSERT_NE(nullptr, d) << "no dialog for the depot place";
  EXPECT_FALSE(Contains(Caption(d), L"597")) << "the depot place dialog is missing";
  ShotAfter(1500, "editor_depot_place");
  ASSERT_TRUE(Press(d, IDCANCEL));

  // Backspace goes back to where the right press had put the cursor; a
  // piece placed there shows it.
  const POINT back = CellPixel(view, 16386, 16388);
  before = CellPixels(view, back);
  Key(view, VK_BACK);
  Key(view, '4');
  EXPECT_TRUE(CellChanges(view, back, before)) << "Backspace did not go back";

  // A marked box by the context menu's corner commands, its right edge
  // dragged with the mouse from column 16387 to 16391.
  const POINT corner1 = CellPixel(view, 16382, 16394), corner2 = CellPixel(view, 16386, 16397);
  Click(view, WM_LBUTTONDOWN, WM_LBUTTONUP, corner1, MK_LBUTTON);
  PostMessageW(view, WM_COMMAND, CMD_CELL_BOX_CORNER1, 0);
  Click(view, WM_LBUTTONDOWN, WM_LBUTTONUP, corner2, MK_LBUTTON);
  PostMessageW(view, WM_COMMAND, CMD_CELL_BOX_CORNER2, 0);
  // The box's top edge over the columns it gains is drawn dotted.
  auto gained = [&] {
    std::vector<unsigned> strip;
    for (int x = 16387; x <= 16390; ++x) {
      const std::vector<unsigned> c = CellPixels(view, CellPixel(view, x, 16394));
      strip.insert(strip.end(), c.begin(), c.end());
    }
    return strip;
  };
  WaitScreenStill(1000);
  const std::vector<unsigned> strip = gained();
  POINT edge = {corner2.x + 16 - 1, CellPixel(view, 16386, 16395).y};
  POINT screen = edge;
  ClientToScreen(view, &screen);
  SetCursorPos(screen.x, screen.y);
  WaitFor(5000, [&] {
    POINT at;
    return GetCursorPos(&at) && at.x == screen.x && at.y == screen.y;
  });
  const POINT target = CellPixel(view, 16390, 16395);
  PostMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(edge.x, edge.y));
  PostMessageW(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(target.x, target.y));
  PostMessageW(view, WM_LBUTTONUP, 0, MAKELPARAM(target.x, target.y));
  EXPECT_TRUE(WaitFor(10000, [&] { return Differences(strip, gained()) >= 8; })) << "the box edge did not move";
  ShotAfter(1000, "editor_box");

  // Saved, then read back here.
  PostMessageW(view, WM_COMMAND, CMD_SAVE_AS, 0);
  ASSERT_TRUE(AnswerFileDialog(p, L"Save layout as", file, nullptr));
  ASSERT_TRUE(WaitFor(10000, [&] { return Exists(file); }));
  CloseProgram(p);
  // The vehicle catalogue is not loaded here: warnings about the train.
  ASSERT_TRUE(LayoutLoads(dir, u"edited.nt3"));
  EXPECT_NE(CELL_EMPTY, Grid_GetCell(16386, 16384, 0));
  EXPECT_GT(0x8000, int(Grid_GetCell(16386, 16384, 0)));
  EXPECT_EQ(CELL_EMPTY, Grid_GetCell(nextX, nextY, 0));
  EXPECT_NE(CELL_EMPTY, Grid_GetCell(16385, 16386, 0));
  EXPECT_EQ(CELL_EMPTY, Grid_GetCell(16385, 16387, 0));
  EXPECT_NE(CELL_EMPTY, Grid_GetCell(16386, 16388, 0));
  i32 x1, y1, x2, y2;
  Ewin_GetSelection(&x1, &y1, nullptr, nullptr, &y2, &x2);
  EXPECT_EQ(16382, x1);
  EXPECT_EQ(16394, y1);
  EXPECT_EQ(16390, x2);
  EXPECT_EQ(16397, y2);
  Lay_ClearLayout();
}

// A position mark whose alarm is due in the next simulated minute stops the
// run and shows its text with the mark's number and name.
TEST(Orbasim, APositionMarksAlarmStopsTheRunAndShowsTheMark) {
  const std::wstring dir = CopyProgramFolder(nullptr);
  WriteAlarmLayout(dir, L"alarm.nt3", 7, u"Bridge");

  Program p;
  ASSERT_TRUE(p.Start(dir, L"/Q alarm.nt3"));
  HWND view = WaitView(p);
  ASSERT_NE(nullptr, view);
  ToggleRun(view);
  HWND box = nullptr;
  WaitFor(60000, [&] {
    for (HWND w : Windows(p, L"#32770"))
      if (Contains(ChildTexts(w), L"Alarm of position mark 7 Bridge")) box = w;
    return box != nullptr;
  });
  ASSERT_NE(nullptr, box) << "no alarm";
  ShotAfter(1000, "editor_mark_alarm");
  ASSERT_TRUE(Press(box, IDOK));
  CloseProgram(p);
}

// The page picker opens from its command and sets the palette to the chosen
// page (kept in the settings at exit); the replace-track command works on the
// marked box's cells of the chosen kind and form only.
TEST(Orbasim, PalettePickerChoosesAPageAndReplaceTrackChangesTheMarkedBox) {
  const std::wstring dir = CopyProgramFolder(nullptr);
  WriteTrackLayout(dir, L"bld.nt3");
  if (HasFatalFailure()) return;
  Program p;
  ASSERT_TRUE(p.Start(dir, L"/Q /STOP bld.nt3"));
  HWND view = WaitView(p);
  ASSERT_NE(nullptr, view);
  ShotAfter(3000, "palette_bar_first_page");

  // The picker: every page of groups 0..3 with the start mask; group 2's
  // page 5 comes after the 38 + 4 pages of groups 0 and 1.
  PostMessageW(view, WM_COMMAND, CMD_PALETTE_PICKER, 0);
  HWND d = WaitDialog(p, L"Choose a palette page");
  ASSERT_NE(nullptr, d);
  HWND list = GetDlgItem(d, DLG_ID_LIST);
  EXPECT_EQ(38 + 4 + 83 + 550, int(SendMessageW(list, LB_GETCOUNT, 0, 0)));
  SendMessageW(list, LB_SETCURSEL, 0, 0);
  ShotAfter(1500, "palette_picker");
  // A variant button keeps the list open and the list takes the mask.
  Click(d, PAL_BTN_TURN + 9);  // variant 12: group 0 pages 11..13 and 27 drop out
  EXPECT_EQ(34 + 4 + 83 + 550, int(SendMessageW(list, LB_GETCOUNT, 0, 0)));
  Click(d, PAL_BTN_TURN + 1);  // back to variant 0
  EXPECT_EQ(38 + 4 + 83 + 550, int(SendMessageW(list, LB_GETCOUNT, 0, 0)));
  SendMessageW(list, LB_SETCURSEL, 38 + 4 + 5, 0);
  ASSERT_TRUE(Press(d, IDOK));
  ShotAfter(1500, "palette_bar_group2_page5");

  // Replace class 0 (row 4) by class 1024 (row 5) in the first form only.
  PostMessageW(view, WM_COMMAND, CMD_REPLACE_GROUND, 0);
  d = WaitDialog(p, L"Replace track");
  ASSERT_NE(nullptr, d);
  Click(d, BLD_FROM_FIRST + 4);
  Click(d, BLD_TO_FIRST + 5);
  Click(d, BLD_CELLS_FIRST + 1);
  ShotAfter(1000, "replace_track");
  ASSERT_TRUE(Press(d, IDOK));
  SendMessageW(view, WM_COMMAND, CMD_SAVE, 0);  // save
  CloseProgram(p);

  EXPECT_TRUE(Contains(SettingsText(dir), L"\r\nN=2,5,1,k\r\n")) << "the palette page is not kept";
  Wire_InstallHooks();
  ASSERT_EQ(0, Grid_Init());
  const wstr folder(dir.begin(), dir.end());
  Fio_SetFolderPath(FOLDER_LAYOUTS, folder.c_str());
  ASSERT_EQ(0, Lay_LoadFile(u"bld.nt3"));
  EXPECT_EQ(1024 + 1, Grid_GetCell(16384, 16384, 0));
  EXPECT_EQ(512 + 1, Grid_GetCell(16385, 16384, 0));
  EXPECT_EQ(1024 + 1, Grid_GetCell(16386, 16384, 0));
  EXPECT_EQ(1, Grid_GetCell(16390, 16384, 0));
  Grid_Clear();
}
