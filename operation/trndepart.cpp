/*
 * Runs the once-a-minute timetable passes and the operations they share with train commands.
 * Insertions put off-track trains at a depot place to wait, and departures set a train in service
 * toward a place. Starting or ending service drops a train's reservation before its flags change
 * and reserves again afterwards, so the new reservation sees the new flags. The free-number
 * searches read the train list as ordered by number within a line, and Trn_ApplyDwxNumber keeps
 * that order by unlinking a train and inserting it again. A Dwx point's rule group is decoded into
 * options, which then feed Trn_ApplyDwx, the number and the timetables in that order.
 */
#include "operation/trndepart.h"

#include "model/dep.h"
#include "model/grid.h"
#include "model/line.h"
#include "operation/clock.h"
#include "operation/dmsg.h"
#include "operation/logprun.h"
#include "operation/trnlist.h"
#include "operation/trnmove.h"
#include "operation/trnres.h"
#include "operation/trnstep.h"

// ---------------------------------------------------------------- neighbours

// The depot place's cell, direction code and speed limit (km/h); 1 when
// there is no such place. The place record (and the layout file's depot
// section) holds no speed field, so a train leaves a place without cap A:
// 0, which the target speed rule reads as no cap.
static int Trn_DepotPlaceInfo(u32 depot, u32 place, i32* x, i32* y, i32* level, u32* dirCode, u32* speedKmh) {
  // Dep_GetPlace gives nonzero when the place cannot be read, and the outputs stay unwritten then.
  DepotPlaceInfo info;
  if (Dep_GetPlace(depot, place, &info)) return 1;
  *x = info.X;
  *y = info.Y;
  *level = info.Level;
  *dirCode = info.Directions;
  *speedKmh = 0;
  return 0;
}

static void Trn_PostMessage(u32 kind, const TrainRec* t, i32 x, i32 y, i32 level, u32 data) {
  // Every message carries the train's number, current line and own line along with the cell it
  // concerns.
  Dmsg_Post(kind, x, y, level, data, t->Number, t->CurLine, t->Line);
}
// Whether a dispatcher message kind is on in the dispatcher's options.
static int Trn_MessageKindOn(u32 kind) { return Dmsg_KindEnabled(kind); }

// ---------------------------------------------------------------- directions

i32 Trn_DirectionDx(u32 code) {
  // Diagonal bits appear in both tests, so 32 gives (-1, -1) and 16 gives (+1, +1). The first
  // matching group wins, so a code with both 4 and 8 gives dx -1.
  if (code & (4 | 32 | 64)) return -1;
  if (code & (8 | 16 | 128)) return 1;
  return 0;
}

i32 Trn_DirectionDy(u32 code) {
  if (code & (1 | 32 | 128)) return -1;
  if (code & (2 | 16 | 64)) return 1;
  return 0;
}

u32 Trn_PlaceExitWay(i32 x, i32 y, i32 level, u32 code) {
  u32 ways[2];
  // The pair is tried in order, so the first exit wins when both lead onto usable track.
  Dep_ExitPair(code, &ways[0], &ways[1]);
  // Track of any kind: the trains the place will serve are not known here,
  // and a tram place beside street track is as much a place as one beside
  // railway track.
  static const u32 kKinds[3] = {1, 2, 4};
  for (u32 way : ways) {
    const i32 dx = Trn_DirectionDx(way), dy = Trn_DirectionDy(way);
    const u32 beside = Grid_GetCellNorm(x + dx, y + dy, level);
    for (u32 kind : kKinds) {
      // Trains of kind 4 run freely on the first kind's track (check 4):
      // there the track's own shape decides, as it does for the first kind.
      if (Trn_TrackKindCheck(kind, beside) == 4) continue;
      int cls = 0;
      // Any nonzero connection from the place's side is taken as leaving; cls is filled but not
      // read.
      if (Trn_TrackConnection(dx, dy, beside, &cls, kind) != 0) return way;
    }
  }
  // Neither neighbour takes any kind of train, so the caller gets 0.
  return 0;
}

// ---------------------------------------------------------------- timetables

static int Trn_EntryMatches(u32 entry, u32 now) {
  // An empty entry (0) never matches. The low 24 bits must equal the time exactly, and bits 24..30
  // are weekday masks that only need to share one day. For example, an entry for two days matches
  // when now carries either of those days' bits.
  return entry && (entry & 0xFFFFFF) == (now & 0xFFFFFF) && ((entry >> 24) & (now >> 24) & 0x7F);
}

int Trn_MatchDeparture(const TrainRec* t, u32 now) {
  for (int i = 0; i < TRN_TIMETABLE_ENTRIES; ++i)
    if (Trn_EntryMatches(t->TimeA[i], now)) return i + 1;
  return 0;
}

int Trn_MatchInsertion(const TrainRec* t, u32 now) {
  for (int i = 0; i < TRN_TIMETABLE_ENTRIES; ++i)
    if (Trn_EntryMatches(t->TimeB[i], now)) return i;
  return -1;
}

static void Trn_RedrawIfLabelled(TrainRec* t) {
  if (Trn_LabelsShown()) Trn_RedrawCells(t, 1);
}

void Trn_TimetableDepartures(void) {
  const u32 now = Clk_Now();
  for (TrainRec* t = TrnList_GetFirst(); t; t = t->Next) {
    // Paused trains are skipped entirely, with no message.
    if (t->StateFlags & TRN_PAUSED) continue;
    const int entry = Trn_MatchDeparture(t, now);
    if (!entry) continue;
    // A train already in service or off track cannot start; kind-14 message is posted at its head
    // cell instead.
    if (t->StateFlags & (TRN_IN_SERVICE | TRN_OFF_TRACK)) {
      const TrainCell& h = Trn_Cells(t)[0];
      Trn_PostMessage(14, t, h.X, h.Y, h.Level, 0);
      continue;
    }
    // Bit 0x8000 of the entry's place word travels as the flagged start; Trn_StartService strips
    // it from the place number.
    Trn_StartService(t, entry, (t->PlaceA[entry - 1] & 0x8000) != 0);
  }
}

static void Trn_InsertByEntry(TrainRec* t, int i) {
  // The low 15 bits are the place number and bit 0x8000 the flagged start. A refused placement
  // returns 1 here and is dropped without retry.
  Trn_PlaceAtDepotPlace(t, t->DepotB[i], t->PlaceB[i] & 0x7FFF, (t->PlaceB[i] & 0x8000) != 0);
}

// Trains due at the same second are placed in the order of the train list.
// The off-track list's order is the history of the run, which a saved layout
// does not keep (a loaded one has the file's order): placing by it would make
// a layout loaded again run otherwise than before it was saved, and make the
// dispatcher's choice of messages decide which train takes a retry turn
// first. Only when two or more are due is the train list walked.
static void Trn_InsertOffTrack(u32 now) {
  TrainRec* due = nullptr;
  int entry = -1, count = 0;
  // The scan stops at the second due train, because only "none, one, or several" matters.
  for (TrainRec* t = TrnList_StateHead(TRN_LIST_OFF_TRACK); t && count < 2; t = t->NextInState) {
    const int i = Trn_MatchInsertion(t, now);
    if (i < 0) continue;
    due = t, entry = i;
    count++;
  }
  // With exactly one train due, order cannot matter, so the train-list walk is skipped.
  if (count == 1) Trn_InsertByEntry(due, entry);
  if (count < 2) return;
  // Several trains are due: each one is placed in train-list order, checking membership by
  // StateList rather than the off-track list's links.
  for (TrainRec* t = TrnList_GetFirst(); t; t = t->Next) {
    if (t->StateList != TRN_LIST_OFF_TRACK) continue;
    const int i = Trn_MatchInsertion(t, now);
    if (i >= 0) Trn_InsertByEntry(t, i);
  }
}

void Trn_TimetableInsertions(void) {
  const u32 now = Clk_Now();
  // With kind 15 off, no train outside the off-track list needs a message, so only that list is
  // scanned.
  if (!Trn_MessageKindOn(15)) {
    Trn_InsertOffTrack(now);
    return;
  }
  for (TrainRec* t = TrnList_GetFirst(); t; t = t->Next) {
    if (t->StateFlags & TRN_PAUSED) continue;
    const int i = Trn_MatchInsertion(t, now);
    if (i < 0) continue;
    // An off-track train is placed; one already on track only gets kind-15 message at its head
    // cell.
    if (t->StateFlags & TRN_OFF_TRACK) {
      Trn_InsertByEntry(t, i);
    } else {
      const TrainCell& h = Trn_Cells(t)[0];
      Trn_PostMessage(15, t, h.X, h.Y, h.Level, 0);
    }
  }
}

// ---------------------------------------------------------------- service

void Trn_StartService(TrainRec* t, int entry, int flagged) {
  u16 depot, place;
  // Entries outside 1..6, including 0, fall back to the home depot and place.
  if (entry >= 1 && entry <= TRN_TIMETABLE_ENTRIES) {
    depot = t->DepotA[entry - 1];
    place = u16(t->PlaceA[entry - 1] & 0x7FFF);
  } else {
    depot = t->HomeDepot;
    place = t->HomePlace;
  }
  // A depot of 0 means no timetable target, and the train is left untouched, including its flags.
  if (!depot) return;
  t->CurDepot = depot;
  t->CurPlace = place;
  const int reserved = (t->StateFlags & TRN_RESERVED) != 0;
  if (reserved) {
    // The reservation is dropped while the old flags are still set, then made again after they
    // change.
    Trn_DropReservation(t);
  }
  // Clearing TRN_FLAGGED_START first means a start without flag does not inherit an earlier one.
  t->StateFlags &= ~(TRN_AT_PLACE | TRN_FLAGGED_START);
  t->StateFlags |= TRN_IN_SERVICE;
  if (flagged) t->StateFlags |= TRN_FLAGGED_START;
  if (reserved) Trn_Reserve(t, 0);
  if (t->StateFlags & TRN_HELD) {
    // Starting service releases a held train; the logger records it as event 4.
    Trn_ReleaseHeld(t, 1);
    if (Logp_IsLogging()) Logp_LogEvent(t, 4, -1);
  }
  if (Trn_GetFollowed() == t) Trn_MarkFollowedMoved();
  Trn_RedrawIfLabelled(t);
}

int Trn_EndService(TrainRec* t) {
  // A train not in service is left untouched and reported with 1.
  if (!(t->StateFlags & TRN_IN_SERVICE)) return 1;
  if (t->StateFlags & TRN_RESERVED) {
    Trn_DropReservation(t);
    // Flags change between dropping and remaking the reservation so the new one is made out of
    // service.
    t->StateFlags &= ~(TRN_IN_SERVICE | TRN_FLAGGED_START);
    Trn_Reserve(t, 0);
  } else {
    t->StateFlags &= ~(TRN_IN_SERVICE | TRN_FLAGGED_START);
  }
  if (Trn_GetFollowed() == t) Trn_MarkFollowedMoved();
  Trn_RedrawIfLabelled(t);
  return 0;
}

int Trn_PlaceAtDepotPlace(TrainRec* t, i32 depot, i32 place, int flagged) {
  u32 d = 0, p = 0;
  // depot -1 looks up the place under the head cell, and Dep_FindAtPosition fills p; a 0 result
  // refuses.
  if (depot == -1) {
    const TrainCell& h = Trn_Cells(t)[0];
    d = Dep_FindAtPosition(h.X, h.Y, h.Level, &p);
  } else if (depot == 0) {
    d = t->HomeDepot;
    p = t->HomePlace;
  } else {
    d = u32(depot);
    p = u32(place);
  }
  i32 x, y, level;
  u32 dirCode = 0, kmh = 0;
  if (!d || Trn_DepotPlaceInfo(d, p, &x, &y, &level, &dirCode, &kmh)) return 1;
  const int kind = Trn_TrackKindCheck(t->PathOption, Grid_GetCellNorm(x, y, level));
  // Only track kinds 1, 3 and 4 from Trn_TrackKindCheck are accepted; anything else posts kind-6
  // message at the place and refuses.
  if (kind != 1 && kind != 3 && kind != 4) {
    Trn_PostMessage(6, t, x, y, level, 0);
    return 1;
  }
  t->StateFlags &= ~TRN_OFF_TRACK;
  t->StateFlags |= TRN_DEPOT_WAIT | TRN_AT_PLACE;
  if (flagged) t->StateFlags |= TRN_FLAGGED_START;
  // A paused train stays in no list; resuming links it by its new flags.
  if (!(t->StateFlags & (TRN_PAUSED | TRN_SET_ASIDE))) TrnList_AddRetry(t);
  t->RetryCount = 0;
  t->Speed = 0;
  t->StepInterval = 0;
  t->StepCountdown = 0;
  // Caps are in thousandths of km/h, as kmh * 1000 shows; it is 0 here because Trn_DepotPlaceInfo
  // gives no limit.
  t->SpeedCapA = kmh * 1000;
  t->SpeedCapB = t->SpeedCapC = 0;
  Trn_UpdateTargetSpeed(t);
  t->SubCellOffset = 0;
  t->DirX = Trn_DirectionDx(dirCode);
  t->DirY = Trn_DirectionDy(dirCode);
  t->DirZ = 0;
  TrainCell* c = Trn_Cells(t);
  // Cells are laid back from the place against the exit direction, LastCell inclusive. For
  // example, direction (1, 0), place x = 10 and LastCell 2 give x = 10, 9, 8. No grid word or
  // saved code is recorded, so nothing is marked on the grid.
  for (u32 k = 0; k <= t->LastCell; ++k) {
    c[k].X = x - i32(k) * t->DirX;
    c[k].Y = y - i32(k) * t->DirY;
    c[k].Level = level;
    c[k].GridWord = nullptr;
    c[k].SavedCode = TRN_NO_CODE;
  }
  Trn_MarkVehicleStarts(t);
  if (Trn_GetFollowed() == t) Trn_MarkFollowedMoved();
  return 0;
}

// ---------------------------------------------------------------- numbers

i32 TrnList_LowestFreeNumber(u32 line) {
  i32 last = 0;
  for (const TrainRec* t = TrnList_GetFirst(); t; t = t->Next) {
    if (t->Line != line) continue;
    // The first number past last + 1 reveals a gap. For example, numbers 1, 2, 5 return 3, and a
    // line starting at 4 returns 1.
    if (t->Number > last + 1) return last + 1;
    if (t->Number > last) last = t->Number;
  }
  // No gap was found: the next number after the last, unless that would pass TRN_MAX_NUMBER, which
  // gives 0.
  return last >= TRN_MAX_NUMBER ? 0 : last + 1;
}

i32 TrnList_FirstFreeNumber(u32 line) { return TrnList_LowestFreeNumber(line); }

i32 TrnList_HighestNumber(u32 line) {
  i32 highest = 0;
  for (const TrainRec* t = TrnList_GetFirst(); t; t = t->Next)
    if (t->Line == line && t->Number > highest) highest = t->Number;
  return highest;
}

i32 TrnList_HighestFreeNumber(u32 line) {
  i32 prev = 0;       // the previous number seen
  i32 belowGap = -1;  // just below the last gap so far
  int any = 0;
  for (const TrainRec* t = TrnList_GetFirst(); t; t = t->Next) {
    if (t->Line != line) continue;
    // The first train sets belowGap to its number - 1, so a line starting at 4 already has 3 free
    // below it.
    if (!any) belowGap = t->Number - 1;
    else if (t->Number > prev + 1) belowGap = t->Number - 1;
    prev = t->Number;
    any = 1;
  }
  // Unless TRN_MAX_NUMBER itself is taken, it is free and is the highest. For example, trains
  // 1..499 and 501..TRN_MAX_NUMBER leave belowGap 500, which is returned.
  if (!any || prev < TRN_MAX_NUMBER) return TRN_MAX_NUMBER;
  return belowGap > 0 ? belowGap : 0;
}

// ---------------------------------------------------------------- Dwx hand-over

u32 Trn_VehiclesLength(const TrainVehicle* first, u32 n) {
  u32 sum = 0;
  for (u32 i = 0; i < n; ++i) sum += first[i].Length;
  return sum;
}

void Trn_ApplyDwxTimetables(TrainRec* t, const u32* timesB, const u16* depotsB, const u16* placesA,
                            const u16* depotsA, const u32* timesA, const u16* placesB) {
  struct Side {
    u32* time;
    u16 *depot, *place;
    const u32* inTime;
    const u16 *inDepot, *inPlace;
  } sides[2] = {{t->TimeA, t->DepotA, t->PlaceA, timesA, depotsA, placesA},
                {t->TimeB, t->DepotB, t->PlaceB, timesB, depotsB, placesB}};
  for (const Side& s : sides) {
    for (int i = 0; i < TRN_TIMETABLE_ENTRIES; ++i) {
      s.time[i] = s.inTime[i];
      // A time of 0 empties the whole entry, so no stale depot or place remains.
      if (!s.inTime[i]) {
        s.depot[i] = s.place[i] = 0;
      } else if (s.inDepot[i] < 1) {
        // A depot below 1 falls back to the home place and keeps only the entry's flag bit.
        // Without a home depot in 1..4000 the entry is cleared.
        if (t->HomeDepot >= 1 && t->HomeDepot <= 4000) {
          s.depot[i] = t->HomeDepot;
          s.place[i] = u16(t->HomePlace | (s.inPlace[i] & 0x8000));
        } else {
          s.time[i] = 0;
          s.depot[i] = s.place[i] = 0;
        }
      } else {
        s.depot[i] = s.inDepot[i];
        s.place[i] = s.inPlace[i];
      }
    }
  }
}

// Timetable entries of a rule group (count, then time, depot, place, slot
// each) over the train's timetable in the arrays.
static void Trn_RuleTimetable(const u32* w, u32* times, u16* depots, u16* places) {
  const u32 count = w[0];
  // At most six entries of four words each are read: time, depot, place and slot.
  for (u32 i = 0; i < count && i < 6; ++i) {
    const u32* e = w + 1 + 4 * i;
    const u32 slot = e[3];
    // When bits 16..23 of the time hold 24, the entry is written with time 0, which
    // Trn_ApplyDwxTimetables then clears.
    const int anyTime = ((e[0] >> 16) & 0xFF) == 24;
    if (slot == 0) {
      // Slot 0 clears the whole table; later entries of the same group can still fill slots again.
      for (int k = 0; k < TRN_TIMETABLE_ENTRIES; ++k) times[k] = 0, depots[k] = places[k] = 0;
      continue;
    }
    // Slots past the table are skipped.
    if (slot > TRN_TIMETABLE_ENTRIES) continue;
    times[slot - 1] = anyTime ? 0 : e[0];
    depots[slot - 1] = u16(e[1]);
    places[slot - 1] = u16(e[2]);
  }
}

void Trn_ApplyRuleGroup(TrainRec* t, const u32* group, i32 length, const CellPos* cell) {
  if (length <= 0) return;
  LineId line = t->CurLine;
  u32 flags = t->StateFlags;
  LinApplyOut o;
  // Anything but 1 from Lin_ListApply leaves the train unchanged; line and flags are working
  // copies until Trn_ApplyDwx takes them.
  if (Lin_ListApply(group, length, &line, &o, &flags, t->CurDepot, t->CurPlace, u32(t->Number)) != 1) return;
  auto option = [&](u32 bit) -> const u32* {
    for (int k = 0; k < LIN_OPTION_COUNT; ++k)
      if (kLinOptionOrder[k] == bit) return o.word[k] >= 0 ? group + o.word[k] : nullptr;
    return nullptr;
  };
  const u32* category = option(LIN_OPT_CATEGORY);
  const u32* type = option(LIN_OPT_TYPE);
  const u32* track = option(LIN_OPT_LETTER5);
  u32 prop = t->PropFlags;
  if (const u32* w = option(LIN_OPT_DIGIT8)) prop = *w ? (prop | TRN_PROP_NO_RESERVE) : (prop & ~TRN_PROP_NO_RESERVE);
  if (const u32* w = option(LIN_OPT_DIGIT9)) prop = *w ? (prop | TRN_PROP_NEVER_SPLIT) : (prop & ~TRN_PROP_NEVER_SPLIT);
  // The depot is packed in the low 16 bits and the place in the high 16. The group's place is used
  // only when the new flags are in service and it names a depot; otherwise the current one is
  // kept.
  const u32 depotPlace = (flags & TRN_IN_SERVICE) && o.depot ? (o.depot | o.place << 16)
                                                             : (u32(t->CurDepot) | u32(t->CurPlace) << 16);
  Trn_ApplyDwx(t, line, type ? *type : t->Type, depotPlace, track ? *track : t->PathOption, flags, prop,
               category ? *category : t->Category);
  // The number is applied after Trn_ApplyDwx; the number checks use t->Line.
  if (const u32* number = option(LIN_OPT_NUMBER)) Trn_ApplyDwxNumber(t, i32(*number), cell);
  if (const u32* w = option(LIN_OPT_RANGE)) {
    t->StopTimeMin = u16(*w & 0xFFFF);
    t->StopTimeMax = u16(*w >> 16);
  }
  if (const u32* w = option(LIN_OPT_HUNDREDTHS6)) {
    if (*w) t->Accel = *w;
  }
  if (const u32* w = option(LIN_OPT_HUNDREDTHS7)) {
    if (*w) t->Brake = *w;
  }
  // Steps are recomputed every time, even when neither acceleration nor braking changed.
  Trn_SetAccelSteps(t);
  const u32* tableA = option(LIN_OPT_TIMETABLE1);
  const u32* tableB = option(LIN_OPT_TIMETABLE2);
  if (tableA || tableB) {
    u32 timesA[TRN_TIMETABLE_ENTRIES], timesB[TRN_TIMETABLE_ENTRIES];
    u16 depotsA[TRN_TIMETABLE_ENTRIES], placesA[TRN_TIMETABLE_ENTRIES];
    u16 depotsB[TRN_TIMETABLE_ENTRIES], placesB[TRN_TIMETABLE_ENTRIES];
    // Start from the train's current tables so that slots the group does not name keep their
    // entries.
    for (int k = 0; k < TRN_TIMETABLE_ENTRIES; ++k) {
      timesA[k] = t->TimeA[k], depotsA[k] = t->DepotA[k], placesA[k] = t->PlaceA[k];
      timesB[k] = t->TimeB[k], depotsB[k] = t->DepotB[k], placesB[k] = t->PlaceB[k];
    }
    if (tableA) Trn_RuleTimetable(tableA, timesA, depotsA, placesA);
    if (tableB) Trn_RuleTimetable(tableB, timesB, depotsB, placesB);
    Trn_ApplyDwxTimetables(t, timesB, depotsB, placesA, depotsA, timesA, placesB);
  }
  if (const u32* w = option(LIN_OPT_THOUSANDTHS)) t->MaxSpeed = *w;
  if (const u32* w = option(LIN_OPT_SIGNED)) {
    const i32 pos = i32(*w);
    const i32 count = i32(t->VehicleCount);
    // For example, 4 vehicles allow -3..3; anything else keeps the old split position.
    if (pos > -count && pos < count) t->SplitPos = pos;
  }
  if (const u32* w = option(LIN_OPT_TIME_OF_DAY)) t->RetryLimit = i32(*w);
  // Updated last, because MaxSpeed and the caps may have changed above.
  Trn_UpdateTargetSpeed(t);
}

void Trn_ApplyDwx(TrainRec* t, u32 line, u32 type, u32 depotPlace, u32 pathOption, u32 flags, u32 propFlags,
                  u32 category) {
  const u32 newLine = line ? line : t->Line;
  const u32 keyFlags = TRN_AT_PLACE | TRN_FLAGGED_START | TRN_IN_SERVICE;
  const u32 depot = depotPlace & 0xFFFF, place = depotPlace >> 16;
  // A train not in service counts as being at the same place, since its depot place is not taken
  // over.
  const int samePlace = !(flags & TRN_IN_SERVICE) || (depot == t->CurDepot && place == t->CurPlace);
  const u32 newType = type ? type : t->HomeType;
  const u32 newCategory = category ? category : t->HomeCategory;
  // When nothing that matters for reservation or service changes, only the property flags are
  // stored and the reservation stays.
  if (newLine == t->CurLine && newType == t->Type && newCategory == t->Category && pathOption == t->PathOption &&
      ((propFlags ^ t->PropFlags) & TRN_PROP_NO_RESERVE) == 0 && (flags & keyFlags) == (t->StateFlags & keyFlags) &&
      samePlace) {
    t->PropFlags = propFlags;
    return;
  }
  const int gaveBack = (t->StateFlags & TRN_RESERVED) != 0;
  if (gaveBack) {
    Trn_DropReservation(t);
  }
  t->CurLine = newLine;
  t->Type = newType;
  t->Category = newCategory;
  t->PathOption = pathOption;
  t->PropFlags = propFlags;
  // Only the bits a Dwx point hands over change; the list and follow bits the
  // train carries stay with it.
  t->StateFlags = (t->StateFlags & ~keyFlags) | (flags & keyFlags & ~TRN_RESERVED);
  if (flags & TRN_IN_SERVICE) {
    // Depot and place are taken over only in service; otherwise CurDepot and CurPlace keep their
    // last values.
    t->CurDepot = u16(depot);
    t->CurPlace = u16(place);
  }
  if (gaveBack && (propFlags & ~TRN_PROP_NO_RESERVE)) Trn_Reserve(t, 1);
  if (Trn_GetFollowed() == t) Trn_MarkFollowedMoved();
}

int Trn_ApplyDwxNumber(TrainRec* t, i32 number, const CellPos* cell) {
  if (number == t->Number) return 1;
  i32 n = number;
  int code = 0;
  // 32767 and 32766 ask for the lowest or highest free number; a search result of 0 becomes code
  // 2.
  if (number == 32767 || number == 32766) {
    n = number == 32767 ? TrnList_LowestFreeNumber(t->Line) : TrnList_HighestFreeNumber(t->Line);
    if (!n) code = 2;
  } else if (TrnList_Find(t->Line, number)) {
    code = 3;
  }
  if (code) {
    // Without a cell, the failure is only returned and no message is posted; code 2 posts kind 28,
    // code 3 kind 29.
    if (cell) Trn_PostMessage(code == 2 ? 28 : 29, t, cell->x, cell->y, cell->level, 0);
    return code;
  }
  // The train is unlinked before renumbering and reinserted after, so the list stays ordered for
  // the free-number searches.
  TrnList_UnlinkSorted(t);
  t->Number = n;
  TrnList_InsertSorted(t);
  return 0;
}
