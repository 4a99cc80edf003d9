// The train commands of the cell context menu on the start train once it
// runs on the oval: pause and resume, reverse, follow and drive by hand,
// each ending its own following; nothing happens on a cell without a train.
#include <gtest/gtest.h>

#include "model/cellcode.h"
#include "model/grid.h"
#include "model/layfile.h"
#include "model/line.h"
#include "operation/clock.h"
#include "operation/trn.h"
#include "operation/trnfollow.h"
#include "operation/trnlist.h"
#include "operation/trnops.h"
#include "operation/trnquery.h"
#include "platform/fio.h"
#include "platform/heap.h"
#include "platform/msg.h"
#include "render/map.h"
#include "render/vehicles.h"
#include "resources/resid.h"
#include "shell/app.h"
#include "shell/cmdmouse.h"
#include "shell/ewin.h"
#include "shell/vwin.h"
#include "shell/wire.h"
#include "tests/startexample.h"
#include "tests/test_util.h"

namespace {

int g_window;

class CellTrain : public StartExampleTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartExampleTest::SetUp());
    saved_ = g_mapViews[0];
    savedSlot_ = g_activeViewSlot;
    g_mapViews[0].window = &g_window;
    g_activeViewSlot = 0;
  }
  void TearDown() override {
    TrnList_StopFollowing();
    g_mapViews[0] = saved_;
    g_activeViewSlot = savedSlot_;
    StartExampleTest::TearDown();
    Ewin_ClearModified();
  }
  // Runs the clock until the train stands wholly on the track; the cursor
  // goes to one of its cells.
  bool CursorOnTrain() {
    for (int tick = 0; tick < 100 * 60 * 5; ++tick) {
      Clk_Tick();
      const TrainRec* t = TrnList_GetFirst();
      if (!t || TrnList_CheckOnTrack(t->Line, t->Number) != 0) continue;
      for (i32 y = 16370; y <= 16400; ++y)
        for (i32 x = 16370; x <= 16400; ++x)
          if (Cell_IsTrainMarker(Grid_GetCell(x, y, 0))) {
            g_mapViews[0].cursorX = x;
            g_mapViews[0].cursorY = y;
            g_mapViews[0].level = 0;
            return true;
          }
    }
    return false;
  }
  MapView saved_;
  i32 savedSlot_ = -1;
};

}  // namespace

TEST_F(CellTrain, PauseReverseFollowAndDriveTheTrainAtTheCursor) {
  g_mapViews[0].cursorX = 16000;
  g_mapViews[0].cursorY = 16000;
  g_mapViews[0].level = 0;
  for (int id : {CMD_CELL_TRAIN_RESUME, CMD_CELL_TRAIN_REVERSE, CMD_CELL_FOLLOW, CMD_CELL_STOP_FOLLOWING})
    EXPECT_EQ(1, Cmd_CellTrainCommand(id)) << "no train and no following: " << id;

  ASSERT_TRUE(CursorOnTrain()) << "the start train did not come onto the grid";
  TrainRec* t = TrnList_GetFirst();
  ASSERT_NE(nullptr, t);

  EXPECT_EQ(0, Cmd_CellTrainCommand(CMD_CELL_TRAIN_RESUME));
  EXPECT_TRUE(t->StateFlags & TRN_PAUSED) << "a running train is paused";
  EXPECT_EQ(0, Cmd_CellTrainCommand(CMD_CELL_TRAIN_RESUME));
  EXPECT_FALSE(t->StateFlags & TRN_PAUSED) << "a paused train runs on";

  const i32 dx = t->DirX, dy = t->DirY;
  EXPECT_EQ(0, Cmd_CellTrainCommand(CMD_CELL_TRAIN_REVERSE));
  t = TrnList_GetFirst();
  ASSERT_NE(nullptr, t);
  EXPECT_TRUE(t->DirX != dx || t->DirY != dy) << "the train turned round";

  // Follow, then drive by hand: the second switches the mode; each command
  // ends its own mode.
  ASSERT_TRUE(CursorOnTrain());
  EXPECT_EQ(0, Cmd_CellTrainCommand(CMD_CELL_FOLLOW));
  EXPECT_EQ(1, TrnList_GetFollowMode());
  EXPECT_TRUE(Trn_IsFollowedAtCell(g_mapViews[0].cursorX, g_mapViews[0].cursorY, 0));
  EXPECT_EQ(0, Cmd_CellTrainCommand(CMD_CELL_STOP_FOLLOWING));
  EXPECT_EQ(2, TrnList_GetFollowMode()) << "driven by the user";
  EXPECT_EQ(0, Cmd_CellTrainCommand(CMD_CELL_STOP_FOLLOWING));
  EXPECT_EQ(0, TrnList_GetFollowMode()) << "its own command ends the following";
  EXPECT_EQ(nullptr, TrnList_FollowedTrain());
}
