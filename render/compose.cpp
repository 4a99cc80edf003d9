#include "render/compose.h"
#include "render/terrain.h"

#include <cstring>

#include "model/grid.h"
#include "model/infp.h"
#include "model/logp.h"
#include "model/mcs.h"
#include "operation/clock.h"
#include "operation/trn.h"
#include "operation/trnquery.h"
#include "platform/check.h"
#include "platform/heap.h"
#include "platform/tim.h"
#include "render/bgp.h"
#include "render/blit.h"
#include "render/cellin.h"
#include "render/daylight.h"
#include "render/gfx.h"
#include "render/gfxfile.h"
#include "render/pal.h"
#include <initializer_list>

// The buffers lie between guard rows that nothing should ever write: a
// write that runs past the end of a buffer, or before its start, changes a
// guard, and the checks see it.
enum : u32 { kGuardWords = 128, kGuardValue = 0x6A5C3E17u };
static struct {
  CellPixel guard0[kGuardWords], buf1[32 * 16];
  CellPixel guard1[kGuardWords], buf2[64 * 32];
  CellPixel guard2[kGuardWords], buf4[128 * 64];
  CellPixel guard4[kGuardWords];
} g_bufs;

namespace {
struct GuardInit {
  GuardInit() {
    for (CellPixel* g : {g_bufs.guard0, g_bufs.guard1, g_bufs.guard2, g_bufs.guard4})
      for (u32 i = 0; i < kGuardWords; ++i) g[i] = kGuardValue;
  }
} g_guardInit;
}  // namespace
static u32 g_levelBg = 0;

SprOptions g_sprOptions = {1, 1, 1, 1, 1};
SprGrid g_sprGrid = {0, 0, 0, 10, 10, 5, 5};
SprBox g_sprBox = {0, 0, 0, 0, 0, 0, 0};

// A buffer's size follows from the zoom asked for; any other zoom would
// address the zoom-1 buffer with a larger width.
static int IsBufferZoom(int zoom) { return zoom == 1 || zoom == 2 || zoom == 4; }

// A buffer that took a tile holds its pixels only once they are copied in,
// which the first Spr_Buffer does; a cell drawn over nothing but its kept
// ground is transferred from the tile itself.
static const CellPixel* g_takenTile[3];
static int g_takenPlain[3];
static int BufferIndex(int zoom) { return zoom == 4 ? 2 : zoom == 2 ? 1 : 0; }
static CellPixel* BufferOf(int zi) { return zi == 2 ? g_bufs.buf4 : zi == 1 ? g_bufs.buf2 : g_bufs.buf1; }

CellPixel* Spr_Buffer(int zoom) {
  const int zi = BufferIndex(zoom);
  CellPixel* b = BufferOf(zi);
  if (g_takenTile[zi]) {
    Asm_CopyDwords(b, g_takenTile[zi], u32(Spr_BufferWidth(1 << zi) * Spr_BufferHeight(1 << zi)));
    g_takenTile[zi] = nullptr;
  }
  return b;
}

// The buffer of a zoom whose every pixel is about to be written: a tile it
// took is not copied in.
static CellPixel* BufferToOverwrite(int zoom) {
  const int zi = BufferIndex(zoom);
  g_takenTile[zi] = nullptr;
  return BufferOf(zi);
}

void Spr_TakeTile(int zoom, const CellPixel* tile, int plain) {
  ORBA_CHECK(IsBufferZoom(zoom));
  g_takenTile[BufferIndex(zoom)] = tile;
  g_takenPlain[BufferIndex(zoom)] = plain;
}

const CellPixel* Spr_BufferPixels(int zoom) {
  const int zi = BufferIndex(zoom);
  return g_takenTile[zi] ? g_takenTile[zi] : BufferOf(zi);
}

int Spr_BufferPlain(int zoom) {
  const int zi = BufferIndex(zoom);
  return g_takenTile[zi] && g_takenPlain[zi];
}

int Spr_BuffersIntact(void) {
  for (const CellPixel* g : {g_bufs.guard0, g_bufs.guard1, g_bufs.guard2, g_bufs.guard4})
    for (u32 i = 0; i < kGuardWords; ++i)
      if (g[i] != kGuardValue) return 0;
  return 1;
}

u32 Spr_Palette(int i) { return Asm_SwapRedBlue(Pal_GetColour(i)) & 0xFFFFFF; }
u32 Spr_LevelBackground(i32 level) { return Spr_Palette(level < 0 ? PAL_BELOW_GROUND : PAL_BACKGROUND); }
// Every cell of a redraw sets its level: the colour is looked up again
// only for the other kind of level or a changed palette.
void Spr_SetLevel(i32 level) {
  static int below = -1;
  static u32 version;
  const u32 now = Pal_GetVersion();
  if (below == (level < 0) && version == now) return;
  g_levelBg = Spr_LevelBackground(level);
  below = level < 0;
  version = now;
}
u32 Spr_CurrentBackground(void) { return g_levelBg; }

void Spr_WritePixel(CellPixel* t, CellPixel s) { Spr_PutPixel(t, s, g_levelBg); }

void Spr_SetPixel(int zoom, int x, int y, CellPixel v) {
  ORBA_CHECK(IsBufferZoom(zoom));
  int W = Spr_BufferWidth(zoom), H = Spr_BufferHeight(zoom);
  if (x < 0 || y < 0 || x >= W || y >= H) return;
  Spr_PutPixel(Spr_Buffer(zoom) + (H - 1 - y) * W + x, v, g_levelBg);
}

void Spr_FillBuffer(CellPixel value, int zoom) {
  ORBA_CHECK(IsBufferZoom(zoom));
  Asm_FillDwords(BufferToOverwrite(zoom), value, u32(Spr_BufferWidth(zoom) * Spr_BufferHeight(zoom)));
}

void Spr_FillTopRows(CellPixel value, int width, int rows) {
  const int W = Spr_BufferWidth(2), H = Spr_BufferHeight(2);
  if (width > W) width = W;
  if (rows > H) rows = H;
  CellPixel* p = Spr_Buffer(2);
  // Buffer rows run from the bottom: the top rows are the last ones.
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < width; ++c) p[(H - 1 - r) * W + c] = value;
}

void Spr_FillDither(CellPixel a, CellPixel b, int zoom) {
  ORBA_CHECK(IsBufferZoom(zoom));
  int W = Spr_BufferWidth(zoom), H = Spr_BufferHeight(zoom);
  CellPixel* p = BufferToOverwrite(zoom);
  for (int r = 0; r < H; ++r)
    for (int c = 0; c < W; ++c) p[r * W + c] = ((r + c) & 1) ? b : a;
}

void Spr_DoubleBuffer(int from) {
  if (from != 1 && from != 2) return;
  int W = Spr_BufferWidth(from), H = Spr_BufferHeight(from);
  const CellPixel* s = Spr_Buffer(from);
  CellPixel* d = Spr_Buffer(from * 2);
  int DW = W * 2;
  for (int r = 0; r < H; ++r)
    for (int c = 0; c < W; ++c) {
      CellPixel v = s[r * W + c];
      if (v == SPR_TRANSPARENT) continue;
      CellPixel* t = d + (2 * r) * DW + 2 * c;
      CellPixel* q[4] = {t, t + 1, t + DW, t + DW + 1};
      for (CellPixel* x : q) {
        if (v == SPR_DARKEN)
          *x = (*x == SPR_TRANSPARENT) ? SPR_DARKEN : (*x | 0x80000000u);
        else
          *x = v;
      }
    }
}

// ---------------------------------------------------------------- classes

int Spr_HidesTrain(u32 code) {
  if (!Cell_IsElement(code)) return 0;
  int s = int(Cell_Shape(code)), lo = s & 7;
  if ((s >= 208 && s <= 210) || s == 232) return 1;
  if (s >= 216 && s <= 231) return lo == 0 || lo == 5 || lo == 7;
  if (s >= 240 && s <= 247) return lo == 0 || lo == 3 || lo == 5 || lo == 7;
  if (s >= 248 && s <= 255) return lo == 0 || lo == 2 || lo == 5 || lo == 7;
  return 0;
}

int Spr_PortalBit(u32 code) {
  if (code >= CELL_RESERVED_BIT) return 0;
  switch (Cell_Shape(code)) {
    case 220: case 228: case 249: case 251: return 8;
    case 221: case 229: case 248: case 250: return 1;
    case 222: case 230: case 241: case 242: return 4;
    case 223: case 231: case 240: case 243: return 2;
  }
  return 0;
}

// ---------------------------------------------------------------- grid

static i32 Compose_Mod(i32 a, i32 m) { return m > 0 ? ((a % m) + m) % m : 1; }

int Spr_GridFlags(i32 x, i32 y, i32 level) {
  int f = 0;
  const SprGrid& g = g_sprGrid;
  if (g.on) {
    if (g.majorX > 0 && Compose_Mod(x - g.originX, g.majorX) == 0) f |= SPR_GRID_MAJOR_V;
    else if (g.minorX > 0 && Compose_Mod(x - g.originX, g.minorX) == 0) f |= SPR_GRID_MINOR_V;
    if (g.majorY > 0 && Compose_Mod(y - g.originY, g.majorY) == 0) f |= SPR_GRID_MAJOR_H;
    else if (g.minorY > 0 && Compose_Mod(y - g.originY, g.minorY) == 0) f |= SPR_GRID_MINOR_H;
  }
  const SprBox& b = g_sprBox;
  if (b.shown && level >= b.level1 && level <= b.level2) {
    if ((x == b.x1 || x == b.x2 + 1) && y >= b.y1 && y <= b.y2) f |= SPR_BOX_V;
    if (y == b.y1 || y == b.y2 + 1) {
      if (x >= b.x1 && x <= b.x2) f |= SPR_BOX_H;
      else if (x == b.x2 + 1) f |= SPR_BOX_CORNER;
    }
  }
  return f;
}

int Spr_GridLineEntry(int flags, int vertical) {
  if (flags & (vertical ? SPR_BOX_V : SPR_BOX_H)) return PAL_MARKED_BOX;
  return (flags & (vertical ? SPR_GRID_MAJOR_V : SPR_GRID_MAJOR_H)) ? PAL_GRID_MAJOR : PAL_GRID_MINOR;
}

void Spr_DrawGridLines(int zoom, int flags) {
  int W = Spr_BufferWidth(zoom), H = Spr_BufferHeight(zoom);
  CellPixel* p = Spr_Buffer(zoom);
  // Left edge: column 0; top edge: the highest buffer row.
  if (flags & (SPR_GRID_MAJOR_V | SPR_GRID_MINOR_V | SPR_BOX_V)) {
    int step = (flags & SPR_BOX_V) ? 8 : (flags & SPR_GRID_MAJOR_V) ? 2 : 4;
    u32 c = Spr_Palette(Spr_GridLineEntry(flags, 1));
    for (int y = 0; y < H; y += step) p[(H - 1 - y) * W] = c;
  }
  if (flags & (SPR_GRID_MAJOR_H | SPR_GRID_MINOR_H | SPR_BOX_H)) {
    int step = (flags & SPR_BOX_H) ? 8 : (flags & SPR_GRID_MAJOR_H) ? 2 : 4;
    u32 c = Spr_Palette(Spr_GridLineEntry(flags, 0));
    for (int x = 0; x < W; x += step) p[(H - 1) * W + x] = c;
  }
  if (flags & SPR_BOX_CORNER) p[(H - 1) * W] = Spr_Palette(PAL_MARKED_BOX);
}

void Spr_DrawGridZoom1(int flags) { Spr_DrawGridLines(1, flags); }
void Spr_DrawGridZoom2(int flags) { Spr_DrawGridLines(2, flags); }
void Spr_DrawGridZoom4(int flags) { Spr_DrawGridLines(4, flags); }


// ---------------------------------------------------------------- layers

static u32 LookUpCellCode(i32 x, i32 y, i32 level) {
  if (x < 0 || y < 0 || x > 32767 || y > 32767 || level > 0 || level < -4) return CELL_EMPTY;
  u32 c = Grid_GetCell(x, y, level);
  if (Cell_IsTrainMarker(c)) c = Trn_GetCellGraphic(x, y, level, u16(c));
  return Cell_Normalised(c);
}

// A cell is read by the two dozen cells whose layers it reaches into, and
// by their grounds: while a region is redrawn its codes are looked up once,
// and the picture of each cell with one when it is first drawn.
struct CellPicture;
static struct {
  u32* codes;  // w x h, row by row; null while no window is open
  i32 x0, y0, w, h, level;
  CellPicture* pictures;  // made on the first picture asked for
  u8* known;              // per cell: 0, else 1 (2) found with symbols shown (hidden)
  u64* reach;             // per cell: the steps its picture draws in (as a neighbour)
  u64* steps;             // per cell: the steps its composition takes (WindowSteps)
  int reachTag;           // 0, else the zoom and symbol tag the steps were found for
  u16* layers;            // per cell: 0, else the layers its picture draws in state 0 (WindowLayers)
  int layersTag;          // 0, else the zoom and symbol tag of the layers
  u32 lighting, phase;    // the lighting word and daylight phase when the window opened
} g_codeWindow;

int Spr_BeginCodeWindow(i32 x0, i32 y0, i32 x1, i32 y1, i32 level) {
  if (g_codeWindow.codes || x0 > x1 || y0 > y1) return 0;
  const i64 cells = (i64(x1) - x0 + 1) * (i64(y1) - y0 + 1);
  if (cells > (i64(1) << 24)) return 0;
  u32* codes = static_cast<u32*>(Heap_Alloc(u32(cells) * 4));
  if (!codes) return 0;
  const i32 w = x1 - x0 + 1, h = y1 - y0 + 1;
  for (i32 r = 0; r < h; ++r)
    for (i32 c = 0; c < w; ++c) codes[r * w + c] = LookUpCellCode(x0 + c, y0 + r, level);
  g_codeWindow = {codes, x0, y0, w, h, level, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0,
                  Disp_GetLightingWord(), Disp_GetDaylightPhase()};
  return 1;
}

void Spr_EndCodeWindow(void) {
  if (g_codeWindow.codes) Heap_Free(g_codeWindow.codes);
  if (g_codeWindow.pictures) Heap_Free(g_codeWindow.pictures);
  if (g_codeWindow.known) Heap_Free(g_codeWindow.known);
  if (g_codeWindow.reach) Heap_Free(g_codeWindow.reach);
  if (g_codeWindow.steps) Heap_Free(g_codeWindow.steps);
  if (g_codeWindow.layers) Heap_Free(g_codeWindow.layers);
  g_codeWindow = {};
}

// The window's codes from the cell (x, y) on, rows g_codeWindow.w apart,
// when the w x h cells there lie in the window; else null.
static const u32* CodesInWindow(i32 x, i32 y, i32 w, i32 h, i32 level) {
  const auto& g = g_codeWindow;
  if (!g.codes || level != g.level || x < g.x0 || y < g.y0 || x + w > g.x0 + g.w || y + h > g.y0 + g.h) return nullptr;
  return g.codes + (y - g.y0) * g.w + (x - g.x0);
}

u32 Spr_CellCode(i32 x, i32 y, i32 level) {
  const u32* c = CodesInWindow(x, y, 1, 1, level);
  return c ? *c : LookUpCellCode(x, y, level);
}

i32 Spr_CellSeed(i32 x, i32 y) { return (x * 73 + y * 151) & 0x7FFF; }

// The record of a symbol code at a cell: the sub-picture by cell parity, in
// the picture of the current animation step of a placed multi-cell symbol;
// a picture or sub-picture the graphic does not have gives its first
// picture.
static const GfxSubPicture* SymbolPicture(u32 code, i32 x, i32 y, i32 level) {
  i32 word = 0;
  const i32 step = Mcs_GetInfo(x, y, level, &word, code);
  const GfxSubPicture* sp = Gfx_GetSubPicture(code, 0, Map_CellPictureVariantAt(x, y, level, code), step);
  return sp ? sp : Gfx_GetSubPicture(code, 0, 0, 0);
}

// The rows of a block below the height cut (zoom-1 units above the cell's
// bottom; 0 keeps the block whole) as a block of their own; false when no
// row is left.
static bool CutBlock(const GfxBlock* b, int dz, int cut, GfxBlock* out) {
  *out = *b;
  if (!cut) return true;
  const int keep = cut * dz - i16(b->y);
  if (keep <= 0) return false;
  if (keep < b->height) {
    out->pixels = b->pixels + u32(b->height - keep) * b->width;  // rows are stored top first
    out->height = u16(keep);
  }
  return true;
}

// Draws the placements of a record in `mask` (bit p: placement p) that
// belong to the layer and meet the window, cut at the height `cut`; the
// number drawn.
static int PlacePictures(const GfxSubPicture* sp, int zoom, int layer, int dy, int dx, u32 mask = 7, int cut = 0) {
  int drawn = 0;
  for (int p = 0; p < 3; ++p) {
    int dz = 1;
    const GfxBlock* whole = Spr_ChooseBlock(sp, p, zoom, &dz);
    if (!whole) break;
    GfxBlock cutBlock;
    if (!(mask >> p & 1) || whole->layer != layer || !CutBlock(whole, dz, cut, &cutBlock)) continue;
    const GfxBlock* b = &cutBlock;
    if (!Spr_BoxMeetsWindow(i16(b->x), i16(b->y), b->width, b->height, dz, dx, dy)) continue;
    Spr_PlaceBlock(zoom, dz, dx, dy, b);
    ++drawn;
  }
  return drawn;
}

// The smoke (layer 2) and the clock (its own layer) of a record, where their
// boxes meet the window.
static void DrawEffects(const GfxSubPicture* sp, int zoom, int layer, int dy, int dx, i32 seed, int noClock) {
  GfxEffects fx;
  if (!Gfx_PictureEffects(sp, &fx)) return;
  if (noClock) fx.clock = 0;
  if (fx.smoke && layer == 2) {
    const int sx = fx.smokeX * zoom, sy = fx.smokeY * zoom;
    if (Spr_BoxMeetsWindow(sx, sy, fx.smokeWidth * zoom, 5 * zoom, zoom, dx, dy))
      Spr_DrawSmoke(zoom, sx - dx * zoom, sy - dy * zoom, fx.smokeWidth, fx.lightSmoke, seed);
  }
  if (fx.clock && layer == fx.clockLayer) {
    const int zi = zoom == 4 ? 2 : zoom == 2 ? 1 : 0, size = fx.clockSize[zi];
    if (Spr_BoxMeetsWindow(fx.clockX[zi], fx.clockY[zi], size, size, zoom, dx, dy))
      Spr_DrawClock(zoom, fx.clockX[zi] - dx * zoom, fx.clockY[zi] - dy * zoom, size, fx.clockFlags, fx.handA,
                    fx.handB);
  }
}

int Spr_PlatformContinues(u32 code, i32 x, i32 y, i32 level) {
  auto clocked = [](u32 c) { return c < CELL_RESERVED_BIT && Cell_HasShapeIn(c, 262, 263); };
  return clocked(code) && y > 0 && clocked(Spr_CellCode(x, y - 1, level));
}

// The platforms of the picture codes: bands along a row of cells and end
// pieces that close a band on its far or right side. -1 for another code;
// else bit 0 the far side of the track, bit 1 along vertical track, bit 2
// an end piece, bit 3 a band under a canopy.
static int PlatformForm(u32 code) {
  int i;
  if (code >= 50452 && code <= 50469) i = int(code - 50452);
  else if (code >= 55040 && code <= 55057) i = int(code - 55040) % 8;
  else return -1;
  return (i & 3) | (i >= 4 && i < 8 ? 4 : 0) | (i >= 8 && (i & 3) == 0 ? 8 : 0);
}

// Whether a platform band of the form goes on into a neighbour of form n
// at its last end (toward an end piece's open side) or its first. A band
// runs on into any band of its track side and direction; a canopy closes
// where its neighbour has none (its band runs on all the same).
static int PlatformJoins(int form, int n, int last) {
  if (n < 0 || (n & 3) != (form & 3) || (!last && (n & 4))) return 0;
  return (form & 8) ? (n & 8) != 0 : 1;
}

// The direction a tunnel portal faces (the low three bits of 216-255: 0
// up, 1 down, 2 left, 3 right, 4-7 the diagonals; 208 up, 209 and 210
// down); -1 for any other code and for the ramps 232-239.
static int PortalFacing(u32 code) {
  if (code >= CELL_RESERVED_BIT) return -1;
  const u32 s = Cell_Shape(code);
  if (s >= 208 && s <= 210) return s == 208 ? 0 : 1;
  return s >= 216 && s <= 255 && (s < 232 || s > 239) ? int(s & 7) : -1;
}

u32 Spr_JoinedPlacements(u32 code, i32 x, i32 y, i32 level) {
  // A tunnel portal's third placement joins its hill and front to the next
  // portal facing the same way - the one to the right, or for portals
  // beside east-west track the one behind - and is drawn only where that
  // portal stands.
  if (const int facing = PortalFacing(code); facing >= 0) {
    const int behind = facing == 2 || facing == 3;
    return 3u | (PortalFacing(Spr_CellCode(x + !behind, y - behind, level)) == facing ? 4u : 0u);
  }
  // A platform that goes on from the cell above keeps its first placement
  // only: the departure board (the second) and its clock stand where the
  // platform begins.
  if (Spr_PlatformContinues(code, x, y, level)) return 1;
  // Pieces along a row: the middle piece, then what closes the first end
  // (left, or near along vertical track) and the last (right, or far).
  // An end is left open where the row goes on into the neighbour.
  int vertical, joinsFirst, joinsLast;
  if (code < CELL_RESERVED_BIT && Cell_HasShapeIn(code, 136, 151) && (Cell_Shape(code) & 3) < 2) {
    // Depot sheds along straight track join sheds of the same shape.
    vertical = (Cell_Shape(code) & 3) == 1;
    const u32 shape = Cell_Shape(code);
    joinsFirst = Cell_HasShapeIn(Spr_CellCode(x - !vertical, y + vertical, level), shape, shape);
    joinsLast = Cell_HasShapeIn(Spr_CellCode(x + !vertical, y - vertical, level), shape, shape);
  } else {
    // Platform bands join bands of their form; the last end also joins an
    // end piece, which is open toward it.
    const int form = PlatformForm(code);
    if (form < 0 || (form & 4)) return 7;
    vertical = (form >> 1) & 1;
    joinsFirst = PlatformJoins(form, PlatformForm(Spr_CellCode(x - !vertical, y + vertical, level)), 0);
    joinsLast = PlatformJoins(form, PlatformForm(Spr_CellCode(x + !vertical, y - vertical, level)), 1);
  }
  return 1u | (joinsFirst ? 0u : 2u) | (joinsLast ? 0u : 4u);
}

// A depot shed over east-west track.
static int ShedOverTrack(u32 code) {
  return code < CELL_RESERVED_BIT && Cell_HasShapeIn(code, 136, 151) && (Cell_Shape(code) & 3) == 0;
}

int Spr_PictureCut(u32 code, i32 x, i32 y, i32 level) {
  return ShedOverTrack(code) && y > 0 && ShedOverTrack(Spr_CellCode(x, y - 1, level)) ? SPR_SHED_LOW_ROOF : 0;
}

// What every layer of a cell draws from: its picture record (none: nothing
// to draw), the placements its neighbours leave it, whether it is a
// platform going on from the cell above (which shows no clock), and the
// pieces of its code's edge set that its neighbours ask for (a forest's
// fringes and corner trees toward open ground; Map_ForestEdges).
struct CellPicture {
  const GfxSubPicture* sp;
  u32 placements;
  int continues;
  int cut;  // Spr_PictureCut: the height it is drawn up to, 0 whole
  u32 code;
  u32 edges;
  int odd;  // the cell's colour in the chequerboard: (x + y) & 1
};

// A forest's edge set is its code's second variant of four parts: parts 1
// and 2 (by the chequerboard the forest's own parts follow) hold the fringe
// at the left side, the right side and the back; part 3 the corner trees
// in front, at the left and the right end, part 4 those behind. The record
// of part 1..4 of the set with the placements the edges ask of it; null
// where the code has no such set or asks nothing of the part.
static const GfxSubPicture* EdgePiece(const CellPicture& p, int part, u32* placements) {
  static const u32 kSides = MAP_FOREST_LEFT | MAP_FOREST_RIGHT | MAP_FOREST_BACK;
  if (part <= 2) *placements = part - 1 == p.odd ? p.edges & kSides : 0;
  else *placements = (p.edges >> (part == 3 ? 3 : 5)) & 3;
  if (!*placements || Gfx_PictureFrameCount(p.code, 1) != 4) return nullptr;
  return Gfx_GetSubPicture(p.code, 0, part, 1);
}

static CellPicture Compose_PictureOf(u32 code, i32 state, i32 level, i32 y, i32 x, int symbolsHidden) {
  if (!Spr_HasLayerPictures(code, symbolsHidden)) return {};
  const GfxSubPicture* sp = code < GFX_FIRST_PICTURE_CODE ? Gfx_GetSubPicture(code, state, 0, 0) : SymbolPicture(code, x, y, level);
  if (!sp) return {};
  return {sp, Spr_JoinedPlacements(code, x, y, level), Spr_PlatformContinues(code, x, y, level),
          Spr_PictureCut(code, x, y, level), code, Map_ForestEdges(x, y, level, code), (x + y) & 1};
}

// The pieces of the edge set in front of the cell go over its picture, the
// rest under it: the cell's trees stand before the trees behind it, and
// its floor ends where the fringes beside it begin.
static int DrawEdgePieces(const CellPicture& p, int zoom, int layer, int dy, int dx, int front) {
  static const int kParts[2][3] = {{1, 2, 4}, {3, 0, 0}};
  int drawn = 0;
  for (int part : kParts[front]) {
    u32 placements = 0;
    const GfxSubPicture* e = part ? EdgePiece(p, part, &placements) : nullptr;
    if (e) drawn += PlacePictures(e, zoom, layer, dy, dx, placements);
  }
  return drawn;
}

static int DrawPictureLayer(const CellPicture& p, int zoom, i32 y, i32 x, int layer, int dy, int dx) {
  if (!p.sp) return 0;
  const int edges = p.edges ? DrawEdgePieces(p, zoom, layer, dy, dx, 0) : 0;
  int drawn = PlacePictures(p.sp, zoom, layer, dy, dx, p.placements, p.cut);
  // A picture cut below its chimney does not smoke.
  if (!p.cut) DrawEffects(p.sp, zoom, layer, dy, dx, Spr_CellSeed(x, y), p.continues);
  if (p.edges) drawn += edges + DrawEdgePieces(p, zoom, layer, dy, dx, 1);
  return drawn;
}

// What a picture may draw, box by box: the placements its neighbours leave
// it up to the first the zoom lacks, its smoke (layer 2) and its clock (its
// own layer), as DrawPictureLayer takes them; each box in the pixels of its
// zoom. The number of boxes.
struct PictureBox {
  int layer, x, y, width, height, zoom;
};
// At most: three placements, the smoke and the clock, and of the edge set
// three fringes and four corner trees.
enum { kPictureBoxes = 12 };
static int PlacementBoxes(const GfxSubPicture* sp, u32 placements, int zoom, PictureBox* out) {
  int n = 0;
  for (int i = 0; i < 3; ++i) {
    int dz = 1;
    const GfxBlock* b = Spr_ChooseBlock(sp, i, zoom, &dz);
    if (!b) break;
    if (placements >> i & 1) out[n++] = PictureBox{b->layer, i16(b->x), i16(b->y), b->width, b->height, dz};
  }
  return n;
}

static int PictureBoxes(const CellPicture& p, int zoom, PictureBox out[kPictureBoxes]) {
  if (!p.sp) return 0;
  int n = PlacementBoxes(p.sp, p.placements, zoom, out);
  for (int part = 1; p.edges && part <= 4; ++part) {
    u32 placements = 0;
    if (const GfxSubPicture* e = EdgePiece(p, part, &placements))
      n += PlacementBoxes(e, placements, zoom, out + n);
  }
  GfxEffects fx;
  if (!Gfx_PictureEffects(p.sp, &fx)) return n;
  if (fx.smoke && !p.cut) out[n++] = PictureBox{2, fx.smokeX * zoom, fx.smokeY * zoom, fx.smokeWidth * zoom, 5 * zoom, zoom};
  if (fx.clock && !p.continues) {
    const int zi = zoom == 4 ? 2 : zoom == 2 ? 1 : 0;
    out[n++] = PictureBox{fx.clockLayer, fx.clockX[zi], fx.clockY[zi], fx.clockSize[zi], fx.clockSize[zi], zoom};
  }
  return n;
}

// The window's entry of the layers (bit l: layer l, bit 15: found) that
// the picture of the cell (x, y) in state 0 draws in, where the cell lies
// in the window holding `code`: the ground of each cell asks it of the
// cells above and below. Null outside the window or without memory.
enum : u16 { kLayersFound = 0x8000 };
static u16* WindowLayers(u32 code, i32 level, i32 y, i32 x, int zoom, int hidden) {
  auto& g = g_codeWindow;
  const u32* at = CodesInWindow(x, y, 1, 1, level);
  if (!at || *at != code) return nullptr;
  const u32 n = u32(g.w) * u32(g.h);
  if (!g.layers) {
    g.layers = static_cast<u16*>(Heap_Alloc(n * u32(sizeof(u16))));
    if (!g.layers) return nullptr;
    g.layersTag = 0;
  }
  const int tag = zoom << 2 | (hidden ? 2 : 1);
  if (g.layersTag != tag) {
    memset(g.layers, 0, n * sizeof(u16));
    g.layersTag = tag;
  }
  return g.layers + (at - g.codes);
}

int Spr_CellLayerMayDraw(u32 code, i32 state, int zoom, i32 level, i32 y, i32 x, int symbolsHidden, int layer) {
  u16* kept = state == 0 && layer >= 0 && layer < 15 ? WindowLayers(code, level, y, x, zoom, symbolsHidden) : nullptr;
  if (kept && *kept) return *kept >> layer & 1;
  PictureBox boxes[kPictureBoxes];
  const int n = PictureBoxes(Compose_PictureOf(code, state, level, y, x, symbolsHidden), zoom, boxes);
  u32 layers = kLayersFound;
  int draws = 0;
  for (int i = 0; i < n; ++i) {
    if (boxes[i].layer == layer) draws = 1;
    if (boxes[i].layer >= 0 && boxes[i].layer < 15) layers |= 1u << boxes[i].layer;
  }
  if (kept) *kept = u16(layers);
  return draws;
}

int Spr_DrawCellLayer(u32 code, i32 state, i32 variant, int zoom, i32 level, i32 y, i32 x, int symbolsHidden,
                      int layer, int dy, int dx) {
  (void)variant;  // an element's variant follows from its state
  return DrawPictureLayer(Compose_PictureOf(code, state, level, y, x, symbolsHidden), zoom, y, x, layer, dy, dx);
}

// Only element codes with pictures have states worth asking for.
static i32 PieceState(u32 code, i32 level, i32 y, i32 x) {
  return (code < CELL_RESERVED_BIT && Cell_Shape(code) >= 96) ? Map_PieceStateAt(x, y, level, nullptr, code) : 0;
}

// 1 when the window's pictures can be kept: their arrays are made on the
// first picture asked for.
static int WindowPicturesReady(void) {
  auto& g = g_codeWindow;
  if (!g.pictures) {
    const u32 n = u32(g.w) * u32(g.h);
    g.pictures = static_cast<CellPicture*>(Heap_Alloc(n * u32(sizeof(CellPicture))));
    g.known = static_cast<u8*>(Heap_Alloc(n));
    g.reach = static_cast<u64*>(Heap_Alloc(n * u32(sizeof(u64))));
    g.steps = static_cast<u64*>(Heap_Alloc(n * u32(sizeof(u64))));
    if (g.known) memset(g.known, 0, n);
  }
  return g.pictures && g.known && g.reach && g.steps;
}

// The window's index of the cell (x, y) holding `code`, with the cell's
// picture in its current state found there (once per cell); -1 outside the
// window, or without memory.
static i64 PictureIndex(u32 code, i32 level, i32 y, i32 x, int hidden) {
  auto& g = g_codeWindow;
  const u32* at = CodesInWindow(x, y, 1, 1, level);
  if (!at || *at != code || !WindowPicturesReady()) return -1;
  const i64 i = at - g.codes;
  const u8 tag = hidden ? 2 : 1;
  if (g.known[i] != tag) {
    g.pictures[i] = Compose_PictureOf(code, PieceState(code, level, y, x), level, y, x, hidden);
    g.known[i] = tag;
  }
  return i;
}

// The picture of the code at the cell in its current state.
static CellPicture PictureAt(u32 code, i32 level, i32 y, i32 x, int hidden) {
  if (!Spr_HasLayerPictures(code, hidden)) return {};
  const i64 i = PictureIndex(code, level, y, x, hidden);
  return i >= 0 ? g_codeWindow.pictures[i] : Compose_PictureOf(code, PieceState(code, level, y, x), level, y, x, hidden);
}

static void Layer(u32 code, int zoom, i32 level, i32 y, i32 x, int hidden, int layer, int dy, int dx) {
  if (code == CELL_EMPTY) return;
  DrawPictureLayer(PictureAt(code, level, y, x, hidden), zoom, y, x, layer, dy, dx);
}

// One step of the layer order: a layer of the cell (dx, dy) cells from the
// composed one. The window offsets follow from the cell distance: a cell to
// the right shows its picture 32 pixels further left in this cell's window,
// a cell below 16 pixels higher.
struct LayerStep {
  i8 dx, dy, layer;
};
// The vehicles of the cell below reaching up, at their place in the order.
enum { kTrainsFromBelow = -1 };
// The neighbours above whose layer 2 reaches down, after the cell's own
// ground and in the completion of a portal.
static const LayerStep kAboveLayer2[] = {{0, -1, 2}, {1, -1, 2}, {-1, -1, 2}};
// After the ground step: the row of the cell, the row below (with the trains
// standing there), the tall parts of the row above, then the rows further
// down whose tall pictures rise this far.
static const LayerStep kLayerOrder[] = {
    {1, 0, 3},  {-1, 0, 3},  {0, 0, 2},  {1, 0, 2},  {-1, 0, 2},                          // the cell's row
    {1, 1, 3},  {-1, 1, 3},  {0, 1, 3},  {0, 1, kTrainsFromBelow},                        // the row below
    {0, -1, 5}, {1, -1, 5},  {-1, -1, 5}, {0, 0, 5}, {1, 0, 5}, {-1, 0, 5},               // layer 5 above
    {0, 1, 2},  {1, 1, 2},   {-1, 1, 2},                                                  // the row below
    {1, 2, 3},  {-1, 2, 3},  {0, 2, 3},  {0, 2, 2},  {1, 2, 2},  {-1, 2, 2},              // rows 2..6 below
    {1, 3, 3},  {-1, 3, 3},  {0, 3, 3},  {0, 3, 2},  {1, 3, 2},  {-1, 3, 2},
    {1, 4, 3},  {-1, 4, 3},  {0, 4, 3},  {0, 4, 2},  {1, 4, 2},  {-1, 4, 2},
    {1, 5, 3},  {-1, 5, 3},  {0, 5, 3},  {0, 5, 2},  {1, 5, 2},  {-1, 5, 2},
    {1, 6, 3},  {-1, 6, 3},  {0, 6, 3},  {0, 6, 2},  {1, 6, 2},  {-1, 6, 2}};

// The layers a cell's own composition takes besides the order, as steps
// after it: its own layers 4 and 3, then the neighbours above whose layer 2
// reaches down (kAboveLayer2).
static const LayerStep kCellSteps[] = {{0, 0, 4}, {0, 0, 3}, {0, -1, 2}, {1, -1, 2}, {-1, -1, 2}};
enum : u32 { kCellStepsFirst = sizeof kLayerOrder / sizeof kLayerOrder[0] };
static_assert(kCellStepsFirst + sizeof kCellSteps / sizeof kCellSteps[0] <= 64, "every step is a bit of one word");
static const u64* WindowSteps(i32 x, i32 y, i32 rows, i32 level, int zoom, int hidden);

static void LayerOf(const LayerStep& s, int zoom, i32 level, i32 y, i32 x, int hidden) {
  const i32 cx = x + s.dx, cy = y + s.dy;
  Layer(Spr_CellCode(cx, cy, level), zoom, level, cy, cx, hidden, s.layer, 16 * s.dy, -32 * s.dx);
}

int Spr_OverlayFlags(i32 x, i32 y, i32 level) {
  int f = 0;
  // Most layouts have few points or none: a cell looks only where some are.
  if (g_sprOptions.infoMarks && Info_Count() && Info_GetLength(x, y, level) > 0) f |= SPR_OVL_INFO;
  if (g_sprOptions.logMarks && Logp_Count()) {
    const LogPoint* p = Logp_Find(x, y, level);
    if (p) f |= (p->Flags & LOGP_F_OFF) ? SPR_OVL_LOG2 : SPR_OVL_LOG1;
  }
  return f;
}

void Spr_DrawOverlayMarks(int flags, int zoom) {
  const int both = (flags & SPR_OVL_INFO) && (flags & (SPR_OVL_LOG1 | SPR_OVL_LOG2));
  // The window moves the other way from the picture: dy -8 draws 8 higher.
  if (flags & SPR_OVL_INFO) {
    const GfxSubPicture* sp = Gfx_GetSubPicture(SPR_MARK_INFO, 0, 0, 0);
    if (sp) PlacePictures(sp, zoom, 3, both ? 8 : 0, 0);
  }
  static const u32 kLogMarks[2][2] = {{SPR_OVL_LOG1, SPR_MARK_LOG1}, {SPR_OVL_LOG2, SPR_MARK_LOG2}};
  for (const auto& m : kLogMarks) {
    if (!(flags & int(m[0]))) continue;
    if (const GfxSubPicture* sp = Gfx_GetSubPicture(m[1], 0, 0, 0)) PlacePictures(sp, zoom, 3, both ? -8 : 0, 0);
  }
}

int Spr_BackgroundCovers(i32 x, i32 y) {
  const BackgroundSettings& g = g_background;
  if (!g.pixels || !Bgp_IsShown() || g.width < 1 || g.height < 1 || g.picWidth < 1 || g.picHeight < 1) return 0;
  return x >= g.x && y >= g.y && x < g.x + g.width && y < g.y + g.height;
}

void Spr_DrawCellBackground(i32 x, i32 y, int zoom) {
  if (!Spr_BackgroundCovers(x, y)) return;
  const BackgroundSettings& g = g_background;
  int W = Spr_BufferWidth(zoom), H = Spr_BufferHeight(zoom);
  i64 spanX = i64(g.width) * W, spanY = i64(g.height) * H;
  i64 ox = i64(x - g.x) * W, oy = i64(y - g.y) * H;
  CellPixel* p = Spr_Buffer(zoom);
  for (int r = 0; r < H; ++r) {
    i32 py = i32((oy + r) * g.picHeight / spanY);
    for (int c = 0; c < W; ++c) {
      i32 px = i32((ox + c) * g.picWidth / spanX);
      p[(H - 1 - r) * W + c] = Asm_SwapRedBlue(Bgp_GetPixel(px, py)) & 0xFFFFFF;
    }
  }
}

int Spr_ComposeCell(int zoom, i32 level, i32 y, i32 x, int hidden) {
  u32 code = Spr_CellCode(x, y, level);
  u32 edge = SPR_NO_COLOUR;
  // Inside the window a layer whose picture reaches no pixel of the cell
  // is passed over.
  const u64* steps = WindowSteps(x, y, 2, level, zoom, hidden);
  auto reaches = [&](u32 k) { return !steps || (*steps >> k & 1); };
  // A code whose own layers 4 and 3 draw nothing draws nothing between its
  // ground and the fill stages of the edges: the terrain draws them, and
  // keeps them with the ground.
  int edgesDrawn = 0;
  if (code >= GFX_FIRST_PICTURE_CODE) {
    if (!Spr_IsSeeThrough(code, level)) Spr_FillGround(g_levelBg, zoom, y, x);
    Spr_DrawCellBackground(x, y, zoom);
    Spr_ComposeNeighbourEdges(zoom, level, y, x, hidden);
  } else {
    edgesDrawn = !Spr_HasLayerPictures(code, hidden) || (!reaches(kCellStepsFirst) && !reaches(kCellStepsFirst + 1));
    edge = Spr_ComposeTerrain(code, zoom, level, y, x, hidden, edgesDrawn);
  }
  int drew = 0;
  if (code != CELL_EMPTY && reaches(kCellStepsFirst)) {
    drew = DrawPictureLayer(PictureAt(code, level, y, x, hidden), zoom, y, x, 4, 0, 0);
  }
  if (drew > 0 && Spr_PortalBit(code)) return Spr_PortalBit(code);
  if (reaches(kCellStepsFirst + 1)) Layer(code, zoom, level, y, x, hidden, 3, 0, 0);
  Spr_RoundInwardShores(code, zoom, level, y, x, hidden);
  if (!edgesDrawn) {
    Spr_TerrainEdgeAbove(zoom, level, y, x, 1, edge);
    Spr_TerrainEdgeBelow(zoom, level, y, x, 1, edge);
  }
  for (u32 k = kCellStepsFirst + 2; k < kCellStepsFirst + 5; ++k)
    if (reaches(k)) LayerOf(kCellSteps[k - kCellStepsFirst], zoom, level, y, x, hidden);
  return 0;
}

void Spr_CompletePortal(int bit, int zoom, i32 level, i32 y, i32 x, int hidden) {
  if (bit & (4 | 8)) {
    Spr_TerrainEdgeBelow(zoom, level, y, x, 0, 0);
    LayerOf(LayerStep{0, 1, 1}, zoom, level, y, x, hidden);
    Spr_TerrainEdgeBelow(zoom, level, y, x, 1, SPR_NO_COLOUR);
  }
  if (bit & (1 | 2)) {
    Spr_TerrainEdgeAbove(zoom, level, y, x, 0, 0);
    LayerOf(LayerStep{0, -1, 3}, zoom, level, y, x, hidden);
    Spr_TerrainEdgeAbove(zoom, level, y, x, 1, SPR_NO_COLOUR);
  }
  for (const LayerStep& s : kAboveLayer2) LayerOf(s, zoom, level, y, x, hidden);
}

// A depot shed along east-west track stands over the track, its roof over
// the engine's top: its picture rising from a train's cell lies over the
// vehicles reaching up, in the layer order.

// The vehicles of the train standing in the cell below that reach up into
// this cell, unless the code they stand on hides them. The pictures of a
// train's cell lie under its vehicles here as in its own cell: the cell
// below's layer 2 (a shed behind the track, a stop sign) comes first, which
// the layer order would draw over the vehicles; 1 when it did (the order
// then leaves it out). A shed over the track keeps its place in the order.
static int TrainsFromBelow(int zoom, i32 level, i32 y, i32 x, const CellPicture& below) {
  if (y >= 32767 || level > 0 || level < -4) return 0;
  u32 raw = Grid_GetCell(x, y + 1, level);
  if (!Cell_IsTrainMarker(raw)) return 0;
  TrnCellImage img;
  u16 saved = Trn_CellVehicleImage(x, y + 1, level, &img, u16(raw));
  if (img.count <= 0 || Spr_HidesTrain(saved)) return 0;
  const int under = !ShedOverTrack(saved);
  if (under) DrawPictureLayer(below, zoom, y + 1, x, 2, 16, 0);
  Spr_DrawTrainPartsFromBelow(&img, zoom);
  return under;
}

// A step of the layer order or of a cell's own composition names a
// neighbour at one distance from the composed cell: 3 columns (left, the
// cell's own, right) by 8 rows (the row above, the cell's own, six below).
enum { kStepAbove = 1, kStepRows = 8, kStepPlaces = kStepRows * 3, kStepLayers = 8 };
static int StepPlace(const LayerStep& s) { return (s.dy + kStepAbove) * 3 + s.dx + 1; }
struct StepsByPlace {
  u64 ofLayer[kStepLayers][kStepPlaces];  // the steps of each layer
  u64 all[kStepPlaces];                    // every step of a picture there
};
static const StepsByPlace& StepsOfPlaces(void) {
  static const StepsByPlace kByPlace = [] {
    StepsByPlace t{};
    for (u32 k = 0; k < kCellStepsFirst + sizeof kCellSteps / sizeof kCellSteps[0]; ++k) {
      const LayerStep& s = k < kCellStepsFirst ? kLayerOrder[k] : kCellSteps[k - kCellStepsFirst];
      if (s.layer < 0 || s.layer >= kStepLayers) continue;
      t.ofLayer[s.layer][StepPlace(s)] |= u64(1) << k;
      t.all[StepPlace(s)] |= u64(1) << k;
    }
    return t;
  }();
  return kByPlace;
}

// The steps of the layer order in which a picture draws anything when it
// is the neighbour the step names. Wherever the composed cell lies, a step
// names its neighbour at one distance, which places the picture's boxes in
// one window.
static u64 StepsDrawn(const CellPicture& p, int zoom) {
  const StepsByPlace& byPlace = StepsOfPlaces();
  PictureBox boxes[kPictureBoxes];
  const int n = PictureBoxes(p, zoom, boxes);
  u64 steps = 0;
  for (int b = 0; b < n; ++b) {
    const PictureBox& box = boxes[b];
    if (box.layer < 0 || box.layer >= kStepLayers) continue;
    // A box meets a window where it meets both its columns and its rows:
    // the neighbours' columns and rows are tested apart.
    u32 columns = 0, rows = 0;
    for (int c = 0; c < 3; ++c)
      if (Spr_BoxMeetsWindow(box.x, 0, box.width, 1, box.zoom, -32 * (c - 1), 0)) columns |= 1u << c;
    for (int r = 0; r < kStepRows; ++r)
      if (Spr_BoxMeetsWindow(0, box.y, 1, box.height, box.zoom, 0, 16 * (r - kStepAbove))) rows |= 1u << r;
    for (int r = 0; r < kStepRows; ++r)
      if (rows >> r & 1)
        for (int c = 0; c < 3; ++c)
          if (columns >> c & 1) steps |= byPlace.ofLayer[box.layer][r * 3 + c];
  }
  return steps;
}

// The first call of a redraw finds the picture of every cell of the window
// with one, the steps each draws in as a neighbour, and from them the steps
// the composition of each cell takes: a picture's steps go to the cells it
// is the neighbour of, so cells with no picture near cost nothing. Once a
// redraw: kept out of WindowSteps, which every cell calls.
__attribute__((noinline)) static void FindWindowSteps(i32 level, int zoom, int hidden) {
  auto& g = g_codeWindow;
  const StepsByPlace& byPlace = StepsOfPlaces();
  const i32 n = g.w * g.h;
  memset(g.steps, 0, size_t(n) * sizeof(u64));
  for (i32 i = 0; i < n; ++i) {
    const u32 code = g.codes[i];
    g.reach[i] = 0;
    if (!Spr_HasLayerPictures(code, hidden)) continue;
    const i32 row = i / g.w, column = i % g.w;
    PictureIndex(code, level, g.y0 + row, g.x0 + column, hidden);
    const u64 reach = g.reach[i] = StepsDrawn(g.pictures[i], zoom);
    if (!reach) continue;
    for (int dy = -kStepAbove; dy < kStepRows - kStepAbove; ++dy) {
      const i32 r = row - dy;
      if (r < 0 || r >= g.h) continue;
      const u64* all = byPlace.all + (dy + kStepAbove) * 3;
      u64* cells = g.steps + r * g.w + column;
      if (column + 1 < g.w) cells[1] |= reach & all[0];
      cells[0] |= reach & all[1];
      if (column > 0) cells[-1] |= reach & all[2];
    }
  }
}

// The steps the composition of the cell (x, y) takes, when its neighbours
// from the row above to `rows` - 2 rows below lie in the window (all of
// them have then brought their steps); else null.
static const u64* WindowSteps(i32 x, i32 y, i32 rows, i32 level, int zoom, int hidden) {
  auto& g = g_codeWindow;
  const u32* at = CodesInWindow(x - 1, y - kStepAbove, 3, rows, level);
  if (!at) return nullptr;
  const int tag = zoom << 2 | (hidden ? 2 : 1);
  if (g.reachTag != tag) {
    if (!WindowPicturesReady()) return nullptr;
    FindWindowSteps(level, zoom, hidden);
    g.reachTag = tag;
  }
  return g.steps + (at - g.codes) + kStepAbove * g.w + 1;
}

void Spr_ComposeLayers(int zoom, i32 level, i32 y, i32 x, int hidden) {
  // A train's own cell drew the pictures under the train before its
  // vehicles; drawn again here they would stand over the train (a stop sign
  // over a passing train). Likewise the pictures of the cell below, drawn
  // under its train where it reaches up into this cell.
  const int ownTrain = level <= 0 && level >= -4 && Cell_IsTrainMarker(Grid_GetCell(x, y, level));
  int belowTrain = 0;
  // The order visits each of the 3 x 8 neighbours up to three times, and
  // nearly all of them are plain track or empty: inside the window only the
  // steps in which a neighbour's picture reaches this cell are taken; else
  // each code is looked up once (drawing changes no cell) and only the steps
  // of neighbours with pictures are taken. Each picture is found once.
  enum { kSteps = sizeof kLayerOrder / sizeof kLayerOrder[0] };
  static_assert(kSteps <= 64, "the steps of the order are bits of one word");
  struct StepSets {
    u64 ofNeighbour[kStepPlaces];
    u64 trains, order;
  };
  static const StepSets kSets = [] {
    StepSets t{};
    for (int i = 0; i < kSteps; ++i) {
      const LayerStep& s = kLayerOrder[i];
      t.order |= u64(1) << i;
      if (s.layer == kTrainsFromBelow)
        t.trains |= u64(1) << i;
      else
        t.ofNeighbour[StepPlace(s)] |= u64(1) << i;
    }
    return t;
  }();
  u32 codes[kStepPlaces];
  const u32* windowCodes = nullptr;  // the cell's code in the window, else null
  CellPicture pictures[kStepPlaces];
  u32 found = 0;  // the neighbours whose picture is in `pictures`
  u64 steps = kSets.trains;
  if (const u64* cell = WindowSteps(x, y, kStepRows, level, zoom, hidden)) {
    windowCodes = g_codeWindow.codes + (cell - g_codeWindow.steps);
    steps |= *cell & kSets.order;
  } else {
    for (int n = 0; n < kStepPlaces; ++n) {
      codes[n] = Spr_CellCode(x + n % 3 - 1, y + n / 3 - kStepAbove, level);
      if (Spr_HasLayerPictures(codes[n], hidden)) steps |= kSets.ofNeighbour[n];
    }
  }
  auto codeAt = [&](int n) {
    return windowCodes ? windowCodes[(n / 3 - kStepAbove) * g_codeWindow.w + n % 3 - 1] : codes[n];
  };
  for (; steps; steps &= steps - 1) {
    const LayerStep& s = kLayerOrder[__builtin_ctzll(steps)];
    if (s.layer == kTrainsFromBelow) {
      const int n = (1 + kStepAbove) * 3 + 1;
      if (!((found >> n) & 1) && Spr_HasLayerPictures(codeAt(n), hidden)) {
        pictures[n] = PictureAt(codeAt(n), level, y + 1, x, hidden);
        found |= u32(1) << n;
      }
      const CellPicture none = {};
      belowTrain = TrainsFromBelow(zoom, level, y, x, ((found >> n) & 1) ? pictures[n] : none);
      continue;
    }
    // Layer 5 of the own code lies over the train and stays.
    if (s.dx == 0 && ((s.dy == 0 && ownTrain && s.layer != 5) || (s.dy == 1 && belowTrain && s.layer == 2))) continue;
    const i32 cx = x + s.dx, cy = y + s.dy;
    const int n = StepPlace(s);
    if (!((found >> n) & 1)) {
      pictures[n] = PictureAt(codeAt(n), level, cy, cx, hidden);
      found |= u32(1) << n;
    }
    DrawPictureLayer(pictures[n], zoom, cy, cx, s.layer, 16 * s.dy, -32 * s.dx);
  }
  ORBA_CHECK(Spr_BuffersIntact());
}

// ---------------------------------------------------------------- shading

u32 Spr_LightingMode(i32 viewLevel, int overlayFlags) {
  // Nothing changes the light while a region is redrawn: its cells take
  // the light its window opened with.
  const int kept = g_codeWindow.codes != nullptr;
  const u32 lighting = kept ? g_codeWindow.lighting : Disp_GetLightingWord();
  if (viewLevel < 0) return (lighting & 2) ? 121 : 120;
  u32 m = (lighting & 1) ? (kept ? g_codeWindow.phase : Disp_GetDaylightPhase()) : 0;
  if (m && (overlayFlags & SPR_OVL_BELOW)) m |= 24;
  return m;
}

u32 Map_ShadeColour(u32 c, u32 f) {
  u32 k = (c >> 28) & 7;
  if (k == 4 || f == 0) return c & ~0x7F000000u;
  if (k == 5 && (f & 8)) return ((c & 0x01000000u) ? 0xFC3014u : 0xFCFCA8u) | (c & 0x80000000u);
  if (k == 6) {
    // A window: its class in bits 24..25 (3 is never lit), its second lit
    // colour in bits 26..27.
    u32 cls = (c >> 24) & 3;
    if (cls < 3 && (f & (16u << cls))) return (((c >> 26) & 3) == 0 ? 0xB09000u : 0xA0AC9Cu) | (c & 0x80000000u);
  }
  if (!(f & 7)) return c & ~0x7F000000u;
  int r = int((c >> 16) & 255), g = int((c >> 8) & 255), b = int(c & 255);
  int m = (r + g + b) / 8;
  u32 flags = (k == 5 || k == 6) ? (c & 0x80000000u) : (c & 0xFF000000u);
  if (f & 1) return flags | u32(m) << 16 | u32(m) << 8 | u32(m);
  i32 p = 0, q = 1;
  Disp_GetDaylightProgress(&p, &q);
  if (q <= 0) q = 1;
  int ch[3] = {r, g, b};
  for (int& v : ch) {
    int d = (v - m) * p / q;
    v = (f & 2) ? m + d : v - d;
    if (v < 0) v = 0;
    if (v > 255) v = 255;
  }
  return flags | u32(ch[0]) << 16 | u32(ch[1]) << 8 | u32(ch[2]);
}

// The colour bits of 32 pixels (a zoom-1 row) into a buffer that does not
// overlap them; the bits of all of them or-ed. A fixed count with no
// overlap to check becomes a few vector operations.
static u32 MaskedCopy32(const CellPixel* __restrict src, u32* __restrict dst) {
  u32 any = 0;
  for (int i = 0; i < 32; ++i) {
    any |= src[i];
    dst[i] = src[i] & 0xFFFFFF;
  }
  return any;
}

// The colours of n pixels without light: markers and darkened colours
// resolved, every pixel computed the same way (no branch per pixel), so
// that the compiler makes vector code of it; src may be dst.
static void ResolveRun(const CellPixel* src, u32* dst, int n) {
  const u32 bg = g_levelBg;
  for (int i = 0; i < n; ++i) {
    const u32 c = src[i];
    const u32 marked = (c == SPR_TRANSPARENT || c == SPR_NO_COLOUR) ? bg : c == SPR_DARKEN ? 0u : Spr_Darken(c);
    dst[i] = (c & 0x80000000u) ? marked : c & 0xFFFFFF;
  }
}

void Spr_ShadeRun(const CellPixel* src, u32* dst, int n, u32 mode) {
  if (mode == 0) {
    // No light: only markers and darkened colours change; a run without any
    // marked pixel (the common case) is a plain masked copy. Into another
    // buffer the copy is made in the same pass that looks for marks (the
    // source still holds them); in place the marks must be found first.
    u32 any = 0;
    if (src != dst) {
      int i = 0;
      for (; i + 32 <= n; i += 32) any |= MaskedCopy32(src + i, dst + i);
      for (; i < n; ++i) {
        u32 c = src[i];
        any |= c;
        dst[i] = c & 0xFFFFFF;
      }
      if (!(any & 0x80000000u)) return;
    } else {
      for (int i = 0; i < n; ++i) any |= src[i];
      if (!(any & 0x80000000u)) {
        for (int i = 0; i < n; ++i) dst[i] = src[i] & 0xFFFFFF;
        return;
      }
    }
    ResolveRun(src, dst, n);
    return;
  }
  u32 lastIn = 0xFFFFFFFFu, lastOut = 0;
  for (int i = 0; i < n; ++i) {
    u32 c = src[i];
    if (c == lastIn) {
      dst[i] = lastOut;
      continue;
    }
    u32 v;
    if (c == SPR_TRANSPARENT || c == SPR_NO_COLOUR) v = g_levelBg;  // nothing drawn: the ground
    else if (c == SPR_DARKEN) v = 0;
    else {
      v = Map_ShadeColour(c, mode);
      v = (v & 0x80000000u) ? Spr_Darken(v) : (v & 0xFFFFFF);
    }
    lastIn = c;
    lastOut = v;
    dst[i] = v;
  }
}

void Spr_ShadeRows(const CellPixel* src, i32 srcStride, u32* dst, i32 dstStride, int n, int rows, u32 mode) {
  if (mode == 0 && n % 32 == 0) {
    // A cell's rows are copied in one pass that looks for marks; only a
    // cell with a mark is shaded again row by row (the source still holds
    // them).
    u32 any = 0;
    for (int r = 0; r < rows; ++r) {
      const CellPixel* s = src + i64(r) * srcStride;
      u32* d = dst + i64(r) * dstStride;
      for (int i = 0; i < n; i += 32) any |= MaskedCopy32(s + i, d + i);
    }
    if (!(any & 0x80000000u)) return;
    // Only the rows with a mark are resolved again.
    for (int r = 0; r < rows; ++r) {
      const CellPixel* s = src + i64(r) * srcStride;
      u32 marks = 0;
      for (int i = 0; i < n; ++i) marks |= s[i];
      if (marks & 0x80000000u) ResolveRun(s, dst + i64(r) * dstStride, n);
    }
    return;
  }
  for (int r = 0; r < rows; ++r) Spr_ShadeRun(src + i64(r) * srcStride, dst + i64(r) * dstStride, n, mode);
}

void Spr_ShadeBuffer(int zoom, i32 viewLevel, int overlayFlags) {
  CellPixel* p = Spr_Buffer(zoom);
  Spr_ShadeRun(p, p, Spr_BufferWidth(zoom) * Spr_BufferHeight(zoom), Spr_LightingMode(viewLevel, overlayFlags));
}

void Spr_ResolveMarkers(int zoom) {
  CellPixel* p = Spr_Buffer(zoom);
  ResolveRun(p, p, Spr_BufferWidth(zoom) * Spr_BufferHeight(zoom));
}

// ---------------------------------------------------------------- clocks and smoke

int Spr_ClockSine(int i) {
  // round(256 sin(6 i)); at i = 14 this gives 255 (254.6 rounded), which
  // makes the hand at 84 degrees as long as its neighbours.
  static const int kSine[16] = {0, 27, 53, 79, 104, 128, 150, 171, 190, 207, 222, 234, 243, 250, 255, 256};
  return (i >= 0 && i < 16) ? kSine[i] : 0;
}

static int Sin60(int a) {  // 256 sin(6 a), a any index
  a = ((a % 60) + 60) % 60;
  if (a <= 15) return Spr_ClockSine(a);
  if (a <= 30) return Spr_ClockSine(30 - a);
  if (a <= 45) return -Spr_ClockSine(a - 30);
  return -Spr_ClockSine(60 - a);
}

void Spr_ClockHand(int angle, int radius, int flags, int* dx, int* dy) {
  int x = radius * Sin60(angle) / 256, y = radius * Sin60(angle + 15) / 256;
  if (flags & 16) y -= x / 2;
  if (flags & 32) y += x / 2;
  *dx = x;
  *dy = y;
}

void Spr_ClockText(int hour, int minute, int second, int flags, char* out) {
  int h = (flags & 2) ? hour : hour % 12;
  int n = 0;
  out[n++] = char('0' + h / 10 % 10);
  out[n++] = char('0' + h % 10);
  out[n++] = ':';
  out[n++] = char('0' + minute / 10 % 10);
  out[n++] = char('0' + minute % 10);
  if (flags & 8) {
    out[n++] = ':';
    out[n++] = char('0' + second / 10 % 10);
    out[n++] = char('0' + second % 10);
  }
  out[n] = 0;
}

// Digits 0-9 and the colon, 3 x 5, rows top first, bit 2 the left column.
// The colon sits in its first column: the digit after it starts one
// column on.
static const u8 kDigits[11][5] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
                                  {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
                                  {0, 4, 0, 4, 0}};

static void Line(int zoom, int x0, int y0, int x1, int y1, u32 c) {  // y from the top
  int dx = x1 > x0 ? x1 - x0 : x0 - x1, dy = y1 > y0 ? y0 - y1 : y1 - y0;
  int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
  for (int guard = 0; guard < 1024; ++guard) {
    Spr_SetPixel(zoom, x0, y0, c);
    if (x0 == x1 && y0 == y1) break;
    int e2 = 2 * err;
    if (e2 >= dy) err += dy, x0 += sx;
    if (e2 <= dx) err += dx, y0 += sy;
  }
}

void Spr_DrawClock(int zoom, int x, int y, int size, int flags, u32 colourA, u32 colourB) {
  const int H = Spr_BufferHeight(zoom);
  const int hour = g_simClock.hour, minute = g_simClock.minute, second = g_simClock.second;
  if (flags & 1) {
    char t[10];
    Spr_ClockText(hour, minute, second, flags, t);
    static const int pos[8] = {0, 3, 6, 7, 10, 13, 14, 17};
    const int d = (flags & 8) ? 20 : 13;
    // A glyph pixel grows with the box, so a clock of a larger zoom keeps
    // its digits together (a 13-pixel box gives single pixels).
    const int px = size / d > 1 ? size / d : 1;
    for (int k = 0; t[k]; ++k) {
      const int g = t[k] == ':' ? 10 : t[k] - '0';
      const int gx = x + size * pos[k] / d, top = H - 1 - (y + 5 * px - 1);
      for (int r = 0; r < 5 * px; ++r)
        for (int c = 0; c < 3 * px; ++c)
          if (kDigits[g][r / px] & (4 >> (c / px))) Spr_SetPixel(zoom, gx + c, top + r, colourA);
    }
    return;
  }
  const int cx = x + size / 2, cy = H - 1 - (y + size / 2), rad = (size + 1) / 2;
  const int showMinute = flags & 4, showSecond = flags & 8;
  const int hourAngle = (flags & 2) ? minute / 24 + hour * 5 / 2 : (hour % 12) * 5 + minute / 12;
  int dx, dy;
  Spr_ClockHand(hourAngle, (showMinute || showSecond) ? rad * 2 / 3 : rad, flags, &dx, &dy);
  Line(zoom, cx, cy, cx + dx, cy - dy, colourA);
  if (showMinute) {
    Spr_ClockHand(minute, rad, flags, &dx, &dy);
    Line(zoom, cx, cy, cx + dx, cy - dy, colourB);
  }
  if (showSecond) {
    Spr_ClockHand(second, rad, flags, &dx, &dy);
    Line(zoom, cx, cy, cx + dx, cy - dy, colourA);
  }
}

void Spr_DrawSmoke(int zoom, int x0, int y0, int width, int light, i32 seed) {
  Rnd_OwnNext(-seed);
  int n = zoom == 1 ? 2 * width : zoom == 2 ? 5 * width : 20 * width;
  int H = Spr_BufferHeight(zoom);
  for (int k = n - 1; k >= 0; --k) {
    int up = Rnd_OwnNext(k / 4 + (zoom == 1 ? 3 : 6)) + k / 8;
    int g = light ? 180 + Rnd_OwnNext(76) : 10 + Rnd_OwnNext(236);
    Spr_SetPixel(zoom, x0 + k / 2, H - 1 - (y0 + up), u32(g) * 0x010101u);
  }
}

void Spr_ComposeTrainCell(int zoom, i32 level, i32 y, i32 x, int hidden, const TrnCellImage* img) {
  const u32 code = Spr_CellCode(x, y, level);
  int bit = Spr_ComposeCell(zoom, level, y, x, hidden);
  // The main picture of the code under the train (a stop sign, a platform)
  // lies under the vehicles; the layer order leaves a train cell's own
  // pictures out (Spr_ComposeLayers).
  if (!bit) Layer(code, zoom, level, y, x, hidden, 2, 0, 0);
  Spr_DrawTrainParts(img, zoom);
  if (bit) {
    // The portal covers the train standing in it.
    Layer(code, zoom, level, y, x, hidden, 4, 0, 0);
    Spr_CompletePortal(bit, zoom, level, y, x, hidden);
    Layer(code, zoom, level, y, x, hidden, 2, 0, 0);
  }
  ORBA_CHECK(Spr_BuffersIntact());
}
