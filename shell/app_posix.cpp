// The native stand-ins of the shell's platform half: no windows, no queue.
#include "shell/app.h"

int App_PlatformProcessorClass(void) { return 1000; }

void App_PlatformStopBox(const wch* text, const wch* caption) {}

int App_PlatformInputPending(void) { return 0; }

void App_EdgeScroll(int bits) {}

void App_RequestExit(void) {}

// Keeps only the clock's place and state, with no window behind them.
int App_ClockWindow(int mode, i32* x, i32* y, i32* height, i32* width) {
  AppClockPlace& c = g_appClock;
  if (mode == 5) {
    if (x) c.x = *x;
    if (y) c.y = *y;
    // A width or height of -1 takes the default: 140 wide, 60 high.
    if (width) c.width = *width == -1 ? 140 : *width;
    if (height) c.height = *height == -1 ? 60 : *height;
  }
  // Modes 0 and 3 give state 3, mode 1 gives 1, and mode 4 toggles (3 becomes 1, anything else 3).
  // Modes 2 and 5 leave the state as it was.
  if (mode == 0 || mode == 3 || (mode == 4 && c.state != 3)) c.state = 3;
  else if (mode == 1 || (mode == 4 && c.state == 3)) c.state = 1;
  return c.state;
}
void App_SuspendDrawing(int mode) {}
int App_DrawingSuspended(void) { return 0; }
int App_PostSoundRequest(u32 wParam, u32 lParam) { return 0; }
