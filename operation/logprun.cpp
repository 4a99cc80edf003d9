/*
 * Turns train movements and dispatcher messages into lines of the run log. Logp_LogEvent and
 * Logp_LogPassing look up the log point at the train's head cell and check its flags, then hand
 * over to Logp_PointLine. Logp_PointLine drops points that are off or face another way, and after
 * a written event line of the followed train it adds the vehicle lines when the vehicles option is
 * set. Logp_LogDispatchMsg fills the same line structure with the train's fields, or with dashes
 * when there is no train. Each entry point returns at once unless logging is on and its option bit
 * is set.
 */
#include "operation/logprun.h"

#include "model/line.h"
#include "operation/trn.h"
#include "operation/trnfollow.h"
#include "platform/lng.h"
#include "platform/print.h"
#include "platform/str.h"

// Only the followed train keeps a distance (metres since following began).
static void Logp_TrainFields(LogpLine* l, const TrainRec* t) {
  Lin_GetName(t->Line, l->line1, 1);
  Lin_GetName(t->CurLine, l->line2, 1);
  Fmt_Print(l->number, 16, u"%4i", int(t->Number));
  // Any other train gets -1 and so keeps an empty distance field.
  const i32 metres = (t->StateFlags & TRN_FOLLOWED) ? TrnList_FollowedDistance() : -1;
  // Prints kilometres and metres: 12345 m gives "   12.345". The kilometre part wraps at 100000.
  if (metres >= 0) Fmt_Print(l->distance, 16, u"%5i.%03i", int(metres / 1000 % 100000), int(metres % 1000));
}

static const wch* Logp_YesNo(int on) { return Lng_GetText(on ? LOGP_TEXT_ON : LOGP_TEXT_OFF); }

// With option 16, the vehicles of a train that carries its vehicle list
// (the followed one) follow its line: one line for the train, one per
// vehicle.
static void Logp_VehicleLines(const TrainRec* t) {
  if (!(Logp_LogFlags() & LOGP_OPT_VEHICLES) || !(t->StateFlags & TRN_FOLLOWED)) return;
  wch sep = u',';
  // The separator starts as a comma, and the log settings may replace it.
  Logp_GetSettings(nullptr, &sep, nullptr, nullptr);
  const unsigned c = sep;
  wch line[LOGP_LOG_LINE];
  Fmt_Print(line, LOGP_LOG_LINE, u"%s%c%u%c%s%c%u%c%s%c%s", Lng_GetText(LOGP_TEXT_VEHICLES), c,
            unsigned(t->VehicleCount), c, Lng_GetText(LOGP_TEXT_LENGTH), c, unsigned(t->TailOffset), c,
            Lng_GetText(LOGP_TEXT_TURNED), c, Logp_YesNo((t->StateFlags & TRN_TURNED) != 0));
  // A nonzero answer from Logp_AppendLine ends all further vehicle lines of this train.
  if (Logp_AppendLine(line)) return;
  const TrainVehicle* v = Trn_Vehicles(t);
  // Vehicles are numbered from 1, in the order Trn_Vehicles holds them.
  for (u32 i = 0; i < t->VehicleCount; ++i) {
    Fmt_Print(line, LOGP_LOG_LINE, u"%s%c%u%c%s%c%u%c%s%c%u%c%s%c%s%c%s%c%s", Lng_GetText(LOGP_TEXT_VEHICLE), c,
              unsigned(i + 1), c, Lng_GetText(LOGP_TEXT_VEHICLE_NUMBER), c, unsigned(v[i].Vehicle), c,
              Lng_GetText(LOGP_TEXT_VEHICLE_LENGTH), c, unsigned(v[i].Length), c, Lng_GetText(LOGP_TEXT_VEHICLE_TURNED),
              c, Logp_YesNo((v[i].VehFlags & TRN_VEH_TURNED) != 0), c, Lng_GetText(LOGP_TEXT_PICTURE_MISSING), c,
              Logp_YesNo((v[i].VehFlags & TRN_VEH_MISSING) != 0));
    if (Logp_AppendLine(line)) return;
  }
}

// An event line for a point, when its direction mask shares a bit with dir.
static void Logp_PointLine(const TrainRec* t, const LogPoint* p, TextId event, const wch* field4, u32 dir) {
  // No line is written for a missing point, one switched off, or one whose direction mask has no
  // bit in common with dir.
  if (!p || (p->Flags & LOGP_F_OFF) || !(p->DirMask & dir)) return;
  LogpLine l = {};
  l.event = Lng_GetText(event);
  Str_Copy(l.field4, field4);
  Logp_TrainFields(&l, t);
  l.x = p->Head.X;
  l.y = p->Head.Y;
  l.level = p->Head.Level;
  l.last = p->Name;
  // Vehicle lines follow only when the event line was written, which is a result of 0.
  if (Logp_WriteEventLine(&l) == 0) Logp_VehicleLines(t);
}

void Logp_LogEvent(const TrainRec* t, u32 kind, i32 time) {
  if (!Logp_IsLogging() || !t || !(Logp_LogFlags() & (LOGP_OPT_POINTS | LOGP_OPT_VEHICLES))) return;
  // Kinds 0..6 index this table of text ids, and kinds 4 and 6 share one text.
  static const TextId kEvent[7] = {6052, 6053, 6055, 6056, 6057, 6058, 6057};
  if (kind > 6) return;
  const TrainCell& h = Trn_Cells(t)[0];
  const LogPoint* p = Logp_At(h.X, h.Y, h.Level);
  if (!p) return;
  // Kinds 1, 3 and 5 need a point that logs departures; every other kind needs one that logs
  // arrivals.
  const u32 need = (kind == 1 || kind == 3 || kind == 5) ? LOGP_F_DEPART : LOGP_F_ARRIVE;
  if (!(p->Flags & need)) return;
  // Eight spaces fill the fourth field unless kind 2 puts the clock there, or kind 6 gives a time
  // of day: 3725 seconds prints 01:02:05, with hours wrapping at 24.
  wch field4[16] = u"        ";
  if (kind == 2) Logp_ClockText(field4);
  else if (kind == 6 && time >= 0)
    Fmt_Print(field4, 16, u"%02u:%02u:%02u", unsigned(time / 3600 % 24), unsigned(time / 60 % 60),
              unsigned(time % 60));
  Logp_PointLine(t, p, kEvent[kind], field4, Trn_DirectionCode(t->DirX, t->DirY));
}

void Logp_LogPassing(const TrainRec* t, i32 x, i32 y, i32 level) {
  if (!Logp_IsLogging() || !t || !(Logp_LogFlags() & (LOGP_OPT_POINTS | LOGP_OPT_VEHICLES))) return;
  const TrainCell& h = Trn_Cells(t)[0];
  // Before the move the head is still on the cell being left, so that point gets the leave line,
  // with the direction of the step from it to the new cell.
  const LogPoint* left = Logp_At(h.X, h.Y, h.Level);
  if (left && (left->Flags & LOGP_F_LEAVE))
    Logp_PointLine(t, left, 6050, u"        ", Trn_DirectionCode(x - h.X, y - h.Y));
  const LogPoint* entered = Logp_At(x, y, level);
  // The entered point is checked against the train's own direction.
  if (entered && (entered->Flags & LOGP_F_ENTER))
    Logp_PointLine(t, entered, 6051, u"        ", Trn_DirectionCode(t->DirX, t->DirY));
}

void Logp_LogDispatchMsg(i32 x, i32 y, i32 level, const wch* lineText, const wch* message, u32 lineId,
                         const TrainRec* t) {
  if (!Logp_IsLogging() || !(Logp_LogFlags() & LOGP_OPT_DISPATCH)) return;
  LogpLine l = {};
  l.event = Lng_GetText(LOGP_TEXT_MESSAGE);
  // A null or empty line text leaves eight spaces.
  if (lineText && lineText[0]) Fmt_Print(l.field4, 16, u"%s", lineText);
  else Str_Copy(l.field4, u"        ");
  if (t) {
    Logp_TrainFields(&l, t);
  } else {
    // Without a train, the first line name comes from lineId, or dashes when lineId is 0. The
    // other train fields show dashes and no distance.
    if (lineId) Lin_GetName(lineId, l.line1, 1);
    else Str_Copy(l.line1, u"--------");
    Str_Copy(l.line2, u"--------");
    Str_Copy(l.number, u"----");
  }
  l.x = x;
  l.y = y;
  l.level = level;
  l.last = message ? message : u"";
  Logp_WriteEventLine(&l);
}
