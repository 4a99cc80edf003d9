// The modules that hold a part of the layout, in one table that start-up
// fills (shell/wire, from Wire_InstallHooks): start-up and shutdown, the
// clearing before a load, the loader's and the writer's sections of railway
// operation, the text listing's chapters of railway operation and the depot
// places' renumbering and deletion walk it, so that the model names no
// module above it. The table's order is the order of clearing, and of
// initialising and freeing; a missing module or member is skipped (a
// section without its module is refused, see model/layfile). Main thread.
#pragma once
#include "platform/types.h"

enum LayModuleId {
  LAYMOD_GRID,
  LAYMOD_TRAINS,
  LAYMOD_DWX,
  LAYMOD_TURNOUTS,
  LAYMOD_SHUNTING,
  LAYMOD_DEPOTS,
  LAYMOD_SIGNALS,
  LAYMOD_INFO,
  LAYMOD_SYMBOLS,
  LAYMOD_TEXTS,
  LAYMOD_STOPS,
  LAYMOD_LFST,
  LAYMOD_TIMETABLE,
  LAYMOD_SOUNDS,
  LAYMOD_LINES,
  LAYMOD_BUFFERS,
  LAYMOD_LOG,
  LAYMOD_MESSAGES,
  LAYMOD_COUNT
};

struct LayModule {
  int (*init)(void);  // 0 ready, else the start error it stands for
  void (*free)(void);
  void (*clear)(void);  // an empty layout
  // Its section of the layout file: read (0, or the section's code) and
  // written (0, or the stream's code).
  int (*load)(u16 version);
  int (*save)(void);
  // A chapter of the text listing (one LAY_EXPORT_* bit): 0, or the
  // stream's code.
  int (*exportText)(u16 chapter, wch separator, u16 option);
  // A depot place was renumbered or stored anew, or deleted: references
  // follow.
  void (*depotPlaceStored)(u32 depot, u32 oldPlace, u32 newPlace);
  void (*depotPlaceDeleted)(u32 depot, u32 place);
};

// Copies the module's entry (null removes it).
void Lay_RegisterModule(int id, const LayModule* module);
// The entry, all members null when none was registered.
const LayModule* Lay_Module(int id);
// Initialises every module in the table's order; 0, or the start error of
// the first that fails (the rest are not initialised).
u32 Lay_InitModules(void);
// Frees every module (safe on one never initialised).
void Lay_FreeModules(void);
// Empties every module of the layout.
void Lay_ClearModules(void);
// The depot place walks.
void Lay_NoteDepotPlaceStored(u32 depot, u32 oldPlace, u32 newPlace);
void Lay_NoteDepotPlaceDeleted(u32 depot, u32 place);
