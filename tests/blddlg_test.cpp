// The build commands' dialogs: the replace dialog's descriptor (the
// remembered choice presets its radios, the radios read back into the
// choice), the command's area (the shown marked box or the layout's
// extent), the area scatter's and the weights' fields, and the area,
// picture code and element value commands driven through the native
// answerer.
#include <gtest/gtest.h>

#include <vector>

#include "dialogs/blddlg.h"
#include "model/grid.h"
#include "model/prlb.h"
#include "platform/msg.h"
#include "render/map.h"
#include "shell/palette.h"
#include "shell/vwin.h"
#include "shell/bld.h"
#include "shell/marks.h"
#include "shell/wire.h"
#include "tests/test_util.h"

namespace {

class BldDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Wire_InstallHooks();
    ASSERT_EQ(0, Grid_Init());
    Bld_ResetParams();
  }
  void TearDown() override {
    Ewin_SelectionShown(EWIN_SEL_HIDE);
    Grid_Exit();
    Bld_ResetParams();
  }
};

void Check(DlgDesc* desc, int control, int on) {
  u8* r = Dfw_FindDescItem(desc, control);
  ASSERT_NE(nullptr, r) << control;
  Dfw_SetItemFlags(r, on ? DLG_BUTTON_CHECKED : 0);
}

TEST_F(BldDlgTest, ReplaceChoiceThroughTheRadios) {
  ASSERT_EQ(0, Bld_SetReplaceChoice(13, 2, 2 | 8));
  u8 bytes[600];
  DlgBuild b;
  Dfw_BuildBegin(&b, bytes, sizeof bytes);
  ASSERT_EQ(0, Bld_BuildReplaceDesc(&b, 1));
  EXPECT_EQ(1, Dfw_IsChecked(bytes, BLD_FROM_FIRST + 13));
  EXPECT_EQ(0, Dfw_IsChecked(bytes, BLD_FROM_FIRST));
  EXPECT_EQ(1, Dfw_IsChecked(bytes, BLD_TO_FIRST + 2));
  EXPECT_EQ(1, Dfw_IsChecked(bytes, BLD_CELLS_FIRST + 2));
  EXPECT_EQ(1, Dfw_IsChecked(bytes, BLD_RESULT_FIRST + 2));
  // The user's choice read back.
  Check(bytes, BLD_FROM_FIRST + 13, 0);
  Check(bytes, BLD_FROM_FIRST + 4, 1);
  Check(bytes, BLD_CELLS_FIRST + 2, 0);
  Check(bytes, BLD_CELLS_FIRST + 1, 1);
  Check(bytes, BLD_RESULT_FIRST + 2, 0);
  Check(bytes, BLD_RESULT_FIRST, 1);
  i32 from = -1, to = -1, options = 15;
  Bld_ReadReplaceDesc(bytes, &from, &to, &options);
  EXPECT_EQ(4, from);
  EXPECT_EQ(2, to);
  EXPECT_EQ(1, options);
}

TEST_F(BldDlgTest, CommandArea) {
  i32 box[6];
  EXPECT_EQ(1, Bld_CommandArea(box));
  ASSERT_EQ(1, Grid_SetCell(10, 20, 0, 1));
  ASSERT_EQ(1, Grid_SetCell(30, 40, -1, 1));
  Grid_UpdateExtent(0, 0, 0, 0);
  ASSERT_EQ(0, Bld_CommandArea(box));
  EXPECT_EQ(10, box[0]);
  EXPECT_EQ(20, box[1]);
  EXPECT_EQ(30, box[3]);
  EXPECT_EQ(40, box[4]);
  EXPECT_EQ(-1, box[2] < box[5] ? box[2] : box[5]);
  ASSERT_EQ(0, Ewin_SetSelection(1, 2, 0, 0, 0, 4, 3));
  Ewin_SelectionShown(EWIN_SEL_SHOW);
  ASSERT_EQ(0, Bld_CommandArea(box));
  EXPECT_EQ(1, box[0]);
  EXPECT_EQ(2, box[1]);
  EXPECT_EQ(3, box[3]);
  EXPECT_EQ(4, box[4]);
}

}  // namespace

// ---------------------------------------------------------------- area scatter

// The fields of the area dialog for every check, in the order they are made.
TEST_F(BldDlgTest, AreaFieldsAreCheckedInOrder) {
  struct Case {
    i32 choice;
    const char16_t* fields[5];
    i32 boxIn[4];  // the marked box of choice 9
    int result, bad;
    i32 area[4];
    i32 amount;
  } cases[] = {
      {1, {u"x", u"", u"", u"", u"y"}, {0, 0, 0, 0}, 0, -1, {0, 0, 0, 0}, -1},  // one patch reads nothing
      {4, {u"x", u"", u"", u"", u" 250"}, {0, 0, 0, 0}, 0, -1, {0, 0, 0, 0}, 250},
      {4, {u"", u"", u"", u"", u"many"}, {0, 0, 0, 0}, 914, 4, {0, 0, 0, 0}, -1},
      {4, {u"", u"", u"", u"", u"0"}, {0, 0, 0, 0}, 915, 4, {0, 0, 0, 0}, -1},
      {4, {u"", u"", u"", u"", u"5001"}, {0, 0, 0, 0}, 915, 4, {0, 0, 0, 0}, -1},
      {4, {u"", u"", u"", u"", u"-3"}, {0, 0, 0, 0}, 915, 4, {0, 0, 0, 0}, -1},
      {10, {u"  100", u"200", u"400", u"500", u"5000"}, {0, 0, 0, 0}, 0, -1, {100, 200, 400, 500}, 5000},
      {10, {u"100", u"2o0", u"400", u"500", u"9"}, {0, 0, 0, 0}, 911, 1, {0, 0, 0, 0}, -1},
      {10, {u"100", u"200", u"32768", u"500", u"9"}, {0, 0, 0, 0}, 912, 2, {0, 0, 0, 0}, -1},
      {10, {u"100", u"200", u"400", u"-1", u"9"}, {0, 0, 0, 0}, 912, 3, {0, 0, 0, 0}, -1},
      // The typed area must hold one patch of 20 x 20: 100..119 does, 100..118 does not.
      {10, {u"100", u"200", u"119", u"219", u"9"}, {0, 0, 0, 0}, 0, -1, {100, 200, 119, 219}, 9},
      {10, {u"100", u"200", u"118", u"500", u"9"}, {0, 0, 0, 0}, 913, 2, {0, 0, 0, 0}, -1},
      {10, {u"100", u"200", u"400", u"218", u"9"}, {0, 0, 0, 0}, 913, 3, {0, 0, 0, 0}, -1},
      // The area is checked before the amount; choice 9's box has no field.
      {10, {u"100", u"200", u"118", u"500", u"0"}, {0, 0, 0, 0}, 913, 2, {0, 0, 0, 0}, -1},
      {9, {u"", u"", u"", u"", u"7"}, {50, 60, 80, 70}, 913, -1, {0, 0, 0, 0}, -1},
      {9, {u"", u"", u"", u"", u"7"}, {50, 60, 80, 90}, 0, -1, {50, 60, 80, 90}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    i32 area[4] = {c.boxIn[0], c.boxIn[1], c.boxIn[2], c.boxIn[3]}, amount = -1;
    int bad = 99;
    EXPECT_EQ(c.result, Bld_CheckAreaFields(c.fields, c.choice, 20, 20, area, &amount, &bad));
    EXPECT_EQ(c.bad, bad);
    if (c.result == 0 && (c.choice == 9 || c.choice == 10)) {
      for (int i = 0; i < 4; ++i) EXPECT_EQ(c.area[i], area[i]) << i;
    }
    EXPECT_EQ(c.amount, amount);
  }
}

TEST_F(BldDlgTest, WeightFieldsAreCheckedInOrder) {
  struct Case {
    const char16_t* fields[7];
    int result, bad;
    i32 out[7];
  } cases[] = {
      {{u"10", u" 0", u"64", u"1", u"2", u"15", u"30"}, 0, -1, {10, 0, 64, 1, 2, 15, 30}},
      // A weight that does not parse counts 0.
      {{u"", u"x", u"3", u"", u"", u"20", u"20"}, 0, -1, {0, 0, 3, 0, 0, 20, 20}},
      {{u"1", u"1", u"1", u"1", u"1", u"wide", u"20"}, 921, 5, {}},
      {{u"1", u"1", u"1", u"1", u"1", u"20", u""}, 921, 6, {}},
      {{u"1", u"65", u"1", u"1", u"1", u"20", u"20"}, 922, 1, {}},
      {{u"1", u"1", u"1", u"-1", u"1", u"20", u"20"}, 922, 3, {}},
      {{u"0", u"", u"0", u"0", u"0", u"20", u"20"}, 923, 0, {}},
      {{u"1", u"0", u"0", u"0", u"0", u"14", u"31"}, 924, 5, {}},
      {{u"1", u"0", u"0", u"0", u"0", u"30", u"31"}, 925, 6, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    i32 out[7] = {};
    int bad = -1;
    EXPECT_EQ(c.result, Bld_CheckWeightFields(c.fields, out, &bad));
    EXPECT_EQ(c.bad, bad);
    if (c.result == 0) {
      for (int i = 0; i < 7; ++i) EXPECT_EQ(c.out[i], out[i]) << i;
    }
  }
}

TEST_F(BldDlgTest, AreaOfEachChoice) {
  const i32 squares[7][2] = {{16128, 16639}, {15872, 16895}, {15360, 17407}, {14336, 18431},
                             {12288, 20479}, {8192, 24575},  {0, 32767}};
  for (i32 choice = 2; choice <= 8; ++choice) {
    i32 a[4];
    ASSERT_EQ(0, Bld_AreaOfChoice(choice, a));
    EXPECT_EQ(squares[choice - 2][0], a[0]) << choice;
    EXPECT_EQ(squares[choice - 2][0], a[1]) << choice;
    EXPECT_EQ(squares[choice - 2][1], a[2]) << choice;
    EXPECT_EQ(squares[choice - 2][1], a[3]) << choice;
  }
  i32 a[4];
  EXPECT_EQ(1, Bld_AreaOfChoice(1, a));
  EXPECT_EQ(1, Bld_AreaOfChoice(9, a));
  Bld_CursorPatch(1000, 1000, 20, 20, a);
  EXPECT_EQ(990, a[0]);
  EXPECT_EQ(990, a[1]);
  EXPECT_EQ(1010, a[2]);
  EXPECT_EQ(1010, a[3]);
  Bld_CursorPatch(1000, 2000, 15, 16, a);
  EXPECT_EQ(992, a[0]);
  EXPECT_EQ(1992, a[1]);
  EXPECT_EQ(1007, a[2]);
  EXPECT_EQ(2008, a[3]);
  // The amount serves all but one patch, the typed area only its choice.
  const int used[11] = {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 3};
  for (i32 choice = 1; choice <= 10; ++choice) EXPECT_EQ(used[choice], Bld_AreaFieldsUsed(choice)) << choice;
}

// A code no value kind knows; the kinds of the first codes each kind's test
// takes keep the command's order.
TEST_F(BldDlgTest, ValueKindsInTheCommandsOrder) {
  EXPECT_EQ(-1, Bld_ValueKindOf(1, nullptr, nullptr)) << "plain track";
  EXPECT_EQ(-1, Bld_ValueKindOf(CELL_EMPTY, nullptr, nullptr));
  u32 lo = 9, hi = 0;
  for (u32 c = 0; c < 0x4000; ++c)
    if (Prell_IsCode(c, nullptr, nullptr)) {
      const int kind = Bld_ValueKindOf(c, &lo, &hi);
      EXPECT_TRUE(kind == BLD_VALUE_BUFFER || kind < BLD_VALUE_BUFFER) << c;
      if (kind == BLD_VALUE_BUFFER) {
        u32 plo, phi;
        Prell_IsCode(c, &plo, &phi);
        EXPECT_EQ(plo, lo);
        EXPECT_EQ(phi, hi);
        return;
      }
    }
  FAIL() << "no buffer stop code";
}

// The command tests answer the dialogs through the native runner; under
// Windows the real dialogs run, which the end-to-end tests drive.
#ifndef _WIN32
// The commands run through the native answerer: each call of a dialog
// gets the next step.
struct Step {
  u32 templateId;
  int (*act)(DlgDesc* desc);
};
std::vector<Step> g_steps;
size_t g_stepAt;
std::vector<u32> g_templatesRun;
int Answer(u32 templateId, DlgDesc* desc) {
  g_templatesRun.push_back(templateId);
  if (g_stepAt >= g_steps.size()) return DLG_RESULT_CANCEL;
  const Step& s = g_steps[g_stepAt++];
  EXPECT_EQ(s.templateId, templateId);
  return s.act(desc);
}

void SetEdit(DlgDesc* desc, int control, const char16_t* text) {
  u8* r = Dfw_FindDescItem(desc, control);
  ASSERT_NE(nullptr, r) << control;
  wch* buffer = static_cast<wch*>(Dfw_GetPtr(r, 4));
  int i = 0;
  for (; text[i]; ++i) buffer[i] = text[i];
  buffer[i] = 0;
}

class BldCommandTest : public BldDlgTest {
 protected:
  void SetUp() override {
    BldDlgTest::SetUp();
    g_steps.clear();
    g_stepAt = 0;
    g_templatesRun.clear();
    Dfw_SetNativeAnswer(Answer);
    saved_ = g_mapViews[0];
    savedSlot_ = g_activeViewSlot;
    g_activeViewSlot = 0;
    Msg_ResetLast();
  }
  void TearDown() override {
    Dfw_SetNativeAnswer(nullptr);
    g_mapViews[0] = saved_;
    g_activeViewSlot = savedSlot_;
    BldDlgTest::TearDown();
  }
  void Cursor(i32 x, i32 y, i32 level) {
    g_mapViews[0].cursorX = x;
    g_mapViews[0].cursorY = y;
    g_mapViews[0].level = level;
  }
  i32 CountOccupied(i32 x1, i32 y1, i32 x2, i32 y2) {
    i32 n = 0;
    for (i32 y = y1; y <= y2; ++y)
      for (i32 x = x1; x <= x2; ++x) n += Grid_GetCell(x, y, 0) != CELL_EMPTY;
    return n;
  }
  MapView saved_;
  i32 savedSlot_ = -1;
};

// A typed area with a bad field is asked again with the message; the
// symbols then fall inside the area only, and the area and amount are
// remembered.
TEST_F(BldCommandTest, AreaCommandScattersInsideTheTypedArea) {
  Cursor(16000, 16000, 0);
  g_steps = {{BLD_DLG_AREA,
              [](DlgDesc* d) {
                Check(d, BLD_AREA_CHOICE_FIRST, 0);
                Check(d, BLD_AREA_CHOICE_FIRST + 9, 1);
                SetEdit(d, 140, u"100");
                SetEdit(d, 141, u"1O0");
                SetEdit(d, 142, u"149");
                SetEdit(d, 143, u"139");
                SetEdit(d, 144, u"3");
                return int(DLG_RESULT_OK);
              }},
             {BLD_DLG_AREA, [](DlgDesc* d) {
                EXPECT_EQ(1, Dfw_IsChecked(d, BLD_AREA_CHOICE_FIRST + 9)) << "the choice is kept";
                SetEdit(d, 141, u"100");
                return int(DLG_RESULT_OK);
              }}};
  EXPECT_EQ(0, Bld_CmdArea());
  EXPECT_EQ(911u, Msg_LastNumber());
  EXPECT_EQ(2u, g_stepAt);
  EXPECT_GT(CountOccupied(100, 100, 149, 139), 0);
  EXPECT_EQ(0, CountOccupied(80, 80, 169, 99));
  EXPECT_EQ(0, CountOccupied(80, 140, 169, 159));
  EXPECT_EQ(0, CountOccupied(80, 100, 99, 139));
  EXPECT_EQ(0, CountOccupied(150, 100, 169, 139));
  BuildParams p;
  Bld_GetBuildParams(&p);
  EXPECT_EQ(10, p.extent);
  EXPECT_EQ(3, p.amount);
  EXPECT_EQ(100, p.area[0]);
  EXPECT_EQ(100, p.area[1]);
  EXPECT_EQ(149, p.area[2]);
  EXPECT_EQ(139, p.area[3]);
}

// One patch at the cursor; the weights dialog stores its values only when
// all are valid.
TEST_F(BldCommandTest, OnePatchAtTheCursorAndTheWeights) {
  g_steps = {{BLD_DLG_WEIGHTS,
              [](DlgDesc* d) {
                SetEdit(d, 140, u"0");
                SetEdit(d, 141, u"0");
                SetEdit(d, 142, u"0");
                SetEdit(d, 143, u"0");
                SetEdit(d, 144, u"0");
                return int(DLG_RESULT_OK);
              }},
             {BLD_DLG_WEIGHTS, [](DlgDesc* d) {
                SetEdit(d, 144, u"64");
                SetEdit(d, 145, u"15");
                SetEdit(d, 146, u"16");
                return int(DLG_RESULT_OK);
              }}};
  EXPECT_EQ(DLG_RESULT_OK, Bld_WeightsDialog());
  EXPECT_EQ(923u, Msg_LastNumber());
  BuildParams p;
  Bld_GetBuildParams(&p);
  EXPECT_EQ(0, p.weights[0]);
  EXPECT_EQ(64, p.weights[4]);
  EXPECT_EQ(15, p.patchWidth);
  EXPECT_EQ(16, p.patchHeight);

  Cursor(1000, 2000, 0);
  g_steps = {{BLD_DLG_AREA, [](DlgDesc* d) {
                EXPECT_EQ(1, Dfw_IsChecked(d, BLD_AREA_CHOICE_FIRST)) << "choice 1 at start";
                SetEdit(d, 144, u"junk");  // not read for one patch
                return int(DLG_RESULT_OK);
              }}};
  g_stepAt = 0;
  Msg_ResetLast();
  EXPECT_EQ(0, Bld_CmdArea());
  EXPECT_EQ(0u, Msg_LastNumber());
  EXPECT_GT(CountOccupied(992, 1992, 1007, 2008), 0);
  EXPECT_EQ(0, CountOccupied(960, 1960, 991, 2040));
  EXPECT_EQ(0, CountOccupied(1008, 1960, 1040, 2040));
  Bld_GetBuildParams(&p);
  EXPECT_EQ(10, p.amount) << "one patch keeps the amount";
}

// ---------------------------------------------------------------- picture codes and element values

// Two picture codes the palette lists (neither empty nor one of a pair).
struct TwoCodes {
  u32 from, to;
  i32 toIndex;
};
TwoCodes PaletteCodes() {
  static u32 list[BLD_CODES_MAX];
  const int n = Ewin_ListPaletteCodes(list, BLD_CODES_MAX);
  TwoCodes t = {0, 0, -1};
  for (int i = 1; i < n; ++i) {
    const u32 c = list[i] & 0xFFFF;
    if (c < 49408 || c >= 50688) continue;
    if (!t.from) {
      t.from = c;
    } else if (c != t.from) {
      t.to = c;
      t.toIndex = i;
      break;
    }
  }
  return t;
}

TwoCodes g_codes;

// OK replaces at the cursor only, the area button in the marked box; the
// chosen code is remembered; a cursor without a picture code opens nothing.
TEST_F(BldCommandTest, PictureCodeAtTheCursorOrInTheBox) {
  g_codes = PaletteCodes();
  ASSERT_GE(g_codes.toIndex, 1);
  for (i32 x = 10; x <= 14; ++x) ASSERT_EQ(1, Grid_SetCell(x, 5, 0, CellCode(g_codes.from)));
  // Under a train the graphic kept under it is what counts: here a track cell.
  ASSERT_EQ(1, Grid_SetCell(20, 5, 0, 1));
  Grid_UpdateExtent(0, 0, 0, 0);
  Cursor(20, 5, 0);
  EXPECT_EQ(-1, Bld_CmdPictureCode());
  EXPECT_TRUE(g_templatesRun.empty());

  Cursor(10, 5, 0);
  g_steps = {{BLD_DLG_PICTURE_CODE, [](DlgDesc* d) {
                EXPECT_EQ(g_codes.from, g_bldCodeList.items[g_bldCodeList.chosen * BLD_CODE_ITEM_UNITS + 1])
                    << "the cursor's code preselected";
                EXPECT_NE(nullptr, Dfw_FindDescItem(d, BLD_IN_AREA));
                g_bldCodeList.chosen = g_codes.toIndex;
                return int(DLG_RESULT_OK);
              }}};
  EXPECT_EQ(0, Bld_CmdPictureCode());
  EXPECT_EQ(g_codes.to, u32(Grid_GetCell(10, 5, 0)));
  EXPECT_EQ(g_codes.from, u32(Grid_GetCell(11, 5, 0)));
  BuildParams p;
  Bld_GetBuildParams(&p);
  EXPECT_EQ(g_codes.to, p.pictureTarget);

  ASSERT_EQ(0, Ewin_SetSelection(11, 5, 0, 0, 0, 5, 13));
  Ewin_SelectionShown(EWIN_SEL_SHOW);
  Cursor(12, 5, 0);
  g_stepAt = 0;
  g_steps = {{BLD_DLG_PICTURE_CODE, [](DlgDesc*) {
                EXPECT_EQ(g_codes.to, g_bldCodeList.items[g_bldCodeList.chosen * BLD_CODE_ITEM_UNITS + 1])
                    << "the remembered target preselected";
                return int(BLD_IN_AREA);
              }}};
  EXPECT_EQ(0, Bld_CmdPictureCode());
  for (i32 x = 11; x <= 13; ++x) EXPECT_EQ(g_codes.to, u32(Grid_GetCell(x, 5, 0))) << x;
  EXPECT_EQ(g_codes.from, u32(Grid_GetCell(14, 5, 0))) << "outside the box";
  // Nothing left to replace: the warning.
  Cursor(12, 5, 0);
  g_stepAt = 0;
  g_steps = {{BLD_DLG_PICTURE_CODE, [](DlgDesc*) { return int(BLD_IN_AREA); }}};
  EXPECT_EQ(1, Bld_CmdPictureCode());
  EXPECT_EQ(553u, Msg_LastNumber());
}

u32 g_bufferCode, g_bufferLow, g_bufferHigh;

// The buffer stops' kinds: OK changes the cursor's stop, the area button
// every stop of the same cell kind and value in the box.
TEST_F(BldCommandTest, ElementValueAtTheCursorOrInTheBox) {
  g_bufferCode = 0;
  for (u32 c = 0; c < 0x4000 && !g_bufferCode; ++c)
    if (Bld_ValueKindOf(c, &g_bufferLow, &g_bufferHigh) == BLD_VALUE_BUFFER && g_bufferHigh > g_bufferLow)
      g_bufferCode = c;
  ASSERT_NE(0u, g_bufferCode);
  for (i32 x = 30; x <= 33; ++x) {
    ASSERT_EQ(1, Grid_SetCell(x, 8, 0, CellCode(g_bufferCode)));
    ASSERT_EQ(0, Prell_Set(x, 8, 0, g_bufferLow, 0));
  }
  Grid_UpdateExtent(0, 0, 0, 0);
  Cursor(30, 8, 0);
  g_steps = {{BLD_DLG_ELEMENT_VALUE, [](DlgDesc* d) {
                EXPECT_EQ(i32(g_bufferHigh - g_bufferLow + 1), g_bldCodeList.count);
                EXPECT_EQ(0, g_bldCodeList.chosen) << "the cell's value preselected";
                EXPECT_EQ(1, Dfw_IsChecked(d, BLD_VALUE_ALL_DIRECTIONS));
                Check(d, BLD_VALUE_EXACT, 1);
                g_bldCodeList.chosen = i32(g_bufferHigh - g_bufferLow);
                return int(DLG_RESULT_OK);
              }}};
  EXPECT_EQ(1, Bld_CmdElementValue());
  EXPECT_EQ(g_bufferHigh, Prell_GetKind(30, 8, 0));
  EXPECT_EQ(g_bufferLow, Prell_GetKind(31, 8, 0));

  ASSERT_EQ(0, Ewin_SetSelection(30, 8, 0, 0, 0, 8, 32));
  Ewin_SelectionShown(EWIN_SEL_SHOW);
  Cursor(31, 8, 0);
  g_stepAt = 0;
  g_steps = {{BLD_DLG_ELEMENT_VALUE, [](DlgDesc* d) {
                EXPECT_EQ(1, Dfw_IsChecked(d, BLD_VALUE_EXACT)) << "the flag remembered";
                EXPECT_EQ(i32(g_bufferHigh - g_bufferLow), g_bldCodeList.chosen) << "the value remembered";
                return int(BLD_IN_AREA);
              }}};
  EXPECT_EQ(2, Bld_CmdElementValue()) << "31 and 32 change, 30 has the value already";
  for (i32 x = 30; x <= 32; ++x) EXPECT_EQ(g_bufferHigh, Prell_GetKind(x, 8, 0)) << x;
  EXPECT_EQ(g_bufferLow, Prell_GetKind(33, 8, 0)) << "outside the box";
  // Nothing to change: the warning, and no cell other than a value kind's opens the dialog.
  g_stepAt = 0;
  g_steps = {{BLD_DLG_ELEMENT_VALUE, [](DlgDesc*) { return int(DLG_RESULT_OK); }}};
  EXPECT_LT(Bld_CmdElementValue(), 1);
  EXPECT_EQ(566u, Msg_LastNumber());
  Cursor(40, 8, 0);
  const size_t before = g_templatesRun.size();
  EXPECT_EQ(-1, Bld_CmdElementValue());
  EXPECT_EQ(before, g_templatesRun.size());
}

#endif  // _WIN32
