#include "dialogs/blddlg.h"

#include "model/grid.h"
#include "platform/lng.h"
#include "platform/print.h"
#include "render/map.h"
#include "shell/blk.h"
#include "shell/ewin.h"
#include "platform/msg.h"
#include "shell/bld.h"
#include "shell/marks.h"
#include "shell/vwin.h"

namespace {

enum : u16 {
  TXT_HEADING_BOX = 20240,
  TXT_HEADING_LAYOUT = 20257,
  TXT_KIND_FIRST = 20260,    // 20260..20273: the 14 kinds
  TXT_CELLS_FIRST = 20274,   // 20274..20276: both forms, first form, second form
  TXT_RESULT_FIRST = 20277,  // 20277..20279: form kept, first form, second form
  TXT_FROM = 20280,
  TXT_TO = 20281,
  TXT_TITLE = 20282,
  TXT_NOTHING_CHANGED = 20021
};
enum : u16 { HELP_REPLACE = 41206 };
enum { MSG_NOTHING_CHANGED = 900 };

// The cells option (bits 0, 1) and the result option (bits 2, 3) as radio indexes.
int CellsIndex(u32 options) { return (options & 1) ? 1 : (options & 2) ? 2 : 0; }
int ResultIndex(u32 options) { return (options & 4) ? 1 : (options & 8) ? 2 : 0; }

int CheckedIn(const DlgDesc* desc, int first, int count) {
  for (int i = 0; i < count; ++i)
    if (Dfw_IsChecked(desc, first + i)) return i;
  return -1;
}

}  // namespace

int Bld_CommandArea(i32 box[6]) {
  if (Ewin_SelectionShown(EWIN_SEL_QUERY)) {
    Ewin_GetSelectionBox(&box[0], &box[1], &box[2], &box[5], &box[4], &box[3]);
    return 0;
  }
  return Grid_GetExtent(&box[0], &box[1], &box[2], 0, &box[5], &box[4], &box[3]) ? 1 : 0;
}

int Bld_BuildReplaceDesc(DlgBuild* b, int boxShown) {
  i32 from, to;
  const u32 options = Bld_GetReplaceChoice(&from, &to);
  Dfw_AddTitle(b, TXT_TITLE, HELP_REPLACE, -1);
  Dfw_AddStatic(b, 190, boxShown ? TXT_HEADING_BOX : TXT_HEADING_LAYOUT);
  Dfw_AddStatic(b, 191, TXT_FROM);
  Dfw_AddStatic(b, 192, TXT_TO);
  for (int k = 0; k < BLD_KINDS; ++k) {
    Dfw_AddRadio(b, u16(BLD_FROM_FIRST + k), u16(TXT_KIND_FIRST + k), k == from ? DLG_BUTTON_CHECKED : 0);
    Dfw_AddRadio(b, u16(BLD_TO_FIRST + k), u16(TXT_KIND_FIRST + k), k == to ? DLG_BUTTON_CHECKED : 0);
  }
  for (int i = 0; i < 3; ++i) {
    Dfw_AddRadio(b, u16(BLD_CELLS_FIRST + i), u16(TXT_CELLS_FIRST + i),
                 i == CellsIndex(options) ? DLG_BUTTON_CHECKED : 0);
    Dfw_AddRadio(b, u16(BLD_RESULT_FIRST + i), u16(TXT_RESULT_FIRST + i),
                 i == ResultIndex(options) ? DLG_BUTTON_CHECKED : 0);
  }
  Dfw_AddButton(b, DLG_OK);
  Dfw_AddButton(b, DLG_CANCEL);
  Dfw_AddButton(b, DLG_HELP);
  return Dfw_BuildEnd(b);
}

void Bld_ReadReplaceDesc(const DlgDesc* desc, i32* from, i32* to, i32* options) {
  const int f = CheckedIn(desc, BLD_FROM_FIRST, BLD_KINDS), t = CheckedIn(desc, BLD_TO_FIRST, BLD_KINDS);
  const int cells = CheckedIn(desc, BLD_CELLS_FIRST, 3), result = CheckedIn(desc, BLD_RESULT_FIRST, 3);
  if (f >= 0) *from = f;
  if (t >= 0) *to = t;
  if (cells >= 0) *options = (*options & ~3) | (cells == 1 ? 1 : cells == 2 ? 2 : 0);
  if (result >= 0) *options = (*options & ~12) | (result == 1 ? 4 : result == 2 ? 8 : 0);
}

int Bld_CmdReplaceClass(void) {
  if (g_activeViewSlot < 0) return -1;
  static u8 bytes[600];
  DlgBuild b;
  Dfw_BuildBegin(&b, bytes, sizeof bytes);
  const int shown = Ewin_SelectionShown(EWIN_SEL_QUERY) != 0;
  if (Bld_BuildReplaceDesc(&b, shown)) return -1;
  if (BldDlg_Run(BLD_DLG_REPLACE_CLASS, bytes) != DLG_RESULT_OK) return -1;
  i32 from, to;
  i32 options = i32(Bld_GetReplaceChoice(&from, &to));
  Bld_ReadReplaceDesc(bytes, &from, &to, &options);
  Bld_SetReplaceChoice(from, to, options);
  i32 box[6];
  if (Bld_CommandArea(box)) return -1;
  const int r = Bld_ReplaceClass(box, u32(options), Bld_ReplaceKindCode(to), Bld_ReplaceKindCode(from));
  if (r == 1) Msg_WarnId(MSG_NOTHING_CHANGED, TXT_NOTHING_CHANGED);
  return r;
}

// ---------------------------------------------------------------- move and enlarge

namespace {

enum : u16 {
  TXT_EMPTY_LAYOUT = 20006,
  TXT_NO_CELLS = 20017,
  TXT_NO_CELLS_ENLARGE = 20009,
  TXT_BAD_NUMBER = 8006,
  TXT_OFFSET_RANGE = 20007,
  TXT_TARGET_TAKEN = 20019,
  TXT_WRITE_FAILED = 20003,
  TXT_TEXTS_LEFT = 20020,
  TXT_BAD_FACTORS = 20054,
  TXT_TOO_LARGE = 20055,
  TXT_SIZE_TITLE = 20151,
  TXT_SIZE_CELLS = 20152,
  TXT_MOVE_BOX_LEVELS = 20149,
  TXT_MOVE_BOX = 20150,
  TXT_MOVE_LAYOUT = 20140,
  TXT_MOVE_ASK = 20141,
  TXT_ENLARGE_BOX = 20350,
  TXT_ENLARGE_LAYOUT = 20340,
  TXT_ENLARGE_ASK = 20341,
  TXT_MOVE_TITLE = 20142,
  TXT_ENLARGE_TITLE = 20342,
  TXT_LABEL_X = 20153  // x, y, level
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
  Ewin_GetSelectionBox(&b[0], &b[1], &b[2], &b[5], &b[4], &b[3]);
  for (int i = 0; i < 3; ++i) {
    if (b[i] < e[i]) b[i] = e[i];
    if (b[i + 3] > e[i + 3]) b[i + 3] = e[i + 3];
    if (b[i] > b[i + 3]) return 2;
  }
  return Blk_CheckTrainsInBox(b[0], b[1], b[2], 0, b[5], b[4], b[3]) == 2 ? 3 : 0;
}

}  // namespace

int Bld_CmdMove(int box) {
  if (g_activeViewSlot < 0) return -1;
  i32 b[6];
  const int area = RegionArea(box, b);
  if (area == 1) return Msg_ErrorId(907, TXT_EMPTY_LAYOUT), -1;
  if (area == 2) return Msg_WarnId(926, TXT_NO_CELLS), -1;
  if (area == 3) return -1;
  const MapView& v = g_mapViews[g_activeViewSlot];
  static wch fields[3][16], title[120], ranges[3][40];
  const i32 lo[3] = {-b[0], -b[1], -4 - b[2]}, hi[3] = {32767 - b[3], 32767 - b[4], -b[5]};
  const i32 preset[3] = {v.cursorX - b[0], v.cursorY - b[1], v.level - b[2]};
  for (int f = 0; f < 3; ++f) {
    const i32 value = preset[f] >= lo[f] && preset[f] <= hi[f] ? preset[f] : 0;
    Fmt_Print(fields[f], 16, f < 2 ? u"%6i" : u"%+i", value);
    Fmt_Print(ranges[f], 40, f < 2 ? u"%6i..%i" : u"%+i..%+i", lo[f], hi[f]);
  }
  Fmt_Print(title, 120, u"%s %i x %i x %i %s", Lng_GetText(TXT_SIZE_TITLE), b[3] - b[0] + 1, b[4] - b[1] + 1,
            b[5] - b[2] + 1, Lng_GetText(TXT_SIZE_CELLS));
  const u16 heading = !box ? TXT_MOVE_LAYOUT : b[5] > b[2] ? TXT_MOVE_BOX_LEVELS : TXT_MOVE_BOX;
  i32 off[3];
  int focus = 0;
  for (;;) {
    static u8 bytes[900];
    DlgBuild d;
    Dfw_BuildBegin(&d, bytes, sizeof bytes);
    Dfw_AddTitle(&d, TXT_MOVE_TITLE, box ? 41208 : 41203, 300 + focus);
    Dfw_AddStatic(&d, 190, heading);
    Dfw_AddStaticString(&d, 197, title);
    for (int f = 0; f < 3; ++f) {
      Dfw_AddStatic(&d, u16(194 + f), u16(TXT_LABEL_X + f));
      Dfw_AddStaticString(&d, u16(191 + f), ranges[f]);
      Dfw_AddEdit(&d, u16(300 + f), fields[f], 16, DLG_EDIT_TRIM, 0, 0);
    }
    Dfw_AddButton(&d, DLG_OK);
    Dfw_AddButton(&d, DLG_CANCEL);
    Dfw_AddButton(&d, DLG_HELP);
    if (Dfw_BuildEnd(&d) || BldDlg_Run(BLD_DLG_MOVE, bytes) != DLG_RESULT_OK) return -1;
    const wch* const texts[3] = {fields[0], fields[1], fields[2]};
    const int r = Bld_CheckMoveFields(texts, b, off, &focus);
    if (r == 0) break;
    Msg_ErrorId(u32(r), r == 908 ? TXT_BAD_NUMBER : TXT_OFFSET_RANGE);
  }
  if (off[0] == 0 && off[1] == 0 && off[2] == 0) return -1;
  const i32 target[6] = {b[0] + off[0], b[1] + off[1], b[2] + off[2], b[3] + off[0], b[4] + off[1], b[5] + off[2]};
  if (box && Blk_CheckTarget(b, target)) return Msg_ErrorId(928, TXT_TARGET_TAKEN), -1;
  if (Msg_Ask(84, Lng_GetText(TXT_MOVE_ASK), 0) != 3) return -1;
  const int r = Blk_MoveBox(b[0], b[1], b[2], off[2], off[1], off[0], b[5], b[4], b[3]);
  if (r == 1) return Msg_ErrorId(910, TXT_WRITE_FAILED), r;
  const MapView& now = g_mapViews[g_activeViewSlot];
  if (!(box && now.cursorX == target[0] && now.cursorY == target[1])) {
    auto clamp = [](i32 p, i32 lo, i32 hi) { return p < lo ? lo : p > hi ? hi : p; };
    Ewin_CentreOnCell(g_activeViewSlot, clamp(now.cursorX + off[0], 0, 32767), clamp(now.cursorY + off[1], 0, 32767),
                      clamp(now.level + off[2], -4, 0));
  }
  if (r == 2) Msg_WarnId(929, TXT_TEXTS_LEFT);
  return r;
}

int Bld_CmdEnlarge(int box) {
  if (g_activeViewSlot < 0) return -1;
  i32 b[6];
  const int area = RegionArea(box, b);
  if (area == 1) return Msg_ErrorId(570, TXT_EMPTY_LAYOUT), -1;
  if (area == 2) return Msg_WarnId(558, TXT_NO_CELLS_ENLARGE), -1;
  if (area == 3) return -1;
  BuildParams params;
  Bld_GetBuildParams(&params);
  static wch fields[4][16];
  for (int f = 0; f < 4; ++f) Fmt_Print(fields[f], 16, u"%i", params.enlarge[f]);
  i32 k[4];
  int focus = 0;
  for (;;) {
    static u8 bytes[700];
    DlgBuild d;
    Dfw_BuildBegin(&d, bytes, sizeof bytes);
    Dfw_AddTitle(&d, TXT_ENLARGE_TITLE, box ? 41209 : 41210, 300 + focus);
    Dfw_AddStatic(&d, 190, box ? TXT_ENLARGE_BOX : TXT_ENLARGE_LAYOUT);
    Dfw_AddStatic(&d, 194, TXT_LABEL_X);
    Dfw_AddStatic(&d, 195, TXT_LABEL_X + 1);
    for (int f = 0; f < 4; ++f) Dfw_AddEdit(&d, u16(300 + f), fields[f], 16, DLG_EDIT_TRIM, 0, 0);
    Dfw_AddButton(&d, DLG_OK);
    Dfw_AddButton(&d, DLG_CANCEL);
    Dfw_AddButton(&d, DLG_HELP);
    if (Dfw_BuildEnd(&d) || BldDlg_Run(BLD_DLG_ENLARGE, bytes) != DLG_RESULT_OK) return -1;
    const wch* const texts[4] = {fields[0], fields[1], fields[2], fields[3]};
    if (Bld_CheckEnlargeFields(texts, k, &focus) == 0) break;
    Msg_ErrorId(571, TXT_BAD_FACTORS);
  }
  for (int f = 0; f < 4; ++f) params.enlarge[f] = k[f];
  Bld_SetBuildParams(&params);
  const i64 farX = b[0] + i64(b[3] - b[0]) * k[0] / k[1], farY = b[1] + i64(b[4] - b[1]) * k[2] / k[3];
  if (farX >= 32768 || farY >= 32768) {
    Msg_ErrorId(572, TXT_TOO_LARGE);
  } else if (box) {
    const i32 grown[6] = {b[0], b[1], b[2], i32(farX), i32(farY), b[5]};
    if (Blk_CheckTarget(b, grown)) return Msg_ErrorId(573, TXT_TARGET_TAKEN), -1;
  }
  if (Msg_Ask(86, Lng_GetText(TXT_ENLARGE_ASK), 0) != 3) return -1;
  // The block operation takes each ratio as divisor over multiplier.
  const int r = Blk_EnlargeBox(b[0], b[1], b[2], k[3], k[2], k[1], k[0], b[5], b[4], b[3]);
  switch (r) {
    case 1: Msg_ErrorId(919, TXT_WRITE_FAILED); break;
    case 2: Msg_WarnId(920, TXT_TEXTS_LEFT); break;
    case 3: Msg_ErrorId(572, TXT_TOO_LARGE); break;
    case 4: Msg_ErrorId(571, TXT_BAD_FACTORS); break;
    default: break;
  }
  return r;
}

// ---------------------------------------------------------------- track line

namespace {
enum : u16 {
  TXT_LINE_TITLE = 20100,
  TXT_LINE_LABEL_FIRST = 20101,  // 20101..20106: start x, start y, end x, end y, level, width
  TXT_LINE_CONTINUE = 20107,
  TXT_LINE_TYPE_FIRST = 20160,   // 20160..20184: the 25 line types in radio order
  TXT_LINE_COORD = 20001,
  TXT_LINE_WIDTH = 20002,
  TXT_LINE_LEVEL = 20008,
  TXT_LINE_SKIPPED = 20004,
  TXT_LINE_POINT = 20005
};
}  // namespace

int Bld_CmdTrackLine(void) {
  if (g_activeViewSlot < 0) return -1;
  const MapView& v = g_mapViews[g_activeViewSlot];
  BuildParams params;
  Bld_GetBuildParams(&params);
  i32 sx, sy;
  Bld_GetLastLineEnd(&sx, &sy);
  if (sx == -1 || sy == -1) Ewin_GetMark(0, &sx, &sy, nullptr, nullptr, nullptr);
  static wch fields[6][16];
  const i32 start[6] = {sx, sy, v.cursorX, v.cursorY, v.level, params.lineWidth};
  for (int f = 0; f < 6; ++f) Fmt_Print(fields[f], 16, f < 4 ? u"%5i" : f == 4 ? u"%+i" : u"%i", start[f]);
  i32 type = params.lineType, flag = params.lineContinue;
  int focus = 0;
  for (;;) {
    static u8 bytes[1400];
    DlgBuild d;
    Dfw_BuildBegin(&d, bytes, sizeof bytes);
    Dfw_AddTitle(&d, TXT_LINE_TITLE, 41201, 300 + focus);
    for (int f = 0; f < 6; ++f) {
      Dfw_AddStatic(&d, u16(194 + f), u16(TXT_LINE_LABEL_FIRST + f));
      Dfw_AddEdit(&d, u16(300 + f), fields[f], 16, DLG_EDIT_TRIM, 0, 0);
    }
    Dfw_AddCheck(&d, BLD_LINE_CONTINUE, TXT_LINE_CONTINUE, flag ? DLG_BUTTON_CHECKED : 0);
    for (int t = 0; t < BLD_LINE_TYPES; ++t)
      Dfw_AddRadio(&d, u16(BLD_LINE_TYPE_FIRST + t), u16(TXT_LINE_TYPE_FIRST + t),
                   t + 1 == type ? DLG_BUTTON_CHECKED : 0);
    Dfw_AddButton(&d, DLG_OK);
    Dfw_AddButton(&d, DLG_CANCEL);
    Dfw_AddButton(&d, DLG_HELP);
    if (Dfw_BuildEnd(&d) || BldDlg_Run(BLD_DLG_LINE, bytes) != DLG_RESULT_OK) return -1;
    flag = Dfw_IsChecked(bytes, BLD_LINE_CONTINUE);
    const int checked = CheckedIn(bytes, BLD_LINE_TYPE_FIRST, BLD_LINE_TYPES);
    if (checked >= 0) type = checked + 1;
    const wch* const texts[6] = {fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
    i32 in[6];
    const int r = Bld_CheckLineFields(texts, in, &focus);
    if (r) {
      const u16 text = r == 901   ? u16(TXT_BAD_NUMBER)
                       : r == 902 ? u16(TXT_LINE_COORD)
                       : r == 918 ? u16(TXT_LINE_LEVEL)
                                  : u16(TXT_LINE_WIDTH);
      Msg_ErrorId(u32(r), text);
      continue;
    }
    params.lineWidth = in[5];
    params.lineType = type;
    params.lineContinue = flag;
    Bld_SetBuildParams(&params);
    i32 lastX, lastY;
    Bld_GetLastLineEnd(&lastX, &lastY);
    // A line that goes on from the last one starts one cell after their
    // joint, which is drawn already.
    if (flag && in[0] == lastX && in[1] == lastY) {
      in[0] += in[2] > in[0] ? 1 : in[2] < in[0] ? -1 : 0;
      in[1] += in[3] > in[1] ? 1 : in[3] < in[1] ? -1 : 0;
    }
    const int drawn = Bld_DrawLine(in[0], in[1], in[2], in[3], in[4], Bld_LineTypeCode(type), in[5]);
    if (flag) Bld_SetLastLineEnd(in[2], in[3]);
    if (drawn == 2) {
      Msg_ErrorId(905, TXT_LINE_POINT);
      continue;
    }
    if (drawn == 3) Msg_ErrorId(903, TXT_WRITE_FAILED);
    if (drawn == 1 || drawn == 3) Msg_WarnId(904, TXT_LINE_SKIPPED);
    return drawn;
  }
}
