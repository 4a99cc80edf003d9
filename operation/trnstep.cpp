#include "operation/trnstep.h"

#include "operation/clock.h"
#include "operation/trnlist.h"
#include "operation/trnmove.h"

void Trn_UpdateTargetSpeed(TrainRec* t) {
  u32 v = t->MaxSpeed;
  if (t->SpeedCapA && t->SpeedCapA < v) v = t->SpeedCapA;
  if (t->SpeedCapB && t->SpeedCapB < v) v = t->SpeedCapB;
  if (t->SpeedCapC && t->SpeedCapC < v) v = t->SpeedCapC;
  t->TargetSpeed = v;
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

// Asks for the members the tick reads of a train, one cache line as a record
// starts on one (Trn_AllocRecord).
static inline void Trn_PrefetchRecord(const TrainRec* t) {
  if (t) __builtin_prefetch(t, 1);
}

// A train whose countdown runs out this tick takes a sub-step, which reads
// its cell slots (past its record's first line): those are asked for too, up
// to a few lines of them.
static inline void Trn_PrefetchSubStep(const TrainRec* t) {
  if (!t || !t->StepInterval || t->StepCountdown > i32(t->StepDecrement)) return;
  const char* c = reinterpret_cast<const char*>(Trn_Cells(t));
  const char* e = reinterpret_cast<const char*>(Trn_Cells(t) + t->LastCell + 1);
  if (e - c > 4 * 64) e = c + 4 * 64;
  for (; c < e; c += 64) __builtin_prefetch(c);
  __builtin_prefetch(e - 1);
}

void Trn_StepTrain(TrainRec* first) {
  TrainRec* t = first;
  while (t) {
    TrainRec* next = t->NextInState;
    Trn_PrefetchRecord(next);
    Trn_StepOne(t);
    t = next;
  }
}

// How many trains ahead of the one stepped the walk asks for records: enough
// to keep several loads from memory under way while a train is stepped.
enum : u32 { TRN_PREFETCH_AHEAD = 16 };

// The walk of the moving list, by its array. The train stepped after t is the
// one that followed t in the list before t was stepped, as a walk of the list
// reading that link first would have it; a step that changes the list (a
// train stops, leaves the track, another joins) may take that train out of
// the list: the walk then follows the links from it until it meets a train of
// the list again.
void Trn_StepAll(void) {
  TrainRec* t = TrnList_StateHead(TRN_LIST_MOVING);
  if (!t) return;
  if (!TrnList_PrepareMoving()) {
    Trn_StepTrain(t);
    return;
  }
  const TrnMovingArray& m = g_trnMoving;
  u32 i = t->MovingSlot;
  int inArray = 1;
  for (u32 k = i; k < m.end && k < i + TRN_PREFETCH_AHEAD; ++k) Trn_PrefetchRecord(m.slots[k]);
  while (t) {
    TrainRec* next;
    u32 j = 0;
    if (inArray) {
      j = i + 1;
      while (j < m.end && !m.slots[j]) ++j;
      next = j < m.end ? m.slots[j] : nullptr;
      if (j + TRN_PREFETCH_AHEAD < m.end) Trn_PrefetchRecord(m.slots[j + TRN_PREFETCH_AHEAD]);
      if (j + TRN_PREFETCH_AHEAD / 2 < m.end) Trn_PrefetchSubStep(m.slots[j + TRN_PREFETCH_AHEAD / 2]);
    } else {
      next = t->NextInState;
      Trn_PrefetchRecord(next);
    }
    const u32 changes = m.changes;
    Trn_StepOne(t);
    if (inArray && m.changes == changes) {
      i = j;
    } else if (next) {
      inArray = m.valid && next->StateList == TRN_LIST_MOVING;
      i = next->MovingSlot;
    }
    t = next;
  }
}
