#include "operation/trnstep.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "model/grid.h"
#include "operation/clock.h"
#include "operation/trnlist.h"
#include "operation/trnmove.h"
#include "platform/check.h"
#include "platform/heap.h"

void Trn_UpdateTargetSpeed(TrainRec* t) {
  u32 v = t->MaxSpeed;
  if (t->SpeedCapA && t->SpeedCapA < v) v = t->SpeedCapA;
  if (t->SpeedCapB && t->SpeedCapB < v) v = t->SpeedCapB;
  if (t->SpeedCapC && t->SpeedCapC < v) v = t->SpeedCapC;
  t->TargetSpeed = v;
  TrnList_WakeMoving(t);
  if (t->StateFlags & TRN_FOLLOWED) Trn_MarkFollowedMoved();
}

u32 Trn_StepIntervalFor(u32 speed) {
  if (!speed) return 0;
  const u32 iv = TickConstant / speed;
  // A speed beyond the tick constant would give interval 0, which reads as
  // "never moved" below; such a train still steps at the highest rate.
  return iv ? iv : 1;
}

// One tick of one train: its speed one step toward the target, its
// countdown, and a sub-step when that runs out.
static inline void Trn_StepOne(TrainRec* t) {
  const i32 old = i32(t->Speed);
  const i32 target = i32(t->TargetSpeed);
  i32 s = old;
  if (s < target) {
    if (!t->Accel) s = target;
    else {
      s += i32(t->AccelStep);
      if (s > target) s = target;
    }
  } else if (s > target) {
    if (!t->Brake) s = target;
    else {
      s -= i32(t->BrakeStep);
      if (s < target) s = target;
    }
  }
  if (s != old && s > 0) {
    const u32 iv = Trn_StepIntervalFor(u32(s));
    t->StepCountdown = t->StepCountdown - i32(t->StepInterval) + i32(iv);
    t->StepInterval = iv;
  }
  t->Speed = u32(s);
  // Interval 0: the train has not had a speed since it started moving (a
  // maximum speed of 0, an acceleration step of 0). Reloading the countdown
  // with 0 would give it a sub-step every tick, the highest rate; it stands.
  if (t->StepInterval) {
    t->StepCountdown -= i32(t->StepDecrement);
    if (t->StepCountdown <= 0) {
      t->StepCountdown += i32(t->StepInterval);
      if (t->SubCellOffset > 0) {
        t->SubCellOffset -= 4;
        Trn_MoveInCell(t);
      } else {
        Trn_EnterNextCell(t);
      }
    }
  }
}

// The open picture views' box as this tick's walk found it: a train with a
// cell in it is seen and takes every sub-step (the other kinds of view do
// not redraw a train moving inside its cell).
static GridViewBox s_trnViewBox = {0, 0, -5, 0, 0};

// Whether no cell the train holds lies in the box (its redraws reach no view).
static int Trn_Unseen(const TrainRec* t, const GridViewBox& box) {
  if (!box.width) return 1;
  const TrainCell* c = Trn_Cells(t);
  for (u32 i = 0; i <= t->LastCell; ++i)
    if (c[i].SavedCode != TRN_NO_CODE && Grid_BoxHolds(box, c[i].X, c[i].Y, c[i].Level)) return 0;
  return 1;
}

// The number of sub-steps from offset o on that only lower it: each leaves
// the train inside its head cell (offset above 0) with the cells it covers
// unchanged, so it gives none back. Above offset 0 the count of covered
// cells is (TailOffset + o + 31) / 32 (Trn_CoveredAt, never below 1 there)
// and falls with the offset: it stays while the offset is at least the
// lowest offset lo that gives the same count, so the sub-steps of 4 down to
// max(lo, 1) are counted at once.
static inline u32 Trn_QuietSubSteps(const TrainRec* t, i32 o) {
  if (o <= 4) return 0;
  const i64 tail = i64(t->TailOffset);
  i64 lo = 32 * i64(Trn_CoveredAt(t, o)) - 31 - tail;
  if (lo < 1) lo = 1;
  return u32((o - lo) / 4);
}

// The ticks a countdown c > 0 takes to run out by d a tick. The decrements
// a cell gives (Trn_EnterNextCell: 10, 7) divide a count that fits 32 bits
// (nearly every one) by multiplying with their reciprocals, written out: left
// as divisions by constants, the compiler may join the two into one division
// instruction by a register, which stalls a visit for its latency. c + d - 1
// cannot wrap for them.
static inline u32 Trn_Div10(u32 x) { return u32((u64(x) * 0xCCCCCCCDu) >> 35); }
static inline u32 Trn_Div7(u32 x) {
  const u32 t = u32((u64(x) * 0x24924925u) >> 32);
  return (((x - t) >> 1) + t) >> 2;
}
static inline u64 Trn_TicksToRunOut(u64 c, u32 d) {
  if (c <= 0xFFFFFFFFu - 9) {
    if (d == 10) return Trn_Div10(u32(c) + 9);
    if (d == 7) return Trn_Div7(u32(c) + 6);
  }
  return (c + d - 1) / d;
}

// The tick of a train's next visit after one in tick n: the next tick while
// its speed still moves toward its target; else the tick of its next
// sub-step that may do more than move it inside its cell unseen (never,
// while it has no interval or decrement: a look far ahead then).
static inline u32 Trn_NextVisit(const TrainRec* t, u32 n) {
  if (t->Speed != t->TargetSpeed) return n + 1;
  const u32 d = t->StepDecrement, iv = t->StepInterval;
  if (!iv || !d) return n + TRN_VISIT_FAR;
  if (t->StepCountdown <= 0) return n + 1;
  const int known = d == 10 || d == 7;
  u32 k = known ? u32(Trn_TicksToRunOut(u32(t->StepCountdown), d)) : (u32(t->StepCountdown) + d - 1) / d;
  if (k >= TRN_VISIT_FAR) return n + TRN_VISIT_FAR;
  // Sub-steps passed over must each come in a tick of their own.
  if (iv < d || (t->StateFlags & TRN_OFF_TRACK)) return n + k;
  u32 q = Trn_QuietSubSteps(t, t->SubCellOffset);
  if (!q || !Trn_Unseen(t, s_trnViewBox)) return n + k;
  // The countdown runs down by d a tick and takes the interval again at
  // each sub-step, so the q-th sub-step after the first comes when
  // countdown + q intervals have run out: one division. (With a decrement
  // of neither kind the first count may have wrapped, and the steps are
  // counted one by one below.)
  if (known) {
    const u64 last = Trn_TicksToRunOut(u64(u32(t->StepCountdown)) + u64(q) * iv, d);
    if (last < TRN_VISIT_FAR) return n + u32(last);
  }
  // After each sub-step the countdown is the one left plus the interval.
  i64 c = i64(t->StepCountdown) - i64(k) * d;
  for (; q; --q) {
    c += iv;
    const u32 more = u32((c + d - 1) / d);
    if (k + more >= TRN_VISIT_FAR) break;
    k += more;
    c -= i64(more) * d;
  }
  return n + k;
}

// A visit in tick n of the train in slot k: the ticks passed over count
// against its countdown, the tick steps it, and its next visit is set unless
// the step took it out of the list (it may be freed: a train joined to
// another) or out and back in, linked anew.
static inline void Trn_VisitSlot(TrainRec* t, u32 k, u32 n) {
  TrnMovingArray& m = g_trnMoving;
  TrnList_CatchUp(t, n - 1);
  t->MovingSince = n;  // the step below is this tick's
  m.walkEnd = k + 1;
  m.visiting = t;
  Trn_StepOne(t);
  if (m.visiting != t) return;
  m.visiting = nullptr;
  if (m.valid) m.due[t->MovingSlot] = Trn_NextVisit(t, n);
}

// A train met by following the links: visited when it is in the array and
// due, passed over when it is not due; a train outside the array is stepped.
static void Trn_VisitLinked(TrainRec* t, u32 n, int always) {
  const u32 k = TrnList_MovingSlotOf(t);
  if (k == TRN_NONE) {
    Trn_StepOne(t);
    return;
  }
  TrnMovingArray& m = g_trnMoving;
  m.walkEnd = k + 1;
  if (always || i32(m.due[k] - n) <= 0) Trn_VisitSlot(t, k, n);
}

// Asks for the first line of a record, where the tick's members are.
static inline void Trn_PrefetchRecord(const TrainRec* t) {
  if (t) Heap_Prefetch(t);
}

// A visited train most often takes a sub-step, which reads its cell slots
// (the lines before its record) and, at a cell's border, the record's second
// line: those are asked for, up to a few lines of slots.
static inline void Trn_PrefetchSubStep(const TrainRec* t) {
  const char* r = reinterpret_cast<const char*>(t);
  const char* c = reinterpret_cast<const char*>(Trn_Cells(t));
  if (r - c > 4 * 64) c = r - 4 * 64;
  for (const char* p = r - 64; p >= c; p -= 64) Heap_Prefetch(p);
  Heap_Prefetch(c);
  Heap_Prefetch(r + 64);
}

// The grid words a visit of the train most often writes, when its sub-step
// then ends at a cell's border: the next cell's, which it enters, or those
// of the cells it gives back. All are asked for: which of them the visit
// writes follows from where the train stands in its cell, which the record
// gives only after a division by its interval (it lags, TrnList_LaggedMotion),
// and the requests would wait for that division.
static inline void Trn_PrefetchCells(const TrainRec* t) {
  if (t->StateFlags & TRN_OFF_TRACK) return;
  const TrainCell* c = Trn_Cells(t);
  const CellCode* next = t->DirZ ? nullptr : Grid_StepInBlock(c[0].GridWord, c[0].X, c[0].Y, t->DirX, t->DirY);
  if (next) Heap_Prefetch(next);
  for (u32 i = 1; i <= t->LastCell; ++i)
    if (c[i].SavedCode != TRN_NO_CODE && c[i].GridWord) Heap_Prefetch(c[i].GridWord);
}

void Trn_StepTrain(TrainRec* first) {
  TrnMovingArray& m = g_trnMoving;
  const u32 n = ++m.tick;
  m.walking = 1;
  m.walkEnd = m.begin;
  Grid_HoldViews();
  TrainRec* t = first;
  while (t) {
    TrainRec* next = t->NextInState;
    Trn_PrefetchRecord(next);
    Trn_VisitLinked(t, n, 1);
    t = next;
  }
  Grid_ReleaseViews();
  m.walking = 0;
}

// The first slot from i whose visit is due in tick n (empty slots among
// them); end when none is. Sixteen slots at a time: with many trains most
// are passed over in a tick, and this scan reads every slot. Each lane
// compares by wrapping, as for one slot below: a lane is due when its due
// tick less n is not above 0. The first due lane of sixteen is taken from a
// mask of them, not by a loop over the lanes: where due trains lie a few
// slots apart, as in a layout whose trains run at one speed, such a loop
// ends at a different lane each time, a branch the processor guesses wrong
// once a visit.
#if defined(__SSE2__)
static inline u32 Trn_NextDueSlot(const u32* due, u32 i, u32 end, u32 n) {
  const __m128i now = _mm_set1_epi32(i32(n)), zero = _mm_setzero_si128();
  while (i + 16 <= end) {
    const __m128i* p = reinterpret_cast<const __m128i*>(due + i);
    const __m128i later0 = _mm_cmpgt_epi32(_mm_sub_epi32(_mm_loadu_si128(p), now), zero);
    const __m128i later1 = _mm_cmpgt_epi32(_mm_sub_epi32(_mm_loadu_si128(p + 1), now), zero);
    const __m128i later2 = _mm_cmpgt_epi32(_mm_sub_epi32(_mm_loadu_si128(p + 2), now), zero);
    const __m128i later3 = _mm_cmpgt_epi32(_mm_sub_epi32(_mm_loadu_si128(p + 3), now), zero);
    // One byte a lane, in slot order: -1 when the lane is later.
    const __m128i later = _mm_packs_epi16(_mm_packs_epi32(later0, later1), _mm_packs_epi32(later2, later3));
    const u32 dueLanes = ~u32(_mm_movemask_epi8(later)) & 0xFFFFu;
    if (dueLanes) return i + u32(__builtin_ctz(dueLanes));
    i += 16;
  }
  while (i < end && i32(due[i] - n) > 0) ++i;
  return i;
}
#else
typedef i32 TrnDueVec __attribute__((vector_size(16)));
static inline u32 Trn_NextDueSlot(const u32* due, u32 i, u32 end, u32 n) {
  const TrnDueVec now = {i32(n), i32(n), i32(n), i32(n)};
  while (i + 16 <= end) {
    TrnDueVec v[4];
    std::memcpy(v, due + i, sizeof v);
    // Each lane is -1 when due.
    const TrnDueVec any = ((v[0] - now) <= 0) | ((v[1] - now) <= 0) | ((v[2] - now) <= 0) | ((v[3] - now) <= 0);
    u64 half[2];
    std::memcpy(half, &any, sizeof half);
    if (half[0] | half[1]) break;
    i += 16;
  }
  while (i < end && i32(due[i] - n) > 0) ++i;
  return i;
}
#endif

// How many due trains ahead of the one visited the walk asks for records,
// and how near it asks for the rest of what a sub-step reads: enough to keep
// several loads from memory under way while a train is stepped.
enum : u32 { TRN_PREFETCH_AHEAD = 16, TRN_PREFETCH_NEAR = 8, TRN_PREFETCH_CELLS = 4 };

// The walk's scan of the array, running ahead of its visits: it finds the
// due trains (asking for their records as it finds them, and for the rest
// when the walk comes near), and the walk takes its next train from it, so
// that each slot is read once a tick. The trains it found stay due until
// visited: only a visit raises a slot's due tick, and a train leaving the
// list changes the list (the walk then scans afresh from where it goes on).
// A visit asked for ahead of its time (g_trnMoving.woken) may fall into the
// part already scanned: the scan starts afresh then too.
struct TrnLookAhead {
  u32 pos;                         // the next slot it looks at
  u32 found[TRN_PREFETCH_AHEAD];   // due slots from the walk's on, a ring
  u32 first, count;
  u32 woken;                       // g_trnMoving.woken as the scan began
};

static inline void Trn_LookFrom(TrnLookAhead* a, u32 i) {
  a->pos = i;
  a->first = a->count = 0;
  a->woken = g_trnMoving.woken;
}

// The first slot from i with a train due in tick n; end when none is.
static inline u32 Trn_NextDue(TrnLookAhead* a, u32 i, u32 n) {
  TrnMovingArray& m = g_trnMoving;
  if (a->woken != m.woken || a->pos < i) Trn_LookFrom(a, i);
  while (a->count && a->found[a->first] < i) {
    a->first = (a->first + 1) % TRN_PREFETCH_AHEAD;
    a->count--;
  }
  while (a->count < TRN_PREFETCH_AHEAD && a->pos < m.end) {
    const u32 k = Trn_NextDueSlot(m.due, a->pos, m.end, n);
    a->pos = k + 1;
    if (k >= m.end) break;
    if (!m.slots[k]) {
      m.due[k] = n + TRN_VISIT_FAR;  // an empty slot is looked at again only far ahead
      continue;
    }
    Trn_PrefetchRecord(m.slots[k]);
    a->found[(a->first + a->count) % TRN_PREFETCH_AHEAD] = k;
    a->count++;
  }
  if (!a->count) return m.end;
  if (a->count > TRN_PREFETCH_NEAR) {
    const TrainRec* t = m.slots[a->found[(a->first + TRN_PREFETCH_NEAR) % TRN_PREFETCH_AHEAD]];
    Trn_PrefetchSubStep(t);
  }
  if (a->count > TRN_PREFETCH_CELLS) {
    const u32 k = a->found[(a->first + TRN_PREFETCH_CELLS) % TRN_PREFETCH_AHEAD];
    Trn_PrefetchCells(m.slots[k]);
  }
  return a->found[a->first];
}

// What makes passing a train over right: a train not due in tick n runs at
// its target speed, and the sub-steps its countdown brings before its visit
// only move it inside its head cell, giving no cell back, with none of its
// cells in the box of the open picture views (a check for tests and
// ORBA_CHECK: a change from outside that asked for no visit breaks it).
static int Trn_CheckPassedOver(u32 n) {
  const TrnMovingArray& m = g_trnMoving;
  for (u32 k = m.begin; k < m.end; ++k) {
    const TrainRec* t = m.slots[k];
    if (!t || i32(m.due[k] - n) <= 0) continue;
    if (t->Speed != t->TargetSpeed) return 0;
    if (!t->StepInterval || !t->StepDecrement) continue;
    const TrnMotion before = TrnList_LaggedMotion(t, m.due[k] - 1);
    if (before.countdown <= 0) return 0;
    const u32 steps = u32(t->SubCellOffset - before.offset) / 4;
    if (steps && (steps > Trn_QuietSubSteps(t, t->SubCellOffset) || !Trn_Unseen(t, s_trnViewBox))) return 0;
  }
  return 1;
}

// A change of the open picture views may show a train passed over: every
// train is visited by this tick's walk, and seen ones then take each
// sub-step.
static void Trn_TakeViewBox(void) {
  GridViewBox box;
  Grid_GetViewBox(&box);
  const GridViewBox& o = s_trnViewBox;
  if (box.x == o.x && box.y == o.y && box.level == o.level && box.width == o.width && box.height == o.height)
    return;
  s_trnViewBox = box;
  TrnList_VisitAllMoving();
}

// The walk of the moving list, by its array, visiting only the trains due.
// The train stepped after t is the one that followed t in the list before t
// was stepped, when due, as a walk of the list reading that link first would
// have it; a step that changes the list (a train stops, leaves the track,
// another joins) may take that train out of the list: the walk then follows
// the links from it until it meets a train of the list again.
void Trn_StepAll(void) {
  TrainRec* t = TrnList_StateHead(TRN_LIST_MOVING);
  if (!t) return;
  if (!TrnList_PrepareMoving()) {
    Trn_StepTrain(t);
    return;
  }
  TrnMovingArray& m = g_trnMoving;
  Trn_TakeViewBox();
  ORBA_CHECK(Trn_CheckPassedOver(m.tick + 1));
  const u32 n = ++m.tick;
  m.walking = 1;
  m.walkEnd = m.begin;
  Grid_HoldViews();
  TrnLookAhead ahead;
  Trn_LookFrom(&ahead, m.begin);
  u32 i = m.begin;
  TrainRec* linked = nullptr;  // while the walk follows the links: the train it is at
  for (;;) {
    TrainRec* next;
    const u32 changes = m.changes;
    if (!linked) {
      i = Trn_NextDue(&ahead, i, n);
      if (i >= m.end) break;
      t = m.slots[i];
      u32 j = i + 1;
      while (j < m.end && !m.slots[j]) ++j;
      next = j < m.end ? m.slots[j] : nullptr;
      Trn_VisitSlot(t, i, n);
      if (m.changes == changes) {
        i = j;
        continue;
      }
    } else {
      t = linked;
      next = t->NextInState;
      Trn_PrefetchRecord(next);
      Trn_VisitLinked(t, n, 0);
    }
    // The list changed, or the walk follows the links: it goes on at the
    // train that followed, by the array when that is in it.
    if (!next) break;
    if (m.valid && next->StateList == TRN_LIST_MOVING) {
      linked = nullptr;
      i = next->MovingSlot;
      Trn_LookFrom(&ahead, i);
    } else {
      linked = next;
    }
  }
  Grid_ReleaseViews();
  m.walking = 0;
}
