// Overlay passes of a view (which passes run, which cells they visit, label
// boxes and cut lengths, grid text cells, the cursor mark) as the native
// platform half records their drawing calls; the locked back-buffer
// operations; the shading of colours; the paint of a maximised view; the
// background picture read by index.
#include <string>
#include <vector>

#include "model/logp.h"
#include "model/txt.h"
#include "operation/trnquery.h"
#include "platform/os.h"
#include "render/bgp.h"
#include "render/daylight.h"
#include "render/disp.h"
#include "render/objtext.h"
#include "render/overlay.h"
#include "tests/render_fixture.h"
#include "tools/render/demo_layout.h"

namespace {

typedef std::u16string wstr;

// ---------------------------------------------------------------- decisions

TEST(OverlayDecisions, PassesByViewModeMasksAndPause) {
  // Single letters for the four pass bits, so each expected pass set reads as an or of them.
  const int C = MAP_PASS_CURSOR, T = MAP_PASS_TEXTS, O = MAP_PASS_OBJECTS, R = MAP_PASS_TRAINS;
  // One row per case: view mode, the grid-text switch, the object and train masks, the pause
  // switch, the expected pass set and a name printed on failure.
  struct {
    int mode, texts;
    u32 objects, trains;
    int pause, passes;
    const char* what;
  } cases[] = {
      {MAP_MODE_PICTURE, 1, 192 | 1, 24 | 1, 0, T | O | R | C, "everything in a picture view"},
      {MAP_MODE_PICTURE, 1, 192 | 1, 24 | 1, 1, C, "the pause switch leaves the cursor only"},
      {MAP_MODE_PICTURE, 0, 192, 24, 0, C, "texts off, no object or train bits"},
      {MAP_MODE_SCHEMATIC, 1, 192 | 32, 24 | 2, 0, O | R | C, "no grid texts in a schematic view"},
      {MAP_MODE_OVERVIEW, 1, 192 | 63, 24 | 3, 0, C, "an overview map gets the cursor only"},
      {MAP_MODE_PICTURE, 1, 128 | 1, 16 | 1, 0, T | C, "schematic-only masks"},
      {MAP_MODE_SCHEMATIC, 0, 64 | 1, 8 | 1, 0, C, "picture-only masks"},
      {MAP_MODE_SCHEMATIC, 0, 0x8000 | 4, 0, 0, O | C, "a mask of 128 or more reaches schematic views"},
      {MAP_MODE_PICTURE, 0, 64 | 16, 8 | 2, 0, O | R | C, "any of the kind bits"},
      {MAP_MODE_PICTURE, 0, 64 | 128, 8 | 4, 0, C, "no kind bit: the box bit alone is no pass"},
  };
  // Each row goes through Map_OverlayPasses alone. The name is streamed into the failure message
  // so a failing row can be found.
  for (auto& c : cases) EXPECT_EQ(c.passes, Map_OverlayPasses(c.mode, c.texts, c.objects, c.trains, c.pause)) << c.what;
}

TEST(OverlayDecisions, CellRangeTakesTheCellsBeforeTheOriginOfAScrolledView) {
  // The range moves one cell earlier on an axis only when that axis has a positive pixel offset
  // and an origin above 0. The end is origin plus width or height, clamped at 32767. Example:
  // origin 100 with offX 8 gives x1 99 and x2 100 + 10 = 110.
  struct {
    i32 ox, oy, offX, offY, w, h;
    MapCellRange want;
  } cases[] = {
      {100, 200, 0, 0, 10, 5, {100, 200, 110, 205}},
      {100, 200, 8, 0, 10, 5, {99, 200, 110, 205}},
      {100, 200, 0, 4, 10, 5, {100, 199, 110, 205}},
      {0, 0, 8, 4, 10, 5, {0, 0, 10, 5}},                    // nothing before cell 0
      {100, 200, -8, -4, 10, 5, {100, 200, 110, 205}},        // a negative offset shows no more
      {32760, 32765, 0, 0, 20, 20, {32760, 32765, 32767, 32767}},  // the grid's last cell
  };
  // Each coordinate is checked on its own, so a failure names the edge that is off.
  for (auto& c : cases) {
    MapCellRange r = Map_OverlayCellRange(c.ox, c.oy, c.offX, c.offY, c.w, c.h);
    EXPECT_EQ(c.want.x1, r.x1) << c.ox << "," << c.offX;
    EXPECT_EQ(c.want.y1, r.y1) << c.oy << "," << c.offY;
    EXPECT_EQ(c.want.x2, r.x2);
    EXPECT_EQ(c.want.y2, r.y2);
  }
}

TEST(OverlayDecisions, LabelLengthCutsOnlyForSettingsOneToThirtyThree) {
  // From the rows: a setting of 1 to 33 cuts the length to the setting when the setting is
  // shorter. Settings 0, 34 and -1 leave the length as it is. A length of 5 under a setting of 10
  // stays 5.
  struct {
    int length;
    i32 setting;
    int shown;
  } cases[] = {{40, 10, 10}, {40, 0, 40}, {40, 34, 40}, {40, 33, 33}, {40, 1, 1}, {5, 10, 5}, {40, -1, 40}};
  for (auto& c : cases) EXPECT_EQ(c.shown, Map_LabelLength(c.length, c.setting)) << c.setting;
}

TEST(OverlayDecisions, LabelBoxIsCentredAndAtLeastAsWideAsHigh) {
  // The rows fit w = max(tw, th), left = x - (w - 1) / 2, right = left + w + 1, top = y and bottom
  // = y + th - 1. Example: tw 30 gives left 100 - 14 = 86 and right 86 + 31 = 117. With nothing
  // measured, left is 0, right 0 + 1 = 1 and bottom 0 - 1 = -1.
  struct {
    i32 x, y, tw, th;
    MapLabelBox want;
  } cases[] = {
      {100, 50, 30, 12, {86, 50, 117, 61}},  // w 30: left 100 - 14
      {100, 50, 31, 12, {85, 50, 117, 61}},  // w 31: left 100 - 15
      {100, 50, 4, 12, {95, 50, 108, 61}},   // narrower than high: w 12
      {0, 0, 0, 0, {0, 0, 1, -1}},           // nothing measured
  };
  // Left and right carry the measured width in the failure message, because only they depend on
  // it.
  for (auto& c : cases) {
    MapLabelBox b = Map_LabelBoxAt(c.x, c.y, c.tw, c.th);
    EXPECT_EQ(c.want.left, b.left) << c.tw;
    EXPECT_EQ(c.want.top, b.top);
    EXPECT_EQ(c.want.right, b.right) << c.tw;
    EXPECT_EQ(c.want.bottom, b.bottom);
  }
}

// ---------------------------------------------------------------- shading

TEST(OverlayShading, WindowsLightByTheirClassAndShowTheirSecondColour) {
  // Colour codes 80, 85, 90 are windows of classes 0, 1, 2; 100, 105, 110
  // the same classes in the second lit colour.
  struct {
    // Flags 16, 32 and 64 light window classes 0, 1 and 2. The last row sets two class flags, but
    // neither matches class 2.
    u32 code, flags, want;
  } cases[] = {
      {80, 16, 0xB09000}, {85, 32, 0xB09000}, {90, 64, 0xB09000},
      {100, 16, 0xA0AC9C}, {105, 32, 0xA0AC9C}, {110, 64, 0xA0AC9C},
      {85, 16, 0}, {100, 32, 0}, {90, 32 | 16, 0},  // another class lit: the colour as it is
  };
  // The code is turned into a pixel through the palette, so the test does not depend on the
  // palette's values.
  for (auto& c : cases) {
    const u32 pixel = Pal_ColourCodeToBgr(c.code);
    // A want of 0 marks a window left unlit, which comes back as the pixel's low 24 bits.
    const u32 want = c.want ? c.want : (pixel & 0xFFFFFFu);
    EXPECT_EQ(want, Map_ShadeColour(pixel, c.flags)) << c.code << " with " << c.flags;
  }
  // Of the top byte 0xE0 only bit 31 survives. The colour part is replaced by the lit colour.
  EXPECT_EQ(0x80B09000u, Map_ShadeColour(0xE0000000u | 0x123456, 16)) << "bit 31 stays with a lit window";
  // A pixel with top byte 0x4F is returned with its top byte cleared and its colour untouched,
  // even though three shading flags are set.
  EXPECT_EQ(0x00123456u, Map_ShadeColour(0x4F123456u, 1 | 8 | 16)) << "kind 4 is never shaded";
}

TEST(OverlayShading, RgbColoursAreShadedInBufferOrder) {
  // Red sits in the low byte here, which is the order the back buffer stores it in.
  const u32 rgb = 0x00183060u;  // red 0x60, green 0x30, blue 0x18
  // The grey target is the channel sum over 8: (0x60 + 0x30 + 0x18) / 8 = 0xA8 / 8 = 0x15.
  const u32 m = (0x60 + 0x30 + 0x18) / 8;
  // Flag 1 replaces every channel with that grey.
  EXPECT_EQ(m << 16 | m << 8 | m, Map_ShadeRgb(rgb, 1));
  EXPECT_EQ(rgb, Map_ShadeRgb(rgb, 0));
  EXPECT_EQ(rgb, Map_ShadeRgb(rgb, 24)) << "lamps and windows do not touch a plain colour";
  // 30 of a span of 120 puts dusk a quarter of the way through. The next expectation moves each
  // channel (c - m) / 4 toward m. The blue channel is computed with a signed grey because 0x18 -
  // 0x15 stays small but the formula must not wrap.
  g_daylight.elapsed = 30;
  g_daylight.span = 120;
  // Dusk a quarter through: each channel moves a quarter toward the grey.
  EXPECT_EQ(u32(0x60 - (0x60 - m) / 4) | u32(0x30 - (0x30 - m) / 4) << 8 | u32(0x18 - (0x18 - i32(m)) / 4) << 16,
            Map_ShadeRgb(rgb, 4));
  // Restores the daylight state so that later tests do not start at dusk.
  Disp_ResetDaylight();
}

// ---------------------------------------------------------------- passes

i32 g_active = -1, g_followed = -1;
// g_active and g_followed are what the installed hooks report as the active and followed view,
// with -1 for none. This counter counts calls of the clock-repaint hook.
int g_clockRepaints = 0;

// Fixture for the view passes. Its arrays lend each view a distinct address to use as window
// handle and memory device context.
struct OverlayView : RenderStore {
  int windows[MAP_VIEWS] = {};
  int dcs[MAP_VIEWS] = {};  // natively any non-null pointer is a device context

  // Each test starts with default options and daylight, no log points, no active or followed view,
  // and zero recorded calls.
  void SetUp() override {
    RenderStore::SetUp();
    Disp_ResetOptions();
    Disp_ResetDaylight();
    Logp_Clear();
    g_active = g_followed = -1;
    g_clockRepaints = 0;
    // The lambdas capture nothing, so they convert to plain function pointers. The fourth hook is
    // left null.
    MapShellHooks hooks = {[] { return g_active; }, [] { return g_followed; }, [] { ++g_clockRepaints; }, nullptr};
    Map_SetShellHooks(&hooks);
#ifndef _WIN32
    // Empties the native record so call counts in a test include only that test's drawing.
    Map_OverlayClearCalls();
#endif
  }
  // Hooks and the followed train are dropped before the store is torn down, so nothing is left to
  // point into it.
  void TearDown() override {
    Map_SetShellHooks(nullptr);
    Trn_SetFollowed(nullptr);
    Logp_Clear();
    Txt_Clear();
    Disp_ResetOptions();
    Disp_ResetDaylight();
    RenderStore::TearDown();
  }
  MapView& Open(int v, int mode, int scale, i32 ox = 10, i32 oy = 4, i32 level = 0, i32 w = 320, i32 h = 160) {
    EXPECT_EQ(0, Map_OpenView(v, &windows[v], mode, scale, ox, oy, level, w, h));
    MapView& m = g_mapViews[v];
    m.memDC = &dcs[v];
    m.ready = 1;
    m.cursorX = ox + 1;
    m.cursorY = oy + 1;
    return m;
  }
#ifndef _WIN32
  // op 0 keeps every call. Any other value keeps only calls of that op, in recorded order.
  static std::vector<MapOverlayCall> Calls(int op = 0) {
    std::vector<MapOverlayCall> out;
    for (int i = 0; i < Map_OverlayCallCount(); ++i)
      if (!op || Map_OverlayCall(i)->op == op) out.push_back(*Map_OverlayCall(i));
    return out;
  }
#endif
};

TEST_F(OverlayView, CellToPixelByViewMode) {
  MapView& p = Open(0, MAP_MODE_PICTURE, 2, 10, 4);
  p.pixOffX = 8;
  p.pixOffY = 4;
  Open(1, MAP_MODE_SCHEMATIC, 4, 10, 4).pixOffX = 8;
  Open(2, MAP_MODE_OVERVIEW, 4, 100, 40);
  // Traces: a picture view takes (cells from origin × 32 + pixOffX) × scale, so cell 12 at origin
  // 10 gives (64 + 8) × 2 = 144. A schematic view divides 16-pixel cells by scale: (32 + 8) / 4 =
  // 10. An overview divides cells by scale: (112 - 100) / 4 = 3 and 7 / 4 = 1. A negative cell
  // gives -1 on its own axis only. A closed view or index -1 gives -1 on both axes.
  struct {
    int v;
    i32 x, y, px, py;
  } cases[] = {
      {0, 12, 5, (2 * 32 + 8) * 2, (16 + 4) * 2}, {0, 9, 4, (-32 + 8) * 2, 4 * 2}, {0, -1, 5, -1, 40},
      {1, 12, 5, (2 * 16 + 8) / 4, 16 / 4},     {2, 112, 47, 3, 1},               {3, 12, 5, -1, -1},
      {-1, 12, 5, -1, -1},
  };
  // The cell is written into x and y and replaced in place by the pixel.
  for (auto& c : cases) {
    i32 x = c.x, y = c.y;
    Map_CellToPixel(c.v, &x, &y);
    EXPECT_EQ(c.px, x) << "view " << c.v << " cell " << c.x;
    EXPECT_EQ(c.py, y) << "view " << c.v << " cell " << c.y;
  }
}

TEST_F(OverlayView, PaintOfAMaximisedViewRepaintsTheClockFields) {
  MapView& m = Open(0, MAP_MODE_PICTURE, 1);
  // A show state of 1 paints without touching the clock fields.
  m.showState = 1;
  Map_OnViewPaint(0);
  EXPECT_EQ(0, g_clockRepaints);
  // Show state 3, the maximised case, calls the clock-repaint hook once per paint.
  m.showState = 3;
  Map_OnViewPaint(0);
  EXPECT_EQ(1, g_clockRepaints);
  // View 1 was never opened, so its paint calls no hook.
  Map_OnViewPaint(1);  // no window
  EXPECT_EQ(1, g_clockRepaints);
  // With the hooks removed, a paint has nothing to call, and the active and followed view both
  // read as -1.
  Map_SetShellHooks(nullptr);
  Map_OnViewPaint(0);  // no hook: nothing to call
  EXPECT_EQ(-1, Map_ActiveView());
  EXPECT_EQ(-1, Map_FollowedView());
}

// What the passes draw, as the native platform half records it (the
// Windows test draws into a real device context).
#ifndef _WIN32

TEST_F(OverlayView, CursorMarkResultsInTheirOrder) {
  TrainRec* followed = reinterpret_cast<TrainRec*>(&dcs[5]);  // only compared, never read
  // Each row sets one condition per field. active and followedView are what the hooks return,
  // trainFollowed says whether a train is followed, and window, ready, cursor and dc switch those
  // parts of view 0 off when 0.
  struct {
    int v;
    i32 active, followedView;
    int trainFollowed, window, ready, cursor, dc, result;
  } cases[] = {
      {0, 1, -1, 0, 1, 1, 1, 1, MAP_CURSOR_NOT_ACTIVE},
      {0, 0, 0, 1, 1, 1, 1, 1, MAP_CURSOR_FOLLOWED},
      {0, 0, 0, 0, 1, 1, 1, 1, MAP_CURSOR_DRAWN},  // the followed view without a train
      {7, 7, -1, 0, 1, 1, 1, 1, MAP_CURSOR_BAD_VIEW},
      {0, 0, -1, 0, 0, 1, 1, 1, MAP_CURSOR_NO_WINDOW},
      {0, 0, -1, 0, 1, 0, 1, 1, MAP_CURSOR_NOT_READY},
      {0, 0, -1, 0, 1, 1, 0, 1, MAP_CURSOR_NONE},
      {0, 0, -1, 0, 1, 1, 1, 0, MAP_CURSOR_NO_DC},
      {0, 0, 1, 1, 1, 1, 1, 1, MAP_CURSOR_DRAWN},  // another view follows the train
  };
  // Each row opens view 0 afresh and breaks at most one condition, so the result names the first
  // check that refuses. The NOT_ACTIVE and FOLLOWED rows show that activity and following are
  // checked before the view index.
  for (auto& c : cases) {
    MapView& m = Open(0, MAP_MODE_PICTURE, 1);
    g_active = c.active;
    g_followed = c.followedView;
    Trn_SetFollowed(c.trainFollowed ? followed : nullptr);
    if (!c.window) m.window = nullptr;
    m.ready = c.ready;
    if (!c.cursor) m.cursorY = -1;
    if (!c.dc) m.memDC = nullptr;
    Map_OverlayClearCalls();
    EXPECT_EQ(c.result, Map_PaintCursorMark(c.v)) << "case with result " << c.result;
    // Only a drawn mark records a call, and exactly one.
    EXPECT_EQ(c.result == MAP_CURSOR_DRAWN ? 1 : 0, Map_OverlayCallCount());
    Trn_SetFollowed(nullptr);
    // The row's changes are undone before the view is closed, so the next row opens it from the
    // same start.
    m.window = &windows[0];
    Map_CloseView(0);
  }
}

TEST_F(OverlayView, CursorRectangleOverTheCursorCell) {
  g_active = 0;
  // Cursor 13,6 at origin 10,4 is cell 3,2. Picture cells at scale 2 are 64 × 32 pixels, so the
  // frame spans 192..255 by 64..95.
  MapView& p = Open(0, MAP_MODE_PICTURE, 2, 10, 4);
  p.cursorX = 13;
  p.cursorY = 6;
  ASSERT_EQ(MAP_CURSOR_DRAWN, Map_PaintCursorMark(0));
  auto f = Calls(MAP_OVL_FRAME);
  ASSERT_EQ(1u, f.size());
  EXPECT_EQ(&dcs[0], f[0].dc);
  EXPECT_EQ(3 * 64, f[0].x1);
  EXPECT_EQ(2 * 32, f[0].y1);
  EXPECT_EQ(4 * 64 - 1, f[0].x2);
  EXPECT_EQ(3 * 32 - 1, f[0].y2);
  EXPECT_EQ(Pal_GetColour(106), f[0].colour);

  // At night the picture view's cursor is shaded; a schematic one is not.
  Test_SetLighting(1);
  g_daylight.phase = DAYLIGHT_NIGHT;
  Map_OverlayClearCalls();
  Map_PaintCursorMark(0);
  EXPECT_EQ(Map_ShadeRgb(Pal_GetColour(106), 1), Calls(MAP_OVL_FRAME)[0].colour);
  // Guards the line above: the night colour must really differ from the plain one.
  EXPECT_NE(Pal_GetColour(106), Map_ShadeRgb(Pal_GetColour(106), 1));
  Map_CloseView(0);

  // At scale 4 a schematic cell is 16 / 4 = 4 pixels, so cell 3,2 gives the square 12..15 by
  // 8..11. It stays unshaded at night.
  MapView& s = Open(0, MAP_MODE_SCHEMATIC, 4, 10, 4);
  s.cursorX = 13;
  s.cursorY = 6;
  Map_OverlayClearCalls();
  ASSERT_EQ(MAP_CURSOR_DRAWN, Map_PaintCursorMark(0));
  f = Calls(MAP_OVL_FRAME);
  ASSERT_EQ(1u, f.size());
  EXPECT_EQ(3 * 4, f[0].x1);
  EXPECT_EQ(2 * 4, f[0].y1);
  EXPECT_EQ(3 * 4 + 3, f[0].x2) << "a square of 16 / scale";
  EXPECT_EQ(2 * 4 + 3, f[0].y2);
  EXPECT_EQ(Pal_GetColour(106), f[0].colour);
}

TEST_F(OverlayView, OverviewCrossIsClippedAtZeroAndTheGridsLastPixel) {
  g_active = 0;
  // In the first row the centre is (1040 - 1000) / 4 = 10 with arms of 5 on each side. The arms
  // are clipped at 0 and at the last pixel of the grid: (32767 - 32700) / 1 = 67, and in the last
  // row (32760 - 32000) / 8 = 95 caps the high end at the centre.
  struct {
    i32 origin, cursor, scale;
    i32 lo, centre, hi;
  } cases[] = {
      {1000, 1040, 4, 5, 10, 15},           // the whole cross
      {1000, 1000, 4, 0, 0, 5},             // at the left and top edge
      {32700, 32767, 1, 62, 67, 67},        // at the grid's end
      {32000, 32760, 8, 90, 95, 95},        // (32767 - 32000) / 8 = 95
  };
  for (auto& c : cases) {
    MapView& m = Open(0, MAP_MODE_OVERVIEW, c.scale, c.origin, c.origin);
    m.cursorX = m.cursorY = c.cursor;
    Map_OverlayClearCalls();
    ASSERT_EQ(MAP_CURSOR_DRAWN, Map_PaintCursorMark(0));
    // The horizontal line comes first and the vertical second. Both are drawn in palette colour
    // 107.
    auto l = Calls(MAP_OVL_LINE);
    ASSERT_EQ(2u, l.size());
    EXPECT_EQ(c.lo, l[0].x1) << c.cursor;
    EXPECT_EQ(c.hi, l[0].x2) << c.cursor;
    EXPECT_EQ(c.centre, l[0].y1);
    EXPECT_EQ(c.centre, l[0].y2);
    EXPECT_EQ(c.centre, l[1].x1);
    EXPECT_EQ(c.lo, l[1].y1);
    EXPECT_EQ(c.hi, l[1].y2);
    EXPECT_EQ(Pal_GetColour(107), l[0].colour);
    Map_CloseView(0);
  }
}

TEST_F(OverlayView, GridTextCellDrawsBackgroundCharactersAndGlyphs) {
  int dc = 0;
  // The four characters, then the run colour and the background. SPR_NO_COLOUR as run colour
  // selects the default palette 105.
  MapTextCell cell = {{u'A', u' ', u'B', 5}, SPR_NO_COLOUR, 0x00123456u};
  // Scale 2 at pixel 100,50 with no shading. The cell is 64 × 32 and each of its four characters
  // is 16 wide.
  Map_DrawGridTextCell(&dc, 2, 100, 50, 0, &cell);
  auto fills = Calls(MAP_OVL_FILL), texts = Calls(MAP_OVL_TEXT), pixels = Calls(MAP_OVL_PIXEL);
  ASSERT_EQ(1u, fills.size());
  EXPECT_EQ(100, fills[0].x1);
  EXPECT_EQ(50, fills[0].y1);
  EXPECT_EQ(100 + 64 - 1, fills[0].x2);
  EXPECT_EQ(50 + 32 - 1, fills[0].y2);
  EXPECT_EQ(0x123456u, fills[0].colour);
  ASSERT_EQ(2u, texts.size()) << "the blank is not drawn";
  EXPECT_EQ(wstr(u"A"), wstr(texts[0].text));
  EXPECT_EQ(100 + 8, texts[0].x1) << "the first centred at 4 x scale";
  EXPECT_EQ(50, texts[0].y1);
  EXPECT_EQ(wstr(u"B"), wstr(texts[1].text));
  EXPECT_EQ(100 + 8 + 2 * 16, texts[1].x1);
  EXPECT_EQ(Pal_GetColour(105), texts[0].colour) << "the default colour";
  EXPECT_EQ(Font_GetMapTextFontByScale(2), texts[0].font);
  // Character 5 is a glyph in the fourth character cell (x 148..163).
  ASSERT_GT(pixels.size(), 0u);
  for (auto& p : pixels) {
    EXPECT_GE(p.x1, 100 + 48);
    EXPECT_LT(p.x1, 100 + 64);
    EXPECT_GE(p.y1, 50);
    EXPECT_LT(p.y1, 50 + 32);
    EXPECT_EQ(Pal_GetColour(105), p.colour);
  }
  EXPECT_TRUE(fills[0].dc == &dc && texts[0].dc == &dc);

  // No background: no fill; a run colour; shaded.
  Map_OverlayClearCalls();
  // Scale 1 with shading flag 1. Characters are 8 wide, so the fourth starts at 3 × 8 + 4 = 28.
  MapTextCell plain = {{u'x', u'y', u'z', u'w'}, 0x00183060u, SPR_NO_COLOUR};
  Map_DrawGridTextCell(&dc, 1, 0, 0, 1, &plain);
  EXPECT_EQ(0u, Calls(MAP_OVL_FILL).size());
  ASSERT_EQ(4u, Calls(MAP_OVL_TEXT).size());
  EXPECT_EQ(Map_ShadeRgb(0x00183060u, 1), Calls(MAP_OVL_TEXT)[3].colour);
  EXPECT_EQ(4 + 24, Calls(MAP_OVL_TEXT)[3].x1);
}

TEST_F(OverlayView, GridTextShadingOfLowerLevels) {
  // The first two expectations hold with lighting off, and only the lower-level bits appear.
  EXPECT_EQ(0u, Map_GridTextShading(0, 0)) << "daylight off";
  EXPECT_EQ(24u, Map_GridTextShading(0, -1)) << "a lower start level adds 8 and 16";
  EXPECT_EQ(120u, Map_GridTextShading(-1, -2));
  // Turns daylight lighting on, so the daylight phase is added to the level bits.
  Test_SetLighting(1 | 2);
  EXPECT_EQ(121u | 24u, Map_GridTextShading(-1, -1));
  g_daylight.phase = DAYLIGHT_NIGHT;
  EXPECT_EQ(u32(DAYLIGHT_NIGHT | 24), Map_GridTextShading(0, -3));
  // A default-coloured text below the view's level at night is palette 105
  // darkened.
  int dc = 0;
  // The three 32s are blanks, so only 'A' is drawn.
  MapTextCell cell = {{u'A', 32, 32, 32}, SPR_NO_COLOUR, SPR_NO_COLOUR};
  Map_DrawGridTextCell(&dc, 1, 0, 0, Map_GridTextShading(0, -1), &cell);
  // The expected colour is the full grey of palette 105, its channel sum over 8 in every channel.
  const u32 c105 = Pal_GetColour(105), m = ((c105 & 255) + (c105 >> 8 & 255) + (c105 >> 16 & 255)) / 8;
  EXPECT_EQ(m | m << 8 | m << 16, Calls(MAP_OVL_TEXT)[0].colour);
}

TEST_F(OverlayView, LabelBoxAndText) {
  int dc = 0;
  const wstr text = u"12345";
  // Draws "12345" cut to 3 characters, text in palette 159 and box in palette 160. The last
  // argument 0 leaves the box on.
  Map_DrawLabel(&dc, 200, 40, text.c_str(), 3, 159, 160, 0);
  auto boxes = Calls(MAP_OVL_BOX), texts = Calls(MAP_OVL_TEXT);
  ASSERT_EQ(1u, boxes.size());
  ASSERT_EQ(1u, texts.size());
  const i32 tw = 3 * MAP_NATIVE_CHAR_WIDTH, th = MAP_NATIVE_CHAR_HEIGHT;  // 18 x 12
  const MapLabelBox b = Map_LabelBoxAt(200, 40, tw, th);
  // The drawn box is one pixel wider on each side and one pixel lower than Map_LabelBoxAt's box.
  EXPECT_EQ(b.left - 1, boxes[0].x1);
  EXPECT_EQ(b.top, boxes[0].y1);
  EXPECT_EQ(b.right + 1, boxes[0].x2);
  EXPECT_EQ(b.bottom + 1, boxes[0].y2);
  // With tw 18 and th 12, w is 18 and left is 200 - (17 / 2) = 192, so the box starts at 191.
  EXPECT_EQ(200 - 8 - 1, boxes[0].x1);
  EXPECT_EQ(Pal_GetColour(160), boxes[0].colour);
  EXPECT_EQ(wstr(u"123"), wstr(texts[0].text));
  // The text starts 2 pixels right of the label's x.
  EXPECT_EQ(202, texts[0].x1);
  EXPECT_EQ(40, texts[0].y1);
  EXPECT_EQ(Pal_GetColour(159), texts[0].colour);
  EXPECT_EQ(Font_GetMapLabelFont(), texts[0].font);
  Map_OverlayClearCalls();
  // A last argument of 1 drops the box but still draws the text.
  Map_DrawLabel(&dc, 200, 40, text.c_str(), 5, 159, 160, 1);
  EXPECT_EQ(0u, Calls(MAP_OVL_BOX).size()) << "box switched off";
  EXPECT_EQ(1u, Calls(MAP_OVL_TEXT).size());
}

TEST_F(OverlayView, TrainLabelsAtTheHeadCellCutAndPlacedByViewMode) {
  // Lays a straight row of cells at y 6 from x 10 to 20 for the train to stand on.
  for (i32 x = 10; x <= 20; ++x) Grid_SetCell(x, 6, 0, 4096);
  TrainRec* t = demo::PlaceTrain(15, 6, 0, 1, 0, 3, 2, 0, 4711, 6);
  ASSERT_NE(nullptr, t);
  Disp_SetTrainTextMode(24 | 2, 0);
  MapView& p = Open(0, MAP_MODE_PICTURE, 2, 10, 4);
  Map_PaintTrainLabels(0);
  auto texts = Calls(MAP_OVL_TEXT);
  ASSERT_EQ(1u, texts.size()) << "one label, at the head";
  EXPECT_EQ(wstr(u"4711."), wstr(texts[0].text));
  // The head's next cell lies to the left: x offset SubCellOffset (6), y 0.
  EXPECT_EQ((5 * 32) * 2 + 6 * 2 + 2, texts[0].x1);
  EXPECT_EQ(2 * 16 * 2, texts[0].y1);
  EXPECT_EQ(1u, Calls(MAP_OVL_BOX).size());
  EXPECT_EQ(p.memDC, texts[0].dc);

  // ZugTxteZei 3 cuts; train-text bit 4 takes the box away.
  Disp_SetTrainTextMode(24 | 2 | 4, 3);
  Map_OverlayClearCalls();
  Map_PaintTrainLabels(0);
  ASSERT_EQ(1u, Calls(MAP_OVL_TEXT).size());
  EXPECT_EQ(wstr(u"471"), wstr(Calls(MAP_OVL_TEXT)[0].text));
  EXPECT_EQ(0u, Calls(MAP_OVL_BOX).size());
  Map_CloseView(0);

  // A schematic view puts it at 8 / scale from the cell's corner.
  Open(0, MAP_MODE_SCHEMATIC, 2, 10, 4);
  Map_OverlayClearCalls();
  Map_PaintTrainLabels(0);
  ASSERT_EQ(1u, Calls(MAP_OVL_TEXT).size());
  // Schematic, scale 2: 5 × 16 / 2 = 40, then 8 / 2 = 4, then the label's 2 pixels.
  EXPECT_EQ(5 * 16 / 2 + 4 + 2, Calls(MAP_OVL_TEXT)[0].x1);
  EXPECT_EQ(2 * 16 / 2, Calls(MAP_OVL_TEXT)[0].y1);
}

TEST_F(OverlayView, ObjectInfoOfLogPointsIncludingLowerLevelsAndTheColumnBeforeTheOrigin) {
  // The first log point lies in cell 3,2 of the view, on the view's own level.
  ASSERT_EQ(0, Logp_Set(13, 6, 0, 255, u"Signalbox North", 0));
  // The second lies one level lower and carries LOGP_F_OFF. It is drawn in palette 182, unlike the
  // first in 180.
  ASSERT_EQ(0, Logp_Set(14, 7, -1, 255, u"Below", LOGP_F_OFF));
  Grid_SetCell(14, 7, 0, 0xC001);  // the level below shows through
  // Cell 9,5 is the column left of origin 10. It is reached only once the view is scrolled by a
  // positive pixel offset.
  ASSERT_EQ(0, Logp_Set(9, 5, 0, 255, u"Before", 0));
  Disp_SetObjectTextMode(192 | SPR_OT_LOG, 0);
  MapView& p = Open(0, MAP_MODE_PICTURE, 1, 10, 4);
  Map_PaintObjectInfo(0);
  auto texts = Calls(MAP_OVL_TEXT), boxes = Calls(MAP_OVL_BOX);
  ASSERT_EQ(2u, texts.size());
  EXPECT_EQ(wstr(u"Signalbox North"), wstr(texts[0].text));
  // Cell 3 × 32, plus half a cell (16), plus the label's 2 pixels.
  EXPECT_EQ(3 * 32 + 16 + 2, texts[0].x1) << "the middle of the cell";
  EXPECT_EQ(2 * 16 + 8, texts[0].y1) << "odd x: 8 lower";
  EXPECT_EQ(Pal_GetColour(180), texts[0].colour);
  ASSERT_EQ(2u, boxes.size());
  EXPECT_EQ(Pal_GetColour(181), boxes[0].colour);
  EXPECT_EQ(wstr(u"Below"), wstr(texts[1].text));
  EXPECT_EQ(4 * 32 + 16 + 2, texts[1].x1);
  EXPECT_EQ(3 * 16, texts[1].y1) << "even x";
  EXPECT_EQ(Pal_GetColour(182), texts[1].colour);

  // Scrolled by a few pixels, the column before the origin shows too.
  p.pixOffX = 4;
  Disp_SetObjectTextMode(192 | SPR_OT_LOG | 0x8000, 6);
  Map_OverlayClearCalls();
  Map_PaintObjectInfo(0);
  texts = Calls(MAP_OVL_TEXT);
  ASSERT_EQ(3u, texts.size());
  EXPECT_EQ(wstr(u"Before"), wstr(texts[0].text)) << "row 5 comes before row 6";
  // Column 9 is cell -1: -32, plus the offset 4, plus 16, plus 2.
  EXPECT_EQ(-32 + 4 + 16 + 2, texts[0].x1);
  EXPECT_EQ(wstr(u"Signal"), wstr(texts[1].text)) << "ObjTxteZei 6 cuts";
  EXPECT_EQ(0u, Calls(MAP_OVL_BOX).size()) << "bit 15 takes the boxes away";

  // Schematic view: 8 / scale, no row offset.
  Map_CloseView(0);
  // At scale 1 a schematic label sits at cell × 16 + 8 + 2, on the cell's row with no offset.
  Open(0, MAP_MODE_SCHEMATIC, 1, 10, 4);
  Map_OverlayClearCalls();
  Map_PaintObjectInfo(0);
  texts = Calls(MAP_OVL_TEXT);
  ASSERT_EQ(2u, texts.size());
  EXPECT_EQ(3 * 16 + 8 + 2, texts[0].x1);
  EXPECT_EQ(2 * 16, texts[0].y1);
}

// The texts written on the grid reach the view's overlay: each visible cell
// of a run with its characters, its colour and its background.
TEST_F(OverlayView, GridTextsOfTheLayoutAreDrawn) {
  // Characters "AB  " with an explicit run colour and background. The two blanks are not drawn.
  const TxtCell cell = {u"AB  ", 0x00112233u, 0x00405060u};
  ASSERT_EQ(TXT_SET_ADDED, Txt_Set(13, 6, 0, &cell));
  const TxtCell outside = {u"ZZZZ", TXT_DEFAULT_COLOUR, TXT_DEFAULT_COLOUR};
  // Cell x 400 lies far past the view's cells from origin 10, so this run must not be drawn.
  ASSERT_EQ(TXT_SET_ADDED, Txt_Set(400, 6, 0, &outside));
  Open(0, MAP_MODE_PICTURE, 1, 10, 4);
  Map_PaintGridTexts(0);
  auto texts = Calls(MAP_OVL_TEXT), fills = Calls(MAP_OVL_FILL);
  ASSERT_EQ(2u, texts.size()) << "two characters; blanks and cells out of view are not drawn";
  EXPECT_EQ(u'A', texts[0].text[0]);
  // Cell 3 at 32 pixels, with the first character 4 in, at scale 1.
  EXPECT_EQ(3 * 32 + 4, texts[0].x1);
  EXPECT_EQ(2 * 16, texts[0].y1);
  EXPECT_EQ(0x00112233u, texts[0].colour);
  EXPECT_EQ(u'B', texts[1].text[0]);
  ASSERT_EQ(1u, fills.size());
  EXPECT_EQ(0x00405060u, fills[0].colour);
}

// Without a memory device context, or for an index out of range or a view not open, no pass
// records anything.
TEST_F(OverlayView, PassesNeedAMemoryDeviceContext) {
  ASSERT_EQ(0, Logp_Set(13, 6, 0, 255, u"L", 0));
  MapView& p = Open(0, MAP_MODE_PICTURE, 1, 10, 4);
  p.memDC = nullptr;
  Map_PaintObjectInfo(0);
  Map_PaintTrainLabels(0);
  Map_PaintGridTexts(0);
  Map_PaintObjectInfo(-1);
  Map_PaintObjectInfo(MAP_VIEWS);
  Map_PaintObjectInfo(3);  // not open
  EXPECT_EQ(0, Map_OverlayCallCount());
}

// A log point in view, with picture-view object texts, gives a box and then its text. The active
// view's cursor frame comes last.
TEST_F(OverlayView, PaintOverlaysRunsTheSelectedPassesThenTheCursor) {
  ASSERT_EQ(0, Logp_Set(13, 6, 0, 255, u"L", 0));
  g_active = 0;
  Open(0, MAP_MODE_PICTURE, 1, 10, 4);
  Disp_SetObjectTextMode(192 | SPR_OT_LOG, 0);
  Map_PaintOverlays(0);
  auto calls = Calls();
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(MAP_OVL_BOX, calls[0].op);
  EXPECT_EQ(MAP_OVL_TEXT, calls[1].op);
  EXPECT_EQ(MAP_OVL_FRAME, calls.back().op) << "the cursor comes last";

  // The pause switch drops every pass but the cursor.
  Disp_SetDisplayPause(1);
  Map_OverlayClearCalls();
  Map_PaintOverlays(0);
  calls = Calls();
  ASSERT_EQ(1u, calls.size()) << "the pause switch leaves the cursor only";
  EXPECT_EQ(MAP_OVL_FRAME, calls[0].op);

  Disp_SetDisplayPause(0);
  // A mask for schematic views only runs no object pass in this picture view, leaving the cursor's
  // frame as the one call.
  Disp_SetObjectTextMode(128 | SPR_OT_LOG, 0);  // schematic views only
  Map_OverlayClearCalls();
  Map_PaintOverlays(0);
  EXPECT_EQ(1u, Calls().size());
  Map_OverlayClearCalls();
  Map_PaintOverlays(1);  // not open
  EXPECT_EQ(0, Map_OverlayCallCount());
}

#endif  // _WIN32

// ---------------------------------------------------------------- back buffer

const u32 kOld = 0x00ABCDEFu;

// Opens a 12 × 8 picture view at origin 0,0. Every operation below must clip to that buffer.
struct LockedBuffer : RenderStore {
  int window = 0;
  // The buffer's own size, used for all indexing and for the clipping expectations.
  const i32 W = 12, H = 8;
  void SetUp() override {
    RenderStore::SetUp();
    ASSERT_EQ(0, Map_OpenView(0, &window, MAP_MODE_PICTURE, 1, 0, 0, 0, W, H));
    // A failed resize leaves a larger client size than the buffer has.
    g_mapViews[0].clientWidth = 3 * W;
    g_mapViews[0].clientHeight = 3 * H;
    Fill();
  }
  // Every pixel gets kOld and dirty is cleared, so each check sees only its own writes.
  void Fill() {
    MapView& m = g_mapViews[0];
    for (i32 i = 0; i < W * H; ++i) m.back[i] = kOld;
    m.dirty = 0;
  }
  // Each pixel its own value: row * 100 + column.
  void Number() {
    // Each pixel gets y × 100 + x, so a moved pixel shows where it came from.
    MapView& m = g_mapViews[0];
    for (i32 y = 0; y < H; ++y)
      for (i32 x = 0; x < W; ++x) m.back[y * W + x] = u32(y * 100 + x);
    m.dirty = 0;
  }
  // The buffer is row-major with a stride of W.
  u32 At(i32 x, i32 y) { return g_mapViews[0].back[y * W + x]; }
  // The positions that differ from kOld, as "x,y" strings in row order.
  std::vector<std::string> Written() {
    std::vector<std::string> out;
    for (i32 y = 0; y < H; ++y)
      for (i32 x = 0; x < W; ++x)
        if (At(x, y) != kOld) out.push_back(std::to_string(x) + "," + std::to_string(y));
    return out;
  }
};

// What Map_PutFrame hands to its put, and whether the buffer lock was
// free to another thread meanwhile.
struct PutSeen {
  // The pixels as the put received them, copied before the probe thread runs.
  std::vector<u32> pixels;
  i32 width = 0, height = 0;
  // -1 means the probe never ran. Otherwise it holds Os_LockTryEnter's result.
  int lockFree = -1;
};

// Runs on a second thread. It tries the view's buffer lock and, if it got it, releases it at once,
// so the probe never keeps the lock.
unsigned TryBufferLock(void* arg) {
  int* free = static_cast<int*>(arg);
  *free = Os_LockTryEnter(&g_mapViews[0].lock);
  if (*free) Os_LockLeave(&g_mapViews[0].lock);
  return 0;
}

// Copies what it was handed, then starts the probe thread and waits for it. The probe thus runs
// while Map_PutFrame is still inside the put.
void SeePut(const u32* pixels, i32 width, i32 height, void* arg) {
  PutSeen* seen = static_cast<PutSeen*>(arg);
  seen->pixels.assign(pixels, pixels + size_t(width) * size_t(height));
  seen->width = width;
  seen->height = height;
  OsHandle t = Os_StartThread(TryBufferLock, &seen->lockFree, 1);
  // If the thread cannot start, lockFree stays -1.
  if (!t) return;
  Os_WaitForSingleObject(t, OS_INFINITE);
  Os_CloseHandle(t);
}

// A frame is put only when the view is ready and has something new; the
// put sees the whole back buffer while no other thread can write it, and
// the frame is then taken: neither a put nor a copy finds it new again.
TEST_F(LockedBuffer, PutFrameHandsOverTheWholeBufferUnderTheLockOnce) {
  Number();
  // A snapshot of the numbered buffer to compare with what the put receives.
  std::vector<u32> numbered(g_mapViews[0].back, g_mapViews[0].back + W * H);
  struct {
    int ready, dirty, put;
  } cases[] = {{0, 1, 0}, {1, 0, 0}, {1, 1, 1}};
  for (auto& c : cases) {
    g_mapViews[0].ready = c.ready;
    g_mapViews[0].dirty = c.dirty;
    PutSeen seen;
    EXPECT_EQ(c.put, Map_PutFrame(0, SeePut, &seen)) << c.ready << c.dirty;
    if (!c.put) {
      EXPECT_TRUE(seen.pixels.empty());
      continue;
    }
    EXPECT_EQ(W, seen.width);
    EXPECT_EQ(H, seen.height);
    EXPECT_EQ(numbered, seen.pixels);
    EXPECT_EQ(0, seen.lockFree) << "the buffer lock is held while the pixels are put";
    // A successful put clears dirty. After it, neither a second put nor Map_TakeFrame finds a new
    // frame.
    EXPECT_EQ(0, g_mapViews[0].dirty);
    PutSeen again;
    EXPECT_EQ(0, Map_PutFrame(0, SeePut, &again));
    std::vector<u32> copy(W * H);
    EXPECT_EQ(0, Map_TakeFrame(0, copy.data(), W, H));
  }
  PutSeen none;
  g_mapViews[0].dirty = 1;
  // Index -1, index MAP_VIEWS and a null put are all refused. Dirty, set just before, stays 1.
  EXPECT_EQ(0, Map_PutFrame(-1, SeePut, &none));
  EXPECT_EQ(0, Map_PutFrame(MAP_VIEWS, SeePut, &none));
  EXPECT_EQ(0, Map_PutFrame(0, nullptr, &none));
  EXPECT_EQ(1, g_mapViews[0].dirty) << "a refused put leaves the frame new";
}

TEST_F(LockedBuffer, SetPixelClipsAtAllFourEdgesAndSetsDirtyOnlyWhenWritten) {
  struct {
    i32 x, y;
    int written;
  } cases[] = {{-1, 3, 0}, {3, -1, 0}, {12, 3, 0}, {3, 8, 0}, {30, 20, 0},  // inside the client, past the buffer
               {0, 0, 1},  {11, 0, 1}, {0, 7, 1},  {11, 7, 1}};
  for (auto& c : cases) {
    Fill();
    Map_LockedSetPixel(0, c.x, c.y, 7);
    EXPECT_EQ(c.written, g_mapViews[0].dirty) << c.x << "," << c.y;
    EXPECT_EQ(size_t(c.written), Written().size()) << c.x << "," << c.y;
    if (c.written) {
      EXPECT_EQ(7u, At(c.x, c.y));
    }
  }
  Fill();
  // Indices out of range and a view not open write nothing in view 0.
  Map_LockedSetPixel(-1, 0, 0, 7);
  Map_LockedSetPixel(MAP_VIEWS, 0, 0, 7);
  Map_LockedSetPixel(2, 0, 0, 7);  // not open
  EXPECT_EQ(0u, Written().size());
}

TEST_F(LockedBuffer, LinesStepFromTheSmallerEndAndClip) {
  typedef std::vector<std::string> S;
  struct {
    int vertical;
    i32 at, a, b;
    int step;
    S want;
  } cases[] = {
      {1, 3, 10, -3, 4, {"3,1", "3,5"}},                   // -3, 1, 5, 9: 9 is past the bottom
      {1, 0, 0, 7, 3, {"0,0", "0,3", "0,6"}},
      {1, 11, 7, 7, 1, {"11,7"}},
      {1, 12, 0, 7, 1, {}},                                // the column right of the buffer
      {1, -1, 0, 7, 1, {}},
      {0, 2, 20, -5, 5, {"0,2", "5,2", "10,2"}},           // -5, 0, 5, 10, 15, 20
      {0, 7, 3, 6, 0, {"3,7", "4,7", "5,7", "6,7"}},       // step 0 counts as 1
      {0, 8, 0, 11, 1, {}},                                // the row below the buffer
      {0, 0, 12, 30, 1, {}},                               // right of the buffer
  };
  for (auto& c : cases) {
    Fill();
    if (c.vertical)
      Map_LockedVLine(0, c.at, c.a, c.step, 9, c.b);
    else
      Map_LockedHLine(0, c.a, c.at, c.step, 9, c.b);
    EXPECT_EQ(c.want, Written()) << (c.vertical ? "vertical " : "horizontal ") << c.at << " " << c.a << ".." << c.b;
    // Dirty follows whether any pixel was written, not whether a line was asked for.
    EXPECT_EQ(c.want.empty() ? 0 : 1, g_mapViews[0].dirty) << c.at;
  }
}

TEST_F(LockedBuffer, FillRectClipsAndSetsDirty) {
  // Arguments are x1, y1, colour, x2, y2, inclusive. The rectangle 10..100 by 6..100 clips to the
  // last two columns and rows.
  Map_LockedFillRect(0, 10, 6, 5, 100, 100);
  EXPECT_EQ((std::vector<std::string>{"10,6", "11,6", "10,7", "11,7"}), Written());
  EXPECT_EQ(1, g_mapViews[0].dirty);
  Fill();
  Map_LockedFillRect(0, -4, -7, 5, 2, 1);  // x -4..1, y -7..2
  EXPECT_EQ((std::vector<std::string>{"0,0", "1,0", "0,1", "1,1", "0,2", "1,2"}), Written());
  Fill();
  Map_LockedFillRect(0, 1, 2, 5, -7, -4);  // corners crossed: empty
  EXPECT_EQ(0u, Written().size());
  Fill();
  // Corners at the i32 limits still clip to the whole buffer with no overflow.
  Map_LockedFillRect(0, -2147483647 - 1, -2147483647 - 1, 5, 2147483647, 2147483647);
  EXPECT_EQ(size_t(W * H), Written().size()) << "the whole buffer, whatever the rectangle";
  Fill();
  // Entirely outside the buffer writes no pixel, yet dirty is set.
  Map_LockedFillRect(0, 20, 20, 5, 30, 30);
  EXPECT_EQ(0u, Written().size());
  EXPECT_EQ(1, g_mapViews[0].dirty) << "a fill sets dirty";
}

TEST_F(LockedBuffer, ShiftMovesBothWaysAndKeepsTheUncoveredStrip) {
  // The pixel value Number wrote at x,y, to compare against.
  auto old = [](i32 x, i32 y) { return u32(y * 100 + x); };
  struct {
    i32 dx, dy;
    const char* what;
  } cases[] = {{3, 0, "right"}, {-2, 0, "left"}, {0, 2, "down"}, {0, -3, "up"}, {2, -1, "right and up"},
               {-1, 1, "left and down"}};
  // The rectangle x 2..9, y 1..6.
  const i32 x1 = 2, y1 = 1, x2 = 9, y2 = 6;
  for (auto& c : cases) {
    Number();
    Map_LockedShiftBuffer(0, x1, y1, c.dy, c.dx, y2, x2);
    // A shift leaves dirty as it was.
    EXPECT_EQ(0, g_mapViews[0].dirty) << c.what;
    int wrong = 0;
    for (i32 y = 0; y < H; ++y)
      for (i32 x = 0; x < W; ++x) {
        u32 want = old(x, y);
        if (x >= x1 && x <= x2 && y >= y1 && y <= y2) {
          // Across first, then down: a pixel comes from (x - dx, y - dy),
          // each axis only when that lies in the rectangle; on an axis
          // where it does not, the pixel was uncovered and keeps its own.
          const i32 sx = (x - c.dx >= x1 && x - c.dx <= x2) ? x - c.dx : x;
          const i32 sy = (y - c.dy >= y1 && y - c.dy <= y2) ? y - c.dy : y;
          want = old(sx, sy);
        }
        wrong += At(x, y) != want;
      }
    EXPECT_EQ(0, wrong) << c.what;
  }
  // A shift as long as the rectangle, or none at all, moves nothing.
  for (i32 d : {8, -8, 0}) {
    Number();
    Map_LockedShiftBuffer(0, x1, y1, 0, d, y2, x2);
    // 8 is the rectangle's width (2..9) and 6 its height (1..6), so each of these shifts pushes
    // everything out and moves nothing.
    Map_LockedShiftBuffer(0, x1, y1, d == 8 ? 6 : 0, 0, y2, x2);
    int moved = 0;
    for (i32 y = 0; y < H; ++y)
      for (i32 x = 0; x < W; ++x) moved += At(x, y) != old(x, y);
    EXPECT_EQ(0, moved) << d;
  }
  // An empty rectangle moves nothing; one reaching past the buffer is
  // clipped to it.
  Number();
  Map_LockedShiftBuffer(0, x2, y1, 1, 1, y2, x1);
  int moved = 0;
  for (i32 y = 0; y < H; ++y)
    for (i32 x = 0; x < W; ++x) moved += At(x, y) != old(x, y);
  EXPECT_EQ(0, moved) << "x2 < x1";
  Number();
  // Clipped to 0..11 by 0..7 and shifted right by 1: column 0 is uncovered and keeps its pixel,
  // column 1 takes column 0's and column 11 takes column 10's.
  Map_LockedShiftBuffer(0, -5, -5, 0, 1, 100, 100);
  EXPECT_EQ(old(0, 3), At(0, 3)) << "the uncovered column keeps its pixel";
  EXPECT_EQ(old(0, 3), At(1, 3));
  EXPECT_EQ(old(10, 3), At(11, 3));
}

TEST_F(LockedBuffer, ClearAllWindowsLeavesTheBackBuffers) {
  // Clearing the windows touches neither the back buffer nor dirty.
  Map_ClearAllWindows();
  EXPECT_EQ(0u, Written().size());
  EXPECT_EQ(0, g_mapViews[0].dirty);
}

// ---------------------------------------------------------------- background picture

TEST(OverlayBackground, PixelByIndexRowByRowFromTheTop) {
  Bgp_Reset();
  // Without a picture, every index reads 0xFF0000.
  EXPECT_EQ(0xFF0000u, Map_BackgroundPixel(0)) << "no picture";
  // 4-bit 3 x 2, stored bottom row first: bottom 1 2 3, top 4 5 6.
  std::vector<u32> table(16);
  // Distinct table entries, so each palette index read back can be told apart.
  for (u32 i = 0; i < 16; ++i) table[i] = i * 0x010203u;
  // Two pixels per byte with rows padded to 4 bytes. The first row in memory is the picture's
  // bottom row.
  std::vector<u8> bmp = Test_Bmp(4, 3, 2, table, {0x12, 0x30, 0, 0, 0x45, 0x60, 0, 0});
  ASSERT_EQ(0, Bgp_LoadPictureMemory(bmp.data(), u32(bmp.size())));
  const u32 want[6] = {4, 5, 6, 1, 2, 3};
  // Index 0 is the top-left pixel, and indices run along each row from the top down.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(table[want[i]], Map_BackgroundPixel(i)) << i;
  // An index past the last pixel, or negative, reads like no picture.
  EXPECT_EQ(0xFF0000u, Map_BackgroundPixel(6));
  EXPECT_EQ(0xFF0000u, Map_BackgroundPixel(-1));
  // 24-bit 2 x 1: bytes blue, green, red give a COLORREF.
  bmp = Test_Bmp(24, 2, 1, {}, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0, 0});
  ASSERT_EQ(0, Bgp_LoadPictureMemory(bmp.data(), u32(bmp.size())));
  // Bytes 0x11, 0x22, 0x33 come back as 0x112233, the same layout the palette test above gives.
  EXPECT_EQ(0x112233u, Map_BackgroundPixel(0));
  EXPECT_EQ(0x445566u, Map_BackgroundPixel(1));
  Bgp_Reset();
}

}  // namespace
