/*
 * Keeps the layout's cells in a sparse grid. Each level is split into 64 x 64 blocks, one
 * directory slot per block and level, and a block is allocated only when a cell in it is written
 * and freed once all its cells are empty. The directory, the total block count and the per-row
 * block counts change together in Grid_AllocBlock, Grid_FreeBlockIfEmpty and Grid_Clear, and the
 * per-row counts let the clearer, the extent scan and the writer skip block rows that hold no
 * blocks. Grid_Init must run before cells are touched or loaded. Grid_LoadSection clears the grid,
 * reads the section in whichever file form the version calls for, converting older cell codes, and
 * then rescans the extent. Train and view work goes to hooks installed from outside, which do
 * nothing or answer a fixed default when absent.
 */
#include "model/grid.h"

#include <string.h>

#include "model/layver.h"
#include "platform/fio.h"
#include "platform/heap.h"

// Directory of block pointers, one slot per block and level, indexed block * GRID_LEVELS +
// (-level); a null slot stands for a block whose cells are all empty. Grid_Init allocates it once
// and Grid_Exit frees it.
CellCode** g_gridDir;
// Number of non-null directory slots, kept in step with g_gridRowBlocks by every allocation and
// free; it is also the block count the writer puts in the file.
u32 g_gridBlockCount;
// Set to 1 whenever a block is allocated or freed, and after every load; nothing in this file
// clears it.
int GridBlocksChanged;

// Box of the drawn cells, or the no-extent values of Grid_SetNoExtent. Grid_UpdateExtent grows it
// cell by cell or rebuilds it from a full scan; clearing a cell here does not shrink it.
static LayoutExtent g_gridExtent;
static GridViewHooks g_gridViews;
static GridTrainHooks g_gridTrains;
// Allocated blocks per block row, so that the writer walks only rows that
// hold blocks.
static u32 g_gridRowBlocks[GRID_BLOCKS_PER_ROW];

// ---------------------------------------------------------------- trains

void Grid_SetTrainHooks(const GridTrainHooks* hooks) { g_gridTrains = hooks ? *hooks : GridTrainHooks{}; }

u16 Grid_CodeUnderTrain(i32 x, i32 y, i32 level, u16 marker) {
  // Without the hook, every cell has the empty code kept under it.
  return g_gridTrains.savedCode ? g_gridTrains.savedCode(x, y, level, marker) : u16(CELL_EMPTY);
}

int Grid_SetCodeUnderTrain(i32 x, i32 y, i32 level, u16 newCode, u16 marker) {
  // Without the hook the setter answers 1 and changes nothing.
  return g_gridTrains.setSavedCode ? g_gridTrains.setSavedCode(x, y, level, newCode, marker) : 1;
}

void Grid_TrainOccupant(i32 x, i32 y, i32 level, u32* occ) {
  if (g_gridTrains.occupant) g_gridTrains.occupant(x, y, level, occ);
}

void Grid_HoldTrains(int hold) {
  if (g_gridTrains.holdTrains) g_gridTrains.holdTrains(hold);
}

// Scales v's distance from origin by num / den in 64-bit arithmetic, so a large product does not
// overflow, and truncates toward zero; a zero divisor counts as 1. Example: v 110, origin 100, num
// 3, den 2 gives 10 * 3 / 2 = 15, so 115; v 99 gives -3 / 2 = -1, so 99.
static i32 Grid_ScaleAbout(i32 v, i32 origin, i32 num, i32 den) {
  if (den == 0) den = 1;
  return i32(i64(v - origin) * num / den) + origin;
}

int Grid_ScaleRegionPos(const RegionBox* box, const RegionScale* scale, i32 x, i32 y, i32 level, i32* newX, i32* newY) {
  const RegionScale& k = *scale;
  // The train mapping names the multiplier "num" and the divisor "den".
  if (g_gridTrains.scaleRegionPos)
    return g_gridTrains.scaleRegionPos(box->x1, box->y1, x, newY, newX, k.divY, k.mulY, k.divX, k.mulX, level, y);
  // Without the train mapping, x and y are scaled about the box's top left corner (x1, y1), each
  // with its own axis factors; a null output pointer is skipped.
  if (newX) *newX = Grid_ScaleAbout(x, box->x1, k.mulX, k.divX);
  if (newY) *newY = Grid_ScaleAbout(y, box->y1, k.mulY, k.divY);
  return 0;
}

// ---------------------------------------------------------------- view hooks

void Grid_SetViewHooks(const GridViewHooks* hooks) { g_gridViews = hooks ? *hooks : GridViewHooks{}; }

// Answers the view's level only if each level from that level down to just above the given one
// holds 0xC001 or 0xC002 at (x, y). A slot outside 0..5, a level above the view's, or any other
// code on the way gives -5. Without the hook the view's level counts as 0.
i32 Grid_ViewLevelCheck(int slot, i32 x, i32 y, i32 level) {
  if (slot < 0 || slot > 5) return -5;
  const i32 v = g_gridViews.viewLevel ? g_gridViews.viewLevel(slot) : 0;
  if (level > v) return -5;
  for (i32 l = v; l > level; --l) {
    const CellCode c = Grid_GetCellChecked(x, y, l);
    if (c != 0xC001 && c != 0xC002) return -5;
  }
  return v;
}

GridHold g_gridHold;
static u32 s_gridQueued;  // cells handed to the views' queue since its last flush

void Grid_HoldViews(void) {
  GridHold& h = g_gridHold;
  // A hold needs both the box opener and the redraw counter; the per-cell redraw and queue holds
  // also need their own hooks.
  h.held = g_gridViews.openBox && g_gridViews.countRedraws;
  h.redrawHeld = h.held && g_gridViews.redrawCell;
  h.queueHeld = h.held && g_gridViews.queueRedraw;
  h.counted = 0;
  // The serial changes with every hold and wraps from its largest value to 1, never to 0.
  if (++h.serial == 0) h.serial = 1;
  if (h.held) g_gridViews.openBox(&h.box);
}

void Grid_ReleaseViews(void) {
  GridHold& h = g_gridHold;
  // The cells counted during the hold are reported once, and only if there were any.
  if (h.counted && g_gridViews.countRedraws) g_gridViews.countRedraws(h.counted);
  h.held = h.redrawHeld = h.queueHeld = 0;
  h.counted = 0;
}

void Grid_RedrawShownCell(i32 x, i32 y, i32 level, int mask) {
  if (g_gridViews.redrawCell) g_gridViews.redrawCell(x, y, level, mask);
}

void Grid_QueueShownRedraw(i32 x, i32 y, i32 level) {
  // Only cells actually handed to the hook are counted, so Grid_FlushRedraws can tell a hold with
  // queued work from an idle one.
  if (!g_gridViews.queueRedraw) return;
  s_gridQueued++;
  g_gridViews.queueRedraw(x, y, level);
}

void Grid_FlushRedraws(int full) {
  // While the views are held, a flush with nothing queued since the last one is skipped; outside a
  // hold every flush reaches the hook.
  if (!g_gridViews.flushRedraws || (g_gridHold.held && !s_gridQueued)) return;
  s_gridQueued = 0;
  g_gridViews.flushRedraws(full);
}

void Grid_InvalidateViews(int mask) {
  if (g_gridViews.invalidateViews) g_gridViews.invalidateViews(mask);
}

void Grid_GetViewBox(GridViewBox* out) {
  *out = GridViewBox{0, 0, -5, 0, 0};
  // The defaults above stand when no hook is installed, and for any member the hook leaves unset.
  if (g_gridViews.viewBox) g_gridViews.viewBox(out);
}

enum : u32 {
  // One directory slot per block per level.
  GRID_DIR_SLOTS = u32(GRID_BLOCK_COUNT) * GRID_LEVELS,
  GRID_TAG_NETZ = 0x5A54454Eu,  // bytes "NETZ"
  GRID_TAG_QUAD = 0x44415551u,  // bytes "QUAD"
  GRID_TAG_NP = 0x504Eu,        // bytes "NP"
  GRID_TAG_QU = 0x5551u         // bytes "QU"
};

// A code whose top four bits are 1000 never stands in a cell; in files it is a
// run of (low byte + 1) empty cells.
static inline bool Grid_IsRunCode(u32 code) { return (code & 0xF000) == 0x8000; }

// A train marker in a file from 13573 on: no writer puts one there (a cell
// under a train is stored as the code the train keeps), so it stands for no
// train and reads as the empty cell it shows as.
static inline bool Grid_IsForeignMarker(u32 code, u16 version) {
  return version >= LAYVER_COMPANIONS && Cell_IsTrainMarker(code);
}

static void Grid_SetNoExtent(void) {
  // Chosen so that growing by a point gives the box of that point.
  g_gridExtent.minX = GRID_EXTENT_GROW;
  g_gridExtent.minY = GRID_EXTENT_GROW;
  g_gridExtent.minLevel = 1;
  g_gridExtent.maxX = -1;
  g_gridExtent.maxY = -1;
  g_gridExtent.maxLevel = -5;
}

// ---------------------------------------------------------------- life

int Grid_Init(void) {
  // A second call keeps the existing directory and its blocks.
  if (g_gridDir) return 0;
  // 1.3 million block slots, nearly all empty in any layout.
  g_gridDir = (CellCode**)Heap_AllocZeroed(GRID_DIR_SLOTS * u32(sizeof(CellCode*)));
  // On failure the directory stays null, so Grid_Exit returns at once and a later load answers 4.
  if (!g_gridDir) {
    Grid_Exit();
    return 6;
  }
  g_gridBlockCount = 0;
  Grid_SetNoExtent();
  return 0;
}

// Does nothing before Grid_Init or after a failed one; afterwards the directory is null again, so
// Grid_Init can build it anew.
void Grid_Exit(void) {
  if (!g_gridDir) return;
  Grid_Clear();
  Heap_Free(g_gridDir);
  g_gridDir = nullptr;
}

void Grid_Clear(void) {
  // Only the block rows that hold blocks are walked: an empty or small
  // layout is cleared in a moment whatever the grid's size.
  const u32 rowSlots = u32(GRID_BLOCKS_PER_ROW) * GRID_LEVELS;
  // The outer walk stops once the total count reaches zero, and each row's walk once that row's
  // count does, so a small layout costs little. GridBlocksChanged is set only when a block is
  // actually freed.
  for (u32 by = 0; g_gridDir && by < GRID_BLOCKS_PER_ROW && g_gridBlockCount; ++by) {
    CellCode** slot = g_gridDir + by * rowSlots;
    for (u32 i = 0; i < rowSlots && g_gridRowBlocks[by]; ++i) {
      if (!slot[i]) continue;
      Heap_Free(slot[i]);
      slot[i] = nullptr;
      g_gridBlockCount--;
      g_gridRowBlocks[by]--;
      GridBlocksChanged = 1;
    }
  }
  // The counters are zeroed and the extent is reset in any case.
  g_gridBlockCount = 0;
  memset(g_gridRowBlocks, 0, sizeof g_gridRowBlocks);
  Grid_SetNoExtent();
}

// ---------------------------------------------------------------- blocks

static inline u32 Grid_SlotIndex(i32 block, i32 level) { return u32(block) * GRID_LEVELS + u32(-level); }

// A block index counts rows of GRID_BLOCKS_PER_ROW blocks; levels run from 0 down to -(GRID_LEVELS
// - 1).
static inline bool Grid_BlockInRange(i32 block, i32 level) {
  return block >= 0 && block < GRID_BLOCK_COUNT && level <= 0 && level >= -(GRID_LEVELS - 1);
}

// Answers 0 for a new block, 1 if the slot already holds one (left untouched), 3 if the heap fails
// and 4 for a block or level out of range; both counters rise only for a new block.
int Grid_AllocBlock(i32 block, i32 level) {
  if (!Grid_BlockInRange(block, level)) return 4;
  CellCode*& slot = g_gridDir[Grid_SlotIndex(block, level)];
  if (slot) return 1;
  CellCode* p = (CellCode*)Heap_Alloc(GRID_BLOCK_CELLS * sizeof(CellCode));
  if (!p) return 3;
  // Filled cell by cell rather than zeroed, because emptiness is always tested against CELL_EMPTY.
  for (int i = 0; i < GRID_BLOCK_CELLS; ++i) p[i] = CELL_EMPTY;
  slot = p;
  g_gridBlockCount++;
  g_gridRowBlocks[block / GRID_BLOCKS_PER_ROW]++;
  GridBlocksChanged = 1;
  return 0;
}

// Frees the block only if every cell is CELL_EMPTY: 0 freed, 1 no block, 3 some cell in use, 4 out
// of range. The scan reads up to the whole block on each call.
int Grid_FreeBlockIfEmpty(i32 block, i32 level) {
  if (!Grid_BlockInRange(block, level)) return 4;
  CellCode*& slot = g_gridDir[Grid_SlotIndex(block, level)];
  if (!slot) return 1;
  for (int i = 0; i < GRID_BLOCK_CELLS; ++i)
    if (slot[i] != CELL_EMPTY) return 3;
  Heap_Free(slot);
  slot = nullptr;
  g_gridBlockCount--;
  g_gridRowBlocks[block / GRID_BLOCKS_PER_ROW]--;
  GridBlocksChanged = 1;
  return 0;
}

// ---------------------------------------------------------------- cells

static inline i32 Grid_BlockOf(i32 x, i32 y) { return (y >> 6) * GRID_BLOCKS_PER_ROW + (x >> 6); }

// A cell lies in the grid when 0 <= x, y < GRID_SIZE and its level is between 0 and -(GRID_LEVELS
// - 1).
static inline bool Grid_InGrid(i32 x, i32 y, i32 level) {
  return x >= 0 && x < GRID_SIZE && y >= 0 && y < GRID_SIZE && level <= 0 && level >= -(GRID_LEVELS - 1);
}

int Grid_SetCellNewBlock(i32 x, i32 y, i32 level, CellCode code) {
  // A block holds 64 x 64 cells, so (130, 70) falls in column 2 of block row 1. A block already
  // present (answer 1) is used as it is; any other failure answers 0 without writing.
  int r = Grid_AllocBlock(Grid_BlockOf(x, y), level);
  if (r != 0 && r != 1) return 0;
  *Grid_CellPtr(x, y, level) = code;
  return 1;
}

CellCode Grid_GetCellChecked(i32 x, i32 y, i32 level) {
  // Unlike Grid_GetCell, this accepts any position and any state of the grid: outside the grid, or
  // before Grid_Init, the answer is the empty code.
  if (!g_gridDir || !Grid_InGrid(x, y, level)) return CELL_EMPTY;
  return Grid_GetCell(x, y, level);
}

CellCode Grid_GetCellBelow(i32 x, i32 y, i32 level) {
  // A level below the bottom is checked as level 0, so only x and y are tested and the loop below
  // does not run; a level above 0 fails the check. From a valid level the walk goes down and
  // answers the first code that is not empty.
  if (!g_gridDir || !Grid_InGrid(x, y, level < -(GRID_LEVELS - 1) ? 0 : level)) return CELL_EMPTY;
  for (; level >= -(GRID_LEVELS - 1); --level) {
    CellCode c = Grid_GetCell(x, y, level);
    if (c != CELL_EMPTY) return c;
  }
  return CELL_EMPTY;
}

CellCode Grid_GetCellNorm(i32 x, i32 y, i32 level) {
  // Elements lose their mark, and a train marker gives the code the train keeps for that cell
  // (empty without the train hook); other codes pass unchanged.
  CellCode c = Grid_GetCell(x, y, level);
  if (Cell_IsElement(c)) return CellCode(Cell_WithoutMark(c));
  if (Cell_IsTrainMarker(c)) return Grid_CodeUnderTrain(x, y, level, c);
  return c;
}

void Grid_ClearCell(i32 x, i32 y, i32 level) {
  // A missing block or an already empty cell changes nothing; otherwise the block is freed once
  // its last code is cleared, which keeps the directory sparse.
  CellCode* p = Grid_CellPtr(x, y, level);
  if (!p || *p == CELL_EMPTY) return;
  *p = CELL_EMPTY;
  Grid_FreeBlockIfEmpty(Grid_BlockOf(x, y), level);
}

int Grid_SetCellRedraw(i32 x, i32 y, i32 level, CellCode code) {
  // The redraw happens only when the write succeeded.
  if (!Grid_SetCell(x, y, level, code)) return 0;
  Grid_RedrawCell(x, y, level, GRID_REDRAW_ALL);
  return 1;
}

CellCode Grid_NextInRow(i32* x, i32 y, i32 level) {
  // Steps through a row one cell at a time inside a block, and jumps over a whole missing block:
  // from x = 70 with no block there, x becomes (70 + 64) & ~63 = 128 and the empty code is
  // returned.
  const CellCode* p = Grid_CellPtr(*x, y, level);
  if (p) {
    ++*x;
    return *p;
  }
  *x = (*x + GRID_BLOCK_SIDE) & ~(GRID_BLOCK_SIDE - 1);
  return CELL_EMPTY;
}

int Grid_IsEmpty(void) { return g_gridBlockCount == 0; }

void Grid_GetMemoryStats(u32* blocks, u32* kilobytes, u32* blockWidth, u32* blockHeight) {
  if (blocks) *blocks = g_gridBlockCount;
  // A fixed 8 kilobytes is counted per allocated block, whatever its contents.
  if (kilobytes) *kilobytes = g_gridBlockCount * 8;
  if (blockWidth) *blockWidth = GRID_BLOCK_SIDE;
  if (blockHeight) *blockHeight = GRID_BLOCK_SIDE;
}

// ---------------------------------------------------------------- extent

int Grid_ScanExtent(LayoutExtent* box) {
  // The x and y limits start outside the grid on every side, so the first row with a drawn cell
  // sets them.
  LayoutExtent b = {GRID_SIZE, GRID_SIZE, 1, -1, -1, -5};
  bool found = false;
  // The box does not depend on the order in which the blocks are met: only
  // the block rows that hold blocks are walked.
  for (i32 by = 0; g_gridDir && g_gridBlockCount && by < GRID_BLOCKS_PER_ROW; ++by) {
    if (!g_gridRowBlocks[by]) continue;
    for (i32 block = by * GRID_BLOCKS_PER_ROW; block < (by + 1) * GRID_BLOCKS_PER_ROW; ++block) {
      for (int slot = 0; slot < GRID_LEVELS; ++slot) {
        const i32 level = -slot;
        const CellCode* p = g_gridDir[u32(block) * GRID_LEVELS + u32(slot)];
        if (!p) continue;
        const i32 x0 = (block % GRID_BLOCKS_PER_ROW) * GRID_BLOCK_SIDE;
        const i32 y0 = (block / GRID_BLOCKS_PER_ROW) * GRID_BLOCK_SIDE;
        // Once a box exists, a block whose 64 x 64 square already lies inside it cannot widen x or
        // y; if its level is inside too, the block is skipped unread.
        const bool squareInside =
            found && x0 >= b.minX && x0 + 63 <= b.maxX && y0 >= b.minY && y0 + 63 <= b.maxY;
        const bool levelInside = found && level >= b.minLevel && level <= b.maxLevel;
        if (squareInside && levelInside) continue;
        // A block left with only empty cells adds nothing: the box is that of
        // the drawn cells, so it must not widen the level range either.
        if (squareInside) {
          // The first drawn cell is enough to bring this block's level into the range.
          for (int i = 0; i < GRID_BLOCK_CELLS; ++i) {
            if (p[i] == CELL_EMPTY) continue;
            if (level < b.minLevel) b.minLevel = level;
            if (level > b.maxLevel) b.maxLevel = level;
            break;
          }
          continue;
        }
        // Otherwise each row is scanned for its first and last drawn cell; a row of only empty
        // cells leaves the box alone, so an allocated but empty block adds nothing.
        for (int row = 0; row < GRID_BLOCK_SIDE; ++row) {
          const CellCode* r = p + row * GRID_BLOCK_SIDE;
          int first = -1, last = -1;
          for (int col = 0; col < GRID_BLOCK_SIDE; ++col) {
            if (r[col] == CELL_EMPTY) continue;
            if (first < 0) first = col;
            last = col;
          }
          if (first < 0) continue;
          found = true;
          if (x0 + first < b.minX) b.minX = x0 + first;
          if (x0 + last > b.maxX) b.maxX = x0 + last;
          if (y0 + row < b.minY) b.minY = y0 + row;
          if (y0 + row > b.maxY) b.maxY = y0 + row;
          if (level < b.minLevel) b.minLevel = level;
          if (level > b.maxLevel) b.maxLevel = level;
        }
      }
    }
  }
  // With no drawn cell anywhere, the box is all zeros and the answer is 1.
  if (!found) {
    if (box) *box = LayoutExtent{0, 0, 0, 0, 0, 0};
    return 1;
  }
  if (box) *box = b;
  return 0;
}

int Grid_UpdateExtent(i32 mode, i32 x, i32 y, i32 level) {
  // Growing takes one cell and widens the stored box to include it; a cell outside the grid is
  // refused with 2 and changes nothing.
  if (mode == GRID_EXTENT_GROW) {
    if (!Grid_InGrid(x, y, level)) return 2;
    LayoutExtent& e = g_gridExtent;
    if (x < e.minX) e.minX = x;
    if (y < e.minY) e.minY = y;
    if (level < e.minLevel) e.minLevel = level;
    if (x > e.maxX) e.maxX = x;
    if (y > e.maxY) e.maxY = y;
    if (level > e.maxLevel) e.maxLevel = level;
    return 0;
  }
  // Any other mode, such as the 0 passed after loading, rebuilds the box from a full scan; an
  // empty grid resets it to the no-extent values and answers 1.
  LayoutExtent b;
  if (Grid_ScanExtent(&b) != 0) {
    Grid_SetNoExtent();
    return 1;
  }
  g_gridExtent = b;
  return 0;
}

// Extent callbacks of the texts, information points and log points, each answering 0 with a box or
// nonzero when it has none.
static GridObjectStores g_gridObjects;

void Grid_SetObjectStores(const GridObjectStores* stores) { g_gridObjects = stores ? *stores : GridObjectStores{}; }

int Grid_ObjectsExtent(LayoutExtent* box) {
  // A missing store, or one that answers nonzero, is left out and the rest are joined into one
  // box; when none has a box the answer is 1 and *box is left untouched.
  int (*const sources[3])(LayoutExtent*) = {g_gridObjects.texts, g_gridObjects.infoPoints, g_gridObjects.logPoints};
  LayoutExtent u = {GRID_SIZE, GRID_SIZE, 1, -1, -1, -5};
  bool any = false;
  for (auto source : sources) {
    LayoutExtent b;
    if (!source || source(&b) != 0) continue;
    any = true;
    if (b.minX < u.minX) u.minX = b.minX;
    if (b.minY < u.minY) u.minY = b.minY;
    if (b.minLevel < u.minLevel) u.minLevel = b.minLevel;
    if (b.maxX > u.maxX) u.maxX = b.maxX;
    if (b.maxY > u.maxY) u.maxY = b.maxY;
    if (b.maxLevel > u.maxLevel) u.maxLevel = b.maxLevel;
  }
  if (!any) return 1;
  if (box) *box = u;
  return 0;
}

int Grid_GetExtent(i32* minX, i32* minY, i32* minLevel, int withObjects, i32* maxLevel, i32* maxY, i32* maxX) {
  // A minimum x still equal to GRID_EXTENT_GROW is the no-extent mark set by Grid_SetNoExtent.
  const bool gridEmpty = g_gridExtent.minX == GRID_EXTENT_GROW;
  LayoutExtent b = g_gridExtent;
  bool have = !gridEmpty;
  if (withObjects) {
    LayoutExtent o = {GRID_SIZE, GRID_SIZE, 1, -1, -1, -5};
    if (Grid_ObjectsExtent(&o) == 0) {
      // When the grid has no box, the join starts from neutral values, so the result is the
      // objects' box alone and no no-extent value leaks in.
      if (gridEmpty) b = LayoutExtent{GRID_SIZE, GRID_SIZE, 1, -1, -1, -5};
      if (o.minX < b.minX) b.minX = o.minX;
      if (o.minY < b.minY) b.minY = o.minY;
      if (o.minLevel < b.minLevel) b.minLevel = o.minLevel;
      if (o.maxX > b.maxX) b.maxX = o.maxX;
      if (o.maxY > b.maxY) b.maxY = o.maxY;
      if (o.maxLevel > b.maxLevel) b.maxLevel = o.maxLevel;
      have = true;
    }
  }
  // Nothing is written when neither source has a box; null outputs are skipped.
  if (!have) return 1;
  if (minX) *minX = b.minX;
  if (minY) *minY = b.minY;
  if (minLevel) *minLevel = b.minLevel;
  if (maxLevel) *maxLevel = b.maxLevel;
  if (maxY) *maxY = b.maxY;
  if (maxX) *maxX = b.maxX;
  return 0;
}

// ---------------------------------------------------------------- positions

int Grid_WritePos(i32 x, i32 y, i32 level) {
  // Always writes the newest form: x and y as 16 bits and the level as one byte, each truncated to
  // fit.
  int r = Fio_WriteU16(u16(x));
  if (!r) r = Fio_WriteU16(u16(y));
  if (!r) r = Fio_WriteByte(u8(level));
  return r;
}

int Grid_ReadPos(i32* x, i32* y, i32* level, u16 version) {
  i32 px = 0, py = 0, pl = 0;
  int r;
  // Three forms, chosen by version: signed 16-bit x and y with a signed byte level; before that
  // 32-bit x and y, with a 32-bit level only from LAYVER_LEVELS; before that unsigned 16-bit x and
  // y with level 0. A stored 0xFFFF reads as -1 in the newest form and as 65535 in the oldest.
  if (version >= LAYVER_POS_LEVEL) {
    u16 a, b;
    u8 c;
    if ((r = Fio_ReadU16(&a)) || (r = Fio_ReadU16(&b)) || (r = Fio_ReadByte(&c))) return r;
    px = i16(a);
    py = i16(b);
    pl = i8(c);
  } else if (version >= LAYVER_WIDE) {
    u32 a, b, c = 0;
    if ((r = Fio_ReadU32(&a)) || (r = Fio_ReadU32(&b))) return r;
    if (version >= LAYVER_LEVELS && (r = Fio_ReadU32(&c))) return r;
    px = i32(a);
    py = i32(b);
    pl = i32(c);
  } else {
    u16 a, b;
    if ((r = Fio_ReadU16(&a)) || (r = Fio_ReadU16(&b))) return r;
    px = a;
    py = b;
  }
  // The outputs are set only after every read has succeeded.
  if (x) *x = px;
  if (y) *y = py;
  if (level) *level = pl;
  return 0;
}

// ---------------------------------------------------------------- old codes

// Cell numbering of the oldest files (before 13573). The values of codes
// 1..26, 460..686 and 750..761 are not known; such a code sets *unknown.
static u32 Grid_RecodeOldest(u32 code, int* unknown) {
  // Zero becomes a one-cell run and 0x4000 becomes the first train code; runs and codes from
  // 0xF000 pass unchanged.
  if (code == 0) return 0x8000;  // an empty run of one cell
  if (code == 0x4000) return CELL_TRAIN_FIRST;
  if (Grid_IsRunCode(code) || code >= 0xF000) return code;
  // The branch is chosen with bits 0x400 and 0x800 cleared, so an aside bit never moves a code out
  // of it; values from 460 that are not listed become the empty code.
  const u32 v = code & ~0xC00u;
  if (v >= 460) {
    if ((v <= 686) || (v >= 750 && v <= 761)) {
      *unknown = 1;
      return CELL_EMPTY;
    }
    if (v == 696) return 0xCD04;
    if (v == 708) return 0xC716;
    if (v == 715) return 0xD10A;
    if (v == 719) return 0xCC00;
    if (v >= 768 && v <= 803) return 0xD900 + 2 * (v - 768);
    return CELL_EMPTY;
  }
  // One aside bit is taken off, 0x800 before 0x400, and put back at the end as 0x4000 or 0x2000.
  u32 aside = 0;
  if (code & 0x800) aside = 0x800;
  else if (code & 0x400) aside = 0x400;
  u32 c = code & ~aside;
  bool marked = false;
  // Example: 250 with no aside bit lies in 200..399, so it becomes 50 and marked; 50 lies in
  // 44..75, so it gains 4 to give 54; the mark then adds 4608, giving 4662.
  if (c >= 200 && c <= 399) c -= 200, marked = true;
  else if (c >= 400 && c <= 407) c -= 264, marked = true;
  else if (c >= 408 && c <= 415) c -= 304, marked = true;
  else if (c >= 416 && c <= 423) c -= 256, marked = true;
  else if (c >= 428 && c <= 443) c -= 84, marked = true;
  else if (c >= 424 && c <= 427) c -= 408;
  else if (c >= 444 && c <= 459) c -= 100;
  if (c < 200) {
    // A code below 27 at this point sets *unknown and yields the empty code, which the readers
    // turn into answer 3.
    if (c < 27) {
      *unknown = 1;
      return CELL_EMPTY;
    }
    if (c <= 35) c += 12;
    else if (c <= 43) c -= 12;
    else if (c <= 75) c += 4;
    else if (c <= 95) c += 232;
    else if (c <= 103) {
    } else if (c <= 111) c += 120;
    else if (c <= 119) c += 16;
    else if (c <= 135) c += 208;
    else if (c <= 143) c += 152;
    else if (c <= 151) c += 160;
    else if (c <= 183) c += 16;
    else if (c <= 191) c += 112;
    else c += 8;
  }
  if (marked) c += 4608;
  if (aside == 0x800) c |= 0x4000;
  else if (aside == 0x400) c |= 0x2000;
  return c;
}

// Files before 14160: the variant bit 9 of several element shapes.
static u32 Grid_Recode3750(u32 code) {
  // Left as they are: runs, codes whose value without 0x2000 and 0x4000 is 0x4000 or more, codes
  // 0x1000..0x17FF, and codes that already have bit 0x200.
  if (Grid_IsRunCode(code) || (code & ~0x6000u) >= 0x4000) return code;
  u32 aside = (code & 0x4000) ? 0x4000 : (code & 0x2000);
  u32 c = code & ~aside;
  if ((c >= 0x1000 && c <= 0x17FF) || (c & 0x200)) return code;
  const u32 s = Cell_Shape(c);
  // Shapes 104..111, 136..143 and 160..167 gain bit 0x200; shapes 16..19 move down by 8 and gain
  // it, so shape 17 becomes shape 9 with the bit set.
  if ((s >= 104 && s <= 111) || (s >= 136 && s <= 143) || (s >= 160 && s <= 167)) c |= 0x200;
  else if (s >= 16 && s <= 19) c = Cell_WithShape(c, s - 8) | 0x200;
  return c | aside;
}

// Files before 14162: depot and ramp shapes moved, old symbols became elements.
static u32 Grid_Recode3752(u32 code) {
  // Codes below 0x2000 without their aside bits keep that bit and have their shape moved; shapes
  // 224..239 with aside 0x2000 take 0x4000 instead.
  if ((code & ~0x6000u) < 0x2000) {
    u32 aside = (code & 0x4000) ? 0x4000 : (code & 0x2000);
    u32 c = code & ~aside;
    const u32 s = Cell_Shape(c);
    if (s == 212 || s == 214) c = Cell_WithShape(c, 138);
    else if (s == 213 || s == 215) c = Cell_WithShape(c, 139);
    else if (s >= 216 && s <= 219) c = Cell_WithShape(c, s - 76);
    else if (s == 220 || s == 222) c = Cell_WithShape(c, 142);
    else if (s == 221 || s == 223) c = Cell_WithShape(c, 143);
    if (s >= 224 && s <= 239 && aside == 0x2000) aside = 0x4000;
    return c | aside;
  }
  // Other codes keep their low bit through the two pairs below, so 0xCD45 becomes 0xCD41.
  const u32 b = code & 1;
  const u32 c = code & ~1u;
  if (c == 0xCD42 || c == 0xCD44) return 0xCD40 | b;
  if (c == 0xCD50 || c == 0xCD52) return 0xCD4E | b;
  if (code >= 0xC606 && code <= 0xC60D) {
    static const u16 kC600[8] = {0x1CE0, 0x1CE0, 0x1CE1, 0x1CE1, 0x1CE2, 0x1CE3, 0x1CE8, 0x1CE8};
    return kC600[code - 0xC606];
  }
  if (c >= 0xC500 && c <= 0xC513) {
    static const u16 kC500[4] = {0x1CE5, 0x1CE7, 0x1CE4, 0x1CE6};
    // Only the low two bits choose the entry, so 0xC506 and 0xC50A both take entry 2.
    return kC500[(code - 0xC500) & 3];
  }
  if (c >= 0xC100 && c <= 0xC44F) {
    // The high byte picks a base, 0x400 apart, from 0x2000 up. For 0xC21C the high byte 0xC2 gives
    // base 0x2400 and the low byte 28 gives 0x2400 + 231. Low bytes not listed leave the code
    // unchanged.
    const u32 base = 0x2000 + ((code >> 8) - 0xC1) * 0x400;
    const u32 d = code & 0xFF;
    switch (d) {
      case 22: return base + 224;
      case 24: return base + 225;
      case 26: return base + 226;
      case 27: return base + 227;
      case 28: return base + 231;
      case 29: return base + 229;
      case 30: return base + 228;
      case 31: return base + 230;
      case 32: case 34: case 36: case 38: return base + 344 + (d - 32) / 2;
      case 48: case 50: case 52: case 54: return base + 352 + (d - 48) / 2;
      case 70: return base + 232;
      default: return code;
    }
  }
  return code;
}

// Files before 14389: the ramp shapes 208..215 moved down.
static u32 Grid_Recode3835(u32 code) {
  if (!Cell_IsElement(code)) return code;
  const u32 aside = code & 0x4000;
  u32 c = code & ~aside;
  const u32 s = Cell_Shape(c);
  // Shapes 208..215 move down by 64 for codes 0x1000..0x17FF and by 72 otherwise; only the 0x4000
  // aside bit is kept apart here.
  if (s >= 208 && s <= 215) c = Cell_WithShape(c, (c >= 0x1000 && c <= 0x17FF) ? s - 64 : s - 72);
  return c | aside;
}

// Files from 14346 to 14398: shapes 288..295 moved up by 104.
static u32 Grid_Recode383F(u32 code) {
  if (!Cell_IsElement(code)) return code;
  const u32 s = Cell_Shape(code);
  // Shape 290, for example, becomes 394.
  if (s >= 288 && s <= 295) return Cell_WithShape(code, s + 104);
  return code;
}

CellCode Grid_ConvertFileCode(CellCode code, u16 version, int* unknown) {
  int dummy = 0;
  if (!unknown) unknown = &dummy;
  u32 c = code;
  // The steps run oldest first, each expecting the numbering the step before it produced, so a
  // code from an old file goes through every later step whose version test it meets.
  if (version < LAYVER_COMPANIONS) c = Grid_RecodeOldest(c, unknown);
  if (version < LAYVER_SECONDS) c = Grid_Recode3750(c);
  if (version < LAYVER_ELAPSED) c = Grid_Recode3752(c);
  if (version < LAYVER_WIDE) c = Grid_Recode3835(c);
  if (version < LAYVER_LINE_TEXTS && c == 0xCDB6) c = 0xCDB3;
  if (version < LAYVER_CODES_383F && version >= LAYVER_SIGNAL_STATE) c = Grid_Recode383F(c);
  // Before LAYVER_LISTS, codes 0xE000..0xFC1F are spread from groups of 72 to groups of 90
  // starting at 0xD900, except codes from 0xF000 in files before LAYVER_DAYLIGHT. Example: 0xE050
  // is 80 past 0xE000, which is group 1, offset 8, giving 0xD900 + 90 + 8 = 0xD962.
  if (version < LAYVER_LISTS && c >= 0xE000 && c <= 0xFC1F && !(version < LAYVER_DAYLIGHT && c >= 0xF000)) {
    const u32 d = c - 0xE000;
    c = 0xD900 + (d / 72) * 90 + d % 72;
  }
  return CellCode(c);
}

// ---------------------------------------------------------------- section

// One block as the file holds it: runs of empty cells, other codes as they are.
// At most one u16 per cell, handed to the stream in one call.
static int Grid_WriteBlock(const CellCode* p, i32 x0, i32 y0, i32 level) {
  // Two bytes per cell is the most a block can need: a literal takes two bytes, and a run takes
  // two bytes for up to 256 cells.
  u8 out[GRID_BLOCK_CELLS * 2];
  u32 n = 0;
  u32 run = 0;
  for (int i = 0; i < GRID_BLOCK_CELLS; ++i) {
    u32 c = p[i];
    const int marker = Cell_IsTrainMarker(c);
    // A run code standing in a cell would shift every later cell of the block
    // when read back: it is stored as the empty cell it stands for.
    if (!marker && (c == CELL_EMPTY || Grid_IsRunCode(c))) {
      // A run goes out low byte first as (count - 1) then 0x80, i.e. the run code 0x8000 + count -
      // 1, so three empty cells give the bytes 0x02, 0x80. At 256 cells the run 0x80FF is written
      // and a new run begins.
      if (++run == 256) {
        out[n++] = 0xFF;
        out[n++] = 0x80;
        run = 0;
      }
      continue;
    }
    if (run) {
      out[n++] = u8(run - 1);
      out[n++] = 0x80;
      run = 0;
    }
    // A cell under a train is stored as the code the train keeps for it; one
    // with nothing kept is a plain empty code of its own, outside the runs.
    if (marker) {
      // Cell i lies at column i & 63 and row i >> 6 of the block.
      c = Grid_CodeUnderTrain(x0 + (i & 63), y0 + (i >> 6), level, CellCode(c));
      if (Grid_IsRunCode(c)) c = CELL_EMPTY;
    }
    // Codes go out low byte first, like the run bytes above.
    out[n++] = u8(c);
    out[n++] = u8(c >> 8);
  }
  if (run) {
    out[n++] = u8(run - 1);
    out[n++] = 0x80;
  }
  // The block's position comes before its cells, and the cells then go out in a single write.
  int r = Grid_WritePos(x0, y0, level);
  if (!r) r = Fio_WriteBlock(out, n);
  return r;
}

int Grid_WriteBlocks(void) {
  int r;
  // The header holds the block side twice, the level count and the block count; the reader checks
  // the sides and the level count against its own constants.
  if ((r = Fio_WriteU32(GRID_TAG_QUAD)) || (r = Fio_WriteU32(64)) || (r = Fio_WriteU32(64)) ||
      (r = Fio_WriteU32(GRID_LEVELS)) || (r = Fio_WriteU32(g_gridBlockCount)))
    return r;
  if (!g_gridDir || !g_gridBlockCount) return 0;
  for (i32 by = 0; by < GRID_BLOCKS_PER_ROW; ++by) {
    // Blocks are written row by row, left to right, with level 0 before the lower levels; a row's
    // walk ends once all of its counted blocks are written.
    u32 left = g_gridRowBlocks[by];
    for (i32 bx = 0; bx < GRID_BLOCKS_PER_ROW && left; ++bx) {
      CellCode* const* slots = g_gridDir + u32(by * GRID_BLOCKS_PER_ROW + bx) * GRID_LEVELS;
      for (int s = 0; s < GRID_LEVELS; ++s) {
        if (!slots[s]) continue;
        --left;
        if ((r = Grid_WriteBlock(slots[s], bx * GRID_BLOCK_SIDE, by * GRID_BLOCK_SIDE, -s))) return r;
      }
    }
  }
  return 0;
}

int Grid_SaveSection(void) {
  const int r = Fio_WriteU32(GRID_TAG_NETZ);
  return r ? r : Grid_WriteBlocks();
}

// The oldest form: level 0 only, a grid 2048 cells wide filled row by row from
// (0, 0), in chunks of 16384 codes.
static int Grid_ReadOldestCells(u32 lastCount, u32 chunks, u16 version) {
  // Cells are numbered row-major in rows 2048 wide on level 0. The last chunk holds lastCount mod
  // 16384 codes, with 0 meaning a full chunk: 3 chunks and lastCount 100 give 2 * 16384 + 100 =
  // 32868 codes.
  const u32 rowWidth = 2048;
  const u64 cellLimit = u64(rowWidth) * GRID_SIZE;
  u32 last = lastCount % 16384;
  if (last == 0) last = 16384;
  const u64 total = u64(chunks - 1) * 16384 + last;
  u64 pos = 0;
  for (u64 i = 0; i < total; ++i) {
    u16 code;
    int r = Fio_ReadU16(&code);
    if (r) return r;
    int unknown = 0;
    const u32 c = Grid_ConvertFileCode(code, version, &unknown);
    if (unknown) return 3;
    // A run advances the position without writing, so the cells it covers stay empty; a position
    // past the grid is caught only at the next code that is written.
    if (Grid_IsRunCode(c)) {
      pos += (c & 0xFF) + 1;
      continue;
    }
    if (pos >= cellLimit) return 3;
    // A cell that cannot be written stops the read with 4.
    if (!Grid_SetCell(i32(pos % rowWidth), i32(pos / rowWidth), 0, CellCode(c))) return 4;
    pos++;
  }
  return 0;
}

static int Grid_ReadQuad(u16 version) {
  int r;
  // The tag is 32 bits from LAYVER_LEVELS on and 16 bits before.
  if (version >= LAYVER_LEVELS) {
    u32 tag;
    if ((r = Fio_ReadU32(&tag))) return r;
    if (tag != GRID_TAG_QUAD) return 3;
  } else {
    u16 tag;
    if ((r = Fio_ReadU16(&tag))) return r;
    if (tag != GRID_TAG_QU) return 3;
  }
  for (int i = 0; i < 2; ++i) {
    u32 side;
    // Both block sides are 2-byte fields before LAYVER_RETRY and 4-byte fields after it, and each
    // must equal GRID_BLOCK_SIDE.
    if ((r = Fio_ReadField(&side, version < LAYVER_RETRY ? 2 : 4))) return r;
    if (side != GRID_BLOCK_SIDE) return 3;
  }
  if (version >= LAYVER_LEVELS) {
    u32 levels;
    // The level count exists from LAYVER_LEVELS on: a 16-bit field at exactly that version, 32
    // bits later.
    if (version == LAYVER_LEVELS) {
      u16 l16;
      if ((r = Fio_ReadU16(&l16))) return r;
      levels = l16;
    } else if ((r = Fio_ReadU32(&levels))) {
      return r;
    }
    if (levels != GRID_LEVELS) return 3;
  }
  u32 count;
  if (version < LAYVER_WIDE) {
    u16 c16;
    if ((r = Fio_ReadU16(&c16))) return r;
    count = c16;
  } else if ((r = Fio_ReadU32(&count))) {
    return r;
  }
  // A count larger than the directory is refused before any block is read.
  if (count > GRID_DIR_SLOTS) return 3;

  for (u32 n = 0; n < count; ++n) {
    i32 x0, y0, level;
    if ((r = Grid_ReadPos(&x0, &y0, &level, version))) return r;
    // A block must start on a 64-cell boundary inside the grid, on a valid level.
    if (x0 < 0 || x0 >= GRID_SIZE || y0 < 0 || y0 >= GRID_SIZE || (x0 & 63) || (y0 & 63) || level > 0 ||
        level < -(GRID_LEVELS - 1))
      return 3;
    // A second block at the same place, or a failed allocation, ends the read with 4; the blocks
    // already read stay.
    if (Grid_AllocBlock(Grid_BlockOf(x0, y0), level) != 0) return 4;
    CellCode* p = Grid_CellPtr(x0, y0, level);
    u32 cell = 0;
    if (version >= LAYVER_LISTS) {
      // Today's files need no conversion: the common path stays short.
      while (cell < GRID_BLOCK_CELLS) {
        u16 code;
        if ((r = Fio_ReadU16(&code))) return r;
        // The new block is all empty, so a run only moves the cell index on; empty codes and
        // foreign train markers take a cell without writing.
        if (Grid_IsRunCode(code)) {
          cell += (code & 0xFF) + 1u;
          continue;
        }
        if (code != CELL_EMPTY && !Grid_IsForeignMarker(code, version)) p[cell] = code;
        cell++;
      }
    } else {
      while (cell < GRID_BLOCK_CELLS) {
        u16 code;
        if ((r = Fio_ReadU16(&code))) return r;
        int unknown = 0;
        // Older files convert each code first; a code of unknown value ends the read with 3.
        const u32 c = Grid_ConvertFileCode(code, version, &unknown);
        if (unknown) return 3;
        if (Grid_IsRunCode(c)) {
          cell += (c & 0xFF) + 1u;
          continue;
        }
        if (c != CELL_EMPTY && !Grid_IsForeignMarker(c, version)) p[cell] = CellCode(c);
        cell++;
      }
    }
  }
  return 0;
}

static int Grid_ReadSectionBody(u16 version) {
  int r;
  // LayVer_ReadTag is given the version together with the 32-bit and the 16-bit tag.
  if ((r = LayVer_ReadTag(version, GRID_TAG_NETZ, GRID_TAG_NP))) return r;
  if (version < LAYVER_LEVELS) {
    u32 lastCount;
    u8 form;
    // Files before LAYVER_LEVELS carry the last chunk's count and a form byte. 255 means the block
    // form follows, accepted only from LAYVER_CODED; 0 is malformed; any other value is the chunk
    // count of the oldest form.
    if ((r = Fio_ReadU32(&lastCount)) || (r = Fio_ReadByte(&form))) return r;
    if (form != 255) {
      if (form == 0) return 3;
      return Grid_ReadOldestCells(lastCount, form, version);
    }
    if (version < LAYVER_CODED) return 3;
  }
  return Grid_ReadQuad(version);
}

int Grid_LoadSection(u16 version) {
  // Needs Grid_Init. The old contents are cleared first, so a failed read leaves only the blocks
  // read before the failure.
  if (!g_gridDir) return 4;
  Grid_Clear();
  int r = Grid_ReadSectionBody(version);
  // The changed flag and a full extent scan follow even a failed read, so the box matches whatever
  // was loaded.
  GridBlocksChanged = 1;
  Grid_UpdateExtent(0, 0, 0, 0);
  return r;
}
