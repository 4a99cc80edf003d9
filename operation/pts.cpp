/*
 * Keeps every turnout controller of the layout and chooses the branch a train takes at it. Each
 * controller is one heap block: the fixed fields, then kind data of the size Pts_DataSize gives,
 * then, for kinds 21..23, six word lists laid back to back. Blocks sit on one list sorted by id
 * and part, which ids, stats and the reference hooks walk, and also in buckets keyed by the low
 * bits of X, which lookups by cell search. Every link, unlink and replace updates both structures
 * and moves the two walk cursors off a block that leaves. Pts_ChooseBranch runs when a train
 * passes and advances counters, draws and recorded branches, while Pts_PeekBranch answers
 * look-aheads and changes nothing but an optional recorded branch.
 */
#include "operation/pts.h"

#include "model/rngp.h"
#include "model/region.h"

#include "model/grid.h"
#include "model/layfile.h"
#include "model/line.h"
#include "operation/clock.h"
#include "operation/dmsg.h"
#include "operation/ptsfile.h"
#include "operation/sig.h"
#include "operation/sigeval.h"
#include "operation/trn.h"
#include "operation/trnquery.h"
#include "operation/trnres.h"
#include "platform/heap.h"
#include "platform/str.h"
#include "platform/tim.h"

enum : u32 {
  // All three branch bits at once, so using up a recorded branch clears them together.
  PTS_RECORD_MASK = PTS_RECORD_BRANCH1 | PTS_RECORD_BRANCH2 | PTS_RECORD_BRANCH3,
  PTS_RECORD_KEEP = 0x1FFF,   // what clearing a recorded branch leaves
  PTS_NO_RULE = 0xFFFFFFFFu,  // kind data size of a kind without rules
  PTS_DISPATCH_MESSAGE = 8,
  PTS_COUNT_MAX = 65535,  // counts and weights, as the layout file keeps them
  PTS_PRIORITY_MAX = 255,
  PTS_LIST_WORDS_MAX = 0x100000  // one position list; far above any rule text, and sums stay in range
};

// Head of the list of all controllers, ordered by id and then part. Records of equal key keep the
// order in which they were linked.
static TurnoutController* s_ptsFirst;
// Chains of controllers keyed by column. X & (PTS_BUCKETS - 1) is always a valid index, even for
// negative X, and all controllers of one cell share a chain.
static TurnoutController* s_ptsBuckets[PTS_BUCKETS];
// Number of linked records, parts included; Pts_GetStats returns it.
static u32 s_ptsCount;
// The next record of the two walks; a record that leaves the list hands
// them on to the one behind it.
static TurnoutController* s_enumNext;
// Pts_Enum resumes at s_enumNext when given -2, and Pts_NextWithLineInBox resumes at s_lineNext
// when given -1.
static TurnoutController* s_lineNext;
static PtsHooks s_ptsHooks;

// A null argument clears every hook, so user-driven trains then keep the proposed branch.
void Pts_SetHooks(const PtsHooks* hooks) { s_ptsHooks = hooks ? *hooks : PtsHooks{}; }

// ---------------------------------------------------------------- records

static u32 Pts_DataSize(u32 kind) {
  // Bytes of kind data behind the fixed fields. The dispatch kind and the three fixed-branch kinds
  // have none, and kinds 21..23 have only the list header, with their words added on top. Any
  // other kind gives PTS_NO_RULE, which the creating calls refuse.
  switch (kind) {
    case PTS_KIND_DISPATCH:
    case PTS_KIND_BRANCH1:
    case PTS_KIND_BRANCH2:
    case PTS_KIND_BRANCH3:
      return 0;
    case PTS_KIND_CYCLIC:
      return sizeof(PtsCyclicData);
    case PTS_KIND_RANDOM:
      return sizeof(PtsRandomData);
    case PTS_KIND_BY_TRAIN:
      return sizeof(PtsByTrainData);
    case PTS_KIND_BY_SIGNALS:
      return sizeof(PtsBySignalsData);
    case PTS_KIND_BY_LINE1:
    case PTS_KIND_BY_LINE2:
    case PTS_KIND_BY_LINE3:
      return sizeof(PtsByLineData);
  }
  return PTS_NO_RULE;
}

// Word count of list n (0..2 line lists, 3..5 place lists) of a kind 21..23
// record, and where its words start.
static u32 Pts_ListCount(const TurnoutController* c, int n) {
  const PtsByLineData* d = Pts_KindData<PtsByLineData>(c);
  return n < 3 ? d->LineCount[n] : d->PlaceCount[n - 3];
}

static void Pts_SetListCount(TurnoutController* c, int n, u32 count) {
  PtsByLineData* d = Pts_KindData<PtsByLineData>(c);
  (n < 3 ? d->LineCount[n] : d->PlaceCount[n - 3]) = count;
}

static u32* Pts_ListWords(TurnoutController* c, int n) {
  // The words start right behind the list header, with the six lists back to back in order. With
  // counts 4 and 2 in lists 0 and 1, list 2 starts at word 6.
  u32* w = reinterpret_cast<u32*>(Pts_KindData<PtsByLineData>(c) + 1);
  for (int i = 0; i < n; ++i) w += Pts_ListCount(c, i);
  return w;
}

static u32 Pts_ListTotal(const TurnoutController* c) {
  const PtsByLineData* d = Pts_KindData<PtsByLineData>(c);
  u32 total = 0;
  // The sum of all six counts, which is the number of list words in use.
  for (int i = 0; i < 3; ++i) total += d->LineCount[i] + d->PlaceCount[i];
  return total;
}

static int Pts_InBox(const TurnoutController* c, i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2) {
  // The corners may come in any order. Each axis is split into its larger and smaller value, and
  // these are passed as level, y, x highs and then lows.
  return Geo_InBox3(c->X, c->Y, c->Level, level1 > level2 ? level1 : level2, y1 > y2 ? y1 : y2, x1 > x2 ? x1 : x2,
                    level1 < level2 ? level1 : level2, y1 < y2 ? y1 : y2, x1 < x2 ? x1 : x2);
}

static int Pts_AtCell(const TurnoutController* c, i32 x, i32 y, i32 level) {
  return c->X == x && c->Y == y && c->Level == level;
}

// ---------------------------------------------------------------- links

static int Pts_SortsBefore(const TurnoutController* a, const TurnoutController* b) {
  // A strict order by id and then part, so two records with the same id and part compare neither
  // way.
  return a->Id < b->Id || (a->Id == b->Id && a->Part < b->Part);
}

static void Pts_LinkOrdered(TurnoutController* c) {
  TurnoutController** p = &s_ptsFirst;
  while (*p && !Pts_SortsBefore(c, *p)) p = &(*p)->Next;
  c->Next = *p;
  *p = c;
}

static void Pts_UnlinkOrdered(TurnoutController* c) {
  for (TurnoutController** p = &s_ptsFirst; *p; p = &(*p)->Next)
    if (*p == c) {
      *p = c->Next;
      break;
    }
  // A walk that would visit c next moves on to its successor instead.
  if (s_enumNext == c) s_enumNext = c->Next;
  if (s_lineNext == c) s_lineNext = c->Next;
}

static void Pts_LinkBucket(TurnoutController* c) {
  // New records go at the front of their chain.
  TurnoutController** b = &s_ptsBuckets[c->X & (PTS_BUCKETS - 1)];
  c->NextInBucket = *b;
  *b = c;
}

static void Pts_UnlinkBucket(TurnoutController* c) {
  // The chain is found from the current X, so X must not change while the record is linked;
  // Pts_MoveBlock and Pts_ScaleBlock unlink first.
  for (TurnoutController** p = &s_ptsBuckets[c->X & (PTS_BUCKETS - 1)]; *p; p = &(*p)->NextInBucket)
    if (*p == c) {
      *p = c->NextInBucket;
      return;
    }
}

static void Pts_Destroy(TurnoutController* c) {
  // Both links and the cursors are cleared of c before its block is freed.
  Pts_UnlinkOrdered(c);
  Pts_UnlinkBucket(c);
  s_ptsCount--;
  Heap_Free(c);
}

// A new block takes the place of an old one in the list, its bucket and the
// walks; the old block is freed.
static void Pts_Replace(TurnoutController* old, TurnoutController* c) {
  // The new block takes both successors before the old one goes. Its X must equal the old one's,
  // because the bucket is found from old->X. The record count stays the same.
  c->Next = old->Next;
  c->NextInBucket = old->NextInBucket;
  for (TurnoutController** p = &s_ptsFirst; *p; p = &(*p)->Next)
    if (*p == old) {
      *p = c;
      break;
    }
  for (TurnoutController** p = &s_ptsBuckets[old->X & (PTS_BUCKETS - 1)]; *p; p = &(*p)->NextInBucket)
    if (*p == old) {
      *p = c;
      break;
    }
  if (s_enumNext == old) s_enumNext = c;
  if (s_lineNext == old) s_lineNext = c;
  Heap_Free(old);
}

// ---------------------------------------------------------------- finding

static TurnoutController* Pts_FindAt(i32 x, i32 y, i32 level, i32 part) {
  // A part of 0 or above asks for that exact part. A negative part gives the lowest part at the
  // cell, which is the main controller 0 when there is one.
  TurnoutController* best = nullptr;
  for (TurnoutController* c = s_ptsBuckets[x & (PTS_BUCKETS - 1)]; c; c = c->NextInBucket) {
    if (!Pts_AtCell(c, x, y, level)) continue;
    if (part >= 0) {
      if (c->Part == u32(part)) return c;
    } else if (!best || c->Part < best->Part) {
      best = c;
    }
  }
  return best;
}

// The part controller of the cell entered through the connector.
static TurnoutController* Pts_FindPartByEntry(i32 x, i32 y, i32 level, u32 entry) {
  for (TurnoutController* c = s_ptsBuckets[x & (PTS_BUCKETS - 1)]; c; c = c->NextInBucket)
    if (Pts_AtCell(c, x, y, level) && c->Part >= 1 && c->Part <= PTS_PARTS && c->EntryDir == entry) return c;
  return nullptr;
}

static TurnoutController* Pts_FindById(u32 id) {
  // Because the list is sorted, this finds the lowest part with that id.
  for (TurnoutController* c = s_ptsFirst; c; c = c->Next)
    if (c->Id == id) return c;
  return nullptr;
}

static int Pts_IdUsedElsewhere(u32 id, i32 x, i32 y, i32 level) {
  // Parts of one cell share one id, so the cell itself never counts as a conflict.
  for (TurnoutController* c = s_ptsFirst; c; c = c->Next)
    if (c->Id == id && !Pts_AtCell(c, x, y, level)) return 1;
  return 0;
}

const TurnoutController* Pts_Find(i32 x, i32 y, i32 level, i32 part) { return Pts_FindAt(x, y, level, part); }

// ---------------------------------------------------------------- store

int Pts_Init(void) {
  // Empties the store without freeing anything; Pts_FreeAll frees the blocks first.
  s_ptsFirst = nullptr;
  s_ptsCount = 0;
  s_enumNext = s_lineNext = nullptr;
  Mem_Fill(s_ptsBuckets, 0, sizeof s_ptsBuckets);
  return 0;
}

void Pts_FreeAll(void) {
  // Only the ordered list is walked, so every record must be on it; Pts_Init empties the buckets
  // afterwards.
  while (s_ptsFirst) {
    TurnoutController* c = s_ptsFirst;
    s_ptsFirst = c->Next;
    Heap_Free(c);
  }
  Pts_Init();
}

void Pts_Free(void) { Pts_FreeAll(); }

// A block for the fixed fields and the kind data with room for list words,
// the data zeroed; null without memory.
static TurnoutController* Pts_AllocRecord(const TurnoutController* fixed, u32 listWords) {
  // The size is the fixed part, plus the kind data, plus four bytes per list word. Callers refuse
  // a kind without rules before calling.
  const u32 data = Pts_DataSize(fixed->Kind) + listWords * 4;
  TurnoutController* c = static_cast<TurnoutController*>(Heap_Alloc(u32(sizeof(TurnoutController)) + data));
  if (!c) return nullptr;
  *c = *fixed;
  c->Next = c->NextInBucket = nullptr;
  Mem_Fill(c + 1, 0, i32(data));
  return c;
}

// Gives every part at the cell the id; the number of parts that changed.
static u32 Pts_BindParts(i32 x, i32 y, i32 level, u32 id) {
  u32 changed = 0;
  // Part 0 and every part 1..PTS_PARTS are visited. The id is a sort key, so each changed record
  // is unlinked and linked again in its new place.
  for (i32 part = 0; part <= PTS_PARTS; ++part) {
    TurnoutController* c = Pts_FindAt(x, y, level, part);
    if (!c || c->Id == id) continue;
    Pts_UnlinkOrdered(c);
    c->Id = id;
    Pts_LinkOrdered(c);
    ++changed;
  }
  return changed;
}

static void Pts_Insert(TurnoutController* c) {
  Pts_LinkOrdered(c);
  Pts_LinkBucket(c);
  s_ptsCount++;
  // A new part pulls every controller at its cell, part 0 included, to its own id.
  if (c->Part) Pts_BindParts(c->X, c->Y, c->Level, c->Id);
}

int Pts_Create(const TurnoutController* fixed, TurnoutController** out) {
  // out is cleared first, so any failure leaves it null.
  if (out) *out = nullptr;
  if (Pts_DataSize(fixed->Kind) == PTS_NO_RULE) return PTS_WRONG_KIND;
  TurnoutController* c = Pts_AllocRecord(fixed, 0);
  if (!c) return PTS_NO_MEMORY;
  Pts_Insert(c);
  if (out) *out = c;
  return PTS_OK;
}

TurnoutController* Pts_CreateBehind(const TurnoutController* fixed, TurnoutController* prev, u32 listWords) {
  if (Pts_DataSize(fixed->Kind) == PTS_NO_RULE) return nullptr;
  TurnoutController* c = Pts_AllocRecord(fixed, listWords);
  if (!c) return nullptr;
  // With prev, the record goes straight behind it without any order check, so Pts_SortById must
  // follow if ids can arrive out of order; without prev, it is sorted in. Unlike Pts_Create, this
  // does not bind the cell's parts to one id.
  if (prev) {
    c->Next = prev->Next;
    prev->Next = c;
  } else {
    Pts_LinkOrdered(c);
  }
  Pts_LinkBucket(c);
  s_ptsCount++;
  return c;
}

void Pts_SortById(void) {
  // The file's order is kept wherever it is already right, so the walk
  // moves only the records that stand too early.
  for (;;) {
    TurnoutController* prev = nullptr;
    TurnoutController* c = s_ptsFirst;
    while (c && !(prev && Pts_SortsBefore(c, prev))) prev = c, c = c->Next;
    if (!c) return;
    Pts_UnlinkOrdered(c);
    Pts_LinkOrdered(c);
  }
}

u32 Pts_KindDataSize(u32 kind) {
  const u32 n = Pts_DataSize(kind);
  // Unknown kinds give 0, so no caller ever sees PTS_NO_RULE.
  return n == PTS_NO_RULE ? 0 : n;
}

const TurnoutController* Pts_First(void) { return s_ptsFirst; }

void Pts_GiveMissingIds(void) {
  for (TurnoutController* c = s_ptsFirst; c;) {
    TurnoutController* next = c->Next;
    if (c->Id == 0) {
      const u32 id = Pts_NextFreeId();
      // When no free id is left, the walk ends and the remaining records keep id 0.
      if (!id) return;
      // Every part at the cell takes the one id.
      Pts_BindParts(c->X, c->Y, c->Level, id);
      // Binding relinks records, so the walk starts again from the head. Records with id 0 sort
      // first and are met again until none is left.
      next = s_ptsFirst;
    }
    c = next;
  }
}

// The record rebuilt in a new block with new lists (kinds 21..23), in the
// old one's place; null without memory (the old record stays).
static TurnoutController* Pts_Rebuild(TurnoutController* old, const u32* words, const u32 counts[6], u32 recordFlags) {
  u32 total = 0;
  for (int i = 0; i < 6; ++i) total += counts[i];
  // The new block copies only the old record's fixed fields. Its kind data starts zeroed, so the
  // flags and counts set here are all that carries over.
  TurnoutController* c = Pts_AllocRecord(old, total);
  if (!c) return nullptr;
  PtsByLineData* d = Pts_KindData<PtsByLineData>(c);
  d->RecordFlags = recordFlags;
  for (int i = 0; i < 3; ++i) {
    d->LineCount[i] = counts[i];
    d->PlaceCount[i] = counts[3 + i];
  }
  // The six lists arrive back to back in words, in the same order in which they are stored.
  Mem_Copy(Pts_ListWords(c, 0), words, i32(total * 4));
  Pts_Replace(old, c);
  return c;
}

// List n of a kind 21..23 record now holds only its first newCount words;
// the lists behind it move up.
static void Pts_ShrinkList(TurnoutController* c, int n, u32 newCount) {
  const u32 count = Pts_ListCount(c, n);
  u32* w = Pts_ListWords(c, n);
  u32 after = 0;
  for (int i = n + 1; i < 6; ++i) after += Pts_ListCount(c, i);
  // newCount must not exceed the list's count. The block keeps its size while the words of the
  // later lists move up over the gap: with list 0 cut from 4 to 3 words, list 1 moves from word 4
  // to word 3.
  Mem_Move(w + newCount, w + count, i32(after * 4));
  Pts_SetListCount(c, n, newCount);
}

// ---------------------------------------------------------------- random numbers

// A number below n. The runtime's generator gives 15 bits; two draws make a
// number wide enough for three weights of up to 65535.
static u32 Pts_Random(u32 n) {
  if (n <= 1) return 0;
  if (n <= 0x8000) return u32(Rnd_Next(i32(n)));
  // Above 0x8000, two draws make a 30-bit number taken modulo n. This covers three weights of
  // 65535, a total of 196605.
  const u32 wide = u32(Rnd_Next(0x8000)) << 15 | u32(Rnd_Next(0x8000));
  return wide % n;
}

// ---------------------------------------------------------------- setters

int Pts_SetById(i32 x, i32 y, i32 level, u32 option, u32 entry, u32 exit1, u32 exit2, u32 exit3, u32 id, u32 kind,
                u32 part) {
  // Ids run from 1 to PTS_ID_MAX, and parts from 0 to PTS_PARTS.
  if (id < 1 || id > PTS_ID_MAX || part > PTS_PARTS) return PTS_BAD_VALUES;
  // An id held by another cell, or a kind without rules, is a conflict; the same cell may keep its
  // id.
  if (Pts_IdUsedElsewhere(id, x, y, level) || Pts_DataSize(kind) == PTS_NO_RULE) return PTS_CONFLICT;
  TurnoutController fixed;
  Mem_Fill(&fixed, 0, sizeof fixed);
  fixed.X = x;
  fixed.Y = y;
  fixed.Level = level;
  fixed.Id = id;
  fixed.Kind = kind;
  fixed.Part = part;
  fixed.EntryDir = entry;
  fixed.Exit1 = exit1;
  fixed.Exit2 = exit2;
  fixed.Exit3 = exit3;
  fixed.Option = option;
  // The speed caps belong to the turnout, not to its kind: a controller
  // made anew over an old one keeps them.
  if (const TurnoutController* old = Pts_FindAt(x, y, level, i32(part))) {
    fixed.FacingCap1 = old->FacingCap1;
    fixed.TrailingCap1 = old->TrailingCap1;
    fixed.FacingCap2 = old->FacingCap2;
    fixed.TrailingCap2 = old->TrailingCap2;
    fixed.FacingCap3 = old->FacingCap3;
    fixed.TrailingCap3 = old->TrailingCap3;
  }
  // The new block first, so that a refusal leaves the old controller; a
  // shunting point at the cell gives way too, as one cell holds one of the
  // two.
  TurnoutController* c = Pts_AllocRecord(&fixed, 0);
  if (!c) return PTS_NO_MEMORY;
  // The old record is destroyed only after the new block exists.
  if (TurnoutController* old = Pts_FindAt(x, y, level, i32(part))) Pts_Destroy(old);
  Rp_Delete(x, y, level);
  Pts_Insert(c);
  // For a part, every controller at the cell gets the new option word; a new main controller sets
  // only its own.
  if (part) Pts_SetOptionWord(x, y, level, option);
  Lay_MarkModified();
  return PTS_OK;
}

int Pts_SetMode(i32 x, i32 y, i32 level, u32 entry, u32 exit1, u32 exit2, u32 exit3, u32 newPart, i32 part) {
  // A negative part picks the lowest part at the cell.
  TurnoutController* c = Pts_FindAt(x, y, level, part);
  if (!c) return PTS_NONE;
  if (newPart > PTS_PARTS) return PTS_BAD_VALUES;
  // The move is refused when another controller already holds the new part at this cell.
  if (newPart != c->Part && Pts_FindAt(x, y, level, i32(newPart))) return PTS_CONFLICT;
  c->EntryDir = entry;
  c->Exit1 = exit1;
  c->Exit2 = exit2;
  c->Exit3 = exit3;
  // The part is a sort key, so changing it relinks the record; its id and kind stay as they are.
  if (newPart != c->Part) {
    Pts_UnlinkOrdered(c);
    c->Part = newPart;
    Pts_LinkOrdered(c);
  }
  Lay_MarkModified();
  return PTS_OK;
}

int Pts_FitToPiece(i32 x, i32 y, i32 level, u32 code) {
  u32 words[4], low = 0, high = 0;
  const int cls = Pts_ShapeClass(code, &low, &high);
  // Only shape classes 1 and 2 are accepted, and only when Pts_TileConnections succeeds (returns
  // 0); its four words become the entry and the three exits.
  if (cls < 1 || cls > 2 || Pts_TileConnections(code, words)) return PTS_BAD_VALUES;
  // Parts belong to a combined piece: on a simple one no train would ever
  // find the entry they wait at.
  int changed = 0;
  for (i32 part = 1; part <= i32(PTS_PARTS); ++part) changed |= Pts_DeleteAt(x, y, level, part);
  TurnoutController* c = Pts_FindAt(x, y, level, 0);
  // Without a main controller, the call succeeds only when a part was removed.
  if (!c) return changed ? PTS_OK : PTS_NONE;
  Pts_SetMode(x, y, level, words[0], words[1], words[2], words[3], 0, 0);
  // An option outside the shape's range falls back to the lowest. For class 2 shapes the range is
  // only 0.
  if (c->Option < low || c->Option > high) c->Option = low;
  return PTS_OK;
}

int Pts_SetOptionWord(i32 x, i32 y, i32 level, u32 option) {
  int found = 0;
  // Every controller at the cell gets the word, so the parts and the main controller share it.
  for (TurnoutController* c = s_ptsBuckets[x & (PTS_BUCKETS - 1)]; c; c = c->NextInBucket)
    if (Pts_AtCell(c, x, y, level)) {
      c->Option = option;
      found = 1;
    }
  if (!found) return PTS_NONE;
  Lay_MarkModified();
  return PTS_OK;
}

// The controller of the part when it is of the kind (kinds 21..23 all
// count as one); *result 1 none, 2 another kind.
static TurnoutController* Pts_FindKind(i32 x, i32 y, i32 level, i32 part, u32 kind, int* result) {
  TurnoutController* c = Pts_FindAt(x, y, level, part);
  if (!c) {
    *result = PTS_NONE;
    return nullptr;
  }
  // Kinds 21..23 are matched as one kind.
  const bool same = Pts_IsLineKind(kind) ? Pts_IsLineKind(c->Kind) : c->Kind == kind;
  if (!same) {
    *result = PTS_WRONG_KIND;
    return nullptr;
  }
  *result = PTS_OK;
  return c;
}

int Pts_SetCyclic(i32 x, i32 y, i32 level, const u32 counts[3], u32 start, const u32 resetTimes[3],
                  const u32 resetStarts[3], i32 part) {
  int r;
  TurnoutController* c = Pts_FindKind(x, y, level, part, PTS_KIND_CYCLIC, &r);
  if (!c) return r;
  // The sum is kept in u64 so that three large counts cannot wrap before the check against
  // PTS_COUNT_MAX.
  u64 total = 0;
  int used = 0;
  for (int i = 0; i < 3; ++i) {
    total += counts[i];
    if (counts[i]) ++used;
  }
  // At least two branches need counts, the start must be a position below the total, and the total
  // must fit the stored width.
  if (used < 2 || start >= total || total > PTS_COUNT_MAX) return PTS_BAD_VALUES;
  for (int i = 0; i < 3; ++i)
    if (resetTimes[i] && resetStarts[i] >= total) return PTS_BAD_VALUES;
  PtsCyclicData* d = Pts_KindData<PtsCyclicData>(c);
  for (int i = 0; i < 3; ++i) {
    d->Count[i] = counts[i];
    d->ResetTime[i] = resetTimes[i];
    // Reset starts are stored in the same counting-down form as the start.
    d->ResetValue[i] = resetTimes[i] ? u16(total - resetStarts[i]) : 0;
  }
  // Positions are stored as counter values that count down, so start s becomes total - s. With
  // counts 3, 2, 0 and start 3 the counter is 2, which Pts_CyclicBranch reads as branch 2.
  d->Counter = u32(total - start);
  Lay_MarkModified();
  return PTS_OK;
}

int Pts_SetWeights(i32 x, i32 y, i32 level, const u32 weights[3], i32 part) {
  int r;
  TurnoutController* c = Pts_FindKind(x, y, level, part, PTS_KIND_RANDOM, &r);
  if (!c) return r;
  u32 total = 0;
  int used = 0;
  for (int i = 0; i < 3; ++i) {
    // Each weight must fit in 65535 and at least two must be nonzero, so the total is always above
    // 1.
    if (weights[i] > PTS_COUNT_MAX) return PTS_BAD_VALUES;
    total += weights[i];
    if (weights[i]) ++used;
  }
  if (used < 2) return PTS_BAD_VALUES;
  PtsRandomData* d = Pts_KindData<PtsRandomData>(c);
  // Unchanged weights keep the drawn position and do not mark the layout modified.
  if (Mem_Compare(d->Weight, weights, sizeof d->Weight) == 0) return PTS_OK;
  Mem_Copy(d->Weight, weights, sizeof d->Weight);
  // A new position is drawn below the new total.
  d->RandPos = Pts_Random(total);
  Lay_MarkModified();
  return PTS_OK;
}

int Pts_SetClassMasks(i32 x, i32 y, i32 level, const u32 masks[12], i32 part) {
  int r;
  TurnoutController* c = Pts_FindKind(x, y, level, part, PTS_KIND_BY_TRAIN, &r);
  if (!c) return r;
  // The whole mask table is copied as given, without checks.
  Mem_Copy(Pts_KindData<PtsByTrainData>(c)->Masks, masks, sizeof(PtsByTrainData::Masks));
  Lay_MarkModified();
  return PTS_OK;
}

int Pts_SetElementLists(i32 x, i32 y, i32 level, u32 priority, const u32 counts[3], const i32* const lists[3],
                        i32 part) {
  int r;
  TurnoutController* c = Pts_FindKind(x, y, level, part, PTS_KIND_BY_SIGNALS, &r);
  if (!c) return r;
  if (priority > PTS_PRIORITY_MAX) return PTS_BAD_VALUES;
  for (int i = 0; i < 3; ++i)
    if (counts[i] > PTS_SIGNAL_MAX || (counts[i] && !lists[i])) return PTS_BAD_VALUES;
  PtsBySignalsData* d = Pts_KindData<PtsBySignalsData>(c);
  for (int i = 0; i < 3; ++i) {
    d->List[i].Count = counts[i];
    Mem_Copy(d->List[i].Ids, lists[i], i32(counts[i] * 4));
  }
  d->Priority = priority;
  Lay_MarkModified();
  return PTS_OK;
}

int Pts_SetPositionLists(i32 x, i32 y, i32 level, const u32* words, const u32 counts[6], i32 part) {
  TurnoutController* c = Pts_FindAt(x, y, level, part);
  // No controller at the cell gives PTS_CONFLICT here, and a controller of another kind gives
  // PTS_BAD_VALUES.
  if (!c) return PTS_CONFLICT;
  if (!Pts_IsLineKind(c->Kind)) return PTS_BAD_VALUES;
  u32 at = 0;
  for (int i = 0; i < 6; ++i) {
    if (counts[i] > PTS_LIST_WORDS_MAX || (counts[i] && !words)) return PTS_BAD_VALUES;
    // Line lists must split into groups by Lin_ListCountGroups. Place lists hold depot and place
    // pairs, so their counts must be even. at steps to the next list in words.
    if (i < 3 ? Lin_ListCountGroups(words + at, i32(counts[i])) < 0 : (counts[i] & 1) != 0) return PTS_BAD_VALUES;
    at += counts[i];
  }
  // The rebuild starts the record flags at 0, so any recorded branch is dropped. On failure the
  // old record stays unchanged.
  if (!Pts_Rebuild(c, words, counts, 0)) return PTS_NO_MEMORY;
  Lay_MarkModified();
  return PTS_OK;
}

// ---------------------------------------------------------------- getters

int Pts_GetCyclic(i32 x, i32 y, i32 level, u32 counts[3], u32* start, u32 resetTimes[3], u32 resetStarts[3], i32 part) {
  int r;
  const TurnoutController* c = Pts_FindKind(x, y, level, part, PTS_KIND_CYCLIC, &r);
  if (!c) return r;
  const PtsCyclicData* d = Pts_KindData<PtsCyclicData>(c);
  // The start and the reset starts are converted back from counter values, with start = total -
  // counter. After trains have passed, the start read back is the present position, not the one
  // that was set.
  const u32 total = d->Count[0] + d->Count[1] + d->Count[2];
  for (int i = 0; i < 3; ++i) {
    if (counts) counts[i] = d->Count[i];
    if (resetTimes) resetTimes[i] = d->ResetTime[i];
    if (resetStarts) resetStarts[i] = d->ResetTime[i] ? total - d->ResetValue[i] : 0;
  }
  if (start) *start = total - d->Counter;
  return PTS_OK;
}

int Pts_GetWeights(i32 x, i32 y, i32 level, u32 weights[3], i32 part) {
  int r;
  const TurnoutController* c = Pts_FindKind(x, y, level, part, PTS_KIND_RANDOM, &r);
  // The weights are copied only when the controller matches, but the result code is returned
  // either way.
  if (c && weights) Mem_Copy(weights, Pts_KindData<PtsRandomData>(c)->Weight, sizeof(PtsRandomData::Weight));
  return r;
}

int Pts_GetClassMasks(i32 x, i32 y, i32 level, u32 masks[12], i32 part) {
  int r;
  const TurnoutController* c = Pts_FindKind(x, y, level, part, PTS_KIND_BY_TRAIN, &r);
  if (c && masks) Mem_Copy(masks, Pts_KindData<PtsByTrainData>(c)->Masks, sizeof(PtsByTrainData::Masks));
  return r;
}

int Pts_GetListsKind15(i32 x, i32 y, i32 level, u32* priority, u32 counts[3], const i32* lists[3], i32 part) {
  int r;
  const TurnoutController* c = Pts_FindKind(x, y, level, part, PTS_KIND_BY_SIGNALS, &r);
  if (!c) return r;
  const PtsBySignalsData* d = Pts_KindData<PtsBySignalsData>(c);
  if (priority) *priority = d->Priority;
  for (int i = 0; i < 3; ++i) {
    if (counts) counts[i] = d->List[i].Count;
    // The pointers lead into the controller's own block and stay valid only while that record
    // exists.
    if (lists) lists[i] = reinterpret_cast<const i32*>(d->List[i].Ids);
  }
  return PTS_OK;
}

int Pts_GetPositionList(i32 x, i32 y, i32 level, int n, u32* count, const u32** words, i32 part) {
  int r;
  // Asking for kind 21 matches any of kinds 21..23.
  TurnoutController* c = Pts_FindKind(x, y, level, part, PTS_KIND_BY_LINE1, &r);
  if (!c) return r;
  // n counts from 1: 1..3 are the line lists and 4..6 the place lists.
  if (n < 1 || n > 6) return PTS_BAD_VALUES;
  if (count) *count = Pts_ListCount(c, n - 1);
  // The pointer goes stale when the record is rebuilt, as by Pts_SetPositionLists or
  // Pts_OnLineCopied, because the rebuild frees the old block.
  if (words) *words = Pts_ListWords(c, n - 1);
  return PTS_OK;
}

u32 Pts_GetField(i32 x, i32 y, i32 level, i32 part) {
  const TurnoutController* c = Pts_FindAt(x, y, level, part);
  // The option word, or 0 when no controller is at the cell and part.
  return c ? c->Option : 0;
}

u32 Pts_GetBoundId(i32 x, i32 y, i32 level) {
  // The lowest part's id, which all parts of a cell share once they are bound.
  const TurnoutController* c = Pts_FindAt(x, y, level, -1);
  return c ? c->Id : 0;
}

int Pts_GetPosById(u32 id, i32* x, i32* y, i32* level) {
  // Id 0 never matches.
  const TurnoutController* c = id ? Pts_FindById(id) : nullptr;
  if (!c) return PTS_NONE;
  if (x) *x = c->X;
  if (y) *y = c->Y;
  if (level) *level = c->Level;
  return PTS_OK;
}

// ---------------------------------------------------------------- ids and listing

int Pts_DeleteAt(i32 x, i32 y, i32 level, i32 part) {
  int deleted = 0;
  // A part of 0 or above removes that one record; a negative part repeats until the cell holds no
  // controller.
  while (TurnoutController* c = Pts_FindAt(x, y, level, part)) {
    Pts_Destroy(c);
    deleted = 1;
    if (part >= 0) break;
  }
  if (deleted) Lay_MarkModified();
  return deleted;
}

// A standalone copy of every controller of one cell, in part order, which owns its blocks.
struct PtsCellCopy {
  i32 x, y, level;
  u32 count;
  TurnoutController* records[PTS_PARTS + 1];
};

// The bytes of a record: the fixed part, the kind data and its lists.
static u32 Pts_RecordSize(const TurnoutController* c) {
  // The bytes in use. A block shrunk by Pts_ShrinkList may be larger, and only the used part is
  // copied.
  const u32 lists = Pts_IsLineKind(c->Kind) ? Pts_ListTotal(c) * 4 : 0;
  return u32(sizeof(TurnoutController)) + Pts_KindDataSize(c->Kind) + lists;
}

static TurnoutController* Pts_CloneRecord(const TurnoutController* c) {
  const u32 size = Pts_RecordSize(c);
  TurnoutController* d = static_cast<TurnoutController*>(Heap_Alloc(size));
  // A plain byte copy that includes the links; they are reset when the copy is linked.
  if (d) Mem_Copy(d, c, i32(size));
  return d;
}

void Pts_FreeCellCopy(PtsCellCopy* copy) {
  if (!copy) return;
  for (u32 i = 0; i < copy->count; ++i) Heap_Free(copy->records[i]);
  Heap_Free(copy);
}

PtsCellCopy* Pts_CopyCell(i32 x, i32 y, i32 level) {
  PtsCellCopy* copy = static_cast<PtsCellCopy*>(Heap_Alloc(sizeof(PtsCellCopy)));
  if (!copy) return nullptr;
  *copy = PtsCellCopy{x, y, level, 0, {}};
  for (i32 part = 0; part <= PTS_PARTS; ++part) {
    const TurnoutController* c = Pts_FindAt(x, y, level, part);
    if (!c) continue;
    TurnoutController* d = Pts_CloneRecord(c);
    if (!d) {
      // A failed clone frees the whole copy, so the caller gets either null or a full copy.
      Pts_FreeCellCopy(copy);
      return nullptr;
    }
    copy->records[copy->count++] = d;
  }
  return copy;
}

int Pts_RestoreCell(const PtsCellCopy* copy) {
  // Every block first, so that a refusal leaves the cell as it is.
  TurnoutController* fresh[PTS_PARTS + 1] = {};
  for (u32 i = 0; i < copy->count; ++i)
    if (!(fresh[i] = Pts_CloneRecord(copy->records[i]))) {
      for (u32 k = 0; k < i; ++k) Heap_Free(fresh[k]);
      return 1;
    }
  // The cell is emptied only after all clones exist. The copy itself stays, so it can restore the
  // cell again.
  Pts_DeleteAt(copy->x, copy->y, copy->level, -1);
  for (u32 i = 0; i < copy->count; ++i) {
    // The stale links copied from the clone are cleared before linking. Ids are not rebound here.
    fresh[i]->Next = fresh[i]->NextInBucket = nullptr;
    Pts_LinkOrdered(fresh[i]);
    Pts_LinkBucket(fresh[i]);
    s_ptsCount++;
  }
  return 0;
}

int Pts_BindToElement(i32 x, i32 y, i32 level, u32 id) {
  // Results: 2 for an id out of range, 3 for an id held by another cell, 1 for a cell without a
  // controller, and 0 when done.
  if (id < 1 || id > PTS_ID_MAX) return 2;
  if (Pts_IdUsedElsewhere(id, x, y, level)) return 3;
  if (!Pts_FindAt(x, y, level, -1)) return 1;
  // The layout is marked modified only when some part changed its id.
  if (Pts_BindParts(x, y, level, id)) Lay_MarkModified();
  return 0;
}

int Pts_BindAndRedraw(i32 x, i32 y, i32 level, u32 id) {
  const int r = Pts_BindToElement(x, y, level, id);
  // The id shows in the cell's object text; a redraw the views do not need
  // costs one cell.
  if (r == 0) Grid_RedrawCell(x, y, level, GRID_REDRAW_ALL);
  return r;
}

u32 Pts_NextFreeId(void) {
  // last holds the highest id seen so far. The sorted list lets each gap be tried in turn, so the
  // lowest free id wins: with ids 1, 2 and 5, the gap before 5 gives 3.
  u32 last = 0;
  for (const TurnoutController* c = s_ptsFirst; c; c = c->Next) {
    for (u32 id = last + 1; id < c->Id && id <= PTS_ID_MAX; ++id)
      if (!Pts_FindById(id)) return id;
    if (c->Id > last) last = c->Id;
  }
  for (u32 id = last + 1; id <= PTS_ID_MAX; ++id)
    if (!Pts_FindById(id)) return id;
  // 0 when every id up to PTS_ID_MAX is taken.
  return 0;
}

u32 Pts_Enum(i32* x, i32* y, i32* level, u32 words[4], u32* id, u32* part) {
  const TurnoutController* c;
  // An *x of -1 starts the walk at the head, -2 continues behind the last record returned, and any
  // other value gives the lowest part at that cell.
  if (*x == -1) c = s_ptsFirst;
  else if (*x == -2) c = s_enumNext;
  else c = Pts_FindAt(*x, *y, *level, -1);
  // The cursor is set before the end test, so after a walk runs out it stays null and a call with
  // -2 returns 0 again.
  s_enumNext = c ? c->Next : nullptr;
  if (!c) return 0;
  *x = c->X;
  *y = c->Y;
  *level = c->Level;
  if (words) {
    words[0] = c->EntryDir;
    words[1] = c->Exit1;
    words[2] = c->Exit2;
    words[3] = c->Exit3;
  }
  if (id) *id = c->Id;
  if (part) *part = c->Part;
  // Returns the kind, or 0 when no record is left; the cell is written back through x, y and
  // level.
  return c->Kind;
}

int Pts_ShapeClass(u32 code, u32* lowOption, u32* highOption) {
  int cls = 0;
  u32 high = 0;
  // Only element codes get a class; all other codes give class 0 and a highest option of 0.
  if (Cell_IsElement(code)) {
    const u32 s = Cell_Shape(code);
    if (s >= 48 && s <= 87) cls = 1;
    else if (s >= 88 && s <= 95) cls = 5;
    else if (s >= 12 && s <= 15) cls = 4;
    else if (s >= 16 && s <= 23) cls = 3;
    else if (s >= 472 && s <= 495) cls = 2;
    // The highest option is 2 for shapes 12..23 and 48..79, 1 for 88..95 and 0 for all others; the
    // lowest is always 0.
    if ((s >= 12 && s <= 23) || (s >= 48 && s <= 79)) high = 2;
    else if (s >= 88 && s <= 95) high = 1;
  }
  if (lowOption) *lowOption = 0;
  if (highOption) *highOption = high;
  return cls;
}

u32 Pts_GetStats(u32* kind1, u32* fixed, u32* cyclic, u32* random, u32* byTrain, u32* bySignals, u32* byLine,
                 u32* twoWay, u32* threeWay, u32* class3, u32* class4, u32* class5) {
  // n holds the twelve counts in the order of the output pointers, and any of those pointers may
  // be null.
  u32 n[12] = {0};
  for (const TurnoutController* c = s_ptsFirst; c; c = c->Next) {
    switch (c->Kind) {
      case PTS_KIND_DISPATCH:
        ++n[0];
        break;
      case PTS_KIND_BRANCH1:
      case PTS_KIND_BRANCH2:
      case PTS_KIND_BRANCH3:
        ++n[1];
        break;
      case PTS_KIND_CYCLIC:
        ++n[2];
        break;
      case PTS_KIND_RANDOM:
        ++n[3];
        break;
      case PTS_KIND_BY_TRAIN:
        ++n[4];
        break;
      case PTS_KIND_BY_SIGNALS:
        ++n[5];
        break;
      default:
        if (Pts_IsLineKind(c->Kind)) ++n[6];
    }
    // Main controllers count as three-way when Exit3 is set and as two-way otherwise.
    if (c->Part == 0) ++n[c->Exit3 ? 8 : 7];
    if (c->Part == 2) {
      // Part 2 records are counted by the class of the piece at their cell, and only classes 3..5
      // count.
      const int cls = Pts_ShapeClass(Grid_GetCellNorm(c->X, c->Y, c->Level), nullptr, nullptr);
      if (cls >= 3) ++n[9 + cls - 3];
    }
  }
  u32* outs[12] = {kind1, fixed, cyclic, random, byTrain, bySignals, byLine, twoWay, threeWay, class3, class4, class5};
  for (int i = 0; i < 12; ++i)
    if (outs[i]) *outs[i] = n[i];
  // Returns the total of all records, parts included.
  return s_ptsCount;
}

// ---------------------------------------------------------------- branch rules

// Kind 11: the branch of the counter; a passing train counts it down, from
// 1 (or an emptied counter) round to the total again.
static u32 Pts_CyclicBranch(TurnoutController* c, int pass) {
  PtsCyclicData* d = Pts_KindData<PtsCyclicData>(c);
  const u32 k = d->Counter;
  // Branch 1 while the counter is above counts 2 and 3 together, branch 2 while it is above count
  // 3, else branch 3. With counts 3, 2, 0 the counter runs 5, 4, 3 (branch 1), then 2, 1 (branch
  // 2), then round to 5.
  const u32 b = k > d->Count[1] + d->Count[2] ? 1 : k > d->Count[2] ? 2 : 3;
  // Only a passing train counts down; a look-ahead leaves the counter as it is.
  if (pass) d->Counter = k <= 1 ? d->Count[0] + d->Count[1] + d->Count[2] : k - 1;
  return b;
}

// Kind 12: the branch of the drawn position; a passing train draws anew.
static u32 Pts_WeightedBranch(TurnoutController* c, int pass) {
  PtsRandomData* d = Pts_KindData<PtsRandomData>(c);
  const u32 w1 = d->Weight[0], w12 = w1 + d->Weight[1];
  // The position falls into the weights in order: weights 1, 3, 0 give branch 1 for position 0 and
  // branch 2 for positions 1..3.
  const u32 b = d->RandPos < w1 ? 1 : d->RandPos < w12 ? 2 : 3;
  if (pass) d->RandPos = Pts_Random(w12 + d->Weight[2]);
  return b;
}

// Kind 14: by the train's state, then its category and type; else a random
// branch that may change.
static u32 Pts_TrainBranch(const TurnoutController* c, const TrainRec* t) {
  const PtsByTrainData* d = Pts_KindData<PtsByTrainData>(c);
  if (t) {
    const u32 f = t->StateFlags;
    u32 state = 0;
    // A train at a place gives a place state and one in service a service state, each with a
    // flagged-start variant. Otherwise the state is 0 and no state mask matches.
    if (f & TRN_AT_PLACE) state = (f & TRN_FLAGGED_START) ? PTS_STATE_PLACE_FLAGGED : PTS_STATE_PLACE;
    else if (f & TRN_IN_SERVICE) state = (f & TRN_FLAGGED_START) ? PTS_STATE_SERVICE_FLAGGED : PTS_STATE_SERVICE;
    // Branch 3 is tried first, so it wins over 2 and 1 where masks overlap. State masks are tried
    // before any type mask.
    for (u32 b = 3; b >= 1; --b)
      if (d->Masks[b - 1][PTS_MASK_STATE] & state) return b;
    // Type 0 uses the top bit, types 1..32 use bit type - 1, and larger types use no bit at all.
    const u32 type = t->Type == 0 ? 1u << 31 : t->Type <= 32 ? 1u << (t->Type - 1) : 0;
    // Categories 1 and 2 have their own type masks, and every other category uses the third.
    const int cat = t->Category == 1   ? PTS_MASK_TYPES_CAT1
                    : t->Category == 2 ? PTS_MASK_TYPES_CAT2
                                       : PTS_MASK_TYPES_CAT3;
    for (u32 b = 3; b >= 1; --b)
      if (d->Masks[b - 1][cat] & type) return b;
  }
  // With no train or no match, the answer is a random branch out of two, or out of three when
  // Exit3 is set, marked as one that may change.
  return (1 + Pts_Random(c->Exit3 ? 3 : 2)) | PTS_MAY_CHANGE;
}

// Kind 15: the branch of the signal lists that are on, narrowed by the
// priority bits; PTS_NO_BRANCH when none is on. Always may change.
static u32 Pts_SignalBranch(const TurnoutController* c) {
  const PtsBySignalsData* d = Pts_KindData<PtsBySignalsData>(c);
  u32 on = 0;
  for (int i = 0; i < 3; ++i) {
    // The third list counts only when Exit3 is set.
    if (i == 2 && !c->Exit3) break;
    const PtsSignalList& l = d->List[i];
    // An empty list counts as on; a filled one only when Sig_EvalIdList gives SIG_EVAL_TRUE.
    if (l.Count == 0 || Sig_EvalIdList(l.Count, reinterpret_cast<const i32*>(l.Ids)) == SIG_EVAL_TRUE) on |= 1u << i;
  }
  struct Rule {
    u32 bit, branch;
  };
  static const Rule k12[] = {{PTS_PRIO_1, 1}, {PTS_PRIO_2, 2}, {PTS_PRIO_1_LOW, 1}, {PTS_PRIO_2_LOW, 2}};
  static const Rule k13[] = {{PTS_PRIO_1, 1}, {PTS_PRIO_3, 3}, {PTS_PRIO_1_LOW, 1}, {PTS_PRIO_3_LOW, 3}};
  static const Rule k23[] = {{PTS_PRIO_2, 2}, {PTS_PRIO_3, 3}, {PTS_PRIO_2_LOW, 2}, {PTS_PRIO_3_LOW, 3}};
  static const Rule k123[] = {{PTS_PRIO_1, 1}, {PTS_PRIO_2, 2}, {PTS_PRIO_3, 3}, {0, 0}};
  // With two or three lists on, the priority bits are tried in table order, normal bits before low
  // ones. With lists 1 and 2 on (on is 3) and PTS_PRIO_2 set, branch 2 wins. The 0 entry in k123
  // never matches.
  const Rule* rules = on == 3 ? k12 : on == 5 ? k13 : on == 6 ? k23 : on == 7 ? k123 : nullptr;
  if (rules)
    for (int i = 0; i < 4; ++i)
      if (d->Priority & rules[i].bit) return rules[i].branch | PTS_MAY_CHANGE;
  // Without a deciding priority bit, one of the lists that are on is drawn at random; with only
  // one on, that one is taken.
  u32 branches[3], n = 0;
  for (u32 b = 1; b <= 3; ++b)
    if (on & (1u << (b - 1))) branches[n++] = b;
  if (n == 0) return PTS_NO_BRANCH | PTS_MAY_CHANGE;
  return branches[Pts_Random(n)] | PTS_MAY_CHANGE;
}

// Indexed by branch minus one.
static const u32 kRecordBits[3] = {PTS_RECORD_BRANCH1, PTS_RECORD_BRANCH2, PTS_RECORD_BRANCH3};

// Kinds 21..23: a recorded branch (used up by a passing train), else the
// place the train in service runs to, its line and number, else the kind's
// own branch. A look-ahead that records keeps its answer for the train.
static u32 Pts_LineBranch(TurnoutController* c, const TrainRec* t, int pass, int record) {
  PtsByLineData* d = Pts_KindData<PtsByLineData>(c);
  // A recorded branch is answered before anything else, lowest branch first.
  for (u32 b = 1; b <= 3; ++b)
    if (d->RecordFlags & kRecordBits[b - 1]) {
      // A passing train clears all three branch bits; the other bits of RecordFlags stay.
      if (pass) d->RecordFlags &= ~u32(PTS_RECORD_MASK);
      return b;
    }
  u32 b = 0;
  // A train in service whose current depot and place stand in place list i takes branch i + 1.
  // Place lists are tried before line lists, and lower lists before higher ones.
  if (t && (t->StateFlags & TRN_IN_SERVICE))
    for (int i = 0; i < 3 && !b; ++i)
      if (Lin_PairListContains(Pts_ListWords(c, 3 + i), i32(Pts_ListCount(c, 3 + i)), t->CurDepot, t->CurPlace))
        b = u32(i + 1);
  // Next, the train's current line and number are matched against the line lists.
  if (t)
    for (int i = 0; i < 3 && !b; ++i)
      if (Lin_ListMatchNow(Pts_ListWords(c, i), i32(Pts_ListCount(c, i)), t->CurLine, nullptr, u32(t->Number)))
        b = u32(i + 1);
  // The kind's own branch counts from PTS_KIND_BY_LINE1, which gives branch 1.
  if (!b) b = c->Kind - PTS_KIND_BY_LINE1 + 1;
  // Recording sets the chosen branch's bit, so the next Pts_ChooseBranch at this controller takes
  // that branch and clears the bit.
  if (record) d->RecordFlags |= kRecordBits[b - 1];
  return b;
}

static u32 Pts_AskUser(TrainRec* t, const TurnoutController* c, u32 proposed) {
  // Without a hook, the proposed branch stands.
  return s_ptsHooks.askBranch ? s_ptsHooks.askBranch(t, c, proposed) : proposed;
}

u32 Pts_ChooseBranch(TurnoutController* c, TrainRec* t) {
  // Only user-driven trains are asked, and only after the rule has already changed its state.
  const bool user = t && (t->StateFlags & TRN_USER_DRIVEN);
  u32 b;
  switch (c->Kind) {
    case PTS_KIND_DISPATCH:
      // A train not driven by the user posts dispatch message 8 with its number and lines, or
      // zeros when there is no train; the branch is 1 either way.
      if (!user)
        Dmsg_Post(PTS_DISPATCH_MESSAGE, c->X, c->Y, c->Level, 0, t ? t->Number : 0, t ? t->CurLine : 0,
                  t ? t->Line : 0);
      b = 1;
      break;
    case PTS_KIND_BRANCH1:
    case PTS_KIND_BRANCH2:
    case PTS_KIND_BRANCH3:
      // Fixed kinds return their branch at once, without asking the user.
      return c->Kind - 1;
    case PTS_KIND_CYCLIC:
      b = Pts_CyclicBranch(c, 1);
      break;
    case PTS_KIND_RANDOM:
      b = Pts_WeightedBranch(c, 1);
      break;
    case PTS_KIND_BY_TRAIN:
      // The may-change mark is stripped because the choice is final for this train.
      b = Pts_TrainBranch(c, t) & ~u32(PTS_MAY_CHANGE);
      break;
    case PTS_KIND_BY_SIGNALS:
      b = Pts_SignalBranch(c) & ~u32(PTS_MAY_CHANGE);
      // When no signal list is on, PTS_NO_BRANCH is returned at once, without asking the user.
      if (b == PTS_NO_BRANCH) return b;
      break;
    case PTS_KIND_BY_LINE1:
    case PTS_KIND_BY_LINE2:
    case PTS_KIND_BY_LINE3:
      b = Pts_LineBranch(c, t, 1, 0);
      break;
    default:
      // Unknown kinds give 0.
      return 0;
  }
  return user ? Pts_AskUser(t, c, b) : b;
}

u32 Pts_PeekBranch(TurnoutController* c, TrainRec* t, int record) {
  // Nothing changes here except a recorded branch when record is set; a dispatch controller posts
  // no message and answers 1. The answers of kinds 14 and 15 keep their PTS_MAY_CHANGE mark.
  switch (c->Kind) {
    case PTS_KIND_DISPATCH:
    case PTS_KIND_BRANCH1:
    case PTS_KIND_BRANCH2:
    case PTS_KIND_BRANCH3:
      return c->Kind == PTS_KIND_DISPATCH ? 1 : c->Kind - 1;
    case PTS_KIND_CYCLIC:
      return Pts_CyclicBranch(c, 0);
    case PTS_KIND_RANDOM:
      return Pts_WeightedBranch(c, 0);
    case PTS_KIND_BY_TRAIN:
      return Pts_TrainBranch(c, t);
    case PTS_KIND_BY_SIGNALS:
      return Pts_SignalBranch(c);
    case PTS_KIND_BY_LINE1:
    case PTS_KIND_BY_LINE2:
    case PTS_KIND_BY_LINE3:
      return Pts_LineBranch(c, t, 0, record);
  }
  return 0;
}

// ---------------------------------------------------------------- train movement

u32 Pts_EntryConnector(u32 directionCode) { return (directionCode & 0x55) ? directionCode << 1 : directionCode >> 1; }

// The exit word of a branch 1..branches (with its facing cap), the waiting
// words of answers 4 and 5, else 0.
static u32 Pts_ExitOf(const TurnoutController* c, u32 answer, u32 branches, u32* cap) {
  u32 exit = 0, facing = 0;
  // No branch means wait and a user stop means stop, both with cap 0. Branch 3 needs branches ==
  // 3, so for parts, which have two branches, it gives 0.
  if (answer == PTS_NO_BRANCH) exit = PTS_EXIT_WAIT;
  else if (answer == PTS_USER_STOPPED) exit = PTS_EXIT_STOPPED;
  else if (answer == 1) exit = c->Exit1, facing = c->FacingCap1;
  else if (answer == 2) exit = c->Exit2, facing = c->FacingCap2;
  else if (answer == 3 && branches == 3) exit = c->Exit3, facing = c->FacingCap3;
  if (cap) *cap = facing;
  return exit;
}

u32 Pts_ChooseExit(TrainRec* t, i32 x, i32 y, i32 level, u32* cap) {
  // The cap is cleared first, so a missing controller leaves 0 in it.
  if (cap) *cap = 0;
  // Only the main controller, part 0, decides here.
  TurnoutController* c = Pts_FindAt(x, y, level, 0);
  return c ? Pts_ExitOf(c, Pts_ChooseBranch(c, t), 3, cap) : 0;
}

u32 Pts_ChooseExitPart(TrainRec* t, i32 x, i32 y, i32 level, u32 directionCode, u32* cap) {
  if (cap) *cap = 0;
  // The part is the one whose entry is the connector the train comes through, and it has two
  // branches.
  TurnoutController* c = Pts_FindPartByEntry(x, y, level, Pts_EntryConnector(directionCode));
  return c ? Pts_ExitOf(c, Pts_ChooseBranch(c, t), 2, cap) : 0;
}

static u32 Pts_PeekExitOf(TurnoutController* c, TrainRec* t, int record, u32 branches) {
  if (!c) return 0;
  const u32 answer = Pts_PeekBranch(c, t, record);
  const u32 b = answer & ~u32(PTS_MAY_CHANGE);
  // A look-ahead that finds no branch returns the wait word, without the may-change mark.
  if (b == PTS_NO_BRANCH) return PTS_EXIT_WAIT;
  const u32 exit = b <= 3 ? Pts_ExitOf(c, b, branches, nullptr) : 0;
  // A valid exit carries the answer's may-change mark; an unset exit or an out-of-range branch
  // gives 0.
  return exit ? exit | (answer & PTS_MAY_CHANGE) : 0;
}

u32 Pts_PeekExit(TrainRec* t, i32 x, i32 y, i32 level, int record) {
  return Pts_PeekExitOf(Pts_FindAt(x, y, level, 0), t, record, 3);
}

u32 Pts_PeekExitPart(TrainRec* t, i32 x, i32 y, i32 level, int record, u32 directionCode) {
  return Pts_PeekExitOf(Pts_FindPartByEntry(x, y, level, Pts_EntryConnector(directionCode)), t, record, 2);
}

u32 Pts_ExitForDirection(i32 x, i32 y, i32 level, u32 directionCode) {
  const TurnoutController* c = Pts_FindAt(x, y, level, 0);
  const u32 entry = Pts_EntryConnector(directionCode);
  // A trailing train enters through one of the exits and gets that exit's trailing cap. Exit1 is
  // tried first, and the result is 0 when no exit matches or no controller is there.
  if (!c || !entry) return 0;
  if (entry == c->Exit1) return c->TrailingCap1;
  if (entry == c->Exit2) return c->TrailingCap2;
  if (entry == c->Exit3) return c->TrailingCap3;
  return 0;
}

int Pts_ClearRecordedBranch(i32 x, i32 y, i32 level) {
  int found = 0;
  for (TurnoutController* c = s_ptsBuckets[x & (PTS_BUCKETS - 1)]; c; c = c->NextInBucket) {
    if (!Pts_AtCell(c, x, y, level)) continue;
    found = 1;
    // Every line-kind controller at the cell loses its recorded branch. The result is 0 when any
    // controller was there and 1 when none was.
    if (Pts_IsLineKind(c->Kind)) Pts_KindData<PtsByLineData>(c)->RecordFlags &= PTS_RECORD_KEEP;
  }
  return found ? 0 : 1;
}

// ---------------------------------------------------------------- clock

void Pts_ClockHook(void) {
  const u32 now = Clk_Now();
  for (TurnoutController* c = s_ptsFirst; c; c = c->Next) {
    if (c->Kind != PTS_KIND_CYCLIC) continue;
    PtsCyclicData* d = Pts_KindData<PtsCyclicData>(c);
    for (int i = 0; i < 3; ++i) {
      const u32 at = d->ResetTime[i];
      // A reset fires when the top byte of its time shares a bit with the clock's top byte and the
      // low 24 bits are equal; a time of 0 is off. When several resets fire at the same moment,
      // the last one's value is kept.
      if (!at || !((at >> 24) & (now >> 24)) || (at & 0xFFFFFF) != (now & 0xFFFFFF)) continue;
      // No train keeps a path that the new count would send elsewhere.
      Trn_ReleaseCutReservations(c->X, c->Y, c->Level, c->X, c->Y, c->Level, 0);
      d->Counter = d->ResetValue[i];
    }
  }
}

// ---------------------------------------------------------------- reference hooks

void Pts_OnLineDeleted(u32 line) {
  int changed = 0;
  for (TurnoutController* c = s_ptsFirst; c; c = c->Next) {
    if (!Pts_IsLineKind(c->Kind)) continue;
    for (int i = 0; i < 3; ++i) {
      const u32 count = Pts_ListCount(c, i);
      // Lin_ListRemove returns the words left, and an unchanged count means the line was not in
      // the list. Place lists are left alone.
      const i32 left = Lin_ListRemove(Pts_ListWords(c, i), i32(count), line, 1);
      if (u32(left) == count) continue;
      Pts_ShrinkList(c, i, u32(left));
      changed = 1;
    }
  }
  if (changed) Lay_MarkModified();
}

int Pts_OnLineCopied(u32 newLine, u32 oldLine) {
  int result = 0;
  // grown holds one grown line list at a time and is copied into words at once.
  u32 grown[LINE_LIST_MAX];
  for (TurnoutController* c = s_ptsFirst; c; c = c->Next) {
    if (!Pts_IsLineKind(c->Kind)) continue;
    // Room for every list as it is and for three grown line lists.
    u32* words = static_cast<u32*>(Heap_Alloc((Pts_ListTotal(c) + 3 * LINE_LIST_MAX) * 4));
    // A controller that gets no memory is skipped but still makes the result 1.
    if (!words) {
      result = 1;
      continue;
    }
    u32 counts[6], at = 0;
    int any = 0;
    for (int i = 0; i < 6; ++i) {
      const u32 count = Pts_ListCount(c, i);
      const u32* list = Pts_ListWords(c, i);
      i32 out = 0;
      // Only non-empty line lists of at most LINE_LIST_MAX words can grow; place lists and longer
      // lists are copied as they are.
      if (i < 3 && count > 0 && count <= LINE_LIST_MAX)
        Lin_ListAddBeside(list, i32(count), grown, &out, newLine, oldLine);
      // A list that grew is taken from grown; any other list keeps its words and count.
      if (u32(out) > count) {
        list = grown;
        any = 1;
      } else {
        out = i32(count);
      }
      Mem_Copy(words + at, list, out * 4);
      counts[i] = u32(out);
      at += counts[i];
    }
    if (any) {
      // The result is 1 even when rebuilding fails for lack of memory, and then the old record
      // stays.
      result = 1;
      // The walk goes on from the new block, since the old one is freed; the rebuild keeps the
      // recorded branch.
      if (TurnoutController* rebuilt = Pts_Rebuild(c, words, counts, Pts_KindData<PtsByLineData>(c)->RecordFlags))
        c = rebuilt;
    }
    Heap_Free(words);
  }
  if (result) Lay_MarkModified();
  return result;
}

void Pts_OnDepotPlaceDeleted(u32 depot, u32 place) {
  int changed = 0;
  for (TurnoutController* c = s_ptsFirst; c; c = c->Next) {
    if (!Pts_IsLineKind(c->Kind)) continue;
    for (int i = 3; i < 6; ++i) {
      const u32 count = Pts_ListCount(c, i);
      // Only place lists 4..6 hold depot and place pairs.
      const i32 left = Lin_PairListRemove(Pts_ListWords(c, i), i32(count), depot, place);
      if (u32(left) == count) continue;
      Pts_ShrinkList(c, i, u32(left));
      changed = 1;
    }
  }
  if (changed) Lay_MarkModified();
}

void Pts_OnDepotPlaceStored(u32 depot, u32 oldPlace, u32 newPlace) {
  int changed = 0;
  for (TurnoutController* c = s_ptsFirst; c; c = c->Next) {
    if (!Pts_IsLineKind(c->Kind)) continue;
    for (int i = 3; i < 6; ++i) {
      u32* w = Pts_ListWords(c, i);
      const u32 count = Pts_ListCount(c, i);
      // Pairs are read two words at a time, and a stray last word is skipped. Every pair of the
      // depot with the old place takes the new place.
      for (u32 k = 0; k + 1 < count; k += 2)
        if (w[k] == depot && w[k + 1] == oldPlace) {
          w[k + 1] = newPlace;
          changed = 1;
        }
    }
  }
  if (changed) Lay_MarkModified();
}

// 1 when the list holds the id, as itself or negated.
static int Pts_SignalListHolds(const PtsSignalList& l, u32 id) {
  for (u32 k = 0; k < l.Count; ++k) {
    const u32 v = l.Ids[k];
    // 0u - v matches an id stored negated: for id 7 stored as -7, 0 - (-7) gives 7.
    if (v == id || 0u - v == id) return 1;
  }
  return 0;
}

// The lists of a kind-15 controller that count: list 3 only with Exit3.
static int Pts_SignalListsUsed(const TurnoutController* c) { return c->Exit3 ? 3 : 2; }

static int Pts_HoldsSignal(const TurnoutController* c, u32 id) {
  if (c->Kind != PTS_KIND_BY_SIGNALS) return 0;
  const PtsBySignalsData* d = Pts_KindData<PtsBySignalsData>(c);
  for (int i = 0; i < Pts_SignalListsUsed(c); ++i)
    if (Pts_SignalListHolds(d->List[i], id)) return 1;
  return 0;
}

int Pts_HoldsInstallation(const TurnoutController* c, u32 id) { return Pts_HoldsSignal(c, id); }

void Pts_OnInstallationDeleted(u32 id) {
  int changed = 0;
  for (TurnoutController* c = s_ptsFirst; c; c = c->Next) {
    if (c->Kind != PTS_KIND_BY_SIGNALS) continue;
    PtsBySignalsData* d = Pts_KindData<PtsBySignalsData>(c);
    for (int i = 0; i < Pts_SignalListsUsed(c); ++i)
      if (Pts_SignalListHolds(d->List[i], id)) {
        // A list that holds the id is emptied whole, and an empty list counts as on in
        // Pts_SignalBranch.
        d->List[i].Count = 0;
        changed = 1;
      }
  }
  if (changed) Lay_MarkModified();
}

u32 Pts_CountInstallationUse(u32 id) {
  u32 n = 0;
  // Counts controllers, not lists or entries.
  for (const TurnoutController* c = s_ptsFirst; c; c = c->Next) n += u32(Pts_HoldsSignal(c, id));
  return n;
}

int Pts_InstallationUsedInBox(u32 id, i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2) {
  for (const TurnoutController* c = s_ptsFirst; c; c = c->Next)
    if (Pts_HoldsSignal(c, id) && Pts_InBox(c, x1, y1, level1, x2, y2, level2)) return 1;
  return 0;
}

int Pts_NextWithLineInBox(u32 line, i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2, i32* x, i32* y, i32* level,
                          u32* id) {
  // An *x of -1 resumes behind the last match, and any other value starts at the head.
  TurnoutController* c = *x == -1 ? s_lineNext : s_ptsFirst;
  for (; c; c = c->Next) {
    if (!Pts_IsLineKind(c->Kind) || !Pts_InBox(c, x1, y1, level1, x2, y2, level2)) continue;
    int holds = 0;
    // Only line lists 1..3 are searched.
    for (int i = 0; i < 3 && !holds; ++i)
      holds = Lin_ListContains(Pts_ListWords(c, i), i32(Pts_ListCount(c, i)), line) != 0;
    if (!holds) continue;
    // The cursor moves behind the match. *x now holds the match's column, so the caller must set
    // it to -1 itself to resume.
    s_lineNext = c->Next;
    *x = c->X;
    if (y) *y = c->Y;
    if (level) *level = c->Level;
    if (id) *id = c->Id;
    return 1;
  }
  // At the end the cursor becomes null, so a later resume finds nothing.
  s_lineNext = nullptr;
  return 0;
}

// ---------------------------------------------------------------- region hooks

void Pts_MoveBlock(i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2, i32 dx, i32 dy, i32 dlevel) {
  for (TurnoutController* c = s_ptsFirst; c; c = c->Next) {
    if (!Pts_InBox(c, x1, y1, level1, x2, y2, level2)) continue;
    // Only the bucket depends on the position, so the sorted list needs no change; the record is
    // unlinked before X changes.
    Pts_UnlinkBucket(c);
    c->X += dx;
    c->Y += dy;
    c->Level += dlevel;
    Pts_LinkBucket(c);
  }
}

void Pts_ScaleBlock(const RegionBox* b, const RegionScale* k) {
  for (TurnoutController* c = s_ptsFirst; c; c = c->Next) {
    if (!Pts_InBox(c, b->x1, b->y1, b->level1, b->x2, b->y2, b->level2)) continue;
    i32 nx = c->X, ny = c->Y;
    // Trn_ScaleRegionPos writes the new position into nx and ny; the level stays the same.
    Trn_ScaleRegionPos(b->x1, b->y1, c->X, &ny, &nx, k->divY, k->mulY, k->divX, k->mulX, c->Level, c->Y);
    Pts_UnlinkBucket(c);
    c->X = nx;
    c->Y = ny;
    Pts_LinkBucket(c);
  }
}

static void Pts_DeleteInBox(i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2) {
  for (TurnoutController* c = s_ptsFirst; c;) {
    // next is read before c may be freed.
    TurnoutController* next = c->Next;
    if (Pts_InBox(c, x1, y1, level1, x2, y2, level2)) Pts_Destroy(c);
    c = next;
  }
}

// ---------------------------------------------------------------- region operations

static int Pts_RegionMove(const RegionBox* b, i32 dx, i32 dy, i32 dl) {
  Pts_MoveBlock(b->x1, b->y1, b->level1, b->x2, b->y2, b->level2, dx, dy, dl);
  // Always returns 0.
  return 0;
}

static int Pts_RegionScale(const RegionBox* b, const RegionScale* k) {
  Pts_ScaleBlock(b, k);
  return 0;
}

static int Pts_RegionDelete(const RegionBox* b) {
  Pts_DeleteInBox(b->x1, b->y1, b->level1, b->x2, b->y2, b->level2);
  return 0;
}

const RegionOps* Pts_RegionOps(void) {
  // Only move, scale and delete are provided; the first three entries are empty.
  static const RegionOps ops = {nullptr, 0, nullptr, Pts_RegionMove, Pts_RegionScale, Pts_RegionDelete};
  return &ops;
}

static i32 Pts_CountLineInBox(LineId id, i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2, int firstOnly) {
  i32 n = 0, x = 0, y, level;
  u32 controller;
  // The first call starts at the head because x is 0, and each later call resumes behind the last
  // match because x is set to -1.
  while (Pts_NextWithLineInBox(id, x1, y1, level1, x2, y2, level2, &x, &y, &level, &controller)) {
    // With firstOnly the count stops at the first match, so the answer is 0 or 1.
    if (++n && firstOnly) break;
    x = -1;
  }
  return n;
}

const LinModuleHooks* Pts_LineHooks(void) {
  // Handlers for a copied line, a deleted line, and counting a line's uses in a box.
  static const LinModuleHooks lines = {Pts_OnLineCopied, Pts_OnLineDeleted, Pts_CountLineInBox};
  return &lines;
}
