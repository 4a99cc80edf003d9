// The build operations on a small grid: class replacement with its form
// options, the class step of one cell, picture code replacement (exact and
// by pairs, the empty cell included), the target check of a box, and the
// remembered parameters with their checks and the line type mapping, and
// the element value replacement of every kind that keeps a value.
#include <gtest/gtest.h>

#include <vector>

#include "model/cellcode.h"
#include "model/grid.h"
#include "model/hst.h"
#include "model/lfst.h"
#include "model/prlb.h"
#include "model/rngp.h"
#include "model/tp.h"
#include "operation/sig.h"
#include "operation/snd.h"
#include "shell/bld.h"
#include "shell/ewin.h"
#include "shell/wire.h"
#include "tests/test_util.h"

namespace {

class BldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, Test_FreshProgram());
    Bld_ResetParams();
    Ewin_ClearModified();
  }
  void TearDown() override {
    Test_EmptyLayout();
    Grid_Exit();
    Bld_ResetParams();
    Ewin_ClearModified();
  }
  static void Put(i32 x, i32 y, u32 code) { ASSERT_EQ(1, Grid_SetCell(x, y, 0, CellCode(code))); }
  static u32 At(i32 x, i32 y) { return Grid_GetCell(x, y, 0); }
};

TEST_F(BldTest, ReplaceClassKeepsShapesMarksAndFormsAsAsked) {
  struct Case {
    const char* what;
    u32 options;
    i32 fromKind, toKind;
    u32 cell, want;
  } cases[] = {
      {"first form of class 0 to class 1024", 1, 4, 5, 10, 1024 + 10},
      {"second form left alone with option 1", 1, 4, 5, 512 + 10, 512 + 10},
      {"second form only", 2, 4, 5, 512 + 10, 1024 + 512 + 10},
      {"first form skipped with option 2", 2, 4, 5, 10, 10},
      {"both forms, each keeps its form", 0, 4, 5, 512 + 10, 1024 + 512 + 10},
      {"both result bits: the first form wins", 4 | 8, 4, 5, 512 + 10, 1024 + 10},
      {"result forced into the second form", 8, 4, 5, 10, 1024 + 512 + 10},
      {"reservation mark kept", 1, 4, 5, 0x4000 + 10, 0x4000 + 1024 + 10},
      {"another class untouched", 1, 4, 5, 2048 + 10, 2048 + 10},
      {"into a one-form class", 0, 4, 0, 512 + 10, 4096 + 10},
      {"from a one-form class into a two-form one keeps the form option", 8, 0, 4, 4096 + 10, 512 + 10},
      {"three-way shapes have no form in class 4096", 0, 4, 0, 472, 472},
      {"signal shapes 456..471 have none in class 7168", 0, 4, 13, 460, 460},
      {"picture codes untouched", 0, 4, 5, 50700, 50700},
  };
  for (const Case& c : cases) {
    Grid_Clear();
    Put(5, 5, c.cell);
    Put(9, 5, 10);  // outside the box
    const i32 box[6] = {6, 6, 0, 4, 4, -1};
    const int changed = c.cell != c.want;
    EXPECT_EQ(changed ? 0 : 1,
              Bld_ReplaceClass(box, c.options, Bld_ReplaceKindCode(c.toKind), Bld_ReplaceKindCode(c.fromKind)))
        << c.what;
    EXPECT_EQ(c.want, At(5, 5)) << c.what;
    EXPECT_EQ(10u, At(9, 5)) << c.what;
  }
  const i32 box[6] = {0, 0, 0, 9, 9, 0};
  EXPECT_EQ(2, Bld_ReplaceClass(box, 0, 16384, 0));
  EXPECT_EQ(2, Bld_ReplaceClass(box, 0, 0, 49152));
  // Nothing left to change the second time.
  Grid_Clear();
  Put(3, 3, 10);
  Ewin_ClearModified();
  EXPECT_EQ(0, Bld_ReplaceClass(box, 1, 1024, 0));
  EXPECT_EQ(1, Ewin_IsModified());
  EXPECT_EQ(1, Bld_ReplaceClass(box, 1, 1024, 0));
}

TEST_F(BldTest, ClassStep) {
  struct Case {
    u32 cell;
    int up;
    int result;
    u32 want;
  } cases[] = {
      {5632 + 3, 1, 0, 7168 + 3},   {7168 + 3, 0, 0, 5632 + 3},  {12288 + 3, 1, 0, 3},
      {3, 1, 0, 512 + 3},           {512 + 3, 1, 0, 1024 + 3},   {1024 + 3, 0, 0, 512 + 3},
      {512 + 3, 0, 0, 3},           {3, 0, 0, 12288 + 3},        {12288 + 3, 0, 0, 11776 + 3},
      {5120 + 3, 1, 0, 5632 + 3},   {7680 + 3, 0, 0, 7168 + 3},  {7168 + 3, 1, 0, 7680 + 3},
      {0x4000 + 3, 1, 0, 0x4000 + 512 + 3},
      {50700, 1, 0, 50701},         {50701, 0, 0, 50700},        {49500, 1, 1, 49500},
      {49152, 1, 1, 49152},         {13000, 1, 1, 13000},
  };
  for (const Case& c : cases) {
    Grid_Clear();
    if (c.cell != 49152) Put(4, 4, c.cell);
    EXPECT_EQ(c.result, Bld_StepCellClass(4, 4, 0, c.up)) << c.cell << " " << c.up;
    EXPECT_EQ(c.want, At(4, 4)) << c.cell << " " << c.up;
  }
}

TEST_F(BldTest, ReplaceCodeMatchesPictureCodes) {
  struct Case {
    const char* what;
    int exact;
    u32 newCode, oldCode;
    int result;
    u32 want[4];
  } cases[] = {
      {"exact", 0, 51000, 50700, 0, {51000, 50701, 52000, 10}},
      {"by pairs keeps each cell's bit 0", 1, 51000, 50700, 0, {51000, 51001, 52000, 10}},
      {"by pairs from the odd one", 1, 51001, 50701, 0, {51000, 51001, 52000, 10}},
      {"none there", 0, 51000, 53000, 1, {50700, 50701, 52000, 10}},
      {"not a picture code", 0, 51000, 10, 2, {50700, 50701, 52000, 10}},
  };
  for (const Case& c : cases) {
    Grid_Clear();
    Put(1, 1, 50700);
    Put(2, 1, 50701);
    Put(3, 1, 52000);
    Put(4, 1, 10);
    Put(1, 9, 50700);  // outside the box
    const i32 box[6] = {0, 0, 0, 5, 5, 0};
    EXPECT_EQ(c.result, Bld_ReplaceCode(box, c.exact, c.newCode, c.oldCode)) << c.what;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c.want[i], At(1 + i, 1)) << c.what << " " << i;
    EXPECT_EQ(50700u, At(1, 9)) << c.what;
  }
  // The empty cell is found in cells of blocks that do not exist yet.
  Grid_Clear();
  Put(1, 1, 50700);
  const i32 box[6] = {0, 70, 0, 1, 71, 0};
  EXPECT_EQ(0, Bld_ReplaceCode(box, 0, 49153, 49152));
  EXPECT_EQ(49153u, At(0, 70));
  EXPECT_EQ(49153u, At(1, 71));
  EXPECT_EQ(49152u, At(2, 71));
}

TEST_F(BldTest, TargetCheck) {
  Put(10, 10, 10);
  Put(12, 12, 50700);
  const i32 source[6] = {10, 10, 0, 12, 12, 0};
  const i32 overlapping[6] = {11, 11, 0, 13, 13, 0};
  EXPECT_EQ(0, Blk_CheckTarget(source, overlapping));
  Put(13, 13, 49153);
  EXPECT_EQ(0, Blk_CheckTarget(source, overlapping));
  Put(13, 12, 1);
  EXPECT_EQ(1, Blk_CheckTarget(source, overlapping));
  const i32 level[6] = {10, 10, -1, 12, 12, -1};
  EXPECT_EQ(0, Blk_CheckTarget(source, level));
  Put(11, 11, 3);
  ASSERT_EQ(1, Grid_SetCell(11, 11, -1, 3));
  EXPECT_EQ(1, Blk_CheckTarget(source, level));
}

TEST_F(BldTest, ParametersAndChoices) {
  BuildParams p;
  Bld_GetBuildParams(&p);
  EXPECT_EQ(1, p.lineWidth);
  EXPECT_EQ(10, p.amount);
  EXPECT_EQ(32767, p.area[2]);
  EXPECT_EQ(49152u, p.pictureTarget);
  struct Case {
    const char* what;
    void (*spoil)(BuildParams*);
    i32 storedWidth, storedAmount;
  } cases[] = {
      {"width", [](BuildParams* q) { q->lineWidth = 10; }, 1, 10},
      {"type", [](BuildParams* q) { q->lineType = 0; }, 7, 10},
      {"flag", [](BuildParams* q) { q->lineContinue = 2; }, 7, 10},
      {"weight", [](BuildParams* q) { q->weights[3] = 65; }, 7, 10},
      {"extent", [](BuildParams* q) { q->extent = 11; }, 7, 10},
      {"amount", [](BuildParams* q) { q->amount = 5001; }, 7, 10},
      {"patch", [](BuildParams* q) { q->patchHeight = 14; }, 7, 99},
      {"area order", [](BuildParams* q) { q->area[0] = q->area[2]; }, 7, 99},
      {"area bound", [](BuildParams* q) { q->area[3] = 32769; }, 7, 99},
  };
  for (const Case& c : cases) {
    Bld_ResetParams();
    Bld_GetBuildParams(&p);
    p.lineWidth = 7;
    p.amount = 99;
    c.spoil(&p);
    EXPECT_EQ(1, Bld_SetBuildParams(&p)) << c.what;
    BuildParams now;
    Bld_GetBuildParams(&now);
    EXPECT_EQ(c.storedWidth, now.lineWidth) << c.what;
    EXPECT_EQ(c.storedAmount, now.amount) << c.what;
  }
  Bld_GetBuildParams(&p);
  p.area[2] = 32768;
  EXPECT_EQ(0, Bld_SetBuildParams(&p));

  i32 from, to;
  EXPECT_EQ(1u, Bld_GetReplaceChoice(&from, &to));
  EXPECT_EQ(0, Bld_SetReplaceChoice(13, 2, 10));
  EXPECT_EQ(10u, Bld_GetReplaceChoice(&from, &to));
  EXPECT_EQ(13, from);
  EXPECT_EQ(2, to);
  EXPECT_EQ(1, Bld_SetReplaceChoice(14, 2, 10));
  EXPECT_EQ(1u, Bld_GetReplaceChoice(&from, &to));
  EXPECT_EQ(0, from);
  EXPECT_EQ(1, to);
  EXPECT_EQ(0, Bld_SetReplaceChoice(3, 4, 2));
  EXPECT_EQ(0, Bld_SetReplaceChoice(3, 4, -1));
  EXPECT_EQ(1u, Bld_GetReplaceChoice(&from, &to));
  EXPECT_EQ(0, from);

  const u32 kinds[BLD_KINDS] = {4097, 4609, 5121, 5633, 1, 1025, 2049, 3073, 8192, 9216, 10240, 11264, 12288, 7168};
  for (i32 k = 0; k < BLD_KINDS; ++k) EXPECT_EQ(kinds[k], Bld_ReplaceKindCode(k)) << k;
  EXPECT_EQ(0u, Bld_ReplaceKindCode(14));
  const u32 types[BLD_LINE_TYPES + 2] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 21, 22, 23, 24, 9, 10,
                                         11, 12, 13, 14, 15, 16, 25, 17, 20, 18, 19, 0};
  for (i32 i = 0; i <= BLD_LINE_TYPES + 1; ++i) EXPECT_EQ(types[i], Bld_LineTypeCode(i)) << i;
}

}  // namespace

// ---------------------------------------------------------------- element values

// A code of the kind whose values span at least two.
u32 KindCode(int kind, u32* low, u32* high) {
  for (u32 c = 0; c < 0x4000; ++c)
    if (Bld_ValueKindOf(c, low, high) == kind && *high > *low) return c;
  return CELL_EMPTY;
}

// One object of the kind at the cell (whose code is set), with the value.
void MakeObject(int kind, i32 x, u32 code, u32 value) {
  ASSERT_EQ(1, Grid_SetCell(x, 7, 0, CellCode(code)));
  const PackedWeekTime resets[TP_RESET_TIMES] = {};
  const u32 table[10] = {};
  wch name[8] = {u'T', u'P', char16_t(u'A' + x % 26), 0};
  switch (kind) {
    case BLD_VALUE_SIGNAL: ASSERT_EQ(0, Sig_CreateElement(x, 7, 0, value, code)); break;
    case BLD_VALUE_STOP: ASSERT_EQ(0, Hst_Set(x, 7, 0, 0, nullptr, 0, nullptr, value, 0, 0x0F, 0, 1)); break;
    case BLD_VALUE_TIMETABLE: ASSERT_EQ(TP_OK, Tp_Create(x, 7, 0, 0, resets, 3, 0, value, 0x0F, 0, name)); break;
    case BLD_VALUE_LFST: ASSERT_EQ(0, Lfst_Set(x, 7, 0, 0, nullptr, value, 0x0F, 0, table, table, table)); break;
    case BLD_VALUE_SHUNTING: ASSERT_EQ(0, Rp_Set(x, 7, 0, value, 0x0F, 32)); break;
    case BLD_VALUE_SOUND: ASSERT_EQ(0, Snd_CreatePoint(x, 7, 0, 0, nullptr, value, 0x0F, SND_F_HORN)); break;
    case BLD_VALUE_BUFFER: ASSERT_EQ(0, Prell_Set(x, 7, 0, value, 0)); break;
    default: FAIL() << kind;
  }
}

// Every kind of the element value command: the objects of the old value in
// the box take the new one, one of another value and one outside the box
// keep theirs; the count says how many changed.
TEST_F(BldTest, ElementValuesOfEveryKindAreReplacedInTheBox) {
  for (int kind = 0; kind < BLD_VALUE_KINDS; ++kind) {
    SCOPED_TRACE(kind);
    Test_EmptyLayout();
    u32 low = 0, high = 0;
    const u32 code = KindCode(kind, &low, &high);
    ASSERT_NE(u32(CELL_EMPTY), code);
    MakeObject(kind, 10, code, low);
    MakeObject(kind, 11, code, low);
    MakeObject(kind, 12, code, high);
    MakeObject(kind, 14, code, low);
    if (HasFatalFailure()) return;
    for (i32 x : {10, 11, 14}) ASSERT_EQ(low, Bld_ValueAt(kind, x, 7, 0)) << x;
    const i32 box[6] = {12, 7, 0, 10, 7, 0};  // corners in any order
    EXPECT_EQ(2, Bld_ReplaceValues(kind, box, 1, 255, code, 0, high, low));
    EXPECT_EQ(high, Bld_ValueAt(kind, 10, 7, 0));
    EXPECT_EQ(high, Bld_ValueAt(kind, 11, 7, 0));
    EXPECT_EQ(high, Bld_ValueAt(kind, 12, 7, 0));
    EXPECT_EQ(low, Bld_ValueAt(kind, 14, 7, 0)) << "outside the box";
    // Only this direction: the code's own bit missing from the mask.
    EXPECT_LT(Bld_ReplaceValues(kind, box, 1, 0xFFu & ~(1u << (code & 7)), code, 0, low, high), 1);
    EXPECT_EQ(high, Bld_ValueAt(kind, 10, 7, 0));
  }
}

// Signal elements keep their states in groups of three (two for level
// crossings): the command takes the element type of the code it was given,
// the whole group of the old value, each state to its own place in the new
// group (or all to the new value with the exact flag); between the picture
// families the two clear pictures change places. The option bits choose
// code ranges, as for the other kinds.
TEST_F(BldTest, SignalStatesAreReplacedByGroupsOfTheCodesType) {
  enum : u32 {
    kMain = 440,                // type 1
    kMainOtherBank = 8192 + 440,
    kDistant = 424,             // type 2, the same bank
    kCrossing = 456,            // type 4
  };
  struct Cell {
    u32 code, state, after;
  };
  const struct {
    const char* what;
    u32 code;
    int exact;
    u32 options, newValue, oldValue;
    std::vector<Cell> cells;
  } cases[] = {
      {"each state of the group to its place",
       kMain, 0, 0, 7, 1,
       {{kMain, 0, 6}, {kMain, 1, 7}, {kMain, 2, 8}, {kMain, 3, 3}, {kMain | 1, 0, 6}, {kDistant, 1, 1}}},
      {"exact: the whole group takes the new value",
       kMain, 1, 0, 7, 1,
       {{kMain, 0, 7}, {kMain, 1, 7}, {kMain, 2, 7}, {kMain, 3, 3}, {kDistant, 0, 0}}},
      {"level crossings by pairs", kCrossing, 0, 0, 6, 3, {{kCrossing, 2, 6}, {kCrossing, 3, 7}, {kCrossing, 4, 4}}},
      {"into the other family: the clear pictures change places",
       kMain, 0, 0, 3, 0,
       {{kMain, 0, 3}, {kMain, 1, 5}, {kMain, 2, 4}, {kMain, 6, 6}}},
      {"an option chooses a code range", kMain, 0, 8, 7, 1, {{kMain, 1, 1}, {kMainOtherBank, 1, 7}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Grid_Clear();
    Sig_Clear();
    i32 x = 10;
    i32 expected = 0;
    for (const Cell& e : c.cells) {
      Put(x, 7, e.code);
      ASSERT_EQ(0, Sig_CreateElement(x++, 7, 0, e.state, e.code));
      expected += e.after != e.state;
    }
    const i32 box[6] = {10, 7, 0, x, 7, 0};
    EXPECT_EQ(expected, Bld_ReplaceValues(BLD_VALUE_SIGNAL, box, c.exact, 255, c.code, c.options, c.newValue,
                                          c.oldValue));
    x = 10;
    for (const Cell& e : c.cells) {
      EXPECT_EQ(e.after, Bld_ValueAt(BLD_VALUE_SIGNAL, x, 7, 0)) << "code " << e.code << " state " << e.state;
      ++x;
    }
  }
  Sig_Clear();
}
