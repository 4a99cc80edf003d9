/*
 * Keeps the shunting points in one static point store. Each point is a ShuntPointRec followed, in
 * the same heap block, by the words of its four lists laid end to end, Count[0]..Count[3] long.
 * Lists 1 and 2 hold rules naming lines, and lists 3 and 4 hold depot and place pairs; the line
 * table reaches them through the hooks Rp_Init registers, and depot code through the
 * Rp_OnDepotPlace functions. An edit that changes a list's size allocates a new block and swaps it
 * in at the same list position, so pointers to the old record do not survive it. Clipboard,
 * section and text listing all walk the list in its order.
 */
#include "model/rngp.h"
#include "model/region.h"

#include "model/clkstate.h"
#include "model/grid.h"
#include "model/infp.h"
#include "model/layfile.h"
#include "model/layver.h"
#include "model/line.h"
#include "model/rule.h"
#include "platform/fio.h"
#include "platform/heap.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/print.h"
#include "platform/str.h"

enum : u32 { RP_TAG = 0x50474E52 };  // "RNGP"
enum : u16 { RP_TAG_OLD = 0x5052 };  // "RP"
enum : TextId { RP_TXT_COPY = 15720 };

static PointStore s_rp;
// Set by Rp_SetShowFlagged; while it is null, flagged points are hidden unless the caller forces.
static int (*s_showFlagged)(void);

// Null when the cell has no point; the cast holds because the head is the record's first member.
ShuntPointRec* Rp_At(i32 x, i32 y, i32 level) {
  return reinterpret_cast<ShuntPointRec*>(Pobj_Find(&s_rp, x, y, level));
}
static ShuntPointRec* Rp_Rec(PointHead* p) { return reinterpret_cast<ShuntPointRec*>(p); }
// The list words start right behind the fixed record, in the same allocation.
static u32* Rp_WordsOf(ShuntPointRec* p) { return reinterpret_cast<u32*>(p + 1); }
// The number of list words, which is also how many words the block holds behind the record.
static u32 Rp_Total(const ShuntPointRec* p) { return p->Count[0] + p->Count[1] + p->Count[2] + p->Count[3]; }

// A point names a line when list 1 or list 2 holds its id; the depot lists are not searched.
static int Rp_Names(const PointHead* h, u32 id) {
  const ShuntPointRec* p = reinterpret_cast<const ShuntPointRec*>(h);
  const u32* w = Rp_Words(p);
  return Lin_ListContains(w, i32(p->Count[0]), id) || Lin_ListContains(w + p->Count[0], i32(p->Count[1]), id);
}

static i32 Rp_CountLineInBox(LineId id, i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2, int firstOnly) {
  const PointLineSearch search = {id, x1, y1, level1, x2, y2, level2};
  return Pobj_CountNaming(&s_rp, Rp_Names, &search, firstOnly);
}

int Rp_Init(void) {
  Pobj_Reset(&s_rp);
  static const LinModuleHooks lines = {Rp_AddLineIdBeside, Rp_RemoveLineId, Rp_CountLineInBox};
  // From here on, line edits reach the shunting lists through these hooks.
  Lin_SetModuleHooks(LIN_MODULE_SHUNTING, &lines);
  return 0;
}
void Rp_Clear(void) { Pobj_FreeAll(&s_rp); }
void Rp_Free(void) { Rp_Clear(); }

u32 Rp_Count(u32* maximum) {
  if (maximum) *maximum = RP_MAX;
  return s_rp.Count;
}

const ShuntPointRec* Rp_Find(i32 x, i32 y, i32 level) { return Rp_At(x, y, level); }

void Rp_SetShowFlagged(int (*showFlagged)(void)) { s_showFlagged = showFlagged; }

// A new head, not linked.
static ShuntPointRec* Rp_MakeHead(i32 x, i32 y, i32 level, u32 kind, u32 dirMask, u32 type) {
  // No room for list words is allocated, and the record is zeroed so every count is 0; only the
  // two defaults below are set besides the caller's fields.
  ShuntPointRec* p = static_cast<ShuntPointRec*>(Heap_Alloc(sizeof(ShuntPointRec)));
  if (!p) return nullptr;
  *p = ShuntPointRec{};
  p->Head.X = x;
  p->Head.Y = y;
  p->Head.Level = level;
  p->Type = type;
  // Only 16 bits are kept, the width the section writes.
  p->DirMask = dirMask & 0xFFFF;
  p->Kind = kind;
  p->Value[1] = 30;
  p->Value[2] = 15;
  return p;
}

// Any point at the cell is replaced by a bare head, so its lists and values are dropped. The limit
// applies only to a new cell, as a replacement does not grow the store.
int Rp_Set(i32 x, i32 y, i32 level, u32 kind, u32 dirMask, u32 type) {
  ShuntPointRec* old = Rp_At(x, y, level);
  if (!old && s_rp.Count >= RP_MAX) return 1;
  ShuntPointRec* p = Rp_MakeHead(x, y, level, kind, dirMask, type);
  // The old point goes only once the new one exists.
  if (!p) return 1;
  if (old) {
    Pobj_Unlink(&s_rp, &old->Head);
    Heap_Free(old);
  }
  Pobj_Push(&s_rp, &p->Head);
  Lay_MarkModified();
  return 0;
}

int Rp_Edit(i32 x, i32 y, i32 level, const u32* words, u32 flags, u32 value3, u32 value4, u32 value5, u32 value2,
            u32 resultValue, u32 count4, u32 count3, u32 count2, u32 count1) {
  ShuntPointRec* old = Rp_At(x, y, level);
  if (!old) return 2;
  // Only refuse and take points carry lists; any other type answers 3.
  if (old->Type != RP_TYPE_REFUSE && old->Type != RP_TYPE_TAKE) return 3;
  // Summed in 64 bits so four large counts cannot wrap before the bound test; words may be null
  // only when every count is 0.
  const u64 total = u64(count1) + count2 + count3 + count4;
  if (total > 4 * u64(RULE_WORDS_MAX) || (total && !words)) return 1;
  ShuntPointRec* p = static_cast<ShuntPointRec*>(Heap_Alloc(u32(sizeof(ShuntPointRec) + total * 4)));
  if (!p) return 1;
  *p = *old;
  p->Flags = flags;
  p->ResultValue = resultValue;
  p->Value[0] = value2;
  p->Value[1] = value3;
  p->Value[2] = value4;
  p->Value[3] = value5;
  // The counts arrive last to first in the parameters: count1 belongs to list 1, and words must
  // hold list 1 first.
  p->Count[0] = count1;
  p->Count[1] = count2;
  p->Count[2] = count3;
  p->Count[3] = count4;
  for (u32 i = 0; i < u32(total); ++i) Rp_WordsOf(p)[i] = words[i];
  Pobj_Replace(&s_rp, &old->Head, &p->Head);
  Heap_Free(old);
  Lay_MarkModified();
  return 0;
}

// Answers 1 when a point was deleted and 0 when there was none; only a deletion marks the layout
// modified.
int Rp_Delete(i32 x, i32 y, i32 level) {
  ShuntPointRec* p = Rp_At(x, y, level);
  if (!p) return 0;
  Pobj_Unlink(&s_rp, &p->Head);
  Heap_Free(p);
  Lay_MarkModified();
  return 1;
}

u32 Rp_GetKind(i32 x, i32 y, i32 level, int force) {
  const ShuntPointRec* p = Rp_At(x, y, level);
  if (!p) return 0;
  // The real kind shows when the caller forces it or the hook answers nonzero.
  const int shown = force || (s_showFlagged && s_showFlagged());
  // Otherwise a flagged point reports 100 plus the lowest bit of its kind: kind 3 gives 101, kind
  // 4 gives 100.
  if (!shown && (p->Flags & RP_F_FLAGGED)) return 100 + (p->Kind & 1);
  return p->Kind;
}

int Rp_SetKind(i32 x, i32 y, i32 level, u32 kind) {
  ShuntPointRec* p = Rp_At(x, y, level);
  if (!p) return 1;
  // Set in place, without the modified mark.
  p->Kind = kind;
  return 0;
}

// The point the iteration returned last.
static const PointHead* s_rpIterated;

// An *x of -1 starts at the list's head, -2 goes on after the point returned last, and any other
// value looks up that cell, giving its flags and mask without moving the iteration. The answer is
// the point's type, or 0 when there is none; starting or stepping also writes the point's
// position.
u32 Rp_Iterate(i32* x, i32* y, i32* level, u32* flags, u32* dirMask) {
  const PointHead* h = nullptr;
  if (*x == -1) {
    h = s_rp.First;
  } else if (*x == -2) {
    // Only a point still in the list is walked on from.
    const PointHead* q = s_rp.First;
    while (q && q != s_rpIterated) q = q->Next;
    // A remembered point removed since is not found, and the iteration ends.
    h = q ? q->Next : nullptr;
  } else {
    h = Pobj_Find(&s_rp, *x, *y, *level);
    if (h) {
      const ShuntPointRec* p = reinterpret_cast<const ShuntPointRec*>(h);
      if (flags) *flags = p->Flags;
      if (dirMask) *dirMask = p->DirMask;
      return p->Type;
    }
    return 0;
  }
  s_rpIterated = h;
  if (!h) return 0;
  const ShuntPointRec* p = reinterpret_cast<const ShuntPointRec*>(h);
  *x = h->X;
  *y = h->Y;
  *level = h->Level;
  if (flags) *flags = p->Flags;
  if (dirMask) *dirMask = p->DirMask;
  return p->Type;
}

u32 Rp_GetList(i32 x, i32 y, i32 level, u32* value3, u32* value4, u32* value5, u32* value2, u32* resultValue,
               const u32** list, int listKind) {
  const ShuntPointRec* p = Rp_At(x, y, level);
  if (!p) return 0;
  if (value2) *value2 = p->Value[0];
  if (value3) *value3 = p->Value[1];
  if (value4) *value4 = p->Value[2];
  if (value5) *value5 = p->Value[3];
  if (resultValue) *resultValue = p->ResultValue;
  int index;
  // Selectors 1, 2, 4 and 5 pick lists 1 to 4; any other answers 0 after the values were written,
  // leaving *list unset.
  switch (listKind) {
    case 1: index = 0; break;
    case 2: index = 1; break;
    case 4: index = 2; break;
    case 5: index = 3; break;
    default: return 0;
  }
  u32 start = 0;
  // The list starts behind the earlier lists: selector 4 gives start Count[0]+Count[1].
  for (int i = 0; i < index; ++i) start += p->Count[i];
  if (list) *list = Rp_Words(p) + start;
  return p->Count[index];
}

int Rp_IsCode(u32 code, u32* low, u32* high) {
  // Shapes 192..199 only; classes 6..7 allow kind 0 alone, any other class 0..3.
  if (!Cell_HasShapeIn(code, 192, 199)) return 0;
  if (low) *low = 0;
  if (high) *high = Cell_ClassIn(code, 6, 7) ? 0 : 3;
  return 1;
}

// ---------------------------------------------------------------- depot and line hooks

void Rp_OnDepotPlaceDeleted(u32 depot, u32 place) {
  for (PointHead* h = s_rp.First; h; h = h->Next) {
    ShuntPointRec* p = Rp_Rec(h);
    // Points without depot lists are skipped.
    if (!p->Count[2] && !p->Count[3]) continue;
    u32* w = Rp_WordsOf(p) + p->Count[0] + p->Count[1];
    // Lin_PairListRemove answers the list's new length.
    const u32 n3 = u32(Lin_PairListRemove(w, i32(p->Count[2]), depot, place));
    // List 4 closes up behind list 3.
    for (u32 i = 0; i < p->Count[3]; ++i) w[n3 + i] = w[p->Count[2] + i];
    p->Count[2] = n3;
    // List 4, already moved behind the shortened list 3, loses its pairs in place; the block keeps
    // its size and the tail words stay unused.
    p->Count[3] = u32(Lin_PairListRemove(w + n3, i32(p->Count[3]), depot, place));
  }
}

void Rp_OnDepotPlaceStored(u32 depot, u32 oldPlace, u32 newPlace) {
  for (PointHead* h = s_rp.First; h; h = h->Next) {
    ShuntPointRec* p = Rp_Rec(h);
    u32* w = Rp_WordsOf(p) + p->Count[0] + p->Count[1];
    const u32 n = p->Count[2] + p->Count[3];
    // Lists 3 and 4 are walked as one run of depot and place pairs. Places compare on their low 15
    // bits, and the stored place keeps its bit 15: stored 0x8005 with old place 5 and new place 9
    // becomes 0x8009.
    for (u32 i = 0; i + 1 < n; i += 2)
      if (w[i] == depot && (w[i + 1] & 0x7FFF) == (oldPlace & 0x7FFF)) w[i + 1] = (w[i + 1] & 0x8000) | newPlace;
  }
}

// Takes id out of lists 1 and 2 of every point and closes the gaps so the four lists stay
// contiguous; no block is shrunk.
void Rp_RemoveLineId(u32 id) {
  for (PointHead* h = s_rp.First; h; h = h->Next) {
    ShuntPointRec* p = Rp_Rec(h);
    u32* w = Rp_WordsOf(p);
    const u32 total = Rp_Total(p);
    const u32 n1 = u32(Lin_ListRemove(w, i32(p->Count[0]), id, 0));
    const u32 n2 = u32(Lin_ListRemove(w + p->Count[0], i32(p->Count[1]), id, 0));
    // Close the gaps: list 2 behind list 1, then lists 3 and 4.
    u32 o = n1;
    for (u32 i = 0; i < n2; ++i) w[o++] = w[p->Count[0] + i];
    // Lists 3 and 4 move down by the number of words removed; their counts stay.
    for (u32 i = p->Count[0] + p->Count[1]; i < total; ++i) w[o++] = w[i];
    p->Count[0] = n1;
    p->Count[1] = n2;
  }
}

// For each point whose list 1 or 2 holds oldId, adds newId beside it, and rebuilds a point whose
// list grew in a larger block. Answers 1 when any add or allocation failed, but still visits every
// point.
int Rp_AddLineIdBeside(u32 newId, u32 oldId) {
  // Static because of its size. A list that does not grow is copied in unchanged, so the new block
  // can be built from both rows.
  static u32 grown[2][LINE_LIST_MAX];
  int failed = 0;
  for (PointHead* h = s_rp.First; h;) {
    // Taken first, because the current block may be freed below.
    PointHead* next = h->Next;
    ShuntPointRec* p = Rp_Rec(h);
    const u32* w = Rp_Words(p);
    const u32* lists[2] = {w, w + p->Count[0]};
    i32 n[2] = {i32(p->Count[0]), i32(p->Count[1])};
    int grew = 0;
    for (int k = 0; k < 2; ++k) {
      if (!p->Count[k] || Lin_ListContains(lists[k], i32(p->Count[k]), oldId) != 1) {
        for (u32 i = 0; i < p->Count[k]; ++i) grown[k][i] = lists[k][i];
        continue;
      }
      const int r = Lin_ListAddBeside(lists[k], i32(p->Count[k]), grown[k], &n[k], newId, oldId);
      // Answers -2 and -3 are failures; any other answer is taken as done.
      if (r == -2 || r == -3) failed = 1;
      if (u32(n[k]) != p->Count[k]) grew = 1;
    }
    if (grew) {
      const u32 rest = p->Count[2] + p->Count[3];
      const u32 total = u32(n[0] + n[1]) + rest;
      ShuntPointRec* q = static_cast<ShuntPointRec*>(Heap_Alloc(sizeof(ShuntPointRec) + total * 4));
      // Without memory, the point keeps its old lists.
      if (!q) {
        failed = 1;
      } else {
        *q = *p;
        u32* out = Rp_WordsOf(q);
        u32 o = 0;
        for (int k = 0; k < 2; ++k)
          for (i32 i = 0; i < n[k]; ++i) out[o++] = grown[k][i];
        // The depot lists follow unchanged.
        for (u32 i = 0; i < rest; ++i) out[o++] = w[p->Count[0] + p->Count[1] + i];
        q->Count[0] = u32(n[0]);
        q->Count[1] = u32(n[1]);
        Pobj_Replace(&s_rp, &p->Head, &q->Head);
        Heap_Free(p);
      }
    }
    h = next;
  }
  return failed;
}

// ---------------------------------------------------------------- region hooks

static u32* Rp_KindOf(PointHead* p) { return &reinterpret_cast<ShuntPointRec*>(p)->Kind; }

// The far corner arrives last and reversed, level2, y2, x2. The shared kind replace gets the kind
// field and Rp_IsCode for the range of kinds each cell allows.
i32 Rp_ReplaceCodesInBox(i32 x1, i32 y1, i32 level1, int mode, u32 dirFilter, u32 elementCode, u32 classMask,
                          u32 newKind, u32 oldKind, i32 level2, i32 y2, i32 x2) {
  static const PointKindAccess access = {Rp_KindOf, Rp_IsCode};
  const PointKindReplace r = {x1,   y1,        level1,      x2,        y2,      level2,
                              mode, dirFilter, elementCode, classMask, newKind, oldKind};
  return Pobj_ReplaceKindsInBox(&s_rp, &access, &r);
}

// Kept between calls, so each call finds the next point.
static const PointHead* s_rpCursor;

int Rp_FindNextWithLine(u32 id, i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2, i32* x, i32* y,
                        i32* level) {
  // A hit answers 2, as the line table asks of this module.
  const PointLineSearch search = {id, x1, y1, level1, x2, y2, level2};
  return 2 * Pobj_FindNextNaming(&s_rp, &s_rpCursor, Rp_Names, &search, x, y, level);
}

// ---------------------------------------------------------------- clipboard block

enum { RP_CLIP_LINE = 200 };

// Writes "RP_A", then for each point in the box a header line, a line of counts and values and one
// line per non-empty list, then "RP_E". Lists 1 and 2 are written as rule text, lists 3 and 4 as
// pair lists.
int Rp_CopyToClip(i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2) {
  Msg_InfoUpdate(Lng_GetText(RP_TXT_COPY));
  int r;
  if ((r = Pobj_ClipAppend(u"RP_A"))) return r;
  for (const PointHead* h = s_rp.First; h; h = h->Next) {
    if (!Pobj_InBox(h, x1, y1, level1, x2, y2, level2)) continue;
    const ShuntPointRec* p = reinterpret_cast<const ShuntPointRec*>(h);
    wch line[RP_CLIP_LINE];
    // x, y, mask and kind in hex; level and type in decimal.
    Fmt_Print(line, RP_CLIP_LINE, u"%x,%x,%i,%u,%x,%x", u32(h->X), u32(h->Y), h->Level, p->Type, p->DirMask,
              p->Kind);
    if ((r = Pobj_ClipAppend(line))) return r;
    // The counts and Value[1..3] in decimal; result, Value[0] and flags in hex. The paste reads
    // them in this order.
    Fmt_Print(line, RP_CLIP_LINE, u"%u,%u,%u,%u,%x,%x,%u,%u,%u,%x", p->Count[0], p->Count[1], p->Count[2],
              p->Count[3], p->ResultValue, p->Value[0], p->Value[1], p->Value[2], p->Value[3], p->Flags);
    if ((r = Pobj_ClipAppend(line))) return r;
    const u32* w = Rp_Words(p);
    for (int k = 0; k < 4; ++k) {
      const u32 n = p->Count[k];
      if (n) {
        // Static because of its size; it is used only for the pair lists.
        static wch text[2 * RULE_TEXT_SIZE];
        wch* rule = nullptr;
        if (k < 2) {
          // Rule_FormatAll allocates the text, which is freed once appended; a format failure ends
          // the copy with 1 and no end line.
          if (Rule_FormatAll(w, 0, i32(n), &rule)) return 1;
        } else {
          Rule_FormatPairList(text, 2 * RULE_TEXT_SIZE, w, 0, i32(n));
        }
        r = Pobj_ClipAppend(rule ? rule : text);
        if (rule) Heap_Free(rule);
        if (r) return r;
      }
      w += n;
    }
  }
  return Pobj_ClipAppend(u"RP_E");
}

// Reads back a block of Rp_CopyToClip, adding the offsets to each position. A malformed block
// answers 4 and leaves *lineNo as it was; otherwise bit 1 marks a point that could not be placed
// and bit 2 one whose lists or values could not be set.
int Rp_PasteFromClip(i32* lineNo, i32 dx, i32 dy, i32 dlevel) {
  static wch line[2 * RULE_TEXT_SIZE];
  static u32 words[4 * RULE_WORDS_MAX];
  i32 at = *lineNo;
  if (Pobj_ClipRead(at++, RP_CLIP_LINE, line)) return 4;
  int result = 0;
  for (;;) {
    if (Pobj_ClipRead(at++, RP_CLIP_LINE, line)) return 4;
    i64 h[6];
    // A line that is not a point header must be the end line.
    if (!Str_ScanFields(line, 6, "xxiuxx", h, nullptr)) {
      if (Str_CompareEx(line, u"RP_E", 0) != 0) return 4;
      break;
    }
    i64 v[10];
    if (Pobj_ClipRead(at++, RP_CLIP_LINE, line) || !Str_ScanFields(line, 10, "uuuuxxuuux", v, nullptr)) return 4;
    const i32 x = i32(h[0]) + dx, y = i32(h[1]) + dy, level = i32(h[2]) + dlevel;
    // A point outside the grid is skipped, not a failure of the paste.
    const int inGrid = x >= 0 && x < GRID_SIZE && y >= 0 && y < GRID_SIZE && level >= -4 && level <= 0;
    int made = 0;
    // The limit refuses only a point whose cell has none yet.
    if (inGrid && !(s_rp.Count >= RP_MAX && !Rp_At(x, y, level))) {
      // Made as a bare head; lists and values follow through Rp_Edit.
      ShuntPointRec* p = Rp_MakeHead(x, y, level, u32(h[5]), u32(h[4]), u32(h[3]));
      if (p) Pobj_Push(&s_rp, &p->Head), made = 1;
    }
    if (!made) {
      // A point that could not be made leaves its cell empty, so no shunting cell stays without
      // its point.
      if (inGrid) Grid_SetCell(x, y, level, CELL_EMPTY);
      result |= 1;
    }
    u32 counts[4] = {};
    u32 total = 0;
    int bad = 0;
    for (int k = 0; k < 4; ++k) {
      if (!v[k]) continue;
      // Each non-empty list's line is read even for a skipped point, so the next header is still
      // found.
      if (Pobj_ClipRead(at++, 2 * RULE_TEXT_SIZE, line)) return 4;
      if (!made) continue;
      // Lists are parsed back to back into one words buffer, the layout Rp_Edit copies.
      const i32 n = k < 2 ? Rule_Parse(line, RULE_MODE_SHUNT, words + total)
                          : Rule_ParsePairList(line, words + total, RULE_WORDS_MAX);
      if (n < 0) bad = 1;
      else counts[k] = u32(n), total += u32(n);
    }
    if (!made) continue;
    const u32 type = u32(h[3]);
    // Other types keep only their header; the values line is not applied to them.
    if (type != RP_TYPE_REFUSE && type != RP_TYPE_TAKE) continue;
    // Counts are passed last to first, as Rp_Edit takes them.
    if (bad || Rp_Edit(x, y, level, words, u32(v[9]), u32(v[6]), u32(v[7]), u32(v[8]), u32(v[5]), u32(v[4]),
                       counts[3], counts[2], counts[1], counts[0]))
      result |= 2;
  }
  *lineNo = at;
  return result;
}

// ---------------------------------------------------------------- section

int Rp_SaveSection(void) {
  int r;
  // Tag, count, then per point its position, type byte, 16-bit mask, kind, four counts, flags,
  // result, four values and the list words.
  if ((r = Fio_WriteU32(RP_TAG)) || (r = Fio_WriteU32(s_rp.Count))) return r;
  for (const PointHead* h = s_rp.First; h; h = h->Next) {
    const ShuntPointRec* p = reinterpret_cast<const ShuntPointRec*>(h);
    if ((r = Grid_WritePos(h->X, h->Y, h->Level)) || (r = Fio_WriteByte(u8(p->Type))) ||
        (r = Fio_WriteU16(u16(p->DirMask))) || (r = Fio_WriteU32(p->Kind)))
      return r;
    for (int k = 0; k < 4; ++k)
      if ((r = Fio_WriteU32(p->Count[k]))) return r;
    if ((r = Fio_WriteU32(p->Flags)) || (r = Fio_WriteU32(p->ResultValue))) return r;
    for (int k = 0; k < 4; ++k)
      if ((r = Fio_WriteU32(p->Value[k]))) return r;
    const u32 total = Rp_Total(p);
    for (u32 i = 0; i < total; ++i)
      if ((r = Fio_WriteU32(Rp_Words(p)[i]))) return r;
  }
  return 0;
}

// A field of the file: u32 in today's form, u16 before.
static int Rp_ReadField(u32* v, int wide) {
  // Old files wrote these fields as u16, which is zero-extended.
  if (wide) return Fio_ReadU32(v);
  u16 w;
  const int r = Fio_ReadU16(&w);
  *v = w;
  return r;
}

int Rp_LoadSection(u16 version) {
  int r;
  Rp_Clear();
  // Files older than shunting points have no section; the store stays empty.
  if (version < LAYVER_SHUNTING) return 0;
  const int wide = version >= LAYVER_WIDE;
  u32 tag;
  if ((r = Rp_ReadField(&tag, wide))) return r;
  // Wide files carry the four-byte tag and older ones the two-byte one; any other tag answers 3.
  if (tag != (wide ? u32(RP_TAG) : u32(RP_TAG_OLD))) return 3;
  u32 count;
  if ((r = Fio_ReadU32(&count))) return r;
  // Bounded before any point is read, so the file cannot push the store past its limit.
  if (count > RP_MAX) return 3;
  PointHead* last = nullptr;
  for (u32 k = 0; k < count; ++k) {
    i32 x, y, level;
    if ((r = Grid_ReadPos(&x, &y, &level, version))) return r;
    if (x < 0 || x >= GRID_SIZE || y < 0 || y >= GRID_SIZE || level < -4 || level > 0) return 3;
    u8 type;
    u16 w;
    u32 mask = 0, kind = 0;
    if ((r = Fio_ReadByte(&type))) return r;
    // Fields the record no longer keeps are read and dropped.
    if (version < LAYVER_REPEAT && (r = Fio_ReadU16(&w))) return r;
    if (version < LAYVER_TRAIN_COUNT32) {
      for (int i = 0; i < 3; ++i)
        if ((r = Fio_ReadU16(&w))) return r;
      // Files without masks give the point the one direction of its cell: low code bits 2 give
      // mask 4.
      mask = 1u << (Grid_GetCellNorm(x, y, level) & 7);
    } else {
      if ((r = Fio_ReadU16(&w))) return r;
      mask = w;
    }
    // Files without kinds leave kind 0.
    if (version >= LAYVER_KINDS && (r = Fio_ReadU32(&kind))) return r;
    u32 counts[4], flags, result, values[4];
    for (u32& c : counts)
      if ((r = Rp_ReadField(&c, wide))) return r;
    if ((r = Rp_ReadField(&flags, wide)) || (r = Rp_ReadField(&result, wide))) return r;
    for (u32& v : values)
      if ((r = Rp_ReadField(&v, wide))) return r;
    u64 total = 0;
    for (u32 c : counts) total += c;
    // The counts are bounded before anything is allocated for them.
    if (total > u64(wide ? 4 * RULE_WORDS_MAX : RP_OLD_ENTRIES_MAX)) return 3;
    // Older files keep lists 1 and 2 in the old pair form of rules and
    // lists 3 and 4 as u16 depot numbers: the line table converts both.
    static u32 old[4 * LINE_LIST_MAX];
    // Old lists are converted back to back into the static buffer and each count replaced by its
    // converted length, so total then counts the converted words.
    if (!wide) {
      u32 at = 0;
      for (int i = 0; i < 4 && !r; ++i) {
        u32 n = 0;
        if (i < 2) {
          r = Lin_ReadOldList(version, counts[i], old + at, LINE_LIST_MAX, &n);
        } else {
          u16 ids[RP_OLD_ENTRIES_MAX];
          // The total test above bounds each depot list, so ids holds it.
          for (u32 k = 0; k < counts[i] && !r; ++k) r = Fio_ReadU16(&ids[k]);
          if (!r) n = u32(Lin_PairListFromOld(ids, i32(counts[i]), old + at));
        }
        counts[i] = n;
        at += n;
      }
      if (r) return r;
      total = at;
    }
    ShuntPointRec* p = static_cast<ShuntPointRec*>(Heap_Alloc(u32(sizeof(ShuntPointRec) + total * 4)));
    if (!p) return 4;
    *p = ShuntPointRec{};
    p->Head.X = x;
    p->Head.Y = y;
    p->Head.Level = level;
    p->Type = type;
    p->DirMask = mask;
    p->Kind = kind;
    p->Flags = flags;
    p->ResultValue = result;
    for (int i = 0; i < 4; ++i) p->Count[i] = counts[i], p->Value[i] = values[i];
    // Converted words are copied; wide files read theirs straight into the block.
    if (!wide) Mem_Copy(Rp_WordsOf(p), old, i32(total * 4));
    for (u32 i = 0; wide && i < u32(total); ++i)
      if ((r = Fio_ReadU32(&Rp_WordsOf(p)[i]))) return Heap_Free(p), r;
    // The file's order stays: each point behind the one read before.
    Pobj_InsertAfter(&s_rp, last, &p->Head);
    last = &p->Head;
  }
  return 0;
}

// ---------------------------------------------------------------- text listing

enum : TextId {
  RP_TXT_COUNT = 15680,
  RP_TXT_POINT = 15640,
  RP_TXT_LIST1 = 15641,
  RP_TXT_LIST2 = 15642,
  RP_TXT_LIST_EMPTY = 15645,
  RP_TXT_LIST3 = 15646,
  RP_TXT_LIST4 = 15648,
  RP_TXT_SPLIT = 15650,
  RP_TXT_FROM_FRONT = 15651,
  RP_TXT_FROM_END = 15652,
  RP_TXT_PARK = 15653,
  RP_TXT_REVERSE = 15654,
  RP_TXT_TYPE31 = 15657,
  RP_TXT_TYPE32 = 15658,
  RP_TXT_VALUE5 = 15660,
  RP_TXT_VALUE4 = 15661,
  RP_TXT_VALUE3 = 15662
};

// Prints one number with the text's format, then ends the line.
static int Rp_WriteFormatted(TextId id, u32 value) {
  wch line[256];
  Fmt_Print(line, 256, Lng_GetFormat(id, "i"), value);
  const int r = Fio_WriteString(line);
  return r ? r : Fio_WriteCrLf();
}

// Writes a readable listing: the count, then per point its position, action, type, values and four
// lists, the cell's info text when withInfo is set, and a separator.
int Rp_WriteText(int withInfo) {
  int r;
  if ((r = Rp_WriteFormatted(RP_TXT_COUNT, s_rp.Count))) return r;
  for (const PointHead* h = s_rp.First; h; h = h->Next) {
    const ShuntPointRec* p = reinterpret_cast<const ShuntPointRec*>(h);
    wch line[256];
    Fmt_Print(line, 256, u"%s %5i,%5i,%+i\r\n", Lng_GetText(RP_TXT_POINT), h->X, h->Y, h->Level);
    if ((r = Fio_WriteString(line))) return r;
    const u32 rv = p->ResultValue;
    const i32 position = i32(p->Value[0]);
    // Result bit 0x40 marks a split; Value[0] is then its position, and a negative one selects the
    // text counting from the end: -3 prints 3 with the from-end text.
    if (rv & 0x40) {
      Fmt_Print(line, 256, Lng_GetFormat(RP_TXT_SPLIT, "i"), u32(position < 0 ? -position : position));
      if ((r = Fio_WriteString(line)) ||
          (r = Fio_WriteString(Lng_GetText(position < 0 ? RP_TXT_FROM_END : RP_TXT_FROM_FRONT))) ||
          (r = Fio_WriteCrLf()))
        return r;
    } else {
      // Otherwise bit 0x02 or 0x80 selects parking and any other result reversing.
      const int park = (rv & 0x02) || (rv & 0x80);
      if ((r = Fio_WriteString(Lng_GetText(park ? RP_TXT_PARK : RP_TXT_REVERSE))) || (r = Fio_WriteCrLf())) return r;
    }
    // Refuse points get the first type text; every other type gets the second.
    if ((r = Fio_WriteString(Lng_GetText(p->Type == RP_TYPE_REFUSE ? RP_TXT_TYPE31 : RP_TXT_TYPE32))) ||
        (r = Fio_WriteCrLf()))
      return r;
    // Value[3] is always written, Value[2] only for a split and Value[1] only for parking.
    if ((r = Rp_WriteFormatted(RP_TXT_VALUE5, p->Value[3]))) return r;
    if ((rv & 0x40) && (r = Rp_WriteFormatted(RP_TXT_VALUE4, p->Value[2]))) return r;
    if (((rv & 0x02) || (rv & 0x80)) && (r = Rp_WriteFormatted(RP_TXT_VALUE3, p->Value[1]))) return r;
    static const TextId kList[4] = {RP_TXT_LIST1, RP_TXT_LIST2, RP_TXT_LIST3, RP_TXT_LIST4};
    const u32* w = Rp_Words(p);
    for (int k = 0; k < 4; ++k) {
      const u32 n = p->Count[k];
      if ((r = Fio_WriteString(Lng_GetText(kList[k])))) return r;
      // An empty list writes the empty text; lists 1 and 2 print as rules, lists 3 and 4 as
      // positions.
      if (!n) r = Fio_WriteString(Lng_GetText(RP_TXT_LIST_EMPTY)), r = r ? r : Fio_WriteCrLf();
      else r = k < 2 ? Rule_PrintText(w, i32(n)) : Rule_PrintPositions(w, i32(n));
      if (r) return r;
      w += n;
    }
    if (withInfo && (r = Info_WriteCellText(h->X, h->Y, h->Level))) return r;
    if ((r = Fio_WriteSeparator())) return r;
  }
  return 0;
}

const RegionOps* Rp_RegionOps(void) {
  // Only the store and Rp_Delete are given, so the region walk moves, scales and deletes the
  // records itself, as an unsorted list.
  static const RegionOps ops = {&s_rp, 0, Rp_Delete, nullptr, nullptr, nullptr};
  return &ops;
}

// ---------------------------------------------------------------- one store's box

void Rp_MoveInBox(i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2, i32 dx, i32 dy, i32 dlevel) {
  const RegionBox box = Reg_Normalise(x1, y1, level1, x2, y2, level2);
  Reg_MoveWith(Rp_RegionOps(), &box, dx, dy, dlevel);
}

// The ratios arrive multiplier then divisor, x before y, unlike Prell_TransformInBox.
void Rp_TransformInBox(i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2, i32 numX, i32 denX, i32 numY, i32 denY) {
  const RegionBox box = Reg_Normalise(x1, y1, level1, x2, y2, level2);
  const RegionScale scale = {numX, denX, numY, denY};  // mulX, divX, mulY, divY
  Reg_ScaleWith(Rp_RegionOps(), &box, &scale);
}

void Rp_DeleteInBox(i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2) {
  const RegionBox box = Reg_Normalise(x1, y1, level1, x2, y2, level2);
  // Deletes through the point-store walk, with Rp_Delete as the per-record delete.
  Reg_DeleteWith(Rp_RegionOps(), &box);
}
