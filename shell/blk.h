// The region commands of the editor: the marked box copied to the
// clipboard as text, cut, deleted, moved, enlarged, and a copied region
// pasted. The clipboard region text is the one format between copy and
// paste, also between two running programs:
//   "VQORBA_COPY,3851,x1,y1,level1,x2,y2,level2"
//   cell lines: every cell of the box (levels outer, then rows, then
//     columns) run-length coded: "%x," one cell, "L%x," a run of empty
//     cells, "K%x-%x," a run (count, code); a line is closed once it
//     reaches BLK_LINE_CLOSE characters
//   one block per object store, "NAME_A" .. "NAME_E", written and read by
//     the store, in the fixed order of BlkBlocks.
// A text from elsewhere is bounded before it is believed: counts past the
// box, codes no user may place (train and file markers, reserved element
// codes) and malformed tokens refuse the paste with nothing left behind.
//
// Every object store moves, grows and deletes with its cells through the
// one region interface of model/region. Main thread only.
#pragma once
#include "platform/types.h"

// Numbered messages, the texts the module shows and its help topics.
enum {
  BLK_MSG_TRAIN_PARTLY = 559,
  BLK_MSG_TRAIN_INSIDE = 560,
  BLK_MSG_COPY_CLIP_FAILED = 551,
  BLK_MSG_COPY_BLOCK_FAILED = 552,
  BLK_MSG_COPY_DONE = 550,
  BLK_MSG_CUT_DEPOT_INSIDE = 554,
  BLK_MSG_CUT_CLIP_FAILED = 555,
  BLK_MSG_CUT_BLOCK_FAILED = 556,
  BLK_MSG_CUT_TEXTS_LEFT = 557,
  BLK_MSG_DELETE_ASK = 565,
  BLK_MSG_DELETE_DEPOT_INSIDE = 567,
  BLK_MSG_DELETE_TEXTS_LEFT = 568,
  BLK_MSG_DELETE_BOX_EMPTY = 569,
  BLK_MSG_PASTE_CELL_WRITE = 935,
  BLK_MSG_PASTE_NO_REGION = 563,
  BLK_MSG_PASTE_READ_ERROR = 564,
  BLK_MSG_PASTE_PLACE_RANGE = 933,
  BLK_MSG_PASTE_TARGET_TAKEN = 934,
  BLK_MSG_PASTE_OTHER_VERSION = 931,
  BLK_MSG_PASTE_ONE_CELL_ONLY = 574,
  BLK_MSG_CLEAR_DEPOT_INSIDE = 561,
  BLK_MSG_CLEAR_TEXTS_LEFT = 562,
  BLK_MSG_PASTE_NOTHING_HELD = 930
};
// The clipboard could not be written (a box or a single cell copied or cut).
enum { BLK_TEXT_CLIP_FAILED = 20034 };

enum { BLK_VERSION = 3851, BLK_LINE_CLOSE = 1960, BLK_LINE_READ = 4000, BLK_HEADER_READ = 2000 };

// ---------------------------------------------------------------- cell lines
// The writer of the cell lines: codes in, closed lines out through append
// (0 ok, else its error, which ends the writing).
struct BlkCellWriter {
  int (*append)(const wch* line);
  wch line[BLK_LINE_CLOSE + 64];
  i32 length;
  u32 runCode, runCount;
  int error;
};
void Blk_CellsBegin(BlkCellWriter* w, int (*append)(const wch* line));
// One cell's code (bit 14 of element codes already removed). 0 or the
// append error.
int Blk_CellsPut(BlkCellWriter* w, u32 code);
// The pending run and the last line. 0 or the append error.
int Blk_CellsEnd(BlkCellWriter* w);

// The reader of the cell lines from line 1 on: each call gives the next
// cell's code. Lines come through read (0 ok, else none).
struct BlkCellReader {
  int (*read)(i32 n, i32 size, wch* buffer);
  wch line[BLK_LINE_READ + 1];
  i32 lineNo, pos;
  u32 pendingCode, pending;  // further cells of the current run
  u32 left;                  // cells of the box not yet read
};
void Blk_CellsOpen(BlkCellReader* r, int (*read)(i32 n, i32 size, wch* buffer), u32 cells);
// 0 with the code; 3 a token that does not parse, a run past the box, a
// code no user may place, or a line that cannot be read.
int Blk_CellsNext(BlkCellReader* r, u32* code);
// The line after the cell lines (where the blocks begin).
i32 Blk_CellsNextLine(const BlkCellReader* r);
// 1 when a code may come from a clipboard text into a cell.
int Blk_CodeAccepted(u32 code);

// The header line; 0 ok, 1 not a header of 7 numbers, 2 another version
// (*version then holds it).
int Blk_FormatHeader(wch* out, i32 size, const i32 box[6]);
int Blk_ParseHeader(const wch* line, i32 box[6], u32* version);

// ---------------------------------------------------------------- operations
// Boxes are two corners in any order (x1, y1, level1, level2, y2, x2).
int Blk_CopyToClip(i32 x1, i32 y1, i32 level1, i32 level2, i32 y2, i32 x2);
int Blk_CopyCell(i32 x, i32 y, i32 level);
// 0 ok, 1 no text or a header of fewer than 7 fields, 2 another version.
int Blk_ReadClipHeader(i32* x1, i32* y1, i32* level1, i32* level2, i32* y2, i32* x2);
// The paste warning mask bit 31.
enum : u32 { BLK_WARNINGS = 0x80000000u };
// 0 ok, 2 no or bad header, 6 another version, 4 the target leaves the
// grid, 5 the target is not empty, 3 a reading error, 1 a cell could not be
// written, or the warning mask with BLK_WARNINGS.
u32 Blk_PasteFromClip(i32 x, i32 y, i32 level);
// A copied single cell at the position; 7 for a box of more than one cell.
u32 Blk_PasteCell(i32 x, i32 y, i32 level);
// 1 a cell not empty or a text in it, 2 an info or log point in it, else 0.
int Blk_IsBoxOccupied(i32 x1, i32 y1, i32 level1, i32 level2, i32 y2, i32 x2);
// 0 ok, 4 a corner out of range, 1 a train in it, 2 a depot place in it, 5
// nothing in it, 3 the texts could not all be deleted.
int Blk_DeleteBox(i32 x1, i32 y1, i32 level1, i32 level2, i32 y2, i32 x2);
// 0 no train in the box; 1 a train wholly inside (told when asked), 2 one
// partly inside (told); the view is centred on the train's cell when told.
int Blk_CheckTrainsInBox(i32 x1, i32 y1, i32 level1, int ask, i32 level2, i32 y2, i32 x2);
// 0 ok, 1 the target leaves the grid or memory for it ran short (nothing
// changed: every block of the target is made before a cell moves), 2 the
// texts did not all follow.
int Blk_MoveBox(i32 x1, i32 y1, i32 level1, i32 dz, i32 dy, i32 dx, i32 level2, i32 y2, i32 x2);
// A position p becomes (p - p1) x den / num + p1 on x and y. 0 ok, 1 memory
// for the grown box ran short (nothing changed), 2 the texts did not all
// follow, 3 the far corner would leave the grid, 4 a ratio below 1 or both
// 1.
int Blk_EnlargeBox(i32 x1, i32 y1, i32 level1, i32 numY, i32 denY, i32 numX, i32 denX, i32 level2, i32 y2, i32 x2);
// The placed multi-cell symbols checked again after a region changed.
void Blk_RevalidateSymbols(void);

// ---------------------------------------------------------------- commands
// The box state less 1 without a shown box; else 0 or the failing code.
int Blk_CmdCopy(void);
int Blk_CmdCut(void);
int Blk_CmdDelete(void);
// atCursor: the one-cell paste of the cell context menu.
int Blk_CmdPaste(int atCursor);
// The message of a paste result (one per warning bit); 0 nothing shown.
int Blk_ReportPaste(u32 result);

// The dialog that asks for the paste corner (the box size w, h, levels
// and the cursor in; the corner out): 0 chosen, 1 cancelled. Installed by
// start-up; without it the cursor is taken.
typedef int (*BlkPasteDialog)(i32 w, i32 h, i32 levels, i32* x, i32* y, i32* level);
void Blk_SetPasteDialog(BlkPasteDialog dialog);
// A number field as "%i" reads it: blanks, an optional sign, digits and
// trailing blanks; 1 read into *value.
int Blk_ReadField(const wch* text, i32* value);
// What that dialog checks: the corner as typed and the size of the box to
// paste.
struct BlkPasteFields {
  const wch* x;
  const wch* y;
  const wch* level;
  i32 w, h, levels;
};
// The field check of that dialog: 0 fine, the corner in *x, *y, *level; 932
// a field does not parse, 933 out of range, *badField the first bad field
// (0 x, 1 y, 2 level) and the corner left alone.
int Blk_CheckPasteFields(const BlkPasteFields* fields, i32* x, i32* y, i32* level, int* badField);
