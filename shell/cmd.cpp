#include "shell/cmd.h"


#include "model/dep.h"
#include "model/infp.h"
#include "model/logp.h"
#include "model/mcs.h"
#include "operation/clock.h"
#include "operation/sigeval.h"
#include "operation/snd.h"
#include "platform/dfwfmt.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "render/compose.h"
#include "render/daylight.h"
#include "render/disp.h"
#include "render/map.h"
#include "resources/resid.h"
#include "shell/app.h"
#include "shell/bld.h"
#include "shell/blk.h"
#include "shell/celledit.h"
#include "shell/cfg.h"
#include "shell/cmdmouse.h"
#include "shell/ewin.h"
#include "shell/marks.h"
#include "shell/file.h"
#include "shell/filedlg.h"
#include "shell/help.h"
#include "shell/menu.h"
#include "shell/palette.h"
#include "shell/vwin.h"

// Commands that act on the active view do nothing without one.
static int Cmd_Active(void) {
  const int v = g_activeViewSlot;
  return (v >= 0 && v < VWIN_SLOTS && g_mapViews[v].window) ? v : -1;
}

static void Cmd_ChangeLevel(int up) {
  const int v = Cmd_Active();
  if (v < 0) return;
  up ? Ewin_LevelUp(v) : Ewin_LevelDown(v);
}

// Sets a corner of the marked box at the active view's cursor and shows it.
static void Cmd_SetBoxCorner(int second) {
  const int v = Cmd_Active();
  if (v < 0) return;
  const MapView& m = g_mapViews[v];
  i32 x1, y1, l1, l2, y2, x2;
  Ewin_GetSelection(&x1, &y1, &l1, &l2, &y2, &x2);
  if (second)
    Ewin_SetSelection(x1, y1, l1, 1, m.level, m.cursorY, m.cursorX);
  else
    Ewin_SetSelection(m.cursorX, m.cursorY, m.level, 1, l2, y2, x2);
}

// The next info point (log 0) or log point (log 1) after the active view's
// cursor in the points' order, from the first again after the last; the
// cursor and the view go there.
static void Cmd_NextPoint(int log) {
  const int v = Cmd_Active();
  if (v < 0) return;
  const MapView& m = g_mapViews[v];
  i32 x = m.cursorX, y = m.cursorY, level = m.level;
  const int found = log ? Logp_NextInOrder(&x, &y, &level, 1) : Info_Next(&x, &y, &level, 1);
  if (found) Ewin_CentreOnCell(v, x, y, level);
}

static void Cmd_ToggleRun(void) { Ewin_RunStop(EWIN_RUN_TOGGLE); }

static void Cmd_Zoom(int id) {
  const int v = Cmd_Active();
  int mode, scale;
  if (v >= 0 && Vwin_ZoomOfMenuId(id, &mode, &scale) == 0) Vwin_SetZoom(v, mode, scale);
}
static void Cmd_ActivateWindow(int id) { Vwin_Activate(id == CMD_ACTIVATE_FRAME ? -1 : id - CMD_ACTIVATE_FRAME - 1); }
static void Cmd_ZoomStep(int in) {
  const int v = Cmd_Active();
  if (v >= 0) in ? Vwin_ZoomIn(v) : Vwin_ZoomOut(v);
}
static void Cmd_CloseView(void) {
  const int v = Cmd_Active();
  if (v >= 0) Vwin_CloseByUser(v);
}
// The cell copy keeps the cell at the active view's (else the first
// slot's) cursor.
static void Cmd_CellCopy(void) {
  const MapView& m = g_mapViews[g_activeViewSlot >= 0 ? g_activeViewSlot : 0];
  if (m.cursorX < 0 || m.cursorY < 0) return;
  if (Blk_CopyCell(m.cursorX, m.cursorY, m.level)) Msg_ErrorId(BLK_MSG_COPY_CLIP_FAILED, BLK_TEXT_CLIP_FAILED);
}

const CmdEntry g_cmdShellCommands[] = {
    {CMD_ZOOM_FIRST, nullptr, CMD_ZOOM_LAST, Cmd_Zoom},
    {CMD_ACTIVATE_FRAME, nullptr, CMD_ACTIVATE_LAST, Cmd_ActivateWindow},
    {CMD_RECENT_FIRST, nullptr, CMD_RECENT_LAST, File_OpenRecent},
    {CMD_NEW_LAYOUT, File_New},
    {CMD_OPEN, [] { File_Open(nullptr); }},
    {CMD_SAVE, [] { File_Save(); }},
    {CMD_SAVE_AS, [] { File_SaveAs(); }},
    {CMD_EXPORT_TEXT, File_ExportText},
    {CMD_EXPORT_PICTURE, File_ExportPicture},
    {CMD_SAVE_SETTINGS, [] { File_SaveSettings(); }},
    {CMD_LANGUAGE_FILE, [] { File_ChooseLanguage(1); }},
    {CMD_VARIANT_LANGUAGE_FILE, [] { File_ChooseLanguage(0); }},
    {CMD_HELP_FILE, File_ChooseHelpFile},
    {CMD_PROTECTION, File_SetProtectCode},
    {CMD_PICTURE_OPTIONS, [] { File_PictureOptions(nullptr); }},
    {CMD_TEXT_EXPORT_OPTIONS, [] { File_TextExportOptions(nullptr); }},
    {CMD_LOG_OPTIONS, File_LogOptions},
    {CMD_COLOURS, File_ColourSettings},
    {CMD_BACKGROUND_PICTURE, File_BackgroundPicture},
    {CMD_LIST_USER_ELEMENTS, File_ListUzg},
    {CMD_LIST_USER_VEHICLES, File_ListUz1},
    {CMD_LIST_VEHICLE_FILES, File_ListNfz},
    {CMD_EXIT, App_RequestExit},
    {CMD_ZOOM_IN, [] { Cmd_ZoomStep(1); }},
    {CMD_ZOOM_OUT, [] { Cmd_ZoomStep(0); }},
    {CMD_TOGGLE_OVERLAY, Vwin_ToggleOverlay},
    {CMD_TOGGLE_SCROLLBARS, Vwin_ToggleScrollBars},
    {CMD_LEVEL_UP, [] { Cmd_ChangeLevel(1); }},
    {CMD_LEVEL_DOWN, [] { Cmd_ChangeLevel(0); }},
    {CMD_RUN_TOGGLE, Cmd_ToggleRun},
    {CMD_NEW_VIEW, [] { Vwin_Create(0); }},
    {CMD_CLOSE_VIEW, Cmd_CloseView},
    {CMD_NEXT_VIEW, [] { Vwin_Activate(-2); }},
    {CMD_PREV_VIEW, [] { Vwin_Activate(-3); }},
    {CMD_ARRANGE, [] { Vwin_ArrangeWindows(0, 1); }},
    {CMD_CLOCK_WINDOW, [] { App_ClockWindow(4, nullptr, nullptr, nullptr, nullptr); }},
    {CMD_FULL_WIDTH, Vwin_ToggleFullWidth},
    {CMD_NEXT_INFO_POINT, [] { Cmd_NextPoint(0); }},
    {CMD_NEXT_LOG_POINT, [] { Cmd_NextPoint(1); }},
    {CMD_HISTORY_BACK, Ewin_HistoryBack},
    {CMD_HISTORY_FORWARD, Ewin_HistoryForward},
    {CMD_EDIT_AT_CURSOR, [] { Ewin_CellAction(1); }},
    {CMD_CELL_ACTION, [] { Ewin_CellAction(1); }},
    {CMD_CELL_TRAIN_ACTION, [] { Ewin_CellAction(1); }},
    {CMD_CELL_GRAPHIC_EDITOR, Ewin_EditCellGraphic},
    {CMD_CELL_BOX_CORNER1, [] { Cmd_SetBoxCorner(0); }},
    {CMD_CELL_BOX_CORNER2, [] { Cmd_SetBoxCorner(1); }},
    // The region commands of the Edit menu and the cell context menu.
    {CMD_COPY, [] { Blk_CmdCopy(); }},
    {CMD_CUT, [] { Blk_CmdCut(); }},
    {CMD_PASTE, [] { Blk_CmdPaste(0); }},
    {CMD_DELETE, [] { Blk_CmdDelete(); }},
    {CMD_CELL_COPY, Cmd_CellCopy},
    {CMD_CELL_PASTE, [] { Blk_CmdPaste(1); }},
    {CMD_CELL_TRAIN_RESUME, nullptr, CMD_CELL_STOP_FOLLOWING, [](int id) { Cmd_CellTrainCommand(id); }},
    {CMD_HELP_TOPICS, [] { Help_Show(HELP_TOPIC_CONTENTS); }},
    {CMD_HELP_INTRO, [] { Help_Show(HELP_TOPIC_INTRO); }},
    {CMD_HELP_INDEX, [] { Help_Show(HELP_ID_INDEX); }},
};
const int g_cmdShellCommandCount = int(sizeof g_cmdShellCommands / sizeof g_cmdShellCommands[0]);

struct CmdOwner {
  CmdRun run;
  CmdRunId runId;
};

static int Cmd_Enter(CmdOwner* owners, const CmdEntry& e) {
  const int last = e.runId ? e.last : e.id;
  if (e.id <= 0 || last < e.id || last >= CMD_REGISTERED_MAX || (!e.run && !e.runId)) return 1;
  for (int id = e.id; id <= last; ++id) owners[id] = CmdOwner{e.runId ? nullptr : e.run, e.runId};
  return 0;
}

// The list, by id; the shell's own commands are in it from the first look.
static CmdOwner* Cmd_Owners(void) {
  static CmdOwner owners[CMD_REGISTERED_MAX];
  static int filled = 0;
  if (!filled) {
    filled = 1;
    for (int i = 0; i < g_cmdShellCommandCount; ++i) Cmd_Enter(owners, g_cmdShellCommands[i]);
  }
  return owners;
}

int Cmd_RegisterCommand(int id, CmdRun run) {
  if (id <= 0 || id >= CMD_REGISTERED_MAX) return 1;
  Cmd_Owners()[id] = CmdOwner{run, nullptr};
  return 0;
}

int Cmd_RegisterTable(const CmdEntry* table, int count) {
  int refused = 0;
  for (int i = 0; i < count; ++i) refused += Cmd_Enter(Cmd_Owners(), table[i]);
  return refused;
}

int Cmd_HasOwner(int id) {
  if (id <= 0 || id >= CMD_REGISTERED_MAX) return 0;
  const CmdOwner& o = Cmd_Owners()[id];
  return o.run || o.runId ? 1 : 0;
}

// Runs the command's owner; 1 when it has none in this build.
static int Cmd_Run(int id) {
  if (!Cmd_HasOwner(id)) return 1;
  const CmdOwner& o = Cmd_Owners()[id];
  o.runId ? o.runId(id) : o.run();
  return 0;
}

int Cmd_MenuCommand(int id) {
  // The cursor state is reset before every command: armed tile placement
  // ends, and the menu that chose it has no help context any more.
  Cmd_EndTilePlacement();
  Dfw_SetHelpContext(0);
  const int r = Cmd_Run(id);
  Ewin_PaintModeIndicators(nullptr);
  return r;
}

// A context asks for the cell context menu at the cursor of the active (else
// the last) view; the command chosen there comes back without one. The
// context menu's commands act at that view's cursor.
int Cmd_Dispatch(int id, int source, int context) {
  if (context == 0) return Cmd_MenuCommand(id);
  Cmd_CellContextMenu(nullptr, -1);
  return 0;
}

int Cmd_SwitchSignalAt(i32 x, i32 y, i32 level, int mode) {
  int r;
  u32 place = 0;
  const u32 depot = Dep_FindAtPosition(x, y, level, &place);
  if (depot) {
    // A depot place switches the installation its element references name.
    const i32 id = Dep_PlaceInstallation(depot, place);
    r = id == 0 ? 1 : (id < 0 || Sig_SwitchAt(-1, id, -1, mode) != 0) ? 3 : 0;
  } else {
    r = Sig_SwitchAt(x, y, level, mode) != 0 ? 3 : 0;
  }
  if (r > 0) Snd_RequestEvent0();
  return r;
}

// Keys: virtual keys as they are, characters as 0x100 | character.
enum { KEY_CHAR = 0x100 };
enum { VKEY_F1 = 0x70, VKEY_F4 = 0x73, VKEY_F7 = 0x76, VKEY_F8 = 0x77, VKEY_F9 = 0x78, VKEY_F10 = 0x79,
       VKEY_BACK = 0x08, VKEY_RETURN = 0x0D, VKEY_NUMPAD0 = 0x60 };
enum { VKEY_PRIOR = 0x21, VKEY_NEXT = 0x22, VKEY_END = 0x23, VKEY_HOME = 0x24, VKEY_LEFT = 0x25, VKEY_UP = 0x26,
       VKEY_RIGHT = 0x27, VKEY_DOWN = 0x28 };

// Cursor keys move the cursor a cell; Page Up and Down, Home and End a
// page (with Shift the jump width).
static int Cmd_MoveKey(int key, int modifiers) {
  const int v = Cmd_Active();
  if (v < 0) return 0;
  const int jump = (modifiers & CMD_MOD_SHIFT) != 0;
  switch (key) {
    case VKEY_LEFT: Ewin_CursorLeft(v); return 1;
    case VKEY_RIGHT: Ewin_CursorRight(v); return 1;
    case VKEY_UP: Ewin_CursorUp(v); return 1;
    case VKEY_DOWN: Ewin_CursorDown(v); return 1;
    case VKEY_PRIOR: Ewin_PageUp(v, jump); return 1;
    case VKEY_NEXT: Ewin_PageDown(v, jump); return 1;
    case VKEY_HOME: Ewin_PageLeft(v, jump); return 1;
    case VKEY_END: Ewin_PageRight(v, jump); return 1;
  }
  return 0;
}

// Ctrl+Page Up and Ctrl+Page Down step the class of the cell at the active
// view's cursor up and down (a picture code to its partner).
static int Cmd_StepClassKey(int key) {
  const int v = Cmd_Active();
  if (v < 0) return 0;
  const MapView& m = g_mapViews[v];
  if (m.cursorX < 0 || m.cursorY < 0) return 0;
  Bld_StepCellClass(m.cursorX, m.cursorY, m.level, key == VKEY_PRIOR);
  return 1;
}

static void Cmd_RedrawViews(int pictureOnly) {
  for (int v = 0; v < MAP_VIEWS; ++v)
    if (g_mapViews[v].window && (!pictureOnly || g_mapViews[v].mode == MAP_MODE_PICTURE)) Map_RedrawView(v);
}

// Ctrl with a letter: the letter's place in text 921 selects the action.
enum {
  CTRL_ANIMATION = 0, CTRL_LAYOUT_DISPLAY = 1, CTRL_DAYLIGHT = 2, CTRL_OVERLAY_OFF = 3, CTRL_CODE_LIST = 4,
  CTRL_INFO_POINT = 5, CTRL_LOG_POINT = 6, CTRL_BOX_SHOWN = 7, CTRL_VIEW_OVERLAY = 8, CTRL_HIDDEN_SHAPES = 9,
  CTRL_GRID_TEXTS = 10, CTRL_TRAIN_TEXTS = 11, CTRL_SEARCH_TEXT = 12, CTRL_SEARCH_AGAIN = 13, CTRL_BACKGROUND = 14,
  CTRL_COPY_BOX = 15, CTRL_PASTE = 16, CTRL_CUT_BOX = 17
};

int Cmd_CtrlLetter(int letter) {
  const wch* table = Lng_GetText(CMD_TEXT_KEY_LETTERS);
  int slot = -1;
  for (int i = 0; i < 18 && table[i]; ++i)
    if (table[i] == wch(letter)) {
      slot = i;
      break;
    }
  switch (slot) {
    case CTRL_ANIMATION: Cmd_Toggle(CMD_TOGGLE_ANIMATION); break;
    case CTRL_LAYOUT_DISPLAY: Cmd_Toggle(CMD_TOGGLE_LAYOUT_DISPLAY); break;
    case CTRL_DAYLIGHT: Cmd_Toggle(CMD_TOGGLE_DAYLIGHT); break;
    case CTRL_OVERLAY_OFF: Cmd_Toggle(CMD_TOGGLE_OVERLAY_OFF); break;
    case CTRL_CODE_LIST:
      Ewin_SetCodeListMode(!Ewin_GetCodeListMode());
      Map_InvalidateViews(MAP_INVALIDATE_FRAME);
      break;
    case CTRL_INFO_POINT: Cmd_MenuCommand(CMD_INFO_POINT); break;
    case CTRL_LOG_POINT: Cmd_MenuCommand(CMD_LOG_POINT); break;
    case CTRL_BOX_SHOWN: Ewin_SelectionShown(EWIN_SEL_TOGGLE); break;
    case CTRL_VIEW_OVERLAY: Vwin_ToggleOverlay(); break;
    case CTRL_HIDDEN_SHAPES:
      Disp_SetOptLwx(!Disp_GetOptLwx());
      Map_InvalidateViews(MAP_INVALIDATE_PICTURE);
      break;
    case CTRL_GRID_TEXTS:
      Disp_SetOptTxte(!Disp_GetOptTxte());
      Map_InvalidateViews(MAP_INVALIDATE_PICTURE);
      break;
    case CTRL_TRAIN_TEXTS: {
      u32 word;
      i32 row;
      Disp_GetTrainTextMode(&word, &row);
      Disp_SetTrainTextMode(4096, row);
      Map_InvalidateViews(MAP_INVALIDATE_PICTURE | MAP_INVALIDATE_SCHEMATIC);
      break;
    }
    case CTRL_SEARCH_TEXT: Cmd_MenuCommand(CMD_SEARCH_TEXT); break;
    case CTRL_SEARCH_AGAIN: Cmd_MenuCommand(CMD_SEARCH_AGAIN); break;
    case CTRL_COPY_BOX:
    case CTRL_CUT_BOX:
      Ewin_SelectionShown(EWIN_SEL_SHOW);
      Cmd_MenuCommand(slot == CTRL_COPY_BOX ? CMD_COPY : CMD_CUT);
      break;
    case CTRL_PASTE: Cmd_MenuCommand(CMD_PASTE); break;
    case CTRL_BACKGROUND: Ewin_ToggleBackgroundShown(); break;
    default: return 0;  // not in the text
  }
  Map_InvalidateViews(MAP_INVALIDATE_FRAME);
  return 1;
}

void Cmd_Toggle(int what) {
  switch (what) {
    case CMD_TOGGLE_ANIMATION:
      // Off drops the placed symbols; on places those the views show again,
      // each at a random step of its cycle.
      Mcs_SetAnimationWord(Mcs_GetAnimationWord() ? 0u : u32(MCS_ANIM_ALL));
      Mcs_Revalidate(-1, nullptr);
      Cmd_RedrawViews(1);
      break;
    case CMD_TOGGLE_DAYLIGHT:
      // The daylight switch is saved with the layout.
      g_daylight.enabled = !g_daylight.enabled;
      Ewin_SetModified();
      Disp_UpdateDaylightPhase();
      Cmd_RedrawViews(1);
      break;
    case CMD_TOGGLE_OVERLAY_OFF:
      Disp_SetDisplayPause(!Disp_GetDisplayPause());
      if (!Disp_GetDisplayPause()) Cmd_RedrawViews(0);
      break;
    case CMD_TOGGLE_LAYOUT_DISPLAY:
      // The flag is saved with the layout, so flipping it is an edit.
      g_simRate.displaySwitch = !g_simRate.displaySwitch;
      Ewin_SetModified();
      Cmd_RedrawViews(0);
      break;
  }
}

// Alt with a letter: the letter's place in text 920 ("-" marks a place
// without a command); a letter at no place is not taken.
enum { ALT_DISPATCHER = 0, ALT_RUN = 1, ALT_NEXT_INFO = 2, ALT_NEXT_LOG = 3 };

int Cmd_AltLetter(int letter) {
  const wch* table = Lng_GetText(CMD_TEXT_TRAIN_TEXT_LETTERS);
  int slot = -1;
  for (int i = 0; i < 4 && table[i]; ++i)
    if (table[i] != u'-' && table[i] == wch(letter)) {
      slot = i;
      break;
    }
  if (slot == ALT_RUN) {
    Cmd_ToggleRun();
    return 1;
  }
  if (slot == ALT_DISPATCHER) {
    // As the panel's field does: the list acts on a view.
    Cmd_ActivateSomeView();
    Cmd_Run(CMD_DISPATCHER_LIST);
    return 1;
  }
  if (slot == ALT_NEXT_INFO || slot == ALT_NEXT_LOG) {
    Cmd_NextPoint(slot == ALT_NEXT_LOG);
    return 1;
  }
  return 0;
}

// F4 at the active view's cursor: alone toggles, with Ctrl switches off,
// with Shift on.
static int Cmd_SignalKey(int modifiers, int inView) {
  const int mode = modifiers == 0 ? 2 : modifiers == CMD_MOD_CTRL ? 0 : modifiers == CMD_MOD_SHIFT ? 1 : -1;
  const int v = Cmd_Active();
  if (mode < 0 || !inView || v < 0) return 0;
  const MapView& m = g_mapViews[v];
  if (m.cursorX < 0 || m.cursorY < 0) return 0;
  Cmd_SwitchSignalAt(m.cursorX, m.cursorY, m.level, mode);
  return 1;
}

u32 Cmd_HelpTopic(int inView) {
  const int v = Cmd_Active();
  if (!inView || v < 0) return CMD_HELP_OUTSIDE_VIEW;
  switch (g_mapViews[v].mode) {
    case MAP_MODE_SCHEMATIC: return CMD_HELP_SCHEMATIC;
    case MAP_MODE_OVERVIEW: return CMD_HELP_OVERVIEW;
  }
  return CMD_HELP_PICTURE;
}

// The palette keys. F7 and F8 turn the page, F9 and F10 run the palette's
// next variant and bar option; with Shift the same keys go the other way
// (group steps, the previous variant), with Ctrl to the related pages of
// the other groups and the page picker.
static int Cmd_PaletteKey(int key, int modifiers) {
  switch (modifiers) {
    case 0:
      switch (key) {
        case VKEY_F7: Ewin_TurnPalettePage(-1); return 1;
        case VKEY_F8: Ewin_TurnPalettePage(1); return 1;
        case VKEY_F9: Ewin_PaletteCommand(PAL_CMD_NEXT_VARIANT); return 1;
        case VKEY_F10: Ewin_PaletteCommand(PAL_CMD_BAR_OPTION); return 1;
      }
      return 0;
    case CMD_MOD_SHIFT:
      switch (key) {
        case VKEY_F7: Ewin_PaletteCommand(PAL_CMD_PREV_GROUP); return 1;
        case VKEY_F8: Ewin_PaletteCommand(PAL_CMD_NEXT_GROUP); return 1;
        case VKEY_F9: Ewin_PaletteCommand(PAL_CMD_PREV_VARIANT); return 1;
      }
      return 0;
    case CMD_MOD_CTRL:
      switch (key) {
        case VKEY_F7: Ewin_PaletteCommand(PAL_CMD_RELATED); return 1;
        case VKEY_F8: Ewin_PaletteCommand(PAL_CMD_RELATED_SECOND); return 1;
        case VKEY_F9: Cmd_MenuCommand(CMD_PALETTE_PICKER); return 1;
      }
      return 0;
  }
  return 0;
}

int Cmd_KeyHandler(int key, int modifiers, int inView) {
  // A view or the frame that has the focus behind an open dialog or box
  // changes nothing.
  if (g_appModalDepth > 0) return 0;
  if (key == VKEY_F4) return Cmd_SignalKey(modifiers, inView);
  if (key == VKEY_F1 && modifiers == 0) {
    Help_Show(Cmd_HelpTopic(inView));
    return 1;
  }
  if (key >= VKEY_F7 && key <= VKEY_F10) return Cmd_PaletteKey(key, modifiers);
  if (modifiers == CMD_MOD_CTRL && inView && (key == VKEY_PRIOR || key == VKEY_NEXT)) return Cmd_StepClassKey(key);
  if (modifiers == CMD_MOD_CTRL && key >= 'A' && key <= 'Z') return Cmd_CtrlLetter(key);
  if (modifiers == CMD_MOD_ALT && key >= 'A' && key <= 'Z') return Cmd_AltLetter(key);
  // AltGr types its characters with Ctrl and Alt held: they are typed
  // characters like any other.
  const int altGr = CMD_MOD_CTRL | CMD_MOD_ALT;
  if ((key & KEY_CHAR) && (modifiers & altGr) == altGr) modifiers &= ~altGr;
  if (modifiers & (CMD_MOD_CTRL | CMD_MOD_ALT)) return 0;
  // The keypad's digits (Num Lock on) are the digits; with Num Lock off the
  // same keys arrive as the cursor and page keys and move.
  // A digit key with Shift types the character above it ("*" zooms in on
  // many keyboards), which arrives on its own: its key-down is no digit.
  if (key >= '0' && key <= '9' && (modifiers & CMD_MOD_SHIFT)) return 0;
  if (key >= VKEY_NUMPAD0 && key <= VKEY_NUMPAD0 + 9) key = '0' + (key - VKEY_NUMPAD0);
  // Digits place a slot, letters (as key-down) and other characters from ':'
  // up (typed, upper-cased) go to the palette's key letters.
  if (inView && ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))) {
    Ewin_PlaceTileKey(key, 1);
    return 1;
  }
  const int ch = key & ~KEY_CHAR;
  if (inView && (key & KEY_CHAR) && ch >= ':' && ch != '=' && ch != '*' && ch != '/' && ch != '+' && ch != '-') {
    Ewin_PlaceTileKey(ch, 1);
    return 1;
  }
  switch (key) {
    case VKEY_RETURN: Ewin_CellAction(1); return 1;
    case VKEY_BACK: Ewin_HistoryBack(); return 1;
    case KEY_CHAR | '+':
    case KEY_CHAR | '=': Clk_SetSpeed(-1); return 1;
    case KEY_CHAR | '-': Clk_SetSpeed(-2); return 1;
    case KEY_CHAR | '*': Cmd_MenuCommand(CMD_ZOOM_IN); return 1;
    case KEY_CHAR | '/': Cmd_MenuCommand(CMD_ZOOM_OUT); return 1;
  }
  return Cmd_MoveKey(key, modifiers);
}
