#include "shell/cfgplace.h"

#include "platform/fio.h"
#include "platform/fmt.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/os.h"
#include "platform/print.h"
#include "platform/str.h"
#include "shell/cfg.h"

#ifdef ORBA_VIEWER
// The viewer keeps settings of its own, and starts on the simulator's where
// its folder holds no file of its own; it writes only its own file.
static const wch kCfgName[] = u"orbaview.ini";
static const wch kCfgOtherName[] = u"orba.ini";
#else
static const wch kCfgName[] = u"orba.ini";
static const wch kCfgOtherName[] = u"";
#endif

static wch g_cfgFolder[OS_MAX_PATH];
static wch g_cfgFileName[OS_MAX_PATH];  // empty: kCfgName
const wch* Cfg_FileName(void) { return g_cfgFileName[0] ? g_cfgFileName : kCfgName; }

// ---------------------------------------------------------------- place
// The settings file in folder (with its separator) under the program's own
// name, or, when that is missing, under the other program's name (the
// viewer's first look, then the simulator's); 0 with the path, 1 when
// neither is there or the path is too long.
static int Cfg_FileIn(const wch* folder, wch* path) {
  const wch* names[2] = {kCfgName, kCfgOtherName};
  for (const wch* name : names) {
    if (!name[0] || Fmt_Print(path, OS_MAX_PATH, u"%s%s", folder, name) >= OS_MAX_PATH - 1) continue;
    if (Os_Access(path, OS_ACCESS_EXISTS) == 0) return 0;
  }
  return 1;
}

// 1 when a file can be made in folder (a probe written and removed).
static int Cfg_FolderWritable(const wch* folder) {
  wch probe[OS_MAX_PATH];
  if (Fmt_Print(probe, OS_MAX_PATH, u"%s~orbacfg.tmp", folder) >= OS_MAX_PATH - 1) return 0;
  const int h = Os_Create(probe);
  if (h < 0) return 0;
  Os_Close(h);
  Os_Remove(probe);
  return 1;
}

void Cfg_Folder(wch* folder) {
  if (Fio_FolderPath(FOLDER_SETTINGS, folder, OS_MAX_PATH) == 0 && folder[0]) return;
  if (g_cfgFolder[0]) {
    Str_Copy(folder, g_cfgFolder);
    return;
  }
  Fio_FolderPath(FOLDER_PROGRAM, folder, OS_MAX_PATH);
}

void Cfg_SettleFolder(void) {
  wch given[OS_MAX_PATH], program[OS_MAX_PATH];
  g_cfgFolder[0] = 0;
  if (Fio_FolderPath(FOLDER_SETTINGS, given, OS_MAX_PATH) == 0 && given[0]) {
    Str_Copy(g_cfgFolder, given);
    return;
  }
  if (Fio_FolderPath(FOLDER_PROGRAM, program, OS_MAX_PATH) != 0) program[0] = 0;
  if (Cfg_FolderWritable(program)) {
    Str_Copy(g_cfgFolder, program);
    return;
  }
  wch own[OS_MAX_PATH];
  if (Os_GetAppDataFolder(own, OS_MAX_PATH - 8) != 0) {
    Str_Copy(g_cfgFolder, program);
    return;
  }
  Str_Append(own, u"ORBA\\");
  Os_CreateFolder(own);
  Str_Copy(g_cfgFolder, own);
  wch from[OS_MAX_PATH], to[OS_MAX_PATH];
  if (Fmt_Print(to, OS_MAX_PATH, u"%s%s", own, kCfgName) < OS_MAX_PATH - 1 && Os_Access(to, OS_ACCESS_EXISTS) != 0 &&
      Cfg_FileIn(program, from) == 0)
    Fio_CopyFile(from, to);
}

int Cfg_SetPath(const wch* given) {
  wch full[OS_MAX_PATH], drive[OS_MAX_PATH], folder[OS_MAX_PATH], name[OS_MAX_PATH], ext[OS_MAX_PATH];
  if (!given || !given[0] || !Os_FullPath(full, given, OS_MAX_PATH)) return 1;
  const int parts = Os_SplitPath(full, drive, folder, name, ext);
  if (!parts || Str_Len(drive) + Str_Len(folder) >= OS_MAX_PATH - 1 || Str_Len(name) + Str_Len(ext) >= OS_MAX_PATH)
    return 1;
  wch where[OS_MAX_PATH];
  Fmt_Print(where, OS_MAX_PATH, u"%s%s", drive, folder);
  if (where[0]) Fio_SetFolderPath(FOLDER_SETTINGS, where);
  Fmt_Print(g_cfgFileName, OS_MAX_PATH, u"%s%s", name, ext);
  return 0;
}

int Cfg_Path(wch* path) {
  wch folder[OS_MAX_PATH];
  Cfg_Folder(folder);
  return Fmt_Print(path, OS_MAX_PATH, u"%s%s", folder, Cfg_FileName()) >= OS_MAX_PATH - 1 ? 1 : 0;
}

int Cfg_ReadPath(wch* path) {
  if (Cfg_Path(path) != 0) return 1;
  // A file that switch /I named is read under that name only.
  if (g_cfgFileName[0]) return 0;
  wch folder[OS_MAX_PATH], found[OS_MAX_PATH];
  Cfg_Folder(folder);
  if (Cfg_FileIn(folder, found) == 0) Str_Copy(path, found);
  return 0;
}

// ---------------------------------------------------------------- earlier versions
// The recorded install folders of earlier versions, newest first, and the
// fixed folders of the oldest ones.
static const wch* const kCfgOldValues[] = {u"O385_PFAD", u"O384_PFAD", u"O383_PFAD", u"O381_PFAD", u"O380_PFAD", u"O375_PFAD"};
static const wch* const kCfgOldFixed[] = {u"C:\\ORBA375\\ORBA.INI", u"C:\\ORBA370\\ORBA.INI", u"C:\\ORBA359\\ORBA.INI"};

// Folders compared as the user sees them: case, leading blanks and a closing
// separator do not matter.
static int Cfg_SameFolder(const wch* a, const wch* b) {
  while (*a == u' ') ++a;
  while (*b == u' ') ++b;
  wch x[OS_MAX_PATH], y[OS_MAX_PATH];
  Fmt_Print(x, OS_MAX_PATH, u"%s", a);
  Fmt_Print(y, OS_MAX_PATH, u"%s", b);
  wch* both[2] = {x, y};
  for (wch* f : both) {
    i32 n = Str_Len(f);
    if (n > 0 && (f[n - 1] == u'\\' || f[n - 1] == u'/')) f[n - 1] = 0;
  }
  return Str_CompareEx(x, y, STR_CMP_NOCASE) == 0;
}

int Cfg_FindOldSettings(wch* found) {
  found[0] = 0;
  wch given[OS_MAX_PATH], program[OS_MAX_PATH], path[OS_MAX_PATH];
  if (Fio_FolderPath(FOLDER_SETTINGS, given, OS_MAX_PATH) == 0 && given[0]) return 0;
  if (Fio_FolderPath(FOLDER_PROGRAM, program, OS_MAX_PATH) != 0) program[0] = 0;
  int here = Cfg_ReadPath(path) == 0 && Os_Access(path, OS_ACCESS_EXISTS) == 0;
  wch recorded[OS_MAX_PATH];
  if (Os_GetUserValue(kCfgOldValues[0], recorded, OS_MAX_PATH) != 0) recorded[0] = 0;
  const int differs = !Cfg_SameFolder(recorded, program);
  int elsewhere = 0;
  for (const wch* name : kCfgOldValues) {
    if (here || elsewhere) break;
    wch folder[OS_MAX_PATH];
    if (Os_GetUserValue(name, folder, OS_MAX_PATH) != 0) continue;
    const i32 n = Str_Len(folder);
    if (n < 1 || n > 239 || Str_Len(program) >= 240) continue;
    const int closed = folder[n - 1] == u'\\' || folder[n - 1] == u'/';
    if (!closed) Str_Append(folder, u"\\");
    if (Cfg_FileIn(folder, path) != 0) continue;
    if (differs) {
      elsewhere = 1;
      Str_Copy(found, path);
    } else {
      here = 1;
    }
  }
  for (const wch* fixed : kCfgOldFixed) {
    if (here || elsewhere) break;
    if (Os_Access(fixed, OS_ACCESS_EXISTS) != 0) continue;
    elsewhere = 1;
    Str_Copy(found, fixed);
  }
  if (differs && program[0]) Os_SetUserValue(kCfgOldValues[0], program);
  return elsewhere;
}

void Cfg_OfferOldSettings(void) {
  wch old[OS_MAX_PATH], text[OS_MAX_PATH + 300], to[OS_MAX_PATH];
  if (!Cfg_FindOldSettings(old)) return;
  Fmt_Print(text, OS_MAX_PATH + 300, u"%s (\"%s\")", Lng_GetText(CFG_TEXT_OFFER_OLD), old);
  if (Msg_Box(text, Lng_GetText(CFG_TEXT_OLD_TITLE), CFG_MSG_OFFER_OLD, 3) != 3) return;
  if (Cfg_Path(to) != 0 || Fio_CopyFile(old, to) != 0) Msg_WarnId(CFG_MSG_OLD_NOT_COPIED, CFG_TEXT_OLD_NOT_COPIED);
}
