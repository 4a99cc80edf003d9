// Schematic view: connector masks of track shapes, the clipped buffer
// primitives, the schematic colour of a cell and a drawn schematic cell.
#include <vector>

#include "model/cellcode.h"
#include "operation/sig.h"
#include "render/compose.h"
#include "render/preview.h"
#include "render/bgp.h"
#include "render/schem.h"
#include "platform/heap.h"
#include "tests/test_util.h"
#include "render/sprview.h"
#include "tests/render_fixture.h"
#include "tools/render/demo_layout.h"

namespace {

TEST(SchemRules, ConnectorMasks) {
  struct {
    u32 code, mask;
  } cases[] = {
      {0, 0xC},          {1, 0x3},          {4096 + 2, 0x30},   {3, 0xC0},          {8, 0x6},
      {12, 0x6000033},   {47, 0xFF},        {136, 0x50000C0C},  {140, 0x50000C0C},  {143, 0x5000C0C0},
      {160, 0x3},        {162, 0xC},        {164, 0x30},        {166, 0xC0},        {256, 0xC},
      {260, 0x3},        {208, 0x3},        {184, 0x2},         {496, 0x22},   {504, 0x22},
      {288, 0x4200000},  {303, 0x1200000},  {5, 0x2030},        {4, 0x1030},        {97, 0x203},
      {32768, 0},        {0xC000, 0},
      // Objects at the centre: a stop and a timetable point (class 1), an
      // LFST point (2), a shunting point (3).
      {264, 0x10000103}, {4096 + 153, 0x10000203}, {176, 0x20000103}, {4096 + 195, 0x3000080C},
  };
  for (auto& c : cases) EXPECT_EQ(c.mask, Trk_PieceConnectorMask(c.code)) << c.code;
}

TEST(SchemRules, PrimitivesClipToTheBuffer) {
  std::vector<u32> px(16 * 8, 0);
  SchBuf b = {px.data(), 16, 8};
  Map_BufHLine(&b, -5, 3, 2, 7, 40);
  Map_BufVLine(&b, 15, 20, 1, 9, -3);
  Map_BufLine(&b, -10, -10, 30, 30, 1, 5);
  Map_BufFillRect(&b, 14, 6, 4, 100, 100);
  Map_BufArrows(&b, 12, 0, 0xFF, 6);
  Map_BufSetPixel(&b, 16, 0, 1);
  Map_BufSetPixel(nullptr, 0, 0, 1);
  EXPECT_EQ(7u, px[3 * 16 + 1]) << "every 2nd pixel from -5: -5, -3, -1, 1";
  EXPECT_EQ(0u, px[3 * 16 + 2]);
  EXPECT_EQ(4u, px[7 * 16 + 15]);
  EXPECT_EQ(5u, px[2 * 16 + 2]);
}

// A turnout branch's number sits at the cell's edge its exit leaves by
// (direction k as bit 1 << k: up, down, left, right, down-right, up-left,
// down-left, up-right), never over the middle of the piece; each number is
// its own figure, and what is no branch draws nothing.
TEST(SchemRules, BranchNumbersStandAtTheEdgeOfTheirExit) {
  const struct {
    int dir;
    i32 x, y;  // a pixel of that edge
  } edges[] = {{0, 16, 0}, {1, 16, 15}, {2, 0, 8}, {3, 31, 8}, {4, 31, 15}, {5, 0, 0}, {6, 0, 15}, {7, 31, 0}};
  std::vector<std::vector<u32>> figures;
  for (const auto& e : edges)
    for (u32 number = 1; number <= 3; ++number) {
      std::vector<u32> px(32 * 16, 0);
      SchBuf b = {px.data(), 32, 16};
      ASSERT_EQ(0, Map_DrawBranchNumber(&b, 0, 0, 1u << e.dir, number, 7, 9));
      EXPECT_NE(0u, px[size_t(e.y * 32 + e.x)]) << "dir " << e.dir;
      EXPECT_EQ(0u, px[8 * 32 + 16]) << "dir " << e.dir;
      int ink = 0;
      for (u32 v : px) ink += v == 7;
      EXPECT_GE(ink, 5) << "dir " << e.dir << " number " << number;
      if (e.dir == 3) figures.push_back(px);
    }
  ASSERT_EQ(3u, figures.size());
  EXPECT_NE(figures[0], figures[1]);
  EXPECT_NE(figures[1], figures[2]);
  EXPECT_NE(figures[0], figures[2]);
  std::vector<u32> px(32 * 16, 0);
  SchBuf b = {px.data(), 32, 16};
  for (u32 exit : {0u, 3u, 256u}) EXPECT_EQ(1, Map_DrawBranchNumber(&b, 0, 0, exit, 1, 7, 9)) << exit;
  for (u32 number : {0u, 4u}) EXPECT_EQ(1, Map_DrawBranchNumber(&b, 0, 0, 8, number, 7, 9)) << number;
  EXPECT_EQ(std::vector<u32>(32 * 16, 0), px);
}

TEST(SchemRules, LinesReachingTheLargestCoordinateKeepTheirStepAndEnd) {
  std::vector<u32> px(16 * 8, 0);
  SchBuf b = {px.data(), 16, 8};
  // A stepped line from far outside keeps the step phase of its start and
  // stops at the buffer instead of counting up to (and past) INT32_MAX.
  Map_BufHLine(&b, -2147483647 - 1, 1, 3, 9, 2147483647);
  Map_BufVLine(&b, 0, 2147483647, 2, 8, -2147483647 - 1);
  for (int x = 0; x < 16; ++x)
    EXPECT_EQ((x + 2) % 3 == 0 ? 9u : 0u, px[1 * 16 + x]) << x << ": -2^31 + 3k lands on 1, 4, 7 ...";
  for (int y = 0; y < 8; ++y) EXPECT_EQ(y % 2 == 0 ? 8u : 0u, px[y * 16]) << y;
}

struct SchemStore : RenderStore {};

TEST_F(SchemStore, ColourOfCells) {
  struct {
    u32 code;
    i32 level;
    int colour;
  } cases[] = {{0, 0, 48},     {4095, 0, 48},  {4096, 0, 66},  {6144, 0, 67},  {8192, 0, 68},  {0x4000 | 5, 0, 56},
               {0x4000 | 4100, 0, 69}, {0x4000 | 7000, 0, 70}, {0x4000 | 9000, 0, 71}, {0xC000, 0, 132}, {0xC000, -1, 178}};
  for (auto& c : cases) {
    u32 drawn;
    EXPECT_EQ(c.colour, Map_SchematicColourIndex(c.code, 1, 1, c.level, &drawn)) << c.code;
  }
  for (i32 x = 0; x < 10; ++x) Grid_SetCell(x, 2, 0, 4096);
  TrainRec* t = demo::PlaceTrain(5, 2, 0, 1, 0, 3, 1, 0, 1);
  ASSERT_NE(nullptr, t);
  u32 drawn = 0;
  EXPECT_EQ(49, Map_SchematicColourIndex(Grid_GetCell(4, 2, 0), 4, 2, 0, &drawn));
  EXPECT_EQ(4096u, drawn) << "the code under the train is drawn";
  Trn_SetFollowed(t);
  EXPECT_EQ(57, Map_SchematicColourIndex(Grid_GetCell(4, 2, 0), 4, 2, 0, &drawn));
  Trn_SetFollowed(nullptr);
}

// A train in a schematic view that shows ground detail: the track around it
// takes the ground class colour, the train's cells keep the train colour
// (the followed train its own), or the train could not be told from track.
TEST_F(SchemStore, TrainCellsKeepTheTrainColourOverGroundDetail) {
  for (i32 x = 0; x < 10; ++x) Grid_SetCell(x, 2, 0, 0);
  TrainRec* t = demo::PlaceTrain(5, 2, 0, 1, 0, 3, 1, 0, 1);
  ASSERT_NE(nullptr, t);
  int window = 0;
  for (int scale : {1, 2}) {
    ASSERT_EQ(0, Map_OpenView(0, &window, MAP_MODE_SCHEMATIC, scale, 0, 0, 0, 256, 64));
    ASSERT_EQ(1, g_mapViews[0].groundDetail);
    const int size = 16 / scale, c = size / 2;
    struct {
      bool followed;
      int colour;
    } cases[] = {{false, 49}, {true, 57}};
    for (auto& k : cases) {
      Trn_SetFollowed(k.followed ? t : nullptr);
      for (i32 x = 0; x < 10; ++x) Map_RedrawCell(x, 2, 0, MAP_REDRAW_SCHEMATIC);
      int trainCells = 0;
      for (i32 x = 0; x < 10; ++x) {
        const bool train = Cell_IsTrainMarker(Grid_GetCell(x, 2, 0));
        trainCells += train;
        EXPECT_EQ(Spr_Palette(train ? k.colour : 92), Map_GetBackPixel(0, x * size + c, 2 * size + c))
            << "scale " << scale << " cell " << x << (k.followed ? " followed" : "");
      }
      EXPECT_EQ(3, trainCells);
    }
    Trn_SetFollowed(nullptr);
    Map_CloseView(0);
  }
}

// A shown background picture lies under the schematic cells it covers, as
// under the picture views' cells; the track lines stay over it.
TEST_F(SchemStore, TheBackgroundPictureLiesUnderTheCellsItCovers) {
  const std::vector<u8> bmp = Test_Bmp(24, 1, 1, {}, {0x30, 0x20, 0x10, 0});  // one pixel 0x102030
  ASSERT_EQ(0, Bgp_LoadPictureMemory(bmp.data(), u32(bmp.size())));
  ASSERT_EQ(0, Bgp_SetArea(2, 2, 2, 2));
  Bgp_SetShown(1);
  const u32 picture = Asm_SwapRedBlue(Bgp_GetPixel(0, 0)) & 0xFFFFFF, ground = Spr_Palette(132);
  ASSERT_NE(ground, picture);
  Grid_SetCell(3, 3, 0, 0);  // track through the centre of a covered cell
  int window = 0;
  for (int scale : {1, 2}) {
    ASSERT_EQ(0, Map_OpenView(0, &window, MAP_MODE_SCHEMATIC, scale, 0, 0, 0, 128, 128));
    const int size = 16 / scale, c = size / 2;
    struct {
      i32 x, y;
      u32 corner;
    } const cells[] = {{2, 2, picture}, {3, 3, picture}, {1, 2, ground}, {4, 3, ground}};
    for (const auto& k : cells) {
      Map_RedrawCell(k.x, k.y, 0, MAP_REDRAW_SCHEMATIC);
      EXPECT_EQ(k.corner, Map_GetBackPixel(0, k.x * size, k.y * size)) << scale << " cell " << k.x << "," << k.y;
    }
    EXPECT_EQ(Spr_Palette(92), Map_GetBackPixel(0, 3 * size + 1, 3 * size + c)) << "the track over the picture";
    Bgp_SetShown(0);
    Map_RedrawCell(2, 2, 0, MAP_REDRAW_SCHEMATIC);
    EXPECT_EQ(ground, Map_GetBackPixel(0, 2 * size, 2 * size)) << "a hidden picture";
    Bgp_SetShown(1);
    Map_CloseView(0);
  }
  Bgp_SetShown(0);
  Bgp_Reset();
}

TEST_F(SchemStore, HorizontalTrackCellAtEachScale) {
  Grid_SetCell(3, 3, 0, 0);  // shape 0: left to right through the centre
  int window = 0;
  for (int scale : {1, 2, 4, 8}) {
    ASSERT_EQ(0, Map_OpenView(0, &window, MAP_MODE_SCHEMATIC, scale, 0, 0, 0, 64, 64));
    Map_RedrawCell(3, 3, 0, MAP_REDRAW_SCHEMATIC);
    int size = 16 / scale, c = size / 2;
    u32 bg = Spr_Palette(132), line = Spr_Palette(92);  // ground detail: code below 4096
    for (int x = 0; x < size; ++x) {
      EXPECT_EQ(line, Map_GetBackPixel(0, 3 * size + x, 3 * size + c)) << scale << " " << x;
      if (c > 0) {
        EXPECT_EQ(bg, Map_GetBackPixel(0, 3 * size + x, 3 * size + c - 1)) << scale;
      }
    }
    Map_CloseView(0);
  }
}

// The cell drawn for a preview: the lines of its square, transferred to
// the preview at its place (clipped); a view gets its square and the grid.
TEST_F(SchemStore, SchematicCellGoesToItsTarget) {
  std::vector<u32> want(16 * 16), got(40 * 20, 7);
  SchBuf sq = {want.data(), 16, 16};
  Map_DrawSchematicLines(&sq, 0, 0, 1, 0x00ABCDEF, 0, 0);
  SchBuf dc = {got.data(), 40, 20};
  Map_DrawSchematicCell(&dc, MAP_TARGET_PREVIEW1, 30, 10, 0, 0, 0x00ABCDEF, 0, 0);
  for (int r = 0; r < 20; ++r)
    for (int c = 0; c < 40; ++c) {
      const bool inside = c >= 30 && r >= 10;
      const u32 expect = inside ? want[(r - 10) * 16 + (c - 30)] : 7u;
      ASSERT_EQ(expect, got[r * 40 + c]) << r << " " << c;
    }
  // Target 7 is a 24-pixel square; other targets draw nothing.
  std::vector<u32> big(24 * 24, 7);
  SchBuf dc24 = {big.data(), 24, 24};
  Map_DrawSchematicCell(&dc24, MAP_TARGET_PREVIEW2, 0, 0, 0, 0, 0x00ABCDEF, 0, 0);
  EXPECT_NE(7u, big[23 * 24 + 23]);
  std::vector<u32> none(24 * 24, 7);
  SchBuf dcn = {none.data(), 24, 24};
  Map_DrawSchematicCell(&dcn, MAP_TARGET_PREVIEW4, 0, 0, 0, 0, 0x00ABCDEF, 0, 0);
  EXPECT_EQ(std::vector<u32>(24 * 24, 7), none);

  // A view: the grid lines of the cell lie over its square.
  int window = 0;
  ASSERT_EQ(0, Map_OpenView(0, &window, MAP_MODE_SCHEMATIC, 1, 0, 0, 0, 64, 64));
  Spr_DrawGridInView(0, 16, 16, 16, 1, SPR_GRID_MAJOR_V | SPR_GRID_MINOR_H);
  EXPECT_EQ(Spr_Palette(51), Map_GetBackPixel(0, 16, 18)) << "major: every 2nd pixel down the left edge";
  EXPECT_NE(Spr_Palette(51), Map_GetBackPixel(0, 16, 19));
  EXPECT_EQ(Spr_Palette(52), Map_GetBackPixel(0, 20, 16)) << "minor: every 4th pixel along the top edge";
  EXPECT_NE(Spr_Palette(52), Map_GetBackPixel(0, 21, 16));
  Map_CloseView(0);
}


// The figure at a cell's centre and the state mark of a signal element,
// drawn into a schematic view. Pixels are given within the cell for scale 1
// (centre 8, figure half size 3, mark 4 from the centre, 2 x 2) and scale 2
// (centre 4, half size 2, mark 2 away, one pixel). L a line pixel, B the
// background, R / S / Y the mark in the colour of a stop, clear, or expect
// stop signal shape.
struct SchemFigures : SchemStore {
  void SetUp() override {
    SchemStore::SetUp();
    Sig_Clear();
  }
  void TearDown() override {
    Sig_Clear();
    SchemStore::TearDown();
  }
};

TEST_F(SchemFigures, ClassFiguresAndStateMarks) {
  struct Probe {
    int x, y;
    char what;
  };
  struct Case {
    const char* what;
    u32 code;
    int state;  // of a signal element placed on the cell; -1 none
    std::vector<Probe> scale1, scale2;
  } cases[] = {
      {"stop: a solid box on upright track", 264, -1,
       {{5, 5, 'L'}, {11, 11, 'L'}, {11, 5, 'L'}, {4, 8, 'B'}, {12, 8, 'B'}},
       {{2, 2, 'L'}, {6, 6, 'L'}, {6, 2, 'L'}, {1, 4, 'B'}, {7, 4, 'B'}}},
      {"timetable point: the same box on level track", 155, -1,
       {{5, 5, 'L'}, {11, 11, 'L'}, {8, 4, 'B'}, {8, 12, 'B'}},
       {{2, 2, 'L'}, {6, 6, 'L'}, {4, 1, 'B'}, {4, 7, 'B'}}},
      {"buffer stop: the track ends at the centre, no figure", 170, -1,
       {{8, 8, 'L'}, {15, 8, 'L'}, {7, 8, 'B'}, {0, 8, 'B'}, {5, 5, 'B'}, {11, 11, 'B'}},
       {{4, 4, 'L'}, {7, 4, 'L'}, {3, 4, 'B'}, {0, 4, 'B'}, {2, 2, 'B'}}},
      {"turnout: level track and its branch, no figure", 48, -1,
       {{0, 8, 'L'}, {15, 8, 'L'}, {11, 11, 'L'}, {15, 15, 'L'}, {5, 5, 'B'}, {11, 5, 'B'}},
       {{0, 4, 'L'}, {7, 4, 'L'}, {6, 6, 'L'}, {2, 2, 'B'}, {6, 2, 'B'}}},
      {"crossing: the square around the crossing point", 136, -1,
       {{4, 4, 'L'}, {12, 12, 'L'}, {12, 4, 'L'}, {4, 12, 'L'}, {8, 4, 'L'}, {5, 5, 'B'}, {8, 6, 'B'}},
       {{1, 1, 'L'}, {7, 7, 'L'}, {7, 1, 'L'}, {2, 2, 'B'}, {4, 2, 'B'}}},
      {"LFST point on upright track: a level bar two rows thick", 176, -1,
       {{5, 8, 'L'}, {11, 8, 'L'}, {5, 9, 'L'}, {11, 9, 'L'}, {5, 7, 'B'}, {5, 10, 'B'}, {4, 8, 'B'}},
       {{2, 4, 'L'}, {6, 4, 'L'}, {2, 5, 'L'}, {2, 3, 'B'}, {1, 4, 'B'}, {2, 6, 'B'}}},
      {"LFST point on level track: an upright bar", 178, -1,
       {{8, 5, 'L'}, {8, 11, 'L'}, {9, 5, 'L'}, {7, 5, 'B'}, {10, 5, 'B'}, {8, 4, 'B'}},
       {{4, 2, 'L'}, {4, 6, 'L'}, {5, 2, 'L'}, {3, 2, 'B'}, {6, 2, 'B'}, {4, 1, 'B'}}},
      {"shunting point: a T standing on the track", 195, -1,
       {{8, 9, 'L'}, {8, 11, 'L'}, {6, 11, 'L'}, {10, 11, 'L'}, {8, 7, 'B'}, {6, 10, 'B'}, {5, 11, 'B'}, {8, 12, 'B'}},
       {{4, 5, 'L'}, {3, 6, 'L'}, {5, 6, 'L'}, {4, 3, 'B'}, {2, 6, 'B'}, {4, 7, 'B'}, {3, 5, 'B'}}},
      {"shunting point on falling track: an upright cross", 196, -1,
       {{5, 8, 'L'}, {11, 8, 'L'}, {8, 5, 'L'}, {8, 11, 'L'}, {6, 7, 'B'}, {4, 8, 'B'}},
       {{2, 4, 'L'}, {6, 4, 'L'}, {4, 2, 'L'}, {4, 6, 'L'}, {3, 2, 'B'}, {1, 4, 'B'}}},
      {"ten-state signal: a square outline and no state mark", 392, 1,
       {{5, 5, 'L'}, {11, 11, 'L'}, {11, 5, 'L'}, {6, 6, 'B'}, {10, 10, 'B'}, {8, 4, 'L'}, {9, 4, 'B'}},
       {{2, 2, 'L'}, {6, 6, 'L'}, {3, 3, 'B'}, {5, 5, 'B'}, {4, 2, 'L'}, {5, 3, 'B'}}},
      {"clear shape, state of class 1: the mark on the side the shape faces", 456, 0,
       {{8, 4, 'S'}, {9, 4, 'S'}, {8, 5, 'S'}, {9, 5, 'S'}, {8, 12, 'L'}, {10, 4, 'B'}},
       {{4, 2, 'S'}, {5, 3, 'B'}, {4, 6, 'L'}, {5, 2, 'B'}}},
      {"clear shape, state of class 5: the mark on the other side", 456, 1,
       {{8, 12, 'S'}, {9, 13, 'S'}, {8, 4, 'L'}, {9, 5, 'B'}},
       {{4, 6, 'S'}, {4, 2, 'L'}, {5, 7, 'B'}, {5, 6, 'B'}}},
      {"stop shape facing left", 466, 0,
       {{4, 8, 'R'}, {5, 9, 'R'}, {12, 8, 'L'}, {4, 7, 'B'}},
       {{2, 4, 'R'}, {2, 5, 'B'}, {6, 4, 'L'}}},
      {"expect-stop shape facing right, state of class 0", 411, 242,
       {{12, 8, 'Y'}, {13, 9, 'Y'}, {4, 8, 'L'}},
       {{6, 4, 'Y'}, {2, 4, 'L'}, {6, 5, 'B'}}},
      {"clear shape facing right, state of class 4: the mark turns left", 443, 243,
       {{4, 8, 'S'}, {5, 9, 'S'}, {12, 8, 'L'}},
       {{2, 4, 'S'}, {6, 4, 'L'}}},
      {"expect-stop shape on falling track", 436, 242,
       {{12, 12, 'Y'}, {13, 13, 'Y'}, {13, 12, 'Y'}, {4, 4, 'L'}, {14, 14, 'L'}},
       {{6, 6, 'Y'}, {2, 2, 'L'}, {7, 7, 'L'}}},
      {"signal shape without an element: no mark", 456, -1,
       {{8, 4, 'L'}, {9, 5, 'B'}},
       {{4, 2, 'L'}, {5, 3, 'B'}}},
  };
  const u32 line = Spr_Palette(92), bg = Spr_Palette(132);  // ground detail: codes below 4096
  const u32 stop = Spr_Palette(PAL_SCH_MARK_STOP), clear = Spr_Palette(PAL_SCH_MARK_CLEAR),
            expectStop = Spr_Palette(PAL_SCH_MARK_EXPECT);
  // Colours that are all alike would let any pixel pass.
  ASSERT_NE(line, bg);
  ASSERT_NE(stop, clear);
  ASSERT_NE(clear, expectStop);
  ASSERT_NE(stop, expectStop);
  for (u32 c : {stop, clear, expectStop}) {
    ASSERT_NE(line, c);
    ASSERT_NE(bg, c);
  }
  for (const Case& k : cases) {
    for (int scale : {1, 2}) {
      Grid_Clear();
      Sig_Clear();
      ASSERT_TRUE(Grid_SetCell(3, 3, 0, CellCode(k.code))) << k.what;
      if (k.state >= 0) {
        ASSERT_EQ(0, Sig_CreateElement(3, 3, 0, u32(k.state), k.code)) << k.what;
      }
      int window = 0;
      ASSERT_EQ(0, Map_OpenView(0, &window, MAP_MODE_SCHEMATIC, scale, 0, 0, 0, 64, 64));
      Map_RedrawCell(3, 3, 0, MAP_REDRAW_SCHEMATIC);
      const int size = 16 / scale;
      for (const Probe& p : scale == 1 ? k.scale1 : k.scale2) {
        const u32 want = p.what == 'L' ? line : p.what == 'B' ? bg : p.what == 'R' ? stop : p.what == 'S' ? clear : expectStop;
        EXPECT_EQ(want, Map_GetBackPixel(0, 3 * size + p.x, 3 * size + p.y))
            << k.what << ", scale " << scale << ", pixel " << p.x << "," << p.y << " should be " << p.what;
      }
      Map_CloseView(0);
    }
  }
}

// At scales 4 and 8 the state mark sits on the centre (scale 8 has no
// room for the figure); previews show the track alone, whatever mark they
// are given.
TEST_F(SchemFigures, SmallScalesAndPreviewsLeaveOut) {
  ASSERT_TRUE(Grid_SetCell(3, 3, 0, CellCode(466)));
  ASSERT_EQ(0, Sig_CreateElement(3, 3, 0, 0, 466));
  const u32 stop = Spr_Palette(PAL_SCH_MARK_STOP);
  int window = 0;
  for (int scale : {4, 8}) {
    ASSERT_EQ(0, Map_OpenView(0, &window, MAP_MODE_SCHEMATIC, scale, 0, 0, 0, 64, 64));
    Map_RedrawCell(3, 3, 0, MAP_REDRAW_SCHEMATIC);
    const int size = 16 / scale;
    EXPECT_EQ(stop, Map_GetBackPixel(0, 3 * size + size / 2, 3 * size + size / 2)) << scale;
    Map_CloseView(0);
  }
  // Scale 4 still draws the box of a stop (half size 1 around the centre 2).
  ASSERT_TRUE(Grid_SetCell(5, 5, 0, CellCode(264)));
  ASSERT_EQ(0, Map_OpenView(0, &window, MAP_MODE_SCHEMATIC, 4, 0, 0, 0, 64, 64));
  Map_RedrawCell(5, 5, 0, MAP_REDRAW_SCHEMATIC);
  EXPECT_EQ(Spr_Palette(92), Map_GetBackPixel(0, 5 * 4 + 1, 5 * 4 + 1));
  Map_CloseView(0);

  std::vector<u32> px(16 * 16);
  SchBuf sq = {px.data(), 16, 16};
  Map_DrawSchematicLines(&sq, 0, 0, 1, 0x00ABCDEF, MAP_SCH_MARK | MAP_SCH_MARK_KIND2 | 2, 264);
  EXPECT_EQ(Spr_Palette(132), px[5 * 16 + 5]) << "no box in a preview";
  Map_DrawSchematicLines(&sq, 0, 0, 1, 0x00ABCDEF, MAP_SCH_MARK | MAP_SCH_MARK_KIND2 | 2, 466);
  for (u32 p : px) EXPECT_NE(stop, p) << "no state mark in a preview";
}

}  // namespace
