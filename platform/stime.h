#pragma once
// Step times for measuring the program as it runs. Built with the option
// ORBA_STEP_TIMES, the start-up, the exit and a view's zoom print each step
// with the milliseconds since the first mark (the first mark also shows when
// the process was created, before it), and the main loop adds the
// time of each of its steps to a slot and prints the slots' totals and
// shares of the wall time every ten seconds, on standard error; without it
// every call returns at once.
#include "platform/types.h"

// The steps of a pass, then the main loop's look for waiting messages and
// the handling of the messages it takes between passes.
enum {
  STIME_TICK,
  STIME_CLOCK,
  STIME_ANIMATION,
  STIME_BLINK,
  STIME_AUTOSAVE,
  STIME_FOLLOW,
  STIME_OVERLAYS,
  STIME_PEEK,
  STIME_MESSAGES,
  STIME_SLOTS
};

void Stime_StartStep(const char* name);
u64 Stime_Now(void);
// Adds the time since `since` (from Stime_Now) to the slot.
void Stime_Add(int slot, u64 since);
// Counts one pass of the main loop; prints the slots every ten seconds.
void Stime_EndLoopPass(void);
