#include "dialogs/infotext.h"
#include "shell/modreg.h"
#include "shell/vwin.h"

#include "model/infp.h"
#include "platform/clip.h"
#include "platform/heap.h"
#include "platform/msg.h"
#include "platform/str.h"
#include "render/map.h"

enum : u32 {
  TXT_INFO_TITLE = 18760, TXT_INFO_LABEL = 18761, TXT_TEXT_LINE = 18765, TXT_TEXT_TRAIN = 18766,
  TXT_TEXT_OTHER = 18767, TXT_INFO_CUT = 18768
};
enum : u16 { HELP_INFO = 41032, HELP_LINE = 41019, HELP_TRAIN = 41020, HELP_OTHER = 41025 };

int Dlg_ClipWriteLines(const wch* text, int emptyFirst) {
  if (emptyFirst && Clip_Empty() != 0) return 1;
  const i32 length = text ? Str_Len(text) : 0;
  wch* piece = static_cast<wch*>(Heap_Alloc(u32(length + 1) * sizeof(wch)));
  if (!piece) return 1;
  int failed = 0;
  for (i32 at = 0;;) {
    i32 n = 0;
    while (at + n < length && text[at + n] != u'\r' && text[at + n] != u'\n') piece[n] = text[at + n], ++n;
    piece[n] = 0;
    if (Clip_AppendLine(piece) != 0) {
      failed = 1;
      break;
    }
    at += n;
    if (at >= length) break;
    // CR LF is one line end, a CR or an LF alone is one too; a line end is
    // followed by a line, an empty one at the end of the text.
    at += (text[at] == u'\r' && text[at + 1] == u'\n') ? 2 : 1;
  }
  Heap_Free(piece);
  return failed;
}

i32 Dlg_ClipReadLines(wch* buffer, i32 size, i32 firstLine, int single) {
  if (!buffer || size < 1) return 0;
  buffer[0] = 0;
  int r = Clip_ReadLine(firstLine, size, buffer);
  if (r >= 2) {
    buffer[0] = 0;
    return 1;
  }
  i32 used = Str_Len(buffer);
  for (i32 line = firstLine + 1; !single && r == 0; ++line) {
    // Room for CR LF and at least one character with the terminator.
    if (size - used - 1 < 3) break;
    buffer[used] = u'\r';
    buffer[used + 1] = u'\n';
    r = Clip_ReadLine(line, size - used - 2, buffer + used + 2);
    if (r >= 2) {
      buffer[used] = 0;
      break;
    }
    used += 2 + Str_Len(buffer + used + 2);
  }
  return used + 1;
}

int Infd_BuildDesc(DlgBuild* b, InfoForm* f) {
  Dfw_AddTitle(b, f->title, f->help, f->focus);
  // The label names what the text belongs to: the info point of the cell,
  // or the line or train whose text the editor shows.
  Dfw_AddStatic(b, INFD_ID_LABEL, f->title == TXT_INFO_TITLE ? u16(TXT_INFO_LABEL) : f->title);
  Dfw_AddStatic(b, INFD_ID_FREE, 0);
  Dfw_AddEdit(b, INFD_ID_EDIT, f->text, INFD_BUFFER, DLG_EDIT_FIXED_FONT, 0, 0);
  Dfw_AddCaption(b, INFD_BTN_COPY, DFW_TEXT_COPY, 0);
  // Paste waits for a Copy in this dialog.
  Dfw_AddCaption(b, INFD_BTN_PASTE, DFW_TEXT_PASTE, 1);
  return Dfw_BuildEndOkCancelHelp(b);
}

// Runs the editor over the form once; 1 after OK.
static int Infd_RunOnce(InfoForm* f) {
  u8 bytes[200];
  DlgBuild b;
  Dfw_BuildBegin(&b, bytes, sizeof bytes);
  if (Infd_BuildDesc(&b, f) != 0) return 0;
  return Dfw_RunDesc(INFD_DLG, bytes) == DLG_RESULT_OK;
}

static int Infd_Same(const wch* a, const wch* b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

int Dlg_EditInfoAt(i32 x, i32 y, i32 level, int focusFirst) {
  InfoForm* f = static_cast<InfoForm*>(Heap_Alloc(sizeof(InfoForm)));
  wch* before = static_cast<wch*>(Heap_Alloc(INFD_BUFFER * sizeof(wch)));
  if (!f || !before) {
    Heap_Free(f);
    Heap_Free(before);
    Msg_ErrorId(INFD_MSG_STORE, MSG_TEXT_NO_MEMORY);
    return 0;
  }
  f->title = TXT_INFO_TITLE;
  f->help = HELP_INFO;
  f->focus = focusFirst ? -1 : INFD_ID_EDIT;
  f->text[0] = 0;
  const InfoRec* rec = Info_Find(x, y, level);
  if (rec) {
    // A text longer than the editor holds opens with its beginning, said
    // so; it is stored again only when the user changes it.
    u32 n = 0;
    while (n < INFD_TEXT_MAX && n + 1 < rec->Length && rec->Text[n]) f->text[n] = rec->Text[n], ++n;
    f->text[n] = 0;
    if (rec->Length > INFD_BUFFER) Msg_WarnId(INFD_MSG_CUT, TXT_INFO_CUT);
  }
  Str_Copy(before, f->text);
  int stored = 0;
  while (Infd_RunOnce(f)) {
    if (Infd_Same(before, f->text)) break;
    const u32 length = u32(Str_Len(f->text)) + 1;
    if (Info_Set(x, y, level, length) != 0) {
      Msg_ErrorId(INFD_MSG_STORE, MSG_TEXT_NO_MEMORY);
      continue;
    }
    // A length of 1 deleted the point; an empty or blank text deletes it too.
    if (length > 1) Info_SetText(x, y, level, f->text);
    stored = 1;
    break;
  }
  Map_RedrawCell(x, y, level, MAP_REDRAW_ALL);
  Heap_Free(before);
  Heap_Free(f);
  return stored;
}

int Dlg_EditInfoText(u32 length, wch* buffer, u32 size, int kind) {
  if (!buffer || size == 0) return 0;
  InfoForm* f = static_cast<InfoForm*>(Heap_Alloc(sizeof(InfoForm)));
  if (!f) {
    Msg_ErrorId(INFD_MSG_STORE, MSG_TEXT_NO_MEMORY);
    return 0;
  }
  f->title = u16(kind == 1 ? TXT_TEXT_LINE : kind == 2 ? TXT_TEXT_TRAIN : TXT_TEXT_OTHER);
  f->help = kind == 1 ? HELP_LINE : kind == 2 ? HELP_TRAIN : HELP_OTHER;
  f->focus = INFD_ID_EDIT;
  u32 n = 0;
  while (n < INFD_TEXT_MAX && n + 1 < length && n + 1 < size && buffer[n]) f->text[n] = buffer[n], ++n;
  f->text[n] = 0;
  const u32 shown = n;
  int changed = 0;
  if (Infd_RunOnce(f)) {
    // Only as much as the caller's buffer holds comes back.
    u32 m = u32(Str_Len(f->text));
    if (m + 1 > size) m = size - 1;
    f->text[m] = 0;
    // Unchanged: the same length and, above the terminator alone, the same
    // characters as the caller's text that was shown.
    changed = m != shown;
    for (u32 k = 0; !changed && k < m; ++k) changed = f->text[k] != buffer[k];
    if (changed) {
      for (u32 k = 0; k <= m; ++k) buffer[k] = f->text[k];
    }
  }
  Heap_Free(f);
  return changed;
}

// ---------------------------------------------------------------- registration

// The info point at the active view's cursor.
static void InfoText_AtCursor(void) {
  i32 x, y, level;
  if (Vwin_ActiveCursor(&x, &y, &level)) Dlg_EditInfoAt(x, y, level, 0);
}

const ModReg* InfoText_Registration(void) {
  static const CmdEntry commands[] = {
      {CMD_INFO_POINT, InfoText_AtCursor},
      {CMD_CELL_INFO_POINT, InfoText_AtCursor},
  };
  static const ModReg table = {"infotext", MODREG_LINES(commands), nullptr, 0, nullptr, 0, nullptr, 0};
  return &table;
}
