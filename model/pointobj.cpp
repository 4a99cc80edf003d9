/*
 * Links, finds and re-places the heap records of objects that sit at one cell in a PointStore,
 * which is one list from First plus 16 buckets chosen by x & 15. Any function that changes a
 * record's X takes it out of the bucket of its old X first and then links it into the bucket of
 * its new X. Plain stores push at the head; sorted stores keep list and buckets in Pobj_After
 * order, and their moves and scalings go through Pobj_RelinkSorted so that order survives. Box
 * queries walk the list, not the buckets. The file also holds the installed clipboard line
 * functions and code-class function, and parses comma-separated clipboard fields.
 */
#include "model/pointobj.h"

#include "model/grid.h"
#include "platform/heap.h"
#include "platform/str.h"

#include <cstring>

// Value-initialises the store: First, Count and all buckets become null or 0; no record is freed.
void Pobj_Reset(PointStore* s) { *s = PointStore{}; }

// Next is read before each Heap_Free, because the block is gone afterwards; freeing through the
// PointHead pointer relies on each record starting with its PointHead.
void Pobj_FreeAll(PointStore* s) {
  PointHead* p = s->First;
  while (p) {
    PointHead* next = p->Next;
    Heap_Free(p);
    p = next;
  }
  Pobj_Reset(s);
}

// Only one bucket is searched, e.g. x = 37 looks in bucket 37 & 15 = 5, and the first match in
// that bucket is returned.
PointHead* Pobj_Find(const PointStore* s, i32 x, i32 y, i32 level) {
  for (PointHead* p = s->Buckets[x & (POINT_BUCKETS - 1)]; p; p = p->BucketNext)
    if (p->X == x && p->Y == y && p->Level == level) return p;
  return nullptr;
}

void Pobj_Push(PointStore* s, PointHead* p) {
  p->Next = s->First;
  s->First = p;
  PointHead** b = &s->Buckets[p->X & (POINT_BUCKETS - 1)];
  p->BucketNext = *b;
  *b = p;
  ++s->Count;
}

void Pobj_InsertAfter(PointStore* s, PointHead* after, PointHead* p) {
  PointHead** l = after ? &after->Next : &s->First;
  p->Next = *l;
  *l = p;
  PointHead** b = &s->Buckets[p->X & (POINT_BUCKETS - 1)];
  p->BucketNext = *b;
  *b = p;
  ++s->Count;
}

// The buckets are reversed as well, so that each bucket's order agrees with the list's order
// again.
void Pobj_ReverseOrder(PointStore* s) {
  PointHead* reversed = nullptr;
  for (PointHead* p = s->First; p;) {
    PointHead* next = p->Next;
    p->Next = reversed;
    reversed = p;
    p = next;
  }
  s->First = reversed;
  for (PointHead*& bucket : s->Buckets) {
    PointHead* back = nullptr;
    for (PointHead* p = bucket; p;) {
      PointHead* next = p->BucketNext;
      p->BucketNext = back;
      back = p;
      p = next;
    }
    bucket = back;
  }
}

// Count is unchanged, and the bucket is found from old->X, so fresh is expected to have the same X
// as old.
void Pobj_Replace(PointStore* s, PointHead* old, PointHead* fresh) {
  for (PointHead** l = &s->First; *l; l = &(*l)->Next)
    if (*l == old) {
      *l = fresh;
      break;
    }
  for (PointHead** b = &s->Buckets[old->X & (POINT_BUCKETS - 1)]; *b; b = &(*b)->BucketNext)
    if (*b == old) {
      *b = fresh;
      break;
    }
  fresh->Next = old->Next;
  fresh->BucketNext = old->BucketNext;
  old->Next = old->BucketNext = nullptr;
}

// Leaves the list and Count alone. Callers run it before changing X, since the bucket is found
// from the current X.
static void Pobj_UnlinkBucket(PointStore* s, PointHead* p) {
  for (PointHead** b = &s->Buckets[p->X & (POINT_BUCKETS - 1)]; *b; b = &(*b)->BucketNext)
    if (*b == p) {
      *b = p->BucketNext;
      break;
    }
  p->BucketNext = nullptr;
}

// Count drops only when the record is actually found in the list.
void Pobj_Unlink(PointStore* s, PointHead* p) {
  Pobj_UnlinkBucket(s, p);
  for (PointHead** l = &s->First; *l; l = &(*l)->Next)
    if (*l == p) {
      *l = p->Next;
      --s->Count;
      break;
    }
  p->Next = nullptr;
}

// Accepts the bounds in either order: Pobj_Between(5, 8, 2) tests 2..8 and gives 1.
static int Pobj_Between(i32 v, i32 a, i32 b) { return a <= b ? (v >= a && v <= b) : (v >= b && v <= a); }

int Pobj_InBox(const PointHead* p, i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2) {
  return Pobj_Between(p->X, x1, x2) && Pobj_Between(p->Y, y1, y2) && Pobj_Between(p->Level, level1, level2);
}

static int Pobj_InRegion(const PointHead* p, const RegionBox* b) {
  return Pobj_InBox(p, b->x1, b->y1, b->level1, b->x2, b->y2, b->level2);
}

void Pobj_MoveInBox(PointStore* s, const RegionBox* box, i32 dx, i32 dy, i32 dlevel) {
  if (dx == 0 && dy == 0 && dlevel == 0) return;
  // The walk follows the list, which re-bucketing leaves alone, so each
  // record moves once.
  for (PointHead* p = s->First; p; p = p->Next) {
    if (!Pobj_InRegion(p, box)) continue;
    // The record must leave its old bucket before X changes, because that bucket is found from the
    // old X.
    Pobj_UnlinkBucket(s, p);
    p->X += dx;
    p->Y += dy;
    p->Level += dlevel;
    PointHead** b = &s->Buckets[p->X & (POINT_BUCKETS - 1)];
    p->BucketNext = *b;
    *b = p;
  }
}

// Orders by y ascending, then x ascending, then level descending; equal positions give 0. Example:
// (x 3, y 2) after (x 1, y 2) gives 1.
int Pobj_After(const PointHead* a, const PointHead* b) {
  if (a->Y != b->Y) return a->Y > b->Y;
  if (a->X != b->X) return a->X > b->X;
  return a->Level < b->Level;
}

void Pobj_InsertSorted(PointStore* s, PointHead* p) {
  PointHead** l = &s->First;
  while (*l && !Pobj_After(*l, p)) l = &(*l)->Next;
  p->Next = *l;
  *l = p;
  PointHead** b = &s->Buckets[p->X & (POINT_BUCKETS - 1)];
  while (*b && !Pobj_After(*b, p)) b = &(*b)->BucketNext;
  p->BucketNext = *b;
  *b = p;
  ++s->Count;
}

// How the records of a box get their new places: by an offset or by a
// growth.
struct PointRelink {
  const RegionBox* box;
  const RegionScale* scale;
  i32 dx, dy, dlevel;
};

// Takes the records in the box out (their order kept), gives each its new
// place through map, and puts them back sorted.
static void Pobj_RelinkSorted(PointStore* s, void (*map)(PointHead* p, const PointRelink* how),
                              const PointRelink* how) {
  PointHead* moved = nullptr;
  PointHead** tail = &moved;
  // Removes matching records in place through the pointer-to-pointer and appends them at tail, so
  // the moved chain keeps their old relative order.
  for (PointHead** l = &s->First; *l;) {
    PointHead* p = *l;
    if (!Pobj_InRegion(p, how->box)) {
      l = &p->Next;
      continue;
    }
    Pobj_UnlinkBucket(s, p);
    *l = p->Next;
    --s->Count;
    p->Next = nullptr;
    *tail = p;
    tail = &p->Next;
  }
  // Each record is mapped and reinserted into the store that is left, one at a time; a record
  // landing on an occupied position goes after the one already there.
  while (moved) {
    PointHead* p = moved;
    moved = p->Next;
    map(p, how);
    Pobj_InsertSorted(s, p);
  }
}

static void Pobj_MapOffset(PointHead* p, const PointRelink* how) {
  p->X += how->dx;
  p->Y += how->dy;
  p->Level += how->dlevel;
}

// nx and ny start as the current position, so they keep it if the scaling leaves them unset; the
// level is never changed here.
static void Pobj_MapScale(PointHead* p, const PointRelink* how) {
  i32 nx = p->X, ny = p->Y;
  Grid_ScaleRegionPos(how->box, how->scale, p->X, p->Y, p->Level, &nx, &ny);
  p->X = nx;
  p->Y = ny;
}

// All four ratio parts must be at least 1; otherwise both transform functions return without
// moving anything.
static int Pobj_ScaleGrows(const RegionScale* k) { return k->mulX >= 1 && k->divX >= 1 && k->mulY >= 1 && k->divY >= 1; }

void Pobj_MoveInBoxSorted(PointStore* s, const RegionBox* box, i32 dx, i32 dy, i32 dlevel) {
  if (dx == 0 && dy == 0 && dlevel == 0) return;
  const PointRelink how = {box, nullptr, dx, dy, dlevel};
  Pobj_RelinkSorted(s, Pobj_MapOffset, &how);
}

void Pobj_TransformInBoxSorted(PointStore* s, const RegionBox* box, const RegionScale* scale) {
  if (!Pobj_ScaleGrows(scale)) return;
  const PointRelink how = {box, scale, 0, 0, 0};
  Pobj_RelinkSorted(s, Pobj_MapScale, &how);
}

void Pobj_DeleteInBox(PointStore* s, int (*remove)(i32 x, i32 y, i32 level), const RegionBox* box) {
  // next is read before remove is called, so the walk does not depend on p staying linked after
  // the module's delete.
  for (PointHead* p = s->First; p;) {
    PointHead* next = p->Next;
    if (Pobj_InRegion(p, box)) remove(p->X, p->Y, p->Level);
    p = next;
  }
}

int Pobj_FindNextNaming(const PointStore* s, const PointHead** cursor, int (*names)(const PointHead* p, u32 id),
                        const PointLineSearch* search, i32* x, i32* y, i32* level) {
  const PointLineSearch& b = *search;
  if (!b.id) return 0;
  const PointHead* p = s->First;
  // The walk resumes after *cursor only when *x is -1. The cursor is looked up in the list first,
  // so a record that is no longer linked ends the walk instead of being followed.
  if (*x == -1 && *cursor) {
    const PointHead* q = s->First;
    while (q && q != *cursor) q = q->Next;
    p = q ? q->Next : nullptr;
  }
  for (; p; p = p->Next) {
    if (!Pobj_InBox(p, b.x1, b.y1, b.level1, b.x2, b.y2, b.level2) || !names(p, b.id)) continue;
    *cursor = p;
    *x = p->X;
    if (y) *y = p->Y;
    if (level) *level = p->Level;
    return 1;
  }
  *cursor = nullptr;
  return 0;
}

i32 Pobj_CountNaming(const PointStore* s, int (*names)(const PointHead* p, u32 id), const PointLineSearch* search,
                     int firstOnly) {
  const PointLineSearch& b = *search;
  if (!b.id) return 0;
  i32 n = 0;
  for (const PointHead* p = s->First; p; p = p->Next) {
    if (!Pobj_InBox(p, b.x1, b.y1, b.level1, b.x2, b.y2, b.level2) || !names(p, b.id)) continue;
    ++n;
    if (firstOnly) break;
  }
  return n;
}

void Pobj_TransformInBox(PointStore* s, const RegionBox* box, const RegionScale* scale) {
  if (!Pobj_ScaleGrows(scale)) return;
  for (PointHead* p = s->First; p; p = p->Next) {
    if (!Pobj_InRegion(p, box)) continue;
    i32 nx = p->X, ny = p->Y;
    Grid_ScaleRegionPos(box, scale, p->X, p->Y, p->Level, &nx, &ny);
    Pobj_UnlinkBucket(s, p);
    p->X = nx;
    p->Y = ny;
    PointHead** b = &s->Buckets[p->X & (POINT_BUCKETS - 1)];
    p->BucketNext = *b;
    *b = p;
  }
}

// ---------------------------------------------------------------- clipboard blocks

static PointClipLines s_pobjClip;

// A null argument clears both functions, after which appends give 2 and reads find no line.
void Pobj_SetClipLines(const PointClipLines* lines) { s_pobjClip = lines ? *lines : PointClipLines{}; }

int Pobj_ClipAppend(const wch* line) { return s_pobjClip.appendLine ? s_pobjClip.appendLine(line) : 2; }

int Pobj_ClipRead(i32 n, i32 size, wch* buf) {
  buf[0] = 0;
  if (!s_pobjClip.readLine) return 2;
  const int r = s_pobjClip.readLine(n, size, buf);
  // Any reader result other than 0 or 1, such as 3, is reported as 2.
  return r == 0 ? 0 : r == 1 ? 1 : 2;
}

// ---------------------------------------------------------------- kinds in a box

static int (*s_codeClass)(u32 code);

void Pobj_SetCodeClass(int (*codeClass)(u32 code)) { s_codeClass = codeClass; }

int Pobj_CodeClass(u32 code) { return s_codeClass ? s_codeClass(code) : 0; }

int Pobj_CodeMatches(u32 code, u32 dirFilter, u32 elementCode, u32 classMask) {
  // The direction is the low three bits of the code, e.g. code & 7 = 3 needs bit 8 in dirFilter.
  if (!((dirFilter >> (code & 7)) & 1)) return 0;
  if (classMask) return (classMask >> Pobj_CodeClass(code)) & 1;
  const u32 group = Cell_WithoutShape(elementCode);
  // Groups 4096..7167 and 12288..16383 match only themselves; any other group also matches its
  // form with CELL_VARIANT_BIT flipped.
  const int plain = (group >= 4096 && group <= 7167) || (group >= 12288 && group <= 16383);
  const u32 g = Cell_WithoutShape(code);
  return g == group || (!plain && g == (group ^ CELL_VARIANT_BIT));
}

i32 Pobj_ReplaceKindsInBox(PointStore* s, const PointKindAccess* access, const PointKindReplace* r) {
  // Rejects the call before any record is touched.
  if (!r->classMask && r->elementCode > 16383) return -1;
  const u32 oldKind = r->oldKind, newKind = r->newKind;
  i32 changed = 0;
  for (PointHead* p = s->First; p; p = p->Next) {
    if (!Pobj_InBox(p, r->x1, r->y1, r->level1, r->x2, r->y2, r->level2)) continue;
    u32* kind = access->kind(p);
    // In mode 0 the parity pair is taken, e.g. oldKind 6 accepts kinds 6 and 7.
    const int taken = r->mode == 0 ? (*kind == (oldKind & ~1u) || *kind == (oldKind | 1u)) : *kind == oldKind;
    if (!taken) continue;
    const u32 code = Cell_WithoutMark(Grid_GetCell(p->X, p->Y, p->Level));
    u32 low, high;
    if (!access->isCode(code, &low, &high)) continue;
    if (!Pobj_CodeMatches(code, r->dirFilter, r->elementCode, r->classMask)) continue;
    // Mode 0 keeps the parity of the old kind, e.g. kind 7 with newKind 10 becomes 11.
    const u32 fresh = r->mode == 0 ? ((*kind & 1) ? (newKind | 1u) : (newKind & ~1u)) : newKind;
    // Both the old and the new kind must lie in the range isCode gave for the cell; an unchanged
    // kind is skipped and not counted.
    if (*kind < low || *kind > high || fresh < low || fresh > high || fresh == *kind) continue;
    *kind = fresh;
    ++changed;
  }
  return changed;
}

int Pobj_GetExtent(const PointStore* s, i32* minX, i32* minY, i32* minLevel, i32* maxLevel, i32* maxY, i32* maxX) {
  // With an empty store these start values are what the outs get: 32768 for the minima of x and y,
  // -1 for the maxima, and levels 1 and -5.
  i32 a = 32768, b = 32768, c = 1, d = -5, e = -1, f = -1;
  for (const PointHead* p = s->First; p; p = p->Next) {
    if (p->X < a) a = p->X;
    if (p->Y < b) b = p->Y;
    if (p->Level < c) c = p->Level;
    if (p->Level > d) d = p->Level;
    if (p->Y > e) e = p->Y;
    if (p->X > f) f = p->X;
  }
  if (minX) *minX = a;
  if (minY) *minY = b;
  if (minLevel) *minLevel = c;
  if (maxLevel) *maxLevel = d;
  if (maxY) *maxY = e;
  if (maxX) *maxX = f;
  return s->First ? 0 : 1;
}

int Pobj_TestInBox(const PointStore* s, const i32 src[6], const i32 dst[6]) {
  int found = 0;
  for (const PointHead* p = s->First; p; p = p->Next) {
    if (!Pobj_InBox(p, src[0], src[1], src[2], src[3], src[4], src[5])) continue;
    found = 1;
    // Returns 2 at the first record inside the source box that lies outside the target box,
    // without looking further.
    if (!Pobj_InBox(p, dst[0], dst[1], dst[2], dst[3], dst[4], dst[5])) return 2;
  }
  return found;
}

int Pobj_ParseFields(const wch* s, const char* format, u32* out, i32* end) {
  const size_t count = std::strlen(format);
  i64 v[24];
  const wch* rest;
  // At most 24 fields; a longer format, or a failed scan, gives 1.
  if (count > sizeof v / sizeof v[0] || !Str_ScanFields(s, int(count), format, v, &rest)) return 1;
  if (*rest != 0 && *rest != u',') return 1;
  // Each value is cut to 32 bits, so a signed -1 is stored as 0xFFFFFFFF.
  for (size_t k = 0; k < count; ++k) out[k] = u32(v[k]);
  // *end is an offset in wch units from the start of the line.
  if (end) *end = i32(rest - s);
  return 0;
}
