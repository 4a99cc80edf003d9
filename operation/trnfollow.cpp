/*
 * Keeps the followed train's view in sight, counts the distance it has driven and builds its
 * status line. The file keeps the view options, a copy of the shell's hooks and two cell counters;
 * every hook is checked before it is called, so a missing one just skips that step.
 * TrnList_FollowTrain starts following and may zero the counters, and Trn_CountFollowedCell adds
 * to them. Trn_FollowStep runs in the idle step: it either centres the view on the head, scrolls
 * it cell by cell, or leaves it alone.
 */
#include "operation/trnfollow.h"

#include "model/infp.h"
#include "model/line.h"
#include "model/sched.h"
#include "operation/tprun.h"
#include "model/zugtext.h"
#include "operation/clock.h"
#include "operation/snd.h"
#include "operation/trn.h"
#include "operation/trnmove.h"
#include "operation/trnops.h"
#include "operation/trnres.h"
#include "platform/lng.h"
#include "platform/print.h"

static u32 s_viewOptions;
// Held by value. A null pointer to Trn_SetFollowHooks empties every entry, so no view follows.
static TrnFollowHooks g_followHooks;
// The cells the followed head has entered since the last reset, kept apart because a diagonal cell
// counts as 1.414 of a straight one.
static u32 s_straightCells, s_diagonalCells;

void Trn_SetViewOptions(u32 options) { s_viewOptions = options; }
u32 Trn_GetViewOptions(void) { return s_viewOptions; }

void Trn_SetFollowHooks(const TrnFollowHooks* hooks) { g_followHooks = hooks ? *hooks : TrnFollowHooks{}; }

static void (*s_showInfo)(i32 x, i32 y, i32 level);

void Trn_SetInfoHook(void (*show)(i32 x, i32 y, i32 level)) { s_showInfo = show; }

void Trn_ShowInfoEntered(const TrainRec* t, i32 dx, i32 dy) {
  // Nothing is shown without the dialog hook or option bit 1, or for a train that is neither
  // followed nor user-driven.
  if (!s_showInfo || !(s_viewOptions & TRN_VIEW_INFO_TEXTS) || !(t->StateFlags & (TRN_FOLLOWED | TRN_USER_DRIVEN)))
    return;
  const TrainCell& h = Trn_Cells(t)[0];
  if (!Info_GetLength(h.X, h.Y, h.Level)) return;
  int cls = 0;
  // Classifies the connection the head came in by; a class-21 signal element shows no text.
  Trn_TrackConnection(dx, dy, h.SavedCode, &cls, t->PathOption);
  if (cls == TRK_CLASS_SIGNAL21) return;
  s_showInfo(h.X, h.Y, h.Level);
}

void Trn_RetitleFollowedView(void) {
  const i32 slot = g_followHooks.followedView ? g_followHooks.followedView() : -1;
  if (slot >= 0 && g_followHooks.retitle) g_followHooks.retitle(slot);
}

static i32 Trn_Sign(i32 v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

static int Trn_ViewShows(const SndView& v, i32 x, i32 y) {
  // A half-open rectangle: originX + visWidth is already outside the view.
  return x >= v.originX && x < v.originX + v.visWidth && y >= v.originY && y < v.originY + v.visHeight;
}

static void Trn_FollowCentre(int slot, const SndView& v, const TrainCell& h, int keepLevel) {
  if (g_followHooks.centreOnCell) g_followHooks.centreOnCell(slot, h.X, h.Y, keepLevel ? v.level : h.Level);
}

// Bit 2 with the head in view: the view moves with the train so that the
// cursor comes onto the head.
static void Trn_FollowCellByCell(int slot, SndView v, const TrainCell& h) {
  const TrnFollowHooks& k = g_followHooks;
  if (!k.scroll || !k.setCursor) return;
  if (v.mode == 3) {
    const i32 scale = v.scale > 0 ? v.scale : 1;
    // Scrolls by whole scale steps. For example, with the head 40 cells right of the cursor at
    // scale 8, the view scrolls 5.
    k.scroll(slot, (h.X - v.cursorX) / scale, (h.Y - v.cursorY) / scale);
    k.setCursor(slot, h.X, h.Y);
  } else {
    i32 cx = v.cursorX, cy = v.cursorY;
    // One step toward the head per pass. The cursor moves only as far as the origin really moved,
    // and the loop ends when the origin cannot move (the view is at its edge) or the view is gone.
    while (cx != h.X || cy != h.Y) {
      const i32 sx = Trn_Sign(h.X - cx), sy = Trn_Sign(h.Y - cy);
      const i32 ox = v.originX, oy = v.originY;
      k.scroll(slot, sx, sy);
      if (!Snd_GetView(slot, &v) || (v.originX == ox && v.originY == oy)) break;
      cx += v.originX - ox;
      cy += v.originY - oy;
      k.setCursor(slot, cx, cy);
    }
  }
  if (k.showPosition) k.showPosition(slot);
}

int Trn_FollowedViewByCell(void) {
  if (!(s_viewOptions & TRN_VIEW_CELL_BY_CELL) || !g_followHooks.followedView) return 0;
  const i32 slot = g_followHooks.followedView();
  SndView v;
  // Only mode-1 views count as following cell by cell.
  return slot >= 0 && Snd_GetView(slot, &v) && v.mode == 1;
}

int Trn_FollowStep(void) {
  TrainRec* t = Trn_GetFollowed();
  // The view is touched only after the followed train has moved.
  if (!t || !Trn_TakeFollowedMoved()) return 0;
  const i32 slot = g_followHooks.followedView ? g_followHooks.followedView() : -1;
  if (slot < 0) return 0;
  if (g_followHooks.retitle) g_followHooks.retitle(slot);
  SndView v;
  if (!Snd_GetView(slot, &v)) return 0;
  const TrainCell& h = Trn_Cells(t)[0];
  const int keepLevel = (s_viewOptions & TRN_VIEW_KEEP_LEVEL) != 0;
  // On another level, and without the keep-level option, the view jumps to the head's level.
  if (v.level != h.Level && !keepLevel) {
    Trn_FollowCentre(slot, v, h, 0);
    return 1;
  }
  const int inside = Trn_ViewShows(v, h.X, h.Y);
  if (!inside) {
    Trn_FollowCentre(slot, v, h, keepLevel);
    return 1;
  }
  // The head is already visible, so only bit 2 moves the view further.
  if (!(s_viewOptions & TRN_VIEW_CELL_BY_CELL)) return 0;
  Trn_FollowCellByCell(slot, v, h);
  return 1;
}

// ---------------------------------------------------------------- follow mode and distance

int TrnList_FollowTrain(u32 line, i32 number, int userDriven, i32 slot, int reset) {
  // Following ends first, so every failure below leaves no train followed.
  TrnList_StopFollowing();
  TrainRec* t = TrnList_Find(line, number);
  // Number 0 is refused even when a train was found.
  if (!t || number == 0) return TRN_FOLLOW_NONE;
  const i32 view = g_followHooks.bindView ? g_followHooks.bindView(slot) : -1;
  if (view < 0) return TRN_FOLLOW_NO_VIEW;
  t->StateFlags |= TRN_FOLLOWED;
  Trn_SetFollowed(t);
  if (reset) TrnList_ResetFollowedDistance();
  if (userDriven) {
    // The held reservation is dropped before the user-driven bit is set.
    Trn_DropReservation(t);
    t->StateFlags |= TRN_USER_DRIVEN;
  }
  const TrainCell& h = Trn_Cells(t)[0];
  SndView v;
  // The level is kept only on a follow without reset, and only when the view can be read;
  // otherwise v stays unused.
  const int keepLevel = !reset && (s_viewOptions & TRN_VIEW_KEEP_LEVEL) && Snd_GetView(view, &v);
  if (g_followHooks.centreOnCell) g_followHooks.centreOnCell(view, h.X, h.Y, keepLevel ? v.level : h.Level);
  Trn_RedrawCells(t, 1);
  // Marks the train as moved so the next Trn_FollowStep keeps it in sight.
  Trn_MarkFollowedMoved();
  if (g_followHooks.retitle) g_followHooks.retitle(view);
  // An off-track train stays followed; the result only reports it.
  return (t->StateFlags & TRN_OFF_TRACK) ? TRN_FOLLOW_OFF_TRACK : TRN_FOLLOW_OK;
}

void Trn_CountFollowedCell(int diagonal) {
  if (diagonal) s_diagonalCells++;
  else s_straightCells++;
}

void TrnList_ResetFollowedDistance(void) { s_straightCells = s_diagonalCells = 0; }

u32 TrnList_FollowedId(i32* number) {
  const TrainRec* t = Trn_GetFollowed();
  if (number) *number = t ? t->Number : 0;
  return t ? t->Line : 0;
}

int TrnList_GetFollowMode(void) {
  const TrainRec* t = Trn_GetFollowed();
  if (!t) return 0;
  return (t->StateFlags & TRN_USER_DRIVEN) ? 2 : 1;
}

void TrnList_SetFollowMode(int mode) {
  TrainRec* t = Trn_GetFollowed();
  if (!t) return;
  if (mode == 1) t->StateFlags &= ~TRN_USER_DRIVEN;
  else t->StateFlags |= TRN_FOLLOWED | TRN_USER_DRIVEN;
}

i32 TrnList_FollowedDistance(void) {
  if (!Trn_GetFollowed()) return -1;
  const u32 scale = g_simRate.scale ? g_simRate.scale : u32(CLK_SCALE_DEFAULT);
  // Uses u64 so large counts cannot overflow, and the default scale stands in for 0. For example,
  // 3 straight and 2 diagonal cells give 3000 + 2828 = 5828, which at scale 10 is 582 metres.
  return i32((u64(s_straightCells) * 1000 + u64(s_diagonalCells) * 1414) / scale);
}

// ---------------------------------------------------------------- info line

enum : TextId {
  TXT_INFO_TRAIN = 16000, TXT_INFO_DRIVEN = 16001, TXT_INFO_FOLLOWED = 16002, TXT_INFO_STATE = 16003,
  TXT_INFO_SPEED = 16004, TXT_INFO_TARGET = 16005, TXT_INFO_RUNS_AS = 16006, TXT_INFO_CLASS = 16007,
  TXT_INFO_DISTANCE = 16008, TXT_INFO_KM = 16009, TXT_INFO_WAITS = 16010, TXT_INFO_WAITS_OWN = 16011,
  TXT_INFO_NEXT_INSERT = 16012
};

// A speed in m/h as km/h: whole, or with its three decimals.
static void Trn_FormatSpeed(u32 speed, wch* out, i32 size) {
  // For example, 12500 prints as "12.500" and 60000 as "60".
  if (speed % 1000) Fmt_Print(out, size, u"%u.%03u", speed / 1000, speed % 1000);
  else Fmt_Print(out, size, u"%u", speed / 1000);
}

// "text time", "---" for no time.
static void Trn_FormatWaitTime(TextId text, PackedWeekTime t, wch* out, i32 size) {
  wch when[48];
  // A zero time, or a nonzero return from formatting, shows "---".
  if (!t || Rule_FormatTimeOfDay(t, when, 48, 0)) Fmt_Print(when, 48, u"---");
  Fmt_Print(out, size, u"%s %s", Lng_GetText(text), when);
}

void TrnList_InfoLine(wch* out, i32 size) {
  // A size below 1 leaves the buffer untouched; otherwise out is empty until the line is built.
  if (size < 1) return;
  out[0] = 0;
  const TrainRec* t = Trn_GetFollowed();
  if (!t) return;
  wch line[LINE_NAME_SIZE], curLine[LINE_NAME_SIZE], first[64], target[32], speed[16];
  Lin_GetName(t->Line, line, 0);
  Lin_GetName(t->CurLine, curLine, 0);
  if (t->StateFlags & TRN_HELD) {
    const TrainCell& head = Trn_Cells(t)[0];
    int source = 0;
    const PackedWeekTime when = Tp_Query(head.X, head.Y, head.Level, &source);
    // Source 1 picks the "waits for own" text.
    Trn_FormatWaitTime(source == 1 ? TXT_INFO_WAITS_OWN : TXT_INFO_WAITS, when, first, 64);
  } else if (t->StateFlags & TRN_OFF_TRACK) {
    Trn_FormatWaitTime(TXT_INFO_NEXT_INSERT, TrnList_NextTimetableTime(t, 1), first, 64);
  } else {
    Trn_FormatSpeed(t->Speed, speed, 16);
    Fmt_Print(first, 64, u"%s=%s", Lng_GetText(TXT_INFO_SPEED), speed);
  }
  Trn_FormatSpeed(t->TargetSpeed, speed, 16);
  Fmt_Print(target, 32, u"%s=%s", Lng_GetText(TXT_INFO_TARGET), speed);
  wch state[2];
  Zug_StateLetters(t->StateFlags, state, nullptr);
  i32 metres = TrnList_FollowedDistance();
  // Cannot go negative while a train is followed; the clamp keeps the unsigned km split sane. For
  // example, 5828 prints as 5.828.
  if (metres < 0) metres = 0;
  Fmt_Print(out, size, u"%s %s %s/%u. %s %s %s=%c%c %s=%c%c %s %s %s=%u.%03u%s", Lng_GetText(TXT_INFO_TRAIN),
            Lng_GetText((t->StateFlags & TRN_USER_DRIVEN) ? TXT_INFO_DRIVEN : TXT_INFO_FOLLOWED), line,
            u32(t->Number), Lng_GetText(TXT_INFO_RUNS_AS), curLine, Lng_GetText(TXT_INFO_CLASS),
            Zug_CategoryLetter(t->Category), Zug_TypeLetter(t->Type), Lng_GetText(TXT_INFO_STATE), state[0], state[1],
            first, target, Lng_GetText(TXT_INFO_DISTANCE), u32(metres) / 1000, u32(metres) % 1000,
            Lng_GetText(TXT_INFO_KM));
}
