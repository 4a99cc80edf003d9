#include "render/terrain.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "platform/check.h"
#include "platform/fio.h"
#include "platform/heap.h"
#include "platform/str.h"
#include "platform/tim.h"
#include "render/compose.h"
#include "render/gfxfile.h"
#include "render/pal.h"
#include "render/terrain_tab.h"

// Pieces 0..103 are ground; 88..119 double as the grid text glyphs.
enum { SPR_TP_KINDS = SPR_TP_SECOND + 1, TERRAIN_PIECES = 120 };

static u8 (*g_sprMasks)[16][8] = nullptr;
static u8 (*g_sprMasks2)[32][16] = nullptr;  // the zoom-2 masks of the pieces
static void FreePieceSpans(void);
static void FreeGroundTiles(void);

// ---------------------------------------------------------------- classes

int Spr_TerrainClass(u32 code, int* variant, int* row, int* plain) {
  int v = 0, r = 0, pl = -1, cls = 0;
  if (code < CELL_RESERVED_BIT) {
    const u32 c = code;
    static const struct {
      u32 to;
      int cls;
    } ranges[] = {{1024, 1},  {2048, 2},  {3072, 3},   {4096, 4},   {4608, 5},   {5120, 6},   {5632, 7},
                  {7168, 8},  {8192, 9},  {9216, 10},  {10240, 11}, {11264, 12}, {12288, 13}, {16384, 14}};
    for (const auto& x : ranges)
      if (c < x.to) {
        cls = x.cls;
        break;
      }
    if ((cls >= 1 && cls <= 4) || cls >= 9) v = (c & CELL_VARIANT_BIT) ? 1 : 0;
    int s = int(Cell_Shape(c));
    if (s <= 3) r = s + 1;
    else if (s <= 11) r = s - 3;
    else if (s <= 15) r = s + 7;
    else if (s <= 23) r = s + 98;
    else if (s <= 95) r = s - 15;
    else if (s >= 208 && s <= 210) r = 2;
    else if ((s >= 136 && s <= 151) || (s >= 256 && s <= 259)) r = (s & 3) + 1;
    // Crossings and platforms join like vertical track (the connection
    // table), so they lie on the vertical track's row.
    else if (s >= 260 && s <= 263) r = 2;
    else if (s >= 168 && s <= 175) r = s - 168 + 81;
    else if (s >= 184 && s <= 191) r = s - 184 + 81;
    else if (s >= 272 && s <= 287) r = s - 272 + 89;
    else if (s >= 288 && s <= 303) r = s - 288 + 127;
    else if (s >= 472 && s <= 495) {
      r = 57 + (s & 7);
      pl = (s - 472) / 8;
      cls += 9;
      if (cls > 14) cls = 14;
    } else if (s >= 496) r = (s & 7) + 9;  // curves with a wall or a check rail
    else {
      static const int m[4] = {2, 1, 3, 4};
      r = m[(c >> 1) & 3];
    }
  }
  if (variant) *variant = v;
  if (row) *row = r;
  if (plain) *plain = pl;
  return cls;
}

// ---------------------------------------------------------------- masks

int Spr_LoadTerrainMasks(void) {
  Spr_FreeTerrainMasks();
  u8(*m)[16][8] = static_cast<u8(*)[16][8]>(Heap_Alloc(GFX_BASE_PICTURES * 16 * 8));
  if (!m) return 5;
  int r = Fio_OpenRead(u"orba.gzg", 0, FOLDER_PROGRAM);
  if (r == 0) {
    r = GfxFile_ReadBase(m);
    Fio_CloseRead();
  }
  if (r != 0) {
    Heap_Free(m);
    return r;
  }
  u8(*m2)[32][16] = static_cast<u8(*)[32][16]>(Heap_Alloc(TERRAIN_PIECES * 32 * 16));
  if (!m2) {
    Heap_Free(m);
    return 5;
  }
  for (int n = 0; n < TERRAIN_PIECES; ++n) {
    // Piece n at zoom 2: pictures 152 + k, 153 + k on top, 144 + k, 145 + k below.
    int k = (n % 4) * 2 + (n / 4) * 16;
    const int pics[4] = {152 + k, 153 + k, 144 + k, 145 + k};
    for (int q = 0; q < 4; ++q) {
      int r0 = q < 2 ? 0 : 16, c0 = (q & 1) ? 8 : 0;
      for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 8; ++c) m2[n][r0 + r][c0 + c] = pics[q] < GFX_BASE_PICTURES ? m[pics[q]][r][c] : 0;
    }
  }
  g_sprMasks = m;
  g_sprMasks2 = m2;
  return 0;
}

void Spr_FreeTerrainMasks(void) {
  if (g_sprMasks) Heap_Free(g_sprMasks);
  if (g_sprMasks2) Heap_Free(g_sprMasks2);
  g_sprMasks = nullptr;
  g_sprMasks2 = nullptr;
  FreePieceSpans();
  FreeGroundTiles();
}

// ---------------------------------------------------------------- terrain pieces

// The pixels a blitter kind draws of each piece, as buffer offsets from the
// strip's bottom-left corner (zoom 4: the top-left pixel of each 2 x 2
// block), in the mask's top-down order, which the colour sequences follow.
// Built for a kind and zoom on first use after the masks were loaded, so a
// blit writes only pixels it draws and tests no mask bits.
struct PieceSpans {
  u16* off;                    // every piece's offsets, one after the other
  u16 first[TERRAIN_PIECES];   // where piece n starts in off
  u16 count[TERRAIN_PIECES];
  u8* two;                     // SPR_TP_TWO: 1 where (column + row) is odd
  u8* shade;                   // the rails' light: zoom 4 each pixel's 2 x 2 block, else LineShade
};

// Zoom 4 draws each mask pixel as a 2 x 2 block, room for the light of the
// town (from the upper left) on track: the rail's head takes a highlight on
// its lit side. Two bits per block pixel, in the order top-left, top-right,
// bottom-left, bottom-right. (The bed's shoulder is drawn over the whole
// track of a cell, see ShadeShoulder: one pattern's bed edge may lie inside
// another's bed.)
enum { SHADE_KEEP, SHADE_LIT, SHADE_DARK, SHADE_HEAD };
enum : u8 { MASK_RAIL = 144 };  // the generator's rail value

static u8 BlockShade(const u8* m, int mw, int mh, int row, int col) {
  if (m[row * mw + col] != MASK_RAIL) return 0;
  auto rail = [&](int r, int c) { return r < 0 || r >= mh || c < 0 || c >= mw || m[r * mw + c] == MASK_RAIL; };
  if (!rail(row - 1, col)) return SHADE_HEAD | SHADE_HEAD << 2;  // the top row
  if (!rail(row, col - 1)) return SHADE_HEAD | SHADE_HEAD << 4;  // the left column
  return 0;
}

// Zoom 1 and 2 draw a rail one pixel wide: the whole rail is its polished
// head, and the bed beside it on the side away from the light (below it,
// or right of a rail that runs down the cell) takes the rail's shadow, so
// the rail reads as a bright line on a dark edge by day and stays lighter
// than the ground in the night's grey. Low bits: the light of the pixel;
// RAIL_SHADOW_BELOW and RAIL_SHADOW_RIGHT: the neighbour to darken.
// By day a one-pixel rail is mid steel-grey and only the lit rail of each
// pair (RAIL_LIT: the upper one, or the left one of a pair running down the
// cell) shows its polished head; two white lines read as a drawing, not as
// steel. The night keeps every head light.
enum : u8 { RAIL_SHADOW_BELOW = 4, RAIL_SHADOW_RIGHT = 8, RAIL_LIT = 16 };

static u8 LineShade(const u8* m, int mw, int mh, int row, int col) {
  if (m[row * mw + col] != MASK_RAIL) return 0;
  auto inside = [&](int r, int c) { return r >= 0 && r < mh && c >= 0 && c < mw; };
  auto bed = [&](int r, int c) { return inside(r, c) && m[r * mw + c] != MASK_RAIL; };
  // The other rail of the pair within a gauge below, or to the right.
  const int z = mw / 8, down = 4 * z, across = 7 * z;
  auto railFrom = [&](int dr, int dc, int n) {
    for (int i = 2; i <= n; ++i)
      if (inside(row + dr * i, col + dc * i) && m[(row + dr * i) * mw + col + dc * i] == MASK_RAIL) return true;
    return false;
  };
  const u8 lit = (bed(row + 1, col) && railFrom(1, 0, down)) || (bed(row, col + 1) && railFrom(0, 1, across)) ? RAIL_LIT : 0;
  if (bed(row + 1, col)) return SHADE_HEAD | RAIL_SHADOW_BELOW | lit;
  if (bed(row, col + 1)) return SHADE_HEAD | RAIL_SHADOW_RIGHT | lit;
  return SHADE_HEAD | lit;
}

// A one-pixel rail by day: mid steel-grey, the lit rail's head lighter.
static u32 DayRail(u32 c, int lit) {
  const u32 steel = 0xDCE2EAu;  // a cool white, bitmap order
  const int part = lit ? 66 : 16;
  u32 out = c & 0xFF000000u;
  for (int sh = 0; sh <= 16; sh += 8) {
    const int a = int((c >> sh) & 255), b = int((steel >> sh) & 255);
    out |= u32(a + (b - a) * part / 100) << sh;
  }
  return out;
}

// The colour of one block pixel in its light; the marker bits stay. A rail's
// head is polished steel, most of the way to white: the night's grey of an
// eighth of the channels' sum leaves it lighter than the plain ground, so
// the rails still glint on the dark bed at night.
static u32 ShadedColour(u32 c, int light) {
  if (light == SHADE_KEEP) return c;
  u32 out = c & 0xFF000000u;
  for (int sh = 0; sh <= 16; sh += 8) {
    u32 ch = (c >> sh) & 255;
    ch = light == SHADE_DARK ? ch * 7 / 10 : light == SHADE_LIT ? ch + (255 - ch) * 3 / 10 : ch + (255 - ch) * 7 / 10;
    out |= ch << sh;
  }
  return out;
}

// The kinds that draw the rails (olive: the grass track's).
static int KindShaded(int kind) { return kind == SPR_TP_SOLID || kind == SPR_TP_OLIVE; }
static PieceSpans* g_spans[SPR_TP_KINDS][3];

static int MaskBits(int kind) {
  switch (kind) {
    case SPR_TP_SOLID: return 0x80;
    case SPR_TP_OLIVE: return 0x10;
    case SPR_TP_PLAIN: return 0x0C;
    case SPR_TP_PAL84: return 0x04;
    case SPR_TP_STONES: return 0x02;
    case SPR_TP_SEQ26:
    case SPR_TP_TAB36: return 0x0E;
    case SPR_TP_CODES45: return 0x0A;
    case SPR_TP_TWO: return 0x8F;
    case SPR_TP_SECOND: return 0x40;
  }
  return 0;
}

static void FreePieceSpans(void) {
  for (auto& byZoom : g_spans)
    for (PieceSpans*& p : byZoom) {
      if (!p) continue;
      if (p->off) Heap_Free(p->off);
      if (p->two) Heap_Free(p->two);
      if (p->shade) Heap_Free(p->shade);
      Heap_Free(p);
      p = nullptr;
    }
}

static const PieceSpans* SpansOf(int kind, int zoom) {
  int zi = zoom == 1 ? 0 : zoom == 2 ? 1 : 2;
  if (g_spans[kind][zi]) return g_spans[kind][zi];
  if (!g_sprMasks || !g_sprMasks2) return nullptr;
  int mz = zoom == 1 ? 1 : 2, mw = 8 * mz, mh = 16 * mz, f = zoom == 4 ? 2 : 1, W = Spr_BufferWidth(zoom);
  int bits = MaskBits(kind);
  auto mask = [&](int n) { return mz == 1 ? &g_sprMasks[n][0][0] : &g_sprMasks2[n][0][0]; };
  u32 total = 0;
  for (int n = 0; n < TERRAIN_PIECES; ++n)
    for (int i = 0; i < mw * mh; ++i) total += (mask(n)[i] & bits) != 0;
  PieceSpans* p = static_cast<PieceSpans*>(Heap_Alloc(sizeof(PieceSpans)));
  if (!p) return nullptr;
  p->off = static_cast<u16*>(Heap_Alloc((total + 1) * sizeof(u16)));
  p->two = kind == SPR_TP_TWO ? static_cast<u8*>(Heap_Alloc(total + 1)) : nullptr;
  const int shaded = KindShaded(kind);
  p->shade = shaded ? static_cast<u8*>(Heap_Alloc(total + 1)) : nullptr;
  if (!p->off || (kind == SPR_TP_TWO && !p->two) || (shaded && !p->shade)) {
    if (p->off) Heap_Free(p->off);
    if (p->two) Heap_Free(p->two);
    if (p->shade) Heap_Free(p->shade);
    Heap_Free(p);
    return nullptr;
  }
  u32 k = 0;
  for (int n = 0; n < TERRAIN_PIECES; ++n) {
    p->first[n] = u16(k);
    for (int row = 0; row < mh; ++row)
      for (int col = 0; col < mw; ++col) {
        if (!(mask(n)[row * mw + col] & bits)) continue;
        if (p->two) p->two[k] = u8((col + row) & 1);
        if (p->shade) p->shade[k] = (zoom == 4 ? BlockShade : LineShade)(mask(n), mw, mh, row, col);
        p->off[k++] = u16((mh - 1 - row) * f * W + col * f);
      }
    p->count[n] = u16(k - p->first[n]);
  }
  g_spans[kind][zi] = p;
  return p;
}

// The random sequences of the textured kinds depend only on the seed, not
// on the piece: the k-th drawn pixel of any piece takes the k-th number
// after the seed. Kept per seed, made on first use with the generator.
enum { SEQ_LEN = 4 * 512 };  // zoom 4 olive: four numbers per mask pixel
struct SeedSeq {
  u8 made[45];
  u8 v[45][SEQ_LEN];
};
static SeedSeq g_seqStones, g_seqCodes45, g_seqOlive;

static const u8* SeedSequence(SeedSeq* q, int seed, int n) {
  if (seed < 0 || seed >= n) return nullptr;
  if (!q->made[seed]) {
    Rnd_OwnNext(-seed);
    for (int k = 0; k < SEQ_LEN; ++k) q->v[seed][k] = u8(Rnd_OwnNext(n));
    q->made[seed] = 1;
  }
  return q->v[seed];
}

const u8* Spr_TerrainMask(int piece, int zoom) {
  if (!g_sprMasks || !g_sprMasks2 || piece < 0 || piece >= TERRAIN_PIECES) return nullptr;
  return zoom == 1 ? &g_sprMasks[piece][0][0] : &g_sprMasks2[piece][0][0];
}

static const u32 kSeq26[26] = {0x8A7F6A, 0x958A73, 0x7E735F, 0x9C907A, 0x857A66, 0xA09580, 0x8F846E, 0x786D5A, 0x97886F,
                               0x887C68, 0xA3977F, 0x7A6F5C, 0x918672, 0x8C816C, 0x9A8E78, 0x827763, 0x9D927C, 0x7F7460,
                               0x938873, 0x8B7F6B, 0xA29680, 0x7C715D, 0x968B75, 0x877B67, 0x9E937D, 0x817662};
static const u32 kTab36[36] = {
    0x3F7A2E, 0x46822F, 0x3A7329, 0x4C8935, 0x41772C, 0x508E38, 0x3D7B30, 0x47852F, 0x386F28, 0x4A8733, 0x43802D, 0x52903A,
    0x3E762B, 0x488431, 0x3B712A, 0x4D8A36, 0x42792E, 0x4F8D37, 0x407C2F, 0x49862F, 0x37702A, 0x4B8834, 0x447F2D, 0x518F39,
    0x3C752C, 0x468331, 0x39722A, 0x4E8B35, 0x43782E, 0x4F8C38, 0x3F7A2F, 0x488530, 0x3A7029, 0x4C8933, 0x45812E, 0x50903A};
// Colour codes of the mixed ground: earth browns and stone greys of one
// lightness, in an order that keeps equal colours apart.
static const u8 kCodes45[45] = {17, 26, 53, 18, 8, 27, 19, 54, 17, 53, 26, 18, 27, 8, 54, 19, 53, 17, 26, 18, 8, 54, 27, 19, 17, 53, 18, 26, 8, 27, 54, 19, 53, 17, 18, 26, 27, 8, 54, 53, 17, 19, 26, 18, 8};

u32 Spr_Seq26Colour(int i) { return kSeq26[((i % 26) + 26) % 26]; }

// The ballast a little warmer than the palette's stone greys, so that the
// steel of the rails stands apart from it.
u32 Spr_StoneColour(int i) {
  const u32 c = Spr_Palette(110 + ((i % 15) + 15) % 15), warm = 0xA88458u;
  u32 v = c & 0xFF000000u;
  for (int sh = 0; sh <= 16; sh += 8) {
    const int a = int((c >> sh) & 255), b = int((warm >> sh) & 255);
    v |= u32(a + (b - a) * 18 / 100) << sh;
  }
  return v;
}
u32 Spr_Tab36Colour(int i) { return kTab36[((i % 36) + 36) % 36]; }

// The palette colours the textured kinds pick from, looked up once for a
// whole row of pieces.
struct PieceColours {
  u32 stones[15];
  u32 codes45[45];
};

// The colours for the kind in *pc, or null when the kind needs none.
static const PieceColours* ResolveColours(int kind, PieceColours* pc) {
  if (kind == SPR_TP_STONES) {
    for (int i = 0; i < 15; ++i) pc->stones[i] = Spr_StoneColour(i);
    return pc;
  }
  if (kind == SPR_TP_CODES45) {
    for (int i = 0; i < 45; ++i) pc->codes45[i] = Pal_ColourCodeToBgr(kCodes45[i]) & 0xFFFFFF;
    return pc;
  }
  return nullptr;
}

// The pixels one piece covers in the strip's buffer.
struct PieceTarget {
  CellPixel* buf;
  const u16* off;
  int count, W, zoom;
  const u8* shade;  // the rails' light on track, else null
  int night;        // the night's lighting is on
  // Zoom 4 writes 2 x 2 blocks of the zoom-2 mask.
  void Put(int k, u32 v) const {
    CellPixel* t = buf + off[k];
    const u8 s = shade ? shade[k] : 0;
    if (zoom != 4) {
      t[0] = (s & 3) == SHADE_HEAD && !night ? DayRail(v, s & RAIL_LIT) : ShadedColour(v, s & 3);
      // The buffer runs upward: t[-W] is the pixel below.
      CellPixel* dark = s & RAIL_SHADOW_BELOW ? t - W : s & RAIL_SHADOW_RIGHT ? t + 1 : nullptr;
      if (dark && !(*dark >> 31)) *dark = ShadedColour(*dark, SHADE_DARK);
      return;
    }
    if (!s) {
      t[0] = t[1] = t[W] = t[W + 1] = v;
      return;
    }
    // The buffer runs upward: t[W] is the block's top row.
    t[W] = ShadedColour(v, s & 3);
    t[W + 1] = ShadedColour(v, (s >> 2) & 3);
    t[0] = ShadedColour(v, (s >> 4) & 3);
    t[1] = ShadedColour(v, s >> 6);
  }
};

// Colours picked by the seed's random sequence of 0..n-1; without a kept
// sequence (a seed out of range) the generator draws them live.
static void BlitSeeded(const PieceTarget& t, SeedSeq* seq, int start, int n, const u32* colours) {
  const u8* q = SeedSequence(seq, start, n);
  if (!q) {
    Rnd_OwnNext(-start);
    for (int k = 0; k < t.count; ++k) t.Put(k, colours[Rnd_OwnNext(n)]);
    return;
  }
  for (int k = 0; k < t.count; ++k) t.Put(k, colours[q[k]]);
}

static void BlitOlive(const PieceTarget& t, i32 seed, int strip) {
  auto olive = [](int g) { return 168u << 16 | u32(121 + g) << 8; };
  if (t.zoom == 1) {
    int r = (seed % 32 + 32) % 32;
    for (int k = 0; k < t.count; ++k) {
      t.Put(k, olive(r));
      r = (r + 17) % 32;
    }
    return;
  }
  // Zoom 2 takes a number per pixel, zoom 4 a new one for each pixel of
  // its 2 x 2 blocks.
  const u8* q = SeedSequence(&g_seqOlive, ((seed + strip) * 3) % 31, 31);
  int live = !q;
  if (live) Rnd_OwnNext(-(((seed + strip) * 3) % 31));
  int j = 0;
  auto next = [&]() { return live ? Rnd_OwnNext(31) : q[j++]; };
  const int W = t.W;
  for (int k = 0; k < t.count; ++k) {
    // The rail's head catches the light as on the other track classes.
    if (t.zoom != 4) {
      t.Put(k, olive(next()));
      continue;
    }
    CellPixel* p = t.buf + t.off[k];
    const u8 s = t.shade ? t.shade[k] : 0;
    p[0] = ShadedColour(olive(next()), (s >> 4) & 3);
    p[1] = ShadedColour(olive(next()), s >> 6);
    p[W] = ShadedColour(olive(next()), s & 3);
    p[W + 1] = ShadedColour(olive(next()), (s >> 2) & 3);
  }
}

static void Terrain_BlitPiece(int kind, int piece, int strip, u32 colourA, u32 colourB, i32 seed, int zoom,
                      const PieceColours* pc) {
  if (strip < 0 || strip > 3 || kind < 0 || kind >= SPR_TP_KINDS || piece < 0 || piece >= TERRAIN_PIECES) return;
  if (zoom != 1 && zoom != 2 && zoom != 4) return;
  const PieceSpans* sp = SpansOf(kind, zoom);
  if (!sp || !sp->count[piece]) return;
  const PieceTarget t = {Spr_Buffer(zoom) + strip * 8 * zoom, sp->off + sp->first[piece], sp->count[piece],
                         Spr_BufferWidth(zoom), zoom, sp->shade ? sp->shade + sp->first[piece] : nullptr,
                         int(Spr_LightingMode(0, 0) & 1)};
  const int count = t.count;
  // Every sequence starts from the cell's own seed, so a redraw repeats it.
  switch (kind) {
    case SPR_TP_SOLID:
    case SPR_TP_PLAIN:
    case SPR_TP_SECOND:
    case SPR_TP_PAL84: {
      u32 v = kind == SPR_TP_PAL84 ? Spr_Palette(84) : colourA;
      for (int k = 0; k < count; ++k) t.Put(k, v);
      return;
    }
    case SPR_TP_TWO: {
      const u8* odd = sp->two + sp->first[piece];
      for (int k = 0; k < count; ++k) t.Put(k, odd[k] ? colourB : colourA);
      return;
    }
    case SPR_TP_SEQ26: {
      int r = (((seed + strip) * 3) % 26 + 26) % 26;
      for (int k = 0; k < count; ++k) {
        t.Put(k, kSeq26[r]);
        if (++r == 26) r = 0;
      }
      return;
    }
    case SPR_TP_TAB36: {
      int r = (seed % 36 + 36) % 36;
      for (int k = 0; k < count; ++k) {
        t.Put(k, kTab36[r]);
        if (++r == 36) r = 0;
      }
      return;
    }
    case SPR_TP_STONES:
      BlitSeeded(t, &g_seqStones, ((seed + strip) * 3) % 15, 15, pc->stones);
      return;
    case SPR_TP_CODES45:
      if (zoom == 1) {
        int r = (((seed + strip) * 3) % 45 + 45) % 45;
        for (int k = 0; k < count; ++k) {
          t.Put(k, pc->codes45[r]);
          if (++r == 45) r = 0;
        }
        return;
      }
      BlitSeeded(t, &g_seqCodes45, ((seed + strip) * 3) % 45, 45, pc->codes45);
      return;
    case SPR_TP_OLIVE:
      BlitOlive(t, seed, strip);
      return;
  }
}

void Spr_BlitTerrainPiece(int kind, int piece, int strip, u32 colourA, u32 colourB, i32 seed, int zoom) {
  PieceColours pc;
  Terrain_BlitPiece(kind, piece, strip, colourA, colourB, seed, zoom, ResolveColours(kind, &pc));
}

// ---------------------------------------------------------------- plain ground

// The plain ground is not one flat colour: soft patches a few cells wide
// with a finer mottle and a sparse grain, a few steps lighter or darker than
// the level's colour. The fine pattern is made for a block of GROUND_TILE x
// GROUND_TILE cells in GROUND_VARIANTS variants, the same world pattern at
// every zoom; each block of the world takes a variant by a hash of its
// place. The variants share the noise's lattice lines on the block's
// borders, so any two of them join without a seam. Over that lie meadow
// zones some twenty to forty cells across, warmer or cooler, from a noise
// of the world cell: the ground shows no period a user could find, and a
// redraw repeats it.
enum { GROUND_TILE = 8, GROUND_VARIANTS = 4, GROUND_STEPS = 4 };
// A pattern pixel is a step of lightness (-4..4) plus GROUND_KIND times its
// kind: plain ground or a flower of one of two colours.
enum { GROUND_KIND = 2 * GROUND_STEPS + 1 };
enum { KIND_PLAIN, KIND_FLOWER, KIND_FLOWER2, GROUND_KINDS };
enum { GROUND_VALUES = GROUND_KIND * GROUND_KINDS, GROUND_ZONES = 3 };
static i8 g_groundTile1[GROUND_VARIANTS][GROUND_TILE * 16][GROUND_TILE * 32];
static i8 g_groundTile2[GROUND_VARIANTS][GROUND_TILE * 32][GROUND_TILE * 64];
static i8 g_groundTile4[GROUND_VARIANTS][GROUND_TILE * 64][GROUND_TILE * 128];
// Per zoom and variant, the cells of the tile whose pattern is made: a
// cell's pattern is made when it is first drawn, so a view pays for the
// cells it shows.
static u8 g_groundMade[3][GROUND_VARIANTS][GROUND_TILE * GROUND_TILE];

static u32 GroundHash(u32 a, u32 b) {
  u32 h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  return h ^ (h >> 12);
}

// The variant of the block that holds cell (x, y).
static int GroundVariant(i32 x, i32 y) {
  return int(GroundHash(u32(x) / GROUND_TILE + 0x6B43u, u32(y) / GROUND_TILE + 0x1D2Fu) >> 7) & (GROUND_VARIANTS - 1);
}

// The pattern's arithmetic is single-precision floating point in every
// build, so every build makes the same pattern: the 32-bit build would
// otherwise keep x87 excess precision in some intermediate values and round
// a few pixels to another step.
#if defined(__i386__) && defined(__GNUC__) && !defined(__clang__)
#define GROUND_FLOAT __attribute__((target("sse2,fpmath=sse")))
#else
#define GROUND_FLOAT
#endif

static float GroundUnit(u32 h) { return float(h & 1023) / 511.5f - 1.0f; }

// The lattice values of one noise of period N x N (N a power of two), -1..1,
// for each variant, worked out once: hashing and scaling them again for
// every pixel made the first draw at zoom 4 take longer than the rest of
// the view's compose. The lines on the block's borders (a or b 0) are the
// same in every variant.
// The shared border lines are kept near the middle of the range: lines of
// the same values every GROUND_TILE cells would otherwise show as bands.
static const float kGroundBorder = 0.25f;

template <int N>
struct GroundLattice {
  float at[GROUND_VARIANTS][N][N];
  GROUND_FLOAT explicit GroundLattice(u32 salt) {
    for (int v = 0; v < GROUND_VARIANTS; ++v)
      for (int a = 0; a < N; ++a)
        for (int b = 0; b < N; ++b) {
          const u32 own = a && b ? u32(v) * 0x3B9Du : 0;
          at[v][a][b] = GroundUnit(GroundHash(u32(a) + salt + own, u32(b) + own * 7)) * (a && b ? 1.0f : kGroundBorder);
        }
  }
};

// A place along one axis of a noise of period N (never negative): the
// lattice lines on either side and the smoothed fraction between them.
struct GroundAxis {
  int lo, hi;
  float s;
};

GROUND_FLOAT static inline float GroundSmooth(float f) { return f * f * (3 - 2 * f); }

template <int N>
GROUND_FLOAT static inline GroundAxis GroundAxisAt(float w) {
  const int i = int(w);
  const float f = w - float(i);
  return {i & (N - 1), (i + 1) & (N - 1), GroundSmooth(f)};
}

// The noise along u on lattice line j of v.
template <int N>
GROUND_FLOAT static inline float GroundAcross(const float (&l)[N][N], const GroundAxis& u, int j) {
  return l[u.lo][j] + (l[u.hi][j] - l[u.lo][j]) * u.s;
}

// The details of the pattern pixel (X, Y) of a zoom, whose lightness step
// is given: by hash of the ground unit a tuft (a darker blade with a lit
// tip) or, more rarely, a flower. Zoom 1 stays calm: its tufts are fewer
// and show no tip, and it has no flowers.
GROUND_FLOAT static int GroundDetail(int step, int zoom, int variant, int X, int Y) {
  const int ux = X / zoom, uy = Y / zoom;
  const u32 salt = 0x5A17u + u32(variant) * 0x2E9Bu;
  const u32 h = GroundHash(u32(ux) + salt, u32(uy) + 0x3C9Du), below = GroundHash(u32(ux) + salt, u32(uy) + 0x3C9Eu);
  const u32 tufts = zoom == 1 ? 2 : 5;
  if ((h & 255) < tufts) return step - 3 < -GROUND_STEPS ? -GROUND_STEPS : step - 3;
  if (zoom > 1 && (below & 255) < tufts) return step + 2 > GROUND_STEPS ? GROUND_STEPS : step + 2;
  if (zoom > 1 && ((h >> 8) & 2047) < 3) return (KIND_FLOWER + int((h >> 20) & 1)) * GROUND_KIND;
  return step;
}

// An ordered dither between the steps, so a patch fades out rather than
// ending in a contour line.
static float GroundDither(int X, int Y) {
  static const u8 kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  return (float(kBayer[Y & 3][X & 3]) + 0.5f) / 16.0f;
}

// Makes the pattern of cell (cx, cy) of a zoom's tile of a variant. Value
// noise of two periods: the values along u on the lattice lines above and
// below a row are the same for every row between those lines, so they are
// worked out per column when a row reaches new lines; a pixel only blends
// them.
GROUND_FLOAT static void MakeGroundCell(i8* t, int zoom, int variant, int cx, int cy) {
  // Ground units of zoom 1: patches on a lattice of 2 cells, a mottle on one
  // of a quarter cell; the grain is the zoom's own pixel.
  static const GroundLattice<GROUND_TILE / 2> patchLattice(0x51u);
  static const GroundLattice<GROUND_TILE * 4> mottleLattice(0xA3u);
  const auto& patches = patchLattice.at[variant];
  const auto& mottle = mottleLattice.at[variant];
  enum { MOST = 32 * 4 };
  const int cw = 32 * zoom, ch = 16 * zoom, W = GROUND_TILE * cw;
  GroundAxis pu[MOST], mu[MOST];
  for (int c = 0; c < cw; ++c) {
    const float u = (float(cx * cw + c) + 0.5f) / float(zoom);
    pu[c] = GroundAxisAt<GROUND_TILE / 2>(u / 64);
    mu[c] = GroundAxisAt<GROUND_TILE * 4>(u / 8);
  }
  float pTop[MOST], pBottom[MOST], mTop[MOST], mBottom[MOST];
  int pLine = -1, mLine = -1;
  const u32 grain = 0x1234u + u32(variant) * 0x8000u;
  for (int Y = cy * ch; Y < (cy + 1) * ch; ++Y) {
    const float v = (float(Y) + 0.5f) / float(zoom);
    const GroundAxis pv = GroundAxisAt<GROUND_TILE / 2>(v / 32), mv = GroundAxisAt<GROUND_TILE * 4>(v / 4);
    if (pv.lo != pLine) {
      for (int c = 0; c < cw; ++c) {
        pTop[c] = GroundAcross(patches, pu[c], pv.lo);
        pBottom[c] = GroundAcross(patches, pu[c], pv.hi);
      }
      pLine = pv.lo;
    }
    if (mv.lo != mLine) {
      for (int c = 0; c < cw; ++c) {
        mTop[c] = GroundAcross(mottle, mu[c], mv.lo);
        mBottom[c] = GroundAcross(mottle, mu[c], mv.hi);
      }
      mLine = mv.lo;
    }
    i8* out = t + Y * W + cx * cw;
    for (int c = 0; c < cw; ++c) {
      const int X = cx * cw + c;
      const float p = pTop[c] + (pBottom[c] - pTop[c]) * pv.s, m = mTop[c] + (mBottom[c] - mTop[c]) * mv.s;
      const float n = 0.7f * p + 0.3f * m;
      // The step below n * 3.2 + d: truncation rounds a negative value up.
      const float x = n * 3.2f + GroundDither(X, Y);
      int step = int(x);
      if (float(step) > x) step -= 1;
      const u32 g = GroundHash(u32(X) + grain, u32(Y)) & 31;
      if (g == 0) step += 1;
      else if (g == 1) step -= 1;
      if (step > GROUND_STEPS) step = GROUND_STEPS;
      if (step < -GROUND_STEPS) step = -GROUND_STEPS;
      out[c] = i8(GroundDetail(step, zoom, variant, X, Y));
    }
  }
}

// The tile of a zoom and variant with the pattern of the cell of its pixel
// (px, py) made (px across, py down, both counted from the tile's corner).
static i8* GroundTile(int zoom, int variant, int px, int py) {
  const int zi = zoom == 4 ? 2 : zoom == 2 ? 1 : 0;
  i8* t = zi == 2 ? &g_groundTile4[variant][0][0] : zi == 1 ? &g_groundTile2[variant][0][0] : &g_groundTile1[variant][0][0];
  const int cw = 32 * zoom, ch = 16 * zoom;
  const int cx = px / cw, cy = py / ch;
  if (px < 0 || py < 0 || cx >= GROUND_TILE || cy >= GROUND_TILE) return t;
  u8& made = g_groundMade[zi][variant][cy * GROUND_TILE + cx];
  if (!made) MakeGroundCell(t, zoom, variant, cx, cy);
  made = 1;
  return t;
}

// ------------------------------------------------ meadow zones

// The zones' noise has a lattice line every GROUND_ZONE_CELLS cells each
// way; a zone is where it lies above or below a threshold, some twenty to
// forty cells across. A cell lies inside one lattice square, so its noise
// is a blend of four values, and it is highest and lowest at the cell's
// corners (the smoothed blend moves one way along each axis).
enum { GROUND_ZONE_CELLS = 24 };
static const float kZoneScale = 1.8f, kZoneEdge = 0.5f, kZoneDither = 0.16f;

struct GroundZoneCell {
  float v00, v10, v01, v11;  // the lattice values at the square's corners
  float x0, y0;              // the cell's corner within the square, 0..1
};

static GroundZoneCell ZoneCellOf(i32 x, i32 y) {
  const u32 ix = u32(x) / GROUND_ZONE_CELLS, iy = u32(y) / GROUND_ZONE_CELLS;
  auto at = [](u32 a, u32 b) { return GroundUnit(GroundHash(a + 0xC7u, b + 0x91E3u)); };
  GroundZoneCell z;
  z.v00 = at(ix, iy), z.v10 = at(ix + 1, iy), z.v01 = at(ix, iy + 1), z.v11 = at(ix + 1, iy + 1);
  z.x0 = float(u32(x) % GROUND_ZONE_CELLS) / GROUND_ZONE_CELLS;
  z.y0 = float(u32(y) % GROUND_ZONE_CELLS) / GROUND_ZONE_CELLS;
  return z;
}

// The zone noise at (fx, fy), each 0..1 across the cell.
GROUND_FLOAT static float ZoneNoise(const GroundZoneCell& z, float fx, float fy) {
  const float sx = GroundSmooth(z.x0 + fx / GROUND_ZONE_CELLS), sy = GroundSmooth(z.y0 + fy / GROUND_ZONE_CELLS);
  const float top = z.v00 + (z.v10 - z.v00) * sx, bottom = z.v01 + (z.v11 - z.v01) * sx;
  return (top + (bottom - top) * sy) * kZoneScale;
}

// The zone of a pixel whose noise is given: 0 cooler, 1 plain, 2 warmer.
GROUND_FLOAT static int ZoneOf(float noise, int X, int Y) {
  const float z = noise + (GroundDither(X, Y) - 0.5f) * kZoneDither;
  return z > kZoneEdge ? 2 : z < -kZoneEdge ? 0 : 1;
}

// The zone every pixel of cell (x, y) lies in, or -1 when a zone's edge
// crosses the cell.
GROUND_FLOAT static int GroundCellZone(i32 x, i32 y) {
  const GroundZoneCell z = ZoneCellOf(x, y);
  float lo = 1e9f, hi = -1e9f;
  for (float fy : {0.0f, 1.0f})
    for (float fx : {0.0f, 1.0f}) {
      const float n = ZoneNoise(z, fx, fy);
      lo = n < lo ? n : lo;
      hi = n > hi ? n : hi;
    }
  const float d = kZoneDither / 2;
  if (lo - d > kZoneEdge) return 2;
  if (hi + d < -kZoneEdge) return 0;
  if (lo - d > -kZoneEdge && hi + d < kZoneEdge) return 1;
  return -1;
}

// The night turns every colour into a grey of an eighth of its channels'
// sum, where a step of the day's variation is less than one level: at night
// the steps move further, so the ground keeps a subtle variation.
static int GroundAtNight(void) { return int(Spr_LightingMode(0, 0) & 1); }

// A colour `part` percent of the way to `target`.
static u32 GroundToward(u32 colour, u32 target, int part) {
  u32 v = 0;
  for (int ch = 0; ch < 3; ++ch) {
    const int a = int((colour >> (8 * ch)) & 0xFF), b = int((target >> (8 * ch)) & 0xFF);
    v |= u32(a + (b - a) * part / 100) << (8 * ch);
  }
  return v;
}

// The colours of the pattern values of one ground colour in one zone
// (value + GROUND_STEPS): the steps, greens moving most, the cooler zone a
// little bluer and the warmer one a little redder; the flowers half way to
// white and to yellow.
static void GroundSteps(u32 colour, int zone, u32 out[GROUND_VALUES]) {
  static const int kWeight[3] = {3, 5, 4};  // halves of a level per step: blue, green, red (bitmap order)
  static const int kZone[3][3] = {{3, 0, -3}, {0, 0, 0}, {-4, 1, 4}};  // cooler, plain, warmer
  const int boost = GroundAtNight() ? 3 : 1;
  auto shifted = [&](u32 base, int s, const int* shift) {
    u32 v = 0;
    for (int ch = 0; ch < 3; ++ch) {
      // A zone's step moves no channel further than its plain steps go.
      const int most = GROUND_STEPS * boost * kWeight[ch] / 2, step = s * boost * kWeight[ch] / 2 + shift[ch];
      int c = int((base >> (8 * ch)) & 0xFF) + (step > most ? most : step < -most ? -most : step);
      v |= u32(c < 0 ? 0 : c > 255 ? 255 : c) << (8 * ch);
    }
    return v;
  };
  u32* o = out + GROUND_STEPS;
  const u32 flowers[2] = {GroundToward(colour, 0xF0EEDCu, 55), GroundToward(colour, 0xE8C840u, 55)};
  for (int s = -GROUND_STEPS; s <= GROUND_STEPS; ++s) {
    o[s] = shifted(colour, s, kZone[zone]);
    o[KIND_FLOWER * GROUND_KIND + s] = flowers[0];
    o[KIND_FLOWER2 * GROUND_KIND + s] = flowers[1];
  }
}

// ------------------------------------------------ bare blots

// Here and there, by a hash of the world cell, a patch of bare earth: one
// solid olive-brown blot of two overlapping ellipses, with a lighter rim,
// inside its cell (so a blot never meets a cell's edge). 0 when the cell
// has none, else what shapes and places it.
enum { GROUND_BLOT_EVERY = 36 };
static u32 GroundBlot(i32 x, i32 y) {
  const u32 h = GroundHash(u32(x) + 0xB107u, u32(y) + 0x5E11u);
  return h % GROUND_BLOT_EVERY == 0 ? 1 + ((h >> 16) & 0x3FF) : 0;
}

// Draws the blot `blot` over rows r0..r1 - 1 and columns c0..c1 - 1 of a
// cell's ground through put(row, col, colour). In ground units the core is
// 8 to 14 across and half as high, its centre 11..18 across and 6..9 down:
// the rim ends at least a unit inside the cell.
template <typename Put>
GROUND_FLOAT static void GroundBlotPixels(u32 colour, u32 blot, int zoom, int r0, int r1, int c0, int c1,
                                          const Put& put) {
  const u32 p = blot - 1;
  const float rx = 4.0f + float((p >> 5) & 3), ry = rx * 0.5f;
  const float cx = 11.0f + float(p & 7), cy = 6.0f + float((p >> 3) & 3);
  const float lx = cx + ((p >> 7) & 1 ? 0.6f : -0.6f) * rx, ly = cy - ((p >> 8) & 1 ? 0.4f : -0.4f) * ry;
  const u32 earth = GroundToward(colour, 0x8C7C4Eu, 50), rim = GroundToward(colour, 0xC8BC90u, 45);
  for (int r = r0; r < r1; ++r)
    for (int c = c0; c < c1; ++c) {
      const float ux = (float(c) + 0.5f) / float(zoom), uy = (float(r) + 0.5f) / float(zoom);
      const float ax = (ux - cx) / rx, ay = (uy - cy) / ry, bx = (ux - lx) / (rx * 0.7f), by = (uy - ly) / (ry * 0.7f);
      const float d = std::min(ax * ax + ay * ay, bx * bx + by * by);
      if (d < 1.0f) put(r, c, earth);
      else if (d < 1.6f) put(r, c, rim);
    }
}

// Calls put(row, col, colour) for the ground pixels of cell (x, y) in rows
// r0..r1 - 1 and columns c0..c1 - 1 (rows from the cell's top).
template <typename Put>
GROUND_FLOAT static void GroundPixels(u32 colour, int zoom, i32 y, i32 x, int r0, int r1, int c0, int c1,
                                      const Put& put) {
  const int variant = GroundVariant(x, y), W = 32 * zoom, H = 16 * zoom, TW = GROUND_TILE * W;
  const int X = int(u32(x) & (GROUND_TILE - 1)) * W, Y = int(u32(y) & (GROUND_TILE - 1)) * H;
  const i8* src = GroundTile(zoom, variant, X, Y) + Y * TW + X;
  const int zone = GroundCellZone(x, y);
  u32 steps[GROUND_ZONES][GROUND_VALUES];
  if (zone >= 0) {
    GroundSteps(colour, zone, steps[0]);
    const u32* lut = steps[0] + GROUND_STEPS;
    for (int r = r0; r < r1; ++r)
      for (int c = c0; c < c1; ++c) put(r, c, lut[src[r * TW + c]]);
  } else {
    // A zone's edge crosses the cell: the zone pixel by pixel.
    for (int z = 0; z < GROUND_ZONES; ++z) GroundSteps(colour, z, steps[z]);
    const GroundZoneCell z = ZoneCellOf(x, y);
    for (int r = r0; r < r1; ++r)
      for (int c = c0; c < c1; ++c) {
        const float n = ZoneNoise(z, (float(c) + 0.5f) / float(W), (float(r) + 0.5f) / float(H));
        put(r, c, steps[ZoneOf(n, X + c, Y + r)][GROUND_STEPS + src[r * TW + c]]);
      }
  }
  if (const u32 blot = GroundBlot(x, y)) GroundBlotPixels(colour, blot, zoom, r0, r1, c0, c1, put);
}

// What the ground of cell (x, y) depends on besides its colour and zoom:
// its place in the block, the block's variant and the cell's zone; a cell
// that a zone's edge crosses depends on its world place.
static u32 GroundPlaceWorked(i32 y, i32 x) {
  const int zone = GroundCellZone(x, y);
  if (zone < 0) return 0x80000000u | (u32(x) & 0x7FFF) | (u32(y) & 0x7FFF) << 15;
  return (u32(x) & (GROUND_TILE - 1)) | (u32(y) & (GROUND_TILE - 1)) << 3 | u32(GroundVariant(x, y)) << 6 |
         u32(zone) << 8 | GroundBlot(x, y) << 10;
}

// A view asks for the same cells' places on every redraw, and a place costs
// the zone's noise at the cell's four corners: the places last worked out are
// kept, one per cell of a 64 x 64 window that repeats over the grid.
enum { GROUND_PLACE_MEMO_BITS = 6, GROUND_PLACE_MEMO_MASK = (1 << GROUND_PLACE_MEMO_BITS) - 1 };
struct GroundPlaceMemo {
  u32 cell;   // 1 << 30 | y << 15 | x of the cell kept; 0 for none
  u32 place;
};
static GroundPlaceMemo g_groundPlaceMemo[1 << (2 * GROUND_PLACE_MEMO_BITS)];

static u32 GroundPlaceOf(i32 y, i32 x) {
  const u32 cell = 1u << 30 | (u32(y) & 0x7FFF) << 15 | (u32(x) & 0x7FFF);
  GroundPlaceMemo& m =
      g_groundPlaceMemo[(u32(y) & GROUND_PLACE_MEMO_MASK) << GROUND_PLACE_MEMO_BITS | (u32(x) & GROUND_PLACE_MEMO_MASK)];
  if (m.cell != cell) {
    m.place = GroundPlaceWorked(y, x);
    m.cell = cell;
  }
  return m.place;
}

u32 Spr_GroundPixel(u32 colour, int zoom, i32 y, i32 x, int col, int row) {
  if (zoom != 1 && zoom != 2 && zoom != 4) zoom = 1;
  u32 out = 0;
  GroundPixels(colour, zoom, y, x, row, row + 1, col, col + 1, [&](int, int, u32 v) { out = v; });
  return out;
}

void Spr_FillGround(u32 colour, int zoom, i32 y, i32 x) {
  if (zoom != 1 && zoom != 2 && zoom != 4) return;
  const int W = Spr_BufferWidth(zoom), H = Spr_BufferHeight(zoom);
  CellPixel* buf = Spr_Buffer(zoom);
  // Buffer rows run from the bottom: the cell's top row is the last one.
  GroundPixels(colour, zoom, y, x, 0, H, 0, W, [&](int r, int c, u32 v) { buf[(H - 1 - r) * W + c] = v; });
}

// ---------------------------------------------------------------- shores

// The water symbols: open water plus the side bits of its shore (1 far, 2
// near, 4 left, 8 right); every 16 codes the same shores again, with the
// ripples of another group.
enum : u32 { WATER_FIRST = 54272, WATER_LAST = 54417 };
// The depth of the sand at a cell's corner, in ground units (x across, v
// twice the rows away from the viewer).
static const float kShoreCornerDepth = 6;

int Spr_IsWaterCode(u32 code) { return code >= WATER_FIRST && code <= WATER_LAST; }

u32 Spr_WaterCornerShore(u32 code) {
  if (!Spr_IsWaterCode(code)) return 0;
  const u32 sides = (code - WATER_FIRST) & 15, farNear = sides & 3, leftRight = sides & 12;
  return farNear == 0 || farNear == 3 || leftRight == 0 || leftRight == 12 ? 0 : sides;
}

// One inward corner of a water cell: the picture of the water cell with the
// shore on the corner's left or right side, drawn into the buffer, gives its
// sand; the sand is kept within a quarter circle about the corner, whose
// rim takes the shore's damp line, and the rest of the cell is restored.
// With `cut` the slant of a corner piece beside runs on through the corner
// instead: each row takes the side picture's sand and shallows shifted
// along the row by its distance from the corner's edge (two columns a row,
// rows being half as deep as columns), so they lie along the slant.
static void RoundCorner(int zoom, i32 level, i32 y, i32 x, int hidden, u32 open, int right, int bottom, int cut,
                        const CellPixel* own) {
  const int W = Spr_BufferWidth(zoom), H = Spr_BufferHeight(zoom);
  CellPixel* buf = Spr_Buffer(zoom);
  Spr_DrawCellLayer(open + u32(right ? SPR_SHORE_RIGHT : SPR_SHORE_LEFT), 0, 0, zoom, level, y, x, hidden, 3, 0, 0);
  const int cols = int(kShoreCornerDepth) * zoom + 1, rows = int(kShoreCornerDepth / 2) * zoom + 1;
  const float r2 = kShoreCornerDepth * kShoreCornerDepth;
  auto inside = [&](int c, int r) {
    // Ground distance of the pixel's centre from the corner.
    const float u = (float(c) + 0.5f) / float(zoom), v = 2 * (float(r) + 0.5f) / float(zoom);
    return u * u + v * v < r2;
  };
  for (int r = 0; r < H; ++r) {
    // Buffer rows run from the bottom; r counts from the corner's edge.
    const int row = bottom ? r : H - 1 - r;
    CellPixel* line = buf + row * W;
    const CellPixel* mine = own + row * W;
    if (cut) {
      // Only the side picture's sand and shallows (within 14 units of its
      // side) move: the cell's own shores elsewhere stay.
      static CellPixel side[128];
      Mem_Copy(side, line, i32(W * i32(sizeof(CellPixel))));
      for (int c = 0; c < W; ++c) {
        const int at = right ? W - 1 - c : c, from = c + 2 * r + 1, src = right ? W - 1 - from : from;
        line[at] = from < 14 * zoom && side[src] != mine[src] ? side[src] : mine[at];
      }
      continue;
    }
    // The shore picture's sand on this row: from the side to its first
    // water pixel (where it matches the open water), the damp line last.
    int sand = 0;
    while (sand < W && line[right ? W - 1 - sand : sand] != mine[right ? W - 1 - sand : sand]) ++sand;
    const CellPixel damp = sand > 0 ? line[right ? W - sand : sand - 1] : 0;
    const CellPixel dry = sand > 1 ? line[right ? W - 1 : 0] : damp;
    for (int c = 0; c < W; ++c) {
      const int at = right ? W - 1 - c : c;
      if (r >= rows || c >= cols || !inside(c, r)) {
        line[at] = mine[at];
        continue;
      }
      if (sand == 0) continue;  // no shore on this row of the picture
      // The damp line is as wide as the shore's own: two pixels at zoom 4.
      const int wet = zoom >= 4 ? 2 : 1, rim = !inside(c + wet, r) || !inside(c, r + wet);
      if (rim) line[at] = damp;
      else if (c >= sand - 1) line[at] = dry;
      // else: the picture's own sand, grains and all
    }
  }
}

void Spr_RoundInwardShores(u32 code, int zoom, i32 level, i32 y, i32 x, int hidden) {
  if (!Spr_IsWaterCode(code) || hidden || (zoom != 1 && zoom != 2 && zoom != 4)) return;
  const u32 sides = (code - WATER_FIRST) & 15, open = code - sides;
  // A corner turns inward where both of its sides go on as water and the
  // cell across the corner is dry. Where a cell beside it has its shore on
  // the two sides toward that dry cell, it cuts across its corner there
  // (the other cell beside is water on its slant) and the slant runs on
  // straight through this corner: so a cell's picture depends on its eight
  // neighbours only.
  int corners = 0, cuts = 0;
  for (int k = 0; k < 4; ++k) {
    const int right = k & 1, bottom = k >> 1;
    const u32 across = right ? SPR_SHORE_RIGHT : SPR_SHORE_LEFT, along = bottom ? SPR_SHORE_NEAR : SPR_SHORE_FAR;
    if ((sides & across) || (sides & along)) continue;
    const i32 sx = right ? 1 : -1, sy = bottom ? 1 : -1;
    if (Spr_IsWaterCode(Spr_CellCode(x + sx, y + sy, level))) continue;
    corners |= 1 << k;
    const u32 toward = across | along;
    if (Spr_WaterCornerShore(Spr_CellCode(x + sx, y, level)) == toward ||
        Spr_WaterCornerShore(Spr_CellCode(x, y + sy, level)) == toward)
      cuts |= 1 << k;
  }
  if (!corners) return;
  static CellPixel own[128 * 64], done[128 * 64];
  const int n = Spr_BufferWidth(zoom) * Spr_BufferHeight(zoom);
  CellPixel* buf = Spr_Buffer(zoom);
  const i32 bytes = i32(n * i32(sizeof(CellPixel)));
  Mem_Copy(own, buf, bytes);
  Mem_Copy(done, buf, bytes);
  for (int k = 0; k < 4; ++k) {
    if (!(corners & (1 << k))) continue;
    RoundCorner(zoom, level, y, x, hidden, open, k & 1, k >> 1, cuts >> k & 1, own);
    // Each corner's sand joins the others'.
    for (int i = 0; i < n; ++i)
      if (buf[i] != own[i]) done[i] = buf[i];
  }
  Mem_Copy(buf, done, bytes);
}

// ---------------------------------------------------------------- terrain

static u32 GroundColour(int cls) {
  static const int pal[15] = {0, 74, 75, 76, 77, 78, 79, 80, 81, 0, 74, 75, 76, 77, 0};
  return (cls >= 0 && cls < 15 && pal[cls]) ? Spr_Palette(pal[cls]) : SPR_NO_COLOUR;
}

// Draws the patterns of a ground row: every strip piece with the blitter.
static void DrawRow(int row, int kind, u32 a, u32 b, i32 seed, int zoom, int onlyPattern = -1) {
  if (row <= 0 || row >= TERRAIN_ROWS || kTerrainShapeRows[row][0] == 255) return;
  PieceColours store;
  const PieceColours* pc = ResolveColours(kind, &store);
  for (int i = 0; i < 4; ++i) {
    int pat = kTerrainShapeRows[row][i];
    if (pat == 255) break;
    if (onlyPattern >= 0 && i != onlyPattern) continue;
    if (pat >= TERRAIN_PATTERNS) continue;
    for (int s = 0; s < 4; ++s) Terrain_BlitPiece(kind, kTerrainStripPieces[pat][s], s, a, b, seed, zoom, pc);
  }
}

// Zoom 4: the track bed's shoulder, its outer mask pixel lit where the bed
// faces up or left and in shade where it faces down or right. Taken over
// the whole track of the cell (its own row and the ends of the neighbours'
// diagonals that reach in), so the joins of a turnout or crossing draw no
// edge inside the bed; a cell's border is no edge either.
static void ShadeShoulder(int row, int belowRow, int aboveRow) {
  if (!g_sprMasks2) return;
  enum { MW = 64, MH = 32 };
  u8 bed[MH][MW] = {};
  for (int r : {row, belowRow, aboveRow}) {
    if (r <= 0 || r >= TERRAIN_ROWS) continue;
    for (int i = 0; i < 4 && kTerrainShapeRows[r][i] != 255; ++i) {
      const int pat = kTerrainShapeRows[r][i];
      if (pat >= TERRAIN_PATTERNS) continue;
      for (int st = 0; st < 4; ++st) {
        const int piece = kTerrainStripPieces[pat][st];
        if (piece >= TERRAIN_PIECES) continue;
        for (int y = 0; y < MH; ++y)
          for (int x = 0; x < 16; ++x) bed[y][st * 16 + x] |= g_sprMasks2[piece][y][x] != 0;
      }
    }
  }
  CellPixel* buf = Spr_Buffer(4);
  const int W = Spr_BufferWidth(4);
  auto in = [&](int y, int x) { return y < 0 || y >= MH || x < 0 || x >= MW || bed[y][x]; };
  for (int y = 0; y < MH; ++y)
    for (int x = 0; x < MW; ++x) {
      if (!bed[y][x]) continue;
      const int light = !in(y - 1, x) || !in(y, x - 1) ? SHADE_LIT : !in(y + 1, x) || !in(y, x + 1) ? SHADE_DARK : 0;
      if (!light) continue;
      CellPixel* t = buf + (MH - 1 - y) * 2 * W + x * 2;
      for (CellPixel* q : {t, t + 1, t + W, t + W + 1}) *q = ShadedColour(*q, light);
    }
}

// The edge row a track neighbour reaches into this cell with; -1 none.
static int TrackEdgeRow(u32 code, int below) {
  if (code >= CELL_RESERVED_BIT) return -1;
  int variant = 0;
  const int cls = Spr_TerrainClass(code, &variant, nullptr, nullptr);
  if (!((cls >= 5 && cls <= 8) || cls == 14)) return -1;
  return below ? kTerrainEdgeRowBelow[Cell_Shape(code)] : kTerrainEdgeRowAbove[Cell_Shape(code)];
}

static void Shoulder(int row, int zoom, u32 below, u32 above) {
  if (zoom == 4) ShadeShoulder(row, TrackEdgeRow(below, 1), TrackEdgeRow(above, 0));
}

// The bed and sleepers of a track class's row (or of one of its patterns);
// the rails follow.
static void TrackBed(int row, int cls, i32 parity, int zoom, int onlyPattern = -1) {
  if (cls <= 6 && g_sprOptions.schotter) DrawRow(row, SPR_TP_STONES, 0, 0, parity, zoom, onlyPattern);
  if (cls == 7) DrawRow(row, SPR_TP_SEQ26, 0, 0, parity, zoom, onlyPattern);
  if (cls == 8 && g_sprOptions.schotter) DrawRow(row, SPR_TP_CODES45, 0, 0, parity, zoom, onlyPattern);
  if (cls == 8)
    DrawRow(row, SPR_TP_PAL84, 0, 0, parity, zoom, onlyPattern);
  else if (cls == 14)
    DrawRow(row, SPR_TP_TAB36, 0, 0, parity, zoom, onlyPattern);
  else if (cls != 7)
    DrawRow(row, SPR_TP_PLAIN, Spr_Palette(cls == 6 ? 83 : 82), 0, parity, zoom, onlyPattern);
}

// Puts back, from a copy of the buffer taken before the track was drawn, the
// bed between the sleepers of a row's pattern (the stones' pixels).
static void RestoreBed(int row, int pattern, int zoom, const CellPixel* before) {
  const int pat = kTerrainShapeRows[row][pattern];
  const PieceSpans* sp = SpansOf(SPR_TP_STONES, zoom);
  if (pat >= TERRAIN_PATTERNS || !sp) return;
  const int W = Spr_BufferWidth(zoom);
  CellPixel* buf = Spr_Buffer(zoom);
  for (int st = 0; st < 4; ++st) {
    const int piece = kTerrainStripPieces[pat][st];
    if (piece >= TERRAIN_PIECES) continue;
    const u16* off = sp->off + sp->first[piece];
    for (int k = 0; k < sp->count[piece]; ++k) {
      const int at = st * 8 * zoom + off[k];
      buf[at] = before[at];
      if (zoom == 4) buf[at + 1] = before[at + 1], buf[at + W] = before[at + W], buf[at + W + 1] = before[at + W + 1];
    }
  }
}

// A crossing of a straight and a diagonal lies on the straight's timbers:
// the other runs' sleepers go under its bed, their rails cross over it; so
// does a slip's curve under the diagonal it leaves. Each run's bed is laid
// again over those listed after it, the straight's last. Without the ballast
// stones a bed is the bare ground between its sleepers, so the ground is
// put back there before its sleepers.
static void CrossingBed(int row, int cls, i32 parity, int zoom) {
  static CellPixel before[128 * 64];
  const int bare = !g_sprOptions.schotter && cls != 7;
  if (bare) memcpy(before, Spr_Buffer(zoom), size_t(Spr_BufferWidth(zoom) * Spr_BufferHeight(zoom)) * sizeof(CellPixel));
  TrackBed(row, cls, parity, zoom);
  int runs = 0;
  while (runs < 4 && kTerrainShapeRows[row][runs] != 255) ++runs;
  for (int p = runs - 2; p >= 0; --p) {
    if (bare) RestoreBed(row, p, zoom, before);
    TrackBed(row, cls, parity, zoom, p);
  }
}

static u32 BaseFill(int cls, int zoom) {
  switch (cls) {
    case 1: case 10: Spr_FillBuffer(Pal_ColourCodeToBgr(8) & 0xFFFFFF, zoom); break;
    case 2: case 11: Spr_FillDither(Pal_ColourCodeToBgr(7) & 0xFFFFFF, Pal_ColourCodeToBgr(20) & 0xFFFFFF, zoom); break;
    case 3: case 12: Spr_FillDither(Pal_ColourCodeToBgr(36) & 0xFFFFFF, Pal_ColourCodeToBgr(8) & 0xFFFFFF, zoom); break;
    case 4: case 13: Spr_FillBuffer(Pal_ColourCodeToBgr(38) & 0xFFFFFF, zoom); break;
    case 9: Spr_FillBuffer(Pal_ColourCodeToBgr(1) & 0xFFFFFF, zoom); break;
  }
  return 0;
}

static void TwoColours(int cls, u32* a, u32* b) {
  static const int ca[5] = {8, 7, 36, 38, 1}, cb[5] = {8, 20, 8, 38, 1};
  int i = cls == 9 ? 4 : ((cls - 1) % 9) % 4;
  if (cls >= 10) i = cls - 10;
  *a = Pal_ColourCodeToBgr(u32(ca[i])) & 0xFFFFFF;
  *b = Pal_ColourCodeToBgr(u32(cb[i])) & 0xFFFFFF;
}

// The edge of the ground of a neighbour with the given code (below: the
// cell under this one, parity that of the neighbour's cell).
static void EdgeOf(u32 code, int below, int zoom, i32 parity, int fill, u32 colour) {
  if (code >= CELL_RESERVED_BIT) return;
  int row = below ? kTerrainEdgeRowBelow[Cell_Shape(code)] : kTerrainEdgeRowAbove[Cell_Shape(code)];
  if (row < 0) return;
  int variant = 0;
  int cls = Spr_TerrainClass(code, &variant, nullptr, nullptr);
  if (fill) {
    // Classes without a ground colour (water, class 14) have nothing to
    // fill: the no-colour marker is never a pixel.
    if (colour == SPR_NO_COLOUR) colour = GroundColour(cls);
    if (colour != SPR_NO_COLOUR) DrawRow(row, SPR_TP_SOLID, colour, 0, parity, zoom);
    return;
  }
  if ((cls >= 1 && cls <= 4) || (cls >= 9 && cls <= 13)) {
    if (!variant) return;
    u32 a, b;
    TwoColours(cls, &a, &b);
    DrawRow(row, SPR_TP_TWO, a, b, parity, zoom);
  } else if ((cls >= 5 && cls <= 8) || cls == 14) {
    TrackBed(row, cls, parity, zoom);
  }
}

static void TerrainEdge(int zoom, i32 level, i32 y, i32 x, int below, int fill, u32 colour) {
  i32 ny = below ? y + 1 : y - 1;
  if (ny < 0 || ny > 32767) return;
  EdgeOf(Spr_CellCode(x, ny, level), below, zoom, (x ^ ny) & 1, fill, colour);
}

void Spr_TerrainEdgeAbove(int zoom, i32 level, i32 y, i32 x, int fill, u32 colour) {
  TerrainEdge(zoom, level, y, x, 0, fill, colour);
}

void Spr_TerrainEdgeBelow(int zoom, i32 level, i32 y, i32 x, int fill, u32 colour) {
  TerrainEdge(zoom, level, y, x, 1, fill, colour);
}

// The start of a cell without ground of its own, with the codes of the
// cells below and above already looked up.
static void NeighbourEdges(int zoom, i32 level, i32 y, i32 x, int hidden, u32 below, u32 above) {
  if (y + 1 <= 32767) EdgeOf(below, 1, zoom, (x ^ (y + 1)) & 1, 0, 0);
  Spr_DrawCellLayer(below, 0, 0, zoom, level, y + 1, x, hidden, 1, 16, 0);
  if (y - 1 >= 0) EdgeOf(above, 0, zoom, (x ^ (y - 1)) & 1, 0, 0);
  Spr_DrawCellLayer(above, 0, 0, zoom, level, y - 1, x, hidden, 3, -16, 0);
}

void Spr_ComposeNeighbourEdges(int zoom, i32 level, i32 y, i32 x, int hidden) {
  NeighbourEdges(zoom, level, y, x, hidden, Spr_CellCode(x, y + 1, level), Spr_CellCode(x, y - 1, level));
}

// Layer 1 of the cell below: what its picture puts under this cell's ground.
static void Below1(u32 below, int zoom, i32 level, i32 y, i32 x, int hidden) {
  Spr_DrawCellLayer(below, 0, 0, zoom, level, y + 1, x, hidden, 1, 16, 0);
}

// The ground of a cell with the codes of the cells below and above.
static u32 DrawTerrain(u32 code, int zoom, i32 level, i32 y, i32 x, int hidden, u32 below, u32 above) {
  int variant = 0, row = 0, plain = -1;
  int cls = Spr_TerrainClass(code, &variant, &row, &plain);
  i32 parity = (x ^ y) & 1;
  u32 ground = GroundColour(cls);
  int common = (cls >= 5 && cls <= 8) || cls == 14 || variant;
  if (common) {
    Spr_FillGround(Spr_CurrentBackground(), zoom, y, x);
    Spr_DrawCellBackground(x, y, zoom);
    NeighbourEdges(zoom, level, y, x, hidden, below, above);
  } else {
    BaseFill(cls, zoom);
  }
  u32 a, b;
  switch (cls) {
    case 1: case 2: case 3: case 4:
      if (variant) {
        TwoColours(cls, &a, &b);
        DrawRow(row, SPR_TP_TWO, a, b, parity, zoom);
      }
      DrawRow(row, SPR_TP_SOLID, ground, 0, parity, zoom);
      break;
    case 5: case 6: case 7: case 8:
      if (Cell_Shape(code) >= 12 && Cell_Shape(code) <= 23)
        CrossingBed(row, cls, parity, zoom);
      else
        TrackBed(row, cls, parity, zoom);
      Shoulder(row, zoom, below, above);
      Below1(below, zoom, level, y, x, hidden);
      DrawRow(row, SPR_TP_SOLID, ground, 0, parity, zoom);
      break;
    case 9: case 10: case 11: case 12: case 13:
      if (variant) {
        TwoColours(cls, &a, &b);
        DrawRow(row, SPR_TP_TWO, a, b, parity, zoom);
      }
      if (plain >= 0) DrawRow(row, SPR_TP_SOLID, cls == 9 ? Spr_Palette(85) : ground, 0, parity, zoom, plain);
      if (cls == 9 ? g_sprOptions.fwH2O : g_sprOptions.fwBus)
        for (int i = 0; i < 4; ++i)
          if (i != plain) DrawRow(row, SPR_TP_SECOND, Spr_Palette(cls == 9 ? 85 : 86 + cls - 10), 0, parity, zoom, i);
      break;
    case 14:
      TrackBed(row, cls, parity, zoom);
      Shoulder(row, zoom, below, above);
      Below1(below, zoom, level, y, x, hidden);
      DrawRow(row, SPR_TP_OLIVE, 0, 0, parity + x * 7 + y * 13, zoom);
      break;
  }
  return ground;
}


// ---------------------------------------------------------------- ground tiles

// A view is mostly plain ground and track between more of the same, so its
// cells draw few different grounds: the ground of each set of inputs is
// kept as a tile of the zoom and copied into the buffer when the same
// inputs come again. The key holds everything DrawTerrain reads, or
// GroundKeyOf keeps no tile; a drawing that comes to read more must add it
// there. The checked build draws every kept ground again and compares.
struct GroundKey {
  u32 code, below, above;  // the cell's code; the edges of its neighbours
                           // reaching over (EdgeKeyOf)
  u32 place;               // the seed of the patterns: the parity, or what
                           // the plain ground depends on (GroundPlaceOf)
  u32 background;          // the level's ground under the edges
  u32 options;             // the ground switches, the night's larger steps and
                           // whether the edges' fill stages are in the tile
  u32 palette;             // Pal_GetVersion() when drawn
};

// Slots by zoom: room for the grounds a full-screen view draws, up to some
// fifteen hundred at zoom 1 where the plain ground has no period, and at
// zoom 4 one for each of its few hundred cells, which mostly differ (8, 8
// and 16 MB of tiles). A key may take any of the GROUND_WAYS slots of its
// set, least recently used first, so that grounds whose keys meet in one
// place do not push each other out on every cell of a view: with the sets
// about a third full, hardly a set of a view holds more keys than ways.
enum { GROUND_SLOTS_MAX = 4096, GROUND_WAYS = 16 };
static const int kGroundSlotBits[3] = {12, 10, 9};

// What a hit reads of a slot lies together: a view takes a slot for each
// cell, from more slots than the first-level cache holds.
struct GroundSlot {
  GroundKey key;
  u32 ground;  // what DrawTerrain returned
  u32 usedAt;  // the clock when last used (its wrap only picks a worse slot to reuse)
  u32 plain;   // the tile holds colours alone (Spr_TakeTile)
};

struct GroundTiles {
  int bits;  // 1 << bits slots
  u32 clock;  // counts the uses of slots
  // Per slot the hash of its key, never 0 (0: the slot is unused): a lookup
  // compares the keys of the slots whose hash matches only.
  u32 tags[GROUND_SLOTS_MAX];
  GroundSlot slots[GROUND_SLOTS_MAX];
  CellPixel* pixels;  // the tile of slot i at i * width * height
};
static GroundTiles* g_groundTiles[3];
static u32 g_groundsDrawn;

u32 Spr_GroundsDrawn(void) { return g_groundsDrawn; }

static void FreeGroundTiles(void) {
  // A buffer still waiting for a tile's pixels copies them in first.
  for (int zoom : {1, 2, 4}) Spr_Buffer(zoom);
  for (GroundTiles*& t : g_groundTiles) {
    if (!t) continue;
    Heap_Free(t->pixels);
    Heap_Free(t);
    t = nullptr;
  }
}

// The tiles of a zoom, made on first use; null without memory (every ground
// is then drawn).
static GroundTiles* GroundTilesOf(int zoom) {
  const int zi = zoom == 1 ? 0 : zoom == 2 ? 1 : 2;
  if (g_groundTiles[zi]) return g_groundTiles[zi];
  const u32 slots = 1u << kGroundSlotBits[zi], n = u32(Spr_BufferWidth(zoom) * Spr_BufferHeight(zoom));
  GroundTiles* t = static_cast<GroundTiles*>(Heap_Alloc(sizeof(GroundTiles)));
  CellPixel* pixels = static_cast<CellPixel*>(Heap_Alloc(slots * n * sizeof(CellPixel)));
  if (!t || !pixels) {
    if (t) Heap_Free(t);
    if (pixels) Heap_Free(pixels);
    return nullptr;
  }
  t->bits = kGroundSlotBits[zi];
  t->pixels = pixels;
  t->clock = 0;
  for (u32& g : t->tags) g = 0;
  for (GroundSlot& g : t->slots) g.usedAt = 0;
  g_groundTiles[zi] = t;
  return t;
}

static int SameKey(const GroundKey& a, const GroundKey& b) {
  return a.code == b.code && a.below == b.below && a.above == b.above && a.place == b.place &&
         a.background == b.background && a.options == b.options && a.palette == b.palette;
}

// The hash of a key, never 0; its top bits choose the key's set.
static u32 HashOf(const GroundKey& k) {
  u32 h = k.code * 0x9E3779B1u ^ k.below * 0x85EBCA77u ^ k.above * 0xC2B2AE3Du ^ k.place * 0x27D4EB2Fu ^
          k.background ^ k.options * 0x165667B1u ^ k.palette;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 13;
  return h | 1;
}

// The first slot of the set of a key with hash h.
static u32 SetOf(u32 h, int bits) { return (h >> (32 - bits)) & ~u32(GROUND_WAYS - 1); }

// What a neighbour's code gives a kept ground: the edge its ground reaches
// over the border with, which EdgeOf and the shoulder take from the edge
// row of its shape, its class and its second-ground bit alone (its pictures
// are no part of a kept ground: GroundKeyOf). A neighbour without an edge
// row gives nothing, so the track beside a signal or a building has the
// ground it has beside plain ground, and a view keeps a few grounds for
// all of them instead of one per neighbour code.
static u32 EdgeKeyOf(u32 code, int below) {
  if (code >= CELL_RESERVED_BIT) return 0;
  const int row = below ? kTerrainEdgeRowBelow[Cell_Shape(code)] : kTerrainEdgeRowAbove[Cell_Shape(code)];
  if (row <= 0) return 0;
  int variant = 0;
  const int cls = Spr_TerrainClass(code, &variant, nullptr, nullptr);
  return 1u << 31 | u32(row) << 8 | u32(cls) << 1 | u32(variant != 0);
}

// The key of a cell's ground; 0 when its ground is not kept: a class that
// draws no ground of its own (the buffer's old pixels stay), class 14 (its
// olive runs on from cell to cell), a neighbour whose picture draws into the
// ground (layer 1 of the cell below, layer 3 of the cell above), a
// background picture, the grid's border rows.
static int GroundKeyOf(u32 code, int zoom, i32 level, i32 y, i32 x, int hidden, u32 below, u32 above, int edges,
                       GroundKey* key) {
  if (zoom != 1 && zoom != 2 && zoom != 4) return 0;
  if (y < 1 || y > 32766) return 0;
  int variant = 0;
  const int cls = Spr_TerrainClass(code, &variant, nullptr, nullptr);
  if (cls == 0 || cls == 14) return 0;
  if (Spr_HasLayerPictures(below, hidden) && Spr_CellLayerMayDraw(below, 0, zoom, level, y + 1, x, hidden, 1)) return 0;
  if (Spr_HasLayerPictures(above, hidden) && Spr_CellLayerMayDraw(above, 0, zoom, level, y - 1, x, hidden, 3)) return 0;
  if (Spr_BackgroundCovers(x, y)) return 0;
  key->code = code;
  key->below = EdgeKeyOf(below, 1);
  key->above = EdgeKeyOf(above, 0);
  // The grounds laid on the plain ground vary with the cell's place in its
  // pattern; the others only with the parity.
  const int plainGround = (cls >= 5 && cls <= 8) || variant;
  key->place = plainGround ? GroundPlaceOf(y, x) : u32((x ^ y) & 1);
  key->background = Spr_CurrentBackground();
  key->options = u32(g_sprOptions.schotter != 0) | u32(g_sprOptions.fwH2O != 0) << 1 | u32(g_sprOptions.fwBus != 0) << 2 |
                 u32(GroundAtNight()) << 3 | u32(edges != 0) << 4;
  key->palette = Pal_GetVersion();
  return 1;
}

// The ground of a cell, with the fill stages of its edges when asked for.
static u32 DrawGround(u32 code, int zoom, i32 level, i32 y, i32 x, int hidden, u32 below, u32 above, int edges) {
  const u32 ground = DrawTerrain(code, zoom, level, y, x, hidden, below, above);
  if (edges) {
    if (y - 1 >= 0) EdgeOf(above, 0, zoom, (x ^ (y - 1)) & 1, 1, ground);
    if (y + 1 <= 32767) EdgeOf(below, 1, zoom, (x ^ (y + 1)) & 1, 1, ground);
  }
  return ground;
}

u32 Spr_ComposeTerrain(u32 code, int zoom, i32 level, i32 y, i32 x, int hidden, int edges) {
  const u32 below = Spr_CellCode(x, y + 1, level), above = Spr_CellCode(x, y - 1, level);
  GroundKey key;
  GroundTiles* t =
      GroundKeyOf(code, zoom, level, y, x, hidden, below, above, edges, &key) ? GroundTilesOf(zoom) : nullptr;
  if (!t) {
    ++g_groundsDrawn;
    return DrawGround(code, zoom, level, y, x, hidden, below, above, edges);
  }
  const u32 hash = HashOf(key), first = SetOf(hash, t->bits), n = u32(Spr_BufferWidth(zoom) * Spr_BufferHeight(zoom));
  for (u32 i = first; i < first + GROUND_WAYS; ++i) {
    if (t->tags[i] != hash) continue;
    GroundSlot& hit = t->slots[i];
    if (!SameKey(hit.key, key)) continue;
    CellPixel* tile = t->pixels + i * n;
    if (ORBA_CHECKS_ON) {
      const u32 ground = DrawGround(code, zoom, level, y, x, hidden, below, above, edges);
      ORBA_CHECK(ground == hit.ground && memcmp(Spr_Buffer(zoom), tile, n * 4) == 0);
    }
    hit.usedAt = ++t->clock;
    Spr_TakeTile(zoom, tile, int(hit.plain));
    return hit.ground;
  }
  // Only a miss looks for the slot of the set used longest ago.
  u32 slot = first;
  for (u32 i = first + 1; i < first + GROUND_WAYS; ++i)
    if (t->clock - t->slots[i].usedAt > t->clock - t->slots[slot].usedAt) slot = i;
  CellPixel* tile = t->pixels + slot * n;
  GroundSlot& kept = t->slots[slot];
  kept.usedAt = ++t->clock;
  ++g_groundsDrawn;
  const u32 ground = DrawGround(code, zoom, level, y, x, hidden, below, above, edges);
  Asm_CopyDwords(tile, Spr_Buffer(zoom), n);
  u32 bits = 0;
  for (u32 i = 0; i < n; ++i) bits |= tile[i];
  kept.key = key;
  kept.ground = ground;
  kept.plain = !(bits & 0xFF000000u);
  t->tags[slot] = hash;
  return ground;
}
