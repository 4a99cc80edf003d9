// GDI half of the display fonts and the screen query.
#include <windows.h>

#include "platform/osui.h"
#include "render/font.h"
#include "render/pal.h"

// Height and width are both multiplied by scale: height -12 at scale 4 gives -48, and a width of 0
// stays 0.
FontHandle Font_PlatformCreate(const FontDesc* d, int scale) {
  return (FontHandle)Os_CreateFont(d->height * scale, d->width * scale, 0, 0, d->weight, DWORD(d->italic), 0, 0,
                                   DWORD(d->charSet), 0, 0, 0, DWORD(d->pitchAndFamily), d->face);
}

void Font_PlatformDelete(FontHandle font) { Os_DeleteObject((HGDIOBJ)font); }

i32 Font_PlatformPointHeight(int points) {
  HDC dc = Os_GetDC(nullptr);
  // Without a screen DC, 96 dpi is assumed, so 10 points give -13.
  int dpi = dc ? Os_GetDeviceCaps(dc, LOGPIXELSY) : 96;
  if (dc) Os_ReleaseDC(nullptr, dc);
  return -Os_MulDiv(points, dpi, 72);
}

const wch* Font_PlatformDefaultFace(int proportional) { return proportional ? u"Arial" : u"Courier New"; }

i32 Disp_GetScreenInfo(i32* width, i32* height) {
  HDC dc = Os_GetDC(nullptr);
  // Without a screen DC the result is 0 and the width and height outs are left untouched.
  if (!dc) return 0;
  if (width) *width = Os_GetDeviceCaps(dc, HORZRES);
  if (height) *height = Os_GetDeviceCaps(dc, VERTRES);
  // For example, 32 bits per pixel on one plane gives 32.
  i32 bits = Os_GetDeviceCaps(dc, BITSPIXEL) * Os_GetDeviceCaps(dc, PLANES);
  Os_ReleaseDC(nullptr, dc);
  return bits;
}

int Disp_IsPaletteScreen(void) {
  HDC dc = Os_GetDC(nullptr);
  if (!dc) return 0;
  int pal = (Os_GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) ? 1 : 0;
  Os_ReleaseDC(nullptr, dc);
  return pal;
}

u32 Pal_SystemColour(int index) {
  // Indexes 0 to 3 pick these system colours in order; any other index gives 0.
  static const int kIndex[4] = {COLOR_HIGHLIGHTTEXT, COLOR_HIGHLIGHT, COLOR_MENUTEXT, COLOR_MENU};
  return (index >= 0 && index < 4) ? u32(GetSysColor(kIndex[index])) : 0;
}
