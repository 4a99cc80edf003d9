// Data folders, full paths and whole-file operations.
#include <string.h>

#include "platform/fio.h"
#include "platform/heap.h"
#include "platform/os.h"

namespace {
// Seven base folders, indexes 0..6, each set through Fio_SetFolderPath; an empty entry counts as
// unset, and BaseFolder then falls back from it.
enum { BASE_FOLDERS = 7 };
wch g_folders[BASE_FOLDERS][OS_MAX_PATH];

int Len(const wch* s) {
  int n = 0;
  while (s[n]) ++n;
  return n;
}

// Maps a zoom or sound folder id to its subfolder name, which is placed under base folder 0; any
// other id gives null, and the caller then treats the id as a base folder index.
const wch* SubFolder(int folder) {
  switch (folder) {
    case FOLDER_ZOOM2: return u"zoom2\\";
    case FOLDER_ZOOM2F: return u"zoom2f\\";
    case FOLDER_ZOOM2G: return u"zoom2g\\";
    case FOLDER_ZOOM4: return u"zoom4\\";
    case FOLDER_ZOOM4F: return u"zoom4f\\";
    case FOLDER_ZOOM4G: return u"zoom4g\\";
    case FOLDER_ZOOM1: return u"zoom1\\";
    case FOLDER_ZOOM1F: return u"zoom1f\\";
    case FOLDER_ZOOM1G: return u"zoom1g\\";
    case FOLDER_SOUND: return u"sound\\";
    default: return nullptr;
  }
}

// The folder a base index stands for: the settings give 2..6; unset ones
// fall back to the layouts folder (5, 6) and the program folder.
const wch* BaseFolder(int folder) {
  // Index 0 is filled from the system's program folder the first time it is asked for while still
  // unset.
  if (folder == 0 && !g_folders[0][0]) Os_GetProgramFolder(g_folders[0], OS_MAX_PATH);
  // Index 1 is returned even when empty, so it has no fallback, and a path built on it is just the
  // name.
  if (folder == 1 || g_folders[folder][0]) return g_folders[folder];
  // Example: folder 6 and folder 2 both unset gives BaseFolder(2), then BaseFolder(0), which is
  // the program folder.
  if (folder == 5 || folder == 6) return BaseFolder(2);
  return BaseFolder(0);
}

// The last path component starts after the last separator.
int LastComponent(const wch* path) {
  int start = 0;
  for (int i = 0; path[i]; ++i)
    if (path[i] == u'\\' || path[i] == u'/' || path[i] == u':') start = i + 1;
  return start;
}
}  // namespace

int Fio_SetFolderPath(int folder, const wch* path) {
  // An index out of range gives 1. A path of OS_MAX_PATH units or more gives 2 and leaves the old
  // entry unchanged.
  if (folder < 0 || folder >= BASE_FOLDERS) return 1;
  // A null or empty path clears the entry, so BaseFolder falls back from it again.
  int n = path ? Len(path) : 0;
  if (n >= OS_MAX_PATH) return 2;
  if (n) memcpy(g_folders[folder], path, (n + 1) * sizeof(wch));
  g_folders[folder][n] = 0;
  return 0;
}

int Fio_FolderPath(int folder, wch* buf, int size) {
  // FOLDER_FULLPATH gives an empty prefix, so Fio_BuildPath takes the name as the whole path.
  if (folder == FOLDER_FULLPATH) {
    if (size > 0) buf[0] = 0;
    return 0;
  }
  const wch* sub = SubFolder(folder);
  const wch* base;
  if (sub)
    base = BaseFolder(0);
  else if (folder >= 0 && folder < BASE_FOLDERS)
    base = BaseFolder(folder);
  else
    return 1;
  int nb = Len(base), ns = sub ? Len(sub) : 0;
  // Room is needed for the zero: with size 260, a base of 250 units and "zoom2\\" (6 units) fit,
  // because 256 < 260. Base and subfolder are joined as they are, with no separator added.
  if (nb >= size || nb + ns >= size) return 2;
  memcpy(buf, base, nb * sizeof(wch));
  if (ns) memcpy(buf + nb, sub, ns * sizeof(wch));
  buf[nb + ns] = 0;
  return 0;
}

int Fio_BuildPath(const wch* name, int folder, wch* buf) {
  // buf must hold OS_MAX_PATH units. The prefix and the name are joined without a separator, and
  // any failure gives 1.
  if (Fio_FolderPath(folder, buf, OS_MAX_PATH) != 0) return 1;
  int nf = Len(buf), nn = Len(name);
  if (nf + nn >= OS_MAX_PATH) return 1;
  memcpy(buf + nf, name, (nn + 1) * sizeof(wch));
  return 0;
}

int Fio_FileExists(const wch* name, int folder) {
  wch path[OS_MAX_PATH];
  if (Fio_BuildPath(name, folder, path) != 0) return 0;
  // Existence is tested by opening the file, so a file that cannot be opened counts as absent.
  int h = Os_Open(path);
  if (h < 0) return 0;
  Os_Close(h);
  return 1;
}

i32 Fio_GetFileSize(const wch* name, int folder) {
  wch path[OS_MAX_PATH];
  if (Fio_BuildPath(name, folder, path) != 0) return 1;
  int h = Os_Open(path);
  if (h < 0) return -1;
  i64 n = Os_FileLength(h);
  Os_Close(h);
  if (n < 0) return -1;
  // A length above 0x7FFFFFFF is clamped so that the i32 stays positive; a failed open or length
  // gives -1.
  return n > 0x7FFFFFFF ? 0x7FFFFFFF : i32(n);
}

int Fio_MapFile(const wch* name, int folder, FioMapping* out) {
  *out = FioMapping{nullptr, 0, nullptr};
  wch path[OS_MAX_PATH];
  if (Fio_BuildPath(name, folder, path) != 0) return 1;
  return Os_MapFile(path, &out->data, &out->size, &out->view) == 0 ? 0 : 1;
}

void Fio_UnmapFile(FioMapping* m) {
  // The system unmap runs only when there is a view, and the reset makes a second call do nothing.
  if (m->view) Os_UnmapFile(m->view, m->size);
  *m = FioMapping{nullptr, 0, nullptr};
}

int Fio_GetFileTime(const wch* name, int folder, int* year, int* second, int* minute, int* hour, int* day,
                    int* month) {
  wch path[OS_MAX_PATH];
  if (Fio_BuildPath(name, folder, path) != 0) return 1;
  u16 d, t;
  if (Os_GetFileTime(path, &d, &t) != 0) return -1;
  // Unpacks the packed date word (bits 9..15 years since 1980, 5..8 month, 0..4 day) and time word
  // (11..15 hour, 5..10 minute, 0..4 seconds halved); a seconds field of 29 reads as 58.
  if (year) *year = 1980 + (d >> 9);
  if (month) *month = (d >> 5) & 15;
  if (day) *day = d & 31;
  if (hour) *hour = t >> 11;
  if (minute) *minute = (t >> 5) & 63;
  if (second) *second = (t & 31) * 2;
  return 0;
}

int Fio_SetFileTime(const wch* name, int folder, int year, int second, int minute, int hour, int day, int month) {
  wch path[OS_MAX_PATH];
  if (Fio_BuildPath(name, folder, path) != 0) return -1;
  // Each field is masked to its bit width, so an out-of-range value wraps instead of spilling into
  // its neighbour; odd seconds round down, so 59 is stored as 29 and reads back as 58.
  u16 d = u16((((year - 1980) & 127) << 9) | ((month & 15) << 5) | (day & 31));
  u16 t = u16(((hour & 31) << 11) | ((minute & 63) << 5) | ((second / 2) & 31));
  return Os_SetFileTime(path, d, t) == 0 ? 0 : -1;
}

int Fio_DeleteFile(const wch* name, int folder) {
  wch path[OS_MAX_PATH];
  if (Fio_BuildPath(name, folder, path) != 0) return 1;
  if (Os_Remove(path) == 0) return 0;
  // Gives 2 when the file exists but is not writable, which tells a read-only file apart from
  // other failures.
  if (Os_Access(path, OS_ACCESS_EXISTS) == 0 && Os_Access(path, OS_ACCESS_WRITE) != 0) return 2;
  return 1;
}

int Fio_RenameFile(const wch* oldName, const wch* newName, int folder) {
  wch from[OS_MAX_PATH], to[OS_MAX_PATH];
  if (Fio_BuildPath(oldName, folder, from) != 0 || Fio_BuildPath(newName, folder, to) != 0) return 1;
  // The source must be writable, otherwise 2 is given before any rename is tried.
  if (Os_Access(from, OS_ACCESS_WRITE) != 0) return 2;
  return Os_Rename(from, to) == 0 ? 0 : 1;
}

int Fio_CopyFile(const wch* sourcePath, const wch* targetPath) {
  // Both names are full paths. Return codes: 1 source, 2 target, 3 read or write error, 4 closing
  // the target failed.
  if (Fio_OpenRead(sourcePath, 0, FOLDER_FULLPATH) != 0) return 1;
  if (Fio_OpenWrite(targetPath, 0, FOLDER_FULLPATH) != 0) {
    Fio_CloseRead();
    return 2;
  }
  u8 chunk[4096];
  for (;;) {
    u32 n = Fio_ReadBlock(chunk, sizeof chunk);
    // Zero bytes ends the loop both at end of file and after a read error; the check below tells
    // the two apart.
    if (n == 0) break;
    if (Fio_WriteBlock(chunk, n) != 0) {
      Fio_CloseRead();
      Fio_CancelWrite();
      return 3;
    }
  }
  // A read error closes the read stream on its own: the copy is then short.
  if (!Fio_IsReadOpen()) {
    Fio_CancelWrite();
    return 3;
  }
  Fio_CloseRead();
  return Fio_CloseWrite() == 0 ? 0 : 4;
}

void Fio_StripExtension(wch* path) {
  int start = LastComponent(path);
  int dot = -1;
  for (int i = start; path[i]; ++i)
    if (path[i] == u'.') dot = i;
  // The search starts at the last component and needs dot > start, so a leading dot as in ".cfg"
  // is kept and "x.tar.gz" becomes "x.tar".
  if (dot > start) path[dot] = 0;
}

void Fio_AddExtension(wch* path, const wch* ext) {
  int start = LastComponent(path);
  // A last component that already has any dot is left as it is.
  for (int i = start; path[i]; ++i)
    if (path[i] == u'.') return;
  int n = Len(path);
  int ne = Len(ext);
  if (ext[0] != u'.') {
    if (n + 1 >= OS_MAX_PATH) return;
    path[n++] = u'.';
  }
  // An extension that is too long is cut so that the path with its zero fits OS_MAX_PATH units.
  if (n + ne >= OS_MAX_PATH) ne = OS_MAX_PATH - 1 - n;
  memcpy(path + n, ext, ne * sizeof(wch));
  path[n + ne] = 0;
}

int Fio_GetExtension(const wch* path, wch* buf) {
  int start = LastComponent(path);
  int dot = -1;
  for (int i = start; path[i]; ++i)
    if (path[i] == u'.') dot = i;
  if (dot < 0) {
    buf[0] = 0;
    return 1;
  }
  // Copied without its dot, up to the end of the path; buf must have room for it.
  int n = Len(path + dot + 1);
  memcpy(buf, path + dot + 1, (n + 1) * sizeof(wch));
  return 0;
}

int Fio_IsUtf16File(const wch* name, int folder) {
  // Any failure to open as FIO_UTF16LE counts as not UTF-16.
  if (Fio_OpenRead(name, FIO_UTF16LE, folder) != 0) return 0;
  Fio_CloseRead();
  return 1;
}

int Fio_ConvertToAnsi(const wch* name, int folder) {
  i32 size = Fio_GetFileSize(name, folder);
  if (size < 3) return 1;
  int r = Fio_OpenRead(name, FIO_UTF16LE, folder);
  if (r) return r;
  // Two bytes are left out of the size: a 10-byte file gives count 4 and a 20-byte buffer.
  u32 count = u32(size - 2) / 2;
  u32* chars = (u32*)Heap_Alloc(count * 4 + 4);
  if (!chars) {
    Fio_CloseRead();
    return 5;
  }
  u32 n = 0;
  for (; n < count; ++n) {
    r = Fio_ReadChar(&chars[n]);
    if (r == 1) break;  // marks inside the text are skipped, so fewer may come
    if (r) {
      Heap_Free(chars);
      return 3;
    }
  }
  Fio_CloseRead();
  // Written beside the old file and moved over it only when complete, so a
  // failure leaves the UTF-16 file as it was.
  if (Fio_OpenWrite(name, FIO_ANSI, folder) != 0) {
    Heap_Free(chars);
    return 6;
  }
  // Only the n characters actually read are written.
  for (u32 i = 0; i < n; ++i) {
    if (Fio_WriteChar(chars[i]) != 0) {
      Heap_Free(chars);
      Fio_CancelWrite();
      return 4;
    }
  }
  Heap_Free(chars);
  return Fio_CloseWrite() == 0 ? 0 : 4;
}
