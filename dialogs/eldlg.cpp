/*
 * Shared pieces of the element cell dialogs. They cover per-kind style defaults with range-checked
 * setters, the style bar and direction radios a form builds and reads back, and rule-field parsing
 * that yields the form's answers. They also provide object clipboard lines, spin-key name
 * stepping, timetable-point rule and schedule parsing, and the info caption that ends a cell form.
 * A form calls Eld_StartCellForm, adds its controls and ends with Eld_BuildEndCellForm. It reads
 * back through Eld_RadioChoice and Eld_ReadStyleBar and, after OK, remembers its style through the
 * kind's getter and setter. The same getters and setters serve as the configuration keys
 * registered at the end.
 */
#include "dialogs/eldlg.h"
#include "dialogs/sigdlg.h"
#include "shell/modreg.h"

#include "dialogs/infotext.h"

#include "platform/dfw.h"
#include "model/cellcode.h"
#include "model/infp.h"
#include "model/rule.h"
#include "model/tp.h"
#include "platform/print.h"
#include "platform/str.h"
#include "model/sched.h"
#include "platform/clip.h"
#include "platform/heap.h"
#include "platform/msg.h"
#include "render/map.h"
#include "shell/celledit.h"
#include "shell/palette.h"

// Returns 1 and stores nothing when style exceeds maximum; styles are unsigned, so there is no
// lower check. Each Dlg_SetBauform setter passes its own kind's maximum.
static int Eld_SetStyle(int kind, u32 style, u32 maximum) {
  if (style > maximum) return 1;
  Ewin_SetKindBauform(kind, style);
  return 0;
}

u32 Dlg_GetBauformHst(void) { return Ewin_GetKindBauform(EWIN_KIND_STOP); }
int Dlg_SetBauformHst(u32 style) { return Eld_SetStyle(EWIN_KIND_STOP, style, ELD_BAUFORM_HST_MAX); }
u32 Dlg_GetBauformLfst(void) { return Ewin_GetKindBauform(EWIN_KIND_LFST); }
int Dlg_SetBauformLfst(u32 style) { return Eld_SetStyle(EWIN_KIND_LFST, style, ELD_BAUFORM_LFST_MAX); }
u32 Dlg_GetBauformSoundP(void) { return Ewin_GetKindBauform(EWIN_KIND_SOUND); }
int Dlg_SetBauformSoundP(u32 style) { return Eld_SetStyle(EWIN_KIND_SOUND, style, ELD_BAUFORM_SOUNDP_MAX); }
u32 Dlg_GetBauformRp(void) { return Ewin_GetKindBauform(EWIN_KIND_SHUNTING); }
int Dlg_SetBauformRp(u32 style) { return Eld_SetStyle(EWIN_KIND_SHUNTING, style, ELD_BAUFORM_RP_MAX); }
u32 Dlg_GetBauformTp(void) { return Ewin_GetKindBauform(EWIN_KIND_TIMETABLE); }
int Dlg_SetBauformTp(u32 style) { return Eld_SetStyle(EWIN_KIND_TIMETABLE, style, ELD_BAUFORM_TP_MAX); }
u32 Dlg_GetBauformDwx(void) { return Ewin_GetKindBauform(EWIN_KIND_DWX); }
int Dlg_SetBauformDwx(u32 style) { return Eld_SetStyle(EWIN_KIND_DWX, style, ELD_BAUFORM_DWX_MAX); }
u32 Dlg_GetBauformPrell(void) { return Ewin_GetKindBauform(EWIN_KIND_BUFFER); }
int Dlg_SetBauformPrell(u32 style) { return Eld_SetStyle(EWIN_KIND_BUFFER, style, ELD_BAUFORM_PRELL_MAX); }

// ---------------------------------------------------------------- display-style bar

static u32 Eld_Shown(u32 style, u32 low, u32 high) { return style < low ? low : style > high ? high : style; }

// The bar shows the style clamped to low..high, so an out-of-range stored style still displays.
// For example, style 9 with range 1..5 shows 5.
void Eld_AddStyleBar(DlgBuild* b, u16 labelControl, u16 labelText, u32 code, u32 style, u32 low, u32 high) {
  Dfw_AddStatic(b, labelControl, labelText);
  DlgValuePicture bar = {};
  bar.x = ELD_STYLE_X;
  bar.y = ELD_STYLE_Y;
  bar.code = code;
  bar.value = u8(Eld_Shown(style, low, high));
  bar.minimum = u8(low);
  bar.maximum = u8(high);
  Dfw_AddValuePicture(b, &bar);
}

u32 Eld_ReadStyleBar(const DlgDesc* desc, u32 style, u32 low, u32 high) {
  const u8* r = Dfw_FindDescType(desc, DLG_PICTURE_VALUE);
  // Keeps the stored style when the bar is missing, out of range, or still at the value it showed.
  // With style 9 and range 1..5, a bar left at 5 keeps 9, and a bar moved to 3 gives 3. Byte 16 of
  // the picture record holds the value.
  if (!r || r[16] < low || r[16] > high || r[16] == Eld_Shown(style, low, high)) return style;
  return r[16];
}

u32 Eld_ReadStylePicture(const DlgDesc* desc, u32 style) {
  const u8* r = Dfw_FindDescItem(desc, DLG_ID_RANGE_BAR);
  // Unlike the bar, this takes any value as read, provided the range-bar item is a value picture.
  return r && r[0] == DLG_PICTURE_VALUE ? r[16] : style;
}

void Eld_RememberStyle(u32 (*get)(void), int (*set)(u32), u32 style) {
  // The setter is called only for a different style, and the palette redraws only when the setter
  // accepted it.
  if (style != get() && set(style) == 0) Ewin_DrawPalette(nullptr);
}

// Returns a RULE_WORDS_MAX buffer, which the caller frees, holding count words; an empty rule
// gives the buffer with count 0. When out of memory or when the parse fails, it returns null and
// sets answer. That answer is refused, or the Dfw_FormAgain answer that puts focus on control.
u32* Eld_ReadRuleField(const wch* rule, int mode, u32 msg, u32 text, i32* focus, i32 control, i32* count,
                       int* answer) {
  *count = 0;
  u32* words = static_cast<u32*>(Heap_Alloc(RULE_WORDS_MAX * sizeof(u32)));
  if (!words) {
    Msg_ErrorId(msg, text);
    *answer = DFW_FORM_REFUSED;
    return nullptr;
  }
  if (!rule[0]) return words;
  // The strict parse shows its own numbered message.
  *count = Rule_ParseCore(rule, words, mode, 0, 0, nullptr);
  if (*count >= 0) return words;
  Heap_Free(words);
  *count = 0;
  *answer = Dfw_FormAgain(focus, control);
  return nullptr;
}

// On failure, shows the message and refuses. On success, marks the form's object as existing.
int Eld_StoredAnswer(int failed, u32 msg, u32 text, int* exists) {
  if (failed) {
    Msg_ErrorId(msg, text);
    return DFW_FORM_REFUSED;
  }
  *exists = 1;
  return DFW_FORM_STORED;
}

int Eld_StyleAfterForm(int answer, u32 (*get)(void), int (*set)(u32), u32 style) {
  const int ok = Eld_FormOk(answer);
  if (ok) Eld_RememberStyle(get, set, style);
  return ok;
}

void Eld_RedrawCell(i32 x, i32 y, i32 level) { Map_RedrawCell(x, y, level, MAP_REDRAW_ALL); }

// ---------------------------------------------------------------- directions

int Eld_DirectionChoice(u32 code, u32 mask) {
  // The low three bits of the code select the element's own direction bit; its partner differs in
  // the lowest bit. For code & 7 = 2, own is 4 and opposite is 8. A mask of 4 gives 0, 8 gives 1,
  // and 12 or neither bit gives 2.
  const u32 own = 1u << (code & 7), opposite = 1u << ((code & 7) ^ 1);
  const u32 d = mask & (own | opposite);
  return d == own ? 0 : d == opposite ? 1 : 2;
}

void Eld_AddDirectionRadios(DlgBuild* b, u16 first, u16 textFirst, int choice) {
  // Three radios starting at first, with the choice's radio checked; a choice outside 0..2 checks
  // none.
  for (u16 k = 0; k < 3; ++k) Dfw_AddRadio(b, u16(first + k), u16(textFirst + k), choice == k ? DLG_BUTTON_CHECKED : 0);
}

u32 Eld_DirectionMask(u32 code, u32 mask, int choice) {
  const u32 own = 1u << (code & 7), opposite = 1u << ((code & 7) ^ 1);
  // Bits outside the pair are kept. Choice 0 sets own, 1 sets opposite, and any other value sets
  // both, including -1 from Eld_RadioChoice when nothing is checked.
  return (mask & ~(own | opposite)) | (choice == 0 ? own : choice == 1 ? opposite : own | opposite);
}

void Eld_AddDirectionCells(DlgBuild* b, u32 code, i16 x, i16 y, i16 dx, i16 dy) {
  // The first image shows the normalised code; the second, offset by dx and dy, shows it with the
  // lowest bit flipped.
  const u32 shown = Cell_Normalised(code);
  Dfw_AddCellImage(b, x, y, shown, nullptr, 0);
  Dfw_AddCellImage(b, i16(x + dx), i16(y + dy), shown ^ 1, nullptr, 0);
}

// Index of the first checked radio among count, or -1 when none is checked.
int Eld_RadioChoice(const u8* desc, i32 first, int count) {
  for (int k = 0; k < count; ++k)
    if (Dfw_IsChecked(desc, first + k)) return k;
  return -1;
}

// ---------------------------------------------------------------- object clipboard lines

int Dlg_CopyObjectLines(const wch* name, const u32* words, i32 wordCount, u8 (*days)[TIM_DAY_SIZE],
                        const wch* extra) {
  // Line order matches Dlg_PasteObjectLines: name, rule, seven days of RULE_HOUR_LINES schedule
  // lines when days is given, then extra. The clipboard is emptied first. Any failure returns 1,
  // possibly after some lines were appended.
  if (Clip_Empty() != 0 || Clip_AppendLine(name ? name : u"") != 0) return 1;
  wch* text = nullptr;
  if (wordCount > 0) {
    // The formatted text is allocated by Rule_FormatAll and freed below. With no rule words an
    // empty line is appended, so the later line positions stay fixed.
    if (Rule_FormatAll(words, 0, wordCount, &text) != 0) return 1;
  }
  const int r = Rule_ClipAppendClean(text ? text : u"");
  Heap_Free(text);
  if (r != 0) return 1;
  if (days) {
    wch* lines = static_cast<wch*>(Heap_Alloc(RULE_HOUR_LINES * RULE_HOUR_LINE * sizeof(wch)));
    if (!lines) return 1;
    int failed = 0;
    for (int d = 1; d <= 7 && !failed; ++d) {
      // Cleared for each day so that a shorter day keeps none of the previous day's text.
      for (i32 k = 0; k < RULE_HOUR_LINES * RULE_HOUR_LINE; ++k) lines[k] = 0;
      Rule_ScheduleToLines(days, d, nullptr, lines);
      for (int h = 0; h < RULE_HOUR_LINES && !failed; ++h) {
        // A line filling its slot has no terminator of its own.
        wch line[RULE_HOUR_LINE + 1];
        i32 n = 0;
        for (const wch* s = lines + h * RULE_HOUR_LINE; n < RULE_HOUR_LINE && s[n]; ++n) line[n] = s[n];
        line[n] = 0;
        failed = Clip_AppendLine(line) != 0;
      }
    }
    Heap_Free(lines);
    if (failed) return 1;
  }
  if (extra && Clip_AppendLine(extra) != 0) return 1;
  return 0;
}

int Dlg_PasteObjectLines(wch* name, i32 nameSize, wch* rule, i32 ruleSize, u8 (*days)[TIM_DAY_SIZE], wch* extra,
                         i32 extraSize) {
  // A read result of 2 or more counts as failure; lower results are accepted.
  if (Clip_ReadLine(ELD_LINE_NAME, nameSize, name) >= 2) return 1;
  if (Clip_ReadLine(ELD_LINE_RULE, ruleSize, rule) >= 2) return 1;
  if (days) {
    wch* lines = static_cast<wch*>(Heap_Alloc(RULE_HOUR_LINES * RULE_HOUR_LINE * sizeof(wch)));
    if (!lines) return 1;
    int failed = 0;
    for (int d = 1; d <= 7 && !failed; ++d) {
      for (int h = 0; h < RULE_HOUR_LINES && !failed; ++h)
        failed = Clip_ReadLine(ELD_LINE_SCHEDULE + (d - 1) * RULE_HOUR_LINES + h, RULE_HOUR_LINE,
                               lines + h * RULE_HOUR_LINE) >= 2;
      // Each day's lines are applied to that day alone, through bit d - 1 of the day mask.
      if (!failed) failed = Rule_LinesToSchedule(lines, 1u << (d - 1), days) != RULE_SCHED_OK;
    }
    Heap_Free(lines);
    if (failed) return 1;
  }
  if (extra && Clip_ReadLine(ELD_LINE_EXTRA, extraSize, extra) >= 2) return 1;
  return 0;
}

// ---------------------------------------------------------------- name fields

int Eld_StepNameField(wch* field, i32 step, i32 size, int (*stepName)(const wch* name, wch* out, i32 step),
                      i32 maxLength) {
  wch out[64], token[64];
  // Refuses a field too small for maxLength plus its terminator, or a maxLength too long for the
  // 64-unit scratch, before asking the module's stepper for the next name.
  if (size < maxLength + 1 || maxLength > 62 || stepName(field, out, step) != 0) return 1;
  // The stepped name is cut to a token of at most maxLength before it replaces the field.
  if (Str_ParseToken(out, token, nullptr, nullptr, maxLength) != STR_TOKEN_OK) return 1;
  Fmt_Print(field, size, u"%s", token);
  return 0;
}

int Dlg_StepTpNameField(wch* field, i32 step, i32 size) {
  return Eld_StepNameField(field, step, size, Tp_StepName, TP_NAME_MAX);
}

// ---------------------------------------------------------------- timetable point lists

int Dlg_ParseRuleAndSchedule(const wch* rule, const wch* lines, u32 dayMask, u8 (*days)[TIM_DAY_SIZE], u32* words,
                             u32* wordCount, i32* badLine) {
  *badLine = 0;
  // The schedule is first parsed into a scratch day, so a bad line changes no day; hour then
  // reports the failing line.
  u8* group = static_cast<u8*>(Heap_Alloc(TIM_DAY_SIZE));
  if (!group) return RULE_SCHED_UNREADABLE;
  i32 hour = 0;
  const int r = Rule_ParseSchedule(lines, &hour, group, nullptr);
  Heap_Free(group);
  if (r != RULE_SCHED_OK) {
    *badLine = hour;
    return r;
  }
  // Only the days in dayMask take the parsed lines.
  Rule_LinesToSchedule(lines, dayMask, days);
  // A rule of a point with departures on any day, not only on the shown
  // page, is read as such: a weekday without times shown must not refuse it.
  int timed = 0;
  // A day whose byte 1 is not 255 counts as having times; any such day makes the rule parse in
  // stop mode.
  for (int d = 0; d < 7 && !timed; ++d) timed = days[d][1] != 255;
  i32 n = 0;
  if (rule && rule[0]) {
    n = Rule_ParseCore(rule, words, timed ? RULE_MODE_STOP : RULE_MODE_DWX, 0, 0, nullptr);
    if (n < 0) {
      *badLine = ELD_RULE_LINE;
      return ELD_RULE_BAD;
    }
  }
  *wordCount = u32(n);
  return 0;
}

int Dlg_StoreRuleAndSchedule(i32 x, i32 y, i32 level, u8 (*days)[TIM_DAY_SIZE], const u32* words, u32 wordCount) {
  if (Tp_SetLists(x, y, level, days, words, wordCount) == 0) return 0;
  Msg_ErrorId(ELD_MSG_LISTS_REFUSED, MSG_TEXT_NO_MEMORY);
  return ELD_STORE_REFUSED;
}

void Eld_AddInfoCaption(DlgBuild* b, i32 x, i32 y, i32 level) {
  // The caption reads "edit" when the cell already has info text, otherwise "new".
  Dfw_AddCaption(b, ELD_BTN_INFO, Info_GetLength(x, y, level) ? SIGDLG_TEXT_INFO_EDIT : SIGDLG_TEXT_INFO_NEW, 0);
}

int Eld_BuildEndCellForm(DlgBuild* b, i32 x, i32 y, i32 level) {
  Eld_AddInfoCaption(b, x, y, level);
  return Dfw_BuildEndOkCancelHelp(b);
}

void Eld_StartCellForm(EldCellForm* f, i32 x, i32 y, i32 level, u32 code) {
  f->x = x, f->y = y, f->level = level, f->code = code, f->focus = -1;
}

// Returns 1 after opening the cell's info text when result is the info button; 0 leaves the result
// to the caller.
int Eld_InfoButton(i32 x, i32 y, i32 level, int result) {
  if (result != ELD_BTN_INFO) return 0;
  Dlg_EditInfoAt(x, y, level, 0);
  return 1;
}

// ---------------------------------------------------------------- registration

const ModReg* ElDlg_Registration(void) {
  // Registers the timetable name stepper and one decimal configuration key per style. Each key is
  // read through its kind's getter and written through its range-checked setter.
  static const ModRegStepper steppers[] = {
      {DFW_SPIN_TP, Dlg_StepTpNameField},
  };
  static const CfgNumberKey keys[] = {
      {"BauformHst", CFG_DECIMAL, Dlg_GetBauformHst, Dlg_SetBauformHst},
      {"BauformLfst", CFG_DECIMAL, Dlg_GetBauformLfst, Dlg_SetBauformLfst},
      {"BauformSoundP", CFG_DECIMAL, Dlg_GetBauformSoundP, Dlg_SetBauformSoundP},
      {"BauformPrell", CFG_DECIMAL, Dlg_GetBauformPrell, Dlg_SetBauformPrell},
      {"BauformRp", CFG_DECIMAL, Dlg_GetBauformRp, Dlg_SetBauformRp},
      {"BauformDwx", CFG_DECIMAL, Dlg_GetBauformDwx, Dlg_SetBauformDwx},
      {"BauformTp", CFG_DECIMAL, Dlg_GetBauformTp, Dlg_SetBauformTp},
  };
  static const ModReg table = {"eldlg", nullptr, 0, nullptr, 0, MODREG_LINES(steppers), MODREG_LINES(keys)};
  return &table;
}
