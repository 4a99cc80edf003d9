// What the property dialogs of the elements on a cell share: the display
// style remembered for each element kind (the settings keys Bauform...),
// which a newly placed element of the kind starts with, and the clipboard
// lines of the named objects with rules.
//
// The styles are kept with the editor's table of kinds (shell/celledit);
// these are the settings' and the dialogs' getters and setters with each
// kind's range. Main thread only.
#pragma once
#include "platform/dfw.h"
#include "platform/heap.h"
#include "platform/tim.h"
#include "platform/types.h"

// Each setter refuses a style outside its kind's range with 1 and keeps the
// remembered one; else 0. (The turnouts' style belongs to the turnout
// controller dialogs.)
enum {
  ELD_BAUFORM_HST_MAX = 16, ELD_BAUFORM_LFST_MAX = 17, ELD_BAUFORM_SOUNDP_MAX = 13,
  ELD_BAUFORM_RP_MAX = 3, ELD_BAUFORM_TP_MAX = 18, ELD_BAUFORM_DWX_MAX = 1, ELD_BAUFORM_PRELL_MAX = 11
};
u32 Dlg_GetBauformHst(void);
int Dlg_SetBauformHst(u32 style);
u32 Dlg_GetBauformLfst(void);
int Dlg_SetBauformLfst(u32 style);
u32 Dlg_GetBauformSoundP(void);
int Dlg_SetBauformSoundP(u32 style);
u32 Dlg_GetBauformRp(void);
int Dlg_SetBauformRp(u32 style);
u32 Dlg_GetBauformTp(void);
int Dlg_SetBauformTp(u32 style);
u32 Dlg_GetBauformDwx(void);
int Dlg_SetBauformDwx(u32 style);
u32 Dlg_GetBauformPrell(void);
int Dlg_SetBauformPrell(u32 style);

// ---------------------------------------------------------------- display-style bar
// The style bar of a property dialog: a label and the element's picture in
// the shown style (range bar 340), in the templates' right-hand column. The
// shown style is the current one kept within low..high.
enum { ELD_STYLE_X = 340, ELD_STYLE_Y = 44 };
void Eld_AddStyleBar(DlgBuild* b, u16 labelControl, u16 labelText, u32 code, u32 style, u32 low, u32 high);
// The style after the read-back: the bar's when the user moved it, else the
// current one (which may lie outside the range, as older files hold it).
u32 Eld_ReadStyleBar(const DlgDesc* desc, u32 style, u32 low, u32 high);
// The range bar's value as the user left it; style when the form has none.
u32 Eld_ReadStylePicture(const DlgDesc* desc, u32 style);
// A stored element's style becomes the remembered one of its kind (through
// the kind's getter and setter); the tile palette then shows it.
void Eld_RememberStyle(u32 (*get)(void), int (*set)(u32), u32 style);
// ---------------------------------------------------------------- directions
// The three direction radios of a point: 0 the element's own direction (bit
// 1 << (code & 7)), 1 the opposite one (bit 1 << ((code & 7) ^ 1)), 2 both.
// The choice a mask shows, and the mask of a choice with the other bits of
// mask kept.
int Eld_DirectionChoice(u32 code, u32 mask);
u32 Eld_DirectionMask(u32 code, u32 mask, int choice);
// The three radios from control first (texts from textFirst) with the
// choice's one checked.
void Eld_AddDirectionRadios(DlgBuild* b, u16 first, u16 textFirst, int choice);
// The cells of the first two radios: the element drawn in its own
// direction at x, y (dialog units, about 4 above its radio) and turned to
// the opposite one dx, dy further on.
void Eld_AddDirectionCells(DlgBuild* b, u32 code, i16 x, i16 y, i16 dx, i16 dy);
// The first checked of count radios from control first of a read-back
// descriptor (desc: a DlgDesc), -1 when none is.
int Eld_RadioChoice(const u8* desc, i32 first, int count);

// ---------------------------------------------------------------- object clipboard lines
// The named objects with a rule (timetable and Dwx points) travel through
// the clipboard as numbered text lines: line 0 the name (empty when none),
// line 1 the rule text without control characters, then with a weekly
// schedule lines 2..169 (weekday d = 1..7, hour h: line (d - 1) x 24 + h +
// 2) as minute lists, and line 170 an extra text when one is given. The
// clipboard is emptied first. 0 written, 1 failed.
enum { ELD_LINE_NAME = 0, ELD_LINE_RULE = 1, ELD_LINE_SCHEDULE = 2, ELD_LINE_EXTRA = 170 };
int Dlg_CopyObjectLines(const wch* name, const u32* words, i32 wordCount, u8 (*days)[TIM_DAY_SIZE],
                        const wch* extra);
// Reads them back: the name (nameSize units), the rule text (ruleSize
// units), the schedule weekday by weekday when days is given (hour lines of
// up to 399 characters) and the extra text when extra is given. 0 read; 1
// a line is missing or the schedule does not parse (the outs may be partly
// written; callers take them only on 0).
int Dlg_PasteObjectLines(wch* name, i32 nameSize, wch* rule, i32 ruleSize, u8 (*days)[TIM_DAY_SIZE], wch* extra,
                         i32 extraSize);

// ---------------------------------------------------------------- name fields
// The spin keys' step of a name field of a named kind: the name step places
// on by the module's stepper (stepName: 0 stepped into out), read as a
// token of at most maxLength characters, into field (size units). 0
// stepped; 1 nothing to step to or the field too small.
int Eld_StepNameField(wch* field, i32 step, i32 size, int (*stepName)(const wch* name, wch* out, i32 step),
                      i32 maxLength);
// The timetable points' stepper (spin kind 5).
int Dlg_StepTpNameField(wch* field, i32 step, i32 size);

// ---------------------------------------------------------------- timetable point lists
// Parses a timetable point's rule and the schedule page shown for the
// weekdays of dayMask into days (each weekday of the mask gets the page):
// the page first, then the rule (mode 2 when a weekday of the week then
// holds a time, 3 without). 0; a schedule error (RULE_SCHED_*) with *badLine its hour line;
// 7 with *badLine 24 for a rule that does not parse. The parsers show their
// numbered messages.
enum { ELD_RULE_BAD = 7, ELD_RULE_LINE = 24, ELD_STORE_REFUSED = 8 };
// A timetable point's lists that could not be stored (no memory).
enum { ELD_MSG_LISTS_REFUSED = 860 };
int Dlg_ParseRuleAndSchedule(const wch* rule, const wch* lines, u32 dayMask, u8 (*days)[TIM_DAY_SIZE], u32* words,
                             u32* wordCount, i32* badLine);
// Stores them at the point of the cell: 0; 8 refused (message 860 shown).
int Dlg_StoreRuleAndSchedule(i32 x, i32 y, i32 level, u8 (*days)[TIM_DAY_SIZE], const u32* words, u32 wordCount);

// ---------------------------------------------------------------- forms of a cell
// What every element's property form begins with: the cell, its element
// code, whether an element of the kind stands there, and the control that
// gets the focus (-1 none).
struct EldCellForm {
  i32 x, y, level;
  u32 code;
  int exists;
  i32 focus;
};
// Sets the head of a form the caller zeroed: the cell, the code, no focus.
void Eld_StartCellForm(EldCellForm* f, i32 x, i32 y, i32 level, u32 code);
// A cell property form's info button (103, every such template's): the
// cell's info text is edited while the form keeps what was typed, and the
// form is shown again (1); any other code 0.
enum { ELD_BTN_INFO = 103 };
int Eld_InfoButton(i32 x, i32 y, i32 level, int result);
// The info button's caption: edit the cell's text when it has one, else
// write a new one.
void Eld_AddInfoCaption(DlgBuild* b, i32 x, i32 y, i32 level);
// The closing row of a cell form: the info button, then OK, Cancel and Help
// and the end record (Dfw_BuildEnd's answer).
int Eld_BuildEndCellForm(DlgBuild* b, i32 x, i32 y, i32 level);
// The button step (DfwForm) of a form whose only other button is info.
template <class Form>
int Eld_FormInfoButton(Form* f, int result) {
  return Eld_InfoButton(f->x, f->y, f->level, result);
}

// A cell form's rule field read strictly for OK (mode: RULE_MODE_*): the
// words (RULE_WORDS_MAX of them, the caller frees them) with *count set, 0
// for an empty field. Null when OK cannot go on, with *answer the form's:
// DFW_FORM_REFUSED without memory (message msg with text shown),
// DFW_FORM_AGAIN with the focus on control when the rule does not parse
// (the parser shows its own numbered message).
u32* Eld_ReadRuleField(const wch* rule, int mode, u32 msg, u32 text, i32* focus, i32 control, i32* count,
                       int* answer);
// The answer to a store OK made: DFW_FORM_REFUSED with message msg (text)
// shown when it failed, else DFW_FORM_STORED and the form's element exists.
int Eld_StoredAnswer(int failed, u32 msg, u32 text, int* exists);

// Whether a form's run ended after OK: stored, or nothing changed.
inline int Eld_FormOk(int answer) { return answer == DFW_FORM_STORED || answer == DFW_FORM_UNCHANGED; }
// After OK the style the form shows becomes the remembered one of its kind.
// Eld_FormOk's answer.
int Eld_StyleAfterForm(int answer, u32 (*get)(void), int (*set)(u32), u32 style);
// Draws the cell again once its form has run.
void Eld_RedrawCell(i32 x, i32 y, i32 level);
// A cell's property form on the heap: filled from the cell by fill and shown
// until it is stored or cancelled; ended(answer, form) then makes the
// caller's result from the run's DFW_FORM_* answer and the form as the run
// left it, and the cell is drawn again. none without memory for the form.
template <class Form, class Ended>
int Eld_RunCellFormWith(const DfwForm<Form>* steps, int (*fill)(Form*, i32, i32, i32, u32), i32 x, i32 y,
                        i32 level, u32 code, int none, Ended ended) {
  Form* f = static_cast<Form*>(Heap_Alloc(sizeof(Form)));
  if (!f) return none;
  fill(f, x, y, level, code);
  const int result = ended(Dfw_RunForm(steps, f), *f);
  Heap_Free(f);
  Eld_RedrawCell(x, y, level);
  return result;
}
// The form of a kind with a remembered style (the form's member style):
// Eld_StyleAfterForm's answer, 0 also without memory for the form.
template <class Form>
int Eld_RunCellForm(const DfwForm<Form>* steps, int (*fill)(Form*, i32, i32, i32, u32), u32 Form::*style,
                    u32 (*get)(void), int (*set)(u32), i32 x, i32 y, i32 level, u32 code) {
  return Eld_RunCellFormWith(steps, fill, x, y, level, code, 0, [&](int answer, const Form& f) {
    return Eld_StyleAfterForm(answer, get, set, f.*style);
  });
}

// The timetable point name stepper and the remembered display styles for start-up (shell/modreg).
struct ModReg;
const ModReg* ElDlg_Registration(void);
