#include "shell/bld.h"

#include "model/cellcode.h"
#include "model/dwx.h"
#include "model/grid.h"
#include "model/hst.h"
#include "model/infp.h"
#include "model/lfst.h"
#include "model/logp.h"
#include "model/mcs.h"
#include "model/prlb.h"
#include "model/rngp.h"
#include "model/tp.h"
#include "model/txt.h"
#include "operation/sig.h"
#include "operation/snd.h"
#include "operation/trnquery.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/print.h"
#include "shell/ewin.h"

namespace {

i32 g_lastLineX, g_lastLineY;

const BuildParams kStartParams = {1, 1, 1, {10, 10, 10, 10, 10}, 1, 10, 20, 20, {0, 0, 32767, 32767},
                                  {2, 1, 2, 1}, 49152, 49152, 0, 255, 0, 0};
BuildParams g_params = kStartParams;
i32 g_replaceFrom = 0, g_replaceTo = 1;
u32 g_replaceOptions = 1;

const u16 kKindCodes[BLD_KINDS] = {4097, 4609, 5121, 5633, 1, 1025, 2049, 3073, 8192, 9216, 10240, 11264, 12288, 7168};
const u8 kLineTypes[BLD_LINE_TYPES] = {1, 2, 3, 4, 5, 6, 7, 8, 21, 22, 23, 24, 9, 10, 11, 12, 13, 14, 15, 16, 25, 17, 20, 18, 19};

enum : u32 { TXT_TARGET_ROW = 3160, TXT_TARGET_TITLE = 3161, TXT_CODE_TITLE = 3220, TXT_CODE_TEXT = 3221 };

int InRange(i32 v, i32 lo, i32 hi) { return v >= lo && v <= hi; }

// Track classes with two forms told apart by bit 9.
int IsTwoForm(u32 code) { return code < 4096 || (code >= 7168 && code < 12288); }

// The kinds whose objects keep a value at their cell, each with the range
// its element code allows: a new class may narrow the range.
struct ValueKind {
  int (*isCode)(u32 code, u32* low, u32* high);
  u32 (*get)(i32 x, i32 y, i32 level);
  int (*set)(i32 x, i32 y, i32 level, u32 value);
};
u32 HstKind(i32 x, i32 y, i32 level) { return Hst_GetKind(x, y, level, 1); }
u32 LfstKind(i32 x, i32 y, i32 level) { return Lfst_GetKind(x, y, level, 1); }
u32 RpKind(i32 x, i32 y, i32 level) { return Rp_GetKind(x, y, level, 1); }
int PrellIsCode(u32 code, u32* low, u32* high) { return Prell_IsCode(code, low, high); }
int SndIsCode(u32 code, u32* low, u32* high) {
  *low = 0;
  return Snd_IsSoundElement(code, high);
}
int SigIsCode(u32 code, u32* low, u32* high) { return Sig_ShapeTypeRange(code, low, high) != 0; }
u32 SigState(i32 x, i32 y, i32 level) {
  SignalElementData d;
  return Sig_GetElementData(x, y, level, &d) ? 0 : d.State;
}
const ValueKind kValueKinds[] = {
    {Hst_IsCode, HstKind, Hst_SetKind},          {Tp_IsCode, Tp_GetValue, Tp_SetKind},
    {Rp_IsCode, RpKind, Rp_SetKind},             {Dwx_IsCode, Dwx_GetValue, Dwx_SetValue},
    {Lfst_IsCode, LfstKind, Lfst_SetKind},       {PrellIsCode, Prell_GetKind, Prell_SetKind},
    {SndIsCode, Snd_GetPointValue, Snd_SetPointValue},
};
const ValueKind kSignalKind = {SigIsCode, SigState, Sig_SetElementState};

// A value outside the range the new code allows becomes its lowest.
void FitValue(const ValueKind& k, u32 code, i32 x, i32 y, i32 level) {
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
  if (*train) code = Trn_GetCellGraphic(x, y, level, u16(code));
  *mark = Cell_IsElement(code) ? code & CELL_RESERVED_BIT : 0;
  return Cell_Normalised(code);
}

void WriteCell(i32 x, i32 y, i32 level, u32 code, u32 mark, int train) {
  if (train) Trn_SetCellGraphic(x, y, level, u16(code), Grid_GetCell(x, y, level));
  else Grid_SetCellRedraw(x, y, level, CellCode(code | mark));
  Ewin_SetModified();
}

void OrderBox(const i32 box[6], i32 out[6]) {
  for (int i = 0; i < 3; ++i) {
    out[i] = box[i] < box[i + 3] ? box[i] : box[i + 3];
    out[i + 3] = box[i] < box[i + 3] ? box[i + 3] : box[i];
  }
}

// The cell and its eight neighbours drawn again.
void RedrawAround(i32 x, i32 y, i32 level) {
  for (i32 dy = -1; dy <= 1; ++dy)
    for (i32 dx = -1; dx <= 1; ++dx)
      if (InRange(x + dx, 0, 32767) && InRange(y + dy, 0, 32767)) Grid_RedrawCell(x + dx, y + dy, level, 3);
}

}  // namespace

// ---------------------------------------------------------------- parameters
void Bld_GetLastLineEnd(i32* x, i32* y) {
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

int Bld_SetBuildParams(const BuildParams* p) {
  if (!p) return 1;
  if (!InRange(p->lineWidth, 1, 9)) return 1;
  g_params.lineWidth = p->lineWidth;
  if (!InRange(p->lineType, 1, BLD_LINE_TYPES)) return 1;
  g_params.lineType = p->lineType;
  if (!InRange(p->lineContinue, 0, 1)) return 1;
  g_params.lineContinue = p->lineContinue;
  for (int i = 0; i < 5; ++i)
    if (!InRange(p->weights[i], 0, 64)) return 1;
  for (int i = 0; i < 5; ++i) g_params.weights[i] = p->weights[i];
  if (!InRange(p->extent, 1, 10)) return 1;
  g_params.extent = p->extent;
  if (!InRange(p->amount, 1, 5000)) return 1;
  g_params.amount = p->amount;
  if (!InRange(p->patchWidth, 15, 30) || !InRange(p->patchHeight, 15, 30)) return 1;
  g_params.patchWidth = p->patchWidth;
  g_params.patchHeight = p->patchHeight;
  const i32* a = p->area;
  if (a[0] < 0 || a[1] < 0 || a[2] > 32768 || a[3] > 32768 || a[0] >= a[2] || a[1] >= a[3]) return 1;
  for (int i = 0; i < 4; ++i) g_params.area[i] = a[i];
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
  Bld_SetReplaceChoice(0, 1, -1);
}

u32 Bld_GetReplaceChoice(i32* from, i32* to) {
  if (from) *from = g_replaceFrom;
  if (to) *to = g_replaceTo;
  return g_replaceOptions;
}

int Bld_SetReplaceChoice(i32 from, i32 to, i32 options) {
  const int bad = !InRange(from, 0, BLD_KINDS - 1) || !InRange(to, 0, BLD_KINDS - 1);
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

u32 Bld_ReplaceKindCode(i32 kind) { return InRange(kind, 0, BLD_KINDS - 1) ? kKindCodes[kind] : 0; }

u32 Bld_LineTypeCode(i32 index) { return InRange(index, 1, BLD_LINE_TYPES) ? kLineTypes[index - 1] : 0; }

// ---------------------------------------------------------------- class replacement
int Bld_ReplaceCellClass(i32 x, i32 y, i32 level, u32 options, u32 to, u32 from) {
  u32 mark;
  int train;
  const u32 old = ReadCell(x, y, level, &mark, &train);
  if (old >= 16384) return 1;
  u32 cls = old & ~u32(CELL_SHAPE_MASK);
  if (IsTwoForm(old)) {
    const int second = (old & CELL_VARIANT_BIT) != 0;
    if ((options & BLD_OPT_ONLY_FIRST) && second) return 1;
    if ((options & BLD_OPT_ONLY_SECOND) && !second) return 1;
    cls &= ~u32(CELL_VARIANT_BIT);
  }
  if (cls != from) return 1;
  u32 code = (old & CELL_SHAPE_MASK) | to;
  if (IsTwoForm(code)) {
    if (options & BLD_OPT_TO_FIRST) code &= ~u32(CELL_VARIANT_BIT);
    else if (options & BLD_OPT_TO_SECOND) code |= CELL_VARIANT_BIT;
    else code = (code & ~u32(CELL_VARIANT_BIT)) | (old & CELL_VARIANT_BIT);
  }
  const u32 shape = code & CELL_SHAPE_MASK;
  int kind = 0;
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
        const i32 at = x;
        if (Grid_NextInRow(&x, y, level) == CELL_EMPTY) continue;
        if (Bld_ReplaceCellClass(at, y, level, options, to, from) == 0) changed = 1;
      }
  if (!changed) return 1;
  Ewin_SetModified();
  Grid_InvalidateViews(2);
  return 0;
}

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
    if (k < 5632) target = k + 512;
    else if (k < 6144) target = k + 1536, options = BLD_OPT_TO_FIRST;
    else if (k < 12288) target = k + 512;
    else if (k < 12800) target = k - 12288, options = BLD_OPT_TO_FIRST;
    else return 1;
  } else {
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
  if (oldCode < 49152 || oldCode > 65535) return 2;
  i32 b[6];
  OrderBox(box, b);
  Msg_InfoOpen(Lng_GetText(TXT_CODE_TEXT), Lng_GetText(TXT_CODE_TITLE), 0, 0);
  int changed = 0;
  for (i32 y = b[1]; y <= b[4]; ++y) {
    wch progress[16];
    Fmt_Print(progress, 16, u" %i", y);
    Msg_InfoUpdate(progress);
    for (i32 level = b[2]; level <= b[5]; ++level)
      for (i32 x = b[0]; x <= b[3];) {
        // The empty cell is looked for in every cell, other codes only in
        // the blocks that exist.
        const i32 at = x;
        const u32 cell = oldCode == CELL_EMPTY ? Grid_GetCell(x++, y, level) : Grid_NextInRow(&x, y, level);
        if (cell == CELL_EMPTY && oldCode != CELL_EMPTY) continue;
        u32 mark;
        int train;
        const u32 code = ReadCell(at, y, level, &mark, &train);
        u32 to;
        if (exact & 1) {
          if ((code | 1) != (oldCode | 1)) continue;
          to = (newCode & ~1u) | (code & 1);
        } else {
          if (code != oldCode) continue;
          to = newCode;
        }
        if (to == code) continue;
        WriteCell(at, y, level, to, mark, train);
        changed = 1;
      }
  }
  Msg_InfoClose();
  Grid_UpdateExtent(0, 0, 0, 0);
  const i32 area[4] = {b[0], b[1], b[3], b[4]};
  Mcs_Revalidate(-1, area);
  Grid_InvalidateViews(2);
  return changed ? 0 : 1;
}

// ---------------------------------------------------------------- target check
int Blk_CheckTarget(const i32 source[6], const i32 target[6]) {
  i32 s[6], t[6];
  OrderBox(source, s);
  OrderBox(target, t);
  Msg_InfoOpen(Lng_GetText(TXT_TARGET_TITLE), Lng_GetText(TXT_TARGET_TITLE), 0, 0);
  int busy = 0;
  for (i32 y = t[1]; y <= t[4] && !busy; ++y) {
    wch progress[64];
    Fmt_Print(progress, 64, u"%s %i", Lng_GetText(TXT_TARGET_ROW), y);
    Msg_InfoUpdate(progress);
    for (i32 level = t[2]; level <= t[5] && !busy; ++level)
      for (i32 x = t[0]; x <= t[3] && !busy;) {
        const i32 at = x;
        const u32 code = Grid_NextInRow(&x, y, level);
        const int inSource = InRange(at, s[0], s[3]) && InRange(y, s[1], s[4]) && InRange(level, s[2], s[5]);
        if (!inSource && code != 0xC000 && code != 0xC001 && code != 0xC002) busy = 1;
      }
  }
  Msg_InfoClose();
  if (busy) return 1;
  // Objects standing in the target outside the source would be covered.
  if (Txt_FindInRect(t, s) == 2 || Info_TestInBox(t, s) == 2 || Logp_TestInBox(t, s) == 2) return 1;
  return 0;
}
