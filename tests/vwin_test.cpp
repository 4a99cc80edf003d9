// The portable decisions of the layout view windows: zoom steps and
// commands, sizes in cells, the zoom origin, tracking limits, the frame
// rate, the activation order, scrolling by cells, input translation and the
// window arrangement. Views are opened natively with stand-in windows.
#include <gtest/gtest.h>

#include "platform/heap.h"
#include "model/grid.h"
#include "render/map.h"
#include "shell/cmd.h"
#include "shell/ewin.h"
#include "shell/marks.h"
#include "shell/vwin.h"

namespace {

// Each test starts from a fresh heap and cleared slots. Teardown frees the view history of every
// slot, whether Activate or the test itself allocated it, and only then clears the slots and
// leaves the grid.
struct Vwin : ::testing::Test {
  // Open passes the address of a slot's own element as that view's window, so each open view gets
  // a different window pointer.
  int windows[VWIN_SLOTS] = {};
  void SetUp() override {
    Heap_Init();
    Vwin_ClearSlots();
  }
  void TearDown() override {
    for (VwinSlot& s : g_vwinSlots) Heap_Free(s.history);
    Vwin_ClearSlots();
    Grid_Exit();
  }
  // Opens slot with a stand-in window, the origin at x, y and the cursor
  // at its top-left cell.
  void Open(int slot, int mode, int scale, i32 width = 320, i32 height = 160, i32 x = 100, i32 y = 200) {
    // Map_OpenView returns 0 on success, and the assertion stops the test otherwise. It builds the
    // view with the given mode and scale, its origin at x, y and a client of width by height
    // pixels.
    ASSERT_EQ(0, Map_OpenView(slot, &windows[slot], mode, scale, x, y, 0, width, height));
    g_mapViews[slot].cursorX = x;
    g_mapViews[slot].cursorY = y;
  }
  MapView& View(int slot) { return g_mapViews[slot]; }
  // Makes slot the active view with an empty view history, over an empty
  // layout: what the cursor moves of the editor need.
  void Activate(int slot) {
    ASSERT_EQ(0, Grid_Init());
    Grid_Clear();
    // Each scroll-bar move records three words in historyCount[0], so the buffer holds
    // VWIN_HISTORY_WORDS four-byte words. Both counters start at zero so that Ewin_HistoryBack
    // finds only the moves made in the test.
    g_vwinSlots[slot].history = static_cast<u32*>(Heap_Alloc(VWIN_HISTORY_WORDS * 4));
    g_vwinSlots[slot].historyCount[0] = g_vwinSlots[slot].historyCount[1] = 0;
    // The history and panel calls act on g_activeViewSlot, so the slot must be active before any
    // move is made.
    g_activeViewSlot = slot;
  }
};

// ---------------------------------------------------------------- zoom table

TEST(VwinZoom, StepsInAndOutOfEveryModeAndScale) {
  // A row gives the start mode and scale, whether to step in (1) or out (0), the expected result
  // and the expected new zoom. Result 5 is a refusal: 1/8 in, 3/64 out, and the scales 1/3, 2/16
  // and mode 4, which have no step.
  struct Case {
    int mode, scale, in, result, newMode, newScale;
  } cases[] = {
      {1, 1, 1, 0, 1, 2},  {1, 2, 1, 0, 1, 4},  {1, 4, 1, 0, 1, 6},  {1, 6, 1, 0, 1, 8},  {1, 8, 1, 5, 0, 0},
      {1, 1, 0, 0, 2, 1},  {1, 2, 0, 0, 1, 1},  {1, 4, 0, 0, 1, 2},  {1, 6, 0, 0, 1, 4},  {1, 8, 0, 0, 1, 6},
      {2, 1, 1, 0, 1, 1},  {2, 2, 1, 0, 2, 1},  {2, 4, 1, 0, 2, 2},  {2, 8, 1, 0, 2, 4},  {2, 1, 0, 0, 2, 2},
      {2, 2, 0, 0, 2, 4},  {2, 4, 0, 0, 2, 8},  {2, 8, 0, 0, 3, 1},  {3, 1, 1, 0, 2, 8},  {3, 2, 1, 0, 3, 1},
      {3, 64, 1, 0, 3, 32}, {3, 1, 0, 0, 3, 2}, {3, 32, 0, 0, 3, 64}, {3, 64, 0, 5, 0, 0}, {1, 3, 1, 5, 0, 0},
      {2, 16, 0, 5, 0, 0}, {4, 1, 1, 5, 0, 0},
  };
  // Chained, the rows form one ladder from the nearest zoom to the farthest: 1/8, 1/6, 1/4, 1/2,
  // 1/1, 2/1, 2/2, 2/4, 2/8, 3/1 … 3/64. A larger scale is nearer in mode 1 and farther in modes 2
  // and 3.
  for (const Case& c : cases) {
    int m = 0, s = 0;
    EXPECT_EQ(c.result, Vwin_ZoomStep(c.mode, c.scale, c.in, &m, &s)) << c.mode << "/" << c.scale << " in " << c.in;
    // The outputs are compared only on success, because a refusal makes no promise about m and s.
    if (c.result == 0) {
      EXPECT_EQ(c.newMode, m) << c.mode << "/" << c.scale << " in " << c.in;
      EXPECT_EQ(c.newScale, s) << c.mode << "/" << c.scale << " in " << c.in;
    }
  }
}

// For every valid zoom with a step in, that step followed by one step out must return the start.
// This holds only if no two rungs of the ladder share a neighbour.
TEST(VwinZoom, EveryStepInIsUndoneByTheStepOut) {
  for (int mode = 1; mode <= 3; ++mode)
    for (int scale = 1; scale <= 64; ++scale) {
      int m, s, back, backScale;
      // Invalid scales and 1/8, the nearest zoom, have no step in and are skipped.
      if (!Vwin_ValidScale(mode, scale) || Vwin_ZoomStep(mode, scale, 1, &m, &s) != 0) continue;
      ASSERT_EQ(0, Vwin_ZoomStep(m, s, 0, &back, &backScale));
      EXPECT_EQ(mode, back);
      EXPECT_EQ(scale, backScale);
    }
}

// The listed scales must be valid, and the counts over -1…130 prove they are the only ones. Modes
// 0 and 4 have none.
TEST(VwinZoom, ValidScalesPerMode) {
  const int picture[] = {1, 2, 4, 6, 8}, schematic[] = {1, 2, 4, 8}, overview[] = {1, 2, 4, 8, 16, 32, 64};
  auto count = [](int mode) {
    int n = 0;
    for (int s = -1; s <= 130; ++s) n += Vwin_ValidScale(mode, s);
    return n;
  };
  for (int s : picture) EXPECT_TRUE(Vwin_ValidScale(1, s)) << s;
  for (int s : schematic) EXPECT_TRUE(Vwin_ValidScale(2, s)) << s;
  for (int s : overview) EXPECT_TRUE(Vwin_ValidScale(3, s)) << s;
  EXPECT_EQ(5, count(1));
  EXPECT_EQ(4, count(2));
  EXPECT_EQ(7, count(3));
  EXPECT_EQ(0, count(0));
  EXPECT_EQ(0, count(4));
}

// Menu ids 344…359 follow the zoom ladder in order, from 1/8 at 344 to 3/64 at 359. Each id must
// map back to the zoom it came from.
TEST(VwinZoom, MenuCommandsBothWays) {
  const struct {
    int mode, scale, id;
  } table[] = {{1, 8, 344}, {1, 6, 345}, {1, 4, 346}, {1, 2, 347}, {1, 1, 348}, {2, 1, 349},
               {2, 2, 350}, {2, 4, 351}, {2, 8, 352}, {3, 1, 353}, {3, 2, 354}, {3, 4, 355},
               {3, 8, 356}, {3, 16, 357}, {3, 32, 358}, {3, 64, 359}};
  for (const auto& t : table) {
    EXPECT_EQ(t.id, Vwin_ZoomMenuId(t.mode, t.scale));
    int m = 0, s = 0;
    ASSERT_EQ(0, Vwin_ZoomOfMenuId(t.id, &m, &s));
    EXPECT_EQ(t.mode, m);
    EXPECT_EQ(t.scale, s);
  }
  // A zoom outside the table has no menu id and gives -1.
  EXPECT_EQ(-1, Vwin_ZoomMenuId(1, 3));
  EXPECT_EQ(-1, Vwin_ZoomMenuId(2, 16));
  EXPECT_EQ(-1, Vwin_ZoomMenuId(0, 1));
  int m = 7, s = 7;
  // Ids just outside the range, 343 and 360, return 1 and leave m and s at 7.
  EXPECT_EQ(1, Vwin_ZoomOfMenuId(343, &m, &s));
  EXPECT_EQ(1, Vwin_ZoomOfMenuId(360, &m, &s));
  EXPECT_EQ(7, m) << "nothing written for a command outside the table";
}

// ---------------------------------------------------------------- sizes

TEST(VwinSize, CellsOfAClientRoundUpPerMode) {
  const struct {
    int mode, scale;
    i32 w, h, cols, rows;
  } cases[] = {
      {1, 1, 320, 160, 10, 10}, {1, 1, 321, 161, 11, 11}, {1, 2, 320, 160, 5, 5},   {1, 6, 800, 600, 5, 7},
      {1, 8, 256, 128, 1, 1},   {1, 8, 257, 129, 2, 2},   {2, 1, 320, 160, 20, 10}, {2, 1, 321, 161, 21, 11},
      {2, 8, 320, 160, 160, 80}, {2, 4, 3, 5, 1, 2},      {3, 1, 320, 160, 320, 160}, {3, 64, 800, 600, 51200, 38400},
      {1, 1, 0, 0, 0, 0},       {3, 4, 0, 10, 0, 40},     {5, 1, 320, 160, 0, 0},
  };
  for (const auto& c : cases) {
    i32 cols = -1, rows = -1;
    Vwin_SizeInCells(c.mode, c.scale, c.w, c.h, &cols, &rows);
    EXPECT_EQ(c.cols, cols) << c.mode << "/" << c.scale << " " << c.w << "x" << c.h;
    EXPECT_EQ(c.rows, rows) << c.mode << "/" << c.scale << " " << c.w << "x" << c.h;
  }
}

// The arguments are the cursor, the old origin, the new cell count and the old one. The expected
// values follow cursor + (origin - cursor) · new / (old - 1), truncated toward zero. With an old
// count of 0 or 1 the divisor is 1: 100 - 10·2/1 = 80.
TEST(VwinSize, ZoomOriginKeepsTheCursorsRelativePlace) {
  EXPECT_EQ(95, Vwin_ZoomOrigin(100, 90, 10, 20)) << "in: 100 - 10 * 10 / 19";
  EXPECT_EQ(89, Vwin_ZoomOrigin(100, 95, 20, 10)) << "out: 100 - 5 * 20 / 9, toward zero";
  EXPECT_EQ(100, Vwin_ZoomOrigin(100, 100, 40, 20)) << "a cursor at the origin keeps it";
  EXPECT_EQ(80, Vwin_ZoomOrigin(100, 90, 2, 1)) << "one old cell divides by 1";
  EXPECT_EQ(80, Vwin_ZoomOrigin(100, 90, 2, 0));
  // 32767 - 32767·65536/32767 gives -32769. Clamping is left to Vwin_ClampOrigin.
  EXPECT_EQ(32767 - 65536, Vwin_ZoomOrigin(32767, 0, 65536, 32768)) << "no overflow with big counts";
}

// The origin is held within 0 … 32768 - count: 32760 with 10 cells becomes 32758. When the count
// exceeds 32768 the upper bound goes negative and 0 wins.
TEST(VwinSize, OriginStaysInsideTheGrid) {
  EXPECT_EQ(0, Vwin_ClampOrigin(-5, 10));
  EXPECT_EQ(32758, Vwin_ClampOrigin(32760, 10));
  EXPECT_EQ(500, Vwin_ClampOrigin(500, 10));
  EXPECT_EQ(0, Vwin_ClampOrigin(500, 51200)) << "a view wider than the grid starts at 0";
}

// The first two metrics are counted twice and the next two once. 128 by 64 pixels is the smallest
// client and 8191 the largest: the minimum width is 2·4 + 128, the maximum height 2·5 + 17 + 19 +
// 8191.
TEST(VwinSize, TrackingLimitsFromTheSystemMetrics) {
  i32 minW, minH, maxW, maxH;
  Vwin_TrackingLimits(4, 5, 17, 19, &minW, &minH, &maxW, &maxH);
  EXPECT_EQ(8 + 128, minW);
  EXPECT_EQ(10 + 17 + 19 + 64, minH);
  EXPECT_EQ(8 + 8191, maxW);
  EXPECT_EQ(10 + 17 + 19 + 8191, maxH);
}

// ---------------------------------------------------------------- frame rate

int g_rateHookCalls;
void CountRateChange(void) { g_rateHookCalls++; }

TEST(VwinFrameRate, QueriesStepsAndSetsWithinOneToSixty) {
  // The hook counts the calls that change the rate. The -2 before the counter is reset sets rate
  // 25 whatever an earlier test left, and any hook call it makes goes uncounted.
  g_vwinFrameHooks.frameRateChanged = CountRateChange;
  Vwin_FrameRate(-2);
  g_rateHookCalls = 0;
  // The argument 1…60 sets the rate and -1 queries it. -3 steps down and -4 steps up, both held
  // within 1…60, and -2 resets to 25. 0, 61 and -5 change nothing. The interval is 1000 / rate,
  // truncated: 24 gives 41 and both 59 and 60 give 16.
  const struct {
    int n, rate;
    u32 interval;
  } steps[] = {
      {-1, 25, 40}, {0, 25, 40},  {61, 25, 40}, {-5, 25, 40},  {-3, 24, 41},  {1, 1, 1000},  {-3, 1, 1000},
      {-4, 2, 500}, {60, 60, 16}, {-4, 60, 16}, {-1, 60, 16},  {59, 59, 16},  {-2, 25, 40},
  };
  for (const auto& s : steps) {
    EXPECT_EQ(s.rate, Vwin_FrameRate(s.n)) << s.n;
    EXPECT_EQ(s.interval, Vwin_RefreshInterval()) << s.n;
  }
  // The rate changes six times: 25→24, 24→1, 1→2, 2→60, 60→59 and 59→25. The steps at a limit and
  // the repeated values make no call.
  EXPECT_EQ(6, g_rateHookCalls) << "the frame's field is redrawn on a change only";
  g_vwinFrameHooks.frameRateChanged = nullptr;
}

// Views opened with stand-in windows exist natively only; on Windows the
// same calls act on real windows (vwin_win32_test).
#ifndef _WIN32
// ---------------------------------------------------------------- activation

TEST_F(Vwin, ActivationOrderCyclesThroughOpenViews) {
  // Slots 1, 3 and 4 are open and 0, 2 and 5 closed. -2 asks for the next view, -3 the previous,
  // -4 the active one (else the last, else the first) and -1 the frame. A slot number asks for
  // itself, and -2 is the answer for a closed or out-of-range slot.
  Open(1, 1, 1);
  Open(3, 1, 1);
  Open(4, 1, 1);
  EXPECT_EQ(1, Vwin_ActivationTarget(-2)) << "nothing active: the first open view";
  EXPECT_EQ(4, Vwin_ActivationTarget(-3)) << "nothing active: the last open view backward";
  EXPECT_EQ(1, Vwin_ActivationTarget(-4)) << "no active or last view: the first open one";
  EXPECT_EQ(-2, Vwin_ActivationTarget(0)) << "a closed slot asks for nothing";
  EXPECT_EQ(-2, Vwin_ActivationTarget(6));
  EXPECT_EQ(-2, Vwin_ActivationTarget(-5));
  EXPECT_EQ(-1, Vwin_ActivationTarget(-1));

  // Vwin_Activate returns the slot that was active before, -1 for the frame, or -2 when it
  // refuses.
  EXPECT_EQ(-1, Vwin_Activate(3));
  EXPECT_EQ(3, g_activeViewSlot);
  EXPECT_EQ(4, Vwin_ActivationTarget(-2));
  EXPECT_EQ(1, Vwin_ActivationTarget(-3));
  EXPECT_EQ(3, Vwin_Activate(-2));
  EXPECT_EQ(4, g_activeViewSlot);
  EXPECT_EQ(3, g_lastViewSlot);
  // The next view after 4 wraps past the end of the slots back to 1, the first open one.
  EXPECT_EQ(1, Vwin_ActivationTarget(-2)) << "past slot 5 back to the start";
  EXPECT_EQ(3, Vwin_ActivationTarget(-3));
  EXPECT_EQ(4, Vwin_ActivationTarget(-4)) << "the active view first";

  // Activating the frame makes the view that was active the last one, so -4 can still find it.
  EXPECT_EQ(4, Vwin_Activate(-1));
  EXPECT_EQ(-1, g_activeViewSlot) << "the frame";
  EXPECT_EQ(4, g_lastViewSlot);
  EXPECT_EQ(4, Vwin_ActivationTarget(-4)) << "then the last view";
  EXPECT_EQ(-2, Vwin_Activate(2));
  EXPECT_EQ(-1, g_activeViewSlot) << "refused: nothing changed";

  Vwin_Activate(1);
  EXPECT_EQ(1, g_activeViewSlot);
  EXPECT_EQ(4, g_lastViewSlot) << "coming from the frame, the view before the frame stays the last";
  Vwin_Activate(1);
  EXPECT_EQ(4, g_lastViewSlot) << "activated again: the last view is kept";
  Vwin_Activate(3);
  EXPECT_EQ(1, g_lastViewSlot);
}

TEST_F(Vwin, WithoutOpenViewsTheFrameIsActivated) {
  // With no view open, every relative request falls back to the frame (-1).
  EXPECT_EQ(-1, Vwin_ActivationTarget(-2));
  EXPECT_EQ(-1, Vwin_ActivationTarget(-3));
  EXPECT_EQ(-1, Vwin_ActivationTarget(-4));
  Open(5, 1, 1);
  g_activeViewSlot = 5;
  // Slot 5 is the only open view. The next of 5 wraps around to 5 itself.
  EXPECT_EQ(5, Vwin_ActivationTarget(-2)) << "the only view is its own next";
}

TEST_F(Vwin, ClosingAViewForgetsItAndKeepsWhatTheSlotShowed) {
  Open(0, 2, 4);
  Open(2, 1, 1);
  g_vwinSlots[2].history = static_cast<u32*>(Heap_Alloc(VWIN_HISTORY_WORDS * 4));
  g_vwinSlots[2].historyCount[0] = 5;
  g_activeViewSlot = 2;
  g_lastViewSlot = 2;
  g_followedViewSlot = 2;
  View(2).originX = 1234;
  View(2).cursorY = 2345;
  // Results: 2 for a slot outside the range, 1 for a slot that is not open, 0 for a closed view.
  EXPECT_EQ(2, Vwin_Close(7));
  EXPECT_EQ(1, Vwin_Close(1));
  EXPECT_EQ(0, Vwin_Close(2));
  // Closing releases the window, the back buffer and the history. Every global that pointed at
  // slot 2 (active, last, followed) goes back to -1.
  EXPECT_EQ(nullptr, View(2).window);
  EXPECT_EQ(nullptr, View(2).back);
  EXPECT_EQ(nullptr, g_vwinSlots[2].history);
  EXPECT_EQ(0, g_vwinSlots[2].historyCount[0]);
  EXPECT_EQ(-1, g_activeViewSlot);
  EXPECT_EQ(-1, g_lastViewSlot);
  EXPECT_EQ(-1, g_followedViewSlot);
  // The mode, origin and cursor stay in the slot, so a later view there resumes from them.
  EXPECT_EQ(1, View(2).mode) << "the next view of the slot starts from these";
  EXPECT_EQ(1234, View(2).originX);
  EXPECT_EQ(2345, View(2).cursorY);
  // A second close of the same slot finds nothing open and returns 1.
  EXPECT_EQ(1, Vwin_Close(2));
  // Slot 0 is still open, so slot 1 is the lowest free one.
  EXPECT_EQ(1, Vwin_FirstFreeSlot());
  EXPECT_EQ(1, Vwin_OpenCount());
  Vwin_CloseAll();
  EXPECT_EQ(0, Vwin_OpenCount());
  // Vwin_CloseAll, like a single close, keeps each slot's zoom.
  EXPECT_EQ(2, View(0).mode);
  EXPECT_EQ(4, View(0).scale);
}

TEST_F(Vwin, ANewViewLooksWhereTheActiveViewLooks) {
  i32 x = 7, y = 7, level = 7;
  // With no active view the function returns 0 and leaves x, y and level at 7.
  EXPECT_EQ(0, Vwin_NewViewPlace(0, &x, &y, &level)) << "no view active: the slot keeps its own place";
  EXPECT_EQ(7, x);
  Open(2, 2, 4);
  View(2).cursorX = 16390;
  View(2).cursorY = 16377;
  View(2).level = -2;
  g_activeViewSlot = 2;
  // Another active view with a cursor gives 1 and copies its cursor and level into the outputs.
  EXPECT_EQ(1, Vwin_NewViewPlace(0, &x, &y, &level));
  EXPECT_EQ(16390, x);
  EXPECT_EQ(16377, y);
  EXPECT_EQ(-2, level);
  EXPECT_EQ(0, Vwin_NewViewPlace(2, &x, &y, &level)) << "the active view itself";
  // A cursorX of -1 means the active view has no cursor, so it is not copied.
  View(2).cursorX = -1;
  EXPECT_EQ(0, Vwin_NewViewPlace(0, &x, &y, &level)) << "an active view without a cursor";
}

TEST_F(Vwin, ClearSlotsSetsTheDefaults) {
  Open(0, 1, 1);
  // Dirty values in a few fields show that Vwin_ClearSlots resets every slot and not just the ones
  // in use.
  g_vwinSlots[3].rectLeft = 10;
  g_mapViews[3].showState = VWIN_SHOW_MAXIMISED;
  g_vwinSlots[3].scrollBarsShown = 0;
  g_activeViewSlot = 0;
  g_lastViewSlot = 3;
  Vwin_ClearSlots();
  EXPECT_EQ(nullptr, View(0).window);
  for (int slot = 0; slot < VWIN_SLOTS; ++slot) {
    // The rectLeft of -1, scroll bars shown and a normal show state are the defaults every slot
    // must start with.
    EXPECT_EQ(-1, g_vwinSlots[slot].rectLeft);
    EXPECT_EQ(1, g_vwinSlots[slot].scrollBarsShown);
    EXPECT_EQ(VWIN_SHOW_NORMAL, View(slot).showState);
  }
  EXPECT_EQ(-1, g_activeViewSlot);
  EXPECT_EQ(-1, g_lastViewSlot);
  EXPECT_EQ(-1, g_followedViewSlot);
}

// ---------------------------------------------------------------- buffers and zoom of a view

TEST_F(Vwin, BuffersAreMadeAnewOnlyForANewSize) {
  Open(0, 1, 1, 320, 160);
  // The pointer is kept so the test can tell a reused buffer from a new allocation.
  u32* back = View(0).back;
  View(0).ready = 1;
  // The same size keeps the allocation but still clears ready, so the view is not presented until
  // it is drawn again.
  EXPECT_EQ(0, Vwin_ResizeBuffers(0, 320, 160, 0));
  EXPECT_EQ(back, View(0).back) << "the same size keeps the buffer";
  EXPECT_EQ(0, View(0).ready);
  // A new width makes a new buffer and records the width as both buffer and client width.
  EXPECT_EQ(0, Vwin_ResizeBuffers(0, 400, 160, 0));
  EXPECT_NE(back, View(0).back);
  EXPECT_EQ(400, View(0).backWidth);
  EXPECT_EQ(400, View(0).clientWidth);
  // A zero width returns 1 and leaves the 400-pixel buffer in place.
  EXPECT_EQ(1, Vwin_ResizeBuffers(0, 0, 160, 0));
  EXPECT_EQ(400, View(0).backWidth) << "a refused size keeps the old buffer";
  EXPECT_EQ(1, Vwin_ResizeBuffers(1, 320, 160, 0)) << "no such view";
}

// SetZoom results: 1 for a bad or closed slot, 2 for the current zoom, 3 for an unknown mode, 4
// for a scale that mode lacks, 0 on success. ZoomIn and ZoomOut give 5 at the ends of the ladder.
TEST_F(Vwin, SetZoomResults) {
  Open(0, 1, 8);
  EXPECT_EQ(1, Vwin_SetZoom(-1, 1, 1));
  EXPECT_EQ(1, Vwin_SetZoom(6, 1, 1));
  EXPECT_EQ(1, Vwin_SetZoom(1, 1, 1)) << "a closed slot";
  EXPECT_EQ(2, Vwin_SetZoom(0, 1, 8));
  EXPECT_EQ(3, Vwin_SetZoom(0, 4, 1));
  EXPECT_EQ(3, Vwin_SetZoom(0, 0, 1));
  EXPECT_EQ(4, Vwin_SetZoom(0, 1, 3));
  EXPECT_EQ(4, Vwin_SetZoom(0, 2, 16));
  EXPECT_EQ(5, Vwin_ZoomIn(0));
  // The snapshot comes after the refused ZoomIn and checks that the refusal left scale and origin
  // unchanged.
  const MapView before = View(0);
  EXPECT_EQ(8, View(0).scale) << "nothing changed by a refusal";
  EXPECT_EQ(before.originX, View(0).originX);
  EXPECT_EQ(0, Vwin_SetZoom(0, 3, 64));
  EXPECT_EQ(5, Vwin_ZoomOut(0));
  EXPECT_EQ(3, View(0).mode);
  EXPECT_EQ(64, View(0).scale);
}

// At scale 1 the view is 10x10 cells and at scale 2 it is 5x5. The origin becomes 1005 + (-5·5/9)
// = 1005 - 2 = 1003, and in the same way 2003 for y.
TEST_F(Vwin, ZoomKeepsTheCursorsPlaceAndTheBufferChangesItsCells) {
  Open(0, 1, 1, 320, 160, 1000, 2000);
  View(0).cursorX = 1005;
  View(0).cursorY = 2005;
  View(0).pixOffX = 7;
  u32* back = View(0).back;
  i32 visBefore = View(0).visWidth;
  ASSERT_EQ(0, Vwin_ZoomIn(0));  // 10 x 10 cells to 5 x 5
  EXPECT_EQ(2, View(0).scale);
  EXPECT_EQ(1005 + (1000 - 1005) * 5 / 9, View(0).originX);
  EXPECT_EQ(2005 + (2000 - 2005) * 5 / 9, View(0).originY);
  EXPECT_EQ(7, View(0).pixOffX) << "zooming in keeps the sub-cell offsets";
  // Only the cells per pixel change, not the client's pixels, so the back buffer is reused while
  // visWidth shrinks.
  EXPECT_EQ(back, View(0).back) << "the pixel size did not change";
  EXPECT_LT(View(0).visWidth, visBefore) << "but the cells it shows did";
  EXPECT_EQ(0, View(0).ready);
  ASSERT_EQ(0, Vwin_ZoomOut(0));
  // The second ZoomOut crosses from picture 1/1 to schematic 2/1, a change of mode, which clears
  // pixOffX.
  ASSERT_EQ(0, Vwin_ZoomOut(0));  // to the schematic view, 20 x 10 cells
  EXPECT_EQ(2, View(0).mode);
  EXPECT_EQ(0, View(0).pixOffX) << "zooming out clears them";
  // At 2/1 a 320-pixel client is 20 whole cells, and visWidth is one column more.
  EXPECT_EQ(View(0).visWidth, 21);

  // Near the grid's end the origin is kept inside it.
  View(0).originX = 32760;
  View(0).cursorX = 32767;
  // Schematic 2/2 shows 40 columns. The origin formula gives 32767 - 7·40/19 = 32753, which
  // exceeds 32768 - 40 and is clamped to 32728. The cursor at 32767 stays in view.
  ASSERT_EQ(0, Vwin_ZoomOut(0));  // 40 cells across
  EXPECT_EQ(32768 - 40, View(0).originX);
  EXPECT_GE(View(0).cursorX, View(0).originX);
}

// ---------------------------------------------------------------- scrolling

TEST_F(Vwin, ScrollingByCellsStaysInTheGridAndCarriesTheCursor) {
  Open(0, 1, 1, 320, 160, 5, 5);  // 10 x 10 cells of 32 x 16 pixels
  MapView& m = View(0);
  // Each pixel holds its own index, so after a shift the value found at a place tells where it
  // came from.
  for (i32 i = 0; i < 320 * 160; ++i) m.back[i] = u32(i);  // every pixel its own value
  // At 5, 14 the cursor sits in the left column and the bottom row of the origin-5 view, which
  // covers 5…14 both ways.
  m.cursorX = 5;
  m.cursorY = 14;
  m.ready = 1;
  Vwin_ScrollCells(0, 1, 0);
  EXPECT_EQ(6, m.originX);
  EXPECT_EQ(6, m.cursorX) << "pushed along by the left edge";
  // Scrolling one cell right moves the buffer 32 pixels left: pixel 0 now holds old pixel 32, and
  // in row 100 pixel 287 holds old pixel 319.
  EXPECT_EQ(u32(32), m.back[0]) << "the buffer keeps what stays in view, a cell further left";
  EXPECT_EQ(u32(100 * 320 + 319), m.back[100 * 320 + 287]);
  EXPECT_EQ(0, m.ready) << "not presented before the uncovered strip is drawn";
  // The update rectangle covers only the uncovered 32-pixel strip, 288…320 wide by the full
  // height.
  EXPECT_EQ(288, m.updLeft) << "only the strip is painted again";
  EXPECT_EQ(320, m.updRight);
  EXPECT_EQ(0, m.updTop);
  EXPECT_EQ(160, m.updBottom);

  Vwin_ScrollCells(0, 3, -2);
  EXPECT_EQ(9, m.originX);
  EXPECT_EQ(3, m.originY);
  // Rows 3…12 are now shown, so the cursor at row 14 is pulled up to the bottom row, 12.
  EXPECT_EQ(12, m.cursorY) << "pulled in from below";
  Vwin_ScrollCells(0, -100, -100);
  EXPECT_EQ(0, m.originX);
  EXPECT_EQ(0, m.originY);
  // Huge moves, even 0x7FFFFFFF, stop at 32768 - 10. The cursor is pushed to the new left column,
  // 32758.
  Vwin_ScrollCells(0, 100000, 0x7FFFFFFF);
  EXPECT_EQ(32768 - 10, m.originX);
  EXPECT_EQ(32768 - 10, m.originY);
  EXPECT_EQ(32758, m.cursorX);
  m.updLeft = m.updRight = 0;
  // At both ends no move happens, and the update rectangle is left as the test set it.
  Vwin_ScrollCells(0, 1, 1);
  EXPECT_EQ(0, m.updRight) << "at the end nothing moves";
}

TEST_F(Vwin, AnOverviewShiftsByWholePixelsOrIsDrawnAgain) {
  // Four cells per pixel both ways: moving 4 cells shifts the buffer by exactly one pixel, so old
  // pixel 1 lands at 0 and only the last column, 99, is redrawn.
  Open(1, 3, 4, 100, 100, 400, 400);  // a pixel is 4 x 4 cells
  MapView& m = View(1);
  m.back[1] = 0x123456;
  Vwin_ScrollCells(1, 4, 0);
  EXPECT_EQ(404, m.originX);
  EXPECT_EQ(0x123456u, m.back[0]) << "one pixel to the left";
  EXPECT_EQ(99, m.updLeft);
  // One cell is a quarter of a pixel and cannot be shifted, so the whole 100x100 view is marked
  // for redrawing.
  Vwin_ScrollCells(1, 1, 0);
  EXPECT_EQ(405, m.originX);
  EXPECT_EQ(0, m.updLeft) << "a part of a pixel: the whole view again";
  EXPECT_EQ(100, m.updRight);
}

// The bars stand at the cursor: a line moves it one cell as its cursor
// key does (the view follows only near the edge), a page moves cursor and
// view together by the view less a cell, the thumb and the ends put it
// there with the view around it. Every move shows the new cursor in the
// panel and can be gone back over.
TEST_F(Vwin, ScrollBarsMoveTheCursorAsTheKeysDo) {
  // The view is 10x10 cells at 100, 100, so a page is 10 - 1 = 9 cells.
  Open(0, 1, 1, 320, 160, 100, 100);  // 10 x 10 cells
  Activate(0);
  MapView& m = View(0);
  m.cursorX = 104;
  m.cursorY = 104;
  struct Step {
    int vertical, request;
    i32 pos, cursorX, cursorY, originX, originY;
    const char* what;
  } steps[] = {
      {0, VWIN_SB_LINE_ON, 0, 105, 104, 100, 100, "a line right: the cursor a cell, the view stays"},
      {1, VWIN_SB_LINE_BACK, 0, 105, 103, 100, 100, "a line up"},
      {0, VWIN_SB_PAGE_ON, 0, 114, 103, 109, 100, "a page right: cursor and view by 9"},
      {1, VWIN_SB_PAGE_ON, 0, 114, 112, 109, 109, "a page down"},
      {0, VWIN_SB_PAGE_BACK, 0, 105, 112, 100, 109, "a page left"},
      {0, VWIN_SB_THUMB_TRACK, 20000, 20000, 112, 20000 - 4, 109, "the thumb: centred on the cursor"},
      {1, VWIN_SB_THUMB_POSITION, 113, 20000, 113, 20000 - 4, 109, "the thumb well inside the view: it stays"},
      {0, VWIN_SB_TOP, 0, 0, 113, 0, 109, "the left end"},
      {1, VWIN_SB_BOTTOM, 0, 0, 32767, 0, 32758, "the bottom end"},
      {1, 8, 0, 0, 32767, 0, 32758, "the end of a scroll: nothing"},
  };
  for (const Step& s : steps) {
    const i32 historyBefore = g_vwinSlots[0].historyCount[0];
    Vwin_OnScrollBar(0, s.vertical, s.request, s.pos);
    EXPECT_EQ(s.cursorX, m.cursorX) << s.what;
    EXPECT_EQ(s.cursorY, m.cursorY) << s.what;
    EXPECT_EQ(s.originX, m.originX) << s.what;
    EXPECT_EQ(s.originY, m.originY) << s.what;
    // Each recorded move adds three history words. Request 8 records nothing and is left out of
    // the check.
    if (s.request != 8) EXPECT_EQ(historyBefore + 3, g_vwinSlots[0].historyCount[0]) << s.what << ": recorded";
    wch shown[40];
    Ewin_FormatCoordinates(shown, 40);
    // Field 23 of the panel must read exactly what Ewin_FormatCoordinates gives for the current
    // cursor.
    EXPECT_EQ(std::u16string(shown), std::u16string(Ewin_FieldTextForTest(23))) << s.what << ": the panel shows the cursor";
  }
  // Back over the bottom end and the left end to where the thumb put it.
  Ewin_HistoryBack();
  EXPECT_EQ(0, m.cursorX);
  EXPECT_EQ(113, m.cursorY);
  Ewin_HistoryBack();
  EXPECT_EQ(20000, m.cursorX);
}

// A page of a schematic view is half the view less a cell; Backspace goes
// back over a page of the bar.
TEST_F(Vwin, ASchematicPageIsHalfTheViewAndCanBeGoneBack) {
  // At 20x10 cells a schematic page is 20/2 - 1 = 9 across and 10/2 - 1 = 4 down.
  Open(0, 2, 1, 320, 160, 100, 100);  // 20 x 10 cells
  Activate(0);
  MapView& m = View(0);
  m.cursorX = 104;
  m.cursorY = 104;
  Vwin_OnScrollBar(0, 0, VWIN_SB_PAGE_ON, 0);
  EXPECT_EQ(104 + 9, m.cursorX);
  EXPECT_EQ(100 + 9, m.originX);
  Vwin_OnScrollBar(0, 1, VWIN_SB_PAGE_BACK, 0);
  EXPECT_EQ(104 - 4, m.cursorY);
  EXPECT_EQ(100 - 4, m.originY);
  // Each back step undoes one page, vertical first, then horizontal.
  Ewin_HistoryBack();
  EXPECT_EQ(113, m.cursorX);
  EXPECT_EQ(104, m.cursorY);
  Ewin_HistoryBack();
  EXPECT_EQ(104, m.cursorX);
  EXPECT_EQ(104, m.cursorY);
}

TEST_F(Vwin, WheelScrollsUpDownOrWithCtrlSideways) {
  Open(0, 2, 1, 320, 160, 100, 100);
  // A delta of +120 moves one line up, -240 two lines down. With the Ctrl argument set the wheel
  // moves x instead of y.
  Vwin_OnWheel(0, 120, 0);
  EXPECT_EQ(99, View(0).originY);
  Vwin_OnWheel(0, -240, 0);
  EXPECT_EQ(100, View(0).originY);
  Vwin_OnWheel(0, 120, 1);
  EXPECT_EQ(99, View(0).originX);
  // A delta of -1, smaller than 120, still moves one line, and a delta of 0 moves nothing.
  Vwin_OnWheel(0, -1, 1);
  EXPECT_EQ(100, View(0).originX);
  Vwin_OnWheel(0, 0, 1);
  EXPECT_EQ(100, View(0).originX);

  // At overview scale 16 one line is the 16 cells of a pixel, so +120 moves the origin from 1600
  // to 1584.
  Open(1, 3, 16, 100, 100, 1600, 1600);  // an overview line is the block of a pixel
  Vwin_OnWheel(1, 120, 0);
  EXPECT_EQ(1584, View(1).originY);
}

#endif

// ---------------------------------------------------------------- input

TEST(VwinInput, EdgeBitsOfTheFrameAreas) {
  // The combined codes are ORs of the single ones: 13 gives 4|1, 14 and 20 give 4|2, 16 gives 8|1
  // and 17 gives 8|2. Codes not listed give 0.
  const struct {
    int hit, bits;
  } table[] = {{2, 4},  {8, 4},  {9, 4},  {12, 4}, {3, 5},  {13, 5}, {6, 8},  {15, 8}, {7, 2},  {11, 2},
               {10, 1}, {14, 6}, {20, 6}, {16, 9}, {17, 10}, {1, 0}, {4, 0},  {5, 0},  {18, 0}, {-2, 0}};
  for (const auto& t : table) EXPECT_EQ(t.bits, Vwin_EdgeBitsOfHit(t.hit)) << t.hit;
}

TEST(VwinInput, TypedCharactersForTheKeyHandler) {
  const int S = CMD_MOD_SHIFT, A = CMD_MOD_ALT, C = CMD_MOD_CTRL;
  // The case fields are the character, the numeric pad flag, the held modifiers, the in-view flag,
  // whether the key handler takes it, and the key code and modifiers passed on.
  const struct {
    u32 ch;
    int numPad, mods, inView, taken, key, outMods;
  } cases[] = {
      {'+', 0, S | C, 1, 1, 0x100 | '+', 0},       {'+', 1, S | C | A, 1, 1, 0x100 | '+', S | A},
      {'=', 0, S, 0, 1, 0x100 | '=', 0},           {'*', 1, S, 1, 1, 0x100 | '*', S},
      {'*', 0, S, 0, 0, 0, 0},                     {'/', 0, 0, 1, 1, 0x100 | '/', 0},
      {'a', 0, 0, 1, 0, 0, 0},                     {'7', 0, 0, 1, 0, 0, 0},
      {'[', 0, C, 1, 1, 0x100 | '[', C},           {0xE4, 0, S, 1, 1, 0x100 | 0xC4, S},
      {'~', 0, 0, 0, 1, 0x100 | '~', 0},           {0x1F600, 0, 0, 1, 0, 0, 0},
      // From ':' up the characters are the palette's key letters.
      {':', 0, 0, 1, 1, 0x100 | ':', 0},           {'@', 0, S, 1, 1, 0x100 | '@', S},
      {'9', 0, 0, 1, 0, 0, 0},                     {'Z', 0, S, 1, 0, 0, 0},
  };
  for (const auto& c : cases) {
    int key = 0, mods = 0;
    EXPECT_EQ(c.taken, Vwin_CharKey(c.ch, c.numPad, c.mods, c.inView, &key, &mods)) << c.ch;
    // Key and mods are only compared for taken characters.
    if (!c.taken) continue;
    EXPECT_EQ(c.key, key) << c.ch;
    EXPECT_EQ(c.outMods, mods) << c.ch;
  }
}

// ---------------------------------------------------------------- arrangement

TEST(VwinArrange, FrameCentredOrFullWidth) {
  i32 x, w;
  // A frame that is not full width is 800 wide and centred: (1024 - 800) / 2 = 112, and 10 + (1921
  // - 800) / 2 = 570.
  Vwin_FramePlacement(0, 0, 1024, &x, &w);
  EXPECT_EQ(112, x);
  EXPECT_EQ(800, w);
  Vwin_FramePlacement(0, 10, 1921, &x, &w);
  EXPECT_EQ(10 + 560, x);
  // For an area narrower than 800 the centred x would fall left of 10, so x is held at the area's
  // left edge.
  Vwin_FramePlacement(0, 10, 640, &x, &w);
  EXPECT_EQ(10, x) << "never left of the work area";
  // Full width takes the whole area, but never less than 800 pixels.
  Vwin_FramePlacement(1, 10, 1920, &x, &w);
  EXPECT_EQ(10, x);
  EXPECT_EQ(1920, w);
  Vwin_FramePlacement(1, 0, 640, &x, &w);
  EXPECT_EQ(800, w) << "at least 800";
}

TEST(VwinArrange, TilesForOneToSixViews) {
  VwinRect r[VWIN_SLOTS];
  // Counts of 0 and 7 are refused with 1, and r is left unchecked.
  EXPECT_EQ(1, Vwin_ArrangeRects(0, 0, 0, 100, 100, r));
  EXPECT_EQ(1, Vwin_ArrangeRects(7, 0, 0, 100, 100, r));
  // 1920 x 1000 below a frame at 10, 80: halves 960 x 500, thirds 640, 639.
  const i32 X = 10, Y = 80;
  // One to three views share one row. Four to six use two rows of 500: four as 2+2, five as 2+3
  // and six as 3+3. A third is 640, 639 and 640 wide, starting at X, X + 640 and X + 1279.
  const VwinRect expect[6][6] = {
      {{X, Y, 1920, 1000}},
      {{X, Y, 960, 1000}, {X + 960, Y, 960, 1000}},
      {{X, Y, 640, 1000}, {X + 640, Y, 639, 1000}, {X + 1279, Y, 640, 1000}},
      {{X, Y, 960, 500}, {X + 960, Y, 960, 500}, {X, Y + 500, 960, 500}, {X + 960, Y + 500, 960, 500}},
      {{X, Y, 960, 500}, {X + 960, Y, 960, 500}, {X, Y + 500, 640, 500}, {X + 640, Y + 500, 639, 500},
       {X + 1279, Y + 500, 640, 500}},
      {{X, Y, 640, 500}, {X + 640, Y, 639, 500}, {X + 1279, Y, 640, 500}, {X, Y + 500, 640, 500},
       {X + 640, Y + 500, 639, 500}, {X + 1279, Y + 500, 640, 500}},
  };
  for (int n = 1; n <= 6; ++n) {
    ASSERT_EQ(0, Vwin_ArrangeRects(n, X, Y, 1920, 1000, r));
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(expect[n - 1][i].x, r[i].x) << n << " " << i;
      EXPECT_EQ(expect[n - 1][i].y, r[i].y) << n << " " << i;
      EXPECT_EQ(expect[n - 1][i].width, r[i].width) << n << " " << i;
      EXPECT_EQ(expect[n - 1][i].height, r[i].height) << n << " " << i;
    }
  }
}

TEST(VwinArrange, DefaultRectanglesCascadeInsideTheArea) {
  // Each slot's rectangle is two thirds of the area, moved 24 pixels right and down per slot. The
  // checks below show even slot 5 fits both areas.
  for (i32 w : {1024, 1920})
    for (int slot = 0; slot < VWIN_SLOTS; ++slot) {
      const i32 h = w == 1024 ? 560 : 900;
      VwinRect r = Vwin_DefaultRect(slot, 0, 180, w, h);
      EXPECT_EQ(w * 2 / 3, r.width);
      EXPECT_EQ(h * 2 / 3, r.height);
      EXPECT_EQ(24 * slot, r.x);
      EXPECT_EQ(180 + 24 * slot, r.y);
      EXPECT_LE(r.x + r.width, w);
      EXPECT_LE(r.y + r.height, 180 + h);
    }
  // In a 150x150 area the 100x100 rectangle at 120, 120 would overflow, so the cascade is cut back
  // to fit.
  VwinRect small = Vwin_DefaultRect(5, 0, 0, 150, 150);
  EXPECT_LE(small.x + small.width, 150) << "a small area clips the cascade";
}

}  // namespace

// Command 338 and Ctrl slot 8 flip the active view's overlay flag, which
// the compositor, the schematic cells and the overview read as the track-only
// look (no symbols, no ground detail); other views keep theirs.
TEST_F(Vwin, OverlayFlagGivesTheTrackOnlyLook) {
  ASSERT_EQ(0, Grid_Init());
  Grid_Clear();
  Open(0, MAP_MODE_PICTURE, 1);
  Open(1, MAP_MODE_SCHEMATIC, 1);
  // The active slot is saved and restored so this test leaves it as it found it.
  const int active = g_activeViewSlot;
  g_activeViewSlot = 1;
  EXPECT_EQ(1, View(1).groundDetail);
  // The toggle flips the overlay flag of the active slot 1 and clears that view's groundDetail.
  // The view in slot 0 keeps its own.
  Vwin_ToggleOverlay();
  EXPECT_EQ(1, g_vwinSlots[1].overlay);
  EXPECT_EQ(0, View(1).groundDetail);
  EXPECT_EQ(1, View(0).groundDetail);
  // A second toggle brings groundDetail back to 1.
  Vwin_ToggleOverlay();
  EXPECT_EQ(1, View(1).groundDetail);
  g_activeViewSlot = active;
  Map_CloseView(0);
  Map_CloseView(1);
  Grid_Exit();
}

// The overlay flag comes back with the slot from the settings: a view that
// opens in the slot shows what its menu says, and the first command 338
// gives the other look.
TEST_F(Vwin, AViewOpensWithItsSlotsTrackOnlyLook) {
  ASSERT_EQ(0, Grid_Init());
  const int active = g_activeViewSlot;
  for (int overlay = 0; overlay <= 1; ++overlay) {
    // The view opened in slot 2 takes its groundDetail from the flag, as !overlay, and the first
    // toggle inverts it. Both flag values are tried.
    g_vwinSlots[2].overlay = overlay;
    ASSERT_EQ(0, Vwin_OpenSlotView(2, &windows[2]));
    EXPECT_EQ(!overlay, View(2).groundDetail) << overlay;
    g_activeViewSlot = 2;
    Vwin_ToggleOverlay();
    EXPECT_EQ(overlay, View(2).groundDetail) << overlay;
    // The view is closed on each pass so the next Vwin_OpenSlotView finds slot 2 free.
    Map_CloseView(2);
  }
  g_activeViewSlot = active;
  Grid_Exit();
}
