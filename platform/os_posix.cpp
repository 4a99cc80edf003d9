// POSIX stand-in for the Os_ layer: what the portable modules need, so that
// they build and are tested natively. Behaviour and results follow the
// Windows layer (os_win32.cpp).
#include "platform/os.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <malloc.h>
#include <pthread.h>
#include <semaphore.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <time.h>
#include <unistd.h>
#include <utime.h>

#include <string>
#include <vector>

#include "platform/str.h"

// Natively there is only the wide side, so the flag starts at 1 and nothing in this layer changes
// it.
int UseWideApi = 1;

// ---------------------------------------------------------------- paths
static std::string PathToUtf8(const wch* p) {
  // Turns a UTF-16 path into UTF-8, each backslash becoming a slash. A high surrogate followed by
  // a low one is first joined into one code point; a lone surrogate is encoded by itself as three
  // bytes. Example: u"C:\a" becomes "C:/a".
  std::string out;
  for (; *p; ++p) {
    u32 c = *p;
    // Example: 0xD83D followed by 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which
    // then takes the four-byte branch.
    if (c >= 0xD800 && c < 0xDC00 && p[1] >= 0xDC00 && p[1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
      // Steps over the low surrogate just folded into c.
      ++p;
    }
    if (c == '\\') c = '/';
    // One to four bytes, chosen by the code point's size: below 0x80, 0x800, 0x10000 and above.
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 63));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 63));
      out += char(0x80 | (c & 63));
    } else {
      out += char(0xF0 | (c >> 18));
      out += char(0x80 | ((c >> 12) & 63));
      out += char(0x80 | ((c >> 6) & 63));
      out += char(0x80 | (c & 63));
    }
  }
  return out;
}

static int Utf8ToPath(const char* s, wch* buf, int size) {
  // Decodes UTF-8 into buf of size units, terminating zero included; -1 when the result does not
  // fit. Continuation bytes are only masked, not checked, and a sequence cut short by the string's
  // zero stops there. A stray byte in 0x80..0xBF passes through as a unit of its own value.
  int n = 0;
  const unsigned char* p = (const unsigned char*)s;
  while (*p) {
    u32 c = *p++;
    if (c >= 0xF0) {
      c = (c & 7) << 18;
      for (int i = 2; i >= 0 && *p; --i) c |= u32(*p++ & 63) << (6 * i);
    } else if (c >= 0xE0) {
      c = (c & 15) << 12;
      for (int i = 1; i >= 0 && *p; --i) c |= u32(*p++ & 63) << (6 * i);
    } else if (c >= 0xC0) {
      c = (c & 31) << 6;
      if (*p) c |= *p++ & 63;
    }
    if (c >= 0x10000) {
      // Each check keeps room for the zero: with size 2 a single unit fits (0 + 2 <= 2) and so
      // does its zero (1 + 1 <= 2), but a surrogate pair does not (0 + 3 > 2).
      if (n + 3 > size) return -1;
      c -= 0x10000;
      buf[n++] = wch(0xD800 + (c >> 10));
      buf[n++] = wch(0xDC00 + (c & 1023));
    } else {
      if (n + 2 > size) return -1;
      buf[n++] = wch(c);
    }
  }
  if (n + 1 > size) return -1;
  buf[n] = 0;
  return 0;
}

// ---------------------------------------------------------------- files
static int Os_SysOpen(const wch* path) {
  // O_CLOEXEC keeps the descriptor out of any program this process starts.
  int fd = open(PathToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  // POSIX opens a folder read-only without complaint, so it is refused here: only files give a
  // handle.
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}

int Os_MapFile(const wch* path, const u8** data, u32* size, void** view) {
  // Goes through Os_Open, so a folder or a missing file fails here as it does for reading.
  int fd = Os_Open(path);
  if (fd < 0) return -1;
  struct stat st;
  void* v = MAP_FAILED;
  // The size must be 1..0x7FFFFFFF: mmap refuses a length of 0, and the u32 size must not
  // overflow.
  if (fstat(fd, &st) == 0 && st.st_size > 0 && st.st_size <= 0x7FFFFFFF)
    v = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  // The descriptor can be closed at once; the mapping stays valid until munmap.
  close(fd);
  if (v == MAP_FAILED) return -1;
  *data = static_cast<const u8*>(v);
  *size = u32(st.st_size);
  *view = v;
  return 0;
}

void Os_UnmapFile(void* view, u32 size) {
  // munmap needs the length, so size must be the one Os_MapFile gave; a null view is ignored.
  if (view) munmap(view, size);
}

static int Os_SysCreate(const wch* path) {
  // Creates or truncates; 0644 is owner read-write, others read, before the umask.
  int fd = open(PathToUtf8(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  return fd < 0 ? -1 : fd;
}

int Os_OpenAppend(const wch* path) {
  // O_APPEND puts each write at the file's current end, even when others wrote in between.
  int fd = open(PathToUtf8(path).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  return fd < 0 ? -1 : fd;
}

static i32 Os_SysRead(int handle, void* buf, u32 n) {
  // A read interrupted by a signal before moving data is retried; any other failure is -1. A short
  // count is returned as it is.
  for (;;) {
    ssize_t r = read(handle, buf, n);
    if (r < 0 && errno == EINTR) continue;
    return r < 0 ? -1 : i32(r);
  }
}

static i32 Os_SysWrite(int handle, const void* buf, u32 n) {
  // Same retry as Os_SysRead; a short write is returned as its count, and the caller writes the
  // rest.
  for (;;) {
    ssize_t r = write(handle, buf, n);
    if (r < 0 && errno == EINTR) continue;
    return r < 0 ? -1 : i32(r);
  }
}

static int Os_SysClose(int handle) { return close(handle) == 0 ? 0 : -1; }

i64 Os_Seek(int handle, i64 offset, int origin) {
  // Any origin other than OS_SEEK_CUR or OS_SEEK_END counts as OS_SEEK_SET.
  int whence = origin == OS_SEEK_CUR ? SEEK_CUR : origin == OS_SEEK_END ? SEEK_END : SEEK_SET;
  off_t r = lseek(handle, off_t(offset), whence);
  return r < 0 ? -1 : i64(r);
}

i64 Os_FileLength(int handle) {
  struct stat st;
  // The size comes from fstat, so the file position is left as it was.
  if (fstat(handle, &st) != 0) return -1;
  return i64(st.st_size);
}

// The stand-in for the system's text test: the mark, text of only 8-bit
// characters, mostly 8-bit characters, or a line end, tab or blank, over
// the first 256 units read in the given order.
static int TextPassesUtf16Tests(const u8* b, u32 units, int swap) {
  // Only the first 256 units are examined, however long the text.
  if (units > 256) units = 256;
  u32 narrow = 0;
  int control = 0;
  for (u32 i = 0; i < units; ++i) {
    // swap 0 reads each unit low byte first, swap 1 high byte first.
    const u16 c = swap ? u16((b[2 * i] << 8) | b[2 * i + 1]) : u16(b[2 * i] | (b[2 * i + 1] << 8));
    // A mark in the first unit decides on its own.
    if (i == 0 && c == 0xFEFF) return 1;
    if (c <= 0xFF) ++narrow;
    if (c == u'\r' || c == u'\n' || c == u'\t' || c == u' ' || c == 0x3000) control = 1;
  }
  // Passes when any line end, tab, blank or 0x3000 occurs, or when more than half the units are at
  // most 0xFF; no units never pass. Example: bytes 48 00 69 00 unswapped read 0x0048, 0x0069, both
  // narrow, and 2 > 1 passes; swapped they read 0x4800, 0x6900, neither narrow.
  return units && (control || narrow > units / 2);
}

// Natively every page 1..65535 counts; 0 and negatives do not.
int Os_ValidCodePage(i32 page) { return page > 0 && page <= 65535 ? 1 : 0; }

// Leaves info untouched; 1 means nothing was filled.
int Os_GetSystemInfo(OsSystemInfo*) { return 1; }

int Os_TextByteOrder(const void* data, u32 bytes) {
  const u8* b = static_cast<const u8*>(data);
  // The unswapped order is tried first, so text that passes both ways gives 1. An odd last byte is
  // ignored (bytes / 2).
  if (TextPassesUtf16Tests(b, bytes / 2, 0)) return 1;
  return TextPassesUtf16Tests(b, bytes / 2, 1) ? 2 : 0;
}

// unlink removes files only; a folder gives -1.
static int Os_SysRemove(const wch* path) { return unlink(PathToUtf8(path).c_str()) == 0 ? 0 : -1; }

static int Os_SysRename(const wch* oldPath, const wch* newPath) {
  std::string to = PathToUtf8(newPath);
  // rename() would silently replace an existing target, so an existing one is refused first to
  // keep Os_Rename's failure.
  if (access(to.c_str(), F_OK) == 0) return -1;
  return rename(PathToUtf8(oldPath).c_str(), to.c_str()) == 0 ? 0 : -1;
}

// The folder's entry of a renamed file reaches the disk only when the folder
// itself is flushed; the rename has happened either way, so a folder that
// cannot be flushed does not make it a failure.
static int Os_SysReplace(const wch* newPath, const wch* targetPath) {
  const std::string target = PathToUtf8(targetPath);
  // rename() over the target replaces it in one step within one file system, so a reader sees the
  // old file or the new one.
  if (rename(PathToUtf8(newPath).c_str(), target.c_str()) != 0) return -1;
  // The folder to flush: "." for a bare name, "/" for a file in the root, else the text before the
  // last slash. Example: "/tmp/a.txt" opens "/tmp".
  const size_t cut = target.rfind('/');
  const int dir = open(cut == std::string::npos ? "." : cut == 0 ? "/" : target.substr(0, cut).c_str(),
                       O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return 0;
}

static int Os_SysFlush(int handle) {
  for (;;) {
    // fsync pushes the file's data to the device; retried when a signal interrupts it.
    if (fsync(handle) == 0) return 0;
    if (errno != EINTR) return -1;
  }
}

const OsFileCalls* Os_SystemFileCalls(void) {
  // Built once as a function-local static and handed out for the whole run as the system's own
  // entry points.
  static const OsFileCalls calls = {Os_SysOpen,  Os_SysCreate,  Os_SysRead,   Os_SysWrite, Os_SysFlush,
                                    Os_SysClose, Os_SysReplace, Os_SysRemove, Os_SysRename};
  return &calls;
}

int Os_Access(const wch* path, int mode) {
  // F_OK alone (OS_ACCESS_EXISTS) asks only whether the path exists.
  int m = F_OK;
  if (mode & OS_ACCESS_WRITE) m |= W_OK;
  if (mode & OS_ACCESS_READ) m |= R_OK;
  const std::string p = PathToUtf8(path);
  struct stat st;
  // Only stat tells a folder from a file; without OS_ACCESS_FILE a folder passes.
  if ((mode & OS_ACCESS_FILE) && (stat(p.c_str(), &st) != 0 || S_ISDIR(st.st_mode))) return -1;
  return access(p.c_str(), m) == 0 ? 0 : -1;
}

int Os_GetFileTime(const wch* path, u16* dosDate, u16* dosTime) {
  struct stat st;
  if (stat(PathToUtf8(path).c_str(), &st) != 0) return -1;
  struct tm tmv;
  time_t t = st.st_mtime;
  localtime_r(&t, &tmv);
  // DOS dates count years from 1980, so an earlier time cannot be put into the words and gives -1.
  if (tmv.tm_year < 80) return -1;
  if (dosDate) *dosDate = u16(((tmv.tm_year - 80) << 9) | ((tmv.tm_mon + 1) << 5) | tmv.tm_mday);
  // Hour in bits 11..15, minute in 5..10, seconds halved in 0..4, so odd seconds round down.
  // Example: 13:45:30 gives (13 << 11) | (45 << 5) | 15 = 26624 + 1440 + 15 = 28079.
  if (dosTime) *dosTime = u16((tmv.tm_hour << 11) | (tmv.tm_min << 5) | (tmv.tm_sec / 2));
  return 0;
}

int Os_SetFileTime(const wch* path, u16 dosDate, u16 dosTime) {
  struct tm tmv;
  memset(&tmv, 0, sizeof tmv);
  // The reverse of Os_GetFileTime's packing, read as local time; seconds come back even, since the
  // word holds them halved.
  tmv.tm_year = (dosDate >> 9) + 80;
  tmv.tm_mon = ((dosDate >> 5) & 15) - 1;
  tmv.tm_mday = dosDate & 31;
  tmv.tm_hour = dosTime >> 11;
  tmv.tm_min = (dosTime >> 5) & 63;
  tmv.tm_sec = (dosTime & 31) * 2;
  // -1 lets mktime decide whether daylight saving applies.
  tmv.tm_isdst = -1;
  time_t t = mktime(&tmv);
  if (t == (time_t)-1) return -1;
  struct utimbuf ub;
  ub.actime = t;
  ub.modtime = t;
  // Access and modification times are both set to the same moment.
  return utime(PathToUtf8(path).c_str(), &ub) == 0 ? 0 : -1;
}

int Os_GetCwd(wch* buf, int size) {
  char tmp[PATH_MAX];
  if (!getcwd(tmp, sizeof tmp)) return -1;
  // The result keeps its slashes: Utf8ToPath turns none of them into backslashes.
  return Utf8ToPath(tmp, buf, size);
}

int Os_GetDriveDir(int drive, wch* buf, int size) {
  // Natively only drive 0 exists; size is then capped at OS_MAX_PATH.
  if (!buf || size < 1 || drive != 0) return -1;
  if (size > OS_MAX_PATH) size = OS_MAX_PATH;
  return Os_GetCwd(buf, size);
}

// Modes are plain ASCII ("rb", "wt", ...).
FILE* Os_FOpen(const wch* path, const wch* mode) {
  if (!path || !mode) return nullptr;
  char m[20];
  int n = 0;
  for (; mode[n]; ++n) {
    // Modes are copied into 8-bit text: at most 19 units plus the zero, and any unit from 0x80 up
    // is refused.
    if (n >= 19 || mode[n] >= 0x80) return nullptr;
    m[n] = char(mode[n]);
  }
  m[n] = 0;
  return fopen(PathToUtf8(path).c_str(), m);
}

// A null stream gives -1.
int Os_FClose(FILE* stream) { return stream && fclose(stream) == 0 ? 0 : -1; }

wch* Os_FullPath(wch* buf, const wch* path, int max) {
  // A path starting with '/' is copied as it is; any other is put after the current folder with
  // one slash between. Nothing resolves "." or "..". Example: folder "/home/u", path "a/b" (n =
  // 3): 7 + 1 + 3 = 11 must stay below max, giving "/home/u/a/b".
  if (max > OS_MAX_PATH) max = OS_MAX_PATH;
  if (!path || max < 1) return nullptr;
  const i32 n = Str_Len(path);
  if (path[0] == u'/') {
    if (n >= max) return nullptr;
    Str_Copy(buf, path);
    return buf;
  }
  wch cwd[OS_MAX_PATH];
  if (Os_GetCwd(cwd, OS_MAX_PATH) != 0) return nullptr;
  const i32 c = Str_Len(cwd);
  // A folder of "/" already ends in a slash, so nothing is added: "/" and "a" give "/a".
  const int slash = c > 0 && cwd[c - 1] == u'/';
  if (c + (slash ? 0 : 1) + n >= max) return nullptr;
  Str_Copy(buf, cwd);
  // The slash and a zero are written first; Str_Copy then writes path over that zero.
  if (!slash) buf[c] = u'/', buf[c + 1] = 0;
  Str_Copy(buf + c + (slash ? 0 : 1), path);
  return buf;
}

int Os_GetProgramFolder(wch* buf, int size) {
  char tmp[PATH_MAX];
  // readlink writes no terminating zero, so one byte is kept for it; n <= 0 covers both failure
  // and an empty result.
  ssize_t n = readlink("/proc/self/exe", tmp, sizeof tmp - 1);
  if (n <= 0) return -1;
  tmp[n] = 0;
  char* slash = strrchr(tmp, '/');
  if (!slash) return -1;
  // Cut just after the last slash, so the folder keeps its trailing separator.
  slash[1] = 0;
  return Utf8ToPath(tmp, buf, size);
}

int Os_GetTempFolder(wch* buf, int size) {
  const char* t = getenv("TMPDIR");
  // TMPDIR when set and not empty, else /tmp; a slash is added when missing.
  std::string s = (t && *t) ? t : "/tmp";
  if (s.back() != '/') s += '/';
  return Utf8ToPath(s.c_str(), buf, size);
}

int Os_CreateFolder(const wch* path) {
  std::string p = PathToUtf8(path);
  if (mkdir(p.c_str(), 0755) == 0) return 0;
  struct stat st;
  // mkdir also fails with EEXIST when a file has that name, so only an existing folder counts.
  // errno is read before stat, which could change it.
  return (errno == EEXIST && stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) ? 0 : -1;
}

int Os_GetAppDataFolder(wch* buf, int size) {
  // XDG_CONFIG_HOME first, else HOME with "/.config"; neither set gives -1.
  const char* h = getenv("XDG_CONFIG_HOME");
  std::string s;
  if (h && *h) s = h;
  else if ((h = getenv("HOME")) && *h) s = std::string(h) + "/.config";
  else return -1;
  if (s.back() != '/') s += '/';
  return Utf8ToPath(s.c_str(), buf, size);
}

// ---------------------------------------------------------------- user values
namespace {
struct OsUserValue {
  // Names are compared exactly, so names differing only in case are two entries.
  std::u16string name, value;
};
// Starts empty on each run and lives until the process ends.
std::vector<OsUserValue> g_osUserValues;
}  // namespace

int Os_GetUserValue(const wch* name, wch* buf, int size) {
  // A buffer needs room for at least the zero.
  if (size < 1) return -1;
  for (const OsUserValue& v : g_osUserValues)
    if (v.name == name) {
      int n = 0;
      // Copies at most size - 1 units, so a longer value is cut and still counts as read.
      for (; n < size - 1 && n < int(v.value.size()); ++n) buf[n] = v.value[size_t(n)];
      buf[n] = 0;
      return 0;
    }
  return -1;
}

int Os_SetUserValue(const wch* name, const wch* value) {
  // An existing name has its value replaced; otherwise a new entry is added. It never fails.
  for (OsUserValue& v : g_osUserValues)
    if (v.name == name) {
      v.value = value;
      return 0;
    }
  g_osUserValues.push_back({name, value});
  return 0;
}

// ---------------------------------------------------------------- file dialogs
// No dialog natively: only queued answers, and an empty queue cancels.
int Os_FileDialog(const OsFileDialog* d, wch* path) {
  const int queued = Os_TakeFileDialogAnswer(d, path);
  // Os_TakeFileDialogAnswer gives -1 when nothing is queued; that and 0 both count as cancelled.
  return queued > 0 ? 1 : 0;
}

// ---------------------------------------------------------------- memory
void* Os_GlobalAlloc(u32 size) { return size ? malloc(size) : nullptr; }
// calloc gives the zeroes; size 0 gives null, like Os_GlobalAlloc.
void* Os_GlobalAllocZeroed(u32 size) { return size ? calloc(1, size) : nullptr; }

void* Os_GlobalReAlloc(void* block, u32 size) {
  // A null block or size 0 gives null with the block untouched; realloc also keeps the old block
  // when it fails.
  if (!block || !size) return nullptr;
  return realloc(block, size);
}

int Os_GlobalFree(void* block) {
  // free ignores null, so natively the result is always 0.
  free(block);
  return 0;
}

// malloc_usable_size can be larger than the size asked for.
u32 Os_GlobalSize(void* block) { return block ? u32(malloc_usable_size(block)) : 0; }

// Natively any non-null pointer counts.
int Os_GlobalHandleValid(void* block) { return block != nullptr; }

// Natively a block is its own handle and never moves.
void* Os_GlobalAllocMovable(u32 size) { return size ? calloc(1, size) : nullptr; }
// Since a block is its own handle, handle and pointer convert by a plain cast.
void* Os_GlobalHandle(const void* block) { return const_cast<void*>(block); }
void* Os_GlobalLock(void* handle) { return handle; }
// Nothing stays locked natively, so the answer is always 0.
int Os_GlobalUnlock(void* handle) { return 0; }

// ---------------------------------------------------------------- clipboard
// The process's own clipboard: one block per format, owned once handed over.
namespace {
// Format numbers 0..15; OS_CF_TEXT, OS_CF_DIB and OS_CF_UNICODETEXT all fit.
enum { CLIP_FORMATS = 16 };
// The clipboard owns these blocks; emptying it or handing over another block for the same format
// frees them.
void* g_clipData[CLIP_FORMATS];
// One opener at a time; the window is not recorded.
int g_clipOpen;
}  // namespace

int Os_OpenClipboard(void* window) {
  // A second open before a close returns 0.
  if (g_clipOpen) return 0;
  g_clipOpen = 1;
  return 1;
}

int Os_CloseClipboard(void) {
  // 1 when it was open, 0 otherwise; the stored blocks stay.
  const int was = g_clipOpen;
  g_clipOpen = 0;
  return was;
}

int Os_EmptyClipboard(void) {
  if (!g_clipOpen) return 0;
  // Frees the stored block of every format, and only while the clipboard is open.
  for (void*& d : g_clipData) {
    free(d);
    d = nullptr;
  }
  return 1;
}

// The block stays the clipboard's; the caller reads it but must not free it.
void* Os_GetClipboardData(u32 format) { return (g_clipOpen && format < CLIP_FORMATS) ? g_clipData[format] : nullptr; }

void* Os_SetClipboardData(u32 format, void* handle) {
  if (!g_clipOpen || format >= CLIP_FORMATS || !handle) return nullptr;
  // Handing over the block already stored keeps it; a different block frees the old one first.
  // When refused, the caller still owns handle.
  if (g_clipData[format] != handle) free(g_clipData[format]);
  g_clipData[format] = handle;
  return handle;
}

void Os_GlobalMemoryStatus(u64* totalPhys, u64* availPhys, u64* totalVirtual, u64* availVirtual, u32* load) {
  struct sysinfo si;
  // When sysinfo fails every figure reads as zero, so load comes out 0 instead of dividing by
  // zero.
  if (sysinfo(&si) != 0) memset(&si, 0, sizeof si);
  u64 unit = si.mem_unit ? si.mem_unit : 1;
  // Available counts free and buffer memory. Example: total 8000, free plus buffers 2000, unit 1:
  // load is 100 - 200000 / 8000 = 75.
  u64 tot = u64(si.totalram) * unit, av = u64(si.freeram + si.bufferram) * unit;
  if (totalPhys) *totalPhys = tot;
  if (availPhys) *availPhys = av;
  // Both virtual figures are fixed values, not measured.
  if (totalVirtual) *totalVirtual = 0x7FFE0000u;
  if (availVirtual) *availVirtual = 0x7FFE0000u;
  if (load) *load = tot ? u32(100 - av * 100 / tot) : 0;
}

// ---------------------------------------------------------------- locks
void Os_LockCreate(OsLock* lock) {
  // Allocated so that OsLock holds just a pointer; the recursive type lets the owning thread enter
  // again, each enter needing its leave.
  pthread_mutex_t* m = new pthread_mutex_t;
  pthread_mutexattr_t a;
  pthread_mutexattr_init(&a);
  pthread_mutexattr_settype(&a, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(m, &a);
  pthread_mutexattr_destroy(&a);
  lock->impl = m;
}

void Os_LockDestroy(OsLock* lock) {
  if (!lock->impl) return;
  pthread_mutex_t* m = (pthread_mutex_t*)lock->impl;
  pthread_mutex_destroy(m);
  delete m;
  // Cleared so that a second destroy does nothing.
  lock->impl = nullptr;
}

void Os_LockEnter(OsLock* lock) {
  // A lock whose impl is null, such as a destroyed one, is ignored.
  if (lock->impl) pthread_mutex_lock((pthread_mutex_t*)lock->impl);
}

void Os_LockLeave(OsLock* lock) {
  // A recursive mutex refuses (EPERM) an unlock by a thread that does not own it.
  if (lock->impl) pthread_mutex_unlock((pthread_mutex_t*)lock->impl);
}

int Os_LockTryEnter(OsLock* lock) {
  if (!lock->impl) return 0;
  // The owning thread also gets 1, since the mutex is recursive.
  return pthread_mutex_trylock((pthread_mutex_t*)lock->impl) == 0 ? 1 : 0;
}

// ---------------------------------------------------------------- threads
namespace {
// Threads and semaphores share one record type, told apart by kind.
enum { KIND_THREAD = 1, KIND_SEM = 2 };
struct OsPosixHandle {
  int kind;
  pthread_t thread;
  OsThreadProc proc;
  void* arg;
  pthread_mutex_t m;
  pthread_cond_t c;
  int running;  // thread: released from its start gate; semaphore: count
  // Set once proc has returned; a thread counts as signalled from then on.
  int done;
  // Used by semaphores only.
  int maximum;
};

void* ThreadMain(void* p) {
  OsPosixHandle* h = (OsPosixHandle*)p;
  // Waits at the start gate until running is set, by a start with run 1 or by Os_ResumeThread.
  // proc's return value is dropped. done is set and broadcast under the mutex so that waits and
  // closes see it.
  pthread_mutex_lock(&h->m);
  while (!h->running) pthread_cond_wait(&h->c, &h->m);
  pthread_mutex_unlock(&h->m);
  h->proc(h->arg);
  pthread_mutex_lock(&h->m);
  h->done = 1;
  pthread_cond_broadcast(&h->c);
  pthread_mutex_unlock(&h->m);
  return nullptr;
}

OsPosixHandle* NewHandle(int kind) {
  // The () value-initialises, so running, done and maximum start at 0.
  OsPosixHandle* h = new OsPosixHandle();
  h->kind = kind;
  pthread_mutex_init(&h->m, nullptr);
  pthread_cond_init(&h->c, nullptr);
  return h;
}
}  // namespace

OsHandle Os_StartThread(OsThreadProc proc, void* arg, int run) {
  OsPosixHandle* h = NewHandle(KIND_THREAD);
  h->proc = proc;
  h->arg = arg;
  // Set before pthread_create, so the new thread reads it at once.
  h->running = run ? 1 : 0;
  if (pthread_create(&h->thread, nullptr, ThreadMain, h) != 0) {
    // When creation fails no thread ever saw h, so it is deleted here.
    delete h;
    return nullptr;
  }
  return h;
}

int Os_ResumeThread(OsHandle thread) {
  OsPosixHandle* h = (OsPosixHandle*)thread;
  if (!h || h->kind != KIND_THREAD) return -1;
  pthread_mutex_lock(&h->m);
  // The suspend count before: 1 when the thread was still at its gate, 0 when already released; -1
  // for anything that is not a thread.
  int was = h->running ? 0 : 1;
  h->running = 1;
  pthread_cond_broadcast(&h->c);
  pthread_mutex_unlock(&h->m);
  return was;
}

int Os_SuspendThread(OsHandle thread) {
  (void)thread;
  // Natively a thread cannot be stopped from outside, so this always fails.
  return -1;
}

static void DeadlineIn(struct timespec* ts, i32 ms) {
  // CLOCK_REALTIME because pthread_cond_timedwait measures against it by default; extra
  // nanoseconds carry into seconds. Example: 5 s 900,000,000 ns plus 250 ms gives 6 s 150,000,000
  // ns.
  clock_gettime(CLOCK_REALTIME, ts);
  ts->tv_sec += ms / 1000;
  ts->tv_nsec += long(ms % 1000) * 1000000L;
  if (ts->tv_nsec >= 1000000000L) {
    ts->tv_sec++;
    ts->tv_nsec -= 1000000000L;
  }
}

int Os_WaitForSingleObject(OsHandle handle, i32 ms) {
  OsPosixHandle* h = (OsPosixHandle*)handle;
  if (!h) return OS_WAIT_FAILED;
  struct timespec ts;
  // A negative ms, OS_INFINITE included, waits with no deadline; the deadline is computed once, so
  // wake-ups without a signal do not extend it.
  if (ms >= 0) DeadlineIn(&ts, ms);
  pthread_mutex_lock(&h->m);
  int result = OS_WAIT_OBJECT_0;
  for (;;) {
    // A thread stays signalled once done; a semaphore is signalled while its count is above 0, and
    // each successful wait takes one.
    bool signalled = h->kind == KIND_THREAD ? h->done != 0 : h->running > 0;
    if (signalled) {
      if (h->kind == KIND_SEM) h->running--;
      break;
    }
    if (ms < 0) {
      pthread_cond_wait(&h->c, &h->m);
    } else if (pthread_cond_timedwait(&h->c, &h->m, &ts) == ETIMEDOUT) {
      result = OS_WAIT_TIMEOUT;
      break;
    }
  }
  pthread_mutex_unlock(&h->m);
  return result;
}

int Os_CloseHandle(OsHandle handle) {
  OsPosixHandle* h = (OsPosixHandle*)handle;
  if (!h) return 0;
  // A finished thread is joined first, so its thread resources go before the record is freed.
  if (h->kind == KIND_THREAD) {
    pthread_mutex_lock(&h->m);
    int done = h->done;
    pthread_mutex_unlock(&h->m);
    if (!done) return 0;  // a running thread keeps its record until it ends
    pthread_join(h->thread, nullptr);
  }
  pthread_mutex_destroy(&h->m);
  pthread_cond_destroy(&h->c);
  delete h;
  return 1;
}

OsHandle Os_CreateSemaphore(i32 initial, i32 maximum) {
  // Negative initial, maximum below 1 or initial above maximum gives null.
  if (initial < 0 || maximum < 1 || initial > maximum) return nullptr;
  OsPosixHandle* h = NewHandle(KIND_SEM);
  h->running = initial;
  h->maximum = maximum;
  return h;
}

int Os_ReleaseSemaphore(OsHandle sem, i32 count) {
  OsPosixHandle* h = (OsPosixHandle*)sem;
  if (!h || h->kind != KIND_SEM || count < 1) return 0;
  pthread_mutex_lock(&h->m);
  // A release that would take the count above maximum is refused with 0 and leaves the count as it
  // was. Example: maximum 2, count 1, release 2: 3 > 2, refused.
  int ok = h->running + count <= h->maximum;
  if (ok) {
    h->running += count;
    // Every waiter wakes and checks the count again; only as many as the count allows get through.
    pthread_cond_broadcast(&h->c);
  }
  pthread_mutex_unlock(&h->m);
  return ok;
}

void Os_Sleep(u32 ms) {
  struct timespec ts = {time_t(ms / 1000), long(ms % 1000) * 1000000L};
  // nanosleep writes the time left back into ts, so after an interruption only the rest is slept.
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

u32 Os_GetProcessId(void) { return u32(getpid()); }

i32 Os_GetProcessorCount(void) {
  const long n = sysconf(_SC_NPROCESSORS_ONLN);
  // When sysconf fails or gives 0, the count is 1.
  return n > 0 ? i32(n) : 1;
}

// ---------------------------------------------------------------- time and locale
u32 Os_GetTickCount(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Milliseconds cut to 32 bits wrap after about 49.7 days, so compare two counts by subtracting
  // them.
  return u32(u64(ts.tv_sec) * 1000u + u64(ts.tv_nsec) / 1000000u);
}

u64 Os_GetMicroseconds(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return u64(ts.tv_sec) * 1000000u + u64(ts.tv_nsec) / 1000u;
}

u64 Os_GetProcessAge(void) {
  // Field 22 of the process's status line: its start in clock ticks since
  // boot (the command name before it may hold spaces: read after its ')').
  char line[1024];
  // One read of the whole status line into a buffer that leaves room for a zero.
  const int fd = open("/proc/self/stat", O_RDONLY);
  if (fd < 0) return 0;
  const ssize_t n = read(fd, line, sizeof line - 1);
  close(fd);
  if (n <= 0) return 0;
  line[n] = 0;
  const char* p = strrchr(line, ')');
  // The ')' counts as field 2 and each space moves on one field, so p stops at the space before
  // field 22; a shorter line leaves p null.
  for (int field = 2; p && field < 22; ++field) p = strchr(p + 1, ' ');
  const long hz = sysconf(_SC_CLK_TCK);
  struct timespec ts;
  // CLOCK_BOOTTIME counts from boot, suspend included, the same base as the start in ticks.
  if (!p || hz <= 0 || clock_gettime(CLOCK_BOOTTIME, &ts) != 0) return 0;
  // Ticks times 1000000, then divided by hz to keep precision. Example: hz 100 and 12345 ticks
  // give 123,450,000 microseconds.
  const u64 start = u64(strtoull(p + 1, nullptr, 10)) * 1000000u / u64(hz);
  const u64 now = u64(ts.tv_sec) * 1000000u + u64(ts.tv_nsec) / 1000u;
  // A start later than now gives 0 rather than wrapping.
  return now > start ? now - start : 0;
}

void Os_GetLocalTime(OsLocalTime* t) {
  struct timespec ts;
  // One clock reading gives both the calendar fields and the milliseconds, so they agree.
  clock_gettime(CLOCK_REALTIME, &ts);
  struct tm tmv;
  localtime_r(&ts.tv_sec, &tmv);
  t->year = u16(tmv.tm_year + 1900);
  t->month = u16(tmv.tm_mon + 1);
  // tm_wday counts from Sunday as 0.
  t->dayOfWeek = u16(tmv.tm_wday);
  t->day = u16(tmv.tm_mday);
  t->hour = u16(tmv.tm_hour);
  t->minute = u16(tmv.tm_min);
  t->second = u16(tmv.tm_sec);
  t->milliseconds = u16(ts.tv_nsec / 1000000L);
}

// Natively the separator is always '.'.
wch Os_GetLocaleDecimalSeparator(void) { return u'.'; }

// A fixed value; natively no locale is read.
u16 Os_GetUserDefaultLangID(void) { return 0x0409; }

static void CopyAscii(wch* dst, int size, const char* src) {
  int i = 0;
  // Copies bytes as units, cut to size - 1 and terminated; size 0 writes nothing.
  for (; i < size - 1 && src[i]; ++i) dst[i] = wch(u8(src[i]));
  if (size > 0) dst[i] = 0;
}

// Natively the program's own defaults stand in for the locale.
void Os_GetShortDatePattern(wch* buf, int size) { CopyAscii(buf, size, "dd.mm.yyyy"); }

void Os_GetTimeLocale(OsTimeLocale* t) {
  // Natively always a 24-hour clock with ':', "AM"/"PM" and a leading zero.
  t->hour24 = 1;
  CopyAscii(t->separator, 3, ":");
  CopyAscii(t->am, 21, "AM");
  CopyAscii(t->pm, 21, "PM");
  t->leadingZero = 1;
}

// Windows-1252 above 0x7F: the system default here; 0x80..0x9F map to these.
static const u16 kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

int Os_WideToAnsi(int cp, const wch* src, char* dst, int dstSize) {
  if (dstSize < 1) return 0;
  int n = 0;
  // cp is not used: every conversion goes to the table's code page. Units below 0x80 and
  // 0xA0..0xFF keep their value; any other is searched in the table, a match at index i giving
  // 0x80 + i, no match '?'. Text longer than dstSize - 1 is cut and still reported as written.
  for (; *src && n < dstSize - 1; ++src) {
    u16 c = *src;
    unsigned char b = '?';
    if (c < 0x80 || (c >= 0xA0 && c < 0x100)) {
      b = (unsigned char)c;
    } else {
      for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == c) b = (unsigned char)(0x80 + i);
    }
    dst[n++] = char(b);
  }
  dst[n] = 0;
  // Units written including the zero, so an empty source gives 1.
  return n + 1;
}

// The OEM code page of the Western European systems (850; its letters
// 0x80..0x9A are those of 437 too) into this stand-in's 8-bit code page
// (1252): box drawing becomes "+", "-" and "|", shades and blocks "#".
static const u8 kOem850To1252[128] = {
    0xC7, 0xFC, 0xE9, 0xE2, 0xE4, 0xE0, 0xE5, 0xE7, 0xEA, 0xEB, 0xE8, 0xEF, 0xEE, 0xEC, 0xC4, 0xC5,
    0xC9, 0xE6, 0xC6, 0xF4, 0xF6, 0xF2, 0xFB, 0xF9, 0xFF, 0xD6, 0xDC, 0xF8, 0xA3, 0xD8, 0xD7, 0x83,
    0xE1, 0xED, 0xF3, 0xFA, 0xF1, 0xD1, 0xAA, 0xBA, 0xBF, 0xAE, 0xAC, 0xBD, 0xBC, 0xA1, 0xAB, 0xBB,
    0x23, 0x23, 0x23, 0x7C, 0x2B, 0xC1, 0xC2, 0xC0, 0xA9, 0x2B, 0x7C, 0x2B, 0x2B, 0xA2, 0xA5, 0x2B,
    0x2B, 0x2B, 0x2B, 0x2B, 0x2D, 0x2B, 0xE3, 0xC3, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2D, 0x2B, 0xA4,
    0xF0, 0xD0, 0xCA, 0xCB, 0xC8, 0x69, 0xCD, 0xCE, 0xCF, 0x2B, 0x2B, 0x23, 0x23, 0xA6, 0xCC, 0x23,
    0xD3, 0xDF, 0xD4, 0xD2, 0xF5, 0xD5, 0xB5, 0xFE, 0xDE, 0xDA, 0xDB, 0xD9, 0xFD, 0xDD, 0xAF, 0xB4,
    0xAD, 0xB1, 0x5F, 0xBE, 0xB6, 0xA7, 0xF7, 0xB8, 0xB0, 0xA8, 0xB7, 0xB9, 0xB3, 0xB2, 0x23, 0xA0,
};

void Os_OemToCharBuff(char* text, i32 length) {
  if (!text) return;
  // length below 0 converts up to the zero; otherwise exactly length bytes, zeros included.
  for (i32 i = 0; length < 0 ? text[i] != 0 : i < length; ++i) {
    const u8 c = u8(text[i]);
    // Only bytes from 0x80 up change, each replaced by the table entry at c - 0x80; ASCII stays.
    if (c >= 0x80) text[i] = char(kOem850To1252[c - 0x80]);
  }
}

int Os_AnsiToWide(int cp, const char* src, wch* dst, int dstSize) {
  if (dstSize < 1) return 0;
  int n = 0;
  // cp is not used. Bytes 0x80..0x9F go through the table; every other byte keeps its value as the
  // unit. Text longer than dstSize - 1 is cut; the count includes the zero.
  for (const unsigned char* p = (const unsigned char*)src; *p && n < dstSize - 1; ++p)
    dst[n++] = (*p >= 0x80 && *p < 0xA0) ? wch(kCp1252High[*p - 0x80]) : wch(*p);
  dst[n] = 0;
  return n + 1;
}
