// The vehicle parts of a train on curve cells: on a cell where the train
// turns, the vehicles are cut where the two halves of the track meet and each
// part is drawn in the direction of its half, so that the train follows the
// curve instead of crossing the cell in one direction.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/grid.h"
#include "operation/trn.h"
#include "operation/trnlist.h"
#include "operation/trnquery.h"
#include "render/blit.h"
#include "shell/wire.h"
#include "tests/render_fixture.h"

namespace {

struct Part {
  u16 flags;
  i32 first, last, start;
  bool operator==(const Part& o) const {
    return flags == o.flags && first == o.first && last == o.last && start == o.start;
  }
};

std::ostream& operator<<(std::ostream& os, const Part& p) {
  return os << "{" << p.flags << ", " << p.first << ".." << p.last << " at " << p.start << "}";
}

// A train of two vehicles of the given lengths on three cells, head
// first, its marker in the grid; the head travels (dirX, dirY).
TrainRec* Place(const i32 (&cells)[3][2], i32 dirX, i32 dirY, u32 len0, u32 len1, i32 offset) {
  TrainRec tmpl;
  std::memset(&tmpl, 0, sizeof tmpl);
  tmpl.Line = tmpl.CurLine = 1;
  tmpl.Number = 1;
  tmpl.LastCell = 2;
  tmpl.VehicleCount = 2;
  tmpl.MaxSpeed = 80000;
  tmpl.HomeDepot = tmpl.HomePlace = 1;
  const TrainCompositionEntry comp[2] = {{0x1230u, 0}, {0x1231u, 0}};
  if (TrnList_Create(comp, &tmpl, nullptr, 100, 200, 0) != TRN_CREATE_OK) return nullptr;
  TrainRec* t = TrnList_Find(1, 1);
  if (!t) return nullptr;
  TrainCell* c = Trn_Cells(t);
  for (u32 i = 0; i <= t->LastCell; ++i) {
    c[i].X = cells[i][0];
    c[i].Y = cells[i][1];
    c[i].Level = 0;
    c[i].SavedCode = 1;
    Grid_SetCell(c[i].X, c[i].Y, 0, CellCode(0x0100 + i));
  }
  Trn_Vehicles(t)[0].Length = len0;
  Trn_Vehicles(t)[1].Length = len1;
  t->DirX = dirX;
  t->DirY = dirY;
  t->SubCellOffset = offset;
  t->StateFlags &= ~TRN_OFF_TRACK;
  TrnList_EnterStateList(t);
  TrnList_RefreshCellCodes(1);
  return t;
}

std::vector<Part> PartsAt(const TrainRec* t, u32 slot) {
  const TrainCell& c = Trn_Cells(t)[slot];
  TrnCellImage img;
  Trn_CellVehicleImage(c.X, c.Y, 0, &img, t->MarkerCode);
  std::vector<Part> parts;
  for (int i = 0; i < img.count; ++i)
    parts.push_back({img.parts[i].flags, img.parts[i].first, img.parts[i].last, img.parts[i].start});
  return parts;
}

class TrnCurveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Wire_InstallHooks();
    ASSERT_EQ(0, Grid_Init());
    TrnList_Clear();
  }
  void TearDown() override {
    TrnList_Clear();
    Grid_Exit();
  }
};

// A train at a depot place without an exit way has no direction: all its
// cells lie on the place. It is drawn along the place's track, so that at a
// place running up and down it does not lie across the depot building.
TEST_F(TrnCurveTest, ATrainWithoutDirectionLiesAlongItsCellsTrack) {
  const i32 place[3][2] = {{10, 10}, {10, 10}, {10, 10}};
  struct Case {
    u32 code;
    u16 axis;  // the part flags of the track's two ways
  } cases[] = {{4096 + 137, 1 | 2}, {4096 + 136, 4 | 8}, {4096 + 1, 1 | 2}, {4096 + 0, 4 | 8}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.code);
    TrainRec* t = Place(place, 0, 0, 40, 40, 0);
    ASSERT_NE(nullptr, t);
    for (u32 i = 0; i <= t->LastCell; ++i) Trn_Cells(t)[i].SavedCode = k.code;
    const std::vector<Part> parts = PartsAt(t, 0);
    ASSERT_FALSE(parts.empty());
    for (const Part& p : parts) EXPECT_NE(0, p.flags & k.axis) << p;
    TrnList_Clear();
    Grid_Clear();
  }
}

struct TrnCurveLook : RenderStore {};

}  // namespace

// Direction flags: 1 up, 2 down, 4 left, 8 right, 16 down-right, 32
// up-left, 64 down-left, 128 up-right. Part pixels count from the head side
// of the cell; the cell in the middle of the three is the one looked at.
TEST_F(TrnCurveTest, VehiclesTurnWhereTheHalvesOfACurveMeet) {
  struct Case {
    const char* what;
    i32 cells[3][2];  // head first
    i32 dirX, dirY;
    u32 len0, len1;
    i32 offset;
    std::vector<Part> middle;
  } cases[] = {
      {"straight: one direction, no cut", {{10, 10}, {11, 10}, {12, 10}}, -1, 0, 40, 40, 0,
       {{4, 32, 39, 0}, {4, 0, 23, 8}}},
      // Came up from below, leaves to the left: the left half crosswise, the
      // lower half lengthwise.
      {"vertical to horizontal", {{10, 10}, {11, 10}, {11, 11}}, -1, 0, 40, 40, 0,
       {{4, 32, 39, 0}, {4, 0, 7, 8}, {1, 8, 23, 16}}},
      {"horizontal to vertical", {{10, 9}, {10, 10}, {9, 10}}, 0, -1, 40, 40, 0,
       {{1, 32, 39, 0}, {1, 0, 7, 8}, {8, 8, 23, 16}}},
      {"horizontal to vertical, downwards", {{10, 11}, {10, 10}, {11, 10}}, 0, 1, 40, 40, 0,
       {{2, 32, 39, 0}, {2, 0, 7, 8}, {4, 8, 23, 16}}},
      {"diagonal to straight", {{10, 10}, {11, 10}, {12, 9}}, -1, 0, 40, 40, 0,
       {{4, 32, 39, 0}, {4, 0, 7, 8}, {64, 8, 23, 16}}},
      {"straight to diagonal", {{10, 11}, {11, 10}, {12, 10}}, -1, 1, 40, 40, 0,
       {{64, 32, 39, 0}, {64, 0, 7, 8}, {4, 8, 23, 16}}},
      {"diagonal to vertical", {{10, 9}, {10, 10}, {9, 11}}, 0, -1, 40, 40, 0,
       {{1, 32, 39, 0}, {1, 0, 7, 8}, {128, 8, 23, 16}}},
      {"vertical to diagonal", {{11, 9}, {10, 10}, {10, 11}}, 1, -1, 40, 40, 0,
       {{128, 32, 39, 0}, {128, 0, 7, 8}, {1, 8, 23, 16}}},
      {"diagonal to vertical, downwards", {{10, 11}, {10, 10}, {9, 9}}, 0, 1, 40, 40, 0,
       {{2, 32, 39, 0}, {2, 0, 7, 8}, {16, 8, 23, 16}}},
      // The vehicles meet at the middle: neither is cut, each lies wholly
      // in its half.
      {"vehicles meeting at the middle", {{10, 10}, {11, 10}, {11, 11}}, -1, 0, 48, 40, 0,
       {{4, 32, 47, 0}, {1, 0, 15, 16}}},
      // The first vehicle crosses the cell border into the curve and turns
      // at its middle.
      {"a vehicle crossing the border", {{10, 10}, {11, 10}, {11, 11}}, -1, 0, 40, 40, 12,
       {{4, 20, 35, 0}, {1, 36, 39, 16}, {1, 0, 11, 20}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TrainRec* t = Place(k.cells, k.dirX, k.dirY, k.len0, k.len1, k.offset);
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(k.middle, PartsAt(t, 1));
    // The head cell and the last cell run straight: one direction each.
    for (u32 slot : {0u, 2u}) {
      const std::vector<Part> parts = PartsAt(t, slot);
      for (const Part& p : parts) EXPECT_EQ(parts[0].flags, p.flags) << "slot " << slot;
    }
    TrnList_Clear();
    Grid_Clear();
  }
}

// What the compositor makes of a turning cell: vehicles without pictures
// are drawn as placeholders, green for crosswise and diagonal parts, blue
// and red for lengthwise ones. Each kind must stay in the half of the cell
// its track covers (columns for the crosswise half, rows from the top for
// the lengthwise one) and both must show.
TEST_F(TrnCurveLook, EachHalfOfACurveShowsItsOwnPicture) {
  Wire_InstallHooks();
  struct Case {
    const char* what;
    i32 cells[3][2];
    i32 dirX, dirY;
    int crossFrom, crossTo;  // columns
    int lengthFrom, lengthTo;  // rows from the top
  } cases[] = {
      {"up from below, away to the left", {{10, 10}, {11, 10}, {11, 11}}, -1, 0, 0, 15, 8, 15},
      {"in from the left, away upwards", {{10, 9}, {10, 10}, {9, 10}}, 0, -1, 0, 15, 0, 7},
      {"up from below, away up to the right", {{11, 9}, {10, 10}, {10, 11}}, 1, -1, 16, 31, 8, 15},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TrainRec* t = Place(k.cells, k.dirX, k.dirY, 64, 64, 0);
    ASSERT_NE(nullptr, t);
    TrnCellImage img;
    Trn_CellVehicleImage(k.cells[1][0], k.cells[1][1], 0, &img, t->MarkerCode);
    img.smoke = 0;
    Spr_SetLevel(0);
    Spr_FillBuffer(SPR_TRANSPARENT, 1);
    Spr_DrawTrainParts(&img, 1);
    const int W = Spr_BufferWidth(1), H = Spr_BufferHeight(1);
    int cross = 0, length = 0;
    for (int yb = 0; yb < H; ++yb)
      for (int x = 0; x < W; ++x) {
        const u32 v = Spr_Buffer(1)[yb * W + x] & 0xFFFFFFu;
        const int row = H - 1 - yb;
        if (v == 0x00FF00u) {
          ++cross;
          EXPECT_TRUE(x >= k.crossFrom && x <= k.crossTo) << "crosswise at column " << x << " row " << row;
        } else if (v == 0x0000FFu || v == 0xFF0000u) {
          ++length;
          EXPECT_TRUE(row >= k.lengthFrom && row <= k.lengthTo) << "lengthwise at column " << x << " row " << row;
        }
      }
    EXPECT_GT(cross, 0);
    EXPECT_GT(length, 0);
    TrnList_Clear();
    Grid_Clear();
  }
}
