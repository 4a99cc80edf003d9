#include "model/layfile.h"

#include "model/dep.h"
#include "model/dwx.h"
#include "model/genl.h"
#include "model/grid.h"
#include "model/hst.h"
#include "model/infp.h"
#include "model/layaddon.h"
#include "model/laymod.h"
#include "model/laylevels.h"
#include "model/layprot.h"
#include "model/layver.h"
#include "model/lfst.h"
#include "model/line.h"
#include "model/logp.h"
#include "model/mcs.h"
#include "model/prlb.h"
#include "model/rngp.h"
#include "model/tp.h"
#include "model/txt.h"
#include "platform/fio.h"
#include "platform/heap.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/os.h"
#include "platform/print.h"
#include "platform/str.h"

u16 LayoutFileVersion;
wch LayoutFileName[OS_MAX_PATH];
int LayoutLoadErrorFlag;
int Lay_LoadErrorFlag(void) { return LayoutLoadErrorFlag; }

static const u8 kLayMagic[4] = {0x56, 0xD1, 0x4E, 0xD4};

// ---------------------------------------------------------------- hooks

static LayHooks g_layHooks;

void Lay_SetHooks(const LayHooks* hooks) { g_layHooks = hooks ? *hooks : LayHooks{}; }

static LayRunHooks g_layRun;

void Lay_SetRunHooks(const LayRunHooks* hooks) { g_layRun = hooks ? *hooks : LayRunHooks{}; }

void Lay_MarkModified(void) {
  if (g_layHooks.setModified) g_layHooks.setModified();
}

static void Lay_ClearModified(void) {
  if (g_layHooks.clearModified) g_layHooks.clearModified();
}

static int Lay_IsModified(void) { return g_layHooks.isModified ? g_layHooks.isModified() : 0; }

void Lay_Busy(int begin) {
  if (g_layHooks.busy) g_layHooks.busy(begin);
}

static int Lay_ReadBackground(u16 version) {
  return g_layHooks.readBackgroundSection ? g_layHooks.readBackgroundSection(version) : 0;
}

static int Lay_WriteBackground(void) {
  return g_layHooks.writeBackgroundSection ? g_layHooks.writeBackgroundSection() : 0;
}

enum : TextId {
  LAYFILE_TXT_SAVE_TITLE = LAY_TEXT_SAVE_TITLE,
  LAYFILE_TXT_SAVE_BOX = LAY_TEXT_SAVE_BOX,
  LAYFILE_TXT_LOAD_TITLE = 11002,
  LAYFILE_TXT_LOAD_BOX = 11202,
  LAYFILE_TXT_HEADER_PROGRAM = 11040,
  LAYFILE_TXT_NOT_FOUND = 11100,
  LAYFILE_TXT_READ_ERROR = 11101,
  LAYFILE_TXT_BAD_FILE = 11102,
  LAYFILE_TXT_CANNOT_OPEN = 11103,
  LAYFILE_TXT_BAD_MAGIC = 11104,
  LAYFILE_TXT_TOO_OLD = 11111,
  LAYFILE_TXT_TOO_NEW = 11112,
  LAYFILE_TXT_SECTION_BAD = 11113,
  LAYFILE_TXT_TRAIN_NO_MEMORY = 11114,
  LAYFILE_TXT_TP_NO_MEMORY = 11115,
  LAYFILE_TXT_TURNOUTS_NOT_STORED = 11118,
  LAYFILE_TXT_LEVEL_PASS = 11116,
  LAYFILE_TXT_TRAIN_REMAP = 11131,
  LAYFILE_TXT_FLAGGED_1 = 11147,
  LAYFILE_TXT_FLAGGED_2 = 11148,
  LAYFILE_TXT_FLAGGED_3 = 11149,
  LAYFILE_TXT_WARNINGS = 11132,
  LAYFILE_TXT_ADDON_UNREADABLE = 11150,
  LAYFILE_TXT_ADDON_NOT_STORED = 11151,
};

// ---------------------------------------------------------------- small sections

int Lay_WriteMa(void) {
  int r = Fio_WriteU16(0x414D);
  if (!r) r = Fio_WriteU16(0);
  return r;
}

int Lay_ReadMa(u16 version) {
  u16 tag, zero;
  int r;
  if ((r = Fio_ReadU16(&tag)) || (r = Fio_ReadU16(&zero))) return r;
  return (tag == 0x414D && zero == 0) ? 0 : 3;
}

// The 16 bytes after the sections: written as zeros, read and ignored.
static int Lay_WriteTrailer(void) {
  static const u8 zeros[16] = {0};
  return Fio_WriteBlock(zeros, sizeof zeros);
}

static int Lay_ReadTrailer(u16 version) {
  u8 bytes[16];
  return Fio_ReadBlock(bytes, sizeof bytes) == sizeof bytes ? 0 : 1;
}

// ---------------------------------------------------------------- section order


// One step of the body. The loader adds base to the reader's code (base 0:
// any failure gives LAY_LOAD_NO_TRAILER); files older than fromVersion lack
// the section. The messages of the reader's codes 3 (text 11113) and 4 belong
// to the section.
struct LaySection {
  const char* tag;
  u16 base;
  u16 fromVersion;
  int (*read)(u16 version);
  int (*write)(void);
  u16 msgMalformed;
  u16 msgNoMemory;
  TextId textNoMemory;
};

// The slices of the protection code between the sections (nothing without
// a code).
#define LAY_LOCK(a, b)                                              \
  static int Lay_ReadLock##a##_##b(u16) { return Lay_ReadLockSlice(a, b); } \
  static int Lay_WriteLock##a##_##b(void) { return Lay_WriteLockSlice(a, b); }
LAY_LOCK(0, 2)
LAY_LOCK(2, 5)
LAY_LOCK(4, 7)
LAY_LOCK(7, 9)
LAY_LOCK(8, 11)
LAY_LOCK(10, 14)
LAY_LOCK(13, 16)
LAY_LOCK(15, 16)
#undef LAY_LOCK
#define LAY_LOCK_ROW(a, b) {"", 180, 0, Lay_ReadLock##a##_##b, Lay_WriteLock##a##_##b, 0, 0, 0}

// The sections of railway operation's modules, through the table of
// modules (model/laymod): without its module a section is refused.
#define LAY_MODULE_SECTION(name, id)                                             \
  static int Lay_Read##name(u16 version) {                                       \
    const LayModule* m = Lay_Module(id);                                         \
    return m->load ? m->load(version) : 3;                                       \
  }                                                                              \
  static int Lay_Write##name(void) {                                             \
    const LayModule* m = Lay_Module(id);                                         \
    return m->save ? m->save() : 1;                                              \
  }
LAY_MODULE_SECTION(Trains, LAYMOD_TRAINS)
LAY_MODULE_SECTION(Turnouts, LAYMOD_TURNOUTS)
LAY_MODULE_SECTION(Signals, LAYMOD_SIGNALS)
LAY_MODULE_SECTION(Sounds, LAYMOD_SOUNDS)
#undef LAY_MODULE_SECTION

static const LaySection kLaySections[] = {
    {"GENL", 20, 0, Genl_LoadSection, Genl_SaveSection, 112, 0, 0},
    {"NETZ", 30, 0, Grid_LoadSection, Grid_SaveSection, 115, 116, MSG_TEXT_NO_MEMORY},
    LAY_LOCK_ROW(0, 2),
    {"ZUGD", 40, 0, Lay_ReadTrains, Lay_WriteTrains, 121, 122, LAYFILE_TXT_TRAIN_NO_MEMORY},
    LAY_LOCK_ROW(2, 5),
    {"WEIN", 50, 0, Lay_ReadTurnouts, Lay_WriteTurnouts, 126, 165, LAYFILE_TXT_TURNOUTS_NOT_STORED},
    {"RNGP", 200, 0, Rp_LoadSection, Rp_SaveSection, 181, 182, MSG_TEXT_NO_MEMORY},
    LAY_LOCK_ROW(4, 7),
    {"DEPO", 60, 0, Dep_LoadSection, Dep_SaveSection, 129, 150, MSG_TEXT_NO_MEMORY},
    LAY_LOCK_ROW(7, 9),
    {"TKTP", 70, 0, Tp_LoadSection, Tp_SaveSection, 132, 155, LAYFILE_TXT_TP_NO_MEMORY},
    {"DWXP", 190, 0, Dwx_LoadSection, Dwx_SaveSection, 179, 180, MSG_TEXT_NO_MEMORY},
    LAY_LOCK_ROW(8, 11),
    {"SIGS", 80, 0, Lay_ReadSignals, Lay_WriteSignals, 135, 160, MSG_TEXT_NO_MEMORY},
    LAY_LOCK_ROW(10, 14),
    {"ZKTN", 90, 0, Txt_LoadSection, Txt_SaveSection, 138, 172, MSG_TEXT_NO_MEMORY},
    LAY_LOCK_ROW(13, 16),
    {"HSTP", 100, 0, Hst_LoadSection, Hst_SaveSection, 141, 170, MSG_TEXT_NO_MEMORY},
    LAY_LOCK_ROW(15, 16),
    {"LFST", 110, 0, Lfst_LoadSection, Lfst_SaveSection, 144, 171, MSG_TEXT_NO_MEMORY},
    {"LIND", 120, 0, Lin_LoadSection, Lin_SaveSection, 147, 198, MSG_TEXT_NO_MEMORY},
    {"ZG", 130, 0, Lay_ReadBackground, Lay_WriteBackground, 153, 154, MSG_TEXT_NO_MEMORY},
    {"MA", 140, 0, Lay_ReadMa, Lay_WriteMa, 158, 159, MSG_TEXT_NO_MEMORY},
    {"LOGP", 150, 0, Logp_Load, Logp_Save, 168, 169, MSG_TEXT_NO_MEMORY},
    {"PRLB", 170, 0, Prell_LoadSection, Prell_SaveSection, 173, 174, MSG_TEXT_NO_MEMORY},
    {"INFO", 160, 0, Info_LoadSection, Info_SaveSection, 163, 164, MSG_TEXT_NO_MEMORY},
    {"SNDP", 210, LAYVER_SOUND_POINTS, Lay_ReadSounds, Lay_WriteSounds, 183, 184, MSG_TEXT_NO_MEMORY},
    {"", 0, 0, Lay_ReadTrailer, Lay_WriteTrailer, 0, 0, 0},
};

i32 Lay_CountSections(void) {
  i32 n = 0;
  for (const LaySection& s : kLaySections) n += s.tag[0] != 0;
  return n;
}

int Lay_GetSection(i32 n, LaySectionEntry* out) {
  for (const LaySection& s : kLaySections) {
    if (!s.tag[0] || n-- > 0) continue;
    *out = LaySectionEntry{s.tag, s.fromVersion, s.read, s.write};
    return 0;
  }
  return 1;
}

static int Lay_WriteSections(void) {
  for (const LaySection& s : kLaySections) {
    int r = s.write();
    if (r) return r;
  }
  return 0;
}

// The places the level pass of the last load could not convert.
static i32 g_layLevelFailures;

static int Lay_ReadSections(u16 version) {
  g_layLevelFailures = 0;
  for (const LaySection& s : kLaySections) {
    if (version < s.fromVersion) continue;
    int r = s.read(version);
    if (r) return s.base ? s.base + r : LAY_LOAD_NO_TRAILER;
    // Files before 0x383C drew a lowered track on level 0 between its
    // ramps; the levels below are built once the grid is in.
    if (s.read == Grid_LoadSection && version < LAYVER_LEVELS) {
      const i32 pass = Lay_ConvertLevels();
      if (pass < 0) return LAY_LOAD_LEVEL_PASS;
      g_layLevelFailures = pass;
      Grid_UpdateExtent(0, 0, 0, 0);
    }
  }
  return 0;
}

// Empties every module of the layout, as a new load starts.
void Lay_ClearLayout(void) {
  LayoutLoadErrorFlag = 0;
  if (g_layHooks.clearMarks) g_layHooks.clearMarks();
  Lay_ClearModules();
}

// ---------------------------------------------------------------- helpers

static void Lay_CloseInfoBoxes(int depth) {
  while (Msg_InfoDepth() > depth)
    if (Msg_InfoClose() < 0) break;
}

static void Lay_CopyName(wch* dst, const wch* src) {
  i32 n = Str_Len(src);
  if (n > OS_MAX_PATH - 1) n = OS_MAX_PATH - 1;
  Mem_CopyWide(dst, src, n);
  dst[n] = 0;
}

// A language text as 8-bit header bytes without its zero; a control code in
// it (a line end, the Ctrl-Z that ends the header) would make the file
// unreadable and becomes a blank.
static u32 Lay_HeaderText(TextId id, char* buf, int size) {
  int n = Lng_WideToAnsi(Lng_GetText(id), buf, size);
  if (n < 1) return 0;
  u32 len = u32(n - 1);
  for (u32 i = 0; i < len; ++i)
    if (u8(buf[i]) < 0x20) buf[i] = ' ';
  return len;
}

static int Lay_WriteHeader(void) {
  char header[2 * 512 + 16];
  u32 n = Lay_HeaderText(LAYFILE_TXT_HEADER_PROGRAM, header, 512);
  header[n++] = ' ';
  n += Lay_HeaderText(LNG_TEXT_VERSION, header + n, 512);
  header[n++] = '\r';
  header[n++] = '\n';
  header[n++] = '\r';
  header[n++] = '\n';
  header[n++] = 0x1A;
  header[n++] = char(LAY_VERSION >> 8);
  for (u8 m : kLayMagic) header[n++] = char(m);
  header[n++] = char(LAY_VERSION & 0xFF);
  return Fio_WriteBlock(header, n);
}

// ---------------------------------------------------------------- writing

static int Lay_WriteStream(const wch* folderPath, wch* failedName) {
  if (Fio_OpenWrite(LayoutFileName, FIO_UTF16LE, FOLDER_LAYOUTS) != 0) return LAY_SAVE_CREATE_FAILED;
  int r = Lay_WriteHeader();
  if (!r) {
    Fio_BeginWriteRle();
    r = Lay_WriteSections();
  }
  int notStored = 0;
  if (!r && Lay_AddOnsEmbedded()) {
    r = Lay_WriteAddOns(folderPath, failedName);
    if (r == 3) r = LAY_SAVE_ADDON_UNREADABLE;
    if (r == 4) notStored = 1, r = 0;
  }
  if (r) {
    Fio_CancelWrite();
    return r;
  }
  r = Fio_CloseWrite();
  if (r) {
    Fio_CancelWrite();
    return r + 3;
  }
  return notStored ? LAY_SAVE_ADDON_NOT_STORED : LAY_SAVE_OK;
}

int Lay_WriteFile(const wch* folderPath, wch* failedName) {
  if (failedName) failedName[0] = 0;
  const int boxes = Msg_InfoDepth();
  Msg_InfoOpen(Lng_GetText(LAYFILE_TXT_SAVE_BOX), Lng_GetText(LAYFILE_TXT_SAVE_TITLE), 0, 0);
  const int r = Lay_WriteStream(folderPath, failedName);
  Lay_CloseInfoBoxes(boxes);
  if (r == LAY_SAVE_OK || r == LAY_SAVE_ADDON_NOT_STORED) {
    Lay_ClearModified();
    LayoutFileVersion = LAY_VERSION;
  }
  return r;
}

int Lay_Save(const wch* folderPath, wch* failedName) {
  wch ownName[OS_MAX_PATH];
  wch* name = failedName ? failedName : ownName;
  Lay_Busy(1);
  const int r = Lay_WriteFile(folderPath, name);
  Lay_Busy(0);
  wch text[OS_MAX_PATH + 128];
  switch (r) {
    case 1: Msg_ErrorId(LAY_MSG_SAVE_WRITE_FAILED, MSG_TEXT_FILE_WRITE_FAILED); break;
    case 2: Msg_ErrorId(LAY_MSG_SAVE_WRITE_SHORT, MSG_TEXT_FILE_WRITE_PARTLY); break;
    case 3: Msg_ErrorId(LAY_MSG_SAVE_CREATE_FAILED, MSG_TEXT_FILE_CREATE_FAILED); break;
    case 4: Msg_ErrorId(LAY_MSG_SAVE_CLOSE_FAILED, MSG_TEXT_FILE_CLOSE_FAILED); break;
    case 5: Msg_ErrorId(LAY_MSG_SAVE_CLOSE_SHORT, MSG_TEXT_FILE_CLOSE_PARTLY); break;
    case LAY_SAVE_ADDON_UNREADABLE:
      Fmt_Print(text, OS_MAX_PATH + 128, u"%s: \"%s\"", Lng_GetText(LAYFILE_TXT_ADDON_UNREADABLE), name);
      Msg_ErrorText(LAY_MSG_SAVE_ADDON_UNREADABLE, text);
      break;
    case LAY_SAVE_ADDON_NOT_STORED:
      Fmt_Print(text, OS_MAX_PATH + 128, u"%s: \"%s\"", Lng_GetText(LAYFILE_TXT_ADDON_NOT_STORED), name);
      Msg_WarnText(LAY_MSG_SAVE_ADDON_NOT_STORED, text);
      break;
    default: break;
  }
  return (r == LAY_SAVE_OK || r == LAY_SAVE_ADDON_NOT_STORED) ? 0 : 1;
}

// ---------------------------------------------------------------- reading

// The version from the bytes after the header text; 0 or a load result.
static int Lay_ReadVersion(u16* version) {
  u8 b;
  if (Fio_ReadByte(&b)) return LAY_LOAD_NO_HEADER;
  u32 v = u32(b) << 8;
  if (v >= 0x3300) {
    u8 m[4];
    if (Fio_ReadBlock(m, 4) != 4) return LAY_LOAD_NO_HEADER;
    if (m[0] != kLayMagic[0]) {
      // Files of 0x35xx may carry the low byte before the magic.
      if (v != LAYVER_CODED) return LAY_LOAD_BAD_MAGIC;
      v |= m[0];
      m[0] = m[1];
      m[1] = m[2];
      m[2] = m[3];
      if (Fio_ReadByte(&m[3])) return LAY_LOAD_NO_HEADER;
    }
    for (int i = 0; i < 4; ++i)
      if (m[i] != kLayMagic[i]) return LAY_LOAD_BAD_MAGIC;
  }
  if (v >= LAYVER_CODED && (v & 0xFF) == 0) {
    if (Fio_ReadByte(&b)) return LAY_LOAD_NO_HEADER;
    v |= b;
  }
  if (v < LAY_VERSION_OLDEST) return LAY_LOAD_TOO_OLD;
  if (v > LAY_VERSION) return LAY_LOAD_TOO_NEW;
  *version = u16(v);
  return 0;
}

// The layout in memory, written by the section writers into a heap block;
// null when it could not be taken.
static u8* Lay_TakeSnapshot(u32* size) {
  *size = 0;
  if (Fio_OpenWriteMemory() != 0) return nullptr;
  if (Lay_WriteSections() != 0) {
    Fio_CancelWrite();
    return nullptr;
  }
  const int r = Fio_CloseWrite();
  if (r != 0) {
    Fio_CancelWrite();
    return nullptr;
  }
  return Fio_TakeWriteMemory(size);
}

// Puts the layout of a snapshot back in place of a partly read one; 0, or
// the section readers' code when they could not (no memory): the layout is
// then left empty.
static int Lay_RestoreSnapshot(const u8* data, u32 size) {
  Lay_ClearLayout();
  int r = Fio_OpenReadMemory(data, size);
  if (!r) {
    r = Lay_ReadSections(LAY_VERSION);
    if (Fio_IsReadOpen()) Fio_CloseRead();
  }
  if (r) Lay_ClearLayout();
  return r;
}

static void Lay_KeepGraphics(int step) {
  if (g_layHooks.keepGraphics) g_layHooks.keepGraphics(step);
}

static int g_layLoadKept = 1;
static int g_layLoadStoppedRun;

int Lay_LastLoadKeptLayout(void) { return g_layLoadKept; }
int Lay_LastLoadStoppedRun(void) { return g_layLoadStoppedRun; }

// After a load: a refused one gives the layout from before back from the
// snapshot, or, when even that fails, leaves an empty layout under no name
// (LAY_LOAD_NOT_RESTORED); one that went through keeps the new layout under
// its name. Gives the load's result.
static int Lay_SettleLoad(int r, const wch* name, const u8* snapshot, u32 snapSize, u16 oldVersion, int oldModified) {
  if (r) {
    LayoutFileVersion = LAY_VERSION;
    const int restored = Lay_RestoreSnapshot(snapshot, snapSize);
    Lay_KeepGraphics(restored ? LAY_GRAPHICS_DROP_ALL : LAY_GRAPHICS_PUT_BACK);
    if (restored) {
      // The layout is lost in memory: an empty new one takes its place, under
      // no name, so that no save can put it over the user's file.
      LayoutFileVersion = 0;
      LayoutFileName[0] = 0;
      Lay_ClearModified();
      r = LAY_LOAD_NOT_RESTORED;
      g_layLoadKept = 0;
    } else {
      if (g_layRun.refreshCellCodes) g_layRun.refreshCellCodes(1);
      LayoutFileVersion = oldVersion;
      if (oldModified) Lay_MarkModified();
      else Lay_ClearModified();
    }
  } else {
    Lay_KeepGraphics(LAY_GRAPHICS_DROP);
    Lay_ForgetEnteredCode();
    Lay_ClearModified();
    Lay_CopyName(LayoutFileName, name);
    // The libraries' symbol definitions follow the layout's user graphics.
    Mcs_LoadDefinitions(1);
    Mcs_Revalidate(-1, nullptr);
  }
  Grid_InvalidateViews(GRID_INVALIDATE_FRAME | GRID_INVALIDATE_VIEWS);
  return r;
}

static int Lay_Load(const wch* name) {
  g_layLoadKept = 1;
  g_layLoadStoppedRun = 0;
  if (Fio_OpenRead(name, FIO_SKIP_TO_CTRLZ | FIO_PROGRESS, FOLDER_LAYOUTS) != 0) return LAY_LOAD_NO_FILE;
  u16 version = 0;
  int r = Lay_ReadVersion(&version);
  if (r) {
    if (Fio_IsReadOpen()) Fio_CloseRead();
    return r;
  }
  const u16 oldVersion = LayoutFileVersion;
  const int oldModified = Lay_IsModified();
  u32 snapSize = 0;
  u8* snapshot = Lay_TakeSnapshot(&snapSize);
  // Without the snapshot a refused load could not give the layout back:
  // nothing is cleared then.
  if (!snapshot) {
    if (Fio_IsReadOpen()) Fio_CloseRead();
    return LAY_LOAD_NO_SNAPSHOT;
  }
  // The vehicle sets and the background picture are not in the snapshot,
  // only their list and settings: they wait aside until the load is decided.
  Lay_KeepGraphics(LAY_GRAPHICS_SET_ASIDE);

  LayoutFileVersion = version;
  if (version >= LAYVER_CODED) Fio_BeginReadRle();
  if (g_layHooks.resetViewState) g_layHooks.resetViewState();
  Lay_ClearLayout();
  Lay_BeginLoadProtectCode();
  r = Lay_ReadSections(version);
  if (!r) {
    const int a = Lay_ReadAddOns();
    if (a) r = 220 + a;
  }
  if (r) {
    if (Fio_IsReadOpen()) Fio_CloseRead();
  } else if (Fio_CloseRead() != 0) {
    r = LAY_LOAD_CLOSE_FAILED;
  }
  int warned = 0;
  if (!r && Lay_ReloadCompanions(name, version)) r = LAY_LOAD_RELOAD_ABORTED;
  if (!r) {
    // Trains take their vehicles from the catalogue and their markers from
    // the grid only once every section is in.
    if (g_layRun.recalcIntervals) g_layRun.recalcIntervals();
    const int g = g_layHooks.loadLayoutGraphics ? g_layHooks.loadLayoutGraphics(version) : 0;
    if (g == 3) r = LAY_LOAD_VEHICLES_NO_MEMORY;
    else if (g) warned = 1;
  }
  if (!r) {
    const int after = g_layRun.afterLoad ? g_layRun.afterLoad(version) : 0;
    if (after == 1) r = LAY_LOAD_TRAIN_REMAP;
    if (after == 2) warned = 1;
  }
  if (!r) {
    if (g_layRun.setAllTrainSounds) g_layRun.setAllTrainSounds(1);
    if (g_layHooks.loadZoomVehicleSets) g_layHooks.loadZoomVehicleSets();
    if (g_layRun.refreshCellCodes) g_layRun.refreshCellCodes(1);
    // The oldest LFST elements become today's, each with its point.
    if (version < LAYVER_KINDS && Lfst_ConvertOldElements() < 0) r = LAY_LOAD_LFST_CONVERSION;
    // Old stop elements of files before 14344 become stops of their own.
    if (!r && version < LAYVER_KINDS && Hst_ConvertOldElements() < 0) r = LAY_LOAD_OLD_STOPS;
  }
  if (!r) {
    // Signal cells of old files that lost their element become track.
    if (version < LAYVER_LOG_DIRS && g_layRun.removeOrphanSignalTiles && g_layRun.removeOrphanSignalTiles() < 0)
      r = LAY_LOAD_SIGNAL_CONVERSION;
  }
  if (!r) {
    // Every file, not only the oldest: the count from the train section
    // bounds the walk, and end marks of older files are taken out here.
    if (g_layRun.refreshReservations) g_layRun.refreshReservations();
  }

  r = Lay_SettleLoad(r, name, snapshot, snapSize, oldVersion, oldModified);
  Heap_Free(snapshot);
  const u32 flagged = g_layRun.loadFlaggedCount ? g_layRun.loadFlaggedCount() : 0;
  if (!r && (flagged > 0 || g_layLevelFailures > 0)) {
    g_layLoadStoppedRun = 1;
    if (g_layHooks.stopSimulation) g_layHooks.stopSimulation();
    wch text[400];
    Fmt_Print(text, 400, u"%s %i  %s %i\n\r%s", Lng_GetText(LAYFILE_TXT_FLAGGED_1), int(g_layLevelFailures),
              Lng_GetText(LAYFILE_TXT_FLAGGED_2),
              int(flagged), Lng_GetText(LAYFILE_TXT_FLAGGED_3));
    Msg_WarnText(LAY_MSG_LEVELS_FLAGGED, text);
  }
  return r ? r : (warned ? LAY_LOAD_WARNINGS : 0);
}

int Lay_LoadFile(const wch* name) {
  if (!name) name = u"";
  const int boxes = Msg_InfoDepth();
  wch boxText[100];
  Fmt_Print(boxText, 100, u"%s %s", Lng_GetText(LAYFILE_TXT_LOAD_BOX), name);
  Msg_InfoOpen(boxText, Lng_GetText(LAYFILE_TXT_LOAD_TITLE), 0, 0);
  const int r = Lay_Load(name);
  // A refused load puts the old layout back, which clears the flag; these two
  // refusals set it again.
  if (r == LAY_LOAD_NOT_RESTORED || r == LAY_LOAD_TRAIN_REMAP) LayoutLoadErrorFlag = 1;
  Lay_CloseInfoBoxes(boxes);
  return r;
}

void Lay_ReportLoadResult(int result) {
  switch (result) {
    case LAY_LOAD_OK: return;
    case LAY_LOAD_NO_FILE: Msg_ErrorId(LAY_MSG_LOAD_NO_FILE, LAYFILE_TXT_CANNOT_OPEN); return;
    case LAY_LOAD_NO_HEADER: Msg_ErrorId(LAY_MSG_LOAD_NO_HEADER, LAYFILE_TXT_BAD_FILE); return;
    case LAY_LOAD_BAD_MAGIC: Msg_ErrorId(LAY_MSG_LOAD_BAD_MAGIC, LAYFILE_TXT_BAD_MAGIC); return;
    case LAY_LOAD_TOO_OLD: Msg_ErrorId(LAY_MSG_LOAD_TOO_OLD, LAYFILE_TXT_TOO_OLD); return;
    case LAY_LOAD_TOO_NEW: Msg_ErrorId(LAY_MSG_LOAD_TOO_NEW, LAYFILE_TXT_TOO_NEW); return;
    case LAY_LOAD_WARNINGS: Msg_WarnId(LAY_MSG_LOAD_WARNINGS, LAYFILE_TXT_WARNINGS); return;
    case LAY_LOAD_NO_TRAILER: Msg_ErrorId(LAY_MSG_LOAD_NO_TRAILER, LAYFILE_TXT_BAD_FILE); return;
    case LAY_LOAD_CLOSE_FAILED: Msg_ErrorId(LAY_MSG_LOAD_CLOSE_FAILED, MSG_TEXT_FILE_CLOSE_FAILED); return;
    case LAY_LOAD_NO_SNAPSHOT: Msg_ErrorId(LAY_MSG_LOAD_NO_SNAPSHOT, MSG_TEXT_NO_MEMORY); return;
    case LAY_LOAD_NOT_RESTORED: Msg_ErrorId(LAY_MSG_LOAD_NOT_RESTORED, MSG_TEXT_NO_MEMORY); return;
    case LAY_LOAD_LEVEL_PASS: Msg_ErrorId(LAY_MSG_LOAD_LEVEL_PASS, LAYFILE_TXT_LEVEL_PASS); return;
    case LAY_LOAD_TRAIN_REMAP: Msg_ErrorId(LAY_MSG_LOAD_TRAIN_REMAP, LAYFILE_TXT_TRAIN_REMAP); return;
    case LAY_LOAD_OLD_STOPS: Msg_ErrorId(LAY_MSG_LOAD_OLD_STOPS, LAYFILE_TXT_BAD_FILE); return;
    case LAY_LOAD_LFST_CONVERSION: Msg_ErrorId(LAY_MSG_LOAD_LFST_CONVERSION, LAYFILE_TXT_BAD_FILE); return;
    // The vehicle sets' loader and the reload of the user graphics showed
    // their own messages.
    case LAY_LOAD_VEHICLES_NO_MEMORY:
    case LAY_LOAD_RELOAD_ABORTED: return;
    default: break;
  }
  if (result < 21) return;
  const int base = result / 10 * 10;
  const int e = result % 10;
  // The protection code's slices share base 180 and have numbers of their own.
  const bool lock = base == 180;
  if (e == 1) {
    Msg_ErrorId(lock ? LAY_MSG_LOCK_NOT_FOUND : LAY_MSG_LOAD_NOT_FOUND, LAYFILE_TXT_NOT_FOUND);
    return;
  }
  if (e == 2) {
    Msg_ErrorId(lock ? LAY_MSG_LOCK_READ_ERROR : LAY_MSG_LOAD_READ_ERROR, LAYFILE_TXT_READ_ERROR);
    return;
  }
  if (e != 3 && e != 4) return;
  for (const LaySection& s : kLaySections) {
    if (s.base != base) continue;
    if (e == 3 && s.msgMalformed) Msg_ErrorId(s.msgMalformed, LAYFILE_TXT_SECTION_BAD);
    if (e == 4 && s.msgNoMemory) Msg_ErrorId(s.msgNoMemory, s.textNoMemory);
    return;
  }
}

int Lay_PathMissing(const wch* path) { return Os_Access(path, OS_ACCESS_EXISTS) != 0 ? 1 : 0; }
