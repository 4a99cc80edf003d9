// What the end-to-end tests share: a program folder of their own, the
// real orbasim.exe started in it, its windows found by class and caption,
// read as pixels and texts, and driven with messages.
#pragma once
#include <cstdio>
#include <windows.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/dfw.h"
#include "resources/resid.h"

const wchar_t* const kFrameClass = L"VQ_ORBAW32_3853_Status";

const wchar_t* const kViewClass = L"VQ_ORBAW32_3853_Edit";

std::wstring ProgramFolder();

// Writes the settings file of a program folder (8-bit text).
void WriteSettings(const std::wstring& dir, const std::string& text);

std::string ReadBytes(const std::wstring& path);

// The settings file as text: UTF-16LE with its mark, or 8-bit.
std::wstring SettingsText(const std::wstring& dir, const wchar_t* name = L"orba.ini");

bool Exists(const std::wstring& path);

// A fresh folder with the program and its data files inside the test
// process's own folder (removed when the run ends), so that programs
// started by tests side by side never share a file. Its settings switch
// the running-time notice at exit off, so that closing ends the program.
std::wstring CopyProgramFolder(const wchar_t* leaveOut);

struct Program {
  PROCESS_INFORMATION pi = {};
  DWORD started = 0;
  bool Start(const std::wstring& dir, const wchar_t* args, const wchar_t* exe = L"orbasim.exe") {
    std::wstring line = L"\"" + dir + exe + L"\" " + args;
    std::vector<wchar_t> buf(line.begin(), line.end());
    buf.push_back(0);
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    // Under a busy Wine a process start now and then fails at once on a
    // program just copied; a few tries, and the reason when none works.
    for (int attempt = 0; attempt < 5; ++attempt) {
      if (attempt) Sleep(200);
      started = GetTickCount();
      if (CreateProcessW(nullptr, buf.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &si, &pi)) return true;
      fprintf(stderr, "starting %ls failed (error %lu)\n", line.c_str(), GetLastError());
    }
    return false;
  }
  // Exit code, or STILL_ACTIVE when it did not end within ms.
  DWORD WaitExit(DWORD ms) {
    if (WaitForSingleObject(pi.hProcess, ms) != WAIT_OBJECT_0) return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(pi.hProcess, &code);
    return code;
  }
  ~Program() {
    if (!pi.hProcess) return;
    if (WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0) {
      TerminateProcess(pi.hProcess, 99);
      WaitForSingleObject(pi.hProcess, 5000);
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
};

std::vector<HWND> Windows(const Program& p, const wchar_t* cls, const wchar_t* captionPrefix = nullptr);

// Waits up to ms for cond, looking every 50 ms.
template <class F>
bool WaitFor(DWORD ms, F cond) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (cond()) return true;
    if (GetTickCount() - start > ms) return false;
    Sleep(50);
  }
}

// A rectangle of a device context as 0x00RRGGBB pixels, top row first.
std::vector<unsigned> DcPixels(HDC dc, int x, int y, int width, int height);

// The client area of a window as 0x00RRGGBB pixels, read from the screen.
std::vector<unsigned> Pixels(HWND w, int* width, int* height);

// Distinct colours of a picture: a painted layout shows many, an empty
// window one or two.
size_t Colours(const std::vector<unsigned>& px);

size_t Differences(const std::vector<unsigned>& a, const std::vector<unsigned>& b);

std::wstring ChildTexts(HWND box);

HWND FirstPaintedView(const Program& p, DWORD ms);

// Starts the program in dir with the start example (/Q /STOP), waits for its
// first view to be painted and makes that view the active window; the view,
// or null when none came.
HWND StartWithActiveView(Program& p, const std::wstring& dir);

// The run command as the Operation menu gives it to the view: a stopped
// simulation starts, a running one stops. A start without the title window
// leaves the simulation stopped, so a test that needs it running says so.
void ToggleRun(HWND view);

// With ORBA_SHOT_DIR set, the screen at that moment as a BMP, for a look by eye.
void Shot(const char* name);

// Waits up to ms until the screen holds still: two reads 100 ms apart the
// same. After a command, what it repaints and the windows it opens or closes
// have come; while something moves (a running clock) it waits the whole ms.
bool WaitScreenStill(DWORD ms);

// True when the run was asked for pictures (ORBA_SHOT_DIR set).
bool ShotsWanted();

// A picture for a look by eye after giving the program ms to paint every
// part of the screen. Without ORBA_SHOT_DIR nothing is taken and nothing
// waits: no check reads what the pause would let settle.
void ShotAfter(DWORD ms, const char* name);

// A window of the program whose caption contains part.
HWND WaitCaption(const Program& p, const wchar_t* part, DWORD ms);

std::wstring Caption(HWND w);

// Types path into the system file dialog with that title and presses OK.
bool AnswerFileDialog(const Program& p, const wchar_t* title, const std::wstring& path, const char* shot);

// Closes the frame and expects the program to end without a question.
void CloseProgram(Program& p);

// Saves the layout as file through the File menu's Save As, waits for the
// file and closes the program; false when the file did not come.
bool SaveAsAndClose(Program& p, HWND view, const std::wstring& file);

// Opens recent entry n (CMD_RECENT_FIRST + n) and waits until the view's title
// names the file; the menus of another process cannot be read under Wine,
// so the entries are checked by what they open.
bool OpenRecent(HWND view, int n, const std::wstring& path);

bool Contains(const std::wstring& text, const std::wstring& part);

// Presses a button of a dialog as a click would (radio buttons and check
// boxes change their state).
void Click(HWND d, int id);

// Ends the dialog with the button's command and waits until it is gone.
bool Press(HWND d, int id);

// The text of a dialog's control.
std::wstring ItemText(HWND d, int id);
// The active view's cursor as the go-to dialog shows it: "x,y".
std::wstring CursorCell(const Program& p, HWND view);
// Row n of a dialog's main list (DLG_ID_LIST), and how many rows it has.
std::wstring ListText(HWND d, int row);
int Rows(HWND d);
// The two state letters of a train table row, which stand before two blanks
// and the row's start time and run (twelve units); blanks for no row.
std::wstring TrainRowState(const std::wstring& row);
// The button a dialog proposes (its default).
int DefaultButton(HWND d);

// Waits for the numbered message box, checks it names nothing else, and
// closes it with OK.
bool AcknowledgeBox(const Program& p, const wchar_t* number);

// Every message box the program leaves open (warnings after a command),
// closed with OK; their captions and texts.
std::vector<std::wstring> CloseBoxes(const Program& p);

// A dialog of the program whose caption contains title; waits for a
// window that is not the one given (a dialog opened again).
HWND WaitDialog(const Program& p, const wchar_t* title, HWND old = nullptr);

HWND WaitView(const Program& p);

const wchar_t* const kClockClass = L"VQ_ORBAW32_3853_Uhr";

size_t CountColour(const std::vector<unsigned>& px, unsigned colour);

// A rectangle of a window's whole area (caption and menu bar included) in
// window coordinates, as 0x00RRGGBB pixels.
std::vector<unsigned> WindowPixels(HWND w, const RECT& r);

// A COLORREF as the 0x00RRGGBB of the pixel reads.
unsigned Rgb(COLORREF c);

// The first view is centred on cell (16384, 16384) from origin 0 at scale 1:
// the origin becomes the cell less half the view plus one.
POINT CellPixel(HWND view, int x, int y);

void Key(HWND view, WPARAM key);

void Click(HWND w, UINT down, UINT up, POINT at, WPARAM keys);

// The pixels of one cell of the view.
std::vector<unsigned> CellPixels(HWND view, POINT centre);

bool CellChanges(HWND view, POINT centre, const std::vector<unsigned>& before);

// A double click on a point of the view, as the mouse gives it.
void DoubleClick(HWND view, POINT at);

// The centre of a cell of a view that shows the layout from cell 0, 0.
POINT At(int x, int y);

// Waits until what the last command repainted has come (up to 1.5 s).
void Settle();

// True when the dialog's check box or radio button is set.
bool Checked(HWND d, int id);

// Opens the dialog of the command from the view and waits for it; old is
// the dialog the same title had before (one opened again).
HWND OpenDialog(const Program& p, HWND view, int command, const wchar_t* title, HWND old = nullptr);

// The pair a test writes a layout with before the program reads it:
// StartTestLayout empties the model in this process (0, or Grid_Init's
// code); WriteTestLayout writes what was set since into name in dir, as
// the program's own save would (0, or the writer's code).
int StartTestLayout();
int WriteTestLayout(const std::wstring& dir, const wchar_t* name);

// The layout file name in dir, read back into this process's emptied
// model: passes when it loads, at most with warnings.
::testing::AssertionResult LayoutLoads(const std::wstring& dir, const char16_t* name);

// Keys pressed together through the system's input: down in the order
// given, up in the reverse order ({VK_MENU, 'F'} is Alt+F).
void PressKeys(std::initializer_list<WORD> keys);

// A layout with one piece of track, saved with the clock at Monday 0:00:50
// and position mark `mark` (named markName) whose alarm is due at 0:01: an
// alarm box shows that the clock ran ten simulated seconds.
void WriteAlarmLayout(const std::wstring& dir, const wchar_t* name, int mark, const char16_t* markName);

// The program's texts read into this process, as the program reads them,
// so that a test names pages and dialogs in its language.
bool LoadProgramTexts(const std::wstring& dir);

// The train table of every train, from its command; the caller closes it.
HWND OpenTrainTable(const Program& p, HWND view);

// The simulated time as the clock dialog shows it, "h:mm".
std::wstring ClockTime(const Program& p, HWND view);
