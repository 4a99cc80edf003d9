// The picture generator's drawing library: every code the program draws has
// its pictures at every zoom, inside the limits the files allow; track art
// ends where the connection table says; signal aspects differ in colour;
// vehicles fit the vehicle file; and the same build draws the same pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/fio.h"
#include "platform/heap.h"
#include "platform/lng.h"
#include "model/mcs.h"
#include "render/compose.h"
#include "render/gfxfile.h"
#include "tests/test_util.h"
#include "tools/gfxgen/art_anim.h"
#include "tools/gfxgen/art_base.h"
#include "tools/gfxgen/art_canvas.h"
#include "tools/gfxgen/art_element.h"
#include "tools/gfxgen/art_picture.h"
#include "tools/gfxgen/art_scene.h"
#include "tools/gfxgen/art_symbol.h"
#include "tools/gfxgen/art_track.h"
#include "tools/gfxgen/art_vehicle.h"

namespace {

const int kZooms[3] = {1, 2, 4};

void RenderElement(u32 code, int zoom, ApcPicture* out) {
  ApcSpec spec;
  ApcDraw draw = Ael_Prepare(code, &spec);
  Apc_Render(&spec, draw, code, zoom, out);
}

void RenderSymbol(u32 code, int zoom, ApcPicture* out) {
  ApcSpec spec;
  ApcDraw draw = Asy_Prepare(code, &spec);
  Apc_Render(&spec, draw, code, zoom, out);
}

// The limits the element picture record puts on every placement, and the
// only marker values a picture may hold.
::testing::AssertionResult PictureFits(const ApcPicture& p, int zoom) {
  if (p.zoom != zoom) return ::testing::AssertionFailure() << "zoom " << p.zoom;
  if (p.placements.empty() || p.placements.size() > 3)
    return ::testing::AssertionFailure() << p.placements.size() << " placements";
  bool drawn = false;
  for (const ApcPlacement& pl : p.placements) {
    if (pl.layer < 1 || pl.layer > 5) return ::testing::AssertionFailure() << "layer " << pl.layer;
    if (pl.w < 1 || pl.h < 1 || pl.px.size() != size_t(pl.w) * size_t(pl.h))
      return ::testing::AssertionFailure() << "size " << pl.w << "x" << pl.h;
    if (pl.x < -32 * zoom || pl.x + pl.w > 64 * zoom || pl.y < -16 * zoom || pl.y + pl.h > 96 * zoom)
      return ::testing::AssertionFailure() << "box " << pl.x << "," << pl.y << " " << pl.w << "x" << pl.h;
    for (u32 v : pl.px) {
      if ((v >> 24) == 0xC0) return ::testing::AssertionFailure() << "run word as pixel";
      if ((v & 0x80000000u) && v != CNV_TRANSPARENT && v != CNV_DARKEN)
        return ::testing::AssertionFailure() << "marker " << std::hex << v;
      if (v != CNV_TRANSPARENT && v != CNV_DARKEN) drawn = true;
    }
  }
  if (!drawn) return ::testing::AssertionFailure() << "nothing drawn";
  return ::testing::AssertionSuccess();
}

// A colour whatever lighting tag it carries (markers never match).
bool HasColour(const ApcPicture& p, u32 colour) {
  for (const ApcPlacement& pl : p.placements)
    for (u32 v : pl.px)
      if (!(v & 0x80000000u) && (v & 0xFFFFFFu) == colour) return true;
  return false;
}

int ColourPixels(const ApcPicture& p, u32 colour) {
  int n = 0;
  for (const ApcPlacement& pl : p.placements)
    for (u32 v : pl.px) n += !(v & 0x80000000u) && (v & 0xFFFFFFu) == colour;
  return n;
}

// The pixels of a picture whose lighting tag kind (bits 28..30) is kind.
int TaggedPixels(const ApcPicture& p, u32 kind) {
  int n = 0;
  for (const ApcPlacement& pl : p.placements)
    for (u32 v : pl.px)
      if (!(v & 0x80000000u) && ((v >> 28) & 7) == kind) ++n;
  return n;
}

// How a drawing is bounded: its edge pixels (drawn, with nothing drawn on one
// side and at least two drawn pixels inward, so thin strokes do not count),
// how many of them are darker than the pixels inside them, and how many
// pixels of the whole picture are pure black (every channel 24 or less).
struct Outline {
  int edges = 0, darker = 0, black = 0;
};

void AddOutline(const u32* px, int w, int h, Outline* o) {
  auto lum = [](u32 v) { return int(((v >> 16) & 255) * 3 + ((v >> 8) & 255) * 6 + (v & 255)); };
  auto at = [&](int x, int y) { return x < 0 || y < 0 || x >= w || y >= h ? CNV_TRANSPARENT : px[size_t(y * w + x)]; };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const u32 v = at(x, y);
      if (v & 0x80000000u) continue;
      if (((v >> 16) & 255) <= 24 && ((v >> 8) & 255) <= 24 && (v & 255) <= 24) ++o->black;
      static const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
      for (int d = 0; d < 4; ++d) {
        const u32 out = at(x + dx[d], y + dy[d]), in1 = at(x - dx[d], y - dy[d]), in2 = at(x - 2 * dx[d], y - 2 * dy[d]);
        if (!(out & 0x80000000u) || (in1 & 0x80000000u) || (in2 & 0x80000000u)) continue;
        ++o->edges;
        if (lum(v) < lum(in1) || lum(v) < lum(in2)) ++o->darker;
        break;
      }
    }
}

}  // namespace

// ---------------------------------------------------------------- canvas
TEST(GfxgenCanvas, DrawsInsideTheShapeAndLeavesTheRestTransparent) {
  for (int zoom : kZooms) {
    Canvas c;
    Cnv_Init(&c, zoom, 0, 0, 32, 16);
    Cnv_Rect(&c, 8, 4, 8, 4, Cnv_Rgb(200, 10, 20));
    std::vector<u32> px(size_t(c.pw * c.ph));
    Cnv_Export(&c, px.data());
    for (int y = 0; y < c.ph; ++y)
      for (int x = 0; x < c.pw; ++x) {
        // Rows count from the top: units 4..8 upward are rows (16-8)z..(16-4)z.
        bool inside = x >= 8 * zoom && x < 16 * zoom && y >= 8 * zoom && y < 12 * zoom;
        EXPECT_EQ(px[size_t(y * c.pw + x)], inside ? Cnv_Rgb(200, 10, 20) : CNV_TRANSPARENT)
            << "zoom " << zoom << " at " << x << "," << y;
      }
  }
}

TEST(GfxgenCanvas, ShadowAloneBecomesTheDarkenMarker) {
  Canvas c;
  Cnv_Init(&c, 2, 0, 0, 8, 8);
  Cnv_ShadowRect(&c, 0, 0, 4, 8);
  Cnv_Rect(&c, 2, 0, 2, 8, Cnv_Rgb(1, 2, 3));
  std::vector<u32> px(size_t(c.pw * c.ph));
  Cnv_Export(&c, px.data());
  EXPECT_EQ(px[0], CNV_DARKEN);              // shadow only
  EXPECT_EQ(px[5], Cnv_Rgb(1, 2, 3));        // colour over the shadow
  EXPECT_EQ(px[12], CNV_TRANSPARENT);        // nothing
}

TEST(GfxgenCanvas, ThinLinesStayUnbrokenAtZoomOne) {
  // A one-pixel diagonal must leave no column empty over its length.
  Canvas c;
  Cnv_Init(&c, 1, 0, 0, 32, 16);
  Cnv_Line(&c, 0, 0, 32, 16, 1.0f, Cnv_Rgb(255, 255, 255));
  std::vector<u32> px(size_t(c.pw * c.ph));
  Cnv_Export(&c, px.data());
  for (int x = 1; x < 31; ++x) {
    int n = 0;
    for (int y = 0; y < 16; ++y) n += px[size_t(y * 32 + x)] != CNV_TRANSPARENT;
    EXPECT_GE(n, 1) << "column " << x;
  }
}

// ---------------------------------------------------------------- element pictures
TEST(GfxgenElements, EveryShapeTheStoreLoadsHasAPictureInEveryBankAndZoom) {
  // The shape ranges whose records the graphics store reads for each of the
  // class bases 0, 4096, 7168 and 8192.
  static const int ranges[][2] = {{128, 135}, {136, 151}, {152, 159}, {160, 167}, {168, 175}, {176, 183},
                                  {184, 191}, {192, 199}, {200, 207}, {208, 210}, {216, 255}, {256, 259},
                                  {260, 263}, {264, 271}, {392, 399}, {400, 423}, {424, 439}, {440, 455},
                                  {456, 471}, {496, 503}, {504, 511}};
  std::vector<u32> codes(size_t(Ael_ListCodes(nullptr, 0)));
  Ael_ListCodes(codes.data(), int(codes.size()));
  std::set<u32> listed(codes.begin(), codes.end());
  for (u32 base : {0u, 4096u, 7168u, 8192u})
    for (const auto& r : ranges)
      for (int s = r[0]; s <= r[1]; ++s) EXPECT_TRUE(listed.count(base + u32(s))) << base + u32(s);
  for (u32 code : codes) {
    if ((code & ~0x1FFu) != 4096) continue;  // the banks share their drawings
    for (int zoom : kZooms) {
      ApcPicture p;
      RenderElement(code, zoom, &p);
      EXPECT_TRUE(PictureFits(p, zoom)) << "code " << code << " zoom " << zoom;
    }
  }
}

// The element shapes come in families of eight (the directions and
// aspects of one kind of signal, the portals of one style, the ramps): a
// family whose codes all draw one picture shows the user no difference
// between the pieces the palette offers.
TEST(GfxgenElements, NoFamilyDrawsOnePictureForAllItsCodes) {
  std::map<u32, std::set<std::vector<u32>>> families;
  std::map<u32, int> members;
  for (int shape = 96; shape < 512; ++shape) {
    if (!Ael_HasPicture(shape)) continue;
    ApcPicture p;
    RenderElement(u32(4096 + shape), 2, &p);
    std::vector<u32> all;
    for (const ApcPlacement& pl : p.placements) {
      all.push_back(u32(pl.x)), all.push_back(u32(pl.y)), all.push_back(u32(pl.w));
      all.insert(all.end(), pl.px.begin(), pl.px.end());
    }
    families[u32(shape) >> 3].insert(all);
    ++members[u32(shape) >> 3];
  }
  for (const auto& f : families)
    if (members[f.first] > 1) {
      EXPECT_GT(f.second.size(), 1u) << "shapes " << f.first * 8 << ".." << f.first * 8 + 7;
    }
}

// A timetable point holds trains in one direction: its picture carries a
// yellow arrow along the track, the point's own and opposite direction are
// told apart by it, and the arrow's broad head lies toward the direction
// (checked across the two east-west directions, whose x is the screen's).
TEST(GfxgenElements, TimetablePointsShowTheirDirectionByAnArrow) {
  const u32 arrow = Cnv_Rgb(255, 196, 0);
  for (int zoom : kZooms)
    for (int d = 0; d < 8; ++d) {
      ApcPicture own, opposite;
      RenderElement(u32(4096 + 152 + d), zoom, &own);
      RenderElement(u32(4096 + 152 + (d ^ 1)), zoom, &opposite);
      EXPECT_GE(ColourPixels(own, arrow), 6 * zoom * zoom) << "dir " << d << " zoom " << zoom;
      std::vector<u32> a, b;
      for (const ApcPlacement& pl : own.placements) a.insert(a.end(), pl.px.begin(), pl.px.end());
      for (const ApcPlacement& pl : opposite.placements) b.insert(b.end(), pl.px.begin(), pl.px.end());
      EXPECT_NE(a, b) << "dir " << d << " zoom " << zoom;
      float tx, tv;
      Asc_DirVector(d, &tx, &tv);
      if (tv != 0 || tx == 0) continue;
      // The column with most arrow pixels (the head) against the middle of
      // the arrow's columns.
      std::map<int, int> columns;
      for (const ApcPlacement& pl : own.placements)
        for (int i = 0; i < pl.w * pl.h; ++i)
          if (!(pl.px[size_t(i)] & 0x80000000u) && (pl.px[size_t(i)] & 0xFFFFFFu) == arrow) ++columns[pl.x + i % pl.w];
      ASSERT_FALSE(columns.empty());
      int widest = columns.begin()->first;
      for (const auto& col : columns)
        if (col.second > columns[widest]) widest = col.first;
      const float middle = (columns.begin()->first + columns.rbegin()->first) / 2.0f;
      EXPECT_GT((widest - middle) * tx, 0) << "dir " << d << " zoom " << zoom;
    }
}

TEST(GfxgenElements, SignalAspectsShowTheirOwnLampColour) {
  // Shape groups: 50 clear, 51 expect stop, 52 stop (three-aspect main);
  // 53/54 distant; 55/56 two-aspect main; 57/58 dwarf.
  struct Case {
    int group;
    u32 lit;
    u32 notLit;
  };
  const u32 green = Ael_AspectColour(400), yellow = Ael_AspectColour(408), red = Ael_AspectColour(416);
  ASSERT_NE(green, red);
  ASSERT_NE(green, yellow);
  ASSERT_NE(yellow, red);
  const Case cases[] = {{50, green, red}, {51, yellow, green}, {52, red, green}, {53, green, yellow},
                        {54, yellow, green}, {55, green, red},  {56, red, green}, {58, red, green}};
  for (const Case& k : cases)
    for (int d = 0; d < 8; ++d)
      for (int zoom : kZooms) {
        ApcPicture p;
        RenderElement(u32(4096 + k.group * 8 + d), zoom, &p);
        EXPECT_TRUE(HasColour(p, k.lit)) << "group " << k.group << " dir " << d << " zoom " << zoom;
        // At zoom 1 the lit lamp is two pixels square, so its aspect reads.
        if (zoom == 1) {
          EXPECT_GE(ColourPixels(p, k.lit), 4) << "group " << k.group << " dir " << d;
        }
        EXPECT_FALSE(HasColour(p, k.notLit)) << "group " << k.group << " dir " << d << " zoom " << zoom;
      }
}

// Crossings and platforms join like vertical track: the crossing's road
// runs across the cell in the ground layer below the vehicles, with the rails
// showing through it; the platforms leave the track between them clear.
TEST(GfxgenElements, CrossingAndPlatformsLieAlongTheirTrack) {
  ASSERT_EQ(Atk_ConnectionIndex(260), Atk_ConnectionIndex(1));
  for (int zoom : kZooms) {
    ApcPicture p;
    RenderElement(4096 + 260, zoom, &p);
    ASSERT_EQ(p.placements.size(), 2u) << "zoom " << zoom;
    const ApcPlacement& road = p.placements[0];
    EXPECT_EQ(road.layer, 3) << "the road lies below the vehicles";
    EXPECT_EQ(p.placements[1].layer, 2);
    EXPECT_EQ(road.w, 32 * zoom) << "the road crosses the whole cell";
    EXPECT_LT(road.h, 32 * zoom / 2 + 2 * zoom) << "and is no wider than half the cell";
    for (int s = 261; s <= 263; ++s) {
      RenderElement(u32(4096 + s), zoom, &p);
      for (const ApcPlacement& pl : p.placements)
        for (int y = 0; y < pl.h; ++y)
          for (int x = 0; x < pl.w; ++x) {
            int col = pl.x + x;  // from the cell's left edge, zoom pixels
            if (col >= 13 * zoom && col < 19 * zoom) {
              ASSERT_EQ(pl.px[size_t(y * pl.w + x)], CNV_TRANSPARENT)
                  << "shape " << s << " zoom " << zoom << " covers the track at column " << col;
            }
          }
    }
  }
}

// Night: lit signal lamps, windows, street lamps and headlights carry the
// lighting tags of the shading rule (red and white lamps are lamps; coloured
// aspects never darken; windows are windows of a class).
TEST(GfxgenElements, LampsAndWindowsCarryLightingTags) {
  for (int zoom : kZooms) {
    ApcPicture p;
    RenderElement(4096 + 416, zoom, &p);  // stop aspect: a red lamp
    EXPECT_GT(TaggedPixels(p, 5), 0) << "zoom " << zoom;
    RenderElement(4096 + 400, zoom, &p);  // clear aspect: green never darkens
    EXPECT_GT(TaggedPixels(p, 4), 0) << "zoom " << zoom;
    RenderElement(4096 + 456, zoom, &p);  // dwarf signal, white lamps
    EXPECT_GT(TaggedPixels(p, 5), 0) << "zoom " << zoom;
    for (int s = 136; s <= 151; ++s) {  // depot sheds in every style and axis
      RenderElement(u32(4096 + s), zoom, &p);
      EXPECT_GT(TaggedPixels(p, 6), 0) << "depot " << s << " zoom " << zoom;
    }
    int houses = 0, stations = 0, lamps = 0;
    for (u32 code = 51200; code <= 51343; ++code) {
      RenderSymbol(code, zoom, &p);
      houses += TaggedPixels(p, 6) > 0;
    }
    for (u32 code = 50944; code <= 50981; ++code) {
      RenderSymbol(code, zoom, &p);
      stations += TaggedPixels(p, 6) > 0;
    }
    for (u32 code = 52992; code <= 53065; ++code) {
      RenderSymbol(code, zoom, &p);
      lamps += TaggedPixels(p, 5) > 0;
    }
    EXPECT_EQ(houses, 144) << "every house has lit windows, zoom " << zoom;
    EXPECT_GT(stations, 0) << "zoom " << zoom;
    EXPECT_GT(lamps, 0) << "street lamps, zoom " << zoom;
    // A zebra crossing on a lone straight street has a lamp and the pool it
    // lights on the street's own surface, which keeps its day colour; other
    // streets, bends and junctions have neither.
    for (u32 code = 52480; code <= 52679; ++code) {
      const int i = int(code - 52480) % 80;
      const bool lit = code >= 52640 && (i <= 3 || (i >= 18 && i <= 21));
      RenderSymbol(code, zoom, &p);
      EXPECT_EQ(lit, TaggedPixels(p, 5) > 0) << "street " << code << " zoom " << zoom;
      EXPECT_EQ(lit, TaggedPixels(p, 4) > 2 * zoom * zoom) << "street " << code << " zoom " << zoom;
    }
  }
}

// The retaining walls of the curves stand at the edge of their track bed
// inside their own cell (they floated beside the cell before); the platforms
// with a clock keep their departure board in a placement of its own, the
// second, which the compositor leaves out where the platform goes on.
TEST(GfxgenElements, CurveWallsStayInTheirCellAndBoardsAreTheirOwnPlacement) {
  for (int zoom : kZooms)
    for (int s = 496; s <= 503; ++s) {
      ApcPicture p;
      RenderElement(u32(4096 + s), zoom, &p);
      for (const ApcPlacement& pl : p.placements) {
        EXPECT_GE(pl.x, 0) << "shape " << s << " zoom " << zoom;
        EXPECT_LE(pl.x + pl.w, 32 * zoom) << "shape " << s << " zoom " << zoom;
        EXPECT_GE(pl.y, 0) << "shape " << s << " zoom " << zoom;
        EXPECT_LE(pl.y + pl.h, 19 * zoom) << "a low wall, shape " << s << " zoom " << zoom;
      }
    }
  for (int zoom : kZooms)
    for (int s = 261; s <= 263; ++s) {
      ApcPicture p;
      RenderElement(u32(4096 + s), zoom, &p);
      ASSERT_EQ(p.placements.size(), s == 261 ? 1u : 2u) << "shape " << s << " zoom " << zoom;
      EXPECT_EQ(p.placements.back().layer, 2);
      if (s != 261) {
        EXPECT_GE(p.placements[1].x, 16 * zoom) << "the board stands on the right-hand platform";
      }
    }
}

// Ramps (and the cuttings in front of portals that face away, drawn the
// same way) lie on their own cell seen from above: on diagonal track they
// reached into the neighbouring cells before.
TEST(GfxgenElements, RampsStayInsideTheirCell) {
  std::vector<int> shapes;
  for (int s = 184; s <= 191; ++s) shapes.push_back(s);
  for (int s = 232; s <= 239; ++s) shapes.push_back(s);
  for (u16 base : kAelClassBases)
    for (int s : shapes)
      for (int zoom : kZooms) {
        ApcPicture p;
        RenderElement(u32(base + s), zoom, &p);
        int inside = 0, outside = 0;
        for (const ApcPlacement& pl : p.placements)
          for (int y = 0; y < pl.h; ++y)
            for (int x = 0; x < pl.w; ++x) {
              if (pl.px[size_t(y * pl.w + x)] == CNV_TRANSPARENT) continue;
              const int col = pl.x + x, row = pl.y + pl.h - 1 - y;  // row up from the cell bottom
              if (col >= 0 && col < 32 * zoom && row >= 0 && row < 16 * zoom) ++inside;
              else ++outside;
            }
        EXPECT_EQ(outside, 0) << "shape " << s << " bank " << base << " zoom " << zoom;
        EXPECT_GT(inside, 32 * zoom * 16 * zoom / 8) << "shape " << s << " bank " << base << " zoom " << zoom;
      }
}

// The element drawings share the set's style: the edge of a drawing is a
// darker shade of the surface it bounds (flat polygons without outlines
// had edges as light as their middles), and no outline is pure black.
TEST(GfxgenElements, ElementsHaveADarkOutlineThatIsNotBlack) {
  struct Case {
    int shape;
    const char* what;
  };
  const Case cases[] = {{136, "depot shed"},       {137, "depot shed along the track"},
                        {152, "clock point"},      {168, "buffer stop"},
                        {172, "diagonal buffer"},  {128, "sound board"},
                        {176, "speed board"},      {192, "shunting board"},
                        {200, "Dwx diamond"},      {264, "stop sign"},
                        {256, "girders"},          {260, "level crossing"},
                        {392, "ten-state signal"}, {400, "main signal"},
                        {424, "distant signal"},   {440, "two-aspect signal"},
                        {456, "dwarf signal"}};
  for (const Case& k : cases)
    for (int zoom : {2, 4}) {
      ApcPicture p;
      RenderElement(u32(4096 + k.shape), zoom, &p);
      Outline o;
      for (const ApcPlacement& pl : p.placements) AddOutline(pl.px.data(), pl.w, pl.h, &o);
      EXPECT_EQ(o.black, 0) << k.what << " zoom " << zoom;
      ASSERT_GT(o.edges, 0) << k.what << " zoom " << zoom;
      EXPECT_GE(o.darker * 100 / o.edges, 60) << k.what << " zoom " << zoom << ": " << o.darker << " of " << o.edges
                                              << " edge pixels darker than inside";
    }
}

TEST(GfxgenElements, PicturesAreTransparentAwayFromTheirObject) {
  // A stop board stands beside the track: the cell's opposite side stays
  // clear so the ground shows through.
  ApcPicture p;
  RenderElement(4096 + 264, 2, &p);  // stop, trains going up: board on the right
  ASSERT_EQ(p.placements.size(), 1u);
  const ApcPlacement& pl = p.placements[0];
  EXPECT_GE(pl.x, 2 * 14) << "nothing left of the track";
  // A buffer stop is drawn on its stub only.
  RenderElement(4096 + 169, 1, &p);  // stub from the top: the lower half is free
  for (const ApcPlacement& q : p.placements) EXPECT_GE(q.y, 4) << "buffer stop reaches the near border";
}

// ---------------------------------------------------------------- picture codes
TEST(GfxgenSymbols, EveryPictureCodeRangeIsFilledAtEveryZoom) {
  static const u32 ranges[][2] = {{49154, 49158}, {49408, 49487}, {49664, 49743}, {49920, 49999}, {50176, 50255},
                                  {50452, 50469}, {50688, 50701}, {50944, 50981}, {51200, 51343}, {51456, 51463},
                                  {51712, 51721}, {51968, 52077}, {52224, 52293}, {52480, 52679}, {52736, 52761},
                                  {52992, 53065}, {53248, 53253}, {53504, 53605}, {53760, 53849}, {54016, 54177},
                                  {54272, 54417}, {54528, 54713}, {54784, 54831}, {55040, 55057}, {55296, 55313}};
  for (const auto& r : ranges)
    for (u32 code = r[0]; code <= r[1]; ++code) ASSERT_TRUE(Asy_HasPicture(code)) << code;
  EXPECT_FALSE(Asy_HasPicture(49152));  // the empty cell is never drawn
  EXPECT_FALSE(Asy_HasPicture(55552));  // user graphics have their own placeholders
  // Every code, and every sub-picture of the codes picked by cell parity,
  // drawn in full at every zoom: a shape drawn at zoom 1 can still come out
  // empty at a larger zoom (the drawing goes through the zoom's own pixels).
  std::vector<u32> codes(size_t(Asy_ListCodes(nullptr, 0)));
  Asy_ListCodes(codes.data(), int(codes.size()));
  for (u32 code : codes) {
    const int parts = Asy_PartCount(code);
    for (int part = parts > 1 ? 1 : 0; part <= (parts > 1 ? parts : 0); ++part)
      for (int zoom : kZooms) {
        ApcSpec spec;
        u32 drawCode;
        ApcDraw draw = Asy_PreparePart(code, part, &spec, &drawCode);
        ApcPicture p;
        Apc_Render(&spec, draw, drawCode, zoom, &p);
        EXPECT_TRUE(PictureFits(p, zoom)) << "code " << code << " part " << part << " zoom " << zoom;
      }
  }
}

// An info point mark and a log point mark on one cell: the compositor moves
// the info mark half a cell down and the log mark half a cell up. Each mark
// keeps to its half of the cell, so both stay whole either way.
TEST(GfxgenSymbols, InfoAndLogMarksStayWholeInOneCell) {
  for (int zoom : kZooms)
    for (u32 code : {0xC003u, 0xC004u, 0xC005u}) {
      ApcPicture p;
      RenderSymbol(code, zoom, &p);
      const int shift = code == 0xC003u ? -8 * zoom : 8 * zoom;  // y up from the cell bottom
      for (const ApcPlacement& pl : p.placements) {
        if (Apc_IsEmpty(&pl)) continue;
        for (int moved : {0, shift}) {
          EXPECT_GE(pl.y + moved, 0) << code << " zoom " << zoom << " moved " << moved;
          EXPECT_LE(pl.y + moved + pl.h, 16 * zoom) << code << " zoom " << zoom << " moved " << moved;
          EXPECT_GE(pl.x, 0);
          EXPECT_LE(pl.x + pl.w, 32 * zoom);
        }
      }
    }
}

TEST(GfxgenSymbols, AllCodesFitAtZoomOne) {
  std::vector<u32> codes(size_t(Asy_ListCodes(nullptr, 0)));
  Asy_ListCodes(codes.data(), int(codes.size()));
  for (u32 code : codes) {
    ApcPicture p;
    RenderSymbol(code, 1, &p);
    EXPECT_TRUE(PictureFits(p, 1)) << "code " << code;
  }
}

// ---------------------------------------------------------------- buildings
namespace {

// A picture's pixels over the whole drawing box of the cell frame at zoom
// (x from -16, y up from -8, 64 x 56 units), transparent where nothing is.
struct Frame {
  int zoom = 1, w = 0, h = 0;
  std::vector<u32> px;
  u32 At(int x, int y) const {  // cell-frame pixel, y up
    const int fx = x + 16 * zoom, fy = y + 8 * zoom;
    return fx < 0 || fy < 0 || fx >= w || fy >= h ? CNV_TRANSPARENT : px[size_t(fy) * size_t(w) + size_t(fx)];
  }
};

// The placements in mask (bit k: placement k) as the compositor lays them
// over one another.
Frame FrameOf(const ApcPicture& p, u32 mask = 7) {
  Frame f;
  f.zoom = p.zoom, f.w = 64 * p.zoom, f.h = 56 * p.zoom;
  f.px.assign(size_t(f.w) * size_t(f.h), CNV_TRANSPARENT);
  for (size_t k = 0; k < p.placements.size(); ++k) {
    if (!(mask >> k & 1)) continue;
    const ApcPlacement& pl = p.placements[k];
    for (int r = 0; r < pl.h; ++r)
      for (int c = 0; c < pl.w; ++c) {
        const u32 v = pl.px[size_t(r) * size_t(pl.w) + size_t(c)];
        const int fx = pl.x + c + 16 * p.zoom, fy = pl.y + pl.h - 1 - r + 8 * p.zoom;
        if (v != CNV_TRANSPARENT && fx >= 0 && fy >= 0 && fx < f.w && fy < f.h) f.px[size_t(fy) * size_t(f.w) + size_t(fx)] = v;
      }
  }
  return f;
}

bool Drawn(u32 v) { return !(v & 0x80000000u); }

// The drawn pixels of a placement by their place in the cell's frame
// (x from the cell's left, y up from its bottom, pixels of the zoom).
std::map<std::pair<int, int>, u32> DrawnAt(const ApcPlacement& pl) {
  std::map<std::pair<int, int>, u32> at;
  for (int r = 0; r < pl.h; ++r)
    for (int c = 0; c < pl.w; ++c) {
      const u32 v = pl.px[size_t(r) * size_t(pl.w) + size_t(c)];
      if (v != CNV_TRANSPARENT && v != CNV_DARKEN) at[{pl.x + c, pl.y + pl.h - 1 - r}] = v;
    }
  return at;
}

const int kNone = -(1 << 20);

int Luma(u32 v) { return int((v >> 16) & 255) * 3 + int((v >> 8) & 255) * 6 + int(v & 255); }  // x10

// The highest drawn pixel of column x, or kNone.
int TopOf(const Frame& f, int x) {
  for (int y = 48 * f.zoom - 1; y >= -8 * f.zoom; --y)
    if (Drawn(f.At(x, y))) return y;
  return kNone;
}

// The silhouette of a picture (which pixels are drawn), for telling drawings apart.
std::vector<bool> Silhouette(u32 code) {
  ApcPicture p;
  RenderSymbol(code, 1, &p);
  const Frame f = FrameOf(p);
  std::vector<bool> m(f.px.size());
  for (size_t i = 0; i < m.size(); ++i) m[i] = Drawn(f.px[i]);
  return m;
}

struct BuildingFamily {
  u32 first, last;
  const char* name;
};
const BuildingFamily kBuildings[] = {
    {51200, 51343, "house"}, {54016, 54177, "town building"}, {52224, 52293, "industry"}, {50944, 50981, "station"}};

}  // namespace

// Every building is bounded by a dark outline: seen from above, the first
// pixel of each column is a deep shade, but never pure black, so the
// outline keeps the hue of its surface by day, dusk and night.
TEST(GfxgenBuildings, EveryBuildingHasADarkOutlineAtItsTop) {
  for (const BuildingFamily& fam : kBuildings)
    for (u32 code = fam.first; code <= fam.last; ++code)
      for (int zoom : {1, 2}) {
        ApcPicture p;
        RenderSymbol(code, zoom, &p);
        // A station's forecourt lies flat on the ground in a placement of
        // its own: the building is the first.
        p.placements.resize(1);
        const Frame f = FrameOf(p);
        int columns = 0;
        for (int x = -16 * zoom; x < 48 * zoom; ++x) {
          const int top = TopOf(f, x);
          if (top < -8 * zoom) continue;
          ++columns;
          const u32 v = f.At(x, top) & 0xFFFFFFu;
          EXPECT_LT(Luma(v), 1000) << fam.name << " " << code << " zoom " << zoom << " column " << x << " colour "
                                   << std::hex << v;
          EXPECT_NE(v, 0u) << fam.name << " " << code << " zoom " << zoom << " column " << x << ": pure black";
        }
        EXPECT_GT(columns, 4 * zoom) << fam.name << " " << code;
      }
}

// Families of many codes take turns through their drawings: two neighbouring
// codes never share a silhouette, and industry and station buildings each
// have a dozen distinct drawings (they had a handful for dozens of codes).
// A station building's forecourt lies flat under what stands around it
// and reaches down over the cell in front to the back of a platform band
// in the row below it, so no strip of grass parts the two.
TEST(GfxgenBuildings, StationForecourtReachesThePlatformInFront) {
  for (int zoom : kZooms) {
    ApcPicture station, band;
    RenderSymbol(50945, zoom, &station);  // a country station
    RenderSymbol(50452, zoom, &band);     // the near platform band
    ASSERT_EQ(2u, station.placements.size()) << "zoom " << zoom;
    const ApcPlacement& court = station.placements[1];
    EXPECT_EQ(3, court.layer) << "zoom " << zoom;
    // Rows counted up from the bottom of the platform's cell, one row of
    // cells below the station.
    const int courtBottom = court.y + 16 * zoom, bandTop = band.placements[0].y + band.placements[0].h - 1;
    EXPECT_LE(courtBottom, bandTop) << "zoom " << zoom;
    // The forecourt stays on the ground: it reaches no higher than the
    // building's own front.
    EXPECT_LT(court.y + court.h, station.placements[0].y + station.placements[0].h) << "zoom " << zoom;
  }
}

TEST(GfxgenBuildings, NeighbouringCodesAreDifferentDrawings) {
  for (const BuildingFamily& fam : kBuildings) {
    std::set<std::vector<bool>> distinct;
    std::vector<bool> previous;
    for (u32 code = fam.first; code <= fam.last; ++code) {
      std::vector<bool> m = Silhouette(code);
      if (code > fam.first) {
        EXPECT_NE(m, previous) << fam.name << " " << code << " looks like the code before";
      }
      distinct.insert(m);
      previous = std::move(m);
    }
    if (fam.first == 52224 || fam.first == 50944) {
      EXPECT_GE(distinct.size(), 12u) << fam.name;
    }
  }
}

// Small families draw every code differently at every zoom: road signs,
// boats and bridge piers once took turns through four, two and three
// drawings, so most of their codes offered the user nothing new.
TEST(GfxgenSymbols, EveryCodeOfASmallFamilyIsItsOwnPicture) {
  struct Family {
    u32 first, last;
    const char* name;
  };
  const Family families[] = {{54784, 54831, "sign"}, {51456, 51463, "boat"}, {51712, 51721, "bridge pier"}};
  for (const Family& f : families)
    for (int zoom : kZooms) {
      std::map<std::vector<u32>, u32> seen;
      for (u32 code = f.first; code <= f.last; ++code) {
        ApcPicture p;
        RenderSymbol(code, zoom, &p);
        std::vector<u32> all;
        for (const ApcPlacement& pl : p.placements) {
          all.push_back(u32(pl.x)), all.push_back(u32(pl.y)), all.push_back(u32(pl.w));
          all.insert(all.end(), pl.px.begin(), pl.px.end());
        }
        auto it = seen.emplace(all, code);
        EXPECT_TRUE(it.second) << f.name << " " << code << " draws the picture of " << it.first->second << " at zoom "
                               << zoom;
      }
    }
}

// The door of a building takes the place of a ground-floor window: no
// window lies under it or touches its top (the door was once painted over a
// window). A smoking chimney stands on the roof: its column is whole from
// the chimney's top down to the ground, and it rises above the roof beside it.
TEST(GfxgenBuildings, DoorsStandBesideWindowsAndChimneysOnTheRoof) {
  const u32 door = 0x603E28u;  // the door colour of the buildings
  int doors = 0, chimneys = 0;
  for (const BuildingFamily& fam : kBuildings)
    for (u32 code = fam.first; code <= fam.last; ++code)
      for (int zoom : kZooms) {
        ApcPicture p;
        RenderSymbol(code, zoom, &p);
        const Frame f = FrameOf(p);
        for (int x = -16 * zoom; x < 48 * zoom; ++x) {
          int doorTop = kNone;
          for (int y = -8 * zoom; y < 48 * zoom; ++y)
            if (Drawn(f.At(x, y)) && (f.At(x, y) & 0xFFFFFFu) == door) doorTop = std::max(doorTop, y);
          if (doorTop < -8 * zoom) continue;
          ++doors;
          for (int y = -8 * zoom; y <= doorTop + zoom; ++y) {
            const u32 v = f.At(x, y);
            EXPECT_FALSE(Drawn(v) && ((v >> 28) & 7) == 6)
                << "window under or on the door: code " << code << " zoom " << zoom << " column " << x << " row " << y;
          }
        }
        ArtEffects fx;
        if (zoom != 1 || !Asy_Effects(code, &fx) || !fx.smoke) continue;
        ++chimneys;
        const int top = TopOf(f, fx.smokeX);
        EXPECT_LE(std::abs(top - fx.smokeY), 2) << "the smoke leaves the chimney's top, code " << code;
        int bottom = top;
        for (int y = top; y >= -8; --y)
          if (Drawn(f.At(fx.smokeX, y))) bottom = y;
        for (int y = top; y >= bottom; --y)
          ASSERT_TRUE(Drawn(f.At(fx.smokeX, y))) << "gap under the chimney, code " << code << " row " << y;
        EXPECT_LT(TopOf(f, fx.smokeX + fx.smokeWidth + 1), top - 1) << "the chimney rises above the roof, code " << code;
      }
  EXPECT_GT(doors, 0);
  EXPECT_GT(chimneys, 40);
}

// Platforms, walls and hedges along a row of cells join without a seam:
// the outline runs along their long sides only, so a picture's first and
// last columns are alike wherever the band runs on into the next cell (a
// platform's middle piece, its first placement: the others close its ends).
TEST(GfxgenBuildings, BandsAlongACellJoinTheNextCellWithoutASeam) {
  const u32 codes[] = {50452, 50453, 50460, 50461, 50464, 50465, 50468, 50469, 50691, 50692, 55040, 55041, 55048};
  for (u32 code : codes)
    for (int zoom : kZooms) {
      ApcPicture p;
      RenderSymbol(code, zoom, &p);
      const Frame f = FrameOf(p, 1);
      int rows = 0;
      for (int y = -8 * zoom; y < 48 * zoom; ++y) {
        const u32 first = f.At(0, y), last = f.At(32 * zoom - 1, y);
        rows += Drawn(first);
        EXPECT_EQ(first, last) << "code " << code << " zoom " << zoom << " row " << y;
      }
      EXPECT_GT(rows, 0) << "code " << code << " reaches the cell's sides";
    }
}

// A siding of depot places makes one long shed. Along horizontal track
// each cell's middle piece runs into the next one's with no seam; along
// vertical track the nearer cell's shed covers the front of the one behind
// it, whose middle piece shows its roof going on there (the sheds stood on
// one another like a stack of separate buildings, each with its gable).
TEST(GfxgenDepots, DepotPlacesInARowMakeOneShed) {
  for (int style = 0; style < 4; ++style)
    for (int zoom : kZooms) {
      ApcPicture p;
      RenderElement(u32(4096 + 136 + 4 * style), zoom, &p);
      const Frame f = FrameOf(p, 1);
      int rows = 0;
      for (int y = 9 * zoom; y < 24 * zoom; ++y) {
        const u32 first = f.At(0, y), last = f.At(32 * zoom - 1, y);
        rows += Drawn(first);
        EXPECT_EQ(first, last) << "style " << style << " zoom " << zoom << " row " << y;
      }
      EXPECT_GT(rows, 4 * zoom) << "style " << style << " zoom " << zoom << ": the shed reaches the cell's sides";
    }
  for (int style = 0; style < 4; ++style)
    for (int zoom : kZooms) {
      ApcPicture p;
      RenderElement(u32(4096 + 137 + 4 * style), zoom, &p);
      ASSERT_EQ(p.placements.size(), 3u) << "style " << style << " zoom " << zoom;
      // The front wall's colour, in the middle of the closed front beside the window.
      const u32 wall = FrameOf(p, 3).At(24 * zoom, 2 * zoom);
      ASSERT_TRUE(Drawn(wall)) << "style " << style << " zoom " << zoom;
      EXPECT_NE(wall, FrameOf(p, 1).At(24 * zoom, 2 * zoom)) << "the middle piece's front is roof, style " << style;
      // Three cells of a column as the compositor draws them, the farthest
      // first with its far end closed, the nearest last with its near end;
      // the nearest is at the bottom of the frame (rows of 16 units).
      const int h = 56 * zoom + 32 * zoom;
      std::vector<u32> column(size_t(64 * zoom) * size_t(h), CNV_TRANSPARENT);
      for (int cell = 2; cell >= 0; --cell) {
        const Frame f = FrameOf(p, cell == 2 ? 5u : cell == 0 ? 3u : 1u);
        for (int y = 0; y < f.h; ++y)
          for (int x = 0; x < f.w; ++x) {
            const u32 v = f.px[size_t(y) * size_t(f.w) + size_t(x)];
            if (Drawn(v)) column[size_t(y + cell * 16 * zoom) * size_t(f.w) + size_t(x)] = v;
          }
      }
      int walls = 0;
      for (int y = (8 + 16) * zoom; y < h; ++y)  // in the cells behind the nearest
        for (int x = 0; x < 64 * zoom; ++x)
          walls += column[size_t(y) * size_t(64 * zoom) + size_t(x)] == wall;
      EXPECT_EQ(walls, 0) << "style " << style << " zoom " << zoom << ": a shed's front wall shows behind the first";
    }
}

// A street lamp's pool is lamplight at night, not only the day's grey: a
// few pixels at its centre on the ground, well under the lamp's head, carry
// the lamp tag (their day colour by day, the lamp's warm light at night),
// fewer than the pool's pixels that keep their day colour.
TEST(GfxgenElements, AStreetLampsPoolHasAWarmCentre) {
  for (u32 code : {52640u, 52641u, 52659u})
    for (int zoom : kZooms) {
      SCOPED_TRACE(testing::Message() << "street " << code << ", zoom " << zoom);
      ApcPicture p;
      RenderSymbol(code, zoom, &p);
      const Frame f = FrameOf(p);
      int top = -1000, groundGlow = 0, pool = 0;
      for (int y = -8 * zoom; y < 48 * zoom; ++y)
        for (int x = -16 * zoom; x < 48 * zoom; ++x) {
          const u32 v = f.At(x, y);
          if (!Drawn(v)) continue;
          if (((v >> 28) & 7) == 5) top = std::max(top, y);
          pool += ((v >> 28) & 7) == 4;
        }
      ASSERT_GT(top, -1000) << "the lamp's head";
      for (int y = -8 * zoom; y < top - 8 * zoom; ++y)
        for (int x = -16 * zoom; x < 48 * zoom; ++x) {
          const u32 v = f.At(x, y);
          groundGlow += Drawn(v) && ((v >> 28) & 7) == 5;
        }
      EXPECT_GT(groundGlow, 0) << "lamplight on the ground";
      EXPECT_LT(groundGlow * 3, pool) << "a faint centre";
    }
}

// A shed over east-west track holds the engine standing in it: the
// compositor draws what rises into the cell above over the vehicles' tops
// and what lies in the cell under them. So the eaves, lit, lie right on the
// cell's top border across the whole cell, and the dark inside (the foot of
// the far wall) wholly under it: a roof dipping into the cell would lie
// under the engine there, an inside reaching over the border over it.
TEST(GfxgenDepots, AShedOverEastWestTrackHasItsEavesOnTheCellsTopBorder) {
  for (int style = 0; style < 4; ++style)
    for (int zoom : kZooms) {
      SCOPED_TRACE(testing::Message() << "style " << style << ", zoom " << zoom);
      ApcPicture p;
      RenderElement(u32(4096 + 136 + 4 * style), zoom, &p);
      const Frame f = FrameOf(p, 1);
      const int border = 16 * zoom;
      const u32 inside = f.At(16 * zoom, border - 1);
      ASSERT_TRUE(Drawn(inside));
      for (int x = 0; x < 32 * zoom; ++x) {
        EXPECT_EQ(inside, f.At(x, border - 1)) << "the inside under the border, column " << x;
        const u32 eaves = f.At(x, border);
        EXPECT_TRUE(Drawn(eaves) && Luma(eaves) > Luma(inside)) << "the eaves on the border, column " << x;
        for (int y = border; y < 48 * zoom; ++y) EXPECT_NE(inside, f.At(x, y)) << "the inside over the border, column " << x;
      }
    }
}

// The roof of a shed over east-west track is two roofs: the low one ends in
// a lit ridge just under the height the compositor cuts a shed in front of
// another at, so the cut shows a slate roof with its ridge; each closed end
// rises as a plain gable, darker than the pier under it, so that sheds side
// by side in a yard each show where they end.
TEST(GfxgenDepots, AShedOverEastWestTrackHasALowRidgeAndDarkGables) {
  for (int style = 0; style < 4; ++style)
    for (int zoom : kZooms) {
      SCOPED_TRACE(testing::Message() << "style " << style << ", zoom " << zoom);
      ApcPicture p;
      RenderElement(u32(4096 + 136 + 4 * style), zoom, &p);
      const Frame middle = FrameOf(p, 1), whole = FrameOf(p, 7);
      const int ridge = SPR_SHED_LOW_ROOF * zoom - 1, slates = ridge - 2 * zoom;
      for (int x = 0; x < 32 * zoom; ++x)
        EXPECT_GT(Luma(middle.At(x, ridge)), Luma(middle.At(x, slates))) << "a lit ridge, column " << x;
      // Columns inside each end's pier, clear of its outline and lit edge.
      for (int x : {zoom == 1 ? -2 : -3 * zoom / 2, 33 * zoom}) {
        ASSERT_TRUE(Drawn(whole.At(x, 17 * zoom)) && Drawn(whole.At(x, 8 * zoom))) << "column " << x;
        const u32 gable = whole.At(x, 17 * zoom) & 0xFFFFFFu, pier = whole.At(x, 8 * zoom) & 0xFFFFFFu;
        EXPECT_LT(Luma(gable), Luma(pier)) << "the gable darker than the pier, column " << x;
        for (int y = 17 * zoom; y < ridge; ++y)
          EXPECT_EQ(gable, whole.At(x, y) & 0xFFFFFFu) << "a plain gable, column " << x << " row " << y;
      }
    }
}

// Pieces that run along a row of cells - depot sheds along straight track,
// platform bands - have three placements at every zoom: the middle piece,
// what closes the first end (left, or near along vertical track) and what
// closes the last; each closing piece lies at its own end, and only one of
// them carries the depot's board, so a long shed shows one.
TEST(GfxgenDepots, RowPiecesCloseEachEndWithAPlacementOfItsOwn) {
  struct Case {
    u32 code;
    bool element, vertical;
  };
  const Case cases[] = {{4096 + 136, true, false}, {4096 + 137, true, true}, {4096 + 140, true, false},
                        {4096 + 149, true, true},  {50452, false, false},   {50453, false, false},
                        {50454, false, true},      {50460, false, false},   {55040, false, false}};
  const u32 board = Cnv_Rgb(255, 196, 0);
  for (const Case& k : cases)
    for (int zoom : kZooms) {
      ApcPicture p;
      if (k.element) RenderElement(k.code, zoom, &p);
      else RenderSymbol(k.code, zoom, &p);
      ASSERT_EQ(p.placements.size(), 3u) << k.code << " zoom " << zoom;
      int boards = 0;
      for (int end = 1; end <= 2; ++end) {
        const ApcPlacement& pl = p.placements[size_t(end)];
        EXPECT_EQ(pl.layer, p.placements[0].layer) << k.code;
        int drawn = 0;
        for (int y = 0; y < pl.h; ++y)
          for (int x = 0; x < pl.w; ++x) {
            const u32 v = pl.px[size_t(y * pl.w + x)];
            if (v == CNV_TRANSPARENT) continue;
            ++drawn;
            if ((v & 0xFFFFFFu) == board) continue;
            const int col = pl.x + x, row = pl.y + pl.h - 1 - y;  // up from the cell bottom
            if (k.vertical && end == 1) {
              EXPECT_LT(row, 15 * zoom) << k.code << " near end, zoom " << zoom;
            }
            if (k.vertical && end == 2) {
              EXPECT_GE(row, 18 * zoom) << k.code << " far end, zoom " << zoom;
            }
            if (!k.vertical && end == 1) {
              EXPECT_LT(col, 1 * zoom) << k.code << " left end, zoom " << zoom;
            }
            // The board stands in the right half.
            if (!k.vertical && end == 2) {
              EXPECT_GE(col, (k.element ? 16 : 31) * zoom) << k.code << " right end, zoom " << zoom;
            }
          }
        EXPECT_GT(drawn, 0) << k.code << " end " << end << " zoom " << zoom;
        boards += HasColour(ApcPicture{zoom, {pl}}, board);
      }
      if (k.element) {
        EXPECT_EQ(boards, 1) << k.code << " zoom " << zoom;
        EXPECT_FALSE(HasColour(ApcPicture{zoom, {p.placements[0]}}, board)) << "middle piece, " << k.code;
      }
    }
}

// A catenary mast carries its wire a cell on past both neighbours, so the
// wires of masts three cells apart meet: where one mast's wire ends, the
// next one's begins on the same pixels and in the same layer. Across the
// view the wire leaves the left border and reaches the right one on the
// same rows; along a track running away from the viewer it ends on the same
// columns at its near and far end, 48 rows apart (three cells of depth).
TEST(GfxgenSymbols, CatenaryWiresOfMastsThreeCellsApartMeet) {
  struct Run { int layer, at; };
  // The masts' codes, whether their wire runs across the view, and the
  // column of a north-south track: single lattice masts facing their track
  // in front, right, behind and left, an H-beam mast right and behind, a
  // portal beside a north-south track and one over two tracks behind.
  struct Mast { u32 code; bool across; int track; };
  static const Mast kMasts[] = {{52736, true, 0},  {52738, false, 48}, {52740, true, 0},  {52742, false, -16},
                                {52746, false, 48}, {52748, true, 0},  {52755, false, 48}, {52760, true, 0}};
  for (int zoom : kZooms)
    for (const Mast& m : kMasts) {
      const u32 code = m.code;
      ApcPicture p;
      RenderSymbol(code, zoom, &p);
      ASSERT_TRUE(PictureFits(p, zoom)) << code;
      const bool across = m.across;
      // The drawn pixels of the wire's two ends: columns -32 and 64 for a
      // wire across the view, else the lowest and the highest row of the
      // track's column (48 or -16) give the columns drawn there.
      std::vector<Run> first, last;
      int lo = 1 << 20, hi = -(1 << 20);
      const int track = m.track;
      for (const ApcPlacement& pl : p.placements)
        for (int r = 0; r < pl.h; ++r)
          for (int c = 0; c < pl.w; ++c) {
            if (!Drawn(pl.px[size_t(r) * size_t(pl.w) + size_t(c)])) continue;
            const int x = pl.x + c, y = pl.y + pl.h - 1 - r;
            if (across) {
              if (x == -32 * zoom) first.push_back({pl.layer, y});
              if (x == 64 * zoom - 1) last.push_back({pl.layer, y});
            } else if (x >= (track - 4) * zoom && x < (track + 4) * zoom) {
              lo = std::min(lo, y), hi = std::max(hi, y);
            }
          }
      if (!across) {
        for (const ApcPlacement& pl : p.placements)
          for (int r = 0; r < pl.h; ++r)
            for (int c = 0; c < pl.w; ++c) {
              const int x = pl.x + c, y = pl.y + pl.h - 1 - r;
              if (!Drawn(pl.px[size_t(r) * size_t(pl.w) + size_t(c)]) || x < (track - 4) * zoom || x >= (track + 4) * zoom) continue;
              if (y == lo) first.push_back({pl.layer, x});
              if (y == hi) last.push_back({pl.layer, x});
            }
        // The wire runs a cell and a half to each side of the mast (a one
        // pixel line takes a row more at zoom 1).
        EXPECT_NEAR(hi - lo + 1, 48 * zoom, 1) << code << " zoom " << zoom;
      }
      ASSERT_FALSE(first.empty()) << code << " zoom " << zoom << ": the wire does not reach its end";
      ASSERT_EQ(first.size(), last.size()) << code << " zoom " << zoom;
      for (size_t k = 0; k < first.size(); ++k) {
        EXPECT_EQ(first[k].at, last[k].at) << code << " zoom " << zoom;
        // Along the track the near end passes over the cell in front and
        // lies over the vehicles there, the far end does not.
        if (across) {
          EXPECT_EQ(first[k].layer, last[k].layer) << code << " zoom " << zoom;
        }
      }
    }
}

// An electric engine standing crosswise under the catenary touches the
// contact wire with its raised pantographs and never cuts through it: at
// every zoom the wire's lowest pixel over each east-west track lies on the
// row just above the pantographs' top, and the wire sags no more than a
// zoom-1 pixel above that between the masts. The pantographs' top is found
// from the pictures (raised against lowered), the wire's from a mast in
// front of its track, one behind it and a portal over two tracks (whose
// near track shows only a stub of wire: see the next test).
TEST(GfxgenSymbols, PantographsMeetTheContactWireWithoutCuttingIt) {
  for (int zoom : kZooms) {
    std::set<int> tops;  // pixel rows above the rail line
    for (int i = 0; i < Avh_SetCount(); ++i)
      for (int k = 0; k < Avh_Set(i)->count; ++k) {
        const AvhVehicle* v = &Avh_Set(i)->vehicles[k];
        if (!Avh_HasView(v, AVH_SIDE_1_ALT)) continue;
        auto height = [&](int view) {
          std::vector<u32> px;
          int w = 0, h = 0;
          Avh_View(v, view, zoom, &px, &w, &h);
          for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
              if (Drawn(px[size_t(r) * size_t(w) + size_t(c)])) return h - r;
          return 0;
        };
        const int raised = height(AVH_SIDE_1), lowered = height(AVH_SIDE_1_ALT);
        if (raised > lowered) tops.insert(raised);
      }
    ASSERT_EQ(tops.size(), 1u) << "zoom " << zoom << ": every pantograph reaches one height";
    const int top = *tops.begin();
    // Mast codes and the depths of the tracks they carry wires over.
    struct Mast { u32 code; std::vector<int> tracks; };
    const Mast kMasts[] = {{52736, {-16}}, {52740, {48}}, {52760, {80}}};
    for (const Mast& m : kMasts) {
      ApcPicture p;
      RenderSymbol(m.code, zoom, &p);
      for (int tv : m.tracks) {
        const int rail = tv / 2 * zoom, lo = rail + 8 * zoom, hi = rail + 20 * zoom;
        // The lowest drawn pixel of each column away from the mast and its
        // brackets, in the rows above this track's rails.
        std::map<int, int> lowest;
        for (const ApcPlacement& pl : p.placements)
          for (int r = 0; r < pl.h; ++r)
            for (int c = 0; c < pl.w; ++c) {
              const int x = pl.x + c, y = pl.y + pl.h - 1 - r;
              if (x >= 8 * zoom && x < 28 * zoom) continue;
              if (y < lo || y >= hi || !Drawn(pl.px[size_t(r) * size_t(pl.w) + size_t(c)])) continue;
              auto it = lowest.find(x);
              if (it == lowest.end() || y < it->second) lowest[x] = y;
            }
        ASSERT_EQ(lowest.size(), size_t(76 * zoom)) << m.code << " zoom " << zoom << ": the wire runs on";
        int least = hi, most = lo;
        for (const auto& e : lowest) least = std::min(least, e.second), most = std::max(most, e.second);
        EXPECT_EQ(least, rail + top) << m.code << " track " << tv << " zoom " << zoom;
        EXPECT_LE(most, rail + top + zoom) << m.code << " track " << tv << " zoom " << zoom;
      }
    }
  }
}

// Under a portal a track's contact wire lies in the row behind it, on the
// ballast of the next track: there it read as a third rail. A track with
// another behind it keeps only the stub its bracket holds, so away from the
// mast and its brackets nothing is drawn in the rows its wire would take,
// while the farthest track's wire still runs across. Portals over two and
// three tracks, lattice and H-beam.
TEST(GfxgenSymbols, UnderAPortalTheNearWiresLeaveTheFarBallastBare) {
  struct Portal { u32 code; int tracks; };
  const Portal kPortals[] = {{52739, 2}, {52741, 3}, {52760, 2}, {52747, 3}};
  for (int zoom : kZooms)
    for (const Portal& m : kPortals) {
      ApcPicture p;
      RenderSymbol(m.code, zoom, &p);
      for (int k = 1; k <= m.tracks; ++k) {
        const int tv = 32 * k + 16, rail = tv / 2 * zoom, lo = rail + 8 * zoom, hi = rail + 20 * zoom;
        std::set<int> columns;
        for (const ApcPlacement& pl : p.placements)
          for (int r = 0; r < pl.h; ++r)
            for (int c = 0; c < pl.w; ++c) {
              const int x = pl.x + c, y = pl.y + pl.h - 1 - r;
              if (x >= 8 * zoom && x < 28 * zoom) continue;
              if (y >= lo && y < hi && Drawn(pl.px[size_t(r) * size_t(pl.w) + size_t(c)])) columns.insert(x);
            }
        if (k < m.tracks) EXPECT_TRUE(columns.empty()) << m.code << " track " << tv << " zoom " << zoom;
        else EXPECT_EQ(columns.size(), size_t(76 * zoom)) << m.code << " track " << tv << " zoom " << zoom;
      }
    }
}

// A platform meets the train on the neighbouring track: the band reaches
// over its cell's border up to the edge of the vehicles there (11 wide about
// that cell's middle, 16 deep from the border), with no grass between them,
// and stops short of the vehicles. The near band faces the track of the cell
// in front of it, the far band the track of the cell behind it.
TEST(GfxgenSymbols, PlatformsMeetTheTrainOnTheNeighbouringTrack) {
  for (int zoom : kZooms) {
    for (u32 code : {50452u, 50453u}) {
      ApcPicture p;
      RenderSymbol(code, zoom, &p);
      const Frame f = FrameOf(p);
      int lowest = kNone, highest = kNone;
      for (int y = -8 * zoom; y < 48 * zoom; ++y)
        if (Drawn(f.At(16 * zoom, y))) {
          if (lowest == kNone) lowest = y;
          highest = y;
        }
      ASSERT_NE(lowest, kNone) << code;
      // Ground depth v shows at half height: the vehicles' edge lies 10.5
      // deep past the border, whose row is 0 (near) or 16 (far).
      if (code == 50452u) {
        EXPECT_LE(lowest, -3 * zoom) << "zoom " << zoom << ": grass between the platform and the train";
        EXPECT_GE(lowest, -5 * zoom - zoom / 2) << "zoom " << zoom << ": the platform covers the train";
      } else {
        EXPECT_GE(highest, 19 * zoom) << "zoom " << zoom << ": grass between the platform and the train";
        EXPECT_LE(highest, 16 * zoom + 5 * zoom + zoom / 2 + 3 * zoom) << "zoom " << zoom << ": the platform covers the train";
      }
    }
  }
}

// A ramp into a cutting (232-239) is deepest, so widest, on the side its
// trains go down to (the low three bits: up, down, left, right), where the
// portal stands (232 before 208; 232 hides a train from the cell above);
// it narrows to the track's bed at the high end. The first cuttings
// deepened the other way.
TEST(GfxgenElements, CuttingsDeepenTowardTheSideTheirTrainsGoDownTo) {
  for (int d = 0; d < 4; ++d)
    for (int zoom : kZooms) {
      ApcPicture p;
      RenderElement(u32(4096 + 232 + d), zoom, &p);
      const Frame f = FrameOf(p);
      // Drawn pixels across the cell at its border on side `side`.
      auto across = [&](int side) {
        int n = 0;
        const int W = 32 * zoom, H = 16 * zoom;
        for (int k = 0; k < (side < 2 ? W : H); ++k) {
          const int x = side < 2 ? k : side == 2 ? 0 : W - 1, y = side < 2 ? (side == 0 ? H - 1 : 0) : k;
          if (Drawn(f.At(x, y))) ++n;
        }
        return n;
      };
      EXPECT_GT(across(d) * 10, across(d ^ 1) * 15) << "shape " << 232 + d << " zoom " << zoom;
    }
}

// Layer 4 (the portals, drawn again over a train standing in them) is drawn
// in its own cell only, never from a neighbour: a layer-4 placement that
// reaches out of its cell loses that part, as the hills and fronts of the
// portals facing the viewer and of the diagonal ones did above the cell and
// the hills of the portals beside east-west track did in the cell beside.
// What lies outside goes in layer 2, which the cells above and beside draw.
TEST(GfxgenElements, PortalsRiseAboveTheirCellInALayerTheCellAboveDraws) {
  int above = 0;
  for (u32 bank : {0u, 4096u, 7168u})
    for (u32 s = 96; s < 512; ++s) {
      if (!Ael_HasPicture(int(s))) continue;
      for (int zoom : kZooms) {
        ApcPicture p;
        RenderElement(bank + s, zoom, &p);
        for (const ApcPlacement& pl : p.placements) {
          if (pl.layer == 4) {
            EXPECT_LE(pl.y + pl.h, 16 * zoom) << "shape " << s << " zoom " << zoom;
            EXPECT_GE(pl.x, 0) << "shape " << s << " zoom " << zoom;
            EXPECT_LE(pl.x + pl.w, 32 * zoom) << "shape " << s << " zoom " << zoom;
          }
          if (pl.layer == 2 && pl.y >= 16 * zoom && (s >= 208 && s <= 255)) ++above;
        }
      }
    }
  EXPECT_GT(above, 0) << "no portal keeps its hill above the cell";
}

// Portals side by side join into one hillside through their third
// placement, which the compositor draws only beside a portal facing the
// same way: for the portals facing the viewer (208, 240, 248) and those
// beside east-west track (242, 243, 250, 251) it must be there and draw
// over what the portal's own picture leaves open or shows as its end.
TEST(GfxgenElements, PortalsJoinTheirNeighboursWithAPictureOfTheirOwn) {
  for (u32 s : {208u, 240u, 248u, 242u, 243u, 250u, 251u})
    for (int zoom : kZooms) {
      ApcPicture p;
      RenderElement(4096 + s, zoom, &p);
      ASSERT_EQ(p.placements.size(), 3u) << "shape " << s << " zoom " << zoom;
      const ApcPlacement& join = p.placements[2];
      EXPECT_EQ(join.layer, 2) << "shape " << s;
      EXPECT_FALSE(Apc_IsEmpty(&join)) << "shape " << s << " zoom " << zoom;
      // It lies partly outside the portal's own picture: past its end (the
      // next portal's side) or over the gap between the two.
      const Frame own = FrameOf(p, 3);
      int changed = 0;
      for (int y = 0; y < join.h; ++y)
        for (int x = 0; x < join.w; ++x) {
          const u32 v = join.px[size_t(y) * size_t(join.w) + size_t(x)];
          if (!Drawn(v)) continue;
          const int fx = join.x + x, fy = join.y + join.h - 1 - y;
          if (own.At(fx, fy) != v) ++changed;
        }
      EXPECT_GT(changed, join.w * join.h / 10) << "shape " << s << " zoom " << zoom;
    }
}

// Portals one behind the other beside east-west track share one hillside:
// laid as the compositor lays them - the far portal, a cell back, then the
// near one and its join - the pair shows none of the dark crest lines that
// part a lone hill from the ground behind it, so no row of humps shows, and
// the shared hill's top is a light crest, lighter than its turf.
TEST(GfxgenElements, PortalsOneBehindTheOtherShareOneHillWithALightCrest) {
  const u32 crestLine = Cnv_Rgb(52, 78, 40), grass = Cnv_Rgb(96, 140, 70);
  auto bright = [](u32 v) { return int((v >> 16) & 255) + int((v >> 8) & 255) + int(v & 255); };
  for (u32 s : {218u, 219u, 242u, 243u})
    for (int zoom : kZooms) {
      ApcPicture p;
      RenderElement(4096 + s, zoom, &p);
      ASSERT_EQ(p.placements.size(), 3u) << "shape " << s;
      std::map<std::pair<int, int>, u32> lone, pair;
      auto lay = [](std::map<std::pair<int, int>, u32>& into, const ApcPlacement& pl, int up) {
        for (const auto& kv : DrawnAt(pl)) into[{kv.first.first, kv.first.second + up}] = kv.second;
      };
      for (int k = 0; k < 2; ++k) lay(lone, p.placements[size_t(k)], 0);
      for (int k = 0; k < 2; ++k) lay(pair, p.placements[size_t(k)], 16 * zoom);
      for (int k = 0; k < 3; ++k) lay(pair, p.placements[size_t(k)], 0);
      auto crestPixels = [&](const std::map<std::pair<int, int>, u32>& m) {
        int n = 0;
        for (const auto& kv : m) n += (kv.second & 0xFFFFFFu) == crestLine;
        return n;
      };
      const int alone = crestPixels(lone);
      ASSERT_GT(alone, 0) << "shape " << s << " zoom " << zoom << ": a lone hill has its dark crest";
      EXPECT_LE(10 * crestPixels(pair), alone) << "shape " << s << " zoom " << zoom;
      // The top of each column of turf over the pair, across the hill.
      std::map<int, std::pair<int, u32>> tops;
      for (const auto& kv : pair) {
        auto& t = tops[kv.first.first];
        if (kv.first.second >= 24 * zoom && (tops.count(kv.first.first) == 0 || kv.first.second >= t.first))
          t = {kv.first.second, kv.second};
      }
      int columns = 0, light = 0;
      for (const auto& kv : tops) {
        if (kv.second.first < 36 * zoom) continue;  // the hill's flanks
        ++columns;
        light += bright(kv.second.second) > bright(grass);
      }
      ASSERT_GT(columns, 8 * zoom) << "shape " << s << " zoom " << zoom;
      EXPECT_GE(10 * light, 8 * columns) << "shape " << s << " zoom " << zoom;
    }
}

// The hill over a tunnel portal stands on the ground: its lowest row of turf
// is about as wide as the hill itself (an ellipse, narrow at its foot, read
// as a green ball lying on the track).
TEST(GfxgenElements, TunnelHillsStandOnAFlatFoot) {
  auto turf = [](u32 v) {
    const int r = int((v >> 16) & 255), g = int((v >> 8) & 255), b = int(v & 255);
    return Drawn(v) && g > r + 20 && g > b + 20;
  };
  for (int d = 0; d < 8; ++d)
    for (int zoom : {2, 4}) {
      ApcPicture p;
      RenderElement(u32(4096 + 216 + d), zoom, &p);
      // A portal on its own: without the join to a portal beside it.
      const Frame f = FrameOf(p, 3);
      int widest = 0, lowestSpan = -1;
      for (int y = -8 * zoom; y < 48 * zoom; ++y) {
        int x0 = kNone, x1 = kNone;
        for (int x = -16 * zoom; x < 48 * zoom; ++x)
          if (turf(f.At(x, y))) {
            if (x0 == kNone) x0 = x;
            x1 = x;
          }
        if (x0 == kNone) continue;
        if (lowestSpan < 0) lowestSpan = x1 - x0 + 1;
        widest = std::max(widest, x1 - x0 + 1);
      }
      ASSERT_GT(widest, 0) << "direction " << d << " zoom " << zoom;
      EXPECT_GE(lowestSpan * 100 / widest, 80) << "direction " << d << " zoom " << zoom;
    }
}

// A portal beside east-west track turns its face toward the viewer far
// enough that its mouth shows at least half as wide as the mouth of a
// portal facing the viewer (turned edge-on it read as a slit in a box).
TEST(GfxgenElements, PortalsBesideEastWestTrackShowHalfTheirArch) {
  const u32 mouth = Cnv_Rgb(14, 14, 16);
  auto widest = [&](u32 shape, int zoom) {
    ApcPicture p;
    RenderElement(4096 + shape, zoom, &p);
    const Frame f = FrameOf(p, 3);
    int best = 0;
    for (int y = -8 * zoom; y < 48 * zoom; ++y) {
      int n = 0;
      for (int x = -16 * zoom; x < 48 * zoom; ++x) n += f.At(x, y) == mouth;
      best = std::max(best, n);
    }
    return best;
  };
  for (int zoom : kZooms) {
    const int front = widest(216, zoom);
    ASSERT_GT(front, 0) << "zoom " << zoom;
    for (u32 s : {218u, 219u, 242u, 243u}) EXPECT_GE(2 * widest(s, zoom), front) << "shape " << s << " zoom " << zoom;
  }
}

// ---------------------------------------------------------------- track ground
namespace {

// Whether the ground row's mask shows track at a connector of the cell
// (zoom 2, 64 x 32, top row first).
bool TrackAt(const u8* m, int connector) {
  struct Spot {
    int x0, x1, y0, y1;
  };
  static const Spot spots[8] = {
      {30, 33, 0, 1},   {30, 33, 30, 31},  // up, down: the middle of the top and bottom rows
      {0, 1, 15, 16},   {62, 63, 15, 16},  // left, right
      {60, 63, 29, 31}, {0, 3, 0, 2},      // down-right, up-left corners
      {0, 3, 29, 31},   {60, 63, 0, 2}};   // down-left, up-right
  const Spot& s = spots[connector];
  for (int y = s.y0; y <= s.y1; ++y)
    for (int x = s.x0; x <= s.x1; ++x)
      if (m[y * 64 + x] != ATK_MASK_NONE) return true;
  return false;
}

// Connectors the train movement uses for a shape: the side a train comes in
// by and the side it leaves by, for every entry of its row.
std::set<int> TableConnectors(int shape) {
  std::set<int> out;
  int idx = Atk_ConnectionIndex(shape);
  for (int d = 2; d <= 9; ++d) {
    int r, cls;
    if (Atk_Connection(idx, d, &r, &cls) != 0) continue;
    out.insert(Atk_DirectionConnector(d) ^ 1);
    if (r != 0) out.insert(Atk_DirectionConnector(r == 1 ? d : r));
  }
  return out;
}

}  // namespace

TEST(GfxgenTrack, GroundEndsWhereTheConnectionTableSays) {
  static AtkGround g;
  ASSERT_EQ(Atk_BuildGround(&g), 0);
  // A readable sample first: shape, then its connectors.
  struct Row {
    int shape;
    std::set<int> connectors;
  };
  const Row sample[] = {
      {0, {ATK_LEFT, ATK_RIGHT}},
      {1, {ATK_UP, ATK_DOWN}},
      {2, {ATK_UPLEFT, ATK_DOWNRIGHT}},
      {3, {ATK_DOWNLEFT, ATK_UPRIGHT}},
      {8, {ATK_DOWN, ATK_LEFT}},
      {24, {ATK_DOWN, ATK_UPLEFT}},
      {28, {ATK_LEFT, ATK_DOWNRIGHT}},
      {32, {ATK_UP, ATK_DOWN, ATK_LEFT, ATK_RIGHT}},
      {48, {ATK_LEFT, ATK_RIGHT, ATK_DOWNRIGHT}},
      {72, {ATK_UP, ATK_DOWN, ATK_UPLEFT, ATK_UPRIGHT}},
      {168, {ATK_DOWN}},
      {171, {ATK_LEFT}},
  };
  for (const Row& r : sample) EXPECT_EQ(TableConnectors(r.shape), r.connectors) << "shape " << r.shape;
  // Then every track shape of the ground: track shows at exactly its connectors.
  std::vector<int> shapes;
  for (int s = 0; s < 96; ++s) shapes.push_back(s);
  for (int s = 168; s <= 175; ++s) shapes.push_back(s);
  for (int s = 272; s <= 303; ++s) shapes.push_back(s);
  for (int s = 260; s <= 263; ++s) shapes.push_back(s);  // crossing and platforms
  for (int s : shapes) {
    // 34..37 run like 29..32 but the compositor gives them the ground rows of
    // the slip crossings 12..15: their ground cannot follow their connections.
    if (s >= 34 && s <= 37) continue;
    std::set<int> want = TableConnectors(s);
    if (want.empty()) continue;
    u8 m[64 * 32];
    Atk_RenderRow(&g, Atk_GroundRow(s), 2, m);
    for (int c = 0; c < 8; ++c)
      EXPECT_EQ(TrackAt(m, c), want.count(c) == 1) << "shape " << s << " connector " << c;
  }
}

// Sleepers of straight track at zoom 2 are all equally wide: along the
// centre line of the track every sleeper covers the same number of pixels
// (before, they alternated between one and two pixels).
TEST(GfxgenTrack, SleepersAtZoomTwoAreEven) {
  static AtkGround g;
  ASSERT_EQ(Atk_BuildGround(&g), 0);
  const struct {
    int shape, a, b;
  } straights[] = {{0, ATK_LEFT, ATK_RIGHT}, {1, ATK_UP, ATK_DOWN}, {2, ATK_UPLEFT, ATK_DOWNRIGHT},
                   {3, ATK_DOWNLEFT, ATK_UPRIGHT}};
  for (const auto& t : straights) {
    u8 m[64 * 32];
    Atk_RenderRow(&g, Atk_GroundRow(t.shape), 2, m);
    float ax, av, bx, bv;
    Atk_ConnectorPoint(t.a, &ax, &av);
    Atk_ConnectorPoint(t.b, &bx, &bv);
    // Pixel positions of the ends (column, row from the top) at zoom 2.
    const float c0 = ax * 2, r0 = (16 - av / 2) * 2, c1 = bx * 2, r1 = (16 - bv / 2) * 2;
    const int steps = int(std::max(std::fabs(c1 - c0), std::fabs(r1 - r0)));
    std::vector<int> runs;
    int run = 0;
    for (int k = 0; k < steps; ++k) {
      const float f = (float(k) + 0.5f) / float(steps);
      const int c = int(c0 + (c1 - c0) * f), r = int(r0 + (r1 - r0) * f);
      const bool sleeper = c >= 0 && c < 64 && r >= 0 && r < 32 && m[r * 64 + c] == ATK_MASK_SLEEPER;
      if (sleeper) ++run;
      if ((!sleeper || k + 1 == steps) && run) runs.push_back(run), run = 0;
    }
    ASSERT_GE(runs.size(), 4u) << "shape " << t.shape;
    // The first and last may be cut by the cell's border.
    std::set<int> widths(runs.begin() + 1, runs.end() - 1);
    std::string all;
    for (int w : runs) all += std::to_string(w) + " ";
    EXPECT_EQ(1u, widths.size()) << "shape " << t.shape << ": sleeper widths " << all;
  }
}

TEST(GfxgenTrack, PathsJoinTheirConnectorPoints) {
  float xv[200];
  for (int a = 0; a < 8; ++a)
    for (int b = 0; b <= 8; ++b) {
      if (a == b) continue;
      int n = Atk_PathLine(a, b, xv, 100);
      ASSERT_GE(n, 2);
      float ax, av, bx, bv;
      Atk_ConnectorPoint(a, &ax, &av);
      Atk_ConnectorPoint(b, &bx, &bv);
      EXPECT_NEAR(xv[0], ax, 1e-3) << a << "-" << b;
      EXPECT_NEAR(xv[1], av, 1e-3) << a << "-" << b;
      EXPECT_NEAR(xv[2 * n - 2], bx, 1e-3) << a << "-" << b;
      EXPECT_NEAR(xv[2 * n - 1], bv, 1e-3) << a << "-" << b;
    }
}

TEST(GfxgenTrack, TablesStayWithinTheirRanges) {
  static AtkGround g;
  ASSERT_EQ(Atk_BuildGround(&g), 0);
  EXPECT_GE(g.pieceCount, 2);
  EXPECT_LE(g.pieceCount, ATK_PIECES_MAX);  // the glyphs follow from 88 on
  for (const auto& row : g.stripTable)
    for (u8 p : row) EXPECT_LT(p, g.pieceCount);
  for (const auto& row : g.shapeTable) {
    bool ended = false;
    for (u8 p : row) {
      if (p == 255) ended = true;
      else {
        EXPECT_FALSE(ended) << "pattern after the end mark";
        EXPECT_LT(p, ATK_STRIP_PATTERNS);
      }
    }
  }
  // Rows the compositor maps codes to are never empty for track shapes.
  for (int s = 0; s < 96; ++s) EXPECT_NE(g.shapeTable[Atk_GroundRow(s)][0], 255) << "shape " << s;
  // Diagonal ground reaches over the border: the edge rows name it.
  EXPECT_EQ(Atk_EdgeRowFromBelow(2), 105);   // falling diagonal below: its top-left end
  EXPECT_EQ(Atk_EdgeRowFromBelow(3), 106);
  EXPECT_EQ(Atk_EdgeRowFromAbove(3), 108);
  EXPECT_EQ(Atk_EdgeRowFromAbove(2), 109);
  EXPECT_EQ(Atk_EdgeRowFromBelow(0), -1);
  EXPECT_EQ(Atk_EdgeRowFromBelow(33), 107);  // both diagonals
}

TEST(GfxgenTrack, BaseFileKeepsMasksAndGlyphsApart) {
  static AtkGround g;
  static GfxBaseFile f;
  ASSERT_EQ(Atk_BuildGround(&g), 0);
  Abs_BuildBase(&g, &f);
  for (int b = 0; b < GFX_BASE_BLOCKS; ++b) EXPECT_EQ(f.eightBit[b], 1);
  for (u8 m : {ATK_MASK_CORE, ATK_MASK_BALLAST, ATK_MASK_RAIL, ATK_MASK_SLEEPER})
    EXPECT_EQ(GfxFile_MapBaseByte(Abs_ByteOfMask(m)), m);
  // Piece n at zoom 1 is picture n; its zoom-2 quarters lie where the
  // compositor looks for them.
  for (int n = 0; n < g.pieceCount; ++n)
    for (int r = 0; r < 16; ++r)
      for (int c = 0; c < 8; ++c) {
        ASSERT_EQ(GfxFile_MapBaseByte(f.pixels[n][r][c]), g.piece1[n][r][c]);
        ASSERT_EQ(GfxFile_MapBaseByte(f.pixels[Abs_Zoom2Picture(n, 0)][r][c]), g.piece2[n][16 + r][c]);
        ASSERT_EQ(GfxFile_MapBaseByte(f.pixels[Abs_Zoom2Picture(n, 3)][r][c]), g.piece2[n][r][8 + c]);
      }
  EXPECT_EQ(Abs_Zoom2Picture(0, 0), 144);
  EXPECT_EQ(Abs_Zoom2Picture(0, 2), 152);
  EXPECT_EQ(Abs_Zoom2Picture(5, 1), 163);
  // Glyphs: bit 2 set on ink, nothing else; code 32 is blank, the arrows not.
  int ink31 = 0;
  for (int k = 0; k < ABS_GLYPHS; ++k)
    for (int r = 0; r < 16; ++r)
      for (int c = 0; c < 8; ++c) {
        u8 v = GfxFile_MapBaseByte(f.pixels[ABS_GLYPH_FIRST + k][r][c]);
        EXPECT_TRUE(v == 0 || (v & 4)) << "glyph " << k;
        if (k == 32) {
          EXPECT_EQ(v, 0);
        }
        if (k == 31 && v) ++ink31;
      }
  EXPECT_GT(ink31, 8);
}

// ---------------------------------------------------------------- vehicles
TEST(GfxgenVehicles, RequiredSetsAndCatalogueFitTheVehicleFile) {
  for (u16 set : {40321, 40320, 40310, 40740, 40510, 20020, 20010, 20001, 6256}) {
    const AvhSet* s = Avh_FindSet(set);
    ASSERT_NE(s, nullptr) << set;
    ASSERT_GE(s->count, 1);
    EXPECT_EQ(s->vehicles[0].index, 0);
  }
  std::set<int> kinds;
  u16 last = 0;
  for (int i = 0; i < Avh_SetCount(); ++i) {
    const AvhSet* s = Avh_Set(i);
    EXPECT_GT(s->number, last) << "sets ascending";
    // Offered under a standard source of the vehicle-set choice, and not
    // under every one.
    EXPECT_NE(0u, s->sources) << s->number;
    EXPECT_EQ(0u, s->sources & ~0x36FFFu) << s->number;
    EXPECT_NE(0x36FFFu, s->sources) << s->number;
    last = s->number;
    ASSERT_LE(s->count, GFX_SET_VEHICLES);
    std::set<int> indexes;
    for (int k = 0; k < s->count; ++k) {
      const AvhVehicle& v = s->vehicles[k];
      kinds.insert(v.kind);
      EXPECT_TRUE(indexes.insert(v.index).second) << "index twice in set " << s->number;
      EXPECT_TRUE(v.length >= 8 && v.length <= 256 && v.length % 2 == 0) << v.name;
      EXPECT_TRUE(v.a >= 2 && v.a <= 14 && v.b >= 4 && v.b <= 16 && v.c >= 2 && v.c <= 14) << v.name;
      for (int m = 0; m < v.markerCount; ++m) {
        EXPECT_LT(v.markers[m].position, v.length) << v.name;
        EXPECT_TRUE(v.markers[m].value >= 4 && v.markers[m].value <= 13) << v.name;
      }
      for (int zoom : kZooms) {
        std::vector<u32> px;
        Avh_Render(&v, zoom, &px);
        u32 want = GfxFile_VehiclePixelCount(v.length, v.a, v.b, v.c, v.flags);
        EXPECT_EQ(px.size(), size_t(want) * size_t(zoom) * size_t(zoom)) << v.name << " zoom " << zoom;
        // The first side view is drawn, and not only in its first row.
        size_t side = size_t(v.length) * v.a * size_t(zoom) * size_t(zoom), drawn = 0;
        for (size_t i = 0; i < side && i < px.size(); ++i) drawn += px[i] != CNV_TRANSPARENT;
        EXPECT_GT(drawn, side / 4) << v.name << " zoom " << zoom;
      }
    }
  }
  for (int k : {AVH_STEAM, AVH_DIESEL_HOOD, AVH_ELECTRIC, AVH_COACH, AVH_BOX, AVH_TANK, AVH_FLAT, AVH_HOPPER,
                AVH_EMU_HEAD, AVH_TRAM_HEAD})
    EXPECT_TRUE(kinds.count(k)) << "kind " << k;
  // The catalogue a user expects: forty sets, two hundred vehicles, every
  // kind drawn by some vehicle.
  int vehicles = 0;
  for (int i = 0; i < Avh_SetCount(); ++i) vehicles += Avh_Set(i)->count;
  EXPECT_GE(Avh_SetCount(), 40);
  EXPECT_GE(vehicles, 200);
  EXPECT_EQ(int(kinds.size()), int(AVH_KINDS));
}

// The vehicle-set dialogs show each set by its language text: every set of
// the catalogue has its name there, the same one the catalogue gives.
TEST(GfxgenVehicles, EverySetIsNamedInTheLanguageFile) {
  Fio_InitBuffers();
  Lng_Init();
  Fio_SetFolderPath(0, Test_DataFolder().c_str());
  ASSERT_EQ(0, Lng_LoadFile(u"orba.lnv", 0));
  for (int i = 0; i < Avh_SetCount(); ++i) {
    const AvhSet* s = Avh_Set(i);
    const wch* text = Lng_GetText(s->textNumber);
    ASSERT_NE(text, nullptr) << s->name;
    std::string name;
    for (const wch* c = text; *c; ++c) name += char(*c);
    EXPECT_EQ(name, s->name) << "text " << s->textNumber;
  }
}

// Each drawing the catalogue names (a kind and a style) is a drawing of its
// own: in the same colours and at the same length, no two of them give the
// same views, so a style is never a recolour. Eighty of them (the catalogue
// had 28 drawings recoloured and lengthened into 150 vehicles).
TEST(GfxgenVehicles, EveryStyleIsADrawingOfItsOwn) {
  std::map<std::pair<int, int>, AvhVehicle> drawings;
  for (int i = 0; i < Avh_SetCount(); ++i)
    for (int k = 0; k < Avh_Set(i)->count; ++k) {
      const AvhVehicle& v = Avh_Set(i)->vehicles[k];
      drawings.emplace(std::make_pair(v.kind, int(v.style)), v);
    }
  EXPECT_GE(drawings.size(), 80u);
  std::map<std::vector<u32>, std::pair<int, int>> seen;
  for (const auto& d : drawings) {
    AvhVehicle v = d.second;
    v.length = 72;
    v.body = Cnv_Rgb(120, 124, 130), v.trim = Cnv_Rgb(180, 40, 40), v.roof = Cnv_Rgb(80, 80, 84);
    v.markerCount = 0;
    std::vector<u32> all;
    for (int view = 0; view < AVH_VIEWS; ++view) {
      std::vector<u32> px;
      int w, h;
      Avh_View(&v, view, 2, &px, &w, &h);
      all.insert(all.end(), px.begin(), px.end());
    }
    const auto r = seen.emplace(all, d.first);
    EXPECT_TRUE(r.second) << "kind " << d.first.first << " style " << d.first.second << " draws like kind "
                          << r.first->second.first << " style " << r.first->second.second;
  }
}

// A vehicle's zoom-2 and zoom-4 views are its zoom-1 view drawn finer, not
// another outline: the compositor swaps them as the user zooms, and a
// picture whose body grows, shifts or loses a part jumps on the screen. Each
// zoom-1 pixel is compared with the block of pixels it stands for.
TEST(GfxgenVehicles, FinerZoomsKeepTheOutlineOfZoomOne) {
  for (int i = 0; i < Avh_SetCount(); ++i)
    for (int k = 0; k < Avh_Set(i)->count; ++k) {
      const AvhVehicle& v = Avh_Set(i)->vehicles[k];
      for (int view = 0; view < AVH_VIEWS; ++view) {
        std::vector<u32> one;
        int w1, h1;
        Avh_View(&v, view, 1, &one, &w1, &h1);
        for (int z : {2, 4}) {
          std::vector<u32> fine;
          int w, h;
          Avh_View(&v, view, z, &fine, &w, &h);
          ASSERT_EQ(w, w1 * z);
          ASSERT_EQ(h, h1 * z);
          int differ = 0, drawn = 0;
          for (int y = 0; y < h1; ++y)
            for (int x = 0; x < w1; ++x) {
              int covered = 0;
              for (int dy = 0; dy < z; ++dy)
                for (int dx = 0; dx < z; ++dx) covered += fine[size_t((y * z + dy) * w + x * z + dx)] != CNV_TRANSPARENT;
              const bool a = one[size_t(y * w1 + x)] != CNV_TRANSPARENT, b = 2 * covered >= z * z;
              drawn += a;
              differ += a != b;
            }
          EXPECT_LE(differ, std::max(3, drawn / 6))
              << Avh_Set(i)->number << "." << k << " view " << view << " zoom " << z << ": " << differ << " of "
              << drawn << " pixels differ";
        }
      }
    }
}

TEST(GfxgenVehicles, SecondSideIsTheMirrorOfTheFirst) {
  const AvhVehicle& v = Avh_FindSet(40740)->vehicles[0];
  std::vector<u32> a, b;
  int w, h, w2, h2;
  Avh_View(&v, AVH_SIDE_1, 2, &a, &w, &h);
  Avh_View(&v, AVH_SIDE_2, 2, &b, &w2, &h2);
  ASSERT_EQ(w, w2);
  ASSERT_EQ(h, h2);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) ASSERT_EQ(a[size_t(y * w + x)], b[size_t(y * w + w - 1 - x)]);
}

// Every view of every vehicle in the buildings' style: each surface bounded
// by a darker shade of itself, and no pixel pure black (the outline of a
// black engine still shows at night). The vehicles were flat fills.
TEST(GfxgenVehicles, EveryViewHasADarkOutlineThatIsNotBlack) {
  for (int i = 0; i < Avh_SetCount(); ++i)
    for (int k = 0; k < Avh_Set(i)->count; ++k) {
      const AvhVehicle& v = Avh_Set(i)->vehicles[k];
      for (int zoom : kZooms) {
        Outline o;
        for (int view = 0; view < AVH_ALL_VIEWS; ++view) {
          if (!Avh_HasView(&v, view)) continue;
          std::vector<u32> px;
          int w, h;
          Avh_View(&v, view, zoom, &px, &w, &h);
          AddOutline(px.data(), w, h, &o);
        }
        EXPECT_EQ(o.black, 0) << v.name << " zoom " << zoom;
        if (zoom == 1) continue;  // too few pixels inward for the edge rule
        ASSERT_GT(o.edges, 0) << v.name << " zoom " << zoom;
        EXPECT_GE(o.darker * 100 / o.edges, 60) << v.name << " zoom " << zoom << ": " << o.darker << " of " << o.edges;
      }
    }
}

// The band under the roof belongs to the insulated wagon in any colour, and
// a box wagon never has it, not even in the insulated wagon's white: the
// pixels that show the body are the same whatever the body's colour.
TEST(GfxgenVehicles, AWagonIsDrawnByItsKindNotByItsColour) {
  const AvhVehicle* insulated = nullptr;
  for (int i = 0; i < Avh_SetCount() && !insulated; ++i)
    for (int k = 0; k < Avh_Set(i)->count; ++k)
      if (Avh_Set(i)->vehicles[k].kind == AVH_INSULATED) insulated = &Avh_Set(i)->vehicles[k];
  ASSERT_NE(insulated, nullptr);
  auto bodyPixels = [&](int kind, u32 body) {
    AvhVehicle v = *insulated;
    v.kind = kind;
    v.body = body;
    std::vector<u32> px;
    int w, h;
    Avh_View(&v, AVH_SIDE_1, 2, &px, &w, &h);
    std::vector<bool> shown;
    for (u32 p : px) shown.push_back(p == body);
    return shown;
  };
  const u32 white = Cnv_Rgb(236, 236, 232), brown = Cnv_Rgb(120, 70, 44);
  EXPECT_EQ(bodyPixels(AVH_BOX, white), bodyPixels(AVH_BOX, brown));
  EXPECT_EQ(bodyPixels(AVH_INSULATED, white), bodyPixels(AVH_INSULATED, brown));
  EXPECT_NE(bodyPixels(AVH_INSULATED, white), bodyPixels(AVH_BOX, white)) << "the band is drawn";
}

// On a curve a train runs from side pictures into top pictures cell by cell.
// Where a vehicle's roof hides its sides from above, a grey top picture
// under a coloured side picture, or a top picture wider than the side
// picture is high, makes the train break at every cell. At zoom 1, the top
// picture of every roofed vehicle shows its body's colour (in any shade) on
// a fifth of its pixels at least, and is at most a column wider than the
// side picture's body is high. Loads, boilers and open wagons are not
// roofed: what lies on top of them is what shows.
TEST(GfxgenVehicles, RoofedVehiclesKeepColourAndWidthFromSideToTop) {
  static const int kRoofed[] = {AVH_DIESEL_CAB, AVH_ELECTRIC,   AVH_COACH,     AVH_BAGGAGE,    AVH_CONTROL_CAR,
                                AVH_RAILCAR,    AVH_BOX,        AVH_BRAKE_VAN, AVH_EMU_HEAD,   AVH_EMU_MIDDLE,
                                AVH_TRAM_HEAD,  AVH_TRAM_MIDDLE, AVH_TRAM_CLASSIC, AVH_BUS,    AVH_GRAIN,
                                AVH_INSULATED};
  auto showsBody = [](u32 p, u32 body) {
    const int pc[3] = {int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255)};
    const int bc[3] = {int(body >> 16 & 255), int(body >> 8 & 255), int(body & 255)};
    const float f = float(pc[0] + pc[1] + pc[2]) / float(std::max(1, bc[0] + bc[1] + bc[2]));
    if (f < 0.6f || f > 1.35f) return false;
    for (int k = 0; k < 3; ++k)
      if (std::fabs(float(pc[k]) - f * float(bc[k])) > 14) return false;
    return true;
  };
  int checked = 0;
  for (int i = 0; i < Avh_SetCount(); ++i)
    for (int k = 0; k < Avh_Set(i)->count; ++k) {
      const AvhVehicle& v = Avh_Set(i)->vehicles[k];
      if (std::find(std::begin(kRoofed), std::end(kRoofed), v.kind) == std::end(kRoofed)) continue;
      ++checked;
      std::vector<u32> side, top;
      int sw, sh, tw, th;
      Avh_View(&v, AVH_SIDE_1, 1, &side, &sw, &sh);
      Avh_View(&v, AVH_TOP_1, 1, &top, &tw, &th);
      int drawn = 0, body = 0;
      for (u32 p : top)
        if (!(p & 0x80000000u)) ++drawn, body += showsBody(p, v.body);
      EXPECT_GE(body * 5, drawn) << v.name << ": " << body << " of " << drawn << " top pixels in the body's colour";
      int rows = 0, columns = 0;
      for (int y = 0; y < sh; ++y) {
        int n = 0;
        for (int x = 0; x < sw; ++x) n += !(side[size_t(y * sw + x)] & 0x80000000u);
        rows += 4 * n > sw;
      }
      for (int x = 0; x < tw; ++x) {
        int n = 0;
        for (int y = 0; y < th; ++y) n += !(top[size_t(y * tw + x)] & 0x80000000u);
        columns += 2 * n > th;
      }
      EXPECT_LE(columns, rows + 1) << v.name << ": top " << columns << " columns wide, side " << rows << " rows high";
    }
  EXPECT_GT(checked, 40);
}

// ---------------------------------------------------------------- the same pixels every run
TEST(GfxgenDeterminism, DrawingTwiceGivesTheSamePixels) {
  for (u32 code : {4096u + 400u, 4096u + 216u, 4096u + 264u}) {
    ApcPicture a, b;
    RenderElement(code, 4, &a);
    RenderElement(code, 4, &b);
    ASSERT_EQ(a.placements.size(), b.placements.size());
    for (size_t i = 0; i < a.placements.size(); ++i) EXPECT_EQ(a.placements[i].px, b.placements[i].px) << code;
  }
  for (u32 code : {51210u, 53760u, 49408u}) {
    ApcPicture a, b;
    RenderSymbol(code, 2, &a);
    RenderSymbol(code, 2, &b);
    ASSERT_EQ(a.placements.size(), b.placements.size());
    for (size_t i = 0; i < a.placements.size(); ++i) EXPECT_EQ(a.placements[i].px, b.placements[i].px) << code;
  }
  static AtkGround g1, g2;
  ASSERT_EQ(Atk_BuildGround(&g1), 0);
  ASSERT_EQ(Atk_BuildGround(&g2), 0);
  EXPECT_EQ(memcmp(&g1, &g2, sizeof g1), 0);
}

// ---------------------------------------------------------------- through the file library
TEST(GfxgenFiles, GeneratedRecordReadsBackUnchanged) {
  Heap_Init();
  Fio_InitBuffers();
  for (int zoom : kZooms) {
    ApcPicture p;
    RenderElement(4096 + 416, zoom, &p);
    GfxElementRecord rec;
    memset(&rec, 0, sizeof rec);
    rec.zoom = u8(zoom);
    rec.flags = 2;
    rec.count = u16(p.placements.size());
    for (size_t i = 0; i < p.placements.size(); ++i) {
      const ApcPlacement& pl = p.placements[i];
      rec.pictures[i] = GfxPicture{i16(pl.layer), i16(pl.x), i16(pl.y), i16(pl.w), i16(pl.h),
                                   const_cast<u32*>(pl.px.data())};
    }
    ASSERT_EQ(Fio_OpenWriteMemory(), 0);
    ASSERT_EQ(GfxFile_WriteElementRecord(&rec), 0);
    ASSERT_EQ(Fio_CloseWrite(), 0);
    u32 size = 0;
    u8* bytes = Fio_TakeWriteMemory(&size);
    ASSERT_NE(bytes, nullptr);
    ASSERT_EQ(Fio_OpenReadMemory(bytes, size), 0);
    GfxElementRecord back;
    ASSERT_EQ(GfxFile_ReadElementRecord(zoom, &back), 0) << "zoom " << zoom;
    Fio_CloseRead();
    Heap_Free(bytes);
    ASSERT_EQ(back.count, rec.count);
    for (int i = 0; i < back.count; ++i) {
      const GfxPicture& q = back.pictures[i];
      EXPECT_EQ(q.x, rec.pictures[i].x);
      EXPECT_EQ(q.y, rec.pictures[i].y);
      ASSERT_EQ(q.width * q.height, rec.pictures[i].width * rec.pictures[i].height);
      for (int k = 0; k < q.width * q.height; ++k) ASSERT_EQ(q.pixels[k], rec.pictures[i].pixels[k]);
    }
    GfxFile_FreeElementRecord(&back);
  }
}

TEST(GfxgenFiles, TheBuildWroteEveryPictureFile) {
  wstr dir = Test_DataFolder();
  for (const char* name : {"orba.gzg", "orba.fx1", "orba.fx2", "orba.fx4", "orba.fw1", "orba.fw2", "orba.fw4",
                           "orba.fzg", "orba.fz2", "orba.fz4", "orba.tbd"})
    EXPECT_TRUE(Test_FileExists(dir + W16(name))) << name;
  Heap_Init();
  Fio_InitBuffers();
  GfxCombinedFile f;
  ASSERT_EQ(GfxFile_LoadCombined((dir + W16("orba.fw2")).c_str(), FOLDER_FULLPATH, "GZX", 2, &f), 0);
  GfxElementRecord rec;
  EXPECT_EQ(GfxFile_ReadCombined(&f, 4096 + 416, 0, 0, 0, &rec), 0);
  GfxFile_FreeElementRecord(&rec);
  EXPECT_EQ(GfxFile_ReadCombined(&f, 416, 0, 0, 0, &rec), 0);
  GfxFile_FreeElementRecord(&rec);
  GfxFile_FreeCombined(&f);
  GfxVehicleSet set;
  ASSERT_EQ(GfxFile_LoadVehicleSet((dir + W16("orba.fzg")).c_str(), FOLDER_FULLPATH, 6256, 0, &set), 0);
  EXPECT_GE(set.count, 1);
  GfxFile_FreeVehicleSet(&set);
}

// The animated pictures and the shipped definitions that cycle through
// them: every picture a step names was built at every zoom, every animated
// code has a definition, every picture differs from the resting one, and
// what each picture draws lies inside the definition's area (the cells
// redrawn when the step changes), so no step leaves pixels behind.
namespace {

struct ShippedDefinition {
  i32 top, height, left, width;
  u32 code;
  std::vector<McsStep> steps;
};

std::vector<ShippedDefinition> ReadShippedDefinitions() {
  const std::vector<u8> bytes = Test_ReadFile(Test_DataFolder() + u"orba.bnm");
  std::vector<wstr> lines(1);
  for (u8 b : bytes) {
    if (b == '\n') lines.emplace_back();
    else if (b != '\r') lines.back() += char16_t(b);
  }
  std::vector<ShippedDefinition> defs;
  size_t i = 0;
  while (i < lines.size()) {
    const wstr& l = lines[i++];
    if (l.empty() || l[0] == u';') continue;
    if (l == u"END") break;
    i32 h[7];
    EXPECT_EQ(0, Mcs_ParseHeader(l.c_str(), 0, h)) << U8(l);
    ShippedDefinition d = {h[0], h[1], h[2], h[3], u32(h[5]), {}};
    for (i32 k = 0; k < h[4] && i < lines.size(); ++k) {
      McsStep st;
      EXPECT_EQ(0, Mcs_ParseStep(lines[i].c_str(), &st)) << U8(lines[i]);
      ++i;
      d.steps.push_back(st);
    }
    defs.push_back(d);
  }
  return defs;
}

}  // namespace

TEST(GfxgenAnimation, ShippedDefinitionsNameBuiltPictures) {
  Heap_Init();
  Fio_InitBuffers();
  const std::vector<ShippedDefinition> defs = ReadShippedDefinitions();
  ASSERT_FALSE(defs.empty());
  std::set<u32> defined;
  for (const ShippedDefinition& d : defs) defined.insert(d.code);
  std::vector<u32> animated(size_t(Aan_ListCodes(nullptr, 0)));
  Aan_ListCodes(animated.data(), int(animated.size()));
  for (u32 code : animated) {
    EXPECT_TRUE(defined.count(code)) << code << " is animated but has no definition";
    EXPECT_TRUE(Asy_HasPicture(code)) << code;
  }
  for (int zoom : {1, 2, 4}) {
    GfxCombinedFile f;
    const wstr name = Test_DataFolder() + u"orba.fx" + char16_t('0' + zoom);
    ASSERT_EQ(0, GfxFile_LoadCombined(name.c_str(), FOLDER_FULLPATH, "GZX", zoom, &f));
    for (const ShippedDefinition& d : defs)
      for (const McsStep& st : d.steps) {
        GfxElementRecord rec;
        EXPECT_EQ(0, GfxFile_ReadCombined(&f, d.code, 0, 0, u32(st.Picture), &rec))
            << d.code << " picture " << st.Picture << " zoom " << zoom;
        GfxFile_FreeElementRecord(&rec);
      }
    // One past the last picture is not there: the store's loader stops
    // at the first missing variant.
    for (u32 code : animated) {
      GfxElementRecord rec;
      EXPECT_EQ(GFXR_NOT_PRESENT, GfxFile_ReadCombined(&f, code, 0, 0, u32(Aan_FrameCount(code) + 1), &rec)) << code;
    }
    GfxFile_FreeCombined(&f);
  }
}

TEST(GfxgenAnimation, EveryPictureDiffersAndStaysInsideItsArea) {
  const std::vector<ShippedDefinition> defs = ReadShippedDefinitions();
  std::vector<u32> animated(size_t(Aan_ListCodes(nullptr, 0)));
  Aan_ListCodes(animated.data(), int(animated.size()));
  for (u32 code : animated) {
    const ShippedDefinition* d = nullptr;
    for (const ShippedDefinition& x : defs)
      if (x.code == code) d = &x;
    ASSERT_NE(nullptr, d) << code;
    const int bottom = d->top + d->height - 1;
    std::vector<std::vector<u32>> seen;
    for (int frame = 0; frame <= Aan_FrameCount(code); ++frame) {
      ApcSpec spec;
      ApcDraw draw = Asy_Prepare(code, &spec);
      ApcPicture pic;
      Aan_SetFrame(frame);
      Apc_Render(&spec, draw, code, 1, &pic);
      Aan_SetFrame(0);
      std::vector<u32> all;
      for (const ApcPlacement& p : pic.placements) {
        if (Apc_IsEmpty(&p)) continue;
        EXPECT_GE(p.x, 32 * d->left) << code << " frame " << frame;
        EXPECT_LE(p.x + p.w, 32 * (d->left + d->width)) << code << " frame " << frame;
        EXPECT_GE(p.y, -16 * bottom) << code << " frame " << frame;
        EXPECT_LE(p.y + p.h, 16 - 16 * d->top) << code << " frame " << frame;
        all.push_back(u32(p.x) << 16 | u32(p.y & 0xFFFF));
        all.insert(all.end(), p.px.begin(), p.px.end());
      }
      for (size_t k = 0; k < seen.size(); ++k) EXPECT_NE(seen[k], all) << code << " frames " << k << " and " << frame;
      seen.push_back(all);
    }
  }
}

// ---------------------------------------------------------------- ways
namespace {

// Calls put(x, y, colour) for every opaque pixel of a picture moved by
// (ox, oy) pixels that falls inside a window of W x H pixels (bottom row
// first).
template <typename Put>
void PutPicture(const ApcPicture& p, int ox, int oy, int W, int H, Put put) {
  for (const ApcPlacement& pl : p.placements)
    for (int r = 0; r < pl.h; ++r)
      for (int c = 0; c < pl.w; ++c) {
        const u32 v = pl.px[size_t(r) * size_t(pl.w) + size_t(c)];
        const int x = pl.x + c + ox, y = pl.y + pl.h - 1 - r + oy;
        if (v == CNV_TRANSPARENT || x < 0 || y < 0 || x >= W || y >= H) continue;
        put(x, y, v);
      }
}

// Three cells of one picture in a row (across) or a column, put together in
// the compositor's order for the middle cell: its own picture, then the
// neighbour after it and, across, the one before it (without neighbours:
// its own picture alone). The middle cell's window, zoom-z pixels, bottom
// row first.
std::vector<u32> ComposeMiddleOfThree(u32 code, int zoom, bool across, bool neighbours) {
  ApcPicture p;
  RenderSymbol(code, zoom, &p);
  const int W = 32 * zoom, H = 16 * zoom;
  std::vector<u32> win(size_t(W * H), CNV_TRANSPARENT);
  // Cell offsets in cells: +1 is to the right, or one row further down.
  for (int k : {0, 1, -1}) {
    if (k != 0 && !neighbours) continue;
    if (!across && k < 0) continue;  // the row above never draws its ground into this cell
    const int ox = across ? k * W : 0, oy = across ? 0 : -k * H;
    PutPicture(p, ox, oy, W, H, [&](int x, int y, u32 v) { win[size_t(y * W + x)] = v; });
  }
  return win;
}

}  // namespace

// A straight way of many cells runs on without a seam: in the middle cell
// of three, put together as the compositor does, the neighbours change no
// pixel of the cell's own picture; and where the surface has a rhythm of its
// own (dashes, setts), each pixel equals the one a dash period further
// along, over the cell borders too.
TEST(GfxgenWays, StraightWaysRunOnOverCellBordersAtEveryZoom) {
  struct Case {
    u32 code;
    bool across, rhythm;
  };
  // Asphalt with its dashed line, narrow, setts, gravel, earth, streets.
  const Case cases[] = {{49408, true, true},   {49409, true, true},   {49410, false, true},
                        {49411, false, true},  {49664, true, true},   {49922, false, false},
                        {50176, true, false},  {52480, true, true},   {52482, false, true},
                        {52560, true, true},   {52562, false, true}};
  for (const Case& cs : cases)
    for (int zoom : kZooms) {
      const std::vector<u32> win = ComposeMiddleOfThree(cs.code, zoom, cs.across, true);
      const std::vector<u32> own = ComposeMiddleOfThree(cs.code, zoom, cs.across, false);
      const int W = 32 * zoom, H = 16 * zoom;
      int drawn = 0, changed = 0, mismatched = 0;
      // Eight ground units along: 8 columns across, 4 rows up a column.
      const int step = cs.across ? 8 * zoom : 4 * zoom;
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
          const int x2 = cs.across ? (x + step) % W : x, y2 = cs.across ? y : (y + step) % H;
          const u32 a = win[size_t(y * W + x)], b = win[size_t(y2 * W + x2)];
          drawn += a != CNV_TRANSPARENT;
          changed += a != own[size_t(y * W + x)];
          mismatched += a != b;
        }
      EXPECT_GT(drawn, W * H / 5) << cs.code << " zoom " << zoom;
      EXPECT_EQ(changed, 0) << cs.code << " zoom " << zoom;
      if (cs.rhythm) {
        EXPECT_EQ(mismatched, 0) << cs.code << " zoom " << zoom;
      }
    }
}

// Platform canopies of a row of cells make one roof: in the middle cell of
// three the neighbours' pictures change none of its pixels (an outline or
// overhang at the roof's ends would show as a seam at every border), and
// the roof stands on posts whose feet lie on the platform below it.
TEST(GfxgenSymbols, PlatformCanopiesRunOnAsOneRoofOnPosts) {
  for (u32 code : {50460u, 50464u, 50468u})
    for (int zoom : kZooms) {
      const std::vector<u32> win = ComposeMiddleOfThree(code, zoom, true, true);
      const std::vector<u32> own = ComposeMiddleOfThree(code, zoom, true, false);
      int changed = 0;
      for (size_t k = 0; k < win.size(); ++k) changed += win[k] != own[k];
      EXPECT_EQ(changed, 0) << code << " zoom " << zoom;
    }
  // The near canopy's posts: a column at each post drawn without a break
  // from the platform's top up to the roof's fascia, at least four units.
  for (int zoom : kZooms) {
    ApcPicture p, bare;
    RenderSymbol(50460, zoom, &p);
    RenderSymbol(50452, zoom, &bare);
    const Frame f = FrameOf(p), g = FrameOf(bare);
    for (int postX : {8, 24}) {
      const int x = postX * zoom;
      // Rows where the canopy picture differs from the bare platform in
      // this column: the post and the roof above it, in one run.
      int first = kNone, last = kNone, gaps = 0;
      for (int y = -8 * zoom; y < 32 * zoom; ++y) {
        const bool differs = f.At(x, y) != g.At(x, y) && Drawn(f.At(x, y));
        if (!differs) {
          if (first != kNone && last == y - 1) ++gaps;
          continue;
        }
        if (first == kNone) first = y;
        last = y;
      }
      ASSERT_NE(first, kNone) << "zoom " << zoom;
      EXPECT_LE(gaps, 1) << "post at " << postX << " zoom " << zoom << ": the roof floats over its post";
      EXPECT_GE(last - first, 8 * zoom) << "post at " << postX << " zoom " << zoom;
    }
  }
}

// Earth banks of a row or a column of cells run on without a seam (the
// neighbours fill in behind a bank's end but change no pixel the cell draws
// itself), and a ramp climbs: the bank it draws at the border where it ends
// is taller than where it starts, and rises on the way.
TEST(GfxgenSymbols, EmbankmentsRunOnAndRampsClimb) {
  struct Case {
    u32 code;
    bool across;
  };
  const Case banks[] = {{55296, true}, {55297, false}, {55300, true}, {55305, false}, {55308, true}};
  for (const Case& cs : banks)
    for (int zoom : kZooms) {
      const std::vector<u32> win = ComposeMiddleOfThree(cs.code, zoom, cs.across, true);
      const std::vector<u32> own = ComposeMiddleOfThree(cs.code, zoom, cs.across, false);
      int changed = 0;
      for (size_t k = 0; k < win.size(); ++k) changed += own[k] != CNV_TRANSPARENT && win[k] != own[k];
      EXPECT_EQ(changed, 0) << cs.code << " zoom " << zoom;
    }
  // Ramps across the cell: the drawn height of each column, from the
  // left border to the right one.
  for (u32 code : {55298u, 55302u, 55306u})
    for (int zoom : kZooms) {
      ApcPicture p;
      RenderSymbol(code, zoom, &p);
      const Frame f = FrameOf(p);
      std::vector<int> height;
      for (int x = 0; x < 32 * zoom; x += zoom) {
        int lo = kNone, hi = kNone;
        for (int y = -8 * zoom; y < 48 * zoom; ++y)
          if (Drawn(f.At(x, y))) {
            if (lo == kNone) lo = y;
            hi = y;
          }
        ASSERT_NE(lo, kNone) << code << " zoom " << zoom << " column " << x;
        height.push_back(hi - lo);
      }
      EXPECT_GE(height.back() - height.front(), 4 * zoom) << code << " zoom " << zoom;
      for (size_t k = 1; k < height.size(); ++k) EXPECT_GE(height[k], height[k - 1] - 1) << code << " zoom " << zoom;
    }
}

namespace {

// The pixels of one sub-picture of a code inside its own cell, bottom row
// first (32z x 16z).
std::vector<u32> PartInCell(u32 code, int part, int zoom) {
  ApcSpec spec;
  u32 drawCode;
  ApcDraw draw = Asy_PreparePart(code, part, &spec, &drawCode);
  ApcPicture p;
  Apc_Render(&spec, draw, drawCode, zoom, &p);
  const int W = 32 * zoom, H = 16 * zoom;
  std::vector<u32> cell(size_t(W * H), CNV_TRANSPARENT);
  for (const ApcPlacement& pl : p.placements)
    for (int r = 0; r < pl.h; ++r)
      for (int c = 0; c < pl.w; ++c) {
        const int x = pl.x + c, y = pl.y + pl.h - 1 - r;
        if (x >= 0 && y >= 0 && x < W && y < H) cell[size_t(y * W + x)] = pl.px[size_t(r) * size_t(pl.w) + size_t(c)];
      }
  return cell;
}

}  // namespace

// Water: the four pictures a lake's cells take by position differ, ripples
// run on over the borders between them, and a shore piece carries the same
// ripples as the open water beside it, so a lake shows no grid of cells.
TEST(GfxgenWater, RipplesRunOverCellBordersAndShoresKeepThem) {
  const u32 open = 54272, shoreTop = 54273;
  for (int zoom : kZooms) {
    const int W = 32 * zoom, H = 16 * zoom;
    std::vector<u32> parts[4];
    for (int k = 0; k < 4; ++k) parts[k] = PartInCell(open, k + 1, zoom);
    for (int a = 0; a < 4; ++a)
      for (int b = a + 1; b < 4; ++b) EXPECT_NE(parts[a], parts[b]) << "parts " << a + 1 << " and " << b + 1;
    // Parts 1 and 2 lie side by side (x parity), 1 above 3 (y parity): a
    // crest on the last column of a cell goes on in the first of the next.
    std::map<u32, int> count;
    for (u32 v : parts[0]) ++count[v];
    u32 water = 0;
    for (const auto& kv : count)
      if (kv.second > count[water]) water = kv.first;
    int across = 0;
    for (int pair = 0; pair < 2; ++pair)
      for (int y = 0; y < H; ++y) {
        const u32 l = parts[2 * pair][size_t(y * W + W - 1)], r = parts[2 * pair + 1][size_t(y * W)];
        across += l != water && l == r;
      }
    EXPECT_GT(across, 0) << "zoom " << zoom;
    // The shore takes the top rows; below them the water is the open water's.
    for (int k = 1; k <= 4; ++k) {
      const std::vector<u32> shore = PartInCell(shoreTop, k, zoom);
      EXPECT_NE(shore, parts[k - 1]);
      for (int y = 0; y < 8 * zoom; ++y)
        for (int x = 0; x < W; ++x)
          ASSERT_EQ(shore[size_t(y * W + x)], parts[k - 1][size_t(y * W + x)]) << "part " << k << " zoom " << zoom;
    }
  }
}

// Each group of sixteen water codes has ripples of its own, so a lake whose
// blocks of two by two cells take different groups shows no repeat every
// two cells; the shore pieces of a group keep that group's open water
// (the compositor draws a cell's inward corners from the shore piece of
// its own group), and no crest runs over the block's outer border, where
// the next block may be of another group and would cut it.
TEST(GfxgenWater, EachGroupHasItsOwnRipplesAndKeepsThemWhole) {
  const u32 first = 54272;
  for (int zoom : kZooms) {
    const int W = 32 * zoom, H = 16 * zoom;
    std::vector<std::vector<u32>> blocks;
    for (u32 group = 0; group < 9; ++group) {
      SCOPED_TRACE(testing::Message() << "group " << group << " zoom " << zoom);
      const u32 open = first + 16 * group;
      std::vector<u32> parts[4];
      for (int k = 0; k < 4; ++k) parts[k] = PartInCell(open, k + 1, zoom);
      std::vector<u32> block;
      for (const auto& p : parts) block.insert(block.end(), p.begin(), p.end());
      for (const auto& other : blocks) EXPECT_NE(block, other);
      blocks.push_back(block);
      std::map<u32, int> count;
      for (u32 v : parts[0]) ++count[v];
      u32 water = 0;
      for (const auto& kv : count)
        if (kv.second > count[water]) water = kv.first;
      for (int k = 0; k < 4; ++k) {
        // The far shore (bit 1) leaves the near half (the rows from 0 on) to
        // the open water.
        const std::vector<u32> shore = PartInCell(open + 1, k + 1, zoom);
        for (int y = 0; y < 8 * zoom; ++y)
          for (int x = 0; x < W; ++x) ASSERT_EQ(shore[size_t(y * W + x)], parts[k][size_t(y * W + x)]) << "part " << k + 1;
      }
      // The right-hand cells' last column against the left-hand cells'
      // first: a crest on both in one row would run round the block.
      for (int pair = 0; pair < 2; ++pair)
        for (int y = 0; y < H; ++y) {
          const u32 l = parts[2 * pair + 1][size_t(y * W + W - 1)], r = parts[2 * pair][size_t(y * W)];
          EXPECT_FALSE(l != water && r != water && l == r) << "row " << y << " of parts " << 2 * pair + 1 << "," << 2 * pair + 2;
        }
    }
  }
}

// Fields and forest lie edge to edge over areas of many cells: every part
// of them covers its whole cell, or the plain ground shows through as a
// grid of seams across the area. Only a forest's edge toward open ground
// in front (parts 3 and 4) lets the meadow reach into its front rows.
TEST(GfxgenArea, FieldsAndForestCoverTheirWholeCell) {
  for (u32 code : {53504u, 53570u, 53590u, 53760u, 53763u})
    for (int zoom : kZooms)
      for (int part = 1; part <= 4; ++part) {
        const std::vector<u32> cell = PartInCell(code, part, zoom);
        const bool edge = code >= 53760u && part >= 3;
        const int W = 32 * zoom, front = edge ? 4 * zoom : 0;
        int open = 0, openInFront = 0;
        for (size_t i = 0; i < cell.size(); ++i)
          if (cell[i] == CNV_TRANSPARENT) ++(int(i) / W < front ? openInFront : open);
        EXPECT_EQ(open, 0) << "code " << code << " part " << part << " zoom " << zoom;
        if (edge) {
          EXPECT_GT(openInFront, 0) << "code " << code << " part " << part << " zoom " << zoom;
        }
      }
}

// A forest's sides and back toward open ground: its edge set carries for
// each a fringe of its floor outside the cell, unbroken along the border,
// ragged, in the floor's own colours along it, leaving the cell to
// its own picture; and outlying trees outside each corner, in front of the
// cell and behind it. The other areas have no edge set.
TEST(GfxgenArea, ForestSidesAndBackEndInARaggedFringe) {
  for (u32 code : {53504u, 54272u, 51200u}) EXPECT_EQ(0, Asy_EdgePartCount(code)) << code;
  for (u32 code : {53760u, 53803u})
    for (int zoom : kZooms) {
      ASSERT_EQ(4, Asy_EdgePartCount(code));
      const int W = 32 * zoom, H = 16 * zoom;
      ApcPicture parts[4];
      for (int part = 1; part <= 4; ++part) {
        ApcSpec spec;
        u32 drawCode;
        ApcDraw draw = Asy_PrepareEdgePart(code, part, &spec, &drawCode);
        Apc_Render(&spec, draw, drawCode, zoom, &parts[part - 1]);
        ASSERT_TRUE(PictureFits(parts[part - 1], zoom)) << code << " part " << part;
        ASSERT_EQ(part <= 2 ? 3u : 2u, parts[part - 1].placements.size()) << code << " part " << part;
      }
      for (int part = 1; part <= 2; ++part) {
        // The colours of the cell's own picture, its floor among them.
        const std::vector<u32> body = PartInCell(code, part, zoom);
        const std::set<u32> floor(body.begin(), body.end());
        for (int side = 0; side < 3; ++side) {
          const auto at = DrawnAt(parts[part - 1].placements[size_t(side)]);
          const std::string what = std::to_string(code) + " part " + std::to_string(part) + " side " +
                                   std::to_string(side) + " zoom " + std::to_string(zoom);
          for (const auto& kv : at) {
            const int x = kv.first.first, y = kv.first.second;
            ASSERT_FALSE(x >= 0 && x < W && y >= 0 && y < H) << what << ": drawn inside the cell at " << x << "," << y;
          }
          // Along the border: the depth of the fringe at each row (sides)
          // or column (back).
          std::set<int> depths;
          int along = 0, likeFloor = 0;
          for (int k = 0; k < (side == 2 ? W : H); ++k) {
            int d = 0;
            auto pixel = [&](int n) {
              return side == 0 ? std::make_pair(-1 - n, k) : side == 1 ? std::make_pair(W + n, k) : std::make_pair(k, H + n);
            };
            while (at.count(pixel(d))) ++d;
            // Half a unit behind is less than a pixel at zoom 1.
            if (side < 2 || zoom > 1) {
              EXPECT_GT(d, 0) << what << ": a gap at " << k;
            }
            depths.insert(d);
            if (!d) continue;
            ++along;
            likeFloor += floor.count(at.at(pixel(0))) ? 1 : 0;
          }
          EXPECT_GE(depths.size(), 3u) << what << ": the fringe runs straight";
          // Bushes stand on it here and there.
          EXPECT_GE(2 * likeFloor, along) << what << ": the fringe is not the forest's floor";
        }
      }
      // The corner trees: left and right of the middle, below the cell's
      // front (part 3) or standing behind its back (part 4).
      for (int part = 3; part <= 4; ++part)
        for (int k = 0; k < 2; ++k) {
          const ApcPlacement& pl = parts[part - 1].placements[size_t(k)];
          EXPECT_EQ(k == 1, pl.x + pl.w / 2 > W / 2) << code << " part " << part << " tree " << k << " zoom " << zoom;
          if (part == 3) {
            EXPECT_LT(pl.y, 0) << code << " tree " << k << " zoom " << zoom;
          } else {
            EXPECT_GE(pl.y, H) << code << " tree " << k << " zoom " << zoom;
          }
        }
    }
}

// A slanted shore (a corner piece cut across) wanders by a hash of its
// water group instead of running ruler-straight: the sand of the same piece
// differs from group to group, every zoom, while the border depths the
// test below checks stay put.
TEST(GfxgenWater, SlantedShoresWanderByGroup) {
  const u32 first = 54272;
  for (int zoom : kZooms)
    for (int part = 3; part <= 4; ++part)
      for (u32 k : {5u, 6u, 9u, 10u}) {
        std::set<std::vector<bool>> shapes;
        for (u32 group = 0; group < 7; ++group) {
          std::vector<bool> sand;
          for (u32 v : PartInCell(first + 16 * group + k, part, zoom))
            sand.push_back(Drawn(v) && int((v >> 16) & 255) > int(v & 255) + 30);
          shapes.insert(sand);
        }
        EXPECT_GE(shapes.size(), 3u) << "piece " << k << " part " << part << " zoom " << zoom;
      }
}

// Shores: a water piece names its sides of shore in the bits of its index
// (1 far, 2 near, 4 left, 8 right). The water's edge swings across the cell
// but meets the cell border at one depth for every piece and every part,
// so a straight shore runs on into the next piece or a corner; where two
// sides of shore meet, water and sand turn round a curve: the ground shows
// in the very corner and the water keeps clear of where two straight strips
// would cross.
TEST(GfxgenWater, ShoresCurveAcrossTheCellAndJoinAtItsBorders) {
  const u32 first = 54272;
  for (int zoom : kZooms) {
    const int W = 32 * zoom, H = 16 * zoom;
    std::set<u32> water;
    for (int part = 1; part <= 4; ++part)
      for (u32 v : PartInCell(first, part, zoom)) water.insert(v);
    // The shallows along a shore are water too: the blue tones of the
    // shore pieces (the sand is yellow).
    for (int part = 1; part <= 4; ++part)
      for (u32 k = 1; k < 16; ++k)
        for (u32 v : PartInCell(first + k, part, zoom))
          if (Drawn(v) && int(v & 255) > int((v >> 16) & 255) + 40) water.insert(v);
    // Pixels from the side's edge inward to the first water pixel, at
    // position `at` along the side (bottom row first, columns from the left).
    auto depth = [&](const std::vector<u32>& px, int side, int at) {
      const int n = side < 2 ? H : W;
      for (int d = 0; d < n; ++d) {
        const int x = side < 2 ? at : side == 2 ? d : W - 1 - d, y = side == 0 ? H - 1 - d : side == 1 ? d : at;
        if (water.count(px[size_t(y * W + x)])) return d;
      }
      return n;
    };
    // A corner piece cut across (parts 3 and 4 of a piece with shore on two
    // sides that meet) meets the border on its slant, which steps two
    // columns a row: within two pixels.
    std::set<int> borderDepth[4], cutDepth[4];
    for (int part = 1; part <= 4; ++part)
      for (int k = 1; k < 16; ++k) {
        const std::vector<u32> px = PartInCell(first + u32(k), part, zoom);
        const bool cut = part >= 3 && (k & 3) && (k & 3) != 3 && (k & 12) && (k & 12) != 12;
        for (int side = 0; side < 4; ++side) {
          if (!(k & (1 << side))) continue;
          // The ends of the side whose crossing side has no shore.
          const int length = side < 2 ? W : H;
          const int lowEnd = side < 2 ? 4 : 2, highEnd = side < 2 ? 8 : 1;  // left, right / near, far
          std::set<int>& ends = cut ? cutDepth[side] : borderDepth[side];
          if (!(k & lowEnd)) ends.insert(depth(px, side, 0));
          if (!(k & highEnd)) ends.insert(depth(px, side, length - 1));
          if (k == (1 << side) && zoom >= 2) {
            std::set<int> along;
            for (int at = 0; at < length; ++at) along.insert(depth(px, side, at));
            EXPECT_GT(along.size(), 2u) << "a straight shore, side " << side << " part " << part << " zoom " << zoom;
          }
        }
        for (int farNear = 0; farNear < 2; ++farNear)
          for (int leftRight = 2; leftRight < 4; ++leftRight) {
            if (!(k & (1 << farNear)) || !(k & (1 << leftRight))) continue;
            const int cx = leftRight == 2 ? 0 : W - 1, cy = farNear == 0 ? H - 1 : 0;
            EXPECT_EQ(px[size_t(cy * W + cx)], CNV_TRANSPARENT) << "corner of " << k << " part " << part << " zoom " << zoom;
            // 7.5 units in from the side, 3.75 from the far or near edge.
            const int ix = leftRight == 2 ? 15 * zoom / 2 : W - 1 - 15 * zoom / 2;
            const int iy = farNear == 1 ? 15 * zoom / 4 : H - 1 - 15 * zoom / 4;
            EXPECT_EQ(water.count(px[size_t(iy * W + ix)]), 0u) << "inside the corner of " << k << " part " << part << " zoom " << zoom;
            if (!cut) continue;
            // Cut across, the sand stays inside the diagonal through the
            // cell's other corners: on the dry sides' border lines it shows
            // only at their ends, so none is cut off by the dry cells beside.
            int onFar = 0, onSide = 0;
            for (int x = 0; x < W; ++x) onFar += px[size_t(cy * W + x)] != CNV_TRANSPARENT;
            for (int y = 0; y < H; ++y) onSide += px[size_t(y * W + cx)] != CNV_TRANSPARENT;
            EXPECT_LE(onFar, 2 * zoom) << "far or near border of " << k << " part " << part << " zoom " << zoom;
            EXPECT_LE(onSide, zoom) << "left or right border of " << k << " part " << part << " zoom " << zoom;
          }
      }
    for (int side = 0; side < 4; ++side) {
      ASSERT_EQ(borderDepth[side].size(), 1u) << "side " << side << " zoom " << zoom;
      EXPECT_GT(*borderDepth[side].begin(), 0) << "side " << side << " zoom " << zoom;
      ASSERT_FALSE(cutDepth[side].empty());
      for (int d : cutDepth[side]) EXPECT_LE(std::abs(d - *borderDepth[side].begin()), 2) << "cut, side " << side << " zoom " << zoom;
    }
  }
}

namespace {

// A piece of way on the grid: cell column, row (rows count downward) and
// the picture code.
struct WayCell {
  int cx, cy;
  u32 code;
};

// The pixels of one cell's window (zoom z, bottom row first): with
// `compositor`, only the pictures the compositor draws there for ground
// pictures (the cell's own, then its row, then the rows below), a pixel
// that one of them paints over in another colour counted in *clash; else
// every picture of the piece that reaches into the window.
std::vector<u32> WayWindow(const std::vector<WayCell>& cells, int wx, int wy, int zoom, bool compositor,
                           int* clash) {
  static const int order[][2] = {{0, 0}, {1, 0}, {-1, 0}, {1, 1}, {-1, 1}, {0, 1},
                                 {1, 2}, {-1, 2}, {0, 2}, {1, 3}, {-1, 3}, {0, 3}};
  const int W = 32 * zoom, H = 16 * zoom;
  std::vector<u32> win(size_t(W * H), CNV_TRANSPARENT);
  for (const auto& o : order)
    for (const WayCell& wc : cells) {
      const bool inOrder = wc.cx == wx + o[0] && wc.cy == wy + o[1];
      if (compositor ? !inOrder : (o[0] || o[1])) continue;
      static std::map<std::pair<u32, int>, ApcPicture> drawn;
      const auto key = std::make_pair(wc.code, zoom);
      if (!drawn.count(key)) RenderSymbol(wc.code, zoom, &drawn[key]);
      const ApcPicture& p = drawn[key];
      const int ox = (wc.cx - wx) * W, oy = (wy - wc.cy) * H;
      PutPicture(p, ox, oy, W, H, [&](int x, int y, u32 v) {
        u32& t = win[size_t(y * W + x)];
        if (compositor && t != CNV_TRANSPARENT && t != v) ++*clash;
        if (compositor || t == CNV_TRANSPARENT) t = v;
      });
    }
  return win;
}

}  // namespace

// Ways of several cells join as one: around every cell of a diagonal, a
// bend and a junction, what the compositor draws into each window (the row
// above never draws its ground there) is the whole of the way, and no two
// pictures give one pixel different colours.
TEST(GfxgenWays, DiagonalsBendsAndJunctionsJoinInEveryWindow) {
  const std::vector<WayCell> pieces[] = {
      {{0, 3, 49426}, {1, 2, 49426}, {2, 1, 49426}, {3, 0, 49426}},  // rising to the right
      {{0, 0, 49427}, {1, 1, 49427}, {2, 2, 49427}, {3, 3, 49427}},  // falling to the right
      {{0, 1, 49408}, {1, 1, 49412}, {1, 2, 49410}, {1, 3, 49410}},  // a straight into a bend down
      {{0, 1, 52480}, {1, 1, 52488}, {2, 1, 52480}, {1, 0, 52482}, {1, 2, 52482}},  // streets crossing
      {{0, 2, 49408}, {1, 2, 49477}, {2, 1, 49426}, {3, 0, 49426}},  // an eighth curve into a diagonal
  };
  int n = 0;
  for (const auto& piece : pieces) {
    ++n;
    for (int zoom : kZooms)
      for (int wy = 0; wy <= 3; ++wy)
        for (int wx = 0; wx <= 3; ++wx) {
          int clash = 0;
          const std::vector<u32> ideal = WayWindow(piece, wx, wy, zoom, false, &clash);
          const std::vector<u32> shown = WayWindow(piece, wx, wy, zoom, true, &clash);
          EXPECT_EQ(clash, 0) << "piece " << n << " zoom " << zoom << " cell " << wx << "," << wy;
          int missing = 0;
          for (size_t i = 0; i < ideal.size(); ++i) missing += ideal[i] != shown[i];
          EXPECT_EQ(missing, 0) << "piece " << n << " zoom " << zoom << " cell " << wx << "," << wy;
        }
  }
}

namespace {

std::u16string U16(const char* s) {
  std::u16string out;
  for (; *s; ++s) out += char16_t(u8(*s));
  return out;
}

}  // namespace

// Every shipped vehicle shows texts of its own: the language texts after its
// set's name hold, five per vehicle in the set's order, its name first and
// then its type, length, power and remarks; no set's block reaches the next.
TEST(GfxgenVehicles, EveryShippedVehicleHasItsOwnTextsBesideItsSetsName) {
  ASSERT_EQ(0, Test_LoadTexts());
  ASSERT_EQ(0, Lng_LoadFile(u"orba.lnv", 0));
  std::set<u32> blocks;
  for (int k = 0; k < Avh_SetCount(); ++k) {
    const AvhSet* s = Avh_Set(k);
    SCOPED_TRACE(s->name);
    EXPECT_TRUE(blocks.insert(s->textNumber / AVH_SET_TEXTS).second) << "two sets share a block of texts";
    EXPECT_EQ(U16(s->name), std::u16string(Lng_GetText(s->textNumber)));
    ASSERT_LE(1 + 5 * u32(s->count), u32(AVH_SET_TEXTS));
    for (u32 i = 0; i < s->count; ++i) {
      const u32 own = s->textNumber + 1 + 5 * i;
      EXPECT_EQ(U16(s->vehicles[i].name), std::u16string(Lng_GetText(own))) << i;
      for (u32 t = 1; t < 5; ++t) EXPECT_GT(Lng_GetTextLength(own + t), 1u) << i << " text " << t;
    }
    EXPECT_EQ(0u, Lng_GetTextLength(s->textNumber + 1 + 5 * u32(s->count))) << "a text behind the last vehicle";
  }
}
