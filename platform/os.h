// Operating-system layer: the only place where the program calls the system.
//
// The Windows build (os_win32.cpp) always takes the wide entry points; the
// native build (os_posix.cpp) stands in with POSIX calls so that the portable
// modules run and are tested on Linux. Both keep the same results, failure
// values and cut lengths; callers never see which one they run on.
//
// Paths are UTF-16 with backslashes as separators; the POSIX side turns them
// into UTF-8 with slashes.
#pragma once
#include <stdio.h>

#include "platform/types.h"

// Set once at start-up; this build runs on the NT family only, so it stays 1.
extern int UseWideApi;

// ---------------------------------------------------------------- files
enum { OS_SEEK_SET = 0, OS_SEEK_CUR = 1, OS_SEEK_END = 2 };

// The calls that reading and writing files go through, Os_Open to
// Os_Rename below: one table of entry points, the system's own unless a test
// put others in (to fail the k-th call of a save or a load). Set with null
// puts the system's back; Get gives the ones in use, which a test's calls
// hand on to.
struct OsFileCalls {
  int (*open)(const wch* path);
  int (*create)(const wch* path);
  i32 (*read)(int handle, void* buf, u32 n);
  i32 (*write)(int handle, const void* buf, u32 n);
  int (*flush)(int handle);
  int (*close)(int handle);
  int (*replace)(const wch* newPath, const wch* targetPath);
  int (*remove)(const wch* path);
  int (*rename)(const wch* oldPath, const wch* newPath);
};
void Os_SetFileCalls(const OsFileCalls* calls);
void Os_GetFileCalls(OsFileCalls* calls);
// The system's entry points (each Os_ layer gives its own).
const OsFileCalls* Os_SystemFileCalls(void);

int Os_Open(const wch* path);                     // read-only, binary; handle or -1
int Os_Create(const wch* path);                   // create or truncate for writing; handle or -1
int Os_OpenAppend(const wch* path);               // create if missing, write at its end; handle or -1
i32 Os_Read(int handle, void* buf, u32 n);        // bytes read, 0 at end, -1 error
i32 Os_Write(int handle, const void* buf, u32 n); // bytes written, -1 error
int Os_Close(int handle);                         // 0 ok, -1
// The file's written data on the disk itself, not only in the system's
// cache (a file about to replace another): 0 ok, -1.
int Os_Flush(int handle);
i64 Os_Seek(int handle, i64 offset, int origin);  // new position or -1
i64 Os_FileLength(int handle);                    // size or -1
// A whole file mapped for reading: its bytes are read where the system keeps
// them, page by page as they are touched, and never copied into a buffer of
// ours. 0 ok (*data and *size set, *view to give to Os_UnmapFile); -1 the
// file does not open, is empty, is larger than 2 GB or cannot be mapped.
int Os_MapFile(const wch* path, const u8** data, u32* size, void** view);
void Os_UnmapFile(void* view, u32 size);
int Os_Remove(const wch* path);                   // 0 ok, -1
int Os_Rename(const wch* oldPath, const wch* newPath); // 0 ok, -1 (fails when the target exists)
// Moves a completely written file over its target in one step, so that a
// reader sees the old file or the new one, never a part. 0 ok, -1.
int Os_ReplaceFile(const wch* newPath, const wch* targetPath);
// OS_ACCESS_FILE: a file, not a folder. Asks only for the file's attributes:
// under Wine that is far cheaper than opening it (no server round trip).
enum { OS_ACCESS_EXISTS = 0, OS_ACCESS_WRITE = 2, OS_ACCESS_READ = 4, OS_ACCESS_FILE = 8 };
int Os_Access(const wch* path, int mode);         // 0 ok, -1
// Last-write time as the two DOS words; 0 ok, -1.
int Os_GetFileTime(const wch* path, u16* dosDate, u16* dosTime);
int Os_SetFileTime(const wch* path, u16 dosDate, u16 dosTime);
int Os_GetCwd(wch* buf, int size);                // 0 ok, -1
// The current folder of a drive (1 = A:, 0 the current drive) into buf of
// size units (at most OS_MAX_PATH); 0 ok, -1. Natively only drive 0 exists.
int Os_GetDriveDir(int drive, wch* buf, int size);
// A stream of the C runtime (mode as fopen's, shorter than 20 units); null
// on failure. Os_FClose: 0 ok, -1.
FILE* Os_FOpen(const wch* path, const wch* mode);
int Os_FClose(FILE* stream);
// The absolute path of a path (relative ones from the current folder) into
// buf of max units (at most OS_MAX_PATH); buf, or null when it does not fit.
wch* Os_FullPath(wch* buf, const wch* path, int max);
// Splits a path into drive ("C:"), folder (up to its last separator), name
// and extension (from the name's last "."), each out optional and of
// OS_MAX_PATH units; the OS_PATH_ bits of the parts present, 0 for a path of
// OS_MAX_PATH units or more (every out then empty).
enum { OS_PATH_DRIVE = 1, OS_PATH_FOLDER = 2, OS_PATH_NAME = 4, OS_PATH_EXT = 8 };
// Os_SplitPath is the member callers use; Os_SplitPathWide the wide
// splitter it goes to on the NT family.
int Os_SplitPath(const wch* path, wch* drive, wch* folder, wch* name, wch* ext);
int Os_SplitPathWide(const wch* path, wch* drive, wch* folder, wch* name, wch* ext);
// Folder of the running program with its trailing separator; 0 ok, -1.
int Os_GetProgramFolder(wch* buf, int size);
// Folder for temporary files with its trailing separator; 0 ok, -1.
int Os_GetTempFolder(wch* buf, int size);
int Os_CreateFolder(const wch* path);             // 0 ok or exists, -1
// The user's own application-data folder with its trailing separator (where
// settings go when the program folder cannot be written); 0 ok, -1.
int Os_GetAppDataFolder(wch* buf, int size);

// The byte order the system's text test finds in UTF-16 text without a
// mark: 1 the machine's own order (the unreversed tests pass), 2 the bytes
// of each unit exchanged (the reversed tests pass), 0 not UTF-16.
int Os_TextByteOrder(const void* data, u32 bytes);
// 1 when the system knows the code page (1..65535; natively every one in
// that range counts), else 0.
int Os_ValidCodePage(i32 page);

// What the status information tells of the system: its version (major,
// minor, the service pack's text) and the screen (colour bits, size in
// pixels). 0 filled; natively 1 and nothing to tell.
struct OsSystemInfo {
  u32 major, minor;
  wch servicePack[128];
  i32 colourBits, screenWidth, screenHeight;
};
int Os_GetSystemInfo(OsSystemInfo* info);

// ---------------------------------------------------------------- user values
// Short values the program keeps for the user outside its own folders (the
// install folders of earlier versions): Windows keeps them under the user's
// registry key Software\ORBA; natively they live in memory for the run.
// Get: 0 read (cut to size units with the zero), -1 none. Set: 0 ok, -1.
int Os_GetUserValue(const wch* name, wch* buf, int size);
int Os_SetUserValue(const wch* name, const wch* value);

// ---------------------------------------------------------------- file dialogs
// The system's open (save 0: only existing files) or save dialog (save 1:
// asks nothing about an existing file; the caller does). filter: pairs of a
// name and a pattern, each ended by a zero, the list by a second zero.
// folder: where it starts (may be empty); path: in, the name shown first
// (may be empty); out, the chosen full path (OS_MAX_PATH units). The
// current folder is left as it was. 1 chosen, 0 cancelled.
struct OsFileDialog {
  void* owner;
  int save;
  const wch* title;
  const wch* filter;
  const wch* defaultExtension;
  const wch* folder;
  // A hook procedure of the dialog (LPOFNHOOKPROC) with its data (handed to
  // it as the dialog's lCustData) and the template of the controls it adds
  // (used when the program carries it); null: the plain dialog.
  void* hook;
  void* hookData;
  u32 hookTemplate;
};
int Os_FileDialog(const OsFileDialog* d, wch* path);
// Answers given ahead (tests): while the queue holds any, the next file
// dialog takes the first instead of asking (null: cancelled; an open
// dialog cancels a path that does not exist). Natively no dialog is shown,
// and an empty queue cancels.
void Os_QueueFileDialogAnswer(const wch* path);
// The next queued answer: -1 none queued, 0 cancelled, 1 path filled.
int Os_TakeFileDialogAnswer(const OsFileDialog* d, wch* path);

// ---------------------------------------------------------------- memory
void* Os_GlobalAlloc(u32 size);                   // fixed block or null
// A fixed zero-filled block or null. A large block comes zeroed from the
// system: its pages are touched only when used, not all at the allocation.
void* Os_GlobalAllocZeroed(u32 size);
void* Os_GlobalReAlloc(void* block, u32 size);    // may move; null and old block kept on failure
int Os_GlobalFree(void* block);                   // 0 ok, -1 refused
u32 Os_GlobalSize(void* block);                   // real size, 0 unknown
int Os_GlobalHandleValid(void* block);            // 1 when the pointer is a block of this layer
// A zero-filled movable block, locked: its pointer, null on failure. Blocks
// handed to the clipboard must be of this kind; Os_GlobalFree frees them.
void* Os_GlobalAllocMovable(u32 size);
// The handle of a block's pointer, null when it is none of this layer's.
void* Os_GlobalHandle(const void* block);
void* Os_GlobalLock(void* handle);                // the block's pointer, null on failure
int Os_GlobalUnlock(void* handle);                // 1 still locked, 0 unlocked or failed
// Physical memory figures for the information text; load in percent.
void Os_GlobalMemoryStatus(u64* totalPhys, u64* availPhys, u64* totalVirtual, u64* availVirtual, u32* load);

// ---------------------------------------------------------------- clipboard
// The system clipboard, opened for a window around each use and closed
// before the caller returns. Natively a clipboard of the process stands in.
enum { OS_CF_TEXT = 1, OS_CF_DIB = 8, OS_CF_UNICODETEXT = 13 };
int Os_OpenClipboard(void* window);               // 1 opened, 0 not
int Os_CloseClipboard(void);
int Os_EmptyClipboard(void);                      // 1 ok, 0 failed
void* Os_GetClipboardData(u32 format);            // the block's handle, null when none
// Hands the block (a handle of a movable block) to the clipboard, which then
// owns it; the handle, null when refused (the caller still owns the block).
void* Os_SetClipboardData(u32 format, void* handle);

// ---------------------------------------------------------------- locks and threads
// Recursive lock: the same thread may enter any number of times and must leave
// as often; a leave by a thread that does not own it changes nothing.
struct OsLock {
  void* impl;
};
void Os_LockCreate(OsLock* lock);
void Os_LockDestroy(OsLock* lock);
void Os_LockEnter(OsLock* lock);
void Os_LockLeave(OsLock* lock);
int Os_LockTryEnter(OsLock* lock);                // 1 taken, 0 held by another thread

typedef unsigned (*OsThreadProc)(void* arg);
typedef void* OsHandle;
// Starts a thread through the runtime; run 0 creates it suspended until
// Os_ResumeThread. Returns the handle, 0 on failure.
OsHandle Os_StartThread(OsThreadProc proc, void* arg, int run);
int Os_ResumeThread(OsHandle thread);
// Suspends a running thread until Os_ResumeThread; the suspend count before,
// -1 on failure. Natively always -1: a POSIX thread cannot be stopped from
// outside.
int Os_SuspendThread(OsHandle thread);
enum { OS_WAIT_OBJECT_0 = 0, OS_WAIT_TIMEOUT = 258, OS_WAIT_FAILED = -1, OS_INFINITE = -1 };
int Os_WaitForSingleObject(OsHandle handle, i32 ms);  // threads and semaphores
int Os_CloseHandle(OsHandle handle);
OsHandle Os_CreateSemaphore(i32 initial, i32 maximum);
int Os_ReleaseSemaphore(OsHandle sem, i32 count);
void Os_Sleep(u32 ms);
// The id of this process, unique among the processes running at a time.
u32 Os_GetProcessId(void);
// The number of processors this process may run on; at least 1.
i32 Os_GetProcessorCount(void);

// ---------------------------------------------------------------- time and locale
struct OsLocalTime {
  u16 year, month, dayOfWeek, day, hour, minute, second, milliseconds;
};
u32 Os_GetTickCount(void);
// A steady count of microseconds for measuring short steps.
u64 Os_GetMicroseconds(void);
// Microseconds since this process was created (the loader's work before the
// program's first line shows in it); 0 when the system does not say.
u64 Os_GetProcessAge(void);
void Os_GetLocalTime(OsLocalTime* t);
// First character of the user locale's decimal separator.
wch Os_GetLocaleDecimalSeparator(void);
u16 Os_GetUserDefaultLangID(void);
// The system's short-date pattern (profile section "Intl", key "sShortDate";
// "dd.mm.yyyy" when none), cut to size - 1 units.
void Os_GetShortDatePattern(wch* buf, int size);
// The user locale's time form: 24-hour clock, separator (up to 2 units),
// morning and afternoon texts (up to 20), leading zero of the hour.
struct OsTimeLocale {
  int hour24;
  wch separator[3];
  wch am[21];
  wch pm[21];
  int leadingZero;
};
void Os_GetTimeLocale(OsTimeLocale* t);

// Code-page conversion; cp -1 means the system's default 8-bit code page.
// Both return the number of units written including the terminating zero
// (the output is always terminated when size > 0), 0 on failure.
int Os_WideToAnsi(int cp, const wch* src, char* dst, int dstSize);
int Os_AnsiToWide(int cp, const char* src, wch* dst, int dstSize);
// 8-bit text of the OEM code page (the oldest layout files) turned into the
// 8-bit code page's, in place: length bytes, or up to the zero when length
// is below 0. Characters the 8-bit code page lacks become their nearest
// look-alike.
void Os_OemToCharBuff(char* text, i32 length);
