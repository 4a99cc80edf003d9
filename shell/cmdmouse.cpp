/*
 * Turns mouse messages from the control panel and the layout views into commands, builds the cell
 * context menu, sets the state of a view's menu when it opens, and gives help topics and tooltip
 * texts. A panel click runs through Cmd_PanelFieldAt to Cmd_RunPanelField, which changes an option
 * and then asks for a redraw. A view message runs through Cmd_MouseInView, which turns the pixel
 * into a cell, moves the cursor and then scrolls, drags a box edge or runs a cell action. Three
 * flags link separate messages: the tile-placement flag, the held box edge and whether a right
 * press ended placement. Cmd_MenuStates produces the list of item states that Cmd_ApplyMenuStates
 * writes into the menu.
 */
#include "shell/cmdmouse.h"

#include "platform/dfw.h"
#include "model/dep.h"
#include "model/dwx.h"
#include "model/grid.h"
#include "model/infp.h"
#include "model/logp.h"
#include "model/mcs.h"
#include "model/rngp.h"
#include "model/tp.h"
#include "model/txt.h"
#include "operation/dmsg.h"
#include "operation/pts.h"
#include "operation/sig.h"
#include "operation/snd.h"
#include "operation/trn.h"
#include "operation/trnfollow.h"
#include "operation/trnlist.h"
#include "operation/trnops.h"
#include "operation/trnquery.h"
#include "platform/lng.h"
#include "platform/print.h"
#include "platform/str.h"
#include "render/compose.h"
#include "render/cursor.h"
#include "render/disp.h"
#include "render/map.h"
#include "render/ovw.h"
#include "render/status.h"
#include "resources/resid.h"
#include "shell/app.h"
#include "shell/celledit.h"
#include "shell/cmd.h"
#include "shell/ewin.h"
#include "shell/marks.h"
#include "shell/menu.h"
#include "shell/palette.h"
#include "shell/vwin.h"

// 1 from Cmd_BeginTilePlacement until Cmd_EndTilePlacement; while set, each left press in a view
// places the palette's current slot, and moves with the left button held count as presses.
static int g_tilePlacement;
// The box edge (CMD_EDGE_*) taken by the last left press, kept while the button is held; 0 when
// none.
static int g_dragHandle;
// Set on every right press in a view to whether that press ended tile placement;
// Cmd_RightReleaseOpensMenu reads it and clears it.
static int g_rightPressEnded;
// Set only while the Windows cell context menu is being tracked, so that its help topic can be
// told apart.
void* g_cmdTrackedPopup;

int Cmd_MouseHandle(int message, int hover, int keys) {
  if (message == CMD_MOUSE_LDOWN || message == CMD_MOUSE_LDOUBLE)
    g_dragHandle = hover >= CMD_EDGE_LEFT && hover <= CMD_EDGE_BOTTOM ? hover : 0;
  else if (message == CMD_MOUSE_LUP || (message == CMD_MOUSE_MOVE && !(keys & CMD_MOUSE_KEY_LEFT)))
    g_dragHandle = 0;
  const int h = g_dragHandle;
  // The release gives 0, so the release that ends an edge drag does not move the edge again.
  if (message == CMD_MOUSE_LUP) return 0;
  return h;
}

int Cmd_RightReleaseOpensMenu(void) {
  // Reading the flag clears it, so only the release that follows the press that ended placement is
  // suppressed.
  const int opens = !g_rightPressEnded;
  g_rightPressEnded = 0;
  return opens;
}

void Cmd_BeginTilePlacement(void) {
  g_tilePlacement = 1;
  Cur_SetState(CUR_FIXED);
}

void Cmd_EndTilePlacement(void) {
  g_tilePlacement = 0;
  Cur_SetState(CUR_NORMAL);
}

int Cmd_TilePlacementArmed(void) { return g_tilePlacement; }

static int Cmd_ActiveView(void) {
  // -1 when the active slot is out of range or its view has no window.
  const int v = g_activeViewSlot;
  return v >= 0 && v < MAP_VIEWS && g_mapViews[v].window ? v : -1;
}

// ---------------------------------------------------------------- panel

int Cmd_PanelFieldAt(i32 x, i32 y) {
  // Map_GetFieldRect gives a field's left edge and returns -1 past the last field. The test
  // includes both edges: a field at left 100 with w 36 takes x 100..135. When no field is hit, the
  // result is the number of fields.
  int n = 0;
  for (;; ++n) {
    i32 top, w, h;
    const i32 left = Map_GetFieldRect(n, &top, &w, &h);
    if (left == -1) break;
    if (x >= left && x <= left + w - 1 && y >= top && y <= top + h - 1) return n;
  }
  return n;
}

static void Cmd_FlipInt(int* v) { *v = !*v; }

void Cmd_ActivateSomeView(void) {
  // Acts only when no view is active, so an active view is never switched.
  if (Cmd_ActiveView() < 0) Vwin_Activate(-4);
}

// The command of a panel field.
static void Cmd_RunPanelField(int field, i32 x) {
  // Flags for Map_InvalidateViews. PICTURE_SCHEMATIC is passed on unchanged.
  enum { PICTURE = MAP_INVALIDATE_PICTURE, ALL = MAP_INVALIDATE_VIEWS, PICTURE_SCHEMATIC = 12 };
  // redraw holds the view flags to invalidate, and palette asks for a repaint of the frame. A
  // field can set either flag or neither; the Cmd_Toggle cases redraw on their own.
  int redraw = 0, palette = 0;
  switch (field) {
    case 0: {
      i32 top, w, h;
      // Palette slots are 36 pixels wide, so x at left+80 picks slot 2. A point past slot 9
      // selects nothing but still repaints, and Cmd_PanelClick has already armed placement for
      // field 0.
      const i32 n = (x - Map_GetFieldRect(0, &top, &w, &h)) / 36;
      if (n >= 0 && n <= 9) Ewin_SelectPaletteSlot(n);
      palette = 1;
      break;
    }
    case 1:
    case 2: Ewin_PaletteCommand(305); palette = 1; break;
    case 4: Ewin_TurnPalettePage(1); palette = 1; break;
    case 5: Ewin_TurnPalettePage(-1); palette = 1; break;
    case 7: Ewin_PaletteCommand(301); palette = 1; break;
    case 8:
      // Any nonzero word turns off to 0, and 0 turns on to 31. The revalidation follows the
      // change.
      Mcs_SetAnimationWord(Mcs_GetAnimationWord() ? 0u : 31u);
      Mcs_Revalidate(-1, nullptr);
      redraw = PICTURE;
      break;
    case 9: Disp_SetOptH(!Disp_GetOptH()); redraw = PICTURE; break;
    case 10: Cmd_FlipInt(&g_sprOptions.infoMarks); redraw = PICTURE; break;
    case 11: Cmd_FlipInt(&g_sprOptions.logMarks); redraw = PICTURE; break;
    case 12: Cmd_Toggle(CMD_TOGGLE_OVERLAY_OFF); break;
    case 13: Cmd_FlipInt(&g_sprOptions.schotter); redraw = PICTURE; break;
    case 14: Cmd_FlipInt(&g_sprOptions.fwH2O); redraw = PICTURE; break;
    case 15: Cmd_FlipInt(&g_sprOptions.fwBus); redraw = PICTURE; break;
    case 16: Disp_SetOptLwx(!Disp_GetOptLwx()); redraw = PICTURE; break;
    case 17: Cmd_Toggle(CMD_TOGGLE_DAYLIGHT); break;
    case 18: Cmd_Toggle(CMD_TOGGLE_LAYOUT_DISPLAY); break;
    case 19: Ewin_SelectionShown(EWIN_SEL_TOGGLE); break;
    case 20: Ewin_SetCodeListMode(!Ewin_GetCodeListMode()); palette = 1; break;
    case 21: Snd_SetOutput(!Snd_OutputOn()); break;
    // The position dialog acts on a view, so one is made active first when the click comes from
    // the panel.
    case 22: Cmd_ActivateSomeView(); Cmd_MenuCommand(CMD_GOTO_POSITION); break;
    case 24: Cmd_MenuCommand(CMD_SIM_SPEED); break;
    case 25: Cmd_MenuCommand(CMD_SET_CLOCK); break;
    case 26: Ewin_RunStop(EWIN_RUN_TOGGLE); break;
    case 27: Cmd_MenuCommand(CMD_CLOCK_ALARM); break;
    case 28: Cmd_ActivateSomeView(); Cmd_MenuCommand(CMD_DISPATCHER_LIST); break;
    case 29:
    case 30:
    case 31:
    case 32: {
      // Fields 29..32 open page 0 with masks 1, 256, 16384 and 4096 in that order, keeping the
      // current orientation.
      static const u32 kMasks[4] = {1, 256, 16384, 4096};
      int orientation = 0;
      Ewin_GetPaletteState(nullptr, nullptr, &orientation);
      Ewin_SetPalettePage(0, -1, kMasks[field - 29], orientation);
      palette = 1;
      break;
    }
    case 33:
    case 34: {
      u32 mask = 1;
      int orientation = 0;
      // Keeps the current mask (1 if none is reported) and orientation. Field 33 opens page 2 and
      // field 34 opens page 3.
      Ewin_GetPaletteState(nullptr, &mask, &orientation);
      Ewin_SetPalettePage(field == 33 ? 2 : 3, -1, mask, orientation);
      palette = 1;
      break;
    }
    case 35: Disp_SetOptTxte(!Disp_GetOptTxte()); redraw = PICTURE; break;
    case 36: {
      u32 word;
      i32 row;
      // Only the row is kept; the mode word is replaced by 4096.
      Disp_GetTrainTextMode(&word, &row);
      Disp_SetTrainTextMode(4096, row);
      redraw = PICTURE_SCHEMATIC;
      break;
    }
    case 37: Disp_SetOptRangp(!Disp_GetOptRangp()); redraw = PICTURE; break;
    case 38: Ewin_ToggleBackgroundShown(); break;
    case 40: Cmd_MenuCommand(CMD_DISPLAY_OPTIONS); break;
    default: break;  // 3, 6, 39 carry scroll bars; 23, 41 nothing
  }
  // Both redraws can run: first the views, then the frame.
  if (redraw) Map_InvalidateViews(redraw);
  if (palette) Map_InvalidateViews(MAP_INVALIDATE_FRAME);
}

void Cmd_PanelScroll(int field, int step) {
  // Only line steps of exactly -1 or 1 are handled, and none while a framework dialog is open.
  if (Dfw_IsAnyOpen() || (step != -1 && step != 1)) return;
  switch (field) {
    // The page turns by -step, so the up arrow (-1) goes to the next page.
    case 3: Ewin_TurnPalettePage(-step); break;
    case 6: Ewin_PaletteCommand(step < 0 ? PAL_CMD_PREV_VARIANT : PAL_CMD_NEXT_VARIANT); break;
    case 39: {
      // Acts on the last view, not the active one. With no such window, it returns without a
      // repaint.
      const int v = g_lastViewSlot;
      if (v < 0 || v >= MAP_VIEWS || !g_mapViews[v].window) return;
      step < 0 ? Ewin_LevelUp(v) : Ewin_LevelDown(v);
      break;
    }
    default: return;
  }
  Map_InvalidateViews(MAP_INVALIDATE_FRAME);
}

void Cmd_PanelClick(int message, i32 x, i32 y) {
  // While a framework dialog is open, every panel message is dropped, including the indicator
  // repaint.
  if (Dfw_IsAnyOpen()) return;
  if (message == CMD_MOUSE_RDOWN || message == CMD_MOUSE_RUP) {
    Cmd_EndTilePlacement();
  } else if (message == CMD_MOUSE_LUP) {
    const int field = Cmd_PanelFieldAt(x, y);
    // Field 0 (the palette strip) arms placement; a release on any other field ends it before that
    // field's command runs.
    field == 0 ? Cmd_BeginTilePlacement() : Cmd_EndTilePlacement();
    Cmd_RunPanelField(field, x);
  }
  // Reached for every panel message outside dialogs, moves and left presses included.
  Ewin_PaintModeIndicators(nullptr);
}

// ---------------------------------------------------------------- views

// Drag scrolling: the view follows the mouse until the cells between the
// cursor and the mouse are used up, also where the grid's edge stops it.
static void Cmd_DragTo(int v, i32 cx, i32 cy) {
  // Scrolls only while bit 8 of the cursor flags is set.
  if (!(Cur_GetFlags() & 8)) return;
  const MapView& m = g_mapViews[v];
  // A positive dx means the mouse is left of the cursor, so the view moves right until the cursor
  // cell sits under the mouse.
  i32 dx = m.cursorX - cx, dy = m.cursorY - cy;
  if (m.mode == MAP_MODE_OVERVIEW) {
    // The overview scrolls in whole steps of scale cells, and a scale below 1 counts as 1 so there
    // is no division by zero. With dx 130 and scale 64 it scrolls right 2; any dx smaller than the
    // scale scrolls nothing.
    const i32 s = m.scale < 1 ? 1 : m.scale;
    if (dx > 0) Ovw_ScrollRight(v, dx / s);
    if (dx < 0) Ovw_ScrollLeft(v, -dx / s);
    if (dy > 0) Ovw_ScrollDown(v, dy / s);
    if (dy < 0) Ovw_ScrollUp(v, -dy / s);
    return;
  }
  // Moves one cell per pass on both axes until each axis runs out. With dx 3 and dy -1 the steps
  // are (32,-16), (32,0), (32,0), counting 32 by 16 pixels per cell.
  while (dx || dy) {
    const int sx = dx > 0 ? 1 : dx < 0 ? -1 : 0, sy = dy > 0 ? 1 : dy < 0 ? -1 : 0;
    Vwin_ScrollBy(v, 32 * sx, 16 * sy);
    dx -= sx;
    dy -= sy;
  }
  Vwin_PlatformShowPosition(v);
}

// A box edge dragged to the cell; near the view's edge the cursor steps on
// so that the view scrolls.
static void Cmd_DragBoxEdge(int v, int handle, i32 cx, i32 cy) {
  i32 x1, y1, l1, l2, y2, x2;
  // Corner 1 is x1,y1,l1 and corner 2 is x2,y2,l2; the argument order differs from the names.
  Ewin_GetSelection(&x1, &y1, &l1, &l2, &y2, &x2);
  i32 nx1 = x1, ny1 = y1, nx2 = x2, ny2 = y2;
  switch (handle) {
    // Each edge moves whichever corner is on that side, so a box drawn backwards still drags the
    // right way. With x1 10, x2 4 and a left-edge drag to 2, x2 becomes 2.
    case CMD_EDGE_LEFT: (x1 <= x2 ? nx1 : nx2) = cx; break;
    case CMD_EDGE_RIGHT: (x2 >= x1 ? nx2 : nx1) = cx; break;
    case CMD_EDGE_TOP: (y1 <= y2 ? ny1 : ny2) = cy; break;
    case CMD_EDGE_BOTTOM: (y2 >= y1 ? ny2 : ny1) = cy; break;
    default: return;
  }
  // Ewin_SetSelection is called only when a coordinate has changed.
  if (nx1 != x1 || ny1 != y1 || nx2 != x2 || ny2 != y2) Ewin_SetSelection(nx1, ny1, l1, 1, l2, ny2, nx2);
  const MapView& m = g_mapViews[v];
  i32 cols, rows;
  Vwin_SizeInCells(m.mode, m.scale, m.clientWidth, m.clientHeight, &cols, &rows);
  // Steps the cursor on when the cell is within one cell of the view's first column or at its
  // last. With originX 100 and 40 columns, cx ≤ 101 steps left and cx ≥ 139 steps right; rows work
  // the same way.
  const int sx = cx <= m.originX + 1 ? -1 : cx >= m.originX + cols - 1 ? 1 : 0;
  const int sy = cy <= m.originY + 1 ? -1 : cy >= m.originY + rows - 1 ? 1 : 0;
  if (sx || sy) Ewin_CursorStep(v, sx, sy);
}

// After a dialog that ended with code 106 (the user picks a cell) the view
// lets the next button message and the moves before it pass.
static int Cmd_MouseIgnored(int message) {
  // Passed moves count as moves, not as buttons.
  const int button = message != CMD_MOUSE_MOVE && message != CMD_MOUSE_PASSED;
  // The first button message after the dialog is eaten, and it also ends the filtering of moves.
  if (button && g_dfwIgnoreNextButton) {
    g_dfwIgnoreNextButton = g_dfwIgnoreMovesUntilButton = 0;
    return 1;
  }
  return !button && g_dfwIgnoreMovesUntilButton;
}

void Cmd_MouseInView(int message, i32 x, i32 y, int handle, int keys) {
  const int v = Cmd_ActiveView();
  if (v < 0 || Dfw_IsAnyOpen() || Cmd_MouseIgnored(message)) return;
  // Every message that gets past the filters marks the view dirty, even ones that do nothing
  // further.
  Map_MarkDirty(v);
  enum { NONE, POSITION, DRAG } act = NONE;
  switch (message) {
    case CMD_MOUSE_RDOWN:
      // Records whether this press ended placement; if it did, the press does nothing else and the
      // following release opens no menu.
      g_rightPressEnded = g_tilePlacement;
      if (g_tilePlacement) {
        Cmd_EndTilePlacement();
        return;
      }
      act = POSITION;
      break;
    case CMD_MOUSE_MOVE:
      if (!(keys & CMD_MOUSE_KEY_LEFT)) break;
      // During placement or an edge drag, a held move is rewritten as a left press. The cursor
      // then follows the mouse and, in placement, each move places a slot.
      if (g_tilePlacement || (handle >= CMD_EDGE_LEFT && handle <= CMD_EDGE_BOTTOM)) {
        message = CMD_MOUSE_LDOWN;
        act = POSITION;
      } else {
        act = DRAG;
      }
      break;
    case CMD_MOUSE_PASSED:
    case CMD_MOUSE_LDOWN:
    case CMD_MOUSE_LUP:
    case CMD_MOUSE_LDOUBLE: act = POSITION; break;
    default: break;
  }
  i32 cx = 0, cy = 0;
  if (act != NONE) {
    // A mouse action in the followed view turns following (mode 1) into driving by the user (mode
    // 2).
    if (TrnList_GetFollowMode() == 1 && v == g_followedViewSlot) TrnList_SetFollowMode(2);
    Ewin_PixelToCell(v, x, y, &cx, &cy);
    // A drag scrolls the view without moving the cursor, and it returns before the indicators are
    // repainted.
    if (act == DRAG) {
      Cmd_DragTo(v, cx, cy);
      return;
    }
    Ewin_SetCursor(v, cx, cy);
  }
  if (handle >= CMD_EDGE_LEFT && handle <= CMD_EDGE_BOTTOM && act == POSITION) Cmd_DragBoxEdge(v, handle, cx, cy);
  // Passed moves and right releases stop here, so they run no cell action and repaint no
  // indicators.
  if (message == CMD_MOUSE_PASSED || message == CMD_MOUSE_RUP) return;
  // A left release runs cell action 5, or 6 with Ctrl held; a double click runs 1, or 2 with Ctrl
  // held.
  if (message == CMD_MOUSE_LUP) Ewin_CellAction((keys & CMD_MOUSE_KEY_CTRL) ? 6 : 5);
  if (message == CMD_MOUSE_LDOUBLE) Ewin_CellAction((keys & CMD_MOUSE_KEY_CTRL) ? 2 : 1);
  if (message == CMD_MOUSE_LDOWN && g_tilePlacement) Ewin_PlaceCurrentSlot();
  Ewin_PaintModeIndicators(nullptr);
}

// ---------------------------------------------------------------- cell context menu

static void Cmd_Label(CmdContextItem* it, TextId text) { Fmt_Print(it->label, CMD_CONTEXT_LABEL, u"%s", Lng_GetText(text)); }

int Cmd_CellTrainCommand(int id) {
  // Uses the active view's cursor cell. It counts as a train only when the cell code is a train
  // marker and Trn_InfoAtCell succeeds.
  if (g_activeViewSlot < 0 || g_activeViewSlot >= MAP_VIEWS) return 1;
  const MapView& m = g_mapViews[g_activeViewSlot];
  const i32 x = m.cursorX, y = m.cursorY, level = m.level;
  const u32 code = Grid_GetCellChecked(x, y, level);
  u32 flags = 0, line = 0;
  i32 number = 0;
  const int train = Cell_IsTrainMarker(code) && Trn_InfoAtCell(x, y, level, &flags, &number, &line, u16(code)) == 0;
  const int mode = TrnList_GetFollowMode();
  const int followed = train && Trn_IsFollowedAtCell(x, y, level);
  switch (id) {
    case CMD_CELL_TRAIN_RESUME:
      if (!train) return 1;
      // Resumes the train when it is paused and pauses it otherwise. Only TRN_PAUSE_OK counts as
      // done.
      return ((flags & TRN_PAUSED) ? TrnList_ResumeTrain(line, number) : TrnList_PauseTrain(line, number)) ==
                     TRN_PAUSE_OK
                 ? 0
                 : 1;
    case CMD_CELL_TRAIN_REVERSE:
      return train && TrnList_ReverseTrain(line, number) ? 0 : 1;
    case CMD_CELL_FOLLOW:
    case CMD_CELL_STOP_FOLLOWING: {
      // The mode this command stands for: 1 following, 2 driven by the user.
      const int own = id == CMD_CELL_FOLLOW ? 1 : 2;
      // If the train here is already followed in this command's mode, or there is no train and
      // following is in this mode, following ends. With no train and mode 0 there is nothing to
      // act on. With no train and the other mode active, the mode switches, for example from 2 to
      // 1 for 504.
      if (train ? (followed && mode == own) : mode == own) {
        TrnList_StopFollowing();
        return 0;
      }
      if (!train) {
        if (mode == 0) return 1;
        TrnList_SetFollowMode(own);
        return 0;
      }
      // A train that is not followed, or is followed in the other mode, is followed afresh, driven
      // by the user for 505. Only result 3 counts as a failure.
      return TrnList_FollowTrain(line, number, own == 2, -1, 1) == 3 ? 1 : 0;
    }
    default: return 1;
  }
}

int Cmd_ContextMenuItems(int slot, CmdContextItem items[CMD_CONTEXT_ITEMS]) {
  // Reads the given slot's cursor cell, not necessarily the active view's.
  if (slot < 0 || slot >= MAP_VIEWS || !g_mapViews[slot].window) return 1;
  const MapView& m = g_mapViews[slot];
  const i32 x = m.cursorX, y = m.cursorY, level = m.level;
  const u32 code = Grid_GetCellChecked(x, y, level);
  u32 flags = 0;
  const int train = Cell_IsTrainMarker(code) && Trn_InfoAtCell(x, y, level, &flags, nullptr, nullptr, u16(code)) == 0;
  const int mode = TrnList_GetFollowMode();
  // Bit 0: this train is followed; bit 1: its driver is the user.
  const int follow = train && Trn_IsFollowedAtCell(x, y, level) ? (1 | (mode == 2 ? 2 : 0)) : 0;
  i32 x1, y1, l1, l2, y2, x2;
  Ewin_GetSelection(&x1, &y1, &l1, &l2, &y2, &x2);
  // Menu ids in item order. Items 6..9 carry the train commands 502..505 that Cmd_CellTrainCommand
  // handles.
  static const u16 kIds[CMD_CONTEXT_ITEMS] = {496, 497, 498, 499, 500, 501, 502, 503,
                                              504, 505, 506, 507, 508, 509, 510};
  for (int i = 0; i < CMD_CONTEXT_ITEMS; ++i) {
    items[i].id = kIds[i];
    items[i].grey = 0;
  }
  Cmd_Label(&items[0], CMD_MOUSE_TEXT_MENU_CELL_PROPERTIES);
  Cmd_Label(&items[1], CMD_MOUSE_TEXT_MENU_CELL_GRAPHIC);
  // The text and info items read as editing when something exists at the cell, and as creating
  // otherwise.
  Cmd_Label(&items[2], Txt_IsAt(x, y, level) ? CMD_MOUSE_TEXT_MENU_CELL_TEXT : CMD_MOUSE_TEXT_MENU_WRITE_TEXT);
  Cmd_Label(&items[3], Info_Find(x, y, level) ? CMD_MOUSE_TEXT_MENU_INFO : CMD_MOUSE_TEXT_MENU_NEW_INFO);
  wch name[64];
  // An existing log point shows its name with leading spaces removed, quoted after the log-point
  // text.
  if (Logp_Find(x, y, level)) {
    Logp_GetInfo(x, y, level, nullptr, name);
    const wch* n = name;
    while (*n == u' ') ++n;
    Fmt_Print(items[4].label, CMD_CONTEXT_LABEL, u"%s \"%s\"...", Lng_GetText(CMD_MOUSE_TEXT_LOG_POINT), n);
  } else {
    Cmd_Label(&items[4], CMD_MOUSE_TEXT_MENU_NEW_LOG_POINT);
  }
  Cmd_Label(&items[5], CMD_MOUSE_TEXT_MENU_TRAIN);
  Cmd_Label(&items[6],
            train && (flags & TRN_PAUSED) ? CMD_MOUSE_TEXT_MENU_RESUME_TRAIN : CMD_MOUSE_TEXT_MENU_PAUSE_TRAIN);
  Cmd_Label(&items[7], CMD_MOUSE_TEXT_MENU_REVERSE_TRAIN);
  // With a train, the item reads as stop following when the train is followed in mode 1 (bits ==
  // 1); without a train, it does so when mode 1 is in progress. Item 9 works the same way for mode
  // 2 (bits == 3).
  Cmd_Label(&items[8], train
                           ? ((follow & 3) == 1 ? CMD_MOUSE_TEXT_MENU_STOP_FOLLOWING : CMD_MOUSE_TEXT_MENU_FOLLOW_TRAIN)
                           : (mode == 1 ? CMD_MOUSE_TEXT_MENU_STOP_FOLLOWING : CMD_MOUSE_TEXT_MENU_FOLLOW_TRAIN));
  Cmd_Label(&items[9], train
                           ? ((follow & 3) == 3 ? CMD_MOUSE_TEXT_MENU_STOP_FOLLOWING : CMD_MOUSE_TEXT_MENU_DRIVE_TRAIN)
                           : (mode == 2 ? CMD_MOUSE_TEXT_MENU_STOP_FOLLOWING : CMD_MOUSE_TEXT_MENU_DRIVE_TRAIN));
  Cmd_Label(&items[10], CMD_MOUSE_TEXT_MENU_FIRST_CORNER);
  Cmd_Label(&items[11], CMD_MOUSE_TEXT_MENU_SECOND_CORNER);
  Cmd_Label(&items[12], CMD_MOUSE_TEXT_MENU_COPY_CELL);
  Cmd_Label(&items[13], CMD_MOUSE_TEXT_MENU_PASTE_CELL);
  Cmd_Label(&items[14], CMD_MOUSE_TEXT_MENU_ELEMENT_CODE);
  // The train items 5..7 need a train at the cell. The follow items stay usable without one while
  // any following is in progress.
  for (int i = 5; i <= 7; ++i) items[i].grey = !train;
  items[8].grey = items[9].grey = !train && mode == 0;
  // A corner item is grey when the cursor is already on that corner of the selection.
  items[10].grey = x == x1 && y == y1 && level == l1;
  items[11].grey = x == x2 && y == y2 && level == l2;
  return 0;
}

// ---------------------------------------------------------------- view menu

int Cmd_MenuStates(int slot, CmdMenuState out[CMD_MENU_STATES]) {
  // With no view in the slot, no states are written.
  if (slot < 0 || slot >= MAP_VIEWS || !g_mapViews[slot].window) return 0;
  const MapView& m = g_mapViews[slot];
  const VwinSlot& s = g_vwinSlots[slot];
  int n = 0;
  // Entries beyond CMD_MENU_STATES are dropped. enabled -1 leaves the item as it is; any other
  // value enables the item only when the command also has an owner.
  auto put = [&](int id, int enabled, TextId text, int checked) {
    if (n >= CMD_MENU_STATES) return;
    // A command without an owner in this build stays grey.
    out[n++] = CmdMenuState{u16(id), i8(enabled < 0 ? -1 : (enabled && Cmd_HasOwner(id))), i8(checked), u16(text)};
  };
  auto on = [&](int id, int enabled) { put(id, enabled, 0, -1); };
  // These items change only their text, chosen by the current state, and never their enabled
  // state.
  put(CMD_TOGGLE_OVERLAY, -1, Menu_ItemTextId(CMD_TOGGLE_OVERLAY, s.overlay), -1);
  put(CMD_TOGGLE_SCROLLBARS, -1, Menu_ItemTextId(CMD_TOGGLE_SCROLLBARS, !s.scrollBarsShown), -1);
  // At level 0 only down is enabled, and at level -4 only up.
  on(CMD_LEVEL_UP, m.level < 0);
  on(CMD_LEVEL_DOWN, m.level >= -3);
  // Zoom in is grey from picture scale 8, and zoom out is grey from overview scale 64.
  on(CMD_ZOOM_IN, !(m.mode == MAP_MODE_PICTURE && m.scale >= 8));
  on(CMD_ZOOM_OUT, !(m.mode == MAP_MODE_OVERVIEW && m.scale >= 64));
  on(CMD_HISTORY_BACK, Ewin_HistoryCanBack(slot));
  on(CMD_HISTORY_FORWARD, Ewin_HistoryCanForward(slot));
  const int box = Ewin_SelectionShown(EWIN_SEL_QUERY);
  on(CMD_CUT, box);
  on(CMD_COPY, box);
  on(CMD_DELETE, box);
  on(CMD_LIST_DEPOTS, Dep_Count(nullptr) > 0);
  on(CMD_SIGNAL_INSTALLATION, Sig_GetInstallationCount() > 0);
  on(CMD_LIST_SIGNALS, Sig_GetElementCount(nullptr) > 0);
  const int turnouts = Pts_GetStats(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr, nullptr, nullptr) > 0;
  on(CMD_LIST_TURNOUT_CONTROLLERS, turnouts);
  on(CMD_TURNOUT_CONTROLLER, turnouts);
  on(CMD_LIST_SHUNTING_POINTS, Rp_Count() > 0);
  on(CMD_LIST_TIMETABLE_POINTS, Tp_Count() > 0);
  on(CMD_LIST_DWX_POINTS, Dwx_Count() > 0);
  on(CMD_LIST_LOG_POINTS, Logp_Count() > 0);
  on(CMD_NEXT_LOG_POINT, Logp_Count() > 0);
  u32 total = 0;
  Info_TotalTextLength(&total);
  // Needs at least one info point and some text among all the info points.
  on(CMD_NEXT_INFO_POINT, Info_Count() > 0 && total > 0);
  const int trains = Trn_GetCount() > 0;
  // Covers every id from CMD_PLACE_TRAINS to CMD_TRAIN_TABLE, both ends included.
  for (int id = CMD_PLACE_TRAINS; id <= CMD_TRAIN_TABLE; ++id) on(id, trains);
  on(CMD_VEHICLE_LIST, trains);
  put(CMD_RUN_TOGGLE, -1, Menu_ItemTextId(CMD_RUN_TOGGLE, SimRunFlag), SimRunFlag);
  put(CMD_FULL_WIDTH, -1, Menu_ItemTextId(CMD_FULL_WIDTH, g_vwinFullWidth), -1);
  // The text depends on whether App_ClockWindow with -1 returns 3.
  put(CMD_CLOCK_WINDOW, -1, Menu_ItemTextId(CMD_CLOCK_WINDOW, App_ClockWindow(-1, nullptr, nullptr, nullptr, nullptr) == 3), -1);
  return n;
}

// The popup of the view menu that holds a command.
static int Cmd_PathOf(int id) {
  // Linear search of the menu table; 0 when the id is not there.
  for (int i = 0; i < g_menuItemCount; ++i)
    if (g_menuItems[i].id == id) return g_menuItems[i].path;
  return 0;
}

static void Cmd_ApplyMenuStates(int slot) {
  CmdMenuState states[CMD_MENU_STATES];
  const int n = Cmd_MenuStates(slot, states);
  for (int i = 0; i < n; ++i) {
    const CmdMenuState& st = states[i];
    // Menu_Enable receives the negation of enabled.
    if (st.enabled >= 0) Menu_Enable(st.id, slot, !st.enabled);
    if (st.checked >= 0) Menu_Check(st.id, slot, st.checked);
    // The text goes to the item under its popup's path, with MENU_NO_REDRAW ORed in.
    if (st.text) Menu_SetItemText(slot, Cmd_PathOf(st.id), st.id, st.text | MENU_NO_REDRAW);
  }
}

void Cmd_InitMenuState(void* window) {
  // A window that is not a view gives slot -1 and is left alone.
  const int slot = Vwin_SlotOfWindow(window);
  if (slot < 0) return;
  Cmd_ApplyMenuStates(slot);
}

void Cmd_SetViewMenuTexts(int slot) {
  if (slot < 0 || slot >= MAP_VIEWS || !g_mapViews[slot].window) return;
  // All texts are filled first, so the state-dependent texts written next replace the generic
  // ones.
  Menu_FillViewMenu(slot);
  Cmd_ApplyMenuStates(slot);
}

u16 Cmd_HelpTopicOfPath(int path) {
  static const struct {
    u16 path, topic;
  } kTopics[12] = {{MENU_PATH_FILE, 40001},       {MENU_PATH_EDIT, 40002},      {MENU_PATH_VIEW, 40003},
                   {MENU_PATH_TRAINS, 40004},     {MENU_PATH_OPERATION, 40006}, {MENU_PATH_WINDOWS, 40007},
                   {MENU_PATH_HELP, 40005},       {MENU_PATH_SEARCH, 40014},    {MENU_PATH_CLOCK, 40013},
                   {MENU_PATH_DISPATCHER, 40015}, {MENU_PATH_LANGUAGE, 40012},  {MENU_PATH_ADDON_FILES, 40011}};
  // Paths not in the table give 0.
  for (const auto& t : kTopics)
    if (t.path == path) return t.topic;
  return 0;
}

// Tooltip text ids run in field order, so field 3 uses text 1423.
const wch* Cmd_PanelTooltipText(int field) { return Lng_GetText(TextId(CMD_MOUSE_TEXT_TOOLTIP_FIRST + field)); }
