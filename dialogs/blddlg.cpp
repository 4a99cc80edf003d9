/*
 * Runs the build commands' dialogs: replace a class, move or enlarge a box or the layout, draw a
 * track line, scatter over an area with a weights sub-dialog, and replace picture codes or element
 * values. Most commands preset their fields from the stored build parameters, the cursor or the
 * marked box. They run a form whose apply step checks all fields together through shell/bld, and
 * on failure show it again focused on the bad field. They then store the parameters, call the
 * block operation and turn its result codes into messages. g_bldCodeList is shared with the list
 * dialogs: filled before each run and freed after.
 */
#include "dialogs/blddlg.h"
#include "shell/modreg.h"

#include "model/cellcode.h"
#include "model/grid.h"
#include "platform/lng.h"
#include "platform/heap.h"
#include "platform/print.h"
#include "render/map.h"
#include "shell/blk.h"
#include "shell/ewin.h"
#include "platform/msg.h"
#include "shell/bld.h"
#include "shell/marks.h"
#include "shell/palette.h"
#include "shell/vwin.h"
#include "render/symstr.h"

namespace {

enum : u16 {
  BLDDLG_TXT_HEADING_BOX = 20240,
  BLDDLG_TXT_HEADING_LAYOUT = 20257,
  BLDDLG_TXT_KIND_FIRST = 20260,    // 20260..20273: the 14 kinds
  BLDDLG_TXT_CELLS_FIRST = 20274,   // 20274..20276: both forms, first form, second form
  BLDDLG_TXT_RESULT_FIRST = 20277,  // 20277..20279: form kept, first form, second form
  BLDDLG_TXT_FROM = 20280,
  BLDDLG_TXT_TO = 20281,
  BLDDLG_TXT_TITLE = 20282,
  BLDDLG_TXT_NOTHING_CHANGED = 20021
};
enum : u16 { HELP_REPLACE = 41206 };
enum { MSG_NOTHING_CHANGED = 900 };

// The cells option (bits 0, 1) and the result option (bits 2, 3) as radio indexes.
int CellsIndex(u32 options) { return (options & 1) ? 1 : (options & 2) ? 2 : 0; }
// Bit 2 wins over bit 3, as bit 0 wins over bit 1 above; e.g. options 6 gives cells index 2 and
// result index 1.
int ResultIndex(u32 options) { return (options & 4) ? 1 : (options & 8) ? 2 : 0; }

// The index of the first checked button among count ids from first, or -1 when none is checked, so
// readers can keep their earlier value.
int CheckedIn(const DlgDesc* desc, int first, int count) {
  for (int i = 0; i < count; ++i)
    if (Dfw_IsChecked(desc, first + i)) return i;
  return -1;
}

}  // namespace

int Bld_CommandArea(i32 box[6]) {
  // With a shown marked box that box is the area and the result is 0; otherwise the layout's
  // extent, and 1 when Grid_GetExtent fails. Both callees take the far corner in reverse (level,
  // y, x), so box ends as low x, y, level at 0..2 and high x, y, level at 3..5.
  if (Ewin_SelectionShown(EWIN_SEL_QUERY)) {
    Ewin_GetSelectionBox(&box[0], &box[1], &box[2], &box[5], &box[4], &box[3]);
    return 0;
  }
  return Grid_GetExtent(&box[0], &box[1], &box[2], 0, &box[5], &box[4], &box[3]) ? 1 : 0;
}

int Bld_BuildReplaceDesc(DlgBuild* b, int boxShown) {
  i32 from, to;
  // The stored choice presets both kind columns and both option groups.
  const u32 options = Bld_GetReplaceChoice(&from, &to);
  Dfw_AddTitle(b, BLDDLG_TXT_TITLE, HELP_REPLACE, -1);
  Dfw_AddStatic(b, BLD_HEADING, boxShown ? BLDDLG_TXT_HEADING_BOX : BLDDLG_TXT_HEADING_LAYOUT);
  Dfw_AddStatic(b, BLD_FROM_LABEL, BLDDLG_TXT_FROM);
  Dfw_AddStatic(b, BLD_TO_LABEL, BLDDLG_TXT_TO);
  // Each kind appears twice, once in the from column and once in the to column, both with text
  // 20260 + k.
  for (int k = 0; k < BLD_KINDS; ++k) {
    Dfw_AddRadio(b, u16(BLD_FROM_FIRST + k), u16(BLDDLG_TXT_KIND_FIRST + k), k == from ? DLG_BUTTON_CHECKED : 0);
    Dfw_AddRadio(b, u16(BLD_TO_FIRST + k), u16(BLDDLG_TXT_KIND_FIRST + k), k == to ? DLG_BUTTON_CHECKED : 0);
  }
  for (int i = 0; i < 3; ++i) {
    Dfw_AddRadio(b, u16(BLD_CELLS_FIRST + i), u16(BLDDLG_TXT_CELLS_FIRST + i),
                 i == CellsIndex(options) ? DLG_BUTTON_CHECKED : 0);
    Dfw_AddRadio(b, u16(BLD_RESULT_FIRST + i), u16(BLDDLG_TXT_RESULT_FIRST + i),
                 i == ResultIndex(options) ? DLG_BUTTON_CHECKED : 0);
  }
  return Dfw_BuildEndOkCancelHelp(b);
}

void Bld_ReadReplaceDesc(const DlgDesc* desc, i32* from, i32* to, i32* options) {
  const int f = CheckedIn(desc, BLD_FROM_FIRST, BLD_KINDS), t = CheckedIn(desc, BLD_TO_FIRST, BLD_KINDS);
  const int cells = CheckedIn(desc, BLD_CELLS_FIRST, 3), result = CheckedIn(desc, BLD_RESULT_FIRST, 3);
  // An unchecked group leaves the caller's value as it was. E.g. options 6 with cells index 1 and
  // result index 0: (6 & ~3) | 1 = 5, then (5 & ~12) | 0 = 1; bits above 3 survive.
  if (f >= 0) *from = f;
  if (t >= 0) *to = t;
  if (cells >= 0) *options = (*options & ~3) | (cells == 1 ? 1 : cells == 2 ? 2 : 0);
  if (result >= 0) *options = (*options & ~12) | (result == 1 ? 4 : result == 2 ? 8 : 0);
}

int Bld_CmdReplaceClass(void) {
  // Each command here gives -1 without an active view, on a cancel, or when it does nothing.
  if (g_activeViewSlot < 0) return -1;
  static u8 bytes[600];
  DlgBuild b;
  Dfw_BuildBegin(&b, bytes, sizeof bytes);
  const int shown = Ewin_SelectionShown(EWIN_SEL_QUERY) != 0;
  if (Bld_BuildReplaceDesc(&b, shown)) return -1;
  // The run leaves the user's choices in these bytes, which Bld_ReadReplaceDesc reads back below.
  if (Dfw_RunDesc(BLD_DLG_REPLACE_CLASS, bytes) != DLG_RESULT_OK) return -1;
  i32 from, to;
  // The stored choice is the base, so a group left unchecked keeps its stored value.
  i32 options = i32(Bld_GetReplaceChoice(&from, &to));
  Bld_ReadReplaceDesc(bytes, &from, &to, &options);
  // The choice is stored before the area is fetched, so it is kept even when the layout has no
  // extent.
  Bld_SetReplaceChoice(from, to, options);
  i32 box[6];
  if (Bld_CommandArea(box)) return -1;
  // The replacement takes the to kind's code before the from kind's; a result of 1 is answered
  // with the nothing-changed warning.
  const int r = Bld_ReplaceClass(box, u32(options), Bld_ReplaceKindCode(to), Bld_ReplaceKindCode(from));
  if (r == 1) Msg_WarnId(MSG_NOTHING_CHANGED, BLDDLG_TXT_NOTHING_CHANGED);
  return r;
}

// ---------------------------------------------------------------- move and enlarge

namespace {

enum : u16 {
  BLDDLG_TXT_EMPTY_LAYOUT = 20006,
  BLDDLG_TXT_NO_CELLS = 20017,
  BLDDLG_TXT_NO_CELLS_ENLARGE = 20009,
  BLDDLG_TXT_OFFSET_RANGE = 20007,
  BLDDLG_TXT_TARGET_TAKEN = 20019,
  BLDDLG_TXT_WRITE_FAILED = 20003,
  BLDDLG_TXT_TEXTS_LEFT = 20020,
  BLDDLG_TXT_BAD_FACTORS = 20054,
  BLDDLG_TXT_TOO_LARGE = 20055,
  BLDDLG_TXT_SIZE_TITLE = 20151,
  BLDDLG_TXT_SIZE_CELLS = 20152,
  BLDDLG_TXT_MOVE_BOX_LEVELS = 20149,
  BLDDLG_TXT_MOVE_BOX = 20150,
  BLDDLG_TXT_MOVE_LAYOUT = 20140,
  BLDDLG_TXT_MOVE_ASK = 20141,
  BLDDLG_TXT_ENLARGE_BOX = 20350,
  BLDDLG_TXT_ENLARGE_LAYOUT = 20340,
  BLDDLG_TXT_ENLARGE_ASK = 20341,
  BLDDLG_TXT_MOVE_TITLE = 20142,
  BLDDLG_TXT_ENLARGE_TITLE = 20342,
  BLDDLG_TXT_LABEL_X = 20153  // x, y, level
};

// The area of a move or an enlargement: the marked box cut to the layout's
// extent, or the extent. 0; 1 the layout is empty; 2 nothing of the box is
// left; 3 a train lies partly in the box (the user was told).
int RegionArea(int box, i32 b[6]) {
  i32 e[6];
  if (Grid_GetExtent(&e[0], &e[1], &e[2], 0, &e[5], &e[4], &e[3])) return 1;
  if (!box) {
    for (int i = 0; i < 6; ++i) b[i] = e[i];
    return 0;
  }
  // The marked box is cut axis by axis: lows raised to the extent's lows, highs lowered to its
  // highs. E.g. box x 5..50 against extent 10..40 becomes 10..40; box x 45..60 becomes 45..40, low
  // above high, which gives 2.
  Ewin_GetSelectionBox(&b[0], &b[1], &b[2], &b[5], &b[4], &b[3]);
  for (int i = 0; i < 3; ++i) {
    if (b[i] < e[i]) b[i] = e[i];
    if (b[i + 3] > e[i + 3]) b[i + 3] = e[i + 3];
    if (b[i] > b[i + 3]) return 2;
  }
  // Only a result of 2 from the train check stops the command.
  return Blk_CheckTrainsInBox(b[0], b[1], b[2], 0, b[5], b[4], b[3]) == 2 ? 3 : 0;
}

}  // namespace

namespace {
// The move dialog's state: the area and its heading, the three offset texts with their printed
// ranges and size line, and the offsets ApplyMove stores once the check passes; focus names the
// field focused when the form is shown again.
struct MoveForm {
  int box;
  const i32* b;  // the area
  u16 heading;
  i32 off[3];    // the offsets read
  i32 focus;
  wch fields[3][16], title[120], ranges[3][40];
};
int BuildMove(DlgBuild* d, MoveForm* f) {
  Dfw_AddTitle(d, BLDDLG_TXT_MOVE_TITLE, f->box ? BLD_HELP_MOVE_BOX : BLD_HELP_MOVE, f->focus);
  Dfw_AddStatic(d, BLD_HEADING, f->heading);
  Dfw_AddStaticString(d, BLD_MOVE_SIZE, f->title);
  for (int i = 0; i < 3; ++i) {
    Dfw_AddStatic(d, u16(BLD_LABEL_FIRST + i), u16(BLDDLG_TXT_LABEL_X + i));
    Dfw_AddStaticString(d, u16(BLD_MOVE_RANGE_FIRST + i), f->ranges[i]);
    Dfw_AddEdit(d, u16(BLD_FIELD_FIRST + i), f->fields[i], 16, DLG_EDIT_TRIM, 0, 0);
  }
  return Dfw_BuildEndOkCancelHelp(d);
}
// The offsets are checked together against the area (shell/bld).
int ApplyMove(MoveForm* f) {
  // On failure bad names the offending field (0 for x) and the form comes back focused there; a
  // bad number gets the not-a-number text, anything else the offset range text.
  const wch* const texts[3] = {f->fields[0], f->fields[1], f->fields[2]};
  int bad = 0;
  const int r = Bld_CheckMoveFields(texts, f->b, f->off, &bad);
  if (r == 0) return DFW_FORM_STORED;
  Msg_ErrorId(u32(r), r == BLD_MSG_MOVE_BAD_NUMBER ? u32(MSG_TEXT_NOT_A_NUMBER) : u32(BLDDLG_TXT_OFFSET_RANGE));
  return Dfw_FormAgain(&f->focus, BLD_FIELD_FIRST + bad);
}
const DfwForm<MoveForm> kMoveForm = {BLD_DLG_MOVE, nullptr, BuildMove, nullptr, ApplyMove, nullptr, nullptr};
}  // namespace

int Bld_CmdMove(int box) {
  if (g_activeViewSlot < 0) return -1;
  i32 b[6];
  const int area = RegionArea(box, b);
  if (area == 1) return Msg_ErrorId(BLD_MSG_MOVE_EMPTY_LAYOUT, BLDDLG_TXT_EMPTY_LAYOUT), -1;
  if (area == 2) return Msg_WarnId(BLD_MSG_MOVE_NO_CELLS, BLDDLG_TXT_NO_CELLS), -1;
  if (area == 3) return -1;
  const MapView& v = g_mapViews[g_activeViewSlot];
  MoveForm form{};
  form.box = box;
  form.b = b;
  form.focus = BLD_FIELD_FIRST;
  // The offsets keep the moved box inside x and y 0..32767 and levels -4..0. E.g. box x 10..20
  // allows x offsets -10..32747; a box on levels -2..0 allows level offsets -2..0.
  const i32 lo[3] = {-b[0], -b[1], -4 - b[2]}, hi[3] = {32767 - b[3], 32767 - b[4], -b[5]};
  // The preset moves the box's low corner onto the cursor; a preset outside its range falls back
  // to 0.
  const i32 preset[3] = {v.cursorX - b[0], v.cursorY - b[1], v.level - b[2]};
  for (int f = 0; f < 3; ++f) {
    const i32 value = preset[f] >= lo[f] && preset[f] <= hi[f] ? preset[f] : 0;
    // X and y are padded to six places and the level offset carries its sign, as do the printed
    // ranges.
    Fmt_Print(form.fields[f], 16, f < 2 ? u"%6i" : u"%+i", value);
    Fmt_Print(form.ranges[f], 40, f < 2 ? u"%6i..%i" : u"%+i..%+i", lo[f], hi[f]);
  }
  // E.g. a box x 10..20, y 5..9 on one level reads 11 x 5 x 1 between the two texts.
  Fmt_Print(form.title, 120, u"%s %i x %i x %i %s", Lng_GetText(BLDDLG_TXT_SIZE_TITLE), b[3] - b[0] + 1, b[4] - b[1] + 1,
            b[5] - b[2] + 1, Lng_GetText(BLDDLG_TXT_SIZE_CELLS));
  // The heading with levels is chosen when the box spans more than one level.
  form.heading = !box ? BLDDLG_TXT_MOVE_LAYOUT : b[5] > b[2] ? BLDDLG_TXT_MOVE_BOX_LEVELS : BLDDLG_TXT_MOVE_BOX;
  if (Dfw_RunForm(&kMoveForm, &form) != DFW_FORM_STORED) return -1;
  const i32* off = form.off;
  // All three offsets 0 leave nothing to move.
  if (off[0] == 0 && off[1] == 0 && off[2] == 0) return -1;
  const i32 target[6] = {b[0] + off[0], b[1] + off[1], b[2] + off[2], b[3] + off[0], b[4] + off[1], b[5] + off[2]};
  // Only a marked box is checked against its target cells.
  if (box && Blk_CheckTarget(b, target)) return Msg_ErrorId(BLD_MSG_MOVE_TARGET_TAKEN, BLDDLG_TXT_TARGET_TAKEN), -1;
  // Only the answer 3 goes on.
  if (Msg_Ask(BLD_MSG_MOVE_ASK, Lng_GetText(BLDDLG_TXT_MOVE_ASK), 0) != 3) return -1;
  // The block operation takes the low corner, then the offsets and the high corner, each as level,
  // y, x.
  const int r = Blk_MoveBox(b[0], b[1], b[2], off[2], off[1], off[0], b[5], b[4], b[3]);
  if (r == 1) return Msg_ErrorId(BLD_MSG_MOVE_WRITE_FAILED, BLDDLG_TXT_WRITE_FAILED), r;
  const MapView& now = g_mapViews[g_activeViewSlot];
  // The view is recentred on the cursor shifted by the offsets and clamped into the grid, unless a
  // moved box already has the cursor on the target's low x and y. A write failure returns before
  // this; a texts-left result is warned after it.
  if (!(box && now.cursorX == target[0] && now.cursorY == target[1])) {
    auto clamp = [](i32 p, i32 lo, i32 hi) { return p < lo ? lo : p > hi ? hi : p; };
    Ewin_CentreOnCell(g_activeViewSlot, clamp(now.cursorX + off[0], 0, 32767), clamp(now.cursorY + off[1], 0, 32767),
                      clamp(now.level + off[2], -4, 0));
  }
  if (r == 2) Msg_WarnId(BLD_MSG_MOVE_TEXTS_LEFT, BLDDLG_TXT_TEXTS_LEFT);
  return r;
}

namespace {
// The enlarge dialog's state; k holds the factors as ApplyEnlarge stores them: k[0] over k[1] for
// x, k[2] over k[3] for y.
struct EnlargeForm {
  int box;
  i32 k[4];  // the factors read
  i32 focus;
  wch fields[4][16];
};
int BuildEnlarge(DlgBuild* d, EnlargeForm* f) {
  Dfw_AddTitle(d, BLDDLG_TXT_ENLARGE_TITLE, f->box ? BLD_HELP_ENLARGE_BOX : BLD_HELP_ENLARGE, f->focus);
  Dfw_AddStatic(d, BLD_HEADING, f->box ? BLDDLG_TXT_ENLARGE_BOX : BLDDLG_TXT_ENLARGE_LAYOUT);
  // Only two labels are added, for the x and the y pair of fields.
  Dfw_AddStatic(d, BLD_LABEL_FIRST, BLDDLG_TXT_LABEL_X);
  Dfw_AddStatic(d, BLD_LABEL_FIRST + 1, BLDDLG_TXT_LABEL_X + 1);
  for (int i = 0; i < 4; ++i) Dfw_AddEdit(d, u16(BLD_FIELD_FIRST + i), f->fields[i], 16, DLG_EDIT_TRIM, 0, 0);
  return Dfw_BuildEndOkCancelHelp(d);
}
int ApplyEnlarge(EnlargeForm* f) {
  const wch* const texts[4] = {f->fields[0], f->fields[1], f->fields[2], f->fields[3]};
  int bad = 0;
  // Any bad factor gets the one bad-factors message, with focus on the field the check named.
  if (Bld_CheckEnlargeFields(texts, f->k, &bad) == 0) return DFW_FORM_STORED;
  Msg_ErrorId(BLD_MSG_BAD_FACTORS, BLDDLG_TXT_BAD_FACTORS);
  return Dfw_FormAgain(&f->focus, BLD_FIELD_FIRST + bad);
}
const DfwForm<EnlargeForm> kEnlargeForm = {BLD_DLG_ENLARGE, nullptr, BuildEnlarge, nullptr, ApplyEnlarge, nullptr, nullptr};
}  // namespace

int Bld_CmdEnlarge(int box) {
  if (g_activeViewSlot < 0) return -1;
  i32 b[6];
  const int area = RegionArea(box, b);
  if (area == 1) return Msg_ErrorId(BLD_MSG_ENLARGE_EMPTY_LAYOUT, BLDDLG_TXT_EMPTY_LAYOUT), -1;
  if (area == 2) return Msg_WarnId(BLD_MSG_ENLARGE_NO_CELLS, BLDDLG_TXT_NO_CELLS_ENLARGE), -1;
  if (area == 3) return -1;
  BuildParams params;
  Bld_GetBuildParams(&params);
  EnlargeForm form{};
  form.box = box;
  form.focus = BLD_FIELD_FIRST;
  // The fields start from the stored factors.
  for (int f = 0; f < 4; ++f) Fmt_Print(form.fields[f], 16, u"%i", params.enlarge[f]);
  if (Dfw_RunForm(&kEnlargeForm, &form) != DFW_FORM_STORED) return -1;
  const i32* k = form.k;
  for (int f = 0; f < 4; ++f) params.enlarge[f] = k[f];
  // The factors are stored straight after the dialog, before the size check and the question.
  Bld_SetBuildParams(&params);
  // The far corner under the factors, computed in 64 bits: e.g. x 100..199 with 3 over 2 gives 100
  // + 99 * 3 / 2 = 248.
  const i64 farX = b[0] + i64(b[3] - b[0]) * k[0] / k[1], farY = b[1] + i64(b[4] - b[1]) * k[2] / k[3];
  // Beyond 32767 on either axis the too-large message is shown; within range, a marked box is
  // checked against its grown cells, which keep its levels.
  if (farX >= 32768 || farY >= 32768) {
    Msg_ErrorId(BLD_MSG_TOO_LARGE, BLDDLG_TXT_TOO_LARGE);
  } else if (box) {
    const i32 grown[6] = {b[0], b[1], b[2], i32(farX), i32(farY), b[5]};
    if (Blk_CheckTarget(b, grown)) return Msg_ErrorId(BLD_MSG_ENLARGE_TARGET_TAKEN, BLDDLG_TXT_TARGET_TAKEN), -1;
  }
  if (Msg_Ask(BLD_MSG_ENLARGE_ASK, Lng_GetText(BLDDLG_TXT_ENLARGE_ASK), 0) != 3) return -1;
  // The block operation takes each ratio as divisor over multiplier.
  const int r = Blk_EnlargeBox(b[0], b[1], b[2], k[3], k[2], k[1], k[0], b[5], b[4], b[3]);
  // Results 1 to 4 each get a message; any other result is returned without one.
  switch (r) {
    case 1:
      Msg_ErrorId(BLD_MSG_ENLARGE_WRITE_FAILED, BLDDLG_TXT_WRITE_FAILED);
      break;
    case 2:
      Msg_WarnId(BLD_MSG_ENLARGE_TEXTS_LEFT, BLDDLG_TXT_TEXTS_LEFT);
      break;
    case 3:
      Msg_ErrorId(BLD_MSG_TOO_LARGE, BLDDLG_TXT_TOO_LARGE);
      break;
    case 4:
      Msg_ErrorId(BLD_MSG_BAD_FACTORS, BLDDLG_TXT_BAD_FACTORS);
      break;
    default: break;
  }
  return r;
}

// ---------------------------------------------------------------- track line

namespace {
enum : u16 {
  BLDDLG_TXT_LINE_TITLE = 20100,
  BLDDLG_TXT_LINE_LABEL_FIRST = 20101,  // 20101..20106: start x, start y, end x, end y, level, width
  BLDDLG_TXT_LINE_CONTINUE = 20107,
  BLDDLG_TXT_LINE_TYPE_FIRST = 20160,   // 20160..20184: the 25 line types in radio order
  BLDDLG_TXT_LINE_COORD = 20001,
  BLDDLG_TXT_LINE_WIDTH = 20002,
  BLDDLG_TXT_LINE_LEVEL = 20008,
  BLDDLG_TXT_LINE_SKIPPED = 20004,
  BLDDLG_TXT_LINE_POINT = 20005
};
}  // namespace

namespace {
// The track line dialog's state. The line is drawn inside ApplyLine, so drawn holds the result
// when the form is stored; params are the build parameters read at the start and stored again
// there.
struct LineForm {
  BuildParams params;
  i32 type, flag;  // the line type (1..) and whether it goes on from the last line
  i32 drawn;       // Bld_DrawLine's result
  int bad;         // the field the check named last (0 none)
  i32 focus;
  wch fields[6][16];
};
int BuildLine(DlgBuild* d, LineForm* f) {
  Dfw_AddTitle(d, BLDDLG_TXT_LINE_TITLE, BLD_HELP_LINE, f->focus);
  for (int i = 0; i < 6; ++i) {
    Dfw_AddStatic(d, u16(BLD_LABEL_FIRST + i), u16(BLDDLG_TXT_LINE_LABEL_FIRST + i));
    Dfw_AddEdit(d, u16(BLD_FIELD_FIRST + i), f->fields[i], 16, DLG_EDIT_TRIM, 0, 0);
  }
  Dfw_AddCheck(d, BLD_LINE_CONTINUE, BLDDLG_TXT_LINE_CONTINUE, f->flag ? DLG_BUTTON_CHECKED : 0);
  // Radio t stands for line type t + 1, so type 1 is the first radio.
  for (int t = 0; t < BLD_LINE_TYPES; ++t)
    Dfw_AddRadio(d, u16(BLD_LINE_TYPE_FIRST + t), u16(BLDDLG_TXT_LINE_TYPE_FIRST + t), t + 1 == f->type ? DLG_BUTTON_CHECKED : 0);
  return Dfw_BuildEndOkCancelHelp(d);
}
void ReadLine(const DlgDesc* desc, LineForm* f) {
  // Reads back the continue check and, when one is checked, the line type radio.
  f->flag = Dfw_IsChecked(desc, BLD_LINE_CONTINUE);
  const int checked = CheckedIn(desc, BLD_LINE_TYPE_FIRST, BLD_LINE_TYPES);
  if (checked >= 0) f->type = checked + 1;
}
// The fields are checked together (shell/bld); a line that meets a point
// it may not cross is refused and shown again.
int ApplyLine(LineForm* f) {
  const wch* const texts[6] = {f->fields[0], f->fields[1], f->fields[2], f->fields[3], f->fields[4], f->fields[5]};
  i32 in[6];
  const int r = Bld_CheckLineFields(texts, in, &f->bad);
  if (r) {
    // Check numbers 901, 902 and 918 pick their own texts; any other failure is reported with the
    // width text.
    const u16 text = r == 901   ? u16(MSG_TEXT_NOT_A_NUMBER)
                     : r == 902 ? u16(BLDDLG_TXT_LINE_COORD)
                     : r == 918 ? u16(BLDDLG_TXT_LINE_LEVEL)
                                : u16(BLDDLG_TXT_LINE_WIDTH);
    Msg_ErrorId(u32(r), text);
    return Dfw_FormAgain(&f->focus, BLD_FIELD_FIRST + f->bad);
  }
  // Width, type and continue flag are stored before drawing, so they are kept even when the line
  // is refused.
  f->params.lineWidth = in[5];
  f->params.lineType = f->type;
  f->params.lineContinue = f->flag;
  Bld_SetBuildParams(&f->params);
  i32 lastX, lastY;
  Bld_GetLastLineEnd(&lastX, &lastY);
  // A line that goes on from the last one starts one cell after their
  // joint, which is drawn already.
  if (f->flag && in[0] == lastX && in[1] == lastY) {
    // Each axis steps one cell toward the end. E.g. last end (10, 5), start (10, 5), end (14, 5):
    // the start becomes (11, 5).
    in[0] += in[2] > in[0] ? 1 : in[2] < in[0] ? -1 : 0;
    in[1] += in[3] > in[1] ? 1 : in[3] < in[1] ? -1 : 0;
  }
  f->drawn = Bld_DrawLine(in[0], in[1], in[2], in[3], in[4], Bld_LineTypeCode(f->type), in[5]);
  // With continue on, this end becomes the next line's start, also when the draw is refused below.
  if (f->flag) Bld_SetLastLineEnd(in[2], in[3]);
  // A result of 2 refuses the line and shows the form again, focused on the field the check named
  // last.
  if (f->drawn == 2) {
    Msg_ErrorId(BLD_MSG_LINE_POINT, BLDDLG_TXT_LINE_POINT);
    return Dfw_FormAgain(&f->focus, BLD_FIELD_FIRST + f->bad);
  }
  // A result of 3 reports a write failure and, like 1, a skipped-part warning; the form is still
  // stored.
  if (f->drawn == 3) Msg_ErrorId(BLD_MSG_LINE_WRITE_FAILED, BLDDLG_TXT_WRITE_FAILED);
  if (f->drawn == 1 || f->drawn == 3) Msg_WarnId(BLD_MSG_LINE_SKIPPED, BLDDLG_TXT_LINE_SKIPPED);
  return DFW_FORM_STORED;
}
const DfwForm<LineForm> kLineForm = {BLD_DLG_LINE, nullptr, BuildLine, ReadLine, ApplyLine, nullptr, nullptr};
}  // namespace

int Bld_CmdTrackLine(void) {
  if (g_activeViewSlot < 0) return -1;
  const MapView& v = g_mapViews[g_activeViewSlot];
  LineForm form{};
  Bld_GetBuildParams(&form.params);
  i32 sx, sy;
  Bld_GetLastLineEnd(&sx, &sy);
  // No last end (either coordinate -1) falls back to mark 0's position.
  if (sx == -1 || sy == -1) Ewin_GetMark(0, &sx, &sy, nullptr, nullptr, nullptr);
  const i32 start[6] = {sx, sy, v.cursorX, v.cursorY, v.level, form.params.lineWidth};
  // Coordinates take five places, the level its sign, the width plain digits.
  for (int f = 0; f < 6; ++f) Fmt_Print(form.fields[f], 16, f < 4 ? u"%5i" : f == 4 ? u"%+i" : u"%i", start[f]);
  form.type = form.params.lineType;
  form.flag = form.params.lineContinue;
  form.focus = BLD_FIELD_FIRST;
  // The draw's result, or -1 when the form is cancelled.
  return Dfw_RunForm(&kLineForm, &form) == DFW_FORM_STORED ? form.drawn : -1;
}

// ---------------------------------------------------------------- area scatter

namespace {
enum : u16 {
  BLDDLG_TXT_AREA_SMALL = 20010,
  BLDDLG_TXT_AREA_AMOUNT = 20011,
  BLDDLG_TXT_AREA_BOUNDS = 20012,
  BLDDLG_TXT_WEIGHT_HIGH = 20013,
  BLDDLG_TXT_WEIGHTS_ZERO = 20014,
  BLDDLG_TXT_PATCH_WIDTH = 20015,
  BLDDLG_TXT_PATCH_HEIGHT = 20016,
  BLDDLG_TXT_AREA_TITLE = 20190,
  BLDDLG_TXT_AREA_HEADING = 20191,
  BLDDLG_TXT_AREA_CHOICE_FIRST = 20192,  // 20192..20201: the ten extent choices
  BLDDLG_TXT_AREA_LABEL_FIRST = 20202,   // 20202..20206: from x, from y, to x, to y, patches
  BLDDLG_TXT_AREA_WEIGHTS = 20207,
  BLDDLG_TXT_WEIGHTS_TITLE = 20210,
  BLDDLG_TXT_WEIGHTS_HEADING = 20211,
  BLDDLG_TXT_WEIGHTS_LABEL_FIRST = 20212  // 20212..20218: families a..e, patch width, height
};
enum : u16 { BLDDLG_HELP_AREA = 41202, BLDDLG_HELP_WEIGHTS = 41204, BLDDLG_HELP_PICTURE_CODE = 41205, BLDDLG_HELP_ELEMENT_VALUE = 41207 };

// Check numbers 911 and 914 take the not-a-number text, 912 and 913 their own texts, any other
// number the amount text.
u16 AreaMessageText(int number) {
  switch (number) {
    case 911:
    case 914: return MSG_TEXT_NOT_A_NUMBER;
    case 912: return BLDDLG_TXT_LINE_COORD;
    case 913: return BLDDLG_TXT_AREA_SMALL;
    default: return BLDDLG_TXT_AREA_AMOUNT;
  }
}

// 921 to 924 take their own texts; any other weights check number takes the patch height text.
u16 WeightMessageText(int number) {
  switch (number) {
    case 921: return MSG_TEXT_NOT_A_NUMBER;
    case 922: return BLDDLG_TXT_WEIGHT_HIGH;
    case 923: return BLDDLG_TXT_WEIGHTS_ZERO;
    case 924: return BLDDLG_TXT_PATCH_WIDTH;
    default: return BLDDLG_TXT_PATCH_HEIGHT;
  }
}
}  // namespace

int Bld_AreaFieldsUsed(i32 choice) {
  // Choice 1 uses neither the amount nor the area fields, choices 2 to 9 the amount only, choice
  // 10 both.
  return (choice != 1 ? BLD_AREA_USES_AMOUNT : 0) | (choice == 10 ? BLD_AREA_USES_AREA : 0);
}

namespace {
// Seven fields of eight units: five family weights, then patch width and patch height.
struct WeightsForm {
  i32 focus;
  wch fields[7][8];
};
int BldDlg_BuildWeights(DlgBuild* d, WeightsForm* f) {
  Dfw_AddTitle(d, BLDDLG_TXT_WEIGHTS_TITLE, BLDDLG_HELP_WEIGHTS, f->focus);
  Dfw_AddStatic(d, BLD_HEADING, BLDDLG_TXT_WEIGHTS_HEADING);
  for (int i = 0; i < 7; ++i) {
    Dfw_AddStatic(d, u16(BLD_LABEL_FIRST + i), u16(BLDDLG_TXT_WEIGHTS_LABEL_FIRST + i));
    Dfw_AddEdit(d, u16(BLD_WEIGHTS_FIELD_FIRST + i), f->fields[i], 8, DLG_EDIT_TRIM, 0, 0);
  }
  return Dfw_BuildEndOkCancelHelp(d);
}
// The seven values are checked together (shell/bld) and stored as build
// parameters.
int BldDlg_ApplyWeights(WeightsForm* f) {
  const wch* const texts[7] = {f->fields[0], f->fields[1], f->fields[2], f->fields[3],
                               f->fields[4], f->fields[5], f->fields[6]};
  i32 in[7];
  int bad = 0;
  if (const int r = Bld_CheckWeightFields(texts, in, &bad)) {
    Msg_ErrorId(u32(r), WeightMessageText(r));
    return Dfw_FormAgain(&f->focus, BLD_WEIGHTS_FIELD_FIRST + bad);
  }
  BuildParams params;
  // The parameters are read fresh, so only the weights and the patch size change.
  Bld_GetBuildParams(&params);
  for (int i = 0; i < 5; ++i) params.weights[i] = in[i];
  params.patchWidth = in[5];
  params.patchHeight = in[6];
  Bld_SetBuildParams(&params);
  return DFW_FORM_STORED;
}
const DfwForm<WeightsForm> kBldDlgWeightsForm = {BLD_DLG_WEIGHTS, nullptr, BldDlg_BuildWeights, nullptr, BldDlg_ApplyWeights, nullptr, nullptr};

// The scatter dialog's state: choice is 1..10 in radio order, area holds from x, from y, to x, to
// y, and amount the count the check gives back.
struct AreaForm {
  BuildParams params;
  i32 choice, area[4], amount;
  int bad;  // the field the check named last (-1 none)
  i32 focus;
  wch fields[5][16];
};
int BuildArea(DlgBuild* d, AreaForm* f) {
  Dfw_AddTitle(d, BLDDLG_TXT_AREA_TITLE, BLDDLG_HELP_AREA, f->focus);
  Dfw_AddStatic(d, BLD_HEADING, BLDDLG_TXT_AREA_HEADING);
  // Radio c stands for choice c + 1.
  for (int c = 0; c < 10; ++c)
    Dfw_AddRadio(d, u16(BLD_AREA_CHOICE_FIRST + c), u16(BLDDLG_TXT_AREA_CHOICE_FIRST + c),
                 c + 1 == f->choice ? DLG_BUTTON_CHECKED : 0);
  for (int i = 0; i < 5; ++i) {
    Dfw_AddStatic(d, u16(BLD_LABEL_FIRST + i), u16(BLDDLG_TXT_AREA_LABEL_FIRST + i));
    Dfw_AddEdit(d, u16(BLD_AREA_FIELD_FIRST + i), f->fields[i], 16, DLG_EDIT_TRIM, 0, 0);
  }
  Dfw_AddCaption(d, BLD_AREA_WEIGHTS_BUTTON, BLDDLG_TXT_AREA_WEIGHTS, 0);
  return Dfw_BuildEndOkCancelHelp(d);
}
void ReadArea(const DlgDesc* desc, AreaForm* f) {
  const int checked = CheckedIn(desc, BLD_AREA_CHOICE_FIRST, 10);
  if (checked >= 0) f->choice = checked + 1;
}
// The area of the choice, then the fields checked together (shell/bld).
int ApplyArea(AreaForm* f) {
  // The weights dialog may have changed the patch size.
  Bld_GetBuildParams(&f->params);
  // Choice 9 takes the marked box's low and high x and y; choices 2 to 8 take Bld_AreaOfChoice's
  // area; choices 1 and 10 leave area as it stands for the check.
  if (f->choice == 9) {
    // The marked box is the area: the user sees what is covered.
    if (!Ewin_SelectionShown(EWIN_SEL_QUERY)) Ewin_SelectionShown(EWIN_SEL_SHOW);
    i32 box[6];
    Ewin_GetSelectionBox(&box[0], &box[1], &box[2], &box[5], &box[4], &box[3]);
    f->area[0] = box[0], f->area[1] = box[1], f->area[2] = box[3], f->area[3] = box[4];
  } else if (f->choice >= 2 && f->choice <= 8) {
    Bld_AreaOfChoice(f->choice, f->area);
  }
  const wch* const texts[5] = {f->fields[0], f->fields[1], f->fields[2], f->fields[3], f->fields[4]};
  // The fields are checked against the current patch size; a bad of -1 shows the form again
  // without a field to focus.
  const int r = Bld_CheckAreaFields(texts, f->choice, f->params.patchWidth, f->params.patchHeight, f->area, &f->amount,
                                    &f->bad);
  if (r == 0) return DFW_FORM_STORED;
  Msg_ErrorId(u32(r), AreaMessageText(r));
  return Dfw_FormAgain(&f->focus, f->bad >= 0 ? BLD_AREA_FIELD_FIRST + f->bad : -1);
}
const DfwForm<AreaForm> kAreaForm = {BLD_DLG_AREA, nullptr, BuildArea, ReadArea, ApplyArea, nullptr, nullptr};
}  // namespace

int Bld_WeightsDialog(void) {
  BuildParams params;
  Bld_GetBuildParams(&params);
  WeightsForm form{};
  form.focus = BLD_WEIGHTS_FIELD_FIRST;
  const i32 start[7] = {params.weights[0], params.weights[1], params.weights[2], params.weights[3],
                        params.weights[4], params.patchWidth, params.patchHeight};
  // Weights are padded to two places, the patch size printed plain.
  for (int f = 0; f < 7; ++f) Fmt_Print(form.fields[f], 8, f < 5 ? u"%2u" : u"%u", u32(start[f]));
  return Dfw_RunForm(&kBldDlgWeightsForm, &form) == DFW_FORM_STORED ? DLG_RESULT_OK : DLG_RESULT_CANCEL;
}

int Bld_CmdArea(void) {
  if (g_activeViewSlot < 0) return -1;
  AreaForm form{};
  Bld_GetBuildParams(&form.params);
  // The fields start from the stored area and amount.
  for (int f = 0; f < 4; ++f) Fmt_Print(form.fields[f], 16, u"%5u", u32(form.params.area[f]));
  Fmt_Print(form.fields[4], 16, u"%4u", u32(form.params.amount));
  form.choice = form.params.extent;
  // Amount is 1 before the check.
  form.amount = 1;
  form.focus = BLD_AREA_FIELD_FIRST;
  if (Dfw_RunForm(&kAreaForm, &form) != DFW_FORM_STORED) return -1;
  BuildParams& params = form.params;
  const i32 choice = form.choice;
  i32* area = form.area;
  i32 amount = form.amount;
  params.extent = choice;
  // The area is stored only for choice 10 and the amount only from choice 2 up, so other choices
  // keep the stored ones.
  if (choice == 10)
    for (int f = 0; f < 4; ++f) params.area[f] = area[f];
  if (choice >= 2) params.amount = amount;
  Bld_SetBuildParams(&params);
  // Choice 1 scatters once over a patch at the cursor, of the stored patch size.
  if (choice == 1) {
    const MapView& v = g_mapViews[g_activeViewSlot];
    Bld_CursorPatch(v.cursorX, v.cursorY, params.patchWidth, params.patchHeight, area);
    amount = 1;
  }
  // The scatter takes from x, from y, to x, the weights, height before width, the amount, and to y
  // last.
  const int r = Bld_ScatterArea(area[0], area[1], area[2], params.weights, params.patchHeight, params.patchWidth,
                                amount, area[3]);
  if (r == 1) Msg_ErrorId(BLD_MSG_AREA_WRITE_FAILED, BLDDLG_TXT_WRITE_FAILED);
  if (r == 3) Msg_ErrorId(BLD_MSG_AREA_BOUNDS, BLDDLG_TXT_AREA_BOUNDS);
  return r;
}

// ---------------------------------------------------------------- picture codes and element values

BldCodeList g_bldCodeList;

namespace {
enum : u16 {
  BLDDLG_TXT_CODE_HEADING_BOX = 20410,
  BLDDLG_TXT_CODE_HEADING_LAYOUT = 20411,
  BLDDLG_TXT_CODE_TITLE = 20412,
  BLDDLG_TXT_VALUE_TITLE = 20413,
  BLDDLG_TXT_IN_AREA = 20414,
  BLDDLG_TXT_VALUE_LABEL_FIRST = 20415,  // 20415..20419: all directions, this direction, exact, all options, these options
  BLDDLG_TXT_VALUE_OPTION_FIRST = 20420  // 20420..20423: the option checks
};
enum { MSG_CODE_UNCHANGED = 553, MSG_VALUE_UNCHANGED = 566 };
// The four option checks take bits 1, 2, 8 and 4 in that order: the third check sets bit 8, the
// fourth bit 4.
const u32 kOptionBits[4] = {1, 2, 8, 4};

// The items of the entries into g_bldCodeList (the numbers: the code, or the
// value); 1 without memory.
int BldDlg_FillCodeList(const u32* entries, i32 count, int values) {
  // At least one item is allocated, so an empty list still gets memory; each item is
  // BLD_CODE_ITEM_UNITS two-byte units. Value lists show each entry's high half, code lists its
  // low half.
  g_bldCodeList.items = static_cast<wch*>(Heap_Alloc(u32(count > 0 ? count : 1) * BLD_CODE_ITEM_UNITS * 2));
  if (!g_bldCodeList.items) return 1;
  for (i32 i = 0; i < count; ++i)
    Bld_CodeItem(g_bldCodeList.items + i * BLD_CODE_ITEM_UNITS, entries[i],
                 values ? entries[i] >> 16 : entries[i] & 0xFFFF);
  g_bldCodeList.count = count;
  return 0;
}

void FreeCodeList(void) {
  Heap_Free(g_bldCodeList.items);
  // Back to no items, count 0, chosen 0, so no freed pointer is left in the list.
  g_bldCodeList = BldCodeList{nullptr, 0, 0};
}

// The cursor cell as a box, or the command's area for the area button.
int ReplaceArea(int result, i32 box[6]) {
  const MapView& v = g_mapViews[g_activeViewSlot];
  // Any end but the area button takes the cursor cell as a one-cell box and gives 0; the area
  // button takes the command's area and can give 1.
  if (result != BLD_IN_AREA) {
    box[0] = box[3] = v.cursorX;
    box[1] = box[4] = v.cursorY;
    box[2] = box[5] = v.level;
    return 0;
  }
  return Bld_CommandArea(box);
}
}  // namespace

void Bld_CodeItem(wch* item, u32 entry, u32 number) {
  const u32 code = entry & 0xFFFF;
  // Six units come first: unit 1 holds the code, unit 3 the entry's high half, unit 5 a blank
  // symbol; the number follows as decimal text.
  item[0] = 5;
  item[1] = wch(code);
  item[2] = 0;
  item[3] = wch(entry >> 16);
  item[4] = 1;
  item[5] = SYM_BLANK;
  Fmt_Print(item + 6, BLD_CODE_ITEM_UNITS - 6, u"%u", number);
}

i32 Bld_FindEntry(const u32* entries, i32 count, u32 want, u32 mask) {
  // The first entry equal to want under mask; with no match 0, so the first item is preselected
  // rather than none.
  for (i32 i = 0; i < count; ++i)
    if ((entries[i] & mask) == (want & mask)) return i;
  return 0;
}

int Bld_CmdPictureCode(void) {
  if (g_activeViewSlot < 0) return -1;
  const MapView& v = g_mapViews[g_activeViewSlot];
  if (v.cursorX < 0 || v.cursorY < 0) return -1;
  const u32 source = Bld_CellCode(v.cursorX, v.cursorY, v.level);
  // Only cell codes from 49152 to 65535 take this command.
  if (source < 49152 || source > 65535) return -1;
  BuildParams params;
  Bld_GetBuildParams(&params);
  // A stored target of 49152 is replaced by the cursor cell's code.
  if (params.pictureTarget == 49152) params.pictureTarget = source;
  u32* entries = static_cast<u32*>(Heap_Alloc(BLD_CODES_MAX * sizeof(u32)));
  if (!entries) return -1;
  // Palette codes fill at most BLD_CODES_MAX entries; a full list is traced.
  const i32 count = Ewin_ListPaletteCodes(entries, BLD_CODES_MAX);
  if (count >= BLD_CODES_MAX) Msg_Trace(u"DIALK.IEE.Ueberlauf?");
  int r = -1;
  if (BldDlg_FillCodeList(entries, count, 0) == 0) {
    // The stored target is preselected by its low 16 bits.
    g_bldCodeList.chosen = Bld_FindEntry(entries, count, params.pictureTarget, 0xFFFF);
    static u8 bytes[200];
    DlgBuild d;
    Dfw_BuildBegin(&d, bytes, sizeof bytes);
    Dfw_AddTitle(&d, BLDDLG_TXT_CODE_TITLE, BLDDLG_HELP_PICTURE_CODE, DLG_ID_LIST);
    Dfw_AddStatic(&d, BLD_HEADING, Ewin_SelectionShown(EWIN_SEL_QUERY) ? BLDDLG_TXT_CODE_HEADING_BOX : BLDDLG_TXT_CODE_HEADING_LAYOUT);
    Dfw_AddCaption(&d, BLD_IN_AREA, BLDDLG_TXT_IN_AREA, 0);
    // A descriptor that fails to build counts as a cancel.
    const int end = Dfw_BuildEndOkCancelHelp(&d) ? DLG_RESULT_CANCEL : Dfw_RunDesc(BLD_DLG_PICTURE_CODE, bytes);
    i32 box[6];
    // Both OK and the area button replace: OK at the cursor cell, the area button over the marked
    // box or the layout; an empty list replaces nothing.
    if ((end == DLG_RESULT_OK || end == BLD_IN_AREA) && count > 0 && ReplaceArea(end, box) == 0) {
      // A chosen index outside the list falls back to the first entry.
      const i32 n = g_bldCodeList.chosen >= 0 && g_bldCodeList.chosen < count ? g_bldCodeList.chosen : 0;
      params.pictureTarget = entries[n] & 0xFFFF;
      Bld_SetBuildParams(&params);
      // r stays -1 unless the replacement runs; its 1 is answered with the nothing-changed
      // warning.
      r = Bld_ReplaceCode(box, 0, params.pictureTarget, source);
      if (r == 1) Msg_WarnId(MSG_CODE_UNCHANGED, BLDDLG_TXT_NOTHING_CHANGED);
    }
  }
  // The list and the entries are freed whether or not the dialog ran.
  FreeCodeList();
  Heap_Free(entries);
  return r;
}

int Bld_CmdElementValue(void) {
  if (g_activeViewSlot < 0) return -1;
  const MapView& v = g_mapViews[g_activeViewSlot];
  if (v.cursorX < 0 || v.cursorY < 0) return -1;
  const u32 code = Bld_CellCode(v.cursorX, v.cursorY, v.level);
  u32 low, high;
  const int kind = Bld_ValueKindOf(code, &low, &high);
  if (kind < 0) return -1;
  const u32 current = Bld_ValueAt(kind, v.cursorX, v.cursorY, v.level);
  BuildParams params;
  Bld_GetBuildParams(&params);
  u32 rlow, rhigh;
  // The stored code and value are kept only for a cell with the same code apart from shape and the
  // same value kind; otherwise the cell's code and current value become the preset.
  if (Cell_WithoutShape(params.valueCode) != Cell_WithoutShape(code) ||
      Bld_ValueKindOf(params.valueCode, &rlow, &rhigh) != kind) {
    params.valueCode = code;
    params.value = current;
  }
  // One entry per value from low to high, capped at BLD_VALUES_MAX, with a longer range traced.
  // E.g. low 3, high 5 gives three entries, 3, 4 and 5 in the high half, each with the stored
  // code's low 16 bits.
  const u32 values = high - low + 1, most = BLD_VALUES_MAX;
  const i32 count = i32(values < most ? values : most);
  if (values > most) Msg_Trace(u"DIALK.IEB.Ueberlauf?");
  u32* entries = static_cast<u32*>(Heap_Alloc(u32(count) * sizeof(u32)));
  if (!entries) return -1;
  for (i32 i = 0; i < count; ++i) entries[i] = (low + u32(i)) << 16 | (params.valueCode & 0xFFFF);
  int r = -1;
  if (BldDlg_FillCodeList(entries, count, 1) == 0) {
    // The stored value is preselected by the high half.
    g_bldCodeList.chosen = Bld_FindEntry(entries, count, params.value << 16, 0xFFFF0000u);
    // The cell's direction as one bit: low three bits 2 give 4; 255 stands for all directions.
    const u32 thisDirection = 1u << (code & 7);
    static u8 bytes[400];
    DlgBuild d;
    Dfw_BuildBegin(&d, bytes, sizeof bytes);
    Dfw_AddTitle(&d, BLDDLG_TXT_VALUE_TITLE, BLDDLG_HELP_ELEMENT_VALUE, DLG_ID_LIST);
    Dfw_AddStatic(&d, BLD_HEADING, Ewin_SelectionShown(EWIN_SEL_QUERY) ? BLDDLG_TXT_CODE_HEADING_BOX : BLDDLG_TXT_CODE_HEADING_LAYOUT);
    Dfw_AddRadio(&d, BLD_VALUE_ALL_DIRECTIONS, BLDDLG_TXT_VALUE_LABEL_FIRST,
                 params.valueDirections == 255 ? DLG_BUTTON_CHECKED : 0);
    Dfw_AddRadio(&d, BLD_VALUE_THIS_DIRECTION, BLDDLG_TXT_VALUE_LABEL_FIRST + 1,
                 params.valueDirections == 255 ? 0 : DLG_BUTTON_CHECKED);
    Dfw_AddCheck(&d, BLD_VALUE_EXACT, BLDDLG_TXT_VALUE_LABEL_FIRST + 2, params.valueFlag ? DLG_BUTTON_CHECKED : 0);
    Dfw_AddRadio(&d, BLD_VALUE_ALL_OPTIONS, BLDDLG_TXT_VALUE_LABEL_FIRST + 3, params.valueOptions ? 0 : DLG_BUTTON_CHECKED);
    Dfw_AddRadio(&d, BLD_VALUE_THESE_OPTIONS, BLDDLG_TXT_VALUE_LABEL_FIRST + 4,
                 params.valueOptions ? DLG_BUTTON_CHECKED : 0);
    for (int i = 0; i < 4; ++i)
      Dfw_AddCheck(&d, u16(BLD_VALUE_OPTION_FIRST + i), u16(BLDDLG_TXT_VALUE_OPTION_FIRST + i),
                   params.valueOptions & kOptionBits[i] ? DLG_BUTTON_CHECKED : 0);
    Dfw_AddCaption(&d, BLD_IN_AREA, BLDDLG_TXT_IN_AREA, 0);
    const int end = Dfw_BuildEndOkCancelHelp(&d) ? DLG_RESULT_CANCEL : Dfw_RunDesc(BLD_DLG_ELEMENT_VALUE, bytes);
    i32 box[6];
    if ((end == DLG_RESULT_OK || end == BLD_IN_AREA) && ReplaceArea(end, box) == 0) {
      // A chosen index outside the list falls back to the first value.
      const i32 n = g_bldCodeList.chosen >= 0 && g_bldCodeList.chosen < count ? g_bldCodeList.chosen : 0;
      params.valueCode = code;
      params.value = entries[n] >> 16;
      // The direction set is the cell's bit under this direction, else 255.
      params.valueDirections = Dfw_IsChecked(bytes, BLD_VALUE_THIS_DIRECTION) ? thisDirection : 255;
      params.valueFlag = Dfw_IsChecked(bytes, BLD_VALUE_EXACT) ? 1 : 0;
      u32 options = 0;
      // Options are taken only under the these-options radio; under all options they are 0.
      if (Dfw_IsChecked(bytes, BLD_VALUE_THESE_OPTIONS))
        for (int i = 0; i < 4; ++i)
          if (Dfw_IsChecked(bytes, BLD_VALUE_OPTION_FIRST + i)) options |= kOptionBits[i];
      params.valueOptions = options;
      Bld_SetBuildParams(&params);
      r = Bld_ReplaceValues(kind, box, int(params.valueFlag), params.valueDirections, code, options, params.value,
                            current);
      // A result below 1 means nothing changed; otherwise the views are invalidated and the layout
      // is marked modified.
      if (r < 1) {
        Msg_WarnId(MSG_VALUE_UNCHANGED, BLDDLG_TXT_NOTHING_CHANGED);
      } else {
        Grid_InvalidateViews(2);
        Ewin_SetModified();
      }
    }
  }
  FreeCodeList();
  Heap_Free(entries);
  return r;
}

// ---------------------------------------------------------------- registration

// The marked box is shown first, so that the user sees what moves or grows.
static void BldDlg_ShownBox(int enlarge) {
  Ewin_SelectionShown(EWIN_SEL_SHOW);
  enlarge ? Bld_CmdEnlarge(1) : Bld_CmdMove(1);
}
// The element code command: the value of an element that keeps one, else
// the picture code of the cell.
static void BldDlg_ElementCode(void) {
  if (g_activeViewSlot < 0) return;
  const MapView& v = g_mapViews[g_activeViewSlot];
  if (v.cursorX < 0 || v.cursorY < 0) return;
  if (Bld_ValueKindOf(Bld_CellCode(v.cursorX, v.cursorY, v.level), nullptr, nullptr) >= 0) Bld_CmdElementValue();
  else Bld_CmdPictureCode();
}

const ModReg* BldDlg_Registration(void) {
  // Each command id calls its handler; the lambdas drop the commands' results.
  static const CmdEntry commands[] = {
      {CMD_MOVE_BOX, [] { BldDlg_ShownBox(0); }},
      {CMD_TRACK_LINE, [] { Bld_CmdTrackLine(); }},
      {CMD_ENLARGE_BOX, [] { BldDlg_ShownBox(1); }},
      {CMD_AREA_FILL, [] { Bld_CmdArea(); }},
      {CMD_ELEMENT_CODE, BldDlg_ElementCode},
      {CMD_CELL_ELEMENT_CODE, BldDlg_ElementCode},
      {CMD_REPLACE_GROUND, [] { Bld_CmdReplaceClass(); }},
  };
  // The module registers under blddlg with commands only; its other slots are empty.
  static const ModReg table = {"blddlg", MODREG_LINES(commands), nullptr, 0, nullptr, 0, nullptr, 0};
  return &table;
}
