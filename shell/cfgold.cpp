#include "shell/cfgold.h"

#include "operation/dmsg.h"
#include "platform/fio.h"
#include "platform/lng.h"
#include "platform/str.h"
#include "render/cursor.h"
#include "render/pal.h"
#include "shell/cfg.h"
#include "shell/vwin.h"

// Reads one key of an older section: its value (null when missing) to its
// reader.
static int Cfg_ReadKey(const wch* name, int (*read)(const wch*)) {
  wch value[CFG_VALUE_MAX + 1];
  const int found = Cfg_Value(name, value, CFG_VALUE_MAX + 1);
  return read(found ? value : nullptr) ? Cfg_Refuse(name) : 0;
}

static int Cfg_OldInt(const wch* key, i32* n) {
  wch v[CFG_VALUE_MAX + 1];
  if (!Cfg_Value(key, v, CFG_VALUE_MAX + 1)) return 0;
  return Cfg_Int(v, n) ? 1 : -1;
}

// M (every section): the edge-scroll flags and the cursor style.
static int Cfg_ReadOldM(const wch* v) {
  if (!v) return 0;
  const wch a = Chr_Upper(v[0]);
  u32 flags = Cur_GetFlags();
  if (a == u'N' || a == u'R' || a == u'S') flags = 1;
  else if (a == u'0') flags = 0;
  else if (a) return 3;
  const wch b = Cfg_Letter(v, 1);
  if (b != u'1' && b != u'M' && b != u' ' && b) return 3;
  Cur_SetFlags(flags | 8);
  Cur_SetMode(b == u'1' ? 52 : 51);
  return 0;
}

// W: the frame's letter ('0' or 'B') with its corner from place 3, then up
// to six groups "F" + the view slot's values, the first counting 1, 2, ...
static int Cfg_ReadOldW(const wch* v) {
  if (!v) return 0;
  if ((v[0] != u'0' && v[0] != u'B') || Str_Len(v) < 4) return 3;
  const wch* groups = v + 3;
  while (*groups && *groups != u'F') ++groups;
  wch head[80] = {};
  for (i32 i = 0; i < 79 && v + 3 + i < groups; ++i) head[i] = v[3 + i];
  i32 xy[2];
  if (Cfg_Ints(head, xy, 2) != 2) return 3;
  Vwin_SetFramePlace(v[0] == u'B', xy[0], xy[1]);
  for (int slot = 0; *groups == u'F'; ++slot) {
    wch group[CFG_VALUE_MAX + 1] = {};
    const wch* g = groups + 1;
    int k = 0;
    while (*g && *g != u'F') group[k++] = *g++;
    groups = g;
    wch p[9][CFG_PART_UNITS];
    i32 number;
    // A flag letter 'F' would end the group early: the letters are G, H, M, N.
    if (slot >= VWIN_SLOTS || Cfg_SplitParts(group, p, 9) != 8 || !Cfg_Int(p[0], &number) || number != slot + 1) return 3;
    if (Cfg_ReadSlotParts(slot, p + 1)) return 3;
  }
  return 0;
}

int Cfg_ReadOldKeys(int section) {
  int bad = 0;
  wch v[CFG_VALUE_MAX + 1];
  const auto old = [&](const wch* key, int (*read)(const wch*)) { bad |= Cfg_ReadKey(key, read); };
  if (section < 385 && Cfg_Value(u"Unicode", v, CFG_VALUE_MAX + 1)) {
    i32 n;
    if (Cfg_Int(v, &n)) Lng_SetCodePages(n, n);
  }
  old(u"M", Cfg_ReadOldM);
  if (section < 385) old(u"W", Cfg_ReadOldW);
  if (section < 382) {
    // Blue, green and red of the two colours of entries 131 and 132.
    static const wch* const kKeys[3] = {u"B", u"G", u"R"};
    static const i32 kDefaults[3] = {0, 28, 0};
    u32 rgb = 0;
    int ok = 1;
    for (int i = 0; i < 3; ++i) {
      i32 n = kDefaults[i];
      if (Cfg_OldInt(kKeys[i], &n) < 0 || n < 0 || n > 63) {
        ok = 0;
        bad |= Cfg_Refuse(kKeys[i]);
        continue;
      }
      rgb |= u32(n * 4) << (8 * (2 - i));
    }
    if (ok) Pal_SetColour(131, rgb), Pal_SetColour(132, rgb);
  }
  if (section < 375) {
    old(u"D", [](const wch* x) { return Cfg_ReadFolder(x, FOLDER_LAYOUTS); });
    old(u"X", [](const wch* x) { return Cfg_ReadFolder(x, FOLDER_PICTURES); });
    old(u"Y", [](const wch* x) { return Cfg_ReadFolder(x, FOLDER_EXPORTS); });
    // C: colour codes for the entries from 0 on, up to the first empty or
    // unreadable one.
    old(u"C", [](const wch* x) {
      if (!x) return 0;
      static wch part[PAL_ENTRIES][CFG_PART_UNITS];
      const int count = Cfg_SplitParts(x, part, PAL_ENTRIES);
      for (int entry = 0; entry < count; ++entry) {
        i32 n;
        if (!part[entry][0] || !Cfg_Int(part[entry], &n)) break;
        if (n < 0 || n > 62) return 3;
        Pal_SetColour(entry, Pal_ColourCodeToRgb(u32(n)) & 0xFFFFFF);
      }
      return 0;
    });
  }
  if (section < 385) {
    // T: 15 gives entries 105 and 106 colour code 15, 0 code 0.
    i32 t = 16;
    const int got = Cfg_OldInt(u"T", &t);
    if (got < 0) bad |= Cfg_Refuse(u"T");
    if (got > 0 && (t == 15 || t == 0)) {
      const u32 rgb = Pal_ColourCodeToRgb(u32(t)) & 0xFFFFFF;
      Pal_SetColour(105, rgb);
      Pal_SetColour(106, rgb);
    }
    // L: the line's width and type, then the thirteen values of the area.
    old(u"L", [](const wch* x) {
      i32 n[16];
      if (!x) return 0;
      return Cfg_Ints(x, n, 16) != 15 ? 3 : Cfg_SetBuildList(3, n);
    });
    // A: the dispatcher's options and kinds, when DispNAllg is missing.
    if (!Cfg_Value(u"DispNAllg", v, CFG_VALUE_MAX + 1) && Cfg_Value(u"A", v, CFG_VALUE_MAX + 1)) {
      Dmsg_SetOptions(v[0] == u'S' ? 1 : 0);
      for (u32 kind = 1; kind <= 29 && Cfg_Letter(v, int(kind)); ++kind) {
        const wch c = v[kind];
        Dmsg_SetKindEnabled(kind, (c == u'A' && kind != 9) || (c == u'i' && kind >= 18 && kind <= 24));
      }
      if (section < 375) Dmsg_SetKindEnabled(28, 1), Dmsg_SetKindEnabled(29, 1);
    }
  }
  return bad;
}
