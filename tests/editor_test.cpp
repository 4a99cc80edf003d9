// The editor at the cell cursor: moves and the view around them, cell and
// pixel, placement with its ordered checks, cell actions, the marked box,
// position marks, the view history and the mouse and panel rules.
#include <gtest/gtest.h>

#include <string>

#include "platform/dfw.h"
#include "model/dep.h"
#include "model/dwx.h"
#include "model/hst.h"
#include "model/lfst.h"
#include "model/rngp.h"
#include "model/tp.h"
#include "model/grid.h"
#include "model/logp.h"
#include "model/prlb.h"
#include "operation/clock.h"
#include "operation/pts.h"
#include "operation/sig.h"
#include "operation/snd.h"
#include "operation/trnfollow.h"
#include "platform/heap.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "render/compose.h"
#include "render/cursor.h"
#include "render/map.h"
#include "render/status.h"
#include "resources/resid.h"
#include "shell/celledit.h"
#include "shell/cmd.h"
#include "shell/cmdmouse.h"
#include "shell/ewin.h"
#include "shell/marks.h"
#include "shell/menu.h"
#include "shell/palette.h"
#include "shell/vwin.h"
#include "tests/test_util.h"

namespace {

// Answers of the message boxes, in order; past the end every box is closed.
std::vector<int> g_answers;
std::vector<u32> g_asked;
int AnswerBox(const wch*, const wch*, u32 number, int) {
  g_asked.push_back(number);
  if (g_answers.empty()) return 1;
  const int a = g_answers.front();
  g_answers.erase(g_answers.begin());
  return a;
}
const MsgFrontEnd kAnswers = {AnswerBox, nullptr, nullptr, nullptr, nullptr, nullptr};

int g_windowToken;

struct Editor : ::testing::Test {
  static void SetUpTestSuite() { ASSERT_EQ(0, Test_LoadTexts()); }
  void SetUp() override {
    ASSERT_EQ(0, Grid_Init());
    Grid_Clear();
    Vwin_ClearSlots();
    Msg_SetFrontEnd(&kAnswers);
    g_answers.clear();
    g_asked.clear();
    Msg_ResetLast();
    Ewin_ClearModified();
    Ewin_WarnOverwrite(1);
    Ewin_SelectionShown(EWIN_SEL_CLEAR_QUIET);
    Ewin_SetSelectionLevelMode(EWIN_SEL_LEVEL_STORED, 0);
    Ewin_ClearMarks();
    SimRunFlag = 0;
    Cur_SetFlags(0);
  }
  void TearDown() override {
    Msg_SetFrontEnd(nullptr);
    for (int k = 0; k < EWIN_KIND_COUNT; ++k) Ewin_RegisterKindDialogs(k, nullptr, nullptr);
    Cmd_EndTilePlacement();
    for (int v = 0; v < VWIN_SLOTS; ++v) {
      Heap_Free(g_vwinSlots[v].history);
      g_vwinSlots[v].history = nullptr;
    }
    Vwin_ClearSlots();
    Dep_Clear();
    Logp_Clear();
    Grid_Exit();
  }
  // A view in slot 0 (active) of mode and scale showing width x height
  // pixels from origin, with its history; no back buffer.
  static MapView& Open(int mode, int scale, i32 ox, i32 oy, i32 width, i32 height, i32 level = 0) {
    EXPECT_EQ(0, Map_OpenView(0, &g_windowToken, mode, scale, ox, oy, level, 0, 0));
    MapView& m = g_mapViews[0];
    m.clientWidth = width;
    m.clientHeight = height;
    Map_UpdateVisible(0);
    m.cursorX = ox;
    m.cursorY = oy;
    g_vwinSlots[0].history = static_cast<u32*>(Heap_Alloc(VWIN_HISTORY_WORDS * 4));
    g_vwinSlots[0].historyCount[0] = g_vwinSlots[0].historyCount[1] = 0;
    g_activeViewSlot = 0;
    return m;
  }
};

}  // namespace

// ---------------------------------------------------------------- cursor moves

// A single step scrolls one cell when the cursor enters the outer tenth of
// the view; the grid's last cell stops it.
TEST_F(Editor, SingleStepsScrollAtTheViewsOuterTenth) {
  MapView& m = Open(MAP_MODE_PICTURE, 1, 1000, 500, 3200, 1600);  // 100 x 100 cells
  struct Case {
    i32 cursor;
    int d;
    i32 cursorAfter, originAfter;
  } cases[] = {
      {1088, 1, 1089, 1000},  // 1089 < 1000 + 100 - 10
      {1089, 1, 1090, 1001},  // 1090 reaches the band: one cell
      {1011, -1, 1010, 1000}, // 1010 is not below 1000 + 10
      {1010, -1, 1009, 999},
  };
  for (const Case& c : cases) {
    m.originX = 1000;
    m.pixOffX = 0;
    m.cursorX = c.cursor;
    EXPECT_EQ(1, c.d > 0 ? Ewin_CursorRight(0) : Ewin_CursorLeft(0));
    EXPECT_EQ(c.cursorAfter, m.cursorX) << c.cursor;
    EXPECT_EQ(c.originAfter, m.originX) << c.cursor;
    EXPECT_EQ(0, m.pixOffX);
  }
  m.originX = 32768 - 100;
  m.cursorX = 32767;
  Ewin_CursorRight(0);
  EXPECT_EQ(32767, m.cursorX);
  EXPECT_EQ(32668, m.originX);
  // A diagonal step moves both axes in one scroll.
  m.originX = 1000, m.originY = 500, m.cursorX = 1089, m.cursorY = 589;
  Ewin_CursorStep(0, 1, 1);
  EXPECT_EQ(1090, m.cursorX);
  EXPECT_EQ(590, m.cursorY);
  EXPECT_EQ(1001, m.originX);
  EXPECT_EQ(501, m.originY);
  // Without a window nothing moves.
  EXPECT_EQ(0, Ewin_CursorRight(3));
}

TEST_F(Editor, PageStepsStopTheOriginAtTheGridsEnd) {
  MapView& m = Open(MAP_MODE_PICTURE, 1, 32600, 100, 3200, 1600);
  m.cursorX = 32650;
  Ewin_PageRight(0, 0);
  EXPECT_EQ(32668, m.originX);  // 32768 - 100
  EXPECT_EQ(32749, m.cursorX);  // moved by the page, 99 cells
  Ewin_PageRight(0, 0);
  EXPECT_EQ(32767, m.cursorX);
  Ewin_SetJumpWidth(64, 8);
  m.originY = 100, m.cursorY = 120;
  Ewin_PageUp(0, 1);
  EXPECT_EQ(92, m.originY);
  EXPECT_EQ(112, m.cursorY);
  m.originX = 50, m.cursorX = 60, m.pixOffX = 7;
  Ewin_PageLeft(0, 0);
  EXPECT_EQ(0, m.originX);  // reaching 0 clears the sub-cell offset
  EXPECT_EQ(0, m.pixOffX);
  EXPECT_EQ(0, m.cursorX);
}

// The example of a view 100 cells wide at origin 1000: well inside from 1013
// to 1086.
TEST_F(Editor, CentringKeepsTheOriginInsideTheBand) {
  MapView& m = Open(MAP_MODE_PICTURE, 1, 1000, 1000, 3200, 1600);
  struct Case {
    i32 x, origin;
  } cases[] = {{1013, 1000}, {1086, 1000}, {1012, 962}, {1087, 1038}};
  for (const Case& c : cases) {
    m.originX = 1000;
    m.pixOffX = 5;
    ASSERT_EQ(1, Ewin_CentreOnCell(0, c.x, 1050, -2));
    EXPECT_EQ(c.origin, m.originX) << c.x;
    EXPECT_EQ(0, m.pixOffX);
    EXPECT_EQ(c.x, m.cursorX);
    EXPECT_EQ(-2, m.level);
  }
}

TEST_F(Editor, LevelsStopAtTheTopAndBottom) {
  MapView& m = Open(MAP_MODE_PICTURE, 1, 0, 0, 640, 480);
  EXPECT_EQ(1, Ewin_LevelUp(0));
  EXPECT_EQ(0, m.level);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(0, Ewin_LevelDown(0));
  EXPECT_EQ(-4, m.level);
  EXPECT_EQ(1, Ewin_LevelDown(0));
  EXPECT_EQ(-4, m.level);
  Ewin_SetHome(70, 80, -1);
  EXPECT_EQ(1, Ewin_GoToRememberedCursor(0));
  EXPECT_EQ(70, m.cursorX);
  EXPECT_EQ(-1, m.level);
  EXPECT_EQ(0, Ewin_GoToRememberedCursor(0));
}

TEST_F(Editor, TheCoordinatesText) {
  wch text[40];
  Ewin_FormatCoordinates(text, 40);
  EXPECT_EQ(std::u16string(u"----- ----- [0]"), text);
  MapView& m = Open(MAP_MODE_PICTURE, 1, 0, 0, 640, 480, -3);
  m.cursorX = 123;
  m.cursorY = 45678 % 32768;
  Ewin_FormatCoordinates(text, 40);
  EXPECT_EQ(std::u16string(u"  123 12910 -3[1]"), text);
#ifndef _WIN32
  Ewin_ShowCoordinates(nullptr);
  EXPECT_EQ(std::u16string(u"  123 12910 -3[1]"), Ewin_FieldTextForTest(23));
#endif
  m.level = 0;
  Ewin_FormatCoordinates(text, 40);
  EXPECT_EQ(std::u16string(u"  123 12910 +0[1]"), text);
}

TEST_F(Editor, ModeIndicatorsShowTheirStatesCharacter) {
  Ewin_SelectionShown(EWIN_SEL_CLEAR_QUIET);
  EXPECT_EQ(u'b', Ewin_IndicatorChar(19, nullptr));
  Ewin_SelectionShown(EWIN_SEL_SET_QUIET);
  EXPECT_EQ(u'B', Ewin_IndicatorChar(19, nullptr));
  Ewin_SetCodeListMode(1);
  EXPECT_EQ(u'C', Ewin_IndicatorChar(20, nullptr));
  Ewin_SetCodeListMode(0);
  EXPECT_EQ(u'c', Ewin_IndicatorChar(20, nullptr));
  EXPECT_EQ(0, Ewin_IndicatorChar(23, nullptr));
#ifndef _WIN32
  Ewin_PaintModeIndicators(nullptr);
  EXPECT_EQ(std::u16string(u"c"), Ewin_FieldTextForTest(20));
#endif
}

// ---------------------------------------------------------------- cell and pixel

TEST_F(Editor, PixelAndCellAtEveryScaleAndViewKind) {
  struct Case {
    int mode, scale;
    i32 offX, offY, px, py, x, y;
  } cases[] = {
      {MAP_MODE_PICTURE, 2, 0, 0, 70, 40, 101, 201},   // the stated example
      {MAP_MODE_PICTURE, 1, 0, 0, 31, 15, 100, 200},
      {MAP_MODE_PICTURE, 1, 0, 0, 32, 16, 101, 201},
      {MAP_MODE_PICTURE, 1, 10, 4, 5, 2, 99, 199},     // left of and above the origin cell: floored
      {MAP_MODE_PICTURE, 1, 10, 4, 10, 4, 100, 200},
      {MAP_MODE_PICTURE, 8, 0, 0, 255, 127, 100, 200},
      {MAP_MODE_SCHEMATIC, 1, 0, 0, 16, 15, 101, 200},
      {MAP_MODE_SCHEMATIC, 4, 0, 0, 4, 3, 101, 200},
      {MAP_MODE_SCHEMATIC, 2, 8, 0, 3, 0, 99, 200},
      {MAP_MODE_OVERVIEW, 16, 0, 0, 3, 2, 148, 232},
  };
  for (const Case& c : cases) {
    MapView& m = Open(c.mode, c.scale, 100, 200, 640, 480);
    m.pixOffX = c.offX;
    m.pixOffY = c.offY;
    i32 x, y;
    ASSERT_EQ(1, Ewin_PixelToCell(0, c.px, c.py, &x, &y));
    EXPECT_EQ(c.x, x) << c.mode << "/" << c.scale << " " << c.px;
    EXPECT_EQ(c.y, y) << c.mode << "/" << c.scale << " " << c.py;
    // The cell's top-left pixel lies at or before the pixel and maps back
    // to the same cell.
    i32 px = x, py = y;
    Ewin_CellToPixel(0, &px, &py);
    EXPECT_LE(px, c.px);
    EXPECT_LE(py, c.py);
    if (c.mode != MAP_MODE_OVERVIEW) {
      i32 bx, by;
      Ewin_PixelToCell(0, px, py, &bx, &by);
      EXPECT_EQ(x, bx);
      EXPECT_EQ(y, by);
    }
    Map_CloseView(0);
    Heap_Free(g_vwinSlots[0].history);
    g_vwinSlots[0].history = nullptr;
  }
  i32 x = 5, y = 5;
  Ewin_CellToPixel(4, &x, &y);
  EXPECT_EQ(-1, x);
  EXPECT_EQ(-1, y);
}

// Sub-cell scrolling carries whole cells into the origin and keeps the
// offsets at 0 at the grid's start.
TEST_F(Editor, SubCellScrollingCarriesCells) {
  MapView& m = Open(MAP_MODE_PICTURE, 1, 10, 10, 640, 480);
  EXPECT_EQ(1, Vwin_ScrollBy(0, 32, 0));
  EXPECT_EQ(11, m.originX);
  EXPECT_EQ(0, m.pixOffX);
  EXPECT_EQ(256, Vwin_ScrollBy(0, 0, -16));
  EXPECT_EQ(9, m.originY);
  EXPECT_EQ(1, Vwin_ScrollBy(0, 1, 0));  // offset 0 - 1: 31 and a cell on
  EXPECT_EQ(12, m.originX);
  EXPECT_EQ(31, m.pixOffX);
  EXPECT_EQ(1, Vwin_ScrollBy(0, -1, 0));  // 31 + 1: the cell carries back
  EXPECT_EQ(11, m.originX);
  EXPECT_EQ(0, m.pixOffX);
  m.originX = 0, m.pixOffX = 0;
  EXPECT_EQ(0, Vwin_ScrollBy(0, -1, 0));  // at origin 0 the offset stays 0
  EXPECT_EQ(0, m.originX);
  EXPECT_EQ(0, m.pixOffX);
}

// ---------------------------------------------------------------- cells and placement

TEST_F(Editor, WritingAndClearingKeepTheExtentAndTheMark) {
  EXPECT_EQ(1, Ewin_WriteCell(5, 6, 0, 1, CELL_EMPTY));
  EXPECT_EQ(0, Ewin_IsModified());
  EXPECT_EQ(1, Ewin_WriteCell(5, 6, 0, 1, 1));
  EXPECT_EQ(1, Ewin_IsModified());
  EXPECT_EQ(1, Ewin_WriteCell(50, 60, -1, 0, 1));
  i32 minX, minY, minL, maxL, maxY, maxX;
  ASSERT_EQ(0, Grid_GetExtent(&minX, &minY, &minL, 0, &maxL, &maxY, &maxX));
  EXPECT_EQ(5, minX);
  EXPECT_EQ(60, maxY);
  EXPECT_EQ(-1, minL);
  Ewin_ClearCell(50, 60, -1, 1);
  ASSERT_EQ(0, Grid_GetExtent(&minX, &minY, &minL, 0, &maxL, &maxY, &maxX));
  EXPECT_EQ(5, maxX);
  EXPECT_EQ(6, maxY);
  EXPECT_EQ(CELL_EMPTY, Grid_GetCell(50, 60, -1));
}

TEST_F(Editor, PlacementChecksComeInTheirOrder) {
  // A train's cell only sounds; nothing is asked or written.
  Grid_SetCell(10, 10, 0, CellCode(CELL_TRAIN_FIRST + 3));
  EXPECT_EQ(EWIN_PLACE_TRAIN, Ewin_PlaceCode(10, 10, 0, 1));
  EXPECT_EQ(u32(0), Msg_LastNumber());
  EXPECT_EQ(CELL_TRAIN_FIRST + 3, Grid_GetCell(10, 10, 0));
  // A protected cell: message 502, nothing changes.
  Grid_SetCell(11, 10, 0, CellCode(2 | CELL_RESERVED_BIT));
  EXPECT_EQ(EWIN_PLACE_PROTECTED, Ewin_PlaceCode(11, 10, 0, 1));
  EXPECT_EQ(u32(502), Msg_LastNumber());
  EXPECT_EQ(2 | CELL_RESERVED_BIT, Grid_GetCell(11, 10, 0));
  // A depot place takes only another depot place element.
  Grid_SetCell(12, 10, 0, 136);
  ASSERT_EQ(0, Dep_SetPlaceAt(12, 10, 0, 1, u"Hafen"));
  EXPECT_EQ(EWIN_PLACE_DEPOT, Ewin_PlaceCode(12, 10, 0, 1));
  EXPECT_EQ(u32(501), Msg_LastNumber());
  // Another depot element opens the place dialog; without one the numbered
  // box says so and nothing is placed.
  EXPECT_EQ(EWIN_PLACE_DEPOT, Ewin_PlaceCode(12, 10, 0, 137));
  EXPECT_EQ(u32(EWIN_MSG_NO_DIALOG), Msg_LastNumber());
  EXPECT_EQ(136, Grid_GetCell(12, 10, 0));
  static int dialogs;
  dialogs = 0;
  Ewin_RegisterKindDialogs(EWIN_KIND_DEPOT, nullptr, [](i32, i32, i32, u32, u32) { return ++dialogs, 1; });
  EXPECT_EQ(EWIN_PLACED, Ewin_PlaceCode(12, 10, 0, 137));
  EXPECT_EQ(1, dialogs);
  EXPECT_EQ(137, Grid_GetCell(12, 10, 0));
  // A plain cell is written and the layout marked.
  Ewin_ClearModified();
  EXPECT_EQ(EWIN_PLACED, Ewin_PlaceCode(20, 10, 0, 1));
  EXPECT_EQ(1, Grid_GetCell(20, 10, 0));
  EXPECT_EQ(1, Ewin_IsModified());
  // The empty code clears.
  EXPECT_EQ(EWIN_PLACED, Ewin_PlaceCode(20, 10, 0, CELL_EMPTY));
  EXPECT_EQ(CELL_EMPTY, Grid_GetCell(20, 10, 0));
}

// Step 5 of a placement: a new depot place element, signal or buffer stop
// opens its kind's registered dialog first, and the dialog's answer places
// the tile or leaves the cell as it was.
TEST_F(Editor, PlacedElementsOpenTheirKindsDialogFirst) {
  static int answer, calls;
  static u32 codeDuring;
  const EwinPlaceDialog record = [](i32 x, i32 y, i32 level, u32, u32) {
    ++calls;
    codeDuring = Grid_GetCell(x, y, level);
    return answer;
  };
  struct Case {
    int kind;
    u32 code;
    int answer, result;
  } cases[] = {
      {EWIN_KIND_DEPOT, 137, 0, EWIN_PLACE_DIALOG},  {EWIN_KIND_DEPOT, 137, 1, EWIN_PLACED},
      {EWIN_KIND_SIGNAL, 440, 1, EWIN_PLACE_DIALOG}, {EWIN_KIND_SIGNAL, 440, 0, EWIN_PLACED},
      {EWIN_KIND_BUFFER, 168, 0, EWIN_PLACE_DIALOG}, {EWIN_KIND_BUFFER, 168, 1, EWIN_PLACED},
  };
  i32 x = 40;
  for (const Case& c : cases) {
    Ewin_RegisterKindDialogs(c.kind, nullptr, record);
    answer = c.answer;
    calls = 0;
    Grid_SetCell(++x, 10, 0, 1);
    EXPECT_EQ(c.result, Ewin_PlaceCode(x, 10, 0, c.code)) << c.code << " answer " << c.answer;
    EXPECT_EQ(1, calls) << c.code;
    EXPECT_EQ(c.result == EWIN_PLACED ? c.code : 1u, Grid_GetCell(x, 10, 0)) << c.code;
    // The depot place's dialog finds its element in the cell.
    EXPECT_EQ(c.kind == EWIN_KIND_DEPOT ? c.code : 1u, codeDuring) << c.code;
  }
}

// A depot place element laid on a new layout gets its place and depot from
// the dialog the placement opens; the cell action opens the same dialog on
// a depot place element that has no place yet.
TEST_F(Editor, ADepotPlaceElementGetsItsPlaceFromItsDialog) {
  Ewin_RegisterKindDialogs(EWIN_KIND_DEPOT, nullptr, [](i32 x, i32 y, i32 level, u32, u32) {
    return Dep_SetPlaceAt(x, y, level, 1, u"Hafen") == DEP_SET_NEW ? 1 : 0;
  });
  EXPECT_EQ(EWIN_PLACED, Ewin_PlaceCode(5, 5, 0, 137));
  u32 place = 0;
  EXPECT_GT(Dep_FindAtPosition(5, 5, 0, &place), 0u);
  EXPECT_EQ(1u, place);
  EXPECT_EQ(137u, Grid_GetCell(5, 5, 0));
  EXPECT_EQ(EWIN_KIND_DEPOT, Ewin_KindOfCode(138));
}

// A class-216 element writes its partner on the level below where that is
// empty or a partner already; never below level -4; replacing it takes the
// partner away.
TEST_F(Editor, CrossingsPutTheirPartnerBelow) {
  struct Case {
    u32 code, partner;
  } partners[] = {{216, 185}, {223, 190}, {208, 185}, {210 | 0x400, 185 | 0x400}, {300, 0xC000}, {0xC100, 0xC000}};
  for (const Case& c : partners) EXPECT_EQ(c.partner, Ewin_PartnerCode184(c.code)) << c.code;
  EXPECT_EQ(EWIN_PLACED, Ewin_PlaceCode(30, 30, 0, 216));
  EXPECT_EQ(185, Grid_GetCell(30, 30, -1));
  EXPECT_EQ(EWIN_PLACED, Ewin_PlaceCode(31, 30, -4, 216));
  EXPECT_EQ(216, Grid_GetCell(31, 30, -4));
  Grid_SetCell(32, 30, -1, 5);  // something else below: left alone
  EXPECT_EQ(EWIN_PLACED, Ewin_PlaceCode(32, 30, 0, 217));
  EXPECT_EQ(5, Grid_GetCell(32, 30, -1));
  EXPECT_EQ(EWIN_PLACED, Ewin_PlaceCode(30, 30, 0, 1));
  EXPECT_EQ(CELL_EMPTY, Grid_GetCell(30, 30, -1));
}

// The digit keys place the palette's slot at the cursor and advance.
TEST_F(Editor, DigitKeysPlaceThePalettesSlots) {
  MapView& m = Open(MAP_MODE_PICTURE, 1, 0, 0, 640, 480);
  m.cursorX = 5;
  m.cursorY = 5;
  const u32 code = Ewin_SlotCode(-1, -1, 1);
  ASSERT_NE(u32(CELL_EMPTY), code);
  Ewin_PlaceTileKey('1', 1);
  EXPECT_EQ(code, Grid_GetCell(5, 5, 0));
  const int dir = Ewin_AdvanceDirection(code);
  EXPECT_EQ(5 + ((dir & 1) ? 1 : (dir & 2) ? -1 : 0), m.cursorX);
  Ewin_PlaceTileKey('/', 1);  // below ':' does nothing
  Ewin_SelectPaletteSlot(1);
  m.cursorX = 7;
  Ewin_PlaceCurrentSlot();
  EXPECT_EQ(code, Grid_GetCell(7, 5, 0));
  EXPECT_EQ(7, m.cursorX);
}

// ---------------------------------------------------------------- cell action

TEST_F(Editor, CellActionOpensTheKindsDialogOrSaysItIsNotThere) {
  MapView& m = Open(MAP_MODE_PICTURE, 1, 0, 0, 640, 480);
  m.cursorX = 12;
  m.cursorY = 10;
  Grid_SetCell(12, 10, 0, 136);
  ASSERT_EQ(0, Dep_SetPlaceAt(12, 10, 0, 1, u"Hafen"));
  Ewin_CellAction(1);
  EXPECT_EQ(u32(EWIN_MSG_NO_DIALOG), Msg_LastNumber());
  static int opened;
  opened = -1;
  Ewin_RegisterKindDialogs(EWIN_KIND_DEPOT, [](i32, i32, i32, u32, const i32*) { return opened = EWIN_KIND_DEPOT; },
                           nullptr);
  Ewin_RegisterKindDialogs(EWIN_KIND_GENERIC,
                           [](i32, i32, i32, u32, const i32*) { return opened = EWIN_KIND_GENERIC; }, nullptr);
  Ewin_CellAction(1);
  EXPECT_EQ(EWIN_KIND_DEPOT, opened);
  // A single click (bit 2) opens nothing.
  opened = -1;
  Ewin_CellAction(5);
  EXPECT_EQ(-1, opened);
  // A depot place element without its place yet opens the place dialog too.
  m.cursorX = 13;
  Grid_SetCell(13, 10, 0, 138);
  opened = -1;
  Ewin_CellAction(1);
  EXPECT_EQ(EWIN_KIND_DEPOT, opened);
  // Any other cell falls back to the generic dialog.
  m.cursorX = 40;
  Ewin_CellAction(1);
  EXPECT_EQ(EWIN_KIND_GENERIC, opened);
}

// The protection question comes only without bit 2: a double click asks, a
// single click never does.
TEST_F(Editor, ProtectionIsAskedAboutOnlyByTheDoubleClick) {
  MapView& m = Open(MAP_MODE_PICTURE, 1, 0, 0, 640, 480);
  m.cursorX = 3;
  m.cursorY = 3;
  Grid_SetCell(3, 3, 0, CellCode(1 | CELL_RESERVED_BIT));
  Ewin_CellAction(5);
  EXPECT_TRUE(g_asked.empty());
  g_answers = {4};  // No
  Ewin_CellAction(1);
  ASSERT_EQ(size_t(1), g_asked.size());
  EXPECT_EQ(u32(532), g_asked[0]);
  EXPECT_EQ(1 | CELL_RESERVED_BIT, Grid_GetCell(3, 3, 0));
  g_answers = {3};  // Yes: the protection goes
  Ewin_CellAction(1);
  EXPECT_EQ(1, Grid_GetCell(3, 3, 0));
  EXPECT_EQ(1, Ewin_IsModified());
}

// Released without a train's reservation, a protected turnout also forgets
// the branch its line-list controller recorded, which would else send the
// next train the way the last reservation asked.
TEST_F(Editor, ReleasingAProtectedTurnoutForgetsItsRecordedBranch) {
  MapView& m = Open(MAP_MODE_PICTURE, 1, 0, 0, 640, 480);
  m.cursorX = 5;
  m.cursorY = 5;
  Pts_FreeAll();
  Grid_SetCell(5, 5, 0, CellCode(54 | CELL_RESERVED_BIT));
  ASSERT_EQ(PTS_OK, Pts_SetById(5, 5, 0, 0, 1, 2, 0x40, 0, 1, PTS_KIND_BY_LINE2, 0));
  ASSERT_EQ(0x40u, Pts_PeekExit(nullptr, 5, 5, 0, 1) & 0xFF);  // branch 2 recorded
  g_answers = {3};
  Ewin_CellAction(1);
  EXPECT_EQ(54, Grid_GetCell(5, 5, 0));
  const TurnoutController* c = Pts_Find(5, 5, 0, 0);
  ASSERT_TRUE(c);
  EXPECT_EQ(0u, Pts_KindData<PtsByLineData>(c)->RecordFlags & (PTS_RECORD_BRANCH1 | PTS_RECORD_BRANCH2 | PTS_RECORD_BRANCH3));
  Pts_FreeAll();
}

TEST_F(Editor, SearchesOnward) {
  i32 x = 32767, y = 32767, level = -4;
  Grid_SetCell(1, 1, 0, 1);
  EXPECT_EQ(0, Ewin_FindNextFrom(&x, &y, &level, 0, u"abc"));
  const u32 pattern[10] = {216, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  Grid_SetCell(40, 20, -1, 220);
  Grid_SetCell(10, 21, 0, 216);
  Grid_UpdateExtent(0, 0, 0, 0);
  x = 0, y = 0, level = 0;
  // Both crossing kinds compare as shape 216 without the style bit.
  ASSERT_EQ(1, Ewin_FindSymbolFrom(&x, &y, &level, 1, pattern));
  EXPECT_EQ(40, x);
  EXPECT_EQ(20, y);
  EXPECT_EQ(-1, level);
  ASSERT_EQ(1, Ewin_FindSymbolFrom(&x, &y, &level, 1, pattern));
  EXPECT_EQ(10, x);
  EXPECT_EQ(21, y);
  EXPECT_EQ(0, Ewin_FindSymbolFrom(&x, &y, &level, 0, pattern));  // no pattern code selected
}

// One cell at (5, 5) against one pattern code, searched from the start.
static int FindsOne(u32 cell, u32 pattern0, u32 mask) {
  Grid_Clear();
  Grid_SetCell(5, 5, 0, cell);
  Grid_UpdateExtent(0, 0, 0, 0);
  const u32 pattern[10] = {pattern0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  i32 x = -1, y = 0, level = 0;
  return Ewin_FindSymbolFrom(&x, &y, &level, mask | 1, pattern);
}

// A signal is found whatever aspect it shows: the cell is also compared with
// the next shape of its group when clear, the one before otherwise. Bit
// 0x2000 compares the display style and tells the crossing kinds apart;
// 0x4000 and 0x8000 loosen the compare.
TEST_F(Editor, SymbolSearchMatchesAsAsked) {
  const u32 style = 0x2000, lowBit = 0x4000, shapes = 0x8000;
  struct {
    u32 cell, pattern, mask;
    int found;
  } cases[] = {
      {440, 440, 0, 1},           // type 1: clear
      {440, 448, 0, 1},           // clear, next shape: stop
      {448, 440, 0, 1},           // stop, shape before: clear
      {0x4000 | 440, 440, 0, 1},  // protected
      {400, 408, 0, 1},           // type 3 clear -> expect stop
      {400, 416, 0, 0},           //   clear is not stop
      {408, 400, 0, 1},           //   expect stop -> clear
      {408, 416, 0, 0},
      {416, 408, 0, 1},           //   stop -> expect stop
      {416, 400, 0, 0},
      {392, 384, 0, 0},           // the ten-state element has no aspect
      {392, 400, 0, 0},
      {440, 448, style, 1},       // signals keep no style of their own to compare
      {220, 216, 0, 1},           // both crossing kinds as 216
      {220, 216, style, 0},
      {216, 216, style, 1},
      {4096 + 168, 168, 0, 0},    // shapes only
      {4096 + 168, 168, shapes, 1},
      {49408 + 5, 49408 + 256 + 5, shapes, 1},
      {49408 + 5, 49408 + 256 + 5, 0, 0},
      {50453, 50452, lowBit, 1},
      {50453, 50452, 0, 0},
      {50451, 50450, lowBit, 0},  // below 50452 the lowest bit counts
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.found, FindsOne(c.cell, c.pattern, c.mask)) << c.cell << " / " << c.pattern << " mask " << c.mask;
  // A buffer stop of kind 2 against the style the palette draws it in.
  const u32 saved = Ewin_GetKindBauform(EWIN_KIND_BUFFER);
  Prell_Clear();
  ASSERT_EQ(0, Prell_Set(5, 5, 0, 2, 0));
  struct {
    u32 paletteStyle, mask;
    int found;
  } styles[] = {{2, style, 1}, {1, style, 0}, {1, 0, 1}};
  for (const auto& c : styles) {
    Ewin_SetKindBauform(EWIN_KIND_BUFFER, c.paletteStyle);
    Grid_SetCell(5, 5, 0, 4096 + 168);
    Grid_UpdateExtent(0, 0, 0, 0);
    const u32 pattern[10] = {4096 + 168, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    i32 x = -1, y = 0, level = 0;
    EXPECT_EQ(c.found, Ewin_FindSymbolFrom(&x, &y, &level, c.mask | 1, pattern)) << c.paletteStyle << " " << c.mask;
  }
  Ewin_SetKindBauform(EWIN_KIND_BUFFER, saved);
  Prell_Clear();
}

// ---------------------------------------------------------------- states

TEST_F(Editor, RunStopChangesOnlyWhatIsAsked) {
  SimRunFlag = 1;
  EXPECT_EQ(1, Ewin_RunStop(EWIN_RUN_START));
  EXPECT_EQ(0, Ewin_RunStop(EWIN_RUN_STOP));
  EXPECT_EQ(0, Ewin_RunStop(EWIN_RUN_STOP));
  EXPECT_EQ(1, Ewin_RunStop(EWIN_RUN_TOGGLE));
  SimRunFlag = 0;
  EXPECT_EQ(1, Ewin_WarnOverwrite(1));
  EXPECT_EQ(1, Ewin_WarnOverwrite(0));
  EXPECT_EQ(2, Ewin_WarnOverwrite(2));
  EXPECT_EQ(2, Ewin_WarnOverwrite(7));
}

// ---------------------------------------------------------------- marked box

TEST_F(Editor, TheBoxsResultsAndEdges) {
  EXPECT_EQ(0, Ewin_SetSelection(10, 20, 0, 0, -1, 30, 40));
  EXPECT_EQ(1, Ewin_SetSelection(10, 20, 0, 1, -1, 30, 40));  // unchanged: shown
  EXPECT_EQ(1, Ewin_SelectionShown(EWIN_SEL_QUERY));
  EXPECT_EQ(2, Ewin_SetSelection(10, 20, 0, 1, -5, 30, 40));
  EXPECT_EQ(2, Ewin_SetSelection(32768, 20, 0, 1, -1, 30, 40));
  i32 x1, y1, l1, l2, y2, x2;
  Ewin_GetSelection(&x1, &y1, &l1, &l2, &y2, &x2);
  EXPECT_EQ(10, x1);
  EXPECT_EQ(-1, l2);
  EXPECT_EQ(40, x2);
  // The drawn copy follows.
  EXPECT_EQ(1, g_sprBox.shown);
  EXPECT_EQ(-1, g_sprBox.level1);
  EXPECT_EQ(0, g_sprBox.level2);
  struct Case {
    i32 o[6], n[6];
    int mask;
  } cases[] = {
      {{10, 20, 0, 40, 30, 0}, {10, 20, 0, 40, 30, -1}, 15},  // a level
      {{10, 20, 0, 40, 30, 0}, {12, 20, 0, 40, 30, 0}, 7},    // x1 of the left edge
      {{10, 20, 0, 40, 30, 0}, {10, 20, 0, 44, 30, 0}, 11},   // x2 of the right edge
      {{10, 20, 0, 40, 30, 0}, {10, 25, 0, 40, 30, 0}, 13},
      {{10, 20, 0, 40, 30, 0}, {10, 20, 0, 40, 35, 0}, 14},
      {{40, 20, 0, 10, 30, 0}, {41, 20, 0, 10, 30, 0}, 11},   // x1 is the right edge
  };
  for (const Case& c : cases) EXPECT_EQ(c.mask, Ewin_SelectionEdgeMask(c.o, c.n)) << c.mask;
}

TEST_F(Editor, LevelModes) {
  MapView& m = Open(MAP_MODE_PICTURE, 1, 0, 0, 640, 480, -3);
  Ewin_SetSelection(1, 2, -1, 0, -2, 3, 4);
  EXPECT_EQ(2, Ewin_SetSelectionLevelMode(3, 0));
  EXPECT_EQ(0, Ewin_SetSelectionLevelMode(EWIN_SEL_LEVEL_ALL, 0));
  EXPECT_EQ(1, Ewin_SetSelectionLevelMode(EWIN_SEL_LEVEL_ALL, 0));
  i32 lo, hi;
  EXPECT_EQ(EWIN_SEL_LEVEL_ALL, Ewin_GetSelectionBox(nullptr, nullptr, &lo, &hi, nullptr, nullptr));
  EXPECT_EQ(-4, lo);
  EXPECT_EQ(0, hi);
  Ewin_SetSelectionLevelMode(EWIN_SEL_LEVEL_CURSOR, 0);
  Ewin_GetSelectionBox(nullptr, nullptr, &lo, &hi, nullptr, nullptr);
  EXPECT_EQ(-3, lo);
  EXPECT_EQ(-3, hi);
  Ewin_SetSelectionLevelMode(EWIN_SEL_LEVEL_STORED, 1);  // a hidden box is shown
  EXPECT_EQ(1, Ewin_SelectionShown(EWIN_SEL_QUERY));
  Ewin_GetSelectionBox(nullptr, nullptr, &lo, &hi, nullptr, nullptr);
  EXPECT_EQ(-2, lo);
  EXPECT_EQ(-1, hi);
  EXPECT_EQ(-3, m.level);
}

// ---------------------------------------------------------------- marks

TEST_F(Editor, MarksKeepTheirNameAgainstALongOneAndMoveWithTheirRegion) {
  EXPECT_EQ(0, Ewin_SetMark(3, 10, 10, 0, u"Nord", 0));
  EXPECT_EQ(0, Ewin_SetMark(3, 11, 10, 0, std::u16string(65, u'x').c_str(), 0));
  wch name[MARK_NAME_MAX + 1];
  i32 x;
  Ewin_GetMark(3, &x, nullptr, nullptr, name, nullptr);
  EXPECT_EQ(std::u16string(u"Nord"), name);
  EXPECT_EQ(11, x);
  EXPECT_EQ(0, Ewin_SetMark(3, 11, 10, 0, std::u16string(64, u'y').c_str(), 0));
  Ewin_GetMark(3, nullptr, nullptr, nullptr, name, nullptr);
  EXPECT_EQ(std::u16string(64, u'y'), name);
  EXPECT_EQ(0, Ewin_SetMark(3, 11, 10, 0, nullptr, -1));
  Ewin_GetMark(3, nullptr, nullptr, nullptr, name, nullptr);
  EXPECT_EQ(size_t(64), std::u16string(name).size());
  EXPECT_EQ(1, Ewin_SetMark(200, 0, 0, 0, nullptr, 0));
  const i32 box[6] = {0, 0, -4, 20, 20, 0};
  Ewin_MoveMarksInBox(box, -20, 5, -9);
  i32 y, level;
  Ewin_GetMark(3, &x, &y, nullptr, nullptr, &level);
  EXPECT_EQ(0, x);
  EXPECT_EQ(15, y);
  EXPECT_EQ(-4, level);
  const i32 origin[2] = {0, 0}, num[2] = {3, 2}, den[2] = {1, 1};
  Ewin_SetMark(4, 100, 100, 0, nullptr, 0);
  Ewin_ScaleMarksInBox(box, origin, num, den);
  Ewin_GetMark(3, &x, &y, nullptr, nullptr, nullptr);
  EXPECT_EQ(30, y);
  Ewin_GetMark(4, &x, &y, nullptr, nullptr, nullptr);
  EXPECT_EQ(100, x);  // outside the box
}

TEST_F(Editor, AlarmsFireOnTheirWeekdayAndMinute) {
  const PackedWeekTime alarm = (1u << 2) << 24 | 7u << 16 | 30u << 8;  // weekday 3, 7:30
  struct Case {
    int weekday, hour, minute, due;
  } cases[] = {{3, 7, 30, 1}, {3, 7, 31, 0}, {4, 7, 30, 0}, {3, 8, 30, 0}};
  for (const Case& c : cases) EXPECT_EQ(c.due, Ewin_MarkAlarmDue(alarm, c.weekday, c.hour, c.minute));
  EXPECT_EQ(0, Ewin_MarkAlarmDue(7u << 16 | 30u << 8, 3, 7, 30));  // no weekday: never
  MapView& m = Open(MAP_MODE_PICTURE, 1, 0, 0, 640, 480);
  Ewin_SetMark(9, 500, 600, alarm, u"Signal box", -1);
  Ewin_SetMark(10, 5, 6, 7u << 16 | 30u << 8, u"never", 0);
  static std::u16string shown;
  static const EwinAlarmHooks hooks = {[](const wch* t) { return shown = t, 2; }, nullptr, nullptr};
  Ewin_SetAlarmHooks(&hooks);
  SimRunFlag = 1;
  g_simClock.weekday = 3;
  g_simClock.hour = 7;
  g_simClock.minute = 30;
  EXPECT_EQ(1, Ewin_CheckMarkAlarms());
  EXPECT_EQ(0, SimRunFlag);
  EXPECT_EQ(500, m.cursorX);
  EXPECT_EQ(-1, m.level);
  EXPECT_NE(std::u16string::npos, shown.find(u"9 Signal box"));
  Ewin_SetAlarmHooks(nullptr);
  Clk_Reset();
}

// ---------------------------------------------------------------- history

TEST_F(Editor, HistoryBackAndForward) {
  MapView& m = Open(MAP_MODE_PICTURE, 1, 0, 0, 640, 480);
  Ewin_SetCursor(0, 5, 5);     // records (0, 0)
  Ewin_CentreOnCell(0, 900, 900, -2);  // records (5, 5)
  EXPECT_TRUE(Ewin_HistoryCanBack(0));
  EXPECT_FALSE(Ewin_HistoryCanForward(0));
  Ewin_HistoryBack();
  EXPECT_EQ(5, m.cursorX);
  EXPECT_EQ(0, m.level);
  Ewin_HistoryBack();
  EXPECT_EQ(0, m.cursorX);
  EXPECT_FALSE(Ewin_HistoryCanBack(0));
  Ewin_HistoryForward();
  Ewin_HistoryForward();
  EXPECT_EQ(900, m.cursorX);
  EXPECT_EQ(-2, m.level);
  EXPECT_FALSE(Ewin_HistoryCanForward(0));
  // A full history drops its oldest position.
  Ewin_HistoryClear();
  for (int i = 0; i < 1025; ++i) {
    m.cursorX = i;
    Ewin_HistoryPush(0);
  }
  EXPECT_EQ(VWIN_HISTORY_WORDS, g_vwinSlots[0].historyCount[0]);
  EXPECT_EQ(1u, g_vwinSlots[0].history[0]);
  Ewin_HistoryPush(0);  // the last entry already: nothing
  EXPECT_EQ(1024u, g_vwinSlots[0].history[VWIN_HISTORY_WORDS - 3]);
}

// ---------------------------------------------------------------- mouse and panel

TEST_F(Editor, PanelClicksFindTheirField) {
  i32 top, w, h;
  const i32 left = Map_GetFieldRect(0, &top, &w, &h);
  EXPECT_EQ(0, Cmd_PanelFieldAt(left, top));
  EXPECT_EQ(STATUS_FIELDS, Cmd_PanelFieldAt(-5, -5));
  // Slots are 36 pixels wide; the field (356 wide) ends inside slot 9.
  struct Case {
    i32 dx;
    int slot;
  } cases[] = {{0, 0}, {35, 0}, {36, 1}, {355, 9}};
  for (const Case& c : cases) {
    Ewin_SelectPaletteSlot(5);
    Cmd_EndTilePlacement();
    Cmd_PanelClick(CMD_MOUSE_LUP, left + c.dx, top);
    EXPECT_EQ(c.slot, Ewin_GetPaletteSlot()) << c.dx;
    EXPECT_EQ(1, Cmd_TilePlacementArmed());
  }
  // A right press on the panel ends placement.
  Cmd_PanelClick(CMD_MOUSE_RDOWN, left, top);
  EXPECT_EQ(0, Cmd_TilePlacementArmed());
  Cmd_PanelClick(CMD_MOUSE_LUP, left, top);
  const i32 left23 = Map_GetFieldRect(23, &top, &w, &h);
  Cmd_PanelClick(CMD_MOUSE_LUP, left23, top);  // the coordinates: ends placement, runs nothing
  EXPECT_EQ(0, Cmd_TilePlacementArmed());
  const i32 left19 = Map_GetFieldRect(19, &top, &w, &h);
  Cmd_PanelClick(CMD_MOUSE_LUP, left19, top);
  EXPECT_EQ(1, Ewin_SelectionShown(EWIN_SEL_QUERY));
  const i32 left26 = Map_GetFieldRect(26, &top, &w, &h);
  Cmd_PanelClick(CMD_MOUSE_LUP, left26, top);
  EXPECT_EQ(1, SimRunFlag);
  Cmd_PanelClick(CMD_MOUSE_LUP, left26, top);
  EXPECT_EQ(0, SimRunFlag);
  EXPECT_EQ(Lng_GetText(1446), Cmd_PanelTooltipText(26));
}

TEST_F(Editor, MouseInTheView) {
  MapView& m = Open(MAP_MODE_PICTURE, 1, 100, 200, 640, 480);
  Cmd_MouseInView(CMD_MOUSE_LDOWN, 70, 40, 0, CMD_MOUSE_KEY_LEFT);
  EXPECT_EQ(102, m.cursorX);
  EXPECT_EQ(202, m.cursorY);
  // Dragging with bit 3 of the edge-scroll options clear does nothing.
  Cmd_MouseInView(CMD_MOUSE_MOVE, 0, 0, 0, CMD_MOUSE_KEY_LEFT);
  EXPECT_EQ(100, m.originX);
  EXPECT_EQ(102, m.cursorX);
  // With it the view follows the mouse, cell by cell.
  Cur_SetFlags(8);
  Cmd_MouseInView(CMD_MOUSE_MOVE, 0, 0, 0, CMD_MOUSE_KEY_LEFT);
  EXPECT_EQ(102, m.originX);
  EXPECT_EQ(202, m.originY);
  EXPECT_EQ(102, m.cursorX);
  // At the grid's start the steps end too.
  m.originX = 0, m.originY = 0, m.cursorX = 0, m.cursorY = 0;
  Cmd_MouseInView(CMD_MOUSE_MOVE, 200, 100, 0, CMD_MOUSE_KEY_LEFT);
  EXPECT_EQ(0, m.originX);
  // Armed placement: a right press only ends it, the cursor stays.
  Cmd_BeginTilePlacement();
  Cmd_MouseInView(CMD_MOUSE_RDOWN, 320, 160, 0, 0);
  EXPECT_EQ(0, Cmd_TilePlacementArmed());
  EXPECT_EQ(0, m.cursorX);
  EXPECT_EQ(0, Cmd_RightReleaseOpensMenu());
  EXPECT_EQ(1, Cmd_RightReleaseOpensMenu());
  // Armed placement paints while the left button moves.
  Cmd_BeginTilePlacement();
  Ewin_SelectPaletteSlot(1);
  Cmd_MouseInView(CMD_MOUSE_LDOWN, 64, 32, 0, CMD_MOUSE_KEY_LEFT);
  Cmd_MouseInView(CMD_MOUSE_MOVE, 96, 32, 0, CMD_MOUSE_KEY_LEFT);
  EXPECT_EQ(Ewin_SlotCode(-1, -1, 1), Grid_GetCell(2, 2, 0));
  EXPECT_EQ(Ewin_SlotCode(-1, -1, 1), Grid_GetCell(3, 2, 0));
  Cmd_EndTilePlacement();
}

// After a dialog that ended with code 106 the next button message and the
// moves before it pass the view by.
TEST_F(Editor, AfterAPickDialogTheNextClickIsIgnored) {
  MapView& m = Open(MAP_MODE_PICTURE, 1, 0, 0, 640, 480);
  Dfw_NoteEndCode(106);
  Cur_SetFlags(8);
  Cmd_MouseInView(CMD_MOUSE_MOVE, 200, 100, 0, CMD_MOUSE_KEY_LEFT);
  EXPECT_EQ(0, m.originX);
  Cmd_MouseInView(CMD_MOUSE_LDOWN, 64, 32, 0, CMD_MOUSE_KEY_LEFT);
  EXPECT_EQ(0, m.cursorX);
  Cmd_MouseInView(CMD_MOUSE_LDOWN, 64, 32, 0, CMD_MOUSE_KEY_LEFT);
  EXPECT_EQ(2, m.cursorX);
}

TEST_F(Editor, DraggingABoxEdge) {
  MapView& m = Open(MAP_MODE_PICTURE, 1, 0, 0, 640, 480);
  Ewin_SetSelection(5, 5, 0, 1, 0, 8, 9);
  EXPECT_EQ(CMD_EDGE_RIGHT, Cmd_MouseHandle(CMD_MOUSE_LDOWN, CMD_EDGE_RIGHT, CMD_MOUSE_KEY_LEFT));
  const int h = Cmd_MouseHandle(CMD_MOUSE_MOVE, 0, CMD_MOUSE_KEY_LEFT);
  EXPECT_EQ(CMD_EDGE_RIGHT, h);
  Cmd_MouseInView(CMD_MOUSE_MOVE, 12 * 32 + 3, 6 * 16, h, CMD_MOUSE_KEY_LEFT);
  i32 x1, x2;
  Ewin_GetSelection(&x1, nullptr, nullptr, nullptr, nullptr, &x2);
  EXPECT_EQ(5, x1);
  EXPECT_EQ(12, x2);
  EXPECT_EQ(0, Cmd_MouseHandle(CMD_MOUSE_LUP, 0, 0));
  // At the view's last column the cursor steps on and the view follows.
  Cmd_MouseInView(CMD_MOUSE_MOVE, 19 * 32 + 3, 6 * 16, CMD_EDGE_RIGHT, CMD_MOUSE_KEY_LEFT);
  EXPECT_EQ(1, m.originX);
}

TEST_F(Editor, ContextMenuGreysWhatTheCellLacks) {
  Open(MAP_MODE_PICTURE, 1, 0, 0, 640, 480);
  TrnList_SetFollowMode(0);
  Ewin_SetSelection(0, 0, 0, 0, 0, 3, 3);
  CmdContextItem items[CMD_CONTEXT_ITEMS];
  ASSERT_EQ(0, Cmd_ContextMenuItems(0, items));
  for (const CmdContextItem& it : items) {
    const int grey = (it.id >= 501 && it.id <= 505) || it.id == 506;
    EXPECT_EQ(grey, it.grey) << it.id;
  }
  EXPECT_EQ(std::u16string(Lng_GetText(1262)), items[2].label);
  EXPECT_EQ(1, Cmd_ContextMenuItems(3, items));
}

TEST_F(Editor, MenuStateFollowsTheRunFlagAndThePoints) {
  Open(MAP_MODE_PICTURE, 1, 0, 0, 640, 480, -4);
  CmdMenuState states[CMD_MENU_STATES];
  auto find = [&](int n, int id) -> const CmdMenuState* {
    for (int i = 0; i < n; ++i)
      if (states[i].id == id) return &states[i];
    return nullptr;
  };
  SimRunFlag = 0;
  int n = Cmd_MenuStates(0, states);
  const CmdMenuState* run = find(n, CMD_RUN_TOGGLE);
  ASSERT_NE(nullptr, run);
  EXPECT_EQ(Menu_ItemTextId(CMD_RUN_TOGGLE, 0), run->text);
  EXPECT_EQ(0, run->checked);
  EXPECT_EQ(0, find(n, CMD_NEXT_INFO_POINT)->enabled);
  EXPECT_EQ(0, find(n, CMD_NEXT_LOG_POINT)->enabled);
  EXPECT_EQ(1, find(n, CMD_LEVEL_UP)->enabled);
  EXPECT_EQ(0, find(n, CMD_LEVEL_DOWN)->enabled);
  ASSERT_EQ(0, Logp_Set(4, 4, 0, 1, u"in", 1));
  SimRunFlag = 1;
  n = Cmd_MenuStates(0, states);
  EXPECT_EQ(Menu_ItemTextId(CMD_RUN_TOGGLE, 1), find(n, CMD_RUN_TOGGLE)->text);
  EXPECT_EQ(1, find(n, CMD_RUN_TOGGLE)->checked);
  EXPECT_EQ(1, find(n, CMD_NEXT_LOG_POINT)->enabled);
  SimRunFlag = 0;
  EXPECT_EQ(40014, Cmd_HelpTopicOfPath(0x0203));
  EXPECT_EQ(40011, Cmd_HelpTopicOfPath(0x0108));
  EXPECT_EQ(0, Cmd_HelpTopicOfPath(0x0909));
}

TEST_F(Editor, KeysMoveTheCursorAndRunTheCellAction) {
  MapView& m = Open(MAP_MODE_PICTURE, 1, 0, 0, 640, 480);
  m.cursorX = m.cursorY = 5;
  EXPECT_EQ(1, Cmd_KeyHandler(0x27, 0, 1));  // right
  EXPECT_EQ(6, m.cursorX);
  EXPECT_EQ(1, Cmd_KeyHandler(0x28, 0, 1));  // down
  EXPECT_EQ(6, m.cursorY);
  EXPECT_EQ(1, Cmd_KeyHandler(0x08, 0, 1));  // Backspace: back in the history
  EXPECT_EQ(5, m.cursorY);
  EXPECT_EQ(1, Cmd_KeyHandler('1', 0, 1));
  EXPECT_EQ(Ewin_SlotCode(-1, -1, 1), Grid_GetCell(6, 5, 0));
  Cmd_KeyHandler(0x0D, 0, 1);  // Enter: the cell action (no dialog yet)
  EXPECT_EQ(u32(EWIN_MSG_NO_DIALOG), Msg_LastNumber());
}

// Overwriting a signal asks first (with the warning on) and then deletes
// its element, so no element record stays without its signal code.
TEST_F(Editor, OverwritingASignalDeletesItsElement) {
  ASSERT_EQ(1, Grid_SetCell(10, 10, 0, 440));
  ASSERT_EQ(0, Sig_CreateElement(10, 10, 0, 0, 440));
  ASSERT_NE(nullptr, Sig_FindElementAt(10, 10, 0, 0));
  g_answers = {4};  // No
  EXPECT_EQ(EWIN_PLACE_DECLINED, Ewin_PlaceCode(10, 10, 0, 1));
  ASSERT_EQ(size_t(1), g_asked.size());
  EXPECT_EQ(u32(528), g_asked[0]);
  EXPECT_NE(nullptr, Sig_FindElementAt(10, 10, 0, 0));
  g_answers = {3};  // Yes
  EXPECT_EQ(EWIN_PLACED, Ewin_PlaceCode(10, 10, 0, 1));
  EXPECT_EQ(nullptr, Sig_FindElementAt(10, 10, 0, 0));
  EXPECT_EQ(1, Grid_GetCell(10, 10, 0));
  // Without the warning nothing is asked.
  ASSERT_EQ(1, Grid_SetCell(11, 10, 0, 440));
  ASSERT_EQ(0, Sig_CreateElement(11, 10, 0, 0, 440));
  Ewin_WarnOverwrite(2);
  g_asked.clear();
  EXPECT_EQ(EWIN_PLACED, Ewin_PlaceCode(11, 10, 0, 0));
  EXPECT_TRUE(g_asked.empty());
  EXPECT_EQ(nullptr, Sig_FindElementAt(11, 10, 0, 0));
  Sig_Clear();
}

// The graphic editor from a cell (Alt+Enter) opens the element in the state
// the cell shows: the kind or style its record holds (a stop's and an LFST
// point's own kind, not the flagged look), a ten-state element's code word.
TEST_F(Editor, GraphicEditorOpensWithTheCellsState) {
  static i32 seen[5];
  Ewin_RegisterKindDialogs(EWIN_KIND_GRAPHIC,
                           [](i32, i32, i32, u32, const i32* args) {
                             for (int i = 0; i < 5; ++i) seen[i] = args[i];
                             return 0;
                           },
                           nullptr);
  MapView& m = Open(MAP_MODE_PICTURE, 1, 0, 0, 640, 480);
  ASSERT_EQ(0, Hst_Set(1, 5, 0, 0, nullptr, 0, nullptr, 3, 0, 1, 0, 1));
  const PackedWeekTime noResets[6] = {0, 0, 0, 0, 0, 0};
  ASSERT_EQ(TP_OK, Tp_Create(2, 5, 0, 0, noResets, 0, 0, 7, 0xFF, 0, u"T"));
  ASSERT_EQ(0, Rp_Set(3, 5, 0, 3, 1, 31));
  ASSERT_EQ(0, Dwx_Set(4, 5, 0, 1, 1, u"D"));
  const u32 zero[10] = {};
  ASSERT_EQ(0, Lfst_Set(5, 5, 0, 0, nullptr, 5, 1, LFST_F_FLAGGED, zero, zero, zero));
  ASSERT_EQ(0, Prell_Set(6, 5, 0, 3, 0));
  ASSERT_EQ(0, Snd_CreatePoint(7, 5, 0, 0, nullptr, 1, 0x0F, SND_F_HORN));
  ASSERT_EQ(PTS_OK, Pts_SetById(8, 5, 0, 2, 4, 8, 16, 0, 1, PTS_KIND_BRANCH1, 0));
  ASSERT_EQ(0, Sig_CreateElement(9, 5, 0, 0x123, 392));
  struct {
    i32 x;
    u32 code;
    i32 state;
    const char* what;
  } cases[] = {
      {1, 4096 + 264, 3, "stop"},         {2, 4096 + 152, 7, "timetable point"},
      {3, 192, 3, "shunting point"},      {4, 200, 1, "Dwx point"},
      {5, 176, 5, "flagged LFST point"},  {6, 4096 + 168, 3, "buffer stop"},
      {7, 128, 1, "sound point"},         {8, 48, 2, "turnout controller"},
      {9, 392, 0x123, "ten-state element"}, {10, 392, 0, "ten-state shape without element"},
      {11, 4096 + 0, 0, "plain track"},
  };
  for (const auto& c : cases) {
    Grid_SetCell(c.x, 5, 0, c.code);
    m.cursorX = c.x, m.cursorY = 5;
    for (i32& v : seen) v = -1;
    Ewin_EditCellGraphic();
    EXPECT_EQ(i32(c.code), seen[0]) << c.what;
    EXPECT_EQ(c.state, seen[1]) << c.what;
    EXPECT_EQ(0, seen[2]) << c.what << ": an element has no picture variant";
    EXPECT_EQ(0, seen[3]) << c.what;
    EXPECT_EQ(1, seen[4]) << c.what << ": zoom of scale 1";
  }
  // These tests run without the program's hooks (a kind without its dialog
  // is said so), and so without the layout's module table that its own
  // clear walks: the case empties the stores it filled itself.
  Hst_Clear();
  Tp_Clear();
  Rp_Clear();
  Dwx_Clear();
  Lfst_Clear();
  Prell_Clear();
  Snd_ClearPoints();
  Pts_FreeAll();
  Sig_Clear();
}
