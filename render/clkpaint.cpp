/*
 * Turns the simulated clock into the texts the clock painters draw, and places the overview title
 * box inside a menu bar. Seconds drop out of every text while Clk_SecondsHidden holds, which needs
 * the shell's run query installed first; until then the seconds always show.
 */
#include "render/clkpaint.h"

#include "operation/clock.h"
#include "platform/lng.h"
#include "platform/print.h"

// The run flag lives in the shell; the painters learn it through the speed
// hook the shell installs.
static int (*g_clkRunning)(void);

void Clk_SetRunningQuery(int (*running)(void)) { g_clkRunning = running; }

// Example: a running simulation at speed 15 hides the seconds; at speed 14, or when stopped, they
// show.
int Clk_SecondsHidden(void) { return g_clkRunning && g_clkRunning() && Clk_GetSpeed() >= 15; }

void Clk_WeekdayText(wch* buf, int size) {
  const wch* name = Lng_GetText(LNG_TEXT_WEEKDAY + g_simClock.weekday);
  wch three[4] = {0, 0, 0, 0};
  // Stops early at the end of a shorter name; the zeroed fourth slot ends the string.
  for (int i = 0; i < 3 && name[i]; ++i) three[i] = name[i];
  Fmt_Print(buf, size, u"%3s", three);
}

// The weekday and the time, with or without the seconds as they are shown.
static void Clk_FormatNow(wch* buf, int size, const wch* withSeconds, const wch* withoutSeconds) {
  wch day[8];
  Clk_WeekdayText(day, 8);
  const SimClock& c = g_simClock;
  if (Clk_SecondsHidden())
    Fmt_Print(buf, size, withoutSeconds, day, u32(c.hour), u32(c.minute));
  else
    Fmt_Print(buf, size, withSeconds, day, u32(c.hour), u32(c.minute), u32(c.second));
}

void Clk_ClockWindowText(wch* buf, int size) { Clk_FormatNow(buf, size, u"%s:%2u:%02u:%02u ", u"%s:%2u:%02u "); }

void Clk_OverviewTitleText(wch* buf, int size) { Clk_FormatNow(buf, size, u"%s:%2u:%02u:%02u", u"%s:%2u:%02u   "); }

int Clk_OverviewTitleBox(i32 barLeft, i32 barTop, i32 barRight, i32 barBottom, i32* x, i32* y, i32* w, i32* h) {
  const i32 bw = barRight - barLeft, bh = barBottom - barTop;
  // Example: a bar 30 high gives h 16 and y barTop + 7.
  if (bw < CLK_TITLE_WIDTH || bh < 8) return 0;
  *w = CLK_TITLE_WIDTH;
  *h = bh < CLK_TITLE_HEIGHT ? bh : CLK_TITLE_HEIGHT;
  *x = barRight - CLK_TITLE_WIDTH;
  *y = barTop + (bh - *h) / 2;
  return 1;
}

void Clk_PanelTimeText(wch* buf, int size, int* hourUnits) {
  const SimClock& c = g_simClock;
  wch hour[8];
  // The printed length is the hour's digit count, 1 for hour 5 and 2 for hour 17, where the
  // painter splits the text.
  const int n = Fmt_Print(hour, 8, u"%u", u32(c.hour));
  if (hourUnits) *hourUnits = n;
  if (Clk_SecondsHidden())
    Fmt_Print(buf, size, u"%s:%02u", hour, u32(c.minute));
  else
    Fmt_Print(buf, size, u"%s:%02u:%02u", hour, u32(c.minute), u32(c.second));
}
