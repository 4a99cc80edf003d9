/*
 * The sound point dialog's portable steps. Spd_FillForm loads a SoundForm from the sound module's
 * point at the cell, or fills defaults when there is none. Spd_BuildDesc turns the form into a
 * descriptor of radios, a check box, the rule edit and the style bar. Spd_ReadDesc folds the
 * controls back into flags, directions and style, and Spd_ApplyForm checks the result and calls
 * Snd_CreatePoint only when something differs from the stored point. g_spdForm ties these steps
 * together, and Dlg_EditSoundPoint runs them through Eld_RunCellForm with the Dlg_GetBauformSoundP
 * and Dlg_SetBauformSoundP pair.
 */
#include "dialogs/sndpdlg.h"
#include "shell/modreg.h"

#include "dialogs/eldlg.h"
#include "dialogs/infotext.h"
#include "model/cellcode.h"
#include "operation/snd.h"
#include "platform/heap.h"
#include "platform/msg.h"
#include "shell/celledit.h"
#include "shell/palette.h"

enum : u32 {
  SPD_TXT_TITLE = 17260, SPD_TXT_HORN_LABEL = 17261, SPD_TXT_RUN_LABEL = 17262, SPD_TXT_RULE = 17263, SPD_TXT_LINES_NOT = 17264,
  SPD_TXT_DIRECTION_LABEL = 17265, SPD_TXT_HORN_FIRST = 17266, SPD_TXT_STYLE_LABEL = 17269, SPD_TXT_RUN_FIRST = 17271,
  SPD_TXT_DIRECTION_FIRST = 17275, SPD_TXT_STORE = 18030, SPD_TXT_NOTHING = 18031
};
enum : u16 { HELP_SOUND = 41011 };
enum { SPD_MSG_NOTHING = 306, SPD_MSG_STORE = 307 };
// Pictures of the template (dialog units): the directions' cells right of
// their radios, the style picture above its bar.
enum { SPD_PIC_X = 165, SPD_PIC_Y = 80, SPD_PIC_STEP = 20, SPD_STYLE_X = 232, SPD_STYLE_Y = 104 };
// The horn's radios: flag 1, flags 1 and 2, neither; the running sound's:
// flag 4, 8, 16, none.
const u32 kHorn[3] = {SND_F_HORN, SND_F_HORN | SND_F_HORN_COUNTDOWN, 0};
// The index order is the order of the running-sound radios, and the last entry, 0, is the "none"
// radio. Spd_BuildDesc scans the entries from the end, so the lowest index that is set wins.
const u32 kRun[4] = {SND_F_RUN_REPEAT, SND_F_RUN_STOP, SND_F_RUN_ONCE, 0};
// These are the bits the form's controls own: Spd_ReadDesc clears them and keeps every other bit
// of the stored flags. SND_F_LINES is in the mask, but Spd_ApplyForm leaves it out when it checks
// that a horn or running choice was made.
enum : u32 { SPD_SHOWN = SND_F_HORN | SND_F_HORN_COUNTDOWN | SND_F_RUN_REPEAT | SND_F_RUN_STOP | SND_F_RUN_ONCE | SND_F_LINES };

// Returns 1 for an existing point and 0 for a new one; in both cases the form is first zeroed and
// then given its cell by Eld_StartCellForm.
int Spd_FillForm(SoundForm* f, i32 x, i32 y, i32 level, u32 code) {
  *f = SoundForm{};
  Eld_StartCellForm(f, x, y, level, code);
  i32 count = 0;
  const u32* list = nullptr;
  u32 dirMask = 0;
  const u32 flags = Snd_GetPointAt(x, y, level, &count, &list, &dirMask);
  // A point whose flags read as 0 counts as absent. The defaults are then the horn at once, the
  // direction mask for choice 2, and the cell code's style.
  if (!flags) {
    f->flags = SND_F_HORN;
    f->dirMask = Eld_DirectionMask(code, 0, 2);
    f->style = Ewin_CellBauform(code);
    return 0;
  }
  f->exists = 1;
  f->flags = flags, f->dirMask = dirMask, f->style = Snd_GetPointValue(x, y, level);
  // The rule text is only formatted from a non-empty word list; otherwise it stays empty from the
  // zeroing above.
  if (count > 0 && list) Rule_Format(f->rule, RULE_TEXT_SIZE, list, 0, 1, count);
  return 1;
}

static int Spd_BuildDesc(DlgBuild* b, SoundForm* f) {
  const u8 on = DLG_BUTTON_CHECKED;
  Dfw_AddTitle(b, SPD_TXT_TITLE, HELP_SOUND, f->focus);
  Dfw_AddStatic(b, SPD_ID_HORN_LABEL, SPD_TXT_HORN_LABEL);
  Dfw_AddStatic(b, SPD_ID_RUN_LABEL, SPD_TXT_RUN_LABEL);
  Dfw_AddStatic(b, SPD_ID_DIRECTION_LABEL, SPD_TXT_DIRECTION_LABEL);
  Dfw_AddStatic(b, SPD_ID_STYLE_LABEL, SPD_TXT_STYLE_LABEL);
  Dfw_AddStatic(b, SPD_ID_RULE_LABEL, SPD_TXT_RULE);
  const u32 horn = f->flags & (SND_F_HORN | SND_F_HORN_COUNTDOWN);
  // Radio k is checked only when the two horn bits equal kHorn[k] exactly, for example only
  // SND_F_HORN for the first radio and both bits for the second.
  for (u16 k = 0; k < 3; ++k) Dfw_AddRadio(b, u16(SPD_ID_HORN + k), u16(SPD_TXT_HORN_FIRST + k), horn == kHorn[k] ? on : 0);
  // The first running-sound flag set decides, as the train side reads them.
  int run = 3;
  // Trace: with SND_F_RUN_STOP and SND_F_RUN_ONCE both set, k=2 sets run to 2 and then k=1 sets it
  // to 1, so the stop radio is checked. With none of the three set, run stays 3, the "none" radio.
  for (int k = 2; k >= 0; --k)
    if (f->flags & kRun[k]) run = k;
  for (u16 k = 0; k < 4; ++k) Dfw_AddRadio(b, u16(SPD_ID_RUN + k), u16(SPD_TXT_RUN_FIRST + k), run == k ? on : 0);
  const int dir = Eld_DirectionChoice(f->code, f->dirMask);
  Eld_AddDirectionRadios(b, SPD_ID_DIRECTION, SPD_TXT_DIRECTION_FIRST, dir);
  const u32 shown = Cell_Normalised(f->code);
  Eld_AddDirectionCells(b, f->code, SPD_PIC_X, SPD_PIC_Y, 0, SPD_PIC_STEP);
  Dfw_AddEdit(b, SPD_ID_RULE, f->rule, RULE_TEXT_SIZE, 0, 0, 0);
  Dfw_AddCheck(b, SPD_ID_LINES_NOT, SPD_TXT_LINES_NOT, (f->flags & SND_F_LINES_NOT) ? on : 0);
  u32 hi = 0;
  // hi receives the highest style value of this element, which bounds the style bar.
  Snd_IsSoundElement(f->code, &hi);
  DlgValuePicture bar = {};
  bar.x = SPD_STYLE_X;
  bar.y = SPD_STYLE_Y;
  bar.code = shown;
  // The shown style is clamped to the maximum: a stored style of 5 with hi 3 shows as 3.
  bar.value = u8(f->style > hi ? hi : f->style);
  bar.maximum = u8(hi);
  Dfw_AddValuePicture(b, &bar);
  return Eld_BuildEndCellForm(b, f->x, f->y, f->level);
}

static void Spd_ReadDesc(const DlgDesc* desc, SoundForm* f) {
  // A negative choice, meaning no radio is checked, falls back below to the last entry of each
  // table: neither horn, no running sound.
  const int horn = Eld_RadioChoice(desc, SPD_ID_HORN, 3), run = Eld_RadioChoice(desc, SPD_ID_RUN, 4);
  u32 flags = f->flags & ~SPD_SHOWN;
  flags |= kHorn[horn < 0 ? 2 : horn] | kRun[run < 0 ? 3 : run];
  // The rule's bit follows the rule when OK stores; the check box says which.
  flags |= Dfw_IsChecked(desc, SPD_ID_LINES_NOT) ? SND_F_LINES_NOT : SND_F_LINES_ONLY;
  f->flags = flags;
  // The mask is rebuilt from the old mask and the checked direction radio.
  f->dirMask = Eld_DirectionMask(f->code, f->dirMask, Eld_RadioChoice(desc, SPD_ID_DIRECTION, 3));
  f->style = Eld_ReadStylePicture(desc, f->style);
}

static int Spd_ApplyForm(SoundForm* f) {
  // Choosing "neither" and "none" leaves no horn or running bit set. Message 306 then returns to
  // the form with the focus on the third horn radio.
  if (!(f->flags & (SPD_SHOWN & ~SND_F_LINES))) {
    Msg_ErrorId(SPD_MSG_NOTHING, SPD_TXT_NOTHING);
    return Dfw_FormAgain(&f->focus, SPD_ID_HORN + 2);
  }
  i32 count = 0;
  int answer = DFW_FORM_REFUSED;
  // Parses the rule text. When no words come back, the answer the reader wrote is the form's
  // result and nothing is stored.
  u32* words = Eld_ReadRuleField(f->rule, RULE_MODE_STOP, SPD_MSG_STORE, SPD_TXT_STORE, &f->focus, SPD_ID_RULE, &count,
                                 &answer);
  if (!words) return answer;
  // With an empty rule (count 0), the SND_F_LINES bits are dropped, so a point without a rule
  // stores no rule choice.
  const u32 flags = count > 0 ? f->flags : f->flags & ~u32(SND_F_LINES);
  i32 had = 0;
  const u32* list = nullptr;
  u32 dirMask = 0;
  // The stored point is read again so that an OK which changes nothing writes nothing.
  const u32 oldFlags = Snd_GetPointAt(f->x, f->y, f->level, &had, &list, &dirMask);
  int same = oldFlags == flags && dirMask == f->dirMask && Snd_GetPointValue(f->x, f->y, f->level) == f->style &&
             had == count;
  // Words are compared one by one only when the flags, directions, style and word counts already
  // agree; one differing word makes the point be stored again.
  for (i32 k = 0; same && k < count; ++k) same = list[k] == words[k];
  int r = DFW_FORM_UNCHANGED;
  if (!same) {
    const int failed =
        Snd_CreatePoint(f->x, f->y, f->level, count, words, f->style, f->dirMask, flags) != SND_CREATE_OK;
    // Turns a failed create into message 307 and updates f->exists from the outcome.
    r = Eld_StoredAnswer(failed, SPD_MSG_STORE, SPD_TXT_STORE, &f->exists);
  }
  // The parsed words are freed on both paths, after the comparison and any store.
  Heap_Free(words);
  return r;
}

// The framework's table for this form: its template, its build, read-back and OK steps, and the
// shared info-button handler for the other buttons.
const DfwForm<SoundForm> g_spdForm = {SPD_DLG, nullptr, Spd_BuildDesc, Spd_ReadDesc, Spd_ApplyForm,
                                         Eld_FormInfoButton<SoundForm>, nullptr};

int Dlg_EditSoundPoint(i32 x, i32 y, i32 level, u32 code) {
  return Eld_RunCellForm(&g_spdForm, Spd_FillForm, &SoundForm::style, Dlg_GetBauformSoundP, Dlg_SetBauformSoundP, x, y,
                         level, code);
}

// ---------------------------------------------------------------- registration

const ModReg* SndpDlg_Registration(void) {
  // The editor is registered for the sound cell kind only.
  static const ModRegKind kinds[] = {
      {EWIN_KIND_SOUND, Dlg_EditSoundPoint, nullptr, nullptr},
  };
  static const ModReg table = {"sndpdlg", nullptr, 0, MODREG_LINES(kinds), nullptr, 0, nullptr, 0};
  return &table;
}
