// The layout view windows on Windows: creation and destruction, the window
// procedure EditWndProc, the buffers of the presentation and the paint and
// pacer threads of each view. The decisions live in vwin.cpp.
#include <windows.h>
#include <windowsx.h>

#include "platform/dfw.h"
#include "platform/heap.h"
#include "platform/osui.h"
#include "platform/stime.h"
#include "render/cursor.h"
#include "render/map.h"
#include "render/overlay.h"
#include "resources/resid.h"
#include "shell/app.h"
#include "shell/cmd.h"
#include "shell/cmdmouse.h"
#include "shell/ewin.h"
#include "shell/help.h"
#include "shell/menu.h"
#include "shell/shell_win32.h"
#include "shell/vwin.h"

// Caption, system menu, sizing frame, minimise and maximise boxes, both
// scroll bars.
static const DWORD kViewStyle = WS_OVERLAPPEDWINDOW | WS_HSCROLL | WS_VSCROLL;

static HWND VwinWin_ViewWindow(int slot) { return static_cast<HWND>(g_mapViews[slot].window); }
static void* SlotArg(int slot) { return reinterpret_cast<void*>(static_cast<intptr_t>(slot)); }
static int ArgSlot(void* arg) { return static_cast<int>(reinterpret_cast<intptr_t>(arg)); }

// ---------------------------------------------------------------- threads

// The start ends when the first view reaches the screen, not when the main
// thread has composed it: the step times say when.
static void Vwin_NoteFirstPresent(void) {
  static volatile LONG presented;
  if (!InterlockedExchange(&presented, 1)) Stime_StartStep("first view presented");
}

// Map_PutFrame's put: the back buffer's pixels into the window's device
// context, as one picture.
static void Vwin_PutPixels(const u32* pixels, i32 width, i32 height, void* dc) {
  Os_PutTopDownPixels(static_cast<HDC>(dc), pixels, width, height);
}

// Until a frame has reached the shown window, frames go straight from the
// back buffer into the window and the overlays are drawn over them there:
// the memory bitmap's pages are first written by a later frame, not on the
// way to the first picture (under Wine a view's worth of fresh pages took
// 40-90 ms). Nothing was on the window before, so no overlay is seen to go.
static int Vwin_PresentFirstFrame(int slot) {
  VwinSlot& s = g_vwinSlots[slot];
  MapView& m = g_mapViews[slot];
  if (!s.windowDC || !Map_PutFrame(slot, Vwin_PutPixels, s.windowDC)) return 0;
  Map_PresentOverlays(slot, s.windowDC);
  GdiFlush();
  // A frame put into the window while it is still hidden is not seen: the
  // shown window's paint composes it again, and that frame goes this way too.
  if (IsWindowVisible(static_cast<HWND>(m.window))) {
    s.frameShown = 1;
    Vwin_NoteFirstPresent();
  }
  return 1;
}

// One frame: the back buffer as it is now, the overlay list over it, the
// result in the window. Skipped whenever a lock is busy; the next release
// of the semaphore tries again.
static void Vwin_PresentFrame(int slot) {
  VwinSlot& s = g_vwinSlots[slot];
  MapView& m = g_mapViews[slot];
  if (!m.window || m.showState == VWIN_SHOW_MINIMISED) return;
  if (!Os_LockTryEnter(&s.presentLock)) return;
  // The pixels and the overlay list the main thread prepared, taken
  // together under the buffer lock; nothing of the model is read here.
  // The back buffer's pixels go straight into the memory bitmap's.
  if (!s.frameShown) {
    Vwin_PresentFirstFrame(slot);
  } else if (Map_TakeFrame(slot, s.copy, s.bitmapWidth, s.bitmapHeight) && s.copy && m.memDC && s.windowDC) {
    Map_PresentOverlays(slot, m.memDC);
    BitBlt(static_cast<HDC>(s.windowDC), 0, 0, s.bitmapWidth, s.bitmapHeight, static_cast<HDC>(m.memDC), 0, 0,
           SRCCOPY);
    GdiFlush();
    Vwin_NoteFirstPresent();
  }
  Os_LockLeave(&s.presentLock);
}

static unsigned Vwin_PaintThread(void* arg) {
  const int slot = ArgSlot(arg);
  VwinSlot& s = g_vwinSlots[slot];
  for (;;) {
    Os_WaitForSingleObject(s.semaphore, OS_INFINITE);
    if (s.quit) return 0;
    Vwin_PresentFrame(slot);
  }
}

static unsigned Vwin_PacerThread(void* arg) {
  const int slot = ArgSlot(arg);
  VwinSlot& s = g_vwinSlots[slot];
  while (!s.quit) {
    Os_ReleaseSemaphore(s.semaphore, 1);
    const u32 ms = Vwin_RefreshInterval();
    // The followed view paints as soon as the followed train moved it.
    if (g_followedViewSlot == slot && g_simSemaphore)
      Os_WaitForSingleObject(g_simSemaphore, i32(ms));
    else
      Os_Sleep(ms);
  }
  return 0;
}

// Ends the pacer, then the paint thread, and waits for each.
static void Vwin_StopThreads(int slot) {
  VwinSlot& s = g_vwinSlots[slot];
  s.quit = 1;
  if (s.pacerThread) {
    for (; s.pacerSuspended > 0; --s.pacerSuspended) Os_ResumeThread(s.pacerThread);
    Os_WaitForSingleObject(s.pacerThread, OS_INFINITE);
    Os_CloseHandle(s.pacerThread);
    s.pacerThread = nullptr;
  }
  s.pacerSuspended = 0;
  if (s.paintThread) {
    Os_ReleaseSemaphore(s.semaphore, 1);
    Os_WaitForSingleObject(s.paintThread, OS_INFINITE);
    Os_CloseHandle(s.paintThread);
    s.paintThread = nullptr;
  }
}

void Vwin_SuspendPresent(int mode) {
  for (int slot = 0; slot < VWIN_SLOTS; ++slot) {
    VwinSlot& s = g_vwinSlots[slot];
    if (mode == 0) {
      if (s.pacerThread && Os_SuspendThread(s.pacerThread) >= 0) s.pacerSuspended++;
      if (s.paintThread) {
        Os_LockEnter(&s.presentLock);
        s.presentHeld++;
      }
    } else {
      if (s.presentHeld > 0) {
        Os_LockLeave(&s.presentLock);
        s.presentHeld--;
      }
      if (s.pacerSuspended > 0 && s.pacerThread) {
        Os_ResumeThread(s.pacerThread);
        s.pacerSuspended--;
      }
    }
  }
}

// ---------------------------------------------------------------- buffers

int Vwin_ResizeBuffers(int slot, i32 width, i32 height, int redraw) {
  if (slot < 0 || slot >= VWIN_SLOTS || !g_mapViews[slot].window || width < 1 || height < 1) return 1;
  VwinSlot& s = g_vwinSlots[slot];
  MapView& m = g_mapViews[slot];
  Os_LockEnter(&s.presentLock);
  Os_LockEnter(&m.lock);
  HDC windowDC = static_cast<HDC>(s.windowDC);
  if (!m.memDC) m.memDC = Os_CreateCompatibleDC(windowDC);
  HBITMAP bitmap = nullptr;
  u32* copy = nullptr;
  const int newCopy = !s.copy || s.bitmapWidth != width || s.bitmapHeight != height;
  void* bits = nullptr;
  if (newCopy) {
    bitmap = Os_CreateTopDownBitmap(windowDC, width, height, &bits);
    copy = static_cast<u32*>(bits);
  }
  if (!m.memDC || (newCopy && !bitmap) || Vwin_SizeBackBuffer(slot, width, height) != 0) {
    if (bitmap) Os_DeleteObject(bitmap);
    Os_LockLeave(&m.lock);
    Os_LockLeave(&s.presentLock);
    return 1;
  }
  HBITMAP oldBitmap = nullptr;
  if (newCopy) {
    HGDIOBJ was = Os_SelectObject(static_cast<HDC>(m.memDC), bitmap);
    if (!s.oldBitmap) s.oldBitmap = was;
    oldBitmap = static_cast<HBITMAP>(s.bitmap);
    s.bitmap = bitmap;
    s.copy = copy;
    s.bitmapWidth = width;
    s.bitmapHeight = height;
  }
  Os_LockLeave(&m.lock);
  if (redraw) Map_RedrawView(slot);
  Os_LockLeave(&s.presentLock);
  if (oldBitmap) Os_DeleteObject(oldBitmap);
  return 0;
}

// Everything of the presentation: the bitmap with its pixels, the memory
// device context and the window's device context.
static void Vwin_FreePresentation(HWND window, int slot) {
  VwinSlot& s = g_vwinSlots[slot];
  MapView& m = g_mapViews[slot];
  s.copy = nullptr;
  if (m.memDC) {
    if (s.oldBitmap) Os_SelectObject(static_cast<HDC>(m.memDC), s.oldBitmap);
    Os_DeleteDC(static_cast<HDC>(m.memDC));
    m.memDC = nullptr;
  }
  if (s.bitmap) Os_DeleteObject(static_cast<HBITMAP>(s.bitmap));
  s.bitmap = s.oldBitmap = nullptr;
  s.bitmapWidth = s.bitmapHeight = 0;
  if (s.windowDC) Os_ReleaseDC(window, static_cast<HDC>(s.windowDC));
  s.windowDC = nullptr;
}

// ---------------------------------------------------------------- creation and end

static void Vwin_StopEdgeScroll(HWND window) {
  g_appEdgeScrollBits = 0;
  if (GetCapture() == window) Os_ReleaseCapture();
}

// The end of a view, also of one whose creation was refused half-way: the
// threads end before anything they touch is freed.
static void Vwin_EndView(HWND window, int slot) {
  VwinSlot& s = g_vwinSlots[slot];
  MapView& m = g_mapViews[slot];
  Vwin_StopEdgeScroll(window);
  Os_LockEnter(&m.lock);
  m.dirty = m.ready = 0;
  Vwin_StopThreads(slot);
  m.window = nullptr;
  Vwin_ReleaseSlot(slot);
  Vwin_FreePresentation(window, slot);
  if (s.semaphore) Os_CloseHandle(s.semaphore);
  s.semaphore = nullptr;
  for (; s.presentHeld > 0; --s.presentHeld) Os_LockLeave(&s.presentLock);
  Os_LockDestroy(&s.presentLock);
  Os_LockLeave(&m.lock);
  Map_CloseView(slot);
}

// WM_CREATE: the first free slot takes the window, with its locks,
// semaphore and threads. -1 refuses the window.
static LRESULT Vwin_OnCreate(HWND window) {
  const int slot = Vwin_FirstFreeSlot();
  if (slot < 0) return -1;
  VwinSlot& s = g_vwinSlots[slot];
  MapView& m = g_mapViews[slot];
  if (Vwin_OpenSlotView(slot, window) != 0) return -1;
  m.showState = VWIN_SHOW_NORMAL;
  s.quit = 0;
  s.pacerSuspended = s.presentHeld = s.frameShown = 0;
  Os_LockCreate(&s.presentLock);
  s.windowDC = Os_GetDC(window);
  s.semaphore = Os_CreateSemaphore(0, 1);
  if (s.semaphore) s.paintThread = Os_StartThread(Vwin_PaintThread, SlotArg(slot), 1);
  if (s.paintThread) s.pacerThread = Os_StartThread(Vwin_PacerThread, SlotArg(slot), 1);
  if (!s.pacerThread) {
    Vwin_EndView(window, slot);
    return -1;
  }
  Os_SetFocus(window);
  Os_SetScrollRange(window, SB_HORZ, 0, VWIN_GRID_CELLS - 1, FALSE);
  Os_SetScrollRange(window, SB_VERT, 0, VWIN_GRID_CELLS - 1, FALSE);
  return 0;
}

// A view composed whole while hidden (centred on its cell) needs no paint
// for its show when nothing asked for a redraw since (asked: the count of
// requests then): its client is validated, so that the whole view is not
// composed a second time and presented again beside the first picture.
// The paint thread may have taken that frame while the window was hidden;
// then it is presented once more.
static void Vwin_KeepShownFrame(int slot, u32 asked) {
  VwinSlot& s = g_vwinSlots[slot];
  if (Map_RedrawRequestCount() != asked || !g_mapViews[slot].ready || !IsWindowVisible(VwinWin_ViewWindow(slot))) return;
  Os_ValidateRect(VwinWin_ViewWindow(slot), nullptr);
  Os_LockEnter(&s.presentLock);
  if (!s.frameShown) Map_MarkDirty(slot);
  Os_LockLeave(&s.presentLock);
}

// The work area, and the part of it below the frame.
static void Vwin_WorkArea(RECT* work, RECT* views) {
  if (!Os_SystemParametersInfo(SPI_GETWORKAREA, 0, work, 0)) SetRect(work, 0, 0, 1024, 768);
  *views = *work;
  RECT frame;
  HWND f = static_cast<HWND>(g_appFrame);
  if (f && IsWindowVisible(f) && Os_GetWindowRect(f, &frame) && frame.bottom > work->top && frame.bottom < work->bottom)
    views->top = frame.bottom;
}

static void Vwin_ArrangeFrame(int keepFrameTop, int showFrame, RECT* views);

// The view is made hidden and placed before it is shown wherever showing
// it keeps its size: its scroll bars are then drawn once, at their place,
// by the window's first frame paint, rather than at 0 and again for every
// placement (each drawing of a themed scroll bar took 5-20 ms under Wine).
// cell, when given, is the cell the new view is centred on.
static int Vwin_Open(int scale, const i32* cell) {
  const int slot = Vwin_FirstFreeSlot();
  if (slot < 0) return 2;
  // Asked before the new window takes the focus from the active view.
  i32 lookX, lookY, lookLevel;
  const int look = Vwin_NewViewPlace(slot, &lookX, &lookY, &lookLevel);
  VwinSlot& s = g_vwinSlots[slot];
  MapView& m = g_mapViews[slot];
  if (scale != 0) {
    m.mode = MAP_MODE_PICTURE;
    m.scale = scale == 2 ? 2 : 1;
  }
  // A remembered place that no longer touches the work area (a screen since
  // removed) is not used: the window would open where nobody sees it.
  RECT work, area, seen;
  Vwin_WorkArea(&work, &area);
  const RECT kept = {s.rectLeft, s.rectTop, s.rectRight, s.rectBottom};
  const int remembered = s.rectLeft != -1 && s.rectRight > s.rectLeft && s.rectBottom > s.rectTop &&
                         IntersectRect(&seen, &kept, &work);
  VwinRect r = {s.rectLeft, s.rectTop, s.rectRight - s.rectLeft, s.rectBottom - s.rectTop};
  if (!remembered) r = Vwin_DefaultRect(slot, area.left, area.top, area.right - area.left, area.bottom - area.top);
  // The window's creation sets the state anew.
  const int shown = m.showState;
  // A first view without a remembered place is arranged below the frame.
  // Placed there before it is made, it is sized and composed once rather
  // than at the cascade's size and again at the arranged one.
  const int arrangeFirst = slot == 0 && !remembered && Vwin_OpenCount() == 0 && shown != VWIN_SHOW_MAXIMISED;
  if (arrangeFirst) {
    RECT below;
    Vwin_ArrangeFrame(0, 0, &below);
    VwinRect one;
    if (Vwin_ArrangeRects(1, below.left, below.top, below.right - below.left, below.bottom - below.top, &one) == 0)
      r = one;
  }
  HMENU menu = Os_LoadMenu(IDM_VIEW_MENU);
  HWND window = Os_CreateWindowEx(0, ORBA_CLASS_VIEW, u"", kViewStyle, r.x, r.y, r.width, r.height,
                                  static_cast<HWND>(g_appFrame), menu, nullptr);
  if (!window) {
    if (menu) Os_DestroyMenu(menu);
    return 1;
  }
  s.history = static_cast<u32*>(Heap_Alloc(VWIN_HISTORY_WORDS * 4));
  s.historyCount[0] = s.historyCount[1] = 0;
  // At the client size the window has when shown: buffers one pixel larger
  // each way were made anew by the first size message, before anything was
  // drawn into them.
  RECT client;
  Os_GetClientRect(window, &client);
  if (!s.history || Vwin_ResizeBuffers(slot, client.right, client.bottom, 0) != 0) {
    Os_DestroyWindow(window);
    return 3;
  }
  Menu_SetWindowTitles(slot + 1);
  Cmd_SetViewMenuTexts(slot);
  Menu_Check(Vwin_ZoomMenuId(m.mode, m.scale), slot, 1);
  if (!s.scrollBarsShown) Os_ShowScrollBar(window, SB_BOTH, FALSE);
  const int arrangedAfter = slot == 0 && !remembered && !arrangeFirst;
  const int placedFirst = shown != VWIN_SHOW_MAXIMISED && s.scrollBarsShown && !arrangedAfter;
  if (placedFirst) {
    // What the size message of the show does, then the placement, at the
    // size the view is shown at.
    Vwin_FitToClient(slot);
    if (look) Ewin_CentreOnCell(slot, lookX, lookY, lookLevel);
    if (cell) Ewin_CentreOnCell(slot, cell[0], cell[1], cell[2]);
    Vwin_KeepCursorInView(slot);
    Vwin_PlatformShowPosition(slot);
  }
  const u32 asked = Map_RedrawRequestCount();
  Os_ShowWindow(window, shown == VWIN_SHOW_MAXIMISED ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
  if (placedFirst && (look || cell)) Vwin_KeepShownFrame(slot, asked);
  if (!placedFirst) {
    if (look) Ewin_CentreOnCell(slot, lookX, lookY, lookLevel);
    Vwin_KeepCursorInView(slot);
    Vwin_PlatformShowPosition(slot);
  }
  if (arrangedAfter) Vwin_ArrangeWindows(0, 0);
  if (Vwin_FirstFreeSlot() < 0) Menu_Enable(CMD_NEW_VIEW, -1, 1);
  if (cell && !placedFirst) Ewin_CentreOnCell(slot, cell[0], cell[1], cell[2]);
  // The new view's first frame is on the screen at once, not at the pacer's
  // next release up to a frame interval later.
  Vwin_PlatformShowNow(slot);
  return 0;
}

int Vwin_Create(int scale) { return Vwin_Open(scale, nullptr); }

int Vwin_CreateOnCell(int scale, i32 x, i32 y, i32 level) {
  const i32 cell[3] = {x, y, level};
  return Vwin_Open(scale, cell);
}

int Vwin_Close(int slot) {
  if (slot < 0 || slot >= VWIN_SLOTS) return 2;
  HWND window = VwinWin_ViewWindow(slot);
  if (!window) return 1;
  Os_DestroyWindow(window);
  Menu_Enable(CMD_NEW_VIEW, -1, 0);
  return 0;
}

int Vwin_Activate(int n) {
  const int target = Vwin_ActivationTarget(n);
  if (target == -2) return -2;
  const int before = g_activeViewSlot;
  HWND window = target >= 0 ? VwinWin_ViewWindow(target) : static_cast<HWND>(g_appFrame);
  if (window) {
    Os_SetActiveWindow(window);
    Os_SetFocus(window);
  }
  return before;
}

void Vwin_PlatformShowPosition(int slot) {
  if (slot < 0 || slot >= VWIN_SLOTS || !g_vwinSlots[slot].scrollBarsShown) return;
  HWND window = VwinWin_ViewWindow(slot);
  if (!window) return;
  Os_SetScrollPos(window, SB_HORZ, g_mapViews[slot].cursorX, TRUE);
  Os_SetScrollPos(window, SB_VERT, g_mapViews[slot].cursorY, TRUE);
}

void Vwin_PlatformShowNow(int slot) {
  if (slot < 0 || slot >= VWIN_SLOTS) return;
  HWND window = VwinWin_ViewWindow(slot);
  if (!window) return;
  Os_UpdateWindow(window);
  // The paint thread takes the frame now rather than at the pacer's next.
  if (g_vwinSlots[slot].paintThread) Os_ReleaseSemaphore(g_vwinSlots[slot].semaphore, 1);
}

// ---------------------------------------------------------------- arrangement

// The arrangement's frame step: the frame placed on the work area (at its
// top unless keepFrameTop), and the area left below it for the views.
static void Vwin_ArrangeFrame(int keepFrameTop, int showFrame, RECT* views) {
  RECT work, unused;
  Vwin_WorkArea(&work, &unused);
  *views = work;
  const i32 L = work.left, T = work.top, W = work.right - work.left;
  HWND frame = static_cast<HWND>(g_appFrame);
  if (!frame) return;
  if (showFrame) Os_ShowWindow(frame, SW_SHOWNORMAL);
  RECT fr;
  Os_GetWindowRect(frame, &fr);
  const i32 frameHeight = fr.bottom - fr.top;
  i32 x, width;
  Vwin_FramePlacement(g_vwinFullWidth, L, W, &x, &width);
  Os_MoveWindow(frame, x, keepFrameTop ? fr.top : T, width, frameHeight, showFrame);
  if (g_vwinFrameHooks.frameMoved) g_vwinFrameHooks.frameMoved();
  views->top = T + frameHeight;
}

void Vwin_ArrangeWindows(int keepFrameTop, int showFrame) {
  RECT area;
  Vwin_ArrangeFrame(keepFrameTop, showFrame, &area);
  if (keepFrameTop) return;
  int slots[VWIN_SLOTS], n = 0;
  for (int slot = 0; slot < VWIN_SLOTS; ++slot)
    if (VwinWin_ViewWindow(slot)) slots[n++] = slot;
  VwinRect rects[VWIN_SLOTS];
  if (Vwin_ArrangeRects(n, area.left, area.top, area.right - area.left, area.bottom - area.top, rects) != 0) return;
  for (int i = 0; i < n; ++i) {
    HWND window = VwinWin_ViewWindow(slots[i]);
    if (IsIconic(window) || IsZoomed(window)) Os_ShowWindow(window, SW_RESTORE);
    Os_MoveWindow(window, rects[i].x, rects[i].y, rects[i].width, rects[i].height, TRUE);
  }
}

void Vwin_PlatformPlaceFrame(int wide, i32 x, i32 y) {
  HWND frame = static_cast<HWND>(g_appFrame);
  if (!frame) return;
  RECT work, unused, fr;
  Vwin_WorkArea(&work, &unused);
  Os_GetWindowRect(frame, &fr);
  i32 centredX, width;
  Vwin_FramePlacement(wide, work.left, work.right - work.left, &centredX, &width);
  const i32 height = fr.bottom - fr.top;
  if (x < work.left || x + width > work.right || y < work.top || y + height > work.bottom) {
    x = centredX;
    y = work.top;
  }
  Os_MoveWindow(frame, x, y, width, height, IsWindowVisible(frame));
  if (g_vwinFrameHooks.frameMoved) g_vwinFrameHooks.frameMoved();
}

int Vwin_PlatformFramePlace(i32* x, i32* y) {
  HWND frame = static_cast<HWND>(g_appFrame);
  RECT fr;
  if (!frame || !Os_GetWindowRect(frame, &fr)) return 0;
  *x = fr.left;
  *y = fr.top;
  return 1;
}

// ---------------------------------------------------------------- window procedure

static void Vwin_RememberRect(HWND window, int slot) {
  if (IsIconic(window) || IsZoomed(window)) return;  // the normal place is what is kept
  RECT r;
  if (!Os_GetWindowRect(window, &r)) return;
  VwinSlot& s = g_vwinSlots[slot];
  s.rectLeft = r.left;
  s.rectTop = r.top;
  s.rectRight = r.right;
  s.rectBottom = r.bottom;
}

static void Vwin_OnSize(HWND window, int slot, WPARAM kind, LPARAM size) {
  MapView& m = g_mapViews[slot];
  if (kind == SIZE_MINIMIZED)
    m.showState = VWIN_SHOW_MINIMISED;
  else if (kind == SIZE_MAXIMIZED)
    m.showState = VWIN_SHOW_MAXIMISED;
  else if (kind == SIZE_RESTORED)
    m.showState = VWIN_SHOW_NORMAL;
  else
    return;
  Vwin_RememberRect(window, slot);
  // Until Vwin_Create has made the buffers there is nothing to resize.
  const VwinSlot& s = g_vwinSlots[slot];
  if (m.showState == VWIN_SHOW_MINIMISED || !s.copy) return;
  const i32 width = LOWORD(size), height = HIWORD(size);
  if (width < 1 || height < 1) return;
  // The show of a new view and a restore keep the size: the buffers and
  // what they hold stay, and what the window lost comes with its paint.
  if (width == s.bitmapWidth && height == s.bitmapHeight && width == m.clientWidth && height == m.clientHeight &&
      m.back && width == m.backWidth && height == m.backHeight)
    return;
  Vwin_ResizeBuffers(slot, width, height, 0);  // a failure keeps drawing into the old buffers
  Vwin_FitToClient(slot);
}

static void Vwin_OnActivate(HWND window, int slot, WPARAM state) {
  if (LOWORD(state) == WA_INACTIVE) return;
  Vwin_NoteActivated(slot);
  Os_SetFocus(window);
}

static void Vwin_OnMinMaxInfo(MINMAXINFO* mm) {
  i32 minW, minH, maxW, maxH;
  Vwin_TrackingLimits(Os_GetSystemMetrics(SM_CXFRAME), Os_GetSystemMetrics(SM_CYFRAME),
                      Os_GetSystemMetrics(SM_CYHSCROLL), Os_GetSystemMetrics(SM_CYCAPTION), &minW, &minH, &maxW, &maxH);
  mm->ptMinTrackSize = {minW, minH};
  mm->ptMaxTrackSize = {maxW, maxH};
  // A maximised view fills the screen as the system sizes it, never more
  // than the limit.
  if (mm->ptMaxSize.x > maxW) mm->ptMaxSize.x = maxW;
  if (mm->ptMaxSize.y > maxH) mm->ptMaxSize.y = maxH;
}

int Vwin_CloseByUser(int slot) {
  if (slot < 0 || slot >= VWIN_SLOTS) return 2;
  if (!VwinWin_ViewWindow(slot)) return 1;
  if (Vwin_OpenCount() == 1 && g_appFrame) {
    Os_PostMessage(static_cast<HWND>(g_appFrame), WM_CLOSE, 0, 0);
    return 0;
  }
  return Vwin_Close(slot);
}

static void Vwin_OnClose(HWND window) {
  const int slot = Vwin_SlotOfWindow(window);
  if (slot >= 0) Vwin_CloseByUser(slot);
  else Os_DestroyWindow(window);
}

static int Vwin_Modifiers(LPARAM keyData) {
  return (Os_GetKeyState(VK_CONTROL) < 0 ? CMD_MOD_CTRL : 0) | (Os_GetKeyState(VK_SHIFT) < 0 ? CMD_MOD_SHIFT : 0) |
         ((keyData >> 29) & 1 ? CMD_MOD_ALT : 0);
}

static LRESULT Vwin_OnKeyDown(HWND window, UINT message, WPARAM key, LPARAM keyData) {
  if (key == VK_SHIFT || key == VK_CONTROL) return 0;
  if (Cmd_KeyHandler(int(key), Vwin_Modifiers(keyData), 1)) return 0;
  return Os_DefWindowProc(window, message, key, keyData);
}

static void Vwin_OnChar(WPARAM ch, LPARAM keyData) {
  const int numPad = Os_GetKeyState(VK_ADD) < 0 || Os_GetKeyState(VK_SUBTRACT) < 0 || Os_GetKeyState(VK_MULTIPLY) < 0 ||
                     Os_GetKeyState(VK_DIVIDE) < 0;
  int key, mods;
  if (Vwin_CharKey(u32(ch), numPad, Vwin_Modifiers(keyData), 1, &key, &mods)) Cmd_KeyHandler(key, mods, 1);
}

// Scroll bars and the wheel act only on the active, visible view.
static int Vwin_TakesScrolling(HWND window) { return Os_GetActiveWindow() == window && !IsIconic(window); }

static void Vwin_OnScroll(HWND window, int slot, int vertical, WPARAM request) {
  if (!Vwin_TakesScrolling(window)) return;
  Vwin_OnScrollBar(slot, vertical, LOWORD(request), HIWORD(request));
}

static void Vwin_OnMouseWheel(HWND window, int slot, WPARAM wp) {
  if (!Vwin_TakesScrolling(window)) return;
  Vwin_OnWheel(slot, GET_WHEEL_DELTA_WPARAM(wp), (GET_KEYSTATE_WPARAM(wp) & MK_CONTROL) != 0);
}

static int Vwin_EdgeScrollOn(void) { return Cur_GetFlags() & 1; }

static void Vwin_StartEdgeScroll(HWND window, int bits) {
  g_appEdgeScrollBits = bits;
  Os_SetCapture(window);
}

static int Vwin_MouseKeys(WPARAM keys) {
  return ((keys & MK_LBUTTON) ? CMD_MOUSE_KEY_LEFT : 0) | ((keys & MK_CONTROL) ? CMD_MOUSE_KEY_CTRL : 0);
}

// The left button and moves in the client: the cursor, dragging, box edges
// and tile painting. The window keeps the mouse while the button is held.
static void Vwin_OnMouse(HWND window, UINT message, WPARAM keys, LPARAM at) {
  if (message == WM_LBUTTONDOWN) Os_SetCapture(window);
  if (message == WM_LBUTTONUP && GetCapture() == window && !g_appEdgeScrollBits) Os_ReleaseCapture();
  const int hover = message == WM_MOUSEMOVE ? 0 : Cur_OnSetCursor(window, 0);
  const int handle = Cmd_MouseHandle(int(message), hover, Vwin_MouseKeys(keys));
  Cmd_MouseInView(int(message), GET_X_LPARAM(at), GET_Y_LPARAM(at), handle, Vwin_MouseKeys(keys));
}

// A right press in an edge strip of the client starts edge scrolling and
// still puts the cursor on the cell pressed, as a move does; any other
// right press is the view's.
static void Vwin_OnRightDown(HWND window, WPARAM keys, LPARAM at) {
  RECT rc;
  Os_GetClientRect(window, &rc);
  const int bits = Vwin_EdgeScrollOn() ? Cur_EdgeZone(GET_X_LPARAM(at), GET_Y_LPARAM(at), rc.right, rc.bottom) : 0;
  if (bits) {
    Vwin_StartEdgeScroll(window, bits);
    Cmd_MouseInView(CMD_MOUSE_PASSED, GET_X_LPARAM(at), GET_Y_LPARAM(at), 0, Vwin_MouseKeys(keys));
    return;
  }
  Cmd_MouseInView(CMD_MOUSE_RDOWN, GET_X_LPARAM(at), GET_Y_LPARAM(at), 0, Vwin_MouseKeys(keys));
}

// The right release ends edge scrolling, or opens the cell context menu.
static void Vwin_OnRightUp(HWND window, WPARAM keys, LPARAM at) {
  if (g_appEdgeScrollBits) {
    Vwin_StopEdgeScroll(window);
    return;
  }
  Cmd_MouseInView(CMD_MOUSE_RUP, GET_X_LPARAM(at), GET_Y_LPARAM(at), 0, Vwin_MouseKeys(keys));
  if (!Cmd_RightReleaseOpensMenu()) return;
  POINT p = {GET_X_LPARAM(at), GET_Y_LPARAM(at)};
  Os_ClientToScreen(window, &p);
  Cmd_CellContextMenu(window, i32((p.x & 0xFFFF) | (i32(p.y & 0xFFFF) << 16)));
}

// A right press on the window's frame scrolls toward that side.
static LRESULT Vwin_OnNcRightDown(HWND window, UINT message, WPARAM hit, LPARAM at) {
  const int bits = Vwin_EdgeScrollOn() ? Vwin_EdgeBitsOfHit(int(hit)) : 0;
  if (!bits) return Os_DefWindowProc(window, message, hit, at);
  Vwin_StartEdgeScroll(window, bits);
  return 0;
}

// Behind an open dialog the whole window, caption and frame too, shows
// the refusal cursor, as the frame does.
static LRESULT Vwin_OnSetCursor(HWND window, UINT message, WPARAM wp, LPARAM lp) {
  if (LOWORD(lp) != HTCLIENT && !Dfw_IsAnyOpen()) return Os_DefWindowProc(window, message, wp, lp);
  Cur_OnSetCursor(window, 0);
  return TRUE;
}

static void Vwin_OnDestroy(HWND window, int slot) { Vwin_EndView(window, slot); }

LRESULT CALLBACK EditWndProc(HWND window, UINT message, WPARAM wp, LPARAM lp) {
  if (message == WM_CREATE) return Vwin_OnCreate(window);
  const int slot = Vwin_SlotOfWindow(window);
  if (slot < 0) return Os_DefWindowProc(window, message, wp, lp);
  switch (message) {
    case WM_DESTROY: Vwin_OnDestroy(window, slot); return 0;
    case WM_CLOSE: Vwin_OnClose(window); return 0;
    case WM_SIZE: Vwin_OnSize(window, slot, wp, lp); return 0;
    case WM_MOVE: Vwin_RememberRect(window, slot); return 0;
    case WM_ACTIVATE: Vwin_OnActivate(window, slot, wp); return 0;
    case WM_MOUSEACTIVATE: return App_OnMouseActivate();
    case WM_GETMINMAXINFO: Vwin_OnMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lp)); return 0;
    case WM_PAINT: Map_OnViewPaint(slot); return 0;
    case WM_ERASEBKGND: return 1;  // the paint thread covers the whole client
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: return Vwin_OnKeyDown(window, message, wp, lp);
    case WM_CHAR: Vwin_OnChar(wp, lp); return 0;
    case WM_COMMAND: Cmd_MenuCommand(LOWORD(wp)); return 0;
    case WM_HSCROLL: Vwin_OnScroll(window, slot, 0, wp); return 0;
    case WM_VSCROLL: Vwin_OnScroll(window, slot, 1, wp); return 0;
    case WM_MOUSEWHEEL: Vwin_OnMouseWheel(window, slot, wp); return 0;
    case WM_SETCURSOR: return Vwin_OnSetCursor(window, message, wp, lp);
    case WM_MOUSEMOVE:
      Cur_OnSetCursor(window, 0);
      Vwin_OnMouse(window, message, wp, lp);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK: Vwin_OnMouse(window, message, wp, lp); return 0;
    case WM_INITMENU: Cmd_InitMenuState(window); return 0;
    case WM_INITMENUPOPUP:
      Help_SetMenuContext(HIWORD(lp) ? nullptr : Os_GetMenu(window), reinterpret_cast<HMENU>(wp));
      return 0;
    case WM_ENTERMENULOOP: g_appMenuOpen = 1; return 0;
    case WM_EXITMENULOOP:
      g_appMenuOpen = 0;
      Help_SetMenuContext(nullptr, nullptr);
      return 0;
    case WM_CONTEXTMENU:
      if (lp == -1) Cmd_Dispatch(0, CMD_SRC_VIEW, 1);
      return 0;
    case WM_RBUTTONDOWN: Vwin_OnRightDown(window, wp, lp); return 0;
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK: return Vwin_OnNcRightDown(window, message, wp, lp);
    case WM_RBUTTONUP: Vwin_OnRightUp(window, wp, lp); return 0;
    case WM_NCRBUTTONUP:
      if (!g_appEdgeScrollBits) return Os_DefWindowProc(window, message, wp, lp);
      Vwin_StopEdgeScroll(window);
      return 0;
    case WM_CAPTURECHANGED: g_appEdgeScrollBits = 0; return 0;
    default: return Os_DefWindowProc(window, message, wp, lp);
  }
}

void Vwin_PlatformShowScrollBars(int slot, int shown) {
  HWND w = static_cast<HWND>(g_mapViews[slot].window);
  if (!w) return;
  Os_ShowScrollBar(w, SB_BOTH, shown ? TRUE : FALSE);
  if (shown) Vwin_PlatformShowPosition(slot);
}
