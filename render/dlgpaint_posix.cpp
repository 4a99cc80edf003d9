// Natively no dialog is painted.
#include "render/dlgpaint.h"

// Each stub ignores every argument, null contexts and strings included, and returns at once.
void Map_PaintDialogCell(void*, i32, i32, u32, const wch*, u32) {}
void Map_PaintDialogListRow(void*, i32, i32, i32, i32, const wch*, int, int) {}
void Map_PaintDialogPiece(void*, i32, i32, i32, u32, u32, int) {}
void Map_DrawDottedFrame(void*, i32, i32, i32, i32) {}
