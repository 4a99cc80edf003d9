// The layout editor's cell cursor and the view around it, and the editor's
// small process-wide states: the layout-modified mark (LayoutModifiedFlag),
// whether the simulation runs (SimRunFlag), the overwrite warning, the
// code-list mode, the jump width of page steps and the switch that permits
// placing tiles over trains.
//
// Every view slot keeps its cursor (render's MapView: cursorX, cursorY and
// the view's level); the moves here change it, scroll the view so that the
// cursor stays inside its central band, record the move in the slot's view
// history (shell/marks) and bring the scroll bars and the control panel's
// coordinates up to date. Main thread only: the cursor's mark is built
// into the view's overlay list on the main thread (render/overlay), so the
// paint threads draw the mark without reading the cursor.
#pragma once
#include "platform/types.h"

extern int SimRunFlag;

void Ewin_SetModified(void);
void Ewin_ClearModified(void);
// Shows or hides the layout's background picture in every view (panel
// field 38, Ctrl slot 14).
void Ewin_ToggleBackgroundShown(void);
// 1 while the layout has unsaved changes, else 0.
int Ewin_IsModified(void);

enum { EWIN_RUN_TOGGLE = 0, EWIN_RUN_STOP = 1, EWIN_RUN_START = 2 };
// Toggles, stops or starts the simulation; returns SimRunFlag afterwards.
// A start while the followed train is driven by the user (follow mode 2)
// makes the view follow it again (1); every change repaints the clock
// fields and sets the run command's text and check mark in every view menu.
// A stop while stopped and a start while running change nothing.
int Ewin_RunStop(int mode);
// The control panel's alarm field shows what the clock dialogs' module
// paints; start-up installs its painter (null: the field is left alone).
// Paint: dc null paints into the frame's.
void Ewin_SetAlarmFieldPainter(void (*paint)(void* dc));
void Ewin_PaintAlarmField(void* dc);

// 1 sets the warning and gives 1; 2 clears it and gives 2; any other value
// gives 1 while it is set, else 2.
int Ewin_WarnOverwrite(int op);
int Ewin_GetCodeListMode(void);
void Ewin_SetCodeListMode(int on);
// Whether tiles may be placed over a train's cells (off by default).
int Ewin_GetPlaceOverTrains(void);
void Ewin_SetPlaceOverTrains(int on);
// The jump width of page steps (cells, default 64 each); values below 1
// are ignored.
void Ewin_GetJumpWidth(i32* x, i32* y);
void Ewin_SetJumpWidth(i32 x, i32 y);

// ---------------------------------------------------------------- cursor and view
// Each takes a view slot 0..5 and does nothing (result 0) for a slot
// without a window. Single steps give 1.
int Ewin_CursorRight(int slot);
int Ewin_CursorLeft(int slot);
int Ewin_CursorDown(int slot);
int Ewin_CursorUp(int slot);
// A diagonal step: dx and dy each -1, 0 or 1.
int Ewin_CursorStep(int slot, int dx, int dy);
// Page steps: the jump width when useJump is set, else the view's size
// less one cell (a schematic view half of it); 1 done.
int Ewin_PageRight(int slot, int useJump);
int Ewin_PageLeft(int slot, int useJump);
int Ewin_PageDown(int slot, int useJump);
int Ewin_PageUp(int slot, int useJump);
// Brings the cell into view: an axis whose coordinate lies well inside
// keeps its origin, else the cell comes near the middle; the cursor
// becomes (x, y, level) and the whole view is redrawn. 1 done, 0 for x or
// y outside 0..32767, a level outside -4..0 or a slot without a view.
int Ewin_CentreOnCell(int slot, i32 x, i32 y, i32 level);
// The origin on one axis after centring on p (w cells shown from o).
i32 Ewin_CentredOrigin(i32 p, i32 o, i32 w);
// Moves the cursor without scrolling; nothing for a slot without a window,
// the same position or x or y outside 0..32767.
void Ewin_SetCursor(int slot, i32 x, i32 y);
// Centres on the layout's remembered cursor (its home position) unless the
// cursor stands there already. 1 moved.
int Ewin_GoToRememberedCursor(int slot);
// One level up (down); 1 at level 0 (-4) and nothing changes, else 0.
int Ewin_LevelUp(int slot);
int Ewin_LevelDown(int slot);
// The client pixel of the top-left corner of cell (*x, *y); a coordinate of
// -1 stays; both -1 for a slot outside 0..5 or without a window.
void Ewin_CellToPixel(int slot, i32* x, i32* y);
// The cell under client pixel (px, py), rounded down under a sub-cell
// offset; 1 done, 0 for a slot without a window.
int Ewin_PixelToCell(int slot, i32 px, i32 py, i32* x, i32* y);

// ---------------------------------------------------------------- control panel
// The cursor text of the active view ("%5i %5i %+2i[%1i]"), or
// "----- ----- [0]" without one.
void Ewin_FormatCoordinates(wch* buf, int size);
// Panel field 23 with the cursor text; dc null takes the frame's own.
void Ewin_ShowCoordinates(void* dc);
// The character a mode indicator shows now (0 for a field that is none).
// Field 36 shows two: the second in *second (may be null).
wch Ewin_IndicatorChar(int field, wch* second);
// Every mode indicator field filled and its character drawn.
void Ewin_PaintModeIndicators(void* dc);
// The panel fields that carry a mode indicator, in painting order.
enum { EWIN_INDICATORS = 18 };
extern const u8 g_ewinIndicatorFields[EWIN_INDICATORS];
// Platform half: fills a panel field with the panel colour and draws the
// text in it (centred, else from its left); dc null takes the frame's own.
// Natively it keeps the last text of each field for the tests.
void Ewin_PlatformDrawField(void* dc, int field, const wch* text, int centred);
#ifndef _WIN32
const wch* Ewin_FieldTextForTest(int field);
#endif

// ---------------------------------------------------------------- cell classes
// Cell-code classes of the editor, on the low 9 bits of a code below 16384
// (class 136) or below 32768 (the others); a code at or above the bound is
// compared whole. Depot place elements:
int Ewin_IsCodeClass136(u32 code);
// Level-crossing and tunnel-portal elements with a partner on the level
// below: 1 for 216..255, 2 for 208..210, else 0.
int Ewin_IsCodeClass216(u32 code);
// The partner elements on the level below (184..191).
int Ewin_IsCodeClass184(u32 code);
// The partner written below a class-216 code; 0xC000 when it is of neither kind.
u32 Ewin_PartnerCode184(u32 code);
