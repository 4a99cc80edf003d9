// Path pieces that both Os_ layers share: splitting a path is the same text
// work on every system.
#include "platform/os.h"

#include <initializer_list>

#include "platform/str.h"

// Copies path[from, to) into out (when given); 1 when the piece is not empty.
static int Os_PathPiece(const wch* path, i32 from, i32 to, wch* out) {
  if (out) {
    Mem_CopyWide(out, path + from, to - from);
    out[to - from] = 0;
  }
  return to > from;
}

int Os_SplitPathWide(const wch* path, wch* drive, wch* folder, wch* name, wch* ext) {
  for (wch* out : {drive, folder, name, ext})
    if (out) out[0] = 0;
  const i32 n = path ? Str_Len(path) : 0;
  if (n >= OS_MAX_PATH) return 0;
  const i32 driveEnd = n >= 2 && path[1] == u':' ? 2 : 0;
  i32 folderEnd = driveEnd;
  for (i32 i = driveEnd; i < n; ++i)
    if (path[i] == u'\\' || path[i] == u'/') folderEnd = i + 1;
  i32 dot = n;
  for (i32 i = n - 1; i >= folderEnd; --i)
    if (path[i] == u'.') {
      dot = i;
      break;
    }
  int parts = 0;
  if (Os_PathPiece(path, 0, driveEnd, drive)) parts |= OS_PATH_DRIVE;
  if (Os_PathPiece(path, driveEnd, folderEnd, folder)) parts |= OS_PATH_FOLDER;
  if (Os_PathPiece(path, folderEnd, dot, name)) parts |= OS_PATH_NAME;
  if (Os_PathPiece(path, dot, n, ext)) parts |= OS_PATH_EXT;
  return parts;
}

// Only the wide splitter exists in this build: the 8-bit runtime path of
// Windows 95, 98 and Me is not built, so both families come here.
int Os_SplitPath(const wch* path, wch* drive, wch* folder, wch* name, wch* ext) {
  return Os_SplitPathWide(path, drive, folder, name, ext);
}
