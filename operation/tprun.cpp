#include "operation/tprun.h"

#include "model/clkstate.h"
#include "model/grid.h"
#include "model/line.h"
#include "operation/dmsg.h"
#include "operation/trn.h"
#include "operation/trnlist.h"
#include "operation/trnquery.h"
#include "operation/trnretry.h"
#include "platform/tim.h"

// ---------------------------------------------------------------- trains

// Whether the point's rule takes the train now.
static int Tp_RuleApplies(const TimetablePoint* p, u32 line, u32 number) {
  if (!p->Words || !p->WordCount) return 0;
  return Lin_ListMatchNow(p->Words, i32(p->WordCount), line == 0xFFFFFFFFu ? 0 : line, nullptr, number) == 1;
}

static void Tp_TakeFirstSlot(TimetablePoint* p, u32* slot) {
  // The caller ensures the queue is not empty. The head is handed out, the rest shift down and the
  // vacated last place becomes -1; the point is redrawn only when the queue empties.
  if (slot) *slot = u32(p->Queue[0]);
  for (u32 i = 1; i < p->QueueCount; ++i) p->Queue[i - 1] = p->Queue[i];
  p->Queue[--p->QueueCount] = -1;
  if (p->QueueCount == 0) Tp_RedrawPoint(p);
}

int Tp_GetDetails(i32 x, i32 y, i32 level, u32* slot, int testOnly, u32 dirMask, i32* extra, i32* speed, u32 line,
                  u32 number) {
  // Outputs are reset first, so early returns leave slot 0 and speed and extra at -1.
  if (slot) *slot = 0;
  if (speed) *speed = -1;
  if (extra) *extra = -1;
  TimetablePoint* p = Tp_At(x, y, level);
  if (!p) return 1;
  const u32 k = Tp_CurrentCell();
  // Returns 1 when there is no point or the current cell does not serve the given directions.
  if (!(p->Cells[k].DirMask & dirMask)) return 1;
  // extra gets Extra whenever TP_F_EXTRA is set, even 0; speed gets it only when it is also
  // non-zero.
  const i32 named = (p->Flags & TP_F_EXTRA) && p->Extra ? i32(p->Extra) : -1;
  if (extra) *extra = (p->Flags & TP_F_EXTRA) ? i32(p->Extra) : -1;
  if (speed) *speed = named;
  if (!Tp_RuleApplies(p, line, number)) {
    // A refused train gets the first refusal flag set, checked 2, 3, 4, else 1.
    if (p->Flags & TP_F_REFUSE2) return 2;
    if (p->Flags & TP_F_REFUSE3) return 3;
    if (p->Flags & TP_F_REFUSE4) return 4;
    return 1;
  }
  if (testOnly) return 0;
  // Any earlier occupant of the cell is cleared before the train takes a queued departure or the
  // cell.
  if (p->Cells[k].Order) Tp_ClearOccupant(p, k);
  if (p->QueueCount) {
    Tp_TakeFirstSlot(p, slot);
    // A queued departure is consumed instead of occupying the cell; 5 or 6 by TP_F_SLOT5.
    return (p->Flags & TP_F_SLOT5) ? 5 : 6;
  }
  TpCell& c = p->Cells[k];
  c.Occupant[0] = line ? line : 0xFFFFFFFFu;
  c.Occupant[1] = number;
  c.Occupant[2] = c.Occupant[3] = 0;
  // Order is one past Tp_OccupiedCells; Tp_Query walks orders from 1, and Tp_CheckAll releases
  // order 1 first.
  c.Order = u8(Tp_OccupiedCells(p) + 1);
  return 0;
}

int Tp_MatchTrainRule(i32 x, i32 y, i32 level, u32 line, u32 number, LinGroupCopy* out) {
  // Length is zeroed first; -1 when there is no point or no rule.
  if (out) out->Length = 0;
  const TimetablePoint* p = Tp_At(x, y, level);
  if (!p || !p->Words || !p->WordCount) return -1;
  return Lin_ListCopyMatchedGroup(p->Words, i32(p->WordCount), line == 0xFFFFFFFFu ? 0 : line, Clk_Now(), number,
                                  out);
}

// The held train whose head stands on the cell; null none.
static const TrainRec* Tp_HeldTrainAt(const TpCell& cell) {
  for (const TrainRec* t = TrnList_StateHead(TRN_LIST_HELD); t; t = t->NextInState) {
    const TrainCell& h = Trn_Cells(t)[0];
    // A held train counts when its head cell matches the cell's position and level.
    if (h.X == cell.X && h.Y == cell.Y && h.Level == cell.Level) return t;
  }
  return nullptr;
}

PackedWeekTime Tp_Query(i32 x, i32 y, i32 level, int* source) {
  if (source) *source = 0;
  const TimetablePoint* p = Tp_At(x, y, level);
  if (!p) return 0;
  // No point, or an unoccupied current cell, gives 0 with source 0.
  const u32 order = p->Cells[Tp_CurrentCell()].Order;
  if (!order) return 0;
  const SimClock& c = g_simClock;
  // Day bit: weekday 1 is bit 0. The packed time carries day bits in its top byte, then hour,
  // minute and second bytes.
  u32 bit = 1u << (c.weekday - 1);
  int h = c.hour, m = c.minute, s = c.second;
  PackedWeekTime t = 0;
  // Step k computes the next scheduled time from where step k-1 ended, so the occupant of order k
  // gets the k-th next departure.
  for (u32 k = 1; k <= order; ++k) {
    // A point without a schedule has no times, as one without a next time.
    t = p->Schedule ? Tim_ScheduleNext(p->Schedule, bit, h, 0, s, m) : 0;
    const int noNext = t == 0;
    int changed = 0;
    for (u32 j = 0; j <= p->ExtraCells; ++j) {
      const TpCell& cell = p->Cells[j];
      if (cell.Order != k) continue;
      // A held train with departure times of its own leaves at the first of
      // them that comes before the scheduled time.
      if (const TrainRec* held = Tp_HeldTrainAt(cell)) {
        for (u32 i = 0; i < TRN_TIMETABLE_ENTRIES; ++i) {
          if (!held->TimeA[i]) continue;
          // Each time taken becomes the window end for the later entries; source 1 marks a train's
          // own time.
          const PackedWeekTime w = Clk_InWindowFromNow(held->TimeA[i], t ? t : 0x1000000u);
          if (!w) continue;
          t = w;
          changed = 1;
          if (source) *source = 1;
        }
      }
      if (!cell.Occupant[0] || !p->Words) continue;
      // The rule stops taking the train at the end of its windows: it may
      // leave then, when that comes before the scheduled time.
      u32 until = t ? t : 0x1000000u;
      const u32 line = cell.Occupant[0] == 0xFFFFFFFFu ? 0 : cell.Occupant[0];
      const i32 n = i32(p->WordCount);
      // The rule must take the train now, and the call given &until, starting at the candidate t,
      // must answer 0 with until not now; source 2 marks the rule's end.
      if (Lin_ListMatchNow(p->Words, n, line, nullptr, cell.Occupant[1]) == 1 &&
          Lin_ListMatchNow(p->Words, n, line, &until, cell.Occupant[1]) == 0 && until != Clk_Now()) {
        t = until;
        changed = 1;
        if (source) *source = 2;
      }
    }
    // No next scheduled time ends the walk with what the train or the
    // rule gave for this order.
    if (!t || noNext) return t;
    // A step changed by a train or a rule does not move the starting time, so the next order
    // starts again from the same one.
    if (changed) continue;
    bit = t >> 24;
    h = (t >> 16) & 0xFF;
    m = (t >> 8) & 0xFF;
    s = t & 0xFF;
  }
  return t;
}

// Returns 1 without a point, 2 when the current cell has neither an order nor an occupant, else 0
// after clearing it; the train itself is not released.
int Tp_ReleaseAtCell(i32 x, i32 y, i32 level) {
  TimetablePoint* p = Tp_At(x, y, level);
  if (!p) return 1;
  if (!p->Cells[Tp_CurrentCell()].Order && !p->Cells[Tp_CurrentCell()].Occupant[0]) return 2;
  Tp_ClearOccupant(p, Tp_CurrentCell());
  return 0;
}

// ---------------------------------------------------------------- clock

// The line a dispatcher message 13 names: the one line of the only group
// whose windows hold now; 0 when none or not one.
static u32 Tp_MessageLine(const TimetablePoint* p) {
  if (!p->Words) return 0;
  u32 line = 0;
  int groups = 0;
  i32 at = 0;
  const i32 length = i32(p->WordCount);
  // Groups are walked by the length Lin_ListGroupLayout returns. A group without windows always
  // counts; one with them counts when any of its count-prefixed start and end pairs holds now.
  while (at < length) {
    LinGroupLayout g;
    const i32 n = Lin_ListGroupLayout(p->Words + at, length - at, &g);
    if (n <= 0) break;
    int counts = 1;
    if (g.flags & LIN_OPT_WINDOWS) {
      counts = 0;
      const i32 o = g.offset[0];
      const u32 m = p->Words[at + o];
      for (u32 w = 0; w < m && !counts; ++w)
        counts = Clk_NowInWindow(p->Words[at + o + 1 + 2 * w], p->Words[at + o + 2 + 2 * w]);
    }
    if (counts) {
      ++groups;
      // A counting group names a line only when its first word is 1; two counting groups give 0.
      line = p->Words[at] == 1 ? p->Words[at + 1] : 0;
    }
    at += n;
  }
  return groups == 1 ? line : 0;
}

void Tp_CheckAll(void) {
  const SimClock& c = g_simClock;
  const u32 dayBit = 1u << (c.weekday - 1);
  const PackedWeekTime now = Clk_Now();
  // Seconds since midnight, 7:30:15 giving 27015; this is what gets queued and sent with message
  // 13.
  const u32 secondOfDay = u32(c.hour) * 3600 + u32(c.minute) * 60 + c.second;
  for (TimetablePoint* p = Tp_FirstToChange(); p; p = p->Next) {
    if (p->QueueCount)
      for (int i = 0; i < TP_RESET_TIMES; ++i) {
        const PackedWeekTime r = p->Reset[i];
        // A reset time matches on its day bit and on its hour, minute and second against now.
        if (r && ((r >> 24) & dayBit) && (r & 0xFFFFFF) == (now & 0xFFFFFF)) {
          p->QueueCount = 0;
          for (int j = 0; j < TP_QUEUE_MAX; ++j) p->Queue[j] = -1;
          Tp_RedrawPoint(p);
          break;
        }
      }
    if (p->NextDeparture && p->NextDeparture == now) {
      // The next departure is recomputed before anything is released.
      Tp_RecomputeNext(p);
      int released = 0;
      // Each attempt releases the order-1 cell's train and clears that cell, successful or not;
      // the loop ends at the first release or when no cell has order 1.
      while (!released) {
        u32 k = 0;
        for (; k <= p->ExtraCells; ++k)
          if (p->Cells[k].Order == 1) break;
        if (k > p->ExtraCells) break;
        released = Trn_ReleaseHeldAt(p->Cells[k].X, p->Cells[k].Y, p->Cells[k].Level) == 0;
        Tp_ClearOccupant(p, k);
      }
      if (!released) {
        // Nothing released: the departure is queued while below capacity, a full queue posts
        // message 27, and capacity 0 posts nothing.
        if (p->QueueCount < p->Capacity) {
          p->Queue[p->QueueCount++] = i32(secondOfDay);
          if (p->QueueCount == 1) Tp_RedrawPoint(p);
        } else if (p->Capacity) {
          Dmsg_Post(27, p->Cells[0].X, p->Cells[0].Y, p->Cells[0].Level, p->Id, 0, 0, 0);
        }
        // Message 13 goes out when enabled and not turned off for the point, with the line from
        // Tp_MessageLine.
        if (Dmsg_KindEnabled(13) && !(p->Flags & TP_F_NO_MSG13))
          Dmsg_Post(13, p->Cells[0].X, p->Cells[0].Y, p->Cells[0].Level, secondOfDay, 0, 0, Tp_MessageLine(p));
      }
    }
    for (u32 k = 0; k <= p->ExtraCells; ++k) {
      TpCell& cell = p->Cells[k];
      // Occupants with a line or number of 0 are skipped; the others are released once the rule no
      // longer takes them.
      if (!cell.Occupant[0] || !cell.Occupant[1]) continue;
      if (Tp_RuleApplies(p, cell.Occupant[0], cell.Occupant[1])) continue;
      Trn_ReleaseHeldAt(cell.X, cell.Y, cell.Level);
      Tp_ClearOccupant(p, k);
    }
  }
}

// ---------------------------------------------------------------- loading

void Tp_OccupantFromTrain(i32 x, i32 y, i32 level, u32* occ) {
  const TrainRec* t = Trn_FindAtCell(x, y, level, nullptr, CELL_EMPTY);
  if (!t) return;
  occ[0] = t->CurLine ? t->CurLine : 0xFFFFFFFFu;
  occ[1] = t->Number;
}
