/*
 * Keeps the buffer stops in one static point store and gives them their look-up, create, edit and
 * delete by cell, a clipboard block, the replace command, a saved section and the region hooks.
 * Each record is a BufferStop whose leading PointHead lets the shared point-object routines find,
 * link and walk it, so every function here reaches the same s_prellStops. The loader clears the
 * store and rebuilds it from the file and, for older files, from the grid, and Prell_RegionOps
 * hands the same store to the region walks.
 */
#include "model/prlb.h"
#include "model/region.h"

#include "model/grid.h"
#include "model/layfile.h"
#include "model/layver.h"
#include "platform/clip.h"
#include "platform/fio.h"
#include "platform/heap.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/print.h"
#include "platform/str.h"

enum : u32 { PRELL_TAG = 0x424C5250 };  // "PRLB"
enum : u16 { PRELL_TAG_OLD = 0x4250 };  // "PB"
enum { PRELL_LINE = 200 };

// The store of all buffer stops; its records are heap blocks owned by the store until they are
// unlinked and freed.
static PointStore s_prellStops;

// The cast holds because the PointHead is the first member of BufferStop; null when the cell has
// no record.
static BufferStop* Prell_At(i32 x, i32 y, i32 level) {
  return reinterpret_cast<BufferStop*>(Pobj_Find(&s_prellStops, x, y, level));
}

int Prell_Init(void) {
  Pobj_Reset(&s_prellStops);
  return 0;
}
void Prell_Clear(void) { Pobj_FreeAll(&s_prellStops); }
void Prell_Free(void) { Prell_Clear(); }

u32 Prell_Count(u32* maximum) {
  if (maximum) *maximum = PRELL_MAX;
  return s_prellStops.Count;
}

const BufferStop* Prell_Find(i32 x, i32 y, i32 level) { return Prell_At(x, y, level); }

// No record already at the cell is looked for here, so a caller that wants one per cell deletes
// first, as Prell_Set does.
int Prell_Create(i32 x, i32 y, i32 level, u32 value, u32 kind) {
  // The limit is tested before allocating, so a full store answers 1 without touching the heap.
  if (s_prellStops.Count >= PRELL_MAX) return 1;
  BufferStop* b = static_cast<BufferStop*>(Heap_Alloc(sizeof(BufferStop)));
  if (!b) return 1;
  // Both links start null; Pobj_Push sets them when it links the record in.
  b->Head = PointHead{nullptr, nullptr, x, y, level};
  b->Value = value;
  b->Kind = kind;
  // Pushed at the head of the list, which is why the loader reverses the list once it is done.
  Pobj_Push(&s_prellStops, &b->Head);
  return 0;
}

// Unlinked before it is freed, so no list or bucket is left pointing at freed memory.
int Prell_Delete(i32 x, i32 y, i32 level) {
  BufferStop* b = Prell_At(x, y, level);
  if (!b) return 1;
  Pobj_Unlink(&s_prellStops, &b->Head);
  Heap_Free(b);
  Lay_MarkModified();
  return 0;
}

// The arguments come kind then value, the reverse of Prell_Create. Any old record goes first, so
// the limit test counts the store without it; when the create then fails the cell is left with no
// record.
int Prell_Set(i32 x, i32 y, i32 level, u32 kind, u32 value) {
  Prell_Delete(x, y, level);
  const int r = Prell_Create(x, y, level, value, kind);
  if (!r) Lay_MarkModified();
  return r;
}

i32 Prell_GetValue(i32 x, i32 y, i32 level) {
  const BufferStop* b = Prell_At(x, y, level);
  // -1 tells callers there is no record.
  return b ? i32(b->Value) : -1;
}

u32 Prell_GetKind(i32 x, i32 y, i32 level) {
  const BufferStop* b = Prell_At(x, y, level);
  // Kind 0 is also a real kind, so a caller that must tell a missing record from kind 0 uses
  // Prell_Find.
  return b ? b->Kind : 0;
}

int Prell_SetKind(i32 x, i32 y, i32 level, u32 kind) {
  BufferStop* b = Prell_At(x, y, level);
  if (!b) return 1;
  b->Kind = kind;
  return 0;
}

int Prell_IsCode(u32 code, u32* minKind, u32* maxKind) {
  // Any code outside shapes 168..175 is not a buffer stop and leaves the outs untouched.
  if (!Cell_HasShapeIn(code, 168, 175)) return 0;
  if (minKind) *minKind = 0;
  // The top kind follows the cell's class: classes 4..5 allow 0..11, classes 6..7 allow 0..7, any
  // other class 0..3.
  if (maxKind) *maxKind = Cell_ClassIn(code, 4, 5) ? 11 : Cell_ClassIn(code, 6, 7) ? 7 : 3;
  return 1;
}

i32 Prell_KindFromGrid(i32 x, i32 y) {
  // Only level 0 of the grid is read.
  const u32 code = Grid_GetCellNorm(x, y, 0);
  if (!Prell_IsCode(code, nullptr, nullptr)) return -1;
  return Cell_ClassIn(code, 4, 5) ? 4 : 0;
}

// ---------------------------------------------------------------- clipboard

// The info box while buffer stops are copied or pasted.
enum : TextId { PRELL_TXT_CLIP_PROGRESS = 3700 };

// Writes the block Prell_PasteFromClip reads back: a "PRELL_A" line, one line per stop in the box,
// then "PRELL_E".
int Prell_CopyToClip(i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2) {
  Msg_InfoUpdate(Lng_GetText(PRELL_TXT_CLIP_PROGRESS));
  wch line[PRELL_LINE];
  // r holds the first clipboard error; once set, the loop stops.
  int r = Clip_AppendLine(u"PRELL_A");
  for (const PointHead* p = s_prellStops.First; p && !r; p = p->Next) {
    if (!Pobj_InBox(p, x1, y1, level1, x2, y2, level2)) continue;
    const BufferStop* b = reinterpret_cast<const BufferStop*>(p);
    // x, y, value and kind in hex, the level in decimal: a stop at 16,32 level -1 with value 5 and
    // kind 4 gives "10,20,-1,5,4".
    Fmt_Print(line, PRELL_LINE, u"%x,%x,%i,%x,%x", unsigned(p->X), unsigned(p->Y), int(p->Level),
              unsigned(b->Value), unsigned(b->Kind));
    r = Clip_AppendLine(line);
  }
  // Only a block written without error gets its end line.
  return r ? r : Clip_AppendLine(u"PRELL_E");
}

// *line moves past the block only when it ends correctly; every failure leaves it at the header.
int Prell_PasteFromClip(u32* line, i32 dx, i32 dy, i32 dlevel) {
  Msg_InfoUpdate(Lng_GetText(PRELL_TXT_CLIP_PROGRESS));
  wch buf[PRELL_LINE];
  u32 n = *line;
  // The header line is read, but its text is not compared here.
  if (Clip_ReadLine(i32(n++), PRELL_LINE, buf) != 0) return 2;
  int result = 0;
  for (;;) {
    if (Clip_ReadLine(i32(n++), PRELL_LINE, buf) != 0) return 2;
    u32 f[5];
    i32 end;
    // A line that does not parse as five fields, or has text after them, ends the records and must
    // be the end line.
    if (Pobj_ParseFields(buf, "xxixx", f, &end) || buf[end]) break;
    const i32 x = i32(f[0]) + dx, y = i32(f[1]) + dy, level = i32(f[2]) + dlevel;
    // The offsets are applied before the bounds test; a position outside the grid or levels -4..0
    // fails with 2, while records made before it stay.
    if (x < 0 || x >= GRID_SIZE || y < 0 || y >= GRID_SIZE || level < -4 || level > 0) return 2;
    // A refused record clears its cell, so no buffer-stop cell is left without a record; the paste
    // goes on and answers 1.
    if (Prell_Create(x, y, level, f[3], f[4])) {
      Grid_SetCell(x, y, level, CELL_EMPTY);
      result = 1;
    }
  }
  if (Str_CompareOs(buf, u"PRELL_E", 0) != 0) return 2;
  *line = n;
  return result;
}

// ---------------------------------------------------------------- replace

// The class part of a shape code and its twin in the variant bit, where
// the class has one.
static int Prell_ClassMatches(u32 cellPart, u32 shapePart) {
  if (cellPart == shapePart) return 1;
  // Without an exact match, the twin with the variant bit flipped also matches, but only for parts
  // below 4096 or from 7168 to 12287.
  const int twinned = shapePart < 4096 || (shapePart >= 7168 && shapePart <= 12287);
  return twinned && cellPart == (shapePart ^ CELL_VARIANT_BIT);
}

// The class of an element code for the replace command's class mask: 1 for
// 4096..6143, 2 for 7168..8191, 3 for 8192..12799, else 0 (the graphics
// store's classes, which this layer cannot ask).
static u32 Prell_CodeClass(u32 code) {
  // The result is a bit number of the class mask: code 5000 gives 1, so bit value 2 must be set;
  // codes outside every range use bit 0.
  if (code >= 4096 && code <= 6143) return 1;
  if (code >= 7168 && code <= 8191) return 2;
  if (code >= 8192 && code <= 12799) return 3;
  return 0;
}

i32 Prell_ReplaceCodesInBox(i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2, int exact, u32 dirMask,
                            u32 shapeOrClassMask, int byClassMask, u32 newKind, u32 oldKind) {
  // Without the class mask, a shape code of 16384 or more is refused before anything changes.
  if (!byClassMask && shapeOrClassMask >= 16384) return -1;
  // Clearing the low nine bits leaves the class part that Prell_ClassMatches compares.
  const u32 shapePart = shapeOrClassMask & ~0x1FFu;
  i32 changed = 0;
  for (PointHead* p = s_prellStops.First; p; p = p->Next) {
    if (!Pobj_InBox(p, x1, y1, level1, x2, y2, level2)) continue;
    BufferStop* b = reinterpret_cast<BufferStop*>(p);
    const u32 code = Grid_GetCellNorm(p->X, p->Y, p->Level);
    // The low three bits of the cell code are its direction; direction 3 needs bit value 8 in
    // dirMask.
    if (!(dirMask & (1u << (code & 7)))) continue;
    const u32 c = Cell_WithoutMark(code);
    if (byClassMask ? !(shapeOrClassMask & (1u << Prell_CodeClass(c))) : !Prell_ClassMatches(Cell_WithoutShape(c), shapePart))
      continue;
    u32 from = oldKind, to = newKind;
    if (!exact) {
      // Groups of four: with oldKind 5 and newKind 9, a stop of kind 4 becomes 8 and one of kind 7
      // becomes 11, while kinds 5 and 6 are skipped.
      if (b->Kind == (oldKind & ~3u)) from = oldKind & ~3u, to = newKind & ~3u;
      else if (b->Kind == (oldKind | 3u)) from = oldKind | 3u, to = newKind | 3u;
      else continue;
    }
    if (b->Kind != from) continue;
    u32 lo, hi;
    // Both kinds must lie in the cell's range, so a cell allowing 0..3 never receives kind 8.
    if (!Prell_IsCode(code, &lo, &hi) || from < lo || from > hi || to < lo || to > hi) continue;
    // Only real changes are counted, and the layout is not marked modified here.
    if (b->Kind != to) {
      b->Kind = to;
      ++changed;
    }
  }
  return changed;
}

// ---------------------------------------------------------------- section

int Prell_SaveSection(void) {
  int r;
  // Tag, count, then each stop's position, value and kind; Prell_LoadSection reads the same fields
  // back.
  if ((r = Fio_WriteU32(PRELL_TAG)) || (r = Fio_WriteU32(s_prellStops.Count))) return r;
  for (const PointHead* p = s_prellStops.First; p; p = p->Next) {
    const BufferStop* b = reinterpret_cast<const BufferStop*>(p);
    if ((r = Grid_WritePos(p->X, p->Y, p->Level)) || (r = Fio_WriteU32(b->Value)) || (r = Fio_WriteU32(b->Kind)))
      return r;
  }
  return 0;
}

// Kinds converted from older files are kept inside the range the cell's
// element allows; a kind outside it would select no picture and no
// behaviour.
static u32 Prell_ClampKind(i32 x, i32 y, i32 level, u32 kind) {
  u32 lo, hi;
  if (!Prell_IsCode(Grid_GetCellNorm(x, y, level), &lo, &hi)) return kind;
  // Example: range 0..3 and kind 6 give 3.
  return kind < lo ? lo : kind > hi ? hi : kind;
}

int Prell_LoadSection(u16 version) {
  int r;
  // Cleared first, so a failed load leaves only the records read before the failure.
  Prell_Clear();
  if (version >= LAYVER_PRELL_SECTION) {
    // LayVer_ReadTag accepts the tag form the version uses, the new four-byte tag or the old
    // two-byte one.
    if ((r = LayVer_ReadTag(version, PRELL_TAG, PRELL_TAG_OLD))) return r;
    u32 count;
    if ((r = Fio_ReadU32(&count))) return r;
    // The count is bounded before any record is read, so the file cannot push the store past its
    // limit.
    if (count > PRELL_MAX) return 3;
    for (u32 k = 0; k < count; ++k) {
      i32 x, y, level;
      if ((r = Grid_ReadPos(&x, &y, &level, version))) return r;
      if (x < 0 || x >= GRID_SIZE || y < 0 || y >= GRID_SIZE || level < -4 || level > 0) return 3;
      u32 value, kind;
      if ((r = Fio_ReadField(&value, LayVer_WordBytes(version)))) return r;
      const i32 derived = Prell_KindFromGrid(x, y);
      if (version >= LAYVER_PRELL_KIND) {
        if ((r = Fio_ReadU32(&kind))) return r;
        // Pre-wide kinds on class 4..5 cells are shifted by 4 and clamped: a file kind of 2
        // becomes 6, inside 0..11.
        if (version < LAYVER_WIDE && derived == 4) kind = Prell_ClampKind(x, y, level, kind + 4);
      } else {
        // Without kinds in the file, the grid's start kind is used, or 0 when the cell is no
        // buffer stop.
        kind = derived < 0 ? 0 : u32(derived);
      }
      if (Prell_Create(x, y, level, value, kind)) return 4;
    }
  }
  // Every buffer-stop cell of level 0 inside the grid's extent that still has no record gets one,
  // with value 0 and its grid kind.
  if (version < LAYVER_PRELL_FILL) {
    i32 minX, minY, maxX, maxY;
    if (Grid_GetExtent(&minX, &minY, nullptr, 0, nullptr, &maxY, &maxX) == 0)
      for (i32 y = minY; y <= maxY; ++y)
        for (i32 x = minX; x <= maxX; ++x) {
          const i32 kind = Prell_KindFromGrid(x, y);
          if (kind < 0 || Prell_At(x, y, 0)) continue;
          if (Prell_Create(x, y, 0, 0, u32(kind))) return 4;
        }
  }
  // After the reversal the file's records come first, in file order, then the filled ones in
  // row-by-row scan order.
  Pobj_ReverseOrder(&s_prellStops);  // each stop was pushed: the file's order again
  return 0;
}

const RegionOps* Prell_RegionOps(void) {
  // Only the store and its delete are given, so the region walk moves, scales and deletes the
  // records itself, treating the list as unsorted.
  static const RegionOps ops = {&s_prellStops, 0, Prell_Delete, nullptr, nullptr, nullptr};
  return &ops;
}

// ---------------------------------------------------------------- one store's box

void Prell_MoveInBox(i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2, i32 dx, i32 dy, i32 dlevel) {
  const RegionBox box = Reg_Normalise(x1, y1, level1, x2, y2, level2);
  Reg_MoveWith(Prell_RegionOps(), &box, dx, dy, dlevel);
}

// The ratios arrive divisor first and y before x; the record below puts them into its multiplier
// and divisor fields.
void Prell_TransformInBox(i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2, i32 denY, i32 numY, i32 denX, i32 numX) {
  const RegionBox box = Reg_Normalise(x1, y1, level1, x2, y2, level2);
  const RegionScale scale = {numX, denX, numY, denY};  // mulX, divX, mulY, divY
  Reg_ScaleWith(Prell_RegionOps(), &box, &scale);
}

void Prell_DeleteInBox(i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2) {
  const RegionBox box = Reg_Normalise(x1, y1, level1, x2, y2, level2);
  // Deletes through the point-store walk, with Prell_Delete as the per-record delete.
  Reg_DeleteWith(Prell_RegionOps(), &box);
}
