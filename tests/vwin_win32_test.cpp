// The layout view windows on Windows: real view windows of the view class
// with EditWndProc, owned by a hidden frame, over the graphics store. Each
// test waits for conditions (a frame presented, a message handled) with a
// generous bound while it pumps the thread's messages.
#include <windows.h>

#include "platform/os.h"
#include "render/cursor.h"
#include "render/dc.h"
#include "render/map.h"
#include "shell/app.h"
#include "shell/ewin.h"
#include "shell/shell_win32.h"
#include "shell/vwin.h"
#include "tests/render_fixture.h"

namespace {

// Counts the WM_CLOSE messages that reach the test frame. SetUp resets it, and the close-box test
// reads it to see whether the last view passed its close on to the frame.
int g_frameCloses;

// Returning 0 on WM_CLOSE without calling DefWindowProcW means the frame is never destroyed. A
// close sent to it is only counted, so the test can check that the view window still exists
// afterwards.
LRESULT CALLBACK TestFrameProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_CLOSE) {
    g_frameCloses++;  // the program's frame would ask about saving here
    return 0;
  }
  return DefWindowProcW(w, msg, wp, lp);
}

// Drains every queued message for this thread without blocking. The null window handle makes
// PeekMessageW take messages for any window the thread owns, including the frame and all the
// views.
void Pump() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
}

// Pumps messages until the condition holds; false after ten seconds.
template <class F>
bool WaitFor(F condition) {
  // The difference of two DWORD tick counts is unsigned, so the ten-second bound stays correct
  // even if the tick counter wraps during the wait.
  for (DWORD start = GetTickCount(); GetTickCount() - start < 10000;) {
    Pump();
    if (condition()) return true;
    Sleep(5);
  }
  // One last check after the time is up, so a condition that became true during the final Sleep
  // still counts as met.
  return condition();
}

struct VwinWindow : RenderStore {
  HWND frame = nullptr;

  // Registers the frame class and the view class once for the whole suite. CS_OWNDC gives each
  // view window its own device context, and CS_DBLCLKS lets double clicks reach EditWndProc.
  static void SetUpTestSuite() {
    RenderStore::SetUpTestSuite();
    HINSTANCE inst = GetModuleHandleW(nullptr);
    WNDCLASSW fc = {};
    fc.lpfnWndProc = TestFrameProc;
    fc.hInstance = inst;
    fc.lpszClassName = L"OrbaTestFrame";
    RegisterClassW(&fc);
    WNDCLASSW vc = {};
    vc.style = CS_OWNDC | CS_DBLCLKS;
    vc.lpfnWndProc = EditWndProc;
    vc.hInstance = inst;
    vc.lpszClassName = ORBA_CLASS_VIEW;
    RegisterClassW(&vc);
  }

  void SetUp() override {
    RenderStore::SetUp();
    // Gives each of the 64 by 64 cells a value of ((x*7 + y*3) % 5) * 1024, so neighbouring cells
    // differ. For example, (1,0) gets 7%5 = 2, which is 2048, and (1,1) gets 10%5 = 0. This keeps
    // the drawn layout from being one colour, so the colour check can count non-zero pixels.
    for (i32 y = 0; y < 64; ++y)
      for (i32 x = 0; x < 64; ++x) Grid_SetCell(x, y, 0, u32((x * 7 + y * 3) % 5) * 1024u);
    Vwin_ClearSlots();
    Vwin_FrameRate(60);
    g_frameCloses = 0;
    // No WS_VISIBLE is given, so the frame stays hidden. It only has to exist so the views can be
    // owned by it through g_appFrame.
    frame = CreateWindowExW(0, L"OrbaTestFrame", L"", WS_OVERLAPPEDWINDOW, 0, 0, 800, 120, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    // Wine without a display makes no windows.
    if (!frame) GTEST_SKIP() << "no window can be made here";
    // Set only after the skip check, so the views never get a null owner.
    g_appFrame = frame;
  }

  void TearDown() override {
    // Views are closed while their owner frame still exists. Then the frame is destroyed and the
    // global cleared, and the pump delivers whatever messages the destruction queued before the
    // slots are cleared.
    Vwin_CloseAll();
    if (frame) DestroyWindow(frame);
    g_appFrame = nullptr;
    Pump();
    Vwin_ClearSlots();
    Vwin_FrameRate(-2);
    RenderStore::TearDown();
  }

  static HWND Window(int slot) { return static_cast<HWND>(g_mapViews[slot].window); }
  static SIZE Client(int slot) {
    RECT r;
    GetClientRect(Window(slot), &r);
    return SIZE{r.right, r.bottom};
  }
  // The paint of the window made the view ready and the paint thread took
  // the back buffer as it is now.
  static bool Presented(int slot) {
    // Ready and not dirty means the paint thread has taken the current back buffer. A test sets
    // dirty to 1 to ask for a fresh frame.
    const MapView& m = g_mapViews[slot];
    return m.ready && !m.dirty;
  }
  // That frame has reached the window: the paint thread left the present
  // lock, which it holds until its copy to the window is done.
  static bool WaitPresented(int slot) {
    // The pump comes first so any pending paint message is handled. Entering and at once leaving
    // the present lock then blocks until the paint thread has finished copying that frame to the
    // window.
    Pump();
    if (!WaitFor([slot] { return Presented(slot); })) return false;
    Os_LockEnter(&g_vwinSlots[slot].presentLock);
    Os_LockLeave(&g_vwinSlots[slot].presentLock);
    return true;
  }
};

TEST_F(VwinWindow, SixViewsOpenAndASeventhIsRefused) {
  for (int i = 0; i < VWIN_SLOTS; ++i) {
    ASSERT_EQ(0, Vwin_Create(i == 1 ? 2 : 0)) << i;
    HWND w = Window(i);
    ASSERT_NE(nullptr, w);
    EXPECT_EQ(i, Vwin_SlotOfWindow(w));
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_EQ(frame, GetWindow(w, GW_OWNER));
    const VwinSlot& s = g_vwinSlots[i];
    EXPECT_NE(nullptr, s.paintThread);
    EXPECT_NE(nullptr, s.pacerThread);
    EXPECT_NE(nullptr, s.history);
    EXPECT_NE(nullptr, g_mapViews[i].memDC);
    EXPECT_NE(nullptr, g_mapViews[i].back);
  }
  EXPECT_EQ(2, g_mapViews[1].scale) << "scale 2 asked for";
  EXPECT_EQ(1, g_mapViews[0].scale);
  // With all slots taken, a further create fails with 2.
  EXPECT_EQ(2, Vwin_Create(0));
  // Closing slot 3 twice gives 0 and then 1, because it is already closed. Slot 6 lies past the
  // six slots and gives 2.
  EXPECT_EQ(0, Vwin_Close(3));
  EXPECT_EQ(1, Vwin_Close(3));
  EXPECT_EQ(2, Vwin_Close(6));
  ASSERT_EQ(0, Vwin_Create(0));
  EXPECT_NE(nullptr, Window(3)) << "the freed slot is taken again";
}

TEST_F(VwinWindow, EachViewPresentsItsBackBuffer) {
  ASSERT_EQ(0, Vwin_Create(0));
  ASSERT_EQ(0, Vwin_Create(0));
  Vwin_ArrangeWindows(0, 0);  // side by side, neither covering the other
  for (int slot = 0; slot < 2; ++slot) {
    // Presented would already hold from the first frame. Marking the view dirty forces a frame
    // drawn after the arrangement.
    g_mapViews[slot].dirty = 1;  // a frame after the arrangement
    ASSERT_TRUE(WaitPresented(slot)) << slot;
    // Nothing is presented while the comparison reads the memory bitmap.
    Os_LockEnter(&g_vwinSlots[slot].presentLock);
    // The window shows what the memory bitmap holds, pixel for pixel in the
    // display's own format.
    HDC window = GetDC(Window(slot));
    HDC memory = static_cast<HDC>(g_mapViews[slot].memDC);
    const SIZE c = Client(slot);
    int differ = 0;
    // The test samples a sparse grid of pixels: every 37th row from row 3 and every 41st column
    // from column 5, rather than every pixel.
    for (i32 y = 3; y < c.cy; y += 37)
      for (i32 x = 5; x < c.cx; x += 41) differ += GetPixel(window, x, y) != GetPixel(memory, x, y);
    ReleaseDC(Window(slot), window);
    EXPECT_EQ(0, differ) << slot;
    // On a true-colour display the bitmap holds the back buffer's colours.
    if (GetDeviceCaps(memory, BITSPIXEL) >= 24) {
      const MapView& m = g_mapViews[slot];
      int wrong = 0, shown = 0;
      for (i32 y = 3; y < c.cy; y += 37)
        for (i32 x = 5; x < c.cx; x += 41) {
          // Only the low 24 bits of a back-buffer pixel are compared. GetPixel's COLORREF goes
          // through Map_RgbToBuf into the same layout first.
          u32 want = m.back[y * m.backWidth + x] & 0xFFFFFFu;
          wrong += Map_RgbToBuf(GetPixel(memory, x, y)) != want;
          shown += want != 0;
        }
      EXPECT_EQ(0, wrong) << slot;
      EXPECT_LT(0, shown) << "the layout is drawn, not an empty buffer";
    }
    Os_LockLeave(&g_vwinSlots[slot].presentLock);
  }
}

TEST_F(VwinWindow, BuffersAreMadeAnewOnlyWhenTheSizeChanges) {
  ASSERT_EQ(0, Vwin_Create(0));
  HWND w = Window(0);
  const VwinSlot& s = g_vwinSlots[0];
  const MapView& m = g_mapViews[0];
  SIZE c = Client(0);
  EXPECT_EQ(c.cx, m.clientWidth) << "the arrangement sized the view";
  EXPECT_EQ(c.cx, m.backWidth);
  EXPECT_EQ(c.cy, m.backHeight);
  EXPECT_EQ(c.cx, s.bitmapWidth);
  EXPECT_EQ(c.cy, s.bitmapHeight);
  // These pointers are saved to check that moving the window without resizing it leaves the same
  // buffers in place.
  const u32* back = m.back;
  const u32* copy = s.copy;
  const void* bitmap = s.bitmap;
  RECT r;
  GetWindowRect(w, &r);
  MoveWindow(w, r.left + 7, r.top + 5, r.right - r.left, r.bottom - r.top, TRUE);
  Pump();
  EXPECT_EQ(back, m.back) << "a move keeps the buffers";
  EXPECT_EQ(copy, s.copy);
  EXPECT_EQ(bitmap, s.bitmap);
  EXPECT_EQ(r.left + 7, s.rectLeft) << "and is remembered";
  EXPECT_EQ(r.top + 5, s.rectTop);

  MoveWindow(w, r.left, r.top, r.right - r.left + 40, r.bottom - r.top + 30, TRUE);
  Pump();
  c = Client(0);
  EXPECT_EQ(c.cx, m.backWidth);
  EXPECT_EQ(c.cy, m.backHeight);
  EXPECT_EQ(c.cx, s.bitmapWidth);
  EXPECT_EQ(c.cy, s.bitmapHeight);
  // The left edge is unchanged, so the new right edge is the old one plus the 40 pixels of growth.
  EXPECT_EQ(r.right + 40, s.rectRight);
  EXPECT_TRUE(WaitPresented(0)) << "the grown view is painted again";

  // The buffers as they are cannot change size behind the view's back.
  back = m.back;
  // Asking for the size the buffers already have keeps the same back buffer. With a last argument
  // of 1, the call leaves the view ready at once.
  EXPECT_EQ(0, Vwin_ResizeBuffers(0, c.cx, c.cy, 1));
  EXPECT_EQ(back, m.back);
  EXPECT_EQ(1, m.ready) << "redrawn at once";
  // A width of 0 is refused with 1.
  EXPECT_EQ(1, Vwin_ResizeBuffers(0, 0, c.cy, 0));
  EXPECT_EQ(c.cx, s.bitmapWidth) << "a refused size keeps the old buffers";
}

TEST_F(VwinWindow, ASizeMessageThatKeepsTheSizeRedrawsNothing) {
  // Centred on a cell, the view is composed while hidden and shown with
  // that frame: nothing is left to paint, and the frame reaches the window.
  ASSERT_EQ(0, Vwin_CreateOnCell(0, 20, 20, 0));
  HWND w = Window(0);
  RECT pending;
  // A false result means no part of the window is waiting to be painted.
  EXPECT_FALSE(GetUpdateRect(w, &pending, FALSE));
  EXPECT_TRUE(WaitPresented(0));
  const MapView& m = g_mapViews[0];
  const u32* back = m.back;
  // A snapshot of the redraw request counter. The test expects a same-size WM_SIZE to leave it
  // unchanged and a different size to raise it.
  const u32 asked = Map_RedrawRequestCount();
  // What a restore sends: the buffers and the view keep what they hold.
  const SIZE c = Client(0);
  SendMessageW(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.cx, c.cy));
  EXPECT_EQ(asked, Map_RedrawRequestCount());
  EXPECT_EQ(1, m.ready);
  EXPECT_EQ(back, m.back);
  EXPECT_FALSE(GetUpdateRect(w, &pending, FALSE));
  // Another size still sizes the buffers and draws the view anew.
  SendMessageW(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.cx - 32, c.cy));
  EXPECT_EQ(c.cx - 32, m.backWidth);
  EXPECT_NE(asked, Map_RedrawRequestCount());
  // Restores the original size so the window and the buffers agree again before the final wait.
  SendMessageW(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.cx, c.cy));
  EXPECT_TRUE(WaitPresented(0));
}

TEST_F(VwinWindow, ClosingEndsBothThreadsAndFreesTheSlot) {
  ASSERT_EQ(0, Vwin_Create(0));
  ASSERT_EQ(0, Vwin_Create(0));
  ASSERT_TRUE(WaitPresented(1));
  HANDLE threads[2];
  const VwinSlot& s = g_vwinSlots[1];
  HANDLE self = GetCurrentProcess();
  // The handles are duplicated with SYNCHRONIZE so the test can still wait on both threads after
  // Vwin_Close has released the slot's own handles.
  ASSERT_TRUE(DuplicateHandle(self, s.paintThread, self, &threads[0], SYNCHRONIZE, FALSE, 0));
  ASSERT_TRUE(DuplicateHandle(self, s.pacerThread, self, &threads[1], SYNCHRONIZE, FALSE, 0));
  // A zero timeout that runs out shows the thread is still running.
  EXPECT_EQ(DWORD(WAIT_TIMEOUT), WaitForSingleObject(threads[0], 0));
  EXPECT_EQ(DWORD(WAIT_TIMEOUT), WaitForSingleObject(threads[1], 0));
  EXPECT_EQ(0, Vwin_Close(1));
  // Both threads are signalled the moment the close returns, so Vwin_Close does not return before
  // they have ended.
  EXPECT_EQ(DWORD(WAIT_OBJECT_0), WaitForSingleObject(threads[0], 0)) << "ended before the close returned";
  EXPECT_EQ(DWORD(WAIT_OBJECT_0), WaitForSingleObject(threads[1], 0));
  CloseHandle(threads[0]);
  CloseHandle(threads[1]);
  EXPECT_EQ(nullptr, g_mapViews[1].window);
  EXPECT_EQ(nullptr, g_mapViews[1].back);
  EXPECT_EQ(nullptr, g_mapViews[1].memDC);
  EXPECT_EQ(nullptr, g_mapViews[1].lock.impl);
  EXPECT_EQ(nullptr, s.presentLock.impl);
  EXPECT_EQ(nullptr, s.semaphore);
  EXPECT_EQ(nullptr, s.copy);
  EXPECT_EQ(nullptr, s.history);
  EXPECT_NE(1, g_activeViewSlot);
  EXPECT_NE(1, g_lastViewSlot);
  // Slot 0 is marked dirty to prove it still gets new frames after its neighbour closed.
  g_mapViews[0].dirty = 1;
  EXPECT_TRUE(WaitPresented(0)) << "the other view goes on";
}

// A lock another thread tries: 1 when it could be taken.
struct TryFromThread {
  OsLock* lock;
  int taken;
  static unsigned Run(void* p) {
    TryFromThread* t = static_cast<TryFromThread*>(p);
    // The lock is left at once, so a successful try never keeps it from the paint thread.
    t->taken = Os_LockTryEnter(t->lock);
    if (t->taken) Os_LockLeave(t->lock);
    return 0;
  }
  // The try runs on a fresh thread, so a hold by the test thread counts as held just as a hold by
  // the paint thread does. The -1 stays only if Run never ran, and the infinite wait ensures taken
  // is written before it is read.
  int Try() {
    taken = -1;
    OsHandle h = Os_StartThread(Run, this, 1);
    Os_WaitForSingleObject(h, OS_INFINITE);
    Os_CloseHandle(h);
    return taken;
  }
};

TEST_F(VwinWindow, SuspendedDrawingHoldsThePresentLocksAndResumes) {
  ASSERT_EQ(0, Vwin_Create(0));
  ASSERT_TRUE(WaitPresented(0));
  VwinSlot& s = g_vwinSlots[0];
  TryFromThread other{&s.presentLock, -1};
  // The paint thread may hold the lock for a moment while it copies a frame, so a successful try
  // is waited for rather than expected on the first attempt.
  EXPECT_TRUE(WaitFor([&other] { return other.Try() == 1; })) << "free between frames";
  Vwin_SuspendPresent(0);
  EXPECT_EQ(1, s.presentHeld);
  EXPECT_EQ(1, s.pacerSuspended);
  EXPECT_EQ(0, other.Try()) << "the paint thread cannot present";
  Vwin_SuspendPresent(1);
  EXPECT_EQ(0, s.presentHeld);
  EXPECT_EQ(0, s.pacerSuspended);
  EXPECT_TRUE(WaitFor([&other] { return other.Try() == 1; }));
  g_mapViews[0].dirty = 1;
  EXPECT_TRUE(WaitPresented(0)) << "frames come again";

  // A view closed while drawing is suspended still ends its threads.
  Vwin_SuspendPresent(0);
  // Closing while suspended must still stop the pacer and paint threads and clear their handles.
  EXPECT_EQ(0, Vwin_Close(0));
  EXPECT_EQ(nullptr, s.pacerThread);
  EXPECT_EQ(nullptr, s.paintThread);
  // A resume after the close still leaves the present lock not held.
  Vwin_SuspendPresent(1);
  EXPECT_EQ(0, s.presentHeld);
}

TEST_F(VwinWindow, ZoomChangesTheCellsShownAndPaintsAgain) {
  ASSERT_EQ(0, Vwin_Create(0));
  ASSERT_TRUE(WaitPresented(0));
  MapView& m = g_mapViews[0];
  const i32 width = m.backWidth, cellsAcross = m.visWidth;
  // With the pacer held, only the zoom itself can have the frame presented.
  VwinSlot& s = g_vwinSlots[0];
  // A negative result would mean the pacer could not be suspended. While it stays suspended, a
  // frame that gets presented can only have come from the zoom command.
  ASSERT_GE(Os_SuspendThread(s.pacerThread), 0);
  EXPECT_EQ(0, Vwin_SetZoom(0, 2, 1));
  EXPECT_EQ(1, m.ready) << "painted within the command, before any paint message";
  EXPECT_FALSE(GetUpdateRect(Window(0), nullptr, FALSE));
  EXPECT_TRUE(WaitPresented(0)) << "presented without waiting for the next frame";
  Os_ResumeThread(s.pacerThread);
  EXPECT_EQ(2, m.mode);
  EXPECT_EQ(width, m.backWidth) << "a zoom keeps the pixel size";
  // The number of cells across follows from the unchanged pixel width. For example, a width of 640
  // gives 640*1/16 + 1 = 41 cells.
  EXPECT_EQ(width * 1 / 16 + 1, m.visWidth);
  EXPECT_NE(cellsAcross, m.visWidth);
  EXPECT_TRUE(WaitPresented(0));
  EXPECT_EQ(0, Vwin_ZoomOut(0));
  EXPECT_EQ(2, m.scale);
  EXPECT_EQ(2, Vwin_SetZoom(0, 2, 2));
  EXPECT_EQ(0, Vwin_SetZoom(0, 3, 64));
  EXPECT_EQ(5, Vwin_ZoomOut(0));
  EXPECT_TRUE(WaitPresented(0));
}

TEST_F(VwinWindow, CloseBoxOfTheLastViewGoesToTheFrame) {
  ASSERT_EQ(0, Vwin_Create(0));
  ASSERT_EQ(0, Vwin_Create(0));
  // While another view remains, WM_CLOSE destroys only this view and the frame sees nothing.
  SendMessageW(Window(1), WM_CLOSE, 0, 0);
  EXPECT_EQ(nullptr, g_mapViews[1].window) << "another view remains: only this one closes";
  EXPECT_EQ(0, g_frameCloses);
  HWND last = Window(0);
  SendMessageW(last, WM_CLOSE, 0, 0);
  // The close of the last view may reach the frame by a queued message, so the test waits while
  // pumping.
  EXPECT_TRUE(WaitFor([] { return g_frameCloses == 1; }));
  EXPECT_TRUE(IsWindow(last)) << "the frame decides";
}

TEST_F(VwinWindow, RightPressAtAnEdgeScrollsUntilReleased) {
  ASSERT_EQ(0, Vwin_Create(0));
  HWND w = Window(0);
  const SIZE c = Client(0);
  // The cursor flags are saved here and restored at the end. Values 9 and 8 differ only in bit 0,
  // and with that bit clear no edge scroll starts.
  const u32 flags = Cur_GetFlags();
  Cur_SetFlags(9);
  Vwin_Activate(0);
  Pump();
  ASSERT_EQ(0, g_activeViewSlot);
  Ewin_SetCursor(0, g_mapViews[0].originX + 5, g_mapViews[0].originY + 3);
  i32 cx = 0, cy = 0;
  Ewin_PixelToCell(0, 3, c.cy / 2, &cx, &cy);
  ASSERT_TRUE(cx != g_mapViews[0].cursorX || cy != g_mapViews[0].cursorY);
  // x = 3 is in the left edge strip and gives bit 1, the bottom-right corner gives 2|8, and a
  // right press on the caption gives 4.
  SendMessageW(w, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(3, c.cy / 2));
  EXPECT_EQ(1, g_appEdgeScrollBits);
  EXPECT_EQ(w, GetCapture());
  EXPECT_EQ(cx, g_mapViews[0].cursorX) << "the press in the strip puts the cursor on its cell";
  EXPECT_EQ(cy, g_mapViews[0].cursorY);
  SendMessageW(w, WM_RBUTTONUP, 0, MAKELPARAM(3, c.cy / 2));
  EXPECT_EQ(0, g_appEdgeScrollBits);
  EXPECT_NE(w, GetCapture());
  SendMessageW(w, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(c.cx - 2, c.cy - 2));
  EXPECT_EQ(2 | 8, g_appEdgeScrollBits);
  SendMessageW(w, WM_RBUTTONUP, 0, 0);
  SendMessageW(w, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(c.cx / 2, c.cy / 2));
  EXPECT_EQ(0, g_appEdgeScrollBits) << "the middle does not scroll";
  SendMessageW(w, WM_NCRBUTTONDOWN, HTCAPTION, 0);
  EXPECT_EQ(4, g_appEdgeScrollBits);
  SendMessageW(w, WM_NCRBUTTONUP, HTCAPTION, 0);
  EXPECT_EQ(0, g_appEdgeScrollBits);
  Cur_SetFlags(8);
  SendMessageW(w, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(3, c.cy / 2));
  EXPECT_EQ(0, g_appEdgeScrollBits) << "edge scrolling off";
  Cur_SetFlags(flags);
}

TEST_F(VwinWindow, ActivationAndScrollBarsOfTheActiveView) {
  ASSERT_EQ(0, Vwin_Create(0));
  ASSERT_EQ(0, Vwin_Create(0));
  Vwin_Activate(0);
  Pump();
  ASSERT_EQ(0, g_activeViewSlot);
  // With two views, -2 activates the view that is not active, so slot 1 becomes active and slot 0
  // becomes the last one.
  Vwin_Activate(-2);
  Pump();
  EXPECT_EQ(1, g_activeViewSlot);
  EXPECT_EQ(0, g_lastViewSlot);
  HWND w = Window(1);
  EXPECT_EQ(w, GetActiveWindow());
  MapView& m = g_mapViews[1];
  const i32 y = m.cursorY;
  SendMessageW(w, WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(y + 1, m.cursorY) << "a line of the bar moves the cursor";
  EXPECT_EQ(y + 1, GetScrollPos(w, SB_VERT)) << "the bar follows the cursor";
  // SB_THUMBTRACK carries the position 5000 in the high word of wParam.
  SendMessageW(w, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 5000), 0);
  EXPECT_EQ(5000, m.cursorX);
  EXPECT_EQ(5000, GetScrollPos(w, SB_HORZ)) << "the thumb follows the cursor";
  const i32 other = g_mapViews[0].cursorY;
  SendMessageW(Window(0), WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(other, g_mapViews[0].cursorY) << "a view that is not active does not scroll";
  const i32 origin = m.originY;
  // One notch of WHEEL_DELTA (positive) lowers originY by exactly one.
  SendMessageW(w, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  EXPECT_EQ(origin - 1, m.originY) << "the wheel scrolls the view";
}

TEST_F(VwinWindow, TrackingLimitsOfTheWindow) {
  ASSERT_EQ(0, Vwin_Create(0));
  MINMAXINFO mm = {};
  // ptMaxSize is set far above any real limit, so the test can see the handler replace it with the
  // computed maximum width.
  mm.ptMaxSize = {100000, 100000};
  SendMessageW(Window(0), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mm));
  i32 minW, minH, maxW, maxH;
  // The limits are computed from the same system metrics the window uses, so the message's answer
  // can be compared field by field.
  Vwin_TrackingLimits(GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME), GetSystemMetrics(SM_CYHSCROLL),
                      GetSystemMetrics(SM_CYCAPTION), &minW, &minH, &maxW, &maxH);
  EXPECT_EQ(minW, mm.ptMinTrackSize.x);
  EXPECT_EQ(minH, mm.ptMinTrackSize.y);
  EXPECT_EQ(maxW, mm.ptMaxTrackSize.x);
  EXPECT_EQ(maxH, mm.ptMaxTrackSize.y);
  EXPECT_EQ(maxW, mm.ptMaxSize.x);
}

}  // namespace
