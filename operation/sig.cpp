/*
 * Holds the signal installations and signal elements of the layout and keeps their cross
 * references in step. Installations sit on a name-ordered list, an id hash and, when scheduled,
 * the scheduled list. Elements sit on a name-ordered list, an id hash and one of two position
 * hashes (ten-state elements apart), plus the delayed and blink lists. Both kinds draw ids from
 * one space up to SIG_ID_MAX. Elements name installations by id in tokens and two signed lists;
 * Sig_ResolveRefs turns those ids into pointers, and each installation's dependents block is then
 * rebuilt from the resolved tokens and links, so any change to ids, tokens or links needs both
 * steps in that order.
 */
#include "operation/sig.h"
#include "model/region.h"

#include <cstring>
#include <initializer_list>

#include "model/dep.h"
#include "model/grid.h"
#include "model/layfile.h"
#include "model/line.h"
#include "operation/clock.h"
#include "operation/pts.h"
#include "operation/sigeval.h"
#include "operation/sigtime.h"
#include "operation/trnquery.h"
#include "platform/heap.h"
#include "platform/lng.h"
#include "platform/print.h"
#include "platform/str.h"

// Every hash has 64 chains indexed by the low six bits of an id or, for positions, of x; ids 5 and
// 69 share chain 5.
enum { SIG_BUCKETS = 64 };
enum : TextId { TXT_NAME_LETTERS = 14140 };

// An installation is on s_installations and s_instHash, and also on s_scheduled when it has a
// schedule. An element is on s_elements, s_elemHash and one position hash, on s_delayed while its
// delayed flag is set, and on s_blink while OnBlinkList is set.
static SignalInstallation* s_installations;  // name order
static SignalElement* s_elements;            // name order
static SignalInstallation* s_instHash[SIG_BUCKETS];
static SignalElement* s_elemHash[SIG_BUCKETS];
static SignalElement* s_posHash10[SIG_BUCKETS];
static SignalElement* s_posHash[SIG_BUCKETS];
static SignalInstallation* s_scheduled;
static SignalElement* s_delayed;
static SignalElement* s_blink;
// Both counts together bound the shared id space: Sig_NextFreeId gives no id once their sum
// reaches SIG_ID_MAX.
static u32 s_installationCount, s_elementCount;
static u32 s_idCursor = 1;

static int Sig_CompareNames(const wch* a, const wch* b) {
  // Every name order and every lookup by name use this one comparison, so the sorted lists match
  // what the lookups expect.
  return Str_CompareEx(a, b, STR_CMP_NOCASE | STR_CMP_SKIPBLANK);
}

static void Sig_CopyName(wch* dst, const wch* src) {
  // A null source gives an empty name. Longer names are cut to SIG_NAME_UNITS - 1 units, and the
  // terminator is always written.
  i32 n = src ? Str_Len(src) : 0;
  if (n > i32(SIG_NAME_UNITS) - 1) n = SIG_NAME_UNITS - 1;
  if (n) Mem_CopyWide(dst, src, n);
  dst[n] = 0;
}

// ---------------------------------------------------------------- lists and hashes

static SignalElement** Sig_PosBucket(const SignalElement* e) {
  // Ten-state elements have a position hash of their own, so one cell can carry a ten-state
  // element and one of another type. The bucket is x & 63 taken through u32, so a negative x also
  // lands in 0..63; x = -1 goes to bucket 63.
  return (e->Type == SIG_TYPE_TEN_STATE ? s_posHash10 : s_posHash) + (u32(e->X) & 63);
}

static void Sig_UnlinkElementHashes(SignalElement* e) {
  // The element must leave the buckets of its current X and Id; changing either first would make
  // this search the wrong chain.
  for (SignalElement** p = Sig_PosBucket(e); *p; p = &(*p)->PosNext)
    if (*p == e) {
      *p = e->PosNext;
      break;
    }
  for (SignalElement** p = &s_elemHash[e->Id & 63]; *p; p = &(*p)->IdNext)
    if (*p == e) {
      *p = e->IdNext;
      break;
    }
}

static void Sig_LinkElementHashes(SignalElement* e) {
  SignalElement** b = Sig_PosBucket(e);
  e->PosNext = *b;
  *b = e;
  e->IdNext = s_elemHash[e->Id & 63];
  s_elemHash[e->Id & 63] = e;
}

static void Sig_UnlinkElementByName(SignalElement* e) {
  for (SignalElement** p = &s_elements; *p; p = &(*p)->Next)
    if (*p == e) {
      *p = e->Next;
      return;
    }
}

// Inserts before the first name that does not compare lower, so an equal name goes in front of the
// existing ones.
static void Sig_LinkElementByName(SignalElement* e) {
  SignalElement** p = &s_elements;
  while (*p && Sig_CompareNames((*p)->Name, e->Name) < 0) p = &(*p)->Next;
  e->Next = *p;
  *p = e;
}

static void Sig_UnlinkDelayed(SignalElement* e) {
  for (SignalElement** p = &s_delayed; *p; p = &(*p)->NextDelayed)
    if (*p == e) {
      *p = e->NextDelayed;
      return;
    }
}

static void Sig_UnlinkBlink(SignalElement* e) {
  // OnBlinkList spares the walk when the element is not on the blink list.
  if (!e->OnBlinkList) return;
  for (SignalElement** p = &s_blink; *p; p = &(*p)->NextBlink)
    if (*p == e) {
      *p = e->NextBlink;
      break;
    }
  e->OnBlinkList = 0;
}

static void Sig_UnlinkInstallation(SignalInstallation* a) {
  // The record is taken off every list it may be on; a list that does not hold it is walked to its
  // end unchanged.
  for (SignalInstallation** p = &s_installations; *p; p = &(*p)->Next)
    if (*p == a) {
      *p = a->Next;
      break;
    }
  for (SignalInstallation** p = &s_instHash[a->Id & 63]; *p; p = &(*p)->HashNext)
    if (*p == a) {
      *p = a->HashNext;
      break;
    }
  for (SignalInstallation** p = &s_scheduled; *p; p = &(*p)->NextScheduled)
    if (*p == a) {
      *p = a->NextScheduled;
      break;
    }
}

// Puts the installation into its hash chain, the scheduled list (with a
// fresh next switching time) and its place in name order.
static void Sig_LinkInstallation(SignalInstallation* a) {
  a->HashNext = s_instHash[a->Id & 63];
  s_instHash[a->Id & 63] = a;
  if (a->Schedule) {
    Sig_ComputeNextSwitch(a);
    a->NextScheduled = s_scheduled;
    s_scheduled = a;
  }
  SignalInstallation** p = &s_installations;
  while (*p && Sig_CompareNames((*p)->Name, a->Name) < 0) p = &(*p)->Next;
  a->Next = *p;
  *p = a;
}

static void Sig_FreeInstallation(SignalInstallation* a) {
  if (a->Schedule) Heap_Free(a->Schedule);
  if (a->Text) Heap_Free(a->Text);
  if (a->Dependents) Heap_Free(a->Dependents);
  Heap_Free(a);
}

static void Sig_FreeElement(SignalElement* e) {
  if (e->Rules) Heap_Free(e->Rules);
  if (e->Pairs) Heap_Free(e->Pairs);
  Heap_Free(e);
}

// ---------------------------------------------------------------- life

int Sig_Init(void) {
  // Starts from an empty store, also when called on a filled one.
  Sig_Clear();
  return 0;
}
void Sig_Free(void) { Sig_Clear(); }

void Sig_Clear(void) {
  // Freeing walks only the two name lists, since every other list and hash holds the same records;
  // those heads are then emptied without being walked.
  while (s_installations) {
    SignalInstallation* a = s_installations;
    s_installations = a->Next;
    Sig_FreeInstallation(a);
  }
  while (s_elements) {
    SignalElement* e = s_elements;
    s_elements = e->Next;
    Sig_FreeElement(e);
  }
  std::memset(s_instHash, 0, sizeof s_instHash);
  std::memset(s_elemHash, 0, sizeof s_elemHash);
  std::memset(s_posHash10, 0, sizeof s_posHash10);
  std::memset(s_posHash, 0, sizeof s_posHash);
  s_scheduled = nullptr;
  s_delayed = nullptr;
  s_blink = nullptr;
  s_installationCount = s_elementCount = 0;
  // The id search starts over at 1.
  s_idCursor = 1;
}

// ---------------------------------------------------------------- finding

SignalInstallation* Sig_FirstInstallation(void) { return s_installations; }
SignalElement* Sig_FirstElement(void) { return s_elements; }
SignalInstallation* Sig_FirstScheduled(void) { return s_scheduled; }
SignalElement* Sig_FirstDelayed(void) { return s_delayed; }
SignalElement** Sig_BlinkListHead(void) { return &s_blink; }

SignalInstallation* Sig_FindInstallation(u32 id) {
  for (SignalInstallation* a = s_instHash[id & 63]; a; a = a->HashNext)
    if (a->Id == id) return a;
  return nullptr;
}

SignalElement* Sig_FindElementById(u32 id) {
  for (SignalElement* e = s_elemHash[id & 63]; e; e = e->IdNext)
    if (e->Id == id) return e;
  return nullptr;
}

SignalElement* Sig_FindElementAt(i32 x, i32 y, i32 level, int type10) {
  // type10 selects the hash to search, so an element of the other kind on the same cell is not
  // seen.
  for (SignalElement* e = (type10 ? s_posHash10 : s_posHash)[u32(x) & 63]; e; e = e->PosNext)
    if (e->X == x && e->Y == y && e->Level == level) return e;
  return nullptr;
}

void Sig_ForEachElement(void (*fn)(SignalElement*, void*), void* ctx) {
  // The next record is saved before fn runs, so fn may unlink or free the element it gets.
  // Elements that are not ten-state come first, in bucket order rather than name order.
  for (SignalElement** hash : {s_posHash, s_posHash10})
    for (int b = 0; b < SIG_BUCKETS; ++b)
      for (SignalElement* e = hash[b]; e;) {
        SignalElement* next = e->PosNext;
        fn(e, ctx);
        e = next;
      }
}

// ---------------------------------------------------------------- ids and names

static int Sig_IdUsed(u32 id) { return Sig_FindInstallation(id) || Sig_FindElementById(id); }

u32 Sig_NextFreeId(void) {
  // No id is free once installations and elements together hold SIG_ID_MAX ids, which also keeps
  // the search below from circling forever.
  if (s_installationCount + s_elementCount >= SIG_ID_MAX) return 0;
  u32 id = s_idCursor;
  // The search wraps from SIG_ID_MAX back to 1. The cursor stays on the id it returns, so two
  // calls with nothing created between them give the same id.
  if (id < 1 || id > SIG_ID_MAX) id = 1;
  while (Sig_IdUsed(id)) id = id >= SIG_ID_MAX ? 1 : id + 1;
  s_idCursor = id;
  return id;
}

u32 Sig_ShapeTypeRange(u32 code, u32* minStyle, u32* maxStyle) {
  u32 type = SIG_TYPE_NONE, hi = 0;
  if (code <= 16383) {
    // Only codes up to 16383 carry a signal shape. The shape bits above the low three pick the
    // type, and hi is the highest style of that type; for example, shape 55 gives the main type
    // with styles 0..191.
    const u32 shape = Cell_Shape(code) >> 3;
    const int narrow = code >= 7168 && code <= 8191;
    if (shape == 49) type = SIG_TYPE_TEN_STATE, hi = 11;
    else if (shape >= 50 && shape <= 52) type = SIG_TYPE_COMBINED, hi = 173;
    else if (shape >= 53 && shape <= 54) type = SIG_TYPE_DISTANT, hi = 185;
    else if (shape >= 55 && shape <= 56) type = SIG_TYPE_MAIN, hi = 191;
    else if (shape >= 57 && shape <= 58) type = SIG_TYPE_CROSSING, hi = 23;
    // Codes 7168..8191 whose type lies from main to combined in enum order get the narrow style
    // range 6..11 instead.
    if (narrow && type >= SIG_TYPE_MAIN && type <= SIG_TYPE_COMBINED) {
      if (minStyle) *minStyle = 6;
      if (maxStyle) *maxStyle = 11;
      return type;
    }
  }
  // Any other shape, and any code above 16383, gives SIG_TYPE_NONE with styles 0..0.
  if (minStyle) *minStyle = 0;
  if (maxStyle) *maxStyle = hi;
  return type;
}

u32 Sig_ShapeStateCount(u32 code) { return Sig_ShapeTypeRange(code, nullptr, nullptr); }

void Sig_DefaultName(wch* out, u32 type, u32 id) {
  const wch* letters = Lng_GetText(TXT_NAME_LETTERS);
  const i32 n = Str_Len(letters);
  // The letter is taken from position 0 for no type, 1 for ten-state and type + 1 otherwise in
  // language text 14140. When that text is too short, the built-in string supplies the letter,
  // using position 0 for an index of 6 or more.
  const i32 index = type == SIG_TYPE_NONE ? 0 : type == SIG_TYPE_TEN_STATE ? 1 : i32(type) + 1;
  const wch letter = index < n ? letters[index] : wch(u"ICMDKL"[index < 6 ? index : 0]);
  Fmt_Print(out, SIG_NAME_UNITS, u"%c%u", unsigned(letter), unsigned(id));
}

i32 Sig_FindByName(const wch* name) {
  // Installations are searched before elements: a found installation gives its id, a found element
  // its id negated, and no match gives 0. Sig_SetInstallation reads the sign to tell the two
  // apart.
  for (SignalInstallation* a = s_installations; a; a = a->Next)
    if (Sig_CompareNames(a->Name, name) == 0) return i32(a->Id);
  for (SignalElement* e = s_elements; e; e = e->Next)
    if (Sig_CompareNames(e->Name, name) == 0) return -i32(e->Id);
  return 0;
}

int Sig_MakeUniqueElementName(wch* buffer, u32 type) {
  const u32 id = Sig_NextFreeId();
  // Returns 0 with a free name in buffer, or 1 when no id is free or all 100 fallbacks are taken.
  // For id 42 the fallbacks run from letter_000042_00 to letter_000042_99.
  if (!id) return 1;
  Sig_DefaultName(buffer, type, id);
  if (!Sig_FindByName(buffer)) return 0;
  const wch letter = buffer[0];
  for (unsigned k = 0; k < 100; ++k) {
    Fmt_Print(buffer, SIG_NAME_UNITS, u"%c_%06u_%02u", unsigned(letter), unsigned(id), k);
    if (!Sig_FindByName(buffer)) return 0;
  }
  return 1;
}

int Sig_NameRefused(const wch* name) {
  // A null or empty name is accepted; only the length and the characters are checked.
  if (!name) return 0;
  const i32 n = Str_Len(name);
  if (n > i32(SIG_NAME_UNITS) - 1) return 1;
  for (i32 i = 0; i < n; ++i)
    if (!Str_IsNameChar(name[i])) return 1;
  return 0;
}

// ---------------------------------------------------------------- counts and queries

u32 Sig_GetInstallationCount(void) { return s_installationCount; }

u32 Sig_GetElementCount(u32* type10) {
  if (type10) {
    u32 n = 0;
    // Ten-state elements are counted only when asked, by a walk of the name list.
    for (SignalElement* e = s_elements; e; e = e->Next) n += e->Type == SIG_TYPE_TEN_STATE;
    *type10 = n;
  }
  return s_elementCount;
}

static void Sig_FillInstallationData(const SignalInstallation* a, SignalInstallationData* out) {
  std::memset(out, 0, sizeof *out);
  Sig_CopyName(out->Name, a->Name);
  out->Flags = a->Flags;
  // The text and the schedule bytes are pointers into the record, valid until the record is
  // changed or deleted.
  out->Text = a->Text;
  out->TextLength = a->TextLength;
  if (a->Schedule) {
    out->Duration = a->Schedule->Duration;
    out->Kind = u8(a->Schedule->Kind);
    out->ScheduleBytes = i32(a->Schedule->ByteCount);
    out->Schedule = a->Schedule->Bytes;
  }
  out->Limit = a->Limit;
  out->Maximum = a->Maximum;
  out->Count = a->Count;
}

u8 Sig_EnumInstallations(i32 id, SignalInstallationData* out, u32* outId) {
  static const SignalInstallation* cursor;
  const SignalInstallation* a;
  // id -1 starts at the first installation by name, -2 continues after the previous result, and
  // any other value looks up that id and makes it the new cursor.
  if (id == -1) a = s_installations;
  else if (id == -2) a = cursor ? cursor->Next : nullptr;
  else a = Sig_FindInstallation(u32(id));
  // A cursor whose record was deleted must not be followed: it is checked
  // against the list.
  if (id == -2 && cursor) {
    const SignalInstallation* p = s_installations;
    while (p && p != cursor) p = p->Next;
    if (!p) a = nullptr;
  }
  cursor = a;
  // 0 when nothing is found, otherwise the installation's state.
  if (!a) return 0;
  if (out) Sig_FillInstallationData(a, out);
  if (outId) *outId = a->Id;
  return a->State;
}

// 1 when the element names the installation in its tokens, either list (by
// absolute value), or through its linked element's tokens.
static int Sig_TokensName(const SignalElement* e, u32 id) {
  for (i32 i = 0; i < e->TokenCount; ++i)
    if (e->Tokens[i] == id) return 1;
  return 0;
}

static int Sig_ListsName(const SignalElement* e, u32 id) {
  for (i32 i = 0; i < e->List1Count; ++i)
    if (u32(e->List1[i] < 0 ? -e->List1[i] : e->List1[i]) == id) return 1;
  for (i32 i = 0; i < e->List2Count; ++i)
    if (u32(e->List2[i] < 0 ? -e->List2[i] : e->List2[i]) == id) return 1;
  return 0;
}

static int Sig_ElementRefers(const SignalElement* e, u32 id) {
  return Sig_TokensName(e, id) || Sig_ListsName(e, id) || (e->Linked && Sig_TokensName(e->Linked, id));
}

u32 Sig_EnumElements(u32 id, i32* x, i32* y, i32* level, const SignalElement** out) {
  static const SignalElement* cursor;
  const SignalElement* e = s_elements;
  // With *x other than -1 and a cursor set, the walk resumes after the cursor, and it ends with 0
  // when the cursor's record is gone. With *x of -1 it starts at the first name. id 0 matches
  // every element.
  if (*x != -1 && cursor) {
    const SignalElement* p = s_elements;
    while (p && p != cursor) p = p->Next;
    e = p ? p->Next : nullptr;
  }
  for (; e; e = e->Next)
    if (id == 0 || Sig_ElementRefers(e, id)) break;
  cursor = e;
  if (!e) return 0;
  *x = e->X;
  if (y) *y = e->Y;
  if (level) *level = e->Level;
  if (out) *out = e;
  return e->Id;
}

int Sig_GetElementData(i32 x, i32 y, i32 level, SignalElementData* out) {
  // The element that is not ten-state is tried first on the cell.
  const SignalElement* e = Sig_FindElementAt(x, y, level, 0);
  if (!e) e = Sig_FindElementAt(x, y, level, 1);
  if (!e) return 1;
  std::memset(out, 0, sizeof *out);
  out->List2Count = e->List2Count;
  std::memcpy(out->List2, e->List2, sizeof out->List2);
  out->List1Count = e->List1Count;
  std::memcpy(out->List1, e->List1, sizeof out->List1);
  out->ExtraValue = e->ExtraValue;
  out->Value = e->Value;
  out->LinkedId = e->LinkedId;
  std::memcpy(out->Tokens, e->Tokens, sizeof out->Tokens);
  out->TokenCount = e->TokenCount;
  out->PairCount = e->PairCount;
  // Pairs and Rules point at the element's own blocks, not copies; they hold only until the
  // element's rules or pairs are set again.
  out->Pairs = e->Pairs;
  out->RuleCount = e->RuleCount;
  out->Rules = e->Rules;
  out->Delay = e->Delay1;
  out->Flags = e->Flags;
  out->Type = e->Type;
  out->State = e->State;
  Sig_CopyName(out->Name, e->Name);
  out->Id = e->Id;
  return 0;
}

u8 Sig_GetInstallationName(u32 id, wch* buffer) {
  const SignalInstallation* a = Sig_FindInstallation(id);
  if (!a) {
    if (buffer) buffer[0] = 0;
    return 0;
  }
  if (buffer) Sig_CopyName(buffer, a->Name);
  return a->State;
}

u8 Sig_GetInstallationState(u32 id) {
  const SignalInstallation* a = Sig_FindInstallation(id);
  return a ? a->State : 0;
}

int Sig_GetElementName(u32 id, wch* buffer) {
  const SignalElement* e = Sig_FindElementById(id);
  if (!e) return 1;
  Sig_CopyName(buffer, e->Name);
  return 0;
}

int Sig_GetElementPosById(u32 id, i32* x, i32* y, i32* level) {
  const SignalElement* e = Sig_FindElementById(id);
  if (!e) return 1;
  if (x) *x = e->X;
  if (y) *y = e->Y;
  if (level) *level = e->Level;
  return 0;
}

u32 Sig_PrevInstallationId(u32 id) {
  const SignalInstallation* prev = nullptr;
  for (const SignalInstallation* a = s_installations; a; prev = a, a = a->Next)
    if (a->Id == id) return prev ? prev->Id : 0;
  return 0;
}

u32 Sig_GetElementField(i32 x, i32 y, i32 level) {
  // Only the ten-state hash is searched; 6 comes back when no such element is on the cell.
  const SignalElement* e = Sig_FindElementAt(x, y, level, 1);
  return e ? e->State : 6;
}

int Sig_SetElementState(i32 x, i32 y, i32 level, u32 state) {
  SignalElement* e = Sig_FindElementAt(x, y, level, 0);
  if (!e) e = Sig_FindElementAt(x, y, level, 1);
  if (!e) return 1;
  e->State = state;
  return 0;
}

u32 Sig_CountInstallationUsers(u32 id, u32* type10Users) {
  u32 n = 0, n10 = 0;
  for (const SignalElement* e = s_elements; e; e = e->Next) {
    // An element counts when its tokens, either list or its linked element's tokens name the id.
    // Ten-state elements go to *type10Users, those from main to crossing go to the result, and
    // others go to neither.
    if (!Sig_ElementRefers(e, id)) continue;
    if (e->Type == SIG_TYPE_TEN_STATE) n10++;
    else if (e->Type >= SIG_TYPE_MAIN && e->Type <= SIG_TYPE_CROSSING) n++;
  }
  if (type10Users) *type10Users = n10;
  return n;
}

u32 Sig_InstallationFreeCount(u32 id, u32* type10Users) { return Sig_CountInstallationUsers(id, type10Users); }

u32 Sig_ReferringElementCount(u32 id, u32* type10Users, int dependentsFlag) {
  const SignalInstallation* a = Sig_FindInstallation(id);
  if (type10Users) *type10Users = 0;
  if (!a) return 0;
  // With dependentsFlag set, any dependent answers 1 at once, without counting.
  if (dependentsFlag && a->DependentCount > 0) return 1;
  return Sig_CountInstallationUsers(id, type10Users);
}

u32 Sig_CountInstallationElements(u32 id) {
  u32 n = 0;
  for (const SignalElement* e = s_elements; e; e = e->Next)
    if ((e->Type == SIG_TYPE_DISTANT || e->Type == SIG_TYPE_COMBINED) && e->LinkedId == id) n++;
  return n;
}

// The spin of both name lists: the records in name order as an array walk.
template <class R>
static int Sig_Spin(R* first, u32 count, const wch* name, wch* field, i32 n) {
  // Returns 1 when the list is empty. A name not on the list gives the first name; otherwise the
  // step n wraps both ways. With 5 records, the name at index 1 and n = -3, ((1 - 3) % 5 + 5) % 5
  // = 3 gives the fourth name.
  if (!first || count == 0) return 1;
  i32 index = -1, i = 0;
  for (R* r = first; r; r = r->Next, ++i)
    if (Sig_CompareNames(r->Name, name) == 0) {
      index = i;
      break;
    }
  R* r = first;
  if (index >= 0) {
    const i64 target = ((i64(index) + n) % i64(count) + count) % i64(count);
    for (i64 k = 0; k < target && r->Next; ++k) r = r->Next;
  }
  Sig_CopyName(field, r->Name);
  return 0;
}

int Sig_SpinInstallationName(const wch* name, wch* field, i32 n) {
  return Sig_Spin(s_installations, s_installationCount, name, field, n);
}

int Sig_SpinElementName(const wch* name, wch* field, i32 n) {
  return Sig_Spin(s_elements, s_elementCount, name, field, n);
}

// ---------------------------------------------------------------- resolution and dependents

static SignalInstallation* Sig_ResolveId(i32 id) {
  // Signed list entries resolve by absolute value; 0 and ids above SIG_ID_MAX resolve to null.
  const u32 a = u32(id < 0 ? -id : id);
  return (a >= 1 && a <= SIG_ID_MAX) ? Sig_FindInstallation(a) : nullptr;
}

static void Sig_ResolveOne(SignalElement* e) {
  // A token outside 1..SIG_ID_MAX gets a null operand.
  for (i32 i = 0; i < e->TokenCount; ++i)
    e->Operands[i] = (e->Tokens[i] >= 1 && e->Tokens[i] <= SIG_ID_MAX) ? Sig_FindInstallation(e->Tokens[i]) : nullptr;
  for (i32 i = 0; i < e->List1Count; ++i) e->List1Inst[i] = Sig_ResolveId(e->List1[i]);
  for (i32 i = 0; i < e->List2Count; ++i) e->List2Inst[i] = Sig_ResolveId(e->List2[i]);
  // Only distant and combined elements keep a link. An id whose element is not found is cleared,
  // so links must be resolved after every element is in the store.
  e->Linked = nullptr;
  if ((e->Type == SIG_TYPE_DISTANT || e->Type == SIG_TYPE_COMBINED) && e->LinkedId)
    e->Linked = Sig_FindElementById(e->LinkedId);
  if (!e->Linked) e->LinkedId = 0;
}

void Sig_ResolveRefs(SignalElement* e) {
  if (e) {
    Sig_ResolveOne(e);
    return;
  }
  for (SignalElement* p = s_elements; p; p = p->Next) Sig_ResolveOne(p);
}

static int Sig_RebuildOne(SignalInstallation* a) {
  // Two passes over the elements: the first counts the dependents, the second fills the block in
  // name order.
  u32 n = 0;
  for (SignalElement* e = s_elements; e; e = e->Next)
    if (Sig_TokensName(e, a->Id) || (e->Linked && Sig_TokensName(e->Linked, a->Id))) n++;
  // With no dependents the block is freed.
  if (n == 0) {
    if (a->Dependents) Heap_Free(a->Dependents);
    a->Dependents = nullptr;
    a->DependentCount = a->DependentRoom = 0;
    return 0;
  }
  // The block only grows. When a larger one cannot be had, the old block is kept, the count
  // becomes 0, and 1 reports the failure.
  if (n > a->DependentRoom) {
    SignalElement** block = static_cast<SignalElement**>(Heap_Alloc(n * u32(sizeof(SignalElement*))));
    if (!block) {
      a->DependentCount = 0;
      return 1;
    }
    if (a->Dependents) Heap_Free(a->Dependents);
    a->Dependents = block;
    a->DependentRoom = n;
  }
  u32 k = 0;
  for (SignalElement* e = s_elements; e; e = e->Next)
    if (Sig_TokensName(e, a->Id) || (e->Linked && Sig_TokensName(e->Linked, a->Id))) a->Dependents[k++] = e;
  a->DependentCount = k;
  return 0;
}

int Sig_RebuildDependents(SignalInstallation* inst) {
  if (inst) return Sig_RebuildOne(inst);
  // Every installation is rebuilt even after a failure; the result is 1 when any rebuild failed.
  int failed = 0;
  for (SignalInstallation* a = s_installations; a; a = a->Next) failed |= Sig_RebuildOne(a);
  return failed;
}

// Dependents of every installation the element names directly or through
// its linked element.
static void Sig_RebuildNamedBy(const SignalElement* e) {
  if (!e) return;
  for (i32 i = 0; i < e->TokenCount; ++i)
    if (e->Operands[i]) Sig_RebuildOne(e->Operands[i]);
  if (e->Linked)
    for (i32 i = 0; i < e->Linked->TokenCount; ++i)
      if (e->Linked->Operands[i]) Sig_RebuildOne(e->Linked->Operands[i]);
}

// ---------------------------------------------------------------- installations

u32 Sig_CreateInstallation(u32 id) {
  // A given id that is used or above SIG_ID_MAX, no free id, or no memory gives 0; otherwise the
  // new id is returned.
  if (id == 0) id = Sig_NextFreeId();
  if (id == 0 || id > SIG_ID_MAX || Sig_IdUsed(id)) return 0;
  SignalInstallation* a = static_cast<SignalInstallation*>(Heap_Alloc(sizeof(SignalInstallation)));
  if (!a) return 0;
  std::memset(a, 0, sizeof *a);
  a->Id = id;
  // A new installation is free, with limit and maximum 1 and count 0.
  a->State = SIG_FREE;
  a->Maximum = 1;
  a->Limit = 1;
  Sig_LinkInstallation(a);
  s_installationCount++;
  return id;
}

int Sig_SetInstallation(u32 id, const SignalInstallationData* d) {
  // Every check comes before anything is allocated or changed, so the results 2..15 leave the
  // store as it was.
  if (id < 1 || id > SIG_ID_MAX) return 2;
  SignalInstallation* a = Sig_FindInstallation(id);
  // Names stay unique for new installations too, since every lookup by name
  // takes the first.
  const i32 other = Sig_FindByName(d->Name);
  // 3 means another installation has the name; 4 means an element has it.
  if (other > 0 && u32(other) != id) return 3;
  if (other < 0) return 4;
  if (Sig_NameRefused(d->Name)) return 5;
  if (d->Maximum < 1) return 11;
  if (d->Limit < 1) return 12;
  // For example, with maximum 3 and limit 2, counts 0..3 pass, while a limit of 4 gives 14 and a
  // count of 4 gives 13.
  if (d->Count > d->Maximum || d->Count < 0) return 13;
  if (d->Limit > d->Maximum) return 14;
  const int hasSchedule = d->Schedule && d->ScheduleBytes > 0;
  // A schedule must end in a 0 byte. The copied text has its last unit set to 0, whatever it held.
  if (d->TextLength < 0 || d->TextLength > i32(SIG_TEXT_MAX) || (d->TextLength > 0 && !d->Text) ||
      d->ScheduleBytes < 0 || (hasSchedule && d->Schedule[d->ScheduleBytes - 1] != 0))
    return 15;
  if (!a) {
    if (!Sig_CreateInstallation(id)) return 1;
    a = Sig_FindInstallation(id);
  }
  SignalSchedule* schedule = nullptr;
  wch* text = nullptr;
  if (hasSchedule) {
    // The schedule bytes follow the header in one block.
    schedule = static_cast<SignalSchedule*>(Heap_Alloc(u32(sizeof(SignalSchedule)) + u32(d->ScheduleBytes)));
    if (!schedule) return 1;
    schedule->Kind = d->Kind;
    schedule->ByteCount = u32(d->ScheduleBytes);
    schedule->Duration = d->Duration;
    schedule->Next = 0;
    std::memcpy(schedule->Bytes, d->Schedule, u32(d->ScheduleBytes));
  }
  if (d->TextLength > 0) {
    text = static_cast<wch*>(Heap_Alloc(u32(d->TextLength) * 2));
    if (!text) {
      if (schedule) Heap_Free(schedule);
      return 1;
    }
    std::memcpy(text, d->Text, u32(d->TextLength) * 2);
    text[d->TextLength - 1] = 0;
  }
  // The record is unlinked before its name and schedule change and relinked afterwards, so it
  // lands at its new name position and gets a fresh next switching time.
  Sig_UnlinkInstallation(a);
  // Flag bit 0 follows whether a schedule is kept, whatever the caller passed.
  a->Flags = u8(hasSchedule ? (d->Flags | 1) : (d->Flags & ~1u));
  a->Maximum = d->Maximum;
  a->Limit = d->Limit;
  a->Count = d->Count;
  if (a->Schedule) Heap_Free(a->Schedule);
  a->Schedule = schedule;
  if (a->Text) Heap_Free(a->Text);
  a->Text = text;
  a->TextLength = text ? d->TextLength : 0;
  Sig_CopyName(a->Name, d->Name);
  Sig_LinkInstallation(a);
  // The state comes from the counts: with limit 2, count 2 is occupied and count 1 is free.
  Sig_SetInstallationState(a, a->Count >= a->Limit ? SIG_OCCUPIED : SIG_FREE);
  Lay_MarkModified();
  return 0;
}

int Sig_DeleteInstallation(u32 id) {
  SignalInstallation* a = Sig_FindInstallation(id);
  if (!a) return 1;
  // Deletion is refused with 2 while any element's tokens or the operation/pts store use the
  // installation. Mentions in element lists do not block it; they are dropped below.
  for (const SignalElement* e = s_elements; e; e = e->Next)
    if (Sig_TokensName(e, id)) return 2;
  if (Pts_CountInstallationUse(id) > 0) return 2;
  // The record is unlinked before the ids are replaced, so the resolve inside
  // Sig_ReplaceIdInElements finds no record for the id and nulls every pointer to it.
  Sig_UnlinkInstallation(a);
  s_installationCount--;
  Sig_FreeInstallation(a);
  Sig_ReplaceIdInElements(id, 0);
  Dep_OnElementDeleted(id);
  Pts_OnInstallationDeleted(id);
  Lay_MarkModified();
  return 0;
}

static i32 Sig_ReplaceInList(i32* list, i32 count, u32 oldId, u32 newId) {
  // Replaces oldId and -oldId, keeping the sign, and compacts the list. With newId 0 the matching
  // entries become 0 and are dropped, as is any 0 already present. {5, -3, 7} with 3 -> 0 gives
  // {5, 7} and count 2; with 3 -> 9 it gives {5, -9, 7}.
  i32 k = 0;
  for (i32 i = 0; i < count; ++i) {
    i32 v = list[i];
    if (v == i32(oldId)) v = i32(newId);
    else if (v == -i32(oldId)) v = -i32(newId);
    if (v == 0 && newId == 0) continue;
    list[k++] = v;
  }
  return k;
}

void Sig_ReplaceIdInElements(u32 oldId, u32 newId) {
  for (SignalElement* e = s_elements; e; e = e->Next) {
    // Tokens are replaced in place without compaction, so a token replaced by 0 stays in place.
    for (i32 i = 0; i < e->TokenCount; ++i)
      if (e->Tokens[i] == oldId) e->Tokens[i] = newId;
    e->List1Count = Sig_ReplaceInList(e->List1, e->List1Count, oldId, newId);
    e->List2Count = Sig_ReplaceInList(e->List2, e->List2Count, oldId, newId);
  }
  // Pointers follow the ids. References resolve first because the dependents rebuild reads each
  // element's resolved link.
  Sig_ResolveRefs(nullptr);
  Sig_RebuildDependents(nullptr);
}

// ---------------------------------------------------------------- elements

int Sig_CreateElement(i32 x, i32 y, i32 level, u32 state, u32 code) {
  const u32 type = Sig_ShapeTypeRange(code, nullptr, nullptr);
  // 3 means the code shows no signal, 4 that the cell already holds an element in either store,
  // and 2 that no id or no memory was available.
  if (type == SIG_TYPE_NONE) return 3;
  // The layout file stores no type: the reader takes every element's type
  // from the one code of its cell, so a second element on a cell would come
  // back of the first one's type and be dropped. It is refused here instead.
  if (Sig_FindElementAt(x, y, level, 0) || Sig_FindElementAt(x, y, level, 1)) return 4;
  const u32 id = Sig_NextFreeId();
  if (!id) return 2;
  SignalElement* e = static_cast<SignalElement*>(Heap_Alloc(sizeof(SignalElement)));
  if (!e) return 2;
  std::memset(e, 0, sizeof *e);
  e->X = x;
  e->Y = y;
  e->Level = level;
  e->State = state;
  e->Type = type;
  e->Id = id;
  // Both switching times start empty.
  e->Switch1.Hour = e->Switch2.Hour = SIG_HOUR_NONE;
  Sig_LinkElementHashes(e);
  Sig_LinkElementByName(e);
  s_elementCount++;
  return 0;
}

// Adds a stored element read from a file or pasted: the record is linked
// as it is (the loader resolves everything at the end).
SignalElement* Sig_AddLoadedElement(const SignalElement* src) {
  SignalElement* e = static_cast<SignalElement*>(Heap_Alloc(sizeof(SignalElement)));
  if (!e) return nullptr;
  *e = *src;
  // The copied list pointers belong to the source and are cleared before the record joins this
  // store's lists.
  e->Next = e->NextDelayed = e->PosNext = e->IdNext = e->NextBlink = nullptr;
  e->OnBlinkList = 0;
  Sig_LinkElementHashes(e);
  Sig_LinkElementByName(e);
  if (e->Flags & SIG_F_DELAYED) {
    e->NextDelayed = s_delayed;
    s_delayed = e;
  }
  s_elementCount++;
  return e;
}

// Links a loaded installation (state recomputed, schedule linked).
void Sig_AddLoadedInstallation(SignalInstallation* a) {
  // The state is not taken from the record: a count below the limit is free, otherwise occupied.
  // Linking computes the first switching time of its schedule.
  a->State = a->Count < a->Limit ? SIG_FREE : SIG_OCCUPIED;
  Sig_LinkInstallation(a);
  s_installationCount++;
}

void Sig_RenumberElement(SignalElement* e, u32 newId) {
  // Only the id hash depends on the id; the element keeps its name position.
  Sig_UnlinkElementHashes(e);
  e->Id = newId;
  Sig_LinkElementHashes(e);
}

void Sig_RenumberInstallation(SignalInstallation* a, u32 newId) {
  // Relinking also puts the installation back on the scheduled list with a fresh switching time.
  Sig_UnlinkInstallation(a);
  a->Id = newId;
  Sig_LinkInstallation(a);
}

static u32* Sig_CopyWords(const u32* src, i32 n) {
  // Null or no words give null, the same as a failed allocation; callers tell the two apart by
  // their own counts.
  if (!src || n <= 0) return nullptr;
  u32* block = static_cast<u32*>(Heap_Alloc(u32(n) * 4));
  if (block) std::memcpy(block, src, u32(n) * 4);
  return block;
}

int Sig_SetElement(i32 x, i32 y, i32 level, const SignalElementData* d) {
  // The element is looked up in the store its new type names: a ten-state type finds only a
  // ten-state element, and any other type finds only an element of the other store.
  SignalElement* e = Sig_FindElementAt(x, y, level, d->Type == SIG_TYPE_TEN_STATE);
  if (!e) return 1;
  if (Sig_NameRefused(d->Name)) return 5;
  // Rules are kept only with flag bits 0-1 and pairs only with bits 2-3. Both are copied before
  // anything changes, so a result of 2 leaves the element as it was.
  const int wantRules = (d->Flags & 3) && d->RuleCount > 0 && d->Rules;
  const int wantPairs = (d->Flags & 12) && d->PairCount > 0 && d->Pairs;
  u32* rules = wantRules ? Sig_CopyWords(d->Rules, d->RuleCount) : nullptr;
  u32* pairs = wantPairs ? Sig_CopyWords(d->Pairs, d->PairCount) : nullptr;
  if ((wantRules && !rules) || (wantPairs && !pairs)) {
    if (rules) Heap_Free(rules);
    if (pairs) Heap_Free(pairs);
    return 2;
  }
  // The installations named before lose this element as a dependent after
  // the change: they are rebuilt together with the new ones.
  SignalInstallation* before[SIG_TOKENS_MAX * 2];
  u32 nBefore = 0;
  for (i32 i = 0; i < e->TokenCount; ++i)
    if (e->Operands[i]) before[nBefore++] = e->Operands[i];
  if (e->Linked)
    for (i32 i = 0; i < e->Linked->TokenCount; ++i)
      if (e->Linked->Operands[i]) before[nBefore++] = e->Linked->Operands[i];

  if (e->Rules) Heap_Free(e->Rules);
  if (e->Pairs) Heap_Free(e->Pairs);
  e->Rules = rules;
  e->RuleCount = rules ? d->RuleCount : 0;
  e->Pairs = pairs;
  e->PairCount = pairs ? d->PairCount : 0;
  // Each count is clamped to 0..the list maximum; for example, a count of -2 keeps no entries.
  e->List1Count = d->List1Count < 0 ? 0 : d->List1Count > i32(SIG_LIST_MAX) ? i32(SIG_LIST_MAX) : d->List1Count;
  std::memcpy(e->List1, d->List1, u32(e->List1Count) * 4);
  e->List2Count = d->List2Count < 0 ? 0 : d->List2Count > i32(SIG_LIST_MAX) ? i32(SIG_LIST_MAX) : d->List2Count;
  std::memcpy(e->List2, d->List2, u32(e->List2Count) * 4);
  e->TokenCount =
      d->TokenCount < 0 ? 0 : d->TokenCount > i32(SIG_TOKENS_MAX) ? i32(SIG_TOKENS_MAX) : d->TokenCount;
  std::memcpy(e->Tokens, d->Tokens, u32(e->TokenCount) * 4);
  e->ExtraValue = (d->Flags & SIG_F_EXTRA) ? d->ExtraValue : 0;
  e->Value = d->Value;
  e->LinkedId = d->LinkedId;
  e->PasteLinkId = d->PasteLinkId;
  e->PasteId = d->PasteId;
  // Both delay counters and both switching times restart from the new settings.
  e->Delay1 = e->Delay2 = d->Delay;
  e->Switch1.Hour = e->Switch2.Hour = SIG_HOUR_NONE;
  e->Amount1 = e->Amount2 = 0;
  const u32 oldFlags = e->Flags;
  e->Flags = d->Flags;
  // The delayed list changes only when the flag changes, so the element is not linked onto it a
  // second time.
  if ((oldFlags ^ e->Flags) & SIG_F_DELAYED) {
    Sig_UnlinkDelayed(e);
    if (e->Flags & SIG_F_DELAYED) {
      e->NextDelayed = s_delayed;
      s_delayed = e;
    }
  }
  // A tile of another signal type placed over the cell keeps the element
  // and its id: it takes the new type now, before its link is resolved, so
  // it shows and keeps what the new type does (a ten-state element has a
  // store of its own and keeps its type).
  if (e->Type != SIG_TYPE_TEN_STATE && d->Type >= SIG_TYPE_MAIN && d->Type <= SIG_TYPE_CROSSING) e->Type = d->Type;
  // The name may have changed, so the element is re-sorted.
  Sig_UnlinkElementByName(e);
  Sig_CopyName(e->Name, d->Name);
  Sig_LinkElementByName(e);
  // Resolving comes before rebuilding because the rebuild reads the new link. The old operands,
  // the new operands and the installations reached through elements linked to this one are
  // rebuilt, so each drops or gains this element.
  Sig_ResolveRefs(e);
  for (u32 i = 0; i < nBefore; ++i) Sig_RebuildOne(before[i]);
  Sig_RebuildNamedBy(e);
  // Elements linked to this one depend through it too.
  for (SignalElement* p = s_elements; p; p = p->Next)
    if (p->Linked == e) Sig_RebuildNamedBy(p);
  // The aspects are updated last, from the resolved references.
  Sig_UpdateAspect(e);
  Sig_UpdateLinkedAspects(e);
  Lay_MarkModified();
  return 0;
}

static void Sig_RemoveElement(SignalElement* e) {
  // The element leaves every list, and freeing is left to the caller. Other elements lose their
  // link to it, whether it is held by pointer or by id.
  Sig_UnlinkElementHashes(e);
  Sig_UnlinkElementByName(e);
  Sig_UnlinkDelayed(e);
  Sig_UnlinkBlink(e);
  s_elementCount--;
  for (SignalElement* p = s_elements; p; p = p->Next)
    if (p->Linked == e || p->LinkedId == e->Id) {
      p->Linked = nullptr;
      p->LinkedId = 0;
    }
}

int Sig_DeleteElementAt(i32 x, i32 y, i32 level) {
  // The tile being overwritten is the one its code shows: that element goes
  // first; a cell whose code shows no element of the store gives up its
  // element of types 1-4 before a type-10 one. Any other element stays.
  u32 code = Grid_GetCellChecked(x, y, level);
  // A cell showing a train marker is judged by the train graphic under it.
  if (Cell_IsTrainMarker(code)) code = Trn_GetCellGraphic(x, y, level, u16(code));
  const u32 shown = Sig_ShapeTypeRange(Cell_Normalised(code), nullptr, nullptr);
  SignalElement* e = Sig_FindElementAt(x, y, level, shown == SIG_TYPE_TEN_STATE);
  if (!e) e = Sig_FindElementAt(x, y, level, shown != SIG_TYPE_TEN_STATE);
  if (!e) return 1;
  Sig_RemoveElement(e);
  Sig_FreeElement(e);
  // Dependents are rebuilt for every installation, since the freed element may be in any of their
  // blocks.
  Sig_RebuildDependents(nullptr);
  return 0;
}

// ---------------------------------------------------------------- region hooks

// Elements inside a box, collected first, since moving one rehashes it.
static u32 Sig_CollectInBox(SignalElement** out, u32 room, i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2) {
  const RegionBox box = Reg_Normalise(x1, y1, level1, x2, y2, level2);
  u32 n = 0;
  // Collection stops at room, which is at least the element count.
  for (SignalElement* e = s_elements; e && n < room; e = e->Next)
    if (Reg_Contains(&box, e->X, e->Y, e->Level)) out[n++] = e;
  return n;
}

static SignalElement** Sig_BoxBuffer(u32* room) {
  *room = s_elementCount ? s_elementCount : 1;
  return static_cast<SignalElement**>(Heap_Alloc(*room * u32(sizeof(SignalElement*))));
}

void Sig_MoveBlock(i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2, i32 dx, i32 dy, i32 dz) {
  u32 room = 0;
  SignalElement** list = Sig_BoxBuffer(&room);
  if (!list) return;
  const u32 n = Sig_CollectInBox(list, room, x1, y1, level1, x2, y2, level2);
  // Each element leaves its position bucket before X changes, since the bucket is chosen by X.
  for (u32 i = 0; i < n; ++i) {
    Sig_UnlinkElementHashes(list[i]);
    list[i]->X += dx;
    list[i]->Y += dy;
    list[i]->Level += dz;
    Sig_LinkElementHashes(list[i]);
  }
  Heap_Free(list);
}

void Sig_ScaleBlock(i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2, i32 originX, i32 originY, i32 denY,
                    i32 numY, i32 denX, i32 numX) {
  u32 room = 0;
  SignalElement** list = Sig_BoxBuffer(&room);
  if (!list) return;
  const u32 n = Sig_CollectInBox(list, room, x1, y1, level1, x2, y2, level2);
  for (u32 i = 0; i < n; ++i) {
    SignalElement* e = list[i];
    i32 nx = e->X, ny = e->Y;
    // The new position comes back in nx and ny; the level stays.
    Trn_ScaleRegionPos(originX, originY, e->X, &ny, &nx, denY, numY, denX, numX, e->Level, e->Y);
    Sig_UnlinkElementHashes(e);
    e->X = nx;
    e->Y = ny;
    Sig_LinkElementHashes(e);
  }
  Heap_Free(list);
}

static void Sig_DeleteInBox(i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2) {
  u32 room = 0;
  SignalElement** list = Sig_BoxBuffer(&room);
  if (!list) return;
  const u32 n = Sig_CollectInBox(list, room, x1, y1, level1, x2, y2, level2);
  // All elements are taken off the lists before any is freed. References and dependents are
  // rebuilt once, and only when something was removed.
  for (u32 i = 0; i < n; ++i) Sig_RemoveElement(list[i]);
  for (u32 i = 0; i < n; ++i) Sig_FreeElement(list[i]);
  Heap_Free(list);
  if (n) {
    Sig_ResolveRefs(nullptr);
    Sig_RebuildDependents(nullptr);
  }
}

// ---------------------------------------------------------------- line and depot hooks

void Sig_OnLineDeleted(u32 lineId) {
  for (SignalElement* e = s_elements; e; e = e->Next) {
    if (!e->Rules) continue;
    // An element left without rules also loses its rules flag.
    e->RuleCount = Lin_ListRemove(e->Rules, e->RuleCount, lineId, 0);
    if (e->RuleCount <= 0) {
      Heap_Free(e->Rules);
      e->Rules = nullptr;
      e->RuleCount = 0;
      e->Flags &= ~SIG_F_RULES;
    }
  }
}

int Sig_OnLineCopied(u32 oldId, u32 newId) {
  int failed = 0;
  // One static buffer of LINE_LIST_MAX words takes each grown list, which is copied out before the
  // next element.
  static u32 grown[LINE_LIST_MAX];
  for (SignalElement* e = s_elements; e; e = e->Next) {
    if (!e->Rules || !Lin_ListContains(e->Rules, e->RuleCount, oldId)) continue;
    i32 n = 0;
    // Results -2 and -3 count as failures, but the element is still handled; a list that did not
    // grow keeps its block.
    const int r = Lin_ListAddBeside(e->Rules, e->RuleCount, grown, &n, newId, oldId);
    if (r == -2 || r == -3) failed = 1;
    if (n <= e->RuleCount) continue;
    u32* block = Sig_CopyWords(grown, n);
    if (!block) {
      failed = 1;
      continue;
    }
    Heap_Free(e->Rules);
    e->Rules = block;
    e->RuleCount = n;
  }
  return failed;
}

int Sig_FindElementInRect(u32 lineId, i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2, i32* x, i32* y,
                          i32* level, wch* name, u32* type) {
  static const SignalElement* cursor;
  const RegionBox box = Reg_Normalise(x1, y1, level1, x2, y2, level2);
  const SignalElement* e = s_elements;
  // With *x of -1 and a cursor set, the walk resumes after the previous result and ends with 0
  // when that record is gone; any other *x starts at the first name. Only elements whose rules
  // hold the line and that lie in the box are found.
  if (*x == -1 && cursor) {
    const SignalElement* p = s_elements;
    while (p && p != cursor) p = p->Next;
    e = p ? p->Next : nullptr;
  }
  for (; e; e = e->Next)
    if (e->Rules && Lin_ListContains(e->Rules, e->RuleCount, lineId) &&
        Reg_Contains(&box, e->X, e->Y, e->Level))
      break;
  cursor = e;
  if (!e) return 0;
  *x = e->X;
  if (y) *y = e->Y;
  if (level) *level = e->Level;
  if (name) Sig_CopyName(name, e->Name);
  if (type) *type = e->Type;
  return 1;
}

void Sig_OnDepotPlaceDeleted(u32 depot, u32 place) {
  for (SignalElement* e = s_elements; e; e = e->Next) {
    if (!e->Pairs) continue;
    e->PairCount = Lin_PairListRemove(e->Pairs, e->PairCount, depot, place);
    // An element left with no pairs also loses its places flag.
    if (e->PairCount <= 0) {
      Heap_Free(e->Pairs);
      e->Pairs = nullptr;
      e->PairCount = 0;
      e->Flags &= ~SIG_F_PLACES;
    }
  }
}

void Sig_OnDepotPlaceStored(u32 depot, u32 place, u32 newPlace) {
  // Pairs are depot and place words. Bit 15 of the place word is kept while the low 15 bits are
  // compared and replaced: (4, 0x8007) with place 7 and new place 9 becomes (4, 0x8009).
  for (SignalElement* e = s_elements; e; e = e->Next)
    for (i32 i = 0; e->Pairs && i + 1 < e->PairCount; i += 2)
      if (e->Pairs[i] == depot && (e->Pairs[i + 1] & 0x7FFF) == place)
        e->Pairs[i + 1] = (e->Pairs[i + 1] & 0x8000) | newPlace;
}

// ---------------------------------------------------------------- region operations

static int Sig_RegionMove(const RegionBox* b, i32 dx, i32 dy, i32 dl) {
  Sig_MoveBlock(b->x1, b->y1, b->level1, b->x2, b->y2, b->level2, dx, dy, dl);
  return 0;
}

static int Sig_RegionScale(const RegionBox* b, const RegionScale* k) {
  // The box's own first corner is the scaling origin.
  Sig_ScaleBlock(b->x1, b->y1, b->level1, b->x2, b->y2, b->level2, b->x1, b->y1, k->divY, k->mulY, k->divX, k->mulX);
  return 0;
}

static int Sig_RegionDelete(const RegionBox* b) {
  Sig_DeleteInBox(b->x1, b->y1, b->level1, b->x2, b->y2, b->level2);
  return 0;
}

const RegionOps* Sig_RegionOps(void) {
  // Only the move, scale and delete slots are set; the other three stay empty.
  static const RegionOps ops = {nullptr, 0, nullptr, Sig_RegionMove, Sig_RegionScale, Sig_RegionDelete};
  return &ops;
}

static i32 Sig_CountLineInBox(LineId id, i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2, int firstOnly) {
  // x starts at 0 so the first search begins at the first name, and x = -1 then resumes after each
  // find. With firstOnly the count stops at 1.
  i32 n = 0, x = 0, y, level;
  wch name[SIG_NAME_UNITS];
  u32 type;
  while (Sig_FindElementInRect(id, x1, y1, level1, x2, y2, level2, &x, &y, &level, name, &type)) {
    if (++n && firstOnly) break;
    x = -1;
  }
  return n;
}
// The line hooks pass the new id first, while Sig_OnLineCopied takes the old id first.
static int Sig_CopyLine(LineId newId, LineId fromId) { return Sig_OnLineCopied(fromId, newId); }

const LinModuleHooks* Sig_LineHooks(void) {
  static const LinModuleHooks lines = {Sig_CopyLine, Sig_OnLineDeleted, Sig_CountLineInBox};
  return &lines;
}

// ---------------------------------------------------------------- one store's box

void Sig_DeleteElementsInBox(i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2) {
  const RegionBox box = Reg_Normalise(x1, y1, level1, x2, y2, level2);
  // Deletion goes through the region layer with this store's operations, whose delete slot is
  // Sig_RegionDelete.
  Reg_DeleteWith(Sig_RegionOps(), &box);
}
