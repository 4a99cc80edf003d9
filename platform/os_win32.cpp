// Win32 Os_ layer. This build runs on the NT family only, so every member
// takes the wide entry point; strings cross to wchar_t here and nowhere else.
#include "platform/os.h"
#include "platform/osui.h"

#include <windows.h>
#include <commdlg.h>
#include <shlobj.h>
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <stdio.h>
#include <sys/stat.h>
#include <string.h>
#include <wchar.h>

int UseWideApi = 1;

// The cast helpers below rely on this check. wch and wchar_t must have the same width, so a wch
// string can go straight to the wide Win32 calls without being converted or copied.
static_assert(sizeof(wchar_t) == sizeof(wch), "UTF-16 wchar_t expected");
static inline const wchar_t* OsWin_Wide(const wch* s) { return reinterpret_cast<const wchar_t*>(s); }
static inline wchar_t* OsWin_Wide(wch* s) { return reinterpret_cast<wchar_t*>(s); }

// ---------------------------------------------------------------- files
static int Os_SysOpen(const wch* path) { return _wopen(OsWin_Wide(path), _O_RDONLY | _O_BINARY); }

// Creates the file, or cuts an existing one to zero length. The permission flags give an ordinary
// read-write file. The result is the runtime descriptor, or -1.
static int Os_SysCreate(const wch* path) {
  return _wopen(OsWin_Wide(path), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
}

// Unlike the create call, this keeps the existing contents, and every write lands at the current
// end of the file.
int Os_OpenAppend(const wch* path) {
  return _wopen(OsWin_Wide(path), _O_WRONLY | _O_CREAT | _O_APPEND | _O_BINARY, _S_IREAD | _S_IWRITE);
}

static i32 Os_SysRead(int handle, void* buf, u32 n) { return _read(handle, buf, n); }
static i32 Os_SysWrite(int handle, const void* buf, u32 n) { return _write(handle, buf, n); }
static int Os_SysClose(int handle) { return _close(handle) == 0 ? 0 : -1; }

// Maps the whole file read-only and returns its bytes through data and size. view is the value
// Os_UnmapFile must get later. The result is 0 on success and -1 otherwise; on failure the outputs
// are not written.
int Os_MapFile(const wch* path, const u8** data, u32* size, void** view) {
  HANDLE f = CreateFileW(OsWin_Wide(path), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return -1;
  LARGE_INTEGER n;
  void* v = nullptr;
  // A zero-length file cannot be mapped. Sizes above 0x7FFFFFFF are refused so that the u32 cast
  // below keeps the full length.
  if (GetFileSizeEx(f, &n) && n.QuadPart > 0 && n.QuadPart <= 0x7FFFFFFF) {
    // The view keeps the mapping, and the mapping the file, open.
    HANDLE m = CreateFileMappingW(f, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (m) {
      v = MapViewOfFile(m, FILE_MAP_READ, 0, 0, 0);
      CloseHandle(m);
    }
  }
  // The file handle is closed on every path, whether the mapping worked or not.
  CloseHandle(f);
  if (!v) return -1;
  *data = static_cast<const u8*>(v);
  *size = u32(n.QuadPart);
  *view = v;
  return 0;
}

// The size argument is ignored and only the view address is used. A null view does nothing.
void Os_UnmapFile(void* view, u32) {
  if (view) UnmapViewOfFile(view);
}

// Translates the layer's origin constants into the runtime's. Any origin other than current or end
// counts from the start. The result is the new 64-bit position, or -1.
i64 Os_Seek(int handle, i64 offset, int origin) {
  int whence = origin == OS_SEEK_CUR ? SEEK_CUR : origin == OS_SEEK_END ? SEEK_END : SEEK_SET;
  return _lseeki64(handle, offset, whence);
}

i64 Os_FileLength(int handle) { return _filelengthi64(handle); }

// Only values from 1 to 65535 are passed to the system. Anything else gives 0 without a call.
int Os_ValidCodePage(i32 page) { return page > 0 && page <= 65535 && IsValidCodePage(UINT(page)) ? 1 : 0; }

// Always returns 0. If the version query fails, the version fields stay zero because the record
// was cleared.
int Os_GetSystemInfo(OsSystemInfo* info) {
  OSVERSIONINFOW v = {};
  v.dwOSVersionInfoSize = sizeof v;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  GetVersionExW(&v);
#pragma GCC diagnostic pop
  info->major = u32(v.dwMajorVersion);
  info->minor = u32(v.dwMinorVersion);
  int n = 0;
  // At most 127 units are copied, so the zero at index n always fits. This needs servicePack to
  // hold 128 wch.
  for (; n < 127 && v.szCSDVersion[n]; ++n) info->servicePack[n] = wch(v.szCSDVersion[n]);
  info->servicePack[n] = 0;
  HDC screen = GetDC(nullptr);
  // Colour depth is bits per pixel times planes, for example 32 × 1 = 32. Without a screen device
  // context it is 0.
  info->colourBits = screen ? GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  info->screenWidth = GetSystemMetrics(SM_CXSCREEN);
  info->screenHeight = GetSystemMetrics(SM_CYSCREEN);
  return 0;
}

// Returns 1 when the data looks like UTF-16 in the machine's byte order, 2 when it looks like
// byte-swapped UTF-16, and 0 otherwise. Byte counts above 0x7FFFFFFF are clamped so the int size
// stays positive.
int Os_TextByteOrder(const void* data, u32 bytes) {
  const int size = bytes > 0x7FFFFFFFu ? 0x7FFFFFFF : int(bytes);
  int tests = IS_TEXT_UNICODE_UNICODE_MASK;
  if (Os_IsTextUnicode(data, size, &tests)) return 1;
  // The reversed tests make the call answer "no"; what passed says more.
  tests = IS_TEXT_UNICODE_REVERSE_MASK;
  // The return value is ignored here; only the flags left in tests are read.
  Os_IsTextUnicode(data, size, &tests);
  return (tests & IS_TEXT_UNICODE_REVERSE_MASK) ? 2 : 0;
}
static int Os_SysRemove(const wch* path) { return _wremove(OsWin_Wide(path)) == 0 ? 0 : -1; }
static int Os_SysRename(const wch* oldPath, const wch* newPath) { return _wrename(OsWin_Wide(oldPath), OsWin_Wide(newPath)) == 0 ? 0 : -1; }

// Moves newPath over targetPath, replacing the target if it exists. Write-through makes the call
// return only after the move has been flushed to disk.
static int Os_SysReplace(const wch* newPath, const wch* targetPath) {
  return MoveFileExW(OsWin_Wide(newPath), OsWin_Wide(targetPath), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ? 0 : -1;
}

// Converts the runtime descriptor to the system handle so FlushFileBuffers can push cached writes
// to disk. An unknown descriptor gives -1.
static int Os_SysFlush(int handle) {
  const intptr_t h = _get_osfhandle(handle);
  return h != -1 && FlushFileBuffers(reinterpret_cast<HANDLE>(h)) ? 0 : -1;
}

// The table is built once, and every call returns the same address. Os_Files falls back to it when
// no replacement table is set. The order of the entries must match the field order of OsFileCalls.
const OsFileCalls* Os_SystemFileCalls(void) {
  static const OsFileCalls calls = {Os_SysOpen,  Os_SysCreate,  Os_SysRead,   Os_SysWrite, Os_SysFlush,
                                    Os_SysClose, Os_SysReplace, Os_SysRemove, Os_SysRename};
  return &calls;
}

// With OS_ACCESS_FILE the path must exist and must be a file, not a folder. Only the write and
// read bits (mode & 6) reach _waccess, so mode 0 just tests that the path exists.
int Os_Access(const wch* path, int mode) {
  if (mode & OS_ACCESS_FILE) {
    const DWORD a = GetFileAttributesW(OsWin_Wide(path));
    if (a == INVALID_FILE_ATTRIBUTES || (a & FILE_ATTRIBUTE_DIRECTORY)) return -1;
  }
  return _waccess(OsWin_Wide(path), mode & 6) == 0 ? 0 : -1;
}

// Returns the last-write time as a local DOS date and time, which has two-second resolution.
// Either output pointer may be null. Write sharing lets the time be read even while another
// program has the file open for writing.
int Os_GetFileTime(const wch* path, u16* dosDate, u16* dosTime) {
  HANDLE h = CreateFileW(OsWin_Wide(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return -1;
  FILETIME ft, local;
  WORD d = 0, t = 0;
  BOOL ok = GetFileTime(h, nullptr, nullptr, &ft) && FileTimeToLocalFileTime(&ft, &local) &&
            FileTimeToDosDateTime(&local, &d, &t);
  CloseHandle(h);
  if (!ok) return -1;
  if (dosDate) *dosDate = d;
  if (dosTime) *dosTime = t;
  return 0;
}

// The reverse of Os_GetFileTime. The DOS values are read as local time, converted to UTC, and only
// the last-write time is set. Only attribute-write access is requested.
int Os_SetFileTime(const wch* path, u16 dosDate, u16 dosTime) {
  FILETIME local, ft;
  if (!DosDateTimeToFileTime(dosDate, dosTime, &local) || !LocalFileTimeToFileTime(&local, &ft)) return -1;
  HANDLE h = CreateFileW(OsWin_Wide(path), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return -1;
  BOOL ok = SetFileTime(h, nullptr, nullptr, &ft);
  CloseHandle(h);
  return ok ? 0 : -1;
}

// size is capped at OS_MAX_PATH, and buf must hold at least that many units.
int Os_GetCwd(wch* buf, int size) {
  if (size > OS_MAX_PATH) size = OS_MAX_PATH;
  return _wgetcwd(OsWin_Wide(buf), size) ? 0 : -1;
}

// drive 0 means the current drive, 1 means A, and so on up to 26 for Z.
int Os_GetDriveDir(int drive, wch* buf, int size) {
  if (!buf || size < 1 || drive < 0 || drive > 26) return -1;
  if (size > OS_MAX_PATH) size = OS_MAX_PATH;
  return _wgetdcwd(drive, OsWin_Wide(buf), size) ? 0 : -1;
}

FILE* Os_FOpen(const wch* path, const wch* mode) {
  // Mode strings of 20 or more units are refused before the runtime sees them.
  if (!path || !mode || wcsnlen(OsWin_Wide(mode), 20) >= 20) return nullptr;
  return _wfopen(OsWin_Wide(path), OsWin_Wide(mode));
}

// A null stream gives -1 instead of a call to fclose.
int Os_FClose(FILE* stream) { return stream && fclose(stream) == 0 ? 0 : -1; }

// max is capped at OS_MAX_PATH. On success buf itself is returned.
wch* Os_FullPath(wch* buf, const wch* path, int max) {
  if (max > OS_MAX_PATH) max = OS_MAX_PATH;
  return _wfullpath(OsWin_Wide(buf), OsWin_Wide(path), size_t(max)) ? buf : nullptr;
}

int Os_GetProgramFolder(wch* buf, int size) {
  DWORD n = GetModuleFileNameW(nullptr, OsWin_Wide(buf), DWORD(size));
  if (n == 0 || int(n) >= size) return -1;
  while (n > 0 && buf[n - 1] != u'\\' && buf[n - 1] != u'/') --n;
  buf[n] = 0;
  return n ? 0 : -1;
}

// When the buffer is too small, GetTempPathW returns the length it needs, so n >= size means the
// path did not fit.
int Os_GetTempFolder(wch* buf, int size) {
  DWORD n = GetTempPathW(DWORD(size), OsWin_Wide(buf));
  return (n == 0 || int(n) >= size) ? -1 : 0;
}

// Gives the user's application-data folder with a trailing backslash. n + 2 leaves room for the
// added backslash and the zero. The static means the entry point is looked up only once.
int Os_GetAppDataFolder(wch* buf, int size) {
  // The shell library is loaded here, not at the start.
  static const auto folderPath = reinterpret_cast<HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPWSTR)>(
      reinterpret_cast<void*>(Os_LibraryEntry(L"shell32.dll", "SHGetFolderPathW")));
  wchar_t path[MAX_PATH];
  if (!folderPath || FAILED(folderPath(nullptr, CSIDL_APPDATA, nullptr, 0, path))) return -1;
  int n = lstrlenW(path);
  if (n + 2 > size) return -1;
  for (int i = 0; i < n; ++i) buf[i] = wch(path[i]);
  if (n && buf[n - 1] != u'\\') buf[n++] = u'\\';
  buf[n] = 0;
  return 0;
}

// ---------------------------------------------------------------- user values
static const wchar_t kOsUserKey[] = L"Software\\ORBA";

// Reads a string value under the current user's key into buf, where size counts wch units. One
// unit is held back so a zero can always be written, even when the stored value has none. Values
// whose type is not REG_SZ give -1.
int Os_GetUserValue(const wch* name, wch* buf, int size) {
  if (size < 1) return -1;
  HKEY key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kOsUserKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return -1;
  DWORD type = 0, bytes = DWORD(size - 1) * 2;
  const LONG r = RegQueryValueExW(key, OsWin_Wide(name), nullptr, &type, reinterpret_cast<BYTE*>(buf), &bytes);
  RegCloseKey(key);
  if (r != ERROR_SUCCESS || type != REG_SZ) return -1;
  // bytes is the stored length including any zero. For example, "ab" stored with its zero gives 6
  // bytes, so index 3 is set. The cap keeps the index below size.
  buf[bytes / 2 < DWORD(size) ? bytes / 2 : DWORD(size - 1)] = 0;
  return 0;
}

// Creates the key when needed and stores value as REG_SZ. The byte count includes the zero, for
// example "abc" is (3 + 1) × 2 = 8 bytes.
int Os_SetUserValue(const wch* name, const wch* value) {
  HKEY key;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kOsUserKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return -1;
  const DWORD bytes = DWORD(lstrlenW(OsWin_Wide(value)) + 1) * 2;
  const LONG r = RegSetValueExW(key, OsWin_Wide(name), 0, REG_SZ, reinterpret_cast<const BYTE*>(value), bytes);
  RegCloseKey(key);
  return r == ERROR_SUCCESS ? 0 : -1;
}

// ---------------------------------------------------------------- file dialogs
int Os_FileDialog(const OsFileDialog* d, wch* path) {
  // An answer queued for Os_TakeFileDialogAnswer is returned without showing a dialog; a negative
  // result means nothing is queued. path is both the starting name and the output, so it must hold
  // OS_MAX_PATH units.
  const int queued = Os_TakeFileDialogAnswer(d, path);
  if (queued >= 0) return queued;
  OPENFILENAMEW o = {};
  o.lStructSize = sizeof o;
  o.hwndOwner = static_cast<HWND>(d->owner);
  o.lpstrFilter = OsWin_Wide(d->filter);
  // Index 1 selects the first filter pair.
  o.nFilterIndex = 1;
  o.lpstrFile = OsWin_Wide(path);
  o.nMaxFile = OS_MAX_PATH;
  o.lpstrInitialDir = d->folder && d->folder[0] ? OsWin_Wide(d->folder) : nullptr;
  o.lpstrTitle = OsWin_Wide(d->title);
  o.lpstrDefExt = d->defaultExtension && d->defaultExtension[0] ? OsWin_Wide(d->defaultExtension) : nullptr;
  // Open dialogs also require the file to exist; save dialogs only require its folder.
  o.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_NONETWORKBUTTON | OFN_LONGNAMES | OFN_EXPLORER |
            OFN_PATHMUSTEXIST | (d->save ? 0 : OFN_FILEMUSTEXIST);
  if (d->hook) {
    o.Flags |= OFN_ENABLEHOOK | OFN_SHOWHELP;
    o.lpfnHook = reinterpret_cast<LPOFNHOOKPROC>(d->hook);
    o.lCustData = reinterpret_cast<LPARAM>(d->hookData);
    HINSTANCE module = GetModuleHandleW(nullptr);
    // The custom template is used only when a dialog resource (type 5, RT_DIALOG) with that number
    // exists in the executable. Otherwise the hook runs on the standard dialog.
    if (d->hookTemplate && FindResourceW(module, MAKEINTRESOURCEW(d->hookTemplate), MAKEINTRESOURCEW(5))) {
      o.Flags |= OFN_ENABLETEMPLATE;
      o.hInstance = module;
      o.lpTemplateName = MAKEINTRESOURCEW(d->hookTemplate);
    }
  }
  const BOOL ok = Os_GetFileName(&o, d->save);
  // 1 when a name was chosen, 0 on cancel or error.
  return ok ? 1 : 0;
}

// A folder that already exists counts as success. A file with that name gives -1.
int Os_CreateFolder(const wch* path) {
  if (CreateDirectoryW(OsWin_Wide(path), nullptr)) return 0;
  DWORD a = GetFileAttributesW(OsWin_Wide(path));
  return (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY)) ? 0 : -1;
}

// ---------------------------------------------------------------- memory
void* Os_GlobalAlloc(u32 size) { return size ? (void*)GlobalAlloc(GMEM_FIXED, size) : nullptr; }
// GPTR memory is fixed and zero-filled.
void* Os_GlobalAllocZeroed(u32 size) { return size ? (void*)GlobalAlloc(GPTR, size) : nullptr; }

// Only for blocks from these allocators: the handle is found through GlobalHandle, resized as
// movable, and the possibly new address is returned. A null block or a zero size gives null
// without a call.
void* Os_GlobalReAlloc(void* block, u32 size) {
  if (!block || !size) return nullptr;
  HGLOBAL h = GlobalHandle(block);
  if (!h) return nullptr;
  HGLOBAL n = GlobalReAlloc(h, size, GMEM_MOVEABLE);
  if (!n) return nullptr;
  void* p = GlobalLock(n);
  GlobalUnlock(n);
  return p;
}

// GlobalFree returns null on success, hence the comparison.
int Os_GlobalFree(void* block) {
  HGLOBAL h = GlobalHandle(block);
  if (!h) return -1;
  return GlobalFree(h) == nullptr ? 0 : -1;
}

// 0 for a null or unknown block.
u32 Os_GlobalSize(void* block) {
  HGLOBAL h = block ? GlobalHandle(block) : nullptr;
  return h ? u32(GlobalSize(h)) : 0;
}

int Os_GlobalHandleValid(void* block) { return block && GlobalHandle(block) ? 1 : 0; }

// The block is zero-filled and locked once, so the caller gets an address. Os_GlobalHandle
// recovers the handle from it. If locking fails, the memory is freed and null is returned.
void* Os_GlobalAllocMovable(u32 size) {
  HGLOBAL h = size ? GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size) : nullptr;
  if (!h) return nullptr;
  void* p = GlobalLock(h);
  if (!p) GlobalFree(h);
  return p;
}

void* Os_GlobalHandle(const void* block) { return block ? GlobalHandle(block) : nullptr; }
void* Os_GlobalLock(void* handle) { return handle ? GlobalLock((HGLOBAL)handle) : nullptr; }
// GlobalUnlock returns nonzero while locks remain, so 1 means the block is still locked and 0
// means it is now unlocked or the call failed.
int Os_GlobalUnlock(void* handle) { return handle && GlobalUnlock((HGLOBAL)handle) ? 1 : 0; }

// ---------------------------------------------------------------- clipboard
int Os_OpenClipboard(void* window) { return OpenClipboard((HWND)window) ? 1 : 0; }
int Os_CloseClipboard(void) { return CloseClipboard() ? 1 : 0; }
int Os_EmptyClipboard(void) { return EmptyClipboard() ? 1 : 0; }
void* Os_GetClipboardData(u32 format) { return GetClipboardData(format); }
void* Os_SetClipboardData(u32 format, void* handle) { return SetClipboardData(format, (HANDLE)handle); }

// Any output pointer may be null. If the query fails, every output is 0.
void Os_GlobalMemoryStatus(u64* totalPhys, u64* availPhys, u64* totalVirtual, u64* availVirtual, u32* load) {
  MEMORYSTATUSEX ms;
  ms.dwLength = sizeof ms;
  if (!GlobalMemoryStatusEx(&ms)) ZeroMemory(&ms, sizeof ms);
  if (totalPhys) *totalPhys = ms.ullTotalPhys;
  if (availPhys) *availPhys = ms.ullAvailPhys;
  if (totalVirtual) *totalVirtual = ms.ullTotalVirtual;
  if (availVirtual) *availVirtual = ms.ullAvailVirtual;
  if (load) *load = ms.dwMemoryLoad;
}

// ---------------------------------------------------------------- locks
// On the NT family a critical section is the recursive lock; it already
// ignores nothing, so a leave by a thread that does not own it is filtered here.
namespace {
// Records the owning thread and the depth of its entries, so Os_LockLeave can tell whether the
// caller holds the lock.
struct Lock {
  CRITICAL_SECTION cs;
  // Set by the owner after entering and cleared on its last leave. Os_LockLeave reads it before
  // taking the section.
  volatile DWORD owner;
  LONG count;
};
}  // namespace

// Os_LockCreate must run before the other lock calls. While impl is null, those calls do nothing.
void Os_LockCreate(OsLock* lock) {
  Lock* l = new Lock();
  InitializeCriticalSection(&l->cs);
  lock->impl = l;
}

void Os_LockDestroy(OsLock* lock) {
  if (!lock->impl) return;
  Lock* l = (Lock*)lock->impl;
  DeleteCriticalSection(&l->cs);
  delete l;
  lock->impl = nullptr;
}

void Os_LockEnter(OsLock* lock) {
  Lock* l = (Lock*)lock->impl;
  if (!l) return;
  EnterCriticalSection(&l->cs);
  l->owner = GetCurrentThreadId();
  l->count++;
}

// A thread that entered twice needs two leaves; the second one clears owner before the section is
// released.
void Os_LockLeave(OsLock* lock) {
  Lock* l = (Lock*)lock->impl;
  if (!l || l->owner != GetCurrentThreadId() || l->count < 1) return;
  if (--l->count == 0) l->owner = 0;
  LeaveCriticalSection(&l->cs);
}

// Returns 1 when the lock was taken, which includes a thread that already holds it, and 0
// otherwise. Each success needs its own Os_LockLeave.
int Os_LockTryEnter(OsLock* lock) {
  Lock* l = (Lock*)lock->impl;
  if (!l || !TryEnterCriticalSection(&l->cs)) return 0;
  l->owner = GetCurrentThreadId();
  l->count++;
  return 1;
}

// ---------------------------------------------------------------- threads
OsHandle Os_StartThread(OsThreadProc proc, void* arg, int run) {
  unsigned id;
  // With run set to 0 the thread is created suspended and waits for Os_ResumeThread.
  // _beginthreadex gives 0 on failure. The handle is released with Os_CloseHandle.
  uintptr_t h = _beginthreadex(nullptr, 0, (unsigned(__stdcall*)(void*))proc, arg, run ? 0 : CREATE_SUSPENDED, &id);
  return (OsHandle)h;
}

// Both return the previous suspend count, or -1 on failure.
int Os_ResumeThread(OsHandle thread) { return int(ResumeThread((HANDLE)thread)); }
int Os_SuspendThread(OsHandle thread) { return int(SuspendThread((HANDLE)thread)); }

int Os_WaitForSingleObject(OsHandle handle, i32 ms) {
  // A negative timeout waits forever. Any result other than signalled or timed out is reported as
  // a failure.
  DWORD r = WaitForSingleObject((HANDLE)handle, ms < 0 ? INFINITE : DWORD(ms));
  if (r == WAIT_OBJECT_0) return OS_WAIT_OBJECT_0;
  if (r == WAIT_TIMEOUT) return OS_WAIT_TIMEOUT;
  return OS_WAIT_FAILED;
}

int Os_CloseHandle(OsHandle handle) { return CloseHandle((HANDLE)handle) ? 1 : 0; }
OsHandle Os_CreateSemaphore(i32 initial, i32 maximum) { return CreateSemaphoreW(nullptr, initial, maximum, nullptr); }
int Os_ReleaseSemaphore(OsHandle sem, i32 count) { return ReleaseSemaphore((HANDLE)sem, count, nullptr) ? 1 : 0; }
void Os_Sleep(u32 ms) { Sleep(ms); }

u32 Os_GetProcessId(void) { return GetCurrentProcessId(); }

i32 Os_GetProcessorCount(void) {
  SYSTEM_INFO si;
  GetSystemInfo(&si);
  // Never less than 1.
  return si.dwNumberOfProcessors ? i32(si.dwNumberOfProcessors) : 1;
}

// ---------------------------------------------------------------- time and locale
u32 Os_GetTickCount(void) { return GetTickCount(); }

// Uses the performance counter when it exists, otherwise the tick count times 1000. Whole seconds
// and the remainder are scaled separately so the product does not overflow. For example, rate
// 10000000 and counter 25000000 give 2 × 1000000 + 5000000 × 1000000 / 10000000 = 2500000.
u64 Os_GetMicroseconds(void) {
  LARGE_INTEGER now, rate;
  if (!QueryPerformanceFrequency(&rate) || rate.QuadPart <= 0 || !QueryPerformanceCounter(&now))
    return u64(GetTickCount()) * 1000u;
  return u64(now.QuadPart / rate.QuadPart) * 1000000u + u64(now.QuadPart % rate.QuadPart) * 1000000u / u64(rate.QuadPart);
}

// Microseconds since the process started. FILETIME counts 100-ns units, hence the division by 10.
// The result is 0 when the query fails or the clock reads earlier than the start time.
u64 Os_GetProcessAge(void) {
  FILETIME created, exited, kernel, user, now;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
  GetSystemTimeAsFileTime(&now);
  const u64 c = (u64(created.dwHighDateTime) << 32) | created.dwLowDateTime;
  const u64 n = (u64(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  return n > c ? (n - c) / 10u : 0;
}

void Os_GetLocalTime(OsLocalTime* t) {
  SYSTEMTIME st;
  GetLocalTime(&st);
  t->year = st.wYear;
  t->month = st.wMonth;
  t->dayOfWeek = st.wDayOfWeek;
  t->day = st.wDay;
  t->hour = st.wHour;
  t->minute = st.wMinute;
  t->second = st.wSecond;
  t->milliseconds = st.wMilliseconds;
}

wch Os_GetLocaleDecimalSeparator(void) {
  wch buf[8];
  // At least two units, a character and its zero, must come back; otherwise '.' is returned.
  if (Os_GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buf, 8) < 2) return u'.';
  return wch(buf[0]);
}

u16 Os_GetUserDefaultLangID(void) { return GetUserDefaultLangID(); }

// Read from the Intl section of the system profile. The fallback is used when the key is missing.
void Os_GetShortDatePattern(wch* buf, int size) {
  if (size < 1) return;
  Os_GetProfileString(u"Intl", u"sShortDate", u"dd.mm.yyyy", buf, DWORD(size));
}

// A locale value, cut to size units; empty when the system has none.
static void Os_LocaleText(LCTYPE type, wch* buf, int size) {
  wch tmp[80];
  buf[0] = 0;
  if (!Os_GetLocaleInfo(LOCALE_USER_DEFAULT, type, tmp, 80)) return;
  int i = 0;
  // At most size - 1 units are kept, so size 3 keeps two units and the zero.
  for (; i < size - 1 && tmp[i]; ++i) buf[i] = tmp[i];
  buf[i] = 0;
}

// A value the locale lacks leaves an empty string, and both flags read false in that case.
void Os_GetTimeLocale(OsTimeLocale* t) {
  wch v[4];
  Os_LocaleText(LOCALE_ITIME, v, 4);
  // LOCALE_ITIME is "1" for a 24-hour clock.
  t->hour24 = v[0] == u'1';
  Os_LocaleText(LOCALE_STIME, t->separator, 3);
  Os_LocaleText(LOCALE_S1159, t->am, 21);
  Os_LocaleText(LOCALE_S2359, t->pm, 21);
  Os_LocaleText(LOCALE_ITLZERO, v, 4);
  t->leadingZero = v[0] == u'1';
}

// Both conversions cut at the buffer: the system refuses a short buffer
// outright, so a text that does not fit is converted whole first.
int Os_WideToAnsi(int cp, const wch* src, char* dst, int dstSize) {
  // Returns the bytes written, including the zero. A dstSize below 1 gives 0 and writes nothing. A
  // negative cp selects the system ANSI code page.
  if (dstSize < 1) return 0;
  UINT page = cp < 0 ? CP_ACP : UINT(cp);
  int n = WideCharToMultiByte(page, 0, OsWin_Wide(src), -1, dst, dstSize, nullptr, nullptr);
  if (n > 0) return n;
  // need includes the zero. Text that cannot be converted at all yields an empty string and a
  // result of 1.
  int need = WideCharToMultiByte(page, 0, OsWin_Wide(src), -1, nullptr, 0, nullptr, nullptr);
  if (need <= 0) {
    dst[0] = 0;
    return 1;
  }
  char* tmp = (char*)HeapAlloc(GetProcessHeap(), 0, need);
  if (!tmp) {
    dst[0] = 0;
    return 1;
  }
  WideCharToMultiByte(page, 0, OsWin_Wide(src), -1, tmp, need, nullptr, nullptr);
  // Keeps as much as fits and leaves room for the zero. For example, need 11 and dstSize 6 give n
  // = 5 and a result of 6.
  n = need - 1 < dstSize - 1 ? need - 1 : dstSize - 1;
  memcpy(dst, tmp, n);
  dst[n] = 0;
  HeapFree(GetProcessHeap(), 0, tmp);
  return n + 1;
}

// Converts in place. A negative length is measured up to the zero.
void Os_OemToCharBuff(char* text, i32 length) {
  if (!text) return;
  if (length < 0) length = i32(lstrlenA(text));
  if (length > 0) OemToCharBuffA(text, text, DWORD(length));
}

// Same scheme as Os_WideToAnsi, counted in wch units.
int Os_AnsiToWide(int cp, const char* src, wch* dst, int dstSize) {
  if (dstSize < 1) return 0;
  UINT page = cp < 0 ? CP_ACP : UINT(cp);
  int n = MultiByteToWideChar(page, MB_PRECOMPOSED, src, -1, OsWin_Wide(dst), dstSize);
  if (n > 0) return n;
  int need = MultiByteToWideChar(page, MB_PRECOMPOSED, src, -1, nullptr, 0);
  if (need <= 0) {
    dst[0] = 0;
    return 1;
  }
  wchar_t* tmp = (wchar_t*)HeapAlloc(GetProcessHeap(), 0, need * sizeof(wchar_t));
  if (!tmp) {
    dst[0] = 0;
    return 1;
  }
  MultiByteToWideChar(page, MB_PRECOMPOSED, src, -1, tmp, need);
  // For example, need 9 and dstSize 4 keep three units plus the zero and return 4.
  n = need - 1 < dstSize - 1 ? need - 1 : dstSize - 1;
  memcpy(dst, tmp, n * sizeof(wch));
  dst[n] = 0;
  HeapFree(GetProcessHeap(), 0, tmp);
  return n + 1;
}
