#include "shell/file.h"

#include "model/genl.h"
#include "model/grid.h"
#include "model/layaddon.h"
#include "model/layfile.h"
#include "model/layprot.h"
#include "model/mcs.h"
#include "operation/clock.h"
#include "operation/dmsg.h"
#include "platform/fio.h"
#include "platform/msg.h"
#include "platform/os.h"
#include "platform/print.h"
#include "platform/str.h"
#include "platform/tim.h"
#include "render/cursor.h"
#include "render/daylight.h"
#include "render/img.h"
#include "render/map.h"
#include "resources/resid.h"
#include "shell/app.h"
#include "shell/bld.h"
#include "shell/bna.h"
#include "shell/cfg.h"
#include "shell/cmdmouse.h"
#include "shell/ewin.h"
#include "shell/help.h"
#include "shell/filedlg.h"
#include "shell/marks.h"
#include "shell/menu.h"
#include "shell/userfiles.h"
#include "shell/vwin.h"

// ---------------------------------------------------------------- options
static int g_fileBackups = 10;
static i32 g_fileAutoInterval;
static u32 g_fileAutoOptions;
static int g_fileRecentCount = 20;
static int g_fileWarnDatN = 1;
static int g_fileAddOnLoad = 2;
static int g_fileIncomplete;

int File_GetBackupCount(void) { return g_fileBackups; }

int File_SetBackupCount(int count) {
  if (count < 0 || count > 1000) return 1;
  g_fileBackups = count;
  return 0;
}

void File_GetAutoSave(i32* interval, u32* options) {
  if (interval) *interval = g_fileAutoInterval;
  if (options) *options = g_fileAutoOptions;
}

static void File_RestartAutoSave(void) {
  AutoSaveCountdown = g_fileAutoInterval > 0 ? g_fileAutoInterval : 0x7FFFFFFF;
}

int File_SetAutoSave(u32 options, i32 interval) {
  if (interval < 0 || interval > 86399) return 1;
  g_fileAutoInterval = interval;
  g_fileAutoOptions = options & (FILE_AUTO_MODIFIED_ONLY | FILE_AUTO_SIMULATED);
  File_RestartAutoSave();
  return 0;
}

int File_OptRecentFiles(int value) {
  if (value >= 0) {
    const int count = value & 0x7FFF;
    g_fileRecentCount = (count > MENU_RECENT_SLOTS ? MENU_RECENT_SLOTS : count) | (value & FILE_RECENT_TEST);
  }
  return g_fileRecentCount;
}

int File_OptWarnDatN(int op) {
  if (op == 1) g_fileWarnDatN = 1;
  if (op == 2) g_fileWarnDatN = 0;
  return g_fileWarnDatN ? 1 : 2;
}

// The option is the layout's own flag: changing it changes the layout.
int File_OptEmbedAddOns(int op) {
  const int was = Lay_AddOnsEmbedded();
  if ((op == 1 || op == 2) && (op == 1) != was) {
    Lay_SetAddOnsEmbedded(op == 1);
    Ewin_SetModified();
  }
  return Lay_AddOnsEmbedded();
}

int File_OptAddOnLoad(int value) {
  if (value == 1 || value == 2) g_fileAddOnLoad = value;
  return g_fileAddOnLoad;
}

u16 File_LayoutVersion(void) { return LayoutFileVersion; }

int File_LayoutIncomplete(void) { return g_fileIncomplete; }

// ---------------------------------------------------------------- names
enum : TextId {
  FILE_TXT_INFO_NAME = 11061,
  FILE_TXT_INFO_AUTHOR = 11062,
  FILE_TXT_LONG_NAME = 11126,
  FILE_TXT_BACKUP_DENIED = 11133,
  FILE_TXT_BACKUP_FAILED = 11134,
  FILE_TXT_BACKUP_ASK = 11135,
  FILE_TXT_OPEN_TITLE = 11200,
  FILE_TXT_OPEN_FILTER = 11203,
  FILE_TXT_SAVEAS_TITLE = 11220,
  FILE_TXT_SAVEAS_FILTER = 11223,
  FILE_TXT_OVERWRITE = 11023,
  FILE_TXT_ASK_SAVE = 11240,
  FILE_TXT_TEXT_TITLE = 11260,
  FILE_TXT_TEXT_FILTER = 11263,
  FILE_TXT_TEXT_NAME = 11022,
  FILE_TXT_PICTURE_TITLE = 11280,
  FILE_TXT_PICTURE_BOX_TITLE = 11281,
  FILE_TXT_PICTURE_FILTER = 11283
};

// The layout has no file yet: an empty name, or the untitled text that
// older layouts may carry.
static int File_Untitled(void) {
  return LayoutFileName[0] == 0 || Str_CompareEx(LayoutFileName, Lng_GetText(MENU_TEXT_UNTITLED), STR_CMP_NOCASE) == 0;
}

// Splits a full path into its folder (with the separator) and its name.
static void File_SplitPath(const wch* path, wch* folder, wch* name) {
  i32 cut = 0;
  for (i32 i = 0; path[i]; ++i)
    if (path[i] == u'\\' || path[i] == u'/' || path[i] == u':') cut = i + 1;
  Mem_CopyWide(folder, path, cut);
  folder[cut] = 0;
  Str_Copy(name, path + cut);
}

// The layout file's full path; 1 when it does not fit.
static int File_LayoutPath(wch* path) { return Fio_BuildPath(LayoutFileName, FOLDER_LAYOUTS, path); }

static void File_NameChanged(void) { Menu_SetWindowTitles(-1); }

// ---------------------------------------------------------------- backups
int File_BackupName(const wch* base, u32 n, wch* out) {
  wch buf[OS_MAX_PATH + 16];
  const int len = Fmt_Print(buf, OS_MAX_PATH + 16, u"%s.%03u.%s", base, n, u"nt2");
  if (len >= OS_MAX_PATH) return 1;
  Str_Copy(out, buf);
  return 0;
}

int File_MakeBackups(const wch* path, int count, int quiet) {
  if (count < 1) return 0;
  // Nothing to keep yet: a layout saved under a new name has no older file.
  if (Os_Access(path, OS_ACCESS_EXISTS) != 0) return 0;
  if (Str_Len(path) + 4 >= OS_MAX_PATH) {
    if (quiet) return 1;
    Msg_WarnId(FILE_MSG_LONG_NAME, FILE_TXT_LONG_NAME);
    return 0;
  }
  wch base[OS_MAX_PATH], from[OS_MAX_PATH], to[OS_MAX_PATH];
  Str_Copy(base, path);
  Fio_StripExtension(base);
  if (File_BackupName(base, u32(count - 1), to) != 0) return quiet ? 1 : 0;
  if (Fio_DeleteFile(to, FOLDER_FULLPATH) == 2) {
    if (quiet) return 1;
    Msg_ErrorId(FILE_MSG_BACKUP_DENIED, FILE_TXT_BACKUP_DENIED);
  }
  // A backup that stays where it was because it cannot be moved up would be
  // overwritten by the next one moved or copied onto its name: the
  // rotation stops there and counts as a backup that cannot be made.
  int moved = 1;
  for (int i = count - 1; i >= 1 && moved; --i)
    if (File_BackupName(base, u32(i - 1), from) == 0 && File_BackupName(base, u32(i), to) == 0 &&
        Fio_RenameFile(from, to, FOLDER_FULLPATH) != 0 && Os_Access(from, OS_ACCESS_EXISTS) == 0)
      moved = 0;
  // A copy, not a move: the layout file keeps its name until the new one
  // replaces it whole, so a failed save leaves it where it was.
  if (moved && File_BackupName(base, 0, to) == 0 && Fio_CopyFile(path, to) == 0) return 0;
  if (quiet) return 1;
  wch text[600];
  Fmt_Print(text, 600, u"%s\n%s", Lng_GetText(FILE_TXT_BACKUP_FAILED), Lng_GetText(FILE_TXT_BACKUP_ASK));
  return Msg_Ask(FILE_MSG_BACKUP_ASK, text, 0) == 3 ? 0 : 1;
}

// ---------------------------------------------------------------- file dialog
int File_FileDialog(TextId title, TextId second, u16 help, int save, FileOptionsFn options, int folder,
                    const wch* startPath, wch* path, const wch* defaultExtension, TextId filter) {
  wch start[OS_MAX_PATH] = {0}, name[OS_MAX_PATH] = {0};
  if (startPath && startPath[0]) File_SplitPath(startPath, start, name);
  if (!start[0]) Fio_FolderPath(folder, start, OS_MAX_PATH);
  Str_Copy(path, name);
  OsFileDialog d = {};
  d.owner = g_appFrame;
  if (g_activeViewSlot >= 0 && g_activeViewSlot < MAP_VIEWS && g_mapViews[g_activeViewSlot].window)
    d.owner = g_mapViews[g_activeViewSlot].window;
  d.save = save;
  d.title = Lng_GetText(title);
  d.filter = Lng_GetText(filter);
  d.defaultExtension = defaultExtension;
  d.folder = start;
  FileHookData hook = {u16(second), help, options};
  d.hook = File_HookProc();
  d.hookData = &hook;
  d.hookTemplate = IDD_FILE_HOOK;
  ++g_appModalDepth;
  const int chosen = Os_FileDialog(&d, path);
  --g_appModalDepth;
  return chosen ? 2 : 1;
}

// ---------------------------------------------------------------- open
// Views are drawn anew once the layout under them changed.
void File_RedrawAllViews(void) {
  for (int v = 0; v < MAP_VIEWS; ++v)
    if (g_mapViews[v].window) Map_RedrawView(v);
  Map_InvalidateViews(MAP_INVALIDATE_FRAME | MAP_INVALIDATE_VIEWS);
}

void File_ReloadUserGraphics(void) {
  if (Lay_ReloadUserGraphics(LAY_SLOTS_ELEMENTS, 1) == 0) Lay_ReloadUserGraphics(LAY_SLOTS_VEHICLES, 1);
}

static void File_NewLayout(void);

// The load between its question and its report: the folder becomes the
// file's, the simulation stops and drawing waits while the loader runs.
static int File_LoadIn(const wch* folder, const wch* name, int modifiedBefore) {
  wch oldFolder[OS_MAX_PATH];
  Fio_FolderPath(FOLDER_LAYOUTS, oldFolder, OS_MAX_PATH);
  Fio_SetFolderPath(FOLDER_LAYOUTS, folder);
  Lay_Busy(1);
  const int ran = SimRunFlag;
  Ewin_RunStop(EWIN_RUN_STOP);
  App_SuspendDrawing(0);
  const int r = Lay_LoadFile(name);
  if (r != LAY_LOAD_OK && r != LAY_LOAD_WARNINGS) {
    Fio_SetFolderPath(FOLDER_LAYOUTS, oldFolder);
    // The layout the user had stays, with its unsaved changes still marked,
    // even when the question before the load was answered "do not save".
    if (Lay_LastLoadKeptLayout() && modifiedBefore) Ewin_SetModified();
    else Ewin_ClearModified();
  } else {
    Ewin_ClearModified();
    // The messages of the layout before point at its cells: where the new
    // layout's messages came up at those cells they would be taken as known.
    Dmsg_Clear();
    // The interval counts from the layout now in memory: an auto-save or a
    // backup rotation right after the open would save what was just read.
    File_RestartAutoSave();
  }
  Lay_Busy(0);
  if (r >= LAY_LOAD_NO_TRAILER) {
    g_fileIncomplete = 1;
    if (!Lay_LastLoadKeptLayout()) File_NewLayout();
  }
  App_SuspendDrawing(1);
  Disp_UpdateDaylightPhase();
  File_RedrawAllViews();
  // A load that found flagged trains or unconverted ramps stopped the run
  // for the user to see them first.
  if (ran && !Lay_LastLoadStoppedRun()) Ewin_RunStop(EWIN_RUN_START);
  Lay_ReportLoadResult(r);
  if (r == LAY_LOAD_OK || r == LAY_LOAD_WARNINGS) {
    // The view shows the cell the layout's cursor was left on, not its
    // remembered corner alone, which may leave the cursor cut off.
    const int v = g_activeViewSlot;
    if (v >= 0 && v < MAP_VIEWS && g_mapViews[v].window)
      Ewin_CentreOnCell(v, g_mapViews[v].cursorX, g_mapViews[v].cursorY, g_mapViews[v].level);
    wch path[OS_MAX_PATH];
    if (File_LayoutPath(path) == 0) {
      Menu_RecentAdd(path);
      Menu_RecentBuild(MENU_ALL_SLOTS);
    }
  }
  File_NameChanged();
  return r;
}

static void File_ReportMissing(u32 number, const wch* path) {
  wch text[OS_MAX_PATH + 200];
  Fmt_Print(text, OS_MAX_PATH + 200, u"%s%s\"", Lng_GetText(FILE_TEXT_NOT_FOUND), path);
  Msg_ErrorText(number, text);
}

int File_Load(const wch* path) {
  wch folder[OS_MAX_PATH], name[OS_MAX_PATH];
  File_SplitPath(path, folder, name);
  if (!folder[0]) Fio_FolderPath(FOLDER_LAYOUTS, folder, OS_MAX_PATH);
  return File_LoadIn(folder, name, Ewin_IsModified());
}

// Asks, then loads the file at path.
static void File_OpenPath(const wch* path) {
  if (Lay_PathMissing(path)) {
    File_ReportMissing(FILE_MSG_OPEN_MISSING, path);
    return;
  }
  const int modifiedBefore = Ewin_IsModified();
  if (!File_AskSaveChanges()) return;
  wch folder[OS_MAX_PATH], name[OS_MAX_PATH];
  File_SplitPath(path, folder, name);
  File_LoadIn(folder, name, modifiedBefore);
}

void File_Open(const wch* start) {
  wch path[OS_MAX_PATH];
  if (File_FileDialog(FILE_TXT_OPEN_TITLE, FILE_TEXT_OPEN_HINT, FILE_HELP_OPEN_LAYOUT, 0, nullptr, FOLDER_LAYOUTS, start,
                      path, u"nt3", FILE_TXT_OPEN_FILTER) != 2)
    return;
  File_OpenPath(path);
}

void File_OpenRecent(int id) {
  wch path[MENU_RECENT_LEN];
  if (Menu_RecentGet(path, id) != 0) return;
  File_OpenPath(path);
}

// ---------------------------------------------------------------- save
// Writes the layout to its name, with backups when asked (quiet: no
// message at all). 0 saved.
// A failed auto-save is said once, not at every interval, until a save
// succeeds again.
static int g_fileAutoSaveFailed;

static int File_Write(int backups, int quiet) {
  wch path[OS_MAX_PATH];
  if (File_LayoutPath(path) != 0) {
    if (!quiet) Msg_WarnId(FILE_MSG_LONG_NAME, FILE_TXT_LONG_NAME);
    return 1;
  }
  if (backups && File_MakeBackups(path, g_fileBackups, quiet) != 0) return 1;
  wch folder[OS_MAX_PATH];
  Fio_FolderPath(FOLDER_LAYOUTS, folder, OS_MAX_PATH);
  int r;
  if (quiet) {
    r = Lay_WriteFile(folder, nullptr);
    r = (r == LAY_SAVE_OK || r == LAY_SAVE_ADDON_NOT_STORED) ? 0 : 1;
  } else {
    r = Lay_Save(folder, nullptr);
  }
  if (r == 0) g_fileAutoSaveFailed = 0;
  File_NameChanged();
  return r;
}

#ifdef ORBA_VIEWER
static const int kFileViewer = 1;
#else
static const int kFileViewer = 0;
#endif

int File_Save(void) {
  if (kFileViewer) {
    Msg_ErrorId(FILE_MSG_VIEWER_ONLY, MSG_TEXT_VIEWER_ONLY);
    return 1;
  }
  if (File_Untitled()) return File_SaveAs();
  if (Lay_MaySave() != 0) return 1;
  return File_Write(1, 0);
}

int File_SaveAs(void) {
  if (kFileViewer) {
    Msg_ErrorId(FILE_MSG_VIEWER_ONLY, MSG_TEXT_VIEWER_ONLY);
    return 1;
  }
  if (Lay_MaySave() != 0) return 1;
  wch start[OS_MAX_PATH] = {0};
  if (!File_Untitled()) File_LayoutPath(start);
  wch path[OS_MAX_PATH];
  if (File_FileDialog(FILE_TXT_SAVEAS_TITLE, FILE_TEXT_SAVE_HINT, FILE_HELP_SAVE_LAYOUT, 1, nullptr, FOLDER_LAYOUTS, start,
                      path, u"nt3", FILE_TXT_SAVEAS_FILTER) != 2)
    return 1;
  if (Os_Access(path, OS_ACCESS_EXISTS) == 0) {
    wch text[OS_MAX_PATH + 200];
    Fmt_Print(text, OS_MAX_PATH + 200, u"%s %s", path, Lng_GetText(FILE_TXT_OVERWRITE));
    if (Msg_Ask(FILE_MSG_OVERWRITE_ASK, text, 0) != 3) return 1;
  }
  wch oldFolder[OS_MAX_PATH], oldName[OS_MAX_PATH], folder[OS_MAX_PATH], name[OS_MAX_PATH];
  Fio_FolderPath(FOLDER_LAYOUTS, oldFolder, OS_MAX_PATH);
  Str_Copy(oldName, LayoutFileName);
  File_SplitPath(path, folder, name);
  Fio_SetFolderPath(FOLDER_LAYOUTS, folder);
  Str_Copy(LayoutFileName, name);
  File_NameChanged();
  if (File_Write(0, 0) == 0) {
    Menu_RecentAdd(path);
    Menu_RecentBuild(MENU_ALL_SLOTS);
    return 0;
  }
  // The layout stays what it was: its file is the one it came from.
  Fio_SetFolderPath(FOLDER_LAYOUTS, oldFolder);
  Str_Copy(LayoutFileName, oldName);
  File_NameChanged();
  return 1;
}

int File_AutoSave(void) {
  if (kFileViewer || g_fileAutoInterval == 0) return 1;
  AutoSaveCountdown = g_fileAutoInterval;
  if ((g_fileAutoOptions & FILE_AUTO_MODIFIED_ONLY) && !Ewin_IsModified()) return 1;
  if (File_Untitled()) return 1;
  // Whatever would need a question (the protection code, converting an
  // older layout) waits for the user's own save.
  if (Lay_MaySaveQuietly() != 0) return 1;
  if (File_Write(1, 1) == 0) return 0;
  if (!g_fileAutoSaveFailed) {
    g_fileAutoSaveFailed = 1;
    wch path[OS_MAX_PATH], text[OS_MAX_PATH + 100];
    if (File_LayoutPath(path) != 0) Str_Copy(path, LayoutFileName);
    Fmt_Print(text, OS_MAX_PATH + 100, u"%s \"%s\"", Lng_GetText(MSG_TEXT_FILE_WRITE_FAILED), path);
    Msg_ErrorText(LAY_MSG_SAVE_WRITE_FAILED, text);
  }
  return 2;
}

// ---------------------------------------------------------------- new layout
void File_ResetLayoutState(void) {
  File_RestartAutoSave();
  for (int v = 0; v < MAP_VIEWS; ++v) {
    MapView& m = g_mapViews[v];
    m.cursorX = MARK_CLEAR_XY;
    m.cursorY = MARK_CLEAR_XY;
    m.level = 0;
    m.originX = MARK_CLEAR_XY - m.visWidth / 2;
    m.originY = MARK_CLEAR_XY - m.visHeight / 2;
    if (m.window) {
      Map_UpdateVisible(v);
      Vwin_PlatformShowPosition(v);
    }
  }
  Ewin_ClearMarks();
  Ewin_SetHome(MARK_CLEAR_XY, MARK_CLEAR_XY, 0);
  Ewin_SetSelection(MARK_CLEAR_XY, MARK_CLEAR_XY, 0, 0, 0, MARK_CLEAR_XY, MARK_CLEAR_XY);
  Ewin_SelectionShown(EWIN_SEL_CLEAR_QUIET);
  Bld_SetLastLineEnd(MARK_CLEAR_XY, MARK_CLEAR_XY);
  Clk_SetSpeed(-3);
  Clk_Reset();
  Clk_ResetRate();
  Genl_SetKeptFlags(0);
  Dmsg_Clear();
  Rnd_SetLayoutSeed(-1);
  Disp_ResetDaylight();
  Ewin_ClearModified();
  LayoutFileVersion = 0;
  LayoutFileName[0] = 0;
  Lng_SetGeneralInfo(0, Lng_GetText(FILE_TXT_INFO_NAME));
  Lng_SetGeneralInfo(2, Lng_GetText(FILE_TXT_INFO_NAME));
  Lng_SetGeneralInfo(1, Lng_GetText(FILE_TXT_INFO_AUTHOR));
  Lay_ClearProtectCode();
  File_ClearFileLists();
  // The simulation keeps its run state: a new layout does not start it.
  File_NameChanged();
}

void File_ClearFileLists(void) { File_ClearUserFileNames(); }

// The new empty layout, without the question; a load that could not keep
// the old layout keeps its incomplete mark through it.
static void File_NewLayout(void) {
  File_ResetLayoutState();
  Lay_ClearLayout();
  // The slots of the layout before hold its graphics until they are
  // loaded again from the now empty names.
  File_ReloadUserGraphics();
  Disp_UpdateDaylightPhase();
  File_RedrawAllViews();
}

void File_New(void) {
  if (!File_AskSaveChanges()) return;
  g_fileIncomplete = 0;
  File_NewLayout();
}

// ---------------------------------------------------------------- question
int File_AskSaveChanges(void) {
  if (Dmsg_Count() > 0 && !File_AskPendingMessages()) return 0;
  if (kFileViewer || !Ewin_IsModified()) return 1;
  wch name[OS_MAX_PATH];
  if (File_Untitled()) Str_Copy(name, Lng_GetText(MENU_TEXT_UNTITLED));
  else if (File_LayoutPath(name) != 0) Str_Copy(name, LayoutFileName);
  wch text[OS_MAX_PATH + 300];
  Fmt_Print(text, OS_MAX_PATH + 300, Lng_GetFormat(FILE_TXT_ASK_SAVE, "s"), name);
  switch (Msg_Ask(FILE_MSG_SAVE_ASK, text, 0)) {
    case 3:
      if (File_Save() != 0) return 0;
      Ewin_ClearModified();
      return 1;
    case 4: Ewin_ClearModified(); return 1;
    default: return 0;
  }
}

// ---------------------------------------------------------------- settings
// The command and the exit save the settings through their owner, which
// also says why a file could not be written.
int File_SaveSettings(void) { return Cfg_SaveSettings(); }

// ---------------------------------------------------------------- language and help files
// The name to keep: bare when the file lies in the program folder.
static void File_ProgramRelative(const wch* path, wch* out) {
  wch folder[OS_MAX_PATH], name[OS_MAX_PATH], program[OS_MAX_PATH];
  File_SplitPath(path, folder, name);
  if (Fio_FolderPath(FOLDER_PROGRAM, program, OS_MAX_PATH) == 0 &&
      Str_CompareEx(folder, program, STR_CMP_NOCASE) == 0)
    Str_Copy(out, name);
  else
    Str_Copy(out, path);
}

void File_ChooseLanguage(int kind) {
  wch path[OS_MAX_PATH], name[OS_MAX_PATH];
  if (File_FileDialog(kind ? FILE_TEXT_LANGUAGE_TITLE : FILE_TEXT_VIEWER_LANGUAGE_TITLE, FILE_TEXT_LANGUAGE_HINT,
                      kind ? FILE_HELP_LANGUAGE_COLOUR : FILE_HELP_VIEWER_LANGUAGE, 0, nullptr, FOLDER_PROGRAM, nullptr, path,
                      kind ? u"lng" : u"lnv", kind ? FILE_TEXT_LANGUAGE_FILTER : FILE_TEXT_VIEWER_LANGUAGE_FILTER) != 2)
    return;
  File_ProgramRelative(path, name);
  switch (Lng_LoadFile(name, kind ? 1 : 0)) {
    case 0:
      Cfg_SetLanguageFile(kind ? 0 : 1, name);
      Menu_SetWindowTitles(-1);
      for (int v = 0; v < MAP_VIEWS; ++v) Cmd_SetViewMenuTexts(v);
      Map_InvalidateViews(MAP_INVALIDATE_FRAME | MAP_INVALIDATE_VIEWS);
      break;
    // The old texts stay.
    case 1:
    case 2:
      Msg_ErrorId(FILE_MSG_LANGUAGE_UNREADABLE, FILE_TEXT_LANGUAGE_UNREADABLE);
      break;
    case 3:
      Msg_ErrorId(FILE_MSG_LANGUAGE_BAD_LINE, FILE_TEXT_LANGUAGE_BAD_LINE);
      break;
    default:
      Msg_ErrorId(FILE_MSG_NO_MEMORY, MSG_TEXT_NO_MEMORY);
      break;
  }
}

void File_ChooseHelpFile(void) {
  wch path[OS_MAX_PATH], name[OS_MAX_PATH];
  if (File_FileDialog(FILE_TEXT_HELP_FILE_TITLE, FILE_TEXT_HELP_FILE_HINT, FILE_HELP_HELP_FILE, 0, nullptr,
                      FOLDER_PROGRAM, nullptr, path, u"chm", FILE_TEXT_HELP_FILE_FILTER) != 2)
    return;
  File_ProgramRelative(path, name);
  if (!name[0]) {
    Msg_WarnId(FILE_MSG_NO_HELP_FILE, FILE_TEXT_NO_HELP_FILE);
    return;
  }
  Cfg_SetLanguageFile(2, name);
  // The open help windows show the old file.
  Help_Show(HELP_ID_CLOSE_ALL);
}

// ---------------------------------------------------------------- exports
static int File_AskOverwrite(u32 number, const wch* path) {
  if (Os_Access(path, OS_ACCESS_EXISTS) != 0) return 1;
  wch text[OS_MAX_PATH + 200];
  Fmt_Print(text, OS_MAX_PATH + 200, u"%s %s", path, Lng_GetText(FILE_TXT_OVERWRITE));
  return Msg_Ask(number, text, 0) == 3;
}

void File_ExportText(void) {
  wch path[OS_MAX_PATH];
  if (File_FileDialog(FILE_TXT_TEXT_TITLE, FILE_TEXT_SAVE_HINT, FILE_HELP_EXPORT_TEXT, 1, File_TextExportOptions,
                      FOLDER_EXPORTS, Lng_GetText(FILE_TXT_TEXT_NAME), path, u"dat", FILE_TXT_TEXT_FILTER) != 2)
    return;
  if (!File_AskOverwrite(FILE_MSG_TEXT_OVERWRITE_ASK, path)) return;
  Lay_Busy(1);
  const int r = Lay_ExportText(path);
  Lay_Busy(0);
  switch (r) {
    case 1:
      Msg_ErrorId(FILE_MSG_TEXT_WRITE_ERROR, MSG_TEXT_FILE_WRITE_FAILED);
      break;
    case 2:
      Msg_ErrorId(FILE_MSG_TEXT_WRITE_PARTLY, MSG_TEXT_FILE_WRITE_PARTLY);
      break;
    case 3:
      Msg_ErrorId(FILE_MSG_TEXT_CREATE_FAILED, MSG_TEXT_FILE_CREATE_FAILED);
      break;
    case 4:
      Msg_ErrorId(FILE_MSG_TEXT_CLOSE_ERROR, MSG_TEXT_FILE_CLOSE_FAILED);
      break;
    case 5:
      Msg_ErrorId(FILE_MSG_TEXT_CLOSE_PARTLY, MSG_TEXT_FILE_CLOSE_PARTLY);
      break;
  }
}

static wch g_filePictureExt[8] = u"pcx";

void File_ExportPicture(void) {
  if (Grid_IsEmpty()) return;
  const int box = Ewin_SelectionShown(EWIN_SEL_QUERY);
  wch start[OS_MAX_PATH];
  Fmt_Print(start, OS_MAX_PATH, u"*.%s", g_filePictureExt);
  wch path[OS_MAX_PATH];
  if (File_FileDialog(box ? FILE_TXT_PICTURE_BOX_TITLE : FILE_TXT_PICTURE_TITLE, FILE_TEXT_SAVE_HINT, FILE_HELP_EXPORT_PICTURE, 1,
                      File_PictureOptions, FOLDER_PICTURES, start, path, g_filePictureExt, FILE_TXT_PICTURE_FILTER) != 2)
    return;
  if (!File_AskOverwrite(FILE_MSG_PICTURE_OVERWRITE_ASK, path)) return;
  Lay_Busy(1);
  if (box) Ewin_SelectionShown(EWIN_SEL_HIDE);
  wch ext[OS_MAX_PATH];
  if (Fio_GetExtension(path, ext) == 0 && Str_Len(ext) < 8) Str_Copy(g_filePictureExt, ext);
  const int bmp = Str_CompareEx(ext, u"bmp", STR_CMP_NOCASE) == 0;
  ImgBox area;
  Ewin_GetSelection(&area.x1, &area.y1, &area.level1, &area.level2, &area.y2, &area.x2);
  const int r = bmp ? Img_ExportBmp(path, box ? &area : nullptr) : Img_ExportPcx(path, box ? &area : nullptr);
  if (box) Ewin_SelectionShown(EWIN_SEL_SHOW);
  Lay_Busy(0);
  switch (r) {
    case 1:
      Msg_ErrorId(FILE_MSG_PICTURE_WRITE_ERROR, MSG_TEXT_FILE_WRITE_FAILED);
      break;
    case 2:
      Msg_ErrorId(FILE_MSG_PICTURE_WRITE_PARTLY, MSG_TEXT_FILE_WRITE_PARTLY);
      break;
    case 3:
      Msg_ErrorId(FILE_MSG_PICTURE_CREATE_FAILED, MSG_TEXT_FILE_CREATE_FAILED);
      break;
    case 4:
      Msg_ErrorId(FILE_MSG_PICTURE_CLOSE_ERROR, MSG_TEXT_FILE_CLOSE_FAILED);
      break;
    case 5:
      Msg_ErrorId(FILE_MSG_PICTURE_CLOSE_PARTLY, MSG_TEXT_FILE_CLOSE_PARTLY);
      break;
    case IMG_EMPTY: break;
  }
}

// ---------------------------------------------------------------- drawing scripts

void File_ImportScript(void) {
  wch path[OS_MAX_PATH];
  if (File_FileDialog(FILE_TEXT_SCRIPT_TITLE, FILE_TEXT_OPEN_HINT, FILE_HELP_SCRIPT, 0, nullptr, FOLDER_SCRIPTS,
                      nullptr, path, u"bna", FILE_TEXT_SCRIPT_FILTER) != 2)
    return;
  if (!Fio_FileExists(path, FOLDER_FULLPATH)) {
    wch text[OS_MAX_PATH + 200];
    Fmt_Print(text, OS_MAX_PATH + 200, u"%s%s\"", Lng_GetText(FILE_TEXT_NOT_FOUND), path);
    Msg_ErrorText(FILE_MSG_SCRIPT_NOT_FOUND, text);
    return;
  }
  Cur_SetState(CUR_WAIT_BEGIN);
  Msg_InfoOpen(Lng_GetText(BLD_TEXT_LINE_DRAWING), Lng_GetText(BLD_TEXT_LINE_TITLE), 0, 0);
  const int ran = SimRunFlag;
  Ewin_RunStop(EWIN_RUN_STOP);
  App_SuspendDrawing(0);
  Bna_Import(path);
  Grid_UpdateExtent(0, 0, 0, 0);
  App_SuspendDrawing(1);
  // The run goes on as it was: an import loads no layout, so what the last
  // layout load decided about the run has no say here.
  if (ran) Ewin_RunStop(EWIN_RUN_START);
  Msg_InfoClose();
  Cur_SetState(CUR_WAIT_END);
  Mcs_Revalidate(-1, nullptr);
  File_RedrawAllViews();
}
