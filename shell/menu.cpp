/*
 * Keeps the tables that tie each view-menu command to its popup path and text numbers, the
 * recent-file list, and the composing of window titles. Menu_ItemTextId scans the command table
 * for an id and picks the state-on text when asked. The recent list is a file-static array of 32
 * wide strings, newest first: Menu_RecentAdd shifts it and the getters and Menu_RecentText only
 * read it. Titles are put together from the product word, the second-instance prefix, the layout
 * path, the modified mark, the run-log name and, for a view, its number, scale and the followed
 * train's info line.
 */
#include "shell/menu.h"

#include "model/layfile.h"
#include "model/logp.h"
#include "operation/trnfollow.h"
#include "platform/fio.h"
#include "platform/print.h"
#include "platform/str.h"
#include "render/map.h"
#include "resources/resid.h"
#include "shell/app.h"
#include "shell/ewin.h"
#include "shell/vwin.h"

// ---------------------------------------------------------------- tables
// Every command of the view menu in menu order, by popup. The positions of
// the popups inside the File, Edit and Operation popups are those of
// resources/menus.rc.
const MenuItemText g_menuItems[] = {
    // File
    {MENU_PATH_FILE, CMD_NEW_LAYOUT, 33769, 0},
    {MENU_PATH_FILE, CMD_OPEN, 33770, 0},
    {MENU_PATH_FILE, CMD_SAVE, 33771, 0},
    {MENU_PATH_FILE, CMD_SAVE_AS, 33772, 0},
    {MENU_PATH_FILE, CMD_PROTECTION, 33779, 0},
    {MENU_PATH_ADDON_FILES, CMD_LIST_USER_ELEMENTS, 33888, 0},
    {MENU_PATH_ADDON_FILES, CMD_LIST_VEHICLE_FILES, 33889, 0},
    {MENU_PATH_ADDON_FILES, CMD_LIST_USER_VEHICLES, 33890, 0},
    {MENU_PATH_FILE, CMD_LAYOUT_INFO, 33791, 0},
    {MENU_PATH_FILE, CMD_IMPORT_SCRIPT, 33778, 0},
    {MENU_PATH_FILE, CMD_EXPORT_TEXT, 33773, 0},
    {MENU_PATH_FILE, CMD_EXPORT_PICTURE, 33774, 0},
    {MENU_PATH_FILE, CMD_TEXT_EXPORT_OPTIONS, 33819, 0},
    {MENU_PATH_FILE, CMD_PICTURE_OPTIONS, 33818, 0},
    {MENU_PATH_FILE, CMD_LOG_OPTIONS, 33824, 0},
    {MENU_PATH_FILE, CMD_EXIT, 33777, 0},
    // Edit
    {MENU_PATH_EDIT, CMD_POSITION_MARKS, 33793, 0},
    {MENU_PATH_EDIT, CMD_GOTO_POSITION, 33794, 0},
    {MENU_PATH_SEARCH, CMD_SEARCH_TEXT, 33949, 0},
    {MENU_PATH_SEARCH, CMD_SEARCH, 33950, 0},
    {MENU_PATH_SEARCH, CMD_SEARCH_AGAIN, 33951, 0},
    {MENU_PATH_SEARCH, CMD_NEXT_INFO_POINT, 33954, 0},
    {MENU_PATH_SEARCH, CMD_NEXT_LOG_POINT, 33955, 0},
    {MENU_PATH_SEARCH, CMD_SIGNAL_BY_NAME, 1188, 0},
    {MENU_PATH_EDIT, CMD_HISTORY_BACK, 33795, 0},
    {MENU_PATH_EDIT, CMD_HISTORY_FORWARD, 33796, 0},
    {MENU_PATH_EDIT, CMD_CUT, 33801, 0},
    {MENU_PATH_EDIT, CMD_COPY, 33802, 0},
    {MENU_PATH_EDIT, CMD_PASTE, 33803, 0},
    {MENU_PATH_EDIT, CMD_DELETE, 33804, 0},
    {MENU_PATH_EDIT, CMD_MOVE_BOX, 33800, 0},
    {MENU_PATH_EDIT, CMD_ENLARGE_BOX, 33808, 0},
    {MENU_PATH_EDIT, CMD_EDIT_AT_CURSOR, 33788, 0},
    {MENU_PATH_EDIT, CMD_TEXT_AT_CURSOR, 33792, 0},
    {MENU_PATH_EDIT, CMD_INFO_POINT, 33805, 0},
    {MENU_PATH_EDIT, CMD_LOG_POINT, 33806, 0},
    {MENU_PATH_EDIT, CMD_ELEMENT_CODE, 33799, 0},
    {MENU_PATH_EDIT, CMD_TRACK_LINE, 33797, 0},
    {MENU_PATH_EDIT, CMD_REPLACE_GROUND, 33807, 0},
    {MENU_PATH_EDIT, CMD_AREA_FILL, 33798, 0},
    {MENU_PATH_EDIT, CMD_LINES, 33789, 0},
    {MENU_PATH_EDIT, CMD_PALETTE_PICKER, 1189, 0},
    // View: the zoom commands read their texts 1230.. in command order.
    {MENU_PATH_VIEW, CMD_ZOOM_IN, 33988, 0},
    {MENU_PATH_VIEW, CMD_ZOOM_OUT, 33989, 0},
    {MENU_PATH_VIEW, 344, 1230, 0},
    {MENU_PATH_VIEW, 345, 1231, 0},
    {MENU_PATH_VIEW, 346, 1232, 0},
    {MENU_PATH_VIEW, 347, 1233, 0},
    {MENU_PATH_VIEW, 348, 1234, 0},
    {MENU_PATH_VIEW, 349, 1235, 0},
    {MENU_PATH_VIEW, 350, 1236, 0},
    {MENU_PATH_VIEW, 351, 1237, 0},
    {MENU_PATH_VIEW, 352, 1238, 0},
    {MENU_PATH_VIEW, 353, 1239, 0},
    {MENU_PATH_VIEW, 354, 1240, 0},
    {MENU_PATH_VIEW, 355, 1241, 0},
    {MENU_PATH_VIEW, 356, 1242, 0},
    {MENU_PATH_VIEW, 357, 1243, 0},
    {MENU_PATH_VIEW, 358, 1244, 0},
    {MENU_PATH_VIEW, 359, 1245, 0},
    {MENU_PATH_VIEW, CMD_LEVEL_UP, 33995, 0},
    {MENU_PATH_VIEW, CMD_LEVEL_DOWN, 33996, 0},
    {MENU_PATH_VIEW, CMD_TOGGLE_OVERLAY, 33990, 33991},
    {MENU_PATH_VIEW, CMD_TOGGLE_SCROLLBARS, 33992, 33993},
    {MENU_PATH_VIEW, CMD_DISPLAY_OPTIONS, 33994, 0},
    {MENU_PATH_VIEW, CMD_FONTS, 33823, 0},
    {MENU_PATH_VIEW, CMD_COLOURS, 33930, 0},
    {MENU_PATH_VIEW, CMD_BACKGROUND_PICTURE, 33825, 0},
    // Trains
    {MENU_PATH_TRAINS, CMD_NEW_TRAIN, 33869, 0},
    {MENU_PATH_TRAINS, CMD_EDIT_TRAINS, 33873, 0},
    {MENU_PATH_TRAINS, CMD_DELETE_TRAINS, 33872, 0},
    {MENU_PATH_TRAINS, CMD_PLACE_TRAINS, 33870, 0},
    {MENU_PATH_TRAINS, CMD_START_TRAINS, 33871, 0},
    {MENU_PATH_TRAINS, CMD_FOLLOW_TRAIN, 33874, 0},
    {MENU_PATH_TRAINS, CMD_TRAIN_TABLE, 33875, 0},
    {MENU_PATH_TRAINS, CMD_VEHICLE_LIST, 33878, 0},
    {MENU_PATH_TRAINS, CMD_CHOOSE_VEHICLE_SETS, 33876, 0},
    {MENU_PATH_TRAINS, CMD_DELETE_VEHICLE_SETS, 33877, 0},
    {MENU_PATH_TRAINS, CMD_LINE_TABLE, 33835, 0},
    {MENU_PATH_TRAINS, CMD_LIST_DEPOTS, 33834, 0},
    {MENU_PATH_TRAINS, CMD_LIST_TIMETABLE_POINTS, 33836, 0},
    {MENU_PATH_TRAINS, CMD_LIST_DWX_POINTS, 33837, 0},
    {MENU_PATH_TRAINS, CMD_LIST_OTHER_POINTS, 33838, 0},
    // Operation
    {MENU_PATH_OPERATION, CMD_RUN_TOGGLE, 33810, 33809},
    {MENU_PATH_OPERATION, CMD_SIM_SPEED, 33811, 0},
    {MENU_PATH_OPERATION, CMD_SIGNAL_INSTALLATION, 33952, 0},
    {MENU_PATH_OPERATION, CMD_TURNOUT_CONTROLLER, 33953, 0},
    {MENU_PATH_CLOCK, CMD_SET_CLOCK, 33812, 0},
    {MENU_PATH_CLOCK, CMD_CLOCK_ALARM, 33813, 0},
    {MENU_PATH_CLOCK, CMD_RATE_SETTINGS, 33814, 0},
    {MENU_PATH_CLOCK, CMD_DAYLIGHT_TIMES, 33932, 0},
    {MENU_PATH_OPERATION, CMD_LIST_SIGNALS, 33839, 0},
    {MENU_PATH_OPERATION, CMD_LIST_TURNOUT_CONTROLLERS, 33840, 0},
    {MENU_PATH_OPERATION, CMD_LIST_SHUNTING_POINTS, 33841, 0},
    {MENU_PATH_OPERATION, CMD_LIST_LOG_POINTS, 33842, 0},
    {MENU_PATH_DISPATCHER, CMD_DISPATCHER_LIST, 1075, 0},
    {MENU_PATH_DISPATCHER, CMD_DISPATCHER_OPTIONS, 33969, 0},
    {MENU_PATH_DISPATCHER, CMD_DISPATCHER_KINDS1, 33970, 0},
    {MENU_PATH_DISPATCHER, CMD_DISPATCHER_KINDS2, 33972, 0},
    {MENU_PATH_DISPATCHER, CMD_DISPATCHER_KINDS3, 33971, 0},
    {MENU_PATH_LANGUAGE, CMD_LANGUAGE_FILE, 33908, 0},
    {MENU_PATH_LANGUAGE, CMD_VARIANT_LANGUAGE_FILE, 33909, 0},
    {MENU_PATH_LANGUAGE, CMD_HELP_FILE, 33910, 0},
    {MENU_PATH_OPERATION, CMD_MOUSE_OPTIONS, 33816, 0},
    {MENU_PATH_OPERATION, CMD_EDITING_OPTIONS, 33817, 0},
    {MENU_PATH_OPERATION, CMD_SOUND_OPTIONS, 33826, 0},
    {MENU_PATH_OPERATION, CMD_PROGRAM_SETTINGS, 33827, 0},
    {MENU_PATH_OPERATION, CMD_SAVE_SETTINGS, 33822, 0},
    // Windows: the frame and the six views by their keys Alt+0..Alt+6.
    {MENU_PATH_WINDOWS, CMD_NEW_VIEW, 33849, 0},
    {MENU_PATH_WINDOWS, CMD_CLOSE_VIEW, 33850, 0},
    {MENU_PATH_WINDOWS, CMD_NEXT_VIEW, 33851, 0},
    {MENU_PATH_WINDOWS, CMD_PREV_VIEW, 33852, 0},
    {MENU_PATH_WINDOWS, CMD_ARRANGE, 33853, 0},
    {MENU_PATH_WINDOWS, CMD_FULL_WIDTH, 33854, 33855},
    {MENU_PATH_WINDOWS, CMD_CLOCK_WINDOW, 33856, 33857},
    {MENU_PATH_WINDOWS, 512, 1090, 0},
    {MENU_PATH_WINDOWS, 513, 1091, 0},
    {MENU_PATH_WINDOWS, 514, 1092, 0},
    {MENU_PATH_WINDOWS, 515, 1093, 0},
    {MENU_PATH_WINDOWS, 516, 1094, 0},
    {MENU_PATH_WINDOWS, 517, 1095, 0},
    {MENU_PATH_WINDOWS, 518, 1096, 0},
    // Help
    {MENU_PATH_HELP, CMD_HELP_TOPICS, 33828, 0},
    {MENU_PATH_HELP, CMD_HELP_INTRO, 33831, 0},
    {MENU_PATH_HELP, CMD_HELP_INDEX, 33832, 0},
    {MENU_PATH_HELP, CMD_STATUS_INFO, 33830, 0},
    {MENU_PATH_HELP, CMD_ABOUT, 33829, 0},
};
// The count comes from the array's size, so rows can be added without touching it; Menu_ItemTextId
// scans exactly this many rows.
const int g_menuItemCount = int(sizeof g_menuItems / sizeof g_menuItems[0]);

const MenuPopupText g_menuPopups[] = {
    {MENU_PATH_FILE, 901},       {MENU_PATH_EDIT, 902},        {MENU_PATH_VIEW, 907},
    {MENU_PATH_TRAINS, 904},     {MENU_PATH_OPERATION, 905},   {MENU_PATH_WINDOWS, 903},
    {MENU_PATH_HELP, 906},       {MENU_PATH_SEARCH, 1022},     {MENU_PATH_CLOCK, 1047},
    {MENU_PATH_DISPATCHER, 1052}, {MENU_PATH_LANGUAGE, 1053}, {MENU_PATH_ADDON_FILES, 1007},
};
const int g_menuPopupCount = int(sizeof g_menuPopups / sizeof g_menuPopups[0]);

// A linear scan where the first row with the id wins, so a later duplicate id is never read. For
// example, CMD_TOGGLE_OVERLAY gives 33991 with on set and 33990 without; a row whose textOn is 0
// gives its plain text whatever on is.
TextId Menu_ItemTextId(int id, int on) {
  for (int i = 0; i < g_menuItemCount; ++i) {
    const MenuItemText& m = g_menuItems[i];
    if (m.id == id) return on && m.textOn ? m.textOn : m.text;
  }
  // 0 stands for a command that is not in the table.
  return 0;
}

// ---------------------------------------------------------------- recent files
static wch g_recent[MENU_RECENT_SLOTS][MENU_RECENT_LEN];

// A null path empties every slot by zeroing its first unit, which is what marks a slot as empty.
void Menu_RecentAdd(const wch* path) {
  if (!path) {
    for (auto& r : g_recent) r[0] = 0;
    return;
  }
  // The default is the last slot, so when no equal entry is found the shift below overwrites slot
  // 31 and it drops out. Slot 31 is not searched, because a match there ends in the same shift.
  int i = MENU_RECENT_SLOTS - 1;
  for (int k = 0; k < MENU_RECENT_SLOTS - 1; ++k)
    if (g_recent[k][0] && Str_CompareEx(g_recent[k], path, STR_CMP_NOCASE | STR_CMP_SKIPBLANK) == 0) {
      i = k;
      break;
    }
  // Moves slots i-1 down to 0 one place down, overwriting slot i. A match at k = 3 moves slots
  // 0..2 to 1..3, and the old copy of the path in slot 3 is gone. Each copy takes the whole slot
  // of 260 units.
  for (; i > 0; --i) Mem_CopyWide(g_recent[i], g_recent[i - 1], MENU_RECENT_LEN);
  i32 n = Str_Len(path);
  // The length is clamped to 259 so that the terminator written below still fits inside the slot.
  if (n > MENU_RECENT_LEN - 1) n = MENU_RECENT_LEN - 1;
  Mem_CopyWide(g_recent[0], path, n);
  // Only n units were copied, so the terminator is written here.
  g_recent[0][n] = 0;
}

int Menu_RecentGet(wch* buf, int id) {
  // Command ids map onto slots from CMD_RECENT_FIRST upward; with the first id at 272, id 275
  // reads slot 3.
  const int i = id - CMD_RECENT_FIRST;
  if (i < 0 || i >= MENU_RECENT_SLOTS || g_recent[i][0] == 0) return 1;
  // buf must hold a whole slot of 260 units, since the stored path is copied without a limit.
  Str_Copy(buf, g_recent[i]);
  return 0;
}

// An index outside the slots gets an empty literal, so a caller can read the result without
// checking it.
const wch* Menu_RecentSlot(int i) { return (i >= 0 && i < MENU_RECENT_SLOTS) ? g_recent[i] : u""; }

void Menu_RecentText(int i, const wch* path, wch* buf, int size) {
  // The buffer is twice a slot's size because every unit of the path may become two.
  wch doubled[2 * MENU_RECENT_LEN];
  int n = 0;
  // The loop stops at n = 518, so at most two units are added from n = 517 and the terminator
  // lands at index 519, the last one. "A&B" becomes "A&&B", so the menu shows a literal ampersand
  // instead of an underlined letter.
  for (const wch* p = path; *p && n < 2 * MENU_RECENT_LEN - 2; ++p) {
    if (*p == u'&') doubled[n++] = u'&';
    doubled[n++] = *p;
  }
  doubled[n] = 0;
  // Slots 0..9 get an accelerator digit: slot 3 with path "x" gives "&3 x". From slot 10 on, the
  // plain number is shown without an accelerator.
  if (i < 10) Fmt_Print(buf, size, u"&%c %s", wch(u'0' + i), doubled);
  else Fmt_Print(buf, size, u"%u %s", u32(i), doubled);
}

// ---------------------------------------------------------------- titles
enum { MENU_TITLE_PRODUCT = 8126, MENU_TITLE_MAIN_TEXT = 8120, MENU_TITLE_VIEW = 8121, MENU_TITLE_SCALE = 8122,
       MENU_TITLE_RUN_LOG = 8124, MENU_TITLE_FRAME_TEXT = 8125 };

// Text 8124 and the run log's name while a run is logged, else nothing; with
// lead a blank stands before it.
static void Menu_RunLogPart(wch* buf, int size, int lead) {
  // A null or empty log name means no run is being logged. The buffer is emptied only when it has
  // room for at least one unit.
  const wch* log = Logp_GetLogFileName();
  // lead is set for the frame's title, whose format puts no blank before this part.
  if (log && log[0]) Fmt_Print(buf, size, u"%s%s%s", lead ? u" " : u"", Lng_GetText(MENU_TITLE_RUN_LOG), log);
  else if (size > 0) buf[0] = 0;
}

// The product word, with the viewer's text right after it.
static void Menu_ProductWord(int viewer, wch* buf, int size) {
  // Only the viewer's form adds its product text; otherwise the word stands alone.
  Fmt_Print(buf, size, u"ORBA%s", viewer ? Lng_GetText(MENU_TITLE_PRODUCT) : u"");
}

// The layout file in the layouts folder; a layout without a name (the start
// layout, a new one) is called by text 11060, so that no title shows a gap.
static void Menu_LayoutPath(wch* buf, int size) {
  if (LayoutFileName[0] == 0) {
    Fmt_Print(buf, size, u"%s", Lng_GetText(MENU_TEXT_UNTITLED));
    return;
  }
  wch path[OS_MAX_PATH];
  // When the path cannot be built (a nonzero result), the bare file name is shown instead.
  if (Fio_BuildPath(LayoutFileName, FOLDER_LAYOUTS, path) != 0) Str_Copy(path, LayoutFileName);
  Fmt_Print(buf, size, u"%s", path);
}

// A view's scale as a : b.
static void Menu_ViewScale(const MapView& v, u32* a, u32* b) {
  *a = 1;
  *b = 1;
  // A scale of zero or below counts as 1, so a title never shows a ratio with 0 in it.
  u32 s = v.scale > 0 ? u32(v.scale) : 1;
  // For example, schematic mode with scale 3 gives 1:6 and overview with scale 2 gives 1:64; any
  // other mode with scale 4 gives 4:1.
  if (v.mode == MAP_MODE_SCHEMATIC)
    *b = 2 * s;
  else if (v.mode == MAP_MODE_OVERVIEW)
    *b = 32 * s;
  else
    *a = s;
}

int Menu_ComposeTitle(int which, int viewer, wch* buf, int size) {
  // Only the frame (-2), the main window (0) and views 1..MAP_VIEWS pass; -1 and anything larger
  // fail with 1 before the buffer is touched.
  if (which != MENU_TITLE_FRAME && (which < MENU_TITLE_MAIN || which > MAP_VIEWS)) return 1;
  wch product[64];
  Menu_ProductWord(viewer, product, 64);
  const wch* prefix = SecondInstanceFlag ? u"(2)" : u"";
  wch runLog[OS_MAX_PATH + 40];
  if (which == MENU_TITLE_FRAME) {
    // There is no main window: the frame carries the run log the main
    // title would, and the views carry the modified mark.
    Menu_RunLogPart(runLog, OS_MAX_PATH + 40, 1);
    // The frame's title has no layout path and no modified mark.
    Fmt_Print(buf, size, u"%s%s %s%s", product, prefix, Lng_GetText(MENU_TITLE_FRAME_TEXT), runLog);
    return 0;
  }
  wch layout[OS_MAX_PATH];
  Menu_LayoutPath(layout, OS_MAX_PATH);
  // The modified mark is read once and shared by the main window's and the views' titles.
  const wch* modified = Ewin_IsModified() ? Lng_GetText(MENU_TEXT_CHANGED) : u"";
  if (which == MENU_TITLE_MAIN) {
    // No lead blank is wanted here, because the main format already puts a blank before the
    // run-log part.
    Menu_RunLogPart(runLog, OS_MAX_PATH + 40, 0);
    Fmt_Print(buf, size, u"%s%s %s %s %s %s", product, prefix, Lng_GetText(MENU_TITLE_MAIN_TEXT), layout, modified,
              runLog);
    return 0;
  }
  u32 a, b;
  // View title which belongs to slot which-1, so which = 1 reads g_mapViews[0] whether that view
  // is open or not.
  Menu_ViewScale(g_mapViews[which - 1], &a, &b);
  wch info[200];
  info[0] = 0;
  // Only the view that the followed train is shown in gets the train's info line; every other view
  // keeps it empty.
  if (which - 1 == g_followedViewSlot) TrnList_InfoLine(info, 200);
  // A blank goes before the modified mark only when the mark is not empty, so a title for an
  // unchanged layout has no doubled blank.
  Fmt_Print(buf, size, u"%s%s %s%u %s%s%s %s %u:%u %s", product, prefix, Lng_GetText(MENU_TITLE_VIEW), u32(which),
            layout, modified[0] ? u" " : u"", modified, Lng_GetText(MENU_TITLE_SCALE), a, b, info);
  return 0;
}
