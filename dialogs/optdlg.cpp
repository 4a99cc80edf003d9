/*
 * Runs four option dialogs (mouse, editing, sound and display), each as a static DfwForm<OptForm>
 * table for Dfw_RunForm. The build step reads every option from its owner's getter into a
 * descriptor. KeepDesc copies the descriptor the dialog ended with into the form. The apply step
 * then reads that copy back and calls each owner's setter. All four share one static OptForm
 * through RunOptions. OptDlg_Registration exposes the four entry points as menu commands.
 */
#include "dialogs/optdlg.h"
#include "shell/modreg.h"

#include "dialogs/hstdlg.h"
#include "model/mcs.h"
#include "model/rule.h"
#include "operation/sigexpr.h"
#include "operation/snd.h"
#include "platform/fmt.h"
#include "platform/print.h"
#include "render/compose.h"
#include "render/cursor.h"
#include "render/disp.h"
#include "render/gfx.h"
#include "render/map.h"
#include "shell/cfg.h"
#include "shell/ewin.h"
#include "shell/marks.h"
#include "shell/vwin.h"

namespace {

// Any nonzero value counts as on, so a masked bit such as flags & MOUSE_DRAG_SCROLL (8) gives the
// checked state without being reduced to 1 first.
u8 Opt_Checked(int on) { return on ? DLG_BUTTON_CHECKED : 0; }

// Each dialog is a form of the framework: the descriptor OK ended with is
// kept in the form and applied from there; Cancel changes nothing.
struct OptForm {
  // Reset to -1 by RunOptions before every run.
  i32 focus;
  // Only the mouse and display builds print into this field, so after an editing or sound dialog
  // it keeps whatever text the last run left.
  wch field[OPT_FIELD_UNITS];  // the speed or the frame rate; unused by the others
  DlgDesc desc[DFW_FORM_DESC_SIZE];
};

// Copies the whole DFW_FORM_DESC_SIZE array, however many items the build added; the apply lambdas
// read only f->desc, so this copy must happen before apply.
void KeepDesc(const DlgDesc* desc, OptForm* f) {
  for (int i = 0; i < DFW_FORM_DESC_SIZE; ++i) f->desc[i] = desc[i];
}

// All four forms use the OptForm type, so this single instantiation holds one static form shared
// by all four dialogs. The result of Dfw_RunForm is not used.
template <class Form>
void RunOptions(const DfwForm<Form>* steps) {
  static OptForm form;
  form.focus = -1;
  Dfw_RunForm(steps, &form);
}

// Bits of the Cur_GetFlags word; the read-back changes only these two and keeps every other bit.
enum { MOUSE_EDGE_SCROLL = 1, MOUSE_DRAG_SCROLL = 8 };

}  // namespace

// ---------------------------------------------------------------- mouse

int Opt_BuildMouseDesc(DlgBuild* b, wch* speed) {
  const u32 flags = Cur_GetFlags();
  Fmt_Print(speed, OPT_FIELD_UNITS, u"%u", Cur_GetScrollSpeed());
  Dfw_AddTitle(b, OPT_TEXT_MOUSE_TITLE, OPT_HELP_MOUSE, -1);
  // Both radios come from the one edge-scroll bit, so exactly one of them starts checked.
  Dfw_AddRadio(b, OPT_MOUSE_EDGE_SCROLL_OFF, OPT_TEXT_MOUSE_EDGE_SCROLL_OFF, Opt_Checked(!(flags & MOUSE_EDGE_SCROLL)));
  Dfw_AddRadio(b, OPT_MOUSE_EDGE_SCROLL_ON, OPT_TEXT_MOUSE_EDGE_SCROLL_ON, Opt_Checked(flags & MOUSE_EDGE_SCROLL));
  Dfw_AddStatic(b, OPT_MOUSE_SPEED_LABEL, OPT_TEXT_MOUSE_SPEED_LABEL);
  const CfgRange range = Cfg_KeyRange(CFG_RANGE_MOUSE_SPEED);
  // The spin limits come from the configuration range, the same range the read-back checks
  // against.
  Dfw_AddEdit(b, OPT_MOUSE_SPEED, speed, OPT_FIELD_UNITS, DLG_EDIT_SPIN | DLG_EDIT_TRIM, range.lo, range.hi);
  Dfw_AddCheck(b, OPT_MOUSE_DRAG_SCROLL, OPT_TEXT_MOUSE_DRAG_SCROLL, Opt_Checked(flags & MOUSE_DRAG_SCROLL));
  Dfw_AddStatic(b, OPT_MOUSE_CURSOR_LABEL, OPT_TEXT_MOUSE_CURSOR_LABEL);
  Dfw_AddRadio(b, OPT_MOUSE_CURSOR_OWN, OPT_TEXT_MOUSE_CURSOR_OWN, Opt_Checked(Cur_GetMode() == CUR_STYLE_OWN));
  // Any mode other than CUR_STYLE_OWN shows the arrow radio.
  Dfw_AddRadio(b, OPT_MOUSE_CURSOR_ARROW, OPT_TEXT_MOUSE_CURSOR_ARROW, Opt_Checked(Cur_GetMode() != CUR_STYLE_OWN));
  return Dfw_BuildEndOkCancelHelp(b);
}

void Opt_ReadMouseDesc(const DlgDesc* desc, const wch* speed) {
  // Starting from the current word keeps unrelated flag bits. The edge bit changes only when one
  // of its radios is checked, whereas the drag bit is cleared whenever its box is unchecked.
  u32 flags = Cur_GetFlags();
  if (Dfw_IsChecked(desc, OPT_MOUSE_EDGE_SCROLL_ON)) flags |= MOUSE_EDGE_SCROLL;
  else if (Dfw_IsChecked(desc, OPT_MOUSE_EDGE_SCROLL_OFF)) flags &= ~u32(MOUSE_EDGE_SCROLL);
  if (Dfw_IsChecked(desc, OPT_MOUSE_DRAG_SCROLL)) flags |= MOUSE_DRAG_SCROLL;
  else flags &= ~u32(MOUSE_DRAG_SCROLL);
  Cur_SetFlags(flags);
  // A speed outside its range or no number at all gives the default.
  i32 v = 0;
  const CfgRange range = Cfg_KeyRange(CFG_RANGE_MOUSE_SPEED);
  // Dfw_ReadNumber failing (for example on an empty field) or a value outside [lo, hi] stores
  // range.byDefault; a value equal to lo or hi is kept.
  if (!Dfw_ReadNumber(speed, &v) || v < range.lo || v > range.hi) v = range.byDefault;
  Cur_SetScrollSpeed(v);
  // With neither cursor radio checked the mode stays as it was.
  if (Dfw_IsChecked(desc, OPT_MOUSE_CURSOR_OWN)) Cur_SetMode(CUR_STYLE_OWN);
  else if (Dfw_IsChecked(desc, OPT_MOUSE_CURSOR_ARROW)) Cur_SetMode(CUR_STYLE_ARROW);
}

void Dlg_MouseOptions(void) {
  // Fields in order: the template, no extra step, the build, KeepDesc, the apply, and no button or
  // later step. The apply lambda uses the comma operator to run the read-back and then report
  // DFW_FORM_STORED.
  static const DfwForm<OptForm> steps = {
      OPT_DLG_MOUSE, nullptr, [](DlgBuild* b, OptForm* f) { return Opt_BuildMouseDesc(b, f->field); }, KeepDesc,
      [](OptForm* f) { return Opt_ReadMouseDesc(f->desc, f->field), int(DFW_FORM_STORED); }, nullptr, nullptr};
  RunOptions(&steps);
}

// ---------------------------------------------------------------- editing

int Opt_BuildEditingDesc(DlgBuild* b) {
  Dfw_AddTitle(b, OPT_TEXT_EDIT_TITLE, OPT_HELP_EDIT, -1);
  Dfw_AddCheck(b, OPT_EDIT_WRITE_AT_EXIT, OPT_TEXT_EDIT_WRITE_AT_EXIT, Opt_Checked(Cfg_WriteAtExit()));
  Dfw_AddCheck(b, OPT_EDIT_CODE_LISTS, OPT_TEXT_EDIT_CODE_LISTS, Opt_Checked(Ewin_GetCodeListMode()));
  Dfw_AddCheck(b, OPT_EDIT_STOP_TAKES_LAST, OPT_TEXT_EDIT_STOP_TAKES_LAST, Opt_Checked(Hsd_GetStoreLast()));
  Dfw_AddCheck(b, OPT_EDIT_INSTALLATION_TAKES_LAST, OPT_TEXT_EDIT_INSTALLATION_TAKES_LAST, Opt_Checked(SigExpr_DefaultsOn()));
  // Checked only when the query returns exactly 1; the read-back writes 1 for checked and 2 for
  // unchecked.
  Dfw_AddCheck(b, OPT_EDIT_WARN_OVERWRITE, OPT_TEXT_EDIT_WARN_OVERWRITE, Opt_Checked(Ewin_WarnOverwrite(0) == 1));
  Dfw_AddCheck(b, OPT_EDIT_LINE_TEXT_GROUPS, OPT_TEXT_EDIT_LINE_TEXT_GROUPS, Opt_Checked(Rule_LineTextMode(0)));
  Dfw_AddCheck(b, OPT_EDIT_TIME_SEPARATOR, OPT_TEXT_EDIT_TIME_SEPARATOR, Opt_Checked(Dlg_GetTimeSeparator() != 0));
  Dfw_AddStatic(b, OPT_EDIT_BOX_LEVEL_LABEL, OPT_TEXT_EDIT_BOX_LEVEL_LABEL);
  // Called only for its returned level mode (0..2); every output pointer is null. The three radios
  // stand for modes 0, 1 and 2.
  const int mode = Ewin_GetSelectionBox(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  for (int i = 0; i < 3; ++i) Dfw_AddRadio(b, u16(OPT_EDIT_BOX_LEVEL_FIRST + i), u16(OPT_TEXT_EDIT_BOX_LEVEL_FIRST + i), Opt_Checked(mode == i));
  return Dfw_BuildEndOkCancelHelp(b);
}

void Opt_ReadEditingDesc(const DlgDesc* desc) {
  Cfg_SetWriteAtExit(Dfw_IsChecked(desc, OPT_EDIT_WRITE_AT_EXIT));
  Ewin_SetCodeListMode(Dfw_IsChecked(desc, OPT_EDIT_CODE_LISTS));
  // Passes 1 or 0 explicitly rather than the raw checked value.
  Hsd_SetStoreLast(Dfw_IsChecked(desc, OPT_EDIT_STOP_TAKES_LAST) ? 1 : 0);
  SigExpr_SetDefaults(Dfw_IsChecked(desc, OPT_EDIT_INSTALLATION_TAKES_LAST), 0, 0);
  Ewin_WarnOverwrite(Dfw_IsChecked(desc, OPT_EDIT_WARN_OVERWRITE) ? 1 : 2);
  Rule_LineTextMode(Dfw_IsChecked(desc, OPT_EDIT_LINE_TEXT_GROUPS) ? 1 : 2);
  // Only the switch between a separator and none: a separator chosen in the
  // settings file stays.
  const int separated = Dfw_IsChecked(desc, OPT_EDIT_TIME_SEPARATOR);
  // Unchecked always stores 0. Checked stores DLG_TIME_SEPARATOR_DEFAULT only when the current
  // separator is 0, so any nonzero separator is kept.
  if (!separated) Dlg_SetTimeSeparator(0);
  else if (Dlg_GetTimeSeparator() == 0) Dlg_SetTimeSeparator(DLG_TIME_SEPARATOR_DEFAULT);
  const int mode = Ewin_GetSelectionBox(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  // Ewin_SetSelectionLevelMode is called only for a checked radio whose mode differs from the
  // current one, so an unchanged choice causes no call.
  for (int i = 0; i < 3; ++i)
    if (Dfw_IsChecked(desc, OPT_EDIT_BOX_LEVEL_FIRST + i) && i != mode) Ewin_SetSelectionLevelMode(i, 1);
}

void Dlg_EditingOptions(void) {
  static const DfwForm<OptForm> steps = {
      OPT_DLG_EDITING, nullptr, [](DlgBuild* b, OptForm*) { return Opt_BuildEditingDesc(b); }, KeepDesc,
      [](OptForm* f) { return Opt_ReadEditingDesc(f->desc), int(DFW_FORM_STORED); }, nullptr, nullptr};
  RunOptions(&steps);
}

// ---------------------------------------------------------------- sound

namespace {
// The sound kind check boxes stand for these option bits; the first two
// train radios for the two train-sound bits, the third for neither.
const u32 kSoundBits[5] = {SND_OPT_EVENTS, SND_OPT_ALARM, SND_OPT_DISPATCHER, SND_OPT_ANIMATION, SND_OPT_SIGNALS};
const u32 kTrainBits[2] = {SND_OPT_ALL_TRAINS, SND_OPT_FOLLOWED_TRAIN};
}  // namespace

int Opt_BuildSoundDesc(DlgBuild* b) {
  // Bits of the sound option word outside kSoundBits and kTrainBits are neither shown here nor
  // changed on read-back.
  const u32 o = Snd_GetOptions();
  Dfw_AddTitle(b, OPT_TEXT_SOUND_TITLE, OPT_HELP_SOUND, -1);
  Dfw_AddCheck(b, OPT_SOUND_OUTPUT, OPT_TEXT_SOUND_OUTPUT, Opt_Checked(Snd_OutputOn()));
  for (u16 i = 0; i < 5; ++i) Dfw_AddCheck(b, u16(OPT_SOUND_KIND_FIRST + i), u16(OPT_TEXT_SOUND_KIND_FIRST + i), Opt_Checked(o & kSoundBits[i]));
  Dfw_AddStatic(b, OPT_SOUND_TRAINS_LABEL, OPT_TEXT_SOUND_TRAINS_LABEL);
  // The all-trains bit wins: a word with both train bits set shows radio 0.
  const int train = (o & SND_OPT_ALL_TRAINS) ? 0 : (o & SND_OPT_FOLLOWED_TRAIN) ? 1 : 2;
  for (u16 i = 0; i < 3; ++i) Dfw_AddRadio(b, u16(OPT_SOUND_TRAINS_FIRST + i), u16(OPT_TEXT_SOUND_TRAINS_FIRST + i), Opt_Checked(train == i));
  return Dfw_BuildEndOkCancelHelp(b);
}

void Opt_ReadSoundDesc(const DlgDesc* desc) {
  u32 o = Snd_GetOptions();
  for (int i = 0; i < 5; ++i) {
    if (Dfw_IsChecked(desc, OPT_SOUND_KIND_FIRST + i)) o |= kSoundBits[i];
    else o &= ~kSoundBits[i];
  }
  // Both train bits are cleared first, so at most one is set again; the third radio (none) leaves
  // both clear.
  o &= ~(kTrainBits[0] | kTrainBits[1]);
  for (int i = 0; i < 2; ++i)
    if (Dfw_IsChecked(desc, OPT_SOUND_TRAINS_FIRST + i)) o |= kTrainBits[i];
  // Output is switched before the option word is stored.
  Snd_SetOutput(Dfw_IsChecked(desc, OPT_SOUND_OUTPUT));
  // The trains ask Snd_TrainSoundsOn at every step, so the new word takes
  // effect for all of them at once.
  Snd_SetOptions(o);
}

void Dlg_SoundOptions(void) {
  static const DfwForm<OptForm> steps = {
      OPT_DLG_SOUND, nullptr, [](DlgBuild* b, OptForm*) { return Opt_BuildSoundDesc(b); }, KeepDesc,
      [](OptForm* f) { return Opt_ReadSoundDesc(f->desc), int(DFW_FORM_STORED); }, nullptr, nullptr};
  RunOptions(&steps);
}

// ---------------------------------------------------------------- display

namespace {

// The on/off options of what the views show: check box, getter and setter.
struct DisplaySwitch {
  // A check box control id; its text id is derived from it by offset in Opt_BuildDisplayDesc.
  u16 control;
  // Any nonzero result counts as shown.
  i32 (*get)(void);
  // Called only when the box's state differs from what get reports.
  void (*set)(i32);
};
i32 GetInfoMarks(void) { return g_sprOptions.infoMarks; }
void SetInfoMarks(i32 v) { g_sprOptions.infoMarks = v; }
i32 GetLogMarks(void) { return g_sprOptions.logMarks; }
void SetLogMarks(i32 v) { g_sprOptions.logMarks = v; }
i32 GetSchotter(void) { return g_sprOptions.schotter; }
void SetSchotter(i32 v) { g_sprOptions.schotter = v; }
i32 GetFwH2O(void) { return g_sprOptions.fwH2O; }
void SetFwH2O(i32 v) { g_sprOptions.fwH2O = v; }
i32 GetFwBus(void) { return g_sprOptions.fwBus; }
void SetFwBus(i32 v) { g_sprOptions.fwBus = v; }
// Shown is the inverse of the display pause.
i32 GetOverlayShown(void) { return !Disp_GetDisplayPause(); }
void SetOverlayShown(i32 v) { Disp_SetDisplayPause(!v); }
// Any nonzero animation word counts as on. Turning it on writes MCS_ANIM_ALL, so a partial word
// becomes all bits, and Mcs_Revalidate runs after every change.
i32 GetAnimation(void) { return Mcs_GetAnimationWord() != 0; }
void SetAnimation(i32 v) {
  Mcs_SetAnimationWord(v ? u32(MCS_ANIM_ALL) : 0u);
  Mcs_Revalidate(-1, nullptr);
}
// Argument 3 queries the marked box's state; ToggleBox ignores its value and flips it with 2.
// Because set is called only on a mismatch, one flip reaches the checked state.
i32 GetBoxShown(void) { return Ewin_SelectionShown(3); }
void ToggleBox(i32) { Ewin_SelectionShown(2); }

// Each entry's text is OPT_TEXT_SHOW_INFO_MARKS plus the control's offset from
// OPT_SHOW_INFO_MARKS; for example, OPT_SHOW_BALLAST 485 gives 18601 + 15 = 18616.
const DisplaySwitch kSwitches[] = {
    {OPT_SHOW_INFO_MARKS, GetInfoMarks, SetInfoMarks},
    {OPT_SHOW_LOG_MARKS, GetLogMarks, SetLogMarks},
    {OPT_SHOW_SIGNAL_PICTURES, Disp_GetOptH, Disp_SetOptH},
    {OPT_SHOW_SIGNAL_STATES, Disp_GetOptSige, Disp_SetOptSige},
    {OPT_SHOW_LFST_KINDS, Disp_GetOptLfst, Disp_SetOptLfst},
    {OPT_SHOW_STOP_KINDS, Disp_GetOptAnzHst, Disp_SetOptAnzHst},
    {OPT_SHOW_SHUNT_KINDS, Disp_GetOptRangp, Disp_SetOptRangp},
    {OPT_SHOW_HIDDEN_SHAPES, Disp_GetOptLwx, Disp_SetOptLwx},
    {OPT_SHOW_LAYOUT_TEXTS, Disp_GetOptTxte, Disp_SetOptTxte},
    {OPT_SHOW_MARKED_BOX, GetBoxShown, ToggleBox},
    {OPT_SHOW_BALLAST, GetSchotter, SetSchotter},
    {OPT_SHOW_WATER_COLOUR, GetFwH2O, SetFwH2O},
    {OPT_SHOW_ROAD_COLOURS, GetFwBus, SetFwBus},
    {OPT_SHOW_OVERLAY, GetOverlayShown, SetOverlayShown},
    {OPT_SHOW_ANIMATION, GetAnimation, SetAnimation},
};
// The bits and zoom sets of the rows of like controls, in control order.
const u32 kTrainTextBits[5] = {1, 2, 4, 8, 16};
// Control 496, the seventh box of the row, stands for 0x8000, and the next two boxes for 64 and
// 128.
const u32 kObjectTextBits[9] = {1, 2, 4, 8, 16, 32, 0x8000, 64, 128};
// Radios 400..402 stand for these zoom set values.
const int kZoomSets[3] = {1, 2, 4};

// Each of the n boxes from first sets or clears its bit; other bits of word pass through
// unchanged. For example, word 0x13 with box 0 unchecked and box 2 checked becomes 0x16.
u32 ReadBits(const DlgDesc* desc, int first, const u32* bits, int n, u32 word) {
  for (int i = 0; i < n; ++i) {
    if (Dfw_IsChecked(desc, first + i)) word |= bits[i];
    else word &= ~bits[i];
  }
  return word;
}

}  // namespace

int Opt_BuildDisplayDesc(DlgBuild* b, wch* frameRate) {
  Dfw_AddTitle(b, OPT_TEXT_SHOW_TITLE, OPT_HELP_SHOW, -1);
  for (const DisplaySwitch& s : kSwitches) Dfw_AddCheck(b, s.control, u16(OPT_TEXT_SHOW_INFO_MARKS + (s.control - OPT_SHOW_INFO_MARKS)), Opt_Checked(s.get()));
  u32 word = 0;
  // Only the bit word is needed here, so the row output is null.
  Disp_GetTrainTextMode(&word, nullptr);
  for (u16 i = 0; i < 5; ++i) Dfw_AddCheck(b, u16(OPT_SHOW_TRAIN_TEXT_FIRST + i), u16(OPT_TEXT_SHOW_TRAIN_TEXT_FIRST + i), Opt_Checked(word & kTrainTextBits[i]));
  Disp_GetObjectTextMode(&word, nullptr);
  for (u16 i = 0; i < 9; ++i) Dfw_AddCheck(b, u16(OPT_SHOW_OBJECT_TEXT_FIRST + i), u16(OPT_TEXT_SHOW_OBJECT_TEXT_FIRST + i), Opt_Checked(word & kObjectTextBits[i]));
  Dfw_AddStatic(b, OPT_SHOW_LABEL, OPT_TEXT_SHOW_LABEL);
  Dfw_AddStatic(b, OPT_SHOW_TRAIN_TEXT_LABEL, OPT_TEXT_SHOW_TRAIN_TEXT_LABEL);
  Dfw_AddStatic(b, OPT_SHOW_OBJECT_TEXT_LABEL, OPT_TEXT_SHOW_OBJECT_TEXT_LABEL);
  Dfw_AddStatic(b, OPT_SHOW_FRAME_RATE_LABEL, OPT_TEXT_SHOW_FRAME_RATE_LABEL);
  // An argument of -1 only reads the current rate; the read-back passes a new rate to set it.
  Fmt_Print(frameRate, OPT_FIELD_UNITS, u"%i", Vwin_FrameRate(-1));
  const CfgRange range = Cfg_KeyRange(CFG_RANGE_FRAME_RATE);
  Dfw_AddEdit(b, OPT_SHOW_FRAME_RATE, frameRate, OPT_FIELD_UNITS, DLG_EDIT_SPIN | DLG_EDIT_TRIM, range.lo, range.hi);
  const int zoom = Gfx_GetChosenZoomSet();
  for (u16 i = 0; i < 3; ++i) Dfw_AddRadio(b, u16(OPT_SHOW_ZOOM_SET_FIRST + i), u16(OPT_TEXT_SHOW_ZOOM_SET_FIRST + i), Opt_Checked(zoom == kZoomSets[i]));
  return Dfw_BuildEndOkCancelHelp(b);
}

// changed collects every kind of change, so the views are invalidated once at the end rather than
// per option.
int Opt_ReadDisplayDesc(const DlgDesc* desc, const wch* frameRate) {
  int changed = 0;
  for (const DisplaySwitch& s : kSwitches) {
    const int on = Dfw_IsChecked(desc, s.control);
    // Both sides are compared as 0 or 1, so a getter returning any nonzero value still matches a
    // checked box.
    if ((s.get() != 0) == on) continue;
    s.set(on);
    changed = 1;
  }
  u32 word = 0;
  i32 row = 0;
  // The row read here is passed back unchanged with a new bit word.
  Disp_GetTrainTextMode(&word, &row);
  const u32 train = ReadBits(desc, OPT_SHOW_TRAIN_TEXT_FIRST, kTrainTextBits, 5, word);
  if (train != word) Disp_SetTrainTextMode(train, row), changed = 1;
  Disp_GetObjectTextMode(&word, &row);
  const u32 object = ReadBits(desc, OPT_SHOW_OBJECT_TEXT_FIRST, kObjectTextBits, 9, word);
  if (object != word) Disp_SetObjectTextMode(object, row), changed = 1;
  // A rate outside its range or no number keeps the rate.
  i32 rate = 0;
  const CfgRange range = Cfg_KeyRange(CFG_RANGE_FRAME_RATE);
  // The rate is set only when it parses, lies within the range and differs from the current rate.
  if (Dfw_ReadNumber(frameRate, &rate) && rate >= range.lo && rate <= range.hi && rate != Vwin_FrameRate(-1)) {
    Vwin_FrameRate(rate);
    changed = 1;
  }
  // A lower choice frees the pictures above it.
  for (int i = 0; i < 3; ++i)
    if (Dfw_IsChecked(desc, OPT_SHOW_ZOOM_SET_FIRST + i) && kZoomSets[i] != Gfx_GetChosenZoomSet()) {
      // Gfx_GetChosenZoomSet is read again on each pass, so only a checked radio that differs from
      // the set in force leads to a call.
      Gfx_SetZoomSet(kZoomSets[i], 0);
      changed = 1;
    }
  if (changed) Map_InvalidateViews(MAP_INVALIDATE_FRAME | MAP_INVALIDATE_VIEWS);
  return changed;
}

void Dlg_DisplayOptions(void) {
  static const DfwForm<OptForm> steps = {
      OPT_DLG_DISPLAY, nullptr, [](DlgBuild* b, OptForm* f) { return Opt_BuildDisplayDesc(b, f->field); }, KeepDesc,
      [](OptForm* f) { return Opt_ReadDisplayDesc(f->desc, f->field), int(DFW_FORM_STORED); }, nullptr, nullptr};
  RunOptions(&steps);
}

// ---------------------------------------------------------------- registration

const ModReg* OptDlg_Registration(void) {
  // Maps each menu command to its dialog entry point.
  static const CmdEntry commands[] = {
      {CMD_MOUSE_OPTIONS, Dlg_MouseOptions},
      {CMD_EDITING_OPTIONS, Dlg_EditingOptions},
      {CMD_SOUND_OPTIONS, Dlg_SoundOptions},
      {CMD_DISPLAY_OPTIONS, Dlg_DisplayOptions},
  };
  // Registers only commands under the name "optdlg"; the other tables are null with count 0.
  static const ModReg table = {"optdlg", MODREG_LINES(commands), nullptr, 0, nullptr, 0, nullptr, 0};
  return &table;
}
