// The graphic editor's portable core: view addressing, painting, colour
// classes, texts, undo, the run writer, the element and vehicle writers read
// back through the graphics store, the bitmap decode, mirror and reduce.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dialogs/fzged.h"
#include "platform/fio.h"
#include "platform/heap.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/os.h"
#include "platform/str.h"
#include "render/disp.h"
#include "render/font.h"
#include "render/gfx.h"
#include "render/gfxfile.h"
#include "render/pal.h"
#include "render/preview.h"
#include "render/vehicles.h"
#include "tests/gfx_fixture.h"
#include "tests/test_util.h"

namespace {

// Each test starts with no last message, and TearDown frees the editor buffer. Tests that open the
// editor more than once free the buffer themselves between openings, because Open expects every
// allocation to succeed.
struct FzgEd : ::testing::Test {
  static void SetUpTestSuite() { Fio_InitBuffers(); }
  void SetUp() override { Msg_ResetLast(); }
  void TearDown() override { FzgEd_FreeBuffer(); }
  // ASSERT_EQ inside a helper ends only the helper when it fails, not the calling test, though the
  // failure is still recorded. The kind and the zoom (1, 2 or 4 here) decide the buffer layout and
  // how many buffer pixels make one graphic pixel.
  void Open(int kind, int zoom) { ASSERT_EQ(0, FzgEd_AllocBuffer(kind, zoom)); }
};

// ---------------------------------------------------------------- views

// The side view labelled "facing left" edits the side picture the trains
// and the composition dialog draw facing left (side 1, loaded into the upper
// view 283), the one labelled "facing right" side 2 (view 282).
TEST_F(FzgEd, EachSideViewEditsThePictureDrawnFacingItsWay) {
  // A view comes back only for a single side flag; no flag and both flags together give 0.
  EXPECT_EQ(283, FzgEd_SideViewFacing(MAP_VEH_LEFT));
  EXPECT_EQ(282, FzgEd_SideViewFacing(MAP_VEH_RIGHT));
  EXPECT_EQ(0, FzgEd_SideViewFacing(0));
  EXPECT_EQ(0, FzgEd_SideViewFacing(MAP_VEH_LEFT | MAP_VEH_RIGHT));
}

// The expected indices show the vehicle layout. Views 283 and 282 are 1024 wide and 56 rows high,
// and each is followed by a block of the same size for its double-length continuation, so 282
// starts at 2 * 57344 = 114688. The top views 284 and 285 are 64 wide with 512 rows, each followed
// by a continuation (32768 pixels each). The end views from 286 on take 64 * 56 = 3584 each, so
// 289 starts at 360448 + 3 * 3584 = 371200. The second copy of a side view lies 374784 further on,
// past all the views.
TEST_F(FzgEd, PixelAddressesOfEveryView) {
  Open(FZG_KIND_VEHICLE, 4);
  g_fzg.length = 160;
  g_fzg.extraViews = 1;  // views 288 and 289 hold pixels
  struct Case {
    int dbl, view;
    i32 x, y;
    int layer;
    i64 at;  // pixel index, -1 none
  } cases[] = {
      {0, 283, 0, 0, 0, 0},
      {0, 283, 1023, 55, 0, 55 * 1024 + 1023},
      {0, 283, 1024, 0, 0, -1},
      {0, 283, 0, 56, 0, -1},
      {0, 282, 3, 2, 0, 114688 + 2 * 1024 + 3},
      {0, 282, 3, 2, 1, 114688 + 2 * 1024 + 3 + 374784},
      {0, 284, 63, 511, 0, 229376 + 511 * 64 + 63},
      {0, 284, 64, 0, 0, -1},
      {0, 284, 0, 0, 1, -1},  // only the side views have a second copy
      {0, 285, 1, 1, 0, 294912 + 65},
      {0, 286, 0, 0, 0, 360448},
      {0, 289, 63, 55, 0, 371200 + 55 * 64 + 63},
      {0, 281, 0, 0, 0, -1},
      // Double length: past L the side views continue in their own rows,
      // past L/2 the top views.
      {1, 283, 159, 0, 0, 159},
      {1, 283, 160, 0, 0, 57344},
      {1, 282, 161, 1, 0, 172032 + 1024 + 1},
      {1, 284, 0, 80, 0, 262144},
      {1, 285, 2, 81, 0, 327680 + 64 + 2},
      {1, 284, 0, 1023, 0, -1},  // the continuation ends with its rows
  };
  // doubleLength is a shared global set for each case. With length 160, side-view x 160 wraps to
  // column 0 of the continuation rows (57344 for 283). x 161, y 1 in view 282 gives 172032 + 1024
  // + 1. In the top views y 80 (half the length) wraps to the continuation's first row, and y 1023
  // lies past it.
  for (const Case& c : cases) {
    g_fzg.doubleLength = c.dbl;
    const u32* p = FzgEd_PixelAddress(c.view, c.x, c.y, c.layer);
    // A null address is written as -1, so the table can list the cases that have no pixel.
    EXPECT_EQ(c.at, p ? i64(p - g_fzg.buffer) : -1) << c.view << " " << c.x << "," << c.y << " dbl " << c.dbl;
  }
  // View 281 has no pixels, so reading it gives the transparent value. Writing at x 2000, past the
  // columns of 283, returns 2.
  EXPECT_EQ(FZG_TRANSPARENT, FzgEd_GetPixel(281, 0, 0, 0));
  EXPECT_EQ(2, FzgEd_SetPixel(nullptr, 283, 2000, 0, 5, 0));
}

// An element plane is 384 columns (x -128 to 255) by 448 rows (y -64 to 383), 172032 pixels,
// stored from the lowest y upwards. So (255, 383) is (383 + 64) * 384 + (255 + 128), and (0, 0) in
// plane 2 is 2 * 172032 + 64 * 384 + 128. Plane 5, x -129 and y 384 have no address.
TEST_F(FzgEd, ElementPlanesAndBounds) {
  Open(FZG_KIND_ELEMENT, 4);
  struct Case {
    i32 x, y;
    int plane;
    i64 at;
  } cases[] = {
      {-128, -64, 0, 0}, {255, 383, 0, 447 * 384 + 383}, {0, 0, 2, 2 * 172032 + 64 * 384 + 128},
      {-129, 0, 0, -1},  {0, 384, 0, -1},                {0, 0, 5, -1},
  };
  for (const Case& c : cases) {
    const u32* p = FzgEd_PixelAddress(282, c.x, c.y, c.plane);
    EXPECT_EQ(c.at, p ? i64(p - g_fzg.buffer) : -1) << c.x << "," << c.y;
  }
  FzgRange r;
  // In the element editor only view 282 gets its range filled, with 0; view 283 returns 1.
  EXPECT_EQ(1, FzgEd_ViewBounds(FZG_KIND_ELEMENT, 283, &r)) << "the element editor has one view";
  ASSERT_EQ(0, FzgEd_ViewBounds(FZG_KIND_ELEMENT, 282, &r));
  EXPECT_EQ(-128, r.x0);
  EXPECT_EQ(383, r.y1);
}

// For both kinds at zoom 2, a pixel mapped to the screen and back, one screen pixel inside its
// square, must give the same pixel. The element editor is tried only in view 282. The 4000 x 4000
// window keeps every case away from an edge.
TEST_F(FzgEd, ScreenPointsAndPixelsAgree) {
  for (int kind : {FZG_KIND_VEHICLE, FZG_KIND_ELEMENT}) {
    Open(kind, 2);
    struct Case {
      int view;
      i32 x, y, scroll;
    } cases[] = {{282, 10, 20, 0}, {282, 40, 30, 8}, {284, 5, 100, 16}, {286, 3, 7, 0}};
    for (const Case& c : cases) {
      if (kind == FZG_KIND_ELEMENT && c.view != 282) continue;
      i32 sx, sy, x, y;
      ASSERT_EQ(0, FzgEd_PixelToScreen(c.view, c.x, c.y, c.scroll, 4000, 4000, &sx, &sy)) << c.view;
      // Adding 1 tests a point inside the square rather than its corner, so a mapping that rounds
      // wrongly at the square's edge would fail here.
      ASSERT_EQ(0, FzgEd_ScreenToPixel(c.view, sx + 1, sy + 1, c.scroll, 4000, 4000, &x, &y));
      EXPECT_EQ(c.x, x) << kind << " " << c.view;
      EXPECT_EQ(c.y, y) << kind << " " << c.view;
    }
    FzgEd_FreeBuffer();
  }
  // In a 100 x 100 window pixel 0 of view 283 lands at screen x 2. A pixel whose square would
  // reach the right edge less one screen pixel is refused with 1. So is a pixel before the scroll
  // offset (x 3 with scroll 4).
  Open(FZG_KIND_VEHICLE, 2);
  i32 sx, sy;
  EXPECT_EQ(0, FzgEd_PixelToScreen(283, 0, 0, 0, 100, 100, &sx, &sy));
  EXPECT_EQ(2, sx);
  EXPECT_EQ(1, FzgEd_PixelToScreen(283, 49, 0, 0, 100, 100, &sx, &sy)) << "reaches the right edge less 1";
  EXPECT_EQ(1, FzgEd_PixelToScreen(283, 3, 0, 4, 100, 100, &sx, &sy)) << "before the scroll offset";
}

// ---------------------------------------------------------------- painting and colours

TEST_F(FzgEd, PaintingCoversOneGraphicPixelPerZoom) {
  // A paint fills the whole graphic pixel around the click. A graphic pixel is 4 / zoom buffer
  // pixels, and the square starts at the click rounded down to that grain. At zoom 1, (5, 6) fills
  // 4..7 x 4..7; at zoom 2 it fills 4..5 x 6..7; at zoom 4 only (5, 6).
  struct Case {
    int zoom;
    i32 x, y;
    i32 x0, y0, side;
  } cases[] = {{1, 5, 6, 4, 4, 4}, {2, 5, 6, 4, 6, 2}, {4, 5, 6, 5, 6, 1}};
  for (const Case& c : cases) {
    Open(FZG_KIND_VEHICLE, c.zoom);
    g_fzg.primary = 0x123456;
    ASSERT_EQ(0, FzgEd_Paint(nullptr, 286, c.x, c.y, FZG_LEFT));
    int painted = 0;
    for (i32 y = 0; y < 16; ++y)
      for (i32 x = 0; x < 16; ++x) {
        // Scanning all 16 x 16 pixels catches both a missing pixel inside the square and a stray
        // one outside it.
        const int inside = x >= c.x0 && x < c.x0 + c.side && y >= c.y0 && y < c.y0 + c.side;
        painted += FzgEd_GetPixel(286, x, y, 0) == 0x123456u;
        EXPECT_EQ(inside, FzgEd_GetPixel(286, x, y, 0) == 0x123456u) << "zoom " << c.zoom << " " << x << "," << y;
      }
    EXPECT_EQ(c.side * c.side, painted);
    // A paint that changes pixels stores one undo snapshot and sets the modified flag.
    // FzgEd_ModifiedFlag with 0 reads the flag, and with 2 clears it, as the check after the
    // repaint shows.
    EXPECT_EQ(1, FzgEd_UndoCount());
    EXPECT_EQ(1, FzgEd_ModifiedFlag(nullptr, 0));
    // The same colour again: no snapshot, nothing modified.
    FzgEd_ModifiedFlag(nullptr, 2);
    // Painting the colour already there returns 1. The snapshot count stays at 1 and the flag
    // stays cleared.
    EXPECT_EQ(1, FzgEd_Paint(nullptr, 286, c.x, c.y, FZG_LEFT));
    EXPECT_EQ(1, FzgEd_UndoCount());
    EXPECT_EQ(0, FzgEd_ModifiedFlag(nullptr, 0));
    FzgEd_FreeBuffer();
  }
}

// The middle button's colour is the per-channel average of primary and secondary: 0x10/0x30,
// 0x20/0x50 and 0x30/0x70 give 0x203850. Once the secondary is transparent there is no middle
// colour, and a middle-button paint returns 1 and leaves the pixel alone.
TEST_F(FzgEd, ButtonsPaintTheirColoursAndNoColourPaintsNothing) {
  Open(FZG_KIND_VEHICLE, 4);
  g_fzg.primary = 0x00102030;
  g_fzg.secondary = 0x00305070;
  EXPECT_EQ(0x00203850u, FzgEd_ButtonColour(FZG_MIDDLE));
  ASSERT_EQ(0, FzgEd_Paint(nullptr, 283, 1, 50, FZG_RIGHT));
  EXPECT_EQ(0x00305070u, FzgEd_GetPixel(283, 1, 50, 0));
  g_fzg.secondary = FZG_TRANSPARENT;
  EXPECT_EQ(FZG_NO_COLOUR, FzgEd_ButtonColour(FZG_MIDDLE));
  EXPECT_EQ(1, FzgEd_Paint(nullptr, 283, 2, 50, FZG_MIDDLE));
  EXPECT_EQ(FZG_TRANSPARENT, FzgEd_GetPixel(283, 2, 50, 0));
  // Ctrl takes a pixel as a colour, whole when it is special.
  FzgEd_PickColour(283, 1, 50, FZG_LEFT);
  // Picking copies the clicked pixel into the button's colour. The never-painted (9, 9) passes the
  // transparent value through unchanged.
  EXPECT_EQ(0x00305070u, g_fzg.primary);
  FzgEd_PickColour(283, 9, 9, FZG_LEFT);
  EXPECT_EQ(FZG_TRANSPARENT, g_fzg.primary);
}

// Averaging works on the RGB bytes only and rounds down: 0x00 and 0xFF give 0x7F, and 0x10 with
// 0x11 gives 0x10. 0x40000010 with 0x20 loses the class byte and gives 0x18. A transparent or
// darken value on either side gives no colour.
TEST_F(FzgEd, AveragesAndSanitizedValues) {
  struct Avg {
    u32 a, b, out;
  } avgs[] = {{0x000000, 0xFFFFFF, 0x7F7F7F},
              {0x00102030, 0x00112131, 0x00102030},
              {0x40000010, 0x00000020, 0x18},
              {FZG_TRANSPARENT, 0x10, FZG_NO_COLOUR},
              {0x10, FZG_DARKEN, FZG_NO_COLOUR}};
  for (const Avg& c : avgs) EXPECT_EQ(c.out, FzgEd_AveragePixel(c.a, c.b)) << std::hex << c.a << " " << c.b;
  struct San {
    u32 in, out;
  } sans[] = {{0x00ABCDEF, 0x00ABCDEF}, {0x51ABCDEF, 0x51ABCDEF}, {0x66000001, 0x66000001},
              {0xC0000005, 0x00000005}, {0x12345678, 0x00345678}, {0x63000001, 0x00000001},
              {FZG_TRANSPARENT, FZG_TRANSPARENT}, {FZG_BACKGROUND, FZG_BACKGROUND}, {0x80000123, FZG_TRANSPARENT}};
  // Sanitizing keeps class bytes 0x00, 0x51 and 0x66 and the special values. It zeroes the class
  // bytes 0xC0, 0x12 and 0x63 but keeps their RGB, and turns 0x80000123 into transparent.
  for (const San& c : sans) EXPECT_EQ(c.out, FzgEd_SanitizePixel(c.in)) << std::hex << c.in;
}

// Radios from 430 on act on the secondary colour, the rest on the primary. Each case also checks
// that the new colour maps back to the same radio. 410 clears the class byte, 415 sets 0x51, 421
// turns class 0x60 into 0x66 with the RGB kept, and 413 on a transparent colour gives 0x40000000.
TEST_F(FzgEd, ColourRadiosSetTheClassAndKeepTheRgb) {
  Open(FZG_KIND_ELEMENT, 4);
  struct Case {
    int radio;
    u32 before, after;
  } cases[] = {
      {410, 0x50ABCDEF, 0x00ABCDEF}, {411, 0x00ABCDEF, FZG_TRANSPARENT}, {412, 0x00ABCDEF, FZG_DARKEN},
      {415, 0x00ABCDEF, 0x51ABCDEF}, {421, 0x60ABCDEF, 0x66ABCDEF},      {422, 0x00ABCDEF, FZG_BACKGROUND},
      {413, FZG_TRANSPARENT, 0x40000000}, {433, 0x00ABCDEF, 0x40ABCDEF},
  };
  for (const Case& c : cases) {
    u32& colour = c.radio >= 430 ? g_fzg.secondary : g_fzg.primary;
    colour = c.before;
    FzgEd_SetClassRadio(c.radio);
    EXPECT_EQ(c.after, colour) << c.radio;
    EXPECT_EQ(c.radio, FzgEd_RadioOfColour(FZG_KIND_ELEMENT, colour, c.radio >= 430)) << c.radio;
  }
  u32 v = 1;
  // In the vehicle editor radio 422 gives class 0 with result 0, not the background marker. Radios
  // 423 and 429 are refused with 1.
  ASSERT_EQ(0, FzgEd_ClassOfRadio(FZG_KIND_VEHICLE, 422, &v));
  EXPECT_EQ(0u, v) << "the background marker is the element editor's";
  EXPECT_EQ(1, FzgEd_ClassOfRadio(FZG_KIND_VEHICLE, 423, &v));
  EXPECT_EQ(1, FzgEd_ClassOfRadio(FZG_KIND_VEHICLE, 429, &v));
}

// Row 0 alternates 0x22 and 0x11 from x 0. A replace changes only selected pixels (columns 2 to 5)
// that hold the clicked value, 0x11 at x 3. So x 3 and x 5 become 0x33, while x 1 and x 7, also
// 0x11 but outside, stay.
TEST_F(FzgEd, ReplaceChangesOnlyTheClickedValueInTheSelection) {
  Open(FZG_KIND_VEHICLE, 4);
  for (i32 x = 0; x < 8; ++x) *FzgEd_PixelAddress(286, x, 0, 0) = x % 2 ? 0x11 : 0x22;
  g_fzg.primary = 0x33;
  // The selection holds columns 2..5 of row 0.
  FzgEd_SetSelectionCorner(286, 2, 0, FZG_LEFT);
  ASSERT_EQ(1, FzgEd_SetSelectionCorner(286, 5, 0, FZG_RIGHT));
  ASSERT_EQ(0, FzgEd_ReplaceColour(nullptr, 286, 3, 0, FZG_LEFT));
  const u32 expect[8] = {0x22, 0x11, 0x22, 0x33, 0x22, 0x33, 0x22, 0x11};
  for (i32 x = 0; x < 8; ++x) EXPECT_EQ(expect[x], FzgEd_GetPixel(286, x, 0, 0)) << x;
  EXPECT_EQ(1, FzgEd_ReplaceColour(nullptr, 286, 3, 0, FZG_LEFT)) << "the clicked pixel has the colour already";
  // One undo restores both replaced pixels, so a replace is a single snapshot.
  FzgEd_Undo(nullptr);
  EXPECT_EQ(0x11u, FzgEd_GetPixel(286, 3, 0, 0));
  EXPECT_EQ(0x11u, FzgEd_GetPixel(286, 5, 0, 0));
}

// At zoom 1 the corners round outward to whole 4-pixel blocks: x 5 starts at 4, x 9 ends at 11, y
// 1 starts at 0 and y 6 ends at 7. Here the right-button corner is set first, and the second call
// completes the selection with 1.
TEST_F(FzgEd, SelectionCornersRoundToGraphicPixels) {
  Open(FZG_KIND_VEHICLE, 1);
  FzgEd_SetSelectionCorner(286, 9, 6, FZG_RIGHT);
  EXPECT_EQ(1, FzgEd_SetSelectionCorner(286, 5, 1, FZG_LEFT));
  FzgRange r;
  ASSERT_EQ(0, FzgEd_Selection(286, &r));
  EXPECT_EQ(4, r.x0);
  EXPECT_EQ(0, r.y0);
  EXPECT_EQ(11, r.x1);
  EXPECT_EQ(7, r.y1);
  // A selection belongs to one view. Another view reports none with 1. A corner set there returns
  // 0 and drops the old selection, so the size text becomes ---.
  EXPECT_EQ(1, FzgEd_Selection(287, &r)) << "another view has none";
  EXPECT_EQ(0, FzgEd_SetSelectionCorner(287, 0, 0, FZG_LEFT)) << "a corner in another view starts afresh";
  wch size[64], corners[64];
  FzgEd_FormatSelection(size, corners, 64);
  EXPECT_EQ(std::u16string(u"---"), size);
}

// The measure text ends with the count in graphic pixels and its length in mm. 40 buffer pixels
// are 10 graphic pixels at zoom 1 and 20 at zoom 2, both 4670 mm (467 and 233.5 mm each). At zoom
// 4, 8 pixels are 934 mm.
TEST_F(FzgEd, MeasurementTexts) {
  struct Case {
    int zoom;
    i32 v;
    const char16_t* tail;
  } cases[] = {{1, 40, u" = 10 (= 4670 mm)"}, {2, 40, u" = 20 (= 4670 mm)"}, {4, 8, u" = 8 (= 934 mm)"}};
  for (const Case& c : cases) {
    Open(FZG_KIND_VEHICLE, c.zoom);
    wch out[96];
    FzgEd_FormatMeasure(out, 96, 13754, c.v);
    const std::u16string s = out;
    EXPECT_EQ(c.tail, s.substr(s.size() - std::u16string(c.tail).size())) << c.zoom;
    FzgEd_FreeBuffer();
  }
  // At zoom 2 with length 160 the length line reads 80 graphic pixels, 80 * 233.5 = 18680 mm. The
  // selection (0, 0)-(5, 3) covers 6 x 4 buffer pixels, which are 3 x 2 graphic pixels. The corner
  // text gives graphic-pixel coordinates.
  Open(FZG_KIND_VEHICLE, 2);
  g_fzg.length = 160;
  wch measures[4][96];
  FzgEd_FormatMeasures(measures);
  const std::u16string length = measures[0];
  EXPECT_NE(std::u16string::npos, length.find(u"13753 = 80 (= 18680 mm)")) << "the vehicle's length line";
  FzgEd_SetSelectionCorner(286, 0, 0, FZG_LEFT);
  FzgEd_SetSelectionCorner(286, 5, 3, FZG_RIGHT);
  wch size[64], corners[64];
  FzgEd_FormatSelection(size, corners, 64);
  EXPECT_EQ(std::u16string(u"3 x 2 (700 x 467 mm\u00B2)"), size);
  EXPECT_EQ(std::u16string(u"(0, 0) - (2, 1)"), corners);
}

// FzgEd_DrawPixel takes the row before the column. It returns the screen colour and passes the
// mark out, with 0xFFFFFFFF for an ordinary colour. Background and transparent pixels show palette
// colour 131 (masked to RGB) with green or grey marks, and darken shows 0x643200. A transparent
// pixel on row 0 gets the grid's green instead of the dot.
TEST_F(FzgEd, PixelMarksOfSpecialValuesGridAndSelection) {
  Open(FZG_KIND_ELEMENT, 4);
  g_fzg.plane = 0;
  *FzgEd_PixelAddress(282, 5, 5, 0) = FZG_BACKGROUND;
  *FzgEd_PixelAddress(282, 6, 5, 0) = FZG_DARKEN;
  *FzgEd_PixelAddress(282, 7, 5, 0) = 0x00102030;
  *FzgEd_PixelAddress(282, 200, 5, 0) = 0x00102030;  // outside the used area
  FzgEd_SetSelectionCorner(282, 10, 12, FZG_LEFT);
  FzgEd_SetSelectionCorner(282, 12, 10, FZG_RIGHT);
  struct Case {
    i32 x, y;
    u32 colour, mark;
  } cases[] = {
      {5, 5, Pal_ColourCodeToBgr(131) & 0xFFFFFF, 0x00FF00},
      {6, 5, 0x643200, 0xC8C8C8},
      {4, 5, Pal_ColourCodeToBgr(131) & 0xFFFFFF, 0x7F7F7F},
      {7, 5, 0x00102030, 0xFFFFFFFF},
      {200, 5, 0x00102030, 0xFFFFFFFF},        // outside the used area: as it is, outlined instead
      {7, 0, Pal_ColourCodeToBgr(131) & 0xFFFFFF, 0x009600},  // the cell grid
  };
  for (const Case& c : cases) {
    u32 mark;
    EXPECT_EQ(c.colour, FzgEd_DrawPixel(nullptr, &mark, 282, c.y, c.x)) << c.x << "," << c.y;
    EXPECT_EQ(c.mark, mark) << c.x << "," << c.y;
  }
  // The selection's border is marked in black or white against the pixel.
  u32 border, inside;
  // Row 12, column 11 lies on the edge of the selection (10, 12)-(12, 10) and is marked black or
  // white. Row 11 is inside, so the transparent pixel keeps its grey dot.
  FzgEd_DrawPixel(nullptr, &border, 282, 12, 11);
  FzgEd_DrawPixel(nullptr, &inside, 282, 11, 11);
  EXPECT_TRUE(border == 0 || border == 0xFFFFFF) << std::hex << border;
  EXPECT_EQ(0x7F7F7Fu, inside);
}

// The extent is outlined by one inverted screen pixel beside the squares
// on its edges; the extra end views show and take nothing without the
// vehicle's extra views.
TEST_F(FzgEd, TheExtentIsOutlinedAndTheExtraViewsNeedTheirFlag) {
  // The side picture takes rows 16 to 55 of its 56-row view (56 - 40). So row 16 and column 160,
  // the first past the length, are marked with dx 0 and dy -1. The top views are marked at column
  // 48 (the end width) and row 80 (half the length), the end views at column 48 and row 32 (the
  // end height), all with dx 1.
  Open(FZG_KIND_VEHICLE, 4);
  g_fzg.length = 160;
  g_fzg.sideHeight = 40;
  g_fzg.endWidth = 48;
  g_fzg.endHeight = 32;
  g_fzg.doubleLength = 0;
  g_fzg.extraViews = 0;
  struct Case {
    int view;
    i32 x, y;
    int on;
    i32 dx, dy;
  } cases[] = {
      {282, 160, 30, 1, 0, -1},  // the column after the picture
      {282, 10, 16, 1, 0, -1},   // its top row
      {282, 159, 55, 0, 0, 0},
      {283, 500, 16, 1, 0, -1},  // the top row runs across the view
      {284, 48, 3, 1, 1, 0},
      {285, 3, 80, 1, 1, 0},     // the row after half the length
      {285, 3, 79, 0, 0, 0},
      {286, 48, 0, 1, 1, 0},
      {287, 0, 32, 1, 1, 0},
      {287, 47, 31, 0, 0, 0},
      {288, 48, 0, 0, 0, 0},     // no extra views: nothing shown
  };
  for (const Case& c : cases) {
    i32 dx = 0, dy = 0;
    EXPECT_EQ(c.on, FzgEd_OutlineAt(c.view, c.x, c.y, &dx, &dy)) << c.view << " " << c.x << "," << c.y;
    if (c.on) {
      EXPECT_EQ(c.dx, dx) << c.view;
      EXPECT_EQ(c.dy, dy) << c.view;
    }
  }
  // View 288 is shown, and 289 takes pixels, only while extraViews is set. Before, SetPixel
  // returns 2 and the pixel stays transparent; after, it returns 0.
  EXPECT_EQ(0, FzgEd_ViewShown(288));
  EXPECT_EQ(1, FzgEd_ViewShown(287));
  EXPECT_EQ(2, FzgEd_SetPixel(nullptr, 289, 1, 0, 0x00112233, 1));
  EXPECT_EQ(FZG_TRANSPARENT, FzgEd_GetPixel(289, 1, 1, 0));
  g_fzg.extraViews = 1;
  EXPECT_EQ(1, FzgEd_ViewShown(288));
  EXPECT_EQ(0, FzgEd_SetPixel(nullptr, 289, 1, 0, 0x00112233, 1));
  i32 dx, dy;
  EXPECT_EQ(1, FzgEd_OutlineAt(288, 48, 0, &dx, &dy));
  // The element view: a frame just around the plane's used area, the pixel
  // left of each square.
  FzgEd_FreeBuffer();
  // For the area (0, 0, 128, 64) in plane 1, columns 0 and 128 and rows -1 and 64 are marked, each
  // with dx -1. The corner (128, 64) is marked too, but (129, 64) and (-1, -1) are not.
  Open(FZG_KIND_ELEMENT, 4);
  g_fzg.plane = 1;
  g_fzg.area[1] = FzgArea{0, 0, 128, 64};
  const struct {
    i32 x, y;
    int on;
  } frame[] = {{0, 10, 1}, {128, 10, 1}, {127, 10, 0}, {10, -1, 1}, {10, 64, 1}, {10, 63, 0},
               {128, 64, 1}, {129, 64, 0}, {-1, -1, 0}, {0, -1, 1}};
  for (const auto& c : frame) {
    EXPECT_EQ(c.on, FzgEd_OutlineAt(282, c.x, c.y, &dx, &dy)) << c.x << "," << c.y;
    if (c.on) {
      EXPECT_EQ(-1, dx);
    }
  }
  // View 283 holds no element picture, so nothing there is outlined.
  EXPECT_EQ(0, FzgEd_OutlineAt(283, 0, 10, &dx, &dy));
}

// ---------------------------------------------------------------- bars

TEST_F(FzgEd, BarsStepKeepTheirRangesAndMarkSizeChanges) {
  // At zoom 2 a line step on bar 292 moves scroll[0] by one graphic pixel (2) and a page by 16.
  // The end is length minus visible, 200 - 100 = 100, and a thumb of 33 rounds down to 32. The
  // size bars run upside down. Line up raises the side height by 2, between 8 and 56, and the end
  // width by 4, between 16 and 64. Only a real size change sets the modified flag.
  Open(FZG_KIND_VEHICLE, 2);
  g_fzg.length = 200;
  g_fzg.sideHeight = 40;
  g_fzg.endWidth = 40;
  struct Case {
    int bar, code;
    i32 thumb, visible;
    const i32* value;
    i32 expect;
    int modified;
  } cases[] = {
      {292, FZG_SB_LINEDOWN, 0, 100, &g_fzg.scroll[0], 2, 0},
      {292, FZG_SB_PAGEDOWN, 0, 100, &g_fzg.scroll[0], 18, 0},
      {292, FZG_SB_BOTTOM, 0, 100, &g_fzg.scroll[0], 100, 0},
      {292, FZG_SB_LINEDOWN, 0, 100, &g_fzg.scroll[0], 100, 0},  // not past the end
      {292, FZG_SB_THUMBTRACK, 33, 100, &g_fzg.scroll[0], 32, 0},  // whole graphic pixels
      {292, FZG_SB_TOP, 0, 100, &g_fzg.scroll[0], 0, 0},
      {292, FZG_SB_LINEUP, 0, 100, &g_fzg.scroll[0], 0, 0},
      {296, FZG_SB_LINEUP, 0, 0, &g_fzg.sideHeight, 42, 1},  // up raises the height
      {296, FZG_SB_TOP, 0, 0, &g_fzg.sideHeight, 56, 1},
      {296, FZG_SB_LINEUP, 0, 0, &g_fzg.sideHeight, 56, 0},
      {296, FZG_SB_BOTTOM, 0, 0, &g_fzg.sideHeight, 8, 1},
      {297, FZG_SB_LINEUP, 0, 0, &g_fzg.endWidth, 44, 1},  // up widens the end as the other sizes grow
      {297, FZG_SB_TOP, 0, 0, &g_fzg.endWidth, 64, 1},
      {297, FZG_SB_LINEDOWN, 0, 0, &g_fzg.endWidth, 60, 1},
      {297, FZG_SB_BOTTOM, 0, 0, &g_fzg.endWidth, 16, 1},
  };
  for (const Case& c : cases) {
    FzgEd_ModifiedFlag(nullptr, 2);
    FzgEd_ScrollBar(nullptr, c.bar, c.code, c.thumb, c.visible);
    EXPECT_EQ(c.expect, *c.value) << c.bar << " code " << c.code;
    EXPECT_EQ(c.modified, FzgEd_ModifiedFlag(nullptr, 0)) << c.bar << " code " << c.code;
  }
  // A size bar's position mirrors the value within its range, low + high - value. A height of 8
  // stands at 8 + 56 - 8 = 56, and an end width of 16 at 16 + 64 - 16 = 64. Bar 299 has no range
  // in the vehicle editor.
  i32 low, high, pos;
  ASSERT_EQ(0, FzgEd_BarRange(296, 0, &low, &high, &pos));
  EXPECT_EQ(8, low);
  EXPECT_EQ(56, high);
  EXPECT_EQ(56, pos) << "a height of 8 stands at the bottom of its bar";
  ASSERT_EQ(0, FzgEd_BarRange(297, 0, &low, &high, &pos));
  EXPECT_EQ(64, pos) << "an end width of 16 stands at the bottom of its bar";
  EXPECT_EQ(1, FzgEd_BarRange(299, 0, &low, &high, &pos));
  FzgEd_FreeBuffer();
  // In the element editor bar 297 sets the used area's width and bar 295 its left end. From x 0
  // the bottom of 297 gives 256 columns, up to x 255.
  Open(FZG_KIND_ELEMENT, 4);
  g_fzg.area[g_fzg.plane] = FzgArea{0, 0, 128, 64};
  FzgEd_ScrollBar(nullptr, 297, FZG_SB_BOTTOM, 0, 0);
  EXPECT_EQ(256, g_fzg.area[g_fzg.plane].w) << "the width reaches the right end of the cell row";
  FzgEd_ScrollBar(nullptr, 295, FZG_SB_BOTTOM, 0, 0);
  EXPECT_EQ(-4, g_fzg.area[g_fzg.plane].x) << "the left end keeps the width inside";
}

// ---------------------------------------------------------------- element options

TEST_F(FzgEd, OptionRadiosSwitchSmokeAndClock) {
  // The clicks run in order, so each case starts from the state the last one left. 456 is refused
  // while no clock is on, and clicking the radio already chosen returns 1. Turning the clock on
  // (466) selects 456 in the third group. 458, 467 and 457 then give the bits shown. The clock off
  // (465) keeps 0x400 and clears the third group, and 459 is refused again.
  Open(FZG_KIND_ELEMENT, 4);
  g_fzg.marker[0] = 64, g_fzg.marker[1] = 48, g_fzg.marker[2] = 70, g_fzg.marker[3] = 50;
  // Each click in turn: result, the checked radios, the kind word after it.
  struct Case {
    int id, result;
    int radios[3];
    u32 kind;
  } cases[] = {
      {456, 1, {460, 465, 0}, 0x0},  // the hands only with a clock
      {462, 0, {462, 465, 0}, GFX_FX_SMOKE},
      {461, 0, {461, 465, 0}, GFX_FX_LIGHT_SMOKE},
      {461, 1, {461, 465, 0}, GFX_FX_LIGHT_SMOKE},  // no change
      {466, 0, {461, 466, 456}, GFX_FX_LIGHT_SMOKE | GFX_FX_CLOCK},
      {458, 0, {461, 466, 458}, GFX_FX_LIGHT_SMOKE | GFX_FX_CLOCK | 0xC00},
      {467, 0, {461, 467, 458}, GFX_FX_LIGHT_SMOKE | GFX_FX_CLOCK | 0xD00},
      {457, 0, {461, 467, 457}, GFX_FX_LIGHT_SMOKE | GFX_FX_CLOCK | 0x500},
      {460, 0, {460, 467, 457}, GFX_FX_CLOCK | 0x500},
      {465, 0, {460, 465, 0}, 0x400},  // the hands wait for the next clock
      {459, 1, {460, 465, 0}, 0x400},
  };
  for (const Case& c : cases) {
    FzgEd_ModifiedFlag(nullptr, 2);
    // A click must count as a change exactly when it returns 0, and the modified flag must agree.
    EXPECT_EQ(c.result, FzgEd_SetOptionRadio(nullptr, c.id)) << c.id;
    int radios[3];
    FzgEd_OptionRadios(radios);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(c.radios[i], radios[i]) << c.id << " group " << i;
    EXPECT_EQ(c.kind, g_fzg.markerKind) << c.id;
    EXPECT_EQ(c.result == 0, FzgEd_ModifiedFlag(nullptr, 0) == 1) << c.id;
  }
  // The clock switched on got a box of at least 12 pixels each way.
  EXPECT_EQ(76, g_fzg.marker[2]);
  EXPECT_EQ(60, g_fzg.marker[3]);
  FzgEd_FreeBuffer();
  Open(FZG_KIND_VEHICLE, 4);
  EXPECT_EQ(1, FzgEd_SetOptionRadio(nullptr, 462)) << "the vehicle editor has no element options";
}

TEST_F(FzgEd, OptionBarsMoveTheSmokeSourceAndTheClockBox) {
  Open(FZG_KIND_ELEMENT, 2);
  i32 low, high, pos;
  // While smoke and clock are off, all six option bars refuse to give a range.
  for (int bar = 299; bar <= 304; ++bar) EXPECT_EQ(1, FzgEd_BarRange(bar, 0, &low, &high, &pos)) << bar << " while off";
  FzgEd_SetOptionRadio(nullptr, 462);
  FzgEd_SetOptionRadio(nullptr, 466);
  g_fzg.place[0] = 0, g_fzg.place[1] = 0, g_fzg.place[2] = 8;
  g_fzg.marker[0] = 64, g_fzg.marker[1] = 48, g_fzg.marker[2] = 76, g_fzg.marker[3] = 60;
  // Each case moves one value but checks all seven, so a bar that also moved another value would
  // fail. Line steps on 299 and 300 move the smoke source by 4, and the thumb is clamped (999 to
  // 360). Bar 302 down moves both box edges, 64..76 to 66..78. Bar 304 at the top shrinks the box
  // back to the 12 minimum. At the right limit 242..254, bar 304 cannot grow it.
  struct Case {
    int bar, code;
    i32 thumb;
    i32 expect[7];  // place 0..2, box 0..3 after it
  } cases[] = {
      {299, FZG_SB_LINEDOWN, 0, {4, 0, 8, 64, 48, 76, 60}},
      {299, FZG_SB_BOTTOM, 0, {244, 0, 8, 64, 48, 76, 60}},  // the width stays inside
      {301, FZG_SB_BOTTOM, 0, {244, 0, 12, 64, 48, 76, 60}},
      {300, FZG_SB_LINEUP, 0, {244, -4, 12, 64, 48, 76, 60}},
      {300, FZG_SB_THUMBTRACK, 999, {244, 360, 12, 64, 48, 76, 60}},
      {302, FZG_SB_LINEDOWN, 0, {244, 360, 12, 66, 48, 78, 60}},  // both edges, one zoom-2 pixel
      {303, FZG_SB_LINEUP, 0, {244, 360, 12, 66, 46, 78, 58}},
      {304, FZG_SB_LINEDOWN, 0, {244, 360, 12, 66, 46, 80, 60}},  // the top follows the size
      {304, FZG_SB_TOP, 0, {244, 360, 12, 66, 46, 78, 58}},  // 12 at least
      {302, FZG_SB_BOTTOM, 0, {244, 360, 12, 242, 46, 254, 58}},
      {304, FZG_SB_BOTTOM, 0, {244, 360, 12, 242, 46, 254, 58}},  // no room to the right
      {303, FZG_SB_BOTTOM, 0, {244, 360, 12, 242, 370, 254, 382}},
  };
  for (const Case& c : cases) {
    FzgEd_ModifiedFlag(nullptr, 2);
    FzgEd_ScrollBar(nullptr, c.bar, c.code, c.thumb, 0);
    const i32 got[7] = {g_fzg.place[0],  g_fzg.place[1],  g_fzg.place[2], g_fzg.marker[0],
                        g_fzg.marker[1], g_fzg.marker[2], g_fzg.marker[3]};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(c.expect[i], got[i]) << c.bar << " code " << c.code << " value " << i;
  }
  FzgEd_ScrollBar(nullptr, 299, FZG_SB_LINEUP, 0, 0);
  // A step on bar 299 sets the flag, which the last case left cleared.
  EXPECT_EQ(1, FzgEd_ModifiedFlag(nullptr, 0));
}

TEST_F(FzgEd, OptionValueTextsAndFrames) {
  // At zoom 1 each text is a value divided by 4, the buffer pixels per graphic pixel. Place 16, 40
  // and 8 give 4, 10 and 2. The box's 64 and 48 give 16 and 12, and its size 80 - 64 gives 4.
  // Before any option is on, every text is ---.
  Open(FZG_KIND_ELEMENT, 1);
  wch texts[FZG_OPTION_TEXTS][64];
  FzgEd_FormatOptionValues(texts);
  for (auto& t : texts) EXPECT_EQ(std::u16string(u"---"), std::u16string(t));
  FzgEd_SetOptionRadio(nullptr, 462);
  FzgEd_SetOptionRadio(nullptr, 466);
  g_fzg.place[0] = 16, g_fzg.place[1] = 40, g_fzg.place[2] = 8;
  g_fzg.marker[0] = 64, g_fzg.marker[1] = 48, g_fzg.marker[2] = 80, g_fzg.marker[3] = 64;
  FzgEd_FormatOptionValues(texts);
  const char16_t* want[FZG_OPTION_TEXTS] = {u" = 4", u" = 10", u" = 2", u" = 16", u" = 12", u" = 4"};
  for (int i = 0; i < FZG_OPTION_TEXTS; ++i)
    EXPECT_NE(std::u16string::npos, std::u16string(texts[i]).find(want[i])) << i << " " << U8(texts[i]);
  // At zoom 1 the smoke source is outlined from x 16 just above its y of 40, up to 20 rows higher.
  // The clock box's edges have their own colour. Inside both frames a transparent pixel keeps its
  // grey dot.
  struct Case {
    i32 x, y;
    u32 mark;
  } cases[] = {
      {16, 41, 0x646464},  // the smoke source's left edge
      {23, 60, 0x646464},  // its top, 20 rows up
      {18, 45, 0x7F7F7F},  // inside: the transparent pixel's own dot
      {64, 50, 0xFA9696},  // the clock box's edges
      {70, 64, 0xFA9696},
      {70, 50, 0x7F7F7F},
  };
  for (const Case& c : cases) {
    u32 mark;
    FzgEd_DrawPixel(nullptr, &mark, 282, c.y, c.x);
    EXPECT_EQ(c.mark, mark) << c.x << "," << c.y;
  }
  FzgEd_SetOptionRadio(nullptr, 461);
  u32 mark;
  FzgEd_DrawPixel(nullptr, &mark, 282, 41, 16);
  // With light smoke chosen, the same edge pixel takes the lighter frame colour.
  EXPECT_EQ(0xC8C8C8u, mark) << "light smoke";
}

// ---------------------------------------------------------------- keys and the help button

TEST_F(FzgEd, CopyAndPasteKeys) {
  // Copy and paste come from Ctrl+Insert and Shift+Insert key-downs, or from the characters 3 and
  // 22 with Ctrl held, which Ctrl+C and Ctrl+V produce. Ctrl+Shift+Insert, a plain 'c' and a Ctrl
  // key-down of 'C' give nothing. So do the cases with the focus in the name field.
  struct Case {
    int kind;
    u32 code;
    int ctrl, shift, inName, command;
  } cases[] = {
      {FZG_KEY_DOWN, FZG_VK_INSERT, 1, 0, 0, FZG_ID_COPY},  {FZG_KEY_DOWN, FZG_VK_INSERT, 0, 1, 0, FZG_ID_PASTE},
      {FZG_KEY_DOWN, FZG_VK_INSERT, 0, 0, 0, 0},            {FZG_KEY_DOWN, FZG_VK_INSERT, 1, 1, 0, 0},
      {FZG_KEY_CHAR, 3, 1, 0, 0, FZG_ID_COPY},              {FZG_KEY_CHAR, 22, 1, 0, 0, FZG_ID_PASTE},
      {FZG_KEY_CHAR, 'c', 0, 0, 0, 0},                      {FZG_KEY_DOWN, 'C', 1, 0, 0, 0},  // the character serves
      {FZG_KEY_CHAR, 22, 1, 0, 1, 0},                       {FZG_KEY_DOWN, FZG_VK_INSERT, 1, 0, 1, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.command, FzgEd_KeyCommand(c.kind, c.code, c.ctrl, c.shift, c.inName))
        << c.kind << " " << c.code << " ctrl " << c.ctrl << " shift " << c.shift << " name " << c.inName;
}

TEST_F(FzgEd, HelpButtonWithFunctionKeysSwitchesTheVehicleViews) {
  // opensAt2: the display zoom the next opening at zoom 2 takes (a zoom 1
  // chosen with F11 is kept).
  struct Case {
    // The cases share the display-zoom choice. F11 at zoom 2 chooses 1, and the next openings at
    // zoom 2 keep it until the last case switches from 1 back to 2. With no key held the button
    // returns 0 for help. F11 at zoom 4 also returns 0 and changes nothing. F10 toggles the extra
    // views and F2 the double length, and F2 only in the vehicle editor.
    int kind, zoom, held, result;
    int zoomAfter, extra, dbl, opensAt2;
  } cases[] = {
      {FZG_KIND_VEHICLE, 1, 0, 0, 1, 0, 0, 2},  // help
      {FZG_KIND_VEHICLE, 1, FZG_HELD_F11, 1, 2, 0, 0, 2},
      {FZG_KIND_VEHICLE, 2, FZG_HELD_F11, 1, 1, 0, 0, 1},
      {FZG_KIND_VEHICLE, 4, FZG_HELD_F11, 0, 4, 0, 0, 1},
      {FZG_KIND_VEHICLE, 2, FZG_HELD_F10, 1, 2, 1, 0, 1},
      {FZG_KIND_VEHICLE, 2, FZG_HELD_F2, 1, 2, 0, 1, 1},
      {FZG_KIND_ELEMENT, 2, FZG_HELD_F2, 0, 2, 0, 0, 1},
      {FZG_KIND_VEHICLE, 1, FZG_HELD_F11, 1, 2, 0, 0, 2},
  };
  for (const Case& c : cases) {
    Open(c.kind, c.zoom);
    g_fzg.scroll[0] = 40;
    EXPECT_EQ(c.result, FzgEd_HelpButton(nullptr, c.held)) << c.kind << " " << c.zoom << " " << c.held;
    EXPECT_EQ(c.opensAt2, FzgEd_DisplayZoom(2)) << c.kind << " " << c.zoom << " " << c.held;
    EXPECT_EQ(4, FzgEd_DisplayZoom(4));
    EXPECT_EQ(c.zoomAfter, g_fzg.zoom);
    EXPECT_EQ(c.extra, g_fzg.extraViews);
    EXPECT_EQ(c.dbl, g_fzg.doubleLength);
    EXPECT_EQ(0, FzgEd_ModifiedFlag(nullptr, 0)) << "a switch of the views changes nothing to store";
    if (c.dbl) {
      // Switching the double length resets scroll[0], set to 40 above, to 0.
      EXPECT_EQ(0, g_fzg.scroll[0]) << "the views start again at their beginning";
    }
    FzgEd_FreeBuffer();
  }
}

// ---------------------------------------------------------------- undo

TEST_F(FzgEd, UndoSequences) {
  // The undo and redo states are read from the snapshot count and the undoEnabled and redoEnabled
  // flags. A paint after two undos drops the redo history, so it becomes the only snapshot. Undo,
  // redo, undo ends before the paint, with redo possible again.
  Open(FZG_KIND_VEHICLE, 4);
  auto paint = [](i32 x, u32 colour) {
    g_fzg.primary = colour;
    FzgEd_Paint(nullptr, 286, x, 0, FZG_LEFT);
  };
  // A, B, undo, undo, C: A and B are gone, C is the only snapshot.
  paint(0, 0xA);
  paint(1, 0xB);
  FzgEd_Undo(nullptr);
  FzgEd_Undo(nullptr);
  EXPECT_EQ(FZG_TRANSPARENT, FzgEd_GetPixel(286, 0, 0, 0));
  EXPECT_FALSE(g_fzg.undoEnabled);
  EXPECT_TRUE(g_fzg.redoEnabled);
  paint(2, 0xC);
  EXPECT_EQ(1, FzgEd_UndoCount());
  EXPECT_TRUE(g_fzg.undoEnabled);
  EXPECT_FALSE(g_fzg.redoEnabled);
  // A, undo, redo, undo: the state before A, redo possible.
  FzgEd_UndoClear(nullptr);
  paint(3, 0xA);
  FzgEd_Undo(nullptr);
  FzgEd_Redo(nullptr);
  EXPECT_EQ(0xAu, FzgEd_GetPixel(286, 3, 0, 0));
  EXPECT_FALSE(g_fzg.redoEnabled);
  FzgEd_Undo(nullptr);
  EXPECT_EQ(FZG_TRANSPARENT, FzgEd_GetPixel(286, 3, 0, 0));
  EXPECT_TRUE(g_fzg.redoEnabled);
  EXPECT_FALSE(g_fzg.undoEnabled);
  // A rectangle past the view's bound is not stored.
  FzgEd_UndoClear(nullptr);
  // None of these rectangles is stored: the first runs to column 64 of the 64-column view 286, the
  // second ends before it starts, and the third is in view 290.
  FzgEd_UndoSave(nullptr, 286, 60, 0, 64, 0);
  FzgEd_UndoSave(nullptr, 286, 5, 0, 4, 0);
  FzgEd_UndoSave(nullptr, 290, 0, 0, 0, 0);
  EXPECT_EQ(0, FzgEd_UndoCount());
}

// A snapshot remembers the plane it was taken in. Undo restores plane 1 even though plane 3 is now
// chosen, and leaves the pixel written straight into plane 3.
TEST_F(FzgEd, UndoGoesBackToThePlaneAndCopyItWasTakenIn) {
  Open(FZG_KIND_ELEMENT, 4);
  g_fzg.plane = 1;
  g_fzg.primary = 0x77;
  ASSERT_EQ(0, FzgEd_Paint(nullptr, 282, 0, 0, FZG_LEFT));
  g_fzg.plane = 3;
  *FzgEd_PixelAddress(282, 0, 0, 3) = 0x55;
  FzgEd_Undo(nullptr);
  EXPECT_EQ(FZG_TRANSPARENT, FzgEd_GetPixel(282, 0, 0, 1));
  EXPECT_EQ(0x55u, FzgEd_GetPixel(282, 0, 0, 3)) << "the plane now shown keeps its pixel";
  FzgEd_FreeBuffer();

  Open(FZG_KIND_VEHICLE, 4);
  // mode 1 paints into the side view's second copy, layer 1. Undo restores that copy even after
  // mode is back to 0.
  g_fzg.mode = 1;
  g_fzg.primary = 0x66;
  ASSERT_EQ(0, FzgEd_Paint(nullptr, 283, 0, 50, FZG_LEFT));
  EXPECT_EQ(0x66u, FzgEd_GetPixel(283, 0, 50, 1));
  EXPECT_EQ(FZG_TRANSPARENT, FzgEd_GetPixel(283, 0, 50, 0));
  g_fzg.mode = 0;
  FzgEd_Undo(nullptr);
  EXPECT_EQ(FZG_TRANSPARENT, FzgEd_GetPixel(283, 0, 50, 1));
}

// ---------------------------------------------------------------- run writer

std::vector<u32> RleWords(const std::vector<u32>& pixels) {
  // The pixels go through the run writer into a memory file, and GFX_RLE_FLUSH writes the last
  // run. The bytes come back as 32-bit words. Gfx_ResetRleWriter clears any run left from earlier
  // use. The taken memory is copied, then freed here with Heap_Free.
  EXPECT_EQ(0, Fio_OpenWriteMemory());
  Gfx_ResetRleWriter();
  for (u32 p : pixels) EXPECT_EQ(0, FzgEd_WriteRlePixel(p));
  EXPECT_EQ(0, FzgEd_WriteRlePixel(GFX_RLE_FLUSH));
  EXPECT_EQ(0, Fio_CloseWrite());
  u32 size = 0;
  u8* bytes = Fio_TakeWriteMemory(&size);
  std::vector<u32> words(size / 4);
  if (bytes) memcpy(words.data(), bytes, size);
  Heap_Free(bytes);
  return words;
}

// A code 0xC0000000 holds the count less 2 in its low byte and is followed by the value, so one
// code covers up to 257 pixels: 300 = 257 + 43 (low bytes 255 and 41). Transparent runs set
// 0x10000 and have no value word. A single transparent pixel is written plain, and the pair of 2s
// becomes 0xC0000000 followed by 2.
TEST_F(FzgEd, RunWriterCodes) {
  struct Case {
    const char* what;
    std::vector<u32> pixels, words;
  } cases[] = {
      {"300 equal", std::vector<u32>(300, 0x123), {0xC00000FF, 0x123, 0xC0000000 | 41, 0x123}},
      {"one transparent", {FZG_TRANSPARENT}, {FZG_TRANSPARENT}},
      {"two transparent", {FZG_TRANSPARENT, FZG_TRANSPARENT}, {0xC0010000}},
      {"257 transparent", std::vector<u32>(257, FZG_TRANSPARENT), {0xC00100FF}},
      {"single values", {1, 2, 2, 3}, {1, 0xC0000000, 2, 3}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.words, RleWords(c.pixels)) << c.what;
}

// ---------------------------------------------------------------- bitmaps

std::vector<u8> Dib(i32 w, i32 h, u16 bits, u32 used, const std::vector<u8>& table, const std::vector<u8>& rows) {
  // Builds a 40-byte BITMAPINFOHEADER, little-endian: header size, width, height, one plane, bit
  // count, and colours used at offset 32. Compression at 16 stays 0. The colour table and then the
  // rows follow.
  std::vector<u8> d(40);
  auto put = [&](u32 o, u32 v, int n) {
    for (int i = 0; i < n; ++i) d[o + i] = u8(v >> (8 * i));
  };
  put(0, 40, 4);
  put(4, u32(w), 4);
  put(8, u32(h), 4);
  put(12, 1, 2);
  put(14, bits, 2);
  put(32, used, 4);
  d.insert(d.end(), table.begin(), table.end());
  d.insert(d.end(), rows.begin(), rows.end());
  return d;
}

// Table entries run blue, green, red, reserved, so entry 5 reads 0x030201 and entry 10 reads
// 0xFF0000. Rows are padded to 4 bytes and, for a positive height, stored bottom first. So in the
// 4-bit case the top row is 0xA5, which gives 0xFF0000, 0x030201. A negative height means
// top-down, and 32-bit pixels keep their fourth byte.
TEST_F(FzgEd, BitmapDecodeOfEachDepth) {
  std::vector<u8> table16(16 * 4, 0), table256(256 * 4, 0);
  table16[5 * 4] = 0x01, table16[5 * 4 + 1] = 0x02, table16[5 * 4 + 2] = 0x03;
  table16[10 * 4 + 2] = 0xFF;
  table256[200 * 4] = 0xAA;
  struct Case {
    const char* what;
    std::vector<u8> dib;
    int result;
    std::vector<u32> pixels;  // top row first
  } cases[] = {
      // 4 bits with a used-colour count of 0: sixteen colours.
      {"4 bit", Dib(2, 2, 4, 0, table16, {0x5A, 0, 0, 0, 0xA5, 0, 0, 0}), 0, {0xFF0000, 0x030201, 0x030201, 0xFF0000}},
      {"8 bit", Dib(1, 1, 8, 0, table256, {200, 0, 0, 0}), 0, {0xAA}},
      {"24 bit bottom-up", Dib(1, 2, 24, 0, {}, {1, 2, 3, 0, 4, 5, 6, 0}), 0, {0x060504, 0x030201}},
      {"32 bit top-down", Dib(2, -1, 32, 0, {}, {1, 2, 3, 4, 5, 6, 7, 8}), 0, {0x04030201, 0x08070605}},
      {"short rows", Dib(2, 2, 24, 0, {}, {1, 2, 3}), 7, {}},
      {"short table", Dib(1, 1, 8, 0, {}, {0, 0, 0, 0}), 7, {}},
      {"16 bit", Dib(1, 1, 16, 0, {}, {0, 0, 0, 0}), 7, {}},
      {"no width", Dib(0, 1, 24, 0, {}, {}), 6, {}},
      {"no height", Dib(1, 0, 24, 0, {}, {}), 6, {}},
  };
  for (const Case& c : cases) {
    i32 w = 0, h = 0;
    u32* px = nullptr;
    EXPECT_EQ(c.result, FzgEd_DecodeDib(c.dib.data(), u32(c.dib.size()), &w, &h, &px)) << c.what;
    // A failed decode must leave the pointer null. After a success the caller frees the pixels.
    if (c.result) {
      EXPECT_EQ(nullptr, px);
      continue;
    }
    EXPECT_EQ(c.pixels, std::vector<u32>(px, px + w * h)) << c.what;
    Heap_Free(px);
  }
  std::vector<u8> compressed = Dib(1, 1, 32, 0, {}, {0, 0, 0, 0});
  // Compression 3 at offset 16 is refused with 7, like the unsupported depths.
  compressed[16] = 3;
  u32* px;
  i32 w, h;
  EXPECT_EQ(7, FzgEd_DecodeDib(compressed.data(), u32(compressed.size()), &w, &h, &px));
}

TEST_F(FzgEd, PastedValuesAreMappedAndTheElementTargetIsTheTopRow) {
  Open(FZG_KIND_ELEMENT, 4);
  // Pasted pixels come lowest row first and are sanitized, so the code 0xC0000010 lands as 0x10.
  // The target y is the top row, so 383 fills rows 382 and 383. At -64, the lowest row, the block
  // starts there instead, and its second row lands at -63. x 256 lies past the plane and returns
  // 1. The two pastes left two snapshots.
  const u32 px[4] = {0xC0000010, 0x11, 0x12, 0x13};  // buffer row order: lowest y first
  ASSERT_EQ(0, FzgEd_PastePixels(nullptr, 282, 0, 383, 2, 2, px));
  EXPECT_EQ(0x10u, FzgEd_GetPixel(282, 0, 382, g_fzg.plane)) << "a run code is not kept";
  EXPECT_EQ(0x13u, FzgEd_GetPixel(282, 1, 383, g_fzg.plane));
  // Near the bottom the block starts at the first row.
  ASSERT_EQ(0, FzgEd_PastePixels(nullptr, 282, 0, -64, 2, 2, px));
  EXPECT_EQ(0x12u, FzgEd_GetPixel(282, 0, -63, g_fzg.plane));
  EXPECT_EQ(1, FzgEd_PastePixels(nullptr, 282, 256, 0, 1, 1, px));
  EXPECT_EQ(2, FzgEd_UndoCount());
}

TEST_F(FzgEd, PasteLandsOnTheSelectionsTopLeftAsShown) {
  struct Corner {
    i32 x, y;
    int button;
  };
  // The target is the selection's top-left as shown, whichever order the corners came in. In the
  // element view y runs upwards, so the top is the largest y rounded to the end of its graphic
  // pixel: 34 at zoom 2 becomes 35. In the vehicle views (2, 3) is the top-left of (5, 9) and (2,
  // 3). With no selection the element target is (0, 63).
  struct Case {
    int kind, zoom;
    std::vector<Corner> corners;
    int view;
    i32 x, y;
  } cases[] = {
      {FZG_KIND_ELEMENT, 2, {}, 282, 0, 63},  // the used area's top-left
      {FZG_KIND_ELEMENT, 2, {{40, 34, FZG_LEFT}}, 282, 40, 35},
      {FZG_KIND_ELEMENT, 2, {{40, 34, FZG_LEFT}, {49, 28, FZG_RIGHT}}, 282, 40, 35},  // y runs upwards
      {FZG_KIND_ELEMENT, 2, {{49, 28, FZG_RIGHT}, {40, 34, FZG_LEFT}}, 282, 40, 35},
      {FZG_KIND_VEHICLE, 4, {}, 283, 0, 16},
      {FZG_KIND_VEHICLE, 4, {{5, 9, FZG_LEFT}, {2, 3, FZG_RIGHT}}, 284, 2, 3},
  };
  for (const Case& c : cases) {
    Open(c.kind, c.zoom);
    for (const Corner& k : c.corners) FzgEd_SetSelectionCorner(c.view, k.x, k.y, k.button);
    int view;
    i32 x, y;
    FzgEd_PasteTarget(&view, &x, &y);
    EXPECT_EQ(c.view, view) << c.kind << " corners " << c.corners.size();
    EXPECT_EQ(c.x, x) << c.kind << " corners " << c.corners.size();
    EXPECT_EQ(c.y, y) << c.kind << " corners " << c.corners.size();
    FzgEd_FreeBuffer();
  }
}

// ---------------------------------------------------------------- mirror and reduce

TEST_F(FzgEd, MirrorSwapsEachPairOnce) {
  Open(FZG_KIND_VEHICLE, 4);
  // Mirroring with no selection returns 1. A five-pixel row comes out reversed. After that, 1..3
  // holds 9, 3, 9, which reads the same both ways: it returns 2 and stores no snapshot.
  EXPECT_EQ(1, FzgEd_MirrorSelection(nullptr));
  for (i32 x = 0; x < 5; ++x) *FzgEd_PixelAddress(286, x, 0, 0) = u32(x + 1);
  FzgEd_SetSelectionCorner(286, 0, 0, FZG_LEFT);
  FzgEd_SetSelectionCorner(286, 4, 0, FZG_RIGHT);
  ASSERT_EQ(0, FzgEd_MirrorSelection(nullptr));
  for (i32 x = 0; x < 5; ++x) EXPECT_EQ(u32(5 - x), FzgEd_GetPixel(286, x, 0, 0)) << x;
  FzgEd_SetSelectionCorner(286, 1, 0, FZG_LEFT);
  FzgEd_SetSelectionCorner(286, 3, 0, FZG_RIGHT);
  *FzgEd_PixelAddress(286, 1, 0, 0) = 9;
  *FzgEd_PixelAddress(286, 3, 0, 0) = 9;
  EXPECT_EQ(2, FzgEd_MirrorSelection(nullptr)) << "symmetric";
  EXPECT_EQ(1, FzgEd_UndoCount());
}

TEST_F(FzgEd, ReduceFillsBlocksFromTheirCorner) {
  // At zoom 2, ReduceZoom with 2 fills each 2 x 2 block with its corner pixel. (2, 2)'s 0x42
  // covers 2..3 x 2..3. The block at (4, 2) has a transparent corner and stays transparent. A
  // grain of 3 leaves the buffer unchanged.
  Open(FZG_KIND_VEHICLE, 2);
  *FzgEd_PixelAddress(286, 2, 2, 0) = 0x42;
  *FzgEd_PixelAddress(286, 3, 3, 0) = 0x99;  // inside the block: overwritten
  FzgEd_ReduceZoom(FZG_KIND_VEHICLE, 2);
  for (i32 y = 2; y < 4; ++y)
    for (i32 x = 2; x < 4; ++x) EXPECT_EQ(0x42u, FzgEd_GetPixel(286, x, y, 0));
  EXPECT_EQ(FZG_TRANSPARENT, FzgEd_GetPixel(286, 4, 2, 0));
  FzgEd_ReduceZoom(FZG_KIND_VEHICLE, 3);  // not a grain: nothing
  EXPECT_EQ(FZG_TRANSPARENT, FzgEd_GetPixel(286, 4, 2, 0));
}

// ---------------------------------------------------------------- files through the store

class FzgEdStore : public FzgEd {
 protected:
  // Each test gets a temporary folder and the fixture's graphics files, then Gfx_Init and zoom set
  // 4. A low-colour start still counts. TearDown frees the editor buffer before the graphics and
  // checks that no file is left open.
  void SetUp() override {
    FzgEd::SetUp();
    folder = Test_MakeTempFolder();
    Disp_ResetOptions();
    Disp_SetSingleFileGfx(0);
#ifndef _WIN32
    Disp_SetNativeScreen(32, 0);
#endif
    ASSERT_EQ(0, fx.Write(0, 1 | 2 | 4));
    const int r = Gfx_Init();
    ASSERT_TRUE(r == GFX_INIT_OK || r == GFX_INIT_LOW_COLOUR) << r;
    ASSERT_EQ(0, Gfx_SetZoomSet(4, 0));
  }
  void TearDown() override {
    FzgEd::TearDown();
    Gfx_Free();
    Disp_ResetOptions();
    EXPECT_FALSE(Fio_IsReadOpen());
    EXPECT_FALSE(Fio_IsWriteOpen());
  }
  wstr folder;
  GfxFixture fx;
};

TEST_F(FzgEdStore, ElementEditedStoredAndReadBack) {
  // s = 4 / zoom buffer pixels make one graphic pixel (4, 2, 1), and zi = 0, 1, 2 picks the
  // record's per-zoom entries. Editor planes 0 and 2 appear in the store as layers 1 and 3, hence
  // b.layer - 1.
  for (int zoom : {1, 2, 4}) {
    Open(FZG_KIND_ELEMENT, zoom);
    g_fzg.code = 128;
    ASSERT_EQ(0, FzgEd_LoadElement(nullptr, 128, 0, 0, 0, zoom));
    EXPECT_EQ(zoom, g_fzg.zoom);
    const i32 s = 4 / zoom;
    // Paint two graphic pixels in plane 1 and one in plane 3.
    g_fzg.plane = 0;
    g_fzg.primary = 0x00ABCDEF;
    ASSERT_EQ(0, FzgEd_Paint(nullptr, 282, 0, 0, FZG_LEFT));
    g_fzg.primary = 0x50112233;
    ASSERT_EQ(0, FzgEd_Paint(nullptr, 282, 4 * s, 8 * s, FZG_LEFT));
    g_fzg.plane = 2;
    g_fzg.primary = 0x00445566;
    ASSERT_EQ(0, FzgEd_Paint(nullptr, 282, 2 * s, 1 * s, FZG_LEFT));
    Str_Copy(g_fzg.name, u"Edited");
    const int zi = zoom == 4 ? 2 : zoom == 2 ? 1 : 0;
    // The record is copied before the write, so that its flags, place and this zoom's offsets and
    // box can be compared after the store has re-read it.
    const GfxSubPicture old = *Gfx_GetSubPicture(128, 0, 0, 0);
    ASSERT_EQ(0, FzgEd_WriteElementFile(128, 0, 0, zoom, 0)) << zoom;
    const GfxSubPicture* sp = Gfx_GetSubPicture(128, 0, 0, 0);
    ASSERT_NE(nullptr, sp);
    // The record's other fields come back as they were.
    EXPECT_EQ(old.flags, sp->flags) << zoom;
    EXPECT_EQ(old.placeKind, sp->placeKind);
    EXPECT_EQ(old.placeValue, sp->placeValue);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(old.offsets[zi][i], sp->offsets[zi][i]) << zoom << " offset " << i;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(old.box[zi][i], sp->box[zi][i]) << zoom << " box " << i;
    // Every stored picture holds the editor's pixels at its grain.
    int pictures = 0;
    for (int k = 0; k < 3; ++k) {
      const GfxBlock& b = sp->blocks[k][zi];
      if (!b.pixels) continue;
      ++pictures;
      const int plane = b.layer - 1;
      for (u32 r = 0; r < b.height; ++r)
        for (u32 c = 0; c < b.width; ++c) {
          // Block rows are stored top first while y runs upwards, so row r is y = b.y + height - 1
          // - r. b.x and b.y are read as signed 16-bit, since element coordinates may be negative,
          // then scaled by s.
          const i32 x = (i32(i16(b.x)) + i32(c)) * s, y = (i32(i16(b.y)) + i32(b.height) - 1 - i32(r)) * s;
          ASSERT_EQ(FzgEd_GetPixel(282, x, y, plane), b.pixels[r * b.width + c])
              << "zoom " << zoom << " plane " << plane << " " << x << "," << y;
        }
    }
    EXPECT_EQ(2, pictures) << zoom;
    // And loading it again gives the same buffer.
    std::vector<u32> before(g_fzg.buffer, g_fzg.buffer + FZG_BUFFER_PIXELS);
    ASSERT_EQ(0, FzgEd_LoadElement(nullptr, 128, 0, 0, 0, zoom));
    EXPECT_TRUE(before == std::vector<u32>(g_fzg.buffer, g_fzg.buffer + FZG_BUFFER_PIXELS)) << zoom;
    EXPECT_EQ(std::u16string(u"Edited"), g_fzg.name);
    FzgEd_FreeBuffer();
  }
}

TEST_F(FzgEdStore, SmokeAndClockAreStoredAsThePictureEffects) {
  // The smoke fields and clock size come from the zoom-1 record and are checked only at zoom 1.
  // Place 16, 40, 8 give 4, 10, 2, and the box 64..96 gives size 8. The clock position is stored
  // for each zoom: 64 * zoom / 4 and 48 * zoom / 4.
  for (int zoom : {1, 2, 4}) {
    Open(FZG_KIND_ELEMENT, zoom);
    g_fzg.code = 128;
    ASSERT_EQ(0, FzgEd_LoadElement(nullptr, 128, 0, 0, 0, zoom));
    g_fzg.plane = 1;
    g_fzg.primary = 0x00102030;
    ASSERT_EQ(0, FzgEd_Paint(nullptr, 282, 8, 8, FZG_LEFT));
    for (int id : {462, 467, 457}) FzgEd_SetOptionRadio(nullptr, id);
    g_fzg.place[0] = 16, g_fzg.place[1] = 40, g_fzg.place[2] = 8;
    g_fzg.marker[0] = 64, g_fzg.marker[1] = 48, g_fzg.marker[2] = 96, g_fzg.marker[3] = 80;
    ASSERT_EQ(0, FzgEd_WriteElementFile(128, 0, 0, zoom, 0)) << zoom;
    const GfxSubPicture* sp = Gfx_GetSubPicture(128, 0, 0, 0);
    ASSERT_NE(nullptr, sp);
    // The compositor takes smoke and clock size from the zoom-1 record.
    GfxEffects fx;
    ASSERT_EQ(1, Gfx_PictureEffects(sp, &fx)) << zoom;
    EXPECT_EQ(0x01 | 0x04, fx.clockFlags) << "digital, with minutes";
    if (zoom == 1) {
      EXPECT_EQ(1, fx.smoke);
      EXPECT_EQ(0, fx.lightSmoke);
      EXPECT_EQ(4, fx.smokeX);
      EXPECT_EQ(10, fx.smokeY);
      EXPECT_EQ(2, fx.smokeWidth);
      EXPECT_EQ(1, fx.clock);
      EXPECT_EQ(8, fx.clockSize[0]);
    }
    const int zi = zoom == 4 ? 2 : zoom == 2 ? 1 : 0;
    EXPECT_EQ(64 * zoom / 4, fx.clockX[zi]) << zoom;
    EXPECT_EQ(48 * zoom / 4, fx.clockY[zi]) << zoom;
    // Read back, the editor shows the same choices and places.
    ASSERT_EQ(0, FzgEd_LoadElement(nullptr, 128, 0, 0, 0, zoom));
    int radios[3];
    FzgEd_OptionRadios(radios);
    EXPECT_EQ(462, radios[0]);
    EXPECT_EQ(467, radios[1]);
    EXPECT_EQ(457, radios[2]);
    EXPECT_EQ(16, g_fzg.place[0]);
    EXPECT_EQ(40, g_fzg.place[1]);
    EXPECT_EQ(64, g_fzg.marker[0]) << zoom;
    EXPECT_EQ(96, g_fzg.marker[2]) << zoom;
    // Both switched off, the record keeps its block but shows neither.
    FzgEd_SetOptionRadio(nullptr, 460);
    FzgEd_SetOptionRadio(nullptr, 465);
    ASSERT_EQ(0, FzgEd_WriteElementFile(128, 0, 0, zoom, 0));
    EXPECT_EQ(0, Gfx_PictureEffects(Gfx_GetSubPicture(128, 0, 0, 0), &fx)) << zoom;
    FzgEd_FreeBuffer();
  }
}

TEST_F(FzgEdStore, ElementPlaneCountsAreRefusedWithTheirMessages) {
  // The buffer is reset to transparent before each case. No painted plane gives 5 and message 591;
  // four planes give 6 and message 592. FzgEd_StoreElement returns 1, and no file reaches the
  // zoom-1 folder. Variant 5 gives 7 and code 95 gives 1.
  Open(FZG_KIND_ELEMENT, 1);
  g_fzg.code = 128;
  struct Case {
    int planes, result;
    u32 message;
  } cases[] = {{0, 5, 591}, {4, 6, 592}};
  for (const Case& c : cases) {
    Asm_FillDwords(g_fzg.buffer, FZG_TRANSPARENT, FZG_BUFFER_PIXELS);
    for (int p = 0; p < c.planes; ++p) *FzgEd_PixelAddress(282, 0, 0, p) = 0x10;
    EXPECT_EQ(c.result, FzgEd_WriteElementFile(128, 0, 0, 1, 0)) << c.planes;
    Msg_ResetLast();
    EXPECT_EQ(1, FzgEd_StoreElement(128, 0, 0, 1, 0));
    EXPECT_EQ(c.message, Msg_LastNumber());
    EXPECT_FALSE(Fio_FileExists(u"s128-000.gz1", FOLDER_ZOOM1F)) << "nothing written";
  }
  EXPECT_EQ(7, FzgEd_WriteElementFile(128, 0, 5, 1, 0)) << "a variant that is not the state's";
  EXPECT_EQ(1, FzgEd_WriteElementFile(95, 0, 0, 1, 0)) << "no slot";
}

TEST_F(FzgEdStore, FittedAreasAndEmptyPlanes) {
  // Only pixels inside a plane's used area count. The two pixels leave plane 0 empty until
  // FzgEd_FitPlaneAreas fits the area to them, x -5 to 10 (width 16) and y 90 to 100 (height 11),
  // and returns 1. A second fit returns 0.
  Open(FZG_KIND_ELEMENT, 4);
  EXPECT_EQ(1, FzgEd_IsPlaneEmpty(0));
  EXPECT_EQ(1, FzgEd_IsPlaneEmpty(7));
  *FzgEd_PixelAddress(282, -5, 100, 0) = 0x10;
  *FzgEd_PixelAddress(282, 10, 90, 0) = 0x10;
  EXPECT_EQ(1, FzgEd_IsPlaneEmpty(0)) << "outside the used area";
  EXPECT_EQ(1, FzgEd_FitPlaneAreas());
  EXPECT_EQ(-5, g_fzg.area[0].x);
  EXPECT_EQ(90, g_fzg.area[0].y);
  EXPECT_EQ(16, g_fzg.area[0].w);
  EXPECT_EQ(11, g_fzg.area[0].h);
  EXPECT_EQ(0, FzgEd_IsPlaneEmpty(0));
  EXPECT_EQ(0, FzgEd_FitPlaneAreas()) << "already fitted";
}

TEST_F(FzgEdStore, VehicleAtZoomTwoStoredAndReadBackByTheStore) {
  const VehicleId id = kRequiredVehicleSets[0] | 1;
  ASSERT_NE(nullptr, Gfx_FindVehicleRecord(id));
  Open(FZG_KIND_VEHICLE, 2);
  ASSERT_EQ(2, FzgEd_LoadVehicleFallback(nullptr, id, 2));
  EXPECT_EQ(64 * 4, g_fzg.length);
  EXPECT_EQ(40, g_fzg.sideHeight);
  g_fzg.primary = 0x00FF0000;
  ASSERT_EQ(0, FzgEd_Paint(nullptr, 283, 10, 30, FZG_LEFT));
  ASSERT_EQ(0, FzgEd_Paint(nullptr, 286, 4, 4, FZG_LEFT));
  std::vector<u32> edited(g_fzg.buffer, g_fzg.buffer + FZG_BUFFER_PIXELS);
  ASSERT_EQ(0, FzgEd_WriteVehicleFile(id, 2));
  const VehiclePicture* pic = Gfx_GetVehicleZoomData(id, 2);
  ASSERT_NE(nullptr, pic);
  u32 size;
  // The side-1 section's rows are pic->length pixels long. Column 5 is x 10 halved at zoom 2.
  const i64 side = Gfx_VehiclePictureSection(pic, VEH_SIDE_1, &size);
  ASSERT_GE(side, 0);
  // View 283 row 30 is side row (30 - (56 - 40)) / 2 = 7, column 5.
  EXPECT_EQ(0x00FF0000u, pic->pixels[side + 7 * pic->length + 5]);
  // Loaded again, the editor holds what it stored.
  ASSERT_EQ(0, FzgEd_LoadVehicle(nullptr, id, 2));
  // Reloading must give back exactly the buffer that was stored.
  EXPECT_TRUE(edited == std::vector<u32>(g_fzg.buffer, g_fzg.buffer + FZG_BUFFER_PIXELS));
}

// A zoom-4 picture that does not exist yet: the editor begins from the zoom-2
// picture (noted), stays at zoom 4 and stores the zoom-4 file, which the
// store then shows.
TEST_F(FzgEdStore, AMissingLargerPictureBeginsFromTheLowerZoomAndIsStoredAtItsOwn) {
  // Writing only 1 | 2 and deleting orba.fz4 leaves no zoom-4 picture, which the null check
  // confirms. The fallback fills the buffer from zoom 2, returns 2 and sets note 13002. Row 56 -
  // sideHeight is the picture's top, where (10, row) and (11, row + 1) share one 2 x 2 block. The
  // written file then opens from the zoom-4 folder.
  Gfx_Free();
  ASSERT_EQ(0, fx.Write(0, 1 | 2));
  Fio_DeleteFile(u"orba.fz4", FOLDER_PROGRAM);
  const int r = Gfx_Init();
  ASSERT_TRUE(r == GFX_INIT_OK || r == GFX_INIT_LOW_COLOUR) << r;
  Gfx_SetZoomSet(4, 0);
  const VehicleId id = kRequiredVehicleSets[0] | 1;
  ASSERT_NE(nullptr, Gfx_FindVehicleRecord(id));
  EXPECT_EQ(nullptr, Gfx_GetVehicleZoomData(id, 4));
  Open(FZG_KIND_VEHICLE, 4);
  ASSERT_EQ(2, FzgEd_LoadVehicleFallback(nullptr, id, 4));
  EXPECT_EQ(4, g_fzg.zoom) << "the zoom asked for";
  EXPECT_EQ(std::u16string(Lng_GetText(13002)), std::u16string(g_fzg.note));
  // Filled out: each zoom-2 pixel covers its 2 x 2 buffer pixels.
  const i32 row = 56 - g_fzg.sideHeight;
  EXPECT_EQ(FzgEd_GetPixel(283, 10, row, 0), FzgEd_GetPixel(283, 11, row + 1, 0));
  ASSERT_EQ(0, FzgEd_WriteVehicleFile(id, g_fzg.zoom));
  wch name[OS_MAX_PATH];
  ASSERT_EQ(0, Gfx_VehicleFileName(id, name, 4));
  ASSERT_EQ(0, Fio_OpenRead(name, 0, FOLDER_ZOOM4));
  Fio_CloseRead();
  const VehiclePicture* pic = Gfx_GetVehicleZoomData(id, 4);
  ASSERT_NE(nullptr, pic) << "the store shows the new zoom-4 picture";
  EXPECT_EQ(u32(g_fzg.length), pic->length);
}

TEST_F(FzgEdStore, AMissingLargerElementPictureBeginsFromTheLowerZoomAndIsStoredAtItsOwn) {
  // With the zoom-4 element files deleted, the load still returns 0 and keeps zoom 4. A paint at
  // (9, 9) changes only that buffer pixel, not (8, 8) in the same block. The write then fills
  // blocks[0][2], the zoom-4 slot.
  Gfx_Free();
  ASSERT_EQ(0, fx.Write(0, 1 | 2));
  Fio_DeleteFile(u"orba.fw4", FOLDER_PROGRAM);
  Fio_DeleteFile(u"orba.fx4", FOLDER_PROGRAM);
  const int r = Gfx_Init();
  ASSERT_TRUE(r == GFX_INIT_OK || r == GFX_INIT_LOW_COLOUR) << r;
  Gfx_SetZoomSet(4, 0);
  Open(FZG_KIND_ELEMENT, 4);
  g_fzg.code = 128;
  ASSERT_EQ(0, FzgEd_LoadElement(nullptr, 128, 0, 0, 0, 4));
  EXPECT_EQ(4, g_fzg.zoom) << "the zoom asked for";
  // Filled out: each zoom-2 pixel covers its 2 x 2 buffer pixels, and
  // painting takes one buffer pixel.
  bool some = false;
  for (i32 y = 0; y < 64; y += 2)
    for (i32 x = 0; x < 128; x += 2) {
      const u32 v = FzgEd_GetPixel(282, x, y, 0);
      some = some || v != FZG_TRANSPARENT;
      ASSERT_EQ(v, FzgEd_GetPixel(282, x + 1, y + 1, 0)) << x << "," << y;
    }
  EXPECT_TRUE(some);
  g_fzg.plane = 0;
  g_fzg.primary = 0x00ABCDEF;
  ASSERT_EQ(0, FzgEd_Paint(nullptr, 282, 9, 9, FZG_LEFT));
  EXPECT_NE(0x00ABCDEFu, FzgEd_GetPixel(282, 8, 8, 0));
  ASSERT_EQ(0, FzgEd_WriteElementFile(128, 0, 0, g_fzg.zoom, 0));
  const GfxSubPicture* sp = Gfx_GetSubPicture(128, 0, 0, 0);
  ASSERT_NE(nullptr, sp);
  EXPECT_NE(nullptr, sp->blocks[0][2].pixels) << "the store shows the new zoom-4 picture";
}

TEST_F(FzgEdStore, VehicleAtZoomOneHasItsOwnFile) {
  // FzgEd_LoadVehicleFile returns 3 while no single zoom-1 file exists. After the write the file
  // begins with 0x03, 0x85. Clearing the buffer and loading again must give the edited pixels,
  // which shows the single file is read first.
  const VehicleId id = kRequiredVehicleSets[1];
  Open(FZG_KIND_VEHICLE, 1);
  ASSERT_EQ(0, FzgEd_LoadVehicle(nullptr, id, 1));
  EXPECT_EQ(3, FzgEd_LoadVehicleFile(nullptr, id)) << "no single file yet";
  g_fzg.primary = 0x00010203;
  ASSERT_EQ(0, FzgEd_Paint(nullptr, 282, 8, 52, FZG_LEFT));
  std::vector<u32> edited(g_fzg.buffer, g_fzg.buffer + FZG_BUFFER_PIXELS);
  ASSERT_EQ(0, FzgEd_WriteVehicleFile(id, 1));
  wch name[OS_MAX_PATH];
  ASSERT_EQ(0, Gfx_VehicleFileName(id, name, 1));
  ASSERT_EQ(0, Fio_OpenRead(name, 0, FOLDER_ZOOM1));
  u8 head[2] = {};
  EXPECT_EQ(2u, Fio_ReadBlock(head, 2));
  Fio_CloseRead();
  EXPECT_EQ(0x03, head[0]);
  EXPECT_EQ(0x85, head[1]);
  Asm_FillDwords(g_fzg.buffer, FZG_TRANSPARENT, FZG_BUFFER_PIXELS);
  ASSERT_EQ(0, FzgEd_LoadVehicle(nullptr, id, 1)) << "the single file comes first";
  EXPECT_TRUE(edited == std::vector<u32>(g_fzg.buffer, g_fzg.buffer + FZG_BUFFER_PIXELS));
}

TEST_F(FzgEdStore, VehicleZoomTwoFileBeginsWithItsHeader) {
  // The zoom-2 file starts with a text header ended by 0x1A, then the letters FZG2. More than four
  // bytes must follow the 0x1A before they are compared. An id the store does not hold returns 3.
  const VehicleId id = kRequiredVehicleSets[2];
  Open(FZG_KIND_VEHICLE, 2);
  ASSERT_EQ(0, FzgEd_LoadVehicle(nullptr, id, 2));
  ASSERT_EQ(0, FzgEd_WriteVehicleFile(id, 2));
  wch name[OS_MAX_PATH];
  ASSERT_EQ(0, Gfx_VehicleFileName(id, name, 2));
  ASSERT_EQ(0, Fio_OpenRead(name, 0, FOLDER_ZOOM2));
  std::vector<u8> bytes(4096);
  bytes.resize(Fio_ReadBlock(bytes.data(), 4096));
  Fio_CloseRead();
  const auto end = std::find(bytes.begin(), bytes.end(), u8(0x1A));
  ASSERT_NE(bytes.end(), end);
  ASSERT_GT(bytes.end() - end, 4);
  EXPECT_EQ(std::string("FZG2"), std::string(end + 1, end + 5));
  EXPECT_EQ(3, FzgEd_WriteVehicleFile(0x7FFF0, 2)) << "not cached";
}

}  // namespace
