#include "dialogs/mweidlg.h"
#include "dialogs/eldlg.h"

#include "dialogs/infotext.h"
#include "dialogs/ptsdlg.h"
#include "operation/pts.h"
#include "operation/ptsfile.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/print.h"
#include "shell/celledit.h"
#include "shell/ewin.h"
#include "shell/palette.h"

enum : u32 {
  TXT_FOUR_BRANCH = 21520, TXT_SINGLE_SLIP = 21521, TXT_PART_FIRST = 21522, TXT_NUMBER = 21526,
  TXT_KIND_DISPATCH = 21527, TXT_KIND_FIXED = 21528, TXT_KIND_CYCLIC = 21529, TXT_KIND_RANDOM = 21530,
  TXT_KIND_TRAIN = 21531, TXT_KIND_SIGNALS = 21532, TXT_KIND_LINES = 21533, TXT_KIND_NONE = 21534,
  TXT_DOUBLE_TURNOUT = 21535, TXT_TWO_PARTS = 21536, TXT_FOUR_PARTS = 21537, TXT_NO_NUMBER = 21062,
};
enum : u16 { HELP_MULTI = 41304 };
enum { MSG_NO_NUMBER = 879, MSG_PART = 899 };
// The parts' connection pictures, one row each (dialog units).
enum { MWD_PIC_X = 80, MWD_PIC_Y = 4, MWD_ROW = 20 };

int Mwd_PartCount(u32 code) {
  switch (Pts_ShapeClass(code, nullptr, nullptr)) {
    case 4: return 4;
    case 3:
    case 5: return 2;
  }
  return 0;
}

int Mwd_PartWords(u32 code, int part, u32 words[4]) {
  // Which tile connector enters each part, and its straight and curved
  // exits, by the order Pts_TileConnections lists them in for the class.
  static const u8 kDoubleSlip[4][3] = {{0, 2, 3}, {1, 3, 2}, {2, 0, 1}, {3, 1, 0}};
  static const u8 kSingleSlip[2][3] = {{2, 0, 3}, {3, 1, 2}};
  static const u8 kDoubleTurnout[2][3] = {{0, 1, 2}, {1, 0, 3}};
  const int n = Mwd_PartCount(code);
  u32 w[4];
  words[0] = words[1] = words[2] = words[3] = 0;
  if (part < 1 || part > n || Pts_TileConnections(code, w) != 0) return 1;
  const int cls = Pts_ShapeClass(code, nullptr, nullptr);
  const u8* row = cls == 4 ? kDoubleSlip[part - 1] : cls == 3 ? kSingleSlip[part - 1] : kDoubleTurnout[part - 1];
  for (int k = 0; k < 3; ++k) words[k] = w[row[k]];
  return 0;
}

u32 Mwd_KindText(u32 kind) {
  switch (kind) {
    case PTS_KIND_DISPATCH: return TXT_KIND_DISPATCH;
    case PTS_KIND_BRANCH1:
    case PTS_KIND_BRANCH2: return TXT_KIND_FIXED;
    case PTS_KIND_CYCLIC: return TXT_KIND_CYCLIC;
    case PTS_KIND_RANDOM: return TXT_KIND_RANDOM;
    case PTS_KIND_BY_TRAIN: return TXT_KIND_TRAIN;
    case PTS_KIND_BY_SIGNALS: return TXT_KIND_SIGNALS;
    case PTS_KIND_BY_LINE1:
    case PTS_KIND_BY_LINE2: return TXT_KIND_LINES;
  }
  return TXT_KIND_NONE;
}

void Mwd_Title(u32 code, u32 id, wch* out, i32 size) {
  const int cls = Pts_ShapeClass(code, nullptr, nullptr);
  const u32 name = cls == 4 ? TXT_FOUR_BRANCH : cls == 5 ? TXT_DOUBLE_TURNOUT : TXT_SINGLE_SLIP;
  Fmt_Print(out, size, u"%s %i %s", Lng_GetText(name), i32(id), Lng_GetText(cls == 4 ? TXT_FOUR_PARTS : TXT_TWO_PARTS));
}

// 1 when the controller is part k of the tile with the tile's connectors.
static int Mwd_Fits(const TurnoutController* c, u32 code) {
  u32 w[4];
  return c->Part >= 1 && Mwd_PartWords(code, i32(c->Part), w) == 0 && c->EntryDir == w[0] && c->Exit1 == w[1] &&
         c->Exit2 == w[2] && c->Exit3 == 0;
}

int Mwd_EnsureParts(i32 x, i32 y, i32 level, u32 code, u32* id) {
  const int n = Mwd_PartCount(code);
  u32 group = Pts_GetBoundId(x, y, level);
  // New parts take the style of a part that is there, else the remembered one.
  const TurnoutController* any = Pts_Find(x, y, level, -1);
  const u32 style = any ? any->Option : Dlg_GetBauformWei();
  if (!group) group = Pts_NextFreeId();
  if (!group) {
    Msg_ErrorId(MSG_NO_NUMBER, TXT_NO_NUMBER);
    return MSG_NO_NUMBER;
  }
  for (i32 part = 0; part <= PTS_PARTS; ++part) {
    const TurnoutController* c = Pts_Find(x, y, level, part);
    if (c && !Mwd_Fits(c, code)) Pts_DeleteAt(x, y, level, part);
  }
  for (int part = 1; part <= n; ++part) {
    if (Pts_Find(x, y, level, part)) continue;
    u32 w[4];
    Mwd_PartWords(code, part, w);
    if (Pts_SetById(x, y, level, style, w[0], w[1], w[2], 0, group, PTS_KIND_BRANCH1, u32(part)) != PTS_OK) {
      Msg_ErrorId(MSG_PART, MSG_TEXT_NO_MEMORY);
      return MSG_PART;
    }
  }
  *id = group;
  return 0;
}

static int Mwd_BuildDesc(DlgBuild* b, u32 code, i32 x, i32 y, i32 level, wch* title, i32 titleSize) {
  Mwd_Title(code, Pts_GetBoundId(x, y, level), title, titleSize);
  Dfw_AddTitleString(b, title, HELP_MULTI, -1);
  const int n = Mwd_PartCount(code);
  for (int k = 0; k < n; ++k) {
    const TurnoutController* c = Pts_Find(x, y, level, k + 1);
    Dfw_AddCaption(b, u16(MWD_BTN_PART + k), u16(TXT_PART_FIRST + k), 0);
    Dfw_AddStatic(b, u16(MWD_ID_KIND + k), u16(Mwd_KindText(c ? c->Kind : 0)));
    u32 w[4];
    Mwd_PartWords(code, k + 1, w);
    // The part's connectors with its entry marked.
    Dfw_AddCellImage(b, MWD_PIC_X, i16(MWD_PIC_Y + k * MWD_ROW), (w[0] << 8) | w[0] | w[1] | w[2], nullptr, 0);
  }
  Dfw_AddCaption(b, MWD_BTN_NUMBER, TXT_NUMBER, 0);
  return Eld_BuildEndCellForm(b, x, y, level);
}

// The number and style dialog over the group: a new style for every part
// and new controllers, a new number for the group.
static void Mwd_EditNumber(i32 x, i32 y, i32 level, u32 code) {
  PtsDlgCell cell;
  if (PtsDlg_ReadCell(&cell, x, y, level, code, 1) != 0) return;
  const PtsDlgCell before = cell;
  if (Dlg_EditTurnoutNumber(&cell) != 0) return;
  if (cell.style != before.style) {
    Pts_SetOptionWord(x, y, level, cell.style);
    Dlg_SetBauformWei(cell.style);
    Ewin_SetCellBauform(code, cell.style);
    Ewin_DrawPalette(nullptr);
  }
  if (cell.id != before.id) Pts_BindAndRedraw(x, y, level, cell.id);
}

namespace {
// The group's dialog: its buttons open a part's controller, the group's
// number and the info text, and show the group again; OK places the tile.
struct MultiForm {
  i32 x, y, level;
  u32 code;
  i32 focus;
  wch title[160];
};
int BuildMulti(DlgBuild* b, MultiForm* f) { return Mwd_BuildDesc(b, f->code, f->x, f->y, f->level, f->title, 160); }
int ApplyMulti(MultiForm*) { return DFW_FORM_STORED; }
int MultiButton(MultiForm* f, int r) {
  if (r >= MWD_BTN_PART && r < MWD_BTN_PART + MWD_MAX_PARTS) Dlg_EditTurnout(f->x, f->y, f->level, f->code, r - MWD_BTN_PART + 1);
  else if (r == MWD_BTN_NUMBER) Mwd_EditNumber(f->x, f->y, f->level, f->code);
  else if (r == MWD_BTN_INFO) Dlg_EditInfoAt(f->x, f->y, f->level, 0);
  else return 0;
  return 1;
}
const DfwForm<MultiForm> kMultiForm = {MWD_DLG, nullptr, BuildMulti, nullptr, ApplyMulti, MultiButton, nullptr};
}  // namespace

int Dlg_EditMultiWei(i32 x, i32 y, i32 level, u32 newCode, u32 oldCode) {
  (void)oldCode;
  if (!Mwd_PartCount(newCode)) return MWD_STOP;
  PtsCellCopy* before = Pts_CopyCell(x, y, level);
  if (!before) {
    Msg_ErrorId(MSG_PART, MSG_TEXT_NO_MEMORY);
    return MWD_STOP;
  }
  u32 id = 0;
  int result = MWD_STOP;
  if (Mwd_EnsureParts(x, y, level, newCode, &id) == 0) {
    MultiForm f = {x, y, level, newCode, -1, {0}};
    if (Dfw_RunForm(&kMultiForm, &f) ==
        DFW_FORM_STORED)
      result = MWD_PLACE;
  }
  // A stop leaves the cell's controllers as they were before the opening.
  if (result == MWD_STOP && Pts_RestoreCell(before) != 0) Msg_ErrorId(MSG_PART, MSG_TEXT_NO_MEMORY);
  Pts_FreeCellCopy(before);
  Ewin_RedrawAround(x, y, level);
  return result;
}
