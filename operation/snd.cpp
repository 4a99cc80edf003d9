/*
 * Keeps the sound points, one record per cell in the point store s_sndPoints, and the sound
 * settings. Every path that adds a point (create, clipboard paste, section load, region scaling)
 * builds the record with Snd_MakePoint before Snd_PlacePoint swaps it in for any point at the
 * cell, so a refused create keeps the cell's old point. Each record's line list lives in Words and
 * is kept in step by the line-table hooks. Region moves, deletes and scaling reach the store
 * through Snd_RegionOps. A sound request must pass the output switch, the option word and the view
 * audibility test before the installed hooks post it.
 */
#include "operation/snd.h"
#include "model/region.h"

#include "model/grid.h"
#include "model/layfile.h"
#include "model/line.h"
#include "model/rule.h"
#include "operation/sndcat.h"
#include "operation/trnquery.h"
#include "platform/clip.h"
#include "platform/fio.h"
#include "platform/heap.h"
#include "platform/print.h"
#include "platform/str.h"
#include "platform/tim.h"

enum : u32 { SND_TAG = 0x50444E53 };  // "SNDP"
enum { SND_CLIP_LINE = 128 };

// Records are SoundPoint, whose first member is the PointHead the store links, so a head found in
// the store is cast back to its record.
static PointStore s_sndPoints;
static int s_output = 1;
static u32 s_sndOptions = SND_OPT_EVENTS | SND_OPT_ALARM;
// Zeroed until Snd_SetHooks; with no hook installed each wrapper below returns 0.
static SndHooks g_sndHooks;

static SoundPoint* Snd_At(i32 x, i32 y, i32 level) {
  return reinterpret_cast<SoundPoint*>(Pobj_Find(&s_sndPoints, x, y, level));
}

static void Snd_FreePoint(SoundPoint* p) {
  if (p->Words) Heap_Free(p->Words);
  Heap_Free(p);
}

// ---------------------------------------------------------------- life

int Snd_Init(void) {
  Pobj_Reset(&s_sndPoints);
  Snd_ClearCatalogue();
  return 0;
}

void Snd_ClearPoints(void) {
  Snd_CloseAllDevices();
  // next is read before the record is freed, since the freed head's link can no longer be read.
  for (PointHead* p = s_sndPoints.First; p;) {
    PointHead* next = p->Next;
    Snd_FreePoint(reinterpret_cast<SoundPoint*>(p));
    p = next;
  }
  Pobj_Reset(&s_sndPoints);
}

void Snd_Free(void) {
  Snd_ClearPoints();
  Snd_ClearCatalogue();
}

// ---------------------------------------------------------------- points

u32 Snd_GetPointCount(void) { return s_sndPoints.Count; }

int Snd_IsSoundElement(u32 code, u32* styleMax) {
  if (!Cell_HasShapeIn(code, 128, 135)) return 0;
  // Class 7 cells allow styles 0..5, all others 0..13.
  if (styleMax) *styleMax = Cell_Class(code) == 7 ? 5 : 13;
  return 1;
}

u32 Snd_GetPointAt(i32 x, i32 y, i32 level, i32* count, const u32** list, u32* dirMask) {
  const SoundPoint* p = Snd_At(x, y, level);
  // Outs are cleared first, so a missing point, or one without line flags, reports count 0 and a
  // null list.
  if (count) *count = 0;
  if (list) *list = nullptr;
  if (!p) return 0;
  if (p->Flags & SND_F_LINES) {
    if (count) *count = p->WordCount;
    if (list) *list = p->Words;
  }
  if (dirMask) *dirMask = p->DirMask;
  return p->Flags;
}

u32 Snd_GetPointValue(i32 x, i32 y, i32 level) {
  const SoundPoint* p = Snd_At(x, y, level);
  return p ? p->Style : 0;
}

int Snd_SetPointValue(i32 x, i32 y, i32 level, u32 style) {
  SoundPoint* p = Snd_At(x, y, level);
  if (!p) return 1;
  p->Style = style;
  return 0;
}

// A new point, linked nowhere; null when the list is too long or memory fails.
static SoundPoint* Snd_MakePoint(i32 x, i32 y, i32 level, i32 count, const u32* list, u32 style, u32 dirMask,
                                 u32 flags) {
  // count is held to 0..1200; the words take count * 4 bytes, at most 4800.
  if (count < 0 || count > SND_MAX_WORDS) return nullptr;
  SoundPoint* p = static_cast<SoundPoint*>(Heap_Alloc(sizeof(SoundPoint)));
  if (!p) return nullptr;
  *p = SoundPoint{};
  p->Head.X = x;
  p->Head.Y = y;
  p->Head.Level = level;
  p->Flags = flags;
  p->DirMask = dirMask;
  p->Style = style;
  if ((flags & SND_F_LINES) && list && count > 0) {
    p->Words = static_cast<u32*>(Heap_Alloc(u32(count) * 4));
    if (!p->Words) {
      Heap_Free(p);
      return nullptr;
    }
    Mem_Copy(p->Words, list, count * 4);
    p->WordCount = count;
  } else {
    // A line flag without a list (null list or count 0) is dropped: flags 0x181 with count 0
    // become 0x1.
    p->Flags &= ~SND_F_LINES;
  }
  return p;
}

// Puts a made point in place of the one at its cell.
static void Snd_PlacePoint(SoundPoint* p) {
  // The old point is unlinked and freed, and the new one goes to the front of the list.
  if (SoundPoint* old = Snd_At(p->Head.X, p->Head.Y, p->Head.Level)) {
    Pobj_Unlink(&s_sndPoints, &old->Head);
    Snd_FreePoint(old);
  }
  Pobj_Push(&s_sndPoints, &p->Head);
}

static int Snd_FlagsValid(u32 flags) {
  // Refused: no flag at all, repeat with stop (0xC), or countdown without horn (0x2 alone).
  if (!flags) return 0;
  if ((flags & SND_F_RUN_REPEAT) && (flags & SND_F_RUN_STOP)) return 0;
  if ((flags & SND_F_HORN_COUNTDOWN) && !(flags & SND_F_HORN)) return 0;
  return 1;
}

// Room for one more point: a replaced point frees its own place.
static int Snd_HasRoom(i32 x, i32 y, i32 level) {
  // At 40000 points only a cell that already holds one passes, since replacing keeps the count.
  return s_sndPoints.Count < SND_MAX_POINTS || Snd_At(x, y, level) != nullptr;
}

int Snd_CreatePoint(i32 x, i32 y, i32 level, i32 count, const u32* list, u32 style, u32 dirMask, u32 flags) {
  if (!Snd_FlagsValid(flags)) return SND_CREATE_BAD_FLAGS;
  if (!Snd_HasRoom(x, y, level)) return SND_CREATE_NO_ROOM;
  // The new point is made before the old one goes, so that a refusal keeps
  // the cell's point.
  SoundPoint* p = Snd_MakePoint(x, y, level, count, list, style, dirMask, flags);
  if (!p) return SND_CREATE_NO_ROOM;
  Snd_PlacePoint(p);
  Lay_MarkModified();
  return SND_CREATE_OK;
}

int Snd_DeletePointAt(i32 x, i32 y, i32 level) {
  SoundPoint* p = Snd_At(x, y, level);
  if (!p) return 1;
  Pobj_Unlink(&s_sndPoints, &p->Head);
  Snd_FreePoint(p);
  Lay_MarkModified();
  return 0;
}

// ---------------------------------------------------------------- region hooks

// Moves each point in the box where the region transform puts its cell
// (Trn_ScaleRegionPos with the origin and the factors).
static void Snd_ScalePointsInBox(i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2, i32 originX, i32 originY,
                          i32 denY, i32 numY, i32 denX, i32 numX) {
  // The points are taken out first and put back at their new cells, so
  // that none is found twice or in a bucket of its old x.
  PointHead* moved = nullptr;
  for (PointHead* p = s_sndPoints.First; p;) {
    PointHead* next = p->Next;
    if (Pobj_InBox(p, x1, y1, level1, x2, y2, level2)) {
      Pobj_Unlink(&s_sndPoints, p);
      i32 nx = p->X, ny = p->Y;
      Trn_ScaleRegionPos(originX, originY, p->X, &ny, &nx, denY, numY, denX, numX, p->Level, p->Y);
      p->X = nx;
      p->Y = ny;
      p->Next = moved;
      moved = p;
    }
    p = next;
  }
  while (moved) {
    PointHead* next = moved->Next;
    // Placing replaces any point already at the new cell, so of several points landing on one cell
    // only the last placed stays.
    Snd_PlacePoint(reinterpret_cast<SoundPoint*>(moved));
    moved = next;
  }
}

// The style pairs of the remap: without exact, f & ~1 and f | 1 both map,
// keeping their low bit.
static int Snd_RemapStyle(u32 style, int exact, u32 t, u32 f, u32* out) {
  if (exact) {
    if (style != f) return 0;
    *out = t;
    return 1;
  }
  // Non-exact with f = 6 and t = 10: style 6 becomes 10, style 7 becomes 11, and style 8 is left.
  if ((style & ~1u) != (f & ~1u)) return 0;
  *out = (t & ~1u) | (style & 1u);
  return 1;
}

static int Snd_CellMatches(u32 cell, u32 code, u32 classMask) {
  // With a class mask only the cell's class bit counts. Without one, the cell apart from its shape
  // must equal code's, or differ from it only in CELL_VARIANT_BIT.
  if (classMask) return (classMask >> Cell_Class(cell)) & 1;
  const u32 c = Cell_WithoutShape(cell);
  const u32 want = Cell_WithoutShape(code);
  return c == want || c == (want ^ CELL_VARIANT_BIT);
}

i32 Snd_RemapInBox(i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2, int exact, u32 dirMask, u32 code,
                   u32 classMask, u32 t, u32 f) {
  if (code > 16383 && !classMask) return -1;
  i32 changed = 0;
  for (PointHead* h = s_sndPoints.First; h; h = h->Next) {
    SoundPoint* p = reinterpret_cast<SoundPoint*>(h);
    u32 style;
    if (!Snd_RemapStyle(p->Style, exact, t, f, &style)) continue;
    if (!Pobj_InBox(h, x1, y1, level1, x2, y2, level2)) continue;
    // The cell is read from the grid with its mark stripped; a point whose cell no longer holds a
    // sound element is skipped.
    const u32 cell = Cell_WithoutMark(Grid_GetCellChecked(h->X, h->Y, h->Level));
    u32 styleMax;
    if (!Snd_IsSoundElement(cell, &styleMax)) continue;
    if (!((1u << (cell & 7)) & dirMask) || !Snd_CellMatches(cell, code, classMask)) continue;
    // Both the old and the new style must fit the cell: on a class 7 cell (highest style 5), a
    // change to 12 is skipped.
    if (p->Style > styleMax || style > styleMax) continue;
    p->Style = style;
    changed++;
  }
  return changed;
}

int Snd_CopyToClip(i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2) {
  int r;
  if ((r = Clip_AppendLine(u"SOUNDP_A"))) return r;
  for (const PointHead* h = s_sndPoints.First; h; h = h->Next) {
    if (!Pobj_InBox(h, x1, y1, level1, x2, y2, level2)) continue;
    const SoundPoint* p = reinterpret_cast<const SoundPoint*>(h);
    wch line[SND_CLIP_LINE];
    // x and y in hexadecimal, level in signed decimal, then flags, DirMask and Style in
    // hexadecimal. A point at 26, 43, level -3 with flags 0x180 starts 1a,2b,-3,180.
    Fmt_Print(line, SND_CLIP_LINE, u"%x,%x,%i,%x,%x,%x", u32(h->X), u32(h->Y), h->Level, p->Flags, p->DirMask,
              p->Style);
    if ((r = Clip_AppendLine(line))) return r;
    if (p->Flags & SND_F_LINES) {
      // Static, which keeps a RULE_TEXT_SIZE buffer off the stack; its text is appended before the
      // next point overwrites it.
      static wch rule[RULE_TEXT_SIZE];
      Rule_Format(rule, RULE_TEXT_SIZE, p->Words, 0, 0, p->WordCount);
      if ((r = Clip_AppendLine(rule))) return r;
    }
  }
  return Clip_AppendLine(u"SOUNDP_E");
}

// Six comma-separated fields: hexadecimal, hexadecimal, decimal (signed),
// then three hexadecimal; 1 when the whole line is read.
static int Snd_ScanPointLine(const wch* s, i64 v[6]) {
  for (int k = 0; k < 6; ++k) {
    const int hex = k != 2;
    int negative = 0;
    // Only field 2, the level, may carry a minus sign.
    if (!hex && *s == '-') negative = 1, ++s;
    i64 n = 0;
    int digits = 0;
    for (;; ++s, ++digits) {
      int d;
      if (*s >= '0' && *s <= '9') d = *s - '0';
      else if (hex && (*s | 0x20) >= 'a' && (*s | 0x20) <= 'f') d = (*s | 0x20) - 'a' + 10;
      else break;
      n = n * (hex ? 16 : 10) + d;
      // A value past 32 bits fails the line, which also keeps n from overflowing.
      if (n > 0xFFFFFFFFll) return 0;
    }
    if (!digits) return 0;
    v[k] = negative ? -n : n;
    if (k < 5) {
      if (*s != ',') return 0;
      ++s;
    }
  }
  return *s == 0;
}

int Snd_PasteFromClip(i32* lineNo, i32 dx, i32 dy, i32 dz) {
  static wch line[RULE_TEXT_SIZE];
  static u32 words[RULE_WORDS_MAX];
  i32 at = *lineNo + 1;  // the header line
  int result = 0;
  for (;;) {
    i64 v[6];
    // A read result above 1, or a line that does not scan as a point, ends the points. That line
    // must be the end marker, else 2 is returned with *lineNo unchanged.
    if (Clip_ReadLine(at++, RULE_TEXT_SIZE, line) > 1 || !Snd_ScanPointLine(line, v)) {
      if (Str_CompareEx(line, u"SOUNDP_E", 0) != 0) return 2;
      break;
    }
    const i32 x = i32(v[0]) + dx, y = i32(v[1]) + dy, level = i32(v[2]) + dz;
    u32 flags = u32(v[3]);
    i32 count = 0;
    if (flags & SND_F_LINES) {
      // A point with line flags is followed by its rule line. A list that parses to nothing drops
      // the flags, and the point is made without one.
      if (Clip_ReadLine(at++, RULE_TEXT_SIZE, line) > 1) return 2;
      count = Rule_Parse(line, RULE_MODE_STOP, words);
      if (count <= 0) {
        count = 0;
        flags &= ~SND_F_LINES;
      }
    }
    // Same bounds as Snd_LoadSection: x and y in 0..GRID_SIZE-1, level -4..0.
    const int inGrid = x >= 0 && x < GRID_SIZE && y >= 0 && y < GRID_SIZE && level >= -4 && level <= 0;
    // Fields go back in the order Snd_CopyToClip wrote them: v[4] is the DirMask and v[5] the
    // style.
    if (!inGrid || Snd_CreatePoint(x, y, level, count, words, u32(v[5]), u32(v[4]), flags) != SND_CREATE_OK) {
      // A sound-point tile without its point would sound nothing and could
      // not be told apart: the cell goes empty.
      if (inGrid) Grid_SetCell(x, y, level, CELL_EMPTY);
      result = 1;
    }
  }
  *lineNo = at;
  return result;
}

// ---------------------------------------------------------------- line hooks

void Snd_OnLineDeleted(u32 line) {
  for (PointHead* h = s_sndPoints.First; h; h = h->Next) {
    SoundPoint* p = reinterpret_cast<SoundPoint*>(h);
    if (!p->Words) continue;
    // Lin_ListRemove returns the count left, and an unchanged count means the line was not listed.
    // A shortened list keeps its buffer.
    const i32 left = Lin_ListRemove(p->Words, p->WordCount, line, 1);
    if (left == p->WordCount) continue;
    p->WordCount = left;
    if (left <= 0) {
      Heap_Free(p->Words);
      p->Words = nullptr;
      p->WordCount = 0;
      p->Flags &= ~SND_F_LINES;
    }
    Lay_MarkModified();
  }
}

int Snd_OnLineCopied(u32 oldLine, u32 newLine) {
  static u32 grown[LINE_LIST_MAX];
  int result = 0;
  for (PointHead* h = s_sndPoints.First; h; h = h->Next) {
    SoundPoint* p = reinterpret_cast<SoundPoint*>(h);
    if (!p->Words || !Lin_ListContains(p->Words, p->WordCount, oldLine)) continue;
    i32 n = 0;
    // A result below -1 sets result 1; the n that came back is still used.
    if (Lin_ListAddBeside(p->Words, p->WordCount, grown, &n, newLine, oldLine) < -1) result = 1;
    // No growth leaves Words as they are. Growth gets an exact-size buffer, and if that allocation
    // fails the point keeps its old list.
    if (n <= p->WordCount) continue;
    u32* words = static_cast<u32*>(Heap_Alloc(u32(n) * 4));
    if (!words) {
      result = 1;
      continue;
    }
    Mem_Copy(words, grown, n * 4);
    Heap_Free(p->Words);
    p->Words = words;
    p->WordCount = n;
    Lay_MarkModified();
  }
  return result;
}

int Snd_NextPointInBox(u32 line, i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2, i32* x, i32* y,
                       i32* level) {
  // Cursor of the last hit, shared by every search; *x == -1 continues from it.
  static const PointHead* s_cursor;
  const PointHead* h = (*x == -1 && s_cursor) ? s_cursor->Next : s_sndPoints.First;
  // A cursor whose point went since the last call restarts the walk.
  if (*x == -1 && s_cursor) {
    // A cursor not found in the live list restarts the walk from the first point.
    const PointHead* q = s_sndPoints.First;
    while (q && q != s_cursor) q = q->Next;
    if (!q) h = s_sndPoints.First;
  }
  for (; h; h = h->Next) {
    const SoundPoint* p = reinterpret_cast<const SoundPoint*>(h);
    if (!p->Words || !Pobj_InBox(h, x1, y1, level1, x2, y2, level2)) continue;
    if (Lin_ListContains(p->Words, p->WordCount, line) != 1) continue;
    s_cursor = h;
    *x = h->X;
    *y = h->Y;
    *level = h->Level;
    return 1;
  }
  // At the end the cursor is cleared, so a following continue starts again from the first point.
  s_cursor = nullptr;
  return 0;
}

// ---------------------------------------------------------------- section "SNDP"

int Snd_SaveSection(void) {
  int r;
  // Tag, point count, then per point its position, flags, DirMask, Style and, with line flags, the
  // word count and words.
  if ((r = Fio_WriteU32(SND_TAG)) || (r = Fio_WriteU32(s_sndPoints.Count))) return r;
  for (const PointHead* h = s_sndPoints.First; h; h = h->Next) {
    const SoundPoint* p = reinterpret_cast<const SoundPoint*>(h);
    if ((r = Grid_WritePos(h->X, h->Y, h->Level)) || (r = Fio_WriteU32(p->Flags)) ||
        (r = Fio_WriteU32(p->DirMask)) || (r = Fio_WriteU32(p->Style)))
      return r;
    if (p->Flags & SND_F_LINES) {
      if ((r = Fio_WriteU32(u32(p->WordCount)))) return r;
      for (i32 i = 0; i < p->WordCount; ++i)
        if ((r = Fio_WriteU32(p->Words[i]))) return r;
    }
  }
  return 0;
}

int Snd_LoadSection(u16 version) {
  static u32 words[SND_MAX_WORDS];
  int r;
  u32 tag, count;
  // Existing points go first; a load that fails partway keeps the points read so far.
  Snd_ClearPoints();
  if ((r = Fio_ReadU32(&tag))) return r;
  if (tag != SND_TAG) return 3;
  if ((r = Fio_ReadU32(&count))) return r;
  // Counts are bounded before use: 40000 points, and 1200 words per list.
  if (count > SND_MAX_POINTS) return 3;
  // The file's list is newest first; pushing each point reverses it, so the
  // list is rebuilt in the file's order at the end.
  for (u32 k = 0; k < count; ++k) {
    i32 x, y, level;
    u32 flags, dirMask, style, n = 0;
    if ((r = Grid_ReadPos(&x, &y, &level, version)) || (r = Fio_ReadU32(&flags)) || (r = Fio_ReadU32(&dirMask)) ||
        (r = Fio_ReadU32(&style)))
      return r;
    if (x < 0 || x >= GRID_SIZE || y < 0 || y >= GRID_SIZE || level < -4 || level > 0) return 3;
    if (flags & SND_F_LINES) {
      if ((r = Fio_ReadU32(&n))) return r;
      if (n > SND_MAX_WORDS) return 3;
      for (u32 i = 0; i < n; ++i)
        if ((r = Fio_ReadU32(&words[i]))) return r;
    }
    // words is a static 1200-word buffer. With n 0 no words are read, and Snd_MakePoint drops the
    // line flags that the next line restores.
    SoundPoint* p = Snd_MakePoint(x, y, level, i32(n), words, style, dirMask, flags);
    if (!p) return 4;
    if (n == 0) p->Flags = flags;  // kept as stored, as the writer will give it back
    Snd_PlacePoint(p);
  }
  Pobj_ReverseOrder(&s_sndPoints);  // each point was pushed: the file's order again
  return 0;
}

// ---------------------------------------------------------------- settings

void Snd_SetOutput(int on) { s_output = on ? 1 : 0; }
int Snd_OutputOn(void) { return s_output; }
void Snd_SetOptions(u32 options) { s_sndOptions = options; }
u32 Snd_GetOptions(void) { return s_sndOptions; }
// Trains sound only with output on and option bit 4 (all trains) or 64 (followed train).
int Snd_TrainSoundsOn(void) { return s_output && (s_sndOptions & (SND_OPT_ALL_TRAINS | SND_OPT_FOLLOWED_TRAIN)); }

// ---------------------------------------------------------------- hooks

void Snd_SetHooks(const SndHooks* hooks) { g_sndHooks = hooks ? *hooks : SndHooks{}; }

int Snd_PostRequest(u32 wParam, u32 lParam) {
  return g_sndHooks.postRequest ? g_sndHooks.postRequest(wParam, lParam) : 0;
}

int Snd_DrawingSuspended(void) { return g_sndHooks.drawingSuspended ? g_sndHooks.drawingSuspended() : 0; }

int Snd_GetView(int slot, SndView* out) { return g_sndHooks.getView ? g_sndHooks.getView(slot, out) : 0; }

int Snd_CellAudibility(i32 x, i32 y, i32 level) {
  int near = 0;
  // Views 0..5 are checked; only picture views (mode 1) on the cell's level that are not minimised
  // count.
  for (int slot = 0; slot < 6; ++slot) {
    SndView v;
    if (!Snd_GetView(slot, &v) || v.mode != 1 || v.showState == 2 || v.level != level) continue;
    // A view showing the cell answers 1 at once. Otherwise a margin of half the visible size
    // counts as near: origin 100 and width 40 show x 100..139 and are near x 80..159.
    if (x >= v.originX && x < v.originX + v.visWidth && y >= v.originY && y < v.originY + v.visHeight) return 1;
    const i32 mx = v.visWidth / 2, my = v.visHeight / 2;
    if (x >= v.originX - mx && x < v.originX + v.visWidth + mx && y >= v.originY - my &&
        y < v.originY + v.visHeight + my)
      near = 1;
  }
  return near ? 2 : 0;
}

int Snd_RequestSlotAtCell(int slot, i32 x, i32 y, i32 level, u32 optionBit) {
  if (!s_output || !(s_sndOptions & optionBit)) return 0;
  const int a = Snd_CellAudibility(x, y, level);
  if (!a) return 0;
  // The slot goes as wParam, and a near view adds SND_REQ_NEAR to lParam.
  return Snd_PostRequest(u32(slot), a == 2 ? SND_REQ_SLOT | SND_REQ_NEAR : SND_REQ_SLOT);
}

void Snd_RequestEvent0(void) {
  if (s_output && (s_sndOptions & SND_OPT_EVENTS)) Snd_PostRequest(0, SND_REQ_SLOT);
}

// ---------------------------------------------------------------- region operations

static int Snd_RegionScale(const RegionBox* b, const RegionScale* k) {
  Snd_ScalePointsInBox(b->x1, b->y1, b->level1, b->x2, b->y2, b->level2, b->x1, b->y1, k->divY, k->mulY, k->divX,
                       k->mulX);
  return 0;
}

const RegionOps* Snd_RegionOps(void) {
  static const RegionOps ops = {&s_sndPoints, 0, Snd_DeletePointAt, nullptr, Snd_RegionScale, nullptr};
  return &ops;
}

static i32 Snd_CountLineInBox(LineId id, i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2, int firstOnly) {
  const PointLineSearch search = {id, x1, y1, level1, x2, y2, level2};
  // Lin_CountWithLine walks the matches through Snd_NextPointInBox using the search box.
  return Lin_CountWithLine(Snd_NextPointInBox, &search, firstOnly);
}
// The hook passes the new line first, while Snd_OnLineCopied takes the old one first.
static int Snd_CopyLine(LineId newId, LineId fromId) { return Snd_OnLineCopied(fromId, newId); }

const LinModuleHooks* Snd_LineHooks(void) {
  static const LinModuleHooks lines = {Snd_CopyLine, Snd_OnLineDeleted, Snd_CountLineInBox};
  return &lines;
}

// ---------------------------------------------------------------- one store's box

void Snd_MovePointsInBox(i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2, i32 dx, i32 dy, i32 dz) {
  const RegionBox box = Reg_Normalise(x1, y1, level1, x2, y2, level2);
  Reg_MoveWith(Snd_RegionOps(), &box, dx, dy, dz);
}

void Snd_DeleteInBox(i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2) {
  const RegionBox box = Reg_Normalise(x1, y1, level1, x2, y2, level2);
  Reg_DeleteWith(Snd_RegionOps(), &box);
}
