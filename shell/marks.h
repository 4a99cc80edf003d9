// Position marks, the home position, the marked box of the layout editor
// and the views' cursor histories.
//
// Owns the 200 PositionMarks (cell, weekly alarm and name), the
// HomePosition (the remembered cursor), the BlockSelection (two corners as
// set, the normalised box, whether it is shown and its level mode) and the
// suppression flag of the history; each view's history buffer belongs to its
// slot (VwinSlot.history). The compositor draws the box from the copy kept
// in render's g_sprBox, which every change here brings up to date. Main
// thread.
#pragma once
#include "platform/tim.h"
#include "platform/types.h"

// Numbered messages, the texts the module shows and its help topics.
enum { MARK_TEXT_ALARM = 2421 };

enum { MARK_COUNT = 200, MARK_NAME_MAX = 64, MARK_CLEAR_XY = 16384 };

struct PositionMark {
  i32 x, y, level;
  PackedWeekTime alarm;  // weekday mask in bits 24..31, hour 16..23, minute 8..15; mask 0 never fires
  wch name[MARK_NAME_MAX + 1];
};

// Every mark to x = y = 16384, level 0, no alarm, empty name (a new layout,
// a load).
void Ewin_ClearMarks(void);
// 0 ok; 1 index out of 0..199. The getter's name buffer holds
// MARK_NAME_MAX + 1 units; outs may be null. The setter copies the name
// only when one is given and it is shorter than 65 units (else the old
// name stays).
int Ewin_GetMark(int index, i32* x, i32* y, PackedWeekTime* alarm, wch* name, i32* level);
int Ewin_SetMark(int index, i32 x, i32 y, PackedWeekTime alarm, const wch* name, i32 level);
// Marks inside the box (x1, y1, level1, x2, y2, level2, inclusive) move by
// dx, dy (kept in 0..32767) and dz (kept in -4..0).
void Ewin_MoveMarksInBox(const i32 box[6], i32 dx, i32 dy, i32 dz);
// Marks inside the box: x' = (x - origin x) * num x / den x + origin x,
// the same for y, kept in 0..32767; the level stays. A denominator of 0
// leaves the marks.
void Ewin_ScaleMarksInBox(const i32 box[6], const i32 origin[2], const i32 num[2], const i32 den[2]);
// Whether an alarm word fires at weekday (1..7), hour and minute.
int Ewin_MarkAlarmDue(PackedWeekTime alarm, int weekday, int hour, int minute);
// Each new simulated minute: every mark whose alarm is due stops the
// simulation, brings its place into the active view (a view opened when
// none is active) and shows text 2421 with its number and name; the user
// may open the position marks from there. Returns the number that fired.
int Ewin_CheckMarkAlarms(void);
// What an alarm shows: the message (text 2421, the mark's number and its
// name); 120 when the user asks for the position marks. Start-up installs
// the shell's; without it nothing is shown. openMarks opens the position
// marks dialog (none yet: nothing).
struct EwinAlarmHooks {
  int (*show)(const wch* text);
  void (*openMarks)(void);
  void (*openView)(void);
};
void Ewin_SetAlarmHooks(const EwinAlarmHooks* hooks);

// The layout's home position (the remembered cursor).
void Ewin_GetHome(i32* x, i32* y, i32* level);
void Ewin_SetHome(i32 x, i32 y, i32 level);

// ---------------------------------------------------------------- marked box
// The corners as set: x1, y1, level1 and x2, y2, level2 (outs may be null).
void Ewin_GetSelection(i32* x1, i32* y1, i32* level1, i32* level2, i32* y2, i32* x2);
// 1 when the corners are unchanged (then, with repaint, the box is
// shown); 2 when x or y lies outside 0..32767 or a level outside -4..0
// (nothing changes); 0 after storing. With repaint the old frame is erased
// and the new one drawn (a hidden box is shown).
int Ewin_SetSelection(i32 x1, i32 y1, i32 level1, int repaint, i32 level2, i32 y2, i32 x2);
// Level modes: the box lies on the active view's cursor level, spans
// every level, or lies on its stored levels.
enum { EWIN_SEL_LEVEL_CURSOR = 0, EWIN_SEL_LEVEL_ALL = 1, EWIN_SEL_LEVEL_STORED = 2 };
// 2 for a mode outside 0..2; 1 unchanged (shown with repaint); 0 changed.
int Ewin_SetSelectionLevelMode(int mode, int repaint);
// The normalised box with the levels by the level mode (outs may be null);
// returns the level mode.
int Ewin_GetSelectionBox(i32* minX, i32* minY, i32* minLevel, i32* maxLevel, i32* maxY, i32* maxX);
// Commands of Ewin_SelectionShown: 0 hide, 1 show, 2 toggle (these three
// repaint the frame's indicators and the box's edges when the flag
// changes), 3 query, 4 clear and 5 set the flag without painting, 6 show
// without painting. Returns the flag.
enum {
  EWIN_SEL_HIDE = 0,
  EWIN_SEL_SHOW = 1,
  EWIN_SEL_TOGGLE = 2,
  EWIN_SEL_QUERY = 3,
  EWIN_SEL_CLEAR_QUIET = 4,
  EWIN_SEL_SET_QUIET = 5,
  EWIN_SEL_SHOW_QUIET = 6
};
int Ewin_SelectionShown(int op);
// Redraws the edges of the box (bit 0 top, 1 bottom, 2 left, 3 right) on
// each of its stored levels.
enum { EWIN_EDGE_TOP = 1, EWIN_EDGE_BOTTOM = 2, EWIN_EDGE_LEFT = 4, EWIN_EDGE_RIGHT = 8, EWIN_EDGES_ALL = 15 };
void Ewin_RedrawSelectionEdges(int edges);
// The edges to redraw when the corners change from old to new (x1, y1,
// level1, x2, y2, level2 each).
int Ewin_SelectionEdgeMask(const i32 oldBox[6], const i32 newBox[6]);

// ---------------------------------------------------------------- view history
// Records the slot's cursor before a move; nothing while back or forward
// moves the cursor, for a slot without a history, or when the last entry is
// the cursor already. A full history drops its oldest entry.
void Ewin_HistoryPush(int slot);
int Ewin_HistoryCanBack(int slot);
int Ewin_HistoryCanForward(int slot);
// Back and forward in the active view's history.
void Ewin_HistoryBack(void);
void Ewin_HistoryForward(void);
void Ewin_HistoryClear(void);

// The position marks' region operations (they move and grow with the box),
// registered by start-up.
struct RegionOps;
const RegionOps* Ewin_MarksRegionOps(void);
