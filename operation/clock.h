// What a tick of the simulation clock drives (model/clkstate holds the clock's
// state and arithmetic).
//
// Clk_Tick is one SimTick: it drives, in a fixed order, the count-down
// lists, the per-minute timetables, the alarm, the retry lists and the
// stepping of the moving trains. Owns the tick phase counters and the
// clock's hooks. Plain state on the main thread.
#pragma once
#include "model/clkstate.h"

// One SimTick (a hundredth of a simulated second), or one call held back by
// the delay gate. Order: the gate; the tick counter and, at each full second,
// the count-down lists and the second: below 60 the timetable points' and
// the signals' second steps and the turnout controllers' reset times
// (Pts_ClockHook); at each full minute the timetable insertions, the
// timetable points, the departures, the signals' step, the minute hook (the
// daylight phase), Pts_ClockHook, the alarm and then the position marks'
// alarms; every 10 ticks one retry list; then the moving trains.
void Clk_Tick(void);
// Back to the tick phases of a fresh start (retry phase 0, counters 0,
// delay countdown 0). A load keeps the phases; tests and start-up use it.
void Clk_ResetPhases(void);

// ---------------------------------------------------------------- hooks
// What the clock tells the layers above it, installed by start-up
// (shell/wire): each simulated minute, after the timetable insertions and
// departures and before the alarm test (the daylight phase follows the
// clock there); the alarm firing; an alarm passed by its repeat count (the
// count shown changes); and, after the alarm test, the minute test of the
// position marks' alarms. Without hooks nothing happens.
struct ClkHooks {
  void (*minute)(void);
  void (*alarm)(void);
  void (*alarmCounted)(void);
  void (*markAlarms)(void);
};
// Copies the hooks; null or a null member: that call does nothing.
void Clk_SetHooks(const ClkHooks* hooks);

// ---------------------------------------------------------------- layout rate
// Stores the scale, recomputes TickConstant and every train's step
// interval (TrnList_RecalcIntervals). A scale of 0 cannot divide:
// it becomes the default 64.
void Clk_SetLayoutScale(u32 scale);
