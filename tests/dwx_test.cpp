/*
 * Exercises the Dwx point store through its functions, with each test starting from the store that
 * the shared point-object fixture sets up through Dwx_Init and Dwx_Clear. The tests cover the
 * result codes of placing, replacing and deleting points, the case-blind name order and name
 * stepping, generated free names and the DWX_MAX limit, and that a failed replace leaves the old
 * point in place. They also cover train matching by direction mask and rule, the hooks that follow
 * line copies and deletions, section save and load across older file versions, and copy and paste
 * through the clipboard lines.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/dwx.h"
#include "model/grid.h"
#include "model/line.h"
#include "model/rule.h"
#include "model/pointobj.h"
#include "platform/heap.h"
#include "platform/str.h"
#include "shell/wire.h"
#include "tests/pointobj_fixture.h"
#include "tests/test_util.h"

namespace {

typedef std::vector<u8> Bytes;

// A reference bound once to the test clipboard. Assigning to it sets the lines Dwx_PasteFromClip
// reads, and reading it shows what Dwx_CopyToClip wrote.
std::vector<wstr>& g_clip = Test_ClipLines();

class DwxTest : public PointObjectTest {
 protected:
  // Hands the Dwx store to the fixture's init and clear hooks.
  void InitStore() override { Dwx_Init(); }
  void ClearStore() override { Dwx_Clear(); }
  // One group: line A, switch to line B.
  std::vector<u32> SwitchRule() const { return {1, lineA, LIN_OPT_SWITCH_LINE, lineB}; }
};

TEST_F(DwxTest, CreateSetDeleteResultCodes) {
  struct Case {
    const char* what;
    i32 x;
    const char16_t* name;
    int expected;
  } cases[] = {
      {"a new point", 10, u"Alpha", DWX_OK},
      {"another cell", 11, u"Beta", DWX_OK},
      {"empty name", 12, u"   ", DWX_NAME_EMPTY},
      {"a bad character", 12, u"a*b", DWX_NAME_BAD},
      {"too long", 13, u"abcdefghijklmnopq", DWX_NAME_BAD},
      {"a name at another cell", 14, u"ALPHA", DWX_NAME_TAKEN},
      {"the same name at its own cell replaces", 10, u"alpha", DWX_OK},
  };
  // The cases run in order and share one store. "Alpha" at x 10 is already there when "ALPHA" is
  // tried at x 14, which shows that names collide regardless of case. The last case renames the
  // point at 10 without adding a point.
  for (const Case& c : cases) EXPECT_EQ(c.expected, Dwx_Set(c.x, 5, 0, 1, 0xFF, c.name)) << c.what;
  // Only cells 10 and 11 hold points, because every refused case stored nothing.
  EXPECT_EQ(2u, Dwx_Count());
  wch name[DWX_NAME_SIZE];
  ASSERT_EQ(0, Dwx_GetInfo(10, 5, 0, nullptr, nullptr, nullptr, name));
  EXPECT_EQ(wstr(u"alpha"), wstr(name));
  EXPECT_EQ(1u, Dwx_GetValue(10, 5, 0));
  EXPECT_EQ(0, Dwx_Delete(10, 5, 0));
  // A second delete of the same cell returns 1, and a rule for a cell without a point returns 2.
  EXPECT_EQ(1, Dwx_Delete(10, 5, 0));
  EXPECT_EQ(1, Dwx_IsFreeCell(10, 5, 0));
  EXPECT_EQ(2, Dwx_SetRule(10, 5, 0, nullptr, 0));
}

TEST_F(DwxTest, ListStaysInNameOrderAndNamesStep) {
  ASSERT_EQ(0, Dwx_Set(1, 1, 0, 0, 1, u"m"));
  ASSERT_EQ(0, Dwx_Set(2, 1, 0, 0, 1, u"B"));
  ASSERT_EQ(0, Dwx_Set(3, 1, 0, 0, 1, u"z"));
  ASSERT_EQ(0, Dwx_Set(4, 1, 0, 0, 1, u"a"));
  std::vector<wstr> order;
  // The list follows Head.Next from Dwx_First. The points were inserted as m, B, z, a, yet they
  // come out as a, B, m, z, so the order ignores case.
  for (const DwxRec* d = Dwx_First(); d; d = reinterpret_cast<const DwxRec*>(d->Head.Next)) order.push_back(d->Name);
  EXPECT_EQ((std::vector<wstr>{u"a", u"B", u"m", u"z"}), order);
  wch out[DWX_NAME_SIZE];
  struct Step {
    const char16_t* from;
    i32 step;
    const char16_t* to;
  } steps[] = {{u"a", 1, u"B"}, {u"z", 1, u"a"}, {u"a", -1, u"z"}, {u"m", 2, u"a"}, {u"nope", 1, u"a"}};
  // Stepping wraps at both ends: z +1 gives a, a -1 gives z, and m +2 passes z and lands on a. A
  // name that is not stored still returns 0 and yields the first name, a.
  for (const Step& s : steps) {
    EXPECT_EQ(0, Dwx_StepName(s.from, out, s.step));
    EXPECT_EQ(wstr(s.to), wstr(out)) << U8(s.from) << " " << s.step;
  }
  i32 x = 0, y = 0, level = 0;
  // The lookup ignores case, so "Z" finds the point stored as "z" at x 3. An unknown name returns
  // 1.
  EXPECT_EQ(0, Dwx_GetPosByName(u"Z", &x, &y, &level));
  EXPECT_EQ(3, x);
  EXPECT_EQ(1, Dwx_GetPosByName(u"q", &x, &y, &level));
}

TEST_F(DwxTest, FreeNamesAndTheLimit) {
  wch name[DWX_NAME_SIZE];
  ASSERT_EQ(0, Dwx_MakeFreeName(name));
  // The proposal is padded on the left with spaces to 16 characters.
  EXPECT_EQ(wstr(u"       DW_000001"), wstr(name));
  ASSERT_EQ(0, Dwx_Create(0, 0, 0, 0, 1, u"DW_000002"));
  ASSERT_EQ(0, Dwx_MakeFreeName(name));
  // With DW_000002 taken, the proposal gains a _00 suffix and keeps the same 16-character width.
  EXPECT_EQ(wstr(u"    DW_000002_00"), wstr(name));
  // Fills the store to DWX_MAX. Each of these points gets the name "x" and each create succeeds,
  // so Dwx_Create accepts a repeated name.
  for (i32 i = 1; i < DWX_MAX; ++i) ASSERT_EQ(0, Dwx_Create(i, 1, 0, 0, 1, u"x"));
  EXPECT_EQ(DWX_FULL, Dwx_Create(0, 2, 0, 0, 1, u"y"));
  // A replace at an occupied cell is no new point.
  EXPECT_EQ(DWX_OK, Dwx_Create(5, 1, 0, 0, 1, u"y"));
  EXPECT_EQ(u32(DWX_MAX), Dwx_Count());
}

TEST_F(DwxTest, AReplaceThatFailsKeepsTheOldPoint) {
  const std::vector<u32> rule = SwitchRule();
  ASSERT_EQ(0, Dwx_Set(7, 7, 0, 1, 3, u"Old"));
  ASSERT_EQ(0, Dwx_SetRule(7, 7, 0, rule.data(), u32(rule.size())));
  ASSERT_EQ(0, Dwx_Set(8, 7, 0, 1, 3, u"Taken"));
  // Each of the three failures here, a taken name, a bad character and a rule one word over
  // RULE_WORDS_MAX, must leave the name Old, the 4 rule words and mask 3 untouched.
  EXPECT_EQ(DWX_NAME_TAKEN, Dwx_Set(7, 7, 0, 0, 1, u"Taken"));
  EXPECT_EQ(DWX_NAME_BAD, Dwx_Set(7, 7, 0, 0, 1, u"a*b"));
  EXPECT_EQ(1, Dwx_SetRule(7, 7, 0, rule.data(), RULE_WORDS_MAX + 1));
  wch name[DWX_NAME_SIZE];
  u32 count = 0, mask = 0;
  ASSERT_EQ(0, Dwx_GetInfo(7, 7, 0, nullptr, &count, &mask, name));
  EXPECT_EQ(wstr(u"Old"), wstr(name));
  EXPECT_EQ(4u, count);
  EXPECT_EQ(3u, mask);
}

TEST_F(DwxTest, MatchTrainByDirectionAndRule) {
  const std::vector<u32> rule = SwitchRule();
  ASSERT_EQ(0, Dwx_Set(3, 3, 0, 0, 0x2, u"P"));
  DwxMatch m;
  // A cell without a point gives 1. A direction outside the mask (0x1 against 0x2) gives 2. A
  // matching direction with no rule gives 0 and an empty match.
  EXPECT_EQ(1, Dwx_MatchTrain(4, 3, 0, 0x2, lineA, 1, &m));
  EXPECT_EQ(2, Dwx_MatchTrain(3, 3, 0, 0x1, lineA, 1, &m));
  EXPECT_EQ(0, Dwx_MatchTrain(3, 3, 0, 0x2, lineA, 1, &m));
  EXPECT_EQ(0, m.Length);
  ASSERT_EQ(0, Dwx_SetRule(3, 3, 0, rule.data(), u32(rule.size())));
  // Under SwitchRule a train on lineB fits no group and gets 2. A train on lineA gets the group's
  // 4 words, ending with the line it switches to.
  EXPECT_EQ(2, Dwx_MatchTrain(3, 3, 0, 0x2, lineB, 1, &m));
  ASSERT_EQ(0, Dwx_MatchTrain(3, 3, 0, 0x2, lineA, 1, &m));
  ASSERT_EQ(4, m.Length);
  EXPECT_EQ(lineB, m.Group[3]);
}

TEST_F(DwxTest, LineHooksRemoveAndCopyIds) {
  const std::vector<u32> rule = {1, lineA, 0};
  ASSERT_EQ(0, Dwx_Set(3, 3, 0, 0, 1, u"P"));
  ASSERT_EQ(0, Dwx_SetRule(3, 3, 0, rule.data(), 3));
  // The copy adds lineB beside lineA in the group that held lineA, so the group's line count rises
  // from 1 to 2.
  EXPECT_EQ(0, Dwx_OnLineCopied(lineB, lineA));
  u32 words[64] = {}, count = 0;
  ASSERT_EQ(0, Dwx_GetInfo(3, 3, 0, words, &count, nullptr, nullptr));
  EXPECT_EQ((std::vector<u32>{2, lineA, lineB, 0}), std::vector<u32>(words, words + count));
  // Deleting lineA drops it and lowers the count back to 1.
  Dwx_OnLineDeleted(lineA);
  ASSERT_EQ(0, Dwx_GetInfo(3, 3, 0, words, &count, nullptr, nullptr));
  EXPECT_EQ((std::vector<u32>{1, lineB, 0}), std::vector<u32>(words, words + count));
  i32 x = -1, y, level;
  // The search covers the box (0,0,0) to (9,9,0). It returns 1 and writes the found cell. The
  // second call, made with y and level still holding that cell, returns 0.
  EXPECT_EQ(1, Dwx_FindNextWithLine(lineB, 0, 0, 0, 9, 9, 0, &x, &y, &level));
  EXPECT_EQ(3, x);
  x = -1;
  EXPECT_EQ(0, Dwx_FindNextWithLine(lineB, 0, 0, 0, 9, 9, 0, &x, &y, &level));
}

TEST_F(DwxTest, SectionRoundTripAndOlderForms) {
  const std::vector<u32> rule = SwitchRule();
  // Level -1 and the high mask bit 0x80 must survive the round trip.
  ASSERT_EQ(0, Dwx_Set(3, 4, -1, 1, 0x81, u"Point"));
  ASSERT_EQ(0, Dwx_SetRule(3, 4, -1, rule.data(), u32(rule.size())));
  ASSERT_EQ(0, Dwx_Set(9, 4, 0, 0, 0x2, u"Another"));
  const Bytes first = Test_SaveSection(Dwx_SaveSection);
  ASSERT_EQ(0, Test_LoadSection(first, Dwx_LoadSection, 0x3850));
  EXPECT_EQ(2u, Dwx_Count());
  u32 count = 0, mask = 0;
  ASSERT_EQ(0, Dwx_GetInfo(3, 4, -1, nullptr, &count, &mask, nullptr));
  EXPECT_EQ(4u, count);
  EXPECT_EQ(0x81u, mask);
  // A save after the load gives the same bytes as the first save.
  EXPECT_EQ(first, Test_SaveSection(Dwx_SaveSection));

  struct Old {
    const char* what;
    u16 version;
    Bytes bytes;
    int expected;
    u32 count;
  };
  Bytes v14344;  // "LW", u32 count, pos, mask, value, u16 words, 16 bytes of name
  Test_Put16(v14344, 0x574C);
  Test_Put32(v14344, 1);
  Test_Put16(v14344, 5);
  Test_Put16(v14344, 6);  // old positions have no level
  Test_Put16(v14344, 4);
  Test_Put32(v14344, 1);
  Test_Put16(v14344, 0);
  const char name[16] = "Old name";
  v14344.insert(v14344.end(), name, name + 16);
  Bytes v14200 = v14344;  // no value before 14344
  // Offset 12 passes the tag (2 bytes), the count (4), the two positions (4) and the mask (2). The
  // 4 bytes removed are the value.
  v14200.erase(v14200.begin() + 6 + 4 + 2, v14200.begin() + 6 + 4 + 2 + 4);
  Bytes tooMany;
  Test_Put32(tooMany, 0x50585744);
  // A count of DWX_MAX + 1 with no records after it is refused with 3.
  Test_Put32(tooMany, DWX_MAX + 1);
  Bytes longName;
  Test_Put32(longName, 0x50585744);
  Test_Put32(longName, 1);
  Test_Put16(longName, 1);
  Test_Put16(longName, 1);
  longName.push_back(0);
  Test_Put16(longName, 1);
  Test_Put32(longName, 0);
  Test_Put32(longName, 0);
  // Eighteen characters with no closing zero, two more than a name holds. The load refuses them
  // with 3.
  for (int i = 0; i < 18; ++i) Test_Put16(longName, 'a');
  // Dwx_Count() is read when this array is built, so the first case expects the 2 round-tripped
  // points to stay. The cases expecting 1 show that a load replaces the store's contents.
  const Old cases[] = {
      // The timetable point section of such files handed their points over.
      {"before the section existed", 14170, {}, 0, Dwx_Count()},
      {"old tag, with value", 14344, v14344, 0, 1},
      {"old tag, no value", 14200, v14200, 0, 1},
      {"count above the limit", 0x3850, tooMany, 3, 0},
      {"a name without its end", 0x3850, longName, 3, 0},
  };
  for (const Old& c : cases) {
    EXPECT_EQ(c.expected, Test_LoadSection(c.bytes, Dwx_LoadSection, c.version)) << c.what;
    if (c.expected == 0) {
      EXPECT_EQ(c.count, Dwx_Count()) << c.what;
    }
  }
  // A rule in the old pair form: line A from 6:00 to 8:00, switching to
  // line B; converted with its window and line kept.
  Bytes withRule = v14344;
  // Offset 16 is the u16 word count that follows the value. It is set to 5 to match the five words
  // appended below.
  withRule[6 + 4 + 2 + 4] = 5;
  for (u32 w : {u32(lineA), 0xC000u, 0x0600u, 0x0800u, u32(lineB)}) Test_Put16(withRule, w);
  ASSERT_EQ(0, Test_LoadSection(withRule, Dwx_LoadSection, 14344));
  u32 words[RULE_WORDS_MAX];
  // The old position (5, 6) loads at level 0.
  ASSERT_EQ(0, Dwx_GetInfo(5, 6, 0, words, &count, nullptr, nullptr));
  EXPECT_EQ(std::vector<u32>({1, lineA, 0xC000, 1, 0x7F060000u, 0x7F080100u, lineB}),
            std::vector<u32>(words, words + count));

  // Reloading the file without a rule checks that the 8-bit name is read back as "Old name" and
  // that the value is 1.
  ASSERT_EQ(0, Test_LoadSection(v14344, Dwx_LoadSection, 14344));
  wch got[DWX_NAME_SIZE];
  ASSERT_EQ(0, Dwx_GetInfo(5, 6, 0, nullptr, nullptr, nullptr, got));
  EXPECT_EQ(wstr(u"Old name"), wstr(got));
  EXPECT_EQ(1u, Dwx_GetValue(5, 6, 0));
}

TEST_F(DwxTest, ClipboardRoundTripAndTwoPastes) {
  const std::vector<u32> rule = SwitchRule();
  ASSERT_EQ(0, Dwx_Set(3, 4, 0, 1, 0x81, u"Point"));
  ASSERT_EQ(0, Dwx_SetRule(3, 4, 0, rule.data(), u32(rule.size())));
  ASSERT_EQ(0, Dwx_Set(50, 4, 0, 0, 1, u"Outside"));
  // The box (0,0,0) to (10,10,0) takes the point at x 3 but not the one at x 50. The point line
  // reads x, y, level, then the mask in hex (81) and the value (1). The block ends with DWX_E.
  ASSERT_EQ(0, Dwx_CopyToClip(0, 0, 0, 10, 10, 0));
  ASSERT_EQ(4u, g_clip.size());
  EXPECT_EQ(wstr(u"3,4,0,81,1"), g_clip[1]);
  EXPECT_EQ(wstr(u"DWX_E"), g_clip[3]);
  for (int round = 0; round < 2; ++round) {
    i32 lineNo = 0;
    // The second argument shifts x, so the two pastes land at 103 and 104. lineNo ends at 4, the
    // number of lines read.
    ASSERT_EQ(0, Dwx_PasteFromClip(&lineNo, 100 + round, 0, 0));
    EXPECT_EQ(4, lineNo);
  }
  wch a[DWX_NAME_SIZE], b[DWX_NAME_SIZE];
  u32 count = 0;
  ASSERT_EQ(0, Dwx_GetInfo(103, 4, 0, nullptr, &count, nullptr, a));
  EXPECT_EQ(4u, count);
  ASSERT_EQ(0, Dwx_GetInfo(104, 4, 0, nullptr, nullptr, nullptr, b));
  EXPECT_EQ(0, Str_CompareEx(a, u"_____COPY_L", 0) > 0 ? 0 : 1) << U8(a);
  // The two pasted copies must end up with different names.
  EXPECT_NE(wstr(a), wstr(b));
}

TEST_F(DwxTest, AMalformedPasteStillRenamesWhatItSet) {
  g_clip = {u"DWX_A", u"1,1,0,1,0", u"", u"2,1,0,1,0"};  // the second point's rule line and the end are missing
  i32 lineNo = 0;
  EXPECT_EQ(4, Dwx_PasteFromClip(&lineNo, 0, 0, 0));
  EXPECT_EQ(0, lineNo);
  // The comparison covers 22 bytes, that is the first 11 wide characters of each stored name.
  for (const DwxRec* d = Dwx_First(); d; d = reinterpret_cast<const DwxRec*>(d->Head.Next))
    EXPECT_NE(0, Mem_Compare(d->Name, u"__W7QC3P6X_", 22)) << U8(d->Name);
  EXPECT_EQ(2u, Dwx_Count());
  // A second paste of a whole block does not collide with the first.
  g_clip = {u"DWX_A", u"1,2,0,1,0", u"", u"DWX_E"};
  lineNo = 0;
  // A complete block pasted afterwards returns 0 and adds a third point.
  EXPECT_EQ(0, Dwx_PasteFromClip(&lineNo, 0, 0, 0));
  EXPECT_EQ(3u, Dwx_Count());
}

}  // namespace
