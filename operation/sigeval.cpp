/*
 * Evaluates signal conditions and moves elements between aspects in response to installation
 * counts and passing trains. A condition is a token array parsed by recursive descent over
 * SigExpr, with precedence rising from or, and, equality, relation, sum, product and unary to
 * primary. An installation token reads that installation's State through an operand array that
 * runs parallel to the tokens. Trains passing an element or a depot place count into or out of
 * installations. A state change re-runs Sig_UpdateAspect for each dependent, and that function
 * moves the cell code between shape groups 8 codes apart. The host supplies pause, state display
 * and animation through hooks set by Sig_SetHooks.
 */
#include "operation/sigeval.h"

#include "operation/snd.h"
#include "operation/sndcat.h"

#include "model/dep.h"
#include "model/grid.h"
#include "model/region.h"
#include "model/line.h"
#include "model/pointobj.h"
#include "operation/dmsg.h"
#include "operation/sigtime.h"
#include "operation/trnquery.h"

static SigHooks g_sigHooks;

// A null pointer resets to empty hooks. Each accessor below then returns its default: 0, 0, and 16
// for the animation.
void Sig_SetHooks(const SigHooks* hooks) { g_sigHooks = hooks ? *hooks : SigHooks{}; }

int Sig_DisplayPaused(void) { return g_sigHooks.displayPause ? g_sigHooks.displayPause() : 0; }
static int Sig_ShowState(void) { return g_sigHooks.showState ? g_sigHooks.showState() : 0; }
static u32 Sig_Animation(void) { return g_sigHooks.animation ? g_sigHooks.animation() : 16u; }

// Codes of 16384 and above have no shape. The shape groups are 8 codes wide: for example, 50 is
// clear, 51 expects stop and 52 is stop. A step of 8 therefore moves to the next aspect of the
// same signal.
int Sig_ShapeKind(u32 code) {
  if (code >= 16384) return SIG_SHAPE_NONE;
  switch (Cell_Shape(code) >> 3) {
    case 50: case 53: case 55: case 57: return SIG_SHAPE_CLEAR;
    case 51: case 54: return SIG_SHAPE_EXPECT_STOP;
    case 52: case 56: case 58: return SIG_SHAPE_STOP;
    default: return SIG_SHAPE_NONE;
  }
}

// ---------------------------------------------------------------- the evaluator

namespace {

// A value: 2 or 3 a truth value, SIG_TOK_NUMBER | v a number, 0 failure.
struct SigExpr {
  i32 n;
  const u32* tok;
  // ops is indexed by token position, not by installation id. ops[i] is the installation for
  // tok[i].
  SignalInstallation* const* ops;
  i32 pos;
};

bool IsTruth(u32 v) { return v == SIG_EVAL_FALSE || v == SIG_EVAL_TRUE; }
bool IsNumber(u32 v) { return (v & SIG_TOK_NUMBER) != 0; }
// Numbers are signed 16-bit values, so that unary minus and the arithmetic
// agree (-1 + 1 = 0, -1 < 0).
i32 NumberOf(u32 v) { return i32(i16(u16(v & 0xFFFF))); }
// Keeps the low 16 bits, so -1 becomes SIG_TOK_NUMBER|0xFFFF and NumberOf turns it back into -1.
u32 MakeNumber(i32 v) { return SIG_TOK_NUMBER | (u32(v) & 0xFFFF); }
bool Peek(const SigExpr& x, u32 t) { return x.pos < x.n && x.tok[x.pos] == t; }

u32 EvalOr(SigExpr& x);

// Handles a bracketed expression, a number literal or an installation token. An installation token
// gives its operand's State only when that state is a truth value. A missing operand, any other
// state or any other token gives 0, which means failure.
u32 EvalPrimary(SigExpr& x) {
  if (x.pos >= x.n) return 0;
  const u32 t = x.tok[x.pos++];
  if (t == SIG_TOK_OPEN) {
    const u32 v = EvalOr(x);
    if (!v || !Peek(x, SIG_TOK_CLOSE)) return 0;
    x.pos++;
    return v;
  }
  if (t & SIG_TOK_NUMBER) return MakeNumber(NumberOf(t));
  if (t >= 1 && t <= SIG_ID_MAX) {
    const SignalInstallation* a = x.ops ? x.ops[x.pos - 1] : nullptr;
    return (a && IsTruth(a->State)) ? a->State : 0;
  }
  return 0;
}

// Takes at most one prefix operator. A second one reaches EvalPrimary, which returns 0 for it, so
// "!!A" fails while "!(!A)" works. ! applies only to truths; + and - apply only to numbers.
u32 EvalUnary(SigExpr& x) {
  if (x.pos >= x.n) return 0;
  const u32 t = x.tok[x.pos];
  if (t != SIG_TOK_NOT && t != SIG_TOK_UPLUS && t != SIG_TOK_UMINUS) return EvalPrimary(x);
  x.pos++;
  const u32 v = EvalPrimary(x);
  if (!v) return 0;
  if (t == SIG_TOK_NOT) return IsTruth(v) ? (v ^ 1) : 0;
  if (!IsNumber(v)) return 0;
  return t == SIG_TOK_UPLUS ? v : MakeNumber(-NumberOf(v));
}

// Evaluates left to right on numbers only. Division and remainder truncate toward zero, so -7/2 is
// -3 and -7%2 is -1. A zero divisor fails, and so does a result outside ±32767.
u32 EvalProduct(SigExpr& x) {
  u32 v = EvalUnary(x);
  while (v && x.pos < x.n &&
         (x.tok[x.pos] == SIG_TOK_TIMES || x.tok[x.pos] == SIG_TOK_DIV || x.tok[x.pos] == SIG_TOK_MOD)) {
    const u32 op = x.tok[x.pos++];
    const u32 w = EvalUnary(x);
    if (!w || !IsNumber(v) || !IsNumber(w)) return 0;
    const i32 a = NumberOf(v), b = NumberOf(w);
    if ((op == SIG_TOK_DIV || op == SIG_TOK_MOD) && b == 0) return 0;
    const i32 r = op == SIG_TOK_TIMES ? a * b : op == SIG_TOK_DIV ? a / b : a % b;
    if (r < -32767 || r > 32767) return 0;
    v = MakeNumber(r);
  }
  return v;
}

// Evaluates left to right on numbers only. For example, 32767+1 fails because 32768 is out of
// range, and so does a result of -32768.
u32 EvalSum(SigExpr& x) {
  u32 v = EvalProduct(x);
  while (v && x.pos < x.n && (x.tok[x.pos] == SIG_TOK_PLUS || x.tok[x.pos] == SIG_TOK_MINUS)) {
    const u32 op = x.tok[x.pos++];
    const u32 w = EvalProduct(x);
    if (!w || !IsNumber(v) || !IsNumber(w)) return 0;
    const i32 r = op == SIG_TOK_PLUS ? NumberOf(v) + NumberOf(w) : NumberOf(v) - NumberOf(w);
    if (r < -32767 || r > 32767) return 0;
    v = MakeNumber(r);
  }
  return v;
}

// Makes at most one comparison. In "1<2<3" the second '<' is left unread, and Sig_EvalCondition
// refuses the condition because not every token was used. The relational tokens must form the
// contiguous range from SIG_TOK_LT to SIG_TOK_GE.
u32 EvalRelation(SigExpr& x) {
  const u32 v = EvalSum(x);
  if (!v || x.pos >= x.n) return v;
  const u32 op = x.tok[x.pos];
  if (op < SIG_TOK_LT || op > SIG_TOK_GE) return v;
  x.pos++;
  const u32 w = EvalSum(x);
  if (!w || !IsNumber(v) || !IsNumber(w)) return 0;
  const i32 a = NumberOf(v), b = NumberOf(w);
  const bool r = op == SIG_TOK_LT ? a < b : op == SIG_TOK_LE ? a <= b : op == SIG_TOK_GT ? a > b : a >= b;
  return r ? SIG_EVAL_TRUE : SIG_EVAL_FALSE;
}

u32 EvalEquality(SigExpr& x) {
  const u32 v = EvalRelation(x);
  if (!v || x.pos >= x.n) return v;
  const u32 op = x.tok[x.pos];
  if (op != SIG_TOK_EQ && op != SIG_TOK_NE) return v;
  x.pos++;
  const u32 w = EvalRelation(x);
  if (!w || !IsNumber(v) || !IsNumber(w)) return 0;
  // Compares the 16-bit values. Both sides must be numbers, so two installations cannot be
  // compared with ==.
  const bool eq = (v & 0xFFFF) == (w & 0xFFFF);
  return (eq == (op == SIG_TOK_EQ)) ? SIG_EVAL_TRUE : SIG_EVAL_FALSE;
}

// Does not short-circuit: every operand is evaluated, so a malformed right side fails even after a
// false one. A lone operand passes through unchanged, which lets numbers reach the comparisons.
// Once operands are joined, all of them must be truths. Example: A true and B false give
// SIG_EVAL_FALSE.
u32 EvalAnd(SigExpr& x) {
  const u32 first = EvalEquality(x);
  if (!first) return 0;
  u32 result = first;
  bool joined = false;
  while (Peek(x, SIG_TOK_AND)) {
    x.pos++;
    const u32 w = EvalEquality(x);
    if (!w || !IsTruth(w)) return 0;
    joined = true;
    if (w == SIG_EVAL_FALSE) result = SIG_EVAL_FALSE;
  }
  if (joined && !IsTruth(first)) return 0;
  return result;
}

// Follows the same rules as EvalAnd, with any true operand making the result SIG_EVAL_TRUE.
u32 EvalOr(SigExpr& x) {
  const u32 first = EvalAnd(x);
  if (!first) return 0;
  u32 result = first;
  bool joined = false;
  while (Peek(x, SIG_TOK_OR)) {
    x.pos++;
    const u32 w = EvalAnd(x);
    if (!w || !IsTruth(w)) return 0;
    joined = true;
    if (w == SIG_EVAL_TRUE) result = SIG_EVAL_TRUE;
  }
  if (joined && !IsTruth(first)) return 0;
  return result;
}

}  // namespace

int Sig_EvalCondition(i32 count, const u32* tokens, SignalInstallation* const* operands) {
  // An empty condition always counts as true.
  if (count <= 0) return SIG_EVAL_TRUE;
  if (count > i32(SIG_TOKENS_MAX) || !tokens) return SIG_EVAL_ILL_FORMED;
  SigExpr x{count, tokens, operands, 0};
  const u32 v = EvalOr(x);
  // Every token must be used and the result must be a truth, so a bare "5" is ill-formed.
  if (x.pos != count || !IsTruth(v)) return SIG_EVAL_ILL_FORMED;
  return int(v);
}

// Each id is used unchanged as its own token. An id in 1..SIG_ID_MAX gets its installation as its
// operand. A single id of an installation in a truth state evaluates to that state.
int Sig_EvalIdList(u32 count, const i32* ids) {
  if (count == 0) return SIG_EVAL_TRUE;
  if (!ids || count > SIG_TOKENS_MAX) return SIG_EVAL_ILL_FORMED;
  SignalInstallation* ops[SIG_TOKENS_MAX];
  for (u32 i = 0; i < count; ++i) {
    const u32 t = u32(ids[i]);
    ops[i] = (t >= 1 && t <= SIG_ID_MAX) ? Sig_FindInstallation(t) : nullptr;
  }
  return Sig_EvalCondition(i32(count), reinterpret_cast<const u32*>(ids), ops);
}

// ---------------------------------------------------------------- aspects

void Sig_RedrawElement(const SignalElement* e) {
  // Does nothing while the display is paused. Besides the element's own cell, it redraws the
  // pictures of up to two cells at lower Y, stopping at the grid edge.
  if (Sig_DisplayPaused()) return;
  Grid_RedrawCell(e->X, e->Y, e->Level, GRID_REDRAW_ALL);
  if (e->Y >= 1) Grid_RedrawCell(e->X, e->Y - 1, e->Level, GRID_REDRAW_PICTURE);
  if (e->Y >= 2) Grid_RedrawCell(e->X, e->Y - 2, e->Level, GRID_REDRAW_PICTURE);
}

static void Sig_PutOnBlinkList(SignalElement* e) {
  // OnBlinkList keeps an element from being pushed twice, which would link the list into a cycle.
  if (e->OnBlinkList) return;
  SignalElement** head = Sig_BlinkListHead();
  e->NextBlink = *head;
  *head = e;
  e->OnBlinkList = 1;
}

void Sig_UpdateAspect(SignalElement* e) {
  // Only types from SIG_TYPE_MAIN to SIG_TYPE_CROSSING have aspects.
  if (!e || e->Type < SIG_TYPE_MAIN || e->Type > SIG_TYPE_CROSSING) return;
  const u32 raw = Grid_GetCellChecked(e->X, e->Y, e->Level);
  const int underTrain = Cell_IsTrainMarker(raw);
  u32 code = raw, bit14 = 0;
  // Under a train the shape is read from the train's graphic. Otherwise the reserved bit is kept
  // aside so it can be written back with the new code.
  if (underTrain) {
    code = Trn_GetCellGraphic(e->X, e->Y, e->Level, u16(raw));
  } else if (Cell_IsElement(raw)) {
    bit14 = raw & CELL_RESERVED_BIT;
    code = Cell_WithoutMark(raw);
  }
  const int c = Sig_ShapeKind(code);
  if (c == SIG_SHAPE_NONE) return;
  // The aspect asked for: the condition's result is the clear or the stop
  // aspect; clear with the linked element at stop expects a stop.
  static_assert(int(SIG_EVAL_TRUE) == int(SIG_SHAPE_CLEAR) && int(SIG_EVAL_FALSE) == int(SIG_SHAPE_STOP),
                "a condition's result is the aspect it asks for");
  // A distant element's own condition is not used: its aspect follows only its linked element, and
  // without a link it asks for clear. Example: a combined element whose condition is true and
  // whose linked condition is false asks for expect-stop. From clear that is a step of +8.
  int r = e->Type == SIG_TYPE_DISTANT ? SIG_EVAL_TRUE : Sig_EvalCondition(e->TokenCount, e->Tokens, e->Operands);
  if (r == SIG_EVAL_TRUE && e->Linked) {
    r = Sig_EvalCondition(e->Linked->TokenCount, e->Linked->Tokens, e->Linked->Operands);
    if (r == SIG_EVAL_FALSE) r = SIG_SHAPE_EXPECT_STOP;
  }
  // An ill-formed condition leaves the aspect as it is.
  if (r == SIG_EVAL_ILL_FORMED) return;
  // The next shape of a group lies 8 codes on.
  i32 delta = 0;
  switch (e->Type) {
    case SIG_TYPE_MAIN:
    case SIG_TYPE_CROSSING:
      if (c == SIG_SHAPE_CLEAR && r == SIG_SHAPE_STOP) delta = 8;
      else if (c == SIG_SHAPE_STOP && r == SIG_SHAPE_CLEAR) delta = -8;
      break;
    case SIG_TYPE_DISTANT:
      if (c == SIG_SHAPE_CLEAR && r == SIG_SHAPE_EXPECT_STOP) delta = 8;
      else if (c == SIG_SHAPE_EXPECT_STOP && r == SIG_SHAPE_CLEAR) delta = -8;
      break;
    case SIG_TYPE_COMBINED:
      if (c == SIG_SHAPE_CLEAR) delta = r == SIG_SHAPE_EXPECT_STOP ? 8 : r == SIG_SHAPE_STOP ? 16 : 0;
      else if (c == SIG_SHAPE_EXPECT_STOP) delta = r == SIG_SHAPE_CLEAR ? -8 : r == SIG_SHAPE_STOP ? 8 : 0;
      else if (c == SIG_SHAPE_STOP) delta = r == SIG_SHAPE_CLEAR ? -16 : r == SIG_SHAPE_EXPECT_STOP ? -8 : 0;
      break;
  }
  if (!delta) return;
  // Each change of aspect restarts both counters at 0.
  e->BlinkCounter = e->SwitchingCounter = 0;
  if ((Sig_Animation() & 16) && !Sig_DisplayPaused()) {
    // With animation bit 16 set and the display running, a crossing leaving clear gets a count of
    // 9 and a sound chosen by its state. States above 15 use the switching counter and the closing
    // sound; others use the blink counter. The other types up to combined get a switching count of
    // 9.
    if (e->Type == SIG_TYPE_CROSSING && c == SIG_SHAPE_CLEAR) {
      if (e->State > 15) e->SwitchingCounter = 9;
      else e->BlinkCounter = 9;
      const int slot = e->State > 15 ? SND_SLOT_LC_CLOSING : e->State > 7 ? SND_SLOT_LC2 : SND_SLOT_LC1;
      Snd_RequestSlotAtCell(slot, e->X, e->Y, e->Level, SND_OPT_SIGNALS);
    } else if (e->Type <= SIG_TYPE_COMBINED) {
      e->SwitchingCounter = 9;
    }
  }
  // Only a running switching counter puts the element on the blink list.
  if (e->SwitchingCounter >= 1) Sig_PutOnBlinkList(e);
  const u32 next = u32(i32(code) + delta);
  // Under a train only the train's graphic is changed and the cell is left as it is. Otherwise the
  // cell gets the new code with its reserved bit and is redrawn.
  if (underTrain) {
    Trn_SetCellGraphic(e->X, e->Y, e->Level, u16(next), u16(raw));
  } else {
    Grid_SetCell(e->X, e->Y, e->Level, CellCode(next | bit14));
    Sig_RedrawElement(e);
  }
}

int Sig_CopyElementConditions(i32 x, i32 y, i32 level) {
  // Looks for the element with flag 0 first, then with flag 1. Returns 1 when neither lookup finds
  // an element.
  SignalElement* e = Sig_FindElementAt(x, y, level, 0);
  if (!e) e = Sig_FindElementAt(x, y, level, 1);
  if (!e) return 1;
  Sig_ResolveRefs(e);
  // The installations the tokens name now must tell the element of their
  // changes, those they named before no longer.
  Sig_RebuildDependents(nullptr);
  Sig_UpdateAspect(e);
  return 0;
}

// Only the flag 0 lookup is used. Sig_UpdateAspect ignores null, so an empty cell does nothing.
void Sig_RefreshAspectAt(i32 x, i32 y, i32 level) { Sig_UpdateAspect(Sig_FindElementAt(x, y, level, 0)); }

void Sig_UpdateLinkedAspects(SignalElement* e) {
  for (SignalElement* p = Sig_FirstElement(); p; p = p->Next)
    if (p->Linked == e) Sig_UpdateAspect(p);
}

// ---------------------------------------------------------------- counting

void Sig_SetInstallationState(SignalInstallation* a, u8 state) {
  // The dependents are updated only on a real change of state, and each of them re-evaluates its
  // condition.
  if (a->State == state) return;
  a->State = state;
  for (u32 i = 0; i < a->DependentCount; ++i) Sig_UpdateAspect(a->Dependents[i]);
}

// Results: 13 when the state is neither free nor occupied; 1 when the count is still below the
// limit; 3 when it was already occupied, or 12 if the count was also clamped; 0 when it became
// occupied, or 6 if clamped. Example: maximum 5, limit 2, count 4 and n 3 while free clamp the
// count to 5 and return 6. i64 keeps the sum from overflowing.
int Sig_InstallationEnter(SignalInstallation* a, i32 n) {
  if (a->State != SIG_OCCUPIED && a->State != SIG_FREE) return 13;
  const int overflow = i64(a->Count) + n > a->Maximum;
  a->Count = overflow ? a->Maximum : a->Count + n;
  if (a->Count < a->Limit) return 1;
  if (a->State == SIG_OCCUPIED) return overflow ? 12 : 3;
  Sig_SetInstallationState(a, SIG_OCCUPIED);
  return overflow ? 6 : 0;
}

// Mirrors Sig_InstallationEnter. The count is clamped at 0, it returns 1 while the count is still
// at or above the limit, and 7 means it became free after clamping.
int Sig_InstallationLeave(SignalInstallation* a, i32 n) {
  if (a->State != SIG_OCCUPIED && a->State != SIG_FREE) return 13;
  const int underflow = a->Count < n;
  a->Count = underflow ? 0 : a->Count - n;
  if (a->Count >= a->Limit) return 1;
  if (a->State == SIG_FREE) return underflow ? 12 : 3;
  Sig_SetInstallationState(a, SIG_FREE);
  return underflow ? 7 : 0;
}

// ---------------------------------------------------------------- trains

int Sig_ElementMatchesTrain(const SignalElement* e, u32 curLine, i32 number, u32 placeWord) {
  // The place word holds the depot in its low 16 bits and the place in its high 16 bits. A listed
  // place decides at once, as 1, or as 0 when the places are inverted. An unlisted place falls
  // through to the rules. No place list with the inverted flag set always matches.
  if (placeWord) {
    const u32 depot = placeWord & 0xFFFF, place = placeWord >> 16;
    if (e->Pairs && e->PairCount > 0) {
      if (Lin_PairListContains(e->Pairs, e->PairCount, depot, place)) return (e->Flags & SIG_F_PLACES_INVERTED) ? 0 : 1;
    } else if (e->Flags & SIG_F_PLACES_INVERTED) {
      return 1;
    }
  }
  // curLine 0 always matches. Otherwise a rule list that does not match gives 0, and no list or a
  // matching list gives 1, both reversed by SIG_F_RULES_INVERTED.
  if (curLine == 0) return 1;
  if (e->Rules && e->RuleCount > 0 && !Lin_ListMatchNow(e->Rules, e->RuleCount, curLine, nullptr, u32(number)))
    return (e->Flags & SIG_F_RULES_INVERTED) ? 1 : 0;
  return (e->Flags & SIG_F_RULES_INVERTED) ? 0 : 1;
}

// Counts the amount into or out of the installations of a list (positive
// entries in, negative out) and posts the dispatcher messages of clamping.
static void Sig_CountList(const i32* ids, SignalInstallation* const* inst, i32 count, i32 amount, i32 x, i32 y,
                          i32 level, i32 number, u32 curLine, u32 line) {
  for (i32 i = 0; i < count; ++i) {
    // Depot place lists have no resolved array, so each installation is looked up by id.
    SignalInstallation* a = inst ? inst[i] : Sig_FindInstallation(u32(ids[i] < 0 ? -ids[i] : ids[i]));
    if (!a) continue;
    if (ids[i] < 0) {
      const int r = Sig_InstallationLeave(a, amount);
      // Kind 2 reports a leave that was clamped. Kind 1 reports an enter that was clamped. Result
      // 12 counts as clamped for both.
      if (r == 7 || r == 12) Dmsg_Post(2, x, y, level, a->Id, number, curLine, line);
    } else {
      const int r = Sig_InstallationEnter(a, amount);
      if (r == 6 || r == 12) Dmsg_Post(1, x, y, level, a->Id, number, curLine, line);
    }
  }
}

u32 Sig_TrainPasses(i32 x, i32 y, i32 level, u32 placeWord, i32 number, u32 curLine, u32 line, u32 amount,
                    u32 mode) {
  // Amounts above the i32 range saturate at 0x7FFFFFFF.
  const i32 passed = i32(amount > 0x7FFFFFFF ? 0x7FFFFFFF : amount);
  if (mode & (SIG_PASS_ELEMENT | SIG_PASS_TYPE10)) {
    SignalElement* e = Sig_FindElementAt(x, y, level, (mode & SIG_PASS_ELEMENT) ? 0 : 1);
    if (!e) return 7;
    // With SIG_F_COUNT_AMOUNT the passed amount is counted and 0x100 is added to every result.
    // Without it each train counts as 1. Example: amount 3 with first list {+A} adds 3 to A's
    // count and returns 0x100.
    const u32 flag = (e->Flags & SIG_F_COUNT_AMOUNT) ? 0x100 : 0;
    if (!Sig_ElementMatchesTrain(e, curLine, number, placeWord)) return 5 | flag;
    const i32 n = flag ? passed : 1;
    const int list1 = (mode & SIG_PASS_LIST1) != 0;
    const i32 count = list1 ? e->List1Count : e->List2Count;
    // The delayed switch is armed before the zero-amount check, so a passage that counts nothing
    // still arms it.
    if ((e->Flags & SIG_F_DELAYED) && count > 0 && (list1 ? e->Delay1 : e->Delay2) > 0) Sig_ArmSwitch(e, list1, passed);
    if (n == 0) return flag | 1;
    Sig_CountList(list1 ? e->List1 : e->List2, list1 ? e->List1Inst : e->List2Inst, count, n, x, y, level, number,
                  curLine, line);
    return flag;
  }
  DepotPlaceInfo info;
  // Returns 8 for an unknown place and 9 for an empty list. Place lists are cut to SIG_LIST_MAX
  // entries.
  if (Dep_GetPlace(placeWord & 0xFFFF, placeWord >> 16, &info)) return 8;
  const int listA = (mode & SIG_PASS_PLACE_A) != 0;
  const u32 count = listA ? info.ListACount : info.ListBCount;
  if (count == 0) return 9;
  const u32 flag = (info.Options & 1) ? 0x100 : 0;
  const i32 n = flag ? passed : 1;
  if (n == 0) return flag | 1;
  Sig_CountList(listA ? info.ListA : info.ListB, nullptr, i32(count > SIG_LIST_MAX ? SIG_LIST_MAX : count), n, x, y,
                level, number, curLine, line);
  return flag;
}

static SignalElement* Sig_AspectElementAt(i32 x, i32 y, i32 level) {
  SignalElement* e = Sig_FindElementAt(x, y, level, 0);
  return (e && e->Type >= SIG_TYPE_MAIN && e->Type <= SIG_TYPE_CROSSING) ? e : nullptr;
}

// Returns 11 when there is no aspect element, 1 when it does not apply to the train, and 0 when it
// applies. Returns 2 when the element also carries an extra value, which is written through a
// non-null extra.
int Sig_TestElementForTrain(i32 x, i32 y, i32 level, i32* extra, u32 placeWord, i32 number, u32 curLine) {
  const SignalElement* e = Sig_AspectElementAt(x, y, level);
  if (!e) return 11;
  if (!Sig_ElementMatchesTrain(e, curLine, number, placeWord)) return 1;
  if (!(e->Flags & SIG_F_EXTRA)) return 0;
  if (extra) *extra = i32(e->ExtraValue);
  return 2;
}

int Sig_ElementAppliesTo(i32 x, i32 y, i32 level, u32 placeWord, i32 number, u32 curLine) {
  const SignalElement* e = Sig_AspectElementAt(x, y, level);
  if (!e) return 11;
  return Sig_ElementMatchesTrain(e, curLine, number, placeWord) ? 0 : 1;
}

i32 Sig_GetElementValueFor(i32 x, i32 y, i32 level, u32 placeWord, i32 number, u32 curLine) {
  const SignalElement* e = Sig_AspectElementAt(x, y, level);
  if (!e) return -1;
  // With a link, the value is given only when the linked element matches the train; otherwise the
  // result is -1.
  if (!e->Linked) return i32(e->Value);
  return Sig_ElementMatchesTrain(e->Linked, curLine, number, placeWord) ? i32(e->Value) : -1;
}

// ---------------------------------------------------------------- display

u32 Sig_QueryElementState(i32 x, i32 y, i32 level, i32* phase, int forDialog, int mode) {
  // *phase is 1 unless a second phase is chosen below. Returns 6 when there is no aspect element.
  if (phase) *phase = 1;
  const SignalElement* e = Sig_AspectElementAt(x, y, level);
  if (!e) return 6;
  if (!forDialog && !Sig_ShowState() && e->Type <= SIG_TYPE_COMBINED && (e->Flags & SIG_F_FIXED)) {
    // A fixed element shown outside the dialog, with state display off, reports 242, 243 or 244.
    // Sig_CodeClass maps these back to classes 0, 4 and 8.
    const u32 c = Sig_CodeClass(e->Type, e->State);
    return (c & 4) ? 243 : !(c & 8) ? 242 : 244;
  }
  int second = 0;
  if (e->Type == SIG_TYPE_CROSSING) {
    // Only a crossing queried for its stop picture gets a second phase. Below state 16 the blink
    // counter decides, compared with the inverted flag; from 16 up, a switching counter under 5
    // decides.
    if (mode == SIG_SHAPE_STOP) {
      if (e->State < 16) second = (e->BlinkCounter >= 5) == ((e->Flags & SIG_F_BLINK_INVERTED) != 0);
      else second = e->SwitchingCounter < 5;
    }
  } else {
    second = e->SwitchingCounter >= 5;
  }
  if (phase && second) *phase = 2;
  return e->State;
}

// ---------------------------------------------------------------- manual switching

void Sig_SwitchInstallation(SignalInstallation* a, int mode) {
  i32 count = a->Count;
  // Mode 0 empties the installation, mode 1 fills it to its maximum, and any other mode toggles: a
  // non-zero count becomes 0 and 0 becomes the maximum. The state follows from the new count
  // against the limit, without the state check Sig_InstallationEnter makes.
  if (mode == 0) count = 0;
  else if (mode == 1) count = a->Maximum;
  else count = count ? 0 : a->Maximum;
  if (count == a->Count) return;
  a->Count = count;
  Sig_SetInstallationState(a, count >= a->Limit ? SIG_OCCUPIED : SIG_FREE);
}

int Sig_SwitchAt(i32 x, i32 y, i32 level, int mode) {
  // An x of -1 means y is an installation id; the result is 1 when no installation has it.
  // Otherwise the result is 2 when no element with a type stands at the cell.
  if (x == -1) {
    SignalInstallation* a = Sig_FindInstallation(u32(y));
    if (!a) return 1;
    Sig_SwitchInstallation(a, mode);
    return 0;
  }
  const SignalElement* e = Sig_FindElementAt(x, y, level, 0);
  if (!e) e = Sig_FindElementAt(x, y, level, 1);
  if (!e || e->Type == SIG_TYPE_NONE) return 2;
  const SignalElement* lists = e;
  // A distant element, or a combined element with no lists of its own, switches the installations
  // of its linked element.
  if (e->Linked &&
      (e->Type == SIG_TYPE_DISTANT || (e->Type == SIG_TYPE_COMBINED && e->List1Count == 0 && e->List2Count == 0)))
    lists = e->Linked;
  // Room for both full lists. The operand fallback is added only when both lists are empty, so it
  // always fits.
  SignalInstallation* done[SIG_LIST_MAX * 2];
  u32 n = 0;
  for (i32 i = 0; i < lists->List1Count; ++i)
    if (lists->List1Inst[i]) done[n++] = lists->List1Inst[i];
  for (i32 i = 0; i < lists->List2Count; ++i) {
    SignalInstallation* a = lists->List2Inst[i];
    bool seen = false;
    for (u32 k = 0; k < n; ++k) seen |= done[k] == a;
    if (a && !seen) done[n++] = a;
  }
  // Without lists, a condition made of a single installation token switches that installation.
  // Each installation collected is switched exactly once with the same mode.
  if (lists->List1Count == 0 && lists->List2Count == 0 && lists->TokenCount == 1 && lists->Operands[0])
    done[n++] = lists->Operands[0];
  for (u32 k = 0; k < n; ++k) Sig_SwitchInstallation(done[k], mode);
  return 0;
}

// ---------------------------------------------------------------- style classes

namespace {
struct Range {
  // Half-open range: a state s is inside when a <= s < b.
  u16 a, b;
};
// A state inside any of these ranges, after 192 has been taken off, belongs to the second family.
const Range kCommon[] = {{75, 78},   {81, 84},   {87, 90},   {93, 96},   {99, 102},  {105, 108},
                         {111, 114}, {117, 120}, {123, 126}, {129, 132}, {135, 138}, {141, 144},
                         {147, 150}, {153, 156}, {159, 162}, {165, 168}, {171, 174}};
const Range kS[] = {{3, 6}, {9, 12}, {18, 24}, {27, 30}, {33, 36}, {39, 42}, {45, 48}};
const Range kType1[] = {{51, 54}, {57, 60}, {63, 66}, {66, 69}, {177, 180}, {183, 186}, {189, 192}};
const Range kType2[] = {{51, 54}, {57, 60}, {60, 63}, {69, 72}, {177, 180}, {183, 186}};
const Range kType3[] = {{48, 51}, {57, 60}, {63, 66}, {69, 72}};

template <size_t N>
bool In(const Range (&r)[N], u32 s) {
  for (const Range& x : r)
    if (s >= x.a && s < x.b) return true;
  return false;
}
}  // namespace

u32 Sig_CodeClass(u32 type, u32 s) {
  // Ten-state elements cycle through classes 0, 4 and 8 by s%3. Crossings take their class from
  // the low two bits of the state.
  if (type == SIG_TYPE_TEN_STATE) return s % 3 == 0 ? 0 : s % 3 == 1 ? 4 : 8;
  if (type == SIG_TYPE_CROSSING) {
    static const u32 byBits[4] = {1, 5, 2, 10};
    return byBits[s & 3];
  }
  if (type < SIG_TYPE_MAIN || type > SIG_TYPE_COMBINED) return 0;
  if (s == 243) return 4;
  if (s == 244) return 8;
  // 242, and every state from 245 up, have class 0. Other states from 192 up are folded down by
  // 192 before the range test.
  if (s == 242 || s >= 245) return 0;
  if (s >= 192) s -= 192;
  bool second = In(kS, s) || In(kCommon, s);
  if (type == SIG_TYPE_MAIN) second = second || In(kType1, s);
  if (type == SIG_TYPE_DISTANT) second = second || In(kType2, s);
  if (type == SIG_TYPE_COMBINED) second = second || In(kType3, s);
  static const u32 first[3] = {1, 5, 9}, other[3] = {2, 10, 6};
  // Example for main: s=4 lies in {3,6}, so it is second family, and 4%3=1 gives 10. s=1 lies in
  // no range and gives 5.
  return second ? other[s % 3] : first[s % 3];
}

// The classes of the `other` table.
static int Sig_SecondFamily(u32 c) { return c == 2 || c == 10 || c == 6; }

i32 Sig_RemapStatesInBox(i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2, u32 type, int exact, u32 dirMask,
                         u32 code, u32 classMask, u32 fromState, u32 toState) {
  // An invalid code or type returns -1; otherwise the result is the number of elements changed. A
  // group has 2 states for crossings and 3 otherwise. gt rounds toState down to its group and
  // picks the elements to move; gf rounds fromState down and is their new group. Example with
  // groups of 3: toState 7 and fromState 13 move states 6 to 8 into 12 to 14.
  if (code > 16383 || !((type >= SIG_TYPE_MAIN && type <= SIG_TYPE_CROSSING) || type == SIG_TYPE_TEN_STATE)) return -1;
  const u32 size = type == SIG_TYPE_CROSSING ? 2 : 3;
  const u32 gt = toState / size * size, gf = fromState / size * size;
  const RegionBox box = Reg_Normalise(x1, y1, level1, x2, y2, level2);
  i32 changed = 0;
  for (SignalElement* e = Sig_FirstElement(); e; e = e->Next) {
    if (e->Type != type || !Reg_Contains(&box, e->X, e->Y, e->Level)) continue;
    if (e->State < gt || e->State >= gt + size) continue;
    u32 cell = Grid_GetCellChecked(e->X, e->Y, e->Level);
    if (Cell_IsTrainMarker(cell)) cell = Trn_GetCellGraphic(e->X, e->Y, e->Level, u16(cell));
    if (!Cell_IsElement(cell)) continue;
    cell = Cell_WithoutMark(cell);
    // The low three bits of the cell select one bit of dirMask.
    if (!(dirMask & (1u << (cell & 7)))) continue;
    // The option bits choose code ranges (the point objects' classes), not
    // aspects; without them the cell's bank must be the code's, whatever
    // its direction (the direction mask judges that).
    if (classMask) {
      if (!((classMask >> Pobj_CodeClass(cell)) & 1)) continue;
    } else {
      const u32 mine = Cell_WithoutShape(cell), given = Cell_WithoutShape(code);
      // For codes in these ranges, a cell whose shapeless code differs from the given one only in
      // CELL_VARIANT_BIT also matches.
      const int variantClass = code < 4096 || (code >= 8192 && code <= 12287) || (code >= 7168 && code <= 8191);
      if (mine != given && !(variantClass && mine == (given ^ CELL_VARIANT_BIT))) continue;
    }
    u32 next;
    if (exact) {
      // In exact mode every matching element gets fromState itself, not a state of the same
      // position in the new group.
      next = fromState;
    } else {
      next = e->State - gt + gf;
      // The second family holds its two clear pictures in the other order:
      // between families they change places, and the first of the group
      // stays first, in the new group and not in the one after it.
      if (type <= SIG_TYPE_COMBINED &&
          Sig_SecondFamily(Sig_CodeClass(type, e->State)) != Sig_SecondFamily(Sig_CodeClass(type, gf)))
        next = gf + (3 - (e->State - gt)) % 3;
    }
    u32 lo = 0, hi = 0;
    Sig_ShapeTypeRange(cell, &lo, &hi);
    // The old and the new state must both lie in the range Sig_ShapeTypeRange gives for the cell's
    // shape, or the element is skipped.
    if (e->State < lo || e->State > hi || next < lo || next > hi) continue;
    if (next == e->State) continue;
    // Only the state changes and the cell is redrawn. The aspect is not evaluated again.
    e->State = next;
    Sig_RedrawElement(e);
    changed++;
  }
  return changed;
}
