// The simulated clock of the real program at the fastest speed steps. At
// step 20 the message loop itself drives the simulation; a run started by a
// message sent to the program (as another program or a test driver does,
// handled while the loop waits for the next posted one) must run all the
// same, though nothing else arrives.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "model/clkstate.h"
#include "resources/resid.h"
#include "tests/e2e_win32.h"

// The speed step set with the '+' key, the program left to settle, and the
// run started by a sent command: at the fastest tick-driven step and at the
// loop-driven step 20 alike the clock reaches the alarm. (At 20 the sent
// command used to leave the loop waiting for a message that never came, and
// the clock stood while the simulation ran.)
TEST(OrbasimSpeed, ARunStartedByASentCommandAdvancesTheClockAtTheFastestSteps) {
  for (const i32 speed : {i32(CLK_SPEED_MAX) - 1, i32(CLK_SPEED_MAX)}) {
    SCOPED_TRACE("speed step " + std::to_string(speed));
    const std::wstring dir = CopyProgramFolder(nullptr);
    WriteAlarmLayout(dir, L"fast.nt3", 3, u"Quay");
    if (HasFatalFailure()) return;
    Program p;
    ASSERT_TRUE(p.Start(dir, L"/Q fast.nt3"));
    HWND view = WaitView(p);
    ASSERT_NE(nullptr, view);
    ASSERT_TRUE(WaitFor(20000, [&] { return Contains(Caption(view), L"fast.nt3"); }));
    SendMessageW(Windows(p, kFrameClass)[0], WM_COMMAND, CMD_ACTIVATE_FRAME + 1, 0);  // view 1 active
    Settle();
    // Sent, so each step is taken when the call returns; the still screen
    // then means no message of the program's own is left to wake its loop.
    for (int k = CLK_SPEED_DEFAULT; k < speed; ++k) SendMessageW(view, WM_CHAR, '+', 1);
    Settle();
    ToggleRun(view);
    HWND box = nullptr;
    WaitFor(60000, [&] {
      for (HWND w : Windows(p, L"#32770"))
        if (Contains(ChildTexts(w), L"Alarm of position mark 3 Quay")) box = w;
      return box != nullptr;
    });
    ASSERT_NE(nullptr, box) << "the clock did not reach the alarm at 0:01";
    ASSERT_TRUE(Press(box, IDOK));
    CloseProgram(p);
  }
}
