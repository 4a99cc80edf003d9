// Layout file ("nt3"): the container of a whole layout. A short 8-bit text
// header, the version and the magic, then the body, coded by the stream's
// byte-pair run-length coding, made of the modules' sections in one fixed
// order, each opened by its tag and without a length field.
//
// Owns LayoutFileVersion, LayoutFileName, the header, the version rules, the
// order of the sections with the bases added to their readers' codes, the
// small "MA" section, the 16 bytes after the sections, and the save and load
// drivers with their result codes and messages.
//
// Owns too the layout hooks (LayHooks): the one way in which every module of
// the model and the operation layer tells the shell that the layout was
// modified (Lay_MarkModified), and what the drivers ask of the layers above
// (the modified mark, the wait cursor, stopping the simulation, the position
// marks, the renderer's section "ZG").
//
// Promises: a save writes through the stream's temporary file, so a failed
// save leaves the old file as it was; a refused load (any result but 0, 6 and
// 16) leaves the layout in memory, its vehicle sets and background picture,
// LayoutFileVersion, LayoutFileName and the modified mark as they were. Both drivers close their info boxes and the
// stream on every exit path.
#pragma once
#include "model/layver.h"
#include "platform/types.h"

// Messages of saving and loading a layout, and the texts of the save box and the layout export.
enum {
  LAY_MSG_SAVE_CREATE_FAILED = 242,
  LAY_MSG_SAVE_WRITE_FAILED = 244,
  LAY_MSG_SAVE_WRITE_SHORT = 245,
  LAY_MSG_SAVE_ADDON_UNREADABLE = 246,
  LAY_MSG_SAVE_ADDON_NOT_STORED = 247,
  LAY_MSG_SAVE_CLOSE_FAILED = 248,
  LAY_MSG_SAVE_CLOSE_SHORT = 249,
  LAY_MSG_LEVELS_FLAGGED = 296,
  LAY_MSG_LOAD_BAD_MAGIC = 103,
  LAY_MSG_LOAD_WARNINGS = 104,
  LAY_MSG_LOAD_NO_FILE = 105,
  LAY_MSG_LOAD_NO_HEADER = 106,
  LAY_MSG_LOAD_TOO_OLD = 107,
  LAY_MSG_LOAD_TOO_NEW = 108,
  LAY_MSG_LOAD_TRAIN_REMAP = 109,
  LAY_MSG_LOAD_NOT_FOUND = 110,
  LAY_MSG_LOAD_READ_ERROR = 111,
  LAY_MSG_LOAD_NO_SNAPSHOT = 113,
  LAY_MSG_LOAD_NOT_RESTORED = 118,
  LAY_MSG_LOAD_NO_TRAILER = 148,
  LAY_MSG_LOAD_CLOSE_FAILED = 149,
  LAY_MSG_LOAD_OLD_STOPS = 185,
  LAY_MSG_LOAD_LFST_CONVERSION = 186,
  LAY_MSG_LOAD_LEVEL_PASS = 199,
  LAY_MSG_LOCK_NOT_FOUND = 177,
  LAY_MSG_LOCK_READ_ERROR = 117,
  LAY_TEXT_SAVE_TITLE = 11000,
  LAY_TEXT_SAVE_BOX = 11001,
  LAY_TEXT_EXPORT_NAME = 11440,
  LAY_TEXT_EXPORT_AUTHOR = 11441,
  LAY_TEXT_EXPORT_INFORMATION = 11442,
  LAY_TEXT_EXPORT_FILE = 11443,
  LAY_TEXT_EXPORT_ELAPSED = 11446,
  LAY_TEXT_EXPORT_CLOCK = 11450,
  LAY_TEXT_EXPORT_SCALE = 11451,
  LAY_TEXT_EXPORT_X = 11452,
  LAY_TEXT_EXPORT_Y = 11453,
  LAY_TEXT_EXPORT_LEVELS = 11454
};

// The version this program writes, and the oldest it reads.
enum : u16 { LAY_VERSION = LAYVER_CURRENT, LAY_VERSION_OLDEST = LAYVER_OLDEST };

// Load results (Lay_LoadFile); a section's failure gives its base + the
// section reader's code.
enum {
  LAY_LOAD_OK = 0,
  LAY_LOAD_NO_FILE = 1,
  LAY_LOAD_NO_HEADER = 2,
  LAY_LOAD_BAD_MAGIC = 3,
  LAY_LOAD_TOO_OLD = 4,
  LAY_LOAD_TOO_NEW = 5,
  LAY_LOAD_WARNINGS = 6,
  LAY_LOAD_NO_TRAILER = 11,
  // No memory to keep the layout for a refused load: nothing was read or
  // cleared, as with results 1 to 5.
  LAY_LOAD_NO_SNAPSHOT = 7,
  LAY_LOAD_CLOSE_FAILED = 12,
  // No memory for the layout's vehicle sets; their loader said so itself.
  LAY_LOAD_VEHICLES_NO_MEMORY = 13,
  LAY_LOAD_TRAIN_REMAP = 15,
  // The LFST elements of a file before 14344 could not all get their points.
  LAY_LOAD_LFST_CONVERSION = 18,
  LAY_LOAD_SIGNAL_CONVERSION = 18,  // the orphan signal cells of an old file
  // Refused, and the layout could not be given back (no memory): an empty
  // layout without a name stands in its place.
  LAY_LOAD_NOT_RESTORED = 19,
  // The after-load level pass of an old file ran out of memory.
  LAY_LOAD_LEVEL_PASS = 14,
  // An old stop element could not become a stop.
  LAY_LOAD_OLD_STOPS = 17,
  // Reloading the user graphics was aborted (it showed its own message).
  LAY_LOAD_RELOAD_ABORTED = 16
};

// Save results (Lay_WriteFile): 1 and 2 a write failed with that stream code,
// 3 the file could not be created (or a write failed with 3), 4..6 closing
// failed with stream code 1..3, 7 an add-on file could not be read, 8 written
// but an add-on file could not be stored.
enum { LAY_SAVE_OK = 0, LAY_SAVE_CREATE_FAILED = 3, LAY_SAVE_ADDON_UNREADABLE = 7, LAY_SAVE_ADDON_NOT_STORED = 8 };

// Version of the layout in memory (0 for a new one); every section reader
// takes it.
extern u16 LayoutFileVersion;
// The layout's file name relative to the layouts folder.
extern wch LayoutFileName[OS_MAX_PATH];
// Set when a layout could not be loaded whole (its snapshot could not be put
// back) or a train's vehicle could not be resolved after a load; cleared
// for a new layout. While it is set multi-cell symbols are not animated.
extern int LayoutLoadErrorFlag;
int Lay_LoadErrorFlag(void);

// Writes LayoutFileName in the layouts folder. folderPath is the layouts
// folder (for the sections that store files beside the layout); failedName
// (may be null, else room for OS_MAX_PATH units) receives the name of a file that
// could not be stored. On 0 and 8 the modified mark is cleared and
// LayoutFileVersion becomes LAY_VERSION.
int Lay_WriteFile(const wch* folderPath, wch* failedName);
// The save driver: Lay_WriteFile under the wait cursor, its result shown as
// a message. 1 when the layout was not saved, else 0.
int Lay_Save(const wch* folderPath, wch* failedName);
// Reads the layout file name (relative to the layouts folder) into the model.
int Lay_LoadFile(const wch* name);
// 1 when the last load left a whole layout in memory: the file's, or, for a
// refused load, the one before it; 0 when a refused load could not put the
// old layout back (it had no memory for the copy) and a part is left.
int Lay_LastLoadKeptLayout(void);
// 1 when the last load stopped the simulation for the user to look at the
// trains it flagged or the ramps it could not convert: whoever stopped the
// run around the load must not start it again.
int Lay_LastLoadStoppedRun(void);
// Empties every module of the layout (a load begins, a new layout).
void Lay_ClearLayout(void);
// The text listing ("dat") of the parts that the export options select,
// written into fileName (a full path). 0 written; 3 the file could not be
// created; a part's stream code; close code + 3 when closing fails.
int Lay_ExportText(const wch* fileName);
// Writes a file of the layout's (the listing, a picture) with the saving
// box on screen: opens the stream with fioFlags, runs body, closes. The
// stream is free and every box the body left is closed again on every
// path. 0 written; 3 the file could not be created; the body's stream code;
// close code + 3 when closing fails.
int Lay_WriteWithBox(const wch* path, int fioFlags, int (*body)(const void* arg), const void* arg);
// The layout summary, the first part of the listing; 0 or the first stream
// code.
int Lay_WriteReport(void);
// The export options: the selection word and the column separator.
struct LayExportOptions {
  u16 selection;
  wch separator;
};
// The selection word's bits: the listing's chapters and its options.
enum : u16 {
  LAY_EXPORT_SUMMARY = 0x0001,
  LAY_EXPORT_TIMETABLE_POINTS = 0x0010,
  LAY_EXPORT_LINES = 0x0002,
  LAY_EXPORT_DEPOTS = 0x0004,
  LAY_EXPORT_TRAINS = 0x0008,
  LAY_EXPORT_STOPS = 0x0800,
  LAY_EXPORT_TURNOUTS = 0x0020,
  LAY_EXPORT_SHUNTING = 0x0040,
  LAY_EXPORT_SIGNAL_INSTALLATIONS = 0x0080,
  LAY_EXPORT_DWX = 0x0100,
  LAY_EXPORT_SIGNAL_ELEMENTS = 0x0200,
  LAY_EXPORT_OPTION = 0x0400,
  LAY_EXPORT_LFST = 0x1000,
  LAY_EXPORT_UTF16 = 0x2000,
  LAY_EXPORT_ANSI = 0x4000,
  LAY_EXPORT_LOG_POINTS = 0x8000
};
void Lay_SetExportOptions(const LayExportOptions* options);
void Lay_GetExportOptions(LayExportOptions* options);

// Shows the message of a load result (none for 0 and for codes that have
// none).
void Lay_ReportLoadResult(int result);

// The "MA" section: u16 "MA", u16 0.
int Lay_WriteMa(void);
int Lay_ReadMa(u16 version);

// The named sections of the layout file in the file's order (the
// protection code's slices and the trailer between them have no name), as
// the loader reads and the save writes them: for checks that take every
// section on its own. Lay_GetSection gives 1 past the last.
struct LaySectionEntry {
  const char* tag;
  u16 fromVersion;  // older files lack the section
  int (*read)(u16 version);
  int (*write)(void);
};
i32 Lay_CountSections(void);
int Lay_GetSection(i32 n, LaySectionEntry* out);

// 1 when the path does not name an existing file or folder, else 0.
int Lay_PathMissing(const wch* path);

// ---------------------------------------------------------------- hooks
// Start-up installs them (shell/wire). Without hooks every call does
// nothing, the modified query answers 0, and section "ZG" is neither
// written nor read (a layout that only the model knows of).
struct LayHooks {
  // The shell's LayoutModifiedFlag: set by every edit, cleared by a load
  // and a successful save, read and put back by a refused load.
  void (*setModified)(void);
  void (*clearModified)(void);
  int (*isModified)(void);
  // A long operation begins (1) or ends (0): the wait cursor.
  void (*busy)(int begin);
  // A load found trains flagged: the simulation stops.
  void (*stopSimulation)(void);
  // A load begins: the old layout's position marks are forgotten.
  void (*clearMarks)(void);
  // A file's header was accepted: the active view's state words (its
  // cursor history) point into the layout being replaced.
  void (*resetViewState)(void);
  // Section "ZG": the background picture and the layout's vehicle sets
  // (render/bgp); the reader's and writer's results as a section's.
  int (*readBackgroundSection)(u16 version);
  int (*writeBackgroundSection)(void);
  // What section "ZG" stands for in memory (the cached vehicle sets, the
  // background picture): a load sets it aside before it reads; a refused
  // load puts it back over what the reading left, an accepted one drops it;
  // DROP_ALL frees it and what is in use.
  void (*keepGraphics)(int step);
  // After the sections: the background picture and the layout's vehicle
  // sets are loaded (0, 3 no memory, another value a warning); then, once
  // the trains are in, the vehicle sets of the zoom levels the zoom set
  // offers.
  int (*loadLayoutGraphics)(u16 version);
  void (*loadZoomVehicleSets)(void);
};
enum { LAY_GRAPHICS_SET_ASIDE = 0, LAY_GRAPHICS_PUT_BACK = 1, LAY_GRAPHICS_DROP = 2, LAY_GRAPHICS_DROP_ALL = 3 };
// Copies the hooks; null or a null member: that call does nothing.
void Lay_SetHooks(const LayHooks* hooks);

// What a load asks of railway operation once the sections are in, in this
// order: the trains' step intervals follow the scale; the trains take their
// vehicles and markers (TrnList_AfterLoad: 0, 1 a train could not be
// mapped, 2 a warning); their sounds; the codes under their markers
// (also after a refused load put the old layout back); signal cells of old
// files without their element; the reservations recounted; the trains the
// train section flagged. Start-up installs them (shell/wire); without them a
// load has no trains to settle.
struct LayRunHooks {
  void (*recalcIntervals)(void);
  int (*afterLoad)(u16 version);
  void (*setAllTrainSounds)(int fill);
  void (*refreshCellCodes)(int rebuild);
  i32 (*removeOrphanSignalTiles)(void);
  void (*refreshReservations)(void);
  u32 (*loadFlaggedCount)(void);
};
void Lay_SetRunHooks(const LayRunHooks* hooks);
// Every set, create and delete of a layout module: the layout is modified.
void Lay_MarkModified(void);
// The wait cursor around a long operation: 1 begins, 0 ends (nested).
void Lay_Busy(int begin);
