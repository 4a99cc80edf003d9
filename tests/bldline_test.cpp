// The track line and the area scatter on a small grid: lines of every
// direction end at their end cell and give the same cells drawn either way,
// occupied cells are skipped, wide lines lie side by side, the deleting type
// keeps what it must, and the scatter's patches, with the runtime generator
// seeded, put their symbols only on ground inside the patch.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "model/grid.h"
#include "platform/tim.h"
#include "shell/bld.h"
#include "shell/ewin.h"
#include "shell/wire.h"
#include "tests/test_util.h"

namespace {

// Keyed by (x, y); std::map keeps the keys ordered, so two Cells compare equal only when they hold
// the same cells with the same codes.
typedef std::map<std::tuple<i32, i32>, u32> Cells;

class BldLine : public ::testing::Test {
 protected:
  // Clearing the modified flag here means Ewin_IsModified in a test reflects only that test's own
  // drawing.
  void SetUp() override {
    Wire_InstallHooks();
    ASSERT_EQ(0, Grid_Init());
    Ewin_ClearModified();
  }
  void TearDown() override {
    Grid_Exit();
    Ewin_ClearModified();
  }
  // Every non-empty cell of the area on level 0.
  static Cells Written(i32 x1, i32 y1, i32 x2, i32 y2) {
    // Cells holding 0xC000, the plain ground code in the piece cases below, are left out. Both
    // corners are inclusive.
    Cells out;
    for (i32 y = y1; y <= y2; ++y)
      for (i32 x = x1; x <= x2; ++x)
        if (Grid_GetCell(x, y, 0) != 0xC000) out[{x, y}] = Grid_GetCell(x, y, 0);
    return out;
  }
};

// Each case is drawn both ways on a cleared grid. The drawn-back grid must match the forward one
// cell for cell, so both end cells and every code in between must agree. The cases cover
// horizontal, vertical, 45-degree, shallow and steep lines, and a single diagonal step.
TEST_F(BldLine, LinesEndAtTheirEndCellAndDoNotDependOnTheirDirection) {
  struct Case {
    i32 x1, y1, x2, y2;
  } cases[] = {
      {10, 10, 30, 10}, {10, 10, 10, 30}, {10, 10, 30, 30}, {10, 30, 30, 10}, {10, 10, 30, 17},
      {10, 10, 17, 30}, {30, 10, 10, 17}, {10, 10, 11, 40}, {10, 10, 40, 11}, {20, 20, 21, 21},
  };
  for (u32 type : {1u, 5u, 13u}) {
    for (const Case& c : cases) {
      // Without this clear, cells from the previous case would still be counted.
      Grid_Clear();
      ASSERT_EQ(0, Bld_DrawLine(c.x1, c.y1, c.x2, c.y2, 0, type | 0x8000, 1));
      const Cells forward = Written(0, 0, 50, 50);
      EXPECT_TRUE(forward.count({c.x1, c.y1})) << "type " << type << " from " << c.x1 << "," << c.y1;
      EXPECT_TRUE(forward.count({c.x2, c.y2})) << "type " << type << " to " << c.x2 << "," << c.y2;
      Grid_Clear();
      ASSERT_EQ(0, Bld_DrawLine(c.x2, c.y2, c.x1, c.y1, 0, type | 0x8000, 1));
      EXPECT_EQ(forward, Written(0, 0, 50, 50)) << "type " << type << " drawn back";
    }
  }
}

TEST_F(BldLine, StraightLinesTakeTheirStraightPieces) {
  ASSERT_EQ(0, Bld_DrawLine(10, 10, 14, 10, 0, 1 | 0x8000, 1));
  // Both ends are included: x 10..14 gives five cells.
  EXPECT_EQ((Cells{{{10, 10}, 4096}, {{11, 10}, 4096}, {{12, 10}, 4096}, {{13, 10}, 4096}, {{14, 10}, 4096}}),
            Written(0, 0, 50, 50));
  Grid_Clear();
  // Drawn from y 12 down to 10, it still fills all three cells with the same piece.
  ASSERT_EQ(0, Bld_DrawLine(10, 12, 10, 10, 0, 5 | 0x8000, 1));
  EXPECT_EQ((Cells{{{10, 10}, 513}, {{10, 11}, 513}, {{10, 12}, 513}}), Written(0, 0, 50, 50));
  EXPECT_EQ(1, Ewin_IsModified());
}

TEST_F(BldLine, WideLinesLieSideBySideAndOccupiedCellsAreSkipped) {
  // With width 3, the two extra lines go to the lower rows, 8 and 9. Row 11 stays ground.
  ASSERT_EQ(0, Bld_DrawLine(10, 10, 14, 10, 0, 1 | 0x8000, 3));
  for (i32 y : {8, 9, 10})
    for (i32 x = 10; x <= 14; ++x) EXPECT_EQ(4096u, Grid_GetCell(x, y, 0)) << x << "," << y;
  EXPECT_EQ(0xC000u, Grid_GetCell(12, 11, 0));

  Grid_Clear();
  ASSERT_EQ(1, Grid_SetCell(12, 10, 0, 50000));
  // An occupied cell turns the result into 1, but drawing goes on past it: cell 12 keeps 50000 and
  // cell 13 still gets the track.
  EXPECT_EQ(1, Bld_DrawLine(10, 10, 14, 10, 0, 1 | 0x8000, 1));
  EXPECT_EQ(50000u, Grid_GetCell(12, 10, 0));
  EXPECT_EQ(4096u, Grid_GetCell(13, 10, 0));
  // A line that starts and ends on the same cell returns 2.
  EXPECT_EQ(2, Bld_DrawLine(10, 10, 10, 10, 0, 1 | 0x8000, 1));
}

TEST_F(BldLine, TheDeletingTypeKeepsSymbolsAndTrains) {
  for (i32 x = 10; x <= 14; ++x) ASSERT_EQ(1, Grid_SetCell(x, 10, 0, 4096));
  // The middle cell is overwritten with 0x5000 before the deleting line runs over the row.
  ASSERT_EQ(1, Grid_SetCell(12, 10, 0, 0x5000));
  // Type 19 clears the four track cells and leaves 0x5000. Because something was kept, it returns
  // 1.
  EXPECT_EQ(1, Bld_DrawLine(10, 10, 14, 10, 0, 19 | 0x8000, 1));
  EXPECT_EQ((Cells{{{12, 10}, 0x5000}}), Written(0, 0, 50, 50));
}

TEST_F(BldLine, PiecesGoOnlyOnGroundOrTheWiresTheyMayReplace) {
  struct Case {
    const char* what;
    u32 type, cell;
    int index, result;
    u32 want;
  } cases[] = {
      {"ground", 1, 0xC000, 0, 0, 4096},
      {"look-down ground", 1, 0xC001, 1, 0, 4097},
      {"over track", 1, 4096, 0, 1, 4096},
      {"a wire over a wire", 18, 50700, 0, 0, 50688},
      {"track over a wire", 1, 50700, 0, 1, 50700},
      {"no piece for the index", 1, 0xC000, 12, 0, 0xC000},
      {"a wide corner of row 2", 13, 0xC000, 12, 0, 49408 + 78},
  };
  // Result 0 means the cell may be written, and 1 means it was refused. The "no piece" case
  // returns 0 yet leaves the ground unchanged.
  for (const Case& c : cases) {
    Grid_Clear();
    // Grid_Clear already leaves ground, so only the other starting codes are written.
    if (c.cell != 0xC000) {
      ASSERT_EQ(1, Grid_SetCell(5, 5, 0, CellCode(c.cell)));
    }
    EXPECT_EQ(c.result, Bld_PutLinePiece(c.type, 5, 5, c.index, 0)) << c.what;
    EXPECT_EQ(c.want, Grid_GetCell(5, 5, 0)) << c.what;
  }
  // An x off the grid and a negative level are both refused with 1.
  EXPECT_EQ(1, Bld_PutLinePiece(1, -1, 5, 0, 0));
  EXPECT_EQ(1, Bld_PutLinePiece(1, 5, 5, 0, -5));
}

TEST_F(BldLine, ScatterPatchesPutFamiliesInOrderOnGroundInside) {
  // Seeding the runtime generator makes the placement repeatable, which the second run below
  // relies on.
  Rnd_SeedRuntime(12345);
  const i32 counts[5] = {3, 0, 0, 2, 4};  // a, b, c, d, e
  ASSERT_EQ(0, Bld_ScatterPatch(100, 100, 119, counts, 119));
  const Cells cells = Written(90, 90, 130, 130);
  // The counts add up to 3 + 0 + 0 + 2 + 4 = 9. Since no two symbols may share a cell, there are
  // exactly 9 cells.
  ASSERT_EQ(9u, cells.size());
  int a = 0, d = 0, e = 0;
  for (const auto& c : cells) {
    const i32 x = std::get<0>(c.first), y = std::get<1>(c.first);
    EXPECT_TRUE(x >= 100 && x <= 119 && y >= 100 && y <= 119);
    const u32 code = c.second;
    if (code >= 51200 && code < 51344)
      ++a;
    else if (code >= 54016 && code < 54178)
      ++d;
    else if ((code >= 53504 && code < 53606) || (code >= 53760 && code < 53850))
      ++e;
    // Some codes inside family e's ranges must never be chosen.
    EXPECT_FALSE(code == 53514 || code == 53515 || (code >= 53588 && code <= 53591)) << code;
  }
  EXPECT_EQ(3, a);
  EXPECT_EQ(2, d);
  EXPECT_EQ(4, e);
  // The same seed, the same cells.
  Grid_Clear();
  // The same seed must give back the same cells.
  Rnd_SeedRuntime(12345);
  ASSERT_EQ(0, Bld_ScatterPatch(100, 100, 119, counts, 119));
  EXPECT_EQ(cells, Written(90, 90, 130, 130));
}

TEST_F(BldLine, ScatterRefusesBadSizesAndGoesOnPastFullPatches) {
  const i32 counts[5] = {1, 1, 1, 1, 1};
  struct Case {
    const char* what;
    i32 height, width;
  } cases[] = {{"width 14", 20, 14}, {"width 31", 20, 31}, {"height 14", 14, 20}, {"height 31", 31, 20}};
  for (const Case& c : cases) {
    // Sizes 14 and 31 are refused with 3 and nothing is written. Size 15 is accepted below, and 20
    // is accepted in the next check.
    EXPECT_EQ(3, Bld_ScatterArea(0, 0, 500, counts, c.height, c.width, 3, 500)) << c.what;
    EXPECT_TRUE(Written(0, 0, 510, 510).empty()) << c.what;
  }
  EXPECT_EQ(3, Bld_ScatterArea(0, 0, 10, counts, 20, 20, 3, 500)) << "a patch wider than the area";
  EXPECT_EQ(3, Bld_ScatterPatch(10, 10, 14, counts, 30)) << "too narrow for the rounded ends";
  EXPECT_EQ(3, Bld_ScatterPatch(10, 10, 10, counts, 30));

  // Every cell of the only place a patch can go is taken: no symbol, and
  // the scatter goes on.
  for (i32 y = 0; y < 15; ++y)
    for (i32 x = 0; x < 15; ++x) ASSERT_EQ(1, Grid_SetCell(x, y, 0, 4096));
  // With all 15 x 15 cells taken, the patch reports 2 instead of failing.
  EXPECT_EQ(2, Bld_ScatterPatch(0, 0, 14, counts, 14));
  Rnd_SeedRuntime(7);
  // The area scatter returns 0 even though its only patch was full.
  EXPECT_EQ(0, Bld_ScatterArea(0, 0, 14, counts, 15, 15, 2, 14));
  // 225 = 15 x 15: every cell still holds the track written above, so nothing was overwritten.
  EXPECT_EQ(225u, Written(0, 0, 14, 14).size());
}

TEST(BldFields, MoveOffsetsKeepTheBoxOnTheGrid) {
  // For x, 100 + (-100) = 0 is accepted but 100 + (-101) = -1 is refused. For y, 260 + 32507 =
  // 32767 is accepted and 32508 is refused. The level offsets +2 and -3 are refused.
  const i32 box[6] = {100, 200, -2, 150, 260, -1};
  struct Case {
    const char16_t *x, *y, *level;
    int result, bad;
  } cases[] = {
      {u"  5", u"-200", u"+1", 0, -1},   {u"-100", u"32507", u"-2", 0, -1}, {u"-101", u"0", u"0", 909, 0},
      {u"0", u"32508", u"0", 909, 1},   {u"0", u"0", u"+2", 909, 2},        {u"0", u"0", u"-3", 909, 2},
      {u"x", u"0", u"0", 908, 0},       {u"0", u"", u"0", 908, 1},          {u"0", u"0", u"1.5", 908, 2},
  };
  // Result 909 means out of range and 908 means not a number. The value in bad is the index of the
  // failing field, or -1 when all fields pass. Leading spaces and a plus sign are accepted.
  for (const Case& c : cases) {
    const wch* const f[3] = {c.x, c.y, c.level};
    i32 out[3];
    int bad = -1;
    EXPECT_EQ(c.result, Bld_CheckMoveFields(f, box, out, &bad)) << U8(c.x) << "," << U8(c.y) << "," << U8(c.level);
    EXPECT_EQ(c.bad, bad) << U8(c.x) << "," << U8(c.y) << "," << U8(c.level);
  }
}

// The fields form two factor pairs. A pair of 1/1 with another 1/1 is refused, and so is a
// shrinking 1/2. A zero, a non-number or an empty field is refused at its own index.
TEST(BldFields, EnlargeFactorsGrowAndNeverBothStay) {
  struct Case {
    const char16_t* f[4];
    int result, bad;
  } cases[] = {
      {{u"2", u"1", u"2", u"1"}, 0, -1}, {{u"3", u"2", u"1", u"1"}, 0, -1}, {{u"1", u"1", u"1", u"1"}, 571, 0},
      {{u"1", u"2", u"2", u"1"}, 571, 0}, {{u"2", u"0", u"2", u"1"}, 571, 1}, {{u"2", u"1", u"x", u"1"}, 571, 2},
      {{u"2", u"1", u"2", u""}, 571, 3},
  };
  for (const Case& c : cases) {
    i32 out[4];
    int bad = -1;
    EXPECT_EQ(c.result, Bld_CheckEnlargeFields(c.f, out, &bad)) << U8(c.f[0]) << "/" << U8(c.f[1]);
    EXPECT_EQ(c.bad, bad) << U8(c.f[0]) << "/" << U8(c.f[1]) << " " << U8(c.f[2]) << "/" << U8(c.f[3]);
  }
}

TEST(BldFields, TrackLineFieldsInTheirOrder) {
  struct Case {
    const char16_t* f[6];
    int result, bad;
  } cases[] = {
      {{u"16384", u"16384", u"16390", u"16384", u"+0", u"1"}, 0, -1},
      {{u"16384", u"y", u"16390", u"z", u"0", u"1"}, 901, 1},
      {{u"16384", u"16384", u"32768", u"16384", u"0", u"1"}, 902, 2},
      {{u"16384", u"16384", u"16390", u"-1", u"0", u"1"}, 902, 3},
      {{u"1", u"1", u"2", u"2", u"-5", u"1"}, 918, 4},
      {{u"1", u"1", u"2", u"2", u"0", u"10"}, 906, 5},
      {{u"1", u"1", u"2", u"2", u"0", u"0"}, 906, 5},
  };
  for (const Case& c : cases) {
    i32 out[6];
    int bad = -1;
    EXPECT_EQ(c.result, Bld_CheckLineFields(c.f, out, &bad)) << U8(c.f[0]);
    EXPECT_EQ(c.bad, bad);
  }
}

}  // namespace
