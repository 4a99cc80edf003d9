#include <gtest/gtest.h>

#include <cstring>

#include "model/dep.h"
#include "model/grid.h"
#include "model/infp.h"
#include "model/clkstate.h"
#include "model/logp.h"
#include "model/mcs.h"
#include "operation/clock.h"
#include "platform/msg.h"
#include "operation/sig.h"
#include "render/clkpaint.h"
#include "render/compose.h"
#include "render/daylight.h"
#include "render/disp.h"
#include "render/map.h"
#include "resources/resid.h"
#include "platform/lng.h"
#include "render/bgp.h"
#include "shell/app.h"
#include "shell/cmd.h"
#include "shell/cmdmouse.h"
#include "shell/palette.h"
#include "shell/ewin.h"
#include "shell/menu.h"
#include "shell/vwin.h"
#include "shell/wire.h"
#include "tests/test_util.h"

// Ctrl with a letter finds its toggle by the letter's place in text 921.
TEST(CmdKeys, CtrlLettersToggleByTheirPlaceInTheLetterText) {
  ASSERT_EQ(0, Test_LoadTexts());
  g_daylight.enabled = 0;
  EXPECT_EQ(1, Cmd_KeyHandler('D', CMD_MOD_CTRL, 1));
  EXPECT_EQ(1, g_daylight.enabled);
  EXPECT_EQ(1u, Disp_GetLightingWord() & 1);
  EXPECT_EQ(1, Cmd_KeyHandler('D', CMD_MOD_CTRL, 1));
  EXPECT_EQ(0, g_daylight.enabled);
  EXPECT_EQ(0u, Disp_GetLightingWord() & 1);

  const i32 pause = Disp_GetDisplayPause();
  EXPECT_EQ(1, Cmd_KeyHandler('O', CMD_MOD_CTRL, 0));
  EXPECT_NE(pause, Disp_GetDisplayPause());
  Disp_SetDisplayPause(pause);

  // The first place switches the animations off and on again whole.
  const u32 word = Mcs_GetAnimationWord();
  Mcs_SetAnimationWord(MCS_ANIM_DISPLAY);
  EXPECT_EQ(1, Cmd_KeyHandler(Lng_GetText(921)[0], CMD_MOD_CTRL, 1));
  EXPECT_EQ(0u, Mcs_GetAnimationWord());
  EXPECT_EQ(1, Cmd_KeyHandler(Lng_GetText(921)[0], CMD_MOD_CTRL, 1));
  EXPECT_EQ(u32(MCS_ANIM_ALL), Mcs_GetAnimationWord());
  Mcs_SetAnimationWord(word);

  // The second place flips the layout's display flag, which the layout
  // file keeps: the layout counts as changed.
  const int flag = g_simRate.displaySwitch;
  Ewin_ClearModified();
  EXPECT_EQ(1, Cmd_KeyHandler(Lng_GetText(921)[1], CMD_MOD_CTRL, 1));
  EXPECT_NE(flag, g_simRate.displaySwitch);
  EXPECT_EQ(1, Ewin_IsModified());
  g_simRate.displaySwitch = flag;
  Ewin_ClearModified();

  // Display switches of the views by their places: hidden shapes (9), grid
  // texts (10), the code list of the tile palette (4).
  const i32 lwx = Disp_GetOptLwx(), txte = Disp_GetOptTxte();
  const int codeList = Ewin_GetCodeListMode();
  EXPECT_EQ(1, Cmd_KeyHandler(Lng_GetText(921)[9], CMD_MOD_CTRL, 1));
  EXPECT_EQ(1, Cmd_KeyHandler(Lng_GetText(921)[10], CMD_MOD_CTRL, 1));
  EXPECT_EQ(1, Cmd_KeyHandler(Lng_GetText(921)[4], CMD_MOD_CTRL, 1));
  EXPECT_EQ(!lwx, Disp_GetOptLwx() != 0);
  EXPECT_EQ(!txte, Disp_GetOptTxte() != 0);
  EXPECT_EQ(!codeList, Ewin_GetCodeListMode() != 0);
  Disp_SetOptLwx(lwx);
  Disp_SetOptTxte(txte);
  Ewin_SetCodeListMode(codeList);

  // A letter the text does not hold; the background picture's place shows
  // or hides the picture.
  EXPECT_EQ(0, Cmd_KeyHandler('Q', CMD_MOD_CTRL, 1));
  const int shown = Bgp_IsShown();
  EXPECT_EQ(1, Cmd_KeyHandler(Lng_GetText(921)[14], CMD_MOD_CTRL, 1));
  EXPECT_EQ(!shown, Bgp_IsShown() != 0);
  Bgp_SetShown(shown);
}

TEST(CmdKeys, AltLettersByTheirPlaceInTheLetterText) {
  ASSERT_EQ(0, Test_LoadTexts());
  Wire_InstallHooks();
  // Text 920: the second place toggles the simulation run.
  const wch run = Lng_GetText(920)[1];
  Ewin_RunStop(EWIN_RUN_STOP);
  EXPECT_EQ(1, Cmd_KeyHandler(run, CMD_MOD_ALT, 0));
  EXPECT_EQ(1, SimRunFlag);
  EXPECT_EQ(1, Cmd_KeyHandler(run, CMD_MOD_ALT, 1));
  EXPECT_EQ(0, SimRunFlag);
  // The first place opens the dispatcher message list (an empty one warns
  // with 599); a letter not in the text does nothing.
  Msg_ResetLast();
  EXPECT_EQ(1, Cmd_KeyHandler(Lng_GetText(920)[0], CMD_MOD_ALT, 0));
  EXPECT_EQ(599u, Msg_LastNumber());
  EXPECT_EQ(0, Cmd_KeyHandler('Q', CMD_MOD_ALT, 0));
}

// Start-up gives the dialog commands their owners; one taken away is grey
// and does nothing again.
TEST(CmdKeys, RegisteredCommandsHaveAnOwner) {
  static int runs = 0;
  Wire_InstallHooks();
  EXPECT_EQ(1, Cmd_HasOwner(CMD_DISPATCHER_OPTIONS));
  EXPECT_EQ(0, Cmd_RegisterCommand(CMD_IMPORT_SCRIPT, [] { ++runs; }));
  EXPECT_EQ(1, Cmd_HasOwner(CMD_IMPORT_SCRIPT));
  EXPECT_EQ(0, Cmd_MenuCommand(CMD_IMPORT_SCRIPT));
  EXPECT_EQ(1, runs);
  EXPECT_EQ(0, Cmd_RegisterCommand(CMD_IMPORT_SCRIPT, nullptr));
  EXPECT_EQ(0, Cmd_HasOwner(CMD_IMPORT_SCRIPT));
  EXPECT_EQ(1, Cmd_MenuCommand(CMD_IMPORT_SCRIPT));
  EXPECT_EQ(1, runs);
  EXPECT_EQ(1, Cmd_RegisterCommand(0, [] {}));
  EXPECT_EQ(1, Cmd_RegisterCommand(CMD_REGISTERED_MAX, [] {}));
}

TEST(CmdKeys, CommandsWithoutAnOwnerDoNothing) {
  EXPECT_EQ(1, Cmd_MenuCommand(CMD_IMPORT_SCRIPT));
  EXPECT_EQ(0, Cmd_HasOwner(CMD_IMPORT_SCRIPT));
  EXPECT_EQ(1, Cmd_HasOwner(CMD_ZOOM_IN));
  EXPECT_EQ(1, Cmd_HasOwner(CMD_SAVE));
  // A recent-file command whose entry is empty does nothing.
  Menu_RecentAdd(nullptr);
  const int modified = Ewin_IsModified();
  EXPECT_EQ(0, Cmd_MenuCommand(CMD_RECENT_FIRST + 3));
  EXPECT_EQ(modified, Ewin_IsModified());
  // Commands on the active view do nothing without one.
  EXPECT_EQ(0, Cmd_MenuCommand(CMD_ZOOM_IN));
}

// Commands 330 and 331 (and Alt with the third and fourth letter of text
// 920) take the active view's cursor to the next info or log point, from the
// first again after the last.
TEST(CmdKeys, NextInfoAndLogPointMoveTheActiveViewsCursor) {
  ASSERT_EQ(0, Test_LoadTexts());
  Info_Clear();
  Logp_Clear();
  ASSERT_EQ(0, Info_Set(100, 200, 0, 8));
  ASSERT_EQ(0, Info_Set(50, 300, -1, 8));
  ASSERT_EQ(0, Logp_Set(400, 150, 0, 1, u"in", 1));
  ASSERT_EQ(0, Logp_Set(20, 160, 0, 1, u"out", 1));
  MapView saved = g_mapViews[0];
  const int active = g_activeViewSlot;
  MapView& m = g_mapViews[0];
  m = MapView{};
  static int fakeWindow;
  m.window = &fakeWindow;
  m.mode = MAP_MODE_PICTURE;
  m.scale = 1;
  m.clientWidth = 640;
  m.clientHeight = 480;
  m.cursorX = 10;
  m.cursorY = 10;
  g_activeViewSlot = 0;
  const wch alt = Lng_GetText(920)[2], altLog = Lng_GetText(920)[3];
  // The info points in their order (y, then x), then the first again.
  struct Step {
    i32 x, y, level;
  } steps[] = {{100, 200, 0}, {50, 300, -1}, {100, 200, 0}};
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(0, Cmd_MenuCommand(CMD_NEXT_INFO_POINT));
    EXPECT_EQ(steps[i].x, m.cursorX) << i;
    EXPECT_EQ(steps[i].y, m.cursorY) << i;
    EXPECT_EQ(steps[i].level, m.level) << i;
  }
  // From (100, 200) the log points in their order: (400, 150) lies before,
  // so the search wraps to the first.
  ASSERT_EQ(0, Cmd_MenuCommand(CMD_NEXT_LOG_POINT));
  EXPECT_EQ(400, m.cursorX);
  EXPECT_EQ(150, m.cursorY);
  EXPECT_EQ(1, Cmd_KeyHandler(altLog, CMD_MOD_ALT, 1));
  EXPECT_EQ(20, m.cursorX);
  EXPECT_EQ(160, m.cursorY);
  EXPECT_EQ(1, Cmd_KeyHandler(alt, CMD_MOD_ALT, 1));
  EXPECT_EQ(100, m.cursorX);
  EXPECT_EQ(200, m.cursorY);
  // Without points the cursor stays.
  Logp_Clear();
  ASSERT_EQ(0, Cmd_MenuCommand(CMD_NEXT_LOG_POINT));
  EXPECT_EQ(100, m.cursorX);
  g_mapViews[0] = saved;
  g_activeViewSlot = active;
  Info_Clear();
}

// The clock window's face and the overview title: the seconds are left out
// while the simulation runs at speed 15 or more.
static int g_running;
static int Running(void) { return g_running; }

TEST(ClockTexts, SecondsHiddenAtTheFastSpeeds) {
  ASSERT_EQ(0, Test_LoadTexts());
  Clk_SetRunningQuery(Running);
  g_simClock.weekday = 2;
  g_simClock.hour = 7;
  g_simClock.minute = 5;
  g_simClock.second = 9;
  wch face[40], title[40];
  g_running = 0;
  Clk_ClockWindowText(face, 40);
  Clk_OverviewTitleText(title, 40);
  EXPECT_EQ(wstr(u"Tue: 7:05:09 "), wstr(face));
  EXPECT_EQ(wstr(u"Tue: 7:05:09"), wstr(title));
  g_running = 1;
  Clk_SetSpeed(15);
  Clk_ClockWindowText(face, 40);
  Clk_OverviewTitleText(title, 40);
  EXPECT_EQ(wstr(u"Tue: 7:05 "), wstr(face));
  EXPECT_EQ(wstr(u"Tue: 7:05   "), wstr(title));
  Clk_SetSpeed(14);
  Clk_ClockWindowText(face, 40);
  EXPECT_EQ(wstr(u"Tue: 7:05:09 "), wstr(face));
  Clk_SetRunningQuery(nullptr);
}

// The panel's time is one text with no blank before a colon, its hour part
// counted so that the colon stands at one place; seconds as the face hides them.
TEST(ClockTexts, PanelTimeWithoutBlanksBeforeTheColons) {
  Clk_SetRunningQuery(Running);
  g_running = 0;
  Clk_SetSpeed(1);
  struct {
    u8 hour, minute, second;
    const char16_t* text;
    int hourUnits;
  } cases[] = {{0, 11, 0, u"0:11:00", 1}, {5, 9, 1, u"5:09:01", 1}, {23, 59, 59, u"23:59:59", 2}};
  for (const auto& c : cases) {
    g_simClock.hour = c.hour;
    g_simClock.minute = c.minute;
    g_simClock.second = c.second;
    wch t[16];
    int units = -1;
    Clk_PanelTimeText(t, 16, &units);
    EXPECT_EQ(wstr(c.text), wstr(t));
    EXPECT_EQ(c.hourUnits, units) << int(c.hour);
  }
  g_running = 1;
  Clk_SetSpeed(15);
  wch t[16];
  Clk_PanelTimeText(t, 16, nullptr);
  EXPECT_EQ(wstr(u"23:59"), wstr(t));
  Clk_SetSpeed(15);
  Clk_SetRunningQuery(nullptr);
}

// The overview's clock box at the right end of its menu bar, centred on the
// bar's height; a bar too small for it gets none.
TEST(ClockTexts, OverviewTitleBoxAtTheMenuBarsRightEnd) {
  i32 x, y, w, h;
  ASSERT_EQ(1, Clk_OverviewTitleBox(4, 30, 404, 50, &x, &y, &w, &h));
  EXPECT_EQ(308, x);
  EXPECT_EQ(32, y);
  EXPECT_EQ(96, w);
  EXPECT_EQ(16, h);
  ASSERT_EQ(1, Clk_OverviewTitleBox(0, 0, 96, 12, &x, &y, &w, &h));
  EXPECT_EQ(0, x);
  EXPECT_EQ(12, h) << "clipped to a low bar";
  EXPECT_EQ(0, Clk_OverviewTitleBox(0, 0, 95, 20, &x, &y, &w, &h)) << "narrower than the clock";
  EXPECT_EQ(0, Clk_OverviewTitleBox(0, 0, 200, 7, &x, &y, &w, &h));
}

// The signal switch: at a signal element its installation, at a depot place
// the one installation the place refers to; refusals give their codes and
// change nothing.
TEST(CmdSignals, SwitchAtAnElementOrADepotPlace) {
  ASSERT_EQ(0, Grid_Init());
  Grid_Clear();
  Sig_Clear();
  Dep_Clear();
  auto install = [](const char16_t* name) {
    const u32 id = Sig_CreateInstallation(0);
    SignalInstallationData d = {};
    std::memcpy(d.Name, name, (std::char_traits<char16_t>::length(name) + 1) * 2);
    d.Maximum = d.Limit = 1;
    EXPECT_EQ(0, Sig_SetInstallation(id, &d));
    return id;
  };
  const u32 north = install(u"North"), south = install(u"South");
  // A main signal whose condition is North.
  ASSERT_TRUE(Grid_SetCell(10, 10, 0, CellCode(440)));
  ASSERT_EQ(0, Sig_CreateElement(10, 10, 0, 0, 440));
  SignalElementData e = {};
  std::memcpy(e.Name, u"M1", 6);
  e.Type = SIG_TYPE_MAIN;
  e.TokenCount = 1;
  e.Tokens[0] = north;
  ASSERT_EQ(0, Sig_SetElement(10, 10, 0, &e));
  // Places: one naming South, one naming nothing, one naming both.
  DepotPlace p = {};
  p.X = 20;
  p.Y = 10;
  p.Number = 1;
  p.ListACount = 1;
  p.ListA[0] = -i32(south);
  ASSERT_EQ(0, Dep_InsertPlace(1, u"Yard", u"Y", &p));
  p.X = 21;
  p.Number = 2;
  p.ListACount = 0;
  ASSERT_EQ(0, Dep_InsertPlace(1, u"Yard", u"Y", &p));
  p.X = 22;
  p.Number = 3;
  p.ListACount = 1;
  p.CondCount = 1;
  p.Cond[0] = north;
  ASSERT_EQ(0, Dep_InsertPlace(1, u"Yard", u"Y", &p));

  EXPECT_EQ(0, Cmd_SwitchSignalAt(10, 10, 0, 1));
  EXPECT_EQ(SIG_OCCUPIED, Sig_GetInstallationState(north));
  EXPECT_EQ(0, Cmd_SwitchSignalAt(10, 10, 0, 2));
  EXPECT_EQ(SIG_FREE, Sig_GetInstallationState(north)) << "toggled";
  EXPECT_EQ(0, Cmd_SwitchSignalAt(20, 10, 0, 1));
  EXPECT_EQ(SIG_OCCUPIED, Sig_GetInstallationState(south)) << "the place's installation";
  EXPECT_EQ(0, Cmd_SwitchSignalAt(20, 10, 0, 0));
  EXPECT_EQ(SIG_FREE, Sig_GetInstallationState(south));
  // Refusals: a place naming nothing, a place naming two, a cell without a
  // signal; nothing switches.
  EXPECT_EQ(1, Cmd_SwitchSignalAt(21, 10, 0, 1));
  EXPECT_EQ(3, Cmd_SwitchSignalAt(22, 10, 0, 1));
  EXPECT_EQ(3, Cmd_SwitchSignalAt(30, 10, 0, 1));
  EXPECT_EQ(SIG_FREE, Sig_GetInstallationState(north));
  EXPECT_EQ(SIG_FREE, Sig_GetInstallationState(south));
  // F4 at the active view's cursor: alone toggles, Ctrl switches off,
  // Shift on; not from outside a view, not with both modifiers, not
  // without an active view.
  const int F4 = 0x73;
  EXPECT_EQ(0, Cmd_KeyHandler(F4, 0, 1));
  int window = 0;
  ASSERT_EQ(0, Map_OpenView(0, &window, 1, 1, 0, 0, 0, 0, 0));
  g_mapViews[0].cursorX = 10;
  g_mapViews[0].cursorY = 10;
  g_activeViewSlot = 0;
  EXPECT_EQ(1, Cmd_KeyHandler(F4, 0, 1));
  EXPECT_EQ(SIG_OCCUPIED, Sig_GetInstallationState(north));
  EXPECT_EQ(1, Cmd_KeyHandler(F4, CMD_MOD_SHIFT, 1));
  EXPECT_EQ(SIG_OCCUPIED, Sig_GetInstallationState(north));
  EXPECT_EQ(1, Cmd_KeyHandler(F4, CMD_MOD_CTRL, 1));
  EXPECT_EQ(SIG_FREE, Sig_GetInstallationState(north));
  EXPECT_EQ(1, Cmd_KeyHandler(F4, CMD_MOD_SHIFT, 1));
  EXPECT_EQ(SIG_OCCUPIED, Sig_GetInstallationState(north));
  EXPECT_EQ(0, Cmd_KeyHandler(F4, CMD_MOD_CTRL | CMD_MOD_SHIFT, 1));
  EXPECT_EQ(0, Cmd_KeyHandler(F4, 0, 0));
  EXPECT_EQ(SIG_OCCUPIED, Sig_GetInstallationState(north));
  Vwin_ClearSlots();
  Sig_Clear();
  Dep_Clear();
  Grid_Exit();
}

// ---------------------------------------------------------------- keys and panel

namespace {

// A view in slot 0 with a window stand-in, active; restored afterwards.
struct FakeActiveView {
  MapView saved = g_mapViews[0];
  int active = g_activeViewSlot, last = g_lastViewSlot;
  explicit FakeActiveView(int mode) {
    static int window;
    g_mapViews[0] = MapView{};
    g_mapViews[0].window = &window;
    g_mapViews[0].mode = mode;
    g_mapViews[0].scale = 1;
    g_mapViews[0].clientWidth = 640;
    g_mapViews[0].clientHeight = 480;
    g_activeViewSlot = g_lastViewSlot = 0;
  }
  ~FakeActiveView() {
    g_mapViews[0] = saved;
    g_activeViewSlot = active;
    g_lastViewSlot = last;
  }
};

struct PaletteNow {
  int group;
  i32 page;
  u32 mask;
  int orientation, option;
};
PaletteNow Palette() {
  PaletteNow p;
  p.group = Ewin_GetPaletteState(&p.page, &p.mask, &p.orientation);
  p.option = Ewin_GetPaletteOption();
  return p;
}

}  // namespace

// F1 asks for the topic of the view's kind; outside a view (or with none
// active) the general one.
TEST(CmdKeys, F1ShowsTheTopicOfTheViewsMode) {
  const struct {
    int mode, inView;
    u32 topic;
  } cases[] = {{MAP_MODE_PICTURE, 1, 44001},  {MAP_MODE_SCHEMATIC, 1, 44002}, {MAP_MODE_OVERVIEW, 1, 44003},
               {MAP_MODE_SCHEMATIC, 0, 44000}, {-1, 1, 44000}};
  for (const auto& c : cases) {
    if (c.mode < 0) {
      const int active = g_activeViewSlot;
      g_activeViewSlot = -1;
      EXPECT_EQ(c.topic, Cmd_HelpTopic(c.inView));
      g_activeViewSlot = active;
      continue;
    }
    FakeActiveView view(c.mode);
    EXPECT_EQ(c.topic, Cmd_HelpTopic(c.inView)) << c.mode << " " << c.inView;
    EXPECT_EQ(1, Cmd_KeyHandler(0x70, 0, c.inView)) << "F1 is taken";
  }
}

// The palette keys, each from the start state (group 0, page 0, mask 1,
// text bar): F7/F8 turn the page, F9 the next variant, F10 the bar option;
// Shift the other way or a group step; Ctrl the related pages.
TEST(CmdKeys, PaletteFunctionKeys) {
  enum { F7 = 0x76, F8 = 0x77, F9 = 0x78, F10 = 0x79 };
  const int S = CMD_MOD_SHIFT, C = CMD_MOD_CTRL;
  const struct {
    int key, mods;
    PaletteNow after;
  } cases[] = {
      {F8, 0, {0, 1, 1, 0, 0}},          {F7, 0, {0, 37, 1, 0, 0}},       {F9, 0, {0, 0, 2, 0, 0}},
      {F10, 0, {0, 0, 1, 0, 1}},         {F9, S, {0, 0, 1u << 22, 0, 0}}, {F8, S, {1, 0, 1, 0, 0}},
      {F7, S, {3, 0, 1, 0, 0}},          {F7, C, {1, 3, 1, 0, 0}},        {F8, C, {1, 3, 1, 0, 0}},
  };
  for (const auto& c : cases) {
    Ewin_ResetPalette();
    EXPECT_EQ(1, Cmd_KeyHandler(c.key, c.mods, 0)) << c.key << " " << c.mods;
    const PaletteNow p = Palette();
    EXPECT_EQ(c.after.group, p.group) << c.key << " " << c.mods;
    EXPECT_EQ(c.after.page, p.page) << c.key << " " << c.mods;
    EXPECT_EQ(c.after.mask, p.mask) << c.key << " " << c.mods;
    EXPECT_EQ(c.after.option, p.option) << c.key << " " << c.mods;
  }
  // Alt with them is not the palette's.
  Ewin_ResetPalette();
  EXPECT_EQ(0, Cmd_KeyHandler(F8, CMD_MOD_ALT, 0));
  EXPECT_EQ(0, Palette().page);
}

// Typed characters from ':' up reach the palette's key letters in a view;
// '=' stays the speed key.
TEST(CmdKeys, TypedPaletteLettersInAView) {
  ASSERT_EQ(0, Test_LoadTexts());
  FakeActiveView view(MAP_MODE_PICTURE);
  Ewin_ResetPalette();
  // The key letter of group 0 page 1, typed as a character.
  const wch letter = Ewin_PageLetter(0, 1);
  ASSERT_NE(u' ', letter);
  EXPECT_EQ(1, Cmd_KeyHandler(0x100 | letter, 0, 1));
  EXPECT_EQ(1, Palette().page);
  EXPECT_EQ(1, Cmd_KeyHandler(0x100 | ':', 0, 1)) << "':' is a key letter place";
  EXPECT_EQ(1, Cmd_KeyHandler(0x100 | ':', CMD_MOD_CTRL | CMD_MOD_ALT, 1)) << "typed with AltGr";
  EXPECT_EQ(0, Cmd_KeyHandler(0x100 | ':', CMD_MOD_CTRL, 1)) << "Ctrl alone is no AltGr";
  EXPECT_EQ(0, Cmd_KeyHandler(0x100 | ':', 0, 0)) << "outside a view nothing is placed";
  const i32 speed = Clk_GetSpeed();
  Clk_SetSpeed(10);
  EXPECT_EQ(1, Cmd_KeyHandler(0x100 | '=', 0, 1));
  EXPECT_EQ(11, Clk_GetSpeed());
  Clk_SetSpeed(speed);
  Ewin_ResetPalette();
}

// Alt with the dispatcher letter given on the control panel while no view is
// active activates a view first, as the panel's field does.
TEST(CmdKeys, TheDispatcherLetterActivatesAViewFirst) {
  ASSERT_EQ(0, Test_LoadTexts());
  Wire_InstallHooks();
  FakeActiveView view(MAP_MODE_PICTURE);
  Vwin_NoteFrameActivated();
  ASSERT_EQ(-1, g_activeViewSlot);
  Msg_ResetLast();
  EXPECT_EQ(1, Cmd_KeyHandler(Lng_GetText(920)[0], CMD_MOD_ALT, 0));
#ifndef _WIN32
  // The stand-in views take the activation at once; a real view takes it
  // from the system's activation message, which this test's view, having no
  // window, never gets.
  EXPECT_EQ(0, g_activeViewSlot);
#endif
  EXPECT_EQ(599u, Msg_LastNumber()) << "the list was asked for";
}

// The keypad's digits place the palette's slots like the digits above the
// letters; with Num Lock off the keypad sends the cursor and page keys,
// which move the cursor.
TEST(CmdKeys, KeypadDigitsPlaceSlotsAndItsArrowsMove) {
  ASSERT_EQ(0, Test_LoadTexts());
  ASSERT_EQ(0, Grid_Init());
  Grid_Clear();
  FakeActiveView view(MAP_MODE_PICTURE);
  Ewin_ResetPalette();
  ASSERT_EQ(0, Ewin_SetPalettePage(0, 1, 1, 0));
  MapView& m = g_mapViews[0];
  for (int n = 0; n <= 9; ++n) {
    m.cursorX = 10 + 4 * n;
    m.cursorY = 12;
    EXPECT_EQ(1, Cmd_KeyHandler(0x60 + n, 0, 1)) << n;
    EXPECT_EQ(Ewin_SlotCode(-1, -1, n), Grid_GetCell(10 + 4 * n, 12, 0)) << n;
  }
  struct Case {
    int key;
    i32 dx, dy;
  } moves[] = {{0x25, -1, 0}, {0x27, 1, 0}, {0x26, 0, -1}, {0x28, 0, 1}};
  for (const Case& c : moves) {
    m.cursorX = 100;
    m.cursorY = 100;
    EXPECT_EQ(1, Cmd_KeyHandler(c.key, 0, 1)) << c.key;
    EXPECT_EQ(100 + c.dx, m.cursorX) << c.key;
    EXPECT_EQ(100 + c.dy, m.cursorY) << c.key;
  }
  Ewin_ResetPalette();
  Grid_Clear();
}

// A digit key pressed with Shift types the character above it ("*" over 8
// on many keyboards, which zooms in as it arrives): the digit's key-down must
// place nothing, or zooming in drops a piece at the cursor at every step.
TEST(CmdKeys, ShiftedDigitKeysPlaceNothing) {
  ASSERT_EQ(0, Test_LoadTexts());
  ASSERT_EQ(0, Grid_Init());
  Grid_Clear();
  FakeActiveView view(MAP_MODE_PICTURE);
  Ewin_ResetPalette();
  ASSERT_EQ(0, Ewin_SetPalettePage(0, 1, 1, 0));
  MapView& m = g_mapViews[0];
  for (int n = 0; n <= 9; ++n) {
    ASSERT_NE(u32(CELL_EMPTY), Ewin_SlotCode(-1, -1, n)) << n;
    m.cursorX = 10;
    m.cursorY = 12;
    Cmd_KeyHandler('0' + n, CMD_MOD_SHIFT, 1);
    EXPECT_EQ(u32(CELL_EMPTY), Grid_GetCell(10, 12, 0)) << n;
    EXPECT_EQ(10, m.cursorX) << n;
    EXPECT_EQ(12, m.cursorY) << n;
  }
  // Without Shift the same key still places its slot.
  EXPECT_EQ(1, Cmd_KeyHandler('8', 0, 1));
  EXPECT_EQ(Ewin_SlotCode(-1, -1, 8), Grid_GetCell(10, 12, 0));
  Ewin_ResetPalette();
  Grid_Clear();
}

// The panel's scroll bars: field 3 turns the page (up the next), field 6
// steps the variant (left the previous), field 39 the last view's level
// within 0..-4.
TEST(CmdPanel, ScrollBarsTurnThePaletteAndTheLevel) {
  Ewin_ResetPalette();
  Cmd_PanelScroll(3, -1);
  EXPECT_EQ(1, Palette().page);
  Cmd_PanelScroll(3, 1);
  Cmd_PanelScroll(3, 1);
  EXPECT_EQ(37, Palette().page);
  Ewin_ResetPalette();
  Cmd_PanelScroll(6, 1);
  EXPECT_EQ(2u, Palette().mask);
  Cmd_PanelScroll(6, -1);
  Cmd_PanelScroll(6, -1);
  EXPECT_EQ(1u << 22, Palette().mask);
  Ewin_ResetPalette();

  FakeActiveView view(MAP_MODE_PICTURE);
  g_mapViews[0].level = 0;
  Cmd_PanelScroll(39, -1);
  EXPECT_EQ(0, g_mapViews[0].level) << "no level above the ground";
  Cmd_PanelScroll(39, 1);
  EXPECT_EQ(-1, g_mapViews[0].level);
  Cmd_PanelScroll(39, -1);
  EXPECT_EQ(0, g_mapViews[0].level);
}

// '+' and '-' repaint the clock fields; setting the default does not.
TEST(CmdKeys, SpeedKeysRepaintTheClock) {
  static int repaints;
  Clk_SetSpeedRepaint([] { ++repaints; });
  const i32 speed = Clk_GetSpeed();
  Clk_SetSpeed(10);
  repaints = 0;
  EXPECT_EQ(1, Cmd_KeyHandler(0x100 | '+', 0, 0));
  EXPECT_EQ(11, Clk_GetSpeed());
  EXPECT_EQ(1, Cmd_KeyHandler(0x100 | '-', 0, 0));
  EXPECT_EQ(10, Clk_GetSpeed());
  EXPECT_EQ(2, repaints);
  Clk_SetSpeed(-3);
  EXPECT_EQ(2, repaints);
  EXPECT_EQ(1, Clk_SetSpeed(0));
  EXPECT_EQ(2, repaints) << "a refused value paints nothing";
  Clk_SetSpeedRepaint(nullptr);
  Clk_SetSpeed(speed);
}

// Behind an open dialog or box no key reaches the editor: a view that got
// the focus places no tile, switches no signal and toggles nothing.
TEST(CmdKeys, NoKeyActsWhileADialogIsOpen) {
  ASSERT_EQ(0, Test_LoadTexts());
  Wire_InstallHooks();
  struct Case {
    const char* what;
    int key, modifiers;
  } const cases[] = {
      {"a digit places a palette slot", '3', 0},
      {"a letter places by the palette's key letter", 'K', 0},
      {"a typed character", 0x100 | ':', 0},
      {"F4 switches the signal at the cursor", 0x73, 0},
      {"Ctrl F4", 0x73, CMD_MOD_CTRL},
      {"Ctrl D switches daylight", 'D', CMD_MOD_CTRL},
      {"Alt with the run letter", 0, CMD_MOD_ALT},
      {"+ raises the speed", 0x100 | '+', 0},
      {"Return opens the cell's object", 0x0D, 0},
      {"an arrow moves the cursor", 0x25, 0},
      {"F7 turns the palette page", 0x76, 0},
  };
  const i32 speed = Clk_GetSpeed();
  Clk_SetSpeed(10);
  g_daylight.enabled = 0;
  Ewin_RunStop(EWIN_RUN_STOP);
  Ewin_ClearModified();
  g_appModalDepth = 1;
  for (const Case& c : cases) {
    const int key = c.key ? c.key : Lng_GetText(920)[1];
    EXPECT_EQ(0, Cmd_KeyHandler(key, c.modifiers, 1)) << c.what;
  }
  g_appModalDepth = 0;
  EXPECT_EQ(10, Clk_GetSpeed());
  EXPECT_EQ(0, g_daylight.enabled);
  EXPECT_EQ(0, SimRunFlag);
  EXPECT_EQ(0, Ewin_IsModified());
  // Once the dialog is closed the same keys act again.
  EXPECT_EQ(1, Cmd_KeyHandler(0x100 | '+', 0, 0));
  EXPECT_EQ(11, Clk_GetSpeed());
  Clk_SetSpeed(speed);
}

// Ctrl+Page Up and Down step the class of the cell at the active view's
// cursor (a picture code to its partner); outside a view they are not taken.
TEST(CmdKeys, CtrlPageKeysStepTheCellClassAtTheCursor) {
  ASSERT_EQ(0, Grid_Init());
  Grid_Clear();
  FakeActiveView view(MAP_MODE_PICTURE);
  g_mapViews[0].cursorX = 10;
  g_mapViews[0].cursorY = 12;
  ASSERT_TRUE(Grid_SetCell(10, 12, 0, 50688));
  EXPECT_EQ(1, Cmd_KeyHandler(0x21, CMD_MOD_CTRL, 1));
  EXPECT_EQ(50689u, Grid_GetCell(10, 12, 0));
  EXPECT_EQ(1, Cmd_KeyHandler(0x22, CMD_MOD_CTRL, 1));
  EXPECT_EQ(50688u, Grid_GetCell(10, 12, 0));
  EXPECT_EQ(0, Cmd_KeyHandler(0x21, CMD_MOD_CTRL, 0));
  EXPECT_EQ(50688u, Grid_GetCell(10, 12, 0));
  Grid_Clear();
}
