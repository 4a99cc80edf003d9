/*
 * Reads and writes four numbered key families as wholes: font pairs, palette entries, searched
 * texts and recent files. Reading takes values from the text opened by Cfg_BeginRead through
 * Cfg_Value, and writing goes to the write stream through Cfg_WriteLine. Each reader names a
 * refused key with Cfg_Refuse and goes on. Each writer stops at the first error and returns it.
 * The searched texts go through the dialog accessors when given, else through the kept-value
 * store, so a run without their owner writes back what it read.
 */
#include "shell/cfgfam.h"

#include "platform/print.h"
#include "platform/os.h"
#include "platform/str.h"
#include "render/font.h"
#include "render/pal.h"
#include "shell/file.h"
#include "shell/menu.h"

// Font<k>N the face, Font<k>W height, width, weight, italic, pitch and
// family, character set: taken only when both are there and whole.
struct CfgFontKind {
  const wch* kind;
  // get fills all seven outputs; face needs FONT_FACE_MAX + 1 units, the writer's buffer.
  void (*get)(i32* height, i32* width, i32* weight, wch* face, i32* italic, i32* pitchAndFamily, i32* charSet);
  // set takes the weight last, unlike get and unlike the W key's order; use 0 with a null face is
  // the reset Cfg_ResetFamilies calls.
  void (*set)(int use, i32 height, i32 width, const wch* face, i32 italic, i32 pitchAndFamily, i32 charSet,
              i32 weight);
};
// Rows are written in this order; kind is the middle of both key names, e.g. GSym0 gives
// FontGSym0N and FontGSym0W.
static const CfgFontKind kCfgFonts[] = {
    {u"GSym0", Font_GetMapTextFontParams, Font_SetMapTextFont}, {u"GSymZ", Font_GetMapLabelFontParams, Font_SetMapLabelFont},
    {u"FixS", Font_GetFixSFontParams, Font_SetFixSFont},        {u"VarS", Font_GetStatusFontParams, Font_SetStatusFont},
    {u"VarE", Font_GetVarEFontParams, Font_SetVarEFont},        {u"FixE", Font_GetFixEFontParams, Font_SetFixEFont},
    {u"FixDlg", Font_GetFixDlgFontParams, Font_SetFixDlgFont},  {u"Var0", Font_GetVar0FontParams, Font_SetVar0Font},
};

static void Cfg_FontKeyName(const CfgFontKind& f, wch end, wch* name) {
  Fmt_Print(name, 40, u"Font%s%c", f.kind, end);
}

static int Cfg_ReadFonts(void) {
  int bad = 0;
  wch name[40], face[CFG_VALUE_MAX + 1], value[CFG_VALUE_MAX + 1];
  for (const CfgFontKind& f : kCfgFonts) {
    i32 n[7];
    Cfg_FontKeyName(f, u'N', name);
    // A font with either of its two keys missing keeps its current setting.
    if (!Cfg_Value(name, face, CFG_VALUE_MAX + 1)) continue;
    Cfg_FontKeyName(f, u'W', name);
    if (!Cfg_Value(name, value, CFG_VALUE_MAX + 1)) continue;
    // W must hold exactly six integers: Cfg_Ints may split seven parts, so a seventh part gives 7
    // and is refused, and more give -1. name still holds the W key, so that key is reported, also
    // for a face that is too long.
    if (Str_Len(face) > FONT_FACE_MAX - 1 || Cfg_Ints(value, n, 7) != 6) bad |= Cfg_Refuse(name);
    else f.set(1, n[0], n[1], face, n[3], n[4], n[5], n[2]);
  }
  return bad;
}
static int Cfg_WriteFonts(void) {
  int r = 0;
  wch name[40], value[CFG_VALUE_MAX + 1];
  for (const CfgFontKind& f : kCfgFonts) {
    i32 h = 0, w = 0, weight = 0, italic = 0, pitch = 0, charSet = 0;
    wch face[FONT_FACE_MAX + 1] = {};
    f.get(&h, &w, &weight, face, &italic, &pitch, &charSet);
    Cfg_FontKeyName(f, u'N', name);
    // r keeps the first error; later lines are skipped, but every getter still runs.
    if (!r) r = Cfg_WriteLine(name, face);
    Cfg_FontKeyName(f, u'W', name);
    Fmt_Print(value, CFG_VALUE_MAX + 1, u"%i,%i,%i,%i,%i,%i", h, w, weight, italic, pitch, charSet);
    if (!r) r = Cfg_WriteLine(name, value);
  }
  return r;
}

// Farbe<i>: three hexadecimal numbers red, green, blue, or one colour code
// 0..62.
static int Cfg_ReadColour(int i, const wch* v) {
  wch part[4][CFG_PART_UNITS];
  u32 rgb[3];
  i32 code;
  // part has a fourth row but only three parts are allowed, so four parts give -1 and end at the
  // refusal.
  const int n = Cfg_SplitParts(v, part, 3);
  int hex = n == 3;
  for (int k = 0; hex && k < 3; ++k) hex = Cfg_Hex(part[k], &rgb[k]) && rgb[k] <= 255;
  // Three hexadecimal bytes pack red into the low byte: "FF,80,00" gives 0x0080FF. An index the
  // palette refuses counts as a malformed key.
  if (hex) return Pal_SetColour(i, rgb[0] | (rgb[1] << 8) | (rgb[2] << 16)) == PAL_SET_BAD_INDEX ? 3 : 0;
  // A single decimal code from 0 to 62 goes through the palette's code table, cut to 24 bits.
  // Three parts that are not all hexadecimal bytes fall through to the refusal.
  if (n == 1 && Cfg_Int(part[0], &code) && code >= 0 && code <= 62)
    return Pal_SetColour(i, Pal_ColourCodeToRgb(u32(code)) & 0xFFFFFF) == PAL_SET_BAD_INDEX ? 3 : 0;
  return 3;
}
static int Cfg_ReadColours(void) {
  int bad = 0;
  wch name[40], value[CFG_VALUE_MAX + 1];
  for (int i = 0; i < PAL_ENTRIES; ++i) {
    Fmt_Print(name, 40, u"Farbe%u", u32(i));
    // A missing entry keeps its colour; only a present but unreadable one is named.
    if (Cfg_Value(name, value, CFG_VALUE_MAX + 1) && Cfg_ReadColour(i, value))
      bad |= Cfg_Refuse(name);
  }
  return bad;
}
static int Cfg_WriteColours(void) {
  int r = 0;
  wch name[40], value[40];
  for (int i = 0; i < PAL_ENTRIES && !r; ++i) {
    const u32 c = Pal_GetColour(i);
    Fmt_Print(name, 40, u"Farbe%u", u32(i));
    // Red, green and blue from the low byte up, the order Cfg_ReadColour packs, so the file reads
    // back unchanged.
    Fmt_Print(value, 40, u"%02X,%02X,%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    r = Cfg_WriteLine(name, value);
  }
  return r;
}

// SuchText<i>: the search texts, entry 0 the most recent: added last, it
// stays in front. Without their owner the texts are kept as read.
static int Cfg_ReadSearchTexts(const CfgDialogKeys* d) {
  wch name[40], value[CFG_VALUE_MAX + 1];
  // Without the owner, SuchText0, 1 and so on are kept up to the first gap (at most 100) for
  // Cfg_WriteSearchTexts to write back.
  if (!d || !d->historyAdd) {
    for (int i = 0; i < 100; ++i) {
      Fmt_Print(name, 40, u"SuchText%u", u32(i));
      if (!Cfg_Value(name, value, CFG_VALUE_MAX + 1)) break;
      Cfg_Keep(name, value);
    }
    return 0;
  }
  int n = 0;
  // Counts the unbroken run from SuchText0, at most historyCount keys.
  for (; n < d->historyCount; ++n) {
    Fmt_Print(name, 40, u"SuchText%u", u32(n));
    if (!Cfg_Value(name, value, CFG_VALUE_MAX + 1)) break;
  }
  // The history is emptied first, so older entries do not mix with the file's.
  d->historyAdd(nullptr);
  // Added from the highest number down, so SuchText0 goes in last and stays in front: keys 0 to 2
  // are added as 2, 1, 0.
  while (n-- > 0) {
    Fmt_Print(name, 40, u"SuchText%u", u32(n));
    Cfg_Value(name, value, CFG_VALUE_MAX + 1);
    d->historyAdd(value);
  }
  return 0;
}
static int Cfg_WriteSearchTexts(const CfgDialogKeys* d) {
  int r = 0;
  wch name[40];
  for (int i = 0; !r; ++i) {
    Fmt_Print(name, 40, u"SuchText%u", u32(i));
    // Without the owner, the kept values are written in number order up to the first name not
    // kept.
    if (!d || !d->historyEntry) {
      if (!Cfg_KeptValue(name)) break;
      r = Cfg_WriteKept(name);
    } else {
      // With the owner, writing stops at historyCount or at the first empty entry.
      if (i >= d->historyCount || !d->historyEntry(i)[0]) break;
      r = Cfg_WriteLine(name, d->historyEntry(i));
    }
  }
  return r;
}

// DName<i>: the recent files, read oldest first so that each goes on top;
// with the test switch only files that exist.
static int Cfg_ReadRecentNames(void) {
  wch name[40], value[CFG_VALUE_MAX + 1];
  const int test = File_OptRecentFiles(-1) & FILE_RECENT_TEST;
  // Read from the last slot down, so DName0, added last, ends on top.
  for (int i = MENU_RECENT_SLOTS - 1; i >= 0; --i) {
    Fmt_Print(name, 40, u"DName%u", u32(i));
    // A missing or empty key is skipped without ending the loop, so gaps in the numbering are read
    // past.
    if (!Cfg_Value(name, value, CFG_VALUE_MAX + 1) || !value[0]) continue;
    if (test && Os_Access(value, OS_ACCESS_EXISTS) != 0) continue;
    Menu_RecentAdd(value);
  }
  return 0;
}
static int Cfg_WriteRecentNames(void) {
  int r = 0;
  wch name[40];
  for (int i = 0; i < MENU_RECENT_SLOTS && !r; ++i) {
    // An empty slot writes no key while later slots keep their numbers, so gaps can appear; the
    // reader skips them.
    if (!Menu_RecentSlot(i)[0]) continue;
    Fmt_Print(name, 40, u"DName%u", u32(i));
    r = Cfg_WriteLine(name, Menu_RecentSlot(i));
  }
  return r;
}

int Cfg_ReadFamily(int family, const CfgDialogKeys* dialogs) {
  switch (family) {
    case CFG_FAMILY_FONTS: return Cfg_ReadFonts();
    case CFG_FAMILY_COLOURS: return Cfg_ReadColours();
    case CFG_FAMILY_SEARCH: return Cfg_ReadSearchTexts(dialogs);
    // Any family number other than the first three reads the recent files.
    default: return Cfg_ReadRecentNames();
  }
}

int Cfg_WriteFamily(int family, const CfgDialogKeys* dialogs) {
  switch (family) {
    case CFG_FAMILY_FONTS: return Cfg_WriteFonts();
    case CFG_FAMILY_COLOURS: return Cfg_WriteColours();
    case CFG_FAMILY_SEARCH: return Cfg_WriteSearchTexts(dialogs);
    default: return Cfg_WriteRecentNames();
  }
}

void Cfg_ResetFamilies(const CfgDialogKeys* dialogs) {
  for (const CfgFontKind& f : kCfgFonts) f.set(0, 0, 0, nullptr, 0, 0, 0, 0);
  Menu_RecentAdd(nullptr);
  if (dialogs && dialogs->historyAdd) dialogs->historyAdd(nullptr);
}
