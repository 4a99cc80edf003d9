/*
 * Holds the simulated week clock, the speed step, the delay gate and the layout rate, and computes
 * the PackedWeekTime window tests. Clk_SetSpeed and Clk_DelayHolds share the speed step and the
 * countdown: a speed change clears the countdown so the next tick passes, and each passing call
 * reloads it. Clk_MatchWindow does the work behind every window test and the list overlap tests.
 * Clk_StoreScale and Clk_ResetRate keep TickConstant in step with the scale.
 */
#include "model/clkstate.h"

// Weekday 1, 0:00:00, tick 0, nothing elapsed, not frozen, alarm hour and minute 255 (none), any
// weekday, repeat 0; Clk_Reset restores the same values.
SimClock g_simClock = {1, 0, 0, 0, 0, 0, 0, 255, 255, 0, 0};
static i32 g_speedStep = CLK_SPEED_DEFAULT;

int ViaTimer;
static i32 s_delayFactor = CLK_DELAY_DEFAULT;
// Calls still to hold back before one passes the gate; 0 lets the next call through, and that call
// reloads it.
static u32 s_delayCountdown;

// The painter of the clock fields (render/clkpaint), installed by start-up.
static void (*s_speedRepaint)(void);

void Clk_SetSpeedRepaint(void (*repaint)(void)) { s_speedRepaint = repaint; }

static void Clk_ResetDelayCountdown(void) {
  if (ViaTimer) s_delayCountdown = 0;
}

void Clk_Reset(void) { g_simClock = SimClock{1, 0, 0, 0, 0, 0, 0, 255, 255, 0, 0}; }

int Clk_SetSpeed(i32 step) {
  i32 s = g_speedStep;
  if (step == -1) {
    if (s < CLK_SPEED_MAX) ++s;
  } else if (step == -2) {
    if (s > 1) --s;
  } else if (step == -3) {
    s = CLK_SPEED_DEFAULT;
  } else if (step >= 1 && step <= CLK_SPEED_MAX) {
    s = step;
  } else {
    return 1;
  }
  g_speedStep = s;
  Clk_ResetDelayCountdown();
  // The default of a new layout is painted with the rest of the layout.
  if (step != -3 && s_speedRepaint) s_speedRepaint();
  return 0;
}

i32 Clk_GetSpeed(void) { return g_speedStep; }

PackedWeekTime Clk_Now(void) {
  const SimClock& c = g_simClock;
  // A weekday outside 1..7 is read as 1, so the top byte holds exactly one bit.
  const int day = (c.weekday >= 1 && c.weekday <= 7) ? c.weekday : 1;
  return (1u << (day - 1)) << 24 | u32(c.hour) << 16 | u32(c.minute) << 8 | c.second;
}

u32 Clk_FirstWeekdayBit(u32 mask) {
  for (u32 b = 1; b <= 64; b <<= 1)
    if (mask & b) return b;
  return 0;
}

static int Clk_DayNumberOfBit(u32 bit) {
  for (int d = 1; d <= 7; ++d)
    if (bit & (1u << (d - 1))) return d;
  return 0;
}

PackedWeekTime Clk_MatchWindow(PackedWeekTime t, PackedWeekTime from, PackedWeekTime to) {
  const u32 fromMask = (from >> 24) & 0x7F;
  const u32 tMask = (t >> 24) & 0x7F;
  const u32 tTime = t & 0xFFFFFF;
  const u32 fromTime = from & 0xFFFFFF;
  const u32 toTime = to & 0xFFFFFF;
  // With every day on either side only the times count, and the result carries weekday 1 when from
  // is every day, else from's first day.
  if (fromMask == 127 || tMask == 127) {
    // A window whose end time is not after its start wraps past midnight; equal times cover the
    // whole day, since every tTime is either >= fromTime or < toTime.
    const bool inside = fromTime < toTime ? (fromTime <= tTime && tTime < toTime) : (tTime >= fromTime || tTime < toTime);
    if (!inside) return 0;
    return fromMask == 127 ? (1u << 24 | tTime) : (Clk_FirstWeekdayBit(fromMask) << 24 | tTime);
  }
  if (fromMask == 0) return 0;
  const u32 toMask = (to >> 24) & 0x7F;
  const int fixedEndDay = toMask ? Clk_DayNumberOfBit(Clk_FirstWeekdayBit(toMask)) : 0;
  // Week positions with the weekday number in the top byte compare as plain
  // integers.
  for (int d = 1; d <= 7; ++d) {
    if (!(fromMask & (1u << (d - 1)))) continue;
    const i32 start = i32(u32(d) << 24 | fromTime);
    int endDay = fixedEndDay;
    // Example: from day 1 at 22:00, to 02:00 without a day, t on day 2 at 01:00: the window ends
    // on day 2 at 02:00, and t's position lies between start and end, so day 2's bit is returned.
    if (!endDay) endDay = fromTime < toTime ? d : (d == 7 ? 1 : d + 1);
    const i32 end = i32(u32(endDay) << 24 | toTime);
    for (int e = 1; e <= 7; ++e) {
      if (!(tMask & (1u << (e - 1)))) continue;
      const i32 pos = i32(u32(e) << 24 | tTime);
      const bool inside = start >= end ? (pos >= start || pos < end) : (start <= pos && pos < end);
      if (inside) return (1u << (e - 1)) << 24 | tTime;
    }
  }
  return 0;
}

int Clk_InWindow(PackedWeekTime t, PackedWeekTime from, PackedWeekTime to) {
  return Clk_MatchWindow(t, from, to) != 0 ? 1 : 0;
}

int Clk_NowInWindow(PackedWeekTime from, PackedWeekTime to) { return Clk_InWindow(Clk_Now(), from, to); }

PackedWeekTime Clk_InWindowFromNow(PackedWeekTime t, PackedWeekTime to) { return Clk_MatchWindow(t, Clk_Now(), to); }

int Clk_WindowOverlapsList(PackedWeekTime from, PackedWeekTime to, const u32* list, i32 n) {
  for (i32 i = 0; i < n; ++i) {
    const u32 a = list[2 * i], b = list[2 * i + 1];
    if (Clk_InWindow(a, from, to)) return 1;
    // A pair that ends exactly at from's time only touches the window, so it does not count.
    if (Clk_InWindow(b, from, to) && (b & 0xFFFFFF) != (from & 0xFFFFFF)) return 1;
    if (Clk_InWindow(from, a, b)) return 1;
  }
  return 0;
}

int Clk_ListsOverlap(const u32* listA, i32 nA, const u32* listB, i32 nB) {
  for (i32 i = 0; i < nA; ++i)
    if (Clk_WindowOverlapsList(listA[2 * i], listA[2 * i + 1], listB, nB)) return 1;
  return 0;
}

SimRateSettings g_simRate = {CLK_SCALE_DEFAULT, {0, 0, 64, 64, 16, 16}, 0};
u32 TickConstant = CLK_TICK_NUMERATOR / CLK_SCALE_DEFAULT;

void Clk_ResetRate(void) {
  g_simRate = SimRateSettings{CLK_SCALE_DEFAULT, {0, 0, 64, 64, 16, 16}, 0};
  TickConstant = CLK_TICK_NUMERATOR / CLK_SCALE_DEFAULT;
}

void Clk_StoreScale(u32 scale) {
  if (scale == 0) scale = CLK_SCALE_DEFAULT;
  g_simRate.scale = scale;
  // Example: scale 64 gives 450000000 / 64 = 7031250.
  TickConstant = CLK_TICK_NUMERATOR / scale;
}

// ---------------------------------------------------------------- delay gate

static const u16 kDelayTable[CLK_SPEED_MAX + 1] = {0,  0,  570, 480, 400, 330, 270, 220, 180, 145, 125,
                                                   90, 70, 55,  40,  30,  22,  15,  10,  5,   0};

u32 Clk_DelayTableValue(i32 step) { return (step >= 2 && step <= 19) ? kDelayTable[step] : 0; }

int Clk_SetDelayFactor(i32 f) {
  if (f == -1) f = CLK_DELAY_DEFAULT;
  else if (f < 1 || f > CLK_DELAY_MAX) return 1;
  s_delayFactor = f;
  return 0;
}

i32 Clk_GetDelayFactor(void) { return s_delayFactor; }

void Clk_SetAlarm(u8 hour, u8 minute, u8 weekday, i32 repeat) {
  g_simClock.alarmHour = hour;
  g_simClock.alarmMinute = minute;
  g_simClock.alarmWeekday = weekday;
  g_simClock.alarmRepeat = repeat;
}

u32 Clk_DayNumber(void) {
  const SimClock& c = g_simClock;
  // A simulation that began in the middle of a day has counted fewer minutes
  // than today's: that is still day 0, not a wrapped count.
  const u32 today = u32(c.hour) * 60 + c.minute;
  // Example: at 10:30 today is 630 minutes; 3510 elapsed gives (3510 - 630) / 1440 = 2, while 200
  // elapsed gives 0.
  return c.elapsedMinutes < today ? 0 : (c.elapsedMinutes - today) / 1440;
}

int Clk_DelayHolds(void) {
  if (!ViaTimer || g_speedStep < 2 || g_speedStep > 19) return 0;
  if (s_delayCountdown) {
    s_delayCountdown--;
    return 1;
  }
  // Example: step 15 (table value 30) with the default factor 450 reloads 13500, so the next 13500
  // calls are held.
  s_delayCountdown = kDelayTable[g_speedStep] * u32(s_delayFactor);
  return 0;
}

void Clk_OpenDelayGate(void) { s_delayCountdown = 0; }
