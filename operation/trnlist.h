// Train lists: the one list of all trains, sorted by line (line-table order)
// and number, with its count; the state lists (moving, off-track, held, stop,
// stop-sound, reverse-wait and ten retry lists); the 256 marker buckets of the
// TrainMarkerCodes and the counters that give out markers and retry lists.
//
// Every train sits once in the list of all trains, in at most one state list
// (a paused train or one set aside for coupling in none) and, while it has a
// marker, in that marker's bucket. The record remembers the state list it is
// in (TrainRec.StateList), and every unlink goes by that, never by the state
// flags alone, so no list keeps a train that left it. The count always equals
// the number of trains in the list.
//
// The stop, stop-sound and reverse-wait lists are count-down lists: ordered
// by remaining wait, the head holding its own wait in whole seconds and every
// later train the difference to its predecessor.
//
// The stepping of the lists each tick and second, the retries and the sounds
// of departing trains come with the simulation; the list operations here are
// the ones it builds on. Plain state on the main thread.
#pragma once
#include "operation/trn.h"
#include "platform/types.h"

// The state lists; TrainRec.StateList.
enum TrnStateList : u32 {
  TRN_LIST_NONE = 0,
  TRN_LIST_MOVING = 1,
  TRN_LIST_OFF_TRACK = 2,
  TRN_LIST_HELD = 3,
  TRN_LIST_STOP = 4,
  TRN_LIST_STOP_SOUND = 5,
  TRN_LIST_REVERSE_WAIT = 6,
  TRN_LIST_RETRY = 10,  // 10 + retry index 0..9
  TRN_LIST_RETRY_LAST = 19
};
enum { TRN_RETRY_LISTS = 10, TRN_MARKER_BUCKETS = 256 };

// ---------------------------------------------------------------- all trains
// The count and head of the list of all trains; the setters only set them
// (the list's own operations keep both true).
u32 Trn_GetCount(void);
void TrnList_SetCount(u32 n);
TrainRec* TrnList_GetFirst(void);
void TrnList_SetFirst(TrainRec* train);
// <0 line a sorts before line b, 0 the same line, >0 after: line-table order;
// lines not in the table after all others, by id.
int TrnList_CompareLines(u32 a, u32 b);
// Walks the sorted list; returns the train after which a train of line and
// number is inserted (null: at the head). When a train of that line has that
// number, or number is 0 and the line has a train, *exists = 1 and that train
// is returned; else *exists = 0. exists may be null.
TrainRec* TrnList_FindSorted(u32 line, i32 number, int* exists);
// Links the train after prev (null: at the head) and counts it.
void TrnList_LinkAfter(TrainRec* prev, TrainRec* train);
// Inserts at the place TrnList_FindSorted gives; 1 (nothing inserted) when a
// train with the same line and number exists, else 0.
int TrnList_InsertSorted(TrainRec* train);
// TrnList_InsertSorted, then TrnList_EnterStateList; 1 when refused.
int TrnList_Insert(TrainRec* train);
// Unlinks from the sorted list and uncounts; nothing when not in it.
void TrnList_UnlinkSorted(TrainRec* train);
// Unlinks from the sorted list, the marker bucket and the state list.
void TrnList_Remove(TrainRec* train);
// Sorts the list stably by line order and number.
void TrnList_SortAll(void);

// ---------------------------------------------------------------- state lists
// The list the state flags select: paused or set aside none; then 0x2
// off-track, 0x8 held, 0x10000 stop-sound, 0x4 stop, 0x20000 reverse-wait,
// 0x1000 or 0x2000 a retry list (TRN_LIST_RETRY as a class), else moving.
u32 TrnList_ListForFlags(u32 flags);
// Puts the train into the list its flags select (a count-down list by its
// WaitLeft) without touching its marker.
void TrnList_LinkState(TrainRec* train);
// TrnList_LinkState, then, unless 0x2 or 0x1000 is set, a new marker code.
void TrnList_EnterStateList(TrainRec* train);
// The same with the train at the tail of the moving, off-track or held list:
// the layout reader enters its trains in the file's order this way.
void TrnList_EnterStateListAtEnd(TrainRec* train);
// Takes the train out of the state list it is in (a count-down list gives
// its delta to its successor and leaves the remaining wait in WaitLeft; a
// retry list keeps the train's blocked or depot-wait bits).
void TrnList_UnlinkState(TrainRec* train);
// The first train of a state list (TrnStateList value); null when empty.
TrainRec* TrnList_StateHead(u32 list);

// The moving list once more as an array of its trains in list order, kept in
// step by every link and unlink: the tick walks it and asks for the records
// ahead of the one it steps, where the linked list would make it wait on each
// record for the address of the next. A train that leaves the list leaves a
// null slot behind; slots[MovingSlot] of a train in the list is that train.
// changes counts every change of the list and of the array, so a walk knows
// when it must find its place again. valid is 0 when the array could not be
// kept (no memory); the list alone is right then and TrnList_PrepareMoving
// tries again. Outside trnlist only the tick's walk writes it: due, the
// trains' MovingSince, the tick and the walk's place.
//
// A train running at its target speed only counts its countdown down until
// its next sub-step, which is known in advance; the walk visits it then and
// not in the ticks between (due). While none of its cells lies where an open
// picture view may show it, a sub-step that stays inside its head cell and gives no
// cell back changes nothing but its countdown and its offset in the cell
// (the redraw it asks for reaches no view): the walk passes over those as
// well and visits it for the first sub-step that does more (Trn_NextVisit).
// Its record's StepCountdown and SubCellOffset lag by the ticks passed over:
// they are exact as of the end of tick MovingSince (kept in the record, whose
// lines a visit reads anyway, rather than in an array of its own, which would
// cost a visit one more line from memory); each tick passed over after
// that counts StepDecrement down (none while StepInterval is 0, as in the
// step itself), and each time the countdown runs out it takes the interval
// again and the offset 4 less (TrnList_LaggedMotion). TrnList_ExactCountdown
// and TrnList_ExactSubCell give the values the record would hold; anything
// that changes a moving train's speed, target or countdown from outside its
// own step asks for a visit (TrnList_WakeMoving, TrnList_MarkCountdownExact),
// a lookup by line and number or list index hands the train out up to date,
// a change of the picture views' box asks for a visit of every train, and a
// train leaving the list is brought up to date.
// How far ahead a visit that no countdown calls for is put: far, and well
// within the half of the tick counter's range that wrapping comparisons tell
// apart.
enum : u32 { TRN_VISIT_FAR = 1u << 30 };
struct TrnMovingArray {
  TrainRec** slots;
  u32* due;        // per slot: the tick of the train's next visit
  u32 begin, end;  // the slots in use, [begin, end); nulls among them
  u32 capacity;
  u32 live;        // trains in the list
  u32 changes;
  u32 woken;       // counts the visits asked for ahead of their tick (a due lowered)
  int valid;
  u32 tick;        // the tick a walk steps, or the last one stepped
  int walking;     // a walk of tick is under way
  u32 walkEnd;     // while walking: the slots below it were passed this tick
  TrainRec* visiting;  // the train being stepped, until it leaves the list
};
extern TrnMovingArray g_trnMoving;
// Before a walk: a missing array is made again from the list, and one with
// more empty slots than trains is packed. 1 when the array may be walked.
int TrnList_PrepareMoving(void);
// 1 when the array holds exactly the moving list's trains in its order and
// each knows its slot (a check for tests and ORBA_CHECK).
int TrnList_CheckMoving(void);
// The slot of a train of the array; TRN_NONE when it is not in the array (or
// there is none).
u32 TrnList_MovingSlotOf(const TrainRec* train);
// The tick through which the walk has passed the slot: the tick being walked
// for slots passed in it, the one before for the rest.
u32 TrnList_PassedThrough(u32 slot);
// What the ticks after its MovingSince up to and including tick through did
// to a train of the array: a decrement of its countdown each (none while it
// has no interval, as the step itself counts down only with one), and each
// time that ran out, the interval again and a sub-step of 4 inside its cell.
// Passing over needs an interval of at least the decrement (Trn_NextVisit),
// so the countdown runs out at most once a tick and ends in 1 .. interval.
struct TrnMotion {
  i32 countdown, offset;
};
inline TrnMotion TrnList_LaggedMotion(const TrainRec* train, u32 through) {
  TrnMotion r = {train->StepCountdown, train->SubCellOffset};
  const u32 ticks = through - train->MovingSince;
  // A countdown left at 0 or below (an interval below the decrement) is
  // visited every tick: it never lags.
  if (!train->StepInterval || !ticks) return r;
  i64 c = i64(r.countdown) - i64(train->StepDecrement) * i64(ticks);
  if (c <= 0) {
    // Most often the lag is short: the narrow division is the quicker one.
    const u64 behind = u64(-c), iv = train->StepInterval;
    const i64 steps = i64(behind <= 0xFFFFFFFFu ? u32(behind) / u32(iv) : behind / iv) + 1;
    c += steps * train->StepInterval;
    r.offset -= i32(4 * steps);
  }
  r.countdown = i32(c);
  return r;
}
// Brings the record up to that, exact through that tick.
inline void TrnList_CatchUp(TrainRec* train, u32 through) {
  const TrnMotion r = TrnList_LaggedMotion(train, through);
  train->StepCountdown = r.countdown;
  train->SubCellOffset = r.offset;
  train->MovingSince = through;
}
// The countdown the train would hold had every tick visited it.
i32 TrnList_ExactCountdown(const TrainRec* train);
// The offset in its head cell the train would hold so.
i32 TrnList_ExactSubCell(const TrainRec* train);
// Brings the record's countdown and offset up to date (nothing for a train
// outside the array).
void TrnList_SyncCountdown(TrainRec* train);
// A visit of every moving train by the next walk (the picture views changed:
// a train passed over may now be seen).
void TrnList_VisitAllMoving(void);
// The train, if moving, is visited by the next walk that reaches it (this
// tick's when it has not yet been passed): its speed or target changed.
void TrnList_WakeMoving(TrainRec* train);
// Its StepCountdown was just set from outside its step and is exact: no
// ticks passed over count against it; it is visited as above.
void TrnList_MarkCountdownExact(TrainRec* train);
// Every moving train's countdown up to date and a visit asked for each (the
// step intervals are about to change).
void TrnList_WakeAllMoving(void);

void TrnList_PushMoving(TrainRec* train);
void TrnList_AppendMoving(TrainRec* train);
void TrnList_PushOffTrack(TrainRec* train);
void TrnList_PushHeld(TrainRec* train);
// Count-down lists: the train's WaitLeft holds its full wait.
void TrnList_AddStop(TrainRec* train);
void TrnList_AddReverseWait(TrainRec* train);
void TrnList_AddStopSoundWait(TrainRec* train);
// Stop-sound entry: with a stop sound of some duration the train waits for
// it in the stop-sound list, else it moves on.
void TrnList_AddStopSound(TrainRec* train);
// Appends the train at the tail of the next retry list (round-robin).
void TrnList_AddRetry(TrainRec* train);
// Unlinks from the named list; nothing when the train is not in it.
void TrnList_UnlinkMoving(TrainRec* train);
void TrnList_UnlinkOffTrack(TrainRec* train);
void TrnList_UnlinkHeld(TrainRec* train);
void TrnList_UnlinkStop(TrainRec* train);
void TrnList_UnlinkReverseWait(TrainRec* train);
void TrnList_UnlinkStopSound(TrainRec* train);
void TrnList_UnlinkRetry(TrainRec* train);

// Remaining wait: the sum of the deltas up to and including the train; 0 when
// the train is not in that list.
i32 TrnList_StopRemaining(const TrainRec* train);
i32 TrnList_ReverseWaitRemaining(const TrainRec* train);
i32 TrnList_StopSoundRemaining(const TrainRec* train);

// End moves of the waits: the flag is cleared, the train unlinked and passed
// on (stop and held: stop-sound entry; stop sound and reverse wait: moving).
void Trn_EndStop(TrainRec* train);
void Trn_EndStopSound(TrainRec* train);
void Trn_EndReverseWait(TrainRec* train);
void Trn_ReleaseHeld(TrainRec* train, int release);
// The turn a stop or hold ending with reversing (flag 0x40000) owes the
// train, taken when its stop-sound wait ends; clears the flag. Nothing for
// a train without it.
void Trn_ReverseAfterStop(TrainRec* train);

// ---------------------------------------------------------------- markers
// Gives the train the next marker code (0xBF01 first after a reset, 0xBF00
// the 256th) and pushes it on that bucket; a train already in a bucket leaves
// it first.
void TrnList_AssignMarker(TrainRec* train);
// Takes the train out of its marker bucket; nothing when it is in none.
void TrnList_UnlinkMarker(TrainRec* train);
// The first train of bucket k (0..255); null when empty or out of range.
TrainRec* TrnList_Bucket(u32 k);
// The train of bucket k a cell was last found in (Trn_FindAtCell): a view
// redraws the cells of the same few trains again and again, and with many
// trains a bucket holds hundreds. Null when none, or when it left the bucket.
TrainRec* TrnList_BucketFound(u32 k);
// Remembers it; a train not of that bucket is not taken.
void TrnList_SetBucketFound(u32 k, TrainRec* train);

// ---------------------------------------------------------------- life
// Frees every train record, count 0, every list and bucket empty, the marker
// and retry counters back to their start.
void TrnList_FreeAll(void);
