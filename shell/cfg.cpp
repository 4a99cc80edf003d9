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
#include "platform/check.h"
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
#include "render/gfx.h"
#include "render/map.h"
#include "render/ovw.h"
#include "render/pal.h"
#include "shell/app.h"
#include "shell/bld.h"
#include "shell/cfgfam.h"
#include "shell/cfgold.h"
#include "shell/ewin.h"
#include "shell/file.h"
#include "shell/filedlg.h"
#include "shell/marks.h"
#include "shell/palette.h"
#include "shell/userfiles.h"
#include "shell/vwin.h"

#ifdef ORBA_VIEWER
static const int kCfgViewer = 1;  // without the auto-save keys
#else
static const int kCfgViewer = 0;
#endif

static int g_cfgWriteAtExit = 1;
static wch g_cfgLang[3][CFG_PATH_MAX + 1];

int Cfg_WriteAtExit(void) { return g_cfgWriteAtExit; }
void Cfg_SetWriteAtExit(int on) { g_cfgWriteAtExit = on ? 1 : 0; }
const wch* Cfg_LanguageFile(int which) { return (which >= 0 && which < 3) ? g_cfgLang[which] : u""; }

void Cfg_SetLanguageFile(int which, const wch* name) {
  if (which < 0 || which > 2) return;
  i32 n = 0;
  for (; name[n] && n < CFG_PATH_MAX; ++n) g_cfgLang[which][n] = name[n];
  g_cfgLang[which][n] = 0;
}

// ---------------------------------------------------------------- values
static void Cfg_WideName(const char* s, wch* out) {
  int i = 0;
  for (; s[i] && i < 23; ++i) out[i] = wch(s[i]);
  out[i] = 0;
}

#define CFG_OUT(...) Fmt_Print(out, CFG_VALUE_MAX + 1, __VA_ARGS__)

static const CfgDialogKeys* g_cfgDialogKeys;
void Cfg_SetDialogKeys(const CfgDialogKeys* keys) { g_cfgDialogKeys = keys; }

// ---------------------------------------------------------------- owners
// How a row reaches the preference it stands for: its owner's getter and
// setter in one of the shapes the owners have, a variable, one bit of a
// word, or one part of a record that an accessor here takes apart. The
// shape is the owner's kind; Cfg_CheckRows checks once at start-up that
// each row's owner has what its kind reads and writes through.
enum CfgOwnerKind : u8 {
  CFG_OWN_NONE,      // the row reads and writes by its own kind (slots, families, custom)
  CFG_OWN_SET,       // int get(), int set(int): 0 taken
  CFG_OWN_PUT,       // int get(), void put(int)
  CFG_OWN_WORD_SET,  // u32 get(), int set(u32): 0 taken
  CFG_OWN_WORD_PUT,  // u32 get(), void put(u32)
  CFG_OWN_GET_VAR,   // int get(); what is read is kept in var for the owner to fetch
  CFG_OWN_OPT,       // one function: the query value asks, any other sets
  CFG_OWN_VAR,       // a variable
  CFG_OWN_BIT,       // one bit of a word with get and put
  CFG_OWN_PART,      // one part of a record: get(part), set(part, value)
  CFG_OWN_LIST,      // a list of numbers (CFG_KIND_NUMBERS): get(part, values), set(part, values)
};
struct CfgOwner {
  CfgOwnerKind kind;
  int (*get)(void);
  int (*set)(int);  // 0 taken
  void (*put)(int);
  int (*opt)(int);
  int query;
  int* var;
  u32 (*getWord)(void);
  int (*setWord)(u32);  // 0 taken
  void (*putWord)(u32);
  u32 bit;
  i32 (*getPart)(int part);
  int (*setPart)(int part, i32 value);  // 0 taken; null: a part written only
  int part;
  void (*getList)(int part, i32* values);
  int (*setList)(int part, const i32* values);  // 0 taken
};
static constexpr CfgOwner Own(int (*get)(void), int (*set)(int)) {
  CfgOwner o{};
  o.kind = CFG_OWN_SET, o.get = get, o.set = set;
  return o;
}
static constexpr CfgOwner Own(int (*get)(void), void (*put)(int)) {
  CfgOwner o{};
  o.kind = CFG_OWN_PUT, o.get = get, o.put = put;
  return o;
}
static constexpr CfgOwner Own(u32 (*get)(void), int (*set)(u32)) {
  CfgOwner o{};
  o.kind = CFG_OWN_WORD_SET, o.getWord = get, o.setWord = set;
  return o;
}
static constexpr CfgOwner Own(u32 (*get)(void), void (*put)(u32)) {
  CfgOwner o{};
  o.kind = CFG_OWN_WORD_PUT, o.getWord = get, o.putWord = put;
  return o;
}
static constexpr CfgOwner Own(int (*get)(void), int* var) {
  CfgOwner o{};
  o.kind = CFG_OWN_GET_VAR, o.get = get, o.var = var;
  return o;
}
static constexpr CfgOwner Opt(int (*opt)(int), int query) {
  CfgOwner o{};
  o.kind = CFG_OWN_OPT, o.opt = opt, o.query = query;
  return o;
}
static constexpr CfgOwner Var(int* var) {
  CfgOwner o{};
  o.kind = CFG_OWN_VAR, o.var = var;
  return o;
}
static constexpr CfgOwner Bit(u32 (*get)(void), void (*put)(u32), u32 bit) {
  CfgOwner o{};
  o.kind = CFG_OWN_BIT, o.getWord = get, o.putWord = put, o.bit = bit;
  return o;
}
static constexpr CfgOwner Cfg_Part(i32 (*get)(int), int (*set)(int, i32), int part) {
  CfgOwner o{};
  o.kind = CFG_OWN_PART, o.getPart = get, o.setPart = set, o.part = part;
  return o;
}
static constexpr CfgOwner List(void (*get)(int, i32*), int (*set)(int, const i32*), int part) {
  CfgOwner o{};
  o.kind = CFG_OWN_LIST, o.getList = get, o.setList = set, o.part = part;
  return o;
}

// 1 when the owner has every function its kind calls.
static int Cfg_OwnerWhole(const CfgOwner& o) {
  switch (o.kind) {
    case CFG_OWN_NONE: return 1;
    case CFG_OWN_SET: return o.get && o.set;
    case CFG_OWN_PUT: return o.get && o.put;
    case CFG_OWN_WORD_SET: return o.getWord && o.setWord;
    case CFG_OWN_WORD_PUT: return o.getWord && o.putWord;
    case CFG_OWN_GET_VAR: return o.get && o.var;
    case CFG_OWN_OPT: return o.opt != nullptr;
    case CFG_OWN_VAR: return o.var != nullptr;
    case CFG_OWN_BIT: return o.getWord && o.putWord && o.bit;
    case CFG_OWN_PART: return o.getPart != nullptr;
    case CFG_OWN_LIST: return o.getList && o.setList;
  }
  return 0;
}

static i32 Cfg_Get(const CfgOwner& o) {
  switch (o.kind) {
    case CFG_OWN_SET:
    case CFG_OWN_PUT:
    case CFG_OWN_GET_VAR: return o.get();
    case CFG_OWN_WORD_SET:
    case CFG_OWN_WORD_PUT: return i32(o.getWord());
    case CFG_OWN_OPT: return o.opt(o.query);
    case CFG_OWN_VAR: return *o.var;
    case CFG_OWN_BIT: return (o.getWord() & o.bit) ? 1 : 0;
    case CFG_OWN_PART: return o.getPart(o.part);
    default: return 0;
  }
}

// 0 taken, 3 refused.
static int Cfg_Set(const CfgOwner& o, i32 v) {
  int refused = 0;
  switch (o.kind) {
    case CFG_OWN_SET: refused = o.set(v); break;
    case CFG_OWN_PUT: o.put(v); break;
    case CFG_OWN_WORD_SET: refused = o.setWord(u32(v)); break;
    case CFG_OWN_WORD_PUT: o.putWord(u32(v)); break;
    case CFG_OWN_GET_VAR:
    case CFG_OWN_VAR: *o.var = v; break;
    case CFG_OWN_OPT: o.opt(v); break;
    case CFG_OWN_BIT: o.putWord(v ? o.getWord() | o.bit : o.getWord() & ~o.bit); break;
    case CFG_OWN_PART:
      if (o.setPart) refused = o.setPart(o.part, v);
      break;
    default: break;
  }
  return refused ? 3 : 0;
}

// ---------------------------------------------------------------- kinds
enum CfgKind : u8 {
  CFG_KIND_INT,       // a decimal number, in a range when lo <= hi
  CFG_KIND_HEX,       // a hexadecimal number, written in lower case (CFG_UPPER: upper)
  CFG_KIND_CHOICE,    // a letter out of a table, each with its value
  CFG_KIND_LETTERS,   // one letter per place for the bits of a word
  CFG_KIND_CHAR,      // one character written in quotes
  CFG_KIND_FOLDER,    // the folder of FolderIndex slot
  CFG_KIND_NAME,      // language or help file name slot
  CFG_KIND_WINDOW,    // the place of window slot (0 the frame, 1..6 the views, 7 the clock)
  CFG_KIND_FILTER,    // text slot of the vehicle-set filter; slot CFG_VEHICLE_TEXTS its flag letters
  CFG_KIND_NUMBERS,   // a fixed count of comma-separated decimal numbers
  CFG_KIND_OWNED,     // a number or letters whose owner registers it
  CFG_KIND_CUSTOM,    // the row's own reader and writer
  CFG_KIND_FAMILY,    // a numbered family of keys (shell/cfgfam; lo the family)
};
enum : u8 {
  CFG_VIEWER_SKIPS = 1,  // the viewer has no such key (auto-save)
  CFG_UNSIGNED = 2,      // written as an unsigned number
  CFG_UPPER = 4,         // hexadecimal written in upper case; a choice upper-cases the letter
  CFG_EMPTY_SKIPS = 8,   // an empty value changes nothing
  CFG_WHOLE_WORD = 16,   // the letters give the whole word, not only their bits
  CFG_LENIENT = 32,      // a bad number gives the owner the row's fallback instead of a refusal
  CFG_OWNER_RANGE = 64,  // the range is the owner's to check: any number goes to it
  CFG_WRITE_ONLY = 128,  // read with another key
};
// What a choice does with a letter its table does not hold.
enum : u8 { CFG_OTHER_KEEPS, CFG_OTHER_REFUSED, CFG_OTHER_FALLBACK };

struct CfgChoice {
  const wch* text;  // written; its first letter is read
  i32 value;
};
// A place of a letter word: the on letter sets onBits (alt sets altBits),
// the off letter offBits; what another letter or a missing place does is
// the place's rule.
enum : u8 {
  CFG_PLACE_CLEARS,   // another letter or none: the off bits
  CFG_PLACE_STRICT,   // another letter refuses the key; none: the off bits
  CFG_PLACE_NEEDED,   // another letter or none refuses the key
  CFG_PLACE_KEEPS,    // another letter or none keeps the bits
  CFG_PLACE_SETS,     // another letter or none: the on bits
};
struct CfgLetter {
  wch on;
  u32 onBits;
  wch off;
  u32 offBits;
  u8 rule;
  wch alt = 0;
  u32 altBits = 0;
};

struct CfgRow {
  const char* name;
  CfgKind kind;
  u8 flags;
  u8 other;    // CFG_KIND_CHOICE: CFG_OTHER_*
  i32 lo, hi;  // CFG_KIND_INT's range; the slot of the slot kinds
  i32 fallback;
  const void* form;  // CfgChoice or CfgLetter table
  int count;  // the table's rows; CFG_KIND_NUMBERS: the count of numbers
  CfgOwner owner;
  const char* defaultText;  // applied by Cfg_SetDefaults through the reader; null none
  int (*read)(const wch* v);  // CFG_KIND_CUSTOM
  void (*write)(wch* out);    // CFG_KIND_CUSTOM
  int (*absent)(void);        // what a missing key does (an older key read instead); 0 or 3
};

static constexpr CfgRow Row(const char* name, CfgKind kind, CfgOwner owner, const char* def, u8 flags = 0) {
  CfgRow r{};
  r.name = name, r.kind = kind, r.owner = owner, r.defaultText = def, r.flags = flags;
  r.lo = 1, r.hi = 0;
  return r;
}
static constexpr CfgRow Int(const char* name, i32 lo, i32 hi, CfgOwner owner, const char* def, u8 flags = 0,
                            i32 fallback = 0) {
  CfgRow r = Row(name, CFG_KIND_INT, owner, def, flags);
  r.lo = lo, r.hi = hi, r.fallback = fallback;
  return r;
}
static constexpr CfgRow Choice(const char* name, const CfgChoice* table, int count, u8 other, i32 fallback,
                               CfgOwner owner, const char* def, u8 flags = 0) {
  CfgRow r = Row(name, CFG_KIND_CHOICE, owner, def, flags);
  r.form = table, r.count = count, r.other = other, r.fallback = fallback;
  return r;
}
static constexpr CfgRow Letters(const char* name, const CfgLetter* table, int count, CfgOwner owner, const char* def,
                                u8 flags = 0) {
  CfgRow r = Row(name, CFG_KIND_LETTERS, owner, def, flags);
  r.form = table, r.count = count;
  return r;
}
static constexpr CfgRow Cfg_Slot(const char* name, CfgKind kind, int slot, const char* def = nullptr) {
  CfgRow r = Row(name, kind, CfgOwner{}, def);
  r.lo = slot;
  return r;
}
static constexpr CfgRow Char(const char* name, wch empty, CfgOwner owner, const char* def) {
  CfgRow r = Row(name, CFG_KIND_CHAR, owner, def);
  r.fallback = empty;
  return r;
}
static constexpr CfgRow Numbers(const char* name, int count, CfgOwner owner, const char* def = nullptr) {
  CfgRow r = Row(name, CFG_KIND_NUMBERS, owner, def);
  r.count = count;
  return r;
}
static constexpr CfgRow Custom(const char* name, int (*read)(const wch*), void (*write)(wch*), const char* def = nullptr) {
  CfgRow r = Row(name, CFG_KIND_CUSTOM, CfgOwner{}, def);
  r.read = read, r.write = write;
  return r;
}
static constexpr CfgRow Family(const char* name, int family) {
  CfgRow r = Row(name, CFG_KIND_FAMILY, CfgOwner{}, nullptr);
  r.lo = family;
  return r;
}
#define CFG_TABLE(t) t, int(sizeof t / sizeof t[0])

// ---------------------------------------------------------------- the number keys of the dialogs
enum { CFG_NUMBER_KEYS = 24 };
static const CfgNumberKey* g_cfgNumberKeys[CFG_NUMBER_KEYS];
static int g_cfgNumberKeyCount;

static const CfgNumberKey* Cfg_NumberKey(const char* name) {
  for (int i = 0; i < g_cfgNumberKeyCount; ++i)
    if (Str_CompareNoCaseA(g_cfgNumberKeys[i]->name, name) == 0) return g_cfgNumberKeys[i];
  return nullptr;
}

// ---------------------------------------------------------------- readers and writers of the kinds
enum { CFG_NUMBERS_MAX = 13 };  // the longest list of numbers a row has
static int Cfg_ReadNumber(const CfgRow& r, const wch* v) {
  i32 n;
  const int number = Cfg_Int(v, &n);
  if (number && (r.lo > r.hi || (r.flags & CFG_OWNER_RANGE) || (n >= r.lo && n <= r.hi))) return Cfg_Set(r.owner, n);
  if (r.flags & CFG_LENIENT) return Cfg_Set(r.owner, r.fallback), 0;
  return 3;
}

static int Cfg_ReadChoice(const CfgRow& r, const wch* v) {
  if (!v[0] && (r.flags & CFG_EMPTY_SKIPS)) return 0;
  const wch c = (r.flags & CFG_UPPER) ? Chr_Upper(v[0]) : v[0];
  const CfgChoice* t = static_cast<const CfgChoice*>(r.form);
  for (int i = 0; i < r.count; ++i)
    if (c && c == t[i].text[0]) return Cfg_Set(r.owner, t[i].value);
  if (r.other == CFG_OTHER_KEEPS) return 0;
  return r.other == CFG_OTHER_REFUSED ? 3 : Cfg_Set(r.owner, r.fallback);
}

static void Cfg_WriteChoice(const CfgRow& r, wch* out) {
  const CfgChoice* t = static_cast<const CfgChoice*>(r.form);
  const i32 value = Cfg_Get(r.owner);
  int i = 0;
  while (i < r.count - 1 && t[i].value != value) ++i;
  CFG_OUT(u"%s", t[i].text);
}

// 0 and the word with the places' bits taken from the letters (the other
// bits of old kept, unless the letters give the whole word); 3 refused.
static int Cfg_LettersToWord(const CfgRow& r, const CfgLetter* letters, int count, const wch* v, u32 old, u32* word) {
  u32 mask = 0, w = 0;
  for (int i = 0; i < count; ++i) {
    const CfgLetter& l = letters[i];
    const u32 bits = l.onBits | l.offBits | l.altBits;
    mask |= bits;
    const wch c = Cfg_Letter(v, i);
    if (c && c == l.on) w |= l.onBits;
    else if (c && l.alt && c == l.alt) w |= l.altBits;
    else if (c && c == l.off) w |= l.offBits;
    else if (l.rule == CFG_PLACE_NEEDED || (c && l.rule == CFG_PLACE_STRICT)) return 3;
    else if (l.rule == CFG_PLACE_KEEPS) w |= old & bits;
    else if (l.rule == CFG_PLACE_SETS) w |= l.onBits;
    else if (!c || l.rule == CFG_PLACE_STRICT) w |= l.offBits;
  }
  *word = (r.flags & CFG_WHOLE_WORD) ? w : (old & ~mask) | w;
  return 0;
}

static void Cfg_WordToLetters(const CfgLetter* letters, int count, u32 word, wch* out) {
  int i = 0;
  for (; i < count; ++i) {
    const CfgLetter& l = letters[i];
    if ((word & l.onBits) == l.onBits) out[i] = l.on;
    else if (l.alt && (word & l.altBits) == l.altBits) out[i] = l.alt;
    else out[i] = l.off;
  }
  out[i] = 0;
}

// The value of a registered number key; an unregistered one is kept.
static int Cfg_ReadOwned(const CfgRow& r, const wch* v, const wch* name) {
  const CfgNumberKey* k = Cfg_NumberKey(r.name);
  if (!k) return Cfg_Keep(name, v), 0;
  u32 x;
  if (k->form == CFG_LETTERS) {
    if (Cfg_LettersToWord(r, static_cast<const CfgLetter*>(r.form), r.count, v, k->get(), &x)) return 3;
  } else if (k->form == CFG_DECIMAL) {
    i32 n;
    if (!Cfg_Int(v, &n) || n < 0) return 3;
    x = u32(n);
  } else if (!Cfg_Hex(v, &x)) {
    return 3;
  }
  return k->set(x) ? 3 : 0;
}

int Cfg_ReadFolder(const wch* v, int folder) {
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

static int Cfg_ReadName(const wch* v, int which) {
  if (Str_Len(v) > CFG_PATH_MAX) return 3;
  // The help file is taken only when it exists in the program folder.
  if (which == 2 && (!v[0] || !Fio_FileExists(v, FOLDER_PROGRAM))) return 0;
  if (v[0]) Str_Copy(g_cfgLang[which], v);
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

// ---------------------------------------------------------------- window places
// The show letters (normal 'N', minimised 'A', maximised 'K') and the flag
// letters of a view slot: scroll bars shown and overlay off 'M', shown and
// on 'N', hidden and off 'G', hidden and on 'H'.
static const wch kCfgShowLetters[4] = {0, u'N', u'A', u'K'};
static const wch kCfgFlagLetters[4] = {u'H', u'G', u'N', u'M'};  // by scroll bars * 2 + !overlay
enum { CFG_FRAME_SLOT = 0, CFG_CLOCK_SLOT = 7 };

// x, y, width, height, show letter, zoom, flag letter into a slot.
int Cfg_ReadSlotParts(int slot, wch (*p)[CFG_PART_UNITS]) {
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

// The frame: 'S' or 'B' (wide), x, y; the clock window: a letter ('E'
// shows it at once), x, y and perhaps width and height; a view slot: its
// seven parts.
static int Cfg_ReadWindow(const wch* v, int slot) {
  wch p[8][CFG_PART_UNITS];
  const int n = Cfg_SplitParts(v, p, 8);
  i32 x, y;
  if (slot == CFG_FRAME_SLOT) {
    if (n != 3 || (p[0][0] != u'S' && p[0][0] != u'B') || p[0][1] || !Cfg_Int(p[1], &x) || !Cfg_Int(p[2], &y)) return 3;
    Vwin_SetFramePlace(p[0][0] == u'B', x, y);
    return 0;
  }
  if (slot == CFG_CLOCK_SLOT) {
    i32 w = -1, h = -1;
    if ((n != 3 && n != 5) || !p[0][0] || p[0][1] || !Cfg_Int(p[1], &x) || !Cfg_Int(p[2], &y)) return 3;
    if (n == 5 && (!Cfg_Int(p[3], &w) || !Cfg_Int(p[4], &h))) return 3;
    App_ClockWindow(5, &x, &y, &h, &w);
    if (p[0][0] == u'E') App_ClockWindow(3, nullptr, nullptr, nullptr, nullptr);
    return 0;
  }
  return n == 7 ? Cfg_ReadSlotParts(slot - 1, p) : 3;
}

static void Cfg_WriteWindow(int slot, wch* out) {
  if (slot == CFG_FRAME_SLOT) {
    int wide;
    i32 x, y;
    Vwin_GetFramePlace(&wide, &x, &y);
    CFG_OUT(u"%c,%i,%i", wide ? u'B' : u'S', x, y);
  } else if (slot == CFG_CLOCK_SLOT) {
    const AppClockPlace& c = g_appClock;
    CFG_OUT(u"%c,%i,%i,%i,%i", App_ClockWindow(-1, nullptr, nullptr, nullptr, nullptr) == 3 ? u'E' : u'A', c.x, c.y,
            c.width, c.height);
  } else {
    VwinPlace p;
    Vwin_GetPlace(slot - 1, &p);
    CFG_OUT(u"%i,%i,%i,%i,%c,%i,%c", p.x, p.y, p.width, p.height, kCfgShowLetters[p.show], p.zoom,
            kCfgFlagLetters[(p.scrollBars ? 2 : 0) | (p.overlay ? 0 : 1)]);
  }
}

// The value of a row (never null): 0 taken, 3 malformed or refused.
static int Cfg_ReadRow(const CfgRow& r, const wch* v, const wch* name) {
  switch (r.kind) {
    case CFG_KIND_INT: return Cfg_ReadNumber(r, v);
    case CFG_KIND_HEX: {
      u32 x;
      return Cfg_Hex(v, &x) ? Cfg_Set(r.owner, i32(x)) : 3;
    }
    case CFG_KIND_CHOICE: return Cfg_ReadChoice(r, v);
    case CFG_KIND_LETTERS: {
      u32 word;
      const CfgLetter* l = static_cast<const CfgLetter*>(r.form);
      return Cfg_LettersToWord(r, l, r.count, v, u32(Cfg_Get(r.owner)), &word) ? 3 : Cfg_Set(r.owner, i32(word));
    }
    case CFG_KIND_CHAR: {
      // A one-character value written in quotes, so that a blank survives the
      // trimming of values: a quote opens a half-quoted value; alone it is
      // the character itself, as the writer writes it quoted: """.
      const wch c = v[0] == u'"' && v[1] ? v[1] : v[0];
      return Cfg_Set(r.owner, c ? c : r.fallback);
    }
    case CFG_KIND_FOLDER: return Cfg_ReadFolder(v, r.lo);
    case CFG_KIND_NAME: return Cfg_ReadName(v, r.lo);
    case CFG_KIND_WINDOW: return Cfg_ReadWindow(v, r.lo);
    case CFG_KIND_FILTER: {
      // Each text alone (the filter empties one of more than 32 characters).
      wch texts[CFG_VEHICLE_TEXTS][CFG_VALUE_MAX + 1];
      u32 flags = Cfg_VehicleFilter(texts);
      if (r.lo < CFG_VEHICLE_TEXTS) Str_Copy(texts[r.lo], v);
      else if (Cfg_LettersToWord(r, static_cast<const CfgLetter*>(r.form), r.count, v, flags, &flags)) return 3;
      Cfg_SetVehicleFilter(flags, texts);
      return 0;
    }
    case CFG_KIND_NUMBERS: {
      i32 n[CFG_NUMBERS_MAX + 1];
      return Cfg_Ints(v, n, r.count + 1) == r.count && !r.owner.setList(r.owner.part, n) ? 0 : 3;
    }
    case CFG_KIND_OWNED: return Cfg_ReadOwned(r, v, name);
    default: return r.read ? r.read(v) : 0;
  }
}

// The value of a row into out; 0 when the row writes nothing of its own
// (a family, or a registered key without owner: its kept text).
static int Cfg_WriteRow(const CfgRow& r, wch* out) {
  out[0] = 0;
  switch (r.kind) {
    case CFG_KIND_INT: CFG_OUT((r.flags & CFG_UNSIGNED) ? u"%u" : u"%i", Cfg_Get(r.owner)); return 1;
    case CFG_KIND_HEX: CFG_OUT((r.flags & CFG_UPPER) ? u"%X" : u"%x", u32(Cfg_Get(r.owner))); return 1;
    case CFG_KIND_CHOICE: Cfg_WriteChoice(r, out); return 1;
    case CFG_KIND_LETTERS: Cfg_WordToLetters(static_cast<const CfgLetter*>(r.form), r.count, u32(Cfg_Get(r.owner)), out); return 1;
    case CFG_KIND_CHAR: CFG_OUT(u"\"%c\"", wch(Cfg_Get(r.owner))); return 1;
    case CFG_KIND_FOLDER:
      if (Fio_FolderPath(r.lo, out, CFG_VALUE_MAX + 1) != 0) out[0] = 0;
      return 1;
    case CFG_KIND_NAME: CFG_OUT(u"%s", g_cfgLang[r.lo]); return 1;
    case CFG_KIND_WINDOW: Cfg_WriteWindow(r.lo, out); return 1;
    case CFG_KIND_FILTER: {
      wch texts[CFG_VEHICLE_TEXTS][CFG_VALUE_MAX + 1];
      const u32 flags = Cfg_VehicleFilter(texts);
      if (r.lo < CFG_VEHICLE_TEXTS) CFG_OUT(u"%s", texts[r.lo]);
      else Cfg_WordToLetters(static_cast<const CfgLetter*>(r.form), r.count, flags, out);
      return 1;
    }
    case CFG_KIND_NUMBERS: {
      i32 n[CFG_NUMBERS_MAX];
      r.owner.getList(r.owner.part, n);
      for (int i = 0; i < r.count; ++i) Fmt_Print(out + Str_Len(out), CFG_VALUE_MAX + 1 - Str_Len(out), i ? u",%i" : u"%i", n[i]);
      return 1;
    }
    case CFG_KIND_OWNED: {
      const CfgNumberKey* k = Cfg_NumberKey(r.name);
      if (!k) return 0;
      if (k->form == CFG_LETTERS) Cfg_WordToLetters(static_cast<const CfgLetter*>(r.form), r.count, k->get(), out);
      else CFG_OUT(k->form == CFG_DECIMAL ? u"%u" : k->form == CFG_HEX ? u"%x" : u"%X", k->get());
      return 1;
    }
    case CFG_KIND_CUSTOM: r.write(out); return 1;
    default: return 0;
  }
}

// ---------------------------------------------------------------- owners' parts
// Preferences whose owners keep them in a record or a pair: the row's part
// number says which field.
static i32 Cfg_CodePage(int part) {
  int a, w;
  Lng_GetCodePages(&a, &w);
  return part ? w : a;
}
static int Cfg_SetCodePage(int part, i32 page) {
  int a, w;
  Lng_GetCodePages(&a, &w);
  Lng_SetCodePages(part ? a : page, part ? page : w);
  return 0;
}

// 0 the picture export's options (0 refused, low 16 bits kept), 1 its
// scale; 2 the *.dat export's selection word, 3 its separator.
static i32 Cfg_Export(int part) {
  LayExportOptions o;
  Lay_GetExportOptions(&o);
  const i32 values[4] = {i32(g_ovwExport.options), g_ovwExport.scale, o.selection, o.separator};
  return values[part];
}
static int Cfg_SetExport(int part, i32 v) {
  LayExportOptions o;
  Lay_GetExportOptions(&o);
  if (part == 0 && v == 0) return 1;
  if (part == 0) g_ovwExport.options = u32(v) & 0xFFFF;
  if (part == 1) g_ovwExport.scale = v;
  if (part == 2) o.selection = u16(v);
  if (part == 3) o.separator = wch(v);
  Lay_SetExportOptions(&o);
  return 0;
}

// The auto-save interval (part 0), which takes its options (part 1, key
// AutoSpNtOpt: 'E' modified layouts only, 'S' while simulating) with it.
static i32 Cfg_Auto(int part) {
  i32 n;
  u32 o;
  File_GetAutoSave(&n, &o);
  return part ? i32(o) : n;
}
static int Cfg_SetAuto(int, i32 n) {
  wch opt[40] = {0};
  Cfg_Value(u"AutoSpNtOpt", opt, 40);
  u32 o = 0;
  if (opt[0] == u'E') o |= FILE_AUTO_MODIFIED_ONLY;
  if (Cfg_Letter(opt, 1) == u'S') o |= FILE_AUTO_SIMULATED;
  return File_SetAutoSave(o, n);
}

// The run log's flags, separator and comment character: each key replaces
// its own part and hands all three to the log (which refuses flags without
// anything to log and characters below 32).
static i32 Cfg_Log(int part) {
  u32 flags;
  wch sep, comment;
  Logp_GetSettings(&flags, &sep, &comment, nullptr);
  return part == 0 ? i32(flags) : part == 1 ? sep : comment;
}
static int Cfg_SetLog(int part, i32 v) {
  u32 flags;
  wch sep, comment;
  Logp_GetSettings(&flags, &sep, &comment, nullptr);
  if (part == 0) flags = u32(v);
  if (part == 1) sep = wch(v);
  if (part == 2) comment = wch(v);
  return Logp_SetSettings(flags, sep, comment);
}

// The label words and their text lines: 0 and 1 the trains', 2 and 3 the
// objects'.
static i32 Cfg_Label(int part) {
  u32 word = 0;
  i32 row = 0;
  (part < 2 ? Disp_GetTrainTextMode : Disp_GetObjectTextMode)(&word, &row);
  return (part & 1) ? row : i32(word);
}
static int Cfg_SetLabel(int part, i32 v) {
  u32 word = 0;
  (part < 2 ? Disp_GetTrainTextMode : Disp_GetObjectTextMode)(&word, nullptr);
  if (part & 1) (part < 2 ? Disp_SetTrainTextMode : Disp_SetObjectTextMode)(word, v);
  else (part < 2 ? Disp_SetTrainTextMode : Disp_SetObjectTextMode)(u32(v), -1);
  return 0;
}

// The recent-file count (part 0), which takes the test switch (part 1, key
// DateiTest 'J') with it.
static i32 Cfg_Recent(int part) {
  const int r = File_OptRecentFiles(-1);
  return part ? (r & FILE_RECENT_TEST) != 0 : r & 0x7FFF;
}
static int Cfg_SetRecent(int, i32 n) {
  wch test[40] = {0};
  Cfg_Value(u"DateiTest", test, 40);
  File_OptRecentFiles(n | (test[0] == u'J' ? FILE_RECENT_TEST : 0));
  return 0;
}

static u32 Cfg_TimeSeparator(void) { return u32(Dlg_GetTimeSeparator()); }
static int g_cfgZoomSet = 4;
static int Cfg_SelectionLevel(void) { return Ewin_GetSelectionBox(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); }
static void Cfg_SetSelectionLevel(int mode) { Ewin_SetSelectionLevelMode(mode, 0); }
static int Cfg_SetStoreSig(int on) {
  SigExpr_SetDefaults(on, 0, 0);
  return 0;
}

// ---------------------------------------------------------------- keys missing from the file
// Backup: an older file's count (U, 1 counting as 10).
static int Cfg_OldBackup(void) {
  wch old[40];
  i32 n;
  if (!Cfg_Value(u"U", old, 40)) return 0;
  if (!Cfg_Int(old, &n)) return 3;
  return File_SetBackupCount(n == 1 ? 10 : n) ? 3 : 0;
}
// Stat_Opt: an older file's word (S, decimal, 0 refused; bit 128 of a value
// above 127 becomes bits 0x280).
static int Cfg_OldExport(void) {
  wch old[40];
  i32 n;
  if (!Cfg_Value(u"S", old, 40)) return 0;
  if (!Cfg_Int(old, &n) || n == 0) return 3;
  u32 x = u32(n);
  if (x > 127) x = (x & ~0x80u) | 0x280u;
  return Cfg_SetExport(2, i32(x));
}
// DateiZahl: the count kept, the test switch still read.
static int Cfg_KeepRecentCount(void) { return Cfg_SetRecent(1, Cfg_Recent(0)); }

// ---------------------------------------------------------------- keys of several values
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
static int Cfg_ReadH(const wch* v) {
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
  // Any other letter: the code list's default, off.
  Ewin_SetCodeListMode(Cfg_Letter(v, 7) == u'i');
  return 0;
}
static void Cfg_WriteH(wch* out) {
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

// The tile palette's group, page, variant mask and orientation; a value of
// one part gives the first page.
static int Cfg_ReadN(const wch* v) {
  wch part[5][CFG_PART_UNITS];
  const int n = Cfg_SplitParts(v, part, 5);
  if (n == 1) return Ewin_SetPalettePage(0, 0, 1, 0) ? 3 : 0;
  i32 group, page;
  u32 mask;
  if (n != 4 || !Cfg_Int(part[0], &group) || !Cfg_Int(part[1], &page) || !Cfg_Hex(part[2], &mask) || page < 0) return 3;
  if (Ewin_SetPalettePage(group, page, mask, part[3][0] == u'S') == 0) return 0;
  Ewin_SetPalettePage(0, 0, 1, 0);
  return 3;
}
static void Cfg_WriteN(wch* out) {
  i32 page;
  u32 mask;
  int flag;
  const int group = Ewin_GetPaletteState(&page, &mask, &flag);
  CFG_OUT(u"%u,%u,%X,%c", u32(group), u32(page), mask, flag ? u'S' : u'k');
}

// The build commands' values as lists of numbers: part 0 the track line's
// width, type and continue flag (key BauStrecke); 1 the area scatter's
// weights, extent, amount, patch size and typed area (BauFlaeche); 2 the
// replace choice's from, to and options (StrUmb).
static void Cfg_BuildList(int part, i32* n) {
  if (part == 2) {
    n[2] = i32(Bld_GetReplaceChoice(&n[0], &n[1]));
    return;
  }
  BuildParams p;
  Bld_GetBuildParams(&p);
  const i32 line[3] = {p.lineWidth, p.lineType, p.lineContinue};
  const i32 area[13] = {p.weights[0], p.weights[1], p.weights[2], p.weights[3], p.weights[4], p.extent, p.amount,
                        p.patchWidth, p.patchHeight, p.area[0], p.area[1], p.area[2], p.area[3]};
  for (int i = 0; i < (part ? 13 : 3); ++i) n[i] = part ? area[i] : line[i];
}
int Cfg_SetBuildList(int part, const i32* n) {
  if (part == 2) return Bld_SetReplaceChoice(n[0], n[1], n[2]) ? 3 : 0;
  BuildParams p;
  Bld_GetBuildParams(&p);
  const BuildParams old = p;
  if (part == 0) p.lineContinue = n[2];
  if (part != 1) p.lineWidth = n[0], p.lineType = n[1];
  if (part != 0) {
    const i32* a = part == 3 ? n + 2 : n;
    for (int i = 0; i < 5; ++i) p.weights[i] = a[i];
    p.extent = a[5], p.amount = a[6], p.patchWidth = a[7], p.patchHeight = a[8];
    for (int i = 0; i < 4; ++i) p.area[i] = a[9 + i];
  }
  // The setter stores the values before the first bad one; a refused key
  // must leave the parameters as they were, so the old ones go back.
  if (Bld_SetBuildParams(&p) == 0) return 0;
  Bld_SetBuildParams(&old);
  return 3;
}

// ---------------------------------------------------------------- the key table
static const CfgChoice kCfgExitChoices[] = {{u"q", 0}, {u"E", 1}};
static const CfgChoice kCfgBarChoices[] = {{u"Text", 0}, {u"Graph", 1}};
static const CfgChoice kCfgInfoMarkChoices[] = {{u"NMark", 0}, {u"Mark", 1}};
static const CfgChoice kCfgMarkChoices[] = {{u"0", 0}, {u"M", 1}};
static const CfgChoice kCfgEdgeChoices[] = {{u"0", 0}, {u"R", 1}};
static const CfgChoice kCfgDragChoices[] = {{u"0", 0}, {u"L", 1}};
static const CfgChoice kCfgCursorChoices[] = {{u"P", CUR_STYLE_ARROW}, {u"M", CUR_STYLE_OWN}};
static const CfgChoice kCfgDrawChoices[] = {{u"G", 0}, {u"Z", 1}};
static const CfgChoice kCfgRangpChoices[] = {{u"N", 0}, {u"R", 1}};
static const CfgChoice kCfgLwxChoices[] = {{u"N", 0}, {u"L", 1}};
static const CfgChoice kCfgShownChoices[] = {{u"S", 0}, {u"A", 1}};
static const CfgChoice kCfgTextChoices[] = {{u"N", 0}, {u"T", 1}};
static const CfgChoice kCfgTimerChoices[] = {{u"T", 0}, {u"V", 1}};
static const CfgChoice kCfgPictureChoices[] = {{u"1-", 3}, {u"2-", 2}, {u"D-", 4}, {u"0-", 1}};
static const CfgChoice kCfgSoundChoices[] = {{u"0", 0}, {u"1", 1}};
static const CfgChoice kCfgWarnChoices[] = {{u"J", 1}, {u"N", 2}};
static const CfgChoice kCfgLevelChoices[] = {
    {u"C", EWIN_SEL_LEVEL_CURSOR}, {u"A", EWIN_SEL_LEVEL_ALL}, {u"M", EWIN_SEL_LEVEL_STORED}};
static const CfgChoice kCfgSingleFileChoices[] = {{u"n", 0}, {u"E", 1}};
static const CfgChoice kCfgZoomChoices[] = {{u"4", 4}, {u"E", 2}, {u"1", 1}};
static const CfgChoice kCfgTestChoices[] = {{u"n", 0}, {u"J", 1}};
static const CfgChoice kCfgAddOnChoices[] = {{u"a", 1}, {u"n", 2}};
static const CfgChoice kCfgStretchChoices[] = {{u"nV", 0}, {u"DV", 1}};
static const CfgChoice kCfgLineTextChoices[] = {{u"T", 1}, {u"n", 2}};

enum : u8 { C_ = CFG_PLACE_CLEARS, S_ = CFG_PLACE_STRICT, K_ = CFG_PLACE_KEEPS, N_ = CFG_PLACE_NEEDED, P_ = CFG_PLACE_SETS };
static const CfgLetter kCfgAutoLetters[] = {{u'E', FILE_AUTO_MODIFIED_ONLY, u'i', 0, C_}, {u'S', FILE_AUTO_SIMULATED, u'u', 0, C_}};
// The run log: 'P' points, 'D' dispatcher messages, 'U' UTF-16 or 'A'
// 8-bit text, 'V' vehicle lines.
static const CfgLetter kCfgLogLetters[] = {{u'P', LOGP_OPT_POINTS, u'0', 0, C_},
                                           {u'D', LOGP_OPT_DISPATCH, u'1', 0, C_},
                                           {u'U', LOGP_OPT_UTF16, u'2', 0, C_, u'A', LOGP_OPT_ANSI},
                                           {u'V', LOGP_OPT_VEHICLES, u'3', 0, C_}};
static const CfgLetter kCfgStoreStopLetters[] = {{u'H', 1, u'-', 0, C_}};
static const CfgLetter kCfgStoreSigLetters[] = {{u'S', 1, u'-', 0, C_}};
// View options: 'L' bit 1 (else 'D'), 'M' bit 2 (else 's'), 'E' bit 4 (else 'v').
static const CfgLetter kCfgViewLetters[] = {{u'L', 1, u'D', 0, S_}, {u'M', 2, u's', 0, S_}, {u'E', 4, u'v', 0, S_}};
// E: the text search (grid 'T' or info texts 'I'; from the start 'A' or
// the cursor 'P'; case 'G', folded 'D', whole words 'W').
static const CfgLetter kCfgSearchLetters[] = {
    {u'I', 2, u'T', 1, S_}, {u'A', 4, u'P', 0, S_}, {u'G', 8, u'-', 0, C_}, {u'D', 16, u'-', 0, C_}, {u'W', 32, u'-', 0, C_}};
// FzgSuchOpt: the vehicle-set filter's flags.
static const CfgLetter kCfgVehicleLetters[] = {{u'N', 1, u'-', 0, C_},  {u'T', 2, u'-', 0, C_},  {u'2', 4, u'-', 0, C_},
                                               {u'N', 64, u'-', 0, C_}, {u'G', 8, u'-', 0, C_},  {u'D', 16, u'-', 0, C_},
                                               {u'W', 32, u'-', 0, C_}, {u'4', 128, u'-', 0, C_}};
// FzgListOpt: 'a' only the vehicles trains use, 'n' all of them.
static const CfgLetter kCfgVehicleListLetters[] = {{u'a', 1, u'n', 0, C_}};
// Trains: the line name, the number, the state symbols, and two bits a
// '-' clears; the first letter is 'Z' or 'N'.
static const CfgLetter kCfgTrainLetters[] = {
    {u'Z', 1, u'N', 0, N_}, {u'K', 2, u'N', 0, C_}, {u'T', 4, u'N', 0, C_}, {u'+', 8, u'-', 0, P_}, {u'+', 16, u'-', 0, P_}};
// Objects: bit 0x8000 and bits 1..32, and the two bits 64 and 128 a '-'
// clears.
static const CfgLetter kCfgObjectLetters[] = {{u't', 0x8000, u'n', 0, C_}, {u'W', 1, u'n', 0, C_},  {u'S', 2, u'n', 0, C_},
                                              {u'T', 4, u'n', 0, C_},      {u'D', 8, u'n', 0, C_},  {u'B', 16, u'n', 0, C_},
                                              {u'L', 32, u'n', 0, C_},     {u'+', 64, u'-', 0, P_}, {u'+', 128, u'-', 0, P_}};
static const CfgLetter kCfgExplorerLetters[] = {{u'X', 1, u'N', 2, S_}};
// The sound word, one letter per option ('n' for an option that is off).
static const CfgLetter kCfgRadauLetters[] = {{u'H', 1, u'n', 0, C_}, {u'T', 2, u'n', 0, C_},  {u'Z', 4, u'n', 0, C_, u'V', 64},
                                             {u'A', 8, u'n', 0, C_}, {u'B', 16, u'n', 0, C_}, {u'S', 32, u'n', 0, C_}};
// The animation word: 'R' 'P' 'F' 'U' 'S' set bits 1, 2, 4, 8, 16, the
// lower-case letters clear them, any other letter keeps the bit.
static const CfgLetter kCfgAnimaLetters[] = {
    {u'R', 1, u'r', 0, K_}, {u'P', 2, u'p', 0, K_}, {u'F', 4, u'f', 0, K_}, {u'U', 8, u'u', 0, K_}, {u'S', 16, u's', 0, K_}};

static constexpr CfgRow Owned(const char* name, const CfgLetter* letters, int count, const char* def) {
  CfgRow r = Letters(name, letters, count, CfgOwner{}, def);
  r.kind = CFG_KIND_OWNED;
  return r;
}
// A part of the vehicle-set filter: one of its texts, or its flags as letters.
static constexpr CfgRow Filter(const char* name, int slot, const CfgLetter* letters = nullptr, int count = 0,
                               const char* def = nullptr) {
  CfgRow r = Letters(name, letters, count, CfgOwner{}, def);
  r.kind = CFG_KIND_FILTER, r.lo = slot;
  return r;
}
static constexpr CfgRow Absent(CfgRow r, int (*absent)(void)) {
  r.absent = absent;
  return r;
}
enum : u8 { VS_ = CFG_VIEWER_SKIPS, U_ = CFG_UNSIGNED, E_ = CFG_EMPTY_SKIPS, W_ = CFG_WHOLE_WORD };
enum : u8 { KEEP_ = CFG_OTHER_KEEPS, BAD_ = CFG_OTHER_REFUSED, ELSE_ = CFG_OTHER_FALLBACK };

static const CfgRow kCfgRows[] = {
    Int("FrameRate", 1, 60, Opt(Vwin_FrameRate, -1), "0", CFG_LENIENT, -2),
    Choice("EndeF", CFG_TABLE(kCfgExitChoices), KEEP_, 0, Own(App_ExitMode, App_SetExitMode), "E"),
    Absent(Int("Backup", 1, 0, Own(File_GetBackupCount, File_SetBackupCount), "10"), Cfg_OldBackup),
    Int("CP_AnsiUni", 1, 0, Cfg_Part(Cfg_CodePage, Cfg_SetCodePage, 0), "-1"),
    Int("CP_UniAnsi", 1, 0, Cfg_Part(Cfg_CodePage, Cfg_SetCodePage, 1), "-1"),
    Int("O", 0, 1, Var(&g_cfgWriteAtExit), "1", U_),
    Int("AutoSpNtDiff", 1, 0, Cfg_Part(Cfg_Auto, Cfg_SetAuto, 0), "0", VS_),
    Letters("AutoSpNtOpt", CFG_TABLE(kCfgAutoLetters), Cfg_Part(Cfg_Auto, nullptr, 1), nullptr, VS_ | CFG_WRITE_ONLY),
    Int("P", 1, 0, Cfg_Part(Cfg_Export, Cfg_SetExport, 0), "1", U_),
    Int("Q", 1, 16, Cfg_Part(Cfg_Export, Cfg_SetExport, 1), "1", U_),
    Absent(Row("Stat_Opt", CFG_KIND_HEX, Cfg_Part(Cfg_Export, Cfg_SetExport, 2), "9FFF", CFG_UPPER), Cfg_OldExport),
    Char("Stat_Sep", u' ', Cfg_Part(Cfg_Export, Cfg_SetExport, 3), " "),
    Choice("F", CFG_TABLE(kCfgBarChoices), BAD_, 0, Own(Ewin_GetPaletteOption, Ewin_SetPaletteOption), "Text"),
    Custom("N", Cfg_ReadN, Cfg_WriteN, "0"),
    Cfg_Slot("Pfad_nt3", CFG_KIND_FOLDER, FOLDER_LAYOUTS, ""),
    Cfg_Slot("Pfad_pcx", CFG_KIND_FOLDER, FOLDER_PICTURES, ""),
    Cfg_Slot("Pfad_dat", CFG_KIND_FOLDER, FOLDER_EXPORTS, ""),
    Cfg_Slot("Pfad_log", CFG_KIND_FOLDER, FOLDER_LOGS, ""),
    Cfg_Slot("Pfad_bna", CFG_KIND_FOLDER, FOLDER_SCRIPTS, ""),
    Choice("I", CFG_TABLE(kCfgInfoMarkChoices), ELSE_, 0, Var(&g_sprOptions.infoMarks), "M"),
    Choice("Log_P", CFG_TABLE(kCfgMarkChoices), ELSE_, 0, Var(&g_sprOptions.logMarks), "M"),
    Letters("Log_Opt", CFG_TABLE(kCfgLogLetters), Cfg_Part(Cfg_Log, Cfg_SetLog, 0), "PD23", W_),
    Char("Log_Sep", u',', Cfg_Part(Cfg_Log, Cfg_SetLog, 1), ","),
    Char("Log_Comm", u';', Cfg_Part(Cfg_Log, Cfg_SetLog, 2), ";"),
    Owned("Store_Hst", CFG_TABLE(kCfgStoreStopLetters), "H"),
    Letters("Store_SigA", CFG_TABLE(kCfgStoreSigLetters), Own(SigExpr_DefaultsOn, Cfg_SetStoreSig), "S"),
    Choice("MausRR", CFG_TABLE(kCfgEdgeChoices), KEEP_, 0, Bit(Cur_GetFlags, Cur_SetFlags, 1), "R"),
    Choice("MausRD", CFG_TABLE(kCfgDragChoices), KEEP_, 0, Bit(Cur_GetFlags, Cur_SetFlags, 8), "L", CFG_UPPER),
    Choice("MausCs", CFG_TABLE(kCfgCursorChoices), KEEP_, 0, Own(Cur_GetMode, Cur_SetMode), "M"),
    Int("MausRBr", 10, 100, Own(Cur_GetScrollSpeed, Cur_SetScrollSpeed), "-1", U_ | CFG_OWNER_RANGE),
    Custom("DispNAllg", Dmsg_ParseOptionsKey, Dmsg_FormatOptionsKey, "00"),
    // What stops or strands trains is reported from the start (kinds 3-7,
    // 10-12, 16-25, 28 and 29); the rest a user switches on.
    Custom("DispNn", Dmsg_ParseKindsKey, Dmsg_FormatKindsKey, "jjBBBBBjjBBBjjjBBBBBBBBBBjjBB"),
    Letters("V", CFG_TABLE(kCfgViewLetters), Own(Trn_GetViewOptions, Trn_SetViewOptions), "Dsv", W_),
    Family("#Fonts", CFG_FAMILY_FONTS),
    Family("#Farbe", CFG_FAMILY_COLOURS),
    Owned("E", CFG_TABLE(kCfgSearchLetters), "TP"),
    Family("#SuchText", CFG_FAMILY_SEARCH),
    Owned("SuchSym", nullptr, 0, "0"),
    Filter("FzgSuchOpt", CFG_VEHICLE_TEXTS, CFG_TABLE(kCfgVehicleLetters), "N"),
    Filter("FzgSuchTxt0", 0, nullptr, 0, ""),
    Filter("FzgSuchTxt1", 1, nullptr, 0, ""),
    Filter("FzgSuchTxt2", 2, nullptr, 0, ""),
    Owned("FzgListOpt", CFG_TABLE(kCfgVehicleListLetters), "n"),
    Row("ZeitTrenn", CFG_KIND_HEX, Own(Cfg_TimeSeparator, Dlg_SetTimeSeparator), "3a"),
    Choice("Schotter", CFG_TABLE(kCfgDrawChoices), BAD_, 0, Var(&g_sprOptions.schotter), "Z"),
    Choice("FwH2O", CFG_TABLE(kCfgDrawChoices), BAD_, 0, Var(&g_sprOptions.fwH2O), "Z"),
    Choice("FwBus", CFG_TABLE(kCfgDrawChoices), BAD_, 0, Var(&g_sprOptions.fwBus), "Z"),
    Choice("Rangp", CFG_TABLE(kCfgRangpChoices), BAD_, 0, Own(Disp_GetOptRangp, Disp_SetOptRangp), "R", E_),
    Choice("Lwx", CFG_TABLE(kCfgLwxChoices), BAD_, 0, Own(Disp_GetOptLwx, Disp_SetOptLwx), "L", E_),
    Choice("Lfst", CFG_TABLE(kCfgShownChoices), BAD_, 0, Own(Disp_GetOptLfst, Disp_SetOptLfst), "S", E_),
    Choice("Sige", CFG_TABLE(kCfgShownChoices), BAD_, 0, Own(Disp_GetOptSige, Disp_SetOptSige), "S", E_),
    Choice("AnzHst", CFG_TABLE(kCfgShownChoices), BAD_, 0, Own(Disp_GetOptAnzHst, Disp_SetOptAnzHst), "S", E_),
    Choice("Txte", CFG_TABLE(kCfgTextChoices), BAD_, 0, Own(Disp_GetOptTxte, Disp_SetOptTxte), "T", E_),
    Letters("ZugTxte", CFG_TABLE(kCfgTrainLetters), Cfg_Part(Cfg_Label, Cfg_SetLabel, 0), "N", W_),
    Int("ZugTxteZei", 0, DISP_TEXT_ROW_MAX, Cfg_Part(Cfg_Label, Cfg_SetLabel, 1), "0"),
    Letters("ObjTxte", CFG_TABLE(kCfgObjectLetters), Cfg_Part(Cfg_Label, Cfg_SetLabel, 2), "n", W_),
    Int("ObjTxteZei", 0, DISP_TEXT_ROW_MAX, Cfg_Part(Cfg_Label, Cfg_SetLabel, 3), "0"),
    Letters("DateiDlg", CFG_TABLE(kCfgExplorerLetters), Opt(File_OptExplorerDialogs, 0), "N"),
    Int("BremsF", 1, 0, Own(Clk_GetDelayFactor, Clk_SetDelayFactor), "-1", U_),
    Choice("ViaTimer", CFG_TABLE(kCfgTimerChoices), BAD_, 0, Var(&ViaTimer), "T", E_),
    Custom("H", Cfg_ReadH, Cfg_WriteH, "0-------"),
    Choice("HgrBmpOpt", CFG_TABLE(kCfgPictureChoices), ELSE_, 1, Own(Bgp_GetMode, Bgp_SetMode), "0-", E_),
    Letters("RadauOpt", CFG_TABLE(kCfgRadauLetters), Own(Snd_GetOptions, Snd_SetOptions), "HnnnnS", W_),
    Choice("KrawallOpt", CFG_TABLE(kCfgSoundChoices), ELSE_, 0, Own(Snd_OutputOn, Snd_SetOutput), "1"),
    Letters("Anima", CFG_TABLE(kCfgAnimaLetters), Own(Mcs_GetAnimationWord, Mcs_SetAnimationWord), "RPFUS"),
    Choice("WarnUeb", CFG_TABLE(kCfgWarnChoices), ELSE_, 2, Opt(Ewin_WarnOverwrite, 0), "J"),
    Choice("WarnDatN", CFG_TABLE(kCfgWarnChoices), ELSE_, 2, Opt(File_OptWarnDatN, 0), "J"),
    Numbers("BauStrecke", 3, List(Cfg_BuildList, Cfg_SetBuildList, 0), "1,1,1"),
    Numbers("BauFlaeche", 13, List(Cfg_BuildList, Cfg_SetBuildList, 1), "10,10,10,10,10,1,10,20,20,0,0,32767,32767"),
    Numbers("StrUmb", 3, List(Cfg_BuildList, Cfg_SetBuildList, 2), "0,0,-1"),
    Choice("MarkZOpt", CFG_TABLE(kCfgLevelChoices), ELSE_, EWIN_SEL_LEVEL_CURSOR,
           Own(Cfg_SelectionLevel, Cfg_SetSelectionLevel), "M"),
    Choice("EinzelGZG", CFG_TABLE(kCfgSingleFileChoices), ELSE_, 1, Own(Disp_GetSingleFileGfx, Disp_SetSingleFileGfx), "E"),
    Choice("Zoom2", CFG_TABLE(kCfgZoomChoices), ELSE_, 1, Own(Gfx_GetChosenZoomSet, &g_cfgZoomSet), "4"),
    Owned("BauformHst", nullptr, 0, "0"),
    Owned("BauformLfst", nullptr, 0, "0"),
    Owned("BauformSoundP", nullptr, 0, "0"),
    Owned("BauformPrell", nullptr, 0, "0"),
    Owned("BauformRp", nullptr, 0, "0"),
    Owned("BauformDwx", nullptr, 0, "0"),
    Owned("BauformTp", nullptr, 0, "0"),
    Owned("BauformWei", nullptr, 0, "0"),
    Int("BauformTunn", 1, 0, Own(Ewin_GetTunnelStyle, Ewin_SetTunnelStyle), "1"),
    Owned("BauformHSig", nullptr, 0, "0"),
    Owned("BauformVSig", nullptr, 0, "0"),
    Owned("BauformKSig", nullptr, 0, "0"),
    Owned("BauformBUESig", nullptr, 0, "0"),
    Owned("BauformSK", nullptr, 0, "0"),
    Cfg_Slot("Fenster0", CFG_KIND_WINDOW, CFG_FRAME_SLOT, "S,-1,-1"),
    Cfg_Slot("Fenster1", CFG_KIND_WINDOW, 1, "-1,-1,0,0,N,1,M"),
    Cfg_Slot("Fenster2", CFG_KIND_WINDOW, 2, "-1,-1,0,0,N,1,M"),
    Cfg_Slot("Fenster3", CFG_KIND_WINDOW, 3, "-1,-1,0,0,N,1,M"),
    Cfg_Slot("Fenster4", CFG_KIND_WINDOW, 4, "-1,-1,0,0,N,1,M"),
    Cfg_Slot("Fenster5", CFG_KIND_WINDOW, 5, "-1,-1,0,0,N,1,M"),
    Cfg_Slot("Fenster6", CFG_KIND_WINDOW, 6, "-1,-1,0,0,N,1,M"),
    Cfg_Slot("FensterU", CFG_KIND_WINDOW, CFG_CLOCK_SLOT, "A,-1,-1,140,60"),
    Cfg_Slot("Sprache_P", CFG_KIND_NAME, 0, "orba.lng"),
    Cfg_Slot("Sprache_F", CFG_KIND_NAME, 1, "orba.lnv"),
    Cfg_Slot("Hilfe", CFG_KIND_NAME, 2, "orba.chm"),
    Absent(Int("DateiZahl", 0, 32, Cfg_Part(Cfg_Recent, Cfg_SetRecent, 0), "20", U_), Cfg_KeepRecentCount),
    Choice("DateiTest", CFG_TABLE(kCfgTestChoices), KEEP_, 0, Cfg_Part(Cfg_Recent, nullptr, 1), nullptr, CFG_WRITE_ONLY),
    Family("#DName", CFG_FAMILY_RECENT),
    Choice("DateiAddOnL", CFG_TABLE(kCfgAddOnChoices), ELSE_, 2, Opt(File_OptAddOnLoad, 0), "n"),
    Choice("Gfx_Eig", CFG_TABLE(kCfgStretchChoices), ELSE_, 0, Own(Map_GetStretchCaps, Map_SetStretchCaps), "DV"),
    Choice("LinTxt_Eig", CFG_TABLE(kCfgLineTextChoices), KEEP_, 0, Opt(Rule_LineTextMode, 0), "n"),
};

static const CfgRow* Cfg_Row(const char* name) {
  for (const CfgRow& r : kCfgRows)
    if (Str_CompareNoCaseA(r.name, name) == 0) return &r;
  return nullptr;
}

int Cfg_RegisterNumberKey(const CfgNumberKey* key) {
  if (!key || !key->name || !key->get || !key->set) return 1;
  const CfgRow* r = Cfg_Row(key->name);
  if (!r || r->kind != CFG_KIND_OWNED) return 1;
  for (int i = 0; i < g_cfgNumberKeyCount; ++i)
    if (Str_CompareNoCaseA(g_cfgNumberKeys[i]->name, key->name) == 0) {
      g_cfgNumberKeys[i] = key;
      return 0;
    }
  if (g_cfgNumberKeyCount >= CFG_NUMBER_KEYS) return 1;
  g_cfgNumberKeys[g_cfgNumberKeyCount++] = key;
  return 0;
}

// The range and default of a number row; 1 when the row has none.
static int Cfg_RangeOf(const CfgRow* r, CfgRange* range) {
  if (!r || r->kind != CFG_KIND_INT || r->lo > r->hi || !r->defaultText) return 1;
  wch text[24];
  Cfg_WideName(r->defaultText, text);
  i32 byDefault;
  if (!Str_ToI32(text, &byDefault)) return 1;
  *range = CfgRange{r->lo, r->hi, byDefault};
  return 0;
}

static const char* const kCfgRangeKeys[CFG_RANGE_KEYS] = {"FrameRate", "MausRBr"};

CfgRange Cfg_KeyRange(CfgRangeKey key) {
  CfgRange range = {0, 0, 0};
  const int found = key >= 0 && key < CFG_RANGE_KEYS && Cfg_RangeOf(Cfg_Row(kCfgRangeKeys[key]), &range) == 0;
  ORBA_CHECK(found);
  return range;
}

// 1 when the row's owner is of the kind its row kind reads and writes
// through, has what that kind calls, and the row carries its default.
static int Cfg_RowWhole(const CfgRow& r) {
  if (!Cfg_OwnerWhole(r.owner)) return 0;
  if (!r.defaultText && r.kind != CFG_KIND_FAMILY && !(r.flags & CFG_WRITE_ONLY)) return 0;
  switch (r.kind) {
    case CFG_KIND_INT:
    case CFG_KIND_HEX:
    case CFG_KIND_CHAR: return r.owner.kind != CFG_OWN_NONE && r.owner.kind != CFG_OWN_LIST;
    case CFG_KIND_CHOICE:
    case CFG_KIND_LETTERS: return r.owner.kind != CFG_OWN_NONE && r.owner.kind != CFG_OWN_LIST && r.form && r.count > 0;
    case CFG_KIND_NUMBERS: return r.owner.kind == CFG_OWN_LIST && r.count > 0 && r.count <= CFG_NUMBERS_MAX;
    case CFG_KIND_CUSTOM: return r.owner.kind == CFG_OWN_NONE && r.read && r.write;
    default: return r.owner.kind == CFG_OWN_NONE;
  }
}

int Cfg_CheckRows(void) {
  const int rows = int(sizeof kCfgRows / sizeof kCfgRows[0]);
  for (int i = 0; i < rows; ++i)
    if (!Cfg_RowWhole(kCfgRows[i])) return 1 + i;
  for (int k = 0; k < CFG_RANGE_KEYS; ++k) {
    CfgRange range;
    if (Cfg_RangeOf(Cfg_Row(kCfgRangeKeys[k]), &range)) return 1 + rows + k;
  }
  return 0;
}

// ---------------------------------------------------------------- sections
static const wch* const kCfgSections[] = {u"ORBA_385", u"ORBA_384", u"ORBA_383", u"ORBA_381", u"ORBA_380",
                                          u"ORBA_375", u"ORBA_370", u"ORBA_359", u"ORBA_358"};

// Reads the key of a row.
static int Cfg_ReadRowKey(const CfgRow& r) {
  if (r.kind == CFG_KIND_FAMILY) return Cfg_ReadFamily(r.lo, g_cfgDialogKeys);
  if (r.flags & CFG_WRITE_ONLY) return 0;
  wch name[24], value[CFG_VALUE_MAX + 1];
  Cfg_WideName(r.name, name);
  if (!Cfg_Value(name, value, CFG_VALUE_MAX + 1))
    return r.absent && r.absent() ? Cfg_Refuse(name) : 0;
  return Cfg_ReadRow(r, value, name) ? Cfg_Refuse(name) : 0;
}

// The section's number: 385 for ORBA_385.
static int Cfg_SectionNumber(const wch* section) {
  i32 n = 385;
  Str_ToI32(section + 5, &n);
  return n;
}

int Cfg_ReadText(const wch* text, int* zoomSet) {
  int s = 0;
  while (s < 8 && !Cfg_HasSection(text, kCfgSections[s])) ++s;
  Cfg_BeginRead(text, kCfgSections[s]);
  const int section = Cfg_SectionNumber(kCfgSections[s]);
  int bad = Cfg_ReadOldKeys(section);
  for (const CfgRow& r : kCfgRows)
    if (!kCfgViewer || !(r.flags & CFG_VIEWER_SKIPS)) bad |= Cfg_ReadRowKey(r);
  if (section < 384) {
    // Kinds that older versions always reported.
    static const u32 kKinds[5] = {3, 4, 5, 11, 17};
    for (u32 kind : kKinds) Dmsg_SetKindEnabled(kind, 1);
  }
  Cfg_EndRead();
  if (zoomSet) *zoomSet = g_cfgZoomSet;
  return bad ? 3 : 0;
}

// ---------------------------------------------------------------- defaults
void Cfg_DefaultColours(void) {
  // The palette's reset holds the built-in colour of every entry.
  Pal_Reset();
}

// A row's default, given as the file would give it. A family is reset with
// the others, a key written only is set with the key it is read with, and
// the place of an open view stays where the user has it. The folders'
// default, empty, keeps them: they are the folder the program started in,
// set before the settings are read.
static void Cfg_DefaultRow(const CfgRow& r) {
  if (r.kind == CFG_KIND_FAMILY || (r.flags & CFG_WRITE_ONLY)) return;
  // The help file's own reader takes only a file that exists.
  if (r.kind == CFG_KIND_NAME) {
    Cfg_WideName(r.defaultText, g_cfgLang[r.lo]);
    return;
  }
  if (r.kind == CFG_KIND_WINDOW && r.lo != CFG_FRAME_SLOT && r.lo != CFG_CLOCK_SLOT && g_mapViews[r.lo - 1].window) return;
  wch name[24], value[CFG_VALUE_MAX + 1];
  Cfg_WideName(r.name, name);
  i32 n = 0;
  for (; r.defaultText[n] && n < CFG_VALUE_MAX; ++n) value[n] = wch(r.defaultText[n]);
  value[n] = 0;
  Cfg_ReadRow(r, value, name);
}

void Cfg_SetDefaults(void) {
  Cfg_ClearKept();
  for (const CfgRow& r : kCfgRows) Cfg_DefaultRow(r);
  Cfg_ResetFamilies(g_cfgDialogKeys);
  Cfg_DefaultColours();
}

// ---------------------------------------------------------------- reading the file
int Cfg_ReadSettings(int* zoomSet) {
  wch path[OS_MAX_PATH];
  if (Cfg_ReadPath(path) != 0) return 1;
  wch* text = Cfg_LoadText(path);
  if (!text) return 1;
  const int r = Cfg_ReadText(text, zoomSet);
  Heap_Free(text);
  return r;
}

void Cfg_Startup(void) {
  // The table is fixed at build time: a row that does not fit its kind is
  // a fault of this file, found by the first start of a checked build.
  ORBA_CHECK(Cfg_CheckRows() == 0);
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
    Cfg_ReadPath(path);
    Fmt_Print(text, OS_MAX_PATH + 600, u"%s: \"%s\"\n%s", Lng_GetText(CFG_TEXT_BAD_KEYS), path, Cfg_BadKeys());
    Msg_ErrorText(CFG_MSG_BAD_KEYS, text);
  }
  if (zoom == 0) zoom = 4;
  // The pictures of zooms above 1 are decoded when a view first shows them.
  Gfx_ChooseZoomSet(zoom);
}

// ---------------------------------------------------------------- writing
static int Cfg_WriteKeys(void) {
  wch line[400];
  Fmt_Print(line, 400, u";%s %s", Lng_GetText(LNG_TEXT_PROGRAM), Lng_GetText(CFG_TEXT_SETTINGS));
  int r = Fio_WriteString(line);
  if (!r) r = Fio_WriteCrLf();
  if (!r) r = Fio_WriteString(u"[ORBA_385]");
  if (!r) r = Fio_WriteCrLf();
  wch name[24], value[CFG_VALUE_MAX + 1];
  for (const CfgRow& row : kCfgRows) {
    if (r) return r;
    if (kCfgViewer && (row.flags & CFG_VIEWER_SKIPS)) continue;
    if (row.kind == CFG_KIND_FAMILY) {
      r = Cfg_WriteFamily(row.lo, g_cfgDialogKeys);
      continue;
    }
    Cfg_WideName(row.name, name);
    r = Cfg_WriteRow(row, value) ? Cfg_WriteLine(name, value) : Cfg_WriteKept(name);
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
  const int r = Cfg_WriteSettings();
  if (r == 0) return 0;
  if (r == 3) {
    Msg_WarnId(CFG_MSG_SECOND_INSTANCE, CFG_TEXT_SECOND_INSTANCE);
    return r;
  }
  wch folder[OS_MAX_PATH], text[OS_MAX_PATH + 200];
  Cfg_Folder(folder);
  Fmt_Print(text, OS_MAX_PATH + 200, u"%s: \"%s%s\"", Lng_GetText(CFG_TEXT_WRITE_FAILED), folder, Cfg_FileName());
  // The old file stays: the writer replaces it only once the new one is whole.
  Msg_ErrorText(CFG_MSG_WRITE_FAILED, text);
  return r;
}
