// The region commands over the start example (stops, turnout controllers,
// a depot place and a train) with a row of further element objects beside
// it (a signal element, a timetable point, a sound point, an LFST point
// and a shunting point): every object must follow its cell when the box is
// moved, enlarged or copied into another layout, where a train leaves only
// the cells under it; deleting refuses a box with a train and empties one
// without; a held train whose timetable point went away is released.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "model/cellcode.h"
#include "model/dep.h"
#include "model/grid.h"
#include "model/hst.h"
#include "model/layfile.h"
#include "model/lfst.h"
#include "model/line.h"
#include "model/rngp.h"
#include "model/tp.h"
#include "operation/clock.h"
#include "operation/pts.h"
#include "operation/sig.h"
#include "operation/snd.h"
#include "operation/trnquery.h"
#include "operation/trnretry.h"
#include "operation/trnlist.h"
#include "operation/trn.h"
#include "platform/clip.h"
#include "platform/fio.h"
#include "platform/heap.h"
#include "platform/msg.h"
#include "render/vehicles.h"
#include "shell/app.h"
#include "shell/blk.h"
#include "shell/marks.h"
#include "shell/ewin.h"
#include "shell/wire.h"
#include "model/region.h"
#include "tests/startexample.h"
#include "tests/test_util.h"
#include "tests/region_fields.h"

namespace {

int g_window;

// The box around the start example and the row added above it.
const i32 kX1 = 16376, kY1 = 16370, kX2 = 16392, kY2 = 16394, kRow = 16372;

CellCode FirstCode(int (*isCode)(u32, u32*, u32*)) {
  for (u32 c = 0; c < 0x4000; ++c) {
    u32 lo = 0, hi = 0;
    if (isCode(c, &lo, &hi)) return CellCode(c);
  }
  return CELL_EMPTY;
}

// Which objects stand at a cell, one letter each.
std::string ObjectsAt(i32 x, i32 y, i32 level) {
  std::string s;
  SignalElementData d;
  if (Sig_GetElementData(x, y, level, &d) == 0) s += 'S';
  if (Pts_Find(x, y, level, -1)) s += 'W';
  // A train waiting at its depot place holds its cells off the grid.
  for (const TrainRec* t = TrnList_GetFirst(); t; t = t->Next)
    for (u32 i = 0; i <= t->LastCell; ++i) {
      const TrainCell& c = Trn_Cells(t)[i];
      if (c.X == x && c.Y == y && c.Level == level && s.find('Z') == std::string::npos) s += 'Z';
    }
  u32 place = 0;
  if (Dep_FindAtPosition(x, y, level, &place)) s += 'D';
  if (Tp_FindAtCell(x, y, level)) s += 'T';
  if (Snd_GetPointAt(x, y, level, nullptr, nullptr, nullptr)) s += 'N';
  if (Lfst_Find(x, y, level)) s += 'L';
  if (Rp_Find(x, y, level)) s += 'R';
  if (Hst_Find(x, y, level)) s += 'H';
  return s;
}

// The objects of a box by their cell relative to its low corner; kinds
// outside `kinds` are left out.
typedef std::map<std::pair<i32, i32>, std::string> Snapshot;
Snapshot Snap(i32 x1, i32 y1, i32 x2, i32 y2, const std::string& kinds = "SWZDTNLRH") {
  Snapshot m;
  for (i32 y = y1; y <= y2; ++y)
    for (i32 x = x1; x <= x2; ++x) {
      std::string s;
      for (char c : ObjectsAt(x, y, 0))
        if (kinds.find(c) != std::string::npos) s += c;
      if (!s.empty()) m[{x - x1, y - y1}] = s;
    }
  return m;
}

std::string Kinds(const Snapshot& m) {
  std::string all;
  for (const auto& e : m)
    for (char c : e.second)
      if (all.find(c) == std::string::npos) all += c;
  std::sort(all.begin(), all.end());
  return all;
}

class BlkObjects : public StartExampleTest {
 protected:
  void SetUp() override {
    Clip_SetWindow(&g_window);
    ASSERT_EQ(0, Clip_Empty());
    Ewin_ClearMarks();
    ASSERT_NO_FATAL_FAILURE(StartExampleTest::SetUp());
    AddRow();
    Grid_UpdateExtent(0, 0, 0, 0);
    Ewin_ClearModified();
    Msg_ResetLast();
  }
  void TearDown() override {
    StartExampleTest::TearDown();
    Clip_SetWindow(nullptr);
    Ewin_ClearModified();
  }
  static void Cell(i32 x, u32 code) {
    ASSERT_EQ(CELL_EMPTY, u32(Grid_GetCell(x, kRow, 0))) << x;
    ASSERT_EQ(1, Grid_SetCell(x, kRow, 0, CellCode(code))) << x;
  }
  // One object of each kind the start example lacks.
  static void AddRow() {
    u32 lo = 0, hi = 0;
    CellCode signal = CELL_EMPTY;
    for (u32 c = 0; c < 0x4000 && signal == CELL_EMPTY; ++c)
      if (Sig_ShapeTypeRange(c, nullptr, nullptr) == SIG_TYPE_MAIN) signal = CellCode(c);
    ASSERT_NE(CELL_EMPTY, u32(signal));
    Cell(16380, signal);
    ASSERT_EQ(0, Sig_CreateElement(16380, kRow, 0, 2, signal));
    const CellCode tp = FirstCode(Tp_IsCode);
    Cell(16382, tp);
    const PackedWeekTime resets[TP_RESET_TIMES] = {};
    Tp_IsCode(tp, &lo, &hi);
    ASSERT_EQ(TP_OK, Tp_Create(16382, kRow, 0, 0, resets, 3, 0, lo, 0x0C, 0, u"TP"));
    const u8 schedule[] = {127, 8, 0, 30, 254, 255, 0};
    ASSERT_EQ(0, Tp_SetListsRaw(16382, kRow, 0, schedule, sizeof schedule, nullptr, 0));
    ASSERT_EQ(0, Snd_CreatePoint(16384, kRow, 0, 0, nullptr, 1, 0x0F, SND_F_HORN));
    const CellCode lfst = FirstCode(Lfst_IsCode);
    Cell(16386, lfst);
    Lfst_IsCode(lfst, &lo, &hi);
    const u32 table[10] = {};
    ASSERT_EQ(0, Lfst_Set(16386, kRow, 0, 0, nullptr, lo, 0x03, 0, table, table, table));
    const CellCode rp = FirstCode(Rp_IsCode);
    Cell(16388, rp);
    Rp_IsCode(rp, &lo, &hi);
    ASSERT_EQ(0, Rp_Set(16388, kRow, 0, lo, 0x0C, 32));
  }
};

}  // namespace

TEST_F(BlkObjects, TheFixtureHoldsEveryKind) {
  EXPECT_EQ("DHLNRSTWZ", Kinds(Snap(kX1, kY1, kX2, kY2)));
}

TEST_F(BlkObjects, MoveTakesEveryObjectWithItsCell) {
  const Snapshot before = Snap(kX1, kY1, kX2, kY2);
  ASSERT_EQ(0, Blk_MoveBox(kX1, kY1, 0, 0, 7, 60, 0, kY2, kX2));
  EXPECT_EQ(before, Snap(kX1 + 60, kY1 + 7, kX2 + 60, kY2 + 7));
  EXPECT_TRUE(Snap(kX1, kY1, kX2, kY2).empty()) << "something stayed behind";
  EXPECT_EQ(1, Ewin_IsModified());
}

TEST_F(BlkObjects, EnlargeSpreadsEveryObjectOnItsAxis) {
  // Trains keep their own shape: they are counted, not placed.
  const std::string placed = "SWDTNLRH";
  const Snapshot before = Snap(kX1, kY1, kX2, kY2, placed);
  const size_t trainCells = Snap(kX1, kY1, kX2, kY2, "Z").size();
  ASSERT_GT(trainCells, 0u);
  // x doubled, y kept.
  ASSERT_EQ(0, Blk_EnlargeBox(kX1, kY1, 0, 1, 1, 1, 2, 0, kY2, kX2));
  Snapshot want;
  for (const auto& e : before) want[{e.first.first * 2, e.first.second}] = e.second;
  EXPECT_EQ(want, Snap(kX1, kY1, kX1 + 2 * (kX2 - kX1), kY2, placed));
  EXPECT_EQ(trainCells, Snap(kX1, kY1, kX1 + 2 * (kX2 - kX1), kY2, "Z").size());
}

TEST_F(BlkObjects, ACopyInAnotherLayoutHoldsTheObjectsButNoTrain) {
  const Snapshot before = Snap(kX1, kY1, kX2, kY2, "SWDTNLRH");
  ASSERT_FALSE(Snap(kX1, kY1, kX2, kY2, "Z").empty());
  // Every cell as the copy must hold it: under a train the code it keeps.
  std::vector<u32> cells;
  for (i32 y = kY1; y <= kY2; ++y)
    for (i32 x = kX1; x <= kX2; ++x) cells.push_back(Grid_GetCellNorm(x, y, 0));
  ASSERT_EQ(0, Blk_CopyToClip(kX1, kY1, 0, 0, kY2, kX2));

  Lay_ClearLayout();
  ASSERT_TRUE(Snap(kX1, kY1, kX2, kY2).empty());
  const i32 px = 2000, py = 3000;
  const u32 pasted = Blk_PasteFromClip(px, py, 0);
  EXPECT_EQ(0u, pasted) << std::hex << pasted << " " << U8(Msg_LastText());
  EXPECT_EQ(before, Snap(px, py, px + kX2 - kX1, py + kY2 - kY1));
  EXPECT_TRUE(Snap(px, py, px + kX2 - kX1, py + kY2 - kY1, "Z").empty()) << "a train came along";
  EXPECT_EQ(nullptr, TrnList_GetFirst());
  size_t n = 0;
  for (i32 y = kY1; y <= kY2; ++y)
    for (i32 x = kX1; x <= kX2; ++x, ++n)
      EXPECT_EQ(cells[n], u32(Grid_GetCell(px + x - kX1, py + y - kY1, 0))) << x << "," << y;
}

TEST_F(BlkObjects, DeleteRefusesATrainAndEmptiesABoxWithout) {
  const Snapshot before = Snap(kX1, kY1, kX2, kY2);
  const Snapshot rest = Snap(kX1, kRow + 1, kX2, kY2);
  EXPECT_EQ(1, Blk_DeleteBox(kX1, kY1, 0, 0, kY2, kX2));
  EXPECT_EQ(before, Snap(kX1, kY1, kX2, kY2)) << "a refused delete changes nothing";
  // The added row alone.
  ASSERT_EQ(0, Blk_DeleteBox(kX1, kRow, 0, 0, kRow, kX2));
  EXPECT_TRUE(Snap(kX1, kRow, kX2, kRow).empty());
  for (i32 x = kX1; x <= kX2; ++x) EXPECT_EQ(CELL_EMPTY, u32(Grid_GetCell(x, kRow, 0))) << x;
  EXPECT_EQ(rest, Snap(kX1, kRow + 1, kX2, kY2)) << "below the row";
}

// A held train waits at the timetable point under its head. After a
// region command the train whose point went away is released; one whose
// point came along stays held.
TEST_F(BlkObjects, HeldTrainsAreReleasedWhenTheirTimetablePointIsGone) {
  TrainRec* t = TrnList_GetFirst();
  ASSERT_NE(nullptr, t);
  TrnList_UnlinkState(t);
  t->StateFlags = TRN_HELD;
  TrnList_LinkState(t);
  const TrainCell head = Trn_Cells(t)[0];
  const CellCode tp = FirstCode(Tp_IsCode);
  ASSERT_EQ(1, Grid_SetCell(head.X, head.Y, head.Level, tp));
  u32 lo = 0, hi = 0;
  Tp_IsCode(tp, &lo, &hi);
  const PackedWeekTime resets[TP_RESET_TIMES] = {};
  ASSERT_EQ(TP_OK, Tp_Create(head.X, head.Y, head.Level, 0, resets, 3, 0, lo, 0x0C, 0, u"HOLD"));

  // Moved together: still held.
  ASSERT_EQ(0, Blk_MoveBox(kX1, kY1, 0, 0, 0, 40, 0, kY2, kX2));
  EXPECT_EQ(head.X + 40, Trn_Cells(t)[0].X);
  EXPECT_NE(nullptr, Tp_FindAtCell(head.X + 40, head.Y, head.Level));
  EXPECT_TRUE(t->StateFlags & TRN_HELD);
  EXPECT_EQ(t, TrnList_StateHead(TRN_LIST_HELD));

  // The point gone from under the train: the next region change that
  // covers its head releases it.
  Reg_DeleteWith(Tp_RegionOps(), CornersOf(head.X + 40, head.Y, head.Level, head.X + 40, head.Y, head.Level));
  const i32 box[6] = {kX1 + 40, kY1, 0, kX2 + 40, kY2, 0};
  const i32 aside[6] = {kX1, kY1, 0, kX1 + 30, kY2, 0};
  EXPECT_EQ(0, Trn_RecheckHeldTrains(aside, 0)) << "a box without the train's head";
  EXPECT_TRUE(t->StateFlags & TRN_HELD);
  ASSERT_EQ(0, Blk_MoveBox(box[0], box[1], 0, 0, 2, 0, 0, box[4], box[3]));
  EXPECT_FALSE(t->StateFlags & TRN_HELD);
  EXPECT_EQ(nullptr, TrnList_StateHead(TRN_LIST_HELD));
  EXPECT_EQ(0, Trn_RecheckHeldTrains(box, 0)) << "nothing held any more";
}
