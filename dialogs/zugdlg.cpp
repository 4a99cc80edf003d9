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
  f->category1 = f->category2 = f->type1 = f->type2 = f->endMode = 1;
  f->noSplitCheck = 1;
}

// "name:n" of a depot place, unpadded; empty when there is none.
static void Zug_PlaceText(u32 depot, u32 place, wch* out) {
  wch text[32];
  out[0] = 0;
  if (depot && Dep_FormatName(depot, -i32(place & 0x7FFF), text, nullptr) == 0) Str_Copy(out, text);
  if (depot && (place & 0x8000)) {
    const i32 n = Str_Len(out);
    out[n] = Lng_GetText(19000)[0];
    out[n + 1] = 0;
  }
}

void Zug_CanonicalRoutePlaces(ZugTrainForm* f) {
  const wch marker = Lng_GetText(19000)[0];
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
  f->endMode = t->PathOption;
  f->noSplitCheck = !(t->PropFlags & 8);
  f->extraCheck = (t->PropFlags & 4) != 0;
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
  const wch marker = Lng_GetText(19000)[0];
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

// The train's line, its line now (an existing train's) and its number;
// a number another train of the line has is refused.
static int Zug_CheckFormNames(const ZugTrainForm* f, int isNew, const TrainRec* rec, i32* line, i32* curLine,
                              u32* number) {
  *line = Lin_FindByName(f->line);
  if (*line <= 0) {
    *line = i32(Lin_ReportBadName(*line, f->line, 1));
    if (*line <= 0) return ZUG_FORM_LINE;
  }
  *curLine = *line;
  if (!isNew) {
    *curLine = Lin_FindByName(f->curLine);
    if (*curLine <= 0) {
      *curLine = i32(Lin_ReportBadName(*curLine, f->curLine, 1));
      if (*curLine <= 0) return ZUG_FORM_CUR_LINE;
    }
  }
  *number = 0;
  if (!Zug_ReadUnsigned(f->number, number) || *number > TRN_MAX_NUMBER) {
    Msg_ErrorId(402, 19046);
    return ZUG_FORM_NUMBER;
  }
  if (*number == 0) {
    Msg_ErrorId(403, 19047);
    return ZUG_FORM_NUMBER;
  }
  if (!isNew && (u32(*line) != rec->Line || i32(*number) != rec->Number) && TrnList_Find(u32(*line), i32(*number))) {
    Msg_ErrorId(400, 19075);
    return ZUG_FORM_NUMBER;
  }
  return ZUG_FORM_OK;
}

// The route points into r; a point with a time but no place is the home
// place.
static int Zug_CheckFormRoute(const ZugTrainForm* f, i32 home, i32 homePlace, TrainRec* r) {
  // Route points from the last to the first, B before A, as the focus of
  // the field codes runs.
  for (int k = 0; k < TRN_TIMETABLE_ENTRIES; ++k) {
    for (int b = 1; b >= 0; --b) {
      const int code = ZUG_FORM_ROUTE + 4 * k + (b ? 0 : 2);
      u32* time = b ? &r->TimeB[k] : &r->TimeA[k];
      u16* depot = b ? &r->DepotB[k] : &r->DepotA[k];
      u16* place = b ? &r->PlaceB[k] : &r->PlaceA[k];
      const wch* timeText = f->timeText[b ? 1 : 0][k];
      const wch* placeText = f->placeRef[b ? 1 : 0][k];
      if (Zug_IsEmpty(timeText)) {
        *time = 0;
        *depot = *place = 0;
        continue;
      }
      u32 week = 0;
      if (Dlg_ParseWeekTime(timeText, nullptr, nullptr, 0, 1, nullptr, &week) > 0) return code;
      *time = Trn_EntryTime(week);
      // Only the place marker: the home place, marked.
      const int markerOnly = Zug_IsMarkerOnly(placeText);
      if (Zug_IsEmpty(placeText) || markerOnly) {
        *depot = u16(home);
        *place = u16(homePlace | (markerOnly ? 0x8000 : 0));
        continue;
      }
      i32 p = 0;
      const i32 d = Zug_ReadPlace(placeText, DEP_REF_OFFER_LIST | DEP_REF_FLAG_LETTER, &p);
      if (d <= 0) {
        if (d == 0) Msg_ErrorId(404, 19048);
        return code + 1;
      }
      *depot = u16(d);
      *place = u16(p);
    }
  }
  return ZUG_FORM_OK;
}

// The length and, for an existing train, the second value and the speed
// caps it raises, into r.
static int Zug_CheckFormLength(const ZugTrainForm* f, int isNew, const TrainRec* rec, TrainRec* r, i32* length) {
  *length = Fmt_ParseFixed3(f->length);
  if (*length < 0) {
    Msg_ErrorId(426, 19057);
    return ZUG_FORM_LENGTH;
  }
  if (*length < 1 || *length > 600000) {
    Msg_ErrorId(427, 19058);
    return ZUG_FORM_LENGTH;
  }
  if (isNew) {
    r->TargetSpeed = r->SpeedCapA = r->SpeedCapB = r->SpeedCapC = 0;
    return ZUG_FORM_OK;
  }
  // 0 is what a train off the track and a new train keep: the form takes
  // back every value the program stores.
  const i32 second = Fmt_ParseFixed3(f->second);
  if (second > *length) {
    Msg_ErrorId(428, 19059);
    return ZUG_FORM_SECOND;
  }
  if (rec->StateFlags & TRN_OFF_TRACK) {
    r->TargetSpeed = r->SpeedCapA = r->SpeedCapB = r->SpeedCapC = 0;
  } else if (second < 0) {
    // No value typed: the railway operation's own, under the limits set.
    r->MaxSpeed = u32(*length);
    TrnList_DefaultSecondValue(r);
  } else {
    r->TargetSpeed = u32(second);
    u32* caps[3] = {&r->SpeedCapA, &r->SpeedCapB, &r->SpeedCapC};
    for (u32* c : caps)
      if (*c && *c < r->TargetSpeed) *c = r->TargetSpeed;
  }
  return ZUG_FORM_OK;
}

// The two counts: both required and in order when the second category is
// 1, else what is unreadable or out of order becomes 1.
static int Zug_CheckFormCounts(const ZugTrainForm* f, u32* c1, u32* c2) {
  *c1 = *c2 = 0;
  const int c1ok = Zug_ReadUnsigned(f->count1, c1) && *c1 >= 1 && *c1 <= 960;
  const int c2ok = Zug_ReadUnsigned(f->count2, c2) && *c2 >= 1 && *c2 <= 960;
  if (f->category2 == 1) {
    if (!c1ok) {
      Msg_ErrorId(437, 19060);
      return ZUG_FORM_COUNT1;
    }
    if (!c2ok) {
      Msg_ErrorId(439, 19060);
      return ZUG_FORM_COUNT2;
    }
    if (*c2 < *c1) {
      Msg_ErrorId(440, 19061);
      return ZUG_FORM_COUNT1;
    }
  } else {
    if (!c1ok) *c1 = 1;
    if (!c2ok) *c2 = 1;
    if (*c2 < *c1) *c1 = *c2 = 1;
  }
  return ZUG_FORM_OK;
}

int Zug_CheckTrainForm(const ZugTrainForm* f, int isNew, TrainRec* rec) {
  const u32 cells = Zug_CompositionCells(g_zugTrain.entries, g_zugTrain.count);
  if (cells == 0) {
    Msg_ErrorId(401, 19043);
    return ZUG_FORM_NO_CELLS;
  }
  i32 line = 0, curLine = 0;
  u32 number = 0;
  int code = Zug_CheckFormNames(f, isNew, rec, &line, &curLine, &number);
  if (code != ZUG_FORM_OK) return code;
  i32 homePlace = 0;
  const i32 home = Zug_ReadPlace(f->home, DEP_REF_EMPTY_IS_ERROR | DEP_REF_OFFER_LIST | DEP_REF_FLAG_LETTER, &homePlace);
  if (home <= 0 || (homePlace & 0x7FFF) == 0) {
    if (home == 0) Msg_ErrorId(404, 19048);
    return ZUG_FORM_HOME;
  }
  TrainRec r = *rec;
  code = Zug_CheckFormRoute(f, home, homePlace, &r);
  if (code != ZUG_FORM_OK) return code;
  i32 length = 0;
  code = Zug_CheckFormLength(f, isNew, rec, &r, &length);
  if (code != ZUG_FORM_OK) return code;
  u32 c1 = 0, c2 = 0;
  code = Zug_CheckFormCounts(f, &c1, &c2);
  if (code != ZUG_FORM_OK) return code;
  u32 vehicle = 0;
  if (!isNew && (!Zug_ReadUnsigned(f->vehicleIndex, &vehicle) || vehicle >= g_zugTrain.count)) {
    Msg_ErrorId(449, 19056);
    return ZUG_FORM_VEHICLE;
  }
  u32 h1 = 0, h2 = 0;
  if (!Zug_ReadHundredths(f->hundredths1, &h1)) {
    Msg_ErrorId(450, 19082);
    return ZUG_FORM_HUNDREDTHS1;
  }
  if (!Zug_ReadHundredths(f->hundredths2, &h2)) {
    Msg_ErrorId(451, 19083);
    return ZUG_FORM_HUNDREDTHS2;
  }
  i32 blockedWait = 0;
  if (Zug_ReadBlockedWait(f->blockedWait, &blockedWait)) {
    Msg_ErrorId(436, 19067);
    return ZUG_FORM_BLOCKED_WAIT;
  }
  r.Line = u32(line);
  r.CurLine = u32(curLine);
  r.Number = i32(number);
  r.HomeDepot = u16(home);
  r.HomePlace = u16(homePlace);
  r.MaxSpeed = u32(length);
  r.StopTimeMin = u16(c1);
  r.StopTimeMax = u16(c2);
  r.Accel = h1;
  r.Brake = h2;
  r.SplitPos = i32(vehicle);
  r.RetryLimit = blockedWait;
  r.Category = f->category1;
  r.HomeCategory = f->category2;
  r.Type = f->type1;
  r.HomeType = f->type2;
  r.PathOption = f->endMode;
  r.PropFlags = (f->noSplitCheck ? 0u : 8u) | (f->extraCheck ? 4u : 0u);
  r.VehicleCount = g_zugTrain.count;
  // The cells the train covers standing on cell borders; the record keeps a
  // spare slot beyond them for the cell its tail still touches while it
  // runs. A larger count would leave a slot empty on the track, and the
  // train would count as not wholly on it (no split, no reversal).
  r.LastCell = cells;
  if (isNew) {
    r.CurDepot = r.HomeDepot;
    r.CurPlace = r.HomePlace;
  }
  *rec = r;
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
    {ZUG_OP_PLACE, 1, 423, 19048, 0, 1},      {ZUG_OP_PLACE, 2, 424, 19050, 0, 1},
    {ZUG_OP_PLACE, 3, 425, 19051, 0, 1},      {ZUG_OP_PLACE, 4, 430, 19052, 1, 0},
    {ZUG_OP_START, 1, 432, 19048, 0, 1},      {ZUG_OP_START, 2, 433, 19053, 0, 1},
    {ZUG_OP_START, 3, 434, 19054, 1, 1},      {ZUG_OP_START, 4, 435, 19055, 0, 1},
    {ZUG_OP_START, 255, 470, 19051, 0, 1},    {ZUG_OP_DELETE_ONE, 1, 443, 19048, 0, 1},
    {ZUG_OP_DELETE_ONE, 2, 444, 19064, 0, 1}, {ZUG_OP_DELETE_ALL, 1, 443, 19048, 0, 1},
    {ZUG_OP_DELETE_ALL, 2, 445, 19065, 1, 0}, {ZUG_OP_FOLLOW, 255, 455, 19066, 1, 1},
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

void Zug_FinishDesc(DlgBuild* b) { Dfw_BuildEndOkCancelHelp(b); }

namespace {
enum : u16 {
  TXT_LINE_LABEL = 19100, TXT_NUMBER_LABEL = 19101, TXT_TITLE_PLACE = 19102, TXT_TITLE_START = 19103,
  TXT_TITLE_DELETE = 19104, TXT_TITLE_EDIT = 19105, TXT_TITLE_FOLLOW = 19106, TXT_PLACE_OPTION = 19107,
  TXT_START_OPTION = 19108, TXT_FOLLOW_AUTO = 19109, TXT_FOLLOW_USER = 19110, TXT_FOLLOW_STOP = 19111,
  TXT_FOLLOWED_NOW = 19112, TXT_FOLLOWED_NONE = 19113, TXT_FOLLOW_OPTION = 19114  // 19114..19116 the options
};
enum : u32 { MSG_PLACE_NUMBER = 420, MSG_START_NUMBER = 431, MSG_DELETE_NUMBER = 442, MSG_EDIT_NUMBER = 462,
             MSG_FOLLOW_NUMBER = 452 };
int s_placeOption, s_startOption;

// The line and number dialog of a command: title, the two fields, an option.
void Zug_BuildLineDesc(DlgBuild* b, u8* bytes, u32 size, u16 title, u16 option, int optionOn) {
  Dfw_BuildBegin(b, bytes, size);
  Dfw_AddTitle(b, title, 0, ZUG_CMD_LINE);
  Dfw_AddStatic(b, ZUG_CMD_LINE_LABEL, TXT_LINE_LABEL);
  Dfw_AddStatic(b, ZUG_CMD_NUMBER_LABEL, TXT_NUMBER_LABEL);
  Dfw_AddEdit(b, ZUG_CMD_LINE, s_lineField, ZUG_NAME_SIZE, DLG_EDIT_TRIM | DLG_EDIT_SPIN, DFW_SPIN_LINE, DFW_SPIN_LINE);
  Dfw_AddEdit(b, ZUG_CMD_NUMBER, s_numberField, ZUG_NUMBER_SIZE, DLG_EDIT_TRIM | DLG_EDIT_SPIN, 0, TRN_MAX_NUMBER);
  if (option) Dfw_AddCheck(b, ZUG_CMD_OPTION, option, optionOn ? DLG_BUTTON_CHECKED : 0);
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

// Runs a line and number dialog with its option (optionOn may be null):
// 0 read (*line, *number; with allLines a "*" gives line 0), 1 refused and
// shown again, 2 left.
int Zug_AskLineNumber(u32 templateId, u16 title, u16 option, int* optionOn, u32 numberMsg, int allLines, u32* line,
                      i32* number) {
  u8 bytes[400];
  DlgBuild b;
  Zug_BuildLineDesc(&b, bytes, sizeof bytes, title, option, optionOn ? *optionOn : 0);
  Zug_FinishDesc(&b);
  if (Dfw_RunDesc(templateId, bytes) != DLG_RESULT_OK) return 2;
  if (optionOn) *optionOn = Dfw_IsChecked(bytes, ZUG_CMD_OPTION);
  *line = 0;
  *number = 0;
  if (allLines && Zug_AllLines(s_lineField)) return 0;
  return Zug_ReadLineNumber(line, number, numberMsg, 19045) ? 1 : 0;
}

}  // namespace

u32 Zug_TrainsDigest(void) {
  u32 h = 2166136261u;
  auto mix = [&h](u32 v) { h = (h ^ v) * 16777619u; };
  i32 i = 0;
  for (const TrainRec* t; (t = TrnList_AtIndex(i)) != nullptr; ++i) {
    const TrainCell& head = Trn_Cells(t)[0];
    const u32 words[] = {t->Line,     u32(t->Number), t->StateFlags, u32(t->DirX),  u32(t->DirY),
                         u32(head.X), u32(head.Y),    u32(head.Level), t->LastCell, t->VehicleCount};
    for (u32 v : words) mix(v);
  }
  mix(u32(i));
  return h;
}

int Zug_AfterTrainCommand(u32 before) {
  if (Zug_TrainsDigest() == before) return 0;
  Ewin_SetModified();
  Map_InvalidateViews(12);
  return 1;
}

void Zug_AddFollowOptions(DlgBuild* b, u32 options) {
  for (u16 i = 0; i < 3; ++i)
    Dfw_AddCheck(b, u16(ZUG_FOLLOW_OPTION_FIRST + i), u16(TXT_FOLLOW_OPTION + i), (options >> i) & 1 ? DLG_BUTTON_CHECKED : 0);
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
    Map_InvalidateViews(12);
    what |= ZUG_STORED_REDRAWN;
  }
  return what;
}

void Zug_PlaceTrains(void) {
  for (;;) {
    u32 line;
    i32 number;
    const int asked = Zug_AskLineNumber(ZUG_DLG_PLACE, TXT_TITLE_PLACE, TXT_PLACE_OPTION, &s_placeOption,
                                        MSG_PLACE_NUMBER, 0, &line, &number);
    if (asked == 2) return;
    if (asked == 1) continue;
    const u32 before = Zug_TrainsDigest();
    const int r = TrnList_PlaceTrains(line, number, s_placeOption);
    Zug_AfterTrainCommand(before);
    if (!Zug_Report(ZUG_OP_PLACE, r)) return;
  }
}

void Zug_StartTrains(void) {
  for (;;) {
    u32 line;
    i32 number;
    const int asked = Zug_AskLineNumber(ZUG_DLG_START, TXT_TITLE_START, TXT_START_OPTION, &s_startOption,
                                        MSG_START_NUMBER, 1, &line, &number);
    if (asked == 2) return;
    if (asked == 1) continue;
    if (!Zug_Report(ZUG_OP_START, TrnList_StartTrains(line, number, s_startOption))) return;
  }
}

void Zug_DeleteTrains(void) {
  for (;;) {
    u32 line;
    i32 number;
    const int asked = Zug_AskLineNumber(ZUG_DLG_DELETE, TXT_TITLE_DELETE, 0, nullptr, MSG_DELETE_NUMBER, 0, &line, &number);
    if (asked == 2) return;
    if (asked == 1) continue;
    if (number == 0) {
      wch name[LINE_NAME_SIZE], text[400];
      Lin_GetName(line, name, 0);
      Fmt_Print(text, 400, u"%s %s %s", Lng_GetText(19181), name, Lng_GetText(19182));
      if (Msg_Box(text, Lng_GetText(MSG_TITLE_QUESTION), 446, 3) != DLG_RESULT_YES) return;
    }
    const u32 before = Zug_TrainsDigest();
    const int r = TrnList_DeleteTrains(line, number);
    Zug_AfterTrainCommand(before);
    if (!Zug_Report(number == 0 ? ZUG_OP_DELETE_ALL : ZUG_OP_DELETE_ONE, r)) return;
  }
}

void Zug_EditTrains(void) {
  for (;;) {
    u32 line;
    i32 number;
    const int asked = Zug_AskLineNumber(ZUG_DLG_DELETE, TXT_TITLE_EDIT, 0, nullptr, MSG_EDIT_NUMBER, 0, &line, &number);
    if (asked == 2) return;
    if (asked == 1) continue;
    if (number != 0) {
      const i32 index = TrnList_IndexOf(line, number);
      if (index < 0) {
        Msg_ErrorId(463, 19048);
        continue;
      }
      Zug_EditTrain(index);
      return;
    }
    if (TrnList_IndexOf(line, 0) < 0) {
      Msg_ErrorId(464, 19049);
      continue;
    }
    // The bounds are looked up before every step: an edit may delete or
    // renumber a train, and the walk must stay on this line's trains.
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
}

int Zug_AskFollowMode(void) {
  const int r = Msg_Box(Lng_GetText(19420), Lng_GetText(19421), 458, 3);
  return r == DLG_RESULT_YES ? 2 : r == DLG_RESULT_NO ? 1 : 0;
}

void Zug_FollowTrain(void) {
  for (;;) {
    i32 followedNumber = 0;
    const u32 followedLine = TrnList_FollowedId(&followedNumber);
    if (followedLine) {
      Lin_GetName(followedLine, s_lineField, 0);
      Fmt_Print(s_numberField, ZUG_NUMBER_SIZE, u"%i", followedNumber);
    }
    u8 bytes[500];
    DlgBuild b;
    Zug_BuildLineDesc(&b, bytes, sizeof bytes, TXT_TITLE_FOLLOW, 0, 0);
    Dfw_AddCaption(&b, ZUG_FOLLOW_STATE, followedLine ? TXT_FOLLOWED_NOW : TXT_FOLLOWED_NONE, !followedLine);
    const int user = TrnList_GetFollowMode() == 2;
    Dfw_AddRadio(&b, ZUG_FOLLOW_AUTO, TXT_FOLLOW_AUTO, user ? 0 : DLG_BUTTON_CHECKED);
    Dfw_AddRadio(&b, ZUG_FOLLOW_USER, TXT_FOLLOW_USER, user ? DLG_BUTTON_CHECKED : 0);
    Zug_AddFollowOptions(&b, Trn_GetViewOptions());
    Dfw_AddCaption(&b, ZUG_FOLLOW_STOP, TXT_FOLLOW_STOP, !followedLine);
    Zug_FinishDesc(&b);
    const int result = Dfw_RunDesc(ZUG_DLG_FOLLOW, bytes);
    // The options hold whatever the user leaves the dialog with: they are
    // the view's, not the train's.
    if (result == DLG_RESULT_OK || result == ZUG_FOLLOW_STOP) Trn_SetViewOptions(Zug_ReadFollowOptions(bytes, Trn_GetViewOptions()));
    if (result == ZUG_FOLLOW_STOP) {
      TrnList_StopFollowing();
      return;
    }
    if (result != DLG_RESULT_OK) return;
    u32 line;
    i32 number;
    if (Zug_ReadLineNumber(&line, &number, MSG_FOLLOW_NUMBER, 19046)) continue;
    if (number == 0) {
      Msg_ErrorId(453, 19047);
      continue;
    }
    if (!TrnList_Find(line, number)) {
      Msg_ErrorId(454, 19048);
      continue;
    }
    const int r = TrnList_FollowTrain(line, number, Dfw_IsChecked(bytes, ZUG_FOLLOW_USER), -1, 1);
    if (Zug_Report(ZUG_OP_FOLLOW, r)) continue;
    return;
  }
}

// ---------------------------------------------------------------- the properties form

namespace {
enum : u16 {
  TXT_TITLE_NEW = 19120, TXT_TITLE_PROPS = 19121, TXT_LABEL_FIRST = 19122,  // 19122..19135 the labels
  TXT_RESERVES = 19136, TXT_NO_SPLIT = 19137, TXT_BLOCKED_WAIT = 19138
};
enum { FORM_LABELS = 14, FORM_DESC_SIZE = 3000 };
ZugTrainForm s_newForm;
int s_newFormReady;
i32 s_formFocus = ZUG_TRAIN_NUMBER;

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

u32 Zug_EndModeIndex(u32 mode) { return mode == 4 ? 2 : mode == 2 ? 1 : 0; }

// The form's descriptor; the edit fields point into f.
// The states in which a train waits for something that the continue button
// ends.
const u32 ZUG_WAITING = TRN_AT_STOP | TRN_HELD | TRN_PAUSED | TRN_SET_ASIDE | TRN_REVERSE_WAIT;

// placed: the railway operation's placement check of the train (0 wholly on
// the track).
void Zug_BuildFormDesc(DlgBuild* b, ZugTrainForm* f, int isNew, u32 stateFlags, u32 vehicles, int placed) {
  Dfw_AddTitle(b, isNew ? TXT_TITLE_NEW : TXT_TITLE_PROPS, HELP_TRAINS, s_formFocus);
  for (u16 i = 0; i < FORM_LABELS; ++i) Dfw_AddStatic(b, u16(ZUG_TRAIN_NUMBER_LABEL + i), u16(TXT_LABEL_FIRST + i));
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
  Dfw_AddEdit(b, ZUG_TRAIN_STOP_SHORTEST, f->count1, ZUG_VALUE_SIZE, trim | DLG_EDIT_SPIN, 1, 960);
  Dfw_AddEdit(b, ZUG_TRAIN_STOP_LONGEST, f->count2, ZUG_VALUE_SIZE, trim | DLG_EDIT_SPIN, 1, 960);
  Dfw_AddEdit(b, ZUG_TRAIN_SPLIT_BEHIND, f->vehicleIndex, ZUG_VALUE_SIZE, u8(trim | DLG_EDIT_SPIN | (isNew ? DLG_EDIT_DISABLED : 0)), 0,
              vehicles ? i32(vehicles) - 1 : 0);
  Dfw_AddEdit(b, ZUG_TRAIN_ACCELERATION, f->hundredths1, ZUG_VALUE_SIZE, trim | DLG_EDIT_SPIN, DFW_SPIN_FIXED2, DFW_SPIN_FIXED2);
  Dfw_AddEdit(b, ZUG_TRAIN_BRAKING, f->hundredths2, ZUG_VALUE_SIZE, trim | DLG_EDIT_SPIN, DFW_SPIN_FIXED2, DFW_SPIN_FIXED2);
  Dfw_AddStatic(b, ZUG_TRAIN_BLOCKED_WAIT_LABEL, TXT_BLOCKED_WAIT);
  Dfw_AddEdit(b, ZUG_TRAIN_BLOCKED_WAIT, f->blockedWait, ZUG_VALUE_SIZE, trim, 0, 0);
  Zug_AddRadioGroup(b, ZUG_TRAIN_CATEGORY_OWN_FIRST, ZUG_CATEGORY_MAX, 19615, f->category1 - 1);
  Zug_AddRadioGroup(b, ZUG_TRAIN_CATEGORY_HOME_FIRST, ZUG_CATEGORY_MAX, 19615, f->category2 - 1);
  Zug_AddRadioGroup(b, ZUG_TRAIN_TYPE_OWN_FIRST, ZUG_TYPE_MAX, 19600, f->type1 - 1);
  Zug_AddRadioGroup(b, ZUG_TRAIN_TYPE_HOME_FIRST, ZUG_TYPE_MAX, 19600, f->type2 - 1);
  Zug_AddRadioGroup(b, ZUG_TRAIN_END_MODE_FIRST, 3, 19701, Zug_EndModeIndex(f->endMode));
  Dfw_AddCheck(b, ZUG_TRAIN_RESERVES, TXT_RESERVES, f->noSplitCheck ? DLG_BUTTON_CHECKED : 0);
  Dfw_AddCheck(b, ZUG_TRAIN_NEVER_SPLIT, TXT_NO_SPLIT, f->extraCheck ? DLG_BUTTON_CHECKED : 0);
  if (isNew) {
    Dfw_AddCaption(b, ZUG_NEW_COMPOSITION, 19385, 0);
    Dfw_AddCaption(b, ZUG_NEW_PLACE, 19384, 0);
  } else {
    const int offTrack = (stateFlags & TRN_OFF_TRACK) != 0;
    // A new composition remakes the train: only one standing off the track
    // may take it, so that a running train never leaves service unasked.
    Dfw_AddCaption(b, ZUG_EDIT_COMPOSITION, 19386, !offTrack);
    Dfw_AddCaption(b, ZUG_EDIT_START, offTrack ? 19389 : (stateFlags & TRN_IN_SERVICE) ? 19399 : 19388,
                   !offTrack && !(stateFlags & TRN_IN_SERVICE) && (stateFlags & TRN_SET_ASIDE));
    Dfw_AddCaption(b, ZUG_EDIT_TAKE_OFF, offTrack ? 19391 : 19390, 0);
    Dfw_AddCaption(b, ZUG_EDIT_REVERSE, 19392, offTrack);
    Dfw_AddCaption(b, ZUG_EDIT_FOLLOW, (stateFlags & TRN_FOLLOWED) ? 19394 : 19393, 0);
    Dfw_AddCaption(b, ZUG_EDIT_PAUSE, (stateFlags & TRN_PAUSED) ? 19396 : 19395, 0);
    // Splitting and setting aside need the train wholly on the track.
    const int unplaced = offTrack || placed != 0 || (stateFlags & TRN_SET_ASIDE);
    Dfw_AddCaption(b, ZUG_EDIT_SPLIT, 19397, unplaced || vehicles < 2 || f->extraCheck);
    Dfw_AddCaption(b, ZUG_EDIT_CONTINUE, 19387, offTrack || !(stateFlags & ZUG_WAITING));
    Dfw_AddCaption(b, ZUG_EDIT_SET_ASIDE, 19398, unplaced);
    Dfw_AddCaption(b, ZUG_EDIT_INFO, 19400, 0);
  }
  Zug_FinishDesc(b);
}

void Zug_ReadFormRadios(const DlgDesc* desc, ZugTrainForm* f) {
  f->category1 = Zug_RadioIndex(desc, ZUG_TRAIN_CATEGORY_OWN_FIRST, ZUG_CATEGORY_MAX) + 1;
  f->category2 = Zug_RadioIndex(desc, ZUG_TRAIN_CATEGORY_HOME_FIRST, ZUG_CATEGORY_MAX) + 1;
  f->type1 = Zug_RadioIndex(desc, ZUG_TRAIN_TYPE_OWN_FIRST, ZUG_TYPE_MAX) + 1;
  f->type2 = Zug_RadioIndex(desc, ZUG_TRAIN_TYPE_HOME_FIRST, ZUG_TYPE_MAX) + 1;
  f->endMode = 1u << Zug_RadioIndex(desc, ZUG_TRAIN_END_MODE_FIRST, 3);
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
      if (Msg_Box(Lng_GetText(19379), Lng_GetText(19378), 473, 3) != DLG_RESULT_YES) return 0;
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
    Msg_ErrorId(421, 8005);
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
  Msg_ErrorId(414, 19068);
  return 1;
}

// The form for a new train (index -1) or the train at the index.
static int Zug_RunTrainForm(i32 index) {
  const int isNew = index < 0;
  ZugTrainForm f;
  TrainRec rec;
  Mem_Fill(&rec, 0, sizeof rec);
  wch* text = nullptr;
  if (isNew) {
    if (!s_newFormReady) Zug_DefaultForm(&s_newForm);
    s_newFormReady = 1;
    f = s_newForm;
    Zug_CanonicalRoutePlaces(&f);
    const i32 line = Lin_FindByName(f.line);
    if (line > 0) Zug_OfferNumber(u32(line), f.number);
    // A new train is made of the vehicles chosen for it: the form starts
    // with none, whichever train was shown before.
    g_zugTrain.count = 0;
  } else {
    TrainReadOut out{};
    out.fixed = &rec;
    out.vehicles = g_zugTrain.entries;
    out.wanted = ZUG_MAX_ENTRIES;
    out.storedOrder = 1;
    if (!TrnList_GetByIndex(index, &out)) return 0;
    g_zugTrain.count = rec.VehicleCount;
    text = TrnList_AtIndex(index)->Text;
    Zug_FormFromRecord(&rec, &f);
  }
  const u32 oldLine = rec.Line, oldFlags = rec.StateFlags;
  const i32 oldNumber = rec.Number;
  int compositionChanged = 0;
  s_formFocus = ZUG_TRAIN_NUMBER;
  for (;;) {
    u8 bytes[FORM_DESC_SIZE];
    DlgBuild b;
    Dfw_BuildBegin(&b, bytes, sizeof bytes);
    Zug_BuildFormDesc(&b, &f, isNew, rec.StateFlags, g_zugTrain.count,
                      isNew ? 11 : TrnList_CheckTrainPlaced(rec.Line, rec.Number));
    const int r = Dfw_RunDesc(isNew ? ZUG_DLG_NEW : ZUG_DLG_EDIT, bytes);
    if (r == DLG_RESULT_CANCEL) return 0;
    Zug_ReadFormRadios(bytes, &f);
    if (isNew) s_newForm = f;
    if ((isNew && r == ZUG_NEW_COMPOSITION) || (!isNew && r == ZUG_EDIT_COMPOSITION)) {
      g_zugWorking = g_zugTrain;
      if (Zug_EditComposition()) compositionChanged = 1;
      continue;
    }
    if (isNew && (r == ZUG_EDIT_SPLIT || r == ZUG_EDIT_SET_ASIDE)) continue;
    if (!isNew && r == ZUG_EDIT_INFO) {
      // The information text is stored at once; the form keeps its fields.
      if (Zug_EditTrainText(index)) {
        text = TrnList_AtIndex(index)->Text;
        rec.TextLen = TrnList_AtIndex(index)->TextLen;
      }
      continue;
    }
    if (Zug_CheckVehiclesPresent(g_zugTrain.entries, g_zugTrain.count)) {
      Msg_ErrorId(isNew ? 456 : 457, 19063);
      continue;
    }
    TrainRec checked = rec;
    const int code = Zug_CheckTrainForm(&f, isNew, &checked);
    if (code) {
      s_formFocus = Zug_FormFocus(code, isNew);
      continue;
    }
    if (isNew) {
      const int made = TrnList_Create(g_zugTrain.entries, &checked, nullptr, -1, 0, 0);
      if (made) {
        Msg_ErrorId(made == TRN_CREATE_EXISTS ? 412 : 413, made == TRN_CREATE_EXISTS ? 19062 : 8005);
        continue;
      }
      if (r == ZUG_NEW_PLACE) TrnList_PlaceTrains(checked.Line, checked.Number, 0);
      const TrainRec* stored = TrnList_Find(checked.Line, checked.Number);
      Zug_AfterStore(stored ? stored->StateFlags : 0, 1);
      return 0;
    }
    const int stored = Zug_StoreEdit(index, &checked, text, compositionChanged);
    if (stored == 3) {
      Msg_ErrorId(421, 8005);
      return 3;
    }
    if (stored == 1) {
      Msg_ErrorId(471, 8005);
      return 1;
    }
    const int numberChanged = checked.Line != oldLine || checked.Number != oldNumber;
    if ((oldFlags & TRN_FOLLOWED) && (compositionChanged || numberChanged))
      TrnList_FollowTrain(checked.Line, checked.Number, (oldFlags & TRN_USER_DRIVEN) != 0, -1, 0);
    const TrainRec* now = TrnList_Find(checked.Line, checked.Number);
    Zug_AfterStore(now ? now->StateFlags : 0, compositionChanged || Zug_RecordChanged(&rec, &checked));
    if (r >= ZUG_EDIT_CONTINUE && r <= ZUG_EDIT_SET_ASIDE) return Zug_ActOnTrain(r, checked.Line, checked.Number, numberChanged);
    return numberChanged ? 2 : 0;
  }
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
enum { COMPOSE_ROW = 64, COMPOSE_MAX_ROWS = 2000 };
u32 s_listVehicles[COMPOSE_MAX_ROWS];
u32 s_listCount;
i32 s_listRow;
}  // namespace

u32 Zug_ListVehicle(i32 row) { return row >= 0 && u32(row) < s_listCount ? s_listVehicles[row] : 0; }
i32 Zug_ListRow(void) { return s_listRow; }
void Zug_SetListRow(i32 row) {
  s_listRow = row;
  Zug_SelectVehicle(Zug_ListVehicle(row), 0);
}

u32 Zug_BuildVehicleRows(wch* block, u32 units) {
  u32 at = 0;
  s_listCount = 0;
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
      if (s_listCount >= COMPOSE_MAX_ROWS || at + u32(len) + 2 > units) {
        Msg_WarnId(492, 8005);
        block[at] = 0;
        return s_listCount;
      }
      for (i32 k = 0; k <= len; ++k) block[at++] = row[k];
      s_listVehicles[s_listCount++] = id;
    }
    set = next;
  }
  block[at] = 0;
  return s_listCount;
}

int Zug_EditComposition(void) {
  if (Zug_CheckVehiclesPresent(g_zugWorking.entries, g_zugWorking.count) == 1) g_zugWorking.count = 0;
  if (!Gfx_FirstCachedVehicleSet()) {
    if (Msg_Box(Lng_GetText(19071), Lng_GetText(8020), 429, 3) == DLG_RESULT_YES) Zug_ChooseVehicleSets();
    if (!Gfx_FirstCachedVehicleSet()) return 0;
  }
  static wch block[COMPOSE_MAX_ROWS * 24];
  int fill = 1;
  for (;;) {
    if (fill) {
      fill = 0;
      Zug_BuildVehicleRows(block, sizeof block / sizeof block[0]);
      if (s_listRow < 0 || u32(s_listRow) >= s_listCount) s_listRow = 0;
      Zug_SelectVehicle(Zug_ListVehicle(s_listRow), 0);
    }
    u8 bytes[400];
    DlgBuild b;
    Dfw_BuildBegin(&b, bytes, sizeof bytes);
    Dfw_AddTitle(&b, 19140, 0, DLG_ID_LIST);
    Dfw_AddCaption(&b, ZUG_COMPOSE_HEADING, 19141, g_zugTrain.count == 0);
    for (u16 i = 0; i < 7; ++i) Dfw_AddCaption(&b, u16(ZUG_COMPOSE_SETS + i), u16(19142 + i), 0);
    Dfw_AddList(&b, DLG_ID_LIST, block, 0);
    Zug_FinishDesc(&b);
    const int r = Dfw_RunDesc(ZUG_DLG_COMPOSE, bytes);
    if (r == DLG_RESULT_CANCEL) return 0;
    if (r == ZUG_COMPOSE_SETS) {
      // Newly cached sets bring their vehicles into the list from its top.
      if (Zug_ChooseVehicleSets()) {
        s_listRow = 0;
        fill = 1;
      }
      continue;
    }
    if (g_zugWorking.count == 0) {
      if (Msg_Box(Lng_GetText(19074), Lng_GetText(MSG_TITLE_QUESTION), 467, 3) != DLG_RESULT_YES) continue;
      if (Zug_AppendVehicle() != ZUG_APPEND_OK) {
        Snd_RequestEvent0();
        continue;
      }
    }
    if (Zug_CountFlaggedVehicles() == 0 &&
        Msg_Box(Lng_GetText(19044), Lng_GetText(MSG_TITLE_QUESTION), 468, 3) != DLG_RESULT_YES)
      continue;
    g_zugTrain = g_zugWorking;
    return 1;
  }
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
  Dfw_AddTitle(&build, 19152, 0, a == b ? ZUG_HAND_POINT : ZUG_HAND_OWN);
  Dfw_AddStaticString(&build, ZUG_HAND_UPPER, upper);
  Dfw_AddStaticString(&build, ZUG_HAND_LOWER, lower);
  Dfw_AddCaption(&build, ZUG_HAND_POINT, 19153, b == 0);
  Dfw_AddCaption(&build, ZUG_HAND_OWN, 19154, 0);
  Dfw_AddCaption(&build, ZUG_HAND_NONE, 19155, 0);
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
