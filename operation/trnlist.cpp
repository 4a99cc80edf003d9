#include "operation/trnlist.h"

#include "operation/sndcat.h"
#include "operation/trnmove.h"
#include "operation/trnrev.h"
#include "operation/trnsound.h"

#include "model/line.h"
#include "operation/tprun.h"
#include "operation/trn.h"
#include "platform/check.h"
#include "platform/heap.h"

// ---------------------------------------------------------------- state

static TrainRec* s_trnListFirst;
static u32 s_trnListCount;

// Heads and tails of the state lists, indexed by TrnStateList.
enum { TRN_LIST_SLOTS = TRN_LIST_RETRY_LAST + 1 };
static TrainRec* s_head[TRN_LIST_SLOTS];
static TrainRec* s_tail[TRN_LIST_SLOTS];

TrnMovingArray g_trnMoving;

static TrainRec* s_bucket[TRN_MARKER_BUCKETS];
static TrainRec* s_bucketFound[TRN_MARKER_BUCKETS];  // in its bucket, or null
static i32 s_markerCounter;
static i32 s_trnListRetryPhase;

// ---------------------------------------------------------------- lines

// Lines in table order; a line not in the table (none while a layout's
// trains are read before its lines) after every line that is, by id.
int TrnList_CompareLines(u32 a, u32 b) {
  if (a == b) return 0;
  const int order = Lin_CompareOrder(a, b);
  if (order == 1) return -1;
  if (order == 2) return 1;
  const i32 ia = Lin_IndexOf(a), ib = Lin_IndexOf(b);
  if (ia >= 0) return -1;
  if (ib >= 0) return 1;
  return a < b ? -1 : 1;
}

static int TrnList_CompareKeys(const TrainRec* a, const TrainRec* b) {
  const int c = TrnList_CompareLines(a->Line, b->Line);
  if (c) return c;
  return a->Number < b->Number ? -1 : a->Number > b->Number ? 1 : 0;
}

// ---------------------------------------------------------------- all trains

u32 Trn_GetCount(void) { return s_trnListCount; }
void TrnList_SetCount(u32 n) { s_trnListCount = n; }
TrainRec* TrnList_GetFirst(void) { return s_trnListFirst; }
void TrnList_SetFirst(TrainRec* train) { s_trnListFirst = train; }

TrainRec* TrnList_FindSorted(u32 line, i32 number, int* exists) {
  if (exists) *exists = 0;
  TrainRec* prev = nullptr;
  for (TrainRec* t = s_trnListFirst; t; prev = t, t = t->Next) {
    const int c = TrnList_CompareLines(t->Line, line);
    if (c > 0) break;
    if (c < 0) continue;
    if (number == 0 || t->Number == number) {
      if (exists) *exists = 1;
      return t;
    }
    if (t->Number > number) break;
  }
  return prev;
}

void TrnList_LinkAfter(TrainRec* prev, TrainRec* train) {
  if (prev) {
    train->Next = prev->Next;
    prev->Next = train;
  } else {
    train->Next = s_trnListFirst;
    s_trnListFirst = train;
  }
  s_trnListCount++;
}

int TrnList_InsertSorted(TrainRec* train) {
  TrainRec* prev = nullptr;
  for (TrainRec* t = s_trnListFirst; t; prev = t, t = t->Next) {
    const int c = TrnList_CompareKeys(t, train);
    if (c == 0) return 1;
    if (c > 0) break;
  }
  TrnList_LinkAfter(prev, train);
  return 0;
}

int TrnList_Insert(TrainRec* train) {
  if (TrnList_InsertSorted(train)) return 1;
  TrnList_EnterStateList(train);
  return 0;
}

void TrnList_UnlinkSorted(TrainRec* train) {
  TrainRec* prev = nullptr;
  for (TrainRec* t = s_trnListFirst; t; prev = t, t = t->Next) {
    if (t != train) continue;
    if (prev) prev->Next = t->Next;
    else s_trnListFirst = t->Next;
    train->Next = nullptr;
    s_trnListCount--;
    return;
  }
}

void TrnList_Remove(TrainRec* train) {
  TrnList_UnlinkSorted(train);
  TrnList_UnlinkMarker(train);
  TrnList_UnlinkState(train);
}

// Stable merge sort of the list of all trains: the order repeated swaps of
// neighbours would reach, in n log n.
static TrainRec* TrnList_Merge(TrainRec* a, TrainRec* b) {
  TrainRec head;
  TrainRec* tail = &head;
  while (a && b) {
    if (TrnList_CompareKeys(b, a) < 0) {
      tail->Next = b;
      b = b->Next;
    } else {
      tail->Next = a;
      a = a->Next;
    }
    tail = tail->Next;
  }
  tail->Next = a ? a : b;
  return head.Next;
}

void TrnList_SortAll(void) {
  if (s_trnListCount < 2) return;
  // Bottom-up: runs of width 1, 2, 4, ... merged pairwise.
  for (u32 width = 1;; width *= 2) {
    TrainRec* rest = s_trnListFirst;
    TrainRec* out = nullptr;
    TrainRec* outTail = nullptr;
    u32 merges = 0;
    while (rest) {
      TrainRec* a = rest;
      TrainRec* t = a;
      for (u32 i = 1; i < width && t->Next; ++i) t = t->Next;
      TrainRec* b = t->Next;
      t->Next = nullptr;
      t = b;
      for (u32 i = 1; i < width && t && t->Next; ++i) t = t->Next;
      if (t) {
        rest = t->Next;
        t->Next = nullptr;
      } else {
        rest = nullptr;
      }
      TrainRec* merged = TrnList_Merge(a, b);
      if (outTail) outTail->Next = merged;
      else out = merged;
      outTail = merged;
      while (outTail->Next) outTail = outTail->Next;
      merges++;
    }
    TrnList_SetFirst(out);
    if (merges <= 1) break;
  }
}

// ---------------------------------------------------------------- the moving array

// Room for the trains with as much again free, half before the first and half
// after the last: trains join the moving list at its head and at its tail.
enum : u32 { TRN_MOVING_SPARE = 32 };

u32 TrnList_PassedThrough(u32 slot) {
  const TrnMovingArray& m = g_trnMoving;
  return !m.walking || slot < m.walkEnd ? m.tick : m.tick - 1;
}

u32 TrnList_MovingSlotOf(const TrainRec* train) {
  const TrnMovingArray& m = g_trnMoving;
  if (!m.valid || train->StateList != TRN_LIST_MOVING) return TRN_NONE;
  const u32 k = train->MovingSlot;
  return k >= m.begin && k < m.end && m.slots[k] == train ? k : TRN_NONE;
}

// The ticks passed over since the record was exact.
i32 TrnList_ExactCountdown(const TrainRec* train) {
  const u32 k = TrnList_MovingSlotOf(train);
  return k == TRN_NONE ? train->StepCountdown : TrnList_LaggedMotion(train, TrnList_PassedThrough(k)).countdown;
}

i32 TrnList_ExactSubCell(const TrainRec* train) {
  const u32 k = TrnList_MovingSlotOf(train);
  return k == TRN_NONE ? train->SubCellOffset : TrnList_LaggedMotion(train, TrnList_PassedThrough(k)).offset;
}

static void TrnList_SyncSlot(TrainRec* train, u32 slot) { TrnList_CatchUp(train, TrnList_PassedThrough(slot)); }

void TrnList_SyncCountdown(TrainRec* train) {
  const u32 k = TrnList_MovingSlotOf(train);
  if (k != TRN_NONE) TrnList_SyncSlot(train, k);
}

// A visit of the slot by the next walk that reaches it.
static void TrnList_VisitSoon(u32 slot) {
  g_trnMoving.due[slot] = g_trnMoving.tick;
  g_trnMoving.woken++;
}

void TrnList_WakeMoving(TrainRec* train) {
  const u32 k = TrnList_MovingSlotOf(train);
  if (k != TRN_NONE) TrnList_VisitSoon(k);
}

void TrnList_MarkCountdownExact(TrainRec* train) {
  const u32 k = TrnList_MovingSlotOf(train);
  if (k == TRN_NONE) return;
  train->MovingSince = TrnList_PassedThrough(k);
  TrnList_VisitSoon(k);
}

void TrnList_VisitAllMoving(void) {
  TrnMovingArray& m = g_trnMoving;
  if (!m.valid) return;
  for (u32 k = m.begin; k < m.end; ++k) m.due[k] = m.tick;
  m.woken++;
}

void TrnList_WakeAllMoving(void) {
  TrnMovingArray& m = g_trnMoving;
  if (!m.valid) return;
  for (u32 k = m.begin; k < m.end; ++k) {
    if (!m.slots[k]) continue;
    TrnList_SyncSlot(m.slots[k], k);
    m.due[k] = m.tick;
  }
  m.woken++;
}

// A slot just filled: its train was set moving with an exact countdown, and
// is visited by the first walk that reaches it.
static void TrnList_FillSlot(u32 slot, TrainRec* train) {
  TrnMovingArray& m = g_trnMoving;
  train->MovingSlot = slot;
  m.slots[slot] = train;
  train->MovingSince = TrnList_PassedThrough(slot);
  TrnList_VisitSoon(slot);
}

static void TrnList_DropMovingArray(void) {
  TrnMovingArray& m = g_trnMoving;
  // Without the array every tick visits every train: no countdown may lag.
  if (m.valid)
    for (u32 k = m.begin; k < m.end; ++k)
      if (m.slots[k]) TrnList_SyncSlot(m.slots[k], k);
  if (m.slots) Heap_Free(m.slots);
  m.slots = nullptr;
  m.due = nullptr;
  m.begin = m.end = m.capacity = m.live = 0;
  m.valid = 0;
  m.changes++;
}

// Lays the array out afresh from the list (a walk of every moving train),
// each train taking its visit and lag along; a train new to the array (the
// one just linked at an end) is filled as new. A walk under way keeps its
// place: the first slot not passed becomes the new slot of the first train
// of the old array not passed. On failure the array is dropped: the list
// goes on alone.
static int TrnList_RebuildMoving(void) {
  TrnMovingArray& m = g_trnMoving;
  u32 n = 0;
  for (const TrainRec* t = s_head[TRN_LIST_MOVING]; t; t = t->NextInState) n++;
  const u32 room = n / 2 + TRN_MOVING_SPARE;
  const u64 capacity = u64(n) + 2 * u64(room);
  const u64 bytes = capacity * (sizeof(TrainRec*) + sizeof(u32));
  void* block = bytes < 0x7FFFFFFFu ? Heap_Alloc(u32(bytes)) : nullptr;
  if (!block) {
    TrnList_DropMovingArray();
    return 0;
  }
  TrainRec** slots = static_cast<TrainRec**>(block);
  u32* due = reinterpret_cast<u32*>(slots + capacity);
  const int had = m.valid;
  u32 walkEnd = TRN_NONE, afterCarried = room;
  u32 k = room;
  for (TrainRec* t = s_head[TRN_LIST_MOVING]; t; t = t->NextInState, ++k) {
    const u32 old = had ? TrnList_MovingSlotOf(t) : TRN_NONE;
    if (old != TRN_NONE) {
      due[k] = m.due[old];
      afterCarried = k + 1;
      if (walkEnd == TRN_NONE && old >= m.walkEnd) walkEnd = k;
    }
    slots[k] = t;
  }
  // Each train new to the array still has its old slot number; it is told
  // from the others before the numbers are given out.
  const TrnMovingArray before = m;
  m.slots = slots;
  m.due = due;
  m.capacity = u32(capacity);
  m.begin = room;
  m.end = room + n;
  m.walkEnd = walkEnd == TRN_NONE ? afterCarried : walkEnd;
  for (k = m.begin; k < m.end; ++k) {
    TrainRec* t = slots[k];
    const int carried = had && t->StateList == TRN_LIST_MOVING && t->MovingSlot >= before.begin &&
                        t->MovingSlot < before.end && before.slots[t->MovingSlot] == t;
    if (carried) t->MovingSlot = k;
    else TrnList_FillSlot(k, t);
  }
  if (before.slots) Heap_Free(before.slots);
  m.live = n;
  m.valid = 1;
  m.changes++;
  return 1;
}

int TrnList_PrepareMoving(void) {
  TrnMovingArray& m = g_trnMoving;
  if (!m.valid) {
    if (!s_head[TRN_LIST_MOVING]) return 0;
    return TrnList_RebuildMoving();
  }
  if (m.end - m.begin > 2 * m.live + TRN_MOVING_SPARE) return TrnList_RebuildMoving();
  return 1;
}

// The train has just become the head of the moving list.
static void TrnList_MovingAtHead(TrainRec* train) {
  TrnMovingArray& m = g_trnMoving;
  m.changes++;
  if (!m.valid) return;
  if (m.begin == 0) {
    TrnList_RebuildMoving();  // the list holds the train already
    return;
  }
  TrnList_FillSlot(--m.begin, train);
  m.live++;
}

// The train has just become the tail of the moving list.
static void TrnList_MovingAtTail(TrainRec* train) {
  TrnMovingArray& m = g_trnMoving;
  m.changes++;
  if (!m.valid) return;
  if (m.end == m.capacity) {
    TrnList_RebuildMoving();
    return;
  }
  TrnList_FillSlot(m.end++, train);
  m.live++;
}

// The train before this one in the moving list (null: it is the head), found
// in the array without walking the list.
static TrainRec* TrnList_MovingBefore(const TrainRec* train) {
  const TrnMovingArray& m = g_trnMoving;
  u32 k = train->MovingSlot;
  while (k > m.begin) {
    TrainRec* p = m.slots[--k];
    if (p) return p;
  }
  return nullptr;
}

// The train is leaving the moving list: its countdown is brought up to date,
// its slot empties (looked at again only far ahead), and the ends of the
// slots in use move past empty slots.
static void TrnList_MovingLeaves(TrainRec* train) {
  TrnMovingArray& m = g_trnMoving;
  m.changes++;
  if (!m.valid) return;
  const u32 k = train->MovingSlot;
  if (m.visiting == train) m.visiting = nullptr;
  TrnList_SyncSlot(train, k);
  m.slots[k] = nullptr;
  m.due[k] = m.tick + TRN_VISIT_FAR;
  m.live--;
  while (m.begin < m.end && !m.slots[m.begin]) m.begin++;
  while (m.end > m.begin && !m.slots[m.end - 1]) m.end--;
}

int TrnList_CheckMoving(void) {
  const TrnMovingArray& m = g_trnMoving;
  if (!m.valid) return 1;
  u32 k = m.begin, n = 0;
  for (const TrainRec* t = s_head[TRN_LIST_MOVING]; t; t = t->NextInState, ++k, ++n) {
    while (k < m.end && !m.slots[k]) ++k;
    if (k >= m.end || m.slots[k] != t || t->MovingSlot != k || t->StateList != TRN_LIST_MOVING) return 0;
  }
  for (; k < m.end; ++k)
    if (m.slots[k]) return 0;
  return n == m.live && m.end <= m.capacity;
}

// ---------------------------------------------------------------- plain list links

// A train is in one state list at most: linking it anywhere takes it out of
// the list it is in first.
static void TrnList_PushOn(u32 list, TrainRec* train) {
  if (train->StateList != TRN_LIST_NONE) TrnList_UnlinkState(train);
  train->NextInState = s_head[list];
  s_head[list] = train;
  if (!s_tail[list]) s_tail[list] = train;
  train->StateList = list;
  if (list == TRN_LIST_MOVING) TrnList_MovingAtHead(train);
}

static void TrnList_AppendTo(u32 list, TrainRec* train) {
  if (train->StateList != TRN_LIST_NONE) TrnList_UnlinkState(train);
  train->NextInState = nullptr;
  if (s_tail[list]) s_tail[list]->NextInState = train;
  else s_head[list] = train;
  s_tail[list] = train;
  train->StateList = list;
  if (list == TRN_LIST_MOVING) TrnList_MovingAtTail(train);
}

static void TrnList_UnlinkAfter(u32 list, TrainRec* prev, TrainRec* train) {
  if (prev) prev->NextInState = train->NextInState;
  else s_head[list] = train->NextInState;
  if (s_tail[list] == train) s_tail[list] = prev;
  train->NextInState = nullptr;
  train->StateList = TRN_LIST_NONE;
}

// 1 when the train was in the list and is out of it now. A moving train's
// predecessor comes from the array: with thousands of moving trains a walk
// of the list for it would cost a wait on each record.
static int TrnList_UnlinkFrom(u32 list, TrainRec* train) {
  if (train->StateList != list) return 0;
  if (list == TRN_LIST_MOVING && g_trnMoving.valid) {
    TrainRec* prev = TrnList_MovingBefore(train);
    ORBA_CHECK(prev ? prev->NextInState == train : s_head[list] == train);
    TrnList_MovingLeaves(train);
    TrnList_UnlinkAfter(list, prev, train);
    return 1;
  }
  TrainRec* prev = nullptr;
  for (TrainRec* t = s_head[list]; t; prev = t, t = t->NextInState) {
    if (t != train) continue;
    if (list == TRN_LIST_MOVING) TrnList_MovingLeaves(train);
    TrnList_UnlinkAfter(list, prev, train);
    return 1;
  }
  return 0;
}

TrainRec* TrnList_StateHead(u32 list) { return list < TRN_LIST_SLOTS ? s_head[list] : nullptr; }

// ---------------------------------------------------------------- count-down lists

// Inserts by delta: behind every train whose total wait is at most the
// train's, the successor's delta lowered by what is left.
static void TrnList_AddDelta(u32 list, TrainRec* train) {
  const i32 wait = train->WaitLeft;
  if (train->StateList != TRN_LIST_NONE) TrnList_UnlinkState(train);
  i32 left = wait < 0 ? 0 : wait;
  TrainRec* prev = nullptr;
  TrainRec* cur = s_head[list];
  while (cur && cur->WaitLeft <= left) {
    left -= cur->WaitLeft;
    prev = cur;
    cur = cur->NextInState;
  }
  train->WaitLeft = left;
  train->NextInState = cur;
  if (prev) prev->NextInState = train;
  else s_head[list] = train;
  if (!cur) s_tail[list] = train;
  else cur->WaitLeft -= left;
  train->StateList = list;
}

static i32 TrnList_Remaining(u32 list, const TrainRec* train) {
  if (train->StateList != list) return 0;
  i32 sum = 0;
  for (const TrainRec* t = s_head[list]; t; t = t->NextInState) {
    sum += t->WaitLeft;
    if (t == train) return sum;
  }
  return 0;
}

static void TrnList_UnlinkDelta(u32 list, TrainRec* train) {
  if (train->StateList != list) return;
  const i32 remaining = TrnList_Remaining(list, train);
  const i32 delta = train->WaitLeft;
  TrainRec* next = train->NextInState;
  if (!TrnList_UnlinkFrom(list, train)) return;
  if (next) next->WaitLeft += delta;
  train->WaitLeft = remaining;
}

i32 TrnList_StopRemaining(const TrainRec* train) { return TrnList_Remaining(TRN_LIST_STOP, train); }
i32 TrnList_ReverseWaitRemaining(const TrainRec* train) { return TrnList_Remaining(TRN_LIST_REVERSE_WAIT, train); }
i32 TrnList_StopSoundRemaining(const TrainRec* train) { return TrnList_Remaining(TRN_LIST_STOP_SOUND, train); }

// ---------------------------------------------------------------- named lists

static void TrnList_RequestDepartSound(TrainRec* train) { Trn_RequestSound(train, train->DepartSound, -1); }
static u32 TrnList_StopSoundDuration(const TrainRec* train) { return Snd_GetDuration(train->StopSound); }

static void TrnList_StartMoving(TrainRec* train) {
  train->Speed = 0;
  train->StepInterval = 0;
  train->StepCountdown = 0;
  train->WaitTicks = 0;
  if (Trn_GetFollowed() == train) Trn_MarkFollowedMoved();
  TrnList_RequestDepartSound(train);
}

void TrnList_PushMoving(TrainRec* train) {
  TrnList_PushOn(TRN_LIST_MOVING, train);
  TrnList_StartMoving(train);
}

void TrnList_AppendMoving(TrainRec* train) {
  TrnList_AppendTo(TRN_LIST_MOVING, train);
  TrnList_StartMoving(train);
}

void TrnList_PushOffTrack(TrainRec* train) { TrnList_PushOn(TRN_LIST_OFF_TRACK, train); }
void TrnList_PushHeld(TrainRec* train) { TrnList_PushOn(TRN_LIST_HELD, train); }
void TrnList_AddStop(TrainRec* train) { TrnList_AddDelta(TRN_LIST_STOP, train); }
void TrnList_AddReverseWait(TrainRec* train) { TrnList_AddDelta(TRN_LIST_REVERSE_WAIT, train); }
void TrnList_AddStopSoundWait(TrainRec* train) { TrnList_AddDelta(TRN_LIST_STOP_SOUND, train); }

// A stop or hold that ends with reversing turns the train as a buffer stop
// does before it moves on; a driving user's train keeps its order.
void Trn_ReverseAfterStop(TrainRec* train) {
  if (!(train->StateFlags & TRN_STOP_REVERSE)) return;
  train->StateFlags &= ~TRN_STOP_REVERSE;
  const TrainCell at = Trn_Cells(train)[0];
  if (Trn_Reverse(train, 1, (train->StateFlags & TRN_USER_DRIVEN) != 0)) return;
  // A train no longer than a cell keeps its head in the stop's cell, half
  // way along it: run on from there, it would reach the cell's end again
  // and stop a second time, the other way. It stands at that end at once
  // and leaves the stop it has served.
  const TrainCell& head = Trn_Cells(train)[0];
  if (head.X == at.X && head.Y == at.Y && head.Level == at.Level) train->SubCellOffset = 0;
}

void TrnList_AddStopSound(TrainRec* train) {
  const u32 ms = train->StopSound == TRN_NONE ? 0 : TrnList_StopSoundDuration(train);
  if (ms > 0) {
    train->StateFlags |= TRN_STOP_SOUND;
    train->WaitLeft = i32(ms / 1000);
    Trn_RequestSound(train, train->StopSound, -1);
    TrnList_AddStopSoundWait(train);
    return;
  }
  train->StateFlags &= ~TRN_STOP_SOUND;
  train->WaitLeft = 0;
  Trn_ReverseAfterStop(train);
  TrnList_PushMoving(train);
  Trn_RedrawCells(train, 0);
}

void TrnList_AddRetry(TrainRec* train) {
  s_trnListRetryPhase = s_trnListRetryPhase >= TRN_RETRY_LISTS - 1 ? 0 : s_trnListRetryPhase + 1;
  TrnList_AppendTo(TRN_LIST_RETRY + u32(s_trnListRetryPhase), train);
  train->Speed = 0;
  train->StepInterval = 0;
  if (Trn_GetFollowed() == train) Trn_MarkFollowedMoved();
}

void TrnList_UnlinkMoving(TrainRec* train) {
  if (!TrnList_UnlinkFrom(TRN_LIST_MOVING, train)) return;
  train->Speed = 0;
  train->StepInterval = 0;
  train->StepCountdown = 0;
  if (Trn_GetFollowed() == train) Trn_MarkFollowedMoved();
}

void TrnList_UnlinkOffTrack(TrainRec* train) { TrnList_UnlinkFrom(TRN_LIST_OFF_TRACK, train); }
void TrnList_UnlinkHeld(TrainRec* train) { TrnList_UnlinkFrom(TRN_LIST_HELD, train); }
void TrnList_UnlinkStop(TrainRec* train) { TrnList_UnlinkDelta(TRN_LIST_STOP, train); }
void TrnList_UnlinkReverseWait(TrainRec* train) { TrnList_UnlinkDelta(TRN_LIST_REVERSE_WAIT, train); }
void TrnList_UnlinkStopSound(TrainRec* train) { TrnList_UnlinkDelta(TRN_LIST_STOP_SOUND, train); }

void TrnList_UnlinkRetry(TrainRec* train) {
  const u32 list = train->StateList;
  if (list < TRN_LIST_RETRY || list > TRN_LIST_RETRY_LAST) return;
  if (!TrnList_UnlinkFrom(list, train)) return;
  train->RetryCount = 0;
  train->StateFlags &= ~(TRN_DEPOT_WAIT | TRN_BLOCKED);
  train->Speed = 0;
  train->StepInterval = 0;
  train->StepCountdown = 0;
  if (Trn_GetFollowed() == train) Trn_MarkFollowedMoved();
}

// ---------------------------------------------------------------- choosing a list

u32 TrnList_ListForFlags(u32 flags) {
  if (flags & (TRN_PAUSED | TRN_SET_ASIDE)) return TRN_LIST_NONE;
  if (flags & TRN_OFF_TRACK) return TRN_LIST_OFF_TRACK;
  if (flags & TRN_HELD) return TRN_LIST_HELD;
  if (flags & TRN_STOP_SOUND) return TRN_LIST_STOP_SOUND;
  if (flags & TRN_AT_STOP) return TRN_LIST_STOP;
  if (flags & TRN_REVERSE_WAIT) return TRN_LIST_REVERSE_WAIT;
  if (flags & (TRN_DEPOT_WAIT | TRN_BLOCKED)) return TRN_LIST_RETRY;
  return TRN_LIST_MOVING;
}

// Links the train into the list its flags choose; the moving, off-track and
// held lists take it at their head, or at their tail when atEnd.
static void TrnList_LinkStateAt(TrainRec* train, int atEnd) {
  if (train->StateList != TRN_LIST_NONE) TrnList_UnlinkState(train);
  const u32 list = TrnList_ListForFlags(train->StateFlags);
  switch (list) {
    case TRN_LIST_OFF_TRACK:
    case TRN_LIST_HELD:
      if (atEnd) TrnList_AppendTo(list, train);
      else TrnList_PushOn(list, train);
      break;
    case TRN_LIST_STOP_SOUND: TrnList_AddStopSoundWait(train); break;
    case TRN_LIST_STOP: TrnList_AddStop(train); break;
    case TRN_LIST_REVERSE_WAIT: TrnList_AddReverseWait(train); break;
    case TRN_LIST_RETRY: TrnList_AddRetry(train); break;
    case TRN_LIST_MOVING:
      if (atEnd) TrnList_AppendMoving(train);
      else TrnList_PushMoving(train);
      break;
    default: break;
  }
}

void TrnList_LinkState(TrainRec* train) { TrnList_LinkStateAt(train, 0); }

void TrnList_EnterStateList(TrainRec* train) {
  TrnList_LinkState(train);
  if (!(train->StateFlags & (TRN_OFF_TRACK | TRN_DEPOT_WAIT))) TrnList_AssignMarker(train);
}

void TrnList_EnterStateListAtEnd(TrainRec* train) {
  TrnList_LinkStateAt(train, 1);
  if (!(train->StateFlags & (TRN_OFF_TRACK | TRN_DEPOT_WAIT))) TrnList_AssignMarker(train);
}

void TrnList_UnlinkState(TrainRec* train) {
  const u32 list = train->StateList;
  switch (list) {
    case TRN_LIST_NONE: return;
    case TRN_LIST_MOVING: TrnList_UnlinkMoving(train); return;
    case TRN_LIST_OFF_TRACK: TrnList_UnlinkOffTrack(train); return;
    case TRN_LIST_HELD: TrnList_UnlinkHeld(train); return;
    case TRN_LIST_STOP: TrnList_UnlinkStop(train); return;
    case TRN_LIST_STOP_SOUND: TrnList_UnlinkStopSound(train); return;
    case TRN_LIST_REVERSE_WAIT: TrnList_UnlinkReverseWait(train); return;
    default:
      // Out of a retry list without ending the wait: the train keeps its
      // blocked or depot-wait state and goes back to a retry list when it is
      // linked again.
      if (TrnList_UnlinkFrom(list, train)) {
        train->Speed = 0;
        train->StepInterval = 0;
        train->StepCountdown = 0;
      }
      return;
  }
}

// ---------------------------------------------------------------- end moves

void Trn_EndStop(TrainRec* train) {
  train->StateFlags &= ~TRN_AT_STOP;
  TrnList_UnlinkStop(train);
  TrnList_AddStopSound(train);
}

void Trn_EndStopSound(TrainRec* train) {
  train->StateFlags &= ~TRN_STOP_SOUND;
  TrnList_UnlinkStopSound(train);
  Trn_ReverseAfterStop(train);
  TrnList_PushMoving(train);
  Trn_RedrawCells(train, 0);
}

void Trn_EndReverseWait(TrainRec* train) {
  train->StateFlags &= ~TRN_REVERSE_WAIT;
  TrnList_UnlinkReverseWait(train);
  TrnList_PushMoving(train);
}

static void TrnList_ReleaseTimetablePoint(const TrainRec* train) {
  const TrainCell& h = Trn_Cells(train)[0];
  Tp_ReleaseAtCell(h.X, h.Y, h.Level);
}

void Trn_ReleaseHeld(TrainRec* train, int release) {
  train->StateFlags &= ~TRN_HELD;
  TrnList_UnlinkHeld(train);
  TrnList_AddStopSound(train);
  if (release) TrnList_ReleaseTimetablePoint(train);
}

// ---------------------------------------------------------------- markers

void TrnList_AssignMarker(TrainRec* train) {
  TrnList_UnlinkMarker(train);
  s_markerCounter = s_markerCounter >= TRN_MARKER_BUCKETS - 1 ? 0 : s_markerCounter + 1;
  train->MarkerCode = u16(CELL_TRAIN_FIRST + s_markerCounter);
  train->MarkerLink = s_bucket[s_markerCounter];
  s_bucket[s_markerCounter] = train;
}

void TrnList_UnlinkMarker(TrainRec* train) {
  const u32 k = u32(train->MarkerCode) - CELL_TRAIN_FIRST;
  if (k >= TRN_MARKER_BUCKETS) return;
  TrainRec* prev = nullptr;
  for (TrainRec* t = s_bucket[k]; t; prev = t, t = t->MarkerLink) {
    if (t != train) continue;
    if (prev) prev->MarkerLink = t->MarkerLink;
    else s_bucket[k] = t->MarkerLink;
    train->MarkerLink = nullptr;
    if (s_bucketFound[k] == train) s_bucketFound[k] = nullptr;
    return;
  }
}

TrainRec* TrnList_Bucket(u32 k) { return k < TRN_MARKER_BUCKETS ? s_bucket[k] : nullptr; }

TrainRec* TrnList_BucketFound(u32 k) { return k < TRN_MARKER_BUCKETS ? s_bucketFound[k] : nullptr; }

void TrnList_SetBucketFound(u32 k, TrainRec* train) {
  if (k < TRN_MARKER_BUCKETS && train && u32(train->MarkerCode) - CELL_TRAIN_FIRST == k) s_bucketFound[k] = train;
}

// ---------------------------------------------------------------- life

void TrnList_FreeAll(void) {
  Trn_SetFollowed(nullptr);
  TrnList_DropMovingArray();  // first: dropping it brings the records' countdowns up to date
  TrainRec* t = s_trnListFirst;
  while (t) {
    TrainRec* next = t->Next;
    Trn_FreeRecord(t);
    t = next;
  }
  TrnList_SetFirst(nullptr);
  TrnList_SetCount(0);
  for (int i = 0; i < TRN_LIST_SLOTS; ++i) s_head[i] = s_tail[i] = nullptr;
  for (int i = 0; i < TRN_MARKER_BUCKETS; ++i) s_bucket[i] = s_bucketFound[i] = nullptr;
  s_markerCounter = 0;
  s_trnListRetryPhase = 0;
}
