#include "shell/palette.h"

#include "shell/ewin.h"

// First form of the palette: the state, the slot codes and the user symbol
// pages; the page tables hold their first rows only.
namespace {
const i32 kPageCounts[PAL_GROUPS] = {38, 4, 83, 550};
const u16 kFirstRows[3][PAL_SLOTS] = {
    {49152, 10, 0, 9, 1, 32, 1, 11, 0, 8},
    {49152, 49414, 49408, 49415, 49410, 49416, 49411, 49413, 49408, 49412},
    {49152, 50692, 50700, 50693, 50696, 50688, 50694, 50691, 50698, 50690},
};
struct Palette {
  int group;
  i32 page[PAL_GROUPS];
  u32 mask;
  int orientation;
  int slot;
  int option;
  int tunnelStyle;
};
Palette g_pal = {0, {0, 0, 0, 0}, 1, 0, 0, 0, 1};

u32 Pal_BaseCode(int group, i32 page, int slot) {
  if (group == 3) return slot == 0 ? (u32)PAL_EMPTY_CODE : 55552u + 2u * (u32)(9 * page + slot - 1);
  if (page == 0) return kFirstRows[group][slot];
  return PAL_EMPTY_CODE;
}

int Pal_HighestBit(u32 mask) {
  int v = 0;
  while (mask) {
    ++v;
    mask >>= 1;
  }
  return v;
}
}  // namespace

u32 Ewin_SlotCode(int group, int page, int slot) {
  if (slot < 0 || slot >= PAL_SLOTS) return PAL_EMPTY_CODE;
  if (group < 0) group = g_pal.group;
  if (group >= PAL_GROUPS) return PAL_EMPTY_CODE;
  if (page < 0) page = g_pal.page[group];
  if (page >= kPageCounts[group]) return PAL_EMPTY_CODE;
  u32 c = Pal_BaseCode(group, page, slot);
  if (c >= 16384 && (c < 49408 || c > 50451)) return g_pal.orientation && c != (u32)PAL_EMPTY_CODE ? c ^ 1 : c;
  int v = Pal_HighestBit(g_pal.mask);
  if (c < 16384) {
    if (c >= 472 && c <= 495 && v >= 15 && v <= 22) v -= 14;
    if (Ewin_IsCodeClass216(c) == 1) {
      int t = g_pal.tunnelStyle;
      if (t < 0 && (c & 7) != 0) t = 0;
      c = (c & ~511u) | (t >= 0 ? (u32)(216 + 8 * t) + (c & 7) : (u32)(207 - t));
    }
    if (v >= 2 && v <= 12) c += 512u * (u32)(v - 1);
    else if (v >= 13) c += 512u * (u32)(v + 1);
    return c;
  }
  int w = (v + 1) / 2;
  if (w == 2) c += 256;
  else if (w == 3) c += 512;
  else if (w != 1) c += 768;
  return c;
}

void Ewin_PaletteCodes(u32 codes[PAL_SLOTS]) {
  for (int s = 0; s < PAL_SLOTS; ++s) codes[s] = Ewin_SlotCode(-1, -1, s);
}

int Ewin_GetPaletteState(i32* page, u32* variantMask, int* orientation) {
  if (page) *page = g_pal.page[g_pal.group];
  if (variantMask) *variantMask = g_pal.mask;
  if (orientation) *orientation = g_pal.orientation;
  return g_pal.group;
}

int Ewin_SetPalettePage(int group, i32 page, u32 variantMask, int orientation) {
  if (group < 0 || group >= PAL_GROUPS) return 1;
  if (page >= kPageCounts[group]) return 2;
  if (page < 0) page = g_pal.page[group];
  g_pal.group = group;
  g_pal.page[group] = page;
  g_pal.mask = variantMask;
  g_pal.orientation = orientation ? 1 : 0;
  return 0;
}

int Ewin_GetPaletteOption(void) { return g_pal.option; }

int Ewin_SetPaletteOption(int option) {
  if (option != 0 && option != 1) return 1;
  g_pal.option = option;
  return 0;
}

int Ewin_GetTunnelStyle(void) { return g_pal.tunnelStyle; }

int Ewin_SetTunnelStyle(int style) {
  if (style < -3 || style > 4) return 1;
  g_pal.tunnelStyle = style;
  return 0;
}

void Ewin_SelectPaletteSlot(int n) {
  if (n >= 0 && n < PAL_SLOTS) g_pal.slot = n;
}

int Ewin_GetPaletteSlot(void) { return g_pal.slot; }

void Ewin_TurnPalettePage(int step) {
  i32 n = kPageCounts[g_pal.group];
  i32 p = g_pal.page[g_pal.group] + step;
  g_pal.page[g_pal.group] = p < 0 ? n - 1 : (p >= n ? 0 : p);
}

void Ewin_PaletteCommand(int n) { (void)n; }

int Ewin_AdvanceDirection(u32 code) {
  (void)code;
  return 1;
}
