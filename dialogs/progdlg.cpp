/*
 * Fills, shows, checks and stores the program settings form. Prog_FillForm copies the current
 * backup, recent-files, code-page, add-on and auto-save settings into the text fields and flag
 * bits of a ProgForm. Prog_BuildDesc turns that form into a dialog descriptor, and Prog_ReadDesc
 * copies the buttons' states back into it. Prog_ApplyForm runs every check before its first write,
 * so a refused field leaves all settings as they were. Dlg_ProgramSettings runs these steps
 * through Dfw_RunForm on one static form. In the viewer build, viewer is fixed at 1, which
 * disables the backup and auto-save controls and skips their checks and stores.
 */
#include "dialogs/progdlg.h"
#include "shell/modreg.h"

#include "platform/fmt.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/os.h"
#include "platform/print.h"
#include "platform/str.h"
#include "shell/file.h"
#include "shell/filedlg.h"
#include "shell/menu.h"

namespace {

// Bits of ProgForm::checks. The first three mirror options that read 1 when on and are written
// back as 1 (on) or 2 (off). CHECK_RECENT_TEST mirrors the FILE_RECENT_TEST flag, which lives in
// the recent-files option next to the count.
enum { CHECK_EXPLORER = 1, CHECK_WARN = 2, CHECK_EMBED = 4, CHECK_RECENT_TEST = 8 };

// Shows the numbered message with its text, then moves the focus to the control and gives the
// result that shows the form again. Every refusal after the number rows goes through here.
int Refuse(ProgForm* f, u32 number, u32 text, i32 control) {
  Msg_ErrorId(number, text);
  return Dfw_FormAgain(&f->focus, control);
}

// A code page field: empty or no number is the system default (-1); else the
// number when the system knows it. 1 refused.
int ReadCodePage(const wch* text, i32* page) {
  i32 v;
  if (Dfw_FieldEmpty(text) || !Dfw_ReadNumber(text, &v)) {
    *page = -1;
    return 0;
  }
  // A negative number, or one the system does not know, refuses: "-5" reads as a number but still
  // gives 1, and the caller shows the code-page message.
  if (v < 0 || !Os_ValidCodePage(v)) return 1;
  *page = v;
  return 0;
}

}  // namespace

void Prog_FillForm(ProgForm* f, int viewer) {
  // Zeroing first means code-page fields that are not printed below stay blank, and checks starts
  // with no bits.
  Mem_Fill(f, 0, sizeof *f);
  f->viewer = viewer;
  // No focus is set yet; Dfw_FormAgain sets one when a check in Prog_ApplyForm fails.
  f->focus = -1;
  Fmt_Print(f->field[0], PROG_FIELD_UNITS, u"%i", File_GetBackupCount());
  // The argument -1 only reads the option (Prog_ApplyForm writes it with a real value). The field
  // shows only the low byte as the count; the FILE_RECENT_TEST flag is taken separately below.
  const int recent = File_OptRecentFiles(-1);
  Fmt_Print(f->field[1], PROG_FIELD_UNITS, u"%i", recent & 0xFF);
  int a2w, w2a;
  Lng_GetCodePages(&a2w, &w2a);
  if (a2w != -1) Fmt_Print(f->field[2], PROG_FIELD_UNITS, u"%i", a2w);
  if (w2a != -1) Fmt_Print(f->field[3], PROG_FIELD_UNITS, u"%i", w2a);
  i32 interval = 0;
  u32 options = 0;
  File_GetAutoSave(&interval, &options);
  Fmt_TimeOfDay(f->field[4], interval);
  // These options are read with argument 0, and only the value 1 ticks the box.
  if (File_OptExplorerDialogs(0) == 1) f->checks |= CHECK_EXPLORER;
  if (File_OptWarnDatN(0) == 1) f->checks |= CHECK_WARN;
  if (File_OptEmbedAddOns(0) == 1) f->checks |= CHECK_EMBED;
  if (recent & FILE_RECENT_TEST) f->checks |= CHECK_RECENT_TEST;
  // Any value other than 2 counts as mode 1, the same way Prog_BuildDesc and Prog_ApplyForm treat
  // it.
  f->addOnMode = File_OptAddOnLoad(0) == 2 ? 2 : 1;
  // An interval of 0 means off, whatever the option bits say. Otherwise FILE_AUTO_MODIFIED_ONLY
  // picks 1 (when modified) and its absence picks 2 (always).
  f->autoSave = interval == 0 ? 0 : (options & FILE_AUTO_MODIFIED_ONLY) ? 1 : 2;
  f->simulated = (options & FILE_AUTO_SIMULATED) ? 1 : 0;
}

int Prog_ApplyForm(ProgForm* f) {
  i32 backups = 0, recent = 0, a2w = -1, w2a = -1, interval = 0;
  // The viewer keeps no backups: its form checks from the recent files on.
  const DfwFieldCheck counts[] = {
      {PROG_BACKUPS, f->field[0], 0, 1000, PROG_MSG_NUMBER_BACKUPS, PROG_TEXT_NUMBER_BACKUPS, 0, &backups, 0, 0},
      {PROG_RECENT, f->field[1], 0, 32, PROG_MSG_NUMBER_RECENT_FILES, PROG_TEXT_NUMBER_RECENT_FILES, 0, &recent, 0, 0}};
  // The viewer starts the check array at its second row, so only the recent-files row (0..32) is
  // checked. Otherwise both rows are checked: backups 0..1000, then recent files.
  const int first = f->viewer ? 1 : 0;
  // Dfw_CheckFields gives the control of the first bad row, which gets the focus, or 0 when all
  // rows read.
  if (const i32 bad = Dfw_CheckFields(counts + first, 2 - first)) return Dfw_FormAgain(&f->focus, bad);
  if (ReadCodePage(f->field[2], &a2w))
    return Refuse(f, PROG_MSG_CODE_PAGE_READ, PROG_TEXT_UNKNOWN_CODE_PAGE, PROG_CODE_PAGE_A2W);
  if (ReadCodePage(f->field[3], &w2a))
    return Refuse(f, PROG_MSG_CODE_PAGE_WRITTEN, PROG_TEXT_UNKNOWN_CODE_PAGE, PROG_CODE_PAGE_W2A);
  // The interval is read only when auto-save is on. When it is off, whatever the field holds is
  // ignored, and 0 is stored below.
  if (!f->viewer && f->autoSave != 0) {
    interval = Fmt_ParseTime(f->field[4], nullptr);
    if (interval < 1 || interval > 86399)
      return Refuse(f, PROG_MSG_AUTO_SAVE_INTERVAL, PROG_TEXT_AUTO_SAVE_INTERVAL, PROG_AUTO_SAVE_TIME);
  }
  if (!f->viewer) File_SetBackupCount(backups);
  // Puts the count and the test flag back into one option word. The option is rewritten, and the
  // recent-files menu rebuilt, only when this word differs from the stored one.
  const int newRecent = recent | ((f->checks & CHECK_RECENT_TEST) ? FILE_RECENT_TEST : 0);
  if (newRecent != File_OptRecentFiles(-1)) {
    File_OptRecentFiles(newRecent);
    Menu_RecentBuild(-1);
  }
  // -1 on either side hands the system default back to the language layer.
  Lng_SetCodePages(a2w, w2a);
  File_OptExplorerDialogs((f->checks & CHECK_EXPLORER) ? 1 : 2);
  File_OptWarnDatN((f->checks & CHECK_WARN) ? 1 : 2);
  File_OptEmbedAddOns((f->checks & CHECK_EMBED) ? 1 : 2);
  File_OptAddOnLoad(f->addOnMode == 2 ? 2 : 1);
  if (!f->viewer) {
    // autoSave 1 gives FILE_AUTO_MODIFIED_ONLY and 2 gives neither bit. The simulated-time bit is
    // kept even when auto-save is off.
    const u32 options = (f->autoSave == 1 ? FILE_AUTO_MODIFIED_ONLY : 0) | (f->simulated ? FILE_AUTO_SIMULATED : 0);
    File_SetAutoSave(options, f->autoSave ? interval : 0);
  }
  return DFW_FORM_STORED;
}

int Prog_BuildDesc(DlgBuild* b, ProgForm* f) {
  Dfw_AddTitle(b, PROG_TEXT_TITLE, PROG_HELP, f->focus);
  Dfw_AddCheck(b, PROG_EXPLORER_DIALOGS, PROG_TEXT_EXPLORER_DIALOGS,
               (f->checks & CHECK_EXPLORER) ? DLG_BUTTON_CHECKED : 0);
  Dfw_AddCheck(b, PROG_WARN_DATN, PROG_TEXT_WARN_OVERWRITE, (f->checks & CHECK_WARN) ? DLG_BUTTON_CHECKED : 0);
  Dfw_AddCheck(b, PROG_EMBED_ADD_ONS, PROG_TEXT_EMBED_GRAPHICS, (f->checks & CHECK_EMBED) ? DLG_BUTTON_CHECKED : 0);
  Dfw_AddStatic(b, PROG_ADD_ON_LABEL, PROG_TEXT_ADDON_GRAPHICS);
  // Any mode other than 2 checks the load radio, so one of the two radios is always checked.
  Dfw_AddRadio(b, PROG_ADD_ON_LOAD, PROG_TEXT_ADDON_LOAD, f->addOnMode != 2 ? DLG_BUTTON_CHECKED : 0);
  Dfw_AddRadio(b, PROG_ADD_ON_ASK, PROG_TEXT_ADDON_WRITE_NEW, f->addOnMode == 2 ? DLG_BUTTON_CHECKED : 0);
  Dfw_AddStatic(b, PROG_RECENT_LABEL, PROG_TEXT_RECENT_FILES);
  // The spin range 0..32 matches the recent-files check in Prog_ApplyForm.
  Dfw_AddEdit(b, PROG_RECENT, f->field[1], PROG_FIELD_UNITS, DLG_EDIT_SPIN | DLG_EDIT_TRIM, 0, 32);
  Dfw_AddCheck(b, PROG_RECENT_TEST, PROG_TEXT_RECENT_EXISTING,
               (f->checks & CHECK_RECENT_TEST) ? DLG_BUTTON_CHECKED : 0);
  Dfw_AddStatic(b, PROG_CODE_PAGE_A2W_LABEL, PROG_TEXT_CODE_PAGE_READ);
  Dfw_AddEdit(b, PROG_CODE_PAGE_A2W, f->field[2], PROG_FIELD_UNITS, DLG_EDIT_TRIM, 0, 0);
  Dfw_AddStatic(b, PROG_CODE_PAGE_W2A_LABEL, PROG_TEXT_CODE_PAGE_WRITTEN);
  Dfw_AddEdit(b, PROG_CODE_PAGE_W2A, f->field[3], PROG_FIELD_UNITS, DLG_EDIT_TRIM, 0, 0);
  // In the viewer, this flag disables each auto-save and simulated-time radio. The backup and
  // interval edits get DLG_EDIT_DISABLED instead.
  const u8 gone = f->viewer ? DLG_BUTTON_DISABLED : 0;
  Dfw_AddStatic(b, PROG_BACKUPS_LABEL, PROG_TEXT_NUMBERED_BACKUPS);
  Dfw_AddEdit(b, PROG_BACKUPS, f->field[0], PROG_FIELD_UNITS, u8(DLG_EDIT_SPIN | DLG_EDIT_TRIM | (f->viewer ? DLG_EDIT_DISABLED : 0)), 0,
              1000);
  Dfw_AddStatic(b, PROG_AUTO_SAVE_LABEL, PROG_TEXT_AUTO_SAVE);
  // Radio i (ids 400..402, texts 17836..17838) is checked where autoSave equals i, so radio 401
  // stands for autoSave 1, "when modified".
  for (u16 i = 0; i < 3; ++i)
    Dfw_AddRadio(b, u16(PROG_AUTO_SAVE_FIRST + i), u16(PROG_TEXT_AUTO_SAVE_FIRST + i),
                 u8((f->autoSave == i ? DLG_BUTTON_CHECKED : 0) | gone));
  Dfw_AddStatic(b, PROG_AUTO_SAVE_TIME_LABEL, PROG_TEXT_INTERVAL);
  Dfw_AddEdit(b, PROG_AUTO_SAVE_TIME, f->field[4], PROG_FIELD_UNITS, u8(DLG_EDIT_TRIM | (f->viewer ? DLG_EDIT_DISABLED : 0)), 0, 0);
  Dfw_AddStatic(b, PROG_SIMULATED_LABEL, PROG_TEXT_INTERVAL_COUNTS);
  Dfw_AddRadio(b, PROG_SIMULATED_ON, PROG_TEXT_SIMULATED_TIME, u8((f->simulated ? DLG_BUTTON_CHECKED : 0) | gone));
  Dfw_AddRadio(b, PROG_SIMULATED_OFF, PROG_TEXT_REAL_TIME, u8((f->simulated ? 0 : DLG_BUTTON_CHECKED) | gone));
  return Dfw_BuildEndOkCancelHelp(b);
}

void Prog_ReadDesc(const DlgDesc* desc, ProgForm* f) {
  // The bits are cleared first, so a box the user unticked drops its bit.
  f->checks &= ~u32(CHECK_EXPLORER | CHECK_WARN | CHECK_EMBED | CHECK_RECENT_TEST);
  if (Dfw_IsChecked(desc, PROG_EXPLORER_DIALOGS)) f->checks |= CHECK_EXPLORER;
  if (Dfw_IsChecked(desc, PROG_WARN_DATN)) f->checks |= CHECK_WARN;
  if (Dfw_IsChecked(desc, PROG_EMBED_ADD_ONS)) f->checks |= CHECK_EMBED;
  if (Dfw_IsChecked(desc, PROG_RECENT_TEST)) f->checks |= CHECK_RECENT_TEST;
  f->addOnMode = Dfw_IsChecked(desc, PROG_ADD_ON_ASK) ? 2 : 1;
  // The viewer's auto-save radios are disabled, so their filled-in values are kept. Prog_ApplyForm
  // never stores them for the viewer.
  if (f->viewer) return;
  // Radio 401 gives 1, radio 402 gives 2, and anything else (radio 400 or none) gives 0.
  f->autoSave = Dfw_IsChecked(desc, PROG_AUTO_SAVE_FIRST + 1) ? 1 : Dfw_IsChecked(desc, PROG_AUTO_SAVE_FIRST + 2) ? 2 : 0;
  f->simulated = Dfw_IsChecked(desc, PROG_SIMULATED_ON);
}

// The template, then the build, read-back and apply steps in the order the DfwForm slots take
// them. No button step is given.
static const DfwForm<ProgForm> kProgForm = {PROG_DLG, nullptr, Prog_BuildDesc, Prog_ReadDesc, Prog_ApplyForm, nullptr,
                                        nullptr};

int Dlg_ProgramSettings(void*) {
#ifdef ORBA_VIEWER
  const int viewer = 1;
#else
  const int viewer = 0;
#endif
  // The form is static but refilled on every call, so nothing from a cancelled run carries over.
  static ProgForm f;
  Prog_FillForm(&f, viewer);
  // Only a stored form counts as OK; a cancel and a refusal both give DLG_RESULT_CANCEL.
  return Dfw_RunForm(&kProgForm, &f) == DFW_FORM_STORED ? DLG_RESULT_OK : DLG_RESULT_CANCEL;
}

// ---------------------------------------------------------------- registration

const ModReg* ProgDlg_Registration(void) {
  // Ties the program-settings menu command to the dialog, which it opens with no owner.
  static const CmdEntry commands[] = {
      {CMD_PROGRAM_SETTINGS, [] { Dlg_ProgramSettings(nullptr); }},
  };
  static const ModReg table = {"progdlg", MODREG_LINES(commands), nullptr, 0, nullptr, 0, nullptr, 0};
  return &table;
}
