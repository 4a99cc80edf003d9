// The model reaches railway operation only through what start-up installs:
// the table of the layout's modules (its walks, in the table's order) and
// the grid's questions about trains, which answer neutrally without it.
#include <gtest/gtest.h>

#include <string>

#include "model/grid.h"
#include "model/layfile.h"
#include "model/laymod.h"
#include "shell/wire.h"
#include "tests/region_fields.h"

namespace {

std::string g_calls;
int g_failAt = -1;

// One recording module per table slot: each call leaves "<verb><slot>".
template <int N>
struct Fake {
  static int Init(void) {
    g_calls += "i" + std::to_string(N) + " ";
    return N == g_failAt ? 40 + N : 0;
  }
  static void Free(void) { g_calls += "f" + std::to_string(N) + " "; }
  static void Clear(void) { g_calls += "c" + std::to_string(N) + " "; }
  static void Stored(u32 depot, u32 oldPlace, u32 newPlace) {
    g_calls += "s" + std::to_string(N) + ":" + std::to_string(depot) + "," + std::to_string(oldPlace) + "," +
               std::to_string(newPlace) + " ";
  }
  static void Deleted(u32 depot, u32 place) {
    g_calls += "d" + std::to_string(N) + ":" + std::to_string(depot) + "," + std::to_string(place) + " ";
  }
  static LayModule Full(void) { return {Init, Free, Clear, nullptr, nullptr, nullptr, Stored, Deleted}; }
};

class LayModTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int m = 0; m < LAYMOD_COUNT; ++m) Lay_RegisterModule(m, nullptr);
    g_calls.clear();
    g_failAt = -1;
  }
  // The program's own table and hooks again for the tests that follow.
  void TearDown() override { Wire_InstallHooks(); }
};

TEST_F(LayModTest, WalksGoInTheTablesOrderAndSkipWhatIsMissing) {
  // Registered out of order, with a gap and a module that only frees.
  const LayModule last = Fake<LAYMOD_MESSAGES>::Full();
  const LayModule trains = Fake<LAYMOD_TRAINS>::Full();
  const LayModule grid = Fake<LAYMOD_GRID>::Full();
  const LayModule freeOnly = {nullptr, Fake<LAYMOD_LINES>::Free, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  Lay_RegisterModule(LAYMOD_MESSAGES, &last);
  Lay_RegisterModule(LAYMOD_TRAINS, &trains);
  Lay_RegisterModule(LAYMOD_GRID, &grid);
  Lay_RegisterModule(LAYMOD_LINES, &freeOnly);
  const std::string g = std::to_string(LAYMOD_GRID), t = std::to_string(LAYMOD_TRAINS),
                    l = std::to_string(LAYMOD_LINES), m = std::to_string(LAYMOD_MESSAGES);

  EXPECT_EQ(0u, Lay_InitModules());
  EXPECT_EQ("i" + g + " i" + t + " i" + m + " ", g_calls);
  g_calls.clear();
  Lay_ClearModules();
  EXPECT_EQ("c" + g + " c" + t + " c" + m + " ", g_calls);
  g_calls.clear();
  Lay_FreeModules();
  EXPECT_EQ("f" + g + " f" + t + " f" + l + " f" + m + " ", g_calls);
  g_calls.clear();
  Lay_NoteDepotPlaceStored(7, 2, 5);
  Lay_NoteDepotPlaceDeleted(7, 5);
  EXPECT_EQ("s" + g + ":7,2,5 s" + t + ":7,2,5 s" + m + ":7,2,5 d" + g + ":7,5 d" + t + ":7,5 d" + m + ":7,5 ",
            g_calls);

  // A removed module is no longer walked; a slot outside the table is none.
  Lay_RegisterModule(LAYMOD_TRAINS, nullptr);
  Lay_RegisterModule(LAYMOD_COUNT, &trains);
  Lay_RegisterModule(-1, &trains);
  g_calls.clear();
  Lay_ClearModules();
  EXPECT_EQ("c" + g + " c" + m + " ", g_calls);
  EXPECT_EQ(nullptr, Lay_Module(LAYMOD_COUNT)->clear);
  EXPECT_EQ(nullptr, Lay_Module(-1)->init);
}

TEST_F(LayModTest, AFailingInitStopsTheStartWithItsCode) {
  const LayModule a = Fake<LAYMOD_GRID>::Full(), b = Fake<LAYMOD_DEPOTS>::Full(), c = Fake<LAYMOD_LOG>::Full();
  Lay_RegisterModule(LAYMOD_GRID, &a);
  Lay_RegisterModule(LAYMOD_DEPOTS, &b);
  Lay_RegisterModule(LAYMOD_LOG, &c);
  g_failAt = LAYMOD_DEPOTS;
  EXPECT_EQ(u32(40 + LAYMOD_DEPOTS), Lay_InitModules());
  EXPECT_EQ("i" + std::to_string(LAYMOD_GRID) + " i" + std::to_string(LAYMOD_DEPOTS) + " ", g_calls);
}

TEST_F(LayModTest, StartUpRegistersEveryModuleAndOperationsSections) {
  Wire_InstallHooks();
  for (int m = 0; m < LAYMOD_COUNT; ++m) {
    SCOPED_TRACE(m);
    EXPECT_NE(nullptr, Lay_Module(m)->init);
    EXPECT_NE(nullptr, Lay_Module(m)->free);
  }
  for (int m : {LAYMOD_TRAINS, LAYMOD_TURNOUTS, LAYMOD_SIGNALS, LAYMOD_SOUNDS}) {
    SCOPED_TRACE(m);
    EXPECT_NE(nullptr, Lay_Module(m)->load);
    EXPECT_NE(nullptr, Lay_Module(m)->save);
  }
  for (int m : {LAYMOD_TRAINS, LAYMOD_TURNOUTS, LAYMOD_SIGNALS}) EXPECT_NE(nullptr, Lay_Module(m)->exportText);
  // Every module that keeps depot places in its references follows them.
  for (int m : {LAYMOD_TRAINS, LAYMOD_DWX, LAYMOD_TURNOUTS, LAYMOD_SHUNTING, LAYMOD_SIGNALS, LAYMOD_TIMETABLE})
    EXPECT_NE(nullptr, Lay_Module(m)->depotPlaceStored);
  for (int m : {LAYMOD_DWX, LAYMOD_TURNOUTS, LAYMOD_SHUNTING, LAYMOD_SIGNALS, LAYMOD_TIMETABLE})
    EXPECT_NE(nullptr, Lay_Module(m)->depotPlaceDeleted);
}

TEST(GridTrainHooks, WithoutThemNoTrainIsFoundAndRegionsScalePlainly) {
  Grid_SetTrainHooks(nullptr);
  EXPECT_EQ(u16(CELL_EMPTY), Grid_CodeUnderTrain(5, 5, 0, 0xE001));
  EXPECT_EQ(1, Grid_SetCodeUnderTrain(5, 5, 0, 0x0101, 0xE001));
  u32 occ[2] = {3, 4};
  Grid_TrainOccupant(5, 5, 0, occ);
  EXPECT_EQ(3u, occ[0]);
  EXPECT_EQ(4u, occ[1]);
  // Origin (10, 20), x doubled, y times 3 / 2; a divisor 0 counts as 1.
  i32 nx = 0, ny = 0;
  const CornersOf origin(10, 20, 0, 10, 20, 0);
  EXPECT_EQ(0, Grid_ScaleRegionPos(origin, RegionScaleOf().MulX(2).MulY(3).DivY(2), 13, 24, 0, &nx, &ny));
  EXPECT_EQ(16, nx);
  EXPECT_EQ(26, ny);
  EXPECT_EQ(0, Grid_ScaleRegionPos(origin, RegionScaleOf().MulX(2).DivX(0).MulY(3).DivY(0), 13, 24, 0, &nx, &ny));
  EXPECT_EQ(16, nx);
  EXPECT_EQ(32, ny);
  Wire_InstallHooks();
}

}  // namespace
