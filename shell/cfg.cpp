#include "shell/cfg.h"

#include "model/layfile.h"
#include "model/logp.h"
#include "model/mcs.h"
#include "model/rule.h"
#include "operation/clock.h"
#include "operation/dmsg.h"
#include "operation/sigexpr.h"
#include "operation/snd.h"
#include "operation/trnfollow.h"
#include "platform/dfwfmt.h"
#include "platform/fio.h"
#include "platform/fmt.h"
#include "platform/heap.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/os.h"
#include "platform/print.h"
#include "platform/str.h"
#include "render/bgp.h"
#include "render/compose.h"
#include "render/cursor.h"
#include "render/dc.h"
#include "render/disp.h"
#include "render/font.h"
#include "render/gfx.h"
#include "render/map.h"
#include "render/ovw.h"
#include "render/pal.h"
#include "shell/app.h"
#include "shell/bld.h"
#include "shell/ewin.h"
#include "shell/file.h"
#include "shell/filedlg.h"
#include "shell/marks.h"
#include "shell/menu.h"
#include "shell/palette.h"
#include "shell/userfiles.h"
#include "shell/vwin.h"

#ifdef ORBA_VIEWER
static const wch kCfgName[] = u"orbaview.ini";
static const int kCfgViewer = 1;
#else
static const wch kCfgName[] = u"orba.ini";
static const int kCfgViewer = 0;
#endif

static int g_cfgWriteAtExit = 1;
static wch g_cfgLang[3][CFG_PATH_MAX + 1];
static wch g_cfgBad[400];
static wch g_cfgFolder[OS_MAX_PATH];

int Cfg_WriteAtExit(void) { return g_cfgWriteAtExit; }
void Cfg_SetWriteAtExit(int on) { g_cfgWriteAtExit = on ? 1 : 0; }
const wch* Cfg_LanguageFile(int which) { return (which >= 0 && which < 3) ? g_cfgLang[which] : u""; }
const wch* Cfg_BadKeys(void) { return g_cfgBad; }

void Cfg_SetLanguageFile(int which, const wch* name) {
  if (which < 0 || which > 2) return;
  i32 n = 0;
  for (; name[n] && n < CFG_PATH_MAX; ++n) g_cfgLang[which][n] = name[n];
  g_cfgLang[which][n] = 0;
}
static wch g_cfgFileName[OS_MAX_PATH];  // empty: kCfgName
const wch* Cfg_FileName(void) { return g_cfgFileName[0] ? g_cfgFileName : kCfgName; }

// ---------------------------------------------------------------- parser
static int Cfg_IsBlank(wch c) { return c == u' ' || c == u'\t'; }

// The next line of text: [*start, *end); text moves past its line end.
static int Cfg_NextLine(const wch** text, const wch** start, const wch** end) {
  const wch* p = *text;
  if (!*p) return 0;
  *start = p;
  while (*p && *p != u'\r' && *p != u'\n') ++p;
  *end = p;
  while (*p == u'\r' || *p == u'\n') ++p;
  *text = p;
  return 1;
}

// Compares [s, e) with a zero-ended name, case ignored.
static int Cfg_SameName(const wch* s, const wch* e, const wch* name) {
  for (; s < e && *name; ++s, ++name)
    if (Chr_Upper(*s) != Chr_Upper(*name)) return 0;
  return s == e && !*name;
}

static void Cfg_Trim(const wch** s, const wch** e) {
  while (*s < *e && Cfg_IsBlank(**s)) ++*s;
  while (*e > *s && Cfg_IsBlank((*e)[-1])) --*e;
}

// Calls found(key start, key end, value start, value end) for every key of
// section until it returns 1; 1 when it did.
template <typename F>
static int Cfg_ForKeys(const wch* text, const wch* section, F found) {
  const wch *s, *e;
  int in = 0;
  while (Cfg_NextLine(&text, &s, &e)) {
    Cfg_Trim(&s, &e);
    if (s < e && *s == u'[') {
      const wch* close = s + 1;
      while (close < e && *close != u']') ++close;
      const wch* ns = s + 1;
      const wch* ne = close;
      Cfg_Trim(&ns, &ne);
      in = Cfg_SameName(ns, ne, section);
      continue;
    }
    if (!in || s == e || *s == u';') continue;
    const wch* eq = s;
    while (eq < e && *eq != u'=') ++eq;
    if (eq == e) continue;
    const wch *ks = s, *ke = eq, *vs = eq + 1, *ve = e;
    Cfg_Trim(&ks, &ke);
    Cfg_Trim(&vs, &ve);
    if (found(ks, ke, vs, ve)) return 1;
  }
  return 0;
}

// The value [vs, ve) into buf without one pair of enclosing quotes.
static void Cfg_CopyValue(const wch* vs, const wch* ve, wch* buf, int size) {
  if (ve - vs >= 2 && *vs == u'"' && ve[-1] == u'"') {
    ++vs;
    --ve;
  }
  int n = 0;
  for (; vs < ve && n < size - 1; ++vs) buf[n++] = *vs;
  buf[n] = 0;
}

int Cfg_FindValue(const wch* text, const wch* section, const wch* key, wch* buf, int size) {
  return Cfg_ForKeys(text, section, [&](const wch* ks, const wch* ke, const wch* vs, const wch* ve) {
    if (!Cfg_SameName(ks, ke, key)) return 0;
    Cfg_CopyValue(vs, ve, buf, size);
    return 1;
  });
}

// The keys of the section being read, found by name through a hash table
// built in one pass over the text: reading every key of the table then costs
// one walk of the file instead of one per key. The first key of a name
// wins, as with Cfg_FindValue.
struct CfgIndexEntry {
  const wch *ks, *ke, *vs, *ve;
};
static CfgIndexEntry* g_cfgIndex;
static i32* g_cfgIndexSlots;  // entry number or -1; a power of two long
static u32 g_cfgIndexMask;

static u32 Cfg_HashName(const wch* s, const wch* e) {
  u32 h = 2166136261u;
  for (; s != e && *s; ++s) h = (h ^ Chr_Upper(*s)) * 16777619u;
  return h;
}

static void Cfg_DropIndex(void) {
  Heap_Free(g_cfgIndex);
  Heap_Free(g_cfgIndexSlots);
  g_cfgIndex = nullptr;
  g_cfgIndexSlots = nullptr;
  g_cfgIndexMask = 0;
}

// Builds the index of section in text; without memory there is none and
// every look-up walks the text.
static void Cfg_BuildIndex(const wch* text, const wch* section) {
  Cfg_DropIndex();
  u32 count = 0;
  Cfg_ForKeys(text, section, [&](const wch*, const wch*, const wch*, const wch*) { return ++count, 0; });
  u32 slots = 16;
  while (slots < 2 * count) slots *= 2;
  g_cfgIndex = static_cast<CfgIndexEntry*>(Heap_Alloc(u32(sizeof(CfgIndexEntry)) * (count ? count : 1)));
  g_cfgIndexSlots = static_cast<i32*>(Heap_Alloc(u32(sizeof(i32)) * slots));
  if (!g_cfgIndex || !g_cfgIndexSlots) {
    Cfg_DropIndex();
    return;
  }
  for (u32 i = 0; i < slots; ++i) g_cfgIndexSlots[i] = -1;
  g_cfgIndexMask = slots - 1;
  i32 n = 0;
  Cfg_ForKeys(text, section, [&](const wch* ks, const wch* ke, const wch* vs, const wch* ve) {
    u32 at = Cfg_HashName(ks, ke) & g_cfgIndexMask;
    for (; g_cfgIndexSlots[at] >= 0; at = (at + 1) & g_cfgIndexMask) {
      const CfgIndexEntry& o = g_cfgIndex[g_cfgIndexSlots[at]];
      if (o.ke - o.ks == ke - ks) {
        const wch *a = o.ks, *b = ks;
        while (a < o.ke && Chr_Upper(*a) == Chr_Upper(*b)) ++a, ++b;
        if (a == o.ke) return 0;  // a later key of the same name
      }
    }
    g_cfgIndex[n] = {ks, ke, vs, ve};
    g_cfgIndexSlots[at] = n++;
    return 0;
  });
}

// The value of key in the section being read: through the index when there
// is one, else by walking the text.
static int Cfg_Lookup(const wch* text, const wch* section, const wch* key, wch* buf, int size) {
  if (!g_cfgIndexSlots) return Cfg_FindValue(text, section, key, buf, size);
  for (u32 at = Cfg_HashName(key, nullptr) & g_cfgIndexMask; g_cfgIndexSlots[at] >= 0; at = (at + 1) & g_cfgIndexMask) {
    const CfgIndexEntry& e = g_cfgIndex[g_cfgIndexSlots[at]];
    if (!Cfg_SameName(e.ks, e.ke, key)) continue;
    Cfg_CopyValue(e.vs, e.ve, buf, size);
    return 1;
  }
  return 0;
}

int Cfg_HasSection(const wch* text, const wch* section) {
  return Cfg_ForKeys(text, section, [](const wch*, const wch*, const wch*, const wch*) { return 1; });
}

// ---------------------------------------------------------------- values
static int Cfg_Int(const wch* v, i32* out) { return Str_ToI32(v, out); }

static int Cfg_Hex(const wch* v, u32* out) {
  const wch* p = v;
  u32 x = 0;
  int digits = 0;
  for (;; ++p, ++digits) {
    int d;
    if (*p >= u'0' && *p <= u'9') d = *p - u'0';
    else if (*p >= u'A' && *p <= u'F') d = *p - u'A' + 10;
    else if (*p >= u'a' && *p <= u'f') d = *p - u'a' + 10;
    else break;
    if (digits >= 8) return 0;
    x = x * 16 + u32(d);
  }
  if (!digits || *p) return 0;
  *out = x;
  return 1;
}

// Comma-separated integers; the count read, -1 when one is not a number.
static int Cfg_Ints(const wch* v, i32* out, int max) {
  int n = 0;
  wch part[40] = {};
  for (const wch* p = v;;) {
    int k = 0;
    while (*p && *p != u',' && k < 39) part[k++] = *p++;
    part[k] = 0;
    const wch* t = part;
    while (Cfg_IsBlank(*t)) ++t;
    if (n >= max || !Cfg_Int(t, &out[n])) return -1;
    ++n;
    if (*p != u',') break;
    ++p;
  }
  return n;
}

// ---------------------------------------------------------------- the key table
// A key's reader gets its value (null when the key is missing) and answers
// 0, or 3 when the value is malformed or its setter refused it. Its writer
// puts the value into out (CFG_VALUE_MAX + 1 units); a key without a writer
// is written from the text kept when it was read.
struct CfgKey {
  const char* name;
  int (*read)(const wch* v);
  void (*write)(wch* out);
  const char* defaultText;  // applied by Cfg_SetDefaults through read; null none
  int viewerSkips;          // auto-save keys: the viewer has none
};

enum { CFG_KEPT_MAX = 400 };
struct CfgKept {
  wch name[24];
  wch* value;
};
static CfgKept g_cfgKept[CFG_KEPT_MAX];
static int g_cfgKeptCount;

static void Cfg_ClearKept(void) {
  for (int i = 0; i < g_cfgKeptCount; ++i) Heap_Free(g_cfgKept[i].value);
  g_cfgKeptCount = 0;
}

static CfgKept* Cfg_FindKept(const wch* name) {
  for (int i = 0; i < g_cfgKeptCount; ++i)
    if (Str_CompareEx(g_cfgKept[i].name, name, STR_CMP_NOCASE) == 0) return &g_cfgKept[i];
  return nullptr;
}

static void Cfg_Keep(const wch* name, const wch* value) {
  CfgKept* k = Cfg_FindKept(name);
  if (!k) {
    if (g_cfgKeptCount >= CFG_KEPT_MAX) return;
    k = &g_cfgKept[g_cfgKeptCount++];
    Str_Copy(k->name, name);
    k->value = nullptr;
  }
  const i32 n = Str_Len(value);
  wch* copy = static_cast<wch*>(Heap_Alloc(u32(n + 1) * sizeof(wch)));
  if (!copy) return;
  Str_Copy(copy, value);
  Heap_Free(k->value);
  k->value = copy;
}

static wch g_cfgKeyName[24];  // the key being read or written, for the kept texts

static const CfgDialogKeys* g_cfgDialogKeys;
void Cfg_SetDialogKeys(const CfgDialogKeys* keys) { g_cfgDialogKeys = keys; }

// ---------------------------------------------------------------- readers and writers
static wch Cfg_Letter(const wch* v, int i) {
  for (int k = 0; k < i; ++k)
    if (!v[k]) return 0;
  return v[i];
}

#define CFG_READ(name) static int name(const wch* v)
#define CFG_WRITE(name) static void name(wch* out)
#define CFG_OUT(...) Fmt_Print(out, CFG_VALUE_MAX + 1, __VA_ARGS__)

CFG_READ(Cfg_ReadFrameRate) {
  i32 n;
  if (!v) return 0;
  Vwin_FrameRate(Cfg_Int(v, &n) && n >= 1 && n <= 60 ? n : -2);
  return 0;
}
CFG_WRITE(Cfg_WriteFrameRate) { CFG_OUT(u"%i", Vwin_FrameRate(-1)); }

CFG_READ(Cfg_ReadExit) {
  if (v && v[0] == u'q') App_SetExitMode(0);
  if (v && v[0] == u'E') App_SetExitMode(1);
  return 0;
}
CFG_WRITE(Cfg_WriteExit) { CFG_OUT(u"%c", App_ExitMode() ? u'E' : u'q'); }

static const wch* g_cfgText;    // the text being read, for keys that look at others
static const wch* g_cfgSection;

static int Cfg_Other(const char* key, wch* buf, int size) {
  wch name[24];
  int i = 0;
  for (; key[i] && i < 23; ++i) name[i] = wch(key[i]);
  name[i] = 0;
  return g_cfgText && Cfg_Lookup(g_cfgText, g_cfgSection, name, buf, size);
}

CFG_READ(Cfg_ReadBackup) {
  i32 n;
  wch old[40];
  if (!v) {
    // An older file's backup count.
    if (!Cfg_Other("U", old, 40)) return 0;
    if (!Cfg_Int(old, &n)) return 3;
    if (n == 1) n = 10;
    return File_SetBackupCount(n) ? 3 : 0;
  }
  if (!Cfg_Int(v, &n)) return 3;
  return File_SetBackupCount(n) ? 3 : 0;
}
CFG_WRITE(Cfg_WriteBackup) { CFG_OUT(u"%i", File_GetBackupCount()); }

CFG_READ(Cfg_ReadCpAnsiUni) {
  i32 n;
  int a, w;
  if (!v) return 0;
  if (!Cfg_Int(v, &n)) return 3;
  Lng_GetCodePages(&a, &w);
  Lng_SetCodePages(n, w);
  return 0;
}
CFG_WRITE(Cfg_WriteCpAnsiUni) {
  int a, w;
  Lng_GetCodePages(&a, &w);
  CFG_OUT(u"%i", a);
}
CFG_READ(Cfg_ReadCpUniAnsi) {
  i32 n;
  int a, w;
  if (!v) return 0;
  if (!Cfg_Int(v, &n)) return 3;
  Lng_GetCodePages(&a, &w);
  Lng_SetCodePages(a, n);
  return 0;
}
CFG_WRITE(Cfg_WriteCpUniAnsi) {
  int a, w;
  Lng_GetCodePages(&a, &w);
  CFG_OUT(u"%i", w);
}

CFG_READ(Cfg_ReadO) {
  i32 n;
  if (!v) return 0;
  if (!Cfg_Int(v, &n) || (n != 0 && n != 1)) return 3;
  g_cfgWriteAtExit = n;
  return 0;
}
CFG_WRITE(Cfg_WriteO) { CFG_OUT(u"%u", u32(g_cfgWriteAtExit)); }

CFG_READ(Cfg_ReadAutoDiff) {
  i32 n = 0;
  if (!v) return 0;
  if (!Cfg_Int(v, &n)) return 3;
  wch opt[40] = {0};
  Cfg_Other("AutoSpNtOpt", opt, 40);
  u32 o = 0;
  if (opt[0] == u'E') o |= FILE_AUTO_MODIFIED_ONLY;
  if (Cfg_Letter(opt, 1) == u'S') o |= FILE_AUTO_SIMULATED;
  return File_SetAutoSave(o, n) ? 3 : 0;
}
CFG_WRITE(Cfg_WriteAutoDiff) {
  i32 n;
  File_GetAutoSave(&n, nullptr);
  CFG_OUT(u"%i", n);
}
CFG_READ(Cfg_ReadNothing) { return 0; }
CFG_WRITE(Cfg_WriteAutoOpt) {
  u32 o;
  File_GetAutoSave(nullptr, &o);
  CFG_OUT(u"%c%c", (o & FILE_AUTO_MODIFIED_ONLY) ? u'E' : u'i', (o & FILE_AUTO_SIMULATED) ? u'S' : u'u');
}

CFG_READ(Cfg_ReadP) {
  i32 n;
  if (!v) return 0;
  if (!Cfg_Int(v, &n) || n == 0) return 3;
  g_ovwExport.options = u32(n) & 0xFFFF;
  return 0;
}
CFG_WRITE(Cfg_WriteP) { CFG_OUT(u"%u", g_ovwExport.options); }
CFG_READ(Cfg_ReadQ) {
  i32 n;
  if (!v) return 0;
  if (!Cfg_Int(v, &n) || n < 1 || n > 16) return 3;
  g_ovwExport.scale = n;
  return 0;
}
CFG_WRITE(Cfg_WriteQ) { CFG_OUT(u"%u", u32(g_ovwExport.scale)); }

CFG_READ(Cfg_ReadStatOpt) {
  LayExportOptions o;
  Lay_GetExportOptions(&o);
  u32 x;
  if (v) {
    if (!Cfg_Hex(v, &x)) return 3;
  } else {
    wch old[40];
    i32 n;
    if (!Cfg_Other("S", old, 40)) return 0;
    if (!Cfg_Int(old, &n) || n == 0) return 3;
    x = u32(n);
    if (x > 127) x = (x & ~0x80u) | 0x280u;
  }
  o.selection = u16(x);
  Lay_SetExportOptions(&o);
  return 0;
}
CFG_WRITE(Cfg_WriteStatOpt) {
  LayExportOptions o;
  Lay_GetExportOptions(&o);
  CFG_OUT(u"%X", u32(o.selection));
}
// A one-character value written in quotes, so that a blank survives the
// trimming of values: a quote opens a half-quoted value; alone it is the
// character itself, as the writer writes it quoted: """. 0 when empty.
static wch Cfg_QuotedChar(const wch* v) { return v[0] == u'"' && v[1] ? v[1] : v[0]; }

CFG_READ(Cfg_ReadStatSep) {
  if (!v) return 0;
  LayExportOptions o;
  Lay_GetExportOptions(&o);
  const wch c = Cfg_QuotedChar(v);
  o.separator = c ? c : u' ';
  Lay_SetExportOptions(&o);
  return 0;
}
CFG_WRITE(Cfg_WriteStatSep) {
  LayExportOptions o;
  Lay_GetExportOptions(&o);
  CFG_OUT(u"\"%c\"", o.separator);
}

// The run log's settings: each key replaces its own part and hands all
// three to the log (which refuses flags without anything to log and
// characters below 32). Flag letters by place: 'P' points, 'D'
// dispatcher messages, 'U' UTF-16 or 'A' 8-bit text, 'V' vehicle lines;
// any other letter leaves the bit off ("PD23" is the default).
static int Cfg_ReadLogPart(const wch* v, int part) {
  if (!v) return 0;
  u32 flags;
  wch sep, comment;
  Logp_GetSettings(&flags, &sep, &comment, nullptr);
  if (part == 0) {
    flags = 0;
    if (v[0] == u'P') flags |= LOGP_OPT_POINTS;
    if (Cfg_Letter(v, 1) == u'D') flags |= LOGP_OPT_DISPATCH;
    if (Cfg_Letter(v, 2) == u'U') flags |= LOGP_OPT_UTF16;
    if (Cfg_Letter(v, 2) == u'A') flags |= LOGP_OPT_ANSI;
    if (Cfg_Letter(v, 3) == u'V') flags |= LOGP_OPT_VEHICLES;
  } else if (part == 1) {
    sep = Cfg_QuotedChar(v) ? Cfg_QuotedChar(v) : u',';
  } else {
    comment = Cfg_QuotedChar(v) ? Cfg_QuotedChar(v) : u';';
  }
  return Logp_SetSettings(flags, sep, comment) ? 3 : 0;
}
CFG_READ(Cfg_ReadLogOpt) { return Cfg_ReadLogPart(v, 0); }
CFG_READ(Cfg_ReadLogSep) { return Cfg_ReadLogPart(v, 1); }
CFG_READ(Cfg_ReadLogComm) { return Cfg_ReadLogPart(v, 2); }
CFG_WRITE(Cfg_WriteLogOpt) {
  u32 f;
  Logp_GetSettings(&f, nullptr, nullptr, nullptr);
  CFG_OUT(u"%c%c%c%c", (f & LOGP_OPT_POINTS) ? u'P' : u'0', (f & LOGP_OPT_DISPATCH) ? u'D' : u'1',
          (f & LOGP_OPT_UTF16) ? u'U' : (f & LOGP_OPT_ANSI) ? u'A' : u'2', (f & LOGP_OPT_VEHICLES) ? u'V' : u'3');
}
CFG_WRITE(Cfg_WriteLogSep) {
  wch c;
  Logp_GetSettings(nullptr, &c, nullptr, nullptr);
  CFG_OUT(u"\"%c\"", c);
}
CFG_WRITE(Cfg_WriteLogComm) {
  wch c;
  Logp_GetSettings(nullptr, nullptr, &c, nullptr);
  CFG_OUT(u"\"%c\"", c);
}

// The animation word: letters 'R' 'P' 'F' 'U' 'S' at places 0..4 set bits
// 1, 2, 4, 8, 16, the lower-case letters clear them, any other letter
// keeps the bit.
static const wch kCfgAnimaLetters[5] = {u'R', u'P', u'F', u'U', u'S'};
CFG_READ(Cfg_ReadAnima) {
  if (!v) return 0;
  u32 word = Mcs_GetAnimationWord();
  for (int i = 0; i < 5 && Cfg_Letter(v, i); ++i) {
    if (v[i] == kCfgAnimaLetters[i]) word |= 1u << i;
    else if (v[i] == Chr_Lower(kCfgAnimaLetters[i])) word &= ~(1u << i);
  }
  Mcs_SetAnimationWord(word);
  return 0;
}
CFG_WRITE(Cfg_WriteAnima) {
  const u32 w = Mcs_GetAnimationWord();
  wch l[5];
  for (int i = 0; i < 5; ++i) l[i] = (w >> i & 1) ? kCfgAnimaLetters[i] : Chr_Lower(kCfgAnimaLetters[i]);
  CFG_OUT(u"%c%c%c%c%c", l[0], l[1], l[2], l[3], l[4]);
}

// The folders of FolderIndex 2..6.
static int Cfg_ReadFolder(const wch* v, int folder) {
  if (!v || !v[0]) return 0;
  wch path[OS_MAX_PATH];
  i32 n = Str_Len(v);
  // The separator is counted only where it is added: a folder the writer
  // wrote at the longest length, separator included, reads back.
  const int separator = v[n - 1] == u'\\' || v[n - 1] == u'/';
  if (n + (separator ? 0 : 1) >= OS_MAX_PATH) return 3;
  Str_Copy(path, v);
  if (!separator) {
    path[n++] = u'\\';
    path[n] = 0;
  }
  return Fio_SetFolderPath(folder, path) ? 3 : 0;
}
static void Cfg_WriteFolder(wch* out, int folder) {
  wch path[OS_MAX_PATH];
  if (Fio_FolderPath(folder, path, OS_MAX_PATH) != 0) path[0] = 0;
  CFG_OUT(u"%s", path);
}
CFG_READ(Cfg_ReadPfadNt3) { return Cfg_ReadFolder(v, FOLDER_LAYOUTS); }
CFG_READ(Cfg_ReadPfadPcx) { return Cfg_ReadFolder(v, FOLDER_PICTURES); }
CFG_READ(Cfg_ReadPfadDat) { return Cfg_ReadFolder(v, FOLDER_EXPORTS); }
CFG_READ(Cfg_ReadPfadLog) { return Cfg_ReadFolder(v, FOLDER_LOGS); }
CFG_READ(Cfg_ReadPfadBna) { return Cfg_ReadFolder(v, FOLDER_SCRIPTS); }
CFG_WRITE(Cfg_WritePfadNt3) { Cfg_WriteFolder(out, FOLDER_LAYOUTS); }
CFG_WRITE(Cfg_WritePfadPcx) { Cfg_WriteFolder(out, FOLDER_PICTURES); }
CFG_WRITE(Cfg_WritePfadDat) { Cfg_WriteFolder(out, FOLDER_EXPORTS); }
CFG_WRITE(Cfg_WritePfadLog) { Cfg_WriteFolder(out, FOLDER_LOGS); }
CFG_WRITE(Cfg_WritePfadBna) { Cfg_WriteFolder(out, FOLDER_SCRIPTS); }

CFG_READ(Cfg_ReadMausRR) {
  if (!v) return 0;
  const u32 f = Cur_GetFlags();
  if (v[0] == u'0') Cur_SetFlags(f & ~1u);
  if (v[0] == u'R') Cur_SetFlags(f | 1u);
  return 0;
}
CFG_WRITE(Cfg_WriteMausRR) { CFG_OUT(u"%c", (Cur_GetFlags() & 1) ? u'R' : u'0'); }
CFG_READ(Cfg_ReadMausRD) {
  if (!v) return 0;
  const u32 f = Cur_GetFlags();
  const wch c = Chr_Upper(v[0]);
  if (c == u'0') Cur_SetFlags(f & ~8u);
  if (c == u'L') Cur_SetFlags(f | 8u);
  return 0;
}
CFG_WRITE(Cfg_WriteMausRD) { CFG_OUT(u"%c", (Cur_GetFlags() & 8) ? u'L' : u'0'); }
CFG_READ(Cfg_ReadMausCs) {
  if (v && v[0] == u'M') Cur_SetMode(51);
  if (v && v[0] == u'P') Cur_SetMode(52);
  return 0;
}
CFG_WRITE(Cfg_WriteMausCs) { CFG_OUT(u"%c", Cur_GetMode() == 52 ? u'P' : u'M'); }
CFG_READ(Cfg_ReadMausRBr) {
  i32 n;
  if (!v) return 0;
  if (!Cfg_Int(v, &n)) return 3;
  return Cur_SetScrollSpeed(n) ? 3 : 0;
}
// The speed itself, never the -1 that stands for the default: -1 written as
// an unsigned number would not read back.
CFG_WRITE(Cfg_WriteMausRBr) { CFG_OUT(u"%u", u32(Cur_GetScrollSpeed())); }

CFG_READ(Cfg_ReadColours) { return 0; }

CFG_READ(Cfg_ReadZeitTrenn) {
  u32 x;
  if (!v) return 0;
  if (!Cfg_Hex(v, &x)) return 3;
  return Dlg_SetTimeSeparator(x) ? 3 : 0;
}
CFG_WRITE(Cfg_WriteZeitTrenn) { CFG_OUT(u"%x", u32(Dlg_GetTimeSeparator())); }

// The two-letter display options: on letter, off letter, setter, getter.
static int Cfg_ReadOpt(const wch* v, wch on, wch off, void (*set)(i32)) {
  if (!v || !v[0]) return 0;
  if (v[0] == on) set(1);
  else if (v[0] == off) set(0);
  else return 3;
  return 0;
}
CFG_READ(Cfg_ReadRangp) { return Cfg_ReadOpt(v, u'R', u'N', Disp_SetOptRangp); }
CFG_READ(Cfg_ReadLwx) { return Cfg_ReadOpt(v, u'L', u'N', Disp_SetOptLwx); }
CFG_READ(Cfg_ReadLfst) { return Cfg_ReadOpt(v, u'A', u'S', Disp_SetOptLfst); }
CFG_READ(Cfg_ReadSige) { return Cfg_ReadOpt(v, u'A', u'S', Disp_SetOptSige); }
CFG_READ(Cfg_ReadAnzHst) { return Cfg_ReadOpt(v, u'A', u'S', Disp_SetOptAnzHst); }
CFG_READ(Cfg_ReadTxte) { return Cfg_ReadOpt(v, u'T', u'N', Disp_SetOptTxte); }
CFG_WRITE(Cfg_WriteRangp) { CFG_OUT(u"%c", Disp_GetOptRangp() ? u'R' : u'N'); }
CFG_WRITE(Cfg_WriteLwx) { CFG_OUT(u"%c", Disp_GetOptLwx() ? u'L' : u'N'); }
CFG_WRITE(Cfg_WriteLfst) { CFG_OUT(u"%c", Disp_GetOptLfst() ? u'A' : u'S'); }
CFG_WRITE(Cfg_WriteSige) { CFG_OUT(u"%c", Disp_GetOptSige() ? u'A' : u'S'); }
CFG_WRITE(Cfg_WriteAnzHst) { CFG_OUT(u"%c", Disp_GetOptAnzHst() ? u'A' : u'S'); }
CFG_WRITE(Cfg_WriteTxte) { CFG_OUT(u"%c", Disp_GetOptTxte() ? u'T' : u'N'); }

CFG_READ(Cfg_ReadBremsF) {
  i32 n;
  if (!v) return 0;
  if (!Cfg_Int(v, &n)) return 3;
  return Clk_SetDelayFactor(n) ? 3 : 0;
}
CFG_WRITE(Cfg_WriteBremsF) { CFG_OUT(u"%u", u32(Clk_GetDelayFactor())); }
CFG_READ(Cfg_ReadViaTimer) {
  if (!v || !v[0]) return 0;
  if (v[0] == u'V') ViaTimer = 1;
  else if (v[0] == u'T') ViaTimer = 0;
  else return 3;
  return 0;
}
CFG_WRITE(Cfg_WriteViaTimer) { CFG_OUT(u"%c", ViaTimer ? u'V' : u'T'); }

// View options: 'L' bit 1 (else 'D'), 'M' bit 2 (else 's'), 'E' bit 4 (else 'v').
CFG_READ(Cfg_ReadV) {
  if (!v) return 0;
  static const wch kOn[3] = {u'L', u'M', u'E'}, kOff[3] = {u'D', u's', u'v'};
  u32 word = 0;
  for (int i = 0; i < 3 && v[i]; ++i) {
    if (v[i] == kOn[i]) word |= 1u << i;
    else if (v[i] != kOff[i]) return 3;
  }
  Trn_SetViewOptions(word);
  return 0;
}
CFG_WRITE(Cfg_WriteV) {
  const u32 w = Trn_GetViewOptions();
  CFG_OUT(u"%c%c%c", (w & 1) ? u'L' : u'D', (w & 2) ? u'M' : u's', (w & 4) ? u'E' : u'v');
}

// The sound word, one letter per option ('n' for an option that is off).
CFG_READ(Cfg_ReadRadauOpt) {
  if (!v) return 0;
  static const wch kLetters[6] = {u'H', u'T', u'Z', u'A', u'B', u'S'};
  static const u32 kBits[6] = {1, 2, 4, 8, 16, 32};
  u32 word = 0;
  for (int i = 0; i < 6 && v[i]; ++i) {
    if (v[i] == kLetters[i]) word |= kBits[i];
    else if (i == 2 && v[i] == u'V') word |= 64;
  }
  Snd_SetOptions(word);
  return 0;
}
CFG_WRITE(Cfg_WriteRadauOpt) {
  const u32 w = Snd_GetOptions();
  CFG_OUT(u"%c%c%c%c%c%c", (w & 1) ? u'H' : u'n', (w & 2) ? u'T' : u'n', (w & 4) ? u'Z' : (w & 64) ? u'V' : u'n',
          (w & 8) ? u'A' : u'n', (w & 16) ? u'B' : u'n', (w & 32) ? u'S' : u'n');
}
CFG_READ(Cfg_ReadKrawallOpt) {
  if (!v) return 0;
  Snd_SetOutput(v[0] == u'1');
  return 0;
}
CFG_WRITE(Cfg_WriteKrawallOpt) { CFG_OUT(u"%c", Snd_OutputOn() ? u'1' : u'0'); }

CFG_READ(Cfg_ReadHgrBmpOpt) {
  if (!v || !v[0]) return 0;
  const i32 mode = v[0] == u'1' ? 3 : v[0] == u'2' ? 2 : v[0] == u'D' ? 4 : 1;
  return Bgp_SetMode(mode) ? 3 : 0;
}
CFG_WRITE(Cfg_WriteHgrBmpOpt) {
  const i32 m = Bgp_GetMode();
  CFG_OUT(u"%c%c", m == 3 ? u'1' : m == 2 ? u'2' : m == 4 ? u'D' : u'0', u'-');
}

CFG_READ(Cfg_ReadWarnDatN) {
  if (v) File_OptWarnDatN(v[0] == u'J' ? 1 : 2);
  return 0;
}
CFG_WRITE(Cfg_WriteWarnDatN) { CFG_OUT(u"%c", File_OptWarnDatN(0) == 1 ? u'J' : u'N'); }

CFG_READ(Cfg_ReadEinzelGzg) {
  if (v) Disp_SetSingleFileGfx(v[0] == u'n' ? 0 : 1);
  return 0;
}
CFG_WRITE(Cfg_WriteEinzelGzg) { CFG_OUT(u"%c", Disp_GetSingleFileGfx() ? u'E' : u'n'); }

static int g_cfgZoomSet = 4;
CFG_READ(Cfg_ReadZoom2) {
  if (v) g_cfgZoomSet = v[0] == u'E' ? 2 : v[0] == u'4' ? 4 : 1;
  return 0;
}
CFG_WRITE(Cfg_WriteZoom2) {
  const int z = Gfx_GetChosenZoomSet();
  CFG_OUT(u"%s", z == 4 ? u"4" : z == 2 ? u"E" : u"1");
}

static int Cfg_ReadLanguage(const wch* v, int which) {
  if (!v) return 0;
  if (Str_Len(v) > CFG_PATH_MAX) return 3;
  if (which == 2) {
    // The help file is taken only when it exists in the program folder.
    if (!v[0] || !Fio_FileExists(v, FOLDER_PROGRAM)) return 0;
  }
  if (v[0]) Str_Copy(g_cfgLang[which], v);
  return 0;
}
CFG_READ(Cfg_ReadSpracheP) { return Cfg_ReadLanguage(v, 0); }
CFG_READ(Cfg_ReadSpracheF) { return Cfg_ReadLanguage(v, 1); }
CFG_READ(Cfg_ReadHilfe) { return Cfg_ReadLanguage(v, 2); }
CFG_WRITE(Cfg_WriteSpracheP) { CFG_OUT(u"%s", g_cfgLang[0]); }
CFG_WRITE(Cfg_WriteSpracheF) { CFG_OUT(u"%s", g_cfgLang[1]); }
CFG_WRITE(Cfg_WriteHilfe) { CFG_OUT(u"%s", g_cfgLang[2]); }

CFG_READ(Cfg_ReadDateiZahl) {
  i32 n = File_OptRecentFiles(-1) & 0x7FFF;
  if (v && (!Cfg_Int(v, &n) || n < 0 || n > 32)) return 3;
  wch test[40] = {0};
  Cfg_Other("DateiTest", test, 40);
  File_OptRecentFiles(n | (test[0] == u'J' ? FILE_RECENT_TEST : 0));
  return 0;
}
CFG_WRITE(Cfg_WriteDateiZahl) { CFG_OUT(u"%u", u32(File_OptRecentFiles(-1) & 0x7FFF)); }
CFG_WRITE(Cfg_WriteDateiTest) { CFG_OUT(u"%c", (File_OptRecentFiles(-1) & FILE_RECENT_TEST) ? u'J' : u'n'); }

CFG_READ(Cfg_ReadAddOnL) {
  if (v) File_OptAddOnLoad(v[0] == u'a' ? 1 : 2);
  return 0;
}
CFG_WRITE(Cfg_WriteAddOnL) { CFG_OUT(u"%c", File_OptAddOnLoad(0) == 1 ? u'a' : u'n'); }

CFG_READ(Cfg_ReadGfxEig) {
  if (v) Map_SetStretchCaps(v[0] == u'D' ? 1 : 0);
  return 0;
}
CFG_WRITE(Cfg_WriteGfxEig) { CFG_OUT(u"%c%c", Map_GetStretchCaps() ? u'D' : u'n', u'V'); }

CFG_READ(Cfg_ReadLinTxt) {
  if (v && v[0] == u'T') Rule_LineTextMode(1);
  if (v && v[0] == u'n') Rule_LineTextMode(2);
  return 0;
}
CFG_WRITE(Cfg_WriteLinTxt) { CFG_OUT(u"%c", Rule_LineTextMode(0) == 1 ? u'T' : u'n'); }

// The dispatcher messages' stop options and kind settings.
CFG_READ(Cfg_ReadDispNAllg) { return v && Dmsg_ParseOptionsKey(v) ? 3 : 0; }
CFG_WRITE(Cfg_WriteDispNAllg) { Dmsg_FormatOptionsKey(out); }
CFG_READ(Cfg_ReadDispNn) { return v && Dmsg_ParseKindsKey(v) ? 3 : 0; }
CFG_WRITE(Cfg_WriteDispNn) { Dmsg_FormatKindsKey(out); }

// The combined key H: letter 0 the display option H ('K' on, '0' off,
// anything else refuses the key), letter 2 the animation word ('A' all,
// '2' none), letter 4 the sound ('B', 'H', 'T' on with the sound words 35,
// 33, 2; '4' off), letters 5 and 6 the train table's rows ('D' two lines)
// and what its pattern matches ('b' both lines, 'a' the current line, else
// the line), letter 7 'i' the code-list mode. Written from the owners:
// the animation and the sound as far as the letters can say them (their
// own keys come later and say the rest), '-' where a letter says nothing.
static const wch kCfgSoundLetters[3] = {u'B', u'H', u'T'};
static const u32 kCfgSoundWords[3] = {35, 33, 2};
CFG_READ(Cfg_ReadH) {
  if (!v) return 0;
  if (v[0] != u'K' && v[0] != u'0') return 3;
  Disp_SetOptH(v[0] == u'K');
  const wch anim = Cfg_Letter(v, 2);
  if (anim == u'A') Mcs_SetAnimationWord(MCS_ANIM_ALL);
  else if (anim == u'2') Mcs_SetAnimationWord(0);
  const wch sound = Cfg_Letter(v, 4);
  for (int i = 0; i < 3; ++i)
    if (sound == kCfgSoundLetters[i]) {
      Snd_SetOutput(1);
      Snd_SetOptions(kCfgSoundWords[i]);
    }
  if (sound == u'4') Snd_SetOutput(0);
  const CfgDialogKeys* d = g_cfgDialogKeys;
  if (d && d->setTrainTable) {
    const wch rows = Cfg_Letter(v, 5), match = Cfg_Letter(v, 6);
    u32 table = rows == u'D' ? 2 : 1;
    table |= match == u'b' ? 4 | 8 : match == u'a' ? 8 : 4;
    if (d->setTrainTable(table)) return 3;
  }
  if (Cfg_Letter(v, 7) == u'i') Ewin_SetCodeListMode(1);
  return 0;
}
CFG_WRITE(Cfg_WriteH) {
  const u32 anim = Mcs_GetAnimationWord();
  wch sound = u'-';
  if (!Snd_OutputOn()) sound = u'4';
  for (int i = 0; i < 3; ++i)
    if (Snd_OutputOn() && Snd_GetOptions() == kCfgSoundWords[i]) sound = kCfgSoundLetters[i];
  const CfgDialogKeys* d = g_cfgDialogKeys;
  const u32 table = d && d->trainTable ? d->trainTable() : 1 | 4;
  CFG_OUT(u"%c-%c-%c%c%c%c", Disp_GetOptH() ? u'K' : u'0', anim == MCS_ANIM_ALL ? u'A' : anim == 0 ? u'2' : u'-', sound,
          (table & 2) ? u'D' : u'-', (table & 12) == 12 ? u'b' : (table & 8) ? u'a' : u'-',
          Ewin_GetCodeListMode() ? u'i' : u'-');
}
// The tile palette: group, page, variant mask and orientation (N), what the
// bar's name field shows (F), the tunnel-portal style (BauformTunn).
CFG_READ(Cfg_ReadN) {
  if (!v) return 0;
  int n = 1;
  for (const wch* p = v; *p; ++p)
    if (*p == u',') ++n;
  wch part[4][40] = {};
  if (n == 4)
    for (int f = 0, k = 0; *v; ++v) {
      if (*v == u',') {
        ++f;
        k = 0;
      } else if (k < 39) {
        part[f][k++] = *v;
      }
    }
  if (n == 1) return Ewin_SetPalettePage(0, 0, 1, 0) ? 3 : 0;
  if (n != 4) return 3;
  i32 group, page;
  u32 mask;
  if (!Cfg_Int(part[0], &group) || !Cfg_Int(part[1], &page) || !Cfg_Hex(part[2], &mask) || page < 0) return 3;
  if (Ewin_SetPalettePage(group, page, mask, part[3][0] == u'S') == 0) return 0;
  Ewin_SetPalettePage(0, 0, 1, 0);
  return 3;
}
CFG_WRITE(Cfg_WriteN) {
  i32 page;
  u32 mask;
  int flag;
  const int group = Ewin_GetPaletteState(&page, &mask, &flag);
  CFG_OUT(u"%u,%u,%X,%c", u32(group), u32(page), mask, flag ? u'S' : u'k');
}
CFG_READ(Cfg_ReadF) {
  if (!v) return 0;
  if (v[0] != u'G' && v[0] != u'T') return 3;
  Ewin_SetPaletteOption(v[0] == u'G' ? 1 : 0);
  return 0;
}
CFG_WRITE(Cfg_WriteF) { CFG_OUT(u"%s", Ewin_GetPaletteOption() ? u"Graph" : u"Text"); }
CFG_READ(Cfg_ReadBauformTunn) {
  i32 n;
  if (!v) return 0;
  return Cfg_Int(v, &n) && Ewin_SetTunnelStyle(n) == 0 ? 0 : 3;
}
CFG_WRITE(Cfg_WriteBauformTunn) { CFG_OUT(u"%i", Ewin_GetTunnelStyle()); }
// The number keys whose owners register them (Cfg_RegisterNumberKey): the
// display styles remembered per element kind and per signal type, the
// searched symbol. A value its owner refuses refuses the key.
enum { CFG_NUMBER_KEYS = 24 };
static const CfgNumberKey* g_cfgNumberKeys[CFG_NUMBER_KEYS];
static int g_cfgNumberKeyCount;

static void Cfg_WideName(const char* s, wch* out);

static const CfgNumberKey* Cfg_NumberKey(const wch* name) {
  wch wide[40];
  for (int i = 0; i < g_cfgNumberKeyCount; ++i) {
    Cfg_WideName(g_cfgNumberKeys[i]->name, wide);
    if (Str_CompareEx(wide, name, STR_CMP_NOCASE) == 0) return g_cfgNumberKeys[i];
  }
  return nullptr;
}

// ---------------------------------------------------------------- letter keys
// A word written as one letter per place: the place's on letter sets its
// bits, the off letter sets its other bits (none for most); a strict place
// refuses any other letter, any other place leaves its bits clear. A
// missing place counts as the off letter. Writing puts the on letter where
// all its bits are set, else the off letter.
struct CfgLetter {
  wch on;
  u32 onBits;
  wch off;
  u32 offBits;
  int strict;
};
struct CfgLetterForm {
  const char* name;
  const CfgLetter* letters;
  int count;
  // The owner of a key that is not registered (null: the registered one).
  u32 (*get)(void);
  int (*set)(u32 word);
};
// E: the text search (grid 'T' or info texts 'I'; from the start 'A' or
// the cursor 'P'; case 'G', folded 'D', whole words 'W').
static const CfgLetter kCfgSearchLetters[] = {
    {u'I', 2, u'T', 1, 1}, {u'A', 4, u'P', 0, 1}, {u'G', 8, u'-', 0, 0}, {u'D', 16, u'-', 0, 0}, {u'W', 32, u'-', 0, 0}};
// FzgSuchOpt: the vehicle-set filter's flags.
static const CfgLetter kCfgVehicleLetters[] = {{u'N', 1, u'-', 0, 0},  {u'T', 2, u'-', 0, 0},  {u'2', 4, u'-', 0, 0},
                                               {u'N', 64, u'-', 0, 0}, {u'G', 8, u'-', 0, 0},  {u'D', 16, u'-', 0, 0},
                                               {u'W', 32, u'-', 0, 0}, {u'4', 128, u'-', 0, 0}};
// FzgListOpt: 'a' only the vehicles trains use, 'n' all of them.
static const CfgLetter kCfgVehicleListLetters[] = {{u'a', 1, u'n', 0, 0}};
static const CfgLetter kCfgStoreStopLetters[] = {{u'H', 1, u'-', 0, 0}};
static const CfgLetter kCfgStoreSigLetters[] = {{u'S', 1, u'-', 0, 0}};
static const CfgLetter kCfgExplorerLetters[] = {{u'X', 1, u'N', 0, 1}};

static u32 Cfg_GetStoreSig(void) { return u32(SigExpr_DefaultsOn()); }
static int Cfg_SetStoreSig(u32 on) {
  SigExpr_SetDefaults(int(on), 0, 0);
  return 0;
}
static u32 Cfg_GetExplorer(void) { return u32(File_OptExplorerDialogs(0)); }
static int Cfg_SetExplorer(u32 on) {
  File_OptExplorerDialogs(on ? 1 : 2);
  return 0;
}

// The vehicle-set filter's word and texts through the dialogs' accessors.
static u32 Cfg_VehicleFilter(wch texts[CFG_VEHICLE_TEXTS][CFG_VALUE_MAX + 1]) {
  wch* p[CFG_VEHICLE_TEXTS];
  for (int i = 0; i < CFG_VEHICLE_TEXTS; ++i) p[i] = texts[i], texts[i][0] = 0;
  const CfgDialogKeys* d = g_cfgDialogKeys;
  return d && d->vehicleFilter ? d->vehicleFilter(p) : 1;
}
static void Cfg_SetVehicleFilter(u32 flags, wch texts[CFG_VEHICLE_TEXTS][CFG_VALUE_MAX + 1]) {
  const wch* p[CFG_VEHICLE_TEXTS];
  for (int i = 0; i < CFG_VEHICLE_TEXTS; ++i) p[i] = texts[i];
  const CfgDialogKeys* d = g_cfgDialogKeys;
  if (d && d->setVehicleFilter) d->setVehicleFilter(flags, p);
}
static u32 Cfg_GetVehicleFlags(void) {
  wch texts[CFG_VEHICLE_TEXTS][CFG_VALUE_MAX + 1];
  return Cfg_VehicleFilter(texts);
}
static int Cfg_SetVehicleFlags(u32 flags) {
  wch texts[CFG_VEHICLE_TEXTS][CFG_VALUE_MAX + 1];
  Cfg_VehicleFilter(texts);
  Cfg_SetVehicleFilter(flags, texts);
  return 0;
}
// FzgSuchTxt0..2: one text each (the filter empties one of more than 32
// characters).
CFG_READ(Cfg_ReadVehicleText) {
  if (!v) return 0;
  wch texts[CFG_VEHICLE_TEXTS][CFG_VALUE_MAX + 1];
  const u32 flags = Cfg_VehicleFilter(texts);
  Str_Copy(texts[(g_cfgKeyName[10] - u'0') % CFG_VEHICLE_TEXTS], v);
  Cfg_SetVehicleFilter(flags, texts);
  return 0;
}
CFG_WRITE(Cfg_WriteVehicleText) {
  wch texts[CFG_VEHICLE_TEXTS][CFG_VALUE_MAX + 1];
  Cfg_VehicleFilter(texts);
  CFG_OUT(u"%s", texts[(g_cfgKeyName[10] - u'0') % CFG_VEHICLE_TEXTS]);
}

#define CFG_LETTERS_OF(t) t, int(sizeof t / sizeof t[0])
static const CfgLetterForm kCfgLetterForms[] = {
    {"E", CFG_LETTERS_OF(kCfgSearchLetters), nullptr, nullptr},
    {"FzgSuchOpt", CFG_LETTERS_OF(kCfgVehicleLetters), Cfg_GetVehicleFlags, Cfg_SetVehicleFlags},
    {"FzgListOpt", CFG_LETTERS_OF(kCfgVehicleListLetters), nullptr, nullptr},
    {"Store_Hst", CFG_LETTERS_OF(kCfgStoreStopLetters), nullptr, nullptr},
    {"Store_SigA", CFG_LETTERS_OF(kCfgStoreSigLetters), Cfg_GetStoreSig, Cfg_SetStoreSig},
    {"DateiDlg", CFG_LETTERS_OF(kCfgExplorerLetters), Cfg_GetExplorer, Cfg_SetExplorer},
};

static const CfgLetterForm* Cfg_LetterForm(const wch* name) {
  wch wide[40];
  for (const CfgLetterForm& f : kCfgLetterForms) {
    Cfg_WideName(f.name, wide);
    if (Str_CompareEx(wide, name, STR_CMP_NOCASE) == 0) return &f;
  }
  return nullptr;
}

// 0 and the word with the form's bits taken from the letters (the other
// bits of old kept); 3 a strict place holds another letter.
static int Cfg_LettersToWord(const CfgLetterForm* f, const wch* v, u32 old, u32* word) {
  u32 mask = 0, w = 0;
  for (int i = 0; i < f->count; ++i) {
    const CfgLetter& l = f->letters[i];
    mask |= l.onBits | l.offBits;
    const wch c = Cfg_Letter(v, i);
    if (c && c == l.on) w |= l.onBits;
    else if (!c || c == l.off) w |= l.offBits;
    else if (l.strict) return 3;
  }
  *word = (old & ~mask) | w;
  return 0;
}

static void Cfg_WordToLetters(const CfgLetterForm* f, u32 word, wch* out) {
  int i = 0;
  for (; i < f->count; ++i) {
    const CfgLetter& l = f->letters[i];
    out[i] = (word & l.onBits) == l.onBits ? l.on : l.off;
  }
  out[i] = 0;
}

// The key being read or written through its letter form and the owner's
// accessors (the form's own or the registered ones).
static int Cfg_ReadLetterKey(const wch* v, u32 (*get)(void), int (*set)(u32)) {
  const CfgLetterForm* f = Cfg_LetterForm(g_cfgKeyName);
  u32 word;
  if (!f || Cfg_LettersToWord(f, v, get(), &word)) return 3;
  return set(word) ? 3 : 0;
}
static void Cfg_WriteLetterKey(wch* out, u32 (*get)(void)) {
  const CfgLetterForm* f = Cfg_LetterForm(g_cfgKeyName);
  if (f) Cfg_WordToLetters(f, get(), out);
}
CFG_READ(Cfg_ReadLetters) {
  const CfgLetterForm* f = Cfg_LetterForm(g_cfgKeyName);
  return !v || !f ? 0 : Cfg_ReadLetterKey(v, f->get, f->set);
}
CFG_WRITE(Cfg_WriteLetters) {
  const CfgLetterForm* f = Cfg_LetterForm(g_cfgKeyName);
  if (f) Cfg_WriteLetterKey(out, f->get);
}

CFG_READ(Cfg_ReadNumberKey) {
  if (!v) return 0;
  const CfgNumberKey* k = Cfg_NumberKey(g_cfgKeyName);
  if (!k) {
    Cfg_Keep(g_cfgKeyName, v);
    return 0;
  }
  if (k->form == CFG_LETTERS) return Cfg_ReadLetterKey(v, k->get, k->set);
  u32 x;
  if (k->form == CFG_DECIMAL) {
    i32 n;
    if (!Cfg_Int(v, &n) || n < 0) return 3;
    x = u32(n);
  } else if (!Cfg_Hex(v, &x)) {
    return 3;
  }
  return k->set(x) ? 3 : 0;
}
CFG_WRITE(Cfg_WriteNumberKey) {
  const CfgNumberKey* k = Cfg_NumberKey(g_cfgKeyName);
  if (!k) return;
  if (k->form == CFG_LETTERS) return Cfg_WriteLetterKey(out, k->get);
  CFG_OUT(k->form == CFG_DECIMAL ? u"%u" : k->form == CFG_HEX ? u"%x" : u"%X", k->get());
}

// The build commands' remembered parameters: the track line's width, type
// and continue flag; the area scatter's weights, extent, amount, patch size
// and typed area.
// The setter stores the values before the first bad one; a refused key
// must leave the parameters as they were, so the old ones go back.
static int Cfg_StoreBuildParams(const BuildParams* p, const BuildParams* old) {
  if (Bld_SetBuildParams(p) == 0) return 0;
  Bld_SetBuildParams(old);
  return 3;
}

// The area scatter's thirteen values in the order of key BauFlaeche.
static void Cfg_AreaParams(BuildParams* p, const i32* n) {
  for (int i = 0; i < 5; ++i) p->weights[i] = n[i];
  p->extent = n[5];
  p->amount = n[6];
  p->patchWidth = n[7];
  p->patchHeight = n[8];
  for (int i = 0; i < 4; ++i) p->area[i] = n[9 + i];
}

CFG_READ(Cfg_ReadBauStrecke) {
  i32 n[4];
  if (!v) return 0;
  if (Cfg_Ints(v, n, 4) != 3) return 3;
  BuildParams p;
  Bld_GetBuildParams(&p);
  const BuildParams old = p;
  p.lineWidth = n[0];
  p.lineType = n[1];
  p.lineContinue = n[2];
  return Cfg_StoreBuildParams(&p, &old);
}
CFG_WRITE(Cfg_WriteBauStrecke) {
  BuildParams p;
  Bld_GetBuildParams(&p);
  CFG_OUT(u"%i,%i,%i", p.lineWidth, p.lineType, p.lineContinue);
}
CFG_READ(Cfg_ReadBauFlaeche) {
  i32 n[14];
  if (!v) return 0;
  if (Cfg_Ints(v, n, 14) != 13) return 3;
  BuildParams p;
  Bld_GetBuildParams(&p);
  const BuildParams old = p;
  Cfg_AreaParams(&p, n);
  return Cfg_StoreBuildParams(&p, &old);
}
CFG_WRITE(Cfg_WriteBauFlaeche) {
  BuildParams p;
  Bld_GetBuildParams(&p);
  CFG_OUT(u"%i,%i,%i,%i,%i,%i,%i,%i,%i,%i,%i,%i,%i", p.weights[0], p.weights[1], p.weights[2], p.weights[3],
          p.weights[4], p.extent, p.amount, p.patchWidth, p.patchHeight, p.area[0], p.area[1], p.area[2], p.area[3]);
}

// The view switches of the ground and the marks: 'Z' draws, 'G' does not.
static int Cfg_ReadGZ(const wch* v, int* option) {
  if (!v) return 0;
  if (v[0] != u'G' && v[0] != u'Z') return 3;
  *option = v[0] == u'Z';
  return 0;
}
CFG_READ(Cfg_ReadSchotter) { return Cfg_ReadGZ(v, &g_sprOptions.schotter); }
CFG_WRITE(Cfg_WriteSchotter) { CFG_OUT(u"%c", g_sprOptions.schotter ? u'Z' : u'G'); }
CFG_READ(Cfg_ReadFwH2O) { return Cfg_ReadGZ(v, &g_sprOptions.fwH2O); }
CFG_WRITE(Cfg_WriteFwH2O) { CFG_OUT(u"%c", g_sprOptions.fwH2O ? u'Z' : u'G'); }
CFG_READ(Cfg_ReadFwBus) { return Cfg_ReadGZ(v, &g_sprOptions.fwBus); }
CFG_WRITE(Cfg_WriteFwBus) { CFG_OUT(u"%c", g_sprOptions.fwBus ? u'Z' : u'G'); }

// The info and log point marks: 'M' draws them.
static int Cfg_ReadMarks(const wch* v, int* option) {
  if (v) *option = v[0] == u'M';
  return 0;
}
CFG_READ(Cfg_ReadInfoMarks) { return Cfg_ReadMarks(v, &g_sprOptions.infoMarks); }
CFG_WRITE(Cfg_WriteInfoMarks) { CFG_OUT(u"%s", g_sprOptions.infoMarks ? u"Mark" : u"NMark"); }
CFG_READ(Cfg_ReadLogMarks) { return Cfg_ReadMarks(v, &g_sprOptions.logMarks); }
CFG_WRITE(Cfg_WriteLogMarks) { CFG_OUT(u"%c", g_sprOptions.logMarks ? u'M' : u'0'); }

// The label words: a letter for each bit of the table at its place (any
// other letter leaves the bit off), then a '-' for each cleared bit that
// is off (those are on in a word not yet read).
struct CfgLetterBit {
  wch letter;
  u32 bit;
};
static u32 Cfg_LetterWord(const wch* v, u32 word, const CfgLetterBit* set, int n, const u32* cleared, int m) {
  for (int i = 0; i < n; ++i)
    if (Cfg_Letter(v, i) == set[i].letter) word |= set[i].bit;
  for (int j = 0; j < m; ++j)
    if (Cfg_Letter(v, n + j) == u'-') word &= ~cleared[j];
  return word;
}
static void Cfg_WordLetters(u32 word, const CfgLetterBit* set, int n, const u32* cleared, int m, wch off, wch* out) {
  for (int i = 0; i < n; ++i) out[i] = word & set[i].bit ? set[i].letter : off;
  for (int j = 0; j < m; ++j) out[n + j] = word & cleared[j] ? u'+' : u'-';
  out[n + m] = 0;
}

// Trains: the line name, the number, the state symbols, and two bits a
// '-' clears; the first letter is 'Z' or 'N'.
static const CfgLetterBit kCfgTrainLetters[3] = {{u'Z', 1}, {u'K', 2}, {u'T', 4}};
static const u32 kCfgTrainCleared[2] = {8, 16};
CFG_READ(Cfg_ReadZugTxte) {
  if (!v) return 0;
  if (v[0] != u'Z' && v[0] != u'N') return 3;
  Disp_SetTrainTextMode(Cfg_LetterWord(v, 24, kCfgTrainLetters, 3, kCfgTrainCleared, 2), -1);
  return 0;
}
CFG_WRITE(Cfg_WriteZugTxte) {
  u32 w = 0;
  wch letters[8];
  Disp_GetTrainTextMode(&w, nullptr);
  Cfg_WordLetters(w, kCfgTrainLetters, 3, kCfgTrainCleared, 2, u'N', letters);
  CFG_OUT(u"%s", letters);
}

// Objects: bit 0x8000 and bits 1..32, and the two bits 64 and 128.
static const CfgLetterBit kCfgObjectLetters[7] = {{u't', 0x8000}, {u'W', 1}, {u'S', 2}, {u'T', 4},
                                                  {u'D', 8},      {u'B', 16}, {u'L', 32}};
static const u32 kCfgObjectCleared[2] = {64, 128};
CFG_READ(Cfg_ReadObjTxte) {
  if (v) Disp_SetObjectTextMode(Cfg_LetterWord(v, 192, kCfgObjectLetters, 7, kCfgObjectCleared, 2), -1);
  return 0;
}
CFG_WRITE(Cfg_WriteObjTxte) {
  u32 w = 0;
  wch letters[12];
  Disp_GetObjectTextMode(&w, nullptr);
  Cfg_WordLetters(w, kCfgObjectLetters, 7, kCfgObjectCleared, 2, u'n', letters);
  CFG_OUT(u"%s", letters);
}

// The number of text lines of the labels.
static int Cfg_ReadTextRow(const wch* v, void (*get)(u32*, i32*), void (*set)(u32, i32)) {
  i32 row;
  if (!v) return 0;
  if (!Cfg_Int(v, &row) || row < 0 || row > DISP_TEXT_ROW_MAX) return 3;
  u32 word = 0;
  get(&word, nullptr);
  set(word, row);
  return 0;
}
static void Cfg_WriteTextRow(wch* out, void (*get)(u32*, i32*)) {
  i32 row = 0;
  get(nullptr, &row);
  CFG_OUT(u"%i", row);
}
CFG_READ(Cfg_ReadZugTxteZei) { return Cfg_ReadTextRow(v, Disp_GetTrainTextMode, Disp_SetTrainTextMode); }
CFG_WRITE(Cfg_WriteZugTxteZei) { Cfg_WriteTextRow(out, Disp_GetTrainTextMode); }
CFG_READ(Cfg_ReadObjTxteZei) { return Cfg_ReadTextRow(v, Disp_GetObjectTextMode, Disp_SetObjectTextMode); }
CFG_WRITE(Cfg_WriteObjTxteZei) { Cfg_WriteTextRow(out, Disp_GetObjectTextMode); }
CFG_READ(Cfg_ReadStrUmb) {
  i32 n[16];
  if (!v) return 0;
  if (Cfg_Ints(v, n, 16) != 3) return 3;
  return Bld_SetReplaceChoice(n[0], n[1], n[2]) ? 3 : 0;
}
CFG_WRITE(Cfg_WriteStrUmb) {
  i32 from = 0, to = 0;
  const u32 options = Bld_GetReplaceChoice(&from, &to);
  CFG_OUT(u"%i,%i,%i", from, to, i32(options));
}

CFG_READ(Cfg_ReadWarnUeb) {
  if (v) Ewin_WarnOverwrite(v[0] == u'J' ? 1 : 2);
  return 0;
}
CFG_WRITE(Cfg_WriteWarnUeb) { CFG_OUT(u"%c", Ewin_WarnOverwrite(0) == 1 ? u'J' : u'N'); }

// The marked box's levels: 'A' every level, 'M' its stored levels, any
// other letter the cursor's level.
CFG_READ(Cfg_ReadMarkZOpt) {
  if (v) Ewin_SetSelectionLevelMode(v[0] == u'A' ? EWIN_SEL_LEVEL_ALL : v[0] == u'M' ? EWIN_SEL_LEVEL_STORED : EWIN_SEL_LEVEL_CURSOR, 0);
  return 0;
}
CFG_WRITE(Cfg_WriteMarkZOpt) {
  static const wch kLetters[3] = {u'C', u'A', u'M'};
  CFG_OUT(u"%c", kLetters[Ewin_GetSelectionBox(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)]);
}

// ---------------------------------------------------------------- fonts
// Font<k>N the face, Font<k>W height, width, weight, italic, pitch and
// family, character set: taken only when both are there and whole.
struct CfgFontKind {
  const char* kind;
  void (*get)(i32* height, i32* width, i32* weight, wch* face, i32* italic, i32* pitchAndFamily, i32* charSet);
  void (*set)(int use, i32 height, i32 width, const wch* face, i32 italic, i32 pitchAndFamily, i32 charSet,
              i32 weight);
};
static const CfgFontKind kCfgFonts[] = {
    {"GSym0", Font_GetMapTextFontParams, Font_SetMapTextFont}, {"GSymZ", Font_GetMapLabelFontParams, Font_SetMapLabelFont},
    {"FixS", Font_GetFixSFontParams, Font_SetFixSFont},        {"VarS", Font_GetStatusFontParams, Font_SetStatusFont},
    {"VarE", Font_GetVarEFontParams, Font_SetVarEFont},        {"FixE", Font_GetFixEFontParams, Font_SetFixEFont},
    {"FixDlg", Font_GetFixDlgFontParams, Font_SetFixDlgFont},  {"Var0", Font_GetVar0FontParams, Font_SetVar0Font},
};

static void Cfg_WideName(const char* s, wch* out);
static void Cfg_FontKeyName(const CfgFontKind& f, char end, wch* name) {
  char a[40];
  Fmt_PrintA(a, 40, "Font%s%c", f.kind, end);
  Cfg_WideName(a, name);
}

static int Cfg_ReadFont(const CfgFontKind& f, const wch* face, const wch* numbers) {
  i32 n[7];
  if (Str_Len(face) > FONT_FACE_MAX - 1 || Cfg_Ints(numbers, n, 7) != 6) return 3;
  f.set(1, n[0], n[1], face, n[3], n[4], n[5], n[2]);
  return 0;
}

// ---------------------------------------------------------------- window places
// Comma-separated parts of a value, blanks around each removed; the count,
// -1 when there are more than max or one is longer than 39 units.
static int Cfg_Parts(const wch* v, wch (*parts)[40], int max) {
  int n = 0;
  for (const wch* p = v;;) {
    // An empty part counts too: "a,b," with room for two is too many.
    if (n >= max) return -1;
    while (Cfg_IsBlank(*p)) ++p;
    int k = 0;
    while (*p && *p != u',') {
      if (k >= 39) return -1;
      parts[n][k++] = *p++;
    }
    while (k > 0 && Cfg_IsBlank(parts[n][k - 1])) --k;
    parts[n++][k] = 0;
    if (*p != u',') return n;
    ++p;
  }
}

// The show letters (normal 'N', minimised 'A', maximised 'K') and the flag
// letters of a view slot: scroll bars shown and overlay off 'M', shown and
// on 'N', hidden and off 'G', hidden and on 'H'.
static const wch kCfgShowLetters[4] = {0, u'N', u'A', u'K'};
static const wch kCfgFlagLetters[4] = {u'H', u'G', u'N', u'M'};  // by scroll bars * 2 + !overlay

// x, y, width, height, show letter, zoom, flag letter into a slot.
static int Cfg_ReadSlotParts(int slot, wch (*p)[40]) {
  VwinPlace place;
  i32 n[5];
  for (int i = 0; i < 4; ++i)
    if (!Cfg_Int(p[i], &n[i])) return 3;
  if (!Cfg_Int(p[5], &n[4])) return 3;
  place = VwinPlace{n[0], n[1], n[2], n[3], 0, n[4], 0, 0};
  for (int s = 1; s <= 3; ++s)
    if (p[4][0] == kCfgShowLetters[s] && !p[4][1]) place.show = s;
  int flags = -1;
  for (int f = 0; f < 4; ++f)
    if (p[6][0] == kCfgFlagLetters[f] && !p[6][1]) flags = f;
  if (!place.show || flags < 0) return 3;
  place.scrollBars = flags >> 1;
  place.overlay = !(flags & 1);
  return Vwin_SetPlace(slot, &place) ? 3 : 0;
}

// Fenster0 the frame, Fenster1..6 the view slots 0..5, FensterU the clock
// window (its letter 'E' shows it at once).
CFG_READ(Cfg_ReadWindow) {
  if (!v) return 0;
  wch p[8][40];
  const int n = Cfg_Parts(v, p, 8);
  const wch which = g_cfgKeyName[7];
  i32 x, y;
  if (which == u'0') {
    if (n != 3 || (p[0][0] != u'S' && p[0][0] != u'B') || p[0][1] || !Cfg_Int(p[1], &x) || !Cfg_Int(p[2], &y)) return 3;
    Vwin_SetFramePlace(p[0][0] == u'B', x, y);
    return 0;
  }
  if (which == u'U' || which == u'u') {
    i32 w = -1, h = -1;
    if ((n != 3 && n != 5) || !p[0][0] || p[0][1] || !Cfg_Int(p[1], &x) || !Cfg_Int(p[2], &y)) return 3;
    if (n == 5 && (!Cfg_Int(p[3], &w) || !Cfg_Int(p[4], &h))) return 3;
    App_ClockWindow(5, &x, &y, &h, &w);
    if (p[0][0] == u'E') App_ClockWindow(3, nullptr, nullptr, nullptr, nullptr);
    return 0;
  }
  return n == 7 ? Cfg_ReadSlotParts(which - u'1', p) : 3;
}
CFG_WRITE(Cfg_WriteWindow) {
  const wch which = g_cfgKeyName[7];
  if (which == u'0') {
    int wide;
    i32 x, y;
    Vwin_GetFramePlace(&wide, &x, &y);
    CFG_OUT(u"%c,%i,%i", wide ? u'B' : u'S', x, y);
  } else if (which == u'U') {
    const AppClockPlace& c = g_appClock;
    CFG_OUT(u"%c,%i,%i,%i,%i", App_ClockWindow(-1, nullptr, nullptr, nullptr, nullptr) == 3 ? u'E' : u'A', c.x, c.y,
            c.width, c.height);
  } else {
    VwinPlace p;
    Vwin_GetPlace(which - u'1', &p);
    CFG_OUT(u"%i,%i,%i,%i,%c,%i,%c", p.x, p.y, p.width, p.height, kCfgShowLetters[p.show], p.zoom,
            kCfgFlagLetters[(p.scrollBars ? 2 : 0) | (p.overlay ? 0 : 1)]);
  }
}

static const CfgKey kCfgKeys[] = {
    {"FrameRate", Cfg_ReadFrameRate, Cfg_WriteFrameRate, "0", 0},
    {"EndeF", Cfg_ReadExit, Cfg_WriteExit, "E", 0},
    {"Backup", Cfg_ReadBackup, Cfg_WriteBackup, "10", 0},
    {"CP_AnsiUni", Cfg_ReadCpAnsiUni, Cfg_WriteCpAnsiUni, "-1", 0},
    {"CP_UniAnsi", Cfg_ReadCpUniAnsi, Cfg_WriteCpUniAnsi, "-1", 0},
    {"O", Cfg_ReadO, Cfg_WriteO, "1", 0},
    {"AutoSpNtDiff", Cfg_ReadAutoDiff, Cfg_WriteAutoDiff, "0", 1},
    {"AutoSpNtOpt", Cfg_ReadNothing, Cfg_WriteAutoOpt, nullptr, 1},
    {"P", Cfg_ReadP, Cfg_WriteP, "1", 0},
    {"Q", Cfg_ReadQ, Cfg_WriteQ, "1", 0},
    {"Stat_Opt", Cfg_ReadStatOpt, Cfg_WriteStatOpt, "9FFF", 0},
    {"Stat_Sep", Cfg_ReadStatSep, Cfg_WriteStatSep, " ", 0},
    {"F", Cfg_ReadF, Cfg_WriteF, "Text", 0},
    {"N", Cfg_ReadN, Cfg_WriteN, "0", 0},
    {"Pfad_nt3", Cfg_ReadPfadNt3, Cfg_WritePfadNt3, nullptr, 0},
    {"Pfad_pcx", Cfg_ReadPfadPcx, Cfg_WritePfadPcx, nullptr, 0},
    {"Pfad_dat", Cfg_ReadPfadDat, Cfg_WritePfadDat, nullptr, 0},
    {"Pfad_log", Cfg_ReadPfadLog, Cfg_WritePfadLog, nullptr, 0},
    {"Pfad_bna", Cfg_ReadPfadBna, Cfg_WritePfadBna, nullptr, 0},
    {"I", Cfg_ReadInfoMarks, Cfg_WriteInfoMarks, "M", 0},
    {"Log_P", Cfg_ReadLogMarks, Cfg_WriteLogMarks, "M", 0},
    {"Log_Opt", Cfg_ReadLogOpt, Cfg_WriteLogOpt, "PD23", 0},
    {"Log_Sep", Cfg_ReadLogSep, Cfg_WriteLogSep, ",", 0},
    {"Log_Comm", Cfg_ReadLogComm, Cfg_WriteLogComm, ";", 0},
    {"Store_Hst", Cfg_ReadNumberKey, Cfg_WriteNumberKey, "H", 0},
    {"Store_SigA", Cfg_ReadLetters, Cfg_WriteLetters, "S", 0},
    {"MausRR", Cfg_ReadMausRR, Cfg_WriteMausRR, nullptr, 0},
    {"MausRD", Cfg_ReadMausRD, Cfg_WriteMausRD, nullptr, 0},
    {"MausCs", Cfg_ReadMausCs, Cfg_WriteMausCs, nullptr, 0},
    {"MausRBr", Cfg_ReadMausRBr, Cfg_WriteMausRBr, "-1", 0},
    {"DispNAllg", Cfg_ReadDispNAllg, Cfg_WriteDispNAllg, nullptr, 0},
    {"DispNn", Cfg_ReadDispNn, Cfg_WriteDispNn, nullptr, 0},
    {"V", Cfg_ReadV, Cfg_WriteV, nullptr, 0},
    {"#Fonts", Cfg_ReadNothing, nullptr, nullptr, 0},
    {"#Farbe", Cfg_ReadColours, nullptr, nullptr, 0},
    {"E", Cfg_ReadNumberKey, Cfg_WriteNumberKey, "TP", 0},
    {"#SuchText", Cfg_ReadNothing, nullptr, nullptr, 0},
    {"SuchSym", Cfg_ReadNumberKey, Cfg_WriteNumberKey, nullptr, 0},
    {"FzgSuchOpt", Cfg_ReadLetters, Cfg_WriteLetters, "N", 0},
    {"FzgSuchTxt0", Cfg_ReadVehicleText, Cfg_WriteVehicleText, nullptr, 0},
    {"FzgSuchTxt1", Cfg_ReadVehicleText, Cfg_WriteVehicleText, nullptr, 0},
    {"FzgSuchTxt2", Cfg_ReadVehicleText, Cfg_WriteVehicleText, nullptr, 0},
    {"FzgListOpt", Cfg_ReadNumberKey, Cfg_WriteNumberKey, "n", 0},
    {"ZeitTrenn", Cfg_ReadZeitTrenn, Cfg_WriteZeitTrenn, nullptr, 0},
    {"Schotter", Cfg_ReadSchotter, Cfg_WriteSchotter, "Z", 0},
    {"FwH2O", Cfg_ReadFwH2O, Cfg_WriteFwH2O, "Z", 0},
    {"FwBus", Cfg_ReadFwBus, Cfg_WriteFwBus, "Z", 0},
    {"Rangp", Cfg_ReadRangp, Cfg_WriteRangp, "R", 0},
    {"Lwx", Cfg_ReadLwx, Cfg_WriteLwx, "L", 0},
    {"Lfst", Cfg_ReadLfst, Cfg_WriteLfst, "S", 0},
    {"Sige", Cfg_ReadSige, Cfg_WriteSige, "S", 0},
    {"AnzHst", Cfg_ReadAnzHst, Cfg_WriteAnzHst, "S", 0},
    {"Txte", Cfg_ReadTxte, Cfg_WriteTxte, "T", 0},
    {"ZugTxte", Cfg_ReadZugTxte, Cfg_WriteZugTxte, "N", 0},
    {"ZugTxteZei", Cfg_ReadZugTxteZei, Cfg_WriteZugTxteZei, nullptr, 0},
    {"ObjTxte", Cfg_ReadObjTxte, Cfg_WriteObjTxte, "n", 0},
    {"ObjTxteZei", Cfg_ReadObjTxteZei, Cfg_WriteObjTxteZei, nullptr, 0},
    {"DateiDlg", Cfg_ReadLetters, Cfg_WriteLetters, "N", 0},
    {"BremsF", Cfg_ReadBremsF, Cfg_WriteBremsF, "-1", 0},
    {"ViaTimer", Cfg_ReadViaTimer, Cfg_WriteViaTimer, "T", 0},
    {"H", Cfg_ReadH, Cfg_WriteH, nullptr, 0},
    {"HgrBmpOpt", Cfg_ReadHgrBmpOpt, Cfg_WriteHgrBmpOpt, nullptr, 0},
    {"RadauOpt", Cfg_ReadRadauOpt, Cfg_WriteRadauOpt, nullptr, 0},
    {"KrawallOpt", Cfg_ReadKrawallOpt, Cfg_WriteKrawallOpt, "1", 0},
    {"Anima", Cfg_ReadAnima, Cfg_WriteAnima, nullptr, 0},
    {"WarnUeb", Cfg_ReadWarnUeb, Cfg_WriteWarnUeb, "J", 0},
    {"WarnDatN", Cfg_ReadWarnDatN, Cfg_WriteWarnDatN, "J", 0},
    {"BauStrecke", Cfg_ReadBauStrecke, Cfg_WriteBauStrecke, nullptr, 0},
    {"BauFlaeche", Cfg_ReadBauFlaeche, Cfg_WriteBauFlaeche, nullptr, 0},
    {"StrUmb", Cfg_ReadStrUmb, Cfg_WriteStrUmb, "0,0,-1", 0},
    {"MarkZOpt", Cfg_ReadMarkZOpt, Cfg_WriteMarkZOpt, nullptr, 0},
    {"EinzelGZG", Cfg_ReadEinzelGzg, Cfg_WriteEinzelGzg, "E", 0},
    {"Zoom2", Cfg_ReadZoom2, Cfg_WriteZoom2, "4", 0},
    {"BauformHst", Cfg_ReadNumberKey, Cfg_WriteNumberKey, nullptr, 0},
    {"BauformLfst", Cfg_ReadNumberKey, Cfg_WriteNumberKey, nullptr, 0},
    {"BauformSoundP", Cfg_ReadNumberKey, Cfg_WriteNumberKey, nullptr, 0},
    {"BauformPrell", Cfg_ReadNumberKey, Cfg_WriteNumberKey, nullptr, 0},
    {"BauformRp", Cfg_ReadNumberKey, Cfg_WriteNumberKey, nullptr, 0},
    {"BauformDwx", Cfg_ReadNumberKey, Cfg_WriteNumberKey, nullptr, 0},
    {"BauformTp", Cfg_ReadNumberKey, Cfg_WriteNumberKey, nullptr, 0},
    {"BauformWei", Cfg_ReadNumberKey, Cfg_WriteNumberKey, nullptr, 0},
    {"BauformTunn", Cfg_ReadBauformTunn, Cfg_WriteBauformTunn, "1", 0},
    {"BauformHSig", Cfg_ReadNumberKey, Cfg_WriteNumberKey, nullptr, 0},
    {"BauformVSig", Cfg_ReadNumberKey, Cfg_WriteNumberKey, nullptr, 0},
    {"BauformKSig", Cfg_ReadNumberKey, Cfg_WriteNumberKey, nullptr, 0},
    {"BauformBUESig", Cfg_ReadNumberKey, Cfg_WriteNumberKey, nullptr, 0},
    {"BauformSK", Cfg_ReadNumberKey, Cfg_WriteNumberKey, nullptr, 0},
    {"Fenster0", Cfg_ReadWindow, Cfg_WriteWindow, nullptr, 0},
    {"Fenster1", Cfg_ReadWindow, Cfg_WriteWindow, nullptr, 0},
    {"Fenster2", Cfg_ReadWindow, Cfg_WriteWindow, nullptr, 0},
    {"Fenster3", Cfg_ReadWindow, Cfg_WriteWindow, nullptr, 0},
    {"Fenster4", Cfg_ReadWindow, Cfg_WriteWindow, nullptr, 0},
    {"Fenster5", Cfg_ReadWindow, Cfg_WriteWindow, nullptr, 0},
    {"Fenster6", Cfg_ReadWindow, Cfg_WriteWindow, nullptr, 0},
    {"FensterU", Cfg_ReadWindow, Cfg_WriteWindow, nullptr, 0},
    {"Sprache_P", Cfg_ReadSpracheP, Cfg_WriteSpracheP, nullptr, 0},
    {"Sprache_F", Cfg_ReadSpracheF, Cfg_WriteSpracheF, nullptr, 0},
    {"Hilfe", Cfg_ReadHilfe, Cfg_WriteHilfe, nullptr, 0},
    {"DateiZahl", Cfg_ReadDateiZahl, Cfg_WriteDateiZahl, "20", 0},
    {"DateiTest", Cfg_ReadNothing, Cfg_WriteDateiTest, nullptr, 0},
    {"#DName", Cfg_ReadNothing, nullptr, nullptr, 0},
    {"DateiAddOnL", Cfg_ReadAddOnL, Cfg_WriteAddOnL, nullptr, 0},
    {"Gfx_Eig", Cfg_ReadGfxEig, Cfg_WriteGfxEig, "DV", 0},
    {"LinTxt_Eig", Cfg_ReadLinTxt, Cfg_WriteLinTxt, nullptr, 0},
};


static void Cfg_WideName(const char* s, wch* out) {
  int i = 0;
  for (; s[i] && i < 23; ++i) out[i] = wch(s[i]);
  out[i] = 0;
}

int Cfg_RegisterNumberKey(const CfgNumberKey* key) {
  if (!key || !key->name || !key->get || !key->set) return 1;
  int inTable = 0;
  for (const CfgKey& k : kCfgKeys)
    if (k.read == Cfg_ReadNumberKey && Str_CompareNoCaseA(k.name, key->name) == 0) inTable = 1;
  if (!inTable) return 1;
  for (int i = 0; i < g_cfgNumberKeyCount; ++i)
    if (Str_CompareNoCaseA(g_cfgNumberKeys[i]->name, key->name) == 0) {
      g_cfgNumberKeys[i] = key;
      return 0;
    }
  if (g_cfgNumberKeyCount >= CFG_NUMBER_KEYS) return 1;
  g_cfgNumberKeys[g_cfgNumberKeyCount++] = key;
  return 0;
}

// ---------------------------------------------------------------- sections
static const wch* const kCfgSections[] = {u"ORBA_385", u"ORBA_384", u"ORBA_383", u"ORBA_381", u"ORBA_380",
                                          u"ORBA_375", u"ORBA_370", u"ORBA_359", u"ORBA_358"};

// Reads one key: its value to its reader; a refusal adds its name to the
// report and reading goes on.
static int Cfg_ReadKey(const wch* name, int (*read)(const wch*)) {
  wch value[CFG_VALUE_MAX + 1];
  Str_Copy(g_cfgKeyName, name);
  const int found = Cfg_Lookup(g_cfgText, g_cfgSection, name, value, CFG_VALUE_MAX + 1);
  if (read(found ? value : nullptr) == 0) return 0;
  const i32 n = Str_Len(g_cfgBad);
  if (n + Str_Len(name) + 3 < i32(sizeof g_cfgBad / sizeof g_cfgBad[0])) {
    if (n) Str_Append(g_cfgBad, u", ");
    Str_Append(g_cfgBad, name);
  }
  return 3;
}

static int Cfg_ReadColour(int i, const wch* v) {
  i32 n[4];
  u32 rgb[3];
  int k = 0;
  wch part[16] = {};
  const wch* p = v;
  // Three hexadecimal numbers red, green, blue, or one colour code 0..62.
  for (; k < 3; ++k) {
    int m = 0;
    while (*p && *p != u',' && m < 7) part[m++] = *p++;
    part[m] = 0;
    if (!Cfg_Hex(part, &rgb[k]) || rgb[k] > 255) break;
    if (*p == u',') ++p;
    else {
      ++k;
      break;
    }
  }
  if (k == 3 && !*p) return Pal_SetColour(i, rgb[0] | (rgb[1] << 8) | (rgb[2] << 16)) == PAL_SET_BAD_INDEX ? 3 : 0;
  if (Cfg_Ints(v, n, 4) == 1 && n[0] >= 0 && n[0] <= 62)
    return Pal_SetColour(i, Pal_ColourCodeToRgb(u32(n[0])) & 0xFFFFFF) == PAL_SET_BAD_INDEX ? 3 : 0;
  return 3;
}

// ---------------------------------------------------------------- keys of older sections
// Read only to convert a file of an older section (section is its number,
// 385 ... 358); never written. Keys of this version read after them win.
static int Cfg_OldInt(const char* key, i32* n) {
  wch v[CFG_VALUE_MAX + 1];
  if (!Cfg_Other(key, v, CFG_VALUE_MAX + 1)) return 0;
  return Cfg_Int(v, n) ? 1 : -1;
}

// M (every section): the edge-scroll flags and the cursor style.
CFG_READ(Cfg_ReadOldM) {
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
CFG_READ(Cfg_ReadOldW) {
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
    wch p[9][40];
    i32 number;
    // A flag letter 'F' would end the group early: the letters are G, H, M, N.
    if (slot >= VWIN_SLOTS || Cfg_Parts(group, p, 9) != 8 || !Cfg_Int(p[0], &number) || number != slot + 1) return 3;
    if (Cfg_ReadSlotParts(slot, p + 1)) return 3;
  }
  return 0;
}

static int Cfg_ReadOldKeys(int section) {
  int bad = 0;
  wch v[CFG_VALUE_MAX + 1];
  const auto old = [&](const char* key, int (*read)(const wch*)) {
    wch name[24];
    Cfg_WideName(key, name);
    bad |= Cfg_ReadKey(name, read);
  };
  if (section < 385 && Cfg_Other("Unicode", v, CFG_VALUE_MAX + 1)) {
    i32 n;
    if (Cfg_Int(v, &n)) Lng_SetCodePages(n, n);
  }
  old("M", Cfg_ReadOldM);
  if (section < 385) old("W", Cfg_ReadOldW);
  if (section < 382) {
    // Blue, green and red of the two colours of entries 131 and 132.
    static const char* const kKeys[3] = {"B", "G", "R"};
    static const i32 kDefaults[3] = {0, 28, 0};
    u32 rgb = 0;
    int ok = 1;
    for (int i = 0; i < 3; ++i) {
      i32 n = kDefaults[i];
      if (Cfg_OldInt(kKeys[i], &n) < 0 || n < 0 || n > 63) {
        ok = 0;
        old(kKeys[i], [](const wch*) { return 3; });
        continue;
      }
      rgb |= u32(n * 4) << (8 * (2 - i));
    }
    if (ok) Pal_SetColour(131, rgb), Pal_SetColour(132, rgb);
  }
  if (section < 375) {
    old("D", [](const wch* x) { return Cfg_ReadFolder(x, FOLDER_LAYOUTS); });
    old("X", [](const wch* x) { return Cfg_ReadFolder(x, FOLDER_PICTURES); });
    old("Y", [](const wch* x) { return Cfg_ReadFolder(x, FOLDER_EXPORTS); });
    // C: colour codes for the entries from 0 on, up to the first empty or
    // unreadable one.
    old("C", [](const wch* x) {
      if (!x) return 0;
      wch part[40];
      int entry = 0;
      for (const wch* p = x; entry < PAL_ENTRIES; ++entry) {
        int k = 0;
        while (*p && *p != u',' && k < 39) part[k++] = *p++;
        part[k] = 0;
        i32 n;
        if (!k || !Cfg_Int(part, &n)) break;
        if (n < 0 || n > 62) return 3;
        Pal_SetColour(entry, Pal_ColourCodeToRgb(u32(n)) & 0xFFFFFF);
        if (*p != u',') break;
        ++p;
      }
      return 0;
    });
  }
  if (section < 385) {
    // T: 15 gives entries 105 and 106 colour code 15, 0 code 0.
    i32 t = 16;
    const int got = Cfg_OldInt("T", &t);
    if (got < 0) old("T", [](const wch*) { return 3; });
    if (got > 0 && (t == 15 || t == 0)) {
      const u32 rgb = Pal_ColourCodeToRgb(u32(t)) & 0xFFFFFF;
      Pal_SetColour(105, rgb);
      Pal_SetColour(106, rgb);
    }
    // L: the line's width and type, then the thirteen values of the area.
    old("L", [](const wch* x) {
      i32 n[16];
      if (!x) return 0;
      if (Cfg_Ints(x, n, 16) != 15) return 3;
      BuildParams p;
      Bld_GetBuildParams(&p);
      const BuildParams before = p;
      p.lineWidth = n[0];
      p.lineType = n[1];
      Cfg_AreaParams(&p, n + 2);
      return Cfg_StoreBuildParams(&p, &before);
    });
    // A: the dispatcher's options and kinds, when DispNAllg is missing.
    if (!Cfg_Other("DispNAllg", v, CFG_VALUE_MAX + 1) && Cfg_Other("A", v, CFG_VALUE_MAX + 1)) {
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

// The section's number: 385 for ORBA_385.
static int Cfg_SectionNumber(const wch* section) {
  i32 n = 385;
  Str_ToI32(section + 5, &n);
  return n;
}

int Cfg_ReadText(const wch* text, int* zoomSet) {
  g_cfgBad[0] = 0;
  g_cfgText = text;
  g_cfgSection = kCfgSections[8];
  for (int s = 0; s < 8; ++s)
    if (Cfg_HasSection(text, kCfgSections[s])) {
      g_cfgSection = kCfgSections[s];
      break;
    }
  Cfg_BuildIndex(text, g_cfgSection);
  const int section = Cfg_SectionNumber(g_cfgSection);
  int bad = Cfg_ReadOldKeys(section);
  wch name[40], value[CFG_VALUE_MAX + 1];
  for (const CfgKey& k : kCfgKeys) {
    if (kCfgViewer && k.viewerSkips) continue;
    if (k.name[0] != '#') {
      Cfg_WideName(k.name, name);
      bad |= Cfg_ReadKey(name, k.read);
      continue;
    }
    const char* family = k.name + 1;
    if (family[0] == 'F' && family[1] == 'o') {
      for (const CfgFontKind& f : kCfgFonts) {
        wch face[CFG_VALUE_MAX + 1];
        Cfg_FontKeyName(f, 'N', name);
        if (!Cfg_Lookup(text, g_cfgSection, name, face, CFG_VALUE_MAX + 1)) continue;
        Cfg_FontKeyName(f, 'W', name);
        if (!Cfg_Lookup(text, g_cfgSection, name, value, CFG_VALUE_MAX + 1)) continue;
        if (Cfg_ReadFont(f, face, value)) bad |= Cfg_ReadKey(name, [](const wch*) { return 3; });
      }
    } else if (family[0] == 'F' && family[1] == 'a') {
      for (int i = 0; i < PAL_ENTRIES; ++i) {
        Fmt_Print(name, 40, u"Farbe%u", u32(i));
        if (!Cfg_Lookup(text, g_cfgSection, name, value, CFG_VALUE_MAX + 1)) continue;
        if (Cfg_ReadColour(i, value)) bad |= Cfg_ReadKey(name, [](const wch*) { return 3; });
      }
    } else if (family[0] == 'S') {
      // Entry 0 is the most recent: added last, it stays in front. Without
      // their owner the texts are kept as read.
      const CfgDialogKeys* d = g_cfgDialogKeys;
      if (!d || !d->historyAdd) {
        for (int i = 0; i < 100; ++i) {
          Fmt_Print(name, 40, u"SuchText%u", u32(i));
          if (!Cfg_Lookup(text, g_cfgSection, name, value, CFG_VALUE_MAX + 1)) break;
          Cfg_Keep(name, value);
        }
        continue;
      }
      int n = 0;
      for (; n < d->historyCount; ++n) {
        Fmt_Print(name, 40, u"SuchText%u", u32(n));
        if (!Cfg_Lookup(text, g_cfgSection, name, value, CFG_VALUE_MAX + 1)) break;
      }
      d->historyAdd(nullptr);
      while (n-- > 0) {
        Fmt_Print(name, 40, u"SuchText%u", u32(n));
        Cfg_Lookup(text, g_cfgSection, name, value, CFG_VALUE_MAX + 1);
        d->historyAdd(value);
      }
    } else if (family[0] == 'D') {
      const int test = File_OptRecentFiles(-1) & FILE_RECENT_TEST;
      for (int i = MENU_RECENT_SLOTS - 1; i >= 0; --i) {
        Fmt_Print(name, 40, u"DName%u", u32(i));
        if (!Cfg_Lookup(text, g_cfgSection, name, value, CFG_VALUE_MAX + 1) || !value[0]) continue;
        if (test && Os_Access(value, OS_ACCESS_EXISTS) != 0) continue;
        Menu_RecentAdd(value);
      }
    }
  }
  if (section < 384) {
    // Kinds that older versions always reported.
    static const u32 kKinds[5] = {3, 4, 5, 11, 17};
    for (u32 kind : kKinds) Dmsg_SetKindEnabled(kind, 1);
  }
  g_cfgText = nullptr;
  Cfg_DropIndex();
  if (zoomSet) *zoomSet = g_cfgZoomSet;
  return bad ? 3 : 0;
}

// ---------------------------------------------------------------- defaults
void Cfg_DefaultColours(void) {
  // The palette's reset holds the built-in colour of every entry.
  Pal_Reset();
}

void Cfg_SetDefaults(void) {
  g_cfgWriteAtExit = 1;
  Cfg_ClearKept();
  Snd_SetOptions(SND_OPT_EVENTS | SND_OPT_ALARM);
  Mcs_SetAnimationWord(MCS_ANIM_ALL);
  Trn_SetViewOptions(0);
  Str_Copy(g_cfgLang[0], u"orba.lng");
  Str_Copy(g_cfgLang[1], u"orba.lnv");
  Str_Copy(g_cfgLang[2], u"orba.chm");
  g_ovwExport.options = 1;
  g_ovwExport.scale = 1;
  Cur_SetFlags(9);
  Cur_SetScrollSpeed(-1);
  Cur_SetMode(51);
  File_OptRecentFiles(20);
  File_OptAddOnLoad(2);
  File_SetAutoSave(0, 0);
  // The dispatcher reports what stops or strands trains from the start;
  // the rest a user switches on.
  Dmsg_SetOptions(0);
  for (u32 kind = 1; kind <= DMSG_KINDS; ++kind)
    Dmsg_SetKindEnabled(kind, (kind >= 3 && kind <= 7) || (kind >= 10 && kind <= 12) || (kind >= 16 && kind <= 25) ||
                                  kind == 28 || kind == 29);
  Menu_RecentAdd(nullptr);
  Cfg_DefaultColours();
  Bld_ResetParams();
  Ewin_ResetPalette();
  for (const CfgFontKind& f : kCfgFonts) f.set(0, 0, 0, nullptr, 0, 0, 0, 0);
  // The slots of views that are not open: no place, normal, picture view.
  const VwinPlace none = {-1, -1, 0, 0, VWIN_SHOW_NORMAL, 1, 1, 0};
  for (int slot = 0; slot < VWIN_SLOTS; ++slot)
    if (!g_mapViews[slot].window) Vwin_SetPlace(slot, &none);
  wch value[40];
  for (const CfgKey& k : kCfgKeys) {
    if (!k.defaultText) continue;
    Cfg_WideName(k.name, g_cfgKeyName);
    Cfg_WideName(k.defaultText, value);
    k.read(value);
  }
}

// ---------------------------------------------------------------- place
// 1 when a file can be made in folder (a probe written and removed).
static int Cfg_FolderWritable(const wch* folder) {
  wch probe[OS_MAX_PATH];
  if (Fmt_Print(probe, OS_MAX_PATH, u"%s~orbacfg.tmp", folder) >= OS_MAX_PATH - 1) return 0;
  const int h = Os_Create(probe);
  if (h < 0) return 0;
  Os_Close(h);
  Os_Remove(probe);
  return 1;
}

void Cfg_Folder(wch* folder) {
  if (Fio_FolderPath(FOLDER_SETTINGS, folder, OS_MAX_PATH) == 0 && folder[0]) return;
  if (g_cfgFolder[0]) {
    Str_Copy(folder, g_cfgFolder);
    return;
  }
  Fio_FolderPath(FOLDER_PROGRAM, folder, OS_MAX_PATH);
}

// Settles where the file lives: the settings folder when given; else the
// program folder when it can be written; else the user's own folder, which
// takes over a file the program folder holds.
static void Cfg_SettleFolder(void) {
  wch given[OS_MAX_PATH], program[OS_MAX_PATH];
  g_cfgFolder[0] = 0;
  if (Fio_FolderPath(FOLDER_SETTINGS, given, OS_MAX_PATH) == 0 && given[0]) {
    Str_Copy(g_cfgFolder, given);
    return;
  }
  if (Fio_FolderPath(FOLDER_PROGRAM, program, OS_MAX_PATH) != 0) program[0] = 0;
  if (Cfg_FolderWritable(program)) {
    Str_Copy(g_cfgFolder, program);
    return;
  }
  wch own[OS_MAX_PATH];
  if (Os_GetAppDataFolder(own, OS_MAX_PATH - 8) != 0) {
    Str_Copy(g_cfgFolder, program);
    return;
  }
  Str_Append(own, u"ORBA\\");
  Os_CreateFolder(own);
  Str_Copy(g_cfgFolder, own);
  wch from[OS_MAX_PATH], to[OS_MAX_PATH];
  if (Fmt_Print(from, OS_MAX_PATH, u"%s%s", program, kCfgName) < OS_MAX_PATH - 1 &&
      Fmt_Print(to, OS_MAX_PATH, u"%s%s", own, kCfgName) < OS_MAX_PATH - 1 &&
      Os_Access(to, OS_ACCESS_EXISTS) != 0 && Os_Access(from, OS_ACCESS_EXISTS) == 0)
    Fio_CopyFile(from, to);
}

int Cfg_SetPath(const wch* given) {
  wch full[OS_MAX_PATH], drive[OS_MAX_PATH], folder[OS_MAX_PATH], name[OS_MAX_PATH], ext[OS_MAX_PATH];
  if (!given || !given[0] || !Os_FullPath(full, given, OS_MAX_PATH)) return 1;
  const int parts = Os_SplitPath(full, drive, folder, name, ext);
  if (!parts || Str_Len(drive) + Str_Len(folder) >= OS_MAX_PATH - 1 || Str_Len(name) + Str_Len(ext) >= OS_MAX_PATH)
    return 1;
  wch where[OS_MAX_PATH];
  Fmt_Print(where, OS_MAX_PATH, u"%s%s", drive, folder);
  if (where[0]) Fio_SetFolderPath(FOLDER_SETTINGS, where);
  Fmt_Print(g_cfgFileName, OS_MAX_PATH, u"%s%s", name, ext);
  return 0;
}

static int Cfg_Path(wch* path) {
  wch folder[OS_MAX_PATH];
  Cfg_Folder(folder);
  return Fmt_Print(path, OS_MAX_PATH, u"%s%s", folder, Cfg_FileName()) >= OS_MAX_PATH - 1 ? 1 : 0;
}

// ---------------------------------------------------------------- earlier versions
// The recorded install folders of earlier versions, newest first, and the
// fixed folders of the oldest ones.
static const wch* const kCfgOldValues[] = {u"O385_PFAD", u"O384_PFAD", u"O383_PFAD", u"O381_PFAD", u"O380_PFAD", u"O375_PFAD"};
static const wch* const kCfgOldFixed[] = {u"C:\\ORBA375\\ORBA.INI", u"C:\\ORBA370\\ORBA.INI", u"C:\\ORBA359\\ORBA.INI"};

// Folders compared as the user sees them: case, leading blanks and a closing
// separator do not matter.
static int Cfg_SameFolder(const wch* a, const wch* b) {
  while (*a == u' ') ++a;
  while (*b == u' ') ++b;
  wch x[OS_MAX_PATH], y[OS_MAX_PATH];
  Fmt_Print(x, OS_MAX_PATH, u"%s", a);
  Fmt_Print(y, OS_MAX_PATH, u"%s", b);
  wch* both[2] = {x, y};
  for (wch* f : both) {
    i32 n = Str_Len(f);
    if (n > 0 && (f[n - 1] == u'\\' || f[n - 1] == u'/')) f[n - 1] = 0;
  }
  return Str_CompareEx(x, y, STR_CMP_NOCASE) == 0;
}

int Cfg_FindOldSettings(wch* found) {
  found[0] = 0;
  wch given[OS_MAX_PATH], program[OS_MAX_PATH], path[OS_MAX_PATH];
  if (Fio_FolderPath(FOLDER_SETTINGS, given, OS_MAX_PATH) == 0 && given[0]) return 0;
  if (Fio_FolderPath(FOLDER_PROGRAM, program, OS_MAX_PATH) != 0) program[0] = 0;
  int here = Cfg_Path(path) == 0 && Os_Access(path, OS_ACCESS_EXISTS) == 0;
  wch recorded[OS_MAX_PATH];
  if (Os_GetUserValue(kCfgOldValues[0], recorded, OS_MAX_PATH) != 0) recorded[0] = 0;
  const int differs = !Cfg_SameFolder(recorded, program);
  int elsewhere = 0;
  for (const wch* name : kCfgOldValues) {
    if (here || elsewhere) break;
    wch folder[OS_MAX_PATH];
    if (Os_GetUserValue(name, folder, OS_MAX_PATH) != 0) continue;
    const i32 n = Str_Len(folder);
    if (n < 1 || n > 239 || Str_Len(program) >= 240) continue;
    const int closed = folder[n - 1] == u'\\' || folder[n - 1] == u'/';
    Fmt_Print(path, OS_MAX_PATH, u"%s%s%s", folder, closed ? u"" : u"\\", kCfgName);
    if (Os_Access(path, OS_ACCESS_EXISTS) != 0) continue;
    if (differs) {
      elsewhere = 1;
      Str_Copy(found, path);
    } else {
      here = 1;
    }
  }
  for (const wch* fixed : kCfgOldFixed) {
    if (here || elsewhere) break;
    if (Os_Access(fixed, OS_ACCESS_EXISTS) != 0) continue;
    elsewhere = 1;
    Str_Copy(found, fixed);
  }
  if (differs && program[0]) Os_SetUserValue(kCfgOldValues[0], program);
  return elsewhere;
}

// Offers the settings of an earlier version (question 214) and copies them
// where this version reads its own.
static void Cfg_OfferOldSettings(void) {
  wch old[OS_MAX_PATH], text[OS_MAX_PATH + 300], to[OS_MAX_PATH];
  if (!Cfg_FindOldSettings(old)) return;
  Fmt_Print(text, OS_MAX_PATH + 300, u"%s (\"%s\")", Lng_GetText(11801), old);
  if (Msg_Box(text, Lng_GetText(11800), 214, 3) != 3) return;
  if (Cfg_Path(to) != 0 || Fio_CopyFile(old, to) != 0) Msg_WarnId(215, 11802);
}

// ---------------------------------------------------------------- reading the file
// The file's text: UTF-16 with its byte-order mark, else 8-bit text in the
// code page. A Heap block the caller frees; null when missing.
static wch* Cfg_LoadText(const wch* path) {
  const int h = Os_Open(path);
  if (h < 0) return nullptr;
  const i64 len = Os_FileLength(h);
  if (len < 0 || len > 4 * 1024 * 1024) {
    Os_Close(h);
    return nullptr;
  }
  u8* bytes = static_cast<u8*>(Heap_Alloc(u32(len) + 2));
  if (!bytes) {
    Os_Close(h);
    return nullptr;
  }
  const i32 got = len ? Os_Read(h, bytes, u32(len)) : 0;
  Os_Close(h);
  if (got != i32(len)) {
    Heap_Free(bytes);
    return nullptr;
  }
  const u32 n = u32(len);
  wch* text;
  if (n >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF))) {
    const int big = bytes[0] == 0xFE;
    const u32 units = (n - 2) / 2;
    text = static_cast<wch*>(Heap_Alloc((units + 1) * sizeof(wch)));
    if (text) {
      for (u32 i = 0; i < units; ++i) {
        const u8 a = bytes[2 + 2 * i], b = bytes[3 + 2 * i];
        text[i] = big ? wch((a << 8) | b) : wch((b << 8) | a);
      }
      text[units] = 0;
    }
  } else {
    bytes[n] = 0;
    text = static_cast<wch*>(Heap_Alloc((n + 1) * sizeof(wch)));
    if (text && Lng_AnsiToWide(reinterpret_cast<const char*>(bytes), text, i32(n + 1)) < 1) text[0] = 0;
  }
  Heap_Free(bytes);
  return text;
}

int Cfg_ReadSettings(int* zoomSet) {
  wch path[OS_MAX_PATH];
  if (Cfg_Path(path) != 0) return 1;
  wch* text = Cfg_LoadText(path);
  if (!text) return 1;
  const int r = Cfg_ReadText(text, zoomSet);
  Heap_Free(text);
  return r;
}

void Cfg_Startup(void) {
  File_ClearUserFileNames();
  Cfg_Locate();
}

void Cfg_Locate(void) {
  Cfg_SetDefaults();
  Cfg_SettleFolder();
  if (!SecondInstanceFlag) Cfg_OfferOldSettings();
  int zoom = 4;
  const int r = Cfg_ReadSettings(&zoom);
  if (r == 1) {
    // No file yet: a fresh one with the defaults; a folder that takes no
    // file is said at once, not at exit.
    if (!SecondInstanceFlag) Cfg_SaveSettings();
  } else if (r != 0) {
    // The keys that could be read stay applied and the file stays the
    // user's: only the refused keys keep their defaults.
    wch path[OS_MAX_PATH], text[OS_MAX_PATH + 600];
    Cfg_Path(path);
    Fmt_Print(text, OS_MAX_PATH + 600, u"%s: \"%s\"\n%s", Lng_GetText(11119), path, g_cfgBad);
    Msg_ErrorText(212, text);
  }
  if (zoom == 0) zoom = 4;
  // The pictures of zooms above 1 are decoded when a view first shows them.
  Gfx_ChooseZoomSet(zoom);
}

// ---------------------------------------------------------------- writing
static int Cfg_WriteLine(const wch* key, const wch* value) {
  int r = Fio_WriteString(key);
  if (!r) r = Fio_WriteChar(u'=');
  if (!r) r = Fio_WriteString(value);
  return r ? r : Fio_WriteCrLf();
}

static int Cfg_WriteKept(const wch* name) {
  const CfgKept* k = Cfg_FindKept(name);
  return k && k->value ? Cfg_WriteLine(name, k->value) : 0;
}

static int Cfg_WriteKeys(void) {
  wch line[400];
  Fmt_Print(line, 400, u";%s %s", Lng_GetText(800), Lng_GetText(11041));
  int r = Fio_WriteString(line);
  if (!r) r = Fio_WriteCrLf();
  if (!r) r = Fio_WriteString(u"[ORBA_385]");
  if (!r) r = Fio_WriteCrLf();
  wch name[40], value[CFG_VALUE_MAX + 1];
  for (const CfgKey& k : kCfgKeys) {
    if (r) return r;
    if (kCfgViewer && k.viewerSkips) continue;
    if (k.name[0] != '#') {
      Cfg_WideName(k.name, name);
      Str_Copy(g_cfgKeyName, name);
      if (k.write == Cfg_WriteNumberKey && !Cfg_NumberKey(name)) {
        r = Cfg_WriteKept(name);
      } else if (k.write) {
        k.write(value);
        r = Cfg_WriteLine(name, value);
      } else {
        r = Cfg_WriteKept(name);
      }
      continue;
    }
    const char* family = k.name + 1;
    if (family[0] == 'F' && family[1] == 'o') {
      for (const CfgFontKind& f : kCfgFonts) {
        i32 h = 0, w = 0, weight = 0, italic = 0, pitch = 0, charSet = 0;
        wch face[FONT_FACE_MAX + 1] = {};
        f.get(&h, &w, &weight, face, &italic, &pitch, &charSet);
        Cfg_FontKeyName(f, 'N', name);
        if (!r) r = Cfg_WriteLine(name, face);
        Cfg_FontKeyName(f, 'W', name);
        Fmt_Print(value, CFG_VALUE_MAX + 1, u"%i,%i,%i,%i,%i,%i", h, w, weight, italic, pitch, charSet);
        if (!r) r = Cfg_WriteLine(name, value);
      }
    } else if (family[0] == 'F' && family[1] == 'a') {
      for (int i = 0; i < PAL_ENTRIES && !r; ++i) {
        const u32 c = Pal_GetColour(i);
        Fmt_Print(name, 40, u"Farbe%u", u32(i));
        Fmt_Print(value, 40, u"%02X,%02X,%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
        r = Cfg_WriteLine(name, value);
      }
    } else if (family[0] == 'S') {
      const CfgDialogKeys* d = g_cfgDialogKeys;
      for (int i = 0; !r; ++i) {
        Fmt_Print(name, 40, u"SuchText%u", u32(i));
        if (!d || !d->historyEntry) {
          if (!Cfg_FindKept(name)) break;
          r = Cfg_WriteKept(name);
        } else {
          if (i >= d->historyCount || !d->historyEntry(i)[0]) break;
          r = Cfg_WriteLine(name, d->historyEntry(i));
        }
      }
    } else if (family[0] == 'D') {
      for (int i = 0; i < MENU_RECENT_SLOTS && !r; ++i) {
        if (!Menu_RecentSlot(i)[0]) continue;
        Fmt_Print(name, 40, u"DName%u", u32(i));
        r = Cfg_WriteLine(name, Menu_RecentSlot(i));
      }
    }
  }
  return r;
}

int Cfg_WriteSettings(void) {
  if (SecondInstanceFlag) return 3;
  wch path[OS_MAX_PATH];
  if (Cfg_Path(path) != 0) return 1;
  int r = Fio_OpenWrite(path, FIO_WRITE_BOM, FOLDER_FULLPATH);
  if (r) return r;
  r = Cfg_WriteKeys();
  if (r) {
    Fio_CancelWrite();
    return r;
  }
  r = Fio_CloseWrite();
  if (r) Fio_CancelWrite();
  return r;
}

int Cfg_SaveSettings(void) {
  enum : TextId { TXT_SETTINGS_FAILED = 11120, TXT_SECOND_INSTANCE = 11143 };
  const int r = Cfg_WriteSettings();
  if (r == 0) return 0;
  if (r == 3) {
    Msg_WarnId(211, TXT_SECOND_INSTANCE);
    return r;
  }
  wch folder[OS_MAX_PATH], text[OS_MAX_PATH + 200];
  Cfg_Folder(folder);
  Fmt_Print(text, OS_MAX_PATH + 200, u"%s: \"%s%s\"", Lng_GetText(TXT_SETTINGS_FAILED), folder, Cfg_FileName());
  // The old file stays: the writer replaces it only once the new one is whole.
  Msg_ErrorText(213, text);
  return r;
}
