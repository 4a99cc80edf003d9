/*
 * Paints dialog cells, list rows, element pictures and a dotted focus frame onto a device context.
 * Each painter builds its image in a heap pixel buffer through DrawBuffer, draws into it with the
 * SchBuf primitives, then blits it with Map_BlitToDC. List rows then draw their characters
 * straight onto the context with Map_DrawGlyph, after the blit, so the characters land on top. The
 * frame inverts pixels in place, so drawing it twice erases it.
 */
#include "render/dlgpaint.h"

#include <windows.h>

#include "platform/dfw.h"
#include "platform/heap.h"
#include "render/dc.h"
#include "render/map.h"
#include "render/pal.h"
#include "render/preview.h"
#include "render/schem.h"
#include "render/symstr.h"

namespace {

COLORREF DlgPaint_Colour(i32 i) { return Pal_GetColour(i) & 0xFFFFFF; }

// Draws a pixel buffer made by draw() of w x h at x, y into dc.
template <class F>
void DrawBuffer(HDC dc, i32 x, i32 y, i32 w, i32 h, u32 fill, F draw) {
  if (w <= 0 || h <= 0) return;
  // When the allocation fails, nothing is drawn, not even the background.
  u32* px = static_cast<u32*>(Heap_Alloc(u32(w * h) * 4));
  if (!px) return;
  for (i32 i = 0; i < w * h; ++i) px[i] = fill;
  SchBuf b = {px, w, h};
  draw(&b);
  Map_BlitToDC(dc, x, y, w, h, &b);
  Heap_Free(px);
}

}  // namespace

void Map_PaintDialogCell(void* dcp, i32 x, i32 y, u32 code, const wch* symbols, u32 flags) {
  HDC dc = static_cast<HDC>(dcp);
  if (flags & DLG_CELL_SHIFTED) x -= 4, y += 2;
  else y += 6;
  const u32 back = Map_RgbToBuf(DlgPaint_Colour(flags & DLG_CELL_ALT_COLOURS ? 11 : 9));
  if (flags & DLG_CELL_SYMBOLS) {
    const i32 w = Map_MeasureSymbolString(symbols, nullptr);
    DrawBuffer(dc, x, y, w, 16, back, [&](SchBuf* b) {
      Map_DrawSymbolString(b, 0, 0, w, w / 8, back, Map_RgbToBuf(DlgPaint_Colour(17)), Map_RgbToBuf(DlgPaint_Colour(8)), symbols);
    });
    return;
  }
  if (code == 49152) return;
  // Codes below 16384 are folded: 600 becomes 600 % 512 + 4096 = 4184.
  if (code < 16384) code = code % 512 + 4096;
  const i32 frame = (flags & DLG_CELL_FRAME) ? 2 : 0;
  // With DLG_CELL_FRAME the buffer grows by 2 pixels on every side, to 36 x 20, and is filled with
  // the frame colour.
  DrawBuffer(dc, x - frame, y - frame, 32 + 2 * frame, 16 + 2 * frame, Map_RgbToBuf(DlgPaint_Colour(8)), [&](SchBuf* b) {
    // inner shares b's pixels, so the branch number lands at the frame offset in the same buffer.
    SchBuf inner = *b;
    if (frame) {
      // The frame stays in the border; the cell fills the inside.
      u32* px = static_cast<u32*>(Heap_Alloc(32 * 16 * 4));
      // If this allocation fails the lambda returns, and only the frame colour is blitted.
      if (!px) return;
      SchBuf cell = {px, 32, 16};
      Map_DrawCellPreview(&cell, 0, 0, MAP_TARGET_PREVIEW1, code, 0, 0);
      for (i32 j = 0; j < 16; ++j)
        for (i32 i = 0; i < 32; ++i) inner.pixels[(j + frame) * inner.width + i + frame] = px[j * 32 + i];
      Heap_Free(px);
    } else {
      Map_DrawCellPreview(b, 0, 0, MAP_TARGET_PREVIEW1, code, 0, 0);
    }
    if (flags & DLG_CELL_BRANCH)
      Map_DrawBranchNumber(&inner, frame, frame, (flags >> 8) & 0xFF, (flags >> 16) & 0xFF,
                           Map_RgbToBuf(RGB(255, 255, 255)), Map_RgbToBuf(RGB(0, 0, 0)));
  });
}

void Map_PaintDialogListRow(void* dcp, i32 left, i32 top, i32 right, i32 bottom, const wch* item, int selected,
                            int indent) {
  HDC dc = static_cast<HDC>(dcp);
  const u32 back = Map_RgbToBuf(selected ? GetSysColor(COLOR_HIGHLIGHT) : DlgPaint_Colour(18));
  const u32 ink = Map_RgbToBuf(selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : DlgPaint_Colour(16));
  const u32 second = Map_RgbToBuf(selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : DlgPaint_Colour(17));
  const i32 w = right - left, h = bottom - top;
  const i32 x = Map_DialogListTextLeft(indent);
  const i32 width = indent ? -1 : w - x;
  // cells bounds both the buffer drawing and the glyph walk, so characters past the row's end are
  // not drawn.
  const i32 cells = (w - x) / SYM_CELL;
  const i32 y = (h - SYM_HEIGHT) / 2;
  DrawBuffer(dc, left, top, w, h, back, [&](SchBuf* b) {
    if (item && cells > 0) Map_DrawSymbolString(b, x, y, width, cells, back, second, ink, item);
  });
  // The characters of the item are text in the symbol font over their cells.
  struct Chars {
    HDC dc;
    i32 x, y, cells;
    u32 back, ink, second;
  } chars = {dc, left + x, top + y, cells, back, ink, second};
  if (item)
    Map_WalkSymbolString(item, [](void* p, u32 code, i32 cell, i32, int highlight) {
      const Chars* c = static_cast<const Chars*>(p);
      if (code > SYM_BLANK && cell < c->cells)
        Map_DrawGlyph(c->dc, c->x + cell * SYM_CELL, c->y, Map_RgbToBuf(c->back), Map_RgbToBuf(highlight ? c->second : c->ink), code);
    }, &chars);
}

void Map_PaintDialogPiece(void* dc, i32 x, i32 y, i32 clearAbove, u32 code, u32 extra, int small) {
  const i32 width = small ? 32 : 96;
  i32 above = Map_PieceImageHeight(code, i32(extra));
  // A negative height means the picture also reaches the cell below. For -48, below becomes 16 and
  // above becomes -16 + 48 = 32, then 16 after the next subtraction.
  const i32 below = above < 0 ? 16 : 0;
  if (above < 0) above = -16 - above;
  above -= 16;  // rows above the picture's own cell
  if (clearAbove > above) above = clearAbove;
  const u32 back = Map_RgbToBuf(DlgPaint_Colour(127));
  DrawBuffer(static_cast<HDC>(dc), x, y - above, width, above + 16 + below, back, [&](SchBuf* b) {
    Map_DrawPieceImage(b, 0, above, small ? 0 : 1, 0, i32(extra), code);
  });
}

void Map_DrawDottedFrame(void* dc, i32 left, i32 top, i32 right, i32 bottom) {
  // k counts along the whole edge, so the every-other pattern carries on around the corners. Each
  // corner is visited once, since a second inversion would undo it.
  int k = 0;
  for (i32 x = left; x < right; ++x, ++k)
    if (!(k & 1)) Map_InvertPixel(dc, x, top);
  for (i32 y = top + 1; y < bottom; ++y, ++k)
    if (!(k & 1)) Map_InvertPixel(dc, right - 1, y);
  for (i32 x = right - 2; x >= left; --x, ++k)
    if (!(k & 1)) Map_InvertPixel(dc, x, bottom - 1);
  for (i32 y = bottom - 2; y > top; --y, ++k)
    if (!(k & 1)) Map_InvertPixel(dc, left, y);
}
