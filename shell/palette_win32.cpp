// The palette bar on the frame's panel fields 0..2: the ten slots with their
// piece pictures and digits, the page's schematic preview or name, and its
// key letter. The pictures are composed in a pixel buffer of the field; the
// digits, the name and the letter are text in the status font over it.
#include <windows.h>

#include <vector>

#include "platform/osui.h"
#include "platform/str.h"
#include "render/cursor.h"
#include "render/dc.h"
#include "render/font.h"
#include "render/pal.h"
#include "render/preview.h"
#include "render/schem.h"
#include "render/status.h"
#include "shell/celledit.h"
#include "shell/palette.h"

namespace {

// SLOT_STEP is the pixel pitch of the slots, so slot n starts 36 * n to the right of the field's
// left edge (slot 9 at 324). The colour names are palette indices, read through PltWin_Colour,
// while FRAME_CODE goes through Pal_ColourCodeToRgb.
enum { SLOT_STEP = 36, SLOT_DIGIT_COLOUR = 33, NAME_COLOUR = 34, LETTER_COLOUR = 41, FRAME_CODE = 15 };

// A panel field: left, top, width, height.
struct PltWinField {
  i32 x, y, w, h;
};

// Map_GetFieldRect returns the field's left edge and writes its top, width and height.
PltWinField FieldOf(int n) {
  i32 y = 0, w = 0, h = 0;
  const i32 x = Map_GetFieldRect(n, &y, &w, &h);
  return PltWinField{x, y, w, h};
}

// Only the low 24 bits, the RGB part, are kept.
u32 PltWin_Colour(int index) { return Pal_GetColour(index) & 0xFFFFFFu; }

// The field's buffer on the strip colour, with a marker left by a picture
// turned back into that colour, copied to the device context.
struct FieldBuffer {
  PltWinField f;
  std::vector<u32> pixels;
  SchBuf buf;
  u32 back;
  // A field with no area still gets a one-pixel vector, so pixels.data() is never taken from an
  // empty vector.
  explicit FieldBuffer(const PltWinField& field) : f(field), pixels(size_t(field.w > 0 && field.h > 0 ? field.w * field.h : 1)) {
    back = Map_RgbToBuf(PltWin_Colour(PAL_STRIP));
    for (u32& p : pixels) p = back;
    buf = SchBuf{pixels.data(), f.w, f.h};
  }
  // A pixel with bit 31 set is the marker a picture leaves behind, and it is set back to the strip
  // colour before the copy.
  void Blit(HDC dc) {
    for (u32& p : pixels)
      if (p & 0x80000000u) p = back;
    Map_BlitToDC(dc, f.x, f.y, f.w, f.h, &buf);
  }
};

// Alignment and colour stay set on dc for later calls, until Ewin_DrawPalette restores the saved
// state.
void DrawText(HDC dc, i32 x, i32 y, u32 colour, const wch* s, UINT align) {
  Os_SetTextAlign(dc, align);
  Os_SetTextColor(dc, colour);
  Os_TextOut(dc, x, y, s, Str_Len(s));
}

// The pictures are blitted first and the digits and frame are drawn on the device afterwards, so
// the text lies over the pictures.
void DrawSlots(HDC dc, int group, i32 page) {
  const PltWinField f = FieldOf(0);
  if (f.w <= 0 || f.h <= 0) return;
  FieldBuffer fb(f);
  i32 heights[PAL_SLOTS];
  for (int n = 0; n < PAL_SLOTS; ++n) {
    const u32 code = Ewin_SlotCode(group, page, n);
    const i32 style = i32(Ewin_CellBauform(code));
    heights[n] = Map_PieceImageHeight(code, style);
    // A negative height puts the picture at y 32 instead of 48; the digits below use its absolute
    // value.
    Map_DrawPieceImage(&fb.buf, SLOT_STEP * n, heights[n] >= 0 ? 48 : 32, 0, 0, style, code);
  }
  fb.Blit(dc);
  for (int n = 0; n < PAL_SLOTS; ++n) {
    const i32 h = heights[n] < 0 ? -heights[n] : heights[n];
    const wch digit[2] = {wch(u'0' + n), 0};
    // A picture lower than 64 gets its digit 12 pixels into the slot above its top: with h 20 the
    // digit sits at f.y + 28. A taller picture gets its digit at the field's top, 8 pixels left of
    // the slot.
    if (h < 64) DrawText(dc, f.x + SLOT_STEP * n + 12, f.y + 48 - h, PltWin_Colour(SLOT_DIGIT_COLOUR), digit, TA_LEFT | TA_TOP);
    else DrawText(dc, f.x + SLOT_STEP * n - 8, f.y, PltWin_Colour(SLOT_DIGIT_COLOUR), digit, TA_LEFT | TA_TOP);
    // The current slot is framed only while the cursor is CUR_FIXED, from the picture's top down
    // to row 63, 32 pixels wide.
    if (n == Ewin_GetPaletteSlot() && Cur_GetState() == CUR_FIXED)
      Map_FrameRect(dc, f.x + SLOT_STEP * n, f.y + 64 - h, Pal_ColourCodeToRgb(FRAME_CODE) & 0xFFFFFFu, f.y + 63,
                    f.x + SLOT_STEP * n + 31);
  }
}

void DrawNameField(HDC dc, int group, i32 page, u32 mask, int flag) {
  const PltWinField f = FieldOf(1);
  if (f.w <= 0 || f.h <= 0) return;
  // The preview needs option 1, a group other than 3 and a page with a preview; otherwise the
  // page's name is drawn.
  if (group != 3 && Ewin_GetPaletteOption() == 1 && Ewin_PageHasPreview(group, page)) {
    FieldBuffer fb(f);
    for (int n = 0; n < PAL_SLOTS; ++n) {
      const u32 base = Ewin_PageBaseCode(group, page, n);
      // Base codes of 16384 and above leave their slot in the preview blank.
      if (base < 16384)
        Map_DrawSchematicCell(&fb.buf, MAP_TARGET_PREVIEW1, SLOT_STEP * n + 8, 0, 0, base + 4096,
                              Map_RgbToBuf(PltWin_Colour(SLOT_DIGIT_COLOUR)), -1, 0);
    }
    fb.Blit(dc);
    return;
  }
  Map_FillRect(dc, f.x, f.y, PltWin_Colour(PAL_STRIP), f.y + f.h - 1, f.x + f.w - 1);
  wch name[200];
  Ewin_PageShownName(group, page, mask, flag, name, 200);
  RECT clip = {f.x, f.y, f.x + f.w, f.y + f.h};
  Os_SetTextAlign(dc, TA_CENTER | TA_TOP);
  Os_SetTextColor(dc, PltWin_Colour(NAME_COLOUR));
  // The name is centred and clipped to the field, so a long name is cut at both edges.
  Os_ExtTextOut(dc, f.x + f.w / 2, f.y, ETO_CLIPPED, &clip, name, UINT(Str_Len(name)), nullptr);
}

void DrawLetterField(HDC dc, int group, i32 page) {
  const PltWinField f = FieldOf(2);
  if (f.w <= 0 || f.h <= 0) return;
  Map_FillRect(dc, f.x, f.y, PltWin_Colour(PAL_STRIP), f.y + f.h - 1, f.x + f.w - 1);
  const wch letter[2] = {Ewin_PageLetter(group, page), 0};
  DrawText(dc, f.x + f.w / 2, f.y, PltWin_Colour(LETTER_COLOUR), letter, TA_CENTER | TA_TOP);
}

}  // namespace

// A null dc borrows the frame's device context and releases it at the end. SaveDC and RestoreDC
// take back the font, background mode, alignment and colour, so a caller's dc comes back
// unchanged.
void Ewin_DrawPalette(void* given) {
  HWND frame = static_cast<HWND>(Map_GetStatusWindow());
  HDC dc = static_cast<HDC>(given);
  if (!dc) {
    if (!frame || !IsWindow(frame)) return;
    dc = Os_GetDC(frame);
    if (!dc) return;
  }
  const int saved = SaveDC(dc);
  HFONT font = static_cast<HFONT>(Font_GetStatusFont());
  if (font) Os_SelectObject(dc, font);
  Os_SetBkMode(dc, TRANSPARENT);
  i32 page;
  u32 mask;
  int flag;
  // The state is read once, so all three fields show the same group and page.
  const int group = Ewin_GetPaletteState(&page, &mask, &flag);
  DrawSlots(dc, group, page);
  DrawNameField(dc, group, page, mask, flag);
  DrawLetterField(dc, group, page);
  RestoreDC(dc, saved);
  if (!given) Os_ReleaseDC(frame, dc);
}
