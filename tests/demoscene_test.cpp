// The render tool's scene as drawn: the lake's water pieces show sand on
// exactly the sides where the ground beside them is dry, so the shore runs
// round the whole outline and no sand strip cuts through the open water; an
// inward corner of the outline curves round the dry cell across it.
#include <algorithm>
#include <vector>

#include "render/cellin.h"
#include "render/terrain.h"
#include "shell/celledit.h"
#include "tests/render_fixture.h"
#include "tools/render/demo_scene.h"

namespace {

const i32 kOx = 300, kOy = 100;
const u32 kWaterFirst = 54272, kWaterLast = 54417;

bool IsWater(i32 x, i32 y) {
  const u32 code = CellCode(Grid_GetCell(x, y, 0));
  return code >= kWaterFirst && code <= kWaterLast;
}

// Water is blue above all; the sand and the grass are not.
bool BluePixel(u32 rgb) { return (rgb & 0xFF) > ((rgb >> 16) & 0xFF) + 40; }

struct DemoLake : RenderStore {};

TEST_F(DemoLake, ShoreShowsOnEveryDrySideAndOnlyThere) {
  demo::BuildScene(kOx, kOy);
  // The lake lies in the scene's south-west quarter.
  const i32 x0 = kOx, y0 = kOy + 21, w = 20, h = 18;
  for (int scale : {1, 2, 4}) {
    SCOPED_TRACE(scale);
    int window = 0;
    ASSERT_EQ(0, Map_OpenView(0, &window, MAP_MODE_PICTURE, scale, x0, y0, 0, w * 32 * scale, h * 16 * scale));
    Map_RedrawView(0);
    // The outermost pixel at the middle of each side, where the shore's
    // swing leaves the sand deepest: far (top), near, left, right.
    struct Side {
      int dx, dy, px, py;
    };
    const int s = scale;
    const Side sides[4] = {{0, -1, 16 * s, 0}, {0, 1, 16 * s, 16 * s - 1}, {-1, 0, 0, 8 * s}, {1, 0, 32 * s - 1, 8 * s}};
    int cells = 0, dry = 0, wet = 0, cut = 0;
    for (i32 y = y0 + 1; y < y0 + h - 1; ++y)
      for (i32 x = x0 + 1; x < x0 + w - 1; ++x) {
        if (!IsWater(x, y)) continue;
        ++cells;
        // A cell whose shore cuts across its dry corner is water in the
        // quarter toward the opposite corner.
        const u32 code = CellCode(Grid_GetCell(x, y, 0));
        const u32 corner = Map_WaterCutsCorner(x, y, 0, code) ? Spr_WaterCornerShore(code) : 0;
        const int mx = corner & SPR_SHORE_LEFT ? 24 * s : corner ? 8 * s : 16 * s;
        const int my = corner & SPR_SHORE_FAR ? 12 * s : corner ? 4 * s : 8 * s;
        cut += corner != 0;
        EXPECT_TRUE(BluePixel(Map_GetBackPixel(0, (x - x0) * 32 * s + mx, (y - y0) * 16 * s + my)))
            << "the middle of cell " << x << "," << y << " is water";
        for (const Side& d : sides) {
          const bool neighbourWet = IsWater(x + d.dx, y + d.dy);
          (neighbourWet ? wet : dry)++;
          const u32 px = Map_GetBackPixel(0, (x - x0) * 32 * s + d.px, (y - y0) * 16 * s + d.py);
          EXPECT_EQ(neighbourWet, BluePixel(px))
              << "cell " << x << "," << y << " towards " << d.dx << "," << d.dy << ": pixel " << std::hex << px;
        }
      }
    EXPECT_GT(cells, 60) << "the scene has a lake";
    EXPECT_GT(cut, 4) << "its shore runs along the slant";
    EXPECT_GT(dry, 20);
    EXPECT_GT(wet, 200);
    Map_CloseView(0);
  }
}

// Where the water goes on at both sides of a cell's corner, the corner shows
// sand exactly when the cell across it is dry: the shores of the two cells
// beside it turn round a curve there instead of meeting at a point, and the
// sand ends within the corner's quarter circle.
TEST_F(DemoLake, InwardCornersCurveRoundTheDryCellAcross) {
  demo::BuildScene(kOx, kOy);
  const i32 x0 = kOx, y0 = kOy + 21, w = 20, h = 18;
  for (int scale : {1, 2, 4}) {
    SCOPED_TRACE(scale);
    int window = 0;
    ASSERT_EQ(0, Map_OpenView(0, &window, MAP_MODE_PICTURE, scale, x0, y0, 0, w * 32 * scale, h * 16 * scale));
    Map_RedrawView(0);
    const int s = scale;
    int inward = 0, open = 0;
    for (i32 y = y0 + 1; y < y0 + h - 1; ++y)
      for (i32 x = x0 + 1; x < x0 + w - 1; ++x) {
        if (!IsWater(x, y)) continue;
        for (int dy : {-1, 1})
          for (int dx : {-1, 1}) {
            if (!IsWater(x + dx, y) || !IsWater(x, y + dy)) continue;
            const bool across = IsWater(x + dx, y + dy);
            (across ? open : inward)++;
            // The corner pixel, and one on the cell's border 8 units along
            // from it, beyond the quarter circle.
            const int cx = (x - x0) * 32 * s + (dx < 0 ? 0 : 32 * s - 1), cy = (y - y0) * 16 * s + (dy < 0 ? 0 : 16 * s - 1);
            EXPECT_EQ(across, BluePixel(Map_GetBackPixel(0, cx, cy))) << "corner " << dx << "," << dy << " of " << x << "," << y;
            EXPECT_TRUE(BluePixel(Map_GetBackPixel(0, cx - dx * 8 * s, cy))) << "beyond corner " << dx << "," << dy << " of " << x << "," << y;
          }
      }
    EXPECT_GT(inward, 4) << "the lake's outline turns inward";
    EXPECT_GT(open, 100);
    Map_CloseView(0);
  }
}

// A water piece's picture depends on its eight neighbours (a corner cut
// across where the cell on its slant is water, an inward corner where the
// cell across is dry): editing a cell redraws all of them, so the view
// shows what a redraw of the whole view shows.
TEST_F(DemoLake, EditingACellRedrawsTheShoresAroundIt) {
  // A lake of four by three cells; then water above it right of its far
  // left corner, on that corner's slant, and dry ground in its middle.
  auto wet = [](i32 x, i32 y) { return x >= 10 && x <= 13 && y >= 10 && y <= 12; };
  for (i32 y = 10; y <= 12; ++y)
    for (i32 x = 10; x <= 13; ++x) Grid_SetCell(x, y, 0, CellCode(demo::WaterPiece(kWaterFirst, x, y, wet)));
  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    int window = 0;
    ASSERT_EQ(0, Map_OpenView(0, &window, MAP_MODE_PICTURE, scale, 6, 6, 0, 12 * 32 * scale, 10 * 16 * scale));
    Map_RedrawView(0);
    const MapView& w = g_mapViews[0];
    const size_t n = size_t(w.backWidth) * size_t(w.backHeight);
    for (const auto& edit : {std::pair<i32, i32>{11, 9}, std::pair<i32, i32>{12, 11}}) {
      const u32 was = Grid_GetCell(edit.first, edit.second, 0);
      Grid_SetCell(edit.first, edit.second, 0, CellCode(Spr_IsWaterCode(CellCode(was)) ? 49152 : kWaterFirst));
      Ewin_RedrawAround(edit.first, edit.second, 0);
      const std::vector<u32> incremental(w.back, w.back + n);
      Map_RedrawView(0);
      EXPECT_TRUE(std::equal(incremental.begin(), incremental.end(), w.back)) << "after editing " << edit.first << "," << edit.second;
      Grid_SetCell(edit.first, edit.second, 0, was);
      Map_RedrawView(0);
    }
    Map_CloseView(0);
  }
}

}  // namespace
