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
