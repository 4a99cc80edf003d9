#include "shell/app.h"
#include "shell/help.h"
#include "shell/file.h"

#include <time.h>

#include "model/laymod.h"
#include "model/mcs.h"
#include "operation/clock.h"
#include "operation/sig.h"
#include "operation/sigtime.h"
#include "operation/snd.h"
#include "operation/sndcat.h"
#include "operation/trn.h"
#include "operation/trnfollow.h"
#include "platform/fio.h"
#include "platform/heap.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/print.h"
#include "platform/stime.h"
#include "platform/str.h"
#include "render/clkpaint.h"
#include "render/cursor.h"
#include "render/daylight.h"
#include "render/disp.h"
#include "render/gfx.h"
#include "render/overlay.h"
#include "render/pal.h"
#include "render/terrain.h"
#include "shell/ewin.h"
#include "shell/vwin.h"
#include "shell/wire.h"

void* g_appInstance;
void* g_appFrame;
OsHandle g_simSemaphore;
int SecondInstanceFlag;
int StartupLanguage;
int TitleMode;
volatile int g_appEdgeScrollBits;

// Set by the timing threads, read and cleared by the idle step.
volatile int g_appAnimationRequest;
volatile u32 g_appBlinkCount;
volatile i32 AutoSaveCountdown = 0x7FFFFFFF;

// Pacing state of the tick message.
static i32 g_stepBudget;
static u32 g_lastTick;
static i32 g_speed1Acc;
// Asking for waiting input costs a round trip to the window system: a step
// portion asks at most once per look interval.
static AppLook g_inputLook;

// Result of the graphics store and of the cursors, reported after the
// settings as warnings 96 and 99.
static int g_gfxLowColour;
static int g_cursorsMissing;
static int g_modulesReady;
static int g_inIdleStep;
int g_appRunning;
int g_appModalDepth;
int g_appMenuOpen;
int g_appTickerRunning;

// ---------------------------------------------------------------- modules

// Language file result to start-up code: 1 missing, 2 and 3 damaged, 4
// memory; other open failures count as missing.
static u32 App_LanguageCode(int r, u32 base) {
  if (r == 0) return 0;
  if (r == 4) return 14;
  if (r == 2) return base + 1;
  if (r == 3) return base + 2;
  return base;
}

// Calendar seconds at start-up, for the running-time notice at exit.
static i64 g_appStartTime;
static int g_appExitNoticeOn;

void App_SetExitMode(int mode) {
  if (mode == 0 || mode == 1) g_appExitNoticeOn = mode;
}

int App_ExitMode(void) { return g_appExitNoticeOn; }

void App_ExitNoticeText(u32 seconds, wch* buf, int size) {
  wch ran[160] = {0};
  if (seconds >= 1504)
    Fmt_Print(ran, 160, Lng_GetFormat(APP_TEXT_RUN_TIME, "iii"), seconds / 3600, seconds / 60 % 60, seconds % 60);
  Fmt_Print(buf, size, u"%s%s", ran, Lng_GetText(APP_TEXT_GOODBYE));
}

u32 App_InitModules(void) {
  Wire_InstallHooks();
  Pal_Reset();
  Disp_ResetOptions();
  if (App_PlatformProcessorClass() < 586) return 80;
  g_appStartTime = i64(time(nullptr));
  Heap_Init();
  if (Fio_InitBuffers() != 0) return 9;
  if (Lng_Init() != 0) return 14;
  Stime_StartStep("buffers");
  u32 code = App_LanguageCode(Lng_LoadFile(u"orba.lng", 1), 71);
  if (code) return code;
  code = App_LanguageCode(Lng_LoadFile(u"orba.lnv", 0), 74);
  if (code) return code;
  Stime_StartStep("language files");
  const int g = Gfx_Init();
  Stime_StartStep("pictures of zoom 1");
  if (g != GFX_INIT_OK && g != GFX_INIT_LOW_COLOUR) return u32(g) + 20;
  g_gfxLowColour = g == GFX_INIT_LOW_COLOUR;
  if (Spr_LoadTerrainMasks() != 0) return 23;
  Stime_StartStep("terrain masks");
  Vwin_ClearSlots();
  g_cursorsMissing = Cur_Init() == 2;
  Lng_LoadLetterClasses();
  Clk_Reset();
  Clk_ResetPhases();
  Clk_ResetRate();
  Disp_ResetDaylight();
  // The layout's modules in the table's order (model/laymod).
  code = Lay_InitModules();
  if (code) return code;
  Stime_StartStep("layout modules");
  // A catalogue that cannot be read leaves every sound silent; it never
  // stops the start.
  Snd_LoadCatalogue();
  if (!Help_Init()) return 8;
  Stime_StartStep("other modules");
  g_modulesReady = 1;
  return 0;
}

void App_ReportStartWarnings(void) {
  if (g_gfxLowColour) Msg_WarnId(APP_MSG_FEW_COLOURS, APP_TEXT_FEW_COLOURS);
  if (g_cursorsMissing) Msg_WarnId(APP_MSG_NO_CURSORS, APP_TEXT_NO_CURSORS);
}

void App_FreeModules(void) {
  // Also after a start-up that failed half-way: each free is safe on a module
  // that was never initialised.
  g_modulesReady = 0;
  Help_Exit();
  Fio_FreeBuffers();
  Spr_FreeTerrainMasks();
  Gfx_Free();
  Cur_Free();
  Lay_FreeModules();
  Lng_Exit();
  Heap_Exit();
}

void App_ReleaseAtExit(void) {
  // Freeing every picture, font and layout record one by one took most of
  // the exit; the settings and the layout are written before this.
  g_modulesReady = 0;
  Help_Exit();
  Fio_CloseFiles();
}

int App_ModulesReady(void) { return g_modulesReady; }

u32 App_SecondsRunning(void) {
  const i64 now = i64(time(nullptr));
  return now > g_appStartTime ? u32(now - g_appStartTime) : 0;
}

int App_ReportStartError(u32 code) {
  wch caption[128], body[512];
  App_StartErrorText(code, StartupLanguage, caption, 128, body, 512);
  App_PlatformStopBox(body, caption);
  App_FreeModules();
  return 1;
}

// ---------------------------------------------------------------- pacing

int App_LoopDrives(void) {
  if (!SimRunFlag) return 0;
  const i32 s = Clk_GetSpeed();
  return s == 20 || (ViaTimer && s >= 2);
}

// The clock fields that a tick changed: seconds (hidden at the fast speed
// steps), and with the minute the hours and the weekday.
static void App_PaintClockChanges(const SimClock& before) {
  const SimClock& now = g_simClock;
  if (now.second == before.second && now.minute == before.minute) return;
  if (!Clk_SecondsHidden() || now.minute != before.minute) {
    Clk_PaintSeconds(nullptr);
    Clk_PaintOverviewTitles();
    Clk_PaintClockWindow(nullptr);
  }
  if (now.minute == before.minute) return;
  Clk_PaintMinutes(nullptr);
  if (now.hour != before.hour) Clk_PaintHours(nullptr);
  if (now.weekday != before.weekday) Clk_PaintWeekday(nullptr);
}

// The labels, texts and marks the views' paint threads draw follow what the
// steps changed: built again at most every OVERLAY_REFRESH_MS, often enough
// for any frame rate, seldom enough at the fastest speeds.
enum { OVERLAY_REFRESH_MS = 10 };
static void App_RefreshOverlays(void) {
  static u32 last;
  const u32 now = Os_GetTickCount();
  if (now - last < OVERLAY_REFRESH_MS) return;
  last = now;
  Map_OverlayChanged(-1);
}

void App_IdleStep(void) {
  // A box opened by a step (auto-save, dispatcher) runs its own message loop,
  // where further ticks arrive; they must not step again underneath it.
  if (g_inIdleStep) return;
  g_inIdleStep = 1;
  u32 autoOptions;
  File_GetAutoSave(nullptr, &autoOptions);
  u64 at = Stime_Now();
  if (SimRunFlag) {
    const SimClock before = g_simClock;
    Clk_Tick();
    Stime_Add(STIME_TICK, at);
    at = Stime_Now();
    App_PaintClockChanges(before);
    if ((autoOptions & FILE_AUTO_SIMULATED) && g_simClock.second != before.second)
      AutoSaveCountdown = AutoSaveCountdown - 1;
    Stime_Add(STIME_CLOCK, at);
  }
  // One animation step of the multi-cell symbols for each 50 ms request
  // while the animation is on, one signal blink step for each pass that
  // finds the 100 ms count above 0.
  at = Stime_Now();
  if (g_appAnimationRequest) {
    g_appAnimationRequest = 0;
    if (Mcs_GetAnimationWord()) Mcs_AnimateTick();
  }
  Stime_Add(STIME_ANIMATION, at);
  at = Stime_Now();
  // Counts missed while the steps were held back are not made up.
  if (g_appBlinkCount) {
    g_appBlinkCount = 0;
    Sig_BlinkStep();
  }
  Stime_Add(STIME_BLINK, at);
  at = Stime_Now();
  if (AutoSaveCountdown < 1 && g_appModalDepth == 0) File_AutoSave();
  Stime_Add(STIME_AUTOSAVE, at);
  at = Stime_Now();
  if (Trn_FollowStep() && g_simSemaphore) Os_ReleaseSemaphore(g_simSemaphore, 1);
  if (g_appEdgeScrollBits) App_EdgeScroll(g_appEdgeScrollBits);
  Stime_Add(STIME_FOLLOW, at);
  at = Stime_Now();
  App_RefreshOverlays();
  Stime_Add(STIME_OVERLAYS, at);
  Stime_EndLoopPass();
  g_inIdleStep = 0;
}

int g_appLoopWaits;

int App_OnTick(void) {
  // Ticks arrive inside the boxes of start-up and after the modules are
  // freed; only a running program steps.
  if (!g_appRunning) return 0;
  if (App_LoopDrives()) {
    const int wake = g_appLoopWaits;
    g_appLoopWaits = 0;
    return wake;
  }
  App_AddElapsed(&g_stepBudget, &g_lastTick, Os_GetTickCount());
  while (g_stepBudget >= 1) {
    g_stepBudget -= 20;
    if (g_appModalDepth > 0 || g_appMenuOpen) return 0;
    const int n = App_PortionSteps(SimRunFlag, Clk_GetSpeed(), Clk_GetDelayFactor(), &g_speed1Acc);
    for (int k = 1; k <= n; ++k) {
      App_IdleStep();
      if (k % 5 == 0 && App_LookDue(&g_inputLook, Os_GetTickCount()) &&
          (g_inputLook.found = App_PlatformInputPending()) != 0) {
        g_stepBudget = 0;
        return 0;
      }
    }
  }
  return 0;
}

void App_ResetPacing(void) {
  g_stepBudget = 0;
  g_lastTick = 0;
  g_speed1Acc = 0;
  g_inputLook = AppLook{};
}
