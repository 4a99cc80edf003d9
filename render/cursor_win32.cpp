#include <windows.h>

#include "platform/osui.h"
#include "render/cursor.h"

// The CursorTable: own cursors 1..11 made from the drawn shapes, the system
// arrow, sizing and "no" cursors shared with the system. Each is made when it
// is first shown: making all fifteen took 5 ms of the start under Wine, and
// most are never shown.
static HCURSOR g_cursors[CUR_TABLE];

// The own shape (1..11) of a table index, 0 for the system's cursors.
static int Cur_ShapeOf(int index) {
  if (index == CUR_IDX_NORMAL) return 1;
  if (index == CUR_IDX_FIXED) return 2;
  if (index == CUR_IDX_WAIT) return 3;
  return index >= CUR_IDX_EDGE_FIRST && index <= 11 ? index : 0;
}

static HCURSOR Cur_Make(int index) {
  const int n = Cur_ShapeOf(index);
  if (n) {
    u8 andMask[128], xorMask[128];
    int hx, hy;
    Cur_DrawShape(n, andMask, xorMask, &hx, &hy);
    return CreateCursor(GetModuleHandleW(nullptr), hx, hy, 32, 32, andMask, xorMask);
  }
  const int system = index == CUR_IDX_ARROW ? 32512 : index == CUR_IDX_SIZE_WE ? 32644
                     : index == CUR_IDX_SIZE_NS ? 32645 : index == CUR_IDX_NO ? 32648 : 0;
  return system ? Os_LoadCursor(nullptr, MAKEINTRESOURCEW(system)) : nullptr;
}

int Cur_Init(void) {
  if (!Os_GetSystemMetrics(SM_MOUSEPRESENT)) return 2;
  g_cursorState.state = CUR_NORMAL;
  g_cursorState.styleIndex = CUR_IDX_NORMAL;
  g_cursorState.shown = CUR_IDX_NORMAL;
  g_cursorState.initialised = 1;
  return 0;
}

void Cur_Free(void) {
  if (!g_cursorState.initialised) return;
  for (int i = 0; i < CUR_TABLE; ++i) {
    if (g_cursors[i] && Cur_ShapeOf(i)) Os_DestroyCursor(g_cursors[i]);
    g_cursors[i] = nullptr;
  }
  g_cursorState.initialised = 0;
}

void Cur_Show(int index) {
  if (!g_cursorState.initialised || index < 0 || index >= CUR_TABLE) return;
  if (!g_cursors[index]) g_cursors[index] = Cur_Make(index);
  if (g_cursors[index]) Os_SetCursor(g_cursors[index]);
}

int Cur_PlatformMouse(void* window, i32* mx, i32* my, i32* width, i32* height) {
  HWND w = static_cast<HWND>(window);
  POINT p;
  RECT rc;
  if (!w || !Os_GetCursorPos(&p) || !Os_ScreenToClient(w, &p) || !Os_GetClientRect(w, &rc)) return 0;
  *mx = p.x;
  *my = p.y;
  *width = rc.right - rc.left;
  *height = rc.bottom - rc.top;
  return 1;
}
