// The tile palette (TilePalette): four groups of pages of ten slots each, the
// variant mask and orientation flag that turn a page's base codes into the
// codes placed, the current slot, the bar option and the tunnel-portal style.
//
// Owns that one process-wide state; the editor asks it for the code of a
// slot and the direction to advance after a placement, the settings file
// restores and stores it (keys N, F, BauformTunn). Nothing of it is stored in
// a layout. Main thread.
#pragma once
#include "platform/types.h"

enum { PAL_GROUPS = 4, PAL_SLOTS = 10 };
enum { PAL_EMPTY_CODE = 49152 };

// The ten slot codes of the current page.
void Ewin_PaletteCodes(u32 codes[PAL_SLOTS]);
// The code of a slot; group and page -1 take the current ones; a slot
// outside 0..9 gives the empty cell.
u32 Ewin_SlotCode(int group, int page, int slot);
// Returns the current group; page, mask and flag may be null.
int Ewin_GetPaletteState(i32* page, u32* variantMask, int* orientation);
// 0 done; 1 group of 4 or more; 2 page at or beyond the group's count.
int Ewin_SetPalettePage(int group, i32 page, u32 variantMask, int orientation);
int Ewin_GetPaletteOption(void);
int Ewin_SetPaletteOption(int option);
int Ewin_GetTunnelStyle(void);
int Ewin_SetTunnelStyle(int style);
// The slot that Ewin_PlaceCurrentSlot places; 0..9, else nothing.
void Ewin_SelectPaletteSlot(int n);
int Ewin_GetPaletteSlot(void);
void Ewin_TurnPalettePage(int step);
// Commands 301..307; any other value is an upper-cased key letter.
void Ewin_PaletteCommand(int n);
// Direction bits after placing code: 1 right, 2 left, 4 down, 8 up.
int Ewin_AdvanceDirection(u32 code);
