// The replace dialog's descriptor: the remembered choice presets its radios,
// the radios read back into the choice, and the command's area is the shown
// marked box or the layout's extent.
#include <gtest/gtest.h>

#include "dialogs/blddlg.h"
#include "model/grid.h"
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
