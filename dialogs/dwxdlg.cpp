/*
 * Runs the Dwx point form and the list of Dwx points, on top of the shared cell-form helpers in
 * eldlg. Dlg_EditDwx passes g_dwdForm and Dwd_FillForm to Eld_RunCellFormWith. The form is filled
 * from the stored point or from new-point defaults, built by Dwd_BuildDesc, and read back by
 * Dwd_ReadDesc. On OK, Dwd_ApplyForm runs; the info, copy and paste buttons go through Dwd_Button.
 * Dwd_ApplyForm parses the rule before it stores anything, then stores name, style and directions,
 * and only then the rule words. The list fills a keyed block and a parallel array of cell
 * positions, and maps the chosen key back to its cell.
 */
#include "dialogs/dwxdlg.h"
#include "shell/modreg.h"

#include "dialogs/eldlg.h"
#include "dialogs/infotext.h"
#include "platform/heap.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/print.h"
#include "platform/str.h"
#include "shell/celledit.h"
#include "shell/ewin.h"
#include "shell/vwin.h"

enum : u32 {
  DWD_TXT_TITLE = 21600, DWD_TXT_NAME = 21601, DWD_TXT_DIRECTION_FIRST = 21602, DWD_TXT_RULE = 21605, DWD_TXT_STYLE = 21606,
  DWD_TXT_NAME_EMPTY = 21040, DWD_TXT_NAME_BAD = 21041, DWD_TXT_FULL = 21044, DWD_TXT_NAME_TAKEN = 21045
};
enum : u16 { HELP_DWX = 41309 };
enum { DWD_MSG_COPY = 800, DWD_MSG_NAME_EMPTY = 811, DWD_MSG_NAME_BAD = 812, DWD_MSG_FULL = 813, DWD_MSG_STORE = 814,
       DWD_MSG_NAME_TAKEN = 815 };
// The direction cells right of the first two radios (dialog units).
enum { DWD_PIC_X = 95, DWD_PIC_Y = 22, DWD_PIC_STEP = 112 };

// Resets the whole form, then fills it from the stored point when Dwx_GetInfo succeeds. Otherwise
// a new point gets both directions of the element (choice 2), the cell's style and a free name
// trimmed to DWX_NAME_MAX by the token parser. Rule text is formatted only when the point has rule
// words. Returns the exists flag.
int Dwd_FillForm(DwxForm* f, i32 x, i32 y, i32 level, u32 code) {
  *f = DwxForm{};
  Eld_StartCellForm(f, x, y, level, code);
  // Scratch space for the point's rule words; if this allocation fails, the point is treated as
  // absent and the new-point branch runs.
  u32* words = static_cast<u32*>(Heap_Alloc(RULE_WORDS_MAX * sizeof(u32)));
  u32 count = 0;
  wch name[DWX_NAME_SIZE] = {0};
  if (words && Dwx_GetInfo(x, y, level, words, &count, &f->mask, name) == 0) {
    f->exists = 1;
    f->value = Dwx_GetValue(x, y, level);
    Fmt_Print(f->name, DWD_NAME_FIELD, u"%s", name);
    if (count) Rule_Format(f->rule, RULE_TEXT_SIZE, words, 0, 1, i32(count));
  } else {
    f->mask = Eld_DirectionMask(code, 0, 2);
    f->value = Ewin_CellBauform(code);
    Dwx_MakeFreeName(name);
    wch trimmed[DWX_NAME_SIZE];
    Str_ParseToken(name, trimmed, nullptr, nullptr, DWX_NAME_MAX);
    Fmt_Print(f->name, DWD_NAME_FIELD, u"%s", trimmed);
  }
  Heap_Free(words);
  return f->exists;
}

// Adds the controls in template order, with the title carrying the form's focus. The name edit
// spins through Dwx names via DFW_SPIN_DWX. The style bar is limited to the range Dwx_IsCode gives
// for the cell code. The end adds the info caption and OK, Cancel and Help.
static int Dwd_BuildDesc(DlgBuild* b, DwxForm* f) {
  Dfw_AddTitle(b, DWD_TXT_TITLE, HELP_DWX, f->focus);
  Dfw_AddStatic(b, DWD_ID_NAME_LABEL, DWD_TXT_NAME);
  Dfw_AddStatic(b, DWD_ID_RULE_LABEL, DWD_TXT_RULE);
  Dfw_AddEdit(b, DWD_ID_NAME, f->name, DWD_NAME_FIELD, DLG_EDIT_SPIN | DLG_EDIT_TRIM, DFW_SPIN_DWX, DFW_SPIN_DWX);
  const int dir = Eld_DirectionChoice(f->code, f->mask);
  Eld_AddDirectionRadios(b, DWD_ID_DIRECTION, DWD_TXT_DIRECTION_FIRST, dir);
  Eld_AddDirectionCells(b, f->code, DWD_PIC_X, DWD_PIC_Y, DWD_PIC_STEP, 0);
  u32 low = 0, high = 0;
  Dwx_IsCode(f->code, &low, &high);
  Eld_AddStyleBar(b, DWD_ID_STYLE_LABEL, DWD_TXT_STYLE, f->code, f->value, low, high);
  Dfw_AddEdit(b, DWD_ID_RULE, f->rule, RULE_TEXT_SIZE, 0, 0, 0);
  Dfw_AddCaption(b, DWD_BTN_COPY, DFW_TEXT_COPY, 0);
  Dfw_AddCaption(b, DWD_BTN_PASTE, DFW_TEXT_PASTE, 0);
  return Eld_BuildEndCellForm(b, f->x, f->y, f->level);
}

static void Dwd_ReadDesc(const DlgDesc* desc, DwxForm* f) {
  // The radio choice (0, 1, 2, or -1 when none is checked, which counts as both) replaces only the
  // element's two direction bits; other mask bits are kept.
  f->mask = Eld_DirectionMask(f->code, f->mask, Eld_RadioChoice(desc, DWD_ID_DIRECTION, 3));
  u32 low = 0, high = 0;
  Dwx_IsCode(f->code, &low, &high);
  f->value = Eld_ReadStyleBar(desc, f->value, low, high);
}

// Whether the cell's stored point already holds what OK would store: the
// name (as the module reads it, case included), style, directions and the
// parsed rule. Such an OK stores nothing, so the layout stays unmodified.
static int Dwd_Unchanged(const DwxForm* f, const u32* words, i32 count) {
  // A point not yet stored never counts as unchanged.
  if (!f->exists) return 0;
  wch token[DWX_NAME_SIZE], name[DWX_NAME_SIZE];
  // The name is compared as its parsed token, the way the module reads it. A name that does not
  // parse counts as changed, so that Dwx_Set judges it and reports the error.
  if (Str_ParseToken(f->name, token, nullptr, nullptr, DWX_NAME_MAX) != STR_TOKEN_OK) return 0;
  u32* had = static_cast<u32*>(Heap_Alloc(RULE_WORDS_MAX * sizeof(u32)));
  u32 hadCount = 0, mask = 0;
  int same = had && Dwx_GetInfo(f->x, f->y, f->level, had, &hadCount, &mask, name) == 0 &&
             Str_CompareEx(token, name, 0) == 0 && mask == f->mask &&
             Dwx_GetValue(f->x, f->y, f->level) == f->value && hadCount == u32(count);
  // Rule words are compared one by one, and only after the counts matched.
  for (i32 k = 0; same && k < count; ++k) same = had[k] == words[k];
  Heap_Free(had);
  return same;
}

static int Dwd_ApplyForm(DwxForm* f) {
  i32 count = 0;
  int answer = DFW_FORM_REFUSED;
  u32* words = Eld_ReadRuleField(f->rule, RULE_MODE_DWX, DWD_MSG_STORE, MSG_TEXT_NO_MEMORY, &f->focus, DWD_ID_RULE, &count,
                                 &answer);
  // A parse failure has already shown its message and set answer: again with focus on the rule, or
  // refused when out of memory. Nothing is stored.
  if (!words) return answer;
  // An identical OK stores nothing, so the layout is not marked modified.
  if (Dwd_Unchanged(f, words, count)) {
    Heap_Free(words);
    return DFW_FORM_UNCHANGED;
  }
  // Name, style and directions go first; the rule words are stored only after this succeeds.
  const int r = Dwx_Set(f->x, f->y, f->level, f->value, f->mask, f->name);
  if (r != DWX_OK) {
    Heap_Free(words);
    if (r == DWX_NAME_EMPTY) {
      Msg_ErrorId(DWD_MSG_NAME_EMPTY, DWD_TXT_NAME_EMPTY);
    } else if (r == DWX_NAME_BAD) {
      // The character at which the name check stops: the one the module
      // refused, or the first past the 16 a name holds.
      wch token[DWX_NAME_SIZE], stop = 0;
      Str_ParseToken(f->name, token, nullptr, &stop, DWX_NAME_MAX);
      wch text[200];
      // The message text is followed by the refused character in quotes; a stop of 0 shows a
      // blank.
      Fmt_Print(text, 200, u"%s \"%c\"", Lng_GetText(DWD_TXT_NAME_BAD), stop ? stop : u' ');
      Msg_ErrorText(DWD_MSG_NAME_BAD, text);
    } else if (r == DWX_FULL) {
      Msg_ErrorId(DWD_MSG_FULL, DWD_TXT_FULL);
    } else if (r == DWX_NAME_TAKEN) {
      Msg_ErrorId(DWD_MSG_NAME_TAKEN, DWD_TXT_NAME_TAKEN);
    } else {
      Msg_ErrorId(DWD_MSG_STORE, MSG_TEXT_NO_MEMORY);
    }
    // Every name or store error reopens the form with focus on the name field.
    return Dfw_FormAgain(&f->focus, DWD_ID_NAME);
  }
  // stored and exists are set before the rule is stored. A refused rule therefore still reports
  // the point as stored, and a later OK compares against it.
  f->stored = 1;
  f->exists = 1;
  // Makes this style the default for new Dwx points; the palette redraws only if the default
  // changed.
  Eld_RememberStyle(Dlg_GetBauformDwx, Dlg_SetBauformDwx, f->value);
  const int rr = Dwx_SetRule(f->x, f->y, f->level, words, u32(count));
  Heap_Free(words);
  if (rr != 0) {
    Msg_ErrorId(ELD_MSG_LISTS_REFUSED, MSG_TEXT_NO_MEMORY);
    return Dfw_FormAgain(&f->focus, DWD_ID_RULE);
  }
  return DFW_FORM_STORED;
}

// Copies name and rule as object clipboard lines, with no schedule or extra line. Returns 1
// silently when the scratch space cannot be allocated. Otherwise it returns the result of
// Dlg_CopyObjectLines and shows message 800 on failure.
int Dwd_CopyForm(const DwxForm* f) {
  u32* words = static_cast<u32*>(Heap_Alloc(RULE_WORDS_MAX * sizeof(u32)));
  if (!words) return 1;
  // What the fields hold: a rule that does not parse travels as no rule.
  i32 count = f->rule[0] ? Rule_Parse(f->rule, RULE_MODE_DWX, words) : 0;
  if (count < 0) count = 0;
  const int r = Dlg_CopyObjectLines(f->name, words, count, nullptr, nullptr);
  Heap_Free(words);
  if (r != 0) Msg_ErrorId(DWD_MSG_COPY, MSG_TEXT_COPY_FAILED);
  return r;
}

// Reads name and rule into locals first, so a failed paste leaves the fields untouched. Returns 1
// when out of memory or when a line cannot be read.
int Dwd_PasteForm(DwxForm* f) {
  wch* rule = static_cast<wch*>(Heap_Alloc(RULE_TEXT_SIZE * sizeof(wch)));
  wch name[DWD_NAME_FIELD];
  if (!rule) return 1;
  const int r = Dlg_PasteObjectLines(name, DWD_NAME_FIELD, rule, RULE_TEXT_SIZE, nullptr, nullptr, 0);
  if (r == 0) {
    Fmt_Print(f->name, DWD_NAME_FIELD, u"%s", name);
    Fmt_Print(f->rule, RULE_TEXT_SIZE, u"%s", rule);
  }
  Heap_Free(rule);
  return r;
}

// The fields keep what was typed while the button acts.
static int Dwd_Button(DwxForm* f, int result) {
  // The info button is tried first. A handled result returns 1 and the form stays open with what
  // was typed; 0 hands the result back to the runner.
  if (Eld_InfoButton(f->x, f->y, f->level, result)) return 1;
  if (result == DWD_BTN_COPY) Dwd_CopyForm(f);
  else if (result == DWD_BTN_PASTE) Dwd_PasteForm(f);
  else return 0;
  return 1;
}

const DfwForm<DwxForm> g_dwdForm = {DWD_DLG, nullptr, Dwd_BuildDesc, Dwd_ReadDesc, Dwd_ApplyForm,
                                       Dwd_Button, nullptr};

int Dlg_EditDwx(i32 x, i32 y, i32 level, u32 code) {
  // Returns 2 when any OK during this run stored the point, else 1.
  return Eld_RunCellFormWith(&g_dwdForm, Dwd_FillForm, x, y, level, code, 1,
                             [](int, const DwxForm& f) { return f.stored ? 2 : 1; });
}

int Dwd_StepNameField(wch* field, i32 step, i32 size) {
  return Eld_StepNameField(field, step, size, Dwx_StepName, DWX_NAME_MAX);
}

// ---------------------------------------------------------------- the list

enum : u32 { DWD_TXT_LIST_TITLE = 21145, DWD_TXT_LIST_MARKS = 21148 };
enum : u16 { DWD_HELP_LIST = 41303 };
enum { DWD_MSG_LIST_FULL = 844 };

// Walks the points in module order and writes each row as: the key (row + 1), mark 6, five blanks,
// the name padded to DWX_NAME_MAX, mark 6, two blanks and the rule mark. Each row ends with 0, and
// the block ends with a further 0.
i32 Dlg_FillDwxListText(wch* block, i32 units, i32* positions) {
  const wch* marks = Lng_GetText(DWD_TXT_LIST_MARKS);
  // If text 21148 has fewer than two characters, the marks fall back to X for a point with a rule
  // and a blank for one without.
  const int hasMarks = marks && Str_Len(marks) >= 2;
  i32 used = 0, rows = 0;
  for (const DwxRec* d = Dwx_First(); d; d = reinterpret_cast<const DwxRec*>(d->Head.Next)) {
    // Stops before a row that would not fit together with the final terminator; rows already
    // written stay usable.
    if (units - used < DWD_ROW_UNITS + 1) {
      Msg_WarnId(DWD_MSG_LIST_FULL, MSG_TEXT_NO_MEMORY);
      break;
    }
    wch* w = block + used;
    *w++ = wch(rows + 1);
    *w++ = 6;
    for (int k = 0; k < 5; ++k) *w++ = u' ';
    i32 n = 0;
    for (; n < DWX_NAME_MAX && d->Name[n]; ++n) *w++ = d->Name[n];
    for (; n < DWX_NAME_MAX; ++n) *w++ = u' ';
    *w++ = 6;
    *w++ = u' ';
    *w++ = u' ';
    *w++ = hasMarks ? marks[d->WordCount ? 0 : 1] : (d->WordCount ? u'X' : u' ');
    *w++ = 0;
    // Three values per written row, in row order, so key k maps to positions[(k - 1) * 3].
    positions[rows * 3] = d->Head.X;
    positions[rows * 3 + 1] = d->Head.Y;
    positions[rows * 3 + 2] = d->Head.Level;
    used = i32(w - block);
    ++rows;
  }
  // Empty line ending the block; used already counts every row's own terminator.
  block[used] = 0;
  return rows;
}

// Allocates the block with two spare units and a positions array sized for list->rows, and lets
// fill write them. Builds a descriptor with the title, the keyed list and OK, Cancel and Help,
// runs the pick list, and maps the returned key back to its cell.
int Dwd_PickFromList(const DwdPickList* list, i32* x, i32* y, i32* level) {
  // The list needs no view: one is centred on the choice only when there is one.
  if (list->count == 0 || list->rows == 0) return 0;
  // For example, three rows of 34 units need 3 * 34 + 2 = 104 units.
  const i32 units = i32(list->rows) * list->rowUnits + 2;
  wch* block = static_cast<wch*>(Heap_Alloc(u32(units) * sizeof(wch)));
  i32* positions = static_cast<i32*>(Heap_Alloc(list->rows * 3 * sizeof(i32)));
  if (!block || !positions) {
    Heap_Free(block);
    Heap_Free(positions);
    Msg_WarnId(list->fullMessage, MSG_TEXT_NO_MEMORY);
    return 0;
  }
  const i32 rows = list->fill(block, units, positions);
  wch title[80];
  // The title text is followed by the count and a closing parenthesis.
  Fmt_Print(title, 80, u"%s %u)", Lng_GetText(list->titleText), list->count);
  u8 bytes[120];
  DlgBuild b;
  Dfw_BuildBegin(&b, bytes, sizeof bytes);
  Dfw_AddTitleString(&b, title, list->help, DLG_ID_LIST);
  Dfw_AddList(&b, DLG_ID_LIST, block, DLG_LIST_KEYED);
  // Each row's key is its index + 1.
  const u32 key = Dfw_BuildEndOkCancelHelp(&b) == 0 ? Dfw_RunPickList(list->templateId, bytes) : 0;
  int found = 0;
  // Key 0 means no choice. A key beyond the rows fill actually wrote (fill may stop early) is
  // ignored.
  if (key >= 1 && i32(key) <= rows) {
    const i32* p = positions + (key - 1) * 3;
    *x = p[0], *y = p[1], *level = p[2];
    found = 1;
    if (g_activeViewSlot >= 0) Ewin_CentreOnCell(g_activeViewSlot, p[0], p[1], p[2]);
  }
  Heap_Free(block);
  Heap_Free(positions);
  return found;
}

int Dlg_PickDwx(i32* x, i32* y, i32* level) {
  const u32 count = Dwx_Count();
  // Both rows and count are the current point count.
  const DwdPickList list = {count, count, DWD_ROW_UNITS, Dlg_FillDwxListText, DWD_TXT_LIST_TITLE, DWD_DLG_LIST,
                            DWD_HELP_LIST, DWD_MSG_LIST_FULL};
  return Dwd_PickFromList(&list, x, y, level);
}

// ---------------------------------------------------------------- registration

const ModReg* DwxDlg_Registration(void) {
  // The static tables keep the registration valid for the whole run. The command discards the
  // picked cell because Dlg_PickDwx has already centred the view on it.
  static const CmdEntry commands[] = {
      {CMD_LIST_DWX_POINTS, [] { i32 x, y, level; Dlg_PickDwx(&x, &y, &level); }},
  };
  static const ModRegKind kinds[] = {
      {EWIN_KIND_DWX, Dlg_EditDwx, nullptr, nullptr},
  };
  static const ModRegStepper steppers[] = {
      {DFW_SPIN_DWX, Dwd_StepNameField},
  };
  static const ModReg table = {"dwxdlg", MODREG_LINES(commands), MODREG_LINES(kinds), MODREG_LINES(steppers), nullptr, 0};
  return &table;
}
