/*
 * Builds and runs the paste-corner dialog and the drawing-script error question, and registers the
 * script import command. BlkDlg_AskPasteCorner fills three text fields from the current corner and
 * runs them as a form. BuildPaste turns the form into a descriptor through BlkDlg_BuildPasteDesc,
 * and ApplyPaste hands the texts to Blk_CheckPasteFields, which stores the corner only when all
 * three are good. A bad field shows a message with its range and reopens the dialog with the focus
 * on it. The script question is built into a static byte buffer and run by its template number.
 */
#include "dialogs/blkdlg.h"
#include "shell/file.h"
#include "shell/modreg.h"

#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/print.h"
#include "shell/blk.h"

namespace {

// The label texts for x, y and level must stay consecutive, because ApplyPaste picks a field's
// name as BLKDLG_TXT_LABEL_X plus the index of the bad field.
enum : u16 {
  BLKDLG_TXT_PASTE_TITLE = 20151,
  BLKDLG_TXT_PASTE_CELLS = 20152,
  BLKDLG_TXT_LABEL_X = 20153,
  BLKDLG_TXT_LABEL_Y = 20154,
  BLKDLG_TXT_LABEL_LEVEL = 20155,
  BLKDLG_TXT_RANGE = 20007,
  BLKDLG_TXT_GO_ON = 23103,
  BLKDLG_TXT_GO_ON_SILENTLY = 23104,
  BLKDLG_TXT_ABORT = 23105
};
enum : u16 { HELP_PASTE = 41207 };
enum { MSG_SCRIPT_ERROR = 701 };

}  // namespace

// The title and range texts live in static buffers that each call overwrites. Worked ranges for a
// box of 100 x 40 x 3: x "    0..32668", y "    0..32728", level "-2..+0".
int BlkDlg_BuildPasteDesc(DlgBuild* b, i32 w, i32 h, i32 levels, wch fields[3][BLKDLG_FIELD], int focus) {
  static wch title[120], ranges[3][40];
  Fmt_Print(title, 120, u"%s %i x %i x %i %s", Lng_GetText(BLKDLG_TXT_PASTE_TITLE), w, h, levels,
            Lng_GetText(BLKDLG_TXT_PASTE_CELLS));
  Fmt_Print(ranges[0], 40, u"%5i..%i", 0, 32768 - w);
  Fmt_Print(ranges[1], 40, u"%5i..%i", 0, 32768 - h);
  Fmt_Print(ranges[2], 40, u"%+i..%+i", -5 + levels, 0);
  // The focus argument is an index, 0 to 2, and is turned back into a control id here, so index 1
  // focuses BLKDLG_Y (301).
  Dfw_AddTitleString(b, title, HELP_PASTE, BLKDLG_X + focus);
  Dfw_AddStatic(b, BLKDLG_X_LABEL, BLKDLG_TXT_LABEL_X);
  Dfw_AddStatic(b, BLKDLG_Y_LABEL, BLKDLG_TXT_LABEL_Y);
  Dfw_AddStatic(b, BLKDLG_LEVEL_LABEL, BLKDLG_TXT_LABEL_LEVEL);
  Dfw_AddStaticString(b, BLKDLG_X_RANGE, ranges[0]);
  Dfw_AddStaticString(b, BLKDLG_Y_RANGE, ranges[1]);
  Dfw_AddStaticString(b, BLKDLG_LEVEL_RANGE, ranges[2]);
  Dfw_AddEdit(b, BLKDLG_X, fields[0], BLKDLG_FIELD, DLG_EDIT_TRIM, 0, 0);
  Dfw_AddEdit(b, BLKDLG_Y, fields[1], BLKDLG_FIELD, DLG_EDIT_TRIM, 0, 0);
  Dfw_AddEdit(b, BLKDLG_LEVEL, fields[2], BLKDLG_FIELD, DLG_EDIT_TRIM, 0, 0);
  return Dfw_BuildEndOkCancelHelp(b);
}

namespace {
// Form state kept between runs of the paste dialog; focus holds a control id from BLKDLG_X to
// BLKDLG_LEVEL.
struct PasteForm {
  i32 w, h, levels;
  i32 *x, *y, *level;  // the corner, stored when the fields are good
  i32 focus;
  wch fields[3][BLKDLG_FIELD];
};
int BuildPaste(DlgBuild* b, PasteForm* f) {
  // Turns the stored focus id back into an index because the descriptor builder adds BLKDLG_X
  // itself.
  return BlkDlg_BuildPasteDesc(b, f->w, f->h, f->levels, f->fields, f->focus - BLKDLG_X);
}
// The fields are checked together (shell/blk); the message names the bad
// field with its range.
int ApplyPaste(PasteForm* f) {
  // The index of the failing field (0 x, 1 y, 2 level), which the checker writes through its last
  // argument.
  int bad = 0;
  BlkPasteFields typed = {};
  typed.x = f->fields[0];
  typed.y = f->fields[1];
  typed.level = f->fields[2];
  typed.w = f->w;
  typed.h = f->h;
  typed.levels = f->levels;
  const int r = Blk_CheckPasteFields(&typed, f->x, f->y, f->level, &bad);
  // On success the checker has already written the corner through f->x, f->y and f->level.
  if (r == 0) return DFW_FORM_STORED;
  wch range[40];
  // These bounds repeat the ones BlkDlg_BuildPasteDesc shows. For example, levels 3 gives level
  // bounds -2..0.
  const i32 lo[3] = {0, 0, -5 + f->levels}, hi[3] = {32768 - f->w, 32768 - f->h, 0};
  Fmt_Print(range, 40, u"%i..%i", lo[bad], hi[bad]);
  // The result r is itself the message number. Only BLKDLG_MSG_BAD_NUMBER gets the not-a-number
  // text; any other failure gets the range text.
  Msg_FieldBox(u32(r), r == BLKDLG_MSG_BAD_NUMBER ? u32(MSG_TEXT_NOT_A_NUMBER) : u32(BLKDLG_TXT_RANGE),
               Lng_GetText(u16(BLKDLG_TXT_LABEL_X + bad)), f->fields[bad], range, 0);
  // Reopens the dialog with the focus on the bad field, for example BLKDLG_LEVEL (302) when bad is
  // 2.
  return Dfw_FormAgain(&f->focus, BLKDLG_X + bad);
}
const DfwForm<PasteForm> kPasteForm = {BLKDLG_PASTE, nullptr, BuildPaste, nullptr, ApplyPaste, nullptr, nullptr};
}  // namespace

int BlkDlg_AskPasteCorner(i32 w, i32 h, i32 levels, i32* x, i32* y, i32* level) {
  // The focus starts on the x field; the field texts start zeroed before they are printed below.
  PasteForm f = {w, h, levels, x, y, level, BLKDLG_X, {{0}}};
  Fmt_Print(f.fields[0], BLKDLG_FIELD, u"%5i", *x);
  Fmt_Print(f.fields[1], BLKDLG_FIELD, u"%5i", *y);
  // The level is printed with its sign, so 0 reads "+0" and -2 reads "-2".
  Fmt_Print(f.fields[2], BLKDLG_FIELD, u"%+i", *level);
  const int r = Dfw_RunForm(&kPasteForm, &f);
  // Only a stored form counts as chosen (0); cancel and every other ending give 1.
  return r == DFW_FORM_STORED ? 0 : 1;
}

int BlkDlg_BuildScriptErrorDesc(DlgBuild* b, const wch* text) {
  static wch caption[MSG_CAPTION_SIZE];
  // The caption is the warning title combined with message number 701.
  Msg_Caption(caption, MSG_CAPTION_SIZE, Lng_GetText(MSG_TITLE_WARNING), MSG_SCRIPT_ERROR, 0);
  Dfw_AddTitleString(b, caption, FILE_HELP_SCRIPT, -1);
  Dfw_AddStaticString(b, BLKDLG_SCRIPT_TEXT, text);
  Dfw_AddCaption(b, BLKDLG_SCRIPT_GO_ON, BLKDLG_TXT_GO_ON, 0);
  Dfw_AddCaption(b, BLKDLG_SCRIPT_GO_ON_SILENTLY, BLKDLG_TXT_GO_ON_SILENTLY, 0);
  Dfw_AddCaption(b, BLKDLG_SCRIPT_ABORT, BLKDLG_TXT_ABORT, 0);
  Dfw_AddButton(b, DLG_HELP);
  return Dfw_BuildEnd(b);
}

int BlkDlg_AskScriptError(const wch* text) {
  static u8 bytes[1600];
  DlgBuild b;
  Dfw_BuildBegin(&b, bytes, sizeof bytes);
  // A nonzero result from building means no descriptor to show, and the question then answers go
  // on without appearing.
  if (BlkDlg_BuildScriptErrorDesc(&b, text)) return BLKDLG_SCRIPT_GO_ON;
  return Dfw_RunDesc(BLKDLG_SCRIPT_ERROR, bytes);
}

// ---------------------------------------------------------------- registration

const ModReg* BlkDlg_Registration(void) {
  static const CmdEntry commands[] = {
      {CMD_IMPORT_SCRIPT, File_ImportScript},
  };
  // The module registers one command and no other tables.
  static const ModReg table = {"blkdlg", MODREG_LINES(commands), nullptr, 0, nullptr, 0, nullptr, 0};
  return &table;
}
