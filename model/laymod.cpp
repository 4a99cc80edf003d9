/*
 * Keeps one fixed table of modules, indexed by LayModuleId, and walks it for each start-up,
 * shutdown, clearing or depot notice. Each registered member is called in index order and null
 * members are skipped. Initialising stops at the first nonzero result.
 */
#include "model/laymod.h"

static LayModule s_modules[LAYMOD_COUNT];

void Lay_RegisterModule(int id, const LayModule* module) {
  if (id < 0 || id >= LAYMOD_COUNT) return;
  s_modules[id] = module ? *module : LayModule{};
}

const LayModule* Lay_Module(int id) {
  // An out-of-range id gets this static all-null entry, so callers can test its members without
  // checking the id first.
  static const LayModule none = {};
  return (id >= 0 && id < LAYMOD_COUNT) ? &s_modules[id] : &none;
}

u32 Lay_InitModules(void) {
  for (const LayModule& m : s_modules) {
    if (!m.init) continue;
    const int r = m.init();
    if (r) return u32(r);
  }
  return 0;
}

void Lay_FreeModules(void) {
  for (const LayModule& m : s_modules)
    if (m.free) m.free();
}

void Lay_ClearModules(void) {
  for (const LayModule& m : s_modules)
    if (m.clear) m.clear();
}

void Lay_NoteDepotPlaceStored(u32 depot, u32 oldPlace, u32 newPlace) {
  for (const LayModule& m : s_modules)
    if (m.depotPlaceStored) m.depotPlaceStored(depot, oldPlace, newPlace);
}

void Lay_NoteDepotPlaceDeleted(u32 depot, u32 place) {
  for (const LayModule& m : s_modules)
    if (m.depotPlaceDeleted) m.depotPlaceDeleted(depot, place);
}
