// What the dialog framework paints with (platform/dfw.h, DfwHooks): the cell
// images and element pictures of descriptor records, the symbol-string rows
// of owner-drawn lists and the dotted focus frame, all in the palette's
// dialog colours. Start-up installs them into the framework; the dialogs'
// own owner drawing calls the framework, not this module.
//
// Device contexts are HDC, passed as void*; natively there is nothing to
// paint into and every function does nothing. Main thread.
#pragma once
#include "platform/types.h"

// A cell image at pixel x, y (DLG_CELL_* flags): the cell code's picture, the
// empty cell nothing; with DLG_CELL_SYMBOLS the symbol string instead.
void Map_PaintDialogCell(void* dc, i32 x, i32 y, u32 code, const wch* symbols, u32 flags);
// One row of an owner-drawn list: the item's symbol string over the
// rectangle, in the system's selection colours when selected; indented rows
// start at 16 pixels and run to their end, the others start at 8 and stop at
// the row's end.
void Map_PaintDialogListRow(void* dc, i32 left, i32 top, i32 right, i32 bottom, const wch* item, int selected,
                            int indent);
// Where such a row's first character cell starts, in pixels from the row's
// left edge; each further character is SYM_CELL pixels on.
inline i32 Map_DialogListTextLeft(int indent) { return indent ? 16 : 8; }
// An element picture (code, extra) whose own cell's top-left is x, y, on the
// picture background, 32 (small) or 96 pixels wide, the rows it reaches above
// its cell and at least clearAbove rows above cleared.
void Map_PaintDialogPiece(void* dc, i32 x, i32 y, i32 clearAbove, u32 code, u32 extra, int small);
// Every second pixel along the inside edge of the rectangle inverted.
void Map_DrawDottedFrame(void* dc, i32 left, i32 top, i32 right, i32 bottom);
