// A view's paint thread beside a running simulation: trains are split,
// run, joined and deleted under a labelled picture view while a stand-in
// paint thread takes frames and draws their overlay lists as the real one
// does. The main thread alone touches the model; built with ThreadSanitizer
// (tools/test.sh) every access the two threads share is checked. Native
// only: the stand-in window is the recorded drawing calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "model/logp.h"
#include "operation/clock.h"
#include "operation/trnrev.h"
#include "operation/trnstep.h"
#include "platform/os.h"
#include "render/disp.h"
#include "render/map.h"
#include "render/objtext.h"
#include "render/overlay.h"
#include "shell/wire.h"
#include "tests/trn_fixture.h"

namespace {

enum : i32 { kWidth = 44 * 32, kHeight = 6 * 16 };

struct PaintThread {
  std::atomic<int> quit{0};
  std::atomic<int> frames{0}, drawn{0};
  std::vector<u32> copy = std::vector<u32>(size_t(kWidth) * kHeight);
  std::vector<u32> window = std::vector<u32>(size_t(kWidth) * kHeight);
  int dc = 0;  // natively any non-null pointer is a device context
};

// The stand-in window takes a frame put straight from the back buffer.
void PutIntoWindow(const u32* pixels, i32 width, i32 height, void* arg) {
  std::vector<u32>& window = *static_cast<std::vector<u32>*>(arg);
  std::copy(pixels, pixels + size_t(width) * size_t(height), window.begin());
}

// What Vwin_PresentFrame does for view 0, with the recorded drawing calls
// as the window: the first frame goes straight into the window, the later
// ones through the copy.
unsigned PaintLoop(void* arg) {
  PaintThread* p = static_cast<PaintThread*>(arg);
  while (!p->quit.load()) {
    const int took = p->frames.load() == 0 ? Map_PutFrame(0, PutIntoWindow, &p->window)
                                           : Map_TakeFrame(0, p->copy.data(), kWidth, kHeight);
    if (took) {
      Map_PresentOverlays(0, &p->dc);
      p->drawn += Map_OverlayCallCount();
      Map_OverlayClearCalls();
      ++p->frames;
    }
    Os_Sleep(0);
  }
  return 0;
}

i32 ActiveZero() { return 0; }
i32 NoView() { return -1; }

class OverlayThreadTest : public TrnFixture {
 protected:
  void SetUp() override {
    Wire_InstallHooks();
    TrnFixture::SetUp();
    Lin_Init();
    Lin_Clear();
    Logp_Clear();
    Clk_Reset();
    Clk_ResetPhases();
    Clk_SetLayoutScale(64);
    Disp_ResetOptions();
    MapShellHooks hooks = {ActiveZero, NoView, nullptr, nullptr};
    Map_SetShellHooks(&hooks);
  }
  void TearDown() override {
    Map_CloseView(0);
    Map_SetShellHooks(nullptr);
    Disp_ResetOptions();
    Logp_Clear();
    Lin_Clear();
    TrnFixture::TearDown();
  }
  static TrainRec* Run(TrainRec* t) {
    t->MaxSpeed = 40000;
    t->Accel = t->Brake = 100;
    Trn_SetAccelSteps(t);
    Trn_UpdateTargetSpeed(t);
    return t;
  }
  static const TrainCell& Head(const TrainRec* t) { return Trn_Cells(t)[0]; }
  // One step of the main thread: a tick, then the overlay lists as the
  // idle step builds them.
  static void Step() {
    Clk_Tick();
    Map_OverlayChanged(-1);
  }
};

TEST_F(OverlayThreadTest, PaintThreadDrawsListsWhileTrainsSplitJoinAndGo) {
  Put(2, 10, kFixBuffer);
  Row(3, 40, 10);
  ASSERT_EQ(0, Logp_Set(20, 9, 0, 255, u"Signalbox", 0));
  int window = 0;
  ASSERT_EQ(0, Map_OpenView(0, &window, MAP_MODE_PICTURE, 1, 0, 7, 0, kWidth, kHeight));
  g_mapViews[0].ready = 1;
  g_mapViews[0].cursorX = 5;
  g_mapViews[0].cursorY = 9;
  Disp_SetTrainTextMode(8 | 2, 0);
  Disp_SetObjectTextMode(192 | SPR_OT_LOG, 0);
  Map_RedrawView(0);

  PaintThread paint;
  OsHandle thread = Os_StartThread(PaintLoop, &paint, 1);
  ASSERT_NE(nullptr, thread);

  int rounds = 0, splits = 0, joins = 0, maxItems = 0;
  for (int round = 0; round < 3 && !HasFailure(); ++round, ++rounds) {
    TrainRec* t = Run(Place(4, {32, 32, 32, 32}, Line(15, 10, -1, 0, 5), 1, 0));
    if (Trn_Split(t, TRN_SPLIT_SPLIT, 0, 0, 0, 2) != 0) break;
    ++splits;
    TrainRec* front = TrnList_GetFirst();
    TrainRec* rear = front->Next;
    if (front->DirX < 0) std::swap(front, rear);
    Run(front);
    Run(rear);
    int parked = 0;
    for (int tick = 0; tick < 100 * 120 && Trn_GetCount() == 2; ++tick) {
      Step();
      if (!parked && Head(front).X == 40 && (front->StateFlags & TRN_BLOCKED)) {
        if (Trn_Split(front, TRN_SPLIT_PARK, 0, 0, 0, 0) != 10) break;
        parked = 1;
      }
      if (Map_OverlayItemCount(0) > maxItems) maxItems = Map_OverlayItemCount(0);
    }
    if (Trn_GetCount() == 1) ++joins;
    for (int tick = 0; tick < 50; ++tick) Step();
    // The joined train leaves the track under the view.
    TrainRec* j = TrnList_GetFirst();
    ASSERT_NE(nullptr, j);
    EXPECT_EQ(1, TrnList_RemoveFromTrack(j->Line, j->Number));
    for (int tick = 0; tick < 50; ++tick) Step();
  }

  // The last frames: give the paint thread time to take them.
  for (int wait = 0; wait < 2000 && paint.frames.load() < 10; ++wait) Os_Sleep(1);
  paint.quit = 1;
  Os_WaitForSingleObject(thread, OS_INFINITE);
  Os_CloseHandle(thread);

  EXPECT_EQ(3, rounds);
  EXPECT_EQ(3, splits);
  EXPECT_EQ(3, joins) << "the parts were joined again";
  EXPECT_EQ(0u, Trn_GetCount());
  EXPECT_GE(maxItems, 4) << "two train labels, the log point and the cursor";
  EXPECT_EQ(2, Map_OverlayItemCount(0)) << "with every train gone: the log point and the cursor";
  EXPECT_GT(paint.frames.load(), 0);
  EXPECT_GT(paint.drawn.load(), 0);
}

}  // namespace
