/*
 * Keeps the timetable points in one linked list from s_tpFirst, counted by s_tpCount and ordered
 * by name except while loading; each heap record holds its cells, queue, reset times, rule words
 * and schedule bytes. Tp_At leaves the matched cell's index in s_tpCurrent, which Tp_GetValue,
 * Tp_SetKind, Tp_GetInfo, Tp_Update and Tp_Delete read right after, so no other lookup may come
 * between. Points and cells are made only through Tp_AddCell, shared by creation, loading and
 * pasting, and Tp_RemoveCell frees a point with its last cell. The rest saves, loads, copies,
 * pastes and lists points and serves region and line hooks.
 */
#include "model/tp.h"
#include "model/region.h"

#include "model/clkstate.h"
#include "model/dwx.h"
#include "model/grid.h"
#include "model/infp.h"
#include "model/layfile.h"
#include "model/layver.h"
#include "model/line.h"
#include "model/pointobj.h"
#include "model/rule.h"
#include "model/sched.h"
#include "platform/clip.h"
#include "platform/fio.h"
#include "platform/heap.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/print.h"
#include "platform/str.h"

// Written first by Tp_SaveSection and checked by LayVer_ReadTag, which is also given TP_TAG_OLD
// for older files.
enum : u32 { TP_TAG = 0x50544B54 };  // "TKTP"
enum : u16 { TP_TAG_OLD = 0x5045 };  // "EP"
// TP_CLIP_LINE bounds the header line of a clipboard record; a schedule line carries 40 bytes of
// three units each ("xx,"), 120 units in all.
enum { TP_CLIP_LINE = 200, TP_SCHED_PER_LINE = 40 };
// Prefix of the temporary names Tp_PasteRecords gives pasted points; Tp_RenamePasted finds them by
// it.
static const wch kTpPasteName[] = u"__W7QC2P5X_";
// Prefix of the names pasted points keep, followed by five digits.
static const wch kTpCopyName[] = u"_____COPY_T";

static TimetablePoint* s_tpFirst;
static u32 s_tpCount;
static u32 s_tpCurrent;  // cell of the last lookup
// The point Tp_Iterate returned last; Tp_Unlink clears it, so a continued walk does not start from
// a removed point.
static TimetablePoint* s_iter;
// The point the loader read last (the next one is linked behind it); a point
// that goes while loading is forgotten here.
static TimetablePoint* s_loadPrev;

// Names compare after their leading blanks, case ignored.
static int Tp_CompareNames(const wch* a, const wch* b) { return Str_CompareEx(a, b, STR_CMP_NOCASE | STR_CMP_SKIPBLANK); }

// The name as a token of at most 16 characters: 0, or the token's error.
static int Tp_ParseName(const wch* name, wch* out) {
  // out starts empty, so a null name also leaves an empty token.
  out[0] = 0;
  if (!name) return STR_TOKEN_EMPTY;
  return Str_ParseToken(name, out, nullptr, nullptr, TP_NAME_MAX);
}

static void Tp_FreeRec(TimetablePoint* p) {
  if (p->Words) Heap_Free(p->Words);
  if (p->Schedule) Heap_Free(p->Schedule);
  Heap_Free(p);
}

static void Tp_Unlink(TimetablePoint* p) {
  // The count drops only when the point is found; the cursors below are cleared either way.
  for (TimetablePoint** q = &s_tpFirst; *q; q = &(*q)->Next)
    if (*q == p) {
      *q = p->Next;
      --s_tpCount;
      break;
    }
  if (s_iter == p) s_iter = nullptr;
  if (s_loadPrev == p) s_loadPrev = nullptr;
}

// Links the point before the first one whose name compares greater.
static void Tp_LinkByName(TimetablePoint* p) {
  TimetablePoint** q = &s_tpFirst;
  while (*q && Tp_CompareNames((*q)->Name, p->Name) <= 0) q = &(*q)->Next;
  p->Next = *q;
  *q = p;
  ++s_tpCount;
}

void Tp_RedrawPoint(const TimetablePoint* p) {
  // ExtraCells counts the cells beyond the first, so cells 0..ExtraCells are in use.
  for (u32 k = 0; k <= p->ExtraCells; ++k) Grid_RedrawCell(p->Cells[k].X, p->Cells[k].Y, p->Cells[k].Level, GRID_REDRAW_ALL);
}

int Tp_Init(void) {
  // Forgets the list without freeing it; Tp_Clear frees the records first.
  s_tpFirst = nullptr;
  s_tpCount = 0;
  s_tpCurrent = 0;
  s_iter = nullptr;
  return 0;
}

void Tp_Clear(void) {
  for (TimetablePoint* p = s_tpFirst; p;) {
    TimetablePoint* next = p->Next;
    Tp_FreeRec(p);
    p = next;
  }
  Tp_Init();
}

void Tp_Free(void) { Tp_Clear(); }

u32 Tp_Count(void) { return s_tpCount; }

// ---------------------------------------------------------------- lookups

TimetablePoint* Tp_At(i32 x, i32 y, i32 level) {
  // The first point holding the cell wins; on a miss s_tpCurrent keeps its last value.
  for (TimetablePoint* p = s_tpFirst; p; p = p->Next)
    for (u32 k = 0; k <= p->ExtraCells; ++k)
      if (p->Cells[k].X == x && p->Cells[k].Y == y && p->Cells[k].Level == level) {
        s_tpCurrent = k;
        return p;
      }
  return nullptr;
}

static TimetablePoint* Tp_ByName(const wch* name) {
  wch token[TP_NAME_MAX + 1];
  // A name that is no valid token finds nothing; names compare without leading blanks, so padded
  // and bare names match.
  if (Tp_ParseName(name, token) != STR_TOKEN_OK) return nullptr;
  for (TimetablePoint* p = s_tpFirst; p; p = p->Next)
    if (Tp_CompareNames(p->Name, token) == 0) return p;
  return nullptr;
}

static TimetablePoint* Tp_ById(u32 id) {
  for (TimetablePoint* p = s_tpFirst; p; p = p->Next)
    if (p->Id == id) return p;
  return nullptr;
}

const TimetablePoint* Tp_FindAtCell(i32 x, i32 y, i32 level) { return Tp_At(x, y, level); }
const TimetablePoint* Tp_FindByName(const wch* name) { return Tp_ByName(name); }

const TimetablePoint* Tp_First(void) { return s_tpFirst; }
TimetablePoint* Tp_FirstToChange(void) { return s_tpFirst; }
u32 Tp_CurrentCell(void) { return s_tpCurrent; }
const TimetablePoint* Tp_FindById(u32 id) { return Tp_ById(id); }

u32 Tp_NextFreeId(void) {
  // Ids run 1..TP_MAX_ID. The search starts above the count and wraps: with ids 2, 3 and 4 in use
  // it tries 4, then returns 5; 0 when every id is taken.
  if (s_tpCount >= TP_MAX_ID) return 0;
  u32 id = s_tpCount + 1;
  for (u32 i = 0; i < TP_MAX_ID; ++i) {
    if (!Tp_ById(id)) return id;
    id = id >= TP_MAX_ID ? 1 : id + 1;
  }
  return 0;
}

int Tp_IsKindValid(u32 kind) { return (kind >= 1 && kind <= 9) || (kind >= 15 && kind <= 18); }

int Tp_IsCode(u32 code, u32* low, u32* high) {
  // A code counts when its shape is in 152..159; classes 6 and 7 allow kinds 0..2, the others
  // 0..18.
  if (!Cell_HasShapeIn(code, 152, 159)) return 0;
  const int narrow = Cell_ClassIn(code, 6, 7);
  if (low) *low = 0;
  if (high) *high = narrow ? 2 : 18;
  return 1;
}

i32 Tp_IdAtCell(i32 x, i32 y, i32 level) {
  const TimetablePoint* p = Tp_At(x, y, level);
  return p ? i32(p->Id) : -1;
}

u32 Tp_GetValue(i32 x, i32 y, i32 level) {
  const TimetablePoint* p = Tp_At(x, y, level);
  // Returns 2 when no point holds the cell.
  return p ? p->Cells[s_tpCurrent].Kind : 2;
}

int Tp_SetKind(i32 x, i32 y, i32 level, u32 kind) {
  TimetablePoint* p = Tp_At(x, y, level);
  if (!p) return 1;
  p->Cells[s_tpCurrent].Kind = kind;
  return 0;
}

int Tp_SetValue(i32 x, i32 y, i32 level, u32 kind) { return Tp_SetKind(x, y, level, kind); }

int Tp_GetPosByName(const wch* name, i32* x, i32* y, i32* level) {
  const TimetablePoint* p = Tp_ByName(name);
  if (!p) return 1;
  if (x) *x = p->Cells[0].X;
  if (y) *y = p->Cells[0].Y;
  if (level) *level = p->Cells[0].Level;
  return 0;
}

int Tp_StepName(const wch* name, wch* buffer, i32 n) {
  // Without points the name comes back as given, with 1.
  if (!s_tpFirst) {
    if (buffer != name) Str_Copy(buffer, name);
    return 1;
  }
  const TimetablePoint* p = Tp_ByName(name);
  i32 index = 0;
  if (p) {
    for (const TimetablePoint* q = s_tpFirst; q != p; q = q->Next) ++index;
    const i32 count = i32(s_tpCount);
    // Steps n places with wrap-around: 5 points, index 1 and n = -3 give (1 - 3) % 5 = -2, then +5
    // = 3, so the fourth name. An unknown name starts from the first point without a step.
    index = n >= 1 ? (index + n) % count : ((index - (n < 0 ? -n : n)) % count + count) % count;
  }
  const TimetablePoint* q = s_tpFirst;
  for (i32 i = 0; i < index && q->Next; ++i) q = q->Next;
  Str_Copy(buffer, q->Name);
  return 0;
}

int Tp_MakeFreeName(wch* buffer) {
  const u32 id = Tp_NextFreeId();
  if (!id) return 1;
  wch plain[TP_NAME_MAX + 1];
  // "TP_" and the id in five digits; if taken, suffixes 00..99 are tried.
  Fmt_Print(plain, TP_NAME_MAX + 1, u"TP_%05u", id);
  if (!Tp_ByName(plain)) {
    // Leading blanks pad both forms to 16 units; lookups skip leading blanks, so the pad does not
    // change which point a name finds.
    Fmt_Print(buffer, TP_NAME_MAX + 1, u"        %s", plain);
    return 0;
  }
  for (u32 s = 0; s < 100; ++s) {
    Fmt_Print(plain, TP_NAME_MAX + 1, u"TP_%05u_%02u", id, s);
    if (!Tp_ByName(plain)) {
      Fmt_Print(buffer, TP_NAME_MAX + 1, u"     %s", plain);
      return 0;
    }
  }
  // 1 when no id is free or all 100 suffixed names are taken.
  return 1;
}

// One group for every weekday with no hours: what a point without schedule bytes reports and is
// given.
static const u8 kTpNoSchedule[3] = {127, 255, 0};

int Tp_GetInfo(i32 x, i32 y, i32 level, u8 (*days)[TIM_DAY_SIZE], u32* words, u32* wordCount, u32* cellCount,
               u32* id, u32* extra, PackedWeekTime* resets, u32* capacity, u32* queueCount, u32* dirMask,
               u32* flags, wch* name) {
  const TimetablePoint* p = Tp_At(x, y, level);
  if (!p) return 1;
  // A point without schedule bytes expands as kTpNoSchedule.
  if (days) Tim_ScheduleExpand(p->Schedule ? p->Schedule : kTpNoSchedule, days);
  if (words)
    for (u32 i = 0; i < p->WordCount; ++i) words[i] = p->Words[i];
  if (wordCount) *wordCount = p->WordCount;
  if (cellCount) *cellCount = p->ExtraCells + 1u;
  if (id) *id = p->Id;
  if (extra) *extra = p->Extra;
  if (resets)
    for (int i = 0; i < TP_RESET_TIMES; ++i) resets[i] = p->Reset[i];
  if (capacity) *capacity = p->Capacity;
  if (queueCount) *queueCount = p->QueueCount;
  // The direction is that of the cell Tp_At matched, not of the main cell.
  if (dirMask) *dirMask = p->Cells[s_tpCurrent].DirMask;
  if (flags) *flags = p->Flags;
  if (name) Str_Copy(name, p->Name);
  return 0;
}

int Tp_GetEntryById(u32 id, u32 k, i32* x, u32* order, i32* level, i32* y) {
  const TimetablePoint* p = Tp_ById(id);
  if (!p) return 1;
  // k counts from 0, the main cell; 1 for an unknown id, 3 for k past the last cell.
  if (k > p->ExtraCells) return 3;
  const TpCell& c = p->Cells[k];
  if (x) *x = c.X;
  if (y) *y = c.Y;
  if (level) *level = c.Level;
  if (order) *order = c.Order;
  return 0;
}

// ---------------------------------------------------------------- changes

// A reset time as stored: 24:00:00 is 0:00:00 of the following weekday;
// -1 for a field out of range.
static i64 Tp_NormalizeReset(PackedWeekTime t) {
  // 0 means no reset time and passes unchanged.
  if (t == 0) return 0;
  u32 mask = t >> 24;
  const u32 h = (t >> 16) & 0xFF, m = (t >> 8) & 0xFF, s = t & 0xFF;
  // The mask must be 1..127, minute and second at most 59, and hour 24 only as 24:00:00.
  if (mask == 0 || mask > 127 || m > 59 || s > 59 || h > 24 || (h == 24 && (m || s))) return -1;
  // Example: mask 3 (days 1 and 2) at 24:00:00 becomes mask 6 (days 2 and 3) at 0:00:00.
  if (h == 24) mask = ((mask << 1) | (mask >> 6)) & 127;
  return i64(mask << 24 | (h == 24 ? 0 : h) << 16 | m << 8 | s);
}

struct TpFields {
  // The checked values of a creation or update, handed to Tp_AddCell and Tp_SetPointFields; name
  // holds the parsed token.
  u32 extra, capacity, queueCount, kind, dirMask, flags;
  PackedWeekTime resets[TP_RESET_TIMES];
  wch name[TP_NAME_MAX + 1];
};

static int Tp_Validate(TpFields* f, u32 extra, const PackedWeekTime* resets, u32 capacity, u32 queueCount, u32 kind,
                       u32 dirMask, u32 flags, const wch* name) {
  // Checks run in this order, so the first failure decides the result; the point itself is not
  // touched here.
  const int t = Tp_ParseName(name, f->name);
  if (t == STR_TOKEN_EMPTY) return TP_NAME_EMPTY;
  if (t != STR_TOKEN_OK) return TP_NAME_BAD;
  if (capacity > TP_QUEUE_MAX) return TP_CAPACITY_BAD;
  if (queueCount > capacity) return TP_QUEUE_ABOVE_CAPACITY;
  for (int i = 0; i < TP_RESET_TIMES; ++i) {
    // A null resets array means none at all.
    const i64 r = Tp_NormalizeReset(resets ? resets[i] : 0);
    if (r < 0) return TP_RESET_BAD;
    f->resets[i] = PackedWeekTime(r);
  }
  // extra is checked only with TP_F_EXTRA set, and zero passes there too.
  if ((flags & TP_F_EXTRA) && extra && (extra < 1 || extra > TP_EXTRA_MAX)) return TP_EXTRA_BAD;
  f->extra = extra;
  f->capacity = capacity;
  f->queueCount = queueCount;
  f->kind = kind;
  // Only 16 bits are kept, the width of a cell's DirMask.
  f->dirMask = dirMask & 0xFFFF;
  f->flags = flags;
  return TP_OK;
}

static void Tp_SetPointFields(TimetablePoint* p, const TpFields& f) {
  // Point-wide fields only; name, id, cells and queue are left to the callers. Capacity and queue
  // count are narrowed to u8.
  p->Flags = f.flags;
  p->Extra = f.extra;
  p->Capacity = u8(f.capacity);
  p->QueueCount = u8(f.queueCount);
  for (int i = 0; i < TP_RESET_TIMES; ++i) p->Reset[i] = f.resets[i];
}

u32 Tp_OccupiedCells(const TimetablePoint* p) {
  u32 n = 0;
  // A cell is occupied when its Order is nonzero.
  for (u32 k = 0; k <= p->ExtraCells; ++k) n += p->Cells[k].Order ? 1 : 0;
  return n;
}

void Tp_ClearOccupant(TimetablePoint* p, u32 k) {
  // Orders stay dense: clearing order 2 of cells ordered 1, 2, 3 leaves 1, 0, 2.
  const u8 order = p->Cells[k].Order;
  for (int i = 0; i < 4; ++i) p->Cells[k].Occupant[i] = 0;
  p->Cells[k].Order = 0;
  if (!order) return;
  for (u32 j = 0; j <= p->ExtraCells; ++j)
    if (p->Cells[j].Order > order) --p->Cells[j].Order;
}

// The order a new occupant gets: 0 for 0, the next for a positive value, k
// for -k (the loader's own order).
static u8 Tp_OrderFor(const TimetablePoint* p, i32 order) {
  if (order == 0) return 0;
  if (order < 0) return u8(-order);
  return u8(Tp_OccupiedCells(p) + 1);
}

static int Tp_RemoveCell(TimetablePoint* p, u32 k) {
  Tp_ClearOccupant(p, k);
  // With no further cell the point goes too: p must not be used after this call in that case.
  if (p->ExtraCells == 0) {
    Tp_Unlink(p);
    Tp_FreeRec(p);
    return 0;
  }
  // Later cells move down one place, so indexes above k shift by one.
  for (u32 j = k; j < p->ExtraCells; ++j) p->Cells[j] = p->Cells[j + 1];
  --p->ExtraCells;
  return 0;
}

// The cell addition of the creation and the loader. occupant may be null;
// order as Tp_OrderFor. *made gets the point.
static int Tp_AddCell(i32 x, i32 y, i32 level, const TpFields& f, const u32* occupant, i32 order,
                      TimetablePoint* after, TimetablePoint** made) {
  // An existing point with the name takes the new cell, unless it is a single-cell point at this
  // very position.
  TimetablePoint* named = Tp_ByName(f.name);
  const int joins = named && (named->ExtraCells > 0 || named->Cells[0].X != x || named->Cells[0].Y != y ||
                              named->Cells[0].Level != level);
  if (joins) {
    u32 k = 0;
    for (; k <= named->ExtraCells; ++k)
      if (named->Cells[k].X == x && named->Cells[k].Y == y && named->Cells[k].Level == level) break;
    // The cell already belongs to the named point: it is updated in place, and a given occupant
    // replaces the cell's old one.
    if (k <= named->ExtraCells) {
      Tp_SetPointFields(named, f);
      TpCell& c = named->Cells[k];
      c.DirMask = u16(f.dirMask);
      c.Kind = f.kind;
      if (occupant) {
        if (c.Order) Tp_ClearOccupant(named, k);
        for (int i = 0; i < 4; ++i) c.Occupant[i] = occupant[i];
        c.Order = occupant[0] ? Tp_OrderFor(named, order) : 0;
      }
      if (made) *made = named;
      return TP_OK;
    }
    // A joining cell needs a free slot in Cells.
    if (named->ExtraCells >= TP_MAX_CELLS - 1) return TP_TOO_MANY_CELLS;
  }
  if (s_tpCount >= TP_MAX_ID && !joins) return TP_FULL;
  // What the cell held before: its queue and occupant stay with it.
  TimetablePoint* old = Tp_At(x, y, level);
  const u32 oldCell = s_tpCurrent;
  TpCell keep{};
  i32 keepQueue[TP_QUEUE_MAX];
  for (int i = 0; i < TP_QUEUE_MAX; ++i) keepQueue[i] = -1;
  if (old) {
    // Cell and queue are copied now, since Tp_RemoveCell may free the old point.
    keep = old->Cells[oldCell];
    for (int i = 0; i < TP_QUEUE_MAX; ++i) keepQueue[i] = old->Queue[i];
  }
  TimetablePoint* p = nullptr;
  const u32 newId = joins ? 0 : Tp_NextFreeId();
  if (!joins && !newId) return TP_FULL;
  if (!joins) {
    // Made before the old point goes, so that a refusal leaves it in place.
    p = static_cast<TimetablePoint*>(Heap_Alloc(sizeof(TimetablePoint)));
    if (!p) return TP_NO_MEMORY;
    Mem_Fill(p, 0, sizeof *p);
    // A new point starts with the three-byte schedule of no weekday (0, 255, 0).
    p->Schedule = static_cast<u8*>(Heap_Alloc(3));
    if (!p->Schedule) {
      Heap_Free(p);
      return TP_NO_MEMORY;
    }
    p->Schedule[0] = 0x00;
    p->Schedule[1] = 0xFF;
    p->Schedule[2] = 0x00;
    p->ScheduleLength = 3;
  }
  if (old) {
    // after is dropped when it is the point about to be freed; the new point then goes in by name.
    if (after == old && old->ExtraCells == 0) after = nullptr;
    Tp_RemoveCell(old, oldCell);
  }
  TimetablePoint* into = joins ? named : p;
  if (!joins) {
    p->Id = newId;
    Str_Copy(p->Name, f.name);
    // The old queue moves only into a new point; a joined point keeps its own.
    for (int i = 0; i < TP_QUEUE_MAX; ++i) p->Queue[i] = old ? keepQueue[i] : -1;
  }
  Tp_SetPointFields(into, f);
  // A joining cell goes behind the last one; a new point's cell is its main cell 0.
  const u32 k = joins ? ++into->ExtraCells : 0;
  TpCell& c = into->Cells[k];
  c = TpCell{};
  c.X = x;
  c.Y = y;
  c.Level = level;
  c.DirMask = u16(f.dirMask);
  c.Kind = f.kind;
  // A given occupant with a nonzero first word takes an order; otherwise an occupied old cell's
  // occupant moves along, placed after the occupied cells.
  if (occupant) {
    for (int i = 0; i < 4; ++i) c.Occupant[i] = occupant[i];
    c.Order = occupant[0] ? Tp_OrderFor(into, order) : 0;
  } else if (old && keep.Order) {
    for (int i = 0; i < 4; ++i) c.Occupant[i] = keep.Occupant[i];
    c.Order = u8(Tp_OccupiedCells(into) + 1);
  }
  if (!joins) {
    // The loader passes the point it read before, so the file order holds; every other caller
    // inserts by name.
    if (after) {
      p->Next = after->Next;
      after->Next = p;
      ++s_tpCount;
    } else {
      Tp_LinkByName(p);
    }
  }
  if (made) *made = into;
  return TP_OK;
}

int Tp_Create(i32 x, i32 y, i32 level, u32 extra, const PackedWeekTime* resets, u32 capacity, u32 queueCount,
              u32 kind, u32 dirMask, u32 flags, const wch* name) {
  TpFields f;
  const int v = Tp_Validate(&f, extra, resets, capacity, queueCount, kind, dirMask, flags, name);
  if (v) return v;
  TimetablePoint* p = nullptr;
  const int r = Tp_AddCell(x, y, level, f, nullptr, 0, nullptr, &p);
  // Every cell of the resulting point is redrawn, a joined point's too.
  if (r == TP_OK && p) Tp_RedrawPoint(p);
  return r;
}

int Tp_Update(i32 x, i32 y, i32 level, u32 extra, const PackedWeekTime* resets, u32 capacity, u32 queueCount,
              u32 kind, u32 dirMask, u32 flags, const wch* name) {
  TpFields f;
  const int v = Tp_Validate(&f, extra, resets, capacity, queueCount, kind, dirMask, flags, name);
  if (v) return v;
  TimetablePoint* p = Tp_At(x, y, level);
  if (!p) return TP_NO_POINT;
  const u32 k = s_tpCurrent;
  const TimetablePoint* other = Tp_ByName(f.name);
  // The new name may be the point's own, not another point's.
  if (other && other != p) return TP_NAME_TAKEN;
  Tp_SetPointFields(p, f);
  p->Cells[k].Kind = f.kind;
  p->Cells[k].DirMask = u16(f.dirMask);
  // Queue slots from the new queue count up are emptied (-1).
  for (u32 i = f.queueCount; i < TP_QUEUE_MAX; ++i) p->Queue[i] = -1;
  Str_Copy(p->Name, f.name);
  // Relinked so the list stays ordered by the new name.
  Tp_Unlink(p);
  Tp_LinkByName(p);
  Tp_RedrawPoint(p);
  return TP_OK;
}

int Tp_Delete(i32 x, i32 y, i32 level) {
  TimetablePoint* p = Tp_At(x, y, level);
  if (!p) return 1;
  // Redrawn first, because removing the last cell frees p.
  Tp_RedrawPoint(p);
  return Tp_RemoveCell(p, s_tpCurrent);
}

void Tp_RecomputeNext(TimetablePoint* p) {
  const SimClock& c = g_simClock;
  // Uses the sim clock's weekday bit and time; 0 for a point without schedule bytes.
  p->NextDeparture = p->Schedule ? Tim_ScheduleNext(p->Schedule, 1u << (c.weekday - 1), c.hour, 0, c.second, c.minute)
                                 : 0;
}

int Tp_SetListsRaw(i32 x, i32 y, i32 level, const u8* schedule, u32 scheduleLength, const u32* words,
                   u32 wordCount) {
  TimetablePoint* p = Tp_At(x, y, level);
  if (!p) return 2;
  u8* s = nullptr;
  u32* w = nullptr;
  // Both copies are made before the old lists go, so a failed allocation (1) leaves the point
  // unchanged; 2 means no point.
  if (schedule && scheduleLength) {
    s = static_cast<u8*>(Heap_Alloc(scheduleLength));
    if (!s) return 1;
    Mem_Copy(s, schedule, i32(scheduleLength));
  }
  if (words && wordCount) {
    w = static_cast<u32*>(Heap_Alloc(wordCount * 4));
    if (!w) {
      if (s) Heap_Free(s);
      return 1;
    }
    Mem_Copy(w, words, i32(wordCount * 4));
  }
  // A null or empty input clears that list.
  if (p->Schedule) Heap_Free(p->Schedule);
  if (p->Words) Heap_Free(p->Words);
  p->Schedule = s;
  p->ScheduleLength = s ? scheduleLength : 0;
  p->Words = w;
  p->WordCount = w ? wordCount : 0;
  Tp_RecomputeNext(p);
  return 0;
}

int Tp_SetLists(i32 x, i32 y, i32 level, u8 (*days)[TIM_DAY_SIZE], const u32* words, u32 wordCount) {
  if (!Tp_At(x, y, level)) return 2;
  u8* merged = static_cast<u8*>(Heap_Alloc(TIM_SCHEDULE_MAX));
  if (!merged) return 1;
  // The seven day buffers are merged into one schedule; no days, or a merge giving no bytes,
  // stores kTpNoSchedule instead.
  const i32 n = days ? Tim_ScheduleMerge(days, merged, TIM_SCHEDULE_MAX) : -1;
  const int r = n > 0 ? Tp_SetListsRaw(x, y, level, merged, u32(n), words, wordCount)
                      : Tp_SetListsRaw(x, y, level, kTpNoSchedule, 3, words, wordCount);
  Heap_Free(merged);
  return r;
}

// ---------------------------------------------------------------- region and lines

static int Tp_CellInBox(const TpCell& c, i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2) {
  // The corners may come in any order: each axis is tested between its larger and smaller value.
  return Geo_InBox3(c.X, c.Y, c.Level, level1 > level2 ? level1 : level2, y1 > y2 ? y1 : y2, x1 > x2 ? x1 : x2,
                    level1 < level2 ? level1 : level2, y1 < y2 ? y1 : y2, x1 < x2 ? x1 : x2);
}

static void Tp_MoveInBox(i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2, i32 dx, i32 dy, i32 dlevel) {
  // Every cell in the box moves, whichever point it belongs to, its level too.
  for (TimetablePoint* p = s_tpFirst; p; p = p->Next)
    for (u32 k = 0; k <= p->ExtraCells; ++k) {
      TpCell& c = p->Cells[k];
      if (!Tp_CellInBox(c, x1, y1, level1, x2, y2, level2)) continue;
      c.X += dx;
      c.Y += dy;
      c.Level += dlevel;
    }
}

// Only x and y are scaled; the level stays.
static void Tp_TransformInBox(const RegionBox* b, const RegionScale* scale) {
  for (TimetablePoint* p = s_tpFirst; p; p = p->Next)
    for (u32 k = 0; k <= p->ExtraCells; ++k) {
      TpCell& c = p->Cells[k];
      if (!Tp_CellInBox(c, b->x1, b->y1, b->level1, b->x2, b->y2, b->level2)) continue;
      i32 nx = c.X, ny = c.Y;
      Grid_ScaleRegionPos(b, scale, c.X, c.Y, c.Level, &nx, &ny);
      c.X = nx;
      c.Y = ny;
    }
}

// Walks the points, not the cells of the box: a box may be the whole grid.
static void Tp_DeleteInBox(i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2) {
  for (TimetablePoint* p = s_tpFirst; p;) {
    TimetablePoint* next = p->Next;
    // Cells go from the last down, so a removal never shifts a cell still to be visited; next was
    // saved because the point may be freed.
    for (u32 k = p->ExtraCells + 1; k-- > 0;) {
      if (!Tp_CellInBox(p->Cells[k], x1, y1, level1, x2, y2, level2)) continue;
      Grid_RedrawCell(p->Cells[k].X, p->Cells[k].Y, p->Cells[k].Level, GRID_REDRAW_ALL);
      const int last = p->ExtraCells == 0;
      Tp_RemoveCell(p, k);
      // That was the point's last cell, and the point is gone.
      if (last) break;
    }
    p = next;
  }
}

i32 Tp_ReplaceCodesInBox(i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2, int mode, u32 dirFilter,
                         u32 elementCode, u32 classMask, u32 toKind, u32 fromKind) {
  // -1 when no class mask is given and the element code is above 16383.
  if (!classMask && elementCode > 16383) return -1;
  i32 changed = 0;
  for (TimetablePoint* p = s_tpFirst; p; p = p->Next)
    for (u32 k = 0; k <= p->ExtraCells; ++k) {
      TpCell& c = p->Cells[k];
      if (!Tp_CellInBox(c, x1, y1, level1, x2, y2, level2)) continue;
      // Mode 0 ignores bit 0 and keeps the cell's own: fromKind 6 takes a cell of kind 7, and
      // toKind 8 then gives it 9.
      const int taken = mode == 0 ? (c.Kind | 1u) == (fromKind | 1u) : c.Kind == fromKind;
      const u32 code = Grid_GetCellNorm(c.X, c.Y, c.Level);
      u32 lo, hi;
      if (!taken || !Tp_IsCode(code, &lo, &hi) || !Pobj_CodeMatches(code, dirFilter, elementCode, classMask)) continue;
      const u32 fresh = mode == 0 ? ((c.Kind & 1) ? (toKind | 1u) : (toKind & ~1u)) : toKind;
      // The new kind must lie in the range Tp_IsCode gives for the cell and differ from the old.
      if (fresh < lo || fresh > hi || fresh == c.Kind) continue;
      c.Kind = fresh;
      ++changed;
    }
  return changed;
}

int Tp_Iterate(u32 line, i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2, i32* x, i32* y, i32* level,
               wch* name) {
  if (line == 0) return 0;
  // *x == -1 continues after the point returned last (nothing once that walk ended); any other *x
  // starts from the first point. A hit writes its main cell's x to *x, so the caller sets -1 again
  // to go on.
  TimetablePoint* p = (*x == -1 && s_iter) ? s_iter->Next : (*x == -1 ? nullptr : s_tpFirst);
  for (; p; p = p->Next) {
    // A point counts when its rule words hold the line and any of its cells lies in the box; its
    // main cell is reported.
    if (!p->Words || !Lin_ListContains(p->Words, i32(p->WordCount), line)) continue;
    u32 k = 0;
    for (; k <= p->ExtraCells; ++k)
      if (Tp_CellInBox(p->Cells[k], x1, y1, level1, x2, y2, level2)) break;
    if (k > p->ExtraCells) continue;
    s_iter = p;
    *x = p->Cells[0].X;
    if (y) *y = p->Cells[0].Y;
    if (level) *level = p->Cells[0].Level;
    if (name) Str_Copy(name, p->Name);
    return 1;
  }
  // A walk that ran out is cleared, so a further continued call returns 0.
  s_iter = nullptr;
  return 0;
}

void Tp_RemoveLineId(u32 line) {
  for (TimetablePoint* p = s_tpFirst; p; p = p->Next) {
    if (!p->Words) continue;
    // The new count comes back; an emptied list is freed.
    p->WordCount = u32(Lin_ListRemove(p->Words, i32(p->WordCount), line, 0));
    if (p->WordCount == 0) {
      Heap_Free(p->Words);
      p->Words = nullptr;
    }
  }
}

int Tp_AddLineIdBeside(u32 newId, u32 oldId) {
  int failed = 0;
  // Scratch for each grown list, LINE_LIST_MAX words.
  u32* out = static_cast<u32*>(Heap_Alloc(LINE_LIST_MAX * 4));
  if (!out) return 1;
  for (TimetablePoint* p = s_tpFirst; p; p = p->Next) {
    if (!p->Words || !Lin_ListContains(p->Words, i32(p->WordCount), oldId)) continue;
    i32 n = 0;
    const int r = Lin_ListAddBeside(p->Words, i32(p->WordCount), out, &n, newId, oldId);
    // -2 and -3 mark a failure, yet a changed list is still stored below.
    if (r == -3 || r == -2) failed = 1;
    // An unchanged length keeps the old list.
    if (n == i32(p->WordCount)) continue;
    u32* grown = static_cast<u32*>(Heap_Alloc(u32(n) * 4));
    if (!grown) {
      failed = 1;
      continue;
    }
    Mem_Copy(grown, out, n * 4);
    Heap_Free(p->Words);
    p->Words = grown;
    p->WordCount = u32(n);
  }
  Heap_Free(out);
  return failed;
}

void Tp_OnDepotPlaceDeleted(u32 depot, u32 place) {
  for (TimetablePoint* p = s_tpFirst; p; p = p->Next)
    if (p->Words) Lin_ListClearDepotPlaces(p->Words, i32(p->WordCount), depot, place);
}

void Tp_OnDepotPlaceStored(u32 depot, u32 oldPlace, u32 newPlace) {
  for (TimetablePoint* p = s_tpFirst; p; p = p->Next)
    if (p->Words) Lin_ListRenumberDepotPlace(p->Words, i32(p->WordCount), depot, newPlace, oldPlace);
}

// ---------------------------------------------------------------- section

static int Tp_WriteOccupant(const TpCell& c) {
  // Four occupant words, then the order in 16 bits.
  int r;
  for (int i = 0; i < 4; ++i)
    if ((r = Fio_WriteU32(c.Occupant[i]))) return r;
  return Fio_WriteU16(c.Order);
}

int Tp_SaveSection(void) {
  int r;
  // Tag, count, then one record per point in list order; Tp_ReadRecHead, Tp_ReadRecCells and
  // Tp_ReadRecLists read the fields in this same order, so both sides must change together.
  if ((r = Fio_WriteU32(TP_TAG)) || (r = Fio_WriteU32(s_tpCount))) return r;
  for (const TimetablePoint* p = s_tpFirst; p; p = p->Next) {
    const TpCell& m = p->Cells[0];
    if ((r = Grid_WritePos(m.X, m.Y, m.Level)) || (r = Fio_WriteU32(p->Flags)) || (r = Fio_WriteU16(m.DirMask)) ||
        (r = Fio_WriteU32(m.Kind)) || (r = Fio_WriteU32(p->WordCount)))
      return r;
    if ((r = Fio_WriteZeroEnded(p->Name))) return r;
    // extra is written only with TP_F_EXTRA, which tells the reader to expect it.
    if ((p->Flags & TP_F_EXTRA) && (r = Fio_WriteU32(p->Extra))) return r;
    // The reset count is stored, and the reader refuses more than TP_RESET_TIMES.
    if ((r = Fio_WriteU32(p->ScheduleLength)) || (r = Tp_WriteOccupant(m)) || (r = Fio_WriteU16(p->ExtraCells)) ||
        (r = Fio_WriteU16(p->QueueCount)) || (r = Fio_WriteU16(TP_RESET_TIMES)))
      return r;
    for (int i = 0; i < TP_RESET_TIMES; ++i)
      if ((r = Fio_WriteU32(p->Reset[i]))) return r;
    if ((r = Fio_WriteU16(p->Capacity))) return r;
    // Only the used queue slots are written.
    for (u32 i = 0; i < p->QueueCount; ++i)
      if ((r = Fio_WriteU32(u32(p->Queue[i])))) return r;
    // Further cells carry their own position, direction, kind and occupant; point-wide fields are
    // written once.
    for (u32 k = 1; k <= p->ExtraCells; ++k) {
      const TpCell& c = p->Cells[k];
      if ((r = Grid_WritePos(c.X, c.Y, c.Level)) || (r = Fio_WriteU16(c.DirMask)) || (r = Fio_WriteU32(c.Kind)) ||
          (r = Tp_WriteOccupant(c)))
        return r;
    }
    for (u32 i = 0; i < p->WordCount; ++i)
      if ((r = Fio_WriteU32(p->Words[i]))) return r;
    if (p->ScheduleLength && (r = Fio_WriteBlock(p->Schedule, p->ScheduleLength))) return r;
  }
  return 0;
}

static int Tp_ReadPos(u16 version, i32* x, i32* y, i32* level) {
  int r;
  if ((r = Grid_ReadPos(x, y, level, version))) return r;
  // 3 for a position outside the grid or a level outside -4..0.
  if (*x < 0 || *x >= GRID_SIZE || *y < 0 || *y >= GRID_SIZE || *level < -4 || *level > 0) return 3;
  return 0;
}

// The occupant words and order of a cell in a file of the version.
static int Tp_ReadOccupant(u16 version, u32* occ, u16* order) {
  int r;
  for (int i = 0; i < 4; ++i) occ[i] = 0;
  // Before LAYVER_WIDE one 16-bit word; later one, two or four 32-bit words by version, the first
  // cut to 16 bits before LAYVER_LISTS. Words the file lacks stay 0.
  if (version < LAYVER_WIDE) {
    u16 w;
    if ((r = Fio_ReadU16(&w))) return r;
    occ[0] = w;
  } else {
    const int words = version >= LAYVER_SPEED_CAPS ? 4 : version >= LAYVER_LISTS ? 2 : 1;
    for (int i = 0; i < words; ++i)
      if ((r = Fio_ReadU32(&occ[i]))) return r;
    if (version < LAYVER_LISTS) occ[0] &= 0xFFFF;
  }
  return Fio_ReadU16(order);
}

// The kind of a file before kinds were stored, from the old element at the
// cell (rewritten to the element of today); 0xFFFFFFFF when the cell holds
// no old element.
static u32 Tp_KindFromOldElement(i32 x, i32 y, i32 level, u16 dirMask) {
  const CellCode code = Grid_GetCellNorm(x, y, level);
  // 0xFFFFFFFF when the cell's shape is outside 120..159.
  if (!Cell_HasShapeIn(code, 120, 159)) return 0xFFFFFFFFu;
  // Shapes 120..159 form five groups of eight: shape 130 is group 1 at offset 2 and becomes shape
  // 154, and in class 7 group 1 gives kind 2.
  const u32 shape = Cell_Shape(code), g = (shape - 120) / 8;
  u32 kind;
  if (Cell_Class(code) == 7) kind = g == 1 ? 2 : 0;
  else if (Cell_ClassIn(code, 4, 5)) {
    static const u32 k[5] = {7, 2, 6, 8, 0};
    kind = k[g];
  } else {
    static const u32 k[5] = {11, 10, 2, 12, 0};
    kind = k[g];
  }
  (void)dirMask;
  const u32 newShape = 152 + ((shape - 120) & 7);
  // The cell is rewritten as it is read.
  Grid_SetCell(x, y, level, CellCode(Cell_WithShape(code, newShape)));
  return kind;
}

// One record of the section as read, before it becomes points.
struct TpLoadCell {
  i32 x, y, level;
  u16 dirMask, order;
  u32 kind, occ[4];
};
struct TpLoadRec {
  i32 x, y, level;
  u32 flags, kind, wordCount, schedLength;
  u16 dirMask, order, extraCells;
  u32 occ[4];
  // Collects the name, resets, extra, capacity and queue count that Tp_AddCell later takes.
  TpFields f;
  i32 queue[TP_QUEUE_MAX];
  TpLoadCell cells[TP_MAX_CELLS - 1];
};

// The name as the version kept it: none in the oldest files (one is made
// from the running number), 16 ANSI bytes, then UTF-16 up to a zero.
static int Tp_ReadName(u16 version, u32 flags, u32* made, wch* name) {
  int r;
  if (version <= LAYVER_NAMED) {
    // No name is stored: one is made from a running count over the section, flag 0x2 choosing the
    // prefix.
    Fmt_Print(name, TP_NAME_MAX + 1, (flags & 0x2) ? u"DW_%05u" : u"TP_%05u", ++*made);
    return 0;
  }
  if (version < LAYVER_WIDE) {
    char bytes[17];
    // 16 bytes converted from the ANSI code page.
    if (Fio_ReadBlock(bytes, 16) != 16) return 1;
    bytes[16] = 0;
    Lng_AnsiToWide(bytes, name, TP_NAME_MAX + 1);
    return 0;
  }
  u32 len = 0;
  for (;;) {
    u16 ch;
    if ((r = Fio_ReadU16(&ch))) return r;
    if (ch == 0) break;
    // A name longer than TP_NAME_MAX units is a format error.
    if (len >= TP_NAME_MAX) return 3;
    name[len++] = ch;
  }
  name[len] = 0;
  return 0;
}

// Position, flags, direction, kind, list length, name, extra value and
// schedule length.
static int Tp_ReadRecHead(u16 version, TpLoadRec* rec, u32* made) {
  int r;
  u16 w16;
  if ((r = Tp_ReadPos(version, &rec->x, &rec->y, &rec->level))) return r;
  // Versions before LAYVER_TRAIN_TEXT have a 16-bit word here, read and dropped.
  if (version < LAYVER_TRAIN_TEXT && (r = Fio_ReadU16(&w16))) return r;
  if (version >= LAYVER_SPLIT_DELAYS) {
    if ((r = Fio_ReadU32(&rec->flags))) return r;
  } else {
    if ((r = Fio_ReadU16(&w16))) return r;
    rec->flags = w16;
  }
  if (version >= LAYVER_DIR_WORD) {
    if ((r = Fio_ReadU16(&rec->dirMask))) return r;
  } else {
    // Before LAYVER_DIR_WORD the direction is the high byte of the 16-bit flags and the flags
    // their low byte.
    rec->dirMask = u16(rec->flags >> 8);
    rec->flags &= 0xFF;
  }
  rec->kind = 0;
  // Files before LAYVER_KINDS give kind 0 here; Tp_StoreRec derives it later.
  if (version >= LAYVER_KINDS && (r = Fio_ReadU32(&rec->kind))) return r;
  // The width depends on the version; more than LINE_LIST_MAX words is a format error.
  if ((r = Fio_ReadField(&rec->wordCount, LayVer_WordBytes(version)))) return r;
  if (rec->wordCount > LINE_LIST_MAX) return 3;
  if ((r = Tp_ReadName(version, rec->flags, made, rec->f.name))) return r;
  if ((rec->flags & TP_F_EXTRA) && version >= LAYVER_SHUNTING) {
    if (version >= LAYVER_WIDE) {
      if ((r = Fio_ReadU32(&rec->f.extra))) return r;
    } else {
      if ((r = Fio_ReadU16(&w16))) return r;
      // Old files keep extra as a 16-bit count of thousands: 5 is read as 5000.
      rec->f.extra = u32(w16) * 1000;
    }
  }
  if ((r = Fio_ReadField(&rec->schedLength, LayVer_WordBytes(version)))) return r;
  // The schedule must fit the buffer that Tp_ReadRecLists fills.
  return rec->schedLength > TIM_SCHEDULE_MAX ? 3 : 0;
}

// Occupant, reset times, capacity, queue and the further cells.
static int Tp_ReadRecCells(u16 version, TpLoadRec* rec) {
  int r;
  u16 w16, queueCount = 0, capacity = 0, resetCount = 0;
  if ((r = Tp_ReadOccupant(version, rec->occ, &rec->order))) return r;
  rec->extraCells = 0;
  if ((r = Fio_ReadU16(&rec->extraCells)) || (r = Fio_ReadU16(&queueCount))) return r;
  if (version >= LAYVER_SET_NAMES && (r = Fio_ReadU16(&resetCount))) return r;
  // Old files hold at most three reset times; more, or too many further cells, is a format error.
  if (resetCount > (version >= LAYVER_WIDE ? TP_RESET_TIMES : 3) || rec->extraCells > TP_MAX_CELLS - 1) return 3;
  for (u32 i = 0; i < resetCount; ++i) {
    if (version >= LAYVER_WIDE) {
      if ((r = Fio_ReadU32(&rec->f.resets[i]))) return r;
    } else {
      if ((r = Fio_ReadU16(&w16))) return r;
      // Old times pack hour and minute in 16 bits, and hour 255 leaves the slot 0: 0x0E1E becomes
      // every day at 14:30:00.
      if ((w16 >> 8) != 255) rec->f.resets[i] = 127u << 24 | u32(w16 >> 8) << 16 | u32(w16 & 0xFF) << 8;
    }
  }
  if ((r = Fio_ReadU16(&capacity))) return r;
  // Capacity is at most TP_QUEUE_MAX and the queue count at most the capacity.
  if (capacity > TP_QUEUE_MAX || queueCount > capacity) return 3;
  for (int i = 0; i < TP_QUEUE_MAX; ++i) rec->queue[i] = -1;
  // Queues are stored from LAYVER_MARKS on; older points start empty.
  if (version >= LAYVER_MARKS)
    for (u32 i = 0; i < queueCount; ++i) {
      u32 v;
      if ((r = Fio_ReadU32(&v))) return r;
      rec->queue[i] = i32(v);
    }
  else
    queueCount = 0;
  rec->f.capacity = capacity;
  rec->f.queueCount = queueCount;
  for (u32 k = 0; k < rec->extraCells; ++k) {
    TpLoadCell& c = rec->cells[k];
    c.kind = 0;
    if ((r = Tp_ReadPos(version, &c.x, &c.y, &c.level)) || (r = Fio_ReadU16(&c.dirMask))) return r;
    if (version >= LAYVER_KINDS && (r = Fio_ReadU32(&c.kind))) return r;
    if ((r = Tp_ReadOccupant(version, c.occ, &c.order))) return r;
  }
  return 0;
}

// The rule list into words and the schedule into sched.
static int Tp_ReadRecLists(u16 version, TpLoadRec* rec, u32* words, u8* sched) {
  int r;
  if (version < LAYVER_WIDE) {
    // The old pair form, converted by the line table.
    if ((r = Lin_ReadOldList(version, rec->wordCount, words, LINE_LIST_MAX, &rec->wordCount))) return r;
  } else {
    for (u32 i = 0; i < rec->wordCount; ++i)
      if ((r = Fio_ReadU32(&words[i]))) return r;
  }
  // A short read gives 1.
  if (rec->schedLength && Fio_ReadBlock(sched, rec->schedLength) != rec->schedLength) return 1;
  if (version < LAYVER_WIDE && rec->schedLength) {
    // Old schedules lack the mask and the final 0: byte 0 becomes 127 and a 0 is appended, which
    // the buffer's room beyond TIM_SCHEDULE_MAX allows.
    sched[0] = 127;
    sched[rec->schedLength++] = 0;
  }
  // A point made but never given departures keeps the schedule of no
  // weekday (0, 255, 0), which the check reads as ending at its first byte.
  const int untouched = rec->schedLength == 3 && sched[0] == 0 && sched[1] == 255 && sched[2] == 0;
  // Tim_ScheduleCheck must consume exactly the stored length, or the record is refused with 3.
  if (rec->schedLength && !untouched && Tim_ScheduleCheck(sched, i32(rec->schedLength)) != i32(rec->schedLength))
    return 3;
  return 0;
}

// The record as points of today: 0 stored or skipped, 4 refused.
static int Tp_StoreRec(u16 version, TpLoadRec* rec, const u32* words, const u8* sched) {
  // The oldest files keep their Dwx points in this section: they go to the
  // Dwx store with what it keeps of them, so that nothing the user placed
  // is lost. A point that store cannot take is skipped as its own reader
  // would skip it.
  if (version < LAYVER_TRAIN_TEXT && (rec->flags & 0x2)) {
    if (Dwx_Set(rec->x, rec->y, rec->level, 0, rec->dirMask, rec->f.name) == DWX_OK)
      Dwx_SetRule(rec->x, rec->y, rec->level, words, rec->wordCount);
    return 0;
  }
  u32 kind = rec->kind;
  if (version < LAYVER_KINDS) {
    kind = Tp_KindFromOldElement(rec->x, rec->y, rec->level, rec->dirMask);
    // A cell without an old element is skipped and still counts as read.
    if (kind == 0xFFFFFFFFu) return 0;
  }
  // Kinds from 1 up moved one place at LAYVER_KIND_SHIFT: an old kind 3 is read as 4.
  if (version < LAYVER_KIND_SHIFT && kind >= 1) ++kind;
  // Older files take the occupant from the trains standing on the cell.
  if (version < LAYVER_SOUND_POINTS) Grid_TrainOccupant(rec->x, rec->y, rec->level, rec->occ);
  TpFields& f = rec->f;
  f.kind = kind;
  f.dirMask = rec->dirMask;
  f.flags = rec->flags;
  TimetablePoint* p = nullptr;
  // Orders pass negated so Tp_AddCell keeps the file's own; the point goes in after the one loaded
  // before.
  if (Tp_AddCell(rec->x, rec->y, rec->level, f, rec->occ, rec->order ? -i32(rec->order) : 0, s_loadPrev, &p) !=
          TP_OK ||
      !p)
    return 4;
  for (int i = 0; i < TP_QUEUE_MAX; ++i) p->Queue[i] = rec->queue[i];
  for (u32 k = 0; k < rec->extraCells; ++k) {
    TpLoadCell& c = rec->cells[k];
    if (version < LAYVER_KIND_SHIFT && c.kind >= 1) ++c.kind;
    if (version < LAYVER_SOUND_POINTS) Grid_TrainOccupant(c.x, c.y, c.level, c.occ);
    f.kind = c.kind;
    f.dirMask = c.dirMask;
    // Further cells carry the same name, so Tp_AddCell joins them to p.
    if (Tp_AddCell(c.x, c.y, c.level, f, c.occ, c.order ? -i32(c.order) : 0, nullptr, &p) != TP_OK) return 4;
  }
  if (Tp_SetListsRaw(rec->x, rec->y, rec->level, rec->schedLength ? sched : nullptr, rec->schedLength, words,
                     rec->wordCount))
    return 4;
  // The next record is linked behind this point.
  s_loadPrev = p;
  return 0;
}

int Tp_LoadSection(u16 version) {
  int r;
  // Loading replaces every point; old files also refill the Dwx store, which is cleared too.
  Tp_Clear();
  if (version < LAYVER_TRAIN_TEXT) Dwx_Clear();
  if ((r = LayVer_ReadTag(version, TP_TAG, TP_TAG_OLD))) return r;
  u32 count;
  // The count is 16 bits before LAYVER_TRAIN_TEXT and 32 bits after; more than TP_MAX_ID is a
  // format error.
  if ((r = Fio_ReadField(&count, version >= LAYVER_TRAIN_TEXT ? 4 : 2))) return r;
  if (count > TP_MAX_ID) return 3;
  u32* words = static_cast<u32*>(Heap_Alloc(LINE_LIST_MAX * 4));
  u8* sched = static_cast<u8*>(Heap_Alloc(TIM_SCHEDULE_MAX + 2));
  // Without buffers the result is 4 and no record is read.
  int result = (words && sched) ? 0 : 4;
  s_loadPrev = nullptr;
  u32 made = 0;
  // The points of older files take their occupants from the trains, which
  // stand still while the points are read.
  const int askTrains = version < LAYVER_SOUND_POINTS;
  if (askTrains) Grid_HoldTrains(1);
  // Stops at the first failing record; points read before it stay.
  for (u32 n = 0; n < count && !result; ++n) {
    TpLoadRec rec{};
    if (!(result = Tp_ReadRecHead(version, &rec, &made)) && !(result = Tp_ReadRecCells(version, &rec)) &&
        !(result = Tp_ReadRecLists(version, &rec, words, sched)))
      result = Tp_StoreRec(version, &rec, words, sched);
  }
  if (askTrains) Grid_HoldTrains(0);
  s_loadPrev = nullptr;
  if (words) Heap_Free(words);
  if (sched) Heap_Free(sched);
  return result;
}

// ---------------------------------------------------------------- clipboard

// Line n into buf: 0 read (a cut line counts as read), else none.
static int Tp_ClipRead(i32 n, i32 size, wch* buf) {
  buf[0] = 0;
  const int r = Clip_ReadLine(n, size, buf);
  // Clip_ReadLine's 1, a cut line, counts as read.
  return r == 1 ? 0 : r;
}

static int Tp_CopyCell(const TimetablePoint* p, const TpCell& c) {
  wch line[RULE_TEXT_SIZE];
  // Header fields: id, flags, x, y, level, direction, kind, queue count, capacity, schedule
  // length, reset times, extra; Tp_PasteRecords scans them in this order.
  Fmt_Print(line, TP_CLIP_LINE, u"%u,%x,%x,%x,%i,%x,%x,%u,%u,%u,%x,%x,%x,%x,%x,%x,%u", p->Id, p->Flags, c.X, c.Y,
            c.Level, c.DirMask, c.Kind, p->QueueCount, p->Capacity, p->ScheduleLength, p->Reset[0], p->Reset[1],
            p->Reset[2], p->Reset[3], p->Reset[4], p->Reset[5], p->Extra);
  int r = Clip_AppendLine(line);
  // Each copied cell carries the whole point's schedule and rule text.
  for (u32 i = 0; i < p->ScheduleLength && !r; i += TP_SCHED_PER_LINE) {
    wch* at = line;
    for (u32 j = i; j < p->ScheduleLength && j < i + TP_SCHED_PER_LINE; ++j) {
      // Each byte writes "xx," and a zero, which the next byte's three units overwrite.
      Fmt_Print(at, 4, u"%02x,", p->Schedule[j]);
      at += 3;
    }
    r = Clip_AppendLine(line);
  }
  if (r) return r;
  line[0] = 0;
  // The rule text line is written even when empty.
  if (p->WordCount) Rule_Format(line, RULE_TEXT_SIZE, p->Words, 0, 0, i32(p->WordCount));
  return Clip_AppendLine(line);
}

int Tp_CopyToClip(i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2) {
  Msg_InfoUpdate(Lng_GetText(TP_TEXT_COPYING));
  // "TP_A" opens the block and "TP_E" closes it.
  int r = Clip_AppendLine(u"TP_A");
  if (r) return r;
  // The cells of the points inside the box, by level, then y, then x: the
  // points are walked, never every cell of the box.
  struct Hit {
    const TimetablePoint* p;
    u32 k;
    i64 key;
  };
  u32 n = 0;
  // The hits are counted first to size the allocation.
  for (const TimetablePoint* p = s_tpFirst; p; p = p->Next)
    for (u32 k = 0; k <= p->ExtraCells; ++k) n += u32(Tp_CellInBox(p->Cells[k], x1, y1, level1, x2, y2, level2));
  Hit* hits = n ? static_cast<Hit*>(Heap_Alloc(n * sizeof(Hit))) : nullptr;
  if (n && !hits) return 1;
  u32 h = 0;
  for (const TimetablePoint* p = s_tpFirst; p; p = p->Next)
    for (u32 k = 0; k <= p->ExtraCells; ++k) {
      const TpCell& c = p->Cells[k];
      if (!Tp_CellInBox(c, x1, y1, level1, x2, y2, level2)) continue;
      // Level first, shifted by 8 so it stays positive: cell (3, 2, -1) has key 7 << 32 | 2 << 16
      // | 3.
      const i64 key = (i64(c.Level + 8) << 32) | (i64(c.Y) << 16) | i64(c.X);
      u32 j = h++;
      // Insertion sort; equal keys keep list order.
      for (; j > 0 && hits[j - 1].key > key; --j) hits[j] = hits[j - 1];
      hits[j] = Hit{p, k, key};
    }
  for (u32 i = 0; i < n && !r; ++i) r = Tp_CopyCell(hits[i].p, hits[i].p->Cells[hits[i].k]);
  if (hits) Heap_Free(hits);
  // The closing marker follows only when every record was written.
  return r ? r : Clip_AppendLine(u"TP_E");
}

// Gives the points a paste made their final names: "_____COPY_T%05u" with
// the first free number from the new id upward.
static void Tp_RenamePasted(void) {
  const i32 prefix = Str_Len(kTpPasteName);
  // Each rename relinks a point and reorders the list, so the search starts again from the head
  // until no temporary name is left.
  for (;;) {
    TimetablePoint* p = s_tpFirst;
    for (; p; p = p->Next) {
      wch head[TP_NAME_MAX + 1];
      Mem_CopyWide(head, p->Name, prefix);
      head[prefix] = 0;
      if (Str_Len(p->Name) >= prefix && Str_CompareEx(head, kTpPasteName, 0) == 0) break;
    }
    if (!p) return;
    // The number starts at the id's last five digits and counts up, wrapping to 0, until free: id
    // 12 gives 00012, or 00013 when that is taken.
    u32 number = p->Id % 100000;
    wch name[TP_NAME_MAX + 1];
    for (u32 i = 0; i < 100000; ++i) {
      Fmt_Print(name, TP_NAME_MAX + 1, u"%s%05u", kTpCopyName, number);
      if (!Tp_ByName(name)) break;
      number = number >= 99999 ? 0 : number + 1;
    }
    Str_Copy(p->Name, name);
    Tp_Unlink(p);
    Tp_LinkByName(p);
  }
}

static int Tp_IsHex(wch c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

static int Tp_PasteRecords(i32* at, i32 dx, i32 dy, i32 dlevel, u8* sched, wch* text, u32* words) {
  wch line[TP_CLIP_LINE];
  int result = 0;
  for (;;) {
    if (Tp_ClipRead((*at)++, TP_CLIP_LINE, line)) return 4;
    i64 v[17];
    // A line that is not 17 fields ends the records: "TP_E" returns the flags gathered so far,
    // anything else 4.
    if (!Str_ScanFields(line, 17, "uxxxixxuuuxxxxxxu", v)) {
      if (Str_CompareEx(line, u"TP_E", 0) != 0) return 4;
      return result;
    }
    const u32 schedLength = u32(v[9]);
    if (schedLength > TIM_SCHEDULE_MAX) return 4;
    // The schedule bytes, 40 to a line.
    u32 got = 0;
    while (got < schedLength) {
      if (Tp_ClipRead((*at)++, TP_CLIP_LINE, line)) return 4;
      const wch* s = line;
      while (*s && got < schedLength) {
        u32 b = 0;
        int digits = 0;
        // A byte is a run of hex digits ended by a comma or the line's end; no digits or a value
        // over 255 gives 4.
        for (; Tp_IsHex(*s); ++s, ++digits) b = b * 16 + u32(*s <= '9' ? *s - '0' : (*s | 0x20) - 'a' + 10);
        if (!digits || b > 255) return 4;
        sched[got++] = u8(b);
        if (*s == ',') ++s;
        else if (*s) return 4;
      }
    }
    if (Tp_ClipRead((*at)++, RULE_TEXT_SIZE, text)) return 4;
    // The copied position moves by the paste offset.
    const i32 x = i32(v[2]) + dx, y = i32(v[3]) + dy, level = i32(v[4]) + dlevel;
    PackedWeekTime resets[TP_RESET_TIMES];
    for (int i = 0; i < TP_RESET_TIMES; ++i) resets[i] = PackedWeekTime(v[10 + i]);
    wch name[TP_NAME_MAX + 1];
    // Every record of one copied point shares its id and thus its temporary name: the first makes
    // the point and the others join it as further cells through Tp_AddCell.
    Fmt_Print(name, TP_NAME_MAX + 1, u"%s%05u", kTpPasteName, u32(v[0]) % 100000);
    const int made = Tp_Create(x, y, level, u32(v[16]), resets, u32(v[8]), u32(v[7]), u32(v[6]), u32(v[5]),
                               u32(v[1]), name);
    if (made != TP_OK) {
      // A refused record empties the cell and sets bit 1, and pasting goes on.
      Grid_SetCell(x, y, level, CELL_EMPTY);
      result |= 1;
      continue;
    }
    // The queue slots do not travel with the block: a pasted point starts
    // with an empty queue, never with slots of -1.
    TimetablePoint* p = Tp_At(x, y, level);
    p->QueueCount = 0;
    for (int i = 0; i < TP_QUEUE_MAX; ++i) p->Queue[i] = -1;
    // Rule text that Rule_Parse refuses leaves the point without words.
    i32 n = text[0] ? Rule_Parse(text, 2, words) : 0;
    if (n < 0) n = 0;
    // A failed schedule check sets bit 2 and leaves the point with its new-point schedule and no
    // words.
    if (schedLength && Tim_ScheduleCheck(sched, i32(schedLength)) != i32(schedLength)) {
      result |= 2;
      continue;
    }
    if (Tp_SetListsRaw(x, y, level, schedLength ? sched : kTpNoSchedule, schedLength ? schedLength : 3, words,
                       u32(n)))
      result |= 2;
  }
}

int Tp_PasteFromClip(i32* lineNo, i32 dx, i32 dy, i32 dlevel) {
  i32 at = *lineNo + 1;  // the header line is taken without a check
  u8* sched = static_cast<u8*>(Heap_Alloc(TIM_SCHEDULE_MAX));
  wch* text = static_cast<wch*>(Heap_Alloc(RULE_TEXT_SIZE * sizeof(wch)));
  u32* words = static_cast<u32*>(Heap_Alloc(RULE_WORDS_MAX * 4));
  // 1 some records refused, 2 some lists not set, 4 an unreadable clip or no memory.
  const int result = (sched && text && words) ? Tp_PasteRecords(&at, dx, dy, dlevel, sched, text, words) : 4;
  if (sched) Heap_Free(sched);
  if (text) Heap_Free(text);
  if (words) Heap_Free(words);
  // On every way out, so that the next paste never meets a temporary name.
  Tp_RenamePasted();
  *lineNo = at;
  return result;
}

// ---------------------------------------------------------------- text listing

#define TP_W(call)         \
  do {                     \
    const int r_ = (call); \
    if (r_) return r_;     \
  } while (0)

int Tp_WriteText(int withInfo) {
  TP_W(Fio_WriteFormat(Lng_GetFormat(TP_TEXT_COUNT, "i"), s_tpCount));
  TP_W(Fio_WriteCrLf());
  TP_W(Fio_WriteSeparator());
  for (const TimetablePoint* p = s_tpFirst; p; p = p->Next) {
    const TpCell& m = p->Cells[0];
    TP_W(Fio_WriteFormat(u"%s %s\r\n%s %5i,%5i,%+i\r\n", Lng_GetText(TP_TEXT_POINT), p->Name,
                         Lng_GetText(TP_TEXT_POSITION), m.X, m.Y, m.Level));
    if (withInfo) TP_W(Info_WriteCellText(m.X, m.Y, m.Level));
    if (p->ExtraCells) {
      TP_W(Fio_WriteFormat(Lng_GetFormat(TP_TEXT_CELLS, "i"), p->ExtraCells + 1u));
      TP_W(Fio_WriteCrLf());
      for (u32 k = 1; k <= p->ExtraCells; ++k) {
        TP_W(Fio_WriteFormat(Lng_GetFormat(TP_TEXT_CELL, "i"), k + 1));
        TP_W(Fio_WriteFormat(u"%5i,%5i,%+i\r\n", p->Cells[k].X, p->Cells[k].Y, p->Cells[k].Level));
        if (withInfo) TP_W(Info_WriteCellText(p->Cells[k].X, p->Cells[k].Y, p->Cells[k].Level));
      }
    }
    TP_W(Fio_WriteFormat(Lng_GetFormat(TP_TEXT_QUEUE, "ii"), u32(p->Capacity), u32(p->QueueCount)));
    TP_W(Fio_WriteCrLf());
    TP_W(Fio_WriteString(Lng_GetText(TP_TEXT_QUEUE_RESET)));
    int any = 0;
    for (int i = 0; i < TP_RESET_TIMES; ++i) {
      // Empty reset slots are skipped; none at all prints the none text.
      if (!p->Reset[i]) continue;
      wch t[64];
      // Written with style 0: short day names, the time separator, and seconds only when nonzero.
      Rule_FormatTimeOfDay(p->Reset[i], t, 64, 0);
      TP_W(Fio_WriteFormat(u" %s", t));
      any = 1;
    }
    if (!any) TP_W(Fio_WriteString(Lng_GetText(TP_TEXT_NONE)));
    TP_W(Fio_WriteCrLf());
    if (p->WordCount) {
      TP_W(Fio_WriteString(Lng_GetText(TP_TEXT_RULES)));
      TP_W(Rule_PrintText(p->Words, i32(p->WordCount)));
    } else {
      TP_W(Fio_WriteString(Lng_GetText(TP_TEXT_NO_RULES)));
      TP_W(Fio_WriteCrLf());
    }
    // A schedule shorter than the three bytes of an empty group counts as none.
    if (p->ScheduleLength >= 3) {
      TP_W(Fio_WriteString(Lng_GetText(TP_TEXT_SCHEDULE)));
      TP_W(Fio_WriteCrLf());
      TP_W(Rule_PrintSchedule(p->Schedule));
    } else {
      TP_W(Fio_WriteString(Lng_GetText(TP_TEXT_NO_SCHEDULE)));
      TP_W(Fio_WriteCrLf());
    }
    TP_W(Fio_WriteSeparator());
  }
  return 0;
}

// ---------------------------------------------------------------- clock

void Tp_RecomputeNextTimes(void) {
  for (TimetablePoint* p = s_tpFirst; p; p = p->Next) Tp_RecomputeNext(p);
}

// ---------------------------------------------------------------- region operations

static int Tp_RegionMove(const RegionBox* b, i32 dx, i32 dy, i32 dl) {
  Tp_MoveInBox(b->x1, b->y1, b->level1, b->x2, b->y2, b->level2, dx, dy, dl);
  return 0;
}

static int Tp_RegionScale(const RegionBox* b, const RegionScale* k) {
  Tp_TransformInBox(b, k);
  return 0;
}

static int Tp_RegionDelete(const RegionBox* b) {
  Tp_DeleteInBox(b->x1, b->y1, b->level1, b->x2, b->y2, b->level2);
  return 0;
}

const RegionOps* Tp_RegionOps(void) {
  // Only move, scale and delete are served; the other slots are null or 0, and each handler
  // returns 0.
  static const RegionOps ops = {nullptr, 0, nullptr, Tp_RegionMove, Tp_RegionScale, Tp_RegionDelete};
  return &ops;
}

static int Tp_NextWithLine(u32 id, i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2, i32* x, i32* y,
                           i32* level) {
  // Gives Tp_Iterate the shape Lin_CountWithLine calls, without a name.
  return Tp_Iterate(id, x1, y1, level1, x2, y2, level2, x, y, level, nullptr);
}
static i32 Tp_CountLineInBox(LineId id, i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2, int firstOnly) {
  // Line id and box are handed to Lin_CountWithLine, which walks the points through
  // Tp_NextWithLine.
  const PointLineSearch search = {id, x1, y1, level1, x2, y2, level2};
  return Lin_CountWithLine(Tp_NextWithLine, &search, firstOnly);
}

const LinModuleHooks* Tp_LineHooks(void) {
  // Adding beside, removing and counting a line id in the points' rule words.
  static const LinModuleHooks lines = {Tp_AddLineIdBeside, Tp_RemoveLineId, Tp_CountLineInBox};
  return &lines;
}
