// The cell compositor: pixel markers and the pixel-write rule, doubling,
// terrain classes, see-through and train-hiding codes, grid flags, shading,
// clocks, and whole cells composed into a view checked pixel by pixel.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

#include "model/dwx.h"
#include "model/hst.h"
#include "model/tp.h"
#include "model/infp.h"
#include "model/lfst.h"
#include "model/prlb.h"
#include "model/logp.h"
#include "model/rngp.h"
#include "operation/clock.h"
#include "operation/pts.h"
#include "operation/trnlist.h"
#include "operation/trnquery.h"
#include "render/blit.h"
#include "render/cellin.h"
#include "render/terrain.h"
#include "render/daylight.h"
#include "render/preview.h"
#include "render/schem.h"
#include "render/sprview.h"
#include "render/vehicles.h"
#include "tests/render_fixture.h"
#include "tools/render/demo_layout.h"

namespace {

const u32 BG = 0x00123456;

TEST(ComposeRules, PixelWriteRule) {
  struct Case {
    u32 target, source, expect;
    const char* what;
  } cases[] = {
      {0x00AABBCC, 0x00112233, 0x00112233, "a colour replaces"},
      {0x80010000, 0x00112233, 0x00112233, "a colour replaces transparent"},
      {0x80010000, 0x80000000, 0x80000000, "darken over transparent stays a marker"},
      {0x00AABBCC, 0x80000000, 0x80AABBCC, "darken over a colour marks it"},
      {0x80AABBCC, 0x80000000, 0x80AABBCC, "darken twice is darken once"},
      {0x00AABBCC, 0x80000100, BG, "background marker takes the level's colour"},
      {0x00AABBCC, 0x80010000, 0x00AABBCC, "transparent leaves the target"},
      {0x00AABBCC, 0x80000001, 0x00AABBCC, "no-colour is never written"},
      {0x00AABBCC, 0x7F112233, 0x7F112233, "a lighting tag is part of the colour"},
  };
  for (const Case& c : cases) {
    u32 t = c.target;
    Spr_PutPixel(&t, c.source, BG);
    EXPECT_EQ(c.expect, t) << c.what;
  }
}

TEST(ComposeRules, DoublingCoversTwoByTwoAndMergesDarken) {
  Spr_FillBuffer(SPR_TRANSPARENT, 1);
  Spr_FillBuffer(0x00000505, 2);
  CellPixel* b1 = Spr_Buffer(1);
  b1[0] = 0x00ABCDEF;        // row 0 col 0
  b1[32 + 1] = SPR_DARKEN;   // row 1 col 1
  Spr_DoubleBuffer(1);
  CellPixel* b2 = Spr_Buffer(2);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) {
      EXPECT_EQ(0x00ABCDEFu, b2[r * 64 + c]);
      EXPECT_EQ(0x80000505u, b2[(2 + r) * 64 + 2 + c]) << "darken merged by the write rule";
    }
  EXPECT_EQ(0x00000505u, b2[4]) << "transparent source leaves the block";
}

// A buffer that took a tile must show the tile's pixels to every reader and
// writer, and no write may reach the tile.
TEST(ComposeRules, TakenTileIsCopiedInBeforeTheFirstWrite) {
  enum { N = 64 * 32 };
  static CellPixel tile[N], other[N];
  for (int i = 0; i < N; ++i) tile[i] = u32(i) * 2654435761u & 0x7FFFFFFFu, other[i] = 0x00123456;
  struct Case {
    const char* what;
    void (*act)();
    CellPixel expectFirst, expectLast;  // buffer pixels 0 and N - 1 afterwards
  } cases[] = {
      {"a pixel written over the tile", [] { Spr_SetPixel(2, 0, 31, 0x00ABCDEF); }, 0x00ABCDEF, tile[N - 1]},
      {"the buffer filled", [] { Spr_FillBuffer(0x00000505, 2); }, 0x00000505, 0x00000505},
      {"a second tile taken", [] { Spr_TakeTile(2, other, 1); }, 0x00123456, 0x00123456},
      {"nothing written", [] {}, tile[0], tile[N - 1]},
  };
  for (const Case& c : cases) {
    const CellPixel saved0 = tile[0];
    Spr_FillBuffer(SPR_TRANSPARENT, 2);
    Spr_TakeTile(2, tile, 0);
    EXPECT_EQ(tile, Spr_BufferPixels(2)) << c.what << ": read from the tile until it is copied in";
    c.act();
    const CellPixel* read = Spr_BufferPixels(2);
    EXPECT_EQ(c.expectFirst, read[0]) << c.what;
    EXPECT_EQ(c.expectLast, read[N - 1]) << c.what;
    const CellPixel* b = Spr_Buffer(2);
    EXPECT_EQ(b, Spr_BufferPixels(2)) << c.what << ": copied in by Spr_Buffer";
    EXPECT_EQ(c.expectFirst, b[0]) << c.what;
    EXPECT_EQ(c.expectLast, b[N - 1]) << c.what;
    EXPECT_EQ(saved0, tile[0]) << c.what << ": the tile is never written";
  }
}

TEST(ComposeRules, TerrainClassOfCodes) {
  struct Case {
    u32 code;
    int cls, variant, row;
  } cases[] = {
      {0, 1, 0, 1},        {3, 1, 0, 4},        {512, 1, 1, 1},      {1024, 2, 0, 1},     {2048 + 10, 3, 0, 7},
      {3072 + 14, 4, 0, 21}, {4096 + 16, 5, 0, 114}, {4608 + 40, 6, 0, 25}, {5120 + 512 - 1, 7, 0, 16},
      {5632, 8, 0, 1},     {7168 + 512, 9, 1, 1}, {8192, 10, 0, 1},    {9216 + 209, 11, 0, 2}, {10240 + 137, 12, 0, 2},
      {11264 + 272, 13, 0, 89}, {12288 + 300, 14, 0, 139}, {0x4000 + 5, 0, 0, 0}, {0xC000, 0, 0, 0},
      {4096 + 100, 5, 0, 3}, {4096 + 102, 5, 0, 4}, {4096 + 104, 5, 0, 2}, {4096 + 106, 5, 0, 1},
      {4096 + 0x4000 - 16384 + 168, 5, 0, 81},
      // Curves with a wall and with a check rail lie on the curves' rows.
      {4096 + 496, 5, 0, 9}, {4096 + 503, 5, 0, 16}, {4096 + 504, 5, 0, 9}, {4096 + 511, 5, 0, 16},
  };
  for (const Case& c : cases) {
    int v = -1, row = -1;
    EXPECT_EQ(c.cls, Spr_TerrainClass(c.code, &v, &row, nullptr)) << c.code;
    EXPECT_EQ(c.variant, v) << c.code;
    EXPECT_EQ(c.row, row) << c.code;
  }
  int plain = -1;
  EXPECT_EQ(1 + 9, Spr_TerrainClass(480, nullptr, nullptr, &plain)) << "turnout ground rows add 9 to the class";
  EXPECT_EQ(1, plain);
}

TEST(ComposeRules, SeeThroughHidingAndPortals) {
  struct {
    u32 code;
    i32 level;
    int see;
  } see[] = {{0xC001, 0, 1}, {0xC002, -3, 1}, {0xC001, -4, 0}, {0xC000, 0, 0}, {0xC003, 0, 0}, {1, 0, 0}};
  for (auto& c : see) EXPECT_EQ(c.see, Spr_IsSeeThrough(c.code, c.level)) << c.code << " " << c.level;
  struct {
    u32 code;
    int hides;
  } hide[] = {{208, 1}, {210, 1}, {211, 0}, {232, 1}, {216, 1}, {221, 1}, {223, 1}, {217, 0}, {240, 1},
              {243, 1}, {241, 0}, {248, 1}, {250, 1}, {249, 0}, {4096 + 208, 1}, {32768 + 208, 0}, {0xC000, 0}};
  for (auto& c : hide) EXPECT_EQ(c.hides, Spr_HidesTrain(c.code)) << c.code;
  struct {
    u32 code;
    int bit;
  } portal[] = {{220, 8}, {251, 8}, {221, 1}, {250, 1}, {222, 4}, {242, 4}, {223, 2}, {243, 2}, {224, 0}, {16384 + 220, 0}};
  for (auto& c : portal) EXPECT_EQ(c.bit, Spr_PortalBit(c.code)) << c.code;
}

TEST(ComposeRules, GridAndBoxFlags) {
  g_sprGrid = SprGrid{1, 3, 2, 10, 8, 5, 4};
  g_sprBox = SprBox{1, 20, 30, 25, 34, -2, 0};
  struct {
    i32 x, y, level;
    int flags;
  } cases[] = {
      {3, 2, 0, 1 | 4},  {13, 6, 0, 1 | 8},  {8, 10, 0, 2 | 4}, {-7, 2, 0, 1 | 4}, {4, 3, 0, 0},
      {20, 31, 0, 16},   {26, 31, 0, 16},    {22, 30, 0, 32},   {22, 35, 0, 32},   {26, 30, 0, 16 | 64},
      {26, 35, 0, 64},   {22, 30, -3, 0},    {19, 31, 0, 0},
  };
  for (auto& c : cases) {
    g_sprGrid.on = c.level >= -2 ? 1 : 0;
    int f = Spr_GridFlags(c.x, c.y, c.level);
    if (c.x >= 19) f &= 16 | 32 | 64;  // box cases: the grid may add its own lines
    EXPECT_EQ(c.flags, f) << c.x << "," << c.y << "," << c.level;
  }
  g_sprGrid = SprGrid{};
  g_sprBox = SprBox{};
}

TEST(ComposeRules, ClockSineIsComputedNotCopied) {
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(int(std::lround(256.0 * std::sin(6.0 * i * 3.14159265358979 / 180.0))), Spr_ClockSine(i)) << i;
  // The listed 254 at 84 degrees is a misprint of round(254.6).
  EXPECT_EQ(255, Spr_ClockSine(14));
  int dx, dy;
  Spr_ClockHand(15, 100, 0, &dx, &dy);
  EXPECT_EQ(100, dx);
  EXPECT_EQ(0, dy);
  Spr_ClockHand(30, 100, 0, &dx, &dy);
  EXPECT_EQ(0, dx);
  EXPECT_EQ(-100, dy);
  Spr_ClockHand(14, 100, 0, &dx, &dy);
  EXPECT_EQ(99, dx);  // 100 * 255 / 256 toward zero
  Spr_ClockHand(10, 100, 16, &dx, &dy);
  EXPECT_EQ(86, dx);
  EXPECT_EQ(50 - 43, dy) << "flag 16 slants the dial by dx / 2";
}

TEST(ComposeRules, DigitalClockText) {
  struct {
    int h, m, s, flags;
    const char* text;
  } cases[] = {{13, 5, 9, 0, "01:05"}, {13, 5, 9, 2, "13:05"}, {13, 5, 9, 8, "01:05:09"}, {0, 0, 0, 10, "00:00:00"}};
  for (auto& c : cases) {
    char t[10];
    Spr_ClockText(c.h, c.m, c.s, c.flags, t);
    EXPECT_STREQ(c.text, t);
  }
}

// The simulated time for one test, put back afterwards.
struct ClockAt {
  SimClock saved = g_simClock;
  ClockAt(int h, int m, int sec) {
    g_simClock.hour = u8(h);
    g_simClock.minute = u8(m);
    g_simClock.second = u8(sec);
  }
  ~ClockAt() { g_simClock = saved; }
};

std::vector<u32> Buffer(int zoom) {
  const CellPixel* b = Spr_Buffer(zoom);
  return std::vector<u32>(b, b + Spr_BufferWidth(zoom) * Spr_BufferHeight(zoom));
}

// Pixel x, y (y from the bottom, the buffers' row order) of the zoom buffer.
u32 At(int zoom, int x, int y) { return Spr_Buffer(zoom)[y * Spr_BufferWidth(zoom) + x]; }

std::vector<u32> DigitalClock(int h, int m, int flags) {
  ClockAt t(h, m, 9);
  Spr_FillBuffer(SPR_TRANSPARENT, 1);
  Spr_DrawClock(1, 2, 3, 13, flags, 0x00FFAA00, 0x000000FF);
  return Buffer(1);
}

TEST(ComposeRules, DigitalClockShowsTheSimulatedTimeOnTwelveOrTwentyFourHours) {
  Spr_SetLevel(0);
  EXPECT_EQ(DigitalClock(13, 5, 1), DigitalClock(1, 5, 1)) << "13:05 shows 01:05 without flag bit 1";
  EXPECT_NE(DigitalClock(13, 5, 3), DigitalClock(1, 5, 3)) << "and 13:05 with it";
  // The first glyph: "0" has its left column in the middle row, "1" not.
  DigitalClock(13, 5, 1);
  EXPECT_EQ(0x00FFAA00u, At(1, 2, 3 + 2));
  DigitalClock(13, 5, 3);
  EXPECT_EQ(SPR_TRANSPARENT, At(1, 2, 3 + 2));
  EXPECT_EQ(0x00FFAA00u, At(1, 3, 3 + 2));
  // The colon stands alone in its column, between the hour and minute digits.
  for (int r = 0; r < 5; ++r) EXPECT_EQ(r == 1 || r == 3 ? 0x00FFAA00u : SPR_TRANSPARENT, At(1, 2 + 6, 3 + r)) << r;
  // With seconds the glyphs stand on a grid of 20 columns: in a box of 20
  // the last digit of 13:05:09 ends at column 19.
  ClockAt t(13, 5, 9);
  Spr_FillBuffer(SPR_TRANSPARENT, 1);
  Spr_DrawClock(1, 2, 3, 20, 1 | 8, 0x00FFAA00, 0x000000FF);
  int last = -1;
  for (int x = 0; x < 32; ++x)
    for (int y = 0; y < 16; ++y)
      if (At(1, x, y) != SPR_TRANSPARENT) last = x;
  EXPECT_EQ(2 + 19, last);
}

TEST(ComposeRules, ShadingDarkensMarkedPixelsAndBelowGroundIsFixed) {
  Test_SetLighting(0);
  Spr_SetLevel(0);
  Spr_FillBuffer(0x00646464, 1);
  CellPixel* b = Spr_Buffer(1);
  b[0] = SPR_DARKEN;
  b[1] = 0x80C86432;
  b[2] = 0x80100510;
  b[3] = SPR_TRANSPARENT;
  Spr_ShadeBuffer(1, 0, 0);
  EXPECT_EQ(0u, b[0]) << "a darken marker alone shows black";
  EXPECT_EQ(u32((0xC8 * 5 / 8) << 16 | (0x64 * 5 / 8) << 8 | (0x32 * 5 / 8)), b[1]) << "the hue is kept";
  EXPECT_EQ(u32((0x10 * 5 / 8) << 16 | (0x05 * 5 / 8) << 8 | (0x10 * 5 / 8)), b[2]) << "dark stays dark";
  EXPECT_EQ(Spr_LevelBackground(0), b[3]);
  EXPECT_EQ(0x00646464u, b[4]);
  EXPECT_EQ(120u, Spr_LightingMode(-1, 0));
  Test_SetLighting(2);
  EXPECT_EQ(121u, Spr_LightingMode(-2, 0));
  Test_SetLighting(0);
  EXPECT_EQ(0u, Spr_LightingMode(0, 16));
}

// Without light a run shaded into another buffer (a view's row) must come
// out as the same run shaded in place: the marked pixel found wherever it
// lies, in the first block of a row, at a block's edge or in the rest.
TEST(ComposeRules, ShadingIntoAnotherBufferFindsEveryMark) {
  Test_SetLighting(0);
  Spr_SetLevel(0);
  for (int n : {1, 31, 32, 33, 64, 70, 128}) {
    for (int mark : {-1, 0, 31, 32, 63, 64, 69, 127}) {
      if (mark >= n) continue;
      SCOPED_TRACE(::testing::Message() << n << " pixels, the mark at " << mark);
      std::vector<CellPixel> src(static_cast<size_t>(n));
      for (int i = 0; i < n; ++i) src[size_t(i)] = 0x7F000000u | u32(i * 0x010203);
      if (mark >= 0) src[size_t(mark)] = (mark % 2) ? 0x80100510u : 0x80C86432u;  // darkened colours
      std::vector<u32> into(size_t(n) + 2, 0xDEADBEEFu), inPlace(src.begin(), src.end());
      Spr_ShadeRun(src.data(), into.data() + 1, n, 0);
      Spr_ShadeRun(inPlace.data(), inPlace.data(), n, 0);
      EXPECT_EQ(0xDEADBEEFu, into.front());
      EXPECT_EQ(0xDEADBEEFu, into.back()) << "written past the run";
      EXPECT_EQ(inPlace, std::vector<u32>(into.begin() + 1, into.end() - 1));
      if (mark >= 0) {
        EXPECT_NE(src[size_t(mark)] & 0xFFFFFF, inPlace[size_t(mark)]) << "the mark was not resolved";
      }
    }
  }
}

// A cell's rows shaded in one call (the buffer's rows bottom-up, the view's
// top-down) come out as each row shaded alone, whether a mark lies in the
// first row, the last or none, and nothing beside the rows is written.
TEST(ComposeRules, ShadingRowsFindsTheMarkOfAnyRow) {
  Spr_SetLevel(0);
  const int rows = 4, pad = 3;
  for (u32 mode : {0u, 1u})
    for (int n : {32, 33, 64})
      for (int markRow : {-1, 0, rows - 1}) {
        SCOPED_TRACE(::testing::Message() << "mode " << mode << ", " << n << " pixels, the mark in row " << markRow);
        std::vector<CellPixel> src(size_t(rows * n));
        for (size_t i = 0; i < src.size(); ++i) src[i] = 0x7F000000u | u32(i * 0x010305);
        if (markRow >= 0) src[size_t(markRow * n + n / 2)] = 0x80C86432u;
        const int stride = n + 2 * pad;
        std::vector<u32> rowsAtOnce(size_t(rows * stride), 0xDEADBEEFu), rowByRow(rowsAtOnce);
        // Source row r is buffer row rows - 1 - r.
        Spr_ShadeRows(src.data() + (rows - 1) * n, -n, rowsAtOnce.data() + pad, stride, n, rows, mode);
        for (int r = 0; r < rows; ++r)
          Spr_ShadeRun(src.data() + (rows - 1 - r) * n, rowByRow.data() + r * stride + pad, n, mode);
        EXPECT_EQ(rowByRow, rowsAtOnce);
      }
}

TEST(ComposeRules, ShadeColourByFlagKind) {
  EXPECT_EQ(0x00102030u, Map_ShadeColour(0x7F102030, 0)) << "mode 0 drops the tag";
  EXPECT_EQ(0x00FCFCA8u, Map_ShadeColour(0x50102030, 8)) << "lamp lit at night";
  EXPECT_EQ(0x80FC3014u, Map_ShadeColour(0xD1102030, 8)) << "red lamp keeps bit 31";
  u32 m = (0x60 + 0x30 + 0x18) / 8;
  EXPECT_EQ(m << 16 | m << 8 | m, Map_ShadeColour(0x00603018, 1)) << "night grey";
}

// ---------------------------------------------------------------- whole cells

struct ComposeCells : RenderStore {
  int window = 0;
  void OpenView(int scale, i32 level, i32 ox = 11, i32 oy = 11, i32 w = 640, i32 h = 320) {
    ASSERT_EQ(0, Map_OpenView(0, &window, MAP_MODE_PICTURE, scale, ox, oy, level, w, h));
  }
  // The back-buffer pixels of cell (x, y) in view 0, top row first.
  std::vector<u32> Cell(i32 x, i32 y) {
    const MapView& v = g_mapViews[0];
    int s = v.scale;
    std::vector<u32> out;
    for (int r = 0; r < 16 * s; ++r)
      for (int c = 0; c < 32 * s; ++c)
        out.push_back(Map_GetBackPixel(0, (x - v.originX) * 32 * s + c, (y - v.originY) * 16 * s + r));
    return out;
  }
  // Cell (x, y) of level 0 redrawn, then read back.
  std::vector<u32> Redrawn(i32 x, i32 y) {
    Map_RedrawCell(x, y, 0, MAP_REDRAW_ALL);
    return Cell(x, y);
  }
  // The cell above a cell of east-west track at a scale: plain, with the
  // code in the cell, with an engine standing there, and with the engine
  // standing on the code.
  struct AboveATrain {
    std::vector<u32> plain, withCode, train, both;
  };
  AboveATrain CellAboveATrain(u32 code, VehicleId engine, int scale) {
    const u32 ground = 4096;
    for (i32 x = 10; x <= 20; ++x) Grid_SetCell(x, 13, 0, ground);
    OpenView(scale, 0);
    auto above = [&] {
      Map_RedrawCell(13, 13, 0, MAP_REDRAW_ALL);
      return Redrawn(13, 12);
    };
    AboveATrain a;
    a.plain = above();
    Grid_SetCell(13, 13, 0, code);
    a.withCode = above();
    Grid_SetCell(13, 13, 0, ground);
    if (demo::PlaceTrain(14, 13, 0, 1, 0, 3, 1, engine, 1)) {
      a.train = above();
      Trn_SetCellGraphic(13, 13, 0, code, Grid_GetCell(13, 13, 0));
      a.both = above();
    }
    TrnList_Clear();
    Map_CloseView(0);
    return a;
  }
};

// A kept ground goes to the view from its tile. A tile of plain colours is
// copied where no light shades the view; every tile must reach the view as
// the same pixels written into the buffer do: tags dropped, marks resolved,
// below ground shaded.
TEST_F(ComposeCells, TakenTileReachesTheViewAsTheSamePixelsWritten) {
  enum { N = 32 * 16 };
  static CellPixel plainTile[N], taggedTile[N];
  for (int i = 0; i < N; ++i) {
    plainTile[i] = u32(i) * 0x00010203u & 0xFFFFFF;
    taggedTile[i] = plainTile[i] | (i % 3 ? 0x5F000000u : 0);
  }
  taggedTile[N / 2] = 0x80C86432u;  // a darkened colour
  struct Case {
    const char* what;
    const CellPixel* tile;
    int plain;
    i32 level;
  } cases[] = {
      {"plain colours by day", plainTile, 1, 0},
      {"plain colours below ground", plainTile, 1, -1},
      {"tagged and marked colours by day", taggedTile, 0, 0},
      {"tagged and marked colours below ground", taggedTile, 0, -1},
  };
  for (const Case& c : cases) {
    OpenView(1, c.level);
    Spr_SetLevel(c.level);
    MapView& v = g_mapViews[0];
    auto transfer = [&] {
      Asm_FillDwords(v.back, 0xDEADBEEFu, u32(v.backWidth * v.backHeight));
      Spr_Transfer(1, 0, 0, 0, 0, 0);
      return Cell(11, 11);
    };
    Spr_TakeTile(1, c.tile, c.plain);
    const std::vector<u32> fromTile = transfer();
    memcpy(Spr_Buffer(1), c.tile, sizeof plainTile);
    EXPECT_EQ(transfer(), fromTile) << c.what;
    EXPECT_EQ(0, int(std::count_if(fromTile.begin(), fromTile.end(), [](u32 p) { return p >> 24 != 0; })))
        << c.what << ": pixels with bits above the colour, or not written";
  }
  Spr_SetLevel(0);
}

// An empty cell shows the level's ground colour with its soft variation:
// every pixel a few steps from the colour, more than one of them, but for
// a sparse few details (a flower, a bare patch) that stay near it still.
TEST_F(ComposeCells, EmptyCellShowsTheLevelsGround) {
  struct {
    i32 level;
    int pal;
  } cases[] = {{0, 131}, {-1, 177}, {-4, 177}};
  for (auto& c : cases)
    for (int scale : {1, 2, 4}) {
      const u32 colour = Asm_SwapRedBlue(Pal_GetColour(c.pal)) & 0xFFFFFF;
      OpenView(scale, c.level);
      Map_RedrawCell(12, 12, c.level, MAP_REDRAW_ALL);
      const std::vector<u32> got = Cell(12, 12);
      std::set<u32> seen;
      size_t details = 0;
      for (size_t i = 0; i < got.size(); ++i) {
        const int col = int(i) % (32 * scale), row = int(i) / (32 * scale);
        ASSERT_EQ(Spr_GroundPixel(colour, scale, 12, 12, col, row), got[i]) << c.level << " at " << col << "," << row;
        int most = 0;
        for (int ch = 0; ch < 24; ch += 8) {
          const int d = int((got[i] >> ch) & 0xFF) - int((colour >> ch) & 0xFF);
          most = std::max(most, d < 0 ? -d : d);
        }
        ASSERT_LE(most, 70) << "a detail far from the ground's colour at " << col << "," << row;
        details += most > 10;
        seen.insert(got[i]);
      }
      EXPECT_LE(details * 20, got.size()) << "more than sparse details, scale " << scale;
      EXPECT_GT(seen.size(), 2u) << "not one flat colour, scale " << scale;
      Map_CloseView(0);
    }
}

// The ground is one pattern over the world: along a row of nine cells, over
// the border of a block of the pattern's variants, the steps between
// neighbouring columns across each cell border are no larger than inside
// the cells, so no seam shows.
TEST_F(ComposeCells, GroundRunsOnWithoutASeam) {
  for (int scale : {1, 2, 4}) {
    OpenView(scale, 0, 16, 11, 9 * 32 * scale, 32 * scale);
    const int W = 32 * scale, H = 16 * scale;
    std::vector<std::vector<u32>> cells;
    for (i32 x = 16; x <= 24; ++x) {
      Map_RedrawCell(x, 12, 0, MAP_REDRAW_ALL);
      cells.push_back(Cell(x, 12));
    }
    auto step = [](u32 a, u32 b) {
      int s = 0;
      for (int ch = 0; ch < 24; ch += 8) s += std::abs(int((a >> ch) & 0xFF) - int((b >> ch) & 0xFF));
      return s;
    };
    long inside = 0, across = 0, nInside = 0, nAcross = 0;
    for (size_t k = 0; k + 1 < cells.size(); ++k)
      for (int r = 0; r < H; ++r) {
        for (int c = 0; c + 1 < W; ++c, ++nInside) inside += step(cells[k][size_t(r * W + c)], cells[k][size_t(r * W + c + 1)]);
        across += step(cells[k][size_t(r * W + W - 1)], cells[k + 1][size_t(r * W)]);
        ++nAcross;
      }
    ASSERT_GT(inside, 0) << "the ground varies";
    EXPECT_LE(double(across) / double(nAcross), 1.5 * double(inside) / double(nInside)) << "scale " << scale;
    Map_CloseView(0);
  }
}

TEST_F(ComposeCells, SeeThroughShowsTheLevelBelowAndOnlyBackgroundAtTheBottom) {
  Grid_SetCell(12, 12, -1, 4096);  // track on ballast below ground
  OpenView(1, -1);
  Map_RedrawCell(12, 12, -1, MAP_REDRAW_ALL);
  std::vector<u32> below = Cell(12, 12);
  Map_CloseView(0);
  Grid_SetCell(12, 12, 0, 0xC001);
  OpenView(1, 0);
  Map_RedrawCell(12, 12, 0, MAP_REDRAW_ALL);
  EXPECT_EQ(below, Cell(12, 12)) << "level 0 looks through to level -1 (lighting off)";
  Map_CloseView(0);
  Grid_SetCell(12, 12, -4, 0xC001);
  OpenView(1, -4);
  Map_RedrawCell(12, 12, -4, MAP_REDRAW_ALL);
  const std::vector<u32> bottom = Cell(12, 12);
  for (size_t i = 0; i < bottom.size(); ++i)
    ASSERT_EQ(Spr_GroundPixel(Spr_LevelBackground(-4), 1, 12, 12, int(i) % 32, int(i) / 32), bottom[i])
        << "nothing below level -4 but its ground";
}

// A symbol's picture over the empty cell, checked against its own pixels by
// the write rule at each zoom the store has pictures of.
TEST_F(ComposeCells, SymbolPictureIsPlacedPixelByPixel) {
  u32 code = 0;
  const GfxSubPicture* sp = nullptr;
  for (u32 c = 0xC003; c < 0xD800 && !sp; ++c) {
    const GfxSubPicture* p = Gfx_GetSubPicture(c, 0, 1, 0);
    if (p && p->blocks[0][0].pixels && p->blocks[0][0].layer == 2 && !p->blocks[1][0].pixels &&
        i16(p->blocks[0][0].x) >= 0 && i16(p->blocks[0][0].y) >= 0 && p->blocks[0][0].x + p->blocks[0][0].width <= 32 &&
        p->blocks[0][0].y + p->blocks[0][0].height <= 16)
      code = c, sp = p;
  }
  ASSERT_NE(nullptr, sp) << "the picture files hold a symbol inside one cell";
  Grid_SetCell(12, 12, 0, CellCode(code));  // parity (even, even): sub-picture 1
  for (int scale : {1, 2, 4}) {
    OpenView(scale, 0);
    Map_RedrawCell(12, 12, 0, MAP_REDRAW_ALL);
    int dz = 0;
    const GfxBlock* b = Spr_ChooseBlock(sp, 0, scale, &dz);
    ASSERT_NE(nullptr, b);
    int f = scale / dz;  // drawn at dz, doubled up to the scale
    std::vector<u32> got = Cell(12, 12);
    u32 bg = Spr_LevelBackground(0);
    int W = 32 * scale, H = 16 * scale;
    for (int r = 0; r < H; ++r)
      for (int c = 0; c < W; ++c) {
        int pc = c / f - b->x, prFromBottom = (H - 1 - r) / f - b->y;
        const u32 ground = Spr_GroundPixel(bg, scale, 12, 12, c, r);
        u32 expect = ground;
        if (pc >= 0 && pc < b->width && prFromBottom >= 0 && prFromBottom < b->height) {
          u32 s = b->pixels[(b->height - 1 - prFromBottom) * b->width + pc];
          if (!(s & 0x80000000u)) expect = s & 0xFFFFFF;
          else if (s == SPR_DARKEN) expect = Spr_Darken(ground);
        }
        ASSERT_EQ(expect, got[r * W + c]) << "scale " << scale << " at " << c << "," << r;
      }
    Map_CloseView(0);
  }
}

// A field's hedge and farm track mark where it meets another crop or no
// field, never the inside of a field of one crop; a forest's edge faces
// the open ground in front of it; other pictures keep the cell parity.
TEST_F(ComposeCells, FieldAndForestPicturesFollowTheirNeighbours) {
  enum : u32 { WHEAT = 53504, BARLEY = 53505, FOREST = 53760, PINES = 53762, HOUSE = 51200 };
  // Rows 20..22: a field of wheat with barley on its left and meadow
  // behind it; rows 30..32: a forest of two codes with meadow in front.
  for (i32 y = 20; y <= 22; ++y) {
    Grid_SetCell(10, y, 0, CellCode(BARLEY));
    for (i32 x = 11; x <= 13; ++x) Grid_SetCell(x, y, 0, CellCode(WHEAT));
  }
  for (i32 y = 30; y <= 31; ++y)
    for (i32 x = 10; x <= 13; ++x) Grid_SetCell(x, y, 0, CellCode(x % 2 ? PINES : FOREST));
  Grid_SetCell(12, 40, 0, CellCode(HOUSE));
  struct {
    i32 x, y;
    u32 code;
    i32 variant;
    const char* what;
  } cases[] = {
      {12, 21, WHEAT, 1, "inside the field"},
      {11, 21, WHEAT, 2, "barley on the left"},
      {12, 20, WHEAT, 3, "meadow behind"},
      {11, 20, WHEAT, 4, "barley on the left, meadow behind"},
      {10, 21, BARLEY, 2, "barley: meadow on the left, barley behind"},
      {12, 30, FOREST, 1, "forest in front, even"},
      {11, 30, PINES, 2, "forest of another code in front, odd"},
      {12, 31, FOREST, 4, "meadow in front, odd"},
      {11, 31, PINES, 3, "meadow in front, even"},
      {12, 40, HOUSE, Map_CellPictureVariant(12, 40, HOUSE), "a house by parity"},
  };
  for (auto& c : cases)
    EXPECT_EQ(c.variant, Map_CellPictureVariantAt(c.x, c.y, 0, c.code)) << c.what << " at " << c.x << "," << c.y;
}

// A water piece with shore on two sides that meet at a corner cuts across
// that corner where the shore runs on along the slant (a cell diagonally
// beside it, not across the dry corner, is water) and rounds it elsewhere,
// its two pictures of each kind by x parity; other water keeps the parity.
TEST_F(ComposeCells, WaterCornersCutAcrossWhereTheShoreRunsOnAlongTheSlant) {
  enum : u32 { WATER = 54272, FAR_LEFT = WATER + 5, NEAR_LEFT = WATER + 6, NEAR_RIGHT = WATER + 10 };
  const struct {
    i32 x, y;
    u32 code;
    i32 wx, wy;  // a water cell beside it (none when wx is 0)
    i32 variant;
    const char* what;
  } cases[] = {
      {20, 50, FAR_LEFT, 19, 51, 3, "far and left dry, water on the slant below left"},
      {31, 50, FAR_LEFT, 32, 49, 4, "far and left dry, water on the slant above right, odd"},
      {40, 50, FAR_LEFT, 39, 49, 1, "far and left dry, water only across the dry corner"},
      {42, 50, FAR_LEFT, 0, 0, 1, "far and left dry, alone"},
      {51, 50, NEAR_RIGHT, 52, 49, 4, "near and right dry, water on the slant above right"},
      {53, 50, NEAR_RIGHT, 54, 51, 2, "near and right dry, water only across the dry corner"},
      {70, 50, NEAR_LEFT + 16 * 3, 71, 51, 3, "near and left dry in another group, water on the slant"},
      {80, 51, WATER + 1, 79, 52, Map_CellPictureVariant(80, 51, WATER + 1), "a straight shore by parity"},
  };
  for (const auto& c : cases) {
    Grid_SetCell(c.x, c.y, 0, CellCode(c.code));
    if (c.wx) Grid_SetCell(c.wx, c.wy, 0, CellCode(WATER));
  }
  for (const auto& c : cases)
    EXPECT_EQ(c.variant, Map_CellPictureVariantAt(c.x, c.y, 0, c.code)) << c.what << " at " << c.x << "," << c.y;
}

// A forest cell asks for a fringe toward each open side and its back, and
// for an outlying tree in each inner corner of the forest's edge, planted
// by the cell in front of or behind the open cell of that corner.
TEST_F(ComposeCells, ForestEdgesFollowTheOpenCellsAround) {
  enum : u32 { FOREST = 53760, PINES = 53762, FIELD = 53504 };
  enum : u32 {
    L = MAP_FOREST_LEFT, R = MAP_FOREST_RIGHT, B = MAP_FOREST_BACK, FL = MAP_FOREST_CORNER_FRONT_LEFT,
    FR = MAP_FOREST_CORNER_FRONT_RIGHT, BL = MAP_FOREST_CORNER_BACK_LEFT, BR = MAP_FOREST_CORNER_BACK_RIGHT
  };
  // A forest whose right side steps back one cell a row going back
  //   row 10:  x 20..21
  //   row 11:  x 20..22
  //   row 12:  x 20..23, a field at 19 on its left
  // and a forest of one cell standing alone at (40, 10).
  for (i32 y = 10; y <= 12; ++y)
    for (i32 x = 20; x <= 21 + (y - 10); ++x) Grid_SetCell(x, y, 0, CellCode(x % 2 ? PINES : FOREST));
  Grid_SetCell(19, 12, 0, CellCode(FIELD));
  Grid_SetCell(40, 10, 0, CellCode(FOREST));
  const struct {
    i32 x, y;
    u32 edges;
    const char* what;
  } cases[] = {
      {20, 10, L | B, "the back left corner"},
      {21, 10, R | B, "the back right end"},
      {21, 11, 0, "inside, forest of another code beside"},
      {22, 11, R | B | BL, "a step: open behind, forest behind on the left"},
      {23, 12, R | B | BL, "the next step"},
      {20, 12, L, "a field on the left is open ground"},
      {22, 12, 0, "inside the front row"},
      {40, 10, L | R | B, "alone"},
      {19, 12, 0, "a field has no edges"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.edges, Map_ForestEdges(c.x, c.y, 0, Spr_CellCode(c.x, c.y, 0))) << c.what;
  // A left side stepping in going forward: the cells open in front plant
  // the trees, on their right.
  for (i32 y = 30; y <= 32; ++y)
    for (i32 x = 18 + (y - 30); x <= 21; ++x) Grid_SetCell(x, y, 0, CellCode(FOREST));
  EXPECT_EQ(L | FR, Map_ForestEdges(19, 31, 0, FOREST)) << "a step: open in front, forest in front on the right";
  EXPECT_EQ(L | B | FR, Map_ForestEdges(18, 30, 0, FOREST)) << "the top step's back left end";
}

// Where a forest meets open ground beside or behind it, its floor runs out
// into the open cell in a ragged fringe: in every row of the cell on its
// left and in every column of the cell behind it, not as wide everywhere.
TEST_F(ComposeCells, ForestFringesReachRaggedlyIntoTheOpenCellsBesideAndBehind) {
  const int s = 2, W = 32 * s, H = 16 * s;
  OpenView(s, 0);
  const std::vector<u32> leftBefore = Redrawn(11, 13), behindBefore = Redrawn(13, 11);
  for (i32 y = 12; y <= 14; ++y)
    for (i32 x = 12; x <= 14; ++x) Grid_SetCell(x, y, 0, CellCode(53760 + u32(x + y) % 5));
  const std::vector<u32> left = Redrawn(11, 13), behind = Redrawn(13, 11);
  std::set<int> widths;
  for (int r = 0; r < H; ++r) {
    int w = 0;
    while (w < W && left[size_t(r * W + W - 1 - w)] != leftBefore[size_t(r * W + W - 1 - w)]) ++w;
    EXPECT_GT(w, 0) << "row " << r << " of the open cell on the left";
    widths.insert(w);
  }
  EXPECT_GE(widths.size(), 2u) << "the fringe beside runs straight";
  widths.clear();
  for (int c = 0; c < W; ++c) {
    int h = 0;
    while (h < H && behind[size_t((H - 1 - h) * W + c)] != behindBefore[size_t((H - 1 - h) * W + c)]) ++h;
    EXPECT_GT(h, 0) << "column " << c << " of the open cell behind";
    widths.insert(h);
  }
  EXPECT_GE(widths.size(), 2u) << "the fringe behind runs straight";
  Map_CloseView(0);
}

TEST_F(ComposeCells, SameCellSameTextureOnEveryRedraw) {
  for (u32 code : {4096u, 5632u, 12288u + 1, 0u + 512}) {
    Grid_SetCell(12, 12, 0, CellCode(code));
    OpenView(2, 0);
    Map_RedrawCell(12, 12, 0, MAP_REDRAW_ALL);
    std::vector<u32> first = Cell(12, 12);
    Map_RedrawCell(13, 12, 0, MAP_REDRAW_ALL);
    Map_RedrawCell(12, 12, 0, MAP_REDRAW_ALL);
    EXPECT_EQ(first, Cell(12, 12)) << code;
    Map_CloseView(0);
  }
}

// A train standing across cells: its vehicles reach up into the cell above,
// unless the code they stand on hides them; then the cell above looks as
// if no train stood below.
TEST_F(ComposeCells, TrainReachingUpIsHiddenByTunnelCodes) {
  const VehicleId id = 40321u << 4;  // a steam locomotive of the standard sets, taller than half a cell
  ASSERT_EQ(0, Gfx_LoadVehicleSet(id, 0));
  const VehicleRecord* rec = Gfx_FindVehicleRecord(id);
  ASSERT_NE(nullptr, rec);
  ASSERT_GT(rec->a, 8u) << "the vehicle must stand out of its cell";
  const u32 ground = 4096, tunnel = 4096 + 208;
  ASSERT_TRUE(Spr_HidesTrain(tunnel));
  ASSERT_FALSE(Spr_HidesTrain(ground));
  for (i32 x = 10; x <= 20; ++x) Grid_SetCell(x, 13, 0, ground);
  for (int scale : {1, 2, 4}) {
    SCOPED_TRACE(scale);
    OpenView(scale, 0);
    auto above = [&] { return Redrawn(13, 12); };
    const std::vector<u32> plain = above();
    Grid_SetCell(13, 13, 0, tunnel);
    const std::vector<u32> plainTunnel = above();
    Grid_SetCell(13, 13, 0, ground);
    TrainRec* t = demo::PlaceTrain(14, 13, 0, 1, 0, 3, 1, id, 1);
    ASSERT_NE(nullptr, t);
    TrnCellImage img;
    Trn_CellVehicleImage(13, 13, 0, &img, Grid_GetCell(13, 13, 0));
    ASSERT_GE(img.count, 1);
    EXPECT_EQ(ground, img.saved);
    EXPECT_NE(plain, above()) << "the vehicle reaches up into the cell above";
    Trn_SetCellGraphic(13, 13, 0, tunnel, Grid_GetCell(13, 13, 0));
    EXPECT_EQ(plainTunnel, above()) << "the tunnel code hides it";
    Trn_SetCellGraphic(13, 13, 0, ground, Grid_GetCell(13, 13, 0));
    EXPECT_NE(plain, above()) << "and shows it again over the ground";
    TrnList_Clear();
    for (i32 x = 10; x <= 20; ++x) Grid_SetCell(x, 13, 0, ground);
    Map_CloseView(0);
  }
}

// A full-screen view over plain ground and track draws nearly a thousand
// different grounds at zoom 1, and at zoom 4 a different one in most cells.
// Drawn again, the view takes every one from the kept grounds, at every
// zoom: grounds that push each other out of the kept ones would be drawn
// anew on each redraw.
TEST_F(ComposeCells, AFullScreenViewDrawnAgainTakesEveryGroundFromTheKeptOnes) {
  for (i32 y = 0; y < 70; ++y)
    for (i32 x = 0; x < 62; ++x)
      Grid_SetCell(1000 + x, 1000 + y, 0, CellCode(y % 2 ? 0 : y % 4 ? 4096 : 4096 + 1 + (x + y) % 3));
  for (int scale : {1, 2, 4}) {
    OpenView(scale, 0, 1000, 1000, 1920, 1080);
    Map_RedrawView(0);
    const u32 first = Spr_GroundsDrawn();
    Map_RedrawView(0);
    EXPECT_EQ(first, Spr_GroundsDrawn()) << "zoom " << scale;
    Map_CloseView(0);
  }
}

// A whole view composed in one go (every code looked up once) shows in each
// cell what composing that cell alone shows: grounds, element pictures
// reaching over their neighbours, trains reaching up, a see-through cell,
// at the corner of the grid and in the open.
TEST_F(ComposeCells, ViewRedrawShowsWhatEachCellRedrawShows) {
  std::vector<u32> elements;
  for (u32 bank : {0u, 4096u, 7168u, 8192u})
    for (u32 s = 96; s < 512 && elements.size() < 60; s += 7)
      if (Gfx_GetSubPicture(bank + s, 0, 0, 0)) elements.push_back(bank + s);
  ASSERT_GT(elements.size(), 10u);
  for (i32 origin : {0, 30}) {
    SCOPED_TRACE(origin);
    Grid_Clear();
    for (i32 y = 0; y < 16; ++y)
      for (i32 x = 0; x < 24; ++x) {
        const u32 code = y % 2 == 0 ? 4096 : (x * 7 + y) % 5 == 0 ? elements[size_t(x + y * 3) % elements.size()] : 0;
        Grid_SetCell(origin + x, origin + y, 0, CellCode(code));
      }
    Grid_SetCell(origin + 5, origin + 3, 0, 0xC001);
    Grid_SetCell(origin + 5, origin + 3, -1, 4096);
    ASSERT_NE(nullptr, demo::PlaceTrain(origin + 12, origin + 4, 0, 1, 0, 5, 3, 645136, 1));
    for (int scale : {1, 2}) {
      SCOPED_TRACE(scale);
      OpenView(scale, 0, origin, origin, 20 * 32 * scale, 12 * 16 * scale);
      Map_RedrawView(0);
      std::vector<std::vector<u32>> whole;
      for (i32 y = origin; y < origin + 12; ++y)
        for (i32 x = origin; x < origin + 20; ++x) whole.push_back(Cell(x, y));
      size_t i = 0;
      for (i32 y = origin; y < origin + 12; ++y)
        for (i32 x = origin; x < origin + 20; ++x) ASSERT_EQ(whole[i++], Redrawn(x, y)) << "cell " << x << "," << y;
      Map_CloseView(0);
    }
    TrnList_Clear();
  }
}

// A stop's sign stands beside the track; a train passing the stop runs in
// front of it: wherever the vehicle covers the track, it covers the sign too.
TEST_F(ComposeCells, ATrainPassesInFrontOfAStopSign) {
  const VehicleId id = 40321u << 4;
  ASSERT_EQ(0, Gfx_LoadVehicleSet(id, 0));
  const u32 ground = 4096, stop = 4096 + 266;
  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    for (i32 x = 10; x <= 20; ++x) Grid_SetCell(x, 13, 0, ground);
    OpenView(scale, 0);
    auto cell = [&] { return Redrawn(13, 13); };
    const std::vector<u32> track = cell();
    Grid_SetCell(13, 13, 0, stop);
    const std::vector<u32> sign = cell();
    Grid_SetCell(13, 13, 0, ground);
    TrainRec* t = demo::PlaceTrain(14, 13, 0, 1, 0, 3, 1, id, 1);
    ASSERT_NE(nullptr, t);
    const std::vector<u32> train = cell();
    Trn_SetCellGraphic(13, 13, 0, stop, Grid_GetCell(13, 13, 0));
    const std::vector<u32> both = cell();
    size_t covered = 0, wrong = 0;
    for (size_t i = 0; i < track.size(); ++i) {
      if (train[i] == track[i]) continue;  // not a vehicle pixel
      if (sign[i] != track[i]) ++covered;   // the sign lies there too
      if (both[i] != train[i]) ++wrong;
    }
    EXPECT_GT(covered, 0u) << "the sign and the vehicle must overlap for the test to mean anything";
    EXPECT_EQ(0u, wrong) << "sign pixels over the vehicle";
    TrnList_Clear();
    Map_CloseView(0);
  }
}

// Layer 5 of a cell's own code lies over the vehicles (a user picture's
// roof or sign in front of the train): it stays while a train stands in the
// cell. The stop sign's pictures are lifted to layer 5 for this.
TEST_F(ComposeCells, LayerFiveOfATrainsCellLiesOverTheTrain) {
  const VehicleId id = 40321u << 4;
  ASSERT_EQ(0, Gfx_LoadVehicleSet(id, 0));
  const u32 ground = 4096, stop = 4096 + 266;
  std::vector<u16*> lifted;
  for (i32 state = 0; state < 8; ++state)
    for (i32 sub = 0; sub < 4; ++sub)
      for (i32 variant = 0; variant < 4; ++variant)
        if (const GfxSubPicture* sp = Gfx_GetSubPicture(stop, state, sub, variant))
          for (auto& picture : const_cast<GfxSubPicture*>(sp)->blocks)
            for (GfxBlock& b : picture)
              if (b.layer == 2) lifted.push_back(&b.layer);
  ASSERT_FALSE(lifted.empty());
  for (u16* layer : lifted) *layer = 5;
  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    for (i32 x = 10; x <= 20; ++x) Grid_SetCell(x, 13, 0, ground);
    OpenView(scale, 0);
    auto cell = [&] { return Redrawn(13, 13); };
    const std::vector<u32> track = cell();
    Grid_SetCell(13, 13, 0, stop);
    const std::vector<u32> sign = cell();
    Grid_SetCell(13, 13, 0, ground);
    ASSERT_NE(nullptr, demo::PlaceTrain(14, 13, 0, 1, 0, 3, 1, id, 1));
    const std::vector<u32> train = cell();
    Trn_SetCellGraphic(13, 13, 0, stop, Grid_GetCell(13, 13, 0));
    const std::vector<u32> both = cell();
    size_t covered = 0, wrong = 0;
    for (size_t i = 0; i < track.size(); ++i) {
      if (train[i] == track[i] || sign[i] == track[i]) continue;
      ++covered;  // a vehicle pixel under the sign
      if (both[i] != sign[i]) ++wrong;
    }
    EXPECT_GT(covered, 0u) << "the sign and the vehicle must overlap for the test to mean anything";
    EXPECT_EQ(0u, wrong) << "vehicle pixels over layer 5";
    TrnList_Clear();
    Map_CloseView(0);
  }
  for (u16* layer : lifted) *layer = 2;
}

// A picture that rises from a train's cell into the cell above lies there
// as the thing it shows stands: a stop sign or a shed behind the track
// under the train, as in its own cell (it was left out of the cell above
// while the train stood below); a shed over east-west track, whose roof
// holds the engine, over the vehicle's top, in the layer order.
TEST_F(ComposeCells, APictureRisingFromATrainsCellLiesWhereItStands) {
  const VehicleId id = 40321u << 4;
  ASSERT_EQ(0, Gfx_LoadVehicleSet(id, 0));
  struct Case {
    u32 code;
    bool overTrain;
    const char* what;
  };
  const Case cases[] = {{4096 + 266, false, "stop sign"},
                        {4096 + 138, false, "shed behind diagonal track"},
                        {4096 + 136, true, "shed over east-west track"},
                        {4096 + 148, true, "shed over east-west track, style 3"}};
  for (const Case& k : cases)
    for (int scale : {1, 2, 4}) {
      SCOPED_TRACE(testing::Message() << k.what << ", scale " << scale);
      const AboveATrain a = CellAboveATrain(k.code, id, scale);
      ASSERT_NE(a.plain, a.withCode) << "the picture rises into the cell above";
      ASSERT_FALSE(a.both.empty());
      size_t vehicle = 0, overlap = 0, shown = 0, wrong = 0;
      for (size_t i = 0; i < a.plain.size(); ++i) {
        const bool isVehicle = a.train[i] != a.plain[i], isPicture = a.withCode[i] != a.plain[i];
        vehicle += isVehicle;
        overlap += isVehicle && isPicture;
        shown += isPicture && !isVehicle;
        if (isVehicle && isPicture) wrong += a.both[i] != (k.overTrain ? a.withCode[i] : a.train[i]);
        else if (isVehicle) wrong += a.both[i] != a.train[i];
        else if (isPicture) wrong += a.both[i] != a.withCode[i];
      }
      EXPECT_GT(vehicle, 0u);
      EXPECT_GT(overlap, 0u) << "the picture and the vehicle must overlap for the test to mean anything";
      EXPECT_GT(shown, 0u);
      EXPECT_EQ(0u, wrong);
    }
}

// The roof of a shed over east-west track is higher than any engine that
// stands in it: whatever an engine raises into the cell above (a steam
// engine's chimney and dome, a diesel's cab, an electric's pantograph)
// lies under the roof there, so the cell above shows the shed alone.
TEST_F(ComposeCells, AShedOverEastWestTrackCoversTheTopOfTheEngineInIt) {
  const VehicleId engines[] = {40321u << 4, (40321u << 4) | 2, (40321u << 4) | 3, 40510u << 4, (40510u << 4) | 1,
                               40740u << 4};
  for (VehicleId id : engines) {
    ASSERT_EQ(0, Gfx_LoadVehicleSet(id, 0));
    for (int scale : {1, 2, 4}) {
      SCOPED_TRACE(testing::Message() << "vehicle " << id << ", scale " << scale);
      const AboveATrain a = CellAboveATrain(4096 + 136, id, scale);
      ASSERT_FALSE(a.both.empty());
      EXPECT_NE(a.plain, a.train) << "the engine reaches up into the cell above";
      EXPECT_EQ(a.withCode, a.both) << "the engine's top shows over the shed's roof";
    }
  }
}

// Vehicles at zoom 2 and 4 come from their own pictures of that zoom
// (enlarging the zoom-1 picture loses their detail), from the section the
// direction names: crosswise the second side view, travelling up the top
// view whose front is on top, travelling down the one whose front is at the
// bottom, each with the end view below it. Every section of the picture
// takes its own tag colour in turn; the drawn pixels then show only the
// tags of the sections the direction names, where the real picture drew.
TEST_F(ComposeCells, VehicleIsDrawnFromThePictureOfItsZoom) {
  const VehicleId id = 40321u << 4;  // a steam locomotive of the standard sets
  ASSERT_EQ(0, Gfx_LoadVehicleSet(id, 0));
  const VehicleRecord* rec = Gfx_FindVehicleRecord(id);
  ASSERT_NE(nullptr, rec);
  ASSERT_GE(rec->length, 32u);
  Spr_SetLevel(0);
  const u32 tag = 0x00ABCD00u;  // | section
  auto tagOf = [&](u32 v) { return (v & 0xFFFFFF00u) == tag ? int(v & 0xFF) : -1; };
  // Paints the colours of a picture with the tags of its sections (or takes
  // them back from `keep`).
  auto paint = [&](VehiclePicture* pic, std::vector<u32>* keep) {
    if (keep->empty()) {
      keep->assign(pic->pixels, pic->pixels + pic->count);
      for (int s = 0; s < VEH_SECTIONS; ++s) {
        u32 size = 0;
        i64 off = Gfx_VehiclePictureSection(pic, s, &size);
        for (i64 i = off; off >= 0 && i < off + i64(size); ++i)
          if (!(pic->pixels[i] & 0x80000000u)) pic->pixels[i] = tag | u32(s);
      }
    } else {
      std::copy(keep->begin(), keep->end(), pic->pixels);
      keep->clear();
    }
  };
  for (int z : {2, 4}) {
    if (!Gfx_GetVehicleZoomData(id, z)) {
      ASSERT_EQ(0, Gfx_LoadVehicleSetZoom(id, z)) << z;
    }
    VehiclePicture* pic = const_cast<VehiclePicture*>(Gfx_GetVehicleZoomData(id, z));
    ASSERT_NE(nullptr, pic) << z;
    ASSERT_EQ(rec->length * u32(z), pic->length);
    VehiclePicture* pic1 = const_cast<VehiclePicture*>(&rec->zoom[0]);
    ASSERT_NE(pic1->pixels, pic->pixels);
    const int n = 512 * z * z;
    const i32 end = i32(rec->length) - 1;
    struct {
      u16 flags;
      i32 first, last;
      int front, rear;  // the sections drawn; the rear one must show when it differs
      const char* what;
    } cases[] = {{4, 0, 31, VEH_SIDE_2, VEH_SIDE_2, "crosswise"},
                 {1, 0, 31, VEH_TOP_1, VEH_TOP_1, "travelling up, its front"},
                 {1, end - 31, end, VEH_TOP_1, VEH_END_1, "travelling up, its rear"},
                 {2, 0, 31, VEH_TOP_2, VEH_END_2, "travelling down"}};
    for (auto& k : cases) {
      SCOPED_TRACE(::testing::Message() << k.what << " zoom " << z);
      TrnCellPart part = {id, k.flags, k.first, k.last, 0, rec->length};
      auto draw = [&] {
        Spr_FillBuffer(SPR_TRANSPARENT, z);
        Spr_DrawVehiclePart(&part, z, 0, 0, 0);
        return std::vector<u32>(Spr_Buffer(z), Spr_Buffer(z) + n);
      };
      const std::vector<u32> real = draw();
      std::vector<u32> keep;
      paint(pic1, &keep);
      EXPECT_EQ(real, draw()) << "the zoom-1 picture is not used";
      paint(pic1, &keep);
      paint(pic, &keep);
      const std::vector<u32> tagged = draw();
      paint(pic, &keep);
      int front = 0, rear = 0;
      for (int i = 0; i < n; ++i) {
        const int s = tagOf(tagged[i]);
        if (s < 0) {
          ASSERT_EQ(real[i], tagged[i]) << i;
          ASSERT_TRUE(real[i] == SPR_TRANSPARENT || (real[i] & 0x80000000u)) << "a colour from elsewhere at " << i;
          continue;
        }
        ASSERT_TRUE(s == k.front || s == k.rear) << "section " << s << " at " << i;
        ASSERT_FALSE(real[i] == SPR_TRANSPARENT) << "drawn where the picture draws nothing, at " << i;
        front += s == k.front;
        rear += s == k.rear && s != k.front;
      }
      EXPECT_GT(front, 0);
      if (k.rear != k.front) {
        EXPECT_GT(rear, 0) << "the end view below the top view";
      }
      EXPECT_EQ(real, draw()) << "the picture is back as it was";
    }
  }
}

// A crosswise vehicle is cut at the edges of its cell, and the part reaching
// up into the cell above goes on where the cell's own part stops. Every
// pixel of the side pictures is painted with its place in its section; the
// cell's drawing with the reaching-up drawing stacked above it must then
// show in each buffer column one picture column, its rows in order going up,
// each row as many buffer rows as the picture is enlarged (zoom 4 on empty
// ground: the zoom-2 picture doubled), none lost or repeated at the seam,
// and the whole picture where no outer edge cuts it. Diagonals climb or fall
// by one buffer row every two columns.
TEST_F(ComposeCells, CrosswiseVehicleGoesOnUnbrokenIntoTheCellAbove) {
  const VehicleId id = 40321u << 4;
  ASSERT_EQ(0, Gfx_LoadVehicleSet(id, 0));
  const VehicleRecord* rec = Gfx_FindVehicleRecord(id);
  ASSERT_NE(nullptr, rec);
  ASSERT_GE(rec->length, 32u);
  Spr_SetLevel(0);
  const u32 kPlace = 0x00400000u;  // | index within the section
  std::vector<std::pair<VehiclePicture*, std::vector<u32>>> kept;
  for (int z : {1, 2, 4}) {
    if (z > 1 && !Gfx_GetVehicleZoomData(id, z)) {
      ASSERT_EQ(0, Gfx_LoadVehicleSetZoom(id, z)) << z;
    }
    VehiclePicture* pic = const_cast<VehiclePicture*>(z == 1 ? &rec->zoom[0] : Gfx_GetVehicleZoomData(id, z));
    ASSERT_NE(nullptr, pic) << z;
    kept.emplace_back(pic, std::vector<u32>(pic->pixels, pic->pixels + pic->count));
    for (int s = 0; s < VEH_SECTIONS; ++s) {
      u32 size = 0;
      const i64 off = Gfx_VehiclePictureSection(pic, s, &size);
      for (i64 i = 0; off >= 0 && i < i64(size); ++i) pic->pixels[off + i] = kPlace | u32(i);
    }
  }
  struct {
    u16 flags;
    int slope;  // buffer rows the bottom climbs every two columns
    const char* what;
  } shapes[] = {{4, 0, "level"}, {64, 1, "rising"}, {32, -1, "falling"}};
  for (int z : {1, 2, 4})
    for (int empty : {0, 1})
      for (const auto& k : shapes) {
        SCOPED_TRACE(::testing::Message() << k.what << " zoom " << z << (empty ? " on empty ground" : ""));
        const int pz = empty && z == 4 ? 2 : z, fz = z / pz;
        const VehiclePicture* pic = pz == 1 ? &rec->zoom[0] : Gfx_GetVehicleZoomData(id, pz);
        const int Lz = int(pic->length), Az = int(pic->a), W = 32 * z, H = 16 * z;
        TrnCellPart part = {id, k.flags, 0, 31, 0, rec->length};
        std::vector<u32> stacked;  // the cell's rows from the bottom, then those of the cell above
        for (int up : {0, 1}) {
          Spr_FillBuffer(SPR_TRANSPARENT, z);
          Spr_DrawVehiclePart(&part, z, up, empty, 0);
          stacked.insert(stacked.end(), Spr_Buffer(z), Spr_Buffer(z) + W * H);
        }
        int lastBottom = -1;
        for (int X = 0; X < W; ++X) {
          std::vector<int> rows;  // the picture row of each drawn buffer row, going up
          int bottom = -1, column = -1;
          for (int r = 0; r < 2 * H; ++r) {
            const u32 v = stacked[size_t(r) * W + X];
            if (v == SPR_TRANSPARENT) continue;
            ASSERT_EQ(kPlace, v & 0xFFC00000u) << "not a picture pixel in column " << X << " at row " << r;
            ASSERT_TRUE(rows.empty() || r == bottom + int(rows.size())) << "a gap in column " << X << " at row " << r;
            const int i = int(v & 0x3FFFFF);
            if (bottom < 0) bottom = r, column = i % Lz;
            ASSERT_EQ(column, i % Lz) << "two picture columns in column " << X;
            rows.push_back(i / Lz);
          }
          ASSERT_FALSE(rows.empty()) << "nothing in column " << X;
          // Runs of one picture row going up: each one row higher in the
          // picture, each fz long unless an outer edge cuts it.
          const int top = bottom + int(rows.size()) - 1;
          size_t a = 0;
          int runs = 0;
          while (a < rows.size()) {
            size_t b = a;
            while (b < rows.size() && rows[b] == rows[a]) ++b;
            if (a > 0) {
              ASSERT_EQ(rows[a - 1] - 1, rows[a]) << "a picture row lost or repeated in column " << X;
            }
            const bool cut = (a == 0 && bottom == 0) || (b == rows.size() && top == 2 * H - 1);
            if (!cut) {
              ASSERT_EQ(size_t(fz), b - a) << "picture row " << rows[a] << " in column " << X;
            }
            ++runs;
            a = b;
          }
          if (bottom > 0 && top < 2 * H - 1) {
            EXPECT_EQ(Az, runs) << "the whole picture in column " << X;
            EXPECT_EQ(Az - 1, rows.front()) << "the picture's bottom row at the bottom, column " << X;
          }
          if (X % 2 == 0 && X > 0 && bottom > 0 && lastBottom > 0) {
            EXPECT_EQ(k.slope, bottom - lastBottom) << "column " << X;
          }
          if (X % 2 == 0) lastBottom = bottom;
        }
      }
  for (auto& p : kept) std::copy(p.second.begin(), p.second.end(), p.first->pixels);
}

// ---------------------------------------------------------------- smoke, clocks, marks

// The clock of a picture record: drawn at its layer where its box meets the
// window, its hands in the record's two colours, at every zoom.
TEST_F(ComposeCells, ClockHandsComeFromThePictureRecord) {
  const u32 code = 53248;  // an analog clock tower with hour and minute hands
  GfxEffects fx;
  ASSERT_EQ(1, Gfx_PictureEffects(Gfx_GetSubPicture(code, 0, 0, 0), &fx));
  ASSERT_TRUE(fx.clock);
  ASSERT_EQ(4, fx.clockFlags & 15) << "analog, minute hand";
  ASSERT_NE(fx.handA, fx.handB);
  Spr_SetLevel(0);
  ClockAt t(3, 0, 0);  // hour hand to the right, minute hand up
  const int dy = 16 * (fx.clockY[0] / 16);
  for (int zoom : {1, 2, 4}) {
    const int zi = zoom == 4 ? 2 : zoom == 2 ? 1 : 0, size = fx.clockSize[zi];
    ASSERT_GE(size, 4 * zoom);
    const int cx = fx.clockX[zi] + size / 2, cy = fx.clockY[zi] - dy * zoom + size / 2;
    Spr_FillBuffer(SPR_TRANSPARENT, zoom);
    Spr_DrawCellLayer(code, 0, 0, zoom, 0, 10, 10, 0, fx.clockLayer, dy, 0);
    EXPECT_EQ(fx.handA & 0xFFFFFF, At(zoom, cx + 1, cy) & 0xFFFFFF) << "hour hand, zoom " << zoom;
    EXPECT_EQ(fx.handB & 0xFFFFFF, At(zoom, cx, cy + 2) & 0xFFFFFF) << "minute hand, zoom " << zoom;
    // A window the box does not meet: no hand.
    Spr_FillBuffer(SPR_TRANSPARENT, zoom);
    Spr_DrawCellLayer(code, 0, 0, zoom, 0, 10, 10, 0, fx.clockLayer, dy + 16, 0);
    for (u32 p : Buffer(zoom)) ASSERT_NE(fx.handB & 0xFFFFFF, p & 0xFFFFFF) << "zoom " << zoom;
  }
}

// Chimney smoke: only with the record's smoke flags, in layer 2, where the
// smoke box meets the window; grey particles above the source, the same on
// every redraw.
TEST_F(ComposeCells, SmokeOnlyWhenTheRecordSaysAndItsBoxMeetsTheWindow) {
  const u32 code = 4096 + 137;  // a depot shed with a smoking chimney
  GfxSubPicture* sp = const_cast<GfxSubPicture*>(Gfx_GetSubPicture(code, 0, 0, 0));
  ASSERT_NE(nullptr, sp);
  GfxEffects fx;
  ASSERT_EQ(1, Gfx_PictureEffects(sp, &fx));
  ASSERT_TRUE(fx.smoke);
  Spr_SetLevel(0);
  const int dy = 16 * (fx.smokeY / 16);
  const u32 kind = sp->placeKind;
  auto draw = [&](int zoom, int layer, int wy, u32 placeKind) {
    sp->placeKind = placeKind;
    Spr_FillBuffer(SPR_TRANSPARENT, zoom);
    Spr_DrawCellLayer(code, 0, 0, zoom, 0, 20, 30, 0, layer, wy, 0);
    sp->placeKind = kind;
    return Buffer(zoom);
  };
  for (int zoom : {1, 2, 4}) {
    const std::vector<u32> with = draw(zoom, 2, dy, kind), without = draw(zoom, 2, dy, kind & ~3u);
    ASSERT_NE(with, without) << "zoom " << zoom;
    const int W = Spr_BufferWidth(zoom), H = Spr_BufferHeight(zoom);
    for (int i = 0; i < W * H; ++i) {
      if (with[i] == without[i]) continue;
      const u32 p = with[i];
      EXPECT_TRUE((p & 255) == ((p >> 8) & 255) && (p & 255) == ((p >> 16) & 255)) << "a grey particle";
      const int x = i % W, yUp = i / W;
      EXPECT_GE(x, fx.smokeX * zoom);
      EXPECT_GE(yUp, (fx.smokeY - dy) * zoom) << "above the source";
    }
    EXPECT_EQ(with, draw(zoom, 2, dy, kind)) << "the same smoke again";
    EXPECT_EQ(draw(zoom, 3, dy, kind), draw(zoom, 3, dy, kind & ~3u)) << "layer 3 has no smoke";
    EXPECT_EQ(draw(zoom, 2, dy + 16, kind), draw(zoom, 2, dy + 16, kind & ~3u)) << "a window above the smoke";
  }
}

TEST_F(ComposeCells, OverlayFlagsFromTheStoresAndTheSwitches) {
  Info_Clear();
  Logp_Clear();
  ASSERT_EQ(0, Info_Set(5, 6, 0, 4));
  ASSERT_EQ(0, Info_SetText(5, 6, 0, u"abc"));
  ASSERT_EQ(0, Logp_Set(7, 6, 0, 255, u"L", LOGP_F_ENTER));
  ASSERT_EQ(0, Logp_Set(8, 6, 0, 255, u"M", LOGP_F_OFF));
  ASSERT_EQ(0, Logp_Set(9, 6, -1, 255, u"N", 0));
  ASSERT_EQ(0, Info_Set(9, 6, -1, 2));
  ASSERT_EQ(0, Info_SetText(9, 6, -1, u"x"));
  struct {
    i32 x, level;
    int info, log, flags;
  } cases[] = {
      {5, 0, 1, 1, SPR_OVL_INFO}, {5, 0, 0, 1, 0},           {7, 0, 1, 1, SPR_OVL_LOG1},
      {7, 0, 1, 0, 0},            {8, 0, 1, 1, SPR_OVL_LOG2}, {9, -1, 1, 1, SPR_OVL_INFO | SPR_OVL_LOG1},
      {9, -1, 0, 1, SPR_OVL_LOG1}, {9, 0, 1, 1, 0},          {6, 0, 1, 1, 0},
  };
  for (auto& c : cases) {
    g_sprOptions.infoMarks = c.info;
    g_sprOptions.logMarks = c.log;
    EXPECT_EQ(c.flags, Spr_OverlayFlags(c.x, 6, c.level)) << c.x << " " << c.level << " " << c.info << c.log;
  }
  EXPECT_EQ(0u, Info_GetLength(5, 6, -1));
  ASSERT_EQ(0, Info_SetText(5, 6, 0, u"   "));
  EXPECT_EQ(0u, Info_GetLength(5, 6, 0)) << "a blank text deletes the point";
  Info_Clear();
  Logp_Clear();
}

// The marks: pictures 0xC003..0xC005 in layer 3; with an info and a log mark
// on one cell the log mark 8 pixels higher, the info mark 8 lower; drawn
// before the grid lines, which lie over them.
TEST_F(ComposeCells, OverlayMarksMoveApartAndLieUnderTheGridLines) {
  Spr_SetLevel(0);
  auto marks = [](int flags) {
    Spr_FillBuffer(SPR_TRANSPARENT, 1);
    Spr_DrawOverlayMarks(flags, 1);
    return Buffer(1);
  };
  const std::vector<u32> info = marks(SPR_OVL_INFO), log1 = marks(SPR_OVL_LOG1), log2 = marks(SPR_OVL_LOG2),
                         both = marks(SPR_OVL_INFO | SPR_OVL_LOG1);
  const std::vector<u32> empty(32 * 16, SPR_TRANSPARENT);
  ASSERT_NE(empty, info);
  ASSERT_NE(empty, log1);
  ASSERT_NE(log1, log2) << "two kinds of log mark";
  // Rows from the bottom: the shifted pictures.
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 32; ++c) {
      u32 expect = SPR_TRANSPARENT;
      if (r + 8 < 16 && info[(r + 8) * 32 + c] != SPR_TRANSPARENT) expect = info[(r + 8) * 32 + c];
      if (r - 8 >= 0 && log1[(r - 8) * 32 + c] != SPR_TRANSPARENT) expect = log1[(r - 8) * 32 + c];
      ASSERT_EQ(expect, both[r * 32 + c]) << c << "," << r;
    }
  // The log mark, 8 higher, reaches the top row: the horizontal grid line
  // lies over it on every second pixel, the mark shows between.
  int checked = 0;
  const int top = 15 * 32;
  for (int c = 1; c < 32; c += 2)
    if (both[top + c] != SPR_TRANSPARENT && both[top + c - 1] != SPR_TRANSPARENT) {
      Spr_FillBuffer(0x00101010, 1);
      Spr_Transfer(1, -1, 0, 0, SPR_GRID_MAJOR_H, SPR_OVL_INFO | SPR_OVL_LOG1);
      EXPECT_EQ(Spr_Palette(51), Spr_Buffer(1)[top + c - 1]) << c - 1;
      EXPECT_EQ(both[top + c] & 0xFFFFFF, Spr_Buffer(1)[top + c]) << c;
      ++checked;
    }
  EXPECT_GT(checked, 0) << "the mark pictures reach the top row when moved up";
}

TEST(ComposeRules, PieceOwnersInTheirOrderAndTheStateOfAStop) {
  struct {
    u32 code;
    int owner;
  } cases[] = {
      {264, MAP_OWNER_STOP},         {4096 + 271, MAP_OWNER_STOP},   {0x4000 | 264, MAP_OWNER_STOP},
      {152, MAP_OWNER_TIMETABLE},    {192, MAP_OWNER_SHUNTING},      {200, MAP_OWNER_DWX},
      {176, MAP_OWNER_LFST},         {272, MAP_OWNER_TURNOUT},       {168, MAP_OWNER_BUFFER},
      {128, MAP_OWNER_SOUND},        {392, MAP_OWNER_SIGNAL10},      {400, MAP_OWNER_SIGNAL},
      {408, MAP_OWNER_SIGNAL},       {0x4000 | 416, MAP_OWNER_SIGNAL}, {471, MAP_OWNER_SIGNAL},
      {4096 + 0, MAP_OWNER_NONE},    {136, MAP_OWNER_NONE},          {0xC000, MAP_OWNER_NONE},
      {32767, MAP_OWNER_NONE},
  };
  for (auto& c : cases) EXPECT_EQ(c.owner, Map_PieceOwner(c.code)) << c.code;
  ASSERT_EQ(0, Grid_Init());
  Hst_Clear();
  ASSERT_EQ(0, Hst_Set(5, 6, 0, 0, nullptr, 0, nullptr, 3, 0, 1, 0, 1));
  int has = -1;
  EXPECT_EQ(3, Map_PieceStateAt(5, 6, 0, &has, 4096 + 264)) << "the stop answers";
  EXPECT_EQ(1, has);
  // A timetable shape asks the timetable points, not the stop: 2 without a
  // point there, else the cell's kind.
  EXPECT_EQ(2, Map_PieceStateAt(5, 6, 0, &has, 4096 + 152)) << "a timetable shape: not the stop";
  const PackedWeekTime noResets[6] = {0, 0, 0, 0, 0, 0};
  ASSERT_EQ(TP_OK, Tp_Create(5, 6, 0, 0, noResets, 0, 0, 7, 0xFF, 0, u"T"));
  EXPECT_EQ(7, Map_PieceStateAt(5, 6, 0, &has, 4096 + 152));
  Tp_Clear();
  EXPECT_EQ(0, Map_PieceStateAt(5, 6, 0, &has, 32767));
  EXPECT_EQ(0, has) << "codes from 32767 on have no state";
  EXPECT_EQ(0, Map_PieceStateAt(5, 6, 0, nullptr, 0xC000));
  Hst_Clear();
  // Turnout pieces whose every way is controlled belong to the turnout
  // controllers too; their state is the controller's display variant.
  EXPECT_EQ(MAP_OWNER_TURNOUT, Map_PieceOwner(12));
  EXPECT_EQ(MAP_OWNER_TURNOUT, Map_PieceOwner(48));
  Pts_FreeAll();
  EXPECT_EQ(0, Map_PieceStateAt(7, 6, 0, nullptr, 48)) << "no controller";
  ASSERT_EQ(0, Pts_SetById(7, 6, 0, 2, 4, 8, 16, 0, 1, PTS_KIND_BRANCH1, 0));
  EXPECT_EQ(2, Map_PieceStateAt(7, 6, 0, nullptr, 48));
  Pts_FreeAll();
  // Shunting, Dwx and LFST points answer with their kind or display style;
  // a flagged point shows 100 + the kind's parity while its option is off.
  ASSERT_EQ(0, Rp_Set(8, 6, 0, 3, 1, 31));
  ASSERT_EQ(0, Dwx_Set(9, 6, 0, 1, 1, u"D"));
  const u32 zero[10] = {};
  ASSERT_EQ(0, Lfst_Set(10, 6, 0, 0, nullptr, 5, 1, LFST_F_FLAGGED, zero, zero, zero));
  EXPECT_EQ(3, Map_PieceStateAt(8, 6, 0, nullptr, 192));
  EXPECT_EQ(1, Map_PieceStateAt(9, 6, 0, nullptr, 200));
  EXPECT_EQ(101, Map_PieceStateAt(10, 6, 0, nullptr, 176));
  EXPECT_EQ(0, Map_PieceStateAt(11, 6, 0, nullptr, 176)) << "no point";
  // A buffer stop shows its kind.
  Prell_Clear();
  ASSERT_EQ(0, Prell_Create(12, 6, 0, 30, 2));
  EXPECT_EQ(2, Map_PieceStateAt(12, 6, 0, nullptr, 168));
  EXPECT_EQ(0, Map_PieceStateAt(13, 6, 0, nullptr, 168)) << "no buffer stop";
  // The drawing tests of this program run without the program's hooks, so
  // the layout's own clear would reach no store: the case empties the stores
  // it filled itself.
  Prell_Clear();
  Rp_Clear();
  Dwx_Clear();
  Lfst_Clear();
}

// The entry points of each zoom do what the shared workers do for that zoom.
TEST(ComposeRules, NamedZoomEntryPointsMatchTheirWorkers) {
  for (int zoom : {1, 2, 4}) {
    const int W = Spr_BufferWidth(zoom), H = Spr_BufferHeight(zoom);
    Spr_FillBuffer(BG, zoom);
    Spr_DrawGridLines(zoom, SPR_GRID_MAJOR_V | SPR_BOX_H | SPR_BOX_CORNER);
    std::vector<CellPixel> want(Spr_Buffer(zoom), Spr_Buffer(zoom) + W * H);
    Spr_FillBuffer(BG, zoom);
    if (zoom == 1) Spr_DrawGridZoom1(SPR_GRID_MAJOR_V | SPR_BOX_H | SPR_BOX_CORNER);
    if (zoom == 2) Spr_DrawGridZoom2(SPR_GRID_MAJOR_V | SPR_BOX_H | SPR_BOX_CORNER);
    if (zoom == 4) Spr_DrawGridZoom4(SPR_GRID_MAJOR_V | SPR_BOX_H | SPR_BOX_CORNER);
    EXPECT_EQ(want, std::vector<CellPixel>(Spr_Buffer(zoom), Spr_Buffer(zoom) + W * H)) << zoom;
  }
  // The top rows of the zoom-2 buffer (stored bottom row first), clipped.
  const int W = Spr_BufferWidth(2), H = Spr_BufferHeight(2);
  Spr_FillBuffer(BG, 2);
  Spr_FillTopRows(0x00FF00FF, 10, 3);
  EXPECT_EQ(0x00FF00FFu, Spr_Buffer(2)[(H - 1) * W + 9]) << "the top row";
  EXPECT_EQ(0x00FF00FFu, Spr_Buffer(2)[(H - 3) * W]);
  EXPECT_EQ(BG, Spr_Buffer(2)[(H - 4) * W]) << "row 4 stays";
  EXPECT_EQ(BG, Spr_Buffer(2)[(H - 1) * W + 10]) << "column 11 stays";
  Spr_FillTopRows(0x00AA00AA, 1000, 1000);
  EXPECT_EQ(0x00AA00AAu, Spr_Buffer(2)[0]) << "a fill larger than the buffer covers it and no more";
}

// A preview transfer enlarges the composition to the preview's scale;
// a zoom above the scale gives the preview nothing.
TEST(ComposeRules, TransfersOfEachZoomFillTheirPreview) {
  Spr_FillBuffer(0x00112233, 1);
  Spr_SetPixel(1, 0, 0, 0x00445566);  // the top-left pixel
  std::vector<u32> px(64 * 32, 7);
  SchBuf dc = {px.data(), 64, 32};
  Spr_TransferZoom1(&dc, 0, 0, 0, 0, MAP_TARGET_PREVIEW2);
  EXPECT_EQ(0x00445566u, px[0]);
  EXPECT_EQ(0x00445566u, px[1 * 64 + 1]) << "doubled";
  EXPECT_EQ(0x00112233u, px[2 * 64 + 2]);
  EXPECT_EQ(0x00112233u, px[31 * 64 + 63]);
  std::vector<u32> small(32 * 16, 7);
  SchBuf dc1 = {small.data(), 32, 16};
  Spr_FillBuffer(0x00112233, 2);
  Spr_TransferZoom2(&dc1, 0, 0, 0, 0, MAP_TARGET_PREVIEW1);
  EXPECT_EQ(std::vector<u32>(32 * 16, 7), small);
}

// A platform of several cells shows its departure board and digital clock
// once, where it begins (the top cell; the board stands high enough to
// reach into the cell above); the cells further on show the platform only.
TEST_F(ComposeCells, PlatformShowsOneClockWhereItBegins) {
  for (i32 y = 10; y <= 14; ++y) Grid_SetCell(12, y, 0, CellCode(263));  // class 1 ground: plain
  EXPECT_EQ(0, Spr_PlatformContinues(263, 12, 10, 0));
  EXPECT_EQ(1, Spr_PlatformContinues(263, 12, 11, 0));
  EXPECT_EQ(0, Spr_PlatformContinues(261, 12, 11, 0)) << "no clock to drop";
  const u32 digits = 0xFFB428, board = 0x1C2028;  // the clock's lit digits, the board's face
  for (int scale : {1, 2, 4}) {
    OpenView(scale, 0, 11, 8, 128 * scale, 128 * scale);
    for (i32 y = 8; y <= 15; ++y) Map_RedrawCell(12, y, 0, MAP_REDRAW_ALL);
    int cellsWithClock = 0, cellsWithBoard = 0;
    for (i32 y = 8; y <= 15; ++y) {
      int n = 0, b = 0;
      for (u32 p : Cell(12, y)) n += p == digits, b += p == board;
      cellsWithClock += n > 0;
      cellsWithBoard += b > 0;
    }
    EXPECT_EQ(1, cellsWithClock) << "scale " << scale;
    EXPECT_EQ(1, cellsWithBoard) << "one departure board, scale " << scale;
    EXPECT_EQ(Cell(12, 12), Cell(12, 13)) << "the cells further on look alike, scale " << scale;
    Map_CloseView(0);
  }
}

// Pieces along a row of cells keep their middle piece and close only the
// ends where no piece of the row goes on: depot sheds along straight track
// join sheds of their own shape; platform bands join bands of their form,
// and at their last end an end piece, which is open toward them; a canopy
// closes where its neighbour has none.
TEST_F(ComposeCells, RowPiecesCloseOnlyTheEndsWithoutANeighbour) {
  enum : u32 { SHED_V = 4096 + 137, SHED_H = 4096 + 136, BAND = 50452, BAND_END = 50456, BAND_V = 50454, CANOPY = 50460 };
  struct Case {
    u32 code;
    i32 x, y;
    u32 want;
    const char* what;
  };
  // A column of sheds at x 12, y 10..12; a row of sheds at y 20, x 10..12
  // with a diagonal shed after it; a row of bands at y 30, x 10..12 with an
  // end piece after it and another before it; a band along vertical track
  // under the column of sheds.
  for (i32 y = 10; y <= 12; ++y) Grid_SetCell(12, y, 0, CellCode(SHED_V));
  for (i32 x = 10; x <= 12; ++x) Grid_SetCell(x, 20, 0, CellCode(SHED_H));
  Grid_SetCell(13, 20, 0, CellCode(4096 + 138));
  for (i32 x = 10; x <= 12; ++x) Grid_SetCell(x, 30, 0, CellCode(BAND));
  Grid_SetCell(9, 30, 0, CellCode(BAND_END));
  Grid_SetCell(13, 30, 0, CellCode(BAND_END));
  Grid_SetCell(12, 13, 0, CellCode(BAND_V));
  // Bands at y 31, x 10..12, the middle one under a canopy.
  for (i32 x = 10; x <= 12; ++x) Grid_SetCell(x, 31, 0, CellCode(x == 11 ? CANOPY : BAND));
  // Tunnel portals: facing the viewer at y 50 (a brick one beside two of
  // stone, then one facing away, then a ramp); beside east-west track at
  // x 30 one behind the other.
  for (i32 x = 10; x <= 12; ++x) Grid_SetCell(x, 50, 0, CellCode(4096 + (x == 12 ? 240 : 248)));
  Grid_SetCell(13, 50, 0, CellCode(4096 + 249));
  Grid_SetCell(14, 50, 0, CellCode(4096 + 232));
  Grid_SetCell(15, 50, 0, CellCode(4096 + 232));
  for (i32 y = 50; y <= 51; ++y) Grid_SetCell(30, y, 0, CellCode(4096 + 242));
  Grid_SetCell(31, 50, 0, CellCode(4096 + 242));
  const Case cases[] = {
      {SHED_V, 12, 12, 3, "the nearest shed closes its near end"},
      {SHED_V, 12, 11, 1, "a shed between two is the middle piece"},
      {SHED_V, 12, 10, 5, "the farthest shed closes its far end"},
      {SHED_H, 10, 20, 3, "the left shed closes its left end"},
      {SHED_H, 11, 20, 1, "between two"},
      {SHED_H, 12, 20, 5, "a diagonal shed beside it is no part of the row"},
      {BAND, 10, 30, 3, "an end piece's closed end before the band"},
      {BAND, 11, 30, 1, "between two bands"},
      {BAND, 12, 30, 1, "an end piece after the band is open toward it"},
      {BAND_V, 12, 13, 7, "sheds do not join a platform"},
      {BAND_END, 13, 30, 7, "an end piece is whole"},
      {BAND, 10, 31, 3, "a band runs on under a canopy"},
      {CANOPY, 11, 31, 7, "a canopy closes where its neighbours have none"},
      {BAND, 12, 31, 5, "a band runs on from under a canopy"},
      {4096 + 138, 13, 20, 7, "a diagonal shed stands alone"},
      {4096 + 264, 12, 40, 7, "a stop has no row"},
      {4096 + 248, 10, 50, 7, "a portal joins the portal to its right"},
      {4096 + 248, 11, 50, 7, "portals of two styles facing one way join"},
      {4096 + 240, 12, 50, 3, "a portal facing the other way is no join"},
      {4096 + 232, 14, 50, 7, "ramps have no join"},
      {4096 + 242, 30, 51, 7, "beside east-west track a portal joins the one behind"},
      {4096 + 242, 30, 50, 3, "the portal behind stands alone"},
      {4096 + 242, 31, 50, 3, "a portal to the right is no join along east-west track"}};
  for (const Case& c : cases) EXPECT_EQ(c.want, Spr_JoinedPlacements(c.code, c.x, c.y, 0)) << c.what;
}

// A column of three depot places along vertical track shows one shed: the
// front wall and the board once, at the nearest cell; the cells behind it
// show its roof going on, also while a train stands in the nearer cell and
// its roof is left out of the cell above.
TEST_F(ComposeCells, ThreeDepotPlacesShowOneShedWithOneFrontAndBoard) {
  for (i32 y = 10; y <= 12; ++y) Grid_SetCell(12, y, 0, CellCode(4096 + 137));
  const u32 wall = 0xAA5C40, board = 0xFFC400;  // the front wall of style 0, the board's face
  for (int scale : {1, 2, 4}) {
    OpenView(scale, 0, 11, 8, 128 * scale, 128 * scale);
    for (i32 y = 8; y <= 14; ++y) Map_RedrawCell(12, y, 0, MAP_REDRAW_ALL);
    int cellsWithBoard = 0, boardAtNearest = 0, cellsWithWall = 0, wallAtNearest = 0;
    for (i32 y = 8; y <= 14; ++y) {
      int b = 0, w = 0;
      for (u32 p : Cell(12, y)) b += p == board, w += p == wall;
      cellsWithBoard += b > 0;
      cellsWithWall += w > 0;
      if (y == 12) boardAtNearest = b, wallAtNearest = w;
    }
    EXPECT_EQ(1, cellsWithBoard) << "scale " << scale;
    EXPECT_GT(boardAtNearest, 0) << "scale " << scale;
    EXPECT_EQ(1, cellsWithWall) << "one front wall, scale " << scale;
    EXPECT_GT(wallAtNearest, 0) << "scale " << scale;
    Map_CloseView(0);
  }
}

// Depot sheds over east-west track in neighbouring rows of a yard: the
// front shed's roof rising over the shed behind is cut to its low roof, so
// the shed behind keeps its open front (and the engines in it) above that
// roof; a shed with no shed behind keeps its whole roof.
TEST_F(ComposeCells, AShedInFrontOfAnotherLeavesItsOpenFrontShowing) {
  enum : u32 { SHED = 4096 + 136, SHED_STYLE1 = 4096 + 140, SHED_V = 4096 + 137, TRACK = 4096 };
  struct Case {
    u32 front, behind;
    int cut;
    const char* what;
  } cases[] = {{SHED, SHED, SPR_SHED_LOW_ROOF, "a shed behind a shed"},
               {SHED_STYLE1, SHED, SPR_SHED_LOW_ROOF, "sheds of two styles"},
               {SHED, SHED_V, 0, "a shed along vertical track behind"},
               {SHED_V, SHED, 0, "a shed along vertical track in front"},
               {SHED, TRACK, 0, "plain track behind"},
               {TRACK, SHED, 0, "plain track in front"}};
  for (const Case& c : cases) {
    Grid_SetCell(30, 40, 0, CellCode(c.behind));
    Grid_SetCell(30, 41, 0, CellCode(c.front));
    EXPECT_EQ(c.cut, Spr_PictureCut(c.front, 30, 41, 0)) << c.what;
  }
  // The cell of the shed behind with a shed in front and with plain track in
  // front: alike down to the front shed's low roof; and a lone shed's roof
  // still rises over the plain ground behind it.
  for (i32 x = 10; x <= 11; ++x) Grid_SetCell(x, 20, 0, CellCode(SHED));
  for (int scale : {1, 2, 4}) {
    OpenView(scale, 0, 8, 16, 128 * scale, 128 * scale);
    auto backCell = [&](u32 front) {
      for (i32 x = 10; x <= 11; ++x) Grid_SetCell(x, 21, 0, CellCode(front));
      for (i32 y = 19; y <= 22; ++y) Map_RedrawCell(10, y, 0, MAP_REDRAW_ALL);
      return Cell(10, 20);
    };
    const std::vector<u32> open = backCell(TRACK), shaded = backCell(SHED);
    const size_t above = size_t(16 - (SPR_SHED_LOW_ROOF - 16)) * size_t(32 * scale * scale);
    EXPECT_TRUE(std::equal(open.begin(), open.begin() + long(above), shaded.begin()))
        << "the shed behind is hidden above the front shed's low roof, scale " << scale;
    EXPECT_NE(open, shaded) << "the front shed's low roof, scale " << scale;
    for (i32 x = 10; x <= 11; ++x) Grid_SetCell(x, 20, 0, TRACK);
    const std::vector<u32> ground = backCell(TRACK), roofed = backCell(SHED);
    const size_t top = size_t(4 * scale) * size_t(32 * scale);
    EXPECT_FALSE(std::equal(ground.begin(), ground.begin() + long(top), roofed.begin()))
        << "a lone shed's whole roof rises over the cell behind, scale " << scale;
    for (i32 x = 10; x <= 11; ++x) Grid_SetCell(x, 20, 0, CellCode(SHED));
    Map_CloseView(0);
  }
}

// The night greys every colour to an eighth of its channels' sum, which
// flattened the ground's variation to one or two greys; the ground keeps a
// subtle variation at night, and by day it is the same as before the night.
TEST_F(ComposeCells, GroundKeepsASubtleVariationAtNight) {
  for (int scale : {1, 2, 4}) {
    OpenView(scale, 0);
    const std::vector<u32> day = Redrawn(12, 12);
    Test_SetLighting(1);
    g_daylight.phase = DAYLIGHT_NIGHT;
    const std::vector<u32> night = Redrawn(12, 12);
    std::map<u32, int> greys;
    for (u32 p : night) {
      const u32 r = p >> 16 & 255, g = p >> 8 & 255, b = p & 255;
      ASSERT_TRUE(r == g && g == b) << "night is grey, scale " << scale;
      ++greys[r];
    }
    int most = 0;
    for (const auto& k : greys) most = std::max(most, k.second);
    EXPECT_LE(most * 4, int(night.size()) * 3) << "one grey covers nearly all the cell, scale " << scale;
    EXPECT_LE(greys.rbegin()->first - greys.begin()->first, 20u) << "subtle, scale " << scale;
    Disp_ResetDaylight();
    EXPECT_EQ(day, Redrawn(12, 12)) << "the day's ground again, scale " << scale;
    Map_CloseView(0);
  }
}

// The layout's variant shading greys a view whose level is below ground,
// whatever the daylight switch and the time of day say, and changes nothing
// in a view above ground.
TEST_F(ComposeCells, VariantShadingGreysOnlyViewsBelowGround) {
  struct {
    i32 level;
    u32 daylight;  // the switch
    u32 phase;
    int grey;  // the variant turns the picture grey
  } cases[] = {
      {0, 0, DAYLIGHT_DAY, 0},   {0, 1, DAYLIGHT_DAY, 0},   {0, 1, DAYLIGHT_NIGHT, 0},
      {-1, 0, DAYLIGHT_DAY, 1},  {-1, 1, DAYLIGHT_DAY, 1},  {-3, 1, DAYLIGHT_NIGHT, 1},
  };
  auto isGrey = [](u32 p) { return (p >> 16 & 255) == (p >> 8 & 255) && (p >> 8 & 255) == (p & 255); };
  for (auto& c : cases) {
    Grid_Clear();
    Grid_SetCell(12, 12, c.level, 4096);  // track on ballast
    OpenView(1, c.level);
    std::vector<u32> pic[2];
    for (u32 variant : {0u, 1u}) {
      Test_SetLighting(c.daylight | variant << 1);
      g_daylight.phase = c.phase;
      Map_RedrawCell(12, 12, c.level, MAP_REDRAW_ALL);
      pic[variant] = Cell(12, 12);
    }
    if (!c.grey) {
      EXPECT_EQ(pic[0], pic[1]) << "level " << c.level << " switch " << c.daylight << " phase " << c.phase;
    } else {
      int coloured = 0;
      for (size_t i = 0; i < pic[0].size(); ++i) {
        const u32 p = pic[0][i], m = ((p >> 16 & 255) + (p >> 8 & 255) + (p & 255)) / 8;
        coloured += !isGrey(p);
        ASSERT_EQ(m << 16 | m << 8 | m, pic[1][i]) << "level " << c.level << " pixel " << i;
      }
      EXPECT_GT(coloured, 0) << "without the variant the track keeps its colours, level " << c.level;
    }
    Map_CloseView(0);
  }
  Disp_ResetDaylight();
  Test_SetLighting(0);
}

}  // namespace
