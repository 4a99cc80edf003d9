// Layout editing state of the application shell: the layout-modified mark
// (LayoutModifiedFlag) and whether the simulation runs (SimRunFlag).
//
// Plain state on the main thread; every set, create and delete of a layout
// module marks the layout modified, a load, a new layout and a successful save
// clear the mark.
#pragma once
#include "platform/types.h"

extern int SimRunFlag;

void Ewin_SetModified(void);
void Ewin_ClearModified(void);
// 1 while the layout has unsaved changes, else 0.
int Ewin_IsModified(void);

enum { EWIN_RUN_TOGGLE = 0, EWIN_RUN_STOP = 1, EWIN_RUN_START = 2 };
// Toggles, stops or starts the simulation; returns SimRunFlag afterwards.
int Ewin_RunStop(int mode);

// Brings the cell into view slot's window: an axis whose coordinate lies
// well inside keeps its origin, else the cell comes near the middle; the
// cursor becomes (x, y, level) and the whole view is redrawn. 1 done, 0 for
// x or y outside 0..32767, a level outside -4..0 or a slot without a view.
int Ewin_CentreOnCell(int slot, i32 x, i32 y, i32 level);
// The origin on one axis after centring on p (w cells shown from o).
i32 Ewin_CentredOrigin(i32 p, i32 o, i32 w);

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
