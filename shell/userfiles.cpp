/*
 * Keeps three fixed tables of user file names (element, vehicle and vehicle-set slots), each read
 * and written through get/set pairs that share one range-checked helper for each direction. The
 * add-on hooks map a layout's slot kind and index onto these tables and pass a slot's name to the
 * graphics store for loading. File_ListAddOns walks the three tables in turn and derives companion
 * names, either by swapping extensions or by asking the graphics store. It hands every name to a
 * callback that can stop the walk, and lists the background picture last.
 */
#include "shell/userfiles.h"

#include "model/layaddon.h"
#include "platform/fio.h"
#include "platform/os.h"
#include "platform/str.h"
#include "render/bgp.h"
#include "render/gfx.h"
#include "render/vehicles.h"

// Up to USERFILE_NAME_MAX units plus the terminating zero.
typedef wch UserFileName[USERFILE_NAME_MAX + 1];

static UserFileName g_elementNames[USERFILE_ELEMENT_SLOTS + 1];  // slot 0 unused
static UserFileName g_vehicleNames[USERFILE_VEHICLE_SLOTS + 1];  // slot 0 unused
// Set slots count from 0, so this table needs no spare entry.
static UserFileName g_setNames[USERFILE_SET_SLOTS];

void File_ClearUserFileNames(void) {
  for (UserFileName& n : g_elementNames) n[0] = 0;
  for (UserFileName& n : g_vehicleNames) n[0] = 0;
  for (UserFileName& n : g_setNames) n[0] = 0;
}

// An out-of-range slot gives an empty buf rather than a read outside the table.
static void File_GetName(const UserFileName* table, int first, int last, int slot, wch* buf) {
  if (slot < first || slot > last) {
    buf[0] = 0;
    return;
  }
  Str_Copy(buf, table[slot]);
}

// Returns 1 and leaves the table unchanged for a slot outside first..last. A null name empties the
// slot, and a longer name is cut: a 300-unit name keeps its first 259 units.
static int File_SetName(UserFileName* table, int first, int last, int slot, const wch* name) {
  if (slot < first || slot > last) return 1;
  i32 n = 0;
  if (name)
    while (n < USERFILE_NAME_MAX && name[n]) {
      table[slot][n] = name[n];
      ++n;
    }
  table[slot][n] = 0;
  return 0;
}

void File_GetUzgName(int slot, wch* buf) { File_GetName(g_elementNames, 1, USERFILE_ELEMENT_SLOTS, slot, buf); }
int File_SetUzgName(int slot, const wch* name) {
  return File_SetName(g_elementNames, 1, USERFILE_ELEMENT_SLOTS, slot, name);
}
void File_GetUz1Name(int slot, wch* buf) { File_GetName(g_vehicleNames, 1, USERFILE_VEHICLE_SLOTS, slot, buf); }
int File_SetUz1Name(int slot, const wch* name) {
  return File_SetName(g_vehicleNames, 1, USERFILE_VEHICLE_SLOTS, slot, name);
}
void File_GetVehicleSetName(int slot, wch* buf) { File_GetName(g_setNames, 0, USERFILE_SET_SLOTS - 1, slot, buf); }
int File_SetVehicleSetName(int slot, const wch* name) {
  return File_SetName(g_setNames, 0, USERFILE_SET_SLOTS - 1, slot, name);
}

// ---------------------------------------------------------------- add-on files

void File_GetAddOnSlotName(int kind, int slot, wch* name) {
  // Cleared first, so an unmatched kind yields an empty name.
  name[0] = 0;
  // The name table counts element slots from 1, the graphics store from 0.
  if (kind == LAY_SLOTS_ELEMENTS) File_GetUzgName(slot + 1, name);
  else if (kind == LAY_SLOTS_VEHICLES) File_GetUz1Name(slot, name);
  else if (kind == LAY_SLOTS_SETS) File_GetVehicleSetName(slot, name);
}

// The vehicle kind has no branch here, so it and any unknown kind change nothing.
void File_SetAddOnSlotName(int kind, int slot, const wch* name) {
  if (kind == LAY_SLOTS_ELEMENTS) File_SetUzgName(slot + 1, name);
  else if (kind == LAY_SLOTS_SETS) File_SetVehicleSetName(slot, name);
}

int File_LoadAddOnSlot(int kind, int slot) {
  wch name[OS_MAX_PATH];
  File_GetAddOnSlotName(kind, slot, name);
  // Every kind other than elements loads through the vehicle loader.
  return kind == LAY_SLOTS_ELEMENTS ? Gfx_LoadUserElementSlot(slot, name) : Gfx_LoadUserVehicleSlot(slot, name);
}

// The name with another extension.
static void File_WithExtension(const wch* name, const wch* ext, wch* out) {
  Str_Copy(out, name);
  Fio_StripExtension(out);
  Fio_AddExtension(out, ext);
}

void File_ListAddOns(int (*each)(const wch* name, int kind, void* ctx), void* ctx) {
  wch name[OS_MAX_PATH], other[OS_MAX_PATH];
  // Graphics sets count from 0, while their names sit in element slots s + 1.
  for (int s = 0; s < GFX_USER_SETS; ++s) {
    File_GetUzgName(s + 1, name);
    if (!name[0]) continue;
    // Any non-zero answer ends the whole listing at once.
    if (each(name, LAY_ADDON_OWN, ctx)) return;
    static const wch* const kCompanions[] = {u"uz2", u"uz4", u"bnm"};
    for (const wch* ext : kCompanions) {
      File_WithExtension(name, ext, other);
      if (each(other, LAY_ADDON_COMPANION, ctx)) return;
    }
    for (int k = 0; k < GFX_USER_SET_CODES; ++k) {
      // Each set owns GFX_USER_SET_CODES consecutive codes, so set s, code k is
      // GFX_USER_FIRST_CODE + s * GFX_USER_SET_CODES + k.
      const GraphicCode code = GraphicCode(GFX_USER_FIRST_CODE + GFX_USER_SET_CODES * s + k);
      const i32 variants = Gfx_PictureVariantCount(code);
      // Runs at least once even when no variants are reported.
      for (i32 v = 0; v < (variants > 0 ? variants : 1); ++v) {
        const i32 frames = Gfx_PictureFrameCount(code, v);
        // Counted frames are numbered 1..frames; with none, only frame 0 is tried.
        for (i32 j = frames > 0 ? 1 : 0; j <= frames; ++j) {
          // A result of 2 skips this picture. The name buffer is reused here, after the slot's own
          // companions were listed.
          if (Gfx_ElementFileName(code, 0, j, 1, name, v) == 2) continue;
          if (each(name, LAY_ADDON_COMPANION, ctx)) return;
          File_WithExtension(name, u"gz2", other);
          if (each(other, LAY_ADDON_IGNORED, ctx)) return;
          File_WithExtension(name, u"gz4", other);
          if (each(other, LAY_ADDON_COMPANION, ctx)) return;
        }
      }
    }
  }
  for (int s = 1; s <= GFX_USER_ELEMENT_FILES; ++s) {
    File_GetUz1Name(s, name);
    if (!name[0]) continue;
    if (each(name, LAY_ADDON_OWN, ctx)) return;
    static const wch* const kZooms[] = {u"uz2", u"uz4"};
    for (const wch* ext : kZooms) {
      File_WithExtension(name, ext, other);
      if (each(other, LAY_ADDON_COMPANION, ctx)) return;
    }
  }
  for (int s = 0; s < 100; ++s) {
    File_GetVehicleSetName(s, name);
    if (!name[0]) continue;
    if (each(name, LAY_ADDON_OWN, ctx)) return;
    wch ext[OS_MAX_PATH];
    if (Fio_GetExtension(name, ext) == 0 && Str_CompareOs(ext, u"ufg", 1) == 0) {
      File_WithExtension(name, u"uzz", other);
      if (each(other, LAY_ADDON_OWN, ctx)) return;
    }
    // Set slot s covers sets 10s..10s+9, each with 16 variants.
    for (u32 set = u32(s) * 10; set < u32(s) * 10 + 10; ++set)
      for (u32 v = 0; v < 16; ++v) {
        // The top bit is set, the set sits from bit 4 up and the variant in the low four bits; for
        // example, set 10, variant 3 gives 0x800000A3.
        const VehicleId id = VehicleId(0x80000000u | (set << 4) | v);
        // Any non-zero lookup result skips this vehicle.
        if (Gfx_VehicleFileName(id, name, 2) != 0) continue;
        if (each(name, LAY_ADDON_COMPANION, ctx)) return;
        File_WithExtension(name, u"fzz", other);
        if (each(other, LAY_ADDON_COMPANION, ctx)) return;
        // The zoom 4 name is listed only when its lookup returns 0.
        if (Gfx_VehicleFileName(id, name, 4) == 0 && each(name, LAY_ADDON_COMPANION, ctx)) return;
      }
  }
  // The background picture is kept as a full path: it travels when it lies
  // in the layouts folder, under its name relative to it.
  const wch* picture = Bgp_GetSettings(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  wch folder[OS_MAX_PATH];
  // Nothing is listed without a picture or when the folder lookup fails.
  if (!picture || !picture[0] || Fio_FolderPath(FOLDER_LAYOUTS, folder, OS_MAX_PATH) != 0) return;
  const i32 n = Str_Len(folder);
  // The picture must be strictly longer than the folder so that a relative part remains.
  if (n == 0 || Str_Len(picture) <= n) return;
  Mem_CopyWide(other, picture, n);
  other[n] = 0;
  // Only the part after the folder prefix is handed on.
  if (Str_CompareOs(other, folder, 1) == 0) each(picture + n, LAY_ADDON_OWN, ctx);
}
