// The ground of a cell: the masks of neighbouring pieces meet across strip
// and cell borders, every class paints exactly its mask bits in its
// colours, textures follow their seeds and repeat on every redraw, and the
// edge fill never writes the no-colour marker.
#include <set>
#include <vector>

#include "render/terrain_tab.h"
#include "tests/render_fixture.h"

namespace {

// The mask of a whole ground row as the compositor lays its pieces: zoom 1
// (32 x 16) or 2 (64 x 32), top row first; later patterns over earlier ones
// (any set value wins, which is all the border checks need).
std::vector<u8> RowMask(int row, int mz) {
  const int W = 32 * mz, H = 16 * mz, sw = 8 * mz;
  std::vector<u8> m(size_t(W * H), 0);
  for (int i = 0; i < 4 && kTerrainShapeRows[row][i] != 255; ++i)
    for (int s = 0; s < 4; ++s) {
      const u8* p = Spr_TerrainMask(kTerrainStripPieces[kTerrainShapeRows[row][i]][s], mz);
      if (!p) continue;
      for (int r = 0; r < H; ++r)
        for (int c = 0; c < sw; ++c)
          if (p[r * sw + c]) m[size_t(r * W + s * sw + c)] = p[r * sw + c];
    }
  return m;
}

int GroundRow(u32 code) {
  int row = 0;
  Spr_TerrainClass(code, nullptr, &row, nullptr);
  return row;
}

// Pixel (column, row from the top) of the composition buffer.
u32 Px(int zoom, int c, int r) {
  const int W = Spr_BufferWidth(zoom), H = 16 * zoom;
  return Spr_Buffer(zoom)[(H - 1 - r) * W + c];
}

// A rail at zoom 1 and 2 darkens the bed beside it on the side away from
// the light by three tenths. At night it is its polished head, most of the
// way from its colour to white; by day steel-grey, a part of the way to a
// cool white, the lit rail of a pair further.
u32 RailHead(u32 c) {
  u32 out = 0;
  for (int sh = 0; sh <= 16; sh += 8) out |= (((c >> sh) & 255) + (255 - ((c >> sh) & 255)) * 7 / 10) << sh;
  return out;
}
u32 RailSteel(u32 c, int part) {
  u32 out = 0;
  for (int sh = 0; sh <= 16; sh += 8) {
    const int a = int((c >> sh) & 255), b = int((0xDCE2EAu >> sh) & 255);
    out |= u32(a + (b - a) * part / 100) << sh;
  }
  return out;
}
int Lightness(u32 c) { return int((c & 255) + ((c >> 8) & 255) + ((c >> 16) & 255)); }
u32 RailShadow(u32 c) {
  u32 out = 0;
  for (int sh = 0; sh <= 16; sh += 8) out |= (((c >> sh) & 255) * 7 / 10) << sh;
  return out;
}
// Whether pixel (c, r) of a zoom-1 mask of w columns lies in a rail's
// shadow: the rail is above it or left of it.
bool InRailShadow(const std::vector<u8>& mask, int w, int c, int r) {
  return mask[size_t(r * w + c)] != 144 &&
         ((r > 0 && mask[size_t((r - 1) * w + c)] == 144) || (c > 0 && mask[size_t(r * w + c - 1)] == 144));
}

std::vector<u32> BufferCopy(int zoom) {
  const CellPixel* b = Spr_Buffer(zoom);
  return std::vector<u32>(b, b + 32 * zoom * 16 * zoom);
}

// The own generator of the platform, as the stones and textures use it.
struct Gen {
  u32 state;
  int Next(int n) {
    u32 v = state * 73u + 1u;
    if (v & 0x80000000u) v = 0u - v;
    state = v;
    return int(v % u32(n));
  }
};

struct TerrainCells : RenderStore {
  void SetUp() override {
    RenderStore::SetUp();
    Spr_SetLevel(0);
  }
  // Composes the ground of the cell (12, 12) holding code.
  u32 Compose(u32 code, int zoom, i32 x = 12, i32 y = 12) {
    Grid_SetCell(x, y, 0, CellCode(code));
    return Spr_ComposeTerrain(code, zoom, 0, y, x, 0);
  }
};

}  // namespace

// ---------------------------------------------------------------- masks

TEST_F(TerrainCells, StraightTrackRunsOnSeamlesslyIntoTheNextCell) {
  for (int mz : {1, 2}) {
    const int W = 32 * mz, H = 16 * mz;
    // Across: the right column of one cell continues in the left column of
    // the next, so both must carry the same mask.
    std::vector<u8> h = RowMask(GroundRow(0), mz);
    int rails = 0;
    for (int r = 0; r < H; ++r) {
      EXPECT_EQ(h[size_t(r * W)], h[size_t(r * W + W - 1)]) << "zoom " << mz << " row " << r;
      rails += h[size_t(r * W)] == 144;
    }
    EXPECT_EQ(rails, 2) << "two rails cross the border, zoom " << mz;
    // Up the screen: the top row continues in the bottom row of the cell above.
    std::vector<u8> v = RowMask(GroundRow(1), mz);
    for (int c = 0; c < W; ++c) EXPECT_EQ(v[size_t(c)], v[size_t((H - 1) * W + c)]) << "zoom " << mz << " col " << c;
    // Inside the cell, every strip border is crossed the same way: a path
    // never breaks off between two pieces.
    for (int s = 1; s < 4; ++s)
      for (int r = 0; r < H; ++r) {
        const int c = s * 8 * mz;
        EXPECT_EQ(h[size_t(r * W + c - 1)] != 0, h[size_t(r * W + c)] != 0) << "zoom " << mz << " strip " << s;
      }
  }
}

// A diagonal's bed reaches over the cell border; the edge row the cell
// beyond draws must continue it where the own pattern stops.
TEST_F(TerrainCells, DiagonalEdgesMeetTheirCellAcrossTheBorder) {
  for (int mz : {1, 2})
    for (u32 shape : {2u, 3u, 24u, 29u, 33u}) {
      const int W = 32 * mz, H = 16 * mz;
      std::vector<u8> own = RowMask(GroundRow(shape), mz);
      struct Side {
        int edgeRow, ownRow, tipRow;
      };
      // The cell below draws the tips of this one in its top row; the cell
      // above in its bottom row.
      const Side sides[2] = {{kTerrainEdgeRowAbove[shape], H - 1, 0}, {kTerrainEdgeRowBelow[shape], 0, H - 1}};
      int met = 0;
      for (const Side& sd : sides) {
        std::vector<u8> tip = sd.edgeRow >= 0 ? RowMask(sd.edgeRow, mz) : std::vector<u8>(size_t(W * H), 0);
        // Only the corners: the middle of the border is where a track
        // running straight up or down meets its own neighbour's pattern.
        for (int c = 0; c < W; ++c) {
          if (c >= W / 4 && c < W - W / 4) continue;
          bool o = own[size_t(sd.ownRow * W + c)] != 0, t = false;
          // A diagonal moves two columns a row, so the next row's bed may
          // start two columns on.
          for (int d = -2; d <= 2; ++d)
            if (c + d >= 0 && c + d < W) t = t || tip[size_t(sd.tipRow * W + c + d)] != 0;
          // Every bed pixel on the border has the neighbour's tip beside it.
          if (o) {
            EXPECT_TRUE(t) << "shape " << shape << " zoom " << mz << " column " << c;
          }
          met += o && t;
        }
      }
      EXPECT_GT(met, 0) << "shape " << shape << " reaches over a border";
    }
}

// ---------------------------------------------------------------- classes

// Each class paints the horizontal track row (no neighbours) with exactly
// the mask bits its rule names, in its named colours (the rails' in the
// day's steel, the bed beside them in their shadow).
TEST_F(TerrainCells, EveryClassDrawsItsMaskBitsInItsColours) {
  auto bgr = [](u32 code) { return Pal_ColourCodeToBgr(code) & 0xFFFFFF; };
  std::set<u32> stones, seq26, tab36, codes45;
  for (int i = 0; i < 15; ++i) stones.insert(Spr_StoneColour(i));
  for (int i = 0; i < 26; ++i) seq26.insert(Spr_Seq26Colour(i));
  for (int i = 0; i < 36; ++i) tab36.insert(Spr_Tab36Colour(i));
  for (u32 c : {8u, 17u, 18u, 19u, 26u, 27u, 53u, 54u}) codes45.insert(bgr(c));
  const u32 bg = Spr_Palette(131);
  struct Case {
    u32 code;
    // The colours a pixel of mask value m may take.
    std::set<u32> (*allowed)(u8 m, u32 bg);
  };
  static std::set<u32> sStones, sSeq, sTab, sCodes;
  sStones = stones;
  sSeq = seq26;
  sTab = tab36;
  sCodes = codes45;
  const Case cases[] = {
      {0,  // class 1: fill, rails (bit 7) in palette 74
       [](u8 m, u32) { return std::set<u32>{(m & 0x80) ? Spr_Palette(74) : (Pal_ColourCodeToBgr(8) & 0xFFFFFF)}; }},
      {512,  // class 1 variant: the bed in colour code 8 on the background
       [](u8 m, u32 b) {
         return std::set<u32>{(m & 0x80) ? Spr_Palette(74) : (m & 0x0F) ? (Pal_ColourCodeToBgr(8) & 0xFFFFFF) : b};
       }},
      {3072,  // class 4: fill colour code 38, rails in palette 77
       [](u8 m, u32) { return std::set<u32>{(m & 0x80) ? Spr_Palette(77) : (Pal_ColourCodeToBgr(38) & 0xFFFFFF)}; }},
      {4096,  // class 5: stones, sleepers 82, rails 78
       [](u8 m, u32 b) {
         if (m & 0x80) return std::set<u32>{Spr_Palette(78)};
         if (m & 0x0C) return std::set<u32>{Spr_Palette(82)};
         if (m & 0x02) return sStones;
         return std::set<u32>{b};
       }},
      {4608,  // class 6: sleepers 83, rails 79
       [](u8 m, u32 b) {
         if (m & 0x80) return std::set<u32>{Spr_Palette(79)};
         if (m & 0x0C) return std::set<u32>{Spr_Palette(83)};
         if (m & 0x02) return sStones;
         return std::set<u32>{b};
       }},
      {5120,  // class 7: the 26 colours, rails 80
       [](u8 m, u32 b) {
         if (m & 0x80) return std::set<u32>{Spr_Palette(80)};
         if (m & 0x0E) return sSeq;
         return std::set<u32>{b};
       }},
      {5632,  // class 8: the 45 codes, bit 2 in palette 84, rails 81
       [](u8 m, u32 b) {
         if (m & 0x80) return std::set<u32>{Spr_Palette(81)};
         if (m & 0x04) return std::set<u32>{Spr_Palette(84)};
         if (m & 0x0A) return sCodes;
         return std::set<u32>{b};
       }},
      {7168,  // class 9: water fill, the lane (bit 6) in palette 85
       [](u8 m, u32) { return std::set<u32>{(m & 0x40) ? Spr_Palette(85) : (Pal_ColourCodeToBgr(1) & 0xFFFFFF)}; }},
      {8192,  // class 10: as class 1, the lane in palette 86
       [](u8 m, u32) { return std::set<u32>{(m & 0x40) ? Spr_Palette(86) : (Pal_ColourCodeToBgr(8) & 0xFFFFFF)}; }},
      {12288,  // class 14: the 36 colours, olive on bit 4
       [](u8 m, u32 b) {
         if (m & 0x10) {
           std::set<u32> olive;
           for (u32 g = 121; g <= 152; ++g) olive.insert(168u << 16 | g << 8);
           return olive;
         }
         if (m & 0x0E) return sTab;
         return std::set<u32>{b};
       }},
  };
  for (const Case& k : cases) {
    Compose(k.code, 1);
    std::vector<u8> mask = RowMask(GroundRow(k.code), 1);
    int painted = 0;
    for (int r = 0; r < 16; ++r)
      for (int c = 0; c < 32; ++c) {
        u8 m = mask[size_t(r * 32 + c)];
        // Around the bed the plain ground shows, with its variation.
        std::set<u32> ok = k.allowed(m, Spr_GroundPixel(bg, 1, 12, 12, c, r));
        for (u32 v : std::set<u32>(ok)) {
          if (m == 144) ok.insert({RailSteel(v, 16), RailSteel(v, 66)});
          if (InRailShadow(mask, 32, c, r)) ok.insert(RailShadow(v));
        }
        ASSERT_EQ(1u, ok.count(Px(1, c, r))) << "code " << k.code << " at " << c << "," << r << " mask " << int(m)
                                             << " got " << std::hex << Px(1, c, r);
        painted += m != 0;
      }
    EXPECT_GT(painted, 0);
  }
}

// By day at zoom 1 and 2 the two rails of a straight track once were two
// white lines: now the upper rail, the lit one, is lighter than the lower,
// and both are darker than the polished head they show at night.
TEST_F(TerrainCells, DayRailsAreSteelWithOneLitHead) {
  for (int zoom : {1, 2}) {
    SCOPED_TRACE(testing::Message() << "zoom " << zoom);
    Compose(4096, zoom);
    const int W = 32 * zoom, H = 16 * zoom;
    const std::vector<u8> mask = RowMask(GroundRow(4096), zoom);
    const int head = Lightness(RailHead(Spr_Palette(78)));
    int columns = 0;
    for (int c = 0; c < W; ++c) {
      std::vector<int> rows;
      for (int r = 0; r < H; ++r)
        if (mask[size_t(r * W + c)] == 144) rows.push_back(r);
      if (rows.size() != 2) continue;
      ++columns;
      const int upper = Lightness(Px(zoom, c, rows[0])), lower = Lightness(Px(zoom, c, rows[1]));
      EXPECT_GT(upper, lower) << "column " << c;
      EXPECT_LT(lower, head) << "column " << c;
    }
    EXPECT_GT(columns, W / 2);
  }
}

TEST_F(TerrainCells, SwitchesLeaveStonesAndLanesOut) {
  g_sprOptions.schotter = 0;
  g_sprOptions.fwH2O = 0;
  const u32 bg = Spr_Palette(131);
  std::vector<u8> mask = RowMask(GroundRow(0), 1);
  Compose(4096, 1);
  for (int i = 0; i < 512; ++i) {
    u8 m = mask[size_t(i)];
    if ((m & 0x02) && !(m & 0x8C)) {
      u32 ground = Spr_GroundPixel(bg, 1, 12, 12, i % 32, i / 32);
      if (InRailShadow(mask, 32, i % 32, i / 32)) ground = RailShadow(ground);
      EXPECT_EQ(ground, Px(1, i % 32, i / 32)) << "no stones without Schotter";
    }
  }
  Compose(7168, 1);
  for (int i = 0; i < 512; ++i) EXPECT_EQ(Pal_ColourCodeToBgr(1) & 0xFFFFFF, Px(1, i % 32, i / 32));
}

// ---------------------------------------------------------------- textures

// The first stones of each strip, computed from the seeding rule:
// palette 110 + rnd(15) after seeding with (parity + strip) * 3 mod 15.
TEST_F(TerrainCells, StonesFollowTheirSeedPerStrip) {
  for (i32 x : {12, 13}) {
    const i32 parity = (x ^ 12) & 1;
    Compose(4096, 1, x, 12);
    std::vector<u8> mask = RowMask(GroundRow(4096), 1);
    for (int s = 0; s < 4; ++s) {
      Gen g{u32(((parity + s) * 3) % 15)};
      const u8* piece = Spr_TerrainMask(kTerrainStripPieces[kTerrainShapeRows[GroundRow(4096)][0]][s], 1);
      ASSERT_NE(nullptr, piece);
      int checked = 0;
      for (int i = 0; i < 128 && checked < 6; ++i) {
        if (!(piece[i] & 0x02)) continue;
        u32 want = Spr_StoneColour(int(g.Next(15)));
        int r = i / 8, c = s * 8 + i % 8;
        if (mask[size_t(r * 32 + c)] & 0x8C) continue;  // painted over by sleepers or rails
        EXPECT_EQ(want, Px(1, c, r)) << "strip " << s << " parity " << parity;
        ++checked;
      }
      EXPECT_GT(checked, 0);
    }
  }
}

TEST_F(TerrainCells, SameCellComposesIdenticallyEveryTime) {
  for (int zoom : {1, 2, 4})
    for (u32 code : {4096u, 5120u, 5632u, 12288u, 12288u + 3, 512u + 2, 7168u + 512}) {
      Compose(code, zoom);
      std::vector<u32> first = BufferCopy(zoom);
      Compose(code + 1, zoom, 40, 41);  // something else in between
      Compose(code, zoom);
      EXPECT_EQ(first, BufferCopy(zoom)) << "code " << code << " zoom " << zoom;
    }
}

// A ground is drawn once for all cells of the same inputs and copied for the
// next ones. Each change between two such cells must show in the second as
// a fresh drawing gives it (loading the masks again draws everything anew).
TEST_F(TerrainCells, GroundsDrawnOnceFollowThePaletteSwitchesLevelAndNeighbours) {
  struct Case {
    const char* what;
    u32 code;
    void (*change)();
  };
  static const Case kCases[] = {
      {"sleeper colour", 4096, [] { Pal_SetColour(82, 0x00102030); }},
      {"stone colour", 4096, [] { Pal_SetColour(110, 0x00405060); }},
      {"rail colour", 512 + 2, [] { Pal_SetColour(74, 0x00708090); }},
      {"no stones", 4096, [] { g_sprOptions.schotter = 0; }},
      {"no water lane colour", 7168, [] { g_sprOptions.fwH2O = 0; }},
      {"level below ground", 4096, [] { Spr_SetLevel(-1); }},
      {"ground below", 4096, [] { Grid_SetCell(14, 13, 0, CellCode(12288 + 2)); }},
      {"ground above", 4096, [] { Grid_SetCell(14, 11, 0, CellCode(4096 + 2)); }},
  };
  for (int zoom : {1, 2, 4})
    for (const Case& c : kCases) {
      Pal_Reset();
      g_sprOptions = SprOptions{1, 1, 1, 1, 1};
      Test_SetLighting(0);
      Spr_SetLevel(0);
      Grid_Clear();
      Compose(c.code, zoom, 12, 12);
      const std::vector<u32> before = BufferCopy(zoom);
      c.change();
      const u32 ground = Compose(c.code, zoom, 14, 12);
      const std::vector<u32> got = BufferCopy(zoom);
      Spr_FreeTerrainMasks();
      ASSERT_EQ(0, Spr_LoadTerrainMasks());
      EXPECT_EQ(ground, Compose(c.code, zoom, 14, 12)) << c.what << " zoom " << zoom;
      EXPECT_EQ(BufferCopy(zoom), got) << c.what << " zoom " << zoom;
      EXPECT_NE(before, got) << c.what << " shows nowhere, zoom " << zoom;
    }
  Pal_Reset();
  Spr_SetLevel(0);
}

// A kept ground is taken for every neighbour whose ground reaches over the
// border alike: plain track and a building or signal beside it, or track of
// one shape and class in any of its codes. Each neighbour of the list above
// or below a track or patterned cell, one after the other (each may take the
// ground kept for any before it), must give the cell the ground a fresh
// drawing gives it: neighbours of another edge row, class or second ground
// never share one.
TEST_F(TerrainCells, GroundKeptBesideOneNeighbourIsTakenOnlyWhereTheNextReachesOverAlike) {
  std::vector<u32> neighbours = {CELL_EMPTY, 0, 0 | CELL_VARIANT_BIT, 512 + 2, 512 + 2 + CELL_VARIANT_BIT,
                                 4096, 4096 + 1, 4096 + 2, 5120 + 2, 5632 + 2, 7168 + 2, 8192 + 2,
                                 12288 + 2, 12288 + 2 + CELL_VARIANT_BIT, 4096 + 12};
  int elements = 0;
  for (u32 s = 96; s < 512 && elements < 6; ++s)
    if (Gfx_GetSubPicture(4096 + s, 0, 0, 0)) neighbours.push_back(4096 + s), ++elements;
  ASSERT_GT(elements, 1);
  struct Step {
    u32 above, below;
  };
  std::vector<Step> steps;
  // Every neighbour above once and below once, beside varied others.
  for (size_t i = 0; i < neighbours.size(); ++i) steps.push_back({neighbours[i], neighbours[(i * 7 + 3) % neighbours.size()]});
  auto reload = [] {
    Spr_FreeTerrainMasks();
    ASSERT_EQ(0, Spr_LoadTerrainMasks());
  };
  static const struct {
    u32 code;
    int edges;
  } kCells[] = {{4096, 0}, {5632 + 2, 1}};
  for (int zoom : {1, 2, 4})
    for (const auto& cell : kCells) {
      SCOPED_TRACE(testing::Message() << "zoom " << zoom << ", code " << cell.code << ", edges " << cell.edges);
      Grid_SetCell(12, 12, 0, CellCode(cell.code));
      auto compose = [&](const Step& st) {
        Grid_SetCell(12, 11, 0, CellCode(st.above));
        Grid_SetCell(12, 13, 0, CellCode(st.below));
        const u32 ground = Spr_ComposeTerrain(cell.code, zoom, 0, 12, 12, 0, cell.edges);
        std::vector<u32> px = BufferCopy(zoom);
        px.push_back(ground);
        return px;
      };
      std::vector<std::vector<u32>> fresh;
      for (const Step& st : steps) {
        reload();
        fresh.push_back(compose(st));
      }
      int differ = 0;
      for (size_t i = 1; i < steps.size(); ++i) differ += fresh[i] != fresh[0];
      ASSERT_GT(differ, 0) << "the neighbours' edges show";
      for (int pass = 0; pass < 2; ++pass) {  // the list forward, then back
        reload();
        const u32 drawn = Spr_GroundsDrawn();
        for (size_t k = 0; k < steps.size(); ++k) {
          const size_t i = pass ? steps.size() - 1 - k : k;
          EXPECT_EQ(fresh[i], compose(steps[i])) << "above " << steps[i].above << ", below " << steps[i].below;
        }
        EXPECT_LT(Spr_GroundsDrawn() - drawn, steps.size()) << "some neighbours share a kept ground";
      }
    }
}

// An element above a track cell whose picture reaches down into the ground
// (layer 3) is drawn into it every time; one whose picture does not leaves a
// ground that is drawn once. Either way the ground is what a fresh drawing
// gives.
TEST_F(TerrainCells, ElementPicturesAboveReachIntoTheGroundOrLeaveIt) {
  int reaching = 0, leaving = 0;
  for (u32 s = 96; s < 512 && (reaching < 3 || leaving < 3); ++s) {
    const u32 above = 4096 + s;
    if (!Gfx_GetSubPicture(above, 0, 0, 0)) continue;
    const int draws = Spr_CellLayerMayDraw(above, 0, 1, 0, 11, 12, 0, 3);
    if ((draws ? reaching : leaving) >= 3) continue;
    ++(draws ? reaching : leaving);
    SCOPED_TRACE(::testing::Message() << "above " << above << (draws ? " reaching down" : " staying above"));
    Grid_Clear();
    Grid_SetCell(12, 11, 0, CellCode(above));
    Compose(4096, 1, 12, 12);
    const std::vector<u32> first = BufferCopy(1);
    Compose(4096, 1, 12, 12);
    EXPECT_EQ(first, BufferCopy(1)) << "same inputs, same ground";
    Spr_FreeTerrainMasks();
    ASSERT_EQ(0, Spr_LoadTerrainMasks());
    Compose(4096, 1, 12, 12);
    EXPECT_EQ(first, BufferCopy(1)) << "as drawn anew";
  }
  EXPECT_GT(reaching, 0) << "no element picture reaches into the cell below";
  EXPECT_GT(leaving, 0);
}

// Zoom 4 draws the olive texture itself, a new number per pixel of each
// 2 x 2 block, where every other kind doubles the zoom-2 mask.
TEST_F(TerrainCells, OliveAtZoomFourVariesInsideItsBlocks) {
  Compose(12288, 4);
  int olive = 0, mixed = 0;
  for (int r = 0; r < 64; r += 2)
    for (int c = 0; c < 128; c += 2) {
      u32 a = Px(4, c, r), b = Px(4, c + 1, r), d = Px(4, c, r + 1), e = Px(4, c + 1, r + 1);
      // Olive, or olive in the light of a rail's head.
      auto isOlive = [](u32 v) { return ((v >> 16) == 168 && (v & 0xFF) == 0) || ((v >> 16) == 228 && (v & 0xFF) == 178); };
      if (!isOlive(a) || !isOlive(b) || !isOlive(d) || !isOlive(e)) continue;
      ++olive;
      mixed += !(a == b && b == d && d == e);
    }
  ASSERT_GT(olive, 0);
  EXPECT_GT(mixed, olive / 2);
  // Stones double: every stone block is one colour.
  Compose(4096, 4);
  std::set<u32> stones;
  for (int i = 0; i < 15; ++i) stones.insert(Spr_StoneColour(i));
  for (int r = 0; r < 64; r += 2)
    for (int c = 0; c < 128; c += 2)
      if (stones.count(Px(4, c, r))) {
        EXPECT_EQ(Px(4, c, r), Px(4, c + 1, r + 1)) << c << "," << r;
      }
}

// A crossing lies on the straight's timbers and a slip's curve under the
// diagonal it leaves: inside the bed of a run, away from every rail and from
// the runs listed before it, no sleeper of a later run shows, with the
// ballast stones on or off (then the bed is bare ground).
TEST_F(TerrainCells, CrossingsLieOnTheStraightsTimbers) {
  struct Case {
    u32 base;
    int sleeperPalette, ballast;
  } cases[] = {{4096, 82, 1}, {4096, 82, 0}, {4608, 83, 1}, {4608, 83, 0}, {5632, 84, 1}, {5632, 84, 0}};
  for (const Case& k : cases)
    for (int zoom : {1, 2, 4}) {
      g_sprOptions.schotter = k.ballast;
      const u32 sleeper = Spr_Palette(k.sleeperPalette);
      const int mz = zoom == 1 ? 1 : 2, W = 32 * mz, H = 16 * mz, sw = 8 * mz, f = zoom / mz;
      for (u32 shape = 12; shape <= 23; ++shape) {
        const int row = GroundRow(k.base + shape);
        // Each run's mask, and the rails of all runs.
        std::vector<std::vector<u8>> run;
        std::vector<u8> rails(size_t(W * H), 0);
        for (int i = 0; i < 4 && kTerrainShapeRows[row][i] != 255; ++i) {
          run.emplace_back(size_t(W * H), 0);
          for (int st = 0; st < 4; ++st) {
            const u8* p = Spr_TerrainMask(kTerrainStripPieces[kTerrainShapeRows[row][i]][st], mz);
            for (int r = 0; r < H; ++r)
              for (int c = 0; c < sw; ++c) {
                const u8 m = p[r * sw + c];
                run.back()[size_t(r * W + st * sw + c)] = m;
                if (m == 144) rails[size_t(r * W + st * sw + c)] = 1;
              }
          }
        }
        Compose(k.base + shape, zoom);
        int bed = 0;
        for (size_t i = 0; i + 1 < run.size(); ++i)
          for (int r = 0; r < H; ++r)
            for (int c = 0; c < W; ++c) {
              const size_t at = size_t(r * W + c);
              bool under = false;
              for (size_t j = 0; j < i; ++j) under = under || run[j][at];
              if (run[i][at] != 98 || rails[at] || under) continue;
              ++bed;
              EXPECT_NE(sleeper, Px(zoom, f * c, f * r))
                  << "code " << k.base + shape << " ballast " << k.ballast << " zoom " << zoom << " run " << i << " at " << c
                  << "," << r;
            }
        EXPECT_GT(bed, 0) << "code " << k.base + shape;
      }
    }
}

// Zoom 4 lights the track from the upper left: a rail's head is lighter on
// top (and stays lighter than the plain ground in the night's grey), the
// bed's shoulder lighter at its upper edge and darker at its lower one than
// its top, and where a turnout's runs join, no shoulder lies inside the bed.
// At zoom 1 and 2 a rail is one pixel wide: its head, lit, over the shadow
// it casts on the bed below; in the night's grey the head stays lighter
// than the plain ground and than its shadow, so the rails still read.
TEST_F(TerrainCells, NarrowRailsKeepTheirHeadLightAtNight) {
  auto night = [](u32 v) { return Map_ShadeColour(v, 1) & 255; };
  const u32 phase = g_daylight.phase;
  Test_SetLighting(1);
  g_daylight.phase = DAYLIGHT_NIGHT;
  for (int zoom : {1, 2})
    for (u32 code : {4096u, 4608u, 5120u, 5632u, 12288u}) {
      Compose(code, zoom);
      const int w = 32 * zoom, h = 16 * zoom;
      const std::vector<u8> m = RowMask(GroundRow(code), zoom == 1 ? 1 : 2);
      int heads = 0;
      for (int r = 0; r + 1 < h; ++r)
        for (int c = 0; c < w; ++c) {
          if (m[size_t(r * w + c)] != 144 || m[size_t((r + 1) * w + c)] == 144) continue;
          EXPECT_GT(night(Px(zoom, c, r)), night(Spr_Palette(131))) << "code " << code << " zoom " << zoom << " at " << c << "," << r;
          EXPECT_GT(night(Px(zoom, c, r)), night(Px(zoom, c, r + 1))) << "code " << code << " zoom " << zoom << " at " << c << "," << r;
          ++heads;
        }
      EXPECT_GT(heads, 0) << "code " << code << " zoom " << zoom;
    }
  g_daylight.phase = phase;
  Test_SetLighting(0);
}

TEST_F(TerrainCells, ZoomFourTrackHasLitRailHeadsAndAShoulder) {
  auto light = [](u32 v) { return (v & 255) + ((v >> 8) & 255) + ((v >> 16) & 255); };
  std::set<u32> stones;
  for (int i = 0; i < 15; ++i) stones.insert(Spr_StoneColour(i));
  Compose(4096, 4);  // horizontal track
  std::vector<u8> m = RowMask(GroundRow(4096), 2);
  u32 top = 0, inside = 0, bottom = 0;
  int nTop = 0, nInside = 0, nBottom = 0, heads = 0;
  for (int c = 0; c < 64; ++c)
    for (int r = 0; r < 32; ++r) {
      const u8 v = m[size_t(r * 64 + c)];
      const u32 a = Px(4, 2 * c, 2 * r), b = Px(4, 2 * c, 2 * r + 1);
      if (v == 144 && m[size_t((r - 1) * 64 + c)] != 144) {
        EXPECT_GT(light(a), light(b)) << "rail at " << c << "," << r;
        // The night's grey keeps the head lighter than the plain ground.
        EXPECT_GT(Map_ShadeColour(a, 1) & 255, Map_ShadeColour(Spr_Palette(131), 1) & 255) << "rail at " << c << "," << r;
        ++heads;
      }
      if (v != 98) continue;
      const bool up = r == 0 || !m[size_t((r - 1) * 64 + c)], down = r == 31 || !m[size_t((r + 1) * 64 + c)];
      u32& sum = up ? top : down ? bottom : inside;
      int& n = up ? nTop : down ? nBottom : nInside;
      if (!up && !down && !stones.count(a)) continue;  // the inner bed's stones only
      sum += light(a) + light(b);
      n += 2;
    }
  ASSERT_GT(heads, 0);
  // The grass track's rails are drawn in their own olive, lit on top too.
  Compose(12288, 4);
  const std::vector<u8> grass = RowMask(GroundRow(12288), 2);
  int grassHeads = 0;
  for (int c = 0; c < 64; ++c)
    for (int r = 1; r < 32; ++r)
      if (grass[size_t(r * 64 + c)] == 144 && grass[size_t((r - 1) * 64 + c)] != 144) {
        EXPECT_GT(light(Px(4, 2 * c, 2 * r)), light(Px(4, 2 * c, 2 * r + 1))) << "grass rail at " << c << "," << r;
        ++grassHeads;
      }
  EXPECT_GT(grassHeads, 0);
  ASSERT_GT(nTop, 0);
  ASSERT_GT(nInside, 0);
  ASSERT_GT(nBottom, 0);
  EXPECT_GT(top / u32(nTop), inside / u32(nInside));
  EXPECT_LT(bottom / u32(nBottom), inside / u32(nInside));
  // Turnouts and a crossing: every bed pixel away from the joined outline
  // (no run's sleeper or rail on it) keeps its stone.
  for (u32 shape : {24u, 28u, 33u}) {
    Compose(4096 + shape, 4);
    const int row = GroundRow(4096 + shape);
    std::vector<u8> t = RowMask(row, 2), other(64 * 32, 0);
    for (int i = 0; i < 4 && kTerrainShapeRows[row][i] != 255; ++i)
      for (int st = 0; st < 4; ++st) {
        const u8* p = Spr_TerrainMask(kTerrainStripPieces[kTerrainShapeRows[row][i]][st], 2);
        for (int r = 0; r < 32; ++r)
          for (int c = 0; c < 16; ++c) other[size_t(r * 64 + st * 16 + c)] |= p[r * 16 + c] && p[r * 16 + c] != 98;
      }
    for (int r = 1; r < 31; ++r)
      for (int c = 1; c < 63; ++c) {
        if (t[size_t(r * 64 + c)] != 98 || other[size_t(r * 64 + c)]) continue;
        if (!t[size_t((r - 1) * 64 + c)] || !t[size_t((r + 1) * 64 + c)] || !t[size_t(r * 64 + c - 1)] ||
            !t[size_t(r * 64 + c + 1)])
          continue;
        EXPECT_EQ(1u, stones.count(Px(4, 2 * c + 1, 2 * r + 1))) << "shape " << shape << " at " << c << "," << r;
      }
  }
}

// ---------------------------------------------------------------- edges

// A neighbour without a ground colour (water, class 14) under the edge fill
// with no colour of its own: nothing is drawn, and never the marker.
TEST_F(TerrainCells, EdgeFillNeverWritesTheNoColourMarker) {
  for (int zoom : {1, 2, 4})
    for (u32 below : {7168u + 2, 12288u + 2, 12288u + 33, 7168u + 512 + 3}) {
      Grid_SetCell(12, 13, 0, CellCode(below));
      Spr_FillBuffer(0x00123456, zoom);
      Spr_TerrainEdgeBelow(zoom, 0, 12, 12, 1, SPR_NO_COLOUR);
      Spr_TerrainEdgeAbove(zoom, 0, 14, 12, 1, SPR_NO_COLOUR);
      for (u32 v : BufferCopy(zoom)) ASSERT_EQ(0x00123456u, v) << "below " << below << " zoom " << zoom;
    }
  // With a colour, the neighbour's rails over the border take it, in the
  // day's steel.
  Grid_SetCell(12, 13, 0, CellCode(4096 + 2));
  Spr_FillBuffer(0x00123456, 1);
  Spr_TerrainEdgeBelow(1, 0, 12, 12, 1, 0x00ABCDEF);
  int filled = 0;
  for (u32 v : BufferCopy(1)) filled += v == RailSteel(0x00ABCDEF, 16) || v == RailSteel(0x00ABCDEF, 66);
  EXPECT_GT(filled, 0);
}

// A ground composed with its edges, drawn or taken from the kept grounds,
// is the ground with the edges' fill drawn after it; a ground asked for
// without them never takes the kept one that holds them.
TEST_F(TerrainCells, GroundKeptWithItsEdgesIsTheGroundWithTheEdgesFilledAfterIt) {
  Grid_SetCell(12, 11, 0, CellCode(4096 + 2));
  Grid_SetCell(12, 13, 0, CellCode(4096 + 2));
  for (int zoom : {1, 2, 4})
    for (u32 code : {0u, 4096u}) {
      SCOPED_TRACE(testing::Message() << "zoom " << zoom << ", code " << code);
      Grid_SetCell(12, 12, 0, CellCode(code));
      const u32 ground = Spr_ComposeTerrain(code, zoom, 0, 12, 12, 0);
      const std::vector<u32> bare = BufferCopy(zoom);
      Spr_TerrainEdgeAbove(zoom, 0, 12, 12, 1, ground);
      Spr_TerrainEdgeBelow(zoom, 0, 12, 12, 1, ground);
      const std::vector<u32> edged = BufferCopy(zoom);
      ASSERT_NE(bare, edged) << "the neighbours' edges reach into the cell";
      for (int pass = 0; pass < 2; ++pass) {  // drawn and kept, then taken
        EXPECT_EQ(ground, Spr_ComposeTerrain(code, zoom, 0, 12, 12, 0, 1));
        EXPECT_EQ(edged, BufferCopy(zoom)) << "pass " << pass;
      }
      Spr_ComposeTerrain(code, zoom, 0, 12, 12, 0);
      EXPECT_EQ(bare, BufferCopy(zoom));
    }
}

// The plain ground's pattern is made cell by cell as cells are drawn, last
// cell of the pattern first here: each cell's ground is the pattern's pixels
// at its place, and shaded in each of its quarters (a part whose pattern
// were never made would be one flat colour).
TEST_F(TerrainCells, PlainGroundPatternIsOneWorldPatternCellByCell) {
  const u32 colour = 0x406080;
  for (int zoom : {4, 2, 1}) {
    const int W = 32 * zoom, H = 16 * zoom;
    for (i32 y = 15; y >= 0; --y)
      for (i32 x = 15; x >= 0; --x) {
        SCOPED_TRACE(testing::Message() << "zoom " << zoom << ", cell " << x << ", " << y);
        Spr_FillGround(colour, zoom, y, x);
        const std::vector<u32> here = BufferCopy(zoom);
        for (int q = 0; q < 4; ++q) {
          std::set<u32> shades;
          for (int r = (q / 2) * H / 2; r < (q / 2 + 1) * H / 2; ++r)
            for (int c = (q % 2) * W / 2; c < (q % 2 + 1) * W / 2; ++c) shades.insert(Px(zoom, c, r));
          EXPECT_GT(shades.size(), 1u) << "quarter " << q;
        }
        for (int r = 0; r < H; r += 3)
          for (int c = 0; c < W; c += 5) ASSERT_EQ(Spr_GroundPixel(colour, zoom, y, x, c, r), Px(zoom, c, r)) << c << ", " << r;
        Spr_FillGround(colour, zoom, y, x);
        EXPECT_EQ(here, BufferCopy(zoom)) << "drawn again";
      }
  }
}

// The ground once repeated every eight cells each way, a lattice of blobs
// over the whole first screen. Cells a block (8 cells) apart now mostly
// differ, and so do cells 16 and 24 apart; yet a view's plain cells still
// take few different grounds, or keeping grounds would stop paying.
TEST_F(TerrainCells, PlainGroundHasNoPeriodAndFewDifferentCells) {
  const u32 colour = 0x406080;
  for (int zoom : {1, 2}) {
    SCOPED_TRACE(testing::Message() << "zoom " << zoom);
    for (int step : {8, 16, 24}) {
      int same = 0, cells = 0;
      for (i32 y = 16360; y < 16384; ++y)
        for (i32 x = 16360; x < 16384; ++x) {
          Spr_FillGround(colour, zoom, y, x);
          const std::vector<u32> here = BufferCopy(zoom);
          Spr_FillGround(colour, zoom, y + (step == 16 ? 0 : step), x + step);
          same += here == BufferCopy(zoom);
          ++cells;
        }
      EXPECT_LT(same * 4, cells) << "cells " << step << " apart are alike";
    }
    std::set<std::vector<u32>> grounds;
    int cells = 0;
    for (i32 y = 16340; y < 16390; ++y)
      for (i32 x = 16344; x < 16384; ++x, ++cells) {
        Spr_FillGround(colour, zoom, y, x);
        grounds.insert(BufferCopy(zoom));
      }
    EXPECT_LT(grounds.size() * 2, size_t(cells)) << "a view of 40 x 50 cells draws " << grounds.size() << " grounds";
    EXPECT_GT(grounds.size(), 64u);
  }
}

// The pattern's pixels themselves, every cell at every zoom, against the
// pattern as first made: a faster way of making it must make the same
// pattern to the last pixel, in every build.
TEST_F(TerrainCells, PlainGroundPatternKeepsItsPixels) {
  const struct {
    int zoom;
    u32 hash;  // an FNV-1a style hash of the cells' pixels, top row first, cell by cell
  } kCases[] = {{1, 1383958887u}, {2, 746759123u}, {4, 908271288u}};
  for (const auto& k : kCases) {
    u32 h = 2166136261u;
    for (i32 y = 0; y < 8; ++y)
      for (i32 x = 0; x < 8; ++x) {
        Spr_FillGround(0x406080, k.zoom, y, x);
        for (int r = 0; r < 16 * k.zoom; ++r)
          for (int c = 0; c < 32 * k.zoom; ++c) h = (h ^ Px(k.zoom, c, r)) * 16777619u;
      }
    EXPECT_EQ(k.hash, h) << "zoom " << k.zoom;
  }
}
