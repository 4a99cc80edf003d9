// Shared helpers of the tests: UTF-16 literals, a folder of its own for each
// test program, a fresh temporary folder per test that is also set as every
// base data folder, and whole-file access for building damaged files byte by
// byte.
#pragma once
#include <string>
#include <vector>

#include "platform/types.h"

typedef std::u16string wstr;

// Test programs run side by side (CTest -j, many copies at once) and must
// never write into one folder: each process makes a folder of its own under
// the system's temporary folder at start (tests/test_main.cpp), works in it
// as its current folder and as folders 0..6 of the file layer, and removes it
// at the end; kept when a test failed, for a look at its files. 0 ok.
int Test_BeginProcess(void);
void Test_EndProcess(bool keep);
// That folder, with trailing separator (made on first use).
wstr Test_ProcessFolder(void);
// A new empty folder (with trailing separator) inside the process's folder;
// set as folders 0..6 of the file layer so that names resolve there. Empty,
// with the test failed, when no folder could be made.
wstr Test_MakeTempFolder(void);
// The end of each test (tests/test_main.cpp): the folders it made are
// removed, unless kept because it failed; when it made any, the process's
// folder is again folders 0..6.
void Test_EndTest(bool keep);
// Windows only: starts GoogleTest's own thread before the first test and
// waits until it runs (tests/test_main_win32.cpp says why). 0 ok, 1 when it
// did not start within 20 seconds.
int Test_StartFrameworkThread(void);
// Writes or reads a whole file in that folder (or any full path).
bool Test_WriteFile(const wstr& path, const std::vector<u8>& bytes);
std::vector<u8> Test_ReadFile(const wstr& path);
bool Test_FileExists(const wstr& path);
// The folder holding the data files the build made (language files, ...).
wstr Test_DataFolder(void);
// The file buffers and the shipped language texts ("orba.lng" from the data
// folder, which becomes folder 0); the result of the load, 0 ok.
int Test_LoadTexts(void);

// The native stand-in user of a pick list (platform/dfw.h): each run of the
// template takes the key and ends with the dialog result end (a double
// click: DLG_ID_LIST). Another template fails the test. Installed until
// the test sets another answer (Dfw_SetNativeAnswer(nullptr) removes it).
// Native builds only: the Windows build runs real dialogs.
void Test_AnswerPickList(u32 templateId, u32 key, int end);
// What a stand-in user does to a descriptor: types text into the buffer of
// the control's edit record; checks or clears the control's button record
// (its other flags kept). Either fails the test when the descriptor has no
// such control.
void Test_PutField(u8* desc, i32 control, const wch* text);
void Test_CheckButton(u8* desc, i32 control, int on);

// A signal installation of the name (maximum 2, limit 1) with the id wanted
// (0: the next free one); its id, 0 when the store refused it.
u32 Test_SignalInstallation(const wstr& name, u32 wanted = 0);
// ASCII/UTF-8 to UTF-16 for readable test tables.
wstr W16(const char* utf8);
std::string U8(const wstr& s);

// The smallest valid sections of today's layout file for hand-made files:
// "GENL" (no marks, no names, empty texts, scale 64) and "LIND" (no lines).
std::vector<u8> Test_MinimalGenl(void);
std::vector<u8> Test_MinimalLind(void);
// The same in the older forms of files before the wide sections (version
// below 14389): "GN" with the fields of that version, and "LI" with no lines.
std::vector<u8> Test_MinimalGenlOld(u16 version);
std::vector<u8> Test_MinimalLindOld(void);

// A section written by a module's writer into memory, and bytes read back
// by its reader; the reader's result is returned.
std::vector<u8> Test_SaveSection(int (*save)(void));
int Test_LoadSection(const std::vector<u8>& bytes, int (*load)(u16 version), u16 version);
// A clipboard of text lines in memory for the tests of clipboard blocks:
// append and read as the platform's lines do (read: 0, 1 cut to size - 1, 3
// no such line).
std::vector<wstr>& Test_ClipLines(void);
int Test_ClipAppend(const wch* line);
int Test_ClipRead(i32 n, i32 size, wch* buf);
// Little-endian values appended to bytes built by hand.
void Test_Put16(std::vector<u8>& b, u32 v);
void Test_Put32(std::vector<u8>& b, u32 v);
// The grid section of today's form built by hand: its head (NETZ, QUAD,
// 64 x 64 blocks of 5 levels) with the given block count, and one block at
// x, y and level with firstCode in cell 0 and the other cells empty.
std::vector<u8> Test_GridHead(u32 blocks);
void Test_PutGridBlock(std::vector<u8>& b, u32 x, u32 y, i32 level, u16 firstCode);
// A Windows BMP of w x h (40-byte information header, no compression) with
// the given stored rows, each padded by the caller, and colour table entries
// given as COLORREF; used: the header's used-colours count.
std::vector<u8> Test_Bmp(u16 bits, i32 w, i32 h, const std::vector<u32>& table, const std::vector<u8>& rows,
                         u32 used = 0);

// A stand-in for an open view in slot 0, made the active one, with its
// cursor at x, y and level: what the dialogs and commands that act on the
// active view read. Put back as it was by Test_EndStandInView.
struct TestStandInView {
  i32 activeSlot;
  void* window;
};
TestStandInView Test_BeginStandInView(i32 x, i32 y, i32 level);
void Test_EndStandInView(const TestStandInView& saved);

// The state of a program that has just started, for a test's SetUp: every
// module of the layout empty through the layout's own clear (a module that
// joins the layout is cleared here too), no dispatcher messages, the
// settings at their defaults and the clock and its phases at their start. Installs the hooks and makes the
// stores a program makes at start-up (grid, lines). 0 done; 1 a store could
// not be made.
int Test_FreshProgram(void);
// The layout emptied as the file command's new layout empties it: every
// module of the layout through its own clear, and the dispatcher messages.
// For a test's TearDown and for a case that starts again inside a test;
// the hooks must be installed (Test_FreshProgram does).
void Test_EmptyLayout(void);
