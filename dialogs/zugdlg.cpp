#include "dialogs/zugdlg.h"
#include "shell/modreg.h"

#include "dialogs/fzgset.h"
#include "dialogs/infotext.h"
#include "dialogs/zugtab.h"

#include "model/dep.h"
#include "model/depref.h"
#include "model/line.h"
#include "model/sched.h"
#include "model/zugtext.h"
#include "operation/snd.h"
#include "operation/trnfollow.h"
#include "operation/trnlist.h"
#include "operation/trnops.h"
#include "platform/fmt.h"
#include "platform/heap.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/print.h"
#include "platform/str.h"
#include "render/disp.h"
#include "render/map.h"
#include "render/vehicles.h"
#include "shell/ewin.h"

ZugComposition g_zugWorking, g_zugTrain;
static u32 s_selectedVehicle;
static int s_previewTurned;

// ---------------------------------------------------------------- composition

u32 Zug_CompositionLength(const TrainCompositionEntry* list, u32 count) {
  u32 sum = 0;
  for (u32 i = 0; i < count; ++i) sum += Trn_CatalogueVehicleLength(list[i].Vehicle);
  return sum;
}

u32 Zug_CompositionCells(const TrainCompositionEntry* list, u32 count) {
  return (Zug_CompositionLength(list, count) + ZUG_CELL_PIXELS - 1) / ZUG_CELL_PIXELS;
}

int Zug_CheckVehiclesPresent(const TrainCompositionEntry* list, u32 count) {
  for (u32 i = 0; i < count; ++i)
    if (Trn_CatalogueVehicleLength(list[i].Vehicle) == 0) return 1;
  for (u32 i = 0; i < count; ++i)
    if (list[i].Vehicle & TRN_MISSING_VEHICLE) return 2;
  return 0;
}

u32 Zug_CountFlaggedVehicles(void) {
  u32 n = 0;
  for (u32 i = 0; i < g_zugWorking.count; ++i)
    if (g_zugWorking.entries[i].Flags & ZUG_VEH_NEEDED) ++n;
  return n;
}

int Zug_AppendTo(ZugComposition* c, u32 vehicle, int turned) {
  u32 flags = Trn_CatalogueVehicleFlags(vehicle);
  if (turned) flags |= ZUG_TURNED;
  if (c->count > 0) {
    // The last vehicle faces the new one with its rear end, or its front when
    // it stands turned; the new one faces the train the other way round.
    const u32 last = c->entries[c->count - 1].Flags;
    const u32 lastEnd = (last & ZUG_TURNED) ? TRN_VEH_NO_FRONT_COUPLING : TRN_VEH_NO_REAR_COUPLING;
    if (last & lastEnd) return ZUG_APPEND_LAST_REFUSES;
    const u32 newEnd = turned ? TRN_VEH_NO_REAR_COUPLING : TRN_VEH_NO_FRONT_COUPLING;
    if (flags & newEnd) return ZUG_APPEND_NEW_REFUSES;
  }
  if (c->count >= ZUG_MAX_ENTRIES) return ZUG_APPEND_FULL;
  const u32 length = Zug_CompositionLength(c->entries, c->count) + Trn_CatalogueVehicleLength(vehicle);
  if ((length + ZUG_CELL_PIXELS - 1) / ZUG_CELL_PIXELS > ZUG_MAX_CELLS) return ZUG_APPEND_TOO_LONG;
  c->entries[c->count].Vehicle = vehicle;
  c->entries[c->count].Flags = flags;
  c->count++;
  return ZUG_APPEND_OK;
}

int Zug_AppendVehicle(void) { return Zug_AppendTo(&g_zugWorking, s_selectedVehicle, s_previewTurned); }

int Zug_ReverseComposition(ZugComposition* c) {
  if (c->count == 0) return 1;
  for (u32 i = 0, j = c->count - 1; i <= j && j < c->count; ++i, --j) {
    TrainCompositionEntry a = c->entries[i];
    c->entries[i] = c->entries[j];
    c->entries[j] = a;
    c->entries[i].Flags ^= ZUG_TURNED;
    if (i != j) c->entries[j].Flags ^= ZUG_TURNED;
    if (j == 0) break;
  }
  return 0;
}

void Zug_SelectVehicle(u32 vehicle, int turned) {
  s_selectedVehicle = vehicle;
  s_previewTurned = turned ? 1 : 0;
}
u32 Zug_SelectedVehicle(void) { return s_selectedVehicle; }
int Zug_PreviewTurned(void) { return s_previewTurned; }

void Zug_PlanPreview(u32 length, u32 flags, int turned, i32 fitCells, ZugPreviewPlan* p) {
  if (turned) flags |= ZUG_TURNED;
  const i32 cells = i32((length + ZUG_CELL_PIXELS - 1) / ZUG_CELL_PIXELS);
  p->tooLong = cells > fitCells;
  p->cells = p->tooLong ? fitCells : cells;
  p->kindText = (flags & ZUG_VEH_NEEDED) ? ZUG_TXT_NEEDED_KIND : ZUG_TXT_OTHER_KIND;
  // A vehicle that runs one way only shows the one way it faces.
  if (flags & ZUG_VEH_ONE_WAY) {
    p->glyphs[0] = (flags & ZUG_TURNED) ? ZUG_GLYPH_LOWER_ROW : ZUG_GLYPH_UPPER_ROW;
    p->glyphs[1] = ZUG_GLYPH_BLANK;
  } else {
    p->glyphs[0] = ZUG_GLYPH_UPPER_ROW;
    p->glyphs[1] = ZUG_GLYPH_LOWER_ROW;
  }
  p->couplingText = 0;
  if (flags & (TRN_VEH_NO_FRONT_COUPLING | TRN_VEH_NO_REAR_COUPLING)) {
    // The head is the front end, or the rear end of a turned vehicle.
    const int front = (flags & TRN_VEH_NO_FRONT_COUPLING) != 0, turnedNow = (flags & ZUG_TURNED) != 0;
    p->couplingText = front != turnedNow ? ZUG_TXT_HEAD_REFUSES : ZUG_TXT_TAIL_REFUSES;
  }
}

int Zug_StripTooLong(const ZugComposition* c, i32 frameWidth) {
  return c->count && i32(Zug_CompositionCells(c->entries, c->count)) > (frameWidth - 12) / ZUG_CELL_PIXELS;
}

// ---------------------------------------------------------------- the form

// "%u": blanks, then at least one digit; the digits after it are taken while
// they fit. 1 read, 0 not a number.
static int Zug_ReadUnsigned(const wch* text, u32* out) {
  while (*text == u' ' || *text == u'\t') ++text;
  if (*text < u'0' || *text > u'9') return 0;
  u64 v = 0;
  while (*text >= u'0' && *text <= u'9') {
    v = v * 10 + u32(*text++ - u'0');
    if (v > 0xFFFFFFFFu) return 0;
  }
  *out = u32(v);
  return 1;
}

static int Zug_IsEmpty(const wch* text) { return Str_IsBlank(text); }

void Zug_DefaultForm(ZugTrainForm* f) {
  *f = ZugTrainForm{};
  Str_Copy(f->length, u" 30.000");
  Str_Copy(f->count1, u" 20");
  Str_Copy(f->count2, u" 40");
  Str_Copy(f->vehicleIndex, u"0");
  f->category1 = f->category2 = f->type1 = f->type2 = f->trackKind = 1;
  f->noSplitCheck = 1;
}

// "name:n" of a depot place, unpadded; empty when there is none.
static void Zug_PlaceText(u32 depot, u32 place, wch* out) {
  wch text[32];
  out[0] = 0;
  if (depot && Dep_FormatName(depot, -i32(place & 0x7FFF), text, nullptr) == 0) Str_Copy(out, text);
  if (depot && (place & 0x8000)) {
    const i32 n = Str_Len(out);
    out[n] = Lng_GetText(DEP_TEXT_PLACE_FLAG)[0];
    out[n + 1] = 0;
  }
}

void Zug_CanonicalRoutePlaces(ZugTrainForm* f) {
  const wch marker = Lng_GetText(DEP_TEXT_PLACE_FLAG)[0];
  for (auto& table : f->placeRef)
    for (wch* text : table) {
      u32 place = 0;
      if (Zug_IsEmpty(text) || Dep_ParsePlaceRef(text, &place, marker) <= 0 || !(place & 0x7FFF)) continue;
      wch out[32];
      if (Dep_NormalizePlaceRef(text, out, 0)) continue;
      i32 n = Str_Len(out);
      if (place & 0x8000) out[n++] = marker, out[n] = 0;
      if (n < ZUG_REF_SIZE) Str_Copy(text, out);
    }
}

void Zug_FormFromRecord(const TrainRec* t, ZugTrainForm* f) {
  Zug_DefaultForm(f);
  Lin_GetName(t->Line, f->line, 0);
  Lin_GetName(t->CurLine, f->curLine, 0);
  Fmt_Print(f->number, ZUG_NUMBER_SIZE, u"%3u", u32(t->Number));
  Zug_PlaceText(t->HomeDepot, t->HomePlace, f->home);
  for (int k = 0; k < TRN_TIMETABLE_ENTRIES; ++k) {
    const u32 times[2] = {t->TimeA[k], t->TimeB[k]};
    const u32 depots[2] = {t->DepotA[k], t->DepotB[k]};
    const u32 places[2] = {t->PlaceA[k], t->PlaceB[k]};
    for (int tt = 0; tt < 2; ++tt) {
      if (!times[tt]) continue;
      Rule_FormatTimeOfDay(times[tt], f->timeText[tt][k], ZUG_TIME_SIZE, RULE_TIME_NO_SECONDS);
      Zug_PlaceText(depots[tt], places[tt], f->placeRef[tt][k]);
    }
  }
  Fmt_Fixed3(f->length, t->MaxSpeed);
  // A train off the track keeps no second value: its 0 shows empty, so
  // that the form passes its checks the next time too.
  if (t->TargetSpeed) Fmt_Fixed3(f->second, t->TargetSpeed);
  Fmt_Print(f->count1, ZUG_VALUE_SIZE, u"%3u", u32(t->StopTimeMin));
  Fmt_Print(f->count2, ZUG_VALUE_SIZE, u"%3u", u32(t->StopTimeMax));
  // A value of 0 was stored for an empty field and shows empty again, so that
  // the form of a stored train passes its own checks.
  if (t->Accel) Fmt_Fixed2(f->hundredths1, t->Accel);
  if (t->Brake) Fmt_Fixed2(f->hundredths2, t->Brake);
  Fmt_Print(f->vehicleIndex, ZUG_VALUE_SIZE, u"%3u", u32(t->SplitPos < 0 ? 0 : t->SplitPos));
  Fmt_TimeOfDay(f->blockedWait, t->RetryLimit < 0 ? 0 : t->RetryLimit);
  f->category1 = t->Category;
  f->category2 = t->HomeCategory;
  f->type1 = t->Type;
  f->type2 = t->HomeType;
  f->trackKind = t->PathOption;
  f->noSplitCheck = !(t->PropFlags & TRN_PROP_NO_RESERVE);
  f->extraCheck = (t->PropFlags & TRN_PROP_NEVER_SPLIT) != 0;
}

// A depot place reference: the depot (0 none) and place; -1 refused.
static i32 Zug_ReadPlace(const wch* text, int flags, i32* place) {
  wch ref[DEP_REF_SIZE];
  i32 n = 0;
  while (text[n] && n < DEP_REF_SIZE - 1) {
    ref[n] = text[n];
    ++n;
  }
  ref[n] = 0;
  *place = 0;
  return Dep_PickPlaceDialog(ref, flags, place);
}

int Zug_IsMarkerOnly(const wch* text) {
  const wch marker = Lng_GetText(DEP_TEXT_PLACE_FLAG)[0];
  while (*text == u' ') ++text;
  if (!marker || *text != marker) return 0;
  return Zug_IsEmpty(text + 1);
}

// A hundredths value: empty or unreadable stores 0; given, it must lie in 5..300.
static int Zug_ReadHundredths(const wch* text, u32* out) {
  const i32 v = Zug_IsEmpty(text) ? -1 : Fmt_ParseFixed2(text);
  *out = v < 0 ? 0 : u32(v);
  return v < 0 || (v >= 5 && v <= 300);
}

// The blocked wait in seconds: empty is 0 (the dispatcher is never told); a
// text that is not a time, or carries more after it, is refused with any
// time beyond a day (1).
static int Zug_ReadBlockedWait(const wch* text, i32* out) {
  *out = 0;
  if (Zug_IsEmpty(text)) return 0;
  i32 used = 0;
  const i32 v = Fmt_ParseTime(text, &used);
  if (used <= 0 || !Zug_IsEmpty(text + used) || v > ZUG_BLOCKED_WAIT_MAX) return 1;
  *out = v;
  return 0;
}

namespace {
// What the checks of the train form have read so far, into the record as it
// is filled (r starts as the old record: an edit keeps what the form does not
// show).
struct ZugFormCheck {
  const ZugTrainForm* f;
  int isNew;
  const TrainRec* old;
  TrainRec r;
  u32 cells, number, c1, c2, vehicle, h1, h2;
  i32 line, curLine, home, homePlace, length, blockedWait;
  int c1ok, c2ok;
  // The field of a row of fields that failed: added to the row's code.
  int at;
};

// A check of the form, in the order of the checks: passes (1), or fails
// with its message (0: the step showed its own, or none) and its field code.
struct ZugCheckRow {
  int code;
  u32 message;
  u16 text;
  int (*passes)(ZugFormCheck* c);
};

int Zug_HasCells(ZugFormCheck* c) { return c->cells != 0; }

// A line field: a bad name is reported and may be replaced by a new line.
int Zug_ReadLineField(const wch* field, i32* line) {
  *line = Lin_FindByName(field);
  if (*line <= 0) *line = i32(Lin_ReportBadName(*line, field, 1));
  return *line > 0;
}
int Zug_LineNamed(ZugFormCheck* c) { return Zug_ReadLineField(c->f->line, &c->line); }
// A new train runs as its own line.
int Zug_CurrentLineNamed(ZugFormCheck* c) {
  if (c->isNew) {
    c->curLine = c->line;
    return 1;
  }
  return Zug_ReadLineField(c->f->curLine, &c->curLine);
}

int Zug_NumberReads(ZugFormCheck* c) {
  c->number = 0;
  return Zug_ReadUnsigned(c->f->number, &c->number) && c->number <= TRN_MAX_NUMBER;
}
int Zug_NumberNotZero(ZugFormCheck* c) { return c->number != 0; }
// An edit that changes the line or number may not take another train's.
int Zug_NumberFree(ZugFormCheck* c) {
  const int moved = u32(c->line) != c->old->Line || i32(c->number) != c->old->Number;
  return c->isNew || !moved || !TrnList_Find(u32(c->line), i32(c->number));
}

int Zug_HomePlaceNamed(ZugFormCheck* c) {
  c->home = Zug_ReadPlace(c->f->home, DEP_REF_EMPTY_IS_ERROR | DEP_REF_OFFER_LIST | DEP_REF_FLAG_LETTER, &c->homePlace);
  if (c->home > 0 && (c->homePlace & 0x7FFF) != 0) return 1;
  if (c->home == 0) Msg_ErrorId(ZUG_MSG_NO_PLACE, ZUG_TEXT_NO_TRAIN);
  return 0;
}

// One route point of a timetable (b: timetable B) into the record; *at the
// offset of the field at fault from the route point's first field.
int Zug_RoutePointReads(ZugFormCheck* c, int k, int b, int* at) {
  TrainRec* r = &c->r;
  u32* time = b ? &r->TimeB[k] : &r->TimeA[k];
  u16* depot = b ? &r->DepotB[k] : &r->DepotA[k];
  u16* place = b ? &r->PlaceB[k] : &r->PlaceA[k];
  const wch* timeText = c->f->timeText[b ? 1 : 0][k];
  const wch* placeText = c->f->placeRef[b ? 1 : 0][k];
  *at = 4 * k + (b ? 0 : 2);
  if (Zug_IsEmpty(timeText)) {
    *time = 0;
    *depot = *place = 0;
    return 1;
  }
  u32 week = 0;
  if (Dlg_ParseWeekTime(timeText, nullptr, nullptr, 0, 1, nullptr, &week) > 0) return 0;
  *time = Trn_EntryTime(week);
  // Only the place marker: the home place, marked.
  const int markerOnly = Zug_IsMarkerOnly(placeText);
  if (Zug_IsEmpty(placeText) || markerOnly) {
    *depot = u16(c->home);
    *place = u16(c->homePlace | (markerOnly ? 0x8000 : 0));
    return 1;
  }
  *at += 1;
  i32 p = 0;
  const i32 d = Zug_ReadPlace(placeText, DEP_REF_OFFER_LIST | DEP_REF_FLAG_LETTER, &p);
  if (d <= 0) {
    if (d == 0) Msg_ErrorId(ZUG_MSG_NO_PLACE, ZUG_TEXT_NO_TRAIN);
    return 0;
  }
  *depot = u16(d);
  *place = u16(p);
  return 1;
}

// The route points from the first to the last, B before A, as the focus of
// the field codes runs; a point with a time but no place is the home place.
int Zug_RouteReads(ZugFormCheck* c) {
  for (int k = 0; k < TRN_TIMETABLE_ENTRIES; ++k)
    for (int b = 1; b >= 0; --b)
      if (!Zug_RoutePointReads(c, k, b, &c->at)) return 0;
  return 1;
}

int Zug_LengthReads(ZugFormCheck* c) {
  c->length = Fmt_ParseFixed3(c->f->length);
  return c->length >= 0;
}
int Zug_LengthInRange(ZugFormCheck* c) { return c->length >= 1 && c->length <= ZUG_LENGTH_MAX; }

// The second value and the speed caps it raises (an existing train's). A
// typed value runs from 0.001 to the length: 0, what a train off the track
// and a new train keep, is shown as an empty field, which is no value.
int Zug_SecondFits(ZugFormCheck* c) {
  TrainRec* r = &c->r;
  if (c->isNew) {
    r->TargetSpeed = r->SpeedCapA = r->SpeedCapB = r->SpeedCapC = 0;
    return 1;
  }
  const i32 second = Fmt_ParseFixed3(c->f->second);
  if (second == 0 || second > c->length) return 0;
  if (c->old->StateFlags & TRN_OFF_TRACK) {
    r->TargetSpeed = r->SpeedCapA = r->SpeedCapB = r->SpeedCapC = 0;
  } else if (second < 0) {
    // No value typed: the railway operation's own, under the limits set.
    r->MaxSpeed = u32(c->length);
    TrnList_DefaultSecondValue(r);
  } else {
    r->TargetSpeed = u32(second);
    u32* caps[3] = {&r->SpeedCapA, &r->SpeedCapB, &r->SpeedCapC};
    for (u32* cap : caps)
      if (*cap && *cap < r->TargetSpeed) *cap = r->TargetSpeed;
  }
  return 1;
}

// The two counts are required and in order only when the second category is
// 1; else what is unreadable or out of order becomes 1.
int Zug_CountsBound(ZugFormCheck* c) { return c->f->category2 == 1; }
int Zug_ReadCount(const wch* text, u32* count) {
  *count = 0;
  return Zug_ReadUnsigned(text, count) && *count >= 1 && *count <= ZUG_COUNT_MAX;
}
int Zug_FirstCountReads(ZugFormCheck* c) {
  c->c1ok = Zug_ReadCount(c->f->count1, &c->c1);
  c->c2ok = Zug_ReadCount(c->f->count2, &c->c2);
  return !Zug_CountsBound(c) || c->c1ok;
}
int Zug_SecondCountReads(ZugFormCheck* c) { return !Zug_CountsBound(c) || c->c2ok; }
int Zug_CountsInOrder(ZugFormCheck* c) {
  if (Zug_CountsBound(c)) return c->c2 >= c->c1;
  if (!c->c1ok) c->c1 = 1;
  if (!c->c2ok) c->c2 = 1;
  if (c->c2 < c->c1) c->c1 = c->c2 = 1;
  return 1;
}

// An edit names the vehicle behind which the train splits; a new train 0.
int Zug_VehicleIndexFits(ZugFormCheck* c) {
  c->vehicle = 0;
  return c->isNew || (Zug_ReadUnsigned(c->f->vehicleIndex, &c->vehicle) && c->vehicle < g_zugTrain.count);
}

int Zug_AccelerationFits(ZugFormCheck* c) { return Zug_ReadHundredths(c->f->hundredths1, &c->h1); }
int Zug_BrakingFits(ZugFormCheck* c) { return Zug_ReadHundredths(c->f->hundredths2, &c->h2); }
int Zug_BlockedWaitFits(ZugFormCheck* c) { return !Zug_ReadBlockedWait(c->f->blockedWait, &c->blockedWait); }

const ZugCheckRow kFormChecks[] = {
    {ZUG_FORM_NO_CELLS, ZUG_MSG_NO_CELLS, ZUG_TEXT_NO_CELLS, Zug_HasCells},
    {ZUG_FORM_LINE, 0, 0, Zug_LineNamed},
    {ZUG_FORM_CUR_LINE, 0, 0, Zug_CurrentLineNamed},
    {ZUG_FORM_NUMBER, ZUG_MSG_NUMBER_UNREADABLE, ZUG_TEXT_NUMBER_UNREADABLE, Zug_NumberReads},
    {ZUG_FORM_NUMBER, ZUG_MSG_NUMBER_ZERO, ZUG_TEXT_NUMBER_ZERO, Zug_NumberNotZero},
    {ZUG_FORM_NUMBER, ZUG_MSG_NUMBER_TAKEN, ZUG_TEXT_NUMBER_TAKEN, Zug_NumberFree},
    {ZUG_FORM_HOME, 0, 0, Zug_HomePlaceNamed},
    {ZUG_FORM_ROUTE, 0, 0, Zug_RouteReads},
    {ZUG_FORM_LENGTH, ZUG_MSG_LENGTH_UNREADABLE, ZUG_TEXT_LENGTH_UNREADABLE, Zug_LengthReads},
    {ZUG_FORM_LENGTH, ZUG_MSG_LENGTH_RANGE, ZUG_TEXT_LENGTH_RANGE, Zug_LengthInRange},
    {ZUG_FORM_SECOND, ZUG_MSG_SECOND_RANGE, ZUG_TEXT_SECOND_RANGE, Zug_SecondFits},
    {ZUG_FORM_COUNT1, ZUG_MSG_COUNT1_RANGE, ZUG_TEXT_COUNT_RANGE, Zug_FirstCountReads},
    {ZUG_FORM_COUNT2, ZUG_MSG_COUNT2_RANGE, ZUG_TEXT_COUNT_RANGE, Zug_SecondCountReads},
    {ZUG_FORM_COUNT1, ZUG_MSG_COUNTS_ORDER, ZUG_TEXT_COUNTS_ORDER, Zug_CountsInOrder},
    {ZUG_FORM_VEHICLE, ZUG_MSG_VEHICLE_INDEX, ZUG_TEXT_VEHICLE_INDEX, Zug_VehicleIndexFits},
    {ZUG_FORM_HUNDREDTHS1, ZUG_MSG_ACCELERATION, ZUG_TEXT_ACCELERATION, Zug_AccelerationFits},
    {ZUG_FORM_HUNDREDTHS2, ZUG_MSG_BRAKING, ZUG_TEXT_BRAKING, Zug_BrakingFits},
    {ZUG_FORM_BLOCKED_WAIT, ZUG_MSG_BLOCKED_WAIT, ZUG_TEXT_BLOCKED_WAIT, Zug_BlockedWaitFits},
};

// What every check passed into the record.
void Zug_FillCheckedRecord(ZugFormCheck* c) {
  TrainRec& r = c->r;
  const ZugTrainForm* f = c->f;
  r.Line = u32(c->line);
  r.CurLine = u32(c->curLine);
  r.Number = i32(c->number);
  r.HomeDepot = u16(c->home);
  r.HomePlace = u16(c->homePlace);
  r.MaxSpeed = u32(c->length);
  r.StopTimeMin = u16(c->c1);
  r.StopTimeMax = u16(c->c2);
  r.Accel = c->h1;
  r.Brake = c->h2;
  r.SplitPos = i32(c->vehicle);
  r.RetryLimit = c->blockedWait;
  r.Category = f->category1;
  r.HomeCategory = f->category2;
  r.Type = f->type1;
  r.HomeType = f->type2;
  r.PathOption = f->trackKind;
  r.PropFlags = (f->noSplitCheck ? 0u : u32(TRN_PROP_NO_RESERVE)) | (f->extraCheck ? u32(TRN_PROP_NEVER_SPLIT) : 0u);
  r.VehicleCount = g_zugTrain.count;
  // The cells the train covers standing on cell borders; the record keeps a
  // spare slot beyond them for the cell its tail still touches while it
  // runs. A larger count would leave a slot empty on the track, and the
  // train would count as not wholly on it (no split, no reversal).
  r.LastCell = c->cells;
  if (c->isNew) {
    r.CurDepot = r.HomeDepot;
    r.CurPlace = r.HomePlace;
  }
}
}  // namespace

int Zug_CheckTrainForm(const ZugTrainForm* f, int isNew, TrainRec* rec) {
  ZugFormCheck c{};
  c.f = f;
  c.isNew = isNew;
  c.old = rec;
  c.r = *rec;
  c.cells = Zug_CompositionCells(g_zugTrain.entries, g_zugTrain.count);
  for (const ZugCheckRow& row : kFormChecks) {
    c.at = 0;
    if (row.passes(&c)) continue;
    if (row.message) Msg_ErrorId(row.message, row.text);
    return row.code + c.at;
  }
  Zug_FillCheckedRecord(&c);
  *rec = c.r;
  return ZUG_FORM_OK;
}

i32 Zug_FormFocus(int code, int isNew) {
  switch (code) {
    case ZUG_FORM_LINE: return ZUG_TRAIN_LINE;
    case ZUG_FORM_CUR_LINE: return isNew ? -1 : ZUG_TRAIN_CURRENT_LINE;
    case ZUG_FORM_NUMBER: return ZUG_TRAIN_NUMBER;
    case ZUG_FORM_HOME: return ZUG_TRAIN_HOME;
    case ZUG_FORM_LENGTH: return ZUG_TRAIN_MAX_SPEED;
    case ZUG_FORM_SECOND: return ZUG_TRAIN_TARGET_SPEED;
    case ZUG_FORM_COUNT1: return ZUG_TRAIN_STOP_SHORTEST;
    case ZUG_FORM_COUNT2: return ZUG_TRAIN_STOP_LONGEST;
    case ZUG_FORM_VEHICLE: return ZUG_TRAIN_SPLIT_BEHIND;
    case ZUG_FORM_HUNDREDTHS1: return ZUG_TRAIN_ACCELERATION;
    case ZUG_FORM_HUNDREDTHS2: return ZUG_TRAIN_BRAKING;
    case ZUG_FORM_BLOCKED_WAIT: return ZUG_TRAIN_BLOCKED_WAIT;
  }
  if (code >= ZUG_FORM_ROUTE && code < ZUG_FORM_ROUTE + 4 * TRN_TIMETABLE_ENTRIES) return ZUG_TRAIN_ROUTE_FIRST + (code - ZUG_FORM_ROUTE);
  return -1;
}

int Zug_RecordChanged(const TrainRec* a, const TrainRec* b) {
  for (int k = 0; k < TRN_TIMETABLE_ENTRIES; ++k)
    if (a->TimeA[k] != b->TimeA[k] || a->TimeB[k] != b->TimeB[k] || a->DepotA[k] != b->DepotA[k] ||
        a->DepotB[k] != b->DepotB[k] || a->PlaceA[k] != b->PlaceA[k] || a->PlaceB[k] != b->PlaceB[k])
      return 1;
  const u32 va[] = {a->Line, a->CurLine, u32(a->Number), a->HomeDepot, a->HomePlace, a->MaxSpeed, a->TargetSpeed,
                    a->SpeedCapA, a->SpeedCapB, a->SpeedCapC, a->StopTimeMin, a->StopTimeMax, a->Accel, a->Brake,
                    u32(a->SplitPos), u32(a->RetryLimit), a->Category, a->HomeCategory, a->Type, a->HomeType,
                    a->PathOption, a->PropFlags, a->VehicleCount};
  const u32 vb[] = {b->Line, b->CurLine, u32(b->Number), b->HomeDepot, b->HomePlace, b->MaxSpeed, b->TargetSpeed,
                    b->SpeedCapA, b->SpeedCapB, b->SpeedCapC, b->StopTimeMin, b->StopTimeMax, b->Accel, b->Brake,
                    u32(b->SplitPos), u32(b->RetryLimit), b->Category, b->HomeCategory, b->Type, b->HomeType,
                    b->PathOption, b->PropFlags, b->VehicleCount};
  for (size_t i = 0; i < sizeof va / sizeof va[0]; ++i)
    if (va[i] != vb[i]) return 1;
  return 0;
}

int Zug_StoreEdit(i32 index, const TrainRec* rec, const wch* text, int compositionChanged) {
  if (!compositionChanged) return TrnList_UpdateTrain(index, rec, text) == TRN_SET_OK ? 0 : 3;
  TrainRec* old = TrnList_AtIndex(index);
  if (!old) return 1;
  // The new train is made first under a free number of the line, so that a
  // failure leaves the old train as it was; only then does the old one go
  // and the new one take its number.
  const u32 line = rec->Line;
  const i32 number = rec->Number;
  const i32 spare = TrnList_NextFreeNumber(line);
  if (spare <= 0) return 1;
  TrainRec tmpl = *rec;
  tmpl.Number = spare;
  if (TrnList_Create(g_zugTrain.entries, &tmpl, text, -1, 0, 0) != TRN_CREATE_OK) return 1;
  // A train on the track gives its cells back to the grid before it goes.
  if (old->StateFlags & TRN_OFF_TRACK) TrnList_FreeTrain(old);
  else TrnList_RemoveFromTrack(old->Line, old->Number);
  TrainRec* made = TrnList_Find(line, spare);
  const i32 at = TrnList_IndexOf(line, spare);
  if (!made || at < 0) return 1;
  TrainRec fixed;
  TrainReadOut out{};
  out.fixed = &fixed;
  TrnList_GetByIndex(at, &out);
  fixed.Number = number;
  return TrnList_UpdateTrain(at, &fixed, made->Text) == TRN_SET_OK ? 0 : 3;
}

// ---------------------------------------------------------------- commands

static wch s_lineField[ZUG_NAME_SIZE + 8], s_numberField[ZUG_NUMBER_SIZE];
wch* Zug_LineField(void) { return s_lineField; }
wch* Zug_NumberField(void) { return s_numberField; }

int Zug_AllLines(const wch* field) {
  while (*field == u' ') ++field;
  return *field == u'*';
}

int Zug_ReadLineNumber(u32* line, i32* number, u32 numberMsg, u32 numberText) {
  i32 id = Lin_FindByName(s_lineField);
  if (id <= 0) {
    id = i32(Lin_ReportBadName(id, s_lineField, 0));
    if (id <= 0) return 1;
  }
  u32 n = 0;
  if (!Zug_ReadUnsigned(s_numberField, &n) || n > TRN_MAX_NUMBER) {
    Msg_ErrorId(numberMsg, numberText);
    return 2;
  }
  *line = u32(id);
  *number = i32(n);
  return 0;
}

namespace {
struct ZugResultRow {
  u8 op;
  u8 result;
  u16 number;
  u16 text;
  u8 warning;
  u8 again;
};
// The messages of the railway operation's results; a result that is not
// listed for its operation (other than 0) takes the row with result 255.
const ZugResultRow kResults[] = {
    {ZUG_OP_PLACE, 1, ZUG_MSG_PLACE_NO_TRAIN, ZUG_TEXT_NO_TRAIN, 0, 1},
    {ZUG_OP_PLACE, 2, ZUG_MSG_PLACE_ON_TRACK, ZUG_TEXT_ON_TRACK, 0, 1},
    {ZUG_OP_PLACE, 3, ZUG_MSG_PLACE_PAUSED, ZUG_TEXT_PAUSED, 0, 1},
    {ZUG_OP_PLACE, 4, ZUG_MSG_PLACE_SOME_LEFT, ZUG_TEXT_SOME_LEFT, 1, 0},
    {ZUG_OP_START, 1, ZUG_MSG_START_NO_TRAIN, ZUG_TEXT_NO_TRAIN, 0, 1},
    {ZUG_OP_START, 2, ZUG_MSG_START_OFF_TRACK, ZUG_TEXT_OFF_TRACK, 0, 1},
    {ZUG_OP_START, 3, ZUG_MSG_START_IN_SERVICE, ZUG_TEXT_IN_SERVICE, 1, 1},
    {ZUG_OP_START, 4, ZUG_MSG_START_NO_HOME, ZUG_TEXT_NO_HOME, 0, 1},
    {ZUG_OP_START, 255, ZUG_MSG_START_OTHER, ZUG_TEXT_PAUSED, 0, 1},
    {ZUG_OP_DELETE_ONE, 1, ZUG_MSG_DELETE_NO_TRAIN, ZUG_TEXT_NO_TRAIN, 0, 1},
    {ZUG_OP_DELETE_ONE, 2, ZUG_MSG_DELETE_ON_TRACK, ZUG_TEXT_DELETE_ON_TRACK, 0, 1},
    {ZUG_OP_DELETE_ALL, 1, ZUG_MSG_DELETE_NO_TRAIN, ZUG_TEXT_NO_TRAIN, 0, 1},
    {ZUG_OP_DELETE_ALL, 2, ZUG_MSG_DELETE_SOME_LEFT, ZUG_TEXT_DELETE_SOME_LEFT, 1, 0},
    {ZUG_OP_FOLLOW, 255, ZUG_MSG_FOLLOW_OFF_TRACK, ZUG_TEXT_FOLLOW_OFF_TRACK, 1, 1},
};
}  // namespace

int Zug_ResultMessage(int op, int result, u32* number, u32* text, int* warning) {
  *number = *text = 0;
  *warning = 0;
  if (result == 0) return 0;
  const ZugResultRow* fallback = nullptr;
  for (const ZugResultRow& r : kResults) {
    if (r.op != op) continue;
    if (r.result == 255) fallback = &r;
    if (r.result != result) continue;
    fallback = &r;
    break;
  }
  if (!fallback) return 0;
  *number = fallback->number;
  *text = fallback->text;
  *warning = fallback->warning;
  return fallback->again;
}

// ---------------------------------------------------------------- command dialogs

int Zug_FinishDesc(DlgBuild* b) { return Dfw_BuildEndOkCancelHelp(b); }

namespace {
int s_placeOption, s_startOption;

// A line and number dialog of a command as Dfw_RunForm shows it: its title,
// its option (optionOn null none), the message of a number that does not
// read and whether "*" stands for every line; what was read.
struct ZugLineForm {
  i32 focus;
  u16 title, option;
  int* optionOn;
  u32 numberMsg;
  int allLines;
  u32 line;
  i32 number;
};

// The line and number fields, the focus on the line.
void Zug_AddLineFields(DlgBuild* b, u16 title) {
  Dfw_AddTitle(b, title, 0, ZUG_CMD_LINE);
  Dfw_AddStatic(b, ZUG_CMD_LINE_LABEL, ZUG_TEXT_LINE_LABEL);
  Dfw_AddStatic(b, ZUG_CMD_NUMBER_LABEL, ZUG_TEXT_NUMBER_LABEL);
  Dfw_AddEdit(b, ZUG_CMD_LINE, s_lineField, ZUG_NAME_SIZE, DLG_EDIT_TRIM | DLG_EDIT_SPIN, DFW_SPIN_LINE, DFW_SPIN_LINE);
  Dfw_AddEdit(b, ZUG_CMD_NUMBER, s_numberField, ZUG_NUMBER_SIZE, DLG_EDIT_TRIM | DLG_EDIT_SPIN, 0, TRN_MAX_NUMBER);
}

int Zug_BuildLineForm(DlgBuild* b, ZugLineForm* f) {
  Zug_AddLineFields(b, f->title);
  if (f->option) Dfw_AddCheck(b, ZUG_CMD_OPTION, f->option, *f->optionOn ? DLG_BUTTON_CHECKED : 0);
  return Zug_FinishDesc(b);
}

void Zug_ReadLineForm(const DlgDesc* desc, ZugLineForm* f) {
  if (f->option) *f->optionOn = Dfw_IsChecked(desc, ZUG_CMD_OPTION);
}

// The line and number typed: 1 read (with allLines a "*" gives line 0),
// 0 refused with its message.
int Zug_LineFormReads(ZugLineForm* f) {
  f->line = 0;
  f->number = 0;
  if (f->allLines && Zug_AllLines(s_lineField)) return 1;
  return Zug_ReadLineNumber(&f->line, &f->number, f->numberMsg, ZUG_TEXT_NUMBER_ALL) == 0;
}

// Shows the message of a result; 1 when the dialog shows again.
int Zug_Report(int op, int result) {
  u32 number, text;
  int warning;
  const int again = Zug_ResultMessage(op, result, &number, &text, &warning);
  if (number) {
    if (warning) Msg_WarnId(number, text);
    else Msg_ErrorId(number, text);
  }
  return again;
}

// What the dialog of a command does once it shows again or ends.
int Zug_ReportAgain(int op, int result) { return Zug_Report(op, result) ? DFW_FORM_AGAIN : DFW_FORM_STORED; }

}  // namespace

u32 Zug_TrainsDigest(void) {
  u32 h = 2166136261u;
  auto mix = [&h](u32 v) { h = (h ^ v) * 16777619u; };
  i32 i = 0;
  for (const TrainRec* t; (t = TrnList_AtIndex(i)) != nullptr; ++i) {
    const TrainCell& head = Trn_Cells(t)[0];
    // Following is the view's and is never saved: it changes nothing here.
    const u32 words[] = {t->Line,     u32(t->Number), t->StateFlags & ~TRN_FOLLOW_STATE, u32(t->DirX),  u32(t->DirY),
                         u32(head.X), u32(head.Y),    u32(head.Level), t->LastCell, t->VehicleCount};
    for (u32 v : words) mix(v);
  }
  mix(u32(i));
  return h;
}

int Zug_AfterTrainCommand(u32 before) {
  if (Zug_TrainsDigest() == before) return 0;
  Ewin_SetModified();
  Map_InvalidateViews(MAP_INVALIDATE_PICTURE | MAP_INVALIDATE_SCHEMATIC);
  return 1;
}

void Zug_AddFollowOptions(DlgBuild* b, u32 options) {
  for (u16 i = 0; i < 3; ++i)
    Dfw_AddCheck(b, u16(ZUG_FOLLOW_OPTION_FIRST + i), u16(ZUG_TEXT_FOLLOW_OPTION_FIRST + i), (options >> i) & 1 ? DLG_BUTTON_CHECKED : 0);
}

u32 Zug_ReadFollowOptions(const DlgDesc* desc, u32 options) {
  options &= ~7u;
  for (int i = 0; i < 3; ++i)
    if (Dfw_IsChecked(desc, ZUG_FOLLOW_OPTION_FIRST + i)) options |= 1u << i;
  return options;
}

int Zug_AfterStore(u32 stateFlags, int changed) {
  int what = 0;
  if (changed) {
    Ewin_SetModified();
    what |= ZUG_STORED_MODIFIED;
  }
  // A train on the track or standing at its place: its followed view keeps it
  // in sight again, as it may have moved or been made anew.
  if (stateFlags & (TRN_IN_SERVICE | TRN_OFF_TRACK)) {
    Trn_MarkFollowedMoved();
    what |= ZUG_STORED_MOVED;
  }
  // Only the train texts in the views show a train's record.
  u32 textMode = 0;
  Disp_GetTrainTextMode(&textMode, nullptr);
  if (textMode & 3) {
    Map_InvalidateViews(MAP_INVALIDATE_PICTURE | MAP_INVALIDATE_SCHEMATIC);
    what |= ZUG_STORED_REDRAWN;
  }
  return what;
}

namespace {
int Zug_ApplyPlace(ZugLineForm* f) {
  if (!Zug_LineFormReads(f)) return DFW_FORM_AGAIN;
  const u32 before = Zug_TrainsDigest();
  const int r = TrnList_PlaceTrains(f->line, f->number, s_placeOption);
  Zug_AfterTrainCommand(before);
  return Zug_ReportAgain(ZUG_OP_PLACE, r);
}

int Zug_ApplyStart(ZugLineForm* f) {
  if (!Zug_LineFormReads(f)) return DFW_FORM_AGAIN;
  return Zug_ReportAgain(ZUG_OP_START, TrnList_StartTrains(f->line, f->number, s_startOption));
}

// Number 0 deletes every train of the line, asked first.
int Zug_ApplyDelete(ZugLineForm* f) {
  if (!Zug_LineFormReads(f)) return DFW_FORM_AGAIN;
  if (f->number == 0) {
    wch name[LINE_NAME_SIZE], text[400];
    Lin_GetName(f->line, name, 0);
    Fmt_Print(text, 400, u"%s %s %s", Lng_GetText(ZUG_TEXT_DELETE_ALL_1), name, Lng_GetText(ZUG_TEXT_DELETE_ALL_2));
    if (Msg_Box(text, Lng_GetText(MSG_TITLE_QUESTION), ZUG_MSG_ASK_DELETE_ALL, 3) != DLG_RESULT_YES)
      return DFW_FORM_CANCELLED;
  }
  const u32 before = Zug_TrainsDigest();
  const int r = TrnList_DeleteTrains(f->line, f->number);
  Zug_AfterTrainCommand(before);
  return Zug_ReportAgain(f->number == 0 ? ZUG_OP_DELETE_ALL : ZUG_OP_DELETE_ONE, r);
}

// Edits the trains of the line one after another. The bounds are looked up
// before every step: an edit may delete or renumber a train, and the walk
// must stay on this line's trains.
void Zug_EditLineTrains(u32 line) {
  i32 index = TrnList_IndexOf(line, 0);
  for (;;) {
    const i32 last = TrnList_IndexOf(line, TrnList_LastNumber(line));
    if (index < 0 || last < 0 || index > last) return;
    const TrainRec* t = TrnList_AtIndex(index);
    if (!t || t->Line != line) return;
    const int r = Zug_EditTrain(index);
    if (r == 0) ++index;
    else if (r == 2) index = TrnList_IndexOf(line, 0);
    else if (r == 3) return;
  }
}

// One train, or with number 0 every train of the line in turn.
int Zug_ApplyEdit(ZugLineForm* f) {
  if (!Zug_LineFormReads(f)) return DFW_FORM_AGAIN;
  if (f->number != 0) {
    const i32 index = TrnList_IndexOf(f->line, f->number);
    if (index < 0) {
      Msg_ErrorId(ZUG_MSG_EDIT_NO_TRAIN, ZUG_TEXT_NO_TRAIN);
      return DFW_FORM_AGAIN;
    }
    Zug_EditTrain(index);
    return DFW_FORM_STORED;
  }
  if (TrnList_IndexOf(f->line, 0) < 0) {
    Msg_ErrorId(ZUG_MSG_EDIT_NO_TRAINS, ZUG_TEXT_NO_TRAINS);
    return DFW_FORM_AGAIN;
  }
  Zug_EditLineTrains(f->line);
  return DFW_FORM_STORED;
}

const DfwForm<ZugLineForm> kZugDlgPlaceForm = {ZUG_DLG_PLACE, nullptr, Zug_BuildLineForm, Zug_ReadLineForm,
                                         Zug_ApplyPlace, nullptr, nullptr};
const DfwForm<ZugLineForm> kStartForm = {ZUG_DLG_START, nullptr, Zug_BuildLineForm, Zug_ReadLineForm,
                                         Zug_ApplyStart, nullptr, nullptr};
const DfwForm<ZugLineForm> kZugDlgDeleteForm = {ZUG_DLG_DELETE, nullptr, Zug_BuildLineForm, Zug_ReadLineForm,
                                          Zug_ApplyDelete, nullptr, nullptr};
const DfwForm<ZugLineForm> kEditForm = {ZUG_DLG_DELETE, nullptr, Zug_BuildLineForm, Zug_ReadLineForm,
                                        Zug_ApplyEdit, nullptr, nullptr};

void Zug_RunLineForm(const DfwForm<ZugLineForm>* steps, u16 title, u16 option, int* optionOn, u32 numberMsg,
                     int allLines) {
  ZugLineForm f = {ZUG_CMD_LINE, title, option, optionOn, numberMsg, allLines, 0, 0};
  Dfw_RunForm(steps, &f);
}
}  // namespace

void Zug_PlaceTrains(void) {
  Zug_RunLineForm(&kZugDlgPlaceForm, ZUG_TEXT_TITLE_PLACE, ZUG_TEXT_PLACE_OPTION, &s_placeOption, ZUG_MSG_PLACE_NUMBER, 0);
}

void Zug_StartTrains(void) {
  Zug_RunLineForm(&kStartForm, ZUG_TEXT_TITLE_START, ZUG_TEXT_START_OPTION, &s_startOption, ZUG_MSG_START_NUMBER, 1);
}

void Zug_DeleteTrains(void) {
  Zug_RunLineForm(&kZugDlgDeleteForm, ZUG_TEXT_TITLE_DELETE, 0, nullptr, ZUG_MSG_DELETE_NUMBER, 0);
}

void Zug_EditTrains(void) { Zug_RunLineForm(&kEditForm, ZUG_TEXT_TITLE_EDIT, 0, nullptr, ZUG_MSG_EDIT_NUMBER, 0); }

int Zug_AskFollowMode(void) {
  const int r = Msg_Box(Lng_GetText(ZUG_TEXT_ASK_FOLLOW_MODE), Lng_GetText(ZUG_TEXT_FOLLOW_MODE_TITLE),
                        ZUG_MSG_ASK_FOLLOW_MODE, 3);
  return r == DLG_RESULT_YES ? 2 : r == DLG_RESULT_NO ? 1 : 0;
}

namespace {
// The follow dialog: the followed train's line and number, its state, the
// mode, the view's options and the stop button; what the user left of the
// mode and the options.
struct ZugFollowForm {
  i32 focus;
  u32 options;
  int userDriven;
};

int Zug_BuildFollowForm(DlgBuild* b, ZugFollowForm*) {
  i32 followedNumber = 0;
  const u32 followedLine = TrnList_FollowedId(&followedNumber);
  if (followedLine) {
    Lin_GetName(followedLine, s_lineField, 0);
    Fmt_Print(s_numberField, ZUG_NUMBER_SIZE, u"%i", followedNumber);
  }
  Zug_AddLineFields(b, ZUG_TEXT_TITLE_FOLLOW);
  Dfw_AddCaption(b, ZUG_FOLLOW_STATE, followedLine ? ZUG_TEXT_FOLLOWED_NOW : ZUG_TEXT_FOLLOWED_NONE, !followedLine);
  const int user = TrnList_GetFollowMode() == 2;
  Dfw_AddRadio(b, ZUG_FOLLOW_AUTO, ZUG_TEXT_FOLLOW_AUTO, user ? 0 : DLG_BUTTON_CHECKED);
  Dfw_AddRadio(b, ZUG_FOLLOW_USER, ZUG_TEXT_FOLLOW_USER, user ? DLG_BUTTON_CHECKED : 0);
  Zug_AddFollowOptions(b, Trn_GetViewOptions());
  Dfw_AddCaption(b, ZUG_FOLLOW_STOP, ZUG_TEXT_FOLLOW_STOP, !followedLine);
  return Zug_FinishDesc(b);
}

void Zug_ReadFollowForm(const DlgDesc* desc, ZugFollowForm* f) {
  f->options = Zug_ReadFollowOptions(desc, Trn_GetViewOptions());
  f->userDriven = Dfw_IsChecked(desc, ZUG_FOLLOW_USER);
}

// The options hold whatever the user leaves the dialog with: they are the
// view's, not the train's.
int Zug_ApplyFollow(ZugFollowForm* f) {
  Trn_SetViewOptions(f->options);
  u32 line;
  i32 number;
  if (Zug_ReadLineNumber(&line, &number, ZUG_MSG_FOLLOW_NUMBER, ZUG_TEXT_NUMBER_UNREADABLE)) return DFW_FORM_AGAIN;
  if (number == 0) {
    Msg_ErrorId(ZUG_MSG_FOLLOW_ZERO, ZUG_TEXT_NUMBER_ZERO);
    return DFW_FORM_AGAIN;
  }
  if (!TrnList_Find(line, number)) {
    Msg_ErrorId(ZUG_MSG_FOLLOW_NO_TRAIN, ZUG_TEXT_NO_TRAIN);
    return DFW_FORM_AGAIN;
  }
  return Zug_ReportAgain(ZUG_OP_FOLLOW, TrnList_FollowTrain(line, number, f->userDriven, -1, 1));
}

int Zug_FollowButton(ZugFollowForm* f, int endCode) {
  if (endCode != ZUG_FOLLOW_STOP) return 0;
  Trn_SetViewOptions(f->options);
  TrnList_StopFollowing();
  return 0;
}

const DfwForm<ZugFollowForm> kFollowForm = {ZUG_DLG_FOLLOW, nullptr, Zug_BuildFollowForm, Zug_ReadFollowForm,
                                            Zug_ApplyFollow, Zug_FollowButton, nullptr};
}  // namespace

void Zug_FollowTrain(void) {
  ZugFollowForm f = {ZUG_CMD_LINE, 0, 0};
  Dfw_RunForm(&kFollowForm, &f);
}

// ---------------------------------------------------------------- the properties form

namespace {
enum { FORM_LABELS = 14 };
ZugTrainForm s_newForm;
int s_newFormReady;

// The radio group of a value: first control, count, the value's index.
void Zug_AddRadioGroup(DlgBuild* b, u16 first, u32 count, u16 firstText, u32 index) {
  for (u32 i = 0; i < count; ++i)
    Dfw_AddRadio(b, u16(first + i), u16(firstText + i), i == index ? DLG_BUTTON_CHECKED : 0);
}

u32 Zug_RadioIndex(const DlgDesc* desc, i32 first, u32 count) {
  for (u32 i = 0; i < count; ++i)
    if (Dfw_IsChecked(desc, first + i32(i))) return i;
  return 0;
}

// The radio of a track kind: the bit the movement tests first (water, then
// rail, then road) is the kind the train runs as.
u32 Zug_TrackKindIndex(u32 kind) { return (kind & 2) ? 1 : (kind & 1) ? 0 : (kind & 4) ? 2 : 0; }

// The states in which a train waits for something that the continue button
// ends.
const u32 ZUG_WAITING = TRN_AT_STOP | TRN_HELD | TRN_PAUSED | TRN_SET_ASIDE | TRN_REVERSE_WAIT;

// The form's fields; they point into f.
void Zug_AddFormFields(DlgBuild* b, ZugTrainForm* f, int isNew, u32 vehicles) {
  for (u16 i = 0; i < FORM_LABELS; ++i) Dfw_AddStatic(b, u16(ZUG_TRAIN_NUMBER_LABEL + i), u16(ZUG_TEXT_FORM_LABEL_FIRST + i));
  const u8 trim = DLG_EDIT_TRIM;
  Dfw_AddEdit(b, ZUG_TRAIN_NUMBER, f->number, ZUG_NUMBER_SIZE, trim | DLG_EDIT_SPIN, 1, TRN_MAX_NUMBER);
  Dfw_AddEdit(b, ZUG_TRAIN_LINE, f->line, ZUG_NAME_SIZE, trim | DLG_EDIT_SPIN, DFW_SPIN_LINE, DFW_SPIN_LINE);
  Dfw_AddEdit(b, ZUG_TRAIN_CURRENT_LINE, f->curLine, ZUG_NAME_SIZE, u8(trim | (isNew ? DLG_EDIT_DISABLED : 0)), 0, 0);
  Dfw_AddEdit(b, ZUG_TRAIN_HOME, f->home, ZUG_REF_SIZE, trim, 0, 0);
  Dfw_AddEdit(b, ZUG_TRAIN_MAX_SPEED, f->length, ZUG_VALUE_SIZE, trim | DLG_EDIT_SPIN, DFW_SPIN_FIXED3, DFW_SPIN_FIXED3);
  Dfw_AddEdit(b, ZUG_TRAIN_TARGET_SPEED, f->second, ZUG_VALUE_SIZE, u8(trim | (isNew ? DLG_EDIT_DISABLED : 0)), 0, 0);
  for (int k = 0; k < TRN_TIMETABLE_ENTRIES; ++k) {
    Dfw_AddEdit(b, u16(ZUG_TRAIN_ROUTE_FIRST + 4 * k), f->timeText[1][k], ZUG_TIME_SIZE, trim, 0, 0);
    Dfw_AddEdit(b, u16(ZUG_TRAIN_ROUTE_FIRST + 1 + 4 * k), f->placeRef[1][k], ZUG_REF_SIZE, trim, 0, 0);
    Dfw_AddEdit(b, u16(ZUG_TRAIN_ROUTE_FIRST + 2 + 4 * k), f->timeText[0][k], ZUG_TIME_SIZE, trim, 0, 0);
    Dfw_AddEdit(b, u16(ZUG_TRAIN_ROUTE_FIRST + 3 + 4 * k), f->placeRef[0][k], ZUG_REF_SIZE, trim, 0, 0);
  }
  Dfw_AddEdit(b, ZUG_TRAIN_STOP_SHORTEST, f->count1, ZUG_VALUE_SIZE, trim | DLG_EDIT_SPIN, 1, ZUG_COUNT_MAX);
  Dfw_AddEdit(b, ZUG_TRAIN_STOP_LONGEST, f->count2, ZUG_VALUE_SIZE, trim | DLG_EDIT_SPIN, 1, ZUG_COUNT_MAX);
  Dfw_AddEdit(b, ZUG_TRAIN_SPLIT_BEHIND, f->vehicleIndex, ZUG_VALUE_SIZE, u8(trim | DLG_EDIT_SPIN | (isNew ? DLG_EDIT_DISABLED : 0)), 0,
              vehicles ? i32(vehicles) - 1 : 0);
  Dfw_AddEdit(b, ZUG_TRAIN_ACCELERATION, f->hundredths1, ZUG_VALUE_SIZE, trim | DLG_EDIT_SPIN, DFW_SPIN_FIXED2, DFW_SPIN_FIXED2);
  Dfw_AddEdit(b, ZUG_TRAIN_BRAKING, f->hundredths2, ZUG_VALUE_SIZE, trim | DLG_EDIT_SPIN, DFW_SPIN_FIXED2, DFW_SPIN_FIXED2);
  Dfw_AddStatic(b, ZUG_TRAIN_BLOCKED_WAIT_LABEL, ZUG_TEXT_BLOCKED_WAIT_LABEL);
  Dfw_AddEdit(b, ZUG_TRAIN_BLOCKED_WAIT, f->blockedWait, ZUG_VALUE_SIZE, trim, 0, 0);
  Zug_AddRadioGroup(b, ZUG_TRAIN_CATEGORY_OWN_FIRST, ZUG_CATEGORY_MAX, ZUG_TEXT_CATEGORY_FIRST, f->category1 - 1);
  Zug_AddRadioGroup(b, ZUG_TRAIN_CATEGORY_HOME_FIRST, ZUG_CATEGORY_MAX, ZUG_TEXT_CATEGORY_FIRST, f->category2 - 1);
  Zug_AddRadioGroup(b, ZUG_TRAIN_TYPE_OWN_FIRST, ZUG_TYPE_MAX, ZUG_TEXT_TYPE_FIRST, f->type1 - 1);
  Zug_AddRadioGroup(b, ZUG_TRAIN_TYPE_HOME_FIRST, ZUG_TYPE_MAX, ZUG_TEXT_TYPE_FIRST, f->type2 - 1);
  Zug_AddRadioGroup(b, ZUG_TRAIN_TRACK_KIND_FIRST, 3, ZUG_TEXT_TRACK_KIND_FIRST, Zug_TrackKindIndex(f->trackKind));
  Dfw_AddCheck(b, ZUG_TRAIN_RESERVES, ZUG_TEXT_RESERVES, f->noSplitCheck ? DLG_BUTTON_CHECKED : 0);
  Dfw_AddCheck(b, ZUG_TRAIN_NEVER_SPLIT, ZUG_TEXT_NO_SPLIT, f->extraCheck ? DLG_BUTTON_CHECKED : 0);
}

// The buttons of a stored train by its state. placed: the railway
// operation's placement check of the train (0 wholly on the track).
void Zug_AddEditButtons(DlgBuild* b, const ZugTrainForm* f, u32 stateFlags, u32 vehicles, int placed) {
  const int offTrack = (stateFlags & TRN_OFF_TRACK) != 0;
  // A new composition remakes the train: only one standing off the track
  // may take it, so that a running train never leaves service unasked.
  Dfw_AddCaption(b, ZUG_EDIT_COMPOSITION, ZUG_TEXT_EDIT_COMPOSITION, !offTrack);
  Dfw_AddCaption(b, ZUG_EDIT_START,
                 offTrack ? ZUG_TEXT_PUT_ON_TRACK : (stateFlags & TRN_IN_SERVICE) ? ZUG_TEXT_NEXT_STEP : ZUG_TEXT_START,
                 !offTrack && !(stateFlags & TRN_IN_SERVICE) && (stateFlags & TRN_SET_ASIDE));
  Dfw_AddCaption(b, ZUG_EDIT_TAKE_OFF, offTrack ? ZUG_TEXT_DELETE : ZUG_TEXT_TAKE_OFF, 0);
  Dfw_AddCaption(b, ZUG_EDIT_REVERSE, ZUG_TEXT_REVERSE, offTrack);
  Dfw_AddCaption(b, ZUG_EDIT_FOLLOW, (stateFlags & TRN_FOLLOWED) ? ZUG_TEXT_STOP_FOLLOWING : ZUG_TEXT_FOLLOW, 0);
  Dfw_AddCaption(b, ZUG_EDIT_PAUSE, (stateFlags & TRN_PAUSED) ? ZUG_TEXT_GO_ON : ZUG_TEXT_PAUSE, 0);
  // Splitting and setting aside need the train wholly on the track.
  const int unplaced = offTrack || placed != 0 || (stateFlags & TRN_SET_ASIDE);
  Dfw_AddCaption(b, ZUG_EDIT_SPLIT, ZUG_TEXT_SPLIT, unplaced || vehicles < 2 || f->extraCheck);
  Dfw_AddCaption(b, ZUG_EDIT_CONTINUE, ZUG_TEXT_CONTINUE, offTrack || !(stateFlags & ZUG_WAITING));
  Dfw_AddCaption(b, ZUG_EDIT_SET_ASIDE, ZUG_TEXT_SET_ASIDE, unplaced);
  Dfw_AddCaption(b, ZUG_EDIT_INFO, ZUG_TEXT_INFO, 0);
}

void Zug_ReadFormRadios(const DlgDesc* desc, ZugTrainForm* f) {
  f->category1 = Zug_RadioIndex(desc, ZUG_TRAIN_CATEGORY_OWN_FIRST, ZUG_CATEGORY_MAX) + 1;
  f->category2 = Zug_RadioIndex(desc, ZUG_TRAIN_CATEGORY_HOME_FIRST, ZUG_CATEGORY_MAX) + 1;
  f->type1 = Zug_RadioIndex(desc, ZUG_TRAIN_TYPE_OWN_FIRST, ZUG_TYPE_MAX) + 1;
  f->type2 = Zug_RadioIndex(desc, ZUG_TRAIN_TYPE_HOME_FIRST, ZUG_TYPE_MAX) + 1;
  f->trackKind = 1u << Zug_RadioIndex(desc, ZUG_TRAIN_TRACK_KIND_FIRST, 3);
  f->noSplitCheck = Dfw_IsChecked(desc, ZUG_TRAIN_RESERVES);
  f->extraCheck = Dfw_IsChecked(desc, ZUG_TRAIN_NEVER_SPLIT);
}

// The end codes of the edit form that act on the stored train.
int Zug_ActOnTrain(int code, u32 line, i32 number, int numberChanged) {
  TrainRec* t = TrnList_Find(line, number);
  if (!t) return 1;
  const u32 flags = t->StateFlags;
  const u32 before = Zug_TrainsDigest();
  switch (code) {
    case ZUG_EDIT_CONTINUE:
      // A train set aside for coupling goes back into its state list; a
      // paused one goes on; any other ends the wait it is in.
      if (flags & TRN_SET_ASIDE) {
        TrnList_PauseTrain(line, number);
        TrnList_ResumeTrain(line, number);
      } else if (flags & TRN_PAUSED) {
        TrnList_ResumeTrain(line, number);
      } else {
        TrnList_AdvanceState(line, number);
      }
      break;
    case ZUG_EDIT_PAUSE:
      if (flags & TRN_PAUSED) TrnList_ResumeTrain(line, number);
      else TrnList_PauseTrain(line, number);
      break;
    case ZUG_EDIT_START:
      // In service: on to the next route point of its timetable.
      if (flags & TRN_IN_SERVICE) {
        TrnList_StepPlacedTrain(line, number);
        break;
      }
      TrnList_ResumeTrain(line, number);
      if (flags & TRN_OFF_TRACK) Zug_Report(ZUG_OP_PLACE, TrnList_PlaceTrains(line, number, 0));
      else Zug_Report(ZUG_OP_START, TrnList_StartTrains(line, number, 1));
      break;
    case ZUG_EDIT_SET_ASIDE: TrnList_TrainAction(line, number); break;
    case ZUG_EDIT_TAKE_OFF:
      if (flags & TRN_OFF_TRACK) {
        TrnList_DeleteTrains(line, number);
        return 1;
      }
      if (Msg_Box(Lng_GetText(ZUG_TEXT_ASK_TAKE_OFF), Lng_GetText(ZUG_TEXT_TAKE_OFF_TITLE), ZUG_MSG_ASK_TAKE_OFF, 3) !=
          DLG_RESULT_YES)
        return 0;
      TrnList_RemoveFromTrack(line, number);
      return 1;
    case ZUG_EDIT_REVERSE: TrnList_ReverseTrain(line, number); break;
    case ZUG_EDIT_FOLLOW:
      if (flags & TRN_FOLLOWED) {
        TrnList_StopFollowing();
      } else {
        const int mode = Zug_AskFollowMode();
        if (mode) Zug_Report(ZUG_OP_FOLLOW, TrnList_FollowTrain(line, number, mode == 2, -1, 1));
      }
      break;
    case ZUG_EDIT_SPLIT: Zug_SplitTrain(TrnList_IndexOf(line, number)); break;
  }
  Zug_AfterTrainCommand(before);
  return numberChanged ? 2 : 0;
}
}  // namespace

// The information text editor for the train at the index; 1 when a changed
// text was stored.
static int Zug_EditTrainText(i32 index) {
  const TrainRec* t = TrnList_AtIndex(index);
  if (!t) return 0;
  static wch buffer[INFD_BUFFER];
  i32 n = t->TextLen < INFD_TEXT_MAX ? t->TextLen : INFD_TEXT_MAX;
  for (i32 i = 0; i < n; ++i) buffer[i] = t->Text[i];
  buffer[n] = 0;
  if (!Dlg_EditInfoText(u32(n + 1), buffer, INFD_BUFFER, 2)) return 0;
  TrainRec fixed;
  TrainReadOut out{};
  out.fixed = &fixed;
  if (!TrnList_GetByIndex(index, &out)) return 0;
  fixed.TextLen = Str_Len(buffer);
  if (TrnList_UpdateTrain(index, &fixed, buffer) != TRN_SET_OK) {
    Msg_ErrorId(ZUG_MSG_NOT_STORED, MSG_TEXT_NO_MEMORY);
    return 0;
  }
  Ewin_SetModified();
  return 1;
}

int Zug_OfferNumber(u32 line, wch* number) {
  const i32 next = TrnList_NextFreeNumber(line);
  if (next > 0) {
    Fmt_Print(number, ZUG_NUMBER_SIZE, u"%3u", u32(next));
    return 0;
  }
  // 0 is no train number: an empty field and the reason beat a "0" that
  // only fails when the form is stored.
  number[0] = 0;
  Msg_ErrorId(ZUG_MSG_NO_FREE_NUMBER, ZUG_TEXT_NO_FREE_NUMBER);
  return 1;
}

namespace {
// The properties form of a new train (index -1) or of the train at the index,
// as Dfw_RunForm shows it: the fields, the train's record and text, and what
// the form's buttons did.
struct ZugTrainRun {
  ZugTrainForm f;
  int isNew;
  i32 index;
  TrainRec rec;
  wch* text;
  u32 oldLine, oldFlags;
  i32 oldNumber;
  int compositionChanged;
  // The focus of the next showing, and the one a button keeps: the field a
  // check named last.
  i32 focus, keptFocus;
  int result;  // Zug_EditTrain's
};

u32 Zug_TrainTemplate(const ZugTrainRun* run) { return run->isNew ? ZUG_DLG_NEW : ZUG_DLG_EDIT; }

int Zug_BuildTrainForm(DlgBuild* b, ZugTrainRun* run) {
  Dfw_AddTitle(b, run->isNew ? ZUG_TEXT_TITLE_NEW : ZUG_TEXT_TITLE_PROPS, ZUG_HELP_TRAINS, run->focus);
  Zug_AddFormFields(b, &run->f, run->isNew, g_zugTrain.count);
  if (run->isNew) {
    Dfw_AddCaption(b, ZUG_NEW_COMPOSITION, ZUG_TEXT_NEW_COMPOSITION, 0);
    Dfw_AddCaption(b, ZUG_NEW_PLACE, ZUG_TEXT_NEW_PLACE, 0);
  } else {
    Zug_AddEditButtons(b, &run->f, run->rec.StateFlags, g_zugTrain.count,
                       TrnList_CheckTrainPlaced(run->rec.Line, run->rec.Number));
  }
  return Zug_FinishDesc(b);
}

void Zug_ReadTrainForm(const DlgDesc* desc, ZugTrainRun* run) {
  Zug_ReadFormRadios(desc, &run->f);
  if (run->isNew) s_newForm = run->f;
}

// A checked new train made, and put on the track when the form ended with
// that button.
int Zug_StoreNewTrain(ZugTrainRun* run, const TrainRec* checked, int endCode) {
  const int made = TrnList_Create(g_zugTrain.entries, checked, nullptr, -1, 0, 0);
  if (made) {
    if (made == TRN_CREATE_EXISTS) Msg_ErrorId(ZUG_MSG_TRAIN_EXISTS, ZUG_TEXT_TRAIN_EXISTS);
    else Msg_ErrorId(ZUG_MSG_TRAIN_NOT_MADE, MSG_TEXT_NO_MEMORY);
    run->focus = run->keptFocus;
    return DFW_FORM_AGAIN;
  }
  if (endCode == ZUG_NEW_PLACE) TrnList_PlaceTrains(checked->Line, checked->Number, 0);
  const TrainRec* stored = TrnList_Find(checked->Line, checked->Number);
  Zug_AfterStore(stored ? stored->StateFlags : 0, 1);
  return DFW_FORM_STORED;
}

// A checked edit stored, its following kept, then the action of the button
// the form ended with.
int Zug_StoreEditedTrain(ZugTrainRun* run, const TrainRec* checked, int endCode) {
  const int stored = Zug_StoreEdit(run->index, checked, run->text, run->compositionChanged);
  if (stored == 3 || stored == 1) {
    Msg_ErrorId(stored == 3 ? ZUG_MSG_NOT_STORED : ZUG_MSG_NOT_REMADE, MSG_TEXT_NO_MEMORY);
    run->result = stored;
    return DFW_FORM_REFUSED;
  }
  const int numberChanged = checked->Line != run->oldLine || checked->Number != run->oldNumber;
  if ((run->oldFlags & TRN_FOLLOWED) && (run->compositionChanged || numberChanged))
    TrnList_FollowTrain(checked->Line, checked->Number, (run->oldFlags & TRN_USER_DRIVEN) != 0, -1, 0);
  const TrainRec* now = TrnList_Find(checked->Line, checked->Number);
  Zug_AfterStore(now ? now->StateFlags : 0, run->compositionChanged || Zug_RecordChanged(&run->rec, checked));
  run->result = numberChanged ? 2 : 0;
  if (endCode >= ZUG_EDIT_CONTINUE && endCode <= ZUG_EDIT_SET_ASIDE)
    run->result = Zug_ActOnTrain(endCode, checked->Line, checked->Number, numberChanged);
  return DFW_FORM_STORED;
}

// OK, or a button that stores first: every vehicle there and the form's
// checks passed, then the train made or stored.
int Zug_StoreTrainRun(ZugTrainRun* run, int endCode) {
  run->focus = run->keptFocus;
  if (Zug_CheckVehiclesPresent(g_zugTrain.entries, g_zugTrain.count)) {
    Msg_ErrorId(run->isNew ? ZUG_MSG_NEW_VEHICLE_MISSING : ZUG_MSG_EDIT_VEHICLE_MISSING, ZUG_TEXT_VEHICLE_MISSING);
    return DFW_FORM_AGAIN;
  }
  TrainRec checked = run->rec;
  const int code = Zug_CheckTrainForm(&run->f, run->isNew, &checked);
  if (code) {
    run->focus = run->keptFocus = Zug_FormFocus(code, run->isNew);
    return DFW_FORM_AGAIN;
  }
  return run->isNew ? Zug_StoreNewTrain(run, &checked, endCode) : Zug_StoreEditedTrain(run, &checked, endCode);
}

int Zug_ApplyTrainForm(ZugTrainRun* run) { return Zug_StoreTrainRun(run, DLG_RESULT_OK); }

// The composition and the information text show the form again as it was
// typed; a new train's form has no split or set aside; every other button
// stores the train first and acts on it, or shows the form again refused.
int Zug_TrainFormButton(ZugTrainRun* run, int endCode) {
  run->focus = run->keptFocus;
  if (endCode == (run->isNew ? ZUG_NEW_COMPOSITION : ZUG_EDIT_COMPOSITION)) {
    g_zugWorking = g_zugTrain;
    if (Zug_EditComposition()) run->compositionChanged = 1;
    return 1;
  }
  if (run->isNew && (endCode == ZUG_EDIT_SPLIT || endCode == ZUG_EDIT_SET_ASIDE)) return 1;
  if (!run->isNew && endCode == ZUG_EDIT_INFO) {
    // The information text is stored at once; the form keeps its fields.
    if (Zug_EditTrainText(run->index)) {
      run->text = TrnList_AtIndex(run->index)->Text;
      run->rec.TextLen = TrnList_AtIndex(run->index)->TextLen;
    }
    return 1;
  }
  return Zug_StoreTrainRun(run, endCode) == DFW_FORM_AGAIN;
}

// F5, F6 and F7 press the split, set aside and information buttons (the
// window half's event table, which acts only while they are enabled).
const DfwForm<ZugTrainRun> kTrainForm = {ZUG_DLG_EDIT,       Zug_TrainTemplate,   Zug_BuildTrainForm,
                                         Zug_ReadTrainForm,  Zug_ApplyTrainForm,  Zug_TrainFormButton,
                                         nullptr};

// The form of a new train: the last one typed, its route places as the
// depot list names them and the line's next free number, without vehicles.
void Zug_StartNewRun(ZugTrainRun* run) {
  if (!s_newFormReady) Zug_DefaultForm(&s_newForm);
  s_newFormReady = 1;
  run->f = s_newForm;
  Zug_CanonicalRoutePlaces(&run->f);
  const i32 line = Lin_FindByName(run->f.line);
  if (line > 0) Zug_OfferNumber(u32(line), run->f.number);
  // A new train is made of the vehicles chosen for it: the form starts
  // with none, whichever train was shown before.
  g_zugTrain.count = 0;
}

// The form of the train at the index, its composition the train list; 0 no
// such train.
int Zug_StartEditRun(ZugTrainRun* run) {
  TrainReadOut out{};
  out.fixed = &run->rec;
  out.vehicles = g_zugTrain.entries;
  out.wanted = ZUG_MAX_ENTRIES;
  out.storedOrder = 1;
  if (!TrnList_GetByIndex(run->index, &out)) return 0;
  g_zugTrain.count = run->rec.VehicleCount;
  run->text = TrnList_AtIndex(run->index)->Text;
  Zug_FormFromRecord(&run->rec, &run->f);
  return 1;
}
}  // namespace

// The form for a new train (index -1) or the train at the index.
static int Zug_RunTrainForm(i32 index) {
  ZugTrainRun run{};
  run.isNew = index < 0;
  run.index = index;
  if (run.isNew) Zug_StartNewRun(&run);
  else if (!Zug_StartEditRun(&run)) return 0;
  run.oldLine = run.rec.Line;
  run.oldFlags = run.rec.StateFlags;
  run.oldNumber = run.rec.Number;
  run.focus = run.keptFocus = ZUG_TRAIN_NUMBER;
  Dfw_RunForm(&kTrainForm, &run);
  return run.result;
}

void Zug_NewTrain(void) { Zug_RunTrainForm(-1); }

int Zug_EditTrain(i32 index) { return index < 0 ? 0 : Zug_RunTrainForm(index); }

int Zug_CellDialog(i32 x, i32 y, i32 level, u32, const i32*) {
  const i32 index = TrnList_IndexAtCell(x, y, level);
  if (index < 0) return 1;
  Zug_EditTrain(index);
  return 0;
}

// ---------------------------------------------------------------- the composition dialog

namespace {
// A row's room; the text block that a list cannot get on the heap falls
// back to a fixed one of COMPOSE_FALLBACK units.
enum { COMPOSE_ROW = 64, COMPOSE_FALLBACK = 256 };
// The vehicle of each row, as many entries as the cached sets have
// vehicles (grown on the heap, kept while the program runs).
u32* s_listVehicles;
u32 s_listRoom;
u32 s_zugDlgListCount;
i32 s_listRow;

u32 Zug_CachedVehicleCount(void) {
  u32 vehicles = 0;
  for (u32 set = Gfx_FirstCachedVehicleSet(); set;) {
    u32 count = 0, next = 0;
    if (!Gfx_GetVehicleSetName(set, &count, &next, nullptr)) break;
    vehicles += count;
    set = next;
  }
  return vehicles;
}

// Room for n rows in the row table; a table that cannot grow keeps its
// room (the list then ends early, with warning 492).
void Zug_ReserveListRows(u32 n) {
  if (n <= s_listRoom) return;
  void* block = s_listVehicles ? Heap_Realloc(s_listVehicles, n * sizeof(u32)) : Heap_Alloc(n * sizeof(u32));
  if (u32* grown = static_cast<u32*>(block)) {
    s_listVehicles = grown;
    s_listRoom = n;
  }
}
}  // namespace

u32 Zug_ListVehicle(i32 row) { return row >= 0 && u32(row) < s_zugDlgListCount ? s_listVehicles[row] : 0; }
i32 Zug_ListRow(void) { return s_listRow; }
void Zug_SetListRow(i32 row) {
  s_listRow = row;
  Zug_SelectVehicle(Zug_ListVehicle(row), 0);
}

u32 Zug_BuildVehicleRows(wch* block, u32 units) {
  u32 at = 0;
  s_zugDlgListCount = 0;
  Zug_ReserveListRows(Zug_CachedVehicleCount());
  for (u32 set = Gfx_FirstCachedVehicleSet(); set;) {
    u32 count = 0, next = 0;
    wch name[40];
    if (!Gfx_GetVehicleSetName(set, &count, &next, name)) break;
    i32 n = Str_Len(name);
    while (n > 0 && name[n - 1] == u' ') --n;
    name[n] = 0;
    for (u32 i = 0; i < count; ++i) {
      const u32 id = Gfx_GetCachedVehicleId(set, i);
      wch row[COMPOSE_ROW];
      const i32 len = Fmt_Print(row, COMPOSE_ROW, u"%s %u  (%u px, %u) %c", name, i + 1, Gfx_GetVehicleLength(id),
                                TrnList_CountVehicleUse(id), Zug_ZoomLetter(id));
      // A list that cannot take every vehicle says so, whether its rows or
      // its text ran out first.
      if (s_zugDlgListCount >= s_listRoom || at + u32(len) + 2 > units) {
        Msg_WarnId(ZUG_MSG_LIST_FULL, MSG_TEXT_NO_MEMORY);
        block[at] = 0;
        return s_zugDlgListCount;
      }
      for (i32 k = 0; k <= len; ++k) block[at++] = row[k];
      s_listVehicles[s_zugDlgListCount++] = id;
    }
    set = next;
  }
  block[at] = 0;
  return s_zugDlgListCount;
}

namespace {
// The composition dialog as Dfw_RunForm shows it: the vehicle list's block,
// built again when the cached sets changed.
struct ZugComposeForm {
  i32 focus;
  wch* block;  // on the heap, or fallback when none was to be had
  u32 units;
  int fill;
  wch fallback[COMPOSE_FALLBACK];
};

// A block with a row for every cached vehicle; one that cannot be had
// keeps the block as it is (the list then ends early, with warning 492).
void Zug_MakeBlockRoom(ZugComposeForm* f) {
  const u32 units = (Zug_CachedVehicleCount() + 1) * COMPOSE_ROW + 2;
  if (units <= f->units) return;
  wch* grown = static_cast<wch*>(Heap_Alloc(units * sizeof(wch)));
  if (!grown) return;
  if (f->block != f->fallback) Heap_Free(f->block);
  f->block = grown;
  f->units = units;
}

int Zug_BuildComposeForm(DlgBuild* b, ZugComposeForm* f) {
  if (f->fill) {
    f->fill = 0;
    Zug_MakeBlockRoom(f);
    Zug_BuildVehicleRows(f->block, f->units);
    if (s_listRow < 0 || u32(s_listRow) >= s_zugDlgListCount) s_listRow = 0;
    Zug_SelectVehicle(Zug_ListVehicle(s_listRow), 0);
  }
  Dfw_AddTitle(b, ZUG_TEXT_COMPOSE_TITLE, 0, DLG_ID_LIST);
  Dfw_AddCaption(b, ZUG_COMPOSE_HEADING, ZUG_TEXT_COMPOSE_HEADING, g_zugTrain.count == 0);
  for (u16 i = 0; i < 7; ++i) Dfw_AddCaption(b, u16(ZUG_COMPOSE_SETS + i), u16(ZUG_TEXT_COMPOSE_BUTTONS + i), 0);
  Dfw_AddList(b, DLG_ID_LIST, f->block, 0);
  return Zug_FinishDesc(b);
}

int Zug_AskYes(u32 message, u16 text) {
  return Msg_Box(Lng_GetText(text), Lng_GetText(MSG_TITLE_QUESTION), message, 3) == DLG_RESULT_YES;
}

// OK: an empty train takes the selected vehicle when the user agrees, a
// train without a vehicle to lead it only when the user agrees; then the
// working list becomes the train list.
int Zug_ApplyComposeForm(ZugComposeForm*) {
  if (g_zugWorking.count == 0) {
    if (!Zug_AskYes(ZUG_MSG_ASK_EMPTY, ZUG_TEXT_ASK_EMPTY)) return DFW_FORM_AGAIN;
    if (Zug_AppendVehicle() != ZUG_APPEND_OK) {
      Snd_RequestEvent0();
      return DFW_FORM_AGAIN;
    }
  }
  if (Zug_CountFlaggedVehicles() == 0 && !Zug_AskYes(ZUG_MSG_ASK_NONE_NEEDED, ZUG_TEXT_NONE_NEEDED))
    return DFW_FORM_AGAIN;
  g_zugTrain = g_zugWorking;
  return DFW_FORM_STORED;
}

// The vehicle sets button: newly cached sets bring their vehicles into the
// list from its top.
int Zug_ComposeButton(ZugComposeForm* f, int endCode) {
  if (endCode != ZUG_COMPOSE_SETS) return 0;
  if (Zug_ChooseVehicleSets()) {
    s_listRow = 0;
    f->fill = 1;
  }
  return 1;
}

const DfwForm<ZugComposeForm> kComposeForm = {ZUG_DLG_COMPOSE, nullptr, Zug_BuildComposeForm, nullptr,
                                              Zug_ApplyComposeForm, Zug_ComposeButton, nullptr};
}  // namespace

int Zug_EditComposition(void) {
  if (Zug_CheckVehiclesPresent(g_zugWorking.entries, g_zugWorking.count) == 1) g_zugWorking.count = 0;
  if (!Gfx_FirstCachedVehicleSet()) {
    if (Msg_Box(Lng_GetText(ZUG_TEXT_NO_SETS), Lng_GetText(MSG_TITLE_WARNING), ZUG_MSG_ASK_NO_SETS, 3) == DLG_RESULT_YES)
      Zug_ChooseVehicleSets();
    if (!Gfx_FirstCachedVehicleSet()) return 0;
  }
  ZugComposeForm f = {DLG_ID_LIST, nullptr, COMPOSE_FALLBACK, 1, {}};
  f.block = f.fallback;
  const int stored = Dfw_RunForm(&kComposeForm, &f) == DFW_FORM_STORED;
  if (f.block != f.fallback) Heap_Free(f.block);
  return stored;
}

// ---------------------------------------------------------------- the split by hand

i32 Zug_HandSplitAnswer(int endCode, i32 a, i32 b, i32 c) {
  switch (endCode) {
    case ZUG_HAND_POINT: return b;
    case ZUG_HAND_OWN: return c;
    case ZUG_HAND_NONE: return 0;
  }
  return a;
}

i32 Zug_SplitHandTrain(i32 a, i32 b, i32 c, const wch* upper, const wch* lower) {
  u8 bytes[200];
  DlgBuild build;
  Dfw_BuildBegin(&build, bytes, sizeof bytes);
  Dfw_AddTitle(&build, ZUG_TEXT_HAND_TITLE, 0, a == b ? ZUG_HAND_POINT : ZUG_HAND_OWN);
  Dfw_AddStaticString(&build, ZUG_HAND_UPPER, upper);
  Dfw_AddStaticString(&build, ZUG_HAND_LOWER, lower);
  Dfw_AddCaption(&build, ZUG_HAND_POINT, ZUG_TEXT_HAND_POINT, b == 0);
  Dfw_AddCaption(&build, ZUG_HAND_OWN, ZUG_TEXT_HAND_OWN, 0);
  Dfw_AddCaption(&build, ZUG_HAND_NONE, ZUG_TEXT_HAND_NONE, 0);
  Dfw_AddButton(&build, DLG_CANCEL);
  Dfw_AddButton(&build, DLG_HELP);
  Dfw_BuildEnd(&build);
  return Zug_HandSplitAnswer(Dfw_RunDesc(ZUG_DLG_HAND_SPLIT, bytes), a, b, c);
}

i32 Zug_AskHandSplit(const TrainRec* t, i32 proposal, i32 pointPosition, i32 ownPosition, const wch* pointLine,
                     const wch* ownLine) {
  // The dialog paints the train list; the train's own is kept aside for a
  // train properties form that may be open beneath.
  const ZugComposition kept = g_zugTrain;
  TrainReadOut out{};
  out.vehicles = g_zugTrain.entries;
  out.wanted = ZUG_MAX_ENTRIES;
  out.storedOrder = 1;
  g_zugTrain.count = TrnList_GetByIndex(TrnList_IndexOf(t->Line, t->Number), &out) ? t->VehicleCount : 0;
  const i32 r = Zug_SplitHandTrain(proposal, pointPosition, ownPosition, pointLine, ownLine);
  g_zugTrain = kept;
  return r;
}

// ---------------------------------------------------------------- registration

const ModReg* ZugDlg_Registration(void) {
  static const CmdEntry commands[] = {
      {CMD_NEW_TRAIN, Zug_NewTrain},
      {CMD_PLACE_TRAINS, Zug_PlaceTrains},
      {CMD_START_TRAINS, Zug_StartTrains},
      {CMD_DELETE_TRAINS, Zug_DeleteTrains},
      {CMD_EDIT_TRAINS, Zug_EditTrains},
      {CMD_FOLLOW_TRAIN, Zug_FollowTrain},
  };
  static const ModRegKind kinds[] = {
      {EWIN_KIND_TRAIN, nullptr, Zug_CellDialog, nullptr},
  };
  static const ModReg table = {"zugdlg", MODREG_LINES(commands), MODREG_LINES(kinds), nullptr, 0, nullptr, 0};
  return &table;
}
