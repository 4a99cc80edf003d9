#include "operation/trnretry.h"

#include "model/tp.h"
#include "operation/logprun.h"
#include "operation/trnlist.h"
#include "operation/trnmove.h"

// Ends every wait that is due and counts the first one still running down.
// The end move unlinks the train, which hands its delta of 0 to the next.
static void TrnList_StepCountdown(u32 list, void (*endWait)(TrainRec*)) {
  TrainRec* t = TrnList_StateHead(list);
  while (t && t->WaitLeft <= 0) {
    TrainRec* next = t->NextInState;
    endWait(t);
    t = next;
  }
  if (t) t->WaitLeft--;
}

// A stop's end in the run log: 0 away from timetable points, at one 6 with
// the slot time it stopped for, else 4.
static void Trn_EndStopLogged(TrainRec* t) {
  Trn_EndStop(t);
  if (!Logp_IsLogging()) return;
  const TrainCell& h = Trn_Cells(t)[0];
  if (Tp_IdAtCell(h.X, h.Y, h.Level) == -1) Logp_LogEvent(t, 0, -1);
  else if (t->AtStop != TRN_NONE) Logp_LogEvent(t, 6, i32(t->AtStop));
  else Logp_LogEvent(t, 4, -1);
}

void TrnList_StepStopList(void) { TrnList_StepCountdown(TRN_LIST_STOP, Trn_EndStopLogged); }
void TrnList_StepStopSoundList(void) { TrnList_StepCountdown(TRN_LIST_STOP_SOUND, Trn_EndStopSound); }
void TrnList_StepReverseWaitList(void) { TrnList_StepCountdown(TRN_LIST_REVERSE_WAIT, Trn_EndReverseWait); }

void Trn_ServeRetryList(i32 phase) {
  if (phase < 0 || phase >= TRN_RETRY_LISTS) return;
  const u32 list = TRN_LIST_RETRY + u32(phase);
  TrainRec* t = TrnList_StateHead(list);
  while (t) {
    TrainRec* next = t->NextInState;
    Trn_EnterNextCell(t);
    t = next;
  }
}

int Trn_ReleaseHeldAt(i32 x, i32 y, i32 level) {
  for (TrainRec* t = TrnList_StateHead(TRN_LIST_HELD); t; t = t->NextInState) {
    const TrainCell& h = Trn_Cells(t)[0];
    if (h.X != x || h.Y != y || h.Level != level) continue;
    Trn_ReleaseHeld(t, 0);
    if (Logp_IsLogging()) Logp_LogEvent(t, 2, -1);
    return 0;
  }
  return 1;
}

i32 Trn_RecheckHeldTrains(const i32 box[6], int) {
  i32 released = 0;
  for (TrainRec* t = TrnList_StateHead(TRN_LIST_HELD); t;) {
    // The release takes the train out of the held list.
    TrainRec* next = t->NextInState;
    const TrainCell& h = Trn_Cells(t)[0];
    const int inside = h.X >= box[0] && h.X <= box[3] && h.Y >= box[1] && h.Y <= box[4] && h.Level >= box[2] &&
                       h.Level <= box[5];
    if (inside && !Tp_FindAtCell(h.X, h.Y, h.Level)) {
      Trn_ReleaseHeld(t, 0);
      ++released;
    }
    t = next;
  }
  return released;
}
