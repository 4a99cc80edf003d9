/*
 * Works on settings text held in memory as a zero-ended UTF-16 string. It finds sections and
 * key=value lines and answers lookups for one section through a hash index built at Cfg_BeginRead.
 * A read runs Cfg_BeginRead, then Cfg_Value and Cfg_Refuse calls, then Cfg_EndRead. The index and
 * the read state point into the caller's text, which must stay alive until Cfg_EndRead. Alongside
 * sit the loader that turns a file's bytes into text, parsers for integers, hexadecimal numbers
 * and comma-separated parts, a store of values kept for keys no owner takes, and the key=value
 * line writer.
 */
#include "shell/cfgtext.h"

#include "platform/fio.h"
#include "platform/heap.h"
#include "platform/lng.h"
#include "platform/os.h"
#include "platform/str.h"

// ---------------------------------------------------------------- parser
static int Cfg_IsBlank(wch c) { return c == u' ' || c == u'\t'; }

// The next line of text: [*start, *end); text moves past its line end.
static int Cfg_NextLine(const wch** text, const wch** start, const wch** end) {
  // Gives 0 only at the terminating zero. A line ends at CR or LF, and the whole run of CR and LF
  // after it is passed over, so empty lines never come back.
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
  // Both ends must be reached together: "Fo" against "Font" gives 0.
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
    // A header's name lies between '[' and the first ']' (or the line end), trimmed. Every header
    // resets in, so a section named twice is searched in both parts, and lines before any header
    // belong to no section.
    if (s < e && *s == u'[') {
      const wch* close = s + 1;
      while (close < e && *close != u']') ++close;
      const wch* ns = s + 1;
      const wch* ne = close;
      Cfg_Trim(&ns, &ne);
      in = Cfg_SameName(ns, ne, section);
      continue;
    }
    // Empty lines, lines starting with ';' and, below, lines without '=' are passed over.
    if (!in || s == e || *s == u';') continue;
    const wch* eq = s;
    while (eq < e && *eq != u'=') ++eq;
    if (eq == e) continue;
    // The key ends at the first '=', so "a = b=c" gives key "a" and value "b=c"; an empty key, as
    // in "=x", is passed on too.
    const wch *ks = s, *ke = eq, *vs = eq + 1, *ve = e;
    Cfg_Trim(&ks, &ke);
    Cfg_Trim(&vs, &ve);
    if (found(ks, ke, vs, ve)) return 1;
  }
  return 0;
}

// The value [vs, ve) into buf without one pair of enclosing quotes.
static void Cfg_CopyValue(const wch* vs, const wch* ve, wch* buf, int size) {
  // Only a pair at both ends is removed; a lone quote stays. The copy is cut to size - 1 units and
  // always ended, so size must be at least 1.
  if (ve - vs >= 2 && *vs == u'"' && ve[-1] == u'"') {
    ++vs;
    --ve;
  }
  int n = 0;
  for (; vs < ve && n < size - 1; ++vs) buf[n++] = *vs;
  buf[n] = 0;
}

int Cfg_FindValue(const wch* text, const wch* section, const wch* key, wch* buf, int size) {
  // The walk stops at the first match, so the first key of a name wins; on 0, buf is left as it
  // was.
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
  // All four point into the text the index was built from.
  const wch *ks, *ke, *vs, *ve;
};
static CfgIndexEntry* g_cfgIndex;
static i32* g_cfgIndexSlots;  // entry number or -1; a power of two long
static u32 g_cfgIndexMask;

// Upper-cased units make names differing only in case hash alike. Stopping at e or at a zero unit
// lets Cfg_Lookup hash a zero-ended key with e null the same way as a range from the text.
static u32 Cfg_HashName(const wch* s, const wch* e) {
  u32 h = 2166136261u;
  for (; s != e && *s; ++s) h = (h ^ Chr_Upper(*s)) * 16777619u;
  return h;
}

void Cfg_DropIndex(void) {
  Heap_Free(g_cfgIndex);
  Heap_Free(g_cfgIndexSlots);
  g_cfgIndex = nullptr;
  g_cfgIndexSlots = nullptr;
  g_cfgIndexMask = 0;
}

void Cfg_BuildIndex(const wch* text, const wch* section) {
  Cfg_DropIndex();
  u32 count = 0;
  Cfg_ForKeys(text, section, [&](const wch*, const wch*, const wch*, const wch*) { return ++count, 0; });
  u32 slots = 16;
  while (slots < 2 * count) slots *= 2;
  g_cfgIndex = static_cast<CfgIndexEntry*>(Heap_Alloc(u32(sizeof(CfgIndexEntry)) * (count ? count : 1)));
  g_cfgIndexSlots = static_cast<i32*>(Heap_Alloc(u32(sizeof(i32)) * slots));
  // Without either block, lookups fall back to scanning the text, with the same answers.
  if (!g_cfgIndex || !g_cfgIndexSlots) {
    Cfg_DropIndex();
    return;
  }
  for (u32 i = 0; i < slots; ++i) g_cfgIndexSlots[i] = -1;
  g_cfgIndexMask = slots - 1;
  i32 n = 0;
  Cfg_ForKeys(text, section, [&](const wch* ks, const wch* ke, const wch* vs, const wch* ve) {
    u32 at = Cfg_HashName(ks, ke) & g_cfgIndexMask;
    // Linear probing: a taken slot moves on to the next, wrapping through the mask.
    for (; g_cfgIndexSlots[at] >= 0; at = (at + 1) & g_cfgIndexMask) {
      const CfgIndexEntry& o = g_cfgIndex[g_cfgIndexSlots[at]];
      // Same length and same units, case ignored, means the name is already indexed; the first key
      // stays, as with Cfg_FindValue.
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

int Cfg_Lookup(const wch* text, const wch* section, const wch* key, wch* buf, int size) {
  if (!g_cfgIndexSlots) return Cfg_FindValue(text, section, key, buf, size);
  // Only the index of the last Cfg_BuildIndex is consulted; text and section serve only when there
  // is none. A probe ends at the first empty slot with 0.
  for (u32 at = Cfg_HashName(key, nullptr) & g_cfgIndexMask; g_cfgIndexSlots[at] >= 0; at = (at + 1) & g_cfgIndexMask) {
    const CfgIndexEntry& e = g_cfgIndex[g_cfgIndexSlots[at]];
    if (!Cfg_SameName(e.ks, e.ke, key)) continue;
    Cfg_CopyValue(e.vs, e.ve, buf, size);
    return 1;
  }
  return 0;
}

int Cfg_HasSection(const wch* text, const wch* section) {
  // A header with no key lines under it counts as missing.
  return Cfg_ForKeys(text, section, [](const wch*, const wch*, const wch*, const wch*) { return 1; });
}

int Cfg_SplitParts(const wch* v, wch (*parts)[CFG_PART_UNITS], int max) {
  int n = 0;
  for (const wch* p = v;;) {
    // An empty part counts too: "a,b," with room for two is too many.
    if (n >= max) return -1;
    while (Cfg_IsBlank(*p)) ++p;
    int k = 0;
    while (*p && *p != u',') {
      // A part longer than CFG_PART_UNITS - 1 units fails the whole split with -1.
      if (k >= CFG_PART_UNITS - 1) return -1;
      parts[n][k++] = *p++;
    }
    while (k > 0 && Cfg_IsBlank(parts[n][k - 1])) --k;
    parts[n++][k] = 0;
    // Ends at the part no comma follows: "" yields one empty part, and "1, 2" yields "1" and "2".
    if (*p != u',') return n;
    ++p;
  }
}

// ---------------------------------------------------------------- the file
// The file's text: UTF-16 with its byte-order mark, else 8-bit text in the
// code page. A Heap block the caller frees; null when missing.
wch* Cfg_LoadText(const wch* path) {
  const int h = Os_Open(path);
  if (h < 0) return nullptr;
  const i64 len = Os_FileLength(h);
  // A length below zero or above 4 MiB gives null, as a missing file does.
  if (len < 0 || len > 4 * 1024 * 1024) {
    Os_Close(h);
    return nullptr;
  }
  // Two spare bytes leave room for the zero that ends the 8-bit text.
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
  // FF FE marks little-endian and FE FF big-endian UTF-16. The mark is dropped and an odd last
  // byte ignored: FF FE 41 00 gives the one unit 'A'.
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
    // When Lng_AnsiToWide returns less than 1, the text is made empty rather than null, so it
    // reads as a file without keys.
    if (text && Lng_AnsiToWide(reinterpret_cast<const char*>(bytes), text, i32(n + 1)) < 1) text[0] = 0;
  }
  Heap_Free(bytes);
  return text;
}

// ---------------------------------------------------------------- values
int Cfg_Int(const wch* v, i32* out) { return Str_ToI32(v, out); }

// Takes one to eight hexadecimal digits of either case and nothing else. "1f" gives 31; a ninth
// digit or "0x1F" gives 0, and out then stays unchanged.
int Cfg_Hex(const wch* v, u32* out) {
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

int Cfg_Ints(const wch* v, i32* out, int max) {
  wch parts[16][CFG_PART_UNITS];
  // At most 16 parts, whatever max says. A caller wanting k numbers can pass k + 1, so an extra
  // part shows as k + 1 (the fonts ask for 7 and want 6). -1 when the split fails or a part is no
  // integer.
  const int n = Cfg_SplitParts(v, parts, max < 16 ? max : 16);
  for (int i = 0; i < n; ++i)
    if (!Cfg_Int(parts[i], &out[i])) return -1;
  return n;
}

wch Cfg_Letter(const wch* v, int i) {
  // 0 when the text ends before index i, so nothing past the terminator is read: for "A", index 0
  // gives 'A', and 1 and 2 give 0.
  for (int k = 0; k < i; ++k)
    if (!v[k]) return 0;
  return v[i];
}

// ---------------------------------------------------------------- the text being read
static const wch* g_cfgText;
static const wch* g_cfgSection;
static wch g_cfgBad[400];

void Cfg_BeginRead(const wch* text, const wch* section) {
  // The refused names of an earlier read are cleared here.
  g_cfgBad[0] = 0;
  g_cfgText = text;
  g_cfgSection = section;
  Cfg_BuildIndex(text, section);
}

void Cfg_EndRead(void) {
  // Afterwards Cfg_Value gives 0 for every key; the refused names stay for the report.
  g_cfgText = nullptr;
  Cfg_DropIndex();
}

int Cfg_Value(const wch* key, wch* buf, int size) {
  return g_cfgText && Cfg_Lookup(g_cfgText, g_cfgSection, key, buf, size);
}

int Cfg_Refuse(const wch* name) {
  const i32 n = Str_Len(g_cfgBad);
  // A name is added only while it fits with its separator and the ending zero. Later names are
  // left out of the report, but 3 is still returned, so callers can or it into their result.
  if (n + Str_Len(name) + 3 < i32(sizeof g_cfgBad / sizeof g_cfgBad[0])) {
    if (n) Str_Append(g_cfgBad, u", ");
    Str_Append(g_cfgBad, name);
  }
  return 3;
}

const wch* Cfg_BadKeys(void) { return g_cfgBad; }

// ---------------------------------------------------------------- kept texts and written lines
enum { CFG_KEPT_MAX = 400 };
struct CfgKept {
  // value is a Heap block the entry owns; it is null when its copy could not be made, and the key
  // then reads as not kept.
  wch name[24];
  wch* value;
};
static CfgKept g_cfgKept[CFG_KEPT_MAX];
static int g_cfgKeptCount;

void Cfg_ClearKept(void) {
  // Only the values are freed; entries are reused from the start.
  for (int i = 0; i < g_cfgKeptCount; ++i) Heap_Free(g_cfgKept[i].value);
  g_cfgKeptCount = 0;
}

static CfgKept* Cfg_FindKept(const wch* name) {
  for (int i = 0; i < g_cfgKeptCount; ++i)
    if (Str_CompareEx(g_cfgKept[i].name, name, STR_CMP_NOCASE) == 0) return &g_cfgKept[i];
  return nullptr;
}

const wch* Cfg_KeptValue(const wch* name) {
  const CfgKept* k = Cfg_FindKept(name);
  return k ? k->value : nullptr;
}

void Cfg_Keep(const wch* name, const wch* value) {
  CfgKept* k = Cfg_FindKept(name);
  if (!k) {
    // Once 400 names are kept, a new name is dropped without notice.
    if (g_cfgKeptCount >= CFG_KEPT_MAX) return;
    k = &g_cfgKept[g_cfgKeptCount++];
    Str_Copy(k->name, name);
    k->value = nullptr;
  }
  const i32 n = Str_Len(value);
  wch* copy = static_cast<wch*>(Heap_Alloc(u32(n + 1) * sizeof(wch)));
  if (!copy) return;
  Str_Copy(copy, value);
  // The copy is made before the old value is freed, so the value passed may itself be the kept
  // one.
  Heap_Free(k->value);
  k->value = copy;
}

int Cfg_WriteLine(const wch* key, const wch* value) {
  // Writes "key=value" and CR LF without adding quotes, stopping at the write stream's first error
  // and returning it.
  int r = Fio_WriteString(key);
  if (!r) r = Fio_WriteChar(u'=');
  if (!r) r = Fio_WriteString(value);
  return r ? r : Fio_WriteCrLf();
}

int Cfg_WriteKept(const wch* name) {
  const wch* v = Cfg_KeptValue(name);
  // A name not kept writes nothing and gives 0.
  return v ? Cfg_WriteLine(name, v) : 0;
}
