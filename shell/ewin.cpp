/*
 * Holds the editor's process-wide switches, moves each view slot's cell cursor and scrolls the
 * view around it, paints the control panel's coordinate and mode-indicator fields, and sorts cell
 * codes into classes. A cursor move looks up the slot with Ewin_View, pushes the slot's history,
 * then changes the MapView's cursor, origin or level. Ewin_AfterMove then marks the view dirty,
 * rebuilds its overlay, updates the scroll bars and, for the active slot, the coordinate field.
 * Moves that change the origin or level also revalidate and redraw the view. Panel texts are built
 * here and drawn by Ewin_PlatformDrawField; each indicator pairs a field with a language text
 * whose characters stand for on and off.
 */
#include "shell/ewin.h"

#include "model/mcs.h"
#include "operation/clock.h"
#include "operation/snd.h"
#include "operation/trnfollow.h"
#include "platform/lng.h"
#include "platform/print.h"
#include "platform/str.h"
#include "render/clkpaint.h"
#include "render/compose.h"
#include "render/bgp.h"
#include "render/daylight.h"
#include "render/disp.h"
#include "render/map.h"
#include "render/overlay.h"
#include "render/ovw.h"
#include "resources/resid.h"
#include "shell/marks.h"
#include "shell/menu.h"
#include "shell/vwin.h"

int SimRunFlag;
static int g_layoutModified;
static int g_warnOverwrite = 1;
static int g_codeListMode;
static int g_placeOverTrains;
static i32 g_jumpX = 64, g_jumpY = 64;
static void (*g_alarmFieldPainter)(void* dc);

// ---------------------------------------------------------------- states

void Ewin_SetModified(void) {
  // Only a real change retitles the windows, so repeated edits cost nothing.
  if (g_layoutModified) return;
  g_layoutModified = 1;
  Menu_SetWindowTitles(-1);
}

void Ewin_ClearModified(void) {
  if (!g_layoutModified) return;
  g_layoutModified = 0;
  Menu_SetWindowTitles(-1);
}

int Ewin_IsModified(void) { return g_layoutModified; }

// The shown flag is saved with the layout, so flipping it is an edit.
void Ewin_ToggleBackgroundShown(void) {
  Bgp_SetShown(!Bgp_IsShown());
  Ewin_SetModified();
  Map_InvalidateViews(MAP_INVALIDATE_VIEWS);
}

// The run command's text and check mark follow the run flag in every view.
static void Ewin_ShowRunState(void) {
  Menu_Check(CMD_RUN_TOGGLE, MENU_ALL_SLOTS, SimRunFlag);
  Menu_SetItemText(MENU_ALL_SLOTS_TEXT, MENU_PATH_OPERATION, CMD_RUN_TOGGLE, Menu_ItemTextId(CMD_RUN_TOGGLE, SimRunFlag));
}

int Ewin_RunStop(int mode) {
  // A stop while stopped or a start while running returns at once, so nothing is repainted.
  if ((mode == EWIN_RUN_STOP && !SimRunFlag) || (mode == EWIN_RUN_START && SimRunFlag)) return SimRunFlag;
  // Any mode other than the three named ones also leaves the flag untouched.
  if (mode != EWIN_RUN_TOGGLE && mode != EWIN_RUN_STOP && mode != EWIN_RUN_START) return SimRunFlag;
  SimRunFlag = !SimRunFlag;
  // Only a change into running turns follow mode 2 back to 1; a stop keeps the mode.
  if (SimRunFlag && TrnList_GetFollowMode() == 2) TrnList_SetFollowMode(1);
  Clk_PaintWeekday(nullptr);
  Clk_PaintHours(nullptr);
  Clk_PaintMinutes(nullptr);
  Clk_PaintSeconds(nullptr);
  Clk_PaintSpeed(nullptr);
  Clk_PaintOverviewTitles();
  Clk_PaintClockWindow(nullptr);
  Ewin_ShowRunState();
  Ewin_PaintAlarmField(nullptr);
  return SimRunFlag;
}

void Ewin_SetAlarmFieldPainter(void (*paint)(void* dc)) { g_alarmFieldPainter = paint; }

void Ewin_PaintAlarmField(void* dc) {
  if (g_alarmFieldPainter) g_alarmFieldPainter(dc);
}

int Ewin_WarnOverwrite(int op) {
  // Ops 1 and 2 echo themselves as the result; any other op only queries.
  if (op == 1) g_warnOverwrite = 1;
  else if (op == 2) g_warnOverwrite = 0;
  else return g_warnOverwrite ? 1 : 2;
  return op;
}

int Ewin_GetCodeListMode(void) { return g_codeListMode; }
void Ewin_SetCodeListMode(int on) { g_codeListMode = on ? 1 : 0; }
int Ewin_GetPlaceOverTrains(void) { return g_placeOverTrains; }
void Ewin_SetPlaceOverTrains(int on) { g_placeOverTrains = on ? 1 : 0; }

void Ewin_GetJumpWidth(i32* x, i32* y) {
  if (x) *x = g_jumpX;
  if (y) *y = g_jumpY;
}

void Ewin_SetJumpWidth(i32 x, i32 y) {
  // Each axis is checked on its own: (0, 20) keeps the old width and sets the height to 20.
  if (x >= 1) g_jumpX = x;
  if (y >= 1) g_jumpY = y;
}

// ---------------------------------------------------------------- cursor and view

static MapView* Ewin_View(int slot) {
  if (slot < 0 || slot >= MAP_VIEWS || !g_mapViews[slot].window) return nullptr;
  return &g_mapViews[slot];
}

static void Ewin_Cells(const MapView& m, i32* cols, i32* rows) {
  Vwin_SizeInCells(m.mode, m.scale, m.clientWidth, m.clientHeight, cols, rows);
}

// What follows every move: the scroll bars, the coordinates of the active
// view and the cursor's mark.
static void Ewin_AfterMove(int slot) {
  Map_MarkDirty(slot);
  Map_OverlayChanged(slot);  // the paint thread draws the cursor from the view's list
  Vwin_PlatformShowPosition(slot);
  if (slot == g_activeViewSlot) Ewin_ShowCoordinates(nullptr);
}

// The marked box lies on the cursor's level in level mode 0: shown again
// on the new level.
static void Ewin_ReshowBoxOnLevel(void) {
  if (Ewin_SelectionShown(EWIN_SEL_QUERY) && Ewin_GetSelectionBox(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) == 0) {
    Ewin_SelectionShown(EWIN_SEL_HIDE);
    Ewin_SelectionShown(EWIN_SEL_SHOW);
  }
}

// One axis of a single step in a picture or schematic view: the new cursor
// coordinate and whether the view scrolls one cell (-1, 0, 1).
static int Ewin_StepAxis(i32* p, int d, i32 origin, i32 size) {
  // The view scrolls once the cursor enters the outer tenth of the view. With origin 100 and size
  // 40, the threshold is 136 going forward and below 104 going back. At 0 or 32767 the cursor
  // stays put and 0 is returned.
  if (d > 0 && *p < 32767) {
    ++*p;
    return *p >= origin + size - size / 10 ? 1 : 0;
  }
  if (d < 0 && *p > 0) {
    --*p;
    return *p < origin + size / 10 ? -1 : 0;
  }
  return 0;
}

// One axis of a single step in an overview map.
static void Ewin_OverviewStep(int slot, int vertical, int d) {
  MapView& m = g_mapViews[slot];
  // A scale below 1 counts as 1, so the step is never zero and nothing divides by zero.
  const i32 s = m.scale < 1 ? 1 : m.scale;
  i32& p = vertical ? m.cursorY : m.cursorX;
  const i32 origin = vertical ? m.originY : m.originX;
  const i32 pixels = vertical ? m.clientHeight : m.clientWidth;
  p += d * s;
  if (p < 0) p = 0;
  // One step covers s cells, so the last reachable position is 32768 - s.
  if (p > 32768 - s) p = 32768 - s;
  // With s = 4, origin 0 and 200 pixels, a cursor at 800 gives n = 200 - 199 = 1 scroll step.
  // Going back, origin 400 and p = 396 give n = 1.
  if (d > 0 && p >= origin + (pixels - 1) * s) {
    const i32 n = (p - origin) / s - (pixels - 1);
    vertical ? Ovw_ScrollDown(slot, n) : Ovw_ScrollRight(slot, n);
  } else if (d < 0 && p < origin) {
    const i32 n = (origin - p) / s;
    vertical ? Ovw_ScrollUp(slot, n) : Ovw_ScrollLeft(slot, n);
  }
}

int Ewin_CursorStep(int slot, int dx, int dy) {
  MapView* m = Ewin_View(slot);
  if (!m) return 0;
  // The history is pushed even when the step ends up blocked at the layout's edge.
  Ewin_HistoryPush(slot);
  // Any magnitude becomes a single cell: (5, -3) moves one right and one up.
  dx = dx > 0 ? 1 : dx < 0 ? -1 : 0;
  dy = dy > 0 ? 1 : dy < 0 ? -1 : 0;
  if (m->mode == MAP_MODE_OVERVIEW) {
    if (dx) Ewin_OverviewStep(slot, 0, dx);
    if (dy) Ewin_OverviewStep(slot, 1, dy);
  } else {
    i32 cols, rows;
    Ewin_Cells(*m, &cols, &rows);
    const int sx = Ewin_StepAxis(&m->cursorX, dx, m->originX, cols);
    const int sy = Ewin_StepAxis(&m->cursorY, dy, m->originY, rows);
    // 32 by 16 is the picture cell size that Ewin_PixelToCell divides by.
    if (sx || sy) Vwin_ScrollBy(slot, 32 * sx, 16 * sy);
  }
  Ewin_AfterMove(slot);
  return 1;
}

int Ewin_CursorRight(int slot) { return Ewin_CursorStep(slot, 1, 0); }
int Ewin_CursorLeft(int slot) { return Ewin_CursorStep(slot, -1, 0); }
int Ewin_CursorDown(int slot) { return Ewin_CursorStep(slot, 0, 1); }
int Ewin_CursorUp(int slot) { return Ewin_CursorStep(slot, 0, -1); }

static i32 Ewin_Clamp(i64 v, i64 lo, i64 hi) { return i32(v < lo ? lo : v > hi ? hi : v); }

// A page step of d (-1, 1) on one axis.
static int Ewin_Page(int slot, int vertical, int d, int useJump) {
  MapView* m = Ewin_View(slot);
  if (!m) return 0;
  Ewin_HistoryPush(slot);
  i32 cols, rows;
  Ewin_Cells(*m, &cols, &rows);
  const i32 size = vertical ? rows : cols;
  // A picture view 40 cells wide pages by 39; a schematic view pages by 19. Without a jump, an
  // overview gets 0 here.
  i32 step = useJump ? (vertical ? g_jumpY : g_jumpX)
                     : m->mode == MAP_MODE_PICTURE ? size - 1 : m->mode == MAP_MODE_SCHEMATIC ? (size - 1) / 2 : 0;
  if (m->mode == MAP_MODE_OVERVIEW) {
    if (vertical)
      d > 0 ? Ovw_MoveCursorDown(slot, step) : Ovw_MoveCursorUp(slot, step);
    else
      d > 0 ? Ovw_MoveCursorRight(slot, step) : Ovw_MoveCursorLeft(slot, step);
    Ewin_AfterMove(slot);
    return 1;
  }
  // A view of one cell or less would give 0; it still moves by one.
  if (step < 1) step = 1;
  i32& cursor = vertical ? m->cursorY : m->cursorX;
  i32& origin = vertical ? m->originY : m->originX;
  // The sums are formed in 64 bits so that a jump width added near 32767 cannot overflow before
  // clamping.
  const i64 wantCursor = i64(cursor) + i64(d) * step, wantOrigin = i64(origin) + i64(d) * step;
  const i32 maxOrigin = VWIN_GRID_CELLS - size > 0 ? VWIN_GRID_CELLS - size : 0;
  const i32 newOrigin = Ewin_Clamp(wantOrigin, 0, maxOrigin);
  // If the origin stopped at the grid's edge, the cursor still moves the full step while the view
  // moves less. The partial buffer shift is then skipped.
  const int clamped = newOrigin != wantOrigin;
  const i32 shift = newOrigin - origin;
  cursor = Ewin_Clamp(wantCursor, 0, 32767);
  origin = newOrigin;
  // At the grid's start no sub-cell offset may remain on that axis.
  if (origin == 0) (vertical ? m->pixOffY : m->pixOffX) = 0;
  Ewin_AfterMove(slot);
  Mcs_Revalidate(slot, nullptr);
  if (shift == 0) return 1;
  const i32 s = m->scale < 1 ? 1 : m->scale;
  // 16 / s is taken first. At scale 1, a shift of +5 cells gives 80 pixels.
  const i64 pixels = i64(16) / s * shift;
  const i32 limit = (vertical ? m->clientHeight : m->clientWidth) - 8;
  // Picture views, clamped pages and shifts wider than the client area less 8 pixels are redrawn
  // whole instead.
  if (m->mode == MAP_MODE_SCHEMATIC && !clamped && (pixels < 0 ? -pixels : pixels) <= limit) {
    // The buffer keeps what stays in view; only the uncovered strip is drawn.
    const i32 right = m->clientWidth - 1, bottom = m->clientHeight - 1;
    const i32 px = vertical ? 0 : i32(-pixels), py = vertical ? i32(-pixels) : 0;
    Map_SetReady(slot, 0);
    Map_LockedShiftBuffer(slot, 0, 0, py, px, bottom, right);
    if (vertical)
      py < 0 ? Map_RepaintRect(slot, 0, bottom + py + 1, bottom, right) : Map_RepaintRect(slot, 0, 0, py - 1, right);
    else
      px < 0 ? Map_RepaintRect(slot, right + px + 1, 0, bottom, right) : Map_RepaintRect(slot, 0, 0, bottom, px - 1);
    return 1;
  }
  Map_RedrawView(slot);
  return 1;
}

int Ewin_PageRight(int slot, int useJump) { return Ewin_Page(slot, 0, 1, useJump); }
int Ewin_PageLeft(int slot, int useJump) { return Ewin_Page(slot, 0, -1, useJump); }
int Ewin_PageDown(int slot, int useJump) { return Ewin_Page(slot, 1, 1, useJump); }
int Ewin_PageUp(int slot, int useJump) { return Ewin_Page(slot, 1, -1, useJump); }

i32 Ewin_CentredOrigin(i32 p, i32 o, i32 w) {
  // With o = 100 and w = 40, any p below 106 recentres: p = 90 gives origin 70, and p = 10 gives
  // 0.
  if (p < o + w / 8 + 1) return p - w / 2 >= 1 ? p - w / 2 : 0;
  // With the same view, any p above 133 recentres: p = 150 gives 131, capped so the view ends at
  // 32767.
  if (p > o + w - w / 8 - 2) return p - w / 2 + 1 < 32768 - w ? p - w / 2 + 1 : 32768 - w;
  return o;
}

// The whole view drawn anew after the origin or the level changed.
static void Ewin_RedrawWhole(int slot) {
  Map_UpdateVisible(slot);
  Mcs_Revalidate(slot, nullptr);
  Map_RedrawView(slot);
}

int Ewin_CentreOnCell(int slot, i32 x, i32 y, i32 level) {
  if (x < 0 || x > 32767 || y < 0 || y > 32767 || level < -4 || level > 0) return 0;
  MapView* m = Ewin_View(slot);
  if (!m) return 0;
  Ewin_HistoryPush(slot);
  if (m->mode == MAP_MODE_OVERVIEW) {
    // The overview call receives x and y by pointer and may rewrite them before they become the
    // cursor.
    Ovw_SetCursorCentred(slot, &x, &y);
  } else {
    i32 cols, rows;
    Ewin_Cells(*m, &cols, &rows);
    m->originX = Vwin_ClampOrigin(Ewin_CentredOrigin(x, m->originX, cols), cols);
    m->originY = Vwin_ClampOrigin(Ewin_CentredOrigin(y, m->originY, rows), rows);
  }
  // The sub-cell offsets are dropped in every mode, because the origin was chosen afresh.
  m->pixOffX = 0;
  m->pixOffY = 0;
  m->cursorX = x;
  m->cursorY = y;
  // Read before the overwrite: only a real level change re-shows the marked box.
  const int levelChanged = m->level != level;
  m->level = level;
  Ewin_AfterMove(slot);
  Ewin_RedrawWhole(slot);
  if (levelChanged) Ewin_ReshowBoxOnLevel();
  return 1;
}

void Ewin_SetCursor(int slot, i32 x, i32 y) {
  MapView* m = Ewin_View(slot);
  // An unchanged position returns before the history push, so no entry is recorded.
  if (!m || x < 0 || x > 32767 || y < 0 || y > 32767 || (m->cursorX == x && m->cursorY == y)) return;
  Ewin_HistoryPush(slot);
  m->cursorX = x;
  m->cursorY = y;
  Ewin_AfterMove(slot);
}

int Ewin_GoToRememberedCursor(int slot) {
  MapView* m = Ewin_View(slot);
  if (!m) return 0;
  i32 x, y, level;
  Ewin_GetHome(&x, &y, &level);
  // Already at home: 0, and no history entry is pushed.
  if (m->cursorX == x && m->cursorY == y && m->level == level) return 0;
  return Ewin_CentreOnCell(slot, x, y, level);
}

static int Ewin_ChangeLevel(int slot, int d) {
  MapView* m = Ewin_View(slot);
  if (!m) return 0;
  // The result is inverted against the other moves: 1 means the limit was hit, 0 means the level
  // changed.
  if ((d > 0 && m->level >= 0) || (d < 0 && m->level <= -4)) return 1;
  Ewin_HistoryPush(slot);
  m->level += d;
  Ewin_AfterMove(slot);
  Ewin_RedrawWhole(slot);
  Ewin_ReshowBoxOnLevel();
  return 0;
}

int Ewin_LevelUp(int slot) { return Ewin_ChangeLevel(slot, 1); }
int Ewin_LevelDown(int slot) { return Ewin_ChangeLevel(slot, -1); }

void Ewin_CellToPixel(int slot, i32* x, i32* y) { Map_CellToPixel(slot, x, y); }

// a / b rounded toward minus infinity (b > 0).
static i64 Ewin_FloorDiv(i64 a, i64 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

int Ewin_PixelToCell(int slot, i32 px, i32 py, i32* x, i32* y) {
  const MapView* m = Ewin_View(slot);
  if (!m) return 0;
  const i64 s = m->scale < 1 ? 1 : m->scale;
  i64 cx, cy;
  switch (m->mode) {
    case MAP_MODE_PICTURE:
      // Picture views first turn the pixel into picture pixels by dividing by the scale, then
      // count 32 by 16 cells from the sub-cell offset.
      cx = m->originX + Ewin_FloorDiv(Ewin_FloorDiv(px, s) - m->pixOffX, 32);
      cy = m->originY + Ewin_FloorDiv(Ewin_FloorDiv(py, s) - m->pixOffY, 16);
      break;
    case MAP_MODE_SCHEMATIC:
      // Schematic views multiply by the scale and count 16 by 16 cells.
      cx = m->originX + Ewin_FloorDiv(px * s - m->pixOffX, 16);
      cy = m->originY + Ewin_FloorDiv(py * s - m->pixOffY, 16);
      break;
    default:
      // Overview: each client pixel covers s cells from the origin.
      cx = m->originX + i64(px) * s;
      cy = m->originY + i64(py) * s;
  }
  *x = Ewin_Clamp(cx, 0, 32767);
  *y = Ewin_Clamp(cy, 0, 32767);
  return 1;
}

// ---------------------------------------------------------------- control panel

enum { EWIN_FIELD_COORDINATES = 23 };

void Ewin_FormatCoordinates(wch* buf, int size) {
  const MapView* m = Ewin_View(g_activeViewSlot);
  if (!m) {
    // Slot 0 in the brackets means no active view; real slots print 1-based.
    Fmt_Print(buf, size, u"----- ----- [0]");
    return;
  }
  // Level 0 prints as "+0" and level -3 as "-3".
  Fmt_Print(buf, size, u"%5i %5i %+2i[%1i]", m->cursorX, m->cursorY, m->level, g_activeViewSlot + 1);
}

void Ewin_ShowCoordinates(void* dc) {
  wch text[40];
  Ewin_FormatCoordinates(text, 40);
  Ewin_PlatformDrawField(dc, EWIN_FIELD_COORDINATES, text, 0);
}

namespace {
// field is the panel field, text the language text whose characters show the states, and on the
// predicate for the state.
struct Indicator {
  u8 field;
  u16 text;
  int (*on)(void);
};
int AnimationOn(void) { return Mcs_GetAnimationWord() != 0; }
int OptH(void) { return Disp_GetOptH(); }
int InfoMarks(void) { return g_sprOptions.infoMarks; }
int LogMarks(void) { return g_sprOptions.logMarks; }
int OverlayPaused(void) { return Disp_GetDisplayPause(); }
int Ballast(void) { return g_sprOptions.schotter; }
int WaterWays(void) { return g_sprOptions.fwH2O; }
int BusWays(void) { return g_sprOptions.fwBus; }
int OptLwx(void) { return Disp_GetOptLwx(); }
int OptRangp(void) { return Disp_GetOptRangp(); }
int OptTxte(void) { return Disp_GetOptTxte(); }
int Daylight(void) { return g_daylight.enabled; }
int BoxShown(void) { return Ewin_SelectionShown(EWIN_SEL_QUERY); }
int CodeList(void) { return Ewin_GetCodeListMode(); }
int SoundOn(void) { return Snd_OutputOn(); }
int Background(void) { return Bgp_IsShown(); }
// Field 36 is handled separately in Ewin_IndicatorChar, so this predicate is never called.
int Never(void) { return 0; }
int LayoutDisplay(void) { return g_simRate.displaySwitch; }
// The order matches g_ewinIndicatorFields entry for entry, but lookups go by field, not by index.
const Indicator kIndicators[EWIN_INDICATORS] = {
    {8, 2340, AnimationOn}, {9, 2341, OptH},      {10, 2342, InfoMarks},   {11, 2347, LogMarks},
    {12, 2346, OverlayPaused}, {13, 2348, Ballast}, {14, 2349, WaterWays}, {15, 2350, BusWays},
    {16, 2353, OptLwx},    {37, 2356, OptRangp},  {35, 2354, OptTxte},     {36, 2355, Never},
    {17, 2343, Daylight},  {18, 2344, LayoutDisplay}, {19, 2345, BoxShown},   {20, 2351, CodeList},
    {21, 2352, SoundOn},   {38, 2357, Background},
};
}  // namespace

const u8 g_ewinIndicatorFields[EWIN_INDICATORS] = {8, 9, 10, 11, 12, 13, 14, 15, 16, 37, 35, 36, 17, 18, 19, 20, 21, 38};

// Character i of a language text, a blank past its end.
static wch Ewin_TextChar(TextId text, int i) {
  const wch* s = Lng_GetText(text);
  // If the text ends before i, the result is a blank. For "ab" and i = 3, s[2] is the terminator.
  for (int k = 0; k < i; ++k)
    if (!s[k]) return u' ';
  return s[i] ? s[i] : u' ';
}

wch Ewin_IndicatorChar(int field, wch* second) {
  for (const Indicator& in : kIndicators) {
    if (in.field != field) continue;
    // Field 36 reads two bits of the train-text word: bit 0 picks character 1 or 0, and bit 1
    // picks the second character, 3 or 2.
    if (field == 36) {
      u32 word = 0;
      i32 row = 0;
      Disp_GetTrainTextMode(&word, &row);
      if (second) *second = Ewin_TextChar(in.text, (word & 2) ? 3 : 2);
      return Ewin_TextChar(in.text, (word & 1) ? 1 : 0);
    }
    int on = in.on() ? 1 : 0;
    if (field == 12) on = !on;  // the picture's switch: character 0 while it is off
    // Character 0 means on and character 1 means off.
    return Ewin_TextChar(in.text, on ? 0 : 1);
  }
  // A field outside the table gives character 0, so nothing is shown.
  return 0;
}

void Ewin_PaintModeIndicators(void* dc) {
  for (u8 field : g_ewinIndicatorFields) {
    wch text[3] = {0, 0, 0};
    text[0] = Ewin_IndicatorChar(field, &text[1]);
    // Only field 36 keeps a second character; every other field gets a one-character string.
    if (field != 36) text[1] = 0;
    Ewin_PlatformDrawField(dc, field, text, 1);
  }
}

// ---------------------------------------------------------------- cell classes

static u32 Ewin_ClassShape(u32 code, u32 bound) { return code < bound ? (code & 511) : code; }

int Ewin_IsCodeClass136(u32 code) {
  // Below 16384 only the low 9 bits count: 1024 + 140 falls in the class, but 16384 + 140 is
  // compared whole and does not.
  u32 s = Ewin_ClassShape(code, 16384);
  return s >= 136 && s <= 151;
}

int Ewin_IsCodeClass216(u32 code) {
  u32 s = Ewin_ClassShape(code, 32768);
  // The two ranges are told apart by the result, 1 or 2, which Ewin_PartnerCode184 uses.
  if (s >= 216 && s <= 255) return 1;
  if (s >= 208 && s <= 210) return 2;
  return 0;
}

int Ewin_IsCodeClass184(u32 code) {
  u32 s = Ewin_ClassShape(code, 32768);
  return s >= 184 && s <= 191;
}

u32 Ewin_PartnerCode184(u32 code) {
  int kind = Ewin_IsCodeClass216(code);
  // Codes at or above 32768 are compared whole, never fall in 208..255, and so land here.
  if (kind == 0) return 0xC000;
  // For kind 1 the lowest bit of the code's low 3 bits is flipped: 219 has low bits 3, so its
  // partner is 184 | 2 = 186. Kind 2 always gives 185, and bits above the low 9 carry over.
  u32 low = kind == 1 ? (184 | ((code & 7) ^ 1)) : (184 | 1);
  return (code & ~511u) | low;
}
