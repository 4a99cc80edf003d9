/*
 * Saves and loads the turnout-controller section of a layout file, copies and pastes the
 * controllers of a cell box as clipboard text lines, and writes a readable text listing of them.
 * Saving walks the list from Pts_First and writes each record's fixed part, then the data of its
 * kind. Loading reads the same fields in the form the file version dictates, widens or renumbers
 * older forms, and creates a record only where the grid cell still gives a shape class. It then
 * sorts by id, gives ids for old files and shares option words among part controllers. The
 * clipboard block runs from a WEI_A line to a WEI_E line, with one fixed line per controller
 * followed by its kind lines, through the callbacks set by Pts_SetClipLines.
 */
#include "operation/ptsfile.h"

#include "model/cellcode.h"
#include "model/grid.h"
#include "model/infp.h"
#include "model/dep.h"
#include "model/layver.h"
#include "model/line.h"
#include "model/rule.h"
#include "model/zugtext.h"
#include "operation/pts.h"
#include "operation/sigclip.h"
#include "operation/trnquery.h"
#include "platform/fio.h"
#include "platform/fmt.h"
#include "platform/heap.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/print.h"
#include "platform/str.h"
#include "platform/tim.h"

// The info box while a block of controllers is copied or pasted.
enum : TextId { PTS_TXT_CLIP_PROGRESS = 15200 };

// Bounds used while reading. A section or list count above its bound makes the reader return 3
// before any allocation sized by it.
enum : u32 {
  PTS_FILE_MAX = 0x40000,        // controllers of one section: one for each id and part
  PTS_FILE_LIST_MAX = 0x10000,   // words of one line or place list read from a file
  PTS_OLD_LIST_MAX = 2400,       // u16 words of one old list
  PTS_OLD_NO_TIME = 0xFF00,      // high byte 255: no reset time
  PTS_EVERY_DAY = 0x7Fu << 24    // the weekday bits of an old reset time
};

// ---------------------------------------------------------------- connectors

int Pts_TileConnections(u32 code, u32 words[4]) {
  // One table row: a shape number and the four connector words that are copied out for it.
  struct Row {
    u16 shape;
    u8 w[4];
  };
  static const Row kRows[] = {
      {12, {1, 32, 2, 16}},  {13, {1, 128, 2, 64}}, {14, {4, 32, 8, 16}},  {15, {4, 64, 8, 128}},
      {16, {1, 16, 2, 32}},  {17, {2, 32, 1, 16}},  {18, {1, 64, 2, 128}}, {19, {2, 128, 1, 64}},
      {20, {8, 32, 4, 16}},  {21, {4, 16, 8, 32}},  {22, {4, 128, 8, 64}}, {23, {8, 64, 4, 128}},
      {48, {4, 8, 16, 0}},   {49, {4, 8, 128, 0}},  {50, {8, 4, 32, 0}},   {51, {8, 4, 64, 0}},
      {52, {2, 1, 128, 0}},  {53, {2, 1, 32, 0}},   {54, {1, 2, 64, 0}},   {55, {1, 2, 16, 0}},
      {56, {64, 128, 8, 0}}, {57, {64, 128, 1, 0}}, {58, {128, 64, 4, 0}}, {59, {128, 64, 2, 0}},
      {60, {16, 32, 1, 0}},  {61, {16, 32, 4, 0}},  {62, {32, 16, 2, 0}},  {63, {32, 16, 8, 0}},
      {64, {2, 32, 128, 0}}, {65, {1, 16, 64, 0}},  {66, {8, 64, 32, 0}},  {67, {4, 128, 16, 0}},
      {68, {32, 8, 2, 0}},   {69, {16, 4, 1, 0}},   {70, {128, 2, 4, 0}},  {71, {64, 1, 8, 0}},
      {72, {2, 1, 32, 128}}, {73, {1, 2, 16, 64}},  {74, {8, 4, 64, 32}},  {75, {4, 8, 128, 16}},
      {76, {32, 16, 8, 2}},  {77, {16, 32, 4, 1}},  {78, {128, 64, 2, 4}}, {79, {64, 128, 1, 8}},
      {80, {4, 8, 2, 0}},    {81, {4, 8, 1, 0}},    {82, {8, 4, 1, 0}},    {83, {8, 4, 2, 0}},
      {84, {2, 1, 8, 0}},    {85, {2, 1, 4, 0}},    {86, {1, 2, 4, 0}},    {87, {1, 2, 8, 0}},
      {88, {1, 2, 64, 32}},  {89, {1, 2, 16, 128}}, {90, {4, 8, 16, 64}},  {91, {4, 8, 128, 32}},
      {92, {32, 16, 8, 1}},  {93, {32, 16, 2, 4}},  {94, {64, 128, 8, 2}}, {95, {64, 128, 1, 4}},
  };
  // A code that is not an element gives four zero words and 1. A shape missing from the table also
  // returns 1 but leaves words untouched, so callers that need zeros pre-fill them.
  if (!Cell_IsElement(code)) {
    words[0] = words[1] = words[2] = words[3] = 0;
    return 1;
  }
  u32 s = Cell_Shape(code);
  // Shapes 472..495 fold onto the rows of 72..79 by their offset modulo 8. For example, 480 gives
  // 72 + 8 % 8 = 72, and 483 gives 72 + 11 % 8 = 75.
  if (s >= 472 && s <= 495) s = 72 + (s - 472) % 8;
  // Linear search in which the first row with the shape wins; a hit returns 0.
  for (const Row& r : kRows)
    if (r.shape == s) {
      for (int i = 0; i < 4; ++i) words[i] = r.w[i];
      return 0;
    }
  return 1;
}

// Widens an old 16-bit class mask into the four mask words. Bits 0..4 each set a group of bits in
// word 0, bit 5 fills word 1 with 0x3FF, bit 6 fills word 2, and bits 8..11 set bits 0..3 of word
// 3. Bit 7 and bits above 11 are dropped. Example: 0x141 gives words {3, 0, 0x3FF, 1}.
void Pts_ExpandOldMask(u32 words[4], u32 oldMask) {
  static const u32 kTypes[5] = {3, 12, 16, 96, 0x380};
  // Clearing first means the result depends only on oldMask, not on what the caller's array held.
  words[0] = words[1] = words[2] = words[3] = 0;
  for (int b = 0; b < 5; ++b)
    if (oldMask & (1u << b)) words[0] |= kTypes[b];
  if (oldMask & 0x20) words[1] |= 0x3FF;
  if (oldMask & 0x40) words[2] |= 0x3FF;
  static const u32 kStates[4] = {1, 2, 4, 8};
  for (int b = 0; b < 4; ++b)
    if (oldMask & (0x100u << b)) words[3] |= kStates[b];
}

// ---------------------------------------------------------------- writing

static int Pts_WriteLists(const TurnoutController* c) {
  const PtsByLineData* d = Pts_KindData<PtsByLineData>(c);
  int r;
  for (int i = 0; i < 3; ++i)
    if ((r = Fio_WriteU32(d->LineCount[i]))) return r;
  for (int i = 0; i < 3; ++i)
    if ((r = Fio_WriteU32(d->PlaceCount[i]))) return r;
  if ((r = Fio_WriteU32(d->RecordFlags))) return r;
  // The list words sit directly behind the PtsByLineData header, where the loader copies them.
  const u32* w = reinterpret_cast<const u32*>(d + 1);
  u32 total = 0;
  for (int i = 0; i < 3; ++i) total += d->LineCount[i] + d->PlaceCount[i];
  for (u32 k = 0; k < total; ++k)
    if ((r = Fio_WriteU32(w[k]))) return r;
  return 0;
}

// Writes the kind data in the newest form, which the wide branches of the readers take back. Kinds
// that are neither one of the four data kinds nor a line kind write nothing.
static int Pts_WriteKindData(const TurnoutController* c) {
  int r = 0;
  switch (c->Kind) {
    case PTS_KIND_CYCLIC: {
      const PtsCyclicData* d = Pts_KindData<PtsCyclicData>(c);
      for (int i = 0; i < 3; ++i)
        if ((r = Fio_WriteU16(u16(d->Count[i])))) return r;
      if ((r = Fio_WriteU16(u16(d->Counter)))) return r;
      for (int i = 0; i < 3; ++i) {
        if ((r = Fio_WriteU32(d->ResetTime[i]))) return r;
        // A reset value is written only behind a nonzero time, as Pts_ReadCyclic reads one only
        // then.
        if (d->ResetTime[i] && (r = Fio_WriteU16(d->ResetValue[i]))) return r;
      }
      return 0;
    }
    case PTS_KIND_RANDOM: {
      const PtsRandomData* d = Pts_KindData<PtsRandomData>(c);
      // RandPos is written with two zero words behind it; Pts_ReadKindData reads the two back and
      // discards them.
      const u16 v[6] = {u16(d->Weight[0]), u16(d->Weight[1]), u16(d->Weight[2]), u16(d->RandPos), 0, 0};
      for (u16 x : v)
        if ((r = Fio_WriteU16(x))) return r;
      return 0;
    }
    case PTS_KIND_BY_TRAIN: {
      const PtsByTrainData* d = Pts_KindData<PtsByTrainData>(c);
      for (int b = 0; b < 3; ++b)
        for (int m = 0; m < PTS_MASKS_PER_BRANCH; ++m)
          if ((r = Fio_WriteU32(d->Masks[b][m]))) return r;
      return 0;
    }
    case PTS_KIND_BY_SIGNALS: {
      const PtsBySignalsData* d = Pts_KindData<PtsBySignalsData>(c);
      for (int i = 0; i < 3; ++i) {
        if ((r = Fio_WriteU32(d->List[i].Count))) return r;
        for (u32 k = 0; k < d->List[i].Count; ++k)
          if ((r = Fio_WriteU32(d->List[i].Ids[k]))) return r;
      }
      // The priority goes out as a single byte after all three lists.
      return Fio_WriteByte(u8(d->Priority));
    }
    default:
      return Pts_IsLineKind(c->Kind) ? Pts_WriteLists(c) : 0;
  }
}

// The count is taken in a separate pass because it precedes the records. Every record is written
// in the newest layout, with a 32-bit id, the part, the option and the speed caps.
int Pts_SaveSection(void) {
  int r;
  if ((r = Fio_WriteU32(PTS_TAG))) return r;
  u32 count = 0;
  for (const TurnoutController* c = Pts_First(); c; c = c->Next) ++count;
  if ((r = Fio_WriteU32(count))) return r;
  for (const TurnoutController* c = Pts_First(); c; c = c->Next) {
    if ((r = Grid_WritePos(c->X, c->Y, c->Level)) || (r = Fio_WriteU32(c->Id)) || (r = Fio_WriteByte(u8(c->Kind))) ||
        (r = Fio_WriteU16(u16(c->EntryDir))) || (r = Fio_WriteU16(u16(c->Exit1))) ||
        (r = Fio_WriteU16(u16(c->Exit2))) || (r = Fio_WriteU16(u16(c->Exit3))) || (r = Fio_WriteU32(c->Option)) ||
        (r = Fio_WriteU16(u16(c->Part))) || (r = Fio_WriteU32(c->FacingCap1)) ||
        (r = Fio_WriteU32(c->TrailingCap1)) || (r = Fio_WriteU32(c->FacingCap2)) ||
        (r = Fio_WriteU32(c->TrailingCap2)))
      return r;
    // The third cap pair follows only when Exit3 is nonzero. Exit3 was written before it, so
    // Pts_ReadFixed knows whether to read four caps or six.
    if (c->Exit3 && ((r = Fio_WriteU32(c->FacingCap3)) || (r = Fio_WriteU32(c->TrailingCap3)))) return r;
    if ((r = Pts_WriteKindData(c))) return r;
  }
  return 0;
}

// ---------------------------------------------------------------- reading


// An old reset time: high byte 255 none, else hour and minute on every day.
static u32 Pts_OldResetTime(u32 w) {
  if ((w & 0xFF00) == PTS_OLD_NO_TIME) return 0;
  // Hour and minute move into bits 16..23 and 8..15, and the seconds byte stays 0. Example: 0x0715
  // gives PTS_EVERY_DAY | 7 << 16 | 0x15 << 8, which the listing shows as 07:21.
  return PTS_EVERY_DAY | ((w >> 8) & 0xFF) << 16 | (w & 0xFF) << 8;
}

// Reads one of four cyclic forms chosen by version. The caller passes zeroed data, so reset slots
// that the form lacks stay 0.
static int Pts_ReadCyclic(PtsCyclicData* d, u16 v) {
  int r;
  if (v < LAYVER_NAMED) {
    u8 c1, c2, a, b;
    if ((r = Fio_ReadByte(&c1)) || (r = Fio_ReadByte(&c2)) || (r = Fio_ReadByte(&a)) || (r = Fio_ReadByte(&b)))
      return r;
    d->Count[0] = c1;
    d->Count[1] = c2;
    d->Count[2] = 0;
    d->Counter = 0;
    // The oldest form keeps two counter bytes, and a nonzero b overrides a. Example: Count[1] = 5,
    // a = 2, b = 0 gives counter 7; with b = 3 it gives 3.
    if (a) d->Counter = a + d->Count[1];
    if (b) d->Counter = b;
    return 0;
  }
  for (int i = 0; i < 3; ++i)
    if ((r = Fio_ReadField(&d->Count[i], 2))) return r;
  if ((r = Fio_ReadField(&d->Counter, 2))) return r;
  if (v < LAYVER_SHUNTING) {
    // The top bit of the counter announces one time/value pair for reset slot 0. For example,
    // 0x8005 becomes counter 5 with the pair following.
    const int announced = (d->Counter & 0x8000) != 0;
    d->Counter &= 0x7FFF;
    if (announced) {
      u32 t, value;
      if ((r = Fio_ReadField(&t, 2)) || (r = Fio_ReadField(&value, 2))) return r;
      d->ResetTime[0] = Pts_OldResetTime(t);
      // A pair whose time means no reset keeps value 0, as in the newer forms.
      d->ResetValue[0] = d->ResetTime[0] ? u16(value) : 0;
    }
    return 0;
  }
  for (int i = 0; i < 3; ++i) {
    u32 t = 0, value = 0;
    // Before LAYVER_WIDE each slot is two 16-bit fields in the old time form. From LAYVER_WIDE on,
    // it is a 32-bit time, with a value only when the time is nonzero.
    if (v < LAYVER_WIDE) {
      if ((r = Fio_ReadField(&t, 2)) || (r = Fio_ReadField(&value, 2))) return r;
      t = Pts_OldResetTime(t);
    } else {
      if ((r = Fio_ReadU32(&t))) return r;
      if (t && (r = Fio_ReadField(&value, 2))) return r;
    }
    d->ResetTime[i] = t;
    d->ResetValue[i] = t ? u16(value) : 0;
  }
  return 0;
}

// Reads three signal lists and a priority byte. The old form keeps one 16-bit id per list, with 0
// meaning an empty list.
static int Pts_ReadSignals(PtsBySignalsData* d, u16 v) {
  int r;
  if (v < LAYVER_SIGNAL_LISTS) {
    for (int i = 0; i < 3; ++i) {
      u32 id;
      if ((r = Fio_ReadField(&id, 2))) return r;
      d->List[i].Count = id ? 1 : 0;
      d->List[i].Ids[0] = id;
    }
    u8 prio, unused;
    u32 skip;
    // In the old form two further fields follow the priority; they are read past so the next
    // record starts in the right place.
    if ((r = Fio_ReadByte(&prio)) || (r = Fio_ReadByte(&unused)) || (r = Fio_ReadField(&skip, 2))) return r;
    d->Priority = prio;
    return 0;
  }
  for (int i = 0; i < 3; ++i) {
    if ((r = Fio_ReadU32(&d->List[i].Count))) return r;
    // The count is checked before any id is read into the fixed Ids array; more than
    // PTS_SIGNAL_MAX gives 3.
    if (d->List[i].Count > PTS_SIGNAL_MAX) return 3;
    for (u32 k = 0; k < d->List[i].Count; ++k)
      if ((r = Fio_ReadU32(&d->List[i].Ids[k]))) return r;
  }
  u8 prio;
  if ((r = Fio_ReadByte(&prio))) return r;
  d->Priority = prio;
  return 0;
}

// The six lists of kinds 21..23 into words (counts[6] words, line lists
// first); *words is allocated (null when all are empty). Files before 14389
// keep u16 lists: place lists of depot ids (each the pair of the depot and
// place 0), line lists in the old pair form of rules (before 14170 in its
// oldest form), which the line table converts with their windows and lines
// to switch to.
static int Pts_ReadLists(u16 v, u32 counts[6], u32* recordFlags, u32** words) {
  int r;
  *words = nullptr;
  *recordFlags = 0;
  // Counts are 32-bit fields with bound PTS_FILE_LIST_MAX in wide files, and 16-bit fields with
  // bound PTS_OLD_LIST_MAX in old ones.
  const int wide = v >= LAYVER_WIDE;
  for (int i = 0; i < 6; ++i) {
    if ((r = Fio_ReadField(&counts[i], wide ? 4 : 2))) return r;
    if (counts[i] > (wide ? u32(PTS_FILE_LIST_MAX) : u32(PTS_OLD_LIST_MAX))) return 3;
  }
  if (wide && (r = Fio_ReadU32(recordFlags))) return r;
  // An old line list of n words may grow to twice its words by the split
  // and by half again by the conversion.
  u32 total = 0;
  // The block is sized for the largest converted size. In an old file, a line list of 10 words
  // reserves 40 words and a place list of 10 reserves 20, one pair per id.
  for (int i = 0; i < 6; ++i) total += wide ? counts[i] : (i < 3 ? 4 * counts[i] : 2 * counts[i]);
  // When all six lists are empty, nothing is allocated and *words stays null.
  if (!total) return 0;
  u32* w = static_cast<u32*>(Heap_Alloc(total * 4));
  if (!w) return 4;
  u32 at = 0;
  for (int i = 0; i < 6 && !r; ++i) {
    if (wide) {
      for (u32 k = 0; k < counts[i] && !r; ++k) r = Fio_ReadU32(&w[at++]);
      // A wide line list must split into groups by Lin_ListCountGroups, and a wide place list must
      // hold whole pairs. Either failure gives 3.
      if (!r && (i < 3 ? Lin_ListCountGroups(w + at - counts[i], i32(counts[i])) < 0 : (counts[i] & 1))) r = 3;
      continue;
    }
    const u32 n = counts[i];
    u32 out = 0;
    if (i < 3) {
      // Lin_ReadOldList may write up to 4n words and reports in out how many it produced.
      r = Lin_ReadOldList(v, n, w + at, 4 * n, &out);
    } else {
      for (u32 k = 0; k < n && !r; ++k) {
        u32 value = 0;
        if ((r = Fio_ReadField(&value, 2))) break;
        w[at + out++] = value;
        w[at + out++] = 0;
      }
    }
    // The count now holds converted words, not file words, so the caller copies exactly what was
    // produced.
    counts[i] = out;
    at += out;
  }
  // On any failure the block is freed and *words stays null, so the caller frees nothing.
  if (r) {
    Heap_Free(w);
    return r;
  }
  *words = w;
  return 0;
}

// The fixed part of a record in the file's form, old kinds renumbered.
static int Pts_ReadFixed(TurnoutController* f, u16 v) {
  int r;
  // Zeroing makes the fields that older versions do not store (option, part, caps) read as 0.
  Mem_Fill(f, 0, sizeof *f);
  if ((r = Grid_ReadPos(&f->X, &f->Y, &f->Level, v))) return r;
  // Only cells inside the grid and on levels -4..0 are accepted; others give 3.
  if (f->X < 0 || f->X >= GRID_SIZE || f->Y < 0 || f->Y >= GRID_SIZE || f->Level < -4 || f->Level > 0) return 3;
  if (v <= LAYVER_U16_IDS_LAST) {
    if ((r = Fio_ReadField(&f->Id, 2))) return r;
  } else if ((r = Fio_ReadU32(&f->Id))) {
    return r;
  }
  if (f->Id > PTS_ID_MAX) return 3;
  u8 kind;
  if ((r = Fio_ReadByte(&kind))) return r;
  f->Kind = kind;
  // Files before LAYVER_CONNECTORS store a byte in place of the connectors. The connectors are
  // instead derived from the grid cell, looking through a train marker to the graphic under it.
  if (v < LAYVER_CONNECTORS) {
    u8 unused;
    if ((r = Fio_ReadByte(&unused))) return r;
    u32 code = Grid_GetCell(f->X, f->Y, f->Level);
    if (Cell_IsTrainMarker(code)) code = Trn_GetCellGraphic(f->X, f->Y, f->Level, u16(code));
    if (!Cell_IsElement(code) || Cell_IsReserved(code)) code = CELL_EMPTY;
    // A cell that holds no turnout piece gives a controller without
    // connectors, never stack contents.
    u32 w[4] = {0, 0, 0, 0};
    // The result is ignored: w is pre-filled with zeros, and an unknown shape leaves it untouched,
    // so such a cell gets zero connectors.
    Pts_TileConnections(code, w);
    f->EntryDir = w[0], f->Exit1 = w[1], f->Exit2 = w[2], f->Exit3 = w[3];
  } else if ((r = Fio_ReadField(&f->EntryDir, 2)) || (r = Fio_ReadField(&f->Exit1, 2)) ||
             (r = Fio_ReadField(&f->Exit2, 2)) || (r = Fio_ReadField(&f->Exit3, 2))) {
    return r;
  }
  if (v >= LAYVER_KINDS && (r = Fio_ReadU32(&f->Option))) return r;
  if (v >= LAYVER_SHUNTING) {
    if ((r = Fio_ReadField(&f->Part, 2))) return r;
    // The part is bounded by PTS_PARTS; part 0 is a single controller.
    if (f->Part > PTS_PARTS) return 3;
  }
  if (v >= LAYVER_SPEED_CAPS) {
    u32* caps[6] = {&f->FacingCap1, &f->TrailingCap1, &f->FacingCap2, &f->TrailingCap2, &f->FacingCap3,
                    &f->TrailingCap3};
    // The third cap pair is read only with Exit3 nonzero, mirroring Pts_SaveSection.
    for (int i = 0; i < (f->Exit3 ? 6 : 4); ++i)
      if ((r = Fio_ReadU32(caps[i]))) return r;
  }
  if (v < LAYVER_NAMED) {
    // Old kind numbers map to new ones. For example, 4 becomes 21; 132 and 133 become 31 and 32,
    // which Pts_LoadSection then refuses with 4.
    static const u32 kOld[][2] = {{4, 21}, {5, 22}, {6, 11}, {132, 31}, {133, 32}};
    for (const auto& m : kOld)
      if (f->Kind == m[0]) {
        f->Kind = m[1];
        break;
      }
  }
  return 0;
}

// The kind data into the record's data (the record holds zeroed data of its
// kind; the lists of kinds 21..23 come through words).
static int Pts_ReadKindData(TurnoutController* f, void* data, u16 v) {
  int r;
  switch (f->Kind) {
    case PTS_KIND_CYCLIC:
      return Pts_ReadCyclic(static_cast<PtsCyclicData*>(data), v);
    case PTS_KIND_RANDOM: {
      PtsRandomData* d = static_cast<PtsRandomData*>(data);
      u32 zero;
      for (int i = 0; i < 3; ++i)
        if ((r = Fio_ReadField(&d->Weight[i], 2))) return r;
      // The two trailing fields are read into zero and discarded; RandPos alone is kept.
      if ((r = Fio_ReadField(&d->RandPos, 2)) || (r = Fio_ReadField(&zero, 2)) || (r = Fio_ReadField(&zero, 2)))
        return r;
      return 0;
    }
    case PTS_KIND_BY_TRAIN: {
      PtsByTrainData* d = static_cast<PtsByTrainData*>(data);
      // Before LAYVER_WIDE each branch has one 16-bit old mask, widened by Pts_ExpandOldMask, and
      // two trailing fields are read past.
      if (v < LAYVER_WIDE) {
        u32 old, skip;
        for (int b = 0; b < 3; ++b) {
          if ((r = Fio_ReadField(&old, 2))) return r;
          Pts_ExpandOldMask(d->Masks[b], old);
        }
        if ((r = Fio_ReadField(&skip, 2)) || (r = Fio_ReadField(&skip, 2))) return r;
        return 0;
      }
      for (int b = 0; b < 3; ++b)
        for (int m = 0; m < PTS_MASKS_PER_BRANCH; ++m)
          if ((r = Fio_ReadU32(&d->Masks[b][m]))) return r;
      return 0;
    }
    case PTS_KIND_BY_SIGNALS:
      return Pts_ReadSignals(static_cast<PtsBySignalsData*>(data), v);
  }
  // Kinds with no kind data read nothing here.
  return 0;
}

// The part controllers of a cell share one option word: that of the cell's
// lowest part. Taking it from whichever part record the file held last
// would make it hang on the order of the records, and a section saved in id
// order would not read back the same.
static void Pts_ShareOptionWords(void) {
  for (const TurnoutController* c = Pts_First(); c; c = c->Next) {
    if (c->Part < 1) continue;
    const TurnoutController* lead = nullptr;
    // The lowest part from 1 up that Pts_Find returns for the cell leads; this can be c itself.
    for (i32 part = 1; part <= PTS_PARTS && !lead; ++part) lead = Pts_Find(c->X, c->Y, c->Level, part);
    // The walk uses const pointers, so the write goes through a cast; the list itself is not
    // changed.
    if (lead) const_cast<TurnoutController*>(c)->Option = lead->Option;
  }
}

int Pts_LoadSection(u16 version) {
  const u16 v = version;
  int r;
  // Earlier controllers are dropped before the tag is read.
  Pts_FreeAll();
  // Wide files use a 32-bit PTS_TAG and older files a 16-bit PTS_TAG_OLD; a mismatch gives 3.
  if (v >= LAYVER_WIDE) {
    u32 tag;
    if ((r = Fio_ReadU32(&tag))) return r;
    if (tag != PTS_TAG) return 3;
  } else {
    u32 tag;
    if ((r = Fio_ReadField(&tag, 2))) return r;
    if (tag != PTS_TAG_OLD) return 3;
  }
  u32 count;
  // The count is a 32-bit field from LAYVER_SHUNTING on, a 16-bit field before.
  if ((r = Fio_ReadField(&count, v >= LAYVER_SHUNTING ? 4 : 2))) return r;
  if (count > PTS_FILE_MAX) return 3;
  TurnoutController* prev = nullptr;
  for (u32 k = 0; k < count; ++k) {
    TurnoutController f;
    if ((r = Pts_ReadFixed(&f, v))) return r;
    // Old shunting controllers would become shunting points with their old
    // timing and list values, but the form of those values in the record is
    // known nowhere: reading past them could only guess, so the section ends
    // as not stored (4), whose message names these kinds as a reason.
    if (f.Kind == 31 || f.Kind == 32) return 4;
    // A kind without rules has no known data to read past.
    if (!Pts_IsLineKind(f.Kind) && f.Kind != PTS_KIND_DISPATCH && f.Kind != PTS_KIND_BRANCH1 &&
        f.Kind != PTS_KIND_BRANCH2 && f.Kind != PTS_KIND_BRANCH3 && !Pts_KindDataSize(f.Kind))
      return 3;
    // The kind data goes into a block of its own first: the record is made
    // only for a cell that still holds a turnout piece.
    union {
      PtsCyclicData cyclic;
      PtsRandomData random;
      PtsByTrainData byTrain;
      PtsBySignalsData bySignals;
    } data;
    // Zeroed data is what Pts_ReadCyclic and the other readers rely on for the fields an old form
    // lacks.
    Mem_Fill(&data, 0, sizeof data);
    u32 counts[6] = {0}, recordFlags = 0;
    u32* words = nullptr;
    if (Pts_IsLineKind(f.Kind)) r = Pts_ReadLists(v, counts, &recordFlags, &words);
    else r = Pts_ReadKindData(&f, &data, v);
    if (r) return r;
    u32 low = 0, high = 0;
    const int cls = Pts_ShapeClass(Grid_GetCellNorm(f.X, f.Y, f.Level), &low, &high);
    // In files before LAYVER_KIND_RANGE, an option outside the cell's range falls back to low. For
    // example, with low 2 and high 5, an option of 9 becomes 2.
    if (v < LAYVER_KIND_RANGE && (f.Option < low || f.Option > high)) f.Option = low;
    TurnoutController* c = nullptr;
    // With class 0 no record is made, but the data has already been read, so the file stays
    // positioned at the next record.
    if (cls) {
      u32 total = 0;
      for (int i = 0; i < 6; ++i) total += counts[i];
      // From LAYVER_FILE_ORDER on, each record is placed behind the previous one to keep file
      // order; older files pass null. The extra room is total list words.
      c = Pts_CreateBehind(&f, v < LAYVER_FILE_ORDER ? nullptr : prev, total);
      if (!c) {
        if (words) Heap_Free(words);
        return 4;
      }
      if (Pts_IsLineKind(c->Kind)) {
        PtsByLineData* d = Pts_KindData<PtsByLineData>(c);
        d->RecordFlags = recordFlags;
        for (int i = 0; i < 3; ++i) d->LineCount[i] = counts[i], d->PlaceCount[i] = counts[3 + i];
        // The list words go behind the header in the same order Pts_ReadLists produced them: three
        // line lists, then three place lists.
        if (total) Mem_Copy(d + 1, words, i32(total * 4));
      } else {
        Mem_Copy(c + 1, &data, i32(Pts_KindDataSize(c->Kind)));
      }
    }
    if (words) Heap_Free(words);
    // A skipped record sets prev to null, so the next record is created without a predecessor.
    prev = c;
  }
  // The ids are sorted first, then missing ids are filled for files before LAYVER_HOME, and
  // finally option words are shared once every record exists.
  Pts_SortById();
  if (v < LAYVER_HOME) Pts_GiveMissingIds();
  Pts_ShareOptionWords();
  return 0;
}

// ---------------------------------------------------------------- clipboard block

enum {
  // Buffer lengths in characters for the three sorts of clipboard line, used both when formatting
  // and when reading.
  PTS_CLIP_LINE = 200,             // a main or kind line
  PTS_CLIP_SIGNAL_LINE = 1260,     // a signal list
  PTS_CLIP_LIST_LINE = RULE_TEXT_SIZE  // a line or place list of kinds 21..23
};

// The append and read callbacks used by every clipboard step. Zero-initialized, it holds none, and
// each step then returns 2.
static PtsClipLines s_ptsFileClip;

// A null pointer clears both callbacks.
void Pts_SetClipLines(const PtsClipLines* lines) { s_ptsFileClip = lines ? *lines : PtsClipLines{}; }

static int Pts_ClipAppend(const wch* line) { return s_ptsFileClip.appendLine ? s_ptsFileClip.appendLine(line) : 2; }

// Line n into buf; 0 read (a cut line counts as read), else none.
static int Pts_ClipRead(i32 n, i32 size, wch* buf) {
  buf[0] = 0;
  if (!s_ptsFileClip.readLine) return 2;
  const int r = s_ptsFileClip.readLine(n, size, buf);
  // A callback result of 1 reports a cut line and counts as read, so it maps to 0. Any other
  // nonzero result passes through as the error.
  return r == 1 ? 0 : r;
}

// Appends the kind lines of one controller. Cyclic, random and by-train kinds give one line.
// By-signals gives a count line plus one line per nonempty list, and line kinds give a counts line
// plus one line per nonempty list.
static int Pts_CopyKindLines(const TurnoutController* c) {
  wch line[PTS_CLIP_LIST_LINE];
  int r = 0;
  switch (c->Kind) {
    case PTS_KIND_CYCLIC: {
      const PtsCyclicData* d = Pts_KindData<PtsCyclicData>(c);
      // The reset times with the values they set, as the record keeps them.
      Fmt_Print(line, PTS_CLIP_LINE, u"%u,%u,%u,%x,%x,%x,%x,%x,%x", d->Count[0], d->Count[1], d->Count[2],
                d->ResetTime[0], u32(d->ResetValue[0]), d->ResetTime[1], u32(d->ResetValue[1]), d->ResetTime[2],
                u32(d->ResetValue[2]));
      return Pts_ClipAppend(line);
    }
    case PTS_KIND_RANDOM: {
      const PtsRandomData* d = Pts_KindData<PtsRandomData>(c);
      // Only the three weights are copied; RandPos is not part of the block.
      Fmt_Print(line, PTS_CLIP_LINE, u"%u,%u,%u", d->Weight[0], d->Weight[1], d->Weight[2]);
      return Pts_ClipAppend(line);
    }
    case PTS_KIND_BY_TRAIN: {
      const PtsByTrainData* d = Pts_KindData<PtsByTrainData>(c);
      line[0] = 0;
      for (int b = 0; b < 3; ++b)
        for (int m = 0; m < PTS_MASKS_PER_BRANCH; ++m) {
          wch piece[12];
          // Each mask is a hex piece with its own trailing comma, so the line ends in a comma.
          Fmt_Print(piece, 12, u"%x,", d->Masks[b][m]);
          Str_Append(line, piece);
        }
      return Pts_ClipAppend(line);
    }
    case PTS_KIND_BY_SIGNALS: {
      const PtsBySignalsData* d = Pts_KindData<PtsBySignalsData>(c);
      Fmt_Print(line, PTS_CLIP_LINE, u"%u,%u,%u,%x", d->List[0].Count, d->List[1].Count, d->List[2].Count,
                d->Priority);
      if ((r = Pts_ClipAppend(line))) return r;
      for (int i = 0; i < 3; ++i) {
        if (!d->List[i].Count) continue;
        // By name, so that a paste into another layout binds the
        // installations of the same names whatever their ids there.
        Sig_FormatCondition(line, PTS_CLIP_SIGNAL_LINE, reinterpret_cast<const u32*>(d->List[i].Ids),
                            i32(d->List[i].Count));
        if ((r = Pts_ClipAppend(line))) return r;
      }
      return 0;
    }
    default:
      break;
  }
  if (!Pts_IsLineKind(c->Kind)) return 0;
  const PtsByLineData* d = Pts_KindData<PtsByLineData>(c);
  Fmt_Print(line, PTS_CLIP_LINE, u"%u,%u,%u,%u,%u,%u", d->LineCount[0], d->LineCount[1], d->LineCount[2],
            d->PlaceCount[0], d->PlaceCount[1], d->PlaceCount[2]);
  if ((r = Pts_ClipAppend(line))) return r;
  const u32* w = reinterpret_cast<const u32*>(d + 1);
  // Lists are walked in stored order: line lists 0..2, then place lists 0..2. An empty list is
  // skipped without a line, and the paste reads a list line only for a nonzero count.
  for (int i = 0; i < 6; ++i) {
    const u32 n = i < 3 ? d->LineCount[i] : d->PlaceCount[i - 3];
    if (n) {
      if (i < 3) Rule_Format(line, PTS_CLIP_LIST_LINE, w, 0, 0, i32(n));
      else Rule_FormatPairList(line, PTS_CLIP_LIST_LINE, w, 0, i32(n));
      if ((r = Pts_ClipAppend(line))) return r;
    }
    w += n;
  }
  return 0;
}

int Pts_CopyToClip(i32 x1, i32 y1, i32 level1, i32 x2, i32 y2, i32 level2) {
  // The corners are normalized so either order works. For example, x1 = 9, x2 = 3 gives the range
  // 3..9; levels and rows are treated the same way.
  const i32 xl = x1 < x2 ? x1 : x2, xh = x1 < x2 ? x2 : x1;
  const i32 yl = y1 < y2 ? y1 : y2, yh = y1 < y2 ? y2 : y1;
  const i32 ll = level1 < level2 ? level1 : level2, lh = level1 < level2 ? level2 : level1;
  Msg_InfoUpdate(Lng_GetText(PTS_TXT_CLIP_PROGRESS));
  int r;
  // The start marker that Pts_PasteFromClip demands on its first line.
  if ((r = Pts_ClipAppend(u"WEI_A"))) return r;
  for (const TurnoutController* c = Pts_First(); c; c = c->Next) {
    if (!Geo_InBox3(c->X, c->Y, c->Level, lh, yh, xh, ll, yl, xl)) continue;
    wch line[PTS_CLIP_LINE];
    // The field order and bases match the scan pattern in Pts_PasteFromClip. Level, part and caps
    // are signed decimal; most other fields are hex.
    Fmt_Print(line, PTS_CLIP_LINE, u"%x,%x,%i,%i,%u,%x,%x,%x,%x,%x,%i,%i,%i,%i,%i,%i", u32(c->X), u32(c->Y), c->Level,
              i32(c->Part), c->Kind, c->EntryDir, c->Exit1, c->Exit2, c->Exit3, c->Option, i32(c->FacingCap1),
              i32(c->TrailingCap1), i32(c->FacingCap2), i32(c->TrailingCap2), i32(c->FacingCap3),
              i32(c->TrailingCap3));
    if ((r = Pts_ClipAppend(line)) || (r = Pts_CopyKindLines(c))) return r;
  }
  // The end marker; the paste stops at the first line that is not a record and equals it.
  return Pts_ClipAppend(u"WEI_E");
}

// Reads the kind lines of a pasted controller from *at on and applies them:
// 0, 1 the setter refused the counts, weights or masks (the controller
// would keep none), 2 a list could not be read or set, 4 malformed. With c
// null the lines are only read past.
static int Pts_PasteKindLines(TurnoutController* c, u32 kind, i32* at) {
  static wch line[PTS_CLIP_LIST_LINE];
  i64 v[12];
  // With c null the coordinates are unused, since every setter call is guarded by c.
  const i32 x = c ? c->X : 0, y = c ? c->Y : 0, level = c ? c->Level : 0;
  if (kind == PTS_KIND_CYCLIC) {
    if (Pts_ClipRead((*at)++, PTS_CLIP_LINE, line) || !Str_ScanFields(line, 9, "uuuxxxxxx", v)) return 4;
    if (!c) return 0;
    const u32 counts[3] = {u32(v[0]), u32(v[1]), u32(v[2])};
    const u64 total = u64(v[0]) + u64(v[1]) + u64(v[2]);
    u32 times[3], starts[3];
    for (int i = 0; i < 3; ++i) {
      // The block keeps the values each reset time sets; the setter takes
      // the start they stand for.
      times[i] = u32(v[3 + 2 * i]);
      const u64 value = u64(v[4 + 2 * i]);
      // Each stored value is turned back into a start. With counts 3, 4, 0 the total is 7, so
      // value 5 gives start 2. Value 0, a value above 7, or a zero time gives start 0.
      starts[i] = times[i] && value >= 1 && value <= total ? u32(total - value) : 0;
    }
    return Pts_SetCyclic(x, y, level, counts, 0, times, starts, i32(c->Part)) ? 1 : 0;
  }
  if (kind == PTS_KIND_RANDOM) {
    if (Pts_ClipRead((*at)++, PTS_CLIP_LINE, line) || !Str_ScanFields(line, 3, "uuu", v)) return 4;
    const u32 weights[3] = {u32(v[0]), u32(v[1]), u32(v[2])};
    // With c null the line is only read past and 0 returned.
    return c && Pts_SetWeights(x, y, level, weights, i32(c->Part)) ? 1 : 0;
  }
  if (kind == PTS_KIND_BY_TRAIN) {
    if (Pts_ClipRead((*at)++, PTS_CLIP_LINE, line) || !Str_ScanFields(line, 12, "xxxxxxxxxxxx", v)) return 4;
    u32 masks[12];
    for (int i = 0; i < 12; ++i) masks[i] = u32(v[i]);
    return c && Pts_SetClassMasks(x, y, level, masks, i32(c->Part)) ? 1 : 0;
  }
  if (kind == PTS_KIND_BY_SIGNALS) {
    if (Pts_ClipRead((*at)++, PTS_CLIP_LINE, line) || !Str_ScanFields(line, 4, "uuux", v)) return 4;
    u32 counts[3] = {u32(v[0]), u32(v[1]), u32(v[2])};
    const u32 priority = u32(v[3]);
    static i32 ids[3][PTS_SIGNAL_MAX];
    int bad = 0;
    for (int i = 0; i < 3; ++i) {
      if (!counts[i]) continue;
      if (Pts_ClipRead((*at)++, PTS_CLIP_SIGNAL_LINE, line)) return 4;
      // Each announced list is read and parsed even after one has failed, so *at still passes all
      // of this controller's lines. A parse failure or a count mismatch marks the data bad.
      const i32 n = Sig_ParseCondition(line, reinterpret_cast<u32*>(ids[i]));
      if (n < 0) bad = 1;
      else if (u32(n) != counts[i]) bad = 1;
    }
    if (!c) return 0;
    if (bad) return 2;
    const i32* lists[3] = {ids[0], ids[1], ids[2]};
    return Pts_SetElementLists(x, y, level, priority, counts, lists, i32(c->Part)) ? 2 : 0;
  }
  if (!Pts_IsLineKind(kind)) return 0;
  if (Pts_ClipRead((*at)++, PTS_CLIP_LINE, line) || !Str_ScanFields(line, 6, "uuuuuu", v)) return 4;
  u32 counts[6];
  // The block gives room for six lists of RULE_WORDS_MAX words each, filled one after another at
  // words + total.
  u32* words = static_cast<u32*>(Heap_Alloc(6 * RULE_WORDS_MAX * 4));
  if (!words) return 2;
  u32 total = 0;
  int bad = 0;
  for (int i = 0; i < 6; ++i) {
    counts[i] = 0;
    if (!v[i]) continue;
    // A missing list line ends the paste as malformed, after freeing the block.
    if (Pts_ClipRead((*at)++, PTS_CLIP_LIST_LINE, line)) {
      Heap_Free(words);
      return 4;
    }
    const i32 n = i < 3 ? Rule_Parse(line, RULE_MODE_SIGNAL, words + total)
                        : Rule_ParsePairList(line, words + total, RULE_WORDS_MAX);
    // A list that fails to parse keeps count 0 and marks the data bad; later lists are still read.
    if (n < 0) bad = 1;
    else counts[i] = u32(n), total += u32(n);
  }
  int r = 0;
  // With c null the lines were only read past, and the result stays 0.
  if (c && (bad || Pts_SetPositionLists(x, y, level, words, counts, i32(c->Part)))) r = 2;
  Heap_Free(words);
  return r;
}

// Pastes the block starting at *lineNo, moving each controller by dx, dy, dz. On success *lineNo
// moves past WEI_E, and the result ORs 1 for any controller not created with 2 for any refused
// list. Malformed text returns 4 and leaves *lineNo unchanged.
int Pts_PasteFromClip(i32* lineNo, i32 dx, i32 dy, i32 dz) {
  Msg_InfoUpdate(Lng_GetText(PTS_TXT_CLIP_PROGRESS));
  wch line[PTS_CLIP_LINE];
  i32 at = *lineNo;
  if (Pts_ClipRead(at++, PTS_CLIP_LINE, line) || Str_CompareEx(line, u"WEI_A", 0) != 0) return 4;
  int result = 0;
  for (;;) {
    if (Pts_ClipRead(at++, PTS_CLIP_LINE, line)) return 4;
    i64 v[16];
    // A line that does not scan as a record must be the end marker; anything else gives 4.
    if (!Str_ScanFields(line, 16, "xxiiuxxxxxiiiiii", v)) {
      if (Str_CompareEx(line, u"WEI_E", 0) != 0) return 4;
      break;
    }
    TurnoutController f;
    Mem_Fill(&f, 0, sizeof f);
    f.X = i32(v[0]) + dx;
    f.Y = i32(v[1]) + dy;
    f.Level = i32(v[2]) + dz;
    f.Part = u32(v[3]);
    f.Kind = u32(v[4]);
    f.EntryDir = u32(v[5]);
    f.Exit1 = u32(v[6]);
    f.Exit2 = u32(v[7]);
    f.Exit3 = u32(v[8]);
    f.Option = u32(v[9]);
    u32* caps[6] = {&f.FacingCap1, &f.TrailingCap1, &f.FacingCap2, &f.TrailingCap2, &f.FacingCap3, &f.TrailingCap3};
    for (int i = 0; i < 6; ++i) *caps[i] = u32(v[10 + i]);
    TurnoutController* c = nullptr;
    const int inGrid = f.X >= 0 && f.X < GRID_SIZE && f.Y >= 0 && f.Y < GRID_SIZE && f.Level >= -4 && f.Level <= 0;
    // A later record for a cell the block filled already takes the place of
    // what it contradicts, as a cell written twice keeps its last code: a
    // single controller (part 0) that of every part, a part controller that
    // of the single one and of its own part. Two controllers for one entry
    // would leave the choice to whichever the lookup met first, and a copy
    // of them could not give the same back.
    if (inGrid && f.Part <= PTS_PARTS) {
      // Part 0 deletes with -1, and a part record deletes part 0 and then its own part, as the
      // comment above states.
      Pts_DeleteAt(f.X, f.Y, f.Level, f.Part ? 0 : -1);
      if (f.Part) Pts_DeleteAt(f.X, f.Y, f.Level, i32(f.Part));
    }
    // Each pasted controller gets a fresh id; a returned 0 counts as a failure.
    f.Id = Pts_NextFreeId();
    if (!inGrid || f.Part > PTS_PARTS || !f.Id || Pts_Create(&f, &c) != PTS_OK) {
      c = nullptr;
      // A controller that cannot be created also clears its grid cell, so no turnout piece remains
      // without a controller.
      if (inGrid) Grid_SetCell(f.X, f.Y, f.Level, CELL_EMPTY);
      result |= 1;
    }
    // A controller whose kind data is malformed or refused would stay with
    // none, which no copy of it could give back: it goes again, as one that
    // could not be created.
    const int r = Pts_PasteKindLines(c, f.Kind, &at);
    // Malformed data (4) or refused data (1) deletes the new controller; refusal also empties its
    // cell. A list that cannot be set (2) keeps the controller.
    if (c && (r == 4 || r == 1)) {
      Pts_DeleteAt(f.X, f.Y, f.Level, i32(f.Part));
      if (r == 1) Grid_SetCell(f.X, f.Y, f.Level, CELL_EMPTY);
    }
    if (r == 4) return 4;
    result |= r;
  }
  *lineNo = at;
  return result;
}

// ---------------------------------------------------------------- text listing

enum : TextId {
  // Text ids for the listing. A few are bases: PTS_TXT_STATS is followed by twelve more, and
  // PTS_TXT_KIND_NAMES, PTS_TXT_MASKS and PTS_TXT_STATE1 take an added index.
  PTS_TXT_HEADING = 15000,
  PTS_TXT_STATS = 15001,  // 15001 the count of all, 15002..15013 those of Pts_GetStats
  PTS_TXT_KIND = 15040,
  PTS_TXT_CONTROLLER = 15041,
  PTS_TXT_EMPTY_LIST = 15045,
  PTS_TXT_BRANCH3 = 15048,
  PTS_TXT_CELL = 15049,
  PTS_TXT_KIND_NAMES = 15050,  // + kind
  PTS_TXT_PIECE = 15080,
  PTS_TXT_TWO = 15081,
  PTS_TXT_PART = 15082,
  PTS_TXT_THREE = 15084,
  PTS_TXT_COUNTS2 = 15085,
  PTS_TXT_COUNTS3 = 15086,
  PTS_TXT_START = 15087,
  PTS_TXT_NO_RESET = 15088,
  PTS_TXT_RESETS = 15089,
  PTS_TXT_RESET_AT = 15090,
  PTS_TXT_RESET_START = 15091,
  PTS_TXT_WEIGHTS2 = 15093,
  PTS_TXT_WEIGHTS3 = 15094,
  PTS_TXT_SIGNAL_LIST = 15095,
  PTS_TXT_MASKS = 15100,  // + branch - 1
  PTS_TXT_NO_MASK = 15120,
  PTS_TXT_STATE1 = 15121,  // state bits 1, 4, 2, 8
};

enum { PTS_LISTING_LINE = 1300 };  // the longest signal list by name

// Pts_Write adds no line end. Pts_WriteLine adds CR LF only after the text was written without
// error.
static int Pts_Write(const wch* text) { return Fio_WriteString(text); }

static int Pts_WriteLine(const wch* text) {
  int r = Fio_WriteString(text);
  if (!r) r = Fio_WriteCrLf();
  return r;
}

// Formats four mask words as one line ending in CR LF, and returns 0 in every case. All-zero masks
// give the no-mask text.
int Pts_FormatMasks(wch* out, i32 size, const u32 masks[4]) {
  out[0] = 0;
  if (!masks[0] && !masks[1] && !masks[2] && !masks[3]) {
    Fmt_Print(out, size, u"%s\r\n", Lng_GetText(PTS_TXT_NO_MASK));
    return 0;
  }
  i32 len = 0;
  // A piece that would not fit together with the terminator is dropped whole, so out stays
  // terminated within size.
  auto add = [&](const wch* piece) {
    const i32 n = Str_Len(piece);
    if (len + n + 1 > size) return;
    Mem_CopyWide(out + len, piece, n);
    len += n;
    out[len] = 0;
  };
  for (u32 cat = 1; cat <= 3; ++cat)
    for (u32 type = 1; type <= 32; ++type) {
      // Words 0..2 are categories 1..3, and bit type - 1 stands for type 1..31. Bit 31 is type 32,
      // which asks for type letter 0. Example: masks[0] = 5 gives the pieces for category 1 with
      // types 1 and 3.
      const u32 bit = type == 32 ? 1u << 31 : 1u << (type - 1);
      if (!(masks[cat - 1] & bit)) continue;
      const wch piece[4] = {Zug_CategoryLetter(cat), Zug_TypeLetter(type == 32 ? 0 : type), u',', 0};
      add(piece);
    }
  // Word 3 adds one text per state bit, in the order of PTS_TXT_STATE1 onward.
  static const u32 kStates[4] = {PTS_STATE_PLACE_FLAGGED, PTS_STATE_PLACE, PTS_STATE_SERVICE_FLAGGED,
                                 PTS_STATE_SERVICE};
  for (int i = 0; i < 4; ++i)
    if (masks[3] & kStates[i]) {
      add(Lng_GetText(TextId(PTS_TXT_STATE1 + i)));
      add(u",");
    }
  // The last separator becomes the line end.
  if (len > 0 && out[len - 1] == u',') out[--len] = 0;
  add(u"\r\n");
  return 0;
}

// Prints the line and place lists of each branch; the third branch appears only for a controller
// with Exit3, under its own heading. An empty list prints the empty-list text.
static int Pts_ExportLists(const TurnoutController* c) {
  const PtsByLineData* d = Pts_KindData<PtsByLineData>(c);
  const u32* w = reinterpret_cast<const u32*>(d + 1);
  const u32* lines[3];
  const u32* places[3];
  const u32* at = w;
  // The start pointers follow the stored layout: the three line lists, then the three place lists
  // behind them.
  for (int i = 0; i < 3; ++i) lines[i] = at, at += d->LineCount[i];
  for (int i = 0; i < 3; ++i) places[i] = at, at += d->PlaceCount[i];
  int r = 0;
  for (int b = 0; b < (c->Exit3 ? 3 : 2) && !r; ++b) {
    if (b == 2 && (r = Pts_WriteLine(Lng_GetText(PTS_TXT_BRANCH3)))) return r;
    r = d->LineCount[b] ? Rule_PrintText(lines[b], i32(d->LineCount[b])) : Pts_WriteLine(Lng_GetText(PTS_TXT_EMPTY_LIST));
    if (!r)
      r = d->PlaceCount[b] ? Rule_PrintPositions(places[b], i32(d->PlaceCount[b]))
                           : Pts_WriteLine(Lng_GetText(PTS_TXT_EMPTY_LIST));
  }
  return r;
}

// Writes one controller: heading, cell, piece and kind lines, then the kind's data, then the
// cell's info text when withInfo is set. It ends with a separator. The first failing write's code
// is returned.
int Pts_ExportOne(const TurnoutController* c, int withInfo) {
  wch line[PTS_LISTING_LINE];
  int r;
  Fmt_Print(line, PTS_LISTING_LINE, u"%s%i%c", Lng_GetText(PTS_TXT_CONTROLLER), i32(c->Id), u':');
  if ((r = Pts_WriteLine(line))) return r;
  Fmt_Print(line, PTS_LISTING_LINE, u"%s %5i,%5i,%+i\r\n", Lng_GetText(PTS_TXT_CELL), c->X, c->Y, c->Level);
  if ((r = Pts_Write(line))) return r;
  // A part record is named by the part text; a single controller is three-way when Exit3 is
  // nonzero and two-way otherwise.
  const TextId piece = c->Part ? PTS_TXT_PART : c->Exit3 ? PTS_TXT_THREE : PTS_TXT_TWO;
  Fmt_Print(line, PTS_LISTING_LINE, u"%s %s", Lng_GetText(PTS_TXT_PIECE), Lng_GetText(piece));
  if ((r = Pts_WriteLine(line))) return r;
  Fmt_Print(line, PTS_LISTING_LINE, u"%s %s", Lng_GetText(PTS_TXT_KIND), Lng_GetText(TextId(PTS_TXT_KIND_NAMES + c->Kind)));
  if ((r = Pts_WriteLine(line))) return r;
  switch (c->Kind) {
    case PTS_KIND_CYCLIC: {
      const PtsCyclicData* d = Pts_KindData<PtsCyclicData>(c);
      const u32 total = d->Count[0] + d->Count[1] + d->Count[2];
      if (c->Exit3) Fmt_Print(line, PTS_LISTING_LINE, Lng_GetFormat(PTS_TXT_COUNTS3, "iii"), d->Count[0], d->Count[1], d->Count[2]);
      else Fmt_Print(line, PTS_LISTING_LINE, Lng_GetFormat(PTS_TXT_COUNTS2, "ii"), d->Count[0], d->Count[1]);
      if ((r = Pts_WriteLine(line))) return r;
      // The start is shown as total minus counter. For example, counts 3, 4, 0 with counter 2 show
      // start 5.
      Fmt_Print(line, PTS_LISTING_LINE, u"%s %u, ", Lng_GetText(PTS_TXT_START), total - d->Counter);
      if ((r = Pts_Write(line))) return r;
      int any = 0;
      for (int i = 0; i < 3; ++i) {
        if (!d->ResetTime[i]) continue;
        if (!any++ && (r = Pts_Write(Lng_GetText(PTS_TXT_RESETS)))) return r;
        wch time[FMT_NUMBER_SIZE];
        const u32 t = d->ResetTime[i];
        // The time packs hour, minute and second into bits 16..23, 8..15 and 0..7. For example,
        // 0x7F071500 gives 7 * 3600 + 21 * 60 = 26460 seconds.
        Fmt_TimeOfDay(time, i32(((t >> 16) & 0xFF) * 3600 + ((t >> 8) & 0xFF) * 60 + (t & 0xFF)));
        Fmt_Print(line, PTS_LISTING_LINE, u" %s %s %s %u,", Lng_GetText(PTS_TXT_RESET_AT), time,
                  Lng_GetText(PTS_TXT_RESET_START), total - d->ResetValue[i]);
        if ((r = Pts_Write(line))) return r;
      }
      if (!any && (r = Pts_Write(Lng_GetText(PTS_TXT_NO_RESET)))) return r;
      if ((r = Fio_WriteCrLf())) return r;
      break;
    }
    case PTS_KIND_RANDOM: {
      const PtsRandomData* d = Pts_KindData<PtsRandomData>(c);
      if (c->Exit3) Fmt_Print(line, PTS_LISTING_LINE, Lng_GetFormat(PTS_TXT_WEIGHTS3, "iii"), d->Weight[0], d->Weight[1], d->Weight[2]);
      else Fmt_Print(line, PTS_LISTING_LINE, Lng_GetFormat(PTS_TXT_WEIGHTS2, "ii"), d->Weight[0], d->Weight[1]);
      if ((r = Pts_WriteLine(line))) return r;
      break;
    }
    case PTS_KIND_BY_TRAIN: {
      const PtsByTrainData* d = Pts_KindData<PtsByTrainData>(c);
      // Only the first two branches are listed for a controller without Exit3, which also holds
      // for the signal lists below.
      for (int b = 0; b < (c->Exit3 ? 3 : 2); ++b) {
        if ((r = Pts_Write(Lng_GetText(TextId(PTS_TXT_MASKS + b)))) || (r = Pts_Write(u" "))) return r;
        Pts_FormatMasks(line, PTS_LISTING_LINE, d->Masks[b]);
        if ((r = Pts_Write(line))) return r;
      }
      break;
    }
    case PTS_KIND_BY_SIGNALS: {
      const PtsBySignalsData* d = Pts_KindData<PtsBySignalsData>(c);
      for (int i = 0; i < (c->Exit3 ? 3 : 2); ++i) {
        Fmt_Print(line, PTS_LISTING_LINE, u"%s %i:\r\n", Lng_GetText(PTS_TXT_SIGNAL_LIST), i + 1);
        if ((r = Pts_Write(line))) return r;
        Sig_FormatCondition(line, PTS_LISTING_LINE, reinterpret_cast<const u32*>(d->List[i].Ids),
                            i32(d->List[i].Count));
        if ((r = Pts_WriteLine(line))) return r;
      }
      break;
    }
    default:
      if (Pts_IsLineKind(c->Kind) && (r = Pts_ExportLists(c))) return r;
  }
  if (withInfo && (r = Info_WriteCellText(c->X, c->Y, c->Level))) return r;
  return Fio_WriteSeparator();
}

// Writes the heading and thirteen statistics lines, then every controller in list order. Index 0
// is the total, and indices 1..12 are the counts Pts_GetStats fills.
int Pts_ExportText(int withInfo) {
  u32 n[12];
  const u32 total = Pts_GetStats(&n[0], &n[1], &n[2], &n[3], &n[4], &n[5], &n[6], &n[7], &n[8], &n[9], &n[10], &n[11]);
  int r;
  if ((r = Pts_WriteLine(Lng_GetText(PTS_TXT_HEADING)))) return r;
  wch line[PTS_LISTING_LINE];
  for (int i = 0; i < 13; ++i) {
    // Texts PTS_TXT_STATS + 0..12 each take one integer: the total first, then n[0]..n[11].
    Fmt_Print(line, PTS_LISTING_LINE, Lng_GetFormat(TextId(PTS_TXT_STATS + i), "i"), i == 0 ? total : n[i - 1]);
    if ((r = Pts_WriteLine(line))) return r;
  }
  for (const TurnoutController* c = Pts_First(); c; c = c->Next)
    if ((r = Pts_ExportOne(c, withInfo))) return r;
  return 0;
}
