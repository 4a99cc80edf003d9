/*
 * Editing operations for the layout grid: build parameters kept between calls, class and
 * picture-code replacement over a box, a check of the target box before a block move, track lines
 * of a given width between two points, random picture cells scattered over patches, and checks of
 * the numbers typed into the related dialogs. Cells are read through ReadCell and written back
 * through WriteCell. A cell under a train is therefore edited through its kept graphic, and the
 * reservation mark survives the change. Box operations first order the box with OrderBox, then
 * walk level, row and column, and finish by updating the grid extent or the views. Element values
 * are fitted or replaced through ValueKind tables, which pair a code test with a getter and a
 * setter.
 */
#include "shell/bld.h"

#include "model/cellcode.h"
#include "model/dwx.h"
#include "model/grid.h"
#include "model/hst.h"
#include "model/infp.h"
#include "model/lfst.h"
#include "model/logp.h"
#include "model/mcs.h"
#include "model/pointobj.h"
#include "model/prlb.h"
#include "model/rngp.h"
#include "model/tp.h"
#include "model/txt.h"
#include "operation/sig.h"
#include "operation/sigeval.h"
#include "operation/snd.h"
#include "operation/trnquery.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/print.h"
#include "platform/tim.h"
#include "render/cursor.h"
#include "render/map.h"
#include "shell/blk.h"
#include "shell/celledit.h"
#include "shell/ewin.h"

namespace {

// End cell of the last drawn line; zero until Bld_SetLastLineEnd stores one.
i32 g_lastLineX, g_lastLineY;

// The values Bld_ResetParams restores; g_params starts as a copy of them.
const BuildParams kStartParams = {1, 1, 1, {10, 10, 10, 10, 10}, 1, 10, 20, 20, {0, 0, 32767, 32767},
                                  {2, 1, 2, 1}, 49152, 49152, 0, 255, 0, 0};
BuildParams g_params = kStartParams;
// Replace choice: two indices into kKindCodes plus option bits. The defaults 0, 1 and 1 are the
// same ones Bld_SetReplaceChoice falls back to.
i32 g_replaceFrom = 0, g_replaceTo = 1;
u32 g_replaceOptions = 1;

// Code of each replace kind, indexed 0 to BLD_KINDS - 1 and read only through Bld_ReplaceKindCode.
const u16 kKindCodes[BLD_KINDS] = {4097, 4609, 5121, 5633, 1, 1025, 2049, 3073, 8192, 9216, 10240, 11264, 12288, 7168};
// Code of each line type, indexed by type minus one and read through Bld_LineTypeCode.
const u8 kLineTypes[BLD_LINE_TYPES] = {1, 2, 3, 4, 5, 6, 7, 8, 21, 22, 23, 24, 9, 10, 11, 12, 13, 14, 15, 16, 25, 17, 20, 18, 19};

enum : u32 { BLD_TXT_TARGET_ROW = 3160, BLD_TXT_TARGET_TITLE = 3161, BLD_TXT_CODE_TITLE = 3220, BLD_TXT_CODE_TEXT = 3221 };

// Inclusive at both ends: Bld_InRange(9, 1, 9) is true.
int Bld_InRange(i32 v, i32 lo, i32 hi) { return v >= lo && v <= hi; }

// Track classes with two forms told apart by bit 9.
int IsTwoForm(u32 code) { return code < 4096 || (code >= 7168 && code < 12288); }

// The kinds whose objects keep a value at their cell, each with the range
// its element code allows: a new class may narrow the range.
struct ValueKind {
  // Tells whether code belongs to the kind and, if it does, writes the allowed value range to low
  // and high.
  int (*isCode)(u32 code, u32* low, u32* high);
  u32 (*get)(i32 x, i32 y, i32 level);
  int (*set)(i32 x, i32 y, i32 level, u32 value);
};
// These readers fix the last argument at 1 so they fit the get slot of ValueKind.
u32 HstKind(i32 x, i32 y, i32 level) { return Hst_GetKind(x, y, level, 1); }
u32 LfstKind(i32 x, i32 y, i32 level) { return Lfst_GetKind(x, y, level, 1); }
u32 RpKind(i32 x, i32 y, i32 level) { return Rp_GetKind(x, y, level, 1); }
int PrellIsCode(u32 code, u32* low, u32* high) { return Prell_IsCode(code, low, high); }
// The sound test gives only an upper bound, so the lower bound is always 0.
int SndIsCode(u32 code, u32* low, u32* high) {
  *low = 0;
  return Snd_IsSoundElement(code, high);
}
int SigIsCode(u32 code, u32* low, u32* high) { return Sig_ShapeTypeRange(code, low, high) != SIG_TYPE_NONE; }
// State of the signal element at the cell, or 0 when Sig_GetElementData returns non-zero.
u32 SigState(i32 x, i32 y, i32 level) {
  SignalElementData d;
  return Sig_GetElementData(x, y, level, &d) ? 0 : d.State;
}
// Bld_ReplaceCellClass searches this table in order, and the first kind whose test accepts the new
// code decides. The signal kind stays apart and is used only when none of these match.
const ValueKind kValueKinds[] = {
    {Hst_IsCode, HstKind, Hst_SetKind},          {Tp_IsCode, Tp_GetValue, Tp_SetKind},
    {Rp_IsCode, RpKind, Rp_SetKind},             {Dwx_IsCode, Dwx_GetValue, Dwx_SetValue},
    {Lfst_IsCode, LfstKind, Lfst_SetKind},       {PrellIsCode, Prell_GetKind, Prell_SetKind},
    {SndIsCode, Snd_GetPointValue, Snd_SetPointValue},
};
const ValueKind kSignalKind = {SigIsCode, SigState, Sig_SetElementState};

// A value outside the range the new code allows becomes its lowest.
void FitValue(const ValueKind& k, u32 code, i32 x, i32 y, i32 level) {
  // Example: a new code allowing 2 to 5 turns a stored 7 into 2 and leaves a stored 3. A code the
  // kind does not accept leaves the value untouched.
  u32 low = 0, high = 0;
  if (!k.isCode(code, &low, &high)) return;
  const u32 v = k.get(x, y, level);
  if (v < low || v > high) k.set(x, y, level, low);
}

// Reads a cell for the replace operations: the code (under a train the
// graphic kept under it) without the reservation mark; *mark the mark.
u32 ReadCell(i32 x, i32 y, i32 level, u32* mark, int* train) {
  u32 code = Grid_GetCell(x, y, level);
  *train = Cell_IsTrainMarker(code);
  // On a train marker the grid holds the marker itself, so the code to edit comes from the train's
  // kept graphic.
  if (*train) code = Trn_GetCellGraphic(x, y, level, u16(code));
  *mark = Cell_IsElement(code) ? code & CELL_RESERVED_BIT : 0;
  return Cell_Normalised(code);
}

void WriteCell(i32 x, i32 y, i32 level, u32 code, u32 mark, int train) {
  // A train cell gets its graphic replaced and keeps its marker. Any other cell gets the new code
  // with the mark put back and is redrawn.
  if (train) Trn_SetCellGraphic(x, y, level, u16(code), Grid_GetCell(x, y, level));
  else Grid_SetCellRedraw(x, y, level, CellCode(code | mark));
  Ewin_SetModified();
}

// A box is two corners of x, y and level, in either order. out gets the low corner first and the
// high corner second, so loops can run upward. Example: {5, 2, 0, 1, 8, -3} becomes {1, 2, -3, 5,
// 8, 0}.
void OrderBox(const i32 box[6], i32 out[6]) {
  for (int i = 0; i < 3; ++i) {
    out[i] = box[i] < box[i + 3] ? box[i] : box[i + 3];
    out[i + 3] = box[i] < box[i + 3] ? box[i + 3] : box[i];
  }
}

// The cell and its eight neighbours drawn again.
void RedrawAround(i32 x, i32 y, i32 level) {
  // Neighbours outside 0..32767 on x or y are skipped, so cells at the edge need no special
  // handling.
  for (i32 dy = -1; dy <= 1; ++dy)
    for (i32 dx = -1; dx <= 1; ++dx)
      if (Bld_InRange(x + dx, 0, 32767) && Bld_InRange(y + dy, 0, 32767)) Grid_RedrawCell(x + dx, y + dy, level, 3);
}

}  // namespace

// ---------------------------------------------------------------- parameters
void Bld_GetLastLineEnd(i32* x, i32* y) {
  // Either pointer may be null.
  if (x) *x = g_lastLineX;
  if (y) *y = g_lastLineY;
}

void Bld_SetLastLineEnd(i32 x, i32 y) {
  g_lastLineX = x;
  g_lastLineY = y;
}

void Bld_GetBuildParams(BuildParams* p) {
  if (p) *p = g_params;
}

// Fields are checked in this order, and each is stored as soon as it passes. On the first bad
// field the call returns 1, and the fields checked before it stay stored; it returns 0 when all
// pass.
int Bld_SetBuildParams(const BuildParams* p) {
  if (!p) return 1;
  if (!Bld_InRange(p->lineWidth, 1, 9)) return 1;
  g_params.lineWidth = p->lineWidth;
  if (!Bld_InRange(p->lineType, 1, BLD_LINE_TYPES)) return 1;
  g_params.lineType = p->lineType;
  if (!Bld_InRange(p->lineContinue, 0, 1)) return 1;
  g_params.lineContinue = p->lineContinue;
  for (int i = 0; i < 5; ++i)
    if (!Bld_InRange(p->weights[i], 0, 64)) return 1;
  for (int i = 0; i < 5; ++i) g_params.weights[i] = p->weights[i];
  if (!Bld_InRange(p->extent, 1, 10)) return 1;
  g_params.extent = p->extent;
  if (!Bld_InRange(p->amount, 1, 5000)) return 1;
  g_params.amount = p->amount;
  if (!Bld_InRange(p->patchWidth, 15, 30) || !Bld_InRange(p->patchHeight, 15, 30)) return 1;
  g_params.patchWidth = p->patchWidth;
  g_params.patchHeight = p->patchHeight;
  const i32* a = p->area;
  // The area must be non-empty, with its right and bottom edges at most 32768. The start value {0,
  // 0, 32767, 32767} passes.
  if (a[0] < 0 || a[1] < 0 || a[2] > 32768 || a[3] > 32768 || a[0] >= a[2] || a[1] >= a[3]) return 1;
  for (int i = 0; i < 4; ++i) g_params.area[i] = a[i];
  // The enlarge, picture and value fields are stored without any check.
  for (int i = 0; i < 4; ++i) g_params.enlarge[i] = p->enlarge[i];
  g_params.pictureTarget = p->pictureTarget;
  g_params.valueCode = p->valueCode;
  g_params.value = p->value;
  g_params.valueDirections = p->valueDirections;
  g_params.valueFlag = p->valueFlag;
  g_params.valueOptions = p->valueOptions;
  return 0;
}

void Bld_ResetParams(void) {
  g_params = kStartParams;
  // Options -1 restores the default replace choice.
  Bld_SetReplaceChoice(0, 1, -1);
}

u32 Bld_GetReplaceChoice(i32* from, i32* to) {
  if (from) *from = g_replaceFrom;
  if (to) *to = g_replaceTo;
  return g_replaceOptions;
}

// Bad kind indices and options -1 both reset the choice to 0, 1 and 1, but the return is 1 only
// for bad indices. Otherwise options keep their low four bits, so 18 is stored as 2.
int Bld_SetReplaceChoice(i32 from, i32 to, i32 options) {
  const int bad = !Bld_InRange(from, 0, BLD_KINDS - 1) || !Bld_InRange(to, 0, BLD_KINDS - 1);
  if (bad || options == -1) {
    g_replaceFrom = 0;
    g_replaceTo = 1;
    g_replaceOptions = 1;
    return bad;
  }
  g_replaceFrom = from;
  g_replaceTo = to;
  g_replaceOptions = u32(options) & 15;
  return 0;
}

// Kinds out of range give 0.
u32 Bld_ReplaceKindCode(i32 kind) { return Bld_InRange(kind, 0, BLD_KINDS - 1) ? kKindCodes[kind] : 0; }

u32 Bld_LineTypeCode(i32 index) { return Bld_InRange(index, 1, BLD_LINE_TYPES) ? kLineTypes[index - 1] : 0; }

// ---------------------------------------------------------------- class replacement
int Bld_ReplaceCellClass(i32 x, i32 y, i32 level, u32 options, u32 to, u32 from) {
  // Returns 0 when the cell was rewritten and 1 when it was left alone. A cell is left for a code
  // of 16384 or above, a form the options exclude, another class, a shape with no form in the new
  // class, or a result equal to the old code. from and to are class codes without shape bits and,
  // for two-form classes, without the variant bit.
  u32 mark;
  int train;
  const u32 old = ReadCell(x, y, level, &mark, &train);
  if (old >= 16384) return 1;
  u32 cls = old & ~u32(CELL_SHAPE_MASK);
  // For two-form classes the variant bit picks the form. ONLY_FIRST skips cells in the second form
  // and ONLY_SECOND skips those in the first. The bit is then dropped so both forms compare equal
  // to from.
  if (IsTwoForm(old)) {
    const int second = (old & CELL_VARIANT_BIT) != 0;
    if ((options & BLD_OPT_ONLY_FIRST) && second) return 1;
    if ((options & BLD_OPT_ONLY_SECOND) && !second) return 1;
    cls &= ~u32(CELL_VARIANT_BIT);
  }
  if (cls != from) return 1;
  u32 code = (old & CELL_SHAPE_MASK) | to;
  // The new form is the first form if TO_FIRST is set, else the second if TO_SECOND is set, else
  // the form the old cell had. TO_FIRST wins when both are set.
  if (IsTwoForm(code)) {
    if (options & BLD_OPT_TO_FIRST) code &= ~u32(CELL_VARIANT_BIT);
    else if (options & BLD_OPT_TO_SECOND) code |= CELL_VARIANT_BIT;
    else code = (code & ~u32(CELL_VARIANT_BIT)) | (old & CELL_VARIANT_BIT);
  }
  const u32 shape = code & CELL_SHAPE_MASK;
  int kind = 0;
  // The first value kind that accepts the new code has its stored value pulled into the new range.
  for (const ValueKind& k : kValueKinds) {
    u32 low, high;
    if (k.isCode(code, &low, &high)) {
      FitValue(k, code, x, y, level);
      kind = 1;
      break;
    }
  }
  if (!kind) {
    // Shapes that have no form in those classes.
    if (code >= 7168 && code < 8192 && shape >= 456 && shape <= 471) return 1;
    if (code >= 4096 && shape >= 472 && shape <= 495) return 1;
    FitValue(kSignalKind, code, x, y, level);
  }
  if (code == old) return 1;
  WriteCell(x, y, level, code, mark, train);
  return 0;
}

int Bld_ReplaceClass(const i32 box[6], u32 options, u32 to, u32 from) {
  // Shape bits are dropped so any shape of the class matches. Returns 2 when either class is 16384
  // or above.
  from &= ~u32(CELL_SHAPE_MASK);
  to &= ~u32(CELL_SHAPE_MASK);
  if (from > 16383 || to > 16383) return 2;
  if (IsTwoForm(from)) from &= ~u32(CELL_VARIANT_BIT);
  if (IsTwoForm(to)) to &= ~u32(CELL_VARIANT_BIT);
  i32 b[6];
  OrderBox(box, b);
  int changed = 0;
  for (i32 level = b[2]; level <= b[5]; ++level)
    for (i32 y = b[1]; y <= b[4]; ++y)
      for (i32 x = b[0]; x <= b[3];) {
        // The column loop has no increment: Grid_NextInRow moves x forward. at keeps the column
        // the call was made with, and that is the cell handed on.
        const i32 at = x;
        if (Grid_NextInRow(&x, y, level) == CELL_EMPTY) continue;
        if (Bld_ReplaceCellClass(at, y, level, options, to, from) == 0) changed = 1;
      }
  // Returns 1 when no cell changed, and then nothing is marked modified.
  if (!changed) return 1;
  Ewin_SetModified();
  Grid_InvalidateViews(2);
  return 0;
}

// Moves the cell one class up or down. Codes from 50688 to 65535 instead swap bit 0 of the code,
// and other codes of 16384 or above are refused. For two-form classes the options ask for the form
// the cell does not have, so a step first flips the form and only then changes class. With the
// variant bit at 512, as the comment on IsTwoForm has it, class 0 first form steps up to class 0
// second form (k 512), which steps up to class 1024 first form.
int Bld_StepCellClass(i32 x, i32 y, i32 level, int up) {
  u32 mark;
  int train;
  const u32 c = ReadCell(x, y, level, &mark, &train);
  if (c >= 50688 && c <= 65535) {
    WriteCell(x, y, level, c ^ 1, mark, train);
    RedrawAround(x, y, level);
    return 0;
  }
  if (c >= 16384) return 1;
  const u32 k = c & ~u32(CELL_SHAPE_MASK);
  u32 target = k, options = 0;
  if (up) {
    // Upward, most classes step by 512. The branch at 5632 jumps to 7168, and the one at 12288
    // wraps to 0; both land in the first form.
    if (k < 5632) target = k + 512;
    else if (k < 6144) target = k + 1536, options = BLD_OPT_TO_FIRST;
    else if (k < 12288) target = k + 512;
    else if (k < 12800) target = k - 12288, options = BLD_OPT_TO_FIRST;
    else return 1;
  } else {
    // Downward mirrors upward: k below 512 wraps to 12288 + k, and 7168 drops back to 5632.
    if (k < 512) target = k + 12288, options = BLD_OPT_TO_FIRST;
    else if (k < 6144) target = k - 512, options = BLD_OPT_TO_SECOND;
    else if (k < 7680) target = k - 1536;
    else if (k < 12288) target = k - 512;
    else if (k < 12800) target = k - 512, options = BLD_OPT_TO_SECOND;
    else return 1;
  }
  u32 from = k;
  if (IsTwoForm(k)) {
    options |= (c & CELL_VARIANT_BIT) ? BLD_OPT_TO_FIRST : BLD_OPT_TO_SECOND;
    from &= ~u32(CELL_VARIANT_BIT);
  }
  if (IsTwoForm(target)) target &= ~u32(CELL_VARIANT_BIT);
  if (Bld_ReplaceCellClass(x, y, level, options, target, from)) return 1;
  RedrawAround(x, y, level);
  return 0;
}

// ---------------------------------------------------------------- picture codes
int Bld_ReplaceCode(const i32 box[6], int exact, u32 newCode, u32 oldCode) {
  // Replaces one picture code with another over the box. An oldCode outside 49152..65535 returns
  // 2; otherwise the call returns 0 if any cell changed and 1 if none did.
  if (oldCode < 49152 || oldCode > 65535) return 2;
  i32 b[6];
  OrderBox(box, b);
  Msg_InfoOpen(Lng_GetText(BLD_TXT_CODE_TEXT), Lng_GetText(BLD_TXT_CODE_TITLE), 0, 0);
  int changed = 0;
  for (i32 y = b[1]; y <= b[4]; ++y) {
    wch progress[16];
    // The progress line shows the row being scanned.
    Fmt_Print(progress, 16, u" %i", y);
    Msg_InfoUpdate(progress);
    for (i32 level = b[2]; level <= b[5]; ++level)
      for (i32 x = b[0]; x <= b[3];) {
        // The empty cell is looked for in every cell, other codes only in
        // the blocks that exist.
        const i32 at = x;
        // For the empty code, x is stepped by one here so every cell is read; for other codes
        // Grid_NextInRow moves x.
        const u32 cell = oldCode == CELL_EMPTY ? Grid_GetCell(x++, y, level) : Grid_NextInRow(&x, y, level);
        if (cell == CELL_EMPTY && oldCode != CELL_EMPTY) continue;
        u32 mark;
        int train;
        const u32 code = ReadCell(at, y, level, &mark, &train);
        u32 to;
        // With bit 0 of exact set, codes that differ only in bit 0 match, and the cell keeps its
        // own bit 0. Example: old 50000 and new 50100 turn a cell holding 50001 into 50101.
        if (exact & 1) {
          if ((code | 1) != (oldCode | 1)) continue;
          to = (newCode & ~1u) | (code & 1);
        } else {
          if (code != oldCode) continue;
          to = newCode;
        }
        // Cells that already hold the target are not written, so they do not count as changed.
        if (to == code) continue;
        WriteCell(at, y, level, to, mark, train);
        changed = 1;
      }
  }
  Msg_InfoClose();
  // The extent, the x/y area passed to Mcs_Revalidate and the views are refreshed even when
  // nothing changed.
  Grid_UpdateExtent(0, 0, 0, 0);
  const i32 area[4] = {b[0], b[1], b[3], b[4]};
  Mcs_Revalidate(-1, area);
  Grid_InvalidateViews(2);
  return changed ? 0 : 1;
}

// ---------------------------------------------------------------- target check
int Blk_CheckTarget(const i32 source[6], const i32 target[6]) {
  // Returns 1 when something blocks the target. That is a cell in the target but outside the
  // source whose code is not one of the three listed codes, or a text, info or logp object whose
  // box test reports 2. Cells inside the source may hold anything.
  i32 s[6], t[6];
  OrderBox(source, s);
  OrderBox(target, t);
  Msg_InfoOpen(Lng_GetText(BLD_TXT_TARGET_TITLE), Lng_GetText(BLD_TXT_TARGET_TITLE), 0, 0);
  int busy = 0;
  // The scan stops at the first busy cell, because the row, level and column loops all test busy.
  for (i32 y = t[1]; y <= t[4] && !busy; ++y) {
    wch progress[64];
    Fmt_Print(progress, 64, u"%s %i", Lng_GetText(BLD_TXT_TARGET_ROW), y);
    Msg_InfoUpdate(progress);
    for (i32 level = t[2]; level <= t[5] && !busy; ++level)
      for (i32 x = t[0]; x <= t[3] && !busy;) {
        const i32 at = x;
        const u32 code = Grid_NextInRow(&x, y, level);
        const int inSource = Bld_InRange(at, s[0], s[3]) && Bld_InRange(y, s[1], s[4]) && Bld_InRange(level, s[2], s[5]);
        if (!inSource && code != 0xC000 && code != 0xC001 && code != 0xC002) busy = 1;
      }
  }
  Msg_InfoClose();
  if (busy) return 1;
  // Objects standing in the target outside the source would be covered.
  if (Txt_FindInRect(t, s) == 2 || Info_TestInBox(t, s) == 2 || Logp_TestInBox(t, s) == 2) return 1;
  return 0;
}

// ---------------------------------------------------------------- track line

namespace {

// base is added to the piece taken from row row of kPieces.
struct LineTypeInfo {
  u16 base;
  u8 row;
};
// By line type 1..25 (index 0 unused); type 19 deletes.
const LineTypeInfo kLineTypeInfo[26] = {
    {0, 0},     {4096, 0},  {4608, 0},  {5120, 0},  {5632, 0},  {512, 0},   {1536, 0},  {2560, 0},  {3584, 0},
    {49408, 1}, {49664, 1}, {49920, 1}, {50176, 1}, {49408, 2}, {49664, 2}, {49920, 2}, {50176, 2}, {55040, 4},
    {50688, 3}, {0, 0},     {7680, 0},  {8704, 0},  {9728, 0},  {10752, 0}, {11776, 0}, {12288, 0}};

// Marks the walk indices that have no piece in a row. Bld_PutLinePiece writes nothing at those
// indices and reports success.
const u16 kNoPiece = 65535;
// Piece offsets by row and by walk index 0..15. kLineTypeInfo picks the row.
const u16 kPieces[5][16] = {{0, 1, 2, 3, 30, 28, 31, 29, 26, 24, 27, 25, kNoPiece, kNoPiece, kNoPiece, kNoPiece},
                            {10, 11, 64, 65, 10, 64, 65, 10, 66, 64, 65, 67, kNoPiece, kNoPiece, kNoPiece, kNoPiece},
                            {0, 2, 72, 73, 0, 72, 73, 0, 2, 72, 73, 2, 78, 79, kNoPiece, kNoPiece},
                            {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 5, 2, 3},
                            {0, 2, 10, 11, 0, 10, 11, 0, 12, 4, 5, 13, kNoPiece, kNoPiece, kNoPiece, kNoPiece}};

enum { LINE_DELETE = 19, LINE_SCRIPT = 0x8000 };
enum : u32 { BLD_TXT_AREA_TITLE = 3120, BLD_TXT_AREA_TEXT = 3121 };

// The six indices of a line's walk: straight, step, turn-in, turn-out and
// the two corners.
struct LineIndices {
  int straight, step, turnIn, turnOut, cornerA, cornerB;
};

// Cells on which a new line piece or a scattered picture may be placed.
int IsGroundCode(u32 code) { return code == CELL_EMPTY || code == CELL_LOOK_DOWN_1 || code == CELL_LOOK_DOWN_2; }

}  // namespace

// Returns 0 when the piece was written, nothing was needed, or the cell was already empty on
// delete. Returns 1 when the position is out of range or the cell is left as it stood, and 2 when
// Ewin_WriteCell failed. Bld_DrawLine counts 1 as skipped and stops on 2.
int Bld_PutLinePiece(u32 type, i32 x, i32 y, int index, i32 level) {
  if (!Bld_InRange(x, 0, 32767) || !Bld_InRange(y, 0, 32767) || !Bld_InRange(level, -4, 0)) return 1;
  if (type < 1 || type > 25 || index < 0 || index > 15) return 1;
  // Delete tests raw against 16384..49151; every other test uses the normalised code.
  const u32 raw = Grid_GetCell(x, y, level);
  const u32 code = Grid_GetCellNorm(x, y, level);
  if (type == LINE_DELETE) {
    if (code == CELL_EMPTY) return 0;
    // Reserved track, trains and markers stay.
    if (raw >= 16384 && raw <= 49151) return 1;
    // A delete line never clears objects of these kinds and reports 1 for them.
    switch (Ewin_KindOfCode(code)) {
      case EWIN_KIND_TURNOUT:
      case EWIN_KIND_SHUNTING:
      case EWIN_KIND_SIGNAL:
      case EWIN_KIND_TIMETABLE:
      case EWIN_KIND_DWX:
      case EWIN_KIND_STOP:
      case EWIN_KIND_LFST:
      case EWIN_KIND_BUFFER:
      case EWIN_KIND_DEPOT: return 1;
      default: break;
    }
    Ewin_ClearCell(x, y, level, 0);
    return 0;
  }
  // Types 18 and 20 may also go over codes 50688..50943; every other type needs a ground cell.
  const int wire = type == 18 || type == 20;
  if (!IsGroundCode(code) && !(wire && code >= 50688 && code <= 50943)) return 1;
  const LineTypeInfo& info = kLineTypeInfo[type];
  const u16 piece = kPieces[info.row][index];
  if (piece == kNoPiece) return 0;
  // Example: type 1 at index 4 writes 4096 + 30.
  return Ewin_WriteCell(x, y, level, 0, u32(info.base) + piece) ? 0 : 2;
}

namespace {

// One row (along y) or column (along x) of the line: width parallel cells,
// across at a - i (a is x along y, y along x).
int PutAcross(u32 type, int alongY, i32 a, i32 b, int index, i32 level, i32 width, int* skipped) {
  // Example: width 3 at a = 10 fills 10, 9 and 8, so wide lines grow toward lower coordinates. A
  // failed write stops the row and returns 1, while skipped cells only set *skipped.
  for (i32 i = 0; i < width; ++i) {
    const int r =
        alongY ? Bld_PutLinePiece(type, a - i, b, index, level) : Bld_PutLinePiece(type, b, a - i, index, level);
    if (r == 2) return 1;
    if (r == 1) *skipped = 1;
  }
  return 0;
}

}  // namespace

int Bld_DrawLine(i32 x1, i32 y1, i32 x2, i32 y2, i32 level, u32 type, i32 width) {
  // The LINE_SCRIPT bit runs the line without the progress window and the cancel check, and skips
  // the final revalidate and view refresh.
  const int script = (type & LINE_SCRIPT) != 0;
  type &= ~u32(LINE_SCRIPT);
  const i32 dx = x2 > x1 ? x2 - x1 : x1 - x2, dy = y2 > y1 ? y2 - y1 : y1 - y2;
  // A line of a single cell returns 2 before anything opens.
  if (dx == 0 && dy == 0) return 2;
  if (width < 1) width = 1;
  if (width > 9) width = 9;
  if (!script) {
    Msg_InfoOpen(Lng_GetText(BLD_TEXT_LINE_DRAWING), Lng_GetText(BLD_TEXT_LINE_TITLE), 0, 1);
  }
  Cur_SetState(CUR_WAIT_BEGIN);
  // The walk runs along the longer axis (b, growing) and steps across (a).
  const int alongY = dy > dx;
  // The ends are swapped so b grows from bFrom. Example: from (4, 2) to (0, 0) walks along x, with
  // b from 0 to 4 and a from 0 to 2.
  i32 aFrom = alongY ? x1 : y1, aTo = alongY ? x2 : y2, bFrom = alongY ? y1 : x1, bTo = alongY ? y2 : x2;
  if (bTo < bFrom) {
    i32 t = aFrom;
    aFrom = aTo, aTo = t;
    t = bFrom, bFrom = bTo, bTo = t;
  }
  const i32 across = alongY ? dx : dy;
  const i32 n = (bTo - bFrom) + 1;
  // back means the walk steps toward lower a. A straight line (aTo == aFrom) also takes the back
  // indices, whose straight index is the same.
  const int back = aTo <= aFrom;
  const LineIndices ix = alongY ? (back ? LineIndices{1, 3, 10, 11, 15, 13} : LineIndices{1, 2, 9, 8, 14, 12})
                                : (back ? LineIndices{0, 3, 6, 7, 15, 13} : LineIndices{0, 2, 4, 5, 12, 14});
  const i32 toward = back ? -1 : 1;
  // The error term starts at half the steps, so the same line always gives
  // the same cells; every row after the first may step, so the line ends at
  // its end cell (a full diagonal steps in every row).
  const i32 steps = n - 1;
  i32 error = steps / 2;
  i32 a = aFrom, aPrev = aFrom, aPrevPrev = aFrom;
  int skipped = 0, failed = 0;
  const i32 progressStep = n / 100 > 0 ? n / 100 : 1;
  failed = PutAcross(type, alongY, a, bFrom, ix.straight, level, width, &skipped);
  for (i32 k = 1; k < n && !failed; ++k) {
    const i32 b = bFrom + k;
    // Example: from (0, 0) to (4, 2) along x, steps is 4 and across is 2. error goes 2, 0, -2 then
    // 2, 0, -2 then 2, so a steps at k = 2 and k = 4, and the rows hold a = 0, 0, 1, 1, 2.
    error -= across;
    int moved = 0;
    if (error < 0) {
      error += steps;
      a += toward;
      moved = 1;
    }
    int index;
    // Types above 4 get corner pieces on both sides of the step, for every cell of the width. A
    // failed corner ends the walk; a skipped corner is not counted.
    if (moved) {
      if (type > 4) {
        // The corners beside the step: at the old position in this row and
        // at the new position in the row before.
        for (i32 i = 0; i < width && !failed; ++i) {
          const int r1 = alongY ? Bld_PutLinePiece(type, aPrev - i, b, ix.cornerA, level)
                                : Bld_PutLinePiece(type, b, aPrev - i, ix.cornerA, level);
          const int r2 = alongY ? Bld_PutLinePiece(type, a - i, b - 1, ix.cornerB, level)
                                : Bld_PutLinePiece(type, b - 1, a - i, ix.cornerB, level);
          if (r1 == 2 || r2 == 2) failed = 1;
        }
      }
      // The index depends on whether this row moved and whether the row before it did. A move
      // after a straight row is a step and a move after a move is a turn-out; a straight row after
      // a move is a turn-in.
      index = aPrevPrev == aPrev ? ix.step : ix.turnOut;
    } else {
      index = aPrevPrev == aPrev ? ix.straight : ix.turnIn;
    }
    if (!failed) failed = PutAcross(type, alongY, a, b, index, level, width, &skipped);
    aPrevPrev = aPrev;
    aPrev = a;
    if (!script && k % progressStep == 0) {
      wch text[16];
      // The percent shown is k * 100 / n + 1, worked out in 64 bits and capped at 100. With n = 5
      // and k = 4 it shows 81%.
      Fmt_Print(text, 16, u"%3u%%", u32(i64(k) * 100 / n) + 1 > 100 ? 100u : u32(i64(k) * 100 / n) + 1);
      Msg_InfoUpdate(text);
    }
    // Cancel is checked only for walks along x. A cancel counts as skipped, so the call returns 1.
    if (!alongY && !script && Msg_InfoCancelPressed()) {
      skipped = 1;
      break;
    }
  }
  // The extent and the cursor are restored even after a failure.
  Grid_UpdateExtent(0, 0, 0, 0);
  Cur_SetState(CUR_WAIT_END);
  if (!script) {
    Msg_InfoClose();
    Mcs_Revalidate(-1, nullptr);
    Map_InvalidateViews(MAP_INVALIDATE_VIEWS);
  }
  // Returns 3 for a failed write, 1 for a skipped cell or a cancel, and 0 when every cell was
  // placed.
  if (failed) return 3;
  return skipped ? 1 : 0;
}

// ---------------------------------------------------------------- area scatter

namespace {

// A random value from 0 to n - 1, or 0 when n is not positive.
i32 Bld_Draw(i32 n) { return n > 0 ? Rnd_RuntimeNext() % n : 0; }

// Draws a random picture code of family 0..4, each family drawing from one to three ranges. Family
// 4 draws again when it hits the excluded codes, so the loop ends only on an allowed code.
u32 ScatterCode(int family) {
  for (;;) {
    i32 k;
    switch (family) {
      case 4:  // e
        k = Bld_Draw(192);
        {
          const u32 code = k < 102 ? u32(53504 + k) : u32(53658 + k);
          if (code == 53514 || code == 53515 || (code >= 53588 && code <= 53591)) continue;
          return code;
        }
      case 3: return u32(54016 + Bld_Draw(162));
      // Example: k = 146 gives 54382 + 146 = 54528.
      case 2: k = Bld_Draw(380); return k < 146 ? u32(54272 + k) : k < 332 ? u32(54382 + k) : u32(54452 + k);
      case 1: k = Bld_Draw(180); return k < 110 ? u32(51968 + k) : u32(52114 + k);
      default: return u32(51200 + Bld_Draw(144));
    }
  }
}

}  // namespace

// Scatters counts[f] pictures of each family f over the patch x1..x2, y1..y2 on level 0. Returns 3
// for a bad or too narrow patch, and 0 when all were placed or no count is positive. Returns 2
// when no ground cell is left and 1 when a write failed; pictures placed before a failure stay.
int Bld_ScatterPatch(i32 x1, i32 y1, i32 x2, const i32 counts[5], i32 y2) {
  if (x1 >= x2 || y1 >= y2) return 3;
  // The rounded ends take up to 6 columns: a narrower patch has no room.
  if (x2 - x1 < 6) return 3;
  if (x1 < 0 || y1 < 0 || x2 > 32767 || y2 > 32767) return 3;
  i32 left[5];
  i32 total = 0;
  for (int f = 0; f < 5; ++f) {
    left[f] = counts[f] > 0 ? counts[f] : 0;
    total += left[f];
  }
  if (total == 0) return 0;
  const i32 w = x2 - x1, h = y2 - y1;
  for (i32 s = 0; s < total; ++s) {
    i32 x = 0, y = 0;
    int found = 0;
    for (int tries = 0; tries < 10 && !found; ++tries) {
      const i32 k = Bld_Draw(h + 1);
      // Rows near the top and bottom lose a margin m from the width, about half on each side. With
      // h = 20, row 0 has m = 6 and x runs from x1 + 3 to x2 - 3; rows 6 to 15 use the full width;
      // row 20 has m = 5.
      const i32 m = k < 7 ? 6 - k : k > h - 5 ? k - h + 5 : 0;
      y = y1 + k;
      x = x1 + Bld_Draw(w + 1 - m) + m / 2;
      found = IsGroundCode(Grid_GetCellChecked(x, y, 0));
    }
    // After ten random misses, the whole patch is scanned row by row for the first ground cell.
    for (i32 yy = y1; yy <= y2 && !found; ++yy)
      for (i32 xx = x1; xx <= x2 && !found; ++xx)
        if (IsGroundCode(Grid_GetCellChecked(xx, yy, 0))) x = xx, y = yy, found = 1;
    if (!found) return 2;
    // Families are used from 4 downward: all of family 4 first, then family 3, and so on.
    int family = 4;
    while (family > 0 && left[family] == 0) --family;
    --left[family];
    if (!Ewin_WriteCell(x, y, 0, 0, ScatterCode(family))) return 1;
  }
  return 0;
}

// Places patches of width by height at random positions inside the clamped area and scatters
// counts into each one. Returns 3 when a size is outside 15..30 or the area cannot hold one patch.
// Returns 1 when a patch write failed, which stops the run, and 0 otherwise; patches returning 2
// or 3 are passed over.
int Bld_ScatterArea(i32 x1, i32 y1, i32 x2, const i32 counts[5], i32 height, i32 width, i32 patches, i32 y2) {
  if (x1 < 0) x1 = 0;
  if (y1 < 0) y1 = 0;
  if (x2 > 32767) x2 = 32767;
  if (y2 > 32767) y2 = 32767;
  if (x1 + width - 1 > x2 || y1 + height - 1 > y2 || !Bld_InRange(width, 15, 30) || !Bld_InRange(height, 15, 30)) return 3;
  Msg_InfoOpen(Lng_GetText(BLD_TXT_AREA_TEXT), Lng_GetText(BLD_TXT_AREA_TITLE), 0, 0);
  Cur_SetState(CUR_WAIT_BEGIN);
  int result = 0;
  for (i32 i = 0; i < patches; ++i) {
    const i32 spanX = x2 - x1 - width + 1, spanY = y2 - y1 - height + 1;
    i32 x = spanX > 0 ? x1 + Bld_Draw(spanX) : x1;
    i32 y = spanY > 0 ? y1 + Bld_Draw(spanY) : y1;
    // A patch ends at the boundary of the 64-cell blocks it would cross.
    if (x / 64 != (x + width) / 64) {
      // Example with width 20: x = 60 crosses at 64, so x drops by 80 % 64 = 16 to 44 and the
      // patch ends at 63. A shift below x1 moves 64 back up, and one that reaches x2 falls back to
      // x1.
      x -= (x + width) % 64;
      if (x < x1) x += 64;
      if (x + width >= x2) x = x1;
    }
    if (y / 64 != (y + height) / 64) {
      y -= (y + height) % 64;
      if (y < y1) y += 64;
      if (y + height >= y2) y = y1;
    }
    if (Bld_ScatterPatch(x, y, x + width - 1, counts, y + height - 1) == 1) {
      result = 1;
      break;
    }
    wch text[16];
    Fmt_Print(text, 16, u"%u", u32(i));
    Msg_InfoUpdate(text);
  }
  Grid_UpdateExtent(0, 0, 0, 0);
  Cur_SetState(CUR_WAIT_END);
  Msg_InfoClose();
  Mcs_Revalidate(-1, nullptr);
  Map_InvalidateViews(MAP_INVALIDATE_VIEWS);
  return result;
}

// ---------------------------------------------------------------- move and enlarge fields

int Bld_CheckMoveFields(const wch* const fields[3], const i32 box[6], i32 out[3], int* bad) {
  // Reads the x, y and level offsets for moving the box. An unreadable field returns 908 and an
  // offset that puts the box outside 0..32767 or levels -4..0 returns 909, each with *bad set to
  // the field. box is read as already ordered. Example: a box from x 10 to 50 accepts x offsets
  // from -10 to 32717.
  for (int f = 0; f < 3; ++f)
    if (!Blk_ReadField(fields[f], &out[f])) {
      *bad = f;
      return 908;
    }
  const i32 lo[3] = {-box[0], -box[1], -4 - box[2]}, hi[3] = {32767 - box[3], 32767 - box[4], -box[5]};
  for (int f = 0; f < 3; ++f)
    if (out[f] < lo[f] || out[f] > hi[f]) {
      *bad = f;
      return 909;
    }
  return 0;
}

// Reads the two pairs (0, 1) and (2, 3), where an unreadable field counts as 0 and so fails. In
// each pair both numbers must be at least 1 and the first at least the second. When both pairs are
// equal the call returns 571 with *bad 0: 3, 2, 1, 1 passes, but 2, 2, 1, 1 does not.
int Bld_CheckEnlargeFields(const wch* const fields[4], i32 out[4], int* bad) {
  for (int f = 0; f < 4; ++f)
    if (!Blk_ReadField(fields[f], &out[f])) out[f] = 0;
  for (int f = 0; f < 4; f += 2) {
    if (out[f] < 1 || out[f] < out[f + 1]) {
      *bad = f;
      return 571;
    }
    if (out[f + 1] < 1) {
      *bad = f + 1;
      return 571;
    }
  }
  if (out[0] == out[1] && out[2] == out[3]) {
    *bad = 0;
    return 571;
  }
  return 0;
}

// The fields are x1, y1, x2, y2, level and width; each failure sets *bad to its field and returns
// its own code.
int Bld_CheckLineFields(const wch* const fields[6], i32 out[6], int* bad) {
  for (int f = 0; f < 6; ++f)
    if (!Blk_ReadField(fields[f], &out[f])) {
      *bad = f;
      return 901;
    }
  for (int f = 0; f < 4; ++f)
    if (!Bld_InRange(out[f], 0, 32767)) {
      *bad = f;
      return 902;
    }
  if (!Bld_InRange(out[4], -4, 0)) return *bad = 4, 918;
  if (!Bld_InRange(out[5], 1, 9)) return *bad = 5, 906;
  return 0;
}

// ---------------------------------------------------------------- area scatter fields
int Bld_AreaOfChoice(i32 choice, i32 out[4]) {
  // Half the side of each square around the layout's middle.
  static const i32 kHalf[7] = {256, 512, 1024, 2048, 4096, 8192, 16384};
  // Choices 2 to 8 give squares about the middle cell 16384. Choice 2 gives 16128 to 16639 on both
  // axes, and choice 8 the whole range 0 to 32767.
  if (choice < 2 || choice > 8) return 1;
  const i32 half = kHalf[choice - 2];
  out[0] = out[1] = 16384 - half;
  out[2] = out[3] = 16384 + half - 1;
  if (out[2] > 32767) out[2] = out[3] = 32767;
  return 0;
}

// Example: width 20 at x = 100 gives 90 to 110; with an odd width the extra cell falls on the low
// side.
void Bld_CursorPatch(i32 x, i32 y, i32 width, i32 height, i32 out[4]) {
  out[0] = x - (width + 1) / 2;
  out[1] = y - (height + 1) / 2;
  out[2] = x + width / 2;
  out[3] = y + height / 2;
}

// Choice 10 takes the area from fields 0..3. Choices 9 and 10 then need the area to hold one
// patch, and choices 2..10 read the amount from field 4. Other choices return 0 without touching
// anything. *bad stays -1 when the fault lies in no field, as in choice 9's area check.
int Bld_CheckAreaFields(const wch* const fields[5], i32 choice, i32 patchWidth, i32 patchHeight, i32 area[4],
                        i32* amount, int* bad) {
  *bad = -1;
  if (choice == 10) {
    i32 in[4];
    for (int f = 0; f < 4; ++f)
      if (!Blk_ReadField(fields[f], &in[f])) return *bad = f, 911;
    for (int f = 0; f < 4; ++f)
      if (!Bld_InRange(in[f], 0, 32767)) return *bad = f, 912;
    for (int f = 0; f < 4; ++f) area[f] = in[f];
  }
  if (choice == 9 || choice == 10) {
    if (area[0] + patchWidth - 1 > area[2]) return *bad = choice == 10 ? 2 : -1, 913;
    if (area[1] + patchHeight - 1 > area[3]) return *bad = choice == 10 ? 3 : -1, 913;
  }
  if (choice >= 2 && choice <= 10) {
    i32 n;
    if (!Blk_ReadField(fields[4], &n)) return *bad = 4, 914;
    if (!Bld_InRange(n, 1, 5000)) return *bad = 4, 915;
    *amount = n;
  }
  return 0;
}

// Fields 0..4 are weights, and an unreadable weight counts as 0. Fields 5 and 6 are the patch
// width and height and must be readable. The weights must sum to more than 0.
int Bld_CheckWeightFields(const wch* const fields[7], i32 out[7], int* bad) {
  for (int f = 0; f < 5; ++f)
    if (!Blk_ReadField(fields[f], &out[f])) out[f] = 0;
  for (int f = 5; f < 7; ++f)
    if (!Blk_ReadField(fields[f], &out[f])) return *bad = f, 921;
  int sum = 0;
  for (int f = 0; f < 5; ++f) {
    // Typed as unsigned: a negative weight is as far out as a large one.
    if (!Bld_InRange(out[f], 0, 64)) return *bad = f, 922;
    sum += out[f];
  }
  if (sum == 0) return *bad = 0, 923;
  if (!Bld_InRange(out[5], 15, 30)) return *bad = 5, 924;
  if (!Bld_InRange(out[6], 15, 30)) return *bad = 6, 925;
  return 0;
}

// ---------------------------------------------------------------- picture codes and element values
u32 Bld_CellCode(i32 x, i32 y, i32 level) {
  // The same code the replace operations see: the train's graphic under a train, without the
  // reservation mark.
  u32 mark;
  int train;
  return ReadCell(x, y, level, &mark, &train);
}

namespace {

// Wrappers that match the isCode slot of ValueKind.
int SignalIsCode(u32 code, u32* low, u32* high) { return Sig_ShapeTypeRange(code, low, high) != SIG_TYPE_NONE; }
int HstIsCode(u32 code, u32* low, u32* high) { return Hst_IsCode(code, low, high); }
int TpIsCode(u32 code, u32* low, u32* high) { return Tp_IsCode(code, low, high); }
int LfstIsCode(u32 code, u32* low, u32* high) { return Lfst_IsCode(code, low, high); }
int RpIsCode(u32 code, u32* low, u32* high) { return Rp_IsCode(code, low, high); }

// By BLD_VALUE_*: the kind test and the value of the object at a cell.
const ValueKind kValueKindsInOrder[BLD_VALUE_KINDS] = {
    {SignalIsCode, SigState, Sig_SetElementState}, {HstIsCode, HstKind, Hst_SetKind},
    {TpIsCode, Tp_GetValue, Tp_SetKind},           {LfstIsCode, LfstKind, Lfst_SetKind},
    {RpIsCode, RpKind, Rp_SetKind},                {SndIsCode, Snd_GetPointValue, Snd_SetPointValue},
    {PrellIsCode, Prell_GetKind, Prell_SetKind},
};

}  // namespace

// Returns the index of the first kind whose test accepts code, writing its range through any
// non-null pointer, or -1. Signals are tested first, so a code that several tests accept counts as
// a signal.
int Bld_ValueKindOf(u32 code, u32* low, u32* high) {
  u32 lo = 0, hi = 0;
  for (int k = 0; k < BLD_VALUE_KINDS; ++k)
    if (kValueKindsInOrder[k].isCode(code, &lo, &hi)) {
      if (low) *low = lo;
      if (high) *high = hi;
      return k;
    }
  return -1;
}

// Kinds out of range read as 0.
u32 Bld_ValueAt(int kind, i32 x, i32 y, i32 level) {
  return kind >= 0 && kind < BLD_VALUE_KINDS ? kValueKindsInOrder[kind].get(x, y, level) : 0;
}

// Dispatches to the model's replace call for the kind over the ordered box and returns its result;
// unknown kinds return 0.
i32 Bld_ReplaceValues(int kind, const i32 box[6], int exact, u32 dirMask, u32 code, u32 classMask, u32 newValue,
                      u32 oldValue) {
  i32 b[6];
  OrderBox(box, b);
  switch (kind) {
    case BLD_VALUE_SIGNAL:
      // Elements of the code's type only, each state of the old value's
      // group to its place in the new one.
      return Sig_RemapStatesInBox(b[0], b[1], b[2], b[3], b[4], b[5], Sig_ShapeTypeRange(code, nullptr, nullptr), exact,
                                  dirMask, code, classMask, newValue, oldValue);
    case BLD_VALUE_STOP:
      // These calls take the near corner first and then the far corner as level, y, x.
      return Hst_ReplaceCodesInBox(b[0], b[1], b[2], u32(exact), dirMask, code, classMask, newValue, oldValue, b[5],
                                   b[4], b[3]);
    case BLD_VALUE_TIMETABLE:
      return Tp_ReplaceCodesInBox(b[0], b[1], b[2], b[3], b[4], b[5], exact, dirMask, code, classMask, newValue, oldValue);
    case BLD_VALUE_LFST:
      return Lfst_ReplaceCodesInBox(b[0], b[1], b[2], exact, dirMask, code, classMask, newValue, oldValue, b[5], b[4],
                                    b[3]);
    case BLD_VALUE_SHUNTING:
      return Rp_ReplaceCodesInBox(b[0], b[1], b[2], exact, dirMask, code, classMask, newValue, oldValue, b[5], b[4],
                                  b[3]);
    case BLD_VALUE_SOUND:
      return Snd_RemapInBox(b[0], b[1], b[2], b[3], b[4], b[5], exact, dirMask, code, classMask, newValue, oldValue);
    case BLD_VALUE_BUFFER:
      // A non-zero classMask is passed in place of code with the flag set to 1; otherwise code is
      // passed with 0.
      return Prell_ReplaceCodesInBox(b[0], b[1], b[2], b[3], b[4], b[5], exact, dirMask, classMask ? classMask : code,
                                     classMask != 0, newValue, oldValue);
    default: return 0;
  }
}
