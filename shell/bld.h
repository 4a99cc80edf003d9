// Track-building tools of the editor: the remembered parameters of the
// build commands (BuildParams, kept in the settings file under BauStrecke
// and BauFlaeche), the replace choice of the class dialog, the end point of
// the last drawn track line (which the layout file's general section stores
// so that the next line can start there), and the portable replace
// operations the build commands run: one class of track element by another
// in a box, one cell's class stepped, one picture code by another.
//
// Boxes are i32[6]: x1, y1, level1, x2, y2, level2, corners inclusive and in
// any order. Every write marks the layout modified. Main thread.
#pragma once
#include "platform/types.h"

void Bld_GetLastLineEnd(i32* x, i32* y);
void Bld_SetLastLineEnd(i32 x, i32 y);

struct BuildParams {
  i32 lineWidth;     // 1..9
  i32 lineType;      // index 1..25 of the track line dialog's radios
  i32 lineContinue;  // 0, 1
  i32 weights[5];    // area scatter family weights 0..64
  i32 extent;        // 1..10
  i32 amount;        // 1..5000
  i32 patchWidth, patchHeight;  // 15..30
  i32 area[4];       // x1, y1, x2, y2: x1, y1 >= 0, x2, y2 <= 32768, x1 < x2, y1 < y2
  i32 enlarge[4];    // x multiplier, x divisor, y multiplier, y divisor
  u32 pictureTarget;                                   // picture code command
  u32 valueCode, value, valueDirections, valueFlag, valueOptions;  // element value command
};
void Bld_GetBuildParams(BuildParams* p);
// Checks width, type, flag, weights, extent, amount, patch sizes and area in
// that order and stops at the first bad value with 1 (the values before it
// are stored); 0 all stored.
int Bld_SetBuildParams(const BuildParams* p);
// Every parameter and the replace choice to their start values.
void Bld_ResetParams(void);

// The replace choice: from and to kind 0..13 and the option bits
// (BLD_OPT_*). The setter restores 0, 1, 1 for options -1 or a kind outside
// 0..13; 1 only for a bad kind.
enum {
  BLD_OPT_ONLY_FIRST = 1,   // only cells in the first form
  BLD_OPT_ONLY_SECOND = 2,  // only cells in the second form
  BLD_OPT_TO_FIRST = 4,     // results in the first form
  BLD_OPT_TO_SECOND = 8     // results in the second form
};
enum { BLD_KINDS = 14, BLD_LINE_TYPES = 25 };
// The info box of a track line drawn (also by a drawing script's import).
enum { BLD_TEXT_LINE_TITLE = 3100, BLD_TEXT_LINE_DRAWING = 3101 };
u32 Bld_GetReplaceChoice(i32* from, i32* to);
int Bld_SetReplaceChoice(i32 from, i32 to, i32 options);
// The row code of a replace kind (its class: the code without bits 0..8);
// 0 outside 0..13.
u32 Bld_ReplaceKindCode(i32 kind);
// The LineTypeCode of a type index 1..25; 0 outside.
u32 Bld_LineTypeCode(i32 index);

// Replaces class from by class to (codes whose bits 0..8 are ignored) in
// every cell of the box: 0 changed, 1 nothing changed, 2 a class above 16383.
int Bld_ReplaceClass(const i32 box[6], u32 options, u32 to, u32 from);
// One cell of it: 0 written, 1 not.
int Bld_ReplaceCellClass(i32 x, i32 y, i32 level, u32 options, u32 to, u32 from);
// The class of the cell one step up or down (a picture code above 50687:
// its partner); 0 changed, 1 not.
int Bld_StepCellClass(i32 x, i32 y, i32 level, int up);
// Replaces the picture code old by new in the box (exact flag bit 0: old
// matches apart from bit 0 and the cell keeps its own bit 0): 0 changed,
// 1 nothing changed, 2 old outside 49152..65535.
int Bld_ReplaceCode(const i32 box[6], int exact, u32 newCode, u32 oldCode);
// Whether the target box can take the source box: every cell of the target
// outside the source must be empty and no text, info or log point outside
// the source may stand in the target. 0 free, else 1.
int Blk_CheckTarget(const i32 source[6], const i32 target[6]);

// ---------------------------------------------------------------- track line and scatter
// A straight line of pieces of a line type 1..25 (type 19 deletes; flag
// 0x8000: called by the drawing script, without info box and redraw) and
// width 1..9 from one cell to another on a level. 0 drawn, 1 cells skipped
// (or cancelled), 2 start equals end, 3 a write failed.
int Bld_DrawLine(i32 x1, i32 y1, i32 x2, i32 y2, i32 level, u32 type, i32 width);
// One piece by its direction index 0..15: 0 written or nothing to do, 1 the
// cell skipped, 2 the write failed.
int Bld_PutLinePiece(u32 type, i32 x, i32 y, int index, i32 level);
// Random landscape symbols on level 0, counts of the five families a..e,
// drawn from the runtime's generator. One patch: 0, 1 a write failed, 2 no
// empty cell left, 3 bad bounds.
int Bld_ScatterPatch(i32 x1, i32 y1, i32 x2, const i32 counts[5], i32 y2);
// Patches of width x height (15..30) at random places of the area: 0, 1 a
// write failed, 3 bad bounds or sizes.
int Bld_ScatterArea(i32 x1, i32 y1, i32 x2, const i32 counts[5], i32 height, i32 width, i32 patches, i32 y2);

// ---------------------------------------------------------------- move and enlarge fields
// The offsets of a move (x, y, level texts) for the box (x1, y1, level1, x2,
// y2, level2, normalised): 0 read into out; 908 a field that does not parse,
// 909 an offset that would take the box off the grid; *bad the first bad
// field (0..2).
int Bld_CheckMoveFields(const wch* const fields[3], const i32 box[6], i32 out[3], int* bad);
// The factors of an enlargement (x multiplier, x divisor, y multiplier, y
// divisor; a field that does not parse counts 0): 0 read into out, 571 a
// multiplier below 1 or below its divisor, a divisor below 1, or both
// factors 1; *bad the first bad field (0..3).
int Bld_CheckEnlargeFields(const wch* const fields[4], i32 out[4], int* bad);
// The fields of the track line dialog (start x, y, end x, y, level, width)
// as "%i" reads them: 0 read into out; 901 a field that does not parse,
// 902 a coordinate off the grid, 918 a level outside -4..0, 906 a width
// outside 1..9; *bad the first bad field (0..5).
int Bld_CheckLineFields(const wch* const fields[6], i32 out[6], int* bad);

// ---------------------------------------------------------------- area scatter fields
// The square of an extent choice 2..8 around 16384 (x1, y1, x2, y2); 1 for
// another choice.
int Bld_AreaOfChoice(i32 choice, i32 out[4]);
// The patch of choice 1 around the cursor cell.
void Bld_CursorPatch(i32 x, i32 y, i32 width, i32 height, i32 out[4]);
// The fields of the area dialog (x1, y1, x2, y2, amount) for an extent
// choice 1..10 and the patch size. Choice 10 reads the area from the
// fields, choice 9 takes it as given in area; both must hold one patch.
// Choices 2..10 read the amount. 0 read (area and *amount set as used);
// 911 a field that does not parse, 912 a coordinate off the grid, 913 the
// area smaller than a patch, 914 an amount that does not parse, 915 an
// amount outside 1..5000; *bad the field to go to (0..4), -1 none.
int Bld_CheckAreaFields(const wch* const fields[5], i32 choice, i32 patchWidth, i32 patchHeight, i32 area[4],
                        i32* amount, int* bad);
// The fields of the family weights dialog (five weights, patch width and
// height): a weight that does not parse counts 0. 0 read into out; 921 a
// patch size that does not parse, 922 a weight above 64, 923 all weights 0,
// 924 a width and 925 a height outside 15..30; *bad the field (0..6).
int Bld_CheckWeightFields(const wch* const fields[7], i32 out[7], int* bad);

// ---------------------------------------------------------------- picture codes and element values
// The code of a cell as the replace operations see it: under a train the
// graphic kept under it, the reservation mark set aside.
u32 Bld_CellCode(i32 x, i32 y, i32 level);
// The element kinds whose objects keep a value at their cell, in the order
// the element value command tests them.
enum {
  BLD_VALUE_SIGNAL,
  BLD_VALUE_STOP,
  BLD_VALUE_TIMETABLE,
  BLD_VALUE_LFST,
  BLD_VALUE_SHUNTING,
  BLD_VALUE_SOUND,
  BLD_VALUE_BUFFER,
  BLD_VALUE_KINDS
};
// The value kind of an element code and the values it allows; -1 for a
// code of no such kind.
int Bld_ValueKindOf(u32 code, u32* low, u32* high);
// The value of the kind's object at the cell.
u32 Bld_ValueAt(int kind, i32 x, i32 y, i32 level);
// Replaces value old by new at the kind's objects in the box whose cell is
// in a direction of dirMask and matches the code (classMask 0) or has its
// class bit in classMask; exact 0 takes the values' pairs too (signal
// elements: only those of the code's type, the old value's whole group of
// states, each to its place in the new value's group; exact sets that group
// to the new value). The number changed (below 1: nothing).
i32 Bld_ReplaceValues(int kind, const i32 box[6], int exact, u32 dirMask, u32 code, u32 classMask, u32 newValue,
                      u32 oldValue);
