/*
 * Lets the user load vehicle sets from the program file or from user files, free cached sets that
 * no train uses, and browse every cached vehicle with its use count. Each list is a block of
 * symbol-string rows closed by a 0 unit. Units 1 and 2 of each row hold a 32-bit key, and
 * Zug_RowAt finds a row by walking the measured lengths of the rows before it. Each dialog is a
 * DfwForm run by Dfw_RunForm through build, apply and button callbacks. The callbacks share
 * file-scope state: the remembered rows, and s_openRows, which points at the block of the list
 * being shown and is set back to null when each form ends. The search filter is read and stored
 * through FzgSatz_GetFilter and FzgSatz_SetFilter.
 */
#include "dialogs/fzgset.h"
#include "shell/modreg.h"

#include "dialogs/fzged.h"
#include "dialogs/zugtab.h"
#include "operation/trnops.h"
#include "platform/fio.h"
#include "platform/heap.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/print.h"
#include "platform/str.h"
#include "render/gfx.h"
#include "render/gfxfile.h"
#include "render/symstr.h"
#include "render/vehicles.h"

namespace {
// -1 means no row is remembered; Zug_RowAt returns null for a negative index, so the selected key
// reads as 0.
i32 s_setRow = -1;
u32 s_shownSet;
i32 s_vehicleRow, s_vehicleTop;
u32 s_shownVehicle;
int s_vehicleOption;
// The source button that gets focus when the sources dialog is built; BuildSource resets it to the
// first button when the user-file button is disabled.
int s_lastSource = FZG_SOURCE_FIRST;

enum : u16 {
  FZGSET_TXT_SOURCE_TITLE = 19540, FZGSET_TXT_CHOOSE_TITLE = 19541, FZGSET_TXT_SEARCH_TITLE = 19542, FZGSET_TXT_DELETE_TITLE = 19543,
  FZGSET_TXT_LIST_TITLE = 19544, FZGSET_TXT_IN_USE_ONLY = 19549, FZGSET_TXT_TRAINS = 19550, FZGSET_TXT_EDIT_ZOOM2 = 19551, FZGSET_TXT_EDIT_ZOOM4 = 19552,
  FZGSET_TXT_DELETE = 19553, FZGSET_TXT_DELETE_UNUSED = 19554, FZGSET_TXT_SOURCE_LABEL = 19555, FZGSET_TXT_SEARCH_LABEL = 19556,
  FZGSET_TXT_SEARCH_FIRST = 19557  // 19557..19567: the search filter's radios, boxes and label
};

// Source buttons 120..137: the set flag bits and the caption.
const struct {
  // Matched against a set's own flags in Zug_ListSets; the table index is the button id minus
  // FZG_SOURCE_FIRST.
  u32 bits;
  u16 text;
} kSources[] = {
    {0x1, 19520},     {0x2, 19521},    {0x4, 19522},     {0x8, 19523},   {0x20, 19530},    {0x10, 19531},
    {0x80, 19524},    {0x200, 19525},  {0x100, 19526},   {0x40, 19527},  {0x400, 19528},   {0x800, 19529},
    {0x20000, 19536}, {0x2000, 19534}, {0x10000, 19537}, {0x4000, 19535}, {0x36FFF, 19532}, {0x8000, 19533},
};
// Zug_SourceBits and BuildSource bound their index by this count, which follows the array's
// length.
const int kSourceCount = int(sizeof kSources / sizeof kSources[0]);

// Stores a 32-bit id as two units, low half first, which is the order Zug_RowKey reads. For
// example, 0x00012345 becomes at[0] = 0x2345 and at[1] = 0x0001.
void PutId(wch* at, u32 id) {
  at[0] = wch(id & 0xFFFF);
  at[1] = wch(id >> 16);
}

// Heap storage of units, or the fixed fallback when the heap refuses.
struct RowBuffer {
  wch* rows;
  i32 size;
  bool heap;
  // Asks the heap for two bytes per unit; on failure it uses the caller's fixed array and reports
  // fixedSize instead. The heap flag decides both which size is reported and whether the
  // destructor frees.
  RowBuffer(u32 units, wch* fixed, i32 fixedSize) {
    rows = static_cast<wch*>(Heap_Alloc(units * 2));
    heap = rows != nullptr;
    size = heap ? i32(units) : fixedSize;
    if (!heap) rows = fixed;
    // A 0 in the first unit makes the block empty until rows are written.
    rows[0] = 0;
  }
  ~RowBuffer() {
    if (heap) Heap_Free(rows);
  }
};
}  // namespace

// ---------------------------------------------------------------- rows

i32 Zug_RowUnits(const wch* row) {
  // A null or empty row measures 0 units.
  if (!row || row[0] == 0) return 0;
  i32 units = 0;
  // The measured length is the step from one row to the next in a block.
  Map_MeasureSymbolString(row, &units);
  return units;
}

// Walks from the start of the block on every call, skipping one measured row per step. It gives
// null for a null block, a negative n, or an n at or past the closing 0.
const wch* Zug_RowAt(const wch* block, i32 n) {
  if (!block || n < 0) return nullptr;
  for (i32 i = 0; *block; ++i) {
    if (i == n) return block;
    block += Zug_RowUnits(block);
  }
  return nullptr;
}

// Probes Zug_RowAt with n = 0, 1, 2… until it gets null; each probe walks from the start again, so
// the cost grows with the square of the row count.
i32 Zug_RowCount(const wch* block) {
  i32 n = 0;
  while (Zug_RowAt(block, n)) ++n;
  return n;
}

// A null row gives 0, which every caller treats as no selection. For example, units 0x2345 and
// 0x0001 give 0x00012345.
u32 Zug_RowKey(const wch* row) { return row ? u32(row[1]) | (u32(row[2]) << 16) : 0; }

// Returns 1 when row n does not exist and 0 after removing it.
int Zug_RemoveRow(wch* block, i32 n) {
  wch* row = const_cast<wch*>(Zug_RowAt(block, n));
  if (!row) return 1;
  // next is where the following row starts; end is advanced to the block's closing 0 so that the
  // whole tail is shifted down over the removed row.
  const wch* next = row + Zug_RowUnits(row);
  const wch* end = next;
  while (*end) end += Zug_RowUnits(end);
  // The closing 0 of the block moves with the rows behind.
  Mem_MoveWide(row, next, i32(end - next) + 1);
  return 0;
}

// Returns the sum of use over every vehicle that passes minimumUse, including vehicles past
// rowLimit, so the counter shows the full total even when the buffer holds fewer rows.
u32 Zug_VehicleListRows(wch* buffer, u32 rowLimit, u32 missing, u32 minimumUse) {
  u32 sum = 0, rows = 0;
  i32 at = 0;
  auto put = [&](u32 id, u32 use) {
    sum += use;
    // Once rowLimit rows are written, later vehicles still add to sum but get no row.
    if (rows >= rowLimit) return;
    ++rows;
    wch* r = buffer + at;
    // Row layout: a 3 and the id in units 0..2, a 3, a 2 and the id again in units 3..6, a 0, five
    // units of count, a 2, then an optional space and name, and a closing 0. The key that
    // Zug_RowKey reads sits in units 1 and 2.
    r[0] = 3;
    PutId(r + 1, id);
    r[3] = 3;
    r[4] = 2;
    PutId(r + 5, id);
    r[7] = 0;
    wch count[8];
    // Keeps the count at exactly five units: " %4u" turns 42 into "   42", and anything above 9999
    // prints as ">9999".
    if (use > 9999) Str_Copy(count, u">9999");
    else Fmt_Print(count, 8, u" %4u", use);
    for (int i = 0; i < 5; ++i) r[8 + i] = count[i];
    r[13] = 2;
    i32 n = 14;
    const wch* texts[5];
    // Only real vehicles, not length entries, get a name, and only when the text lookup succeeds
    // and gives a non-empty first text. Units below 32 become spaces. n starts at 15 after the
    // space, so at most FZG_VEHICLE_NAME_LEN units are copied.
    if (!(id & VEH_LENGTH_BIT) && Gfx_GetVehicleTexts(id, texts) == 0 && texts[0][0]) {
      r[n++] = u' ';
      for (const wch* c = texts[0]; *c && n < 15 + FZG_VEHICLE_NAME_LEN; ++c) r[n++] = *c < 32 ? u' ' : *c;
    }
    r[n++] = 0;
    at += n;
  };
  // Follows the chain of cached sets through the next value that Gfx_GetVehicleSetName gives, and
  // stops when that call fails.
  for (u32 set = Gfx_FirstCachedVehicleSet(); set;) {
    u32 count = 0, next = 0;
    if (!Gfx_GetVehicleSetName(set, &count, &next, nullptr)) break;
    for (u32 i = 0; i < count; ++i) {
      const u32 id = Gfx_GetCachedVehicleId(set, i);
      const u32 use = TrnList_CountVehicleUse(id);
      if (use >= minimumUse) put(id, use);
    }
    set = next;
  }
  // Length entries cover lengths 8 to 256 and use the length with VEH_LENGTH_BIT as their id. The
  // use > 0 test keeps lengths with no missing vehicles out even when minimumUse is 0.
  for (u32 length = 8; missing && length <= 256; ++length) {
    const u32 use = TrnList_CountMissingVehicles(length);
    if (use > 0 && use >= minimumUse) put(length | VEH_LENGTH_BIT, use);
  }
  buffer[at] = 0;
  return sum;
}

int Zug_VehicleListOption(void) { return s_vehicleOption; }
// The option is kept as 0 or 1 and passed on as minimumUse, so 1 lists only vehicles with at least
// one use.
void Zug_SetVehicleListOption(int option) { s_vehicleOption = option ? 1 : 0; }

// Lists only cached sets with a use count of 0 and returns the units used, where 0 means there is
// no such set. Zug_AddListRow gives a negative value when the buffer is full; the rows already
// added are kept after the warning.
i32 Zug_DeleteListRows(wch* buffer, i32 size) {
  i32 used = 0;
  buffer[0] = 0;
  for (u32 set = Gfx_FirstCachedVehicleSet(); set;) {
    u32 next = 0;
    wch name[ZUG_SET_NAME_LEN + 1];
    if (!Gfx_GetVehicleSetName(set, nullptr, &next, name)) break;
    if (Gfx_CountVehicleSetUse(set, 0) == 0) {
      const i32 now = Zug_AddListRow(buffer, size, used, set, name);
      if (now < 0) {
        Msg_WarnId(FZG_MSG_NO_MEMORY, MSG_TEXT_NO_MEMORY);
        break;
      }
      used = now;
    }
    set = next;
  }
  return used;
}

// ---------------------------------------------------------------- vehicle texts

void Zug_VehicleSourceLine(u32 vehicle, wch* out, int size) {
  // A length entry, a user-file vehicle and a program-file vehicle each get a different line.
  if (vehicle & VEH_LENGTH_BIT) {
    Fmt_Print(out, size, u"%s", Lng_GetText(FZG_TEXT_MISSING_VEHICLE));
  } else if (vehicle & VEH_USER_BIT) {
    // With the top bit cleared and the low four bits dropped, number/10 + 1 selects the user file.
    // For example, number 37 reads file 4 and prints 3.
    const u32 number = (vehicle & 0x7FFFFFFFu) >> 4;
    const wch* path = Gfx_GetUserVehicleFile(int(number / 10 + 1));
    const wch* name = path;
    // name ends up just after the last slash or backslash, or stays the whole path when there is
    // none.
    for (const wch* p = path; *p; ++p)
      if (*p == u'\\' || *p == u'/') name = p + 1;
    wch ext[OS_MAX_PATH];
    Fio_GetExtension(name, ext);
    // Only an extension equal to "nfz", ignoring case, gets the plain format; any other extension
    // gets the "+".uzz"" suffix in the line.
    const wch* format = Str_CompareEx(ext, u"nfz", STR_CMP_NOCASE | STR_CMP_SKIPBLANK) == 0 ? u"%s%u \"%s\""
                                                                                          : u"%s%u \"%s\"+\".uzz\"";
    Fmt_Print(out, size, format, Lng_GetText(FZG_TEXT_USER_VEHICLE_FILE), number / 10, name);
  } else {
    Fmt_Print(out, size, u"%s: \"%s\"", Lng_GetText(FZG_TEXT_VEHICLE_FILE), u"orba.fzg");
  }
}

// The first line names the zoom's file with a note; the second gives the picture's text or the
// reason there is none. second is cleared first because the length-entry case writes only first.
void Zug_ZoomBoxLines(u32 vehicle, int zoom, wch* first, wch* second, int size) {
  second[0] = 0;
  if (vehicle & VEH_LENGTH_BIT) {
    Fmt_Print(first, size, u"%s", Lng_GetText(FZG_TEXT_GRAPHIC_MISSING));
    return;
  }
  wch file[OS_MAX_PATH] = u"";
  Gfx_VehicleFileName(vehicle, file, zoom);
  const u32 flags = Gfx_GetVehicleFlags(vehicle);
  const VehiclePicture* pic = Gfx_GetVehicleZoomData(vehicle, zoom);
  wch note[64] = u"";
  const u32 combined = zoom == 2 ? 0x2000 : 0x4000;
  // The note is empty for flags 65535, for bit 0x1000, or when there is no picture. Otherwise the
  // zoom's bit (0x2000 for zoom 2, 0x4000 for zoom 4) chooses the program zoom file's name over
  // the drawn text.
  if (flags == 65535 || (flags & 0x1000) || !pic) note[0] = 0;
  else if (flags & combined) Str_Copy(note, zoom == 2 ? u"(orba.fz2)" : u"(orba.fz4)");
  else
    Fmt_Print(note, 64, u"(%s)", Lng_GetText(FZG_TEXT_DRAWN));
  Fmt_Print(first, size, u"%s \"%s\" %s", Lng_GetText(zoom == 2 ? FZG_TEXT_ZOOM2 : FZG_TEXT_ZOOM4), file, note);
  // Without a picture, a zoom set below this zoom gives the zoom's unused text; otherwise the
  // no-larger text is shown.
  if (pic) Fmt_Print(second, size, u"%s", pic->text);
  else
    Fmt_Print(second, size, u"%s",
              Lng_GetText(Gfx_GetZoomSet() < zoom ? (zoom == 2 ? FZG_TEXT_ZOOM2_UNUSED : FZG_TEXT_ZOOM4_UNUSED)
                                                  : FZG_TEXT_NO_LARGER));
}

// ---------------------------------------------------------------- the search

int Zug_ParseSetRange(const wch* text, u32* low, u32* high) {
  while (*text == u' ') ++text;
  // Accepts only "#a-b" after leading spaces, and each number needs at least one digit. The
  // numbers may come in either order: "#30-12" gives low 12 and high 30.
  if (*text++ != u'#') return 0;
  u32 v[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    if (*text < u'0' || *text > u'9') return 0;
    while (*text >= u'0' && *text <= u'9' && v[k] < 100000000u) v[k] = v[k] * 10 + u32(*text++ - u'0');
    if (k == 0 && *text++ != u'-') return 0;
  }
  *low = v[0] < v[1] ? v[0] : v[1];
  *high = v[0] < v[1] ? v[1] : v[0];
  return 1;
}

// Each of the three search texts is tried in turn, and the first hit returns 1. A blank text is
// skipped. A text that parses as a range matches only by set number and is never looked for as
// text. Any other text is looked for in the name and then, unless names-only is set, in each of
// the textCount 0-terminated strings packed one after another.
int Zug_SetMatches(u32 setNumber, const wch* name, const wch* texts, i32 textCount, u32 flags,
                   const wch* const search[3]) {
  // The search ignores case unless FZG_FIND_CASE is set.
  const int options = ((flags & FZG_FIND_CASE) ? 0 : STR_FIND_NOCASE) | ((flags & FZG_FIND_FOLD) ? STR_FIND_FOLD : 0) |
                      ((flags & FZG_FIND_WORDS) ? STR_FIND_WORDS : 0);
  for (int k = 0; k < 3; ++k) {
    const wch* s = search[k];
    if (!s || Str_IsBlank(s)) continue;
    u32 low, high;
    if (Zug_ParseSetRange(s, &low, &high)) {
      if (setNumber >= low && setNumber <= high) return 1;
      continue;
    }
    const i32 n = Str_Len(s);
    if (Str_FindEx(name, s, Str_Len(name), options, n) >= 0) return 1;
    if (flags & FZG_FIND_NAMES_ONLY) continue;
    const wch* t = texts;
    for (i32 i = 0; t && i < textCount; ++i) {
      const i32 len = Str_Len(t);
      if (Str_FindEx(t, s, len, options, n) >= 0) return 1;
      t += len + 1;
    }
  }
  return 0;
}

// Buttons outside the table give 0 bits.
u32 Zug_SourceBits(int button) {
  const int i = button - FZG_SOURCE_FIRST;
  return i >= 0 && i < kSourceCount ? kSources[i].bits : 0;
}

// Whether a user vehicle file is configured at all.
static int Zug_AnyUserFile(void) {
  // User files are numbered from 1, and an empty path means that slot has no file.
  for (int n = 1; n <= VEH_USER_FILES; ++n)
    if (Gfx_GetUserVehicleFile(n)[0]) return 1;
  return 0;
}

// The texts of the larger pictures of the set's vehicles that the filter
// looks through (zoom 2 with FZG_FIND_ZOOM2, zoom 4 with FZG_FIND_ZOOM4),
// one after the other into block; their number.
static i32 Zug_ZoomTexts(const GfxVehicleSet& set, u32 setId, u32 flags, wch* block) {
  // Each text goes at the end of the one before, so block must hold up to two zooms' worth of
  // GFX_SET_VEHICLES texts; zoomBlock in Zug_ListSets is sized for that. Each vehicle id is the
  // set id with the vehicle's index.
  i32 n = 0;
  wch* at = block;
  for (int zoom = 2; zoom <= 4; zoom += 2) {
    if (!(flags & (zoom == 2 ? FZG_FIND_ZOOM2 : FZG_FIND_ZOOM4))) continue;
    for (u32 i = 0; i < set.count && i < GFX_SET_VEHICLES; ++i) {
      Gfx_ReadVehicleZoomText(setId | set.vehicles[i].index, zoom, at, VEH_ZOOM_TEXT);
      at += Str_Len(at) + 1;
      ++n;
    }
  }
  return n;
}

// Set by Zug_ListSets when F12 ends the read, and read by SourceButton to tell a stopped search
// from an empty one.
static int s_listStopped;

int Zug_ListStopped(void) { return s_listStopped; }

// Returns the units of rows written, with the rows found so far kept when F12 stops the read or
// the buffer fills. It returns -1 after a read error, which is already reported.
i32 Zug_ListSets(int button, wch* buffer, i32 size) {
  const int search = button == FZG_SOURCE_SEARCH;
  wch t0[ZUG_SEARCH_SIZE], t1[ZUG_SEARCH_SIZE], t2[ZUG_SEARCH_SIZE];
  wch* texts[3] = {t0, t1, t2};
  const u32 flags = FzgSatz_GetFilter(texts);
  const wch* const find[3] = {t0, t1, t2};
  const u32 bits = Zug_SourceBits(button);
  // Outside the search, sets already cached are always skipped; the search skips them only when
  // the filter asks.
  const int skipCached = !search || (flags & FZG_FIND_SKIP_CACHED);
  // File 0 is the program file. The user button reads only files 1..VEH_USER_FILES, the search
  // reads 0..VEH_USER_FILES when FZG_FIND_USER_FILES is set, and every other case reads file 0
  // alone.
  const int firstFile = button == FZG_SOURCE_USER ? 1 : 0;
  const int lastFile = button == FZG_SOURCE_USER || (search && (flags & FZG_FIND_USER_FILES)) ? VEH_USER_FILES : 0;
  // Zoom texts are read only for a search that is not names-only and that names zoom 2 or zoom 4.
  const int zoomTexts = search && !(flags & FZG_FIND_NAMES_ONLY) && (flags & (FZG_FIND_ZOOM2 | FZG_FIND_ZOOM4));
  i32 used = 0;
  u32 looked = 0;
  buffer[0] = 0;
  s_listStopped = 0;
  // Reading every set of the files takes a while: the box shows how far it
  // got, and F12 stops it with the sets found so far.
  Msg_InfoOpen(Lng_GetText(FZG_TEXT_SEARCHING_SETS), Lng_GetText(FZG_TEXT_VEHICLE_SETS), 10, 1);
  // Closes the info box on every return below, including the early ones.
  struct CloseInfo {
    ~CloseInfo() { Msg_InfoClose(); }
  } closeInfo;
  for (int file = firstFile; file <= lastFile; ++file) {
    if (file > 0 && !Gfx_GetUserVehicleFile(file)[0]) continue;
    for (u32 id = 0;;) {
      if (Msg_InfoCancelPressed()) {
        s_listStopped = 1;
        return used;
      }
      wch name[ZUG_SET_NAME_LEN + 1];
      const int r = Gfx_NextVehicleSet(&id, name, file);
      // 4 marks the end of this file's sets; any other non-zero result is a read error.
      if (r == 4) break;
      if (r != 0) {
        Msg_ErrorId(search ? FZG_MSG_SEARCH_READ_FAILED : FZG_MSG_READ_FAILED, FZG_TEXT_READ_FAILED);
        return -1;
      }
      wch progress[16];
      // The counter includes sets that are then skipped as cached.
      Fmt_Print(progress, 16, u"%u", ++looked);
      Msg_InfoUpdate(progress);
      if (skipCached && Gfx_IsVehicleSetCached(id)) continue;
      // The set's own record gives its source bits and, in a user file, the
      // texts of its vehicles after its name.
      GfxVehicleSet set;
      const int user = file > 0;
      const wch* path = user ? Gfx_GetUserVehicleFile(file) : u"orba.fzg";
      // A user id gives the same number as in Zug_VehicleSourceLine, and number % 10 + 1 is the
      // set's position in its file; the program file is given the number itself.
      const u32 number = user ? (id & 0x7FFFFFFFu) >> 4 : id >> 4;
      if (GfxFile_LoadVehicleSet(path, user ? FOLDER_FULLPATH : FOLDER_PROGRAM, u16(user ? number % 10 + 1 : number),
                                 user, &set) != 0) {
        Msg_ErrorId(search ? FZG_MSG_SEARCH_READ_FAILED : FZG_MSG_READ_FAILED, FZG_TEXT_READ_FAILED);
        return -1;
      }
      int keep;
      if (search) {
        // A standard set's vehicle texts are the language texts beside its name.
        static wch standardTexts[GFX_SET_VEHICLES * 5 * 64];
        const i32 standardCount =
            user ? 0 : Gfx_StandardVehicleTextBlock(set.textNumber, set.count, standardTexts, i32(sizeof standardTexts / 2));
        // A user set's vehicle texts follow its name in set.texts, five per vehicle; a standard
        // set uses the block just filled.
        const wch* vehicleTexts = user && set.texts ? set.texts + Str_Len(set.texts) + 1 : user ? nullptr : standardTexts;
        keep = Zug_SetMatches(number, name, vehicleTexts, user ? (vehicleTexts ? i32(set.count) * 5 : 0) : standardCount,
                              flags, find);
        // Zoom texts are read only when the first pass found no match.
        if (!keep && zoomTexts) {
          static wch zoomBlock[2 * GFX_SET_VEHICLES * VEH_ZOOM_TEXT];
          const i32 n = Zug_ZoomTexts(set, id, flags, zoomBlock);
          keep = Zug_SetMatches(number, name, zoomBlock, n, flags, find);
        }
      } else {
        // The user source keeps every set; every other source keeps a set sharing at least one
        // flag bit with the button's bits.
        keep = user || (set.flags & bits) != 0;
      }
      // Freed before the keep test so that a skipped set is released as well.
      GfxFile_FreeVehicleSet(&set);
      if (!keep) continue;
      // The row key is the set id that TakeChosen later passes to Zug_CacheSet.
      const i32 now = Zug_AddListRow(buffer, size, used, id, name);
      if (now < 0) {
        Msg_WarnId(FZG_MSG_CACHE_NO_MEMORY, MSG_TEXT_NO_MEMORY);
        return used;
      }
      used = now;
    }
  }
  return used;
}

// ---------------------------------------------------------------- remembered rows

i32 Zug_SetRow(void) { return s_setRow; }
void Zug_SetSetRow(i32 row) { s_setRow = row; }
u32 Zug_ShownSet(void) { return s_shownSet; }
void Zug_SetShownSet(u32 set) { s_shownSet = set; }
i32 Zug_VehicleRow(void) { return s_vehicleRow; }
i32 Zug_VehicleTopRow(void) { return s_vehicleTop; }
// The vehicle list's selected row and top row are remembered together.
void Zug_SetVehicleRows(i32 row, i32 top) {
  s_vehicleRow = row;
  s_vehicleTop = top;
}
u32 Zug_ShownVehicle(void) { return s_shownVehicle; }
void Zug_SetShownVehicle(u32 vehicle) { s_shownVehicle = vehicle; }

// ---------------------------------------------------------------- choosing sets

// The key of the remembered row of a block; 0 when there is none.
static u32 Zug_SelectedKey(const wch* block, i32 row) { return Zug_RowKey(Zug_RowAt(block, row)); }

// Caches the set with the larger pictures that the zoom set uses; 1 loaded.
static int Zug_CacheSet(u32 set) {
  // Zoom 2 and zoom 4 pictures are loaded only up to the current zoom set. The set counts as
  // loaded even when those zoom loads fail.
  if (Gfx_LoadVehicleSet(set, 1) != VEH_LOAD_OK) return 0;
  for (int zoom = 2; zoom <= 4; zoom += 2)
    if (Gfx_GetZoomSet() >= zoom) Gfx_LoadAllVehicleSetsZoom(zoom, set, 0);
  return 1;
}

// Template 112: 1 when the filter was stored with a text to look for.
static int Zug_AskSearch(void) {
  wch t[3][ZUG_SEARCH_SIZE];
  wch* texts[3] = {t[0], t[1], t[2]};
  const u32 flags = FzgSatz_GetFilter(texts);
  // Maps the stored flags to the radio index, with zoom 4 taking precedence. The kindBits table
  // below maps the index back, storing zoom 4 together with zoom 2.
  const int kind = (flags & FZG_FIND_ZOOM4) ? 3 : (flags & FZG_FIND_ZOOM2) ? 2 : (flags & FZG_FIND_NAMES_ONLY) ? 1 : 0;
  u8 bytes[400];
  DlgBuild b;
  Dfw_BuildBegin(&b, bytes, sizeof bytes);
  Dfw_AddTitle(&b, FZGSET_TXT_SEARCH_TITLE, 0, FZG_SEARCH_TEXT_FIRST);
  Dfw_AddStatic(&b, FZG_SEARCH_LABEL, FZGSET_TXT_SEARCH_LABEL);
  for (u16 i = 0; i < 3; ++i) Dfw_AddEdit(&b, u16(FZG_SEARCH_TEXT_FIRST + i), t[i], ZUG_SEARCH_SIZE, 0, 0, 0);
  Dfw_AddCheck(&b, FZG_SEARCH_SKIP_CACHED, FZGSET_TXT_SEARCH_FIRST, (flags & FZG_FIND_SKIP_CACHED) ? DLG_BUTTON_CHECKED : 0);
  for (int i = 0; i < 4; ++i)
    Dfw_AddRadio(&b, u16(FZG_SEARCH_KIND_FIRST + i), u16(FZGSET_TXT_SEARCH_FIRST + 1 + i), kind == i ? DLG_BUTTON_CHECKED : 0);
  const u32 boxBits[4] = {FZG_FIND_USER_FILES, FZG_FIND_CASE, FZG_FIND_FOLD, FZG_FIND_WORDS};
  for (int i = 0; i < 4; ++i)
    Dfw_AddCheck(&b, u16(FZG_SEARCH_OPTION_FIRST + i), u16(FZGSET_TXT_SEARCH_FIRST + 5 + i),
                 (flags & boxBits[i]) ? DLG_BUTTON_CHECKED : 0);
  Dfw_BuildEndOkCancelHelp(&b);
  // Cancel leaves the stored filter as it was, and the 0 sends SourceButton back to the sources.
  if (Dfw_RunDesc(FZG_DLG_SEARCH, bytes) != DLG_RESULT_OK) return 0;
  // The filter is rebuilt from the controls alone, so any flag without a control is cleared.
  u32 stored = Dfw_IsChecked(bytes, FZG_SEARCH_SKIP_CACHED) ? u32(FZG_FIND_SKIP_CACHED) : 0u;
  const u32 kindBits[4] = {0, FZG_FIND_NAMES_ONLY, FZG_FIND_ZOOM2, FZG_FIND_ZOOM2 | FZG_FIND_ZOOM4};
  for (int i = 0; i < 4; ++i)
    if (Dfw_IsChecked(bytes, FZG_SEARCH_KIND_FIRST + i)) stored |= kindBits[i];
  for (int i = 0; i < 4; ++i)
    if (Dfw_IsChecked(bytes, FZG_SEARCH_OPTION_FIRST + i)) stored |= boxBits[i];
  const wch* const typed[3] = {t[0], t[1], t[2]};
  FzgSatz_SetFilter(stored, typed);
  // The filter is stored even when every text is blank, but 1 is returned only when at least one
  // text is not blank.
  return !Str_IsBlank(t[0]) || !Str_IsBlank(t[1]) || !Str_IsBlank(t[2]);
}

// The rows the open list shows; each list's build names them.
static const wch* s_openRows;

// Null between dialogs; each build points it at the block it shows.
const wch* Zug_OpenSetRows(void) { return s_openRows; }

// The lists show and edit pictures of every chosen zoom, so the chosen
// zooms are decoded before a dialog of the lists shows.
static void Zug_DecodeListZoom(void) { Gfx_ZoomFor(4); }

namespace {
// The sets found (template 111), shown until OK or none is left: a double
// click loads the set and shows the rest, OK loads it and ends.
struct ChooseForm {
  wch* rows;
  // found is the row count when the chooser opened; the counter shows remaining/found, such as "
  // 8/  10" after two of ten sets were loaded.
  i32 found;
  int loaded;  // a set was loaded
  i32 focus;
  wch counter[16];
};
int BuildChoose(DlgBuild* b, ChooseForm* f) {
  // No rows left is the case that ends the chooser.
  if (Zug_RowCount(f->rows) <= 0) return 1;
  Fmt_Print(f->counter, 16, u"%4u/%4u", u32(Zug_RowCount(f->rows)), u32(f->found));
  s_openRows = f->rows;
  Dfw_AddTitle(b, FZGSET_TXT_CHOOSE_TITLE, 0, DLG_ID_LIST);
  Dfw_AddStaticString(b, FZG_CHOOSE_COUNTER, f->counter);
  Dfw_AddList(b, DLG_ID_LIST, f->rows, DLG_LIST_FONT_ONLY);
  return Dfw_BuildEndOkCancelHelp(b);
}
// Loads the selected set and drops its row.
void TakeChosen(ChooseForm* f) {
  // Only a set that caches gets its row removed. s_setRow is then moved onto the new last row when
  // it ran past the end, and becomes -1 once the list is empty.
  const i32 row = s_setRow;
  const u32 set = Zug_SelectedKey(f->rows, row);
  if (!set || !Zug_CacheSet(set)) return;
  f->loaded = 1;
  Zug_RemoveRow(f->rows, row);
  const i32 left = Zug_RowCount(f->rows);
  if (s_setRow >= left) s_setRow = left - 1;
}
int ApplyChoose(ChooseForm* f) {
  TakeChosen(f);
  return DFW_FORM_STORED;
}
int ChooseButton(ChooseForm* f, int result) {
  // Only a double click is handled here; the 1 shows the list again.
  if (result != DLG_ID_LIST) return 0;
  TakeChosen(f);
  return 1;
}
const DfwForm<ChooseForm> kChooseForm = {FZG_DLG_CHOOSE, nullptr, BuildChoose, nullptr, ApplyChoose, ChooseButton, nullptr};

// Template 111 over the sets found; 1 when a set was loaded.
int Zug_ChooseFound(wch* rows) {
  ChooseForm f = {rows, Zug_RowCount(rows), 0, DLG_ID_LIST, {0}};
  Dfw_RunForm(&kChooseForm, &f);
  // The rows belong to the caller and may be reused once the form has ended.
  s_openRows = nullptr;
  return f.loaded;
}

// Where sets come from (template 110): each source's button lists its sets
// and shows the chooser, then the sources again; Cancel ends.
struct SourceForm {
  wch* buffer;
  i32 size;
  int loaded;  // a set was loaded
  i32 focus;
};
int BuildSource(DlgBuild* b, SourceForm*) {
  Zug_DecodeListZoom();
  const int anyUser = Zug_AnyUserFile();
  // Moves the focus off the user-file button when that button is about to be disabled.
  if (s_lastSource == FZG_SOURCE_USER && !anyUser) s_lastSource = FZG_SOURCE_FIRST;
  Dfw_AddTitle(b, FZGSET_TXT_SOURCE_TITLE, 0, i32(s_lastSource));
  Dfw_AddStatic(b, FZG_SOURCE_LABEL, FZGSET_TXT_SOURCE_LABEL);
  for (int i = 0; i < kSourceCount; ++i)
    Dfw_AddCaption(b, u16(FZG_SOURCE_FIRST + i), kSources[i].text, FZG_SOURCE_FIRST + i == FZG_SOURCE_USER && !anyUser);
  Dfw_AddButton(b, DLG_CANCEL);
  Dfw_AddButton(b, DLG_HELP);
  return Dfw_BuildEnd(b);
}
// The template has no OK button.
int ApplySource(SourceForm*) { return DFW_FORM_CANCELLED; }
int SourceButton(SourceForm* f, int r) {
  // Only the source buttons are handled here.
  if (r < FZG_SOURCE_FIRST || r > FZG_SOURCE_USER) return 0;
  s_lastSource = r;
  // A cancelled search dialog, or one with only blank texts, goes straight back to the sources.
  if (r == FZG_SOURCE_SEARCH && !Zug_AskSearch()) return 1;
  const i32 used = Zug_ListSets(r, f->buffer, f->size);
  if (used < 0) return 1;
  // Stopped before anything was found: the user knows why the list is empty.
  if (used == 0 && s_listStopped) return 1;
  if (used == 0) {
    if (r == FZG_SOURCE_SEARCH)
      Msg_WarnId(FZG_MSG_NO_MATCH, FZG_TEXT_NO_MATCH);
    else
      Msg_WarnId(FZG_MSG_SOURCE_ALL_CACHED, FZG_TEXT_SOURCE_ALL_CACHED);
    return 1;
  }
  // The chooser opens on its first row.
  s_setRow = 0;
  if (Zug_ChooseFound(f->buffer)) f->loaded = 1;
  return 1;
}
const DfwForm<SourceForm> kSourceForm = {FZG_DLG_SOURCE, nullptr, BuildSource, nullptr, ApplySource, SourceButton, nullptr};
}  // namespace

int Zug_ChooseVehicleSetsIn(wch* buffer, i32 size) {
  SourceForm f = {buffer, size, 0, -1};
  Dfw_RunForm(&kSourceForm, &f);
  return f.loaded;
}

int Zug_ChooseVehicleSets(void) {
  // Asks for 500000 units, or uses the 4000-unit static array when the heap refuses.
  static wch fixed[4000];
  RowBuffer b(500000, fixed, 4000);
  return Zug_ChooseVehicleSetsIn(b.rows, b.size);
}

// ---------------------------------------------------------------- deleting sets

namespace {
// The cached sets no train uses (template 113), refilled at each showing:
// OK, the delete button and a double click free the selected set and show
// the rest; the unused button frees every unused set and ends.
struct DeleteForm {
  wch* rows;
  i32 size;
  int deleted;  // a set was freed
  i32 focus;
};
int BuildDelete(DlgBuild* b, DeleteForm* f) {
  // The list is refilled at each showing so that freed sets drop out. When none is left, the
  // warning appears only if nothing was freed during this run.
  if (Zug_DeleteListRows(f->rows, f->size) == 0) {
    if (!f->deleted) Msg_WarnId(FZG_MSG_ALL_CACHED_USED, FZG_TEXT_ALL_CACHED_USED);
    return 1;
  }
  Zug_DecodeListZoom();
  s_openRows = f->rows;
  Dfw_AddTitle(b, FZGSET_TXT_DELETE_TITLE, 0, DLG_ID_LIST);
  Dfw_AddList(b, DLG_ID_LIST, f->rows, DLG_LIST_FONT_ONLY);
  Dfw_AddCaption(b, FZG_DELETE_ONE, FZGSET_TXT_DELETE, 0);
  Dfw_AddCaption(b, FZG_DELETE_UNUSED, FZGSET_TXT_DELETE_UNUSED, 0);
  return Dfw_BuildEndOkCancelHelp(b);
}
void FreeSelected(DeleteForm* f) {
  const u32 set = Zug_SelectedKey(f->rows, s_setRow);
  if (!set) return;
  Gfx_FreeVehicleSet(set, 0);
  f->deleted = 1;
}
int ApplyDelete(DeleteForm* f) {
  FreeSelected(f);
  // Shows the list again, built afresh without the freed set.
  return DFW_FORM_AGAIN;
}
int DeleteButton(DeleteForm* f, int r) {
  if (r == FZG_DELETE_UNUSED) {
    // next is read before the set is freed so that the walk can go on past it.
    for (u32 set = Gfx_FirstCachedVehicleSet(); set;) {
      u32 next = 0;
      Gfx_GetVehicleSetName(set, nullptr, &next, nullptr);
      if (Gfx_CountVehicleSetUse(set, 0) == 0) Gfx_FreeVehicleSet(set, 0);
      set = next;
    }
    // 0 ends the dialog after the unused sets are freed.
    return 0;
  }
  if (r == FZG_DELETE_ONE || r == DLG_ID_LIST) FreeSelected(f);
  return 1;
}
const DfwForm<DeleteForm> kFzgSetDeleteForm = {FZG_DLG_DELETE, nullptr, BuildDelete, nullptr, ApplyDelete, DeleteButton, nullptr};
}  // namespace

void Zug_DeleteVehicleSets(void) {
  if (!Gfx_FirstCachedVehicleSet()) {
    Msg_WarnId(FZG_MSG_NONE_CACHED, FZG_TEXT_NONE_CACHED);
    return;
  }
  // The delete list starts with no row selected.
  s_setRow = -1;
  u32 sets = 0, inUse = 0;
  Gfx_CountVehicleSets(&sets, &inUse, nullptr);
  static wch fixed[8000];
  // Room for one row per unused set, plus two units.
  RowBuffer buf((sets - inUse) * FZG_DELETE_ROW_UNITS + 2, fixed, 8000);
  DeleteForm f = {buf.rows, buf.size, 0, DLG_ID_LIST};
  Dfw_RunForm(&kFzgSetDeleteForm, &f);
  s_openRows = nullptr;
}

// ---------------------------------------------------------------- the vehicle list

namespace {
// The vehicles of the cached sets and those trains miss (template 114),
// refilled at each showing in a buffer of the size it needs.
struct VehicleForm {
  // Owned by the form: each build deletes it and makes a new one, and Zug_VehicleList deletes the
  // last.
  RowBuffer* buf;
  u32 chosen;  // the vehicle taken, 0 none
  i32 focus;
  wch counts[4][64];
};
wch s_vehicleFixed[4000];
int BuildVehicles(DlgBuild* b, VehicleForm* f) {
  delete f->buf;
  f->buf = nullptr;
  u32 sets = 0, setsInUse = 0, vehiclesInUse = 0;
  const u32 v = Gfx_CountVehicleSets(&sets, &setsInUse, &vehiclesInUse);
  u32 m = 0;
  // Counts the lengths 8 to 256 that have missing vehicles, the same range Zug_VehicleListRows
  // writes.
  for (u32 length = 8; length <= 256; ++length)
    if (TrnList_CountMissingVehicles(length) > 0) ++m;
  if (v + m == 0) return 1;
  Zug_DecodeListZoom();
  const u32 units = (v + m) * FZG_VEHICLE_ROW_UNITS + 2;
  f->buf = new RowBuffer(units, s_vehicleFixed, 4000);
  // The warning appears only when the fixed array is in use and is too small for every row.
  if (!f->buf->heap && units > 4000) Msg_WarnId(FZG_MSG_COUNT_NO_MEMORY, MSG_TEXT_NO_MEMORY);
  // The heap buffer holds every row; the fixed array is limited to the whole rows that fit beside
  // two units of room.
  const u32 limit = f->buf->heap ? v + m : u32(4000 - 2) / FZG_VEHICLE_ROW_UNITS;
  const u32 sum = Zug_VehicleListRows(f->buf->rows, limit, m, u32(s_vehicleOption));
  s_openRows = f->buf->rows;
  // The order matches the texts FZG_TEXT_COUNT_FIRST onward.
  const u32 values[4] = {vehiclesInUse, sum, sets, setsInUse};
  for (int i = 0; i < 4; ++i)
    Fmt_Print(f->counts[i], 64, u"%s %u", Lng_GetText(FZG_TEXT_COUNT_FIRST + u32(i)), values[i]);
  Dfw_AddTitle(b, FZGSET_TXT_LIST_TITLE, 0, DLG_ID_LIST);
  for (u16 i = 0; i < 4; ++i) Dfw_AddStaticString(b, u16(FZG_VEHICLES_COUNT_FIRST + i), f->counts[i]);
  Dfw_AddCheck(b, FZG_VEHICLES_IN_USE, FZGSET_TXT_IN_USE_ONLY, s_vehicleOption ? DLG_BUTTON_CHECKED : 0);
  Dfw_AddList(b, DLG_ID_LIST, f->buf->rows, DLG_LIST_FONT_ONLY);
  Dfw_AddCaption(b, FZG_VEHICLES_TRAINS, FZGSET_TXT_TRAINS, 0);
  Dfw_AddCaption(b, FZG_VEHICLES_EDIT_ZOOM2, FZGSET_TXT_EDIT_ZOOM2, 0);
  Dfw_AddCaption(b, FZG_VEHICLES_EDIT_ZOOM4, FZGSET_TXT_EDIT_ZOOM4, 0);
  Dfw_BuildEndOkCancelHelp(b);
  const i32 rows = Zug_RowCount(f->buf->rows);
  // Brings the remembered row inside the new list, so an empty list leaves it at 0.
  if (s_vehicleRow >= rows) s_vehicleRow = rows - 1;
  if (s_vehicleRow < 0) s_vehicleRow = 0;
  return 0;
}
u32 ShownVehicle(const VehicleForm* f) { return Zug_SelectedKey(f->buf->rows, s_vehicleRow); }
int ApplyVehicles(VehicleForm* f) {
  f->chosen = ShownVehicle(f);
  return DFW_FORM_STORED;
}
// A double click or the trains button takes the vehicle; the in-use check
// box and the editors show the list again.
int VehiclesButton(VehicleForm* f, int r) {
  const u32 shown = ShownVehicle(f);
  switch (r) {
    case DLG_ID_LIST:
    // The 0 ends the form with the vehicle taken.
    case FZG_VEHICLES_TRAINS: f->chosen = shown; return 0;
    // Flips between all vehicles and vehicles in use, then rebuilds with the new minimum.
    case FZG_VEHICLES_IN_USE_CHANGED: s_vehicleOption = !s_vehicleOption; return 1;
    case FZG_VEHICLES_EDIT_ZOOM2:
    case FZG_VEHICLES_EDIT_ZOOM4:
      // The editors open only for a real vehicle, never for a length entry.
      if (shown && !(shown & VEH_LENGTH_BIT)) FzgEd_OpenVehicle(shown, r == FZG_VEHICLES_EDIT_ZOOM2 ? 2 : 4);
      return 1;
  }
  return 0;
}
const DfwForm<VehicleForm> kVehicleForm = {FZG_DLG_VEHICLES, nullptr, BuildVehicles, nullptr, ApplyVehicles, VehiclesButton, nullptr};
}  // namespace

u32 Zug_VehicleList(void) {
  // Value-initialised, so buf starts null and chosen starts at 0.
  VehicleForm f{};
  f.focus = DLG_ID_LIST;
  Dfw_RunForm(&kVehicleForm, &f);
  s_openRows = nullptr;
  delete f.buf;
  return f.chosen;
}

void Zug_VehicleListLoop(void) {
  for (;;) {
    // A chosen vehicle opens the trains table with it, and then the list shows again; 0 ends the
    // loop.
    const u32 vehicle = Zug_VehicleList();
    if (!vehicle) return;
    Zug_ShowTable(u"*", 0, 0, 127, vehicle);
  }
}

// ---------------------------------------------------------------- registration

static u32 FzgSet_ListOption(void) { return u32(Zug_VehicleListOption()); }
// Always returns 0 after storing the option.
static int FzgSet_SetListOption(u32 option) {
  Zug_SetVehicleListOption(int(option));
  return 0;
}

// Registers the three commands and the FzgListOpt key, which is read and written through the
// option functions above.
const ModReg* FzgSet_Registration(void) {
  static const CmdEntry commands[] = {
      {CMD_CHOOSE_VEHICLE_SETS, [] { Zug_ChooseVehicleSets(); }},
      {CMD_DELETE_VEHICLE_SETS, Zug_DeleteVehicleSets},
      {CMD_VEHICLE_LIST, Zug_VehicleListLoop},
  };
  static const CfgNumberKey keys[] = {
      {"FzgListOpt", CFG_LETTERS, FzgSet_ListOption, FzgSet_SetListOption},
  };
  static const ModReg table = {"fzgset", MODREG_LINES(commands), nullptr, 0, nullptr, 0, MODREG_LINES(keys)};
  return &table;
}
