// The mouse in the control panel and in the layout views, the cell context
// menu, the menu state set when a view's menu opens, the help context of an
// opened popup and the tooltips of the panel fields.
//
// Owns the tile-placement flag (armed by a click on the palette field:
// every left press in a view then places the palette's current slot) and
// the cell context menu while it is shown. The rules (which field a point
// hits, what each field and mouse message does, which context-menu items
// are grey and how they read, the state of the view menu's items, the
// popups' help topics) are portable; cmdmouse_win32.cpp shows the menus
// and registers the tooltips. Main thread.
#pragma once
#include "platform/types.h"

// Numbered messages, the texts the module shows and its help topics.
enum { CMD_MOUSE_TEXT_LOG_POINT = 1267, CMD_MOUSE_TEXT_TOOLTIP_FIRST = 1420 };
enum {
  CMD_MOUSE_TEXT_MENU_CELL_PROPERTIES = 1260,
  CMD_MOUSE_TEXT_MENU_TRAIN = 1261,
  CMD_MOUSE_TEXT_MENU_WRITE_TEXT = 1262,
  CMD_MOUSE_TEXT_MENU_CELL_TEXT = 1263,
  CMD_MOUSE_TEXT_MENU_NEW_INFO = 1264,
  CMD_MOUSE_TEXT_MENU_INFO = 1265,
  CMD_MOUSE_TEXT_MENU_NEW_LOG_POINT = 1266,
  CMD_MOUSE_TEXT_MENU_FIRST_CORNER = 1268,
  CMD_MOUSE_TEXT_MENU_SECOND_CORNER = 1269,
  CMD_MOUSE_TEXT_MENU_PAUSE_TRAIN = 1270,
  CMD_MOUSE_TEXT_MENU_RESUME_TRAIN = 1271,
  CMD_MOUSE_TEXT_MENU_FOLLOW_TRAIN = 1272,
  CMD_MOUSE_TEXT_MENU_DRIVE_TRAIN = 1273,
  CMD_MOUSE_TEXT_MENU_STOP_FOLLOWING = 1274,
  CMD_MOUSE_TEXT_MENU_REVERSE_TRAIN = 1275,
  CMD_MOUSE_TEXT_MENU_COPY_CELL = 1276,
  CMD_MOUSE_TEXT_MENU_PASTE_CELL = 1277,
  CMD_MOUSE_TEXT_MENU_CELL_GRAPHIC = 1280,
  CMD_MOUSE_TEXT_MENU_ELEMENT_CODE = 1283
};

// Mouse messages as Windows numbers them; 0 is a move passed on by the
// edge scrolling.
enum {
  CMD_MOUSE_PASSED = 0,
  CMD_MOUSE_MOVE = 0x200,
  CMD_MOUSE_LDOWN = 0x201,
  CMD_MOUSE_LUP = 0x202,
  CMD_MOUSE_LDOUBLE = 0x203,
  CMD_MOUSE_RDOWN = 0x204,
  CMD_MOUSE_RUP = 0x205
};
// Key bits of a mouse message.
enum { CMD_MOUSE_KEY_LEFT = 1, CMD_MOUSE_KEY_CTRL = 8 };
// Box edge handles of Cur_OnSetCursor.
enum { CMD_EDGE_LEFT = 2, CMD_EDGE_RIGHT = 3, CMD_EDGE_TOP = 4, CMD_EDGE_BOTTOM = 5 };

// The panel field under a client point of the frame, tried in field order;
// 41 past the last field.
int Cmd_PanelFieldAt(i32 x, i32 y);
// A mouse message on the frame's client (right press and release end tile
// placement; a left release runs the field's command).
void Cmd_PanelClick(int message, i32 x, i32 y);
// Without an active view, activates the next one in the activation order, for
// the commands that act on a view when given from the control panel.
void Cmd_ActivateSomeView(void);
// A line step of a panel scroll bar (step -1 up or left, 1 down or right):
// field 3 turns the palette page (up the next one), field 6 steps the
// palette variant (left the previous one), field 39 raises (up) or lowers
// the last view's level; nothing while a framework dialog is open.
void Cmd_PanelScroll(int field, int step);
// A mouse message of the active view at client point x, y.
void Cmd_MouseInView(int message, i32 x, i32 y, int handle, int keys);
// The box edge a mouse message acts on: a left press takes the edge under
// the mouse (hover, 0 none) and keeps it while the button is held; the
// release lets it go.
int Cmd_MouseHandle(int message, int hover, int keys);
// Whether a right release opens the cell context menu: not when its press
// only ended tile placement.
int Cmd_RightReleaseOpensMenu(void);
void Cmd_BeginTilePlacement(void);
void Cmd_EndTilePlacement(void);
int Cmd_TilePlacementArmed(void);

// ---------------------------------------------------------------- cell context menu
enum { CMD_CONTEXT_ITEMS = 15, CMD_CONTEXT_LABEL = 100 };
struct CmdContextItem {
  u16 id;
  u8 grey;
  wch label[CMD_CONTEXT_LABEL];
};
// The items of the cell context menu at the cursor of view slot, in menu
// order; 0 done, 1 no such view.
int Cmd_ContextMenuItems(int slot, CmdContextItem items[CMD_CONTEXT_ITEMS]);
// The train commands of the cell context menu and the view menus on the
// train at the active view's cursor: 502 pauses it or, paused, resumes it;
// 503 reverses it; 504 follows it, 505 follows it driven by the user; each
// of the two ends following when it is already in its mode. Without a train
// at the cursor 504 and 505 act on the following in progress: its own mode
// ends it, the other mode switches to it. 0 done, 1 nothing to act on.
int Cmd_CellTrainCommand(int id);
// Shows the menu of the active (else the last) view at its cursor cell;
// point -1 places it at the cursor cell, else low and high 16 bits are the
// screen x and y. The chosen command runs.
void Cmd_CellContextMenu(void* owner, i32 point);
// The context menu being shown (null none).
extern void* g_cmdTrackedPopup;

// ---------------------------------------------------------------- view menu
// One item of the state set when a view's menu opens: enabled or greyed
// (-1 leaves it), the text (0 leaves it), checked (-1 leaves it).
struct CmdMenuState {
  u16 id;
  i8 enabled;
  i8 checked;
  u16 text;
};
enum { CMD_MENU_STATES = 40 };
// The state of the view menu of slot; the number of items written.
int Cmd_MenuStates(int slot, CmdMenuState states[CMD_MENU_STATES]);
// The menu-opening message of a window: the states above put into its
// menu when it is a view.
void Cmd_InitMenuState(void* window);
// Every text of the view's menu, then the texts that follow a state.
void Cmd_SetViewMenuTexts(int slot);
// The help topic of a menu path (MENU_PATH_*) of the popup table; 0 none.
u16 Cmd_HelpTopicOfPath(int path);
// The help topic of an opened popup of a view's menu: 40030 for the cell
// context menu, else by the table; 0 none.
u16 Cmd_PopupHelpContext(void* menu, void* popup);

// ---------------------------------------------------------------- tooltips
const wch* Cmd_PanelTooltipText(int field);
// 0 done; 1 a registration failed or there is no tooltip window.
int Cmd_RegisterPanelTooltips(void);
