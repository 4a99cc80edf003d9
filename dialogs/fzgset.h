// The vehicle-set dialogs: choosing the vehicle sets to cache (the sources
// of template 110, the search filter of template 112 and the sets found in
// template 111), deleting cached sets (template 113) and the vehicle list
// (template 114), from which the vehicle editor and the train table of a
// vehicle open.
//
// Every list is a block of symbol-string rows (render/symstr), each ended
// by 0, the block by a further 0; the u32 after a row's first code word is
// its key (a set or a vehicle id). The rows carry ids whose halves may be
// 0, so they are walked by their symbol codes, never by their zero units.
//
// The portable half owns the rows, the search over the vehicle files, the
// option of the vehicle list, the remembered rows and the shown set and
// vehicle; the framework runs the templates, the lists with the window
// half's procedures (fzgset_win32), which fill and draw the lists from the
// open rows and paint the set picture and the vehicle information. Natively
// the test's stand-in user answers. Main thread only.
#pragma once

// Control ids of the templates, shared with resources/vehsets.rc (plain
// defines, since windres reads this block). Rows of like controls are
// named by their first control.
// The sources (template 110): the label and a button a source, the search
// and the user files last.
#define FZG_SOURCE_LABEL 190
#define FZG_SOURCE_FIRST 120
#define FZG_SOURCE_SEARCH 136
#define FZG_SOURCE_USER 137
// The sets found (template 111): how many are left, the set's picture.
#define FZG_CHOOSE_COUNTER 191
#define FZG_SET_PICTURE 280
// The search filter (template 112): the label, the three texts, whether
// cached sets are skipped, what is searched (4 radios) and how (4 checks).
#define FZG_SEARCH_LABEL 190
#define FZG_SEARCH_TEXT_FIRST 140
#define FZG_SEARCH_SKIP_CACHED 401
#define FZG_SEARCH_KIND_FIRST 402
#define FZG_SEARCH_OPTION_FIRST 470
// Deleting (template 113): the selected set, every unused set.
#define FZG_DELETE_ONE 120
#define FZG_DELETE_UNUSED 121
// The vehicle list (template 114): the in-use check box (which ends the
// dialog with FZG_VEHICLES_IN_USE_CHANGED), the four counts, the boxes the
// window half paints, the trains and the two editors.
#define FZG_VEHICLES_IN_USE 470
#define FZG_VEHICLES_IN_USE_CHANGED 120
#define FZG_VEHICLES_COUNT_FIRST 191
#define FZG_VEHICLE_TEXT_BOX 281
#define FZG_VEHICLE_ZOOM2_BOX 282
#define FZG_VEHICLE_ZOOM4_BOX 283
#define FZG_VEHICLES_TRAINS 121
#define FZG_VEHICLES_EDIT_ZOOM2 122
#define FZG_VEHICLES_EDIT_ZOOM4 123

#ifndef RC_INVOKED
#include "platform/dfw.h"
#include "platform/types.h"

// Numbered messages, the texts the module shows and its help topics.
enum {
  FZG_MSG_NO_MEMORY = 478,
  FZG_MSG_SEARCH_READ_FAILED = 494,
  FZG_MSG_READ_FAILED = 493,
  FZG_MSG_CACHE_NO_MEMORY = 479,
  FZG_MSG_NO_MATCH = 488,
  FZG_MSG_SOURCE_ALL_CACHED = 490,
  FZG_MSG_ALL_CACHED_USED = 495,
  FZG_MSG_NONE_CACHED = 496,
  FZG_MSG_COUNT_NO_MEMORY = 491
};
enum {
  FZG_TEXT_MISSING_VEHICLE = 19365,
  FZG_TEXT_USER_VEHICLE_FILE = 19361,
  FZG_TEXT_VEHICLE_FILE = 19360,
  FZG_TEXT_GRAPHIC_MISSING = 19364,
  FZG_TEXT_DRAWN = 19367,
  FZG_TEXT_SEARCHING_SETS = 19301,
  FZG_TEXT_VEHICLE_SETS = 19302,
  FZG_TEXT_READ_FAILED = 19072,
  FZG_TEXT_NO_MATCH = 19310,
  FZG_TEXT_SOURCE_ALL_CACHED = 19300,
  FZG_TEXT_ALL_CACHED_USED = 19073,
  FZG_TEXT_NONE_CACHED = 19070,
  FZG_TEXT_COUNT_FIRST = 19545
};
enum {
  FZG_TEXT_ZOOM2 = 19362,
  FZG_TEXT_ZOOM4 = 19368,
  FZG_TEXT_ZOOM2_UNUSED = 19366,
  FZG_TEXT_ZOOM4_UNUSED = 19369,
  FZG_TEXT_NO_LARGER = 19363
};

enum { FZG_DLG_SOURCE = 110, FZG_DLG_CHOOSE = 111, FZG_DLG_SEARCH = 112, FZG_DLG_DELETE = 113,
       FZG_DLG_VEHICLES = 114 };

// ---------------------------------------------------------------- rows
// A vehicle list row: the picture and the highlighted use count, then a
// blank and the vehicle's name (its first text) in up to FZG_VEHICLE_NAME_LEN
// characters, which the list shows as far as its width reaches.
enum { FZG_VEHICLE_NAME_LEN = 32, FZG_VEHICLE_ROW_UNITS = 15 + 1 + FZG_VEHICLE_NAME_LEN,
       FZG_DELETE_ROW_UNITS = 53 };
// The units of the row at row (its end code included), 0 at the block's end.
i32 Zug_RowUnits(const wch* row);
// Row n of the block, null past its end; the number of rows.
const wch* Zug_RowAt(const wch* block, i32 n);
i32 Zug_RowCount(const wch* block);
// The key of a row: the u32 after its first code word.
u32 Zug_RowKey(const wch* row);
// Takes row n out of the block; 1 when there is none.
int Zug_RemoveRow(wch* block, i32 n);

// The vehicle list's rows into buffer: one for every vehicle of the cached
// sets (cache order) that at least minimumUse trains hold, then, when
// missing is not 0, one for every length 8..256 of which at least
// minimumUse trains hold a missing-vehicle placeholder. At most rowLimit
// rows are written; the use counts of every vehicle that passes are summed
// all the same. The sum.
u32 Zug_VehicleListRows(wch* buffer, u32 rowLimit, u32 missing, u32 minimumUse);
// 0 every vehicle, 1 only the vehicles that trains use (kept while the
// program runs).
int Zug_VehicleListOption(void);
void Zug_SetVehicleListOption(int option);
// The delete dialog's rows: every cached set that no train uses, in order
// of the names; a row that does not fit gives warning 478 and ends the
// list. The units used (without the closing 0).
i32 Zug_DeleteListRows(wch* buffer, i32 size);

// ---------------------------------------------------------------- vehicle texts
// The last line of a vehicle's text box: where it comes from (the vehicle
// file, a user file by its number and name, with "+.uzz" when the file is
// not an "nfz" file and its texts stand in the companion, or a missing
// vehicle).
void Zug_VehicleSourceLine(u32 vehicle, wch* out, int size);
// The two lines of the box of a vehicle's zoom-2 or zoom-4 picture: its
// single file's name with where the picture comes from, then the picture's
// own text, or why there is none.
void Zug_ZoomBoxLines(u32 vehicle, int zoom, wch* first, wch* second, int size);

// ---------------------------------------------------------------- the search
// Search flags of the vehicle-set filter.
enum : u32 {
  FZG_FIND_SKIP_CACHED = 1, FZG_FIND_NAMES_ONLY = 2, FZG_FIND_ZOOM2 = 4, FZG_FIND_CASE = 8, FZG_FIND_FOLD = 16,
  FZG_FIND_WORDS = 32, FZG_FIND_USER_FILES = 64, FZG_FIND_ZOOM4 = 128
};
// "#a-b" (either order) gives the set numbers a..b: 1; else 0.
int Zug_ParseSetRange(const wch* text, u32* low, u32* high);
// The set (its number, its name and the texts of its vehicles, `texts`
// strings one after the other, each ended by 0) is a hit for the filter's
// texts: a range holding its number, or a text found in its name or, unless
// FZG_FIND_NAMES_ONLY, in a vehicle's text. The listing asks it again with
// the texts of the vehicles' larger pictures when the flags say so.
int Zug_SetMatches(u32 setNumber, const wch* name, const wch* texts, i32 textCount, u32 flags,
                   const wch* const search[3]);

// The sources of template 110: buttons 120..137 and their set flag bits.
u32 Zug_SourceBits(int button);
// Lists the sets of a source (a standard source by its bits, the user files
// for FZG_SOURCE_USER) or the hits of the search filter (FZG_SOURCE_SEARCH)
// into buffer as set rows in order of the names, skipping the cached sets
// (the search only with FZG_FIND_SKIP_CACHED). An info box shows the sets
// looked at; F12 stops the listing with the rows found so far. The units
// used; -1 a file could not be read (its message shown).
i32 Zug_ListSets(int button, wch* buffer, i32 size);
// The last listing was stopped by the user.
int Zug_ListStopped(void);

// ---------------------------------------------------------------- commands
// The vehicle-set choice over a list buffer: 1 when a set was loaded.
int Zug_ChooseVehicleSetsIn(wch* buffer, i32 size);
// Menu 375: the choice with a buffer of its own.
int Zug_ChooseVehicleSets(void);
// Menu 376.
void Zug_DeleteVehicleSets(void);
// The vehicle list: the vehicle chosen, 0 when left.
u32 Zug_VehicleList(void);
// Menu 377: each chosen vehicle opens the train table of the trains that
// hold it, until the list is left.
void Zug_VehicleListLoop(void);

// The row the set lists share (-1 none selected) and the set they show;
// the vehicle list's row, top row and shown vehicle.
i32 Zug_SetRow(void);
void Zug_SetSetRow(i32 row);
u32 Zug_ShownSet(void);
void Zug_SetShownSet(u32 set);
i32 Zug_VehicleRow(void);
i32 Zug_VehicleTopRow(void);
void Zug_SetVehicleRows(i32 row, i32 top);
u32 Zug_ShownVehicle(void);
void Zug_SetShownVehicle(u32 vehicle);

// The rows of the set or vehicle list that is open (null none), for the
// window half.
const wch* Zug_OpenSetRows(void);

// The vehicle set commands and the vehicle list's option for start-up (shell/modreg).
struct ModReg;
const ModReg* FzgSet_Registration(void);
#endif  // RC_INVOKED
