// The cell context menu, the help context of opened popups and the panel
// tooltips on Windows. What the menu holds and which items are grey is
// decided in cmdmouse.cpp.
#include <windows.h>
#include <commctrl.h>

#include "platform/osui.h"
#include "render/map.h"
#include "render/status.h"
#include "resources/resid.h"
#include "shell/app.h"
#include "shell/cmd.h"
#include "shell/cmdmouse.h"
#include "shell/help.h"
#include "shell/ewin.h"
#include "shell/menu.h"
#include "shell/shell_win32.h"
#include "shell/vwin.h"

// Passes wch text to the wide Windows calls as wchar_t.
static const wchar_t* CmdMouse_Wide(const wch* s) { return reinterpret_cast<const wchar_t*>(s); }

void Cmd_CellContextMenu(void* owner, i32 point) {
  int v = g_activeViewSlot;
  // Falls back to the last view when the active slot has no view window.
  if (v < 0 || v >= VWIN_SLOTS || !g_mapViews[v].window) v = g_lastViewSlot;
  if (v < 0 || v >= VWIN_SLOTS || !g_mapViews[v].window) return;
  CmdContextItem items[CMD_CONTEXT_ITEMS];
  if (Cmd_ContextMenuItems(v, items) != 0) return;
  HWND window = static_cast<HWND>(g_mapViews[v].window);
  // The menu is loaded from the resource for each showing, its first popup is relabelled, and it
  // is destroyed after tracking.
  HMENU bar = Os_LoadMenu(IDM_CELL_MENU);
  if (!bar) return;
  HMENU popup = Os_GetSubMenu(bar, 0);
  for (const CmdContextItem& it : items) {
    // Each item is found by its command id, gets its label, and is then greyed or enabled.
    Os_ModifyMenu(popup, it.id, MF_BYCOMMAND | MF_STRING, it.id, it.label);
    Os_EnableMenuItem(popup, it.id, MF_BYCOMMAND | (it.grey ? MF_GRAYED : MF_ENABLED));
  }
  POINT at;
  // For -1, the cursor cell becomes a client pixel and then a screen point. Otherwise the signed
  // 16-bit halves are used, so 0x00C80064 gives x 100, y 200 and negative coordinates survive.
  if (point == -1) {
    const MapView& m = g_mapViews[v];
    i32 x = m.cursorX, y = m.cursorY;
    Ewin_CellToPixel(v, &x, &y);
    at = {x, y};
    Os_ClientToScreen(window, &at);
  } else {
    at = {static_cast<short>(point & 0xFFFF), static_cast<short>((point >> 16) & 0xFFFF)};
  }
  g_cmdTrackedPopup = popup;
  // The menu sends no notices: its help context is set here.
  Help_SetMenuContext(bar, popup);
  // TPM_RETURNCMD returns the chosen id instead of posting it, and 0 means the menu was dismissed.
  // The owner defaults to the view window.
  const int id = Os_TrackPopupMenuEx(popup, TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y,
                                     owner ? static_cast<HWND>(owner) : window, nullptr);
  g_cmdTrackedPopup = nullptr;
  Help_SetMenuContext(nullptr, nullptr);
  // The menu is freed and the tracked popup cleared before the chosen command runs.
  Os_DestroyMenu(bar);
  if (id > 0) Cmd_Dispatch(id, CMD_SRC_MENU, 0);
}

// The popup at a menu path of the menu bar.
static HMENU Cmd_PopupAt(HMENU bar, int path) {
  // The high byte picks a top-level popup (1-based, 0 for the bar itself) and the low byte picks a
  // popup within it. 0x0203 gives the second popup's third submenu.
  const int outer = (path >> 8) & 0xFF, inner = path & 0xFF;
  HMENU m = bar;
  if (outer) m = Os_GetSubMenu(m, outer - 1);
  return m ? Os_GetSubMenu(m, inner - 1) : nullptr;
}

u16 Cmd_PopupHelpContext(void* menu, void* popup) {
  // The context menu is checked first, so its topic 40030 takes precedence over the path table.
  if (g_cmdTrackedPopup && popup == g_cmdTrackedPopup) return 40030;
  static const int kPaths[12] = {MENU_PATH_FILE,   MENU_PATH_EDIT,       MENU_PATH_VIEW,     MENU_PATH_TRAINS,
                                 MENU_PATH_OPERATION, MENU_PATH_WINDOWS, MENU_PATH_HELP,     MENU_PATH_SEARCH,
                                 MENU_PATH_CLOCK,  MENU_PATH_DISPATCHER, MENU_PATH_LANGUAGE, MENU_PATH_ADDON_FILES};
  if (!menu || !popup) return 0;
  for (int path : kPaths)
    if (Cmd_PopupAt(static_cast<HMENU>(menu), path) == static_cast<HMENU>(popup)) return Cmd_HelpTopicOfPath(path);
  return 0;
}

int Cmd_RegisterPanelTooltips(void) {
  HWND frame = static_cast<HWND>(g_appFrame);
  if (!g_appTooltip || !frame) return 1;
  int failed = 0;
  // One tool per field until Map_GetFieldRect returns -1. Fields 3, 6 and 39 are keyed by their
  // scroll bar window instead of the field number.
  for (int field = 0;; ++field) {
    i32 top, w, h;
    const i32 left = Map_GetFieldRect(field, &top, &w, &h);
    if (left == -1) break;
    TOOLINFOW ti = {};
    ti.cbSize = TTTOOLINFOW_V1_SIZE;
    ti.hwnd = frame;
    ti.uFlags = TTF_SUBCLASS;
    ti.uId = UINT_PTR(field);
    HWND bar = field == 3 ? g_appPanelScroll[0] : field == 6 ? g_appPanelScroll[1] : field == 39 ? g_appPanelScroll[2] : nullptr;
    if (bar) {
      ti.uFlags |= TTF_IDISHWND;
      ti.uId = reinterpret_cast<UINT_PTR>(bar);
    }
    // Any earlier tool with the same key is removed first, so calling this again replaces the
    // registrations.
    Os_SendMessage(g_appTooltip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    ti.rect = {left, top, left + w, top + h};
    ti.lpszText = const_cast<wchar_t*>(CmdMouse_Wide(Cmd_PanelTooltipText(field)));
    // A failed add is recorded and the loop goes on to the remaining fields.
    if (!Os_SendMessage(g_appTooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti))) failed = 1;
  }
  return failed;
}
