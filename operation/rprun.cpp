/*
 * Decides whether the shunting point on a cell takes a passing train and, when a user drives the
 * train, turns that decision into a question through the installed hook. Rp_ForTrain zeroes every
 * out, finds the point, filters it by direction mask and copies its four values; Rp_Decide then
 * applies the one-shot flags, the home-depot pair lists and the two line lists in that order. The
 * hooks live in one file-wide copy that Rp_SetHooks replaces, with an empty set for null.
 */
#include "operation/rprun.h"

#include "model/clkstate.h"
#include "model/line.h"
#include "operation/trn.h"
#include "platform/lng.h"

enum : TextId { RP_TXT_ASK = 15523, RP_TXT_ASK_PARK = 15524 };

static RpHooks s_rpRunHooks;

void Rp_SetHooks(const RpHooks* hooks) { s_rpRunHooks = hooks ? *hooks : RpHooks{}; }

// ---------------------------------------------------------------- the decision

// The line to switch to of the group of list 2 that matches the train, 0
// when it names none.
static u32 Rp_SwitchLine(const u32* list, u32 count, const TrainRec* t) {
  // Lin_ListMatch gives the index of the matching word in the whole list, and the loop walks the
  // groups by their layout length to find the group holding it. For example, with groups of 3 and
  // 4 words and a match at 5, the second group (words 3..6) supplies the switch-line offset.
  const i32 at = Lin_ListMatch(list, i32(count), t->CurLine, nullptr, nullptr, Clk_Now(), u32(t->Number));
  for (i32 start = 0; start < i32(count);) {
    LinGroupLayout g;
    const i32 n = Lin_ListGroupLayout(list + start, i32(count) - start, &g);
    if (n <= 0) break;
    if (at >= start && at < start + n) {
      for (int k = 0; k < LIN_OPTION_COUNT; ++k)
        if (kLinOptionOrder[k] == LIN_OPT_SWITCH_LINE && g.offset[k] >= 0) return list[start + g.offset[k]];
      return 0;
    }
    start += n;
  }
  return 0;
}

// Steps 1 to 6 of the decision; *trainValue and the values set first.
static u32 Rp_Decide(ShuntPointRec* p, TrainRec* t, u32* trainValue) {
  const u32 flags = p->Flags;
  // Both one-shot flags are cleared on every decision before either is tested, so each acts on one
  // train only; the saved copy still decides this train.
  p->Flags &= ~u32(RP_F_REFUSE_NEXT | RP_F_TAKE_NEXT);
  if (flags & RP_F_REFUSE_NEXT) return 0;
  if (flags & RP_F_TAKE_NEXT) return p->ResultValue | 1;
  *trainValue = 0;
  const u32* w = Rp_Words(p);
  const u32* list1 = w;
  const u32* list2 = list1 + p->Count[0];
  const u32* list3 = list2 + p->Count[1];
  const u32* list4 = list3 + p->Count[2];
  if (t->HomeDepot >= 1) {
    if (Lin_PairListContains(list3, i32(p->Count[2]), t->HomeDepot, t->HomePlace)) return 0;
    if (Lin_PairListContains(list4, i32(p->Count[3]), t->HomeDepot, t->HomePlace)) return p->ResultValue | 1;
  }
  // List 1 refuses a matching line before list 2 is tried. A refuse-type point takes only the
  // trains that list 2 matches, and any other type takes the rest.
  if (p->Count[0] && Lin_ListMatchNow(list1, i32(p->Count[0]), t->CurLine, nullptr, u32(t->Number)) == 1) return 0;
  if (p->Count[1] && Lin_ListMatchNow(list2, i32(p->Count[1]), t->CurLine, nullptr, u32(t->Number)) == 1) {
    *trainValue = Rp_SwitchLine(list2, p->Count[1], t);
  } else if (p->Type == RP_TYPE_REFUSE) {
    return 0;
  }
  // The low bit keeps a taken result nonzero even when ResultValue is 0.
  return p->ResultValue | 1;
}

u32 Rp_ForTrain(TrainRec* t, i32 x, i32 y, i32 level, u32* trainValue, u32* value2, u32* value4, u32* value3,
                u32* value5, u32 dirMask) {
  u32 dummy[5];
  if (!trainValue) trainValue = &dummy[0];
  if (!value2) value2 = &dummy[1];
  if (!value3) value3 = &dummy[2];
  if (!value4) value4 = &dummy[3];
  if (!value5) value5 = &dummy[4];
  // Every out is set on every path, so that no caller reads a value left
  // over from another train.
  *trainValue = *value2 = *value3 = *value4 = *value5 = 0;
  ShuntPointRec* p = Rp_At(x, y, level);
  if (!p || !(p->DirMask & dirMask)) return 0;
  *value2 = p->Value[0];
  *value3 = p->Value[1];
  *value4 = p->Value[2];
  *value5 = p->Value[3];
  const u32 result = Rp_Decide(p, t, trainValue);
  if (!t || !(t->StateFlags & TRN_USER_DRIVEN)) return result;
  RpQuestion q;
  q.Train = t;
  q.X = x;
  q.Y = y;
  q.Level = level;
  const u32 rv = p->ResultValue;
  // Bit 0x80 without 0x40 selects the park wording. The take answer is withheld when 0x40 is set
  // and the train has fewer than two vehicles or must never split. The default is RESULT when the
  // decision carries 0x40 or 0x80 and take is offered, TAKE for any other nonzero decision, and
  // REFUSE otherwise.
  q.Text = (rv & 0x80) && !(rv & 0x40) ? RP_TXT_ASK_PARK : RP_TXT_ASK;
  q.TakeOffered = !((rv & 0x40) && (t->VehicleCount < 2 || (t->PropFlags & TRN_PROP_NEVER_SPLIT)));
  q.Default = (result & 0xC0) && q.TakeOffered ? RP_ANSWER_RESULT : result ? RP_ANSWER_TAKE : RP_ANSWER_REFUSE;
  const int answer = s_rpRunHooks.ask ? s_rpRunHooks.ask(&q) : q.Default;
  switch (answer) {
    case RP_ANSWER_REFUSE:
      return 0;
    case RP_ANSWER_TAKE:
      // With take offered, only bit 0x200 of the result value survives, plus 0x101: 0x2C1 gives
      // 0x301.
      return q.TakeOffered ? (rv & 0x200) | 0x101 : rv;
    case RP_ANSWER_RESULT:
      return rv;
    case RP_ANSWER_STOP_FOLLOWING:
      TrnList_StopFollowing();
      return result;
    case RP_ANSWER_FOLLOW:
      Trn_SetFollowed(t);
      return result;
    case RP_ANSWER_STOP_SIMULATION:
      if (s_rpRunHooks.stopSimulation) s_rpRunHooks.stopSimulation();
      return RP_WAIT;
    default:
      return result;
  }
}
