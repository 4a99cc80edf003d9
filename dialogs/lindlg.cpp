/*
 * Runs the line list and the dialogs it opens. Dlg_Lines repeats ListPass, which fills keyed rows
 * for every line, runs the list and hands the end code to ListAction; a 0 from either ends the
 * loop. The new and rename forms, the text editor, the train table and the references list all
 * open from there. File-scope state keeps the current line, the list and reference selections, the
 * size of the last row fill and the chosen reference cell between passes, read and set through the
 * LinDlg_ accessors. The reference positions array exists only while the references dialog runs.
 */
#include "dialogs/lindlg.h"
#include "shell/modreg.h"

#include "dialogs/infotext.h"
#include "dialogs/zugtab.h"
#include "model/dwx.h"
#include "model/hst.h"
#include "model/lfst.h"
#include "model/rngp.h"
#include "model/tp.h"
#include "operation/pts.h"
#include "operation/sig.h"
#include "operation/snd.h"
#include "operation/trn.h"
#include "platform/heap.h"
#include "platform/lng.h"
#include "platform/msg.h"
#include "platform/print.h"
#include "platform/str.h"
#include "render/map.h"
#include "shell/ewin.h"
#include "shell/vwin.h"

namespace {

// The whole grid on every level.
enum { LINDLG_GRID_LAST = 32767, LINDLG_LEVEL_LOW = -4 };

// The current line, 0 for none; ListPass clears it on a closing code, and Dlg_FillLineRows selects
// its row.
LineId s_linDlgCurrent;
i32 s_linDlgSelected, s_linDlgTop;
// The size given to the last Dlg_FillLineRows; LinDlg_MoveCurrent refills with it, so its buffer
// must be the one filled last.
i32 s_bufferSize;
i32 s_refSelected, s_refTop;
// s_refX of -1 means no reference is chosen; Dlg_LineReferences resets it before running and
// centres the view only when it is 0 or more.
i32 s_refX = -1, s_refY, s_refLevel;

// Character k of a language text, the fallback when the text is shorter.
wch TextChar(u32 textId, i32 k, wch fallback) {
  const wch* t = Lng_GetText(textId);
  // A null text, or one of k characters or fewer, gives the fallback.
  return t && Str_Len(t) > k ? t[k] : fallback;
}

i32 UsersOf(LineId line) {
  // Counts with the negated id over every cell of every level; ListAction sizes the reference rows
  // by this count.
  return Lin_CountUsersInBox(-i32(line), 0, 0, 0, LINDLG_GRID_LAST, LINDLG_GRID_LAST, LINDLG_LEVEL_LOW);
}

// Appends text to a row, at most n characters; with pad blanks up to n.
wch* Put(wch* w, const wch* text, i32 n, int pad) {
  // Stops at n characters, at the text's end, or at once for a null text; writes no terminator.
  i32 k = 0;
  for (; k < n && text && text[k]; ++k) *w++ = text[k];
  for (; pad && k < n; ++k) *w++ = u' ';
  return w;
}

// One line-list row at w (the key first); the end after its zero.
wch* LineRow(wch* w, LineId id) {
  *w++ = wch(id);
  *w++ = 2;
  for (int k = 0; k < 3; ++k) *w++ = u' ';
  wch name[LINE_NAME_SIZE];
  Lin_GetName(id, name, 1);
  w = Put(w, name, LINE_NAME_MAX, 1);
  *w++ = 2;
  *w++ = u' ';
  // The fifth count is c[0] + c[3] - c[2] - c[1]: counts {5, 1, 1, 2} print 5 last. The printed
  // counts are cut to 30 characters.
  u32 c[4] = {0, 0, 0, 0};
  TrnList_CountByLine(id, c);
  wch counts[80];
  Fmt_Print(counts, 80, u"%4i %4i %4i %4i %4i ", i32(c[0]), i32(c[1]), i32(c[2]), i32(c[3]),
            i32(c[0] + c[3] - c[2] - c[1]));
  w = Put(w, counts, 30, 0);
  w = Put(w, u"   ", 3, 0);
  // The mark asks only whether some object names the line (a positive id).
  const i32 used = Lin_CountUsersInBox(i32(id), 0, 0, 0, LINDLG_GRID_LAST, LINDLG_GRID_LAST, LINDLG_LEVEL_LOW);
  *w++ = TextChar(LIN_TEXT_USED_MARKS, used ? 0 : 1, used ? u'+' : u'-');
  w = Put(w, u"   ", 3, 0);
  // Lin_GetText with no buffer gives the text's length; a line with text puts unit 4 in the row,
  // and four blanks keep the columns otherwise.
  if (Lin_GetText(id, nullptr) > 0) *w++ = 4;
  else w = Put(w, u"    ", 4, 0);
  *w++ = u' ';
  *w++ = 0;
  // Points past this row's zero, where the next row starts.
  return w;
}

// The reference rows built so far; full once a row did not fit.
struct RefRows {
  wch* buffer;
  // size and used count units of buffer; row counts the rows written and is one less than the next
  // key.
  i32 size, used, row;
  // Three entries per row (x, y, level), or null when only the text is wanted.
  i32* positions;
  // Once a row was refused this stays set, so every later finder adds nothing.
  int full;
};

// Appends a reference row (its key, the highlighted kind letter and cell,
// the tail, blanks up to LIN_REF_TEXT characters); nothing once full.
void AddRef(RefRows* r, i32 kind, i32 x, i32 y, i32 level, const wch* tail, i32 tailWidth) {
  // A row takes at least LIN_REF_ROW_UNITS units with its zero; the extra unit keeps room for the
  // list's closing zero.
  if (r->full || r->size - r->used < LIN_REF_ROW_UNITS + 1) {
    r->full = 1;
    return;
  }
  // Keys start at 1: row 0 carries key 1.
  wch* start = r->buffer + r->used;
  wch* w = start;
  *w++ = wch(r->row + 1);
  *w++ = 6;
  for (int k = 0; k < 5; ++k) *w++ = u' ';
  wch head[48];
  // The kind indexes LIN_TEXT_KIND_LETTERS, with '?' when the text has no letter there; the level
  // prints with its sign.
  Fmt_Print(head, 48, u"%c  %5i %5i %+i ", u32(TextChar(LIN_TEXT_KIND_LETTERS, kind, u'?')), x, y, level);
  w = Put(w, head, 40, 0);
  *w++ = 6;
  if (tail) w = Put(w, tail, tailWidth, 1);
  while (w - start < LIN_REF_ROW_UNITS - 1) *w++ = u' ';
  *w++ = 0;
  // Row r's cell goes to positions[3r] through positions[3r + 2].
  if (r->positions) {
    r->positions[r->row * 3] = x;
    r->positions[r->row * 3 + 1] = y;
    r->positions[r->row * 3 + 2] = level;
  }
  r->used = i32(w - r->buffer);
  ++r->row;
}

// A name field of the forms with its spin keys over the line names.
void AddNameField(DlgBuild* b, u16 control, wch* buffer) {
  Dfw_AddEdit(b, control, buffer, LIN_FIELD_SIZE, DLG_EDIT_SPIN | DLG_EDIT_TRIM, DFW_SPIN_LINE, DFW_SPIN_LINE);
}

// The line a position field names: 0 for an empty field. 1 when the name is
// no line (reported, focus set).
int LookUpField(LinNameForm* f, wch* field, i32 control, LineId* id) {
  // A result of -1 leaves *id at 0 and accepts the field; other results below 1 are reported as
  // they are and refuse it.
  const i32 r = Lin_FindByName(field);
  if (r == -1) {
    *id = 0;
    return 0;
  }
  if (r < 1) {
    Lin_ReportBadName(r, field, 0);
    f->focus = control;
    return 1;
  }
  *id = LineId(r);
  return 0;
}

void FinishForm(DlgBuild* b) {
  Dfw_AddButton(b, DLG_OK);
  Dfw_AddButton(b, DLG_HELP);
  Dfw_AddButton(b, DLG_CANCEL);
}

// The positions of the reference rows shown now (LinDlg_OpenRefPositions).
const i32* s_refPositions;

// A nonzero apply keeps the form open; zero closes it, even after a reported failure such as
// LIN_FULL in LinDlg_ApplyNew.
int ApplyNewForm(LinNameForm* f) { return LinDlg_ApplyNew(f) ? DFW_FORM_AGAIN : DFW_FORM_STORED; }
int ApplyRenameForm(LinNameForm* f) { return LinDlg_ApplyRename(f) ? DFW_FORM_AGAIN : DFW_FORM_STORED; }

// Both forms are checked where they stand: a refused name keeps the form
// open on its field.
const DfwForm<LinNameForm> kNewForm = {LIN_DLG_NEW, nullptr, LinDlg_BuildNewDesc, nullptr, ApplyNewForm, nullptr, nullptr};
const DfwForm<LinNameForm> kRenameForm = {LIN_DLG_RENAME, nullptr, LinDlg_BuildRenameDesc, nullptr, ApplyRenameForm,
                                          nullptr, nullptr};

void RunNameForm(u32 templateId) {
  // The form's result is not used: ListAction then returns 1, and the next list pass shows
  // whatever changed.
  LinNameForm f;
  if (templateId == LIN_DLG_NEW) LinDlg_FillNewForm(&f);
  else LinDlg_FillRenameForm(&f);
  Dfw_RunFormOpen(templateId == LIN_DLG_NEW ? &kNewForm : &kRenameForm, &f);
}

void EditLineText(LineId line) {
  const i32 length = Lin_GetText(line, nullptr);
  // A negative length opens no editor.
  if (length < 0) return;
  // Room for the longest text the editor takes.
  const u32 size = 20000;
  wch* text = static_cast<wch*>(Heap_Alloc(size * sizeof(wch)));
  if (!text) {
    Msg_ErrorId(LIN_MSG_TEXT_FAILED, MSG_TEXT_NO_MEMORY);
    return;
  }
  // The text is read only when it fits the 20000 units; otherwise the editor starts empty.
  text[0] = 0;
  if (length > 0 && u32(length) <= size) Lin_GetText(line, text);
  // Kind 1 selects title 18765, and a length of 0 is passed as 1, the terminator alone. Only a
  // confirmed change is stored, and a successful store marks the layout modified.
  if (Dlg_EditInfoText(u32(length > 0 ? length : 1), text, size, 1)) {
    if (Lin_SetText(line, text) != 0) Msg_ErrorId(LIN_MSG_TEXT_FAILED, MSG_TEXT_NO_MEMORY);
    else Ewin_SetModified();
  }
  Heap_Free(text);
}

void ShowTrains(LineId line) {
  wch name[LINE_NAME_SIZE];
  // A line whose name cannot be read shows no table.
  if (Lin_GetName(line, name, 0) != 0) return;
  Zug_ShowTable(name, 0, 0, 127, 0);
}

// What a button of the list does with the current line; 0 ends the loop.
int ListAction(int code, LineId line) {
  switch (code) {
    case LIN_BTN_RENAME:
      if (line) RunNameForm(LIN_DLG_RENAME);
      break;
    case LIN_BTN_NEW: RunNameForm(LIN_DLG_NEW); break;
    case LIN_BTN_DELETE:
      if (!line) break;
      // The button is offered only for a line without trains, but trains
      // may take the line while the list is open: the line then stays, and
      // says why.
      switch (Lin_Delete(line)) {
        case LIN_OK:
          // After a delete the selection moves one row up, keeping it inside the shorter list;
          // other results pass silently.
          if (s_linDlgSelected > 0) --s_linDlgSelected;
          break;
        case LIN_HAS_TRAINS:
        case LIN_RUN_AS_BY_TRAINS: Msg_ErrorId(LIN_MSG_LINE_IN_USE, LIN_TEXT_LINE_IN_USE); break;
      }
      break;
    case LIN_BTN_TEXT:
      if (line) EditLineText(line);
      break;
    case LIN_BTN_REFS: {
      if (!line) break;
      const i32 users = UsersOf(line);
      // A line nobody uses opens no references list.
      if (users <= 0) break;
      wch refFixed[LIN_STACK_UNITS];
      // Room for one row per user plus slack; if the heap refuses, the stack buffer of
      // LIN_STACK_UNITS is used and the fill cuts the list to it.
      i32 units = users * LIN_REF_ROW_UNITS + 10;
      wch* refs = static_cast<wch*>(Heap_Alloc(u32(units) * sizeof(wch)));
      if (!refs) refs = refFixed, units = LIN_STACK_UNITS;
      const int again = Dlg_LineReferences(line, users, refs, units);
      if (refs != refFixed) Heap_Free(refs);
      // Dlg_LineReferences returns 0 when a reference was chosen and the view centred, which ends
      // the list loop.
      return again;
    }
    case LIN_BTN_TRAINS:
      if (line) ShowTrains(line);
      break;
  }
  // Every other code, handled or not, shows the list again.
  return 1;
}

// One pass of the list: shown, then its end code carried out. 0 ends the loop.
int ListPass(void) {
  // Only the low 16 bits of Lin_CountAndMax hold the count.
  const u32 count = Lin_CountAndMax() & 0xFFFF;
  wch fixed[LIN_STACK_UNITS];
  // Sized for every row plus slack; if allocation fails the stack block is used, and
  // Dlg_FillLineRows stops at its end with a message.
  i32 size = i32(count) * LIN_ROW_ALLOC + 20;
  wch* block = static_cast<wch*>(Heap_Alloc(u32(size) * sizeof(wch)));
  if (!block) block = fixed, size = LIN_STACK_UNITS;
  Dlg_FillLineRows(block, size);
  wch title[80];
  Fmt_Print(title, 80, u"%s %u)", Lng_GetText(LIN_TEXT_LIST_TITLE), count);
  u8 bytes[400];
  DlgBuild b;
  Dfw_BuildBegin(&b, bytes, sizeof bytes);
  Dfw_AddTitleString(&b, title, LIN_HELP_LIST, DLG_ID_LIST);
  static const u16 kHeads[] = {LIN_TEXT_HEAD_LINE,       LIN_TEXT_HEAD_TRAINS,     LIN_TEXT_HEAD_COUNTS,
                               LIN_TEXT_HEAD_COUNTS + 1,   LIN_TEXT_HEAD_COUNTS + 2, LIN_TEXT_HEAD_COUNTS + 3,
                               LIN_TEXT_HEAD_COUNTS + 4,   LIN_TEXT_HEAD_COUNTS + 5, LIN_TEXT_HEAD_TEXT};
  for (u16 i = 0; i < 9; ++i) Dfw_AddStatic(&b, u16(LIN_HEAD_FIRST + i), kHeads[i]);
  Dfw_AddList(&b, DLG_ID_LIST, block, DLG_LIST_KEYED);
  for (u16 i = 0; i < 8; ++i) {
    const u16 id = u16(LIN_BTN_RENAME + i);
    // Rename and delete are disabled when there is no line, up and down when there are fewer than
    // two.
    int off = 0;
    if (id == LIN_BTN_RENAME || id == LIN_BTN_DELETE) off = count < 1;
    if (id == LIN_BTN_UP || id == LIN_BTN_DOWN) off = count < 2;
    Dfw_AddCaption(&b, id, u16(LIN_TEXT_BUTTONS + i), off);
  }
  Dfw_AddButton(&b, DLG_HELP);
  Dfw_AddCaption(&b, DLG_ID_EXTRA, LIN_TEXT_CLOSE, 0);
  int code = DLG_RESULT_CANCEL;
  // A descriptor that does not fit leaves the cancel code, so the loop ends.
  if (Dfw_BuildEnd(&b) == 0) code = Dfw_RunDesc(LIN_DLG_LIST, bytes);
  if (block != fixed) Heap_Free(block);
  // The list's own id as end code acts as rename.
  if (code == DLG_ID_LIST) code = LIN_BTN_RENAME;
  // Any code outside rename to trains closes the list and forgets the current line.
  if (code < LIN_BTN_RENAME || code > LIN_BTN_TRAINS) {
    s_linDlgCurrent = 0;
    return 0;
  }
  return ListAction(code, s_linDlgCurrent);
}

}  // namespace

// ---------------------------------------------------------------- rows
i32 Dlg_FillLineRows(wch* buffer, i32 size) {
  // The size is kept before any check, so LinDlg_MoveCurrent refills with the same size even after
  // a refused call.
  s_bufferSize = size;
  if (!buffer || size < 1) return 0;
  i32 used = 0, rows = 0;
  for (i32 i = 0;; ++i) {
    const LineId id = Lin_IdAt(i);
    if (!id) break;
    // With fewer than LIN_ROW_RESERVE units left, the fill stops with a message and the rows so
    // far are shown.
    if (size - used < LIN_ROW_RESERVE) {
      Msg_ErrorId(LIN_MSG_LIST_FULL, MSG_TEXT_NO_MEMORY);
      break;
    }
    // The current line's row becomes the selection; if the line is not listed, the selection keeps
    // its old value.
    if (id == s_linDlgCurrent) s_linDlgSelected = rows;
    used = i32(LineRow(buffer + used, id) - buffer);
    ++rows;
  }
  // A second zero after the last row ends the list; with no lines the buffer holds that zero
  // alone.
  buffer[used] = 0;
  return rows;
}

int Dlg_FillLineRefRows(LineId line, wch* buffer, i32 size, i32* positions) {
  // A buffer too small for one row counts as full, the same as a list cut short.
  if (!buffer || size < LIN_REF_ROW_UNITS) return 1;
  RefRows r = {buffer, size, 0, 0, positions, 0};
  const i32 X2 = LINDLG_GRID_LAST, Y2 = LINDLG_GRID_LAST, L2 = LINDLG_LEVEL_LOW;
  i32 x, y, level;
  wch name[40];
  // Each finder starts again at an x other than -1 and goes on after its
  // last find at -1.
  for (x = 0; !r.full && Tp_Iterate(line, 0, 0, 0, X2, Y2, L2, &x, &y, &level, name); x = -1)
    AddRef(&r, 0, x, y, level, name, 16);
  // Kind numbers index the letter text: 0 for the first finder, then 1 to 8 in the order the
  // finders run.
  for (x = 0; !r.full && Dwx_FindNextWithLine(line, 0, 0, 0, X2, Y2, L2, &x, &y, &level); x = -1) {
    const DwxRec* d = Dwx_FindAt(x, y, level);
    AddRef(&r, 1, x, y, level, d ? d->Name : nullptr, 16);
  }
  for (x = 0; !r.full && Hst_FindNextWithLine(line, 0, 0, 0, X2, Y2, L2, &x, &y, &level); x = -1)
    AddRef(&r, 2, x, y, level, nullptr, 0);
  for (x = 0; !r.full && Lfst_FindNextWithLine(line, 0, 0, 0, X2, Y2, L2, &x, &y, &level); x = -1)
    AddRef(&r, 3, x, y, level, nullptr, 0);
  u32 id = 0;
  for (x = 0; !r.full && Pts_NextWithLineInBox(line, 0, 0, 0, X2, Y2, L2, &x, &y, &level, &id); x = -1) {
    // Point rows carry their id, printed as a blank and six digits, as the 7-character tail.
    Fmt_Print(name, 40, u" %6u", id);
    AddRef(&r, 4, x, y, level, name, 7);
  }
  for (x = 0; !r.full && Rp_FindNextWithLine(line, 0, 0, 0, X2, Y2, L2, &x, &y, &level); x = -1)
    AddRef(&r, 5, x, y, level, nullptr, 0);
  u32 type = SIG_TYPE_NONE;
  wch element[SIG_NAME_UNITS];
  // Ten-state signal elements take kind 7, other elements kind 6.
  for (x = 0; !r.full && Sig_FindElementInRect(line, 0, 0, 0, X2, Y2, L2, &x, &y, &level, element, &type); x = -1)
    AddRef(&r, type == SIG_TYPE_TEN_STATE ? 7 : 6, x, y, level, element, 20);
  for (x = 0; !r.full && Snd_NextPointInBox(line, 0, 0, 0, X2, Y2, L2, &x, &y, &level); x = -1)
    AddRef(&r, 8, x, y, level, nullptr, 0);
  buffer[r.used] = 0;
  // 1 when some reference was left out.
  return r.full;
}

// ---------------------------------------------------------------- state
LineId LinDlg_CurrentLine(void) { return s_linDlgCurrent; }
void LinDlg_SetCurrentLine(LineId line) { s_linDlgCurrent = line; }

void LinDlg_GetListRows(i32* selected, i32* top) {
  // The top row is pulled up to the selection, so the selected row never sits above the shown
  // part.
  if (s_linDlgTop > s_linDlgSelected) s_linDlgTop = s_linDlgSelected;
  *selected = s_linDlgSelected;
  *top = s_linDlgTop;
}
// Negative rows are stored as 0.
void LinDlg_SetListRows(i32 selected, i32 top) {
  s_linDlgSelected = selected < 0 ? 0 : selected;
  s_linDlgTop = top < 0 ? 0 : top;
}

int LinDlg_CanDelete(LineId line) {
  if (!line) return 0;
  u32 c[4] = {0, 0, 0, 0};
  TrnList_CountByLine(line, c);
  // Only the first and fourth counts decide; the other two do not keep a line.
  return c[0] + c[3] == 0;
}

int LinDlg_HasReferences(LineId line) {
  // A positive id here, unlike UsersOf.
  return line && Lin_CountUsersInBox(i32(line), 0, 0, 0, LINDLG_GRID_LAST, LINDLG_GRID_LAST, LINDLG_LEVEL_LOW) != 0;
}

int LinDlg_MoveCurrent(i32 where, wch* buffer) {
  // Only -1 and -2 are accepted as moves; anything else, or no current line, returns 1 without
  // refilling.
  if (!s_linDlgCurrent || (where != -1 && where != -2)) return 1;
  const int r = Lin_RenameMove(s_linDlgCurrent, nullptr, where);
  Dlg_FillLineRows(buffer, s_bufferSize);
  return r;
}

// ---------------------------------------------------------------- forms
void LinDlg_FillNewForm(LinNameForm* f) {
  *f = LinNameForm{};
  // The position field starts with the current line's name; LinDlg_ApplyNew passes that field's
  // line to Lin_Create as after.
  if (s_linDlgCurrent && Lin_GetName(s_linDlgCurrent, f->current, 0) == 0) Str_Copy(f->position, f->current);
  f->focus = LIN_NEW_NAME;
}

void LinDlg_FillRenameForm(LinNameForm* f) {
  *f = LinNameForm{};
  Lin_GetName(s_linDlgCurrent, f->current, 0);
  // The label is the language text followed by the current name, cut to 48 units.
  Fmt_Print(f->label, 48, u"%s %s", Lng_GetText(LIN_TEXT_CURRENT), f->current);
  f->focus = LIN_RN_NAME;
}

int LinDlg_BuildNewDesc(DlgBuild* b, LinNameForm* f) {
  Dfw_AddTitle(b, LIN_TEXT_NEW_TITLE, LIN_HELP_NEW, f->focus);
  Dfw_AddStatic(b, LIN_NEW_NAME_LABEL, LIN_TEXT_NEW_NAME);
  Dfw_AddStatic(b, LIN_NEW_POSITION_LABEL, LIN_TEXT_POSITION);
  Dfw_AddStatic(b, LIN_NEW_COPY_LABEL, LIN_TEXT_COPY_FROM);
  AddNameField(b, LIN_NEW_NAME, f->name);
  AddNameField(b, LIN_NEW_POSITION, f->position);
  AddNameField(b, LIN_NEW_COPY, f->copyFrom);
  FinishForm(b);
  return Dfw_BuildEnd(b);
}

int LinDlg_BuildRenameDesc(DlgBuild* b, LinNameForm* f) {
  Dfw_AddTitle(b, LIN_TEXT_RENAME_TITLE, LIN_HELP_RENAME, f->focus);
  Dfw_AddStaticString(b, LIN_RN_CURRENT, f->label);
  Dfw_AddStatic(b, LIN_RN_NAME_LABEL, LIN_TEXT_RENAME_NAME);
  Dfw_AddStatic(b, LIN_RN_POSITION_LABEL, LIN_TEXT_POSITION);
  AddNameField(b, LIN_RN_NAME, f->name);
  AddNameField(b, LIN_RN_POSITION, f->position);
  FinishForm(b);
  return Dfw_BuildEnd(b);
}

int LinDlg_ApplyNew(LinNameForm* f) {
  LineId after = 0, copyFrom = 0, created = 0;
  // Both name fields are checked before anything is created; a bad one keeps the form open with
  // the focus on it.
  if (LookUpField(f, f->position, LIN_NEW_POSITION, &after) || LookUpField(f, f->copyFrom, LIN_NEW_COPY, &copyFrom)) return 1;
  const int r = Lin_Create(f->name, after, copyFrom, &created);
  // The focus is set to the name field before the result is known, so a refused name returns
  // there.
  f->focus = LIN_NEW_NAME;
  switch (r) {
    case LIN_OK: s_linDlgCurrent = created; return 0;
    // A full table is reported, and the form still closes.
    case LIN_FULL: Msg_ErrorId(LIN_MSG_TABLE_FULL, LIN_TEXT_TABLE_FULL); return 0;
    case LIN_NAME_EXISTS: Msg_ErrorId(LIN_MSG_NAME_TAKEN, LIN_TEXT_NAME_TAKEN); return 1;
    // A failed copy may still have created the line; it then becomes current, and only a warning
    // follows.
    case LIN_COPY_FAILED:
      if (created) s_linDlgCurrent = created;
      Msg_WarnId(LIN_MSG_COPY_FAILED, LIN_TEXT_COPY_FAILED);
      return 0;
  }
  // Any other result is reported through Lin_ReportBadName and keeps the form open.
  Lin_ReportBadName(2 - r, f->name, 0);
  return 1;
}

int LinDlg_ApplyRename(LinNameForm* f) {
  LineId where = 0;
  if (LookUpField(f, f->position, LIN_RN_POSITION, &where)) return 1;
  // The line named in the position field, or 0 for an empty field, goes to Lin_RenameMove as
  // where.
  const int r = Lin_RenameMove(s_linDlgCurrent, f->name, i32(where));
  f->focus = LIN_RN_NAME;
  if (r == LIN_OK) {
    // Both the picture and the schematic views are redrawn after a rename.
    Map_InvalidateViews(MAP_INVALIDATE_PICTURE | MAP_INVALIDATE_SCHEMATIC);
    return 0;
  }
  if (r == LIN_NAME_EXISTS) {
    wch text[120];
    // The taken name is shown in quotes after the message text.
    Fmt_Print(text, 120, u"%s: \"%s\"", Lng_GetText(LIN_TEXT_NAME_TAKEN), f->name);
    Msg_ErrorText(LIN_MSG_RENAME_TAKEN, text);
    return 1;
  }
  // Other results are reported through Lin_ReportBadName and keep the form open.
  Lin_ReportBadName(1 - r, f->name, 0);
  return 1;
}

// ---------------------------------------------------------------- commands
void Dlg_Lines(void) {
  // Each pass rebuilds the rows, so the last action's changes show.
  while (ListPass()) {
  }
}

int Dlg_LineReferences(LineId line, i32 count, wch* buffer, i32 size) {
  // Every row takes at least LIN_REF_ROW_UNITS units, so size / LIN_REF_ROW_UNITS + 1 position
  // entries cover every row the fill can write.
  const i32 rows = size / LIN_REF_ROW_UNITS + 1;
  i32* positions = static_cast<i32*>(Heap_Alloc(u32(rows) * 3 * sizeof(i32)));
  // Without positions no list is shown, and the 1 reopens the line list.
  if (!positions) {
    Msg_WarnId(LIN_MSG_REFS_INCOMPLETE, MSG_TEXT_NO_MEMORY);
    return 1;
  }
  // An incomplete fill warns but still shows the rows that fit.
  if (Dlg_FillLineRefRows(line, buffer, size, positions)) Msg_WarnId(LIN_MSG_REFS_INCOMPLETE, MSG_TEXT_NO_MEMORY);
  wch name[LINE_NAME_SIZE];
  Lin_GetName(line, name, 0);
  wch title[120];
  Fmt_Print(title, 120, u"%s \"%s\" (%i %s)", Lng_GetText(LIN_TEXT_REFS_TITLE), name, count,
            Lng_GetText(LIN_TEXT_REFS_OBJECTS));
  u8 bytes[120];
  DlgBuild b;
  Dfw_BuildBegin(&b, bytes, sizeof bytes);
  Dfw_AddTitleString(&b, title, 0, DLG_ID_LIST);
  Dfw_AddList(&b, DLG_ID_LIST, buffer, DLG_LIST_KEYED);
  Dfw_AddButton(&b, DLG_OK);
  Dfw_AddButton(&b, DLG_CANCEL);
  // Cleared before the run, so only a choice made in this run counts.
  s_refX = -1;
  int r = DLG_RESULT_CANCEL;
  // Published only while the dialog runs, and set back to null before positions is freed.
  s_refPositions = positions;
  if (Dfw_BuildEnd(&b) == 0) r = Dfw_RunDesc(LIN_DLG_REFS, bytes);
  s_refPositions = nullptr;
  Heap_Free(positions);
  // OK, the list's own id or LIN_BTN_RENAME with a chosen cell centres the active view, if there
  // is one, and returns 0, which ends the line list.
  if ((r == DLG_RESULT_OK || r == DLG_ID_LIST || r == LIN_BTN_RENAME) && s_refX >= 0) {
    if (g_activeViewSlot >= 0) Ewin_CentreOnCell(g_activeViewSlot, s_refX, s_refY, s_refLevel);
    return 0;
  }
  return 1;
}

// Null unless the references dialog is running.
const i32* LinDlg_OpenRefPositions(void) { return s_refPositions; }

void LinDlg_GetChosenReference(i32* x, i32* y, i32* level) {
  *x = s_refX;
  *y = s_refY;
  *level = s_refLevel;
}
void LinDlg_SetChosenReference(i32 x, i32 y, i32 level) {
  s_refX = x;
  s_refY = y;
  s_refLevel = level;
}
void LinDlg_GetRefRows(i32* selected, i32* top) {
  *selected = s_refSelected;
  *top = s_refTop;
}
// Negative rows are stored as 0.
void LinDlg_SetRefRows(i32 selected, i32 top) {
  s_refSelected = selected < 0 ? 0 : selected;
  s_refTop = top < 0 ? 0 : top;
}

// ---------------------------------------------------------------- the paste question

int LinDlg_AskCreate(const wch* name) {
  // Asks the same question as LinAsk_Create, with this module's ids and texts; a failed build or
  // any end code outside create to skip-all gives 0.
  wch text[200];
  Fmt_Print(text, 200, u"%s: %s", Lng_GetText(LIN_TEXT_PASTE_ASK), name);
  u8 bytes[LIN_PASTE_DESC_SIZE];
  DlgBuild b;
  Dfw_BuildBegin(&b, bytes, sizeof bytes);
  Dfw_AddTitle(&b, MSG_TITLE_QUESTION, 0, -1);
  Dfw_AddStaticString(&b, LIN_PASTE_TEXT, text);
  for (u16 i = 0; i < 4; ++i) Dfw_AddCaption(&b, u16(LIN_PASTE_CREATE + i), u16(LIN_TEXT_PASTE_FIRST + i), 0);
  if (Dfw_BuildEnd(&b)) return 0;
  const int r = Dfw_RunDesc(LIN_DLG_PASTE_ASK, bytes);
  return r >= LIN_PASTE_CREATE && r <= LIN_PASTE_SKIP_ALL ? r : 0;
}

// ---------------------------------------------------------------- registration

const ModReg* LinDlg_Registration(void) {
  // Both commands open the same list.
  static const CmdEntry commands[] = {
      {CMD_LINES, Dlg_Lines},
      {CMD_LINE_TABLE, Dlg_Lines},
  };
  static const ModReg table = {"lindlg", MODREG_LINES(commands), nullptr, 0, nullptr, 0, nullptr, 0};
  return &table;
}
