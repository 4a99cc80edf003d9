// Signals: the store (ids, names, the setter's checks), the condition
// evaluator, counting, aspects per type, distant signals, the trains'
// questions, timed switching and blinking, the file sections in their forms
// and the after-load pass, and the renderer's state queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "model/dep.h"
#include "model/grid.h"
#include "model/line.h"
#include "model/rule.h"
#include "operation/clock.h"
#include "operation/dmsg.h"
#include "operation/sig.h"
#include "operation/sigeval.h"
#include "operation/sigfile.h"
#include "operation/sigtime.h"
#include "platform/fio.h"
#include "render/cellin.h"
#include "model/region.h"
#include "tests/test_util.h"

namespace {

// Whole file sections as bytes: Test_SaveSection fills one and Test_LoadSection reads one, and two
// saves compared byte for byte prove a round trip.
typedef std::vector<u8> Bytes;

// Each expect or stop code lies 8 above the code before it, so kMainClear 440 becomes kMainStop
// 448 when the aspect changes, and kCombinedClear 400 steps to 408 and then 416.
enum : u32 {
  kCounter = 392,         // shape 49, type 10
  kCombinedClear = 400,   // shapes 50-52, type 3
  kCombinedExpect = 408,
  kCombinedStop = 416,
  kDistantClear = 424,    // shapes 53-54, type 2
  kDistantExpect = 432,
  kMainClear = 440,       // shapes 55-56, type 1
  kMainStop = 448,
  kCrossingOpen = 456,    // shapes 57-58, type 4
  kCrossingClosed = 464,
};

// Builds a number operand from the flag and only the low 16 bits of v, so a negative v would not
// keep its sign; the tests write negative numbers as SIG_TOK_UMINUS followed by a positive Num.
u32 Num(i32 v) { return SIG_TOK_NUMBER | (u32(v) & 0xFFFF); }

// Each test starts from freshly loaded texts, an empty program and no signal hooks, and empties
// the layout afterwards, so ids begin at 1 in every test and no element or installation carries
// over.
class SigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, Test_LoadTexts());
    ASSERT_EQ(0, Test_FreshProgram());
    // Clearing the hooks here means no test sees a hook that another test installed, such as the
    // one RendererStateQueries sets to change what Map_PieceStateAt returns.
    Sig_SetHooks(nullptr);
  }
  void TearDown() override { Test_EmptyLayout(); }

  // Creates an installation under the next free id (argument 0) and sets it up. Failures are only
  // EXPECTs, so the id is returned even if the setup was refused. The name is copied as UTF-16
  // units with its terminator, two bytes each. A count at or above the limit leaves it occupied,
  // as Inst("B", 1, 1, 1) in the evaluator test shows.
  static u32 Inst(const char* name, i32 limit = 1, i32 maximum = 1, i32 count = 0) {
    const u32 id = Sig_CreateInstallation(0);
    EXPECT_NE(0u, id);
    SignalInstallationData d = {};
    const wstr n = W16(name);
    std::memcpy(d.Name, n.c_str(), (n.size() + 1) * 2);
    d.Limit = limit;
    d.Maximum = maximum;
    d.Count = count;
    EXPECT_EQ(0, Sig_SetInstallation(id, &d));
    return id;
  }
  // The tokens are copied in order and TokenCount follows the vector, so an empty vector gives an
  // element without a condition.
  static SignalElementData Data(const char* name, SigElementType type, std::vector<u32> tokens = {}) {
    SignalElementData d = {};
    const wstr n = W16(name);
    std::memcpy(d.Name, n.c_str(), (n.size() + 1) * 2);
    d.Type = type;
    d.TokenCount = i32(tokens.size());
    for (size_t i = 0; i < tokens.size(); ++i) d.Tokens[i] = tokens[i];
    return d;
  }
  // An element at the cell with its code written there.
  static SignalElement* Element(i32 x, i32 y, u32 code, const SignalElementData& d, u32 state = 0) {
    // The grid code is written before the element is created so that aspect changes have a cell to
    // rewrite.
    EXPECT_TRUE(Grid_SetCell(x, y, 0, CellCode(code)));
    // Sig_CreateElement gets the code with bit 14 removed, while the grid keeps bit 14, as
    // AspectTransitionsPerType checks.
    EXPECT_EQ(0, Sig_CreateElement(x, y, 0, state, code & ~0x4000u));
    EXPECT_EQ(0, Sig_SetElement(x, y, 0, &d));
    // The last argument picks the kind that is searched: true for type-10 elements, false for the
    // others, so the lookup follows the data's type.
    return Sig_FindElementAt(x, y, 0, d.Type == SIG_TYPE_TEN_STATE);
  }
  // With x -1 the call takes its second argument as an installation id and switches that
  // installation occupied or free. An unknown id returns 1, as
  // ManualSwitchingAndWhoRefersToAnInstallation shows.
  static void Switch(u32 id, int occupied) { Sig_SwitchAt(-1, i32(id), -1, occupied ? 1 : 0); }
};

// ---------------------------------------------------------------- the store

TEST_F(SigTest, IdsAreSharedSkipUsedOnesAndReachTheLastId) {
  // A fresh store hands out 1 first. Asking for an id in use, or for one above SIG_ID_MAX, is
  // refused with 0.
  EXPECT_EQ(1u, Sig_CreateInstallation(0));
  EXPECT_EQ(0u, Sig_CreateInstallation(1)) << "an id in use";
  EXPECT_EQ(0u, Sig_CreateInstallation(SIG_ID_MAX + 1));
  ASSERT_TRUE(Grid_SetCell(3, 3, 0, CellCode(kMainClear)));
  // The element consumes the next id of the shared space, so installation ids and element ids
  // never coincide.
  EXPECT_EQ(0, Sig_CreateElement(3, 3, 0, 0, kMainClear));
  EXPECT_EQ(2u, Sig_FindElementAt(3, 3, 0, 0)->Id) << "elements take ids from the same space";
  // An explicit free id is granted. With 1, 2 and 3 taken, the next free id is 4.
  EXPECT_EQ(3u, Sig_CreateInstallation(3));
  EXPECT_EQ(4u, Sig_NextFreeId()) << "used ids are stepped over";
  // The last id of the space is an operand like any other.
  EXPECT_EQ(SIG_ID_MAX, Sig_CreateInstallation(SIG_ID_MAX));
  // While it is free, the lone operand evaluates true. After Sig_SwitchAt with x -1 makes it
  // occupied, the same list evaluates false.
  const i32 tokens[] = {i32(SIG_ID_MAX)};
  EXPECT_EQ(SIG_EVAL_TRUE, Sig_EvalIdList(1, tokens));
  Sig_SwitchAt(-1, i32(SIG_ID_MAX), -1, 1);
  EXPECT_EQ(SIG_EVAL_FALSE, Sig_EvalIdList(1, tokens));
}

TEST_F(SigTest, NamesAreUniqueAcrossBothKindsAndCaseBlind) {
  const u32 a = Inst("North");
  const u32 b = Inst("South");
  Element(5, 5, kMainClear, Data("Sig1", SIG_TYPE_MAIN));
  // The lookup ignores case. It returns an installation's id as it is, an element's id negated,
  // and 0 for an unknown name.
  EXPECT_EQ(i32(a), Sig_FindByName(u"north"));
  EXPECT_EQ(-i32(Sig_FindElementAt(5, 5, 0, 0)->Id), Sig_FindByName(u"SIG1"));
  EXPECT_EQ(0, Sig_FindByName(u"East"));
  SignalInstallationData d = {};
  d.Limit = d.Maximum = 1;
  // Twelve bytes hold "NORTH" and its terminator. Renaming B to a name that A holds in another
  // case returns 3; renaming it to an element's name returns 4 (ten bytes for "sig1").
  std::memcpy(d.Name, u"NORTH", 12);
  EXPECT_EQ(3, Sig_SetInstallation(b, &d));
  std::memcpy(d.Name, u"sig1", 10);
  EXPECT_EQ(4, Sig_SetInstallation(b, &d));
  wch name[SIG_NAME_UNITS];
  Sig_GetInstallationName(b, name);
  EXPECT_EQ(wstr(u"South"), wstr(name)) << "a refused rename changes nothing";
  // Spinning through the names in order, wrapping.
  wch field[SIG_NAME_UNITS];
  // With only two names, spinning forward or back from North both wrap onto South, and the result
  // 0 reports success.
  EXPECT_EQ(0, Sig_SpinInstallationName(u"North", field, 1));
  EXPECT_EQ(wstr(u"South"), wstr(field));
  EXPECT_EQ(0, Sig_SpinInstallationName(u"North", field, -1));
  EXPECT_EQ(wstr(u"South"), wstr(field));
  // Default names: the letter of the kind and the id.
  wch out[SIG_NAME_UNITS];
  // Kind 1 gives the letter M and kind 0 the letter I, each followed by the id in decimal.
  Sig_DefaultName(out, 1, 77);
  EXPECT_EQ(wstr(u"M77"), wstr(out));
  Sig_DefaultName(out, 0, 5);
  EXPECT_EQ(wstr(u"I5"), wstr(out));
}

// Each row gives the result of the first check that fails, which fixes their order. A bad id gives
// 2 and a name used by an installation gives 3; the row with limit 0 still gets 3, so names are
// checked before numbers. Then an element's name gives 4, a quote in the name 5, a maximum below 1
// 11, a limit below 1 12, a count outside 0..maximum 13, and a limit above the maximum 14. The
// last row passes.
TEST_F(SigTest, TheSetterChecksInItsOrder) {
  const u32 id = Inst("A");
  Inst("B");
  Element(1, 1, kMainClear, Data("E", SIG_TYPE_MAIN));
  struct {
    u32 id;
    const char16_t* name;
    i32 limit, maximum, count;
    int result;
  } cases[] = {
      {0, u"A", 1, 1, 0, 2},          {SIG_ID_MAX + 1, u"A", 1, 1, 0, 2}, {id, u"b", 0, 0, 5, 3},
      {id, u"E", 0, 0, 5, 4},         {id, u"X\"Y", 1, 1, 0, 5},          {id, u"A", 1, 0, 0, 11},
      {id, u"A", 1, -1, 0, 11},       {id, u"A", 0, 1, 0, 12},            {id, u"A", -3, 2, 0, 12},
      {id, u"A", 1, 2, 3, 13},        {id, u"A", 1, 2, -1, 13},           {id, u"A", 3, 2, 0, 14},
      {id, u"A", 2, 3, 2, 0},
  };
  for (auto& c : cases) {
    SignalInstallationData d = {};
    // char_traits counts the UTF-16 units; one more is added for the terminator, and the total is
    // doubled for the bytes.
    std::memcpy(d.Name, c.name, (std::char_traits<char16_t>::length(c.name) + 1) * 2);
    d.Limit = c.limit;
    d.Maximum = c.maximum;
    d.Count = c.count;
    EXPECT_EQ(c.result, Sig_SetInstallation(c.id, &d)) << U8(c.name) << " " << c.limit << " " << c.maximum;
  }
  SignalInstallationData out;
  // After the last row A holds count 2 with limit 2 and maximum 3, so it is occupied. The
  // enumerator returns the state and fills in the data.
  EXPECT_EQ(SIG_OCCUPIED, Sig_EnumInstallations(i32(id), &out, nullptr)) << "count 2 at limit 2";
  EXPECT_EQ(3, out.Maximum);
}

// For each code both queries return the element type, and the range query writes the lowest and
// highest state. Adding 7168 keeps the type but narrows a main signal's range to 6..11. Codes 0
// and 472, and any code with 16384 added, give SIG_TYPE_NONE with range 0..0. Seeding lo and hi
// with 99 shows that the range is written even then.
TEST_F(SigTest, ShapeToTypeAndStyleRange) {
  struct {
    u32 code;
    SigElementType type;
    u32 lo, hi;
  } cases[] = {
      {kCounter, SIG_TYPE_TEN_STATE, 0, 11},
      {kCombinedClear, SIG_TYPE_COMBINED, 0, 173},
      {kCombinedStop, SIG_TYPE_COMBINED, 0, 173},
      {kDistantExpect, SIG_TYPE_DISTANT, 0, 185},
      {kMainStop, SIG_TYPE_MAIN, 0, 191},
      {kCrossingClosed, SIG_TYPE_CROSSING, 0, 23},
      {7168 + kMainClear, SIG_TYPE_MAIN, 6, 11},
      {7168 + kCrossingOpen, SIG_TYPE_CROSSING, 0, 23},
      {0, SIG_TYPE_NONE, 0, 0},
      {16384 + kMainClear, SIG_TYPE_NONE, 0, 0},
      {472, SIG_TYPE_NONE, 0, 0},
  };
  for (auto& c : cases) {
    u32 lo = 99, hi = 99;
    EXPECT_EQ(c.type, Sig_ShapeTypeRange(c.code, &lo, &hi)) << c.code;
    EXPECT_EQ(c.type, Sig_ShapeStateCount(c.code)) << c.code;
    EXPECT_EQ(c.lo, lo) << c.code;
    EXPECT_EQ(c.hi, hi) << c.code;
  }
  EXPECT_EQ(3, Sig_CreateElement(1, 1, 0, 0, 0)) << "no signal shape";
}

TEST_F(SigTest, DeletingAnInstallationKeepsWhatConditionsName) {
  const u32 a = Inst("A"), b = Inst("B");
  SignalElementData d = Data("E", SIG_TYPE_MAIN, {a});
  d.List1Count = 2;
  d.List1[0] = i32(b);
  d.List1[1] = -i32(a);
  Element(4, 4, kMainClear, d);
  // A condition token naming A blocks its deletion with result 2. B is named only in List1, so it
  // is deleted (result 0) and its list entry removed. A second delete of B then finds nothing and
  // returns 1.
  EXPECT_EQ(2, Sig_DeleteInstallation(a)) << "a condition names it";
  EXPECT_EQ(0, Sig_DeleteInstallation(b)) << "only a list names it";
  EXPECT_EQ(1, Sig_DeleteInstallation(b));
  const SignalElement* e = Sig_FindElementAt(4, 4, 0, 0);
  // Of List1's two entries, only A's counting-out entry -A remains, now at index 0.
  ASSERT_EQ(1, e->List1Count);
  EXPECT_EQ(-i32(a), e->List1[0]);
  EXPECT_EQ(1u, Sig_GetInstallationCount());
}

// The file keeps no type, only the cell's one code, so a second element on a
// cell would come back of the first one's type and be lost: it is refused.
TEST_F(SigTest, ASecondElementOnACellIsRefusedAndDeletingTakesOnlyOne) {
  // The counter is created with state 4, which Sig_GetElementField reads back below.
  ASSERT_TRUE(Grid_SetCell(2, 2, 0, CellCode(kCounter)));
  ASSERT_EQ(0, Sig_CreateElement(2, 2, 0, 4, kCounter));
  // A second element on the cell is refused with 4, whether or not its type differs.
  EXPECT_EQ(4, Sig_CreateElement(2, 2, 0, 7, kMainClear));
  EXPECT_EQ(4, Sig_CreateElement(2, 2, 0, 5, kCounter));
  u32 type10 = 0;
  // The call returns the number of all elements and writes how many of them are type 10: one,
  // which is both.
  EXPECT_EQ(1u, Sig_GetElementCount(&type10));
  EXPECT_EQ(1u, type10);
  EXPECT_EQ(4u, Sig_GetElementField(2, 2, 0));
  // A cell without an element yields 6 rather than a state.
  EXPECT_EQ(6u, Sig_GetElementField(3, 2, 0));
  // Searching with 0 skips type-10 elements, so the counter is not found this way.
  EXPECT_EQ(nullptr, Sig_FindElementAt(2, 2, 0, 0));

  // Two elements that share a cell all the same (a store filled by hand):
  // deleting takes the one the cell's code shows and keeps the other.
  SignalElement hidden = *Sig_FindElementAt(2, 2, 0, 1);
  // The counter is copied, turned into a main signal with id 77, and added through the loader's
  // entry. That entry does not apply the one-per-cell check, so the cell now holds two elements.
  hidden.Type = SIG_TYPE_MAIN;
  hidden.Id = 77;
  ASSERT_NE(nullptr, Sig_AddLoadedElement(&hidden));
  // The cell still shows kCounter, so the first delete removes the type-10 element and the main
  // signal 77 stays.
  EXPECT_EQ(0, Sig_DeleteElementAt(2, 2, 0));
  EXPECT_EQ(nullptr, Sig_FindElementAt(2, 2, 0, 1)) << "the cell shows the type-10 element";
  ASSERT_NE(nullptr, Sig_FindElementAt(2, 2, 0, 0));
  EXPECT_EQ(77u, Sig_FindElementAt(2, 2, 0, 0)->Id);
  // The second delete removes the main signal, and a third finds nothing, returning 1.
  EXPECT_EQ(0, Sig_DeleteElementAt(2, 2, 0));
  EXPECT_EQ(1, Sig_DeleteElementAt(2, 2, 0));
  EXPECT_EQ(0u, Sig_GetElementCount(nullptr));
}

TEST_F(SigTest, RegionLineAndDepotHooks) {
  // Lin_Init reports success with a nonzero result. The line store is then emptied before L1 is
  // created.
  ASSERT_NE(0, Lin_Init());
  Lin_Clear();
  LineId l1 = 0, l2 = 0;
  ASSERT_EQ(0, Lin_Create(u"L1", 0, 0, &l1));
  static u32 rules[RULE_WORDS_MAX];
  // Rule_Parse writes the rule words for L1 into the static buffer and returns their number, which
  // becomes RuleCount.
  const i32 n = Rule_Parse(u"L1", RULE_MODE_SIGNAL, rules);
  ASSERT_GT(n, 0);
  // Three depot-place pairs, depot first: (4, 1), (4, 2) and (5, 1).
  const u32 pairs[] = {4, 1, 4, 2, 5, 1};
  SignalElementData d = Data("A", SIG_TYPE_MAIN);
  d.Flags = SIG_F_RULES | SIG_F_PLACES;
  d.Rules = rules;
  d.RuleCount = n;
  d.Pairs = pairs;
  d.PairCount = 6;
  Element(3, 3, kMainClear, d);
  Element(8, 3, kMainClear, Data("B", SIG_TYPE_MAIN));
  // A line found in a box, copied and deleted.
  i32 x = 0, y = 0, level = 0;
  u32 type = SIG_TYPE_NONE;
  wch name[SIG_NAME_UNITS];
  // A serves L1 and lies in the box 0..10, so it is reported at x 3 with its type and name. The x
  // passed in steers the search; with -1 the same call returns 0.
  EXPECT_EQ(1, Sig_FindElementInRect(l1, 0, 0, 0, 10, 10, 0, &x, &y, &level, name, &type));
  EXPECT_EQ(3, x);
  EXPECT_EQ(SIG_TYPE_MAIN, type);
  x = -1;
  EXPECT_EQ(0, Sig_FindElementInRect(l1, 0, 0, 0, 10, 10, 0, &x, &y, &level, name, &type)) << "the search goes on";
  ASSERT_EQ(0, Lin_Create(u"L2", 0, 0, &l2));
  // Copying L1 to L2 adds L2 to each rule list that names L1.
  EXPECT_EQ(0, Sig_OnLineCopied(l1, l2));
  const SignalElement* a = Sig_FindElementAt(3, 3, 0, 0);
  EXPECT_EQ(1, Lin_ListContains(a->Rules, a->RuleCount, l2));
  // Once both lines are deleted the rule list is empty, so it is freed, the pointer nulled and
  // SIG_F_RULES cleared.
  Sig_OnLineDeleted(l1);
  Sig_OnLineDeleted(l2);
  EXPECT_EQ(nullptr, a->Rules);
  EXPECT_EQ(0u, a->Flags & SIG_F_RULES) << "an emptied list is freed and its flag cleared";
  // Depot places renumbered and deleted.
  Sig_OnDepotPlaceStored(4, 2, 7);
  // Place 2 of depot 4 is renumbered to 7, so the second pair (4, 2) becomes (4, 7); its place
  // word sits at index 3.
  EXPECT_EQ(7u, a->Pairs[3]);
  // With 0 as the second argument both pairs of depot 4 go, leaving only (5, 1). Deleting that
  // pair too empties the pairs and clears SIG_F_PLACES.
  Sig_OnDepotPlaceDeleted(4, 0);
  ASSERT_EQ(2, a->PairCount);
  EXPECT_EQ(5u, a->Pairs[0]);
  Sig_OnDepotPlaceDeleted(5, 1);
  EXPECT_EQ(0u, a->Flags & SIG_F_PLACES);
  // Moved, then deleted by box: the hashes follow.
  Sig_MoveBlock(0, 0, 0, 5, 5, 0, 100, 1, -1);
  // The box 0..5 on level 0 is moved by 100, 1 and -1, so A goes from (3, 3, 0) to (103, 4, -1)
  // and its position lookup follows. B at x 8 lies outside the box and stays.
  EXPECT_EQ(nullptr, Sig_FindElementAt(3, 3, 0, 0));
  ASSERT_TRUE(Sig_FindElementAt(103, 4, -1, 0));
  EXPECT_EQ(wstr(u"A"), wstr(Sig_FindElementAt(103, 4, -1, 0)->Name));
  // Deleting the box on level -1 takes A only, leaving B as the one element.
  Sig_DeleteElementsInBox(100, 0, -1, 110, 10, -1);
  EXPECT_EQ(1u, Sig_GetElementCount(nullptr));
  EXPECT_TRUE(Sig_FindElementAt(8, 3, 0, 0));
  Lin_Clear();
}

TEST_F(SigTest, ManualSwitchingAndWhoRefersToAnInstallation) {
  // A may count up to 3. B is occupied as soon as it holds 2, since its limit equals its maximum.
  // C keeps the defaults.
  const u32 a = Inst("A", 1, 3), b = Inst("B", 2, 2), c = Inst("C");
  SignalElementData lists = Data("L", SIG_TYPE_MAIN, {c});
  lists.List1Count = 2;
  lists.List1[0] = i32(a);
  lists.List1[1] = -i32(b);
  lists.List2Count = 1;
  lists.List2[0] = i32(b);
  SignalElement* main = Element(2, 2, kMainClear, lists);
  Element(4, 2, kMainClear, Data("T", SIG_TYPE_MAIN, {c}));
  SignalElementData dist = Data("D", SIG_TYPE_DISTANT);
  dist.LinkedId = main->Id;
  Element(6, 2, kDistantClear, dist);
  SignalElementData counter = Data("N", SIG_TYPE_TEN_STATE);
  counter.List1Count = 1;
  counter.List1[0] = -i32(c);
  Element(8, 2, kCounter, counter);
  // Every installation of both lists, once each.
  EXPECT_EQ(0, Sig_SwitchAt(2, 2, 0, 1));
  // Switching L occupied acts on its lists: A reaches its maximum 3, and B, named in List1 as -B
  // and in List2 as B, ends occupied. C is L's condition, and it is left alone because L has
  // lists.
  EXPECT_EQ(3, Sig_FindInstallation(a)->Count);
  EXPECT_EQ(SIG_OCCUPIED, Sig_FindInstallation(b)->State);
  EXPECT_EQ(0, Sig_FindInstallation(c)->Count) << "a condition with lists beside it is not switched";
  // A distant signal switches its main signal's lists; toggling empties them.
  EXPECT_EQ(0, Sig_SwitchAt(6, 2, 0, 2));
  // Mode 2 on the distant signal acts on the lists of its linked main signal L and empties them: A
  // goes back to 0 and B is free.
  EXPECT_EQ(0, Sig_FindInstallation(a)->Count);
  EXPECT_EQ(SIG_FREE, Sig_FindInstallation(b)->State);
  // No lists and one condition token: that installation.
  EXPECT_EQ(0, Sig_SwitchAt(4, 2, 0, 1));
  // T has no lists and one condition token, so switching T switches C, and T's own aspect turns to
  // stop at once.
  EXPECT_EQ(SIG_OCCUPIED, Sig_FindInstallation(c)->State);
  EXPECT_EQ(kMainStop, Grid_GetCell(4, 2, 0));
  // No element is on (5, 2), so the result is 2.
  EXPECT_EQ(2, Sig_SwitchAt(5, 2, 0, 1));
  EXPECT_EQ(1, Sig_SwitchAt(-1, 999, -1, 1));
  // Who refers to c: two main signals by condition, the distant one through
  // its link, the counter by its list.
  u32 type10 = 0;
  // L and T name C by condition and D reaches it through its link, which makes 3. The counter N
  // names it in its list and is the one type-10 element.
  EXPECT_EQ(3u, Sig_InstallationFreeCount(c, &type10));
  EXPECT_EQ(1u, type10);
  EXPECT_EQ(1u, Sig_ReferringElementCount(c, &type10, 1)) << "it has dependents";
  EXPECT_EQ(0u, Sig_ReferringElementCount(999, &type10, 0));
  std::vector<u32> found;
  i32 x = -1;
  // Starting with x -1, each call returns the id of the next element that refers to the
  // installation and keeps its place in x; 0 ends the walk. Four elements reach C.
  for (u32 id; (id = Sig_EnumElements(c, &x, nullptr, nullptr, nullptr)) != 0;) found.push_back(id);
  EXPECT_EQ(4u, found.size());
  x = -1;
  found.clear();
  for (u32 id; (id = Sig_EnumElements(a, &x, nullptr, nullptr, nullptr)) != 0;) found.push_back(id);
  EXPECT_EQ(1u, found.size()) << "its list names it; a link counts only the linked element's condition";
}

// ---------------------------------------------------------------- the evaluator

TEST_F(SigTest, EvaluatorPrecedenceFormsAndNumbers) {
  // Results are 3 for true, 2 for false and 0 for a rejected list; an empty list counts as true.
  const u32 a = Inst("A");            // free: true
  const u32 b = Inst("B", 1, 1, 1);   // occupied: false
  const u32 O = SIG_TOK_OR, A = SIG_TOK_AND, N = SIG_TOK_NOT, L = SIG_TOK_OPEN, R = SIG_TOK_CLOSE;
  // AND binds tighter than OR, so a or (b and b) is true or false, giving 3. NOT takes one
  // operand, so not b and a is true and true, also 3, and (a or b) and b is true and false, giving
  // 2. In numbers, 2 * 3 % 4 is 6 % 4 = 2, so != 2 is false. The sum 30000 + 30000 = 60000 is
  // rejected, as are division by 0, chained comparisons, a lone number and mixing numbers with
  // truth values.
  struct {
    const char* what;
    std::vector<u32> tokens;
    int result;
  } cases[] = {
      {"empty", {}, 3},
      {"free", {a}, 3},
      {"occupied", {b}, 2},
      {"a or (b and b)", {a, O, b, A, b}, 3},
      {"(not a) and b", {N, a, A, b}, 2},
      {"not binds to one operand", {N, b, A, a}, 3},
      {"parentheses", {L, a, O, b, R, A, b}, 2},
      {"unknown id", {0}, 0},
      {"operator last", {a, O}, 0},
      {"open parenthesis", {L, a}, 0},
      {"stray close", {a, R}, 0},
      {"two comparisons", {Num(1), SIG_TOK_LT, Num(2), SIG_TOK_LT, Num(3)}, 0},
      {"-1 + 1 = 0", {SIG_TOK_UMINUS, Num(1), SIG_TOK_PLUS, Num(1), SIG_TOK_EQ, Num(0)}, 3},
      {"-1 < 0", {SIG_TOK_UMINUS, Num(1), SIG_TOK_LT, Num(0)}, 3},
      {"0 > -2", {Num(0), SIG_TOK_GT, SIG_TOK_UMINUS, Num(2)}, 3},
      {"2 * 3 % 4 != 2", {Num(2), SIG_TOK_TIMES, Num(3), SIG_TOK_MOD, Num(4), SIG_TOK_NE, Num(2)}, 2},
      {"division by 0", {Num(5), SIG_TOK_DIV, Num(0), SIG_TOK_EQ, Num(0)}, 0},
      {"overflow", {Num(30000), SIG_TOK_PLUS, Num(30000), SIG_TOK_EQ, Num(0)}, 0},
      {"a number alone", {Num(1)}, 0},
      {"not a number", {N, Num(1), SIG_TOK_EQ, Num(0)}, 0},
      {"minus a truth value", {SIG_TOK_UMINUS, a}, 0},
      {"and with a number", {a, A, Num(1)}, 0},
      {"comparison and truth", {Num(1), SIG_TOK_EQ, Num(1), A, a}, 3},
  };
  for (auto& c : cases) {
    // The tokens become the i32 array the evaluator takes; ids and operator tokens travel the same
    // way.
    std::vector<i32> ids(c.tokens.begin(), c.tokens.end());
    EXPECT_EQ(c.result, Sig_EvalIdList(u32(ids.size()), ids.data())) << c.what;
  }
}

// ---------------------------------------------------------------- counting

TEST_F(SigTest, CountingInAndOutWithResultsAndDispatcherKinds) {
  // Block has limit 2 and maximum 3.
  const u32 id = Inst("Block", 2, 3);
  SignalInstallation* a = Sig_FindInstallation(id);
  // Entering 1 three times gives counts 1, 2 and 3 with results 1, 0 and 3, and the state turns
  // occupied at the limit 2. Entering 5 more changes nothing and returns 12. Leaving 1 gives count
  // 2, still occupied, with result 1, then count 1, free, with result 0. Leaving 4 from 1 clamps
  // at 0 with result 12. Entering 9 from 0 clamps at 3 with result 6, and leaving 9 clamps at 0
  // with result 7.
  struct {
    int enter;
    i32 n;
    int result;
    i32 count;
    u8 state;
  } steps[] = {
      {1, 1, 1, 1, SIG_FREE},      {1, 1, 0, 2, SIG_OCCUPIED}, {1, 1, 3, 3, SIG_OCCUPIED},
      {1, 5, 12, 3, SIG_OCCUPIED}, {0, 1, 1, 2, SIG_OCCUPIED}, {0, 1, 0, 1, SIG_FREE},
      {0, 4, 12, 0, SIG_FREE},     {1, 9, 6, 3, SIG_OCCUPIED}, {0, 9, 7, 0, SIG_FREE},
  };
  for (auto& s : steps) {
    EXPECT_EQ(s.result, s.enter ? Sig_InstallationEnter(a, s.n) : Sig_InstallationLeave(a, s.n));
    EXPECT_EQ(s.count, a->Count);
    EXPECT_EQ(s.state, a->State);
  }
  // With State forced to 0, entering returns 13. State is then set back to SIG_FREE so the
  // passages below start from free.
  a->State = 0;
  EXPECT_EQ(13, Sig_InstallationEnter(a, 1));
  a->State = SIG_FREE;

  // Passing: list 1 counts in, list 2 counts out; clamping posts kinds 1, 2.
  SignalElementData d = Data("C", SIG_TYPE_TEN_STATE);
  // Element C counts Block in through List1 and out through List2, whose entry is the negated id.
  d.List1Count = 1;
  d.List1[0] = i32(id);
  d.List2Count = 1;
  d.List2[0] = -i32(id);
  Element(6, 6, kCounter, d);
  Dmsg_Clear();
  // The settings' defaults leave both kinds off.
  ASSERT_EQ(0, Dmsg_SetKindEnabled(1, DMSG_ON));
  ASSERT_EQ(0, Dmsg_SetKindEnabled(2, DMSG_ON));
  // A passage with SIG_PASS_LIST1 uses List1 and counts in, so the count left at 0 by the steps
  // above becomes 1.
  EXPECT_EQ(0u, Sig_TrainPasses(6, 6, 0, 0, 1, 1, 1, 2, SIG_PASS_TYPE10 | SIG_PASS_LIST1));
  EXPECT_EQ(1, a->Count) << "without flag 0x100 a passage counts 1";
  // Without SIG_PASS_LIST1 the passage uses List2. The first one counts out to 0. The second would
  // go below 0, so it is clamped and posts one kind-2 message carrying the installation id.
  EXPECT_EQ(0u, Sig_TrainPasses(6, 6, 0, 0, 1, 1, 1, 2, SIG_PASS_TYPE10));
  EXPECT_EQ(0u, Sig_TrainPasses(6, 6, 0, 0, 1, 1, 1, 2, SIG_PASS_TYPE10));
  ASSERT_EQ(1u, Dmsg_Count());
  EXPECT_EQ(2u, Dmsg_Get(0)->Kind);
  EXPECT_EQ(id, Dmsg_Get(0)->Data);
  // Four passages in from 0 reach the maximum 3 on the third. The fourth is clamped and posts the
  // kind-1 message.
  for (int i = 0; i < 4; ++i) Sig_TrainPasses(6, 6, 0, 0, 1, 1, 1, 2, SIG_PASS_TYPE10 | SIG_PASS_LIST1);
  ASSERT_EQ(2u, Dmsg_Count());
  EXPECT_EQ(1u, Dmsg_Get(1)->Kind);
  EXPECT_EQ(7u, Sig_TrainPasses(7, 6, 0, 0, 1, 1, 1, 2, SIG_PASS_TYPE10)) << "no element";
  EXPECT_EQ(7u, Sig_TrainPasses(6, 6, 0, 0, 1, 1, 1, 2, SIG_PASS_ELEMENT)) << "no element of types 1-4";
  EXPECT_EQ(8u, Sig_TrainPasses(6, 6, 0, 5 << 16 | 9, 1, 1, 1, 2, 48)) << "unknown depot place";
}

// ---------------------------------------------------------------- aspects

TEST_F(SigTest, AspectTransitionsPerType) {
  const u32 a = Inst("A"), b = Inst("B");
  struct {
    SigElementType type;
    u32 clearCode, whenOccupied;
  } cases[] = {
      {SIG_TYPE_MAIN, kMainClear, kMainStop},
      {SIG_TYPE_CROSSING, kCrossingOpen, kCrossingClosed},
      {SIG_TYPE_COMBINED, kCombinedClear, kCombinedStop},
  };
  i32 x = 10;
  for (auto& c : cases) {
    // Each cell carries bit 14 in the grid. Occupying A turns the cell to the type's occupied code
    // and freeing A turns it back, with bit 14 kept. The cells lie two apart.
    SignalElement* e = Element(x, 3, 0x4000 | c.clearCode, Data(c.type == SIG_TYPE_MAIN ? "M" : c.type == SIG_TYPE_CROSSING ? "L" : "K", c.type, {a}));
    ASSERT_TRUE(e);
    EXPECT_EQ(0x4000 | c.clearCode, Grid_GetCell(x, 3, 0)) << "a free installation keeps it clear";
    Switch(a, 1);
    EXPECT_EQ(0x4000 | c.whenOccupied, Grid_GetCell(x, 3, 0)) << "type " << c.type << ", bit 14 kept";
    Switch(a, 0);
    EXPECT_EQ(0x4000 | c.clearCode, Grid_GetCell(x, 3, 0)) << "type " << c.type;
    x += 2;
  }
  // A combined signal shows expect stop while its linked main signal stops.
  SignalElement* main = Element(20, 3, kMainClear, Data("Main", SIG_TYPE_MAIN, {b}));
  // Main at x 20 has the condition B. Comb at x 22 has its own condition A and is linked to Main.
  SignalElementData k = Data("Comb", SIG_TYPE_COMBINED, {a});
  k.LinkedId = main->Id;
  Element(22, 3, kCombinedClear, k);
  // Only the linked main signal stops, so Comb shows expect rather than stop.
  Switch(b, 1);
  EXPECT_EQ(kMainStop, Grid_GetCell(20, 3, 0));
  EXPECT_EQ(kCombinedExpect, Grid_GetCell(22, 3, 0));
  Switch(a, 1);
  EXPECT_EQ(kCombinedStop, Grid_GetCell(22, 3, 0)) << "its own condition first";
  Switch(b, 0);
  EXPECT_EQ(kCombinedStop, Grid_GetCell(22, 3, 0));
  Switch(a, 0);
  EXPECT_EQ(kCombinedClear, Grid_GetCell(22, 3, 0));
  // A condition naming a deleted installation freezes the aspect.
  SignalElementData frozen = Data("F", SIG_TYPE_MAIN, {0});
  // Token 0 names no installation, so the evaluator rejects the list and the aspect stays as
  // written, which here is stop.
  Element(24, 3, kMainStop, frozen);
  EXPECT_EQ(kMainStop, Grid_GetCell(24, 3, 0));
}

TEST_F(SigTest, CopyingConditionsTakesTheInstallationsTheTokensNameNow) {
  const u32 a = Inst("A"), b = Inst("B");
  // B is occupied before the element exists, so only a condition that reads B would show stop.
  Switch(b, 1);
  SignalElement* e = Element(10, 3, kMainClear, Data("M", SIG_TYPE_MAIN, {a}));
  ASSERT_TRUE(e);
  EXPECT_EQ(kMainClear, Grid_GetCell(10, 3, 0));
  // A token changed behind the store's back (as a remap of ids does) shows
  // nothing until the conditions are copied anew.
  e->Tokens[0] = b;
  // The token is written directly. The element keeps the operand it resolved earlier, A, which is
  // free, so the cell stays clear.
  EXPECT_EQ(kMainClear, Grid_GetCell(10, 3, 0));
  // Copying resolves the tokens again, now to B, and the aspect turns to stop at once.
  EXPECT_EQ(0, Sig_CopyElementConditions(10, 3, 0));
  EXPECT_EQ(kMainStop, Grid_GetCell(10, 3, 0));
  Switch(b, 0);
  EXPECT_EQ(kMainClear, Grid_GetCell(10, 3, 0)) << "the copied condition follows B";
  SignalElement* counter = Element(12, 3, kCounter, Data("C", SIG_TYPE_TEN_STATE));
  ASSERT_TRUE(counter);
  EXPECT_EQ(0, Sig_CopyElementConditions(12, 3, 0)) << "a ten-state element too";
  EXPECT_EQ(1, Sig_CopyElementConditions(14, 3, 0)) << "no element";
}

TEST_F(SigTest, DistantSignals) {
  const u32 a = Inst("A");
  // The distant signal is written with the expect code, but without a link it is set to clear.
  Element(30, 3, kDistantExpect, Data("D", SIG_TYPE_DISTANT));
  EXPECT_EQ(kDistantClear, Grid_GetCell(30, 3, 0)) << "without a linked element always clear";
  SignalElement* main = Element(32, 3, kMainClear, Data("Main", SIG_TYPE_MAIN, {a}));
  SignalElementData d = Data("D", SIG_TYPE_DISTANT);
  // Once it is linked to Main, the distant signal shows expect whenever Main stops.
  // Sig_CountInstallationElements with Main's id returns 1, for the distant element bound to it.
  d.LinkedId = main->Id;
  ASSERT_EQ(0, Sig_SetElement(30, 3, 0, &d));
  EXPECT_EQ(1u, Sig_CountInstallationElements(main->Id));
  Switch(a, 1);
  EXPECT_EQ(kDistantExpect, Grid_GetCell(30, 3, 0));
  Switch(a, 0);
  EXPECT_EQ(kDistantClear, Grid_GetCell(30, 3, 0));
  // Deleting the main signal unlinks the distant one.
  EXPECT_EQ(0, Sig_DeleteElementAt(32, 3, 0));
  // Deleting the main signal sets the distant signal's LinkedId to 0.
  EXPECT_EQ(0u, Sig_FindElementAt(30, 3, 0, 0)->LinkedId);
}

// A signal tile placed over a signal of another type: the placement
// writes the new code and stores the element's data with the new type.
TEST_F(SigTest, ASignalTilePlacedOverAnotherTypeTakesItsType) {
  const u32 own = Inst("Own"), ahead = Inst("Ahead");
  SignalElement* main = Element(40, 3, kMainClear, Data("Next", SIG_TYPE_MAIN, {ahead}));
  ASSERT_TRUE(main);
  // In each row an element of the old type with condition Own is created, the cell is rewritten
  // with the new type's code, and data of the new type is stored. A main signal without a link
  // ignores Ahead and stops only for Own. A combined signal linked to Next shows expect when Ahead
  // stops and stop for Own. A distant signal has no condition, so it shows expect in both cases.
  struct {
    SigElementType oldType;
    u32 oldCode;
    SigElementType newType;
    u32 newCode;
    bool linked;
    u32 whenAheadStops, whenOwnStops;
  } cases[] = {
      {SIG_TYPE_COMBINED, kCombinedClear, SIG_TYPE_MAIN, kMainClear, false, kMainClear, kMainStop},
      {SIG_TYPE_MAIN, kMainClear, SIG_TYPE_COMBINED, kCombinedClear, true, kCombinedExpect, kCombinedStop},
      {SIG_TYPE_MAIN, kMainClear, SIG_TYPE_DISTANT, kDistantClear, true, kDistantExpect, kDistantExpect},
  };
  i32 x = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.newType);
    ASSERT_TRUE(Element(x, 3, c.oldCode, Data("S", c.oldType, {own})));
    // The new code is written before the data is stored; the setter then takes the type from the
    // data.
    ASSERT_TRUE(Grid_SetCell(x, 3, 0, CellCode(c.newCode)));
    SignalElementData d = Data("S", c.newType, c.newType == SIG_TYPE_DISTANT ? std::vector<u32>{} : std::vector<u32>{own});
    if (c.linked) d.LinkedId = main->Id;
    ASSERT_EQ(0, Sig_SetElement(x, 3, 0, &d));
    // The aspect is refreshed explicitly so that the cell shows the new type's clear code before
    // any switching.
    Sig_RefreshAspectAt(x, 3, 0);
    const SignalElement* e = Sig_FindElementAt(x, 3, 0, 0);
    ASSERT_TRUE(e);
    EXPECT_EQ(c.newType, e->Type);
    EXPECT_EQ(c.linked ? main->Id : 0u, e->LinkedId) << "the bound element is kept";
    EXPECT_EQ(c.newCode, Grid_GetCell(x, 3, 0));
    Switch(ahead, 1);
    EXPECT_EQ(c.whenAheadStops, Grid_GetCell(x, 3, 0));
    Switch(own, 1);
    EXPECT_EQ(c.whenOwnStops, Grid_GetCell(x, 3, 0));
    // Both installations are freed again so the next row starts with Next clear and Own free.
    Switch(own, 0);
    Switch(ahead, 0);
    EXPECT_EQ(c.newCode, Grid_GetCell(x, 3, 0));
    // Each row uses its own cell, two apart from the last.
    x += 2;
  }
}

// ---------------------------------------------------------------- trains

TEST_F(SigTest, WhichTrainsAnElementServes) {
  const u32 pairs[] = {4, 2};  // depot 4, place 2
  struct {
    u32 flags;
    u32 placeWord, curLine;
    int serves;
  } cases[] = {
      {SIG_F_PLACES, 2u << 16 | 4, 7, 1},
      {SIG_F_PLACES | SIG_F_PLACES_INVERTED, 2u << 16 | 4, 7, 0},
      {SIG_F_PLACES, 3u << 16 | 4, 0, 1},  // not listed: line 0 is always served
      {SIG_F_RULES_INVERTED, 0, 0, 1},
      {SIG_F_RULES_INVERTED, 0, 7, 0},
      {0, 0, 7, 1},
  };
  for (auto& c : cases) {
    SignalElement e = {};
    e.Flags = c.flags;
    if (c.flags & 12) {
      e.Pairs = const_cast<u32*>(pairs);
      e.PairCount = 2;
    }
    EXPECT_EQ(c.serves, Sig_ElementMatchesTrain(&e, c.curLine, 1, c.placeWord)) << c.flags << " " << c.placeWord;
  }
  // The trains' questions at a cell.
  SignalElementData d = Data("M", SIG_TYPE_MAIN);
  d.Flags = SIG_F_EXTRA | SIG_F_RULES_INVERTED;
  d.ExtraValue = 1234;
  d.Value = 77;
  Element(3, 9, kMainStop, d);
  i32 extra = -1;
  EXPECT_EQ(1, Sig_TestElementForTrain(3, 9, 0, &extra, 0, 1, 5)) << "an inverted empty rule serves no line";
  EXPECT_EQ(2, Sig_TestElementForTrain(3, 9, 0, &extra, 0, 1, 0));
  EXPECT_EQ(1234, extra);
  EXPECT_EQ(11, Sig_TestElementForTrain(4, 9, 0, &extra, 0, 1, 0));
  EXPECT_EQ(0, Sig_ElementAppliesTo(3, 9, 0, 0, 1, 0));
  EXPECT_EQ(77, Sig_GetElementValueFor(3, 9, 0, 0, 1, 0));
  EXPECT_EQ(-1, Sig_GetElementValueFor(4, 9, 0, 0, 1, 0));
}

// ---------------------------------------------------------------- timed switching

TEST_F(SigTest, DelayedSwitchesUndoThePassageAtTheirTime) {
  // With SIG_F_COUNT_AMOUNT the two passages count their amounts, 2 and 1, to a total of 3. The
  // delayed switch must bring the count back to 0 after exactly Delay seconds.
  const u32 id = Inst("Block", 1, 5);
  SignalElementData d = Data("C", SIG_TYPE_TEN_STATE);
  d.Flags = SIG_F_DELAYED | SIG_F_COUNT_AMOUNT;
  d.Delay = 90;
  d.List1Count = 1;
  d.List1[0] = i32(id);
  Element(6, 6, kCounter, d);
  SignalInstallation* a = Sig_FindInstallation(id);
  struct {
    u8 weekday, hour, minute, second;
    i32 delay;
  } cases[] = {
      {1, 10, 0, 0, 90},        // within the minute after next
      {1, 23, 59, 30, 90},      // across midnight to weekday 2
      {7, 23, 59, 59, 1},       // across the week's end
      {2, 12, 0, 0, 86400 + 5}, // a day and more: not at the same time tomorrow minus 5
  };
  for (auto& c : cases) {
    d.Delay = c.delay;
    ASSERT_EQ(0, Sig_SetElement(6, 6, 0, &d));
    g_simClock.weekday = c.weekday;
    g_simClock.hour = c.hour;
    g_simClock.minute = c.minute;
    g_simClock.second = c.second;
    // Count and state are reset by hand so that each row starts free at 0.
    a->Count = 0;
    a->State = SIG_FREE;
    Sig_TrainPasses(6, 6, 0, 0, 1, 1, 1, 2, SIG_PASS_TYPE10 | SIG_PASS_LIST1);
    Sig_TrainPasses(6, 6, 0, 0, 1, 1, 1, 1, SIG_PASS_TYPE10 | SIG_PASS_LIST1);
    ASSERT_EQ(3, a->Count);
    i32 fired = -1;
    // The clock advances one second at a time through the seconds of the week, wrapping at 604800.
    // For example, weekday 7 23:59:59 plus 1 s is 518400 + 86399 + 1 = 604800, which wraps to 0,
    // weekday 1 at 0:00:00. fired keeps the first second at which the count is 0.
    for (i32 s = 1; s <= c.delay + 2; ++s) {
      u32 ws = u32((c.weekday - 1) * 86400 + c.hour * 3600 + c.minute * 60 + c.second + s) % 604800;
      g_simClock.weekday = u8(ws / 86400 + 1);
      g_simClock.hour = u8(ws % 86400 / 3600);
      g_simClock.minute = u8(ws % 3600 / 60);
      g_simClock.second = u8(ws % 60);
      Sig_ClockStep();
      if (a->Count == 0 && fired < 0) fired = s;
    }
    EXPECT_EQ(c.delay, fired) << "delay " << c.delay << " from weekday " << int(c.weekday);
  }
}

TEST_F(SigTest, ASchedulesStartAndEndInTheSameSecondCancel) {
  // Mondays and Tuesdays at 10:00:00, each span a day long: on Tuesday
  // Monday's span ends as Tuesday's starts.
  const u8 schedule[] = {3, 10, 0, 254, 255, 0};
  const u32 id = Sig_CreateInstallation(0);
  SignalInstallationData d = {};
  std::memcpy(d.Name, u"S", 4);
  d.Limit = 1;
  d.Maximum = 3;
  // The clock is set to weekday 1 at 9:59:59 before the setter runs, since the setter computes the
  // next start from it.
  d.Kind = 1;
  d.Duration = 86400;
  d.Schedule = schedule;
  d.ScheduleBytes = sizeof schedule;
  g_simClock.weekday = 1;
  g_simClock.hour = 9;
  g_simClock.minute = 59;
  g_simClock.second = 59;
  ASSERT_EQ(0, Sig_SetInstallation(id, &d));
  SignalInstallation* a = Sig_FindInstallation(id);
  // Next holds the weekday from bit 24 and the hour from bit 16, so weekday 1 at 10:00 is 1 << 24
  // | 10 << 16.
  EXPECT_EQ(1u << 24 | 10u << 16, a->Schedule->Next);
  g_simClock.hour = 10;
  g_simClock.minute = 0;
  g_simClock.second = 0;
  // At 10:00:00 the start counts in and Next moves on to weekday 2 at 10:00.
  Sig_ClockStep();
  EXPECT_EQ(1, a->Count) << "the first start counts in";
  EXPECT_EQ(2u << 24 | 10u << 16, a->Schedule->Next);
  g_simClock.weekday = 2;
  // On weekday 2 at the same second, Monday's end and Tuesday's start fall together and cancel, so
  // the count stays at 1.
  Sig_ClockStep();
  EXPECT_EQ(1, a->Count) << "yesterday's span ends as today's starts";
  // A span of 30 s ends 30 s after its start.
  d.Duration = 30;
  // The installation is stored again with a 30 s span and count 1 while the clock reads weekday 2
  // at 10:00:00. At 10:00:30 the span ends and counts out to 0.
  d.Count = 1;
  ASSERT_EQ(0, Sig_SetInstallation(id, &d));
  g_simClock.second = 30;
  Sig_ClockStep();
  EXPECT_EQ(0, a->Count);
}

TEST_F(SigTest, BlinkingAndSwitchingSteps) {
  // The crossing has state 3, the fixed crossing state 17 and the main signal state 0.
  const u32 a = Inst("A");
  SignalElement* crossing = Element(2, 2, kCrossingOpen, Data("L", SIG_TYPE_CROSSING, {a}), 3);
  SignalElement* fixedCrossing = Element(4, 2, kCrossingOpen, Data("L2", SIG_TYPE_CROSSING, {a}), 17);
  SignalElement* main = Element(6, 2, kMainClear, Data("M", SIG_TYPE_MAIN, {a}));
  // Occupying A starts a counter of 9 on each element: the blink counter for the crossing in
  // states 0..15, and the switching counter for the other two.
  Switch(a, 1);
  EXPECT_EQ(9, crossing->BlinkCounter);
  EXPECT_EQ(9, fixedCrossing->SwitchingCounter);
  EXPECT_EQ(9, main->SwitchingCounter);
  // A closed crossing of states 0..15 changes its picture every 5 steps.
  i32 phase = 0;
  std::vector<i32> phases;
  // Over twelve blink steps the phase stays 1 for five steps, 2 for the next five, then 1 again.
  for (int step = 0; step < 12; ++step) {
    Sig_QueryElementState(2, 2, 0, &phase, 0, 2);
    phases.push_back(phase);
    Sig_BlinkStep();
  }
  EXPECT_EQ((std::vector<i32>{1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 1, 1}), phases);
  EXPECT_EQ(17u, Sig_QueryElementState(4, 2, 0, &phase, 0, 2));
  EXPECT_EQ(1, phase) << "states 16..23 do not blink; they switch";
  EXPECT_EQ(9, fixedCrossing->SwitchingCounter) << "blink steps leave it alone";
  // The switching phase: 9 steps of 0.4 s, phase 2 while the counter is 5 or more.
  for (int step = 0; step < 9; ++step) {
    // Counters 9 down to 5 give phase 2 on steps 0 to 4, and 4 down to 1 give phase 1. After nine
    // steps the counter reaches 0, and the element leaves the blink list, which is then empty.
    Sig_QueryElementState(6, 2, 0, &phase, 0, 0);
    EXPECT_EQ(step < 5 ? 2 : 1, phase) << step;
    Sig_SwitchingStep();
  }
  EXPECT_EQ(0, main->SwitchingCounter);
  EXPECT_FALSE(main->OnBlinkList);
  EXPECT_EQ(nullptr, *Sig_BlinkListHead());
  // Changed twice while the counter runs: on the list once, restarted at 9.
  Switch(a, 0);
  Sig_SwitchingStep();
  // Freed, stepped once and occupied again, the main signal's counter restarts at 9, and the
  // element is not added to the list a second time.
  Switch(a, 1);
  EXPECT_EQ(9, main->SwitchingCounter);
  int onList = 0;
  for (SignalElement* e = *Sig_BlinkListHead(); e; e = e->NextBlink) onList += e == main;
  EXPECT_EQ(1, onList);
}

// ---------------------------------------------------------------- file sections

TEST_F(SigTest, SectionsRoundTrip) {
  const u8 schedule[] = {3, 6, 30, 254, 255, 0};
  // Yard holds count 3 over limit 2, so it is occupied. It has a schedule, a 600 s span and a text
  // whose length of 6 counts the terminator.
  const u32 a = Sig_CreateInstallation(0);
  SignalInstallationData d = {};
  std::memcpy(d.Name, u"Yard", 10);
  d.Flags = 0x40;
  d.Limit = 2;
  d.Maximum = 4;
  d.Count = 3;
  d.Kind = 1;
  d.Duration = 600;
  d.Schedule = schedule;
  d.ScheduleBytes = sizeof schedule;
  d.Text = u"hello";
  d.TextLength = 6;
  ASSERT_EQ(0, Sig_SetInstallation(a, &d));
  const u32 b = Inst("Empty");
  // Main's condition is A OR B, and it counts B out through List1.
  SignalElementData e = Data("Main", SIG_TYPE_MAIN, {a, SIG_TOK_OR, b});
  const u32 rules[] = {1, 0, 0};
  e.Flags = SIG_F_EXTRA | SIG_F_DELAYED | SIG_F_RULES | SIG_F_PLACES;
  e.ExtraValue = 55;
  e.Value = 66;
  e.Delay = 20;
  e.RuleCount = 3;
  e.Rules = rules;
  const u32 pairs[] = {3, 1};
  e.PairCount = 2;
  e.Pairs = pairs;
  e.List1Count = 1;
  e.List1[0] = -i32(b);
  // The element is created with state 12. The passage counts B out through List1 and, with
  // SIG_F_DELAYED and Delay 20, arms a switch that must be saved with the element.
  Element(8, 8, kMainStop, e, 12);
  Sig_TrainPasses(8, 8, 0, 0, 1, 0, 0, 1, SIG_PASS_ELEMENT | SIG_PASS_LIST1);
  // A counter on level -1 at the same x and y is a separate cell, so the section holds both.
  ASSERT_TRUE(Grid_SetCell(8, 8, -1, CellCode(kCounter)));
  ASSERT_EQ(0, Sig_CreateElement(8, 8, -1, 5, kCounter));

  // Saving, loading as version 0x3850 and saving again must give the same bytes, so each field
  // read is written back in the same form.
  const Bytes saved = Test_SaveSection(Sig_SaveSection);
  ASSERT_EQ(0, Test_LoadSection(saved, Sig_LoadSection, 0x3850));
  EXPECT_EQ(saved, Test_SaveSection(Sig_SaveSection)) << "written again the same";
  SignalInstallationData out;
  u32 outId = 0;
  EXPECT_EQ(SIG_OCCUPIED, Sig_EnumInstallations(i32(a), &out, &outId));
  EXPECT_EQ(wstr(u"hello"), wstr(out.Text));
  EXPECT_EQ(6, out.ScheduleBytes);
  EXPECT_EQ(600u, out.Duration);
  EXPECT_EQ(0x41, out.Flags) << "other flag bits kept";
  const SignalElement* m = Sig_FindElementAt(8, 8, 0, 0);
  ASSERT_TRUE(m);
  EXPECT_EQ(SIG_TYPE_MAIN, m->Type);
  EXPECT_EQ(12u, m->State);
  EXPECT_EQ(55u, m->ExtraValue);
  EXPECT_EQ(3, m->TokenCount);
  // After loading, the condition's tokens are resolved to the installation records themselves, and
  // A has Main as its one dependent.
  EXPECT_EQ(Sig_FindInstallation(a), m->Operands[0]) << "references resolved";
  EXPECT_NE(u8(SIG_HOUR_NONE), m->Switch1.Hour) << "the armed switch travels";
  EXPECT_EQ(1u, Sig_FindInstallation(a)->DependentCount);
  EXPECT_EQ(5u, Sig_GetElementField(8, 8, -1));

  // An older version without the extra value and with one delay.
  Bytes old;
  // This builds a section in the 14390 form by hand, with no installations and one element.
  Test_Put32(old, SIG_TAG_SIGS);
  Test_Put32(old, 0);
  Test_Put32(old, SIG_TAG_SIGE);
  Test_Put32(old, 1);
  Test_Put32(old, SIG_F_EXTRA | SIG_F_DELAYED);
  Test_Put32(old, 8);  // 14390 positions: u32 x, y (no level before 14396)
  Test_Put32(old, 8);
  Test_Put32(old, 900);
  for (wch c : wstr(u"Old")) Test_Put16(old, c);
  Test_Put16(old, 0);
  Test_Put32(old, 4);  // state
  Test_Put32(old, 0);  // tokens
  Test_Put32(old, 0);  // linked
  Test_Put32(old, 9);  // value
  Test_Put32(old, 0);  // list 1
  Test_Put32(old, 0);  // list 2
  Test_Put32(old, 30); // the one delay
  old.push_back(10);   // switch at 10:11:12 on weekday 3, amount 2
  old.push_back(11);
  old.push_back(12);
  old.push_back(3);
  Test_Put32(old, 2);
  // Loaded as 14390, the element gets no extra value although SIG_F_EXTRA is set. Its one delay
  // and its switch go to the second slot, and the amount 2 is stored as -2.
  ASSERT_EQ(0, Test_LoadSection(old, Sig_LoadSection, 14390));
  const SignalElement* o = Sig_FindElementAt(8, 8, 0, 0);
  ASSERT_TRUE(o);
  EXPECT_EQ(0u, o->ExtraValue);
  EXPECT_EQ(30, o->Delay2);
  EXPECT_EQ(10, o->Switch2.Hour);
  EXPECT_EQ(-2, o->Amount2);
}

TEST_F(SigTest, SectionReaderBoundsWhatFilesAnnounce) {
  // Builds one element in the current form. It writes at most 61 tokens and 41 list entries, so
  // larger counts announce more than the bytes hold. The rule word count is written only when the
  // flags meet the mask 3.
  auto element = [](u32 flags, u32 tokens, u32 list, u32 words, int nameUnits) {
    Bytes b;
    Test_Put32(b, SIG_TAG_SIGS);
    Test_Put32(b, 0);
    Test_Put32(b, SIG_TAG_SIGE);
    Test_Put32(b, 1);
    Test_Put32(b, flags);
    Test_Put16(b, 1);
    Test_Put16(b, 1);
    b.push_back(0);
    Test_Put32(b, 7);
    for (int i = 0; i < nameUnits; ++i) Test_Put16(b, 'n');
    Test_Put16(b, 0);
    Test_Put32(b, 0);
    Test_Put32(b, tokens);
    for (u32 i = 0; i < tokens && i < 61; ++i) Test_Put32(b, 0);
    Test_Put32(b, 0);
    Test_Put32(b, 0);
    Test_Put32(b, list);
    for (u32 i = 0; i < list && i < 41; ++i) Test_Put32(b, 0);
    Test_Put32(b, 0);
    if (flags & 3) Test_Put32(b, words);
    return b;
  };
  // The reader takes 60 tokens, 40 list entries and a 20-unit name. One more of any of these, or a
  // million rule words, is refused with 3. Bytes that end early give 1, and a wrong tag gives 3.
  struct {
    const char* what;
    Bytes bytes;
    int result;
  } cases[] = {
      {"well formed", element(0, 60, 40, 0, 20), 0},
      {"61 tokens", element(0, 61, 0, 0, 3), 3},
      {"41 list entries", element(0, 0, 41, 0, 3), 3},
      {"a name of 21 characters", element(0, 0, 0, 0, 21), 3},
      {"a rule list of a million words", element(1, 0, 0, 1000000, 3), 3},
      {"cut short", Bytes{0x53, 0x49, 0x47, 0x53, 1, 0}, 1},
      {"bad tag", Bytes{0x53, 0x49, 0x47, 0x54, 0, 0, 0, 0}, 3},
  };
  for (auto& c : cases) EXPECT_EQ(c.result, Test_LoadSection(c.bytes, Sig_LoadSection, 0x3850)) << c.what;
  // An installation's text length beyond any text, a schedule without its end.
  for (int which = 0; which < 2; ++which) {
    // Two installation records: one announces a text of 0x7FFFFFFF units, and the other has
    // schedule bytes that never reach the schedule's end. Both are refused with 3.
    Bytes b;
    Test_Put32(b, SIG_TAG_SIGS);
    Test_Put32(b, 1);
    Test_Put32(b, 5);
    Test_Put16(b, 'A');
    Test_Put16(b, 0);
    Test_Put32(b, which == 0 ? 0 : 1);
    Test_Put32(b, 0);
    Test_Put32(b, 1);
    Test_Put32(b, 1);
    if (which == 1) {
      Test_Put32(b, 0);
      Test_Put32(b, 2);
      Test_Put32(b, 0);
      b.push_back(1);
      b.push_back(2);
    }
    Test_Put32(b, which == 0 ? 0x7FFFFFFF : 0);
    EXPECT_EQ(3, Test_LoadSection(b, Sig_LoadSection, 0x3850)) << which;
  }
}

// A schedule whose last byte is 0 but whose group never ends would lead the
// schedule readers (which walk it by its end marks) past its block: the
// section is refused, in today's form and in the oldest one.
TEST_F(SigTest, ASchedulesGroupCutShortRefusesTheSection) {
  const u8 good[] = {3, 6, 30, 254, 255, 0};
  const u8 cut[] = {3, 6, 30, 30, 30, 0};
  SignalInstallationData d = {};
  d.Limit = 1, d.Maximum = 2, d.Kind = 1, d.Duration = 60;
  d.Schedule = good, d.ScheduleBytes = sizeof good;
  std::memcpy(d.Name, u"Yard", 10);
  ASSERT_EQ(0, Sig_SetInstallation(Sig_CreateInstallation(0), &d));
  const Bytes saved = Test_SaveSection(Sig_SaveSection);
  // The good schedule's bytes are found in the saved section and overwritten by the cut ones in a
  // copy. The untouched section still loads; the copy is refused.
  auto at = std::search(saved.begin(), saved.end(), std::begin(good), std::end(good));
  ASSERT_NE(saved.end(), at);
  Bytes today = saved;
  std::copy(std::begin(cut), std::end(cut), today.begin() + (at - saved.begin()));
  ASSERT_EQ(0, Test_LoadSection(saved, Sig_LoadSection, 0x3850));
  EXPECT_EQ(3, Test_LoadSection(today, Sig_LoadSection, 0x3850));

  // Version 14000 (as in the test below): the stored bytes and a final 0.
  Bytes old;
  Test_Put16(old, 0x4953);
  Test_Put16(old, 0);
  Test_Put16(old, 1);
  Test_Put16(old, 7);
  for (u8 c : {0, 0, 0, 0, 0, 1, 0, 3, 2}) old.push_back(c);
  Test_Put16(old, 0);
  old.push_back(1);
  Test_Put16(old, 5);
  Test_Put16(old, 2);
  Test_Put16(old, 0);
  // Each copy of the hand-built 14000 form appends the first five bytes of one schedule, leaving
  // off the final 0.
  for (const u8* bytes : {good, cut}) {
    Bytes b = old;
    for (int i = 0; i < 5; ++i) b.push_back(bytes[i]);
    EXPECT_EQ(bytes == good ? 0 : 3, Test_LoadSection(b, Sig_LoadSection, 14000)) << (bytes == good ? "good" : "cut");
  }
}

// Old files give the elements of an installation free ids as they come; an
// installation read later under such an id takes it, and the element moves
// on: ids are shared by both kinds, and the section saved then reads again.
TEST_F(SigTest, AnOldInstallationTakesItsIdFromAnElementReadBeforeIt) {
  ASSERT_TRUE(Grid_SetCell(5, 5, 0, CellCode(298)));
  Bytes b;
  Test_Put16(b, 0x4953);
  Test_Put16(b, 0);
  // Two installations in the 14346 form. Only the first has an element, and that element is read
  // before installation 2.
  Test_Put32(b, 2);  // installations
  for (u32 id : {1u, 2u}) {
    Test_Put32(b, id);
    Test_Put32(b, id == 1 ? 1 : 0);  // elements
    b.push_back(0);
    for (u32 w : {0u, 0u, 2u, 1u}) Test_Put32(b, w);  // flags, count, maximum, limit
    if (id == 1) {
      for (u32 w : {0x80u, 5u, 5u, 2u}) Test_Put32(b, w);  // flags, x, y, state
    }
  }
  ASSERT_EQ(0, Test_LoadSection(b, Sig_LoadSection, 14346));
  const SignalElement* e = Sig_FindElementAt(5, 5, 0, 1);
  ASSERT_TRUE(e);
  // Installation 2 gets id 2 and the element ends on another id, under which it is still found.
  EXPECT_NE(2u, e->Id);
  EXPECT_TRUE(Sig_FindInstallation(2));
  EXPECT_EQ(e, Sig_FindElementById(e->Id));
  // Saved in today's form, the section loads as 0x3850 and saves to the same bytes.
  const Bytes saved = Test_SaveSection(Sig_SaveSection);
  ASSERT_EQ(0, Test_LoadSection(saved, Sig_LoadSection, 0x3850));
  EXPECT_EQ(saved, Test_SaveSection(Sig_SaveSection));
}

TEST_F(SigTest, OldSectionConvertsCellsAndBuildsConditions) {
  // Version 14346: "SI", a skipped word, u32 count; one installation with
  // two elements: a main signal (old 328, style to convert) and a counter
  // (old 296..303), then a third element on the counter's cell, dropped.
  ASSERT_TRUE(Grid_SetCell(5, 5, 0, CellCode(0x4000 | 290)));
  ASSERT_TRUE(Grid_SetCell(6, 5, 0, CellCode(298)));
  Bytes b;
  Test_Put16(b, 0x4953);
  Test_Put16(b, 0);
  Test_Put32(b, 1);   // installations
  Test_Put32(b, 40);  // id
  Test_Put32(b, 3);   // elements
  b.push_back(0);     // skipped
  Test_Put32(b, 2);   // flags: count the amount passed
  Test_Put32(b, 0);
  Test_Put32(b, 2);
  Test_Put32(b, 1);
  auto element = [&b](i32 x, u32 state, std::vector<u16> rule = {}) {
    Test_Put32(b, 0x80 | (rule.empty() ? 0 : 1));  // flags: bit 7, a rule list
    Test_Put32(b, u32(x));
    Test_Put32(b, 5);
    Test_Put32(b, state);
    if (rule.empty()) return;
    Test_Put32(b, u32(rule.size()));
    for (u16 w : rule) Test_Put16(b, w);
  };
  element(5, 1);
  // Its rule in the old pair form: line 7 from 6:00 to 8:00.
  element(6, 2, {7, 0x8000, 0x0600, 0x0800});
  element(6, 2);
  // A depot place whose condition begins with installation 40. Loading the section sets option bit
  // 2 on it.
  DepotPlace place = {};
  place.X = place.Y = 50;
  place.Number = 1;
  place.CondCount = 1;
  place.Cond[0] = 40;
  ASSERT_EQ(0, Dep_InsertPlace(1, u"Depot", u"D", &place));
  ASSERT_EQ(0, Test_LoadSection(b, Sig_LoadSection, 14346));
  DepotPlaceInfo info;
  ASSERT_EQ(0, Dep_GetPlace(1, 1, &info));
  EXPECT_EQ(2u, info.Options & 2) << "the place whose condition begins with the installation is marked";
  EXPECT_EQ(1u, Sig_GetInstallationCount());
  EXPECT_EQ(2u, Sig_GetElementCount(nullptr)) << "the element on the same cell as the one before is dropped";
  // 290 + 104 = 394, with bit 14 kept; 298 + 96 = 394.
  EXPECT_EQ(0x4000 | 394, Grid_GetCell(5, 5, 0)) << "288..295 move by 104, bit 14 kept";
  EXPECT_EQ(394, Grid_GetCell(6, 5, 0)) << "296..303 move by 96";
  const SignalElement* first = Sig_FindElementAt(5, 5, 0, 1);
  ASSERT_TRUE(first);
  EXPECT_EQ(SIG_TYPE_TEN_STATE, first->Type);
  ASSERT_EQ(1, first->List1Count);
  // The first element comes from 290, so it counts 40 out (-40). The second comes from 298, within
  // 296..303, so it counts 40 in.
  EXPECT_EQ(-40, first->List1[0]) << "type 10 counts out unless the old cell was 296..303";
  const SignalElement* second = Sig_FindElementAt(6, 5, 0, 1);
  ASSERT_TRUE(second);
  EXPECT_EQ(40, second->List1[0]);
  // The stored state 2 plus 3 gives 5.
  EXPECT_EQ(5u, second->State) << "style + 3";
  EXPECT_EQ(SIG_F_COUNT_AMOUNT | 1u, second->Flags) << "flag 2 of the installation; bit 7 cleared";
  EXPECT_EQ(std::vector<u32>({1, 7, 0x8000, 1, 0x7F060000u, 0x7F080100u}),
            std::vector<u32>(second->Rules, second->Rules + second->RuleCount))
      << "the old rule converted with its window";
  wch name[SIG_NAME_UNITS];
  Sig_GetInstallationName(40, name);
  EXPECT_EQ(wstr(u"I40"), wstr(name)) << "default names after the section";
  EXPECT_EQ(2, Sig_FindInstallation(40)->Maximum);
}

TEST_F(SigTest, OldestSectionFormWithItsSchedule) {
  // Version 14000: u16 count and id, element counts as four bytes, the
  // counts as bytes, a schedule of u16 length (its first byte a placeholder)
  // and minutes, the element's flags as u16 and positions as two u16.
  ASSERT_TRUE(Grid_SetCell(9, 9, 0, CellCode(312)));
  Bytes b;
  Test_Put16(b, 0x4953);
  Test_Put16(b, 0);
  Test_Put16(b, 1);
  Test_Put16(b, 7);
  for (u8 c : {1, 0, 0, 0}) b.push_back(c);
  b.push_back(0);
  for (u8 c : {1, 0, 3, 2}) b.push_back(c);  // flags: a schedule; count, maximum, limit
  Test_Put16(b, 0);
  b.push_back(1);     // kind
  Test_Put16(b, 5);   // stored bytes
  Test_Put16(b, 2);   // minutes
  Test_Put16(b, 0);
  Test_Put16(b, 0x8000);  // element flags: bit 7
  Test_Put16(b, 9);
  Test_Put16(b, 9);
  for (u8 c : {0x55, 10, 0, 254, 255}) b.push_back(c);
  ASSERT_EQ(0, Test_LoadSection(b, Sig_LoadSection, 14000));
  SignalInstallationData out;
  ASSERT_EQ(SIG_FREE, Sig_EnumInstallations(7, &out, nullptr));
  EXPECT_EQ(3, out.Maximum);
  EXPECT_EQ(2, out.Limit);
  // The two stored minutes become 120 seconds.
  EXPECT_EQ(120u, out.Duration);
  // The loaded schedule is one byte longer: the placeholder first byte becomes 127 and a final 0
  // is appended.
  ASSERT_EQ(6, out.ScheduleBytes);
  const u8 want[] = {127, 10, 0, 254, 255, 0};
  EXPECT_EQ(0, std::memcmp(want, out.Schedule, 6));
  // The old cell code 312 becomes 440, which is kMainClear.
  EXPECT_EQ(440, Grid_GetCell(9, 9, 0));
  const SignalElement* e = Sig_FindElementAt(9, 9, 0, 0);
  ASSERT_TRUE(e);
  EXPECT_EQ(SIG_TYPE_MAIN, e->Type);
  EXPECT_EQ(42u, e->State);
  ASSERT_EQ(1, e->TokenCount);
  // The element's condition is built from its installation: one token, id 7.
  EXPECT_EQ(7u, e->Tokens[0]);
  EXPECT_EQ(0, e->List1Count) << "a main signal with bit 7 counts nothing";
  EXPECT_EQ(0u, e->Flags);
}

TEST_F(SigTest, OldestFilesGiveIdsToInstallationsWithoutOne) {
  // Before 13573: an id 0 takes a new id, a repeated id moves the
  // installation read first to a new one; element flags are one byte.
  ASSERT_TRUE(Grid_SetCell(9, 9, 0, CellCode(312)));
  ASSERT_TRUE(Grid_SetCell(11, 9, 0, CellCode(312)));
  Bytes b;
  Test_Put16(b, 0x4953);
  Test_Put16(b, 0);
  Test_Put16(b, 3);
  auto installation = [&b](u16 id, i32 elementX) {
    Test_Put16(b, id);
    for (u8 c : {u8(elementX >= 0 ? 1 : 0), u8(0), u8(0), u8(0)}) b.push_back(c);
    b.push_back(0);
    for (u8 c : {0, 0, 1, 1}) b.push_back(c);
    Test_Put16(b, 0);
    if (elementX < 0) return;
    b.push_back(0x80);
    Test_Put16(b, u16(elementX));
    Test_Put16(b, 9);
  };
  // Two records carry id 5 and one carries 0; the section is loaded as version 13500.
  installation(5, -1);
  installation(5, 9);
  installation(0, 11);
  ASSERT_EQ(0, Test_LoadSection(b, Sig_LoadSection, 13500));
  ASSERT_EQ(3u, Sig_GetInstallationCount());
  ASSERT_EQ(2u, Sig_GetElementCount(nullptr));
  std::vector<u32> ids;
  // Installation and element ids are collected together so that every pair can be compared.
  for (const SignalInstallation* a = Sig_FirstInstallation(); a; a = a->Next) ids.push_back(a->Id);
  for (const SignalElement* e = Sig_FirstElement(); e; e = e->Next) ids.push_back(e->Id);
  for (size_t i = 0; i < ids.size(); ++i)
    for (size_t k = i + 1; k < ids.size(); ++k) EXPECT_NE(ids[i], ids[k]) << "ids are never shared";
  // The element of the second id-5 record keeps token 5, while the third record's element names a
  // newly given id.
  EXPECT_EQ(5u, Sig_FindElementAt(9, 9, 0, 0)->Tokens[0]) << "the repeated id stays with the later one";
  const u32 third = Sig_FindElementAt(11, 9, 0, 0)->Tokens[0];
  EXPECT_TRUE(Sig_FindInstallation(third));
  EXPECT_NE(5u, third);
}

TEST_F(SigTest, OrphanTilesBecomeTrackOnEveryLevel) {
  struct {
    i32 level;
    u32 code, track;
  } cases[] = {{0, 305, 1}, {-1, 290, 0}, {-4, 0x4000 | 300, 0x4000 | 2}, {-2, 0x1000 | 437, 0x1000 | 2}};
  i32 x = 2;
  // Four signal tiles without elements are placed on levels 0, -1, -4 and -2, and one counter with
  // its element goes at the next x.
  for (auto& c : cases) ASSERT_TRUE(Grid_SetCell(x++, 3, c.level, CellCode(c.code)));
  ASSERT_TRUE(Grid_SetCell(x, 3, 0, CellCode(kCounter)));
  ASSERT_EQ(0, Sig_CreateElement(x, 3, 0, 0, kCounter));
  // The result counts the converted cells. The track codes keep bit 14 (0x4000) and 0x1000 from
  // the tiles they replace.
  EXPECT_EQ(4, Sig_RemoveOrphanSignalTiles());
  x = 2;
  for (auto& c : cases) EXPECT_EQ(c.track, Grid_GetCell(x++, 3, c.level)) << c.code;
  EXPECT_EQ(kCounter, Grid_GetCell(x, 3, 0)) << "a cell with its element stays";
}

TEST_F(SigTest, StylesReplacedInABox) {
  struct {
    i32 x;
    u32 code, state;
  } cells[] = {{2, kCounter, 4}, {3, kCounter, 1}, {4, kCounter | 1, 5}, {30, kCounter, 4}};
  // The states are 4 and 1 at kCounter, 5 at kCounter | 1, and 4 at x 30.
  for (auto& c : cells) {
    ASSERT_TRUE(Grid_SetCell(c.x, 2, 0, CellCode(c.code)));
    ASSERT_EQ(0, Sig_CreateElement(c.x, 2, 0, c.state, c.code));
  }
  // Group 3..5 moves to the same place in group 6..8; the direction mask
  // leaves out the cell facing direction 1, the box the one at x 30.
  EXPECT_EQ(1, Sig_RemapStatesInBox(0, 0, 0, 10, 10, 0, 10, 0, 1, kCounter, 0, 6, 3));
  EXPECT_EQ(7u, Sig_GetElementField(2, 2, 0));
  EXPECT_EQ(1u, Sig_GetElementField(3, 2, 0)) << "not in the group";
  EXPECT_EQ(5u, Sig_GetElementField(4, 2, 0)) << "not in the direction mask";
  EXPECT_EQ(4u, Sig_GetElementField(30, 2, 0)) << "outside the box";
  // The state 7 moves on to 9. From 9 the next shift would give 12, beyond the counter's range of
  // 0..11, so nothing changes and 0 is returned.
  EXPECT_EQ(1, Sig_RemapStatesInBox(0, 0, 0, 10, 10, 0, 10, 1, 3, kCounter, 0, 9, 6)) << "exact";
  EXPECT_EQ(9u, Sig_GetElementField(2, 2, 0));
  EXPECT_EQ(0, Sig_RemapStatesInBox(0, 0, 0, 10, 10, 0, 10, 1, 3, kCounter, 0, 12, 9)) << "beyond the style range";
  // Arguments the function rejects return -1, including the code 16384, which has no signal type.
  EXPECT_EQ(-1, Sig_RemapStatesInBox(0, 0, 0, 10, 10, 0, 5, 0, 255, kCounter, 0, 0, 0));
  EXPECT_EQ(-1, Sig_RemapStatesInBox(0, 0, 0, 10, 10, 0, 10, 0, 255, 16384, 0, 0, 0));
}

// ---------------------------------------------------------------- the renderer's questions

TEST_F(SigTest, RendererStateQueries) {
  // M is fixed and holds state 7. The counter at (4, 2) holds state 8, which the map query
  // returns, while a cell without an element gives 6.
  const u32 a = Inst("A");
  SignalElementData d = Data("M", SIG_TYPE_MAIN, {a});
  d.Flags = SIG_F_FIXED;
  Element(2, 2, kMainClear, d, 7);
  ASSERT_TRUE(Grid_SetCell(4, 2, 0, CellCode(kCounter)));
  ASSERT_EQ(0, Sig_CreateElement(4, 2, 0, 8, kCounter));
  EXPECT_EQ(8, Map_PieceStateAt(4, 2, 0, nullptr, kCounter));
  EXPECT_EQ(6, Map_PieceStateAt(5, 2, 0, nullptr, kCounter)) << "no element";
  // A fixed element shows a generic picture unless the option asks for its state.
  const u32 c = Sig_CodeClass(SIG_TYPE_MAIN, 7);
  // The class bits pick the generic picture, 243, 242 or 244, that a fixed element shows while no
  // hook asks for its state.
  const i32 generic = (c & 4) ? 243 : !(c & 8) ? 242 : 244;
  EXPECT_EQ(generic, Map_PieceStateAt(2, 2, 0, nullptr, kMainClear));
  EXPECT_EQ(7u, Sig_QueryElementState(2, 2, 0, nullptr, 1, 3)) << "a dialog asks for the state";
  // A hook whose first function returns 1 makes the map show the stored state 7.
  static const SigHooks showState = {[]() { return 1; }, nullptr, nullptr};
  Sig_SetHooks(&showState);
  EXPECT_EQ(7, Map_PieceStateAt(2, 2, 0, nullptr, kMainClear));
  Sig_SetHooks(nullptr);
  struct {
    SigElementType type;
    u32 state, cls;
  } classes[] = {
      {SIG_TYPE_TEN_STATE, 0, 0}, {SIG_TYPE_TEN_STATE, 4, 4}, {SIG_TYPE_TEN_STATE, 5, 8},
      {SIG_TYPE_CROSSING, 0, 1},  {SIG_TYPE_CROSSING, 1, 5},  {SIG_TYPE_CROSSING, 2, 2},
      {SIG_TYPE_CROSSING, 7, 10}, {SIG_TYPE_MAIN, 0, 1},      {SIG_TYPE_MAIN, 1, 5},
      {SIG_TYPE_MAIN, 2, 9},      {SIG_TYPE_MAIN, 3, 2},      {SIG_TYPE_MAIN, 4, 10},
      {SIG_TYPE_MAIN, 5, 6},      {SIG_TYPE_MAIN, 243, 4},    {SIG_TYPE_MAIN, 244, 8},
      {SIG_TYPE_MAIN, 245, 0},    {SIG_TYPE_MAIN, 195, 2},    {SIG_TYPE_DISTANT, 60, 2},
      {SIG_TYPE_COMBINED, 60, 1}, {SIG_TYPE_COMBINED, 48, 2},
  };
  // Each type and state pair is checked against its expected class, one row at a time.
  for (auto& k : classes) EXPECT_EQ(k.cls, Sig_CodeClass(k.type, k.state)) << k.type << "/" << k.state;
}

}  // namespace
