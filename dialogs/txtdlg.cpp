/*
 * Edits the layout text that runs from a grid cell, four characters per cell, together with its
 * text and background colours. Txd_ReadText snapshots the present text and colours into a TxdForm,
 * the form runner builds the dialog through Txd_BuildDesc and reads it back with Txd_ReadDesc, and
 * ApplyText writes any change through Txd_WriteText. s_openForm exposes the running form so the
 * window procedure can change its colours directly. The last colours used are kept in file statics
 * for the next text.
 */
#include "dialogs/txtdlg.h"
#include "shell/modreg.h"

#include "model/layfile.h"
#include "model/txt.h"
#include "platform/clip.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/print.h"
#include "platform/str.h"
#include "render/map.h"
#include "render/pal.h"
#include "shell/ewin.h"
#include "shell/vwin.h"

namespace {

enum : u16 {
  TXD_TXT_TITLE = 16200, TXD_TXT_TEXT_LABEL = 16201, TXD_TXT_BACK_LABEL = 16202, TXD_TXT_NONE = 16203, TXD_TXT_COLOUR = 16204,
  TXD_TXT_FIXED = 16205, TXD_TXT_CHOOSE = 16206, TXD_TXT_COPY = 16207, TXD_TXT_PASTE = 16208, TXD_TXT_LEFT = 16209,
  TXD_TXT_HELP_FIRST = 18524
};
enum : u32 { COLOUR_FIXED = 0x40000000u };

// The remembered colours seed each new form when no cell is read, and ApplyText updates them.
u32 s_textColour = TXT_DEFAULT_COLOUR, s_backColour = TXT_DEFAULT_COLOUR;

// Character i of the escape table, a blank past its end.
wch EscapeChar(i32 i) {
  const wch* t = Lng_GetText(STR_ESCAPE_TEXT);
  return t && i < Str_Len(t) ? t[i] : u' ';
}

u8 Txd_Checked(int on) { return on ? DLG_BUTTON_CHECKED : 0; }

void AddColourGroup(DlgBuild* b, u16 first, u32 colour) {
  const int radio = Txd_RadioOf(colour);
  Dfw_AddRadio(b, first, TXD_TXT_NONE, Txd_Checked(radio == 0));
  Dfw_AddRadio(b, u16(first + 1), TXD_TXT_COLOUR, Txd_Checked(radio == 1));
  Dfw_AddRadio(b, u16(first + 2), TXD_TXT_FIXED, Txd_Checked(radio == 2));
}

}  // namespace

void Txd_HelpLine(wch* out, i32 size) {
  const wch e = EscapeChar(0);
  wch c[10];
  for (i32 i = 1; i <= 9; ++i) c[i] = EscapeChar(i);
  // The format pairs the escape character with letters 1 to 8, shows it doubled after its own
  // quoted form, then pairs it with letter 9 after the third text.
  Fmt_Print(out, size, u"%s %s %c%c %c%c %c%c %c%c %c%c %c%c %c%c %c%c  '%c': %c%c  %s %c%c%s",
            Lng_GetText(TXD_TXT_HELP_FIRST), Lng_GetText(TXD_TXT_HELP_FIRST + 1), e, c[1], e, c[2], e, c[3], e, c[4], e,
            c[5], e, c[6], e, c[7], e, c[8], e, e, e, Lng_GetText(TXD_TXT_HELP_FIRST + 2), e, c[9], u"");
}

void Txd_ReadText(TxdForm* f, i32 x, i32 y, i32 level) {
  *f = TxdForm{};
  f->x = f->oldX = x, f->y = y, f->level = level;
  f->textColour = s_textColour, f->backColour = s_backColour;
  i32 n = 0;
  TxtCell cell;
  // Each pass adds four units, so reading stops with at most 96 + 4 = 100 characters, exactly
  // TXD_TEXT_MAX, which leaves room for the terminator. Empty character slots become blanks, and
  // the colours end up as those of the last cell read.
  for (i32 cx = x; n <= TXD_READ_MAX && cx < TXD_X_END && Txt_GetRunAt(cx, y, level, &cell) == 0; ++cx) {
    for (int k = 0; k < 4; ++k) f->text[n++] = cell.Chars[k] ? cell.Chars[k] : u' ';
    f->textColour = cell.TextColour, f->backColour = cell.BackColour;
    ++f->oldCells;
  }
  while (n > 0 && f->text[n - 1] == u' ') --n;
  f->text[n] = 0;
  // The old copies let Txd_Changed and Txd_WriteText compare against what was on the grid.
  Str_Copy(f->oldText, f->text);
  f->oldTextColour = f->textColour, f->oldBackColour = f->backColour;
}

int Txd_RadioOf(u32 colour) {
  if (colour == TXT_DEFAULT_COLOUR) return 0;
  // Bit 30 marks a colour word: 0x40FF0000 gives radio 2, and 0x00FF0000 gives radio 1.
  return (colour & COLOUR_FIXED) ? 2 : 1;
}

u32 Txd_DefaultTextColour(void) { return Pal_GetColour(PAL_GRID_TEXT) & 0xFFFFFF; }
u32 Txd_DefaultBackColour(void) { return Pal_ColourCodeToRgb(0) & 0xFFFFFF; }

u32 Txd_BoxColour(u32 colour, int background) {
  if (colour == TXT_DEFAULT_COLOUR) return Pal_GetColour(background ? 0 : PAL_GRID_TEXT) & 0xFFFFFF;
  return colour & 0xFFFFFF;
}

void Txd_FormatColours(wch* out, i32 size, u32 textColour, u32 backColour) {
  Fmt_Print(out, size, u"%x,%x", textColour, backColour);
}

int Txd_ParseColours(const wch* line, u32* textColour, u32* backColour) {
  u32 v[2];
  // The whole line must be consumed, so trailing text after the two hex fields fails the parse;
  // the outputs are written only on success.
  const i32 end = Clip_ScanFields(line, "xx", v);
  if (end < 0 || line[end] != 0) return 1;
  *textColour = v[0], *backColour = v[1];
  return 0;
}

int Txd_CopyColours(u32 textColour, u32 backColour) {
  wch line[24];
  Txd_FormatColours(line, 24, textColour, backColour);
  if (Clip_Empty() == 0 && Clip_AppendLine(line) == 0) return 0;
  Msg_ErrorId(TXD_MSG_CLIPBOARD, MSG_TEXT_COPY_FAILED);
  return 1;
}

int Txd_PasteColours(u32* textColour, u32* backColour) {
  wch line[24];
  if (Clip_ReadLine(0, 24, line) != 0) return 1;
  return Txd_ParseColours(line, textColour, backColour);
}

int Txd_BuildDesc(DlgBuild* b, TxdForm* f, wch* helpLine) {
  Txd_HelpLine(helpLine, TXD_HELP_LINE_UNITS);
  Dfw_AddTitle(b, TXD_TXT_TITLE, TXD_HELP, TXD_ID_TEXT);
  Dfw_AddEdit(b, TXD_ID_TEXT, f->text, TXD_TEXT_UNITS, DLG_EDIT_ESCAPES, 0, 0);
  Dfw_AddStaticString(b, TXD_ID_HELP_LINE, helpLine);
  Dfw_AddStatic(b, TXD_ID_TEXT_LABEL, TXD_TXT_TEXT_LABEL);
  Dfw_AddStatic(b, TXD_ID_BACK_LABEL, TXD_TXT_BACK_LABEL);
  AddColourGroup(b, TXD_ID_TEXT_NONE, f->textColour);
  AddColourGroup(b, TXD_ID_BACK_NONE, f->backColour);
  Dfw_AddCaption(b, TXD_BTN_TEXT_COLOUR, TXD_TXT_CHOOSE, f->textColour == TXT_DEFAULT_COLOUR);
  Dfw_AddCaption(b, TXD_BTN_BACK_COLOUR, TXD_TXT_CHOOSE, f->backColour == TXT_DEFAULT_COLOUR);
  Dfw_AddCaption(b, TXD_BTN_COPY, TXD_TXT_COPY, 0);
  // Paste is offered once the clipboard holds a pair of colours.
  u32 t, k;
  // The paste is tried here only to set the button's flag; the values left in t and k are
  // discarded.
  Dfw_AddCaption(b, TXD_BTN_PASTE, TXD_TXT_PASTE, Txd_PasteColours(&t, &k) != 0);
  Dfw_AddCaption(b, TXD_BTN_LEFT, TXD_TXT_LEFT, f->x <= 0);
  return Dfw_BuildEndOkCancelHelp(b);
}

void Txd_ReadDesc(const DlgDesc* desc, TxdForm* f) {
  // Terminating at TXD_TEXT_MAX bounds the edited text; radios other than none keep whatever
  // colour the window procedure already stored in the form.
  f->text[TXD_TEXT_MAX] = 0;
  if (Dfw_IsChecked(desc, TXD_ID_TEXT_NONE)) f->textColour = TXT_DEFAULT_COLOUR;
  if (Dfw_IsChecked(desc, TXD_ID_BACK_NONE)) f->backColour = TXT_DEFAULT_COLOUR;
}

int Txd_MoveLeft(TxdForm* f) {
  if (f->x <= 0) return 1;
  --f->x;
  return 0;
}

int Txd_Changed(const TxdForm* f) {
  return f->x != f->oldX || Str_CompareOs(f->text, f->oldText, 0) != 0 || f->textColour != f->oldTextColour ||
         f->backColour != f->oldBackColour;
}

int Txd_WriteText(const TxdForm* f) {
  const i32 length = Str_Len(f->text);
  // Cells round up: 9 characters take 3 cells, the last holding one character and three blanks.
  const i32 cells = (length + 3) / 4;
  TxtCell cell;
  cell.TextColour = f->textColour, cell.BackColour = f->backColour;
  for (i32 i = 0; i < cells; ++i) {
    const i32 x = f->x + i;
    // Reaching the grid's end stops with a message, and cells already written stay written.
    if (x >= TXD_X_END) {
      Msg_ErrorId(TXD_MSG_END, TXD_TEXT_END);
      return TXD_MSG_END;
    }
    for (i32 k = 0; k < 4; ++k) cell.Chars[k] = 4 * i + k < length ? f->text[4 * i + k] : u' ';
    cell.Chars[4] = 0;
    if (Txt_Set(x, f->y, f->level, &cell) == TXT_SET_NO_MEMORY) {
      Msg_ErrorId(TXD_MSG_MEMORY, MSG_TEXT_NO_MEMORY);
      return TXD_MSG_MEMORY;
    }
    Lay_MarkModified();
    Map_RedrawCell(x, f->y, f->level, MAP_REDRAW_PICTURE);
  }
  // The old text's cells past the new end are blanked.
  TxtCell blank = {{u' ', u' ', u' ', u' ', 0}, TXT_DEFAULT_COLOUR, TXT_DEFAULT_COLOUR};
  // Only cells of the old span not covered by the new text are blanked. With the old text at 10
  // over 5 cells and the new text moved to 9 with 2 cells, cells 11 to 14 are blanked. Positions
  // before oldX are skipped, and only a cell that Txt_Set reports as blanked is marked modified
  // and redrawn.
  for (i32 x = f->x + cells; x < f->oldX + f->oldCells; ++x) {
    if (x < f->oldX) continue;
    if (Txt_Set(x, f->y, f->level, &blank) == TXT_SET_BLANKED) {
      Lay_MarkModified();
      Map_RedrawCell(x, f->y, f->level, MAP_REDRAW_PICTURE);
    }
  }
  return 0;
}

void Txd_GetRemembered(u32* textColour, u32* backColour) {
  *textColour = s_textColour;
  *backColour = s_backColour;
}

void Txd_SetRemembered(u32 textColour, u32 backColour) {
  s_textColour = textColour;
  s_backColour = backColour;
}

namespace {
int BuildText(DlgBuild* b, TxdForm* f) { return Txd_BuildDesc(b, f, f->helpLine); }
// The colours are remembered for the next text even when nothing changed.
int ApplyText(TxdForm* f) {
  Txd_SetRemembered(f->textColour, f->backColour);
  if (!Txd_Changed(f)) return DFW_FORM_UNCHANGED;
  const int r = Txd_WriteText(f);
  // A moved start centres the active view on the new cell and redraws the pictures of all views.
  if (f->x != f->oldX) {
    Ewin_CentreOnCell(g_activeViewSlot, f->x, f->y, f->level);
    Map_InvalidateViews(MAP_INVALIDATE_PICTURE);
  }
  return r ? DFW_FORM_REFUSED : DFW_FORM_STORED;
}
// The left button moves the start one cell left and shows the form again.
int TextButton(TxdForm* f, int result) {
  if (result != TXD_BTN_LEFT) return 0;
  // This always shows the form again, even when the start could not move further left.
  Txd_MoveLeft(f);
  return 1;
}
const DfwForm<TxdForm> kTextForm = {TXD_DLG, nullptr, BuildText, Txd_ReadDesc, ApplyText, TextButton, nullptr};
}  // namespace

static TxdForm* s_openForm;

TxdForm* Txd_OpenForm(void) { return s_openForm; }

void Dlg_EditTextAtCursor(i32 x, i32 y, i32 level) {
  if (g_activeViewSlot < 0) return;
  TxdForm form;
  Txd_ReadText(&form, x, y, level);
  // The window half paints the colours from the open form.
  TxdForm* outer = s_openForm;
  // Saving and restoring the previous pointer keeps s_openForm pointing at this stack form only
  // while it is running.
  s_openForm = &form;
  Dfw_RunForm(&kTextForm, &form);
  s_openForm = outer;
}

// ---------------------------------------------------------------- registration

// The layout text at the active view's cursor.
static void TxtDlg_AtCursor(void) {
  i32 x, y, level;
  // Without a cursor in the active view, nothing opens.
  if (Vwin_ActiveCursor(&x, &y, &level)) Dlg_EditTextAtCursor(x, y, level);
}

const ModReg* TxtDlg_Registration(void) {
  // Both commands open the same editor at the active cursor.
  static const CmdEntry commands[] = {
      {CMD_TEXT_AT_CURSOR, TxtDlg_AtCursor},
      {CMD_CELL_TEXT, TxtDlg_AtCursor},
  };
  static const ModReg table = {"txtdlg", MODREG_LINES(commands), nullptr, 0, nullptr, 0, nullptr, 0};
  return &table;
}
