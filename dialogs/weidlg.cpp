/*
 * Offers two ways to find a turnout controller and centre the active view on it: a form asking for
 * its number, and a pick list of every controller in a chosen order. Dlg_FillTurnoutList
 * enumerates controllers into packed items, grouped into passes by Wed_Pass when an order is set.
 * Dlg_DrawTurnoutRow turns an item into a row with highlight and cell-picture marks, and
 * Wed_FindByKey jumps among rows by a typed digit. s_order holds the list order between calls.
 */
#include "dialogs/weidlg.h"
#include "shell/modreg.h"

#include "model/grid.h"
#include "operation/pts.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/print.h"
#include "platform/str.h"
#include "shell/ewin.h"
#include "shell/vwin.h"

enum : u32 {
  WED_TXT_FIND_TITLE = 21100, WED_TXT_FIND_LABEL = 21101, WED_TXT_RANGE = 21002, WED_TXT_UNKNOWN = 21004,
  WED_TXT_LIST_TITLE = 21160, WED_TXT_ORDER_FIRST = 21151, WED_TXT_KIND_LETTERS = 21165
};
enum : u16 { WED_HELP_FIND = 41301, WED_HELP_LIST = 41306 };
enum { WED_MSG_NOT_NUMBER = 870, WED_MSG_RANGE = 871, WED_MSG_UNKNOWN = 872 };

static int s_order;

// Items pack the id in bits 0 to 23, the kind in bits 24 to 28 and the part in bits 29 to 31, so
// 0x41000007 decodes to id 7, kind 1, part 2.
u32 Dlg_TurnoutItemDecode(u32 item, u32* kind, u32* part) {
  if (kind) *kind = (item >> 24) & 31;
  if (part) *part = item >> 29;
  return item & 0xFFFFFF;
}

// The pass of a controller in an order, from 0; the last pass for the rest.
enum { WED_PASSES = 8 };
// Order 1 groups by controller kind. Any other order groups by cell shape class: part 0 is split
// on Exit3 and shape, and other parts go by shapes 5, 3 and 4 into passes 3, 4 and 5.
static int Wed_Pass(int order, const TurnoutController* c) {
  if (order == 1) {
    const u32 k = c->Kind;
    if (k == PTS_KIND_DISPATCH) return 0;
    if (k >= PTS_KIND_BRANCH1 && k <= PTS_KIND_BRANCH3) return 1;
    if (k >= 21 && k <= 23) return 2;
    if (k == PTS_KIND_CYCLIC) return 3;
    if (k == PTS_KIND_RANDOM) return 4;
    if (k == PTS_KIND_BY_TRAIN) return 5;
    if (k == PTS_KIND_BY_SIGNALS) return 6;
    return 7;
  }
  const int shape = Pts_ShapeClass(Grid_GetCellNorm(c->X, c->Y, c->Level), nullptr, nullptr);
  if (c->Part == 0) {
    if (c->Exit3 == 0) return 0;
    return shape == 2 ? 2 : 1;
  }
  if (shape == 5) return 3;
  if (shape == 3) return 4;
  if (shape == 4) return 5;
  return 7;
}

i32 Dlg_FillTurnoutList(u32* items, i32 room, int order) {
  i32 n = 0;
  const int passes = order == 0 ? 1 : WED_PASSES;
  // Each pass enumerates every controller again and keeps those of that pass. Order 0 therefore
  // lists in enumeration order, while ordered lists group by pass and keep enumeration order
  // within a pass. Ordered lists leave out positions without a controller record.
  for (int pass = 0; pass < passes; ++pass) {
    i32 x = -1, y = 0, level = 0;
    u32 words[4], id = 0, part = 0;
    for (u32 kind; (kind = Pts_Enum(&x, &y, &level, words, &id, &part)) != 0; x = -2) {
      const TurnoutController* c = Pts_Find(x, y, level, i32(part));
      if (order != 0 && (!c || Wed_Pass(order, c) != pass)) continue;
      // Items past room are counted but not stored, so a call with room 0 only counts.
      if (n < room) items[n] = Wed_TurnoutItem(id, kind, part);
      ++n;
    }
  }
  return n;
}

void Dlg_DrawTurnoutRow(u32 item, wch* row) {
  u32 kind = 0, part = 0;
  const u32 id = Dlg_TurnoutItemDecode(item, &kind, &part);
  i32 x = 0, y = 0, level = 0;
  const int found = Pts_GetPosById(id, &x, &y, &level) == 0;
  wch number[16];
  if (found) Fmt_Print(number, 16, u"%6u", id);
  else Fmt_Print(number, 16, u"******");
  i32 n = 0;
  // The highlight's opening mark carries three parameter units.
  row[n++] = 2, row[n++] = u' ', row[n++] = u' ', row[n++] = u' ';
  for (const wch* p = number; *p; ++p) row[n++] = *p;
  row[n++] = part ? wch(u'a' + part - 1) : u' ';
  row[n++] = 2;
  // A found controller shows its cell as mark 1 with the low and high halves of the cell code; an
  // unknown one gets mark 4 and asterisks for its number.
  if (found) {
    const u32 code = Grid_GetCellNorm(x, y, level);
    row[n++] = 1, row[n++] = wch(code & 0xFFFF), row[n++] = wch(code >> 16), row[n++] = 0;
  } else {
    row[n++] = 4;
  }
  row[n++] = u' ';
  static const u8 kLetter[] = {0, 1, 2, 2, 2};
  int letter = 8;
  // Kinds map to letters of text 21165 by position. Kind 1 takes the first, 2 to 4 the second, and
  // 21 to 23 the third, followed by cyclic, random, by train and by signals; anything else takes
  // the eighth. A missing letter shows '?'.
  if (kind >= 1 && kind <= 4) letter = kLetter[kind];
  else if (kind >= 21 && kind <= 23) letter = 3;
  else if (kind == PTS_KIND_CYCLIC) letter = 4;
  else if (kind == PTS_KIND_RANDOM) letter = 5;
  else if (kind == PTS_KIND_BY_TRAIN) letter = 6;
  else if (kind == PTS_KIND_BY_SIGNALS) letter = 7;
  const wch* letters = Lng_GetText(WED_TXT_KIND_LETTERS);
  i32 len = letters ? Str_Len(letters) : 0;
  row[n++] = letter <= len ? letters[letter - 1] : u'?';
  row[n] = 0;
}

i32 Wed_FindByKey(const u32* items, i32 count, i32 current, wch typed) {
  for (i32 step = 1; step <= count; ++step) {
    // The search starts after current and wraps, ending on current itself: with count 5 and
    // current 3 it checks 4, 0, 1, 2, 3. An empty list returns -1 without dividing.
    const i32 i = (current + step) % count;
    wch number[16];
    Fmt_Print(number, 16, u"%u", Dlg_TurnoutItemDecode(items[i], nullptr, nullptr));
    if (number[0] == typed) return i;
  }
  return -1;
}

int Wed_ListOrder(void) { return s_order; }

void Wed_SetListOrder(int order) {
  if (order >= 0 && order < WED_ORDERS) s_order = order;
}


static void Wed_Centre(u32 id) {
  i32 x, y, level;
  if (g_activeViewSlot >= 0 && Pts_GetPosById(id, &x, &y, &level) == 0) Ewin_CentreOnCell(g_activeViewSlot, x, y, level);
}

u32 Dlg_PickTurnout(void) {
  // With no active view or no controllers, nothing opens.
  if (g_activeViewSlot < 0 || Dlg_FillTurnoutList(nullptr, 0, 0) == 0) return 0;
  wch title[80];
  Fmt_Print(title, 80, u"%s (%u)", Lng_GetText(WED_TXT_LIST_TITLE), u32(Dlg_FillTurnoutList(nullptr, 0, 0)));
  u8 bytes[120];
  DlgBuild b;
  Dfw_BuildBegin(&b, bytes, sizeof bytes);
  Dfw_AddTitleString(&b, title, WED_HELP_LIST, -1);
  for (u16 k = 0; k < WED_ORDERS; ++k)
    Dfw_AddRadio(&b, u16(WED_ID_ORDER + k), u16(WED_TXT_ORDER_FIRST + k), s_order == k ? DLG_BUTTON_CHECKED : 0);
  if (Dfw_BuildEndOkCancelHelp(&b) != 0) return 0;
  // Each row's key is its item.
  const u32 id = Dlg_TurnoutItemDecode(Dfw_RunPickList(WED_DLG_LIST, bytes), nullptr, nullptr);
  // An id of 0 centres nothing.
  if (id) Wed_Centre(id);
  return id;
}

u32 Wed_CheckNumber(const wch* text) {
  i32 n = 0;
  const DfwFieldCheck row = {WED_ID_NUMBER, text, 1, PTS_ID_MAX, WED_MSG_RANGE, WED_TXT_RANGE, 0, &n, WED_MSG_NOT_NUMBER,
                             MSG_TEXT_NOT_A_NUMBER};
  // Dfw_CheckFields reports numbers outside 1 to PTS_ID_MAX and text that is not a number; an id
  // with no position gets message 872. Since ids start at 1, a return of 0 signals every failure.
  if (Dfw_CheckFields(&row, 1)) return 0;
  i32 x, y, level;
  if (Pts_GetPosById(u32(n), &x, &y, &level) != 0) {
    Msg_ErrorId(WED_MSG_UNKNOWN, WED_TXT_UNKNOWN);
    return 0;
  }
  return u32(n);
}

namespace {
struct FindForm {
  i32 focus;
  u32 id;  // the controller found
  wch text[16];
};
int BuildFind(DlgBuild* b, FindForm* f) {
  Dfw_AddTitle(b, WED_TXT_FIND_TITLE, WED_HELP_FIND, f->focus);
  Dfw_AddStatic(b, WED_ID_NUMBER_LABEL, WED_TXT_FIND_LABEL);
  Dfw_AddEdit(b, WED_ID_NUMBER, f->text, 16, DLG_EDIT_TRIM, 1, PTS_ID_MAX);
  return Dfw_BuildEndOkCancelHelp(b);
}
int ApplyFind(FindForm* f) {
  f->id = Wed_CheckNumber(f->text);
  // An unusable number shows the form again with the focus back on the number field.
  return f->id ? DFW_FORM_STORED : Dfw_FormAgain(&f->focus, WED_ID_NUMBER);
}
const DfwForm<FindForm> kFindForm = {WED_DLG_FIND, nullptr, BuildFind, nullptr, ApplyFind, nullptr, nullptr};
}  // namespace

u32 Dlg_FindTurnoutByNumber(void) {
  FindForm f = {WED_ID_NUMBER, 0, {0}};
  if (Dfw_RunForm(&kFindForm, &f) !=
      DFW_FORM_STORED)
    return 0;
  Wed_Centre(f.id);
  return f.id;
}

// ---------------------------------------------------------------- registration

const ModReg* WeiDlg_Registration(void) {
  static const CmdEntry commands[] = {
      {CMD_TURNOUT_CONTROLLER, [] { Dlg_FindTurnoutByNumber(); }},
      {CMD_LIST_TURNOUT_CONTROLLERS, [] { Dlg_PickTurnout(); }},
  };
  static const ModReg table = {"weidlg", MODREG_LINES(commands), nullptr, 0, nullptr, 0, nullptr, 0};
  return &table;
}
