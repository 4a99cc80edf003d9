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
// Refusals of Ewin_SetPalettePage.
enum { PAL_BAD_GROUP = 1, PAL_BAD_PAGE = 2, PAL_BAD_MASK = 3 };
// The palette commands of Ewin_PaletteCommand.
enum {
  PAL_CMD_NEXT_VARIANT = 301,
  PAL_CMD_PREV_VARIANT = 302,
  PAL_CMD_RELATED = 303,         // group 0 <-> related pages, mask kept
  PAL_CMD_RELATED_SECOND = 304,  // the same, to and from the upper variants
  PAL_CMD_BAR_OPTION = 305,
  PAL_CMD_NEXT_GROUP = 306,
  PAL_CMD_PREV_GROUP = 307
};
enum { PAL_NO_LETTER = 99, PAL_USER_LETTER = 14 };
// Language texts: page names from 2000 (+ name number, + 1 for a second
// form), the user symbol pages' words, the key letters.
enum {
  PAL_TEXT_NAMES = 2000,
  PAL_TEXT_USER = 2080,
  PAL_TEXT_USER_SET = 2082,
  PAL_TEXT_USER_EVEN = 2083,
  PAL_TEXT_USER_ODD = 2084,
  PAL_TEXT_LETTERS = 2150,
  PAL_TEXT_SHOWN_NAME = 2529,  // "%s - %s %u: %s": page name, word, variant, ground
  PAL_TEXT_VARIANT = 2530,     // the word "variant"
  PAL_TEXT_GROUNDS = 2531      // 2531..2553: the ground of variants 0..22
};

// The ten slot codes of the current page.
void Ewin_PaletteCodes(u32 codes[PAL_SLOTS]);
// The code of a slot; group and page -1 take the current ones; a slot
// outside 0..9 gives the empty cell.
u32 Ewin_SlotCode(int group, int page, int slot);
// Returns the current group; page, mask and flag may be null.
int Ewin_GetPaletteState(i32* page, u32* variantMask, int* orientation);
// 0 done; 1 group outside 0..3; 2 page below -1 or at or beyond the group's
// count; 3 a mask that is not one bit of 0..22. Page -1 is the group's
// current page; in group 1 the upper variants 14..22 count as 0..8 and a
// mask without any of 0..7 becomes 1; in groups 0 and 1 the page is searched
// backwards for one that allows the mask (none: page 0). Not repainted.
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
// The same with the editor's reverse placement given.
int Ewin_AdvanceDirectionFor(u32 code, int reverse);

// Paints the bar on the frame's panel fields 0..2 (dc null: the frame's own).
void Ewin_DrawPalette(void* dc);

// A slot's code for another mask and flag (the picker's list); the base
// code of a page's slot before variants.
u32 Ewin_SlotCodeWith(int group, i32 page, int slot, u32 variantMask, int orientation);
u32 Ewin_PageBaseCode(int group, i32 page, int slot);
i32 Ewin_PalettePageCount(int group);
// The current page of a group (-1 for no group).
i32 Ewin_PalettePage(int group);
// The variants a page allows (bit 23 none, bit 28 even ones only); 0 for no page.
u32 Ewin_PageVariants(int group, i32 page);
// 1 when the bar shows the page's schematic preview with the graphic option.
int Ewin_PageHasPreview(int group, i32 page);
// The mask a page of the lists is computed with: a group 1 page that does
// not allow the mask takes it shifted down by 14 (upper variants) or 1.
u32 Ewin_PageListMask(int group, i32 page, u32 mask);
// The page's name (size units, cut), with the mask and flag that choose its form.
void Ewin_PageName(int group, i32 page, u32 variantMask, int orientation, wch* out, int size);
// The name the bar and the page picker show: the page's name, and for a
// page of track pieces (group 0) under any variant but 0 the ground its
// pieces lie on ("variant 8: ballast"), so that a user stepping the
// variants sees which one lays track on ballast.
void Ewin_PageShownName(int group, i32 page, u32 variantMask, int orientation, wch* out, int size);
// Key letter of index i (upper case; blank for 99, past the text or "-"),
// and of a page.
wch Ewin_PaletteLetter(int index);
wch Ewin_PageLetter(int group, i32 page);
// The palette codes for the picture code dialog: 49152, then groups 1..3 as
// style << 16 | code (codes 50688.. as both partners); the count written.
int Ewin_ListPaletteCodes(u32* list, int capacity);
// Whether the user left group 0 on a second-form variant (commands 303/304).
int Ewin_GetOddVariantMemory(void);
// Every palette value to its start value (tests, a fresh settings file).
void Ewin_ResetPalette(void);
