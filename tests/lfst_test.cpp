/*
 * Exercises the LFST point store: points keyed by cell and level, each with three tables of
 * per-type values, a direction mask, flags and an optional line rule. The fixture builds on
 * PointObjectTest, which drives the store through InitStore and ClearStore. SetUp fills three
 * tables with distinct numbers, so any value read back shows which table and type it came from.
 * The tests follow a point from Lfst_Set through value lookup for a train, kinds, section save and
 * load in current and older forms, clipboard copy and paste, line id upkeep, kind replacement in a
 * box and conversion of old elements.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/grid.h"
#include "model/layfile.h"
#include "model/lfst.h"
#include "model/line.h"
#include "model/pointobj.h"
#include "shell/ewin.h"
#include "shell/wire.h"
#include "tests/pointobj_fixture.h"
#include "tests/test_util.h"

namespace {

typedef std::vector<u8> Bytes;

// A reference to the shared clipboard lines, so assigning to g_clip replaces what
// Lfst_PasteFromClip reads.
std::vector<wstr>& g_clip = Test_ClipLines();

// An LFST element code pointing in direction 2 (shape 178).
const CellCode kLfstCode = 178;

// Runs every test on a store that PointObjectTest resets through Lfst_Init and Lfst_Clear.
class LfstTest : public PointObjectTest {
 protected:
  void InitStore() override { Lfst_Init(); }
  void ClearStore() override { Lfst_Clear(); }
  // Each table value encodes its table and type: tables[t][i] = 1000 * (100 * (t + 1) + i + 1).
  // For example t = 1, i = 9 gives 1000 * (200 + 10) = 210000, the value that category 2, type 10
  // expects.
  void SetUp() override {
    PointObjectTest::SetUp();
    for (int t = 0; t < 3; ++t)
      for (int i = 0; i < LFST_TYPES; ++i) tables[t][i] = u32(1000 * (100 * (t + 1) + i + 1));
  }
  // Places a point of kind 1 at (x, 5, 0). The tables go in the order table 3, table 2, table 1,
  // which is why tables[0] answers for category 1 below.
  int SetPoint(i32 x, u32 flags, u32 mask, u32 count = 0, const u32* words = nullptr) {
    return Lfst_Set(x, 5, 0, count, words, 1, mask, flags, tables[2], tables[1], tables[0]);
  }
  u32 tables[3][LFST_TYPES];
};

TEST_F(LfstTest, ValueForTrainByDirectionLinesCategoryAndType) {
  // The three-word rule naming lineA, used by the lines-only and lines-not points.
  const u32 onlyA[3] = {1, lineA, 0};
  // All three points have mask 0x2, so a train direction argument of 2 passes and 1 does not.
  ASSERT_EQ(0, SetPoint(1, LFST_F_TABLE3_SERVICE, 0x2));
  ASSERT_EQ(0, SetPoint(2, LFST_F_LINES_ONLY, 0x2, 3, onlyA));
  ASSERT_EQ(0, SetPoint(3, LFST_F_LINES_NOT, 0x2, 3, onlyA));
  struct Case {
    const char* what;
    i32 x;
    u32 dir, flags;
    i32 number;
    u32 line, category, type;
    i32 expected;
  } cases[] = {
      {"no point", 9, 2, 0, 1, lineA, 1, 1, -1},
      {"a direction outside the mask", 1, 1, 0, 1, lineA, 1, 1, -2},
      {"category 1, type 1: table 1", 1, 2, 0, 1, lineA, 1, 1, 101000},
      {"category 2, type 10: table 2", 1, 2, 0, 1, lineA, 2, 10, 210000},
      {"category 3: table 3", 1, 2, 0, 1, lineA, 3, 4, 304000},
      {"another category: table 1", 1, 2, 0, 1, lineA, 7, 2, 102000},
      {"a selected train takes table 3", 1, 2, 0x8001, 1, lineA, 1, 2, 302000},
      {"type 0 reads no table", 1, 2, 0, 1, lineA, 1, 0, -4},
      {"type 11 reads no table", 1, 2, 0, 1, lineA, 1, 11, -4},
      {"type 40 reads no table", 1, 2, 0, 1, lineA, 2, 40, -4},
      {"only line A: A passes", 2, 2, 0, 1, lineA, 1, 1, 101000},
      {"only line A: another line is refused", 2, 2, 0, 1, lineA + 50, 1, 1, -3},
      {"only line A: no number, no test", 2, 2, 0, 0, lineA + 50, 1, 1, 101000},
      {"not line A: A is refused", 3, 2, 0, 1, lineA, 1, 1, -3},
  };
  // Results: -1 no point, -2 direction not in the mask, -3 refused by the line rule, -4 type
  // outside 1..10. Otherwise the value is table[category][type - 1]; category 3 with type 4 reads
  // 1000 * (300 + 4) = 304000.
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, Lfst_ValueForTrain(c.x, 5, 0, c.dir, c.flags, c.number, c.line, c.category, c.type))
        << c.what;
}

// A failed delete must leave the modified flag alone, while a successful set raises it.
TEST_F(LfstTest, SetDeleteKindsAndCounts) {
  Ewin_ClearModified();
  EXPECT_EQ(1, Lfst_Delete(1, 5, 0));
  EXPECT_FALSE(Ewin_IsModified());
  ASSERT_EQ(0, SetPoint(1, LFST_F_FLAGGED, 1));
  EXPECT_TRUE(Ewin_IsModified());
  // Setting again at the same cell replaces the point, so the count stays 1 and the mask becomes
  // 3.
  ASSERT_EQ(0, SetPoint(1, 0, 3));
  EXPECT_EQ(1u, Lfst_Count());
  u32 mask = 0;
  EXPECT_EQ(0, Lfst_GetInfo(1, 5, 0, nullptr, nullptr, &mask));
  EXPECT_EQ(3u, mask);
  EXPECT_EQ(-1, Lfst_GetInfo(2, 5, 0, nullptr, nullptr, nullptr));
  // The last argument selects what is read. For the flagged point, selector 0 gives 101 and
  // selector 1 gives its kind 1. A cell without a point gives 0.
  ASSERT_EQ(0, SetPoint(2, LFST_F_FLAGGED, 1));
  EXPECT_EQ(101u, Lfst_GetKind(2, 5, 0, 0));
  EXPECT_EQ(1u, Lfst_GetKind(2, 5, 0, 1));
  EXPECT_EQ(0u, Lfst_GetKind(3, 5, 0, 0));
  const u32 zeros[LFST_TYPES] = {};
  // A third point of kind 2 whose thirty values are all zero.
  ASSERT_EQ(0, Lfst_Set(3, 5, 0, 0, nullptr, 2, 1, 0, zeros, zeros, zeros));
  u32 zero = 0, uniform = 0;
  // Only that all-zero point is reported; the earlier points hold distinct values, so none counts
  // as uniform.
  EXPECT_EQ(1u, Lfst_CountByKind(&zero, &uniform));
  EXPECT_EQ(1u, zero);
  EXPECT_EQ(0u, uniform);
  // The accepted codes are 176..183. Setting bit 0x4000 keeps a code accepted, while setting
  // 0x8000 rejects it. Codes from 4096 raise the low end of the kind range to 4, and codes from
  // 6144 narrow it to 0..3.
  struct Code {
    u32 code;
    int is;
    u32 low, high;
  } codes[] = {{176, 1, 0, 17}, {183 | 0x4000, 1, 0, 17}, {4096 + 176, 1, 4, 17}, {6144 + 176, 1, 0, 3},
               {184, 0, 0, 0},  {175, 0, 0, 0},           {0x8000 | 176, 0, 0, 0}};
  for (const Code& c : codes) {
    u32 lo = 99, hi = 99;
    EXPECT_EQ(c.is, Lfst_IsCode(c.code, &lo, &hi)) << c.code;
    if (c.is) {
      EXPECT_EQ(c.low, lo) << c.code;
      EXPECT_EQ(c.high, hi) << c.code;
    }
  }
}

// A lines-only flagged point and a point whose mask 0x81 holds two directions.
TEST_F(LfstTest, SectionRoundTripAndOlderForms) {
  const u32 onlyA[3] = {1, lineA, 0};
  ASSERT_EQ(0, SetPoint(1, LFST_F_LINES_ONLY | LFST_F_FLAGGED, 0x2, 3, onlyA));
  ASSERT_EQ(0, SetPoint(2, 0, 0x81));
  const Bytes first = Test_SaveSection(Lfst_SaveSection);
  ASSERT_EQ(0, Test_LoadSection(first, Lfst_LoadSection, 0x3850));
  EXPECT_EQ(2u, Lfst_Count());
  EXPECT_EQ(210000, Lfst_ValueForTrain(2, 5, 0, 0x80, 0, 1, lineA, 2, 10));
  const Bytes second = Test_SaveSection(Lfst_SaveSection);
  ASSERT_EQ(0, Test_LoadSection(second, Lfst_LoadSection, 0x3850));
  // Saving, loading and saving again must give the first bytes back unchanged.
  EXPECT_EQ(first, Test_SaveSection(Lfst_SaveSection));

  // An LFST element at (7, 8) lets each older-form point below survive the load.
  Grid_SetCell(7, 8, 0, kLfstCode);
  // Builds an older section head: the word 0x464C, the count as u16 or u32, then x 7 and y 8.
  auto head = [](u16 count, bool wideCount = false) {
    Bytes b;
    Test_Put16(b, 0x464C);
    if (wideCount) Test_Put32(b, count);
    else Test_Put16(b, count);
    Test_Put16(b, 7);
    Test_Put16(b, 8);
    return b;
  };
  // Seven values stand for all thirty entries. Type 10 in category 1 reads the fifth value and
  // type 3 in category 2 reads the sixth.
  Bytes v14342 = head(1, true);  // u32 count, seven u32 values, u16 flags 0x1, u16 mask
  for (u32 v : {1000u, 2000u, 3000u, 4000u, 5000u, 6000u, 7000u}) Test_Put32(v14342, v);
  Test_Put16(v14342, 0x1);
  Test_Put16(v14342, 0);
  Bytes v14200 = head(1);  // seven u16 values in whole units
  for (u32 v : {1u, 2u, 3u, 4u, 5u, 6u, 7u}) Test_Put16(v14200, v);
  Test_Put16(v14200, 0);
  Test_Put16(v14200, 0x4);
  Bytes v14100 = head(1);  // one value for all
  Test_Put16(v14100, 9);
  // In version 13000 the count field holds six times the number of points, and a leading zero word
  // precedes the values.
  Bytes v13000 = head(6);  // six times the count
  Test_Put16(v13000, 0);
  for (u32 v : {1u, 2u, 3u, 4u, 5u, 6u, 7u}) Test_Put16(v13000, v);
  Test_Put16(v13000, 0);
  // A count of 7 is not a multiple of six, so the load fails with 3.
  Bytes v13000bad = head(7);
  // A current-form head whose count exceeds LFST_MAX is refused with 3.
  Bytes tooMany;
  Test_Put32(tooMany, 0x5453464C);
  Test_Put32(tooMany, LFST_MAX + 1);
  struct Old {
    const char* what;
    u16 version;
    const Bytes& bytes;
    int expected;
    i32 type10cat1, type3cat2;
    u32 mask, flags;
  } cases[] = {
      {"14342: thousandths, flag 0x1 gives 0x3", 14342, v14342, 0, 5000, 6000, 0x4, 0x3},
      {"14200: whole units", 14200, v14200, 0, 5000, 6000, 0x4, 0},
      {"14100: one value", 14100, v14100, 0, 9000, 9000, 0x4, 0},
      {"13000: count six times", 13000, v13000, 0, 5000, 6000, 0x4, 0},
      {"13000: a count not six times", 13000, v13000bad, 3, 0, 0, 0, 0},
      {"count above the limit", 0x3850, tooMany, 3, 0, 0, 0, 0},
  };
  // Each successful load must replace the store with exactly one point. A mask of 0 in the file
  // comes back as 0x4, which is the own-direction bit of the cell's element 178.
  for (const Old& c : cases) {
    ASSERT_EQ(c.expected, Test_LoadSection(c.bytes, Lfst_LoadSection, c.version)) << c.what;
    if (c.expected) continue;
    ASSERT_EQ(1u, Lfst_Count()) << c.what;
    EXPECT_EQ(c.type10cat1, Lfst_ValueForTrain(7, 8, 0, c.mask, 0, 1, 0, 1, 10)) << c.what;
    EXPECT_EQ(c.type3cat2, Lfst_ValueForTrain(7, 8, 0, c.mask, 0, 1, 0, 2, 3)) << c.what;
    u32 mask = 0;
    EXPECT_EQ(i64(c.flags), Lfst_GetInfo(7, 8, 0, nullptr, nullptr, &mask)) << c.what;
    EXPECT_EQ(c.mask, mask) << c.what;
    // Every point loaded from an older form gets kind 4.
    EXPECT_EQ(4u, Lfst_GetKind(7, 8, 0, 1)) << c.what;
  }
  // Before kinds were stored a point at a cell without an LFST element goes.
  Grid_SetCell(7, 8, 0, CELL_EMPTY);
  ASSERT_EQ(0, Test_LoadSection(v14342, Lfst_LoadSection, 14342));
  EXPECT_EQ(0u, Lfst_Count());
}

TEST_F(LfstTest, ClipboardLinePastesBackWholeAtAnyValue) {
  // Values near the top of the u32 range, with extreme coordinates, level, kind, mask and high
  // flag bits, check that the clipboard text loses nothing.
  for (int t = 0; t < 3; ++t)
    for (int i = 0; i < LFST_TYPES; ++i) tables[t][i] = 0xFFFFFFF0u + u32(i);
  const u32 onlyA[3] = {1, lineA, 0};
  ASSERT_EQ(0, Lfst_Set(32000, 32000, -4, 3, onlyA, 0x11, 0xFFFF, LFST_F_LINES_NOT | 0xFFFF0000u, tables[2],
                        tables[1], tables[0]));
  // The copy takes four clipboard lines, and the data line runs past 250 characters.
  ASSERT_EQ(0, Lfst_CopyToClip(0, 0, -4, 32767, 32767, 0));
  ASSERT_EQ(4u, g_clip.size());
  EXPECT_GT(g_clip[1].size(), 250u);
  const Bytes before = Test_SaveSection(Lfst_SaveSection);
  Lfst_Clear();
  i32 lineNo = 0;
  // Pasting reports the number of lines consumed in lineNo (4 here), and the store then saves byte
  // for byte as before.
  ASSERT_EQ(0, Lfst_PasteFromClip(&lineNo, 0, 0, 0));
  EXPECT_EQ(4, lineNo);
  EXPECT_EQ(before, Test_SaveSection(Lfst_SaveSection));
  // Fewer than ten groups, or a line cut short, is malformed.
  g_clip = {u"LFST_A", u"1,1,0,0,1,0 1,2,3", u"LFST_E"};
  // A short data line is refused with 2.
  lineNo = 0;
  EXPECT_EQ(2, Lfst_PasteFromClip(&lineNo, 0, 0, 0));
  // An empty block between the two marker lines pastes nothing, succeeds and consumes 2 lines.
  g_clip = {u"LFST_A", u"LFST_E"};
  lineNo = 0;
  EXPECT_EQ(0, Lfst_PasteFromClip(&lineNo, 0, 0, 0));
  EXPECT_EQ(2, lineNo);
}

// If the paste swapped tables, the values read for categories 1, 2 and 3 would cross over.
TEST_F(LfstTest, ClipboardKeepsEachTableInItsPlace) {
  ASSERT_EQ(0, SetPoint(1, 0, 0x2));
  ASSERT_EQ(0, Lfst_CopyToClip(0, 0, 0, 9, 9, 0));
  Lfst_Clear();
  i32 lineNo = 0;
  ASSERT_EQ(0, Lfst_PasteFromClip(&lineNo, 0, 0, 0));
  struct Case {
    const char* what;
    u32 category, type;
    i32 expected;
  } cases[] = {
      {"category 1 reads table 1", 1, 1, 101000},
      {"category 2 reads table 2", 2, 10, 210000},
      {"category 3 reads table 3", 3, 4, 304000},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, Lfst_ValueForTrain(1, 5, 0, 2, 0, 1, lineA, c.category, c.type)) << c.what;
}

// Starts from a rule that lists lineA only.
TEST_F(LfstTest, LineIdsLeaveAndJoinTheLists) {
  const u32 onlyA[3] = {1, lineA, 0};
  ASSERT_EQ(0, SetPoint(1, LFST_F_LINES_ONLY, 1, 3, onlyA));
  // Inserts lineB next to lineA in every rule that holds lineA.
  EXPECT_EQ(0, Lfst_AddLineIdBeside(lineB, lineA));
  u32 words[16], count = 0;
  Lfst_GetInfo(1, 5, 0, &count, words, nullptr);
  // The first word counts the ids, so {1, A, 0} becomes {2, A, B, 0}.
  EXPECT_EQ((std::vector<u32>{2, lineA, lineB, 0}), std::vector<u32>(words, words + count));
  i32 x = 0, y = 0, level = 0;
  EXPECT_EQ(1, Lfst_FindNextWithLine(lineB, 0, 0, 0, 9, 9, 0, &x, &y, &level));
  // Once both ids are removed the point stays, but its rule has no words left.
  Lfst_RemoveLineId(lineA);
  Lfst_RemoveLineId(lineB);
  EXPECT_EQ(0, Lfst_GetInfo(1, 5, 0, &count, nullptr, nullptr));
  EXPECT_EQ(0u, count);
}

// Seven points at y = 1 on one row. Only the first two match code 176, direction bit 2, the old
// kinds and the box 0..9.
TEST_F(LfstTest, KindsReplacedInABoxByParityDirectionAndGroup) {
  const u32 zero[LFST_TYPES] = {};
  struct Point {
    i32 x;
    u32 code, kind;
  } points[] = {
      {1, 176 + 2, 4},         // taken: kind 4, direction 2
      {2, 176 + 2, 5},         // taken: its odd partner
      {3, 176 + 3, 4},         // direction 3 is filtered out
      {4, 176 + 2, 2},         // another kind
      {5, 6144 + 176 + 2, 4},  // a narrow element: kind 4 is outside its range 0..3
      {6, 4096 + 176 + 2, 4},  // another group of codes
      {40, 176 + 2, 4},        // outside the box
  };
  for (const Point& p : points) {
    Grid_SetCell(p.x, 1, 0, CellCode(p.code));
    ASSERT_EQ(0, Lfst_Set(p.x, 1, 0, 0, nullptr, p.kind, 1, 0, zero, zero, zero));
  }
  // In mode 0, kind 4 becomes 6 and its odd partner 5 becomes 7. Two points change.
  EXPECT_EQ(2, Lfst_ReplaceCodesInBox(0, 0, 0, 0, 1u << 2, 176, 0, 6, 4, 0, 9, 9));
  // Expected kinds in point order. Only x = 1 and x = 2 change.
  const u32 want[] = {6, 7, 4, 2, 4, 4, 4};
  for (size_t i = 0; i < sizeof want / sizeof want[0]; ++i)
    EXPECT_EQ(want[i], Lfst_GetKind(points[i].x, 1, 0, 1)) << points[i].x;
  // Any other mode takes the one kind; a class mask chooses groups instead
  // of the element code (class 1: codes 4096..6143).
  EXPECT_EQ(1, Lfst_ReplaceCodesInBox(0, 0, 0, 1, 0xFF, 0, 1u << 1, 9, 4, 0, 9, 9));
  // The class mask 1 << 1 selects the 4096 group, so only the point at x = 6 takes kind 9.
  EXPECT_EQ(9u, Lfst_GetKind(6, 1, 0, 1));
  // Code 16384 is refused with -1.
  EXPECT_EQ(-1, Lfst_ReplaceCodesInBox(0, 0, 0, 1, 0xFF, 16384, 0, 9, 4, 0, 9, 9));
}

// Cells hold old elements at level 0, plain track, and an old element at level -1.
TEST_F(LfstTest, OldElementsBecomeTodaysWithTheirPoints) {
  // Shape 184 + direction is the old element; codes from 7168 give kind 2.
  Grid_SetCell(3, 4, 0, 184 + 2);
  // Conversion keeps the group offset 7168 and the direction 5. Only the shape changes, from 184
  // to 176.
  Grid_SetCell(5, 4, 0, CellCode(7168 + 184 + 5));
  Grid_SetCell(6, 4, 0, 0);  // plain track stays
  Grid_SetCell(3, 4, -1, 184);  // only level 0 is converted
  // Refreshes the grid extent after the direct cell writes.
  Grid_UpdateExtent(0, 0, 0, 0);
  // Two elements are converted; plain track and level -1 are left as they are.
  EXPECT_EQ(2, Lfst_ConvertOldElements());
  EXPECT_EQ(176u + 2, Grid_GetCell(3, 4, 0));
  EXPECT_EQ(7168u + 176 + 5, Grid_GetCell(5, 4, 0));
  EXPECT_EQ(184u, Grid_GetCell(3, 4, -1));
  EXPECT_EQ(6u, Lfst_GetKind(3, 4, 0, 1));
  EXPECT_EQ(2u, Lfst_GetKind(5, 4, 0, 1));
  u32 mask = 0;
  EXPECT_EQ(0, Lfst_GetInfo(5, 4, 0, nullptr, nullptr, &mask));
  EXPECT_EQ(1u << 5, mask);
  // Running the conversion again finds nothing to convert.
  EXPECT_EQ(0, Lfst_ConvertOldElements());
}

}  // namespace
