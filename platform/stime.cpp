/*
 * Measures how long the program's steps take, but only when built with ORBA_STEP_TIMES; otherwise
 * every function below is empty. Stime_StartStep prints each mark's offset from the first mark.
 * The main loop takes Stime_Now before a step and passes it to Stime_Add for that step's slot. It
 * calls Stime_EndLoopPass once per pass, which reports the slots and clears them.
 */
#include "platform/stime.h"

#ifdef ORBA_STEP_TIMES
#include <stdio.h>

#include "platform/os.h"

static u64 g_stimeFirst;
static u64 g_stimeSlots[STIME_SLOTS];
static u64 g_stimeSince;
static u32 g_stimePasses;

static const char* const kStimeNames[STIME_SLOTS] = {"tick",   "clock",    "animation", "blink",   "auto-save",
                                                     "follow", "overlays", "peek",      "messages"};

void Stime_StartStep(const char* name) {
  const u64 now = Os_GetMicroseconds();
  if (!g_stimeFirst) {
    g_stimeFirst = now;
    // The process age is printed as a negative offset, so creation shows before the first mark.
    fprintf(stderr, "step %8.1f ms  process created\n", -double(Os_GetProcessAge()) / 1000.0);
  }
  fprintf(stderr, "step %8.1f ms  %s\n", double(now - g_stimeFirst) / 1000.0, name);
  fflush(stderr);
}

u64 Stime_Now(void) { return Os_GetMicroseconds(); }

void Stime_Add(int slot, u64 since) {
  if (slot >= 0 && slot < STIME_SLOTS) g_stimeSlots[slot] += Os_GetMicroseconds() - since;
}

void Stime_EndLoopPass(void) {
  const u64 now = Os_GetMicroseconds();
  // The first pass only starts the window, so the first report comes ten seconds later.
  if (!g_stimeSince) g_stimeSince = now;
  ++g_stimePasses;
  const u64 wall = now - g_stimeSince;
  // 10000000 microseconds is ten seconds.
  if (wall < 10000000u) return;
  fprintf(stderr, "main loop: %u passes in %.1f s\n", g_stimePasses, double(wall) / 1e6);
  for (int i = 0; i < STIME_SLOTS; ++i) {
    fprintf(stderr, "  %-10s %9.1f ms %5.1f%%\n", kStimeNames[i], double(g_stimeSlots[i]) / 1000.0,
            100.0 * double(g_stimeSlots[i]) / double(wall));
    g_stimeSlots[i] = 0;
  }
  fflush(stderr);
  g_stimeSince = now;
  g_stimePasses = 0;
}
#else
// Without the option nothing is measured.
void Stime_StartStep(const char*) {}
// Returns 0, which Stime_Add ignores here.
u64 Stime_Now(void) { return 0; }
void Stime_Add(int, u64) {}
void Stime_EndLoopPass(void) {}
#endif
