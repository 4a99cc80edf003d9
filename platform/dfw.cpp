/*
 * Builds and reads dialog descriptors: packed byte records, each starting with its type byte,
 * sized by kRecordSize and ended by a byte whose type has no size. Builders append records into
 * caller storage through DlgBuild; readers walk them with Dfw_NextDescItem. On 64-bit builds,
 * pointers go into 32-bit fields through an interning table. The file also keeps the open-dialog
 * nesting stack, which creates the shared brushes at the first level and frees them after the
 * last. Further parts map end codes, edit packed list item blocks, step spin-field tokens, copy
 * edit texts to and from their buffers, check numeric fields and dispatch event tables.
 */
#include "platform/dfw.h"

#include "platform/fmt.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/print.h"
#include "platform/str.h"

// The platform half makes and frees the five brushes (dfw_win32.cpp; nothing natively).
void Dfw_PlatformBrushes(int create);

namespace {

// Byte size of each record type 0..21, indexed by type. Every one of these types has a nonzero
// size, so a walk stops only at a byte outside that range.
const u8 kRecordSize[22] = {16, 16, 6, 8, 6, 6, 1, 1, 1, 1, 1, 1, 1, 1, 20, 24, 32, 16, 12, 24, 8, 8};

// -1 while no dialog is open; g_slots[0..g_level] hold each level's window, or null while it has
// none yet.
i32 g_level = -1;
void* g_slots[DFW_MAX_NESTING];

// Callbacks by spin kind 0..11, installed by the program; a null entry means the kind has no named
// values.
DfwNameStepper g_steppers[12];
DfwNameCounter g_counters[12];

// ---------------------------------------------------------------- pointers in u32 fields
#if UINTPTR_MAX > 0xFFFFFFFFu
// Addresses are interned: each distinct address gets one reference (its
// table index + 1) for the life of the process, found again by an open-
// addressing hash. Descriptors point at static memory and at the buffers of
// the dialog callers' frames, which recur, so the table stays small; when it
// is full a new address is refused rather than an old reference reused.
enum { PTR_SLOTS = 1 << 16, PTR_HASH = PTR_SLOTS * 2 };
const void* g_ptrs[PTR_SLOTS];
u32 g_ptrCount;
u32 g_ptrHash[PTR_HASH];  // reference or 0

u32 PtrIntern(const void* p) {
  if (!p) return 0;
  const uintptr_t v = reinterpret_cast<uintptr_t>(p);
  // The hash mixes the address bits above 8-byte alignment with the upper half of the address.
  // Probing is linear, and because PTR_HASH is twice PTR_SLOTS the table is at most half full, so
  // a zero slot always ends the search.
  u32 h = u32((v >> 3) * 2654435761u ^ (v >> 32)) & (PTR_HASH - 1);
  for (;; h = (h + 1) & (PTR_HASH - 1)) {
    const u32 ref = g_ptrHash[h];
    if (ref == 0) break;
    if (g_ptrs[ref - 1] == p) return ref;
  }
  // Once all 65536 references are taken, the all-ones value signals refusal; Dfw_SetPtr turns it
  // into a zero field and an error.
  if (g_ptrCount >= PTR_SLOTS) return 0xFFFFFFFFu;
  g_ptrs[g_ptrCount++] = p;
  // References count from 1, so 0 means both null and an empty hash slot.
  g_ptrHash[h] = g_ptrCount;
  return g_ptrCount;
}

void* PtrLookup(u32 ref) {
  return (ref == 0 || ref > g_ptrCount) ? nullptr : const_cast<void*>(g_ptrs[ref - 1]);
}
#else
// On 32-bit builds the address itself fits the field, and no table is kept.
u32 PtrIntern(const void* p) { return u32(reinterpret_cast<uintptr_t>(p)); }
void* PtrLookup(u32 ref) { return reinterpret_cast<void*>(uintptr_t(ref)); }
#endif

int Dfw_InRange(i32 v, i32 lo, i32 hi) { return v >= lo && v <= hi; }

}  // namespace

// ---------------------------------------------------------------- records
u32 Dfw_RecordSize(int type) { return (type >= 0 && type <= 21) ? kRecordSize[type] : 0; }

// Fields are little-endian at byte offsets, so records need no alignment.
u32 Dfw_Get16(const u8* rec, int offset) { return u32(rec[offset]) | u32(rec[offset + 1]) << 8; }

u32 Dfw_Get32(const u8* rec, int offset) {
  return u32(rec[offset]) | u32(rec[offset + 1]) << 8 | u32(rec[offset + 2]) << 16 | u32(rec[offset + 3]) << 24;
}

void Dfw_Set16(u8* rec, int offset, u32 value) {
  rec[offset] = u8(value);
  rec[offset + 1] = u8(value >> 8);
}

void Dfw_Set32(u8* rec, int offset, u32 value) {
  for (int i = 0; i < 4; ++i) rec[offset + i] = u8(value >> (8 * i));
}

void* Dfw_GetPtr(const u8* rec, int offset) { return PtrLookup(Dfw_Get32(rec, offset)); }

int Dfw_SetPtr(u8* rec, int offset, const void* p) {
  const u32 ref = PtrIntern(p);
  if (ref == 0xFFFFFFFFu && p) {
    Dfw_Set32(rec, offset, 0);
    return 1;
  }
  Dfw_Set32(rec, offset, ref);
  return 0;
}

// Only these types carry a control id, at offset 2; all others report -1, so a search for a real
// control id passes over them.
i32 Dfw_ItemControl(const u8* rec) {
  switch (rec[0]) {
    case DLG_STATIC: case DLG_STATIC_STRING: case DLG_CAPTION: case DLG_CAPTION_DISABLED: case DLG_PICTURE:
    case DLG_PICTURE_VALUE: case DLG_PICTURE_CHOOSER: case DLG_LIST: case DLG_EDIT: case DLG_RADIO: case DLG_CHECK:
      return i32(Dfw_Get16(rec, 2));
  }
  return -1;
}

// Offset of the flags of a record type (width 1 but for lists); -1 none.
static int FlagsOffset(int type) {
  switch (type) {
    case DLG_PICTURE: return 16;
    case DLG_PICTURE_VALUE: return 19;
    case DLG_PICTURE_CHOOSER: return 28;
    case DLG_CELL_IMAGE: return 12;
    case DLG_LIST: return 8;
    case DLG_EDIT: return 12;
    case DLG_RADIO: case DLG_CHECK: return 6;
  }
  return -1;
}

u32 Dfw_ItemFlags(const u8* rec) {
  const int o = FlagsOffset(rec[0]);
  if (o < 0) return 0;
  // A list keeps 32 bits of flags; every other type keeps one byte, so Dfw_SetItemFlags drops the
  // higher bits for those.
  return rec[0] == DLG_LIST ? Dfw_Get32(rec, o) : rec[o];
}

int Dfw_IsChecked(const DlgDesc* desc, i32 control) {
  const u8* r = Dfw_FindDescItem(desc, control);
  return r && (Dfw_ItemFlags(r) & DLG_BUTTON_CHECKED) ? 1 : 0;
}

void Dfw_SetItemFlags(u8* rec, u32 flags) {
  const int o = FlagsOffset(rec[0]);
  if (o < 0) return;
  if (rec[0] == DLG_LIST)
    Dfw_Set32(rec, o, flags);
  else
    rec[o] = u8(flags);
}

// Null when the type has no size, which is how the end byte stops a walk.
u8* Dfw_NextDescItem(const u8* rec) {
  const u32 n = Dfw_RecordSize(rec[0]);
  return n ? const_cast<u8*>(rec + n) : nullptr;
}

u8* Dfw_FindDescItem(const DlgDesc* desc, i32 control) {
  for (const u8* r = desc; r && Dfw_RecordSize(r[0]); r = Dfw_NextDescItem(r))
    if (Dfw_ItemControl(r) == control) return const_cast<u8*>(r);
  return nullptr;
}

u8* Dfw_FindDescType(const DlgDesc* desc, int type) {
  for (const u8* r = desc; r && Dfw_RecordSize(r[0]); r = Dfw_NextDescItem(r))
    if (r[0] == type) return const_cast<u8*>(r);
  return nullptr;
}

u32 Dfw_DescLength(const DlgDesc* desc) {
  const u8* r = desc;
  while (Dfw_RecordSize(r[0])) r = Dfw_NextDescItem(r);
  // Counts the end byte too: one 16-byte record followed by the end is 17 bytes.
  return u32(r - desc) + 1;
}

// ---------------------------------------------------------------- building
void Dfw_BuildBegin(DlgBuild* b, u8* storage, u32 size) {
  b->bytes = storage;
  b->size = size;
  b->used = 0;
  b->overflow = 0;
}

u8* Dfw_AddRecord(DlgBuild* b, int type) {
  const u32 n = Dfw_RecordSize(type);
  // One byte stays for the end record.
  if (n == 0 || b->overflow || b->used + n + 1 > b->size) {
    // Once set, overflow makes every later add fail as well, so a truncated descriptor never has
    // records after a gap; the caller sees the failure from Dfw_BuildEnd.
    b->overflow = 1;
    return nullptr;
  }
  u8* r = b->bytes + b->used;
  // Zeroed, so any field an adder leaves unset reads as 0: no flags and a null pointer reference.
  for (u32 i = 0; i < n; ++i) r[i] = 0;
  r[0] = u8(type);
  b->used += n;
  return r;
}

int Dfw_BuildEnd(DlgBuild* b) {
  // AddRecord always keeps one byte free, so the end byte normally goes right after the last
  // record; storage of size 0 gets nothing.
  if (b->used < b->size) b->bytes[b->used] = DLG_END;
  else if (b->size) b->bytes[b->size - 1] = DLG_END;
  return b->overflow ? 1 : 0;
}

int Dfw_BuildEndOkCancelHelp(DlgBuild* b) {
  Dfw_AddButton(b, DLG_OK);
  Dfw_AddButton(b, DLG_CANCEL);
  Dfw_AddButton(b, DLG_HELP);
  return Dfw_BuildEnd(b);
}

static u8* AddPtr(DlgBuild* b, u8* r, int offset, const void* p) {
  // A refused pointer marks the build as overflowed, so Dfw_BuildEnd reports failure even though
  // this record was added.
  if (r && Dfw_SetPtr(r, offset, p)) b->overflow = 1;
  return r;
}

u8* Dfw_AddTitle(DlgBuild* b, u16 textId, u16 helpTopic, i32 focus) {
  u8* r = Dfw_AddRecord(b, DLG_TITLE);
  if (!r) return r;
  Dfw_Set16(r, 4, textId);
  Dfw_Set16(r, 8, helpTopic);
  Dfw_Set32(r, 12, u32(focus));
  return r;
}

u8* Dfw_AddTitleString(DlgBuild* b, const wch* title, u16 helpTopic, i32 focus) {
  u8* r = Dfw_AddRecord(b, DLG_TITLE_STRING);
  if (!r) return r;
  Dfw_Set16(r, 8, helpTopic);
  Dfw_Set32(r, 12, u32(focus));
  return AddPtr(b, r, 4, title);
}

u8* Dfw_AddStatic(DlgBuild* b, u16 control, u16 textId) {
  u8* r = Dfw_AddRecord(b, DLG_STATIC);
  if (!r) return r;
  Dfw_Set16(r, 2, control);
  Dfw_Set16(r, 4, textId);
  return r;
}

u8* Dfw_AddStaticString(DlgBuild* b, u16 control, const wch* text) {
  u8* r = Dfw_AddRecord(b, DLG_STATIC_STRING);
  if (!r) return r;
  Dfw_Set16(r, 2, control);
  return AddPtr(b, r, 4, text);
}

u8* Dfw_AddCaption(DlgBuild* b, u16 control, u16 textId, int disabled) {
  u8* r = Dfw_AddRecord(b, disabled ? DLG_CAPTION_DISABLED : DLG_CAPTION);
  if (!r) return r;
  Dfw_Set16(r, 2, control);
  Dfw_Set16(r, 4, textId);
  return r;
}

u8* Dfw_AddButton(DlgBuild* b, int type) {
  // Only the OK, cancel and help types are accepted; any other type fails the whole build.
  if (type < DLG_OK || type > DLG_HELP) {
    b->overflow = 1;
    return nullptr;
  }
  return Dfw_AddRecord(b, type);
}

u8* Dfw_AddPicture(DlgBuild* b, u16 control, i16 x, i16 y, u32 code, u32 extra, u8 flags, u16 nameControl) {
  u8* r = Dfw_AddRecord(b, DLG_PICTURE);
  if (!r) return r;
  Dfw_Set16(r, 2, control);
  Dfw_Set16(r, 4, u16(x));
  Dfw_Set16(r, 6, u16(y));
  Dfw_Set32(r, 8, code);
  Dfw_Set32(r, 12, extra);
  r[16] = flags;
  Dfw_Set16(r, 18, nameControl);
  return r;
}

u8* Dfw_AddValuePicture(DlgBuild* b, const DlgValuePicture* p) {
  u8* r = Dfw_AddRecord(b, DLG_PICTURE_VALUE);
  if (!r) return r;
  // Value pictures and choosers always take the range bar's control id; the caller cannot choose
  // another.
  Dfw_Set16(r, 2, DLG_ID_RANGE_BAR);
  Dfw_Set16(r, 4, u16(p->x));
  Dfw_Set16(r, 6, u16(p->y));
  Dfw_Set16(r, 8, u16(p->height));
  Dfw_Set32(r, 12, p->code);
  r[16] = p->value;
  r[17] = p->minimum;
  r[18] = p->maximum;
  r[19] = p->flags;
  Dfw_Set16(r, 20, p->nameControl);
  return r;
}

u8* Dfw_AddChooser(DlgBuild* b, const DlgChooser* c) {
  u8* r = Dfw_AddRecord(b, DLG_PICTURE_CHOOSER);
  if (!r) return r;
  Dfw_Set16(r, 2, DLG_ID_RANGE_BAR);
  Dfw_Set16(r, 4, u16(c->x));
  Dfw_Set16(r, 6, u16(c->y));
  Dfw_Set16(r, 8, u16(c->height));
  Dfw_Set32(r, 12, c->count);
  Dfw_Set32(r, 16, u32(c->current));
  Dfw_Set32(r, 20, u32(c->page));
  r[28] = c->flags;
  Dfw_Set16(r, 30, c->nameControl);
  return AddPtr(b, r, 24, c->table);
}

u8* Dfw_AddCellImage(DlgBuild* b, i16 x, i16 y, u32 code, const wch* symbols, u8 flags) {
  u8* r = Dfw_AddRecord(b, DLG_CELL_IMAGE);
  if (!r) return r;
  Dfw_Set16(r, 2, u16(x));
  Dfw_Set16(r, 4, u16(y));
  r[12] = flags;
  // With symbols, the field at 8 holds the string's reference instead of the code, so the two
  // exclude each other.
  if (flags & DLG_CELL_SYMBOLS) return AddPtr(b, r, 8, symbols);
  Dfw_Set32(r, 8, code);
  return r;
}

u8* Dfw_AddBranchImage(DlgBuild* b, i16 x, i16 y, u32 code, u8 exitDir, u8 number) {
  u8* r = Dfw_AddCellImage(b, x, y, code, nullptr, DLG_CELL_BRANCH);
  if (!r) return r;
  r[13] = exitDir;
  r[14] = number;
  return r;
}

u8* Dfw_AddList(DlgBuild* b, u16 control, wch* block, u32 flags) {
  u8* r = Dfw_AddRecord(b, DLG_LIST);
  if (!r) return r;
  Dfw_Set16(r, 2, control);
  Dfw_Set32(r, 8, flags);
  return AddPtr(b, r, 4, block);
}

u8* Dfw_AddEdit(DlgBuild* b, u16 control, wch* buffer, u32 size, u8 flags, i32 minimum, i32 maximum) {
  u8* r = Dfw_AddRecord(b, DLG_EDIT);
  if (!r) return r;
  Dfw_Set16(r, 2, control);
  Dfw_Set32(r, 8, size);
  r[12] = flags;
  Dfw_Set32(r, 16, u32(minimum));
  Dfw_Set32(r, 20, u32(maximum));
  return AddPtr(b, r, 4, buffer);
}

static u8* AddButtonRecord(DlgBuild* b, int type, u16 control, u16 textId, u8 flags) {
  u8* r = Dfw_AddRecord(b, type);
  if (!r) return r;
  Dfw_Set16(r, 2, control);
  Dfw_Set16(r, 4, textId);
  r[6] = flags;
  return r;
}

u8* Dfw_AddRadio(DlgBuild* b, u16 control, u16 textId, u8 flags) {
  return AddButtonRecord(b, DLG_RADIO, control, textId, flags);
}

u8* Dfw_AddCheck(DlgBuild* b, u16 control, u16 textId, u8 flags) {
  return AddButtonRecord(b, DLG_CHECK, control, textId, flags);
}

// ---------------------------------------------------------------- nesting and end codes
int g_dfwIgnoreNextButton;
int g_dfwIgnoreMovesUntilButton;

int Dfw_EnterNesting(void) {
  // Nesting beyond DFW_MAX_NESTING levels is refused with 1 and changes nothing.
  if (g_level >= DFW_MAX_NESTING - 1) return 1;
  // The first level creates the shared brushes and leaving the last frees them, so they exist
  // exactly while any dialog is open.
  if (++g_level == 0) Dfw_PlatformBrushes(1);
  g_slots[g_level] = nullptr;
  return 0;
}

void Dfw_LeaveNesting(void) {
  if (g_level < 0) return;
  g_slots[g_level] = nullptr;
  if (--g_level < 0) Dfw_PlatformBrushes(0);
}

i32 Dfw_NestingLevel(void) { return g_level; }

void Dfw_SetCurrentDialog(void* window) {
  if (g_level >= 0) g_slots[g_level] = window;
}

void* Dfw_CurrentDialog(void) {
  // The innermost level that has a window wins; a level whose window is not yet set falls back to
  // the one below it.
  for (i32 i = g_level; i >= 0; --i)
    if (g_slots[i]) return g_slots[i];
  return nullptr;
}

int Dfw_IsAnyOpen(void) { return g_level >= 0; }

static int PassesThrough(i32 code) { return Dfw_InRange(code, 103, 106) || Dfw_InRange(code, 120, 137); }

int Dfw_MapEndCode(i32 endCode) {
  switch (endCode) {
    case DLG_ID_OK: return DLG_RESULT_OK;
    case DLG_ID_CANCEL: case DLG_ID_EXTRA: return DLG_RESULT_CANCEL;
    case DLG_ID_YES: return DLG_RESULT_YES;
    case DLG_ID_NO: return DLG_RESULT_NO;
  }
  // These ranges of end codes are handed back to the caller unchanged; any other unknown code
  // counts as cancel.
  return PassesThrough(endCode) ? endCode : DLG_RESULT_CANCEL;
}

int Dfw_EndKeepsInput(i32 endCode) {
  // Input is kept for OK, yes, no and the pass-through codes; cancel, the extra button and any
  // other code discard it.
  return endCode == DLG_ID_OK || endCode == DLG_ID_YES || endCode == DLG_ID_NO || PassesThrough(endCode);
}

void Dfw_NoteEndCode(i32 endCode) {
  // Only end code 106 sets both flags; every other end clears them.
  g_dfwIgnoreNextButton = g_dfwIgnoreMovesUntilButton = endCode == 106 ? 1 : 0;
}

// ---------------------------------------------------------------- list item blocks
static wch* ListBlock(const u8* listRec) { return static_cast<wch*>(Dfw_GetPtr(listRec, 4)); }
static int ListKeyed(const u8* listRec) { return (Dfw_Get32(listRec, 8) & DLG_LIST_KEYED) != 0; }

static const DfwHooks* ListHooks(void);
// The units of an item's text with its end: a symbol string's cell picture
// carries its code in units that may be zero, so the measure walks the
// items when the program installed it.
static i32 ItemUnits(const wch* s) {
  i32 units = 0;
  // A hook result of 0 or less falls back to the text length plus its zero.
  if (ListHooks()->measureSymbols && (ListHooks()->measureSymbols(s, &units), units > 0)) return units;
  return Str_Len(s) + 1;
}

// The start of item n (its key, for a keyed list); null past the end.
static wch* ItemStart(const u8* listRec, i32 n) {
  wch* p = ListBlock(listRec);
  if (!p || n < 0) return nullptr;
  const int keyed = ListKeyed(listRec);
  for (i32 i = 0;; ++i) {
    // The block ends with a zero unit where the next item (its key, in a
    // keyed list) would begin.
    if (*p == 0) return nullptr;
    if (i == n) return p;
    // Each step passes the key unit (in a keyed list) and the item's units. Example: unkeyed items
    // "ab" and "c" start at 0 and 3, and the end zero sits at 5.
    p += keyed + ItemUnits(p + keyed);
  }
}

wch* Dfw_ListItemKeyed(const u8* listRec, i32 n, u16* key) {
  wch* p = ItemStart(listRec, n);
  if (!p) return nullptr;
  if (ListKeyed(listRec)) {
    // In a keyed list the key is the unit before the text; a plain list reports key 0.
    if (key) *key = u16(*p);
    return p + 1;
  }
  if (key) *key = 0;
  return p;
}

wch* Dfw_ListItemText(const u8* listRec, i32 n) { return Dfw_ListItemKeyed(listRec, n, nullptr); }

i32 Dfw_KeyListItems(const wch* plain, wch* keyed) {
  i32 n = 0;
  // Gives each item its 1-based index as a key and copies the end zero, so keyed needs one more
  // unit per item than plain. Example: "ab", "c" become 1 "ab" 2 "c" and the call returns 2. At
  // most 0xFFFF items are keyed so every key fits 16 bits; the rest are dropped.
  for (const wch* p = plain; p && *p && n < 0xFFFF; ++n) {
    *keyed++ = wch(n + 1);
    for (i32 units = ItemUnits(p); units > 0; --units) *keyed++ = *p++;
  }
  *keyed = 0;
  return n;
}

// ---------------------------------------------------------------- pick lists
// The key the open pick list took; one note serves every pick list, since
// the note is read as soon as its dialog ends.
static u32 s_pickedKey;

void Dfw_PickListChoose(u32 key) { s_pickedKey = key; }

u32 Dfw_PickListResult(int result) {
  // The key counts only when the dialog ended with OK or through the list itself. It is cleared in
  // every case, so one list's pick never reaches the next.
  const u32 key = result == DLG_RESULT_OK || result == DLG_ID_LIST ? s_pickedKey : 0;
  s_pickedKey = 0;
  return key;
}

i32 Dfw_ListItemCount(const u8* listRec) {
  i32 n = 0;
  while (ItemStart(listRec, n)) ++n;
  return n;
}

int Dfw_RemoveListItem(u8* listRec, i32 n) {
  wch* p = ItemStart(listRec, n);
  if (!p) return 1;
  const int keyed = ListKeyed(listRec);
  wch* next = p + keyed + ItemUnits(p + keyed);
  // The rest up to and including the end item moves down.
  wch* end = next;
  while (*end != 0) end += keyed + ItemUnits(end + keyed);
  // end now points past the block's end zero, so the move carries it along. Example: in a b 0 c 0
  // d 0 0, removing item 1 moves d 0 0 down to position 3.
  end += 1;
  Mem_MoveWide(p, next, i32(end - next));
  return 0;
}

// Compares two items from their seventh character on; an item of six
// characters or fewer compares as empty there.
static int CompareTail(const wch* a, const wch* b) {
  const wch* ta = Str_Len(a) > 6 ? a + 6 : u"";
  const wch* tb = Str_Len(b) > 6 ? b + 6 : u"";
  return Str_CompareEx(ta, tb, STR_CMP_NOCASE | STR_CMP_SKIPBLANK);
}

// A bubble sort over the packed block: neighbours out of order are swapped by
// rotating the two texts in place, so items of any length keep every unit.
void Dfw_SortListItems(u8* listRec) {
  // Keyed lists keep their order.
  if (ListKeyed(listRec)) return;
  for (int swapped = 1; swapped;) {
    swapped = 0;
    wch* a = ListBlock(listRec);
    // No block or an empty block ends the sort.
    if (!a || !*a) return;
    for (;;) {
      const i32 la = Str_Len(a);
      wch* b = a + la + 1;
      // The end zero after an item ends the pass.
      if (!*b) break;
      const i32 lb = Str_Len(b);
      if (CompareTail(a, b) > 0) {
        // [a.. a0 b.. b0] -> [b.. b0 a.. a0]: three reversals.
        auto reverse = [](wch* lo, wch* hi) {
          for (--hi; lo < hi; ++lo, --hi) {
            wch t = *lo;
            *lo = *hi;
            *hi = t;
          }
        };
        wch* end = b + lb + 1;
        // Example: z z 0 a 0 reversed whole is 0 a 0 z z; reversing the first lb + 1 = 2 units
        // gives a 0, and reversing the rest gives z z 0.
        reverse(a, end);
        reverse(a, a + lb + 1);
        reverse(a + lb + 1, end);
        swapped = 1;
        a += lb + 1;  // a now is the moved item, behind b
      } else {
        a = b;
      }
    }
  }
}

wch Dfw_ItemInitial(const wch* item) {
  const wch* p = item;
  for (int markers = 0; markers < 2; ++markers) {
    const wch m = *p;
    // Skips up to two leading marks (2 or 3 with 3 following units, 5 with 4, 6 with 5), then
    // blanks, and upper-cases the first character left.
    const int skip = (m == 2 || m == 3) ? 3 : m == 5 ? 4 : m == 6 ? 5 : -1;
    if (skip < 0) break;
    ++p;
    for (int i = 0; i < skip && *p; ++i) ++p;
  }
  while (*p && *p <= 32) ++p;
  return Chr_Upper(*p);
}

i32 Dfw_FindItemByKey(const u8* listRec, i32 current, wch typed) {
  const wch c = Chr_Upper(typed);
  const i32 count = Dfw_ListItemCount(listRec);
  // The search runs from after current to the end, then wraps to the start through current, so
  // repeated presses of one letter cycle through the matching items; current -1 searches them all
  // in order.
  for (i32 i = current + 1; i < count; ++i)
    if (Dfw_ItemInitial(Dfw_ListItemText(listRec, i)) == c) return i;
  for (i32 i = 0; i <= current && i < count; ++i)
    if (Dfw_ItemInitial(Dfw_ListItemText(listRec, i)) == c) return i;
  return -1;
}

// ---------------------------------------------------------------- spin fields
i32 Dfw_KeyStep(int key, i32 kind) {
  // Page keys step by 1000 for FIXED3, 2 for weekdays and 10 otherwise; any other key gives 0.
  i32 page = kind == DFW_SPIN_FIXED3 ? 1000 : kind == DFW_SPIN_WEEKDAY ? 2 : 10;
  switch (key) {
    case DFW_KEY_UP: return 1;
    case DFW_KEY_DOWN: return -1;
    case DFW_KEY_PAGE_UP: return page;
    case DFW_KEY_PAGE_DOWN: return -page;
  }
  return 0;
}

void Dfw_SetNameStepper(i32 kind, DfwNameStepper stepper) {
  if (kind >= 0 && kind < 12) g_steppers[kind] = stepper;
}

void Dfw_SetNameCounter(i32 kind, DfwNameCounter count) {
  if (kind >= 0 && kind < 12) g_counters[kind] = count;
}

static DfwNameStepper Stepper(i32 kind) { return (kind >= 0 && kind < 12) ? g_steppers[kind] : nullptr; }

void Dfw_SpinBarRange(const u8* editRec, i32* minimum, i32* maximum) {
  *minimum = 0;
  *maximum = 100;
  // A field without spin gets 0..100. A spin field whose minimum and maximum differ uses them;
  // equal values name a kind in hi, and a named kind with a counter spans 0 to its count - 1.
  if (!(editRec[12] & DLG_EDIT_SPIN)) return;
  const i32 lo = i32(Dfw_Get32(editRec, 16)), hi = i32(Dfw_Get32(editRec, 20));
  if (lo != hi) {
    *minimum = lo;
    *maximum = hi;
    return;
  }
  switch (hi) {
    case DFW_SPIN_NOTHING: *minimum = 1; *maximum = 10; break;
    case DFW_SPIN_WEEKDAY: *minimum = 1; *maximum = 7; break;
    case DFW_SPIN_FIXED2: *maximum = 300; break;
    case DFW_SPIN_FIXED3: *maximum = 600000; break;
    case DFW_SPIN_RULE: break;
    default:
      if (hi >= 0 && hi < 12 && g_counters[hi]) *maximum = g_counters[hi]() - 1;
      break;
  }
}

// Reads a decimal integer after blanks; 0 and *ok 0 when there is none.
static i32 Dfw_ReadInt(const wch* s, int* ok) {
  while (*s && *s <= 32) ++s;
  int neg = 0;
  if (*s == u'-' || *s == u'+') neg = *s++ == u'-';
  i64 v = 0;
  int digits = 0;
  // At most 10 digits are read into 64 bits, so the value cannot wrap there; an 11th digit is left
  // unread, which sets *ok to 0.
  for (; *s >= u'0' && *s <= u'9' && digits < 10; ++s, ++digits) v = v * 10 + (*s - u'0');
  while (*s && *s <= 32) ++s;
  *ok = digits > 0 && *s == 0;
  return i32(neg ? -v : v);
}

static i32 Wrap(i32 v, i32 lo, i32 hi) {
  // A value past either end lands on the other end: in 1..7, 8 gives 1 and 0 gives 7. A page step
  // lands there too, however far it overshoots.
  if (v > hi) return lo;
  if (v < lo) return hi;
  return v;
}

// The weekday (1..7) whose name (text 17020 + n) the text holds, 0 when none.
static i32 WeekdayOfName(const wch* text) {
  for (i32 n = 1; n <= 7; ++n) {
    const wch* name = Lng_GetText(u16(LNG_TEXT_WEEKDAY + n));
    if (name && *name && Str_CompareEx(text, name, STR_CMP_NOCASE | STR_CMP_SKIPBLANK) == 0) return n;
  }
  return 0;
}

// The new text of a token of the kind (a range kind 1..11, or lo < hi for a
// numeric range); width: the field width of numbers. 1 done, 0 nothing.
static int StepToken(i32 kind, i32 lo, i32 hi, i32 step, const wch* token, i32 width, wch* out, i32 outSize) {
  if (lo < hi) {
    int ok;
    i32 v = Dfw_ReadInt(token, &ok);
    if (!ok) {
      v = lo;
    } else {
      const i64 w = i64(v) + step;
      // An unreadable token restarts at lo. The 64-bit sum cannot wrap: in 0..59, "58" with page
      // up (10) gives 68 > 59, so 0. The number is printed right-aligned, with the width kept
      // within 1..9.
      v = w > hi ? lo : w < lo ? hi : i32(w);
    }
    if (width > 9) width = 9;
    if (width < 1) width = 1;
    Fmt_Print(out, outSize, u"%*i", width, v);
    return 1;
  }
  switch (kind) {
    case DFW_SPIN_FIXED2:
    case DFW_SPIN_FIXED3: {
      const int three = kind == DFW_SPIN_FIXED3;
      const i32 first = three ? 1 : 5, last = three ? 600000 : 300;
      i32 v = three ? Fmt_ParseFixed3(token) : Fmt_ParseFixed2(token);
      // A negative parse result (unreadable text) starts at the first value. FIXED2 runs from 5 to
      // 300 and FIXED3 from 1 to 600000, in the parser's units.
      v = v < 0 ? first : Wrap(v + step, first, last);
      wch t[FMT_NUMBER_SIZE];
      if (three)
        Fmt_Fixed3(t, u32(v));
      else
        Fmt_Fixed2(t, u32(v));
      Fmt_Print(out, outSize, u"%s", t);
      return 1;
    }
    case DFW_SPIN_WEEKDAY: {
      i32 n = WeekdayOfName(token);
      // A text that names no weekday starts at 1.
      n = n == 0 ? 1 : Wrap(n + step, 1, 7);
      Fmt_Print(out, outSize, u"%s", Lng_GetText(u16(LNG_TEXT_WEEKDAY + n)));
      return 1;
    }
  }
  // Every other kind goes to the installed stepper, which rewrites a 64-unit copy of the token in
  // place; a nonzero result or a missing stepper leaves the field unchanged.
  DfwNameStepper stepper = Stepper(kind);
  if (!stepper) return 0;
  wch field[64];
  Fmt_Print(field, 64, u"%s", token);
  if (stepper(field, step, 64) != 0) return 0;
  Fmt_Print(out, outSize, u"%s", field);
  return 1;
}

static int IsTokenStop(wch c) {
  return c == u',' || c == u'(' || c == u':' || c == u'&' || c == u'|' || c == u'!';
}

int Dfw_SpinText(const u8* editRec, wch* text, i32 textSize, i32* caret, int key) {
  // Returns 1 after replacing the text and setting the caret. Returns 0 when the field does not
  // spin, is disabled, the key is no step key, or the result would not fit.
  if (editRec[0] != DLG_EDIT || !(editRec[12] & DLG_EDIT_SPIN) || (editRec[12] & DLG_EDIT_DISABLED)) return 0;
  if (key < DFW_KEY_UP || key > DFW_KEY_PAGE_DOWN) return 0;
  const i32 size = i32(Dfw_Get32(editRec, 8));
  i32 lo = i32(Dfw_Get32(editRec, 16)), hi = i32(Dfw_Get32(editRec, 20));
  // Equal minimum and maximum name a kind in hi; otherwise the field is numeric (kind 0) with that
  // range.
  i32 kind = lo == hi ? hi : 0;
  const i32 len = Str_Len(text);
  wch out[DFW_SPIN_TEXT_MAX + 1];

  // The field size chooses the mode: a field below 24 units holds a single value.
  if (size < 24) {
    // The whole text is the token.
    wch token[DFW_SPIN_TOKEN_MAX + 1];
    i32 n = 0;
    for (; n < DFW_SPIN_TOKEN_MAX && text[n]; ++n) token[n] = text[n];
    token[n] = 0;
    // A rule kind in a one-value field steps as a line name.
    if (kind == DFW_SPIN_RULE) kind = DFW_SPIN_LINE;
    if (!StepToken(kind, lo, hi, Dfw_KeyStep(key, kind), token, size - 1, out, DFW_SPIN_TEXT_MAX + 1)) return 0;
    if (editRec[12] & DLG_EDIT_TRIM) Str_TrimLeft(out);
    if (Str_Len(out) >= textSize) return 0;
    Str_Copy(text, out);
    *caret = 0;
    return 1;
  }

  // Token mode: the field holds an expression; the token at the caret is stepped.
  const i32 at = *caret < 0 ? 0 : *caret > len ? len : *caret;
  // A caret on a separator or a closing parenthesis steps nothing.
  if (at < len && (IsTokenStop(text[at]) || text[at] == u')')) return 0;
  // The token starts after the nearest separator left of the caret, past any blanks.
  i32 start = at;
  while (start > 0 && !IsTokenStop(text[start - 1])) --start;
  while (start < len && text[start] <= 32) ++start;
  if (kind == DFW_SPIN_RULE) {
    // An option's key letter and "=" lead its value.
    const wch* letters = Lng_GetText(DFW_TEXT_RULE_LETTERS);
    // before is the character that introduces the token: the separator before it, or an option's
    // letter when the token starts with that letter and "=". Example: with the caret in "05" of
    // "X=8:05", before is ':' and 05 steps within 0..59.
    wch before = start > 0 ? text[start - 1] : 0;
    if (start + 1 < len && text[start + 1] == u'=') {
      before = Chr_Upper(text[start]);
      start += 2;
    }
    auto letter = [&](int i) { return Str_Len(letters) > i ? Chr_Upper(letters[i]) : wch(0xFFFF); };
    if (before == 0 || before == u'(' || before == letter(1)) {
      kind = DFW_SPIN_LINE;
    } else if (before == letter(0)) {
      lo = 0, hi = 23, kind = 0;
    } else if (before == u':') {
      lo = 0, hi = 59, kind = 0;
    } else if (before == u',') {
      // After a comma the token is an hour when a colon comes before the next operator or
      // parenthesis; otherwise it is a line name.
      i32 i = start;
      while (i < len && text[i] != u':' && text[i] != u'(' && text[i] != u')' && text[i] != u'!' && text[i] != u'&' &&
             text[i] != u'|')
        ++i;
      if (i < len && text[i] == u':')
        lo = 0, hi = 23, kind = 0;
      else
        kind = DFW_SPIN_LINE;
    } else if (before == letter(2)) {
      lo = 1, hi = 960, kind = 0;
    } else {
      return 0;  // letter 3 (kind 4) and any other character: nothing to step
    }
  }
  // A number is its digits ("8" of "8:05", "1" of "1-960"); a name its name
  // characters, a depot place reference also its colon.
  auto inToken = [&](wch c) {
    if (lo < hi) return c >= u'0' && c <= u'9';
    return Str_IsNameChar(c) || (kind == DFW_SPIN_PLACE && c == u':');
  };
  i32 tokenEnd = start;
  while (tokenEnd < len && inToken(text[tokenEnd])) ++tokenEnd;
  wch token[DFW_SPIN_TOKEN_MAX + 1];
  i32 n = 0;
  for (; n < DFW_SPIN_TOKEN_MAX && start + n < tokenEnd; ++n) token[n] = text[start + n];
  token[n] = 0;
  if (!StepToken(kind, lo, hi, Dfw_KeyStep(key, kind), token, size - 1, out, DFW_SPIN_TEXT_MAX + 1)) return 0;
  // Token mode prints numbers in the full field width and skips the leading blanks here, so "05"
  // stepped up becomes "6".
  const wch* repl = out + Str_CountLeadingBlanks(out);
  const i32 rl = Str_Len(repl);
  const i32 newLen = len - (tokenEnd - start) + rl;
  // The new text must fit both the field (size - 1) and the caller's buffer. The tail moves first,
  // with its zero, and then the replacement is copied in.
  if (newLen > size - 1 || newLen >= textSize) return 0;
  Mem_MoveWide(text + start + rl, text + tokenEnd, len - tokenEnd + 1);
  Mem_CopyWide(text + start, repl, rl);
  *caret = start;
  return 1;
}

// ---------------------------------------------------------------- reading back
u32 Dfw_ButtonReadBack(u32 flags, int exists, int checked) {
  // A control missing from the window reads back unchecked and disabled; otherwise only the
  // checked bit is replaced.
  if (!exists) return (flags & ~u32(DLG_BUTTON_CHECKED)) | DLG_BUTTON_DISABLED;
  return (flags & ~u32(DLG_BUTTON_CHECKED)) | (checked ? DLG_BUTTON_CHECKED : 0);
}

void Dfw_EditReadBack(u8* editRec, const wch* fieldText) {
  wch* buf = static_cast<wch*>(Dfw_GetPtr(editRec, 4));
  const i32 size = i32(Dfw_Get32(editRec, 8));
  // Copies at most size - 1 units into the record's buffer, then trims and unescapes in place when
  // the record's flags ask for it.
  if (!buf || size < 1) return;
  i32 i = 0;
  for (; fieldText && fieldText[i] && i < size - 1; ++i) buf[i] = fieldText[i];
  buf[i] = 0;
  if (editRec[12] & DLG_EDIT_TRIM) Str_TrimLeft(buf);
  if (editRec[12] & DLG_EDIT_ESCAPES) Str_UnescapeControls(buf);
}

void Dfw_EditInitialText(const u8* editRec, wch* text, i32 size) {
  const wch* buf = static_cast<const wch*>(Dfw_GetPtr(editRec, 4));
  const i32 bufSize = i32(Dfw_Get32(editRec, 8));
  if (size < 1) return;
  text[0] = 0;
  if (!buf || bufSize < 1) return;
  // The reverse direction: the buffer, cut to the smaller of the two sizes, with leading blanks
  // skipped under trim and control characters escaped within size.
  if (size > bufSize) size = bufSize;
  const wch* src = buf;
  if (editRec[12] & DLG_EDIT_TRIM) src += Str_CountLeadingBlanks(src);
  i32 i = 0;
  for (; src[i] && i < size - 1; ++i) text[i] = src[i];
  text[i] = 0;
  if (editRec[12] & DLG_EDIT_ESCAPES) Str_EscapeControls(text, size);
}

i32 Dfw_RemainingChars(const u8* editRec, i32 length) {
  // Units left for typing: the buffer size less the text and its zero, never below 0.
  const i32 n = i32(Dfw_Get32(editRec, 8)) - length - 1;
  return n < 0 ? 0 : n;
}

int Dfw_ReadNumber(const wch* text, i32* value) {
  const wch* s = text;
  while (*s == u' ' || *s == u'\t') ++s;
  const int negative = *s == u'-';
  if (*s == u'-' || *s == u'+') ++s;
  i32 v = 0;
  int digits = 0;
  for (; *s >= u'0' && *s <= u'9'; ++s, ++digits)
    if (v < 100000000) v = v * 10 + (*s - u'0');
    else v = 999999999;
  while (*s == u' ' || *s == u'\t') ++s;
  if (!digits || *s) return 0;
  *value = negative ? -v : v;
  return 1;
}

int Dfw_FieldEmpty(const wch* text) {
  for (; *text; ++text)
    if (*text > u' ') return 0;
  return 1;
}

i32 Dfw_KeyEnd(const DfwKeyEnd* keys, u32 key) {
  if (!keys || key < keys->firstKey || key > keys->lastKey) return 0;
  return keys->firstEnd + i32(key - keys->firstKey);
}

i32 Dfw_CheckFields(const DfwFieldCheck* rows, i32 count) {
  // Rows are checked in order, stopping at the first failing one: its message is shown and its
  // control returned for focusing, and 0 means all rows passed. Only passing rows store their
  // value. With NO_NUMBER_ZERO, unreadable text counts as 0 and is range-checked as such.
  for (i32 k = 0; k < count; ++k) {
    const DfwFieldCheck& c = rows[k];
    if ((c.flags & DFW_CHECK_EMPTY_PASSES) && Dfw_FieldEmpty(c.text)) continue;
    i32 v = 0;
    const int number = Dfw_ReadNumber(c.text, &v) || (c.flags & DFW_CHECK_NO_NUMBER_ZERO);
    // A separate message for text that is no number comes before the range message.
    if (!number && c.noNumberMessage) {
      Msg_ErrorId(c.noNumberMessage, c.noNumberTextId);
      return c.control;
    }
    if (!number || v < c.minimum || v > c.maximum) {
      Msg_ErrorId(c.message, c.textId);
      return c.control;
    }
    *c.value = v;
  }
  return 0;
}

static DfwOpenCheck* s_openCheck;
void Dfw_SetOpenCheck(DfwOpenCheck* c) { s_openCheck = c; }
DfwOpenCheck* Dfw_OpenCheck(void) { return s_openCheck; }

// The hooks are never null: an empty set stands in until the program installs its own, so callers
// only need to test the members.
static const DfwHooks kNoHooks = {};
static const DfwHooks* s_dfwHooks = &kNoHooks;
static const DfwHooks* ListHooks(void) { return s_dfwHooks; }

void Dfw_SetHooks(const DfwHooks* hooks) { s_dfwHooks = hooks ? hooks : &kNoHooks; }
const DfwHooks* Dfw_Hooks(void) { return s_dfwHooks; }

static void (*s_help)(u32 topic);

void Dfw_SetHelpHook(void (*show)(u32 topic)) { s_help = show; }
int Dfw_HasHelpHook(void) { return s_help != nullptr; }
void Dfw_ShowHelp(u32 topic) {
  // Help does nothing until a hook is installed.
  if (s_help) s_help(topic);
}

// ---------------------------------------------------------------- events
const DfwEvent* Dfw_FindEvent(const DfwEvent* events, int kind, i32 control) {
  // The table ends at an entry of kind 0; the first entry whose kind matches and whose range holds
  // control wins.
  for (const DfwEvent* e = events; e && e->kind; ++e)
    if (e->kind == kind && control >= e->first && control <= e->last) return e;
  return nullptr;
}

i32 Dfw_RunEvent(const DfwEvent* events, int kind, i32 control, void* dialog, DfwControlEnabled enabled) {
  const DfwEvent* e = Dfw_FindEvent(events, kind, control);
  if (!e) return DFW_EVENT_UNHANDLED;
  // The end code is the control itself for DFW_END_OWN_ID. A positive end is offset by the
  // control's position in its range: end 200 with first 10 makes control 12 end 202. Otherwise
  // there is no end code.
  const i32 end = e->end == DFW_END_OWN_ID ? control : e->end > 0 ? e->end + (control - e->first) : 0;
  // The enabled test uses the end code's control when there is one; a disabled control, or an act
  // returning 0, keeps the dialog open.
  if ((e->flags & DFW_EVENT_IF_ENABLED) && enabled && !enabled(dialog, end ? end : control)) return DFW_EVENT_STAYS;
  if (e->act && !e->act(dialog, control)) return DFW_EVENT_STAYS;
  return end > 0 ? end : DFW_EVENT_STAYS;
}
