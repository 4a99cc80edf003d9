/*
 * Runs the LFST point dialog through the form framework. Lfd_FillForm loads the cell's record into
 * an LfstForm, the framework builds the full or compact descriptor, reads the controls back with
 * Lfd_ReadDesc and calls Lfd_ApplyForm on OK. Values pass between the fields and the record as
 * text in thousandths, through Lfd_FormatValue and Lfd_ParseValue. Lfd_Template picks the template
 * from the compact flag, which button 120 clears. A store happens only when some field differs
 * from the stored record.
 */
#include "dialogs/lfstdlg.h"
#include "shell/modreg.h"

#include "dialogs/eldlg.h"
#include "dialogs/infotext.h"
#include "model/cellcode.h"
#include "platform/fmt.h"
#include "platform/heap.h"
#include "platform/msg.h"
#include "platform/print.h"
#include "shell/celledit.h"
#include "shell/palette.h"

enum : u32 {
  LFD_TXT_STORE = 18016, LFD_TXT_VALUE = 18017, LFD_TXT_TITLE = 18220, LFD_TXT_VALUES = 18221, LFD_TXT_VALUE_ALL = 18222,
  LFD_TXT_RULE = 18223, LFD_TXT_CATEGORY_FIRST = 18224, LFD_TXT_LINES_NOT = 18227, LFD_TXT_AT_PLACE = 18228, LFD_TXT_SERVICE = 18229,
  LFD_TXT_TYPE_FIRST = 18320, LFD_TXT_EMPTY = 18330, LFD_TXT_DIRECTION_LABEL = 18331, LFD_TXT_STYLE_LABEL = 18332,
  LFD_TXT_DIRECTION_FIRST = 18333
};
enum : u16 { HELP_FULL = 41022, HELP_COMPACT = 41047 };
enum { LFD_MSG_VALUE = 377, LFD_MSG_STORE = 378 };
// The style picture of each template (dialog units).
enum { LFD_STYLE_X = 200, LFD_STYLE_Y_FULL = 134, LFD_STYLE_Y_COMPACT = 50 };
// The direction cells right of the first two radios, one above the other.
enum { LFD_PIC_X = 150, LFD_PIC_Y_FULL = 117, LFD_PIC_Y_COMPACT = 33, LFD_PIC_STEP = 12 };
// Flags the full form alone shows.
enum : u32 { LFD_FULL_FLAGS = ~u32(LFST_F_FLAGGED | LFST_F_LINES) };
// Marks a missing value: Lfd_FormatValue shows it as an empty field and Lfd_ParseValue returns it
// for a blank one.
const u32 kNoValue = 0xFFFFFFFFu;

void Lfd_FormatValue(wch* out, u32 value) {
  if (value == kNoValue) {
    out[0] = 0;
    return;
  }
  // Whole values skip the separator: 5000 prints as "5".
  if (value % 1000 == 0) {
    Fmt_Print(out, LFD_VALUE_SIZE, u"%u", value / 1000);
    return;
  }
  wch text[FMT_NUMBER_SIZE];
  // Fmt_Fixed3 returns the length written, so trimming starts at the last digit; value % 1000 is
  // not zero here, so trimming stops at a nonzero decimal.
  i32 n = Fmt_Fixed3(text, value);
  while (n > 0 && text[n - 1] == u'0') text[--n] = 0;  // "12.5", not "12.500"
  Fmt_Print(out, LFD_VALUE_SIZE, u"%s", text);
}

int Lfd_ParseValue(const wch* text, u32* value) {
  const wch sep = Fmt_DecimalSeparator();
  int digits = 0, seps = 0;
  const wch* s = text;
  while (*s == u' ') ++s;
  // A field of blanks alone counts as no value and is accepted.
  if (!*s) {
    *value = kNoValue;
    return 0;
  }
  const wch* start = s;
  // One token only: digits and at most one decimal separator; a second separator or any other
  // character fails.
  for (; *s && *s != u' '; ++s) {
    if (*s >= u'0' && *s <= u'9') ++digits;
    else if (*s == sep && !seps) ++seps;
    else return 1;
  }
  while (*s == u' ') ++s;
  // Trailing blanks are allowed but a second word is not; a token without digits, such as a lone
  // separator, or one over 12 characters fails.
  if (*s || !digits || s - start > 12) return 1;
  const i32 v = Fmt_ParseFixed3(start);
  // The result is in thousandths, so "600" gives 600000 and passes while "600.001" gives 600001
  // and fails; a negative result fails too.
  if (v < 0 || v > LFD_VALUE_MAX) return 1;
  *value = u32(v);
  return 0;
}

static int Lfd_IsCompact(const LfstRec* p) {
  // Any flag outside LFST_F_FLAGGED and LFST_F_LINES needs the full form, and so does any value
  // differing from Table[0][0].
  if (p->Flags & LFD_FULL_FLAGS) return 0;
  for (int t = 0; t < 3; ++t)
    for (int i = 0; i < LFST_TYPES; ++i)
      if (p->Table[t][i] != p->Table[0][0]) return 0;
  return 1;
}

int Lfd_FillForm(LfstForm* f, i32 x, i32 y, i32 level, u32 code) {
  *f = LfstForm{};
  Eld_StartCellForm(f, x, y, level, code);
  const LfstRec* p = Lfst_Find(x, y, level);
  // Returning 0 tells the caller no point is stored yet; the value fields stay empty.
  if (!p) {
    f->compact = 1;
    f->dirMask = Eld_DirectionMask(code, 0, 2);
    f->kind = Ewin_CellBauform(code);
    return 0;
  }
  f->exists = 1;
  f->compact = Lfd_IsCompact(p);
  f->flags = p->Flags, f->dirMask = p->DirMask, f->kind = p->Kind;
  // All thirty fields are filled even for the compact form, whose field 0 then shows the one
  // common value.
  for (int t = 0; t < 3; ++t)
    for (int i = 0; i < LFST_TYPES; ++i) Lfd_FormatValue(f->value[t * LFST_TYPES + i], p->Table[t][i]);
  // An empty rule leaves the rule field empty.
  if (p->WordCount) Rule_Format(f->rule, RULE_TEXT_SIZE, p->Words, 0, 1, i32(p->WordCount));
  return 1;
}

static int Lfd_BuildDesc(DlgBuild* b, LfstForm* f) {
  const u8 on = DLG_BUTTON_CHECKED;
  Dfw_AddTitle(b, LFD_TXT_TITLE, f->compact ? HELP_COMPACT : HELP_FULL, f->focus);
  Dfw_AddStatic(b, LFD_ID_VALUES_LABEL, f->compact ? LFD_TXT_VALUE_ALL : LFD_TXT_VALUES);
  Dfw_AddStatic(b, LFD_ID_RULE_LABEL, LFD_TXT_RULE);
  Dfw_AddStatic(b, LFD_ID_DIRECTION_LABEL, LFD_TXT_DIRECTION_LABEL);
  Dfw_AddStatic(b, LFD_ID_STYLE_LABEL, LFD_TXT_STYLE_LABEL);
  // The compact form gets field 140 alone, the full one fields 140 to 169.
  const int count = f->compact ? 1 : LFD_VALUES;
  for (int k = 0; k < count; ++k)
    Dfw_AddEdit(b, u16(LFD_ID_VALUE + k), f->value[k], LFD_VALUE_SIZE, DLG_EDIT_SPIN | DLG_EDIT_TRIM,
                DFW_SPIN_FIXED3, DFW_SPIN_FIXED3);
  // Row and column labels and the two table-3 options exist only in the full template.
  if (!f->compact) {
    for (u16 k = 0; k < 3; ++k) Dfw_AddStatic(b, u16(LFD_ID_ROW_LABEL + k), u16(LFD_TXT_CATEGORY_FIRST + k));
    for (u16 k = 0; k < LFST_TYPES; ++k) Dfw_AddStatic(b, u16(LFD_ID_COLUMN_LABEL + k), u16(LFD_TXT_TYPE_FIRST + k));
    Dfw_AddCheck(b, LFD_ID_AT_PLACE, LFD_TXT_AT_PLACE, (f->flags & LFST_F_TABLE3_AT_PLACE) ? on : 0);
    Dfw_AddCheck(b, LFD_ID_SERVICE, LFD_TXT_SERVICE, (f->flags & LFST_F_TABLE3_SERVICE) ? on : 0);
  }
  Dfw_AddCheck(b, LFD_ID_LINES_NOT, LFD_TXT_LINES_NOT, (f->flags & LFST_F_LINES_NOT) ? on : 0);
  const int dir = Eld_DirectionChoice(f->code, f->dirMask);
  Eld_AddDirectionRadios(b, LFD_ID_DIRECTION, LFD_TXT_DIRECTION_FIRST, dir);
  Eld_AddDirectionCells(b, f->code, LFD_PIC_X, f->compact ? LFD_PIC_Y_COMPACT : LFD_PIC_Y_FULL, 0, LFD_PIC_STEP);
  Dfw_AddEdit(b, LFD_ID_RULE, f->rule, RULE_TEXT_SIZE, 0, 0, 0);
  // Lfst_IsCode gives the style range of the code; the picture's value is capped at its top, so a
  // kind above the range shows as the highest style.
  u32 lo = 0, hi = 0;
  Lfst_IsCode(f->code, &lo, &hi);
  DlgValuePicture bar = {};
  bar.x = LFD_STYLE_X;
  bar.y = f->compact ? LFD_STYLE_Y_COMPACT : LFD_STYLE_Y_FULL;
  bar.code = Cell_Normalised(f->code);
  bar.value = u8(f->kind > hi ? hi : f->kind);
  bar.minimum = u8(lo);
  bar.maximum = u8(hi);
  Dfw_AddValuePicture(b, &bar);
  Dfw_AddCaption(b, LFD_BTN_EMPTY, LFD_TXT_EMPTY, 0);
  return Eld_BuildEndCellForm(b, f->x, f->y, f->level);
}

static void Lfd_ReadDesc(const DlgDesc* desc, LfstForm* f) {
  u32 flags = f->flags & ~u32(LFST_F_LINES);
  // The rule's bit follows the rule when OK stores; the check box says which.
  flags |= Dfw_IsChecked(desc, LFD_ID_LINES_NOT) ? LFST_F_LINES_NOT : LFST_F_LINES_ONLY;
  // The compact template has no option boxes, so their bits keep their old state.
  if (!f->compact) {
    flags &= ~u32(LFST_F_TABLE3_AT_PLACE | LFST_F_TABLE3_SERVICE);
    if (Dfw_IsChecked(desc, LFD_ID_AT_PLACE)) flags |= LFST_F_TABLE3_AT_PLACE;
    if (Dfw_IsChecked(desc, LFD_ID_SERVICE)) flags |= LFST_F_TABLE3_SERVICE;
  }
  f->flags = flags;
  // The choice among the three radios is merged into the old mask by Eld_DirectionMask.
  f->dirMask = Eld_DirectionMask(f->code, f->dirMask, Eld_RadioChoice(desc, LFD_ID_DIRECTION, 3));
  f->kind = Eld_ReadStylePicture(desc, f->kind);
}

void Lfd_EmptyValues(LfstForm* f) {
  for (int k = 0; k < LFD_VALUES; ++k) f->value[k][0] = 0;
  f->compact = 0;
}

static int Lfd_ApplyForm(LfstForm* f) {
  u32 table[3][LFST_TYPES];
  // With ten types per table, k = 13 lands in table 1, type 3; the first field that fails stops OK
  // with the focus on it.
  for (int k = 0; k < LFD_VALUES; ++k) {
    u32 v = 0;
    // The compact form's one field stands for all thirty.
    if (Lfd_ParseValue(f->value[f->compact ? 0 : k], &v) != 0) {
      Msg_ErrorId(LFD_MSG_VALUE, LFD_TXT_VALUE);
      return Dfw_FormAgain(&f->focus, LFD_ID_VALUE + (f->compact ? 0 : k));
    }
    table[k / LFST_TYPES][k % LFST_TYPES] = v;
  }
  i32 count = 0;
  int answer = DFW_FORM_REFUSED;
  // A null result means the rule was not taken; answer, preset to refused, is then returned.
  u32* words = Eld_ReadRuleField(f->rule, RULE_MODE_SIGNAL, LFD_MSG_STORE, LFD_TXT_STORE, &f->focus, LFD_ID_RULE, &count,
                                 &answer);
  if (!words) return answer;
  // Without rule words the rule bits are dropped, so an empty rule stores neither choice.
  const u32 flags = count > 0 ? f->flags : f->flags & ~u32(LFST_F_LINES);
  const LfstRec* p = Lfst_Find(f->x, f->y, f->level);
  // Compared field by field with the stored record; when all match, no store happens and the
  // result is unchanged.
  int same = p && p->Flags == flags && p->DirMask == f->dirMask && p->Kind == f->kind && p->WordCount == u32(count);
  for (int k = 0; same && k < count; ++k) same = p->Words[k] == words[k];
  for (int t = 0; same && t < 3; ++t)
    for (int i = 0; same && i < LFST_TYPES; ++i) same = p->Table[t][i] == table[t][i];
  int r = DFW_FORM_UNCHANGED;
  if (!same) {
    const int failed = Lfst_Set(f->x, f->y, f->level, u32(count), words, f->kind, f->dirMask, flags, table[2],
                                table[1], table[0]) != 0;
    r = Eld_StoredAnswer(failed, LFD_MSG_STORE, LFD_TXT_STORE, &f->exists);
  }
  // The words are freed whether or not a store happened.
  Heap_Free(words);
  return r;
}

// Lfd_EmptyValues clears compact, so after button 120 this picks the full template.
static u32 Lfd_Template(const LfstForm* f) { return f->compact ? LFD_DLG_COMPACT : LFD_DLG_FULL; }

// The fields keep what was typed while the button acts.
static int Lfd_Button(LfstForm* f, int result) {
  // Every button but 120 goes to Eld_InfoButton with the cell; 120 empties the values and returns
  // 1.
  if (result != LFD_BTN_EMPTY) return Eld_InfoButton(f->x, f->y, f->level, result);
  Lfd_EmptyValues(f);
  return 1;
}

const DfwForm<LfstForm> g_lfdForm = {LFD_DLG_FULL, Lfd_Template, Lfd_BuildDesc, Lfd_ReadDesc, Lfd_ApplyForm,
                                        Lfd_Button, nullptr};

int Dlg_EditLfstPoint(i32 x, i32 y, i32 level, u32 code) {
  return Eld_RunCellForm(&g_lfdForm, Lfd_FillForm, &LfstForm::kind, Dlg_GetBauformLfst, Dlg_SetBauformLfst, x, y, level,
                         code);
}

// ---------------------------------------------------------------- registration

const ModReg* LfstDlg_Registration(void) {
  // The single kind EWIN_KIND_LFST maps to Dlg_EditLfstPoint; the command slots stay empty.
  static const ModRegKind kinds[] = {
      {EWIN_KIND_LFST, Dlg_EditLfstPoint, nullptr, nullptr},
  };
  static const ModReg table = {"lfstdlg", nullptr, 0, MODREG_LINES(kinds), nullptr, 0, nullptr, 0};
  return &table;
}
