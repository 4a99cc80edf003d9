/*
 * Keeps the position marks with their weekly alarms, the home place, the marked box with its level
 * mode and shown state, and each view's back and forward history of cursor places. The box is
 * stored as two corners in the order they were set; readers get it sorted, and every change is
 * mirrored into g_sprBox before cells are redrawn. A visible box change redraws only the edges it
 * touches, hidden at the old place and then shown at the new one. Region moves and scales carry
 * the marks and the home place along with the content.
 */
#include "shell/marks.h"

#include "model/region.h"
#include "operation/clock.h"
#include "platform/lng.h"
#include "platform/print.h"
#include "platform/str.h"
#include "render/compose.h"
#include "render/map.h"
#include "shell/ewin.h"
#include "shell/vwin.h"

static PositionMark g_marks[MARK_COUNT];
static i32 g_homeX = 1024, g_homeY = 1024, g_homeLevel = 0;
// Corners as set: x1, y1, level1, x2, y2, level2.
static i32 g_sel[6] = {MARK_CLEAR_XY, MARK_CLEAR_XY, 0, MARK_CLEAR_XY, MARK_CLEAR_XY, 0};
// SyncDrawnBox copies this to g_sprBox.shown, so it must be set before a redraw that is meant to
// show or hide the box.
static int g_selShown;
static int g_selLevelMode = EWIN_SEL_LEVEL_STORED;
// Set while Back or Forward moves the cursor, so that Ewin_HistoryPush adds nothing for that move.
static int g_historySuppressed;
static EwinAlarmHooks g_alarmHooks;

// Takes i64 so that a coordinate plus a move, or a scaled offset, is clamped before it can
// overflow i32.
static i32 Marks_Clamp(i64 v, i64 lo, i64 hi) { return i32(v < lo ? lo : v > hi ? hi : v); }
static i32 Min(i32 a, i32 b) { return a < b ? a : b; }
static i32 Max(i32 a, i32 b) { return a > b ? a : b; }

// ---------------------------------------------------------------- marks

void Ewin_ClearMarks(void) {
  for (PositionMark& m : g_marks) {
    m.x = m.y = MARK_CLEAR_XY;
    m.level = 0;
    m.alarm = 0;
    m.name[0] = 0;
  }
}

int Ewin_GetMark(int index, i32* x, i32* y, PackedWeekTime* alarm, wch* name, i32* level) {
  // An out-of-range index gives 1 and leaves every output untouched; null outputs are skipped.
  if (index < 0 || index >= MARK_COUNT) return 1;
  const PositionMark& m = g_marks[index];
  if (x) *x = m.x;
  if (y) *y = m.y;
  if (level) *level = m.level;
  if (alarm) *alarm = m.alarm;
  if (name) Str_Copy(name, m.name);
  return 0;
}

int Ewin_SetMark(int index, i32 x, i32 y, PackedWeekTime alarm, const wch* name, i32 level) {
  if (index < 0 || index >= MARK_COUNT) return 1;
  PositionMark& m = g_marks[index];
  m.x = x;
  m.y = y;
  m.level = level;
  m.alarm = alarm;
  // A null name keeps the old name. The count stops after MARK_NAME_MAX + 1 characters, so a
  // longer name is never read to its end and also keeps the old name, while the place and alarm
  // are still set and 0 is returned.
  if (name) {
    i32 n = 0;
    while (n <= MARK_NAME_MAX && name[n]) ++n;
    if (n <= MARK_NAME_MAX) Str_Copy(m.name, name);
  }
  return 0;
}

// The inside test of a region: the box's corners in any order, inclusive.
static int InBox(const i32 b[6], i32 x, i32 y, i32 level) {
  return x >= Min(b[0], b[3]) && x <= Max(b[0], b[3]) && y >= Min(b[1], b[4]) && y <= Max(b[1], b[4]) &&
         level >= Min(b[2], b[5]) && level <= Max(b[2], b[5]);
}

static void MovePlace(const i32 box[6], i32 dx, i32 dy, i32 dz, i32* x, i32* y, i32* level) {
  // The inside test uses the place before the move; x and y are then clamped to 0..32767 and the
  // level to -4..0.
  if (!InBox(box, *x, *y, *level)) return;
  *x = Marks_Clamp(i64(*x) + dx, 0, 32767);
  *y = Marks_Clamp(i64(*y) + dy, 0, 32767);
  *level = Marks_Clamp(i64(*level) + dz, -4, 0);
}

static void ScalePlace(const i32 box[6], const i32 origin[2], const i32 num[2], const i32 den[2], i32* x, i32* y,
                       i32 level) {
  // Scales the offset from origin with integer division: origin 100, x 110 and 3/2 give 10 * 3 / 2
  // + 100 = 115. den must be nonzero, and the level stays as it is.
  if (!InBox(box, *x, *y, level)) return;
  *x = Marks_Clamp((i64(*x) - origin[0]) * num[0] / den[0] + origin[0], 0, 32767);
  *y = Marks_Clamp((i64(*y) - origin[1]) * num[1] / den[1] + origin[1], 0, 32767);
}

void Ewin_MoveMarksInBox(const i32 box[6], i32 dx, i32 dy, i32 dz) {
  for (PositionMark& m : g_marks) MovePlace(box, dx, dy, dz, &m.x, &m.y, &m.level);
}

void Ewin_ScaleMarksInBox(const i32 box[6], const i32 origin[2], const i32 num[2], const i32 den[2]) {
  if (den[0] == 0 || den[1] == 0) return;
  for (PositionMark& m : g_marks) ScalePlace(box, origin, num, den, &m.x, &m.y, m.level);
}

int Ewin_MarkAlarmDue(PackedWeekTime alarm, int weekday, int hour, int minute) {
  // The top byte is a weekday mask, with bit weekday - 1 for weekdays 1..8, and mask 0 means no
  // alarm. Bits 16..23 hold the hour and bits 8..15 the minute. Alarm 0x050E1E00 is due on
  // weekdays 1 and 3 at hour 14, minute 30.
  const u32 mask = alarm >> 24;
  if (mask == 0 || weekday < 1 || weekday > 8 || !(mask & (1u << (weekday - 1)))) return 0;
  return int((alarm >> 16) & 0xFF) == hour && int((alarm >> 8) & 0xFF) == minute;
}

void Ewin_SetAlarmHooks(const EwinAlarmHooks* hooks) { g_alarmHooks = hooks ? *hooks : EwinAlarmHooks{}; }

enum { EWIN_ALARM_OPEN_MARKS = 120 };

int Ewin_CheckMarkAlarms(void) {
  int fired = 0;
  // Each due mark stops the run, opens a view through the hook when none is active, centres the
  // active view on the mark and shows its text. fired counts due marks even when no show hook is
  // set.
  for (int i = 0; i < MARK_COUNT; ++i) {
    const PositionMark& m = g_marks[i];
    if (!Ewin_MarkAlarmDue(m.alarm, g_simClock.weekday, g_simClock.hour, g_simClock.minute)) continue;
    ++fired;
    Ewin_RunStop(EWIN_RUN_STOP);
    if ((g_activeViewSlot < 0 || !g_mapViews[g_activeViewSlot].window) && g_alarmHooks.openView)
      g_alarmHooks.openView();
    Ewin_CentreOnCell(g_activeViewSlot, m.x, m.y, m.level);
    wch text[200];
    Fmt_Print(text, 200, u"%s%u %s", Lng_GetText(MARK_TEXT_ALARM), u32(i), m.name);
    if (!g_alarmHooks.show) continue;
    // A show answer of 120 opens the marks list and then shows the same text again.
    while (g_alarmHooks.show(text) == EWIN_ALARM_OPEN_MARKS)
      if (g_alarmHooks.openMarks) g_alarmHooks.openMarks();
  }
  return fired;
}

void Ewin_GetHome(i32* x, i32* y, i32* level) {
  if (x) *x = g_homeX;
  if (y) *y = g_homeY;
  if (level) *level = g_homeLevel;
}

void Ewin_SetHome(i32 x, i32 y, i32 level) {
  g_homeX = x;
  g_homeY = y;
  g_homeLevel = level;
}

// ---------------------------------------------------------------- marked box

void Ewin_GetSelection(i32* x1, i32* y1, i32* level1, i32* level2, i32* y2, i32* x2) {
  if (x1) *x1 = g_sel[0];
  if (y1) *y1 = g_sel[1];
  if (level1) *level1 = g_sel[2];
  if (x2) *x2 = g_sel[3];
  if (y2) *y2 = g_sel[4];
  if (level2) *level2 = g_sel[5];
}

// The level the box lies on in level mode 0.
static i32 CursorLevel(void) {
  const int v = g_activeViewSlot;
  return v >= 0 && v < MAP_VIEWS && g_mapViews[v].window ? g_mapViews[v].level : 0;
}

int Ewin_GetSelectionBox(i32* minX, i32* minY, i32* minLevel, i32* maxLevel, i32* maxY, i32* maxX) {
  // The level range follows the mode: the active view's level for the cursor mode, -4..0 for all
  // levels, and otherwise the stored corners sorted. Corners at x 50 and 10 give minX 10 and maxX
  // 50.
  i32 lo = Min(g_sel[2], g_sel[5]), hi = Max(g_sel[2], g_sel[5]);
  if (g_selLevelMode == EWIN_SEL_LEVEL_CURSOR) lo = hi = CursorLevel();
  else if (g_selLevelMode == EWIN_SEL_LEVEL_ALL) lo = -4, hi = 0;
  if (minX) *minX = Min(g_sel[0], g_sel[3]);
  if (minY) *minY = Min(g_sel[1], g_sel[4]);
  if (maxX) *maxX = Max(g_sel[0], g_sel[3]);
  if (maxY) *maxY = Max(g_sel[1], g_sel[4]);
  if (minLevel) *minLevel = lo;
  if (maxLevel) *maxLevel = hi;
  return g_selLevelMode;
}

// The compositor's copy of the box as it is to be drawn now.
static void SyncDrawnBox(void) {
  SprBox& b = g_sprBox;
  b.shown = g_selShown;
  Ewin_GetSelectionBox(&b.x1, &b.y1, &b.level1, &b.level2, &b.y2, &b.x2);
}

void Ewin_RedrawSelectionEdges(int edges) {
  // Syncs first so the compositor draws with the current shown state and level range. It then
  // redraws every level of that range, including the row below and the column right of the box
  // with mask 3; cells past 32767, which x2 + 1 or y2 + 1 can reach, are skipped.
  SyncDrawnBox();
  const i32 x1 = Min(g_sel[0], g_sel[3]), x2 = Max(g_sel[0], g_sel[3]);
  const i32 y1 = Min(g_sel[1], g_sel[4]), y2 = Max(g_sel[1], g_sel[4]);
  const i32 lo = g_sprBox.level1, hi = g_sprBox.level2;
  auto cell = [](i32 x, i32 y, i32 level, int mask) {
    if (x <= 32767 && y <= 32767) Map_RedrawCell(x, y, level, mask);
  };
  for (i32 level = lo; level <= hi; ++level) {
    if (edges & EWIN_EDGE_TOP) {
      for (i32 x = x1; x <= x2; ++x) cell(x, y1, level, MAP_REDRAW_ALL);
      cell(x2 + 1, y1, level, 3);
    }
    if (edges & EWIN_EDGE_BOTTOM) {
      for (i32 x = x1; x <= x2; ++x) {
        cell(x, y2, level, MAP_REDRAW_OVERVIEW);
        cell(x, y2 + 1, level, 3);
      }
      cell(x2 + 1, y2 + 1, level, 3);
    }
    if (edges & EWIN_EDGE_LEFT) {
      for (i32 y = y1; y <= y2; ++y) cell(x1, y, level, MAP_REDRAW_ALL);
      cell(x1, y2 + 1, level, 3);
    }
    if (edges & EWIN_EDGE_RIGHT) {
      for (i32 y = y1; y <= y2; ++y) {
        cell(x2, y, level, MAP_REDRAW_OVERVIEW);
        cell(x2 + 1, y, level, 3);
      }
      cell(x2 + 1, y2 + 1, level, 3);
    }
  }
}

int Ewin_SelectionEdgeMask(const i32 o[6], const i32 n[6]) {
  if (o[2] != n[2] || o[5] != n[5]) return EWIN_EDGES_ALL;
  int mask = 0;
  // A changed x corner redraws bits 1 and 2 plus the edge it was on and the edge it is on now: 4
  // for the smaller x, 8 for the larger. y corners redraw 4 and 8 plus 1 or 2 the same way. Old x1
  // 10 and x2 20 with new x1 30 give 7 | 8 = 15.
  if (o[0] != n[0]) mask |= (o[0] > o[3] ? 11 : 7) | (n[0] > n[3] ? 8 : 4);
  if (o[1] != n[1]) mask |= (o[1] > o[4] ? 14 : 13) | (n[1] > n[4] ? 2 : 1);
  if (o[3] != n[3]) mask |= (o[0] > o[3] ? 7 : 11) | (n[0] > n[3] ? 4 : 8);
  if (o[4] != n[4]) mask |= (o[1] > o[4] ? 13 : 14) | (n[1] > n[4] ? 1 : 2);
  return mask;
}

static int Marks_InGrid(i32 v) { return v >= 0 && v <= 32767; }
static int InLevels(i32 v) { return v >= -4 && v <= 0; }

int Ewin_SetSelection(i32 x1, i32 y1, i32 level1, int repaint, i32 level2, i32 y2, i32 x2) {
  const i32 n[6] = {x1, y1, level1, x2, y2, level2};
  int same = 1;
  for (int k = 0; k < 6; ++k) same &= n[k] == g_sel[k];
  // Identical corners return 1 before the range check, so repaint only makes the box shown.
  if (same) {
    if (repaint) Ewin_SelectionShown(EWIN_SEL_SHOW);
    return 1;
  }
  if (!Marks_InGrid(x1) || !Marks_InGrid(y1) || !Marks_InGrid(x2) || !Marks_InGrid(y2) || !InLevels(level1) || !InLevels(level2)) return 2;
  const int mask = Ewin_SelectionEdgeMask(g_sel, n);
  const int wasShown = g_selShown;
  // A visible box is redrawn hidden along the touched edges at the old place, then shown at the
  // new place. A hidden box is shown with a full redraw, and without repaint nothing is redrawn.
  if (repaint && wasShown) {
    g_selShown = 0;
    Ewin_RedrawSelectionEdges(mask);
  }
  for (int k = 0; k < 6; ++k) g_sel[k] = n[k];
  SyncDrawnBox();
  if (repaint) {
    if (wasShown) {
      g_selShown = 1;
      Ewin_RedrawSelectionEdges(mask);
    } else {
      Ewin_SelectionShown(EWIN_SEL_SHOW);
    }
  }
  return 0;
}

int Ewin_SetSelectionLevelMode(int mode, int repaint) {
  if (mode < EWIN_SEL_LEVEL_CURSOR || mode > EWIN_SEL_LEVEL_STORED) return 2;
  if (mode == g_selLevelMode) {
    if (repaint) Ewin_SelectionShown(EWIN_SEL_SHOW);
    return 1;
  }
  // The level range changes with the mode, so all edges are redrawn hidden under the old mode and
  // shown under the new one.
  if (repaint && g_selShown) {
    g_selShown = 0;
    Ewin_RedrawSelectionEdges(EWIN_EDGES_ALL);
    g_selLevelMode = mode;
    g_selShown = 1;
    Ewin_RedrawSelectionEdges(EWIN_EDGES_ALL);
    return 0;
  }
  g_selLevelMode = mode;
  SyncDrawnBox();
  if (repaint) Ewin_SelectionShown(EWIN_SEL_SHOW);
  return 0;
}

int Ewin_SelectionShown(int op) {
  int shown = g_selShown;
  switch (op) {
    case EWIN_SEL_HIDE: shown = 0; break;
    case EWIN_SEL_SHOW: shown = 1; break;
    case EWIN_SEL_TOGGLE: shown = !shown; break;
    // The quiet ops set the state and sync g_sprBox without redrawing or painting the indicators;
    // unknown ops only report the state.
    case EWIN_SEL_CLEAR_QUIET: g_selShown = 0; SyncDrawnBox(); return 0;
    case EWIN_SEL_SET_QUIET:
    case EWIN_SEL_SHOW_QUIET: g_selShown = 1; SyncDrawnBox(); return 1;
    default: return g_selShown;
  }
  if (shown != g_selShown) {
    g_selShown = shown;
    Ewin_PaintModeIndicators(nullptr);
    Ewin_RedrawSelectionEdges(EWIN_EDGES_ALL);
  }
  return g_selShown;
}

// ---------------------------------------------------------------- view history

static VwinSlot* HistoryOf(int slot) {
  if (slot < 0 || slot >= VWIN_SLOTS || !g_vwinSlots[slot].history) return nullptr;
  return &g_vwinSlots[slot];
}

void Ewin_HistoryPush(int slot) {
  VwinSlot* s = HistoryOf(slot);
  if (g_historySuppressed || !s) return;
  const MapView& m = g_mapViews[slot];
  // The history is flat triples of x, y and level. historyCount[0] is the current position and
  // historyCount[1] the end of what Forward can reach.
  i32& index = s->historyCount[0];
  u32* h = s->history;
  // The current place is not pushed again when it equals the last pushed triple.
  if (index >= 3 && i32(h[index - 3]) == m.cursorX && i32(h[index - 2]) == m.cursorY && i32(h[index - 1]) == m.level)
    return;
  // When the buffer is full, the oldest triple is dropped and the rest shift down three words; the
  // push then ends the forward range.
  while (index + 3 > VWIN_HISTORY_WORDS) {
    for (i32 k = 3; k < index; ++k) h[k - 3] = h[k];
    index -= 3;
  }
  h[index] = u32(m.cursorX);
  h[index + 1] = u32(m.cursorY);
  h[index + 2] = u32(m.level);
  index += 3;
  s->historyCount[1] = index;
}

int Ewin_HistoryCanBack(int slot) {
  const VwinSlot* s = HistoryOf(slot);
  return s && s->historyCount[0] > 0;
}

int Ewin_HistoryCanForward(int slot) {
  const VwinSlot* s = HistoryOf(slot);
  return s && s->historyCount[0] < s->historyCount[1];
}

// The cursor to (x, y, level): a single step when the target lies one cell
// straight beside it on the same level, else centred.
static void HistoryGo(int slot, i32 x, i32 y, i32 level) {
  const MapView& m = g_mapViews[slot];
  const i32 dx = x - m.cursorX, dy = y - m.cursorY;
  const int adjacent = level == m.level && m.mode != MAP_MODE_OVERVIEW &&
                       ((dy == 0 && (dx == 1 || dx == -1)) || (dx == 0 && (dy == 1 || dy == -1)));
  if (adjacent)
    Ewin_CursorStep(slot, dx, dy);
  else
    Ewin_CentreOnCell(slot, x, y, level);
}

static int ActiveHistorySlot(void) {
  const int v = g_activeViewSlot;
  return v >= 0 && v < MAP_VIEWS && g_mapViews[v].window && HistoryOf(v) ? v : -1;
}

void Ewin_HistoryBack(void) {
  const int v = ActiveHistorySlot();
  if (v < 0 || !Ewin_HistoryCanBack(v)) return;
  VwinSlot& s = g_vwinSlots[v];
  const MapView& m = g_mapViews[v];
  g_historySuppressed = 1;
  // Back swaps entries: it reads the stored place and writes the current cursor in its stead. With
  // A and B stored at position 6 and the cursor at C, Back goes to B and leaves A, C at position
  // 3; Forward then goes to C.
  s.historyCount[0] -= 3;
  u32* e = s.history + s.historyCount[0];
  const i32 x = i32(e[0]), y = i32(e[1]), level = i32(e[2]);
  e[0] = u32(m.cursorX);
  e[1] = u32(m.cursorY);
  e[2] = u32(m.level);
  HistoryGo(v, x, y, level);
  g_historySuppressed = 0;
}

void Ewin_HistoryForward(void) {
  const int v = ActiveHistorySlot();
  if (v < 0 || !Ewin_HistoryCanForward(v)) return;
  VwinSlot& s = g_vwinSlots[v];
  g_historySuppressed = 1;
  const u32* e = s.history + s.historyCount[0];
  s.historyCount[0] += 3;
  HistoryGo(v, i32(e[0]), i32(e[1]), i32(e[2]));
  g_historySuppressed = 0;
}

void Ewin_HistoryClear(void) { Vwin_ResetActiveSlotState(); }

// ---------------------------------------------------------------- region operations

static int Ewin_RegionMoveMarks(const RegionBox* b, i32 dx, i32 dy, i32 dlevel) {
  const i32 box[6] = {b->x1, b->y1, b->level1, b->x2, b->y2, b->level2};
  Ewin_MoveMarksInBox(box, dx, dy, dlevel);
  // The remembered cursor is saved with the layout: it stays on what it
  // pointed at.
  MovePlace(box, dx, dy, dlevel, &g_homeX, &g_homeY, &g_homeLevel);
  return 0;
}

static int Ewin_RegionScaleMarks(const RegionBox* b, const RegionScale* k) {
  const i32 box[6] = {b->x1, b->y1, b->level1, b->x2, b->y2, b->level2};
  const i32 origin[2] = {b->x1, b->y1}, mul[2] = {k->mulX, k->mulY}, div[2] = {k->divX, k->divY};
  Ewin_ScaleMarksInBox(box, origin, mul, div);
  // Ewin_ScaleMarksInBox checks the divisors itself, so the home place needs the same check before
  // ScalePlace divides.
  if (div[0] && div[1]) ScalePlace(box, origin, mul, div, &g_homeX, &g_homeY, g_homeLevel);
  return 0;
}

const RegionOps* Ewin_MarksRegionOps(void) {
  // Only the move and scale entries are set; the other entries are null or 0.
  static const RegionOps ops = {nullptr, 0, nullptr, Ewin_RegionMoveMarks, Ewin_RegionScaleMarks, nullptr};
  return &ops;
}
