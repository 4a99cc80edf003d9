/*
 * Edits the controller of a turnout cell and asks the driving user which branch to take.
 * Dlg_EditTurnout reads the cell into a PtsDlgCell and lets the user choose a kind in the chooser,
 * whose number button edits the number and style on the same cell. It then runs the kind's own
 * form. Fixed branches are stored at once. The cyclic, weights, class, signal-condition and
 * line-list forms check their fields, then store the kind and its data. The cell's controllers are
 * copied before the kind's form runs, so a refused store can put them back. g_bauformWei, the
 * remembered style, seeds new controllers and follows the last stored style.
 */
#include "dialogs/ptsdlg.h"
#include "dialogs/mweidlg.h"
#include "dialogs/sigdlg.h"
#include "shell/modreg.h"

#include "dialogs/eldlg.h"
#include "dialogs/infotext.h"
#include "model/cellcode.h"
#include "model/grid.h"
#include "model/infp.h"
#include "model/rngp.h"
#include "model/rule.h"
#include "model/sched.h"
#include "operation/pts.h"
#include "operation/ptsfile.h"
#include "operation/sigclip.h"
#include "operation/sigexpr.h"
#include "operation/trn.h"
#include "operation/trnfollow.h"
#include "platform/clip.h"
#include "platform/fmt.h"
#include "platform/heap.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/print.h"
#include "platform/str.h"
#include "platform/tim.h"
#include "render/map.h"
#include "shell/celledit.h"
#include "shell/ewin.h"
#include "shell/palette.h"
#include "shell/vwin.h"

// Text ids. A name marked with a range is indexed by a row or button offset: for example,
// PTSDLG_TXT_KIND_FIRST + 2 labels the chooser's third kind button.
enum : TextId {
  PTSDLG_TXT_NUMBER_RANGE = 21002,
  PTSDLG_TXT_NUMBER_ELSEWHERE = 21020,
  PTSDLG_TXT_COUNTS = 21021,
  PTSDLG_TXT_NOT_RESTORED = 21022,
  PTSDLG_TXT_LISTS_REFUSED = 21028,
  PTSDLG_TXT_START_RANGE = 21058,
  PTSDLG_TXT_POSITION_RANGE = 21059,
  PTSDLG_TXT_CHOOSER_TITLE = 21300,
  PTSDLG_TXT_KIND_FIRST = 21303,  // 21303..21311: buttons 120..128
  PTSDLG_TXT_NUMBER_LABEL = 21313,
  PTSDLG_TXT_NUMBER_AND_STYLE = 21314,
  PTSDLG_TXT_NUMBER_ONLY = 21315,
  PTSDLG_TXT_THREE_BRANCHES = 21318,
  PTSDLG_TXT_TWO_BRANCHES = 21319,
  PTSDLG_TXT_NUMBER_TITLE = 21320,
  PTSDLG_TXT_NUMBER_FIELD = 21321,
  PTSDLG_TXT_STYLE_FIELD = 21322,
  PTSDLG_TXT_LINES_TITLE = 21360,
  PTSDLG_TXT_LINES_HEAD = 21361,
  PTSDLG_TXT_PLACES_HEAD = 21362,
  PTSDLG_TXT_OTHERWISE_FIRST = 21363,  // 21363..21365: kinds 21..23
  PTSDLG_TXT_CYCLIC_TITLE = 21340,
  PTSDLG_TXT_CYCLIC_LABELS = 21341,  // 21341..21346
  PTSDLG_TXT_WEIGHTS_TITLE = 21440,
  PTSDLG_TXT_WEIGHTS_LABELS = 21441,  // 21441..21443
  PTSDLG_TXT_CONDITIONS_TITLE = 21460,
  PTSDLG_TXT_CONDITIONS_LABELS = 21461,  // 21461..21465
  PTSDLG_TXT_CLASSES_TITLE = 21480,
  PTSDLG_TXT_GROUP_BUTTONS = 21481,  // 21481..21483
  PTSDLG_TXT_GROUP_ROWS = 21491,     // 21491..21493
  PTSDLG_TXT_NO_RULE = 21494,
  PTSDLG_TXT_INDIVIDUAL = 21495,
  PTSDLG_TXT_STATE_ROWS = 21497,  // 21497..21500
  PTSDLG_TXT_BRANCH_HEADS = 21501,  // 21501 none, 21502..21504 branches 1..3
  PTSDLG_TXT_GROUP_TITLE = 21560,
  PTSDLG_TXT_GROUP_VALUE = 21561,
  PTSDLG_TXT_GROUP_NAMES = 21562  // 21562..21564
};

enum : u32 {
  PTSDLG_MSG_STORE_FIXED = 801,
  PTSDLG_MSG_NOT_RESTORED = 802,
  PTSDLG_MSG_NUMBER_RANGE = 808,
  PTSDLG_MSG_NUMBER_ELSEWHERE = 809,
  PTSDLG_MSG_NUMBER_TEXT = 810,
  PTSDLG_MSG_LINES_REFUSED = 822,
  PTSDLG_MSG_LISTS_REFUSED = 823,
  PTSDLG_MSG_CLASSES_REFUSED = 831,
  PTSDLG_MSG_WEIGHT_TEXT = 833,
  PTSDLG_MSG_WEIGHTS = 834,
  PTSDLG_MSG_WEIGHTS_REFUSED = 835,
  PTSDLG_MSG_COUNT_TEXT = 836,
  PTSDLG_MSG_COUNTS = 837,
  PTSDLG_MSG_CYCLIC_REFUSED = 838,
  PTSDLG_MSG_TIME_TEXT = 341,
  PTSDLG_MSG_CONDITIONS_REFUSED = 866,
  PTSDLG_MSG_START_RANGE = 873,
  PTSDLG_MSG_POSITION_RANGE = 874
};

enum : u16 {
  PTSDLG_HELP_CHOOSER = 41310,
  PTSDLG_HELP_NUMBER = 41311,
  PTSDLG_HELP_CYCLIC = 41312,
  PTSDLG_HELP_LINES = 41313,
  PTSDLG_HELP_WEIGHTS = 41317,
  PTSDLG_HELP_CONDITIONS = 41319,
  PTSDLG_HELP_CLASSES = 41320,
  PTSDLG_HELP_GROUP = 41321
};

namespace {

// The remembered style, kept in 0..2 by Dlg_SetBauformWei. PtsDlg_ReadCell gives it to a new
// controller, and Dlg_EditTurnout sets it after a stored edit that chose another style. It is
// saved under the key BauformWei.
u32 g_bauformWei = 0;

// The branch pictures stand in a column at the dialog's right edge.
void AddBranchPictures(DlgBuild* b, const PtsDlgCell* cell, i16 x, i16 y, i16 step) {
  // The third picture is added only on a three-branch turnout. With y 28 and step 20, the pictures
  // stand at 28, 48 and 68.
  for (int branch = 1; branch <= 3; ++branch)
    if (branch < 3 || PtsDlg_HasThird(cell))
      PtsDlg_AddBranchPicture(b, x, i16(y + (branch - 1) * step), cell->code, cell->words, branch);
}

// The info button names what it opens: the cell's info text, or a new one.
u16 InfoCaption(const PtsDlgCell* cell) {
  // Any info text of nonzero length makes the button say edit; none makes it say new.
  return Info_GetLength(cell->x, cell->y, cell->level) ? SIGDLG_TEXT_INFO_EDIT : SIGDLG_TEXT_INFO_NEW;
}

void PtsDlg_AddInfoButton(DlgBuild* b, const PtsDlgCell* cell) { Dfw_AddCaption(b, PTSDLG_BTN_INFO, InfoCaption(cell), 0); }

// A kind form's other buttons begin with the info text: it opens the
// cell's information text and shows the form again as it was (the caption
// of the button follows the text, which may have been written or emptied).
template <class Form>
int KindInfoButton(Form* f, int result) {
  // Eld_InfoButton handles the result only when it is the info button. For any other result, 0 is
  // given back, so the form's own button step goes on.
  if (!Eld_InfoButton(f->cell->x, f->cell->y, f->cell->level, result)) return 0;
  // Restores the focus as it stood when the form was last built, not where a failed check might
  // have moved it.
  f->focus = f->shownFocus;
  return 1;
}

// A whole number of the field, 0 or more, else the message.
DfwFieldCheck WholeNumberRow(i32 control, const wch* text, u32 message, i32* value) {
  // The range 0..0x7FFFFFFF admits every non-negative i32. A field that does not read shows the
  // message with the not-a-number text.
  return DfwFieldCheck{control, text, 0, 0x7FFFFFFF, message, MSG_TEXT_NOT_A_NUMBER, 0, value, 0, 0};
}

// A whole unsigned number of the field (leading blanks allowed); 0 not one.
int ReadUnsigned(const wch* text, u32* out) {
  i32 v;
  // Leading blanks are skipped and negative numbers refused: " 7" gives 7, while "-1" gives 0 and
  // leaves out unchanged.
  if (!Str_ToI32(text + Str_CountLeadingBlanks(text), &v) || v < 0) return 0;
  *out = u32(v);
  return 1;
}

// Counts or weights of the three branches as the controller store takes
// them: each at most 99 and at least two above 0, since a rule that sends
// every train one way is no rule to take turns or draw by.
int CountsStorable(const u32 v[3]) {
  int used = 0;
  for (int i = 0; i < 3; ++i) {
    // Any value over 99 refuses the whole set. For example, {3,0,2} passes (two in use), {5,0,0}
    // fails (one in use) and {100,1,1} fails (over 99).
    if (v[i] > 99) return 0;
    if (v[i]) ++used;
  }
  return used >= 2;
}

// Stores the controller with the kind and the cell's number and style.
int StoreKind(const PtsDlgCell* cell, u32 kind) {
  // Writes the whole controller in one call: the style, the four connection words, the number, the
  // new kind and the part. Every kind's store begins here.
  return Pts_SetById(cell->x, cell->y, cell->level, cell->style, cell->words[0], cell->words[1], cell->words[2],
                     cell->words[3], cell->id, kind, u32(cell->part));
}

}  // namespace

u32 Dlg_GetBauformWei(void) { return g_bauformWei; }

int Dlg_SetBauformWei(u32 style) {
  // A style above 2 is refused with 1, and the remembered style stays as it was.
  if (style > 2) return 1;
  g_bauformWei = style;
  return 0;
}

u8* PtsDlg_AddBranchPicture(DlgBuild* b, i16 x, i16 y, u32 cellCode, const u32 words[4], int branch) {
  // The picture uses the normalised cell code and the branch's connection word, cut to 8 bits.
  return Dfw_AddBranchImage(b, x, y, Cell_Normalised(cellCode), u8(words[branch]), u8(branch));
}

int PtsDlg_ReadCell(PtsDlgCell* cell, i32 x, i32 y, i32 level, u32 code, i32 part) {
  *cell = PtsDlgCell{};
  cell->x = x;
  cell->y = y;
  cell->level = level;
  cell->code = code;
  // A code with no turnout connections gives 1, and Dlg_EditTurnout then shows nothing.
  if (Pts_TileConnections(code, cell->words) != 0) return 1;
  Pts_ShapeClass(code, &cell->styleLow, &cell->styleHigh);
  // An existing controller supplies its part, number, kind and style. Otherwise a negative part
  // becomes 0, the next free number is taken, and the remembered style is used.
  const TurnoutController* c = Pts_Find(x, y, level, part);
  if (c) {
    cell->part = i32(c->Part);
    cell->id = c->Id;
    cell->kind = c->Kind;
    cell->style = c->Option;
  } else {
    cell->part = part > 0 ? part : 0;
    cell->id = Pts_NextFreeId();
    cell->style = g_bauformWei;
  }
  // The style is clamped into the shape's range. With styleLow 1, styleHigh 2 and a remembered 0,
  // the cell gets 1.
  if (cell->style < cell->styleLow) cell->style = cell->styleLow;
  if (cell->style > cell->styleHigh) cell->style = cell->styleHigh;
  return 0;
}

// ---------------------------------------------------------------- chooser

u32 PtsDlg_KindOfButton(i32 button) {
  // Kinds in button order, from PTSDLG_BTN_KIND_FIRST on. Any result outside that range, such as
  // Cancel or Help, gives kind 0.
  static const u32 kinds[] = {PTS_KIND_DISPATCH, PTS_KIND_BRANCH1, PTS_KIND_BRANCH2, PTS_KIND_BRANCH3,
                              PTS_KIND_BY_LINE1, PTS_KIND_CYCLIC,  PTS_KIND_RANDOM,  PTS_KIND_BY_TRAIN,
                              PTS_KIND_BY_SIGNALS};
  if (button < PTSDLG_BTN_KIND_FIRST || button > PTSDLG_BTN_KIND_LAST) return 0;
  return kinds[button - PTSDLG_BTN_KIND_FIRST];
}

i32 PtsDlg_DefaultButton(u32 kind, int three) {
  // Branch 3 of a two-branch turnout shows as branch 1; the line kinds share a button.
  if (kind == PTS_KIND_BRANCH3 && !three) kind = PTS_KIND_BRANCH1;
  switch (kind) {
    case PTS_KIND_BY_LINE1:
    case PTS_KIND_BY_LINE2:
    case PTS_KIND_BY_LINE3:
    case 31:
    case 32: kind = PTS_KIND_BY_LINE1; break;
    default: break;
  }
  // The first button whose kind matches gets the focus. A kind with no button, such as 0 for a new
  // controller, falls back to the first button.
  for (i32 button = PTSDLG_BTN_KIND_FIRST; button <= PTSDLG_BTN_KIND_LAST; ++button)
    if (PtsDlg_KindOfButton(button) == kind) return button;
  return PTSDLG_BTN_KIND_FIRST;
}

int PtsDlg_BuildChooserDesc(DlgBuild* b, const PtsDlgCell* cell, wch* numberText, wch* branchText) {
  const int three = PtsDlg_HasThird(cell);
  // numberText is 48 units long, the size of ChooserForm::numberText. It and branchText are
  // rebuilt on every build, so a number changed through the number button shows at once.
  Fmt_Print(numberText, 48, u"%s %u", Lng_GetText(PTSDLG_TXT_NUMBER_LABEL), cell->id);
  Str_Copy(branchText, Lng_GetText(three ? PTSDLG_TXT_THREE_BRANCHES : PTSDLG_TXT_TWO_BRANCHES));
  // The focus goes to the button of the controller's current kind.
  Dfw_AddTitle(b, PTSDLG_TXT_CHOOSER_TITLE, PTSDLG_HELP_CHOOSER, PtsDlg_DefaultButton(cell->kind, three));
  for (i32 button = PTSDLG_BTN_KIND_FIRST; button <= PTSDLG_BTN_KIND_LAST; ++button)
    Dfw_AddCaption(b, u16(button), u16(PTSDLG_TXT_KIND_FIRST + button - PTSDLG_BTN_KIND_FIRST),
                   PtsDlg_KindOfButton(button) == PTS_KIND_BRANCH3 && !three);
  // The number button offers the style as well only when the shape allows more than one style.
  Dfw_AddCaption(b, PTSDLG_BTN_NUMBER, cell->styleHigh > cell->styleLow ? PTSDLG_TXT_NUMBER_AND_STYLE : PTSDLG_TXT_NUMBER_ONLY, 0);
  Dfw_AddStaticString(b, PTSDLG_CHOOSER_BRANCHES, branchText);
  Dfw_AddStaticString(b, PTSDLG_CHOOSER_NUMBER, numberText);
  AddBranchPictures(b, cell, 150, 28, 20);
  Dfw_AddButton(b, DLG_CANCEL);
  Dfw_AddButton(b, DLG_HELP);
  return Dfw_BuildEnd(b);
}

namespace {
// The chooser ends with a kind button or Cancel; its number button opens
// the number dialog and shows the chooser again with what that took.
struct ChooserForm {
  PtsDlgCell* cell;
  // Stays 0 when the dialog ends other than through a kind button, so Dlg_EditTurnout does
  // nothing.
  u32 kind;  // the kind chosen, 0 none
  i32 focus;
  wch numberText[48], branchText[80];
};
int BuildChooser(DlgBuild* b, ChooserForm* f) {
  return PtsDlg_BuildChooserDesc(b, f->cell, f->numberText, f->branchText);
}
// The chooser has no OK button: nothing is chosen.
int ApplyChooser(ChooserForm*) { return DFW_FORM_CANCELLED; }
int ChooserButton(ChooserForm* f, int result) {
  // The number dialog changes the cell in place. Giving back 1 shows the chooser again, rebuilt
  // with the new number.
  if (result == PTSDLG_BTN_NUMBER) {
    Dlg_EditTurnoutNumber(f->cell);
    return 1;
  }
  // Any other button ends the chooser. A kind button records its kind; Cancel and Help record 0.
  f->kind = PtsDlg_KindOfButton(result);
  return 0;
}
const DfwForm<ChooserForm> kChooserForm = {PTSDLG_CHOOSER, nullptr, BuildChooser, nullptr, ApplyChooser,
                                           ChooserButton,  nullptr};
}  // namespace

u32 Dlg_ChooseTurnoutKind(PtsDlgCell* cell) {
  // The focus of -1 leaves the title's default focus, the current kind's button, in place.
  ChooserForm f = {cell, 0, -1, {0}, {0}};
  Dfw_RunForm(&kChooserForm, &f);
  return f.kind;
}

// ---------------------------------------------------------------- number

i32 PtsDlg_CheckNumber(const PtsDlgCell* cell, const wch* text, u32* id) {
  i32 v = 0;
  const DfwFieldCheck row = {PTSDLG_NUM_FIELD, text, 1, PTS_ID_MAX, PTSDLG_MSG_NUMBER_RANGE, PTSDLG_TXT_NUMBER_RANGE,
                             0, &v, PTSDLG_MSG_NUMBER_TEXT, MSG_TEXT_NOT_A_NUMBER};
  // Rows outside 1..PTS_ID_MAX, and text that is not a number, each show their own message. The
  // field's id comes back to get the focus.
  if (const i32 bad = Dfw_CheckFields(&row, 1)) return bad;
  i32 x, y, level;
  // A number already used at another cell is refused, with that cell's position in the message.
  // The cell's own number passes, so keeping the number is always allowed.
  if (Pts_GetPosById(u32(v), &x, &y, &level) == 0 && (x != cell->x || y != cell->y || level != cell->level)) {
    wch buf[160];
    Fmt_Print(buf, 160, u"%s %i,%i,%i", Lng_GetText(PTSDLG_TXT_NUMBER_ELSEWHERE), x, y, level);
    Msg_ErrorText(PTSDLG_MSG_NUMBER_ELSEWHERE, buf);
    return PTSDLG_NUM_FIELD;
  }
  *id = u32(v);
  return 0;
}

namespace {
struct NumberForm {
  PtsDlgCell* cell;
  // A copy of the style, written to the cell only when the number passes.
  u32 style;
  i32 focus;
  wch number[PTSDLG_NUMBER_UNITS];
};
int BuildNumber(DlgBuild* b, NumberForm* f) {
  Dfw_AddTitle(b, PTSDLG_TXT_NUMBER_TITLE, PTSDLG_HELP_NUMBER, f->focus);
  Dfw_AddStatic(b, PTSDLG_NUM_LABEL, PTSDLG_TXT_NUMBER_FIELD);
  Dfw_AddStatic(b, PTSDLG_NUM_STYLE_LABEL, PTSDLG_TXT_STYLE_FIELD);
  Dfw_AddEdit(b, PTSDLG_NUM_FIELD, f->number, 7, DLG_EDIT_SPIN | DLG_EDIT_TRIM, 1, PTS_ID_MAX);
  for (u32 s = 0; s < 3; ++s) {
    // Styles outside the shape's styleLow..styleHigh are disabled, so the radio checked at the
    // start always lies in range after PtsDlg_ReadCell's clamp.
    const int usable = s >= f->cell->styleLow && s <= f->cell->styleHigh;
    Dfw_AddRadio(b, u16(PTSDLG_NUM_STYLE_FIRST + s), u16(SIGDLG_TEXT_STYLE_FIRST + s),
                 u8((s == f->style ? DLG_BUTTON_CHECKED : 0) | (usable ? 0 : DLG_BUTTON_DISABLED)));
  }
  return Dfw_BuildEndOkCancelHelp(b);
}
void ReadNumber(const DlgDesc* desc, NumberForm* f) {
  // The last checked radio wins. If none is checked, the style stays as filled.
  for (u32 s = 0; s < 3; ++s)
    if (Dfw_IsChecked(desc, i32(PTSDLG_NUM_STYLE_FIRST + s))) f->style = s;
}
int ApplyNumber(NumberForm* f) {
  u32 id;
  // The cell changes only after the number passes. A cancelled number dialog leaves both the
  // number and the style as they were.
  if (const i32 bad = PtsDlg_CheckNumber(f->cell, f->number, &id)) return Dfw_FormAgain(&f->focus, bad);
  f->cell->id = id;
  f->cell->style = f->style;
  return DFW_FORM_STORED;
}
const DfwForm<NumberForm> kNumberForm = {PTSDLG_NUMBER, nullptr, BuildNumber, ReadNumber, ApplyNumber, nullptr, nullptr};
}  // namespace

int Dlg_EditTurnoutNumber(PtsDlgCell* cell) {
  NumberForm f = {cell, cell->style, PTSDLG_NUM_FIELD, {0}};
  Fmt_Print(f.number, PTSDLG_NUMBER_UNITS, u"%u", cell->id);
  // Gives 0 when stored and 1 otherwise; the chooser redraws in either case.
  return Dfw_RunForm(&kNumberForm, &f) == DFW_FORM_STORED ? 0 : 1;
}

// ---------------------------------------------------------------- cyclic

void PtsDlg_FillCyclic(PtsCyclicForm* f, const PtsDlgCell* cell) {
  *f = PtsCyclicForm{};
  f->cell = cell;
  f->three = PtsDlg_HasThird(cell);
  f->focus = f->shownFocus = PTSDLG_CYC_COUNT_FIRST;
  // These defaults go to Pts_GetCyclic: a count of 1 for each branch the turnout has, a start of 0
  // and no reset times.
  u32 counts[3] = {1, 1, 0}, start = 0, times[3] = {0, 0, 0}, starts[3] = {0, 0, 0};
  if (PtsDlg_HasThird(cell)) counts[2] = 1;
  Pts_GetCyclic(cell->x, cell->y, cell->level, counts, &start, times, starts, cell->part);
  for (int i = 0; i < 3; ++i) {
    // "%2u" pads to two places, so a count of 1 shows as " 1".
    Fmt_Print(f->count[i], PTSDLG_COUNT_UNITS, u"%2u", counts[i]);
    f->oldTime[i] = times[i];
    // A time of 0 means no reset, so that row's time and position fields stay blank. oldTime keeps
    // the full stored value, so the check can tell an untouched field.
    if (times[i]) {
      // The low byte is cleared before formatting; the check clears it the same way before
      // comparing.
      Rule_FormatTimeOfDay(times[i] & ~0xFFu, f->time[i], PTSDLG_TIME_UNITS, RULE_TIME_NO_SECONDS);
      Fmt_Print(f->pos[i], PTSDLG_COUNT_UNITS, u"%u", starts[i]);
    }
  }
  Fmt_Print(f->start, PTSDLG_COUNT_UNITS, u"%u", start);
  Fmt_Print(f->title, 64, u"%s %u)", Lng_GetText(PTSDLG_TXT_CYCLIC_TITLE), cell->id);
}

// A reset time typed as a week time (weekdays, then the time of day; no
// weekday is every weekday), stored without its seconds: 0 read, 1 refused
// with the reader's message, 2 refused for text left after the time.
static int ReadResetTime(const wch* text, u32* packed) {
  i32 end = 0;
  u32 t = 0;
  const i32 lead = Str_CountLeadingBlanks(text);
  // A positive result from Dlg_ParseWeekTime refuses with 1; in that case the reader has already
  // shown its message.
  if (Dlg_ParseWeekTime(text + lead, nullptr, nullptr, 1, 1, &end, &t) > 0) return 1;
  // Anything but blanks after the parsed time refuses with 2, and the caller shows its own message
  // for that.
  if (!Str_IsBlank(text + lead + end)) return 2;
  *packed = t & ~0xFFu;
  return 0;
}

i32 PtsDlg_CheckCyclic(const PtsCyclicForm* f, int three, PtsCyclicValues* v) {
  *v = PtsCyclicValues{};
  i32 n[4] = {0, 0, 0, 0};
  DfwFieldCheck numbers[4];
  i32 rows = 0;
  // Only the branches the turnout has are read, plus the start. On a two-branch turnout the third
  // count stays 0.
  for (int i = 0; i < (three ? 3 : 2); ++i)
    numbers[rows++] = WholeNumberRow(PTSDLG_CYC_COUNT_FIRST + i, f->count[i], PTSDLG_MSG_COUNT_TEXT, &n[i]);
  numbers[rows++] = WholeNumberRow(PTSDLG_CYC_START, f->start, PTSDLG_MSG_COUNT_TEXT, &n[3]);
  if (const i32 bad = Dfw_CheckFields(numbers, rows)) return bad;
  for (int i = 0; i < 3; ++i) v->counts[i] = u32(n[i]);
  v->start = u32(n[3]);
  // For counts 2, 3 and 0, total is 5, so the start must lie in 0..4, and every reset position is
  // checked against the same 0..4.
  const u32 total = v->counts[0] + v->counts[1] + v->counts[2];
  if (!CountsStorable(v->counts)) {
    Msg_ErrorId(PTSDLG_MSG_COUNTS, PTSDLG_TXT_COUNTS);
    return PTSDLG_CYC_COUNT_FIRST;
  }
  if (v->start >= total) {
    Msg_ErrorId(PTSDLG_MSG_START_RANGE, PTSDLG_TXT_START_RANGE);
    return PTSDLG_CYC_START;
  }
  int kept = 0;
  for (int i = 0; i < 3; ++i) {
    // A blank time field means no reset for that row, and its position is not read.
    if (Str_IsBlank(f->time[i])) continue;
    u32 t;
    // An unchanged text keeps the stored time with its weekdays.
    wch shown[PTSDLG_TIME_UNITS] = {0};
    if (f->oldTime[i]) Rule_FormatTimeOfDay(f->oldTime[i] & ~0xFFu, shown, PTSDLG_TIME_UNITS, RULE_TIME_NO_SECONDS);
    // The comparison skips blanks. A match keeps the stored value with its low byte intact, which
    // a fresh parse would clear.
    if (f->oldTime[i] && Str_CompareEx(shown, f->time[i], STR_CMP_SKIPBLANK) == 0) {
      t = f->oldTime[i];
    } else if (const int bad = ReadResetTime(f->time[i], &t)) {
      if (bad == 2) Msg_ErrorId(PTSDLG_MSG_TIME_TEXT, MSG_TEXT_NOT_A_NUMBER);
      // The time and position fields take turns, so row i's time field is PTSDLG_CYC_TIME_FIRST +
      // 2*i: row 1's is +2.
      return PTSDLG_CYC_TIME_FIRST + 2 * i;
    }
    i32 pos = 0;
    const DfwFieldCheck position = {PTSDLG_CYC_POS_FIRST + 2 * i, f->pos[i], 0, i32(total) - 1, PTSDLG_MSG_POSITION_RANGE,
                                    PTSDLG_TXT_POSITION_RANGE, 0, &pos, 0, 0};
    if (const i32 bad = Dfw_CheckFields(&position, 1)) return bad;
    int repeat = 0;
    // A time already kept drops this row, although its position was still checked. Kept rows are
    // packed: times in rows 0 and 2 land in slots 0 and 1.
    for (int k = 0; k < kept; ++k) repeat |= v->times[k] == t;
    if (repeat) continue;
    v->times[kept] = t;
    v->starts[kept] = u32(pos);
    ++kept;
  }
  return 0;
}

namespace {
int BuildCyclic(DlgBuild* b, PtsCyclicForm* f) {
  const int three = f->three;
  // Records the focus this build shows, so the info button can show the form again with the same
  // focus.
  f->shownFocus = f->focus;
  Dfw_AddTitleString(b, f->title, PTSDLG_HELP_CYCLIC, f->focus);
  // The third of the six labels belongs to branch 3 and is left out on a two-branch turnout.
  for (u16 i = 0; i < 6; ++i)
    if (i != 2 || three) Dfw_AddStatic(b, u16(PTSDLG_CYC_LABEL_FIRST + i), u16(PTSDLG_TXT_CYCLIC_LABELS + i));
  for (u16 i = 0; i < 3; ++i)
    Dfw_AddEdit(b, u16(PTSDLG_CYC_COUNT_FIRST + i), f->count[i], 3,
                u8(DLG_EDIT_SPIN | DLG_EDIT_TRIM | (i == 2 && !three ? DLG_EDIT_DISABLED : 0)), 1, 99);
  Dfw_AddEdit(b, PTSDLG_CYC_START, f->start, 4, DLG_EDIT_SPIN | DLG_EDIT_TRIM, 0, 297);
  for (u16 i = 0; i < 3; ++i) {
    Dfw_AddEdit(b, u16(PTSDLG_CYC_TIME_FIRST + 2 * i), f->time[i], PTSDLG_TIME_UNITS, DLG_EDIT_TRIM, 0, 0);
    Dfw_AddEdit(b, u16(PTSDLG_CYC_POS_FIRST + 2 * i), f->pos[i], 4, DLG_EDIT_SPIN | DLG_EDIT_TRIM, 0, 297);
  }
  AddBranchPictures(b, f->cell, 200, 8, 16);
  PtsDlg_AddInfoButton(b, f->cell);
  return Dfw_BuildEndOkCancelHelp(b);
}
int ApplyCyclic(PtsCyclicForm* f) {
  PtsCyclicValues v;
  if (const i32 bad = PtsDlg_CheckCyclic(f, f->three, &v)) return Dfw_FormAgain(&f->focus, bad);
  const PtsDlgCell* cell = f->cell;
  // The kind is stored first, then the counts and times. A failure in either shows the message and
  // gives DFW_FORM_REFUSED, and Dlg_EditTurnout answers that by restoring the cell's copied
  // controllers.
  if (StoreKind(cell, PTS_KIND_CYCLIC) != 0 ||
      Pts_SetCyclic(cell->x, cell->y, cell->level, v.counts, v.start, v.times, v.starts, cell->part) != 0) {
    Msg_ErrorId(PTSDLG_MSG_CYCLIC_REFUSED, MSG_TEXT_NO_MEMORY);
    return DFW_FORM_REFUSED;
  }
  return DFW_FORM_STORED;
}
const DfwForm<PtsCyclicForm> kCyclicForm = {PTSDLG_CYCLIC, nullptr, BuildCyclic, nullptr, ApplyCyclic,
                                            KindInfoButton<PtsCyclicForm>, nullptr};
}  // namespace

int Dlg_EditTurnoutCyclic(PtsDlgCell* cell) {
  PtsCyclicForm f;
  PtsDlg_FillCyclic(&f, cell);
  return Dfw_RunForm(&kCyclicForm, &f);
}

// ---------------------------------------------------------------- weights

void PtsDlg_FillWeights(PtsWeightsForm* f, const PtsDlgCell* cell) {
  f->cell = cell;
  f->three = PtsDlg_HasThird(cell);
  f->focus = f->shownFocus = PTSDLG_WEI_FIRST;
  // Defaults handed to Pts_GetWeights: 1 for each branch the turnout has.
  u32 w[3] = {1, 1, PtsDlg_HasThird(cell) ? 1u : 0u};
  Pts_GetWeights(cell->x, cell->y, cell->level, w, cell->part);
  for (int i = 0; i < 3; ++i) Fmt_Print(f->weight[i], PTSDLG_COUNT_UNITS, u"%2u", w[i]);
}

i32 PtsDlg_CheckWeights(const PtsWeightsForm* f, int three, u32 weights[3]) {
  // Zeroed first, so the third weight stays 0 on a two-branch turnout.
  weights[0] = weights[1] = weights[2] = 0;
  for (int i = 0; i < (three ? 3 : 2); ++i)
    if (!ReadUnsigned(f->weight[i], &weights[i])) {
      Msg_FieldBox(PTSDLG_MSG_WEIGHT_TEXT, MSG_TEXT_NOT_A_NUMBER, Lng_GetText(u16(PTSDLG_TXT_WEIGHTS_LABELS + i)), f->weight[i],
                   u"0..99", 0);
      return PTSDLG_WEI_FIRST + i;
    }
  // Weights go through the same rule as the cyclic counts. For example, 0, 0, 7 is refused with
  // the focus on the first field.
  if (!CountsStorable(weights)) {
    Msg_ErrorId(PTSDLG_MSG_WEIGHTS, PTSDLG_TXT_COUNTS);
    return PTSDLG_WEI_FIRST;
  }
  return 0;
}

namespace {
int PtsDlg_BuildWeights(DlgBuild* b, PtsWeightsForm* f) {
  f->shownFocus = f->focus;
  Dfw_AddTitle(b, PTSDLG_TXT_WEIGHTS_TITLE, PTSDLG_HELP_WEIGHTS, f->focus);
  for (u16 i = 0; i < 3; ++i) {
    if (i < 2 || f->three) Dfw_AddStatic(b, u16(PTSDLG_WEI_LABEL_FIRST + i), u16(PTSDLG_TXT_WEIGHTS_LABELS + i));
    Dfw_AddEdit(b, u16(PTSDLG_WEI_FIRST + i), f->weight[i], 3,
                u8(DLG_EDIT_SPIN | DLG_EDIT_TRIM | (i == 2 && !f->three ? DLG_EDIT_DISABLED : 0)), 1, 99);
  }
  AddBranchPictures(b, f->cell, 180, 8, 16);
  PtsDlg_AddInfoButton(b, f->cell);
  return Dfw_BuildEndOkCancelHelp(b);
}
int PtsDlg_ApplyWeights(PtsWeightsForm* f) {
  u32 w[3];
  if (const i32 bad = PtsDlg_CheckWeights(f, f->three, w)) return Dfw_FormAgain(&f->focus, bad);
  const PtsDlgCell* cell = f->cell;
  // Stores the random kind, then the weights. A refusal is handled as in the cyclic form.
  if (StoreKind(cell, PTS_KIND_RANDOM) != 0 || Pts_SetWeights(cell->x, cell->y, cell->level, w, cell->part) != 0) {
    Msg_ErrorId(PTSDLG_MSG_WEIGHTS_REFUSED, MSG_TEXT_NO_MEMORY);
    return DFW_FORM_REFUSED;
  }
  return DFW_FORM_STORED;
}
const DfwForm<PtsWeightsForm> kPtsDlgWeightsForm = {PTSDLG_WEIGHTS, nullptr, PtsDlg_BuildWeights, nullptr, PtsDlg_ApplyWeights,
                                              KindInfoButton<PtsWeightsForm>, nullptr};
}  // namespace

int Dlg_EditTurnoutWeights(PtsDlgCell* cell) {
  PtsWeightsForm f;
  PtsDlg_FillWeights(&f, cell);
  return Dfw_RunForm(&kPtsDlgWeightsForm, &f);
}

// ---------------------------------------------------------------- train properties

enum : u32 { GROUP_ALL = 0x3FF };
// The bit each of the four state rows sets in a branch's state mask word.
static const u32 kStateBits[4] = {PTS_STATE_PLACE, PTS_STATE_SERVICE, PTS_STATE_PLACE_FLAGGED,
                                  PTS_STATE_SERVICE_FLAGGED};

// Each branch owns PTS_MASKS_PER_BRANCH words of the masks. word is a group 0..2 or
// PTS_MASK_STATE.
static u32& Mask(u32 masks[12], int branch, int word) { return masks[branch * PTS_MASKS_PER_BRANCH + word]; }
static u32 Mask(const u32 masks[12], int branch, int word) { return masks[branch * PTS_MASKS_PER_BRANCH + word]; }

int PtsDlg_GroupRow(const u32 masks[12], int group) {
  // A branch holding all ten bits gives that branch's row, 1..3. For example, with branch 2's word
  // at 0x3FF the row is 2.
  for (int b = 0; b < 3; ++b)
    if (Mask(masks, b, group) == GROUP_ALL) return b + 1;
  // Bits spread over branches give the individual row, so 0x00F in branch 1 and 0x3F0 in branch 2
  // show as individual. No bits at all give none.
  for (int b = 0; b < 3; ++b)
    if (Mask(masks, b, group) != 0) return PTSDLG_ROW_INDIVIDUAL;
  return PTSDLG_ROW_NONE;
}

int PtsDlg_GroupValueBranch(const u32 masks[12], int group, int k) {
  for (int b = 0; b < 3; ++b)
    if (Mask(masks, b, group) & (1u << k)) return b + 1;
  return 0;
}

void PtsDlg_SetGroupBranches(u32 masks[12], int group, const int branches[10]) {
  // Only the ten value bits are cleared in each branch; any bits above them stay.
  for (int b = 0; b < 3; ++b) Mask(masks, b, group) &= ~GROUP_ALL;
  for (int k = 0; k < 10; ++k)
    if (branches[k] >= 1 && branches[k] <= 3) Mask(masks, branches[k] - 1, group) |= 1u << k;
}

void PtsDlg_ApplyGroupRow(u32 masks[12], int group, int row) {
  // The individual row keeps the masks as the group dialog left them.
  if (row == PTSDLG_ROW_INDIVIDUAL) return;
  // Any other row, including none, gives the whole group to branch row and clears it in the other
  // branches.
  for (int b = 0; b < 3; ++b) Mask(masks, b, group) = row == b + 1 ? u32(GROUP_ALL) : 0u;
}

int PtsDlg_StateRow(const u32 masks[12], int row) {
  // The first branch that holds the row's state bit; 0 when no branch does.
  for (int b = 0; b < 3; ++b)
    if (Mask(masks, b, PTS_MASK_STATE) & kStateBits[row]) return b + 1;
  return 0;
}

void PtsDlg_SetStateRow(u32 masks[12], int row, int branch) {
  // Cleared in all branches first, so a state row never points at two branches.
  for (int b = 0; b < 3; ++b) Mask(masks, b, PTS_MASK_STATE) &= ~kStateBits[row];
  if (branch >= 1 && branch <= 3) Mask(masks, branch - 1, PTS_MASK_STATE) |= kStateBits[row];
}

namespace {
// One group's ten values, each to no branch or one of the three.
struct GroupForm {
  const PtsDlgCell* cell;
  // The classes form's masks, which change only when this form is stored.
  u32* masks;
  int group;
  int branches[10];
  i32 focus;
  wch title[120];
  wch labels[10][24];
};
int BuildGroup(DlgBuild* b, GroupForm* f) {
  Dfw_AddTitleString(b, f->title, PTSDLG_HELP_GROUP, f->focus);
  // The four column heads: none, then branches 1..3.
  for (u16 i = 0; i < 4; ++i) Dfw_AddStatic(b, u16(PTSDLG_HEAD_FIRST + i), u16(PTSDLG_TXT_BRANCH_HEADS + i));
  for (int k = 0; k < 10; ++k) {
    Dfw_AddStaticString(b, u16(PTSDLG_GRP_LABEL_FIRST + k), f->labels[k]);
    // Value k's radios have ids PTSDLG_GRP_RADIO_FIRST + 4k + r, where r 0 means none and 1..3 are
    // the branches. Value 3 on branch 2 is id +14.
    for (int r = 0; r < 4; ++r)
      Dfw_AddRadio(b, u16(PTSDLG_GRP_RADIO_FIRST + 4 * k + r), 0,
                   u8((f->branches[k] == r ? DLG_BUTTON_CHECKED : 0) |
                      (r == 3 && !PtsDlg_HasThird(f->cell) ? DLG_BUTTON_DISABLED : 0)));
  }
  return Dfw_BuildEndOkCancelHelp(b);
}
void ReadGroup(const DlgDesc* desc, GroupForm* f) {
  for (int k = 0; k < 10; ++k) {
    // Reset to 0 first, so a value whose only checked radio is "none" gives no branch.
    f->branches[k] = 0;
    for (int r = 1; r < 4; ++r)
      if (Dfw_IsChecked(desc, PTSDLG_GRP_RADIO_FIRST + 4 * k + r)) f->branches[k] = r;
  }
}
int ApplyGroup(GroupForm* f) {
  PtsDlg_SetGroupBranches(f->masks, f->group, f->branches);
  return DFW_FORM_STORED;
}
const DfwForm<GroupForm> kGroupForm = {PTSDLG_CLASS_GROUP, nullptr, BuildGroup, ReadGroup, ApplyGroup, nullptr, nullptr};

// The three group rows and the four state rows over the class masks.
struct ClassesForm {
  PtsDlgCell* cell;
  int three;
  // shownFocus keeps the focus of the last build, which the button steps put back.
  i32 focus, shownFocus;
  u32 masks[12];
  int rows[3], states[4];
  wch title[80];
};
int BuildClasses(DlgBuild* b, ClassesForm* f) {
  const int three = f->three;
  f->shownFocus = f->focus;
  Dfw_AddTitleString(b, f->title, PTSDLG_HELP_CLASSES, f->focus);
  for (u16 g = 0; g < 3; ++g) Dfw_AddStatic(b, u16(PTSDLG_CLS_LABEL_FIRST + g), u16(PTSDLG_TXT_GROUP_ROWS + g));
  for (u16 r = 0; r < 4; ++r) Dfw_AddStatic(b, u16(PTSDLG_CLS_LABEL_FIRST + 3 + r), u16(PTSDLG_TXT_STATE_ROWS + r));
  Dfw_AddStatic(b, PTSDLG_HEAD_FIRST, PTSDLG_TXT_NO_RULE);
  for (u16 i = 1; i < 4; ++i) Dfw_AddStatic(b, u16(PTSDLG_HEAD_FIRST + i), u16(PTSDLG_TXT_BRANCH_HEADS + i));
  Dfw_AddStatic(b, PTSDLG_HEAD_FIRST + 4, PTSDLG_TXT_INDIVIDUAL);
  // Group g's radios are PTSDLG_CLS_GROUP_FIRST + 5g + r, where r 0 means none, 1..3 are branches
  // and 4 is individual. Radio 3 (branch 3) is disabled on a two-branch turnout.
  for (int g = 0; g < 3; ++g)
    for (int r = 0; r < 5; ++r)
      Dfw_AddRadio(b, u16(PTSDLG_CLS_GROUP_FIRST + 5 * g + r), 0,
                   u8((f->rows[g] == r ? DLG_BUTTON_CHECKED : 0) | (r == 3 && !three ? DLG_BUTTON_DISABLED : 0)));
  // State row s's radios are PTSDLG_CLS_STATE_FIRST + 4s + r, with r 0 meaning no branch.
  for (int s = 0; s < 4; ++s)
    for (int r = 0; r < 4; ++r)
      Dfw_AddRadio(b, u16(PTSDLG_CLS_STATE_FIRST + 4 * s + r), 0,
                   u8((f->states[s] == r ? DLG_BUTTON_CHECKED : 0) | (r == 3 && !three ? DLG_BUTTON_DISABLED : 0)));
  for (u16 g = 0; g < 3; ++g) Dfw_AddCaption(b, u16(PTSDLG_CLS_BTN_GROUP_FIRST + g), u16(PTSDLG_TXT_GROUP_BUTTONS + g), 0);
  AddBranchPictures(b, f->cell, 300, 20, 14);
  PtsDlg_AddInfoButton(b, f->cell);
  return Dfw_BuildEndOkCancelHelp(b);
}
void ReadClasses(const DlgDesc* desc, ClassesForm* f) {
  // The last checked radio in each row wins; a row with none checked keeps its value.
  for (int g = 0; g < 3; ++g)
    for (int k = 0; k < 5; ++k)
      if (Dfw_IsChecked(desc, PTSDLG_CLS_GROUP_FIRST + 5 * g + k)) f->rows[g] = k;
  for (int s = 0; s < 4; ++s)
    for (int k = 0; k < 4; ++k)
      if (Dfw_IsChecked(desc, PTSDLG_CLS_STATE_FIRST + 4 * s + k)) f->states[s] = k;
}
// A group's button opens its values; they decide from now on: the row
// becomes individual unless the values say otherwise.
int ClassesButton(ClassesForm* f, int result) {
  // Any result that is not one of the three group buttons goes to the info-text handling.
  const int g = result - PTSDLG_CLS_BTN_GROUP_FIRST;
  if (g < 0 || g > 2) return KindInfoButton(f, result);
  // After a stored group dialog, the row is read back from the masks. If all ten values went to
  // branch 1, the row shows branch 1, not individual.
  if (Dlg_EditTurnoutClassGroup(f->cell, f->masks, g) == 0) f->rows[g] = PtsDlg_GroupRow(f->masks, g);
  f->focus = f->shownFocus;
  return 1;
}
int ApplyClasses(ClassesForm* f) {
  // Rows and states are laid over the masks just before storing. An individual row keeps the bits
  // from the group dialog.
  for (int g = 0; g < 3; ++g) PtsDlg_ApplyGroupRow(f->masks, g, f->rows[g]);
  for (int s = 0; s < 4; ++s) PtsDlg_SetStateRow(f->masks, s, f->states[s]);
  const PtsDlgCell* cell = f->cell;
  // Stores the class kind, then the masks; a refusal is handled as in the other kind forms.
  if (StoreKind(cell, PTS_KIND_BY_TRAIN) != 0 ||
      Pts_SetClassMasks(cell->x, cell->y, cell->level, f->masks, cell->part) != 0) {
    Msg_ErrorId(PTSDLG_MSG_CLASSES_REFUSED, MSG_TEXT_NO_MEMORY);
    return DFW_FORM_REFUSED;
  }
  return DFW_FORM_STORED;
}
const DfwForm<ClassesForm> kClassesForm = {PTSDLG_CLASSES, nullptr, BuildClasses, ReadClasses, ApplyClasses,
                                           ClassesButton,  nullptr};
}  // namespace

// Edits the caller's masks in place. Gives 0 when stored and 1 otherwise.
int Dlg_EditTurnoutClassGroup(PtsDlgCell* cell, u32 masks[12], int group) {
  GroupForm f;
  f.cell = cell;
  f.masks = masks;
  f.group = group;
  f.focus = -1;
  Fmt_Print(f.title, 120, u"%s %u: %s", Lng_GetText(PTSDLG_TXT_GROUP_TITLE), cell->id, Lng_GetText(PTSDLG_TXT_GROUP_NAMES + group));
  for (int k = 0; k < 10; ++k) {
    // Labels value rows 1..10, while the bits and branches inside count from 0.
    Fmt_Print(f.labels[k], 24, u"%s %i", Lng_GetText(PTSDLG_TXT_GROUP_VALUE), k + 1);
    f.branches[k] = PtsDlg_GroupValueBranch(masks, group, k);
  }
  return Dfw_RunForm(&kGroupForm, &f) == DFW_FORM_STORED ? 0 : 1;
}

int Dlg_EditTurnoutClassMasks(PtsDlgCell* cell) {
  ClassesForm f;
  f.cell = cell;
  f.three = PtsDlg_HasThird(cell);
  f.focus = f.shownFocus = -1;
  // The masks start at zero before the store's masks are read into them.
  for (u32& m : f.masks) m = 0;
  Pts_GetClassMasks(cell->x, cell->y, cell->level, f.masks, cell->part);
  Fmt_Print(f.title, 80, u"%s %u)", Lng_GetText(PTSDLG_TXT_CLASSES_TITLE), cell->id);
  // Each row is derived from the masks, as PtsDlg_GroupRow and PtsDlg_StateRow read them.
  for (int g = 0; g < 3; ++g) f.rows[g] = PtsDlg_GroupRow(f.masks, g);
  for (int r = 0; r < 4; ++r) f.states[r] = PtsDlg_StateRow(f.masks, r);
  return Dfw_RunForm(&kClassesForm, &f);
}

// ---------------------------------------------------------------- signal-element states

u32 PtsDlg_PriorityOfRows(int first, int second) {
  u32 p = 0;
  // The first row's branch goes in bits 0..2 and the second row's in bits 4..6. For example, first
  // 2 and second 3 give 0x02 | 0x40 = 0x42. Row 0 (none) adds no bit.
  if (first >= 1 && first <= 3) p |= 1u << (first - 1);
  if (second >= 1 && second <= 3) p |= 16u << (second - 1);
  return p;
}

void PtsDlg_RowsOfPriority(u32 priority, int* first, int* second) {
  *first = *second = 0;
  // Counting down from 3 lets the lowest set branch win, so 0x03 gives first = 1.
  for (int b = 3; b >= 1; --b) {
    if (priority & (1u << (b - 1))) *first = b;
    if (priority & (16u << (b - 1))) *second = b;
  }
}

void PtsDlg_FillConditions(PtsConditionsForm* f, const PtsDlgCell* cell) {
  u32 counts[3] = {0, 0, 0};
  const i32* lists[3] = {nullptr, nullptr, nullptr};
  f->cell = cell;
  f->three = PtsDlg_HasThird(cell);
  f->focus = f->shownFocus = PTSDLG_COND_FIRST;
  f->priority = 0;
  // Reads the priority word and each branch's condition list with its count; each list is then
  // formatted as text.
  Pts_GetListsKind15(cell->x, cell->y, cell->level, &f->priority, counts, lists, cell->part);
  for (int i = 0; i < 3; ++i)
    Sig_FormatCondition(f->text[i], PTSDLG_CONDITION_UNITS, reinterpret_cast<const u32*>(lists[i]), i32(counts[i]));
  // Converts the stored priority into the two radio rows the form shows.
  PtsDlg_RowsOfPriority(f->priority, &f->first, &f->second);
}

namespace {
int BuildConditions(DlgBuild* b, PtsConditionsForm* f) {
  const int three = f->three;
  f->shownFocus = f->focus;
  Dfw_AddTitle(b, PTSDLG_TXT_CONDITIONS_TITLE, PTSDLG_HELP_CONDITIONS, f->focus);
  for (u16 i = 0; i < 5; ++i)
    if (i != 2 || three) Dfw_AddStatic(b, u16(PTSDLG_COND_LABEL_FIRST + i), u16(PTSDLG_TXT_CONDITIONS_LABELS + i));
  for (u16 i = 0; i < 4; ++i) Dfw_AddStatic(b, u16(PTSDLG_HEAD_FIRST + i), u16(PTSDLG_TXT_BRANCH_HEADS + i));
  // Condition edits use the installation spin. The third is disabled on a two-branch turnout.
  for (u16 i = 0; i < 3; ++i)
    Dfw_AddEdit(b, u16(PTSDLG_COND_FIRST + i), f->text[i], PTSDLG_CONDITION_UNITS,
                u8(DLG_EDIT_SPIN | DLG_EDIT_TRIM | (i == 2 && !three ? DLG_EDIT_DISABLED : 0)), DFW_SPIN_INSTALLATION,
                DFW_SPIN_INSTALLATION);
  // Row 1 and row 2 radios, r 0 meaning none. The branch-3 radio is disabled on a two-branch
  // turnout.
  for (int r = 0; r < 4; ++r) {
    const u8 off = r == 3 && !three ? DLG_BUTTON_DISABLED : 0;
    Dfw_AddRadio(b, u16(PTSDLG_COND_ROW1_FIRST + r), 0, u8((f->first == r ? DLG_BUTTON_CHECKED : 0) | off));
    Dfw_AddRadio(b, u16(PTSDLG_COND_ROW2_FIRST + r), 0, u8((f->second == r ? DLG_BUTTON_CHECKED : 0) | off));
  }
  AddBranchPictures(b, f->cell, 8, 18, 26);
  PtsDlg_AddInfoButton(b, f->cell);
  return Dfw_BuildEndOkCancelHelp(b);
}
void ReadConditions(const DlgDesc* desc, PtsConditionsForm* f) {
  for (int r = 0; r < 4; ++r) {
    if (Dfw_IsChecked(desc, PTSDLG_COND_ROW1_FIRST + r)) f->first = r;
    if (Dfw_IsChecked(desc, PTSDLG_COND_ROW2_FIRST + r)) f->second = r;
  }
}
// Each condition is parsed as a signal condition, whose parser says what
// is wrong; the focus goes to the first that fails.
int ApplyConditions(PtsConditionsForm* f) {
  // Each branch parses into its own list of SIG_TOKENS_MAX entries on the stack.
  i32 lists[3][SIG_TOKENS_MAX];
  u32 counts[3] = {0, 0, 0};
  // Only the branches the turnout has are parsed. The third count stays 0 on a two-branch turnout.
  for (int i = 0; i < (f->three ? 3 : 2); ++i) {
    const i32 n = SigExpr_ParseCondition(f->text[i], reinterpret_cast<u32*>(lists[i]));
    // A negative count refuses, with the focus on that condition.
    if (n < 0) return Dfw_FormAgain(&f->focus, PTSDLG_COND_FIRST + i);
    counts[i] = u32(n);
  }
  const i32* l[3] = {lists[0], lists[1], lists[2]};
  const PtsDlgCell* cell = f->cell;
  // Stores the signal kind, then the two rows packed by PtsDlg_PriorityOfRows, with the lists and
  // their counts.
  if (StoreKind(cell, PTS_KIND_BY_SIGNALS) != 0 ||
      Pts_SetElementLists(cell->x, cell->y, cell->level, PtsDlg_PriorityOfRows(f->first, f->second), counts, l,
                          cell->part) != 0) {
    Msg_ErrorId(PTSDLG_MSG_CONDITIONS_REFUSED, MSG_TEXT_NO_MEMORY);
    return DFW_FORM_REFUSED;
  }
  return DFW_FORM_STORED;
}
const DfwForm<PtsConditionsForm> kConditionsForm = {PTSDLG_CONDITIONS, nullptr, BuildConditions, ReadConditions,
                                                    ApplyConditions, KindInfoButton<PtsConditionsForm>, nullptr};
}  // namespace

int Dlg_EditTurnoutConditions(PtsDlgCell* cell) {
  // The form lives on the heap for the run and is deleted after it, whatever the result.
  PtsConditionsForm* f = new PtsConditionsForm;
  PtsDlg_FillConditions(f, cell);
  const int result = Dfw_RunForm(&kConditionsForm, f);
  delete f;
  return result;
}

// ---------------------------------------------------------------- line and depot-place lists

void PtsDlg_FillLineLists(PtsLineListsForm* f, const PtsDlgCell* cell) {
  // Each list starts blank, so any list not read below stays empty.
  for (int i = 0; i < 3; ++i) f->lines[i][0] = f->places[i][0] = 0;
  f->cell = cell;
  f->three = PtsDlg_HasThird(cell);
  f->focus = f->shownFocus = PTSDLG_LINES_LINE_FIRST;
  f->refused = 0;
  f->words = nullptr;
  // A line kind is kept. Any other kind starts at BY_LINE1, and BY_LINE3 falls back to BY_LINE1 on
  // a two-branch turnout.
  f->kind = Pts_IsLineKind(cell->kind) ? cell->kind : PTS_KIND_BY_LINE1;
  if (f->kind == PTS_KIND_BY_LINE3 && !PtsDlg_HasThird(cell)) f->kind = PTS_KIND_BY_LINE1;
  if (Pts_IsLineKind(cell->kind)) {
    // Lists 1..3 are the branches' line lists and 4..6 their place lists. A list that fails or is
    // empty leaves its field blank.
    for (int n = 1; n <= 6; ++n) {
      u32 count = 0;
      const u32* words = nullptr;
      if (Pts_GetPositionList(cell->x, cell->y, cell->level, n, &count, &words, cell->part) != 0 || !count) continue;
      if (n <= 3) Rule_Format(f->lines[n - 1], PTSDLG_LIST_UNITS, words, 0, 1, i32(count));
      else Rule_FormatPairList(f->places[n - 4], PTSDLG_LIST_UNITS, words, 1, i32(count));
    }
    return;
  }
  // A controller of another kind, or a cell without a shunting point, opens with empty lists.
  if (cell->kind || !Rp_Find(cell->x, cell->y, cell->level)) return;
  // A shunting point's two line lists and two place lists stand for
  // branches 1 and 2.
  static const int listKinds[4] = {1, 2, 4, 5};
  for (int k = 0; k < 4; ++k) {
    const u32* words = nullptr;
    const u32 count = Rp_GetList(cell->x, cell->y, cell->level, nullptr, nullptr, nullptr, nullptr, nullptr, &words,
                                 listKinds[k]);
    if (!count || !words) continue;
    // The first two lists fill the line fields of branches 1 and 2; the other two fill their place
    // fields.
    if (k < 2) Rule_Format(f->lines[k], PTSDLG_LIST_UNITS, words, 0, 1, i32(count));
    else Rule_FormatPairList(f->places[k - 2], PTSDLG_LIST_UNITS, words, 1, i32(count));
  }
}

i32 PtsDlg_CheckLineLists(PtsLineListsForm* f, int three, u32* words, u32 counts[6]) {
  u32 total = 0;
  // Every count starts at 0, so a blank list, or an unused third branch, stores as empty.
  for (int i = 0; i < 6; ++i) counts[i] = 0;
  const int branches = three ? 3 : 2;
  for (int i = 0; i < branches; ++i) {
    if (Str_IsBlank(f->lines[i])) continue;
    const i32 n = Rule_ParseCore(f->lines[i], words + total, RULE_MODE_SIGNAL, 0, 0, nullptr);
    // A negative count refuses, with the focus on that line field; the place fields below do the
    // same.
    if (n < 0) return PTSDLG_LINES_LINE_FIRST + i;
    counts[i] = u32(n);
    total += u32(n);
  }
  for (int i = 0; i < branches; ++i) {
    if (Str_IsBlank(f->places[i])) continue;
    const i32 n = Rule_NormaliseNamesInDialog(f->places[i], words + total);
    if (n < 0) return PTSDLG_LINES_PLACE_FIRST + i;
    counts[3 + i] = u32(n);
    total += u32(n);
  }
  return 0;
}

int PtsDlg_CopyLineLists(const PtsLineListsForm* f) {
  wch kind[16];
  Fmt_Print(kind, 16, u"%u", f->kind);
  // Writes the kind number on the first clipboard line, then the six lists in field order. It
  // stops at the first failure and gives back its code.
  int r = Clip_Empty();
  if (!r) r = Clip_AppendLine(kind);
  for (int i = 0; i < 6 && !r; ++i) r = Rule_ClipAppendClean(i < 3 ? f->lines[i] : f->places[i - 3]);
  return r;
}

int PtsDlg_PasteLineLists(PtsLineListsForm* f, int three) {
  wch head[16];
  i32 kind = 0;
  // The first line must read as a line kind, or the paste does nothing and gives 1.
  if (Clip_ReadLine(0, 16, head) != 0 || !Str_ToI32(head + Str_CountLeadingBlanks(head), &kind) ||
      !Pts_IsLineKind(u32(kind)))
    return 1;
  // All six lines are read into a scratch buffer first. A clipboard holding too few lines then
  // leaves the form as it was.
  wch* lists = static_cast<wch*>(Heap_Alloc(6 * PTSDLG_LIST_UNITS * sizeof(wch)));
  if (!lists) return 1;
  int missing = 0;
  // A read result of 2 or more counts as a missing line and ends the reading.
  for (int i = 0; i < 6 && !missing; ++i) missing = Clip_ReadLine(1 + i, PTSDLG_LIST_UNITS, lists + i * PTSDLG_LIST_UNITS) >= 2;
  if (!missing) {
    for (int i = 0; i < 6; ++i) Str_Copy(i < 3 ? f->lines[i] : f->places[i - 3], lists + i * PTSDLG_LIST_UNITS);
    // Branch 3's kind only where there is a branch 3.
    if (u32(kind) != PTS_KIND_BY_LINE3 || three) f->kind = u32(kind);
  }
  Heap_Free(lists);
  return missing;
}

namespace {
int BuildLineLists(DlgBuild* b, PtsLineListsForm* f) {
  const int three = f->three;
  f->shownFocus = f->focus;
  Dfw_AddTitle(b, PTSDLG_TXT_LINES_TITLE, PTSDLG_HELP_LINES, f->focus);
  Dfw_AddStatic(b, PTSDLG_LINES_LINE_HEAD, PTSDLG_TXT_LINES_HEAD);
  Dfw_AddStatic(b, PTSDLG_LINES_PLACE_HEAD, PTSDLG_TXT_PLACES_HEAD);
  for (u16 i = 0; i < 3; ++i) {
    // The third branch's two edits are disabled on a two-branch turnout.
    const u8 off = i == 2 && !three ? DLG_EDIT_DISABLED : 0;
    Dfw_AddEdit(b, u16(PTSDLG_LINES_LINE_FIRST + i), f->lines[i], PTSDLG_LIST_UNITS, u8(DLG_EDIT_TRIM | off), 0, 0);
    Dfw_AddEdit(b, u16(PTSDLG_LINES_PLACE_FIRST + i), f->places[i], PTSDLG_LIST_UNITS,
                u8(DLG_EDIT_SPIN | DLG_EDIT_TRIM | off), DFW_SPIN_PLACE, DFW_SPIN_PLACE);
  }
  // Radio k stands for kind PTS_KIND_BY_LINE1 + k. Radio 2 is disabled on a two-branch turnout.
  for (u16 k = 0; k < 3; ++k)
    Dfw_AddRadio(b, u16(PTSDLG_LINES_OTHERWISE_FIRST + k), u16(PTSDLG_TXT_OTHERWISE_FIRST + k),
                 u8((f->kind == PTS_KIND_BY_LINE1 + k ? DLG_BUTTON_CHECKED : 0) |
                    (k == 2 && !three ? DLG_BUTTON_DISABLED : 0)));
  AddBranchPictures(b, f->cell, 8, 18, 20);
  PtsDlg_AddInfoButton(b, f->cell);
  Dfw_AddCaption(b, PTSDLG_BTN_COPY, DFW_TEXT_COPY, 0);
  Dfw_AddCaption(b, PTSDLG_BTN_PASTE, DFW_TEXT_PASTE, 0);
  return Dfw_BuildEndOkCancelHelp(b);
}
void ReadLineLists(const DlgDesc* desc, PtsLineListsForm* f) {
  for (u32 k = 0; k < 3; ++k)
    if (Dfw_IsChecked(desc, i32(PTSDLG_LINES_OTHERWISE_FIRST + k))) f->kind = PTS_KIND_BY_LINE1 + k;
}
// Copy and paste act on what was typed and show the form again as it was.
int LineListsButton(PtsLineListsForm* f, int result) {
  // Copy and paste use what is typed now, so they work before OK. Any other button goes to the
  // info-text handling.
  if (result == PTSDLG_BTN_COPY) PtsDlg_CopyLineLists(f);
  else if (result == PTSDLG_BTN_PASTE) PtsDlg_PasteLineLists(f, f->three);
  else return KindInfoButton(f, result);
  f->focus = f->shownFocus;
  return 1;
}
int ApplyLineLists(PtsLineListsForm* f) {
  u32 counts[6];
  // The words buffer is the one Dlg_EditTurnoutLineLists allocates before the run.
  if (const i32 bad = PtsDlg_CheckLineLists(f, f->three, f->words, counts)) return Dfw_FormAgain(&f->focus, bad);
  const PtsDlgCell* cell = f->cell;
  // A refused kind store ends the form as refused. Dlg_EditTurnout then puts the cell back.
  if (StoreKind(cell, f->kind) != 0) {
    Msg_ErrorId(PTSDLG_MSG_LINES_REFUSED, MSG_TEXT_NO_MEMORY);
    return DFW_FORM_REFUSED;
  }
  if (Pts_SetPositionLists(cell->x, cell->y, cell->level, f->words, counts, cell->part) != 0) {
    // The controller now has the kind without lists: a cancel from here
    // on puts the earlier one back.
    Msg_ErrorId(PTSDLG_MSG_LISTS_REFUSED, PTSDLG_TXT_LISTS_REFUSED);
    // Remembers the half-done store, so a later cancel can be reported as refused.
    f->refused = 1;
    return Dfw_FormAgain(&f->focus, PTSDLG_LINES_LINE_FIRST);
  }
  return DFW_FORM_STORED;
}
const DfwForm<PtsLineListsForm> kLineListsForm = {PTSDLG_LINES,   nullptr,        BuildLineLists, ReadLineLists,
                                                  ApplyLineLists, LineListsButton, nullptr};
}  // namespace

int Dlg_EditTurnoutLineLists(PtsDlgCell* cell) {
  // One buffer, PTSDLG_LIST_WORDS long, serves every check of this run. If it cannot be had, the
  // form is never shown and the result counts as cancelled.
  u32* words = static_cast<u32*>(Heap_Alloc(PTSDLG_LIST_WORDS * sizeof(u32)));
  if (!words) {
    Msg_ErrorId(PTSDLG_MSG_LINES_REFUSED, MSG_TEXT_NO_MEMORY);
    return DFW_FORM_CANCELLED;
  }
  PtsLineListsForm* f = new PtsLineListsForm;
  PtsDlg_FillLineLists(f, cell);
  f->words = words;
  int result = Dfw_RunForm(&kLineListsForm, f);
  // A cancel after a refused list store becomes a refusal, so Dlg_EditTurnout restores the
  // controller's earlier kind and data.
  if (result == DFW_FORM_CANCELLED && f->refused) result = DFW_FORM_REFUSED;
  Heap_Free(words);
  delete f;
  return result;
}

// ---------------------------------------------------------------- the chain

// The kind's own dialog over the cell; -1 for a kind without one.
static int Dlg_EditTurnoutKind(PtsDlgCell* cellp, u32 kind) {
  PtsDlgCell& cell = *cellp;
  int r;
  switch (kind) {
    case PTS_KIND_DISPATCH:
    case PTS_KIND_BRANCH1:
    case PTS_KIND_BRANCH2:
    case PTS_KIND_BRANCH3:
      // The fixed kinds have no form of their own: they are stored at once, and a failure shows
      // its message and counts as refused.
      r = StoreKind(&cell, kind) == 0 ? DFW_FORM_STORED : DFW_FORM_REFUSED;
      if (r != DFW_FORM_STORED) Msg_ErrorId(PTSDLG_MSG_STORE_FIXED, MSG_TEXT_NO_MEMORY);
      break;
    case PTS_KIND_CYCLIC: r = Dlg_EditTurnoutCyclic(&cell); break;
    case PTS_KIND_RANDOM: r = Dlg_EditTurnoutWeights(&cell); break;
    case PTS_KIND_BY_TRAIN: r = Dlg_EditTurnoutClassMasks(&cell); break;
    case PTS_KIND_BY_SIGNALS: r = Dlg_EditTurnoutConditions(&cell); break;
    case PTS_KIND_BY_LINE1:
    case PTS_KIND_BY_LINE2:
    case PTS_KIND_BY_LINE3: r = Dlg_EditTurnoutLineLists(&cell); break;
    default: return -1;
  }
  return r;
}

int Dlg_EditTurnout(i32 x, i32 y, i32 level, u32 code, i32 part) {
  PtsDlgCell cell;
  // A cell with no turnout connections opens nothing.
  if (PtsDlg_ReadCell(&cell, x, y, level, code, part)) return PTSDLG_NOTHING;
  // The cell as read, before the chooser or number dialog changes it. Dlg_EditTurnout uses it to
  // tell a new controller from an old one and to put back the old kind.
  const PtsDlgCell before = cell;
  const u32 kind = Dlg_ChooseTurnoutKind(&cell);
  // A chooser closed without a kind changes nothing.
  if (kind == 0) return PTSDLG_NOTHING;
  // A refused store gives the cell back its controllers with their kind
  // data and caps, not only their kinds.
  PtsCellCopy* saved = Pts_CopyCell(x, y, level);
  const int r = Dlg_EditTurnoutKind(&cell, kind);
  // With a copy of the cell, a refusal restores all of the cell's controllers from it. The result
  // still counts as stored, because the map is redrawn and marked modified.
  if (r == DFW_FORM_REFUSED && saved) {
    if (Pts_RestoreCell(saved) != 0) Msg_ErrorId(PTSDLG_MSG_NOT_RESTORED, PTSDLG_TXT_NOT_RESTORED);
    Pts_FreeCellCopy(saved);
    Ewin_RedrawAround(x, y, level);
    Ewin_SetModified();
    return PTSDLG_STORED;
  }
  // The copy is freed on every other path.
  Pts_FreeCellCopy(saved);
  if (r < 0) return PTSDLG_NOTHING;
  if (r == DFW_FORM_CANCELLED) {
    // The number the user gave stays bound even without the kind's data.
    if (cell.id != before.id && before.kind) Pts_BindAndRedraw(x, y, level, cell.id);
    return PTSDLG_CANCELLED;
  }
  // With no copy, a refusal puts back the old kind, or deletes the controller when there was none
  // before.
  if (r == DFW_FORM_REFUSED) {
    if (before.kind && StoreKind(&before, before.kind) != 0) Msg_ErrorId(PTSDLG_MSG_NOT_RESTORED, PTSDLG_TXT_NOT_RESTORED);
    if (!before.kind) Pts_DeleteAt(x, y, level, cell.part);
    Ewin_SetModified();
    return PTSDLG_STORED;
  }
  // Only a stored form reaches here. The chosen style is written to the cell, and it becomes the
  // remembered style when it differs, which also redraws the palette.
  Pts_SetOptionWord(x, y, level, cell.style);
  if (cell.style != g_bauformWei) {
    g_bauformWei = cell.style;
    Ewin_SetCellBauform(code, cell.style);
    Ewin_DrawPalette(nullptr);
  }
  Ewin_RedrawAround(x, y, level);
  Ewin_SetModified();
  return PTSDLG_STORED;
}

// ---------------------------------------------------------------- the question

int PtsDlg_BuildAskDesc(const TurnoutController* c, u32 proposed, u32 cellCode, u8* bytes, u32 size) {
  const u32 words[4] = {c->EntryDir, c->Exit1, c->Exit2, c->Exit3};
  // A proposal outside 1..3, or 3 on a two-branch turnout, becomes 1. The focus goes to the
  // matching branch button.
  if (proposed < 1 || proposed > 3 || (proposed == 3 && !c->Exit3)) proposed = 1;
  DlgBuild b;
  Dfw_BuildBegin(&b, bytes, size);
  Dfw_AddTitle(&b, PTSDLG_ASK_TXT_TITLE, PTSDLG_HELP_ASK_BRANCH, i32(PTSDLG_ASK_BRANCH1 + proposed - 1));
  Dfw_AddStatic(&b, PTSDLG_ASK_TEXT, PTSDLG_ASK_TXT_QUESTION);
  for (int branch = 1; branch <= 3; ++branch) {
    if (branch == 3 && !c->Exit3) continue;
    // The picture above the branch's button.
    PtsDlg_AddBranchPicture(&b, i16(20 + 54 * (branch - 1)), 26, cellCode, words, branch);
  }
  // The turnout's piece drawn in the controller's style, beside the cell as
  // the map shows it; a reservation mark is no part of the piece's code.
  // The piece is painted at its place, with no control of its own.
  const u32 piece = Cell_Normalised(cellCode);
  if (Cell_IsElement(piece)) Dfw_AddPicture(&b, 0, 246, 26, piece, c->Option, DLG_PIC_SMALL, 0);
  Dfw_AddCellImage(&b, 300, 26, cellCode, nullptr, DLG_CELL_FRAME);
  for (int answer = PTSDLG_ASK_BRANCH1; answer <= PTSDLG_ASK_STOP_SIMULATION; ++answer) {
    // Texts: 15031..15033 the branches, 15028..15030 the other answers.
    const u16 text = u16(answer <= PTSDLG_ASK_BRANCH3 ? PTSDLG_ASK_TXT_ANSWERS + 3 + answer - PTSDLG_ASK_BRANCH1
                                                      : PTSDLG_ASK_TXT_ANSWERS + answer - PTSDLG_ASK_STOP_FOLLOWING);
    Dfw_AddCaption(&b, u16(answer), text, answer == PTSDLG_ASK_BRANCH3 && !c->Exit3);
  }
  Dfw_AddButton(&b, DLG_HELP);
  return Dfw_BuildEnd(&b);
}

u32 PtsDlg_AskAnswer(int answer, u32 proposed) {
  switch (answer) {
    case PTSDLG_ASK_BRANCH1:
    case PTSDLG_ASK_BRANCH1 + 1:
    // The three branch answers give branches 1..3 in order.
    case PTSDLG_ASK_BRANCH3: return u32(answer - PTSDLG_ASK_BRANCH1 + 1);
    case PTSDLG_ASK_STOP_FOLLOWING: TrnList_StopFollowing(); return proposed;
    case PTSDLG_ASK_FOLLOW: TrnList_SetFollowMode(1); return proposed;
    // Stops the run and gives PTS_USER_STOPPED in place of a branch; the other non-branch answers
    // keep the proposal.
    case PTSDLG_ASK_STOP_SIMULATION: Ewin_RunStop(EWIN_RUN_STOP); return PTS_USER_STOPPED;
    default: return proposed;
  }
}

i32 PtsDlg_CentreFollowedView(i32 x, i32 y, i32 level) {
  const i32 slot = g_followedViewSlot;
  // No valid followed view, or a view already on this level, needs no move; PTSDLG_NO_LEVEL then
  // means nothing to put back.
  if (slot < 0 || slot >= MAP_VIEWS || !g_mapViews[slot].window || g_mapViews[slot].level == level)
    return PTSDLG_NO_LEVEL;
  const i32 back = g_mapViews[slot].level;
  Ewin_CentreOnCell(slot, x, y, level);
  // The earlier level is handed back only under TRN_VIEW_KEEP_LEVEL.
  return (Trn_GetViewOptions() & TRN_VIEW_KEEP_LEVEL) ? back : i32(PTSDLG_NO_LEVEL);
}

void PtsDlg_ReturnFollowedView(i32 x, i32 y, i32 back) {
  const i32 slot = g_followedViewSlot;
  // The slot and window are checked again, since the view may have closed during the question.
  if (back == PTSDLG_NO_LEVEL || slot < 0 || slot >= MAP_VIEWS || !g_mapViews[slot].window) return;
  Ewin_CentreOnCell(slot, x, y, back);
}

u32 PtsDlg_Ask(TrainRec*, const TurnoutController* c, u32 proposed) {
  const i32 back = PtsDlg_CentreFollowedView(c->X, c->Y, c->Level);
  u8 bytes[PTSDLG_ASK_DESC_SIZE];
  u32 branch = proposed;
  // The dialog runs only when the descriptor fits the stack buffer; otherwise the proposal stands.
  if (!PtsDlg_BuildAskDesc(c, proposed, Grid_GetCell(c->X, c->Y, c->Level), bytes, sizeof bytes))
    branch = PtsDlg_AskAnswer(Dfw_RunDesc(PTSDLG_ASK, bytes), proposed);
  PtsDlg_ReturnFollowedView(c->X, c->Y, back);
  return branch;
}

// ---------------------------------------------------------------- registration

// A turnout's dialog: the controller of a turnout of two or three branches,
// the group of parts of a combined piece.
static int PtsDlg_CellDialog(i32 x, i32 y, i32 level, u32 code, const i32*) {
  // A shape class of 3 or more is a combined piece, which gets the multi-part dialog. Any other
  // turnout gets the controller dialog, with part -1.
  if (Pts_ShapeClass(code, nullptr, nullptr) >= 3) return Dlg_EditMultiWei(x, y, level, code, code);
  return Dlg_EditTurnout(x, y, level, code, -1);
}
// A placed combined piece needs its parts; a placed simple turnout keeps
// its code (its controller is made from the cell action), and a controller
// the cell has already takes the new piece's sides.
static int PtsDlg_PlaceDialog(i32 x, i32 y, i32 level, u32 newCode, u32 oldCode) {
  if (Pts_ShapeClass(newCode, nullptr, nullptr) >= 3) return Dlg_EditMultiWei(x, y, level, newCode, oldCode);
  // Fits a controller the cell already has to the new piece's sides.
  Pts_FitToPiece(x, y, level, newCode);
  return 2;
}

const ModReg* PtsDlg_Registration(void) {
  // Turnout cells get the cell dialog and the place dialog.
  static const ModRegKind kinds[] = {
      {EWIN_KIND_TURNOUT, nullptr, PtsDlg_CellDialog, PtsDlg_PlaceDialog},
  };
  // The remembered style is saved as a decimal number through the getter and setter, which refuses
  // values above 2.
  static const CfgNumberKey keys[] = {
      {"BauformWei", CFG_DECIMAL, Dlg_GetBauformWei, Dlg_SetBauformWei},
  };
  static const ModReg table = {"ptsdlg", nullptr, 0, MODREG_LINES(kinds), nullptr, 0, MODREG_LINES(keys)};
  return &table;
}
