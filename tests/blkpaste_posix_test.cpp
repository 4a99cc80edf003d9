// A region copied and pasted beside itself in the same layout while the
// start train runs through it: the copy holds the codes under the train but
// never the train, neither right after the paste nor while the train goes
// on running over the original.
#include <gtest/gtest.h>

#include "model/cellcode.h"
#include "model/grid.h"
#include "model/layfile.h"
#include "model/line.h"
#include "operation/clock.h"
#include "operation/trn.h"
#include "operation/trnlist.h"
#include "operation/trnquery.h"
#include "platform/clip.h"
#include "platform/fio.h"
#include "platform/heap.h"
#include "platform/msg.h"
#include "render/vehicles.h"
#include "shell/app.h"
#include "shell/blk.h"
#include "shell/ewin.h"
#include "shell/marks.h"
#include "shell/wire.h"
#include "tests/startexample.h"
#include "tests/test_util.h"

namespace {

int g_window;

// The start example's box and where its copy goes.
const i32 kX1 = 16379, kY1 = 16375, kX2 = 16389, kY2 = 16392, kDx = 41;

class BlkPaste : public StartExampleTest {
 protected:
  void SetUp() override {
    Clip_SetWindow(&g_window);
    ASSERT_EQ(0, Clip_Empty());
    Ewin_ClearMarks();
    ASSERT_NO_FATAL_FAILURE(StartExampleTest::SetUp());
    Grid_UpdateExtent(0, 0, 0, 0);
  }
  void TearDown() override {
    StartExampleTest::TearDown();
    Clip_SetWindow(nullptr);
    Ewin_ClearModified();
  }
};

// The cells of the copy that show a train: a marker in the grid or vehicle
// parts for the compositor.
int TrainCellsInCopy() {
  int n = 0;
  for (i32 y = kY1; y <= kY2; ++y)
    for (i32 x = kX1 + kDx; x <= kX2 + kDx; ++x) {
      const u32 code = Grid_GetCell(x, y, 0);
      TrnCellImage img;
      Trn_CellVehicleImage(x, y, 0, &img, u16(code));
      if (Cell_IsTrainMarker(code) || img.count > 0) {
        ADD_FAILURE() << "a train in the copy at " << x << "," << y;
        ++n;
      }
    }
  return n;
}

}  // namespace

TEST_F(BlkPaste, ACopyBesideARunningTrainHoldsNoTrain) {
  TrainRec* t = TrnList_GetFirst();
  ASSERT_NE(nullptr, t);
  // Out of the depot place and onto the oval: its markers in the box.
  int markers = 0;
  for (int tick = 0; tick < 100 * 60 * 5 && markers < 4; ++tick) {
    Clk_Tick();
    markers = 0;
    for (i32 y = kY1; y <= kY2; ++y)
      for (i32 x = kX1; x <= kX2; ++x) markers += Cell_IsTrainMarker(Grid_GetCell(x, y, 0));
  }
  ASSERT_GE(markers, 4) << "the train did not come out onto the oval";
  std::vector<u32> under;
  for (i32 y = kY1; y <= kY2; ++y)
    for (i32 x = kX1; x <= kX2; ++x) under.push_back(Grid_GetCellNorm(x, y, 0));

  ASSERT_EQ(0, Blk_CopyToClip(kX1, kY1, 0, 0, kY2, kX2));
  const u32 pasted = Blk_PasteFromClip(kX1 + kDx, kY1, 0);
  // The depot place exists already: a warning, nothing worse.
  EXPECT_TRUE(pasted == 0 || (pasted & BLK_WARNINGS)) << std::hex << pasted;
  size_t n = 0;
  for (i32 y = kY1; y <= kY2; ++y)
    for (i32 x = kX1; x <= kX2; ++x, ++n)
      EXPECT_EQ(under[n], u32(Grid_GetCell(x + kDx, y, 0))) << "the code under the train at " << x << "," << y;
  EXPECT_EQ(0, TrainCellsInCopy()) << "right after the paste";
  EXPECT_EQ(t, TrnList_GetFirst());
  EXPECT_EQ(nullptr, t->Next) << "the paste made a train";

  // The train goes on over the original, entering and leaving cells.
  for (int tick = 0; tick < 100 * 60 * 3; ++tick) Clk_Tick();
  EXPECT_EQ(0, TrainCellsInCopy()) << "after running on";
}
