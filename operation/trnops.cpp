/*
 * Runs the commands, dialogs and depot module against the train records: it looks trains up by
 * line and number through TrnList_Find or walks them with TrnList_GetFirst and Next, checks their
 * StateFlags, then hands the real work to Trn_ operations (start, end service, reverse, split,
 * place) and maps their results onto the result codes of trnops.h. The counters only read records.
 * The region and depot-place hooks rewrite slot coordinates and timetable place numbers and then
 * look the grid words up again with TrnOps_RefreshWords, so a slot never keeps a pointer to its
 * old cell. TrnList_RegionOps exposes the move and scale hooks to model/region.
 */
#include "operation/trnops.h"
#include "model/region.h"

#include "model/grid.h"
#include "model/layfile.h"
#include "operation/clock.h"
#include "operation/trn.h"
#include "operation/trndepart.h"
#include "operation/trnlist.h"
#include "operation/trnrev.h"
#include "operation/trnstep.h"

// ---------------------------------------------------------------- service

static int TrnOps_StartRefusal(const TrainRec* t) {
  // Checked in this order, so a train that is both off the track and paused reports off track:
  // only the first refusal is reported.
  if (t->StateFlags & TRN_OFF_TRACK) return TRN_START_OFF_TRACK;
  if (t->StateFlags & TRN_IN_SERVICE) return TRN_START_IN_SERVICE;
  if (!t->HomeDepot) return TRN_START_NO_HOME;
  if (t->StateFlags & TRN_PAUSED) return TRN_START_PAUSED;
  return TRN_START_OK;
}

// The timetable A entry the option names when that entry has a depot place;
// else the home place (0). A started train without such an entry would
// otherwise stay waiting at its depot place while the start reports success.
static int TrnOps_StartEntry(const TrainRec* t, int option) {
  // Example: option 3 with DepotA[2] == 0 gives 0, the home place; option 7 or 0 also gives 0.
  return option >= 1 && option <= TRN_TIMETABLE_ENTRIES && t->DepotA[option - 1] != 0 ? option : 0;
}

int TrnList_StartTrains(u32 line, i32 number, int option) {
  if (line != 0 && number != 0) {
    TrainRec* t = TrnList_Find(line, number);
    if (!t) return TRN_START_NONE;
    const int refusal = TrnOps_StartRefusal(t);
    if (refusal) return refusal;
    Trn_StartService(t, TrnOps_StartEntry(t, option), 0);
    return TRN_START_OK;
  }
  int found = 0;
  for (TrainRec* t = TrnList_GetFirst(); t; t = t->Next) {
    if (line != 0 && t->Line != line) continue;
    found = 1;
    if (TrnOps_StartRefusal(t) == TRN_START_OK) Trn_StartService(t, TrnOps_StartEntry(t, option), 0);
  }
  return found || line == 0 ? TRN_START_OK : TRN_START_NONE;
}

static int TrnOps_PlaceOne(TrainRec* t, int option) {
  // Already on the track is checked before paused; Trn_PlaceAtDepotPlace returning 0 means placed.
  if (!(t->StateFlags & TRN_OFF_TRACK)) return TRN_PLACE_ON_TRACK;
  if (t->StateFlags & TRN_PAUSED) return TRN_PLACE_PAUSED;
  return Trn_PlaceAtDepotPlace(t, 0, 0, option) == 0 ? TRN_PLACE_OK : TRN_PLACE_REFUSED;
}

int TrnList_PlaceTrains(u32 line, i32 number, int option) {
  if (number != 0) {
    TrainRec* t = TrnList_Find(line, number);
    return t ? TrnOps_PlaceOne(t, option) : TRN_PLACE_NONE;
  }
  int found = 0, refused = 0;
  for (TrainRec* t = TrnList_GetFirst(); t; t = t->Next) {
    if (t->Line != line) continue;
    found = 1;
    // A refusal does not stop the walk; the remaining trains of the line are still placed.
    if (TrnOps_PlaceOne(t, option) != TRN_PLACE_OK) refused = 1;
  }
  if (!found) return TRN_PLACE_NONE;
  return refused ? TRN_PLACE_REFUSED : TRN_PLACE_OK;
}

int TrnList_StopTrain(u32 line, i32 number) {
  if (line == 0 || number == 0) return 1;
  TrainRec* t = TrnList_Find(line, number);
  if (!t) return 1;
  // A nonzero result of Trn_EndService becomes 2.
  return Trn_EndService(t) ? 2 : 0;
}

// Ends a wait in the held, stop or reverse-wait list; 0 when it waits in
// none of them.
static int TrnOps_EndWait(TrainRec* t) {
  // The list the train waits in decides which Trn_ call ends the wait; any other list leaves the
  // train untouched.
  switch (t->StateList) {
    case TRN_LIST_HELD:
      Trn_ReleaseHeld(t, 1);
      return 1;
    case TRN_LIST_STOP:
      Trn_EndStop(t);
      return 1;
    case TRN_LIST_REVERSE_WAIT:
      Trn_EndReverseWait(t);
      return 1;
    default:
      return 0;
  }
}

int TrnList_AdvanceState(u32 line, i32 number) { return TrnList_EndWait(line, number); }

int TrnList_EndWait(u32 line, i32 number) {
  TrainRec* t = TrnList_Find(line, number);
  if (!t) return 1;
  // Maps an ended wait to 0 and a train waiting in none of the three lists to 2.
  return TrnOps_EndWait(t) ? 0 : 2;
}

int TrnList_StepPlacedTrain(u32 line, i32 number) {
  TrainRec* t = TrnList_Find(line, number);
  if (!t) return TRN_STEP_NONE;
  if (!(t->StateFlags & TRN_IN_SERVICE) || (t->StateFlags & TRN_PAUSED)) return TRN_STEP_NOT_IN_SERVICE;
  // first is the first used timetable A entry; current is the first used entry whose depot and
  // place (flag bit 0x8000 ignored) equal the depot place the train runs to.
  int current = -1, first = -1;
  for (int k = 0; k < TRN_TIMETABLE_ENTRIES; ++k) {
    if (t->DepotA[k] == 0) continue;
    if (first < 0) first = k;
    if (current < 0 && t->DepotA[k] == t->CurDepot && (t->PlaceA[k] & 0x7FFF) == (t->CurPlace & 0x7FFF)) current = k;
  }
  if (first < 0) return TRN_STEP_NO_ROUTE;
  // Entries are 1-based for the start; 0 is the home place.
  int next = current < 0 ? first + 1 : 0;
  // Example: used entries at indexes 0, 2 and 4; current 2 gives next 5 (index 4); current 4 finds
  // none and leaves 0, home.
  for (int k = current + 1; current >= 0 && k < TRN_TIMETABLE_ENTRIES; ++k) {
    if (t->DepotA[k] == 0) continue;
    next = k + 1;
    break;
  }
  // A train without a home depot wraps round to the first used entry instead; first at index 0
  // gives 1.
  if (next == 0 && !t->HomeDepot) next = first + 1;
  Trn_StartService(t, next, 0);
  return TRN_STEP_OK;
}

void TrnList_DefaultSecondValue(TrainRec* form) { Trn_UpdateTargetSpeed(form); }

int TrnList_ReverseTrain(u32 line, i32 number) {
  TrainRec* t = TrnList_Find(line, number);
  if (!t || (t->StateFlags & TRN_OFF_TRACK)) return 0;
  // A nonzero result of Trn_Reverse counts as not reversed; the third argument tells whether the
  // train is user-driven.
  if (Trn_Reverse(t, 0, (t->StateFlags & TRN_USER_DRIVEN) != 0)) return 0;
  // After a reverse the train starts from standstill; the cleared countdown is then flagged
  // through TrnList_MarkCountdownExact.
  t->Speed = 0;
  t->StepInterval = 0;
  t->StepCountdown = 0;
  TrnList_MarkCountdownExact(t);
  return 1;
}

int TrnList_CheckOnTrack(u32 line, i32 number) {
  const TrainRec* t = TrnList_Find(line, number);
  return t ? Trn_CheckOnTrack(t) : 11;
}

int TrnList_TrainAction(u32 line, i32 number) { return TrnList_SetAsideForCoupling(line, number); }

int TrnList_SetAsideForCoupling(u32 line, i32 number) {
  TrainRec* t = TrnList_Find(line, number);
  if (!t) return 1;
  if ((t->StateFlags & (TRN_OFF_TRACK | TRN_SET_ASIDE))) return 2;
  // A nonzero Trn_CheckOnTrack means some cell is not on the track, reported as 3.
  if (Trn_CheckOnTrack(t)) return 3;
  // Ending the wait first takes the train out of the held, stop or reverse-wait list.
  TrnOps_EndWait(t);
  // A paused train only loses its pause flag; any other is unlinked from its state list, so the
  // set-aside train ends up in no list.
  if (t->StateFlags & TRN_PAUSED) t->StateFlags &= ~TRN_PAUSED;
  else TrnList_UnlinkState(t);
  t->StateFlags |= TRN_SET_ASIDE;
  Trn_RedrawCells(t, 1);
  return 0;
}

int TrnList_SplitTrain(u32 line, i32 number, i32 position, u32 value, i32 reverseWait, i32 parkWait) {
  TrainRec* t = TrnList_Find(line, number);
  if (!t) return 1;
  // These checks run before anything changes; a position at or above the vehicle count is refused,
  // negative ones pass to Trn_Split.
  if (t->VehicleCount < 2) return 4;
  if (t->PropFlags & TRN_PROP_NEVER_SPLIT) return 5;
  if (position >= i32(t->VehicleCount)) return 6;
  // The wait is ended and a pause lifted before Trn_Split, so the split sees a train that is
  // neither waiting nor paused.
  TrnOps_EndWait(t);
  if (t->StateFlags & TRN_PAUSED) TrnList_ResumeTrain(line, number);
  const int r = Trn_Split(t, value, 0, reverseWait, parkWait, position);
  // Maps Trn_Split's results onto the codes of trnops.h; 9..14 become 20, and any other result, 0
  // included, counts as a split and marks the layout modified.
  switch (r) {
    case 1: return 2;
    case 2: return 12;
    case 3: return 13;
    case 5: return 15;
    case 6: return 3;
    case 7: return 17;
    default:
      if (r >= 9 && r <= 14) return 20;
      Lay_MarkModified();
      return 0;
  }
}

// ---------------------------------------------------------------- counters

u32 TrnList_CountByState(u32* paused, u32* atStop, u32* reverseWait, u32* soundWait, u32* held, u32* setAside,
                         u32* blocked) {
  // n holds one counter per class, in the order of the chain below.
  u32 n[8] = {};
  for (const TrainRec* t = TrnList_GetFirst(); t; t = t->Next) {
    const u32 f = t->StateFlags;
    // The first flag set wins, so each train lands in at most one class; a paused train off the
    // track counts only as paused, and a train with none of these flags counts nowhere.
    const int k = (f & TRN_PAUSED)          ? 0
                  : (f & TRN_OFF_TRACK)     ? 1
                  : (f & TRN_AT_STOP)       ? 2
                  : (f & TRN_REVERSE_WAIT)  ? 3
                  : (f & TRN_STOP_SOUND)    ? 4
                  : (f & TRN_HELD)          ? 5
                  : (f & TRN_SET_ASIDE)     ? 6
                  : (f & TRN_BLOCKED)       ? 7
                                            : -1;
    if (k >= 0) n[k]++;
  }
  // Class 1 (off the track) has no out pointer; it is the result instead.
  u32* outs[8] = {paused, nullptr, atStop, reverseWait, soundWait, held, setAside, blocked};
  for (int k = 0; k < 8; ++k)
    if (outs[k]) *outs[k] = n[k];
  return n[1];
}

static u32 TrnOps_Bits(u32 v) {
  u32 n = 0;
  // Each v &= v - 1 clears the lowest set bit, so the loop runs once per set bit; 0b101 gives 2.
  for (; v; v &= v - 1) ++n;
  return n;
}

// Timetable entries naming the place, once per weekday of both masks.
static u32 TrnOps_EntryUses(const u32* times, const u16* depots, const u16* places, u32 depot, u32 place,
                            u32 weekdays) {
  u32 n = 0;
  for (int i = 0; i < TRN_TIMETABLE_ENTRIES; ++i) {
    // A time of 0 marks an unused entry; place 0 matches any place of the depot, otherwise the low
    // 15 bits are compared.
    if (times[i] == 0 || depots[i] != depot) continue;
    if (place && (places[i] & 0x7FFF) != place) continue;
    // The entry's weekdays are bits 0..6 of its top byte; top byte 0x05 with weekdays 0x7F counts
    // 2.
    n += TrnOps_Bits((times[i] >> 24) & weekdays & 0x7F);
  }
  return n;
}

u32 TrnList_CountUses(u32 depot, u32 place, i32 x, i32 y, i32 level, u32 weekdays, u32* timetableA,
                      u32* timetableB, u32* offTrackAtCell, u32* current) {
  u32 home = 0, a = 0, b = 0, atCell = 0, cur = 0;
  for (const TrainRec* t = TrnList_GetFirst(); t; t = t->Next) {
    // Depot 0 counts nothing here, nor in the timetable sums below; the off-track count does not
    // depend on the depot.
    if (depot && t->HomeDepot == depot && (!place || t->HomePlace == place)) home++;
    if (depot && (t->StateFlags & TRN_IN_SERVICE) && t->CurDepot == depot && (!place || (t->CurPlace & 0x7FFF) == place))
      cur++;
    if (t->StateFlags & TRN_OFF_TRACK) {
      // An off-track train's position is its first slot.
      const TrainCell& c = Trn_Cells(t)[0];
      if (c.X == x && c.Y == y && c.Level == level) atCell++;
    }
    if (depot) {
      a += TrnOps_EntryUses(t->TimeA, t->DepotA, t->PlaceA, depot, place, weekdays);
      b += TrnOps_EntryUses(t->TimeB, t->DepotB, t->PlaceB, depot, place, weekdays);
    }
  }
  if (timetableA) *timetableA = a;
  if (timetableB) *timetableB = b;
  if (offTrackAtCell) *offTrackAtCell = atCell;
  if (current) *current = cur;
  return home;
}

u32 TrnList_CountMissingVehicles(u32 length) {
  u32 n = 0;
  for (TrainRec* t = TrnList_GetFirst(); t; t = t->Next) {
    const TrainVehicle* v = Trn_Vehicles(t);
    // A vehicle counts when its recorded length is the asked one and it is flagged missing or the
    // catalogue gives a different length for it.
    for (u32 i = 0; i < t->VehicleCount; ++i)
      if (v[i].Length == length &&
          ((v[i].VehFlags & TRN_VEH_MISSING) || Trn_CatalogueVehicleLength(v[i].Vehicle) != v[i].Length))
        n++;
  }
  return n;
}

u32 TrnList_CountVehicleUse(u32 vehicle) {
  // The flag bit is stripped to leave the length.
  if (vehicle & TRN_MISSING_VEHICLE) return TrnList_CountMissingVehicles(vehicle & ~TRN_MISSING_VEHICLE);
  u32 n = 0;
  for (TrainRec* t = TrnList_GetFirst(); t; t = t->Next) {
    const TrainVehicle* v = Trn_Vehicles(t);
    for (u32 i = 0; i < t->VehicleCount; ++i)
      if (v[i].Vehicle == vehicle && !(v[i].VehFlags & TRN_VEH_MISSING)) n++;
  }
  return n;
}

u32 TrnList_MarkVehicleUnloaded(u32 vehicle) {
  if (vehicle & TRN_MISSING_VEHICLE) return 0;
  u32 n = 0;
  for (TrainRec* t = TrnList_GetFirst(); t; t = t->Next) {
    TrainVehicle* v = Trn_Vehicles(t);
    for (u32 i = 0; i < t->VehicleCount; ++i)
      if (v[i].Vehicle == vehicle && !(v[i].VehFlags & TRN_VEH_MISSING)) {
        v[i].VehFlags |= TRN_VEH_MISSING;
        n++;
      }
  }
  return n;
}

u32 TrnList_NextTimetableTime(const TrainRec* t, int timetable) {
  if (!t) return 0;
  const SimClock& c = g_simClock;
  // A weekday outside 1..7 is treated as day 1, bit 0.
  const u32 today = (c.weekday >= 1 && c.weekday <= 7) ? 1u << (c.weekday - 1) : 1u;
  // Packs now like the timetable times: weekday bit in the top byte, then hour, minute, second;
  // weekday 3 at 14:05:30 gives 0x040E051E.
  const u32 now = today << 24 | u32(c.hour) << 16 | u32(c.minute) << 8 | c.second;
  const u32* times = timetable ? t->TimeB : t->TimeA;
  u32 best = 0;
  for (int i = 0; i < TRN_TIMETABLE_ENTRIES; ++i) {
    if (times[i] == 0) continue;
    const u32 mask = (times[i] >> 24) & 0x7F;
    // Each weekday of the entry's mask gives its own candidate carrying a single day bit; with the
    // weekday frozen only today's bit is tried.
    for (u32 d = 0; d < 7; ++d) {
      const u32 bit = 1u << d;
      if (!(mask & bit) || (c.weekdayFrozen && bit != today)) continue;
      const u32 cand = bit << 24 | (times[i] & 0xFFFFFF);
      // A candidate always has a day bit, so best == 0 only before the first one, which is taken
      // outright; later ones replace best when Clk_InWindow(cand, now, best) holds.
      if (best == 0 || Clk_InWindow(cand, now, best)) best = cand;
    }
  }
  return best;
}

// ---------------------------------------------------------------- region hooks

static int TrnOps_Between(i32 v, i32 a, i32 b) { return a <= b ? (v >= a && v <= b) : (v >= b && v <= a); }

// Each axis is tested inclusively with the corners in either order.
static int TrnOps_InBox(const TrainCell& c, i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2) {
  return TrnOps_Between(c.X, x1, x2) && TrnOps_Between(c.Y, y1, y2) && TrnOps_Between(c.Level, level1, level2);
}

// The cells of the train that stand for it: the first only off the track or
// while it waits in a depot place, else every slot with a saved code.
static u32 TrnOps_CellCount(const TrainRec* t) {
  // Off the track or waiting in a depot place, the first slot alone stands for the train.
  if (t->StateFlags & (TRN_OFF_TRACK | TRN_DEPOT_WAIT)) return 1;
  const TrainCell* c = Trn_Cells(t);
  u32 n = 0;
  while (n <= t->LastCell && c[n].SavedCode != TRN_NO_CODE) ++n;
  // At least 1, so the head is always counted even when its saved code is missing.
  return n ? n : 1;
}

int TrnList_CheckBox(i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2, int offTrack, i32* x, i32* y,
                     i32* level) {
  int whole = 0;
  for (const TrainRec* t = TrnList_GetFirst(); t; t = t->Next) {
    // Off-track trains are tested only when offTrack is set, and then by their first cell alone.
    if ((t->StateFlags & TRN_OFF_TRACK) && !offTrack) continue;
    const TrainCell* c = Trn_Cells(t);
    const u32 n = TrnOps_CellCount(t);
    u32 inside = 0;
    for (u32 i = 0; i < n; ++i) inside += TrnOps_InBox(c[i], x1, y1, level1, x2, y2, level2);
    if (inside == 0) continue;
    // A wholly inside train only sets the result to 1; the walk goes on, since a partly inside
    // train found later returns 2.
    if (inside == n) {
      whole = 1;
      continue;
    }
    // A partly inside train has a neighbouring pair with one cell in and one out; the inside one
    // of the first such pair is reported. Example: slots 0 and 1 inside, 2 outside reports slot 1.
    for (u32 i = 0; i + 1 < n; ++i) {
      const int a = TrnOps_InBox(c[i], x1, y1, level1, x2, y2, level2);
      const int b = TrnOps_InBox(c[i + 1], x1, y1, level1, x2, y2, level2);
      if (a == b) continue;
      const TrainCell& in = a ? c[i] : c[i + 1];
      if (x) *x = in.X;
      if (y) *y = in.Y;
      if (level) *level = in.Level;
      return 2;
    }
  }
  return whole;
}

static void TrnOps_RefreshWords(TrainRec* t) {
  TrainCell* c = Trn_Cells(t);
  for (u32 i = 0; i <= t->LastCell; ++i) {
    // Off the track or in a depot wait only slot 0 keeps a grid word; otherwise slots without
    // saved code get none.
    const int off = (t->StateFlags & (TRN_OFF_TRACK | TRN_DEPOT_WAIT)) ? i > 0 : c[i].SavedCode == TRN_NO_CODE;
    // Cells outside the grid or outside levels -4..0 get a null word instead of a pointer into the
    // grid.
    const int inGrid = c[i].X >= 0 && c[i].X < GRID_SIZE && c[i].Y >= 0 && c[i].Y < GRID_SIZE && c[i].Level >= -4 &&
                       c[i].Level <= 0;
    c[i].GridWord = off || !inGrid ? nullptr : Grid_CellPtr(c[i].X, c[i].Y, c[i].Level);
  }
}

void TrnList_MoveBlock(i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2, i32 dx, i32 dy, i32 dlevel) {
  for (TrainRec* t = TrnList_GetFirst(); t; t = t->Next) {
    TrainCell* c = Trn_Cells(t);
    // Only the head decides; a train whose head is in the box moves wholly, even cells outside it.
    if (!TrnOps_InBox(c[0], x1, y1, level1, x2, y2, level2)) continue;
    // Every slot moves, the unused ones too, so that no slot keeps a cell
    // of the old place.
    const u32 n = (t->StateFlags & TRN_OFF_TRACK) ? 1 : t->LastCell + 1;
    for (u32 i = 0; i < n; ++i) {
      c[i].X += dx;
      c[i].Y += dy;
      c[i].Level += dlevel;
    }
    TrnOps_RefreshWords(t);
  }
}

static i32 TrnOps_Scale(i32 v, i32 origin, i32 num, i32 den) {
  // A zero denominator is taken as 1, so the axis is left unscaled.
  if (den == 0) den = 1;
  // The product is formed in 64 bits; division truncates toward zero. Example: v 10, origin 2, num
  // 3, den 2 gives 8 * 3 / 2 + 2 = 14.
  return i32(i64(v - origin) * num / den) + origin;
}

void TrnList_ScaleBlock(i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2, i32 denY, i32 numY, i32 denX,
                        i32 numX) {
  for (TrainRec* t = TrnList_GetFirst(); t; t = t->Next) {
    TrainCell* c = Trn_Cells(t);
    if (!TrnOps_InBox(c[0], x1, y1, level1, x2, y2, level2)) continue;
    // Off the track only the first slot's x and y are scaled; the level is never scaled.
    if (t->StateFlags & TRN_OFF_TRACK) {
      c[0].X = TrnOps_Scale(c[0].X, x1, numX, denX);
      c[0].Y = TrnOps_Scale(c[0].Y, y1, numY, denY);
      TrnOps_RefreshWords(t);
      continue;
    }
    // The train keeps its shape: its greatest x and y are scaled, every cell
    // (a last one without saved code too) keeps its distance to them.
    const u32 n = TrnOps_CellCount(t);
    i32 maxX = c[0].X, maxY = c[0].Y;
    for (u32 i = 1; i < n; ++i) {
      if (c[i].X > maxX) maxX = c[i].X;
      if (c[i].Y > maxY) maxY = c[i].Y;
    }
    // The shift of the greatest coordinate; maxX 10, x1 2, 3/2 gives dx 4, applied to every slot
    // up to LastCell.
    const i32 dx = TrnOps_Scale(maxX, x1, numX, denX) - maxX;
    const i32 dy = TrnOps_Scale(maxY, y1, numY, denY) - maxY;
    for (u32 i = 0; i <= t->LastCell; ++i) {
      c[i].X += dx;
      c[i].Y += dy;
    }
    TrnOps_RefreshWords(t);
  }
}

// ---------------------------------------------------------------- depot-place hooks

void TrnList_MovePlacePos(i32 oldX, i32 oldY, i32 oldLevel, i32 newX, i32 newY, i32 newLevel) {
  for (TrainRec* t = TrnList_GetFirst(); t; t = t->Next) {
    // Only off-track trains at exactly the old cell move; the layout is marked modified even when
    // none did.
    if (!(t->StateFlags & TRN_OFF_TRACK)) continue;
    TrainCell& c = Trn_Cells(t)[0];
    if (c.X != oldX || c.Y != oldY || c.Level != oldLevel) continue;
    c.X = newX;
    c.Y = newY;
    c.Level = newLevel;
    TrnOps_RefreshWords(t);
  }
  Lay_MarkModified();
}

static void TrnOps_Renumber(u16* places, const u16* depots, u32 depot, u32 oldPlace, u32 newPlace) {
  // Low 15 bits are compared and replaced; the 0x8000 flag bit of each entry is kept.
  for (int i = 0; i < TRN_TIMETABLE_ENTRIES; ++i)
    if (depots[i] == depot && (places[i] & 0x7FFF) == oldPlace) places[i] = u16((places[i] & 0x8000) | newPlace);
}

void TrnList_RenumberDepotPlace(u32 depot, u32 oldPlace, u32 newPlace) {
  for (TrainRec* t = TrnList_GetFirst(); t; t = t->Next) {
    // Home places are renumbered for every train; the current place only while the train is in
    // service.
    if (t->HomeDepot == depot && t->HomePlace == oldPlace) t->HomePlace = u16(newPlace);
    if ((t->StateFlags & TRN_IN_SERVICE) && t->CurDepot == depot && (t->CurPlace & 0x7FFF) == oldPlace)
      t->CurPlace = u16((t->CurPlace & 0x8000) | newPlace);
    TrnOps_Renumber(t->PlaceA, t->DepotA, depot, oldPlace, newPlace);
    TrnOps_Renumber(t->PlaceB, t->DepotB, depot, oldPlace, newPlace);
  }
}

// ---------------------------------------------------------------- region operations

static int TrnList_RegionMove(const RegionBox* b, i32 dx, i32 dy, i32 dl) {
  // The move cannot fail, so the hook always reports 0.
  TrnList_MoveBlock(b->x1, b->y1, b->level1, b->x2, b->y2, b->level2, dx, dy, dl);
  return 0;
}

static int TrnList_RegionScale(const RegionBox* b, const RegionScale* k) {
  // The region's divisor and multiplier per axis become den and num, y before x as ScaleBlock
  // takes them.
  TrnList_ScaleBlock(b->x1, b->y1, b->level1, b->x2, b->y2, b->level2, k->divY, k->mulY, k->divX, k->mulX);
  return 0;
}

const RegionOps* TrnList_RegionOps(void) {
  // A static table, so the pointer stays valid for the program's life; only the move and scale
  // slots are filled.
  static const RegionOps ops = {nullptr, 0, nullptr, TrnList_RegionMove, TrnList_RegionScale, nullptr};
  return &ops;
}
