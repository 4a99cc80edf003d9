/*
 * Tests the store of points that take or refuse trains, through its public calls. Each fixture
 * test places points with MakePoint, which runs Rp_Set and then Rp_Edit, and asks for a train's
 * decision through Decide, which wraps Rp_ForTrain. The tests check several things: the order in
 * which type, lists, home place and one-shot flags decide; that every output is written; the
 * question hook for a user-driven train; the result codes of the editing and list calls; the
 * section reader and writer, including older versions; the clipboard round trip; and the question
 * dialog's description. TearDown clears the hooks so no test leaves its hooks to the next.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/dfw.h"
#include "dialogs/rpdlg.h"
#include "model/grid.h"
#include "model/line.h"
#include "model/pointobj.h"
#include "operation/rprun.h"
#include "operation/trn.h"
#include "shell/ewin.h"
#include "shell/wire.h"
#include "tests/pointobj_fixture.h"
#include "tests/test_util.h"
#include "render/disp.h"

namespace {

// A saved section as raw bytes, compared whole to show that a reload writes exactly what was read.
typedef std::vector<u8> Bytes;

// The harness's clipboard lines: tests read the copied lines from it and also write malformed
// input into it directly before a paste.
std::vector<wstr>& g_clip = Test_ClipLines();

// What the question hook saw and answers.
RpQuestion g_asked;
// Reset in SetUp for each test; g_answer is what Ask hands back as the user's answer.
int g_askCount, g_answer, g_stops;
// Question hook: keeps a copy of the question so the test can check its TakeOffered, Default and
// Text afterwards, counts the call and returns the scripted answer.
int Ask(const RpQuestion* q) {
  g_asked = *q;
  ++g_askCount;
  return g_answer;
}
// Counted so the test can show that only the RP_ANSWER_STOP_SIMULATION answer triggers it, exactly
// once.
void StopSimulation(void) { ++g_stops; }

class RpTest : public PointObjectTest {
 protected:
  void InitStore() override { Rp_Init(); }
  void ClearStore() override { Rp_Clear(); }
  void SetUp() override {
    PointObjectTest::SetUp();
    // A failed base setup leaves no store or lines to build the train on.
    if (HasFatalFailure()) return;
    // Three vehicles matter in the question test: with one vehicle, take is not offered.
    train = Trn_AllocRecord(2, 3);
    ASSERT_NE(nullptr, train);
    train->CurLine = train->Line = lineA;
    train->Number = 7;
    train->VehicleCount = 3;
    g_askCount = g_stops = 0;
    g_answer = 0;
  }
  // The hooks are cleared here as well as reset by SetUp's counters, so a hook installed by one
  // test never answers in another.
  void TearDown() override {
    Trn_FreeRecord(train);
    const RpHooks none = {nullptr, nullptr};
    Rp_SetHooks(&none);
    PointObjectTest::TearDown();
  }
  // A point of the type at x, direction bit 2, result value 0x40 and
  // values 2..5 = 2, 30, 15, 4, with the lists given.
  void MakePoint(i32 x, u32 type, u32 flags, const std::vector<u32>& l1, const std::vector<u32>& l2,
                 const std::vector<u32>& l3, const std::vector<u32>& l4) {
    // Rp_Set takes x, y, level, kind, direction mask and type; the kind given here is 1.
    ASSERT_EQ(0, Rp_Set(x, 5, 0, 1, 0x2, type));
    // The words hold lists 1 to 4 in order, but Rp_Edit takes their sizes from list 4 down to list
    // 1; swapping either order would split the words at the wrong places.
    std::vector<u32> words = l1;
    words.insert(words.end(), l2.begin(), l2.end());
    words.insert(words.end(), l3.begin(), l3.end());
    words.insert(words.end(), l4.begin(), l4.end());
    ASSERT_EQ(0, Rp_Edit(x, 5, 0, words.data(), flags, 30, 15, 4, 2, 0x40, u32(l4.size()), u32(l3.size()),
                         u32(l2.size()), u32(l1.size())));
  }
  // Each output is preset to 99, so a path that forgets to write one shows up as 99 rather than a
  // plausible zero.
  u32 Decide(i32 x, u32 dir = 0x2, u32* line = nullptr) {
    u32 tv = 99, v2 = 99, v3 = 99, v4 = 99, v5 = 99;
    // Rp_ForTrain takes value 4's pointer before value 3's.
    const u32 r = Rp_ForTrain(train, x, 5, 0, &tv, &v2, &v4, &v3, &v5, dir);
    if (line) *line = tv;
    return r;
  }
  TrainRec* train = nullptr;
};

// A take answers the result value 0x40 with bit 0 set, giving 0x41; a refusal answers 0. Home
// place 9 still matches list 4's entry {4, 0}, so that point takes before list 1 can refuse.
TEST_F(RpTest, DecisionOrder) {
  const std::vector<u32> onlyA = {1, lineA, 0}, onlyB = {1, lineB, 0};
  const std::vector<u32> switchToB = {1, lineA, LIN_OPT_SWITCH_LINE, lineB};
  // Place lists hold a depot and a place number, here depot 4 with place 2 or place 0.
  const std::vector<u32> place3 = {4, 2}, place4 = {4, 0};
  MakePoint(1, RP_TYPE_REFUSE, 0, {}, {}, {}, {});
  MakePoint(2, RP_TYPE_TAKE, 0, {}, {}, {}, {});
  MakePoint(3, RP_TYPE_TAKE, 0, onlyA, {}, {}, {});
  MakePoint(4, RP_TYPE_REFUSE, 0, onlyB, switchToB, {}, {});
  MakePoint(5, RP_TYPE_TAKE, 0, onlyA, {}, place3, place4);
  MakePoint(6, RP_TYPE_REFUSE, 0, onlyA, {}, {}, place4);
  // The one-shot flags are used up by the decision that obeys them, so the second case at the same
  // x sees the point's ordinary behaviour.
  MakePoint(7, RP_TYPE_TAKE, RP_F_REFUSE_NEXT, {}, {}, {}, {});
  MakePoint(8, RP_TYPE_REFUSE, RP_F_TAKE_NEXT, onlyA, {}, {}, {});
  struct Case {
    const char* what;
    i32 x;
    u32 dir;
    u16 homeDepot, homePlace;
    u32 expected, line;
  } cases[] = {
      {"no point", 20, 0x2, 0, 0, 0, 0},
      {"a direction outside the mask", 2, 0x1, 0, 0, 0, 0},
      {"type 31 refuses when list 2 does not hold", 1, 0x2, 0, 0, 0, 0},
      {"type 32 takes when list 2 does not hold", 2, 0x2, 0, 0, 0x41, 0},
      {"list 1 holds: refused", 3, 0x2, 0, 0, 0, 0},
      {"list 2 holds: taken, with the line to switch to", 4, 0x2, 0, 0, 0x41, 0},
      {"home place in list 3 beats list 4", 5, 0x2, 4, 2, 0, 0},
      {"home place in list 4 is taken before list 1", 6, 0x2, 4, 9, 0x41, 0},
      {"refuse once", 7, 0x2, 0, 0, 0, 0},
      {"then as usual", 7, 0x2, 0, 0, 0x41, 0},
      {"take once without conditions", 8, 0x2, 0, 0, 0x41, 0},
      {"then list 1 refuses again", 8, 0x2, 0, 0, 0, 0},
  };
  // The cases must run in table order, because the one-shot cases depend on the case before them.
  for (const Case& c : cases) {
    train->HomeDepot = c.homeDepot;
    train->HomePlace = c.homePlace;
    u32 line = 99;
    EXPECT_EQ(c.expected, Decide(c.x, c.dir, &line)) << c.what;
  }
  // Point 4 again: list 2 takes, and the line out is lineB, the word after LIN_OPT_SWITCH_LINE.
  u32 line = 0;
  train->HomeDepot = 0;
  ASSERT_EQ(0x41u, Decide(4, 0x2, &line));
  EXPECT_EQ(lineB, line);
}

// With no point at x 20, or a direction outside the mask 0x2, all values come back 0. Only the
// found point copies 2, 30, 15 and 4. The line out stays 0 because the point's lists are empty.
TEST_F(RpTest, EveryOutIsSetOnEveryPath) {
  MakePoint(1, RP_TYPE_REFUSE, 0, {}, {}, {}, {});
  for (i32 x : {1, 20}) {
    for (u32 dir : {0x1u, 0x2u}) {
      u32 tv = 99, v2 = 99, v3 = 99, v4 = 99, v5 = 99;
      Rp_ForTrain(train, x, 5, 0, &tv, &v2, &v4, &v3, &v5, dir);
      const bool found = x == 1 && dir == 0x2;
      EXPECT_EQ(0u, tv);
      EXPECT_EQ(found ? 2u : 0u, v2);
      EXPECT_EQ(found ? 30u : 0u, v3);
      EXPECT_EQ(found ? 15u : 0u, v4);
      EXPECT_EQ(found ? 4u : 0u, v5);
    }
  }
}

// The first decision shows that a train without TRN_USER_DRIVEN is decided without asking.
TEST_F(RpTest, TheUserWhoDrivesIsAsked) {
  const RpHooks hooks = {Ask, StopSimulation};
  Rp_SetHooks(&hooks);
  MakePoint(2, RP_TYPE_TAKE, 0, {}, {}, {}, {});
  EXPECT_EQ(0x41u, Decide(2));
  EXPECT_EQ(0, g_askCount);
  train->StateFlags |= TRN_USER_DRIVEN;
  struct Case {
    int answer;
    u32 vehicles;
    u32 expected;
    int takeOffered, proposal;
  } cases[] = {
      {RP_ANSWER_REFUSE, 3, 0, 1, RP_ANSWER_RESULT},
      {RP_ANSWER_TAKE, 3, 0x101, 1, RP_ANSWER_RESULT},
      {RP_ANSWER_RESULT, 3, 0x40, 1, RP_ANSWER_RESULT},
      {RP_ANSWER_STOP_SIMULATION, 3, RP_WAIT, 1, RP_ANSWER_RESULT},
      {0, 3, 0x41, 1, RP_ANSWER_RESULT},
      {RP_ANSWER_TAKE, 1, 0x40, 0, RP_ANSWER_TAKE},
  };
  // Refuse gives 0, take gives 0x101, result gives the bare 0x40, stop gives RP_WAIT, and answer 0
  // leaves the decision 0x41. With one vehicle, take is not offered and the proposal becomes take,
  // whose answer then gives 0x40.
  for (const Case& c : cases) {
    g_answer = c.answer;
    train->VehicleCount = c.vehicles;
    EXPECT_EQ(c.expected, Decide(2)) << c.answer;
    EXPECT_EQ(c.takeOffered, g_asked.TakeOffered) << c.answer;
    EXPECT_EQ(c.proposal, g_asked.Default) << c.answer;
    // Every question carries the same text number, whatever the answer or vehicle count.
    EXPECT_EQ(15523u, g_asked.Text);
  }
  EXPECT_EQ(1, g_stops);
}

// Deleting a missing point returns 0 without marking the layout modified. Editing a missing point
// returns 2, and editing with all-zero values returns 3, leaving the values Rp_Set gave, 30 and
// 15.
TEST_F(RpTest, ResultCodesOfSetEditDeleteAndLists) {
  Ewin_ClearModified();
  EXPECT_EQ(0, Rp_Delete(1, 5, 0));
  EXPECT_FALSE(Ewin_IsModified());
  EXPECT_EQ(2, Rp_Edit(1, 5, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
  ASSERT_EQ(0, Rp_Set(1, 5, 0, 2, 0x2, 5));
  EXPECT_TRUE(Ewin_IsModified());
  EXPECT_EQ(3, Rp_Edit(1, 5, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
  u32 v3 = 0, v4 = 0, v5 = 9, v2 = 9, rv = 9;
  // The selector is the last argument: 1, 2, 4 and 5 give lists 1 to 4, and 3 gives 0 here. The
  // value outputs are filled on the same call.
  EXPECT_EQ(0u, Rp_GetList(1, 5, 0, &v3, &v4, &v5, &v2, &rv, nullptr, 1));
  EXPECT_EQ(30u, v3);
  EXPECT_EQ(15u, v4);
  EXPECT_EQ(0u, v5 + v2 + rv);
  MakePoint(1, RP_TYPE_TAKE, RP_F_FLAGGED, {1, lineA, 0}, {1, lineB, 0}, {4, 2}, {5, 0, 6, 1});
  EXPECT_EQ(1u, Rp_Count());
  const u32* list = nullptr;
  EXPECT_EQ(3u, Rp_GetList(1, 5, 0, nullptr, nullptr, nullptr, nullptr, nullptr, &list, 2));
  EXPECT_EQ(lineB, list[1]);
  EXPECT_EQ(4u, Rp_GetList(1, 5, 0, nullptr, nullptr, nullptr, nullptr, nullptr, &list, 5));
  EXPECT_EQ(6u, list[2]);
  EXPECT_EQ(0u, Rp_GetList(1, 5, 0, nullptr, nullptr, nullptr, nullptr, nullptr, &list, 3));
  // With flagged shunting points not shown, as the settings may choose.
  Disp_SetOptRangp(0);
  // With the last argument 0, the flagged point answers 101 in place of its kind 1. With 1 it
  // answers the stored kind. A cell without a point answers 0.
  EXPECT_EQ(101u, Rp_GetKind(1, 5, 0, 0));
  EXPECT_EQ(1u, Rp_GetKind(1, 5, 0, 1));
  EXPECT_EQ(0u, Rp_GetKind(2, 5, 0, 1));
  // List 1 held only lineA and becomes empty. List 2 and the place list keep their words.
  Rp_RemoveLineId(lineA);
  EXPECT_EQ(0u, Rp_GetList(1, 5, 0, nullptr, nullptr, nullptr, nullptr, nullptr, &list, 1));
  EXPECT_EQ(3u, Rp_GetList(1, 5, 0, nullptr, nullptr, nullptr, nullptr, nullptr, &list, 2));
  EXPECT_EQ(lineB, list[1]);
  EXPECT_EQ(2u, Rp_GetList(1, 5, 0, nullptr, nullptr, nullptr, nullptr, nullptr, &list, 4));
  // lineA is added beside lineB, so list 2 grows from 3 to 4 words; list 4 keeps its 4 words,
  // still starting with 5.
  EXPECT_EQ(0, Rp_AddLineIdBeside(lineA, lineB));
  EXPECT_EQ(4u, Rp_GetList(1, 5, 0, nullptr, nullptr, nullptr, nullptr, nullptr, &list, 2));
  EXPECT_EQ(4u, Rp_GetList(1, 5, 0, nullptr, nullptr, nullptr, nullptr, nullptr, &list, 5));
  EXPECT_EQ(5u, list[0]);
  // Deleting depot 4's place 2 empties list 3, which held only that place, and leaves list 4 as it
  // was.
  Rp_OnDepotPlaceDeleted(4, 2);
  EXPECT_EQ(0u, Rp_GetList(1, 5, 0, nullptr, nullptr, nullptr, nullptr, nullptr, &list, 4));
  EXPECT_EQ(4u, Rp_GetList(1, 5, 0, nullptr, nullptr, nullptr, nullptr, nullptr, &list, 5));
  EXPECT_EQ(5u, list[0]);
  i32 x = -1, y = 0, level = 0;
  // The first search finds the point, returns 2 and writes its cell into x, y and level. Repeating
  // it with only x reset returns 0.
  EXPECT_EQ(2, Rp_FindNextWithLine(lineA, 0, 0, 0, 9, 9, 0, &x, &y, &level));
  x = -1;
  EXPECT_EQ(0, Rp_FindNextWithLine(lineA, 0, 0, 0, 9, 9, 0, &x, &y, &level));
  // Deleting an existing point returns 1, against 0 for a missing one.
  EXPECT_EQ(1, Rp_Delete(1, 5, 0));
  struct Code {
    u32 code;
    int is;
    u32 high;
  } codes[] = {{192, 1, 3}, {199 | 0x4000, 1, 3}, {6144 + 192, 1, 0}, {191, 0, 0}, {200, 0, 0}, {0x8000 | 192, 0, 0}};
  // Codes 192 and 199 are accepted, with or without 0x4000, and so is 6144 + 192, though with high
  // part 0. Codes 191 and 200 are rejected, as is 192 with 0x8000.
  for (const Code& c : codes) {
    u32 lo = 9, hi = 9;
    EXPECT_EQ(c.is, Rp_IsCode(c.code, &lo, &hi)) << c.code;
    if (c.is) {
      EXPECT_EQ(c.high, hi) << c.code;
    }
  }
}

// Three points are saved, reloaded at version 0x3850 and saved again. Iterating from x -1 yields
// the point set last, at x 3 with type 7. Iterating from x -2 yields the refusing point at x 2.
TEST_F(RpTest, SectionKeepsTheFileOrderAndReadsOlderForms) {
  MakePoint(1, RP_TYPE_TAKE, 0, {1, lineA, 0}, {}, {}, {4, 0});
  MakePoint(2, RP_TYPE_REFUSE, 0, {}, {}, {}, {});
  ASSERT_EQ(0, Rp_Set(3, 5, -2, 3, 0x81, 7));
  const Bytes first = Test_SaveSection(Rp_SaveSection);
  ASSERT_EQ(0, Test_LoadSection(first, Rp_LoadSection, 0x3850));
  EXPECT_EQ(3u, Rp_Count());
  // The reader keeps the order, so a reload writes the same bytes.
  EXPECT_EQ(first, Test_SaveSection(Rp_SaveSection));
  i32 x = -1, y = 0, level = 0;
  EXPECT_EQ(7u, Rp_Iterate(&x, &y, &level, nullptr, nullptr));
  EXPECT_EQ(3, x);
  x = -2;
  EXPECT_EQ(u32(RP_TYPE_REFUSE), Rp_Iterate(&x, &y, &level, nullptr, nullptr));
  EXPECT_EQ(2, x);

  // The cell at 9, 9 carries a point code, so the records built below sit on a point cell.
  Grid_SetCell(9, 9, 0, 192 + 3);
  // Builds one record at 9, 9 of type 32 for a given file version. Below 14337 it has a spare
  // word. Below 14343 it has three old words, and otherwise mask 0x10. From 14344 on it has a
  // 32-bit kind 2. Then come four counts, only the first nonzero, the flags, result 0x41, values
  // 10 to 13 and any list words.
  auto old = [](u16 version, u32 counts, std::vector<u16> words = {}) {
    Bytes b;
    Test_Put16(b, 0x5052);
    Test_Put32(b, 1);
    Test_Put16(b, 9);
    Test_Put16(b, 9);
    b.push_back(32);
    if (version < 14337) Test_Put16(b, 0);
    if (version < 14343) Test_Put16(b, 1), Test_Put16(b, 2), Test_Put16(b, 3);
    else Test_Put16(b, 0x10);
    if (version >= 14344) Test_Put32(b, 2);
    for (int i = 0; i < 4; ++i) Test_Put16(b, i == 0 ? counts : 0);
    Test_Put16(b, 0);      // flags
    Test_Put16(b, 0x41);   // result value
    for (int i = 0; i < 4; ++i) Test_Put16(b, 10 + i);
    for (u16 w : words) Test_Put16(b, w);
    return b;
  };
  // The four counts of 0x40000000 each claim more list words than a record could hold; the load
  // returns 3.
  Bytes hugeCount;
  Test_Put32(hugeCount, 0x50474E52);
  Test_Put32(hugeCount, 1);
  Test_Put16(hugeCount, 1);
  Test_Put16(hugeCount, 1);
  hugeCount.push_back(0);
  hugeCount.push_back(32);
  Test_Put16(hugeCount, 1);
  Test_Put32(hugeCount, 0);
  for (int i = 0; i < 4; ++i) Test_Put32(hugeCount, 0x40000000u);
  for (int i = 0; i < 6; ++i) Test_Put32(hugeCount, 0);  // flags, result value, values 2..5
  // A point count one past RP_MAX is refused before any record is read.
  Bytes tooMany;
  Test_Put32(tooMany, 0x50474E52);
  Test_Put32(tooMany, RP_MAX + 1);
  struct Old {
    const char* what;
    u16 version;
    Bytes bytes;
    int expected;
    u32 count, mask, kind;
  } cases[] = {
      {"before shunting points", 14169, {}, 0, 0, 0, 0},
      {"a spare word and three old words", 14200, old(14200, 0), 0, 1, 0x8, 0},
      {"three old words", 14340, old(14340, 0), 0, 1, 0x8, 0},
      {"a mask, no kind", 14343, old(14343, 0), 0, 1, 0x10, 0},
      {"mask and kind", 14350, old(14350, 0), 0, 1, 0x10, 2},
      {"an old list form", 14350, old(14350, 2, {5, 0x4000}), 3, 0, 0, 0},
      {"an old list form, converted", 14350, old(14350, 3, {5, 0x4000, 6}), 0, 1, 0x10, 2},
      {"an old list above 1200 entries", 14350, old(14350, 1201), 3, 0, 0, 0},
      {"counts past any list", 0x3850, hugeCount, 3, 0, 0, 0},
      {"too many points", 0x3850, tooMany, 3, 0, 0, 0},
  };
  // The loads that succeed show the values read back: value 2 is 10 and value 5 is 13. The older
  // forms get mask 0x8 and kind 0. An old list of count 2 is refused with 3, while count 3
  // converts.
  for (const Old& c : cases) {
    ASSERT_EQ(c.expected, Test_LoadSection(c.bytes, Rp_LoadSection, c.version)) << c.what;
    if (c.expected) continue;
    ASSERT_EQ(c.count, Rp_Count()) << c.what;
    if (!c.count) continue;
    u32 mask = 0;
    i32 px = 9, py = 9, pl = 0;
    EXPECT_EQ(32u, Rp_Iterate(&px, &py, &pl, nullptr, &mask)) << c.what;
    EXPECT_EQ(c.mask, mask) << c.what;
    EXPECT_EQ(c.kind, Rp_GetKind(9, 9, 0, 1)) << c.what;
    u32 v2 = 0, v5 = 0, rv = 0;
    Rp_GetList(9, 9, 0, nullptr, nullptr, &v5, &v2, &rv, nullptr, 1);
    EXPECT_EQ(10u, v2) << c.what;
    EXPECT_EQ(13u, v5) << c.what;
    EXPECT_EQ(0x41u, rv) << c.what;
  }
  // The old entry (line 5, switching to line 6) became a group of its own.
  ASSERT_EQ(0, Test_LoadSection(old(14350, 3, {5, 0x4000, 6}), Rp_LoadSection, 14350));
  const u32* list = nullptr;
  // The converted group is {1, 5, 0x4000, 6}: a leading count 1, then the three old words.
  ASSERT_EQ(4u, Rp_GetList(9, 9, 0, nullptr, nullptr, nullptr, nullptr, nullptr, &list, 1));
  EXPECT_EQ(std::vector<u32>({1, 5, 0x4000, 6}), std::vector<u32>(list, list + 4));
}

// A copy is bracketed by the lines RP_A and RP_E. A paste advances lineNo to the clipboard's line
// count.
TEST_F(RpTest, ClipboardRoundTrip) {
  MakePoint(1, RP_TYPE_TAKE, RP_F_FLAGGED, {1, lineA, 0}, {1, lineB, LIN_OPT_SWITCH_LINE, lineA}, {}, {});
  ASSERT_EQ(0, Rp_Set(2, 5, 0, 3, 0x81, 7));
  const Bytes before = Test_SaveSection(Rp_SaveSection);
  ASSERT_EQ(0, Rp_CopyToClip(0, 0, 0, 9, 9, 0));
  EXPECT_EQ(wstr(u"RP_A"), g_clip.front());
  EXPECT_EQ(wstr(u"RP_E"), g_clip.back());
  Rp_Clear();
  i32 lineNo = 0;
  ASSERT_EQ(0, Rp_PasteFromClip(&lineNo, 0, 0, 0));
  EXPECT_EQ(i32(g_clip.size()), lineNo);
  // The paste pushes each point at the head: pasting the copy of the
  // reloaded list gives the saved order back.
  ASSERT_EQ(0, Test_LoadSection(Test_SaveSection(Rp_SaveSection), Rp_LoadSection, 0x3850));
  g_clip.clear();
  ASSERT_EQ(0, Rp_CopyToClip(0, 0, 0, 9, 9, 0));
  Rp_Clear();
  lineNo = 0;
  ASSERT_EQ(0, Rp_PasteFromClip(&lineNo, 0, 0, 0));
  EXPECT_EQ(before, Test_SaveSection(Rp_SaveSection));
  // A missing end line or a short second line is malformed.
  g_clip = {u"RP_A", u"1,1,0,32,1,0", u"0,0,0,0"};
  lineNo = 0;
  EXPECT_EQ(4, Rp_PasteFromClip(&lineNo, 0, 0, 0));
  g_clip = {u"RP_A", u"1,1,0,32,1,0", u"0,0,0,0,41,0,30,15,0,0"};
  lineNo = 0;
  EXPECT_EQ(4, Rp_PasteFromClip(&lineNo, 0, 0, 0));
}

// The proposal is the 16-bit word at offset 12 of the description, and item 190 holds the text
// number at offset 4. Refuse and stop simulation are never disabled. Take is disabled when not
// offered. Stop following and follow are disabled in opposite cases.
TEST_F(RpTest, TheQuestionDialogOffersWhatTheDecisionAllows) {
  struct Case {
    int takeOffered, following, proposal;
  } cases[] = {{1, 0, RP_ANSWER_RESULT}, {0, 1, RP_ANSWER_TAKE}};
  for (const Case& c : cases) {
    RpQuestion q = {train, 1, 2, 0, 15524, c.takeOffered, c.proposal};
    u8 bytes[RPD_ASK_DESC_SIZE];
    ASSERT_EQ(0, Rpd_BuildAskDesc(&q, c.following, bytes, sizeof bytes));
    EXPECT_EQ(DLG_TITLE, bytes[0]);
    EXPECT_EQ(u32(c.proposal), Dfw_Get16(bytes, 12)) << "the proposal has the focus";
    const u8* text = Dfw_FindDescItem(bytes, 190);
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(15524u, Dfw_Get16(text, 4));
    // A button counts as disabled when its first byte is DLG_CAPTION_DISABLED; a missing item
    // fails the test rather than reading as enabled.
    auto disabled = [&](int answer) {
      const u8* r = Dfw_FindDescItem(bytes, answer);
      EXPECT_NE(nullptr, r) << answer;
      return r && r[0] == DLG_CAPTION_DISABLED;
    };
    EXPECT_FALSE(disabled(RP_ANSWER_REFUSE));
    EXPECT_EQ(!c.takeOffered, disabled(RP_ANSWER_TAKE));
    EXPECT_EQ(!c.following, disabled(RP_ANSWER_STOP_FOLLOWING));
    EXPECT_EQ(c.following != 0, disabled(RP_ANSWER_FOLLOW));
    EXPECT_FALSE(disabled(RP_ANSWER_STOP_SIMULATION));
  }
  // The native build shows no dialog: the question counts as closed and
  // the decision stands.
  RpQuestion q = {train, 1, 2, 0, 15523, 1, RP_ANSWER_TAKE};
  EXPECT_EQ(0, Rpd_Ask(&q));
}

}  // namespace
