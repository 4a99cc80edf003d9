// The user graphics files a layout uses: 110 element-graphics slots (1..110),
// 60 vehicle-graphics slots (1..60) and 100 vehicle-set slots (0..99), each a
// file name of up to USERFILE_NAME_MAX units, empty when unused.
//
// Owns the three name tables (the plain names that the layout file's
// general section stores) and the list of the files that travel with a
// layout: the slots' files, their companions and the background picture
// (the layout's add-on files, model/layaddon).
#pragma once
#include "platform/types.h"

enum {
  USERFILE_ELEMENT_SLOTS = 110,
  USERFILE_VEHICLE_SLOTS = 60,
  USERFILE_SET_SLOTS = 100,
  USERFILE_NAME_MAX = 259  // units without the zero
};

// Empties every slot of all three tables.
void File_ClearUserFileNames(void);
// The name into buf (USERFILE_NAME_MAX + 1 units); empty for an unused or
// unknown slot. The setters cut the name to USERFILE_NAME_MAX units; 0 ok,
// 1 no such slot.
void File_GetUzgName(int slot, wch* buf);
int File_SetUzgName(int slot, const wch* name);
void File_GetUz1Name(int slot, wch* buf);
int File_SetUz1Name(int slot, const wch* name);
void File_GetVehicleSetName(int slot, wch* buf);
int File_SetVehicleSetName(int slot, const wch* name);

// ---------------------------------------------------------------- add-on files
// The add-on hooks of model/layaddon: a slot's name by kind
// (LAY_SLOTS_ELEMENTS counts slots from 0 as the graphics store does;
// vehicle files take no name from a layout), and loading a slot's file.
void File_GetAddOnSlotName(int kind, int slot, wch* name);
void File_SetAddOnSlotName(int kind, int slot, const wch* name);
int File_LoadAddOnSlot(int kind, int slot);
// Hands each file that travels with the layout to each (LAY_ADDON_OWN,
// _COMPANION or _IGNORED); a non-zero answer ends the list. Per element
// slot: the file, its "uz2", "uz4" and "bnm" and the pictures of its codes
// with their zoom 2 (ignored) and zoom 4 files; per vehicle file slot: the
// file and its "uz2" and "uz4"; per set slot: the file, for a "ufg" its
// "uzz", and the pictures of its vehicles with their "fzz" and zoom 4
// files; last the background picture by its name relative to the layouts
// folder, when it lies there.
void File_ListAddOns(int (*each)(const wch* name, int kind, void* ctx), void* ctx);
