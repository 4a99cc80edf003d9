#include "dialogs/blddlg.h"

#include "model/grid.h"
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
