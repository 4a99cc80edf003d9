/*
 * Builds the train table. A filter by line-name pattern, depot place, weekdays and vehicle picks
 * trains from the train list, and each passing train becomes a text row in a list dialog whose
 * buttons edit, show, follow or create trains. s_tableOptions chooses one-line or two-line rows,
 * and whether the pattern is matched against the train's line, its current line or both. A filter
 * form edits texts kept in s_pattern, s_depotText and s_dayText before the table opens. The file
 * also holds the split dialog and its result messages, sorted vehicle-set list rows, and the
 * vehicle-set search filter.
 */
#include "dialogs/zugtab.h"
#include "shell/modreg.h"

#include "dialogs/zugdlg.h"
#include "model/dep.h"
#include "model/depref.h"
#include "model/line.h"
#include "model/sched.h"
#include "model/zugtext.h"
#include "operation/trnfollow.h"
#include "operation/trnlist.h"
#include "operation/trnops.h"
#include "operation/trnrev.h"
#include "platform/fmt.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/print.h"
#include "platform/str.h"
#include "render/vehicles.h"
#include "shell/ewin.h"
#include "shell/vwin.h"

// Starts with one-line rows and matching against the line. Zug_SetTableOptions only stores options
// that have exactly one row form and at least one match target.
static u32 s_tableOptions = ZUG_TABLE_ONE_LINE | ZUG_TABLE_LINE;
static VehicleSetFilter s_setFilter;

int Zug_SetTableOptions(u32 options) {
  // Neither row form or both, or no match target, returns 1 and leaves the old options in place; a
  // stored set returns 0.
  const u32 rows = options & (ZUG_TABLE_ONE_LINE | ZUG_TABLE_TWO_LINES);
  if (rows == 0 || rows == (ZUG_TABLE_ONE_LINE | ZUG_TABLE_TWO_LINES)) return 1;
  if (!(options & (ZUG_TABLE_LINE | ZUG_TABLE_CUR_LINE))) return 1;
  s_tableOptions = options;
  return 0;
}

u32 Zug_GetTableOptions(void) { return s_tableOptions; }

u32 Zug_ToggleTableRows(void) {
  // Flipping both bits swaps one-line and two-line rows, because the options in this file always
  // hold exactly one of the two.
  s_tableOptions ^= ZUG_TABLE_ONE_LINE | ZUG_TABLE_TWO_LINES;
  return s_tableOptions;
}

// ---------------------------------------------------------------- the filter

void Zug_NormalizeLinePattern(const wch* typed, wch pattern[ZUG_PATTERN_LEN + 1]) {
  while (*typed == u' ') ++typed;
  wch head[ZUG_PATTERN_LEN + 1];
  i32 n = 0;
  int star = 0;
  // Copying stops at a star, at the end of the text, or at ZUG_PATTERN_LEN units; typed text past
  // that length is dropped.
  while (typed[n] && n < ZUG_PATTERN_LEN) {
    if (typed[n] == u'*') {
      star = 1;
      break;
    }
    head[n] = typed[n];
    ++n;
  }
  // Trailing blanks of the typed text are no part of the name.
  while (!star && n > 0 && head[n - 1] == u' ') --n;
  // A star or empty text keeps the head left-aligned and fills the rest with '?', so "RE*" becomes
  // "RE" then question marks. A plain name is right-aligned behind blanks, so "12" becomes blanks
  // then "12".
  if (star || n == 0) {
    for (i32 i = 0; i < ZUG_PATTERN_LEN; ++i) pattern[i] = i < n ? head[i] : u'?';
  } else {
    const i32 pad = ZUG_PATTERN_LEN - n;
    for (i32 i = 0; i < ZUG_PATTERN_LEN; ++i) pattern[i] = i < pad ? u' ' : head[i - pad];
  }
  pattern[ZUG_PATTERN_LEN] = 0;
}

// '?' matches any unit; every other unit is compared case-blind with the unit at the same place in
// name, over the first ZUG_PATTERN_LEN units.
static int Zug_MatchExact(const wch* pattern, const wch* name) {
  for (i32 i = 0; i < ZUG_PATTERN_LEN; ++i) {
    if (pattern[i] == u'?') continue;
    if (Chr_Upper(pattern[i]) != Chr_Upper(name[i])) return 0;
  }
  return 1;
}

int Zug_MatchLinePattern(const wch* pattern, const wch* name) {
  wch p[ZUG_PATTERN_LEN + 1];
  for (i32 i = 0; i <= ZUG_PATTERN_LEN; ++i) p[i] = pattern[i];
  for (i32 shift = 0; shift <= ZUG_PATTERN_LEN; ++shift) {
    if (Zug_MatchExact(p, name)) return 1;
    if (p[ZUG_PATTERN_LEN - 1] != u'?') return 0;
    for (i32 i = ZUG_PATTERN_LEN - 1; i > 0; --i) p[i] = p[i - 1];
    p[0] = u' ';
  }
  return 0;
}

// Wanted place 0 matches any place of the wanted depot; the stored place loses its top bit before
// the compare.
static int Zug_PlaceMatches(u32 depot, u32 place, u32 wantDepot, u32 wantPlace) {
  return depot == wantDepot && (wantPlace == 0 || (place & 0x7FFF) == wantPlace);
}

static int Zug_DepotPasses(const TrainRec* t, const ZugTableFilter* f) {
  if (f->depot == 0) return 1;
  // A train passes on its home place, on the cell it stands on while off track, on its current
  // place while in service, or on any timetable point that has a time at the wanted depot place.
  if (Zug_PlaceMatches(t->HomeDepot, t->HomePlace, f->depot, f->place)) return 1;
  if (t->StateFlags & TRN_OFF_TRACK) {
    DepotPlaceInfo info;
    const TrainCell& h = Trn_Cells(t)[0];
    // Only with a place wanted: the place's X, Y and level must equal those of the train's first
    // cell.
    if (f->place && Dep_GetPlace(f->depot, f->place, &info) == 0 && info.X == h.X && info.Y == h.Y &&
        info.Level == h.Level)
      return 1;
  }
  if ((t->StateFlags & TRN_IN_SERVICE) && Zug_PlaceMatches(t->CurDepot, t->CurPlace, f->depot, f->place)) return 1;
  for (int k = 0; k < TRN_TIMETABLE_ENTRIES; ++k) {
    if (t->TimeA[k] && Zug_PlaceMatches(t->DepotA[k], t->PlaceA[k], f->depot, f->place)) return 1;
    if (t->TimeB[k] && Zug_PlaceMatches(t->DepotB[k], t->PlaceB[k], f->depot, f->place)) return 1;
  }
  return 0;
}

static int Zug_LinePasses(const TrainRec* t, const wch* pattern) {
  wch name[LINE_NAME_SIZE];
  // With both match options set, a train passes when either its line or its current line matches.
  if ((s_tableOptions & ZUG_TABLE_LINE)) {
    Lin_GetName(t->Line, name, 1);
    if (Zug_MatchLinePattern(pattern, name)) return 1;
  }
  if ((s_tableOptions & ZUG_TABLE_CUR_LINE)) {
    Lin_GetName(t->CurLine, name, 1);
    if (Zug_MatchLinePattern(pattern, name)) return 1;
  }
  return 0;
}

// A route point's days: the mask in the stored time (none: every day).
static u32 Zug_PointDays(u32 time) {
  // Bits 24..30 of a route time hold the day mask; a time with 0 there counts for all seven days
  // (127).
  const u32 days = (time >> 24) & 127;
  return days ? days : 127;
}

static int Zug_DaysPass(const TrainRec* t, u32 weekdays) {
  // All seven days wanted lets every train pass, even one with no times. Otherwise at least one
  // timed point in either timetable must share a day with the mask.
  if ((weekdays & 127) == 127) return 1;
  for (int k = 0; k < TRN_TIMETABLE_ENTRIES; ++k) {
    if (t->TimeA[k] && (Zug_PointDays(t->TimeA[k]) & weekdays)) return 1;
    if (t->TimeB[k] && (Zug_PointDays(t->TimeB[k]) & weekdays)) return 1;
  }
  return 0;
}

int Zug_TrainPasses(const TrainRec* t, const ZugTableFilter* f) {
  // Depot, line pattern, vehicle and days must all pass. A vehicle of 0 in the filter skips the
  // vehicle check.
  if (!Zug_DepotPasses(t, f) || !Zug_LinePasses(t, f->pattern)) return 0;
  if (f->vehicle) {
    int has = 0;
    const TrainVehicle* v = Trn_Vehicles(t);
    for (u32 i = 0; i < t->VehicleCount && !has; ++i) has = v[i].Vehicle == f->vehicle;
    if (!has) return 0;
  }
  return Zug_DaysPass(t, f->weekdays);
}

u32 Zug_TableRows(const ZugTableFilter* filter, i32* rows, u32 max) {
  u32 n = 0;
  i32 index = 0;
  // Rows hold the train's position in the list. The index counts every train, passing or not, and
  // the walk stops once max rows are filled.
  for (const TrainRec* t = TrnList_GetFirst(); t && n < max; t = t->Next, ++index)
    if (Zug_TrainPasses(t, filter)) rows[n++] = index;
  return n;
}

i32 Zug_RouteMinutes(u32 time) {
  if (!time) return -1;
  // Hour sits in bits 16..23 and minute in bits 8..15, so 0x000E1E00 gives 14*60+30 = 870. Zero,
  // an hour over 23 or a minute over 59 gives -1.
  const i32 hour = i32((time >> 16) & 0xFF), minute = i32((time >> 8) & 0xFF);
  return hour < 24 && minute < 60 ? hour * 60 + minute : -1;
}

i32 Zug_TimetableSpan(const u32* times, i32* start) {
  // Sums the gaps between successive valid times and skips invalid ones. For example, 23:30 then
  // 00:15 gives 15+1440-1410 = 45. Start gets the first valid minute, or -1 when there is none.
  // Fewer than two valid times return -1.
  i32 first = -1, prev = -1, span = 0, count = 0;
  for (int k = 0; k < TRN_TIMETABLE_ENTRIES; ++k) {
    const i32 m = Zug_RouteMinutes(times[k]);
    if (m < 0) continue;
    if (count == 0) first = m;
    // A point earlier in the day than the one before it lies past midnight.
    else span += m >= prev ? m - prev : m + 24 * 60 - prev;
    prev = m;
    ++count;
  }
  *start = first;
  return count >= 2 ? span : -1;
}

void Zug_FormatTimeOfDay(i32 minutes, wch* out) {
  // A negative value, such as -1 for no time, prints as dashes in place of a time.
  if (minutes < 0) Str_Copy(out, u"----");
  else Fmt_Print(out, ZUG_TIME_TEXT, u"%2i:%02i", minutes / 60, minutes % 60);
}

void Zug_FormatDuration(i32 minutes, wch* out) {
  // Durations print as up to three hour digits and two minute digits; a negative value prints as
  // dashes.
  if (minutes < 0) Str_Copy(out, u"---:--");
  else Fmt_Print(out, ZUG_TIME_TEXT, u"%3u:%02u", u32(minutes / 60), u32(minutes % 60));
}

u32 Zug_TrainMinutes(const TrainRec* t) {
  i32 start;
  // Both calls write the same start, and it is not used. A timetable with fewer than two valid
  // times adds nothing to the sum.
  const i32 a = Zug_TimetableSpan(t->TimeA, &start), b = Zug_TimetableSpan(t->TimeB, &start);
  return u32(a > 0 ? a : 0) + u32(b > 0 ? b : 0);
}

// A timetable's start and run as "hh:mm hhh:mm".
static void Zug_SpanText(const u32* times, wch* out) {
  i32 start;
  const i32 span = Zug_TimetableSpan(times, &start);
  wch a[ZUG_TIME_TEXT], b[ZUG_TIME_TEXT];
  Zug_FormatTimeOfDay(start, a);
  Zug_FormatDuration(span, b);
  Fmt_Print(out, 2 * ZUG_TIME_TEXT, u"%5s %6s", a, b);
}

// This is the second row line: the home depot place, the B timetable's start and run, and then
// each A time of day. The loop stops once the buffer is full.
void Zug_TableRowText2(const TrainRec* t, wch* out, i32 size) {
  wch b[2 * ZUG_TIME_TEXT], home[DEP_REF_SIZE + 8];
  Zug_SpanText(t->TimeB, b);
  // A train without a home depot, or one whose name cannot be formatted, shows dashes instead.
  if (!t->HomeDepot || Dep_FormatName(t->HomeDepot, -i32(t->HomePlace & 0x7FFF), home, nullptr) != 0)
    Str_Copy(home, u"--:--");
  i32 at = Fmt_Print(out, size, u"%-12s %s ", home, b);
  for (int k = 0; k < TRN_TIMETABLE_ENTRIES && at < size; ++k) {
    wch when[ZUG_TIME_TEXT];
    Zug_FormatTimeOfDay(Zug_RouteMinutes(t->TimeA[k]), when);
    at += Fmt_Print(out + at, size - at, u" %s", when);
  }
}

// Returns the length of the first part, before the state letters and the A span, or -1 when that
// part did not fit in size.
i32 Zug_TableRowText(const TrainRec* t, wch* out, i32 size) {
  wch line[LINE_NAME_SIZE], cur[LINE_NAME_SIZE], v1[FMT_NUMBER_SIZE], v2[FMT_NUMBER_SIZE], h1[FMT_NUMBER_SIZE],
      h2[FMT_NUMBER_SIZE];
  Lin_GetName(t->Line, line, 1);
  Lin_GetName(t->CurLine, cur, 1);
  // Speeds are shown as whole thousands of the stored values.
  Fmt_Print(v1, FMT_NUMBER_SIZE, u"%u", t->MaxSpeed / 1000);
  Fmt_Print(v2, FMT_NUMBER_SIZE, u"%u", t->TargetSpeed / 1000);
  Fmt_Fixed2(h1, t->Accel);
  Fmt_Fixed2(h2, t->Brake);
  wch letters[2], a[2 * ZUG_TIME_TEXT];
  Zug_StateLetters(t->StateFlags, letters, nullptr);
  Zug_SpanText(t->TimeA, a);
  const i32 at = Fmt_Print(out, size, u"%3u. %s %s  %c%c/%c%c  %-8s %4s %4s %3u %3u %5s %5s  ", u32(t->Number), line,
                           cur, Zug_CategoryLetter(t->Category), Zug_CategoryLetter(t->HomeCategory),
                           Zug_TypeLetter(t->Type), Zug_TypeLetter(t->HomeType), Zug_EndModeText(t->PathOption), v1,
                           v2, u32(t->StopTimeMin), u32(t->StopTimeMax), h1, h2);
  if (at < 0 || at >= size) return -1;
  Fmt_Print(out + at, size - at, u"%c%c  %s", letters[0], letters[1], a);
  return at;
}

// ---------------------------------------------------------------- list rows

wch Zug_ZoomLetter(u32 vehicle) {
  const wch* letters = Lng_GetText(ZUGTAB_TEXT_WEEKDAY_LETTERS);
  if (Str_Len(letters) < 4) return u'?';
  // The index comes from the zoom pictures the vehicle has: none gives letters[0], zoom 2 gives
  // [1], zoom 4 gives [2], and both give [3]. A text shorter than four units gives '?'.
  const int two = Gfx_GetVehicleZoomData(vehicle, 2) != nullptr;
  const int four = Gfx_GetVehicleZoomData(vehicle, 4) != nullptr;
  return letters[(two ? 1 : 0) + (four ? 2 : 0)];
}

i32 Zug_AddListRow(wch* buffer, i32 size, i32 used, u32 setId, const wch* name) {
  // Returns -1 when the row plus the end zero would not fit. Otherwise returns the new used count
  // after inserting one row of ZUG_SET_ROW_UNITS units. The layout is marker 2, the id's low and
  // high halves, 0, the name blank-padded to ZUG_SET_NAME_LEN, marker 2, a seven-unit number and
  // 0.
  if (used + ZUG_SET_ROW_UNITS + 2 >= size) return -1;
  wch row[ZUG_SET_ROW_UNITS];
  i32 n = 0;
  row[n++] = 2;
  row[n++] = wch(setId & 0xFFFF);
  row[n++] = wch(setId >> 16);
  row[n++] = 0;
  for (i32 i = 0, end = 0; i < ZUG_SET_NAME_LEN; ++i) {
    if (!end && !name[i]) end = 1;
    row[n++] = end ? u' ' : name[i];
  }
  row[n++] = 2;
  wch number[12];
  // An id with the top bit set shows its other bits divided by 16 in parentheses with four digits.
  // Other ids show the id divided by 16 with five digits, so 0x150 gives "  00021".
  if (setId & 0x80000000u) Fmt_Print(number, 12, u" (%04i)", i32((setId & 0x7FFFFFFF) >> 4));
  else Fmt_Print(number, 12, u"  %05i", i32(setId >> 4));
  for (i32 i = 0; i < 7; ++i) row[n++] = number[i] ? number[i] : u' ';
  row[n++] = 0;
  // The name of each row begins at its fifth unit and runs 32 units.
  wch key[ZUG_SET_NAME_LEN + 1], other[ZUG_SET_NAME_LEN + 1];
  for (i32 i = 0; i < ZUG_SET_NAME_LEN; ++i) key[i] = row[4 + i];
  key[ZUG_SET_NAME_LEN] = 0;
  i32 at = 0;
  // Finds the first row whose name is not less than the new one, comparing case-blind and ignoring
  // blanks. A new row therefore goes in before rows with an equal name.
  while (at < used) {
    for (i32 i = 0; i < ZUG_SET_NAME_LEN; ++i) other[i] = buffer[at + 4 + i];
    other[ZUG_SET_NAME_LEN] = 0;
    if (Str_CompareEx(other, key, STR_CMP_NOCASE | STR_CMP_SKIPBLANK) >= 0) break;
    at += ZUG_SET_ROW_UNITS;
  }
  // Moves the rows from the insert point up by one row, starting from the top so that no unit is
  // overwritten before it is moved.
  for (i32 i = used - 1; i >= at; --i) buffer[i + ZUG_SET_ROW_UNITS] = buffer[i];
  for (i32 i = 0; i < ZUG_SET_ROW_UNITS; ++i) buffer[at + i] = row[i];
  used += ZUG_SET_ROW_UNITS;
  // A zero after the last row ends the buffer; the size check at the start keeps room for it.
  buffer[used] = 0;
  return used;
}

// ---------------------------------------------------------------- vehicle-set filter

void FzgSatz_SetFilter(u32 flags, const wch* const texts[ZUG_SEARCH_TEXTS]) {
  s_setFilter.flags = flags;
  for (int i = 0; i < ZUG_SEARCH_TEXTS; ++i) {
    // A null text counts as empty, and a text of ZUG_SEARCH_SIZE units or longer is stored as
    // empty rather than cut.
    const wch* t = texts[i] ? texts[i] : u"";
    if (Str_Len(t) < ZUG_SEARCH_SIZE) Str_Copy(s_setFilter.text[i], t);
    else s_setFilter.text[i][0] = 0;
  }
}

u32 FzgSatz_GetFilter(wch* texts[ZUG_SEARCH_TEXTS]) {
  // Only non-null slots are filled, and each needs room for ZUG_SEARCH_SIZE units.
  for (int i = 0; i < ZUG_SEARCH_TEXTS; ++i)
    if (texts[i]) Str_Copy(texts[i], s_setFilter.text[i]);
  return s_setFilter.flags;
}

// ---------------------------------------------------------------- splitting

int Zug_CheckSplitPosition(const TrainRec* t, i32 typed, i32* position) {
  const i32 n = i32(t->VehicleCount);
  // For n vehicles the allowed positions run from 1-n to n-1, and 0 takes the train's stored split
  // position. With 5 vehicles, 4 and -4 pass, while 5 is refused with a message naming -4 and 4.
  if (typed <= -n || typed >= n) {
    wch text[200];
    Fmt_Print(text, 200, Lng_GetFormat(ZUGTAB_TEXT_SPLIT_POSITION, "ii"), 1 - n, n - 1);
    Msg_ErrorText(ZUGTAB_MSG_SPLIT_POSITION, text);
    return 1;
  }
  *position = typed == 0 ? t->SplitPos : typed;
  return 0;
}

u32 Zug_SplitMessage(int result, u32* text) {
  // Returns 0 with text 0 on success. Each listed failure has its own message, and any other
  // result shares the last one.
  switch (result) {
    case 0: *text = 0; return 0;
    case 12: *text = 19079; return 482;
    case 13: *text = 8005; return 483;
    case 15: *text = 19080; return 484;
    case 17: *text = 19081; return 485;
  }
  *text = 19076;
  return 486;
}

// ---------------------------------------------------------------- the table

namespace {
// Each row text is cut at TABLE_ROW units, and at most TABLE_MAX_ROWS trains are listed.
enum { TABLE_ROW = 96, TABLE_MAX_ROWS = 4000 };
// s_pattern starts as "*", which normalizes to all '?' and so matches every line.
wch s_pattern[ZUG_PATTERN_LEN + 2] = u"*", s_depotText[DEP_REF_SIZE], s_dayText[32];
i32 s_tableRows[TABLE_MAX_ROWS];
u32 s_tableCount;
i32 s_tableRow;
}  // namespace

// Maps a list row to the train's list index; a row outside the current table gives -1.
i32 Zug_TableTrain(i32 row) { return row >= 0 && u32(row) < s_tableCount ? s_tableRows[row] : -1; }
i32 Zug_TableRow(void) { return s_tableRow; }
void Zug_SetTableRow(i32 row) { s_tableRow = row; }

void Zug_FilterPattern(const wch* lineField, wch* out) {
  const i32 line = Lin_FindByName(lineField);
  if (line > 0) Lin_GetName(u32(line), out, 1);
  else Str_Copy(out, u"????????");
}

void Zug_TableTitle(const ZugTableFilter* filter, wch* out, i32 size) {
  wch depotName[32], days[64];
  // No depot, or a name that cannot be formatted, shows '*'. Weekdays 127, or a mask that cannot
  // be written, shows the every-day text. The vehicle shows its first text, or nothing.
  if (!filter->depot || Dep_FormatName(filter->depot, i32(filter->place), depotName, nullptr) != 0)
    Str_Copy(depotName, u"*");
  if (filter->weekdays == 127 || Rule_WeekdayMaskText(filter->weekdays, days, 64) != 0)
    Str_Copy(days, Lng_GetText(ZUGTAB_TEXT_EVERY_DAY));
  const wch* texts[5] = {};
  const wch* vehicle = u"";
  if (filter->vehicle && Gfx_GetVehicleTexts(filter->vehicle, texts) == 0 && texts[0]) vehicle = texts[0];
  Fmt_Print(out, size, u"%s (%s: %s  %s: %s  %s: %s  %s)", Lng_GetText(ZUGTAB_TEXT_TRAIN_TABLE),
            Lng_GetText(ZUGTAB_TEXT_LINE), filter->pattern, Lng_GetText(ZUGTAB_TEXT_DEPOT), depotName,
            Lng_GetText(ZUGTAB_TEXT_WEEKDAY), days, vehicle);
}

namespace {
// The filter's texts stay for the next opening (s_pattern, s_depotText,
// s_dayText); what OK read is the table's filter.
struct FilterForm {
  i32 focus;
  u32 depot, place, weekdays;
};
int BuildFilter(DlgBuild* b, FilterForm* f) {
  const u32 o = Zug_GetTableOptions();
  // The radio follows the options: 1 when the line is not matched, 2 when both line and current
  // line are matched, and 0 for the line alone.
  const int radio = !(o & ZUG_TABLE_LINE) ? 1 : (o & ZUG_TABLE_CUR_LINE) ? 2 : 0;
  Dfw_AddTitle(b, ZUGTAB_TEXT_TRAIN_TABLE, 0, f->focus);
  Dfw_AddStatic(b, ZUG_FILTER_PATTERN_LABEL, ZUGTAB_TEXT_LINE);
  Dfw_AddStatic(b, ZUG_FILTER_DEPOT_LABEL, ZUGTAB_TEXT_DEPOT);
  Dfw_AddStatic(b, ZUG_FILTER_WEEKDAY_LABEL, ZUGTAB_TEXT_WEEKDAY);
  Dfw_AddEdit(b, ZUG_FILTER_PATTERN, s_pattern, ZUG_PATTERN_LEN + 1, DLG_EDIT_TRIM, 0, 0);
  Dfw_AddEdit(b, ZUG_FILTER_DEPOT, s_depotText, DEP_REF_SIZE, DLG_EDIT_TRIM, 0, 0);
  Dfw_AddEdit(b, ZUG_FILTER_WEEKDAY, s_dayText, 32, DLG_EDIT_TRIM, 0, 0);
  for (int i = 0; i < 3; ++i)
    Dfw_AddRadio(b, u16(ZUG_FILTER_MATCH_LINE + i), u16(ZUGTAB_TEXT_MATCH_FIRST + i),
                 radio == i ? DLG_BUTTON_CHECKED : 0);
  Zug_FinishDesc(b);
  return 0;
}
// What the pattern is matched against is kept at once, as a setting.
void ReadFilter(const DlgDesc* desc, FilterForm*) {
  // Both match bits are cleared and then set from the radio. If neither ends up set,
  // Zug_SetTableOptions refuses the value and the old options stay.
  u32 options = Zug_GetTableOptions() & ~(ZUG_TABLE_LINE | ZUG_TABLE_CUR_LINE);
  if (Dfw_IsChecked(desc, ZUG_FILTER_MATCH_LINE) || Dfw_IsChecked(desc, ZUG_FILTER_MATCH_BOTH)) options |= ZUG_TABLE_LINE;
  if (Dfw_IsChecked(desc, ZUG_FILTER_MATCH_CUR_LINE) || Dfw_IsChecked(desc, ZUG_FILTER_MATCH_BOTH))
    options |= ZUG_TABLE_CUR_LINE;
  Zug_SetTableOptions(options);
}
int ApplyFilter(FilterForm* f) {
  // The depot text is cut at its colon; a place outside 1..99 counts as none.
  wch name[DEP_REF_SIZE];
  i32 n = 0;
  // "Name: 12" gives the name "Name" and place 12. Reading digits stops once the place reaches
  // 1000, and any place over 99 becomes 0, which matches every place of the depot.
  while (s_depotText[n] && s_depotText[n] != u':') {
    name[n] = s_depotText[n];
    ++n;
  }
  name[n] = 0;
  u32 place = 0;
  if (s_depotText[n] == u':') {
    const wch* p = s_depotText + n + 1;
    while (*p == u' ') ++p;
    while (*p >= u'0' && *p <= u'9' && place < 1000) place = place * 10 + u32(*p++ - u'0');
    if (place > 99) place = 0;
  }
  // A blank name means no depot filter; a name that is not found also ends up as depot 0 and place
  // 0.
  const i32 depot = Str_IsBlank(name) ? 0 : Dep_FindByName(name, place);
  f->weekdays = 127;
  if (!Str_IsBlank(s_dayText)) {
    // The day list says what is wrong with it.
    const int day = Rule_CheckNameList(s_dayText, 1);
    // A day list that does not give a valid day shows the form again with focus on that field. A
    // valid day becomes a single-bit mask, so day 3 gives 4.
    if (day <= 0) return Dfw_FormAgain(&f->focus, ZUG_FILTER_WEEKDAY);
    f->weekdays = 1u << (day - 1);
  }
  f->depot = depot > 0 ? u32(depot) : 0;
  f->place = depot > 0 ? place : 0;
  return DFW_FORM_STORED;
}
const DfwForm<FilterForm> kFilterForm = {ZUG_DLG_TABLE_FILTER, nullptr, BuildFilter, ReadFilter, ApplyFilter, nullptr, nullptr};

// The table's rows (refilled at each showing, since its buttons change
// trains) and the texts its descriptor points at.
struct TableForm {
  ZugTableFilter filter;
  i32 focus;
  wch title[240], count[64], total[64];
};
// The row texts are packed one after another, each with its own zero, and a final zero follows the
// last one.
wch s_tableBlock[TABLE_MAX_ROWS * 48];
int BuildTable(DlgBuild* b, TableForm* f) {
  // The filter is rerun at every build, so the row indices match the train list as it stands after
  // any button action.
  s_tableCount = Zug_TableRows(&f->filter, s_tableRows, TABLE_MAX_ROWS);
  const u32 units = sizeof s_tableBlock / sizeof s_tableBlock[0];
  u32 at = 0, minutes = 0;
  for (u32 i = 0; i < s_tableCount; ++i) {
    wch row[TABLE_ROW];
    const TrainRec* t = TrnList_AtIndex(s_tableRows[i]);
    Zug_TableRowText(t, row, TABLE_ROW);
    minutes += Zug_TrainMinutes(t);
    const i32 len = Str_Len(row);
    // When the block would overflow, a warning is shown and the table ends with the rows that fit,
    // so s_tableCount matches what the list shows.
    if (at + u32(len) + 2 > units) {
      Msg_WarnId(ZUGTAB_MSG_TABLE_FULL, ZUGTAB_TEXT_TABLE_FULL);
      s_tableCount = i;
      break;
    }
    for (i32 k = 0; k <= len; ++k) s_tableBlock[at++] = row[k];
  }
  s_tableBlock[at] = 0;
  Zug_TableTitle(&f->filter, f->title, 240);
  Fmt_Print(f->count, 64, u"%s %u", Lng_GetText(ZUGTAB_TEXT_TRAINS), s_tableCount);
  Fmt_Print(f->total, 64, u"%s %u:%02u", Lng_GetText(ZUGTAB_TEXT_TOTAL_RUNNING_TIME), minutes / 60, minutes % 60);
  Dfw_AddTitleString(b, f->title, ZUG_HELP_TRAINS, DLG_ID_LIST);
  Dfw_AddStatic(b, ZUG_TABLE_HEADING, ZUGTAB_TEXT_HEAD_LINE1);
  Dfw_AddStatic(b, ZUG_TABLE_HEADING2, ZUGTAB_TEXT_HEAD_LINE2);
  Dfw_AddStaticString(b, ZUG_TABLE_COUNT, f->count);
  Dfw_AddStaticString(b, ZUG_TABLE_TOTAL, f->total);
  Dfw_AddCaption(b, ZUG_TABLE_ROW_FORM, ZUGTAB_TEXT_ONE_TWO_LINES, 0);
  // The first three of the four captions get the flag when the table is empty; the fourth never
  // does.
  for (u16 i = 0; i < 4; ++i)
    Dfw_AddCaption(b, u16(ZUG_TABLE_PROPERTIES + i), u16(ZUGTAB_TEXT_CAPTION_FIRST + i), i < 3 && s_tableCount == 0);
  Dfw_AddList(b, DLG_ID_LIST, s_tableBlock, 0);
  Zug_FinishDesc(b);
  // Keeps the remembered selection inside the refilled table; an empty table leaves it at -1.
  if (s_tableRow >= i32(s_tableCount)) s_tableRow = i32(s_tableCount) - 1;
  return 0;
}
// OK only closes the table.
int ApplyTable(TableForm*) { return DFW_FORM_UNCHANGED; }
// The table's buttons act on the selected row's train: a double click or
// properties and new show the table again, refilled; show and follow end it.
int TableButton(TableForm*, int result) {
  // A stale or empty selection gives index -1. Properties then edits nothing and still shows the
  // table again.
  const i32 index = Zug_TableTrain(s_tableRow);
  switch (result) {
    case DLG_ID_LIST:
    case ZUG_TABLE_PROPERTIES:
      if (index >= 0) Zug_EditTrain(index);
      return 1;
    case ZUG_TABLE_SHOW: {
      const TrainRec* t = TrnList_AtIndex(index);
      // With a negative view slot nothing is centred, and the table still closes.
      if (t && g_activeViewSlot >= 0) {
        const TrainCell& h = Trn_Cells(t)[0];
        Ewin_CentreOnCell(g_activeViewSlot, h.X, h.Y, h.Level);
      }
      return 0;
    }
    case ZUG_TABLE_FOLLOW: {
      const TrainRec* t = TrnList_AtIndex(index);
      if (!t) return 1;
      const int mode = Zug_AskFollowMode();
      // Mode 0 does not follow; mode 2 is passed as true. A nonzero result from following brings
      // the off-track warning.
      if (mode && TrnList_FollowTrain(t->Line, t->Number, mode == 2, -1, 1) != 0)
        Msg_WarnId(ZUG_MSG_FOLLOW_OFF_TRACK, ZUG_TEXT_FOLLOW_OFF_TRACK);
      return 0;
    }
    case ZUG_TABLE_NEW: Zug_NewTrain(); return 1;
  }
  return 0;
}
const DfwForm<TableForm> kTableForm = {ZUG_DLG_TABLE, nullptr, BuildTable, nullptr, ApplyTable, TableButton, nullptr};
}  // namespace

void Zug_TableWithFilter(void) {
  Zug_FilterPattern(Zug_LineField(), s_pattern);
  // The form opens on the pattern field with no depot and all days. The table opens only when the
  // form was stored, and it uses the pattern as edited.
  FilterForm f = {ZUG_FILTER_PATTERN, 0, 0, 127};
  if (Dfw_RunForm(&kFilterForm, &f) != DFW_FORM_STORED) return;
  Zug_ShowTable(s_pattern, f.depot, f.place, f.weekdays, 0);
}

void Zug_ShowTable(const wch* typed, u32 depot, u32 place, u32 weekdays, u32 vehicle) {
  TableForm f{};
  // The pattern is normalized here, so callers may pass raw field text such as "*" or a line name.
  Zug_NormalizeLinePattern(typed, f.filter.pattern);
  f.filter.depot = depot;
  f.filter.place = place;
  f.filter.weekdays = weekdays;
  f.filter.vehicle = vehicle;
  f.focus = DLG_ID_LIST;
  Dfw_RunForm(&kTableForm, &f);
}

// ---------------------------------------------------------------- splitting

namespace {
// The train is found again at each showing: a refused split may follow
// changes elsewhere, and the strip shows its vehicles as they are.
struct SplitForm {
  u32 line;
  i32 number;
  i32 focus;
  wch field[12];
};
int BuildSplit(DlgBuild* b, SplitForm* f) {
  // Returns 1 when the train no longer exists. The train's vehicles are read into the shared
  // g_zugTrain composition, and the spin range follows the current vehicle count.
  const TrainRec* t = TrnList_Find(f->line, f->number);
  if (!t) return 1;
  TrainReadOut out{};
  out.vehicles = g_zugTrain.entries;
  out.wanted = ZUG_MAX_ENTRIES;
  out.storedOrder = 1;
  TrnList_GetByIndex(TrnList_IndexOf(f->line, f->number), &out);
  g_zugTrain.count = t->VehicleCount;
  Dfw_AddTitle(b, ZUGTAB_TEXT_SPLIT_TRAIN, 0, f->focus);
  Dfw_AddStatic(b, ZUG_SPLIT_BEHIND_LABEL, ZUGTAB_TEXT_SPLIT_BEHIND_VEHICLE);
  Dfw_AddEdit(b, ZUG_SPLIT_BEHIND, f->field, 12, DLG_EDIT_TRIM | DLG_EDIT_SPIN, 1 - i32(t->VehicleCount),
              i32(t->VehicleCount) - 1);
  Zug_FinishDesc(b);
  return 0;
}
int ApplySplit(SplitForm* f) {
  const TrainRec* t = TrnList_Find(f->line, f->number);
  if (!t) return DFW_FORM_CANCELLED;
  // A field without a number is outside the range and says so.
  i32 typed = 0, position = 0;
  // A field without a number becomes the vehicle count, which is out of range and so brings the
  // range message.
  if (!Str_ToI32(f->field, &typed)) typed = i32(t->VehicleCount);
  if (Zug_CheckSplitPosition(t, typed, &position)) return Dfw_FormAgain(&f->focus, ZUG_SPLIT_BEHIND);
  // The split is asked for as such: a train that cannot be split where it
  // stands goes on as it was, never reversed as a shunting point would.
  const int r = TrnList_SplitTrain(f->line, f->number, position, TRN_SPLIT_SPLIT | TRN_SPLIT_GO_ON, 30, 15);
  u32 text = 0;
  const u32 message = Zug_SplitMessage(r, &text);
  // Success marks the document modified and closes the form. A failure shows its message and keeps
  // the form open on the field.
  if (!message) {
    Ewin_SetModified();
    return DFW_FORM_STORED;
  }
  Msg_ErrorId(message, text);
  return Dfw_FormAgain(&f->focus, ZUG_SPLIT_BEHIND);
}
const DfwForm<SplitForm> kSplitForm = {ZUG_DLG_SPLIT, nullptr, BuildSplit, nullptr, ApplySplit, nullptr, nullptr};
}  // namespace

int Zug_SplitTrain(i32 index) {
  const TrainRec* t = TrnList_AtIndex(index);
  if (!t) return 0;
  // A train flagged never to be split gets an error and no dialog. Otherwise the field starts at
  // "0", the train's stored split position. The function always returns 0.
  if (t->PropFlags & TRN_PROP_NEVER_SPLIT) {
    Msg_ErrorId(ZUGTAB_MSG_TRAIN_NOT_SPLIT, ZUGTAB_TEXT_TRAIN_NOT_SPLIT);
    return 0;
  }
  SplitForm f = {t->Line, t->Number, ZUG_SPLIT_BEHIND, u"0"};
  Dfw_RunForm(&kSplitForm, &f);
  return 0;
}

// ---------------------------------------------------------------- registration

const ModReg* ZugTab_Registration(void) {
  // Registers the single command, which opens the filter form and then the filtered train table.
  static const CmdEntry commands[] = {
      {CMD_TRAIN_TABLE, Zug_TableWithFilter},
  };
  static const ModReg table = {"zugtab", MODREG_LINES(commands), nullptr, 0, nullptr, 0, nullptr, 0};
  return &table;
}
