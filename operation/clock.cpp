#include "operation/clock.h"

#include "operation/tprun.h"
#include "operation/pts.h"
#include "operation/sigtime.h"
#include "operation/trn.h"
#include "operation/trndepart.h"
#include "operation/trnretry.h"
#include "operation/trnsound.h"
#include "operation/trnstep.h"

// Tick phases: the retry list served next, the 10-tick counters of the retry
// lists and of the train sounds, the 40-tick counter of signal switching.
static i32 s_retryPhase, s_retryTicks, s_soundTicks, s_signalTicks;
static ClkHooks g_clkHooks;

void Clk_SetHooks(const ClkHooks* hooks) { g_clkHooks = hooks ? *hooks : ClkHooks{}; }

void Clk_SetLayoutScale(u32 scale) {
  Clk_StoreScale(scale);
  // A train's step interval is derived from the tick constant: a running
  // train would keep the old scale's pace until its speed next changed.
  TrnList_RecalcIntervals();
}

void Clk_ResetPhases(void) {
  s_retryPhase = s_retryTicks = s_soundTicks = s_signalTicks = 0;
  Clk_OpenDelayGate();
}

static void Clk_TestAlarm(void) {
  SimClock& c = g_simClock;
  if (c.hour != c.alarmHour || c.minute != c.alarmMinute) return;
  if (c.alarmWeekday != 0 && c.alarmWeekday != c.weekday) return;
  if (c.alarmRepeat == 0) {
    if (g_clkHooks.alarm) g_clkHooks.alarm();
  } else if (c.alarmRepeat > 0) {
    c.alarmRepeat--;
    if (g_clkHooks.alarmCounted) g_clkHooks.alarmCounted();
  }
}

static void Clk_Minute(void) {
  SimClock& c = g_simClock;
  c.elapsedMinutes++;
  c.second = 0;
  if (++c.minute >= 60) {
    c.minute = 0;
    if (++c.hour >= 24) {
      c.hour = 0;
      if (!c.weekdayFrozen) c.weekday = c.weekday >= 7 ? 1 : u8(c.weekday + 1);
    }
  }
  Trn_TimetableInsertions();
  Tp_CheckAll();
  Trn_TimetableDepartures();
  Sig_ClockStep();
  if (g_clkHooks.minute) g_clkHooks.minute();
  Pts_ClockHook();
  Clk_TestAlarm();
  if (g_clkHooks.markAlarms) g_clkHooks.markAlarms();
}

// The turnout controllers' reset times carry seconds, so they are looked at
// each second, not only in the minute's step.
static void Clk_Second(void) {
  TrnList_StepStopSoundList();
  TrnList_StepStopList();
  TrnList_StepReverseWaitList();
  if (++g_simClock.second >= 60) {
    Clk_Minute();
    return;
  }
  Tp_CheckAll();
  Sig_ClockStep();
  Pts_ClockHook();
}

void Clk_Tick(void) {
  if (Clk_DelayHolds()) return;
  if (++g_simClock.tick >= 100) {
    g_simClock.tick = 0;
    Clk_Second();
  }
  if (++s_retryTicks >= 10) {
    s_retryTicks = 0;
    Trn_ServeRetryList(s_retryPhase);
    s_retryPhase = s_retryPhase >= 9 ? 0 : s_retryPhase + 1;
  }
  if (++s_soundTicks >= 10) {
    s_soundTicks = 0;
    Trn_SoundStep();
  }
  if (++s_signalTicks >= 40) {
    s_signalTicks = 0;
    Sig_SwitchingStep();
  }
  Trn_StepAll();
}
