/*
 * Holds the descriptions of eight font kinds and the platform font objects made from them. A
 * description is filled from kDefaults the first time it is read, unless a setter has stored one.
 * Kind 1 has objects at five scales in slots 0..4, and kinds 2..8 have one object each in slot
 * kind + 3. A setter deletes the kind's objects and makes new ones at once, while the getters make
 * a missing object on first request. Font_FreeAll deletes every object but keeps the descriptions.
 */
#include "render/font.h"

#include "platform/str.h"

namespace {

struct FontDefault {
  i32 height;  // 0: 8 point
  i32 width, weight, pitchAndFamily;
  int proportional;
};

// Kinds 1..8.
const FontDefault kDefaults[9] = {
    {0, 0, 0, 0, 0},       {-14, 7, 100, 0x31, 0}, {0, 0, 700, 0x20, 1}, {-12, 0, 500, 1, 0},
    {0, 0, 100, 0x20, 1},  {-12, 0, 500, 1, 0},    {0, 0, 700, 0x20, 1}, {0, 0, 400, 0x20, 1},
    {0, 0, 100, 0x20, 1}};

// The scales Font_GetMapTextFontByScale accepts, in slot order.
const int kMapScales[5] = {1, 2, 4, 6, 8};

FontDesc g_desc[9];
// Whether g_desc holds a value for the kind; until it does, Desc fills in the default.
int g_descSet[9];
// Kind 1 at its five scales in slots 0..4, kinds 2..8 in slots 5..11.
FontHandle g_handles[12];

void SetDefault(int kind) {
  const FontDefault& d = kDefaults[kind];
  FontDesc& f = g_desc[kind];
  // A zero default height becomes the platform's 8-point height.
  f.height = d.height ? d.height : Font_PlatformPointHeight(8);
  f.width = d.width;
  f.weight = d.weight;
  f.pitchAndFamily = d.pitchAndFamily;
  f.charSet = 0;
  f.italic = 0;
  const wch* face = Font_PlatformDefaultFace(d.proportional);
  i32 n = Str_Len(face);
  // Longer face names are cut to FONT_FACE_MAX characters before the terminating zero.
  if (n > FONT_FACE_MAX) n = FONT_FACE_MAX;
  Mem_CopyWide(f.face, face, n);
  f.face[n] = 0;
  g_descSet[kind] = 1;
}

const FontDesc& Desc(int kind) {
  if (!g_descSet[kind]) SetDefault(kind);
  return g_desc[kind];
}

void DeleteKind(int kind) {
  // Kind 1 frees slots 0..4, and kind k frees slot k + 3; kind 5, for example, frees slot 8, the
  // slot Font_GetFixSFont returns.
  int first = kind == 1 ? 0 : kind + 3, last = kind == 1 ? 4 : kind + 3;
  for (int i = first; i <= last; ++i) {
    if (g_handles[i]) Font_PlatformDelete(g_handles[i]);
    g_handles[i] = nullptr;
  }
}

void SetKind(int kind, int use, i32 height, i32 width, const wch* face, i32 italic, i32 pitch, i32 charSet,
             i32 weight) {
  DeleteKind(kind);
  // With use 0 the given values are ignored and the defaults are put back.
  if (!use) {
    SetDefault(kind);
  } else {
    FontDesc& f = g_desc[kind];
    f.height = height;
    f.width = width;
    f.weight = weight;
    f.pitchAndFamily = pitch;
    f.charSet = charSet;
    f.italic = italic;
    // A null face stores an empty name.
    i32 n = face ? Str_Len(face) : 0;
    if (n > FONT_FACE_MAX) n = FONT_FACE_MAX;
    if (n) Mem_CopyWide(f.face, face, n);
    f.face[n] = 0;
    g_descSet[kind] = 1;
  }
  if (kind == 1) {
    // The objects are made again right away. A failed creation leaves a null slot, which
    // Font_Handle tries again on the next request.
    for (int i = 0; i < 5; ++i) g_handles[i] = Font_PlatformCreate(&g_desc[1], kMapScales[i]);
  } else {
    g_handles[kind + 3] = Font_PlatformCreate(&g_desc[kind], 1);
  }
}

void GetKind(int kind, i32* height, i32* width, i32* weight, wch* face, i32* italic, i32* pitch, i32* charSet) {
  const FontDesc& f = Desc(kind);
  if (height) *height = f.height;
  if (width) *width = f.width;
  if (weight) *weight = f.weight;
  // face must have room for the stored name and its terminator.
  if (face) Str_Copy(face, f.face);
  if (italic) *italic = f.italic;
  if (pitch) *pitch = f.pitchAndFamily;
  if (charSet) *charSet = f.charSet;
}

}  // namespace

// One setter and one getter per kind, 1..8 in the order of the kinds.
void Font_SetMapTextFont(int use, i32 height, i32 width, const wch* face, i32 italic, i32 pitch, i32 charSet,
                         i32 weight) {
  SetKind(1, use, height, width, face, italic, pitch, charSet, weight);
}
void Font_SetMapLabelFont(int use, i32 height, i32 width, const wch* face, i32 italic, i32 pitch, i32 charSet,
                          i32 weight) {
  SetKind(2, use, height, width, face, italic, pitch, charSet, weight);
}
void Font_SetFixEFont(int use, i32 height, i32 width, const wch* face, i32 italic, i32 pitch, i32 charSet,
                      i32 weight) {
  SetKind(3, use, height, width, face, italic, pitch, charSet, weight);
}
void Font_SetVarEFont(int use, i32 height, i32 width, const wch* face, i32 italic, i32 pitch, i32 charSet,
                      i32 weight) {
  SetKind(4, use, height, width, face, italic, pitch, charSet, weight);
}
void Font_SetFixSFont(int use, i32 height, i32 width, const wch* face, i32 italic, i32 pitch, i32 charSet,
                      i32 weight) {
  SetKind(5, use, height, width, face, italic, pitch, charSet, weight);
}
void Font_SetStatusFont(int use, i32 height, i32 width, const wch* face, i32 italic, i32 pitch, i32 charSet,
                        i32 weight) {
  SetKind(6, use, height, width, face, italic, pitch, charSet, weight);
}
void Font_SetVar0Font(int use, i32 height, i32 width, const wch* face, i32 italic, i32 pitch, i32 charSet,
                      i32 weight) {
  SetKind(7, use, height, width, face, italic, pitch, charSet, weight);
}
void Font_SetFixDlgFont(int use, i32 height, i32 width, const wch* face, i32 italic, i32 pitch, i32 charSet,
                        i32 weight) {
  SetKind(8, use, height, width, face, italic, pitch, charSet, weight);
}
void Font_GetMapTextFontParams(i32* height, i32* width, i32* weight, wch* face, i32* italic, i32* pitch, i32* charSet) {
  GetKind(1, height, width, weight, face, italic, pitch, charSet);
}
void Font_GetMapLabelFontParams(i32* height, i32* width, i32* weight, wch* face, i32* italic, i32* pitch, i32* charSet) {
  GetKind(2, height, width, weight, face, italic, pitch, charSet);
}
void Font_GetFixEFontParams(i32* height, i32* width, i32* weight, wch* face, i32* italic, i32* pitch, i32* charSet) {
  GetKind(3, height, width, weight, face, italic, pitch, charSet);
}
void Font_GetVarEFontParams(i32* height, i32* width, i32* weight, wch* face, i32* italic, i32* pitch, i32* charSet) {
  GetKind(4, height, width, weight, face, italic, pitch, charSet);
}
void Font_GetFixSFontParams(i32* height, i32* width, i32* weight, wch* face, i32* italic, i32* pitch, i32* charSet) {
  GetKind(5, height, width, weight, face, italic, pitch, charSet);
}
void Font_GetStatusFontParams(i32* height, i32* width, i32* weight, wch* face, i32* italic, i32* pitch, i32* charSet) {
  GetKind(6, height, width, weight, face, italic, pitch, charSet);
}
void Font_GetVar0FontParams(i32* height, i32* width, i32* weight, wch* face, i32* italic, i32* pitch, i32* charSet) {
  GetKind(7, height, width, weight, face, italic, pitch, charSet);
}
void Font_GetFixDlgFontParams(i32* height, i32* width, i32* weight, wch* face, i32* italic, i32* pitch, i32* charSet) {
  GetKind(8, height, width, weight, face, italic, pitch, charSet);
}

namespace {

// The font object of a slot, made from its kind's description the first time
// it is asked for: a kind nobody has set (no settings, no font dialog) still
// draws in its own face, not in the device context's system font.
FontHandle Font_Handle(int slot) {
  if (!g_handles[slot]) {
    const int kind = slot < 5 ? 1 : slot - 3;
    // slot - 3 undoes the kind + 3 mapping: slot 9 gives kind 6.
    g_handles[slot] = Font_PlatformCreate(&Desc(kind), slot < 5 ? kMapScales[slot] : 1);
  }
  return g_handles[slot];
}

}  // namespace

// Scale 4 gives slot 2; a scale that is not in kMapScales returns null.
FontHandle Font_GetMapTextFontByScale(int scale) {
  for (int i = 0; i < 5; ++i)
    if (kMapScales[i] == scale) return Font_Handle(i);
  return nullptr;
}
FontHandle Font_GetMapLabelFont(void) { return Font_Handle(5); }
FontHandle Font_GetFixEFont(void) { return Font_Handle(6); }
FontHandle Font_GetVarEFont(void) { return Font_Handle(7); }
FontHandle Font_GetFixSFont(void) { return Font_Handle(8); }
FontHandle Font_GetStatusFont(void) { return Font_Handle(9); }
FontHandle Font_GetVar0Font(void) { return Font_Handle(10); }
FontHandle Font_GetFixDlgFont(void) { return Font_Handle(11); }

void Font_FreeAll(void) {
  // The descriptions and g_descSet stay, so a later getter recreates each font from its last
  // settings.
  for (int kind = 1; kind <= 8; ++kind) DeleteKind(kind);
}
