/*
 * Keeps the vehicle sets in use as a list of records sorted by set id, each holding its vehicles'
 * data, their texts and their pictures at zoom 1, 2 and 4. Gfx_LoadVehicleSet reads a set through
 * GfxFile, moves its pixels and texts into a new record, inserts it in id order and then reads the
 * larger zooms. A pass over all sets maps each combined zoom file once and may leave a picture's
 * words waiting in the mapping (counted in ZoomSource.users) until its first request decodes them.
 * A layout's set ids are read into a pending list and loaded later, and a layout load can set the
 * whole list aside, then put it back or drop it. Every change to the list clears the remembered
 * last lookup.
 */
#include "render/vehicles.h"

#include "model/layver.h"
#include "operation/trn.h"
#include "operation/trnlist.h"

#include <utility>

#include <cstring>

#include "platform/fio.h"
#include "platform/heap.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/os.h"
#include "platform/print.h"
#include "platform/str.h"
#include "render/gfx.h"
#include "render/gfxfile.h"

const VehicleId kRequiredVehicleSets[VEH_REQUIRED_SETS] = {645136, 645120, 644960, 651840, 648160,
                                                           320320, 320160, 320016, 100096};

// Head of the cache, kept in ascending id order by InsertSorted; FindSet relies on that order to
// stop early.
VehicleSetRecord* g_vehicleSets;

namespace {

enum : TextId {
  VEH_TXT_ERROR_TITLE = 8000,
  VEH_TXT_RESULT = 5501,
  VEH_TXT_USER_SET_FAILED = 5502,
  VEH_TXT_STANDARD_SET_FAILED = 5503,
  VEH_TXT_READER_RESULT = 5504,
  VEH_TXT_ZOOM_FAILED = 5500,
  VEH_TXT_ZOOM_LOAD = 5600,
  VEH_TXT_ZOOM_TITLE = 5601,
  VEH_TXT_STANDARD_TEXTS = 5581
};
enum { VEH_MSG_ZOOM_FAILED = 620, VEH_MSG_NO_MEMORY = 622, VEH_MSG_USER_SET = 623, VEH_MSG_STANDARD_SET = 624 };

// The set FindSet returned last, tried before walking the list. Every path that frees a record or
// replaces the list clears it, so it never points at freed memory.
VehicleSetRecord* g_lastHit;
int g_messagesOn = 1;
// The user file whose set failure was reported last: further failures of sets in the same file
// stay silent until the slot is set again.
int g_lastFailedUserFile;
// Slots 1..VEH_USER_FILES (slot 0 is not used); an empty string marks a slot without a file.
wch g_userFiles[VEH_USER_FILES + 1][OS_MAX_PATH];
// Set ids read from a layout, waiting for Gfx_LoadLayoutVehicleSets.
u32* g_pending;
u32 g_pendingCount;

// Combined zoom files kept mapped while pictures read from them wait for
// their first drawing (VehiclePicture.source); `users` counts those pictures
// and the reading call that holds the file. Unmapped with the last user.
struct ZoomSource {
  FioMapping map;
  u32 users;
};
// Source number n names g_sources[n - 1], so 0 can mean "none"; slots with no users may be reused,
// and trailing ones are trimmed off the count.
ZoomSource* g_sources;
u32 g_sourceCount, g_sourceCap;

// A mapped file as a source (its first user the caller); 0 when memory is short.
u16 AddSource(const FioMapping& map) {
  // Takes the first slot with no users, else appends one, growing the array four at a time.
  u32 at = 0;
  while (at < g_sourceCount && g_sources[at].users) ++at;
  // The returned number is the slot plus one in a u16, so slot 0xFFFF would wrap to 0.
  if (at == 0xFFFF) return 0;
  if (at == g_sourceCount) {
    if (g_sourceCount == g_sourceCap) {
      void* grown = Heap_GrowArray(g_sources, &g_sourceCap, u32(sizeof *g_sources), 4);
      if (!grown) return 0;
      g_sources = static_cast<ZoomSource*>(grown);
    }
    ++g_sourceCount;
  }
  g_sources[at] = ZoomSource{map, 1};
  return u16(at + 1);
}

// Ignores 0, numbers beyond the count and slots already released, so a double release does
// nothing.
void ReleaseSource(u16 source) {
  if (!source || source > g_sourceCount || !g_sources[source - 1].users) return;
  ZoomSource& z = g_sources[source - 1];
  if (--z.users) return;
  Fio_UnmapFile(&z.map);
  while (g_sourceCount && !g_sources[g_sourceCount - 1].users) --g_sourceCount;
  if (g_sourceCount) return;
  Heap_Free(g_sources);
  g_sources = nullptr;
  g_sourceCap = 0;
}

void Veh_FreePicture(VehiclePicture& p) {
  Heap_Free(p.pixels);
  // The source is read before the memset clears it, and released only after the picture is zeroed.
  const u16 source = p.source;
  memset(&p, 0, sizeof p);
  ReleaseSource(source);
}

// Decodes a waiting picture's pixels; a picture without memory for them
// stays without (it is drawn from the smaller zoom).
void DecodeWaiting(VehiclePicture& p) {
  // Needs p.source set and p.pixels null; p.count words of 4 bytes are decoded from the mapped
  // data starting p.from bytes in.
  const ZoomSource& z = g_sources[p.source - 1];
  u32* px = static_cast<u32*>(Heap_Alloc(p.count * 4));
  if (px && GfxFile_DecodeRleWords(z.map.data + p.from, z.map.size - p.from, px, p.count) != 0) {
    Heap_Free(px);
    px = nullptr;
  }
  // Whether or not the decode worked, the picture stops waiting and drops its hold, so a failed
  // decode is not tried again.
  const u16 source = p.source;
  p.source = 0;
  p.from = 0;
  p.pixels = px;
  ReleaseSource(source);
}

void FreeSetRecord(VehicleSetRecord* s) {
  for (u32 i = 0; i < s->count; ++i)
    for (VehiclePicture& p : s->vehicles[i].zoom) Veh_FreePicture(p);
  Heap_Free(s->texts);
  Heap_Free(s);
}

VehicleSetRecord* FindSet(u32 setId) {
  // Example: ids 16, 32, 48 in the list and 40 asked: the walk stops at 48 without reaching the
  // end.
  if (g_lastHit && g_lastHit->id == setId) return g_lastHit;
  for (VehicleSetRecord* s = g_vehicleSets; s; s = s->next) {
    if (s->id == setId) return g_lastHit = s;
    if (s->id > setId) break;
  }
  return nullptr;
}

void InsertSorted(VehicleSetRecord* rec) {
  VehicleSetRecord** at = &g_vehicleSets;
  while (*at && (*at)->id < rec->id) at = &(*at)->next;
  rec->next = *at;
  *at = rec;
  Gfx_ResetVehicleSetCache();
}

// The file and the set number in it of a set id; 0, or 1 when there is none.
int SetSource(u32 setId, const wch** name, int* folder, u16* number, int* userFile) {
  // A user id keeps k = bits 4..30: file k / 10 + 1, set k % 10 + 1 in it. Example: k = 23 gives
  // user file 3, set 4. *userFile is set even when the slot is empty, for the failure message.
  if (setId & VEH_USER_BIT) {
    u32 k = (setId & 0x7FFFFFFFu) >> 4;
    int file = int(k / 10 + 1);
    *userFile = file;
    if (file > VEH_USER_FILES || !g_userFiles[file][0]) return 1;
    *name = g_userFiles[file];
    *folder = FOLDER_FULLPATH;
    *number = u16(k % 10 + 1);
    return 0;
  }
  *userFile = 0;
  u32 n = setId >> 4;
  // A standard id names set number id >> 4 in the program file; it must be 1..0xFFFF.
  if (n == 0 || n > 0xFFFF) return 1;
  *name = u"orba.fzg";
  *folder = FOLDER_PROGRAM;
  *number = u16(n);
  return 0;
}

void ShowSetFailure(u32 setId, int user, int file, int result) {
  if (!g_messagesOn) return;
  // A repeated failure of the same user file shows nothing, so a file that is gone costs one
  // message, not one per set.
  if (user && file == g_lastFailedUserFile) return;
  if (user) g_lastFailedUserFile = file;
  // The number shown: for user sets the 0-based set within the file, for standard sets the set
  // number itself.
  u32 k = user ? ((setId & 0x7FFFFFFFu) >> 4) % 10 : setId >> 4;
  wch text[800];
  int n = Fmt_Print(text, 800, u"%s\r\n%s = %u, %s = %u", Lng_GetText(user ? VEH_TXT_USER_SET_FAILED : VEH_TXT_STANDARD_SET_FAILED),
                    Lng_GetText(VEH_TXT_READER_RESULT), u32(result), Lng_GetText(VEH_TXT_RESULT), k);
  if (user && n > 0) {
    const wch* name = (file >= 1 && file <= VEH_USER_FILES && g_userFiles[file][0]) ? g_userFiles[file] : u"???";
    // The file line shows the slot as two digits counting from 0, so slot 1 reads "00".
    Fmt_Print(text + n, 800 - n, u"\r\n%02u: \"%s\"", u32(file - 1), name);
  }
  // Its no-more button: a layout naming many missing sets need not be
  // answered set by set; the messages stay off until the program ends.
  if (Msg_Box(text, Lng_GetText(MSG_TITLE_ERROR), user ? VEH_MSG_USER_SET : VEH_MSG_STANDARD_SET, MSG_FLAG_SHOW | MSG_FLAG_STOP) ==
      MSG_ID_STOP)
    g_messagesOn = 0;
}

// The set's name text (user sets: the first stored string).
const wch* SetName(const VehicleSetRecord* s) {
  // User sets carry their texts themselves, beginning with the name; a set without texts gets an
  // empty name.
  if (s->id & VEH_USER_BIT) return s->texts ? s->texts : u"";
  // Standard sets name a language text; text numbers below 40000 were raised by 0x10000 at load.
  return Lng_GetText(s->textNumber);
}

}  // namespace

// ================================================================ list

void Gfx_EmptyVehicleSets(void) {
  while (g_vehicleSets) {
    VehicleSetRecord* s = g_vehicleSets;
    g_vehicleSets = s->next;
    FreeSetRecord(s);
  }
  g_lastHit = nullptr;
  Heap_Free(g_pending);
  g_pending = nullptr;
  g_pendingCount = 0;
}

// The sets a layout load keeps aside until it is decided (Bgp_KeepLayoutGraphics).
static VehicleSetRecord* s_asideSets;
static u32* s_asidePending;
static u32 s_asidePendingCount;

// Exchanges the cache and the pending list with those kept aside.
static void SwapAside(void) {
  // The last hit is cleared because it points into the list that has just been swapped out.
  std::swap(g_vehicleSets, s_asideSets);
  std::swap(g_pending, s_asidePending);
  std::swap(g_pendingCount, s_asidePendingCount);
  g_lastHit = nullptr;
}

void Gfx_SetAsideVehicleSets(void) {
  // Whatever lay aside before is freed, so after the swap the current list starts empty and the
  // old one lies aside.
  Gfx_DropAsideVehicleSets();
  SwapAside();
}

void Gfx_PutBackVehicleSets(void) {
  // The list loaded meanwhile is freed and the aside list comes back; aside is left empty.
  Gfx_EmptyVehicleSets();
  SwapAside();
}

void Gfx_DropAsideVehicleSets(void) {
  // Gfx_EmptyVehicleSets works only on the current list, so the aside list is swapped in, emptied
  // and swapped back; the current list is untouched.
  SwapAside();
  Gfx_EmptyVehicleSets();
  SwapAside();
}

int Gfx_IsVehicleSetCached(VehicleId id) { return FindSet(Veh_SetId(id)) ? 1 : 0; }

u32 Gfx_FirstCachedVehicleSet(void) { return g_vehicleSets ? g_vehicleSets->id : 0; }

void Gfx_SetVehicleMessages(int on) { g_messagesOn = on; }

int Gfx_SetUserVehicleFile(int n, const wch* path) {
  // Returns 1 for a slot outside 1..VEH_USER_FILES or a path that would not fit; a null path
  // empties the slot.
  if (n < 1 || n > VEH_USER_FILES || (path && Str_Len(path) >= OS_MAX_PATH)) return 1;
  g_userFiles[n][0] = 0;
  if (path) Str_Copy(g_userFiles[n], path);
  // A new file in the slot gets its own failures reported again.
  if (g_lastFailedUserFile == n) g_lastFailedUserFile = 0;
  return 0;
}

const wch* Gfx_GetUserVehicleFile(int n) { return (n >= 1 && n <= VEH_USER_FILES) ? g_userFiles[n] : u""; }

int Gfx_LoadVehicleSet(VehicleId id, int flags) {
  // The length bit is cleared before the lookup, so such an id loads the set it names.
  const u32 setId = Veh_SetId(id) & ~VEH_LENGTH_BIT;
  if (FindSet(setId)) return VEH_LOAD_OK;
  const int user = (setId & VEH_USER_BIT) ? 1 : 0;
  const wch* name = nullptr;
  int folder = 0, file = 0;
  u16 number = 0;
  GfxVehicleSet set;
  // An id without a file counts as reader result 3 and is reported like a failed read.
  int r = SetSource(setId, &name, &folder, &number, &file) ? 3
                                                           : GfxFile_LoadVehicleSet(name, folder, number, user, &set);
  if (r == GFXV_NO_MEMORY) {
    // Shortage of memory gets the general message instead of the set failure dialog, and its own
    // result.
    Msg_ErrorId(VEH_MSG_NO_MEMORY, MSG_TEXT_NO_MEMORY);
    return VEH_LOAD_NO_MEMORY;
  }
  if (r) {
    ShowSetFailure(setId, user, file, r);
    return user ? VEH_LOAD_USER_FAILED : VEH_LOAD_STANDARD_FAILED;
  }
  VehicleSetRecord* rec = (VehicleSetRecord*)Heap_Alloc(sizeof(VehicleSetRecord));
  if (!rec) {
    GfxFile_FreeVehicleSet(&set);
    Msg_ErrorId(VEH_MSG_NO_MEMORY, MSG_TEXT_NO_MEMORY);
    return VEH_LOAD_NO_MEMORY;
  }
  memset(rec, 0, sizeof *rec);
  rec->id = setId;
  rec->flags = set.flags;
  // Text numbers 1..39999 are raised by 0x10000; 0 and numbers from 40000 stay. Example: 1234
  // becomes 66770, so Gfx_StandardVehicleTexts treats the set as having no texts of its own.
  rec->textNumber = (set.textNumber != 0 && set.textNumber < 40000) ? set.textNumber + 0x10000 : set.textNumber;
  rec->texts = set.texts;
  rec->textLength = set.textLength;
  // The record now owns the texts; the pointer in set is cleared so set no longer refers to them.
  set.texts = nullptr;
  rec->count = set.count;
  for (u32 i = 0; i < set.count; ++i) {
    GfxVehicle& v = set.vehicles[i];
    VehicleRecord& out = rec->vehicles[i];
    out.length = v.length;
    out.index = v.index;
    out.flags = GfxFile_VehicleRecordFlags(v.flags);
    out.fileFlags = v.flags;
    out.a = v.a;
    out.b = v.b;
    out.c = v.c;
    out.markerCount = v.markerCount;
    for (u32 m = 0; m < v.markerCount; ++m) {
      out.markers[m][0] = v.markers[m].position;
      out.markers[m][1] = v.markers[m].value;
      out.markers[m][2] = v.markers[m].kind;
    }
    // zoom[0] is the zoom-1 picture; zoom[1] and zoom[2] hold zoom 2 and 4 once read.
    out.zoom[0] = VehiclePicture{v.pixels, v.pixelCount, v.length, v.a, v.b, v.c, v.flags, {}, 0, 0};
    v.pixels = nullptr;
  }
  InsertSorted(rec);
  // The larger zooms come along while the zoom set reaches them.
  for (int z = 2; z <= Gfx_GetZoomSet(); z *= 2) Gfx_LoadAllVehicleSetsZoom(z, setId, 0);
  return VEH_LOAD_OK;
}

void Gfx_FreeVehicleSet(VehicleId id, int uncount) {
  const u32 setId = Veh_SetId(id);
  for (VehicleSetRecord** at = &g_vehicleSets; *at; at = &(*at)->next) {
    // An exact match on Veh_SetId(id); an id not cached leaves the list as it is.
    if ((*at)->id != setId) continue;
    VehicleSetRecord* s = *at;
    *at = s->next;
    g_lastHit = nullptr;
    FreeSetRecord(s);
    return;
  }
}

// ================================================================ questions

void Gfx_FormatVehicleSetName(const wch* name, wch* out) {
  // out must hold 33 characters: 32 columns and the terminator.
  Str_Fill(out, u' ', 32);
  out[32] = 0;
  if (!name) return;
  const wch* tab = Str_FindChar(name, u'\t');
  i32 head = tab ? i32(tab - name) : Str_Len(name);
  if (head > 32) head = 32;
  Mem_CopyWide(out, name, head);
  if (!tab) return;
  // The part behind the TAB ends with its last non-blank character in column
  // 32; the TAB itself becomes a blank.
  const wch* tail = tab + 1;
  i32 n = Str_Len(tail);
  while (n > 0 && tail[n - 1] <= 32) --n;
  i32 start = 32 - n;
  // The tail never overlaps the head and keeps at least one blank after it. Example: "Steam\tDB"
  // puts "Steam" in columns 0-4 and "DB" in columns 30-31; with a 31-character head the tail would
  // start at 32 and is left out.
  if (start < head + 1) start = head + 1;
  for (i32 i = 0; i < n && start + i < 32; ++i) out[start + i] = tail[i];
}

int Gfx_GetVehicleSetName(VehicleId id, u32* count, u32* nextId, wch* name) {
  const VehicleSetRecord* s = FindSet(Veh_SetId(id));
  if (!s) return 0;
  if (count) *count = s->count;
  // The next cached set in id order, 0 after the last, so callers can walk the cache.
  if (nextId) *nextId = s->next ? s->next->id : 0;
  if (name) Gfx_FormatVehicleSetName(SetName(s), name);
  return 1;
}

VehicleId Gfx_GetCachedVehicleId(u32 setId, u32 n) {
  const VehicleSetRecord* s = FindSet(Veh_SetId(setId));
  // n is the place in the set's record array, not the vehicle index; the id formed carries the
  // index in its low four bits.
  if (!s || n >= s->count) return 0;
  return s->id | s->vehicles[n].index;
}

// The trains that use the vehicle: its use count.
static u32 VehicleUse(VehicleId id) {
  u32 n = 0;
  // Counts trains, not vehicles: the break makes a train with several of the same vehicle count
  // once.
  for (const TrainRec* t = TrnList_GetFirst(); t; t = t->Next) {
    const TrainVehicle* v = Trn_Vehicles(t);
    for (u32 i = 0; i < t->VehicleCount; ++i)
      if (v[i].Vehicle == id) {
        ++n;
        break;
      }
  }
  return n;
}

u32 Gfx_CountVehicleSetUse(u32 setId, int countAll) {
  const VehicleSetRecord* s = FindSet(Veh_SetId(setId));
  if (!s) return 0;
  u32 sum = 0;
  for (u32 i = 0; i < s->count; ++i) {
    sum += VehicleUse(s->id | s->vehicles[i].index);
    // With countAll 0 the scan stops at the first use and the answer is 1.
    if (sum && !countAll) return 1;
  }
  return sum;
}

// Returns the number of vehicles in all cached sets; setsInUse counts sets with at least one
// vehicle in a train, vehiclesInUse such vehicles.
u32 Gfx_CountVehicleSets(u32* sets, u32* setsInUse, u32* vehiclesInUse) {
  u32 n = 0, v = 0, setsUsed = 0, used = 0;
  for (const VehicleSetRecord* s = g_vehicleSets; s; s = s->next) {
    ++n;
    v += s->count;
    u32 here = 0;
    for (u32 i = 0; i < s->count; ++i)
      if (VehicleUse(s->id | s->vehicles[i].index)) ++here;
    used += here;
    if (here) ++setsUsed;
  }
  if (sets) *sets = n;
  if (setsInUse) *setsInUse = setsUsed;
  if (vehiclesInUse) *vehiclesInUse = used;
  return v;
}

// ================================================================ the list and its cache

VehicleSetRecord* Gfx_FindVehicleSet(u32 setId) { return FindSet(setId); }

void Gfx_ResetVehicleSetCache(void) { g_lastHit = nullptr; }

// The list held before is not freed here.
void Gfx_SetVehicleSetList(VehicleSetRecord* head) {
  g_vehicleSets = head;
  Gfx_ResetVehicleSetCache();
}

VehicleSetRecord* Gfx_GetVehicleSetList(void) { return g_vehicleSets; }

// ================================================================ vehicle index

namespace {
struct IndexPosition {
  // want is the 1-based place in the index, seen the entries passed, set the set number found
  // there (0: none).
  u32 want, seen;
  u16 set;
};
int CountToPosition(void* p, u16 set, u32) {
  IndexPosition* c = static_cast<IndexPosition*>(p);
  // Returns 1 only at the wanted entry, 0 for every other.
  if (++c->seen != c->want) return 0;
  c->set = set;
  return 1;
}
}  // namespace

u32 Gfx_ReadVehicleIndexEntry(u32 vehicle) {
  // Bits 4..15 give the place in the index of the standard file. Example: 0x35 asks for the third
  // entry; if it names set 12, the result is 12 << 4 | 5 = 197.
  const u32 position = (vehicle & 0xFFFF) >> 4;
  // Only one read stream is open at a time, so a read in progress makes the answer 0.
  if (position == 0 || Fio_IsReadOpen()) return 0;
  if (Fio_OpenRead(u"orba.fzg", 0, FOLDER_PROGRAM) != 0) return 0;
  u16 version = 0;
  IndexPosition at = {position, 0, 0};
  // Files older than GFX_FZG_V3830 are not searched, so the answer stays 0.
  if (GfxFile_ReadVehicleHeader(&version) == 0 && version >= GFX_FZG_V3830)
    GfxFile_ReadVehicleIndex(CountToPosition, &at);
  Fio_CloseRead();
  return at.set ? u32(at.set) << 4 | (vehicle & 15) : 0;
}

const VehicleRecord* Gfx_FindVehicleRecord(VehicleId id) {
  // Ids with the length bit carry a length, not a vehicle, and have no record.
  if (id & VEH_LENGTH_BIT) return nullptr;
  const VehicleSetRecord* s = FindSet(Veh_SetId(id));
  if (!s) return nullptr;
  for (u32 i = 0; i < s->count; ++i)
    if (s->vehicles[i].index == (id & 15)) return &s->vehicles[i];
  return nullptr;
}

u32 Gfx_GetVehicleFlags(VehicleId id) {
  const VehicleRecord* v = Gfx_FindVehicleRecord(id);
  if (v) return v->flags;
  // Length-bit ids and ids not cached get fixed flag values.
  return (id & VEH_LENGTH_BIT) ? 4096 : 65535;
}

u32 Gfx_GetVehicleLength(VehicleId id) {
  const VehicleRecord* v = Gfx_FindVehicleRecord(id);
  if (v) return v->length;
  // The length of a length-bit id is the id without that bit.
  return (id & VEH_LENGTH_BIT) ? (id & ~VEH_LENGTH_BIT) : 0;
}

const VehiclePicture* Gfx_GetVehicleZoomPicture(const VehicleRecord* v, int zoom) {
  // Zoom 2 lives in zoom[1], zoom 4 in zoom[2]; any other zoom gives null.
  if (!v || (zoom != 2 && zoom != 4)) return nullptr;
  // The store's own record: a decode on first use fills what a reader asks for.
  VehiclePicture& p = const_cast<VehicleRecord*>(v)->zoom[zoom == 2 ? 1 : 2];
  if (!p.pixels && p.source) DecodeWaiting(p);
  // Null when the picture was never read or its decode failed, and the caller draws the smaller
  // zoom.
  return p.pixels ? &p : nullptr;
}

const VehiclePicture* Gfx_GetVehicleZoomData(VehicleId id, int zoom) {
  return Gfx_GetVehicleZoomPicture(Gfx_FindVehicleRecord(id), zoom);
}

void Gfx_StandardVehicleTexts(u32 textNumber, u32 pos, const wch* texts[5]) {
  // Numbers below 40000 name no texts of a set (the cached record keeps them
  // moved out of the language tables' range).
  const u32 own = textNumber + 1 + 5 * pos;
  // A set's own texts are five in a row per vehicle from textNumber + 1. Example: 41000 and place
  // 2 use texts 41011..41015; when the first is empty, all five come from the standard texts.
  const int hasOwn = textNumber >= 40000 && textNumber < 0x10000 && Lng_GetTextLength(own) != 0;
  for (u32 i = 0; i < 5; ++i) {
    const TextId id = hasOwn ? own + i : VEH_TXT_STANDARD_TEXTS + i;
    // A text the language tables lack becomes an empty string.
    texts[i] = Lng_GetTextLength(id) ? Lng_GetText(id) : u"";
  }
}

// Writes five terminated strings per vehicle back to back into block (size in characters),
// stopping before the first that would not fit; returns how many strings were written.
i32 Gfx_StandardVehicleTextBlock(u32 textNumber, u32 count, wch* block, i32 size) {
  i32 at = 0, n = 0;
  for (u32 v = 0; v < count; ++v) {
    const wch* texts[5];
    Gfx_StandardVehicleTexts(textNumber, v, texts);
    for (int i = 0; i < 5; ++i) {
      const i32 len = Str_Len(texts[i]);
      if (at + len + 1 > size) return n;
      Mem_Copy(block + at, texts[i], (len + 1) * i32(sizeof(wch)));
      at += len + 1;
      ++n;
    }
  }
  return n;
}

int Gfx_GetVehicleTexts(VehicleId id, const wch* texts[5]) {
  const VehicleSetRecord* s = FindSet(Veh_SetId(id));
  if (!s) return 1;
  u32 pos = 0;
  // The place of the last vehicle with this index; an index not found leaves place 0, the first
  // vehicle's texts.
  for (u32 i = 0; i < s->count; ++i)
    if (s->vehicles[i].index == (id & 15)) pos = i;
  if (!(s->id & VEH_USER_BIT)) {
    Gfx_StandardVehicleTexts(s->textNumber, pos, texts);
    return 0;
  }
  if (!s->texts) return 1;
  // Skip the name and five strings per earlier vehicle.
  const wch* p = s->texts;
  const wch* end = s->texts + s->textLength;
  // The stored strings are the name, then five per vehicle. Example: place 1 skips 6 strings and
  // takes strings 6..10; a block ending earlier gives 1.
  u32 skip = 1 + 5 * pos;
  for (u32 k = 0; k < skip + 5; ++k) {
    if (p >= end) return 1;
    if (k >= skip) texts[k - skip] = p;
    while (p < end && *p) ++p;
    ++p;
  }
  return 0;
}

// ================================================================ picture sections

i64 Gfx_VehicleSection(u32 length, u32 a, u32 b, u32 c, u32 f, int section, u32* size) {
  // Sizes in pixel words: a side view length by a, a top view half the length by b, an end view b
  // by c.
  const u64 side = u64(length) * a, top = u64(length / 2) * b, end = u64(b) * c;
  const int extra = (f & GFX_VF_EXTRA_VIEWS) != 0, dbl = (f & GFX_VF_DOUBLE) != 0;
  // Sizes of the sections in block order; 0 for a section the flags leave out.
  u64 sizes[VEH_SECTIONS] = {side, side, top, end, top, end};
  sizes[VEH_END_3] = sizes[VEH_END_4] = extra ? end : 0;
  sizes[VEH_SIDE_1_LONG] = sizes[VEH_SIDE_2_LONG] = dbl ? side : 0;
  sizes[VEH_TOP_1_LONG] = sizes[VEH_TOP_2_LONG] = dbl ? top : 0;
  sizes[VEH_SIDE_1_ALT] = (f & GFX_VF_EXTRA_1) ? side : 0;
  sizes[VEH_SIDE_1_ALT_LONG] = (f & GFX_VF_EXTRA_1) && dbl ? side : 0;
  sizes[VEH_SIDE_2_ALT] = (f & GFX_VF_EXTRA_2) ? side : 0;
  sizes[VEH_SIDE_2_ALT_LONG] = (f & GFX_VF_EXTRA_2) && dbl ? side : 0;
  if (section < 0 || section >= VEH_SECTIONS || sizes[section] == 0) return -1;
  u64 off = 0;
  // A section's offset is the sum of all sizes before it. Example: length 40, a 10, b 8, c 6 give
  // side 400, top 160, end 48, so section 2 starts at 800 and section 3 at 960.
  for (int i = 0; i < section; ++i) off += sizes[i];
  if (size) *size = u32(sizes[section]);
  return i64(off);
}

i64 Gfx_VehiclePictureSection(const VehiclePicture* pic, int section, u32* size) {
  if (!pic || !pic->pixels) return -1;
  u32 n = 0;
  i64 off = Gfx_VehicleSection(pic->length, pic->a, pic->b, pic->c, pic->fileFlags, section, &n);
  // The section must lie wholly inside the picture's words; a picture with a short block gives -1
  // for what it lacks.
  if (off < 0 || u64(off) + n > pic->count) return -1;
  if (size) *size = n;
  return off;
}

// ================================================================ zoom pictures

int Gfx_VehicleFileName(VehicleId id, wch* name, int zoom) {
  // name must hold OS_MAX_PATH characters; it is empty after any failure, which returns 2.
  name[0] = 0;
  if (zoom != 1 && zoom != 2 && zoom != 4) return 2;
  const wch* ext = zoom == 4 ? u"fz4" : zoom == 2 ? u"fz2" : u"fz1";
  if (id & VEH_USER_BIT) {
    u32 k = (id & 0x7FFFFFFFu) >> 4;
    u32 file = k / 10 + 1;
    if (file > VEH_USER_FILES || !g_userFiles[file][0]) return 2;
    wch base[OS_MAX_PATH];
    Str_Copy(base, g_userFiles[file]);
    Fio_StripExtension(base);
    // A user picture sits beside the user file: its path without extension, the 0-based set in the
    // file, the vehicle index and the zoom's extension.
    return Fmt_Print(name, OS_MAX_PATH, u"%s-%02u-%02u.%s", base, k % 10, id & 15, ext) > 0 ? 0 : 2;
  }
  // A standard picture is named by set number and index. Example: set 12, vehicle 3 at zoom 2
  // gives "00012-03.fz2".
  return Fmt_Print(name, OS_MAX_PATH, u"%05u-%02u.%s", (id >> 4) & 0xFFFFF, id & 15, ext) > 0 ? 0 : 2;
}

namespace {
// The combined zoom files one reading call has opened: each is mapped once
// for all the vehicles it holds. A file that cannot be mapped is read as a
// stream vehicle by vehicle.
struct ZoomFiles {
  int defer;           // leave the pictures found in a mapped file waiting
  int noSingleFolder;  // the standard sets' single-file folder is not there
  // One entry per combined file the call has tried, including files that could not be mapped, so
  // none is tried twice in one call.
  struct Entry {
    wch name[OS_MAX_PATH];
    int folder;
    u16 source;  // 0: not mapped
  };
  Entry* entries;
  u32 count, cap;
};

// Whether the zoom's folder of edited single files of standard sets is there:
// without it, no vehicle need be looked for in it.
int SingleFolderThere(int zoom) {
  // A folder whose path cannot be made counts as there, so the single files are still looked for.
  wch dir[OS_MAX_PATH];
  if (Fio_FolderPath(zoom == 4 ? FOLDER_ZOOM4 : FOLDER_ZOOM2, dir, OS_MAX_PATH) != 0) return 1;
  i32 n = Str_Len(dir);
  // The trailing separator is dropped for the access test, but a one-character path is kept as it
  // is.
  if (n > 1 && (dir[n - 1] == u'\\' || dir[n - 1] == u'/')) dir[n - 1] = 0;
  return Os_Access(dir, OS_ACCESS_EXISTS) == 0;
}

// The source of the file in the call's list, mapped at its first use; 0
// when it cannot be mapped.
u16 CallSource(ZoomFiles* files, const wch* name, int folder) {
  for (u32 i = 0; i < files->count; ++i)
    if (files->entries[i].folder == folder && Str_CompareOs(files->entries[i].name, name, 0) == 0)
      return files->entries[i].source;
  if (files->count == files->cap) {
    void* grown = Heap_GrowArray(files->entries, &files->cap, u32(sizeof *files->entries), 4);
    if (!grown) return 0;
    files->entries = static_cast<ZoomFiles::Entry*>(grown);
  }
  ZoomFiles::Entry& e = files->entries[files->count++];
  Str_Copy(e.name, name);
  e.folder = folder;
  e.source = 0;
  FioMapping map;
  // A mapping that gets no source slot is unmapped at once: nothing else would hold it.
  if (Fio_MapFile(name, folder, &map) == 0 && !(e.source = AddSource(map))) Fio_UnmapFile(&map);
  return e.source;
}

// The call's end: its hold on each file goes (a file no picture waits for is
// unmapped).
void EndCall(ZoomFiles* files) {
  // Each file keeps its mapping only while pictures still wait on it; the list is reset so the
  // structure can be used again.
  for (u32 i = 0; i < files->count; ++i) ReleaseSource(files->entries[i].source);
  Heap_Free(files->entries);
  *files = ZoomFiles{};
}

// Opens the vehicle's zoom picture and reads the text in front of it: an
// edited single file, which stands in front of the combined file, else its
// entry in the combined file (mapped, *source, when files has it so). 0 with
// the read stream at the record (the caller closes it); GFXZ_MISSING when
// neither has it, else the reader's result (the stream closed).
int OpenVehicleZoom(VehicleId id, int zoom, wch* text, u32 size, ZoomFiles* files, u16* source) {
  *source = 0;
  if (Fio_IsReadOpen()) return GFXZ_READ_ERROR;
  wch name[OS_MAX_PATH];
  const int user = (id & VEH_USER_BIT) != 0;
  // Standard vehicles skip the single-file lookup when the call knows the folder is missing; user
  // vehicles always look.
  if ((user || !files || !files->noSingleFolder) && Gfx_VehicleFileName(id, name, zoom) == 0) {
    int folder = user ? FOLDER_FULLPATH : (zoom == 4 ? FOLDER_ZOOM4 : FOLDER_ZOOM2);
    if (Fio_OpenRead(name, 0, folder) == 0) {
      // A single file that opens but whose text fails is a read error; the combined file is then
      // not tried.
      if (GfxFile_ReadText1A(text, size) == 0) return 0;
      Fio_CloseRead();
      return GFXZ_READ_ERROR;
    }
  }
  wch combined[OS_MAX_PATH];
  int folder = FOLDER_PROGRAM;
  if (user) {
    u32 file = ((id & 0x7FFFFFFFu) >> 4) / 10 + 1;
    if (file > VEH_USER_FILES || !g_userFiles[file][0]) return GFXZ_MISSING;
    Str_Copy(combined, g_userFiles[file]);
    Fio_StripExtension(combined);
    // A user set's combined zoom file is the user file with the extension ".fzz".
    Str_Append(combined, u".fzz");
    folder = FOLDER_FULLPATH;
  } else {
    Str_Copy(combined, zoom == 4 ? u"orba.fz4" : u"orba.fz2");
  }
  const u16 mapped = files ? CallSource(files, combined, folder) : 0;
  if (mapped) {
    const ZoomSource& z = g_sources[mapped - 1];
    // *source is set without adding a user: the call's own hold keeps the mapping while it reads.
    if (Fio_OpenReadMemory(z.map.data, z.map.size) != 0) return GFXZ_READ_ERROR;
    *source = mapped;
  } else if (Fio_OpenRead(combined, 0, folder) != 0) {
    return GFXZ_MISSING;
  }
  const int r = GfxFile_FindVehicleZoomEntry(zoom, id, text, size);
  // On failure the stream is closed here, so the caller only closes after success.
  if (r && Fio_IsReadOpen()) Fio_CloseRead();
  return r;
}

// Gfx_ReadVehicleZoomFile within a reading call (files null: a call of its own).
int ReadVehicleZoom(VehicleRecord* v, VehicleId id, int zoom, ZoomFiles* files) {
  GfxVehicleZoom rec;
  wch text[VEH_ZOOM_TEXT];
  u16 source = 0;
  const u8* words = nullptr;
  int r = OpenVehicleZoom(id, zoom, text, VEH_ZOOM_TEXT, files, &source);
  if (r == 0) {
    // Only a mapped file in a call that defers gets words: the record's pixels are then left in
    // the mapping, to be decoded by DecodeWaiting.
    r = GfxFile_ReadVehicleZoomRecordLater(zoom, v->length, v->fileFlags, &rec,
                                          source && files->defer ? &words : nullptr);
    Str_Copy(rec.text, text);
  }
  // Closed in every case, so the next open finds no stream.
  if (Fio_IsReadOpen()) Fio_CloseRead();
  if (r) return r;
  VehiclePicture& p = v->zoom[zoom == 2 ? 1 : 2];
  // The new picture's hold on its file comes first: the old one may wait on
  // the same file.
  if (words) ++g_sources[source - 1].users;
  Veh_FreePicture(p);
  // A version-901 record says itself which pictures it carries; the older
  // form follows the zoom-1 vehicle.
  u32 layout = rec.version == 901 ? GfxFile_VehicleZoomFileFlags(rec.flags) : v->fileFlags;
  p = VehiclePicture{rec.pixels, rec.pixelCount, rec.length, rec.a, rec.b, rec.c, layout, {}, 0, 0};
  Str_Copy(p.text, rec.text);
  if (words) {
    p.source = source;
    // The picture keeps the place of its words as a byte offset from the start of the mapped data.
    p.from = u32(words - g_sources[source - 1].map.data);
  }
  return 0;
}
}  // namespace

int Gfx_ReadVehicleZoomText(VehicleId id, int zoom, wch* text, u32 size) {
  // The text is cleared first, so a failure leaves it empty.
  if (size) text[0] = 0;
  if (zoom != 2 && zoom != 4) return GFXZ_BAD_ZOOM;
  u16 source;
  // No call list: the files are read as streams and nothing is mapped.
  const int r = OpenVehicleZoom(id, zoom, text, size, nullptr, &source);
  if (Fio_IsReadOpen()) Fio_CloseRead();
  return r;
}

// Without a call list nothing is deferred: the pixels are decoded now.
int Gfx_ReadVehicleZoomFile(VehicleRecord* v, VehicleId id, int zoom) { return ReadVehicleZoom(v, id, zoom, nullptr); }

int Gfx_LoadVehicleSetZoom(VehicleId id, int zoom) {
  VehicleSetRecord* s = FindSet(Veh_SetId(id));
  // Returns 1 when the set is not cached, the zoom is not 2 or 4, or no vehicle has this index.
  if (!s || (zoom != 2 && zoom != 4)) return 1;
  for (u32 i = 0; i < s->count; ++i)
    if (s->vehicles[i].index == (id & 15)) return Gfx_ReadVehicleZoomFile(&s->vehicles[i], s->id | (id & 15), zoom);
  return 1;
}

int Gfx_LoadAllVehicleSetsZoom(int zoom, u32 setId, int progress) {
  if (zoom != 2 && zoom != 4) return 3;
  // setId 0 reads every cached set; another setId reads only that set, and returns 2 when it is
  // not cached.
  if (setId && !FindSet(Veh_SetId(setId))) return 2;
  u32 total = 0;
  for (VehicleSetRecord* s = g_vehicleSets; s; s = s->next) ++total;
  // total counts all sets even when one is chosen; an empty cache counts as 1 so the percentage
  // never divides by zero.
  if (total == 0) total = 1;
  if (progress) {
    wch line[200];
    Fmt_Print(line, 200, u"%s%c)", Lng_GetText(VEH_TXT_ZOOM_LOAD), wch('0' + zoom));
    Msg_InfoOpen(line, Lng_GetText(VEH_TXT_ZOOM_TITLE), 0, 0);
  }
  int failed = 0;
  u32 done = 0;
  ZoomFiles files = {};
  // Only the pass over all sets leaves pictures waiting in the mapped files.
  files.defer = setId == 0;
  files.noSingleFolder = !SingleFolderThere(zoom);
  for (VehicleSetRecord* s = g_vehicleSets; s; s = s->next) {
    if (setId && s->id != Veh_SetId(setId)) continue;
    for (u32 i = 0; i < s->count; ++i) {
      u32 id = s->id | s->vehicles[i].index;
      int r = ReadVehicleZoom(&s->vehicles[i], id, zoom, &files);
      // Results 3 and 11 are passed over without a warning and do not count as failures.
      if (r == 0 || r == 3 || r == 11) continue;
      failed = 1;
      wch name[OS_MAX_PATH], text[600];
      if (Gfx_VehicleFileName(id, name, zoom) != 0) Str_Copy(name, u"???");
      Fmt_Print(text, 600, u"%s%c) \"%s\" %s=%u", Lng_GetText(VEH_TXT_ZOOM_FAILED), wch('0' + zoom), name,
                Lng_GetText(VEH_TXT_RESULT), u32(r));
      Msg_WarnText(VEH_MSG_ZOOM_FAILED, text);
    }
    ++done;
    // Example: with four sets the progress reads 25%, 50% and 75%; nothing is shown after the last
    // set.
    if (progress && s->next) {
      wch line[32];
      Fmt_Print(line, 32, u"%u%%", done * 100 / total);
      Msg_InfoUpdate(line);
    }
  }
  EndCall(&files);
  if (progress) Msg_InfoClose();
  return failed;
}

void Gfx_FreeVehicleZoomPictures(int mask) {
  for (VehicleSetRecord* s = g_vehicleSets; s; s = s->next)
    for (u32 i = 0; i < s->count; ++i)
      for (int zi = 1; zi < 3; ++zi) {
        // Mask bit 2 frees zoom-2 pictures, bit 4 zoom-4 pictures; zoom 1 is never freed here, and
        // waiting pictures release their files.
        if (!(mask & (zi == 1 ? 2 : 4))) continue;
        Veh_FreePicture(s->vehicles[i].zoom[zi]);
      }
}

// ================================================================ enumeration

namespace {
struct NextCtx {
  // after is the set to go on from (0: start), found the set taken (0: none), offset what the
  // index gives for it.
  u16 after;
  u16 found;
  u32 offset;
  int seen;
};

int NextEntry(void* p, u16 set, u32 offset) {
  NextCtx* c = (NextCtx*)p;
  // With after 0 the first entry is taken; otherwise the entry right after the one equal to after.
  // If after never appears, nothing is found.
  if (c->seen || c->after == 0) {
    c->found = set;
    c->offset = offset;
    return 1;
  }
  if (set == c->after) c->seen = 1;
  return 0;
}
}  // namespace

// Walks the sets of a file, not the cache: file 0 is the standard file, 1..VEH_USER_FILES a user
// slot. *id 0 starts at the first set, otherwise the walk goes on after *id's set.
int Gfx_NextVehicleSet(u32* id, wch* name, int file) {
  const wch* path;
  int folder;
  if (file == 0) {
    path = u"orba.fzg";
    folder = FOLDER_PROGRAM;
  } else {
    if (file < 1 || file > VEH_USER_FILES) return 1;
    path = g_userFiles[file];
    folder = FOLDER_FULLPATH;
    // Results: 1 for a slot number out of range, 5 for an empty slot, 3 when the file cannot be
    // opened or a read is already open, 4 when no set follows.
    if (!path[0]) return 5;
  }
  const int user = file != 0;
  u16 after = 0;
  if (*id) after = user ? u16(((*id & 0x7FFFFFFFu) >> 4) % 10 + 1) : u16(*id >> 4);
  if (Fio_IsReadOpen() || Fio_OpenRead(path, 0, folder) != 0) return 3;
  u16 version;
  int r = GfxFile_ReadVehicleHeader(&version);
  if (!r && version < GFX_FZG_V3830) r = GFXV_BAD_VERSION;
  NextCtx ctx = {after, 0, 0, 0};
  if (!r) r = GfxFile_ReadVehicleIndex(NextEntry, &ctx);
  if (Fio_IsReadOpen()) Fio_CloseRead();
  if (r) return r;
  if (!ctx.found) return 4;
  // The inverse of SetSource. Example: file 2, set 3 give k = 12, the user bit with 12 << 4.
  u32 setId = user ? (VEH_USER_BIT | (u32((file - 1) * 10 + (ctx.found - 1)) << 4)) : u32(ctx.found) << 4;
  *id = setId;
  if (name) {
    GfxVehicleSet set;
    // The whole set is read only for its name; a set that fails to read gets a blank name.
    if (GfxFile_LoadVehicleSet(path, folder, ctx.found, user, &set) == 0) {
      u32 number = set.textNumber != 0 && set.textNumber < 40000 ? set.textNumber + 0x10000 : set.textNumber;
      Gfx_FormatVehicleSetName(user ? (set.texts ? set.texts : u"") : Lng_GetText(number), name);
      GfxFile_FreeVehicleSet(&set);
    } else {
      Gfx_FormatVehicleSetName(u"", name);
    }
  }
  return 0;
}

// ================================================================ layout list

int Gfx_WriteVehicleIdList(void) {
  u32 n = 0;
  for (VehicleSetRecord* s = g_vehicleSets; s; s = s->next) ++n;
  // The count first, then each id as a 32-bit word; writing stops at the first error, whose result
  // is returned.
  int r = Fio_WriteU32(n);
  for (VehicleSetRecord* s = g_vehicleSets; s && !r; s = s->next) r = Fio_WriteU32(s->id);
  return r;
}

int Gfx_ReadVehicleIdList(u16 layoutVersion) {
  // A list left from an earlier read is dropped first.
  Heap_Free(g_pending);
  g_pending = nullptr;
  g_pendingCount = 0;
  // Layouts older than LAYVER_CATALOGUE store the count and ids as 16-bit words.
  const int wide = layoutVersion >= LAYVER_CATALOGUE;
  u32 count;
  int r;
  if (wide) {
    r = Fio_ReadU32(&count);
  } else {
    u16 c16;
    r = Fio_ReadU16(&c16);
    count = c16;
  }
  if (r) return r;
  // Read one by one into a list that grows: a damaged count cannot ask for a
  // huge block before the data runs out.
  u32 cap = 0;
  for (u32 i = 0; i < count; ++i) {
    u32 id;
    if (wide) {
      r = Fio_ReadU32(&id);
    } else {
      u16 id16;
      r = Fio_ReadU16(&id16);
      id = id16;
    }
    // On a read error the ids read so far stay pending.
    if (r) return r;
    if (g_pendingCount == cap) {
      // The capacity doubles from 16.
      cap = cap ? cap * 2 : 16;
      u32* grown = (u32*)Heap_Realloc(g_pending, cap * 4);
      // When there was no block yet and the resize gave nothing, a plain allocation is tried;
      // failing both returns 4.
      if (!grown && !g_pending) grown = (u32*)Heap_Alloc(cap * 4);
      if (!grown) return 4;
      g_pending = grown;
    }
    g_pending[g_pendingCount++] = id;
  }
  return 0;
}

u32 Gfx_PendingVehicleSetCount(void) { return g_pendingCount; }

int Gfx_LoadLayoutVehicleSets(u16 layoutVersion) {
  int result = 0;
  // Older layouts' pending ids are dropped without loading any set.
  if (layoutVersion >= LAYVER_CATALOGUE) {
    for (u32 i = 0; i < g_pendingCount; ++i) {
      int r = Gfx_LoadVehicleSet(g_pending[i], 0);
      if (r == VEH_LOAD_NO_MEMORY) {
        // Shortage of memory stops the loop with 3; a standard failure (1) overrides a user
        // failure (2), which is kept only when nothing was recorded before.
        result = 3;
        break;
      }
      if (r == VEH_LOAD_STANDARD_FAILED) result = 1;
      if (r == VEH_LOAD_USER_FAILED && result == 0) result = 2;
    }
  }
  // The pending list is freed however the loading went.
  Heap_Free(g_pending);
  g_pending = nullptr;
  g_pendingCount = 0;
  return result;
}
// The zoom text buffer of ReadVehicleZoom and the reader's record text are copied into each other,
// so their lengths must agree.
static_assert(int(VEH_ZOOM_TEXT) == int(GFX_ZOOM_TEXT), "a zoom picture keeps the whole text read");
