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

u8 Checked(int on) { return on ? DLG_BUTTON_CHECKED : 0; }

void AddButtons(DlgBuild* b) {
  Dfw_AddButton(b, DLG_OK);
  Dfw_AddButton(b, DLG_CANCEL);
  Dfw_AddButton(b, DLG_HELP);
}

// Builds the descriptor into storage, runs the template and on OK hands the
// descriptor to read.
template <class Build, class Read>
void Run(u32 templateId, Build build, Read read) {
  u8 bytes[600];
  DlgBuild b;
  Dfw_BuildBegin(&b, bytes, sizeof bytes);
  if (build(&b) != 0) return;
  if (Dfw_RunDesc(templateId, bytes) == DLG_RESULT_OK) read(bytes);
}

enum { MOUSE_EDGE_SCROLL = 1, MOUSE_DRAG_SCROLL = 8 };

}  // namespace

// ---------------------------------------------------------------- mouse

int Opt_BuildMouseDesc(DlgBuild* b, wch* speed) {
  const u32 flags = Cur_GetFlags();
  Fmt_Print(speed, OPT_FIELD_UNITS, u"%u", Cur_GetScrollSpeed());
  Dfw_AddTitle(b, 18800, 41039, -1);
  Dfw_AddRadio(b, 400, 18802, Checked(!(flags & MOUSE_EDGE_SCROLL)));
  Dfw_AddRadio(b, 401, 18803, Checked(flags & MOUSE_EDGE_SCROLL));
  Dfw_AddStatic(b, 190, 18804);
  Dfw_AddEdit(b, 143, speed, OPT_FIELD_UNITS, DLG_EDIT_SPIN | DLG_EDIT_TRIM, 10, 100);
  Dfw_AddCheck(b, 470, 18805, Checked(flags & MOUSE_DRAG_SCROLL));
  Dfw_AddStatic(b, 191, 18806);
  Dfw_AddRadio(b, 402, 18807, Checked(Cur_GetMode() == CUR_STYLE_OWN));
  Dfw_AddRadio(b, 403, 18808, Checked(Cur_GetMode() != CUR_STYLE_OWN));
  AddButtons(b);
  return Dfw_BuildEnd(b);
}

void Opt_ReadMouseDesc(const DlgDesc* desc, const wch* speed) {
  u32 flags = Cur_GetFlags();
  if (Dfw_IsChecked(desc, 401)) flags |= MOUSE_EDGE_SCROLL;
  else if (Dfw_IsChecked(desc, 400)) flags &= ~u32(MOUSE_EDGE_SCROLL);
  if (Dfw_IsChecked(desc, 470)) flags |= MOUSE_DRAG_SCROLL;
  else flags &= ~u32(MOUSE_DRAG_SCROLL);
  Cur_SetFlags(flags);
  // A speed outside 10..100 or no number at all gives the default.
  i32 v = 0;
  if (!Dfw_ReadNumber(speed, &v) || v < 10 || v > 100) v = -1;
  Cur_SetScrollSpeed(v);
  if (Dfw_IsChecked(desc, 402)) Cur_SetMode(CUR_STYLE_OWN);
  else if (Dfw_IsChecked(desc, 403)) Cur_SetMode(CUR_STYLE_ARROW);
}

void Dlg_MouseOptions(void) {
  wch speed[OPT_FIELD_UNITS];
  Run(OPT_DLG_MOUSE, [&](DlgBuild* b) { return Opt_BuildMouseDesc(b, speed); },
      [&](const DlgDesc* d) { Opt_ReadMouseDesc(d, speed); });
}

// ---------------------------------------------------------------- editing

int Opt_BuildEditingDesc(DlgBuild* b) {
  Dfw_AddTitle(b, 17600, 41040, -1);
  Dfw_AddCheck(b, 470, 17601, Checked(Cfg_WriteAtExit()));
  Dfw_AddCheck(b, 471, 17602, Checked(Ewin_GetCodeListMode()));
  Dfw_AddCheck(b, 472, 17603, Checked(Hsd_GetStoreLast()));
  Dfw_AddCheck(b, 473, 17604, Checked(SigExpr_DefaultsOn()));
  Dfw_AddCheck(b, 474, 17605, Checked(Ewin_WarnOverwrite(0) == 1));
  Dfw_AddCheck(b, 475, 17606, Checked(Rule_LineTextMode(0)));
  Dfw_AddCheck(b, 476, 17607, Checked(Dlg_GetTimeSeparator() != 0));
  Dfw_AddStatic(b, 190, 17620);
  const int mode = Ewin_GetSelectionBox(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  for (int i = 0; i < 3; ++i) Dfw_AddRadio(b, u16(405 + i), u16(17621 + i), Checked(mode == i));
  AddButtons(b);
  return Dfw_BuildEnd(b);
}

void Opt_ReadEditingDesc(const DlgDesc* desc) {
  Cfg_SetWriteAtExit(Dfw_IsChecked(desc, 470));
  Ewin_SetCodeListMode(Dfw_IsChecked(desc, 471));
  Hsd_SetStoreLast(Dfw_IsChecked(desc, 472) ? 1 : 0);
  SigExpr_SetDefaults(Dfw_IsChecked(desc, 473), 0, 0);
  Ewin_WarnOverwrite(Dfw_IsChecked(desc, 474) ? 1 : 2);
  Rule_LineTextMode(Dfw_IsChecked(desc, 475) ? 1 : 2);
  // Only the switch between a separator and none: a separator chosen in the
  // settings file stays.
  const int separated = Dfw_IsChecked(desc, 476);
  if (!separated) Dlg_SetTimeSeparator(0);
  else if (Dlg_GetTimeSeparator() == 0) Dlg_SetTimeSeparator(DLG_TIME_SEPARATOR_DEFAULT);
  const int mode = Ewin_GetSelectionBox(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  for (int i = 0; i < 3; ++i)
    if (Dfw_IsChecked(desc, 405 + i) && i != mode) Ewin_SetSelectionLevelMode(i, 1);
}

void Dlg_EditingOptions(void) { Run(OPT_DLG_EDITING, Opt_BuildEditingDesc, Opt_ReadEditingDesc); }

// ---------------------------------------------------------------- sound

namespace {
// Check boxes 471..475 stand for these option bits; radios 400 and 401 for
// the two train-sound bits, 402 for neither.
const u32 kSoundBits[5] = {SND_OPT_EVENTS, SND_OPT_ALARM, SND_OPT_DISPATCHER, SND_OPT_ANIMATION, SND_OPT_SIGNALS};
const u32 kTrainBits[2] = {SND_OPT_ALL_TRAINS, SND_OPT_FOLLOWED_TRAIN};
}  // namespace

int Opt_BuildSoundDesc(DlgBuild* b) {
  const u32 o = Snd_GetOptions();
  Dfw_AddTitle(b, 18580, 41012, -1);
  Dfw_AddCheck(b, 470, 18581, Checked(Snd_OutputOn()));
  for (u16 i = 0; i < 5; ++i) Dfw_AddCheck(b, u16(471 + i), u16(18582 + i), Checked(o & kSoundBits[i]));
  Dfw_AddStatic(b, 190, 18587);
  const int train = (o & SND_OPT_ALL_TRAINS) ? 0 : (o & SND_OPT_FOLLOWED_TRAIN) ? 1 : 2;
  for (u16 i = 0; i < 3; ++i) Dfw_AddRadio(b, u16(400 + i), u16(18588 + i), Checked(train == i));
  AddButtons(b);
  return Dfw_BuildEnd(b);
}

void Opt_ReadSoundDesc(const DlgDesc* desc) {
  u32 o = Snd_GetOptions();
  for (int i = 0; i < 5; ++i) {
    if (Dfw_IsChecked(desc, 471 + i)) o |= kSoundBits[i];
    else o &= ~kSoundBits[i];
  }
  o &= ~(kTrainBits[0] | kTrainBits[1]);
  for (int i = 0; i < 2; ++i)
    if (Dfw_IsChecked(desc, 400 + i)) o |= kTrainBits[i];
  Snd_SetOutput(Dfw_IsChecked(desc, 470));
  // The trains ask Snd_TrainSoundsOn at every step, so the new word takes
  // effect for all of them at once.
  Snd_SetOptions(o);
}

void Dlg_SoundOptions(void) { Run(OPT_DLG_SOUND, Opt_BuildSoundDesc, Opt_ReadSoundDesc); }

// ---------------------------------------------------------------- display

namespace {

// The on/off options of check boxes 470..478 and 485..487: getter and setter.
struct DisplaySwitch {
  u16 control;
  i32 (*get)(void);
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
i32 GetOverlayShown(void) { return !Disp_GetDisplayPause(); }
void SetOverlayShown(i32 v) { Disp_SetDisplayPause(!v); }
i32 GetAnimation(void) { return Mcs_GetAnimationWord() != 0; }
void SetAnimation(i32 v) {
  Mcs_SetAnimationWord(v ? u32(MCS_ANIM_ALL) : 0u);
  Mcs_Revalidate(-1, nullptr);
}
i32 GetBoxShown(void) { return Ewin_SelectionShown(3); }
void ToggleBox(i32) { Ewin_SelectionShown(2); }

const DisplaySwitch kSwitches[] = {
    {470, GetInfoMarks, SetInfoMarks},       {471, GetLogMarks, SetLogMarks},  {472, Disp_GetOptH, Disp_SetOptH},
    {473, Disp_GetOptSige, Disp_SetOptSige}, {474, Disp_GetOptLfst, Disp_SetOptLfst},
    {475, Disp_GetOptAnzHst, Disp_SetOptAnzHst}, {476, Disp_GetOptRangp, Disp_SetOptRangp},
    {477, Disp_GetOptLwx, Disp_SetOptLwx},   {478, Disp_GetOptTxte, Disp_SetOptTxte},
    {479, GetBoxShown, ToggleBox},           {485, GetSchotter, SetSchotter},  {486, GetFwH2O, SetFwH2O},
    {487, GetFwBus, SetFwBus},               {488, GetOverlayShown, SetOverlayShown},
    {489, GetAnimation, SetAnimation},
};
const u32 kTrainTextBits[5] = {1, 2, 4, 8, 16};                              // checks 480..484
const u32 kObjectTextBits[9] = {1, 2, 4, 8, 16, 32, 0x8000, 64, 128};       // checks 490..498
const int kZoomSets[3] = {1, 2, 4};                                          // radios 400..402

u32 ReadBits(const DlgDesc* desc, int first, const u32* bits, int n, u32 word) {
  for (int i = 0; i < n; ++i) {
    if (Dfw_IsChecked(desc, first + i)) word |= bits[i];
    else word &= ~bits[i];
  }
  return word;
}

}  // namespace

int Opt_BuildDisplayDesc(DlgBuild* b, wch* frameRate) {
  Dfw_AddTitle(b, 18600, 41003, -1);
  for (const DisplaySwitch& s : kSwitches) Dfw_AddCheck(b, s.control, u16(18601 + (s.control - 470)), Checked(s.get()));
  u32 word = 0;
  Disp_GetTrainTextMode(&word, nullptr);
  for (u16 i = 0; i < 5; ++i) Dfw_AddCheck(b, u16(480 + i), u16(18611 + i), Checked(word & kTrainTextBits[i]));
  Disp_GetObjectTextMode(&word, nullptr);
  for (u16 i = 0; i < 9; ++i) Dfw_AddCheck(b, u16(490 + i), u16(18621 + i), Checked(word & kObjectTextBits[i]));
  for (u16 i = 0; i < 4; ++i) Dfw_AddStatic(b, u16(190 + i), u16(18630 + i));
  Fmt_Print(frameRate, OPT_FIELD_UNITS, u"%i", Vwin_FrameRate(-1));
  Dfw_AddEdit(b, 140, frameRate, OPT_FIELD_UNITS, DLG_EDIT_SPIN | DLG_EDIT_TRIM, 1, 60);
  const int zoom = Gfx_GetChosenZoomSet();
  for (u16 i = 0; i < 3; ++i) Dfw_AddRadio(b, u16(400 + i), u16(18634 + i), Checked(zoom == kZoomSets[i]));
  AddButtons(b);
  return Dfw_BuildEnd(b);
}

int Opt_ReadDisplayDesc(const DlgDesc* desc, const wch* frameRate) {
  int changed = 0;
  for (const DisplaySwitch& s : kSwitches) {
    const int on = Dfw_IsChecked(desc, s.control);
    if ((s.get() != 0) == on) continue;
    s.set(on);
    changed = 1;
  }
  u32 word = 0;
  i32 row = 0;
  Disp_GetTrainTextMode(&word, &row);
  const u32 train = ReadBits(desc, 480, kTrainTextBits, 5, word);
  if (train != word) Disp_SetTrainTextMode(train, row), changed = 1;
  Disp_GetObjectTextMode(&word, &row);
  const u32 object = ReadBits(desc, 490, kObjectTextBits, 9, word);
  if (object != word) Disp_SetObjectTextMode(object, row), changed = 1;
  // A rate outside 1..60 or no number keeps the rate.
  i32 rate = 0;
  if (Dfw_ReadNumber(frameRate, &rate) && rate >= 1 && rate <= 60 && rate != Vwin_FrameRate(-1)) {
    Vwin_FrameRate(rate);
    changed = 1;
  }
  for (int i = 0; i < 3; ++i)
    if (Dfw_IsChecked(desc, 400 + i) && kZoomSets[i] > Gfx_GetChosenZoomSet()) {
      Gfx_SetZoomSet(kZoomSets[i], 0);
      changed = 1;
    }
  if (changed) Map_InvalidateViews(MAP_INVALIDATE_FRAME | MAP_INVALIDATE_VIEWS);
  return changed;
}

void Dlg_DisplayOptions(void) {
  wch rate[OPT_FIELD_UNITS];
  Run(OPT_DLG_DISPLAY, [&](DlgBuild* b) { return Opt_BuildDisplayDesc(b, rate); },
      [&](const DlgDesc* d) { Opt_ReadDisplayDesc(d, rate); });
}

// ---------------------------------------------------------------- registration

const ModReg* OptDlg_Registration(void) {
  static const CmdEntry commands[] = {
      {CMD_MOUSE_OPTIONS, Dlg_MouseOptions},
      {CMD_EDITING_OPTIONS, Dlg_EditingOptions},
      {CMD_SOUND_OPTIONS, Dlg_SoundOptions},
      {CMD_DISPLAY_OPTIONS, Dlg_DisplayOptions},
  };
  static const ModReg table = {"optdlg", MODREG_LINES(commands), nullptr, 0, nullptr, 0, nullptr, 0};
  return &table;
}
