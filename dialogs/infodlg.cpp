/*
 * Edits the three general information texts, read and written through Lng_GetGeneralInfo and
 * Lng_SetGeneralInfo. The texts are read into one static form. A descriptor with three labelled
 * edits, Copy and Paste buttons and OK, Cancel and Help is then built in a 200-byte buffer and
 * run, and only OK writes the texts back. Copy and Paste move the texts through the clipboard one
 * line per call: the title and the author are the first two lines and the description follows
 * them. Static buffers are shared between calls, so every entry point is for the main thread only.
 */
#include "dialogs/infodlg.h"
#include "shell/modreg.h"

#include "platform/clip.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/str.h"
#include "shell/ewin.h"

namespace {
enum { TXT_DEFAULT_AUTHOR = 11062, TXT_ASK_REPLACE = 18404 };

// Copies at most size - 1 units of src, ended by a zero.
void Info_CopyCut(wch* dst, const wch* src, i32 size) {
  i32 i = 0;
  // size must be at least 1; with size 1 only the zero is written.
  for (; i < size - 1 && src[i]; ++i) dst[i] = src[i];
  dst[i] = 0;
}
}  // namespace

void Info_FillLayoutForm(InfoLayoutForm* f) {
  // A nonzero result means the text could not be read, so the field starts empty.
  if (Lng_GetGeneralInfo(0, f->text0) != 0) f->text0[0] = 0;
  if (Lng_GetGeneralInfo(1, f->text1) != 0) f->text1[0] = 0;
  if (Lng_GetGeneralInfo(2, f->text2) != 0) f->text2[0] = 0;
}

void Info_ApplyLayoutForm(const InfoLayoutForm* f) {
  // This runs on every OK, even when no text changed.
  Ewin_SetModified();
  Lng_SetGeneralInfo(0, f->text0);
  Lng_SetGeneralInfo(2, f->text2);
  // One buffer is shared by every call.
  static wch stored[INFO_TEXT_SHORT];
  if (Lng_GetGeneralInfo(1, stored) != 0) stored[0] = 0;
  // If the author is unchanged, nothing is asked and nothing is stored.
  if (Str_CompareEx(stored, f->text1, 0) == 0) return;
  // The author's line is replaced at once while it is the default text;
  // replacing a real one is asked first.
  if (Str_CompareEx(stored, Lng_GetText(TXT_DEFAULT_AUTHOR), 0) != 0 &&
      Msg_Ask(INFO_MSG_ASK_REPLACE, Lng_GetText(TXT_ASK_REPLACE), 0) != DLG_RESULT_YES)
    return;
  Lng_SetGeneralInfo(1, f->text1);
}

int Info_CopyLayoutTexts(const InfoLayoutForm* f) {
  // Each step runs only while r is still 0, so the first failure skips the rest.
  int r = Clip_Empty();
  if (!r) r = Clip_AppendLine(f->text0);
  if (!r) r = Clip_AppendLine(f->text1);
  // Text 2 line by line: a CR LF pair or a lone CR or LF ends a line.
  static wch line[INFO_TEXT_LONG];
  const wch* s = f->text2;
  while (!r && *s) {
    i32 n = 0;
    while (s[n] && s[n] != u'\r' && s[n] != u'\n') ++n;
    // The description is INFO_TEXT_LONG units long, as line is, so n always fits. For example,
    // "a\r\nb\rc" gives the lines "a", "b" and "c", and a final line end adds no empty line.
    Mem_CopyWide(line, s, n);
    line[n] = 0;
    r = Clip_AppendLine(line);
    s += n;
    if (*s == u'\r') ++s;
    if (*s == u'\n') ++s;
  }
  if (r) {
    // Emptying the clipboard means no partial copy is left behind.
    Clip_Empty();
    Msg_ErrorId(INFO_MSG_CLIP_FAILED, MSG_TEXT_COPY_FAILED);
  }
  return r;
}

int Info_PasteLayoutTexts(InfoLayoutForm* f) {
  static wch line[INFO_TEXT_LONG];
  // A result of 2 or more counts as no line, so without a first line the form stays untouched.
  if (Clip_ReadLine(0, INFO_TEXT_LONG, line) >= 2) return 1;
  Info_CopyCut(f->text0, line, INFO_TEXT_SHORT);
  f->text1[0] = 0;
  if (Clip_ReadLine(1, INFO_TEXT_LONG, line) < 2) Info_CopyCut(f->text1, line, INFO_TEXT_SHORT);
  i32 used = 0;
  f->text2[0] = 0;
  // Lines from 2 on are joined by CR LF until the first line that cannot be read.
  for (i32 n = 2; Clip_ReadLine(n, INFO_TEXT_LONG, line) < 2; ++n) {
    const i32 length = Str_Len(line);
    const i32 joint = n > 2 ? 2 : 0;
    // 20000 units are usable. For example, with used 19990, joint 2 and length 20 the line does
    // not fit, so CR LF brings used to 19992 and 8 units of the line end the text at 20000.
    if (used + joint + length > INFO_TEXT_LONG - 1) {
      // What does not fit is cut, as the field would cut it.
      if (used + joint < INFO_TEXT_LONG - 1) {
        if (joint) f->text2[used++] = u'\r', f->text2[used++] = u'\n';
        Info_CopyCut(f->text2 + used, line, INFO_TEXT_LONG - used);
      }
      break;
    }
    if (joint) f->text2[used++] = u'\r', f->text2[used++] = u'\n';
    Mem_CopyWide(f->text2 + used, line, length);
    used += length;
    // The zero after each line keeps the text ended if a later line breaks off.
    f->text2[used] = 0;
  }
  // The result is 0 once the first line was read, even when later lines are missing.
  return 0;
}

int Info_BuildLayoutDesc(DlgBuild* b, InfoLayoutForm* f) {
  Dfw_AddTitle(b, INFO_TEXT_TITLE, INFO_HELP, -1);
  Dfw_AddStatic(b, INFO_TITLE_LABEL, INFO_TEXT_LAYOUT_TITLE);
  Dfw_AddStatic(b, INFO_AUTHOR_LABEL, INFO_TEXT_AUTHOR);
  Dfw_AddStatic(b, INFO_DESCRIPTION_LABEL, INFO_TEXT_DESCRIPTION);
  // The window half writes the free-characters count into this empty label.
  Dfw_AddStatic(b, INFO_FREE_CHARS, 0);
  Dfw_AddEdit(b, INFO_TITLE, f->text0, INFO_TEXT_SHORT, 0, 0, 0);
  Dfw_AddEdit(b, INFO_AUTHOR, f->text1, INFO_TEXT_SHORT, 0, 0, 0);
  Dfw_AddEdit(b, INFO_DESCRIPTION, f->text2, INFO_TEXT_LONG, DLG_EDIT_FIXED_FONT, 0, 0);
  Dfw_AddCaption(b, INFO_BTN_COPY, DFW_TEXT_COPY, 0);
  // Paste waits for a Copy in this dialog.
  Dfw_AddCaption(b, INFO_BTN_PASTE, DFW_TEXT_PASTE, 1);
  // The result is nonzero when the descriptor does not fit the caller's buffer.
  return Dfw_BuildEndOkCancelHelp(b);
}

void Dlg_EditLayoutInfo(void) {
  // The edit records refer to this form's buffers, so it must outlive the dialog run.
  static InfoLayoutForm f;
  Info_FillLayoutForm(&f);
  u8 bytes[200];
  DlgBuild b;
  Dfw_BuildBegin(&b, bytes, sizeof bytes);
  // If the descriptor does not fit the 200 bytes, no dialog opens.
  if (Info_BuildLayoutDesc(&b, &f) != 0) return;
  // Cancel stores nothing.
  if (Dfw_RunDesc(INFO_DLG_LAYOUT, bytes) == DLG_RESULT_OK) Info_ApplyLayoutForm(&f);
}

// ---------------------------------------------------------------- registration

const ModReg* InfoDlg_Registration(void) {
  static const CmdEntry commands[] = {
      {CMD_LAYOUT_INFO, Dlg_EditLayoutInfo},
  };
  static const ModReg table = {"infodlg", MODREG_LINES(commands), nullptr, 0, nullptr, 0, nullptr, 0};
  return &table;
}
